#include "gedcom/gedcom_tree.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>

#include "gedcom/gedcom_charset.h"
#include "gedcom/gedcom_date.h"
#include "gedcom/gedcom_line.h"
#include "gedcom/gedcom_parser.h"

namespace kelvor::gedcom {

namespace {

using tree::Index;
using tree::kNone;
using tree::Text;
using tree::TreeIssue;

constexpr uint32_t kMostLinksOfAKind = UINT16_MAX;

enum class Tag : uint8_t {
  Other,
  Head,
  Indi,
  Fam,
  Trlr,
  Char,
  Name,
  Givn,
  Surn,
  Spfx,
  Npfx,
  Nsfx,
  Titl,
  Sex,
  Birt,
  Chr,
  Bapm,
  Deat,
  Buri,
  Famc,
  Fams,
  Rin,
  Refn,
  Afn,
  Husb,
  Wife,
  Chil,
  Marr,
  Div,
  Date,
  Plac,
  Conc,
  Cont,
};

constexpr std::pair<std::string_view, Tag> kTags[] = {
    {"DATE", Tag::Date}, {"PLAC", Tag::Plac}, {"INDI", Tag::Indi}, {"NAME", Tag::Name},
    {"SEX", Tag::Sex},   {"BIRT", Tag::Birt}, {"DEAT", Tag::Deat}, {"FAMS", Tag::Fams},
    {"FAMC", Tag::Famc}, {"CHIL", Tag::Chil}, {"HUSB", Tag::Husb}, {"WIFE", Tag::Wife},
    {"HEAD", Tag::Head}, {"FAM", Tag::Fam},   {"TRLR", Tag::Trlr}, {"CHAR", Tag::Char},
    {"GIVN", Tag::Givn}, {"SURN", Tag::Surn}, {"SPFX", Tag::Spfx}, {"NPFX", Tag::Npfx},
    {"NSFX", Tag::Nsfx}, {"TITL", Tag::Titl}, {"CHR", Tag::Chr},   {"BAPM", Tag::Bapm},
    {"BURI", Tag::Buri}, {"RIN", Tag::Rin},   {"REFN", Tag::Refn}, {"AFN", Tag::Afn},
    {"MARR", Tag::Marr}, {"DIV", Tag::Div},   {"CONC", Tag::Conc}, {"CONT", Tag::Cont},
};

// A tag of up to four letters as one number, upper-cased: one comparison
// a known tag.
constexpr uint32_t keyOf(std::string_view tag) {
  uint32_t key = 0;
  for (char c : tag) {
    key = key << 8 | static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return key;
}

// The known tags by their keys, open addressing: a line's tag is found in
// a probe or two, and a tag not known stops at the first free slot.
constexpr size_t kTagSlots = 128;

constexpr size_t tagSlotOf(uint32_t key) { return (key * 2654435761u) >> 25; }

Tag tagOf(std::string_view raw) {
  if (raw.size() > 4 || raw.empty()) return Tag::Other;
  static constexpr auto kSlots = [] {
    std::array<std::pair<uint32_t, Tag>, kTagSlots> slots{};
    for (const auto& [name, tag] : kTags) {
      size_t at = tagSlotOf(keyOf(name));
      while (slots[at].first != 0) at = (at + 1) % kTagSlots;
      slots[at] = {keyOf(name), tag};
    }
    return slots;
  }();
  const uint32_t key = keyOf(raw);
  for (size_t at = tagSlotOf(key);; at = (at + 1) % kTagSlots) {
    if (kSlots[at].first == key) return kSlots[at].second;
    if (kSlots[at].first == 0) return Tag::Other;
  }
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isGedcomBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isGedcomBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A text named in the report, in quotes, cut after 60 bytes (at a
// character's start) so that a hostile value cannot swell the report.
std::string shortQuoted(std::string_view text) {
  constexpr size_t kMost = 60;
  if (text.size() <= kMost) return "\"" + std::string(text) + "\"";
  size_t cut = kMost;
  while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + std::string(text.substr(0, cut)) + "...\"";
}

// The event an individual's level 1 tag opens.
std::optional<tree::EventKind> eventOf(Tag tag) {
  switch (tag) {
    case Tag::Birt:
      return tree::EventKind::Birth;
    case Tag::Chr:
    case Tag::Bapm:
      return tree::EventKind::Christening;
    case Tag::Deat:
      return tree::EventKind::Death;
    case Tag::Buri:
      return tree::EventKind::Burial;
    default:
      return std::nullopt;
  }
}

uint32_t numberOf(std::string_view value) {
  value = trimmed(value);
  if (value.empty() || value.size() > 10) return 0;
  uint64_t n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  return n > UINT32_MAX ? 0 : static_cast<uint32_t>(n);
}

// The identifiers of a file ("@I1@"), numbered as first met. Most are a
// short prefix and a number, and the records of a file mostly come in the
// order of their numbers: those are looked up by their number in a table
// of their prefix, the rest by hash, their bytes held in one string.
class XrefNumbers {
 public:
  static constexpr uint32_t kNoNumber = UINT32_MAX;

  // The tables by number hold at most one entry for every 32 bytes of the
  // file, whatever numbers a damaged file makes up.
  explicit XrefNumbers(size_t fileBytes) : mostNumbered_(fileBytes / 32 + 1024) {}

  uint32_t number(std::string_view xref) {
    std::string_view prefix;
    uint64_t n = 0;
    if (numbered(xref, prefix, n)) {
      if (Table* table = tableOf(prefix)) return inTable(*table, n);
    }
    return hashed(xref);
  }

  size_t count() const { return individuals.size(); }

  // The number here of the identifier that has number `n` in `part`, an
  // instance that kept its keys: as if the identifiers of `part` had been
  // met here, in their order there.
  uint32_t numberOf(const XrefNumbers& part, uint32_t n) {
    const Key key = part.keys_[n];
    if (key.table == kHashedKey) return number(part.textOf(key.n));
    const Table& from = part.tables_[key.table];
    const std::string_view prefix(from.prefix, from.length);
    if (key.n <= mostNumbered_) {
      if (Table* table = tableOf(prefix)) return inTable(*table, key.n);
    }
    return hashed("@" + std::string(prefix) + std::to_string(key.n) + "@");
  }

  // Keeps what each number stands for, for numberOf.
  void keepKeys() { keepKeys_ = true; }

  // The number of a pointer value ("@F1@", blanks around it allowed);
  // kNoNumber when the value is no pointer.
  uint32_t pointer(std::string_view value) {
    value = trimmed(value);
    if (value.size() < 3 || value.front() != '@' || value.back() != '@') return kNoNumber;
    if (value.substr(1, value.size() - 2).find('@') != std::string_view::npos) return kNoNumber;
    return number(value);
  }

  std::vector<Index> individuals;  // by number: the record that owns the identifier
  std::vector<Index> families;

 private:
  static constexpr size_t kMostPrefixes = 4;

  struct Table {
    char prefix[3] = {};
    size_t length = 0;
    uint32_t at = 0;                // in tables_
    std::vector<uint32_t> numbers;  // by the identifier's number: its number here, plus 1
  };

  // What a number stands for: an identifier's number in a table, or an
  // entry of those kept by hash.
  static constexpr uint32_t kHashedKey = UINT32_MAX;
  struct Key {
    uint32_t table;
    uint32_t n;
  };

  uint32_t inTable(Table& table, uint64_t n) {
    std::vector<uint32_t>& numbers = table.numbers;
    if (numbers.size() <= n) numbers.resize(std::max<size_t>(n + 1, numbers.size() * 2), 0);
    uint32_t& slot = numbers[n];
    if (slot == 0) {
      slot = fresh() + 1;
      if (keepKeys_) keys_.push_back({table.at, static_cast<uint32_t>(n)});
    }
    return slot - 1;
  }

  uint32_t fresh() {
    individuals.push_back(kNone);
    families.push_back(kNone);
    return static_cast<uint32_t>(individuals.size() - 1);
  }

  // "@" one to three letters, a number without leading zeros, "@".
  bool numbered(std::string_view xref, std::string_view& prefix, uint64_t& n) const {
    if (xref.size() < 4 || xref.front() != '@' || xref.back() != '@') return false;
    size_t at = 1;
    while (at < xref.size() - 1 && at <= 3 &&
           ((xref[at] >= 'A' && xref[at] <= 'Z') || (xref[at] >= 'a' && xref[at] <= 'z'))) {
      ++at;
    }
    if (at == 1 || at == xref.size() - 1 || xref[at] == '0' || xref.size() - 1 - at > 9) {
      return false;
    }
    prefix = xref.substr(1, at - 1);
    n = 0;
    for (; at < xref.size() - 1; ++at) {
      if (xref[at] < '0' || xref[at] > '9') return false;
      n = n * 10 + static_cast<uint64_t>(xref[at] - '0');
    }
    return n <= mostNumbered_;
  }

  Table* tableOf(std::string_view prefix) {
    for (Table& t : tables_) {
      if (std::string_view(t.prefix, t.length) == prefix) return &t;
    }
    if (tables_.size() == kMostPrefixes) return nullptr;
    Table& t = tables_.emplace_back();
    std::memcpy(t.prefix, prefix.data(), prefix.size());
    t.length = prefix.size();
    t.at = static_cast<uint32_t>(tables_.size() - 1);
    return &t;
  }

  uint32_t hashed(std::string_view xref) {
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    for (size_t at = std::hash<std::string_view>{}(xref)&mask;; at = (at + 1) & mask) {
      uint32_t& slot = slots_[at];
      if (slot == 0) {
        entries_.push_back(
            {Text{static_cast<uint32_t>(bytes_.size()), static_cast<uint32_t>(xref.size())},
             fresh()});
        bytes_.append(xref);
        slot = static_cast<uint32_t>(entries_.size());
        if (keepKeys_) keys_.push_back({kHashedKey, slot - 1});
        return entries_.back().number;
      }
      if (textOf(slot - 1) == xref) return entries_[slot - 1].number;
    }
  }

  std::string_view textOf(uint32_t entry) const {
    return std::string_view(bytes_).substr(entries_[entry].text.offset,
                                           entries_[entry].text.length);
  }

  void grow() {
    std::vector<uint32_t> old(slots_.empty() ? 1024 : slots_.size() * 2, 0);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (uint32_t slot : old) {
      if (slot == 0) continue;
      size_t at = std::hash<std::string_view>{}(textOf(slot - 1));
      while (slots_[at & mask] != 0) ++at;
      slots_[at & mask] = slot;
    }
  }

  struct Entry {
    Text text;
    uint32_t number;
  };

  size_t mostNumbered_;
  bool keepKeys_ = false;
  std::vector<Key> keys_;  // by number, when kept
  std::vector<Table> tables_;
  std::string bytes_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;
};

// What a value is kept for, once its CONC and CONT lines are read.
enum class Field : uint8_t {
  None,
  Charset,
  Name,
  Given,
  Surname,
  SurnamePrefix,
  NamePrefix,
  NameSuffix,
  Title,
  Sex,
  Date,
  Place,
  Rin,
  Reference,
  Afn,
  Divorce,
};

// The pieces of the NAME being read, decoded.
struct NameLines {
  std::string whole, given, surname, surnamePrefix, prefix, suffix;
  bool hasGiven = false, hasSurname = false, hasSurnamePrefix = false, hasPrefix = false,
       hasSuffix = false;
  // Keeps the strings' room for the next name.
  void clear() {
    for (std::string* s : {&whole, &given, &surname, &surnamePrefix, &prefix, &suffix}) s->clear();
    hasGiven = hasSurname = hasSurnamePrefix = hasPrefix = hasSuffix = false;
  }
};

// The lines of a NAME's pieces (GIVN, SURN, SPFX, NPFX, NSFX): where each
// is decoded, and the mark that it was given.
struct NamePiece {
  Field field;
  std::string NameLines::*text;
  bool NameLines::*given;
};
constexpr NamePiece kNamePieces[] = {
    {Field::Given, &NameLines::given, &NameLines::hasGiven},
    {Field::Surname, &NameLines::surname, &NameLines::hasSurname},
    {Field::SurnamePrefix, &NameLines::surnamePrefix, &NameLines::hasSurnamePrefix},
    {Field::NamePrefix, &NameLines::prefix, &NameLines::hasPrefix},
    {Field::NameSuffix, &NameLines::suffix, &NameLines::hasSuffix},
};

// The words of `s` at its start that begin in lower case, when a word
// follows them: "de la" of "de la Cruz".
std::string_view lowerCasePrefix(std::string_view s) {
  size_t end = 0;
  for (size_t at = 0; at < s.size();) {
    while (at < s.size() && isGedcomBlank(s[at])) ++at;
    if (at == s.size() || s[at] < 'a' || s[at] > 'z') break;
    while (at < s.size() && !isGedcomBlank(s[at])) ++at;
    if (s.substr(at).find_first_not_of(" \t") == std::string_view::npos) break;
    end = at;
  }
  return s.substr(0, end);
}

// Told how far the reading of a part has come: the bytes [from, to) of the
// text are read.
using ReleaseStep = std::function<void(size_t from, size_t to)>;

// Makes the bytes [from, to) of the file's memory hold the file's bytes;
// throws FileChanged when the file no longer has them. Empty when the
// whole text is in memory already.
using Load = std::function<void(const char* from, const char* to)>;

struct FileChanged {};

// How much of the file a reading loads at a time, ahead of its lines: small
// enough that the bytes are still in the processor's cache when read.
constexpr size_t kLoadChunk = size_t{256} << 10;

class TreeBuilder {
 public:
  // The reader of the whole text, or of its first part.
  TreeBuilder(std::string_view text, bool forcedUtf8, GedcomTree& out)
      : TreeBuilder(text, text.size(), out) {
    forcedUtf8_ = forcedUtf8;
  }

  // The reader of a later part of `text`, `partBytes` long, that begins
  // with an individual's record: the header was read before it, which
  // chose `charset`. Its texts are numbered by their entry in its own
  // pool, for absorb.
  TreeBuilder(std::string_view text, size_t partBytes, Charset charset, GedcomTree& out)
      : TreeBuilder(text, partBytes, out) {
    converter_.emplace(charset);
    headerSeen_ = true;
    previousLevel_ = 0;
    textsByEntry_ = true;
    xrefs_.keepKeys();
  }

  // The file's bytes are loaded by `load` as the reading comes to them.
  void loadWith(const Load* load) { load_ = load != nullptr && *load ? load : nullptr; }

  bool charsetKnown() const { return converter_.has_value(); }
  bool headerSeen() const { return headerSeen_; }
  Charset charset() const { return converter_->charset(); }
  int64_t lines() const { return number_; }

  // The lines of the text that begin in [begin, end), `end` being the
  // text's end or the start of a line; `release` is told how far the
  // reading has come, in steps. A line ends at CR, LF or CR LF. The next
  // LF and the next CR are each looked for once however many lines come
  // before them, so that a file of one kind of line end is read in one
  // pass for it; CR is looked for a window at a time, so that the search
  // does not run ahead through the pages of a file without one. With
  // `untilCharset`, stops after the line that chose the character set;
  // returns where the next line begins.
  size_t readLines(size_t begin, size_t end, const ReleaseStep& release, size_t releaseStep,
                   bool untilCharset = false) {
    constexpr size_t kCrWindow = size_t{64} << 10;
    const char* const base = text_.data();
    const size_t size = end;
    const auto nextOf = [&](char c, size_t from, size_t to) {
      while (from < to) {
        const size_t upTo = loaded(from, to);
        const void* found = std::memchr(base + from, c, upTo - from);
        if (found != nullptr) return static_cast<size_t>(static_cast<const char*>(found) - base);
        from = upTo;
      }
      return to;
    };
    size_t at = begin;
    size_t released = begin;
    size_t lfAt = nextOf('\n', at, size);            // the next LF at or after `at`, or the end
    size_t crSeen = std::min(size, at + kCrWindow);  // no CR in [at, crSeen) but at crAt
    size_t crAt = nextOf('\r', at, crSeen);
    while (at < size) {
      if (lfAt < at) lfAt = nextOf('\n', at, size);
      while (crAt < at || (crAt == crSeen && crSeen < lfAt && crSeen < size)) {
        const size_t from = crAt < crSeen ? at : std::max(at, crSeen);
        crSeen = std::min(size, std::max(from, lfAt) + kCrWindow);
        crAt = nextOf('\r', from, crSeen);
      }
      size_t end = lfAt;
      size_t next = lfAt + 1;
      if (crAt < lfAt) {
        end = crAt;
        next = end + 1 == lfAt ? lfAt + 1 : end + 1;
      }
      line(text_.substr(at, end - at));
      // The last line's value may still be read where it stands: only the
      // lines before it are let go.
      if (release && at - released >= releaseStep) {
        release(released, at);
        released = at;
      }
      at = std::min(next, size);
      if (untilCharset && converter_) break;
    }
    return at;
  }

  // What a line that opens a record would close, at the end of a part.
  void endPart() {
    commitValue();
    closeBlock();
    closeRecord();
  }

  void finish() {
    endPart();
    finishTree();
  }

  // Takes the tree of `part`, the part of the file that follows those read
  // or absorbed here, its lines counted from `lineShift` + 1: the records
  // and events are added after these, their texts and identifiers shared
  // as one reading of the whole would have shared them. False when that
  // cannot be known from the parts (a record has the identifier of one in
  // an earlier part, or the texts pass 4 GiB): the whole is to be read in
  // one then.
  bool absorb(TreeBuilder& part, int64_t lineShift);

  // The end of the reading, once every part is absorbed.
  void finishTree() {
    chooseCharset();
    out_.issues.add(TreeIssue::CharacterReplaced, 0,
                    converter_->replacedCharacters() + replacedInParts_);
    if (!trailerSeen_) {
      out_.notes.push_back("The file ends without its closing TRLR line; it may be cut short.");
    }
    linkFamilies();
  }

 private:
  void line(std::string_view raw) {
    ++number_;
    lineCleaned_ = std::memchr(raw.data(), '\0', raw.size()) != nullptr;
    if (lineCleaned_) {
      cleaned_.assign(raw);
      const size_t before = cleaned_.size();
      cleaned_.erase(std::remove(cleaned_.begin(), cleaned_.end(), '\0'), cleaned_.end());
      out_.issues.add(TreeIssue::NulByte, number_, static_cast<int64_t>(before - cleaned_.size()));
      raw = cleaned_;
    }
    if (std::all_of(raw.begin(), raw.end(), isGedcomBlank)) return;
    GedcomLine l;
    if (!splitGedcomLine(raw, l)) {
      out_.issues.add(TreeIssue::LineWithoutLevel, number_);
      return;
    }
    int level = l.level;
    if (previousLevel_ < 0 && level > 0) return;
    if (level > previousLevel_ + 1) {
      out_.issues.add(TreeIssue::LevelJump, number_);
      level = previousLevel_ + 1;
    }
    previousLevel_ = level;
    const Tag tag = tagOf(l.tag);
    if ((tag == Tag::Conc || tag == Tag::Cont) && field_ != Field::None &&
        level == fieldLevel_ + 1) {
      appendValue(tag == Tag::Cont ? " " : "", l.value);
      return;
    }
    commitValue();
    if (level <= 1) closeBlock();
    if (level == 0) {
      closeRecord();
      openRecord(tag, l.xref);
    } else if (level == 1) {
      openBlock(tag, l.value);
    } else if (level == 2) {
      openSubline(tag, l.value);
    }
  }

  // --- records -----------------------------------------------------------

  enum class Record : uint8_t { None, Head, Individual, Family };

  void openRecord(Tag tag, std::string_view xref) {
    if (tag == Tag::Trlr) trailerSeen_ = true;
    if (tag == Tag::Head && !headerSeen_) {
      headerSeen_ = true;
      record_ = Record::Head;
      return;
    }
    chooseCharset();
    if (tag != Tag::Indi && tag != Tag::Fam) return;
    const bool individual = tag == Tag::Indi;
    const Index index =
        static_cast<Index>(individual ? tree_.individuals.size() : tree_.families.size());
    if (!xref.empty()) {
      const uint32_t n = xrefs_.number(xref);
      Index& owner = individual ? xrefs_.individuals[n] : xrefs_.families[n];
      if (owner == kNone) {
        owner = index;
      } else {
        out_.issues.add(TreeIssue::DuplicateIdentifier, number_,
                        "record " + std::string(xref) + " has the identifier of an earlier one");
      }
    }
    if (individual) {
      record_ = Record::Individual;
      tree_.individuals.emplace_back().line = static_cast<uint32_t>(number_);
      parentLinks_.clear();
      ownLinks_.clear();
      names_ = 0;
      refnSeen_ = false;
    } else {
      record_ = Record::Family;
      tree::Family& f = tree_.families.emplace_back();
      f.line = static_cast<uint32_t>(number_);
      f.husband = f.wife = XrefNumbers::kNoNumber;
      childLinks_.clear();
    }
  }

  void closeRecord() {
    const Record record = record_;
    record_ = Record::None;
    if (record == Record::Head) {
      chooseCharset();
    } else if (record == Record::Individual) {
      tree::Individual& p = tree_.individuals.back();
      p.linksAt = static_cast<uint32_t>(rawLinks_.size());
      p.parentFamilies = keepLinks(parentLinks_);
      p.ownFamilies = keepLinks(ownLinks_);
    } else if (record == Record::Family) {
      tree::Family& f = tree_.families.back();
      f.childrenAt = static_cast<uint32_t>(rawLinks_.size());
      rawLinks_.insert(rawLinks_.end(), childLinks_.begin(), childLinks_.end());
      f.childCount = static_cast<uint32_t>(childLinks_.size());
    }
  }

  uint16_t keepLinks(const std::vector<uint32_t>& links) {
    size_t kept = std::min<size_t>(links.size(), kMostLinksOfAKind);
    if (kept < links.size()) {
      out_.issues.add(TreeIssue::TooManyLinks, tree_.individuals.back().line,
                      "more than 65535 links of one kind; the rest were left out");
    }
    rawLinks_.insert(rawLinks_.end(), links.begin(), links.begin() + static_cast<long>(kept));
    return static_cast<uint16_t>(kept);
  }

  // --- level 1 and 2 lines ----------------------------------------------

  void openBlock(Tag tag, std::string_view value) {
    block_ = tag;
    if (record_ == Record::Head) {
      if (tag == Tag::Char) startValue(Field::Charset, 1, value);
    } else if (record_ == Record::Individual) {
      openIndividualLine(tag, value);
    } else if (record_ == Record::Family) {
      openFamilyLine(tag, value);
    }
  }

  void openIndividualLine(Tag tag, std::string_view value) {
    tree::Individual& p = tree_.individuals.back();
    if (const std::optional<tree::EventKind> kind = eventOf(tag)) {
      openEvent(*kind);
      if (*kind == tree::EventKind::Death || *kind == tree::EventKind::Burial) p.died = true;
      return;
    }
    switch (tag) {
      case Tag::Name:
        if (names_++ == 0) {
          name_.clear();
          startValue(Field::Name, 1, value);
        }
        break;
      case Tag::Titl:
        if (p.name.title.empty()) startValue(Field::Title, 1, value);
        break;
      case Tag::Sex:
        startValue(Field::Sex, 1, value);
        break;
      case Tag::Rin:
        startValue(Field::Rin, 1, value);
        break;
      case Tag::Refn:
        startValue(Field::Reference, 1, value);
        break;
      case Tag::Afn:
        startValue(Field::Afn, 1, value);
        break;
      case Tag::Famc:
      case Tag::Fams:
        (tag == Tag::Famc ? parentLinks_ : ownLinks_).push_back(pointer(value));
        break;
      default:
        break;
    }
  }

  void openFamilyLine(Tag tag, std::string_view value) {
    tree::Family& f = tree_.families.back();
    switch (tag) {
      case Tag::Husb:
      case Tag::Wife: {
        uint32_t& spouse = tag == Tag::Husb ? f.husband : f.wife;
        if (spouse == XrefNumbers::kNoNumber) {
          spouse = pointer(value);
        } else {
          out_.issues.add(
              TreeIssue::ExtraSpouse, number_,
              "a second " + std::string(tag == Tag::Husb ? "HUSB" : "WIFE") + " line was ignored");
        }
        break;
      }
      case Tag::Chil:
        childLinks_.push_back(pointer(value));
        break;
      case Tag::Marr:
        openEvent(std::nullopt);
        break;
      case Tag::Div:
        startValue(Field::Divorce, 1, value);
        break;
      case Tag::Rin:
        startValue(Field::Rin, 1, value);
        break;
      case Tag::Refn:
        startValue(Field::Reference, 1, value);
        break;
      default:
        break;
    }
  }

  void openSubline(Tag tag, std::string_view value) {
    if (record_ != Record::Individual && record_ != Record::Family) return;
    if (block_ == Tag::Name && names_ == 1) {
      static constexpr std::pair<Tag, Field> kPieces[] = {{Tag::Givn, Field::Given},
                                                          {Tag::Surn, Field::Surname},
                                                          {Tag::Spfx, Field::SurnamePrefix},
                                                          {Tag::Npfx, Field::NamePrefix},
                                                          {Tag::Nsfx, Field::NameSuffix}};
      for (const auto& [t, f] : kPieces) {
        if (t == tag) startValue(f, 2, value);
      }
    } else if (eventOpen_ && (tag == Tag::Date || tag == Tag::Plac)) {
      startValue(tag == Tag::Date ? Field::Date : Field::Place, 2, value);
    }
  }

  uint32_t pointer(std::string_view value) {
    const uint32_t n = xrefs_.pointer(value);
    if (n == XrefNumbers::kNoNumber) {
      out_.issues.add(TreeIssue::UnknownLink, number_,
                      "pointer " + shortQuoted(trimmed(value)) + " names no record");
    }
    return n;
  }

  // --- values ------------------------------------------------------------

  // A value is read where it stands in the file, and copied only when a
  // CONC or CONT line goes on with it (or its line had NUL bytes taken out).
  void startValue(Field field, int level, std::string_view value) {
    field_ = field;
    fieldLevel_ = level;
    fieldLine_ = number_;
    pendingHash_.reset();
    valueCut_ = false;
    value_.clear();
    pending_ = {};
    if (value.size() > kMostTreeValueBytes || lineCleaned_) {
      appendValue("", value);
      pending_ = value_;
    } else {
      pending_ = value;
    }
    if (field == Field::Date || field == Field::Place) {
      pendingHash_ = pool_.hashOf(pending_);
      pool_.prefetch(*pendingHash_);
    }
  }

  void appendValue(std::string_view separator, std::string_view more) {
    pendingHash_.reset();
    if (value_.empty() && !pending_.empty()) value_.assign(pending_);
    const size_t wanted = (value_.empty() ? 0 : separator.size()) + more.size();
    if (value_.size() + wanted > kMostTreeValueBytes) {
      if (!valueCut_) out_.issues.add(TreeIssue::LongValue, number_, "a value was cut at 1 MiB");
      valueCut_ = true;
    }
    if (!value_.empty()) value_.append(separator);
    value_.append(
        more.substr(0, kMostTreeValueBytes - std::min(kMostTreeValueBytes, value_.size())));
    pending_ = value_;
  }

  // The value as UTF-8, in the text pool.
  Text keep(std::string_view raw) {
    // A text of the pool is UTF-8: in a UTF-8 file, the same bytes again
    // need no check.
    if (pendingHash_ && raw.data() == pending_.data() && raw.size() == pending_.size() &&
        converter_->charset() == Charset::Utf8) {
      if (const std::optional<Text> known = pool_.find(raw, *pendingHash_)) return byEntry(*known);
    }
    std::string_view text = raw;
    if (!converter_->isPlain(raw)) {
      decoded_.clear();
      converter_->append(raw, decoded_);
      text = decoded_;
    }
    bool fits = true;
    const bool hashed = pendingHash_ && text.data() == pending_.data() && text == pending_;
    const Text t = pool_.add(text, hashed ? *pendingHash_ : pool_.hashOf(text), fits);
    if (!fits)
      out_.issues.add(TreeIssue::FileTooLarge, fieldLine_, "texts beyond 4 GiB were left out");
    return byEntry(t);
  }

  // In a later part, a text is named by its entry in the part's pool until
  // absorb gives it its place in the whole.
  Text byEntry(Text t) {
    if (!textsByEntry_ || t.empty()) return t;
    const uint32_t entry = pool_.lastEntry();
    if (entry == entries_.size()) entries_.push_back(t);
    return Text{entry, t.length};
  }

  std::string_view textOf(Text t) const {
    return tree_.text(textsByEntry_ && !t.empty() ? entries_[t.offset] : t);
  }

  // Decoded, for the name, whose pieces are cut from it.
  void decodeInto(std::string& to, std::string_view raw) {
    to.clear();
    converter_->append(raw, to);
  }

  void commitValue() {
    const Field field = field_;
    field_ = Field::None;
    if (field == Field::None) return;
    const std::string_view v = pending_;
    if (field == Field::Charset) {
      declaredCharset_ = std::string(trimmed(v));
      return;
    }
    chooseCharset();
    if (record_ == Record::Family) {
      commitFamilyValue(field, v);
      return;
    }
    tree::Individual& p = tree_.individuals.back();
    switch (field) {
      case Field::Name:
        decodeInto(name_.whole, v);
        break;
      case Field::Given:
      case Field::Surname:
      case Field::SurnamePrefix:
      case Field::NamePrefix:
      case Field::NameSuffix:
        for (const NamePiece& piece : kNamePieces) {
          if (piece.field != field) continue;
          decodeInto(name_.*piece.text, v);
          name_.*piece.given = true;
        }
        break;
      case Field::Title:
        p.name.title = keep(v);
        break;
      case Field::Sex: {
        const std::string_view s = trimmed(v);
        const char c = s.empty() ? ' ' : s[0];
        p.sex = c == 'M' || c == 'm'   ? tree::Sex::Male
                : c == 'F' || c == 'f' ? tree::Sex::Female
                                       : tree::Sex::Unknown;
        break;
      }
      case Field::Rin:
        if (p.rin == 0) p.rin = numberOf(v);
        break;
      case Field::Reference:
        if (!refnSeen_) p.reference = keep(v);
        refnSeen_ = refnSeen_ || !p.reference.empty();
        break;
      case Field::Afn:
        if (!refnSeen_ && p.reference.empty()) p.reference = keep(v);
        break;
      case Field::Date:
        readDate(v);
        break;
      case Field::Place:
        if (event_.place.empty()) event_.place = keep(v);
        break;
      default:
        break;
    }
  }

  void commitFamilyValue(Field field, std::string_view v) {
    tree::Family& f = tree_.families.back();
    switch (field) {
      case Field::Divorce: {
        const std::string_view s = trimmed(v);
        const bool no = s == "N" || s == "n" || s == "NO" || s == "No" || s == "no";
        if (!no) f.divorced = true;
        break;
      }
      case Field::Rin:
        if (f.rin == 0) f.rin = numberOf(v);
        break;
      case Field::Reference:
        if (f.reference.empty()) f.reference = keep(v);
        break;
      case Field::Date:
        readDate(v);
        break;
      case Field::Place:
        if (event_.place.empty()) event_.place = keep(v);
        break;
      default:
        break;
    }
  }

  // --- events ------------------------------------------------------------

  // `kind` is empty for a marriage.
  void openEvent(std::optional<tree::EventKind> kind) {
    eventOpen_ = true;
    eventKind_ = kind;
    event_ = tree::Event{};
  }

  void readDate(std::string_view raw) {
    if (event_.date.state != tree::DateState::Missing) return;  // the first DATE counts
    const DateReading r = readGedcomDate(raw);
    tree::Date& d = event_.date;
    d.text = keep(raw);
    if (r.status == DateStatus::Empty) return;
    const std::string_view written = textOf(d.text);
    if (r.status == DateStatus::OtherCalendar) {
      d.state = tree::DateState::Unreadable;
      d.calendar = tree::Calendar::Other;
      out_.issues.add(TreeIssue::OtherCalendar, fieldLine_,
                      "date " + shortQuoted(written) + " is of another calendar");
      return;
    }
    if (r.status == DateStatus::Unreadable) {
      d.state = tree::DateState::Unreadable;
      out_.issues.add(TreeIssue::UnreadableDate, fieldLine_,
                      "date " + shortQuoted(written) + " could not be read");
      return;
    }
    d.day = static_cast<uint8_t>(r.day);
    d.month = static_cast<uint8_t>(r.month);
    d.year = r.year;
    d.laterYear = r.laterYear;
    d.calendar = r.julian ? tree::Calendar::Julian : tree::Calendar::Gregorian;
    d.qualifier = r.word;
    const int32_t year = r.laterYear != 0 ? r.laterYear : r.year;
    if (tree::isDayOfCalendar(r.day, r.month, year, d.calendar)) {
      d.state = tree::DateState::Ok;
    } else {
      d.state = tree::DateState::Impossible;
      out_.issues.add(TreeIssue::ImpossibleDate, fieldLine_,
                      "date " + shortQuoted(written) + " is not a day of its calendar");
    }
  }

  // The first event of its kind is kept, or the first with a date that
  // could be read when an earlier one has none.
  void closeEvent() {
    eventOpen_ = false;
    Index* slot = nullptr;
    if (record_ == Record::Individual && eventKind_) {
      slot = &tree_.individuals.back().events[static_cast<size_t>(*eventKind_)];
    } else if (record_ == Record::Family && !eventKind_) {
      slot = &tree_.families.back().marriage;
    }
    if (slot == nullptr) return;
    if (*slot == kNone) {
      *slot = static_cast<Index>(tree_.events.size());
      tree_.events.push_back(event_);
    } else if (!tree_.events[*slot].date.readable() && event_.date.readable()) {
      tree_.events[*slot] = event_;
    }
  }

  void closeBlock() {
    if (eventOpen_) closeEvent();
    if (block_ == Tag::Name && record_ == Record::Individual && names_ == 1) closeName();
    block_ = Tag::Other;
  }

  void closeName() {
    tree::Name& n = tree_.individuals.back().name;
    const std::string_view whole = name_.whole;
    const size_t first = whole.find('/');
    const size_t second = first == std::string_view::npos ? first : whole.find('/', first + 1);
    const std::string_view beforeSlash = whole.substr(0, first);
    const std::string_view slashed =
        first == std::string_view::npos
            ? std::string_view()
            : trimmed(whole.substr(first + 1,
                                   second == std::string_view::npos ? second : second - first - 1));
    const std::string_view afterSlash =
        second == std::string_view::npos ? std::string_view() : whole.substr(second + 1);
    std::string_view surname = name_.hasSurname ? std::string_view(name_.surname) : slashed;
    std::string_view prefix;
    if (name_.hasSurnamePrefix) {
      prefix = name_.surnamePrefix;
      const std::string_view p = trimmed(prefix);
      if (!name_.hasSurname && surname.substr(0, p.size()) == p && p.size() < surname.size() &&
          isGedcomBlank(surname[p.size()])) {
        surname = trimmed(surname.substr(p.size()));
      }
    } else if (name_.hasSurname) {
      const std::string_view s = trimmed(surname);
      if (slashed.size() > s.size() && slashed.substr(slashed.size() - s.size()) == s) {
        prefix = slashed.substr(0, slashed.size() - s.size());
      }
    } else {
      prefix = lowerCasePrefix(surname);
      surname.remove_prefix(prefix.size());
    }
    bool fits = true;
    n.given =
        byEntry(pool_.add(name_.hasGiven ? std::string_view(name_.given) : beforeSlash, fits));
    n.surname = byEntry(pool_.add(surname, fits));
    n.surnamePrefix = byEntry(pool_.add(prefix, fits));
    n.prefix = byEntry(pool_.add(name_.prefix, fits));
    n.suffix =
        byEntry(pool_.add(name_.hasSuffix ? std::string_view(name_.suffix) : afterSlash, fits));
  }

  // --- the file's bytes ----------------------------------------------------

  // Loads from `from`, a chunk ahead when it passes what is loaded, and
  // returns how far the bytes are loaded, at most `to` and more than
  // `from`. What is loaded is one run of bytes, the last one asked for:
  // a reading only goes forward.
  size_t loaded(size_t from, size_t to) {
    if (load_ == nullptr) return to;
    if (from < loadedFrom_ || from > loadedTo_) loadedFrom_ = loadedTo_ = from;
    if (loadedTo_ == from) {
      const size_t end = std::min(to, from + kLoadChunk);
      (*load_)(text_.data() + from, text_.data() + end);
      loadedTo_ = end;
    }
    return std::min(to, loadedTo_);
  }

  // --- the character set ---------------------------------------------------

  void chooseCharset() {
    if (converter_) return;
    CharsetChoice choice{Charset::Utf8, ""};
    if (!forcedUtf8_) {
      if (guessNeedsBody(declaredCharset_) && load_ != nullptr) {
        (*load_)(text_.data(), text_.data() + text_.size());
        loadedFrom_ = 0;
        loadedTo_ = text_.size();
      }
      choice = gedcom::chooseCharset(declaredCharset_,
                                     guessNeedsBody(declaredCharset_)
                                         ? BodyFacts{isValidUtf8(text_), hasHighBytes(text_)}
                                         : BodyFacts{});
    }
    if (!choice.note.empty()) out_.notes.push_back(choice.note);
    converter_.emplace(choice.charset);
  }

  // --- the end -------------------------------------------------------------

  Index individualOf(uint32_t number, uint32_t line) {
    if (number == XrefNumbers::kNoNumber) return kNone;
    const Index i = xrefs_.individuals[number];
    if (i == kNone) out_.issues.add(TreeIssue::UnknownLink, line, "a pointer names no individual");
    return i;
  }

  Index familyOf(uint32_t number, uint32_t line) {
    if (number == XrefNumbers::kNoNumber) return kNone;
    const Index f = xrefs_.families[number];
    if (f == kNone) out_.issues.add(TreeIssue::UnknownLink, line, "a pointer names no family");
    return f;
  }

  // Turns identifiers into indexes: the families' members first, then each
  // individual's families in the order of their FAMC and FAMS lines, then
  // the families that list them unasked.
  void linkFamilies();

  // The shared construction: room for a tree as large as `bytes` of the
  // file could hold (pages never written are never taken).
  TreeBuilder(std::string_view text, size_t bytes, GedcomTree& out)
      : text_(text), out_(out), tree_(out.tree), pool_(out.tree.texts), xrefs_(text.size()) {
    tree_.individuals.reserve(bytes / 64 + 16);
    tree_.families.reserve(bytes / 128 + 16);
    tree_.events.reserve(bytes / 48 + 16);
    tree_.texts.reserve(bytes + 64);
    rawLinks_.reserve(bytes / 64 + 16);
  }

  Text placed(Text t, const std::vector<Text>& byEntry) const {
    return t.empty() ? t : byEntry[t.offset];
  }

  std::string_view text_;
  const Load* load_ = nullptr;
  size_t loadedFrom_ = 0, loadedTo_ = 0;  // the bytes of text_ loaded by load_
  bool forcedUtf8_ = false;
  bool textsByEntry_ = false;
  std::vector<Text> entries_;  // of the pool, by entry, when texts are named by entry
  int64_t replacedInParts_ = 0;
  GedcomTree& out_;
  tree::Tree& tree_;
  tree::TextPool pool_;
  XrefNumbers xrefs_;
  std::optional<Utf8Converter> converter_;
  std::string declaredCharset_;
  int64_t number_ = 0;
  int previousLevel_ = -1;
  bool headerSeen_ = false;
  bool trailerSeen_ = false;
  Record record_ = Record::None;
  Tag block_ = Tag::Other;
  int names_ = 0;
  bool refnSeen_ = false;  // the individual's reference came from REFN
  NameLines name_;
  bool eventOpen_ = false;
  std::optional<tree::EventKind> eventKind_;
  tree::Event event_;
  Field field_ = Field::None;
  int fieldLevel_ = 0;
  int64_t fieldLine_ = 0;
  bool valueCut_ = false;
  std::string_view pending_;           // the value: in the file, or in value_
  std::optional<size_t> pendingHash_;  // of pending_, when its slot was fetched
  std::string value_;
  std::string decoded_;
  std::string cleaned_;       // the line without its NUL bytes
  bool lineCleaned_ = false;  // the line read is in cleaned_
  std::vector<uint32_t> parentLinks_, ownLinks_, childLinks_;
  std::vector<uint32_t> rawLinks_;  // identifier numbers, in the order of the records
};

// The lists of one kind of membership, by individual: for each, the
// families that name them (as a child, or as a spouse), in family order.
struct Memberships {
  std::vector<uint32_t> at;  // individual i's families are [at[i], at[i+1])
  std::vector<Index> families;

  void build(size_t people, const std::vector<std::pair<Index, Index>>& pairs) {
    at.assign(people + 1, 0);
    for (const auto& [person, family] : pairs) ++at[person + 1];
    for (size_t i = 0; i < people; ++i) at[i + 1] += at[i];
    families.resize(pairs.size());
    std::vector<uint32_t> next(at.begin(), at.end() - 1);
    for (const auto& [person, family] : pairs) families[next[person]++] = family;
  }
  std::span<const Index> of(Index person) const {
    return std::span<const Index>(families).subspan(at[person], at[person + 1] - at[person]);
  }
};

void TreeBuilder::linkFamilies() {
  const size_t people = tree_.individuals.size();
  std::vector<Index> links;
  links.reserve(rawLinks_.size() + 16);
  std::vector<std::pair<Index, Index>> asChild, asSpouse;
  std::vector<Index> lastFamily(people, kNone);
  // The families' own lines decide who belongs to them.
  std::vector<Index> children;
  for (size_t fi = 0; fi < tree_.families.size(); ++fi) {
    tree::Family& f = tree_.families[fi];
    const Index family = static_cast<Index>(fi);
    f.husband = individualOf(f.husband, f.line);
    f.wife = individualOf(f.wife, f.line);
    if (f.husband != kNone && f.husband == f.wife) f.wife = kNone;
    for (Index spouse : {f.husband, f.wife}) {
      if (spouse != kNone) asSpouse.emplace_back(spouse, family);
    }
    children.clear();
    for (uint32_t k = 0; k < f.childCount; ++k) {
      const Index child = individualOf(rawLinks_[f.childrenAt + k], f.line);
      if (child == kNone) continue;
      if (lastFamily[child] == family) {
        out_.issues.add(TreeIssue::ChildTwiceInFamily, f.line,
                        "a child listed twice was kept once");
        continue;
      }
      lastFamily[child] = family;
      children.push_back(child);
      asChild.emplace_back(child, family);
    }
    f.childrenAt = static_cast<uint32_t>(links.size());
    f.childCount = static_cast<uint32_t>(children.size());
    links.insert(links.end(), children.begin(), children.end());
  }
  Memberships parents, own;
  parents.build(people, asChild);
  own.build(people, asSpouse);
  asChild = {};
  asSpouse = {};
  // Then each individual's families, in their own order.
  auto order = [&](const tree::Individual& p, uint32_t from, uint16_t count,
                   std::span<const Index> member) -> uint16_t {
    const size_t start = links.size();
    auto added = [&](Index f) {
      return std::find(links.begin() + static_cast<long>(start), links.end(), f) != links.end();
    };
    for (uint32_t k = 0; k < count; ++k) {
      const Index f = familyOf(rawLinks_[from + k], p.line);
      if (f == kNone || added(f)) continue;
      if (std::find(member.begin(), member.end(), f) == member.end()) {
        out_.issues.add(TreeIssue::OneSidedLink, p.line,
                        "a family link that its family does not answer was left out");
        continue;
      }
      links.push_back(f);
    }
    for (Index f : member) {
      if (!added(f) && links.size() - start < kMostLinksOfAKind) links.push_back(f);
    }
    return static_cast<uint16_t>(links.size() - start);
  };
  for (size_t pi = 0; pi < people; ++pi) {
    tree::Individual& p = tree_.individuals[pi];
    const uint32_t from = p.linksAt;
    const Index person = static_cast<Index>(pi);
    p.linksAt = static_cast<uint32_t>(links.size());
    const uint16_t parentCount = p.parentFamilies;
    p.parentFamilies = order(p, from, parentCount, parents.of(person));
    p.ownFamilies = order(p, from + parentCount, p.ownFamilies, own.of(person));
  }
  tree_.links = std::move(links);
  rawLinks_ = {};
}

bool TreeBuilder::absorb(TreeBuilder& part, int64_t lineShift) {
  tree::Tree& from = part.tree_;
  const tree::TreeIssues& issues = part.out_.issues;
  if (issues.count(TreeIssue::FileTooLarge) > 0 || out_.issues.count(TreeIssue::FileTooLarge) > 0) {
    return false;
  }
  // The part's texts, in the order it met them, are met here after ours.
  std::vector<Text> texts(part.entries_.size());
  for (size_t e = 0; e < texts.size(); ++e) {
    bool fits = true;
    texts[e] = pool_.add(from.text(part.entries_[e]), fits);
    if (!fits) return false;
  }
  // So are its identifiers; a record may not own one an earlier part's owns.
  const auto individualBase = static_cast<Index>(tree_.individuals.size());
  const auto familyBase = static_cast<Index>(tree_.families.size());
  std::vector<uint32_t> numbers(part.xrefs_.count());
  for (size_t n = 0; n < numbers.size(); ++n) {
    const uint32_t number = numbers[n] = xrefs_.numberOf(part.xrefs_, static_cast<uint32_t>(n));
    for (auto [owners, partOwners, base] :
         {std::tuple{&xrefs_.individuals, &part.xrefs_.individuals, individualBase},
          std::tuple{&xrefs_.families, &part.xrefs_.families, familyBase}}) {
      const Index owner = (*partOwners)[n];
      if (owner == kNone) continue;
      if ((*owners)[number] != kNone) return false;
      (*owners)[number] = owner + base;
    }
  }
  const auto numberOf = [&](uint32_t n) { return n == XrefNumbers::kNoNumber ? n : numbers[n]; };
  const auto eventBase = static_cast<Index>(tree_.events.size());
  const auto linkBase = static_cast<uint32_t>(rawLinks_.size());
  const auto event = [&](Index e) { return e == kNone ? e : e + eventBase; };
  for (tree::Event e : from.events) {
    e.date.text = placed(e.date.text, texts);
    e.place = placed(e.place, texts);
    tree_.events.push_back(e);
  }
  // Each of the part's lists goes once taken, so that the whole and the
  // part are not held twice.
  std::vector<tree::Event>().swap(from.events);
  for (tree::Individual p : from.individuals) {
    for (Text* t : {&p.name.given, &p.name.surname, &p.name.surnamePrefix, &p.name.prefix,
                    &p.name.suffix, &p.name.title, &p.reference}) {
      *t = placed(*t, texts);
    }
    for (Index& e : p.events) e = event(e);
    p.linksAt += linkBase;
    p.line += static_cast<uint32_t>(lineShift);
    tree_.individuals.push_back(p);
  }
  std::vector<tree::Individual>().swap(from.individuals);
  for (tree::Family f : from.families) {
    f.husband = numberOf(f.husband);
    f.wife = numberOf(f.wife);
    f.childrenAt += linkBase;
    f.marriage = event(f.marriage);
    f.reference = placed(f.reference, texts);
    f.line += static_cast<uint32_t>(lineShift);
    tree_.families.push_back(f);
  }
  std::vector<tree::Family>().swap(from.families);
  for (uint32_t n : part.rawLinks_) rawLinks_.push_back(numberOf(n));
  out_.issues.append(issues, lineShift);
  out_.notes.insert(out_.notes.end(), part.out_.notes.begin(), part.out_.notes.end());
  trailerSeen_ = trailerSeen_ || part.trailerSeen_;
  replacedInParts_ += part.converter_->replacedCharacters();
  return true;
}

// Where the later parts begin: the starts of individuals' records, about
// evenly apart after `from`. At such a line, every reading state but the
// header's is new (the record before it closed, the individual's own lists
// cleared), so a part read from there reads as the whole would.
std::vector<size_t> partStarts(std::string_view text, size_t from, size_t parts, const Load& load) {
  std::vector<size_t> starts;
  const char* const base = text.data();
  const auto loaded = [&](size_t a, size_t b) {
    b = std::min(b, text.size());
    if (load && a < b) load(base + a, base + b);
    return b;
  };
  size_t at = from;
  for (size_t k = 1; k < parts; ++k) {
    at = std::max(at, from + (text.size() - from) / parts * k);
    while (at < text.size()) {
      const size_t upTo = loaded(at, at + kLoadChunk);
      const void* lf = std::memchr(base + at, '\n', upTo - at);
      if (lf == nullptr) {
        at = upTo;
        continue;
      }
      at = static_cast<size_t>(static_cast<const char*>(lf) - base) + 1;
      loaded(at, at + 256);
      const std::string_view rest = text.substr(at, 256);
      const std::string_view first = rest.substr(0, rest.find_first_of("\r\n"));
      GedcomLine l;
      if (rest.substr(0, 3) != "0 @" || first.size() == rest.size() ||
          first.find('\0') != std::string_view::npos || !splitGedcomLine(first, l) ||
          l.level != 0 || tagOf(l.tag) != Tag::Indi) {
        continue;
      }
      starts.push_back(at);
      break;
    }
  }
  return starts;
}

enum class Bom { None, Utf8, Utf16Little, Utf16Big };

Bom bomOf(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return Bom::Utf8;
  if (bytes.substr(0, 2) == "\xFF\xFE") return Bom::Utf16Little;
  if (bytes.substr(0, 2) == "\xFE\xFF") return Bom::Utf16Big;
  return Bom::None;
}

// Told that the bytes [from, to) of `text` are read.
using Release = std::function<void(std::string_view text, size_t from, size_t to)>;

size_t threadsOf(const TreeThreads& threads) {
  if (threads.most != 0) return threads.most;
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int usable = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  return std::clamp<size_t>(static_cast<size_t>(usable), 1, kMostTreeThreads);
}

// The text read in parts on threads of their own, the first part on this
// one, and their trees absorbed in the order of the file; false when the
// parts do not tell the whole (see absorb).
bool readInParts(TreeBuilder& first, std::string_view text, size_t from,
                 const std::vector<size_t>& starts, const Release& release, size_t releaseStep,
                 const Load& load) {
  const size_t parts = starts.size() + 1;
  const auto beginOf = [&](size_t k) { return k == 0 ? from : starts[k - 1]; };
  const auto endOf = [&](size_t k) { return k + 1 == parts ? text.size() : starts[k]; };
  const auto stepOf = [&]() -> ReleaseStep {
    if (!release) return nullptr;
    return [&](size_t a, size_t b) { release(text, a, b); };
  };
  std::vector<GedcomTree> outs(parts - 1);
  std::vector<std::unique_ptr<TreeBuilder>> later;
  for (size_t k = 1; k < parts; ++k) {
    later.push_back(
        std::make_unique<TreeBuilder>(text, endOf(k) - beginOf(k), first.charset(), outs[k - 1]));
    later.back()->loadWith(&load);
  }
  std::vector<std::exception_ptr> failures(parts);
  std::vector<std::thread> threads;
  for (size_t k = 1; k < parts; ++k) {
    threads.emplace_back([&, k] {
      try {
        later[k - 1]->readLines(beginOf(k), endOf(k), stepOf(), releaseStep);
        later[k - 1]->endPart();
      } catch (...) {
        failures[k] = std::current_exception();
      }
    });
  }
  try {
    first.readLines(beginOf(0), endOf(0), stepOf(), releaseStep);
    first.endPart();
  } catch (...) {
    failures[0] = std::current_exception();
  }
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  int64_t lineShift = first.lines();
  for (size_t k = 1; k < parts; ++k) {
    if (!first.absorb(*later[k - 1], lineShift)) return false;
    lineShift += later[k - 1]->lines();
    later[k - 1].reset();
    outs[k - 1] = GedcomTree{};
  }
  first.finishTree();
  return true;
}

// Loads the start of `bytes` far enough to tell its byte order mark and its
// first line: past the blank bytes it begins with, or whole.
void loadStart(std::string_view bytes, const Load& load) {
  if (!load) return;
  constexpr size_t kPastBlanks = 16;
  size_t loaded = 0;
  for (size_t want = std::min(bytes.size(), kLoadChunk);; want = std::min(bytes.size(), want * 2)) {
    load(bytes.data() + loaded, bytes.data() + want);
    loaded = want;
    const size_t first = bytes.substr(0, loaded).find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (loaded == bytes.size() ||
        (first != std::string_view::npos && first + kPastBlanks < loaded)) {
      return;
    }
  }
}

StatusOr<GedcomTree> readTree(std::string_view bytes, const std::string& sourceName,
                              const Release& release, size_t releaseStep,
                              const TreeThreads& threads, const Load& fileLoad = nullptr) {
  loadStart(bytes, fileLoad);
  const Bom bom = bomOf(bytes);
  std::string decoded;
  std::string_view text = bytes;
  if (bom == Bom::Utf8) text.remove_prefix(3);
  if (bom == Bom::Utf16Little || bom == Bom::Utf16Big) {
    if (fileLoad) fileLoad(bytes.data(), bytes.data() + bytes.size());
    decoded = utf16ToUtf8(bytes.substr(2), bom == Bom::Utf16Big);
    text = decoded;
  }
  if (!looksLikeGedcom(text)) return Status::corruption(sourceName + " is not a GEDCOM file.");
  const Load load = decoded.empty() ? fileLoad : nullptr;
  const Release released = decoded.empty() ? release : nullptr;
  const ReleaseStep step =
      released ? ReleaseStep([&](size_t a, size_t b) { released(text, a, b); }) : nullptr;
  const size_t parts =
      std::min(threadsOf(threads), text.size() / std::max<size_t>(threads.leastPartBytes, 1));
  // Up to 1 GiB, the texts (at most three bytes of UTF-8 for a byte of
  // the file) cannot pass 4 GiB, so a part's pool never drops one that the
  // whole would keep.
  if (parts > 1 && text.size() <= kMostTreeFileBytes) {
    GedcomTree out;
    TreeBuilder first(text, bom != Bom::None, out);
    first.loadWith(&load);
    const size_t from = first.readLines(0, text.size(), step, releaseStep, true);
    if (first.charsetKnown() && first.headerSeen()) {
      const std::vector<size_t> starts = partStarts(text, from, parts, load);
      // Each part lets its pages go in smaller steps: the parts are read
      // at once, and hold as much of the file between their steps as one
      // reading of the whole would.
      const size_t partStep = std::max<size_t>(releaseStep / parts, 1);
      if (!starts.empty() && readInParts(first, text, from, starts, released, partStep, load)) {
        return out;
      }
    }
  }
  GedcomTree out;
  TreeBuilder builder(text, bom != Bom::None, out);
  builder.loadWith(&load);
  builder.readLines(0, text.size(), step, releaseStep);
  builder.finish();
  return out;
}

}  // namespace

StatusOr<GedcomTree> readGedcomTree(std::string_view bytes, const std::string& sourceName,
                                    const TreeThreads& threads) {
  return readTree(bytes, sourceName, nullptr, 0, threads);
}

namespace {

// The file's bytes in memory of this program's own, read into it as the
// reading comes to them: another program that cuts the file short while
// it is read makes the read fail, where a mapped page past the new end
// would kill the process.
class FileMemory {
#ifdef MADV_POPULATE_WRITE
  static constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
  static constexpr int kPopulateWrite = 23;  // Linux 5.14
#endif

 public:
  FileMemory(int fd, size_t size, const TreeFileWatch& watch)
      : fd_(fd), size_(size), watch_(watch) {
    void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    base_ = memory == MAP_FAILED ? nullptr : static_cast<char*>(memory);
    page_ = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  }
  ~FileMemory() {
    if (base_ != nullptr) ::munmap(base_, size_);
  }
  FileMemory(const FileMemory&) = delete;
  FileMemory& operator=(const FileMemory&) = delete;

  char* base() const { return base_; }

  // Called from every thread that reads a part, each for bytes of its own.
  void load(const char* from, const char* to) const {
    const auto begin = static_cast<size_t>(from - base_);
    const auto end = static_cast<size_t>(to - base_);
    // The piece's pages taken at once rather than a fault at each; a
    // kernel that cannot takes them as they are written.
    const size_t firstPage = (begin + page_ - 1) / page_ * page_;
    const size_t endPage = end / page_ * page_;
    if (endPage > firstPage) ::madvise(base_ + firstPage, endPage - firstPage, kPopulateWrite);
    for (size_t at = begin; at < end;) {
      const ssize_t got = ::pread(fd_, base_ + at, end - at, static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) throw FileChanged{};
      at += static_cast<size_t>(got);
    }
    if (watch_) watch_(begin, end);
  }

 private:
  int fd_;
  size_t size_;
  const TreeFileWatch& watch_;
  char* base_ = nullptr;
  size_t page_ = 4096;
};

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_ino == b.st_ino && a.st_dev == b.st_dev &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

StatusOr<GedcomTree> readGedcomTreeFile(const std::string& path, size_t releaseStep,
                                        const TreeThreads& threads, const TreeFileWatch& watch) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Status::ioError("Cannot read " + path + ": " + std::strerror(errno) + ".");
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Status::invalidArgument(path + " is not a regular file, so it is not read.");
  }
  if (static_cast<uint64_t>(st.st_size) > kMostTreeFileBytes) {
    ::close(fd);
    return Status::exhausted(path + " is too large to read (more than 1 GiB).");
  }
  const size_t size = static_cast<size_t>(st.st_size);
  if (size == 0) {
    ::close(fd);
    return Status::corruption(path + " is not a GEDCOM file.");
  }
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  std::optional<StatusOr<GedcomTree>> result;
  {
    const FileMemory memory(fd, size, watch);
    if (memory.base() == nullptr) {
      const int error = errno;
      ::close(fd);
      return Status::ioError("Cannot read " + path + ": " + std::strerror(error) + ".");
    }
    char* const base = memory.base();
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // A page read is let go. Only whole pages of [from, to) go, but for
    // the file's first page: the pages at the edges of a part are still
    // read by the next or the last part.
    auto release = [&](std::string_view text, size_t from, size_t to) {
      const auto offset = static_cast<size_t>(text.data() - base);
      const size_t begin = from == 0 ? 0 : (offset + from + page - 1) / page * page;
      const size_t end = (offset + to) / page * page;
      if (end > begin) ::madvise(base + begin, end - begin, MADV_DONTNEED);
    };
    const Load load = [&memory](const char* from, const char* to) { memory.load(from, to); };
    try {
      result.emplace(readTree(std::string_view(base, size), path, release,
                              std::max<size_t>(releaseStep, 1), threads, load));
    } catch (const FileChanged&) {
    }
  }
  struct stat after {};
  const bool unchanged = ::fstat(fd, &after) == 0 && sameFile(st, after);
  ::close(fd);
  if (!result || !unchanged) {
    return Status::ioError(path + " changed while it was read; read it again.");
  }
  return std::move(*result);
}

}  // namespace kelvor::gedcom
