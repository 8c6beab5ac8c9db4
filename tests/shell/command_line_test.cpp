#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvor {
namespace {

CommandLine parse(std::vector<const char*> args) {
  args.insert(args.begin(), "kelvor");
  return parseCommandLine(static_cast<int>(args.size()), args.data(), 2026);
}

TEST(CommandLine, InteractiveTakesTheWholeTail) {
  EXPECT_EQ(parse({}).mode, CommandLine::Mode::Interactive);
  EXPECT_EQ(parse({}).target, "");
  EXPECT_EQ(parse({"/data/paf"}).target, "/data/paf");
  EXPECT_EQ(parse({"/data/my", "paf "}).target, "/data/my paf ");
  EXPECT_EQ(parse({" "}).target, "");
  EXPECT_EQ(parse({"--help"}).mode, CommandLine::Mode::Help);
}

TEST(CommandLine, BatchDefaultsAreThoseOfTheMenus) {
  CommandLine line = parse({"--batch", "/data/paf"});
  ASSERT_EQ(line.mode, CommandLine::Mode::Batch) << line.error;
  EXPECT_EQ(line.target, "/data/paf");
  const RunSettings& s = line.batch.settings;
  EXPECT_EQ(s.eventType, EventType::Birthdays);
  EXPECT_FALSE(s.livingOnly);
  EXPECT_EQ(s.printOption, PrintOption::PlainFile);
  EXPECT_EQ(s.onlyBefore, 2026);
  EXPECT_EQ(s.onlyAfter, 100);
  EXPECT_EQ(s.leftMargin, 10);
  EXPECT_EQ(s.identifierOption, IdentifierOption::RinMrin);
  EXPECT_EQ(line.batch.reportTitle, "All birthdays");
  EXPECT_TRUE(line.batch.outputFile.empty());
}

TEST(CommandLine, BatchOptionsSetTheRunSettings) {
  CommandLine line = parse({"--batch", "--events=living-marriages", "--to=printer", "--before=1990",
                            "--after=1900", "--divorced", "--index", "--identifier=none",
                            "--margin=5", "--descendants=12", "--no-spouses", "dir"});
  ASSERT_EQ(line.mode, CommandLine::Mode::Batch) << line.error;
  const RunSettings& s = line.batch.settings;
  EXPECT_EQ(s.eventType, EventType::Marriages);
  EXPECT_TRUE(s.livingOnly);
  EXPECT_EQ(s.printOption, PrintOption::Printer);
  EXPECT_FALSE(s.compressedPrint);
  EXPECT_EQ(s.onlyBefore, 1990);
  EXPECT_EQ(s.onlyAfter, 1900);
  EXPECT_TRUE(s.showDivorced);
  EXPECT_TRUE(s.createIndex);
  EXPECT_EQ(s.identifierOption, IdentifierOption::None);
  EXPECT_EQ(s.leftMargin, 5);
  EXPECT_EQ(s.familyScope, FamilyScope::DescendantsOnly);
  EXPECT_FALSE(s.includeSpouses);
  EXPECT_EQ(line.batch.startRin, 12);
  EXPECT_EQ(line.batch.reportTitle, "Living marriages");
}

TEST(CommandLine, BadBatchCommandLinesAreRefused) {
  const std::vector<std::vector<const char*>> cases = {
      {"--batch"},
      {"--batch", "a", "b"},
      {"--batch", "--events=weddings", "d"},
      {"--batch", "--to=fax", "d"},
      {"--batch", "--before=19x0", "d"},
      {"--batch", "--margin=100", "d"},
      {"--batch", "--ancestors=0", "d"},
      {"--batch", "--index=yes", "d"},
      {"--batch", "--colour", "d"},
      {"--batch", "--events=all-marriages", "--identifier=id", "d"},
      {"--batch", "--events=all-marriages", "--married-names", "d"},
      {"--batch", "--to=printer", "--output=x", "d"},
  };
  for (const auto& args : cases) {
    CommandLine line = parse(args);
    std::string shown;
    for (const char* a : args) shown += std::string(a) + " ";
    EXPECT_EQ(line.mode, CommandLine::Mode::Error) << shown;
    EXPECT_FALSE(line.error.empty()) << shown;
  }
}

}  // namespace
}  // namespace kelvor
