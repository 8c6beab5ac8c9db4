// KV.IDX of a batch run, kept in memory. A batch run's work files are its
// own (nobody else sees them, and they are deleted at its end), so its
// index lines need not go through a file to come back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/large_buffer.h"
#include "recordarray/record_array.h"
#include "report/output_sink.h"

namespace kelvor {

// Stores the index lines written, split as IndexFileReader splits KV.IDX,
// straight into lines 1, 2, ... of the index array (padded or cut, as
// storeLine stores them), up to the array's count. From the first line
// that the reader would not take whole from one write (a name holding a
// line feed, a line longer than the reader keeps, a line written in
// pieces), the bytes are kept in one large buffer instead, which grows as
// needed, for the reader to split once the lines end; so are all bytes
// when there is no array. Fails like a full disk ("cannot allocate
// memory") when the buffer cannot grow.
class KeptIndexSink : public OutputSink {
 public:
  // `array`: an index array with room for lines 1 to `lineCount`, which
  // goes with the sink unless it is taken; none holds nothing. Room for about
  // `expectedBytes` kept bytes is set aside untouched: only the part
  // written costs memory.
  explicit KeptIndexSink(size_t expectedBytes, RecordArray array = {}, int32_t lineCount = 0);
  KeptIndexSink(const KeptIndexSink&) = delete;
  KeptIndexSink& operator=(const KeptIndexSink&) = delete;

  // The index array, which becomes the caller's, holding linesStored()
  // lines; none when there is none (or it was taken).
  RecordArray takeArray();
  bool holdsArray() const { return array_.holds(); }
  // Takes an index array made once the lines were all kept as bytes,
  // which sortKeptIndex loads into it. REQUIRES: !holdsArray(); nothing is
  // written afterwards.
  void adoptArray(RecordArray array) { array_ = std::move(array); }
  int32_t linesStored() const { return stored_; }
  // The bytes kept after the lines stored.
  std::string_view bytes() const { return {reinterpret_cast<const char*>(buffer_.data()), used_}; }
  // Gives the kept bytes' memory back once they are read (the index sort
  // can use it again); the bytes are empty afterwards.
  void release() {
    buffer_.reset();
    used_ = 0;
  }

 protected:
  bool put(std::string_view bytes) override;
  bool finish() override { return true; }

 private:
  // Stores the whole lines at the start of `bytes`; returns what is left
  // from the first line it cannot store.
  std::string_view storeLines(std::string_view bytes);
  bool keep(std::string_view bytes);

  size_t expectedBytes_;
  RecordArray array_;
  uint8_t* lines_ = nullptr;  // lines 1 to lineCount_ of the array
  int32_t lineCount_;
  int32_t stored_ = 0;
  LargeBuffer buffer_;
  size_t used_ = 0;
};

}  // namespace kelvor
