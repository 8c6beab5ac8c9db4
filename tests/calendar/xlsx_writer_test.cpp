// The spreadsheet as LibreOffice reads it: converted back to CSV it holds
// the table's every row with its accents; converted to a flat OpenDocument
// sheet its dates are date cells, its names and places text cells (never
// formulas, whatever they begin with), its header bold and its columns as
// wide as their text.
#include "calendar/xlsx_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/outside_tool.h"
#include "support/scoped_env.h"
#include "support/spreadsheet_check.h"
#include "support/temp_dir.h"

namespace kelvor {
namespace {

using testing::Rows;

struct DatedCase {
  int year, month, day;
  bool dateCell;  // a day that Excel and LibreOffice show alike
  const char* name;
};

// Accented names, names a spreadsheet would run as formulas, and the dates
// at the edges of what a date cell holds.
const DatedCase kCases[] = {
    {1950, 3, 3, true, "J\xC3\xBCrgen M\xC3\x9CLLER"},
    {1819, 5, 24, false,
     "\xC3\x91"
     "and\xC3\xBA PE\xC3\x91"
     "A"},                                                  // Excel has no dates before 1900
    {0, 1, 5, false, "\xC5\x81ucja WA\xC5\x81\xC4\x98SA"},  // no year
    {1900, 3, 1, true, "=HYPERLINK(\"http://x\",\"y\")"},
    {1900, 2, 28, false, "+44 1"},     // Excel counts a 29 February 1900 before it
    {1950, 4, 31, false, "@SUM(A1)"},  // no calendar has the day
    {2100, 2, 29, false, "-2+3"},      // nor this one
    {9999, 12, 31, true, "Anna SMITH"},
};

std::vector<EventRecord> casesAsRecords() {
  std::vector<EventRecord> records;
  int32_t rin = 0;
  for (const DatedCase& c : kCases) {
    EventRecord r;
    r.kind = EventType::Birthdays;
    r.year = static_cast<int16_t>(c.year);
    r.month = static_cast<int16_t>(c.month);
    r.day = static_cast<int16_t>(c.day);
    r.name = c.name;
    r.people = {{++rin, true, c.name, std::string("index ") + c.name}};
    r.place = c.name;
    r.idNumber = c.name;
    r.recordNumber = rin;
    records.push_back(r);
  }
  records[0].place = "M\xC3\xBCnchen, Bayern, Deutschland";
  records[2].qualifier = DateQualifier::About;
  EventRecord wedding = records[0];
  wedding.kind = EventType::Marriages;
  wedding.name = "J\xC3\xBCrgen M\xC3\x9CLLER and \xC3\x85sa \xC3\x85NGSTR\xC3\x96M";
  wedding.people = {{1, true, "", "M\xC3\x9CLLER, J\xC3\xBCrgen"},
                    {2, true, "", "\xC3\x85NGSTR\xC3\x96M, \xC3\x85sa"}};
  wedding.place.clear();
  wedding.idNumber.clear();
  records.push_back(wedding);
  return records;
}

constexpr int kAgesYear = 2027;

size_t characters(const std::string& text) {
  size_t count = 0;
  for (char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// The table's texts: what the sheet shows, with no "'" in front of anything.
Rows tableTexts(const std::vector<EventRecord>& records) {
  const TableOptions options{kAgesYear};
  Rows rows(1);
  for (const EventColumn& column : eventColumns()) rows[0].push_back(column.heading);
  for (const EventRecord& record : records) {
    rows.emplace_back();
    for (const EventColumn& column : eventColumns()) {
      rows.back().push_back(column.text(record, options));
    }
  }
  return rows;
}

class XlsxWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    KELVOR_REQUIRE_TOOL("soffice");
    KELVOR_REQUIRE_TOOL("python3");
    MemorySink sink;
    ASSERT_TRUE(writeXlsxWorkbook(sink, "events.xlsx", records_, TableOptions{kAgesYear}).isOk());
    EXPECT_FALSE(sink.closed()) << "the caller closes the sink";
    ASSERT_EQ(sink.bytes().rfind("PK", 0), 0u) << "not a zip file";
    testing::writeText(tmp_.file("events.xlsx"), sink.bytes());
  }

  std::string converted(const std::string& filter, const std::string& extension) {
    return testing::convertWithLibreOffice(tmp_, tmp_.file("events.xlsx"), filter, extension);
  }

  const std::vector<EventRecord> records_ = casesAsRecords();
  testing::TempDir tmp_;
};

TEST_F(XlsxWriter, LibreOfficeFindsEveryRowWithItsAccents) {
  const std::string csv = converted("csv:Text - txt - csv (StarCalc):44,34,76", "csv");
  ASSERT_FALSE(csv.empty());
  EXPECT_EQ(testing::csvRowsByPython(tmp_, csv, "utf-8"), tableTexts(records_));
}

TEST_F(XlsxWriter, CellsAreTypedAndNoTextIsAFormula) {
  const std::string fods = converted("fods", "fods");
  ASSERT_FALSE(fods.empty());
  const Rows cells = testing::cellsOfFlatSheet(tmp_, fods);
  const Rows texts = tableTexts(records_);
  ASSERT_EQ(cells.size(), records_.size() + 2) << "widths, header, one row per record";
  const auto columns = eventColumns();
  for (size_t c = 0; c < columns.size(); ++c) {
    EXPECT_EQ(cells[1][c], std::string("string,bold:") + columns[c].heading);
  }
  for (size_t r = 0; r < records_.size(); ++r) {
    const std::vector<std::string>& row = cells[r + 2];
    const std::vector<std::string>& text = texts[r + 1];
    ASSERT_LE(row.size(), columns.size()) << r;
    for (size_t c = 0; c < columns.size(); ++c) {
      SCOPED_TRACE(std::string(columns[c].heading) + " of row " + std::to_string(r + 1));
      const std::string cell = c < row.size() ? row[c] : "";
      // The wedding, after the cases, has the date of the first.
      const bool dateCell =
          columns[c].kind == CellKind::Date && kCases[r < std::size(kCases) ? r : 0].dateCell;
      if (text[c].empty()) {
        EXPECT_EQ(cell, "");
      } else if (dateCell) {
        EXPECT_EQ(cell, "date:" + text[c]);
      } else if (columns[c].kind == CellKind::Number) {
        EXPECT_EQ(cell, "float:" + text[c]);
      } else {
        EXPECT_EQ(cell, "string:" + text[c]);
      }
    }
  }
  // Every column is as wide as the longest text in it, at LibreOffice's
  // tenth of an inch or so a character.
  ASSERT_EQ(cells[0].size(), columns.size());
  for (size_t c = 0; c < columns.size(); ++c) {
    size_t longest = 0;
    for (const std::vector<std::string>& row : texts) {
      longest = std::max(longest, characters(row[c]));
    }
    EXPECT_GE(std::stod(cells[0][c]), 0.09 * static_cast<double>(longest)) << columns[c].heading;
  }
}

TEST_F(XlsxWriter, TheHeaderRowIsFrozen) {
  // LibreOffice keeps no view settings when it converts headless, so the
  // sheet's own pane is read.
  const Rows pane = testing::rowsFromPython(
      tmp_,
      "import re, sys, zipfile\n"
      "sheet = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()\n"
      "sys.stdout.write(re.search(r'<pane [^>]*>', sheet).group(0))\n",
      tmp_.file("events.xlsx"));
  ASSERT_EQ(pane.size(), 1u);
  EXPECT_NE(pane[0][0].find("ySplit=\"1\""), std::string::npos) << pane[0][0];
  EXPECT_NE(pane[0][0].find("state=\"frozen\""), std::string::npos) << pane[0][0];
}

// libxlsxwriter's work files and the workbook before it is copied go in a
// directory of the run's own under $TMPDIR, which is gone afterwards; a
// sink that fails is told in words that name the file.
TEST(XlsxWorkbook, WorkFilesGoAndAFailingSinkIsTold) {
  testing::TempDir tmp;
  const testing::ScopedEnv tmpdir("TMPDIR", tmp.path());
  MemorySink sink;
  ASSERT_TRUE(writeXlsxWorkbook(sink, "events.xlsx", casesAsRecords(), {}).isOk());
  EXPECT_EQ(sink.bytes().rfind("PK", 0), 0u);
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "work files left in " << tmp.path();

  MemorySink full(1000);
  const Status status = writeXlsxWorkbook(full, "events.xlsx", casesAsRecords(), {});
  EXPECT_EQ(status.message(),
            "The file events.xlsx could not be written: no space left on device.");
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

// The same table gives the same bytes: the workbook says it was made at
// SOURCE_DATE_EPOCH, or on 1 January 2000 without it, never at the time of
// the run; its zip entries all bear the first day a zip date holds, as
// Python's zipfile reads them.
TEST(XlsxWorkbook, TheSameTableGivesTheSameBytes) {
  KELVOR_REQUIRE_TOOL("python3");
  struct Case {
    std::optional<std::string> epoch;  // SOURCE_DATE_EPOCH
    const char* created;               // dcterms:created
  };
  const Case cases[] = {
      {std::nullopt, "2000-01-01T00:00:00Z"},
      {"1798588800", "2026-12-30T00:00:00Z"},
      {"soon", "2000-01-01T00:00:00Z"},
  };
  testing::TempDir tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.epoch.value_or("unset"));
    const testing::ScopedEnv epoch("SOURCE_DATE_EPOCH", c.epoch);
    const testing::ScopedEnv zone("TZ", "America/New_York");
    MemorySink first;
    MemorySink second;
    ASSERT_TRUE(writeXlsxWorkbook(first, "events.xlsx", casesAsRecords(), {}).isOk());
    ASSERT_TRUE(writeXlsxWorkbook(second, "events.xlsx", casesAsRecords(), {}).isOk());
    EXPECT_TRUE(first.bytes() == second.bytes());
    testing::writeText(tmp.file("events.xlsx"), first.bytes());
    const Rows dates = testing::rowsFromPython(
        tmp,
        "import re, sys, time, zipfile\n"
        "book = zipfile.ZipFile(sys.argv[1])\n"
        "core = book.read('docProps/core.xml').decode()\n"
        "created = re.search(r'<dcterms:created[^>]*>([^<]*)<', core).group(1)\n"
        "entries = sorted({time.strftime('%Y-%m-%d %H:%M:%S', i.date_time + (0, 0, -1))\n"
        "                  for i in book.infolist()})\n"
        "sys.stdout.write('\\x1f'.join([created] + entries))\n",
        tmp.file("events.xlsx"));
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates[0], (std::vector<std::string>{c.created, "1980-01-01 00:00:00"}));
  }
}

}  // namespace
}  // namespace kelvor
