// A database written with the PAF writer into a fresh directory, the
// program state pointing at it, a virtual console and one run's state.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/program_state.h"
#include "pafwrite/paf_writer.h"
#include "platform/console.h"
#include "recordarray/record_array.h"
#include "run/event_entry.h"
#include "run/run_files.h"
#include "run/run_state.h"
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

}  // namespace kelvor::testing
