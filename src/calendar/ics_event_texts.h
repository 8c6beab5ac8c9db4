// The texts of an iCalendar event before libical escapes and folds them:
// the SUMMARY, the DESCRIPTION, the CATEGORIES and the UID of a record.
#pragma once

#include <string>

#include "calendar/event_record.h"

namespace kelvor {

// The CATEGORIES' words are data, which a client may sort or filter by,
// and stay English, as the word of the UID does (the singular of
// core/event_kinds.h); the verb is English too, and is put in the calendar
// language where the DESCRIPTION is written.
struct IcsKindTexts {
  const char* category;  // CATEGORIES
  const char* verb;      // first words of the DESCRIPTION
};
IcsKindTexts icsKindTexts(EventType kind);

// The text as well-formed UTF-8 without control characters: a byte that
// starts no character becomes U+FFFD, a control character a blank; line
// breaks stay, libical escapes them.
std::string icsCleanText(const std::string& text);

// 16 hex digits of the 64-bit FNV-1a hash of the tree key.
std::string icsTreeHash(const std::string& treeKey);
// "<tree hash>-<kind>-<RIN or MRIN>@kelvor".
std::string icsUidOf(const std::string& treeHash, const EventRecord& record);

// The SUMMARY and DESCRIPTION are in the calendar language
// (calendar_words.h); the date is the record's as the database has it.
// "Name (1980)" for the living, "Name (born 1511)", "Name (married
// 1236)", "Name (died 1901)" (yearWording); the bracket alone when there
// is no name.
std::string icsSummaryOf(const EventRecord& record);
// "Born 1 Jan 1900" ("Christened ..." where a christening stands in), for
// a birthday or marriage whether the person or couple lives
// (livingWording), the place, the RIN or MRIN and the ID, one a line.
std::string icsDescriptionOf(const EventRecord& record);

// The PRODID: "-//kelvor//kelvor VERSION//EN".
std::string icsProductId();

// The UID of an event: "<tree>-<kind>-<RIN or MRIN>@kelvor", where <tree>
// is 16 hex digits of the 64-bit FNV-1a hash of the tree key and <kind> is
// birth, marriage, death or burial. It depends on the tree and the record
// only, never on a path, so a new export of the same tree (moved or
// renamed) updates the events of an earlier import instead of doubling
// them; a living and an all list of the same kind give the same UID.
std::string icsEventUid(const std::string& treeKey, const EventRecord& record);

}  // namespace kelvor
