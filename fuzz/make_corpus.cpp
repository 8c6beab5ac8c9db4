// Writes the seed corpora of the fuzz targets: small databases built with
// the PAF writer, sound and damaged, in the input layouts of the targets,
// and small GEDCOM files. Run as `make_fuzz_corpus fuzz/corpus`; the output
// is the same on every machine, so the committed seeds can be made again.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "pafwrite/paf_writer.h"

namespace {

using namespace kelvor;
using namespace kelvor::pafwriter;
using kelvor::fuzzing::SplitDatabase;

// Set by main before the first seed is written, since save builds its paths from it.
std::string root;

// Creates the target's directory when needed and replaces a seed of the same name, so the tool can
// be run again over an existing corpus.
void save(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(root + "/" + target);
  kelvor::fuzzing::writeBytes(root + "/" + target + "/" + name, bytes);
}

// The whole string is copied by its length, so zero bytes inside it survive, as the UTF-16 seed
// needs.
void saveText(const std::string& target, const std::string& name, const std::string& text) {
  save(target, name, std::vector<uint8_t>(text.begin(), text.end()));
}

// A batch input: the starting RIN, the modifier bits, then the database.
void saveBatch(const std::string& name, const PafFiles& files, uint16_t rin, uint8_t bits) {
  // The RIN is stored low byte first, so 38 becomes the bytes 38 and 0. The bits follow as the
  // third byte, and the joined database starts at offset 3.
  std::vector<uint8_t> bytes{static_cast<uint8_t>(rin), static_cast<uint8_t>(rin >> 8), bits};
  std::vector<uint8_t> db = kelvor::fuzzing::joinDatabase({files.name, files.indiv, files.marr});
  bytes.insert(bytes.end(), db.begin(), db.end());
  save("batch", name, bytes);
}

// Fills the fields that the seeds share. The rest keep their defaults until a caller sets them,
// and an empty death text means that no death date is given.
Person person(char sex, const std::string& surname, const std::string& given,
              const std::string& birth, const std::string& death = {}) {
  Person p;
  p.sex = sex;
  p.surname = surname;
  p.given1 = given;
  p.birthDate = birth;
  p.deathDate = death;
  return p;
}

// The people are added before the marriage because it refers to them by the numbers that addPerson
// returns.
PafDatabase couple() {
  PafDatabase db;
  Marriage m;
  m.husband = db.addPerson(person('M', "SMITH", "John", "12 JAN 1900", "3 FEB 1970"));
  m.wife = db.addPerson(person('F', "JONES", "Ann", "3 MAR 1902"));
  m.date = "5 JUN 1925";
  db.addMarriage(m);
  return db;
}

// Three generations: a man married twice, a divorce, a deleted child and a
// deleted marriage, titles, ID numbers, places and dates of every form.
PafDatabase family() {
  // Records are numbered in the order they are added, and the damaged seeds patch them by number,
  // so a new person or marriage belongs after the existing ones. Thomas is 1, William 4, the
  // deleted infant 6 and George 9; the divorce is marriage 4.
  PafDatabase db;
  Person grandfather = person('M', "BAKER", "Thomas", "ABT 1850", "12 DEC 1920");
  grandfather.title = "Sr";
  grandfather.idNumber = "A123";
  grandfather.burialDate = "15 DEC 1920";
  grandfather.birthPlace = {"Leeds", "Yorkshire", "England", ""};
  int g = db.addPerson(grandfather);
  int w1 = db.addPerson(person('F', "HILL", "Mary", "4 APR 1852", "1 JAN 1880"));
  int w2 = db.addPerson(person('F', "STONE", "Sarah", "BEF 1860"));
  Person son = person('M', "BAKER", "William", "7 JUL 1875");
  son.given2 = "Henry";
  son.given3 = "Albert";
  son.title = "Dr";
  int s = db.addPerson(son);
  int d = db.addPerson(person('F', "BAKER", "Elizabeth", "MAR 1878"));
  int lost = db.addPerson(person('M', "BAKER", "Infant", "1 MAY 1879", "2 MAY 1879"));
  int half = db.addPerson(person('F', "BAKER", "Jane", "9 SEP 1885"));
  int sw = db.addPerson(person('F', "COOPER", "Alice", "2 FEB 1877"));
  int gc1 = db.addPerson(person('M', "BAKER", "George", "25 DEC 1900"));
  int gc2 = db.addPerson(person('F', "BAKER", "Rose", "29 FEB 1904"));
  int dh = db.addPerson(person('M', "WRIGHT", "Edward", "AFT 1870"));
  db.addMarriage(Marriage{g, w1, "10 OCT 1873", {s, d, lost}, false, {}});
  db.addMarriage(Marriage{g, w2, "1 JUN 1882", {half}, false, {}});
  db.addMarriage(Marriage{s, sw, "14 FEB 1899", {gc1, gc2}, false, {}});
  db.addMarriage(Marriage{dh, d, "3 AUG 1898", {}, true, {}});
  // A wife of 0 leaves that side of the marriage without a person.
  int gone = db.addMarriage(Marriage{gc1, 0, "1 JAN 1925", {}, false, {}});
  // The deletions come last, when the numbers used in the marriages have all been handed out. The
  // infant is still listed as a child of the first marriage at this point.
  db.deletePerson(lost);
  db.deleteMarriage(gone);
  return db;
}

// A line of `generations` fathers and sons, each with his wife.
PafDatabase line(int generations) {
  PafDatabase db;
  int father = db.addPerson(person('M', "LONG", "Adam", "1 JAN 1700"));
  // Each turn adds a wife for the current father, their son and the marriage, then moves on to the
  // son. For 20 generations this gives 39 people and 19 marriages, with the last son unmarried;
  // marriages 5, 10 and 15 are divorces.
  for (int i = 1; i < generations; ++i) {
    int mother = db.addPerson(person('F', "WIFE", "Eve", "2 FEB 1700"));
    int son = db.addPerson(person('M', "LONG", "Son", std::to_string(1 + i % 28) + " MAR 1750"));
    db.addMarriage(Marriage{father, mother, "3 APR 1720", {son}, i % 5 == 0, {}});
    father = son;
  }
  return db;
}

void batchSeeds() {
  const PafFiles sound = family().build();
  saveBatch("couple", couple().build(), 1, 0);
  saveBatch("family-all", sound, 0, 0);
  saveBatch("family-son", sound, 3, 4 | 8);
  saveBatch("family-granddaughter", sound, 9, 2 | 16 | 32 | 64);
  // In a line of 20 the last wife is record 38 and her son is 39, so this run starts near the end
  // of the line.
  saveBatch("line-20", line(20).build(), 38, 4);
  saveBatch("empty", PafDatabase().build(), 0, 0);

  // Damage, one kind per seed.
  PafFiles f = sound;
  // Each damaged seed starts again from a copy of sound, so the kinds of damage do not add up.
  // Offset 74 of an individual record holds the next sibling link.
  patchUint16(f.indiv, individualOffset(9) + 74, 9);  // a child who is his own next sibling
  saveBatch("sibling-cycle", f, 3, 0);
  f = sound;
  // Offset 23 of a marriage holds the husband's next marriage and offset 25 the wife's, so the two
  // chains can be damaged separately.
  patchUint16(f.marr, marriageOffset(2) + 23, 1);  // the second marriage leads back to the first
  saveBatch("marriage-cycle", f, 1, 4);
  f = sound;
  patchUint16(f.marr, marriageOffset(1) + 25, 1);  // the wife's chain loops (married surnames)
  saveBatch("wife-chain-cycle", f, 2, 4);
  f = sound;
  patchUint16(f.indiv, individualOffset(6), 6);  // the deleted chain loops on itself
  saveBatch("deleted-cycle", f, 1, 0);
  f = sound;
  patchUint16(f.indiv, individualOffset(4) + 78, 3);  // a son who is his own grandfather
  patchUint16(f.marr, marriageOffset(3), 1);
  saveBatch("ancestor-cycle", f, 9, 0);
  f = sound;
  // A name record has links at offsets 0 and 19. Both are set to 1, so a lookup that leaves the
  // root on either side returns to it.
  patchUint16(f.name, nameOffset(1), 1);  // the name tree's root is its own subtree
  patchUint16(f.name, nameOffset(1) + 19, 1);
  saveBatch("name-cycle", f, 1, 0);
  f = sound;
  // 60000 fits a 16-bit link but lies far beyond the 11 people and 5 marriages added by family().
  patchUint16(f.indiv, individualOffset(1) + 76, 60000);  // links past the end
  patchUint16(f.indiv, individualOffset(4) + 0, 60000);
  patchUint16(f.marr, marriageOffset(3) + 4, 60000);
  saveBatch("links-past-end", f, 1, 0);
  f = sound;
  // The largest 32-bit count; a run takes a header count as 0 to 65535 at most.
  patchHeader(f.indiv, 2147483647, 0);
  saveBatch("header-huge", f, 1, 0);
  f = sound;
  patchHeader(f.marr, -5, -1);
  saveBatch("header-negative", f, 1, 0);
  f = sound;
  f.indiv[1] = 'x';
  saveBatch("header-not-numeric", f, 1, 0);
  f = sound;
  // The headers stay as they were, so they still count records whose bytes have been cut off.
  f.indiv.resize(f.indiv.size() / 2);
  f.name.resize(f.name.size() / 3);
  saveBatch("truncated", f, 5, 0);
}

void namesSeeds() {
  save("names", "couple", couple().build().name);
  const PafFiles sound = family().build();
  save("names", "family", sound.name);
  PafFiles f = sound;
  patchUint16(f.name, nameOffset(2), 1);  // a cycle under the root
  save("names", "cycle", f.name);
  f = sound;
  patchUint16(f.name, nameOffset(1) + 19, 65535);
  save("names", "link-past-end", f.name);
  f = sound;
  patchHeader(f.name, 2147483647, 0);
  // The huge count comes with a link back to record 1, so a lookup limited only by the header's
  // count would go round the loop for a very long time.
  patchUint16(f.name, nameOffset(3) + 19, 1);
  save("names", "huge-count-cycle", f.name);
  f = sound;
  // 30 bytes keep the 21-byte header whole and leave 9 bytes after it. The header-only seed is
  // then cut from this shortened file, which is still long enough for it.
  f.name.resize(30);
  save("names", "short", f.name);
  save("names", "header-only", std::vector<uint8_t>(f.name.begin(), f.name.begin() + 21));
}

void recordsSeeds() {
  const PafFiles sound = family().build();
  // One record with places and a title, one with three given names, and the deleted one.
  for (int rin : {1, 4, 6}) {
    auto at = sound.indiv.begin() + static_cast<long>(individualOffset(rin));
    save("records", "individual-" + std::to_string(rin), std::vector<uint8_t>(at, at + 92));
  }
  auto at = sound.marr.begin() + static_cast<long>(marriageOffset(4));
  // A marriage record has 28 bytes and a header 21. Both are shorter than the 92 bytes of an
  // individual record, and the target fills such inputs up with zeros before decoding.
  save("records", "marriage-divorced", std::vector<uint8_t>(at, at + 28));
  save("records", "header", std::vector<uint8_t>(sound.indiv.begin(), sound.indiv.begin() + 21));
}

void gedcomSeeds() {
  const std::string head = "0 HEAD\n1 SOUR PAF\n1 CHAR ANSEL\n";
  saveText("gedcom", "family.ged",
           head +
               "0 @I1@ INDI\n1 NAME John /Smith/ Jr\n1 SEX M\n1 BIRT\n2 DATE 12 JAN 1900\n"
               "2 PLAC Leeds, Yorkshire, England\n1 DEAT\n2 DATE ABT 1970\n1 FAMS @F1@\n"
               "0 @I2@ INDI\n1 NAME Ann /Jones/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1902\n"
               "1 BURI\n2 DATE 5 MAY 1980\n1 FAMS @F1@\n1 REFN 42\n"
               "0 @I3@ INDI\n1 NAME Mary Ann Rose /Smith/\n1 SEX F\n1 BIRT\n2 DATE BEF 1930\n"
               "1 FAMC @F1@\n"
               "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 5 JUN 1925\n"
               "1 DIV N\n0 TRLR\n");
  saveText("gedcom", "damaged.ged",
           head +
               "0 @I1@ INDI\n1 NAME Loop /Self/\n1 FAMC @F1@\n1 FAMS @F1@\n"
               "0 @I2@ INDI\n1 NAME Nobody\n1 FAMC @F9@\n1 FAMC @F1@\n"
               "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I7@\n1 CHIL @I1@\n1 CHIL @I2@\n1 CHIL @I2@\n"
               "1 DIV Y\n0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n");
  saveText("gedcom", "conc-cont.ged",
           "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME J\xC3\xBCrgen /M\xC3\xBCller/\n"
           "1 NOTE a\n2 CONC b\n2 CONT c\n1 BIRT\n2 DATE @#DJULIAN@ 1 JAN 1600\n0 TRLR\n");
  saveText("gedcom", "utf16.ged",
           std::string("\xFF\xFE", 2) + std::string("0\0 \0H\0E\0A\0D\0\n\0", 14) +
               std::string("0\0 \0@\0I\0\x31\0@\0 \0I\0N\0D\0I\0\n\0", 22));
  saveText("gedcom", "not-gedcom.ged", "hello world\n");
  // One name in two cases of a letter the code page has in both: the
  // given name and the surname are one text.
  saveText("gedcom", "two-cases.ged", "0 HEAD\n1 CHAR T\n0 INDI\n1 NAME \xC6\xC6\xE6/\xC6\xC6\xC6");
  saveText("gedcom", "ansel.ged",
           head +
               "0 @I1@ INDI\n1 NAME Fran\xF0"
               "cois /L\xE2"
               "eon/\n1 SEX M\n1 BIRT\n"
               "2 DATE 31 DEC 1899\n0 TRLR\n");
}

}  // namespace

// A month layout input: the month, the year, the paper, the first weekday
// and the number of notes, then a day, a count and a tail length for each
// crowded day (the target takes count * 13 % 50001 events), four zeros,
// the lengths of the notes, and a 1 for a line too long to be measured.
struct LayoutDay {
  uint8_t day;
  uint32_t events;
  uint8_t tail;
};

void saveLayout(const std::string& name, uint8_t month, uint16_t year, uint8_t paper,
                uint8_t firstWeekday, uint8_t notes, const std::vector<LayoutDay>& days,
                bool tooLong = false) {
  std::vector<uint8_t> bytes{static_cast<uint8_t>(month - 1),
                             static_cast<uint8_t>(year - 1),
                             static_cast<uint8_t>((year - 1) >> 8),
                             paper,
                             firstWeekday,
                             notes};
  constexpr uint32_t kModulus = 50001, kInverseOf13 = 15385;  // 13 * 15385 = 4 * 50001 + 1
  for (const LayoutDay& d : days) {
    const uint32_t count = d.events * kInverseOf13 % kModulus;
    bytes.insert(bytes.end(), {static_cast<uint8_t>(d.day - 1), static_cast<uint8_t>(count),
                               static_cast<uint8_t>(count >> 8), d.tail});
  }
  bytes.insert(bytes.end(), {0, 0, 0, 0});  // no more days
  for (int note = 0; note < notes; ++note) bytes.push_back(static_cast<uint8_t>(note * 40));
  if (tooLong) bytes.push_back(1);
  save("month_layout", name, bytes);
}

void monthLayoutSeeds() {
  saveLayout("quiet", 5, 2027, 0, 1, 1, {{24, 2, 10}, {5, 1, 3}});
  saveLayout("shrinking", 3, 2026, 1, 0, 0,
             {{2, 1, 5}, {3, 3, 20}, {4, 6, 40}, {5, 9, 60}, {6, 12, 1}, {7, 40, 9}});
  std::vector<LayoutDay> everyDay;
  for (uint8_t day = 1; day <= 29; ++day) everyDay.push_back({day, 90, day});
  saveLayout("every-day", 2, 2024, 0, 1, 3, everyDay);
  saveLayout("crowded-10300", 5, 2027, 0, 1, 0, {{24, 10300, 36}});
  saveLayout("crowded-50000", 12, 1999, 1, 0, 2, {{31, 50000, 63}, {1, 200, 0}});
  saveLayout("too-long", 7, 2027, 0, 1, 1, {{9, 12, 5}, {4, 3, 2}}, true);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_corpus DIRECTORY\n");
    return 2;
  }
  root = argv[1];
  batchSeeds();
  namesSeeds();
  recordsSeeds();
  gedcomSeeds();
  monthLayoutSeeds();
  return 0;
}
