#include "gedcom/gedcom_date.h"

#include <algorithm>
#include <vector>

namespace kelvor::gedcom {

namespace {

constexpr int kMaxYear = 4095;

const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const kMonthNames[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                   "MAY",       "JUNE",     "JULY",     "AUGUST",
                                   "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};

std::vector<std::string> words(std::string_view value) {
  std::vector<std::string> out;
  std::string word;
  for (char c : value) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) out.push_back(std::move(word));
      word.clear();
    } else {
      word += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

bool allDigits(std::string_view s) {
  return !s.empty() && s.size() <= 9 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int number(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

int monthOf(const std::string& word) {
  for (int m = 0; m < 12; ++m) {
    if (word == kMonths[m] || word == kMonthNames[m]) return m + 1;
  }
  return 0;
}

// A year, or a dual year "1700/01" whose first part counts; 0 if neither.
int yearOf(const std::string& word) {
  size_t slash = word.find('/');
  std::string_view first = std::string_view(word).substr(0, slash);
  if (!allDigits(first)) return 0;
  if (slash != std::string::npos && !allDigits(std::string_view(word).substr(slash + 1))) return 0;
  int year = number(first);
  return year >= 1 && year <= kMaxYear ? year : 0;
}

// Reads "[calendar] [[day] month] [year]" from words[from, to).
GedcomDate readSimpleDate(const std::vector<std::string>& w, size_t from, size_t to) {
  GedcomDate d;
  d.status = DateStatus::Unreadable;
  if (from < to && w[from].rfind("@#D", 0) == 0) {
    // The escape may contain blanks ("@#DFRENCH R@"): it ends at a word
    // ending in "@".
    std::string escape = w[from];
    while (escape.back() != '@' && ++from < to) escape += " " + w[from];
    ++from;
    if (escape != "@#DGREGORIAN@" && escape != "@#DJULIAN@") {
      d.status = DateStatus::OtherCalendar;
      return d;
    }
  }
  std::vector<std::string> parts(w.begin() + static_cast<long>(std::min(from, to)),
                                 w.begin() + static_cast<long>(to));
  if (parts.empty() || parts.size() > 3) return d;
  size_t i = 0;
  if (parts.size() >= 2 && allDigits(parts[0]) && monthOf(parts[1]) != 0) {
    d.day = number(parts[0]);
    if (d.day < 1 || d.day > 31) return d;
    ++i;
  }
  if (i < parts.size() && monthOf(parts[i]) != 0) d.month = monthOf(parts[i++]);
  if (i < parts.size()) {
    d.year = yearOf(parts[i++]);
    if (d.year == 0) return d;
  }
  if (i != parts.size() || (d.month == 0 && d.year == 0)) return d;
  d.status = DateStatus::Ok;
  return d;
}

size_t findWord(const std::vector<std::string>& w, size_t from, const char* word) {
  for (size_t i = from; i < w.size(); ++i) {
    if (w[i] == word) return i;
  }
  return w.size();
}

bool isWord(const std::string& word, std::initializer_list<const char*> options) {
  std::string bare = word;
  if (!bare.empty() && bare.back() == '.') bare.pop_back();
  return std::any_of(options.begin(), options.end(), [&](const char* o) { return bare == o; });
}

}  // namespace

std::string GedcomDate::pafText() const {
  if (status != DateStatus::Ok) return {};
  std::string text;
  switch (qualifier) {
    case DateQualifier::Before:
      text = "BEF ";
      break;
    case DateQualifier::About:
      text = "ABT ";
      break;
    case DateQualifier::After:
      text = "AFT ";
      break;
    case DateQualifier::None:
      break;
  }
  if (day != 0) text += std::to_string(day) + " ";
  if (month != 0) text += std::string(kMonths[month - 1]) + " ";
  if (year != 0) text += std::to_string(year);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

GedcomDate parseGedcomDate(std::string_view value) {
  // A date phrase in parentheses is text, not a date; after INT it only
  // explains the date before it.
  const size_t paren = value.find('(');
  const bool phraseOnly = value.substr(0, paren).find_first_not_of(" \t") == std::string_view::npos;
  std::vector<std::string> w = words(value.substr(0, paren));
  GedcomDate empty;
  if (w.empty()) {
    if (phraseOnly && paren != std::string_view::npos) empty.status = DateStatus::Unreadable;
    return empty;
  }
  DateQualifier qualifier = DateQualifier::None;
  size_t from = 0;
  size_t to = w.size();
  const std::string& first = w[0];
  if (isWord(first, {"ABT", "ABOUT", "EST", "CAL", "CIRCA", "CA", "C"})) {
    qualifier = DateQualifier::About;
    from = 1;
  } else if (isWord(first, {"BEF", "BEFORE"})) {
    qualifier = DateQualifier::Before;
    from = 1;
  } else if (isWord(first, {"AFT", "AFTER"})) {
    qualifier = DateQualifier::After;
    from = 1;
  } else if (first == "BET") {
    qualifier = DateQualifier::After;
    from = 1;
    to = findWord(w, 1, "AND");
  } else if (first == "FROM") {
    from = 1;
    to = findWord(w, 1, "TO");
  } else if (first == "TO" || first == "INT") {
    from = 1;
  }
  GedcomDate d = readSimpleDate(w, from, to);
  if (d.status == DateStatus::Ok) d.qualifier = qualifier;
  return d;
}

void noteDroppedDate(IssueCounts& issues, DateStatus status, std::string_view value, int64_t line) {
  if (status == DateStatus::Unreadable) {
    issues.add(Issue::DateUnreadable, line,
               "date " + quotedText(value) + " could not be read and was dropped");
  } else if (status == DateStatus::OtherCalendar) {
    issues.add(Issue::DateOtherCalendar, line,
               "date " + quotedText(value) + " is of another calendar and was dropped");
  }
}

}  // namespace kelvor::gedcom
