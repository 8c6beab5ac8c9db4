// A batch run writes exactly what the interactive run writes with the same
// settings, and turns what a run would show and wait on into an error.
#include "shell/batch_mode.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/files.h"
#include "shell/program.h"
#include "shell_test_support.h"
#include "support/batch_run.h"

namespace kelvor::testing {
namespace {

using BatchResult = BatchRun;

// The options are bare pointers, so the strings behind them must live until the call returns.
BatchResult runBatchWith(std::vector<const char*> args, const TimeSource& time) {
  return batchRun({args.begin(), args.end()}, time, 1997);
}

// A family with every kind of event.
std::string writeFamily(const TempDir& tmp) {
  pafwriter::PafDatabase db = coupleDatabase();
  db.person(1).deathDate = "ABT 4 JUL 1970";
  db.person(1).title = "Jr";
  pafwriter::Person son;
  son.surname = "SMITH";
  son.given1 = "Paul";
  son.given2 = "Henry";
  son.birthDate = "5 JAN 1930";
  son.idNumber = "ID-77";
  // addPerson returns the number by which other records refer to the son, so he must be added
  // before marriage 1 can list him as a child and before his own marriage can name him as husband.
  int rin = db.addPerson(son);
  db.marriage(1).children = {rin};
  pafwriter::Person wife;
  wife.surname = "BROWN";
  wife.given1 = "Ella";
  wife.sex = 'F';
  wife.birthDate = "5 JAN 1932";
  pafwriter::Marriage second;
  second.husband = rin;
  second.wife = db.addPerson(wife);
  second.date = "1 MAY 1955";
  second.divorced = true;
  db.addMarriage(second);
  std::string dir = tmp.subdir("paf");
  db.write(dir);
  return dir;
}

// The same list made through the menus: Events, Print Options to a file
// of the given kind, Execution, then back to the main menu and out.
std::string interactiveFile(ShellHarness& h, const std::string& dir, char eventKey, char printKey,
                            const std::string& modifierKeys, const std::string& file,
                            bool startFromRinOne) {
  // These presses only queue keys; runProgram below consumes them, so they must stand in the order
  // in which the screens ask. One key too many or too few shifts every answer after it.
  h.keys().press({'B', eventKey});
  if (!modifierKeys.empty()) {
    h.keys().press('D');
    h.keys().type(modifierKeys);
    h.keys().press('0');
  }
  h.keys().press({'C', printKey});
  h.keys().typeLine(file);
  h.keys().press('E');
  // The starting individual is asked for after Execution is chosen, so the answers follow 'E'. In
  // a run that does not ask, they would be taken as menu keys.
  if (startFromRinOne) {
    h.keys().press('A');
    h.keys().typeLine("1");
    h.keys().press('Y');
  }
  h.keys().press({'D', '0'});
  // EXPECT, not ASSERT: gtest's ASSERT macros return without a value, which a function returning a
  // string does not allow.
  EXPECT_EQ(runProgram(h.vc.console, h.state, dir), 0);
  return readText(file);
}

// One list described twice, by menu keys and by batch options, and the two must ask for the same
// thing: 'C', 'D' and "DE" stand against --events=all-marriages, --divorced and --index. The
// output file and the directory are left out because the loop adds them.
struct SameOutputCase {
  const char* name;
  char eventKey;
  char printKey;
  const char* modifierKeys;  // keys of the Modifiers Menu
  std::vector<const char*> options;
};

TEST(BatchMode, WritesWhatTheMenusWrite) {
  // Options left out are tested too. The case with ID numbers and index gives neither --events nor
  // --to, so it also holds the batch defaults to what keys A and D choose.
  const SameOutputCase cases[] = {
      {"birthdays, plain", 'A', 'D', "", {"--to=plain"}},
      {"birthdays, comma-quote", 'A', 'E', "", {"--to=comma-quote"}},
      {"birthdays, calendar", 'A', 'F', "", {"--to=calendar"}},
      {"birthdays, ID numbers and index", 'A', 'D', "EFB", {"--index", "--identifier=id"}},
      {"living birthdays, married names",
       'B',
       'D',
       "C",
       {"--events=living-birthdays", "--married-names"}},
      {"marriages, divorced, index",
       'C',
       'D',
       "DE",
       {"--events=all-marriages", "--divorced", "--index"}},
      {"marriages, comma-quote, no identifier",
       'C',
       'E',
       "FC",
       {"--events=all-marriages", "--to=comma-quote", "--identifier=none"}},
      {"deaths, plain", 'E', 'D', "", {"--events=deaths"}},
      {"descendants of 1", 'A', 'D', "H", {"--descendants=1"}},
  };
  for (const SameOutputCase& c : cases) {
    // A new harness for each case keeps queued keys, settings and files of one case out of the
    // next.
    ShellHarness h;
    const std::string dir = writeFamily(h.tmp);
    std::string modifierKeys = c.modifierKeys;
    // A family run asks for its starting individual: "Know RIN", 1, yes.
    const bool family = modifierKeys.find('H') != std::string::npos;
    const std::string menus = interactiveFile(h, dir, c.eventKey, c.printKey, modifierKeys,
                                              h.tmp.file("menus.txt"), family);

    std::vector<const char*> args = c.options;
    const std::string batchFile = h.tmp.file("batch.txt");
    // Kept in a named string because args stores only the pointer; a temporary would be gone
    // before the run reads it.
    const std::string outputOption = "--output=" + batchFile;
    args.push_back(outputOption.c_str());
    args.push_back(dir.c_str());
    BatchResult batch = runBatchWith(args, h.vc.clock);
    EXPECT_EQ(batch.code, 0) << c.name << ": " << batch.err;
    // Without this check two empty files would pass as equal.
    EXPECT_FALSE(menus.empty()) << c.name;
    EXPECT_EQ(readText(batchFile), menus) << c.name;
  }
}

TEST(BatchMode, WithoutAnOutputFileTheListGoesToStandardOutput) {
  ShellHarness h;
  const std::string dir = writeCoupleDatabase(h.tmp, "paf");
  const std::string file = h.tmp.file("list.txt");
  const std::string outputOption = "--output=" + file;
  ASSERT_EQ(runBatchWith({outputOption.c_str(), dir.c_str()}, h.vc.clock).code, 0);
  BatchResult toStdout = runBatchWith({dir.c_str()}, h.vc.clock);
  EXPECT_EQ(toStdout.code, 0) << toStdout.err;
  EXPECT_EQ(toStdout.out, readText(file));
  // Equality alone would also hold for two empty lists, so one known row is looked for, with its
  // carriage return still there on standard output.
  EXPECT_NE(toStdout.out.find("12 Jan 1900     1 John SMITH\r\n"), std::string::npos)
      << toStdout.out;
  // The name is joined without a separator, so dir has to end in a slash for this to look inside
  // the database directory.
  EXPECT_FALSE(fileExists(dir + "TEMP.DAT"));
  EXPECT_FALSE(fileExists(dir + "TEMP.FIL"));
}

TEST(BatchMode, FailuresAreMessagesOnTheErrorStream) {
  ShellHarness h;
  const std::string dir = writeCoupleDatabase(h.tmp, "paf");
  const std::string existing = h.tmp.file("old.txt");
  writeText(existing, "keep me");
  const std::string existingOption = "--output=" + existing;
  const std::string missing = h.tmp.path() + "missing/";
  struct Case {
    std::vector<const char*> args;
    const char* message;
  } cases[] = {
      {{missing.c_str()}, "does not exist."},
      {{"--before=1800", dir.c_str()}, "No events found."},
      {{existingOption.c_str(), dir.c_str()}, "already exists; give --force to replace it."},
      {{"--ancestors=3", dir.c_str()}, "RINs must be between 1 and 2."},
  };
  // Each refusal must give code 1, put its message on the error stream, ask for no key and leave
  // standard output empty. The couple's database has two people, which is why --ancestors=3 is
  // answered with the range 1 to 2.
  for (const Case& c : cases) {
    BatchResult result = runBatchWith(c.args, h.vc.clock);
    EXPECT_EQ(result.code, 1) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Hit any key"), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty());
  }
  // Looked at after all the cases, so that no refused run, whichever it was, has touched the old
  // file or left a work file.
  EXPECT_EQ(readText(existing), "keep me");
  EXPECT_FALSE(fileExists(dir + "TEMP.FIL"));
  EXPECT_FALSE(fileExists(dir + "TEMP.DAT"));
}

TEST(BatchMode, ForceReplacesTheOutputFile) {
  ShellHarness h;
  const std::string dir = writeCoupleDatabase(h.tmp, "paf");
  const std::string file = h.tmp.file("old.txt");
  writeText(file, "old");
  const std::string outputOption = "--output=" + file;
  BatchResult result = runBatchWith({"--force", outputOption.c_str(), dir.c_str()}, h.vc.clock);
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_NE(readText(file), "old");
}

}  // namespace
}  // namespace kelvor::testing
