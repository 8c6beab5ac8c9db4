/*
 * Checks the stream that turns code page 437 bytes and CR LF line ends into the character set of a
 * terminal. Each case goes piece by piece through the recoding stream into a memory sink. The
 * result is read after close(), because a CR at the end of a piece can be judged only by what
 * follows it.
 */
#include "report/recoding_sink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kelvor {
namespace {

// Writes the pieces through a recoding sink into memory.
std::string recoded(const std::vector<std::string>& pieces, const std::string& codeset) {
  auto memory = std::make_unique<MemorySink>();
  // The recoding stream owns the sink after the move and lives to the end of this function, so the
  // pointer stays valid for the reads below.
  MemorySink* seen = memory.get();
  std::unique_ptr<OutputSink> sink = recodingSink(std::move(memory), codeset);
  for (const std::string& piece : pieces) EXPECT_TRUE(sink->write(piece));
  EXPECT_TRUE(sink->close());
  EXPECT_TRUE(seen->closed());
  return seen->bytes();
}

TEST(RecodingSink, CodePageLinesBecomeTheCodeset) {
  const struct {
    const char* label;
    std::vector<std::string> pieces;
    const char* codeset;
    // Some strings are split in two because a hex escape takes in every hex digit that follows:
    // "\xAAb" would swallow the b.
    std::string expected;
  } cases[] = {
      {"accented names in UTF-8",
       {"J\x81rgen M\x9ALLER\r\n\x8FNGSTR\x99M\r\n"},
       "UTF-8",
       "J\xC3\xBCrgen M\xC3\x9CLLER\n\xC3\x85NGSTR\xC3\x96M\n"},
      {"CR LF split between writes", {"a\r", "\nb\r\n"}, "UTF-8", "a\nb\n"},
      {"a lone CR is a glyph, not a control",
       {"a\rb"},
       "UTF-8",
       "a\xE2\x99\xAA"
       "b"},
      {"a CR at the very end", {"a\r"}, "UTF-8", "a\xE2\x99\xAA"},
      {"a lone LF is a glyph, not a line",
       {"a\nb\r\n"},
       "UTF-8",
       "a\xE2\x97\x99"
       "b\n"},
      {"a LF after a lone CR", {"a\r\r\n"}, "UTF-8", "a\xE2\x99\xAA\n"},
      {"control bytes of a database as glyphs",
       {std::string("\x01\x1B\x07", 3)},
       "UTF-8",
       "\xE2\x98\xBA\xE2\x86\x90\xE2\x80\xA2"},
      {"Latin-1 terminal", {"M\x81ller \xE1\r\n"}, "ISO-8859-1", "M\xFCller \xDF\n"},
      {"ASCII terminal", {"M\x81ller\r\n"}, "ANSI_X3.4-1968", "M?ller\n"},
      {"a codeset nobody knows keeps ASCII", {"M\x81ller\r\n"}, "NO-SUCH-SET", "M?ller\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recoded(c.pieces, c.codeset), c.expected) << c.label;
  }
}

TEST(RecodingSink, NoTerminalNoCodeset) { EXPECT_EQ(terminalCodeset(-1), ""); }

}  // namespace
}  // namespace kelvor
