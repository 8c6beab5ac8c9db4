#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/destinations.h"
#include "core/event_kinds.h"
#include "core/menu.h"
#include "core/screen_frame.h"

namespace kelvor {
namespace {

// A row's own settings must find the row again: otherwise the status line
// and the output pass would show or write another choice than the menu set.
TEST(EventKinds, EachRowIsFoundFromTheSettingsItSets) {
  std::set<std::string> words;
  for (const EventKind& kind : eventKinds()) {
    SCOPED_TRACE(kind.menuLabel);
    RunSettings s = RunSettings::defaults(2026);
    applyEventKind(s, kind);
    // Compares addresses: the lookup must return the table row itself, not an equal copy.
    EXPECT_EQ(&eventKindOf(s), &kind);
    EXPECT_EQ(eventKindNamed(kind.commandWord), &kind);
    // insert reports false in `second` when the word is already in the set, which exposes a
    // duplicate.
    EXPECT_TRUE(words.insert(kind.commandWord).second) << "command word used twice";
    EXPECT_LE(std::string(kind.statusLabel).size(), 16u) << "runs into the status line";
    EXPECT_EQ(eventLabel(s).size(), 16u);
  }
  EXPECT_EQ(eventKindNamed("weddings"), nullptr);
}

TEST(EventKinds, KindsWithoutALivingRowIgnoreTheFlag) {
  RunSettings s = RunSettings::defaults(2026);
  s.eventType = EventType::Deaths;
  s.livingOnly = true;
  // Six letters and ten blanks make up the fixed 16 characters.
  EXPECT_EQ(eventLabel(s), "Deaths          ");
}

// A calendar type without a row of words would be written as birthdays in
// calendar.conf, the CSV file and the iCalendar UIDs.
TEST(EventKinds, EachCalendarEventTypeHasWordsOfItsOwn) {
  std::set<std::string> words;
  for (EventType type : calendarEventTypes()) {
    const EventTypeWords& row = eventTypeWords(type);
    EXPECT_EQ(row.type, type);
    EXPECT_TRUE(words.insert(row.singular).second) << row.singular << " used twice";
    EXPECT_TRUE(words.insert(row.plural).second) << row.plural << " used twice";
    EXPECT_TRUE(words.insert(row.title).second) << row.title << " used twice";
  }
}

TEST(Destinations, EachRowIsFoundFromTheSettingsItSets) {
  std::set<std::string> words;
  for (const Destination& destination : destinations()) {
    SCOPED_TRACE(destination.menuLabel);
    RunSettings s = RunSettings::defaults(2026);
    s.compressedPrint = !destination.compressedPrint;
    applyDestination(s, destination);
    EXPECT_EQ(destinationOf(s).option, destination.option);
    EXPECT_STREQ(destinationOf(s).statusLabel, destination.statusLabel);
    if (destination.writer == Destination::Writer::Printer) {
      EXPECT_EQ(s.compressedPrint, destination.compressedPrint);
    } else {
      EXPECT_NE(s.compressedPrint, destination.compressedPrint) << "print size changed";
    }
    const size_t label = std::string(destination.statusLabel).size();
    EXPECT_LE(label, 16u) << "runs past the status line";
    EXPECT_EQ(destinationLabel(s).size(), std::max<size_t>(label, 10u));
    if (destination.commandWord != nullptr) {
      EXPECT_EQ(destinationNamed(destination.commandWord), &destination);
      EXPECT_TRUE(words.insert(destination.commandWord).second) << "command word used twice";
    }
  }
  EXPECT_EQ(destinationNamed("screen"), nullptr) << "the screen is no batch destination";
}

// The files of the events for other programs are marked, the spreadsheet
// and the web page among them.
TEST(Destinations, TheCalendarFilesAreMarked) {
  std::set<std::string> calendarFiles;
  for (const Destination& destination : destinations()) {
    if (destination.calendarFile) calendarFiles.insert(destination.commandWord);
  }
  EXPECT_EQ(calendarFiles, (std::set<std::string>{"ics", "pdf", "csv", "xlsx", "html"}));
  EXPECT_EQ(destinationNamed("html")->writer, Destination::Writer::HtmlFile);
  const Destination* spreadsheet = destinationNamed("xlsx");
  ASSERT_NE(spreadsheet, nullptr);
  EXPECT_STREQ(spreadsheet->menuLabel, "to Spreadsheet (.xlsx) file");
  EXPECT_EQ(spreadsheet->option, PrintOption::SpreadsheetFile);
  EXPECT_TRUE(spreadsheet->writesFile());
}

// The Print Options list the rows that are no calendar file and one item
// for all calendar files; the Calendar Files menu lists those.
TEST(Destinations, TheFileQuestionStaysBelowThePrintOptionsMenu) {
  int printItems = 0;
  int calendarFiles = 0;
  for (const Destination& destination : destinations()) {
    (destination.calendarFile ? calendarFiles : printItems) += 1;
  }
  if (calendarFiles > 0) ++printItems;
  EXPECT_GT(fileQuestionRow(), zeroItemRow(printItems));
  EXPECT_GT(fileQuestionRow(), zeroItemRow(calendarFiles));
  // Below a menu of nine items, the most the Print Options hold.
  EXPECT_EQ(fileQuestionRow(), 21);
  EXPECT_LT(fileQuestionRow(), kScreenRows - 3) << "no room left for a long file name";
}

// The destinations that take several kinds are the calendar files.
TEST(Destinations, TheCalendarFilesTakeSeveralKinds) {
  std::vector<std::string> words;
  for (const Destination& destination : destinations()) {
    if (destination.calendarFile) {
      EXPECT_TRUE(destination.writesFile()) << destination.menuLabel;
      EXPECT_TRUE(destination.hasCalendarSettings()) << destination.menuLabel;
      // The status line, and item G of the Print Options, name the kind.
      const std::string label = destination.statusLabel;
      EXPECT_EQ(label.rfind("to ", 0), 0u) << label;
      EXPECT_NE(label, "to File") << destination.menuLabel << ": name the kind of file";
      words.push_back(destination.commandWord);
    }
  }
  EXPECT_EQ(severalKindsWords(), words);
  for (const char* word : {"ics", "pdf", "csv"}) {
    EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << word;
  }
}

}  // namespace
}  // namespace kelvor
