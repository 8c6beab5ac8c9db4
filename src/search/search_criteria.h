// What the filled-in fields of the Individual Search form ask for, and the
// test of one individual record against it.
//
// Names and places are compared by their NAME2.DAT record numbers, the sex
// by its byte, dates by their four packed bytes exactly (qualifier and all).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "paf/names.h"
#include "paf/paf_date.h"
#include "paf/paf_files.h"
#include "search/search_form.h"

namespace kelvor {

// The criterion of one field, by the field's kind: a name link, a sex byte
// or a packed date. Link 0, sex 0 and four zero date bytes ask for nothing.
struct FieldCriterion {
  int32_t link = 0;
  uint8_t sex = 0;
  PafDate date{};
  bool operator==(const FieldCriterion&) const = default;
};

// Element i belongs to field i + 1.
using SearchCriteria = std::array<FieldCriterion, kSearchFieldCount>;

// The record's own values in the shape of the criteria: the link, sex byte
// or date that each field is compared with.
SearchCriteria recordValues(const IndividualRecord& individual);

// True when every criterion that is set agrees with the record. Criteria
// with nothing set match every record, deleted ones included.
// `linked`: the texts of a family tree, whose links are compared as the
// texts a search takes for the same (LinkedTexts::sameText); none for a
// PAF database, whose name file has one record for them.
bool matchesCriteria(const SearchCriteria& criteria, const IndividualRecord& individual,
                     const LinkedTexts* linked = nullptr);

struct SexEntry {
  bool accepted = false;
  uint8_t sex = 0;  // the upper-cased character, 0 for the empty text
};

// The sex field takes M or F in either case; a letter other than those is
// refused, anything else (the empty text, a digit, a sign) is taken as it
// is, upper-cased.
SexEntry readSexText(std::string_view text);

// The empty text sets no date; any other text is packed as typed.
PafDate dateCriterion(std::string_view text);

}  // namespace kelvor
