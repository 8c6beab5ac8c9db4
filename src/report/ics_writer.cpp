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
  const char* uid;        // in the UID
  const char* category;   // CATEGORIES
  const char* verb;       // first words of the DESCRIPTION
  const char* yearWord;   // before the year in the SUMMARY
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

// Every year on the event's day; a 29 February event on the last day of
// February, or on the 60th day of the year (1 March when February has 28).
struct icalrecurrencetype yearlyRule(const EventRecord& record, Feb29Rule rule) {
  const char* text = "FREQ=YEARLY";
  if (record.month == 2 && record.day == 29) {
    text = rule == Feb29Rule::Mar1 ? "FREQ=YEARLY;BYYEARDAY=60" : "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1";
  }
  return icalrecurrencetype_from_string(text);
}

std::string summaryOf(const EventRecord& record) {
  std::string inBrackets = textsOf(record.kind).yearWord;
  if (record.year > 0) {
    if (!inBrackets.empty()) inBrackets += " ";
    inBrackets += std::to_string(record.year);
  }
  return inBrackets.empty() ? record.name : record.name + " (" + inBrackets + ")";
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

// TEXT values are escaped by libical; an X property gets a TEXT value so
// that its commas, semicolons and line breaks are escaped as well.
icalproperty* textProperty(const char* xName, const std::string& text) {
  icalproperty* property = icalproperty_new(ICAL_X_PROPERTY);
  icalproperty_set_x_name(property, xName);
  icalproperty_set_value(property, icalvalue_new_text(text.c_str()));
  return property;
}

Component eventComponent(const IcsCalendar& calendar, const EventRecord& record,
                         const CalendarDay& start) {
  Component event(icalcomponent_new(ICAL_VEVENT_COMPONENT), icalcomponent_free);
  icalcomponent* e = event.get();
  icalcomponent_add_property(e, icalproperty_new_uid(icsEventUid(calendar.treeKey, record).c_str()));
  icalcomponent_add_property(
      e, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
             calendar.stamp, 0, icaltimezone_get_utc_timezone())));
  icalcomponent_add_property(e, icalproperty_new_dtstart(dateOf(start)));
  icalcomponent_add_property(e, icalproperty_new_rrule(yearlyRule(record, calendar.feb29)));
  icalcomponent_add_property(e, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
  icalcomponent_add_property(e, icalproperty_new_categories(textsOf(record.kind).category));
  icalcomponent_add_property(e, icalproperty_new_summary(summaryOf(record).c_str()));
  icalcomponent_add_property(e, icalproperty_new_description(descriptionOf(record).c_str()));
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
  icalcomponent_add_property(c, textProperty("X-WR-CALNAME", calendar.name));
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
  bool ok = sink.write(head);
  for (const EventRecord& record : records) {
    if (!ok) break;
    std::optional<CalendarDay> start =
        occurrenceIn(record, std::max<int>(calendar.fromYear, record.year), calendar.feb29);
    if (!start) {
      outcome.notes.push_back(leftOutNote(record));
      continue;
    }
    Component event = eventComponent(calendar, record, *start);
    ok = sink.write(textOf(event.get()));
    ++outcome.written;
  }
  if (ok) ok = sink.write(tail);
  if (!ok) outcome.status = Status::ioError(fileWriteFailure(fileName, sink.error()));
  return outcome;
}

}  // namespace kelvor
