/*
 * Supplies one shared listener whose empty base-class methods ignore every report.
 */
#include "core/run_progress.h"

namespace kelvor {

RunProgress& silentProgress() {
  static RunProgress silent;
  return silent;
}

}  // namespace kelvor
