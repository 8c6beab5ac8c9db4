/*
 * Builds the three files of a PAF database in memory from GEDCOM bytes. convertGedcom settles the
 * encoding from the first bytes, cuts the decoded text into lines and feeds them to a
 * GedcomReader, which reports the head and the records to Conversion. Individuals are written to
 * their fixed-size records at once, but their name fields hold text numbers and the family
 * pointers wait as link lines, because both can be resolved only when the whole file is known. The
 * closing order matters: the reader finishes first, then Conversion links the families, writes the
 * marriages and names, and gives up its buffers.
 */
#include "gedcom/gedcom_convert.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "gedcom/gedcom_charset.h"
#include "gedcom/gedcom_date.h"
#include "gedcom/gedcom_families.h"
#include "gedcom/gedcom_parser.h"
#include "gedcom/gedcom_person.h"
#include "paf/bytes.h"
#include "paf/paf_date.h"
#include "pafwrite/name_tree.h"

namespace kelvor::gedcom {

namespace {

constexpr size_t kIndividualLength = 92;
// Bytes 0, 2 and 4 link the husband, wife and first child, the date starts at 6, 23 and 25 link
// the next marriage of the husband and of the wife, and 27 holds Y or N for divorced.
constexpr size_t kMarriageLength = 28;
// The links of an INDIV2.DAT record to the name file: surname, three given
// names, title, then four places for each of the four events.
constexpr size_t kNameLinks[] = {0,  2,  4,  6,  8,  15, 17, 19, 21, 27, 29,
                                 31, 33, 39, 41, 43, 45, 51, 53, 55, 57};
// These three links hold record numbers counted from 1, with 0 for none.
constexpr size_t kNextSiblingAt = 74;
constexpr size_t kFirstMarriageAt = 76;
constexpr size_t kParentsMarriageAt = 78;

std::string trimmedCopy(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// The first MARR line's date, packed; zero bytes when there is none.
PafDate marriageDate(const GedcomNode& family, IssueCounts& issues) {
  for (const GedcomNode& line : family.children) {
    if (line.tag != "MARR") continue;
    const GedcomNode* date = line.child("DATE");
    // A MARR line without a DATE is passed over, so a later one can supply it. The first DATE
    // found ends the search, even when it is unreadable and leaves zero bytes. "BET 1850 AND 1860"
    // is packed as "AFT 1850" and noted as a cut range.
    if (date == nullptr) continue;
    GedcomDate d = parseGedcomDate(date->value);
    noteDateLosses(issues, d, date->value, date->line);
    const std::string text = d.pafText();
    return text.empty() ? PafDate{} : encodePafDate(text);
  }
  return PafDate{};
}

// A PAF marriage has no place: each MARR line's place is told as dropped.
void noteMarriagePlaces(const GedcomNode& family, Cp437Converter& converter, IssueCounts& issues) {
  for (const GedcomNode& line : family.children) {
    if (line.tag != "MARR") continue;
    const GedcomNode* place = line.child("PLAC");
    if (place == nullptr) continue;
    // Uncounted, because the place is never written: its replaced characters must not add to the
    // count that finish() reports.
    const std::string text = trimmedCopy(converter.convertUncounted(place->value));
    if (text.empty()) continue;
    issues.add(Issue::MarriagePlaceDropped, place->line,
               "marriage place " + quotedText(text) + " was dropped");
  }
}

// PAF 2.x itself exports "DIV N" for a marriage that did not end in
// divorce, so only a DIV line that does not say N marks one divorced.
bool isDivorced(const GedcomNode& family) {
  for (const GedcomNode& line : family.children) {
    if (line.tag != "DIV") continue;
    std::string value = trimmedCopy(line.value);
    for (char& c : value) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    // An empty DIV line counts as a divorce, and a line saying N does not stop a later one from
    // marking it.
    if (value != "N" && value != "NO") return true;
  }
  return false;
}

// Gives nothing for a tag that does not join a person and a family; addLinks() skips such lines.
std::optional<LinkTag> linkTagOf(const std::string& tag) {
  static constexpr std::pair<const char*, LinkTag> kTags[] = {{"HUSB", LinkTag::Husband},
                                                              {"WIFE", LinkTag::Wife},
                                                              {"CHIL", LinkTag::Child},
                                                              {"FAMS", LinkTag::OwnFamily},
                                                              {"FAMC", LinkTag::ParentsFamily}};
  for (const auto& [name, link] : kTags) {
    if (tag == name) return link;
  }
  return std::nullopt;
}

// The facts of every byte of the file, read again from the start.
BodyFacts scanBody(GedcomInput& input, size_t pieceSize) {
  // Starts at byte 0 because header() asks for this only when no byte order mark was found.
  // Reading by position leaves the main loop's own offset untouched.
  BodyScanner scanner;
  std::vector<char> piece(pieceSize);
  uint64_t offset = 0;
  while (size_t n = input.readAt(offset, piece.data(), piece.size())) {
    scanner.feed(std::string_view(piece.data(), n));
    offset += n;
  }
  return scanner.finish();
}

// Turns each record into what its database record needs, as it is read.
class Conversion : public GedcomSink {
 public:
  Conversion(GedcomInput& input, size_t pieceSize, bool utf8, ConversionResult& result)
      : input_(input), pieceSize_(pieceSize), utf8_(utf8), result_(result) {
    // With this slot in front, RIN n starts at byte n * 92.
    indiv_.assign(kIndividualLength, 0);  // the header, written last
  }

  void header(const std::string& declaredCharset) override {
    // The first call settles the character set for the whole file; a new converter later on would
    // lose the count of replaced characters.
    if (converter_) return;
    CharsetChoice charset{Charset::Utf8, ""};
    if (!utf8_) {
      const std::string declared = trimmedCopy(declaredCharset);
      // The extra pass over the file is made only when the declaration leaves the choice open;
      // otherwise the default facts stand in.
      charset = chooseCharset(
          declared, guessNeedsBody(declared) ? scanBody(input_, pieceSize_) : BodyFacts{});
    }
    if (!charset.note.empty()) result_.notes.push_back(charset.note);
    converter_ = std::make_unique<Cp437Converter>(charset.charset);
    people_ = std::make_unique<PersonBuilder>(*converter_, texts_, personIssues_);
  }

  void individual(const GedcomRecord& record, int) override {
    if (!converter_) header({});
    const size_t at = indiv_.size();
    // Growing the buffer may move it, so the record's address is taken afterwards and holds only
    // until the next individual.
    indiv_.resize(at + kIndividualLength, 0);
    sex_.push_back(people_->build(record.node, indiv_.data() + at));
    individualLinks_.startRecord(record.node.line);
    addLinks(record.node, individualLinks_);
  }

  void family(const GedcomRecord& record, int) override {
    if (!converter_) header({});
    // Dates, divorce marks and link records share one index per family, so each gets an entry even
    // when the family has no date or links.
    marriageDates_.push_back(marriageDate(record.node, marriageIssues_));
    noteMarriagePlaces(record.node, *converter_, marriageIssues_);
    divorced_.push_back(isDivorced(record.node));
    familyLinks_.startRecord(record.node.line);
    addLinks(record.node, familyLinks_);
  }

  // Set after construction because the reader that owns the table needs this object as its sink.
  // It must be set before the first record, since addLinks() uses it.
  void setXrefs(XrefTable& xrefs) { xrefs_ = &xrefs; }

  // Links the families and writes the three files.
  void finish() {
    if (!converter_) header({});
    IssueCounts& issues = result_.issues;
    issues.append(personIssues_);
    issues.add(Issue::CharacterReplaced, 0, converter_->replacedCharacters());
    const FamilyLinks links = linkFamilies(familyLinks_, individualLinks_, *xrefs_, sex_, issues);
    issues.append(marriageIssues_);
    pafwriter::PafFiles& files = result_.files;
    writeMarriages(links, files.marr);
    writeNames(files.name);
    pafwriter::patchHeader(indiv_, static_cast<int32_t>(sex_.size()), 0);
    // Moved out last, because writeMarriages(), writeNames() and patchHeader() all still edit this
    // buffer.
    files.indiv = std::move(indiv_);
    result_.individuals = static_cast<int>(sex_.size());
    result_.marriages = static_cast<int>(divorced_.size());
  }

 private:
  void addLinks(const GedcomNode& node, LinkLines& lines) {
    for (const GedcomNode& child : node.children) {
      const std::optional<LinkTag> tag = linkTagOf(child.tag);
      if (!tag) continue;
      const std::string pointer = pointerOf(child.value);
      // Only the number is kept, since the record pointed to may come later in the file. A line
      // without a usable pointer is still added, as kNone, for linkFamilies() to deal with.
      const int xref = pointer.empty() ? XrefTable::kNone : xrefs_->number(pointer);
      lines.add(LinkLine{child.line, xref, *tag});
    }
  }

  // The name file, and every name link of the individuals turned from a
  // text number into that text's record.
  void writeNames(std::vector<uint8_t>& name) {
    std::vector<int> recordOf;
    name = pafwriter::buildNameFile(texts_.texts(), recordOf);
    for (size_t at = kIndividualLength; at < indiv_.size(); at += kIndividualLength) {
      for (size_t link : kNameLinks) {
        uint8_t* field = indiv_.data() + at + link;
        const uint16_t text = decodeUint16(field);
        // Text numbers count from 1 so that 0 can mean no text: text 3 is found at recordOf[2].
        // This may run only once, as a second pass would take record numbers for text numbers.
        if (text != 0) encodeUint16(field, static_cast<uint16_t>(recordOf[text - 1u]));
      }
    }
  }

  // MARR2.DAT, and the family links of every individual: each person's
  // marriages chained in their order by the side the person stands on,
  // each family's children chained in theirs.
  void writeMarriages(const FamilyLinks& links, std::vector<uint8_t>& marr) {
    const size_t families = divorced_.size();
    // One slot more than there are families, for the header: two families take 84 bytes, the first
    // starting at byte 28.
    marr.assign((families + 1) * kMarriageLength, 0);
    pafwriter::patchHeader(marr, static_cast<int32_t>(families), 0);
    auto marriage = [&marr](size_t f) { return marr.data() + (f + 1) * kMarriageLength; };
    auto person = [this](int p) {
      return indiv_.data() + (static_cast<size_t>(p) + 1) * kIndividualLength;
    };
    for (size_t f = 0; f < families; ++f) {
      uint8_t* m = marriage(f);
      encodeUint16(m + 0, static_cast<uint16_t>(links.husband[f] + 1));
      encodeUint16(m + 2, static_cast<uint16_t>(links.wife[f] + 1));
      std::memcpy(m + 6, marriageDates_[f].data(), marriageDates_[f].size());
      m[27] = divorced_[f] ? 'Y' : 'N';
      int previous = -1;
      for (int child : links.children[f]) {
        uint8_t* c = person(child);
        // A person has a single next-sibling link, so a child already placed is skipped. Chaining
        // it again would divert the first family's chain or, with A, B, A in one family, close it
        // into a loop.
        if (decodeUint16(c + kParentsMarriageAt) != 0) continue;
        encodeUint16(c + kParentsMarriageAt, static_cast<uint16_t>(f + 1));
        if (previous < 0) {
          encodeUint16(m + 4, static_cast<uint16_t>(child + 1));
        } else {
          // For children at indexes 4, 7 and 9 the marriage gets 5, person 4 gets 8 and person 7
          // gets 10; the last one's link stays 0 and ends the chain.
          encodeUint16(person(previous) + kNextSiblingAt, static_cast<uint16_t>(child + 1));
        }
        previous = child;
      }
    }
    for (size_t p = 0; p < links.marriages.size(); ++p) {
      int previous = -1;
      for (int f : links.marriages[p]) {
        const auto next = static_cast<uint16_t>(f + 1);
        if (previous < 0) {
          // The person's record holds only the first marriage; each later one hangs on the
          // marriage before it.
          encodeUint16(person(static_cast<int>(p)) + kFirstMarriageAt, next);
        } else if (links.husband[static_cast<size_t>(previous)] == static_cast<int>(p)) {
          // The side is judged in the earlier marriage, whose record holds the link. A husband in
          // families 0 and 2 has 3 written at byte 23 of family 0; a wife's link would go to byte
          // 25.
          encodeUint16(marriage(static_cast<size_t>(previous)) + 23, next);
        } else {
          encodeUint16(marriage(static_cast<size_t>(previous)) + 25, next);
        }
        previous = f;
      }
    }
  }

  GedcomInput& input_;
  size_t pieceSize_;
  bool utf8_;
  ConversionResult& result_;
  XrefTable* xrefs_ = nullptr;
  // Empty until header() has run, so each callback and finish() check it first.
  std::unique_ptr<Cp437Converter> converter_;
  std::unique_ptr<PersonBuilder> people_;
  TextTable texts_;
  // Issues of the individuals and of the marriages' dates, told after
  // those of the reading, as when the whole file was read first.
  IssueCounts personIssues_;
  IssueCounts marriageIssues_;
  std::vector<uint8_t> indiv_;  // INDIV2.DAT: the header's slot, then RIN 1, 2, ...
  std::vector<char> sex_;
  std::vector<PafDate> marriageDates_;
  std::vector<bool> divorced_;
  LinkLines individualLinks_;
  LinkLines familyLinks_;
};

// The encoding the bytes settle: a byte order mark; how many bytes it takes.
struct Encoding {
  bool utf16 = false;
  bool bigEndian = false;
  bool utf8 = false;  // UTF-8 whatever HEAD.CHAR says
  size_t skip = 0;
};

Encoding encodingOf(GedcomInput& input) {
  char start[3] = {};
  const std::string_view bytes(start, input.readAt(0, start, sizeof start));
  // UTF-16 is marked as UTF-8 too, because it is decoded to UTF-8 before lines are split and the
  // declared character set no longer applies.
  if (bytes.substr(0, 2) == "\xFF\xFE") return {true, false, true, 2};
  if (bytes.substr(0, 2) == "\xFE\xFF") return {true, true, true, 2};
  if (bytes == "\xEF\xBB\xBF") return {false, false, true, 3};
  return {};
}

}  // namespace

size_t MemoryInput::readAt(uint64_t offset, char* buffer, size_t size) {
  // Checked first because the subtraction below is unsigned and would wrap for an offset past the
  // end.
  if (offset >= bytes_.size()) return 0;
  const size_t n = std::min<uint64_t>(size, bytes_.size() - offset);
  std::memcpy(buffer, bytes_.data() + offset, n);
  return n;
}

StatusOr<ConversionResult> convertGedcom(GedcomInput& input, const std::string& sourceName,
                                         size_t pieceSize) {
  // A piece of zero bytes would make readAt return 0, which the loop takes for the end of the
  // file.
  pieceSize = std::max<size_t>(pieceSize, 1);
  ConversionResult result;
  const Encoding encoding = encodingOf(input);
  Conversion conversion(input, pieceSize, encoding.utf8, result);
  GedcomReader reader(conversion, result.issues);
  conversion.setXrefs(reader.xrefs());
  HeadCheck head;
  LineSplitter lines;
  auto onLine = [&](std::string_view line) {
    // Lines reach the reader even while the head is undecided, so none is lost once the file
    // proves to be GEDCOM.
    if (!head.decided()) head.line(line);
    if (head.decided() && !head.isGedcom()) return;
    reader.addLine(line);
  };
  std::optional<Utf16Decoder> utf16;
  if (encoding.utf16) utf16.emplace(encoding.bigEndian);
  std::vector<char> piece(pieceSize);
  std::string decoded;
  uint64_t offset = encoding.skip;
  // Stops as soon as the head is rejected, so a large file of another kind is not read to its end.
  while (!(head.decided() && !head.isGedcom())) {
    const size_t n = input.readAt(offset, piece.data(), piece.size());
    if (n == 0) break;
    offset += n;
    std::string_view text(piece.data(), n);
    if (utf16) {
      // The line splitter is given a view into this buffer, so it is emptied only when the next
      // piece is due.
      decoded.clear();
      utf16->feed(text, decoded);
      text = decoded;
    }
    lines.feed(text, onLine);
  }
  // A surrogate still waiting for its partner has to be written before the splitter closes the
  // last line.
  if (utf16) {
    decoded.clear();
    utf16->finish(decoded);
    lines.feed(decoded, onLine);
  }
  lines.finish(onLine);
  if (!head.isGedcom()) return Status::corruption(sourceName + " is not a GEDCOM file.");
  // The reader goes first so that any record it still holds reaches the sink before the families
  // are linked.
  reader.finish();
  conversion.finish();
  // A missing trailer is only remarked on; what was read is still returned.
  if (!reader.trailerSeen()) {
    result.notes.push_back("The file ends without its closing TRLR line; it may be cut short.");
  }
  return result;
}

StatusOr<ConversionResult> convertGedcom(std::string_view bytes, const std::string& sourceName) {
  MemoryInput input(bytes);
  return convertGedcom(input, sourceName);
}

}  // namespace kelvor::gedcom
