// Keeps the folders of src/ in their layers: a folder includes only its own
// headers and those of the layers below it. selection and search share a
// layer but stay apart, so neither includes the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lowest first; folders of one rank may not include each other.
const std::map<std::string, int> kLayerRank = {
    {"platform", 0},    {"paf", 1},       {"pafwrite", 2}, {"tree", 3},      {"gedcom", 4},
    {"recordarray", 5}, {"core", 6},      {"run", 7},      {"selection", 8}, {"search", 8},
    {"report", 9},      {"calendar", 10}, {"shell", 11},
};

struct WrongWayInclude {
  std::string file;
  int line;
  std::string included;
};

std::vector<WrongWayInclude> wrongWayIncludes(const fs::path& src) {
  std::vector<WrongWayInclude> found;
  const std::regex include(R"re(^\s*#\s*include\s*"([a-z_]+)/[^"]+")re");
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), src);
    if (relative.begin() == relative.end() || std::next(relative.begin()) == relative.end()) {
      continue;  // main.cpp sits above every layer
    }
    const std::string folder = relative.begin()->string();
    std::ifstream in(entry.path());
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
      std::smatch match;
      if (!std::regex_search(text, match, include)) continue;
      const std::string target = match[1];
      if (target == folder) continue;
      auto from = kLayerRank.find(folder);
      auto to = kLayerRank.find(target);
      if (from == kLayerRank.end() || to == kLayerRank.end() || to->second >= from->second) {
        found.push_back({relative.string(), number, text});
      }
    }
  }
  return found;
}

TEST(IncludeLayers, EveryFolderIncludesOnlyLowerLayers) {
  const fs::path src = fs::path(KELVOR_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  for (const auto& entry : fs::directory_iterator(src)) {
    if (entry.is_directory()) {
      EXPECT_TRUE(kLayerRank.count(entry.path().filename().string()))
          << "src/" << entry.path().filename().string() << " has no layer in this test";
    }
  }
  for (const WrongWayInclude& wrong : wrongWayIncludes(src)) {
    ADD_FAILURE() << "src/" << wrong.file << ":" << wrong.line
                  << " includes a folder above or beside it: " << wrong.included;
  }
}

}  // namespace
