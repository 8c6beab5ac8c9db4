// The PAF individual of one GEDCOM INDI record.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "pafwriter/gedcom_charset.h"
#include "pafwriter/gedcom_issues.h"
#include "pafwriter/gedcom_parser.h"
#include "pafwriter/paf_writer.h"

namespace kelvor::gedcom {

// Builds individuals one after another, so that it can keep the name file
// within its 32767 texts: a text that would be the 32768th different one
// is dropped (and counted) instead.
class PersonBuilder {
 public:
  PersonBuilder(Cp437Converter& converter, IssueCounts& issues)
      : converter_(converter), issues_(issues) {}

  pafwriter::Person build(const GedcomNode& individual);

 private:
  // A text as the name file holds it: in CP437, trimmed, cut to 17 bytes.
  std::string field(std::string_view raw, int64_t line);
  std::string fieldFromCp437(std::string_view text, int64_t line);
  void readName(const GedcomNode* name, const GedcomNode& individual, pafwriter::Person& p);
  void readEvent(const GedcomNode* event, std::string& date, pafwriter::Places& places);
  std::string readDate(const GedcomNode& date);
  pafwriter::Places readPlaces(const GedcomNode& place);
  std::string readIdNumber(const GedcomNode& individual);

  Cp437Converter& converter_;
  IssueCounts& issues_;
  std::unordered_set<std::string> texts_;
};

}  // namespace kelvor::gedcom
