// The full-screen program's view of a run's progress: each stage a run
// tells (core/run_progress.h) drawn where the program has always shown it,
// the counts on row 15, the status words on row 22 in blinking emphasis
// colours, and the progress display on rows 23 and 24.
#pragma once

#include "core/program_state.h"
#include "core/run_context.h"
#include "core/run_progress.h"

namespace kelvor {

// The headings of the family walks, at row 15, column 10; the count of the
// visits follows at column 33.
inline constexpr const char* kFindingAncestors = "Finding ancestors......";
inline constexpr const char* kFindingDescendants = "Finding descendants......";

class ScreenProgress : public RunProgress {
 public:
  explicit ScreenProgress(Context& context) : context_(context) {}

  void stage(RunStage stage) override;
  void count(int32_t value) override;
  void step(int32_t item, int32_t total) override;

 private:
  Context& context_;
  int countColumn_ = 0;  // where count() shows on row 15; 0 before a heading
};

// A run's context on the full-screen program: its state, clock and
// keyboard, with its progress drawn on the screen.
class ScreenRun {
 public:
  explicit ScreenRun(Context& context)
      : progress_(context),
        run_{context.state, context.console.time, &context.console.keyboard, &progress_} {}
  ScreenRun(const ScreenRun&) = delete;
  ScreenRun& operator=(const ScreenRun&) = delete;

  RunContext& context() { return run_; }

 private:
  ScreenProgress progress_;
  RunContext run_;
};

}  // namespace kelvor
