#include "tree/tree_issues.h"

namespace kelvor::tree {

void TreeIssues::add(TreeIssue issue, int64_t line, int64_t count) {
  if (count <= 0) return;
  const size_t i = static_cast<size_t>(issue);
  if (line > 0 && (firstLines_[i] == 0 || line < firstLines_[i])) firstLines_[i] = line;
  counts_[i] += count;
}

void TreeIssues::add(TreeIssue issue, int64_t line, std::string what) {
  add(issue, line, 1);
  if (details_.size() < kMostDetails) {
    details_.push_back({line, issue, std::move(what)});
  } else {
    ++detailsLeftOut_;
  }
}

}  // namespace kelvor::tree
