// libkelvor-xlsx.so: the events' table as a workbook, written by
// libxlsxwriter (see calendar/xlsx_writer.h for what the sheet holds).
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "calendar/creation_time.h"
#include "calendar/event_occurrence.h"
#include "calendar/modules.h"
#include "report/output_failure.h"

namespace kelvor {

namespace {

// Excel's widths count the digits of its default font; capitals are wider,
// so a text gets a tenth more and a margin. A long place name is cut at the
// widest on the screen and kept whole in its cell.
constexpr double kWidthPerCharacter = 1.1;
constexpr double kWidthMargin = 2;
constexpr double kWidestColumn = 60;
constexpr const char* kDateFormat = "yyyy-mm-dd";
// The header row, then one row per record.
constexpr size_t kMostRecords = LXW_ROW_MAX - 1;

// The day of a date cell, when the record has one that Excel and
// LibreOffice both show as it is: a day of the Gregorian calendar from
// 1 March 1900 (before it Excel counts the 29 February 1900 it believes
// in, LibreOffice does not; before 1900 Excel has no dates) to 9999.
std::optional<lxw_datetime> dateCellOf(const EventRecord& record) {
  const int year = record.year, month = record.month, day = record.day;
  if (std::tie(year, month) < std::make_tuple(1900, 3) || year > 9999) return std::nullopt;
  if (day < 1 || day > daysInMonth(year, month)) return std::nullopt;
  return lxw_datetime{year, month, day, 0, 0, 0};
}

// The characters of a UTF-8 text: its bytes but those that continue a
// character.
size_t charactersOf(const std::string& text) {
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

Status libraryFailure(const std::string& fileName, lxw_error error) {
  return fileWriteFailure(fileName,
                          std::string("the spreadsheet library failed: ") + lxw_strerror(error));
}

// One sheet of the table, filled row by row; the first failure of the
// library is kept.
class TableSheet {
 public:
  TableSheet(lxw_workbook* workbook, const TableOptions& options)
      : sheet_(workbook_add_worksheet(workbook, "Events")),
        bold_(workbook_add_format(workbook)),
        date_(workbook_add_format(workbook)),
        options_(options) {
    format_set_bold(bold_);
    format_set_num_format(date_, kDateFormat);
    widths_.assign(eventColumns().size(), 0);
  }

  void header() {
    lxw_col_t column = 0;
    for (const EventColumn& heading : eventColumns()) {
      keep(worksheet_write_string(sheet_, 0, column, heading.heading, bold_));
      widen(column++, charactersOf(heading.heading));
    }
    worksheet_freeze_panes(sheet_, 1, 0);
  }

  void row(lxw_row_t row, const EventRecord& record) {
    lxw_col_t column = 0;
    for (const EventColumn& cell : eventColumns()) {
      const std::string text = cell.text(record, options_);
      write(row, column, cell.kind, record, text);
      widen(column++, charactersOf(text));
    }
  }

  lxw_error finish() {
    for (lxw_col_t column = 0; column < widths_.size(); ++column) {
      const double width = std::min(
          kWidestColumn, static_cast<double>(widths_[column]) * kWidthPerCharacter + kWidthMargin);
      keep(worksheet_set_column(sheet_, column, column, width, nullptr));
    }
    return error_;
  }

 private:
  void write(lxw_row_t row, lxw_col_t column, CellKind kind, const EventRecord& record,
             const std::string& text) {
    if (text.empty()) return;
    if (kind == CellKind::Date) {
      std::optional<lxw_datetime> day = dateCellOf(record);
      if (day) return keep(worksheet_write_datetime(sheet_, row, column, &*day, date_));
    }
    if (kind == CellKind::Number) {
      return keep(
          worksheet_write_number(sheet_, row, column, std::strtod(text.c_str(), nullptr), nullptr));
    }
    // Never a formula, whatever the text begins with.
    keep(worksheet_write_string(sheet_, row, column, text.c_str(), nullptr));
  }
  void widen(lxw_col_t column, size_t characters) {
    widths_[column] = std::max(widths_[column], characters);
  }
  void keep(lxw_error error) {
    if (error_ == LXW_NO_ERROR) error_ = error;
  }

  lxw_worksheet* sheet_;
  lxw_format* bold_;
  lxw_format* date_;
  const TableOptions& options_;
  std::vector<size_t> widths_;
  lxw_error error_ = LXW_NO_ERROR;
};

// Copies the finished workbook to the sink.
Status copyToSink(const std::string& path, OutputSink& sink, const std::string& fileName) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return fileWriteFailure(fileName, "the finished workbook could not be read back");
  char buffer[1 << 16];
  size_t length;
  while ((length = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    if (!sink.write(std::string_view(buffer, length))) break;
  }
  if (sink.failed()) return fileWriteFailure(fileName, sink.status().message());
  if (std::ferror(file.get()) != 0) {
    return fileWriteFailure(fileName, "the finished workbook could not be read back");
  }
  return Status::ok();
}

// libxlsxwriter writes to a file name and keeps its work files in tmpdir:
// both go in the program's directory, never in a shared one.
Status writeWorkbook(OutputSink& sink, const std::string& fileName,
                     const std::vector<EventRecord>& records, const TableOptions& options,
                     const std::string& workDirectory) {
  if (records.size() > kMostRecords) {
    return fileWriteFailure(fileName, "a sheet holds at most " + std::to_string(kMostRecords) +
                                          " events, and there are " +
                                          std::to_string(records.size()));
  }
  const std::string path = workDirectory + "events.xlsx";
  lxw_workbook_options settings{};
  std::string tmpdir = workDirectory;
  settings.tmpdir = tmpdir.data();
  lxw_workbook* workbook = workbook_new_opt(path.c_str(), &settings);
  if (workbook == nullptr) return libraryFailure(fileName, LXW_ERROR_MEMORY_MALLOC_FAILED);
  // The workbook's dates and those of its zip entries, otherwise the time
  // of the run; a time of 0 would be read as that, so 1970 begins a
  // second later.
  lxw_doc_properties properties{};
  properties.created = std::max<std::time_t>(reproducibleCreationTime(), 1);
  const lxw_error dated = workbook_set_properties(workbook, &properties);
  TableSheet sheet(workbook, options);
  sheet.header();
  lxw_row_t row = 1;
  for (const EventRecord& record : records) sheet.row(row++, record);
  const lxw_error filled = sheet.finish();
  const lxw_error closed = workbook_close(workbook);  // frees the workbook
  if (dated != LXW_NO_ERROR) return libraryFailure(fileName, dated);
  if (filled != LXW_NO_ERROR) return libraryFailure(fileName, filled);
  if (closed != LXW_NO_ERROR) return libraryFailure(fileName, closed);
  return copyToSink(path, sink, fileName);
}

constexpr XlsxModule kTable{kModuleTableVersion, writeWorkbook};

}  // namespace

}  // namespace kelvor

extern "C" __attribute__((visibility("default"))) const kelvor::XlsxModule* kelvor_xlsx_module() {
  return &kelvor::kTable;
}
