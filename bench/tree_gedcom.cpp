// tree_gedcom PEOPLE FILE [AFTER BEFORE]: writes a UTF-8 GEDCOM file of
// PEOPLE individuals for the benchmarks of the family tree: names in six
// scripts, places of five parts, births for all, deaths for most, and a
// family for every two couples' worth of people (the first half are
// couples, each with two children among the second half). A fixed seed:
// the same bytes each time. With AFTER and BEFORE it prints the number of
// births dated to the day in the years AFTER to BEFORE, the rows a list of
// all birthdays within those years must have.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class Random {
 public:
  uint32_t below(uint32_t n) {
    seed_ = seed_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>((seed_ >> 33) % n);
  }

 private:
  uint64_t seed_ = 20270101;
};

template <size_t N>
const char* pick(Random& random, const char* const (&options)[N]) {
  return options[random.below(N)];
}

const char* const kGiven[] = {"John",  "Mary",   "Łukasz", "Zofia",     "Jürgen", "Ärzte",
                              "小明",  "美玲",   "Иван",   "Анна",      "Νίκος",  "Ελένη",
                              "Ahmed", "Fátima", "José",   "Małgorzata"};
const char* const kSurnames[] = {"Smith",
                                 "Wałęsa",
                                 "Kowalski",
                                 "Müller",
                                 "Schröder",
                                 "王",
                                 "李",
                                 "Иванов",
                                 "Смирнова",
                                 "Παπαδόπουλος",
                                 "García",
                                 "Núñez",
                                 "Brzęczyszczykiewicz",
                                 "O'Brien"};
const char* const kTowns[] = {"Popowo", "Kraków", "Łódź",    "München", "北京",
                              "Москва", "Αθήνα",  "Sevilla", "Dublin",  "Zürich"};
const char* const kParishes[] = {"Tłuchowo", "St Mary", "Św. Anny", "Altstadt", "海淀", "Арбат"};
const char* const kDistricts[] = {"lipnowski", "Oberbayern", "Dublin County", "Attiki"};
const char* const kRegions[] = {"kujawsko-pomorskie", "Bayern", "Leinster", "Andalucía", "Hebei"};
const char* const kCountries[] = {"Polska", "Deutschland", "Éire",  "España",
                                  "中国",   "Россия",      "Ελλάδα"};
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

void place(Random& r, std::string& out) {
  out += "2 PLAC ";
  out += pick(r, kTowns);
  out += ", ";
  out += pick(r, kParishes);
  out += ", ";
  out += pick(r, kDistricts);
  out += ", ";
  out += pick(r, kRegions);
  out += ", ";
  out += pick(r, kCountries);
  out += '\n';
}

// Every date has its day and month; returns its year. The year, month and
// day are drawn in that order, one statement each, so that the file is the
// same whatever order a compiler evaluates an expression's operands in.
int date(Random& r, std::string& out, int fromYear, const char* qualifier) {
  const int year = fromYear + static_cast<int>(r.below(60));
  const char* month = kMonths[r.below(12)];
  const uint32_t day = 1 + r.below(28);
  out += "2 DATE ";
  out += qualifier;
  out += std::to_string(day) + " " + month + " " + std::to_string(year) + "\n";
  return year;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc != 3 && argc != 5) || std::atol(argv[1]) < 4) {
    std::fputs("Usage: tree_gedcom PEOPLE FILE [AFTER BEFORE]\n", stderr);
    return 2;
  }
  const bool counted = argc == 5;
  const long after = counted ? std::atol(argv[3]) : 0;
  const long before = counted ? std::atol(argv[4]) : 0;
  long births = 0;
  const long people = std::atol(argv[1]);
  const long couples = people / 4;  // people 2c and 2c+1 marry; family c
  std::FILE* file = std::fopen(argv[2], "wb");
  if (file == nullptr) return 1;
  Random r;
  std::string out = "0 HEAD\n1 SOUR TREE_GEDCOM\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
  auto flush = [&] {
    if (std::fwrite(out.data(), 1, out.size(), file) != out.size()) std::exit(1);
    out.clear();
  };
  for (long i = 0; i < people; ++i) {
    const bool male = i % 2 == 0;
    const char* surname = pick(r, kSurnames);
    const char* given = pick(r, kGiven);
    out += "0 @I" + std::to_string(i + 1) + "@ INDI\n1 NAME " + given + " /" + surname +
           "/\n1 SEX " + (male ? "M" : "F") + "\n1 BIRT\n";
    const int born = i < 2 * couples ? 1700 : 1780;
    const int year = date(r, out, born, "");
    if (year >= after && year <= before) ++births;
    place(r, out);
    if (r.below(10) < 7) {
      out += "1 DEAT\n";
      date(r, out, born + 60, r.below(8) == 0 ? "ABT " : "");
      place(r, out);
    }
    if (i < 2 * couples) out += "1 FAMS @F" + std::to_string(i / 2 + 1) + "@\n";
    if (i >= 2 * couples && (i - 2 * couples) / 2 < couples) {
      out += "1 FAMC @F" + std::to_string((i - 2 * couples) / 2 + 1) + "@\n";
    }
    if (out.size() > (1u << 20)) flush();
  }
  for (long c = 0; c < couples; ++c) {
    out += "0 @F" + std::to_string(c + 1) + "@ FAM\n1 HUSB @I" + std::to_string(2 * c + 1) +
           "@\n1 WIFE @I" + std::to_string(2 * c + 2) + "@\n";
    for (long k = 0; k < 2; ++k) {
      const long child = 2 * couples + 2 * c + k;
      if (child < people) out += "1 CHIL @I" + std::to_string(child + 1) + "@\n";
    }
    out += "1 MARR\n";
    date(r, out, 1725, "");
    place(r, out);
    if (out.size() > (1u << 20)) flush();
  }
  out += "0 TRLR\n";
  flush();
  if (std::fclose(file) != 0) return 1;
  if (counted) std::printf("%ld\n", births);
  return 0;
}
