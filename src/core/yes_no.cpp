/*
 * Loops until a key settles the answer, with no default and no cancel key.
 */
#include "core/yes_no.h"

namespace kelvor {

bool waitForYesOrNo(Console& console) {
  while (true) {
    const KeyCode key = console.waitKey();
    if (key == 'Y' || key == 'y') return true;
    if (key == 'N' || key == 'n') return false;
  }
}

}  // namespace kelvor
