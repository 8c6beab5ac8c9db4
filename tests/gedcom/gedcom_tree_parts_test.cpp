// A GEDCOM file read on several threads, in parts cut at record starts,
// gives the very tree one reading of the whole gives: the same cache file,
// byte for byte, the same report and the same notes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "gedcom/gedcom_tree.h"
#include "support/shared_data.h"
#include "support/temp_dir.h"
#include "tree/tree_cache.h"
#include "tree/tree_check.h"

namespace kelvor::gedcom {
namespace {

const std::string kRoyal = KELVOR_SHARED_DATA "/royal92.ged";

// People in several scripts whose families stand before and after them,
// with damage of every kind the reader repairs spread through the file:
// dates it cannot read or that are no day, links to nothing or one-sided,
// a child twice, a second spouse, NUL bytes, level jumps, values
// continued, a second NAME.
std::string mixedFile(int people, std::string_view lineEnd = "\n") {
  static const char* const kGiven[] = {"Jan", "Zofia", "Иван", "Ελένη", "小明", "José"};
  static const char* const kSurnames[] = {"Nowak", "de Medici", "Brzęczyszczykiewicz", "李",
                                          "O'Brien"};
  static const char* const kDates[] = {
      "12 JAN 1712/13",        "ABT 1850",          "30 FEB 1901", "spring",    "3 MAR 1820",
      "@#DHEBREW@ 1 TSH 5000", "BET 1800 AND 1810", "29 FEB 1900", "7 JUL 1777"};
  static const char* const kPlaces[] = {"Kraków, małopolskie, Polska", "北京", "Dublin", "Zürich"};
  std::ostringstream out;
  out << "0 HEAD\n1 CHAR UTF-8\n";
  for (int i = 1; i <= people; ++i) {
    out << "0 @I" << i << "@ INDI\n1 NAME " << kGiven[i % 6] << " /" << kSurnames[i % 5] << "/\n";
    if (i % 29 == 0) out << "1 NAME Second /Name/\n";
    out << "1 SEX " << (i % 2 == 0 ? "F" : "M") << "\n1 BIRT\n2 DATE " << kDates[i % 9]
        << "\n2 PLAC " << kPlaces[i % 4] << "\n";
    if (i % 7 == 0) out << "2 CONC , more\n";
    if (i % 3 == 0) out << "1 FAMS @F" << (i + 1) / 2 << "@\n";
    if (i % 5 == 0) out << "1 FAMC @F" << i / 10 + 1 << "@\n";
    if (i % 17 == 0) out << "1 FAMC @X" << i << "@\n";
    if (i % 19 == 0) out << "5 NOTE too deep\n";
    if (i % 23 == 0) out << std::string_view("1 NOTE a\0b\n", 11);
    if (i % 31 == 0) out << "1 DEAT\n2 DATE 31 APR 1900\n";
    if (i % 37 == 0) out << "1 RIN " << i << "\n1 REFN R" << i % 50 << "\n";
    // The families stand among the people, naming some before and some
    // after them.
    if (i % 4 == 0) {
      const int f = i / 2;
      out << "0 @F" << f << "@ FAM\n1 HUSB @I" << 2 * f - 1 << "@\n1 WIFE @I" << 2 * f + 3
          << "@\n1 CHIL @I" << (3 * f) % people + 1 << "@\n";
      if (f % 3 == 0) out << "1 CHIL @I" << (3 * f) % people + 1 << "@\n1 WIFE @I1@\n";
      out << "1 MARR\n2 DATE " << kDates[f % 9] << "\n";
    }
  }
  out << "0 TRLR\n";
  std::string text = out.str();
  std::string ended;
  for (char c : text) c == '\n' ? ended.append(lineEnd) : ended.append(1, c);
  return ended;
}

std::string cacheOf(const tree::Tree& t) {
  kelvor::testing::TempDir dir;
  const std::string path = dir.path() + "tree.cache";
  EXPECT_TRUE(tree::writeTreeFile(t, 7, path).isOk());
  return kelvor::testing::readText(path);
}

void expectSame(const GedcomTree& whole, const GedcomTree& parts) {
  EXPECT_TRUE(tree::checkTree(parts.tree).isOk());
  EXPECT_TRUE(cacheOf(whole.tree) == cacheOf(parts.tree)) << "the trees differ";
  for (size_t i = 0; i < tree::kTreeIssueCount; ++i) {
    const auto issue = static_cast<tree::TreeIssue>(i);
    EXPECT_EQ(whole.issues.count(issue), parts.issues.count(issue)) << "issue " << i;
  }
  ASSERT_EQ(whole.issues.details().size(), parts.issues.details().size());
  for (size_t i = 0; i < whole.issues.details().size(); ++i) {
    const tree::TreeIssueDetail& a = whole.issues.details()[i];
    const tree::TreeIssueDetail& b = parts.issues.details()[i];
    EXPECT_TRUE(a.line == b.line && a.issue == b.issue && a.text == b.text)
        << "detail " << i << ": line " << a.line << " \"" << a.text << "\", in parts line "
        << b.line << " \"" << b.text << "\"";
  }
  EXPECT_EQ(whole.issues.detailsLeftOut(), parts.issues.detailsLeftOut());
  EXPECT_EQ(whole.notes, parts.notes);
}

GedcomTree readIn(std::string_view text, size_t threads) {
  StatusOr<GedcomTree> result =
      readGedcomTree(text, "parts.ged", TreeThreads{threads, threads == 1 ? size_t{1} << 40 : 1});
  EXPECT_TRUE(result.isOk()) << result.status().message();
  return result.isOk() ? std::move(result.value()) : GedcomTree{};
}

void expectPartsReadAsTheWhole(const std::string& text) {
  const GedcomTree whole = readIn(text, 1);
  ASSERT_GT(whole.tree.individuals.size(), 0u);
  for (size_t threads : {2, 3, 4, 9}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    expectSame(whole, readIn(text, threads));
  }
}

TEST(GedcomTreeParts, ReadAsTheWhole) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"mixed", mixedFile(3000)},
      {"CR LF", mixedFile(1000, "\r\n")},
      {"CR", mixedFile(1000, "\r")},
      {"past the named issues", mixedFile(40000)},
      {"no trailer", mixedFile(500).substr(0, mixedFile(500).size() - 7)},
      {"byte order mark", "\xEF\xBB\xBF" + mixedFile(500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectPartsReadAsTheWhole(c.text);
  }
}

TEST(GedcomTreeParts, ReadTheRoyalTreeAsTheWhole) {
  KELVOR_REQUIRE_SHARED_FILE(kRoyal);
  const std::string text = kelvor::testing::readText(kRoyal);
  expectPartsReadAsTheWhole(text);
  // And mapped, its pages let go as each part passes them.
  const StatusOr<GedcomTree> whole = readGedcomTreeFile(kRoyal, 4096, TreeThreads{1});
  const StatusOr<GedcomTree> parts = readGedcomTreeFile(kRoyal, 4096, TreeThreads{4, 1});
  ASSERT_TRUE(whole.isOk() && parts.isOk());
  expectSame(whole.value(), parts.value());
}

// A record whose identifier an earlier part's record has: the parts cannot
// tell the whole, and the whole is what is read. So it is with a header
// that tells no character set, or names one the reader knows not.
TEST(GedcomTreeParts, ReadTheWholeWhereThePartsCannotTell) {
  const std::string file = mixedFile(2000);
  const std::string cases[] = {
      file.substr(0, file.size() - 7) + "0 @I5@ INDI\n1 NAME Again /Twice/\n0 TRLR\n",
      file.substr(0, file.size() - 7) + "0 @F2@ FAM\n1 HUSB @I9@\n0 TRLR\n",
      "0 HEAD\n" + file.substr(file.find("0 @I1@")),
      "0 HEAD\n1 CHAR ANSEL\n" + file.substr(file.find("0 @I1@")),
  };
  for (const std::string& text : cases) expectPartsReadAsTheWhole(text);
}

}  // namespace
}  // namespace kelvor::gedcom
