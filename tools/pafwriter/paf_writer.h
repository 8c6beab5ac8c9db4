// Writes PAF 2.x databases (NAME2.DAT, INDIV2.DAT, MARR2.DAT) from a
// description in code: the fixtures of the tests, the bundled sample and the
// GEDCOM importer build their databases with it.
//
// The name file is a balanced binary search tree rooted at record 1, ordered
// by the upper-cased bytes of the texts. Marriages are chained per spouse in
// the order they are added; children are chained in the order given.
// Deleted records carry the deleted marker and sit on the deleted chain.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "paf/paf_date.h"

namespace kelvor::pafwriter {

using Places = std::array<std::string, 4>;

struct Person {
  std::string surname;
  std::string given1;
  std::string given2;
  std::string given3;
  std::string title;
  char sex = 'M';
  // Dates as typed ("ABT 12 JAN 1900"), packed with encodePafDate; empty
  // means no date (four zero bytes).
  std::string birthDate;
  std::string christeningDate;
  std::string deathDate;
  std::string burialDate;
  Places birthPlace;
  Places christeningPlace;
  Places deathPlace;
  Places burialPlace;
  std::string idNumber;  // blank-padded or cut to 10 bytes
};

struct Marriage {
  int husband = 0;  // RIN, 0 = none
  int wife = 0;
  std::string date;
  std::vector<int> children;  // RINs in sibling order
  bool divorced = false;
};

// The three files as bytes, so tests can damage them before writing.
struct PafFiles {
  std::vector<uint8_t> name;
  std::vector<uint8_t> indiv;
  std::vector<uint8_t> marr;

  // Writes the files into `directory` (which must exist) under the given
  // names; false when a file cannot be written.
  bool write(const std::string& directory, const std::string& nameFile = "NAME2.DAT",
             const std::string& indivFile = "INDIV2.DAT",
             const std::string& marrFile = "MARR2.DAT") const;
};

// Byte offsets of fields, for tests that damage records.
inline size_t individualOffset(int rin) { return static_cast<size_t>(rin) * 92; }
inline size_t marriageOffset(int mrin) { return static_cast<size_t>(mrin) * 28; }
inline size_t nameOffset(int record) { return static_cast<size_t>(record) * 21; }
void patchUint16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);
// Writes a header's two numbers (characters 2-11 and 12-21) into slot 0.
void patchHeader(std::vector<uint8_t>& bytes, int32_t recordCount, int32_t firstDeleted);

class PafDatabase {
 public:
  // Returns the new RIN (1, 2, ...).
  int addPerson(const Person& person);
  // Returns the new MRIN. Links the marriage into each spouse's chain of
  // own marriages and each child's parents' marriage and sibling chain.
  int addMarriage(const Marriage& marriage);
  // Adds an extra text to the name file that no record refers to.
  void addName(const std::string& text);
  // Rechains the person's own marriages in the given order (first to
  // last). REQUIRES: the person is husband or wife of each listed marriage
  // and the list names each of the person's marriages once; marriages left
  // out drop off the person's chain.
  void setMarriageOrder(int rin, const std::vector<int>& mrins);
  // Marks the record deleted and appends it to the deleted chain; its other
  // fields become zero.
  void deletePerson(int rin);
  void deleteMarriage(int mrin);

  int personCount() const { return static_cast<int>(people_.size()); }
  int marriageCount() const { return static_cast<int>(marriages_.size()); }
  Person& person(int rin) { return people_.at(static_cast<size_t>(rin - 1)).person; }

  PafFiles build() const;
  // build() and write; false when a file cannot be written.
  bool write(const std::string& directory) const;

 private:
  struct PersonEntry {
    Person person;
    bool deleted = false;
    int firstMarriage = 0;
    int parentsMarriage = 0;
    int nextSibling = 0;
  };
  struct MarriageEntry {
    Marriage marriage;
    bool deleted = false;
    int husbandNext = 0;
    int wifeNext = 0;
  };
  void appendToChain(int rin, int mrin);

  std::vector<PersonEntry> people_;
  std::vector<MarriageEntry> marriages_;
  std::vector<int> deletedPeople_;
  std::vector<int> deletedMarriages_;
  std::vector<std::string> extraNames_;
};

}  // namespace kelvor::pafwriter
