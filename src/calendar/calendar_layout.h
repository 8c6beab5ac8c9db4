// The pages of one month of the wall calendar, laid out as boxes and
// blocks of text in points, before anything is drawn. Text is measured
// through a TextMeasure, so the layout is tested without fonts and drawn
// by the PDF writer with the very wrapping it was measured with.
//
// A page: the month and year as the title, the tree and the event kinds at
// the right, the weekday names, then a grid of four to six weeks. Each day
// box holds its number and one line per event, in the largest type that
// lets the box hold them all, from kLargestEventSize down to
// kSmallestEventSize; what still does not fit is listed at the foot of the
// page ("Also on 24 May: ..."), continued on pages of their own when the
// foot is full. Every line given is placed exactly once, or the layout
// fails in words.
//
// The work is linear in the text: each line is measured on its own, once
// per size, and a foot list is measured a page at a time, never whole.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/status.h"

namespace kelvor {

struct TextStyle {
  double size = 7.5;  // points
  bool bold = false;
  bool italic = false;
  bool grey = false;
  bool operator==(const TextStyle&) const = default;
};

// One line of a wrapped block: the byte offset where it starts and the
// distance of its bottom edge from the block's top.
struct TextLine {
  size_t start = 0;
  double bottom = 0;
};

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // The lines of `text` (UTF-8; "\n" starts a new paragraph) wrapped at
  // word boundaries, or inside a word longer than `width`, in that style.
  // An empty text has no lines.
  // A measure may keep what it measured here for the drawing of a block
  // of the same text, style and width.
  virtual std::vector<TextLine> lines(const std::string& text, const TextStyle& style,
                                      double width) = 0;
  // The same for a text measured only to decide what goes where, which is
  // not drawn as it is: nothing of it need be kept.
  virtual std::vector<TextLine> probe(const std::string& text, const TextStyle& style,
                                      double width) {
    return lines(text, style, width);
  }
};

struct TextBlock {
  double x = 0, y = 0, width = 0;  // top left corner; wrapped to width
  TextStyle style;
  std::string text;
  bool alignRight = false;
};

struct PageBox {
  double x = 0, y = 0, width = 0, height = 0;
  bool shaded = false;  // a day of the neighbouring month
};

struct CalendarPage {
  std::vector<PageBox> boxes;
  std::vector<TextBlock> texts;
};

struct EventRecord;

// What one month shows: the lines of each day (days[d] for day d, in the
// order given) and notes for the foot (dates left out, and the like).
struct MonthContent {
  int year = 2000;
  int month = 1;
  std::array<std::vector<std::string>, 32> days;
  std::vector<std::string> notes;
  // The record of each line of days[d], when the lines come from records
  // (calendarMonths); valid while those records are. Empty otherwise.
  std::array<std::vector<const EventRecord*>, 32> records;
};

struct PageSetup {
  double width = 841.89;  // points, landscape A4
  double height = 595.28;
  int firstWeekday = 1;  // 0 = Sunday
  std::string treeName;  // shown at the top right
  std::string kinds;     // the event kinds shown, under the tree name
  std::string key;       // what the marks of the events mean, under the kinds
};

inline constexpr double kLargestEventSize = 10;
inline constexpr double kSmallestEventSize = 5.5;
// No line or note longer than this many bytes is measured: a name and its
// words are far shorter, and a text this long could be taller than a page
// (or, in one word, slow to wrap).
inline constexpr size_t kLongestText = 4096;

// REQUIRES: content.year 1..9999, content.month 1..12. The month's page,
// followed by the pages that continue its foot list when they are needed;
// an InvalidArgument naming the day (for a note, the month) when a line
// or note is longer than kLongestText or, alone, taller than a page.
StatusOr<std::vector<CalendarPage>> layoutMonth(const MonthContent& content, const PageSetup& setup,
                                                TextMeasure& measure);

}  // namespace kelvor
