/*
 * Drives the settings screens from a queue of scripted keys and checks what they leave behind: the
 * run settings, the output file name and its refused flag, the text and colours on the screen, and
 * the number of bells. Keys must be queued before a screen is called, since the call returns only
 * when the screen is done. A screen that asks for more keys than were queued throws KeysExhausted,
 * and many tests use that on purpose to stop at an open menu or question and look at it. Simple
 * key-to-setting cases go through runCases. Tests that touch files first move into the harness's
 * own temporary directory, so relative names land there.
 */
#include "shell/settings_screens.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/destinations.h"
#include "core/screen_frame.h"
#include "shell/shell_test_support.h"

namespace kelvor {
namespace {

using testing::readText;
using testing::ShellHarness;
using testing::WorkingDirectory;
using testing::writeText;

using Change = std::function<void(RunSettings&)>;

// Serves at both ends of a case: as the starting change it keeps the defaults, as the expected
// change it says that the keys must leave the settings alone.
void noChange(RunSettings&) {}

// Every field a settings screen may touch.
void expectSameSettings(const RunSettings& a, const RunSettings& b, const std::string& name) {
  // The comparisons below are shared by many cases, so a failure needs the case name to be traced
  // back. The calendar fields are not compared here; the CalendarSettingsScreen cases compare
  // those themselves.
  SCOPED_TRACE(name);
  EXPECT_EQ(a.eventType, b.eventType);
  EXPECT_EQ(a.livingOnly, b.livingOnly);
  EXPECT_EQ(a.marriedNames, b.marriedNames);
  EXPECT_EQ(a.showDivorced, b.showDivorced);
  EXPECT_EQ(a.createIndex, b.createIndex);
  EXPECT_EQ(a.printOption, b.printOption);
  EXPECT_EQ(a.compressedPrint, b.compressedPrint);
  EXPECT_EQ(a.identifierOption, b.identifierOption);
  EXPECT_EQ(a.familyScope, b.familyScope);
  EXPECT_EQ(a.includeSpouses, b.includeSpouses);
  EXPECT_EQ(a.onlyBefore, b.onlyBefore);
  EXPECT_EQ(a.onlyAfter, b.onlyAfter);
  EXPECT_EQ(a.leftMargin, b.leftMargin);
}

// One run of a screen for runCases. The change functions are applied to the same starting
// settings, so a case names only the fields it cares about, and any other compared field that
// moves is a failure.
struct ScreenCase {
  const char* name;
  // Applied to the harness defaults before the screen runs, and so part of the expected result
  // too.
  Change before;
  std::string keys;  // '\r' is Enter, '\b' Backspace, '\x1b' Esc
  Change after;
  // Left out in the cases that must stay silent, so a case without a count still checks that no
  // bell sounded.
  int bells = 0;
};

// Runs `screen` on the keys from the defaults changed by `before`; the
// settings must end as `before` and then `after` made them.
void runCases(void (*screen)(Context&), const std::vector<ScreenCase>& cases) {
  for (const ScreenCase& c : cases) {
    ShellHarness h;
    c.before(h.state.settings);
    // The copy has to be taken after the starting change and before the screen runs; otherwise it
    // would lack the first or already contain the screen's own work.
    RunSettings expected = h.state.settings;
    c.after(expected);
    h.keys().type(c.keys);
    screen(h.context);
    expectSameSettings(h.state.settings, expected, c.name);
    // A screen that stopped early would leave keys behind, and one that read on would have thrown
    // KeysExhausted, so passing means that it took exactly the keys given.
    EXPECT_EQ(h.keys().remaining(), 0u) << c.name;
    EXPECT_EQ(h.vc.sound.bells, c.bells) << c.name;
  }
}

// A starting state in which the switch to RinMrin by the marriage items, or the keeping of ID # by
// the deaths item, can be seen.
Change idNumber = [](RunSettings& s) { s.identifierOption = IdentifierOption::IdNumber; };
Change marriages = [](RunSettings& s) { s.eventType = EventType::Marriages; };

TEST(EventSelectionScreen, SetsTheEventsAndTheirRules) {
  // Each letter ends the screen by itself, so the cases need no closing 0. Letters work in either
  // case. In G90 the G and the 9 are no items and are passed over without a bell, and the 0 then
  // leaves. F starts with livingOnly set to show that burials clear it.
  runCases(EventSelectionScreen,
           {
               {"A all birthdays", marriages, "A",
                [](RunSettings& s) { s.eventType = EventType::Birthdays; }},
               {"b living birthdays", noChange, "b", [](RunSettings& s) { s.livingOnly = true; }},
               {"C all marriages turns ID # into RIN", idNumber, "C",
                [](RunSettings& s) {
                  s.eventType = EventType::Marriages;
                  s.identifierOption = IdentifierOption::RinMrin;
                }},
               {"D living marriages turns ID # into RIN", idNumber, "D",
                [](RunSettings& s) {
                  s.eventType = EventType::Marriages;
                  s.livingOnly = true;
                  s.identifierOption = IdentifierOption::RinMrin;
                }},
               {"E deaths keeps ID #", idNumber, "E",
                [](RunSettings& s) { s.eventType = EventType::Deaths; }},
               {"F burials clears living only", [](RunSettings& s) { s.livingOnly = true; }, "F",
                [](RunSettings& s) {
                  s.eventType = EventType::Burials;
                  s.livingOnly = false;
                }},
               {"0 changes nothing", marriages, "G90", noChange},
           });
}

// The title is stored outside RunSettings, so runCases cannot see it. The second call runs on the
// same harness: the 0 must leave the title that D set in the first.
TEST(EventSelectionScreen, ReportTitleIsTheChosenItemAndZeroKeepsIt) {
  ShellHarness h;
  h.keys().type("D");
  EventSelectionScreen(h.context);
  EXPECT_EQ(h.state.reportTitle, "Living marriages");
  EXPECT_EQ(h.screen().rowTrimmed(8), std::string(19, ' ') + "Event Selection");
  EXPECT_EQ(h.screen().rowTrimmed(17), std::string(19, ' ') + "0. Return to Main Menu");
  h.keys().type("0");
  EventSelectionScreen(h.context);
  EXPECT_EQ(h.state.reportTitle, "Living marriages");
}

TEST(PrintOptionsScreen, SetsDestinationAndPrintSize) {
  // The compressed print case starts with compressedPrint off, so that C has to turn it on and
  // cannot pass by finding it on. The screen case starts from the printer for the same reason.
  runCases(PrintOptionsScreen,
           {
               {"A screen", [](RunSettings& s) { s.printOption = PrintOption::Printer; }, "A",
                [](RunSettings& s) { s.printOption = PrintOption::Screen; }},
               {"B normal print", noChange, "B",
                [](RunSettings& s) {
                  s.printOption = PrintOption::Printer;
                  s.compressedPrint = false;
                }},
               {"C compressed print", [](RunSettings& s) { s.compressedPrint = false; }, "C",
                [](RunSettings& s) {
                  s.printOption = PrintOption::Printer;
                  s.compressedPrint = true;
                }},
               {"0 changes nothing", noChange, "Z0", noChange},
           });
}

// The print size belongs to the printer, but it must outlive a change of destination: choosing the
// screen changes printOption and leaves compressedPrint alone. Two calls are needed because each
// choice ends the screen.
TEST(PrintOptionsScreen, NormalPrintThenScreenKeepsNormalPrint) {
  ShellHarness h;
  h.keys().type("B");
  PrintOptionsScreen(h.context);
  h.keys().type("a");
  PrintOptionsScreen(h.context);
  EXPECT_EQ(h.state.settings.printOption, PrintOption::Screen);
  EXPECT_FALSE(h.state.settings.compressedPrint);
}

// The six items keep their letters, texts and rows; G leads to the
// calendar files, each of which shows its settings before the file
// question, which stays on row 21, below the "0" item.
TEST(PrintOptionsScreen, TheCalendarFilesAreBehindItemG) {
  ShellHarness h;
  WorkingDirectory cwd(h.tmp.path());
  // G opens the calendar files, A picks iCalendar and shows its settings, and 0 continues to the
  // file question. The name is typed without Enter, so the question is still open when the keys
  // run out and everything can be read off the screen.
  h.keys().type("G");
  h.keys().type("A");
  h.keys().type("0");
  h.keys().type("family.ics");
  EXPECT_THROW(PrintOptionsScreen(h.context), KeysExhausted);
  // The first entry stands for screen row 2, so the settings title at index 6 belongs on row 8 and
  // the file question at index 19 on row 21.
  const std::vector<std::string> rows = {
      "",
      "",
      "",
      "",
      "",
      "",
      "                   Settings: iCalendar (.ics) file",
      "",
      "",
      "                   A. Events: Birthdays",
      "                   B. Living people only:  No",
      "                   C. 29 February in other years: 28 Feb",
      "                   D. First year of the .ics: 1997",
      "                   E. Christening for a birth without day:  No",
      "                   0. Continue",
      "",
      "",
      "",
      "",
      "              Location and name of file: family.ics",
      "",
      "",
  };
  for (int row = 2; row <= 22; ++row) {
    EXPECT_EQ(h.screen().rowTrimmed(row), rows[static_cast<size_t>(row - 2)]) << "row " << row;
  }
  // The destination is already set while the file question is still open. That is why Esc at the
  // question has to put the old one back, which a later test checks.
  EXPECT_EQ(h.state.settings.printOption, PrintOption::ICalendarFile);
  EXPECT_EQ(destinationLabel(h.state.settings), "to iCalendar");
}

// The PDF calendar's year is one of its settings, asked in a field like
// the year limits'; an empty field leaves the current year.
TEST(PrintOptionsScreen, ThePdfCalendarAsksForItsYear) {
  struct Case {
    const char* typed;
    // Whether Enter must follow the digits. The field holds four and ends by itself on the fourth,
    // so 2027 takes no Enter; an extra one would be read by whatever comes next.
    bool enter;
    // The stored value: 0 stands for the current year, and that is what an empty field gives.
    int16_t year;
  } cases[] = {{"2027", false, 2027}, {"", true, 0}, {"950", true, 950}};
  for (const Case& c : cases) {
    ShellHarness h;
    WorkingDirectory cwd(h.tmp.path());
    // G for the calendar files, B for the PDF and C for its year, which opens the number field.
    h.keys().type("GBC");
    h.keys().type(c.typed);
    if (c.enter) h.keys().press(keys::kEnter);
    h.keys().type("0");
    h.keys().typeLine("family.pdf");
    PrintOptionsScreen(h.context);
    EXPECT_EQ(h.state.settings.printOption, PrintOption::PdfFile) << c.typed;
    EXPECT_EQ(h.state.settings.calendarYear, c.year) << c.typed;
    EXPECT_EQ(h.state.outputFileName, "family.pdf");
    // The label is padded with blanks to ten characters, as is "to File" in the overwrite test.
    EXPECT_EQ(destinationLabel(h.state.settings), "to PDF    ");
    EXPECT_EQ(h.screen().rowTrimmed(22), "") << "the question goes with the answer";
  }
  // A second run stops inside the field after two of its four digits, to look at the prompt while
  // it is shown.
  ShellHarness h;
  WorkingDirectory cwd(h.tmp.path());
  h.keys().type("GBC");
  h.keys().type("20");
  EXPECT_THROW(PrintOptionsScreen(h.context), KeysExhausted);
  EXPECT_EQ(h.screen().rowTrimmed(22), std::string(12, ' ') + "Year of the calendar: 20");
  // Columns count from 1: twelve blanks and the 22 characters of the prompt fill columns 1 to 34,
  // so the field begins at column 35 and shows the banner colours there.
  EXPECT_EQ(h.screen().cell(22, 35).colors, kBannerColors);
}

// A path of keys to one file destination and the option it must leave set.
struct FileCase {
  const char* key;
  PrintOption option;
};

TEST(PrintOptionsScreen, FileOptionsAskForTheFileName) {
  // D, E and F go straight to the file question. The calendar outputs behind G show their settings
  // first, so their keys need a 0 to get past them. Mixed upper and lower case checks that both
  // are taken.
  const FileCase cases[] = {{"D", PrintOption::PlainFile},
                            {"e", PrintOption::CommaQuoteFile},
                            {"F", PrintOption::CalendarFile},
                            {"ga0", PrintOption::ICalendarFile},
                            {"gC0", PrintOption::CsvFile}};
  for (const FileCase& c : cases) {
    ShellHarness h;
    WorkingDirectory cwd(h.tmp.path());
    h.keys().type(c.key);
    h.keys().typeLine("list.txt");
    PrintOptionsScreen(h.context);
    EXPECT_EQ(h.state.settings.printOption, c.option) << c.key;
    EXPECT_EQ(h.state.outputFileName, "list.txt") << c.key;
    EXPECT_FALSE(h.state.outputFileRefused) << c.key;
    // An answered question must be wiped, or it would stay under the next thing drawn.
    EXPECT_EQ(h.screen().rowTrimmed(fileQuestionRow()), "") << c.key;
  }
}

// Row 21, below the "0" item of the nine Print Options.
TEST(AskOutputFileName, PromptsBelowTheMenuAtColumn15) {
  ShellHarness h;
  // No Enter follows, so the call stops with the half-typed name still on the screen. The fourteen
  // blanks expected below put the prompt at column 15.
  h.keys().type("out");
  EXPECT_THROW(askOutputFileName(h.context), KeysExhausted);
  EXPECT_EQ(fileQuestionRow(), 21);
  EXPECT_EQ(h.screen().rowTrimmed(21), std::string(14, ' ') + "Location and name of file: out");
}

// No file can be written under an empty name: the answer is refused at once
// and the question asked again.
TEST(AskOutputFileName, AnEmptyAnswerIsRefusedAndAskedAgain) {
  ShellHarness h;
  WorkingDirectory cwd(h.tmp.path());
  // The lone Enter is refused and the question comes back, so the call then runs out of keys. That
  // leaves the message on the row below the question and the cursor back on the question's row.
  h.keys().press(keys::kEnter);
  EXPECT_THROW(askOutputFileName(h.context), KeysExhausted);
  EXPECT_EQ(h.vc.sound.bells, 1);
  const int row = fileQuestionRow();
  EXPECT_EQ(h.screen().rowTrimmed(row + 1), std::string(14, ' ') + kFileNameNeeded);
  EXPECT_EQ(h.screen().rowTrimmed(row), std::string(14, ' ') + "Location and name of file:");
  EXPECT_EQ(h.screen().cursorRow(), row);

  // A fresh harness goes through the refusal and then gives a name, to show that the message and
  // the question are both wiped once an answer is accepted.
  ShellHarness again;
  WorkingDirectory there(again.tmp.path());
  again.keys().press(keys::kEnter);
  again.keys().typeLine("LIST.TXT");
  // False means that the name was not refused; true is kept for an overwrite that was turned down.
  EXPECT_FALSE(askOutputFileName(again.context));
  EXPECT_EQ(again.state.outputFileName, "LIST.TXT");
  EXPECT_EQ(again.screen().rowTrimmed(row + 1), "") << "the message goes with the answer";
  EXPECT_EQ(again.screen().rowTrimmed(row), "");
}

TEST(AskOutputFileName, TildeMeansTheHomeDirectory) {
  ShellHarness h;
  const char* saved = std::getenv("HOME");
  // Copied at once, because the text that getenv points to may change with the setenv below. The
  // pointer itself is used later only to tell an unset variable from an empty one.
  const std::string savedHome = saved != nullptr ? saved : "";
  setenv("HOME", h.tmp.file("home").c_str(), 1);
  std::filesystem::create_directories(h.tmp.file("home"));
  // The file makes the overwrite question appear, but only if the tilde is resolved to this
  // directory. The n is then read as a refusal, which is how the test sees that the right file was
  // found.
  writeText(h.tmp.file("home/KIRP.DAT"), "old list");
  h.keys().typeLine("~/KIRP.DAT");
  h.keys().press('n');
  const bool refused = askOutputFileName(h.context);
  // HOME is put back before any check, so that later tests in the process do not inherit the
  // temporary one. A variable that was not set is removed again instead of being left empty.
  if (saved != nullptr) {
    setenv("HOME", savedHome.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
  EXPECT_TRUE(refused) << "the file in the home directory was found";
  EXPECT_EQ(h.state.outputFileName, h.tmp.file("home/KIRP.DAT"));
}

TEST(AskOutputFileName, OverwriteQuestionForAnExistingFile) {
  ShellHarness h;
  WorkingDirectory cwd(h.tmp.path());
  writeText(h.tmp.file("KIRP.DAT"), "old list");
  h.keys().typeLine("KIRP.DAT");
  EXPECT_THROW(askOutputFileName(h.context), KeysExhausted);
  // The row is compared untrimmed over its full 80 columns: 14 blanks, the 46 characters of the
  // question with its closing blank, and 20 more blanks. Nothing of the longer file name prompt
  // may show behind it.
  EXPECT_EQ(h.screen().rowText(fileQuestionRow()),
            std::string(14, ' ') + "KIRP.DAT already exists.  Overwrite it? (Y/N) " +
                std::string(80 - 14 - 46, ' '));
}

// Anything at the name is what a file would replace: a link, one that
// leads nowhere too, is asked about; a free name is not.
TEST(AskOutputFileName, AnythingAtTheNameIsAskedAbout) {
  const struct {
    const char* label;
    const char* linkTo;  // null: nothing at the name
    // Also the expected return value: the answer is n in every case, so a question asked is a
    // question refused.
    bool asked;
  } cases[] = {
      {"a link that leads nowhere", "nowhere", true},
      {"a link to a file", "old.txt", true},
      {"a free name", nullptr, false},
  };
  for (const auto& c : cases) {
    ShellHarness h;
    WorkingDirectory cwd(h.tmp.path());
    writeText(h.tmp.file("old.txt"), "old list");
    if (c.linkTo != nullptr) {
      // The targets are relative, so they are resolved beside the link in the temporary directory.
      // There old.txt exists and nowhere does not.
      ASSERT_EQ(::symlink(c.linkTo, h.tmp.file("KIRP.DAT").c_str()), 0);
    }
    h.keys().typeLine("KIRP.DAT");
    h.keys().press('n');
    EXPECT_EQ(askOutputFileName(h.context), c.asked) << c.label;
    // The n is queued even where no question should come; for the free name it must still be there
    // afterwards.
    EXPECT_EQ(h.keys().remaining(), c.asked ? 0u : 1u) << c.label;
    // Looking at a dangling link must not create the file it points to.
    EXPECT_FALSE(std::filesystem::exists(h.tmp.file("nowhere"))) << c.label;
  }
}

// One key at the overwrite question and whether it counts as a refusal.
struct AnswerCase {
  const char* name;
  KeyCode answer;
  bool refused;
};

// Only y and Y accept; the other keys tried here all refuse, so a stray key cannot lose a file.
// Unlike Esc at the name, a refusal keeps the new destination and the new name and records the
// outcome in outputFileRefused.
TEST(PrintOptionsScreen, OverwriteAnswers) {
  const AnswerCase cases[] = {
      {"y", 'y', false},
      {"Y", 'Y', false},
      {"n", 'n', true},
      {"N", 'N', true},
      {"Esc", keys::kEsc, true},
      {"Up", keys::kUp, true},
      {"Enter", keys::kEnter, true},
      {"blank", ' ', true},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShellHarness h;
    WorkingDirectory cwd(h.tmp.path());
    writeText(h.tmp.file("KIRP.DAT"), "old list");
    h.keys().type("D");
    h.keys().typeLine("KIRP.DAT");
    h.keys().press(c.answer);
    if (c.refused) {
      // The Print Options come back and wait for a choice.
      EXPECT_THROW(PrintOptionsScreen(h.context), KeysExhausted);
      EXPECT_EQ(h.screen().rowTrimmed(8), std::string(19, ' ') + "Print Options");
      // The offset counts from 0, so this is columns 65 to 74 of the bottom row, where the redrawn
      // screen shows the chosen destination.
      EXPECT_EQ(h.screen().rowText(25).substr(64, 10), "to File   ");
    } else {
      PrintOptionsScreen(h.context);
    }
    EXPECT_EQ(h.state.settings.printOption, PrintOption::PlainFile);
    EXPECT_EQ(h.state.outputFileName, "KIRP.DAT");
    EXPECT_EQ(h.state.outputFileRefused, c.refused);
    EXPECT_EQ(h.screen().rowTrimmed(fileQuestionRow()), "");
    // The old contents stay even after y: the screen only records the decision and writes nothing.
    EXPECT_EQ(readText(h.tmp.file("KIRP.DAT")), "old list");
  }
}

TEST(AskOutputFileName, LongNameQuestionIsBlankedOnEveryRowItTook) {
  ShellHarness h;
  // The file name alone has 74 characters, and the directory comes before it. With the prompt in
  // front, the text cannot fit in one row of 80 columns.
  std::string name = h.tmp.file(std::string(70, 'n') + ".txt");
  writeText(name, "old");
  h.keys().typeLine(name);
  h.keys().type("n");
  EXPECT_TRUE(askOutputFileName(h.context));
  // Row 21 is where the question is asked; the rows above it are checked as well, so that no piece
  // of the long text stays behind.
  for (int row = 17; row <= 21; ++row) EXPECT_EQ(h.screen().rowTrimmed(row), "") << row;
}

// One call of confirmOutputFile: the refused flag before and after it, whether the file is there,
// the keys for the question if one is expected, and whether writing may go ahead.
struct ConfirmCase {
  const char* name;
  bool refusedBefore;
  bool fileExists;
  const char* keys;
  bool mayWrite;
  bool refusedAfter;
};

// The question comes back only when the earlier answer was a refusal and the file still exists. If
// the file has gone since, the refusal has lost its reason and is cleared without asking; an
// accepted file is not asked about twice. The empty key strings prove the silence, since a
// question would throw KeysExhausted.
TEST(ConfirmOutputFile, AsksAgainOnlyForARefusedExistingFile) {
  const ConfirmCase cases[] = {
      {"refused, exists, n", true, true, "n", false, true},
      {"refused, exists, Esc", true, true, "\x1b", false, true},
      {"refused, exists, y", true, true, "y", true, false},
      {"refused, gone since", true, false, "", true, false},
      {"accepted, exists", false, true, "", true, false},
  };
  for (const ConfirmCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShellHarness h;
    WorkingDirectory cwd(h.tmp.path());
    if (c.fileExists) writeText(h.tmp.file("KIRP.DAT"), "old list");
    // The flag is set directly, without going through the Print Options. The file name stays at
    // its default, which is KIRP.DAT, as the text in the next test shows.
    h.state.outputFileRefused = c.refusedBefore;
    // The question may be drawn in its own colours but must give the caller's back. They are set
    // to something other than the normal ones, so a plain reset would be noticed.
    const ColorPair callerColors = kEmphasisColors;
    h.screen().setColors(callerColors);
    h.keys().type(c.keys);
    EXPECT_EQ(confirmOutputFile(h.context), c.mayWrite);
    EXPECT_EQ(h.state.outputFileRefused, c.refusedAfter);
    EXPECT_EQ(h.keys().remaining(), 0u);
    EXPECT_EQ(h.screen().colors(), callerColors);
  }
}

TEST(ConfirmOutputFile, AsksTheSameQuestionAtRow18) {
  ShellHarness h;
  WorkingDirectory cwd(h.tmp.path());
  writeText(h.tmp.file("KIRP.DAT"), "old list");
  h.state.outputFileRefused = true;
  // No answer is queued, so the question is still on the screen when the call ends. It stands on
  // row 18 here, not on the row used by the Print Options.
  EXPECT_THROW(confirmOutputFile(h.context), KeysExhausted);
  EXPECT_EQ(h.screen().rowTrimmed(18),
            std::string(14, ' ') + "KIRP.DAT already exists.  Overwrite it? (Y/N)");
}

TEST(ModifiersScreen, DefaultItemsInTheCurrentYear) {
  ShellHarness h;
  h.keys().type("0");
  ModifiersScreen(h.context);
  // Yes and No take the same width, so No has two blanks before it; the blank after RIN is part of
  // the item text as well.
  const char* rows[] = {
      "A. Only before: 1997",
      "B. Only after:  100",
      "C. Females displayed w/married name:  No",
      "D. Display marriages w/divorce:  No",
      "E. Create index:  No",
      "F. Display RIN/MRINs, ID #s, or None: RIN ",
      "G. Ancestors only:  No",
      "H. Descendants only:  No",
      "I. Spouses included with descendants: Yes",
      "J. Left margin (in characters): 10",
      "0. Return to Main Menu",
  };
  EXPECT_EQ(h.screen().rowTrimmed(8), std::string(19, ' ') + "Modifiers Menu");
  for (int i = 0; i < 11; ++i) {
    std::string text = rows[i];
    // Only as many characters as the expected text has are compared, from column 20 on. Trailing
    // blanks in the text are checked that way, which a trimmed row would hide.
    EXPECT_EQ(h.screen().rowText(11 + i).substr(19, text.size()), text) << "row " << 11 + i;
  }
}

// Builds the menu straight from settings, without keys or a screen, to check the texts for values
// other than the defaults. The list has 12 entries, with items A to J at 1 to 10, so list[6] is
// item F.
TEST(ModifiersScreen, ItemsShowTheChangedSettings) {
  RunSettings s = RunSettings::defaults(2026);
  s.onlyAfter = 0;
  s.marriedNames = true;
  s.identifierOption = IdentifierOption::IdNumber;
  s.familyScope = FamilyScope::DescendantsOnly;
  s.includeSpouses = false;
  s.leftMargin = 5;
  MenuList list = modifiersMenu(s).list();
  ASSERT_EQ(list.size(), 12u);
  EXPECT_EQ(list[1], "Only before: 2026");
  EXPECT_EQ(list[2], "Only after:  0");
  EXPECT_EQ(list[3], "Females displayed w/married name: Yes");
  EXPECT_EQ(list[6], "Display RIN/MRINs, ID #s, or None: ID #");
  EXPECT_EQ(list[7], "Ancestors only:  No");
  EXPECT_EQ(list[8], "Descendants only: Yes");
  EXPECT_EQ(list[9], "Spouses included with descendants:  No");
  EXPECT_EQ(list[10], "Left margin (in characters): 5");
  s.identifierOption = IdentifierOption::None;
  s.familyScope = FamilyScope::AncestorsOnly;
  list = modifiersMenu(s).list();
  EXPECT_EQ(list[6], "Display RIN/MRINs, ID #s, or None: None");
  EXPECT_EQ(list[7], "Ancestors only: Yes");
  EXPECT_EQ(list[8], "Descendants only:  No");
}

// Unlike the event and print screens, this one stays open after each change, so the sequences end
// with a 0 that leaves the menu. G and H share one setting: pressing one replaces the other, and
// pressing the same one twice returns to everybody.
TEST(ModifiersScreen, KeySequencesChangeTheSettings) {
  using S = RunSettings;
  // A195 needs Enter, while in A19500 the fourth digit ends the field and the last 0 leaves the
  // menu. After B1066 the Esc and the Enter reach the menu, which ignores them silently; inside a
  // field Esc rings. J070 fills the two-digit margin with 07. After F one letter returns to the
  // Modifiers, even when ID # is refused with a bell, so a single 0 is enough; FX00 needs two, one
  // for each menu.
  runCases(
      ModifiersScreen,
      {
          {"year 1,9,5,Enter", noChange, "A195\r0", [](S& s) { s.onlyBefore = 195; }},
          {"year 1,9,5,0 ends by itself", noChange, "A19500", [](S& s) { s.onlyBefore = 1950; }},
          {"empty year is 0", noChange, "A\r0", [](S& s) { s.onlyBefore = 0; }},
          {"only after: the menu takes Esc and Enter after the fourth digit", noChange,
           "B1066\x1b\r0", [](S& s) { s.onlyAfter = 1066; }},
          {"backspace corrects", noChange, "B12\b3\r0", [](S& s) { s.onlyAfter = 13; }},
          {"backspace on empty, letters, Esc ring", noChange,
           "A\bx\x1b"
           "7\r0",
           [](S& s) { s.onlyBefore = 7; }, 3},
          {"margin 5,Enter", noChange, "J5\r0", [](S& s) { s.leftMargin = 5; }},
          {"margin 0,7", noChange, "J070", [](S& s) { s.leftMargin = 7; }},
          {"married names toggle", noChange, "C0", [](S& s) { s.marriedNames = true; }},
          {"married names twice", noChange, "cc0", noChange},
          {"married names never for marriages",
           [](S& s) {
             // Both are set to build a state that the item itself would not produce. C must then
             // turn the married names off, and the next case shows that it cannot turn them on.
             s.eventType = EventType::Marriages;
             s.marriedNames = true;
           },
           "C0", [](S& s) { s.marriedNames = false; }},
          {"married names stay off for marriages", marriages, "CC0", noChange},
          {"divorced", noChange, "D0", [](S& s) { s.showDivorced = true; }},
          {"index", noChange, "E0", [](S& s) { s.createIndex = true; }},
          {"spouses", noChange, "I0", [](S& s) { s.includeSpouses = false; }},
          {"G ancestors", noChange, "G0", [](S& s) { s.familyScope = FamilyScope::AncestorsOnly; }},
          {"G twice is all", noChange, "GG0", noChange},
          {"H then G gives ancestors", noChange, "HG0",
           [](S& s) { s.familyScope = FamilyScope::AncestorsOnly; }},
          {"G then H gives descendants", noChange, "GH0",
           [](S& s) { s.familyScope = FamilyScope::DescendantsOnly; }},
          {"H twice is all", noChange, "HH0", noChange},
          {"ID # for birthdays", noChange, "FB0",
           [](S& s) { s.identifierOption = IdentifierOption::IdNumber; }},
          {"ID # refused for marriages", marriages, "FB0", noChange, 1},
          {"ID # refused for deaths", [](S& s) { s.eventType = EventType::Deaths; }, "FB0",
           noChange, 1},
          {"None", noChange, "FC0", [](S& s) { s.identifierOption = IdentifierOption::None; }},
          {"RIN again", idNumber, "FA0",
           [](S& s) { s.identifierOption = IdentifierOption::RinMrin; }},
          {"identifier 0 keeps it", idNumber, "FX00", noChange},
          {"letters beyond J ignored", noChange, "KZ0", noChange},
      });
}

TEST(ModifiersScreen, MenuIsRebuiltAfterEachChange) {
  ShellHarness h;
  // The keys stop after the year, so the menu on the screen is the one drawn after the change. It
  // must show the new value at once, with the row of the number field blank again.
  h.keys().type("A195\r");
  EXPECT_THROW(ModifiersScreen(h.context), KeysExhausted);
  EXPECT_EQ(h.screen().rowTrimmed(11), std::string(19, ' ') + "A. Only before: 195");
  EXPECT_EQ(h.screen().rowTrimmed(22), "") << "the field is gone";
}

TEST(IdentifierSelection, ShowsItsMenu) {
  ShellHarness h;
  h.keys().type("F");
  EXPECT_THROW(ModifiersScreen(h.context), KeysExhausted);
  // Seven rows from row 8 on; the two empty entries are rows that must be blank, not rows left
  // unchecked.
  const char* rows[] = {"Identifier Selection",       "", "", "A. RIN", "B. ID #", "C. None",
                        "0. Return to Modifiers Menu"};
  for (int i = 0; i < 7; ++i) {
    std::string text = rows[i];
    EXPECT_EQ(h.screen().rowTrimmed(8 + i), text.empty() ? "" : std::string(19, ' ') + text);
  }
}

// Keys typed into a field of the given width, the text it must return and the number of keys it
// must reject with a bell.
struct NumberCase {
  const char* name;
  int width;
  std::vector<KeyCode> keys;
  const char* text;
  int bells;
};

// The result is padded on the left to the width, so 1, 9, 5 in a field of four gives a blank and
// 195, but an empty field gives an empty text, not blanks. The five bells are for a, Esc, Up, the
// minus and the blank. In the Backspace case two presses remove the two digits and only the third
// rings.
TEST(ReadNumberField, DigitsOnlyRightAligned) {
  using namespace keys;
  const NumberCase cases[] = {
      {"1,9,5,Enter", 4, {'1', '9', '5', kEnter}, " 195", 0},
      {"four digits end the field", 4, {'1', '9', '5', '0'}, "1950", 0},
      {"Enter alone", 4, {kEnter}, "", 0},
      {"Backspace on empty", 4, {kBackspace, '2', kEnter}, "   2", 1},
      {"letters, Esc and arrows", 4, {'a', kEsc, kUp, '-', ' ', '4', kEnter}, "   4", 5},
      {"Backspace drops the last digit",
       4,
       {'1', '2', kBackspace, kBackspace, kBackspace, kEnter},
       "",
       1},
      {"margin 5", 2, {'5', kEnter}, " 5", 0},
      {"margin 0,7", 2, {'0', '7'}, "07", 0},
  };
  for (const NumberCase& c : cases) {
    ShellHarness h;
    for (KeyCode k : c.keys) h.keys().press(k);
    // One key more than the field should take. If it were read, the result or the remaining count
    // would be wrong, which matters most for fields that end by themselves on the last digit.
    h.keys().press('9');  // must be left for the next reader
    // The field is drawn wherever the cursor stands, so the caller has to place it first.
    h.screen().moveCursor(22, 35);
    EXPECT_EQ(readNumberField(h.context, c.width), c.text) << c.name;
    EXPECT_EQ(h.keys().remaining(), 1u) << c.name;
    EXPECT_EQ(h.vc.sound.bells, c.bells) << c.name;
    EXPECT_EQ(h.screen().rowTrimmed(22), "") << c.name;
    // The field must clean up after itself: its text is gone, its cells have the normal colours
    // again, and so has whatever is written next.
    EXPECT_EQ(h.screen().cell(22, 35).colors, kNormalColors) << c.name;
    EXPECT_EQ(h.screen().colors(), kNormalColors) << c.name;
  }
}

TEST(ReadNumberField, ShowsARedBarWhileReading) {
  ShellHarness h;
  h.screen().moveCursor(22, 35);
  h.keys().type("19");
  EXPECT_THROW(readNumberField(h.context, 4), KeysExhausted);
  // The offset counts from 0, so the piece starts at column 34. While being typed the digits stand
  // at the left end of the field, in columns 35 and 36; only the returned text is aligned to the
  // right.
  EXPECT_EQ(h.screen().rowText(22).substr(33, 6), " 19   ");
  for (int col = 35; col <= 38; ++col) {
    EXPECT_EQ(h.screen().cell(22, col).colors, kBannerColors) << col;
  }
  // The bar covers exactly the four columns of the field and stops before column 39, while the
  // cursor waits at 37 for the third digit.
  EXPECT_EQ(h.screen().cell(22, 39).colors, kNormalColors);
  EXPECT_EQ(h.screen().cursorCol(), 37);
}

// Takes the texts that readNumberField returns: blanks in front are skipped, a leading zero does
// no harm, and an empty field counts as 0.
TEST(NumberFieldValue, ConvertsTheFieldText) {
  EXPECT_EQ(numberFieldValue(""), 0);
  EXPECT_EQ(numberFieldValue(" 195"), 195);
  EXPECT_EQ(numberFieldValue("9999"), 9999);
  EXPECT_EQ(numberFieldValue("07"), 7);
}

// Esc at the file question goes back to the Print Options with the
// destination and the file name as they were, from the items A-F and from
// the calendar files alike.
TEST(PrintOptionsScreen, EscLeavesTheFileQuestionWithNothingChanged) {
  for (const char* keys : {"D", "F", "GB0", "GA0"}) {
    SCOPED_TRACE(keys);
    ShellHarness h;
    WorkingDirectory cwd(h.tmp.path());
    // Set to the printer with normal print, so that a destination changed on the way to the
    // question and not put back would show.
    h.state.settings.printOption = PrintOption::Printer;
    h.state.settings.compressedPrint = false;
    h.keys().type(keys);
    h.keys().type("new.txt");
    h.keys().press(keys::kEsc);
    EXPECT_THROW(PrintOptionsScreen(h.context), KeysExhausted);
    // Esc leads back to the top menu even from the calendar files, not to the settings shown just
    // before the question.
    EXPECT_EQ(h.screen().rowTrimmed(8), std::string(19, ' ') + "Print Options");
    EXPECT_EQ(h.state.settings.printOption, PrintOption::Printer);
    EXPECT_FALSE(h.state.settings.compressedPrint);
    // The name typed before Esc must not be kept, not even in part.
    EXPECT_EQ(h.state.outputFileName, kDefaultOutputFileName);
    EXPECT_EQ(h.screen().rowTrimmed(fileQuestionRow()), "");
    EXPECT_FALSE(std::filesystem::exists(h.tmp.file("new.txt")));
  }
}

// The keys of the calendar settings, from the Print Options, and what they
// leave in the settings; a value out of range, and turning off the last
// kind, sound the bell and change nothing.
TEST(CalendarSettingsScreen, EachLetterChangesItsSetting) {
  struct Case {
    const char* name;
    const char* keys;  // from the Print Options to the file question
    int bells;
    Change expected;
  };
  // In the kinds menu A stands for the bit 0b010, which is set by default, and B for 0b100, so
  // adding B gives 0b110 and A alone cannot be turned off. The two months are taken or rejected
  // together: with 8 and then 5, the valid 8 is not kept either. An empty number counts as 0,
  // which is out of range for the upcoming days.
  const Case cases[] = {
      {"marriages too", "GBAB00", 0, [](RunSettings& s) { s.calendarKinds = 0b110; }},
      {"the last kind stays", "GBAA00", 1, [](RunSettings& s) { s.calendarKinds = 0b010; }},
      {"living only", "GBB0", 0,
       [](RunSettings& s) {
         s.calendarKinds = 0b010;
         s.calendarLivingOnly = true;
       }},
      {"months 5 to 8", "GBD5\r8\r0", 0,
       [](RunSettings& s) {
         s.calendarFirstMonth = 5;
         s.calendarLastMonth = 8;
       }},
      {"month 13", "GBD13\r0", 1, [](RunSettings&) {}},
      {"last before first", "GBD8\r5\r0", 1, [](RunSettings&) {}},
      {"week and paper", "GBEEFF0", 0,
       [](RunSettings& s) {
         s.calendarWeekStart = WeekStart::Sunday;
         s.calendarPaper = PaperChoice::Letter;
       }},
      {"29 February", "GBG0", 0, [](RunSettings& s) { s.feb29 = Feb29Rule::Mar1; }},
      {"ics from", "GAD1990", 0, [](RunSettings& s) { s.icsFromYear = 1990; }},
      {"ics from too late", "GAD3001", 1, [](RunSettings&) {}},
      {"ages in CSV", "GCE0", 0, [](RunSettings& s) { s.showAges = true; }},
      {"upcoming days", "HD14\r", 0, [](RunSettings& s) { s.upcomingDays = 14; }},
      {"no days", "HD\r", 1, [](RunSettings&) {}},
      // The christenings are the last item of every calendar output.
      {"christenings in the .ics", "GAE0", 0, [](RunSettings& s) { s.christenings = true; }},
      {"christenings in the PDF", "GBH0", 0, [](RunSettings& s) { s.christenings = true; }},
      {"christenings in the CSV", "GCF0", 0, [](RunSettings& s) { s.christenings = true; }},
      {"christenings in the spreadsheet", "GDF0", 0, [](RunSettings& s) { s.christenings = true; }},
      {"christenings upcoming", "HE", 0, [](RunSettings& s) { s.christenings = true; }},
      {"christenings on and off", "HEE", 0, [](RunSettings&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellHarness h;
    WorkingDirectory cwd(h.tmp.path());
    RunSettings expected = h.state.settings;
    c.expected(expected);
    h.keys().type(c.keys);
    // Every sequence ends with something still waiting for a key, either the file question or,
    // where no 0 closes them, the settings themselves. The settings are read at that point, before
    // an answer or an Esc could change them.
    EXPECT_THROW(PrintOptionsScreen(h.context), KeysExhausted);
    RunSettings& s = h.state.settings;
    EXPECT_EQ(s.calendarKinds, expected.calendarKinds);
    EXPECT_EQ(s.calendarLivingOnly, expected.calendarLivingOnly);
    EXPECT_EQ(s.calendarFirstMonth, expected.calendarFirstMonth);
    EXPECT_EQ(s.calendarLastMonth, expected.calendarLastMonth);
    EXPECT_EQ(s.calendarWeekStart, expected.calendarWeekStart);
    EXPECT_EQ(s.calendarPaper, expected.calendarPaper);
    EXPECT_EQ(s.feb29, expected.feb29);
    EXPECT_EQ(s.icsFromYear, expected.icsFromYear);
    EXPECT_EQ(s.showAges, expected.showAges);
    EXPECT_EQ(s.upcomingDays, expected.upcomingDays);
    EXPECT_EQ(s.christenings, expected.christenings);
    EXPECT_EQ(h.vc.sound.bells, c.bells);
  }
}

}  // namespace
}  // namespace kelvor
