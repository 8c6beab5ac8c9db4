// The PAF reader of the family tree: every record, field and text as the
// program's own readers read them, deleted records in their places, damaged
// links bounded and counted; the bundled sample and royal92 converted to PAF
// read whole; a tree read from PAF through its cache.
#include "tree/paf_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "gedcom/gedcom_import.h"
#include "paf/names.h"
#include "paf/paf_date.h"
#include "paf/paf_files.h"
#include "platform/cp437.h"
#include "support/paf_fixture.h"
#include "support/paf_readers.h"
#include "support/shared_data.h"
#include "support/temp_dir.h"
#include "tree/tree_cache.h"
#include "tree/tree_check.h"

namespace kelvor::tree {
namespace {

using pafwriter::Marriage;
using pafwriter::PafDatabase;
using pafwriter::PafFiles;
using pafwriter::Person;
using testing::named;
using testing::PafFixture;

// A failed read is recorded with the reader's message and an empty PafTree is returned, so value()
// is never called on an error. The failure does not end the calling test, which goes on with a
// tree of no records.
PafTree readTree(const std::string& directory) {
  StatusOr<PafTree> read = readPafTree(directory);
  EXPECT_TRUE(read.isOk()) << read.status().message();
  return read.isOk() ? std::move(read.value()) : PafTree{};
}

// The stored bytes of a text of the tree.
std::string bytesOf(const Tree& tree, Text text) { return pafBytes(tree.text(text)); }

// Builds the place text expected of the tree from its four name links: leading blanks of each part
// go, empty parts are skipped and the rest are joined with a comma and a blank. {"Leeds", "", "
// Yorkshire", "England"} gives "Leeds, Yorkshire, England".
std::string placeOf(NameFile& names, const std::array<int32_t, 4>& links) {
  std::string place;
  for (const int32_t link : links) {
    std::string part(names.text(link));
    // For a part of blanks alone find_first_not_of gives npos, and erase(0, npos) empties the
    // whole part, which the next line then skips.
    part.erase(0, part.find_first_not_of(' '));
    if (part.empty()) continue;
    if (!place.empty()) place += ", ";
    place += part;
  }
  return place;
}

// The records of a chain read with the program's readers, first to last,
// until a link out of range or a repeat.
std::vector<int32_t> chainOf(int32_t first, int32_t count,
                             const std::function<int32_t(int32_t)>& next) {
  std::vector<int32_t> chain;
  // One flag for each record number up to count, with slot 0 spare since numbers start at 1. A
  // negative count is taken as 0, as it would otherwise become a huge size.
  std::vector<bool> met(static_cast<size_t>(std::max(count, 0)) + 1);
  // The range test must stand before the look into met, since a damaged link could lie far beyond
  // it. A chain 1, 2, 1 ends when 1 comes up again and gives {1, 2}, so a loop ends after at most
  // count steps.
  for (int32_t link = first; linkInRange(link, count) && !met[static_cast<size_t>(link)];
       link = next(link)) {
    met[static_cast<size_t>(link)] = true;
    chain.push_back(link);
  }
  return chain;
}

// The record numbers of the indexes in a list of the tree.
std::vector<int32_t> numbersOf(std::span<const Index> list) {
  std::vector<int32_t> numbers;
  // The tree's indexes start at 0 and PAF's record numbers at 1, so index 0 is record 1.
  for (const Index i : list) numbers.push_back(static_cast<int32_t>(i + 1));
  return numbers;
}

// Every record and every name text of the tree against the program's
// readers of the database in `directory`.
void expectSameAsReaders(const std::string& directory, const Tree& tree) {
  // The readers open the files a second time, apart from the tree, so both sides come from the
  // same bytes by different code. A failed ASSERT leaves only this function; the test that called
  // it goes on.
  NameFile names(directory);
  PafFile indiv, marr;
  ASSERT_TRUE(indiv.open(directory, kIndividualFileName, kIndividualRecordLength));
  ASSERT_TRUE(marr.open(directory, kMarriageFileName, kMarriageRecordLength));
  const PafFileHeader people = readPafHeader(directory, kIndividualFileName).value();
  const PafFileHeader families = readPafHeader(directory, kMarriageFileName).value();
  EXPECT_EQ(tree.pafHeader.individuals, people.recordCount);
  EXPECT_EQ(tree.pafHeader.firstDeletedIndividual, people.firstDeletedRecord);
  EXPECT_EQ(tree.pafHeader.families, families.recordCount);
  EXPECT_EQ(tree.pafHeader.firstDeletedFamily, families.firstDeletedRecord);
  EXPECT_EQ(tree.pafHeader.names, names.recordCount());
  EXPECT_EQ(tree.pafHeader.nameSlots, names.slotsInFile());
  // Starts at link 0 and runs two past the last record, so links that lead to no name must also
  // give the same text on both sides. It stops at 65535, the largest number a 16-bit link can
  // hold.
  for (int32_t link = 0; link <= names.recordCount() + 2 && link <= 65535; ++link) {
    const std::string text(names.text(link));
    ASSERT_EQ(pafBytes(tree.pafName(static_cast<uint32_t>(link))), text) << "name " << link;
    if (link >= 1 && static_cast<size_t>(link) < tree.pafNameTree.size()) {  // 0: the header
      const PafNameLinks& at = tree.pafNameTree[static_cast<size_t>(link)];
      const NameRecord& record = names.record(link);
      EXPECT_EQ(at.smaller, record.smallerLink) << "name " << link;
      EXPECT_EQ(at.greater, record.greaterLink) << "name " << link;
      // The tree's text comes without its trailing blanks and their number is held beside it; the
      // two put together must give back the stored text.
      EXPECT_EQ(text + std::string(at.trailingBlanks, ' '), storedText(record)) << "name " << link;
    }
    // The search of a typed name finds the same record, in capitals too.
    for (const std::string& typed : {text, upperCaseCp437(text), text + "X"}) {
      ASSERT_EQ(findPafName(tree, typed), findNameRecord(names, typed)) << typed;
    }
  }
  // Deleted records are counted too: the loops below rely on record n standing at index n - 1,
  // which holds only if none is left out.
  ASSERT_EQ(tree.individuals.size(), static_cast<size_t>(people.recordCount));
  ASSERT_EQ(tree.families.size(), static_cast<size_t>(families.recordCount));
  ASSERT_TRUE(checkTree(tree).isOk()) << checkTree(tree).message();

  // One buffer for each kind of record, shared by the loops and the lambdas below. Every call of
  // personDeleted or of a chain of people overwrites r, and every call of familyDeleted or of a
  // chain of marriages overwrites m, so a loop must not count on either after such a call.
  IndividualRecord r;
  MarriageRecord m;
  // Deleted people are chained through the surname link, which in such a record holds the number
  // of the next deleted one rather than a name.
  const auto deletedPeople = chainOf(people.firstDeletedRecord, people.recordCount, [&](int32_t n) {
    readIndividual(indiv, n, r);
    return r.surnameLink;
  });
  // Deleted marriages are chained in the same way, through the husband link.
  const auto deletedFamilies =
      chainOf(families.firstDeletedRecord, families.recordCount, [&](int32_t n) {
        readMarriage(marr, n, m);
        return m.husbandLink;
      });
  auto onChain = [](const std::vector<int32_t>& chain, int32_t n) {
    return std::find(chain.begin(), chain.end(), n) != chain.end();
  };
  // Either sign is enough: the status letter or a place on the deleted chain. Leaves the record of
  // mrin in m.
  auto familyDeleted = [&](int32_t mrin) {
    readMarriage(marr, mrin, m);
    return m.status() == 'D' || onChain(deletedFamilies, mrin);
  };
  // As for marriages, with the sex letter 'D' as the mark. A record can carry the mark without
  // being on the chain, so both are looked at. Leaves the record of rin in r.
  auto personDeleted = [&](int32_t rin) {
    readIndividual(indiv, rin, r);
    return r.sexChar() == 'D' || onChain(deletedPeople, rin);
  };

  for (int32_t rin = 1; rin <= people.recordCount; ++rin) {
    readIndividual(indiv, rin, r);
    const PafIndividual& p = tree.pafIndividuals[static_cast<size_t>(rin - 1)];
    const Individual& person = tree.individuals[static_cast<size_t>(rin - 1)];
    SCOPED_TRACE("RIN " + std::to_string(rin));
    ASSERT_EQ(person.rin, static_cast<uint32_t>(rin));
    EXPECT_EQ(p.surname, r.surnameLink);
    EXPECT_EQ(p.given[0], r.given1Link);
    EXPECT_EQ(p.given[1], r.given2Link);
    EXPECT_EQ(p.given[2], r.given3Link);
    EXPECT_EQ(p.title, r.titleLink);
    EXPECT_EQ(p.sex, r.sex[0]);
    // Pointers into r, not copies: they show whichever record was read last. The order is birth,
    // christening, death, burial, and must match EventKind, as k is cast to it further down.
    const std::array<const PafDate*, 4> dates = {&r.birthDate, &r.christeningDate, &r.deathDate,
                                                 &r.burialDate};
    const std::array<const std::array<int32_t, 4>*, 4> places = {
        &r.birthPlaceLinks, &r.christeningPlaceLinks, &r.deathPlaceLinks, &r.burialPlaceLinks};
    for (size_t k = 0; k < kEventKinds; ++k) {
      // The raw date and links are compared for deleted records as well, before anything is
      // decoded.
      EXPECT_EQ(p.dates[k], *dates[k]);
      for (size_t part = 0; part < 4; ++part) EXPECT_EQ(p.places[k][part], (*places[k])[part]);
    }
    EXPECT_EQ(p.nextSibling, r.nextSiblingLink);
    EXPECT_EQ(p.firstMarriage, r.firstMarriageLink);
    EXPECT_EQ(p.parentsMarriage, r.parentsMarriageLink);
    EXPECT_EQ(p.idNumber, r.idNumber);
    EXPECT_EQ(p.onDeletedChain, onChain(deletedPeople, rin));
    EXPECT_EQ(person.deleted, personDeleted(rin));
    // personDeleted has written to r. This puts the record of rin back for the names below and for
    // the pointers in dates and places, whatever the call left there.
    readIndividual(indiv, rin, r);
    // Of a deleted person only the stored fields are compared. The surname link may now be a link
    // of the deleted chain, so its text would mean nothing.
    if (person.deleted) continue;

    EXPECT_EQ(bytesOf(tree, person.name.surname), names.text(r.surnameLink));
    EXPECT_EQ(bytesOf(tree, person.name.title), names.text(r.titleLink));
    // The three given names become one text, joined in order: "John", "Henry" and "Charles_II"
    // give "John Henry Charles_II". Leading blanks are dropped once, after the joining.
    std::string given;
    for (const int32_t link : {r.given1Link, r.given2Link, r.given3Link}) {
      given = joinWords(given, std::string(names.text(link)));
    }
    given.erase(0, given.find_first_not_of(' '));
    EXPECT_EQ(bytesOf(tree, person.name.given), given);
    EXPECT_EQ(person.sex, r.sexChar() == 'M'   ? Sex::Male
                          : r.sexChar() == 'F' ? Sex::Female
                                               : Sex::Unknown);
    // A death or a burial date makes a person dead; a place of death without a date does not.
    EXPECT_EQ(person.died,
              !decodePafDate(r.deathDate).empty() || !decodePafDate(r.burialDate).empty());
    for (size_t k = 0; k < kEventKinds; ++k) {
      const DecodedDate d = decodePafDate(*dates[k]);
      const std::string place = placeOf(names, *places[k]);
      const Event* event = tree.event(person, static_cast<EventKind>(k));
      // An event stands in the tree exactly when it has a date or a place. With a place alone it
      // is there and its date is in the state Missing.
      ASSERT_EQ(event != nullptr, !d.empty() || !place.empty()) << "event " << k;
      if (event == nullptr) continue;
      EXPECT_EQ(event->date.day, d.day);
      EXPECT_EQ(event->date.month, d.month);
      EXPECT_EQ(event->date.year, d.year);
      EXPECT_EQ(event->date.state == DateState::Missing, d.empty());
      EXPECT_EQ(bytesOf(tree, event->place), place);
    }
    // PAF holds a single link to the parents' marriage, so the list has one entry or none. A link
    // out of range or to a deleted marriage gives none.
    std::vector<int32_t> parents;
    if (linkInRange(r.parentsMarriageLink, families.recordCount) &&
        !familyDeleted(r.parentsMarriageLink)) {
      parents.push_back(r.parentsMarriageLink);
    }
    EXPECT_EQ(numbersOf(tree.parentFamilies(person)), parents);
    readIndividual(indiv, rin, r);
    const char sex = r.sexChar();
    std::vector<int32_t> own;
    // The next link is taken from the side of the marriage on which the person stands: the
    // husband's for 'M', the wife's for 'F'. For another sex letter 0 is given, which ends the
    // chain after the first marriage. The chain is gathered whole before the loop body runs, so
    // familyDeleted may overwrite m.
    for (const int32_t mrin : chainOf(r.firstMarriageLink, families.recordCount, [&](int32_t n) {
           readMarriage(marr, n, m);
           return sex == 'M' ? m.husbandNextMarriageLink : sex == 'F' ? m.wifeNextMarriageLink : 0;
         })) {
      // A deleted marriage is dropped from the list only after the chain has been followed through
      // it, so the marriages behind it stay.
      if (!familyDeleted(mrin)) own.push_back(mrin);
    }
    EXPECT_EQ(numbersOf(tree.ownFamilies(person)), own);
  }

  for (int32_t mrin = 1; mrin <= families.recordCount; ++mrin) {
    readMarriage(marr, mrin, m);
    const PafFamily& f = tree.pafFamilies[static_cast<size_t>(mrin - 1)];
    const Family& family = tree.families[static_cast<size_t>(mrin - 1)];
    SCOPED_TRACE("MRIN " + std::to_string(mrin));
    ASSERT_EQ(family.rin, static_cast<uint32_t>(mrin));
    EXPECT_EQ(f.husband, m.husbandLink);
    EXPECT_EQ(f.wife, m.wifeLink);
    EXPECT_EQ(f.firstChild, m.firstChildLink);
    EXPECT_EQ(f.husbandNext, m.husbandNextMarriageLink);
    EXPECT_EQ(f.wifeNext, m.wifeNextMarriageLink);
    EXPECT_EQ(f.date, m.marriageDate);
    EXPECT_EQ(f.status, m.statusFlag[0]);
    EXPECT_EQ(f.onDeletedChain, onChain(deletedFamilies, mrin));
    EXPECT_EQ(family.deleted, familyDeleted(mrin));
    // familyDeleted has written to m; the record of mrin is read again before its fields are used
    // below.
    readMarriage(marr, mrin, m);
    if (family.deleted) continue;
    EXPECT_EQ(family.divorced, m.status() == 'Y');
    const DecodedDate d = decodePafDate(m.marriageDate);
    const Event* marriage = tree.marriage(family);
    // A marriage event depends on the date alone, unlike a person's events, which a place is
    // enough to bring about.
    ASSERT_EQ(marriage != nullptr, !d.empty());
    if (marriage != nullptr) {
      EXPECT_EQ(marriage->date.day, d.day);
      EXPECT_EQ(marriage->date.month, d.month);
      EXPECT_EQ(marriage->date.year, d.year);
    }
    // A copy of its own, so that the links of this marriage do not depend on what is later read
    // into m.
    const MarriageRecord held = m;
    // The index expected for a husband or wife: record 1 is index 0, and a link out of range or to
    // a deleted person gives kNone.
    auto spouse = [&](int32_t link) {
      return linkInRange(link, people.recordCount) && !personDeleted(link) ? Index(link - 1)
                                                                           : kNone;
    };
    EXPECT_EQ(family.husband, spouse(held.husbandLink));
    EXPECT_EQ(family.wife, spouse(held.wifeLink));
    std::vector<int32_t> children;
    // Children are found from the first child through each one's next sibling. As with marriages,
    // the whole chain is read first and deleted people are taken out afterwards, so a deleted
    // child does not cut off the younger ones.
    for (const int32_t rin : chainOf(held.firstChildLink, people.recordCount, [&](int32_t n) {
           readIndividual(indiv, n, r);
           return r.nextSiblingLink;
         })) {
      if (!personDeleted(rin)) children.push_back(rin);
    }
    EXPECT_EQ(numbersOf(tree.children(family)), children);
  }
}

TEST(PafTreeFields, EveryFieldAsTheReadersGiveIt) {
  PafDatabase db;
  Person john = named("John", "Smith", 'M');
  john.given2 = "Henry";
  // The underscore must come through unchanged, in the single name and in the joined given names.
  john.given3 = "Charles_II";
  john.title = "Jr";
  john.birthDate = "ABT 12 JAN 1900";
  // An empty part and one with a leading blank: the joined place must lose both, while the name
  // behind the third link keeps its blank.
  john.birthPlace = {"Leeds", "", " Yorkshire", "England"};
  john.christeningDate = "BEF 3 FEB 1900";
  john.christeningPlace = {"St Anne", "", "", ""};
  // A year alone: the date is in the state Ok with day and month 0.
  john.deathDate = "AFT 1950";
  john.rawBurialDate = PafDate{0x79, 0xE1, 0x8B, 0x7F};  // AFT 2 MAR 1950, a fourth byte
  // Byte 0x81 is the letter ü in code page 437, so the tree's UTF-8 text must be "Münster". The
  // three empty parts before it must leave no commas.
  john.burialPlace = {"", "", "", "M\x81nster"};
  // Shorter than the field, which holds ten characters: seven blanks follow in the stored form,
  // and the tree's reference text drops them. Mary's number fills all ten.
  john.idNumber = "A12";
  const int rJohn = db.addPerson(john);
  Person mary = named("Mary", "Jones", 'F');
  mary.birthDate = "31 FEB 1902";  // stored as it was typed
  mary.idNumber = "0123456789";
  const int rMary = db.addPerson(mary);
  const int rAnn = db.addPerson(named("Ann", "Smith", 'F'));
  const int rBob = db.addPerson(named("Bob", "Smith", '?'));
  const int m1 = db.addMarriage(Marriage{rJohn, rMary, "5 JUN 1925", {rAnn, rBob}, true, {}});
  // Of a sex neither "M" nor "F" only the first marriage counts; the chain
  // on the wife's side goes on.
  const int rPat = db.addPerson(named("Pat", "Reed", '?'));
  // Ann is the wife in this marriage and in m4, so her list is {m2, m4}. Pat is the husband here
  // and in m3, yet his list ends at m2, while the stored husbandNext of m2 must still be m3.
  const int m2 = db.addMarriage(Marriage{rPat, rAnn, "", {}, false, {}});
  const int m3 = db.addMarriage(Marriage{rPat, 0, "", {}, false, {}});
  const int m4 = db.addMarriage(Marriage{0, rAnn, "", {}, false, {}});
  PafFixture fx(db);
  const PafTree read = readTree(fx.directory());
  const Tree& t = read.tree;
  expectSameAsReaders(fx.directory(), t);
  testing::Readers readers(fx);
  const IndividualRecord r = readers.individual(rJohn);
  const PafIndividual& p = t.pafIndividuals[static_cast<size_t>(rJohn - 1)];
  const Individual& person = t.individuals[static_cast<size_t>(rJohn - 1)];

  // Both sides are held as byte strings, so that links, fixed arrays and UTF-8 texts can be
  // compared in one table. Where no reader gives the joined or trimmed form, the expected text is
  // written out.
  struct Field {
    const char* name;
    std::string tree;
    std::string readers;
  };
  const auto bytes = [](const auto& a) { return std::string(a.begin(), a.end()); };
  const Field fields[] = {
      {"given 1", pafBytes(t.pafName(p.given[0])), readers.text(r.given1Link)},
      {"given 2", pafBytes(t.pafName(p.given[1])), readers.text(r.given2Link)},
      {"given 3", pafBytes(t.pafName(p.given[2])), readers.text(r.given3Link)},
      {"given", bytesOf(t, person.name.given), "John Henry Charles_II"},
      {"surname", bytesOf(t, person.name.surname), readers.text(r.surnameLink)},
      {"title", bytesOf(t, person.name.title), readers.text(r.titleLink)},
      {"id number", bytes(p.idNumber), r.idNumberText()},
      {"id number's blanks", bytes(p.idNumber), "A12       "},
      {"reference", std::string(t.text(person.reference)), "A12"},
      {"burial date", bytes(p.dates[3]), bytes(r.burialDate)},
      {"burial place", std::string(t.text(t.event(person, EventKind::Burial)->place)), "Münster"},
      {"burial place part 4", pafBytes(t.pafName(p.places[3][3])),
       readers.text(r.burialPlaceLinks[3])},
      {"birth place", std::string(t.text(t.event(person, EventKind::Birth)->place)),
       "Leeds, Yorkshire, England"},
      {"birth place part 3, its blank kept", pafBytes(t.pafName(p.places[0][2])), " Yorkshire"},
  };
  for (const Field& f : fields) EXPECT_EQ(f.tree, f.readers) << f.name;

  // The qualifier and the state are checked here by hand, as expectSameAsReaders compares only
  // day, month, year and whether a date is missing.
  struct DateCase {
    int rin;
    EventKind kind;
    Qualifier qualifier;
    DateState state;
    int day, month, year;
  };
  const DateCase dates[] = {
      {rJohn, EventKind::Birth, Qualifier::About, DateState::Ok, 12, 1, 1900},
      {rJohn, EventKind::Christening, Qualifier::Before, DateState::Ok, 3, 2, 1900},
      {rJohn, EventKind::Death, Qualifier::After, DateState::Ok, 0, 0, 1950},
      {rJohn, EventKind::Burial, Qualifier::After, DateState::Ok, 2, 3, 1950},
      {rMary, EventKind::Birth, Qualifier::None, DateState::Impossible, 31, 2, 1902},
  };
  for (const DateCase& c : dates) {
    const Event* e = t.event(t.individuals[static_cast<size_t>(c.rin - 1)], c.kind);
    ASSERT_NE(e, nullptr) << c.rin << " " << static_cast<int>(c.kind);
    EXPECT_EQ(e->date.qualifier, c.qualifier) << c.rin << " " << static_cast<int>(c.kind);
    // 31 FEB 1902 is the case apart from Ok: it is Impossible, and still keeps 31, 2 and 1902 as
    // its parts.
    EXPECT_EQ(e->date.state, c.state) << c.rin << " " << static_cast<int>(c.kind);
    EXPECT_EQ(std::vector<int>({e->date.day, e->date.month, e->date.year}),
              std::vector<int>({c.day, c.month, c.year}));
  }
  EXPECT_TRUE(person.died);
  EXPECT_FALSE(t.individuals[static_cast<size_t>(rMary - 1)].died);
  EXPECT_EQ(t.individuals[static_cast<size_t>(rBob - 1)].sex, Sex::Unknown);
  const Family& family = t.families[static_cast<size_t>(m1 - 1)];
  EXPECT_TRUE(family.divorced);
  EXPECT_EQ(t.pafFamilies[0].status, 'Y');
  EXPECT_EQ(numbersOf(t.children(family)), std::vector<int32_t>({rAnn, rBob}));
  EXPECT_EQ(numbersOf(t.ownFamilies(t.individuals[static_cast<size_t>(rPat - 1)])),
            std::vector<int32_t>({m2}));
  EXPECT_EQ(t.pafFamilies[static_cast<size_t>(m2 - 1)].husbandNext, m3);
  EXPECT_EQ(numbersOf(t.ownFamilies(t.individuals[static_cast<size_t>(rAnn - 1)])),
            std::vector<int32_t>({m2, m4}));
  // An undamaged database must count no issue of either kind, even with a sex of '?' and marriages
  // that lack a spouse.
  for (TreeIssue issue : {TreeIssue::UnknownLink, TreeIssue::LinkLoop}) {
    EXPECT_EQ(read.issues.count(issue), 0);
  }
}

TEST(PafTreeFields, TextsGoBackToTheirStoredBytes) {
  std::string every;
  // Each byte but 0 is turned to UTF-8 and back alone, so a failure names its byte, and then all
  // 255 in one text. This holds only if no two bytes share a character.
  for (int byte = 1; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(pafBytes(utf8FromCp437(one)), one) << byte;
    every += one;
  }
  EXPECT_EQ(pafBytes(utf8FromCp437(every)), every);
  // The three bytes of one unknown character become one question mark, not three.
  EXPECT_EQ(pafBytes("\xE2\x82\xAC"), "?");  // the euro sign is no glyph of the code page
}

TEST(PafTreeDeleted, KeepTheirNumbersAndStandInNoFamily) {
  PafDatabase db;
  const int father = db.addPerson(named("Tom", "Hill", 'M'));
  const int mother = db.addPerson(named("Eve", "Hill", 'F'));
  const int gone = db.addPerson(named("Lost", "Hill", 'M'));
  const int child = db.addPerson(named("Amy", "Hill", 'F'));
  const int kept = db.addMarriage(Marriage{father, mother, "1 MAY 1900", {gone, child}, false, {}});
  const int removed = db.addMarriage(Marriage{father, 0, "2 MAY 1910", {}, false, {}});
  // The person is deleted after being entered as first child of the marriage, so the family's list
  // must begin with the second child, who keeps number 4.
  db.deletePerson(gone);
  db.deleteMarriage(removed);
  PafFixture fx(db);
  const Tree t = readTree(fx.directory()).tree;
  expectSameAsReaders(fx.directory(), t);
  ASSERT_EQ(t.individuals.size(), 4u);
  EXPECT_TRUE(t.individuals[static_cast<size_t>(gone - 1)].deleted);
  EXPECT_TRUE(t.pafIndividuals[static_cast<size_t>(gone - 1)].onDeletedChain);
  EXPECT_EQ(t.individuals[static_cast<size_t>(child - 1)].rin, static_cast<uint32_t>(child));
  EXPECT_TRUE(t.families[static_cast<size_t>(removed - 1)].deleted);
  EXPECT_EQ(numbersOf(t.children(t.families[static_cast<size_t>(kept - 1)])),
            std::vector<int32_t>({child}));
  EXPECT_EQ(numbersOf(t.ownFamilies(t.individuals[static_cast<size_t>(father - 1)])),
            std::vector<int32_t>({kept}));

  // A record marked deleted but left in its family: out of the lists, the
  // chain through it still followed.
  PafDatabase marked;
  const int a = marked.addPerson(named("Dan", "Low", 'M'));
  const int b = marked.addPerson(named("Sue", "Low", 'F'));
  // The sex letter 'D' marks Ray as deleted, but nothing puts him on the deleted chain. He is the
  // first child, so Kim can be reached only through his sibling link.
  const int c1 = marked.addPerson(named("Ray", "Low", 'D'));
  const int c2 = marked.addPerson(named("Kim", "Low", 'F'));
  marked.addMarriage(Marriage{a, b, "", {c1, c2}, false, {}});
  PafFixture markedFx(marked);
  const Tree m = readTree(markedFx.directory()).tree;
  expectSameAsReaders(markedFx.directory(), m);
  EXPECT_TRUE(m.individuals[static_cast<size_t>(c1 - 1)].deleted);
  EXPECT_FALSE(m.pafIndividuals[static_cast<size_t>(c1 - 1)].onDeletedChain);
  EXPECT_EQ(numbersOf(m.children(m.families[0])), std::vector<int32_t>({c2}));
}

TEST(PafTreeDamage, BoundedAndCounted) {
  // Tom (1) married Eve (2) in 1 and Ann (3) in 2; children 4 and 5 of 1.
  PafDatabase db;
  const int tom = db.addPerson(named("Tom", "Hill", 'M'));
  db.addPerson(named("Eve", "Hill", 'F'));
  db.addPerson(named("Ann", "Hill", 'F'));
  db.addPerson(named("Amy", "Hill", 'F'));
  db.addPerson(named("Bea", "Hill", 'F'));
  db.addPerson(named("Gone", "Hill", 'M'));
  db.addPerson(named("Lost", "Hill", 'M'));
  db.addMarriage(Marriage{1, 2, "", {4, 5}, false, {}});
  db.addMarriage(Marriage{1, 3, "", {}, false, {}});
  db.deletePerson(6);
  db.deletePerson(7);
  using pafwriter::individualOffset;
  using pafwriter::marriageOffset;
  using pafwriter::patchUint16;
  // Each case changes stored bytes after the files are built, then names the one kind of issue to
  // count and the marriages Tom must still have.
  struct Case {
    const char* name;
    std::function<void(PafFiles&)> damage;
    TreeIssue issue;
    int64_t count;
    std::vector<int32_t> tomsFamilies;
  };
  // In the first case the husband's next link of marriage 2 becomes 1: Tom's chain runs 1, 2, 1,
  // giving {1, 2} and one LinkLoop. Of the links out of range, wife 8 among seven people and
  // parents' marriage 3 among two lie just one past the end. A count of 0 means that the damage
  // must not be counted as that kind.
  const Case cases[] = {
      {"a marriage chain that loops",
       [](PafFiles& f) { patchUint16(f.marr, marriageOffset(2) + 23, 1); },
       TreeIssue::LinkLoop,
       1,
       {1, 2}},
      {"a marriage past the record count",
       [](PafFiles& f) { patchUint16(f.indiv, individualOffset(1) + 76, 900); },
       TreeIssue::UnknownLink,
       1,
       {}},
      {"a next marriage past the record count",
       [](PafFiles& f) { patchUint16(f.marr, marriageOffset(1) + 23, 60000); },
       TreeIssue::UnknownLink,
       1,
       {1}},
      {"a name link past the name file",
       [](PafFiles& f) { patchUint16(f.indiv, individualOffset(1) + 2, 60000); },
       TreeIssue::UnknownLink,
       1,
       {1, 2}},
      {"a sibling chain that loops",
       [](PafFiles& f) { patchUint16(f.indiv, individualOffset(5) + 74, 4); },
       TreeIssue::LinkLoop,
       1,
       {1, 2}},
      {"a child past the record count",
       [](PafFiles& f) { patchUint16(f.marr, marriageOffset(1) + 4, 32767); },
       TreeIssue::UnknownLink,
       1,
       {1, 2}},
      {"a wife past the record count",
       [](PafFiles& f) { patchUint16(f.marr, marriageOffset(2) + 2, 8); },
       TreeIssue::UnknownLink,
       1,
       {1, 2}},
      {"a parents' marriage past the record count",
       [](PafFiles& f) { patchUint16(f.indiv, individualOffset(4) + 78, 3); },
       TreeIssue::UnknownLink,
       1,
       {1, 2}},
      {"a deleted chain that loops",
       [](PafFiles& f) { patchUint16(f.indiv, individualOffset(7), 6); },
       TreeIssue::LinkLoop,
       1,
       {1, 2}},
      {"a header that counts records the file lacks",
       [](PafFiles& f) { pafwriter::patchHeader(f.indiv, 40000, 6); },
       TreeIssue::UnknownLink,
       0,
       {1, 2}},
      {"a name tree that loops",
       [](PafFiles& f) {
         // With both links of record 2 set to 1, a search that reaches record 2 goes back to
         // record 1 whichever way it turns, so only a bounded search comes to an end.
         patchUint16(f.name, pafwriter::nameOffset(2), 1);
         patchUint16(f.name, pafwriter::nameOffset(2) + 19, 1);
       },
       TreeIssue::LinkLoop,
       0,
       {1, 2}},
      {"a header that counts more than links reach",
       [](PafFiles& f) { pafwriter::patchHeader(f.marr, 2000000000, 0); },
       TreeIssue::UnknownLink,
       0,
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so that no damage carries over to the next.
    PafFiles files = db.build();
    c.damage(files);
    PafFixture fx(files);
    const PafTree read = readTree(fx.directory());
    EXPECT_EQ(read.issues.count(c.issue), c.count);
    EXPECT_EQ(numbersOf(read.tree.ownFamilies(read.tree.individuals[static_cast<size_t>(tom - 1)])),
              c.tomsFamilies);
    EXPECT_TRUE(checkTree(read.tree).isOk());
    // The comparison walks every marriage the header counts and keeps a flag for each in its
    // chains. It is left out when the count is beyond 65535, the last record a 16-bit link can
    // reach.
    if (read.tree.pafHeader.families <= 65535) expectSameAsReaders(fx.directory(), read.tree);
  }
}

TEST(PafTreeDatabases, TheBundledSampleAsTheReadersReadIt) {
  const std::string sample = KELVOR_SOURCE_DIR "/samples/family/";
  const PafTree read = readTree(sample);
  // The comparison would have next to nothing to compare in an almost empty tree, so a fair number
  // of people is asked for first.
  ASSERT_GT(read.tree.individuals.size(), 100u);
  expectSameAsReaders(sample, read.tree);
  EXPECT_EQ(read.issues.count(TreeIssue::UnknownLink), 0);
  EXPECT_EQ(read.issues.count(TreeIssue::LinkLoop), 0);
}

TEST(PafTreeDatabases, Royal92ConvertedToPafAsTheReadersReadIt) {
  const std::string royal = KELVOR_SHARED_DATA "/royal92.ged";
  KELVOR_REQUIRE_SHARED_FILE(royal);
  testing::TempDir dir;
  const std::string target = dir.subdir("royal");
  ASSERT_TRUE(gedcom::importGedcom(royal, target, {}).ok());
  const PafTree read = readTree(target);
  // The numbers are fixed here because the comparison sets the tree only against the converted
  // files, and would not notice a person or family lost in the conversion.
  EXPECT_EQ(read.tree.individuals.size(), 3010u);
  EXPECT_EQ(read.tree.families.size(), 1422u);
  expectSameAsReaders(target, read.tree);
  EXPECT_EQ(read.issues.count(TreeIssue::UnknownLink), 0);
  EXPECT_EQ(read.issues.count(TreeIssue::LinkLoop), 0);
}

TEST(PafTreeDatabases, MissingFilesAreTold) {
  testing::TempDir dir;
  // In an empty directory the reader must answer with NotFound, not with an empty tree.
  EXPECT_EQ(readPafTree(dir.path()).status().code(), Status::Code::NotFound);
  // Without NAME2.DAT every text is empty, as the readers give it.
  PafDatabase db;
  db.addPerson(named("Tom", "Hill", 'M'));
  PafFixture fx(db);
  // Only the name file goes; the records and their links stay, so the tree is still read and keeps
  // the person without a name.
  std::filesystem::remove(fx.file("NAME2.DAT"));
  const PafTree read = readTree(fx.directory());
  expectSameAsReaders(fx.directory(), read.tree);
  EXPECT_TRUE(read.tree.text(read.tree.individuals[0].name.given).empty());
}

// Compares the whole memory of the elements, any padding included, so a field added to a record is
// covered without a change here. It suits only plain types that hold no pointers.
template <typename T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

TEST(PafTreeCache, ReadsBackATreeReadFromPaf) {
  const PafTree read = readTree(KELVOR_SOURCE_DIR "/samples/family/");
  testing::TempDir dir;
  const std::string path = dir.file("paf.tree");
  // The number given here must be given again on reading, as it is below.
  ASSERT_TRUE(writeTreeFile(read.tree, 5, path).isOk());
  StatusOr<Tree> back = readTreeFile(path, 5);
  ASSERT_TRUE(back.isOk()) << back.status().message();
  const Tree& t = back.value();
  EXPECT_TRUE(t.fromPaf());
  EXPECT_EQ(t.texts, read.tree.texts);
  EXPECT_TRUE(sameBytes(t.individuals, read.tree.individuals));
  EXPECT_TRUE(sameBytes(t.families, read.tree.families));
  EXPECT_TRUE(sameBytes(t.events, read.tree.events));
  EXPECT_TRUE(sameBytes(t.links, read.tree.links));
  EXPECT_TRUE(sameBytes(t.pafIndividuals, read.tree.pafIndividuals));
  EXPECT_TRUE(sameBytes(t.pafFamilies, read.tree.pafFamilies));
  EXPECT_TRUE(sameBytes(t.pafNames, read.tree.pafNames));
  EXPECT_EQ(std::memcmp(&t.pafHeader, &read.tree.pafHeader, sizeof t.pafHeader), 0);
}

// A small database with a family, an event and a deleted person keeps the file short, since the
// file is written and read once for each of its bytes.
TEST(PafTreeCache, DetectsEveryDamage) {
  PafDatabase db;
  const int tom = db.addPerson(named("Tom", "Hill", 'M'));
  const int eve = db.addPerson(named("Eve", "Hill", 'F'));
  db.addPerson(named("Gone", "Hill", 'M'));
  db.addMarriage(Marriage{tom, eve, "1 MAY 1900", {}, false, {}});
  db.deletePerson(3);
  PafFixture fx(db);
  testing::TempDir dir;
  const std::string path = dir.file("paf.tree");
  ASSERT_TRUE(writeTreeFile(readTree(fx.directory()).tree, 9, path).isOk());
  const std::string good = testing::readText(path);
  // The unchanged file must be readable first; otherwise every failure in the loop below would
  // prove nothing.
  ASSERT_TRUE(readTreeFile(path, 9).isOk());
  // Each byte changed in turn, the header's PAF numbers among them.
  for (size_t at = 0; at < good.size(); ++at) {
    // A fresh copy each time, so exactly one byte differs from the good file.
    std::string bad = good;
    // An exclusive or with a value other than 0 always changes the byte: 0x41 becomes 0x60. No
    // position can pass by chance with its old value.
    bad[at] = static_cast<char>(bad[at] ^ 0x21);
    testing::writeText(path, bad);
    EXPECT_FALSE(readTreeFile(path, 9).isOk()) << "byte " << at;
  }
}

}  // namespace
}  // namespace kelvor::tree
