#include "shell/batch_mode.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/message_screen.h"
#include "core/run_settings.h"
#include "core/screen_frame.h"
#include "platform/files.h"
#include "report/output_pass.h"
#include "report/output_sink.h"
#include "selection/run_driver.h"
#include "shell/data_directory.h"
#include "shell/run_output.h"

namespace kelvor {

namespace {

// Thrown where a run waits for a key after a message: in a batch run that
// message is the error.
struct MessageShown {
  std::string text;
};

// The progress display and the run's status words, which stand around a
// message of the run.
bool isProgressOrStatus(const std::string& text) {
  if (text.find('\xDF') != std::string::npos || text.rfind("%  1 ", 0) == 0) return true;
  static const char* const kStatusWords[] = {
      "Finding ", "Checking ", "Sorting", "Saving sorted", "Gathering information", "Printing"};
  for (const char* words : kStatusWords) {
    if (text.rfind(words, 0) == 0) return true;
  }
  return false;
}

std::string withoutKeyRequest(std::string text) {
  static const char* const kRequests[] = {"Hit any key to continue.", "Hit any key to try again.",
                                          "Hit <Enter>"};
  for (const char* request : kRequests) {
    size_t at = text.find(request);
    if (at != std::string::npos) text.erase(at, std::string(request).size());
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// True when the text of `row` runs on into the next row: the next row holds
// text from its first column whose first word, with the blank before it,
// would have filled this row (message_screen.h breaks rows so), or this row
// is full. Row 1 ends before the clock.
bool runsOnIntoNextRow(const Screen& screen, int row) {
  if (row >= kScreenRows) return false;
  const size_t length = screen.rowTrimmed(row).size();
  const std::string next = screen.rowTrimmed(row + 1);
  if (next.find_first_not_of(' ') == std::string::npos) return false;
  const size_t width = messageRowWidth(row);
  if (length >= width) return true;
  if (next[0] == ' ') return false;
  const size_t firstWord = std::min(next.find(' '), next.size());
  return length + 1 + firstWord >= width;
}

// Answers every wait with Esc, so that the run takes its own way out of a
// failure (closing and deleting its work files), and keeps the first
// message it was shown. A run that keeps waiting is stopped.
class BatchKeyboard : public Keyboard {
 public:
  explicit BatchKeyboard(const Screen& screen) : screen_(screen) {}
  KeyCode waitKey() override {
    if (message_.empty()) message_ = shownMessage(screen_);
    if (++waits_ > kMostWaits) throw MessageShown{message_};
    return keys::kEsc;
  }
  const std::string& message() const { return message_; }

 private:
  static constexpr int kMostWaits = 16;
  const Screen& screen_;
  std::string message_;
  int waits_ = 0;
};

class SilentSound : public Sound {
 public:
  void bell() override {}
  void tone(int, int) override {}
};

// A batch run has no screen to spare for what converting its GEDCOM file
// lost; it goes to the error stream, and the run goes on.
void tellGedcomLosses(ProgramState& state, std::FILE* err) {
  if (state.gedcomLosses.empty()) return;
  std::fprintf(err, "kelvor: converting %s cut or dropped:\n", state.databaseLabel.c_str());
  for (const std::string& loss : state.gedcomLosses) std::fprintf(err, "  %s\n", loss.c_str());
  state.gedcomLosses.clear();
}

// Files by their path, or standard output when the run names no file.
OutputDevices batchDevices(const BatchOptions& options, std::FILE* out) {
  OutputDevices devices = systemOutputDevices();
  if (options.outputFile.empty()) {
    devices.openFile = [out](const std::string&) {
      return SinkOpening{borrowedStreamSink(out), {}};
    };
  }
  return devices;
}

// The whole run; throws MessageShown for what it would have shown.
void runOnce(const CommandLine& line, const BatchEnvironment& env, Context& context,
             const BatchKeyboard& keyboard) {
  ProgramState& state = context.state;
  const BatchOptions& options = line.batch;
  state.dataDirectory = line.target;
  if (!validateDataDirectory(context)) throw MessageShown{keyboard.message()};
  tellGedcomLosses(state, env.err);
  if (options.startRin != 0 && options.startRin > state.settings.indivHeader.recordCount) {
    throw MessageShown{"RINs must be between 1 and " +
                       std::to_string(state.settings.indivHeader.recordCount) + ".\n"};
  }
  if (!options.outputFile.empty() && fileExists(options.outputFile) && !options.replaceOutput) {
    throw MessageShown{options.outputFile + " already exists; give --force to replace it.\n"};
  }

  RunState run;
  SelectionOutcome outcome = selectAndSort(context, run, presetStart(options.startRin));
  if (outcome != SelectionOutcome::Ready) {
    throw MessageShown{outcome == SelectionOutcome::Cancelled ? "No starting individual.\n"
                                                              : keyboard.message()};
  }
  PassOutcome pass = runOutputPass(context, run, batchDevices(options, env.out));
  endRun(run);
  if (!pass.delivered) throw MessageShown{pass.message + "\n"};
  if (!keyboard.message().empty()) throw MessageShown{keyboard.message()};
}

}  // namespace

std::string shownMessage(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (screen.cell(row, 1).colors == kBannerColors) continue;
    std::string line = screen.rowTrimmed(row);
    while (runsOnIntoNextRow(screen, row)) {
      // A row broken at a blank lost it; a full row was broken in a word.
      if (screen.rowTrimmed(row).size() < messageRowWidth(row)) {
        line += ' ';
      } else {
        line.resize(line.size() + messageRowWidth(row) - screen.rowTrimmed(row).size(), ' ');
      }
      line += screen.rowTrimmed(++row);
    }
    size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    std::string words = withoutKeyRequest(line.substr(start));
    if (!words.empty() && !isProgressOrStatus(words)) text += words + "\n";
  }
  return text;
}

int runBatch(const CommandLine& line, const BatchEnvironment& env) {
  Screen screen;
  BatchKeyboard keyboard(screen);
  SilentSound sound;
  Console console{screen, keyboard, sound, env.time};
  ProgramState state;
  state.settings = line.batch.settings;
  state.reportTitle = line.batch.reportTitle;
  state.outputFileName = line.batch.outputFile.empty() ? "-" : line.batch.outputFile;
  state.rememberDirectories = false;
  state.privateWorkFiles = true;
  state.openGedcom = env.openGedcom;
  Context context{console, state};
  try {
    runOnce(line, env, context, keyboard);
    return 0;
  } catch (const MessageShown& shown) {
    std::fprintf(env.err, "kelvor: %s",
                 shown.text.empty() ? "the run failed\n" : shown.text.c_str());
  } catch (const ProgramExit&) {
    std::fprintf(env.err, "kelvor: %s", shownMessage(screen).c_str());
  }
  return 1;
}

}  // namespace kelvor
