// Lines of report text on an output stream, each ended by carriage return
// and line feed, as the printer and the output files take them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "report/output_sink.h"

namespace kelvor {

class LineWriter {
 public:
  explicit LineWriter(OutputSink& sink) : sink_(sink) {}

  // The bytes followed by CR LF.
  void line(std::string_view bytes = {});
  // The pieces one after another, followed by CR LF: a line built without
  // a string of its own.
  void line(std::initializer_list<std::string_view> pieces);
  void emptyLines(int count);
  // A printer control character, sent without a line end.
  void control(char code);
  // The line moved to `column` (counting from 1) with blanks, as a printer
  // tabulates; a column of 1 or less adds no blank.
  void lineAtColumn(int column, std::string_view bytes);
  // `count` blanks and the bytes, then CR LF; no blank for counts below 1.
  void indentedLine(int count, std::string_view bytes);

  bool ok() const { return !sink_.failed(); }
  OutputSink& sink() { return sink_; }

 private:
  OutputSink& sink_;
  std::string line_;  // kept, so that its memory serves every line
};

}  // namespace kelvor
