#include "report/output_sink.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/replace_file.h"
#include "platform/safe_text.h"

namespace kelvor {

bool OutputSink::write(std::string_view bytes) {
  if (failed() || closed_) return false;
  if (bytes.empty()) return true;
  return put(bytes);
}

bool OutputSink::writeLine(const char* line, size_t length) {
  if (failed() || closed_) return false;
  return putLine(line, length);
}

bool OutputSink::putLine(const char* line, size_t length) {
  char bytes[kLineRoom + 2];
  std::memcpy(bytes, line, length);
  std::memcpy(bytes + length, "\r\n", 2);
  return put(std::string_view(bytes, length + 2));
}

Status OutputSink::close() {
  if (closed_) return status_;
  closed_ = true;
  if (!finish() && status_.isOk()) fail({});
  return status_;
}

void OutputSink::abandon() {
  if (closed_) return;
  closed_ = true;
  discard();
}

void OutputSink::fail(std::string reason) {
  if (status_.isOk())
    status_ = Status::ioError(reason.empty() ? "unknown error" : std::move(reason));
}

std::string errnoText(int error) { return errnoWords(error); }

bool MemorySink::put(std::string_view bytes) {
  if (bytes_.size() + bytes.size() > limit_) {
    bytes_.append(bytes.substr(0, limit_ - bytes_.size()));
    fail(errnoText(ENOSPC));
    return false;
  }
  bytes_.append(bytes);
  return true;
}

bool MemorySink::finish() {
  ++closedCalls_;
  return true;
}

namespace {

// A stdio stream: an owned file, or a borrowed one that is only flushed.
class StreamSink : public OutputSink {
 public:
  StreamSink(std::FILE* stream, bool owned)
      : stream_(stream), fd_(stream != nullptr ? ::fileno(stream) : -1), owned_(owned) {
    // An owned file collects its bytes in a block of its own and writes
    // whole blocks to the file: a list of megabytes in a few dozen write
    // calls, with none of stdio's work per line; nothing goes through the
    // stream but its close. A borrowed stream keeps the buffering its
    // owner chose.
    if (owned_) buffer_ = std::make_unique<char[]>(kBufferSize);
  }
  ~StreamSink() override { close(); }

 protected:
  bool put(std::string_view bytes) override {
    if (owned_) return collect(bytes);
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size()) return true;
    fail(errnoText(errno != 0 ? errno : EIO));
    return false;
  }
  bool putLine(const char* line, size_t length) override {
    if (!owned_) return OutputSink::putLine(line, length);
    if (kBufferSize - filled_ < kLineRoom + 2 && !writeCollected()) return false;
    std::memcpy(buffer_.get() + filled_, line, kLineRoom);
    std::memcpy(buffer_.get() + filled_ + length, "\r\n", 2);
    filled_ += length + 2;
    return true;
  }
  bool finish() override {
    errno = 0;
    bool ok = owned_ ? !failed() && writeCollected() : std::fflush(stream_) == 0;
    int flushError = errno;
    if (owned_) {
      errno = 0;
      ok = endFile(ok) && ok;
      if (flushError == 0) flushError = errno;
    }
    if (!ok && !failed()) fail(errnoText(flushError != 0 ? flushError : EIO));
    return ok;
  }

  // An owned file after its last bytes, `written` when they all went out.
  // The file is closed; false (errno telling why) when that fails.
  virtual bool endFile(bool written) {
    (void)written;
    return std::fclose(stream_) == 0;
  }

  // For a file written through its descriptor alone, with no stream.
  explicit StreamSink(int fd) : stream_(nullptr), fd_(fd), owned_(true) {
    buffer_ = std::make_unique<char[]>(kBufferSize);
  }

 private:
  static constexpr size_t kBufferSize = size_t{1} << 16;

  bool collect(std::string_view bytes) {
    if (bytes.size() > kBufferSize - filled_ && !writeCollected()) return false;
    if (bytes.size() >= kBufferSize) return writeAll(bytes);
    std::memcpy(buffer_.get() + filled_, bytes.data(), bytes.size());
    filled_ += bytes.size();
    return true;
  }
  bool writeCollected() {
    const std::string_view collected(buffer_.get(), filled_);
    filled_ = 0;
    return writeAll(collected);
  }
  // Writes the bytes to the file, resuming after a short write; the first
  // failure is remembered in words.
  bool writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
      errno = 0;
      const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) {
        fail(errnoText(errno != 0 ? errno : EIO));
        return false;
      }
      bytes.remove_prefix(static_cast<size_t>(done));
    }
    return true;
  }

  std::FILE* stream_;
  int fd_;
  bool owned_;
  std::unique_ptr<char[]> buffer_;  // an owned file's bytes not yet written
  size_t filled_ = 0;
};

// The first line of what a command wrote to its error output, cut short.
std::string firstLineOf(const std::string& path) {
  std::string line;
  if (path.empty()) return line;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n' && line.size() < 160) {
      if (c >= ' ') line.push_back(static_cast<char>(c));
    }
    std::fclose(file);
  }
  return line;
}

// A file for the command's error output, so that a failing printer command
// can say why without writing over the full-screen display. Empty when none
// can be made; the error output is then discarded.
std::string makeErrorFile() {
  std::error_code ignored;
  std::string pattern =
      (std::filesystem::temp_directory_path(ignored) / "kelvor-printer-XXXXXX").string();
  if (pattern.find('\'') != std::string::npos) return {};
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = mkstemp(buffer.data());
  if (fd < 0) return {};
  ::close(fd);
  return buffer.data();
}

// The standard input of a shell command. A command that dies early must not
// take the program with it, so SIGPIPE is ignored while the pipe is open and
// a broken pipe becomes a write error. The command's own output would land
// on the screen: its standard output is discarded and its error output
// kept for the message.
class PipeSink : public OutputSink {
 public:
  PipeSink(std::FILE* pipe, std::string command, std::string errorFile, struct sigaction previous)
      : pipe_(pipe),
        command_(std::move(command)),
        errorFile_(std::move(errorFile)),
        previous_(previous) {}
  ~PipeSink() override {
    close();
    if (!errorFile_.empty()) std::remove(errorFile_.c_str());
  }

 protected:
  bool put(std::string_view bytes) override {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), pipe_) == bytes.size()) return true;
    fail(errno == EPIPE ? stoppedText() : errnoText(errno != 0 ? errno : EIO));
    return false;
  }
  bool finish() override {
    errno = 0;
    bool flushed = std::fflush(pipe_) == 0;
    int flushError = errno;
    int status = pclose(pipe_);
    sigaction(SIGPIPE, &previous_, nullptr);
    std::string outcome = statusText(status);
    if (!outcome.empty()) {
      std::string said = firstLineOf(errorFile_);
      fail(said.empty() ? outcome : outcome + " (" + said + ")");
      return false;
    }
    if (!flushed) {
      fail(flushError == EPIPE ? stoppedText() : errnoText(flushError != 0 ? flushError : EIO));
    }
    return flushed;
  }

 private:
  std::string stoppedText() const { return "the command \"" + command_ + "\" stopped reading"; }
  std::string statusText(int status) const {
    if (status == -1) return errnoText(errno != 0 ? errno : ECHILD);
    if (WIFEXITED(status)) {
      int code = WEXITSTATUS(status);
      if (code == 0) return {};
      if (code == 127) return "the command \"" + command_ + "\" could not be run";
      return "the command \"" + command_ + "\" ended with status " + std::to_string(code);
    }
    if (WIFSIGNALED(status)) {
      return "the command \"" + command_ + "\" was ended by signal " +
             std::to_string(WTERMSIG(status));
    }
    return {};
  }

  std::FILE* pipe_;
  std::string command_;
  std::string errorFile_;
  struct sigaction previous_;
};

}  // namespace

namespace {

// A file replaced whole when the stream closes without a failure; the new
// file is removed on any other end.
class ReplacingSink : public StreamSink {
 public:
  explicit ReplacingSink(std::unique_ptr<ReplacementFile> file)
      : StreamSink(file->fd()), file_(std::move(file)) {}
  ~ReplacingSink() override { abandon(); }

 protected:
  bool endFile(bool written) override {
    if (!written) {
      file_->discard();
      return true;  // the failure is told already
    }
    const Status committed = file_->commit();
    if (!committed) fail(committed.message());
    return committed.isOk();
  }
  void discard() override { file_->discard(); }

 private:
  std::unique_ptr<ReplacementFile> file_;
};

OpenedSink replacingSink(const std::string& path, ReplaceRules rules) {
  StatusOr<std::unique_ptr<ReplacementFile>> file = ReplacementFile::create(path, rules);
  if (!file) return file.status();
  return OpenedSink(std::make_unique<ReplacingSink>(std::move(file.value())));
}

// A device, a named pipe or standard output, opened as it is. Opened
// without waiting: a named pipe (or a device) that nobody reads would hold
// the run for ever. Once open, writes wait as usual.
OpenedSink inPlaceSink(const std::string& path) {
  int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    return Status::ioError(error == ENXIO ? "nobody is reading " + path : errnoText(error));
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno != 0 ? errno : EIO;
    ::close(fd);
    return Status::ioError(errnoText(error));
  }
  return OpenedSink(std::make_unique<StreamSink>(file, true));
}

}  // namespace

OpenedSink openFileSink(const std::string& path, bool mayReplace) {
  if (path.empty()) return Status::ioError(errnoText(ENOENT));
  if (writtenInPlace(path)) return inPlaceSink(path);
  return replacingSink(path, ReplaceRules{mayReplace, true});
}

OpenedSink createWorkFileSink(const std::string& path) {
  return replacingSink(path, ReplaceRules{true, false});
}

namespace {

// A stream that is a terminal: the bytes of a list could hold terminal
// commands (a name written ESC ] 52 ; ... sets the clipboard), so every
// control character but the line ends is replaced on the way.
class TerminalStreamSink : public StreamSink {
 public:
  explicit TerminalStreamSink(std::FILE* stream) : StreamSink(stream, false) {}

 protected:
  bool put(std::string_view bytes) override {
    return StreamSink::put(withoutControls(bytes, true));
  }
};

}  // namespace

std::unique_ptr<OutputSink> borrowedStreamSink(std::FILE* stream) {
  if (stream != nullptr && ::isatty(::fileno(stream))) {
    return std::make_unique<TerminalStreamSink>(stream);
  }
  return std::make_unique<StreamSink>(stream, false);
}

OpenedSink openPipeSink(const std::string& command) {
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previous);
  std::fflush(nullptr);  // the child must not inherit unwritten buffers
  errno = 0;
  const std::string errorFile = command.empty() ? std::string() : makeErrorFile();
  const std::string shellCommand =
      "(" + command + ") >/dev/null 2>" + (errorFile.empty() ? "/dev/null" : "'" + errorFile + "'");
  std::FILE* pipe = command.empty() ? nullptr : popen(shellCommand.c_str(), "w");
  if (pipe == nullptr) {
    sigaction(SIGPIPE, &previous, nullptr);
    if (!errorFile.empty()) std::remove(errorFile.c_str());
    return Status::ioError(command.empty() ? std::string("no printer command is set")
                                           : errnoText(errno != 0 ? errno : EIO));
  }
  return OpenedSink(std::make_unique<PipeSink>(pipe, command, errorFile, previous));
}

}  // namespace kelvor
