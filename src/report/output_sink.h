// The byte streams report output goes to: the printer, an output file, or
// memory. Bytes go out unchanged (code page 437 names stay as stored); each
// stream remembers its first failure as a Status, so that the output pass
// can stop and tell the user without losing the run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace kelvor {

// Where a print queue put a delivered stream: the queue and the number of
// the job it made. No queue and job 0 for every other stream.
struct PrintReceipt {
  std::string queue;
  int job = 0;
};

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // Appends the bytes. Returns false once the stream has failed; later
  // writes are then ignored and status() tells why.
  bool write(std::string_view bytes);
  // The first `length` bytes of `line`, then CR LF, as one write: a report
  // line as its array holds it, whose kLineRoom bytes may all be read, so
  // that a sink collecting bytes copies them with a copy of fixed length.
  // REQUIRES: length <= kLineRoom.
  static constexpr size_t kLineRoom = 120;
  bool writeLine(const char* line, size_t length);
  // Flushes and ends the stream (for a pipe: waits for the command). The
  // first failure, now or before; Ok when none. Closing twice is harmless.
  Status close();
  // Ends the stream without delivering it: a file being replaced is left as
  // it was, with nothing of the new one; a stream written in place (a
  // printer, a device) is closed as by close(). After close(), nothing.
  void abandon();
  bool failed() const { return !status_.isOk(); }
  // The first failure: an IOError whose words are the reason in lower case
  // ("no space left on device"); Ok while the stream is sound.
  const Status& status() const { return status_; }
  // The print queue's job, once the stream is delivered; none by default.
  virtual PrintReceipt receipt() const { return {}; }

 protected:
  virtual bool put(std::string_view bytes) = 0;
  virtual bool putLine(const char* line, size_t length);
  virtual bool finish() = 0;
  // What abandon() does beyond ending the stream; by default, finish().
  virtual void discard() { finish(); }
  // Keeps the first failure only.
  void fail(std::string reason);

 private:
  Status status_;
  bool closed_ = false;
};

// Collects the bytes, for tests and for callers that want the stream as a
// text. With a limit it fails like a full disk once that many bytes are in.
class MemorySink : public OutputSink {
 public:
  explicit MemorySink(size_t limit = SIZE_MAX) : limit_(limit) {}
  const std::string& bytes() const { return bytes_; }
  bool closed() const { return closedCalls_ > 0; }

 protected:
  bool put(std::string_view bytes) override;
  bool finish() override;

 private:
  std::string bytes_;
  size_t limit_;
  int closedCalls_ = 0;
};

// An opened stream, or the failure whose words are the reason it could not
// be opened ("permission denied").
using OpenedSink = StatusOr<std::unique_ptr<OutputSink>>;

// A file for writing bytes, replaced whole when the stream is closed
// without a failure (replace_file.h), a link at the path followed to its
// target; a failure, abandon() or the end of the sink without close()
// leaves the old file untouched. Without `mayReplace`, anything at the
// path (a dangling link too) fails it with "file exists". A device or a
// named pipe (standard output named as a file) is written in place.
OpenedSink openFileSink(const std::string& path, bool mayReplace = true);
// A work file of the program (KV.IDX), replaced whole as openFileSink
// replaces a file, but a link planted under the name (to a PAF file, say)
// is replaced itself, never written through.
OpenedSink createWorkFileSink(const std::string& path);
// Writes to a stream the caller owns and keeps open (standard output).
std::unique_ptr<OutputSink> borrowedStreamSink(std::FILE* stream);
// Starts a command through the shell and writes to its standard input. The
// command is the user's own printer setting, never built from data.
OpenedSink openPipeSink(const std::string& command);

// The text of errno in lower-case words.
std::string errnoText(int error);

}  // namespace kelvor
