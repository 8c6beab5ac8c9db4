/*
 * Words the issues counted while a tree was read as lines of plain text. treeReportLines goes
 * through the same table of words twice by way of sentences(), once for losses and once for
 * repairs, then puts the notes before the repairs and adds the single issues if asked. The table
 * is indexed by the value of TreeIssue, so its rows must stand in the order of that enum. Nothing
 * is kept between calls.
 */
#include "tree/tree_report.h"

#include <algorithm>

namespace kelvor::tree {

namespace {

// `one` and `many` follow a number and leave out the full stop, which sentences() adds. `outcome`
// is joined straight to the text of a detail, so it brings its own "; " or is an empty string; a
// null pointer there would break the joining.
struct IssueWords {
  bool loss;  // what the lists or the tree lack, not damage repaired
  const char* one;
  const char* many;
  const char* outcome;  // after a detail: what became of it
};

// Indexed by TreeIssue.
constexpr IssueWords kWords[kTreeIssueCount] = {
    {true, "event whose date is no day of its calendar (such as 30 FEB) was left out of the lists",
     "events whose dates are no day of their calendar (such as 30 FEB) were left out of the lists",
     "; the event is left out of the lists"},
    {true, "event whose date could not be read was left out of the lists",
     "events whose dates could not be read were left out of the lists",
     "; the event is left out of the lists"},
    {true, "event dated in a calendar other than the Gregorian or Julian was left out of the lists",
     "events dated in a calendar other than the Gregorian or Julian were left out of the lists",
     "; the event is left out of the lists"},
    {false, "pointer to a record that does not exist was ignored",
     "pointers to records that do not exist were ignored", ""},
    {false, "chain of links that came back to a record it had passed was ended there",
     "chains of links that came back to a record they had passed were ended there", ""},
    {false, "FAMS or FAMC link that the family does not confirm was ignored",
     "FAMS or FAMC links that the family does not confirm were ignored", ""},
    {false, "record reused the identifier of an earlier record; pointers lead to the earlier one",
     "records reused the identifier of an earlier record; pointers lead to the earlier one", ""},
    {false, "child listed twice in one family was kept once",
     "children listed twice in one family were kept once", ""},
    {false, "second HUSB or WIFE line of a family was ignored",
     "second HUSB or WIFE lines of families were ignored", ""},
    {true, "individual with more than 65535 families of one kind kept the first 65535",
     "individuals with more than 65535 families of one kind kept the first 65535", ""},
    {false, "line without a level number was skipped", "lines without a level number were skipped",
     ""},
    {false, "line that skipped a level was read as one level below the line before it",
     "lines that skipped a level were read as one level below the line before them", ""},
    {false, "NUL byte was removed", "NUL bytes were removed", ""},
    {true, "value longer than 1 MiB was cut to 1 MiB", "values longer than 1 MiB were cut to 1 MiB",
     ""},
    {false, "byte that is no character of the file's character set was replaced by U+FFFD",
     "bytes that are no character of the file's character set were replaced by U+FFFD", ""},
    {true, "text was left out because the texts of the file pass 4 GiB",
     "texts were left out because the texts of the file pass 4 GiB", ""},
};

// A kind added without its words would leave the last ones empty.
static_assert(kWords[kTreeIssueCount - 1].one != nullptr);

std::vector<std::string> sentences(const TreeIssues& issues, bool losses) {
  std::vector<std::string> out;
  for (size_t i = 0; i < kTreeIssueCount; ++i) {
    const TreeIssue issue = static_cast<TreeIssue>(i);
    const int64_t count = issues.count(issue);
    // Kinds that did not happen give no sentence, and the flag makes each kind appear in just one
    // of the two calls.
    if (count == 0 || kWords[i].loss != losses) continue;
    std::string text = std::to_string(count) + " " + (count == 1 ? kWords[i].one : kWords[i].many);
    if (issues.firstLine(issue) > 0) {
      text += " (first on line " + std::to_string(issues.firstLine(issue)) + ")";
    }
    out.push_back("  " + text + ".");
  }
  return out;
}

std::vector<std::string> detailLines(const TreeIssues& issues) {
  std::vector<TreeIssueDetail> details = issues.details();
  // The sort is stable, so several issues of one line keep the order in which they were recorded.
  std::stable_sort(
      details.begin(), details.end(),
      [](const TreeIssueDetail& a, const TreeIssueDetail& b) { return a.line < b.line; });
  std::vector<std::string> out;
  for (const TreeIssueDetail& d : details) {
    out.push_back("  line " + std::to_string(d.line) + ": " + d.text +
                  kWords[static_cast<size_t>(d.issue)].outcome);
  }
  // The list of details can be shorter than the number of issues; this line gives the rest as a
  // number, so the reader does not take the list for complete.
  if (issues.detailsLeftOut() > 0) {
    out.push_back("  and " + std::to_string(issues.detailsLeftOut()) + " more, not named");
  }
  return out;
}

}  // namespace

// The part on losses is there even when nothing was lost, since its absence could be misread. The
// other two headings appear only with lines below them.
std::vector<std::string> treeReportLines(const TreeIssues& issues,
                                         const std::vector<std::string>& notes, bool details) {
  std::vector<std::string> out;
  const std::vector<std::string> losses = sentences(issues, true);
  if (losses.empty()) {
    out.push_back("Nothing had to be cut or dropped.");
  } else {
    out.push_back("Cut or dropped:");
    out.insert(out.end(), losses.begin(), losses.end());
  }
  std::vector<std::string> repairs = sentences(issues, false);
  // Each note is put at the very front, so they are taken from last to first to end up in their
  // given order: of the notes A and B, B goes in first and A then lands before it.
  for (auto note = notes.rbegin(); note != notes.rend(); ++note) {
    repairs.insert(repairs.begin(), "  " + *note);
  }
  if (!repairs.empty()) {
    out.push_back("Repaired or guessed:");
    out.insert(out.end(), repairs.begin(), repairs.end());
  }
  if (details) {
    const std::vector<std::string> named = detailLines(issues);
    if (!named.empty()) {
      out.push_back("Details:");
      out.insert(out.end(), named.begin(), named.end());
    }
  }
  return out;
}

}  // namespace kelvor::tree
