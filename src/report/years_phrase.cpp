/*
 * Words an event's kind, alone or with the years it has reached. An unknown count gives an empty
 * phrase, which upcomingLine tests for to leave out the separating blank too.
 */
#include "report/years_phrase.h"

namespace kelvor {

std::string yearsPhrase(EventType kind, std::optional<int> years) {
  if (!years) return {};
  const std::string n = std::to_string(*years);
  // Only 1 is singular; 0 gives "0 years". Birthdays use the bare number.
  const std::string unit = *years == 1 ? " year" : " years";
  switch (kind) {
    case EventType::Birthdays:
      return "turns " + n;
    case EventType::Marriages:
      return n + unit + " married";
    case EventType::Deaths:
      return "died " + n + unit + " ago";
    case EventType::Burials:
      return "buried " + n + unit + " ago";
  }
  // Reached only by a value outside the four kinds.
  return {};
}

const char* kindWord(EventType kind) {
  switch (kind) {
    case EventType::Birthdays:
      return "birth";
    case EventType::Marriages:
      return "marriage";
    case EventType::Deaths:
      return "death";
    case EventType::Burials:
      return "burial";
  }
  return "";
}

}  // namespace kelvor
