// Whole batch runs on a large, valid database (a few thousand records,
// written by the fixture writer) whose links and header counts are changed
// by the input: each 6 bytes pick a file, a record, a link of it and its new
// value, or a header count. Every walk and scan must end within the work
// bound of its records (fuzz_support.h), besides the checks of every run;
// the family tree read from the database is sound and its report bounded.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "pafwrite/paf_writer.h"
#include "tree/paf_tree.h"
#include "tree/tree_check.h"

namespace {

using namespace kelvor;
using namespace kelvor::fuzzing;

constexpr int kCouples = 800;

// Couples in generations: each couple's children marry into the next, some
// marry twice, a few records are deleted.
const SplitDatabase& baseDatabase() {
  static const SplitDatabase db = [] {
    pafwriter::PafDatabase family;
    std::vector<int> husbands;
    std::vector<int> wives;
    for (int i = 0; i < kCouples; ++i) {
      const std::string year = std::to_string(1700 + i / 8);
      husbands.push_back(family.addPerson(
          pafwriter::Person{.surname = "LINK" + std::to_string(i % 97),
                            .given1 = "Adam",
                            .sex = 'M',
                            .birthDate = std::to_string(1 + i % 28) + " MAR " + year,
                            .deathDate = std::to_string(1 + i % 27) + " DEC " + year}));
      wives.push_back(family.addPerson(
          pafwriter::Person{.surname = "WIFE" + std::to_string(i % 89),
                            .given1 = "Eve",
                            .sex = 'F',
                            .birthDate = std::to_string(1 + i % 26) + " JUN " + year}));
    }
    for (int i = 0; i < kCouples; ++i) {
      std::vector<int> children;
      for (int c = 1; c <= 2; ++c) {
        const int child = 2 * i + c;
        if (child < kCouples) children.push_back(c == 1 ? husbands[child] : wives[child]);
      }
      children.push_back(
          family.addPerson(pafwriter::Person{.surname = "LINK" + std::to_string(i % 97),
                                             .given1 = "Single",
                                             .sex = 'F',
                                             .birthDate = "1 JAN 1800",
                                             .burialDate = "2 FEB 1870"}));
      family.addMarriage(pafwriter::Marriage{.husband = husbands[i],
                                             .wife = wives[i],
                                             .date = "3 APR " + std::to_string(1720 + i / 8),
                                             .children = children,
                                             .divorced = i % 13 == 0});
      if (i % 7 == 0) {
        family.addMarriage(
            pafwriter::Marriage{.husband = husbands[i], .wife = wives[(i + 1) % kCouples]});
      }
    }
    family.deletePerson(husbands[kCouples - 1]);
    const pafwriter::PafFiles files = family.build();
    return SplitDatabase{files.name, files.indiv, files.marr};
  }();
  return db;
}

// The links of an individual (sibling, first marriage, parents) and of a
// marriage (husband, wife, first child, next of the husband, of the wife).
const size_t kIndividualLinks[] = {74, 76, 78};
const size_t kMarriageLinks[] = {0, 2, 4, 23, 25};

void mutate(SplitDatabase& db, InputReader& in, size_t changes) {
  for (size_t i = 0; i < changes; ++i) {
    const uint8_t what = in.byte();
    const uint32_t record = in.uint16();
    const uint8_t field = in.byte();
    const uint32_t value = in.uint16();
    const bool marriages = (what & 1) != 0;
    std::vector<uint8_t>& file = marriages ? db.marr : db.indiv;
    const size_t length = marriages ? kMarriageRecordLength : kIndividualRecordLength;
    const int32_t count = reachableCount(file);
    if ((what & 6) == 6) {
      // A header count: the record count or the head of the deleted chain.
      const PafFileHeader header = decodePafHeader(file.data());
      pafwriter::patchHeader(file, (field & 1) ? header.recordCount : static_cast<int32_t>(value),
                             (field & 1) ? static_cast<int32_t>(value) : header.firstDeletedRecord);
      continue;
    }
    if (count < 1) continue;
    const uint32_t rin = 1 + record % static_cast<uint32_t>(count);
    const size_t offset =
        rin * length + (marriages ? kMarriageLinks[field % 5] : kIndividualLinks[field % 3]);
    // Small values make cycles and near links; the rest reach anywhere.
    const uint32_t link = (what & 8) ? (rin + value % 8) % 65536 : value;
    if (offset + 2 <= file.size())
      pafwriter::patchUint16(file, offset, static_cast<uint16_t>(link));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputReader in(data, size);
  const uint32_t rinChoice = in.uint16();
  const uint8_t bits = in.byte();
  SplitDatabase db = baseDatabase();
  mutate(db, in, std::min<size_t>((size > 3 ? size - 3 : 0) / 6, 64));
  const std::string dir = freshDirectory("links");
  writeDatabase(dir, db);

  StatusOr<tree::PafTree> read = tree::readPafTree(dir);
  if (read.isOk()) {
    if (!tree::checkTree(read.value().tree).isOk()) fault("the tree read from PAF is not sound");
    if (read.value().issues.details().size() > tree::TreeIssues::kMostDetails)
      fault("too many issues named");
  }

  const int32_t people = reachableCount(db.indiv);
  const uint32_t rin = people > 0 ? 1 + rinChoice % static_cast<uint32_t>(people) : 1;
  const char* const events = (bits & 1) ? "all-marriages" : "all-birthdays";
  for (const char* scope : {"--descendants=", "--ancestors=", ""}) {
    std::vector<std::string> options{std::string("--events=") + events, "--force",
                                     "--output=" + dir + "list.out"};
    if (bits & 2) options.push_back("--index");
    if ((bits & 4) && events[4] == 'b') options.push_back("--married-names");
    if (scope[0] != '\0') options.push_back(scope + std::to_string(rin));
    batchRun(dir, db, options);
  }
  return 0;
}
