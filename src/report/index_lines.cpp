#include "report/index_lines.h"

namespace kelvor {

namespace {

std::string individualIndexLine(LineSources& sources, const RunSettings& settings,
                                const EventEntry& entry) {
  std::string line = formatSurnameFirst(sources.names, entryNameFields(entry));
  switch (settings.identifierOption) {
    case IdentifierOption::RinMrin:
      line += " (" + std::to_string(entry.recordNumber()) + ")";
      break;
    case IdentifierOption::IdNumber:
      line += " (" + trimmedIdNumber(entry) + ")";
      break;
    case IdentifierOption::None:
      break;
  }
  return line + " - " + formatDateKey(entry.dateKey());
}

std::string marriageTail(const RunSettings& settings, const EventEntry& entry) {
  std::string tail = settings.identifierOption == IdentifierOption::RinMrin
                         ? " - (" + std::to_string(entry.recordNumber()) + ") "
                         : std::string(" - ");
  tail += formatDateKey(entry.dateKey());
  if (entry.divorceMark() != 0) tail += " (div)";
  return tail;
}

}  // namespace

std::vector<std::string> indexLines(LineSources& sources, int16_t nameWidth,
                                    const RunSettings& settings, const EventEntry& entry) {
  if (settings.eventType != EventType::Marriages) {
    return {individualIndexLine(sources, settings, entry)};
  }
  const Couple& couple = readCouple(sources, entry, nameWidth, settings);
  const std::string tail = marriageTail(settings, entry);
  return {couple.husband.indexName + " and " + couple.wife.displayName + tail,
          couple.wife.indexName + " and " + couple.husband.displayName + tail};
}

void writeIndexLines(LineWriter& indexFile, LineSources& sources, int16_t nameWidth,
                     const RunSettings& settings, const EventEntry& entry) {
  if (settings.eventType == EventType::Marriages) {
    // The two lines of indexLines, written piece by piece: a marriage run
    // writes one pair for every marriage.
    const Couple& couple = readCouple(sources, entry, nameWidth, settings);
    const std::string tail = marriageTail(settings, entry);
    indexFile.line({couple.husband.indexName, " and ", couple.wife.displayName, tail});
    indexFile.line({couple.wife.indexName, " and ", couple.husband.displayName, tail});
    return;
  }
  for (const std::string& line : indexLines(sources, nameWidth, settings, entry)) {
    indexFile.line(line);
  }
}

}  // namespace kelvor
