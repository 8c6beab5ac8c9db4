/*
 * Builds small databases in memory with the writer, stores them as files in a directory, and
 * checks that the readers return the same headers, individuals and marriages. For damaged or
 * unusual input, a test first edits the built byte vectors and only then creates the fixture from
 * them. Two kinds of record test support each other: round trips show that writer and reader
 * agree, while records filled with counting bytes fix the layout without relying on the writer's
 * encoding. Files cut short are covered too, where absent bytes have to read as zeros.
 */
#include "paf/paf_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "paf/names.h"
#include "pafwrite/paf_writer.h"
#include "support/paf_fixture.h"
#include "support/paf_readers.h"

namespace kelvor {
namespace {

using pafwriter::Marriage;
using pafwriter::PafDatabase;
using pafwriter::PafFiles;
using pafwriter::Person;
using testing::named;
using testing::PafFixture;
using testing::Readers;

// ------------------------------------------------------------------ headers

TEST(PafHeader, CountsAndDeletedHeadsRoundTrip) {
  // Deleting a record does not lower the count: seven people with number 5 deleted still give {7,
  // 5}, the second number being the head of the deleted chain. Marriages behave alike, giving {3,
  // 2}.
  PafDatabase db;
  for (int i = 0; i < 7; ++i) db.addPerson(named("A", "B", 'M'));
  db.addMarriage({1, 2});
  db.addMarriage({3, 4});
  db.addMarriage({5, 6});
  db.deletePerson(5);
  db.deleteMarriage(2);
  PafFixture fx(db);
  StatusOr<PafFileHeader> indiv = readPafHeader(fx.directory(), kIndividualFileName);
  StatusOr<PafFileHeader> marr = readPafHeader(fx.directory(), kMarriageFileName);
  EXPECT_EQ(indiv.status().code(), Status::Code::Ok);
  EXPECT_EQ(indiv.value(), (PafFileHeader{7, 5}));
  EXPECT_EQ(marr.status().code(), Status::Code::Ok);
  EXPECT_EQ(marr.value(), (PafFileHeader{3, 2}));
  EXPECT_EQ(NameFile(fx.directory()).recordCount(), 2);  // "A" and "B"
}

TEST(PafHeader, NumbersReadAsDecimalTextUpToTheFirstOtherCharacter) {
  struct Case {
    const char* count;  // characters 2-11
    const char* first;  // characters 12-21
    PafFileHeader header;
  };
  // Leading blanks are skipped and the first character after the digits ends the number, so "
  // 12AB   " gives 12 and "   4 5    " gives 4, not 45. Text that does not begin with a digit
  // gives 0, even when one follows, as in "x7".
  const Case cases[] = {
      {"        12", "         0", {12, 0}}, {"12        ", "3         ", {12, 3}},
      {"          ", "          ", {0, 0}},  {"   12AB   ", "   4 5    ", {12, 4}},
      {"ABC       ", "x7        ", {0, 0}},  {"0000000042", "0000000001", {42, 1}},
  };
  for (const Case& c : cases) {
    // An empty database still produces a complete header, so the two ten-character fields can be
    // overwritten in place without resizing the file.
    PafFiles files = PafDatabase().build();
    std::memcpy(files.indiv.data() + 1, c.count, 10);
    std::memcpy(files.indiv.data() + 11, c.first, 10);
    PafFixture fx(files);
    StatusOr<PafFileHeader> r = readPafHeader(fx.directory(), kIndividualFileName);
    EXPECT_EQ(r.status().code(), Status::Code::Ok) << c.count;
    EXPECT_EQ(r.value(), c.header) << "'" << c.count << "' '" << c.first << "'";
  }
}

TEST(PafHeader, ZeroBytesReadAsZero) {
  PafFiles files = PafDatabase().build();
  // The 21 bytes are the leading byte and both ten-character number fields, so no digit or blank
  // is left in the header.
  std::fill(files.indiv.begin(), files.indiv.begin() + 21, 0);
  PafFixture fx(files);
  EXPECT_EQ(readPafHeader(fx.directory(), kIndividualFileName).value(), (PafFileHeader{0, 0}));
}

TEST(PafHeader, ShortOrMissingFileIsReported) {
  PafFiles files = PafDatabase().build();
  // A header takes 1 + 10 + 10 = 21 bytes, so 20 is the longest length that is still too short.
  files.marr.resize(20);
  PafFixture fx(files);
  StatusOr<PafFileHeader> shortHeader = readPafHeader(fx.directory(), kMarriageFileName);
  EXPECT_EQ(shortHeader.status().code(), Status::Code::Corruption);
  // The value may be read even when the status is an error, and it is then a zero header rather
  // than a partly parsed one.
  EXPECT_EQ(shortHeader.value(), (PafFileHeader{0, 0}));
  EXPECT_EQ(readPafHeader(fx.directory(), "NOSUCH.DAT").status().code(), Status::Code::NotFound);
}

TEST(PafHeader, FileNameIsFoundWithoutRegardToCase) {
  PafDatabase db;
  db.addPerson(named("A", "B", 'M'));
  PafFiles files = db.build();
  testing::TempDir dir;
  // The three files get lower-case and mixed-case names, while the reads below ask for them by the
  // usual constants.
  ASSERT_TRUE(files.write(dir.path(), "name2.dat", "indiv2.dat", "Marr2.Dat"));
  EXPECT_EQ(readPafHeader(dir.path(), kIndividualFileName).value().recordCount, 1);
  EXPECT_EQ(readPafHeader(dir.path(), kMarriageFileName).status().code(), Status::Code::Ok);
  EXPECT_EQ(NameFile(dir.path()).recordCount(), 2);
}

// -------------------------------------------------------------- individuals

TEST(IndividualRecord, EveryFieldRoundTripsThroughTheWriter) {
  Person p;
  p.surname = "Ashgrove";
  p.given1 = "Edmund";
  p.given2 = "Tobias";
  p.given3 = "Quentin";
  p.title = "Dr";
  p.sex = 'M';
  p.birthDate = "3 MAR 1850";
  p.christeningDate = "ABT 20 MAR 1850";
  p.deathDate = "BEF 1920";
  p.burialDate = "2 FEB 1920";
  p.birthPlace = {"Aldenford", "Harrow County", "Vessland", "Norland"};
  p.christeningPlace = {"Brackwater", "", "", ""};
  p.deathPlace = {"Corrin Falls", "Mere County", "", ""};
  p.burialPlace = {"", "", "Upper Vale", ""};
  p.idNumber = "K-4711";
  PafDatabase db;
  // The father is added first so that the links under test differ: the person is record 2, the
  // sibling 3, the parents' marriage 1 and the person's own marriage 2. A reader that swapped two
  // of these links would fail.
  const int father = db.addPerson(named("Father", "Ashgrove", 'M'));
  const int rin = db.addPerson(p);
  const int sibling = db.addPerson(named("Sister", "Ashgrove", 'F'));
  const int wife = db.addPerson(named("Wife", "Brannick", 'F'));
  const int parents = db.addMarriage({father, 0, "", {rin, sibling}});
  const int own = db.addMarriage({rin, wife, "5 JUN 1875"});
  PafFixture fx(db);
  Readers read(fx);
  IndividualRecord r = read.individual(rin);

  EXPECT_EQ(read.text(r.surnameLink), "Ashgrove");
  EXPECT_EQ(read.text(r.given1Link), "Edmund");
  EXPECT_EQ(read.text(r.given2Link), "Tobias");
  EXPECT_EQ(read.text(r.given3Link), "Quentin");
  EXPECT_EQ(read.text(r.titleLink), "Dr");
  EXPECT_EQ(r.sexChar(), 'M');
  EXPECT_EQ(r.birthDate, encodePafDate("3 MAR 1850"));
  EXPECT_EQ(r.christeningDate, encodePafDate("ABT 20 MAR 1850"));
  EXPECT_EQ(r.deathDate, encodePafDate("BEF 1920"));
  EXPECT_EQ(r.burialDate, encodePafDate("2 FEB 1920"));
  // Each entry pairs the four links read back with the four texts written, so one loop covers all
  // sixteen place fields.
  const std::pair<const std::array<int32_t, 4>*, const pafwriter::Places*> places[] = {
      {&r.birthPlaceLinks, &p.birthPlace},
      {&r.christeningPlaceLinks, &p.christeningPlace},
      {&r.deathPlaceLinks, &p.deathPlace},
      {&r.burialPlaceLinks, &p.burialPlace}};
  for (const auto& [links, texts] : places) {
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(read.text((*links)[k]), (*texts)[k]) << "place " << k + 1;
      // Reading back an empty text is not enough: an empty place must be stored as link 0, not as
      // a link to a name record. Gaps keep their position, so "Upper Vale" stays in the third
      // place with zeros around it.
      if ((*texts)[k].empty()) {
        EXPECT_EQ((*links)[k], 0);
      }
    }
  }
  EXPECT_EQ(r.nextSiblingLink, sibling);
  EXPECT_EQ(r.firstMarriageLink, own);
  EXPECT_EQ(r.parentsMarriageLink, parents);
  // The ID fills a fixed field of ten characters, so the six of "K-4711" come back with four
  // trailing blanks.
  EXPECT_EQ(r.idNumberText(), "K-4711    ");
  // The last child ends the sibling chain with link 0.
  EXPECT_EQ(read.individual(sibling).nextSiblingLink, 0);
}

TEST(IndividualRecord, EachFieldIsDecodedFromItsOwnBytes) {
  // Every byte of the record gets its own value, so a field read from the
  // wrong offset shows at once.
  PafDatabase db;
  db.addPerson(named("A", "B", 'M'));
  PafFiles files = db.build();
  const size_t at = pafwriter::individualOffset(1);
  for (size_t i = 0; i < 92; ++i) files.indiv[at + i] = static_cast<uint8_t>(i + 1);
  PafFixture fx(files);
  Readers read(fx);
  IndividualRecord r = read.individual(1);
  // Links are two bytes, low byte first. The byte at offset n holds n + 1, so the link at offset 2
  // is 3 | (4 << 8) = 1027.
  auto link = [](int offset) { return (offset + 1) | ((offset + 2) << 8); };
  auto bytes = [](int offset, int width) {
    std::vector<uint8_t> v;
    for (int i = 0; i < width; ++i) v.push_back(static_cast<uint8_t>(offset + 1 + i));
    return v;
  };
  auto asVector = [](const auto& a) { return std::vector<uint8_t>(a.begin(), a.end()); };
  EXPECT_EQ(r.surnameLink, link(0));
  EXPECT_EQ(r.given1Link, link(2));
  EXPECT_EQ(r.given2Link, link(4));
  EXPECT_EQ(r.given3Link, link(6));
  EXPECT_EQ(r.titleLink, link(8));
  EXPECT_EQ(asVector(r.sex), bytes(10, 1));
  // The four events share one layout, a 4-byte date followed by four 2-byte place links. That
  // makes 12 bytes per event, hence dates at 11, 23, 35 and 47 and places 4 bytes after each.
  EXPECT_EQ(asVector(r.birthDate), bytes(11, 4));
  EXPECT_EQ(asVector(r.christeningDate), bytes(23, 4));
  EXPECT_EQ(asVector(r.deathDate), bytes(35, 4));
  EXPECT_EQ(asVector(r.burialDate), bytes(47, 4));
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(r.birthPlaceLinks[k], link(15 + 2 * k)) << k;
    EXPECT_EQ(r.christeningPlaceLinks[k], link(27 + 2 * k)) << k;
    EXPECT_EQ(r.deathPlaceLinks[k], link(39 + 2 * k)) << k;
    EXPECT_EQ(r.burialPlaceLinks[k], link(51 + 2 * k)) << k;
  }
  EXPECT_EQ(asVector(r.unused59), bytes(59, 3));
  EXPECT_EQ(r.unused62, link(62));
  EXPECT_EQ(asVector(r.unused64), bytes(64, 3));
  EXPECT_EQ(r.unused67, link(67));
  EXPECT_EQ(asVector(r.unused69), bytes(69, 3));
  EXPECT_EQ(r.unused72, link(72));
  EXPECT_EQ(r.nextSiblingLink, link(74));
  EXPECT_EQ(r.firstMarriageLink, link(76));
  EXPECT_EQ(r.parentsMarriageLink, link(78));
  EXPECT_EQ(asVector(r.idNumber), bytes(80, 10));
  EXPECT_EQ(r.unused90, link(90));
}

TEST(IndividualRecord, LinksWithTheTopBitSetDecodeUnsigned) {
  PafDatabase db;
  db.addPerson(named("A", "B", 'M'));
  PafFiles files = db.build();
  // Offset 76 is the first-marriage link. 0x8001 is 32769, but a signed 16-bit read would turn it
  // into -32767, which no range check would accept as a record number.
  pafwriter::patchUint16(files.indiv, pafwriter::individualOffset(1) + 76, 0x8001);
  PafFixture fx(files);
  Readers read(fx);
  EXPECT_EQ(read.individual(1).firstMarriageLink, 0x8001);
}

TEST(IndividualRecord, RecordsPastTheEndOfAShortFileReadAsZeros) {
  PafDatabase db;
  for (int i = 0; i < 3; ++i) db.addPerson(named("Al", "Brook", 'M'));
  PafFiles files = db.build();
  // Cut record 3 after its sex byte.
  files.indiv.resize(pafwriter::individualOffset(3) + 11);
  PafFixture fx(files);
  Readers read(fx);
  IndividualRecord cut = read.individual(3);
  // The 11 bytes kept are the five name links and the sex, so these fields still decode normally.
  // Everything from the birth date onwards is missing and must read as zeros, not as leftovers
  // from an earlier read.
  EXPECT_EQ(read.text(cut.surnameLink), "Brook");
  EXPECT_EQ(cut.sexChar(), 'M');
  EXPECT_EQ(cut.birthDate, (PafDate{}));
  EXPECT_EQ(cut.idNumber, (std::array<uint8_t, 10>{}));
  // Record 40 starts far beyond the end of the file, and the read still delivers a record, filled
  // with zeros.
  IndividualRecord beyond = read.individual(40);
  EXPECT_EQ(beyond.surnameLink, 0);
  EXPECT_EQ(beyond.sexChar(), '\0');
  EXPECT_EQ(beyond.firstMarriageLink, 0);
  // The last whole record is read in place, whole; the cut one is not.
  IndividualRecord whole = read.individual(2);
  EXPECT_EQ(read.text(whole.surnameLink), "Brook");
  EXPECT_EQ(whole.sexChar(), 'M');
}

TEST(PafFile, SlotsAreReadInPlaceOnlyWhereTheFileHoldsThemWhole) {
  PafDatabase db;
  for (int i = 0; i < 3; ++i) db.addPerson(named("Al", "Brook", 'M'));
  PafFiles files = db.build();
  files.indiv.resize(pafwriter::individualOffset(3) + 11);
  PafFixture fx(files);
  PafFile file;
  ASSERT_TRUE(file.open(fx.directory(), kIndividualFileName, kIndividualRecordLength));
  // Slot numbers equal record numbers here. The pointer refers to the file's own memory, while
  // readSlot copies, and both ways must give the same bytes.
  const uint8_t* second = file.slotInMemory(2, kIndividualRecordLength);
  ASSERT_NE(second, nullptr);
  uint8_t copied[kIndividualRecordLength];
  file.readSlot(2, copied, kIndividualRecordLength);
  EXPECT_EQ(std::memcmp(second, copied, sizeof copied), 0);
  // Slot 3 has exactly 11 bytes left, so a request for 11 succeeds and one for 12 gives null.
  // Callers must therefore be ready to fall back on readSlot.
  EXPECT_NE(file.slotInMemory(3, 11), nullptr);
  EXPECT_EQ(file.slotInMemory(3, 12), nullptr);
  EXPECT_EQ(file.slotInMemory(3, kIndividualRecordLength), nullptr);
  EXPECT_EQ(file.slotInMemory(4, 1), nullptr);
  EXPECT_EQ(file.slotInMemory(-1, 1), nullptr);
  // Multiplying this slot number by the record length does not fit in 64 bits. The bounds check
  // has to refuse it without letting a wrapped product pass as a valid offset.
  EXPECT_EQ(file.slotInMemory(INT64_MAX / 2, 1), nullptr);
  // A request for zero bytes gives null even though slot 0 exists.
  EXPECT_EQ(file.slotInMemory(0, 0), nullptr);
  file.close();
  // Closing ends access to the memory, so a slot that was there before now gives null.
  EXPECT_EQ(file.slotInMemory(0, 1), nullptr);
}

// ---------------------------------------------------------------- marriages

TEST(MarriageRecord, EveryFieldRoundTripsThroughTheWriter) {
  PafDatabase db;
  const int husband = db.addPerson(named("Hal", "Corvell", 'M'));
  const int wife = db.addPerson(named("Wyn", "Dunmere", 'F'));
  const int child = db.addPerson(named("Cid", "Corvell", 'M'));
  // The final true is stored as status 'Y', whereas the marriage below leaves it out and gets 'N'.
  const int mrin = db.addMarriage({husband, wife, "ABT 12 JAN 1900", {child}, true});
  Marriage raw{0, 0};
  // A raw date goes into the record byte for byte, without passing through the text encoder. This
  // allows dates that no typed text needs to produce.
  raw.rawDate = PafDate{1, 2, 3, 4};
  const int rawMrin = db.addMarriage(raw);
  PafFixture fx(db);
  Readers read(fx);
  MarriageRecord m = read.marriage(mrin);
  EXPECT_EQ(m.husbandLink, husband);
  EXPECT_EQ(m.wifeLink, wife);
  EXPECT_EQ(m.firstChildLink, child);
  EXPECT_EQ(m.marriageDate, encodePafDate("ABT 12 JAN 1900"));
  // Each spouse has just this one marriage, so both next-marriage chains end here with 0.
  EXPECT_EQ(m.husbandNextMarriageLink, 0);
  EXPECT_EQ(m.wifeNextMarriageLink, 0);
  EXPECT_EQ(m.status(), 'Y');
  MarriageRecord r = read.marriage(rawMrin);
  EXPECT_EQ(r.marriageDate, (PafDate{1, 2, 3, 4}));
  EXPECT_EQ(r.status(), 'N');
  EXPECT_EQ(r.husbandLink, 0);
}

TEST(MarriageRecord, EachFieldIsDecodedFromItsOwnBytes) {
  PafDatabase db;
  db.addMarriage({0, 0});
  PafFiles files = db.build();
  const size_t at = pafwriter::marriageOffset(1);
  for (size_t i = 0; i < 28; ++i) files.marr[at + i] = static_cast<uint8_t>(0x40 + i);
  PafFixture fx(files);
  Readers read(fx);
  MarriageRecord m = read.marriage(1);
  // The byte at offset n holds 0x40 + n, so the link at offset 0 is 0x40 | (0x41 << 8) = 0x4140.
  auto link = [](int offset) { return (0x40 + offset) | ((0x41 + offset) << 8); };
  EXPECT_EQ(m.husbandLink, link(0));
  EXPECT_EQ(m.wifeLink, link(2));
  EXPECT_EQ(m.firstChildLink, link(4));
  EXPECT_EQ(m.marriageDate, (PafDate{0x46, 0x47, 0x48, 0x49}));
  // The fields named unused are checked as well, since a wrong width in one of them would shift
  // every field behind it.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(m.unused10[k], link(10 + 2 * k)) << k;
  EXPECT_EQ(m.unused18, (std::array<uint8_t, 3>{0x52, 0x53, 0x54}));
  EXPECT_EQ(m.unused21, link(21));
  EXPECT_EQ(m.husbandNextMarriageLink, link(23));
  EXPECT_EQ(m.wifeNextMarriageLink, link(25));
  EXPECT_EQ(m.status(), 0x40 + 27);
}

TEST(MarriageRecord, RecordPastTheEndOfAShortFileReadsAsZeros) {
  PafDatabase db;
  db.addPerson(named("Hal", "Corvell", 'M'));
  db.addMarriage({1, 0, "1 JAN 1900"});
  PafFiles files = db.build();
  files.marr.resize(pafwriter::marriageOffset(1) + 8);  // cut inside the date
  PafFixture fx(files);
  Readers read(fx);
  MarriageRecord cut = read.marriage(1);
  EXPECT_EQ(cut.husbandLink, 1);
  PafDate date = encodePafDate("1 JAN 1900");
  // Eight bytes hold the three links, which take six, and half of the 4-byte date. The two date
  // bytes present are kept and the other two read as zero.
  EXPECT_EQ(cut.marriageDate, (PafDate{date[0], date[1], 0, 0}));
  EXPECT_EQ(cut.status(), '\0');
  EXPECT_EQ(read.marriage(9).husbandLink, 0);
}

}  // namespace
}  // namespace kelvor
