/*
 * Maps an event kind to a static string, so callers free nothing and never get null.
 */
#include "report/years_phrase.h"

namespace kelvor {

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
