#include "calendar/csv_writer.h"

#include <algorithm>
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

namespace {

bool needsQuotes(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

// The field of `mark` then `text` as RFC 4180 writes it, appended to `out`.
void appendCsvField(std::string& out, std::string_view mark, std::string_view text) {
  if (!needsQuotes(text)) {
    out += mark;
    out += text;
    return;
  }
  out += '"';
  out += mark;
  // Each quote doubled: the text between the quotes goes in whole.
  for (size_t from = 0;;) {
    const size_t quote = text.find('"', from);
    out += text.substr(from, quote == std::string_view::npos ? quote : quote + 1 - from);
    if (quote == std::string_view::npos) break;
    out += '"';
    from = quote + 1;
  }
  out += '"';
}

// A text a spreadsheet would run as a formula (spreadsheetText).
bool startsLikeFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// The fields of csvFields, appended to `row` with their commas, each cell
// made in `cell`: a million rows make no vector of texts each.
void appendRow(std::string& row, std::string& cell, const EventRecord& record,
               const TableOptions& options) {
  bool first = true;
  for (const EventColumn& column : eventColumns()) {
    if (!first) row += ',';
    first = false;
    cell.clear();
    column.append(cell, record, options);
    const bool marked = column.kind == CellKind::FamilyText && startsLikeFormula(cell);
    appendCsvField(row, marked ? "'" : "", cell);
  }
}

}  // namespace

std::string csvField(const std::string& text) {
  std::string field;
  appendCsvField(field, "", text);
  return field;
}

std::string spreadsheetText(const std::string& text) {
  return startsLikeFormula(text) ? "'" + text : text;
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
  std::string cell;
  if (byteOrderMark) sink.write(kUtf8ByteOrderMark);
  for (const std::string& heading : csvHeader()) {
    if (!row.empty()) row += ',';
    appendCsvField(row, "", heading);
  }
  row += "\r\n";
  sink.write(row);
  const TableOptions options{agesYear};
  return records([&](const EventRecord& record) {
    row.clear();
    appendRow(row, cell, record, options);
    row += "\r\n";
    return sink.write(row);
  });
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
