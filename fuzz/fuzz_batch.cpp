// Whole batch runs on a database made of the input: its first two bytes
// pick the starting individual, the third the modifiers, the rest is split
// into NAME2.DAT, INDIV2.DAT and MARR2.DAT (see splitDatabase). Every event
// kind is run over the whole file and over the ancestors and the
// descendants of the starting individual, with the index, to each file
// destination in turn. No run may crash, hang, leak, change a PAF file or
// leave a work file behind.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

using namespace kelvor;
using namespace kelvor::fuzzing;

const char* const kEvents[] = {"all-birthdays",    "living-birthdays", "all-marriages",
                               "living-marriages", "deaths",           "burials"};
const char* const kDestinations[] = {"plain", "comma-quote", "calendar"};
const char* const kIdentifiers[] = {"rin", "id", "none", "rin"};

// The modifiers of the third byte; those the menus never allow for
// marriages, and --no-spouses outside a descendants run, are left out.
std::vector<std::string> modifiers(uint8_t bits, bool marriages, bool descendants) {
  std::vector<std::string> out;
  std::string identifier = kIdentifiers[bits & 3];
  if (marriages && identifier == "id") identifier = "rin";
  out.push_back("--identifier=" + identifier);
  if ((bits & 4) && !marriages) out.push_back("--married-names");
  if (bits & 8) out.push_back("--divorced");
  if ((bits & 16) && descendants) out.push_back("--no-spouses");
  if (bits & 32) out.push_back("--after=0");
  if (bits & 64) out.push_back("--before=9999");
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputReader in(data, size);
  const uint32_t rinChoice = in.uint16();
  const uint8_t bits = in.byte();
  const SplitDatabase db = splitDatabase(in);
  const std::string dir = freshDirectory("batch");
  writeDatabase(dir, db);

  // A RIN inside the file as its header counts it (the run refuses others).
  const int32_t people = reachableCount(db.indiv);
  const uint32_t rin = people > 0 ? 1 + rinChoice % static_cast<uint32_t>(people) : 1;
  const std::string output = dir + "list.out";

  int turn = 0;
  for (const char* events : kEvents) {
    const bool marriages = std::string(events).find("marriages") != std::string::npos;
    for (const char* scope : {"", "--ancestors=", "--descendants="}) {
      const bool descendants = std::string(scope) == "--descendants=";
      std::vector<std::string> options = modifiers(bits, marriages, descendants);
      options.push_back(std::string("--events=") + events);
      options.push_back(std::string("--to=") + kDestinations[turn++ % 3]);
      options.push_back("--index");
      options.push_back("--force");
      options.push_back("--output=" + output);
      if (scope[0] != '\0') options.push_back(scope + std::to_string(rin));
      batchRun(dir, db, options);
    }
  }
  return 0;
}
