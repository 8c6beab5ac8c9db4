/*
 * Converts the bytes of a GEDCOM file into a PAF database in memory. The text is first brought to
 * an ASCII-compatible form, checked and parsed; then the character set is chosen and the persons
 * are built, and last the families are linked and added as marriages. Losses and repairs gather in
 * one issue list that passes through the steps, and remarks on the file as a whole go into the
 * notes.
 */
#include "pafwriter/gedcom_convert.h"

#include "pafwriter/gedcom_charset.h"
#include "pafwriter/gedcom_date.h"
#include "pafwriter/gedcom_families.h"
#include "pafwriter/gedcom_parser.h"
#include "pafwriter/gedcom_person.h"

namespace kelvor::gedcom {

namespace {

// Makes `body` the file as text whose bytes 0-127 are ASCII: UTF-16 becomes
// UTF-8 (kept in `storage`), a UTF-8 byte order mark is skipped. Returns
// true when the bytes themselves settle the encoding as UTF-8, whatever
// HEAD.CHAR says.
bool prepareText(std::string_view bytes, std::string& storage, std::string_view& body) {
  body = bytes;
  // The two marks are the same character in either byte order: FF FE is little-endian, FE FF
  // big-endian.
  const bool littleEndian = bytes.substr(0, 2) == "\xFF\xFE";
  if (littleEndian || bytes.substr(0, 2) == "\xFE\xFF") {
    storage = utf16ToUtf8(bytes.substr(2), !littleEndian);
    body = storage;
    return true;
  }
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    body = bytes.substr(3);
    return true;
  }
  return false;
}

std::string trimmedCopy(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// The first MARR line that has a DATE decides, even if that date cannot be used: it is then noted
// as dropped and later MARR lines are not tried.
std::string marriageDate(const GedcomNode& family, IssueCounts& issues) {
  for (const GedcomNode& line : family.children) {
    if (line.tag != "MARR") continue;
    const GedcomNode* date = line.child("DATE");
    if (date == nullptr) continue;
    GedcomDate d = parseGedcomDate(date->value);
    noteDroppedDate(issues, d.status, date->value, date->line);
    return d.pafText();
  }
  return {};
}

// PAF 2.x itself exports "DIV N" for a marriage that did not end in
// divorce, so only a DIV line that does not say N marks one divorced.
bool isDivorced(const GedcomNode& family) {
  for (const GedcomNode& line : family.children) {
    if (line.tag != "DIV") continue;
    std::string value = trimmedCopy(line.value);
    for (char& c : value) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (value != "N" && value != "NO") return true;
  }
  return false;
}

void addMarriages(const GedcomDocument& doc, const FamilyLinks& links, pafwriter::PafDatabase& db,
                  IssueCounts& issues) {
  for (size_t f = 0; f < doc.families.size(); ++f) {
    const GedcomNode& family = doc.families[f].node;
    pafwriter::Marriage m;
    // Links count individuals from 0 and PAF numbers from 1, so individual 0 is husband 1.
    m.husband = links.husband[f] + 1;
    m.wife = links.wife[f] + 1;
    for (int c : links.children[f]) m.children.push_back(c + 1);
    m.date = marriageDate(family, issues);
    m.divorced = isDivorced(family);
    db.addMarriage(m);
  }
  // A second pass, because an order names marriages by number and they must all have been added.
  // Family f was added in turn as number f + 1; a person with fewer than two needs no order.
  for (size_t p = 0; p < links.marriages.size(); ++p) {
    const std::vector<int>& own = links.marriages[p];
    if (own.size() < 2) continue;
    std::vector<int> mrins;
    for (int f : own) mrins.push_back(f + 1);
    db.setMarriageOrder(static_cast<int>(p + 1), mrins);
  }
}

}  // namespace

ConversionResult convertGedcom(std::string_view bytes, const std::string& sourceName) {
  ConversionResult result;
  // After a UTF-16 file `body` points into this string, so it has to live until the conversion
  // ends.
  std::string storage;
  std::string_view body;
  const bool utf8 = prepareText(bytes, storage, body);
  if (!looksLikeGedcom(body)) {
    result.error = sourceName + " is not a GEDCOM file.";
    return result;
  }
  GedcomDocument doc = parseGedcom(body, result.issues);

  CharsetChoice charset{Charset::Utf8, ""};
  // HEAD.CHAR is consulted only if the bytes did not settle the encoding.
  if (!utf8) charset = chooseCharset(trimmedCopy(doc.declaredCharset), body);
  if (!charset.note.empty()) result.notes.push_back(charset.note);
  if (!doc.trailerSeen) {
    result.notes.push_back("The file ends without its closing TRLR line; it may be cut short.");
  }

  Cp437Converter converter(charset.charset);
  PersonBuilder builder(converter, result.issues);
  std::vector<char> sex;
  result.database.reserve(doc.individuals.size(), doc.families.size());
  for (const GedcomRecord& individual : doc.individuals) {
    pafwriter::Person person = builder.build(individual.node);
    // One entry per individual in file order, so that linkFamilies() can look up a sex by the
    // individual's index.
    sex.push_back(person.sex);
    result.database.addPerson(person);
  }
  result.issues.add(Issue::CharacterReplaced, 0, converter.replacedCharacters());

  FamilyLinks links = linkFamilies(doc, sex, result.issues);
  addMarriages(doc, links, result.database, result.issues);

  result.individuals = result.database.personCount();
  result.marriages = result.database.marriageCount();
  result.ok = true;
  return result;
}

}  // namespace kelvor::gedcom
