// KV.IDX read in blocks gives the lines that reading it byte by byte gave:
// CR LF ends a line, a lone CR or LF stays in it, a damaged long line keeps
// its first 4096 bytes. Lines that cross a block border are the ones the
// block reader can get wrong.
#include "report/index_file_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kelvor {
namespace {

// The byte-by-byte reading the block reader replaces.
bool referenceLine(std::FILE* file, std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (c == '\n' && !line.empty() && line.back() == '\r') {
      line.pop_back();
      return true;
    }
    line.push_back(static_cast<char>(c));
    if (line.size() > 4096) line.resize(4096);
  }
  return !line.empty();
}

// The lines as the reference reads them, or the block reader into a
// string, or seen in its block (the view of each line kept before the next
// is read), or the reader of the same bytes in memory.
enum class Reading { Reference, String, View, Memory };

std::vector<std::string> linesOf(const std::string& bytes, Reading reading) {
  if (reading == Reading::Memory) {
    std::vector<std::string> lines;
    IndexFileReader reader{std::string_view(bytes)};
    std::string_view view;
    while (reader.readLine(view)) lines.emplace_back(view);
    return lines;
  }
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  std::vector<std::string> lines;
  std::string line;
  std::string_view view;
  IndexFileReader reader(file);
  for (;;) {
    if (reading == Reading::View) {
      if (!reader.readLine(view)) break;
      line.assign(view);
    } else if (!(reading == Reading::Reference ? referenceLine(file, line)
                                               : reader.readLine(line))) {
      break;
    }
    lines.push_back(line);
  }
  std::fclose(file);
  return lines;
}

std::vector<std::string> linesOf(const std::string& bytes, bool reference) {
  return linesOf(bytes, reference ? Reading::Reference : Reading::String);
}

TEST(IndexFileReader, GivesTheLinesOfTheByteByByteReading) {
  const std::string block(1 << 16, 'x');
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"ordinary lines", "SMITH, John (1) -  5 Jan 1990\r\nJONES, Mary (2) - 23 Feb 1985\r\n"},
      {"no CR LF at the end", "SMITH, John\r\nJONES"},
      {"lone CR and LF kept", "A\rB\nC\r\n\nD\r\r\n"},
      {"empty lines", "\r\n\r\n\r\nX\r\n"},
      {"CR at a block's end, LF at the next one's start",
       std::string((1 << 16) - 1, 'a') + "\r\nnext\r\n"},
      {"a line across blocks", block + "tail\r\n" + block},
      {"a long line whose 4096th byte is CR", std::string(4095, 'l') + "\r" + "more\r\nnext\r\n"},
      {"a long line running to the end", std::string(5000, 'l') + "\r\nnot a line of its own\r\n"},
      {"exactly 4096 bytes", std::string(4096, 'e') + "\r\nnext\r\n"},
      {"4095 bytes and CR: the longest kept whole", std::string(4095, 'f') + "\r\nnext\r\n"},
      {"the last line at the limit", "first\r\n" + std::string(4095, 'g') + "\r\n"},
      {"the last line past the limit, without CR LF", "first\r\n" + std::string(4097, 'h')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(linesOf(c.bytes, false), linesOf(c.bytes, true)) << c.name;
    EXPECT_EQ(linesOf(c.bytes, Reading::View), linesOf(c.bytes, true)) << c.name;
    EXPECT_EQ(linesOf(c.bytes, Reading::Memory), linesOf(c.bytes, true)) << c.name;
  }
}

TEST(IndexFileReader, RandomBytesOfCrLfAndLettersReadAlike) {
  std::mt19937 rng(4096);
  const char alphabet[] = {'\r', '\n', 'a', 'B'};
  for (int round = 0; round < 20; ++round) {
    std::string bytes(rng() % 200000, ' ');
    // Odd rounds: few line ends, so that long lines are cut.
    for (char& c : bytes) {
      c = round % 2 == 0 || rng() % 3000 == 0 ? alphabet[rng() % 4] : 'a';
    }
    ASSERT_EQ(linesOf(bytes, false), linesOf(bytes, true)) << "round " << round;
    ASSERT_EQ(linesOf(bytes, Reading::View), linesOf(bytes, true)) << "round " << round;
    ASSERT_EQ(linesOf(bytes, Reading::Memory), linesOf(bytes, true)) << "round " << round;
  }
}

}  // namespace
}  // namespace kelvor
