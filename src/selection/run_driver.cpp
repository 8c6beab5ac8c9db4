#include "selection/run_driver.h"

namespace kelvor {

void runSelection(Context&) {}

}  // namespace kelvor
