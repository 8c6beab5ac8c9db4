/*
 * Checks which husband's surname an event entry is given, by building a database where RIN 1 is
 * married to Alpha, Beta or nobody. For birthdays, marriedSurnameOf writes and opens the files,
 * then runs the birthday test, because that test produces the entry which marriedSurnameLink works
 * on. Surnames are compared as links, not as text, so each result also carries the links of both
 * men. Every call has its own fixture, so no case sees another's files.
 */
#include "selection/married_surname.h"

#include <gtest/gtest.h>

#include "selection/individual_event.h"
#include "selection/selection_fixture.h"

namespace kelvor {
namespace {

using pafwriter::marriageOffset;
using pafwriter::patchUint16;
using testing::marriage;
using testing::PafDatabase;
using testing::PafFiles;
using testing::person;
using testing::SelectionFixture;

constexpr size_t kWifeNextOffset = 25;

struct Wedding {
  int husband;  // 0 none, 2 Alpha, 3 Beta
  const char* date;
};

struct SurnameCase {
  const char* name;
  std::vector<Wedding> weddings;  // her chain, in this order
  int expectedHusband;            // 0: no married surname
  char sex = 'F';
  bool chainLoops = false;
};

// Runs the birthday test on RIN 1, then asks for the married surname of
// the entry it wrote. Returns the link and the surname links of Alpha and
// Beta.
struct SurnameResult {
  // Starts at -1 because 0 is a real answer, meaning no married surname.
  int32_t link = -1;
  int32_t alpha = 0;
  int32_t beta = 0;
};

SurnameResult marriedSurnameOf(const SurnameCase& c, bool marriedNames = true,
                               EventType type = EventType::Birthdays) {
  SelectionFixture f;
  f.state.settings.marriedNames = marriedNames;
  f.state.settings.eventType = type;
  PafDatabase db;
  db.addPerson(person(c.sex, "1 JAN 1900", "Own", "Ann"));
  db.addPerson(person('M', "", "Alpha", "Al"));
  db.addPerson(person('M', "", "Beta", "Bo"));
  for (const Wedding& w : c.weddings) db.addMarriage(marriage(w.husband, 1, w.date));
  PafFiles files = db.build();
  if (c.chainLoops) {
    // MRINs follow the order of adding, so this points the wife link of the last marriage back to
    // MRIN 1. With two weddings the chain runs 1, 2, 1 and so on, and the lookup has to end by
    // itself.
    patchUint16(files.marr, marriageOffset(static_cast<int>(c.weddings.size())) + kWifeNextOffset,
                1);
  }
  f.use(files);
  f.open();
  SurnameResult result;
  // Both reads fill the same record, so Alpha's link is copied out before Beta's data replaces it.
  readIndividual(f.run.indivFile, 2, f.run.individual);
  result.alpha = f.run.individual.surnameLink;
  readIndividual(f.run.indivFile, 3, f.run.individual);
  result.beta = f.run.individual.surnameLink;
  EventEntry entry;
  if (type == EventType::Marriages) {
    entry.fields = {1011900, 1, 2, 1, 0, 0, 1, 1};  // even with a mark, a marriage gets none
  } else {
    testIndividualEvent(f.context, f.run, 1);
    entry = f.unsorted().at(0);
  }
  result.link = marriedSurnameLink(f.context, f.run, entry);
  return result;
}

TEST(MarriedSurname, HusbandOfTheLatestDatedMarriage) {
  const SurnameCase cases[] = {
      {"later second marriage", {{2, "1 JAN 1920"}, {3, "1 JAN 1930"}}, 3},
      {"later first marriage", {{2, "1 JAN 1930"}, {3, "1 JAN 1920"}}, 2},
      {"later by month only", {{2, "1 FEB 1930"}, {3, "1 MAR 1930"}}, 3},
      {"equal dates: first in the chain", {{2, "5 MAY 1930"}, {3, "5 MAY 1930"}}, 2},
      {"undated first, dated second", {{2, ""}, {3, "1 JAN 1920"}}, 3},
      {"dated first, undated second", {{2, "1 JAN 1920"}, {3, ""}}, 2},
      {"single undated marriage", {{3, ""}}, 3},
      {"no marriage", {}, 0},
      {"latest marriage has no husband", {{2, "1 JAN 1920"}, {0, "1 JAN 1930"}}, 0},
      {"unknown sex is treated as a woman", {{2, "1 JAN 1920"}}, 2, '?'},
      {"a man keeps his own surname", {{2, "1 JAN 1920"}}, 0, 'M'},
      {"looping chain", {{2, "1 JAN 1920"}, {3, "1 JAN 1930"}}, 3, 'F', true},
  };
  for (const SurnameCase& c : cases) {
    SurnameResult r = marriedSurnameOf(c);
    int32_t expected = c.expectedHusband == 2 ? r.alpha : c.expectedHusband == 3 ? r.beta : 0;
    EXPECT_EQ(r.link, expected) << c.name;
    // If the two links were equal or zero, a wrong husband or a missing surname could pass
    // unnoticed.
    EXPECT_NE(r.alpha, r.beta);
    EXPECT_NE(r.alpha, 0);
  }
}

// The woman has a dated marriage to Alpha, so each zero comes from the setting under test and not
// from a lack of husbands.
TEST(MarriedSurname, NothingWhenTheOptionIsOffOrForMarriages) {
  SurnameCase married{"married", {{2, "1 JAN 1920"}}, 2};
  EXPECT_EQ(marriedSurnameOf(married, false).link, 0);
  EXPECT_EQ(marriedSurnameOf(married, true, EventType::Marriages).link, 0);
}

}  // namespace
}  // namespace kelvor
