// The 42-byte record of the work files TEMP.FIL and TEMP.DAT, and the
// 12-byte element the sort moves.
//
// Eight 32-bit signed little-endian integers, then 10 bytes of text. For
// individual events: DateKey, RIN, given1, given2, given3, surname, title,
// then in TEMP.FIL the sex mark (0 for "M", else 1) and in TEMP.DAT the
// married-surname link, then the ID number. For marriages: DateKey, MRIN,
// husband, wife, divorce mark, 0, the entry's own number in TEMP.FIL, 0,
// and ten blanks.
#pragma once

#include <array>
#include <cstdint>

#include "paf/paf_date.h"

namespace kelvor {

constexpr int kEventEntryLength = 42;
constexpr int kSortElementLength = 12;

struct EventEntry {
  std::array<int32_t, 8> fields{};
  std::array<uint8_t, 10> text{};

  DateKey dateKey() const { return fields[0]; }
  int32_t recordNumber() const { return fields[1]; }  // RIN or MRIN

  // Individual events.
  int32_t given1Link() const { return fields[2]; }
  int32_t given2Link() const { return fields[3]; }
  int32_t given3Link() const { return fields[4]; }
  int32_t surnameLink() const { return fields[5]; }
  int32_t titleLink() const { return fields[6]; }
  int32_t sexMarkOrMarriedSurname() const { return fields[7]; }

  // Marriage events.
  int32_t husbandLink() const { return fields[2]; }
  int32_t wifeLink() const { return fields[3]; }
  int32_t divorceMark() const { return fields[4]; }
  int32_t ownEntryNumber() const { return fields[6]; }

  void encode(uint8_t* bytes42) const;
  static EventEntry decode(const uint8_t* bytes42);
  bool operator==(const EventEntry&) const = default;
};

struct SortElement {
  DateKey dateKey = 0;
  int32_t recordNumber = 0;  // RIN or MRIN
  int32_t entryNumber = 0;   // record number in TEMP.FIL

  void encode(uint8_t* bytes12) const;
  static SortElement decode(const uint8_t* bytes12);
};

}  // namespace kelvor
