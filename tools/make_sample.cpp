// Writes the bundled sample database into the directory given as the only
// argument: ./build/make_sample samples/family/
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/sample_family.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample DIRECTORY\n");
    return 2;
  }
  std::string directory = argv[1];
  if (directory.empty() || directory.back() != '/') directory += '/';
  std::error_code ignored;
  std::filesystem::create_directories(directory, ignored);
  if (!kelvor::pafwriter::writeSampleFamily(directory)) {
    std::fprintf(stderr, "make_sample: cannot write the database into %s\n", directory.c_str());
    return 1;
  }
  return 0;
}
