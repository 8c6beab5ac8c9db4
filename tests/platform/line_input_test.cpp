/*
 * Queues keys on a virtual console, calls readLine and checks both the returned text and what the
 * screen shows. The keys must be queued before the call, which returns only after Enter and throws
 * when the queue runs dry. The prompt is drawn where the cursor stands, so most tests move the
 * cursor first.
 */
#include "platform/line_input.h"

#include <gtest/gtest.h>

namespace kelvor {
namespace {

TEST(ReadLine, EchoesAfterThePromptAndEndsOnEnter) {
  VirtualConsole vc;
  vc.screen.moveCursor(22, 1);
  vc.keyboard.typeLine("C:\\PAF");
  EXPECT_EQ(readLine(vc.console, "Directory: "), "C:\\PAF");
  EXPECT_EQ(vc.screen.rowTrimmed(22), "Directory: C:\\PAF");
  // The prompt takes 11 columns and the text 6, so the cursor rests in column 18.
  EXPECT_EQ(vc.screen.cursorCol(), 18);
  EXPECT_TRUE(vc.screen.cursorVisible());
  EXPECT_EQ(vc.keyboard.remaining(), 0u);
}

TEST(ReadLine, BackspaceCorrectsAndStopsAtTheStart) {
  VirtualConsole vc;
  vc.screen.moveCursor(18, 1);
  // The first backspace meets an empty line. "abx" is corrected to "abc", three backspaces empty
  // it, and the fourth must leave the prompt alone.
  vc.keyboard.press({keys::kBackspace, 'a', 'b', 'x', keys::kBackspace, 'c', keys::kBackspace,
                     keys::kBackspace, keys::kBackspace, keys::kBackspace, 'z', keys::kEnter});
  EXPECT_EQ(readLine(vc.console, "File: "), "z");
  EXPECT_EQ(vc.screen.rowTrimmed(18), "File: z");
}

TEST(ReadLine, IgnoresKeysWithoutACharacter) {
  VirtualConsole vc;
  vc.screen.moveCursor(22, 1);
  vc.keyboard.press({'1', keys::kF1, keys::kUp, keys::kEsc, keys::kTab, keys::kCtrlQ, keys::kDel,
                     keys::kCtrlLeft, '2', 0x82, keys::kEnter});
  // 0x82 lies above ASCII but counts as a character, unlike the function and control keys.
  EXPECT_EQ(readLine(vc.console, "RIN: "), "12\x82");
  EXPECT_EQ(vc.screen.rowTrimmed(22), "RIN: 12\x82");
}

TEST(ReadLine, ALongLineShowsItsEnd) {
  VirtualConsole vc;
  vc.screen.moveCursor(22, 1);
  std::string text;
  for (int i = 0; i < 100; ++i) text += static_cast<char>('a' + i % 26);
  vc.keyboard.typeLine(text);
  EXPECT_EQ(readLine(vc.console, "Name: "), text);
  // 74 cells from column 7: the last 73 characters, then the cursor's cell.
  EXPECT_EQ(vc.screen.rowText(22), "Name: " + text.substr(27) + " ");
  EXPECT_EQ(vc.screen.cursorCol(), 80);
  EXPECT_EQ(vc.screen.rowTrimmed(23), "");
}

TEST(ReadLine, TakesAtMostTheMaximumLength) {
  VirtualConsole vc;
  vc.keyboard.typeLine("123456789");
  EXPECT_EQ(readLine(vc.console, "> ", 4), "1234");
  EXPECT_EQ(vc.screen.rowTrimmed(1), "> 1234");
}

TEST(ReadLine, AScriptWithoutEnterFailsInsteadOfWaiting) {
  VirtualConsole vc;
  vc.keyboard.type("abc");
  EXPECT_THROW(readLine(vc.console, "> "), KeysExhausted);
}

}  // namespace
}  // namespace kelvor
