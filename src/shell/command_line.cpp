#include "shell/command_line.h"

#include <charconv>
#include <map>
#include <optional>

#include "shell/program.h"

namespace kelvor {

namespace {

struct EventChoice {
  EventType type;
  bool living;
  const char* title;
};

const std::map<std::string, EventChoice>& eventChoices() {
  static const std::map<std::string, EventChoice> choices{
      {"all-birthdays", {EventType::Birthdays, false, "All birthdays"}},
      {"living-birthdays", {EventType::Birthdays, true, "Living birthdays"}},
      {"all-marriages", {EventType::Marriages, false, "All marriages"}},
      {"living-marriages", {EventType::Marriages, true, "Living marriages"}},
      {"deaths", {EventType::Deaths, false, "Deaths"}},
      {"burials", {EventType::Burials, false, "Burials"}},
  };
  return choices;
}

std::optional<long> wholeNumber(const std::string& text, long low, long high) {
  long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// The words of "a,b,c"; an empty text gives one empty word.
std::vector<std::string> commaSeparated(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    words.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) return words;
    start = comma + 1;
  }
}

// The options of the PDF calendar: --year, --months, --week-start, --paper.
std::string applyCalendarOption(RunSettings& s, const std::string& name, const std::string& value) {
  if (name == "year") {
    auto year = wholeNumber(value, 1, 9999);
    if (!year) return "option --year needs a year from 1 to 9999";
    s.calendarYear = static_cast<int16_t>(*year);
  } else if (name == "months") {
    const size_t dash = value.find('-');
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
  RunSettings& s = b.settings;
  auto needsValue = [&]() { return "option --" + name + " needs a value"; };
  auto noValue = [&]() { return "option --" + name + " takes no value"; };
  if (name == "events") {
    if (!hasValue) return needsValue();
    std::vector<RunKind> kinds;
    for (const std::string& word : commaSeparated(value)) {
      auto it = eventChoices().find(word);
      if (it == eventChoices().end()) return "unknown event kind '" + word + "'";
      RunKind kind{it->second.type, it->second.living, it->second.title};
      for (const RunKind& k : kinds) {
        if (k == kind) return "event kind '" + word + "' is given twice";
      }
      kinds.push_back(kind);
    }
    s.eventType = kinds.front().type;
    s.livingOnly = kinds.front().living;
    b.reportTitle = kinds.front().title;
    b.kinds = kinds;
  } else if (name == "feb29") {
    if (value == "feb28") {
      s.feb29 = Feb29Rule::Feb28;
    } else if (value == "mar1") {
      s.feb29 = Feb29Rule::Mar1;
    } else {
      return "option --feb29 needs feb28 or mar1";
    }
  } else if (name == "ics-from") {
    auto year = hasValue ? wholeNumber(value, 1, 9999) : std::nullopt;
    if (!year) return "option --ics-from needs a year from 1 to 9999";
    s.icsFromYear = static_cast<int16_t>(*year);
  } else if (name == "year" || name == "months" || name == "week-start" || name == "paper") {
    b.calendarOptions.push_back(name);
    return applyCalendarOption(s, name, hasValue ? value : std::string());
  } else if (name == "to") {
    if (!hasValue) return needsValue();
    if (value == "plain") {
      s.printOption = PrintOption::PlainFile;
    } else if (value == "comma-quote") {
      s.printOption = PrintOption::CommaQuoteFile;
    } else if (value == "calendar") {
      s.printOption = PrintOption::CalendarFile;
    } else if (value == "ics") {
      s.printOption = PrintOption::IcsFile;
    } else if (value == "pdf") {
      s.printOption = PrintOption::PdfFile;
    } else if (value == "printer") {
      s.printOption = PrintOption::Printer;
      s.compressedPrint = false;
    } else if (value == "printer-compressed") {
      s.printOption = PrintOption::Printer;
      s.compressedPrint = true;
    } else {
      return "unknown destination '" + value + "'";
    }
  } else if (name == "output") {
    if (!hasValue || value.empty()) return needsValue();
    b.outputFile = value;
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
    return "unknown option --" + name;
  }
  return {};
}

// The combinations the menus never allow are refused rather than changed.
std::string checkCombination(const BatchOptions& b) {
  const RunSettings& s = b.settings;
  if (b.kinds.size() > 1 && !takesSeveralKinds(b)) {
    return "several event kinds (--events=a,b) need --to=ics or --to=pdf";
  }
  if (!b.calendarOptions.empty() && s.printOption != PrintOption::PdfFile) {
    return "--" + b.calendarOptions.front() + " applies to the PDF calendar (--to=pdf) only";
  }
  // With several kinds the married names apply to the individual events.
  if (s.eventType == EventType::Marriages && b.kinds.size() == 1) {
    if (s.identifierOption == IdentifierOption::IdNumber) {
      return "ID numbers (--identifier=id) are shown for birthdays only";
    }
    if (s.marriedNames) return "--married-names does not apply to marriages";
  }
  if (s.printOption == PrintOption::Printer && !b.outputFile.empty()) {
    return "--output does not apply to the printer (set KELVOR_PRINTER)";
  }
  return {};
}

}  // namespace

bool takesSeveralKinds(const BatchOptions& options) {
  return options.settings.printOption == PrintOption::IcsFile ||
         options.settings.printOption == PrintOption::PdfFile;
}

CommandLine parseCommandLine(int argc, const char* const* argv, int16_t currentYear) {
  CommandLine line;
  bool batch = false;
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--batch") batch = true;
    if (arg == "--help" || arg == "-h") help = true;
  }
  if (help) {
    line.mode = CommandLine::Mode::Help;
    return line;
  }
  if (!batch) {
    line.target = commandTail(argc, argv);
    return line;
  }

  line.mode = CommandLine::Mode::Batch;
  BatchOptions& b = line.batch;
  b.settings = RunSettings::defaults(currentYear);
  b.settings.printOption = PrintOption::PlainFile;
  b.reportTitle = "All birthdays";
  b.kinds = {RunKind{EventType::Birthdays, false, b.reportTitle}};
  std::vector<std::string> operands;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--batch") continue;
    if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
      operands.push_back(arg);
      continue;
    }
    size_t eq = arg.find('=');
    std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    std::string value = eq == std::string::npos ? std::string() : arg.substr(eq + 1);
    std::string error = applyOption(b, name, value, eq != std::string::npos);
    if (!error.empty()) {
      line.mode = CommandLine::Mode::Error;
      line.error = error;
      return line;
    }
  }
  if (operands.size() != 1) {
    line.mode = CommandLine::Mode::Error;
    line.error = operands.empty() ? "a batch run needs the data directory"
                                  : "a batch run takes one data directory";
    return line;
  }
  line.target = operands.front();
  line.error = checkCombination(b);
  if (!line.error.empty()) line.mode = CommandLine::Mode::Error;
  return line;
}

std::string usageText() {
  return R"(Usage: kelvor [DIRECTORY | FILE.ged]
       kelvor --batch [OPTIONS] DIRECTORY
       kelvor --help

Without --batch, kelvor starts its full-screen menus, on the PAF database in
DIRECTORY (or the GEDCOM file FILE.ged) when one is given.

With --batch, kelvor makes one list without the full-screen interface and
writes it to a file, to standard output or to the printer.

Options of a batch run:
  --events=KIND       all-birthdays (default), living-birthdays, all-marriages,
                      living-marriages, deaths, burials; with --to=ics
                      or --to=pdf several, separated by commas
  --to=DEST           plain (default), comma-quote, calendar, ics (an
                      iCalendar file), pdf (a month calendar to print),
                      printer, printer-compressed
  --output=FILE       the output file; without it the list goes to standard
                      output (plain, comma-quote, calendar, ics and pdf)
  --force             replace FILE when it exists
  --before=YEAR       only events of YEAR and earlier (default: this year)
  --after=YEAR        only events of YEAR and later (default: 100)
  --married-names     show women with their married surname (not marriages)
  --divorced          include divorced marriages
  --index             add the alphabetical name index (plain file, printer)
  --identifier=ID     rin (default), id (ID numbers, birthdays only), none
  --margin=N          blanks before each printed line, 0-99 (default 10)
  --ancestors=RIN     only the ancestors of the individual RIN
  --descendants=RIN   only the descendants of the individual RIN
  --no-spouses        leave out the spouses of descendants
  --ics-from=YEAR     the first year of the iCalendar recurrences (default:
                      this year)
  --feb29=RULE        29 February events in other years: feb28 (default) or
                      mar1
  --year=YEAR         the year of the PDF calendar, 1-9999 (default: this
                      year)
  --months=M[-N]      only month M, or months M to N, of the PDF calendar
  --week-start=DAY    monday or sunday (default: the locale's first weekday)
  --paper=SIZE        a4 or letter (default: the locale's paper)

Environment:
  KELVOR_PRINTER      the printer: a device or file path, or |command to pipe
                      the printer stream to (default: |lp -o raw)
  XDG_CONFIG_HOME     KELVOR.CFG, the list of recent directories, is kept in
                      $XDG_CONFIG_HOME/kelvor/ (default ~/.config/kelvor/)

Exit status: 0 on success, 1 when the run failed, 2 for a bad command line.
)";
}

}  // namespace kelvor
