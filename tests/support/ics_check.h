// iCalendar files checked by libical, the library of Linux desktop
// calendars: parsed, checked against RFC 5545's restrictions, and each
// yearly rule expanded with libical's recurrence iterator.
#pragma once

#include <libical/ical.h>

#include <map>
#include <string>
#include <vector>

namespace kelvor::testing {

// Checks iCalendar text in two independent ways: its raw bytes are tested for line endings, line
// length, folding and UTF-8, and libical parses the same text into a component tree. checkIcs
// drives both and gathers faults, calendar properties and events into one IcsCheck. Libical's
// complaints are read from the tree before and after its restriction check. Text taken from
// libical is copied into std::string, so the result stays usable after the tree is freed.
struct IcsEvent {
  std::string uid;
  std::string summary;
  std::string description;
  std::string location;  // empty when the event has none
  std::string categories;
  std::string dtstart;  // YYYYMMDD
  std::string rrule;
  std::vector<std::string> occurrences;  // YYYYMMDD in the years asked for
};

struct IcsCheck {
  std::vector<std::string> errors;  // X-LIC-ERROR texts, parse and restriction check
  std::vector<std::string> lineFaults;
  std::map<std::string, std::string> calendar;  // VERSION, PRODID, CALSCALE, X-WR-CALNAME
  std::vector<IcsEvent> events;
  // Stays false when libical parses nothing, since checkIcs then returns before the restriction
  // check.
  bool restrictionsHold = false;
};

// Keeps the date and drops any time of day: 24 May 2027 gives "20270524".
inline std::string dateText(const icaltimetype& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", t.year, t.month, t.day);
  return text;
}

// True when `bytes` is well-formed UTF-8 (lead and continuation bytes).
inline bool wellFormedUtf8(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // The lead byte tells how many continuation bytes follow: 0xC3 gives 1, 0xE2 gives 2. A
    // continuation byte in the lead position matches no pattern and gives -1.
    int more = c < 0x80             ? 0
               : (c & 0xE0) == 0xC0 ? 1
               : (c & 0xF0) == 0xE0 ? 2
               : (c & 0xF8) == 0xF0 ? 3
                                    : -1;
    // i + more is the index of the character's last byte, so a sequence cut off by the end of the
    // string is rejected before the loop below reads it.
    if (more < 0 || (more > 0 && i + static_cast<size_t>(more) >= bytes.size())) return false;
    for (int k = 1; k <= more; ++k) {
      if ((static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]) & 0xC0) != 0x80)
        return false;
    }
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

// Lines end in CR LF, hold at most 75 octets, never start with a UTF-8
// continuation byte (a fold inside a character), and unfold to UTF-8.
inline std::vector<std::string> checkLines(const std::string& text) {
  // Length and folding are judged on each physical line, UTF-8 on the logical line put together
  // from its folds.
  std::vector<std::string> faults;
  size_t start = 0;
  std::string logical;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      faults.push_back("no CR LF after: " + text.substr(start, 40));
      break;
    }
    std::string line = text.substr(start, end - start);
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) {
      faults.push_back("bare line break in: " + line);
    }
    // The leading blank of a folded line counts towards the 75 octets.
    if (line.size() > 75) faults.push_back("longer than 75 octets: " + line);
    if (!line.empty() && line[0] == ' ') {
      if (line.size() > 1 && (static_cast<unsigned char>(line[1]) >> 6) == 2) {
        faults.push_back("folded inside a character: " + line);
      }
      logical += line.substr(1);
    } else {
      // A line without a leading blank ends the logical line before it, which can only now be
      // checked as a whole.
      if (!logical.empty() && !wellFormedUtf8(logical)) faults.push_back("not UTF-8: " + logical);
      logical = line;
    }
    start = end + 2;
  }
  // The last logical line has no successor to trigger its check.
  if (!logical.empty() && !wellFormedUtf8(logical)) faults.push_back("not UTF-8: " + logical);
  return faults;
}

// Libical attaches an error to the component it concerns, so the whole tree is walked, a
// component's own errors before those of its children.
inline void collectErrors(icalcomponent* component, std::vector<std::string>& errors) {
  for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY);
       p != nullptr; p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
    errors.push_back(icalproperty_get_xlicerror(p));
  }
  for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
       c != nullptr; c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
    collectErrors(c, errors);
  }
}

// The value as it is written in the file, with iCalendar escapes such as "\," left in; empty when
// the property is missing.
inline std::string propertyText(icalcomponent* c, icalproperty_kind kind) {
  icalproperty* p = icalcomponent_get_first_property(c, kind);
  if (p == nullptr) return {};
  const char* text = icalproperty_get_value_as_string(p);
  return text != nullptr ? text : "";
}

// The decoded text, with escapes resolved, for comparing with what a reader sees.
inline std::string textValue(icalcomponent* c, icalproperty_kind kind) {
  icalproperty* p = icalcomponent_get_first_property(c, kind);
  if (p == nullptr) return {};
  icalvalue* v = icalproperty_get_value(p);
  const char* text = v != nullptr ? icalvalue_get_text(v) : nullptr;
  return text != nullptr ? text : "";
}

// Expands the rule of each event over the years from `firstYear` to
// `lastYear`.
inline IcsCheck checkIcs(const std::string& text, int firstYear = 2027, int lastYear = 2028) {
  IcsCheck check;
  check.lineFaults = checkLines(text);
  icalcomponent* root = icalparser_parse_string(text.c_str());
  if (root == nullptr) {
    check.errors.push_back("libical parsed nothing");
    return check;
  }
  collectErrors(root, check.errors);
  check.restrictionsHold = icalrestriction_check(root) != 0;
  // Errors already in the tree are collected a second time here, so the list shows whether there
  // are errors, not how many.
  collectErrors(root, check.errors);  // the restriction check adds its findings
  check.calendar["VERSION"] = propertyText(root, ICAL_VERSION_PROPERTY);
  check.calendar["PRODID"] = propertyText(root, ICAL_PRODID_PROPERTY);
  check.calendar["CALSCALE"] = propertyText(root, ICAL_CALSCALE_PROPERTY);
  for (icalproperty* p = icalcomponent_get_first_property(root, ICAL_X_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(root, ICAL_X_PROPERTY)) {
    icalvalue* v = icalproperty_get_value(p);
    const char* value =
        icalvalue_isa(v) == ICAL_TEXT_VALUE ? icalvalue_get_text(v) : icalproperty_get_x(p);
    // Of several X- properties with the same name, the last one stays in the map.
    check.calendar[icalproperty_get_x_name(p)] = value != nullptr ? value : "";
  }
  for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
       e != nullptr; e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
    IcsEvent event;
    event.uid = propertyText(e, ICAL_UID_PROPERTY);
    event.summary = textValue(e, ICAL_SUMMARY_PROPERTY);
    event.description = textValue(e, ICAL_DESCRIPTION_PROPERTY);
    event.location = textValue(e, ICAL_LOCATION_PROPERTY);
    event.categories = propertyText(e, ICAL_CATEGORIES_PROPERTY);
    icaltimetype start = icalcomponent_get_dtstart(e);
    event.dtstart = dateText(start);
    icalproperty* rule = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY);
    if (rule != nullptr) {
      struct icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
      event.rrule = icalrecurrencetype_as_string(&recurrence);
      icalrecur_iterator* it = icalrecur_iterator_new(recurrence, start);
      // The iterator starts at DTSTART, not at firstYear. With the default years, a yearly rule
      // from 19250605 steps through 1925 to 2026 unrecorded, keeps 2027 and 2028, and stops at
      // 2029. The step limit bounds a rule that never gets past lastYear.
      for (int step = 0; it != nullptr && step < 20000; ++step) {
        icaltimetype next = icalrecur_iterator_next(it);
        // A null time means the rule has no more occurrences.
        if (icaltime_is_null_time(next) || next.year > lastYear) break;
        if (next.year >= firstYear) event.occurrences.push_back(dateText(next));
      }
      if (it != nullptr) icalrecur_iterator_free(it);
    }
    check.events.push_back(event);
  }
  icalcomponent_free(root);
  return check;
}

}  // namespace kelvor::testing
