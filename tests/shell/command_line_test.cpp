/*
 * Checks how an argument list becomes a CommandLine: the mode, the target directory, the batch
 * settings or the error text. The arguments go through parse, which adds the program name and
 * fixes the current year at 2026, so no result depends on the clock. Tests of accepted batch lines
 * first assert Mode::Batch, printing the parser's error if it fails, and only then read the
 * settings. Refusals are checked by mode and, where the wording matters, by the exact message.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/destinations.h"
#include "core/event_kinds.h"

namespace kelvor {
namespace {

// The list is taken by value so that the program name can go in front as argv[0]. No null pointer
// follows the last word, so the parser has to go by the count.
CommandLine parse(std::vector<const char*> args) {
  args.insert(args.begin(), "kelvor");
  return parseCommandLine(static_cast<int>(args.size()), args.data(), 2026);
}

TEST(CommandLine, InteractiveTakesTheWholeTail) {
  EXPECT_EQ(parse({}).mode, CommandLine::Mode::Interactive);
  EXPECT_EQ(parse({}).target, "");
  EXPECT_EQ(parse({"/data/paf"}).target, "/data/paf");
  // A path with a blank in it, typed without quotes, arrives as two words. They are joined by one
  // blank, and the blank at the end of the last word stays.
  EXPECT_EQ(parse({"/data/my", "paf "}).target, "/data/my paf ");
  // A tail of nothing but a blank counts as no directory at all.
  EXPECT_EQ(parse({" "}).target, "");
  EXPECT_EQ(parse({"--help"}).mode, CommandLine::Mode::Help);
}

TEST(CommandLine, BatchDefaultsAreThoseOfTheMenus) {
  CommandLine line = parse({"--batch", "/data/paf"});
  ASSERT_EQ(line.mode, CommandLine::Mode::Batch) << line.error;
  EXPECT_EQ(line.target, "/data/paf");
  const RunSettings& s = line.batch.settings;
  EXPECT_EQ(s.eventType, EventType::Birthdays);
  EXPECT_FALSE(s.livingOnly);
  EXPECT_EQ(s.printOption, PrintOption::PlainFile);
  // The default upper limit is the current year handed to the parser, so it follows the 2026 in
  // parse.
  EXPECT_EQ(s.onlyBefore, 2026);
  EXPECT_EQ(s.onlyAfter, 100);
  EXPECT_EQ(s.leftMargin, 10);
  EXPECT_EQ(s.identifierOption, IdentifierOption::RinMrin);
  EXPECT_EQ(line.batch.reportTitle, "All birthdays");
  EXPECT_TRUE(line.batch.outputFile.empty());
}

// Every row of the two tables is a word of the command line and of --help.
TEST(CommandLine, EveryEventKindAndDestinationWordIsAcceptedAndListed) {
  const std::string help = usageText();
  for (const EventKind& kind : eventKinds()) {
    const std::string option = std::string("--events=") + kind.commandWord;
    CommandLine line = parse({"--batch", option.c_str(), "/data/paf"});
    ASSERT_EQ(line.mode, CommandLine::Mode::Batch) << option << ": " << line.error;
    // Compares addresses: the settings must lead back to the very row whose word was given, not to
    // one that merely has the same contents.
    EXPECT_EQ(&eventKindOf(line.batch.settings), &kind) << option;
    EXPECT_EQ(line.batch.reportTitle, kind.menuLabel) << option;
    EXPECT_NE(help.find(kind.commandWord), std::string::npos) << option;
  }
  for (const Destination& destination : destinations()) {
    // Such a destination cannot be named in --to, and a std::string must not be built from a null
    // pointer.
    if (destination.commandWord == nullptr) continue;
    const std::string option = std::string("--to=") + destination.commandWord;
    CommandLine line = parse({"--batch", option.c_str(), "/data/paf"});
    ASSERT_EQ(line.mode, CommandLine::Mode::Batch) << option << ": " << line.error;
    EXPECT_EQ(line.batch.settings.printOption, destination.option) << option;
    EXPECT_NE(help.find(destination.commandWord), std::string::npos) << option;
  }
  for (size_t start = 0, end; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    // Counted without its line end, a line of help has at most 79 bytes and fits a terminal 80
    // columns wide.
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
}

// One word can set several fields: living-marriages gives both the event type and livingOnly, and
// --descendants=12 gives both the scope and the starting number 12. --no-spouses is accepted here
// only because --descendants is present.
TEST(CommandLine, BatchOptionsSetTheRunSettings) {
  CommandLine line = parse({"--batch", "--events=living-marriages", "--to=printer", "--before=1990",
                            "--after=1900", "--divorced", "--index", "--identifier=none",
                            "--margin=5", "--descendants=12", "--no-spouses", "dir"});
  ASSERT_EQ(line.mode, CommandLine::Mode::Batch) << line.error;
  const RunSettings& s = line.batch.settings;
  EXPECT_EQ(s.eventType, EventType::Marriages);
  EXPECT_TRUE(s.livingOnly);
  EXPECT_EQ(s.printOption, PrintOption::Printer);
  EXPECT_FALSE(s.compressedPrint);
  EXPECT_EQ(s.onlyBefore, 1990);
  EXPECT_EQ(s.onlyAfter, 1900);
  EXPECT_TRUE(s.showDivorced);
  EXPECT_TRUE(s.createIndex);
  EXPECT_EQ(s.identifierOption, IdentifierOption::None);
  EXPECT_EQ(s.leftMargin, 5);
  EXPECT_EQ(s.familyScope, FamilyScope::DescendantsOnly);
  EXPECT_FALSE(s.includeSpouses);
  EXPECT_EQ(line.batch.startRin, 12);
  EXPECT_EQ(line.batch.reportTitle, "Living marriages");
}

// The kinds keep the order in which they were typed. The fields that hold a single kind, and the
// report title, are filled from the first, so code that knows one kind only still finds a valid
// one.
TEST(CommandLine, SeveralKindsGoToOneIcsFile) {
  CommandLine line =
      parse({"--batch", "--to=ics", "--events=living-birthdays,all-marriages,burials",
             "--feb29=mar1", "--ics-from=1990", "--married-names", "dir"});
  ASSERT_EQ(line.mode, CommandLine::Mode::Batch) << line.error;
  const BatchOptions& b = line.batch;
  EXPECT_EQ(b.settings.printOption, PrintOption::ICalendarFile);
  EXPECT_EQ(b.kinds, (std::vector<RunKind>{{EventType::Birthdays, true, "Living birthdays"},
                                           {EventType::Marriages, false, "All marriages"},
                                           {EventType::Burials, false, "Burials"}}));
  EXPECT_EQ(b.settings.eventType, EventType::Birthdays);  // the first kind
  EXPECT_TRUE(b.settings.livingOnly);
  EXPECT_EQ(b.reportTitle, "Living birthdays");
  EXPECT_EQ(b.settings.feb29, Feb29Rule::Mar1);
  EXPECT_EQ(b.settings.icsFromYear, 1990);
  // The same option is refused when all-marriages is the only kind; one kind of birthdays in the
  // list is enough to allow it.
  EXPECT_TRUE(b.settings.marriedNames);  // for the birthdays among them

  CommandLine plain = parse({"--batch", "--events=deaths", "dir"});
  // A single kind also fills the list, with one entry, so a run can go through kinds in either
  // case.
  EXPECT_EQ(plain.batch.kinds, (std::vector<RunKind>{{EventType::Deaths, false, "Deaths"}}));
  EXPECT_EQ(plain.batch.settings.feb29, Feb29Rule::Feb28);
  // Zero stands for an option that was not given. It cannot be confused with a typed year, since
  // --ics-from=0 is refused.
  EXPECT_EQ(plain.batch.settings.icsFromYear, 0);
}

// The CSV's byte-order mark is on unless --csv-bom=no; the spreadsheet
// takes several kinds and the ages, as CSV does.
TEST(CommandLine, CsvByteOrderMarkAndSpreadsheet) {
  // The third row gives --csv-bom twice and the last one counts, so no followed by yes leaves the
  // mark on. The spreadsheet row shows that the setting keeps its default of true where the option
  // itself would be refused.
  const struct {
    std::vector<const char*> args;
    PrintOption option;
    bool byteOrderMark;
  } cases[] = {
      {{"--batch", "--to=csv", "d"}, PrintOption::CsvFile, true},
      {{"--batch", "--to=csv", "--csv-bom=no", "d"}, PrintOption::CsvFile, false},
      {{"--batch", "--to=csv", "--csv-bom=no", "--csv-bom=yes", "d"}, PrintOption::CsvFile, true},
      {{"--batch", "--to=xlsx", "--events=all-birthdays,deaths", "--ages", "d"},
       PrintOption::SpreadsheetFile,
       true},
  };
  for (const auto& c : cases) {
    CommandLine line = parse(c.args);
    ASSERT_EQ(line.mode, CommandLine::Mode::Batch) << line.error;
    EXPECT_EQ(line.batch.settings.printOption, c.option);
    EXPECT_EQ(line.batch.settings.csvByteOrderMark, c.byteOrderMark);
  }
  EXPECT_TRUE(RunSettings::defaults(2026).csvByteOrderMark) << "the full-screen program's CSV";
}

TEST(CommandLine, BadBatchCommandLinesAreRefused) {
  // The rows cover a missing or second directory, unknown words, numbers that are malformed or out
  // of range, a value given to a plain switch or left off where one is needed, and options that do
  // not fit the kind or destination. In a list of kinds, an empty entry after a comma and a
  // repeated kind are errors too. Unlike the interactive form, a batch run does not join two words
  // into one directory.
  const std::vector<std::vector<const char*>> cases = {
      {"--batch"},
      {"--batch", "a", "b"},
      {"--batch", "--events=weddings", "d"},
      {"--batch", "--to=fax", "d"},
      {"--batch", "--before=19x0", "d"},
      {"--batch", "--margin=100", "d"},
      {"--batch", "--ancestors=0", "d"},
      {"--batch", "--index=yes", "d"},
      {"--batch", "--colour", "d"},
      {"--batch", "--events=all-marriages", "--identifier=id", "d"},
      {"--batch", "--events=all-marriages", "--married-names", "d"},
      {"--batch", "--to=printer", "--output=x", "d"},
      {"--batch", "--events=all-birthdays,deaths", "d"},  // the plain list takes one kind
      {"--batch", "--to=ics", "--events=deaths,", "d"},
      {"--batch", "--to=ics", "--events=deaths,deaths", "d"},
      {"--batch", "--to=ics", "--events=deaths,weddings", "d"},
      {"--batch", "--to=ics", "--feb29=mar2", "d"},
      {"--batch", "--to=ics", "--feb29", "d"},
      {"--batch", "--to=ics", "--ics-from=0", "d"},
      {"--batch", "--to=ics", "--ics-from=3001", "d"},
      {"--batch", "--to=csv", "--csv-bom=maybe", "d"},
      {"--batch", "--to=csv", "--csv-bom", "d"},
  };
  for (const auto& args : cases) {
    CommandLine line = parse(args);
    std::string shown;
    // Puts the words back together, as most rows could not be told apart in a failure by the mode
    // alone.
    for (const char* a : args) shown += std::string(a) + " ";
    EXPECT_EQ(line.mode, CommandLine::Mode::Error) << shown;
    EXPECT_FALSE(line.error.empty()) << shown;
  }
}

// Both requests win over the rest of the line: --batch --version is not refused for its missing
// directory, and --help is honoured even after a directory.
TEST(CommandLine, HelpAndVersionNeedNoBatch) {
  EXPECT_EQ(parse({"--version"}).mode, CommandLine::Mode::Version);
  EXPECT_EQ(parse({"--batch", "--version"}).mode, CommandLine::Mode::Version);
  EXPECT_EQ(parse({"-h"}).mode, CommandLine::Mode::Help);
  EXPECT_EQ(parse({"dir", "--help"}).mode, CommandLine::Mode::Help);
  // rfind with position 0 can only match at the very start, so this tests for a prefix.
  EXPECT_EQ(versionText().rfind("kelvor ", 0), 0u);
}

// Without --batch nothing that looks like an option is taken for a
// directory.
TEST(CommandLine, OptionsWithoutBatchAreRefused) {
  // A known batch option gets a different message from an unknown one, so the user learns that
  // only --batch is missing. The message names the option without its value: --bogus=1 is told as
  // --bogus.
  const struct {
    std::vector<const char*> args;
    const char* error;
  } cases[] = {
      {{"--colour"}, "unknown option --colour"},
      {{"-x", "dir"}, "unknown option -x"},
      {{"dir", "--bogus=1"}, "unknown option --bogus"},
      {{"--events=deaths", "dir"}, "option --events needs --batch"},
      {{"--index", "dir"}, "option --index needs --batch"},
  };
  for (const auto& c : cases) {
    CommandLine line = parse(c.args);
    EXPECT_EQ(line.mode, CommandLine::Mode::Error) << c.error;
    EXPECT_EQ(line.error, c.error);
  }
  // After -- the words are no longer read as options, so a directory may begin with a dash. A lone
  // dash is a directory name even without it.
  CommandLine dashed = parse({"--", "-odd dir"});
  EXPECT_EQ(dashed.mode, CommandLine::Mode::Interactive);
  EXPECT_EQ(dashed.target, "-odd dir");
  EXPECT_EQ(parse({"-"}).target, "-");
}

TEST(CommandLine, ContradictoryOptionsAreRefused) {
  // Each option here except -q is valid in other company, so the refusal must come from looking at
  // the line as a whole. --csv-bom=yes is refused for the plain list although yes is the default,
  // which means the parser has to note that the option was given, not just its value.
  const struct {
    std::vector<const char*> args;
    const char* error;
  } cases[] = {
      {{"--batch", "--ancestors=1", "--descendants=2", "d"},
       "--ancestors and --descendants cannot be combined"},
      {{"--batch", "--no-spouses", "d"}, "--no-spouses applies only with --descendants"},
      {{"--batch", "--ancestors=3", "--no-spouses", "d"},
       "--no-spouses applies only with --descendants"},
      {{"--batch", "--to=printer", "--output=-", "d"},
       "--output does not apply to the printer (set KELVOR_PRINTER)"},
      {{"--batch", "-q", "d"}, "unknown option -q"},
      {{"--batch", "--to=xlsx", "--csv-bom=no", "d"}, "--csv-bom applies to CSV (--to=csv) only"},
      {{"--batch", "--csv-bom=yes", "d"}, "--csv-bom applies to CSV (--to=csv) only"},
  };
  for (const auto& c : cases) {
    CommandLine line = parse(c.args);
    EXPECT_EQ(line.mode, CommandLine::Mode::Error) << c.error;
    EXPECT_EQ(line.error, c.error);
  }
}

TEST(CommandLine, OutputDashIsStandardOutput) {
  CommandLine line = parse({"--batch", "--output=-", "d"});
  ASSERT_EQ(line.mode, CommandLine::Mode::Batch) << line.error;
  // A dash is stored as an empty name, the same as when --output is left out.
  EXPECT_TRUE(line.batch.outputFile.empty());
  CommandLine ended = parse({"--batch", "--", "--dir"});
  ASSERT_EQ(ended.mode, CommandLine::Mode::Batch) << ended.error;
  EXPECT_EQ(ended.target, "--dir");
}

}  // namespace
}  // namespace kelvor
