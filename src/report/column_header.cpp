/*
 * Picks the header text and name width together, since each width is what the columns before the
 * name leave of 80 characters.
 */
#include "report/column_header.h"

namespace kelvor {

namespace {

constexpr const char* kDateColumn = "   Date    ";

}  // namespace

ColumnLayout buildColumnHeader(const RunSettings& settings) {
  const std::string date = kDateColumn;
  if (settings.eventType == EventType::Marriages) {
    if (settings.identifierOption == IdentifierOption::RinMrin) {
      return {date + "  MRIN" + " Names", 62};
    }
    return {date + " Names", 68};
  }
  // With a RIN, 11 for the date, 6 for the number and 1 space leave 62; an ID number column of 11
  // leaves 57.
  switch (settings.identifierOption) {
    case IdentifierOption::RinMrin:
      return {date + "   RIN" + " Name", 62};
    case IdentifierOption::IdNumber:
      return {date + " ID Number " + " Name", 57};
    case IdentifierOption::None:
      break;
  }
  return {date + " Name", 68};
}

}  // namespace kelvor
