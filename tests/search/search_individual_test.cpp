#include "search/search_individual.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gedcom/gedcom_convert.h"
#include "search/search_fixture.h"
#include "search/search_form.h"

namespace kelvor {
namespace {

using testing::ScreenPicture;
using testing::SearchScreenTest;

std::vector<std::string> offersOf(std::initializer_list<int> rins) {
  std::vector<std::string> texts;
  for (int rin : rins)
    texts.push_back("RIN = " + std::to_string(rin) + "  Is this the match? (Y/N)");
  return texts;
}

class SearchIndividual : public SearchScreenTest {
 protected:
  // Rejects every offer and goes on, so the search runs to its end.
  void rejectAll(int offers) {
    for (int i = 0; i < offers; ++i) keys().press({'n', 'y'});
  }
  void tabs(int count) {
    for (int i = 0; i < count; ++i) keys().press(keys::kTab);
  }
};

TEST_F(SearchIndividual, DrawsTheEmptyFormWithItsKeys) {
  keys().press({keys::kF2, 'y'});
  ASSERT_EQ(searchIndividual(context, run), -1);
  const ScreenPicture& first = pictures().front();
  EXPECT_EQ(first.trimmed(1), "                              Individual Search");
  EXPECT_EQ(first.trimmed(21), std::string(79, '='));
  EXPECT_EQ(first.trimmed(25), "F1 - Search   F2 - Quit");
  EXPECT_EQ(vc.screen.cell(25, 1).colors, kEmphasisColors);
  EXPECT_EQ(vc.screen.cell(25, 15).colors, kEmphasisColors);
  EXPECT_EQ(vc.screen.cell(25, 12).colors, kNormalColors);
  // The edit starts on the Surname field.
  EXPECT_EQ(first.cursorRow, 3);
  EXPECT_EQ(first.cursorCol, 10);
}

TEST_F(SearchIndividual, EmptyFormOffersEveryRecordInRinOrderDeletedOnesIncluded) {
  keys().press(keys::kF1);
  rejectAll(5);
  EXPECT_EQ(searchIndividual(context, run), 0);
  EXPECT_EQ(offers(), offersOf({1, 2, 3, 4, 5}));
  EXPECT_EQ(vc.screen.rowTrimmed(23), "Continue with the search? (Y/N) Y");
}

TEST_F(SearchIndividual, OfferShowsTheRecordOnTheFormInEmphasis) {
  keys().press({keys::kF1, 'n', 'y', 'Y'});
  EXPECT_EQ(searchIndividual(context, run), 2);
  const ScreenPicture* offer = firstShowing(23, "RIN = 2 ");
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->row(3).substr(9, 6), "Smith ");
  EXPECT_EQ(offer->row(3).substr(35, 5), "Mary ");
  EXPECT_EQ(offer->row(3).substr(58, 1), "F");
  EXPECT_EQ(offer->trimmed(6), "Birth date:");  // no date is shown
  EXPECT_EQ(offer->trimmed(25), "");            // the key help is gone with the redraw
  EXPECT_EQ(offer->colorsAtStart(23), kEmphasisColors);
  const ScreenPicture* question = firstShowing(23, "Continue with the search? (Y/N)");
  ASSERT_NE(question, nullptr);
  // The match question was blanked before: nothing of it is left.
  EXPECT_EQ(question->trimmed(23), "Continue with the search? (Y/N)");
  EXPECT_EQ(question->colorsAtStart(23), kEmphasisColors);
  EXPECT_EQ(run.individual.sexChar(), 'F');  // record 2 was read last
}

TEST_F(SearchIndividual, AnswersToTheQuestions) {
  struct Case {
    const char* name;
    std::vector<KeyCode> answers;
    int32_t result;
  };
  const Case cases[] = {
      {"accept the first", {'y'}, 1},
      {"reject, go on, accept", {'n', 'y', 'y'}, 2},
      {"reject, stop", {'n', 'n'}, -1},
      {"reject, go on, reject, stop", {'N', 'Y', 'N', 'N'}, -1},
      {"other keys ignored",
       {keys::kUp, keys::kF1, 'x', keys::kEnter, 'n', keys::kDown, '1', 'y', keys::kEsc, 'y'},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedKeyboard& k = keys();
    k.press(keys::kF1);
    for (KeyCode key : c.answers) k.press(key);
    EXPECT_EQ(searchIndividual(context, run), c.result);
    EXPECT_EQ(k.remaining(), 0u);
  }
}

TEST_F(SearchIndividual, NameInLowerCaseFindsTheStoredName) {
  keys().type("smith");
  keys().press(keys::kF1);
  rejectAll(3);
  EXPECT_EQ(searchIndividual(context, run), 0);
  EXPECT_EQ(offers(), offersOf({1, 2, 5}));
}

TEST_F(SearchIndividual, EveryFilledInNameMustAgree) {
  keys().type("SMITH");
  keys().press(keys::kTab);
  keys().type("John");
  keys().press(keys::kF1);
  rejectAll(2);
  EXPECT_EQ(searchIndividual(context, run), 0);
  EXPECT_EQ(offers(), offersOf({1, 5}));
}

TEST_F(SearchIndividual, PlaceField) {
  tabs(7);  // birth Place1
  keys().type("LEIDEN");
  keys().press(keys::kF1);
  rejectAll(1);
  EXPECT_EQ(searchIndividual(context, run), 0);
  EXPECT_EQ(offers(), offersOf({1}));
}

TEST_F(SearchIndividual, NameMissingFromTheNameFileIsReportedAndEditedAgain) {
  keys().type("Smyth");
  keys().press(keys::kF1);     // refused: the search does not start
  keys().press(keys::kEnter);  // the key that answers the message
  keys().press(keys::kCtrlY);  // clear the field and search with an empty form
  keys().press(keys::kF1);
  rejectAll(5);
  EXPECT_EQ(searchIndividual(context, run), 0);

  const ScreenPicture* message = firstShowing(23, "Name not found in NAME2.DAT.  Hit <Enter>");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->trimmed(23), "Name not found in NAME2.DAT.  Hit <Enter>");
  // The next key is asked for in the same field, its text kept, the message
  // blanked and no search begun.
  const ScreenPicture& again = *(message + 1);
  EXPECT_EQ(again.trimmed(23), "");
  EXPECT_EQ(again.cursorRow, 3);
  EXPECT_EQ(again.cursorCol, 10);
  EXPECT_EQ(again.row(3).substr(9, 5), "Smyth");
  EXPECT_EQ(offers(), offersOf({1, 2, 3, 4, 5}));
}

TEST_F(SearchIndividual, MissingNameIsRefusedWhicheverKeyEndedTheEdit) {
  for (KeyCode key : {keys::kTab, keys::kShiftTab, keys::kUp, keys::kDown}) {
    SCOPED_TRACE(key);
    keyboard.pictures.clear();
    tabs(1);                  // Given1
    keys().type("nowhere2");  // not in the tree
    keys().press({key, keys::kEnter, keys::kF2, 'y'});
    EXPECT_EQ(searchIndividual(context, run), -1);
    const ScreenPicture* message = firstShowing(23, "Name not found in NAME2.DAT.  Hit <Enter>");
    ASSERT_NE(message, nullptr);
    // F2 is pressed in Given1 again, not in the field the key leads to.
    EXPECT_EQ((message + 1)->cursorRow, 3);
    EXPECT_EQ((message + 1)->cursorCol, 36);
  }
}

// Empty texts set no criterion and are never looked up.
TEST_F(SearchIndividual, EmptyFieldsAreNoCriteria) {
  for (int i = 0; i < kSearchFieldCount; ++i) keys().press(keys::kEnter);
  keys().press(keys::kF1);
  rejectAll(5);
  EXPECT_EQ(searchIndividual(context, run), 0);
  EXPECT_EQ(firstShowing(23, "Name not found"), nullptr);
  EXPECT_EQ(offers(), offersOf({1, 2, 3, 4, 5}));
  // Enter went round all 26 fields back to the Surname.
  EXPECT_EQ(pictures()[kSearchFieldCount].cursorRow, 3);
  EXPECT_EQ(pictures()[kSearchFieldCount].cursorCol, 10);
}

TEST_F(SearchIndividual, TextInTheNameFileButOnNoRecordFindsNothing) {
  keys().type("Nowhere");
  keys().press(keys::kF1);
  EXPECT_EQ(searchIndividual(context, run), 0);
  EXPECT_TRUE(offers().empty());
  EXPECT_EQ(vc.screen.rowTrimmed(23), "Searching ...");
}

TEST_F(SearchIndividual, SexField) {
  struct Case {
    const char* typed;
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      {"m", offersOf({1, 4})},
      {"F", offersOf({2})},
      {"1", offersOf({5})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    keyboard.pictures.clear();
    tabs(2);
    keys().type(c.typed);
    keys().press(keys::kF1);
    rejectAll(static_cast<int>(c.offered.size()));
    EXPECT_EQ(searchIndividual(context, run), 0);
    EXPECT_EQ(offers(), c.offered);
  }
}

TEST_F(SearchIndividual, SexLetterOtherThanMOrFIsEditedAgainWithoutAMessage) {
  tabs(2);
  keys().type("x");
  keys().press(keys::kTab);  // refused
  keys().press(keys::kDel);
  keys().type("m");
  keys().press(keys::kTab);  // taken
  keys().press(keys::kF1);
  rejectAll(2);
  EXPECT_EQ(searchIndividual(context, run), 0);
  // One picture per key: Tab, Tab, x, Tab, then Del in the Sex field again.
  const ScreenPicture& again = pictures()[4];
  EXPECT_EQ(again.cursorRow, 3);
  EXPECT_EQ(again.cursorCol, 59);
  EXPECT_EQ(again.row(3).substr(58, 1), "X");
  EXPECT_EQ(again.trimmed(23), "");
  // After m and Tab the edit goes on in Given2, the letter shown in capitals.
  const ScreenPicture& next = pictures()[7];
  EXPECT_EQ(next.cursorRow, 4);
  EXPECT_EQ(next.cursorCol, 9);
  EXPECT_EQ(next.row(3).substr(58, 1), "M");
  EXPECT_EQ(offers(), offersOf({1, 4}));
}

TEST_F(SearchIndividual, DateFieldsAreComparedWithTheirOwnEvent) {
  struct Case {
    const char* name;
    std::vector<KeyCode> moveThere;
    const char* typed;
    std::vector<std::string> offered;
  };
  const std::vector<KeyCode> toBurial = {keys::kUp, keys::kUp, keys::kUp};  // 25, 23, 22
  const Case cases[] = {
      {"birth", {keys::kDown, keys::kDown}, "12 jan 1900", offersOf({1})},
      {"burial", toBurial, "12 JAN 1900", offersOf({4})},
      {"burial of 1", toBurial, "3 MAR 1970", offersOf({1})},
      {"bare year", {keys::kDown, keys::kDown}, "1900", offersOf({2})},
      {"qualifier differs", {keys::kDown, keys::kDown}, "ABT 12 JAN 1900", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keyboard.pictures.clear();
    for (KeyCode k : c.moveThere) keys().press(k);
    keys().type(c.typed);
    keys().press(keys::kF1);
    rejectAll(static_cast<int>(c.offered.size()));
    EXPECT_EQ(searchIndividual(context, run), 0);
    EXPECT_EQ(offers(), c.offered);
  }
}

TEST_F(SearchIndividual, QuitQuestion) {
  keys().type("smith");
  keys().press(keys::kTab);
  keys().type("john");
  keys().press(keys::kTab);
  keys().press(keys::kF2);              // in the Sex field
  keys().press({'x', keys::kF1, 'n'});  // other keys ask again
  keys().press(keys::kF1);              // back in Surname: search with the texts kept
  rejectAll(2);
  EXPECT_EQ(searchIndividual(context, run), 0);

  const ScreenPicture* question = firstShowing(23, "Are you sure? (Y/N)");
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->trimmed(23), "Are you sure? (Y/N)");
  const ScreenPicture& afterNo = *(question + 3);
  EXPECT_EQ(afterNo.trimmed(23), "");
  EXPECT_EQ(afterNo.cursorRow, 3);
  EXPECT_EQ(afterNo.cursorCol, 10);
  EXPECT_EQ(afterNo.row(3).substr(9, 5), "smith");
  EXPECT_EQ(afterNo.row(3).substr(35, 4), "john");
  EXPECT_EQ(offers(), offersOf({1, 5}));
}

TEST_F(SearchIndividual, QuitWithYesReturnsMinusOne) {
  keys().type("Smyth");  // F2 does not look the text up
  keys().press({keys::kF2, 'Y'});
  EXPECT_EQ(searchIndividual(context, run), -1);
  EXPECT_EQ(firstShowing(23, "Name not found"), nullptr);
}

// A text typed in a field left with F2 is not taken then; it is taken
// before the search starts, so the search agrees with what the form shows.
TEST_F(SearchIndividual, FieldLeftWithF2IsTakenBeforeTheSearch) {
  keys().press({keys::kDown, keys::kDown});  // Birth date
  keys().type("1900");
  keys().press({keys::kF2, 'n', keys::kF1});
  rejectAll(1);
  EXPECT_EQ(searchIndividual(context, run), 0);
  EXPECT_EQ(offers(), offersOf({2}));
}

TEST_F(SearchIndividual, NameLeftWithF2AndMissingIsReportedBeforeTheSearch) {
  tabs(1);
  keys().type("Smyth");
  keys().press({keys::kF2, 'n', keys::kF1, keys::kEnter});
  // Back in Given1 to correct it.
  keys().press({keys::kCtrlY, keys::kF1});
  rejectAll(5);
  EXPECT_EQ(searchIndividual(context, run), 0);
  const ScreenPicture* message = firstShowing(23, "Name not found in NAME2.DAT.  Hit <Enter>");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ((message + 1)->cursorCol, 36);
  EXPECT_EQ(offers(), offersOf({1, 2, 3, 4, 5}));
}

TEST_F(SearchIndividual, UpAndDownFromTheEdges) {
  struct Case {
    std::vector<KeyCode> path;
    int row, col;
  };
  const Case cases[] = {
      {{keys::kUp}, 20, 9},                           // 1 -> 25
      {{keys::kTab, keys::kUp}, 20, 44},              // 2 -> 26
      {{keys::kTab, keys::kTab, keys::kUp}, 20, 44},  // 3 -> 26
      {{keys::kUp, keys::kDown}, 3, 10},              // 25 -> 1
      {{keys::kShiftTab, keys::kDown}, 3, 10},        // 26 -> 1
  };
  for (const Case& c : cases) {
    keyboard.pictures.clear();
    for (KeyCode k : c.path) keys().press(k);
    keys().press({keys::kF2, 'y'});
    EXPECT_EQ(searchIndividual(context, run), -1);
    const ScreenPicture& at = pictures()[c.path.size()];
    EXPECT_EQ(at.cursorRow, c.row) << "after " << c.path.size() << " keys";
    EXPECT_EQ(at.cursorCol, c.col) << "after " << c.path.size() << " keys";
  }
}

// A GEDCOM file that writes one surname in two cases: one spelling typed
// in any case finds everyone with the name (through the converted database,
// whose name file holds the name once).
TEST_F(SearchIndividual, NameWrittenInTwoCasesInAGedcomFileFindsEveryone) {
  const StatusOr<gedcom::ConversionResult> converted = gedcom::convertGedcom(
      "0 HEAD\n1 CHAR UTF-8\n"
      "0 @I1@ INDI\n1 NAME John /Smith/\n"
      "0 @I2@ INDI\n1 NAME Mary /SMITH/\n"
      "0 @I3@ INDI\n1 NAME Anna /\xC3\x84ngel/\n"
      "0 @I4@ INDI\n1 NAME Karl /\xC3\xA4ngel/\n"
      "0 TRLR\n",
      "two-cases.ged");
  ASSERT_TRUE(converted) << converted.status().message();
  useDatabase(converted.value().files);
  const struct Case {
    const char* typed;
    std::vector<std::string> offered;
  } cases[] = {
      {"smith", offersOf({1, 2})},
      {"SMITH", offersOf({1, 2})},
      {"\x84ngel", offersOf({3, 4})},
      {"\x8ENGEL", offersOf({3, 4})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    keyboard.pictures.clear();
    keys().type(c.typed);
    keys().press(keys::kF1);
    rejectAll(static_cast<int>(c.offered.size()));
    EXPECT_EQ(searchIndividual(context, run), 0);
    EXPECT_EQ(offers(), c.offered);
  }
}

// The walk ends with the records the file holds, whatever its header says.
TEST_F(SearchIndividual, HeaderCountBeyondTheFileEndsWithTheFile) {
  pafwriter::PafFiles files = testing::searchDatabase().build();
  pafwriter::patchHeader(files.indiv, 1000000, 3);
  useDatabase(files);
  ASSERT_EQ(state.settings.indivHeader.recordCount, 1000000);
  keys().press(keys::kF1);
  rejectAll(5);
  EXPECT_EQ(searchIndividual(context, run), 0);
  EXPECT_EQ(offers(), offersOf({1, 2, 3, 4, 5}));
}

TEST_F(SearchIndividual, HeaderCountBelowTheFileEndsWithTheCount) {
  pafwriter::PafFiles files = testing::searchDatabase().build();
  pafwriter::patchHeader(files.indiv, 2, 3);
  useDatabase(files);
  keys().press(keys::kF1);
  rejectAll(2);
  EXPECT_EQ(searchIndividual(context, run), 0);
  EXPECT_EQ(offers(), offersOf({1, 2}));
}

// A name tree damaged into a cycle: the lookup still ends, as "not found".
TEST_F(SearchIndividual, CycleInTheNameTreeEndsAsNotFound) {
  pafwriter::PafFiles files = testing::searchDatabase().build();
  for (int record = 1; record * 21 + 21 <= static_cast<int>(files.name.size()); ++record) {
    pafwriter::patchUint16(files.name, pafwriter::nameOffset(record), 1);
    pafwriter::patchUint16(files.name, pafwriter::nameOffset(record) + 19, 1);
  }
  useDatabase(files);
  keys().type("Zzz");
  keys().press({keys::kF1, keys::kEnter, keys::kF2, 'y'});
  EXPECT_EQ(searchIndividual(context, run), -1);
  EXPECT_NE(firstShowing(23, "Name not found in NAME2.DAT.  Hit <Enter>"), nullptr);
}

TEST_F(SearchIndividual, MissingNameFileReportsEveryNameAsNotFound) {
  std::remove((state.dataDirectory + "NAME2.DAT").c_str());
  keys().type("Smith");
  keys().press({keys::kF1, keys::kEnter, keys::kCtrlY, keys::kF1, 'y'});
  EXPECT_EQ(searchIndividual(context, run), 1);
  EXPECT_NE(firstShowing(23, "Name not found in NAME2.DAT.  Hit <Enter>"), nullptr);
}

}  // namespace
}  // namespace kelvor
