// libkelvor-ics.so: iCalendar files built, escaped and folded by libical.
#include <libical/ical.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <tuple>

#include "calendar/event_occurrence.h"
#include "calendar/ics_event_texts.h"
#include "calendar/modules.h"
#include "report/output_failure.h"

namespace kelvor {

namespace {

using Component = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;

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

// libical 3.0 writes an X- property without escaping its commas and
// semicolons and reads them back as separators of a list, so the calendar
// name carries neither: they become blanks, runs of blanks one, and the
// blanks at either end go.
icalproperty* calendarNameProperty(const std::string& name) {
  std::string text;
  for (char c : icsCleanText(name)) {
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
      : treeHash_(icsTreeHash(calendar.treeKey)), shared_(calendar) {
    std::tie(begin_, end_) = eventFrame();
  }
  // The VEVENT of the record starting on the day.
  const std::string& textOf(const EventRecord& record, const CalendarDay& start) {
    icalproperty_set_uid(uid_.get(), icsUidOf(treeHash_, record).c_str());
    icalproperty_set_dtstart(dtstart_.get(), dateOf(start));
    icalproperty_set_summary(summary_.get(), icsCleanText(icsSummaryOf(record)).c_str());
    icalproperty_set_description(description_.get(),
                                 icsCleanText(icsDescriptionOf(record)).c_str());
    text_ = begin_;
    append(uid_.get());
    text_ += shared_.stamp;
    append(dtstart_.get());
    text_ += shared_.ruleFor(record);
    text_ += shared_.transparent;
    text_ += categoryOf(record.kind);
    append(summary_.get());
    append(description_.get());
    if (record.wholePlace && !record.place.empty()) {
      icalproperty_set_location(location_.get(), icsCleanText(record.place).c_str());
      append(location_.get());
    }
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
      text = SharedParts::ownText(icalproperty_new_categories(icsKindTexts(kind).category));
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
  Property location_ = property(icalproperty_new_location(""));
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

IcsOutcome writeCalendar(OutputSink& sink, const std::string& fileName, const IcsCalendar& calendar,
                         const RecordSource& records) {
  // The module's words are those of its own copy of the calendar layer.
  if (!(chosenCalendarLanguage() == calendar.language)) chooseCalendarLanguage(calendar.language);
  IcsOutcome outcome;
  auto [head, tail] = calendarFrame(calendar);
  EventWriter events(calendar);
  bool ok = sink.write(head);
  Status read = records([&](const EventRecord& record) {
    if (!ok) return false;
    const int startYear = std::max<int>(calendar.fromYear, record.year);
    std::optional<CalendarDay> start = occurrenceIn(record, startYear, calendar.feb29);
    if (!start) {
      outcome.notes.push_back(leftOutNote(record));
      return true;
    }
    if (startYear > kLastIcsYear) {
      outcome.notes.push_back(record.dateText + " of " + record.name +
                              " is left out: " + "calendar files hold no year after " +
                              std::to_string(kLastIcsYear) + ".");
      return true;
    }
    ok = sink.write(events.textOf(record, *start));
    ++outcome.written;
    return ok;
  });
  if (!read) {
    outcome.status = read;
    return outcome;
  }
  if (ok) ok = sink.write(tail);
  if (!ok) outcome.status = fileWriteFailure(fileName, sink.status().message());
  return outcome;
}

constexpr IcsModule kTable{kModuleTableVersion, writeCalendar};

}  // namespace

}  // namespace kelvor

extern "C" __attribute__((visibility("default"))) const kelvor::IcsModule* kelvor_ics_module() {
  return &kelvor::kTable;
}
