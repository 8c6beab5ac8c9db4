// The reading of a GEDCOM file into the family tree on arbitrary bytes: a
// file is refused with a reason or read into a sound tree (every index and
// text in range, the texts UTF-8), whose report stays bounded, and which
// its cache file gives back as it was; read in parts on three threads, it
// is the same tree with the same report.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "gedcom/gedcom_tree.h"
#include "tree/tree_cache.h"
#include "tree/tree_check.h"

namespace {

using namespace kelvor;
using namespace kelvor::fuzzing;

void checkReport(const tree::TreeIssues& issues) {
  if (issues.details().size() > tree::TreeIssues::kMostDetails) fault("too many issues named");
  for (const tree::TreeIssueDetail& d : issues.details()) {
    if (d.text.size() > 200) fault("an issue named at unbounded length");
  }
}

void checkCache(const tree::Tree& t) {
  const std::string path = freshDirectory("tree") + "tree.cache";
  if (!tree::writeTreeFile(t, 5, path).isOk()) fault("the tree's cache could not be written");
  StatusOr<tree::Tree> back = tree::readTreeFile(path, 5);
  if (!back.isOk()) fault("the tree's cache was refused");
  const tree::Tree& b = back.value();
  if (b.texts != t.texts || b.individuals.size() != t.individuals.size() ||
      b.families.size() != t.families.size() || b.events.size() != t.events.size() ||
      b.links != t.links) {
    fault("the tree's cache gave back another tree");
  }
}

std::string cacheBytes(const tree::Tree& t) {
  const std::string path = freshDirectory("tree-parts") + "tree.cache";
  if (!tree::writeTreeFile(t, 5, path).isOk()) fault("the tree's cache could not be written");
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void checkParts(std::string_view bytes, const gedcom::GedcomTree& whole) {
  StatusOr<gedcom::GedcomTree> parts = gedcom::readGedcomTree(bytes, "fuzz.ged", {3, 1});
  if (!parts.isOk()) fault("the parts refused what the whole read");
  const gedcom::GedcomTree& p = parts.value();
  if (cacheBytes(p.tree) != cacheBytes(whole.tree)) fault("the parts gave another tree");
  const auto& a = whole.issues.details();
  const auto& b = p.issues.details();
  bool same = a.size() == b.size() && whole.notes == p.notes &&
              whole.issues.detailsLeftOut() == p.issues.detailsLeftOut();
  for (size_t i = 0; same && i < a.size(); ++i) {
    same = a[i].line == b[i].line && a[i].issue == b[i].issue && a[i].text == b[i].text;
  }
  for (size_t i = 0; same && i < tree::kTreeIssueCount; ++i) {
    const auto issue = static_cast<tree::TreeIssue>(i);
    same = whole.issues.count(issue) == p.issues.count(issue);
  }
  if (!same) fault("the parts gave another report");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  StatusOr<gedcom::GedcomTree> read = gedcom::readGedcomTree(bytes, "fuzz.ged");
  if (!read.isOk()) {
    if (read.status().message() != "fuzz.ged is not a GEDCOM file.")
      fault("a refusal without its reason");
    return 0;
  }
  const tree::Tree& t = read.value().tree;
  if (!tree::checkTree(t).isOk()) fault("the tree read is not sound");
  checkReport(read.value().issues);
  checkCache(t);
  checkParts(bytes, read.value());
  return 0;
}
