// The PAF individual of one GEDCOM INDI record, written straight into its
// INDIV2.DAT record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gedcom/gedcom_charset.h"
#include "gedcom/gedcom_issues.h"
#include "gedcom/gedcom_parser.h"

namespace kelvor::gedcom {

// The texts of the name file, each held once and numbered from 1 in the
// order they are first met; records refer to them by number until the
// name file gives each its record.
//
// Texts that differ only in the case of their letters (code page 437's
// accented ones included: "Smith", "SMITH"; "\x8Engel", "\x84ngel") are
// one text, held in the spelling first met. The search finds a name by its
// capitals and matches people by record, so one spelling must find
// everyone who has the name, whatever case their records wrote it in.
class TextTable {
 public:
  static constexpr size_t kMostTexts = 32767;  // the name file's records

  struct Entry {
    uint16_t number = 0;  // 0 when the text is new and the table is full
    // True the first time the text is met in a spelling other than the
    // one held: each text written in more than one case is told once.
    bool firstOtherSpelling = false;
  };

  // The number of the text, or 0 when it is new and the table is full.
  // REQUIRES: `text` is not empty.
  uint16_t number(const std::string& text) { return entry(text).number; }
  Entry entry(const std::string& text);
  bool full() const { return texts_.size() >= kMostTexts; }
  // texts()[n - 1] is text n, in its first spelling.
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  // By the capitals of the text.
  std::unordered_map<std::string, uint16_t> numbers_;
  std::vector<std::string> texts_;
  std::vector<bool> otherSpellingTold_;  // by number - 1
};

// Builds individuals one after another, so that it can keep the name file
// within its 32767 texts: a text that would be the 32768th different one
// is dropped (and counted) instead.
class PersonBuilder {
 public:
  PersonBuilder(Cp437Converter& converter, TextTable& texts, IssueCounts& issues)
      : converter_(converter), texts_(texts), issues_(issues) {}

  // Fills the 92 bytes of the individual's record but for the family
  // links; the name and place links hold text numbers of the table.
  // Returns the sex written ('M', 'F' or ' ').
  char build(const GedcomNode& individual, uint8_t* record);

 private:
  // A text as the name file holds it: in CP437, trimmed, cut to 17 bytes;
  // its number in the table (0 for none).
  uint16_t field(std::string_view raw, int64_t line);
  uint16_t fieldFromCp437(std::string_view text, int64_t line);
  void readName(const GedcomNode* name, const GedcomNode& individual, uint8_t* record);
  void noteSurnamePrefix(const GedcomNode* name, std::string_view slashed, std::string_view surname,
                         int64_t line);
  bool readEvent(const GedcomNode* event, uint8_t* field);
  void readPlaces(const GedcomNode& place, uint8_t* links);
  std::string readIdNumber(const GedcomNode& individual);

  Cp437Converter& converter_;
  TextTable& texts_;
  IssueCounts& issues_;
};

}  // namespace kelvor::gedcom
