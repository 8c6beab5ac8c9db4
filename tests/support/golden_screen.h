// Whole screens compared with the expected screens kept in tests/golden/.
//
// A golden file is plain text, written to be read in a review:
//
//   kelvor screen main_menu: 80 x 25
//   text, between bars:
//   |05 Mar 1997 >>>>>>>>>>  KELVORMONTHLYFAMILYCALENDAR  <<<< ...  2:30:15|
//   ... one line per row, the code page 437 bytes shown as their glyphs ...
//   foreground, palette 0-F (g-v: the same, blinking):
//   |FFFFFFFFFFFEEEEE...|
//   background, palette 0-7:
//   |4444444444411111...|
//   cursor: row 20, column 30, hidden, underline
//   palette: 0 black, 1 blue, ...
//
// The colour rows have one digit per cell, so a changed colour shows at the
// place it changed. A terminal screen read back from tmux has no colours of
// its own and keeps the text part only.
//
// KELVOR_UPDATE_GOLDEN=1 in the environment writes the screens the tests
// see into the files instead of comparing them; `git diff tests/golden`
// then shows what changed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "support/temp_dir.h"

namespace kelvor::testing {

struct CursorImage {
  int row = 1;
  int col = 1;
  bool visible = true;
  CursorShape shape = CursorShape::Underline;
};

// What a screen shows, row by row: the text in UTF-8 and, when the screen
// has colours, one palette digit per cell for each side.
struct ScreenImage {
  int columns = kScreenCols;
  std::vector<std::string> text;
  std::vector<std::string> foreground;
  std::vector<std::string> background;
  std::optional<CursorImage> cursor;
};

inline char foregroundDigit(uint8_t foreground) {
  const int colour = foreground & 15;
  if ((foreground & kBlink) != 0) return static_cast<char>('g' + colour);
  return "0123456789ABCDEF"[colour];
}

inline char backgroundDigit(uint8_t background) { return "0123456789ABCDEF"[background & 15]; }

// The whole 80 x 25 screen buffer: every cell's glyph and colours, and the
// cursor.
inline ScreenImage imageOf(const Screen& screen) {
  ScreenImage image;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string text;
    std::string foreground;
    std::string background;
    for (int col = 1; col <= kScreenCols; ++col) {
      const Cell cell = screen.cell(row, col);
      appendUtf8(text, cp437ToUnicode(cell.ch));
      foreground += foregroundDigit(cell.colors.foreground);
      background += backgroundDigit(cell.colors.background);
    }
    image.text.push_back(text);
    image.foreground.push_back(foreground);
    image.background.push_back(background);
  }
  image.cursor = CursorImage{screen.cursorRow(), screen.cursorCol(), screen.cursorVisible(),
                             screen.cursorShape()};
  return image;
}

// The characters of a UTF-8 line, one string each.
inline std::vector<std::string> characters(std::string_view line) {
  std::vector<std::string> out;
  for (size_t i = 0; i < line.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(line[i]);
    if ((byte & 0xC0) == 0x80 && !out.empty()) {
      out.back() += line[i];
    } else {
      out.emplace_back(1, line[i]);
    }
  }
  return out;
}

// Plain text rows (a terminal pane as tmux shows it, or a message laid out
// for a terminal of `columns` x `rows`) as an image without colours: each
// row padded with blanks, or cut, to the width.
inline ScreenImage textImage(const std::vector<std::string>& rows, int columns, int rowCount) {
  ScreenImage image;
  image.columns = columns;
  for (int row = 0; row < rowCount; ++row) {
    std::vector<std::string> chars =
        static_cast<size_t>(row) < rows.size() ? characters(rows[row]) : std::vector<std::string>{};
    chars.resize(static_cast<size_t>(columns), " ");
    std::string text;
    for (const std::string& ch : chars) text += ch;
    image.text.push_back(text);
  }
  return image;
}

inline constexpr const char* kPaletteLegend =
    "palette: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey,\n"
    "  8 dark grey, 9 light blue, A light green, B light cyan, C light red,\n"
    "  D light magenta, E yellow, F white";

// One line of a golden file and what it stands for, for the failure message.
struct GoldenLine {
  std::string label;
  std::string text;
};

inline std::vector<GoldenLine> goldenLines(const std::string& name, const ScreenImage& image) {
  std::vector<GoldenLine> lines;
  const int rows = static_cast<int>(image.text.size());
  lines.push_back({"title", "kelvor screen " + name + ": " + std::to_string(image.columns) + " x " +
                                std::to_string(rows)});
  lines.push_back({"title", "text, between bars:"});
  for (int r = 0; r < rows; ++r) {
    lines.push_back({"text row " + std::to_string(r + 1), "|" + image.text[r] + "|"});
  }
  if (!image.foreground.empty()) {
    lines.push_back({"title", "foreground, palette 0-F (g-v: the same, blinking):"});
    for (int r = 0; r < rows; ++r) {
      lines.push_back({"foreground row " + std::to_string(r + 1), "|" + image.foreground[r] + "|"});
    }
    lines.push_back({"title", "background, palette 0-7:"});
    for (int r = 0; r < rows; ++r) {
      lines.push_back({"background row " + std::to_string(r + 1), "|" + image.background[r] + "|"});
    }
  }
  if (image.cursor) {
    const CursorImage& c = *image.cursor;
    lines.push_back({"cursor", "cursor: row " + std::to_string(c.row) + ", column " +
                                   std::to_string(c.col) +
                                   (c.visible ? ", shown, " : ", hidden, ") +
                                   (c.shape == CursorShape::Underline ? "underline" : "block")});
  }
  if (!image.foreground.empty()) {
    std::istringstream legend(kPaletteLegend);
    for (std::string line; std::getline(legend, line);) lines.push_back({"legend", line});
  }
  return lines;
}

inline std::string goldenText(const std::vector<GoldenLine>& lines) {
  std::string text;
  for (const GoldenLine& line : lines) text += line.text + "\n";
  return text;
}

inline std::string goldenPath(const std::string& name) {
  return std::string(KELVOR_SOURCE_DIR) + "/tests/golden/" + name + ".txt";
}

inline bool updatingGoldens() {
  const char* update = std::getenv("KELVOR_UPDATE_GOLDEN");
  return update != nullptr && std::string_view(update) == "1";
}

// Carets under the characters where two lines differ.
inline std::string differenceMarks(const std::string& expected, const std::string& actual) {
  std::vector<std::string> a = characters(expected);
  std::vector<std::string> b = characters(actual);
  std::string marks;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const bool same = i < a.size() && i < b.size() && a[i] == b[i];
    marks += same ? ' ' : '^';
  }
  marks.erase(marks.find_last_not_of(' ') + 1);
  return marks;
}

// The lines of the file that differ from the screen, each as the expected
// line, the line seen, and carets under the differences.
inline std::string goldenDifferences(const std::vector<std::string>& expected,
                                     const std::vector<GoldenLine>& actual) {
  std::ostringstream out;
  const size_t count = std::max(expected.size(), actual.size());
  for (size_t i = 0; i < count; ++i) {
    const std::string want = i < expected.size() ? expected[i] : "(no line)";
    const std::string seen = i < actual.size() ? actual[i].text : "(no line)";
    if (want == seen) continue;
    out << "line " << i + 1 << " (" << (i < actual.size() ? actual[i].label : "past the end")
        << "):\n  - " << want << "\n  + " << seen << "\n    " << differenceMarks(want, seen)
        << "\n";
  }
  return out.str();
}

inline std::vector<std::string> fileLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Compares the image with tests/golden/<name>.txt, or writes the file when
// KELVOR_UPDATE_GOLDEN=1.
inline ::testing::AssertionResult matchesGolden(const std::string& name, const ScreenImage& image) {
  const std::vector<GoldenLine> lines = goldenLines(name, image);
  const std::string path = goldenPath(name);
  if (updatingGoldens()) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << goldenText(lines);
    return ::testing::AssertionSuccess() << "wrote " << path;
  }
  if (!std::filesystem::exists(path)) {
    return ::testing::AssertionFailure()
           << path << " is missing (KELVOR_UPDATE_GOLDEN=1 writes it); the screen is:\n"
           << goldenText(lines);
  }
  const std::string differences = goldenDifferences(fileLines(readText(path)), lines);
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the screen differs from " << path
         << " (- expected, + seen; KELVOR_UPDATE_GOLDEN=1 accepts the new screen):\n"
         << differences;
}

inline ::testing::AssertionResult matchesGolden(const std::string& name, const Screen& screen) {
  return matchesGolden(name, imageOf(screen));
}

// The text rows of a golden file (without the bars), for comparing a real
// terminal with the same expected screen.
inline std::vector<std::string> goldenTextRows(const std::string& name) {
  std::vector<std::string> rows;
  bool inText = false;
  for (const std::string& line : fileLines(readText(goldenPath(name)))) {
    if (line == "text, between bars:") {
      inText = true;
      continue;
    }
    if (!inText) continue;
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') break;
    rows.push_back(line.substr(1, line.size() - 2));
  }
  return rows;
}

}  // namespace kelvor::testing
