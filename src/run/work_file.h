// A work file of fixed-length EventEntry records (TEMP.FIL, TEMP.DAT).
// Record n (n >= 1) is at byte offset (n - 1) x 42. It stands on disk, or,
// for a run whose work files nobody else may see, in memory only: the same
// reads and writes, and the same failures where they can still happen (no
// memory to grow into is a failed write), without the file system's cost.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/large_buffer.h"
#include "run/event_entry.h"

namespace kelvor {

enum class WorkFileStorage { OnDisk, InMemory };

class WorkFile {
 public:
  WorkFile() = default;
  ~WorkFile();
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;
  // Hands the open file over; the moved-from object is closed and nameless.
  WorkFile(WorkFile&& other) noexcept;
  WorkFile& operator=(WorkFile&& other) noexcept;

  // Creates a new, empty file for reading and writing. A file of that name
  // left by an interrupted run is deleted first; the new file is created
  // exclusively, so a link planted under the name is never written through.
  // False when it cannot be created. In memory, nothing on disk is touched;
  // the path names the file in messages, and room is made for
  // `expectedRecords` records, which the file may outgrow.
  bool create(const std::string& path, WorkFileStorage storage = WorkFileStorage::OnDisk,
              int32_t expectedRecords = 0);
  // Reads record `number`; false when it cannot be read (past the end, or a
  // read error), leaving `entry` zero. A record in place (mapped, or in
  // memory) costs no call: a pass reads tens of thousands.
  bool read(int32_t number, EventEntry& entry) {
    if (const uint8_t* record = inPlace(number)) {
      entry = EventEntry::decode(record);
      return true;
    }
    return readFromFile(number, entry);
  }
  // The same, as the record's 42 bytes: a pass that copies records from
  // one work file to another need not take them apart. `bytes` is zero when
  // the record cannot be read.
  bool readRecord(int32_t number, uint8_t* bytes42) {
    if (const uint8_t* record = inPlace(number)) {
      std::memcpy(bytes42, record, kEventEntryLength);
      return true;
    }
    return readRecordFromFile(number, bytes42);
  }
  bool writeRecord(int32_t number, const uint8_t* bytes42) {
    uint8_t* place = placeForWrite(number);
    if (place == nullptr) return false;
    std::memcpy(place, bytes42, kEventEntryLength);
    return !writeFailed_;
  }
  // Writes record `number`; false on a write error (a full disk). Records
  // written one after another are collected and written in large blocks,
  // so a failure may only show at a later write or at flush().
  bool write(int32_t number, const EventEntry& entry) {
    uint8_t* place = placeForWrite(number);
    if (place == nullptr) return false;
    entry.encode(place);
    return !writeFailed_;
  }
  // Pushes buffered records to the file; false when they could not be
  // written, now or at an earlier write.
  bool flush();
  // Maps the file as it stands for reads in any order, which then cost no
  // system call; the next write or close ends the mapping. False (and the
  // reads go to the file) when it cannot be mapped.
  bool mapForReading();
  // Asks for record `number` to be brought into the cache when it can be
  // read in place (mapped, or in memory): a pass reading at random names
  // the records it reads next, so that their memory is fetched meanwhile.
  void prefetch(int32_t number) const {
    if (const uint8_t* record = inPlace(number)) fetchAhead(record);
  }
  // Flushes and closes; false when buffered data could not be written.
  bool close();
  // Closes and deletes the file (in memory: frees its memory).
  void remove();
  bool isOpen() const { return fd_ >= 0 || inMemory_; }
  const std::string& path() const { return path_; }

 private:
  enum class Direction { None, Reading, Writing };
  // The reads of a record that is not in place.
  bool readFromFile(int32_t number, EventEntry& entry);
  bool readRecordFromFile(int32_t number, uint8_t* bytes42);
  // Writes the collected records; false when they could not all be written.
  bool writePending();
  // Reads record bytes at `offset`: from the block in memory when it holds
  // them, else a new block when the read follows on from the last one (a
  // pass in order), else the one record alone.
  bool readBytes(int64_t offset, uint8_t* bytes42);
  // Where record `number` goes in the block of records collected for
  // writing, or in memory, or nullptr when it cannot be written. A record
  // in memory in place or appended within the room costs no call: a run
  // writes tens of thousands.
  uint8_t* placeForWrite(int32_t number) {
    if (inMemory_ && number >= 1) {
      const uint64_t offset = uint64_t{static_cast<uint32_t>(number - 1)} * kEventEntryLength;
      if (offset + kEventEntryLength <= memory_.size() && offset <= memoryLength_) {
        memoryLength_ = std::max<size_t>(memoryLength_, offset + kEventEntryLength);
        return memory_.data() + offset;
      }
    }
    return placeElsewhere(number);
  }
  uint8_t* placeElsewhere(int32_t number);
  void unmap();
  // A prefetch that is never removed: a compiler may drop a
  // __builtin_prefetch as dead code, and a volatile asm statement stays.
  static void fetchAhead(const uint8_t* record) {
#if defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*record));
#else
    __builtin_prefetch(record);
#endif
  }
  // Record `number` where it can be read in place (mapped, or in memory),
  // or nullptr.
  const uint8_t* inPlace(int32_t number) const {
    const uint8_t* start = inMemory_ ? memory_.data() : mapped_;
    const size_t length = inMemory_ ? memoryLength_ : mappedSize_;
    if (start == nullptr || number < 1) return nullptr;
    const auto offset = static_cast<uint64_t>(number - 1) * kEventEntryLength;
    return offset + kEventEntryLength <= length ? start + offset : nullptr;
  }
  // The place of record `number` in memory, the file grown (and any gap
  // before it zeroed, as a file reads a hole) to hold it; nullptr when
  // there is no memory for it.
  uint8_t* placeInMemory(int32_t number);

  int fd_ = -1;
  std::string path_;
  // The program's end (a signal included) deletes a work file that was
  // created and not yet removed.
  int cleanup_ = -1;
  const uint8_t* mapped_ = nullptr;
  size_t mappedSize_ = 0;
  // One block of the file in memory: records collected for writing, or
  // records read ahead. Kept until the file is closed.
  std::unique_ptr<uint8_t[]> block_;
  Direction direction_ = Direction::None;
  int64_t blockStart_ = 0;    // byte offset of block_[0] in the file
  size_t blockFilled_ = 0;    // bytes of the block in use
  int64_t lastReadEnd_ = -1;  // where the last record read ended
  bool writeFailed_ = false;  // a collected block could not be written
  WorkFileStorage storage_ = WorkFileStorage::OnDisk;
  // A file open in memory: its bytes, of which the first memoryLength_ are
  // the file.
  bool inMemory_ = false;
  LargeBuffer memory_;
  size_t memoryLength_ = 0;
};

}  // namespace kelvor
