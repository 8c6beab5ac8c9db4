// KV.IDX of a batch run, kept in memory. A batch run's work files are its
// own (nobody else sees them, and they are deleted at its end), so its
// index lines need not go through a file to come back.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/large_buffer.h"
#include "report/output_sink.h"

namespace kelvor {

// Collects the bytes written in one large buffer, which grows as needed.
// Fails like a full disk ("cannot allocate memory") when it cannot grow.
class KeptIndexSink : public OutputSink {
 public:
  // Room for about `expectedBytes` is set aside untouched: only the part
  // written costs memory.
  explicit KeptIndexSink(size_t expectedBytes);
  std::string_view bytes() const { return {reinterpret_cast<const char*>(buffer_.data()), used_}; }
  // Gives the memory back once the lines are read (the index sort can use
  // it again); the bytes are empty afterwards.
  void release() {
    buffer_.reset();
    used_ = 0;
  }

 protected:
  bool put(std::string_view bytes) override;
  bool finish() override { return true; }

 private:
  size_t expectedBytes_;
  LargeBuffer buffer_;
  size_t used_ = 0;
};

}  // namespace kelvor
