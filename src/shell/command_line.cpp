/*
 * Turns argv into a CommandLine: help, version, a target for the menus, one batch run or an error
 * text. A first pass looks for --help, --version and --batch, which decide the path before the
 * other arguments are judged. For a batch run a second pass applies the options to the default
 * settings and notes their names; then the combinations are checked against both. applyOption and
 * checkCombination return an error sentence, empty when there is none, and the first error ends
 * the parsing. The help text takes its lists of kinds and destinations from the program's tables.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <sstream>

#include "calendar/event_occurrence.h"
#include "calendar/ics_writer.h"
#include "calendar/upcoming_list.h"
#include "core/destinations.h"
#include "core/event_kinds.h"
#include "platform/safe_text.h"
#include "shell/program.h"

namespace kelvor {

namespace {

// A batch run without --to writes the plain layout.
constexpr PrintOption kBatchPrintOption = PrintOption::PlainFile;

std::optional<long> wholeNumber(const std::string& text, long low, long high) {
  long value = 0;
  // from_chars takes neither a leading blank nor a plus sign, and reports a number too large for
  // long through ec. The end pointer must be the end of the text: "12x" stops after the 2 and is
  // refused, while "007" gives 7. A minus sign is read, so it is the range test that turns
  // negative numbers away.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// The command words of the kinds, the default one marked.
std::string eventKindWords() {
  const EventKind& standard = eventKindOf(RunSettings::defaults(0));
  std::string words;
  for (const EventKind& kind : eventKinds()) {
    if (!words.empty()) words += ", ";
    words += kind.commandWord;
    // Compares addresses, so the mark depends on eventKindOf returning a reference to a row of
    // eventKinds() and not to a copy.
    if (&kind == &standard) words += " (default)";
  }
  return words;
}

// The command words of the destinations, those written to a file first
// (a batch run writes a file unless it prints), the default one marked.
std::string destinationWords() {
  std::vector<const Destination*> listed;
  // Two passes over the same table, so that the table's own order is kept inside each group. A row
  // without a command word is passed over, since a null pointer cannot be appended to a string.
  for (bool toFile : {true, false}) {
    for (const Destination& destination : destinations()) {
      if (destination.commandWord != nullptr && destination.writesFile() == toFile) {
        listed.push_back(&destination);
      }
    }
  }
  std::string words;
  for (const Destination* destination : listed) {
    if (!words.empty()) words += ", ";
    words += destination->commandWord;
    if (destination->option == kBatchPrintOption) words += " (default)";
  }
  return words;
}

// "plain, comma-quote and calendar": the destinations standard output can take.
std::string fileLayoutWords() {
  std::vector<std::string> names;
  for (const Destination& destination : destinations()) {
    if (destination.commandWord != nullptr && destination.writesFile()) {
      names.push_back(destination.commandWord);
    }
  }
  std::string words;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) words += i + 1 == names.size() ? " and " : ", ";
    words += names[i];
  }
  return words;
}

// "--to=ics, --to=pdf, --to=csv or --upcoming": the destinations that take
// several kinds.
std::string severalKindsDestinations() {
  std::string words;
  for (const std::string& word : severalKindsWords()) words += "--to=" + word + ", ";
  // Each word has brought a ", " behind it, so the last two characters go: "--to=ics, --to=pdf, "
  // becomes "--to=ics, --to=pdf". The test for empty is needed because size() - 2 would wrap
  // round.
  if (!words.empty()) words.erase(words.size() - 2);
  return words.empty() ? "--upcoming" : words + " or --upcoming";
}

// One option of the help: the option from column 3, its description from
// column 23, broken at blanks so that no line is longer than 79 characters.
std::string optionHelp(const std::string& option, const std::string& description) {
  constexpr size_t kIndent = 22;
  constexpr size_t kWidth = 79;
  std::string text = "  " + option;
  // Pads with at least one blank, so a long option still stands apart from its description, which
  // then starts further right. "  --to=DEST" has 11 characters and is padded to 22.
  text.resize(std::max(text.size() + 1, kIndent), ' ');
  size_t lineLength = text.size();
  bool lineEmpty = true;
  std::istringstream words(description);
  std::string word;
  while (words >> word) {
    // The 1 is the blank before the word: at 74 characters a word of four still fits, making 79,
    // and one of five starts a new line. lineEmpty prevents an empty line in front of a word too
    // long for the width.
    if (!lineEmpty && lineLength + 1 + word.size() > kWidth) {
      text += "\n" + std::string(kIndent, ' ');
      lineLength = kIndent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      text += ' ';
      ++lineLength;
    }
    text += word;
    lineLength += word.size();
    lineEmpty = false;
  }
  return text + "\n";
}

// The words of "a,b,c"; an empty text gives one empty word.
std::vector<std::string> commaSeparated(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  while (true) {
    // A comma with nothing beside it gives an empty word, so "a,,b" has three words and a stray
    // comma reaches the caller's lookup instead of vanishing. The loop ends once the text after
    // the last comma has been added.
    size_t comma = text.find(',', start);
    words.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) return words;
    start = comma + 1;
  }
}

// "2027-12-20" as year, month and day; false unless it is a calendar day
// of a year from 1 to 9998 (a window from it stays within 9999).
bool readIsoDay(const std::string& text, int (&day)[3]) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  auto y = wholeNumber(text.substr(0, 4), 1, 9998);
  auto m = wholeNumber(text.substr(5, 2), 1, 12);
  auto d = wholeNumber(text.substr(8, 2), 1, 31);
  if (!y || !m || !d) return false;
  // Follows the range tests, so that daysInMonth gets a month from 1 to 12: 2027-02-29 passes
  // those and fails here, as that February has 28 days. The array is written after this last test,
  // so a refused text leaves it as it was.
  if (*d > daysInMonth(static_cast<int>(*y), static_cast<int>(*m))) return false;
  day[0] = static_cast<int>(*y);
  day[1] = static_cast<int>(*m);
  day[2] = static_cast<int>(*d);
  return true;
}

// The options of the PDF calendar: --year, --months, --week-start, --paper.
std::string applyCalendarOption(RunSettings& s, const std::string& name, const std::string& value) {
  // The caller passes one of four names, so the last branch takes what is not one of the first
  // three as paper. The year starts at 1 here because 0 in calendarYear stands for the current
  // year.
  if (name == "year") {
    auto year = wholeNumber(value, 1, 9999);
    if (!year) return "option --year needs a year from 1 to 9999";
    s.calendarYear = static_cast<int16_t>(*year);
  } else if (name == "months") {
    const size_t dash = value.find('-');
    // Without a dash, substr takes the whole text and the month serves as both ends: "5" gives 5
    // to 5. "5-" and "-5" leave one side empty, which wholeNumber refuses; "8-5" fails the order
    // test.
    auto first = wholeNumber(value.substr(0, dash), 1, 12);
    auto last = dash == std::string::npos ? first : wholeNumber(value.substr(dash + 1), 1, 12);
    if (!first || !last || *last < *first) {
      return "option --months needs a month from 1 to 12 or a range such as 5-8";
    }
    s.calendarFirstMonth = static_cast<int16_t>(*first);
    s.calendarLastMonth = static_cast<int16_t>(*last);
  } else if (name == "week-start") {
    if (value == "monday") {
      s.calendarWeekStart = WeekStart::Monday;
    } else if (value == "sunday") {
      s.calendarWeekStart = WeekStart::Sunday;
    } else {
      return "option --week-start needs monday or sunday";
    }
  } else {
    if (value == "a4") {
      s.calendarPaper = PaperChoice::A4;
    } else if (value == "letter") {
      s.calendarPaper = PaperChoice::Letter;
    } else {
      return "option --paper needs a4 or letter";
    }
  }
  return {};
}

// Applies one "--name=value" or "--flag" option; returns an error text or
// an empty one.
std::string applyOption(BatchOptions& b, const std::string& name, const std::string& value,
                        bool hasValue) {
  // Settings are changed as the options come, so of two values for one option the later stays.
  // hasValue tells "--ages=" from "--ages": both bring an empty value, but the first is refused.
  RunSettings& s = b.settings;
  auto needsValue = [&]() { return "option --" + name + " needs a value"; };
  auto noValue = [&]() { return "option --" + name + " takes no value"; };
  if (name == "events") {
    if (!hasValue) return needsValue();
    // Gathered apart and stored at the end, so a second --events replaces the kinds of the first
    // instead of adding to them.
    std::vector<RunKind> kinds;
    for (const std::string& word : commaSeparated(value)) {
      const EventKind* kind = eventKindNamed(word);
      if (kind == nullptr) return "unknown event kind '" + word + "'";
      const RunKind runKind{kind->type, kind->livingOnly, kind->menuLabel};
      for (const RunKind& k : kinds) {
        if (k == runKind) return "event kind '" + word + "' is given twice";
      }
      kinds.push_back(runKind);
      // The settings hold a single event type, so the first kind named sets it and the report's
      // title; the further ones are kept in b.kinds alone.
      if (kinds.size() == 1) {
        applyEventKind(s, *kind);
        b.reportTitle = kind->menuLabel;
      }
    }
    b.kinds = kinds;
  } else if (name == "feb29") {
    // No look at hasValue: a missing value comes as an empty text, which matches neither word.
    // --encoding, --csv-bom and --from rely on the same.
    if (value == "feb28") {
      s.feb29 = Feb29Rule::Feb28;
    } else if (value == "mar1") {
      s.feb29 = Feb29Rule::Mar1;
    } else {
      return "option --feb29 needs feb28 or mar1";
    }
  } else if (name == "ics-from") {
    auto year = hasValue ? wholeNumber(value, 1, kLastIcsYear) : std::nullopt;
    if (!year) return "option --ics-from needs a year from 1 to " + std::to_string(kLastIcsYear);
    s.icsFromYear = static_cast<int16_t>(*year);
  } else if (name == "upcoming") {
    auto days = hasValue ? wholeNumber(value, 1, kMostUpcomingDays) : std::nullopt;
    // The 366 is written out here, in the help text and in kUpcomingDaysPrompt, while the test
    // uses kMostUpcomingDays; a change of the constant has to reach these too.
    if (!days) return "option --upcoming needs a number of days from 1 to 366";
    b.upcomingDays = static_cast<int>(*days);
  } else if (name == "from") {
    if (!readIsoDay(value, b.upcomingFrom)) {
      return "option --from needs a day as YYYY-MM-DD (years 1 to 9998)";
    }
  } else if (name == "encoding") {
    if (value == "utf-8" || value == "UTF-8") {
      s.utf8Files = true;
    } else if (value == "cp437") {
      s.utf8Files = false;
    } else {
      return "option --encoding needs utf-8 or cp437";
    }
  } else if (name == "csv-bom") {
    if (value == "yes") {
      s.csvByteOrderMark = true;
    } else if (value == "no") {
      s.csvByteOrderMark = false;
    } else {
      return "option --csv-bom needs yes or no";
    }
  } else if (name == "ages") {
    if (hasValue) return noValue();
    s.showAges = true;
  } else if (name == "christenings") {
    if (hasValue) return noValue();
    s.christenings = true;
  } else if (name == "year" || name == "months" || name == "week-start" || name == "paper") {
    // Noted for checkCombination, which must know that the option was given; the value in the
    // settings could as well be a default.
    b.calendarOptions.push_back(name);
    return applyCalendarOption(s, name, hasValue ? value : std::string());
  } else if (name == "to") {
    if (!hasValue) return needsValue();
    const Destination* destination = destinationNamed(value);
    if (destination == nullptr) return "unknown destination '" + value + "'";
    applyDestination(s, *destination);
  } else if (name == "output") {
    // An empty outputFile stands for standard output, so an empty value is refused as missing and
    // "-" is the way to ask for it.
    if (!hasValue || value.empty()) return needsValue();
    // "-" is standard output, as for most Linux tools.
    b.outputFile = value == "-" ? std::string() : value;
  } else if (name == "before" || name == "after") {
    auto year = hasValue ? wholeNumber(value, 0, 9999) : std::nullopt;
    if (!year) return "option --" + name + " needs a year from 0 to 9999";
    (name == "before" ? s.onlyBefore : s.onlyAfter) = static_cast<int16_t>(*year);
  } else if (name == "margin") {
    auto margin = hasValue ? wholeNumber(value, 0, 99) : std::nullopt;
    if (!margin) return "option --margin needs a number from 0 to 99";
    s.leftMargin = static_cast<int16_t>(*margin);
  } else if (name == "identifier") {
    if (!hasValue) return needsValue();
    if (value == "rin") {
      s.identifierOption = IdentifierOption::RinMrin;
    } else if (value == "id") {
      s.identifierOption = IdentifierOption::IdNumber;
    } else if (value == "none") {
      s.identifierOption = IdentifierOption::None;
    } else {
      return "unknown identifier '" + value + "'";
    }
  } else if (name == "ancestors" || name == "descendants") {
    auto rin = hasValue ? wholeNumber(value, 1, 65535) : std::nullopt;
    if (!rin) return "option --" + name + " needs a RIN from 1 to 65535";
    // Both options write the same two fields, so the settings show just the later one. That both
    // were given is seen from the names checkCombination receives.
    s.familyScope = name == "ancestors" ? FamilyScope::AncestorsOnly : FamilyScope::DescendantsOnly;
    b.startRin = static_cast<int32_t>(*rin);
  } else if (name == "married-names" || name == "divorced" || name == "index" ||
             name == "no-spouses" || name == "force") {
    if (hasValue) return noValue();
    if (name == "married-names") s.marriedNames = true;
    if (name == "divorced") s.showDivorced = true;
    if (name == "index") s.createIndex = true;
    if (name == "no-spouses") s.includeSpouses = false;
    if (name == "force") b.replaceOutput = true;
  } else {
    // isBatchOption recognises this sentence by its beginning, so "unknown option" must stay in
    // front, and no other error of this function may begin with it.
    return "unknown option --" + name;
  }
  return {};
}

// True for the names applyOption knows, whatever their value.
bool isBatchOption(const std::string& name) {
  // Runs the option through applyOption on settings that are thrown away, so a new option needs no
  // second list of names. An error about a missing value counts as a known name.
  BatchOptions scratch;
  return applyOption(scratch, name, "", false).rfind("unknown option", 0) != 0;
}

// True when the run lists birthdays, alone or among several kinds.
bool hasBirthdays(const BatchOptions& b) {
  if (b.settings.eventType == EventType::Birthdays) return true;
  for (const RunKind& kind : b.kinds) {
    if (kind.type == EventType::Birthdays) return true;
  }
  return false;
}

// The combinations the menus never allow are refused rather than changed.
// `given` holds the names of the options on the command line.
std::string checkCombination(const BatchOptions& b, const std::set<std::string>& given) {
  const RunSettings& s = b.settings;
  // The names in `given` are read where the settings cannot tell an option from a default. The
  // tests run in order, and the first one that fails gives the message.
  if (given.count("ancestors") && given.count("descendants")) {
    return "--ancestors and --descendants cannot be combined";
  }
  if (given.count("no-spouses") && !given.count("descendants")) {
    return "--no-spouses applies only with --descendants";
  }
  if (b.kinds.size() > 1 && !takesSeveralKinds(b)) {
    return "several event kinds (--events=a,b) need " + severalKindsDestinations();
  }
  if (b.upcomingDays > 0 && (given.count("to") || given.count("index"))) {
    return "--upcoming makes a list of its own: --to and --index do not apply";
  }
  if (given.count("from") && b.upcomingDays == 0) return "--from applies only with --upcoming";
  // With --upcoming, printOption still holds the default plain layout, since --to has been refused
  // above; upcomingDays therefore needs a test of its own.
  if (given.count("encoding") &&
      (b.upcomingDays > 0 ||
       (s.printOption != PrintOption::PlainFile && s.printOption != PrintOption::CommaQuoteFile))) {
    return "--encoding applies to the plain and comma-quote files (CSV and --upcoming are UTF-8)";
  }
  if (s.showAges && b.upcomingDays == 0 && s.printOption != PrintOption::PlainFile &&
      s.printOption != PrintOption::CsvFile && s.printOption != PrintOption::SpreadsheetFile) {
    return "--ages applies to the plain file, CSV and the spreadsheet (--to=plain, --to=csv, "
           "--to=xlsx)";
  }
  if (given.count("csv-bom") && s.printOption != PrintOption::CsvFile) {
    return "--csv-bom applies to CSV (--to=csv) only";
  }
  if (s.christenings && !hasBirthdays(b)) {
    return "--christenings applies to birthdays (--events=all-birthdays or living-birthdays)";
  }
  // --year is also the year of --ages; the web page leaves the paper to
  // the browser.
  for (const std::string& option : b.calendarOptions) {
    // PDF takes the four options, the web page the three without the paper, and --year also goes
    // with --ages: --year=2027 --ages --to=csv passes, --year=2027 --to=csv does not. The paper
    // has to be turned away before the web page is let through, or --to=html would accept it.
    if (s.printOption == PrintOption::PdfFile || (option == "year" && s.showAges)) continue;
    if (option == "paper") return "--paper applies to the PDF calendar (--to=pdf) only";
    if (s.printOption == PrintOption::HtmlFile) continue;
    return "--" + option + " applies to the PDF and web calendars (--to=pdf, --to=html) only";
  }
  // With several kinds the married names apply to the individual events.
  if (s.eventType == EventType::Marriages && b.kinds.size() == 1) {
    if (s.identifierOption == IdentifierOption::IdNumber) {
      return "ID numbers (--identifier=id) are shown for birthdays only";
    }
    if (s.marriedNames) return "--married-names does not apply to marriages";
  }
  // Looks at the option being given, not at outputFile, which is empty for --output=- as well as
  // without the option.
  if (!destinationOf(s).writesFile() && given.count("output")) {
    return "--output does not apply to the printer (set KELVOR_PRINTER)";
  }
  return {};
}

}  // namespace

// Stands outside the unnamed namespace because it is declared in a header, which also lets
// checkCombination call it further up. calendarFile decides, so a new calendar destination needs
// no change here.
bool takesSeveralKinds(const BatchOptions& options) {
  return destinationOf(options.settings).calendarFile || options.upcomingDays > 0;
}

namespace {

CommandLine refused(std::string error) {
  CommandLine line;
  line.mode = CommandLine::Mode::Error;
  line.error = std::move(error);
  return line;
}

// A lone "-" is taken as an operand. "--" does pass as an option, so the callers test for it
// themselves.
bool looksLikeOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// Without --batch the command line is a data directory or a GEDCOM file; an
// argument that looks like an option is refused rather than taken for a
// directory ("--" ends the options, for a directory whose name starts with
// '-').
CommandLine parseInteractive(int argc, const char* const* argv) {
  CommandLine line;
  int first = 1;
  if (argc > 1 && std::string(argv[1]) == "--") {
    first = 2;
  } else {
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--") break;
      if (!looksLikeOption(arg)) continue;
      const size_t eq = arg.find('=');
      // looksLikeOption has assured two characters, so substr(2) cannot throw. In "--year=2027" eq
      // is 6, and the 4 characters from position 2 give "year".
      const std::string name = arg.substr(2, eq == std::string::npos ? eq : eq - 2);
      if (arg.rfind("--", 0) == 0 && isBatchOption(name)) {
        return refused("option " + arg.substr(0, eq) + " needs --batch");
      }
      return refused("unknown option " + arg.substr(0, eq));
    }
  }
  // After a leading "--" the array is shifted so that "--" takes the place of the program's name:
  // for "kelvor -- -old" first is 2, and commandTail gets two entries, "--" and "-old". Otherwise
  // it gets argv unchanged.
  line.target = commandTail(argc - (first - 1), argv + (first - 1));
  return line;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, int16_t currentYear) {
  bool batch = false;
  bool help = false;
  bool version = false;
  // Compares whole arguments and reports no error, so --help works beside options that would be
  // refused, and it wins over --version. The pass stops at "--", behind which such words are
  // operands.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--") break;
    if (arg == "--batch") batch = true;
    if (arg == "--help" || arg == "-h") help = true;
    if (arg == "--version") version = true;
  }
  if (help || version) {
    CommandLine line;
    line.mode = help ? CommandLine::Mode::Help : CommandLine::Mode::Version;
    return line;
  }
  if (!batch) return parseInteractive(argc, argv);

  CommandLine line;
  line.mode = CommandLine::Mode::Batch;
  BatchOptions& b = line.batch;
  // The defaults go in before the options, which then overwrite them. The title is set before the
  // kinds because the default RunKind takes it over.
  b.settings = RunSettings::defaults(currentYear);
  b.settings.printOption = kBatchPrintOption;
  b.reportTitle = eventKindOf(b.settings).menuLabel;
  b.kinds = {RunKind{b.settings.eventType, b.settings.livingOnly, b.reportTitle}};
  std::vector<std::string> operands;
  std::set<std::string> given;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (optionsEnded || !looksLikeOption(arg)) {
      operands.push_back(arg);
      continue;
    }
    // Without this test "--" would go to applyOption as an option with an empty name. The
    // arguments behind it become operands, even those that start with '-'.
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // The first pass has acted on it, and applyOption does not know the name; "--batch=yes" does
    // get there and is refused.
    if (arg == "--batch") continue;
    if (arg.rfind("--", 0) != 0) return refused("unknown option " + arg);
    // The first '=' divides name and value, so a value may hold more of them: "--output=a=b" gives
    // "a=b".
    size_t eq = arg.find('=');
    std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    std::string value = eq == std::string::npos ? std::string() : arg.substr(eq + 1);
    std::string error = applyOption(b, name, value, eq != std::string::npos);
    if (!error.empty()) return refused(error);
    given.insert(name);
  }
  if (operands.size() != 1) {
    return refused(operands.empty() ? "a batch run needs the data directory"
                                    : "a batch run takes one data directory");
  }
  line.target = operands.front();
  // Waits until the last option is applied, so the order on the command line does not matter:
  // --from may stand before --upcoming.
  line.error = checkCombination(b, given);
  if (!line.error.empty()) line.mode = CommandLine::Mode::Error;
  return line;
}

std::string usageLines() {
  return "Usage: kelvor [DIRECTORY | FILE.ged]\n"
         "       kelvor --batch [OPTIONS] DIRECTORY\n"
         "       kelvor --help | --version\n";
}

std::string commandLineFault(const std::string& reason) {
  // The reason can quote an argument as it was typed, so control characters are taken out before
  // the text is shown.
  return "kelvor: " + withoutControls(reason) + "\n" + usageLines() +
         "Try 'kelvor --help' for more information.\n";
}

std::string versionText() { return std::string("kelvor ") + KELVOR_VERSION + "\n"; }

std::string usageText() {
  // The options whose words come from tables go through optionHelp, which breaks their lines; the
  // raw text has to keep to the same columns by hand. Ranges and defaults written in it must
  // change along with the checks in applyOption. The line end right after the opening of the raw
  // string gives the blank line below the usage lines.
  return usageLines() + std::string(R"(
Without --batch, kelvor starts its full-screen menus, on the PAF database in
DIRECTORY (or the GEDCOM file FILE.ged) when one is given.

With --batch, kelvor makes one list without the full-screen interface and
writes it to a file, to standard output or to the printer.

Options of a batch run:
)") +
         optionHelp("--events=KIND", eventKindWords() + "; with " + severalKindsDestinations() +
                                         " several, separated by commas") +
         optionHelp("--to=DEST", destinationWords()) +
         optionHelp("--output=FILE",
                    "the output file; without it (or with --output=-) the list goes to "
                    "standard output (" +
                        fileLayoutWords() +
                        " layouts), which must be no terminal for pdf and xlsx") +
         R"(  --force             replace FILE when it exists, whole: a new file is written
                      beside it and renamed over it once complete
  --before=YEAR       only events of YEAR and earlier (default: this year)
  --after=YEAR        only events of YEAR and later (default: 100)
  --married-names     show women with their married surname (not marriages)
  --divorced          include divorced marriages
  --index             add the alphabetical name index (plain file, printer)
  --identifier=ID     rin (default), id (ID numbers, birthdays only), none
  --margin=N          blanks before each printed line, 0-99 (default 10)
  --ancestors=RIN     only the ancestors of the individual RIN
  --descendants=RIN   only the descendants of the individual RIN
  --no-spouses        leave out the spouses of descendants (with
                      --descendants)
  --encoding=ENC      cp437 (default: code page 437, CR LF) or utf-8 (UTF-8,
                      LF) for the plain and comma-quote files
  --upcoming=N        instead of a list, the events whose anniversary falls in
                      the N days (1-366) from today, in the order they come
  --from=YYYY-MM-DD   the first day of --upcoming (default: today)
  --ages              add the age reached or the years married in --year, for
                      the dead the year of birth or marriage, the years since
                      a death or burial (plain file, CSV and spreadsheet
                      lines)
  --csv-bom=WHEN      yes (default) or no: whether the CSV file begins with
                      UTF-8's byte-order mark, without which spreadsheets
                      read it as Latin-1
  --christenings      a birthday list takes the christening (or baptism) date
                      of a person whose birth date has no day or month,
                      marked "chr." where there is room
  --ics-from=YEAR     the first year of the iCalendar recurrences (default:
                      this year)
  --feb29=RULE        29 February events in other years: feb28 (default) or
                      mar1
  --year=YEAR         the year of the PDF or web calendar and of --ages,
                      1-9999 (default: this year)
  --months=M[-N]      only month M, or months M to N, of the PDF or web
                      calendar
  --week-start=DAY    monday or sunday (default: the locale's first weekday)
  --paper=SIZE        a4 or letter for the PDF calendar (default: the
                      locale's paper)

Options of every start:
  --help              show this text
  --version           show the version of kelvor

Environment:
  KELVOR_ENCODING     utf-8: the full-screen program writes its plain and
                      comma-quote files in UTF-8 with LF line ends
  KELVOR_PRINTER      the printer: cups:QUEUE for a CUPS queue, |command to
                      pipe the raw printer stream to, or a device or file
                      path (default: the default printer of CUPS)
  XDG_CONFIG_HOME     KELVOR.CFG, the recent data directories and GEDCOM
                      files, and calendar.conf, the calendar settings of the
                      menus, are kept in $XDG_CONFIG_HOME/kelvor/ (default
                      ~/.config/kelvor/)
  LC_TIME, LC_MESSAGES, LANGUAGE
                      the language of the PDF calendar, the upcoming list and
                      the iCalendar file: month and weekday names (LC_TIME),
                      words and the order of a date (LC_MESSAGES, LANGUAGE);
                      every other list and screen is English

Exit status: 0 on success, 1 when the run failed, 2 for a bad command line
(pdf or xlsx to standard output that is a terminal too).
)";
}

}  // namespace kelvor
