#include "run/event_entry.h"

#include <bit>
#include <cstring>

#include "paf/bytes.h"

namespace kelvor {

// On a little-endian machine the fields stand in memory as in the record:
// a run encodes and decodes tens of thousands, so they are copied whole.
constexpr bool kFieldsAsInRecord = std::endian::native == std::endian::little;
static_assert(sizeof(EventEntry::fields) == 32);

void EventEntry::encode(uint8_t* p) const {
  if constexpr (kFieldsAsInRecord) {
    std::memcpy(p, fields.data(), sizeof fields);
  } else {
    for (size_t i = 0; i < fields.size(); ++i) encodeInt32(p + 4 * i, fields[i]);
  }
  std::memcpy(p + 32, text.data(), text.size());
}

EventEntry EventEntry::decode(const uint8_t* p) {
  EventEntry e;
  if constexpr (kFieldsAsInRecord) {
    std::memcpy(e.fields.data(), p, sizeof e.fields);
  } else {
    for (size_t i = 0; i < e.fields.size(); ++i) e.fields[i] = decodeInt32(p + 4 * i);
  }
  std::memcpy(e.text.data(), p + 32, e.text.size());
  return e;
}

void SortElement::encode(uint8_t* p) const {
  encodeInt32(p, dateKey);
  encodeInt32(p + 4, recordNumber);
  encodeInt32(p + 8, entryNumber);
}

SortElement SortElement::decode(const uint8_t* p) {
  return SortElement{decodeInt32(p), decodeInt32(p + 4), decodeInt32(p + 8)};
}

}  // namespace kelvor
