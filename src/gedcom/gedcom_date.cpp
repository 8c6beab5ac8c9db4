#include "gedcom/gedcom_date.h"

#include <algorithm>

namespace kelvor::gedcom {

namespace {

constexpr int kMaxPafYear = 4095;
constexpr size_t kMostDateWords = 8;

constexpr std::string_view kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::string_view kMonthNames[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                            "MAY",       "JUNE",     "JULY",     "AUGUST",
                                            "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The word is `upper` in any case.
bool is(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (upperAscii(word[i]) != upper[i]) return false;
  }
  return true;
}

// The word, without one full stop at its end, is one of the options.
bool isWord(std::string_view word, std::initializer_list<std::string_view> options) {
  if (!word.empty() && word.back() == '.') word.remove_suffix(1);
  return std::any_of(options.begin(), options.end(),
                     [&](std::string_view o) { return is(word, o); });
}

// The blank-separated words of a value, one at a time.
class Words {
 public:
  explicit Words(std::string_view text) : text_(text) {}
  bool next(std::string_view& word) {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    if (at_ == text_.size()) return false;
    const size_t start = at_;
    while (at_ < text_.size() && text_[at_] != ' ' && text_[at_] != '\t') ++at_;
    word = text_.substr(start, at_ - start);
    return true;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

bool allDigits(std::string_view s) {
  return !s.empty() && s.size() <= 9 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int32_t number(std::string_view s) {
  int32_t v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

int monthOf(std::string_view word) {
  for (int m = 0; m < 12; ++m) {
    if (is(word, kMonths[m]) || is(word, kMonthNames[m])) return m + 1;
  }
  return 0;
}

// "1712/13" and "1712/1713" both end in 1713: the digits after the slash
// replace as many last digits of the first year, a century later when
// that would not be later ("1699/00" is 1700).
int32_t laterYearOf(int32_t first, std::string_view second) {
  int64_t scale = 1;
  for (size_t i = 0; i < second.size(); ++i) scale *= 10;
  int64_t later = first - first % scale + number(second);
  if (later <= first) later += scale;
  return later > 999999999 ? 0 : static_cast<int32_t>(later);
}

// A year, or a dual year "1700/01"; false when the word is neither.
bool readYear(std::string_view word, DateReading& d) {
  const size_t slash = word.find('/');
  const std::string_view first = word.substr(0, slash);
  if (!allDigits(first)) return false;
  d.year = number(first);
  if (slash != std::string_view::npos) {
    const std::string_view second = word.substr(slash + 1);
    if (!allDigits(second)) return false;
    d.laterYear = laterYearOf(d.year, second);
  }
  return d.year >= 1;
}

// The calendar a date starts with, by escape or by word; false when it
// names one that is neither Gregorian nor Julian. `named` tells whether
// the word was a calendar at all.
bool readCalendar(std::string_view word, DateReading& d, bool& named) {
  named = true;
  if (word.size() >= 3 && is(word.substr(0, 3), "@#D")) {
    if (is(word, "@#DJULIAN@")) d.julian = true;
    return is(word, "@#DJULIAN@") || is(word, "@#DGREGORIAN@");
  }
  if (is(word, "JULIAN") || is(word, "GREGORIAN") || is(word, "HEBREW") || is(word, "FRENCH_R")) {
    d.calendarWord = true;
    d.julian = is(word, "JULIAN");
    return is(word, "JULIAN") || is(word, "GREGORIAN");
  }
  named = false;
  return true;
}

// Reads "[calendar] [[day] month] year" or "[day] month" from the words;
// `count` words were given, of which the first kMostDateWords are in `w`.
void readSimpleDate(const std::string_view* w, size_t count, DateReading& d) {
  d.status = DateStatus::Unreadable;
  size_t i = 0;
  bool named = false;
  if (count > 0 && !readCalendar(w[0], d, named)) {
    d.status = DateStatus::OtherCalendar;
    return;
  }
  if (named) ++i;
  const size_t parts = count - i;
  if (parts == 0 || parts > 3) return;
  if (parts >= 2 && allDigits(w[i]) && monthOf(w[i + 1]) != 0) {
    d.day = number(w[i]);
    if (d.day < 1 || d.day > 31) return;
    ++i;
  }
  if (i < count && monthOf(w[i]) != 0) d.month = monthOf(w[i++]);
  if (i < count && !readYear(w[i++], d)) return;
  if (i != count || (d.month == 0 && d.year == 0)) return;
  d.status = DateStatus::Ok;
}

struct Opening {
  DateWord word;
  std::initializer_list<std::string_view> spellings;
  std::string_view ends;  // the word that closes the first date, if any
};

const Opening kOpenings[] = {
    {DateWord::About, {"ABT", "ABOUT", "CIRCA", "CA", "C"}, {}},
    {DateWord::Estimated, {"EST"}, {}},
    {DateWord::Calculated, {"CAL"}, {}},
    {DateWord::Before, {"BEF", "BEFORE"}, {}},
    {DateWord::After, {"AFT", "AFTER"}, {}},
};

}  // namespace

// "12 JAN 1900", by far the most common form, read at once; false for
// anything else, which the general reading takes.
bool readPlainDate(std::string_view v, DateReading& d) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  size_t at = 0;
  int day = 0;
  while (at < v.size() && at < 2 && digit(v[at])) day = day * 10 + (v[at++] - '0');
  if (at == 0 || at + 5 > v.size() || v[at] != ' ' || day < 1 || day > 31) return false;
  int month = 0;
  for (int m = 0; m < 12 && month == 0; ++m) {
    if (v.substr(at + 1, 3) == kMonths[m]) month = m + 1;
  }
  at += 4;
  if (month == 0 || at >= v.size() || v[at] != ' ') return false;
  int32_t year = 0;
  size_t digits = 0;
  for (++at; at < v.size() && digit(v[at]) && digits < 9; ++at, ++digits) {
    year = year * 10 + (v[at] - '0');
  }
  if (at != v.size() || digits == 0 || year < 1) return false;
  d.status = DateStatus::Ok;
  d.day = day;
  d.month = month;
  d.year = year;
  return true;
}

DateReading readGedcomDate(std::string_view value) {
  if (DateReading plain; readPlainDate(value, plain)) return plain;
  // A date phrase in parentheses is text, not a date; after INT it only
  // explains the date before it.
  const size_t paren = value.find('(');
  const std::string_view before = value.substr(0, paren);
  const bool phraseOnly = before.find_first_not_of(" \t") == std::string_view::npos;
  DateReading d;
  Words words(before);
  std::string_view first;
  if (!words.next(first)) {
    if (phraseOnly && paren != std::string_view::npos) d.status = DateStatus::Unreadable;
    return d;
  }
  std::string_view ends;
  bool opened = true;
  if (is(first, "BET")) {
    d.word = DateWord::Between, ends = "AND";
  } else if (is(first, "FROM")) {
    d.word = DateWord::From, ends = "TO";
  } else if (is(first, "TO")) {
    d.word = DateWord::To;
  } else if (is(first, "INT")) {
    d.word = DateWord::Interpreted;
  } else {
    opened = false;
    for (const Opening& o : kOpenings) {
      if (isWord(first, o.spellings)) d.word = o.word, opened = true;
    }
  }
  std::string_view w[kMostDateWords];
  size_t count = 0;
  if (!opened) w[count++] = first;
  for (std::string_view word; words.next(word) && !(!ends.empty() && is(word, ends));) {
    if (count < kMostDateWords) w[count] = word;
    ++count;
  }
  readSimpleDate(w, count, d);
  if (d.status != DateStatus::Ok) {
    DateReading failed{d.status, d.word};
    failed.calendarWord = d.calendarWord;
    return failed;
  }
  return d;
}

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

// PAF's dates: years up to 4095, the first year of a dual year, no
// calendar named by a word (GEDCOM 5.5 has none), and three qualifiers.
GedcomDate parseGedcomDate(std::string_view value) {
  const DateReading r = readGedcomDate(value);
  GedcomDate d;
  d.status = r.status;
  if (d.status == DateStatus::Ok && (r.calendarWord || r.year > kMaxPafYear)) {
    d.status = DateStatus::Unreadable;
  }
  if (d.status == DateStatus::OtherCalendar && r.calendarWord) d.status = DateStatus::Unreadable;
  const tree::Calendar calendar = r.julian ? tree::Calendar::Julian : tree::Calendar::Gregorian;
  if (d.status == DateStatus::Ok &&
      !tree::isDayOfCalendar(r.day, r.month, r.laterYear != 0 ? r.laterYear : r.year, calendar)) {
    d.status = DateStatus::Impossible;
  }
  if (d.status != DateStatus::Ok) return d;
  d.day = r.day;
  d.month = r.month;
  d.year = r.year;
  d.laterYear = r.laterYear;
  d.julian = r.julian;
  switch (r.word) {
    case DateWord::About:
    case DateWord::Estimated:
    case DateWord::Calculated:
      d.qualifier = DateQualifier::About;
      break;
    case DateWord::Before:
      d.qualifier = DateQualifier::Before;
      break;
    case DateWord::After:
    case DateWord::Between:
      d.qualifier = DateQualifier::After;
      break;
    default:
      break;
  }
  d.rangeCut = r.word == DateWord::Between || r.word == DateWord::From || r.word == DateWord::To ||
               r.word == DateWord::Interpreted;
  return d;
}

void noteDateLosses(IssueCounts& issues, const GedcomDate& date, std::string_view value,
                    int64_t line) {
  const std::string quoted = quotedText(value);
  switch (date.status) {
    case DateStatus::Empty:
      return;
    case DateStatus::Unreadable:
      issues.add(Issue::DateUnreadable, line,
                 "date " + quoted + " could not be read and was dropped");
      return;
    case DateStatus::OtherCalendar:
      issues.add(Issue::DateOtherCalendar, line,
                 "date " + quoted + " is of another calendar and was dropped");
      return;
    case DateStatus::Impossible:
      issues.add(Issue::DateImpossible, line,
                 "date " + quoted + " is a day that no calendar has and was dropped");
      return;
    case DateStatus::Ok:
      break;
  }
  const std::string kept = quotedText(date.pafText());
  if (date.laterYear != 0) {
    issues.add(Issue::DualYearCut, line, "date " + quoted + " was kept as " + kept);
  }
  if (date.rangeCut) {
    issues.add(Issue::DateRangeCut, line, "date " + quoted + " was kept as " + kept);
  }
  if (date.julian) {
    issues.add(Issue::JulianMarkDropped, line,
               "date " + quoted + " was kept as " + kept + " without its Julian mark");
  }
}

}  // namespace kelvor::gedcom
