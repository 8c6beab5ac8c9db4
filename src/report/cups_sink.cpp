#include "report/cups_sink.h"

namespace kelvor {

namespace {

constexpr char kShiftIn = 15;
constexpr char kDeviceControl2 = 18;
// Margins in points: small enough that 60 lines at 6 lines per inch fit on
// a Letter or an A4 page, so that only the stream's form feeds end a page.
constexpr const char* kTopBottomMargin = "24";
constexpr const char* kSideMargin = "18";

}  // namespace

std::vector<CupsOption> cupsJobOptions(bool compressed) {
  return {{"cpi", compressed ? "17" : "10"}, {"lpi", "6"},
          {"page-top", kTopBottomMargin},    {"page-bottom", kTopBottomMargin},
          {"page-left", kSideMargin},        {"page-right", kSideMargin}};
}

std::string textJobBytes(std::string_view stream) {
  std::string text;
  text.reserve(stream.size());
  for (char c : stream) {
    if (c != kShiftIn && c != kDeviceControl2) text.push_back(c);
  }
  return text;
}

}  // namespace kelvor
