#include "pafwriter/name_tree.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <set>

#include "pafwriter/paf_writer.h"

namespace kelvor::pafwriter {

std::string upperCased(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

namespace {

struct Node {
  std::string text;
  int smaller = -1;  // indices into the sorted list
  int greater = -1;
};

// Builds the balanced tree over sorted[lo, hi) and returns its root index.
int buildRange(std::vector<Node>& nodes, int lo, int hi) {
  if (lo >= hi) return -1;
  int mid = lo + (hi - lo) / 2;
  nodes[static_cast<size_t>(mid)].smaller = buildRange(nodes, lo, mid);
  nodes[static_cast<size_t>(mid)].greater = buildRange(nodes, mid + 1, hi);
  return mid;
}

}  // namespace

NameTree buildNameTree(const std::vector<std::string>& texts) {
  std::set<std::string> unique;
  for (const std::string& t : texts) {
    if (!t.empty()) unique.insert(t.substr(0, 17));
  }
  std::vector<Node> nodes;
  for (const std::string& t : unique) nodes.push_back(Node{t});
  // Equal upper-cased texts keep a fixed order; the lookup walks to the
  // greater side on equality, so the second of two such texts is found
  // below the first.
  std::stable_sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) {
    return upperCased(a.text) < upperCased(b.text);
  });
  int root = buildRange(nodes, 0, static_cast<int>(nodes.size()));

  // Number the records breadth first, so that the root is record 1.
  std::vector<int> recordOfNode(nodes.size(), 0);
  std::vector<int> order;
  std::deque<int> queue;
  if (root >= 0) queue.push_back(root);
  while (!queue.empty()) {
    int n = queue.front();
    queue.pop_front();
    order.push_back(n);
    recordOfNode[static_cast<size_t>(n)] = static_cast<int>(order.size());
    if (nodes[static_cast<size_t>(n)].smaller >= 0)
      queue.push_back(nodes[static_cast<size_t>(n)].smaller);
    if (nodes[static_cast<size_t>(n)].greater >= 0)
      queue.push_back(nodes[static_cast<size_t>(n)].greater);
  }

  NameTree tree;
  tree.bytes.assign((order.size() + 1) * 21, 0);
  patchHeader(tree.bytes, static_cast<int32_t>(order.size()), 0);
  for (size_t k = 0; k < order.size(); ++k) {
    const Node& node = nodes[static_cast<size_t>(order[k])];
    size_t at = (k + 1) * 21;
    auto link = [&](int index) {
      return static_cast<uint16_t>(index < 0 ? 0 : recordOfNode[static_cast<size_t>(index)]);
    };
    patchUint16(tree.bytes, at, link(node.smaller));
    std::memcpy(tree.bytes.data() + at + 2, node.text.data(), node.text.size());
    patchUint16(tree.bytes, at + 19, link(node.greater));
    tree.recordOf[node.text] = static_cast<int>(k + 1);
  }
  return tree;
}

}  // namespace kelvor::pafwriter
