/*
 * Checks the paged list viewer by feeding it scripted keys and comparing what the screen held at
 * each wait for a key. The keyboard stores a dump before it hands out a key, so pages[0] is shown
 * before any key and pages[n + 1] is the answer to key n. Expected pages are full screen text
 * where each line takes one row, and first and last line numbers where lines wrap. The key table
 * is also tested directly, without a screen.
 */
#include "report/list_viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/screen_frame.h"
#include "platform/console.h"
#include "support/screen_context.h"

namespace kelvor {
namespace {

// Hands out scripted keys and keeps the screen as it was at every wait, so
// a test can look at each page the viewer showed.
class SnapshotKeyboard : public Keyboard {
 public:
  SnapshotKeyboard(Screen& screen, std::vector<KeyCode> keys) : screen_(screen), keys_(keys) {}
  KeyCode waitKey() override {
    pages.push_back(screen_.dump());
    // A viewer that asks for more keys than the script holds is stopped here instead of looping;
    // the page it waited on is already stored.
    if (next_ >= keys_.size()) throw KeysExhausted();
    return keys_[next_++];
  }
  std::vector<std::string> pages;

 private:
  Screen& screen_;
  std::vector<KeyCode> keys_;
  size_t next_ = 0;
};

std::string lineText(int32_t i) { return "Line " + std::to_string(i); }

struct Viewer {
  explicit Viewer(std::vector<KeyCode> keys) : keyboard(vc.screen, std::move(keys)) {
    // kHeading is built from this same title, so the two must change together.
    state.reportTitle = "All birthdays";
  }
  std::vector<std::string> run(int32_t count, const std::string& heading = "   Date    Name") {
    Console console{vc.screen, keyboard, vc.sound, vc.clock};
    kelvor::testing::ScreenContext context{console, state};
    viewList(context, heading, count, [](int32_t i) { return lineText(i); });
    return keyboard.pages;
  }
  // Members are built in the order of declaration: vc must stay before keyboard, which takes a
  // reference to its screen.
  VirtualConsole vc;
  SnapshotKeyboard keyboard;
  ProgramState state;
};

// The page as the screen would show it: heading, lines first..last, prompt.
std::string page(const std::string& heading, int first, int last) {
  std::string text = heading;
  int row = 1;
  for (int i = first; i <= last; ++i, ++row) text += "\n" + lineText(i);
  // With 19 lines this adds blank rows 20 to 23 below the heading, so the prompt lands on the
  // screen's row 25.
  for (; row < 24; ++row) text += "\n";
  return text + "\n" + listViewPrompt();
}

const std::string kHeading = viewerHeadingRow("   Date    Name", "All birthdays");

// The clock owns row 1 from column 73.
TEST(ListViewer, HeadingRowEndsTheTitleBeforeTheClock) {
  // 15 characters of heading, 44 blanks and 13 of title make 72. When the room is short the
  // heading is cut, not the title: 72 - 6 for "Deaths" leaves 66 of the 90 x's.
  EXPECT_EQ(kHeading, "   Date    Name" + std::string(44, ' ') + "All birthdays");
  EXPECT_EQ(kHeading.size(), 72u);
  EXPECT_EQ(viewerHeadingRow(std::string(90, 'x'), "Deaths"), std::string(66, 'x') + "Deaths");
  EXPECT_EQ(viewerHeadingRow("   Date    Name", ""), "   Date    Name" + std::string(57, ' '));
}

TEST(ListViewer, PagesThroughTwentyFiveLines) {
  Viewer viewer(
      {keys::kPgDn, keys::kPgDn, keys::kHome, keys::kPgUp, keys::kEnd, keys::kUp, keys::kEsc});
  std::vector<std::string> pages = viewer.run(25);
  ASSERT_EQ(pages.size(), 7u);
  EXPECT_EQ(pages[0], page(kHeading, 1, 19));
  EXPECT_EQ(pages[1], page(kHeading, 20, 25));
  EXPECT_EQ(pages[2], page(kHeading, 7, 25));
  EXPECT_EQ(pages[3], page(kHeading, 1, 19));
  EXPECT_EQ(pages[4], page(kHeading, 1, 19));  // PageUp at the top stays there
  EXPECT_EQ(pages[5], page(kHeading, 7, 25));  // End
  EXPECT_EQ(pages[6], page(kHeading, 6, 24));  // Up
  EXPECT_EQ(viewer.vc.screen.rowText(25).substr(0, 66), listViewPrompt());
}

TEST(ListViewer, DownOnTheLastLineKeepsItAlone) {
  std::vector<KeyCode> keys(5, keys::kDown);
  keys.push_back(keys::kEsc);
  Viewer viewer(keys);
  std::vector<std::string> pages = viewer.run(4);
  ASSERT_EQ(pages.size(), 6u);
  EXPECT_EQ(pages[0], page(kHeading, 1, 4));
  EXPECT_EQ(pages[1], page(kHeading, 2, 4));
  EXPECT_EQ(pages[3], page(kHeading, 4, 4));
  EXPECT_EQ(pages[4], page(kHeading, 4, 4));
  EXPECT_EQ(pages[5], page(kHeading, 4, 4));
}

TEST(ListViewer, OtherKeysAreIgnored) {
  Viewer viewer({'x', keys::kEnter, keys::kF1, keys::kEsc});
  std::vector<std::string> pages = viewer.run(2);
  ASSERT_EQ(pages.size(), 4u);
  for (const std::string& p : pages) EXPECT_EQ(p, page(kHeading, 1, 2));
}

TEST(ListViewerMove, KeyTable) {
  struct Case {
    KeyCode key;
    int32_t top, last, count;
    ViewerMove::Kind kind;
    // Compared only for Move; the value in the Leave and Ignore rows has no effect.
    int32_t newTop;
  };
  using K = ViewerMove::Kind;
  const Case cases[] = {
      {keys::kHome, 19, 25, 25, K::Move, 0}, {keys::kEnd, 0, 19, 25, K::Move, 6},
      {keys::kEnd, 0, 10, 10, K::Move, 0},   {keys::kPgUp, 30, 49, 60, K::Move, 11},
      {keys::kPgUp, 5, 24, 60, K::Move, 0},  {keys::kPgDn, 0, 19, 25, K::Move, 19},
      {keys::kPgDn, 19, 25, 25, K::Move, 6}, {keys::kPgDn, 0, 10, 10, K::Move, 0},
      {keys::kDown, 3, 22, 25, K::Move, 4},  {keys::kDown, 24, 25, 25, K::Move, 24},
      {keys::kUp, 0, 19, 25, K::Move, 0},    {keys::kUp, 7, 25, 25, K::Move, 6},
      {keys::kEsc, 7, 25, 25, K::Leave, 7},  {'q', 7, 25, 25, K::Ignore, 7},
  };
  for (const Case& c : cases) {
    // The callback gives the top of the page that ends with line `end`, for lines of one row each.
    // PageUp from 30 gives 30 - 19 = 11, and from 5 it gives max(-14, 0) = 0.
    ViewerMove move = viewerMove(c.key, c.top, c.last, c.count,
                                 [](int32_t end) { return std::max(end - 19, 0); });
    EXPECT_EQ(move.kind, c.kind) << c.key << " top " << c.top;
    if (c.kind == K::Move) {
      EXPECT_EQ(move.top, c.newTop) << c.key << " top " << c.top;
    }
  }
}

TEST(ListViewer, LongLinesWrapAndTheirPageEndsBeforeThePrompt) {
  Viewer viewer({keys::kPgDn, keys::kEsc});
  Console console{viewer.vc.screen, viewer.keyboard, viewer.vc.sound, viewer.vc.clock};
  kelvor::testing::ScreenContext context{console, viewer.state};
  auto longLine = [](int32_t i) { return std::string(100, static_cast<char>('a' + i % 26)); };
  viewList(context, "Names", 19, longLine);
  const auto& pages = viewer.keyboard.pages;
  ASSERT_EQ(pages.size(), 2u);
  // 100 characters take two rows: rows 2-24 hold 11 lines, then the prompt.
  EXPECT_EQ(pages[0].substr(pages[0].rfind('\n') + 1), listViewPrompt());
  EXPECT_NE(pages[0].find(std::string(80, 'l')), std::string::npos);  // line 11
  EXPECT_EQ(pages[0].find(std::string(80, 'm')), std::string::npos);  // line 12 is not shown
  EXPECT_NE(pages[1].find(std::string(80, 'm')), std::string::npos);  // PageDown goes on at 12
}

// Every third line takes two rows, so that 19 lines never fit in the 23
// rows between the heading and the prompt.
std::string wrappingLine(int32_t i) {
  std::string text = "Line " + std::to_string(i);
  // The dots come after the number, so shownLines still finds "Line " and the number once for each
  // line, wrapped or not.
  if (i % 3 == 0) text.resize(100, '.');
  return text;
}

// Each page as its first and last line (the lines carry their numbers).
struct PageLines {
  int first;
  int last;
  bool operator==(const PageLines&) const = default;
};

PageLines shownLines(const std::string& page) {
  PageLines lines{0, 0};
  size_t at = 0;
  while ((at = page.find("Line ", at)) != std::string::npos) {
    int number = std::stoi(page.substr(at + 5));
    // Lines are numbered from 1, so 0 can stand for none seen yet.
    if (lines.first == 0) lines.first = number;
    lines.last = number;
    at += 5;
  }
  return lines;
}

TEST(ListViewer, EveryKeyReachesTheFirstAndLastLinesWhenLinesWrap) {
  struct Case {
    const char* keys;
    std::vector<KeyCode> script;
    std::vector<PageLines> pages;
  };
  const int32_t count = 45;
  const Case cases[] = {
      // The last page holds lines 29-45 in 23 rows; count - 19 would start
      // it at 27, and line 45 would not fit.
      {"End", {keys::kEnd}, {{1, 17}, {29, 45}}},
      {"PageDown to the end and twice more",
       {keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn},
       {{1, 17}, {18, 34}, {35, 45}, {29, 45}, {29, 45}}},
      // PageUp shows the page that ends above the current one.
      {"End, then PageUp to the start",
       {keys::kEnd, keys::kPgUp, keys::kPgUp, keys::kPgUp},
       {{1, 17}, {29, 45}, {12, 28}, {1, 17}, {1, 17}}},
      {"Down from the last page, then Up",
       {keys::kEnd, keys::kDown, keys::kUp},
       {{1, 17}, {29, 45}, {30, 45}, {29, 45}}},
      {"Home", {keys::kEnd, keys::kHome}, {{1, 17}, {29, 45}, {1, 17}}},
  };
  for (const Case& c : cases) {
    std::vector<KeyCode> script = c.script;
    // Esc adds no page, so each expected list has one page more than its script has keys.
    script.push_back(keys::kEsc);
    Viewer viewer(script);
    Console console{viewer.vc.screen, viewer.keyboard, viewer.vc.sound, viewer.vc.clock};
    kelvor::testing::ScreenContext context{console, viewer.state};
    viewList(context, "Names", count, wrappingLine);
    std::vector<PageLines> shown;
    for (const std::string& p : viewer.keyboard.pages) shown.push_back(shownLines(p));
    ASSERT_EQ(shown.size(), c.pages.size()) << c.keys;
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i], c.pages[i])
          << c.keys << ", page " << i << ": lines " << shown[i].first << "-" << shown[i].last;
      EXPECT_EQ(viewer.keyboard.pages[i].substr(viewer.keyboard.pages[i].rfind('\n') + 1),
                listViewPrompt())
          << c.keys << ", page " << i;
    }
  }
}

TEST(ListViewer, ALineTallerThanThePageIsShownCutAndEndReachesIt) {
  Viewer viewer({keys::kEnd, keys::kEsc});
  Console console{viewer.vc.screen, viewer.keyboard, viewer.vc.sound, viewer.vc.clock};
  kelvor::testing::ScreenContext context{console, viewer.state};
  viewList(context, "Names", 3, [](int32_t i) {
    return i == 3 ? "Line 3" + std::string(2000, 'z') : "Line " + std::to_string(i);
  });
  const auto& pages = viewer.keyboard.pages;
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(shownLines(pages[1]), (PageLines{3, 3}));
  EXPECT_EQ(pages[1].substr(pages[1].rfind('\n') + 1), listViewPrompt());
}

TEST(ListViewer, ShowsCodePage437BytesAsStored) {
  Viewer viewer({keys::kEsc});
  Console console{viewer.vc.screen, viewer.keyboard, viewer.vc.sound, viewer.vc.clock};
  kelvor::testing::ScreenContext context{console, viewer.state};
  // 0x01 and 0x1F are control codes in a plain text stream; here the screen cells must keep them
  // as bytes, just like 0x81 and 0xE1.
  viewList(context, "Names", 1, [](int32_t) { return std::string("M\x81ller \x01\x1f\xe1", 10); });
  EXPECT_EQ(viewer.vc.screen.rowText(2).substr(0, 10), std::string("M\x81ller \x01\x1f\xe1", 10));
}

}  // namespace
}  // namespace kelvor
