// The man pages: groff renders them without a warning, they describe every
// option and environment variable the programs' own help names, and
// `make install` puts them beside the programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "shell/command_line.h"
#include "support/outside_tool.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace kelvor {
namespace {

using testing::runCommand;

const std::string kManDir = std::string(KELVOR_SOURCE_DIR) + "/man/";

// The page with roff's escaped minus signs as plain ones.
std::string pageText(const std::string& page) {
  std::string text = testing::readText(kManDir + page);
  for (size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at)) {
    text.erase(at, 1);
  }
  return text;
}

// The words of `help` that match `pattern`: "--events", "KELVOR_PRINTER".
std::set<std::string> wordsOf(const std::string& help, const std::string& pattern) {
  std::set<std::string> words;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(help.begin(), help.end(), re); it != std::sregex_iterator();
       ++it) {
    words.insert(it->str());
  }
  return words;
}

void expectDescribed(const std::string& page, const std::string& help) {
  const std::string text = pageText(page);
  for (const std::string& option : wordsOf(help, "--[a-z][a-z0-9-]*")) {
    EXPECT_NE(text.find(option), std::string::npos)
        << page << " does not describe " << option << " (add it to man/" << page << ")";
  }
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
  ASSERT_EQ(import.status, 0);
  expectDescribed("kelvor-import.1", import.output);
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
