// What a GEDCOM conversion had to cut, drop or repair, counted by kind.
//
// A damaged file can hold millions of faults; they are counted, and only
// the losses (cut texts, dropped records) are also named one by one, up to
// kMostDetails of them, so that the report stays bounded whatever the input.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvor::gedcom {

enum class Issue {
  // What PAF cannot hold: cut or dropped.
  TextCut,
  GivenNameDropped,
  SurnamePrefixDropped,
  TitleDropped,
  PlaceCut,
  MarriagePlaceDropped,
  IdNumberCut,
  IndividualDropped,
  MarriageDropped,
  DateUnreadable,
  DateOtherCalendar,
  DateImpossible,
  DualYearCut,
  DateRangeCut,
  JulianMarkDropped,
  UndatedDeathDropped,
  CharacterReplaced,
  NameFileFull,
  OtherSpellingMerged,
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

// The text between double quotes, for naming it in a detail.
std::string quotedText(std::string_view text);

// One loss named: the line of the GEDCOM file and what was cut or dropped
// in words, with the texts in code page 437.
struct IssueDetail {
  int64_t line = 0;
  std::string text;  // 'text "Wintercombe-Haley-Smith" was cut to "Wintercombe-Haley"'
};

class IssueCounts {
 public:
  static constexpr size_t kMostDetails = 10000;

  // `line` is the line of the GEDCOM file where it happened, 0 if none.
  void add(Issue issue, int64_t line = 0, int64_t count = 1);
  // Counts one and names it: `what` says what was cut or dropped.
  void add(Issue issue, int64_t line, std::string what);
  // Adds the issues of `later` as if each had been added after these.
  void append(const IssueCounts& later);
  int64_t count(Issue issue) const { return counts_[static_cast<size_t>(issue)]; }
  int64_t firstLine(Issue issue) const { return firstLines_[static_cast<size_t>(issue)]; }

  // One sentence for each issue that happened, in the order of the enum,
  // restricted to losses or to damage.
  std::vector<std::string> describe(bool losses) const;

  // The losses named one by one, in the order they were met (the first
  // kMostDetails); detailsLeftOut() more were only counted.
  const std::vector<IssueDetail>& details() const { return details_; }
  int64_t detailsLeftOut() const { return detailsLeftOut_; }

 private:
  std::vector<IssueDetail> details_;
  int64_t detailsLeftOut_ = 0;
  std::array<int64_t, kIssueCount> counts_{};
  std::array<int64_t, kIssueCount> firstLines_{};
};

}  // namespace kelvor::gedcom
