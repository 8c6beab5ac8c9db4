/*
 * Runs the output stage with scripted keys and compares the screens, the printer stream and the
 * written files with exact expected text. The tests set up a RunFixture with settings, event
 * entries and the whole key sequence before the call, because runOutput reads its keys until the
 * Run Again Options are left. Tests of a single outcome call runOutputPass instead, which makes
 * one pass without that menu and returns a Status. The failure tests then check that the work file
 * and the database files are unchanged, which is what makes another try possible. Record array
 * slots are shared by the whole process, so tests that use them up give them back.
 */
#include "shell/run_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/screen_frame.h"
#include "platform/files.h"
#include "recordarray/record_array.h"
#include "report/index_lines.h"
#include "report/list_viewer.h"
#include "report/print_index.h"
#include "report/printer_device.h"
#include "report/report_line_array.h"
#include "report/run_fixture.h"
#include "support/ics_check.h"
#include "support/scoped_env.h"

namespace kelvor {
namespace {

using testing::dateKey;
using testing::marriageEntry;
using testing::readText;
using testing::RunFixture;
using testing::writeText;

const std::string kCrLf = "\r\n";
// The count must not be negative: the cast would turn it into a huge size.
std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Three birthdays in calendar order; the index puts them in name order,
// "SMITH, anna" before "SMITH, John" because case does not count.
void threeBirthdays(RunFixture& f) {
  // dateKey takes day, month and year. Calendar order looks at month and day first, so 5 Jan 1990
  // comes before 23 Feb 1985.
  f.writeEntries({f.birthday(dateKey(5, 1, 1990), 1, 1), f.birthday(dateKey(23, 2, 1985), 2, 2),
                  f.birthday(dateKey(1, 3, 2001), 5, 5)});
}

const std::string kRinHeader = "   Date       RIN Name";
// Day and RIN are padded on the left to keep the columns straight, so " 5 Jan" begins with a
// blank.
const std::string kReportLines[] = {" 5 Jan 1990     1 John SMITH", "23 Feb 1985     2 Mary JONES",
                                    " 1 Mar 2001     5 anna SMITH"};
// The day keeps its padding here too, which gives two blanks before "1 Mar 2001".
const std::string kIndexLines[] = {"JONES, Mary (2) - 23 Feb 1985", "SMITH, anna (5) -  1 Mar 2001",
                                   "SMITH, John (1) -  5 Jan 1990"};

// The margin is put before each line, as the printer stream has it; the plain files use none.
std::string joined(const std::string* lines, int count, int margin = 0) {
  std::string text;
  for (int i = 0; i < count; ++i) text += blanks(margin) + lines[i] + kCrLf;
  return text;
}

// The heading of a plain file: the title after 40 - 13 div 2 = 34 blanks,
// the date after 35.
std::string plainHeading(const std::string& header) {
  return blanks(34) + "All birthdays" + kCrLf + blanks(35) + "05 Mar 1997" + kCrLf + kCrLf +
         header + kCrLf;
}

TEST(RunOutput, ScreenShowsTheReportThenTheSortedIndex) {
  RunFixture f;
  f.state.settings.createIndex = true;
  threeBirthdays(f);
  // The first Esc leaves the report, the second leaves the index, and "d" returns from the Run
  // Again Options. That makes the three pages checked below.
  f.keyboard.press({keys::kEsc, keys::kEsc, 'd'});
  runOutput(f.context, f.run, f.devices);

  ASSERT_EQ(f.keyboard.pages.size(), 3u);
  std::string report = viewerHeadingRow(kRinHeader, "All birthdays");
  for (const std::string& line : kReportLines) report += "\n" + line;
  // The heading takes row 1 and the three lines rows 2 to 4; 21 line ends then bring the prompt to
  // row 4 + 21 = 25.
  EXPECT_EQ(f.keyboard.pages[0], report + std::string(21, '\n') + listViewPrompt());
  std::string index = viewerHeadingRow(kIndexHeading, "All birthdays");
  for (const std::string& line : kIndexLines) index += "\n" + line;
  EXPECT_EQ(f.keyboard.pages[1], index + std::string(21, '\n') + listViewPrompt());
  EXPECT_NE(f.keyboard.pages[2].find("Run Again Options"), std::string::npos);

  EXPECT_FALSE(fileExists(f.tempDat()));
  // KV.IDX holds the index lines in the order of the events. Only the index that is shown has been
  // sorted.
  EXPECT_EQ(readText(f.file(kIndexFileName)),
            "SMITH, John (1) -  5 Jan 1990\r\nJONES, Mary (2) - 23 Feb 1985\r\n"
            "SMITH, anna (5) -  1 Mar 2001\r\n");
  EXPECT_FALSE(f.run.indivFile.isOpen());
  EXPECT_FALSE(f.run.marrFile.isOpen());
  // Handle 0 means that the run holds no record array any more.
  EXPECT_EQ(f.run.array.handle(), 0);
}

TEST(RunOutput, PrinterStreamWithMarginAndIndex) {
  RunFixture f;
  f.state.settings.printOption = PrintOption::Printer;
  f.state.settings.compressedPrint = false;
  f.state.settings.createIndex = true;
  threeBirthdays(f);
  f.keyboard.press({'d'});
  runOutput(f.context, f.run, f.devices);

  // The printer centres on column 40: the 13 letters of the title start in column 40 - 6 = 34, so
  // 33 blanks stand before them, and the date starts one column later. The ten blanks before the
  // column header and the lines are the left margin. The report and the index each end with a form
  // feed, and the byte 0x12 closes the stream.
  const std::string expected = kCrLf + kCrLf + blanks(33) + "All birthdays" + kCrLf + blanks(34) +
                               "05 Mar 1997" + kCrLf + kCrLf + blanks(10) + kRinHeader + kCrLf +
                               joined(kReportLines, 3, 10) + "\x0c" + kCrLf + kCrLf + blanks(37) +
                               "Index" + kCrLf + blanks(34) + "05 Mar 1997" + kCrLf + kCrLf +
                               kCrLf + joined(kIndexLines, 3, 10) + "\x0c" + "\x12";
  EXPECT_EQ(f.printed, expected);
  // The job is named after the list, for the print queue.
  EXPECT_EQ(f.printJob.title, "kelvor: All birthdays");
  EXPECT_FALSE(f.printJob.compressed);
}

TEST(RunOutput, PrinterPagesOf54Lines) {
  RunFixture f;
  f.state.settings.printOption = PrintOption::Printer;
  f.state.settings.leftMargin = 0;
  std::vector<EventEntry> entries;
  // Exactly one page full, to pin down what happens at the page boundary.
  for (int i = 0; i < 54; ++i) entries.push_back(f.birthday(dateKey(5, 1, 1990), 1, 1));
  f.writeEntries(entries);
  f.keyboard.press({'d'});
  runOutput(f.context, f.run, f.devices);

  // Compressed print: centre column 67.
  const std::string title = blanks(60) + "All birthdays" + kCrLf;
  // The byte 0x0f stands before the title with compressed print; the uncompressed stream has none.
  std::string expected = kCrLf + kCrLf + "\x0f" + title + blanks(61) + "05 Mar 1997" + kCrLf +
                         kCrLf + kRinHeader + kCrLf;
  for (int i = 0; i < 54; ++i) expected += kReportLines[0] + kCrLf;
  // The new page is started as soon as the 54th line is out, without waiting for a 55th. A full
  // last page is therefore followed by a page with only its title and column header, and this
  // later page carries no date.
  expected += "\x0c" + kCrLf + title + kCrLf + kCrLf + kRinHeader + kCrLf + "\x0c" + "\x12";
  EXPECT_EQ(f.printed, expected);
}

TEST(RunOutput, PlainFileHasHeadingAndIndexAppended) {
  RunFixture f;
  f.useFile(PrintOption::PlainFile, "report.txt");
  f.state.settings.createIndex = true;
  threeBirthdays(f);
  f.keyboard.press({'d'});
  runOutput(f.context, f.run, f.devices);
  // The sorted index follows the last report line directly, with no heading or blank line between
  // them.
  EXPECT_EQ(readText(f.file("report.txt")),
            plainHeading(kRinHeader) + joined(kReportLines, 3) + joined(kIndexLines, 3));
}

// The index comes the same wherever its lines wait: in KV.IDX (the
// full-screen program), or kept in memory (a batch run), stored into an
// array beside the report lines, or as bytes when no array can be had
// beside them (every slot but the report lines' taken).
TEST(RunOutput, TheIndexIsTheSameWhereverItsLinesWait) {
  for (const bool kept : {false, true}) {
    for (const bool slotsScarce : {false, true}) {
      RunFixture f;
      f.useFile(PrintOption::PlainFile, "report.txt");
      f.state.settings.createIndex = true;
      f.state.privateWorkFiles = kept;
      threeBirthdays(f);
      std::vector<int16_t> taken;
      if (slotsScarce) {
        // Arrays of a single byte use up the slots long before memory could run short.
        ControlBlock block;
        block.elementSize = 1;
        block.kindOrKeyStart = kConventionalMemory;
        block.countOrFirst = 1;
        for (int16_t h = createArray(block, nullptr); h > 0; h = createArray(block, nullptr)) {
          taken.push_back(h);
        }
        // The run's own array leaves its slot to the report lines.
        ASSERT_GT(f.run.array.handle(), 0);
      }
      f.keyboard.press({'d'});
      runOutput(f.context, f.run, f.devices);
      // The slots go back at once, since the next round and later tests draw on the same table.
      for (int16_t h : taken) freeArray(h);
      EXPECT_EQ(readText(f.file("report.txt")),
                plainHeading(kRinHeader) + joined(kReportLines, 3) + joined(kIndexLines, 3))
          << "kept " << kept << ", slots scarce " << slotsScarce;
      // Lines kept in memory must leave no KV.IDX behind, while the full-screen way does write it.
      EXPECT_EQ(std::filesystem::exists(f.file(kIndexFileName)), !kept);
    }
  }
}

// The iCalendar item of the Print Options: the run's events in one file,
// the dates no calendar has named on the screen before the run-again menu.
TEST(RunOutput, TheICalendarFileHoldsTheRunsEventsAndNamesTheDatesLeftOut) {
  RunFixture f;
  f.useFile(PrintOption::ICalendarFile, "family.ics");
  f.state.settings.createIndex = true;  // no index in a calendar file
  f.writeEntries({f.birthday(dateKey(5, 1, 1990), 1, 1), f.birthday(dateKey(29, 2, 1988), 2, 2),
                  f.birthday(dateKey(31, 4, 2001), 5, 5)});
  // Enter answers the page that names the date left out, and "d" leaves the menu.
  f.keyboard.press({keys::kEnter, 'd'});
  runOutput(f.context, f.run, f.devices);

  testing::IcsCheck check = testing::checkIcs(readText(f.file("family.ics")));
  EXPECT_TRUE(check.errors.empty()) << ::testing::PrintToString(check.errors);
  EXPECT_TRUE(check.lineFaults.empty());
  EXPECT_TRUE(check.restrictionsHold);
  ASSERT_EQ(check.events.size(), 2u);
  EXPECT_EQ(check.events[0].summary, "John SMITH (1990)");
  EXPECT_EQ(check.events[0].dtstart, "19970105");  // from the current year
  EXPECT_EQ(check.events[1].summary, "Mary JONES (1988)");
  // A birthday on 29 February is kept on the 28th in a common year such as 2027 and on the 29th in
  // the leap year 2028.
  EXPECT_EQ(check.events[1].occurrences, (std::vector<std::string>{"20270228", "20280229"}));
  // Only the last ten characters of the calendar's name are compared; what stands before them is
  // left open.
  EXPECT_EQ(check.calendar["X-WR-CALNAME"].substr(check.calendar["X-WR-CALNAME"].size() - 10),
            " birthdays");

  // Two pages, the note and the menu, also show that no index was displayed although createIndex
  // is set.
  ASSERT_EQ(f.keyboard.pages.size(), 2u);
  EXPECT_EQ(RunFixture::joinedRows(f.keyboard.pages[0], 18, 2),
            "31 Apr 2001 of anna SMITH (RIN 5) is left out: no calendar has that day.");
  EXPECT_NE(f.keyboard.pages[1].find("Run Again Options"), std::string::npos);
}

TEST(RunOutput, CommaQuoteAndCalendarFilesHaveNoHeadingAndNoIndex) {
  RunFixture f;
  f.useFile(PrintOption::CommaQuoteFile, "people.csv");
  f.state.settings.createIndex = true;
  threeBirthdays(f);
  // Then "Change Print Option" to a calendar file and "Run Output Again".
  f.keyboard.press({'a', 'f'});
  f.keyboard.typeLine(f.file("calendar.txt"));
  f.keyboard.press({'c', 'd'});
  runOutput(f.context, f.run, f.devices);

  EXPECT_EQ(readText(f.file("people.csv")),
            "5,1,1990,1,\"SMITH, John\"\r\n23,2,1985,2,\"JONES, Mary\"\r\n"
            "1,3,2001,5,\"SMITH, anna\"\r\n");
  // A calendar file puts each birthday into the current year, 1997 here, and moves the year of
  // birth behind the name.
  EXPECT_EQ(readText(f.file("calendar.txt")),
            " 5/1/1997,\"    1 John SMITH (1990)\"\r\n23/2/1997,\"    2 Mary JONES (1985)\"\r\n"
            " 1/3/1997,\"    5 anna SMITH (2001)\"\r\n");
  // No key may be left over: a remaining one would mean that a question the script answers was not
  // asked.
  EXPECT_EQ(f.keyboard.remaining(), 0u);
}

TEST(RunOutput, RunOutputAgainAfterChangingTheIdentifierToNone) {
  RunFixture f;
  f.useFile(PrintOption::PlainFile, "report.txt");
  threeBirthdays(f);
  // "Change Identifier Option": None; "Run Output Again". The file of the
  // first pass is replaced without a question: the user never refused it.
  f.keyboard.press({'b', 'c', 'c', 'd'});
  runOutput(f.context, f.run, f.devices);
  EXPECT_EQ(readText(f.file("report.txt")),
            plainHeading("   Date     Name") +
                " 5 Jan 1990 John SMITH\r\n23 Feb 1985 Mary JONES\r\n 1 Mar 2001 anna SMITH\r\n");
  // The choice made in the menu stays in the settings after the run.
  EXPECT_EQ(f.state.settings.identifierOption, IdentifierOption::None);
}

TEST(RunOutput, MarriageIndexHasTwoLinesPerMarriage) {
  RunFixture f(EventType::Marriages);
  f.useFile(PrintOption::PlainFile, "marriages.txt");
  f.state.settings.createIndex = true;
  // The second marriage has no known spouse (RIN 0, written as "Unknown") and is divorced, which
  // shows as "*" after the MRIN in the report and as "(div)" in the index. Each marriage is listed
  // in the index under both partners, so two marriages give four lines.
  f.writeEntries({marriageEntry(dateKey(5, 1, 1990), 1, 1, 2, false, 1),
                  marriageEntry(dateKey(9, 9, 1999), 7, 1, 0, true, 2)});
  f.keyboard.press({'d'});
  runOutput(f.context, f.run, f.devices);
  EXPECT_EQ(readText(f.file("marriages.txt")),
            blanks(34) + "All marriages" + kCrLf + blanks(35) + "05 Mar 1997" + kCrLf + kCrLf +
                "   Date      MRIN Names" + kCrLf +
                " 5 Jan 1990     1 John SMITH and Mary JONES\r\n"
                " 9 Sep 1999     7*John SMITH and Unknown\r\n"
                "JONES, Mary and John SMITH - (1)  5 Jan 1990\r\n"
                "SMITH, John and Mary JONES - (1)  5 Jan 1990\r\n"
                "SMITH, John and Unknown - (7)  9 Sep 1999 (div)\r\n"
                "Unknown and John SMITH - (7)  9 Sep 1999 (div)\r\n");
}

TEST(RunOutput, ReturnToSystemDeletesTheWorkFileAndEnds) {
  RunFixture f;
  threeBirthdays(f);
  f.keyboard.press({keys::kEsc, '0'});
  // Leaving for the system is an exception, not a return, so the work file must be deleted and the
  // files closed before it reaches the caller.
  EXPECT_THROW(runOutput(f.context, f.run, f.devices), ProgramExit);
  EXPECT_FALSE(fileExists(f.tempDat()));
  EXPECT_FALSE(f.run.indivFile.isOpen());
  EXPECT_TRUE(f.pafFilesIntact());
}

TEST(RunOutput, LeavesNoRecordArrayBehind) {
  // Twelve runs in one process: a slot lost in each would add up until no array could be created.
  for (int runNumber = 0; runNumber < 12; ++runNumber) {
    RunFixture f;
    f.state.settings.createIndex = true;
    f.useFile(PrintOption::PlainFile, "report.txt");
    threeBirthdays(f);
    f.keyboard.press({'d'});
    runOutput(f.context, f.run, f.devices);
    ASSERT_EQ(f.run.array.handle(), 0) << "run " << runNumber;
  }
  ControlBlock block;
  block.elementSize = 1;
  block.kindOrKeyStart = kConventionalMemory;
  block.countOrFirst = 1;
  std::vector<int16_t> handles;
  // The nine arrays are held at the same time. Freeing each before the next would succeed with a
  // single free slot.
  for (int i = 0; i < 9; ++i) handles.push_back(createArray(block, nullptr));
  for (int16_t h : handles) EXPECT_GT(h, 0);
  for (int16_t h : handles) freeArray(h);
}

TEST(RunOutput, PrinterSettingFromTheEnvironment) {
  RunFixture f;
  f.state.settings.printOption = PrintOption::Printer;
  f.state.settings.leftMargin = 0;
  f.writeEntries({f.birthday(dateKey(5, 1, 1990), 1, 1)});
  const std::string device = f.file("printer.out");
  // The leading "|" makes the setting a command that receives the stream on its input, so the
  // printed bytes end up in a file.
  setenv(kPrinterVariable, ("|cat > '" + device + "'").c_str(), 1);
  f.keyboard.press({'d'});
  // No devices are passed, so the run uses the system's own, which read the environment variable.
  runOutput(f.context, f.run);
  // The variable belongs to the process and would otherwise reach the tests that follow.
  unsetenv(kPrinterVariable);
  EXPECT_EQ(readText(device), kCrLf + kCrLf + "\x0f" + blanks(60) + "All birthdays" + kCrLf +
                                  blanks(61) + "05 Mar 1997" + kCrLf + kCrLf + kRinHeader + kCrLf +
                                  kReportLines[0] + kCrLf + "\x0c" + "\x12");
}

// A CUPS queue's job, as the CUPS module's sink reports it.
class QueueSink : public MemorySink {
 public:
  // The queue and job number given here must come back in the message "sent to printer office as
  // job 12".
  PrintReceipt receipt() const override { return {"office", 12}; }
};

// The word under the Run Again Options after a print names the queue and
// the job a print queue gave, and the command or the path of the other
// printer settings.
TEST(RunOutput, TheWordAfterAPrintSaysWhereItWent) {
  struct Case {
    const char* what;
    std::optional<std::string> setting;  // KELVOR_PRINTER; nothing: a queue's job
    std::string word;
  };
  const testing::TempDir tmp;
  const std::string device = tmp.file("printer.out");
  const Case cases[] = {
      {"a CUPS queue", std::nullopt, "3 events sent to printer office as job 12"},
      {"a command", "|cat > " + device, "3 events sent to the command cat > " + device},
      {"a device", device, "3 events sent to " + device},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFixture f;
    f.state.settings.printOption = PrintOption::Printer;
    threeBirthdays(f);
    // The setting has to last through runOutput, because the printer is opened only during the
    // pass.
    const testing::ScopedEnv printer(kPrinterVariable, c.setting);
    if (!c.setting) {
      // The queue's answer comes from the sink, so this case needs no print system on the machine.
      f.devices.openPrinter = [](const PrintJob&) {
        return OpenedSink(std::make_unique<QueueSink>());
      };
    } else {
      // The fixture's own printer would ignore the setting; the system's opener is needed to get
      // the command or the path from it.
      f.devices.openPrinter = systemOutputDevices().openPrinter;
    }
    f.keyboard.press({'d'});
    runOutput(f.context, f.run, f.devices);
    ASSERT_FALSE(f.keyboard.pages.empty());
    // The word stands at the bottom of the last page drawn, which is the Run Again Options.
    EXPECT_EQ(RunFixture::joinedRows(f.keyboard.pages.back(), 23, 2), c.word);
  }
}

TEST(RunOutput, ArrayThatCannotBeCreatedEndsTheProgramWithItsCode) {
  RunFixture f;
  threeBirthdays(f);
  // The run's own array is released first, and then every slot is taken, so that the pass finds
  // none when it creates its array.
  f.run.array.reset();
  ControlBlock block;
  block.elementSize = 1;
  block.kindOrKeyStart = kConventionalMemory;
  block.countOrFirst = 1;
  std::vector<int16_t> taken;
  for (int16_t h = createArray(block, nullptr); h > 0; h = createArray(block, nullptr)) {
    taken.push_back(h);
  }
  // The pass itself draws nothing of it: it returns the failure.
  const Status failed = runOutputPass(f.context, f.run, f.devices);
  EXPECT_EQ(failed.code(), Status::Code::ArrayFailed);
  EXPECT_EQ(failed.message(), "An error occurred while creating the array for names.\nError was-4");
  try {
    outputPassWithChecks(f.context, f.run, f.devices);
    // Reached only if no ProgramExit was thrown.
    ADD_FAILURE() << "the pass went on without its array";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
    // The words main() tells on the error stream once the terminal is back.
    EXPECT_EQ(exit.status.message(),
              "An error occurred while creating the array for names.\nError was-4");
  }
  // Given back before the remaining checks, as the table of arrays outlives this test.
  for (int16_t h : taken) freeArray(h);
  // The line break in the message puts its second part on row 2 of the screen.
  EXPECT_EQ(f.vc.screen.rowTrimmed(1), "An error occurred while creating the array for names.");
  EXPECT_EQ(f.vc.screen.rowTrimmed(2), "Error was-4");
  EXPECT_EQ(f.vc.screen.cell(2, 1).colors, f.state.settings.emphasisColors);
}

// ------------------------------------------------------------- failures

// The message page of a failed pass: rows 18 on, then "Hit any key".
void expectFailureShown(const RunFixture& f, size_t page, const std::string& message) {
  // Pages count from 0. When the page is missing, the helper ends here, before it would read past
  // the end.
  ASSERT_GT(f.keyboard.pages.size(), page);
  const std::string& shown = f.keyboard.pages[page];
  // Broken at blanks, a message may take a row more than its length in
  // whole rows.
  EXPECT_EQ(RunFixture::joinedRows(shown, 18, static_cast<int>((message.size() + 79) / 80) + 1),
            message);
  EXPECT_NE(shown.find("Hit any key to continue."), std::string::npos);
}

// Checks what another pass over the same run relies on: the work file open with its entries
// unchanged, and the database files open and intact. Entries are numbered from 1 in the work file
// but from 0 in the fixture's vector.
void expectRunIntact(RunFixture& f) {
  ASSERT_TRUE(f.run.workFile.isOpen());
  for (int32_t i = 1; i <= f.run.eventCount; ++i) {
    EventEntry entry;
    EXPECT_TRUE(f.run.workFile.read(i, entry));
    EXPECT_EQ(entry, f.entries[static_cast<size_t>(i - 1)]) << "entry " << i;
  }
  EXPECT_TRUE(f.run.indivFile.isOpen());
  EXPECT_TRUE(f.run.marrFile.isOpen());
  EXPECT_TRUE(f.pafFilesIntact());
}

TEST(RunOutputFailure, PrinterThatCannotBeOpenedLeavesTheRunIntact) {
  RunFixture f;
  f.state.settings.printOption = PrintOption::Printer;
  threeBirthdays(f);
  // A real command is started here. It ends at once with status 3, which the message has to pass
  // on.
  f.devices.openPrinter = [](const PrintJob& job) { return openPrinter("|exit 3", job); };
  Status outcome = runOutputPass(f.context, f.run, f.devices);
  EXPECT_FALSE(outcome.isOk());
  EXPECT_EQ(outcome.message(),
            "The printer could not be reached: the command \"exit 3\" ended with status 3.");
  expectRunIntact(f);
}

TEST(RunOutputFailure, PrinterFailureIsShownThenAnotherDestinationWorks) {
  RunFixture f;
  f.state.settings.printOption = PrintOption::Printer;
  threeBirthdays(f);
  f.devices.openPrinter = [](const PrintJob&) {
    return OpenedSink(Status::ioError("no such device"));
  };
  f.keyboard.press({' '});       // after the message
  f.keyboard.press({'a', 'a'});  // Change Print Option: to Screen
  f.keyboard.press({'c'});       // Run Output Again
  f.keyboard.press({keys::kEsc});
  f.keyboard.press({'d'});
  runOutput(f.context, f.run, f.devices);
  expectFailureShown(f, 0, "The printer could not be reached: no such device.");
  EXPECT_NE(f.keyboard.pages[1].find("Run Again Options"), std::string::npos);
  // The pages before it are the message, the menu, the Print Options and the menu again; the
  // report on the screen is therefore the fifth.
  EXPECT_NE(f.keyboard.pages[4].find(kReportLines[2]), std::string::npos);
  EXPECT_FALSE(fileExists(f.tempDat()));
}

TEST(RunOutputFailure, PrinterFailingWhileWritingStopsThePass) {
  RunFixture f;
  f.state.settings.printOption = PrintOption::Printer;
  threeBirthdays(f);
  // The fixture's printer takes 100 bytes and then fails, so the error comes in the middle of the
  // stream, after a successful opening.
  f.printerLimit = 100;
  Status outcome = runOutputPass(f.context, f.run, f.devices);
  EXPECT_FALSE(outcome.isOk());
  EXPECT_EQ(outcome.message(), "The printer could not be reached: no space left on device.");
  // What was accepted before the failure stays printed, and nothing follows it.
  EXPECT_EQ(f.printed.size(), 100u);
  expectRunIntact(f);
}

TEST(RunOutputFailure, UnwritableOutputFiles) {
  struct Case {
    std::string name;  // under the data directory
    std::string reason;
  };
  // One path leads through a directory that does not exist, the other through a database file used
  // as if it were a directory. Each has its own reason in the message.
  const Case cases[] = {
      {"missing/report.txt", "no such file or directory"},
      {"INDIV2.DAT/report.txt", "not a directory"},
  };
  for (const Case& c : cases) {
    RunFixture f;
    f.useFile(PrintOption::PlainFile, c.name);
    threeBirthdays(f);
    // The blank answers the failure message, and "d" leaves the menu that follows.
    f.keyboard.press({' ', 'd'});
    runOutput(f.context, f.run, f.devices);
    expectFailureShown(f, 0,
                       "The file " + f.file(c.name) + " could not be written: " + c.reason + ".");
    EXPECT_FALSE(std::filesystem::exists(f.file(c.name))) << c.name;
    EXPECT_TRUE(f.pafFilesIntact()) << c.name;
  }
}

TEST(RunOutputFailure, UnwritableFileLeavesTheRunIntactForAnotherTry) {
  RunFixture f;
  f.useFile(PrintOption::PlainFile, "missing/report.txt");
  threeBirthdays(f);
  Status outcome = runOutputPass(f.context, f.run, f.devices);
  EXPECT_FALSE(outcome.isOk());
  expectRunIntact(f);
  // Only the file name changes between the passes. The second one works on the same run, so the
  // first must not have used up or closed anything.
  f.useFile(PrintOption::PlainFile, "report.txt");
  EXPECT_TRUE(runOutputPass(f.context, f.run, f.devices).isOk());
  EXPECT_EQ(readText(f.file("report.txt")), plainHeading(kRinHeader) + joined(kReportLines, 3));
}

TEST(RunOutputFailure, DiskFullWhileWritingTheFile) {
  // Writing to this Linux device fails with "no space left on device", although opening it
  // succeeds.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "/dev/full is not available";
  RunFixture f;
  f.state.settings.printOption = PrintOption::CommaQuoteFile;
  // The name is set directly, since useFile would place it under the data directory.
  f.state.outputFileName = "/dev/full";
  threeBirthdays(f);
  Status outcome = runOutputPass(f.context, f.run, f.devices);
  EXPECT_FALSE(outcome.isOk());
  EXPECT_EQ(outcome.message(), "The file /dev/full could not be written: no space left on device.");
  expectRunIntact(f);
}

TEST(RunOutputFailure, DatabaseAndWorkFilesAreNeverOutputFiles) {
  // Opening one of these for output would empty it while the run still reads from it, so the pass
  // must refuse the name before it touches the file.
  for (const char* name : {"INDIV2.DAT", "NAME2.DAT", "MARR2.DAT", "TEMP.DAT"}) {
    RunFixture f;
    f.useFile(PrintOption::CommaQuoteFile, name);
    threeBirthdays(f);
    Status outcome = runOutputPass(f.context, f.run, f.devices);
    EXPECT_FALSE(outcome.isOk()) << name;
    EXPECT_EQ(outcome.message(), "The file " + f.file(name) +
                                     " could not be written: it is one of the database or work "
                                     "files in use.");
    expectRunIntact(f);
  }
}

TEST(RunOutputFailure, IndexFileThatCannotBeCreated) {
  RunFixture f;
  f.state.settings.createIndex = true;
  threeBirthdays(f);
  // A directory of that name cannot be opened for writing, whatever rights the tests run with.
  std::filesystem::create_directory(f.file(kIndexFileName));  // KV.IDX is a directory
  Status outcome = runOutputPass(f.context, f.run, f.devices);
  EXPECT_FALSE(outcome.isOk());
  EXPECT_EQ(outcome.message(),
            "The file " + f.file(kIndexFileName) + " could not be written: is a directory.");
  expectRunIntact(f);
}

// The line array is made without a fill: a pass that stops early (here at
// an entry past TEMP.DAT's end) blanks the lines it did not write, in
// memory that held other bytes before.
TEST(RunOutputFailure, APassStoppedEarlyLeavesEveryLineWhole) {
  RunFixture f;
  threeBirthdays(f);
  // The run now claims five events while TEMP.DAT holds three, so reading entry 4 fails after
  // three lines have been written.
  f.run.eventCount += 2;
  ControlBlock block;
  block.elementSize = kReportLineLength;
  block.kindOrKeyStart = kConventionalMemory;
  block.countOrFirst = f.run.eventCount + 1;
  const std::string crosses(kReportLineLength, 'x');
  // An array of the size the pass will ask for is filled with "x" and freed, so that its memory
  // may be handed out again with those bytes still in it.
  freeArray(createArray(block, crosses.data()));
  Status outcome = runOutputPass(f.context, f.run, f.devices);
  EXPECT_EQ(outcome.message(), "The file " + f.tempDat() + " could not be read.");
  for (int32_t i = 0; i <= f.run.eventCount; ++i) {
    const uint8_t* line = elementsInPlace(f.run.array.handle(), i, 1, kReportLineLength);
    ASSERT_NE(line, nullptr) << i;
    const std::string whole(reinterpret_cast<const char*>(line), kReportLineLength);
    const std::string text = i >= 1 && i <= 3 ? kReportLines[i - 1] : "";
    EXPECT_EQ(whole, text + blanks(kReportLineLength - static_cast<int>(text.size()))) << i;
  }
}

TEST(RunOutputRefusedFile, IsNeverWrittenWhenRefusedAgain) {
  RunFixture f;
  f.useFile(PrintOption::PlainFile, "keep.txt");
  writeText(f.file("keep.txt"), "precious");
  // The state after the user has said no to overwriting; it makes the pass ask before it opens the
  // file.
  f.state.outputFileRefused = true;
  threeBirthdays(f);
  // "n" refuses, "c" runs the output again, Esc answers the second question, and "d" leaves the
  // menu.
  f.keyboard.press({'n', 'c', keys::kEsc, 'd'});
  runOutput(f.context, f.run, f.devices);
  EXPECT_EQ(readText(f.file("keep.txt")), "precious");
  EXPECT_NE(RunFixture::joinedRows(f.keyboard.pages[0], 18, 2)
                .find(" already exists.  Overwrite it? (Y/N)"),
            std::string::npos);
  EXPECT_NE(f.keyboard.pages[1].find("Run Again Options"), std::string::npos);
  // "Run Output Again" asks once more; Esc refuses too.
  EXPECT_NE(RunFixture::joinedRows(f.keyboard.pages[2], 18, 2)
                .find(" already exists.  Overwrite it? (Y/N)"),
            std::string::npos);
  EXPECT_NE(f.keyboard.pages[3].find("Run Again Options"), std::string::npos);
  // Refusing leaves the flag set, so a further pass would have to ask again.
  EXPECT_TRUE(f.state.outputFileRefused);
}

TEST(RunOutputRefusedFile, IsWrittenOnceAccepted) {
  RunFixture f;
  f.useFile(PrintOption::PlainFile, "keep.txt");
  writeText(f.file("keep.txt"), "precious");
  f.state.outputFileRefused = true;
  threeBirthdays(f);
  f.keyboard.press({'y', 'd'});
  runOutput(f.context, f.run, f.devices);
  EXPECT_EQ(readText(f.file("keep.txt")), plainHeading(kRinHeader) + joined(kReportLines, 3));
  // Accepting clears the flag, so running the output again can replace the file without another
  // question.
  EXPECT_FALSE(f.state.outputFileRefused);
}

}  // namespace
}  // namespace kelvor
