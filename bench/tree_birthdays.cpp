// tree_birthdays FILE.ged OUTPUT [CACHE_ROOT]: the stand-in for a run on
// the family tree: reads the GEDCOM file into the tree, or opens it through
// the tree cache under CACHE_ROOT (gedcom/gedcom_tree_cache.h: its cached
// tree when that was made from the file as it is now), and writes every
// birth whose date is a day of its calendar, sorted by month, day and year,
// one line each: "12 JAN 1712<TAB>Surname, Given". The benchmarks set it against io_floor and a
// Python script.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gedcom/gedcom_tree.h"
#include "gedcom/gedcom_tree_cache.h"

namespace {

using namespace kelvor;

const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

StatusOr<tree::Tree> load(const char* path, const char* cacheRoot) {
  if (cacheRoot == nullptr) {
    StatusOr<gedcom::GedcomTree> read = gedcom::readGedcomTreeFile(path);
    if (!read.isOk()) return read.status();
    return std::move(read.value().tree);
  }
  StatusOr<gedcom::OpenedTree> opened = gedcom::openTreeCached(path, cacheRoot);
  if (!opened.isOk()) return opened.status();
  if (!opened.value().cacheProblem.isOk()) {
    std::fprintf(stderr, "%s\n", opened.value().cacheProblem.message().c_str());
  }
  return std::move(opened.value().tree);
}

char* putNumber(char* at, uint32_t n) {
  char digits[10];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count > 0) *at++ = digits[--count];
  return at;
}

char* put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The list's bytes, in a buffer that is written once, never cleared first.
struct List {
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
};

// A line's bytes besides its three texts: "31 DEC 67108863", a tab, a
// blank, ", " and the newline.
constexpr size_t kLineBeyondTexts = 24;

// Sorts by the key's bits from kSortedFrom up, keeping the order of equal
// ones: below them lies the index, in order already. Radix passes of 12
// bits, a pass left out where every key has the same digit.
constexpr unsigned kSortedFrom = 29;
constexpr unsigned kDigitBits = 12;

template <typename Line>
void sortByKey(std::vector<Line>& lines) {
  std::vector<Line> spare(lines.size());
  for (unsigned shift = kSortedFrom; shift < 64; shift += kDigitBits) {
    std::vector<size_t> at(size_t{1} << kDigitBits, 0);
    const auto digit = [shift](const Line& l) {
      return static_cast<size_t>(l.key >> shift & ((1u << kDigitBits) - 1));
    };
    for (const Line& l : lines) ++at[digit(l)];
    if (!lines.empty() && at[digit(lines.front())] == lines.size()) continue;
    size_t sum = 0;
    for (size_t& n : at) sum += std::exchange(n, sum);
    for (const Line& l : lines) spare[at[digit(l)]++] = l;
    lines.swap(spare);
  }
}

// Each birth with what its line needs, gathered in the order of the file
// (which reads the tree straight through) and sorted by one key: month,
// day, year, then the order of the file.
List birthdays(const tree::Tree& t) {
  struct Line {
    uint64_t key;
    tree::Text surnamePrefix, surname, given;
  };
  std::vector<Line> lines;
  lines.reserve(t.individuals.size());
  for (size_t i = 0; i < t.individuals.size(); ++i) {
    const tree::Individual& p = t.individuals[i];
    const tree::Event* birth = t.event(p, tree::EventKind::Birth);
    if (birth == nullptr || !birth->date.readable()) continue;
    const tree::Date& d = birth->date;
    const uint64_t year = static_cast<uint32_t>(d.year) & 0x3FFFFFFu;
    lines.push_back({uint64_t{d.month} << 60 | uint64_t{d.day} << 55 | year << 29 | i,
                     p.name.surnamePrefix, p.name.surname, p.name.given});
  }
  sortByKey(lines);
  size_t bound = 0;
  for (const Line& l : lines) {
    bound += kLineBeyondTexts + l.surnamePrefix.length + l.surname.length + l.given.length;
  }
  List list{std::unique_ptr<char[]>(new char[bound]), 0};
  char* at = list.bytes.get();
  for (const Line& l : lines) {
    const auto day = static_cast<uint32_t>(l.key >> 55 & 31);
    const auto month = static_cast<uint32_t>(l.key >> 60);
    if (day != 0) at = putNumber(at, day), *at++ = ' ';
    if (month != 0) at = put(at, std::string_view(kMonths[month - 1], 3)), *at++ = ' ';
    at = putNumber(at, static_cast<uint32_t>(l.key >> 29 & 0x3FFFFFFu));
    *at++ = '\t';
    if (!l.surnamePrefix.empty()) at = put(at, t.text(l.surnamePrefix)), *at++ = ' ';
    at = put(at, t.text(l.surname));
    at = put(at, ", ");
    at = put(at, t.text(l.given));
    *at++ = '\n';
  }
  list.size = static_cast<size_t>(at - list.bytes.get());
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fputs("Usage: tree_birthdays FILE.ged OUTPUT [CACHE_ROOT]\n", stderr);
    return 2;
  }
  StatusOr<tree::Tree> t = load(argv[1], argc == 4 ? argv[3] : nullptr);
  if (!t.isOk()) {
    std::fprintf(stderr, "%s\n", t.status().message().c_str());
    return 1;
  }
  const List list = birthdays(t.value());
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr || std::fwrite(list.bytes.get(), 1, list.size, out) != list.size ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "Cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
