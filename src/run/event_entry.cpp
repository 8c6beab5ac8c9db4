#include "run/event_entry.h"

#include <cstring>

#include "paf/bytes.h"

namespace kelvor {

void EventEntry::encode(uint8_t* p) const {
  for (size_t i = 0; i < fields.size(); ++i) encodeInt32(p + 4 * i, fields[i]);
  std::memcpy(p + 32, text.data(), text.size());
}

EventEntry EventEntry::decode(const uint8_t* p) {
  EventEntry e;
  for (size_t i = 0; i < e.fields.size(); ++i) e.fields[i] = decodeInt32(p + 4 * i);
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
