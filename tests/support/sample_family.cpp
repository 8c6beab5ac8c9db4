/*
 * Builds a made-up family database, the same on each run, for tests to use in memory or write to a
 * directory. Three founders start generation 0; the generations are then worked through in order,
 * each marriage adding children to the next. One seeded generator supplies the random choices, so
 * adding, removing or reordering a draw changes everything drawn after it. Each record in the
 * database has a matching entry of plain years and parent links, which later decisions read
 * because the date texts may be vague. Some one-off cases, such as a divorce or a marriage of
 * cousins, are worked in on the way.
 */
#include "support/sample_family.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kelvor::pafwriter {

namespace {

// A 64-bit linear congruential generator (Knuth's MMIX constants). Only
// integer arithmetic, so the sequence is the same on every machine.
class Lcg {
 public:
  explicit Lcg(uint64_t seed) : state_(seed) {}
  uint32_t next() {
    // The unsigned product wraps modulo 2^64, which is the generator's modulus. The shift keeps
    // the top 31 bits, because the low bits of such a generator repeat with short periods.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state_ >> 33);
  }
  // 0 .. n-1; REQUIRES n > 0.
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
  // Both ends are included: between(1, 3) is 1 + below(3), so 1, 2 or 3. REQUIRES lo <= hi, or
  // below gets a range of zero or less.
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int percent) { return below(100) < percent; }
  // REQUIRES a list that is not empty, since below(0) would divide by zero. It costs one draw
  // whatever the length of the list.
  const std::string& pick(const std::vector<std::string>& v) {
    return v[static_cast<size_t>(below(static_cast<int>(v.size())))];
  }

 private:
  uint64_t state_;
};

constexpr int kLastBirthYear = 2012;
constexpr int kLastDeathYear = 2022;
constexpr int kLiving = 0;  // death year of someone still alive
constexpr int kPeopleLimit = 390;

const char* const kMonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// February has 28 days in every year, so the sample contains no 29 February.
const int kMonthLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

struct Day {
  int year = 0;
  int month = 1;
  int day = 1;
};

// Carries the surplus days from month to month and over the year's end. 20 DEC 1880 plus 20 days
// is day 40; less December's 31 that leaves 9, and the month wraps to 9 JAN 1881. REQUIRES days >=
// 0, as nothing carries backwards.
Day addDays(Day d, int days) {
  d.day += days;
  while (d.day > kMonthLengths[d.month - 1]) {
    d.day -= kMonthLengths[d.month - 1];
    if (++d.month > 12) {
      d.month = 1;
      ++d.year;
    }
  }
  return d;
}

std::string exactText(const Day& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%d %s %d", d.day, kMonthNames[d.month - 1], d.year);
  return text;
}

// These lists are filled when the program starts, so the family must not be built from another
// source file's static initializer, which may run before them. Their order and length matter too:
// a draw picks by position, so inserting a name changes the whole sample.
const std::vector<std::string> kMaleNames = {
    "Aldous", "Ambrose", "Barnaby", "Bram",   "Caspian", "Cyprian",  "Dorian", "Edmund",
    "Emrys",  "Florian", "Gideon",  "Hollis", "Ivor",    "Jasper",   "Kester", "Linus",
    "Lorcan", "Merrick", "Nevin",   "Orrin",  "Osric",   "Quentin",  "Rowan",  "Silas",
    "Tobias", "Ulric",   "Vaughn",  "Wystan", "Yorick",  "Peregrine"};
const std::vector<std::string> kFemaleNames = {
    "Adelind",  "Briony",    "Clemency", "Delphine", "Elowen",   "Fenella",  "Greta",  "Honora",
    "Isolde",   "Jessamine", "Keziah",   "Lavinia",  "Marigold", "Nerys",    "Odette", "Philippa",
    "Rosalind", "Sabine",    "Tamsin",   "Ursula",   "Verity",   "Winifred", "Ysolde", "Zillah"};
const std::vector<std::string> kSurnames = {
    "Ashvale",  "Brannock",    "Corvane",    "Dunmarrow", "Elverby",    "Fennick",
    "Greymoor", "Hollowell",   "Inglebrook", "Jessop",    "Kettlewell", "Larkspur",
    "Mordaunt", "Nettlefold",  "Oakhurst",   "Pellow",    "Quarrendon", "Rushmere",
    "Stowell",  "Thistlewood", "Umbridge",   "Vellacott", "Wyndcroft",  "Yarrow"};
const std::string kLongSurname = "Wintercombe-Haley";  // exactly 17 characters

// Town, county, province, country; blank parts where a place has fewer.
const std::vector<Places> kPlaces = {
    {"Aldenford", "Wessel County", "Eastmarch", "Norland"},
    {"Brackwater", "Wessel County", "Eastmarch", "Norland"},
    {"Corrin Falls", "Harrow County", "Eastmarch", "Norland"},
    {"Dunmore Cross", "Harrow County", "Westmarch", "Norland"},
    {"Elmstead", "Lowe County", "Westmarch", "Norland"},
    {"Fallowmere", "Lowe County", "", "Norland"},
    {"Greywick", "", "", "Norland"},
    {"Hollin Bridge", "Tarn County", "Northvale", "Vestland"},
    {"Kestle", "Tarn County", "Northvale", "Vestland"},
    {"Saint Aldhelm Bay", "Tarn County", "Northvale", "Vestland"},
    {"Millbeck", "", "Southvale", "Vestland"},
    {"Vestland", "", "", ""},
};

// What is known of a person besides the record: enough to keep lives and
// families plausible.
struct Life {
  char sex = 'M';
  Day birth;
  int deathYear = kLiving;
  // The founders are 0. Someone who marries in takes the partner's generation, and a child gets
  // one more than the higher of its parents'.
  int generation = 0;
  // Record number of the father, 0 when unknown, as for founders, partners from outside and
  // deleted copies. Father and mother are either both set or both 0.
  int father = 0;
  int mother = 0;
  size_t home = 0;  // index into kPlaces
  bool married = false;
  bool descendant = false;  // of the founders, not married in
};

class SampleBuilder {
 public:
  PafDatabase build();

 private:
  int addPerson(char sex, const std::string& surname, Day birth, int generation, int father,
                int mother, size_t home, bool descendant);
  void giveDeath(int rin, int minimumAge);
  void setDeath(int rin, int year);
  int addOutsider(int partner, int birthYear, int aliveUntil);
  int outsiderBirthYear(int rin, int year);
  int marryOutsider(int rin, int year, bool divorced, int partnerDies);
  int addMarriage(int husband, int wife, int year, bool divorced);
  void addChildren(int mrin, int husband, int wife, int fromYear, int untilYear);
  void marryAndRaise(int rin);
  int findCousin(int rin, int year) const;
  bool firstCousins(int a, int b) const;
  std::string dateText(const Day& d);
  void addDeletedRecords(int generation);
  void giveTitlesAndIds(int rin);

  // Record numbers start at 1 and the vector at 0. The reference goes stale as soon as addPerson
  // lets lives_ grow, so take it again, or hold a copy, across any call that adds people.
  Life& life(int rin) { return lives_[static_cast<size_t>(rin - 1)]; }
  const Life& life(int rin) const { return lives_[static_cast<size_t>(rin - 1)]; }
  Person& person(int rin) { return db_.person(rin); }
  // Days stop at 28 so that they exist in every month. The braces fix the order of the draws,
  // month before day; as plain function arguments their order would be up to the compiler.
  Day randomDay(int year) { return Day{year, rng_.between(1, 12), rng_.between(1, 28)}; }

  Lcg rng_{0x6b656c766f72ULL};
  PafDatabase db_;
  // Entry rin - 1 belongs to record rin. addPerson fills both sides together, and deleted records
  // keep their entry, so the numbering never shifts.
  std::vector<Life> lives_;
  // Record numbers of the founders and their descendants by generation. Partners from outside and
  // deleted copies are left out, so they are never picked to marry again or as a cousin.
  std::vector<std::vector<int>> generations_;
  // Each special family is made once, by the first person that qualifies.
  bool widowerDone_ = false, widowDone_ = false, divorceDone_ = false, cousinsDone_ = false;
  bool longNameDone_ = false, threeNamesDone_ = false, juniorDone_ = false;
  int doctors_ = 0;
};

// One draw from 0 to 99 is tested against rising limits, so each share is the gap between two of
// them. Before 1850, 0 to 5 gives ABT with the year and 6 to 8 gives BEF, and 26 upwards, 74 in a
// hundred, the exact day; from 1850 on the exact day takes 88.
std::string SampleBuilder::dateText(const Day& d) {
  const bool early = d.year < 1850;
  const int r = rng_.below(100);
  const std::string year = std::to_string(d.year);
  const std::string month = kMonthNames[d.month - 1];
  if (r < (early ? 6 : 2)) return "ABT " + year;
  if (r < (early ? 9 : 3)) return "BEF " + year;
  if (r < (early ? 11 : 4)) return "AFT " + year;
  if (r < (early ? 17 : 7)) return month + " " + year;
  if (r < (early ? 21 : 9)) return year;
  if (r < (early ? 25 : 11)) return "ABT " + exactText(d);
  if (r < (early ? 26 : 12)) return "AFT " + exactText(d);
  return exactText(d);
}

int SampleBuilder::addPerson(char sex, const std::string& surname, Day birth, int generation,
                             int father, int mother, size_t home, bool descendant) {
  Person p;
  p.sex = sex;
  p.surname = surname;
  const std::vector<std::string>& given = sex == 'M' ? kMaleNames : kFemaleNames;
  p.given1 = rng_.pick(given);
  if (rng_.chance(65)) p.given2 = rng_.pick(given);
  // The same name drawn twice leaves the person with one given name.
  if (p.given2 == p.given1) p.given2.clear();
  p.birthDate = dateText(birth);
  p.birthPlace = kPlaces[home];
  if (birth.year < 1900 && rng_.chance(55)) {
    p.christeningDate = exactText(addDays(birth, rng_.between(3, 45)));
    p.christeningPlace = {kPlaces[home][0], "", "", kPlaces[home][3]};
  }
  const int rin = db_.addPerson(p);
  Life l;
  l.sex = sex;
  l.birth = birth;
  l.generation = generation;
  l.father = father;
  l.mother = mother;
  l.home = home;
  l.descendant = descendant;
  lives_.push_back(l);
  return rin;
}

// Can be called again for the same person: marryOutsider replaces a death that giveDeath has
// already chosen.
void SampleBuilder::setDeath(int rin, int year) {
  Life& l = life(rin);
  Person& p = person(rin);
  Day death = randomDay(year);
  // A random day in the birth year could fall before the birth, so the death is counted from the
  // birth instead. That may run into the next year, which is why deathYear is read back from the
  // day and not from the argument.
  if (year == l.birth.year) death = addDays(l.birth, rng_.between(10, 200));
  l.deathYear = death.year;
  p.deathDate = dateText(death);
  // The draw stops short of the last entry of kPlaces, which names only a country.
  const size_t place = rng_.chance(12) ? static_cast<size_t>(rng_.below(11)) : l.home;
  p.deathPlace = kPlaces[place];
  // Cleared first, because a burial left from an earlier call would otherwise survive when no new
  // one is drawn.
  p.burialDate.clear();
  p.burialPlace = {};
  if (rng_.chance(80)) {
    p.burialDate = exactText(addDays(death, rng_.between(2, 7)));
    p.burialPlace = {kPlaces[place][0], kPlaces[place][1], "", ""};
  }
}

// Most people born after 1930 are still alive; everyone else dies between
// the minimum age and the last death year of the sample.
void SampleBuilder::giveDeath(int rin, int minimumAge) {
  const int born = life(rin).birth.year;
  if (born > 1930 && rng_.chance(88)) return;
  int age = 0;
  if (minimumAge == 0 && rng_.chance(7)) {
    age = rng_.between(0, 4);
  } else if (rng_.chance(15)) {
    // The minimum lifts both ends of the range, so the range never turns upside down: a minimum of
    // 50 gives exactly 50 here and 50 to 93 below.
    age = rng_.between(std::max(minimumAge, 18), std::max(minimumAge, 45));
  } else {
    age = rng_.between(std::max(minimumAge, 45), std::max(minimumAge, 93));
  }
  int year = born + age;
  // An age that leads past the last death year means still alive for those born after 1930. The
  // others are moved back into the last seven years: born 1930 and aged 93 would be 2023, and
  // becomes 2016 to 2022.
  if (year > kLastDeathYear) {
    if (born > 1930) return;
    year = std::max(born + minimumAge, kLastDeathYear - rng_.between(0, 6));
  }
  setDeath(rin, year);
}

// Someone who dies in that very year does not count as alive, so a wedding never falls in a year
// of death known by then.
bool aliveIn(const Life& l, int year) { return l.deathYear == kLiving || l.deathYear > year; }

// A husband or wife from outside the family, born in `birthYear` and alive
// at least until `aliveUntil`.
int SampleBuilder::addOutsider(int partner, int birthYear, int aliveUntil) {
  const Life p = life(partner);
  const char sex = p.sex == 'M' ? 'F' : 'M';
  const std::string surname = rng_.pick(kSurnames);
  const size_t home = rng_.chance(70) ? p.home : static_cast<size_t>(rng_.below(11));
  const int rin = addPerson(sex, surname, randomDay(birthYear), p.generation, 0, 0, home, false);
  // The added 1 puts the death after `aliveUntil`: born 1778 and alive until 1801 gives a minimum
  // age of 24, so 1802 at the earliest. Titles come afterwards because they depend on the age at
  // death.
  giveDeath(rin, aliveUntil - birthYear + 1);
  giveTitlesAndIds(rin);
  return rin;
}

// A wife up to six years younger than her husband, a husband up to six
// years older than his wife, never younger than 18 at the wedding.
int SampleBuilder::outsiderBirthYear(int rin, int year) {
  const Life& l = life(rin);
  const int born =
      l.sex == 'M' ? l.birth.year + rng_.between(0, 6) : l.birth.year - rng_.between(0, 6);
  // Counted in whole years. For a husband born in 1800 who marries in 1822, a draw of 6 gives
  // 1806, which is moved back to 1804.
  return std::min(born, year - 18);
}

int SampleBuilder::addMarriage(int husband, int wife, int year, bool divorced) {
  Marriage m;
  m.husband = husband;
  m.wife = wife;
  m.date = dateText(randomDay(year));
  m.divorced = divorced;
  life(husband).married = true;
  life(wife).married = true;
  return db_.addMarriage(m);
}

// Children come one to three years apart until the wanted number or the last possible year is
// reached, so a marriage may stay childless. That year is the earliest of `untilYear`, the
// mother's 43rd year, the last birth year and either parent's death. An early death must therefore
// be set before this is called.
void SampleBuilder::addChildren(int mrin, int husband, int wife, int fromYear, int untilYear) {
  const Life mother = life(wife);
  int last = std::min({untilYear, mother.birth.year + 43, kLastBirthYear});
  for (int parent : {husband, wife}) {
    if (life(parent).deathYear != kLiving) last = std::min(last, life(parent).deathYear);
  }
  const int generation = std::max(life(husband).generation, mother.generation) + 1;
  const int wanted = generation <= 3 ? rng_.between(1, 5) : rng_.between(1, 3);
  const bool fatherDescends = life(husband).descendant;
  const size_t home = fatherDescends ? life(husband).home : mother.home;
  // Read from the record at this point, so a surname changed after the wedding was planned reaches
  // the children.
  const std::string surname = person(husband).surname;
  std::vector<int> children;
  int year = fromYear + rng_.between(1, 2);
  for (int k = 0; k < wanted && year <= last; ++k) {
    const char sex = rng_.chance(50) ? 'M' : 'F';
    const Day birth = randomDay(year);
    const int rin = addPerson(sex, surname, birth, generation, husband, wife, home, true);
    giveDeath(rin, 0);
    giveTitlesAndIds(rin);
    children.push_back(rin);
    // Puts the child in line to marry when build reaches the next generation.
    generations_[static_cast<size_t>(generation)].push_back(rin);
    year += rng_.between(1, 3);
  }
  db_.marriage(mrin).children = children;
}

void SampleBuilder::giveTitlesAndIds(int rin) {
  Life& l = life(rin);
  Person& p = person(rin);
  if (l.birth.year >= 1870 && rng_.chance(25)) {
    char id[32];
    if (rng_.chance(50)) {
      std::snprintf(id, sizeof id, "%04d-%05d", l.birth.year, rng_.between(0, 99999));
    } else {
      std::snprintf(id, sizeof id, "K-%d", rng_.between(100, 9999));
    }
    p.idNumber = id;
  }
  // Nobody who died before 30 becomes a doctor.
  const bool adult = l.deathYear == kLiving || l.deathYear - l.birth.year >= 30;
  if (doctors_ < 3 && adult && l.birth.year >= 1840 && rng_.chance(4)) {
    p.title = "Dr";
    ++doctors_;
  }
  if (!threeNamesDone_ && l.generation == 4 && !p.given2.empty()) {
    const std::vector<std::string>& given = l.sex == 'M' ? kMaleNames : kFemaleNames;
    // Takes the name after the second one in the list, wrapping at the end, without a draw:
    // Zillah, the last of the women's names, is followed by Adelind.
    p.given3 =
        given[(std::find(given.begin(), given.end(), p.given2) - given.begin() + 1) % given.size()];
    threeNamesDone_ = true;
  }
  // A son named after his father, in the years when that was common.
  const int father = l.father;
  // The father must be a descendant and both titles still empty, so that Jr and Sr never overwrite
  // Dr. This is why the doctors are chosen first.
  if (!juniorDone_ && l.sex == 'M' && l.birth.year >= 1880 && father != 0 &&
      life(father).descendant && person(father).title.empty() && p.title.empty()) {
    p.given1 = person(father).given1;
    p.title = "Jr";
    person(father).title = "Sr";
    juniorDone_ = true;
  }
}

bool SampleBuilder::firstCousins(int a, int b) const {
  const Life& x = life(a);
  const Life& y = life(b);
  // Unknown parents must be turned away here, as life(0) would index outside the vector. Children
  // of one father are siblings, not cousins.
  if (x.father == 0 || y.father == 0 || x.father == y.father) return false;
  std::vector<int> gx, gy;
  for (int parent : {x.father, x.mother})
    gx.insert(gx.end(), {life(parent).father, life(parent).mother});
  for (int parent : {y.father, y.mother})
    gy.insert(gy.end(), {life(parent).father, life(parent).mother});
  for (int g : gx) {
    // Partners from outside have parents 0. Without the test for 0, any two people with such a
    // parent each would seem to share a grandparent.
    if (g != 0 && std::find(gy.begin(), gy.end(), g) != gy.end()) return true;
  }
  return false;
}

// Returns the first match in order of entry, or 0 when there is none. The candidate must be of the
// other sex, unmarried, 18 or over by year and alive after the wedding year.
int SampleBuilder::findCousin(int rin, int year) const {
  const Life& me = life(rin);
  for (int other : generations_[static_cast<size_t>(me.generation)]) {
    const Life& o = life(other);
    if (o.sex == me.sex || o.married || year - o.birth.year < 18 || !aliveIn(o, year)) continue;
    if (firstCousins(rin, other)) return other;
  }
  return 0;
}

// Marries `rin` to someone from outside the family and raises their
// children; a partner who dies early (`partnerDies`, 0 = not early) or a
// divorce ends the children. Returns the new partner.
int SampleBuilder::marryOutsider(int rin, int year, bool divorced, int partnerDies) {
  const bool man = life(rin).sex == 'M';
  const int partner = addOutsider(rin, outsiderBirthYear(rin, year), year + 1);
  // Must come before addChildren, which ends the births at the partner's death year.
  if (partnerDies != 0) setDeath(partner, partnerDies);
  const int husband = man ? rin : partner, wife = man ? partner : rin;
  // The first woman of generation 3 to marry an outsider gives her husband the long surname. It is
  // set before the children are added, so they carry it too.
  if (!longNameDone_ && !man && life(rin).generation == 3) {
    person(husband).surname = kLongSurname;
    longNameDone_ = true;
  }
  const int mrin = addMarriage(husband, wife, year, divorced);
  addChildren(mrin, husband, wife, year, divorced ? year + 8 : kLastBirthYear);
  return partner;
}

void SampleBuilder::marryAndRaise(int rin) {
  const Life me = life(rin);  // a copy: adding people moves the lives
  // Someone may already be married as the cousin of an earlier person in the list. The limit is
  // tested only before a marriage, so the partners and children that follow can take the total
  // past it.
  if (me.married || db_.personCount() > kPeopleLimit) return;
  const bool man = me.sex == 'M';
  const int year = me.birth.year + (man ? rng_.between(22, 31) : rng_.between(19, 27));
  if (year > 2015 || !aliveIn(me, year)) return;
  if (!cousinsDone_ && me.generation == 4) {
    if (const int cousin = findCousin(rin, year); cousin != 0) {
      cousinsDone_ = true;
      const int husband = man ? rin : cousin, wife = man ? cousin : rin;
      addChildren(addMarriage(husband, wife, year, false), husband, wife, year, kLastBirthYear);
      return;
    }
  }
  // Founders skip this draw and go on to marry, since without them there would be no descendants.
  if (me.generation != 0 && !rng_.chance(56)) return;
  // Some couples move away and raise their children elsewhere.
  if (rng_.chance(25))
    life(rin).home = static_cast<size_t>(rng_.below(static_cast<int>(kPlaces.size())));
  const bool widowed =
      (!widowerDone_ && man && me.generation == 2) || (!widowDone_ && !man && me.generation == 3);
  const bool divorce = !divorceDone_ && me.generation == 5;
  // A wedding in 1830 with a draw of 7 ends with the partner's death in 1837, and the second
  // wedding falls in 1838 to 1840 if the survivor is still alive.
  const int partnerDies = widowed ? year + rng_.between(5, 9) : 0;
  marryOutsider(rin, year, divorce, partnerDies);
  if (widowed) {
    (man ? widowerDone_ : widowDone_) = true;
    const int again = partnerDies + rng_.between(1, 3);
    if (aliveIn(me, again)) marryOutsider(rin, again, false, 0);
  }
  if (divorce) {
    divorceDone_ = true;
    // Children of the first marriage stop eight years after the wedding, so the two families do
    // not overlap: married in 1950, last child by 1958, married again in 1960 to 1963.
    const int again = year + rng_.between(10, 13);
    if (again <= 2015 && aliveIn(me, again)) marryOutsider(rin, again, false, 0);
  }
}

// Records entered twice or by mistake and deleted again, as happens in
// every real database: they keep their slots and sit on the deleted chains.
void SampleBuilder::addDeletedRecords(int generation) {
  const std::vector<int>& people = generations_[static_cast<size_t>(generation)];
  if (people.empty()) return;
  const int original = people[people.size() / 2];
  if (generation == 1 || generation == 3 || generation == 5) {
    const Life l = life(original);
    const std::string surname = person(original).surname;
    const std::string given = person(original).given1;
    // The copy has no parents and is not entered in generations_. Its first name is then
    // overwritten with the original's, while the second name and the wording of the birth date are
    // drawn anew.
    const int copy = addPerson(l.sex, surname, l.birth, l.generation, 0, 0, l.home, false);
    person(copy).given1 = given;
    db_.deletePerson(copy);
  }
  if (generation == 4) {
    // A marriage typed into the wrong family, then deleted.
    auto first = [&](char sex) {
      auto it =
          std::find_if(people.begin(), people.end(), [&](int r) { return life(r).sex == sex; });
      return it == people.end() ? 0 : *it;
    };
    // Goes straight to the database and not through addMarriage, so neither person is marked as
    // married. A sex missing from the generation gives 0 for that partner.
    const int mistake = db_.addMarriage(Marriage{first('M'), first('F'), "12 MAY 1901"});
    db_.deleteMarriage(mistake);
  }
}

PafDatabase SampleBuilder::build() {
  // Ten lists suffice: the loop below marries generations 0 to 8, so the last children land in
  // list 9 and have none of their own.
  generations_.assign(10, {});
  for (size_t f = 0; f < 3; ++f) {
    const int rin = addPerson('M', kSurnames[f], randomDay(1758 + 6 * static_cast<int>(f)), 0, 0, 0,
                              f * 3, true);
    // A founder lives to at least 40, and men marry at 31 at the latest, so each is alive for his
    // wedding.
    giveDeath(rin, 40);
    generations_[0].push_back(rin);
  }
  for (size_t g = 0; g + 1 < generations_.size(); ++g) {
    // Copied: marrying adds children to the next generation, never this one.
    const std::vector<int> people = generations_[g];
    for (int rin : people) marryAndRaise(rin);
    addDeletedRecords(static_cast<int>(g));
  }
  // A member is not moved out by a plain return, so the move is spelled out. It empties the
  // builder, which can therefore build only once.
  return std::move(db_);
}

}  // namespace

// A fresh builder for each call starts from the same seed, so repeated calls give equal databases.
PafDatabase buildSampleFamily() { return SampleBuilder().build(); }

bool writeSampleFamily(const std::string& directory) {
  return buildSampleFamily().write(directory);
}

}  // namespace kelvor::pafwriter
