// tree_birthdays FILE.ged OUTPUT [CACHE_ROOT]: the stand-in for a run on
// the family tree: reads the GEDCOM file into the tree, or opens it through
// the tree cache under CACHE_ROOT (gedcom/gedcom_tree_cache.h: its cached
// tree when that was made from the file as it is now), and writes every
// birth whose date is a day of its calendar, sorted by month, day and year,
// one line each: "12 JAN 1712<TAB>Surname, Given". The benchmarks set it against io_floor and a
// Python script.
#include <algorithm>
#include <cstdio>
#include <string>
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

void appendNumber(std::string& out, uint32_t n) {
  char digits[10];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count > 0) out += digits[--count];
}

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
std::string birthdays(const tree::Tree& t) {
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
  std::string out;
  out.reserve(lines.size() * 48);
  for (const Line& l : lines) {
    const auto day = static_cast<uint32_t>(l.key >> 55 & 31);
    const auto month = static_cast<uint32_t>(l.key >> 60);
    if (day != 0) appendNumber(out, day), out += ' ';
    if (month != 0) out.append(kMonths[month - 1], 3), out += ' ';
    appendNumber(out, static_cast<uint32_t>(l.key >> 29 & 0x3FFFFFFu));
    out += '\t';
    if (!l.surnamePrefix.empty()) out.append(t.text(l.surnamePrefix)) += ' ';
    out.append(t.text(l.surname)).append(", ").append(t.text(l.given)) += '\n';
  }
  return out;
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
  const std::string list = birthdays(t.value());
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr || std::fwrite(list.data(), 1, list.size(), out) != list.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "Cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
