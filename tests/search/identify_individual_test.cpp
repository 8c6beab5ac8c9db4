/*
 * Runs identifyStartingIndividual through its menu, the direct entry of a RIN and the search, and
 * checks the RIN it returns, or 0 when the user goes back to the main menu. The keys are queued
 * before the call, because the scripted keyboard hands them out as the screens ask for them. At
 * each request the fixture keeps a picture of the screen, so a test can look at screens that are
 * gone when the call returns: front() is the first request and back() the last.
 */
#include "search/identify_individual.h"

#include <gtest/gtest.h>

#include <string>

#include "search/search_fixture.h"

namespace kelvor {
namespace {

using testing::ScreenPicture;
using testing::SearchScreenTest;

class IdentifyIndividual : public SearchScreenTest {
 protected:
  // The upper limit is the record count of the fixture database, in which the deleted record 3 is
  // included.
  const std::string kRangeMessage = "RINs must be between 1 and 5 .  Hit <Enter>";
};

TEST_F(IdentifyIndividual, ShowsItsMenuOnAClearedScreen) {
  vc.screen.writeAt(24, 1, "left over");
  keys().press('0');
  EXPECT_EQ(identifyStartingIndividual(context, run), 0);
  const ScreenPicture& menu = pictures().front();
  EXPECT_EQ(menu.trimmed(8), std::string(19, ' ') + "Identify Starting Individual");
  EXPECT_EQ(menu.trimmed(11), std::string(19, ' ') + "A. Know RIN");
  EXPECT_EQ(menu.trimmed(12), std::string(19, ' ') + "B. Do not know RIN");
  EXPECT_EQ(menu.trimmed(13), std::string(19, ' ') + "0. Return to Main Menu");
  EXPECT_EQ(menu.trimmed(24), "");
  EXPECT_EQ(menu.colorsAtStart(24), kNormalColors);
}

TEST_F(IdentifyIndividual, KnownRinIsShownOnTheFormAndConfirmed) {
  keys().press('a');
  keys().typeLine("5");
  keys().press('y');
  EXPECT_EQ(identifyStartingIndividual(context, run), 5);

  const ScreenPicture* prompt = firstShowing(21, "Which RIN? ");
  ASSERT_NE(prompt, nullptr);
  // The prompt with its trailing blank fills columns 1 to 11, so typing starts in column 12.
  EXPECT_EQ(prompt->cursorCol, 12);
  const ScreenPicture& question = pictures().back();
  EXPECT_EQ(question.trimmed(23), "RIN = 5  Is this the individual? (Y/N)");
  EXPECT_EQ(question.colorsAtStart(23), kEmphasisColors);
  EXPECT_EQ(question.trimmed(1), "                              Individual Search");
  // The blank after the name shows that the text ends there: position 9 of the string is column
  // 10, where the Surname field begins.
  EXPECT_EQ(question.row(3).substr(9, 6), "Smith ");
  EXPECT_EQ(question.row(3).substr(35, 5), "John ");
  EXPECT_EQ(question.row(3).substr(58, 1), "1");
  EXPECT_EQ(vc.screen.colors(), kNormalColors);
}

TEST_F(IdentifyIndividual, DeletedRecordIsShownLikeAnyOther) {
  keys().press('A');
  // Blanks around the number are accepted, while a blank inside it, as in "1 2" further down,
  // makes the line no number.
  keys().typeLine(" 3 ");
  keys().press('Y');
  EXPECT_EQ(identifyStartingIndividual(context, run), 3);
  EXPECT_EQ(pictures().back().row(3).substr(58, 1), "D");
}

TEST_F(IdentifyIndividual, RinsOutsideTheRangeGiveTheRangeMessage) {
  // An empty or blank line counts as out of range and is not asked again. The same holds for
  // signed numbers and for numbers too large for 32 or 64 bits, which must not end up as a valid
  // RIN.
  for (const char* line : {"6", "0", "", "   ", "-1", "+6", "2147483648", "99999999999999999999"}) {
    SCOPED_TRACE(std::string("\"") + line + "\"");
    // firstShowing returns the earliest match, so without this it would find the message of a
    // previous pass.
    keyboard.pictures.clear();
    keys().press('a');
    keys().typeLine(line);
    keys().press(keys::kEnter);  // answers the message
    keys().press('0');
    EXPECT_EQ(identifyStartingIndividual(context, run), 0);
    const ScreenPicture* message = firstShowing(22, "RINs");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->trimmed(22), kRangeMessage);
    EXPECT_EQ(message->colorsAtStart(22), kEmphasisColors);
    EXPECT_EQ(message->trimmed(23), "");  // no record was offered
    // Back at the menu on a cleared screen.
    EXPECT_EQ(pictures().back().trimmed(22), "");
  }
}

TEST_F(IdentifyIndividual, RangeMessageShowsTheRecordCount) {
  pafwriter::PafDatabase db;
  for (int i = 0; i < 5000; ++i) db.addPerson(pafwriter::Person{});
  // Replaces the five-person database that SetUp has opened, including the header from which the
  // record count comes.
  useDatabase(db.build());
  keys().press('a');
  keys().typeLine("5001");
  // The x answers the message, although its text names Enter; the 0 then leaves the menu.
  keys().press({'x', '0'});
  EXPECT_EQ(identifyStartingIndividual(context, run), 0);
  ASSERT_NE(firstShowing(22, "RINs"), nullptr);
  EXPECT_EQ(firstShowing(22, "RINs")->trimmed(22),
            "RINs must be between 1 and 5000 .  Hit <Enter>");
}

// Each refused line uses two rows, one for the message and one for the new prompt. The prompt
// therefore moves from row 21 to 23 and then to 25, while the refused texts stay visible above it.
TEST_F(IdentifyIndividual, LineThatIsNoNumberIsReadAgain) {
  keys().press('a');
  keys().typeLine("abc");
  keys().typeLine("1 2");
  keys().typeLine("2");
  keys().press('y');
  EXPECT_EQ(identifyStartingIndividual(context, run), 2);
  const ScreenPicture* retry = firstShowing(22, "Redo from start");
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->trimmed(21), "Which RIN? abc");
  EXPECT_EQ(retry->trimmed(22), "Redo from start");
  EXPECT_EQ(retry->trimmed(23), "Which RIN?");
  EXPECT_EQ(retry->cursorRow, 23);
  EXPECT_EQ(retry->cursorCol, 12);
  const ScreenPicture* second = firstShowing(24, "Redo from start");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->trimmed(23), "Which RIN? 1 2");
  EXPECT_EQ(second->trimmed(25), "Which RIN?");
}

TEST_F(IdentifyIndividual, RejectedRinLeadsBackToTheMenu) {
  keys().press('a');
  keys().typeLine("2");
  keys().press({'n', '0'});
  EXPECT_EQ(identifyStartingIndividual(context, run), 0);
  EXPECT_EQ(pictures().back().trimmed(11), std::string(19, ' ') + "A. Know RIN");
}

// Arrows, function keys and Enter must be read and dropped, neither accepting nor rejecting the
// record. The empty queue at the end shows that the final y was the key that answered.
TEST_F(IdentifyIndividual, KeysWithoutACharacterAreIgnoredAtTheQuestion) {
  keys().press('a');
  keys().typeLine("4");
  keys().press({keys::kUp, keys::kF1, keys::kDown, keys::kF2, 0x5900, keys::kEnter, 'y'});
  EXPECT_EQ(identifyStartingIndividual(context, run), 4);
  EXPECT_EQ(keys().remaining(), 0u);
}

TEST_F(IdentifyIndividual, SearchResultIsTheChosenIndividual) {
  keys().press('b');
  keys().type("jones");
  keys().press({keys::kF1, 'y'});
  EXPECT_EQ(identifyStartingIndividual(context, run), 4);
}

TEST_F(IdentifyIndividual, SearchWithoutAnAcceptedMatchSaysSo) {
  keys().press('b');
  keys().type("Smith");
  keys().press(keys::kF1);
  // Smith matches RINs 1, 2 and 5. For each one, n rejects the match and y continues the search,
  // so the third round runs it to the end of the file.
  for (int i = 0; i < 3; ++i) keys().press({'n', 'y'});
  keys().press({keys::kEnter, '0'});
  EXPECT_EQ(identifyStartingIndividual(context, run), 0);
  const ScreenPicture* message = firstShowing(23, "No match found.");
  ASSERT_NE(message, nullptr);
  // Nothing of the last question is left on the row.
  EXPECT_EQ(message->trimmed(23), "No match found.  Hit <Enter>");
  EXPECT_EQ(message->colorsAtStart(23), kEmphasisColors);
  EXPECT_EQ(pictures().back().trimmed(8), std::string(19, ' ') + "Identify Starting Individual");
  EXPECT_EQ(vc.screen.colors(), kNormalColors);
}

TEST_F(IdentifyIndividual, SearchThatFindsNothingSaysSo) {
  keys().press('b');
  // The name is in the name file but on no record, so the search accepts the text and runs without
  // an offer. A name missing from the file would be refused on the form instead.
  keys().type("Nowhere");
  keys().press({keys::kF1, keys::kEnter, '0'});
  EXPECT_EQ(identifyStartingIndividual(context, run), 0);
  ASSERT_NE(firstShowing(23, "No match found.  Hit <Enter>"), nullptr);
}

TEST_F(IdentifyIndividual, LeftSearchLeadsBackToTheMenu) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
  };
  // Neither case queues a key for a message: leaving the search goes straight to the menu, where 0
  // is the next key. Only a search that reaches its end reports that nothing was found.
  const Case cases[] = {
      {"quit the form", {'b', keys::kF2, 'y', '0'}},
      {"stop after a rejected match", {'b', keys::kF1, 'n', 'n', '0'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keyboard.pictures.clear();
    for (KeyCode k : c.keys) keys().press(k);
    EXPECT_EQ(identifyStartingIndividual(context, run), 0);
    EXPECT_EQ(firstShowing(23, "No match found."), nullptr);
    EXPECT_EQ(pictures().back().trimmed(8), std::string(19, ' ') + "Identify Starting Individual");
  }
}

TEST_F(IdentifyIndividual, EveryCallStartsAfresh) {
  keys().press('b');
  keys().type("Jones");
  keys().press({keys::kF1, 'y'});
  // Stops the test on failure, since the second call would otherwise start with the wrong keys or
  // screen.
  ASSERT_EQ(identifyStartingIndividual(context, run), 4);
  // The second search starts from an empty form: RIN 1 is offered first.
  keys().press({'b', keys::kF1, 'y'});
  EXPECT_EQ(identifyStartingIndividual(context, run), 1);
}

}  // namespace
}  // namespace kelvor
