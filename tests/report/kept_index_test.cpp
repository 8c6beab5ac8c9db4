// The index lines a batch run keeps in memory must come back byte for
// byte however far they outgrow the room first set aside.
#include "report/kept_index.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvor {
namespace {

TEST(KeptIndexSink, KeepsEveryByteAsItGrows) {
  for (size_t expected : {size_t{0}, size_t{100}, size_t{1} << 20}) {
    KeptIndexSink sink(expected);
    std::string written;
    // Lines of growing length, far past the first room (64 KB at least).
    for (int k = 0; written.size() < (size_t{3} << 20); ++k) {
      const std::string line = "SMITH, John " + std::string(size_t(k % 300), 'x') + "\r\n";
      ASSERT_TRUE(sink.write(line));
      written += line;
    }
    EXPECT_TRUE(sink.close());
    EXPECT_TRUE(sink.bytes() == written) << "room first set aside for " << expected;
  }
}

TEST(KeptIndexSink, StartsEmpty) {
  KeptIndexSink sink(1000);
  EXPECT_TRUE(sink.bytes().empty());
  EXPECT_TRUE(sink.close());
  EXPECT_TRUE(sink.bytes().empty());
}

}  // namespace
}  // namespace kelvor
