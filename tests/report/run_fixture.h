// A run ready for its output phase: the family database on disk, TEMP.DAT
// written with the given entries, the PAF files open, a sort array in
// array, and the program state on a virtual console whose keyboard
// keeps a picture of the screen at every wait.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "recordarray/record_array.h"
#include "report/output_pass.h"
#include "report_fixture.h"
#include "run/run_files.h"
#include "run/run_state.h"
#include "shell/program.h"
#include "support/screen_context.h"
#include "support/temp_dir.h"

namespace kelvor::testing {

// Hands out scripted keys and keeps the screen as it was at every wait.
class SnapshotKeyboard : public Keyboard {
 public:
  explicit SnapshotKeyboard(Screen& screen) : screen_(screen) {}
  void press(std::initializer_list<KeyCode> keys) {
    for (KeyCode key : keys) keys_.push_back(key);
  }
  // Each byte of the text as a key, then Enter.
  void typeLine(std::string_view text) {
    for (char c : text) keys_.push_back(static_cast<uint8_t>(c));
    keys_.push_back(keys::kEnter);
  }
  KeyCode waitKey() override {
    pages.push_back(screen_.dump());
    if (next_ >= keys_.size()) throw KeysExhausted();
    return keys_[next_++];
  }
  size_t remaining() const { return keys_.size() - next_; }
  std::vector<std::string> pages;

 private:
  Screen& screen_;
  std::vector<KeyCode> keys_;
  size_t next_ = 0;
};

// A printer or file stream whose bytes outlive it, optionally failing like
// a full disk after `limit` bytes.
class CapturedSink : public OutputSink {
 public:
  CapturedSink(std::string& bytes, size_t limit) : bytes_(bytes), limit_(limit) {}

 protected:
  bool put(std::string_view bytes) override {
    if (bytes_.size() + bytes.size() > limit_) {
      bytes_.append(bytes.substr(0, limit_ - bytes_.size()));
      fail("no space left on device");
      return false;
    }
    bytes_.append(bytes);
    return true;
  }
  bool finish() override { return true; }

 private:
  std::string& bytes_;
  size_t limit_;
};

struct RunFixture {
  explicit RunFixture(EventType event = EventType::Birthdays)
      : paf(database),
        keyboard(vc.screen),
        console{vc.screen, keyboard, vc.sound, vc.clock},
        state(initialState(vc.clock)),
        context{console, state} {
    state.dataDirectory = paf.directory();
    // The settings files of the test's own, never the user's.
    state.configPath = paf.file("config/KELVOR.CFG");
    state.settings.eventType = event;
    state.reportTitle = event == EventType::Marriages ? "All marriages" : "All birthdays";
    state.settings.indivHeader = readPafHeader(paf.directory(), kIndividualFileName).value();
    state.settings.marrHeader = readPafHeader(paf.directory(), kMarriageFileName).value();
    vc.screen.setColors(state.settings.normalColors);

    run.indivFile.open(paf.directory(), kIndividualFileName, kIndividualRecordLength);
    run.marrFile.open(paf.directory(), kMarriageFileName, kMarriageRecordLength);
    run.indivCount = state.settings.indivHeader.recordCount;
    run.marrCount = state.settings.marrHeader.recordCount;
    devices.openPrinter = [this](const PrintJob& job) {
      printJob = job;
      return OpenedSink(std::make_unique<CapturedSink>(printed, printerLimit));
    };
    devices.openFile = [](const std::string& path) { return openFileSink(path); };
  }
  ~RunFixture() { run.array.reset(); }

  // TEMP.DAT as the run driver leaves it, and the sort array it holds.
  void writeEntries(const std::vector<EventEntry>& entries) {
    this->entries = entries;
    run.workFile.create(tempDat());
    for (const EventEntry& e : entries) run.workFile.write(++run.eventCount, e);
    // On disk, as the sort leaves TEMP.DAT before the output pass.
    run.workFile.flush();
    ControlBlock block;
    block.elementSize = kSortElementLength;
    block.kindOrKeyStart = kConventionalMemory;
    block.countOrFirst = run.eventCount + 1;
    run.array = RecordArray(createArray(block, nullptr));
  }
  EventEntry birthday(DateKey key, int32_t rin, int person, const std::string& married = "") {
    return individualEntry(paf, database, key, rin, person, married);
  }

  std::string tempDat() const { return paf.file(kSortedFileName); }
  std::string file(const std::string& name) const { return paf.file(name); }
  void useFile(PrintOption option, const std::string& name) {
    state.settings.printOption = option;
    state.outputFileName = paf.file(name);
  }
  // The PAF files on disk are still the bytes the writer made.
  bool pafFilesIntact() const {
    return readBytes(paf.file(kNameFileName)) == paf.files().name &&
           readBytes(paf.file(kIndividualFileName)) == paf.files().indiv &&
           readBytes(paf.file(kMarriageFileName)) == paf.files().marr;
  }
  // Rows from `row` joined, trailing blanks removed: a wrapped message. A
  // row shorter than 80 was broken at a blank, which joins it to the next;
  // a full row runs on into the next.
  static std::string joinedRows(const std::string& page, int row, int count) {
    std::vector<std::string> rows;
    size_t start = 0;
    while (true) {
      size_t end = page.find('\n', start);
      rows.push_back(page.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    std::string text;
    bool fullRow = false;
    for (int r = row; r < row + count && r <= static_cast<int>(rows.size()); ++r) {
      std::string part = rows[static_cast<size_t>(r - 1)];
      part.resize(80, ' ');
      const size_t end = part.find_last_not_of(' ') + 1;
      if (end == 0) continue;
      if (!text.empty() && !fullRow) text += ' ';
      fullRow = end == 80;
      text += part.substr(0, end);
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  pafwriter::PafDatabase database = familyDatabase();
  PafFixture paf;
  VirtualConsole vc;
  SnapshotKeyboard keyboard;
  Console console;
  ProgramState state;
  kelvor::testing::ScreenContext context;
  RunState run;
  OutputDevices devices;
  std::vector<EventEntry> entries;  // as written to TEMP.DAT
  std::string printed;
  PrintJob printJob;  // what the last pass asked the printer for
  size_t printerLimit = SIZE_MAX;
};

}  // namespace kelvor::testing
