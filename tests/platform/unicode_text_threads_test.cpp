// Names capitalised by several threads at once, as the parts of a GEDCOM
// file are read: the module is loaded once, whichever thread comes first,
// and every thread gets the capitals.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/unicode_text.h"

namespace kelvor {
namespace {

TEST(UpperCaseTextThreads, ManyThreadsAtOnceGetTheSameCapitals) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"Wałęsa", "WAŁĘSA"}, {"Smith", "SMITH"}, {"Núñez", "NÚÑEZ"}, {"Straße", "STRASSE"}};
  constexpr int kThreads = 8;
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&names, &wrong, t] {
      for (int round = 0; round < 200; ++round) {
        const auto& [name, capitals] = names[static_cast<size_t>(round + t) % names.size()];
        if (upperCaseText(name) != capitals) ++wrong[static_cast<size_t>(t)];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[static_cast<size_t>(t)], 0) << "thread " << t;
}

}  // namespace
}  // namespace kelvor
