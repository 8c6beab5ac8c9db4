// Character sets of GEDCOM files and their conversion to code page 437, the
// character set of the texts in a PAF 2.x name file.
//
// Every text goes through Unicode: the file's bytes are decoded to code
// points (combining marks after their base letter, as Unicode orders them),
// then each letter with its marks is written as one CP437 byte where CP437
// has that letter, otherwise as the plain letter ("Ł" becomes "L") or "?".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvor::gedcom {

enum class Charset { Utf8, Ansel, Cp1252, Cp437, Ascii };

const char* charsetName(Charset charset);

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// True when some byte is above 127.
bool hasHighBytes(std::string_view bytes);

// What the guess of a character set needs to know of the whole file, taken
// piece by piece so that the file need not be held.
struct BodyFacts {
  bool validUtf8 = true;
  bool highBytes = false;
};

class BodyScanner {
 public:
  void feed(std::string_view bytes);
  // The facts of all the bytes fed; a sequence cut short by the end of the
  // file is not valid UTF-8.
  BodyFacts finish() const;

 private:
  BodyFacts facts_;
  std::string pending_;  // the start of a sequence that the next piece ends
};

// The character set a file is read in, and why when that was a guess.
struct CharsetChoice {
  Charset charset = Charset::Utf8;
  std::string note;  // in words, empty when the file's own declaration was followed
};

// `declared` is the value of HEAD.CHAR, empty when the file has none;
// `body` the file's bytes, used to check a declaration or to guess when
// there is none. A file that names no character set is read as UTF-8 when
// its bytes are valid UTF-8, otherwise as ANSEL, the GEDCOM default.
CharsetChoice chooseCharset(std::string_view declared, std::string_view body);
CharsetChoice chooseCharset(std::string_view declared, const BodyFacts& body);
// True when the choice for this declaration depends on the file's bytes:
// no declaration, ASCII, or a name not known.
bool guessNeedsBody(std::string_view declared);

// Bytes of a UTF-16 file (after its byte order mark) as UTF-8; an unpaired
// surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);

// The same conversion piece by piece: a unit or a surrogate pair split
// between two pieces is joined.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}
  void feed(std::string_view bytes, std::string& out);
  // An unpaired high surrogate at the end becomes U+FFFD; an odd last byte
  // is dropped.
  void finish(std::string& out);

 private:
  void unit(char32_t c, std::string& out);

  bool bigEndian_;
  int oddByte_ = -1;          // the first byte of a unit the next piece ends
  char32_t pendingHigh_ = 0;  // a high surrogate waiting for its low one
};

// Converts texts of one file to CP437 and counts the characters that CP437
// lacks (written as a plain letter or "?").
class Cp437Converter {
 public:
  explicit Cp437Converter(Charset charset) : charset_(charset) {}

  std::string convert(std::string_view raw);
  // As convert(), but not counted: for naming a text that is not written.
  std::string convertUncounted(std::string_view raw);
  int64_t replacedCharacters() const { return replaced_; }
  Charset charset() const { return charset_; }

 private:
  std::vector<char32_t> decode(std::string_view raw);

  Charset charset_;
  int64_t replaced_ = 0;
};

// Converts texts of one file to UTF-8, the texts of the family tree: a
// byte that is no character of the file's set becomes U+FFFD (counted);
// ANSEL's combining marks follow their letter, as Unicode orders them.
// Allocates only for texts with bytes above 127 in a set other than UTF-8.
class Utf8Converter {
 public:
  explicit Utf8Converter(Charset charset) : charset_(charset) {}

  // Appends the text of `raw` to `out`.
  void append(std::string_view raw, std::string& out);
  // True when `raw` is its own UTF-8, as append would write it.
  bool isPlain(std::string_view raw) const;
  int64_t replacedCharacters() const { return replaced_; }
  Charset charset() const { return charset_; }

 private:
  Charset charset_;
  std::vector<char32_t> scratch_;
  int64_t replaced_ = 0;
};

}  // namespace kelvor::gedcom
