#include "platform/cp437_plain.h"

#include <optional>
#include <string_view>

#include "platform/cp437.h"

namespace kelvor {

namespace {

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

// The byte of the code page whose glyph the character is (or looks like).
int cp437ByteOf(char32_t c) {
  for (const Fallback& f : kSameGlyph) {
    if (f.code == c) return static_cast<uint8_t>(f.text[0]);
  }
  const std::optional<uint8_t> byte = cp437FromUnicode(c);
  return byte && *byte >= 0x80 ? *byte : -1;
}

// The bytes of one letter and its marks; true when that is not the letter
// as it is.
bool appendLetter(char32_t base, const std::vector<char32_t>& marks, std::string& out) {
  if (marks.size() == 1) {
    for (const Composition& k : kCompositions) {
      if (char32_t(k.base) == base && k.mark == marks[0]) {
        out += static_cast<char>(k.cp437);
        return false;
      }
    }
  }
  if (base < 0x80) {
    out += static_cast<char>(base);
  } else if (int b = cp437ByteOf(base); b >= 0) {
    out += static_cast<char>(b);
  } else if (std::string_view plain = fallbackOf(base); !plain.empty()) {
    out += plain;
    return true;
  } else {
    out += '?';
    return true;
  }
  return !marks.empty();
}

}  // namespace

int64_t appendCp437Plain(const std::vector<char32_t>& text, std::string& out) {
  int64_t replaced = 0;
  std::vector<char32_t> marks;
  size_t i = 0;
  // Marks with no letter before them cannot be shown; they are dropped.
  while (i < text.size() && isCombiningMark(text[i])) {
    ++replaced;
    ++i;
  }
  while (i < text.size()) {
    const char32_t base = text[i++];
    marks.clear();
    while (i < text.size() && isCombiningMark(text[i])) marks.push_back(text[i++]);
    if (appendLetter(base, marks, out)) ++replaced;
  }
  return replaced;
}

}  // namespace kelvor
