// The report of a reading into the tree, in words.
#include "tree/tree_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvor::tree {
namespace {

// Holds one kind's expected wording for both counts. The sentences stand here without the
// two-space indent, which told() puts in front, and `loss` settles which heading they are expected
// under.
struct Words {
  TreeIssue issue;
  bool loss;
  const char* one;   // the sentence of one, as told on line 12
  const char* many;  // of three, the first on line 12
};

// The plural rows differ from the singular in more than the number: nouns, verbs and pronouns
// change too ("whose date is" against "whose dates are"), so each sentence is spelled out rather
// than built from the other.
const Words kCases[] = {
    {TreeIssue::ImpossibleDate, true,
     "1 event whose date is no day of its calendar (such as 30 FEB) was left out of the lists "
     "(first on line 12).",
     "3 events whose dates are no day of their calendar (such as 30 FEB) were left out of the "
     "lists (first on line 12)."},
    {TreeIssue::UnreadableDate, true,
     "1 event whose date could not be read was left out of the lists (first on line 12).",
     "3 events whose dates could not be read were left out of the lists (first on line 12)."},
    {TreeIssue::OtherCalendar, true,
     "1 event dated in a calendar other than the Gregorian or Julian was left out of the lists "
     "(first on line 12).",
     "3 events dated in a calendar other than the Gregorian or Julian were left out of the lists "
     "(first on line 12)."},
    {TreeIssue::UnknownLink, false,
     "1 pointer to a record that does not exist was ignored (first on line 12).",
     "3 pointers to records that do not exist were ignored (first on line 12)."},
    {TreeIssue::LinkLoop, false,
     "1 chain of links that came back to a record it had passed was ended there (first on line "
     "12).",
     "3 chains of links that came back to a record they had passed were ended there (first on "
     "line 12)."},
    {TreeIssue::OneSidedLink, false,
     "1 FAMS or FAMC link that the family does not confirm was ignored (first on line 12).",
     "3 FAMS or FAMC links that the family does not confirm were ignored (first on line 12)."},
    {TreeIssue::DuplicateIdentifier, false,
     "1 record reused the identifier of an earlier record; pointers lead to the earlier one "
     "(first on line 12).",
     "3 records reused the identifier of an earlier record; pointers lead to the earlier one "
     "(first on line 12)."},
    {TreeIssue::ChildTwiceInFamily, false,
     "1 child listed twice in one family was kept once (first on line 12).",
     "3 children listed twice in one family were kept once (first on line 12)."},
    {TreeIssue::ExtraSpouse, false,
     "1 second HUSB or WIFE line of a family was ignored (first on line 12).",
     "3 second HUSB or WIFE lines of families were ignored (first on line 12)."},
    {TreeIssue::TooManyLinks, true,
     "1 individual with more than 65535 families of one kind kept the first 65535 (first on "
     "line 12).",
     "3 individuals with more than 65535 families of one kind kept the first 65535 (first on "
     "line 12)."},
    {TreeIssue::LineWithoutLevel, false,
     "1 line without a level number was skipped (first on line 12).",
     "3 lines without a level number were skipped (first on line 12)."},
    {TreeIssue::LevelJump, false,
     "1 line that skipped a level was read as one level below the line before it (first on line "
     "12).",
     "3 lines that skipped a level were read as one level below the line before them (first on "
     "line 12)."},
    {TreeIssue::NulByte, false, "1 NUL byte was removed (first on line 12).",
     "3 NUL bytes were removed (first on line 12)."},
    {TreeIssue::LongValue, true, "1 value longer than 1 MiB was cut to 1 MiB (first on line 12).",
     "3 values longer than 1 MiB were cut to 1 MiB (first on line 12)."},
    {TreeIssue::CharacterReplaced, false,
     "1 byte that is no character of the file's character set was replaced by U+FFFD (first on "
     "line 12).",
     "3 bytes that are no character of the file's character set were replaced by U+FFFD (first "
     "on line 12)."},
    {TreeIssue::FileTooLarge, true,
     "1 text was left out because the texts of the file pass 4 GiB (first on line 12).",
     "3 texts were left out because the texts of the file pass 4 GiB (first on line 12)."},
};

// Builds the whole report expected when a single kind was noted and no notes were passed. A loss
// gives two lines, its heading and the sentence. A repair gives three, because the report first
// says that nothing was lost. Comparing whole reports also catches a stray heading or an extra
// line.
std::vector<std::string> told(const char* sentence, bool loss) {
  if (loss) return {"Cut or dropped:", std::string("  ") + sentence};
  return {"Nothing had to be cut or dropped.",
          "Repaired or guessed:", std::string("  ") + sentence};
}

TEST(TreeReport, EachKindIsToldInItsWords) {
  // A kind added to TreeIssue without a row here stops the build. Only the number of rows is
  // compared, so a kind entered twice in place of another would still pass.
  static_assert(std::size(kCases) == kTreeIssueCount);
  for (const Words& w : kCases) {
    TreeIssues one;
    one.add(w.issue, 12, 1);
    EXPECT_EQ(treeReportLines(one, {}, false), told(w.one, w.loss));
    TreeIssues many;
    many.add(w.issue, 40, 1);
    many.add(w.issue, 12, 2);
    EXPECT_EQ(treeReportLines(many, {}, false), told(w.many, w.loss));
  }
}

TEST(TreeReport, NothingToTell) {
  // Details are asked for here, yet with no issue noted the "Details:" heading must not appear
  // either.
  EXPECT_EQ(treeReportLines(TreeIssues{}, {}, true),
            std::vector<std::string>{"Nothing had to be cut or dropped."});
}

// The notes of the reading come first among the repairs; an issue without
// a line is told without one.
TEST(TreeReport, NotesAndIssuesWithoutALine) {
  TreeIssues issues;
  issues.add(TreeIssue::CharacterReplaced, 0, 2);
  // Passing a text instead of a count notes one issue. Its text is for the details only; as these
  // are off below, just the general sentence for the kind appears.
  issues.add(TreeIssue::UnreadableDate, 7, "date \"ABT SPRING\" could not be read");
  // The unreadable date was added last but is told first, since losses come before repairs
  // whatever the order of adding.
  EXPECT_EQ(
      treeReportLines(issues, {"The file ends without its closing TRLR line; it may be cut short."},
                      false),
      (std::vector<std::string>{
          "Cut or dropped:",
          "  1 event whose date could not be read was left out of the lists (first on line 7).",
          "Repaired or guessed:",
          "  The file ends without its closing TRLR line; it may be cut short.",
          "  2 bytes that are no character of the file's character set were replaced by "
          "U+FFFD."}));
}

// With details, each named issue follows by its line, the dates with what
// became of their events, and what was only counted is told as a number.
TEST(TreeReport, DetailsNameEachIssueByLine) {
  TreeIssues issues;
  issues.add(TreeIssue::UnknownLink, 40, "pointer \"@F9@\" names no record");
  issues.add(TreeIssue::ImpossibleDate, 12, "date \"30 FEB 1950\" is not a day of its calendar");
  const std::vector<std::string> lines = treeReportLines(issues, {}, true);
  // Takes the heading and the two details from the end. The report must have at least three lines,
  // or the first iterator would lie before its beginning.
  const std::vector<std::string> details(lines.end() - 3, lines.end());
  // The ending "; the event is left out of the lists" is not in the text passed to add(): the
  // report appends it to the date issue, and the pointer issue gets no such ending.
  EXPECT_EQ(details, (std::vector<std::string>{
                         "Details:",
                         "  line 12: date \"30 FEB 1950\" is not a day of its calendar; the event "
                         "is left out of the lists",
                         "  line 40: pointer \"@F9@\" names no record"}));
  // Leaving out the details removes exactly those three lines, so asking for them adds to the
  // summary without making it longer or shorter.
  EXPECT_EQ(treeReportLines(issues, {}, false).size(), lines.size() - 3);

  TreeIssues crowded;
  for (size_t i = 0; i <= TreeIssues::kMostDetails + 1; ++i) {
    crowded.add(TreeIssue::NulByte, static_cast<int64_t>(i + 1), "a NUL byte");
  }
  EXPECT_EQ(treeReportLines(crowded, {}, true).back(), "  and 2 more, not named");
}

}  // namespace
}  // namespace kelvor::tree
