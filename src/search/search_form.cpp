#include "search/search_form.h"

#include <string>

#include "core/edit_field.h"

namespace kelvor {

namespace {

constexpr int kTextLength = 17;
constexpr int kRuleLength = 79;

using K = FieldKind;

// Row, column, maximum length, kind, then the field reached by Shift+Tab,
// Up, Enter/Tab and Down. Up and Down step to a field on the neighbouring
// row of fields; the name rows at the top and the last place row wrap
// around to each other.
constexpr std::array<SearchField, kSearchFieldCount> kFields{{
    {3, 10, kTextLength, K::Name, 26, 25, 2, 4},     //  1 Surname
    {3, 36, kTextLength, K::Name, 1, 26, 3, 5},      //  2 Given1
    {3, 59, 1, K::Sex, 2, 26, 4, 6},                 //  3 Sex
    {4, 9, kTextLength, K::Name, 3, 1, 5, 7},        //  4 Given2
    {4, 36, kTextLength, K::Name, 4, 2, 6, 7},       //  5 Given3
    {4, 61, kTextLength, K::Name, 5, 3, 7, 7},       //  6 Title
    {6, 13, kTextLength, K::Date, 6, 4, 8, 8},       //  7 Birth date
    {7, 9, kTextLength, K::Name, 7, 7, 9, 10},       //  8 birth Place1
    {7, 44, kTextLength, K::Name, 8, 7, 10, 11},     //  9 birth Place2
    {8, 9, kTextLength, K::Name, 9, 8, 11, 12},      // 10 birth Place3
    {8, 44, kTextLength, K::Name, 10, 9, 12, 12},    // 11 birth Place4
    {10, 19, kTextLength, K::Date, 11, 10, 13, 13},  // 12 Christening date
    {11, 9, kTextLength, K::Name, 12, 12, 14, 15},   // 13 christening Place1
    {11, 44, kTextLength, K::Name, 13, 12, 15, 16},  // 14 christening Place2
    {12, 9, kTextLength, K::Name, 14, 13, 16, 17},   // 15 christening Place3
    {12, 44, kTextLength, K::Name, 15, 14, 17, 17},  // 16 christening Place4
    {14, 13, kTextLength, K::Date, 16, 15, 18, 18},  // 17 Death date
    {15, 9, kTextLength, K::Name, 17, 17, 19, 20},   // 18 death Place1
    {15, 44, kTextLength, K::Name, 18, 17, 20, 21},  // 19 death Place2
    {16, 9, kTextLength, K::Name, 19, 18, 21, 22},   // 20 death Place3
    {16, 44, kTextLength, K::Name, 20, 19, 22, 22},  // 21 death Place4
    {18, 14, kTextLength, K::Date, 21, 20, 23, 23},  // 22 Burial date
    {19, 9, kTextLength, K::Name, 22, 22, 24, 25},   // 23 burial Place1
    {19, 44, kTextLength, K::Name, 23, 22, 25, 26},  // 24 burial Place2
    {20, 9, kTextLength, K::Name, 24, 23, 26, 1},    // 25 burial Place3
    {20, 44, kTextLength, K::Name, 25, 24, 1, 1},    // 26 burial Place4
}};

constexpr const char* kPlaceRow1 = "Place1:                            Place2:";
constexpr const char* kPlaceRow2 = "Place3:                            Place4:";

void drawEventBlock(Screen& screen, int row, const char* dateLabel) {
  screen.writeAt(row, 1, dateLabel);
  screen.writeAt(row + 1, 1, kPlaceRow1);
  screen.writeAt(row + 2, 1, kPlaceRow2);
}

}  // namespace

const SearchField& searchField(int number) { return kFields[static_cast<size_t>(number - 1)]; }

int fieldAfterMove(int field, int exitCode) {
  const SearchField& f = searchField(field);
  switch (exitCode) {
    case kEditNext:
      return f.next;
    case kEditPrevious:
      return f.shiftTab;
    case kEditUp:
      return f.up;
    case kEditDown:
      return f.down;
    default:
      return field;
  }
}

void drawSearchForm(Context& context) {
  Screen& screen = context.screen();
  screen.setColors(context.settings().normalColors);
  screen.clear();
  const std::string doubleRule(kRuleLength, '=');
  const std::string singleRule(kRuleLength, '-');
  screen.writeAt(1, 1, "                              Individual Search");
  screen.writeAt(2, 1, doubleRule);
  screen.writeAt(3, 1, "Surname:                   Given1:                   Sex:");
  screen.writeAt(4, 1, "Given2:                    Given3:                   Title:");
  screen.writeAt(5, 1, singleRule);
  drawEventBlock(screen, 6, "Birth date:");
  screen.writeAt(9, 1, singleRule);
  drawEventBlock(screen, 10, "Christening date:");
  screen.writeAt(13, 1, singleRule);
  drawEventBlock(screen, 14, "Death date:");
  screen.writeAt(17, 1, singleRule);
  drawEventBlock(screen, 18, "Burial date:");
  screen.writeAt(21, 1, doubleRule);
}

}  // namespace kelvor
