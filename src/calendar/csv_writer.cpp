#include "calendar/csv_writer.h"

#include <cstdio>
#include <string_view>

#include "calendar/event_occurrence.h"
#include "report/event_wording.h"
#include "report/output_failure.h"
#include "report/years_phrase.h"

namespace kelvor {

namespace {

std::string joinedIndexNames(const EventRecord& record) {
  std::string names;
  for (const RecordPerson& person : record.people) {
    if (!names.empty()) names += "; ";
    names += person.indexName;
  }
  return names;
}

// The Kind of a birthday that a christening date stands in for.
constexpr const char* kChristeningKind = "christening";

std::string numberOrEmpty(int value) { return value > 0 ? std::to_string(value) : std::string(); }

}  // namespace

const std::vector<std::string>& csvHeader() {
  static const std::vector<std::string> header{
      "Date",      "Day",  "Month",       "Year",  "Qualifier", "Kind",  "RIN/MRIN",
      "ID number", "Name", "Index names", "Place", "Years",     "Living"};
  return header;
}

std::string isoDate(const EventRecord& record) {
  char text[32];
  if (record.year > 0) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", record.year, record.month, record.day);
  } else {
    std::snprintf(text, sizeof text, "--%02d-%02d", record.month, record.day);
  }
  return text;
}

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string spreadsheetText(const std::string& text) {
  if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string_view::npos) {
    return text;
  }
  return "'" + text;
}

// The years of --ages: the age or the years married of the living, the
// years since a death or burial; never an age for the dead.
std::optional<int> agesColumn(const EventFacts& facts, std::optional<int> agesYear) {
  const bool sinceTheEvent = facts.kind == EventType::Deaths || facts.kind == EventType::Burials;
  if (!agesYear || !(facts.living || sinceTheEvent)) return std::nullopt;
  return yearsReached(facts, *agesYear);
}

std::vector<std::string> csvFields(const EventRecord& record, std::optional<int> agesYear) {
  const EventFacts facts = eventFactsOf(record);
  const std::optional<int> years = agesColumn(facts, agesYear);
  return {isoDate(record),
          std::to_string(record.day),
          std::to_string(record.month),
          numberOrEmpty(record.year),
          qualifierWord(record.qualifier),
          record.christening ? kChristeningKind : kindWord(record.kind),
          std::to_string(record.recordNumber),
          spreadsheetText(record.idNumber),
          spreadsheetText(record.name),
          spreadsheetText(joinedIndexNames(record)),
          spreadsheetText(record.place),
          years ? std::to_string(*years) : std::string(),
          livingFlag(facts)};
}

bool writeCsv(OutputSink& sink, const std::vector<EventRecord>& records,
              std::optional<int> agesYear) {
  auto writeRow = [&sink](const std::vector<std::string>& fields) {
    std::string row;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) row += ',';
      row += csvField(fields[i]);
    }
    return sink.write(row + "\r\n");
  };
  writeRow(csvHeader());
  for (const EventRecord& record : records) {
    if (!writeRow(csvFields(record, agesYear))) break;
  }
  return !sink.failed();
}

Status writeCsvFile(OutputSink& sink, const std::string& fileName, const RunSettings& settings,
                    const std::vector<EventRecord>& records) {
  std::optional<int> agesYear;
  if (settings.showAges)
    agesYear = settings.calendarYear > 0 ? settings.calendarYear : settings.currentYear;
  writeCsv(sink, records, agesYear);
  if (!sink.close()) return fileWriteFailure(fileName, sink.status().message());
  return Status::ok();
}

}  // namespace kelvor
