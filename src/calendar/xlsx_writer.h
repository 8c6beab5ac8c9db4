// The events as a spreadsheet: an Office Open XML workbook (.xlsx) of one
// sheet, written with libxlsxwriter, that Excel and LibreOffice open as it
// is, without the import questions a CSV file raises.
//
// The sheet holds the CSV's table (calendar/event_table.h): its header row
// in bold, frozen so that it stays in sight, and one row per record. A
// date with its day, month and year is a date cell shown as yyyy-mm-dd;
// a date without a year, one no calendar has (31 April), or one before 1
// March 1900 (spreadsheets count their dates from 1900, and Excel and
// LibreOffice count the first two months of 1900 differently) is a text
// cell, as in the CSV. Numbers are number cells. Every name, place and ID
// number is a text cell, never a formula, so it needs none of the CSV's
// "'" in front. Each column is as wide as its longest text.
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

// The workbook of `records` to the sink, which it leaves open; a failure in
// words that name the file. The workbook is made by libkelvor-xlsx.so
// (calendar/modules.h), loaded on first use, in a directory of this
// process alone, then copied to the sink, so that it reaches its file as
// every other output does. A module that cannot be loaded gives a NotFound
// naming it.
Status writeXlsxWorkbook(OutputSink& sink, const std::string& fileName,
                         const std::vector<EventRecord>& records, const TableOptions& options);

// The whole file with the settings' --ages, to an open sink that is closed
// afterwards.
Status writeXlsxFile(OutputSink& sink, const std::string& fileName, const RunSettings& settings,
                     const std::vector<EventRecord>& records);

}  // namespace kelvor
