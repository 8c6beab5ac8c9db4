// One GEDCOM line taken apart: "level [@xref@] tag [value]". Shared by the
// conversion to PAF records and the reading into the tree, so that both
// read a line alike. The parts are views into the line itself.
#pragma once

#include <string_view>

namespace kelvor::gedcom {

inline bool isGedcomBlank(char c) { return c == ' ' || c == '\t'; }

struct GedcomLine {
  int level = 0;
  std::string_view xref;
  std::string_view tag;
  std::string_view value;
};

// False when the line has no level number (of one or two digits) or no tag.
inline bool splitGedcomLine(std::string_view s, GedcomLine& out) {
  size_t i = 0;
  while (i < s.size() && isGedcomBlank(s[i])) ++i;
  size_t digits = 0;
  int level = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 3) {
    level = level * 10 + (s[i] - '0');
    ++i;
    ++digits;
  }
  if (digits == 0 || digits > 2 || i >= s.size() || !isGedcomBlank(s[i])) return false;
  while (i < s.size() && isGedcomBlank(s[i])) ++i;
  out = GedcomLine{};
  out.level = level;
  if (i < s.size() && s[i] == '@') {
    size_t close = s.find('@', i + 1);
    if (close == std::string_view::npos) return false;
    out.xref = s.substr(i, close + 1 - i);
    i = close + 1;
    while (i < s.size() && isGedcomBlank(s[i])) ++i;
  }
  size_t tagEnd = i;
  while (tagEnd < s.size() && !isGedcomBlank(s[tagEnd])) ++tagEnd;
  if (tagEnd == i) return false;
  out.tag = s.substr(i, tagEnd - i);
  if (tagEnd < s.size()) out.value = s.substr(tagEnd + 1);
  return true;
}

}  // namespace kelvor::gedcom
