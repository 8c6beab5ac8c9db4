// The PAF 2.x database files and their record layouts.
//
// Each file is a run of fixed-length slots; slot 0 is the header and record
// n is slot n at byte offset n x record length. Links are 2-byte
// little-endian record numbers, 0 = none, followed only when above 0 and not
// above the recordCount of the file they point into. The program only ever
// reads these files.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "paf/paf_date.h"
#include "platform/large_buffer.h"
#include "platform/status.h"

namespace kelvor {

constexpr int kNameRecordLength = 21;
constexpr int kIndividualRecordLength = 92;
constexpr int kMarriageRecordLength = 28;

inline constexpr const char* kNameFileName = "NAME2.DAT";
inline constexpr const char* kIndividualFileName = "INDIV2.DAT";
inline constexpr const char* kMarriageFileName = "MARR2.DAT";

struct IndividualRecord;
struct MarriageRecord;

// Records that stand in for INDIV2.DAT or MARR2.DAT: a family tree read
// from another kind of file, whose record numbers and links are 32-bit.
// A PafFile linked to them reads its records from them; the chains of a
// PAF record (the next sibling, a spouse's next marriage) are asked of
// them instead, as a tree keeps a person's families and a family's
// children in lists of their own.
class LinkedRecords {
 public:
  virtual ~LinkedRecords() = default;
  virtual int32_t individualCount() const = 0;
  virtual int32_t marriageCount() const = 0;
  // A number outside 1..count reads as a record of zero bytes.
  virtual void individual(int32_t rin, IndividualRecord& out) const = 0;
  virtual void marriage(int32_t mrin, MarriageRecord& out) const = 0;
  // The marriage after `mrin` among those of individual `rin`, or 0.
  virtual int32_t nextMarriage(int32_t rin, int32_t mrin) const = 0;
  // The child after `child` among the children of marriage `mrin`, or 0.
  virtual int32_t nextChild(int32_t mrin, int32_t child) const = 0;
};

struct PafFileHeader {
  int32_t recordCount = 0;         // highest record number; 1..recordCount exist
  int32_t firstDeletedRecord = 0;  // head of the deleted chain, 0 = none
  bool operator==(const PafFileHeader&) const = default;
};

// Decodes the first 21 bytes of a header slot: characters 2-11 and 12-21 as
// decimal numbers, leading blanks skipped, reading stops at the first other
// character; all blank or not numeric reads as 0.
PafFileHeader decodePafHeader(const uint8_t* bytes21);

// Reads the header of `fileName` in `directory` (found without regard to the
// case of the name). Opens for reading only and closes again at once. A
// missing file, or one shorter than a header, is a failure.
StatusOr<PafFileHeader> readPafHeader(const std::string& directory, const char* fileName);

// One open PAF file for record access. A slot beyond the end of the file, or
// cut short by it, reads as zero bytes where the file has none.
//
// The file is read into memory once when it is opened: its first 65536
// slots, all that 16-bit links can reach (at most 6 MB), so that the scans'
// and walks' many scattered reads cost no system calls.
class PafFile {
 public:
  static constexpr int kSlotsHeld = 65536;
  PafFile() = default;
  // Opens `directory` + `fileName` (found without regard to case) for
  // reading; false when it cannot be opened.
  bool open(const std::string& directory, const char* fileName, int recordLength);
  // Reads its records from `records` (which outlive it) instead of a file.
  void link(const LinkedRecords* records, int recordLength);
  const LinkedRecords* linked() const { return linked_; }
  void close();
  bool isOpen() const { return open_; }
  int recordLength() const { return recordLength_; }
  // Records that lie wholly or partly in the file.
  int64_t recordsInFile() const;
  // Copies `length` bytes from the start of slot `number` into `out`; what
  // lies beyond the end of the file reads as zero bytes.
  void readSlot(int64_t number, uint8_t* out, int length);
  // The first `length` bytes of slot `number` where the file holds them
  // all, read in place; nullptr when any of them lies beyond its end.
  const uint8_t* slotInMemory(int64_t number, int length) const {
    if (number < 0 || number >= kSlotsHeld || length <= 0 || !open_) return nullptr;
    const uint64_t end = static_cast<uint64_t>(number) * static_cast<uint64_t>(recordLength_) +
                         static_cast<uint64_t>(length);
    if (end > held_) return nullptr;
    return bytes_.data() + (end - static_cast<uint64_t>(length));
  }

 private:
  bool open_ = false;
  const LinkedRecords* linked_ = nullptr;
  // The reachable slots, read in one piece.
  LargeBuffer bytes_;
  size_t held_ = 0;
  int recordLength_ = 0;
  int64_t size_ = 0;  // of the whole file
};

struct IndividualRecord {
  int32_t surnameLink = 0;  // in a deleted record: the next deleted RIN
  int32_t given1Link = 0;
  int32_t given2Link = 0;
  int32_t given3Link = 0;
  int32_t titleLink = 0;
  std::array<uint8_t, 1> sex{};  // 'M', 'F', 'D' deleted; anything else unknown
  PafDate birthDate{};
  std::array<int32_t, 4> birthPlaceLinks{};
  PafDate christeningDate{};
  std::array<int32_t, 4> christeningPlaceLinks{};
  PafDate deathDate{};
  std::array<int32_t, 4> deathPlaceLinks{};
  PafDate burialDate{};
  std::array<int32_t, 4> burialPlaceLinks{};
  std::array<uint8_t, 3> unused59{};
  int32_t unused62 = 0;
  std::array<uint8_t, 3> unused64{};
  int32_t unused67 = 0;
  std::array<uint8_t, 3> unused69{};
  int32_t unused72 = 0;
  int32_t nextSiblingLink = 0;
  int32_t firstMarriageLink = 0;
  int32_t parentsMarriageLink = 0;
  std::array<uint8_t, 10> idNumber{};
  int32_t unused90 = 0;
  // Dead without a date: a death or burial a tree knows of ("DEAT Y"),
  // which a PAF record cannot hold, so always false there.
  bool died = false;

  char sexChar() const { return static_cast<char>(sex[0]); }
  std::string idNumberText() const { return std::string(idNumber.begin(), idNumber.end()); }
};

struct MarriageRecord {
  int32_t husbandLink = 0;  // in a deleted record: the next deleted MRIN
  int32_t wifeLink = 0;
  int32_t firstChildLink = 0;
  PafDate marriageDate{};
  std::array<int32_t, 4> unused10{};
  std::array<uint8_t, 3> unused18{};
  int32_t unused21 = 0;
  int32_t husbandNextMarriageLink = 0;
  int32_t wifeNextMarriageLink = 0;
  std::array<uint8_t, 1> statusFlag{};  // 'Y' divorced, 'D' deleted
  // The place of the marriage, a name link; a PAF record has none (0).
  int32_t placeLink = 0;

  char status() const { return static_cast<char>(statusFlag[0]); }
};

// The fields of an individual record a name is made of: a line that names
// a spouse needs these and nothing else of the 92 bytes.
struct IndividualNames {
  int32_t surnameLink = 0;
  int32_t given1Link = 0;
  int32_t given2Link = 0;
  int32_t given3Link = 0;
  int32_t titleLink = 0;
  std::array<uint8_t, 10> idNumber{};
};

void decodeIndividual(const uint8_t* bytes92, IndividualRecord& out);
void decodeIndividualNames(const uint8_t* bytes92, IndividualNames& out);
void decodeMarriage(const uint8_t* bytes28, MarriageRecord& out);

// REQUIRES: the file was opened with the record length of its kind. The
// number is the caller's to check against recordCount; a number past the
// end of the file reads as a record of zero bytes.
void readIndividual(PafFile& file, int32_t rin, IndividualRecord& out);
void readMarriage(PafFile& file, int32_t mrin, MarriageRecord& out);
// The name fields of individual `rin`, read as readIndividual reads it.
void readIndividualNames(PafFile& file, int32_t rin, IndividualNames& out);

// True when the link may be followed into a file of `recordCount` records.
inline bool linkInRange(int32_t link, int32_t recordCount) {
  return link > 0 && link <= recordCount;
}

}  // namespace kelvor
