// The databases the benchmarks run on: one at PAF's limits (32767
// individuals and 32767 marriages, each with full names, dates and places),
// and a GEDCOM file of the same kind of people for the importer. Both come
// from a fixed seed, so every run of a benchmark sees the same bytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pafwrite/paf_writer.h"

namespace kelvor::bench {

constexpr int kLimitRecords = 32767;

class Random {
 public:
  uint32_t next() { return seed_ = seed_ * 1103515245u + 12345u; }
  uint32_t below(uint32_t n) { return (next() >> 8) % n; }

 private:
  uint32_t seed_ = 20261222;
};

// Pronounceable words of two or three syllables, so that the names and
// places are of ordinary lengths.
inline std::string word(Random& random, int syllables) {
  static const char* const kSyllables[] = {"al",   "ber", "cor", "dun", "el",  "fen", "gar", "hol",
                                           "is",   "jes", "kel", "lor", "mar", "nel", "or",  "pen",
                                           "quar", "ros", "sal", "tor", "ul",  "ven", "wyn", "yar"};
  std::string text;
  for (int i = 0; i < syllables; ++i) text += kSyllables[random.below(24)];
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

inline std::vector<std::string> pool(Random& random, size_t size, int syllables) {
  std::vector<std::string> words;
  for (size_t i = 0; i < size; ++i) words.push_back(word(random, syllables + (i % 2 == 0)));
  return words;
}

inline std::string dateText(Random& random, int firstYear, int years) {
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  return std::to_string(random.below(28) + 1) + " " + kMonths[random.below(12)] + " " +
         std::to_string(firstYear + static_cast<int>(random.below(static_cast<uint32_t>(years))));
}

// The people and marriages of a database of `records` of each.
inline pafwriter::PafDatabase limitDatabase(int records = kLimitRecords) {
  Random random;
  const std::vector<std::string> surnames = pool(random, 2500, 2);
  const std::vector<std::string> givens = pool(random, 1200, 1);
  const std::vector<std::string> towns = pool(random, 1500, 2);
  const std::vector<std::string> counties = pool(random, 200, 2);
  const std::vector<std::string> countries = pool(random, 20, 2);
  auto place = [&]() -> pafwriter::Places {
    return {towns[random.below(1500)], counties[random.below(200)], counties[random.below(200)],
            countries[random.below(20)]};
  };
  pafwriter::PafDatabase db;
  for (int rin = 1; rin <= records; ++rin) {
    pafwriter::Person p;
    p.sex = rin % 2 == 1 ? 'M' : 'F';
    p.surname = surnames[random.below(2500)];
    p.given1 = givens[random.below(1200)];
    p.given2 = givens[random.below(1200)];
    if (rin % 5 == 0) p.given3 = givens[random.below(1200)];
    if (rin % 40 == 0) p.title = "Jr";
    p.birthDate = dateText(random, 1700, 320);
    p.birthPlace = place();
    p.christeningDate = dateText(random, 1700, 320);
    p.christeningPlace = place();
    if (rin % 3 != 0) {
      p.deathDate = dateText(random, 1780, 240);
      p.deathPlace = place();
      p.burialDate = dateText(random, 1780, 240);
      p.burialPlace = place();
    }
    p.idNumber = std::to_string(rin);
    db.addPerson(p);
  }
  // Every man and every woman married about twice.
  for (int mrin = 1; mrin <= records; ++mrin) {
    pafwriter::Marriage m;
    m.husband = 2 * ((mrin - 1) % (records / 2 + 1)) + 1;
    m.wife = 2 * static_cast<int>((static_cast<uint32_t>(mrin) * 7919u) % (records / 2)) + 2;
    m.date = dateText(random, 1720, 300);
    m.divorced = mrin % 50 == 0;
    db.addMarriage(m);
  }
  return db;
}

// limitDatabase() written once into a directory of its own (its paf/),
// removed when the benchmarks end; file() names a file beside it.
class LimitDirectory {
 public:
  LimitDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvor-bench-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) return;
    root_ = std::string(name.data()) + "/";
    data_ = root_ + "paf/";
    std::error_code error;
    std::filesystem::create_directories(data_, error);
    written_ = !error && limitDatabase().write(data_);
  }
  ~LimitDirectory() {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  LimitDirectory(const LimitDirectory&) = delete;
  LimitDirectory& operator=(const LimitDirectory&) = delete;
  const std::string& directory() const { return data_; }
  std::string file(const std::string& name) const { return root_ + name; }
  bool ready() const { return written_; }

 private:
  std::string root_;
  std::string data_;
  bool written_ = false;
};

// The one directory of the benchmarks of a process.
inline const LimitDirectory& limitDirectory() {
  static const LimitDirectory directory;
  return directory;
}

// A GEDCOM file of `people` individuals in families of a husband, a wife
// and their children, with names, dates and places on every event.
inline std::string gedcomText(int people) {
  Random random;
  const std::vector<std::string> surnames = pool(random, 2500, 2);
  const std::vector<std::string> givens = pool(random, 1200, 1);
  const std::vector<std::string> towns = pool(random, 1500, 2);
  const std::vector<std::string> counties = pool(random, 200, 2);
  auto place = [&] {
    return towns[random.below(1500)] + ", " + counties[random.below(200)] + ", " +
           counties[random.below(200)] + ", England";
  };
  auto event = [&](std::string& out, const char* tag, int firstYear, int years) {
    out += std::string("1 ") + tag + "\n2 DATE " + dateText(random, firstYear, years) +
           "\n2 PLAC " + place() + "\n";
  };
  std::string out =
      "0 HEAD\n1 SOUR BENCH\n1 GEDC\n2 VERS 5.5\n2 FORM LINEAGE-LINKED\n1 CHAR ANSEL\n";
  // Families of two parents and three children: five people each.
  const int families = people / 5;
  for (int i = 1; i <= people; ++i) {
    const int family = (i - 1) / 5 + 1;
    const int role = (i - 1) % 5;  // 0 husband, 1 wife, 2-4 children
    out += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME " + givens[random.below(1200)] + " " +
           givens[random.below(1200)] + " /" + surnames[random.below(2500)] + "/\n";
    out += role == 1 || (role > 1 && i % 2 == 0) ? "1 SEX F\n" : "1 SEX M\n";
    event(out, "BIRT", 1700, 300);
    event(out, "CHR", 1700, 300);
    if (i % 3 != 0) {
      event(out, "DEAT", 1760, 260);
      event(out, "BURI", 1760, 260);
    }
    if (role < 2 && family <= families) {
      out += "1 FAMS @F" + std::to_string(family) + "@\n";
    } else if (family <= families) {
      out += "1 FAMC @F" + std::to_string(family) + "@\n";
    }
  }
  for (int f = 1; f <= families; ++f) {
    const int first = (f - 1) * 5 + 1;
    out += "0 @F" + std::to_string(f) + "@ FAM\n1 HUSB @I" + std::to_string(first) +
           "@\n1 WIFE @I" + std::to_string(first + 1) + "@\n";
    for (int c = 2; c < 5; ++c) out += "1 CHIL @I" + std::to_string(first + c) + "@\n";
    event(out, "MARR", 1720, 300);
  }
  out += "0 TRLR\n";
  return out;
}

}  // namespace kelvor::bench
