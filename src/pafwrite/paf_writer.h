// Writes PAF 2.x databases (NAME2.DAT, INDIV2.DAT, MARR2.DAT) from a
// description in code: the fixtures of the tests and the bundled sample
// build their databases with it. (The GEDCOM importer writes its records
// itself, as it reads them, sharing the name file's tree and the headers.)
//
// The name file is a balanced binary search tree rooted at record 1, ordered
// by the upper-cased bytes of the texts. Marriages are chained per spouse in
// the order they are added; children are chained in the order given.
// Deleted records carry the deleted marker, sit on the deleted chain and
// are taken out of every family, as PAF does when a record is deleted.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "paf/paf_date.h"

namespace kelvor::pafwriter {

using Places = std::array<std::string, 4>;

struct Person {
  std::string surname{};
  std::string given1{};
  std::string given2{};
  std::string given3{};
  std::string title{};
  char sex = 'M';
  // Dates as typed ("ABT 12 JAN 1900"), packed with encodePafDate; empty
  // means no date (four zero bytes).
  std::string birthDate{};
  std::string christeningDate{};
  std::string deathDate{};
  std::string burialDate{};
  Places birthPlace{};
  Places christeningPlace{};
  Places deathPlace{};
  Places burialPlace{};
  std::string idNumber{};  // blank-padded or cut to 10 bytes
  // When set, these exact 4 bytes are written instead of the packed text
  // (dates no typed text gives, such as a fourth byte other than 0).
  std::optional<PafDate> rawBirthDate{};
  std::optional<PafDate> rawChristeningDate{};
  std::optional<PafDate> rawDeathDate{};
  std::optional<PafDate> rawBurialDate{};
};

struct Marriage {
  int husband = 0;  // RIN, 0 = none
  int wife = 0;
  std::string date{};
  std::vector<int> children{};  // RINs in sibling order
  bool divorced = false;
  std::optional<PafDate> rawDate{};  // written instead of `date` when set
};

// The three files as bytes, so tests can damage them before writing.
struct PafFiles {
  std::vector<uint8_t> name;
  std::vector<uint8_t> indiv;
  std::vector<uint8_t> marr;
  // The NAME2.DAT record of every text (cut to 17 bytes, exact bytes).
  std::map<std::string, int> nameRecordOf;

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
  // own marriages (in the order the marriages are added, each step by the
  // side the spouse stands on) and each child's parents' marriage and
  // sibling chain. A child listed by two marriages belongs to the first.
  int addMarriage(const Marriage& marriage);
  // Adds an extra text to the name file that no record refers to.
  void addName(const std::string& text);
  // Chains the person's own marriages in the given order (first to last)
  // instead of the order they were added. Marriages of which the person is
  // not a spouse, and repeats, are ignored; the person's marriages the list
  // leaves out follow at the end in the order they were added.
  void setMarriageOrder(int rin, const std::vector<int>& mrins);
  // Marks the record deleted and appends it to the deleted chain; its other
  // fields become zero. A deleted individual leaves every family: its
  // marriages lose that spouse and its parents' marriage that child. A
  // deleted marriage leaves its spouses' chains and its children lose their
  // parents' marriage. Deleting a record twice changes nothing. (A record
  // that carries the deleted marker but is still linked is damage: give a
  // live person sex 'D'.)
  void deletePerson(int rin);
  void deleteMarriage(int mrin);

  int personCount() const { return static_cast<int>(people_.size()); }
  int marriageCount() const { return static_cast<int>(marriages_.size()); }
  // The description of a record added before; changes show in the next
  // build(), family links included.
  Person& person(int rin) { return people_.at(static_cast<size_t>(rin - 1)).person; }
  Marriage& marriage(int mrin) { return marriages_.at(static_cast<size_t>(mrin - 1)).marriage; }

  PafFiles build() const;
  // build() and write; false when a file cannot be written.
  bool write(const std::string& directory) const;

 private:
  struct PersonEntry {
    Person person;
    bool deleted = false;
    std::vector<int> marriageOrder;  // empty: the order of adding
  };
  struct MarriageEntry {
    Marriage marriage;
    bool deleted = false;
  };
  // The family links of every record, worked out when the files are built
  // so that deleted records are left out of every chain.
  struct FamilyLinks {
    std::vector<int> firstMarriage, parentsMarriage, nextSibling;       // by RIN
    std::vector<int> husband, wife, firstChild, husbandNext, wifeNext;  // by MRIN
  };
  bool livePerson(int rin) const;
  FamilyLinks familyLinks() const;
  void writeIndividuals(PafFiles& files, const FamilyLinks& links) const;
  void writeMarriages(PafFiles& files, const FamilyLinks& links) const;

  std::vector<PersonEntry> people_;
  std::vector<MarriageEntry> marriages_;
  std::vector<int> deletedPeople_;
  std::vector<int> deletedMarriages_;
  std::vector<std::string> extraNames_;
};

}  // namespace kelvor::pafwriter
