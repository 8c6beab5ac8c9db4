// A web page as Debian's chromium builds it: headless, with a profile of
// its own, the network cut off (every host name resolves to nothing), the
// DOM written out after the page has loaded and its script has run, and
// the browser's console (script errors, refused requests) kept. Shared
// memory is left alone (containers have little of it), and a browser that
// hangs is ended after two minutes.
#pragma once

#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "support/poppler.h"  // commandOutput, unescapeXml
#include "support/temp_dir.h"
#include "support/tmux.h"  // runCommand

namespace kelvor::testing {

struct BrowserPage {
  int status = -1;
  std::string dom;  // document.documentElement.outerHTML
  std::string log;  // the console and the browser's own messages
};

// `fragment`: what follows '#' in the address (empty: none).
inline BrowserPage loadInChromium(const std::string& file, const std::string& fragment = "") {
  TempDir profile;
  std::string command =
      "timeout 120 chromium --headless --disable-gpu --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync "
      "--disable-dev-shm-usage --user-data-dir=" +
      profile.path() + " --host-resolver-rules='MAP * ~NOTFOUND' --enable-logging=stderr --v=0";
  // Chromium's sandbox refuses to start as root.
  if (::geteuid() == 0) command += " --no-sandbox";
  const std::string address = "file://" + file + (fragment.empty() ? "" : "#" + fragment);
  command += " --dump-dom '" + address + "' 2>" + profile.file("log.txt");
  BrowserPage page;
  const CommandResult dumped = runCommand(command);
  page.status = dumped.status;
  page.dom = dumped.output;
  page.log = commandOutput("cat " + profile.file("log.txt"));
  return page;
}

// The page printed to `pdf` on the default paper, as a reader prints it.
inline int printInChromium(const std::string& file, const std::string& pdf) {
  TempDir profile;
  std::string command =
      "timeout 120 chromium --headless --disable-gpu --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync "
      "--disable-dev-shm-usage --user-data-dir=" +
      profile.path() + " --host-resolver-rules='MAP * ~NOTFOUND' --no-pdf-header-footer";
  if (::geteuid() == 0) command += " --no-sandbox";
  command += " --print-to-pdf='" + pdf + "' 'file://" + file + "' >/dev/null 2>&1";
  return runCommand(command).status;
}

// The console lines of a page: script errors and the requests the page's
// Content-Security-Policy refused ("Refused to load ...").
inline std::vector<std::string> consoleMessages(const std::string& log) {
  std::vector<std::string> messages;
  static const std::regex kConsole(R"((CONSOLE|Uncaught|Refused to|Content Security Policy).*)");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), kConsole);
       it != std::sregex_iterator(); ++it) {
    messages.push_back(it->str());
  }
  return messages;
}

// One day box of the month grid as the browser holds it.
struct DomDay {
  std::string date;  // "2027-05-24"
  std::vector<std::string> entries;
  std::vector<bool> hidden;  // of each entry, as the search left it
  size_t folded = 0;         // entries behind the box's summary
};

// The boxes with events, in page order. Read by hand: std::regex recurses
// once a character, too deep for a crowded box.
inline std::vector<DomDay> domDays(const std::string& dom) {
  const std::string open = "<td class=\"has", date = "<time datetime=\"";
  std::vector<DomDay> days;
  for (size_t at = dom.find(open); at != std::string::npos; at = dom.find(open, at + 1)) {
    const size_t end = dom.find("</td>", at);
    const std::string box = dom.substr(at, end - at);
    DomDay day;
    const size_t dateAt = box.find(date);
    if (dateAt == std::string::npos) continue;
    day.date = box.substr(dateAt + date.size(), 10);
    const size_t summary = box.find("<details");
    for (size_t li = box.find("<li"); li != std::string::npos; li = box.find("<li", li + 1)) {
      size_t text = li;  // past the start tag's '>', which a quoted value may hold
      for (bool quoted = false; text < box.size() && (quoted || box[text] != '>'); ++text) {
        if (box[text] == '"') quoted = !quoted;
      }
      const std::string tag = box.substr(li, ++text - li);
      day.entries.push_back(unescapeXml(box.substr(text, box.find("</li>", text) - text)));
      day.hidden.push_back(tag.find(" hidden=\"\"") != std::string::npos);
      if (summary != std::string::npos && li > summary) ++day.folded;
    }
    days.push_back(std::move(day));
  }
  return days;
}

}  // namespace kelvor::testing
