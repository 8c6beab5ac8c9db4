// The records of a database written by the PAF writer, read back through
// the program's own readers.
#pragma once

#include <cstdint>
#include <string>

#include "paf/names.h"
#include "paf/paf_files.h"
#include "pafwrite/paf_writer.h"
#include "support/paf_fixture.h"

namespace kelvor::testing {

// A person of those names and sex, with nothing else set.
inline pafwriter::Person named(const std::string& given, const std::string& surname, char sex) {
  pafwriter::Person p;
  p.given1 = given;
  p.surname = surname;
  p.sex = sex;
  return p;
}

// Reads records of a fixture through the program's readers.
struct Readers {
  explicit Readers(const PafFixture& fx) : names(fx.directory()) {
    indiv.open(fx.directory(), kIndividualFileName, kIndividualRecordLength);
    marr.open(fx.directory(), kMarriageFileName, kMarriageRecordLength);
  }
  IndividualRecord individual(int32_t rin) {
    IndividualRecord r;
    readIndividual(indiv, rin, r);
    return r;
  }
  MarriageRecord marriage(int32_t mrin) {
    MarriageRecord m;
    readMarriage(marr, mrin, m);
    return m;
  }
  std::string text(int32_t link) { return readNameText(names, link); }

  NameFile names;
  PafFile indiv;
  PafFile marr;
};

}  // namespace kelvor::testing
