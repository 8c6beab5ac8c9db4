/*
 * Lays out the report and index pages by counting lines as they go out. beginReport and beginIndex
 * set the kind of page and restart the count, and the line methods share countLine, which breaks a
 * full page. The index, if wanted, follows endReport, and finish comes last.
 */
#include "report/printer_pages.h"

namespace kelvor {

namespace {

constexpr int kHeadingLines = 6;

}  // namespace

ReportPrinter::ReportPrinter(LineWriter& out, PrinterLayout layout)
    : out_(out), layout_(std::move(layout)) {}

void ReportPrinter::titleLine() {
  // A title of 20 characters in compressed print starts at column 67 - 10 = 57.
  out_.lineAtColumn(centre() - static_cast<int>(layout_.title.size()) / 2, layout_.title);
}

void ReportPrinter::headerLine() { out_.indentedLine(layout_.leftMargin, layout_.columnHeader); }

void ReportPrinter::beginReport() {
  inIndex_ = false;
  out_.emptyLines(2);
  if (layout_.compressed) out_.control(kCompressedOn);
  titleLine();
  out_.lineAtColumn(centre() - 5, layout_.today);
  out_.line();
  headerLine();
  pageCount_ = kHeadingLines;
}

// The count is compared with "at least" so that a page length below the
// heading still breaks pages instead of never doing so.
void ReportPrinter::countLine() {
  ++pageCount_;
  if (pageCount_ < layout_.pageLines) return;
  out_.control(kFormFeed);
  if (inIndex_) {
    out_.emptyLines(5);
  } else {
    out_.line();
    titleLine();
    out_.emptyLines(2);
    headerLine();
  }
  // The count restarts at six after either kind of break, so with 60 lines a page the next break
  // comes after 54 more lines.
  pageCount_ = kHeadingLines;
}

void ReportPrinter::reportLine(std::string_view line) {
  out_.indentedLine(layout_.leftMargin, line);
  countLine();
}

void ReportPrinter::endReport() { out_.control(kFormFeed); }

void ReportPrinter::beginIndex() {
  inIndex_ = true;
  out_.emptyLines(2);
  out_.lineAtColumn(layout_.compressed ? 65 : 38, "Index");
  out_.lineAtColumn(layout_.compressed ? 62 : 35, layout_.today);
  out_.emptyLines(2);
  pageCount_ = kHeadingLines;
}

void ReportPrinter::indexLine(std::string_view line) {
  out_.indentedLine(layout_.leftMargin, line);
  countLine();
}

void ReportPrinter::endIndex() { out_.control(kFormFeed); }

void ReportPrinter::finish() { out_.control(kCompressedOff); }

}  // namespace kelvor
