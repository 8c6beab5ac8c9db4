/*
 * Checks how the facts of one event (kind, year, whether the people are living, a christening)
 * become the short texts of a report. A table compares the long, day-box, year and living forms in
 * English, and the day-box key is compared for chosen sets of kinds. The same functions then run
 * with two substitute wordings, one that marks what it was asked for and one that returns awkward
 * conversions. Facts, calendar year and wording are passed in with the call, so the tests share no
 * state and need no order.
 */
#include "report/event_wording.h"

#include <gtest/gtest.h>

namespace kelvor {
namespace {

// Each phrase of the table for the facts of one event in 2027.
TEST(EventWording, LongDayBoxAndYearFormsOfEachCase) {
  // Counts are 2027 minus the event's year: 1979 gives 48, 2002 gives 25. Birthdays and marriages
  // count while the people live and otherwise name the year; deaths and burials count in the long
  // form. Year 0 means no number at all, so a death keeps just its mark and "died". A birth in
  // 2027 still "turns 0", but its day box stays empty.
  const struct {
    EventFacts facts;
    const char* longForm;
    const char* dayBox;
    const char* yearForm;
    const char* living;
  } cases[] = {
      {{EventType::Birthdays, 1979, true, false}, "turns 48", "(48)", "1979", "Living"},
      {{EventType::Birthdays, 1511, false, false},
       "born 1511",
       "b.\u00a01511",
       "born 1511",
       "No longer living"},
      {{EventType::Birthdays, 2027, true, false}, "turns 0", "", "2027", "Living"},
      {{EventType::Birthdays, 2030, true, false}, "", "", "2030", "Living"},  // not yet
      {{EventType::Birthdays, 2030, false, false},
       "born 2030",
       "b.\u00a02030",
       "born 2030",
       "No longer living"},
      {{EventType::Birthdays, 0, true, false}, "", "", "", "Living"},
      {{EventType::Marriages, 2026, true, false},
       "1 year married",
       "(1)",
       "2026",
       "Both spouses living"},
      {{EventType::Marriages, 2002, true, false},
       "25 years married",
       "(25)",
       "2002",
       "Both spouses living"},
      {{EventType::Marriages, 1236, false, false},
       "married 1236",
       "m.\u00a01236",
       "married 1236",
       "Not both spouses living"},
      {{EventType::Deaths, 1901, false, false},
       "died 126 years ago",
       "\u2020\u00a01901",
       "died 1901",
       "No longer living"},
      {{EventType::Deaths, 2026, false, false},
       "died 1 year ago",
       "\u2020\u00a02026",
       "died 2026",
       "No longer living"},
      {{EventType::Deaths, 0, false, false}, "", "\u2020", "died", "No longer living"},
      {{EventType::Burials, 1901, false, false},
       "buried 126 years ago",
       "bur.\u00a01901",
       "buried 1901",
       "No longer living"},
      {{EventType::Burials, 0, false, false}, "", "bur.", "buried", "No longer living"},
      {{EventType::Birthdays, 1985, true, true},
       "turns 42 (chr.)",
       "(42) chr.",
       "1985, chr.",
       "Living"},
      {{EventType::Birthdays, 1700, false, true},
       "chr. 1700",
       "chr. 1700",
       "chr. 1700",
       "No longer living"},
  };
  for (const auto& c : cases) {
    // The expectations below fail on the same lines whichever row is wrong, so the trace names the
    // row; the kind appears as its enum number.
    SCOPED_TRACE(std::to_string(static_cast<int>(c.facts.kind)) + " " +
                 std::to_string(c.facts.year) + (c.facts.living ? " living" : " dead"));
    EXPECT_EQ(longWording(c.facts, 2027, kEnglishWording), c.longForm);
    EXPECT_EQ(dayBoxWording(c.facts, 2027, kEnglishWording), c.dayBox);
    // No calendar year is passed here, which is why the birth in 2030 still shows its year while
    // its other two forms are empty.
    EXPECT_EQ(yearWording(c.facts, kEnglishWording), c.yearForm);
    EXPECT_EQ(livingWording(c.facts, kEnglishWording), c.living);
    EXPECT_EQ(livingFlag(c.facts), c.facts.living ? "yes" : "no");
  }
}

// The key names only the marks of the kinds shown.
TEST(EventWording, TheKeyOfTheKindsShown) {
  EXPECT_EQ(dayBoxKey({EventType::Birthdays}, false, 2027, kEnglishWording),
            "(48) age in 2027 \u00b7 b. born, no longer living");
  EXPECT_EQ(dayBoxKey({EventType::Deaths, EventType::Burials}, true, 2027, kEnglishWording),
            "\u2020 died \u00b7 bur. buried");
  // The sample numbers 48 and 25 stay the same whatever the year; only the year named after them
  // follows the argument. The flag adds "chr." here, but not above, where birthdays are not among
  // the kinds.
  EXPECT_EQ(dayBoxKey({EventType::Birthdays, EventType::Marriages}, true, 1999, kEnglishWording),
            "(48) age in 1999 \u00b7 (25) years married in 1999 \u00b7 b. born, no longer living "
            "\u00b7 m. married, a spouse no longer living \u00b7 chr. christened");
}

// A wording that shows what it was asked: a text in brackets, a form
// chosen by its count and the count.
std::string bracketed(const char* english) { return "[" + std::string(english) + "]"; }
std::string counted(const char* one, const char* many, unsigned long count) {
  // Nothing is filled in here: a "%d" in the phrase is left to the caller, and the count after "#"
  // shows which number chose the form.
  return std::string(count == 1 ? one : many) + " #" + std::to_string(count);
}
constexpr Wording kShown{bracketed, counted};

// Every phrase the outputs show goes through the wording, a phrase of
// years as a plural of those years; the CSV's flag and the key's separator
// do not.
TEST(EventWording, EachPhraseIsAskedOfTheWording) {
  const EventFacts living{EventType::Birthdays, 1979, true, false};
  const EventFacts dead{EventType::Birthdays, 1511, false, false};
  const EventFacts wedded{EventType::Marriages, 2026, true, false};
  const EventFacts death{EventType::Deaths, 1901, false, false};
  const EventFacts christened{EventType::Birthdays, 1985, true, true};
  EXPECT_EQ(longWording(living, 2027, kShown), "turns 48 #48");
  EXPECT_EQ(longWording(dead, 2027, kShown), "[born 1511]");
  EXPECT_EQ(longWording(wedded, 2027, kShown), "1 year married #1");
  EXPECT_EQ(longWording(death, 2027, kShown), "died 126 years ago #126");
  // The brackets sit inside the parentheses, so "chr." is asked for on its own and the parentheses
  // are added around the answer.
  EXPECT_EQ(longWording(christened, 2027, kShown), "turns 42 #42 ([chr.])");
  EXPECT_EQ(dayBoxWording(living, 2027, kShown), "[(48)]");
  EXPECT_EQ(dayBoxWording(dead, 2027, kShown), "[b.\u00a01511]");
  EXPECT_EQ(dayBoxWording({EventType::Burials, 0, false, false}, 2027, kShown), "[bur.]");
  EXPECT_EQ(yearWording(death, kShown), "[died 1901]");
  EXPECT_EQ(yearWording(christened, kShown), "1985, [chr.]");
  EXPECT_EQ(livingWording(dead, kShown), "[No longer living]");
  EXPECT_EQ(livingWording(wedded, kShown), "[Both spouses living]");
  EXPECT_EQ(livingFlag(living), "yes");
  EXPECT_EQ(dayBoxKey({EventType::Deaths, EventType::Burials}, false, 2027, kShown),
            "[\u2020 died] \u00b7 [bur. buried]");
}

// A translation is never read as a printf format: its "%d" takes the
// number, "%%" is "%", any other conversion stays as it is.
std::string hostile(const char*) { return "%s %n %d%% %"; }
std::string hostilePlural(const char*, const char*, unsigned long) { return "%d %d %x"; }

TEST(EventWording, ATranslationIsFilledInNotFormatted) {
  constexpr Wording kHostile{hostile, hostilePlural};
  // Read from left to right, "%s" and "%n" stay, "%d" becomes 1511, "%%" becomes "%", and the lone
  // "%" at the end stays.
  EXPECT_EQ(longWording({EventType::Birthdays, 1511, false, false}, 2027, kHostile),
            "%s %n 1511% %");
  // Both "%d" take the same 48. A printf call given one number would look for a second and a third
  // argument that nobody passed.
  EXPECT_EQ(longWording({EventType::Birthdays, 1979, true, false}, 2027, kHostile), "48 48 %x");
}

}  // namespace
}  // namespace kelvor
