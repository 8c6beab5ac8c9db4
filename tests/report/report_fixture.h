// A small family database and the entries a run would put in TEMP.DAT, for
// the report tests.
#pragma once

#include <string>
#include <vector>

#include "paf/names.h"
#include "pafwrite/paf_writer.h"
#include "report/report_line.h"
#include "run/event_entry.h"
#include "support/paf_fixture.h"

namespace kelvor::testing {

// 17-character parts, so that a couple of long names passes 120 characters.
inline const std::string kLongGiven1 = "Bartholomewsworth";
inline const std::string kLongGiven2 = "Christophersonnes";
inline const std::string kLongGiven3 = "Maximilianusworth";
inline const std::string kLongSurname = "Featherstonehaugh";

// RIN 1 John SMITH (ID "  A-77"), RIN 2 Mary JONES, RIN 3 and 4 long names,
// RIN 5 anna smith in lower case, RIN 6 Zoe ADAMS.
inline pafwriter::PafDatabase familyDatabase() {
  pafwriter::PafDatabase db;
  pafwriter::Person john{.surname = "Smith", .given1 = "John", .sex = 'M'};
  john.idNumber = "  A-77";
  db.addPerson(john);
  db.addPerson(pafwriter::Person{.surname = "Jones", .given1 = "Mary", .sex = 'F'});
  db.addPerson(pafwriter::Person{.surname = kLongSurname,
                                 .given1 = kLongGiven1,
                                 .given2 = kLongGiven2,
                                 .given3 = kLongGiven3,
                                 .sex = 'M'});
  db.addPerson(pafwriter::Person{.surname = kLongSurname,
                                 .given1 = kLongGiven3,
                                 .given2 = kLongGiven2,
                                 .given3 = kLongGiven1,
                                 .sex = 'F'});
  db.addPerson(pafwriter::Person{.surname = "smith", .given1 = "anna", .sex = 'F'});
  db.addPerson(pafwriter::Person{.surname = "Adams", .given1 = "Zoe", .sex = 'F'});
  db.addMarriage(pafwriter::Marriage{.husband = 1, .wife = 2, .date = "5 JAN 1990"});
  return db;
}

inline DateKey dateKey(int day, int month, int year) {
  return month * 1000000 + day * 10000 + year;
}

// The TEMP.DAT entry of an individual event of the person at `personRin`,
// listed under the number `rin`.
inline EventEntry individualEntry(const PafFixture& fx, pafwriter::PafDatabase& db, DateKey key,
                                  int32_t rin, int personRin,
                                  const std::string& marriedSurname = "") {
  const pafwriter::Person& p = db.person(personRin);
  EventEntry e;
  e.fields = {key,
              rin,
              fx.nameLink(p.given1),
              fx.nameLink(p.given2),
              fx.nameLink(p.given3),
              fx.nameLink(p.surname),
              fx.nameLink(p.title),
              fx.nameLink(marriedSurname)};
  std::string id = p.idNumber;
  id.resize(10, ' ');
  std::copy(id.begin(), id.end(), e.text.begin());
  return e;
}

inline EventEntry marriageEntry(DateKey key, int32_t mrin, int32_t husband, int32_t wife,
                                bool divorced = false, int32_t ownNumber = 1) {
  EventEntry e;
  e.fields = {key, mrin, husband, wife, divorced ? 1 : 0, 0, ownNumber, 0};
  e.text.fill(' ');
  return e;
}

// The name file and INDIV2.DAT of a fixture, opened as a pass opens them.
struct OpenDatabase {
  explicit OpenDatabase(const PafFixture& fx) : names(fx.directory()) {
    indivFile.open(fx.directory(), kIndividualFileName, kIndividualRecordLength);
    indivCount = readPafHeader(fx.directory(), kIndividualFileName).value().recordCount;
  }
  LineSources sources(const std::string& year = "1997") {
    return LineSources{names, indivFile, indivCount, year, {}, {}};
  }
  NameFile names;
  PafFile indivFile;
  int32_t indivCount = 0;
};

}  // namespace kelvor::testing
