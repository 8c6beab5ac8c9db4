// The events as CSV (RFC 4180): UTF-8, CR LF after every record, a header
// row, and a field quoted when it holds a comma, a quote or a line break,
// its quotes doubled, so that spreadsheets and Python's csv module read
// every row whole. The columns are those of the events' table
// (calendar/event_table.h), which the spreadsheet shares.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calendar/event_record.h"
#include "calendar/event_table.h"
#include "core/run_settings.h"
#include "platform/status.h"
#include "report/output_sink.h"

namespace kelvor {

// The bytes of UTF-8's byte-order mark. Spreadsheets read a CSV file as
// UTF-8 only when it begins with them (their own "CSV UTF-8" writes them);
// without them, Excel and LibreOffice take it for Latin-1.
inline constexpr const char* kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The header row's fields, in column order.
const std::vector<std::string>& csvHeader();

// One field as RFC 4180 writes it.
std::string csvField(const std::string& text);

// A text of the family's file (a name, a place, an ID number) as a
// spreadsheet must take it: one that begins with "=", "+", "-", "@", a tab
// or a carriage return would be run as a formula, so it gets a "'" in
// front, as spreadsheet exports are advised to do; any other is as it is.
std::string spreadsheetText(const std::string& text);

// The fields of one record, its texts as spreadsheetText gives them.
// `agesYear` fills the Years column with the age reached or the years
// married of the living, or the years since a death or burial, in that
// year; nothing (and a person or couple no longer living) leaves it empty.
// The last column, Living, is "yes" for a person or couple living by the
// living rule, "no" for the others. Kind is "christening" where a
// christening date stands in for the birth.
std::vector<std::string> csvFields(const EventRecord& record, std::optional<int> agesYear);

// The byte-order mark when asked, the header and one row per record. False
// when the sink failed (its error() says why).
bool writeCsv(OutputSink& sink, const std::vector<EventRecord>& records,
              std::optional<int> agesYear, bool byteOrderMark);

// The same with the records of a source, each row written as its record
// comes: the source's failure, else Ok (a failed sink stops the rows and
// says why itself).
Status writeCsvRows(OutputSink& sink, const RecordSource& records, std::optional<int> agesYear,
                    bool byteOrderMark);

// The whole file with the settings' --ages and --csv-bom, to an open sink
// that is closed afterwards; the failure in words names the file. A source
// that fails leaves the file as it was, with the source's failure.
Status writeCsvFile(OutputSink& sink, const std::string& fileName, const RunSettings& settings,
                    const RecordSource& records);

}  // namespace kelvor
