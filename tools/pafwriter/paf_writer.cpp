/*
 * Keeps people and marriages in vectors, where position plus one is the record number, and links
 * them by those numbers. The adding calls set the links at once, so people have to be added before
 * a marriage that names them; a spouse or child number not yet given out gets no link. build()
 * changes none of this state: it first turns the texts into the name tree, because person records
 * store tree record numbers, and then lays out fixed-size slots behind a header slot. Writing to
 * disk is a separate last step on the finished bytes.
 */
#include "pafwriter/paf_writer.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "paf/bytes.h"
#include "pafwriter/name_tree.h"

namespace kelvor::pafwriter {

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands left of && so that it runs even after a short write; a failure while flushing
  // the last buffered bytes also makes the result false.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

PafDate packedDate(const std::string& text) {
  return text.empty() ? PafDate{} : encodePafDate(text);
}

// Copies over existing bytes without growing the vector, unlike patchUint16, so the slot must
// already be allocated.
void putDate(std::vector<uint8_t>& bytes, size_t at, const std::string& text) {
  PafDate d = packedDate(text);
  std::memcpy(bytes.data() + at, d.data(), d.size());
}

}  // namespace

void patchUint16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
  if (offset + 2 > bytes.size()) bytes.resize(offset + 2, 0);
  encodeUint16(bytes.data() + offset, value);
}

void patchHeader(std::vector<uint8_t>& bytes, int32_t recordCount, int32_t firstDeleted) {
  if (bytes.size() < 21) bytes.resize(21, 0);
  char text[32];
  // Each number is right-aligned in ten characters, so 3 becomes nine blanks and "3"; with the
  // leading blank this fills the 21 bytes.
  std::snprintf(text, sizeof text, "%10d%10d", recordCount, firstDeleted);
  bytes[0] = ' ';
  std::memcpy(bytes.data() + 1, text, 20);
}

bool PafFiles::write(const std::string& directory, const std::string& nameFile,
                     const std::string& indivFile, const std::string& marrFile) const {
  // The directory is joined to the names as it stands, so it has to end with a separator. The
  // first failure stops the rest, and files written before it stay.
  return writeFile(directory + nameFile, name) && writeFile(directory + indivFile, indiv) &&
         writeFile(directory + marrFile, marr);
}

int PafDatabase::addPerson(const Person& person) {
  people_.push_back(PersonEntry{person});
  return static_cast<int>(people_.size());
}

void PafDatabase::appendToChain(int rin, int mrin) {
  if (rin < 1 || rin > personCount()) return;
  PersonEntry& p = people_[static_cast<size_t>(rin - 1)];
  if (p.firstMarriage == 0) {
    p.firstMarriage = mrin;
    return;
  }
  // Walk the chain of this spouse to its end, each step by the side this
  // person stands on in that marriage.
  int m = p.firstMarriage;
  // The bound ends the walk even if the links form a loop, since a chain without repeats has at
  // most marriages_.size() entries.
  for (size_t guard = 0; guard <= marriages_.size(); ++guard) {
    MarriageEntry& e = marriages_[static_cast<size_t>(m - 1)];
    int& next = e.marriage.husband == rin ? e.husbandNext : e.wifeNext;
    if (next == 0) {
      next = mrin;
      return;
    }
    m = next;
  }
}

int PafDatabase::addMarriage(const Marriage& marriage) {
  marriages_.push_back(MarriageEntry{marriage});
  int mrin = static_cast<int>(marriages_.size());
  appendToChain(marriage.husband, mrin);
  // With the same person on both sides, a second append would find the new marriage at the chain's
  // end and link it to itself.
  if (marriage.wife != marriage.husband) appendToChain(marriage.wife, mrin);
  int previous = 0;
  for (int child : marriage.children) {
    if (child < 1 || child > personCount()) continue;
    people_[static_cast<size_t>(child - 1)].parentsMarriage = mrin;
    // Skipped numbers leave no gap: with 10 people, children 4, 99, 6 link 4 to 6.
    if (previous != 0) people_[static_cast<size_t>(previous - 1)].nextSibling = child;
    previous = child;
  }
  return mrin;
}

void PafDatabase::setMarriageOrder(int rin, const std::vector<int>& mrins) {
  if (rin < 1 || rin > personCount()) return;
  // Points at the link to fill next: first the person's own, then the one on their side of the
  // marriage just chained. For a husband and the order 3, 1, firstMarriage becomes 3, marriage 3
  // leads to 1, and marriage 1 ends with 0. An empty list clears firstMarriage.
  int* link = &people_[static_cast<size_t>(rin - 1)].firstMarriage;
  std::vector<bool> chained(marriages_.size() + 1, false);  // a repeat would close a loop
  for (int mrin : mrins) {
    if (mrin < 1 || mrin > marriageCount() || chained[static_cast<size_t>(mrin)]) continue;
    chained[static_cast<size_t>(mrin)] = true;
    MarriageEntry& e = marriages_[static_cast<size_t>(mrin - 1)];
    if (e.marriage.husband != rin && e.marriage.wife != rin) continue;
    *link = mrin;
    link = e.marriage.husband == rin ? &e.husbandNext : &e.wifeNext;
  }
  *link = 0;
}

void PafDatabase::addName(const std::string& text) { extraNames_.push_back(text); }

void PafDatabase::deletePerson(int rin) {
  // at() throws std::out_of_range for a number that was never given out, before the deleted chain
  // changes. The entry keeps its place, so later record numbers don't shift.
  people_.at(static_cast<size_t>(rin - 1)).deleted = true;
  deletedPeople_.push_back(rin);
}

void PafDatabase::deleteMarriage(int mrin) {
  marriages_.at(static_cast<size_t>(mrin - 1)).deleted = true;
  deletedMarriages_.push_back(mrin);
}

PafFiles PafDatabase::build() const {
  std::vector<std::string> texts = extraNames_;
  for (const PersonEntry& e : people_) {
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
  auto link = [&](const std::string& text) -> uint16_t {
    if (text.empty()) return 0;
    // The tree's keys are cut to 17 bytes, so a longer text is found only after the same cut.
    auto it = tree.recordOf.find(text.substr(0, 17));
    return it == tree.recordOf.end() ? 0 : static_cast<uint16_t>(it->second);
  };
  // Deletions 4, 2, 7 give a header pointing to 4, then 4 to 2, 2 to 7, and 7 to 0.
  auto nextDeleted = [](const std::vector<int>& chain, int record) -> uint16_t {
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
      if (chain[i] == record) return static_cast<uint16_t>(chain[i + 1]);
    }
    return 0;
  };

  PafFiles files;
  files.name = tree.bytes;

  files.indiv.assign((people_.size() + 1) * 92, 0);
  patchHeader(files.indiv, personCount(), deletedPeople_.empty() ? 0 : deletedPeople_.front());
  for (size_t i = 0; i < people_.size(); ++i) {
    const PersonEntry& e = people_[i];
    const Person& p = e.person;
    const int rin = static_cast<int>(i + 1);
    const size_t at = individualOffset(rin);
    if (e.deleted) {
      patchUint16(files.indiv, at, nextDeleted(deletedPeople_, rin));
      files.indiv[at + 10] = 'D';
      continue;
    }
    patchUint16(files.indiv, at + 0, link(p.surname));
    patchUint16(files.indiv, at + 2, link(p.given1));
    patchUint16(files.indiv, at + 4, link(p.given2));
    patchUint16(files.indiv, at + 6, link(p.given3));
    patchUint16(files.indiv, at + 8, link(p.title));
    files.indiv[at + 10] = static_cast<uint8_t>(p.sex);
    const std::pair<const std::string*, const Places*> events[] = {
        {&p.birthDate, &p.birthPlace},
        {&p.christeningDate, &p.christeningPlace},
        {&p.deathDate, &p.deathPlace},
        {&p.burialDate, &p.burialPlace}};
    // Each event takes 12 bytes, a 4-byte date and four 2-byte place links, so the four start at
    // 11, 23, 35 and 47.
    size_t field = at + 11;
    for (const auto& [date, places] : events) {
      putDate(files.indiv, field, *date);
      for (size_t k = 0; k < 4; ++k) patchUint16(files.indiv, field + 4 + 2 * k, link((*places)[k]));
      field += 12;
    }
    patchUint16(files.indiv, at + 74, static_cast<uint16_t>(e.nextSibling));
    patchUint16(files.indiv, at + 76, static_cast<uint16_t>(e.firstMarriage));
    patchUint16(files.indiv, at + 78, static_cast<uint16_t>(e.parentsMarriage));
    std::string id = p.idNumber.substr(0, 10);
    id.resize(10, ' ');
    std::memcpy(files.indiv.data() + at + 80, id.data(), 10);
  }

  files.marr.assign((marriages_.size() + 1) * 28, 0);
  patchHeader(files.marr, marriageCount(), deletedMarriages_.empty() ? 0 : deletedMarriages_.front());
  for (size_t i = 0; i < marriages_.size(); ++i) {
    const MarriageEntry& e = marriages_[i];
    const int mrin = static_cast<int>(i + 1);
    const size_t at = marriageOffset(mrin);
    if (e.deleted) {
      patchUint16(files.marr, at, nextDeleted(deletedMarriages_, mrin));
      files.marr[at + 27] = 'D';
      continue;
    }
    const Marriage& m = e.marriage;
    patchUint16(files.marr, at + 0, static_cast<uint16_t>(m.husband));
    patchUint16(files.marr, at + 2, static_cast<uint16_t>(m.wife));
    // Skips the same out-of-range numbers as addMarriage, so the record points to the head of the
    // sibling chain built there.
    int firstChild = 0;
    for (int c : m.children) {
      if (c >= 1 && c <= personCount()) {
        firstChild = c;
        break;
      }
    }
    patchUint16(files.marr, at + 4, static_cast<uint16_t>(firstChild));
    putDate(files.marr, at + 6, m.date);
    patchUint16(files.marr, at + 23, static_cast<uint16_t>(e.husbandNext));
    patchUint16(files.marr, at + 25, static_cast<uint16_t>(e.wifeNext));
    files.marr[at + 27] = m.divorced ? 'Y' : 'N';
  }
  return files;
}

bool PafDatabase::write(const std::string& directory) const { return build().write(directory); }

}  // namespace kelvor::pafwriter
