/*
 * Turns an event record into the plain texts of its iCalendar entry. Summary and description are
 * put together from the record and the wording of the calendar language, while the UID uses only
 * the tree key, the kind and the record number, so it stays the same in every language. The texts
 * come out raw: the caller passes them through icsCleanText and leaves the escaping to libical.
 */
#include "calendar/ics_event_texts.h"

#include <cstdint>
#include <cstdio>

#include "calendar/calendar_words.h"
#include "calendar/event_occurrence.h"
#include "core/event_kinds.h"

#ifndef KELVOR_VERSION
// Must be a string literal, because icsProductId joins it to its neighbours at compile time.
#define KELVOR_VERSION "0"
#endif

namespace kelvor {

namespace {

// TRANSLATORS: the first word of an iCalendar event's description, before
// the date of the christening that stands in for an unknown birth.
constexpr const char* kChristenedVerb = calendarWord("Christened");

struct IcsKindRow {
  EventType type;
  IcsKindTexts texts;
};

// The first row also answers for a kind that has no row, so Birthdays should stay on top.
constexpr IcsKindRow kIcsKindRows[] = {
    // event type, category, verb
    {EventType::Birthdays, {"birthday", calendarWord("Born")}},
    // TRANSLATORS: the first word of an iCalendar event's description,
    // before the date of the event.
    {EventType::Marriages, {"anniversary", calendarWord("Married")}},
    {EventType::Deaths, {"death", calendarWord("Died")}},
    {EventType::Burials, {"burial", calendarWord("Buried")}},
};

uint64_t fnv1a64(const std::string& text) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  // Bytes are taken as unsigned: a negative char would be sign-extended and flip the upper 56 bits
  // too. The product wraps at 64 bits. Any change here changes every UID, and a new import would
  // then double the events.
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace

IcsKindTexts icsKindTexts(EventType kind) {
  for (const IcsKindRow& row : kIcsKindRows) {
    if (row.type == kind) return row.texts;
  }
  return kIcsKindRows[0].texts;
}

std::string icsCleanText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Counts the continuation bytes the lead byte calls for, or -1 if it cannot lead. C0 and C1
    // could only begin overlong forms, and F5 upwards lies beyond U+10FFFF.
    const int more = c < 0x80                          ? 0
                     : (c & 0xE0) == 0xC0 && c >= 0xC2 ? 1
                     : (c & 0xF0) == 0xE0              ? 2
                     : (c & 0xF8) == 0xF0 && c <= 0xF4 ? 3
                                                       : -1;
    // The last byte needed must lie inside the text: C3 A9 at the end passes (1 < 2), a lone C3
    // does not (1 < 1).
    bool whole = more >= 0 && i + static_cast<size_t>(more) < text.size();
    for (int k = 1; whole && k <= more; ++k) {
      whole = (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0xC0) == 0x80;
    }
    if (!whole) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so the next is judged afresh: C3 41 becomes U+FFFD and "A".
      ++i;
    } else if (more == 0) {
      // A tab or carriage return becomes a blank too, so CR LF turns into a blank and a line feed.
      out += c == '\n' || (c >= 0x20 && c != 0x7F) ? static_cast<char>(c) : ' ';
      ++i;
    } else {
      out.append(text, i, static_cast<size_t>(more) + 1);
      i += static_cast<size_t>(more) + 1;
    }
  }
  return out;
}

std::string icsTreeHash(const std::string& treeKey) {
  char tree[17];
  std::snprintf(tree, sizeof tree, "%016llx", static_cast<unsigned long long>(fnv1a64(treeKey)));
  return tree;
}

// Takes the finished hash so that a writer of many events computes it once. The kind keeps apart
// the birth and the death of one person, which share a record number.
std::string icsUidOf(const std::string& treeHash, const EventRecord& record) {
  return treeHash + "-" + eventTypeWords(record.kind).singular + "-" +
         std::to_string(record.recordNumber) + "@kelvor";
}

std::string icsSummaryOf(const EventRecord& record) {
  const std::string year = yearWording(eventFactsOf(record), calendarWording());
  if (year.empty()) return record.name;
  return record.name.empty() ? "(" + year + ")" : record.name + " (" + year + ")";
}

std::string icsDescriptionOf(const EventRecord& record) {
  const char* verb = record.christening ? kChristenedVerb : icsKindTexts(record.kind).verb;
  std::string text = calendarText(verb) + " " + record.dateText;
  // TRANSLATORS: after the date of a marriage that ended in a divorce, in
  // an iCalendar event's description.
  if (record.divorced) text += " " + calendarText("(divorced)");
  if (record.kind == EventType::Birthdays || record.kind == EventType::Marriages) {
    text += "\n" + livingWording(eventFactsOf(record), calendarWording());
  }
  if (!record.place.empty()) text += "\n" + record.place;
  // The std::string is needed: without it two character pointers would be added, which does not
  // compile.
  text += std::string("\n") + (record.kind == EventType::Marriages ? "MRIN " : "RIN ") +
          std::to_string(record.recordNumber);
  if (!record.idNumber.empty()) text += "\nID " + record.idNumber;
  return text;
}

std::string icsProductId() { return "-//kelvor//kelvor " KELVOR_VERSION "//EN"; }

std::string icsEventUid(const std::string& treeKey, const EventRecord& record) {
  return icsUidOf(icsTreeHash(treeKey), record);
}

}  // namespace kelvor
