// Whole batch runs on a GEDCOM file made of the input, read into the family
// tree: its first two bytes pick the starting individual, the third the
// modifiers, the rest is the file. Every event kind is run over the whole
// tree and over the ancestors and the descendants of the starting
// individual, to the lists and the CSV file in turn. No run may crash,
// hang, leak, change the file or take more steps than its records allow,
// however the file's links loop or break.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

using namespace kelvor;
using namespace kelvor::fuzzing;

const char* const kEvents[] = {"all-birthdays",    "living-birthdays", "all-marriages",
                               "living-marriages", "deaths",           "burials"};
const char* const kDestinations[] = {"plain", "comma-quote", "calendar", "csv"};

std::vector<std::string> modifiers(uint8_t bits, bool marriages, bool birthdays, bool descendants) {
  std::vector<std::string> out;
  if ((bits & 1) && birthdays) out.push_back("--identifier=id");
  if ((bits & 4) && !marriages) out.push_back("--married-names");
  if (bits & 8) out.push_back("--divorced");
  if ((bits & 16) && descendants) out.push_back("--no-spouses");
  if (bits & 32) out.push_back("--after=0");
  if (bits & 64) out.push_back("--before=9999");
  if ((bits & 128) && birthdays) out.push_back("--christenings");
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputReader in(data, size);
  const uint32_t rinChoice = in.uint16();
  const uint8_t bits = in.byte();
  const std::vector<uint8_t> bytes = in.rest();
  const std::string dir = freshDirectory("tree-runs");
  // The tree is read on the first run and taken from the cache by the others.
  ::setenv("XDG_CACHE_HOME", (dir + "cache").c_str(), 1);
  const std::string gedcom = dir + "family.ged";
  writeBytes(gedcom, bytes);
  const std::string output = dir + "list.out";
  // A RIN of the first ones; a run on one past the tree refuses it.
  const std::string rin = std::to_string(1 + rinChoice % 64);

  int turn = 0;
  for (const char* events : kEvents) {
    const bool marriages = std::string(events).find("marriages") != std::string::npos;
    for (const char* scope : {"", "--ancestors=", "--descendants="}) {
      const bool descendants = std::string(scope) == "--descendants=";
      const bool birthdays = std::string(events).find("birthdays") != std::string::npos;
      std::vector<std::string> options = modifiers(bits, marriages, birthdays, descendants);
      options.push_back(std::string("--events=") + events);
      const char* to = kDestinations[turn++ % 4];
      options.push_back(std::string("--to=") + to);
      if (std::string(to) == "plain") options.push_back("--index");
      options.push_back("--force");
      options.push_back("--output=" + output);
      if (scope[0] != '\0') options.push_back(scope + rin);
      checkedBatchRun(gedcom, options);
      if (readBytes(gedcom) != bytes) fault("the GEDCOM file was changed");
    }
  }
  return 0;
}
