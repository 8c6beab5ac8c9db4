// A batch run's index sorted on a thread of its own while the report goes
// out must give the order the sort in place would leave, with the lines
// its kept bytes hold, and for a plain file the text of those lines; an
// index nobody took must not keep its array.
#include "report/index_sort.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recordarray/record_array.h"
#include "report/kept_index.h"
#include "report/report_line_array.h"

namespace kelvor {
namespace {

constexpr int32_t kExpected = 6;

// Index lines written as a batch run writes them: the first ones stored
// into the array, the fourth a name holding a line feed, so that it and
// what follows it are kept as bytes.
std::unique_ptr<KeptIndexSink> keptLines(int16_t& handle) {
  RecordArray array = tryCreateUnfilledLineArray(kExpected, ArrayPlacement::ConventionalOnly);
  handle = array.handle();
  auto kept = std::make_unique<KeptIndexSink>(0, std::move(array), kExpected);
  for (const char* line : {"smith, John\r\n", "BAKER, Ann\r\n", "JONES, Mary\r\n",
                           "ADAMS, Eve\nX\r\n", "Cole, Tom\r\n"}) {
    EXPECT_TRUE(kept->write(line));
  }
  return kept;
}

const char* const kSortedText =
    "ADAMS, Eve\nX\r\nBAKER, Ann\r\nCole, Tom\r\nJONES, Mary\r\nsmith, John\r\n";

TEST(IndexSortMeanwhile, GivesTheKeptLinesSortedWithoutRegardToCase) {
  for (bool asText : {false, true}) {
    int16_t handle = 0;
    std::unique_ptr<KeptIndexSink> kept = keptLines(handle);
    ASSERT_GT(handle, 0);
    ASSERT_EQ(kept->linesStored(), 3);
    {
      IndexSortMeanwhile sorting(*kept, kExpected, asText);
      const SortedIndex sorted = sorting.take();
      EXPECT_EQ(sorted.array.handle(), handle);
      EXPECT_EQ(sorted.sortResult, 0);
      ASSERT_EQ(sorted.count, 5);
      // The lines stay where they were stored, the order says where to read.
      std::vector<std::string> lines;
      for (int32_t k = 1; k <= kExpected; ++k) lines.push_back(fetchReportLine(handle, k));
      EXPECT_EQ(lines, (std::vector<std::string>{"smith, John", "BAKER, Ann", "JONES, Mary",
                                                 "ADAMS, Eve\nX", "Cole, Tom", ""}));
      EXPECT_EQ(sorted.order, (std::vector<int32_t>{4, 2, 5, 3, 1}));
      EXPECT_TRUE(kept->bytes().empty()) << "the kept bytes' memory stays taken";
      if (asText) {
        MemorySink file;
        EXPECT_TRUE(sorting.writeText(file));
        EXPECT_EQ(file.bytes(), kSortedText);
      }
    }
    EXPECT_LT(freeArray(handle), 0) << "the taken array was left behind";
  }
}

// A file that fails after a few bytes ends the text; the thread ends with
// it.
TEST(IndexSortMeanwhile, AFailedWriteEndsTheText) {
  int16_t handle = 0;
  std::unique_ptr<KeptIndexSink> kept = keptLines(handle);
  {
    IndexSortMeanwhile sorting(*kept, kExpected, true);
    const SortedIndex sorted = sorting.take();  // kept while the text is made
    MemorySink file(10);
    EXPECT_TRUE(sorting.writeText(file));
    EXPECT_TRUE(file.failed());
  }
  EXPECT_LT(freeArray(handle), 0) << "the taken array was left behind";
}

TEST(IndexSortMeanwhile, AnIndexNobodyTakesFreesItsArray) {
  for (bool asText : {false, true}) {
    int16_t handle = 0;
    std::unique_ptr<KeptIndexSink> kept = keptLines(handle);
    ASSERT_GT(handle, 0);
    { IndexSortMeanwhile sorting(*kept, kExpected, asText); }
    EXPECT_FALSE(kept->holdsArray());
    EXPECT_LT(freeArray(handle), 0) << "the array was left behind";
  }
}

}  // namespace
}  // namespace kelvor
