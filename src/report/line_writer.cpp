#include "report/line_writer.h"

#include <string>

namespace kelvor {

void LineWriter::line(std::string_view bytes) {
  // One write of the line and its end: a report is tens of thousands of
  // lines.
  line_.assign(bytes);
  line_ += "\r\n";
  sink_.write(line_);
}

void LineWriter::line(std::initializer_list<std::string_view> pieces) {
  line_.clear();
  for (std::string_view piece : pieces) line_ += piece;
  line_ += "\r\n";
  sink_.write(line_);
}

void LineWriter::emptyLines(int count) {
  for (int i = 0; i < count; ++i) line();
}

void LineWriter::control(char code) { sink_.write(std::string_view(&code, 1)); }

void LineWriter::lineAtColumn(int column, std::string_view bytes) {
  indentedLine(column - 1, bytes);
}

void LineWriter::indentedLine(int count, std::string_view bytes) {
  if (count > 0) sink_.write(std::string(static_cast<size_t>(count), ' '));
  line(bytes);
}

}  // namespace kelvor
