// The page layout of the printer stream: the report heading, 54 lines a
// page with a continuation heading after every form feed, the index pages,
// and the control characters for compressed print.
//
// A page counts 60 printed lines: a heading of six, then report lines until
// the count reaches 60, when a form feed and the continuation heading
// (empty line, title, two empty lines, column header) start the next page.
// The continuation heading is printed as soon as a page is full, so a
// report of exactly 54 lines ends with a heading on a page of its own.
//
// Lines go out as they are: the program never breaks a line that, with the
// margin, is wider than the printer's 80 or 137 columns; the printer wraps
// or cuts it, and the page count still counts it as one line.
#pragma once

#include <string>
#include <string_view>

#include "report/line_writer.h"

namespace kelvor {

inline constexpr char kCompressedOn = 15;  // shift in
inline constexpr char kFormFeed = 12;
inline constexpr char kCompressedOff = 18;  // device control 2

struct PrinterLayout {
  bool compressed = true;
  int leftMargin = 10;
  int pageLines = 60;
  std::string title;         // the report title, possibly empty
  std::string today;         // today's date in 11 characters
  std::string columnHeader;  // without the margin
};

class ReportPrinter {
 public:
  ReportPrinter(LineWriter& out, PrinterLayout layout);

  // Two empty lines, compressed print on when asked, title, date, an empty
  // line and the column header.
  void beginReport();
  // One report line, without its trailing blanks, after the margin.
  void reportLine(std::string_view line);
  // The form feed after the last report line.
  void endReport();
  // Two empty lines, "Index", the date, two empty lines.
  void beginIndex();
  // One index line after the margin; a full page is followed by a form feed
  // and five empty lines.
  void indexLine(std::string_view line);
  void endIndex();
  // Compressed print off, in both modes: the last byte of the stream.
  void finish();
  // False once the stream has failed.
  bool ok() const { return out_.ok(); }

 private:
  int centre() const { return layout_.compressed ? 67 : 40; }
  void titleLine();
  void headerLine();
  void countLine();

  LineWriter& out_;
  PrinterLayout layout_;
  int pageCount_ = 0;
  bool inIndex_ = false;
};

}  // namespace kelvor
