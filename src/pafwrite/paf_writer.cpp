/*
 * Collects people, marriages and extra texts in memory, turns them into three byte images of
 * fixed-size records and writes those to disk. Adding, ordering and deleting only change the
 * stored descriptions; build() works the family chains out afresh from them. There the name tree
 * comes first, because individual records refer to texts by record number, and then the links,
 * which both record writers read. Record numbers start at 1, one above the vector index, so 0 can
 * mean no link.
 */
#include "pafwrite/paf_writer.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "paf/bytes.h"
#include "pafwrite/name_tree.h"

namespace kelvor::pafwriter {

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose flushes what is still buffered, so its failure counts as a failed write. It stands
  // before ok so that the file is closed even after a short write.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

// The person's marriages in the requested order, then those the request
// left out, each once.
std::vector<int> orderedMarriages(const std::vector<int>& requested, const std::vector<int>& own) {
  if (requested.empty()) return own;
  std::unordered_set<int> unused(own.begin(), own.end());
  std::vector<int> order;
  // A marriage is taken only while it is still in the set, which drops repeats and marriages that
  // are not the person's: requested {3, 9, 3} with own {1, 3, 5} gives 3, 1, 5.
  auto take = [&](int mrin) {
    if (unused.erase(mrin) == 1) order.push_back(mrin);
  };
  for (int mrin : requested) take(mrin);
  for (int mrin : own) take(mrin);
  return order;
}

PafDate packedDate(const std::string& text) {
  return text.empty() ? PafDate{} : encodePafDate(text);
}

}  // namespace

// Grows the buffer with zeros when the two bytes would reach past its end.
void patchUint16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
  if (offset + 2 > bytes.size()) bytes.resize(offset + 2, 0);
  encodeUint16(bytes.data() + offset, value);
}

void patchHeader(std::vector<uint8_t>& bytes, int32_t recordCount, int32_t firstDeleted) {
  if (bytes.size() < 21) bytes.resize(21, 0);
  char text[32];
  // Two right-aligned fields of ten characters: a count of 12 puts its digits in bytes 9 and 10.
  // The copy below takes the 20 characters without the terminator.
  std::snprintf(text, sizeof text, "%10d%10d", recordCount, firstDeleted);
  bytes[0] = ' ';
  std::memcpy(bytes.data() + 1, text, 20);
}

bool PafFiles::write(const std::string& directory, const std::string& nameFile,
                     const std::string& indivFile, const std::string& marrFile) const {
  // The names are appended to directory as it stands, so a non-empty one must end with its
  // separator. The first failure stops the rest, and files already written stay.
  return writeFile(directory + nameFile, name) && writeFile(directory + indivFile, indiv) &&
         writeFile(directory + marrFile, marr);
}

int PafDatabase::addPerson(const Person& person) {
  people_.push_back(PersonEntry{person, false, {}});
  return static_cast<int>(people_.size());
}

int PafDatabase::addMarriage(const Marriage& marriage) {
  marriages_.push_back(MarriageEntry{marriage});
  return static_cast<int>(marriages_.size());
}

// A later call replaces the earlier order, and an empty list restores the order of adding. An
// unknown RIN is ignored here, whereas the delete methods throw from at().
void PafDatabase::setMarriageOrder(int rin, const std::vector<int>& mrins) {
  if (rin < 1 || rin > personCount()) return;
  people_[static_cast<size_t>(rin - 1)].marriageOrder = mrins;
}

void PafDatabase::addName(const std::string& text) { extraNames_.push_back(text); }

void PafDatabase::deletePerson(int rin) {
  PersonEntry& entry = people_.at(static_cast<size_t>(rin - 1));
  // A second entry for the same record would close the deleted chain into a loop.
  if (entry.deleted) return;
  entry.deleted = true;
  deletedPeople_.push_back(rin);
}

void PafDatabase::deleteMarriage(int mrin) {
  MarriageEntry& entry = marriages_.at(static_cast<size_t>(mrin - 1));
  if (entry.deleted) return;
  entry.deleted = true;
  deletedMarriages_.push_back(mrin);
}

bool PafDatabase::livePerson(int rin) const {
  return rin >= 1 && rin <= personCount() && !people_[static_cast<size_t>(rin - 1)].deleted;
}

// Works in three passes: the spouses of live marriages, then each person's marriage chain, then
// the children. The chains need the first pass complete, because a requested order can name
// marriages in any sequence and each step looks up the side the person stands on. Slot 0 stands
// for no record, so a RIN or MRIN is used directly as index.
PafDatabase::FamilyLinks PafDatabase::familyLinks() const {
  const size_t people = people_.size() + 1, marriages = marriages_.size() + 1;
  FamilyLinks l;
  l.firstMarriage.assign(people, 0);
  l.parentsMarriage.assign(people, 0);
  l.nextSibling.assign(people, 0);
  for (std::vector<int>* v : {&l.husband, &l.wife, &l.firstChild, &l.husbandNext, &l.wifeNext}) {
    v->assign(marriages, 0);
  }
  // Links a person's chain of own marriages in the given order.
  auto chainMarriages = [&l](int rin, const std::vector<int>& order) {
    int previous = 0;
    for (int mrin : order) {
      // The link to the next marriage is kept in the previous one, on the person's side there. For
      // person 4, husband in marriage 1 and wife in marriage 2, firstMarriage[4] becomes 1 and
      // husbandNext[1] becomes 2.
      if (previous == 0) {
        l.firstMarriage[static_cast<size_t>(rin)] = mrin;
      } else if (l.husband[static_cast<size_t>(previous)] == rin) {
        l.husbandNext[static_cast<size_t>(previous)] = mrin;
      } else {
        l.wifeNext[static_cast<size_t>(previous)] = mrin;
      }
      previous = mrin;
    }
  };
  // Each person's own marriages, in the order they were added.
  std::vector<std::vector<int>> own(people);
  for (size_t i = 0; i < marriages_.size(); ++i) {
    if (marriages_[i].deleted) continue;
    const Marriage& m = marriages_[i].marriage;
    const int mrin = static_cast<int>(i + 1);
    l.husband[i + 1] = livePerson(m.husband) ? m.husband : 0;
    // A wife equal to the husband is dropped; otherwise the marriage would enter that person's
    // list twice and be chained to itself.
    l.wife[i + 1] = livePerson(m.wife) && m.wife != m.husband ? m.wife : 0;
    if (l.husband[i + 1] != 0) own[static_cast<size_t>(l.husband[i + 1])].push_back(mrin);
    if (l.wife[i + 1] != 0) own[static_cast<size_t>(l.wife[i + 1])].push_back(mrin);
  }
  for (size_t rin = 1; rin < people; ++rin) {
    chainMarriages(static_cast<int>(rin),
                   orderedMarriages(people_[rin - 1].marriageOrder, own[rin]));
  }
  for (size_t i = 0; i < marriages_.size(); ++i) {
    if (marriages_[i].deleted) continue;
    const Marriage& m = marriages_[i].marriage;
    const int mrin = static_cast<int>(i + 1);
    int previous = 0;
    for (int child : m.children) {
      // Skipped children leave previous alone, so the chain closes over them: 5, 6, 7 with 6
      // deleted gives firstChild 5 and nextSibling[5] = 7. As parentsMarriage is set on first
      // sight, this test also drops a child listed twice in one marriage.
      if (!livePerson(child) || l.parentsMarriage[static_cast<size_t>(child)] != 0) continue;
      l.parentsMarriage[static_cast<size_t>(child)] = mrin;
      if (previous == 0) {
        l.firstChild[i + 1] = child;
      } else {
        l.nextSibling[static_cast<size_t>(previous)] = child;
      }
      previous = child;
    }
  }
  return l;
}

namespace {

// In the chain 4, 2, 7, record 2 gives 7, and 7, being last, gives 0.
uint16_t nextOnChain(const std::vector<int>& chain, int record) {
  for (size_t i = 0; i + 1 < chain.size(); ++i) {
    if (chain[i] == record) return static_cast<uint16_t>(chain[i + 1]);
  }
  return 0;
}

void putDate(std::vector<uint8_t>& bytes, size_t at, const std::string& text,
             const std::optional<PafDate>& raw) {
  PafDate d = raw ? *raw : packedDate(text);
  std::memcpy(bytes.data() + at, d.data(), d.size());
}

}  // namespace

void PafDatabase::writeIndividuals(PafFiles& files, const FamilyLinks& links) const {
  auto link = [&](const std::string& text) -> uint16_t {
    if (text.empty()) return 0;
    // Cut to the same length as the tree's keys, or a longer text would not be found.
    auto it = files.nameRecordOf.find(text.substr(0, 17));
    return it == files.nameRecordOf.end() ? 0 : static_cast<uint16_t>(it->second);
  };
  files.indiv.assign((people_.size() + 1) * 92, 0);
  patchHeader(files.indiv, personCount(), deletedPeople_.empty() ? 0 : deletedPeople_.front());
  for (size_t i = 0; i < people_.size(); ++i) {
    const int rin = static_cast<int>(i + 1);
    const size_t at = individualOffset(rin);
    // A deleted record gets just two values: the next deleted record, in the bytes a live one uses
    // for the surname, and the marker in the sex byte. The rest keeps the zeros from assign.
    if (people_[i].deleted) {
      patchUint16(files.indiv, at, nextOnChain(deletedPeople_, rin));
      files.indiv[at + 10] = 'D';
      continue;
    }
    const Person& p = people_[i].person;
    patchUint16(files.indiv, at + 0, link(p.surname));
    patchUint16(files.indiv, at + 2, link(p.given1));
    patchUint16(files.indiv, at + 4, link(p.given2));
    patchUint16(files.indiv, at + 6, link(p.given3));
    patchUint16(files.indiv, at + 8, link(p.title));
    files.indiv[at + 10] = static_cast<uint8_t>(p.sex);
    struct Event {
      const std::string& date;
      const std::optional<PafDate>& raw;
      const Places& places;
    };
    const Event events[] = {{p.birthDate, p.rawBirthDate, p.birthPlace},
                            {p.christeningDate, p.rawChristeningDate, p.christeningPlace},
                            {p.deathDate, p.rawDeathDate, p.deathPlace},
                            {p.burialDate, p.rawBurialDate, p.burialPlace}};
    // Each event takes 12 bytes, a 4-byte date and four 2-byte place links, so the four events
    // fill offsets 11 to 58. The third birth place lands at 11 + 4 + 4 = 19.
    size_t field = at + 11;
    for (const Event& e : events) {
      putDate(files.indiv, field, e.date, e.raw);
      for (size_t k = 0; k < 4; ++k) patchUint16(files.indiv, field + 4 + 2 * k, link(e.places[k]));
      field += 12;
    }
    patchUint16(files.indiv, at + 74, static_cast<uint16_t>(links.nextSibling[i + 1]));
    patchUint16(files.indiv, at + 76, static_cast<uint16_t>(links.firstMarriage[i + 1]));
    patchUint16(files.indiv, at + 78, static_cast<uint16_t>(links.parentsMarriage[i + 1]));
    std::string id = p.idNumber.substr(0, 10);
    // Brings a short number up to the 10 bytes that the copy reads.
    id.resize(10, ' ');
    std::memcpy(files.indiv.data() + at + 80, id.data(), 10);
  }
}

void PafDatabase::writeMarriages(PafFiles& files, const FamilyLinks& links) const {
  files.marr.assign((marriages_.size() + 1) * 28, 0);
  patchHeader(files.marr, marriageCount(),
              deletedMarriages_.empty() ? 0 : deletedMarriages_.front());
  for (size_t i = 0; i < marriages_.size(); ++i) {
    const int mrin = static_cast<int>(i + 1);
    const size_t at = marriageOffset(mrin);
    // Here the marker shares byte 27 with the divorce flag, and the deleted chain's link takes the
    // husband's place.
    if (marriages_[i].deleted) {
      patchUint16(files.marr, at, nextOnChain(deletedMarriages_, mrin));
      files.marr[at + 27] = 'D';
      continue;
    }
    const Marriage& m = marriages_[i].marriage;
    patchUint16(files.marr, at + 0, static_cast<uint16_t>(links.husband[i + 1]));
    patchUint16(files.marr, at + 2, static_cast<uint16_t>(links.wife[i + 1]));
    patchUint16(files.marr, at + 4, static_cast<uint16_t>(links.firstChild[i + 1]));
    putDate(files.marr, at + 6, m.date, m.rawDate);
    patchUint16(files.marr, at + 23, static_cast<uint16_t>(links.husbandNext[i + 1]));
    patchUint16(files.marr, at + 25, static_cast<uint16_t>(links.wifeNext[i + 1]));
    files.marr[at + 27] = m.divorced ? 'Y' : 'N';
  }
}

PafFiles PafDatabase::build() const {
  std::vector<std::string> texts = extraNames_;
  for (const PersonEntry& e : people_) {
    // Deleted people add no texts, so a name that only they used drops out of the name file.
    if (e.deleted) continue;
    const Person& p = e.person;
    for (const std::string* t : {&p.surname, &p.given1, &p.given2, &p.given3, &p.title}) {
      texts.push_back(*t);
    }
    for (const Places* places :
         {&p.birthPlace, &p.christeningPlace, &p.deathPlace, &p.burialPlace}) {
      texts.insert(texts.end(), places->begin(), places->end());
    }
  }
  NameTree tree = buildNameTree(texts);
  PafFiles files;
  files.name = std::move(tree.bytes);
  // Must be filled before writeIndividuals runs, which looks up its name and place links here.
  files.nameRecordOf = std::move(tree.recordOf);
  const FamilyLinks links = familyLinks();
  writeIndividuals(files, links);
  writeMarriages(files, links);
  return files;
}

bool PafDatabase::write(const std::string& directory) const { return build().write(directory); }

}  // namespace kelvor::pafwriter
