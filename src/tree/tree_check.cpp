/*
 * Checks a tree record by record and stops at the first value that would lead a reader outside the
 * tree's vectors or its text pool. The link accessors of Tree take their subspans unchecked, so
 * each span is measured here before it is walked. Events come first, then individuals, families
 * and the PAF records, and the bytes of the pool last.
 */
#include "tree/tree_check.h"

#include <cstring>
#include <string>

namespace kelvor::tree {

namespace {

// Summed in 64 bits: offset 4294967295 with length 2 would wrap to 1 in 32 bits and pass. An empty
// text needs an offset within the pool too, since substr throws past its end.
bool inPool(const Tree& tree, Text t) { return uint64_t{t.offset} + t.length <= tree.texts.size(); }

bool inRange(Index i, size_t count) { return i == kNone || i < count; }

bool soundDate(const Tree& tree, const Date& d) {
  return inPool(tree, d.text) && d.day <= 31 && d.month <= 12 &&
         d.qualifier <= Qualifier::Interpreted && d.calendar <= Calendar::Other &&
         d.state <= DateState::Impossible;
}

// The first byte from `i` on that is not in a run of eight ASCII bytes:
// most of a pool is ASCII, passed over a word at a time.
size_t pastAscii(std::string_view s, size_t i) {
  for (uint64_t word; i + 8 <= s.size(); i += 8) {
    std::memcpy(&word, s.data() + i, 8);
    // The mask keeps the top bit of each byte, which no ASCII byte has set. The index stays at the
    // start of this word, so the caller steps over its ASCII bytes singly.
    if ((word & 0x8080808080808080ull) != 0) break;
  }
  return i;
}

// Well-formed UTF-8, by the lead and continuation bytes alone (the pool
// is made by decoders that write no overlong forms).
bool isUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    i = pastAscii(s, i);
    if (i == s.size()) break;
    const auto b = static_cast<uint8_t>(s[i]);
    // C0 and C1 could only start overlong forms, F5 and above only code points past U+10FFFF, and
    // 80 to BF are continuation bytes; all get 0 and are refused.
    const size_t n = b < 0x80                 ? 1
                     : b >= 0xC2 && b <= 0xDF ? 2
                     : b >= 0xE0 && b <= 0xEF ? 3
                     : b >= 0xF0 && b <= 0xF4 ? 4
                                              : 0;
    // A sequence cut off by the end of the pool fails here, before the loop below reads past it.
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

Status fault(const std::string& what) {
  return Status::corruption("The family tree is damaged: " + what + ".");
}

}  // namespace

Status checkTree(const Tree& tree) {
  const size_t people = tree.individuals.size();
  const size_t families = tree.families.size();
  for (const Event& e : tree.events) {
    if (!soundDate(tree, e.date) || !inPool(tree, e.place)) return fault("an event out of range");
  }
  for (const Individual& p : tree.individuals) {
    for (Text t : {p.name.given, p.name.surname, p.name.surnamePrefix, p.name.prefix, p.name.suffix,
                   p.name.title, p.reference}) {
      if (!inPool(tree, t)) return fault("a name past the texts");
    }
    for (Index e : p.events) {
      if (!inRange(e, tree.events.size())) return fault("an event past the events");
    }
    // Must come before the two loops below, whose spans rest on it.
    if (uint64_t{p.linksAt} + p.parentFamilies + p.ownFamilies > tree.links.size()) {
      return fault("an individual's links past the links");
    }
    for (Index f : tree.parentFamilies(p)) {
      // A link list has no place for kNone, which fails here as too large an index.
      if (f >= families) return fault("a parents' family past the families");
    }
    for (Index f : tree.ownFamilies(p)) {
      if (f >= families) return fault("a family past the families");
    }
    if (p.sex > Sex::Female) return fault("a sex out of range");
  }
  for (const Family& f : tree.families) {
    if (!inRange(f.husband, people) || !inRange(f.wife, people))
      return fault("a spouse past the individuals");
    if (!inRange(f.marriage, tree.events.size())) return fault("a marriage past the events");
    if (!inPool(tree, f.reference)) return fault("a reference past the texts");
    if (uint64_t{f.childrenAt} + f.childCount > tree.links.size())
      return fault("children past the links");
    for (Index c : tree.children(f)) {
      if (c >= people) return fault("a child past the individuals");
    }
  }
  // PAF records share the index of their individual or family, so the counts must match unless the
  // tree has none.
  const bool pafSized =
      (tree.pafIndividuals.empty() && tree.pafFamilies.empty()) ||
      (tree.pafIndividuals.size() == people && tree.pafFamilies.size() == families);
  if (!pafSized) return fault("PAF records that are not one for each record");
  for (Text t : tree.pafNames) {
    if (!inPool(tree, t)) return fault("a name text past the texts");
  }
  if (tree.pafNameTree.size() != tree.pafNames.size()) {
    return fault("name records that are not one for each name text");
  }
  for (const PafNameLinks& n : tree.pafNameTree) {
    if (n.trailingBlanks > 17) return fault("a name text of more blanks than its record holds");
  }
  // One pass covers all texts; the zero bytes between them pass as ASCII.
  if (!isUtf8(tree.texts)) return fault("texts that are not UTF-8");
  return Status::ok();
}

}  // namespace kelvor::tree
