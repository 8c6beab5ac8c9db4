// A database written with the PAF writer into a fresh directory, the
// program state pointing at it, a virtual console and one run's state.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/program_state.h"
#include "core/screen_progress.h"
#include "pafwrite/paf_writer.h"
#include "platform/console.h"
#include "recordarray/record_array.h"
#include "run/event_entry.h"
#include "run/run_files.h"
#include "run/run_state.h"
#include "selection/individual_walks.h"
#include "selection/marriage_walks.h"
#include "support/screen_context.h"
#include "support/temp_dir.h"

namespace kelvor::testing {

using pafwriter::Marriage;
using pafwriter::PafDatabase;
using pafwriter::PafFiles;
using pafwriter::Person;

inline Person person(char sex, const std::string& birth = "", const std::string& surname = "",
                     const std::string& given = "") {
  Person p;
  p.sex = sex;
  p.birthDate = birth;
  p.surname = surname;
  p.given1 = given;
  return p;
}

inline Marriage marriage(int husband, int wife, const std::string& date = "",
                         std::vector<int> children = {}, bool divorced = false) {
  Marriage m;
  m.husband = husband;
  m.wife = wife;
  m.date = date;
  m.children = std::move(children);
  m.divorced = divorced;
  return m;
}

// The entries of a work file, read from its bytes.
inline std::vector<EventEntry> entriesOf(const std::vector<uint8_t>& bytes) {
  std::vector<EventEntry> entries;
  for (size_t at = 0; at + kEventEntryLength <= bytes.size(); at += kEventEntryLength) {
    entries.push_back(EventEntry::decode(bytes.data() + at));
  }
  return entries;
}

inline std::vector<int32_t> recordNumbersOf(const std::vector<EventEntry>& entries) {
  std::vector<int32_t> numbers;
  for (const EventEntry& e : entries) numbers.push_back(e.recordNumber());
  return numbers;
}

// A keyboard that keeps the screen as it stood at every key wait, then
// answers with the next key of its script.
class CapturingKeyboard : public Keyboard {
 public:
  CapturingKeyboard(Screen& screen, std::vector<KeyCode> keys) : screen_(screen), keys_(keys) {}
  KeyCode waitKey() override {
    seen.push_back(screen_.dump());
    if (seen.size() > keys_.size()) throw KeysExhausted();
    return keys_[seen.size() - 1];
  }
  // The screen dump at each wait: 25 rows joined by '\n', trailing blanks cut.
  std::vector<std::string> seen;

 private:
  Screen& screen_;
  std::vector<KeyCode> keys_;
};

// One row of a screen dump.
inline std::string dumpRow(const std::string& dump, int row) {
  size_t start = 0;
  for (int r = 1; r < row; ++r) start = dump.find('\n', start) + 1;
  return dump.substr(start, dump.find('\n', start) - start);
}

class SelectionFixture {
 public:
  static constexpr int16_t kCurrentYear = 2000;

  SelectionFixture() : context{vc.console, state} {
    state.settings = RunSettings::defaults(kCurrentYear);
  }

  // Writes the files and takes their headers, as the data directory screen
  // does when it accepts the directory.
  void use(const PafFiles& files) {
    ASSERT_TRUE(files.write(dir.path()));
    state.dataDirectory = dir.path();
    state.settings.indivHeader = readPafHeader(dir.path(), kIndividualFileName).value();
    state.settings.marrHeader = readPafHeader(dir.path(), kMarriageFileName).value();
  }
  void use(const PafDatabase& db) { use(db.build()); }

  // Steps 1-3 of a run: flags sized, files open.
  void open() {
    Status status = openRunFiles(context, run);
    ASSERT_TRUE(status.isOk()) << status.message();
  }

  std::string path(const std::string& name) const { return dir.file(name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

  // What the scans wrote so far.
  std::vector<EventEntry> unsorted() {
    run.workFile.flush();
    return entriesOf(readBytes(path(kUnsortedFileName)));
  }
  std::vector<int32_t> unsortedNumbers() { return recordNumbersOf(unsorted()); }
  std::vector<EventEntry> sorted() { return entriesOf(readBytes(path(kSortedFileName))); }

  TempDir dir;
  VirtualConsole vc;
  ProgramState state;
  kelvor::testing::ScreenContext context;
  RunState run;
};

// The four walks of a run from its starting individual.
enum class Walk { Ancestors, Descendants, AncestorMarriages, DescendantMarriages };

// One walk on a database of its own, as a run makes it: the run set to list
// marriages for the marriage walks (birthdays otherwise), the files written
// and opened, the walk's screen prepared when a heading is given, and the
// walk made from `start`. Settings made on the fixture before stay.
inline void walkOn(SelectionFixture& f, const PafFiles& files, Walk walk, int32_t start,
                   const char* heading = nullptr) {
  const bool marriages = walk == Walk::AncestorMarriages || walk == Walk::DescendantMarriages;
  f.state.settings.eventType = marriages ? EventType::Marriages : EventType::Birthdays;
  f.use(files);
  f.open();
  if (heading != nullptr) {
    f.context.progress.stage(std::string_view(heading) == kFindingAncestors
                                 ? RunStage::FindingAncestors
                                 : RunStage::FindingDescendants);
  }
  switch (walk) {
    case Walk::Ancestors:
      walkAncestors(f.context, f.run, start);
      break;
    case Walk::Descendants:
      walkDescendants(f.context, f.run, start);
      break;
    case Walk::AncestorMarriages:
      walkAncestorMarriages(f.context, f.run, start);
      break;
    case Walk::DescendantMarriages:
      walkDescendantMarriages(f.context, f.run, start);
      break;
  }
}

// The set-up the walk tests share: one run in `f`, walked by walk(); a
// table of cases gives each case a SelectionFixture of its own for walkOn.
class WalkTest : public ::testing::Test {
 protected:
  void walk(const PafFiles& files, Walk kind, int32_t start, const char* heading = nullptr) {
    walkOn(f, files, kind, start, heading);
  }
  void walk(const PafDatabase& db, Walk kind, int32_t start, const char* heading = nullptr) {
    walk(db.build(), kind, start, heading);
  }

  SelectionFixture f;
};

}  // namespace kelvor::testing
