// Little-endian byte helpers: records are decoded byte by byte, never by
// casting packed structs.
#pragma once

#include <cstdint>
#include <string>

namespace kelvor {

// The low byte comes first: 0x34 0x12 gives 0x1234.
inline uint16_t decodeUint16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline int32_t decodeInt32(const uint8_t* p) {
  // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more does not
  // shift into the sign bit of an int. Four 0xFF bytes give -1.
  uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(v);
}

inline void encodeUint16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline void encodeInt32(uint8_t* p, int32_t value) {
  // Shifting the unsigned form keeps negative values well defined: -2 is written as FE FF FF FF.
  const auto v = static_cast<uint32_t>(value);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace kelvor
