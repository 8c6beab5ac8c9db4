#include "report/recoding_sink.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

#include "platform/cp437.h"

namespace kelvor {

namespace {

bool isUtf8(const std::string& codeset) {
  return codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8";
}

class RecodingSink : public OutputSink {
 public:
  RecodingSink(std::unique_ptr<OutputSink> inner, const std::string& codeset)
      : inner_(std::move(inner)), utf8_(isUtf8(codeset)) {
    // iconv_open returns -1 for a codeset it does not know, the same value as kNoConverter, so
    // glyph and the destructor need no other check.
    if (!utf8_) converter_ = iconv_open(codeset.c_str(), "UTF-8");
  }
  ~RecodingSink() override {
    if (converter_ != kNoConverter) iconv_close(converter_);
  }

 protected:
  bool put(std::string_view bytes) override {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    // A line ends with CR LF; a CR or a LF on its own is a byte of a name
    // and is shown as its glyph, so that no name can start a line of its
    // own.
    for (char c : bytes) {
      const bool lineEnd = pendingReturn_ && c == '\n';
      if (pendingReturn_ && !lineEnd) out += glyph('\r');
      pendingReturn_ = false;
      if (lineEnd) {
        out += '\n';
      } else if (c == '\r') {
        pendingReturn_ = true;
      } else {
        out += glyph(c);
      }
    }
    return pass(out);
  }

  bool finish() override {
    if (pendingReturn_) pass(glyph('\r'));
    pendingReturn_ = false;
    if (!inner_->close() && !failed()) fail(inner_->status().message());
    return !failed();
  }
  void discard() override { inner_->abandon(); }

 private:
  static inline const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

  bool pass(const std::string& text) {
    if (!inner_->write(text)) {
      fail(inner_->status().message());
      return false;
    }
    return true;
  }

  // One byte as the glyph of the screen, in the codeset. ASCII is the same
  // in every codeset; a codeset iconv does not know keeps only ASCII.
  std::string glyph(char byte) {
    const std::string utf8 = cp437ToUtf8(std::string_view(&byte, 1));
    if (utf8_ || static_cast<unsigned char>(utf8[0]) < 0x80) return utf8;
    if (converter_ == kNoConverter) return "?";
    std::string in = utf8;
    char converted[16];
    char* from = in.data();
    size_t fromLeft = in.size();
    char* to = converted;
    size_t toLeft = sizeof converted;
    // Puts the converter back in its initial state, so nothing left by an earlier or failed
    // conversion affects this glyph.
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter_, &from, &fromLeft, &to, &toLeft) == static_cast<size_t>(-1)) return "?";
    return std::string(converted, to);
  }

  std::unique_ptr<OutputSink> inner_;
  bool utf8_;
  iconv_t converter_ = kNoConverter;
  bool pendingReturn_ = false;
};

}  // namespace

std::unique_ptr<OutputSink> recodingSink(std::unique_ptr<OutputSink> inner,
                                         const std::string& codeset) {
  return std::make_unique<RecodingSink>(std::move(inner), codeset);
}

std::string terminalCodeset(int fd) {
  if (!::isatty(fd)) return {};
  // A program starts in the "C" locale, so without this nl_langinfo would not name the user's
  // character set. It changes LC_CTYPE for the whole process.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr ? codeset : "";
}

}  // namespace kelvor
