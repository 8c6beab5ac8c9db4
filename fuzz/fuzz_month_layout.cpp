// The month layout of the PDF calendar on random crowds: a month, a week
// start and a paper from the input, then days with up to 50000 events each
// and a few notes, measured by a fake measure whose glyphs have widths of
// their own. The layout must succeed (no line is long enough to fail it),
// place every event line and every note exactly once, whole, and put no
// block of text below the bottom of its page; or, given a line too long to
// be measured, fail in words naming its day.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar_layout.h"
#include "calendar/month_grid.h"
#include "calendar/pdf_calendar.h"
#include "fuzz_support.h"

namespace {

using namespace kelvor;
using namespace kelvor::fuzzing;

constexpr uint32_t kMostEventsOnADay = 50000;
constexpr size_t kMostEventsInAMonth = 100000;  // keeps one input well within a second

// Glyphs from 0.3 to 1 size wide by their byte; lines 1.2 sizes high;
// wraps greedily after a blank, or inside a word wider than the line, as
// Pango does. Linear in the text.
class UnevenMeasure : public TextMeasure {
 public:
  std::vector<TextLine> lines(const std::string& text, const TextStyle& style,
                              double width) override {
    std::vector<TextLine> result;
    if (text.empty()) return result;
    const double height = 1.2 * style.size;
    auto add = [&](size_t start) {
      result.push_back({start, static_cast<double>(result.size() + 1) * height});
    };
    size_t start = 0;       // of the line being filled
    size_t breakAt = 0;     // just past the last blank on it, 0 for none
    double used = 0;        // width of the line so far
    double sinceBreak = 0;  // width after breakAt
    add(0);
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '\n') {
        add(i + 1);
        start = i + 1, breakAt = 0, used = 0, sinceBreak = 0;
        continue;
      }
      const double glyph = style.size * (0.3 + 0.1 * (static_cast<unsigned char>(c) % 8));
      if (c != ' ' && used + glyph > width && i > start) {
        if (breakAt > start) {
          start = breakAt, used = sinceBreak;
        } else {
          start = i, used = 0;
        }
        add(start);
        breakAt = 0, sinceBreak = used;
      }
      used += glyph;
      sinceBreak += glyph;
      if (c == ' ') breakAt = i + 1, sinceBreak = 0;
    }
    return result;
  }
};

double heightOf(UnevenMeasure& measure, const TextBlock& block) {
  const std::vector<TextLine> lines = measure.lines(block.text, block.style, block.width);
  return lines.empty() ? 0 : lines.back().bottom;
}

// "E<day>.<n>" and a tail of letters and blanks of the input's length.
std::string eventLine(int day, uint32_t n, uint8_t tail) {
  std::string line = "E" + std::to_string(day) + "." + std::to_string(n);
  static const char kTail[] = "ab cdfgh ijk lmnop qrs tuv wxyz  ";
  for (int i = 0; i < tail; ++i) line += kTail[(i * 7 + tail) % (sizeof kTail - 1)];
  return line;
}

struct Expected {
  std::vector<std::string> texts;  // every event line and note given
  std::vector<int> seen;
};

// The index of an event line "E<day>.<n>..." or note "N<100 + n>..." of
// `text`, or -1 for any other text.
int indexOf(std::string_view text, const std::vector<std::vector<int>>& firstOfDay,
            size_t noteBase) {
  if (text.size() < 2) return -1;
  if (text[0] == 'N' && text[1] >= '0' && text[1] <= '9') {
    return static_cast<int>(noteBase) + std::stoi(std::string(text.substr(1, 3))) - 100;
  }
  if (text[0] != 'E' || text[1] < '0' || text[1] > '9') return -1;
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos) fault("an event line cut before its number");
  const int day = std::stoi(std::string(text.substr(1, dot - 1)));
  size_t end = dot + 1;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (day < 1 || day > 31 || firstOfDay[day].empty() || end == dot + 1) {
    fault("an event line of no day given");
  }
  return firstOfDay[day][0] + std::stoi(std::string(text.substr(dot + 1, end - dot - 1)));
}

void count(std::string_view piece, Expected& expected,
           const std::vector<std::vector<int>>& firstOfDay, size_t noteBase) {
  const int index = indexOf(piece, firstOfDay, noteBase);
  if (index < 0) return;
  if (static_cast<size_t>(index) >= expected.texts.size()) fault("a text that was not given");
  if (expected.texts[index] != piece) fault("an event line or note placed cut or changed");
  ++expected.seen[index];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputReader in(data, size);
  MonthContent content;
  content.month = 1 + in.byte() % 12;
  content.year = 1 + static_cast<int>(in.uint16() % 9999);
  PageSetup setup = pageSetupFor(in.byte() % 2 == 0 ? PaperSize::A4 : PaperSize::Letter);
  setup.firstWeekday = in.byte() % 7;
  setup.treeName = "fuzz";
  setup.kinds = "All birthdays";

  Expected expected;
  std::vector<std::vector<int>> firstOfDay(32);
  const int notes = in.byte() % 4;
  size_t total = 0;
  // Days until the input ends: a day, a count, the length of the tails.
  for (int round = 0; round < 64 && total < kMostEventsInAMonth; ++round) {
    const int day = 1 + in.byte() % 31;
    const uint32_t events = in.uint16() * 13u % (kMostEventsOnADay + 1);
    const uint8_t tail = in.byte();
    if (events == 0 && tail == 0) break;
    if (day > daysInMonth(content.year, content.month) || !firstOfDay[day].empty()) continue;
    firstOfDay[day].push_back(static_cast<int>(expected.texts.size()));
    const uint32_t taken = std::min<uint32_t>(events, kMostEventsInAMonth - total);
    for (uint32_t n = 0; n < taken; ++n) {
      // Tails of 0 to 63 bytes, some of them long enough to wrap in a box.
      const uint8_t length = static_cast<uint8_t>((tail + n * 37u) % 64u);
      content.days[day].push_back(eventLine(day, n, length));
      expected.texts.push_back(content.days[day].back());
    }
    total += taken;
  }
  const size_t noteBase = expected.texts.size();
  for (int n = 0; n < notes; ++n) {
    // Numbered from 100, three digits.
    content.notes.push_back("N" + std::to_string(100 + n) + " left out, no such date" +
                            std::string(in.byte(), 'x'));
    expected.texts.push_back(content.notes.back());
  }
  expected.seen.assign(expected.texts.size(), 0);

  // A last byte of 1 adds a line too long to be measured to a day with
  // events: the layout must fail, naming that day.
  UnevenMeasure measure;
  if (in.byte() == 1 && total > 0) {
    int day = 1;
    while (content.days[day].empty()) ++day;
    content.days[day].push_back(std::string(kLongestText + 1, 'x'));
    const StatusOr<std::vector<CalendarPage>> refused = layoutMonth(content, setup, measure);
    if (refused.isOk()) fault("a line too long to be measured was laid out");
    if (refused.status().message().find("an event of " + std::to_string(day) + " ") != 0) {
      fault("a line too long to be measured failed without naming its day");
    }
    return 0;
  }
  const StatusOr<std::vector<CalendarPage>> pages = layoutMonth(content, setup, measure);
  if (!pages) fault("a month of short lines could not be laid out");
  if (pages.value().empty()) fault("a month without a page");
  if (std::getenv("KELVOR_FUZZ_VERBOSE") != nullptr) {
    std::fprintf(stderr, "%d/%d: %zu lines, %zu notes, %zu pages\n", content.month, content.year,
                 noteBase, content.notes.size(), pages.value().size());
  }
  for (const CalendarPage& page : pages.value()) {
    for (const TextBlock& block : page.texts) {
      if (block.y + heightOf(measure, block) > setup.height + 1e-6) {
        fault("a text runs off the bottom of its page");
      }
      std::string_view text = block.text;
      if (text.rfind("Also on ", 0) == 0) {
        const size_t lead = text.find(": ");
        if (lead == std::string_view::npos) fault("a foot list without its lead");
        text.remove_prefix(lead + 2);
        for (size_t end = text.find("; "); !text.empty(); end = text.find("; ")) {
          count(text.substr(0, end), expected, firstOfDay, noteBase);
          text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
        }
      } else {
        count(text, expected, firstOfDay, noteBase);
      }
    }
  }
  for (int times : expected.seen) {
    if (times != 1) fault(times == 0 ? "an event line or note was not placed" : "placed twice");
  }
  return 0;
}
