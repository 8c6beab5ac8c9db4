#include "gedcom/gedcom_charset.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <optional>

#include "platform/cp437.h"
#include "platform/cp437_plain.h"
#include "platform/utf8.h"

namespace kelvor::gedcom {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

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
        out.push_back(cp437ToUnicode(b));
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

std::string Cp437Converter::convert(std::string_view raw) {
  std::vector<char32_t> text = decode(raw);
  // A text of the name file has no control character: a tab is a blank,
  // any other one a character the code page lacks.
  for (char32_t& c : text) {
    if (c == '\t') {
      c = ' ';
    } else if (c < 0x20 || c == 0x7F) {
      c = kReplacement;
    }
  }
  std::string out;
  out.reserve(raw.size());
  replaced_ += appendCp437Plain(text, out);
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
  return charset_ == Charset::Utf8 ? isUtf8Quickly(raw) : isAsciiText(raw);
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
