// A PAF database written by the PAF writer into a fresh directory, removed
// after the test.
#pragma once

#include <stdexcept>
#include <string>

#include "pafwrite/paf_writer.h"
#include "support/temp_dir.h"

namespace kelvor::testing {

// A person of the fixture databases: the names, the birth date as PAF
// writes it ("" for none) and the sex.
inline pafwriter::Person born(const std::string& given, const std::string& surname,
                              const std::string& date, char sex = 'M') {
  pafwriter::Person p;
  p.given1 = given;
  p.surname = surname;
  p.birthDate = date;
  p.sex = sex;
  return p;
}

class PafFixture {
 public:
  // `files` may have been damaged by the test before it is written.
  explicit PafFixture(const pafwriter::PafFiles& files) : files_(files) {
    if (!files_.write(dir_.path())) throw std::runtime_error("cannot write " + dir_.path());
  }
  explicit PafFixture(const pafwriter::PafDatabase& database) : PafFixture(database.build()) {}

  // The directory, ending in '/'.
  const std::string& directory() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }
  // The record number of a text in NAME2.DAT; 0 for the empty text.
  int nameLink(const std::string& text) const {
    return text.empty() ? 0 : files_.nameRecordOf.at(text);
  }
  const pafwriter::PafFiles& files() const { return files_; }

 private:
  TempDir dir_;
  pafwriter::PafFiles files_;
};

}  // namespace kelvor::testing
