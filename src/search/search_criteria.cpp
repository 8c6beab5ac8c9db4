/*
 * Puts an individual's record into the same array shape as the search form's criteria, so the two
 * can be compared element by element. matchesCriteria builds that array afresh for each record and
 * stops at the first field that disagrees; the field's kind decides which member of the element
 * counts. The readers of typed sex and date text give zero values for empty text, which agrees
 * treats as matching anything.
 */
#include "search/search_criteria.h"

namespace kelvor {

namespace {

constexpr PafDate kNoDate{};

// Fields 1-6 are the names and the sex; each event has its date field
// followed by its four place fields.
constexpr int kBirthDateField = 7;
constexpr int kChristeningDateField = 12;
constexpr int kDeathDateField = 17;
constexpr int kBurialDateField = 22;

void putEvent(SearchCriteria& values, int dateField, const PafDate& date,
              const std::array<int32_t, 4>& places) {
  values[static_cast<size_t>(dateField - 1)].date = date;
  for (size_t i = 0; i < places.size(); ++i) {
    // A date's field number, counted from 1, is also the index of its first place: birth date 7
    // goes to element 6, its places to elements 7 to 10.
    values[static_cast<size_t>(dateField) + i].link = places[i];
  }
}

bool agrees(FieldKind kind, const FieldCriterion& wanted, const FieldCriterion& value,
            const LinkedTexts* linked) {
  switch (kind) {
    case FieldKind::Name:
      if (wanted.link == 0) return true;
      // Only the record's link is mapped through sameText, so the wanted link must already be the
      // number sameText gives for that text.
      return wanted.link == (linked != nullptr ? linked->sameText(value.link) : value.link);
    case FieldKind::Sex:
      return wanted.sex == 0 || wanted.sex == value.sex;
    case FieldKind::Date:
      return wanted.date == kNoDate || wanted.date == value.date;
  }
  return true;
}

}  // namespace

SearchCriteria recordValues(const IndividualRecord& r) {
  SearchCriteria values{};
  values[0].link = r.surnameLink;
  values[1].link = r.given1Link;
  values[2].sex = r.sex[0];
  values[3].link = r.given2Link;
  values[4].link = r.given3Link;
  values[5].link = r.titleLink;
  putEvent(values, kBirthDateField, r.birthDate, r.birthPlaceLinks);
  putEvent(values, kChristeningDateField, r.christeningDate, r.christeningPlaceLinks);
  putEvent(values, kDeathDateField, r.deathDate, r.deathPlaceLinks);
  putEvent(values, kBurialDateField, r.burialDate, r.burialPlaceLinks);
  return values;
}

bool matchesCriteria(const SearchCriteria& criteria, const IndividualRecord& individual,
                     const LinkedTexts* linked) {
  const SearchCriteria values = recordValues(individual);
  for (int field = 1; field <= kSearchFieldCount; ++field) {
    const size_t i = static_cast<size_t>(field - 1);
    if (!agrees(searchField(field).kind, criteria[i], values[i], linked)) return false;
  }
  return true;
}

SexEntry readSexText(std::string_view text) {
  if (text.empty()) return SexEntry{true, 0};
  uint8_t c = static_cast<uint8_t>(text.front());
  if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
  const bool letter = c >= 'A' && c <= 'Z';
  // Typed 'x' becomes 'X' and is refused, while '1' passes and then matches only records whose sex
  // byte is '1'.
  if (letter && c != 'M' && c != 'F') return SexEntry{false, 0};
  return SexEntry{true, c};
}

PafDate dateCriterion(std::string_view text) {
  return text.empty() ? kNoDate : encodePafDate(text);
}

}  // namespace kelvor
