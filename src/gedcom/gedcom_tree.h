// Reads a GEDCOM file straight into the family tree (tree/tree.h), with no
// PAF record in between and none of PAF's limits: every individual and
// family, texts of any length in UTF-8, 32-bit numbers.
//
// The file is held whole (read once, or read in pieces ahead of the lines
// into memory the reading lets go behind it) and its lines are taken
// apart in place; only what the tree keeps is copied, into its pool. The
// lines are read as the conversion to PAF reads them (gedcom_line.h), the
// texts decoded from the file's character set (gedcom_charset.h) and the
// dates read by the same reader (gedcom_date.h), without its PAF limits.
//
// What is kept: of an individual the first NAME in pieces (GIVN, SURN,
// SPFX, NPFX, NSFX, else the parts of the NAME value; a surname prefix
// written in lower case, as in /de Medici/, is the prefix), TITL, SEX, the
// first dated BIRT, CHR (or BAPM), DEAT and BURI (the first of each when
// none is dated), RIN, REFN else AFN, FAMC and FAMS; of a family HUSB,
// WIFE, CHIL, the first dated MARR and DIV (unless "N"). Any DEAT or BURI
// marks the individual dead.
//
// The family records decide who belongs to a family; FAMC and FAMS lines
// give the order of a person's families, and a family that lists a person
// without being named by them comes after those named. Nothing is dropped
// for size. Damage is repaired and told: pointers to nothing and links
// one side does not answer are left out, a child listed twice is kept
// once, a second HUSB or WIFE is ignored. Links may still make a person
// their own ancestor: whoever walks the tree stops at a person met before.
// Bounds are against hostile files only: a kept value is cut at 1 MiB,
// a person has at most 65535 families of each kind, the file at most 1 GiB.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "tree/tree.h"
#include "tree/tree_issues.h"

namespace kelvor::gedcom {

struct GedcomTree {
  tree::Tree tree;
  tree::TreeIssues issues;
  std::vector<std::string> notes;  // a guessed character set, a file cut short
};

inline constexpr size_t kMostTreeValueBytes = size_t{1} << 20;
inline constexpr uint64_t kMostTreeFileBytes = uint64_t{1} << 30;

inline constexpr size_t kMostTreeThreads = 4;
inline constexpr size_t kLeastTreePartBytes = size_t{32} << 20;

// How many threads share the reading. A file is cut into parts at the
// starts of individuals' records, at most `most` of them (0: one for each
// processor this process may run on, up to kMostTreeThreads), each at
// least `leastPartBytes` long, read at once and joined in the order of the
// file: the tree, its report and its notes are the very same as from one
// reading of the whole, which is what a file gets whose parts cannot tell
// the whole (a record with the identifier of one in an earlier part).
struct TreeThreads {
  size_t most = 0;
  size_t leastPartBytes = kLeastTreePartBytes;
};

// `bytes` is the whole file. Corruption when it is not a GEDCOM file,
// naming it by `sourceName`.
StatusOr<GedcomTree> readGedcomTree(std::string_view bytes, const std::string& sourceName,
                                    const TreeThreads& threads = {});

inline constexpr size_t kTreeReleaseStep = size_t{16} << 20;

// Told of each piece [from, to) of the file read into memory, on the thread
// that reads it, before any of it is parsed: a seam for changing the file
// in the middle of a reading.
using TreeFileWatch = std::function<void(size_t from, size_t to)>;

// The file at `path`, read into memory of this program's own a piece at a
// time ahead of the lines; the pieces read are let go as the reading passes
// them, every `releaseStep` bytes, so that memory holds the tree and little
// of the file. A file that another program cuts short or changes while it
// is read (its size, inode or time of change are others at the end) gives
// an IOError that says so.
StatusOr<GedcomTree> readGedcomTreeFile(const std::string& path,
                                        size_t releaseStep = kTreeReleaseStep,
                                        const TreeThreads& threads = {},
                                        const TreeFileWatch& watch = nullptr);

}  // namespace kelvor::gedcom
