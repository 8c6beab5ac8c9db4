/*
 * Reads GEDCOM text line by line into a small tree of the records and lines that the conversion
 * uses. parseGedcom finds the line ends and removes NUL bytes, splitLine takes a line apart, and
 * Builder decides by level, record kind and parent tag whether to attach it. Builder's state
 * carries over from line to line, so lines must be added in file order and finish() called after
 * the last. Lines hold views into the text, and what is kept is copied into the document.
 */
#include "pafwriter/gedcom_parser.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kelvor::gedcom {

namespace {

// What the importer keeps in memory at most, beyond the file itself.
constexpr size_t kKeptBytesBudget = size_t{256} << 20;
// Counts kept lines directly below a record; kMaxLinesPerNode does the same for the lines below
// one of those. Skipped lines use up neither limit.
constexpr size_t kMaxLinesPerRecord = 1000;
constexpr size_t kMaxLinesPerNode = 100;
// Also sizes open_, which has slots for levels 0, 1 and 2. Lines at level 3 are of use only as
// CONC or CONT of a level 2 value.
constexpr int kMaxKeptLevel = 2;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The views point into the file's text or into parseGedcom's `cleaned` buffer, so they hold only
// until the next line is read.
struct Line {
  int level = 0;
  std::string_view xref;
  std::string_view tag;
  std::string_view value;
};

// Splits "level [@xref@] tag [value]"; false when the line has no level
// number or no tag.
bool splitLine(std::string_view s, Line& out) {
  size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  size_t digits = 0;
  int level = 0;
  // Up to three digits are read so that the check below can refuse a number like "123", while
  // `level` stays far from overflow.
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 3) {
    level = level * 10 + (s[i] - '0');
    ++i;
    ++digits;
  }
  // The number must be followed by a blank, so "1NAME" and a lone "0" are refused.
  if (digits == 0 || digits > 2 || i >= s.size() || !isBlank(s[i])) return false;
  while (i < s.size() && isBlank(s[i])) ++i;
  out = Line{};
  out.level = level;
  if (i < s.size() && s[i] == '@') {
    size_t close = s.find('@', i + 1);
    if (close == std::string_view::npos) return false;
    // Both "@" signs stay in the identifier, because pointerOf returns pointers in the same form
    // and the two are compared as strings.
    out.xref = s.substr(i, close + 1 - i);
    i = close + 1;
    while (i < s.size() && isBlank(s[i])) ++i;
  }
  size_t tagEnd = i;
  while (tagEnd < s.size() && !isBlank(s[tagEnd])) ++tagEnd;
  if (tagEnd == i) return false;
  out.tag = s.substr(i, tagEnd - i);
  // Only one blank is taken as the separator. Further blanks belong to the value, which matters
  // for CONC: "2 CONC  x" with two blanks continues with " x".
  if (tagEnd < s.size()) out.value = s.substr(tagEnd + 1);
  return true;
}

// Changes ASCII letters only, whatever the locale, so bytes above 127 pass through unaltered.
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

enum class RecordKind { Ignored, Header, Individual, Family };

// These lists must cover the tags the conversion asks for with child(); a tag left out here is
// never stored, and the lookup then finds nothing.
bool keptUnderRecord(RecordKind kind, std::string_view tag) {
  switch (kind) {
    case RecordKind::Header:
      return tag == "CHAR";
    case RecordKind::Individual:
      return oneOf(tag, {"NAME", "TITL", "SEX", "BIRT", "CHR", "DEAT", "BURI", "REFN", "AFN",
                         "FAMS", "FAMC"});
    case RecordKind::Family:
      return oneOf(tag, {"HUSB", "WIFE", "CHIL", "MARR", "DIV"});
    case RecordKind::Ignored:
      return false;
  }
  return false;
}

bool keptUnderLine(std::string_view parent, std::string_view tag) {
  if (parent == "NAME") return oneOf(tag, {"GIVN", "SURN", "NPFX", "NSFX"});
  if (oneOf(parent, {"BIRT", "CHR", "DEAT", "BURI"})) return oneOf(tag, {"DATE", "PLAC"});
  if (parent == "MARR") return tag == "DATE";
  return false;
}

// Builds the kept records line by line. open_[k] is the kept node of the
// last line at level k, or nullptr when that line was not kept; a node is
// only pointed to until the next line at its level or above, so growing a
// children vector never leaves a stale pointer behind.
class Builder {
 public:
  Builder(GedcomDocument& doc, IssueCounts& issues) : doc_(doc), issues_(issues) {}

  void add(const Line& line, int64_t number) {
    int level = line.level;
    if (previousLevel_ < 0 && level > 0) return;  // nothing to attach to
    // A line may be at most one level deeper than the one before: after a level 1 line, a level 3
    // line is read as level 2.
    if (level > previousLevel_ + 1) {
      issues_.add(Issue::LevelJump, number);
      level = previousLevel_ + 1;
    }
    // Set for skipped lines too, since levels are judged against the previous line of the file,
    // not the previous kept one.
    previousLevel_ = level;
    const std::string tag = upper(line.tag);
    if (level == 0) {
      startRecord(line, tag, number);
      return;
    }
    // Clears this level and those below it before deciding anything. If the line is then not kept,
    // its slot stays null and the lines under it are skipped as well.
    for (int k = level; k <= kMaxKeptLevel; ++k) open_[static_cast<size_t>(k)] = nullptr;
    GedcomNode* parent =
        level - 1 <= kMaxKeptLevel ? open_[static_cast<size_t>(level - 1)] : nullptr;
    if (parent == nullptr) return;
    // CONC joins directly, so "An" and "na" give "Anna"; CONT stands for a line break and is
    // stored as a blank.
    if (tag == "CONC" || tag == "CONT") {
      appendValue(*parent, tag == "CONT" ? " " : "", line.value, number);
      return;
    }
    const bool kept = level == 1 ? keptUnderRecord(kind_, tag) : keptUnderLine(parent->tag, tag);
    if (!kept || level > kMaxKeptLevel) return;
    const size_t limit = level == 1 ? kMaxLinesPerRecord : kMaxLinesPerNode;
    if (parent->children.size() >= limit) {
      issues_.add(Issue::RecordTooLong, number);
      return;
    }
    // The memory is charged before it is used, and an overlong value counts only with the part
    // that will be kept.
    if (!spend(sizeof(GedcomNode) + tag.size() + std::min(line.value.size(), kMaxValueLength),
               number))
      return;
    // The node starts with an empty value so that appendValue does the cutting and counting for
    // first lines and continuations alike.
    parent->children.push_back(GedcomNode{tag, {}, number, {}});
    GedcomNode& node = parent->children.back();
    appendValue(node, "", line.value, number);
    open_[static_cast<size_t>(level)] = &node;
  }

  // Runs after the last line because the CHAR value may still grow by continuation lines. Without
  // a header, declaredCharset stays empty.
  void finish() {
    if (const GedcomNode* c = header_.child("CHAR")) doc_.declaredCharset = c->value;
  }

 private:
  void startRecord(const Line& line, const std::string& tag, int64_t number) {
    // With the slots empty, the lines below a record that is ignored or dropped find no parent and
    // are skipped.
    open_.fill(nullptr);
    kind_ = RecordKind::Ignored;
    if (tag == "TRLR") doc_.trailerSeen = true;
    // Only the first HEAD is read; a later one is ignored together with its lines.
    if (tag == "HEAD" && !headerSeen_) {
      headerSeen_ = true;
      kind_ = RecordKind::Header;
      open_[0] = &header_;
      return;
    }
    if (tag != "INDI" && tag != "FAM") return;
    const bool individual = tag == "INDI";
    std::vector<GedcomRecord>& records = individual ? doc_.individuals : doc_.families;
    if (records.size() >= static_cast<size_t>(kMaxRecords)) {
      issues_.add(
          individual ? Issue::IndividualDropped : Issue::MarriageDropped, number,
          std::string(individual ? "individual " : "family ") +
              (line.xref.empty() ? std::string("without identifier") : std::string(line.xref)) +
              " was dropped (beyond record 32767)");
      return;
    }
    if (!spend(sizeof(GedcomRecord) + line.xref.size(), number)) return;
    auto& index = individual ? doc_.individualIndex : doc_.familyIndex;
    std::string xref(line.xref);
    if (!xref.empty()) {
      // The index is the position the record is about to take. With a repeated identifier the
      // second record is still kept, but pointers lead to the first.
      bool added = index.emplace(xref, static_cast<int>(records.size())).second;
      if (!added) issues_.add(Issue::DuplicateIdentifier, number);
    }
    records.push_back(GedcomRecord{std::move(xref), GedcomNode{tag, {}, number, {}}});
    kind_ = individual ? RecordKind::Individual : RecordKind::Family;
    // A later push_back may move the records, but it happens only after open_ has been cleared for
    // the new level 0 line.
    open_[0] = &records.back().node;
  }

  // Appends `separator` and `value` to the node's value, cut to the limit.
  void appendValue(GedcomNode& node, std::string_view separator, std::string_view value,
                   int64_t number) {
    // With 1020 bytes stored, a CONT value of 10 bytes finds room for 4 but wants 11 with its
    // blank: the cut is counted, and the blank and 3 bytes are added. An empty value takes no
    // separator, so it never starts with an added blank.
    const size_t room = kMaxValueLength - std::min(kMaxValueLength, node.value.size());
    const size_t wanted = (node.value.empty() ? 0 : separator.size()) + value.size();
    if (wanted > room) issues_.add(Issue::LongLine, number);
    if (!node.value.empty()) node.value.append(separator.substr(0, room));
    node.value.append(value.substr(0, kMaxValueLength - node.value.size()));
  }

  // Refuses what would pass the budget without using any of it, so a smaller line further on may
  // still fit. keptBytes_ never exceeds the budget.
  bool spend(size_t bytes, int64_t number) {
    if (keptBytes_ + bytes > kKeptBytesBudget) {
      issues_.add(Issue::FileTooLarge, number);
      return false;
    }
    keptBytes_ += bytes;
    return true;
  }

  GedcomDocument& doc_;
  IssueCounts& issues_;
  GedcomNode header_;
  bool headerSeen_ = false;
  RecordKind kind_ = RecordKind::Ignored;
  std::array<GedcomNode*, kMaxKeptLevel + 1> open_{};
  // -1 until the first level 0 line; deeper lines before it are skipped without being counted.
  int previousLevel_ = -1;
  size_t keptBytes_ = 0;
};

}  // namespace

// Children are in file order, so of two BIRT lines the earlier is used. Tags are compared exactly,
// so `childTag` must be upper case.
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
  if (bytes.size() < 2 || bytes[0] != '0' || !isBlank(bytes[1])) return false;
  i = 1;
  while (i < bytes.size() && isBlank(bytes[i])) ++i;
  bytes.remove_prefix(i);
  if (bytes.substr(0, 4) != "HEAD") return false;
  // HEAD must end there, so "0 HEADER" is refused, while data that stops right after "0 HEAD" is
  // accepted.
  return bytes.size() == 4 || isBlank(bytes[4]) || bytes[4] == '\r' || bytes[4] == '\n';
}

GedcomDocument parseGedcom(std::string_view text, IssueCounts& issues) {
  GedcomDocument doc;
  Builder builder(doc, issues);
  std::string cleaned;
  int64_t number = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = at;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    // Blank and faulty lines are numbered too, so that reported numbers match the file.
    ++number;
    std::string_view raw = text.substr(at, end - at);
    at = end;
    // CR LF counts as one line end, as does a CR or LF alone.
    if (at < text.size() && text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    if (at < text.size()) ++at;

    if (std::memchr(raw.data(), '\0', raw.size()) != nullptr) {
      // `raw` then points into `cleaned`, which is reused for later lines; this works because the
      // builder copies what it keeps before the next line is read.
      cleaned.assign(raw);
      size_t before = cleaned.size();
      cleaned.erase(std::remove(cleaned.begin(), cleaned.end(), '\0'), cleaned.end());
      issues.add(Issue::NulByte, number, static_cast<int64_t>(before - cleaned.size()));
      raw = cleaned;
    }
    // Must come before splitLine, which would reject a blank line and have it counted as damage.
    if (std::all_of(raw.begin(), raw.end(), isBlank)) continue;
    Line line;
    if (!splitLine(raw, line)) {
      issues.add(Issue::LineWithoutLevel, number);
      continue;
    }
    builder.add(line, number);
  }
  builder.finish();
  return doc;
}

std::string pointerOf(std::string_view value) {
  while (!value.empty() && isBlank(value.front())) value.remove_prefix(1);
  while (!value.empty() && isBlank(value.back())) value.remove_suffix(1);
  // At least one character must stand between the signs, so "@@" is no pointer; nor is "@a@b@",
  // with a sign inside. " @F1@ " gives "@F1@".
  if (value.size() < 3 || value.front() != '@' || value.back() != '@') return {};
  if (value.substr(1, value.size() - 2).find('@') != std::string_view::npos) return {};
  return std::string(value);
}

}  // namespace kelvor::gedcom
