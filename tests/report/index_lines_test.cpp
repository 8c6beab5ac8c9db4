/*
 * Checks the text of index lines for single persons and for marriages, both as the list indexLines
 * returns and as the bytes writeIndexLines sends to a LineWriter. The fixture builds one family
 * database, opens it, and turns record numbers into entries whose output is compared with literal
 * text. The last test has no literals: it takes indexLines as the reference for writeIndexLines,
 * so a change of layout has to reach both.
 */
#include "report/index_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/column_header.h"
#include "report_fixture.h"

namespace kelvor {
namespace {

using testing::dateKey;
using testing::familyDatabase;
using testing::individualEntry;
using testing::marriageEntry;
using testing::OpenDatabase;
using testing::PafFixture;
using Lines = std::vector<std::string>;

class IndexLinesTest : public ::testing::Test {
 public:
  IndexLinesTest() : db(familyDatabase()), fx(db), open(fx) {}

  // Takes the name width from the column header built for the same settings, so the expected texts
  // hold for the width that goes with each identifier option and event type.
  Lines lines(IdentifierOption id, EventType event, const EventEntry& entry) {
    RunSettings s;
    s.identifierOption = id;
    s.eventType = event;
    LineSources sources = open.sources();
    return indexLines(sources, buildColumnHeader(s).nameWidth, s, entry);
  }
  EventEntry john(DateKey key = dateKey(5, 1, 1990)) {
    return individualEntry(fx, db, key, 123, 1);
  }

  // The order of these three matters: members are constructed as declared, fx is built from db and
  // open from fx.
  pafwriter::PafDatabase db;
  PafFixture fx;
  OpenDatabase open;
};

TEST_F(IndexLinesTest, IndividualEvents) {
  const DateKey date = dateKey(5, 1, 1990);
  // A day below 10 is padded to two columns, which gives two blanks after the dash. Without an
  // identifier the parentheses go too, with the blank before them.
  EXPECT_EQ(lines(IdentifierOption::RinMrin, EventType::Birthdays, john()),
            Lines{"SMITH, John (123) -  5 Jan 1990"});
  EXPECT_EQ(lines(IdentifierOption::None, EventType::Birthdays, john()),
            Lines{"SMITH, John -  5 Jan 1990"});
  EXPECT_EQ(lines(IdentifierOption::IdNumber, EventType::Birthdays, john()),
            Lines{"SMITH, John (A-77) -  5 Jan 1990"});
  // The year is not padded: 999 takes three columns.
  EXPECT_EQ(lines(IdentifierOption::None, EventType::Burials, john(dateKey(23, 12, 999))),
            Lines{"SMITH, John - 23 Dec 999"});
  // The extra "Smith" becomes the leading surname, in capitals, and the record's own surname moves
  // into parentheses ahead of the number.
  EXPECT_EQ(lines(IdentifierOption::RinMrin, EventType::Deaths,
                  individualEntry(fx, db, date, 2, 2, "Smith")),
            Lines{"SMITH, Mary (JONES) (2) -  5 Jan 1990"});
}

TEST_F(IndexLinesTest, MarriagesGiveOneLinePerSpouse) {
  const DateKey date = dateKey(5, 1, 1990);
  EXPECT_EQ(lines(IdentifierOption::RinMrin, EventType::Marriages, marriageEntry(date, 45, 1, 2)),
            (Lines{"SMITH, John and Mary JONES - (45)  5 Jan 1990",
                   "JONES, Mary and John SMITH - (45)  5 Jan 1990"}));
  // The last argument, true, adds " (div)" after the date on both lines.
  EXPECT_EQ(
      lines(IdentifierOption::None, EventType::Marriages, marriageEntry(date, 45, 1, 2, true)),
      (Lines{"SMITH, John and Mary JONES -  5 Jan 1990 (div)",
             "JONES, Mary and John SMITH -  5 Jan 1990 (div)"}));
  // Spouse number 0 means nobody is recorded. "Unknown" then stands without a comma on either
  // side, and the marriage still gives two lines.
  EXPECT_EQ(lines(IdentifierOption::RinMrin, EventType::Marriages, marriageEntry(date, 45, 1, 0)),
            (Lines{"SMITH, John and Unknown - (45)  5 Jan 1990",
                   "Unknown and John SMITH - (45)  5 Jan 1990"}));
  EXPECT_EQ(
      lines(IdentifierOption::None, EventType::Marriages, marriageEntry(date, 7, 0, 2)),
      (Lines{"Unknown and Mary JONES -  5 Jan 1990", "JONES, Mary and Unknown -  5 Jan 1990"}));
}

TEST_F(IndexLinesTest, WrittenWithCarriageReturnAndLineFeed) {
  MemorySink sink;
  LineWriter out(sink);
  RunSettings s;
  s.eventType = EventType::Marriages;
  LineSources sources = open.sources();
  writeIndexLines(out, sources, 62, s, marriageEntry(dateKey(5, 1, 1990), 45, 1, 2));
  EXPECT_EQ(sink.bytes(),
            "SMITH, John and Mary JONES - (45)  5 Jan 1990\r\n"
            "JONES, Mary and John SMITH - (45)  5 Jan 1990\r\n");
}

// A marriage's two lines go out in one piece: for long names, missing
// spouses and every width they must be the lines indexLines gives, each
// ended by CR LF.
TEST_F(IndexLinesTest, WrittenPairsAreTheLinesEachEnded) {
  RunSettings s;
  s.eventType = EventType::Marriages;
  for (IdentifierOption id : {IdentifierOption::RinMrin, IdentifierOption::None}) {
    s.identifierOption = id;
    for (int16_t width : {12, 62, 200}) {
      // The entries cover a divorce, the largest 32-bit number with the first spouse missing, a
      // missing second spouse, and a date of 0.
      for (const EventEntry& entry :
           {marriageEntry(dateKey(5, 1, 1990), 45, 3, 4, true),
            marriageEntry(dateKey(5, 1, 1990), 2147483647, 0, 4),
            marriageEntry(dateKey(5, 1, 1990), 46, 3, 0), marriageEntry(0, 47, 1, 2)}) {
        MemorySink sink;
        LineWriter out(sink);
        LineSources written = open.sources();
        writeIndexLines(out, written, width, s, entry);
        LineSources built = open.sources();
        std::string expected;
        for (const std::string& line : indexLines(built, width, s, entry)) {
          expected += line + "\r\n";
        }
        EXPECT_EQ(sink.bytes(), expected) << "width " << width;
      }
    }
  }
}

}  // namespace
}  // namespace kelvor
