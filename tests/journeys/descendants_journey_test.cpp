// A user lists the birthdays of the descendants of a person whose RIN they
// do not know: the Individual Search form finds the person by surname, and
// the file is the one a batch run makes for that RIN.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "paf/names.h"
#include "paf/paf_files.h"
#include "support/journey.h"
#include "support/tmux.h"

namespace kelvor {
namespace {

using testing::JourneyHome;
using testing::screenRow;
using testing::screenText;
using testing::TmuxSession;

constexpr const char* kMainMenu = "E. Execution";
constexpr const char* kSurname = "Stowell";

// The RINs, in order, of the live individuals with the surname, and of
// those among them who have children.
struct Bearers {
  std::vector<int32_t> all;
  std::vector<int32_t> parents;
};

Bearers bearersOf(const std::string& directory, const std::string& surname) {
  Bearers bearers;
  PafFile indiv;
  PafFile marr;
  const StatusOr<PafFileHeader> header = readPafHeader(directory, kIndividualFileName);
  const StatusOr<PafFileHeader> marrHeader = readPafHeader(directory, kMarriageFileName);
  if (!indiv.open(directory, kIndividualFileName, kIndividualRecordLength) ||
      !marr.open(directory, kMarriageFileName, kMarriageRecordLength)) {
    return bearers;
  }
  NameFile names(directory);
  for (int32_t rin = 1; rin <= header.value().recordCount; ++rin) {
    IndividualRecord person;
    readIndividual(indiv, rin, person);
    if (person.sexChar() == 'D' ||
        upperCaseAscii(readNameText(names, person.surnameLink)) != upperCaseAscii(surname)) {
      continue;
    }
    bearers.all.push_back(rin);
    if (linkInRange(person.firstMarriageLink, marrHeader.value().recordCount)) {
      MarriageRecord marriage;
      readMarriage(marr, person.firstMarriageLink, marriage);
      if (marriage.firstChildLink > 0) bearers.parents.push_back(rin);
    }
  }
  return bearers;
}

// "RIN = 221  Is this the match? (Y/N)" on row 23: the RIN, or 0.
int32_t offeredRin(const std::string& capture) {
  std::smatch match;
  const std::string row = screenRow(capture, 23);
  if (!std::regex_search(row, match, std::regex("^RIN = ([0-9]+)  Is this the match\\? \\(Y/N\\)")))
    return 0;
  return std::stoi(match[1]);
}

// The plain file without its second line, the date of the heading.
std::string withoutDateLine(const std::string& text) {
  const size_t first = text.find('\n');
  const size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
  if (second == std::string::npos) return text;
  return text.substr(0, first + 1) + text.substr(second + 1);
}

class DescendantsJourney : public testing::TmuxJourney {};

TEST_F(DescendantsJourney, ThePersonFoundBySurnameStartsTheSameListAsTheBatchRun) {
  const testing::PafSnapshot before = testing::PafSnapshot::of(home.data());
  const Bearers bearers = bearersOf(home.data(), kSurname);
  // The wanted person is a parent who is not the first match, so that the
  // user has to turn matches down first.
  auto wantedAt = std::find_if(bearers.parents.begin(), bearers.parents.end(),
                               [&](int32_t rin) { return rin != bearers.all.front(); });
  ASSERT_FALSE(bearers.all.empty());
  ASSERT_NE(wantedAt, bearers.parents.end())
      << "the sample needs a second " << kSurname << " with children";
  const int32_t wanted = *wantedAt;
  const std::string menuFile = home.file("descendants-menus.txt");
  const std::string batchFile = home.file("descendants-batch.txt");
  const std::string dateBefore = testing::todayBannerDate();

  ASSERT_TRUE(startOnTheSample());
  tmux.type("B");
  ASSERT_TRUE(waitForGolden("event_selection"));
  tmux.type("A");
  ASSERT_TRUE(waitForGolden("main_menu"));
  tmux.type("D");
  ASSERT_TRUE(tmux.waitForText("Modifiers Menu"));
  tmux.type("H");
  ASSERT_TRUE(tmux.waitForText("H. Descendants only: Yes"));
  tmux.type("0");
  ASSERT_TRUE(waitForGolden("main_menu"));
  tmux.type("CD");
  ASSERT_TRUE(tmux.waitForText("Location and name of file:"));
  tmux.type(menuFile);
  tmux.press({"Enter"});
  ASSERT_TRUE(tmux.waitForText(kMainMenu));

  tmux.type("E");
  ASSERT_TRUE(tmux.waitForText("Identify Starting Individual"));
  std::string shown = tmux.capture();
  EXPECT_EQ(screenText(shown, 11, 20, 11), "A. Know RIN");
  EXPECT_EQ(screenText(shown, 12, 20, 18), "B. Do not know RIN");
  tmux.type("B");
  ASSERT_TRUE(tmux.waitForText("F1 - Search"));
  EXPECT_EQ(screenText(tmux.capture(), 3, 1, 8), "Surname:");
  // In lower case: the name file is searched by the upper-case forms.
  tmux.type("stowell");
  tmux.press({"F1"});

  std::vector<int32_t> offered;
  while (true) {
    ASSERT_TRUE(tmux.waitForText("Is this the match? (Y/N)"));
    shown = tmux.capture();
    const int32_t rin = offeredRin(shown);
    ASSERT_GT(rin, 0) << screenRow(shown, 23);
    offered.push_back(rin);
    EXPECT_EQ(screenText(shown, 3, 10, 7), kSurname) << "the offered person is shown";
    if (rin == wanted) break;
    ASSERT_LT(offered.size(), bearers.all.size()) << "the wanted person was never offered";
    tmux.type("N");
    ASSERT_TRUE(tmux.waitForText("Continue with the search? (Y/N)"));
    tmux.type("Y");
  }
  const std::vector<int32_t> expectedOffers(
      bearers.all.begin(), std::find(bearers.all.begin(), bearers.all.end(), wanted) + 1);
  EXPECT_EQ(offered, expectedOffers) << "every match in RIN order, up to the wanted one";
  tmux.type("Y");
  ASSERT_TRUE(tmux.waitForText("Run Again Options"));
  tmux.type("D");
  ASSERT_TRUE(tmux.waitForText(kMainMenu));
  tmux.type("0");
  ASSERT_EQ(tmux.waitForExit(), 0);
  KELVOR_EXPECT_TERMINAL_RESTORED(tmux);

  const JourneyHome::Run run = home.batch({"--batch", "--descendants=" + std::to_string(wanted),
                                           "--to=plain", "--output=" + batchFile, home.data()});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string fromMenus = testing::readText(menuFile);
  std::string fromBatch = testing::readText(batchFile);
  if (testing::todayBannerDate() != dateBefore) {
    // Past midnight the two headings hold different dates; the rest must agree.
    fromMenus = withoutDateLine(fromMenus);
    fromBatch = withoutDateLine(fromBatch);
  }
  EXPECT_TRUE(fromMenus == fromBatch) << "the menus wrote:\n"
                                      << fromMenus << "\nthe batch run wrote:\n"
                                      << fromBatch;

  // Only part of the database: the full list is longer.
  const JourneyHome::Run everyone = home.batch({"--batch", home.data()});
  ASSERT_EQ(everyone.status, 0) << everyone.err;
  const auto lines = [](const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
  };
  EXPECT_GT(lines(fromMenus), 5);
  EXPECT_LT(lines(fromMenus), lines(everyone.out));
  EXPECT_TRUE(testing::PafSnapshot::of(home.data()) == before);
  EXPECT_TRUE(testing::workFilesLeftIn(home.data()).empty());
}

}  // namespace
}  // namespace kelvor
