// Reads a PDF back with poppler's command-line tools (poppler-utils): the
// words of each page with their boxes, the page sizes and the fonts.
#pragma once

#include <cstdio>
#include <optional>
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
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"},  {"&gt;", ">"},        {"&quot;", "\""}, {"&apos;", "'"},
      {"&#39;", "'"}, {"&nbsp;", "\u00a0"}, {"&amp;", "&"}};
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

// The box of a day on a month page, found from the day numbers alone: a
// day's number stands at its box's top left, set larger than any event
// line, so the box runs from it to the number of the next day on its right
// and of the day a week later under it.
struct DayBox {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool holds(const PdfWord& w) const {
    return w.xMin >= left && w.xMax <= right && w.yMin >= top && w.yMax <= bottom;
  }
};

inline const PdfWord* dayNumber(const PdfPage& page, int day) {
  for (const PdfWord& w : page.words) {
    if (w.text == std::to_string(day) && w.yMax - w.yMin > 10) return &w;
  }
  return nullptr;
}

// REQUIRES: day + 1 in the same week and day + 7 in the month.
inline std::optional<DayBox> dayBox(const PdfPage& page, int day) {
  const PdfWord* number = dayNumber(page, day);
  const PdfWord* right = dayNumber(page, day + 1);
  const PdfWord* below = dayNumber(page, day + 7);
  if (!number || !right || !below) return std::nullopt;
  const double pad = 3.5;
  return DayBox{number->xMin - pad, number->yMin - pad, right->xMin - pad, below->yMin - pad};
}

// The words of the page from the first word `first` on, as many as
// `words` has, when they read so in order; the empty list otherwise.
inline std::vector<const PdfWord*> phrase(const PdfPage& page,
                                          const std::vector<std::string>& words) {
  for (size_t i = 0; i + words.size() <= page.words.size(); ++i) {
    std::vector<const PdfWord*> found;
    for (size_t k = 0; k < words.size() && page.words[i + k].text == words[k]; ++k) {
      found.push_back(&page.words[i + k]);
    }
    if (found.size() == words.size()) return found;
  }
  return {};
}

}  // namespace kelvor::testing
