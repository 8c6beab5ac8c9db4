// The name file's binary search tree, built balanced and rooted at record 1.
#pragma once

#include <cstdint>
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

// The 21-byte slots of NAME2.DAT for texts that are all different, none
// empty and none longer than 17 bytes, given in any order; recordOf[i]
// becomes the record of texts[i].
std::vector<uint8_t> buildNameFile(const std::vector<std::string>& texts,
                                   std::vector<int>& recordOf);

std::string upperCased(const std::string& text);

}  // namespace kelvor::pafwriter
