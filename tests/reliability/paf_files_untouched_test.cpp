// The PAF files are only ever read: runs of every kind, and runs that fail
// half way, leave NAME2.DAT, INDIV2.DAT and MARR2.DAT with the same bytes
// and times, and leave no work file behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "recordarray/record_array.h"
#include "reliability_fixture.h"
#include "report/index_lines.h"
#include "selection/run_driver.h"
#include "shell/execution.h"
#include "shell/program.h"
#include "support/screen_context.h"

namespace kelvor::testing::reliability {
namespace {

const char* const kEventKinds[] = {"all-birthdays",    "living-birthdays", "all-marriages",
                                   "living-marriages", "deaths",           "burials"};
const char* const kScopes[] = {"", "--ancestors=", "--descendants="};
// Standard output, then the three file layouts.
const char* const kDestinations[] = {"", "plain", "comma-quote", "calendar"};

class PafFilesUntouched : public ::testing::Test {
 protected:
  void SetUp() override {
    writeAged(familyDatabase().build(), tmp.path());
    before = PafSnapshot::of(tmp.path());
  }
  void expectUntouched(const std::string& label) {
    EXPECT_TRUE(PafSnapshot::of(tmp.path()) == before) << label;
    EXPECT_TRUE(noWorkFiles(tmp.path())) << label;
  }
  TempDir tmp;
  PafSnapshot before;
};

TEST_F(PafFilesUntouched, BatchRunsOfEveryKind) {
  for (const char* events : kEventKinds) {
    for (const char* scope : kScopes) {
      for (bool index : {false, true}) {
        for (const char* to : kDestinations) {
          std::vector<std::string> options{std::string("--events=") + events, "--force"};
          if (scope[0] != '\0') options.push_back(scope + std::to_string(kStartRin));
          if (index) options.push_back("--index");
          if (to[0] != '\0') {
            options.push_back(std::string("--to=") + to);
            options.push_back("--output=" + tmp.file(std::string("list.") + to));
          }
          std::string label;
          for (const std::string& o : options) label += o + " ";
          BatchResult r = runBatchWith(options, tmp.path());
          // Some scopes hold no event of a kind (no living marriage among
          // the ancestors); that run says so and fails.
          if (r.code != 0) {
            EXPECT_EQ(r.code, 1) << label;
            EXPECT_NE(r.err.find("No events found."), std::string::npos) << label << r.err;
          }
          expectUntouched(label);
        }
      }
    }
  }
}

// The runs above found their events: each kind has some in the whole file.
TEST_F(PafFilesUntouched, EveryKindFindsEventsInTheWholeFile) {
  for (const char* events : kEventKinds) {
    BatchResult r = runBatchWith({std::string("--events=") + events}, tmp.path());
    EXPECT_EQ(r.code, 0) << events << ": " << r.err;
    EXPECT_NE(r.out.find("BAKER"), std::string::npos) << events;
  }
}

// A run that fails half way: the reason in words, the PAF files untouched,
// no work file left.
TEST_F(PafFilesUntouched, RunsThatFailHalfWay) {
  const std::string dir = tmp.path();
  struct Case {
    const char* label;
    std::function<void()> damage;  // done to the directory before the run
    std::vector<std::string> options;
    const char* message;
  };
  auto occupy = [&](const char* name) {
    return [dir, name] { std::filesystem::create_directories(dir + name + "/inside"); };
  };
  auto linkTo = [&](const char* name, const char* target) {
    return [dir, name, target] {
      ASSERT_EQ(::symlink((dir + target).c_str(), (dir + name).c_str()), 0);
    };
  };
  const Case cases[] = {
      {"no events", [] {}, {"--after=100", "--before=101"}, "No events found."},
      {"output in a missing directory",
       [] {},
       {"--output=" + dir + "missing/list.txt"},
       "could not be written"},
      {"output is INDIV2.DAT",
       [] {},
       {"--output=" + dir + kIndividualFileName, "--force"},
       "database or work files in use"},
      {"output is a link to MARR2.DAT",
       linkTo("link.txt", kMarriageFileName),
       {"--output=" + dir + "link.txt", "--force"},
       "database or work files in use"},
      // A batch run keeps its work files in a private directory: names
      // planted in the data directory do not stop it, and stay as they are.
      {"TEMP.FIL occupied", occupy(kUnsortedFileName), {}, ""},
      {"TEMP.DAT occupied", occupy(kSortedFileName), {}, ""},
      {"KV.IDX occupied", occupy(kIndexFileName), {"--index"}, ""},
      {"KV.IDX is a link to NAME2.DAT", linkTo(kIndexFileName, kNameFileName), {"--index"}, ""},
      {"TEMP.FIL is a link to INDIV2.DAT", linkTo(kUnsortedFileName, kIndividualFileName), {}, ""},
  };
  for (const Case& c : cases) {
    for (const char* name : {kUnsortedFileName, kSortedFileName, kIndexFileName, "link.txt"}) {
      std::error_code ignored;
      std::filesystem::remove_all(dir + name, ignored);
    }
    c.damage();
    BatchResult r = runBatchWith(c.options, dir);
    if (c.message[0] != '\0') {
      EXPECT_EQ(r.code, 1) << c.label;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.label << ": " << r.err;
      EXPECT_FALSE(fileExists(dir + kSortedFileName)) << c.label;
      EXPECT_FALSE(fileExists(dir + kUnsortedFileName)) << c.label;
    } else {
      EXPECT_EQ(r.code, 0) << c.label << ": " << r.err;
      EXPECT_NE(r.out.find("BAKER"), std::string::npos) << c.label;
    }
    EXPECT_TRUE(PafSnapshot::of(dir) == before) << c.label;
  }
}

// The interactive run on the virtual console: Esc wherever a list is shown,
// "Return to Main Menu" from the run-again options.
class LeavingKeyboard : public Keyboard {
 public:
  explicit LeavingKeyboard(const Screen& screen) : screen_(screen) {}
  KeyCode waitKey() override {
    if (++waits_ > 40) throw KeysExhausted();
    return screen_.rowText(8).find("Run Again Options") != std::string::npos ? 'd' : keys::kEsc;
  }

 private:
  const Screen& screen_;
  int waits_ = 0;
};

TEST_F(PafFilesUntouched, InteractiveRunsOfEveryKind) {
  const EventType types[] = {EventType::Birthdays, EventType::Marriages, EventType::Deaths,
                             EventType::Burials};
  const FamilyScope scopes[] = {FamilyScope::All, FamilyScope::AncestorsOnly,
                                FamilyScope::DescendantsOnly};
  const PrintOption destinations[] = {PrintOption::Screen, PrintOption::PlainFile,
                                      PrintOption::CommaQuoteFile, PrintOption::CalendarFile};
  int run = 0;
  for (EventType type : types) {
    for (FamilyScope scope : scopes) {
      for (bool index : {false, true}) {
        for (PrintOption to : destinations) {
          VirtualConsole vc(LocalTime{2024, 6, 15, 12, 0, 0});
          LeavingKeyboard keys(vc.screen);
          Console console{vc.screen, keys, vc.sound, vc.clock};
          ProgramState state = dataDirectoryState(vc.clock, tmp.path());
          state.settings.eventType = type;
          state.settings.familyScope = scope;
          state.settings.createIndex = index;
          state.settings.printOption = to;
          state.outputFileName = tmp.file("interactive" + std::to_string(++run) + ".txt");
          kelvor::testing::ScreenContext context{console, state};
          const std::string label = "run " + std::to_string(run);
          ASSERT_NO_THROW(runSelection(context, presetStart(kStartRin))) << label;
          expectUntouched(label);
          EXPECT_EQ(to == PrintOption::Screen, !fileExists(state.outputFileName)) << label;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelvor::testing::reliability
