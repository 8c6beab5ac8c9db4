#include "search/form_individual.h"

#include <string>

#include "search/search_criteria.h"
#include "search/search_form.h"

namespace kelvor {

namespace {

// The order the texts are written in: names and title, the sex, then the
// places of birth, christening, death and burial.
constexpr int kShownFields[] = {1,  2,  4,  5,  6,  3,  8,  9,  10, 11, 13,
                                14, 15, 16, 18, 19, 20, 21, 23, 24, 25, 26};

}  // namespace

void showIndividualOnForm(Context& context, NameFile& names, const IndividualRecord& individual) {
  Screen& screen = context.screen();
  screen.setColors(context.settings().normalColors);
  const SearchCriteria values = recordValues(individual);
  for (int field : kShownFields) {
    const SearchField& place = searchField(field);
    const FieldCriterion& value = values[static_cast<size_t>(field - 1)];
    if (place.kind == FieldKind::Sex) {
      const char sex = value.sex == 0 ? ' ' : static_cast<char>(value.sex);
      screen.writeAt(place.row, place.column, std::string(1, sex));
    } else {
      screen.writeAt(place.row, place.column, readNameText(names, value.link));
    }
  }
}

}  // namespace kelvor
