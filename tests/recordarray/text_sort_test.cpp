// The fast sort of text keys must leave every byte where the quicksort
// leaves it: it may take over only where the order of equal keys cannot
// show, and must hand every other list back untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "recordarray/array_sort.h"
#include "recordarray/record_array.h"

namespace kelvor {
namespace {

constexpr uint32_t kLine = 120;

// Lines of the index's shape: "SURNAME, Given and Given SURNAME - (n)"
// padded with blanks, from few syllables so that many share long starts.
std::string indexText(std::mt19937& rng, int number) {
  static const char* const kSyllables[] = {"al", "el", "or", "ber", "cor", "dun", "fen", "gar"};
  auto word = [&](int syllables) {
    std::string text;
    for (int k = 0; k < syllables; ++k) text += kSyllables[rng() % 8];
    return text;
  };
  auto upper = [](std::string text) {
    for (char& c : text) c = static_cast<char>(c - 'a' + 'A');
    return text;
  };
  std::string given = word(1 + static_cast<int>(rng() % 2));
  given[0] = static_cast<char>(given[0] - 'a' + 'A');
  return upper(word(2)) + ", " + given + " and " + word(2) + " " + upper(word(2)) + " - (" +
         std::to_string(number) + ")";
}

void putLine(std::vector<uint8_t>& bytes, size_t index, const std::string& text) {
  uint8_t* line = &bytes[index * kLine];
  std::fill_n(line, kLine, ' ');
  std::copy_n(text.begin(), std::min<size_t>(text.size(), kLine), line);
}

struct TextSortCase {
  const char* name;
  // Fills n lines of kLine bytes.
  std::function<void(std::vector<uint8_t>&, size_t, std::mt19937&)> fill;
  uint16_t keyStart;   // 1-based
  uint16_t keyLength;  // 0: the rest of the line
  bool exactCase;
  bool descending;
  // Whether the fast sort may take the list (no two elements that differ
  // have equal keys).
  bool fast;
};

void distinctLines(std::vector<uint8_t>& bytes, size_t n, std::mt19937& rng) {
  for (size_t k = 0; k < n; ++k) putLine(bytes, k, indexText(rng, static_cast<int>(k)));
}

// Copies of a few lines: runs of equal keys, each of identical elements.
void fewLinesRepeated(std::vector<uint8_t>& bytes, size_t n, std::mt19937& rng) {
  std::vector<std::string> texts;
  for (int k = 0; k < 7; ++k) texts.push_back(indexText(rng, k));
  for (size_t k = 0; k < n; ++k) putLine(bytes, k, texts[rng() % texts.size()]);
}

// Distinct lines, and one line again in other capitals, far from the first.
void oneLineAgainInOtherCapitals(std::vector<uint8_t>& bytes, size_t n, std::mt19937& rng) {
  distinctLines(bytes, n, rng);
  std::string text(reinterpret_cast<const char*>(&bytes[(n / 3) * kLine]), kLine);
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  putLine(bytes, n / 2 + 1, text);
}

// Few distinct keys in the first 20 bytes; the bytes after them differ.
void equalKeysDifferentTails(std::vector<uint8_t>& bytes, size_t n, std::mt19937& rng) {
  for (size_t k = 0; k < n; ++k) {
    std::string text = "SURNAME" + std::to_string(rng() % 5) + ", Given";
    text.resize(20, ' ');
    putLine(bytes, k, text + std::to_string(k));
  }
}

// Every line starts with the same 40 bytes; they differ from byte 41 on,
// some only in a byte far in, some just below or above the blank.
void longCommonStarts(std::vector<uint8_t>& bytes, size_t n, std::mt19937& rng) {
  const std::string start(40, 'A');
  for (size_t k = 0; k < n; ++k) {
    std::string text = start + indexText(rng, static_cast<int>(k));
    if (k % 3 == 0) {
      text = start;
      text.resize(100, ' ');
      text += std::to_string(k);
    }
    if (k % 7 == 0) text = start + static_cast<char>(k % 2 == 0 ? 0x1F : '!') + std::to_string(k);
    putLine(bytes, k, text);
  }
}

// Lines that differ only in case: distinct to an exact comparison.
void linesInEveryCase(std::vector<uint8_t>& bytes, size_t n, std::mt19937& rng) {
  for (size_t k = 0; k < n; ++k) {
    std::string text(24, ' ');
    for (char& c : text) c = "aA"[rng() % 2];
    putLine(bytes, k, text + std::to_string(k % 5));
  }
}

// Keys shorter than a word, some ending in bytes below the blank.
const char* const kWords[] = {"ab", "abc", "b", "ABD", "a\x01", ""};

void repeatedWords(std::vector<uint8_t>& bytes, size_t n, std::mt19937& rng) {
  for (size_t k = 0; k < n; ++k) putLine(bytes, k, kWords[rng() % 6]);
}

void repeatedWordsDifferentTails(std::vector<uint8_t>& bytes, size_t n, std::mt19937& rng) {
  for (size_t k = 0; k < n; ++k) {
    std::string text = kWords[rng() % 6];
    text.resize(3, ' ');
    putLine(bytes, k, text + std::to_string(k));
  }
}

std::vector<uint8_t> fetchAll(RecordArrayTable& table, int16_t handle, size_t n) {
  std::vector<uint8_t> bytes(n * kLine);
  for (size_t k = 0; k < n; ++k) {
    EXPECT_EQ(table.fetchElement(handle, static_cast<int32_t>(k), &bytes[k * kLine]), 0);
  }
  return bytes;
}

TEST(TextSort, LeavesTheBytesTheQuicksortLeaves) {
  const TextSortCase cases[] = {
      {"distinct lines", distinctLines, 1, 0, false, false, true},
      {"distinct lines descending", distinctLines, 1, 0, false, true, true},
      {"distinct lines exact", distinctLines, 1, 0, true, false, true},
      {"few lines repeated", fewLinesRepeated, 1, 0, false, false, true},
      {"few lines repeated descending", fewLinesRepeated, 1, 0, false, true, true},
      {"a line again in other capitals", oneLineAgainInOtherCapitals, 1, 0, false, false, false},
      {"the same line exact", oneLineAgainInOtherCapitals, 1, 0, true, false, true},
      {"equal keys, different tails", equalKeysDifferentTails, 1, 20, false, false, false},
      {"equal keys, different tails descending", equalKeysDifferentTails, 1, 20, true, true, false},
      {"whole-line keys of those", equalKeysDifferentTails, 1, 0, false, false, true},
      {"long common starts", longCommonStarts, 1, 0, false, false, true},
      {"long common starts descending", longCommonStarts, 1, 0, true, true, true},
      {"long common starts, key from byte 3", longCommonStarts, 3, 110, false, false, true},
      {"every case folded", linesInEveryCase, 1, 0, false, false, false},
      {"every case exact", linesInEveryCase, 1, 0, true, false, true},
      {"short key of repeated words", repeatedWords, 1, 3, false, false, true},
      {"short key of repeated words, different tails", repeatedWordsDifferentTails, 1, 3, false,
       false, false},
  };
  std::mt19937 rng(15);
  for (const TextSortCase& c : cases) {
    for (size_t n : {size_t{3}, size_t{40}, size_t{700}, size_t{3000}}) {
      // Elements 0 to 2 and the last two lie outside the range sorted.
      const auto first = static_cast<int32_t>(std::min<size_t>(3, n - 2));
      const auto last = static_cast<int32_t>(n - 1 - (n > 10 ? 2 : 0));
      SCOPED_TRACE(::testing::Message() << c.name << " n=" << n);
      std::vector<uint8_t> lines(n * kLine);
      c.fill(lines, n, rng);
      const SortKey key =
          *describeSortKey(2, c.keyStart, c.keyLength, kLine, c.exactCase, c.descending);

      std::vector<uint8_t> expected = lines;
      SortableElements elements(expected.data(), kLine, key);
      sortRange(elements, first, last);

      // The list itself: taken or handed back as it was.
      std::vector<uint8_t> listed = lines;
      KeyedOrder order(listed.data(), kLine, key, first, last);
      const bool fast = order.sortWhereTiesCannotShow();
      if (n > 3) {
        EXPECT_EQ(fast, c.fast);
      }
      if (!fast) sortRange(order, first, last);
      order.apply();
      EXPECT_TRUE(listed == expected) << (fast ? "fast" : "quicksort after the fast sort");

      // The record array's sort, as the index is sorted.
      RecordArrayTable table;
      ControlBlock create;
      create.elementSize = kLine;
      create.kindOrKeyStart = kConventionalMemory;
      create.countOrFirst = static_cast<int32_t>(n);
      const int16_t handle = table.createArray(create, nullptr);
      ASSERT_GT(handle, 0);
      for (size_t k = 0; k < n; ++k) {
        ASSERT_EQ(table.storeElement(handle, static_cast<int32_t>(k), &lines[k * kLine]), 0);
      }
      ControlBlock sort;
      sort.exactCase = c.exactCase ? 1 : 0;
      sort.kindOrKeyStart = static_cast<int16_t>(c.keyStart);
      sort.keyType = 2;
      sort.descending = c.descending ? 1 : 0;
      sort.arrayHandle = handle;
      sort.keyLength = c.keyLength;
      sort.countOrFirst = first;
      sort.lastIndex = last;
      ASSERT_EQ(table.sortArray(sort), 0);
      EXPECT_TRUE(fetchAll(table, handle, n) == expected) << "sortArray";

      // The order alone, as a batch run writes its index: read in it, the
      // order left where they were give the same bytes.
      for (size_t k = 0; k < n; ++k) {
        ASSERT_EQ(table.storeElement(handle, static_cast<int32_t>(k), &lines[k * kLine]), 0);
      }
      std::vector<int32_t> indices;
      ASSERT_EQ(table.sortedOrder(sort, indices), 0);
      EXPECT_TRUE(fetchAll(table, handle, n) == lines) << "sortedOrder moved order";
      ASSERT_EQ(indices.size(), static_cast<size_t>(last - first + 1));
      std::vector<uint8_t> inOrder = lines;
      for (size_t k = 0; k < indices.size(); ++k) {
        std::memcpy(&inOrder[(first + k) * kLine], &lines[static_cast<size_t>(indices[k]) * kLine],
                    kLine);
      }
      EXPECT_TRUE(inOrder == expected) << "sortedOrder";
    }
  }
}

// A key of numbers is never taken: its equal keys are the run's events of
// one day, whose order shows.
TEST(TextSort, LeavesNumericKeysToTheQuicksort) {
  std::vector<uint8_t> bytes(8 * 100);
  for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<uint8_t>(k * 37);
  const SortKey key = *describeSortKey(0, 1, 8, 8, true, false);
  KeyedOrder order(bytes.data(), 8, key, 0, 99);
  EXPECT_FALSE(order.sortWhereTiesCannotShow());
}

}  // namespace
}  // namespace kelvor
