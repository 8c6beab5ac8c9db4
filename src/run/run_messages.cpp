#include "run/run_messages.h"

#include <algorithm>

#include "core/screen_frame.h"

namespace kelvor {

std::string directoryBusyMessage(const std::string& directory) {
  return "Another kelvor is making a list from " + directory +
         " now.  Try again when it has finished.";
}

std::string directoryUnlockableMessage(const std::string& directory, const std::string& reason) {
  return "No list can be made from " + directory + " now, because it cannot be locked: " + reason;
}

namespace {

constexpr size_t kMessageRows = 4;
constexpr int kMessageRow = 18;

void clearInNormalColors(Context& context) {
  context.screen().setColors(context.settings().normalColors);
  context.screen().clear();
}

const char* faultVerb(FileFault fault) {
  switch (fault) {
    case FileFault::CannotCreate:
      return "created";
    case FileFault::CannotWrite:
      return "written";
    case FileFault::CannotRead:
    case FileFault::None:
      break;
  }
  return "read";
}

}  // namespace

std::string fileFaultMessage(const FileStatus& status) {
  const std::string before = "The file ";
  const std::string after = std::string(" could not be ") + faultVerb(status.fault) + ".";
  const size_t room = kMessageRows * kScreenCols - before.size() - after.size();
  std::string path = status.path;
  if (path.size() > room) path = "..." + path.substr(path.size() - (room - 3));
  return before + path + after;
}

std::string sortFailureText(int16_t code) {
  switch (code) {
    case -1:
      return "Array unsuitable for sorting.";
    case -2:
      return "Not enough memory.";
    case -3:
      return "Insufficient workspace allocated.";
    case -4:
      return "Array bounds error.";
    default:
      return "Unidentified error in sorting.";
  }
}

void showRunRefusal(Context& context, const std::string& message) {
  Screen& screen = context.screen();
  clearInNormalColors(context);
  drawBanner(context);
  screen.writeAt(kMessageRow, 1, message);
  const int rows = static_cast<int>((message.size() + kScreenCols - 1) / kScreenCols);
  screen.writeAt(kMessageRow + std::max(rows, 1) + 1, 1, kHitAnyKey);
  context.waitKey();
  clearInNormalColors(context);
}

void showNoEvents(Context& context) {
  context.screen().setColors(context.settings().normalColors);
  context.screen().writeAt(kMessageRow, 20, kNoEventsMessage);
  context.waitKey();
}

void endWithArrayFailure(Context& context, int16_t code) {
  Screen& screen = context.screen();
  clearInNormalColors(context);
  screen.write(kArrayCreationMessage);
  screen.newLine();
  screen.write("Error was" + std::to_string(code));
  screen.newLine();
  screen.flush();
  throw ProgramExit{1};
}

void endWithSortFailure(Context& context, int16_t code) {
  Screen& screen = context.screen();
  clearInNormalColors(context);
  screen.write(sortFailureText(code));
  screen.newLine();
  screen.newLine();
  screen.write(kHitAnyKey);
  context.waitKey();
  exitProgram(context);
}

}  // namespace kelvor
