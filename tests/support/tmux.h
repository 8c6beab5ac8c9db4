// Runs a program in a detached tmux pane, types at it and reads its screen.
//
// Each session has a private tmux server (its own socket in a temporary
// directory), a pane of exactly
// the asked size with TERM=xterm-256color and a UTF-8 locale, and is killed
// with its server when the object goes. The program runs under a small shell
// that writes its exit status to a file and then stays, so that the last
// screen can still be read after the program has ended (tmux itself may lose
// both the last output and the status of a process that ends).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace kelvor::testing {

inline std::string shellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

struct CommandResult {
  int status = -1;
  std::string output;
};

// Runs a shell command, returning its exit status and standard output.
inline CommandResult runCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer;
  size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    result.output.append(buffer.data(), got);
  }
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// KELVOR_TESTS_WITHOUT_TMUX=1 leaves tmux out as if it were not installed:
// the run of the whole suite in one process sets it (tests/CMakeLists.txt).
inline bool tmuxLeftOut() {
  const char* without = std::getenv("KELVOR_TESTS_WITHOUT_TMUX");
  return without != nullptr && std::string_view(without) == "1";
}

inline bool tmuxInstalled() {
  return !tmuxLeftOut() && runCommand("tmux -V >/dev/null 2>&1").status == 0;
}

// Skips the test when tmux is not there to drive the terminal.
#define KELVOR_REQUIRE_TMUX()                                               \
  do {                                                                      \
    if (!::kelvor::testing::tmuxInstalled()) {                              \
      GTEST_SKIP() << (::kelvor::testing::tmuxLeftOut()                     \
                           ? "tmux is left out (KELVOR_TESTS_WITHOUT_TMUX)" \
                           : "tmux is not installed");                      \
    }                                                                       \
  } while (false)

// The colours of a cell in a capture with escape sequences, as the SGR
// numbers that set them: foreground 30-37 and 90-97, background 40-47 and
// 100-107; 39 and 49 for the terminal's defaults.
struct SgrColors {
  int foreground = 39;
  int background = 49;
  bool operator==(const SgrColors&) const = default;
};

// tmux writes a colour only where it changes, so the state is followed from
// the start of the capture. Rows and columns count from 1; every character
// is one column wide.
inline SgrColors colorsAt(const std::string& capture, int row, int col) {
  SgrColors colors;
  int r = 1;
  int c = 1;
  for (size_t i = 0; i < capture.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(capture[i]);
    if (byte == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
      size_t end = capture.find_first_of(
          "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') {
        std::vector<int> params;
        std::string list = capture.substr(i + 2, end - i - 2);
        size_t start = 0;
        while (start <= list.size()) {
          size_t semi = list.find(';', start);
          if (semi == std::string::npos) semi = list.size();
          params.push_back(semi > start ? std::stoi(list.substr(start, semi - start)) : 0);
          start = semi + 1;
        }
        for (size_t k = 0; k < params.size(); ++k) {
          int p = params[k];
          if (p == 0) colors = SgrColors{};
          if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97) || p == 39) colors.foreground = p;
          if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107) || p == 49) colors.background = p;
          if (p == 38 || p == 48) k += 2;  // 256-colour forms are not used here
        }
      }
      i = end;
      continue;
    }
    if (byte == '\n') {
      ++r;
      c = 1;
      continue;
    }
    if ((byte & 0xC0) == 0x80) continue;  // inside a UTF-8 character
    if (r == row && c == col) return colors;
    ++c;
  }
  return colors;
}

class TmuxSession {
 public:
  static constexpr std::chrono::milliseconds kTimeout{10000};

  explicit TmuxSession(int columns = 80, int rows = 25) : columns_(columns), rows_(rows) {
    std::ofstream config(dir_.file("tmux.conf"));
    config << "set -g default-terminal xterm-256color\n"
              "set -g status off\n"
              "set -g escape-time 0\n"
              "set -g history-limit 0\n";
  }
  ~TmuxSession() { tmux("kill-server"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts the command (program and arguments) in the pane, with the given
  // variables added to its environment.
  bool start(const std::vector<std::string>& command,
             const std::map<std::string, std::string>& environment = {}) {
    std::string line = "new-session -d -s main -x " + std::to_string(columns_) + " -y " +
                       std::to_string(rows_) + " -e LANG=C.UTF-8";
    for (const auto& [name, value] : environment) line += " -e " + shellQuoted(name + "=" + value);
    const std::string status = shellQuoted(dir_.file("status"));
    std::string program =
        "/bin/sh -c " + shellQuoted("\"$0\" \"$@\"; echo $? > " + status + ".new; mv " + status +
                                    ".new " + status + "; exec sleep 100000");
    for (const std::string& word : command) program += " " + shellQuoted(word);
    line += " " + shellQuoted(program);
    CommandResult result = tmux(line);
    if (result.status != 0) ADD_FAILURE() << "tmux did not start: " << line;
    return result.status == 0;
  }

  // Types the text as it is.
  void type(std::string_view text) {
    noteInput();
    tmux("send-keys -t main -l " + shellQuoted(text));
  }
  // Presses keys by their tmux names: Enter, Escape, F1, Up, BTab, C-q ...
  void press(std::initializer_list<std::string_view> names) {
    noteInput();
    std::string line = "send-keys -t main";
    for (std::string_view name : names) line += " " + shellQuoted(name);
    tmux(line);
  }

  void resize(int columns, int rows) {
    noteInput();
    tmux("resize-window -t main -x " + std::to_string(columns) + " -y " + std::to_string(rows));
    columns_ = columns;
    rows_ = rows;
  }

  // The pane as text, one line per row; with colours, as the escape
  // sequences of capture-pane -e.
  std::string capture(bool withColors = false) {
    return tmux(std::string("capture-pane -p -t main") + (withColors ? " -e" : "")).output;
  }

  // A tmux format of the pane, such as "#{cursor_flag}".
  std::string paneFormat(std::string_view format) {
    std::string out = tmux("display-message -p -t main " + shellQuoted(format)).output;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }

  // Waits until the pane shows the text; fails the test with the last screen
  // when it does not within the timeout.
  //
  // A wait after keys (or a resize) tells that the program has read them
  // only when what it waits for was not on the screen the keys were sent
  // to; otherwise it passes at once, before the keys are read. Such a wait
  // fails here: wait for the whole screen the keys lead to (waitForScreen),
  // or follow a key that changes nothing with one that does.
  bool waitForText(std::string_view text, std::chrono::milliseconds timeout = kTimeout) {
    const std::optional<std::string> before = takeScreenBeforeInput();
    if (before && before->find(text) != std::string::npos) {
      ADD_FAILURE() << "ambiguous wait: \"" << text
                    << "\" was on the screen already before the last keys; it showed:\n"
                    << *before;
      return false;
    }
    std::string screen;
    if (pollUntil(timeout, [&] {
          screen = capture();
          return screen.find(text) != std::string::npos;
        })) {
      return true;
    }
    ADD_FAILURE() << "\"" << text << "\" did not appear; the pane shows:\n" << screen;
    return false;
  }

  // After a key that shows nothing (an Esc the screen ignores): waits until
  // the program has read every byte sent to the pane's terminal, then until
  // it has taken the key on its own and waits for keys again, so that the
  // next key cannot be read as the rest of an escape sequence. Only a
  // program that waits for keys with none half read looks at the size of
  // its terminal: the pane is made one column narrower until the size
  // message shows, then as it was until the screen before comes back. False
  // (and a failure) when one of these does not come within the timeout.
  bool waitUntilInputRead(std::chrono::milliseconds timeout = kTimeout) {
    takeScreenBeforeInput();
    const std::string tty = paneFormat("#{pane_tty}");
    const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
      ADD_FAILURE() << "the pane's terminal " << tty << " cannot be opened";
      return false;
    }
    const bool read = pollUntil(timeout, [&] {
      int waiting = 0;
      return ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0;
    });
    ::close(fd);
    if (!read) {
      ADD_FAILURE() << "the program did not read its keys; the pane shows:\n" << capture();
      return false;
    }
    const int columns = columns_;
    const std::vector<std::string> screen = paneRows(splitRows(capture()), true);
    resize(columns - 1, rows_);
    if (!waitForText("kelvor needs a terminal", timeout)) return false;
    resize(columns, rows_);
    takeScreenBeforeInput();  // the size message was no screen of the program's own
    std::vector<std::string> shown;
    if (pollUntil(timeout, [&] {
          shown = paneRows(splitRows(capture()), true);
          return shown == screen;
        })) {
      return true;
    }
    ADD_FAILURE() << "the screen before the size message did not come back; the pane shows:\n"
                  << capture();
    return false;
  }

  // Waits until `shows` holds for the pane's capture; `what` names it in the
  // failure. Like waitForText, it fails when the screen before the last
  // keys already satisfied it.
  template <typename Shows>
  bool waitUntil(std::string_view what, Shows shows, std::chrono::milliseconds timeout = kTimeout) {
    const std::optional<std::string> before = takeScreenBeforeInput();
    if (before && shows(*before)) {
      ADD_FAILURE() << "ambiguous wait: " << what
                    << " was true already before the last keys; the screen showed:\n"
                    << *before;
      return false;
    }
    std::string screen;
    if (pollUntil(timeout, [&] {
          screen = capture();
          return shows(screen);
        })) {
      return true;
    }
    ADD_FAILURE() << what << " did not come; the pane shows:\n" << screen;
    return false;
  }

  // Waits until the pane shows exactly these rows (each padded with blanks
  // to the width of the pane; rows not given are blank). With `clockShown`
  // the 8 cells of the clock (row 1, columns 73-80) may show any time. The
  // screen before the last keys must differ from it (see waitForText).
  bool waitForScreen(const std::vector<std::string>& rows, bool clockShown = false,
                     std::chrono::milliseconds timeout = kTimeout) {
    const std::vector<std::string> wanted = paneRows(rows, clockShown);
    const std::optional<std::string> before = takeScreenBeforeInput();
    if (before && paneRows(splitRows(*before), clockShown) == wanted) {
      ADD_FAILURE() << "ambiguous wait: the screen before the last keys was the one awaited:\n"
                    << *before;
      return false;
    }
    std::vector<std::string> shown;
    if (pollUntil(timeout, [&] {
          shown = paneRows(splitRows(capture()), clockShown);
          return shown == wanted;
        })) {
      return true;
    }
    std::ostringstream differences;
    for (size_t i = 0; i < wanted.size(); ++i) {
      if (shown[i] == wanted[i]) continue;
      differences << "row " << i + 1 << ":\n  - |" << wanted[i] << "|\n  + |" << shown[i] << "|\n";
    }
    ADD_FAILURE() << "the screen did not come (- awaited, + shown):\n" << differences.str();
    return false;
  }

  // Waits until the program in the pane has ended; its exit status (128 + the
  // signal for one ended by a signal), or nothing (and a failure) when it did
  // not end within the timeout.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout = kTimeout) {
    takeScreenBeforeInput();
    std::string status;
    if (!pollUntil(timeout, [&] {
          status = readText(dir_.file("status"));
          return !status.empty();
        })) {
      ADD_FAILURE() << "the program did not end; the pane shows:\n" << capture();
      return std::nullopt;
    }
    return std::stoi(status);
  }

  // The process id of a process in the pane running the executable, or 0.
  int findProcess(const std::string& executable) {
    std::error_code error;
    const auto wanted = std::filesystem::canonical(executable, error);
    std::vector<std::string> pending{paneFormat("#{pane_pid}")};
    for (size_t i = 0; i < pending.size() && i < 64; ++i) {
      const std::string proc = "/proc/" + pending[i];
      if (std::filesystem::read_symlink(proc + "/exe", error) == wanted)
        return std::stoi(pending[i]);
      std::ifstream children(proc + "/task/" + pending[i] + "/children");
      for (std::string child; children >> child;) pending.push_back(child);
    }
    return 0;
  }

 private:
  // The screen that the first keys since the last wait were sent to.
  void noteInput() {
    if (!screenBeforeInput_) screenBeforeInput_ = capture();
  }
  std::optional<std::string> takeScreenBeforeInput() {
    std::optional<std::string> before = std::move(screenBeforeInput_);
    screenBeforeInput_.reset();
    return before;
  }

  static std::vector<std::string> splitRows(const std::string& capture) {
    std::vector<std::string> rows;
    std::istringstream in(capture);
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
  }

  // The rows as the pane holds them: as many as it has, each of its width
  // (counted in characters), the clock cells blanked when they may change.
  std::vector<std::string> paneRows(const std::vector<std::string>& rows, bool clockShown) const {
    std::vector<std::string> pane;
    for (int r = 0; r < rows_; ++r) {
      std::vector<std::string> chars;
      if (static_cast<size_t>(r) < rows.size()) {
        for (char c : rows[static_cast<size_t>(r)]) {
          if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !chars.empty()) {
            chars.back() += c;
          } else {
            chars.emplace_back(1, c);
          }
        }
      }
      chars.resize(static_cast<size_t>(columns_), " ");
      if (clockShown && r == 0 && columns_ >= 80) {
        for (int c = 72; c < 80; ++c) chars[static_cast<size_t>(c)] = "~";
      }
      std::string row;
      for (const std::string& ch : chars) row += ch;
      pane.push_back(row);
    }
    return pane;
  }

  CommandResult tmux(const std::string& arguments) {
    return runCommand("tmux -S " + shellQuoted(dir_.file("tmux.socket")) + " -f " +
                      shellQuoted(dir_.file("tmux.conf")) + " " + arguments + " 2>/dev/null");
  }

  template <typename Check>
  static bool pollUntil(std::chrono::milliseconds timeout, Check check) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      if (check()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  TempDir dir_;  // holds the server's socket, so that it goes with the session
  int columns_;
  int rows_;
  std::optional<std::string> screenBeforeInput_;
};

}  // namespace kelvor::testing
