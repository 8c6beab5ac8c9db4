#include <gtest/gtest.h>

#include <set>
#include <string>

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
    EXPECT_EQ(&eventKindOf(s), &kind);
    EXPECT_EQ(eventKindNamed(kind.commandWord), &kind);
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
  EXPECT_EQ(eventLabel(s), "Deaths          ");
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
    EXPECT_LE(std::string(destination.statusLabel).size(), 10u) << "runs into the status line";
    EXPECT_EQ(destinationLabel(s).size(), 10u);
    if (destination.commandWord != nullptr) {
      EXPECT_EQ(destinationNamed(destination.commandWord), &destination);
      EXPECT_TRUE(words.insert(destination.commandWord).second) << "command word used twice";
    }
  }
  EXPECT_EQ(destinationNamed("screen"), nullptr) << "the screen is no batch destination";
}

// The files of the calendar layer take the events of several kinds; the
// web page is a choice of batch runs only, after the menu's nine rows.
TEST(Destinations, CalendarFilesAndTheRowsOfTheMenu) {
  std::set<std::string> calendarFiles;
  for (const Destination& destination : destinations()) {
    if (destination.calendarFile) calendarFiles.insert(destination.commandWord);
  }
  EXPECT_EQ(calendarFiles, (std::set<std::string>{"csv", "html", "ics", "pdf"}));
  ASSERT_EQ(printMenuDestinations().size(), 9u);
  for (const Destination& destination : printMenuDestinations()) {
    EXPECT_NE(destination.option, PrintOption::HtmlFile);
  }
  EXPECT_EQ(destinationNamed("html")->writer, Destination::Writer::HtmlFile);
}

TEST(Destinations, TheFileQuestionStaysBelowThePrintOptionsMenu) {
  const int items = static_cast<int>(printMenuDestinations().size());
  EXPECT_GT(fileQuestionRow(), zeroItemRow(items));
  // Where the six destinations have always asked.
  if (items == 6) {
    EXPECT_EQ(fileQuestionRow(), 18);
  }
  EXPECT_LT(fileQuestionRow(), kScreenRows - 3) << "no room left for a long file name";
}

}  // namespace
}  // namespace kelvor
