// A batch run inside the test's process, with its exit code and what it
// wrote to standard output and to the error stream.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/time_source.h"
#include "shell/batch_mode.h"
#include "shell/command_line.h"
#include "support/captured_stream.h"

namespace kelvor::testing {

struct BatchRun {
  int code = -1;
  std::string out;
  std::string err;
};

// `kelvor --batch` with `words` after it, the command line read in `year`
// and run at `time`; the test fails when the words are no batch command
// line.
inline BatchRun batchRun(const std::vector<std::string>& words, const TimeSource& time, int year) {
  std::vector<const char*> args{"kelvor", "--batch"};
  for (const std::string& word : words) args.push_back(word.c_str());
  const CommandLine line = parseCommandLine(static_cast<int>(args.size()), args.data(), year);
  EXPECT_EQ(line.mode, CommandLine::Mode::Batch) << line.error;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  BatchRun run;
  run.code = runBatch(line, BatchEnvironment{time, out, err});
  run.out = readAndClose(out);
  run.err = readAndClose(err);
  return run;
}

// The same at the fixed `time`, in its year.
inline BatchRun batchRun(const std::vector<std::string>& words, LocalTime time) {
  return batchRun(words, FixedTime(time), time.year);
}

}  // namespace kelvor::testing
