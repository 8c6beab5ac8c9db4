/*
 * Shows why a run failed and settles what follows: back to the caller after a key, or the end of
 * the program. showSelectionFailure chooses the screen by the code of the Status and leaves array
 * and sort failures to endWithRunFailure. That one throws ProgramExit for these two codes and
 * returns for the others, so a caller can pass it any Status and go on.
 */
#include "shell/run_screens.h"

#include <algorithm>

#include "core/message_screen.h"
#include "core/screen_frame.h"
#include "platform/cp437.h"
#include "run/run_messages.h"

namespace kelvor {

namespace {

constexpr int kMessageRow = 18;

void clearInNormalColors(Context& context) {
  context.screen().setColors(context.settings().normalColors);
  context.screen().clear();
}

// The array failure's two lines, one below the other; after the sort
// array's the cursor goes to the next line.
[[noreturn]] void endWithArrayFailure(Context& context, const Status& failure, RunPhase phase) {
  Screen& screen = context.screen();
  if (phase == RunPhase::Selection) {
    clearInNormalColors(context);
  } else {
    screen.setColors(context.settings().emphasisColors);
    screen.clear();
  }
  const std::string& text = failure.message();
  // Without a line break find gives npos, which min turns into the length: the whole text is then
  // the first line and the second is empty.
  const size_t lineEnd = std::min(text.find('\n'), text.size());
  screen.write(text.substr(0, lineEnd));
  screen.newLine();
  screen.write(lineEnd < text.size() ? text.substr(lineEnd + 1) : std::string());
  if (phase == RunPhase::Selection) screen.newLine();
  // The program ends without waiting for a key, so the text has to be on the screen before the
  // throw.
  screen.flush();
  throw ProgramExit{1, Status::exhausted(text), false};
}

[[noreturn]] void endWithSortFailure(Context& context, const Status& failure) {
  Screen& screen = context.screen();
  clearInNormalColors(context);
  screen.write(failure.message());
  screen.newLine();
  screen.newLine();
  screen.write(kHitAnyKey);
  // The wait for the key is left to finishProgramExit, which the true asks for.
  throw ProgramExit{0, Status::exhausted(failure.message()), true};
}

}  // namespace

void showRunRefusal(Context& context, const std::string& text) {
  Screen& screen = context.screen();
  clearInNormalColors(context);
  drawBanner(context);
  // Each line of the message from a row of its own, broken at blanks, and
  // drawn through the code page.
  int row = kMessageRow;
  size_t start = 0;
  while (true) {
    const size_t end = std::min(text.find('\n', start), text.size());
    for (const std::string& part :
         messageRows(cp437FromUtf8(text.substr(start, end - start)), row)) {
      // Row kScreenRows - 1 is kept for the key prompt. Parts that no longer fit are dropped but
      // still counted.
      if (row < kScreenRows - 1) screen.writeAt(row, 1, part);
      ++row;
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  // A message of one row stands at 18 and leaves `row` at 19, so the prompt goes to 20 with an
  // empty row between.
  screen.writeAt(std::min(row + 1, kScreenRows - 1), 1, kHitAnyKey);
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
      break;
    case Status::Code::NothingFound:
      showNoEvents(context, status);
      break;
    case Status::Code::ArrayFailed:
    case Status::Code::SortFailed:
      endWithRunFailure(context, status, RunPhase::Selection);
      return;
    default:
      showRunRefusal(context, status.message());
      // showRunRefusal has already cleared the screen, so the clearing below is skipped.
      return;
  }
  clearInNormalColors(context);
}

void endWithRunFailure(Context& context, const Status& status, RunPhase phase) {
  if (status.code() == Status::Code::ArrayFailed) endWithArrayFailure(context, status, phase);
  if (status.code() == Status::Code::SortFailed) endWithSortFailure(context, status);
}

}  // namespace kelvor
