#include "report/report_line_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "recordarray/record_array.h"

namespace kelvor {
namespace {

// A line array of the program's table, freed again at the end.
class StoredLines : public testing::Test {
 protected:
  void SetUp() override {
    ControlBlock block;
    block.elementSize = kReportLineLength;
    block.countOrFirst = 4;
    block.kindOrKeyStart = kConventionalMemory;
    const ReportLine blank = toReportLine("");
    handle_ = createArray(block, blank.data());
    ASSERT_GT(handle_, 0);
  }
  void TearDown() override { freeArray(handle_); }
  int16_t handle_ = 0;
};

// Lines are stored padded with blanks and read back without the padding,
// in place or as a copy: what comes back is what toReportLine and
// trimmedLine make of the text.
// The text is copied in pieces of sixteen bytes: every length, with no
// two neighbouring bytes alike, must land where it belongs.
TEST(FillLine, EveryLengthLandsByteForByte) {
  for (size_t length = 0; length <= 130; ++length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('!' + i % 90);
    uint8_t line[kReportLineLength + 8];
    std::fill(std::begin(line), std::end(line), '#');
    const size_t kept = std::min<size_t>(length, kReportLineLength);
    EXPECT_EQ(fillLine(line, text), kept) << length;
    const std::string expected = text.substr(0, kept) + std::string(kReportLineLength - kept, ' ');
    EXPECT_EQ(std::string(line, line + kReportLineLength), expected) << length;
    EXPECT_EQ(std::string(line + kReportLineLength, line + sizeof line), "########") << length;
  }
}

// The blanks are found eight at a time from the end: whatever the length,
// and whatever byte ends the text (a zero byte, one that differs from the
// blank in its high bit only, a blank's neighbours), only blanks go.
TEST(TrimmedLength, EveryLengthAndLastByte) {
  for (const char last : {'x', '\0', '\xA0', '!', '\x1F', '\xFF'}) {
    for (size_t length = 0; length <= kReportLineLength; ++length) {
      std::string line(kReportLineLength, ' ');
      for (size_t i = 0; i + 1 < length; ++i) line[i] = i % 3 == 0 ? ' ' : 'a';
      if (length > 0) line[length - 1] = last;
      EXPECT_EQ(trimmedLength(line.data()), length) << "last byte " << int(last) << ", " << length;
    }
  }
}

TEST_F(StoredLines, ComeBackCutToTheLineAndWithoutTrailingBlanks) {
  const struct {
    std::string text;
    std::string back;
  } cases[] = {
      {"", ""},
      {"x", "x"},
      {"   ", ""},
      {"  lead  and  inner  ", "  lead  and  inner"},
      {std::string(119, 'a'), std::string(119, 'a')},
      {std::string(120, 'b'), std::string(120, 'b')},
      {std::string(119, 'c') + " ", std::string(119, 'c')},
      {std::string(121, 'd'), std::string(120, 'd')},
      {std::string(120, 'e') + "tail", std::string(120, 'e')},
      {std::string(7, 'f') + std::string(100, ' ') + "g",
       std::string(7, 'f') + std::string(100, ' ') + "g"},
      {"h" + std::string(119, ' '), "h"},
      {"i" + std::string(119, ' ') + "beyond", "i"},
  };
  for (const auto& c : cases) {
    // A longer line first: nothing of it may show through the shorter one.
    storeLine(handle_, 2, std::string(120, '#'));
    storeLine(handle_, 2, c.text);
    EXPECT_EQ(std::string(reportLineView(handle_, 2)), c.back) << c.text.size();
    EXPECT_EQ(fetchReportLine(handle_, 2), c.back) << c.text.size();
    EXPECT_EQ(trimmedLine(toReportLine(c.text)), c.back) << c.text.size();
    // The length a pass notes as it fills the line is the trimmed one.
    uint8_t line[kReportLineLength];
    EXPECT_EQ(fillLine(line, c.text), c.back.size()) << c.text.size();
    EXPECT_EQ(trimmedView(line), c.back) << c.text.size();
  }
  // The neighbours keep their blanks; the last element is stored too.
  EXPECT_EQ(reportLineView(handle_, 1), "");
  storeLine(handle_, 3, "last");
  EXPECT_EQ(reportLineView(handle_, 3), "last");
}

// A pass over every line fills and reads them where they stand: the same
// elements storeLine and reportLineView reach one at a time.
TEST_F(StoredLines, InPlaceAreLinesOneToTheCount) {
  uint8_t* lines = linesInPlace(handle_, 3);
  ASSERT_NE(lines, nullptr);
  fillLine(lines, "first");
  fillLine(lines + 2 * kReportLineLength, std::string(125, 'L'));
  EXPECT_EQ(reportLineView(handle_, 1), "first");
  EXPECT_EQ(reportLineView(handle_, 2), "");
  EXPECT_EQ(reportLineView(handle_, 3), std::string(120, 'L'));
  storeLine(handle_, 2, " second ");
  EXPECT_EQ(trimmedView(lines + kReportLineLength), " second");
  EXPECT_EQ(linesInPlace(handle_, 4), nullptr);  // index 0 is not a line
  EXPECT_EQ(linesInPlace(handle_, 0), nullptr);
  EXPECT_EQ(linesInPlace(0, 1), nullptr);
}

TEST_F(StoredLines, NothingIsStoredOrReadOutsideTheArray) {
  storeLine(handle_, 4, "beyond");
  storeLine(handle_, -1, "before");
  EXPECT_EQ(reportLineView(handle_, 4), "");
  EXPECT_EQ(fetchReportLine(handle_, -1), "");
  EXPECT_EQ(reportLineView(0, 1), "");
  // An array of shorter elements is not written 120 bytes at a time.
  ControlBlock block;
  block.elementSize = 12;
  block.countOrFirst = 3;
  block.kindOrKeyStart = kConventionalMemory;
  const int16_t narrow = createArray(block, nullptr);
  ASSERT_GT(narrow, 0);
  storeLine(narrow, 1, std::string(120, 'z'));
  uint8_t element[12] = {};
  ASSERT_EQ(fetchElement(narrow, 1, element), 0);
  EXPECT_EQ(element[0], 0);
  EXPECT_EQ(reportLineView(narrow, 1), "");
  freeArray(narrow);
}

}  // namespace
}  // namespace kelvor
