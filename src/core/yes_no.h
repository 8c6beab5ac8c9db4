// The answer to a yes/no question of the search screens.
#pragma once

#include "platform/console.h"

namespace kelvor {

// Waits until "Y" or "N" is pressed, in either case, and tells which: true
// for yes. Every other key, keys without a character included, is ignored.
bool waitForYesOrNo(Console& console);

}  // namespace kelvor
