// The databases the PAF writer builds, as the program's readers see them:
// raw bytes written as given, marriages chained per spouse, children in
// their sibling order, deleted records on the deleted chains.
#include "pafwrite/paf_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "paf/names.h"
#include "paf/paf_date.h"
#include "paf/paf_files.h"
#include "support/paf_fixture.h"
#include "support/paf_readers.h"

namespace kelvor {
namespace {

using pafwriter::PafDatabase;
using pafwriter::Person;
using testing::named;
using testing::PafFixture;
using testing::Readers;

// -------------------------------------------------------------- individuals

TEST(IndividualRecord, RawDatesAndAnySexByteAreWrittenAsGiven) {
  Person p = named("A", "B", '?');
  p.rawBirthDate = PafDate{0x76, 0xC6, 0x80, 0x05};
  p.rawBurialDate = PafDate{0xFF, 0xFF, 0xFF, 0xFF};
  p.deathDate = "1 JAN 1900";  // text dates still pack when no raw date is set
  PafDatabase db;
  db.addPerson(p);
  PafFixture fx(db);
  Readers read(fx);
  IndividualRecord r = read.individual(1);
  EXPECT_EQ(r.sexChar(), '?');
  EXPECT_EQ(r.birthDate, (PafDate{0x76, 0xC6, 0x80, 0x05}));
  EXPECT_EQ(r.burialDate, (PafDate{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(r.deathDate, encodePafDate("1 JAN 1900"));
  EXPECT_EQ(r.christeningDate, (PafDate{}));
}

// ----------------------------------------------------------------- families

// The MRINs of an individual's own marriages, followed by the side its sex
// gives, as the family walks do.
std::vector<int32_t> marriageChain(Readers& read, int32_t rin) {
  IndividualRecord person = read.individual(rin);
  std::vector<int32_t> chain;
  for (int32_t m = person.firstMarriageLink; m != 0 && chain.size() < 10;) {
    chain.push_back(m);
    MarriageRecord mr = read.marriage(m);
    m = person.sexChar() == 'M' ? mr.husbandNextMarriageLink : mr.wifeNextMarriageLink;
  }
  return chain;
}

std::vector<int32_t> children(Readers& read, int32_t mrin) {
  std::vector<int32_t> out;
  for (int32_t c = read.marriage(mrin).firstChildLink; c != 0 && out.size() < 10;) {
    out.push_back(c);
    c = read.individual(c).nextSiblingLink;
  }
  return out;
}

TEST(Families, MarriagesAreChainedPerSpouseInTheOrderAdded) {
  PafDatabase db;
  const int man = db.addPerson(named("Osric", "Fenwick", 'M'));
  const int first = db.addPerson(named("Alys", "Greer", 'F'));
  const int second = db.addPerson(named("Bet", "Holt", 'F'));
  const int other = db.addPerson(named("Cole", "Ingram", 'M'));
  // Bet marries Cole first, then Osric; Osric marries Alys, then Bet.
  const int m1 = db.addMarriage({man, first, "1 MAY 1850"});
  const int m2 = db.addMarriage({other, second, "2 MAY 1851"});
  const int m3 = db.addMarriage({man, second, "3 MAY 1860"});
  PafFixture fx(db);
  Readers read(fx);
  EXPECT_EQ(marriageChain(read, man), (std::vector<int32_t>{m1, m3}));
  EXPECT_EQ(marriageChain(read, second), (std::vector<int32_t>{m2, m3}));
  EXPECT_EQ(marriageChain(read, first), (std::vector<int32_t>{m1}));
  EXPECT_EQ(marriageChain(read, other), (std::vector<int32_t>{m2}));
  // Each side of the shared marriage continues its own spouse's chain.
  EXPECT_EQ(read.marriage(m1).husbandNextMarriageLink, m3);
  EXPECT_EQ(read.marriage(m1).wifeNextMarriageLink, 0);
  EXPECT_EQ(read.marriage(m2).wifeNextMarriageLink, m3);
  EXPECT_EQ(read.marriage(m2).husbandNextMarriageLink, 0);
  EXPECT_EQ(read.marriage(m3).husbandNextMarriageLink, 0);
  EXPECT_EQ(read.marriage(m3).wifeNextMarriageLink, 0);
}

TEST(Families, ChildrenKeepTheirSiblingOrder) {
  PafDatabase db;
  const int father = db.addPerson(named("Ivo", "Jessop", 'M'));
  const int mother = db.addPerson(named("Jo", "Kettle", 'F'));
  const int c1 = db.addPerson(named("Ann", "Jessop", 'F'));
  const int c2 = db.addPerson(named("Ben", "Jessop", 'M'));
  const int c3 = db.addPerson(named("Cy", "Jessop", 'M'));
  // Listed out of RIN order, and c1 twice: the first place counts.
  const int m = db.addMarriage({father, mother, "", {c3, c1, c2, c1}});
  PafFixture fx(db);
  Readers read(fx);
  EXPECT_EQ(children(read, m), (std::vector<int32_t>{c3, c1, c2}));
  for (int c : {c1, c2, c3}) EXPECT_EQ(read.individual(c).parentsMarriageLink, m) << c;
  EXPECT_EQ(read.individual(father).parentsMarriageLink, 0);
}

TEST(Families, DeletedRecordsAreChainedMarkedAndLeaveTheirFamilies) {
  PafDatabase db;
  const int man = db.addPerson(named("Lev", "Lamb", 'M'));
  const int wife1 = db.addPerson(named("Mae", "Morrow", 'F'));
  const int wife2 = db.addPerson(named("Nan", "Nash", 'F'));
  const int wife3 = db.addPerson(named("Ora", "Oakes", 'F'));
  const int c1 = db.addPerson(named("Pip", "Lamb", 'M'));
  const int c2 = db.addPerson(named("Qen", "Lamb", 'F'));
  const int c3 = db.addPerson(named("Ray", "Lamb", 'M'));
  const int m1 = db.addMarriage({man, wife1, "", {c1, c2, c3}});
  const int m2 = db.addMarriage({man, wife2});
  const int m3 = db.addMarriage({man, wife3});
  db.deletePerson(c2);
  db.deletePerson(wife3);
  db.deletePerson(c2);  // a second deletion changes nothing
  db.deleteMarriage(m2);
  PafFixture fx(db);
  Readers read(fx);

  // The chains run in the order of deletion.
  EXPECT_EQ(readPafHeader(fx.directory(), kIndividualFileName).value().firstDeletedRecord, c2);
  EXPECT_EQ(read.individual(c2).surnameLink, wife3);
  EXPECT_EQ(read.individual(wife3).surnameLink, 0);
  EXPECT_EQ(read.individual(c2).sexChar(), 'D');
  EXPECT_EQ(read.individual(wife3).sexChar(), 'D');
  EXPECT_EQ(read.individual(c2).given1Link, 0);
  EXPECT_EQ(readPafHeader(fx.directory(), kMarriageFileName).value().firstDeletedRecord, m2);
  EXPECT_EQ(read.marriage(m2).husbandLink, 0);
  EXPECT_EQ(read.marriage(m2).status(), 'D');

  EXPECT_EQ(children(read, m1), (std::vector<int32_t>{c1, c3}));
  EXPECT_EQ(marriageChain(read, man), (std::vector<int32_t>{m1, m3}));
  EXPECT_EQ(read.marriage(m3).wifeLink, 0);
  EXPECT_EQ(read.individual(wife2).firstMarriageLink, 0);
  // Names of deleted individuals are not in the name file.
  EXPECT_EQ(findNameRecord(read.names, "Oakes"), 0);
}

TEST(Families, DeletedMarkerWithoutTheChainIsWrittenAsIs) {
  PafDatabase db;
  const int husband = db.addPerson(named("Sid", "Shaw", 'M'));
  const int marked = db.addPerson(named("Tam", "Thorne", 'D'));
  const int m = db.addMarriage({husband, marked});
  PafFixture fx(db);
  Readers read(fx);
  EXPECT_EQ(read.individual(marked).sexChar(), 'D');
  EXPECT_EQ(read.individual(marked).firstMarriageLink, m);
  EXPECT_EQ(read.marriage(m).wifeLink, marked);
  EXPECT_EQ(readPafHeader(fx.directory(), kIndividualFileName).value().firstDeletedRecord, 0);
}

}  // namespace
}  // namespace kelvor
