#include "report/ics_writer.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdio>
#include <memory>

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

icaltimetype dateOf(const CalendarDay& day) {
  icaltimetype t = icaltime_null_date();
  t.year = day.year;
  t.month = day.month;
  t.day = day.day;
  return t;
}

// What every VEVENT of one file shares, made once: the moment of the
// export and the yearly rules. Every year on the event's day; a 29 February
// event on the last day of February, or on the 60th day of the year (1 March
// when February has 28).
struct SharedParts {
  explicit SharedParts(const IcsCalendar& calendar)
      : stamp(icaltime_from_timet_with_zone(calendar.stamp, 0, icaltimezone_get_utc_timezone())),
        yearly(icalrecurrencetype_from_string("FREQ=YEARLY")),
        leapDay(icalrecurrencetype_from_string(calendar.feb29 == Feb29Rule::Mar1
                                                   ? "FREQ=YEARLY;BYYEARDAY=60"
                                                   : "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1")) {}
  const struct icalrecurrencetype& ruleFor(const EventRecord& record) const {
    return record.month == 2 && record.day == 29 ? leapDay : yearly;
  }
  icaltimetype stamp;
  struct icalrecurrencetype yearly;
  struct icalrecurrencetype leapDay;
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

Component eventComponent(const IcsCalendar& calendar, const SharedParts& shared,
                         const EventRecord& record, const CalendarDay& start) {
  Component event(icalcomponent_new(ICAL_VEVENT_COMPONENT), icalcomponent_free);
  icalcomponent* e = event.get();
  icalcomponent_add_property(e,
                             icalproperty_new_uid(icsEventUid(calendar.treeKey, record).c_str()));
  icalcomponent_add_property(e, icalproperty_new_dtstamp(shared.stamp));
  icalcomponent_add_property(e, icalproperty_new_dtstart(dateOf(start)));
  icalcomponent_add_property(e, icalproperty_new_rrule(shared.ruleFor(record)));
  icalcomponent_add_property(e, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
  icalcomponent_add_property(e, icalproperty_new_categories(textsOf(record.kind).category));
  icalcomponent_add_property(e, icalproperty_new_summary(cleanText(summaryOf(record)).c_str()));
  icalcomponent_add_property(
      e, icalproperty_new_description(cleanText(descriptionOf(record)).c_str()));
  return event;
}

std::string textOf(icalcomponent* component) {
  char* text = icalcomponent_as_ical_string_r(component);
  std::string result = text != nullptr ? text : "";
  free(text);
  return result;
}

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
  char tree[17];
  std::snprintf(tree, sizeof tree, "%016llx", static_cast<unsigned long long>(fnv1a64(treeKey)));
  return std::string(tree) + "-" + textsOf(record.kind).uid + "-" +
         std::to_string(record.recordNumber) + "@kelvor";
}

IcsOutcome writeIcsCalendar(OutputSink& sink, const std::string& fileName,
                            const IcsCalendar& calendar, const std::vector<EventRecord>& records) {
  IcsOutcome outcome;
  auto [head, tail] = calendarFrame(calendar);
  const SharedParts shared(calendar);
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
    Component event = eventComponent(calendar, shared, record, *start);
    ok = sink.write(textOf(event.get()));
    ++outcome.written;
  }
  if (ok) ok = sink.write(tail);
  if (!ok) outcome.status = fileWriteFailure(fileName, sink.error());
  return outcome;
}

}  // namespace kelvor
