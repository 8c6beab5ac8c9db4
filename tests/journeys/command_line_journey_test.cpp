// The command lines a new user tries first, through the real binary: the
// exit status and the words on each stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/journey.h"

namespace kelvor {
namespace {

using testing::JourneyHome;

// Each test passes one or more argument lists to JourneyHome::batch() and compares the exit status
// and the captured streams. Together they separate three results: 0 for a request carried out, 1
// for a well-formed command whose input is missing, and 2 for a command line that is refused.
constexpr const char* kUsageLine = "Usage: kelvor [DIRECTORY | FILE.ged]\n";

TEST(CommandLineJourney, HelpAndVersionWithoutBatch) {
  JourneyHome home;
  JourneyHome::Run help = home.batch({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(help.out.rfind(kUsageLine, 0), 0u) << help.out;
  JourneyHome::Run version = home.batch({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("kelvor ", 0), 0u) << version.out;
  // The first newline must be the last character, so the version is exactly one line. Empty output
  // would also pass here, as both sides become npos, but the prefix check above catches it.
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << version.out;
}

// Refused before any screen is drawn: the reason, the usage lines, exit 2,
// nothing on standard output.
TEST(CommandLineJourney, RefusedCommandLinesExitTwoWithTheUsage) {
  JourneyHome home;
  // The directory is the sample database in every case, so the refusal must come from the options.
  const std::vector<std::vector<std::string>> cases = {
      {"--colour", home.data()},
      {"--events=deaths", home.data()},
      {"--batch", "--ancestors=1", "--descendants=1", home.data()},
      {"--batch", "--no-spouses", home.data()},
      {"--batch", "--upcoming", home.data()},
  };
  for (const auto& args : cases) {
    JourneyHome::Run run = home.batch(args);
    EXPECT_EQ(run.status, 2) << args.front();
    EXPECT_EQ(run.out, "") << args.front();
    EXPECT_EQ(run.err.rfind("kelvor: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(kUsageLine), std::string::npos) << run.err;
  }
}

TEST(CommandLineJourney, OutputDashWritesStandardOutput) {
  JourneyHome home;
  JourneyHome::Run plain = home.batch({"--batch", home.data()});
  JourneyHome::Run dashed = home.batch({"--batch", "--output=-", home.data()});
  EXPECT_EQ(dashed.status, 0) << dashed.err;
  // Guards the comparison below, which two empty outputs would satisfy.
  EXPECT_FALSE(dashed.out.empty());
  EXPECT_EQ(dashed.out, plain.out);
}

TEST(CommandLineJourney, MissingGedcomFileIsAMissingFile) {
  JourneyHome home;
  // Only the path is made here; no file is written to it.
  const std::string missing = home.file("family.ged");
  JourneyHome::Run run = home.batch({"--batch", missing});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kelvor: The GEDCOM file " + missing + " does not exist.\n");
}

}  // namespace
}  // namespace kelvor
