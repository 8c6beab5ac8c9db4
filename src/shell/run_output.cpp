#include "shell/run_output.h"

#include <algorithm>
#include <vector>

#include "calendar/calendar_output.h"
#include "calendar/calendar_words.h"
#include "calendar/ics_export.h"
#include "calendar/upcoming_list.h"
#include "core/destinations.h"
#include "core/message_screen.h"
#include "core/screen_frame.h"
#include "core/screen_progress.h"
#include "platform/cp437.h"
#include "report/list_viewer.h"
#include "report/printer_device.h"
#include "run/run_messages.h"
#include "shell/menus.h"
#include "shell/run_screens.h"
#include "shell/settings_screens.h"

namespace kelvor {

namespace {

// The word after an output goes below the Run Again Options.
constexpr int kWordRow = 23;
constexpr int kWordRows = 2;

bool toFile(const RunSettings& settings) { return destinationOf(settings).writesFile(); }

void clearWithBanner(Context& context) {
  context.screen().setColors(context.settings().normalColors);
  context.screen().clear();
  drawBanner(context);
}

// The printer of a KELVOR_PRINTER setting, as the word after a print
// names it.
std::string printerWords(const std::string& setting) {
  if (setting.empty()) return "the default printer of CUPS";
  if (setting.rfind(kCupsQueuePrefix, 0) == 0) {
    return "printer " + setting.substr(std::string(kCupsQueuePrefix).size());
  }
  if (setting[0] == '|') return "the command " + setting.substr(1);
  return setting;
}

std::string eventsWord(int32_t events) {
  return std::to_string(events) + (events == 1 ? " event" : " events");
}

// What went where: "468 events written to /home/ann/birthdays.pdf",
// "468 events sent to printer office as job 12" (the queue CUPS took the
// job in, the default one too), "468 events sent to the command lpr";
// nothing for the screen.
std::string passWord(const RunSettings& settings, const PassReport& report) {
  const Destination& destination = destinationOf(settings);
  if (destination.writer == Destination::Writer::Printer) {
    const PrintReceipt& printed = report.printed;
    if (printed.job != 0) {
      return eventsWord(report.events) + " sent to printer " + printed.queue + " as job " +
             std::to_string(printed.job);
    }
    return eventsWord(report.events) + " sent to " + printerWords(printerSetting());
  }
  if (!report.path.empty()) return eventsWord(report.events) + " written to " + report.path;
  return {};
}

// The upcoming list of the calendar kinds in the list viewer: the days
// from today that the settings give, under the title "Upcoming events".
Status showUpcoming(Context& context, RunContext& runContext, RunState& run) {
  GatheredEvents events;
  Status status = gatherCalendarKinds(runContext, run, events);
  if (!status && status.code() != Status::Code::NothingFound) return status;
  const RunSettings& s = context.settings();
  const LocalTime now = context.console.time.now();
  const CalendarDay today{now.year, now.month, now.day};
  const std::vector<UpcomingEvent> upcoming =
      upcomingEvents(events.records, today, s.upcomingDays, s.feb29);
  const std::string days =
      std::to_string(s.upcomingDays) + (s.upcomingDays == 1 ? " day" : " days");
  if (upcoming.empty()) return Status::nothingFound("No events in the next " + days + ".");
  // The screens speak English, whatever language the calendar files do.
  std::vector<std::string> lines;
  {
    ScopedCalendarLanguage english("C");
    for (const UpcomingEvent& event : upcoming) lines.push_back(cp437FromUtf8(upcomingLine(event)));
  }
  ProgramState shown = context.state;
  shown.reportTitle = "Upcoming events";
  Context viewer{context.console, shown};
  viewList(viewer, "The next " + days + " from " + todayText(context.console.time),
           static_cast<int32_t>(lines.size()),
           [&lines](int32_t index) { return lines[static_cast<size_t>(index - 1)]; });
  return Status::ok();
}

// One pass to the destination of the settings, its progress drawn on the
// screen, a list for the screen shown in the list viewer.
Status deliverPass(Context& context, RunState& run, const OutputDevices& devices,
                   PassReport& report) {
  ScreenRun screenRun(context);
  OutputDevices shown = devices;
  if (!shown.showList) {
    shown.showList = [&context](RunState& run, const std::string& heading, int32_t count) {
      viewList(context, run, heading, count);
    };
  }
  if (destinationOf(context.settings()).writer == Destination::Writer::UpcomingViewer) {
    return showUpcoming(context, screenRun.context(), run);
  }
  if (isCalendarFile(context.settings())) {
    return runCalendarPass(screenRun.context(), run, shown, &report);
  }
  return runOutputPass(screenRun.context(), run, shown, &report);
}

// The word below the menu, broken at blanks, on two rows at most.
void showWord(Context& context, const std::string& word) {
  Screen& screen = context.screen();
  screen.setColors(context.settings().normalColors);
  const std::vector<std::string> rows = messageRows(cp437FromUtf8(word), kWordRow);
  for (size_t i = 0; i < rows.size() && i < size_t(kWordRows); ++i) {
    screen.writeAt(kWordRow + static_cast<int>(i), 1, rows[i]);
  }
}

void blankWord(Context& context) {
  Screen& screen = context.screen();
  screen.setColors(context.settings().normalColors);
  for (int row = kWordRow; row < kWordRow + kWordRows; ++row) screen.blank(row, 1, kScreenCols);
}

}  // namespace

std::string outputPassWithChecks(Context& context, RunState& run, const OutputDevices& devices) {
  if (toFile(context.settings()) && !confirmOutputFile(context)) {
    clearWithBanner(context);
    return {};
  }
  PassReport report;
  const Status delivered = deliverPass(context, run, devices, report);
  endWithRunFailure(context, delivered, RunPhase::Output);
  if (!delivered) {
    showRunRefusal(context, delivered.message());
    clearWithBanner(context);
    return {};
  }
  if (!run.passNotes.empty()) {
    showRunRefusal(context, leftOutMessage(run.passNotes, 3));
    clearWithBanner(context);
  }
  return passWord(context.settings(), report);
}

void RunAgainScreen(Context& context, RunState& run, const OutputDevices& devices,
                    std::string word) {
  while (true) {
    drawScreenFrame(context);
    if (!word.empty()) showWord(context, word);
    const RunAgainChoice choice = MenuSelector(context.console, runAgainMenu());
    if (!word.empty()) blankWord(context);
    word.clear();
    switch (choice) {
      case RunAgainChoice::ChangePrintOption:
        PrintOptionsScreen(context);
        break;
      case RunAgainChoice::ChangeIdentifierOption:
        drawScreenFrame(context);
        applyIdentifierChoice(context, MenuSelector(context.console, identifierMenu()));
        break;
      case RunAgainChoice::RunOutputAgain:
        drawScreenFrame(context);
        word = outputPassWithChecks(context, run, devices);
        break;
      case RunAgainChoice::ReturnToMainMenu:
        endRun(run);
        return;
      case RunAgainChoice::ReturnToSystem:
        endRun(run);
        exitProgram(context);
    }
  }
}

void runOutput(Context& context, RunState& run, const OutputDevices& devices) {
  std::string word = outputPassWithChecks(context, run, devices);
  RunAgainScreen(context, run, devices, std::move(word));
}

void runOutput(Context& context, RunState& run) { runOutput(context, run, systemOutputDevices()); }

}  // namespace kelvor
