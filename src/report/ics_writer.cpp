#include "report/ics_writer.h"

#include <libical/ical.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <tuple>

#include "report/event_occurrence.h"
#include "report/output_failure.h"

#ifndef KELVOR_VERSION
#define KELVOR_VERSION "0"
#endif

namespace kelvor {

namespace {

using Component = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;

struct KindTexts {
  const char* uid;       // in the UID
  const char* category;  // CATEGORIES
  const char* verb;      // first words of the DESCRIPTION
  const char* yearWord;  // before the year in the SUMMARY
};

KindTexts textsOf(EventType kind) {
  switch (kind) {
    case EventType::Marriages:
      return {"marriage", "anniversary", "Married", ""};
    case EventType::Deaths:
      return {"death", "death", "Died", "died"};
    case EventType::Burials:
      return {"burial", "burial", "Buried", "buried"};
    case EventType::Birthdays:
      break;
  }
  return {"birth", "birthday", "Born", ""};
}

// The text as well-formed UTF-8 without control characters: a byte that
// starts no character becomes U+FFFD, a control character a blank; line
// breaks stay, libical escapes them.
std::string cleanText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int more = c < 0x80                          ? 0
                     : (c & 0xE0) == 0xC0 && c >= 0xC2 ? 1
                     : (c & 0xF0) == 0xE0              ? 2
                     : (c & 0xF8) == 0xF0 && c <= 0xF4 ? 3
                                                       : -1;
    bool whole = more >= 0 && i + static_cast<size_t>(more) < text.size();
    for (int k = 1; whole && k <= more; ++k) {
      whole = (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0xC0) == 0x80;
    }
    if (!whole) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else if (more == 0) {
      out += c == '\n' || (c >= 0x20 && c != 0x7F) ? static_cast<char>(c) : ' ';
      ++i;
    } else {
      out.append(text, i, static_cast<size_t>(more) + 1);
      i += static_cast<size_t>(more) + 1;
    }
  }
  return out;
}

uint64_t fnv1a64(const std::string& text) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::string treeHash(const std::string& treeKey) {
  char tree[17];
  std::snprintf(tree, sizeof tree, "%016llx", static_cast<unsigned long long>(fnv1a64(treeKey)));
  return tree;
}

std::string uidOf(const std::string& treeHash, const EventRecord& record) {
  return treeHash + "-" + textsOf(record.kind).uid + "-" + std::to_string(record.recordNumber) +
         "@kelvor";
}

icaltimetype dateOf(const CalendarDay& day) {
  icaltimetype t = icaltime_null_date();
  t.year = day.year;
  t.month = day.month;
  t.day = day.day;
  return t;
}

using Property = std::unique_ptr<icalproperty, decltype(&icalproperty_free)>;

std::string textOf(icalproperty* property) {
  char* text = icalproperty_as_ical_string_r(property);
  std::string result = text != nullptr ? text : "";
  free(text);
  return result;
}

// What every VEVENT of one file shares, written once by libical: the moment
// of the export and the yearly rules. Every year on the event's day; a 29
// February event on the last day of February, or on the 60th day of the
// year (1 March when February has 28).
struct SharedParts {
  explicit SharedParts(const IcsCalendar& calendar) {
    const icaltimetype now =
        icaltime_from_timet_with_zone(calendar.stamp, 0, icaltimezone_get_utc_timezone());
    stamp = ownText(icalproperty_new_dtstamp(now));
    yearly = ownText(icalproperty_new_rrule(icalrecurrencetype_from_string("FREQ=YEARLY")));
    leapDay = ownText(icalproperty_new_rrule(icalrecurrencetype_from_string(
        calendar.feb29 == Feb29Rule::Mar1 ? "FREQ=YEARLY;BYYEARDAY=60"
                                          : "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1")));
    transparent = ownText(icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
  }
  static std::string ownText(icalproperty* property) {
    Property owned(property, icalproperty_free);
    return textOf(owned.get());
  }
  const std::string& ruleFor(const EventRecord& record) const {
    return record.month == 2 && record.day == 29 ? leapDay : yearly;
  }
  std::string stamp;
  std::string yearly;
  std::string leapDay;
  std::string transparent;
};

std::string summaryOf(const EventRecord& record) {
  std::string inBrackets = textsOf(record.kind).yearWord;
  if (record.year > 0) {
    if (!inBrackets.empty()) inBrackets += " ";
    inBrackets += std::to_string(record.year);
  }
  if (inBrackets.empty()) return record.name;
  return record.name.empty() ? "(" + inBrackets + ")" : record.name + " (" + inBrackets + ")";
}

std::string descriptionOf(const EventRecord& record) {
  std::string text = std::string(textsOf(record.kind).verb) + " " + record.dateText;
  if (record.divorced) text += " (divorced)";
  if (!record.place.empty()) text += "\n" + record.place;
  text += std::string("\n") + (record.kind == EventType::Marriages ? "MRIN " : "RIN ") +
          std::to_string(record.recordNumber);
  if (!record.idNumber.empty()) text += "\nID " + record.idNumber;
  return text;
}

// libical 3.0 writes an X- property without escaping its commas and
// semicolons and reads them back as separators of a list, so the calendar
// name carries neither: they become blanks, runs of blanks one, and the
// blanks at either end go.
icalproperty* calendarNameProperty(const std::string& name) {
  std::string text;
  for (char c : cleanText(name)) {
    if (c == ',' || c == ';' || c == '\n') c = ' ';
    if (c == ' ' && !text.empty() && text.back() == ' ') continue;
    text += c;
  }
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' '));
  icalproperty* property = icalproperty_new_x(text.c_str());
  icalproperty_set_x_name(property, "X-WR-CALNAME");
  return property;
}

std::string textOf(icalcomponent* component) {
  char* text = icalcomponent_as_ical_string_r(component);
  std::string result = text != nullptr ? text : "";
  free(text);
  return result;
}

// The BEGIN and END lines of a VEVENT as libical writes them around its
// properties.
std::pair<std::string, std::string> eventFrame() {
  Component event(icalcomponent_new(ICAL_VEVENT_COMPONENT), icalcomponent_free);
  std::string text = textOf(event.get());
  const size_t end = text.rfind("END:VEVENT");
  if (end == std::string::npos) return {text, {}};
  return {text.substr(0, end), text.substr(end)};
}

// Writes one VEVENT after another as libical writes them: the properties
// every event shares are written once, the others are kept and given each
// event's values, which spares libical's making and freeing a component of
// eight properties per event.
class EventWriter {
 public:
  explicit EventWriter(const IcsCalendar& calendar)
      : treeHash_(treeHash(calendar.treeKey)), shared_(calendar) {
    std::tie(begin_, end_) = eventFrame();
  }
  // The VEVENT of the record starting on the day.
  const std::string& textOf(const EventRecord& record, const CalendarDay& start) {
    icalproperty_set_uid(uid_.get(), uidOf(treeHash_, record).c_str());
    icalproperty_set_dtstart(dtstart_.get(), dateOf(start));
    icalproperty_set_summary(summary_.get(), cleanText(summaryOf(record)).c_str());
    icalproperty_set_description(description_.get(), cleanText(descriptionOf(record)).c_str());
    text_ = begin_;
    append(uid_.get());
    text_ += shared_.stamp;
    append(dtstart_.get());
    text_ += shared_.ruleFor(record);
    text_ += shared_.transparent;
    text_ += categoryOf(record.kind);
    append(summary_.get());
    append(description_.get());
    text_ += end_;
    return text_;
  }

 private:
  void append(icalproperty* property) {
    char* text = icalproperty_as_ical_string_r(property);
    if (text != nullptr) text_ += text;
    free(text);
  }
  const std::string& categoryOf(EventType kind) {
    std::string& text = categories_[static_cast<size_t>(kind) % categories_.size()];
    if (text.empty()) {
      text = SharedParts::ownText(icalproperty_new_categories(textsOf(kind).category));
    }
    return text;
  }
  static Property property(icalproperty* p) { return Property(p, icalproperty_free); }

  const std::string treeHash_;
  const SharedParts shared_;
  std::string begin_, end_, text_;
  std::array<std::string, 5> categories_;
  Property uid_ = property(icalproperty_new_uid(""));
  Property dtstart_ = property(icalproperty_new_dtstart(icaltime_null_date()));
  Property summary_ = property(icalproperty_new_summary(""));
  Property description_ = property(icalproperty_new_description(""));
};

// The calendar without events, cut before its END line: the head goes
// before the events, the END line after them.
std::pair<std::string, std::string> calendarFrame(const IcsCalendar& calendar) {
  Component frame(icalcomponent_new(ICAL_VCALENDAR_COMPONENT), icalcomponent_free);
  icalcomponent* c = frame.get();
  icalcomponent_add_property(c, icalproperty_new_version("2.0"));
  icalcomponent_add_property(c, icalproperty_new_prodid(icsProductId().c_str()));
  icalcomponent_add_property(c, icalproperty_new_calscale("GREGORIAN"));
  icalcomponent_add_property(c, calendarNameProperty(calendar.name));
  std::string text = textOf(c);
  const size_t end = text.rfind("END:VCALENDAR");
  if (end == std::string::npos) return {text, {}};
  return {text.substr(0, end), text.substr(end)};
}

}  // namespace

std::string icsProductId() { return "-//kelvor//kelvor " KELVOR_VERSION "//EN"; }

std::string icsEventUid(const std::string& treeKey, const EventRecord& record) {
  return uidOf(treeHash(treeKey), record);
}

IcsOutcome writeIcsCalendar(OutputSink& sink, const std::string& fileName,
                            const IcsCalendar& calendar, const std::vector<EventRecord>& records) {
  IcsOutcome outcome;
  auto [head, tail] = calendarFrame(calendar);
  EventWriter events(calendar);
  bool ok = sink.write(head);
  for (const EventRecord& record : records) {
    if (!ok) break;
    const int startYear = std::max<int>(calendar.fromYear, record.year);
    std::optional<CalendarDay> start = occurrenceIn(record, startYear, calendar.feb29);
    if (!start) {
      outcome.notes.push_back(leftOutNote(record));
      continue;
    }
    if (startYear > kLastIcsYear) {
      outcome.notes.push_back(record.dateText + " of " + record.name +
                              " is left out: " + "calendar files hold no year after " +
                              std::to_string(kLastIcsYear) + ".");
      continue;
    }
    ok = sink.write(events.textOf(record, *start));
    ++outcome.written;
  }
  if (ok) ok = sink.write(tail);
  if (!ok) outcome.status = fileWriteFailure(fileName, sink.error());
  return outcome;
}

}  // namespace kelvor
