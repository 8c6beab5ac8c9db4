// Printing through a real CUPS: the test starts a cupsd of its own, with its
// configuration, spool and socket in a temporary directory, adds a virtual
// PDF printer (the CUPS-PDF driver's PPD, writing to a file) as its default
// destination, and prints the sample's birthdays in normal and compressed
// print. The PostScript that comes out is turned into PDF and checked with
// poppler's tools: one sheet for each page of the stream, and more
// characters to the inch in compressed print.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "report/cups_sink.h"
#include "report/printer_device.h"
#include "report/run_fixture.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

extern char** environ;

namespace kelvor::testing {
namespace {

constexpr const char* kCupsPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
const std::string kSample = std::string(KELVOR_SOURCE_DIR) + "/samples/family";

bool runningInCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

template <typename Check>
bool waitUntil(Check check, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (check()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return check();
}

// A cupsd of the test's own. Every path is in the temporary directory; the
// directory is open to the filters, which run as the lp user.
class PrivateCups {
 public:
  PrivateCups() {
    chmod(dir_.path().c_str(), 0755);
    for (const char* sub : {"root/ppd", "spool", "cache", "state", "log", "out"}) {
      std::filesystem::create_directories(dir_.file(sub));
    }
    std::filesystem::create_directories(dir_.file("tmp"));
    chmod(dir_.file("tmp").c_str(), 01777);
    chmod(dir_.file("out").c_str(), 0777);
    std::ofstream(dir_.file("cupsd.conf")) << "Listen " << socket() << "\n"
                                           << "LogLevel warn\nWebInterface No\nBrowsing No\n"
                                              "PageLogFormat \"%p %j %{job-name}\"\n"
                                              "DefaultAuthType None\n"
                                              "<Location />\n  Order allow,deny\n  Allow all\n"
                                              "</Location>\n"
                                              "<Policy default>\n  <Limit All>\n"
                                              "    Order deny,allow\n  </Limit>\n</Policy>\n";
    std::ofstream(dir_.file("cups-files.conf"))
        << "ServerRoot " << dir_.file("root") << "\nRequestRoot " << dir_.file("spool")
        << "\nTempDir " << dir_.file("tmp") << "\nCacheDir " << dir_.file("cache") << "\nStateDir "
        << dir_.file("state") << "\nAccessLog " << dir_.file("log/access_log") << "\nErrorLog "
        << dir_.file("log/error_log") << "\nPageLog " << dir_.file("log/page_log")
        << "\nFileDevice Yes\n";
  }
  ~PrivateCups() { stop(); }
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  std::string socket() const { return dir_.file("cups.sock"); }
  std::string output() const { return dir_.file("out/print.ps"); }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // Starts cupsd in the foreground of a child process; false when it does
  // not come up (not installed, or not allowed to run here).
  bool start() {
    const std::string conf = dir_.file("cupsd.conf");
    const std::string files = dir_.file("cups-files.conf");
    std::vector<std::string> words{"cupsd", "-f", "-c", conf, "-s", files};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "cupsd", nullptr, nullptr, argv.data(), environ) != 0) {
      pid_ = 0;
      return false;
    }
    return waitUntil([&] { return lpstat("-r").output.find("is running") != std::string::npos; },
                     std::chrono::seconds(10));
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }

  CommandResult lpstat(const std::string& arguments) const {
    return runCommand("lpstat -h " + shellQuoted(socket()) + " " + arguments + " 2>&1");
  }

  CommandResult lpadmin(const std::string& arguments) const {
    return runCommand("lpadmin -h " + shellQuoted(socket()) + " " + arguments + " 2>&1");
  }

  // The virtual PDF printer, writing what it prints to output().
  bool addPrinter(bool asDefault) {
    if (lpadmin("-p kelvortest -E -v " + shellQuoted("file://" + output()) + " -P " +
                shellQuoted(kCupsPdfPpd))
            .status != 0) {
      return false;
    }
    return !asDefault || lpadmin("-d kelvortest").status == 0;
  }

  // Waits until the queue is empty and the printer idle, and returns what it
  // printed, as PDF.
  std::string printedPdf(const std::string& name) {
    EXPECT_TRUE(waitUntil([&] {
      return lpstat("-o").output.empty() &&
             lpstat("-p kelvortest").output.find("idle") != std::string::npos;
    })) << lpstat("-o").output;
    const std::string pdf = dir_.file("out/" + name + ".pdf");
    CommandResult converted =
        runCommand("ps2pdf " + shellQuoted(output()) + " " + shellQuoted(pdf) + " 2>&1");
    EXPECT_EQ(converted.status, 0) << converted.output << "\n" << errorLog();
    return pdf;
  }

  std::string errorLog() const { return readText(dir_.file("log/error_log")); }

 private:
  TempDir dir_;
  pid_t pid_ = 0;
};

struct BatchRun {
  int status = -1;
  std::string err;
};

// A batch run of the program, its printer CUPS's (or `printer` when given).
BatchRun printBatch(const PrivateCups& cups, const std::string& destination,
                    const std::string& printer = {}) {
  std::string line =
      "env -u KELVOR_PRINTER -u PRINTER -u LPDEST HOME=" + shellQuoted(cups.file("")) +
      " CUPS_SERVER=" + shellQuoted(cups.socket());
  if (!printer.empty()) line += " KELVOR_PRINTER=" + shellQuoted(printer);
  line += " " + shellQuoted(KELVOR_BINARY) + " --batch --to=" + destination + " " +
          shellQuoted(kSample) + " 2>" + shellQuoted(cups.file("stderr")) + " >/dev/null";
  BatchRun run;
  run.status = runCommand(line).status;
  run.err = readText(cups.file("stderr"));
  return run;
}

int pdfPages(const std::string& pdf) {
  CommandResult info = runCommand("pdfinfo " + shellQuoted(pdf) + " 2>&1");
  std::smatch match;
  static const std::regex pages("Pages:\\s+([0-9]+)");
  if (!std::regex_search(info.output, match, pages)) return -1;
  return std::stoi(match[1]);
}

// How wide the first report line of page 1 stands, in points: the fourth
// line with text, after the title, the date and the column header.
double firstLineWidth(const std::string& pdf) {
  CommandResult boxes = runCommand("pdftotext -f 1 -l 1 -bbox " + shellQuoted(pdf) + " - 2>&1");
  static const std::regex word("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\"");
  std::map<long, std::pair<double, double>> lines;  // by the top of the words, in tenths
  for (auto it = std::sregex_iterator(boxes.output.begin(), boxes.output.end(), word);
       it != std::sregex_iterator(); ++it) {
    const long top = std::lround(std::stod((*it)[2]) * 10);
    auto [at, fresh] = lines.try_emplace(top, std::stod((*it)[1]), std::stod((*it)[3]));
    if (!fresh) {
      at->second.first = std::min(at->second.first, std::stod((*it)[1]));
      at->second.second = std::max(at->second.second, std::stod((*it)[3]));
    }
  }
  if (lines.size() < 4) return 0;
  auto line = std::next(lines.begin(), 3);
  return line->second.second - line->second.first;
}

// The pages of the raw stream: each ends with a form feed.
int streamPages(const PrivateCups& cups, const std::string& destination) {
  const std::string raw = cups.file("out/" + destination + ".prn");
  EXPECT_EQ(printBatch(cups, destination, raw).status, 0);
  const std::string bytes = readText(raw);
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\f'));
}

bool toolsPresent() {
  return runCommand("command -v cupsd lpadmin lpstat ps2pdf pdfinfo pdftotext >/dev/null 2>&1")
                 .status == 0 &&
         std::filesystem::exists(kCupsPdfPpd);
}

#define KELVOR_START_CUPS(cups)                                                          \
  do {                                                                                   \
    if (!toolsPresent() || !(cups).start()) {                                            \
      if (runningInCi()) FAIL() << "cupsd could not be started:\n" << (cups).errorLog(); \
      GTEST_SKIP() << "cupsd cannot start here (cups, printer-driver-cups-pdf and "      \
                      "poppler-utils are needed); CI=true makes this a failure";         \
    }                                                                                    \
  } while (false)

TEST(CupsPrinting, NormalAndCompressedPrintComeOutOneSheetAPage) {
  PrivateCups cups;
  KELVOR_START_CUPS(cups);
  ASSERT_TRUE(cups.addPrinter(true)) << cups.errorLog();

  const int normalPages = streamPages(cups, "printer");
  const int compressedPages = streamPages(cups, "printer-compressed");
  ASSERT_GT(normalPages, 1);

  BatchRun normal = printBatch(cups, "printer");
  ASSERT_EQ(normal.status, 0) << normal.err;
  const std::string normalPdf = cups.printedPdf("normal");
  EXPECT_EQ(pdfPages(normalPdf), normalPages) << cups.errorLog();

  BatchRun compressed = printBatch(cups, "printer-compressed");
  ASSERT_EQ(compressed.status, 0) << compressed.err;
  const std::string compressedPdf = cups.printedPdf("compressed");
  EXPECT_EQ(pdfPages(compressedPdf), compressedPages) << cups.errorLog();

  // The same line at 17 characters an inch instead of 10 takes 10/17 of the
  // width, so a printed line holds more characters.
  const double normalWidth = firstLineWidth(normalPdf);
  const double compressedWidth = firstLineWidth(compressedPdf);
  ASSERT_GT(normalWidth, 0);
  EXPECT_LT(compressedWidth, 0.75 * normalWidth)
      << "normal " << normalWidth << " pt, compressed " << compressedWidth << " pt";

  // The jobs go by their title in the queue (the page log names them).
  EXPECT_NE(readText(cups.file("log/page_log")).find("kelvortest 1 kelvor: All birthdays"),
            std::string::npos)
      << readText(cups.file("log/page_log"));
}

TEST(CupsPrinting, FailuresAreToldInWords) {
  PrivateCups cups;
  KELVOR_START_CUPS(cups);

  BatchRun noDefault = printBatch(cups, "printer");
  EXPECT_EQ(noDefault.status, 1);
  EXPECT_EQ(noDefault.err, std::string("kelvor: ") + kNoDefaultPrinter + "\n");

  ASSERT_TRUE(cups.addPrinter(false)) << cups.errorLog();
  BatchRun stillNoDefault = printBatch(cups, "printer");
  EXPECT_EQ(stillNoDefault.err, std::string("kelvor: ") + kNoDefaultPrinter + "\n")
      << "a printer that is not the default is not taken";

  BatchRun noQueue = printBatch(cups, "printer", "cups:nosuchqueue");
  EXPECT_EQ(noQueue.status, 1);
  EXPECT_EQ(noQueue.err,
            "kelvor: The printer could not be reached: CUPS has no printer queue named "
            "nosuchqueue.\n");

  BatchRun named = printBatch(cups, "printer", "cups:kelvortest");
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_GT(pdfPages(cups.printedPdf("named")), 0);

  // A queue that takes no jobs refuses this one too.
  ASSERT_EQ(runCommand("cupsreject -h " + shellQuoted(cups.socket()) + " kelvortest").status, 0);
  BatchRun rejected = printBatch(cups, "printer", "cups:kelvortest");
  EXPECT_EQ(rejected.status, 1);
  EXPECT_EQ(rejected.err.rfind("kelvor: The printer could not be reached: CUPS refused the job "
                               "for kelvortest (",
                               0),
            0u)
      << rejected.err;

  cups.stop();
  BatchRun stopped = printBatch(cups, "printer");
  EXPECT_EQ(stopped.status, 1);
  EXPECT_EQ(stopped.err,
            "kelvor: The printer could not be reached: CUPS, the print service, is "
            "not running (no answer at " +
                cups.socket() + ").\n");
}

// A print through the program's own printer devices reports the queue CUPS
// took the job in, the default destination's too, and the number of the
// job, which the page log names.
TEST(CupsPrinting, ThePrintReportsItsQueueAndJob) {
  PrivateCups cups;
  KELVOR_START_CUPS(cups);
  ASSERT_TRUE(cups.addPrinter(true)) << cups.errorLog();
  const ScopedEnv server("CUPS_SERVER", cups.socket());
  const ScopedEnv home("HOME", cups.file(""));
  const ScopedEnv printer("PRINTER", std::nullopt);
  const ScopedEnv lpdest("LPDEST", std::nullopt);
  int lastJob = 0;
  for (const std::optional<std::string>& setting :
       {std::optional<std::string>(), std::optional<std::string>("cups:kelvortest")}) {
    SCOPED_TRACE(setting.value_or("the default destination"));
    const ScopedEnv kelvorPrinter(kPrinterVariable, setting);
    RunFixture f;
    f.state.settings.printOption = PrintOption::Printer;
    f.writeEntries({f.birthday(dateKey(5, 1, 1990), 1, 1)});
    PassReport report;
    Status printed;
    // libcups keeps the server it first found for the life of its thread:
    // a thread of the print's own finds this test's.
    std::thread([&] {
      printed = runOutputPass(f.context, f.run, systemOutputDevices(), &report);
    }).join();
    ASSERT_TRUE(printed.isOk()) << printed.message();
    EXPECT_EQ(report.printed.queue, "kelvortest");
    EXPECT_GT(report.printed.job, lastJob);
    lastJob = report.printed.job;
    cups.printedPdf("job" + std::to_string(lastJob));
    const std::string pageLog = readText(cups.file("log/page_log"));
    EXPECT_NE(pageLog.find("kelvortest " + std::to_string(lastJob) + " kelvor: All birthdays"),
              std::string::npos)
        << pageLog;
  }
}

}  // namespace
}  // namespace kelvor::testing
