// One kind of list: the event type and whether only the living count,
// with the Event Selection item it stands for ("Living birthdays").
#pragma once

#include <string>

#include "core/run_settings.h"

namespace kelvor {

struct RunKind {
  EventType type = EventType::Birthdays;
  bool living = false;
  std::string title;
  bool operator==(const RunKind&) const = default;
};

}  // namespace kelvor
