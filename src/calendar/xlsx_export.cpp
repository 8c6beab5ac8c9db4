/*
 * Sends the events of a run to an open sink as a workbook, then closes the sink.
 */
#include "calendar/xlsx_writer.h"
#include "report/output_failure.h"

namespace kelvor {

Status writeXlsxFile(OutputSink& sink, const std::string& fileName, const RunSettings& settings,
                     const std::vector<EventRecord>& records) {
  Status status = writeXlsxWorkbook(sink, fileName, records, tableOptionsOf(settings));
  // close() stands first so that it runs even after a failed write, whose own status is then the
  // one returned.
  if (!sink.close() && status.isOk()) status = fileWriteFailure(fileName, sink.status().message());
  return status;
}

}  // namespace kelvor
