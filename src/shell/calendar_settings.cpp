/*
 * Runs the menu in which the user changes the settings of a calendar file or the upcoming list. A
 * table says which destinations list a setting, and the menu is built from it with the present
 * values as labels. A choice leads to a number field, to the submenu of event kinds or straight to
 * the next value; the result goes at once into the session's RunSettings, from which the next pass
 * builds the labels anew. Continue ends the loop and saves the settings, and a failed save is told
 * on the screen before control returns.
 */
#include "shell/calendar_settings.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "calendar/ics_writer.h"
#include "calendar/upcoming_list.h"
#include "core/event_kinds.h"
#include "core/message_screen.h"
#include "core/screen_frame.h"
#include "platform/cp437.h"
#include "run/run_messages.h"
#include "shell/calendar_config.h"
#include "shell/menus.h"
#include "shell/settings_screens.h"

namespace kelvor {

namespace {

using Writer = Destination::Writer;

constexpr int kNumberRow = 22;
// A prompt is written to end just before this column, so the typed digits line up whatever its
// length: the 20 characters of kFirstMonthPrompt start at column 15.
constexpr int kNumberColumn = 35;
// The rows of a failure's sentence, from kNumberRow, above "Hit any key".
constexpr size_t kFailureRows = 2;

// Which destinations list a setting: those of `writers`, or, when it
// names none, every destination with calendar settings. A new calendar
// file (a destination row with calendarFile) lists every setting that
// names no writers; it is added to the writers of each other setting it
// takes.
struct SettingUse {
  CalendarSetting setting;
  std::vector<Writer> writers;
};

// The menu keeps the order of these rows, so a row put in the middle shifts the letters of those
// after it. For XlsxFile the rows that apply are Kinds, LivingOnly, Year, Feb29, Ages and
// Christenings.
const std::vector<SettingUse>& settingUses() {
  static const std::vector<SettingUse> uses = {
      {CalendarSetting::Kinds, {}},
      {CalendarSetting::LivingOnly, {}},
      {CalendarSetting::Year,
       {Writer::PdfFile, Writer::HtmlFile, Writer::CsvFile, Writer::XlsxFile}},
      {CalendarSetting::Months, {Writer::PdfFile, Writer::HtmlFile}},
      {CalendarSetting::WeekStart, {Writer::PdfFile, Writer::HtmlFile}},
      {CalendarSetting::Paper, {Writer::PdfFile}},
      {CalendarSetting::Feb29, {}},
      {CalendarSetting::IcsFromYear, {Writer::ICalendarFile}},
      {CalendarSetting::Ages, {Writer::CsvFile, Writer::XlsxFile}},
      {CalendarSetting::UpcomingDays, {Writer::UpcomingViewer}},
      // Every calendar output holds birthdays when they are among its
      // kinds; last, so that the letters of the others stay.
      {CalendarSetting::Christenings, {}},
  };
  return uses;
}

bool applies(const SettingUse& use, const Destination& destination) {
  if (use.writers.empty()) return true;
  for (Writer writer : use.writers) {
    if (writer == destination.writer) return true;
  }
  return false;
}

// A number as the Modifiers Menu shows it, a blank in front.
std::string numberText(int value) {
  // The blank in "% d" is the sign place of a number that is not negative: 2027 gives " 2027". The
  // labels that use this text therefore end in a colon without a blank.
  char text[16];
  std::snprintf(text, sizeof text, "% d", value);
  return text;
}

std::string kindsText(const RunSettings& s) {
  std::string words;
  for (EventType type : calendarEventTypes()) {
    // Reads the effective kinds, not the stored calendarKinds, where 0 stands for the Event
    // Selection's kind.
    if ((effectiveCalendarKinds(s) & calendarKindBit(type)) == 0) continue;
    if (!words.empty()) words += ", ";
    words += eventTypeWords(type).title;
  }
  return words;
}

const char* weekStartWord(WeekStart start) {
  switch (start) {
    case WeekStart::Monday:
      return "Monday";
    case WeekStart::Sunday:
      return "Sunday";
    case WeekStart::Locale:
      break;
  }
  return "the locale's";
}

const char* paperWord(PaperChoice paper) {
  switch (paper) {
    case PaperChoice::A4:
      return "A4";
    case PaperChoice::Letter:
      return "Letter";
    case PaperChoice::Locale:
      break;
  }
  return "the locale's";
}

// The year 0 becomes the current one for the label alone; the setting stays 0 and so goes on
// following the current year.
int yearShown(int16_t year, const RunSettings& s) { return year != 0 ? year : s.currentYear; }

std::string settingLabel(CalendarSetting setting, const RunSettings& s) {
  using C = CalendarSetting;
  switch (setting) {
    case C::Kinds:
      return "Events: " + kindsText(s);
    case C::LivingOnly:
      return std::string("Living people only: ") + yesNoWord(effectiveCalendarLiving(s));
    case C::Year:
      return "Year:" + numberText(yearShown(s.calendarYear, s));
    case C::Months:
      return "Months: " + std::to_string(s.calendarFirstMonth) + "-" +
             std::to_string(s.calendarLastMonth);
    case C::WeekStart:
      return std::string("Week starts on: ") + weekStartWord(s.calendarWeekStart);
    case C::Paper:
      return std::string("Paper: ") + paperWord(s.calendarPaper);
    case C::Feb29:
      // Both texts are six characters wide, so the label keeps its length when the rule changes.
      return std::string("29 February in other years: ") +
             (s.feb29 == Feb29Rule::Mar1 ? " 1 Mar" : "28 Feb");
    case C::IcsFromYear:
      return "First year of the .ics:" + numberText(yearShown(s.icsFromYear, s));
    case C::Ages:
      return std::string("Ages shown: ") + yesNoWord(s.showAges);
    case C::UpcomingDays:
      return "Days from today:" + numberText(s.upcomingDays);
    case C::Christenings:
      return std::string("Christening for a birth without day: ") + yesNoWord(s.christenings);
    case C::Continue:
      break;
  }
  return "Continue";
}

// The number typed after `prompt` on row 22, or nothing when it lies
// outside low..high (the bell sounds). An empty field gives 0.
std::optional<int> askNumber(Context& context, std::string_view prompt, int width, int low,
                             int high) {
  Screen& screen = context.screen();
  screen.setColors(context.settings().normalColors);
  screen.moveCursor(kNumberRow, kNumberColumn - static_cast<int>(prompt.size()));
  screen.write(prompt);
  screen.moveCursor(kNumberRow, kNumberColumn);
  const int value = numberFieldValue(readNumberField(context, width));
  // Blanked before the range test, so a refused number leaves nothing on the row either. The 0 of
  // an empty field passes where low is 0, which puts a year back to the current one; where low is
  // 1, as for the first month and the days, it is refused.
  screen.blank(kNumberRow, 1, kScreenCols);
  if (value < low || value > high) {
    context.console.sound.bell();
    return std::nullopt;
  }
  return value;
}

// Settles the kinds chosen, so that a change starts from what is shown.
void settleKinds(RunSettings& s) {
  // Kinds of 0 stand for the Event Selection's kind; the living flag is worked out while
  // calendarKinds still has its old value, before the next line may replace that 0.
  s.calendarLivingOnly = effectiveCalendarLiving(s);
  s.calendarKinds = effectiveCalendarKinds(s);
}

Menu<std::optional<EventType>> calendarEventsMenu(const RunSettings& s) {
  Menu<std::optional<EventType>> menu{
      "Calendar Events", {}, {"Return to Calendar Settings", std::nullopt}};
  for (EventType type : calendarEventTypes()) {
    const bool chosen = (effectiveCalendarKinds(s) & calendarKindBit(type)) != 0;
    menu.items.push_back(
        {std::string(eventTypeWords(type).title) + ": " + yesNoWord(chosen), type});
  }
  return menu;
}

// Each kind is turned on or off; the last one stays (the bell sounds).
void CalendarEventsScreen(Context& context) {
  RunSettings& s = context.settings();
  while (true) {
    drawScreenFrame(context);
    const std::optional<EventType> type = MenuSelector(context.console, calendarEventsMenu(s));
    if (!type) return;
    settleKinds(s);
    // Exclusive or flips the bit of the chosen kind: 0b011 with 0b001 gives 0b010. Then 0b010 with
    // 0b010 gives 0, which may not be stored, because it would bring back the Event Selection's
    // kind instead of leaving none.
    const uint8_t bits = s.calendarKinds ^ calendarKindBit(*type);
    if (bits == 0) {
      context.console.sound.bell();
    } else {
      s.calendarKinds = bits;
    }
  }
}

template <typename Choice>
Choice nextOf(std::initializer_list<Choice> order, Choice now) {
  // Steps through the list as a ring: Locale, Monday, Sunday, then Locale again. A value not in
  // the list gives the first entry, so the list must not be empty.
  for (auto it = order.begin(); it != order.end(); ++it) {
    if (*it == now) return std::next(it) == order.end() ? *order.begin() : *std::next(it);
  }
  return *order.begin();
}

void changeSetting(Context& context, CalendarSetting setting) {
  RunSettings& s = context.settings();
  using C = CalendarSetting;
  switch (setting) {
    case C::Kinds:
      CalendarEventsScreen(context);
      break;
    case C::LivingOnly:
      // The flag on the screen may come from the Event Selection, so it is settled before it is
      // flipped; flipping the stored one could leave the label as it was.
      settleKinds(s);
      s.calendarLivingOnly = !s.calendarLivingOnly;
      break;
    case C::Year:
      if (auto year = askNumber(context, kCalendarYearPrompt, 4, 0, 9999)) {
        s.calendarYear = static_cast<int16_t>(*year);
      }
      break;
    case C::Months: {
      // Both months are asked for before either is stored, and the last may not lie below the
      // first: after a 5, a 3 sounds the bell and the old range stays whole.
      auto first = askNumber(context, kFirstMonthPrompt, 2, 1, 12);
      if (!first) break;
      auto last = askNumber(context, kLastMonthPrompt, 2, *first, 12);
      if (!last) break;
      s.calendarFirstMonth = static_cast<int16_t>(*first);
      s.calendarLastMonth = static_cast<int16_t>(*last);
      break;
    }
    case C::WeekStart:
      s.calendarWeekStart =
          nextOf({WeekStart::Locale, WeekStart::Monday, WeekStart::Sunday}, s.calendarWeekStart);
      break;
    case C::Paper:
      s.calendarPaper =
          nextOf({PaperChoice::Locale, PaperChoice::A4, PaperChoice::Letter}, s.calendarPaper);
      break;
    case C::Feb29:
      s.feb29 = s.feb29 == Feb29Rule::Feb28 ? Feb29Rule::Mar1 : Feb29Rule::Feb28;
      break;
    case C::IcsFromYear:
      if (auto year = askNumber(context, kIcsFromPrompt, 4, 0, kLastIcsYear)) {
        s.icsFromYear = static_cast<int16_t>(*year);
      }
      break;
    case C::Ages:
      s.showAges = !s.showAges;
      break;
    case C::UpcomingDays:
      if (auto days = askNumber(context, kUpcomingDaysPrompt, 3, 1, kMostUpcomingDays)) {
        s.upcomingDays = static_cast<int16_t>(*days);
      }
      break;
    case C::Christenings:
      s.christenings = !s.christenings;
      break;
    case C::Continue:
      break;
  }
}

// "to PDF month calendar (.pdf) file" gives "Settings: PDF month calendar
// (.pdf) file".
std::string settingsTitle(const Destination& destination) {
  std::string label = destination.menuLabel;
  // Cuts the three characters of "to " at the front; a label that does not begin with them is
  // taken whole.
  if (label.rfind("to ", 0) == 0) label.erase(0, 3);
  return "Settings: " + label;
}

// Told once a session, below the menu, from row 22; the user goes on
// with the settings of this session.
void tellSaveFailure(Context& context, const Status& failure) {
  if (context.state.calendarConfigWarningShown) return;
  // Kept in the program state, not in this screen, so a later failing save in the session returns
  // at the test above.
  context.state.calendarConfigWarningShown = true;
  Screen& screen = context.screen();
  screen.setColors(context.settings().normalColors);
  const std::vector<std::string> rows = messageRows(cp437FromUtf8(failure.message()), kNumberRow);
  // Rows past kFailureRows are dropped: the sentence takes rows 22 and 23, which leaves row 24 for
  // the key prompt. These three rows are blanked after the key.
  for (size_t i = 0; i < rows.size() && i < kFailureRows; ++i) {
    screen.writeAt(kNumberRow + static_cast<int>(i), 1, rows[i]);
  }
  screen.writeAt(kNumberRow + static_cast<int>(kFailureRows), 1, kHitAnyKey);
  context.waitKey();
  for (int row = kNumberRow; row <= kNumberRow + static_cast<int>(kFailureRows); ++row) {
    screen.blank(row, 1, kScreenCols);
  }
}

}  // namespace

Menu<CalendarSetting> calendarSettingsMenu(const Destination& destination,
                                           const RunSettings& settings) {
  Menu<CalendarSetting> menu{
      settingsTitle(destination), {}, {"Continue", CalendarSetting::Continue}};
  for (const SettingUse& use : settingUses()) {
    if (applies(use, destination)) {
      menu.items.push_back({settingLabel(use.setting, settings), use.setting});
    }
  }
  return menu;
}

void CalendarSettingsScreen(Context& context, const Destination& destination) {
  while (true) {
    drawScreenFrame(context);
    const CalendarSetting setting =
        MenuSelector(context.console, calendarSettingsMenu(destination, context.settings()));
    if (setting == CalendarSetting::Continue) break;
    changeSetting(context, setting);
  }
  // Kept for the next session; a file that cannot be written loses
  // nothing of this one.
  const Status saved = saveCalendarConfig(context.state, context.settings());
  if (!saved) tellSaveFailure(context, saved);
}

}  // namespace kelvor
