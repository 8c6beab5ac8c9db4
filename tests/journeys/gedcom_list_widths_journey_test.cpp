// The lists of code page 437 of a GEDCOM tree (plain file and its index,
// comma-quote, Calendar Creator), made by the real binary: each name is
// fitted by its texts whole, by the same rules as the names of a PAF
// database, and cut only at the widths of its line, however long its texts
// (a name of 1 MiB included).
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "pafwrite/paf_writer.h"
#include "support/journey.h"
#include "support/temp_dir.h"

namespace kelvor::testing {
namespace {

// The lines of every list hold 120 characters.
constexpr size_t kLineLength = 120;

// A NAME value of about 1 MiB that the GEDCOM reader keeps whole (it cuts
// a value at 1 MiB).
constexpr size_t kMiB = size_t{1} << 20;
const std::string kLongGiven = "Z" + std::string(kMiB - 64, 'z');
const std::string kLongSurname(kMiB - 64, 'W');

// One person, born on `day` January 1990 as RIN `day`, and the name each
// list shows: given first fitted to 62 characters (the list with RINs) and
// to 100 (Calendar Creator), and surname first (the index and the
// comma-quote file), before the line cuts them.
struct LongName {
  const char* what;
  std::string name;  // the GEDCOM NAME
  std::string givenFirst;
  std::string calendarName;
  std::string indexName;
};

const LongName kLongNames[] = {
    {"a long given name", "Bartholomew-Maximilian /Smith/", "Bartholomew-Maximilian SMITH",
     "Bartholomew-Maximilian SMITH", "SMITH, Bartholomew-Maximilian"},
    {"a long surname", "Thomas /Featherstonehaugh-Cholmondeley/",
     "Thomas FEATHERSTONEHAUGH-CHOLMONDELEY", "Thomas FEATHERSTONEHAUGH-CHOLMONDELEY",
     "FEATHERSTONEHAUGH-CHOLMONDELEY, Thomas"},
    // 77 characters whole: the third given name becomes its initial.
    {"three long given names",
     "Wilhelmina-Charlotte Augusta-Fredericka Henrietta-Louisette /Featherstonehaugh/",
     "Wilhelmina-Charlotte Augusta-Fredericka H FEATHERSTONEHAUGH",
     "Wilhelmina-Charlotte Augusta-Fredericka Henrietta-Louisette FEATHERSTONEHAUGH",
     "FEATHERSTONEHAUGH, Wilhelmina-Charlotte Augusta-Fredericka Henrietta-Louisette"},
    // 108 characters whole; 99 with the third given name an initial, which
    // fits the calendar's 100 but not 62, where the initials alone fit.
    {"long given names of which only the initials fit",
     "Maximilian-Bartholomew-Christopher-Jonas Fitzwilliam-Montgomery-Alban Alexander "
     "/Wolkenstein-Trostburg-Rod/",
     "M F A WOLKENSTEIN-TROSTBURG-ROD",
     "Maximilian-Bartholomew-Christopher-Jonas Fitzwilliam-Montgomery-Alban A "
     "WOLKENSTEIN-TROSTBURG-ROD",
     "WOLKENSTEIN-TROSTBURG-ROD, Maximilian-Bartholomew-Christopher-Jonas "
     "Fitzwilliam-Montgomery-Alban Alexander"},
    // 72 characters with the title: the title goes at 62.
    {"a long title", "John /Smith/ Grand-Duke-of-Saxe-Coburg-and-Gotha-and-all-the-lands-beyond",
     "John SMITH", "John SMITH Grand-Duke-of-Saxe-Coburg-and-Gotha-and-all-the-lands-beyond",
     "SMITH, John Grand-Duke-of-Saxe-Coburg-and-Gotha-and-all-the-lands-beyond"},
    {"a given name of 1 MiB", kLongGiven + " /Smith/", "Z SMITH", "Z SMITH",
     "SMITH, " + kLongGiven},
    // No shorter form fits: the surname alone, whatever its length.
    {"a surname of 1 MiB", "Anna /" + kLongSurname + "/", kLongSurname, kLongSurname,
     kLongSurname + ", Anna"},
    // Each letter the code page lacks is a plain one.
    {"a long surname of letters the code page lacks", "Jan /Województwo-łódzkie-Mazowieckie/",
     "Jan WOJEWODZTWO-LODZKIE-MAZOWIECKIE", "Jan WOJEWODZTWO-LODZKIE-MAZOWIECKIE",
     "WOJEWODZTWO-LODZKIE-MAZOWIECKIE, Jan"},
};

// The couple: the man of the long surname and the woman of three long
// given names, married on 30 January 1990.
constexpr int kHusband = 2;
constexpr int kWife = 3;

std::string longNamesTree() {
  std::string t = "0 HEAD\n1 CHAR UTF-8\n";
  int rin = 0;
  for (const LongName& c : kLongNames) {
    ++rin;
    t += "0 @I" + std::to_string(rin) + "@ INDI\n1 NAME " + c.name + "\n1 BIRT\n2 DATE " +
         std::to_string(rin) + " JAN 1990\n";
    if (rin == kHusband || rin == kWife) t += "1 FAMS @F1@\n";
  }
  t += "0 @F1@ FAM\n1 HUSB @I" + std::to_string(kHusband) + "@\n1 WIFE @I" + std::to_string(kWife) +
       "@\n1 MARR\n2 DATE 30 JAN 1990\n0 TRLR\n";
  return t;
}

// A line as the lists write it: cut at its width, without trailing blanks.
std::string cut(const std::string& line) {
  std::string text = line.substr(0, kLineLength);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string rightAligned(int number, size_t width) {
  std::string text = std::to_string(number);
  return std::string(width - std::min(width, text.size()), ' ') + text;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string thisYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::to_string(local.tm_year + 1900);
}

class GedcomListWidths : public ::testing::Test {
 protected:
  // The lines of a run on `file`, before 2000.
  std::vector<std::string> lines(const std::string& file, std::vector<std::string> options) {
    options.insert(options.begin(), {"--batch", "--before=1999"});
    options.push_back(file);
    const JourneyHome::Run run = home_.batch(options);
    EXPECT_EQ(run.status, 0) << run.err;
    return linesOf(run.out);
  }
  // Fails for each expected line the list does not hold.
  static void expectLines(const std::vector<std::string>& list,
                          const std::vector<std::pair<std::string, std::string>>& expected,
                          const std::string& layout) {
    for (const auto& [what, line] : expected) {
      if (std::find(list.begin(), list.end(), line) != list.end()) continue;
      std::string shown;
      for (const std::string& l : list) shown += l.substr(0, 200) + "\n";
      ADD_FAILURE() << what << ", " << layout << ": no line\n"
                    << line.substr(0, 200) << "\nin\n"
                    << shown;
    }
  }
  JourneyHome home_;
};

TEST_F(GedcomListWidths, EachNameIsCutOnlyAtTheWidthsOfItsLine) {
  const std::string gedcom = home_.file("long.ged");
  writeText(gedcom, longNamesTree());
  std::vector<std::pair<std::string, std::string>> plain, comma, calendar;
  int rin = 0;
  for (const LongName& c : kLongNames) {
    ++rin;
    const std::string day = std::to_string(rin);
    const std::string date = rightAligned(rin, 2) + " Jan 1990";
    const std::string number = std::to_string(rin);
    plain.emplace_back(c.what, cut(date + " " + rightAligned(rin, 5) + " " + c.givenFirst));
    plain.emplace_back(std::string(c.what) + " (index)",
                       cut(c.indexName + " (" + number + ") - " + date));
    comma.emplace_back(c.what, cut(day + ",1,1990," + number + ",\"" + c.indexName + "\""));
    calendar.emplace_back(c.what, cut(rightAligned(rin, 2) + "/1/" + thisYear() + ",\"" +
                                      rightAligned(rin, 5) + " " + c.calendarName + " (1990)\""));
  }
  expectLines(lines(gedcom, {"--to=plain", "--index"}), plain, "plain file");
  expectLines(lines(gedcom, {"--to=comma-quote"}), comma, "comma-quote file");
  expectLines(lines(gedcom, {"--to=calendar"}), calendar, "Calendar Creator file");

  const LongName& husband = kLongNames[kHusband - 1];
  const LongName& wife = kLongNames[kWife - 1];
  const std::string date = "30 Jan 1990";
  expectLines(
      lines(gedcom, {"--events=all-marriages", "--to=plain", "--index"}),
      {{"the couple", cut(date + "     1 " + husband.givenFirst + " and " + wife.givenFirst)},
       {"the husband's index line",
        cut(husband.indexName + " and " + wife.givenFirst + " - (1) " + date)},
       {"the wife's index line",
        cut(wife.indexName + " and " + husband.givenFirst + " - (1) " + date)}},
      "marriages");
  expectLines(
      lines(gedcom, {"--events=all-marriages", "--to=comma-quote"}),
      {{"the couple", cut("30,1,1990,1,\"" + husband.indexName + "\",\"" + wife.indexName + "\"")}},
      "marriages, comma-quote file");
  expectLines(lines(gedcom, {"--events=all-marriages", "--to=calendar"}),
              {{"the couple", cut("30/1/" + thisYear() + ",\"" + husband.givenFirst + " and " +
                                  wife.givenFirst + " (1990)\"")}},
              "marriages, Calendar Creator file");
}

// People whose every name part a PAF record holds (17 characters at most),
// among them names that take the shorter forms: with the married surname
// of Maximilianusworth's husband, "(OBERHOLLENZELLER) FEATHERSTONEHAUGH",
// her given names fit only with the second and third as initials.
struct ShortPerson {
  std::string given1, given2, given3, surname, title, id;
  char sex;
};

const ShortPerson kShortPeople[] = {
    {"John", "", "", "Smith", "Jr", "A-77", 'M'},
    {"Bartholomewsworth", "Christophersonnes", "Maximilianusworth", "Featherstonehaugh", "III",
     "B-1", 'M'},
    {"Maximilianusworth", "Christophersonnes", "Bartholomewsworth", "Oberhollenzeller", "", "",
     'F'},
    {"Mary", "Ann", "", "Jones", "", "C-12345678", 'F'},
    {"", "", "", "Nobody", "", "", 'M'},
    {"Alone", "", "", "", "Dr", "", 'F'},
};

// The couples by RIN: husband, wife.
const std::pair<int, int> kShortCouples[] = {{2, 3}, {1, 4}};

std::string shortTree() {
  std::string t = "0 HEAD\n1 CHAR UTF-8\n";
  int rin = 0;
  for (const ShortPerson& p : kShortPeople) {
    ++rin;
    std::string given = p.given1;
    for (const std::string* more : {&p.given2, &p.given3}) {
      if (!more->empty()) given += " " + *more;
    }
    if (!given.empty()) given += " ";
    t += "0 @I" + std::to_string(rin) + "@ INDI\n1 NAME " + given + "/" + p.surname + "/" +
         (p.title.empty() ? "" : " " + p.title) + "\n1 SEX " + std::string(1, p.sex) +
         "\n1 BIRT\n2 DATE " + std::to_string(rin) + " JAN 1990\n";
    if (!p.id.empty()) t += "1 REFN " + p.id + "\n";
    int mrin = 0;
    for (const auto& [husband, wife] : kShortCouples) {
      ++mrin;
      if (husband == rin || wife == rin) t += "1 FAMS @F" + std::to_string(mrin) + "@\n";
    }
  }
  int mrin = 0;
  for (const auto& [husband, wife] : kShortCouples) {
    ++mrin;
    t += "0 @F" + std::to_string(mrin) + "@ FAM\n1 HUSB @I" + std::to_string(husband) +
         "@\n1 WIFE @I" + std::to_string(wife) + "@\n1 MARR\n2 DATE " + std::to_string(mrin) +
         " FEB 1990\n";
  }
  return t + "0 TRLR\n";
}

pafwriter::PafDatabase shortDatabase() {
  pafwriter::PafDatabase db;
  int rin = 0;
  for (const ShortPerson& p : kShortPeople) {
    ++rin;
    db.addPerson(pafwriter::Person{.surname = p.surname,
                                   .given1 = p.given1,
                                   .given2 = p.given2,
                                   .given3 = p.given3,
                                   .title = p.title,
                                   .sex = p.sex,
                                   .birthDate = std::to_string(rin) + " JAN 1990",
                                   .idNumber = p.id});
  }
  int mrin = 0;
  for (const auto& [husband, wife] : kShortCouples) {
    ++mrin;
    db.addMarriage(pafwriter::Marriage{
        .husband = husband, .wife = wife, .date = std::to_string(mrin) + " FEB 1990"});
  }
  return db;
}

TEST_F(GedcomListWidths, NamesAPafRecordCanHoldShowAsInThePafDatabase) {
  const std::string gedcom = home_.file("short.ged");
  writeText(gedcom, shortTree());
  const std::string database = home_.subdir("short");
  ASSERT_TRUE(shortDatabase().write(database));
  const std::vector<std::vector<std::string>> runs = {
      {"--to=plain", "--index"},
      {"--to=plain", "--index", "--married-names"},
      {"--to=plain", "--index", "--identifier=id"},
      {"--to=plain", "--index", "--identifier=none"},
      {"--to=comma-quote", "--married-names"},
      {"--to=comma-quote", "--identifier=id"},
      {"--to=calendar", "--married-names"},
      {"--to=calendar", "--identifier=none"},
      {"--events=all-marriages", "--to=plain", "--index"},
      {"--events=all-marriages", "--to=plain", "--index", "--identifier=none"},
      {"--events=all-marriages", "--to=comma-quote"},
      {"--events=all-marriages", "--to=calendar"},
  };
  for (const std::vector<std::string>& options : runs) {
    std::string named;
    for (const std::string& option : options) named += " " + option;
    const std::vector<std::string> fromPaf = lines(database, options);
    EXPECT_GE(fromPaf.size(), std::size(kShortCouples)) << named;
    EXPECT_EQ(lines(gedcom, options), fromPaf) << named;
  }
}

}  // namespace
}  // namespace kelvor::testing
