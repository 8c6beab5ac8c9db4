#include "report/index_lines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace kelvor {

namespace {

// "SMITH, John (123) -  5 Jan 1990", written in place: a run writes one
// for every event.
constexpr size_t kLongestIndividualIndexLine =
    kLongestSurnameFirst + 2 + 11 + 1 + 3 + kLongestDateKeyText;

char* writeIndividualIndexLine(char* out, LineSources& sources, const RunSettings& settings,
                               const EventEntry& entry) {
  out = writeSurnameFirst(out, sources.names, entryNameFields(entry));
  switch (settings.identifierOption) {
    case IdentifierOption::RinMrin:
      out = putText(out, " (");
      out = writeNumber(out, entry.recordNumber());
      *out++ = ')';
      break;
    case IdentifierOption::IdNumber: {
      // The ID number without leading and trailing blanks.
      std::string_view id(reinterpret_cast<const char*>(entry.text.data()), entry.text.size());
      const size_t first = id.find_first_not_of(' ');
      id = first == std::string_view::npos ? std::string_view() : id.substr(first);
      id = id.substr(0, id.find_last_not_of(' ') + 1);
      out = putText(out, " (");
      out = putText(out, id);
      *out++ = ')';
      break;
    }
    case IdentifierOption::None:
      break;
  }
  out = putText(out, " - ");
  return writeEntryDate(out, sources, entry.dateKey());
}

std::string individualIndexLine(LineSources& sources, const RunSettings& settings,
                                const EventEntry& entry) {
  char line[kLongestIndividualIndexLine];
  return std::string(line, writeIndividualIndexLine(line, sources, settings, entry));
}

// The end of both index lines of a marriage, " - (45)  5 Jan 1990 (div)",
// built in place: a run writes two lines for every marriage.
class MarriageTail {
 public:
  MarriageTail(LineSources& sources, const RunSettings& settings, const EventEntry& entry) {
    put(" - ");
    if (settings.identifierOption == IdentifierOption::RinMrin) {
      put("(");
      end_ = writeNumber(end_, entry.recordNumber());
      put(") ");
    }
    end_ = writeEntryDate(end_, sources, entry.dateKey());
    if (entry.divorceMark() != 0) put(" (div)");
  }
  std::string_view text() const { return {text_.data(), static_cast<size_t>(end_ - text_.data())}; }
  // " - (", an MRIN of 11 characters, ") ", a date and " (div)".
  static constexpr size_t kLongest = 4 + 11 + 2 + kLongestDateKeyText + 6;

 private:
  void put(std::string_view piece) { end_ = std::copy(piece.begin(), piece.end(), end_); }
  std::array<char, kLongest> text_;
  char* end_ = text_.data();
};

}  // namespace

std::vector<std::string> indexLines(LineSources& sources, int16_t nameWidth,
                                    const RunSettings& settings, const EventEntry& entry) {
  if (settings.eventType != EventType::Marriages) {
    return {individualIndexLine(sources, settings, entry)};
  }
  const Couple couple = readCouple(sources, entry, nameWidth, settings);
  const MarriageTail ending(sources, settings, entry);
  const auto line = [&](const Spouse& spouse, const Spouse& partner) {
    std::string text(spouse.indexName);
    text.append(" and ").append(partner.displayName).append(ending.text());
    return text;
  };
  return {line(couple.husband, couple.wife), line(couple.wife, couple.husband)};
}

void writeIndexLines(LineWriter& indexFile, LineSources& sources, int16_t nameWidth,
                     const RunSettings& settings, const EventEntry& entry) {
  if (settings.eventType == EventType::Marriages) {
    // The two lines of indexLines, written piece by piece: a marriage run
    // writes one pair for every marriage.
    const Couple couple = readCouple(sources, entry, nameWidth, settings);
    const MarriageTail ending(sources, settings, entry);
    const std::string_view tail = ending.text();
    // Both lines in one write, from a buffer on the stack that holds the
    // longest pair of names the name forms make; names from elsewhere that
    // are longer go a line at a time.
    const auto fits = [](const Spouse& spouse) {
      return spouse.indexName.size() <= kLongestSurnameFirst &&
             spouse.displayName.size() <= kLongestGivenFirst;
    };
    if (!fits(couple.husband) || !fits(couple.wife)) {
      indexFile.line({couple.husband.indexName, " and ", couple.wife.displayName, tail});
      indexFile.line({couple.wife.indexName, " and ", couple.husband.displayName, tail});
      return;
    }
    constexpr size_t kLongestLine =
        kLongestSurnameFirst + 5 + kLongestGivenFirst + MarriageTail::kLongest + 2;
    std::array<char, 2 * kLongestLine> pair;
    char* at = pair.data();
    for (const auto& [spouse, partner] :
         {std::pair{&couple.husband, &couple.wife}, std::pair{&couple.wife, &couple.husband}}) {
      at = putText(at, spouse->indexName);
      at = putText(at, " and ");
      at = putText(at, partner->displayName);
      at = putText(at, tail);
      *at++ = '\r';
      *at++ = '\n';
    }
    indexFile.sink().write(std::string_view(pair.data(), static_cast<size_t>(at - pair.data())));
    return;
  }
  char line[kLongestIndividualIndexLine];
  indexFile.line(
      std::string_view(line, writeIndividualIndexLine(line, sources, settings, entry) - line));
}

}  // namespace kelvor
