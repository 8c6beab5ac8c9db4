// The web calendar as text: the names escaped, the language of the locale,
// the colours readable, every line of a month once in its day's box, a
// crowded box opening to the rest, nothing fetched from anywhere, and the
// same bytes every time. The page in a browser: tests/shell/html_batch_test.cpp.
#include "calendar/html_calendar.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "calendar/calendar_months.h"
#include "calendar/calendar_words.h"
#include "calendar/html_export.h"
#include "calendar/html_page_style.h"
#include "support/locales.h"
#include "support/scoped_env.h"

namespace kelvor {
namespace {

TEST(HtmlText, MarkupOfTheDatabaseStaysText) {
  // Markup characters become entities, and text that already looks like an entity is escaped
  // again, so it shows as typed. Control characters other than tab and newline turn into U+FFFD,
  // those at U+0085 and the like included, while the no-break space stays. Each byte of invalid
  // UTF-8 is replaced singly: the cut sequence of two bytes gives two marks. The overlong bytes C0
  // BC would decode to "<" in a lax reader. The length 17 is given because the text contains a
  // NUL, and literals are split where a hex digit follows an escape.
  const struct {
    std::string text;
    std::string html;
  } cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"Tom & \"Jerry\" O'Neil", "Tom &amp; &quot;Jerry&quot; O&#39;Neil"},
      {"&lt;", "&amp;lt;"},
      {"J\xC3\xBCrgen \xE2\x82\xAC \xF0\x9F\x8E\x82",
       "J\xC3\xBCrgen \xE2\x82\xAC \xF0\x9F\x8E\x82"},
      {"tab\tand\nline", "tab\tand\nline"},
      {std::string("nul\0bell\x07"
                   "esc\x1b"
                   "del\x7f",
                   17),
       "nul\xEF\xBF\xBD"
       "bell\xEF\xBF\xBD"
       "esc\xEF\xBF\xBD"
       "del\xEF\xBF\xBD"},
      {"c1 \xC2\x85 nbsp \xC2\xA0", "c1 \xEF\xBF\xBD nbsp \xC2\xA0"},
      {"cp437 M\x81LLER", "cp437 M\xEF\xBF\xBDLLER"},
      {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"overlong \xC0\xBC surrogate \xED\xA0\x80",
       "overlong \xEF\xBF\xBD\xEF\xBF\xBD surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(htmlText(c.text), c.html) << c.text;
}

TEST(HtmlText, LanguageOfTheLocale) {
  // The character set and the modifier go, and the underscore becomes a hyphen. A region of the
  // wrong form is dropped and the language kept, "de_DE1" giving "de"; a name that is no language
  // at all falls back to "en", so only a well-formed tag reaches the page's lang attribute.
  const struct {
    const char* locale;
    const char* tag;
  } cases[] = {
      {"de_DE.UTF-8", "de-DE"},
      {"fr_FR@euro", "fr-FR"},
      {"en_GB.UTF-8", "en-GB"},
      {"nl", "nl"},
      {"C", "en"},
      {"C.UTF-8", "en"},
      {"POSIX", "en"},
      {"", "en"},
      {"de_DE1", "de"},
      {"\"><x", "en"},
  };
  for (const auto& c : cases) EXPECT_EQ(languageTagOf(c.locale), c.tag) << c.locale;
}

TEST(HtmlPageStyle, EverySchemePassesWcagAa) {
  // Two known values check the formula before the schemes rely on it: black on white is the
  // largest ratio there is, 21, and the grey 0x76 lies just above the limit of 4.5.
  EXPECT_NEAR(contrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
  EXPECT_NEAR(contrastRatio({0x76, 0x76, 0x76}, {255, 255, 255}), 4.54, 0.01);
  // The number is pinned so that the loop cannot pass by having nothing to look at.
  ASSERT_EQ(colourSchemes().size(), 2u);
  for (const ColourScheme& s : colourSchemes()) {
    SCOPED_TRACE(s.name);
    // WCAG AA asks 4.5 for normal text. Both text colours are tested on both grounds, since a
    // colour that passes on the background may fail on the shade.
    for (Rgb text : {s.text, s.muted}) {
      EXPECT_GE(contrastRatio(text, s.background), 4.5);
      EXPECT_GE(contrastRatio(text, s.shade), 4.5);
    }
    // Lines are not text, and 3 is the limit for them.
    EXPECT_GE(contrastRatio(s.rule, s.background), 3.0);
  }
  const std::string style = pageStyle();
  EXPECT_NE(style.find("@media (prefers-color-scheme:dark)"), std::string::npos);
  EXPECT_NE(style.find("@media print"), std::string::npos);
  EXPECT_NE(style.find("@media (max-width:"), std::string::npos);
}

// May 2027 with a crowded 24th, a 29 February line, a note of a date left
// out and a name that is markup.
HtmlCalendar mayCalendar() {
  // Filled by hand and not from records, so the page is tested apart from the selection of events.
  // Days index the boxes directly, and first weekday 1 is Monday.
  HtmlCalendar calendar;
  calendar.language = "en-GB";
  calendar.title = "royal birthdays 2027";
  calendar.kinds = "All Birthdays";
  calendar.generator = "kelvor test";
  calendar.madeOn = {2027, 5, 20};
  calendar.firstWeekday = 1;
  MonthContent may;
  may.year = 2027;
  may.month = 5;
  // Nine lines are more than the four a box shows at once, so five go behind the summary.
  for (int i = 1; i <= 9; ++i) may.days[24].push_back("Person" + std::to_string(i) + " SMITH 40");
  may.days[3].push_back("<script>alert(1)</script> 12");
  may.days[31].push_back("Ann JONES 207 (29 February)");
  may.notes.push_back("31 Apr 1850 of Tom SMITH (RIN 3) is left out: no calendar has that day.");
  calendar.months.push_back(may);
  calendar.upcoming.push_back({{2027, 5, 24}, "Mon 24 May 2027", "Person1 SMITH turns 40"});
  return calendar;
}

// Counts matches, searching on from one character after each, so a repeated line is found where a
// simple find would stop at the first.
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(HtmlCalendarPage, EveryLineOnceInItsDaysBox) {
  const std::string page = htmlCalendarPage(mayCalendar());
  for (int i = 1; i <= 9; ++i) {
    // The closing tag belongs to the text searched for, so the item must hold this line and
    // nothing else.
    EXPECT_EQ(count(page, "<li>Person" + std::to_string(i) + " SMITH 40</li>"), 1u) << i;
  }
  // The 24th: its number, the first four lines, the other five behind a summary.
  EXPECT_NE(page.find("<td class=\"has\"><time datetime=\"2027-05-24\"><span class=\"wd\">Monday "
                      "</span>24</time><ul><li>Person1 SMITH 40</li><li>Person2 SMITH 40</li>"
                      "<li>Person3 SMITH 40</li><li>Person4 SMITH 40</li></ul><details><summary>"
                      "5 more</summary><ul><li>Person5 SMITH 40</li>"),
            std::string::npos);
  // The name appears in its escaped form; the next count then finds a real script tag just once.
  EXPECT_EQ(count(page, "<li>&lt;script&gt;alert(1)&lt;/script&gt; 12</li>"), 1u);
  EXPECT_EQ(count(page, "<script"), 1u) << "the page's own script only";
  EXPECT_EQ(count(page, "Ann JONES 207 (29 February)"), 1u);
  EXPECT_EQ(count(page, "<p class=\"note\">31 Apr 1850 of Tom SMITH"), 1u);
  // May 2027 begins on a Saturday: five blank days before it in a week from
  // Monday, six weeks in all.
  EXPECT_EQ(count(page, "<td class=\"out\"></td>"), 5u + 6u);
  // Six weeks of seven days make 42 boxes: 5 blank ones, 31 days and 6 blank ones after the 31st.
  EXPECT_EQ(count(page, "<th scope=\"row\">"), 6u);
  EXPECT_EQ(count(page, "<th scope=\"col\">"), 7u);
  EXPECT_NE(page.find("<th scope=\"col\">Monday</th><th scope=\"col\">Tuesday</th>"),
            std::string::npos);
  EXPECT_EQ(count(page, "<time datetime=\"2027-05-"), 31u + 1u + 1u + 1u)
      << "the days, the upcoming event, as of and made on";
}

// The search finds a couple by the names their line leaves out.
TEST(HtmlCalendarPage, ACoupleNamedByFirstNamesCarriesTheWholeNames) {
  EventRecord birth;
  birth.day = 24;
  birth.month = 5;
  birth.year = 1819;
  birth.name = "Victoria HANOVER";
  // Starts as a copy of the birth, and every field that differs is set again below.
  EventRecord wedding = birth;
  wedding.kind = EventType::Marriages;
  wedding.day = 10;
  wedding.month = 2;
  wedding.year = 1840;
  wedding.name = "Albert SAXE-COBURG and Victoria <HANOVER>";
  wedding.people = {{1, true, "Albert SAXE-COBURG", ""}, {2, true, "Victoria <HANOVER>", ""}};
  HtmlCalendar calendar = mayCalendar();
  const std::vector<EventRecord> records{birth, wedding};  // outlive the months
  // The lines now come from the records through calendarMonths, as the shortened couple's name is
  // made there and not in the page.
  calendar.months = calendarMonths(records, {2027, 1, 12, Feb29Rule::Feb28});
  const std::string page = htmlCalendarPage(calendar);
  // The title attribute holds the whole names, escaped like any text, and the visible line the
  // first names with 2027 - 1840 = 187 years.
  EXPECT_NE(page.find("<li title=\"Albert SAXE-COBURG and Victoria &lt;HANOVER&gt;\">Albert and "
                      "Victoria (187)</li>"),
            std::string::npos);
  // A single person's line already has the whole name, so it carries no title.
  EXPECT_NE(page.find("<li>Victoria HANOVER (208)</li>"), std::string::npos);
}

TEST(HtmlCalendarPage, HeadAndUpcomingList) {
  const std::string page = htmlCalendarPage(mayCalendar());
  // Found at position 0, so nothing may come before the doctype, which would put a browser into
  // quirks mode.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en-GB\">\n", 0), 0u);
  EXPECT_NE(page.find("<title>royal birthdays 2027</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>royal birthdays 2027</h1>"), std::string::npos);
  // The days are counted from madeOn, 20 May, and not from the day the page is opened.
  EXPECT_NE(page.find("Next 30 days <small>as of <time datetime=\"2027-05-20\">20 May "
                      "2027</time></small>"),
            std::string::npos);
  EXPECT_NE(page.find("<li><time datetime=\"2027-05-24\">Mon 24 May 2027</time> Person1 SMITH "
                      "turns 40</li>"),
            std::string::npos);
  EXPECT_NE(page.find("<form id=\"search\" role=\"search\" hidden>"), std::string::npos)
      << "without script the search box stays hidden";
  HtmlCalendar quiet = mayCalendar();
  quiet.upcoming.clear();
  // With no upcoming events the list is replaced by a sentence rather than left empty.
  EXPECT_NE(htmlCalendarPage(quiet).find("<p>No events in these days.</p>"), std::string::npos);
}

// The browser may fetch nothing: the policy forbids it, and nothing in the
// page would ask for it anyway.
TEST(HtmlCalendarPage, NothingIsFetched) {
  const std::string page = htmlCalendarPage(mayCalendar());
  // Everything is refused first; inline style and script are then allowed, because the page
  // carries its own.
  EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                      "'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'"),
            std::string::npos);
  // Looks for attributes and rules that load something, and for any web address, in capitals or
  // small letters.
  static const std::regex kFetching(
      R"((\bsrc|\bhref|\baction)\s*=|url\(|@import|<link\b|<img\b|https?:)", std::regex::icase);
  EXPECT_FALSE(std::regex_search(page, kFetching));
  // A calendar apart from the one above: the escaped text of this line still holds "src=" and
  // "https:", which the pattern would match although the browser shows them as plain text.
  HtmlCalendar calendar = mayCalendar();
  calendar.months[0].days[5].push_back("<img src=\"https://example.com/x.png\">");
  const std::string withImage = htmlCalendarPage(calendar);
  EXPECT_EQ(count(withImage, "<img"), 0u);
  EXPECT_EQ(count(withImage, "&lt;img src=&quot;https://example.com/x.png&quot;&gt;"), 1u);
}

TEST(HtmlCalendarPage, SameCalendarSameBytes) {
  // Two separate calendars with equal content: a clock, a random number or an address in memory
  // used while writing would make the pages differ.
  EXPECT_EQ(htmlCalendarPage(mayCalendar()), htmlCalendarPage(mayCalendar()));
  MemorySink sink;
  ASSERT_TRUE(writeHtmlCalendar(mayCalendar(), sink));
  EXPECT_EQ(sink.bytes(), htmlCalendarPage(mayCalendar()));
  // A sink with room for 100 bytes cannot take the page, and the failed write has to reach the
  // caller as an IOError.
  MemorySink full(100);
  EXPECT_EQ(writeHtmlCalendar(mayCalendar(), full).code(), Status::Code::IOError);
}

// The page says the language it speaks: a translated one with the region
// of its locale, English where the locale's language has no translation.
TEST(HtmlExport, ThePageSaysTheLanguageItSpeaks) {
  KELVOR_REQUIRE_LOCALES();
  const struct {
    const char* locale;
    const char* tag;
  } cases[] = {
      {"de_DE.UTF-8", "de-DE"}, {"fr_FR.UTF-8", "fr-FR"}, {"C", "en"}, {"en_GB.UTF-8", "en-GB"}};
  for (const auto& c : cases) {
    // Locales are passed over one by one, so a machine without British English still checks the
    // others.
    if (!testing::localeInstalled(c.locale)) continue;
    // Lasts for one round, so pageLanguage answers for this locale and not the one before.
    const ScopedCalendarLanguage language(c.locale);
    EXPECT_EQ(pageLanguage(), c.tag) << c.locale;
  }
}

TEST(HtmlExport, MadeOnTheDayOfSourceDateEpoch) {
  // The clock's day differs from each date the variable gives, so the result tells which source
  // was used.
  const FixedTime time(LocalTime{2026, 12, 24, 9, 0, 0});
  // The first and the last second of 1 January 2027 in UTC, 86,399 seconds apart: the day must not
  // depend on the local time zone.
  EXPECT_EQ(htmlMadeOn("1798761600", time), (CalendarDay{2027, 1, 1}));
  EXPECT_EQ(htmlMadeOn("1798847999", time), (CalendarDay{2027, 1, 1}));
  // A variable that is missing or empty leaves the decision to the clock, while one that is set
  // but no number gives a fixed day, so the page still does not change from run to run.
  EXPECT_EQ(htmlMadeOn(nullptr, time), (CalendarDay{2026, 12, 24}));
  EXPECT_EQ(htmlMadeOn("", time), (CalendarDay{2026, 12, 24}));
  EXPECT_EQ(htmlMadeOn("soon", time), (CalendarDay{2000, 1, 1})) << "as the PDF's date";
}

}  // namespace
}  // namespace kelvor
