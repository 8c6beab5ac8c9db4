// What the web calendar carries inside it besides its markup: the colours
// of its light and dark schemes, its style sheet and its search script.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kelvor {

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
};

// The colours of a scheme: the text and the muted text (the kinds, the
// dates of "as of", the "more" of a crowded box) are read on the page's
// background and on the shade of the neighbouring months' days, the rules
// around the day boxes and the search box on the background.
struct ColourScheme {
  const char* name;
  Rgb text, muted, background, shade, rule;
};

// The light scheme first (also the printed one), then the dark one.
std::span<const ColourScheme> colourSchemes();

// The contrast ratio of two colours as WCAG 2 computes it, 1 to 21.
double contrastRatio(Rgb a, Rgb b);

// The style sheet: the schemes by prefers-color-scheme, the month grid on a
// wide screen, a list of the days with events on a narrow one, a month a
// page in print.
std::string pageStyle();

// The search: shows the search box, narrows the page as words are typed
// (and to "#q=words" of the address), opens every crowded box for printing.
const char* pageScript();

}  // namespace kelvor
