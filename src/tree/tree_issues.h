// What reading a file into the tree left out or repaired, counted by kind
// and, up to kMostDetails of them, named with their line: the conversion
// report. Bounded whatever the input.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvor::tree {

enum class TreeIssue {
  // Left out of every list, the record kept.
  ImpossibleDate,  // 30 FEB 1950: no calendar has that day
  UnreadableDate,  // a phrase, a typing error
  OtherCalendar,   // Hebrew, French republican: not shown
  // Damage in the file, repaired or skipped.
  UnknownLink,          // a pointer to no record
  LinkLoop,             // a PAF chain of marriages, children or deleted records that comes back
  OneSidedLink,         // FAMS or FAMC not answered by the family
  DuplicateIdentifier,  // a second record with the same @xref@
  ChildTwiceInFamily,
  ExtraSpouse,   // a second HUSB or WIFE
  TooManyLinks,  // more than 65535 families of one kind for one person
  LineWithoutLevel,
  LevelJump,
  NulByte,
  LongValue,          // a value cut at kMostValueBytes
  CharacterReplaced,  // a byte that is no character of the file's set
  FileTooLarge,       // texts beyond 4 GiB
};

inline constexpr size_t kTreeIssueCount = static_cast<size_t>(TreeIssue::FileTooLarge) + 1;

struct TreeIssueDetail {
  int64_t line = 0;
  TreeIssue issue = TreeIssue::UnknownLink;
  std::string text;  // 'date "30 FEB 1950" is not a day of its calendar'
};

class TreeIssues {
 public:
  static constexpr size_t kMostDetails = 10000;

  void add(TreeIssue issue, int64_t line, int64_t count = 1);
  // Counts one and names it.
  void add(TreeIssue issue, int64_t line, std::string what);
  int64_t count(TreeIssue issue) const { return counts_[static_cast<size_t>(issue)]; }
  // The lowest line of the ones of its kind, 0 if none has a line.
  int64_t firstLine(TreeIssue issue) const { return firstLines_[static_cast<size_t>(issue)]; }
  const std::vector<TreeIssueDetail>& details() const { return details_; }
  int64_t detailsLeftOut() const { return detailsLeftOut_; }
  // Adds the issues of a later part of the same file, read on its own,
  // whose lines were counted from `lineShift` + 1: the same issues as had
  // the part been read after the earlier ones.
  void append(const TreeIssues& later, int64_t lineShift);

 private:
  std::array<int64_t, kTreeIssueCount> counts_{};
  std::array<int64_t, kTreeIssueCount> firstLines_{};
  std::vector<TreeIssueDetail> details_;
  int64_t detailsLeftOut_ = 0;
};

}  // namespace kelvor::tree
