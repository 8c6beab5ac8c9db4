// The GEDCOM importer on arbitrary bytes: the input is the GEDCOM file. A
// converted database must be sound when read back through the program's
// own readers (the header counts those of the conversion, every link in
// range, every chain ending, every text found in the name tree at its own
// record), and batch runs on it must pass the checks of every run.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "gedcom/gedcom_convert.h"
#include "paf/names.h"

namespace {

using namespace kelvor;
using namespace kelvor::fuzzing;

// Zero passes because it stands for no link, and count itself passes because records are numbered
// from 1. With 5 records, 0 to 5 are accepted, while -1 and 6 fault.
void checkLink(int32_t link, int32_t count, const char* what) {
  if (link < 0 || link > count) fault(what);
}

// A chain from `first` along `next` must end within `count` steps.
template <typename Next>
void checkChain(int32_t first, int32_t count, Next next, const char* what) {
  int32_t link = first;
  for (int32_t steps = 0; link != 0; ++steps) {
    // A chain without repeats visits at most count records, so a longer one has come back on
    // itself. With count 3 and the links 1, 2, 3, 1, 2, the fifth arrives with steps at 4 and
    // faults.
    if (steps > count) fault(what);
    // The range is checked before next runs, since next uses the link as the number of a record to
    // read.
    checkLink(link, count, what);
    link = next(link);
  }
}

void checkDatabase(const std::string& dir, const gedcom::ConversionResult& result) {
  const PafFileHeader indivHeader = readPafHeader(dir, kIndividualFileName).value();
  const PafFileHeader marrHeader = readPafHeader(dir, kMarriageFileName).value();
  if (indivHeader.recordCount != result.individuals) fault("INDIV2.DAT counts other records");
  if (marrHeader.recordCount != result.marriages) fault("MARR2.DAT counts other records");
  const int32_t people = indivHeader.recordCount;
  const int32_t families = marrHeader.recordCount;

  NameFile names(dir);
  const int32_t texts = names.recordCount();
  PafFile indiv, marr;
  indiv.open(dir, kIndividualFileName, kIndividualRecordLength);
  marr.open(dir, kMarriageFileName, kMarriageRecordLength);
  IndividualRecord person;
  MarriageRecord marriage;
  for (int32_t rin = 1; rin <= people; ++rin) {
    readIndividual(indiv, rin, person);
    if (person.sexChar() == 'D') continue;
    for (int32_t link : {person.surnameLink, person.given1Link, person.given2Link,
                         person.given3Link, person.titleLink}) {
      checkLink(link, texts, "a name link past NAME2.DAT");
    }
    checkLink(person.parentsMarriageLink, families, "a parents' link past MARR2.DAT");
    checkChain(
        person.firstMarriageLink, families,
        [&](int32_t mrin) {
          readMarriage(marr, mrin, marriage);
          return marriage.husbandLink == rin ? marriage.husbandNextMarriageLink
                                             : marriage.wifeNextMarriageLink;
        },
        "a marriage chain that does not end");
  }
  for (int32_t mrin = 1; mrin <= families; ++mrin) {
    readMarriage(marr, mrin, marriage);
    if (marriage.status() == 'D') continue;
    checkLink(marriage.husbandLink, people, "a husband past INDIV2.DAT");
    checkLink(marriage.wifeLink, people, "a wife past INDIV2.DAT");
    checkChain(
        marriage.firstChildLink, people,
        [&](int32_t rin) {
          readIndividual(indiv, rin, person);
          return person.nextSiblingLink;
        },
        "a sibling chain that does not end");
  }
  for (int32_t record = 1; record <= texts; ++record) {
    const std::string text = storedText(names.record(record));
    if (text.empty()) continue;
    int32_t found = findNameRecord(names, text);
    if (found == 0) fault("a text of NAME2.DAT is not found in its tree");
    // Texts that differ only in case are one record, so each is found at
    // its own.
    if (found != record) fault("the name tree found another text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const StatusOr<gedcom::ConversionResult> conversion = gedcom::convertGedcom(bytes, "fuzz.ged");
  if (!conversion) {
    if (conversion.status().message().empty()) fault("a refused file without a reason");
    return 0;
  }
  const gedcom::ConversionResult& result = conversion.value();
  const pafwriter::PafFiles& files = result.files;
  const std::string dir = freshDirectory("gedcom");
  if (!files.write(dir)) fault("the converted database could not be written");
  checkDatabase(dir, result);

  const SplitDatabase db{files.name, files.indiv, files.marr};
  const std::string output = dir + "list.out";
  batchRun(dir, db, {"--events=all-birthdays", "--index", "--force", "--output=" + output});
  if (result.individuals > 0) {
    batchRun(dir, db,
             {"--events=all-marriages", "--to=calendar", "--index", "--force", "--output=" + output,
              "--descendants=1"});
    batchRun(dir, db,
             {"--events=deaths", "--to=comma-quote", "--married-names", "--index", "--force",
              "--output=" + output, "--ancestors=" + std::to_string(result.individuals)});
  }
  return 0;
}
