// A family tree read as the records of a PAF database, so that the scans,
// the walks and the lists read a tree from any file as they read INDIV2.DAT,
// MARR2.DAT and NAME2.DAT: RIN n is individual n - 1 and MRIN m family
// m - 1, all 32-bit; a name or place link is the offset of its text in the
// tree's pool plus one (each text there ends with a zero byte), so that one
// text has one link, as in the name file. A person's families and a
// family's children stay the tree's lists: the walks ask for the next one
// (LinkedRecords::nextMarriage, nextChild) instead of following PAF's
// chains, which would tie a person's marriages to their sex.
//
// What a record cannot say, the tree still does, for the outputs that read
// it (calendar/tree_event_record.h): the texts whole, the date as written.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "paf/names.h"
#include "paf/paf_files.h"
#include "tree/tree.h"

namespace kelvor::tree {

// The PAF date of a tree's date: day, month and the year as written first
// (1712 of 1712/13), with its qualifier (about for an estimated or calculated date); the zero date
// for a date that is missing, could not be read, or is no day of its
// calendar, and for a year past PAF's 4095.
PafDate pafDateOf(const Date& date);

// The text of a link into the tree's pool (Text.offset + 1) up to the zero
// byte that ends it; empty for link 0 and any link past the pool.
std::string_view poolText(const Tree& tree, int32_t link);

class TreeRecords final : public LinkedRecords, public LinkedTexts {
 public:
  // `tree` outlives this.
  explicit TreeRecords(const Tree& tree);

  const Tree& tree() const { return tree_; }

  int32_t individualCount() const override { return individuals_; }
  int32_t marriageCount() const override { return families_; }
  void individual(int32_t rin, IndividualRecord& out) const override;
  void marriage(int32_t mrin, MarriageRecord& out) const override;
  int32_t nextMarriage(int32_t rin, int32_t mrin) const override;
  int32_t nextChild(int32_t mrin, int32_t child) const override;

  std::string_view text(int32_t link) const override;
  int32_t find(std::string_view capitals) const override;
  int32_t sameText(int32_t link) const override;

  // The capitals of a surname by Unicode's rules (upperCaseText), made
  // once for each distinct surname: a calendar shows the same few again
  // and again.
  const std::string& capitalsOf(Text surname) const;

  // The link of a tree's text; 0 for the empty text.
  int32_t linkOf(Text text) const;
  // The link of an individual's surname, its prefix in front ("de Medici").
  int32_t surnameLinkOf(Index individual) const;

 private:
  const Tree& tree_;
  int32_t individuals_ = 0;
  int32_t families_ = 0;
  // Surnames with their prefix, which the pool does not hold, each followed
  // by a zero byte; their links follow the pool's.
  std::string joined_;
  std::unordered_map<Index, int32_t> joinedSurnames_;
  // The given names of a text of more than one, as the three given-name
  // links of a PAF record hold them (the third takes the rest), by the
  // text's offset; made when first read. The words never move once made.
  const std::array<int32_t, 3>& givenWords(Text given) const;
  mutable std::unordered_map<uint32_t, std::array<int32_t, 3>> givenWords_;
  mutable std::deque<std::string> words_;
  // Every text by its capitals, made at the first search.
  mutable std::unordered_map<std::string, int32_t> byCapitals_;
  mutable bool byCapitalsMade_ = false;
  mutable std::unordered_map<int32_t, int32_t> sameTexts_;
  mutable std::unordered_map<uint32_t, std::string> capitals_;
  // Where the last child asked for stood, so that a walk through a family's
  // children takes one step for each.
  mutable int32_t lastChildFamily_ = 0;
  mutable size_t lastChildAt_ = 0;
};

// A tree with its records, which read it in place.
struct RecordedTree {
  explicit RecordedTree(Tree read) : tree(std::move(read)), records(tree) {}
  RecordedTree(const RecordedTree&) = delete;
  RecordedTree& operator=(const RecordedTree&) = delete;

  const Tree tree;
  const TreeRecords records;
};

}  // namespace kelvor::tree
