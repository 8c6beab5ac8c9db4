// The words, names and dates of the calendar outputs in each language the
// program has: English before a choice and in the C locale, the others
// from glibc's locales (which CI generates) and the build tree's catalogues.
#include "calendar/calendar_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/calendar_months.h"
#include "support/locales.h"
#include "support/outside_tool.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace kelvor {
namespace {

// A language for one test, English without a lookup again afterwards;
// LANGUAGE is left out, so that the locale alone decides.
class InLanguage {
 public:
  // The empty LANGUAGE is in place before the body runs, because members are initialised first.
  // Gettext prefers a LANGUAGE that is set to the message locale, so with the order turned round a
  // developer's own setting could decide the words.
  explicit InLanguage(const char* locale) : language_("LANGUAGE", "") {
    chooseCalendarLanguage(locale);
  }
  // The body runs before language_ is destroyed, so English is back while LANGUAGE is still empty.
  // Without this reset the chosen language would stay in force for the tests that follow in the
  // same process.
  ~InLanguage() { chooseCalendarLanguage(CalendarLanguage{}); }
  // A copy would reset the language when it died, while the first object's test was still
  // comparing words.
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;

 private:
  testing::ScopedEnv language_;
};

// One sample of each output. The struct is filled by position, here and in the tables of expected
// words, so a new member needs its value at the same place in wordsNow(), kEnglish and each
// locale's row.
struct Words {
  std::string heading, dayAndMonth, firstOfMonth, fullDate, upcoming, upcomingFirst, weekday,
      weekdayColumn, alsoOn, continued, moreBelow, oneMoreBelow, separator;
};

// Samples are taken from fixed dates: 24 May 2027 is a Monday and 1 May a Saturday. The first of
// the month has samples of its own because French writes "1er" there and plain numbers on other
// days. Weekdays count from 0 for Sunday, so 1 gives "Mon" and 4 "Thursday". The plural is asked
// for with 3 and with 1, to reach both forms.
Words wordsNow() {
  return {monthHeading(2027, 5),
          dayAndMonth(5, 24),
          dayAndMonth(5, 1),
          fullDate(2027, 5, 24),
          weekdayAndDate(2027, 5, 24),
          weekdayAndDate(2027, 5, 1),
          calendarWeekdayAbbreviation(1),
          capitalised(calendarWeekdayName(4)),
          filledIn(calendarText("Also on %s: "), {dayAndMonth(3, 2)}),
          filledIn(calendarText("%s (continued)"), {monthHeading(2027, 3)}),
          filledIn(calendarPlural("+%s more below", "+%s more below", 3), {"3"}),
          filledIn(calendarPlural("+%s more below", "+%s more below", 1), {"1"}),
          calendarText("; ")};
}

// Compares member by member with EXPECT, so one wrong word neither hides the others nor prints the
// whole struct. It does not know the language; the caller's SCOPED_TRACE tells which one failed.
void expectWords(const Words& got, const Words& want) {
  EXPECT_EQ(got.heading, want.heading);
  EXPECT_EQ(got.dayAndMonth, want.dayAndMonth);
  EXPECT_EQ(got.firstOfMonth, want.firstOfMonth);
  EXPECT_EQ(got.fullDate, want.fullDate);
  EXPECT_EQ(got.upcoming, want.upcoming);
  EXPECT_EQ(got.upcomingFirst, want.upcomingFirst);
  EXPECT_EQ(got.weekday, want.weekday);
  EXPECT_EQ(got.weekdayColumn, want.weekdayColumn);
  EXPECT_EQ(got.alsoOn, want.alsoOn);
  EXPECT_EQ(got.continued, want.continued);
  EXPECT_EQ(got.moreBelow, want.moreBelow);
  EXPECT_EQ(got.oneMoreBelow, want.oneMoreBelow);
  EXPECT_EQ(got.separator, want.separator);
}

const Words kEnglish{
    "May 2027",       "24 May",        "1 May",    "24 May 2027",       "Mon 24 May 2027",
    "Sat 1 May 2027", "Mon",           "Thursday", "Also on 2 March: ", "March 2027 (continued)",
    "+3 more below",  "+1 more below", "; "};

// The first check needs the state before any choice, so it holds only as long as each test in this
// process puts English back when it ends.
TEST(CalendarWords, EnglishBeforeALanguageIsChosenAndInTheCLocale) {
  expectWords(wordsNow(), kEnglish);
  EXPECT_EQ(calendarMonthName(1), "January");
  EXPECT_EQ(calendarMonthName(12), "December");
  EXPECT_EQ(calendarMonthAbbreviation(9), "Sep");
  EXPECT_EQ(calendarWeekdayName(0), "Sunday");
  EXPECT_EQ(calendarWeekdayAbbreviation(6), "Sat");
  // Months run from 1 to 12 and weekdays from 0 to 6; a number outside gives an empty string, not
  // a neighbour's name.
  EXPECT_EQ(calendarMonthName(0), "");
  EXPECT_EQ(calendarMonthName(13), "");
  EXPECT_EQ(calendarWeekdayName(7), "");
  // Years are written without padding, so year 1 is "1" and not "0001"; the two dates are the
  // first and last days of years 1 and 9999.
  EXPECT_EQ(weekdayAndDate(1, 1, 1), "Mon 1 Jan 1");
  EXPECT_EQ(fullDate(9999, 12, 31), "31 December 9999");
  {
    // LANGUAGE does not reach a program in the C locale.
    testing::ScopedEnv german("LANGUAGE", "de");
    chooseCalendarLanguage("C");
    expectWords(wordsNow(), kEnglish);
    // Back to English while the inner scope still holds, so that the comparison after it shows the
    // reset alone and not a left-over choice.
    chooseCalendarLanguage(CalendarLanguage{});
  }
  expectWords(wordsNow(), kEnglish);
}

// Each language's conventions: German capitals and "24. Mai", the French
// "1er mai" and spaces before a colon or semicolon, the Spanish "24 de
// mayo de 2027"; weekday and month names as glibc has them, a heading's
// first letter a capital.
TEST(CalendarWords, EachLanguageFromItsLocaleAndCatalogue) {
  // The expected names come from the locale data installed on the machine, so this stands before
  // anything is compared.
  KELVOR_REQUIRE_LOCALES();
  const struct {
    const char* locale;
    Words want;
  } cases[] = {
      {"de_DE.UTF-8",
       {"Mai 2027", "24. Mai", "1. Mai", "24. Mai 2027", "Mo, 24. Mai 2027", "Sa, 1. Mai 2027",
        "Mo", "Donnerstag", "Außerdem am 2. März: ", "März 2027 (Fortsetzung)", "+3 weitere unten",
        "+1 weiteres unten", "; "}},
      {"fr_FR.UTF-8",
       {"Mai 2027", "24 mai", "1er mai", "24 mai 2027", "lun. 24 mai 2027", "sam. 1er mai 2027",
        "lun.", "Jeudi", "Également le 2 mars\u00a0: ", "Mars 2027 (suite)", "+3 autres ci-dessous",
        "+1 autre ci-dessous", "\u00a0; "}},
      {"es_ES.UTF-8",
       {"Mayo de 2027", "24 de mayo", "1 de mayo", "24 de mayo de 2027", "lun, 24 may 2027",
        "sáb, 1 may 2027", "lun", "Jueves", "También el 2 de marzo: ",
        "Marzo de 2027 (continuación)", "+3 más abajo", "+1 más abajo", "; "}},
      {"nl_NL.UTF-8",
       {"Mei 2027", "24 mei", "1 mei", "24 mei 2027", "ma 24 mei 2027", "za 1 mei 2027", "ma",
        "Donderdag", "Ook op 2 maart: ", "Maart 2027 (vervolg)", "+3 meer hieronder",
        "+1 meer hieronder", "; "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    // Made anew in each round and destroyed at its end, so every language starts from English and
    // not from the one before it.
    InLanguage language(c.locale);
    expectWords(wordsNow(), c.want);
  }
}

// The event phrases in each language through calendarWording, the years
// in the plural form the language gives a count (French "1 an", "0 an").
TEST(CalendarWords, EventPhrasesInEachLanguage) {
  KELVOR_REQUIRE_LOCALES();
  // Counted to 2027 these give 1 year, 25 years and 0 years: the singular, the plural, and the
  // zero that French counts as singular ("aura 0 an") and Spanish as plural ("cumple 0 años"). The
  // dead person's day box shows the year of birth, 1511, instead of an age.
  const EventFacts oneYearMarried{EventType::Marriages, 2026, true, false};
  const EventFacts longMarried{EventType::Marriages, 2002, true, false};
  const EventFacts newborn{EventType::Birthdays, 2027, true, false};
  const EventFacts dead{EventType::Birthdays, 1511, false, false};
  const struct {
    const char* locale;
    std::vector<std::string> want;
  } cases[] = {
      {"C", {"1 year married", "25 years married", "turns 0", "b.\u00a01511", "Living"}},
      {"de_DE.UTF-8",
       {"1 Jahr verheiratet", "25 Jahre verheiratet", "wird 0", "geb.\u00a01511", "Lebt"}},
      {"fr_FR.UTF-8",
       {"1 an de mariage", "25 ans de mariage", "aura 0 an", "\u00b0\u00a01511", "En vie"}},
      {"es_ES.UTF-8",
       {"1 a\u00f1o de matrimonio", "25 a\u00f1os de matrimonio", "cumple 0 a\u00f1os",
        "nac.\u00a01511", "Vive"}},
      {"nl_NL.UTF-8",
       {"1 jaar getrouwd", "25 jaar getrouwd", "wordt 0", "geb.\u00a01511", "In leven"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    InLanguage language(c.locale);
    // Taken inside the loop, after the language is chosen, since the phrases must be those of this
    // round.
    const Wording wording = calendarWording();
    // The outer parentheses keep the macro from splitting its arguments at the commas between the
    // braces. The phrases follow the order of the want lists.
    EXPECT_EQ((std::vector<std::string>{
                  longWording(oneYearMarried, 2027, wording),
                  longWording(longMarried, 2027, wording), longWording(newborn, 2027, wording),
                  dayBoxWording(dead, 2027, wording), livingWording(newborn, wording)}),
              c.want);
  }
}

// A day box marks a 29 February event in a common year with its day in
// the calendar language.
TEST(CalendarWords, TheLeapDayOfADayBoxInEachLanguage) {
  KELVOR_REQUIRE_LOCALES();
  // Born on the leap day of 2000 and shown in 2027, a common year: 2027 - 2000 gives the 27, and
  // the line adds the true day because the box it stands in is another one.
  EventRecord leap;
  leap.kind = EventType::Birthdays;
  leap.day = 29;
  leap.month = 2;
  leap.year = 2000;
  leap.living = true;
  leap.name = "Leap DAY";
  const struct {
    const char* locale;
    const char* line;
  } cases[] = {
      {"C", "Leap DAY (27) (29 February)"},
      {"de_DE.UTF-8", "Leap DAY (27) (29. Februar)"},
      {"fr_FR.UTF-8", "Leap DAY (27) (29 f\u00e9vrier)"},
  };
  for (const auto& c : cases) {
    InLanguage language(c.locale);
    EXPECT_EQ(calendarLine(leap, 2027), c.line) << c.locale;
  }
}

TEST(CalendarWords, NamesAreUtf8WhateverTheCharacterSetOfTheEnvironment) {
  KELVOR_REQUIRE_LOCALES();
  // Set before the language is chosen, so the choice is made in an environment whose own character
  // set has no "ä".
  testing::ScopedEnv ctype("LC_CTYPE", "C");
  InLanguage language("de_DE.UTF-8");
  EXPECT_EQ(calendarMonthName(3), "März");
  EXPECT_EQ(calendarMonthAbbreviation(3), "Mär");
  // "é" is two bytes in UTF-8, so capitalising must work on the whole letter; changing the first
  // byte alone as ASCII would leave "élan" as it was.
  EXPECT_EQ(capitalised("élan"), "Élan");
}

TEST(CalendarWords, TheEnvironmentChoosesEachCategoryAsAnyProgramDoes) {
  KELVOR_REQUIRE_LOCALES();
  // The day's pattern and "Also on" follow the messages language, the month's name follows
  // LC_TIME: the first row has a German "2." with a French "mars". LC_ALL overrules both in the
  // third row. A LANGUAGE list counts once the messages locale is other than "C", its first
  // language winning, and is ignored in "C" itself.
  const struct {
    const char* lcAll;
    const char* lcTime;
    const char* lcMessages;
    const char* language;
    const char* alsoOn;  // the words in one language, the month in another
  } cases[] = {
      {"", "fr_FR.UTF-8", "de_DE.UTF-8", "", "Außerdem am 2. mars: "},
      {"", "de_DE.UTF-8", "fr_FR.UTF-8", "", "Également le 2 März\u00a0: "},
      {"de_DE.UTF-8", "fr_FR.UTF-8", "fr_FR.UTF-8", "", "Außerdem am 2. März: "},
      {"", "C", "C.UTF-8", "fr:de", "Également le 2 March\u00a0: "},
      {"", "C", "C", "de", "Also on 2 March: "},
      {"", "", "", "", "Also on 2 March: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll) + "|" + c.lcTime + "|" + c.lcMessages + "|" + c.language);
    // All five variables are set, even to nothing, so that the environment the tests are started
    // in cannot decide a row. An empty value counts as unset when a locale is chosen.
    testing::ScopedEnv all("LC_ALL", c.lcAll), time("LC_TIME", c.lcTime),
        messages("LC_MESSAGES", c.lcMessages), language("LANGUAGE", c.language), lang("LANG", "");
    // The empty name asks for the locale of the environment, as it does with setlocale.
    chooseCalendarLanguage("");
    EXPECT_EQ(filledIn(calendarText("Also on %s: "), {dayAndMonth(3, 2)}), c.alsoOn);
    // Reset by hand, since this loop has no InLanguage to do it at the end of the round.
    chooseCalendarLanguage(CalendarLanguage{});
  }
}

TEST(CalendarWords, FilledInTakesValuesInOrderOrByPlace) {
  // "%1$s" takes a value by its place, which lets a translation change the order. A value that is
  // missing becomes empty text, as in "only ", while a conversion other than %s and a lone "%" at
  // the end stay as written.
  const struct {
    const char* pattern;
    std::vector<std::string> values;
    const char* want;
  } cases[] = {
      {"Also on %s: ", {"24 May"}, "Also on 24 May: "},
      {"%s and %s", {"a", "b"}, "a and b"},
      {"%2$s before %1$s", {"a", "b"}, "b before a"},
      {"100%% of %s", {"x"}, "100% of x"},
      {"%s %s", {"only"}, "only "},
      {"%d stays", {"x"}, "%d stays"},
      {"ends in %", {}, "ends in %"},
      {"", {"x"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(filledIn(c.pattern, c.values), c.want) << c.pattern;
}

TEST(CalendarWords, FormattedDateTakesStrftimeConversions) {
  // 2028 is a leap year, so 29 February is day 31 + 29 = 60, which %j writes in three digits.
  EXPECT_EQ(formattedDate("%A %e %B %Y, day %j", 2028, 2, 29), "Tuesday 29 February 2028, day 060");
  EXPECT_EQ(formattedDate("%d.%m.%Y %%", 2027, 5, 4), "04.05.2027 %");
  EXPECT_EQ(formattedDate("no conversion", 2027, 5, 4), "no conversion");
  // A lone "%" at the end is dropped here, whereas filledIn keeps it.
  EXPECT_EQ(formattedDate("cut %", 2027, 5, 4), "cut ");
}

// Every word the sources mark is translated in every catalogue: the
// template xgettext makes of them, as `make pot` does, compared with each.
TEST(CalendarWords, EveryCatalogueTranslatesEveryMarkedWord) {
  KELVOR_REQUIRE_TOOL("xgettext");
  KELVOR_REQUIRE_TOOL("msgcmp");
  testing::TempDir dir;
  const std::string source = KELVOR_SOURCE_DIR;
  const std::string pot = dir.file("kelvor.pot");
  // The bare -k turns off xgettext's built-in keywords, so only the program's own functions count.
  // In "calendarTextIn:1c,2" the first argument is the context and the second the text; "1,2"
  // names singular and plural. Sorting the files makes the template independent of directory
  // order. A new marking function has to be added to this list, or its words go unchecked.
  const testing::CommandResult made = testing::runCommand(
      "cd " + testing::shellQuoted(source) +
      " && find src -name '*.cpp' -o -name '*.h' | sort | xargs xgettext --language=C++"
      " --from-code=UTF-8 -k --keyword=calendarText --keyword=calendarTextIn:1c,2"
      " --keyword=calendarPlural:1,2 --keyword=calendarWord --keyword=eventPhrase"
      " --keyword=eventPhrases:1,2 --output=" +
      testing::shellQuoted(pot) + " 2>&1");
  // Stops here on failure, since the comparisons below need the template.
  ASSERT_EQ(made.status, 0) << made.output;
  // Guards against an empty pass: had the keywords matched nothing, each catalogue would cover the
  // template. The header entry is one of the msgid lines counted; plural lines begin with
  // msgid_plural and are not.
  const std::string words = testing::runCommand("grep -c '^msgid ' " + pot).output;
  EXPECT_GE(std::stoi(words), 10);
  // The languages are listed by hand, so a new catalogue is compared only once its name is added.
  for (const char* language : {"de", "es", "fr", "nl"}) {
    // The catalogue comes first and the template second: msgcmp then reports each entry of the
    // template that the catalogue lacks or leaves untranslated.
    const testing::CommandResult compared =
        testing::runCommand("msgcmp " + testing::shellQuoted(source + "/po/" + language + ".po") +
                            " " + testing::shellQuoted(pot) + " 2>&1");
    EXPECT_EQ(compared.status, 0) << language << ": " << compared.output;
  }
}

}  // namespace
}  // namespace kelvor
