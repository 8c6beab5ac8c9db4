#include "report/cups_sink.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvor {
namespace {

TEST(CupsTextJob, LeavesOutTheDotMatrixControlBytesOnly) {
  const std::string stream = std::string("\x0f") + "  Title\r\n  Line\r\n\x0c" + "\x12";
  EXPECT_EQ(textJobBytes(stream), "  Title\r\n  Line\r\n\x0c");
  EXPECT_EQ(textJobBytes("M\x81ller\x0c"), "M\x81ller\x0c") << "names and form feeds stay";
}

std::string option(const std::vector<CupsOption>& options, const std::string& name) {
  for (const CupsOption& o : options) {
    if (name == o.name) return o.value;
  }
  return "(none)";
}

TEST(CupsTextJob, NormalPrintIs10AndCompressedPrint17CharactersAnInch) {
  EXPECT_EQ(option(cupsJobOptions(false), "cpi"), "10");
  EXPECT_EQ(option(cupsJobOptions(true), "cpi"), "17");
  for (bool compressed : {false, true}) {
    const auto options = cupsJobOptions(compressed);
    EXPECT_EQ(option(options, "lpi"), "6");
    // 60 lines at 6 lines an inch are 10 inches: with these margins they
    // fit on Letter (11 inches) and A4 (11.69), so that only the stream's
    // form feeds end a page.
    const double top = std::stod(option(options, "page-top"));
    const double bottom = std::stod(option(options, "page-bottom"));
    EXPECT_LE(60 * 12 + top + bottom, 11 * 72) << compressed;
  }
}

}  // namespace
}  // namespace kelvor
