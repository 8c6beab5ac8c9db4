/*
 * Words and draws the messages that stop a run. Refusals and empty results wait for a key and
 * return to the caller, while array and sort failures leave by throwing ProgramExit.
 * showSelectionFailure picks the display from the Status code.
 */
#include "run/run_messages.h"

#include <algorithm>

#include "core/screen_frame.h"
#include "platform/cp437.h"

namespace kelvor {

std::string directoryBusyMessage(const std::string& directory) {
  return "Another kelvor is making a list from " + directory +
         " now.  Try again when it has finished.";
}

std::string directoryUnlockableMessage(const std::string& directory, const std::string& reason) {
  return "No list can be made from " + directory + " now, because it cannot be locked: " + reason;
}

namespace {

constexpr int kMessageRow = 18;

void clearInNormalColors(Context& context) {
  context.screen().setColors(context.settings().normalColors);
  context.screen().clear();
}

}  // namespace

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

namespace {

// The message drawn through the code page, its line ends kept.
std::string screenText(const std::string& text) {
  std::string out;
  size_t start = 0;
  // Each piece between line ends is converted alone, so '\n' itself never goes through
  // cp437FromUtf8; the text after the last one is added without a line end.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    out += cp437FromUtf8(std::string_view(text).substr(start, end - start)) + "\n";
  }
  return out + cp437FromUtf8(std::string_view(text).substr(start));
}

}  // namespace

void showRunRefusal(Context& context, const std::string& text) {
  const std::string message = screenText(text);
  Screen& screen = context.screen();
  clearInNormalColors(context);
  drawBanner(context);
  screen.writeAt(kMessageRow, 1, message);
  // Measured after conversion, when each character is one byte. An unbroken message of 170 bytes
  // takes 3 rows, which puts the key prompt on row 22; an empty one still counts as one row, with
  // the prompt on row 20.
  const int rows = static_cast<int>((message.size() + kScreenCols - 1) / kScreenCols);
  screen.writeAt(kMessageRow + std::max(rows, 1) + 1, 1, kHitAnyKey);
  context.waitKey();
  clearInNormalColors(context);
}

void showNoEvents(Context& context, const Status& status) {
  context.screen().setColors(context.settings().normalColors);
  context.screen().writeAt(kMessageRow, 20, status.message() + "  " + kHitAnyKey);
  context.waitKey();
}

void showSelectionFailure(Context& context, const Status& status) {
  switch (status.code()) {
    case Status::Code::Ok:
      return;
    case Status::Code::Cancelled:
      // Esc is told from other cancellations by its text alone, so the Status must carry exactly
      // this constant. Any other cancellation just clears the screen.
      if (status.message() == kEndedWithEscMessage) {
        showRunRefusal(context, status.message());
        return;
      }
      break;
    case Status::Code::NothingFound:
      showNoEvents(context, status);
      break;
    default:
      showRunRefusal(context, status.message());
      // showRunRefusal has already cleared the screen, so the clearing below is skipped.
      return;
  }
  clearInNormalColors(context);
}

void endWithArrayFailure(Context& context, int16_t code) {
  Screen& screen = context.screen();
  clearInNormalColors(context);
  const std::string error = "Error was" + std::to_string(code);
  screen.write(kArrayCreationMessage);
  screen.newLine();
  screen.write(error);
  screen.newLine();
  screen.flush();
  // Thrown rather than exiting here, so that a RunState in a scope being unwound is destroyed and
  // its work file deleted.
  throw ProgramExit{1, Status::exhausted(std::string(kArrayCreationMessage) + "\n" + error), false};
}

void endWithSortFailure(Context& context, int16_t code) {
  Screen& screen = context.screen();
  clearInNormalColors(context);
  const Status failure = Status::exhausted(sortFailureText(code));
  screen.write(failure.message());
  screen.newLine();
  screen.newLine();
  screen.write(kHitAnyKey);
  throw ProgramExit{0, failure, true};
}

}  // namespace kelvor
