// Reads a PDF back with poppler's command-line tools (poppler-utils): the
// words of each page with their boxes, the page sizes and the fonts.
#pragma once

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace kelvor::testing {

// Runs a shell command and returns what it wrote on standard output.
inline std::string commandOutput(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

struct PdfWord {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::string text;
};

struct PdfPage {
  double width = 0, height = 0;
  std::vector<PdfWord> words;
  // The words joined by blanks, in reading order.
  std::string text() const {
    std::string all;
    for (const PdfWord& w : words) all += (all.empty() ? "" : " ") + w.text;
    return all;
  }
};

inline std::string unescapeXml(std::string text) {
  static const std::pair<const char*, const char*> kEntities[] = {{"&lt;", "<"},    {"&gt;", ">"},
                                                                  {"&quot;", "\""}, {"&apos;", "'"},
                                                                  {"&#39;", "'"},   {"&amp;", "&"}};
  for (const auto& [entity, plain] : kEntities) {
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::string(entity).size(), plain);
    }
  }
  return text;
}

// The pages of `pdftotext -bbox-layout`, in points from the top left.
inline std::vector<PdfPage> pdfWords(const std::string& path) {
  const std::string xhtml = commandOutput("pdftotext -bbox-layout '" + path + "' - 2>/dev/null");
  std::vector<PdfPage> pages;
  static const std::regex kToken(
      R"re(<page width="([0-9.]+)" height="([0-9.]+)">|<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(xhtml.begin(), xhtml.end(), kToken);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m[1].matched) {
      pages.push_back({std::stod(m[1]), std::stod(m[2]), {}});
    } else if (!pages.empty()) {
      pages.back().words.push_back(
          {std::stod(m[3]), std::stod(m[4]), std::stod(m[5]), std::stod(m[6]), unescapeXml(m[7])});
    }
  }
  return pages;
}

}  // namespace kelvor::testing
