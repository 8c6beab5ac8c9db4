// The name index after the report: KV.IDX read back into a record array,
// sorted as text without regard to case, and delivered where the report
// went (a second list viewer, index pages on the printer, or the end of
// the plain file).
#pragma once

#include <future>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "report/kept_index.h"
#include "report/line_writer.h"
#include "report/output_failure.h"
#include "report/printer_pages.h"
#include "run/run_state.h"

namespace kelvor {

inline constexpr const char* kIndexHeading = "Index (LAST NAME, Given names)";

// Where the index goes: the screen, or the printer pages or plain file the
// report was written to.
struct IndexTarget {
  enum class Kind { Screen, Printer, PlainFile };
  Kind kind = Kind::Screen;
  ReportPrinter* printer = nullptr;  // for Printer
  LineWriter* file = nullptr;        // for PlainFile
};

// The lines of the index of a run of `eventCount` events: one for each,
// two for a marriage.
inline int32_t indexLineCount(const RunSettings& settings, int32_t eventCount) {
  return settings.eventType == EventType::Marriages ? 2 * eventCount : eventCount;
}

// A batch run's index made ready while its report goes out: the rest of
// the lines it kept loaded into the array the others were stored into, the
// lines past them blanked, and the array sorted. That work reads and writes
// the index array alone, so it runs on a thread of its own (or at once,
// when no thread can be had); meanwhile the program makes and frees no
// record array. For the printer and the plain file, which read the lines
// once, in order.
class IndexSortMeanwhile {
 public:
  // REQUIRES: kept.holdsArray(); `kept` outlives this object.
  IndexSortMeanwhile(KeptIndexSink& kept, int32_t expected);
  // Waits for the sort, and frees the array when it was not taken.
  ~IndexSortMeanwhile();
  IndexSortMeanwhile(const IndexSortMeanwhile&) = delete;
  IndexSortMeanwhile& operator=(const IndexSortMeanwhile&) = delete;

  struct Sorted {
    int16_t handle = 0;
    int32_t count = 0;       // the lines loaded
    int16_t sortResult = 0;  // sortArray's: negative when the sort failed
    // The lines' indices in sorted order, the lines left where they are
    // (they are read once, in that order); empty for fewer than two lines.
    std::vector<int32_t> order;
  };
  // Waits for the sort; the array becomes the caller's.
  Sorted take();

 private:
  void wait();

  std::future<Sorted> sorting_;
  Sorted sorted_;
  bool waited_ = false;
  bool taken_ = false;
};

// Does nothing but place the cursor at row 23, column 1 when the index is
// not asked for. Otherwise replaces the report-line array in run.sortHandle
// by the index array (the next output pass frees it) and delivers the
// sorted lines. The index holds eventCount lines, twice that for
// marriages. The lines are taken from `kept` when the run kept them in
// memory (a batch run), with the index array they were stored into, if
// any, and the kept bytes' memory is then released; or from `meanwhile`,
// which sorted them while the report went out; else they are read
// from KV.IDX. KV.IDX that cannot be read gives
// a failed outcome; an array that cannot be created or sorted ends the
// program.
Status printIndex(Context& context, RunState& run, const IndexTarget& target,
                  KeptIndexSink* kept = nullptr, IndexSortMeanwhile* meanwhile = nullptr);

}  // namespace kelvor
