/*
 * Builds a small tree from the lines of one record at a time and hands it to a sink when the next
 * level 0 line arrives. GedcomReader numbers a line, removes NUL bytes and splits it;
 * RecordBuilder then decides by level and tag whether to keep it and where it hangs. Identifiers
 * go into an XrefTable as records start, so pointers can be resolved afterwards. The last record
 * is handed on only by finish(). parseGedcom() drives the same path with a sink that collects the
 * records.
 */
#include "gedcom/gedcom_parser.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "gedcom/gedcom_line.h"

namespace kelvor::gedcom {

namespace {

// What the kept lines of a whole file may add up to, counted as if every
// record were held at once; beyond it lines are ignored (and counted).
constexpr size_t kKeptBytesBudget = size_t{256} << 20;
// This limits the level 1 lines kept in a record, and the next constant the level 2 lines kept
// under one of those. CONC and CONT lines make no node and count toward neither.
constexpr size_t kMaxLinesPerRecord = 1000;
constexpr size_t kMaxLinesPerNode = 100;
constexpr int kMaxKeptLevel = 2;

bool isBlank(char c) { return isGedcomBlank(c); }

using Line = GedcomLine;

bool splitLine(std::string_view s, Line& out) { return splitGedcomLine(s, out); }

// Changes ASCII letters only, whatever the locale; other bytes pass through. The tag tables below
// are in upper case, so "name" matches only after this.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool oneOf(std::string_view tag, std::initializer_list<std::string_view> tags) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Ignored is also the state between records, when nothing is being built.
enum class RecordKind { Ignored, Header, Individual, Family };

bool keptUnderRecord(RecordKind kind, std::string_view tag) {
  switch (kind) {
    case RecordKind::Header:
      return tag == "CHAR";
    case RecordKind::Individual:
      return oneOf(tag, {"NAME", "TITL", "SEX", "BIRT", "CHR", "BAPM", "DEAT", "BURI", "REFN",
                         "AFN", "FAMS", "FAMC"});
    case RecordKind::Family:
      return oneOf(tag, {"HUSB", "WIFE", "CHIL", "MARR", "DIV"});
    case RecordKind::Ignored:
      return false;
  }
  return false;
}

// `parent` is the tag of a kept level 1 line. A parent without an entry here, such as SEX, keeps
// no lines below it.
bool keptUnderLine(std::string_view parent, std::string_view tag) {
  if (parent == "NAME") return oneOf(tag, {"GIVN", "SURN", "SPFX", "NPFX", "NSFX"});
  if (oneOf(parent, {"BIRT", "CHR", "BAPM", "DEAT", "BURI"})) return oneOf(tag, {"DATE", "PLAC"});
  // A marriage's place is kept only to be told as dropped.
  if (parent == "MARR") return oneOf(tag, {"DATE", "PLAC"});
  return false;
}

// Builds the kept record line by line and hands it on when the next record
// starts. open_[k] is the kept node of the last line at level k, or nullptr
// when that line was not kept; a node is only pointed to until the next
// line at its level or above, so growing a children vector never leaves a
// stale pointer behind.
class RecordBuilder {
 public:
  RecordBuilder(GedcomSink& sink, IssueCounts& issues) : sink_(sink), issues_(issues) {}

  // The level is settled first, then the parent is looked up, and only then is the tag tested. A
  // line that is not kept still sets the level that the next line is measured against.
  void add(const Line& line, int64_t number) {
    int level = line.level;
    if (previousLevel_ < 0 && level > 0) return;  // nothing to attach to
    // After a level 1 line, a line of level 4 is read as level 2. A level 3 line after that is no
    // jump, because it is measured against the corrected level.
    if (level > previousLevel_ + 1) {
      issues_.add(Issue::LevelJump, number);
      level = previousLevel_ + 1;
    }
    previousLevel_ = level;
    const std::string tag = upper(line.tag);
    if (level == 0) {
      closeRecord();
      startRecord(line, tag, number);
      return;
    }
    // Clears the slots even if this line is then dropped. Otherwise a DATE below a skipped level 1
    // line would attach to the event kept before it.
    for (int k = level; k <= kMaxKeptLevel; ++k) open_[static_cast<size_t>(k)] = nullptr;
    // Level 3 still finds a parent, which lets CONC and CONT continue a level 2 value. Level 4
    // would need a slot that does not exist, so it gets none.
    GedcomNode* parent =
        level - 1 <= kMaxKeptLevel ? open_[static_cast<size_t>(level - 1)] : nullptr;
    if (parent == nullptr) return;
    // Comes before the tag test because the tables do not list these two tags. A CONT line break
    // becomes a space.
    if (tag == "CONC" || tag == "CONT") {
      appendValue(*parent, tag == "CONT" ? " " : "", line.value, number);
      return;
    }
    const bool kept = level == 1 ? keptUnderRecord(kind_, tag) : keptUnderLine(parent->tag, tag);
    if (!kept || level > kMaxKeptLevel) return;
    const size_t limit = level == 1 ? kMaxLinesPerRecord : kMaxLinesPerNode;
    // The slot of a refused line stays empty, so the lines below it are dropped without being
    // counted again.
    if (parent->children.size() >= limit) {
      issues_.add(Issue::RecordTooLong, number);
      return;
    }
    if (!spend(sizeof(GedcomNode) + tag.size() + std::min(line.value.size(), kMaxValueLength),
               number))
      return;
    // The node starts with an empty value so that appendValue() applies the length limit to the
    // first piece too.
    parent->children.push_back(GedcomNode{tag, {}, number, {}, false});
    GedcomNode& node = parent->children.back();
    appendValue(node, "", line.value, number);
    open_[static_cast<size_t>(level)] = &node;
  }

  // If the header was the last record, closeRecord() has already announced it and the second call
  // does nothing. In a file without one, the sink gets an empty character set here.
  void finish() {
    closeRecord();
    announceHeader();
  }

  bool trailerSeen() const { return trailerSeen_; }
  XrefTable& xrefs() { return xrefs_; }

 private:
  void announceHeader() {
    if (headerAnnounced_) return;
    headerAnnounced_ = true;
    const GedcomNode* c = header_.child("CHAR");
    sink_.header(c != nullptr ? c->value : std::string());
    header_ = GedcomNode{};
  }

  // Hands the record just read on and lets it go.
  void closeRecord() {
    // These pointers lead into current_ or header_, which are emptied below.
    open_.fill(nullptr);
    const RecordKind kind = kind_;
    kind_ = RecordKind::Ignored;
    if (kind == RecordKind::Header) {
      announceHeader();
    } else if (kind == RecordKind::Individual) {
      // startRecord() has already raised the counter, so the first individual gets index 0, the
      // same index its identifier was claimed with.
      sink_.individual(current_, individuals_ - 1);
    } else if (kind == RecordKind::Family) {
      sink_.family(current_, families_ - 1);
    }
    // The record passed to the sink ends here; a sink must copy what it wants to keep.
    current_ = GedcomRecord{};
  }

  // An early return leaves the kind Ignored and open_[0] empty, so the lines below that record are
  // dropped. Reading goes on after TRLR, and a second HEAD is ignored.
  void startRecord(const Line& line, const std::string& tag, int64_t number) {
    if (tag == "TRLR") trailerSeen_ = true;
    if (tag == "HEAD" && !headerSeen_) {
      headerSeen_ = true;
      kind_ = RecordKind::Header;
      open_[0] = &header_;
      return;
    }
    if (tag != "INDI" && tag != "FAM") return;
    const bool individual = tag == "INDI";
    int& records = individual ? individuals_ : families_;
    // Tested before the identifier is claimed, so a pointer to a dropped record does not resolve
    // to it. The indexes run from 0 to 32766.
    if (records >= kMaxRecords) {
      issues_.add(
          individual ? Issue::IndividualDropped : Issue::MarriageDropped, number,
          std::string(individual ? "individual " : "family ") +
              (line.xref.empty() ? std::string("without identifier") : std::string(line.xref)) +
              " was dropped (beyond record 32767)");
      return;
    }
    if (!spend(sizeof(GedcomRecord) + line.xref.size(), number)) return;
    std::string xref(line.xref);
    if (!xref.empty()) {
      const int id = xrefs_.number(xref);
      // Individuals and families are claimed separately, so one identifier may name one of each. A
      // duplicate record is still kept, but pointers do not lead to it.
      bool added =
          individual ? xrefs_.claimIndividual(id, records) : xrefs_.claimFamily(id, records);
      if (!added) issues_.add(Issue::DuplicateIdentifier, number);
    }
    ++records;
    current_ = GedcomRecord{std::move(xref), GedcomNode{tag, {}, number, {}, false}};
    kind_ = individual ? RecordKind::Individual : RecordKind::Family;
    open_[0] = &current_.node;
  }

  // Appends `separator` and `value` to the node's value, cut to the limit.
  void appendValue(GedcomNode& node, std::string_view separator, std::string_view value,
                   int64_t number) {
    // With 1020 bytes held, a CONT line of 10 bytes has room for 4: the space and 3 bytes go in,
    // and the value ends at 1024.
    const size_t room = kMaxValueLength - std::min(kMaxValueLength, node.value.size());
    const size_t wanted = (node.value.empty() ? 0 : separator.size()) + value.size();
    if (wanted > room && !node.valueCut) {
      node.valueCut = true;
      issues_.add(Issue::LongLine, number);
    }
    if (!node.value.empty()) node.value.append(separator.substr(0, room));
    node.value.append(value.substr(0, kMaxValueLength - node.value.size()));
  }

  // Counted over the whole file, though only one record is held at a
  // time, so that a file keeps what it always kept.
  bool spend(size_t bytes, int64_t number) {
    // Refused bytes are not added, so a shorter line further on may still fit.
    if (keptBytes_ + bytes > kKeptBytesBudget) {
      issues_.add(Issue::FileTooLarge, number);
      return false;
    }
    keptBytes_ += bytes;
    return true;
  }

  GedcomSink& sink_;
  IssueCounts& issues_;
  XrefTable xrefs_;
  GedcomNode header_;
  bool headerSeen_ = false;
  bool headerAnnounced_ = false;
  bool trailerSeen_ = false;
  GedcomRecord current_;
  int individuals_ = 0;
  int families_ = 0;
  RecordKind kind_ = RecordKind::Ignored;
  std::array<GedcomNode*, kMaxKeptLevel + 1> open_{};
  // Stays -1 until the first level 0 line.
  int previousLevel_ = -1;
  size_t keptBytes_ = 0;
};

// Collects every record, for parseGedcom.
class DocumentSink : public GedcomSink {
 public:
  explicit DocumentSink(GedcomDocument& doc) : doc_(doc) {}
  void header(const std::string& declaredCharset) override {
    doc_.declaredCharset = declaredCharset;
  }
  void individual(const GedcomRecord& record, int index) override {
    // emplace() leaves an existing entry alone, so the first record with an identifier keeps it.
    if (!record.xref.empty()) doc_.individualIndex.emplace(record.xref, index);
    doc_.individuals.push_back(record);
  }
  void family(const GedcomRecord& record, int index) override {
    if (!record.xref.empty()) doc_.familyIndex.emplace(record.xref, index);
    doc_.families.push_back(record);
  }

 private:
  GedcomDocument& doc_;
};

}  // namespace

const GedcomNode* GedcomNode::child(std::string_view childTag) const {
  for (const GedcomNode& c : children) {
    if (c.tag == childTag) return &c;
  }
  return nullptr;
}

bool looksLikeGedcom(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  size_t i = 0;
  while (i < bytes.size() && (isBlank(bytes[i]) || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  bytes.remove_prefix(i);
  // The level must be a single 0 followed by a blank; "00 HEAD" fails.
  if (bytes.size() < 2 || bytes[0] != '0' || !isBlank(bytes[1])) return false;
  i = 1;
  while (i < bytes.size() && isBlank(bytes[i])) ++i;
  bytes.remove_prefix(i);
  if (bytes.substr(0, 4) != "HEAD") return false;
  // Rejects longer tags such as "HEADER".
  return bytes.size() == 4 || isBlank(bytes[4]) || bytes[4] == '\r' || bytes[4] == '\n';
}

class GedcomReader::Builder {
 public:
  Builder(GedcomSink& sink, IssueCounts& issues) : records(sink, issues), issues(issues) {}
  RecordBuilder records;
  IssueCounts& issues;
  // Holds the line without its NUL bytes. It has to outlive the block that fills it, because the
  // split parts are views into it.
  std::string cleaned;
  int64_t number = 0;
};

GedcomReader::GedcomReader(GedcomSink& sink, IssueCounts& issues)
    : builder_(std::make_unique<Builder>(sink, issues)) {}

// Defined here because unique_ptr needs the complete Builder to delete it.
GedcomReader::~GedcomReader() = default;

void GedcomReader::addLine(std::string_view raw) {
  Builder& b = *builder_;
  // Blank and unreadable lines are numbered too, so reported numbers match the file.
  ++b.number;
  if (std::memchr(raw.data(), '\0', raw.size()) != nullptr) {
    b.cleaned.assign(raw);
    size_t before = b.cleaned.size();
    b.cleaned.erase(std::remove(b.cleaned.begin(), b.cleaned.end(), '\0'), b.cleaned.end());
    b.issues.add(Issue::NulByte, b.number, static_cast<int64_t>(before - b.cleaned.size()));
    raw = b.cleaned;
  }
  // A line of nothing but NUL bytes is empty by now and also ends here.
  if (std::all_of(raw.begin(), raw.end(), isBlank)) return;
  Line line;
  if (!splitLine(raw, line)) {
    b.issues.add(Issue::LineWithoutLevel, b.number);
    return;
  }
  b.records.add(line, b.number);
}

void GedcomReader::finish() { builder_->records.finish(); }

bool GedcomReader::trailerSeen() const { return builder_->records.trailerSeen(); }

XrefTable& GedcomReader::xrefs() { return builder_->records.xrefs(); }

// The size before insertion is the new number, so numbers run 0, 1, 2 and index both vectors,
// which grow together with the map.
int XrefTable::number(const std::string& xref) {
  auto [it, added] = numbers_.emplace(xref, static_cast<int>(numbers_.size()));
  if (added) {
    individuals_.push_back(kNone);
    families_.push_back(kNone);
  }
  return it->second;
}

// `number` must come from number(); it is used as an index unchecked.
bool XrefTable::claim(std::vector<int>& owners, int number, int index) {
  int& owner = owners[static_cast<size_t>(number)];
  if (owner != kNone) return false;
  owner = index;
  return true;
}

void HeadCheck::line(std::string_view raw) {
  if (decided_) return;
  // Removed before the blank test, so that a first line holding only the mark counts as blank and
  // the decision waits for the next line.
  if (first_ && raw.substr(0, 3) == "\xEF\xBB\xBF") raw.remove_prefix(3);
  first_ = false;
  if (std::all_of(raw.begin(), raw.end(), isBlank)) return;
  decided_ = true;
  isGedcom_ = looksLikeGedcom(raw);
}

GedcomDocument parseGedcom(std::string_view text, IssueCounts& issues) {
  GedcomDocument doc;
  DocumentSink sink(doc);
  GedcomReader reader(sink, issues);
  LineSplitter lines;
  auto add = [&reader](std::string_view line) { reader.addLine(line); };
  lines.feed(text, add);
  // Must come before reader.finish(): it delivers a last line that has no line end, which still
  // belongs to the open record.
  lines.finish(add);
  reader.finish();
  doc.trailerSeen = reader.trailerSeen();
  return doc;
}

std::string pointerOf(std::string_view value) {
  while (!value.empty() && isBlank(value.front())) value.remove_prefix(1);
  while (!value.empty() && isBlank(value.back())) value.remove_suffix(1);
  // The shortest pointer has one character between the signs, so "@@" is refused. The signs stay
  // in the result, as they do in a record's xref, so the two can be compared directly.
  if (value.size() < 3 || value.front() != '@' || value.back() != '@') return {};
  // Refuses two pointers in one value, such as "@I1@ @I2@".
  if (value.substr(1, value.size() - 2).find('@') != std::string_view::npos) return {};
  return std::string(value);
}

}  // namespace kelvor::gedcom
