// libkelvor-cups.so: print jobs sent to CUPS with libcups.
#include <cups/cups.h>

#include <memory>
#include <vector>

#include "report/modules.h"

namespace kelvor {

namespace {

// Connecting to a CUPS that is there takes milliseconds.
constexpr int kConnectTimeoutMs = 10000;

struct CupsConnection {
  void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, CupsConnection>;

// The list length passed is 1 because cupsGetNamedDest returns a single destination.
struct DestinationFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Destination = std::unique_ptr<cups_dest_t, DestinationFree>;

// Falls back to the generic text for the status code when CUPS has no message or an empty one, so
// the parentheses in the callers' messages are not left blank.
std::string lastCupsError() {
  const char* text = cupsLastErrorString();
  return text != nullptr && text[0] != '\0' ? text : ippErrorString(cupsLastError());
}

Connection connectToCups() {
  return Connection(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 kConnectTimeoutMs, nullptr));
}

Status notRunning() {
  return Status::ioError(std::string("The printer could not be reached: CUPS, the print "
                                     "service, is not running (no answer at ") +
                         cupsServer() + ").");
}

Status refused(const std::string& queue) {
  return Status::ioError("The printer could not be reached: CUPS refused the job for " + queue +
                         " (" + lastCupsError() + ").");
}

// Holds a job whose document openSink has already started: put streams text into it and finish
// ends it. If finish never ran, as after abandon(), the destructor cancels the job; http_ is still
// open then, since members are destroyed after the destructor body.
class CupsSink : public OutputSink {
 public:
  CupsSink(Connection http, std::string queue, int job)
      : http_(std::move(http)), queue_(std::move(queue)), job_(job) {}
  ~CupsSink() override {
    if (!finished_) cupsCancelJob2(http_.get(), queue_.c_str(), job_, 0);
  }
  // The job cupsCreateJob made, in the queue the destination named.
  PrintReceipt receipt() const override { return {queue_, job_}; }

 protected:
  bool put(std::string_view bytes) override {
    const std::string text = textJobBytes(bytes);
    if (text.empty()) return true;
    // HTTP_STATUS_CONTINUE means CUPS will take more data. After any other answer fail() makes
    // OutputSink::write refuse further bytes.
    if (cupsWriteRequestData(http_.get(), text.data(), text.size()) != HTTP_STATUS_CONTINUE) {
      fail("CUPS took no more of the job (" + lastCupsError() + ")");
      return false;
    }
    return true;
  }

  bool finish() override {
    // Set before CUPS answers, so the destructor does not cancel the job even when the answer is
    // an error.
    finished_ = true;
    // Success codes run from 0 up to this constant, so a job accepted with substituted options (1)
    // passes, while a bad request (0x0400) fails.
    if (cupsFinishDocument(http_.get(), queue_.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
      fail("CUPS refused the job (" + lastCupsError() + ")");
      return false;
    }
    return true;
  }

 private:
  Connection http_;
  std::string queue_;
  int job_;
  bool finished_ = false;
};

OpenedSink openSink(const CupsJob& job) {
  Connection http = connectToCups();
  if (!http) return notRunning();
  // A null name asks CUPS for the default destination.
  Destination dest(
      cupsGetNamedDest(http.get(), job.queue.empty() ? nullptr : job.queue.c_str(), nullptr));
  if (!dest) {
    // Checked first, since a lost server also gives no destination and would otherwise be reported
    // as a missing queue or default printer.
    if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) return notRunning();
    if (job.queue.empty()) return Status::notFound(kNoDefaultPrinter);
    return Status::notFound("The printer could not be reached: CUPS has no printer queue named " +
                            job.queue + ".");
  }
  // The name CUPS resolved, which job.queue lacks when the default printer was asked for.
  const std::string queue = dest->name;
  cups_option_t* options = nullptr;
  int count = 0;
  for (const CupsOption& option : cupsJobOptions(job.compressed)) {
    // The call may move the array, hence &options, and returns the new count.
    count = cupsAddOption(option.name, option.value.c_str(), count, &options);
  }
  const int id = cupsCreateJob(http.get(), queue.c_str(), job.title.c_str(), count, options);
  cupsFreeOptions(count, options);
  if (id == 0) return refused(queue);
  if (cupsStartDocument(http.get(), queue.c_str(), id, job.title.c_str(), CUPS_FORMAT_TEXT, 1) !=
      HTTP_STATUS_CONTINUE) {
    // No CupsSink owns the job yet, so it is cancelled here rather than left in the queue without
    // a document.
    cupsCancelJob2(http.get(), queue.c_str(), id, 0);
    return refused(queue);
  }
  return std::unique_ptr<OutputSink>(std::make_unique<CupsSink>(std::move(http), queue, id));
}

constexpr CupsModule kTable{kModuleTableVersion, openSink};

}  // namespace

}  // namespace kelvor

// C linkage keeps the exported name equal to the string kCupsModuleEntry; change both together.
extern "C" __attribute__((visibility("default"))) const kelvor::CupsModule* kelvor_cups_module() {
  return &kelvor::kTable;
}
