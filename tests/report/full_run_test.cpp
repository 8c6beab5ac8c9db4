// Whole runs from "Execution" on: the selection steps write TEMP.DAT, the
// output phase delivers it.
#include <gtest/gtest.h>

#include <string>

#include "pafwrite/paf_writer.h"
#include "platform/console.h"
#include "platform/files.h"
#include "recordarray/record_array.h"
#include "report/index_lines.h"
#include "run/run_files.h"
#include "run_fixture.h"
#include "selection/run_driver.h"
#include "shell/execution.h"
#include "shell/program.h"
#include "support/paf_fixture.h"
#include "support/screen_context.h"

namespace kelvor {
namespace {

using pafwriter::Marriage;
using pafwriter::PafDatabase;
using pafwriter::Person;
using testing::PafFixture;
using testing::readText;

// The order of adding gives the record numbers the reports show: John 1, Mary 2, anna 3, and the
// marriage refers to 1 and 2. Two birthdays share 5 January, with the later year added first, and
// one surname is in lower case, so that sorting and capitals both have something to do.
PafDatabase birthdaysDatabase() {
  PafDatabase db;
  db.addPerson(Person{.surname = "Smith", .given1 = "John", .sex = 'M', .birthDate = "5 JAN 1990"});
  db.addPerson(
      Person{.surname = "Jones", .given1 = "Mary", .sex = 'F', .birthDate = "23 FEB 1985"});
  db.addPerson(Person{.surname = "smith", .given1 = "anna", .sex = 'F', .birthDate = "5 JAN 1950"});
  db.addMarriage(Marriage{.husband = 1, .wife = 2, .date = "1 JUN 1980"});
  return db;
}

// Members are initialized in the order they are declared: state needs the clock of vc, and context
// takes both the console and state. Moving state above vc would read a clock not yet constructed.
struct FullRun {
  FullRun() : paf(birthdaysDatabase()), state(initialState(vc.clock)) {
    state.dataDirectory = paf.directory();
    // The headers are read back from the database files just generated, so the settings agree with
    // the records the run will find.
    state.settings.indivHeader = readPafHeader(paf.directory(), kIndividualFileName).value();
    state.settings.marrHeader = readPafHeader(paf.directory(), kMarriageFileName).value();
    state.reportTitle = "All birthdays";
    vc.screen.setColors(state.settings.normalColors);
  }
  PafFixture paf;
  VirtualConsole vc;
  ProgramState state;
  kelvor::testing::ScreenContext context{vc.console, state};
};

TEST(FullRun, BirthdaysToAPlainFileWithIndexThenAgainWithoutIdentifier) {
  FullRun r;
  r.state.settings.printOption = PrintOption::PlainFile;
  r.state.settings.createIndex = true;
  r.state.outputFileName = r.paf.file("out.txt");
  // "Change Identifier Option" None, "Run Output Again" into a second file
  // name typed with "Change Print Option", then back to the main menu.
  r.vc.keyboard.press({'b', 'c', 'a', 'd'});
  // All input is queued before the run starts, so the file name must stand between the two groups
  // of keys, at the point where the run asks for it.
  r.vc.keyboard.typeLine(r.paf.file("again.txt"));
  r.vc.keyboard.press({'c', 'd'});
  runSelection(r.context);

  // The padding fits centring on 80 columns with the odd space on the left: a title of 13
  // characters has 34 before it and 33 after. The date is that of the virtual console's clock, not
  // today's.
  const std::string heading =
      std::string(34, ' ') + "All birthdays\r\n" + std::string(35, ' ') + "05 Mar 1997\r\n\r\n";
  // Lines go by month and day, then by year: 1985 comes last because it is in February. The index
  // follows the report in the same file and ignores case, since by character code "John" would
  // come before "anna".
  EXPECT_EQ(readText(r.paf.file("out.txt")), heading +
                                                 "   Date       RIN Name\r\n"
                                                 " 5 Jan 1950     3 anna SMITH\r\n"
                                                 " 5 Jan 1990     1 John SMITH\r\n"
                                                 "23 Feb 1985     2 Mary JONES\r\n"
                                                 "JONES, Mary (2) - 23 Feb 1985\r\n"
                                                 "SMITH, anna (3) -  5 Jan 1950\r\n"
                                                 "SMITH, John (1) -  5 Jan 1990\r\n");
  EXPECT_EQ(readText(r.paf.file("again.txt")), heading +
                                                   "   Date     Name\r\n"
                                                   " 5 Jan 1950 anna SMITH\r\n"
                                                   " 5 Jan 1990 John SMITH\r\n"
                                                   "23 Feb 1985 Mary JONES\r\n"
                                                   "JONES, Mary - 23 Feb 1985\r\n"
                                                   "SMITH, anna -  5 Jan 1950\r\n"
                                                   "SMITH, John -  5 Jan 1990\r\n");
  // A key left over would mean that the run ended before it had gone through the whole script.
  EXPECT_EQ(r.vc.keyboard.remaining(), 0u);
  // Once the run is over both work files of the selection are gone, while the index file stays on
  // disk.
  EXPECT_FALSE(fileExists(r.paf.file(kSortedFileName)));
  EXPECT_FALSE(fileExists(r.paf.file(kUnsortedFileName)));
  EXPECT_TRUE(fileExists(r.paf.file(kIndexFileName)));
}

// The full-screen program's files for today's tools: CSV with the ages,
// and the plain file in UTF-8 (KELVOR_ENCODING=utf-8) with the ages at the
// end of its lines.
TEST(FullRun, CsvAndUtf8PlainFilesWithAges) {
  FullRun r;
  r.state.settings.printOption = PrintOption::CsvFile;
  r.state.settings.showAges = true;
  // Ages are counted to this year and not to the clock's 1997: John, born 1990, is 10 and not 7.
  r.state.settings.calendarYear = 2000;
  r.state.outputFileName = r.paf.file("out.csv");
  r.vc.keyboard.press({'d'});  // Return to Main Menu
  runSelection(r.context);
  // The file starts with the UTF-8 byte order mark. Index names are quoted because they hold a
  // comma, and unknown values leave empty fields, so the columns keep their places. Rows stay in
  // calendar order although the first column is a full date.
  EXPECT_EQ(readText(r.paf.file("out.csv")),
            "\xEF\xBB\xBF"
            "Date,Day,Month,Year,Qualifier,Kind,RIN/MRIN,ID number,Name,Index names,Place,Years,"
            "Living\r\n"
            "1950-01-05,5,1,1950,,birth,3,,anna SMITH,\"SMITH, anna\",,50,yes\r\n"
            "1990-01-05,5,1,1990,,birth,1,,John SMITH,\"SMITH, John\",,10,yes\r\n"
            "1985-02-23,23,2,1985,,birth,2,,Mary JONES,\"JONES, Mary\",,15,yes\r\n");

  FullRun plain;
  plain.state.settings.printOption = PrintOption::PlainFile;
  plain.state.settings.showAges = true;
  plain.state.settings.calendarYear = 2000;
  plain.state.settings.utf8Files = true;
  plain.state.outputFileName = plain.paf.file("out.txt");
  plain.vc.keyboard.press({'d'});
  runSelection(plain.context);
  // With utf8Files the lines end in LF alone instead of CR LF, and unlike the CSV file there is no
  // byte order mark.
  EXPECT_EQ(readText(plain.paf.file("out.txt")), std::string(34, ' ') + "All birthdays\n" +
                                                     std::string(35, ' ') + "05 Mar 1997\n\n" +
                                                     "   Date       RIN Name\n"
                                                     " 5 Jan 1950     3 anna SMITH  turns 50\n"
                                                     " 5 Jan 1990     1 John SMITH  turns 10\n"
                                                     "23 Feb 1985     2 Mary JONES  turns 15\n");
}

// The full-screen program writes the spreadsheet through the same pass as
// the other calendar files, once its print option is chosen.
TEST(FullRun, SpreadsheetFile) {
  FullRun r;
  r.state.settings.printOption = PrintOption::SpreadsheetFile;
  r.state.outputFileName = r.paf.file("out.xlsx");
  r.vc.keyboard.press({'d'});  // Return to Main Menu
  runSelection(r.context);
  // An .xlsx workbook is a ZIP archive, which begins with these four bytes. Searching backwards
  // from position 0 can match only at the very start; what the sheets hold is not checked here.
  EXPECT_EQ(readText(r.paf.file("out.xlsx")).rfind("PK\x03\x04", 0), 0u) << "not a workbook";
  EXPECT_EQ(r.vc.keyboard.remaining(), 0u);
}

TEST(FullRun, MarriagesToTheScreen) {
  FullRun r;
  r.state.settings.eventType = EventType::Marriages;
  r.state.reportTitle = "All marriages";
  testing::SnapshotKeyboard keyboard(r.vc.screen);
  keyboard.press({keys::kEsc, 'd'});
  // The fixture's own console reads from its plain keyboard, so a second console and context are
  // built around the one that keeps pictures of the screen; the screen and the state are still the
  // fixture's.
  Console console{r.vc.screen, keyboard, r.vc.sound, r.vc.clock};
  kelvor::testing::ScreenContext context{console, r.state};
  runSelection(context);
  // Two keys give two pages, the report being the first. This is an ASSERT because pages[0] is
  // read next.
  ASSERT_EQ(keyboard.pages.size(), 2u);
  const std::string& page = keyboard.pages[0];
  EXPECT_EQ(page.substr(0, page.find('\n')),
            "   Date      MRIN Names" + std::string(36, ' ') + "All marriages");
  // The line feeds on both sides make the match cover a whole row, so extra text before or after
  // it would fail.
  EXPECT_NE(page.find("\n 1 Jun 1980     1 John SMITH and Mary JONES\n"), std::string::npos);
  EXPECT_EQ(keyboard.remaining(), 0u);
  EXPECT_FALSE(fileExists(r.paf.file(kSortedFileName)));
}

}  // namespace
}  // namespace kelvor
