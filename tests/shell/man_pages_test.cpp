// The man pages: groff renders them without a warning, they describe every
// option and environment variable the programs' own help names, and
// `make install` puts them beside the programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/destinations.h"
#include "shell/command_line.h"
#include "support/outside_tool.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace kelvor {
namespace {

using testing::runCommand;

// Checks the manual pages in three ways: groff has to render them silently, their text has to
// contain the options and variables found in the programs' help, and an installation has to
// deliver them unchanged. expectDescribed joins the helpers: wordsOf picks names out of the help
// by pattern, and each is looked up in the text from pageText. The help is the source of truth, so
// an option new to it fails here until the page follows.
const std::string kManDir = std::string(KELVOR_SOURCE_DIR) + "/man/";

// The page with roff's escaped minus signs as plain ones.
std::string pageText(const std::string& page) {
  std::string text = testing::readText(kManDir + page);
  // Erasing the backslash leaves the minus sign at the same position, so the search can go on from
  // there: "\-\-to" becomes "-\-to" and then "--to". Without this, no option written with escaped
  // signs would be found.
  for (size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at)) {
    text.erase(at, 1);
  }
  return text;
}

// The words of `help` that match `pattern`: "--events", "KELVOR_PRINTER".
std::set<std::string> wordsOf(const std::string& help, const std::string& pattern) {
  std::set<std::string> words;
  // The iterator keeps a pointer to the expression, so it needs a name and must outlive the loop.
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(help.begin(), help.end(), re); it != std::sregex_iterator();
       ++it) {
    words.insert(it->str());
  }
  return words;
}

void expectDescribed(const std::string& page, const std::string& help) {
  const std::string text = pageText(page);
  // The match ends at the first character outside the pattern, so "--to=pdf" gives "--to" while
  // "--week-start" stays whole.
  for (const std::string& option : wordsOf(help, "--[a-z][a-z0-9-]*")) {
    EXPECT_NE(text.find(option), std::string::npos)
        << page << " does not describe " << option << " (add it to man/" << page << ")";
  }
  // The underscore is required, which keeps plain capitals such as "PDF" from counting as
  // variables. The page has to set the name with the .B macro; a mention in running text is not
  // enough.
  for (const std::string& variable : wordsOf(help, "\\b[A-Z][A-Z]+_[A-Z_]+\\b")) {
    EXPECT_NE(text.find(".B " + variable), std::string::npos)
        << page << " does not describe " << variable << " (add it to man/" << page << ")";
  }
}

TEST(ManPages, GroffRendersThemWithoutWarnings) {
  KELVOR_REQUIRE_TOOL("groff");
  for (const char* page : {"kelvor.1", "kelvor-import.1"}) {
    const testing::CommandResult result =
        runCommand("groff -ww -man -z " + kManDir + page + " 2>&1");
    EXPECT_EQ(result.status, 0) << page;
    EXPECT_EQ(result.output, "") << page;
  }
}

TEST(ManPages, DescribeEveryOptionOfTheHelp) {
  expectDescribed("kelvor.1", usageText());
  const testing::CommandResult import = runCommand(std::string(KELVOR_IMPORT_BINARY) + " --help");
  // A failed start would give a text without options, and expectDescribed would then pass without
  // checking anything.
  ASSERT_EQ(import.status, 0);
  expectDescribed("kelvor-import.1", import.output);
}

// The text of `text` from `start` up to the first `end` after it.
std::string section(const std::string& text, const std::string& start, const std::string& end) {
  const size_t from = text.find(start);
  if (from == std::string::npos) return {};
  const size_t to = text.find(end, from + start.size());
  return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// "--to=ics", ..., "--upcoming": the destinations a text names.
std::set<std::string> destinationsNamed(const std::string& text) {
  std::set<std::string> named = wordsOf(text, "--to=[a-z-]+");
  if (text.find("--upcoming") != std::string::npos) named.insert("--upcoming");
  return named;
}

// What the destination table says takes several kinds: its calendar files,
// and the upcoming list.
std::set<std::string> severalKindsOfTheTable() {
  std::set<std::string> words{"--upcoming"};
  for (const std::string& word : severalKindsWords()) words.insert("--to=" + word);
  return words;
}

std::string readme() { return testing::readText(std::string(KELVOR_SOURCE_DIR) + "/README.md"); }

// --help, the man page and the README name the same destinations for
// several kinds in --events as the destination table has.
TEST(Documents, TheDestinationsOfSeveralKindsAgreeWithTheTable) {
  const std::set<std::string> table = severalKindsOfTheTable();
  EXPECT_EQ(destinationsNamed(section(usageText(), "--events=KIND", "\n  --")), table)
      << "--help, --events";
  EXPECT_EQ(destinationsNamed(section(pageText("kelvor.1"), ".BI --events= KIND", ".TP")), table)
      << "man/kelvor.1, --events";
  EXPECT_EQ(destinationsNamed(section(readme(), "- With `--to=ics`", "\n- ")), table)
      << "README.md, the iCalendar files";
  const std::vector<const char*> arguments{"kelvor", "--batch", "--events=deaths,burials", "paf"};
  const std::string refusal =
      parseCommandLine(static_cast<int>(arguments.size()), arguments.data(), 2027).error;
  EXPECT_EQ(destinationsNamed(refusal), table) << refusal;
}

// The default printer and its three forms, the work file that stays, the
// entries of KELVOR.CFG and the row of the file question, alike in the
// three places.
TEST(Documents, SayTheSameOfThePrinterTheFilesAndTheFileQuestion) {
  const std::string man = pageText("kelvor.1");
  const std::string help = usageText();
  const std::string text = readme();
  const std::string printer =
      section(section(man, ".SH ENVIRONMENT", ".SH EXIT"), ".B KELVOR_PRINTER", ".TP");
  for (const char* form : {"cups:", "|", "CUPS's default"}) {
    EXPECT_NE(printer.find(form), std::string::npos) << "man: " << form;
  }
  EXPECT_EQ(man.find("|lp -o raw"), std::string::npos) << "the man page's old default printer";
  EXPECT_NE(help.find("cups:QUEUE"), std::string::npos);
  EXPECT_NE(help.find("default printer of CUPS"), std::string::npos);
  EXPECT_NE(text.find("`cups:QUEUE`"), std::string::npos);
  EXPECT_NE(text.find("CUPS's default printer"), std::string::npos);

  EXPECT_NE(section(man, ".BR TEMP.FIL", ".TP").find("stays in"), std::string::npos)
      << "KV.IDX stays in the data directory";
  EXPECT_NE(text.find("`KV.IDX` stays"), std::string::npos);

  EXPECT_NE(section(man, "KELVOR.CFG\n", ".TP").find("GEDCOM file"), std::string::npos);
  EXPECT_NE(text.find("or the path of a GEDCOM file, without the `/`"), std::string::npos);
  EXPECT_NE(help.find("GEDCOM"), std::string::npos);

  const std::string row = "row " + std::to_string(fileQuestionRow());
  EXPECT_NE(man.find("on " + row), std::string::npos);
  EXPECT_NE(text.find("on " + row), std::string::npos);
  EXPECT_NE(man.find("column 72"), std::string::npos);
  EXPECT_NE(text.find("column 72"), std::string::npos);
}

// The words of a text with one blank between them, whatever its line
// breaks and indents.
std::string flattened(const std::string& text) {
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

// --force replaces the file whole, as --help, the man page and the README
// say alike.
TEST(Documents, SayAlikeThatForceReplacesTheFileWhole) {
  const std::string words =
      "whole: a new file is written beside it and renamed over it once complete";
  const std::string help = flattened(section(usageText(), "  --force", "\n  --"));
  EXPECT_NE(help.find(words), std::string::npos) << help;
  const std::string man = flattened(section(pageText("kelvor.1"), ".B --force", ".TP"));
  EXPECT_NE(man.find(words), std::string::npos) << man;
  const std::string text =
      flattened(section(readme(), "`--output=FILE` is replaced only with", "\n\n"));
  EXPECT_NE(text.find(words), std::string::npos) << text;
}

// The man page shows every destination by example, and its description
// names each.
TEST(Documents, TheManPageShowsEveryOutput) {
  const std::string man = pageText("kelvor.1");
  const std::string examples = section(man, ".SH EXAMPLES", ".SH SEE ALSO");
  for (const Destination& destination : destinations()) {
    if (destination.commandWord == nullptr) continue;
    const std::string word = destination.commandWord;
    // The plain file is the default of a batch run.
    if (word == "plain") continue;
    EXPECT_NE(examples.find("--to=" + word), std::string::npos) << word;
  }
  EXPECT_NE(examples.find("--upcoming="), std::string::npos);
  EXPECT_NE(examples.find("--output=weddings.txt"), std::string::npos) << "a plain file";
  const std::string description = section(man, ".SH DESCRIPTION", ".SH OPTIONS");
  for (const char* output : {"screen", "printer", "plain file", "comma-quote", "Calendar Creator",
                             "iCalendar", "PDF", "CSV", "upcoming list"}) {
    EXPECT_NE(description.find(output), std::string::npos) << output;
  }
}

TEST(ManPages, InstallPutsProgramsAndPagesUnderThePrefix) {
  testing::TempDir stage;
  const testing::CommandResult result = runCommand("DESTDIR=" + stage.path() + " cmake --install " +
                                                   KELVOR_BUILD_DIR + " --prefix /opt/kelvor 2>&1");
  ASSERT_EQ(result.status, 0) << result.output;
  const std::string root = stage.path() + "opt/kelvor/";
  for (const char* file :
       {"bin/kelvor", "bin/kelvor-import", "share/man/man1/kelvor.1",
        "share/man/man1/kelvor-import.1", "share/locale/de/LC_MESSAGES/kelvor.mo",
        "share/locale/fr/LC_MESSAGES/kelvor.mo"}) {
    EXPECT_TRUE(std::filesystem::exists(root + file)) << file;
  }
  EXPECT_EQ(testing::readText(root + "share/man/man1/kelvor.1"),
            testing::readText(kManDir + "kelvor.1"));
  const testing::CommandResult version = runCommand(root + "bin/kelvor --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, versionText());
}

}  // namespace
}  // namespace kelvor
