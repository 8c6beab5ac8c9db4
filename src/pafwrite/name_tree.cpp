#include "pafwrite/name_tree.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <set>

#include "pafwrite/paf_writer.h"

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
  int text = 0;      // index into the texts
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

std::vector<uint8_t> buildNameFile(const std::vector<std::string>& texts,
                                   std::vector<int>& recordOf) {
  std::vector<std::string> upper;
  upper.reserve(texts.size());
  for (const std::string& t : texts) upper.push_back(upperCased(t));
  std::vector<Node> nodes(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) nodes[i].text = static_cast<int>(i);
  // Equal upper-cased texts keep the order of their bytes; the lookup walks
  // to the greater side on equality, so the second of two such texts is
  // found below the first.
  std::sort(nodes.begin(), nodes.end(), [&](const Node& a, const Node& b) {
    const auto i = static_cast<size_t>(a.text), j = static_cast<size_t>(b.text);
    return upper[i] != upper[j] ? upper[i] < upper[j] : texts[i] < texts[j];
  });
  int root = buildRange(nodes, 0, static_cast<int>(nodes.size()));

  // Number the records breadth first, so that the root is record 1.
  std::vector<int> recordOfNode(nodes.size(), 0);
  std::vector<int> order;
  order.reserve(nodes.size());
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

  std::vector<uint8_t> bytes((order.size() + 1) * 21, 0);
  patchHeader(bytes, static_cast<int32_t>(order.size()), 0);
  recordOf.assign(texts.size(), 0);
  for (size_t k = 0; k < order.size(); ++k) {
    const Node& node = nodes[static_cast<size_t>(order[k])];
    const std::string& text = texts[static_cast<size_t>(node.text)];
    size_t at = (k + 1) * 21;
    auto link = [&](int index) {
      return static_cast<uint16_t>(index < 0 ? 0 : recordOfNode[static_cast<size_t>(index)]);
    };
    patchUint16(bytes, at, link(node.smaller));
    std::memcpy(bytes.data() + at + 2, text.data(), text.size());
    patchUint16(bytes, at + 19, link(node.greater));
    recordOf[static_cast<size_t>(node.text)] = static_cast<int>(k + 1);
  }
  return bytes;
}

NameTree buildNameTree(const std::vector<std::string>& texts) {
  std::set<std::string> unique;
  for (const std::string& t : texts) {
    if (!t.empty()) unique.insert(t.substr(0, 17));
  }
  const std::vector<std::string> distinct(unique.begin(), unique.end());
  std::vector<int> recordOf;
  NameTree tree;
  tree.bytes = buildNameFile(distinct, recordOf);
  for (size_t i = 0; i < distinct.size(); ++i) tree.recordOf[distinct[i]] = recordOf[i];
  return tree;
}

}  // namespace kelvor::pafwriter
