// A work file of fixed-length EventEntry records in the data directory
// (TEMP.FIL, TEMP.DAT). Record n (n >= 1) is at byte offset (n - 1) x 42.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "run/event_entry.h"

namespace kelvor {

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
  // False when it cannot be created.
  bool create(const std::string& path);
  // Reads record `number`; false when it cannot be read (past the end, or a
  // read error), leaving `entry` zero.
  bool read(int32_t number, EventEntry& entry);
  // Writes record `number`; false on a write error (a full disk).
  bool write(int32_t number, const EventEntry& entry);
  // Pushes buffered records to the file; false when they could not be
  // written.
  bool flush();
  // Maps the file as it stands for reads at random, which then cost no
  // system call; the next write or close ends the mapping. False (and the
  // reads go to the file) when it cannot be mapped.
  bool mapForReading();
  // Flushes and closes; false when buffered data could not be written.
  bool close();
  // Closes and deletes the file.
  void remove();
  bool isOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  enum class Direction { None, Reading, Writing };
  // Seeks only when needed: a record right after the last one read (or
  // written) is read (written) without a seek, so sequential passes stay
  // in the stream's buffer. A change of direction always seeks, as the
  // stream requires.
  bool moveTo(int32_t number, Direction direction);
  bool readAt(long offset, EventEntry& entry);

  std::FILE* file_ = nullptr;
  std::string path_;
  long position_ = -1;     // byte offset of the stream, -1 when unknown
  long lastReadEnd_ = -1;  // where the last read record ended
  Direction direction_ = Direction::None;
  // The program's end (a signal included) deletes a work file that was
  // created and not yet removed.
  int cleanup_ = -1;
  const uint8_t* mapped_ = nullptr;
  size_t mappedSize_ = 0;
  // The stream's buffer, 64 KB instead of stdio's 4 KB: a run writes
  // megabytes in 42-byte records. Kept until the stream is closed.
  std::unique_ptr<char[]> buffer_;
  void unmap();
};

}  // namespace kelvor
