// The name file's binary search tree, built balanced and rooted at record 1.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kelvor::pafwriter {

struct NameTree {
  // Record number of every text (exact bytes).
  std::map<std::string, int> recordOf;
  // The 21-byte slots of NAME2.DAT, header included.
  std::vector<uint8_t> bytes;
};

// Texts longer than 17 bytes are cut to 17. Empty texts are left out.
NameTree buildNameTree(const std::vector<std::string>& texts);

std::string upperCased(const std::string& text);

}  // namespace kelvor::pafwriter
