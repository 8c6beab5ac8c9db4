/*
 * Keeps a run's step count and its stop signal, and copies the totals into process-wide atomics
 * when the RunState is destroyed, where lastRunWork finds them.
 */
#include "run/run_state.h"

#include <atomic>

namespace kelvor {

namespace {

std::atomic<int64_t> g_steps{0};
std::atomic<int32_t> g_people{0};
std::atomic<int32_t> g_marriages{0};

}  // namespace

RunState::~RunState() {
  g_steps = walkSteps;
  g_people = indivCount;
  g_marriages = marrCount;
}

RunWork lastRunWork() { return RunWork{g_steps, g_people, g_marriages}; }

bool takeStep(RunState& run) {
  constexpr int64_t kStepsBetweenLooks = 256;
  if (++run.walkSteps % kStepsBetweenLooks == 0 && run.keyboard != nullptr) {
    // Empties the queue, so an Esc behind other keys is still found.
    while (std::optional<KeyCode> key = run.keyboard->pollKey()) {
      if (*key == keys::kEsc) run.endedWithEsc = true;
    }
  }
  return !run.workFileFailed && !run.endedWithEsc;
}

}  // namespace kelvor
