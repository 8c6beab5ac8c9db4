// A work file of fixed-length EventEntry records in the data directory
// (TEMP.FIL, TEMP.DAT). Record n (n >= 1) is at byte offset (n - 1) x 42.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "selection/event_entry.h"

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
  // Flushes and closes; false when buffered data could not be written.
  bool close();
  // Closes and deletes the file.
  void remove();
  bool isOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
};

}  // namespace kelvor
