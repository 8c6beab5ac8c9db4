/*
 * Tallies the issues of a reading by kind and keeps details up to a fixed number, counting those
 * beyond it.
 */
#include "tree/tree_issues.h"

namespace kelvor::tree {

void TreeIssues::add(TreeIssue issue, int64_t line, int64_t count) {
  if (count <= 0) return;
  const size_t i = static_cast<size_t>(issue);
  if (line > 0 && (firstLines_[i] == 0 || line < firstLines_[i])) firstLines_[i] = line;
  counts_[i] += count;
}

void TreeIssues::add(TreeIssue issue, int64_t line, std::string what) {
  // Counted before the limit is tested, so the count includes issues whose detail is dropped.
  add(issue, line, 1);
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
