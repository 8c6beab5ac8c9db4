/*
 * Checks how matchesCriteria compares a record with the search criteria, and how dateCriterion and
 * readSexText turn typed texts into criterion values. Criteria are stored from index 0 while
 * fields are numbered from 1, so criteria[21] belongs to field 22, the burial date. A criterion
 * left at its default value places no condition on the record, and those that are set must all
 * agree.
 */
#include "search/search_criteria.h"

#include <gtest/gtest.h>

namespace kelvor {
namespace {

PafDate date(uint8_t a, uint8_t b, uint8_t c) { return PafDate{a, b, c, 0}; }

// A record whose every compared field holds a value of its own: the link of
// name field n is 100 + n, the date of date field n is (n, n, n, 0).
IndividualRecord distinctRecord() {
  IndividualRecord r;
  r.surnameLink = 101;
  r.given1Link = 102;
  r.sex[0] = 'F';
  r.given2Link = 104;
  r.given3Link = 105;
  r.titleLink = 106;
  r.birthDate = date(7, 7, 7);
  r.birthPlaceLinks = {108, 109, 110, 111};
  r.christeningDate = date(12, 12, 12);
  r.christeningPlaceLinks = {113, 114, 115, 116};
  r.deathDate = date(17, 17, 17);
  r.deathPlaceLinks = {118, 119, 120, 121};
  r.burialDate = date(22, 22, 22);
  r.burialPlaceLinks = {123, 124, 125, 126};
  return r;
}

// Builds the criterion that distinctRecord satisfies in field n, setting only the member that the
// field's kind uses. Field 8, for example, is a name field and gets link 108, the first birth
// place.
FieldCriterion valueForField(int n) {
  FieldCriterion c;
  switch (searchField(n).kind) {
    case FieldKind::Name:
      c.link = 100 + n;
      break;
    case FieldKind::Sex:
      c.sex = 'F';
      break;
    case FieldKind::Date:
      c.date = date(static_cast<uint8_t>(n), static_cast<uint8_t>(n), static_cast<uint8_t>(n));
      break;
  }
  return c;
}

// Each field is compared with its own record field and with no other: the
// field's own value matches, the value of any other field of the same kind
// does not.
TEST(SearchCriteria, EachFieldIsComparedWithItsOwnRecordField) {
  const IndividualRecord record = distinctRecord();
  for (int n = 1; n <= kSearchFieldCount; ++n) {
    SearchCriteria criteria{};
    criteria[static_cast<size_t>(n - 1)] = valueForField(n);
    EXPECT_TRUE(matchesCriteria(criteria, record)) << "field " << n;
    for (int other = 1; other <= kSearchFieldCount; ++other) {
      // A value of another kind sits in a different member and would leave this criterion unset,
      // which matches everything. Sex has a single field and so gets no wrong value here;
      // AllSetCriteriaMustAgree covers that case.
      if (other == n || searchField(other).kind != searchField(n).kind) continue;
      SearchCriteria wrong{};
      wrong[static_cast<size_t>(n - 1)] = valueForField(other);
      EXPECT_FALSE(matchesCriteria(wrong, record)) << "field " << n << " given field " << other;
    }
  }
}

TEST(SearchCriteria, EmptyCriteriaMatchEveryRecord) {
  const SearchCriteria none{};
  IndividualRecord deleted;
  // D marks a deleted record, and an empty search must find it as well.
  deleted.sex[0] = 'D';
  EXPECT_TRUE(matchesCriteria(none, IndividualRecord{}));
  EXPECT_TRUE(matchesCriteria(none, deleted));
  EXPECT_TRUE(matchesCriteria(none, distinctRecord()));
}

TEST(SearchCriteria, AllSetCriteriaMustAgree) {
  const IndividualRecord record = distinctRecord();
  SearchCriteria criteria{};
  criteria[0].link = 101;
  criteria[2].sex = 'F';
  criteria[21].date = record.burialDate;
  EXPECT_TRUE(matchesCriteria(criteria, record));
  // The surname and burial date still agree, so one differing criterion is enough to reject the
  // record.
  criteria[2].sex = 'M';
  EXPECT_FALSE(matchesCriteria(criteria, record));
}

// The record has both dates, and they differ. The burial criterion must accept the burial date and
// reject the birth date, which a comparison with the wrong event would turn round. The lower-case
// month also has to encode like the stored one.
TEST(SearchCriteria, BurialDateIsComparedWithTheBurialNotTheBirth) {
  IndividualRecord record;
  record.birthDate = encodePafDate("12 JAN 1900");
  record.burialDate = encodePafDate("3 MAR 1970");
  SearchCriteria criteria{};
  criteria[21].date = dateCriterion("3 mar 1970");
  EXPECT_TRUE(matchesCriteria(criteria, record));
  criteria[21].date = dateCriterion("12 JAN 1900");
  EXPECT_FALSE(matchesCriteria(criteria, record));
}

// A date with ABT is not found by the same day without it, nor is the qualifier ignored as a near
// match. Upper and lower case make no difference.
TEST(SearchCriteria, DatesMustAgreeInEveryByteQualifierIncluded) {
  IndividualRecord record;
  record.birthDate = encodePafDate("ABT 12 JAN 1900");
  SearchCriteria criteria{};
  criteria[6].date = dateCriterion("12 JAN 1900");
  EXPECT_FALSE(matchesCriteria(criteria, record));
  criteria[6].date = dateCriterion("abt 12 jan 1900");
  EXPECT_TRUE(matchesCriteria(criteria, record));
}

TEST(SearchCriteria, DateTexts) {
  // An empty text gives the default date, which is the same as no criterion.
  EXPECT_EQ(dateCriterion(""), PafDate{});
  EXPECT_EQ(dateCriterion("12 jan 1900"), (PafDate{0x76, 0xC0, 0xB2, 0x00}));
  // A bare year, or a year after a month or a qualifier: day 0, that year.
  for (const char* text : {"1900", "ABT 1900", "JAN 1900"}) {
    DecodedDate d = decodePafDate(dateCriterion(text));
    EXPECT_EQ(d.day, 0) << text;
    EXPECT_EQ(d.year, 1900) << text;
  }
  EXPECT_EQ(decodePafDate(dateCriterion("JAN 1900")).month, 1);
}

// M and F are accepted in either case and stored as capitals, and an empty text gives 0, which
// sets no criterion. Characters that are not letters pass unchanged, but other letters are
// refused, D among them, so deleted records cannot be picked out by their marker.
TEST(SearchCriteria, SexTexts) {
  struct Case {
    const char* text;
    bool accepted;
    uint8_t sex;
  };
  const Case cases[] = {
      {"M", true, 'M'}, {"m", true, 'M'}, {"f", true, 'F'}, {"", true, 0},   {"1", true, '1'},
      {"*", true, '*'}, {"X", false, 0},  {"x", false, 0},  {"D", false, 0}, {"u", false, 0},
  };
  for (const Case& c : cases) {
    SexEntry entry = readSexText(c.text);
    EXPECT_EQ(entry.accepted, c.accepted) << '"' << c.text << '"';
    if (c.accepted) {
      EXPECT_EQ(entry.sex, c.sex) << '"' << c.text << '"';
    }
  }
}

}  // namespace
}  // namespace kelvor
