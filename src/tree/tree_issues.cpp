#include "tree/tree_issues.h"

namespace kelvor::tree {

void TreeIssues::add(TreeIssue issue, int64_t, int64_t count) {
  counts_[static_cast<size_t>(issue)] += count;
}

void TreeIssues::add(TreeIssue issue, int64_t line, std::string what) {
  ++counts_[static_cast<size_t>(issue)];
  if (details_.size() < kMostDetails) {
    details_.push_back({line, issue, std::move(what)});
  } else {
    ++detailsLeftOut_;
  }
}

}  // namespace kelvor::tree
