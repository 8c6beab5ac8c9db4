// What a GEDCOM conversion had to cut, drop or repair, counted by kind.
//
// A damaged file can hold millions of faults; they are counted, never
// listed one by one, so that the report stays small whatever the input.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvor::gedcom {

enum class Issue {
  // What PAF cannot hold: cut or dropped.
  TextCut,
  GivenNameDropped,
  PlaceCut,
  IdNumberCut,
  IndividualDropped,
  MarriageDropped,
  DateUnreadable,
  DateOtherCalendar,
  CharacterReplaced,
  NameFileFull,
  // Damage in the file: repaired or skipped.
  LineWithoutLevel,
  LevelJump,
  LongLine,
  NulByte,
  BrokenPointer,
  DuplicateIdentifier,
  ChildTwiceInFamily,
  ChildInTwoFamilies,
  SpouseTwice,
  ExtraSpouse,
  SpousesSwapped,
  OwnAncestor,
  OneSidedLink,
  RecordTooLong,
  FileTooLarge,
};

constexpr size_t kIssueCount = static_cast<size_t>(Issue::FileTooLarge) + 1;

// True for the issues that say what PAF could not hold, false for damage.
bool isLoss(Issue issue);

class IssueCounts {
 public:
  // `line` is the line of the GEDCOM file where it happened, 0 if none.
  void add(Issue issue, int64_t line = 0, int64_t count = 1);
  int64_t count(Issue issue) const { return counts_[static_cast<size_t>(issue)]; }
  int64_t firstLine(Issue issue) const { return firstLines_[static_cast<size_t>(issue)]; }

  // One sentence for each issue that happened, in the order of the enum,
  // restricted to losses or to damage.
  std::vector<std::string> describe(bool losses) const;

 private:
  std::array<int64_t, kIssueCount> counts_{};
  std::array<int64_t, kIssueCount> firstLines_{};
};

}  // namespace kelvor::gedcom
