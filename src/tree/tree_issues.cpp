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

void TreeIssues::append(const TreeIssues& later, int64_t lineShift) {
  for (size_t i = 0; i < kTreeIssueCount; ++i) counts_[i] += later.counts_[i];
  for (const TreeIssueDetail& d : later.details_) {
    if (details_.size() < kMostDetails) {
      details_.push_back({d.line + lineShift, d.issue, d.text});
    } else {
      ++detailsLeftOut_;
    }
  }
  detailsLeftOut_ += later.detailsLeftOut_;
}

}  // namespace kelvor::tree
