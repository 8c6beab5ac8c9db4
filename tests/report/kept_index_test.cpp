// The index lines a batch run keeps in memory must come back as reading
// KV.IDX gives them: stored straight into the index array while they are
// ordinary lines, kept byte for byte (however far they outgrow the room
// first set aside) from the first one that is not.
#include "report/kept_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "recordarray/record_array.h"
#include "report/index_file_reader.h"
#include "report/report_line_array.h"

namespace kelvor {
namespace {

TEST(KeptIndexSink, KeepsEveryByteAsItGrows) {
  for (size_t expected : {size_t{0}, size_t{100}, size_t{1} << 20}) {
    KeptIndexSink sink(expected);
    std::string written;
    // Lines of growing length, far past the first room (64 KB at least).
    for (int k = 0; written.size() < (size_t{3} << 20); ++k) {
      const std::string line = "SMITH, John " + std::string(size_t(k % 300), 'x') + "\r\n";
      ASSERT_TRUE(sink.write(line));
      written += line;
    }
    EXPECT_TRUE(sink.close());
    EXPECT_TRUE(sink.bytes() == written) << "room first set aside for " << expected;
  }
}

TEST(KeptIndexSink, StartsEmpty) {
  KeptIndexSink sink(1000);
  EXPECT_TRUE(sink.bytes().empty());
  EXPECT_TRUE(sink.close());
  EXPECT_TRUE(sink.bytes().empty());
}

// The first `count` lines KV.IDX holding `bytes` gives, as the index array
// stores them.
std::vector<std::string> linesRead(const std::string& bytes, int32_t count) {
  std::vector<std::string> lines;
  IndexFileReader reader{std::string_view(bytes)};
  std::string_view line;
  while (static_cast<int32_t>(lines.size()) < count && reader.readLine(line)) {
    const ReportLine stored = toReportLine(line);
    lines.emplace_back(stored.begin(), stored.end());
  }
  return lines;
}

// The lines the sink stored for `bytes` written in the pieces `cuts` makes
// (each cut an offset), then those its kept bytes give, as printIndex
// takes them.
std::vector<std::string> linesKept(const std::string& bytes, std::vector<size_t> cuts,
                                   int32_t count) {
  RecordArray created = tryCreateUnfilledLineArray(count, ArrayPlacement::ConventionalOnly);
  const int16_t handle = created.handle();
  EXPECT_GT(handle, 0);
  KeptIndexSink sink(0, std::move(created), count);
  cuts.push_back(bytes.size());
  std::sort(cuts.begin(), cuts.end());
  size_t from = 0;
  for (size_t cut : cuts) {
    // A piece of its own, as the index writes each: nothing before it
    // may be read.
    const std::string piece = bytes.substr(from, cut - from);
    EXPECT_TRUE(sink.write(piece));
    from = cut;
  }
  EXPECT_TRUE(sink.close());
  const RecordArray taken = sink.takeArray();
  const int16_t array = taken.handle();
  EXPECT_EQ(array, handle);
  std::vector<std::string> lines;
  for (int32_t k = 1; k <= sink.linesStored(); ++k) {
    const auto* line = reinterpret_cast<const char*>(linesInPlace(array, count)) +
                       size_t(k - 1) * kReportLineLength;
    lines.emplace_back(line, kReportLineLength);
  }
  const std::string rest(sink.bytes());
  for (std::string& line : linesRead(rest, count - sink.linesStored())) lines.push_back(line);
  return lines;
}

TEST(KeptIndexSink, StoresTheLinesThatReadingKvIdxGives) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<size_t> cuts;
  } cases[] = {
      {"ordinary lines, one write each",
       "SMITH, John (1) -  5 Jan 1990\r\nJONES, Mary (2) - 23 Feb 1985\r\n",
       {31}},
      {"two lines in one write",
       "SMITH, John and Mary JONES\r\nJONES, Mary and John SMITH\r\n",
       {}},
      {"a line in two writes",
       "FIRST\r\nSEC"
       "OND\r\nTHIRD\r\n",
       {10}},
      {"CR and LF in two writes", "FIRST\r\nSECOND\r\nTHIRD\r\n", {14}},
      {"a name holding LF", "A\nB\r\nC\r\n", {}},
      {"a name holding a lone CR", "A\rB\r\nC\r\n", {}},
      {"a line ending CR CR LF", "D\r\r\nE\r\n", {}},
      {"a line starting with LF", "X\r\n\nY\r\nZ\r\n", {3}},
      {"empty lines", "\r\n\r\nX\r\n", {}},
      {"no CR LF at the end", "SMITH, John\r\nJONES", {}},
      {"longer than a report line", std::string(300, 'w') + "\r\nnext\r\n", {}},
      {"4095 bytes and CR: the longest kept whole", std::string(4095, 'f') + "\r\nnext\r\n", {}},
      {"a long line running to the end", std::string(5000, 'l') + "\r\nnot a line\r\n", {}},
      {"more lines than the array holds", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n", {}},
      {"more lines than the array holds, the rest kept",
       "1\r\n2\nx\r\n3\r\n4\r\n5\r\n6\r\n7\r\n",
       {}},
  };
  for (const auto& c : cases) {
    for (int32_t count : {1, 3, 6}) {
      EXPECT_EQ(linesKept(c.bytes, c.cuts, count), linesRead(c.bytes, count))
          << c.name << ", " << count << " lines";
    }
  }
}

TEST(KeptIndexSink, RandomBytesInRandomPiecesStoreAlike) {
  std::mt19937 rng(120);
  const char alphabet[] = {'\r', '\n', 'a', 'B', '\r', '\n'};
  for (int round = 0; round < 40; ++round) {
    std::string bytes;
    // Mostly ordinary lines, some of them damaged.
    while (bytes.size() < 20000) {
      std::string line(rng() % 150, 'n');
      if (!line.empty() && rng() % 4 == 0) line[rng() % line.size()] = alphabet[rng() % 6];
      bytes += line + (rng() % 10 == 0 ? "" : "\r\n");
    }
    std::vector<size_t> cuts;
    for (int k = 0; k < 200; ++k) {
      const size_t at = rng() % bytes.size();
      // Writes that end at a line's end, as the index writes them, and some
      // that do not.
      const size_t end = bytes.find('\n', at);
      cuts.push_back(round % 2 == 0 && end != std::string::npos ? end + 1 : at);
    }
    const int32_t count = static_cast<int32_t>(rng() % 300 + 1);
    ASSERT_EQ(linesKept(bytes, cuts, count), linesRead(bytes, count)) << "round " << round;
  }
}

}  // namespace
}  // namespace kelvor
