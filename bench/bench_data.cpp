// bench_data DIR: writes the benchmarks' databases into DIR: the PAF
// database at PAF's limits in DIR/limit/ and a GEDCOM file of 30000 people
// in DIR/people.ged.
#include "bench_data.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: bench_data DIR\n", stderr);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::error_code error;
  std::filesystem::create_directories(root / "limit", error);
  if (error || !kelvor::bench::limitDatabase().write((root / "limit").string() + "/")) {
    std::fprintf(stderr, "bench_data: cannot write the database in %s\n", argv[1]);
    return 1;
  }
  const std::string gedcom = kelvor::bench::gedcomText(30000);
  std::FILE* out = std::fopen((root / "people.ged").c_str(), "wb");
  if (out == nullptr || std::fwrite(gedcom.data(), 1, gedcom.size(), out) != gedcom.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "bench_data: cannot write %s/people.ged\n", argv[1]);
    return 1;
  }
  return 0;
}
