/*
 * Serves fixed-length records either from one in-memory copy of a file or from a LinkedRecords
 * object, and turns their packed bytes into structs. PafFile::open loads the bytes once, and the
 * read functions then decode a slot in place when it is wholly held, or from a zero-filled copy
 * when it is not. A linked file holds no bytes, so the read functions ask for linked records
 * before they touch the buffer. readPafHeader stands apart: it opens the file by itself and needs
 * no PafFile.
 */
#include "paf/paf_files.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "paf/bytes.h"
#include "platform/files.h"

namespace kelvor {

namespace {

// Links are 16 bits wide: no record beyond 65535 can be reached.
constexpr int kReachableSlots = PafFile::kSlotsHeld;

// Blanks are skipped only before the sign, so "  -12 " gives -12 while "- 12" gives 0.
int32_t headerNumber(const uint8_t* p, int width) {
  int i = 0;
  while (i < width && p[i] == ' ') ++i;
  bool negative = false;
  if (i < width && (p[i] == '-' || p[i] == '+')) {
    negative = p[i] == '-';
    ++i;
  }
  int64_t value = 0;
  for (; i < width && p[i] >= '0' && p[i] <= '9'; ++i) {
    // The cap keeps the next multiplication well inside 64 bits and lets the result, negated or
    // not, fit 32: ten characters "9999999999" read as 2147483647.
    value = std::min<int64_t>(value * 10 + (p[i] - '0'), INT32_MAX);
  }
  return static_cast<int32_t>(negative ? -value : value);
}

template <size_t N>
void copyBytes(const uint8_t* p, std::array<uint8_t, N>& out) {
  std::memcpy(out.data(), p, N);
}

template <size_t N>
void copyLinks(const uint8_t* p, std::array<int32_t, N>& out) {
  for (size_t i = 0; i < N; ++i) out[i] = decodeUint16(p + 2 * i);
}

}  // namespace

PafFileHeader decodePafHeader(const uint8_t* bytes21) {
  // Byte 0 is not part of either number; the two fields fill bytes 1-10 and 11-20.
  return PafFileHeader{headerNumber(bytes21 + 1, 10), headerNumber(bytes21 + 11, 10)};
}

StatusOr<PafFileHeader> readPafHeader(const std::string& directory, const char* fileName) {
  std::string path = findFileInDirectory(directory, fileName);
  if (!fileExists(path)) return Status::notFound("The file " + path + " does not exist.");
  std::FILE* f = openRegularFile(path);
  if (f == nullptr) return Status::ioError("The file " + path + " could not be read.");
  uint8_t bytes[21] = {};
  size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  // Without this check a file cut after its first number would pass as a header with no deleted
  // records, since the buffer starts as zeros.
  if (n != sizeof bytes) return Status::corruption("The file " + path + " has no whole header.");
  return decodePafHeader(bytes);
}

bool PafFile::open(const std::string& directory, const char* fileName, int recordLength) {
  // Closing first means a failed open leaves no records or link of the previous use behind.
  close();
  std::string path = findFileInDirectory(directory, fileName);
  if (!fileExists(path)) return false;
  std::FILE* f = openRegularFile(path);
  if (f == nullptr) return false;
  recordLength_ = recordLength;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    // A failed ftell returns -1 and counts as size 0.
    size_ = size > 0 ? size : 0;
  }
  // At 92 bytes a record the limit is 65536 x 92 = 6029312 bytes; size_ still keeps the full
  // length for recordsInFile.
  const int64_t reachable = std::min<int64_t>(size_, int64_t{kReachableSlots} * recordLength);
  held_ = static_cast<size_t>(reachable);
  bytes_ = LargeBuffer::allocate(held_);
  // An empty file needs no buffer and still opens; its slots then read as zeros.
  if (held_ > 0 && !bytes_) {
    std::fclose(f);
    held_ = 0;
    return false;
  }
  std::rewind(f);
  // A short read (a file that shrank meanwhile) leaves the rest zero, as
  // the buffer comes.
  if (held_ > 0) std::fread(bytes_.data(), 1, held_, f);
  std::fclose(f);
  open_ = true;
  return true;
}

void PafFile::link(const LinkedRecords* records, int recordLength) {
  close();
  linked_ = records;
  recordLength_ = recordLength;
  // Linking to null leaves the file closed.
  open_ = records != nullptr;
}

void PafFile::close() {
  open_ = false;
  linked_ = nullptr;
  bytes_.reset();
  held_ = 0;
  size_ = 0;
}

int64_t PafFile::recordsInFile() const {
  if (linked_ != nullptr) {
    // The 1 stands for the header slot, so the result compares with that of a real file; the
    // record length alone tells which count is meant.
    return 1 + (recordLength_ == kMarriageRecordLength ? linked_->marriageCount()
                                                       : linked_->individualCount());
  }
  if (recordLength_ <= 0) return 0;
  // Rounds up so that a partial last slot counts: 93 bytes at length 92 give (93 + 91) / 92 = 2.
  return (size_ + recordLength_ - 1) / recordLength_;
}

void PafFile::readSlot(int64_t number, uint8_t* out, int length) {
  std::memset(out, 0, static_cast<size_t>(length));
  if (!open_ || !bytes_ || number < 0 || length <= 0) return;
  const int64_t offset = number * recordLength_;
  // With 100 bytes held and length 92, slot 1 starts at 92 and has 8 bytes available; the other 84
  // stay zero.
  const int64_t available = static_cast<int64_t>(held_) - offset;
  if (available <= 0) return;
  std::memcpy(out, bytes_.data() + offset,
              static_cast<size_t>(std::min<int64_t>(available, length)));
}

namespace {

// The fields a name is made of, in an IndividualRecord or IndividualNames.
template <class Individual>
void decodeNameFields(const uint8_t* p, Individual& r) {
  r.surnameLink = decodeUint16(p + 0);
  r.given1Link = decodeUint16(p + 2);
  r.given2Link = decodeUint16(p + 4);
  r.given3Link = decodeUint16(p + 6);
  r.titleLink = decodeUint16(p + 8);
  copyBytes(p + 80, r.idNumber);
}

}  // namespace

// Dates take 4 bytes and each group of four links takes 8, so many fields start at odd offsets and
// must be read by byte position, not by casting to a struct. The died flag has no bytes here and
// is left as it was.
void decodeIndividual(const uint8_t* p, IndividualRecord& r) {
  decodeNameFields(p, r);
  copyBytes(p + 10, r.sex);
  copyBytes(p + 11, r.birthDate);
  copyLinks(p + 15, r.birthPlaceLinks);
  copyBytes(p + 23, r.christeningDate);
  copyLinks(p + 27, r.christeningPlaceLinks);
  copyBytes(p + 35, r.deathDate);
  copyLinks(p + 39, r.deathPlaceLinks);
  copyBytes(p + 47, r.burialDate);
  copyLinks(p + 51, r.burialPlaceLinks);
  copyBytes(p + 59, r.unused59);
  r.unused62 = decodeUint16(p + 62);
  copyBytes(p + 64, r.unused64);
  r.unused67 = decodeUint16(p + 67);
  copyBytes(p + 69, r.unused69);
  r.unused72 = decodeUint16(p + 72);
  r.nextSiblingLink = decodeUint16(p + 74);
  r.firstMarriageLink = decodeUint16(p + 76);
  r.parentsMarriageLink = decodeUint16(p + 78);
  r.unused90 = decodeUint16(p + 90);
}

void decodeIndividualNames(const uint8_t* p, IndividualNames& r) { decodeNameFields(p, r); }

void decodeMarriage(const uint8_t* p, MarriageRecord& r) {
  r.husbandLink = decodeUint16(p + 0);
  r.wifeLink = decodeUint16(p + 2);
  r.firstChildLink = decodeUint16(p + 4);
  copyBytes(p + 6, r.marriageDate);
  copyLinks(p + 10, r.unused10);
  copyBytes(p + 18, r.unused18);
  r.unused21 = decodeUint16(p + 21);
  r.husbandNextMarriageLink = decodeUint16(p + 23);
  r.wifeNextMarriageLink = decodeUint16(p + 25);
  copyBytes(p + 27, r.statusFlag);
}

namespace {

// Decoded in place where the file holds the slot in memory: a scan reads
// every record.
template <int kLength, class Record, class Decode>
void readDecoded(PafFile& file, int32_t number, Record& out, Decode decode) {
  if (const uint8_t* held = file.slotInMemory(number, kLength)) {
    decode(held, out);
    return;
  }
  // Reached for a slot cut short, past the end or with a negative number; readSlot fills the whole
  // array, so the decoder never sees unset bytes.
  uint8_t bytes[kLength];
  file.readSlot(number, bytes, kLength);
  decode(bytes, out);
}

}  // namespace

void readIndividual(PafFile& file, int32_t rin, IndividualRecord& out) {
  // Must come first: a linked file counts as open but holds no bytes, so the path below would
  // yield a zero record.
  if (const LinkedRecords* linked = file.linked()) return linked->individual(rin, out);
  readDecoded<kIndividualRecordLength>(file, rin, out, decodeIndividual);
}

void readMarriage(PafFile& file, int32_t mrin, MarriageRecord& out) {
  if (const LinkedRecords* linked = file.linked()) return linked->marriage(mrin, out);
  readDecoded<kMarriageRecordLength>(file, mrin, out, decodeMarriage);
}

void readIndividualNames(PafFile& file, int32_t rin, IndividualNames& out) {
  if (const LinkedRecords* linked = file.linked()) {
    IndividualRecord individual;
    linked->individual(rin, individual);
    // The values follow the declaration order of IndividualNames; the five links share one type,
    // so a swapped pair would still compile.
    out = IndividualNames{individual.surnameLink, individual.given1Link, individual.given2Link,
                          individual.given3Link,  individual.titleLink,  individual.idNumber};
    return;
  }
  // Uses the full record length although the name fields end at byte 89, so a slot cut short takes
  // the same path as in readIndividual.
  readDecoded<kIndividualRecordLength>(file, rin, out, decodeIndividualNames);
}

}  // namespace kelvor
