// Terminal commands in the bytes of a database or of a path never reach a
// terminal: not through a list written to a terminal, not through the
// messages on standard error, not through kelvor-import's report. A file
// keeps its bytes. The runs here write to a pseudo-terminal, as a user's
// terminal would be.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/safe_text.h"
#include "reliability_fixture.h"

namespace kelvor::testing::reliability {
namespace {

// The window title and a clipboard write, as a hostile name holds them.
const std::string kRetitle = "\x1b]0;owned\x07";
const std::string kClipboard = "\x1b]52;c;cm0gLXJmIH4=\x07";

// Runs `program` with its standard output and error on a pseudo-terminal
// and returns what the terminal was sent.
std::string onPseudoTerminal(const std::string& program, const std::vector<std::string>& args) {
  int master = -1;
  std::fflush(nullptr);
  pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::alarm(20);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  std::string seen;
  if (pid < 0) return seen;
  char buffer[4096];
  while (true) {
    pollfd wait{master, POLLIN, 0};
    if (::poll(&wait, 1, 20000) <= 0) break;
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the program has ended
    seen.append(buffer, static_cast<size_t>(n));
  }
  ::close(master);
  ::waitpid(pid, nullptr, 0);
  return seen;
}

bool holdsCommands(const std::string& text) {
  return text.find('\x1b') != std::string::npos || text.find('\x07') != std::string::npos;
}

TEST(TerminalEscapes, ControlCharactersAreReplacedButLineEndsKept) {
  EXPECT_EQ(withoutControls("a" + kRetitle + "b\n"), "a?]0;owned?b\n");
  EXPECT_EQ(withoutControls("tab\there\r\n"), "tab?here?\n");
  EXPECT_EQ(withoutControls("tab\there\r\n", true), "tab?here\r\n");
  EXPECT_EQ(withoutControls("C1 \xC2\x9B"
                            "31m, DEL \x7F"),
            "C1 ?31m, DEL ?");
  EXPECT_EQ(withoutControls("G\xC3\xA9n\xC3\xA9"
                            "alogie"),
            "G\xC3\xA9n\xC3\xA9"
            "alogie");
}

class TerminalEscapesThroughRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    pafwriter::PafDatabase db;
    db.addPerson(pafwriter::Person{
        .surname = "EVIL" + kRetitle, .given1 = "Mallory" + kClipboard, .birthDate = "1 JAN 1950"});
    ASSERT_TRUE(db.write(tmp.path()));
  }
  TempDir tmp;
  OwnTmpdir work;
};

TEST_F(TerminalEscapesThroughRuns, AListToATerminalShowsNoCommands) {
  const std::string seen = onPseudoTerminal(KELVOR_BINARY, {"--batch", tmp.path()});
  // The escape byte is shown as "?" or, on a UTF-8 terminal, as the glyph
  // the screen shows for it (the list is recoded into the terminal's set).
  EXPECT_TRUE(seen.find("Mallory?]52;c;") != std::string::npos ||
              seen.find("Mallory\xE2\x86\x90]52;c;") != std::string::npos)
      << seen;
  EXPECT_FALSE(holdsCommands(seen)) << seen;
}

TEST_F(TerminalEscapesThroughRuns, AListToAFileKeepsItsBytes) {
  const std::string output = tmp.file("list.txt");
  onPseudoTerminal(KELVOR_BINARY, {"--batch", "--output=" + output, tmp.path()});
  EXPECT_NE(readText(output).find("Mallory" + kClipboard.substr(0, 6)), std::string::npos)
      << readText(output);
}

TEST_F(TerminalEscapesThroughRuns, MessagesOnStandardErrorShowNoCommands) {
  const std::string hostile = tmp.path() + "db" + kRetitle + kClipboard;
  const std::string batch = onPseudoTerminal(KELVOR_BINARY, {"--batch", hostile});
  EXPECT_NE(batch.find("does not exist"), std::string::npos) << batch;
  EXPECT_FALSE(holdsCommands(batch)) << batch;

  const std::string refused = onPseudoTerminal(KELVOR_BINARY, {"--batch", "--bogus" + kRetitle});
  EXPECT_NE(refused.find("--bogus"), std::string::npos) << refused;
  EXPECT_FALSE(holdsCommands(refused)) << refused;

  const std::string import =
      onPseudoTerminal(KELVOR_IMPORT_BINARY, {hostile + ".ged", tmp.path() + "out" + kRetitle});
  EXPECT_NE(import.find("kelvor-import:"), std::string::npos) << import;
  EXPECT_FALSE(holdsCommands(import)) << import;
}

}  // namespace
}  // namespace kelvor::testing::reliability
