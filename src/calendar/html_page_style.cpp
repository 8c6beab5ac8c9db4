/*
 * Supplies the style sheet and the search script that the web calendar embeds. The colours sit in
 * one table and reach the page as CSS custom properties, so the layout rules name them only
 * through var() and a scheme can change without touching a rule. Script and style meet in the
 * markup: the script sets hidden on entries and the class none on day boxes, and the style sheet
 * decides what that class hides at which width. The contrast arithmetic works on the same colours
 * but adds nothing to the page.
 */
#include "calendar/html_page_style.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelvor {

namespace {

// Every pair of colourSchemes' comment passes WCAG AA (4.5:1 for text, 3:1
// for the rules); tests/calendar/html_calendar_test.cpp holds them to it.
constexpr ColourScheme kSchemes[] = {
    {"light",
     {0x1a, 0x1a, 0x1a},
     {0x59, 0x59, 0x59},
     {0xff, 0xff, 0xff},
     {0xee, 0xee, 0xee},
     {0x76, 0x76, 0x76}},
    {"dark",
     {0xe8, 0xe8, 0xe8},
     {0xa8, 0xa8, 0xa8},
     {0x12, 0x12, 0x12},
     {0x26, 0x26, 0x26},
     {0x8c, 0x8c, 0x8c}},
};

std::string hex(Rgb colour) {
  char text[8];
  // Seven characters and the closing null fill the buffer exactly, as a byte never needs more than
  // two hex digits: {0x1a, 0x1a, 0x1a} gives "#1a1a1a".
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

// The variable names are a contract with kLayout, which reads them through var(); one renamed here
// must be renamed there too.
std::string schemeVariables(const ColourScheme& scheme) {
  return ":root{--fg:" + hex(scheme.text) + ";--muted:" + hex(scheme.muted) +
         ";--bg:" + hex(scheme.background) + ";--shade:" + hex(scheme.shade) +
         ";--rule:" + hex(scheme.rule) + "}\n";
}

// Undoes the sRGB encoding, since luminances may only be added up in linear light. Channel 10
// (0.039) still takes the straight piece near black, 11 (0.043) the power curve; 0x76 comes out
// near 0.181.
double linear(uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white 1, and a grey's luminance is simply linear()
// of its one channel value.
double luminance(Rgb colour) {
  return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

// The media blocks stand last because they override plain rules of equal specificity above them.
// The class none counts only in the narrow block: there a day without a match disappears, while on
// a wide screen its box stays and keeps the grid in shape. The rule for [hidden] is !important so
// that no display rule can bring back what the script has hidden.
constexpr const char* kLayout = R"css(:root{color-scheme:light dark}
body{margin:0 auto;max-width:90rem;padding:0 1rem 2rem;color:var(--fg);background:var(--bg);
font-family:system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif;line-height:1.35}
h1{font-size:1.6rem;margin:1rem 0 .2rem}
h2{font-size:1.3rem;margin:1.6rem 0 .5rem}
h2 small{font-size:1rem;font-weight:normal;color:var(--muted)}
.kinds,.made,.note,summary{color:var(--muted)}
.kinds{margin:0}
#search{margin:1rem 0}
#search input{font:inherit;color:var(--fg);background:var(--bg);border:1px solid var(--rule);
border-radius:.3rem;padding:.3rem .5rem;margin-left:.5rem;width:min(20rem,70%)}
.upcoming{list-style:none;padding:0;columns:2 30rem;column-gap:2rem}
.upcoming li{break-inside:avoid;margin:.1rem 0}
.upcoming time{font-variant-numeric:tabular-nums;margin-right:.6rem}
table{width:100%;border-collapse:collapse;table-layout:fixed}
thead th{font-weight:600;text-align:left;padding:.3rem;border-bottom:2px solid var(--rule);
overflow:hidden;text-overflow:ellipsis;white-space:nowrap}
thead td,th[scope=row]{width:0;padding:0;border:0}
.vh{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);white-space:nowrap}
tbody td{vertical-align:top;border:1px solid var(--rule);padding:.25rem .35rem;height:5.5rem;
font-size:.85rem;overflow-wrap:anywhere}
td.out{background:var(--shade)}
td>time{font-weight:700;font-size:1rem}
.wd{display:none}
td ul{list-style:none;margin:.15rem 0 0;padding:0}
td li{margin:.1rem 0}
summary{cursor:pointer}
[hidden]{display:none!important}
@media (max-width:40rem){
table,tbody,tr,td{display:block;width:auto}
thead,th[scope=row],td.out,td:not(.has),td.none{display:none}
tbody td{height:auto;border:0;border-top:1px solid var(--rule);padding:.5rem 0;font-size:1rem}
.wd{display:inline}
.upcoming li{margin:.5rem 0}
.upcoming time{display:block;font-weight:600}
}
@media print{
#search{display:none}
section.month{break-before:page}
tbody td{height:4rem}
summary{display:none}
details::details-content{content-visibility:visible;display:contents}
}
)css";

// Written for any browser of the last years, without a library; a page
// without script keeps everything shown and the search box hidden.
constexpr const char* kScript = R"js((function () {
  "use strict";
  var form = document.getElementById("search");
  var box = document.getElementById("q");
  var fold = function (text) {
    return text.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase();
  };
  var entries = [].slice.call(document.querySelectorAll("main li"));
  var texts = entries.map(function (li) { return fold(li.textContent + " " + li.title); });
  var groups = [].slice.call(document.querySelectorAll("main section, td.has, td details"));
  function narrow() {
    var words = fold(box.value).split(/\s+/).filter(Boolean);
    entries.forEach(function (li, i) {
      var hide = !words.every(function (word) { return texts[i].indexOf(word) >= 0; });
      if (li.hidden !== hide) li.hidden = hide;
    });
    groups.forEach(function (group) {
      var found = group.querySelector("li:not([hidden])") !== null;
      var searching = words.length > 0;
      if (group.tagName === "DETAILS") {
        group.open = searching && found;
        group.hidden = searching && !found;
      }
      else if (group.tagName === "TD") group.classList.toggle("none", searching && !found);
      else group.hidden = searching && !found;
    });
  }
  function fromAddress() {
    var query = /^#q=(.*)$/.exec(location.hash);
    if (!query) return;
    try {
      box.value = decodeURIComponent(query[1].replace(/\+/g, " "));
    } catch (error) {
      box.value = query[1];
    }
    narrow();
  }
  var closed = [];
  box.addEventListener("input", narrow);
  form.addEventListener("submit", function (event) { event.preventDefault(); });
  window.addEventListener("hashchange", fromAddress);
  window.addEventListener("beforeprint", function () {
    closed = [].filter.call(document.querySelectorAll("details"), function (d) { return !d.open; });
    closed.forEach(function (d) { d.open = true; });
  });
  window.addEventListener("afterprint", function () {
    closed.forEach(function (d) { d.open = false; });
  });
  form.hidden = false;
  fromAddress();
})();
)js";

}  // namespace

// The span views a constant array, so it stays valid for the whole run. pageStyle takes the
// schemes by position, so their order matters.
std::span<const ColourScheme> colourSchemes() { return kSchemes; }

double contrastRatio(Rgb a, Rgb b) {
  const double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05 also
  // keeps the divisor above zero: black and white give 1.05 / 0.05 = 21, equal colours 1, and 0x76
  // grey on white 1.05 / 0.231, about 4.54.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// All three variable blocks use the selector :root, so the last one that applies wins. The print
// block must therefore follow the dark one, or a reader with a dark setting could print light
// text.
std::string pageStyle() {
  // The dark scheme by the reader's setting; paper is always light.
  return schemeVariables(kSchemes[0]) + "@media (prefers-color-scheme:dark){" +
         schemeVariables(kSchemes[1]) + "}\n@media print{" + schemeVariables(kSchemes[0]) + "}\n" +
         kLayout;
}

// The script collects the entries once, as it starts, so it must run after the list items are in
// the page, and it needs the elements with the ids "search" and "q".
const char* pageScript() { return kScript; }

}  // namespace kelvor
