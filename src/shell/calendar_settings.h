// The settings of a calendar file or of the upcoming list, shown when one
// is chosen in the Print Options: one line a setting with its value, a
// letter to change it, in the way of the Modifiers Menu. Only the settings
// that apply to the chosen destination are listed.
#pragma once

#include <string_view>

#include "core/destinations.h"
#include "core/menu.h"
#include "core/program_state.h"

namespace kelvor {

enum class CalendarSetting {
  Kinds,         // the event kinds, in the Calendar Events menu
  LivingOnly,    // living people only
  Year,          // the PDF calendar's year, and the year of the ages
  Months,        // the PDF calendar's months
  WeekStart,     // locale's, Monday, Sunday
  Paper,         // locale's, A4, Letter
  Feb29,         // 28 February or 1 March
  IcsFromYear,   // the first year of the iCalendar recurrences
  Ages,          // the years reached, in the last CSV column
  UpcomingDays,  // the days of the upcoming list
  Christenings,  // a christening stands in for a birth without day or month
  Continue,
};

// The settings menu of `destination` (a row with hasCalendarSettings)
// built from the settings.
Menu<CalendarSetting> calendarSettingsMenu(const Destination& destination,
                                           const RunSettings& settings);

// Repeated, with its items rebuilt, until "0" (Continue); then the
// settings are saved in calendar.conf (saveCalendarConfig).
void CalendarSettingsScreen(Context& context, const Destination& destination);

// The prompts of the number fields, on row 22 before the field at column 35.
inline constexpr std::string_view kCalendarYearPrompt = "Year of the calendar: ";
inline constexpr std::string_view kFirstMonthPrompt = "First month (1-12): ";
inline constexpr std::string_view kLastMonthPrompt = "Last month (1-12): ";
inline constexpr std::string_view kIcsFromPrompt = "First year of the .ics: ";
inline constexpr std::string_view kUpcomingDaysPrompt = "Days from today (1-366): ";

}  // namespace kelvor
