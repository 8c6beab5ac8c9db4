// What the steps of a run tell while they work: the stage they enter, a
// count beside its heading, and how far through the stage they are. The
// steps themselves draw nothing; the full-screen program draws what they
// tell (core/screen_progress.h), a batch run listens to none of it.
#pragma once

#include <cstdint>

namespace kelvor {

enum class RunStage {
  SelectionBegins,       // the selection of any run begins
  SelectingIndividuals,  // the selection of birthdays, deaths or burials begins
  FindingIndividuals,    // a scan of every individual: the records left (count)
  FindingMarriages,      // a scan of every marriage: the records left (count)
  CheckingIndividuals,   // the scan tests every individual in turn (steps)
  CheckingMarriages,     // the scan tests every marriage in turn (steps)
  FindingAncestors,      // a walk up the family: the visits so far (count)
  FindingDescendants,    // a walk down the family: the visits so far (count)
  Sorting,               // the events are sorted by date
  SavingSorted,          // TEMP.DAT is written in date order (steps)
  Gathering,             // the report lines are built (steps)
  Printing,              // the lines go to the printer (steps)
  PrintingToFile,        // the lines go to a file (steps)
  PrintingRecords,       // the events go to a calendar file, as records
  IndexBegins,           // the name index follows the report, when asked for
  Indexing,              // the index lines go where the report went (steps)
  PassDone,              // the output pass has delivered everything
};

class RunProgress {
 public:
  virtual ~RunProgress() = default;
  virtual void stage(RunStage) {}
  // The number shown beside the stage's heading.
  virtual void count(int32_t) {}
  // Item `item` of `total` is being worked on. Called for every item: a
  // listener that draws must be cheap when nothing it shows changes.
  virtual void step(int32_t /*item*/, int32_t /*total*/) {}
};

// Listens to nothing: what a run without a screen is told.
RunProgress& silentProgress();

}  // namespace kelvor
