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

// csvField of `text`, appended to `out`.
void appendCsvField(std::string& out, const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string csvField(const std::string& text) {
  std::string field;
  appendCsvField(field, text);
  return field;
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

Status writeCsvRows(OutputSink& sink, const RecordSource& records, std::optional<int> agesYear,
                    bool byteOrderMark) {
  // One row buffer for all: a file of a million rows.
  std::string row;
  auto writeRow = [&sink, &row](const std::vector<std::string>& fields) {
    row.clear();
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) row += ',';
      appendCsvField(row, fields[i]);
    }
    row += "\r\n";
    return sink.write(row);
  };
  if (byteOrderMark) sink.write(kUtf8ByteOrderMark);
  writeRow(csvHeader());
  return records([&](const EventRecord& record) { return writeRow(csvFields(record, agesYear)); });
}

bool writeCsv(OutputSink& sink, const std::vector<EventRecord>& records,
              std::optional<int> agesYear, bool byteOrderMark) {
  writeCsvRows(sink, recordsOf(records), agesYear, byteOrderMark);
  return !sink.failed();
}

Status writeCsvFile(OutputSink& sink, const std::string& fileName, const RunSettings& settings,
                    const RecordSource& records) {
  const Status read =
      writeCsvRows(sink, records, tableOptionsOf(settings).agesYear, settings.csvByteOrderMark);
  if (!read) {
    sink.abandon();
    sink.close();
    return read;
  }
  if (!sink.close()) return fileWriteFailure(fileName, sink.status().message());
  return Status::ok();
}

}  // namespace kelvor
