/*
 * Tallies conversion issues by kind and turns the tallies into English sentences. The enum value
 * of an issue is the index into the counts, the first lines and the phrase table, so the enum and
 * the table must keep the same order. While a file is read, add() raises a count and may store a
 * named detail; append() joins two tallies, and describe() reads the result. Counting goes on
 * after the list of details is full.
 */
#include "gedcom/gedcom_issues.h"

namespace kelvor::gedcom {

namespace {

// The phrases follow a number and come before a period, so they have neither a capital nor a final
// stop. A phrase missing at the end of the table would still compile and leave null pointers for
// describe() to read.
struct IssueText {
  const char* one;
  const char* many;
};

// Indexed by Issue.
constexpr IssueText kTexts[kIssueCount] = {
    {"text longer than 17 bytes was cut to 17", "texts longer than 17 bytes were cut to 17"},
    {"given name after the third was dropped", "given names after the third were dropped"},
    {"surname prefix was dropped", "surname prefixes were dropped"},
    {"name prefix, name suffix or title was dropped because the record keeps one title",
     "name prefixes, name suffixes or titles were dropped because the record keeps one title"},
    {"place with more than four parts lost the parts after the fourth",
     "places with more than four parts lost the parts after the fourth"},
    {"marriage place was dropped", "marriage places were dropped"},
    {"ID number longer than 10 characters was cut to 10",
     "ID numbers longer than 10 characters were cut to 10"},
    {"individual beyond record 32767 was dropped", "individuals beyond record 32767 were dropped"},
    {"family beyond record 32767 was dropped", "families beyond record 32767 were dropped"},
    {"date that could not be read was dropped", "dates that could not be read were dropped"},
    {"date in a calendar other than the Gregorian or Julian was dropped",
     "dates in a calendar other than the Gregorian or Julian were dropped"},
    {"date that no calendar has was dropped", "dates that no calendar has were dropped"},
    {"dual year was kept as its first year", "dual years were kept as their first year"},
    {"date range, period or interpreted date was kept as its first date alone",
     "date ranges, periods or interpreted dates were kept as their first date alone"},
    {"Julian date lost its calendar mark", "Julian dates lost their calendar mark"},
    {"death or burial without a date or place was dropped",
     "deaths or burials without a date or place were dropped"},
    {"character that code page 437 lacks was replaced by a plain letter or \"?\"",
     "characters that code page 437 lacks were replaced by a plain letter or \"?\""},
    {"text was dropped because the name file is full (32767 texts)",
     "texts were dropped because the name file is full (32767 texts)"},
    {"text written in more than one case was kept in its first spelling",
     "texts written in more than one case were each kept in their first spelling"},
    {"line without a level number was skipped", "lines without a level number were skipped"},
    {"line that skipped a level was read as one level below the line before it",
     "lines that skipped a level were read as one level below the line before them"},
    {"line longer than 1024 bytes was cut to 1024",
     "lines longer than 1024 bytes were cut to 1024"},
    {"NUL byte was removed", "NUL bytes were removed"},
    {"pointer to a record that does not exist or was dropped was ignored",
     "pointers to records that do not exist or were dropped were ignored"},
    {"record reused the identifier of an earlier record; pointers lead to the earlier one",
     "records reused the identifier of an earlier record; pointers lead to the earlier one"},
    {"child listed twice in one family was kept once",
     "children listed twice in one family were kept once"},
    {"individual listed as a child of a second family was kept in the first only",
     "individuals listed as a child of a second family were kept in the first only"},
    {"individual listed twice as a spouse of one family was kept once",
     "individuals listed twice as a spouse of one family were kept once"},
    {"family with a second husband or wife kept the first",
     "families with a second husband or wife kept the first"},
    {"family whose husband is a woman and wife a man had the two swapped",
     "families whose husband is a woman and wife a man had the two swapped"},
    {"individual who would be their own ancestor was cut from their parents",
     "individuals who would be their own ancestors were cut from their parents"},
    {"FAMS or FAMC link that the family does not confirm was ignored",
     "FAMS or FAMC links that the family does not confirm were ignored"},
    {"line of an oversized record was ignored", "lines of oversized records were ignored"},
    {"line was ignored because the file holds more than the importer keeps",
     "lines were ignored because the file holds more than the importer keeps"},
};

}  // namespace

std::string quotedText(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Rests on the order of the enum: OtherSpellingMerged is the last loss. A new loss has to stand
// before it, or this bound has to move.
bool isLoss(Issue issue) { return issue <= Issue::OtherSpellingMerged; }

// A count of zero or less changes nothing, so a caller may pass a computed difference without
// testing it.
void IssueCounts::add(Issue issue, int64_t line, int64_t count) {
  if (count <= 0) return;
  size_t i = static_cast<size_t>(issue);
  if (counts_[i] == 0 || (firstLines_[i] == 0 && line > 0)) firstLines_[i] = line;
  counts_[i] += count;
}

// The issue is counted whether or not there is room for its words.
void IssueCounts::add(Issue issue, int64_t line, std::string what) {
  add(issue, line, 1);
  if (details_.size() < kMostDetails) {
    details_.push_back(IssueDetail{line, std::move(what)});
  } else {
    ++detailsLeftOut_;
  }
}

// Line numbers are taken over unchanged, so both tallies must number the lines of the same file
// alike.
void IssueCounts::append(const IssueCounts& later) {
  for (size_t i = 0; i < kIssueCount; ++i) {
    if (later.counts_[i] == 0) continue;
    // add() keeps the line of the first issue that has one.
    if (counts_[i] == 0 || firstLines_[i] == 0) firstLines_[i] = later.firstLines_[i];
    counts_[i] += later.counts_[i];
  }
  // Details from here come first and the cap covers both lists. With 9999 details here, and 3
  // details plus 5 left out in `later`, one is copied and the number left out grows by 2 + 5 = 7.
  for (const IssueDetail& detail : later.details_) {
    if (details_.size() < kMostDetails) {
      details_.push_back(detail);
    } else {
      ++detailsLeftOut_;
    }
  }
  detailsLeftOut_ += later.detailsLeftOut_;
}

std::vector<std::string> IssueCounts::describe(bool losses) const {
  std::vector<std::string> out;
  for (size_t i = 0; i < kIssueCount; ++i) {
    const Issue issue = static_cast<Issue>(i);
    if (counts_[i] == 0 || isLoss(issue) != losses) continue;
    std::string text =
        std::to_string(counts_[i]) + " " + (counts_[i] == 1 ? kTexts[i].one : kTexts[i].many);
    if (!losses && firstLines_[i] > 0) {
      text += " (first on line " + std::to_string(firstLines_[i]) + ")";
    }
    out.push_back(text + ".");
  }
  return out;
}

}  // namespace kelvor::gedcom
