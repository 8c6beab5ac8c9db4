// The program in a child process whose environment names a language: the
// PDF month calendar (read back with poppler), the upcoming list and the
// iCalendar file (read back with libical) in German and French, with the
// locale's month and weekday names, their own words and the phrases of
// each event translated; in the C locale English as ever. The lists of the
// full-screen program's kind, --ages among them, and the CSV's data stay
// the same bytes whatever the locale.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ics_check.h"
#include "support/locales.h"
#include "support/outside_tool.h"
#include "support/paf_fixture.h"
#include "support/poppler.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace kelvor::testing {
namespace {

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

// A living person, one who died, a couple married a year ago, a living
// couple and one of whom a spouse died, every event in June; the spouses'
// birthdays in January.
pafwriter::PafDatabase familyOfJune() {
  pafwriter::PafDatabase db;
  auto person = [&db](const std::string& given, const std::string& surname,
                      const std::string& date) { return db.addPerson(born(given, surname, date)); };
  person("Ada", "LIVING", "10 JUN 1979");
  const int died = person("Cal", "DIED", "12 JUN 1940");
  db.person(died).deathDate = "20 JUN 1990";
  auto marry = [&db](int husband, int wife, const std::string& date) {
    pafwriter::Marriage marriage;
    marriage.husband = husband;
    marriage.wife = wife;
    marriage.date = date;
    db.addMarriage(marriage);
  };
  marry(person("Ed", "WED", "5 JAN 1975"), person("Fay", "WED", "6 JAN 1976"), "14 JUN 2002");
  marry(person("Hal", "NEW", "7 JAN 1990"), person("Ivy", "NEW", "8 JAN 1991"), "15 JUN 2026");
  marry(died, person("Gus", "WED", "9 JAN 1945"), "16 JUN 1965");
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

// The plain list, with the years of --ages too, and the CSV have no words
// of the calendar language: the same bytes in German as in the C locale.
TEST_F(CalendarLanguage, OtherListsAreTheSameInEveryLocale) {
  for (const char* destination :
       {"plain", "plain --ages", "comma-quote", "calendar", "csv", "csv --ages"}) {
    SCOPED_TRACE(destination);
    std::string english;
    for (const char* environment : {"LC_ALL=C", "LC_ALL=de_DE.UTF-8 LANGUAGE=de"}) {
      const std::string output = dir_.file("list.out");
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
    if (std::string(destination) == "plain --ages") {
      EXPECT_NE(english.find("  born 1501\r\n"), std::string::npos) << english;
    }
  }
}

// The phrases of each event in one language: after the name in the
// upcoming list and in a PDF day box, the key under the PDF calendar, and
// an iCalendar event's SUMMARY and the start of its DESCRIPTION, the
// kinds in the name of the iCalendar file (as libical reads it, without
// the commas).
struct EventPhrasesIn {
  const char* environment;
  std::vector<std::string> upcoming;
  std::vector<std::string> boxes;
  const char* key;
  std::vector<std::pair<std::string, std::string>> summaryAndDescription;
  const char* calendarKinds;
};

const EventPhrasesIn kEventPhrases[] = {
    {"LC_ALL=de_DE.UTF-8",
     {"Ada LIVING wird 48", "Cal DIED geboren 1940", "Ed WED and Fay WED 25 Jahre verheiratet",
      "Hal NEW and Ivy NEW 1 Jahr verheiratet", "Cal DIED and Gus WED geheiratet 1965",
      "Cal DIED vor 37 Jahren gestorben"},
     {"Ada LIVING (48)", "Cal DIED geb. 1940", "Ed and Fay (25)", "Hal and Ivy (1)",
      "Cal and Gus verh. 1965", "Cal DIED \u2020 1990"},
     "(48) Alter im Jahr 2027 \u00b7 (25) Ehejahre im Jahr 2027 \u00b7 geb. geboren, nicht mehr "
     "lebend \u00b7 verh. verheiratet, ein Ehepartner nicht mehr lebend \u00b7 \u2020 gestorben",
     {{"Ada LIVING (1979)", "Geburt 10 Jun 1979\nLebt\n"},
      {"Cal DIED (geboren 1940)", "Geburt 12 Jun 1940\nLebt nicht mehr\n"},
      {"Cal DIED (gestorben 1990)", "Tod 20 Jun 1990\n"},
      {"Ed WED and Fay WED (2002)", "Heirat 14 Jun 2002\nBeide Ehepartner leben\n"},
      {"Cal DIED and Gus WED (geheiratet 1965)",
       "Heirat 16 Jun 1965\nNicht mehr beide Ehepartner leben\n"}},
     " Geburtstage Hochzeitstage und Todestage"},
    {"LANG=fr_FR.UTF-8",
     {"Ada LIVING aura 48 ans", "Cal DIED naissance en 1940",
      "Ed WED and Fay WED 25 ans de mariage", "Hal NEW and Ivy NEW 1 an de mariage",
      "Cal DIED and Gus WED mariage en 1965", "Cal DIED d\u00e9c\u00e8s il y a 37 ans"},
     {"Ada LIVING (48)", "Cal DIED \u00b0 1940", "Ed and Fay (25)", "Hal and Ivy (1)",
      "Cal and Gus mar. 1965", "Cal DIED \u2020 1990"},
     "(48) \u00e2ge en 2027 \u00b7 (25) ann\u00e9es de mariage en 2027 \u00b7 \u00b0 naissance, "
     "personne d\u00e9c\u00e9d\u00e9e \u00b7 mar. mariage, un conjoint d\u00e9c\u00e9d\u00e9 "
     "\u00b7 \u2020 d\u00e9c\u00e8s",
     {{"Ada LIVING (1979)", "Naissance 10 Jun 1979\nEn vie\n"},
      {"Cal DIED (naissance en 1940)", "Naissance 12 Jun 1940\nN\u2019est plus en vie\n"},
      {"Cal DIED (d\u00e9c\u00e8s en 1990)", "D\u00e9c\u00e8s 20 Jun 1990\n"},
      {"Ed WED and Fay WED (2002)", "Mariage 14 Jun 2002\nLes deux conjoints en vie\n"},
      {"Cal DIED and Gus WED (mariage en 1965)",
       "Mariage 16 Jun 1965\nAu moins un conjoint n\u2019est plus en vie\n"}},
     " anniversaires mariages et d\u00e9c\u00e8s"},
    {"LC_ALL=C LANGUAGE=de",
     {"Ada LIVING turns 48", "Cal DIED born 1940", "Ed WED and Fay WED 25 years married",
      "Hal NEW and Ivy NEW 1 year married", "Cal DIED and Gus WED married 1965",
      "Cal DIED died 37 years ago"},
     {"Ada LIVING (48)", "Cal DIED b. 1940", "Ed and Fay (25)", "Hal and Ivy (1)",
      "Cal and Gus m. 1965", "Cal DIED \u2020 1990"},
     "(48) age in 2027 \u00b7 (25) years married in 2027 \u00b7 b. born, no longer living \u00b7 "
     "m. married, a spouse no longer living \u00b7 \u2020 died",
     {{"Ada LIVING (1979)", "Born 10 Jun 1979\nLiving\n"},
      {"Cal DIED (born 1940)", "Born 12 Jun 1940\nNo longer living\n"},
      {"Cal DIED (died 1990)", "Died 20 Jun 1990\n"},
      {"Ed WED and Fay WED (2002)", "Married 14 Jun 2002\nBoth spouses living\n"},
      {"Cal DIED and Gus WED (married 1965)", "Married 16 Jun 1965\nNot both spouses living\n"}},
     " birthdays marriages and deaths"},
};

class EventPhrases : public ::testing::Test {
 protected:
  void SetUp() override { KELVOR_REQUIRE_LOCALES(); }
  CommandResult runWith(const char* environment, const std::string& options) {
    return runIn(environment, "--events=all-birthdays,all-marriages,deaths " + options + " " +
                                  shellQuoted(fixture_.directory()));
  }
  PafFixture fixture_{familyOfJune()};
  TempDir dir_;
};

TEST_F(EventPhrases, TheUpcomingListSaysTheYearsInTheLanguage) {
  for (const EventPhrasesIn& language : kEventPhrases) {
    SCOPED_TRACE(language.environment);
    const CommandResult run = runWith(language.environment, "--upcoming=11 --from=2027-06-10");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const std::string& line : language.upcoming) {
      EXPECT_NE(run.output.find("  " + line + "\n"), std::string::npos) << line << "\n"
                                                                        << run.output;
    }
  }
}

TEST_F(EventPhrases, PdftotextReadsTheDayBoxesAndTheKeyInTheLanguage) {
  KELVOR_REQUIRE_TOOL("pdftotext");
  for (const EventPhrasesIn& language : kEventPhrases) {
    SCOPED_TRACE(language.environment);
    const std::string pdf = dir_.file("june.pdf");
    const CommandResult run = runWith(language.environment,
                                      "--to=pdf --force --year=2027 "
                                      "--months=6 --output=" +
                                          shellQuoted(pdf));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<PdfPage> pages = pdfWords(pdf);
    ASSERT_EQ(pages.size(), 1u);
    // A mark and its year are joined by a no-break space, which pdftotext
    // keeps inside the word.
    std::string text = pages[0].text();
    for (size_t at = text.find("\u00a0"); at != std::string::npos; at = text.find("\u00a0", at)) {
      text.replace(at, 2, " ");
    }
    for (const std::string& box : language.boxes) {
      EXPECT_NE(text.find(box), std::string::npos) << box << "\n" << text;
    }
    EXPECT_NE(text.find(language.key), std::string::npos) << text;
  }
}

TEST_F(EventPhrases, LibicalReadsTheSummaryAndDescriptionInTheLanguage) {
  for (const EventPhrasesIn& language : kEventPhrases) {
    SCOPED_TRACE(language.environment);
    const std::string ics = dir_.file("family.ics");
    const CommandResult run =
        runWith(language.environment, "--to=ics --force --output=" + shellQuoted(ics));
    ASSERT_EQ(run.status, 0) << run.output;
    IcsCheck check = checkIcs(fileBytes(ics));
    EXPECT_TRUE(check.errors.empty()) << ::testing::PrintToString(check.errors);
    const std::string name = check.calendar["X-WR-CALNAME"];
    const std::string kinds = language.calendarKinds;
    EXPECT_TRUE(name.size() > kinds.size() && name.substr(name.size() - kinds.size()) == kinds)
        << name;
    for (const auto& [summary, description] : language.summaryAndDescription) {
      const IcsEvent* found = nullptr;
      for (const IcsEvent& event : check.events) {
        if (event.summary == summary) found = &event;
      }
      ASSERT_NE(found, nullptr) << "no " << summary;
      EXPECT_EQ(found->description.rfind(description, 0), 0u) << found->description;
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
