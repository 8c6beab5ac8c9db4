// The royal family tree exported to iCalendar by the program itself:
// libical reads every event without an error, a real calendar client
// (calcurse) imports the file and shows the known anniversaries on their
// days, and the UIDs stay when the GEDCOM file is moved and renamed.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/ics_check.h"
#include "support/journey.h"
#include "support/outside_tool.h"
#include "support/shared_data.h"

namespace kelvor::testing {
namespace {

// Exports a copy of the family tree through a batch run and checks the resulting iCalendar text in
// three ways: parsed by checkIcs, imported into calcurse, and compared with a second export. Each
// test has its own JourneyHome and works on a copy inside it, so renaming or moving the tree never
// touches the shared file. The tests go through exported, which fixes the event kinds and format,
// so their results are comparable.
const std::string kRoyal = std::string(KELVOR_SHARED_DATA) + "/royal92.ged";
const char* const kAllKinds = "--events=all-birthdays,all-marriages,deaths,burials";

// A copy of the royal tree at `path` (directories made as needed).
void copyRoyal(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::copy_file(kRoyal, path, std::filesystem::copy_options::overwrite_existing);
}

// A nonzero exit is recorded as a failure but does not stop the test; whatever was printed is
// still returned.
std::string exported(const JourneyHome& home, const std::string& gedcom,
                     std::vector<std::string> options = {}) {
  std::vector<std::string> arguments{"--batch", "--to=ics", kAllKinds, "--divorced"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back(gedcom);
  const JourneyHome::Run run = home.batch(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  return run.out;
}

// Skips the first 16 characters of the UID and compares all the rest, so a caller need not know
// how a UID begins. "-birth-1@kelvor" therefore does not match "-birth-11@kelvor". The result
// points into check.events, so check must outlive it; null means no match.
const IcsEvent* eventWithUid(const IcsCheck& check, const std::string& suffix) {
  for (const IcsEvent& e : check.events) {
    if (e.uid.size() > suffix.size() && e.uid.substr(16) == suffix) return &e;
  }
  return nullptr;
}

TEST(RoyalIcs, EveryEventParsesAndFallsOnItsDay) {
  KELVOR_REQUIRE_SHARED_FILE(kRoyal);
  JourneyHome home;
  const std::string gedcom = home.file("trees/royal92.ged");
  copyRoyal(gedcom);
  IcsCheck check = checkIcs(exported(home, gedcom));
  EXPECT_TRUE(check.errors.empty()) << ::testing::PrintToString(check.errors);
  EXPECT_TRUE(check.lineFaults.empty()) << ::testing::PrintToString(check.lineFaults);
  EXPECT_TRUE(check.restrictionsHold);
  EXPECT_EQ(check.calendar["X-WR-CALNAME"], "royal92 birthdays marriages deaths and burials");
  // Guards the loop below, which would pass without checking anything if the calendar were empty.
  ASSERT_GT(check.events.size(), 1000u);

  const IcsEvent* victoria = eventWithUid(check, "-birth-1@kelvor");
  ASSERT_NE(victoria, nullptr);
  EXPECT_EQ(victoria->summary, "Victoria HANOVER Queen of England (born 1819)");
  EXPECT_EQ(victoria->categories, "birthday");
  EXPECT_EQ(victoria->occurrences, (std::vector<std::string>{"20270524", "20280524"}));
  // The couple is found by summary, and the flag makes the test fail if no event carries it, since
  // the checks inside the loop would then never run.
  bool wedding = false;
  for (const IcsEvent& e : check.events) {
    if (e.summary ==
        "Albert Augustus Charles Prince and Victoria HANOVER Queen of England (married 1840)") {
      wedding = true;
      EXPECT_EQ(e.categories, "anniversary");
      EXPECT_EQ(e.occurrences, (std::vector<std::string>{"20270210", "20280210"}));
    }
    // The known events show one date in 2027 and one in 2028, so a yearly event has exactly two
    // occurrences; one that did not recur, or recurred more often, would give another count.
    EXPECT_EQ(e.occurrences.size(), 2u) << e.summary << " recurs once a year";
  }
  EXPECT_TRUE(wedding);
}

TEST(RoyalIcs, CalcurseShowsTheKnownAnniversariesOnTheirDays) {
  KELVOR_REQUIRE_SHARED_FILE(kRoyal);
  KELVOR_REQUIRE_TOOL("calcurse");
  JourneyHome home;
  const std::string gedcom = home.file("trees/royal92.ged");
  copyRoyal(gedcom);
  const std::string file = home.file("royal92.ics");
  writeText(file, exported(home, gedcom));
  const std::string calendar = home.subdir("calcurse");
  // A data directory of its own keeps calcurse away from the calendar of whoever runs the tests.
  const std::string dir = "-D " + shellQuoted(calendar);
  const CommandResult imported =
      runCommand("calcurse " + dir + " -i " + shellQuoted(file) + " 2>&1");
  ASSERT_EQ(imported.status, 0) << imported.output;
  // The leading space matters: "10 skipped" contains "0 skipped" but not " 0 skipped".
  EXPECT_NE(imported.output.find(" 0 skipped"), std::string::npos) << imported.output;

  // Asks calcurse for a single day. Input date format 4 is year-month-day with hyphens, matching
  // the dates passed below.
  auto day = [&](const std::string& date) {
    return runCommand("calcurse " + dir + " --input-datefmt 4 -Q --from " + date + " --days 1")
        .output;
  };
  EXPECT_NE(day("2027-05-24").find(" * Victoria HANOVER Queen of England (born 1819)"),
            std::string::npos);
  EXPECT_NE(day("2027-02-10")
                .find(" * Albert Augustus Charles Prince and Victoria HANOVER Queen of England "
                      "(married 1840)"),
            std::string::npos);
  // The day before must not list her, which catches an event that is a day early or spans several
  // days.
  EXPECT_EQ(day("2027-05-23").find("Victoria HANOVER Queen of England (born 1819)"),
            std::string::npos);
  // Born 29 February 1964: the last day of February every year.
  EXPECT_NE(day("2027-02-28").find(" * James Robert Bruce OGILVY (1964)"), std::string::npos);
  // 2028 is a leap year, so the birthday belongs on the 29th and must be absent from the 28th;
  // 2027 has no 29th, so there it falls on the 28th.
  EXPECT_NE(day("2028-02-29").find(" * James Robert Bruce OGILVY (1964)"), std::string::npos);
  EXPECT_EQ(day("2028-02-28").find("OGILVY (1964)"), std::string::npos);
}

// A set drops repeated UIDs, so its size equals the number of events only when no two events share
// one.
std::set<std::string> uidsOf(const std::string& text) {
  std::set<std::string> uids;
  for (const IcsEvent& e : checkIcs(text).events) uids.insert(e.uid);
  return uids;
}

TEST(RoyalIcs, UidsStayWhenTheGedcomFileIsMovedAndRenamed) {
  KELVOR_REQUIRE_SHARED_FILE(kRoyal);
  JourneyHome home;
  const std::string first = home.file("trees/royal92.ged");
  copyRoyal(first);
  const std::string before = exported(home, first);
  // The new path changes the directory, the base name and the case of the extension, and adds
  // spaces. The calendar name follows the new base name, while the UIDs must depend on none of
  // these.
  const std::string moved = home.file("elsewhere/family tree/kings and queens.GED");
  std::filesystem::create_directories(std::filesystem::path(moved).parent_path());
  std::filesystem::rename(first, moved);
  const std::string after = exported(home, moved);
  EXPECT_EQ(checkIcs(after).calendar["X-WR-CALNAME"],
            "kings and queens birthdays marriages deaths and burials");
  const std::set<std::string> uids = uidsOf(before);
  EXPECT_EQ(uids.size(), checkIcs(before).events.size()) << "every UID once";
  // Comparing whole sets catches UIDs that were lost as well as ones that were added.
  EXPECT_EQ(uidsOf(after), uids);
}

}  // namespace
}  // namespace kelvor::testing
