// The words that say what the number next to an event is: an age, years
// married, a year of birth, marriage or death. One table holds every
// phrase (each a printf pattern of one %d, or a fixed text), so that each
// is written, and can be translated, in one place; the outputs ask for
// phrases through the functions below, never spell them out.
//
// The living are given the years they reach ("turns 48", "25 years
// married"); the dead, or a couple of whom a spouse has died, the year of
// the event ("born 1511", "married 1236"), never an age.
//
// The phrases are English; a Wording puts them in another language. The
// calendar outputs (upcoming list, PDF, iCalendar, HTML) pass
// calendarWording() (calendar/calendar_words.h), which looks each phrase
// up in the catalogues of po/; the files of the lists (plain file with
// --ages, comma-quote, Calendar Creator, screen, printer) pass
// kEnglishWording and stay English whatever the locale.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/run_settings.h"

namespace kelvor {

// What the wording of one event rests on.
struct EventFacts {
  EventType kind = EventType::Birthdays;
  int year = 0;              // the event's year; 0 when unknown
  bool living = true;        // the person, or both spouses, by the living rule
  bool christening = false;  // a christening date stands in for the birth
};

// How the phrases are put in words. A function left out (null) is
// English: the phrase itself, `one` for a count of 1 and `many` otherwise.
// The translation of a pattern keeps its one "%d"; one that has none, or
// another conversion, is filled in as far as it goes, never read as a
// printf format.
struct Wording {
  // The translation of a fixed text or pattern (gettext).
  std::string (*text)(const char* english) = nullptr;
  // The form of a pattern for the number `count` (ngettext).
  std::string (*plural)(const char* one, const char* many, unsigned long count) = nullptr;
};
inline constexpr Wording kEnglishWording{};

// The years reached in `referenceYear`: the reference year minus the
// event's year. Nothing when the event's year is unknown (0) or later.
std::optional<int> yearsReached(const EventFacts& facts, int referenceYear);

// The long form, for the upcoming list and --ages: "turns 48", "born 1511",
// "25 years married", "married 1236", "died 126 years ago", "buried 126
// years ago"; a christening "turns 48 (chr.)" or "chr. 1700". Empty when
// the year is unknown, and for the living when it is later than the
// reference year.
std::string longWording(const EventFacts& facts, int referenceYear, const Wording& wording);

// The short form of a PDF day box: "(48)" for an age or years married,
// "b. 1511" for a birth of the dead, "m. 1236" for the marriage of a couple
// no longer both living, "† 1901" for a death, "bur. 1901" for a burial;
// a christening "(48) chr." or "chr. 1700". A death or burial of an
// unknown year is "†" or "bur."; otherwise empty as for longWording, and
// an age of 0 is not shown.
std::string dayBoxWording(const EventFacts& facts, int referenceYear, const Wording& wording);

// The key of the short forms used by the kinds of a calendar, one line:
// "(48) age in 2027 · b. born, no longer living · chr. christened".
std::string dayBoxKey(const std::vector<EventType>& kinds, bool christenings, int year,
                      const Wording& wording);

// The year of an event that recurs in every year (an iCalendar SUMMARY):
// "1980" for the living, "born 1511", "married 1236", "died 1901",
// "buried 1901"; a christening "1980, chr." or "chr. 1700". When the year
// is unknown "died", "buried", or empty.
std::string yearWording(const EventFacts& facts, const Wording& wording);

// Whether the person or couple lives, in words: "Living", "No longer
// living", "Both spouses living", "Not both spouses living".
std::string livingWording(const EventFacts& facts, const Wording& wording);

// The CSV column: "yes" for the living, "no" for the others; data, so
// English in every language.
std::string livingFlag(const EventFacts& facts);

}  // namespace kelvor
