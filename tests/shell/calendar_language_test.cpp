// The program in a child process whose environment names a language: the
// PDF month calendar (read back with poppler) and the upcoming list in
// German and French, with the locale's month and weekday names and their
// own words translated; in the C locale English as ever. The lists of the
// full-screen program's kind stay the same bytes whatever the locale.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/locales.h"
#include "support/outside_tool.h"
#include "support/paf_fixture.h"
#include "support/poppler.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace kelvor::testing {
namespace {

pafwriter::Person born(const std::string& given, const std::string& surname,
                       const std::string& date) {
  pafwriter::Person p;
  p.given1 = given;
  p.surname = surname;
  p.birthDate = date;
  return p;
}

// Five hundred people born on 24 May, more than its box and its page's
// foot hold, one on 30 April and one on 1 May.
pafwriter::PafDatabase crowdedMay() {
  pafwriter::PafDatabase db;
  db.addPerson(born("Aprilis", "FIRST", "30 APR 1950"));
  db.addPerson(born("Maia", "SECOND", "1 MAY 1960"));
  for (int i = 1; i <= 500; ++i) {
    db.addPerson(born("Crowd" + std::to_string(i), "PERSON", "24 MAY " + std::to_string(1500 + i)));
  }
  return db;
}

// The program with only `environment` of the locale's variables set.
CommandResult runIn(const std::string& environment, const std::string& arguments) {
  return runCommand("env -u LC_ALL -u LC_TIME -u LC_MESSAGES -u LC_CTYPE -u LANGUAGE -u LANG " +
                    environment + " " + shellQuoted(KELVOR_BINARY) + " --batch " + arguments +
                    " 2>&1");
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct CalendarWording {
  const char* environment;
  const char* january;  // the title of the first page
  const char* may;
  std::vector<std::string> weekdays;  // the column heads, from Monday
  const char* alsoOn;
  const char* moreBelow;
  const char* continued;  // the title of the page after May's
  const char* continuedList;
  const char* kinds;  // at the top right
};

const CalendarWording kWordings[] = {
    {"LC_ALL=de_DE.UTF-8",
     "Januar 2027",
     "Mai 2027",
     {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"},
     "Außerdem am 24. Mai:",
     "weitere unten",
     "Mai 2027 (Fortsetzung)",
     "Außerdem am 24. Mai (Fortsetzung):",
     "Alle Geburtstage"},
    {"LANG=fr_FR.UTF-8",
     "Janvier 2027",
     "Mai 2027",
     {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"},
     "Également le 24 mai",
     "autres ci-dessous",
     "Mai 2027 (suite)",
     "Également le 24 mai (suite)",
     "Tous les anniversaires"},
    {"LC_ALL=C LANGUAGE=de:fr",
     "January 2027",
     "May 2027",
     {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
     "Also on 24 May:",
     "more below",
     "May 2027 (continued)",
     "Also on 24 May (continued):",
     "All birthdays"},
};

class CalendarLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    KELVOR_REQUIRE_LOCALES();
    KELVOR_REQUIRE_TOOL("pdftotext");
  }
  PafFixture fixture_{crowdedMay()};
  TempDir dir_;
};

TEST_F(CalendarLanguage, PdfMonthAndWeekdayNamesAndWordsAreTheLocales) {
  for (const CalendarWording& w : kWordings) {
    SCOPED_TRACE(w.environment);
    const std::string pdf = dir_.file("calendar.pdf");
    const CommandResult run =
        runIn(w.environment, "--to=pdf --force --year=2027 --week-start=monday --output=" +
                                 shellQuoted(pdf) + " " + shellQuoted(fixture_.directory()));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<PdfPage> pages = pdfWords(pdf);
    ASSERT_GE(pages.size(), 13u);  // May continues on a page of its own
    EXPECT_EQ(pages[0].text().rfind(w.january, 0), 0u) << pages[0].text();
    const PdfPage& may = pages[4];
    EXPECT_EQ(may.text().rfind(w.may, 0), 0u) << may.text();
    EXPECT_FALSE(phrase(may, w.weekdays).empty()) << may.text();
    EXPECT_NE(may.text().find(w.alsoOn), std::string::npos) << may.text();
    EXPECT_NE(may.text().find(w.moreBelow), std::string::npos) << may.text();
    EXPECT_NE(may.text().find(w.kinds), std::string::npos) << may.text();
    EXPECT_EQ(pages[5].text().rfind(w.continued, 0), 0u) << pages[5].text();
    EXPECT_NE(pages[5].text().find(w.continuedList), std::string::npos) << pages[5].text();
  }
}

TEST_F(CalendarLanguage, UpcomingDatesAreInTheLocalesOrderAndNames) {
  const struct {
    const char* environment;
    std::vector<std::string> starts;  // of the first lines, before the years
  } cases[] = {
      {"LC_ALL=de_DE.UTF-8",
       {"Fr, 30. Apr 2027  Aprilis FIRST", "Sa, 1. Mai 2027  Maia SECOND",
        "Mo, 24. Mai 2027  Crowd1 PERSON"}},
      {"LANG=C.UTF-8 LC_TIME=fr_FR.UTF-8 LC_MESSAGES=fr_FR.UTF-8",
       {"ven. 30 avril 2027  Aprilis FIRST", "sam. 1er mai 2027  Maia SECOND",
        "lun. 24 mai 2027  Crowd1 PERSON"}},
      {"LC_ALL=C LANGUAGE=fr",
       {"Fri 30 Apr 2027  Aprilis FIRST", "Sat 1 May 2027  Maia SECOND",
        "Mon 24 May 2027  Crowd1 PERSON"}},
      {"",
       {"Fri 30 Apr 2027  Aprilis FIRST", "Sat 1 May 2027  Maia SECOND",
        "Mon 24 May 2027  Crowd1 PERSON"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    const CommandResult run = runIn(
        c.environment, "--upcoming=30 --from=2027-04-30 " + shellQuoted(fixture_.directory()));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_EQ(lines.size(), 502u) << run.output;
    for (size_t i = 0; i < c.starts.size(); ++i) {
      EXPECT_EQ(lines[i].rfind(c.starts[i], 0), 0u) << lines[i];
    }
  }
}

// The plain list and CSV have no words of the calendar language: the same
// bytes in German as in the C locale.
TEST_F(CalendarLanguage, OtherListsAreTheSameInEveryLocale) {
  for (const char* destination : {"plain", "comma-quote", "calendar", "csv"}) {
    SCOPED_TRACE(destination);
    std::string english;
    for (const char* environment : {"LC_ALL=C", "LC_ALL=de_DE.UTF-8 LANGUAGE=de"}) {
      const std::string output = dir_.file(std::string(destination) + ".out");
      const CommandResult run =
          runIn(environment, std::string("--to=") + destination +
                                 " --force --before=2027 --output=" + shellQuoted(output) + " " +
                                 shellQuoted(fixture_.directory()));
      ASSERT_EQ(run.status, 0) << run.output;
      const std::string bytes = fileBytes(output);
      ASSERT_FALSE(bytes.empty());
      if (english.empty()) {
        english = bytes;
      } else {
        EXPECT_EQ(bytes, english);
      }
    }
  }
}

// The installed program finds its translations under the prefix, in
// share/locale beside its bin, wherever the prefix is.
TEST_F(CalendarLanguage, TheInstalledProgramFindsItsTranslations) {
  TempDir stage;
  const CommandResult install = runCommand("DESTDIR=" + stage.path() + " cmake --install " +
                                           KELVOR_BUILD_DIR + " --prefix /opt/kelvor 2>&1");
  ASSERT_EQ(install.status, 0) << install.output;
  const CommandResult run = runCommand(
      "env -u LANGUAGE LC_ALL=fr_FR.UTF-8 " + shellQuoted(stage.path() + "opt/kelvor/bin/kelvor") +
      " --batch --upcoming=1 --from=2027-05-01 " + shellQuoted(fixture_.directory()) + " 2>&1");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.rfind("sam. 1er mai 2027  Maia SECOND", 0), 0u) << run.output;
}

}  // namespace
}  // namespace kelvor::testing
