// The Individual Search form: its 21 rows of text, its 26 fields and the
// moves between them.
//
// Fields are numbered 1 to 26 in their Enter/Tab order. The positions of the
// names, the sex and the places are also where showIndividualOnForm
// (form_individual.h) writes an individual's texts, so a record shown on the
// form lines up with what the user types there.
#pragma once

#include <array>

#include "core/program_state.h"

namespace kelvor {

constexpr int kSearchFieldCount = 26;

enum class FieldKind { Name, Sex, Date };

struct SearchField {
  int row = 0;
  int column = 0;
  int maxLength = 0;
  FieldKind kind = FieldKind::Name;
  // The field reached from this one by each key that ends an edit.
  int shiftTab = 0;
  int up = 0;
  int next = 0;  // Enter and Tab
  int down = 0;
};

// REQUIRES: 1 <= number <= kSearchFieldCount.
const SearchField& searchField(int number);

// The field reached from `field` by the EditExitCode of the key that ended
// its edit: Enter/Tab (0), Shift+Tab (-2), Up (1), Down (-1). Any other
// code (F1, F2) stays on the field.
int fieldAfterMove(int field, int exitCode);

// Sets the normal colours, clears the screen and draws the empty form on
// rows 1-21. Leaves the normal colours in force.
void drawSearchForm(Context& context);

}  // namespace kelvor
