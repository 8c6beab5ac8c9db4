/*
 * Ends the output phase: removes the work file, then closes both PAF files.
 */
#include "report/run_output.h"

namespace kelvor {

void runOutput(Context&, RunState& run) {
  run.workFile.remove();
  run.indivFile.close();
  run.marrFile.close();
}

}  // namespace kelvor
