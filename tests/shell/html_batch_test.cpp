// Batch runs to the web calendar, opened by Debian's chromium with the
// network cut off and read back from the DOM it built: every event of the
// run in the box of its day exactly once (a crowded day's behind its
// summary), the search narrowing the page to one person, a name that is
// markup shown as text, no script error and no request leaving the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "calendar/calendar_words.h"
#include "calendar/event_occurrence.h"
#include "calendar/html_calendar.h"
#include "gedcom/gedcom_import.h"
#include "shell/command_line.h"
#include "support/batch_run.h"
#include "support/chromium.h"
#include "support/locales.h"
#include "support/outside_tool.h"
#include "support/paf_fixture.h"
#include "support/scoped_env.h"
#include "support/shared_data.h"
#include "support/temp_dir.h"

namespace kelvor::testing {
namespace {

// 20 May 2027, 00:00 UTC: the page is made on that day.
constexpr const char* kMay20 = "1810771200";

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A batch run on `target` in the year 2026, made on 20 May 2027.
BatchRun runBatchOn(const std::string& target, std::vector<const char*> options) {
  ScopedEnv epoch("SOURCE_DATE_EPOCH", kMay20);
  std::vector<std::string> words{"--force"};
  words.insert(words.end(), options.begin(), options.end());
  words.push_back(target);
  return batchRun(words, LocalTime{2026, 12, 24, 9, 0, 0});
}

std::map<std::string, const DomDay*> byDate(const std::vector<DomDay>& days) {
  std::map<std::string, const DomDay*> found;
  for (const DomDay& day : days) found[day.date] = &day;
  return found;
}

// The entries the search left shown: in the day boxes, in the list of the
// next days.
std::vector<std::string> shownInBoxes(const std::vector<DomDay>& days) {
  std::vector<std::string> shown;
  for (const DomDay& day : days) {
    for (size_t i = 0; i < day.entries.size(); ++i) {
      if (!day.hidden[i]) shown.push_back(day.entries[i]);
    }
  }
  return shown;
}

std::vector<std::string> shownUpcoming(const std::string& dom) {
  const size_t start = dom.find("<ul class=\"upcoming\">");
  const size_t end = dom.find("</ul>", start);
  if (start == std::string::npos || end == std::string::npos) return {};
  const std::string list = dom.substr(start, end - start);
  static const std::regex kShown(R"re(<li><time datetime="[0-9-]+">[^<]*</time> ([^<]*)</li>)re");
  std::vector<std::string> shown;
  for (auto it = std::sregex_iterator(list.begin(), list.end(), kShown);
       it != std::sregex_iterator(); ++it) {
    shown.push_back(unescapeXml((*it)[1]));
  }
  return shown;
}

// The months whose section the search left shown.
std::vector<int> shownMonths(const std::string& dom) {
  static const std::regex kSection(
      R"re(<section class="month" aria-labelledby="m(\d+)"( hidden="")?>)re");
  std::vector<int> shown;
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), kSection);
       it != std::sregex_iterator(); ++it) {
    if (!(*it)[2].matched) shown.push_back(std::stoi((*it)[1]));
  }
  return shown;
}

// The page as a browser without script has it. (Chromium's headless DOM
// dump needs script of its own, so the page's is taken out instead.)
std::string withoutScript(std::string bytes) {
  const size_t start = bytes.find("<script>");
  const size_t end = bytes.find("</script>", start);
  EXPECT_NE(end, std::string::npos);
  return bytes.erase(start, end + 9 - start);
}

// Loads the page and checks what every load must give: a DOM, the
// script run to its end (the search box shown), nothing on the console.
BrowserPage loadWhole(const std::string& file, const std::string& fragment = "") {
  BrowserPage page = loadInChromium(file, fragment);
  EXPECT_EQ(page.status, 0) << page.log;
  EXPECT_NE(page.dom.find("<form id=\"search\" role=\"search\"><label"), std::string::npos)
      << "the script did not show the search box";
  EXPECT_EQ(consoleMessages(page.log), std::vector<std::string>{});
  return page;
}

// The check of the console is no empty one: an error and a refused image
// reach it.
TEST(HtmlInBrowser, ConsoleShowsScriptErrorsAndRefusedRequests) {
  KELVOR_REQUIRE_TOOL("chromium");
  TempDir dir;
  std::ofstream(dir.file("bad.html"))
      << "<!DOCTYPE html><html><head><meta http-equiv=\"Content-Security-Policy\" "
         "content=\"default-src 'none'; script-src 'unsafe-inline'\"></head><body>"
         "<img src=\"https://example.com/x.png\"><script>noSuchFunction();</script></body></html>";
  const BrowserPage page = loadInChromium(dir.file("bad.html"));
  const std::vector<std::string> messages = consoleMessages(page.log);
  ASSERT_EQ(messages.size(), 2u) << page.log;
  EXPECT_NE(messages[0].find("https://example.com/x.png"), std::string::npos);
  EXPECT_NE(messages[1].find("noSuchFunction"), std::string::npos);
}

const std::string kRoyalFile = std::string(KELVOR_SHARED_DATA) + "/royal92.ged";

// The births and marriages of the royal tree as its CSV file of the same
// run lists them, read by Python's csv: month, day, kind and name.
struct CsvEvent {
  int month = 0, day = 0;
  std::string kind, name;
};

std::vector<CsvEvent> csvEvents(const TempDir& dir, const std::string& csv) {
  const std::string script =
      "import csv,sys\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    for row in list(csv.reader(f))[1:]:\n"
      "        print(row[2], row[1], row[5], row[8], sep='\\t')\n";
  std::ofstream(dir.file("read.py")) << script;
  const CommandResult read = runCommand("python3 " + dir.file("read.py") + " " + csv);
  EXPECT_EQ(read.status, 0);
  std::vector<CsvEvent> events;
  std::istringstream lines(read.output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    CsvEvent e;
    std::string month, day;
    std::getline(fields, month, '\t');
    std::getline(fields, day, '\t');
    std::getline(fields, e.kind, '\t');
    std::getline(fields, e.name, '\t');
    e.month = std::stoi(month);
    e.day = std::stoi(day);
    events.push_back(e);
  }
  return events;
}

TEST(HtmlInBrowser, RoyalTreeEveryEventInItsDaysBoxAndTheSearchFindsOnePerson) {
  KELVOR_REQUIRE_SHARED_FILE(kRoyalFile);
  KELVOR_REQUIRE_TOOL("chromium");
  KELVOR_REQUIRE_TOOL("python3");
  TempDir dir;
  ASSERT_TRUE(gedcom::importGedcom(kRoyalFile, dir.subdir("royal"), {}).ok());
  const std::string page = dir.file("royal.html");
  const std::string csv = dir.file("royal.csv");
  const std::string pageOutput = "--output=" + page, csvOutput = "--output=" + csv;
  std::vector<const char*> options{"--events=all-birthdays,all-marriages", "--before=2026"};
  std::vector<const char*> html = options, table = options;
  for (const char* option : {"--to=html", "--year=2027", "--week-start=monday"}) {
    html.push_back(option);
  }
  html.push_back(pageOutput.c_str());
  table.push_back("--to=csv");
  table.push_back(csvOutput.c_str());
  const BatchRun made = runBatchOn(dir.file("royal"), html);
  ASSERT_EQ(made.code, 0) << made.err;
  ASSERT_EQ(runBatchOn(dir.file("royal"), table).code, 0);

  const BrowserPage whole = loadWhole(page);
  const std::vector<DomDay> days = domDays(whole.dom);
  const std::map<std::string, const DomDay*> boxes = byDate(days);
  std::map<std::string, size_t> expected;  // events per day of 2027
  size_t all = 0;
  for (const CsvEvent& e : csvEvents(dir, csv)) {
    if (e.day > daysInMonth(2028, e.month)) continue;  // left out, named on standard error
    const bool moved = e.month == 2 && e.day == 29;    // to 28 February in 2027
    const std::string date = isoDay({2027, e.month, moved ? 28 : e.day});
    ++expected[date];
    ++all;
    const auto box = boxes.find(date);
    ASSERT_NE(box, boxes.end()) << e.name << " " << date;
    if (e.kind != "birth") continue;
    size_t found = 0;
    for (const std::string& entry : box->second->entries) {
      found += entry.rfind(e.name + " ", 0) == 0 || entry == e.name;
    }
    EXPECT_GE(found, 1u) << e.name << " not in the box of " << date;
  }
  ASSERT_GT(all, 500u);
  size_t shown = 0;
  for (const DomDay& day : days) {
    EXPECT_EQ(day.entries.size(), expected[day.date]) << day.date;
    shown += day.entries.size();
    for (bool hidden : day.hidden) EXPECT_FALSE(hidden) << day.date;
  }
  EXPECT_EQ(shown, all);
  const DomDay& victoria = *boxes.at("2027-05-24");
  EXPECT_NE(std::find(victoria.entries.begin(), victoria.entries.end(),
                      "Victoria HANOVER Queen of England b.\u00a01819"),
            victoria.entries.end());
  EXPECT_NE(whole.dom.find("as of <time datetime=\"2027-05-20\">20 May 2027</time>"),
            std::string::npos);
  EXPECT_EQ(shownMonths(whole.dom).size(), 12u);

  // One person, typed in any case: her birth and her marriage, whose box
  // names the couple by their first names; the list of the next days has
  // her birthday.
  const BrowserPage found = loadWhole(page, "q=victoria%20hanover%20QUEEN");
  EXPECT_EQ(shownInBoxes(domDays(found.dom)),
            (std::vector<std::string>{"Albert and Victoria m.\u00a01840",
                                      "Victoria HANOVER Queen of England b.\u00a01819"}));
  EXPECT_EQ(shownUpcoming(found.dom),
            std::vector<std::string>{"Victoria HANOVER Queen of England born 1819"});
  EXPECT_EQ(shownMonths(found.dom), (std::vector<int>{2, 5}));

  // Without script (a mail reader's view) the whole page shows, the search
  // box hidden.
  const std::string plainPage = dir.file("plain.html");
  std::ofstream(plainPage) << withoutScript(fileBytes(page));
  const BrowserPage plain = loadInChromium(plainPage, "q=victoria");
  EXPECT_EQ(shownInBoxes(domDays(plain.dom)).size(), all);
  EXPECT_NE(plain.dom.find("<form id=\"search\" role=\"search\" hidden=\"\">"), std::string::npos);
}

// Forty births on one day, and a name that is markup on another.
pafwriter::PafDatabase crowdedDatabase() {
  pafwriter::PafDatabase db;
  for (int i = 1; i <= 40; ++i) {
    pafwriter::Person p;
    char given[16];
    std::snprintf(given, sizeof given, "Person%02d", i);
    p.given1 = given;
    p.surname = "CROWD";
    p.birthDate = "24 MAY 1990";
    db.addPerson(p);
  }
  pafwriter::Person evil;
  // A name field holds 17 characters.
  evil.given1 = "<script>alert(1)";
  evil.given2 = "</script>";
  evil.surname = "<B>EVIL";
  evil.birthDate = "3 MAY 1990";
  db.addPerson(evil);
  return db;
}

TEST(HtmlInBrowser, ACrowdedDayHoldsEveryEventAndMarkupStaysText) {
  KELVOR_REQUIRE_TOOL("chromium");
  PafFixture fixture(crowdedDatabase());
  TempDir dir;
  const std::string page = dir.file("crowd.html");
  const std::string output = "--output=" + page;
  const BatchRun made =
      runBatchOn(fixture.directory(), {"--to=html", "--year=2027", "--months=5", output.c_str()});
  ASSERT_EQ(made.code, 0) << made.err;
  const std::string bytes = fileBytes(page);
  EXPECT_EQ(bytes.find("<script>alert"), std::string::npos);

  const BrowserPage whole = loadWhole(page);
  const std::vector<DomDay> days = domDays(whole.dom);
  const std::map<std::string, const DomDay*> boxes = byDate(days);
  ASSERT_EQ(boxes.size(), 2u);
  const DomDay& crowded = *boxes.at("2027-05-24");
  std::set<std::string> names(crowded.entries.begin(), crowded.entries.end());
  ASSERT_EQ(crowded.entries.size(), 40u);
  EXPECT_EQ(names.size(), 40u) << "an entry twice";
  EXPECT_EQ(crowded.folded, 36u);
  for (int i = 1; i <= 40; ++i) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "Person%02d CROWD (37)", i);
    EXPECT_EQ(names.count(entry), 1u) << entry;
  }
  EXPECT_EQ(boxes.at("2027-05-03")->entries,
            std::vector<std::string>{"<script>alert(1) </script> <B>EVIL (37)"});
  size_t scripts = 0;
  for (size_t at = whole.dom.find("<script"); at != std::string::npos;
       at = whole.dom.find("<script", at + 1)) {
    ++scripts;
  }
  EXPECT_EQ(scripts, 1u) << "the page's own script only";
  EXPECT_EQ(whole.dom.find("<b>"), std::string::npos);

  // Printed without script, the month starts a page of its own and the
  // crowded box shows every line.
  const std::string plainPage = dir.file("plain.html");
  std::ofstream(plainPage) << withoutScript(bytes);
  ASSERT_EQ(printInChromium(plainPage, dir.file("crowd.pdf")), 0);
  const std::vector<PdfPage> pages = pdfWords(dir.file("crowd.pdf"));
  size_t monthPage = 0;
  while (monthPage < pages.size() && pages[monthPage].text().rfind("May 2027 ", 0) != 0) {
    ++monthPage;
  }
  ASSERT_LT(monthPage, pages.size()) << "no page begins with the month";
  EXPECT_GT(monthPage, 0u) << "the month shares the first page";
  std::map<std::string, int> printed;
  for (size_t p = monthPage; p < pages.size(); ++p) {
    for (const PdfWord& w : pages[p].words) ++printed[w.text];
  }
  for (int i = 1; i <= 40; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "Person%02d", i);
    EXPECT_EQ(printed[word], 1) << word;
  }

  // A person behind the summary: the box opens to show her.
  const BrowserPage found = loadWhole(page, "q=person37");
  const std::vector<DomDay> narrowed = domDays(found.dom);
  EXPECT_EQ(shownInBoxes(narrowed), std::vector<std::string>{"Person37 CROWD (37)"});
  EXPECT_NE(found.dom.find("<details open=\"\">"), std::string::npos);
  // One of the first four: the summary goes, as nothing behind it is found.
  const BrowserPage first = loadWhole(page, "q=person02");
  EXPECT_EQ(shownInBoxes(domDays(first.dom)), std::vector<std::string>{"Person02 CROWD (37)"});
  EXPECT_NE(first.dom.find("<details hidden=\"\">"), std::string::npos);
}

// In German: the page says so, and its months, weekdays and words are
// German.
TEST(HtmlBatch, SameInputSameBytesAndTheCalendarOptions) {
  KELVOR_REQUIRE_LOCALES();
  const ScopedCalendarLanguage german("de_DE.UTF-8");
  PafFixture fixture(crowdedDatabase());
  TempDir dir;
  const std::string first = "--output=" + dir.file("1.html");
  const std::string second = "--output=" + dir.file("2.html");
  for (const std::string& output : {first, second}) {
    ASSERT_EQ(runBatchOn(fixture.directory(), {"--to=html", "--year=2027", "--week-start=sunday",
                                               "--events=all-birthdays,deaths", output.c_str()})
                  .code,
              0);
  }
  const std::string bytes = fileBytes(dir.file("1.html"));
  EXPECT_EQ(bytes, fileBytes(dir.file("2.html")));
  EXPECT_NE(bytes.find("<html lang=\"de-DE\">"), std::string::npos);
  EXPECT_NE(bytes.find("<h2 id=\"m12\">Dezember 2027</h2>"), std::string::npos);
  EXPECT_NE(bytes.find("<thead><tr><td></td><th scope=\"col\">Sonntag</th>"), std::string::npos);
  EXPECT_NE(bytes.find("Erstellt am <time datetime=\"2027-05-20\">20. Mai 2027</time>"),
            std::string::npos);
  EXPECT_NE(bytes.find("<label for=\"q\">Suchen</label>"), std::string::npos);
  // The marks of the day boxes are told under the kinds, as on the PDF.
  EXPECT_NE(bytes.find("<p class=\"kinds\">(48) Alter im Jahr 2027 \u00b7 geb. geboren"),
            std::string::npos);
  EXPECT_NE(bytes.find("<title>"), std::string::npos);
  EXPECT_NE(bytes.find("Alle Geburtstage, Todestage"), std::string::npos);
}

// As the PDF calendar: the months without a line, said on standard error.
TEST(HtmlBatch, ASelectionWithoutEventsGivesEmptyGrids) {
  PafFixture fixture(crowdedDatabase());
  TempDir dir;
  const std::string output = "--output=" + dir.file("none.html");
  const BatchRun run =
      runBatchOn(fixture.directory(), {"--to=html", "--events=deaths", output.c_str()});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("No events found."), std::string::npos) << run.err;
  const std::string bytes = fileBytes(dir.file("none.html"));
  EXPECT_NE(bytes.find("<h2 id=\"m12\">December 2026</h2>"), std::string::npos);
  EXPECT_EQ(bytes.find("<li>"), std::string::npos);
  EXPECT_NE(bytes.find("<p>No events in these days.</p>"), std::string::npos);
}

TEST(HtmlBatch, CommandLine) {
  struct Case {
    std::vector<const char*> options;
    const char* error;
  } cases[] = {
      {{"--to=html", "--year=2027", "--months=5-8", "--week-start=monday"}, ""},
      {{"--to=html", "--events=all-birthdays,all-marriages,deaths"}, ""},
      {{"--to=html", "--paper=a4"}, "--paper applies to the PDF calendar (--to=pdf) only"},
      {{"--to=plain", "--months=5"},
       "--months applies to the PDF and web calendars (--to=pdf, --to=html) only"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> args{"kelvor", "--batch"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("dir");
    const CommandLine line = parseCommandLine(static_cast<int>(args.size()), args.data(), 2026);
    EXPECT_EQ(line.mode == CommandLine::Mode::Error ? line.error : "", c.error) << c.options.back();
  }
}

}  // namespace
}  // namespace kelvor::testing
