// kelvor: calendar lists of the family events of a PAF 2.x database.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calendar/calendar_words.h"
#include "core/program_state.h"
#include "platform/files.h"
#include "platform/run_on_terminal.h"
#include "platform/safe_text.h"
#include "platform/signal_cleanup.h"
#include "platform/time_source.h"
#include "shell/batch_mode.h"
#include "shell/command_line.h"
#include "shell/program.h"

namespace {

// The lambda's return value is passed out through runOnTerminal and becomes the exit code. The
// closing message takes a separate way, through a captured string, so that it is printed only
// after runOnTerminal has returned.
int runInteractive(const std::string& target) {
  std::string leftMessage;
  int code = kelvor::runOnTerminal([&](kelvor::Console& console) {
    kelvor::ProgramState state = kelvor::initialState(console.time);
    const char* encoding = std::getenv("KELVOR_ENCODING");
    // Exactly two spellings count: "Utf-8", an empty value or an unset variable all give false.
    // The null test must come first, since a std::string cannot be built from a null pointer.
    state.settings.utf8Files = encoding != nullptr && (std::string(encoding) == "utf-8" ||
                                                       std::string(encoding) == "UTF-8");
    const kelvor::ProgramExit end = kelvor::runProgramToItsEnd(console, state, target);
    // An end with code 0 leaves no message, even when its status carries one.
    if (end.code != 0 && !end.status.message().empty()) leftMessage = end.status.message() + "\n";
    return end.code;
  });
  if (!leftMessage.empty()) std::fputs(kelvor::withoutControls(leftMessage).c_str(), stderr);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  kelvor::guardStandardDescriptors();
  kelvor::reportFailedWritesInWords();
  // The calendar outputs speak the environment's language; nothing else does.
  kelvor::chooseCalendarLanguage("");
  kelvor::SystemTime time;
  const kelvor::CommandLine line =
      kelvor::parseCommandLine(argc, argv, static_cast<int16_t>(time.now().year));
  switch (line.mode) {
    case kelvor::CommandLine::Mode::Help:
      std::fputs(kelvor::usageText().c_str(), stdout);
      return 0;
    case kelvor::CommandLine::Mode::Version:
      std::fputs(kelvor::versionText().c_str(), stdout);
      return 0;
    // Exit code 2 marks a faulty command line; its text goes to stderr, so redirected standard
    // output stays empty.
    case kelvor::CommandLine::Mode::Error:
      std::fputs(kelvor::commandLineFault(line.error).c_str(), stderr);
      return 2;
    case kelvor::CommandLine::Mode::Batch: {
      // Declared before the call so that it lives until runBatch has returned: the return value is
      // computed before locals are destroyed.
      kelvor::CleanupOnSignals cleanup;
      return kelvor::runBatch(line, kelvor::BatchEnvironment{time, stdout, stderr});
    }
    case kelvor::CommandLine::Mode::Interactive:
      break;
  }
  return runInteractive(line.target);
}
