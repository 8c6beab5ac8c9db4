// The name index after the report: KV.IDX read back into a record array,
// sorted as text without regard to case, and delivered where the report
// went (a second list viewer, index pages on the printer, or the end of
// the plain file).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/run_context.h"
#include "report/index_sort.h"
#include "report/kept_index.h"
#include "report/line_writer.h"
#include "report/output_failure.h"
#include "report/printer_pages.h"
#include "run/run_state.h"

namespace kelvor {

inline constexpr const char* kIndexHeading = "Index (LAST NAME, Given names)";

// Shows lines 1 to count of the record array in run.array under the
// heading, until the user leaves them: the full-screen program's list
// viewer.
using ShowList = std::function<void(RunState& run, const std::string& heading, int32_t count)>;

// Where the index goes: the screen, or the printer pages or plain file the
// report was written to.
struct IndexTarget {
  enum class Kind { Screen, Printer, PlainFile };
  Kind kind = Kind::Screen;
  ReportPrinter* printer = nullptr;  // for Printer
  LineWriter* file = nullptr;        // for PlainFile
  const ShowList* show = nullptr;    // for Screen; none: the index is not shown
};

// The lines of the index of a run of `eventCount` events: one for each,
// two for a marriage.
inline int32_t indexLineCount(const RunSettings& settings, int32_t eventCount) {
  return settings.eventType == EventType::Marriages ? 2 * eventCount : eventCount;
}

// Tells IndexBegins, and does nothing more when the index is not asked for.
// Otherwise replaces the report-line array in run.array by the index array
// (the next output pass frees it) and delivers the sorted lines. The index
// holds eventCount lines, twice that for marriages. The lines come sorted
// from `meanwhile`, which sorted them while the report went out; else they
// are sorted now, from `kept` when the run kept them in memory (a batch
// run), or from KV.IDX. KV.IDX that cannot be read gives a failed outcome;
// an array that cannot be created or sorted gives ArrayFailed or
// SortFailed.
Status printIndex(RunContext& context, RunState& run, const IndexTarget& target,
                  KeptIndexSink* kept = nullptr, IndexSortMeanwhile* meanwhile = nullptr);

}  // namespace kelvor
