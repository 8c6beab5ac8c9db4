#include "gedcom/gedcom_charset.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <optional>

#include "platform/cp437.h"

namespace kelvor::gedcom {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Unicode of CP437 bytes 0x80..0xFF.
constexpr std::array<char32_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Unicode of CP1252 bytes 0x80..0x9F; 0 where the code page has no character.
// 0xA0..0xFF are the Latin-1 characters of the same number.
constexpr std::array<char32_t, 32> kCp1252Low = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Unicode of the ANSEL spacing characters 0xA0..0xCF; 0 where ANSEL has none.
// 0xC7 and 0xCF are both eszett, 0xCD and 0xCE the midline e and o.
constexpr std::array<char32_t, 48> kAnselSpacing = {
    0,      0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, 0x00B7, 0x266D, 0x00AE, 0x00B1,
    0x01A0, 0x01AF, 0x02BC, 0,      0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA,
    0x0131, 0x00A3, 0x00F0, 0,      0x01A1, 0x01B0, 0x25A1, 0x25A0, 0x00B0, 0x2113, 0x2117, 0x00A9,
    0x266F, 0x00BF, 0x00A1, 0x00DF, 0x20AC, 0,      0,      0,      0,      'e',    'o',    0x00DF};

// Unicode combining marks of the ANSEL combining characters 0xE0..0xFE.
constexpr std::array<char32_t, 31> kAnselCombining = {
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, 0x0308, 0x030C, 0x030A,
    0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310, 0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333,
    0x0332, 0x0326, 0x031C, 0x032E, 0xFE22, 0xFE23, 0,      0,      0x0313};

// A letter and one combining mark that CP437 has as one character.
struct Composition {
  char base;
  char32_t mark;
  uint8_t cp437;
};
constexpr Composition kCompositions[] = {
    {'C', 0x0327, 0x80}, {'u', 0x0308, 0x81}, {'e', 0x0301, 0x82}, {'a', 0x0302, 0x83},
    {'a', 0x0308, 0x84}, {'a', 0x0300, 0x85}, {'a', 0x030A, 0x86}, {'c', 0x0327, 0x87},
    {'e', 0x0302, 0x88}, {'e', 0x0308, 0x89}, {'e', 0x0300, 0x8A}, {'i', 0x0308, 0x8B},
    {'i', 0x0302, 0x8C}, {'i', 0x0300, 0x8D}, {'A', 0x0308, 0x8E}, {'A', 0x030A, 0x8F},
    {'E', 0x0301, 0x90}, {'o', 0x0302, 0x93}, {'o', 0x0308, 0x94}, {'o', 0x0300, 0x95},
    {'u', 0x0302, 0x96}, {'u', 0x0300, 0x97}, {'y', 0x0308, 0x98}, {'O', 0x0308, 0x99},
    {'U', 0x0308, 0x9A}, {'a', 0x0301, 0xA0}, {'i', 0x0301, 0xA1}, {'o', 0x0301, 0xA2},
    {'u', 0x0301, 0xA3}, {'n', 0x0303, 0xA4}, {'N', 0x0303, 0xA5}};

// The plain letter of each Latin letter U+00C0..U+024F and U+1E00..U+1EFF,
// "?" where there is no single one (see kLongFallbacks).
constexpr std::string_view kLatinBase =
    "AAAAAA?CEEEEIIIIDNOOOOO?OUUUUY??aaaaaa?ceeeeiiiidnooooo?ouuuuy?y"  // U+00C0
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKkkLlLlLlL"  // U+0100
    "lLlNnNnNnnNnOoOoOo??RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs"  // U+0140
    "bB?????Cc?D??????FfG???IKkl??N??Oo??Pp??????TtTUu?VYyZz?????????"  // U+0180
    "?????????????AaIiOoUuUuUuUuUu?AaAa????GgKkOoOo??j???Gg??NnAa????"  // U+01C0
    "AaAaEeEeIiIiOoOoRrRrUuUuSsTt??Hh??????AaEeOoOoOoOoYy????????????"  // U+0200
    "????????????????";                                                 // U+0240
constexpr std::string_view kLatinExtendedBase =
    "AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMm"   // U+1E00
    "MmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRrSsSsSsSsSsTtTtTtTtUuUuUuUuUuVvVv"   // U+1E40
    "WwWwWwWwWwXxXxYyZzZzZzhtwyas??S?AaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEe"   // U+1E80
    "EeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoOoUuUuUuUuUuUuUuYyYyYyYy??????";  // U+1EC0

struct Fallback {
  char32_t code;
  const char* text;
};
// Letters written as two plain letters, and punctuation CP437 lacks.
constexpr Fallback kLongFallbacks[] = {
    {0x00DE, "Th"},  {0x00FE, "th"},  {0x0132, "IJ"},  {0x0133, "ij"},  {0x0152, "OE"},
    {0x0153, "oe"},  {0x01C4, "DZ"},  {0x01C5, "Dz"},  {0x01C6, "dz"},  {0x01C7, "LJ"},
    {0x01C8, "Lj"},  {0x01C9, "lj"},  {0x01CA, "NJ"},  {0x01CB, "Nj"},  {0x01CC, "nj"},
    {0x01F1, "DZ"},  {0x01F2, "Dz"},  {0x01F3, "dz"},  {0x00D7, "x"},   {0x00A6, "|"},
    {0x00A8, "\""},  {0x00A9, "(c)"}, {0x00AE, "(R)"}, {0x00AF, "-"},   {0x00B3, "3"},
    {0x00B4, "'"},   {0x00B8, ","},   {0x00B9, "1"},   {0x00BE, "3/4"}, {0x02B9, "'"},
    {0x02BA, "\""},  {0x02BB, "'"},   {0x02BC, "'"},   {0x02C6, "^"},   {0x02DC, "~"},
    {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},   {0x2014, "-"},
    {0x2015, "-"},   {0x2018, "'"},   {0x2019, "'"},   {0x201A, ","},   {0x201B, "'"},
    {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""},  {0x201F, "\""},  {0x2020, "+"},
    {0x2026, "..."}, {0x2030, "%"},   {0x2032, "'"},   {0x2033, "\""},  {0x2039, "<"},
    {0x203A, ">"},   {0x20AC, "EUR"}, {0x2113, "l"},   {0x2117, "(P)"}, {0x2122, "TM"},
    {0x25A1, "?"},   {0x266D, "b"},   {0x266F, "#"}};

// Characters CP437 shows with the glyph of another of its characters.
constexpr Fallback kSameGlyph[] = {
    {0x00A0, " "}, {0x03B2, "\xE1"}, {0x03BC, "\xE6"}, {0x2126, "\xEA"}, {0x2022, "\xF9"}};

bool isCombiningMark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE20 && c <= 0xFE2F);
}

// Decodes one UTF-8 sequence at `at`; returns its length, 0 when invalid.
size_t decodeUtf8At(std::string_view s, size_t at, char32_t& out) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  uint8_t b0 = byte(at);
  size_t length = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    out = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, out = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, out = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, out = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (at + length > s.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    uint8_t b = byte(at + i);
    if ((b & 0xC0) != 0x80) return 0;
    out = (out << 6) | (b & 0x3F);
  }
  if (out < min || out > 0x10FFFF || (out >= 0xD800 && out <= 0xDFFF)) return 0;
  return length;
}

// The length of the UTF-8 sequence a byte starts; 0 when it starts none.
size_t sequenceLength(char lead) {
  const uint8_t b = static_cast<uint8_t>(lead);
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// True when the bytes after the lead byte are all continuation bytes, so
// that the sequence may still be completed by what follows.
bool continuesSoFar(std::string_view s) {
  return std::all_of(s.begin() + 1, s.end(),
                     [](char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; });
}

// Upper-cased letters and digits of a character set's name: "utf-8" and
// "UTF8" name the same set, as do "IBM PC" and "IBMPC".
std::string normalizedName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

bool declaredAs(const std::string& name, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// The character set a normalized name stands for, ASCII aside (which must
// be checked against the bytes).
std::optional<Charset> namedCharset(const std::string& name) {
  if (declaredAs(name, {"UTF8", "UNICODE", "UTF"})) return Charset::Utf8;
  if (declaredAs(name, {"ANSEL", "ANSI2394", "MARC8"})) return Charset::Ansel;
  if (declaredAs(name, {"ANSI", "WINDOWS", "CP1252", "WINDOWS1252", "IBMWINDOWS", "ISO88591",
                        "ISO8859", "LATIN1", "LATIN"})) {
    return Charset::Cp1252;
  }
  if (declaredAs(name, {"IBMPC", "IBM", "CP437", "IBMDOS", "DOS", "MSDOS", "PC8", "IBM437"})) {
    return Charset::Cp437;
  }
  return std::nullopt;
}

// The plain letters of a character CP437 lacks; empty when there are none.
std::string_view fallbackOf(char32_t c) {
  for (const Fallback& f : kLongFallbacks) {
    if (f.code == c) return f.text;
  }
  auto single = [](std::string_view table, size_t index) -> std::string_view {
    if (index >= table.size() || table[index] == '?') return {};
    return table.substr(index, 1);
  };
  if (c >= 0x00C0 && c < 0x0250) return single(kLatinBase, c - 0x00C0);
  if (c >= 0x1E00 && c < 0x1F00) return single(kLatinExtendedBase, c - 0x1E00);
  return {};
}

int cp437ByteOf(char32_t c) {
  for (const Fallback& f : kSameGlyph) {
    if (f.code == c) return static_cast<uint8_t>(f.text[0]);
  }
  for (size_t i = 0; i < kCp437High.size(); ++i) {
    if (kCp437High[i] == c && c != 0x00A0) return static_cast<int>(0x80 + i);
  }
  return -1;
}

}  // namespace

const char* charsetName(Charset charset) {
  switch (charset) {
    case Charset::Utf8:
      return "UTF-8";
    case Charset::Ansel:
      return "ANSEL";
    case Charset::Cp1252:
      return "Windows code page 1252";
    case Charset::Cp437:
      return "IBM PC code page 437";
    case Charset::Ascii:
      return "ASCII";
  }
  return "";
}

bool isValidUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    char32_t c = 0;
    size_t n = decodeUtf8At(bytes, at, c);
    if (n == 0) return false;
    at += n;
  }
  return true;
}

bool hasHighBytes(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
}

void BodyScanner::feed(std::string_view bytes) {
  if (!facts_.highBytes && hasHighBytes(bytes)) facts_.highBytes = true;
  if (!facts_.validUtf8) return;
  if (!pending_.empty()) {
    // Complete the sequence the last piece began, then go on after it.
    const size_t taken = std::min(bytes.size(), size_t{4} - pending_.size());
    std::string joined = pending_ + std::string(bytes.substr(0, taken));
    char32_t c = 0;
    const size_t n = decodeUtf8At(joined, 0, c);
    if (n == 0) {
      if (joined.size() < 4 && taken == bytes.size() && sequenceLength(joined[0]) > joined.size()) {
        pending_ = joined;  // still not complete
        return;
      }
      facts_.validUtf8 = false;
      return;
    }
    bytes.remove_prefix(n - pending_.size());
    pending_.clear();
  }
  for (size_t at = 0; at < bytes.size();) {
    char32_t c = 0;
    const size_t n = decodeUtf8At(bytes, at, c);
    if (n != 0) {
      at += n;
      continue;
    }
    const size_t wanted = sequenceLength(bytes[at]);
    if (wanted > 1 && at + wanted > bytes.size() && continuesSoFar(bytes.substr(at))) {
      pending_ = std::string(bytes.substr(at));
      return;
    }
    facts_.validUtf8 = false;
    return;
  }
}

BodyFacts BodyScanner::finish() const {
  BodyFacts facts = facts_;
  if (!pending_.empty()) facts.validUtf8 = false;
  return facts;
}

bool guessNeedsBody(std::string_view declared) {
  return !namedCharset(normalizedName(declared)).has_value();
}

CharsetChoice chooseCharset(std::string_view declared, std::string_view body) {
  BodyScanner scanner;
  scanner.feed(body);
  return chooseCharset(declared, scanner.finish());
}

CharsetChoice chooseCharset(std::string_view declared, const BodyFacts& body) {
  const std::string name = normalizedName(declared);
  const bool utf8 = body.validUtf8;
  const bool high = body.highBytes;
  const Charset guess = utf8 ? Charset::Utf8 : Charset::Cp1252;
  auto guessed = [&](Charset c, const std::string& why) {
    return CharsetChoice{c, why + std::string(charsetName(c)) + "."};
  };
  if (name.empty()) {
    if (!high) return {Charset::Ascii, ""};
    return guessed(utf8 ? Charset::Utf8 : Charset::Ansel,
                   "The file names no character set; it was read as ");
  }
  if (const std::optional<Charset> named = namedCharset(name)) return {*named, ""};
  if (declaredAs(name, {"ASCII", "USASCII"})) {
    if (!high) return {Charset::Ascii, ""};
    return guessed(guess, "The file says ASCII but has bytes above 127; it was read as ");
  }
  return guessed(
      guess, "The character set " + std::string(declared) + " is not known; the file was read as ");
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2);
  Utf16Decoder decoder(bigEndian);
  decoder.feed(bytes, out);
  decoder.finish(out);
  return out;
}

void Utf16Decoder::unit(char32_t c, std::string& out) {
  if (pendingHigh_ != 0) {
    const char32_t high = pendingHigh_;
    pendingHigh_ = 0;
    if (c >= 0xDC00 && c <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00));
      return;
    }
    appendUtf8(out, kReplacement);
  }
  if (c >= 0xD800 && c <= 0xDBFF) {
    pendingHigh_ = c;
    return;
  }
  appendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? kReplacement : c);
}

void Utf16Decoder::feed(std::string_view bytes, std::string& out) {
  auto unitOf = [this](uint8_t a, uint8_t b) -> char32_t {
    return bigEndian_ ? (a << 8 | b) : (b << 8 | a);
  };
  size_t i = 0;
  if (oddByte_ >= 0 && !bytes.empty()) {
    unit(unitOf(static_cast<uint8_t>(oddByte_), static_cast<uint8_t>(bytes[0])), out);
    oddByte_ = -1;
    i = 1;
  }
  for (; i + 1 < bytes.size(); i += 2) {
    unit(unitOf(static_cast<uint8_t>(bytes[i]), static_cast<uint8_t>(bytes[i + 1])), out);
  }
  if (i < bytes.size()) oddByte_ = static_cast<uint8_t>(bytes[i]);
}

void Utf16Decoder::finish(std::string& out) {
  if (pendingHigh_ != 0) appendUtf8(out, kReplacement);
  pendingHigh_ = 0;
  oddByte_ = -1;
}

namespace {

// The code points of a text of the file, each combining mark after the
// letter it belongs to; marks left with no letter are counted in
// `replaced`.
void decodeText(Charset charset_, std::string_view raw, std::vector<char32_t>& out,
                int64_t& replaced_) {
  out.clear();
  out.reserve(raw.size());
  std::vector<char32_t> pendingMarks;  // ANSEL marks come before their letter
  for (size_t at = 0; at < raw.size();) {
    const uint8_t b = static_cast<uint8_t>(raw[at]);
    if (charset_ == Charset::Utf8) {
      char32_t c = 0;
      size_t n = decodeUtf8At(raw, at, c);
      out.push_back(n == 0 ? kReplacement : c);
      at += n == 0 ? 1 : n;
      continue;
    }
    ++at;
    if (b < 0x80) {
      out.push_back(b);
      out.insert(out.end(), pendingMarks.begin(), pendingMarks.end());
      pendingMarks.clear();
      continue;
    }
    switch (charset_) {
      case Charset::Cp437:
        out.push_back(kCp437High[b - 0x80]);
        break;
      case Charset::Cp1252: {
        char32_t c = b >= 0xA0 ? char32_t{b} : kCp1252Low[b - 0x80];
        out.push_back(c == 0 ? kReplacement : c);
        break;
      }
      case Charset::Ansel:
        if (b >= 0xE0 && b <= 0xFE && kAnselCombining[b - 0xE0] != 0) {
          pendingMarks.push_back(kAnselCombining[b - 0xE0]);
        } else if (b >= 0x88 && b <= 0x8E) {
          // Control functions (non-sorting markers, joiners) carry no text.
        } else {
          char32_t c = b >= 0xA0 && b <= 0xCF ? kAnselSpacing[b - 0xA0] : 0;
          out.push_back(c == 0 ? kReplacement : c);
          out.insert(out.end(), pendingMarks.begin(), pendingMarks.end());
          pendingMarks.clear();
        }
        break;
      default:
        out.push_back(kReplacement);
        break;
    }
  }
  // Marks at the very end belong to no letter.
  replaced_ += static_cast<int64_t>(pendingMarks.size());
}

}  // namespace

std::vector<char32_t> Cp437Converter::decode(std::string_view raw) {
  std::vector<char32_t> out;
  decodeText(charset_, raw, out, replaced_);
  return out;
}

void Cp437Converter::encodeLetter(char32_t base, const std::vector<char32_t>& marks,
                                  std::string& out) {
  if (marks.size() == 1) {
    for (const Composition& k : kCompositions) {
      if (char32_t(k.base) == base && k.mark == marks[0]) {
        out += static_cast<char>(k.cp437);
        return;
      }
    }
  }
  bool replaced = !marks.empty();
  if (base == '\t') {
    out += ' ';
  } else if (base >= 0x20 && base < 0x7F) {
    out += static_cast<char>(base);
  } else if (int b = cp437ByteOf(base); b >= 0) {
    out += static_cast<char>(b);
  } else if (std::string_view plain = fallbackOf(base); !plain.empty()) {
    out += plain;
    replaced = true;
  } else {
    out += '?';
    replaced = true;
  }
  if (replaced) ++replaced_;
}

void Cp437Converter::encode(const std::vector<char32_t>& text, std::string& out) {
  std::vector<char32_t> marks;
  size_t i = 0;
  // Marks with no letter before them cannot be shown; they are dropped.
  while (i < text.size() && isCombiningMark(text[i])) {
    ++replaced_;
    ++i;
  }
  while (i < text.size()) {
    char32_t base = text[i++];
    marks.clear();
    while (i < text.size() && isCombiningMark(text[i])) marks.push_back(text[i++]);
    encodeLetter(base, marks, out);
  }
}

std::string Cp437Converter::convert(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  encode(decode(raw), out);
  return out;
}

std::string Cp437Converter::convertUncounted(std::string_view raw) {
  const int64_t counted = replaced_;
  std::string out = convert(raw);
  replaced_ = counted;
  return out;
}

}  // namespace kelvor::gedcom

namespace kelvor::gedcom {

namespace {

// No byte above 127, looked at eight at a time.
bool isAscii(std::string_view s) {
  uint64_t high = 0;
  size_t at = 0;
  for (; at + 8 <= s.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + at, 8);
    high |= word;
  }
  for (; at < s.size(); ++at) high |= static_cast<uint8_t>(s[at]);
  return (high & 0x8080808080808080ull) == 0;
}

// isValidUtf8, passing over runs of ASCII sixteen bytes at a time and
// checking a sequence by the ranges its lead byte allows for the byte
// after it (which keeps out overlong forms, surrogates and code points
// past U+10FFFF) rather than by decoding it.
bool isUtf8Quickly(std::string_view s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  const size_t size = s.size();
  const auto continues = [&](size_t at) { return at < size && (p[at] & 0xC0) == 0x80; };
  for (size_t at = 0; at < size;) {
    if (at + 16 <= size) {
      uint64_t words[2];
      std::memcpy(words, p + at, 16);
      if (((words[0] | words[1]) & 0x8080808080808080ull) == 0) {
        at += 16;
        continue;
      }
    }
    const uint8_t b0 = p[at];
    if (b0 < 0x80) {
      ++at;
      continue;
    }
    if (at + 1 >= size) return false;
    const uint8_t b1 = p[at + 1];
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      if ((b1 & 0xC0) != 0x80) return false;
      at += 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      const uint8_t low = b0 == 0xE0 ? 0xA0 : 0x80;
      const uint8_t high = b0 == 0xED ? 0x9F : 0xBF;
      if (b1 < low || b1 > high || !continues(at + 2)) return false;
      at += 3;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      const uint8_t low = b0 == 0xF0 ? 0x90 : 0x80;
      const uint8_t high = b0 == 0xF4 ? 0x8F : 0xBF;
      if (b1 < low || b1 > high || !continues(at + 2) || !continues(at + 3)) return false;
      at += 4;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool Utf8Converter::isPlain(std::string_view raw) const {
  return charset_ == Charset::Utf8 ? isUtf8Quickly(raw) : isAscii(raw);
}

void Utf8Converter::append(std::string_view raw, std::string& out) {
  if (isPlain(raw)) {
    out.append(raw);
    return;
  }
  decodeText(charset_, raw, scratch_, replaced_);
  for (char32_t c : scratch_) {
    if (c == kReplacement) ++replaced_;
    appendUtf8(out, c);
  }
}

}  // namespace kelvor::gedcom
