#include "calendar/html_calendar.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "calendar/calendar_words.h"
#include "calendar/event_record.h"
#include "calendar/html_page_style.h"
#include "calendar/month_grid.h"

namespace kelvor {

namespace {

// The page's own words, in one place, each translated where it is used;
// "%s" stands for what goes in.
struct PageWords {
  const char* search;
  const char* nextDays;
  const char* asOf;
  const char* madeOn;
  const char* noUpcoming;
  const char* week;
};

constexpr PageWords kWords{
    // TRANSLATORS: the label of the web page's search box.
    .search = calendarWord("Search"),
    // TRANSLATORS: the heading of the web page's list of the coming days.
    .nextDays = calendarWord("Next 30 days"),
    // TRANSLATORS: after "Next 30 days"; %s is the day the page was made on.
    .asOf = calendarWord("as of %s"),
    // TRANSLATORS: the foot of the web page; %s is the day it was made on.
    .madeOn = calendarWord("Made on %s"),
    .noUpcoming = calendarWord("No events in these days."),
    // TRANSLATORS: the hidden heading of a week's row of a month; %s is its number.
    .week = calendarWord("Week %s"),
};

// The page allows nothing to be fetched: no font, image, style sheet or
// script from anywhere, no form sent; its own styles and script run.
constexpr const char* kSecurityPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; "
    "form-action 'none'; base-uri 'none'";

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The words in the calendar language as HTML text, `markup` in the place
// of their "%s".
std::string pageText(const std::string& words, const std::string& markup = {}) {
  return filledIn(htmlText(words), {markup});
}
std::string pageText(const char* words, const std::string& markup = {}) {
  return pageText(calendarText(words), markup);
}

// The length of the UTF-8 sequence at `at`, 0 when it is not one; overlong
// forms and surrogates are not.
size_t utf8Length(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

const char* asciiReference(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    case '\t':
    case '\n':
      return nullptr;
    default:
      return c < 0x20 || c == 0x7F ? kReplacement : nullptr;
  }
}

std::string humanDay(const CalendarDay& day) { return fullDate(day.year, day.month, day.day); }

std::string timeElement(const CalendarDay& day, const std::string& shown) {
  return "<time datetime=\"" + isoDay(day) + "\">" + shown + "</time>";
}

// A line that names a couple by their first names ("Albert and Victoria
// 187") carries their whole names as its title, which the search reads too.
void appendEntries(std::string& out, const MonthContent& month, int day, size_t from, size_t to) {
  const std::vector<std::string>& lines = month.days[static_cast<size_t>(day)];
  const std::vector<const EventRecord*>& records = month.records[static_cast<size_t>(day)];
  out += "<ul>";
  for (size_t i = from; i < to; ++i) {
    const EventRecord* record = i < records.size() ? records[i] : nullptr;
    if (record != nullptr && lines[i].find(record->name) == std::string::npos) {
      out += "<li title=\"" + htmlText(record->name) + "\">";
    } else {
      out += "<li>";
    }
    out += htmlText(lines[i]) + "</li>";
  }
  out += "</ul>";
}

// A day of the month: its number, then its lines; those after the first
// kShownDayLines behind a summary that opens to them.
void appendDay(std::string& out, const MonthContent& month, int day, int weekday) {
  const std::vector<std::string>& lines = month.days[static_cast<size_t>(day)];
  out += lines.empty() ? "<td>" : "<td class=\"has\">";
  out += timeElement(
      {month.year, month.month, day},
      "<span class=\"wd\">" + calendarWeekdayName(weekday) + " </span>" + std::to_string(day));
  if (!lines.empty()) appendEntries(out, month, day, 0, std::min(lines.size(), kShownDayLines));
  if (lines.size() > kShownDayLines) {
    const size_t more = lines.size() - kShownDayLines;
    // TRANSLATORS: the summary of a crowded day box of the web page, which
    // opens to its other events; %s is their number.
    const std::string summary = calendarPlural("%s more", "%s more", more);
    out += "<details><summary>" + pageText(summary, std::to_string(more)) + "</summary>";
    appendEntries(out, month, day, kShownDayLines, lines.size());
    out += "</details>";
  }
  out += "</td>";
}

void appendMonth(std::string& out, const MonthContent& month, int firstWeekday) {
  const std::string id = "m" + std::to_string(month.month);
  out += "<section class=\"month\" aria-labelledby=\"" + id + "\"><h2 id=\"" + id + "\">" +
         monthHeading(month.year, month.month) + "</h2>\n";
  out += "<table><thead><tr><td></td>";
  for (int column = 0; column < 7; ++column) {
    out += "<th scope=\"col\">" + capitalised(calendarWeekdayName((firstWeekday + column) % 7)) +
           "</th>";
  }
  out += "</tr></thead>\n<tbody>\n";
  int week = 0;
  for (const std::array<GridDay, 7>& days : monthWeeks(month.year, month.month, firstWeekday)) {
    out += "<tr><th scope=\"row\"><span class=\"vh\">" +
           pageText(kWords.week, std::to_string(++week)) + "</span></th>";
    for (size_t column = 0; column < days.size(); ++column) {
      const int weekday = (firstWeekday + static_cast<int>(column)) % 7;
      if (days[column].inMonth) {
        appendDay(out, month, days[column].day, weekday);
      } else {
        out += "<td class=\"out\"></td>";
      }
    }
    out += "</tr>\n";
  }
  out += "</tbody></table>\n";
  for (const std::string& note : month.notes)
    out += "<p class=\"note\">" + htmlText(note) + "</p>\n";
  out += "</section>\n";
}

void appendUpcoming(std::string& out, const HtmlCalendar& calendar) {
  out += "<section id=\"next\" aria-labelledby=\"next-h\"><h2 id=\"next-h\">" +
         pageText(kWords.nextDays) + " <small>" +
         pageText(kWords.asOf, timeElement(calendar.madeOn, humanDay(calendar.madeOn))) +
         "</small></h2>\n";
  if (calendar.upcoming.empty()) {
    out += "<p>" + pageText(kWords.noUpcoming) + "</p>\n";
  } else {
    out += "<ul class=\"upcoming\">\n";
    for (const HtmlUpcoming& event : calendar.upcoming) {
      out += "<li>" + timeElement(event.day, htmlText(event.date)) + " " + htmlText(event.text) +
             "</li>\n";
    }
    out += "</ul>\n";
  }
  out += "</section>\n";
}

void appendHead(std::string& out, const HtmlCalendar& calendar) {
  out += "<!DOCTYPE html>\n<html lang=\"" + htmlText(calendar.language) + "\">\n<head>\n";
  out += "<meta charset=\"utf-8\">\n";
  out += "<meta http-equiv=\"Content-Security-Policy\" content=\"" + std::string(kSecurityPolicy) +
         "\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<meta name=\"color-scheme\" content=\"light dark\">\n";
  out += "<meta name=\"generator\" content=\"" + htmlText(calendar.generator) + "\">\n";
  out += "<title>" + htmlText(calendar.title) + "</title>\n";
  out += "<style>\n" + pageStyle() + "</style>\n</head>\n";
}

void appendHeader(std::string& out, const HtmlCalendar& calendar) {
  out += "<header>\n<h1>" + htmlText(calendar.title) + "</h1>\n";
  out += "<p class=\"kinds\">" + htmlText(calendar.kinds) + "</p>\n";
  if (!calendar.key.empty()) out += "<p class=\"kinds\">" + htmlText(calendar.key) + "</p>\n";
  out += "<form id=\"search\" role=\"search\" hidden><label for=\"q\">" + pageText(kWords.search) +
         "</label><input id=\"q\" type=\"search\" autocomplete=\"off\" spellcheck=\"false\">"
         "</form>\n</header>\n";
}

}  // namespace

std::string htmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (static_cast<unsigned char>(c) < 0x80) {
      const char* reference = asciiReference(c);
      if (reference != nullptr) {
        out += reference;
      } else {
        out += c;
      }
      ++at;
      continue;
    }
    const size_t length = utf8Length(text, at);
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    const bool c1 = length == 2 && static_cast<unsigned char>(c) == 0xC2 &&
                    static_cast<unsigned char>(text[at + 1]) <= 0x9F;
    if (length == 0 || c1) {
      out += kReplacement;
      at += length == 0 ? 1 : length;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
  return out;
}

std::string languageTagOf(std::string_view localeName) {
  const size_t end = localeName.find_first_of(".@");
  const std::string_view name = localeName.substr(0, end);
  const size_t underscore = name.find('_');
  const std::string_view language = name.substr(0, underscore);
  const auto letters = [](std::string_view part, size_t low, size_t high) {
    if (part.size() < low || part.size() > high) return false;
    for (char c : part) {
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
  };
  if (!letters(language, 2, 3) || name == "C") return "en";
  std::string tag(language);
  if (underscore != std::string_view::npos) {
    const std::string_view region = name.substr(underscore + 1);
    if (letters(region, 2, 2)) tag += "-" + std::string(region);
  }
  return tag;
}

std::string isoDay(const CalendarDay& day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
  return text;
}

std::string htmlCalendarPage(const HtmlCalendar& calendar) {
  std::string out;
  appendHead(out, calendar);
  out += "<body>\n";
  appendHeader(out, calendar);
  out += "<main>\n";
  appendUpcoming(out, calendar);
  for (const MonthContent& month : calendar.months) appendMonth(out, month, calendar.firstWeekday);
  out += "</main>\n<footer><p class=\"made\">" +
         pageText(kWords.madeOn, timeElement(calendar.madeOn, humanDay(calendar.madeOn))) +
         "</p></footer>\n";
  out += "<script>\n" + std::string(pageScript()) + "</script>\n</body>\n</html>\n";
  return out;
}

Status writeHtmlCalendar(const HtmlCalendar& calendar, OutputSink& sink) {
  if (!sink.write(htmlCalendarPage(calendar))) return sink.status();
  return Status::ok();
}

}  // namespace kelvor
