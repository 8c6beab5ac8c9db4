#include "calendar/csv_writer.h"

#include <string_view>

#include "report/output_failure.h"

namespace kelvor {

const std::vector<std::string>& csvHeader() {
  static const std::vector<std::string> header = [] {
    std::vector<std::string> headings;
    for (const EventColumn& column : eventColumns()) headings.emplace_back(column.heading);
    return headings;
  }();
  return header;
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

std::vector<std::string> csvFields(const EventRecord& record, std::optional<int> agesYear) {
  const TableOptions options{agesYear};
  std::vector<std::string> fields;
  for (const EventColumn& column : eventColumns()) {
    std::string text = column.text(record, options);
    fields.push_back(column.kind == CellKind::FamilyText ? spreadsheetText(text) : std::move(text));
  }
  return fields;
}

bool writeCsv(OutputSink& sink, const std::vector<EventRecord>& records,
              std::optional<int> agesYear, bool byteOrderMark) {
  auto writeRow = [&sink](const std::vector<std::string>& fields) {
    std::string row;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) row += ',';
      row += csvField(fields[i]);
    }
    return sink.write(row + "\r\n");
  };
  if (byteOrderMark) sink.write(kUtf8ByteOrderMark);
  writeRow(csvHeader());
  for (const EventRecord& record : records) {
    if (!writeRow(csvFields(record, agesYear))) break;
  }
  return !sink.failed();
}

Status writeCsvFile(OutputSink& sink, const std::string& fileName, const RunSettings& settings,
                    const std::vector<EventRecord>& records) {
  writeCsv(sink, records, tableOptionsOf(settings).agesYear, settings.csvByteOrderMark);
  if (!sink.close()) return fileWriteFailure(fileName, sink.status().message());
  return Status::ok();
}

}  // namespace kelvor
