// Batch runs to an iCalendar file: the events the same settings list, of
// one kind or several, in a file libical parses without a single error,
// with UIDs that survive a moved database.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "platform/files.h"
#include "shell_test_support.h"
#include "support/batch_run.h"
#include "support/ics_check.h"
#include "support/paf_fixture.h"

namespace kelvor::testing {
namespace {

using IcsRun = BatchRun;

// `words` is a copy, so the output option can go in front and the database directory last without
// touching the caller's list. `when` sets the run's clock; the 2026 handed to batchRun stays the
// same even when a test moves `when`.
IcsRun runIcs(std::vector<std::string> words, const std::string& dir,
              LocalTime when = LocalTime{2026, 12, 24, 10, 0, 0}) {
  words.insert(words.begin(), "--to=ics");
  words.push_back(dir);
  return batchRun(words, FixedTime(when), 2026);
}

// None of these checks stops the test, so a faulty file still shows its other faults and the
// comparisons that follow.
void expectClean(const IcsCheck& check) {
  EXPECT_TRUE(check.errors.empty()) << ::testing::PrintToString(check.errors);
  EXPECT_TRUE(check.lineFaults.empty()) << ::testing::PrintToString(check.lineFaults);
  EXPECT_TRUE(check.restrictionsHold);
}

// Texts that quote, separate, escape or control, names at the 17-byte
// limit of a name text, a person without any name, a marriage without a
// wife, 29 February, a date without a year and the last year PAF holds.
pafwriter::PafDatabase awkwardDatabase() {
  // Numbers follow the order of adding: the persons become RIN 1 to 6, the marriages MRIN 1 and 2.
  // The tests expect RIN 1, RIN 6 and MRIN 2 in their texts, so a new record belongs at the end.
  pafwriter::PafDatabase db;
  auto person = [&](const std::string& given, const std::string& surname, const std::string& date,
                    char sex = 'M') { return db.addPerson(born(given, surname, date, sex)); };
  const int quoted = person("Ann \"Nan\"", "O'BRIEN", "29 FEB 1820", 'F');
  const int comma = person("John, Jr; II", "BACK\\SLASH", "1 JAN 0");
  // The escape byte before [2J starts the sequence that clears a terminal, so it must not reach
  // the error output raw. The expected message shows a glyph for each control byte instead: 0x01
  // as U+263A, 0x1B as U+2190.
  person("\x01\x02\x1b[2J\x7f", "CTRL\x1f", "31 DEC 4095");
  person("ABCDEFGHIJKLMNOPQ", "RSTUVWXYZABCDEFGH", "15 AUG 1900");
  person("", "", "16 AUG 1901");
  // Neither of Tom's dates exists, so he gives no event at all but two messages, one for the birth
  // and one for the death.
  const int impossible = person("Tom", "SMITH", "31 APR 1850");
  db.person(impossible).deathDate = "30 FEB 1900";
  db.person(quoted).deathDate = "ABT 2 MAR 1890";
  // The description joins only the filled levels with ", ", so the two empty ones must leave no
  // stray commas behind.
  db.person(quoted).deathPlace = {"Cork, \"Old\" Town", "Munster; Ireland", "", ""};
  db.person(comma).burialDate = "BEF 3 MAR 1950";
  pafwriter::Marriage noWife;
  // The wife stays unset, and the title has to say "and Unknown" in her place.
  noWife.husband = comma;
  noWife.date = "AFT 5 JUN 1925";
  db.addMarriage(noWife);
  pafwriter::Marriage divorced;
  divorced.husband = comma;
  divorced.wife = quoted;
  divorced.date = "29 FEB 1848";
  // Only a run with --divorced lists this marriage.
  divorced.divorced = true;
  db.addMarriage(divorced);
  return db;
}

// Years 0 to 4095 span every date of the database, so the year limits drop nothing. Of its eleven
// dates, eight become events and three become messages.
TEST(IcsBatch, AwkwardInputGivesAFileLibicalParsesWithoutAnError) {
  TempDir tmp;
  const std::string dir = tmp.subdir("awkward");
  awkwardDatabase().write(dir);
  const std::string file = tmp.file("family.ics");
  const std::string output = "--output=" + file;
  IcsRun run = runIcs({"--events=all-birthdays,all-marriages,deaths,burials", "--after=0",
                       "--before=4095", "--divorced", output.c_str()},
                      dir);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const std::string text = readText(file);
  IcsCheck check = checkIcs(text);
  expectClean(check);
  EXPECT_EQ(check.calendar["X-WR-CALNAME"], "awkward birthdays marriages deaths and burials");

  // A set, because the order of the events is not judged here; the next test does that.
  std::set<std::string> summaries;
  for (const IcsEvent& e : check.events) summaries.insert(e.summary);
  EXPECT_EQ(summaries, (std::set<std::string>{
                           "Ann \"Nan\" O'BRIEN (born 1820)",
                           "John, Jr; II BACK\\SLASH",  // year 0: no year to show
                           "ABCDEFGHIJKLMNOPQ RSTUVWXYZABCDEFGH (born 1900)",
                           "(born 1901)",
                           "Ann \"Nan\" O'BRIEN (died 1890)",
                           "John, Jr; II BACK\\SLASH (buried 1950)",
                           "John, Jr; II BACK\\SLASH and Unknown (married 1925)",
                           "John, Jr; II BACK\\SLASH and Ann \"Nan\" O'BRIEN (married 1848)",
                       }));
  // The set swallows repeats: one event written twice would still give eight titles, but nine
  // events.
  EXPECT_EQ(check.events.size(), summaries.size());
  // These conditions pass silently when no title matches. The comparison of the titles above is
  // what proves that both events exist.
  for (const IcsEvent& e : check.events) {
    if (e.summary == "Ann \"Nan\" O'BRIEN (died 1890)") {
      EXPECT_EQ(e.description, "Died abt 2 Mar 1890\nCork, \"Old\" Town, Munster; Ireland\nRIN 1");
    }
    if (e.summary.find("(married 1848)") != std::string::npos) {
      EXPECT_EQ(e.description, "Married 29 Feb 1848 (divorced)\nNot both spouses living\nMRIN 2");
      // The clock stands in December 2026, so the first anniversary ahead is in 2027, which has no
      // 29 February and falls back to the 28th. The leap year 2028 keeps the 29th.
      EXPECT_EQ(e.occurrences, (std::vector<std::string>{"20270228", "20280229"}));
    }
  }
  // The two dates no calendar has are named, not moved, and so is the
  // year no calendar file holds.
  EXPECT_EQ(run.err,
            "kelvor: 31 Apr 1850 of Tom SMITH (RIN 6) is left out: no calendar has that day.\n"
            "kelvor: 31 Dec 4095 of \u263A\u263B\u2190[2J\u2302 CTRL\u25BC is left out: "
            "calendar files hold no year after 3000.\n"
            "kelvor: 30 Feb 1900 of Tom SMITH (RIN 6) is left out: no calendar has that day.\n");
  EXPECT_TRUE(wellFormedUtf8(run.err));
}

// No marriage is left: 1925 lies past the upper limit and the one of 1848 was divorced. The births
// of the years 0, 1901 and 4095 fall outside, while 1900 itself still counts.
TEST(IcsBatch, TheSameSettingsSelectTheSameEventsAsTheList) {
  TempDir tmp;
  const std::string dir = tmp.subdir("awkward");
  awkwardDatabase().write(dir);
  // Divorced marriages left out, years 1000 to 1900 only.
  IcsRun run =
      runIcs({"--events=all-marriages,all-birthdays", "--after=1000", "--before=1900"}, dir);
  ASSERT_EQ(run.code, 0) << run.err;
  IcsCheck check = checkIcs(run.out);
  expectClean(check);
  // A vector this time, so that the order counts.
  std::vector<std::string> summaries;
  for (const IcsEvent& e : check.events) summaries.push_back(e.summary);
  // The kinds in the order given, each in calendar order.
  EXPECT_EQ(summaries,
            (std::vector<std::string>{"Ann \"Nan\" O'BRIEN (born 1820)",
                                      "ABCDEFGHIJKLMNOPQ RSTUVWXYZABCDEFGH (born 1900)"}));
  // The name follows the order of --events and keeps "marriages" although none was selected.
  EXPECT_EQ(check.calendar["X-WR-CALNAME"], "awkward marriages and birthdays");
  EXPECT_NE(run.err.find("31 Apr 1850"), std::string::npos);
}

TEST(IcsBatch, TheFirstYearAndThe29FebruaryRuleComeFromTheCommandLine) {
  TempDir tmp;
  const std::string dir = tmp.subdir("awkward");
  awkwardDatabase().write(dir);
  IcsRun run = runIcs({"--ics-from=1990", "--feb29=mar1", "--before=1850"}, dir);
  ASSERT_EQ(run.code, 0) << run.err;
  // The range takes in the leap year 1992, where the day stays 29 February; 1990, 1991 and 1993
  // move it to 1 March.
  IcsCheck check = checkIcs(run.out, 1990, 1993);
  expectClean(check);
  // Fatal, because events[0] is read next.
  ASSERT_EQ(check.events.size(), 1u);
  EXPECT_EQ(check.events[0].dtstart, "19900301");
  EXPECT_EQ(check.events[0].occurrences,
            (std::vector<std::string>{"19900301", "19910301", "19920229", "19930301"}));
}

// Repeated UIDs collapse in the set, so a caller that wants them unique compares its size with the
// number of events.
std::set<std::string> uidsOf(const std::string& text) {
  std::set<std::string> uids;
  for (const IcsEvent& e : checkIcs(text).events) uids.insert(e.uid);
  return uids;
}

TEST(IcsBatch, UidsStayWhenTheDatabaseMovesAndDifferBetweenTrees) {
  TempDir tmp;
  const std::string dir = tmp.subdir("first");
  awkwardDatabase().write(dir);
  const char* kinds = "--events=all-birthdays,all-marriages,deaths,burials";
  IcsRun before = runIcs({kinds, "--divorced"}, dir);
  ASSERT_EQ(before.code, 0) << before.err;
  const std::string moved = tmp.path() + "elsewhere/renamed/";
  // A rename does not create the parent of its target, so that directory has to exist first.
  std::filesystem::create_directories(tmp.path() + "elsewhere");
  std::filesystem::rename(dir, moved);
  // The clock moves along with the directory, so a UID made from the path or from the time of the
  // run would show up as a difference.
  IcsRun after = runIcs({kinds, "--divorced"}, moved, LocalTime{2027, 6, 1, 8, 30, 0});
  ASSERT_EQ(after.code, 0) << after.err;
  const std::set<std::string> uids = uidsOf(before.out);
  EXPECT_EQ(uids.size(), checkIcs(before.out).events.size()) << "every UID once";
  EXPECT_EQ(uidsOf(after.out), uids);
  EXPECT_NE(before.out, after.out);  // DTSTAMP and the first year differ

  // The tree grows: the old events keep their UIDs.
  pafwriter::PafDatabase grown = awkwardDatabase();
  // Added last, the child takes the next free number and the older records keep theirs.
  pafwriter::Person child;
  child.given1 = "New";
  child.surname = "BABY";
  child.birthDate = "1 JUN 2020";
  grown.addPerson(child);
  const std::string grownDir = tmp.subdir("grown");
  grown.write(grownDir);
  const std::set<std::string> grownUids = uidsOf(runIcs({kinds, "--divorced"}, grownDir).out);
  for (const std::string& uid : uids) EXPECT_EQ(grownUids.count(uid), 1u) << uid;
  // Exactly one more, the child's birthday: together with the loop above, no old event has gained
  // a second UID.
  EXPECT_EQ(grownUids.size(), uids.size() + 1);

  // Another tree must share no UID with the first, which a UID made of record numbers alone could
  // not promise.
  const std::string couple = writeCoupleDatabase(tmp, "couple");
  for (const std::string& uid : uidsOf(runIcs({kinds}, couple).out)) {
    EXPECT_EQ(uids.count(uid), 0u) << uid;
  }
}

TEST(IcsBatch, FailuresAreToldInWords) {
  TempDir tmp;
  const std::string dir = writeCoupleDatabase(tmp, "couple");
  writeText(tmp.file("old.ics"), "old");
  const std::string old = "--output=" + tmp.file("old.ics");
  IcsRun exists = runIcs({old.c_str()}, dir);
  EXPECT_EQ(exists.code, 1);
  EXPECT_EQ(exists.err,
            "kelvor: " + tmp.file("old.ics") + " already exists; give --force to replace it.\n");
  // The refusal has to come before anything is written, so the old content is still there.
  EXPECT_EQ(readText(tmp.file("old.ics")), "old");

  const std::string missing = "--output=" + tmp.file("no/such/dir/family.ics");
  IcsRun unwritable = runIcs({missing.c_str()}, dir);
  EXPECT_EQ(unwritable.code, 1);
  EXPECT_NE(unwritable.err.find("could not be written"), std::string::npos) << unwritable.err;

  // --force is given on purpose: it allows an existing file to be replaced, but not one of the
  // database being read.
  const std::string intoDatabase = "--output=" + dir + "INDIV2.DAT";
  IcsRun database = runIcs({intoDatabase.c_str(), "--force"}, dir);
  EXPECT_EQ(database.code, 1);
  EXPECT_NE(database.err.find("database or work files"), std::string::npos) << database.err;

  // This tree has no deaths or burials. An empty selection fails the run and leaves standard
  // output empty, without even a calendar that has no events.
  IcsRun none = runIcs({"--events=deaths,burials"}, dir);
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.err, "kelvor: No events found.\n");
  EXPECT_EQ(none.out, "");
}

}  // namespace
}  // namespace kelvor::testing
