/*
 * Builds the texts of a run's failures; sortFailure wraps what sortFailureText picks, while
 * arrayCreationFailure prints its code as a number.
 */
#include "run/run_messages.h"

namespace kelvor {

std::string directoryBusyMessage(const std::string& directory) {
  return "Another kelvor is making a list from " + directory +
         " now.  Try again when it has finished.";
}

std::string directoryUnlockableMessage(const std::string& directory, const std::string& reason) {
  return "No list can be made from " + directory + " now, because it cannot be locked: " + reason;
}

std::string sortFailureText(int16_t code) {
  switch (code) {
    case -1:
      return "Array unsuitable for sorting.";
    case -2:
      return "Not enough memory.";
    case -3:
      return "Insufficient workspace allocated.";
    case -4:
      return "Array bounds error.";
    // Zero and positive codes land here too, so a caller has to establish that the sort failed
    // before asking for its text; -5 gives the same words.
    default:
      return "Unidentified error in sorting.";
  }
}

Status arrayCreationFailure(int16_t code) {
  return Status::arrayFailed(std::string(kArrayCreationMessage) + "\nError was" +
                             std::to_string(code));
}

Status sortFailure(int16_t code) { return Status::sortFailed(sortFailureText(code)); }

}  // namespace kelvor
