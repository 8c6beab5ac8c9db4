/*
 * Plays queued keys into the screen where a database directory is chosen, then reads back the
 * drawn rows, the state and the file of recent directories. A choice leads to validation, which
 * reads the file headers into the settings and rewrites the recent file with that directory first.
 * When the keys run out, KeysExhausted is thrown, and many tests use this to stop at a prompt or
 * message while it is still on the screen. Keys must therefore be queued before the call, one for
 * each message that waits. Later tests call the list, path and code page functions directly.
 */
#include "shell/data_directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include "core/screen_frame.h"
#include "platform/cp437.h"
#include "run/run_messages.h"
#include "shell/run_screens.h"
#include "shell/shell_test_support.h"

namespace kelvor {
namespace {

using testing::readText;
using testing::ShellHarness;
using testing::writeCoupleDatabase;
using testing::writeText;

// The form in which the recent file is written: CR LF after every line, the last one included. An
// empty list gives an empty text.
std::string crlfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Returns names without their path, in a set, so the order in which the system lists them does not
// matter. The iterator throws if the directory does not exist, so the caller must know that it
// does.
std::set<std::string> entriesOf(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// numbered("/old/", 2) gives /old/1/ and /old/2/. The entries already end in a slash, so reading
// and rewriting them changes nothing and they can be compared as they stand.
std::vector<std::string> numbered(const std::string& stem, int count) {
  std::vector<std::string> list;
  for (int i = 1; i <= count; ++i) list.push_back(stem + std::to_string(i) + "/");
  return list;
}

class DataDirectoryScreenTest : public ::testing::Test {
 protected:
  // Only the directory is made, not the file, so a test starts without a recent list unless it
  // writes one.
  void SetUp() override { std::filesystem::create_directories(h.tmp.file("config")); }
  void writeConfig(const std::vector<std::string>& lines) {
    writeText(h.state.configPath, crlfLines(lines));
  }
  std::string config() const { return readText(h.state.configPath); }
  ShellHarness h;
};

TEST_F(DataDirectoryScreenTest, WithoutConfigFileOffersOnlyOpenAndReturn) {
  h.keys().type("0");
  DataDirectoryScreen(h.context);
  EXPECT_EQ(h.at(8, 20, 24), "Data Directory Selection");
  // The menu text starts in column 20, hence the 19 blanks; only the blanks at the end of a row
  // are trimmed.
  EXPECT_EQ(h.screen().rowTrimmed(11), std::string(19, ' ') + "A. Open a database");
  // Reads 28 cells untrimmed: the 18 characters of the item and the 10 blanks that pad it.
  EXPECT_EQ(h.at(11, 20, 28), "A. Open a database          ");
  EXPECT_EQ(h.screen().rowTrimmed(12), std::string(19, ' ') + "0. Return to Main Menu");
  EXPECT_EQ(h.screen().rowTrimmed(13), "");
  EXPECT_FALSE(std::filesystem::exists(h.state.configPath)) << "written without a validation";
}

TEST_F(DataDirectoryScreenTest, ShowsEightRecentDirectoriesLetteredBToI) {
  writeConfig(numbered("/data/paf", 8));
  h.keys().type("0");
  DataDirectoryScreen(h.context);
  for (int i = 1; i <= 8; ++i) {
    std::string label(1, static_cast<char>('A' + i));
    EXPECT_EQ(h.screen().rowTrimmed(11 + i),
              std::string(19, ' ') + label + ". /data/paf" + std::to_string(i) + "/");
  }
  // The return item follows the last entry, so its row depends on the length of the list: 12 for
  // none, 20 for eight.
  EXPECT_EQ(h.screen().rowTrimmed(20), std::string(19, ' ') + "0. Return to Main Menu");
}

// The 19 blanks, the three characters of "B. " and 58 of the path fill the 80 columns exactly. The
// path has 118 characters, so its first 60 are cut off and the telling end stays. A path that ran
// over would spoil the row of the next entry.
TEST_F(DataDirectoryScreenTest, LongDirectoryShowsItsEndWithinItsRow) {
  std::string longDir = "/" + std::string(100, 'a') + "/end-of-the-path/";
  writeConfig({longDir, "/short/"});
  h.keys().type("0");
  DataDirectoryScreen(h.context);
  EXPECT_EQ(h.screen().rowText(12),
            std::string(19, ' ') + "B. " + longDir.substr(longDir.size() - 58));
  EXPECT_EQ(h.screen().rowTrimmed(13), std::string(19, ' ') + "C. /short/");
  EXPECT_EQ(h.screen().rowTrimmed(14), std::string(19, ' ') + "0. Return to Main Menu");
}

TEST_F(DataDirectoryScreenTest, ShowsTheFirstEightOfTwelveLinesAndRewritesAtMostEight) {
  std::string good = writeCoupleDatabase(h.tmp, "good");
  std::vector<std::string> lines = numbered("/old/", 11);
  // With the good directory in front, the eighth line is /old/7/, the one that gets the letter I.
  lines.insert(lines.begin(), good);
  writeConfig(lines);

  // "I", the eighth line, is the last one offered; it names a directory
  // that does not exist, and its message wants a key.
  h.keys().type("I ");
  h.keys().type("B");
  DataDirectoryScreen(h.context);

  EXPECT_EQ(h.screen().rowTrimmed(19), std::string(19, ' ') + "I. /old/7/");
  EXPECT_EQ(h.screen().rowTrimmed(20), std::string(19, ' ') + "0. Return to Main Menu");
  EXPECT_EQ(h.state.dataDirectory, good);
  lines.resize(8);
  EXPECT_EQ(config(), crlfLines(lines));
}

TEST_F(DataDirectoryScreenTest, ChoosingTheThirdEntryMovesItToTheFront) {
  std::string x = "/nowhere/x/", y = "/nowhere/y/", w = "/nowhere/w/";
  std::string z = writeCoupleDatabase(h.tmp, "z");
  writeConfig({x, y, z, w});
  // The third entry has the letter D, since the letters of the list begin at B.
  h.keys().type("D");
  DataDirectoryScreen(h.context);
  // The chosen entry is moved, not copied, and the others keep their order among themselves.
  EXPECT_EQ(config(), crlfLines({z, x, y, w}));
  EXPECT_EQ(h.state.dataDirectory, z);
  // The headers are read anew from the chosen directory, so the settings always belong to the
  // database that was opened last with success.
  EXPECT_EQ(h.state.settings.indivHeader, (PafFileHeader{2, 0}));
  EXPECT_EQ(h.state.settings.marrHeader, (PafFileHeader{1, 0}));
}

TEST_F(DataDirectoryScreenTest, TypedDirectoryGetsItsSlashAndPushesOutTheOldest) {
  std::vector<std::string> old = numbered("/old/", 8);
  writeConfig(old);
  std::string n = writeCoupleDatabase(h.tmp, "New");
  h.keys().type("A");
  // Typed without its final slash, which the program has to add for the path to equal n.
  h.keys().typeLine(n.substr(0, n.size() - 1));
  DataDirectoryScreen(h.context);

  std::vector<std::string> expected{n};
  // The new entry takes one of the eight places, so /old/1/ to /old/7/ stay and /old/8/ drops out.
  expected.insert(expected.end(), old.begin(), old.begin() + 7);
  EXPECT_EQ(config(), crlfLines(expected));
  EXPECT_EQ(h.state.dataDirectory, n) << "the case is kept";
  EXPECT_EQ(h.screen().rowTrimmed(22), "") << "the prompt row is blanked";
}

TEST_F(DataDirectoryScreenTest, ValidatingTheFirstEntryKeepsTheListButRewritesTheFile) {
  std::string x = writeCoupleDatabase(h.tmp, "x");
  writeText(h.state.configPath, x + "\n/nowhere/y/\n");  // LF only: the rewrite shows
  h.keys().type("B");
  DataDirectoryScreen(h.context);
  // The order was right already, so only the change from LF to CR LF can prove that the file was
  // written.
  EXPECT_EQ(config(), crlfLines({x, "/nowhere/y/"}));
}

// Enter alone clears the directory chosen before and goes back to the menu, where 0 leaves. If the
// screen had closed on the empty answer, the 0 would still be in the queue. The small letter a
// works like the capital.
TEST_F(DataDirectoryScreenTest, EmptyAnswerRedrawsTheScreenWithNoDirectory) {
  h.state.dataDirectory = "/before/";
  h.keys().type("a");
  h.keys().press(keys::kEnter);
  h.keys().type("0");
  DataDirectoryScreen(h.context);
  EXPECT_EQ(h.keys().remaining(), 0u) << "the menu was not shown again";
  EXPECT_EQ(h.state.dataDirectory, "");
  EXPECT_EQ(h.screen().rowTrimmed(22), "");
  EXPECT_EQ(h.at(8, 20, 24), "Data Directory Selection");
}

TEST_F(DataDirectoryScreenTest, PromptIsAtRow22Column25) {
  h.keys().type("A");
  h.keys().type("/some/where");
  // Enter is not queued, so the keys run out while the path is being typed and the prompt stays on
  // the screen to be read.
  EXPECT_THROW(DataDirectoryScreen(h.context), KeysExhausted);
  EXPECT_EQ(h.screen().rowTrimmed(22),
            std::string(24, ' ') + "Location of PAF database: /some/where");
}

// A refusal shows its message, waits for one key and returns to the menu. Without the blank in the
// queue the message would swallow the second A, and the rest of the keys would go astray.
TEST_F(DataDirectoryScreenTest, FailedValidationComesBackToTheScreen) {
  std::string good = writeCoupleDatabase(h.tmp, "good");
  h.keys().type("A");
  h.keys().typeLine(h.tmp.file("missing"));
  h.keys().press(' ');  // leaves the message
  h.keys().type("A");
  h.keys().typeLine(good);
  DataDirectoryScreen(h.context);
  EXPECT_EQ(h.state.dataDirectory, good);
  // The refused directory is not remembered; only a validated one enters the file.
  EXPECT_EQ(config(), crlfLines({good}));
}

// If the label were kept, the state would hold a directory together with the name of another
// database.
TEST_F(DataDirectoryScreenTest, ChoosingADirectoryReplacesADatabaseLabel) {
  std::string good = writeCoupleDatabase(h.tmp, "good");
  h.state.databaseLabel = "royal92.ged";
  h.keys().type("A");
  h.keys().typeLine(good);
  DataDirectoryScreen(h.context);
  EXPECT_EQ(h.state.databaseLabel, "");
}

struct RefusalCase {
  const char* name;
  // Prepares the candidate directory (ending in '/') in the temp dir.
  std::function<std::string(const testing::TempDir&)> make;
  // The end of the message, after the path. It tells a missing directory, one without a PAF
  // database and one with an incomplete database apart.
  const char* reason;
};

TEST(ValidateDataDirectory, RefusesIncompleteDirectoriesInWords) {
  using pafwriter::PafFiles;
  // Builds a sound set of files, so that each case below spoils it in one way only and the refusal
  // can have no other cause.
  auto files = [] { return testing::coupleDatabase().build(); };
  const RefusalCase cases[] = {
      {"missing directory", [](const auto& t) { return t.file("absent/"); }, "does not exist."},
      {"a file, not a directory",
       [](const auto& t) {
         // The path names a file but ends in a slash; it gets the same words as a directory that
         // is not there.
         writeText(t.file("plain"), "x");
         return t.file("plain/");
       },
       "does not exist."},
      {"no NAME2.DAT",
       [&](const auto& t) {
         std::string d = t.subdir("db");
         PafFiles f = files();
         f.write(d);
         // NAME2.DAT decides whether the directory counts as a PAF database at all. With it in
         // place, a fault in either of the other two files is told as an incomplete database.
         std::filesystem::remove(d + "NAME2.DAT");
         return d;
       },
       "does not contain a PAF database."},
      {"no INDIV2.DAT",
       [&](const auto& t) {
         std::string d = t.subdir("db");
         files().write(d);
         std::filesystem::remove(d + "INDIV2.DAT");
         return d;
       },
       "is not a complete PAF database."},
      {"no MARR2.DAT",
       [&](const auto& t) {
         std::string d = t.subdir("db");
         files().write(d);
         std::filesystem::remove(d + "MARR2.DAT");
         return d;
       },
       "is not a complete PAF database."},
      {"short INDIV2.DAT header",
       [&](const auto& t) {
         std::string d = t.subdir("db");
         PafFiles f = files();
         // Leaves 20 bytes, too few for the header, so finding the file is not enough: its header
         // must be readable too.
         f.indiv.resize(20);
         f.write(d);
         return d;
       },
       "is not a complete PAF database."},
      {"empty MARR2.DAT",
       [&](const auto& t) {
         std::string d = t.subdir("db");
         PafFiles f = files();
         f.marr.clear();
         f.write(d);
         return d;
       },
       "is not a complete PAF database."},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness for each case gives a new temporary directory, so the cases can all use the
    // name db.
    ShellHarness h;
    // Values that the test database does not have. They must survive even where INDIV2.DAT is
    // sound and only MARR2.DAT is bad, so neither header may be stored before both have been read.
    h.state.settings.indivHeader = {7, 3};
    std::string dir = c.make(h.tmp);
    // Listing a path that is no directory would throw. The empty set also marks that there is
    // nothing to compare afterwards.
    std::set<std::string> before =
        std::filesystem::is_directory(dir) ? entriesOf(dir) : std::set<std::string>{};
    h.state.dataDirectory = dir.substr(0, dir.size() - 1);  // the '/' is added

    EXPECT_THROW(validateDataDirectory(h.context), KeysExhausted);  // waits on the message

    std::string line = "The directory you have selected " + dir + " " + c.reason;
    // The length of the temporary path decides how many rows the message wraps to, so the rows
    // below it are counted from here: one blank row, then the request for a key.
    int rows = testing::messageRowCount(line);
    EXPECT_EQ(h.joinedMessage(1, rows), line);
    EXPECT_EQ(h.screen().rowTrimmed(rows + 1), "");
    EXPECT_EQ(h.screen().rowTrimmed(rows + 2), "Hit any key to try again.");
    // The refused directory is cleared from the state, so nothing later can take it for an open
    // database.
    EXPECT_EQ(h.state.dataDirectory, "");
    EXPECT_EQ(h.state.settings.indivHeader, (PafFileHeader{7, 3})) << "headers read last stay";
    EXPECT_FALSE(std::filesystem::exists(h.state.configPath));
    if (!before.empty()) {
      EXPECT_EQ(entriesOf(dir), before) << "something was written in it";
    }
  }
}

// Any key will do, even a function key that types no character.
TEST(ValidateDataDirectory, RefusalWaitsForAKeyThenClearsTheScreen) {
  ShellHarness h;
  h.state.dataDirectory = h.tmp.file("absent");
  h.keys().press(keys::kF1);
  EXPECT_FALSE(validateDataDirectory(h.context));
  // The 25 rows of the screen are joined by 24 line ends, so an empty screen dumps as just those.
  EXPECT_EQ(h.screen().dump(), std::string(24, '\n'));
  EXPECT_EQ(h.keys().remaining(), 0u);
}

TEST(ValidateDataDirectory, AcceptsLowerCaseFileNames) {
  ShellHarness h;
  std::string dir = h.tmp.subdir("lower");
  // The mixed case of Marr2.Dat shows that names are compared without regard to case; trying all
  // capitals and then all small letters would miss it.
  testing::coupleDatabase().build().write(dir, "name2.dat", "indiv2.dat", "Marr2.Dat");
  h.state.dataDirectory = dir;
  EXPECT_TRUE(validateDataDirectory(h.context));
  EXPECT_EQ(h.state.settings.indivHeader, (PafFileHeader{2, 0}));
  EXPECT_EQ(h.state.settings.marrHeader, (PafFileHeader{1, 0}));
  EXPECT_EQ(readText(h.state.configPath), crlfLines({dir}));
}

// A later start from another working directory must still find the entry.
TEST(ValidateDataDirectory, RemembersARelativeDirectoryByItsFullPath) {
  ShellHarness h;
  const std::string dir = writeCoupleDatabase(h.tmp, "work/paf");
  {
    testing::WorkingDirectory cwd(h.tmp.file("work"));
    // Relative to the work directory this names the database made above. The check of the file
    // below expects the full path without the "./".
    h.state.dataDirectory = "./paf";
    EXPECT_TRUE(validateDataDirectory(h.context));
  }
  EXPECT_EQ(h.state.dataDirectory, "./paf/") << "the status line shows it as typed";
  EXPECT_EQ(readText(h.state.configPath), crlfLines({dir}));
}

TEST(ValidateDataDirectory, TildeMeansTheHomeDirectory) {
  ShellHarness h;
  std::string dir = writeCoupleDatabase(h.tmp, "home/paf");
  const char* saved = std::getenv("HOME");
  // Copied at once, because setenv may overwrite the text that getenv points to.
  std::string savedHome = saved != nullptr ? saved : "";
  setenv("HOME", h.tmp.file("home").c_str(), 1);
  h.state.dataDirectory = "~/paf";
  bool valid = validateDataDirectory(h.context);
  // HOME belongs to the whole process, so it is put back before the expectations run. A variable
  // that was not set is removed again rather than left empty.
  if (saved != nullptr) {
    setenv("HOME", savedHome.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
  EXPECT_TRUE(valid);
  // Unlike a relative path, the tilde is replaced in the state as well, not only in the recent
  // file.
  EXPECT_EQ(h.state.dataDirectory, dir);
}

TEST(ValidateDataDirectory, UnwritableConfigFileIsToldOnceAndNotFatal) {
  ShellHarness h;
  // A plain file stands where the config directory would have to be, so the write fails whatever
  // rights the user has.
  writeText(h.tmp.file("afile"), "not a directory");
  h.state.configPath = h.tmp.file("afile/KELVOR.CFG");
  std::string dir = writeCoupleDatabase(h.tmp, "db");

  h.state.dataDirectory = dir;
  // The keys run out at the message about the list, which comes after the directory has been
  // accepted.
  EXPECT_THROW(validateDataDirectory(h.context), KeysExhausted);
  std::string line =
      "The list of recent directories could not be saved in " + h.state.configPath + ".";
  int rows = testing::messageRowCount(line);
  EXPECT_EQ(h.joinedMessage(1, rows), line);
  EXPECT_EQ(h.screen().rowTrimmed(rows + 1), "");
  EXPECT_EQ(h.screen().rowTrimmed(rows + 2), "Hit any key to continue.");
  EXPECT_EQ(h.state.dataDirectory, dir) << "the directory is still accepted";

  // Still no keys are queued, so a second message would throw here. Returning true proves that the
  // failure is told once only.
  h.state.dataDirectory = dir;
  EXPECT_TRUE(validateDataDirectory(h.context)) << "asked for a key a second time";
  EXPECT_EQ(h.state.settings.indivHeader, (PafFileHeader{2, 0}));
  // The three database files are all there is; a failed save must not fall back to writing into
  // the database directory.
  EXPECT_EQ(entriesOf(dir).size(), 3u);
}

TEST(ValidateDataDirectory, CreatesTheUserConfigDirectoryWhenFirstWriting) {
  ShellHarness h;
  // An empty path makes the program look for the place itself, which the variable set below points
  // into the temporary directory. Nothing has been created there yet, so both xdg and kelvor have
  // to be made.
  h.state.configPath.clear();
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  std::string savedValue = saved != nullptr ? saved : "";
  setenv("XDG_CONFIG_HOME", h.tmp.file("xdg").c_str(), 1);
  std::string dir = writeCoupleDatabase(h.tmp, "db");
  h.state.dataDirectory = dir;
  bool valid = validateDataDirectory(h.context);
  if (saved != nullptr) {
    setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  EXPECT_TRUE(valid);
  EXPECT_EQ(readText(h.tmp.file("xdg/kelvor/KELVOR.CFG")), crlfLines({dir}));
  // The finished file is alone in the directory, without a temporary file beside it.
  EXPECT_EQ(entriesOf(h.tmp.file("xdg/kelvor")), (std::set<std::string>{"KELVOR.CFG"}));
}

TEST(RecentFile, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  testing::TempDir tmp;
  std::string path = tmp.file("KELVOR.CFG");
  // The old content is the longer one, so writing over it in place without cutting the file would
  // leave its tail behind.
  writeText(path, "a much longer old content than the new one\r\n/x/\r\n/y/\r\n");
  ASSERT_TRUE(writeRecentFile(path, {"/new/"}));
  EXPECT_EQ(readText(path), "/new/\r\n");
  EXPECT_EQ(entriesOf(tmp.path()), (std::set<std::string>{"KELVOR.CFG"}));
}

TEST(RecentFile, FailedWriteLeavesNoTemporaryFile) {
  testing::TempDir tmp;
  std::string folder = tmp.subdir("cfg");
  writeText(folder + "other.txt", "x");
  // Renaming onto a directory that is not empty fails, also for root.
  std::filesystem::create_directories(folder + "KELVOR.CFG/inside");
  EXPECT_FALSE(writeRecentFile(folder + "KELVOR.CFG", {"/new/"}));
  // The clean-up after the failure takes away the temporary file only; the unrelated file and the
  // directory in the way both remain.
  EXPECT_EQ(entriesOf(folder), (std::set<std::string>{"KELVOR.CFG", "other.txt"}));
}

struct ReadCase {
  const char* name;
  std::string content;
  std::vector<std::string> expected;
};

TEST(RecentFile, ReadsAtMostEightLinesAsDirectories) {
  std::vector<std::string> twelve = numbered("/d", 12);
  std::string twelveText;
  for (const std::string& d : twelve) twelveText += d + "\r\n";
  // An empty line is not skipped: the slash is added to nothing and gives "/". A last line without
  // a line end still counts, and lines after the eighth are ignored.
  const ReadCase cases[] = {
      {"empty file", "", {}},
      {"CR LF lines", "/a/\r\n/b/\r\n", {"/a/", "/b/"}},
      {"slash appended, case kept", "/Data/Paf\r\n", {"/Data/Paf/"}},
      {"LF only and no final line end", "/a\n/b", {"/a/", "/b/"}},
      {"empty line", "\r\n/b/\r\n", {"/", "/b/"}},
      {"twelve lines", twelveText, std::vector<std::string>(twelve.begin(), twelve.begin() + 8)},
  };
  for (const ReadCase& c : cases) {
    testing::TempDir tmp;
    writeText(tmp.file("KELVOR.CFG"), c.content);
    EXPECT_EQ(readRecentFile(tmp.file("KELVOR.CFG")), c.expected) << c.name;
  }
  // A file that is not there reads as an empty list, which is the case at the first start.
  EXPECT_EQ(readRecentFile("/nonexistent/KELVOR.CFG"), std::vector<std::string>{});
}

TEST(RecentFile, OverlongLineIsCut) {
  testing::TempDir tmp;
  writeText(tmp.file("KELVOR.CFG"), "/" + std::string(100000, 'a') + "\r\n/b/\r\n");
  std::vector<std::string> list = readRecentFile(tmp.file("KELVOR.CFG"));
  // Exactly two entries: the rest of the cut line is thrown away up to its line end. Were it read
  // on as further lines, it would fill the list with pieces of one path.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_LT(list[0].size(), 5000u);
  EXPECT_EQ(list[1], "/b/");
}

struct PutFirstCase {
  const char* name;
  std::vector<std::string> list;
  std::string directory;
  std::vector<std::string> expected;
};

TEST(PutFirst, MovesTheDirectoryToTheFront) {
  std::vector<std::string> eight = numbered("/o", 8);
  // A new entry pushes /o8/ out of a full list, whereas moving /o8/ itself to the front loses
  // nothing. In both cases /o1/ to /o7/ follow the first entry.
  std::vector<std::string> newAndSeven{"/n/"};
  newAndSeven.insert(newAndSeven.end(), eight.begin(), eight.begin() + 7);
  std::vector<std::string> lastToFront{"/o8/"};
  lastToFront.insert(lastToFront.end(), eight.begin(), eight.begin() + 7);
  // The comparison is of the exact text, so /A/ and /a/ are two entries, as they are two
  // directories where the file system tells case apart.
  const PutFirstCase cases[] = {
      {"empty list", {}, "/n/", {"/n/"}},
      {"third of four", {"X", "Y", "Z", "W"}, "Z", {"Z", "X", "Y", "W"}},
      {"already first", {"X", "Y"}, "X", {"X", "Y"}},
      {"new into a short list", {"X", "Y"}, "N", {"N", "X", "Y"}},
      {"new into a full list", eight, "/n/", newAndSeven},
      {"last of a full list", eight, "/o8/", lastToFront},
      {"exact text only", {"/a/"}, "/A/", {"/A/", "/a/"}},
  };
  for (const PutFirstCase& c : cases) {
    std::vector<std::string> list = c.list;
    putFirst(list, c.directory);
    EXPECT_EQ(list, c.expected) << c.name;
  }
}

TEST(RecentFilePath, PrefersTheConfiguredPathThenTheUserDirectoryThenTheProgram) {
  EXPECT_EQ(chooseRecentFilePath("/t/K.CFG", "/home/u/.config/kelvor/", "/usr/bin/kelvor"),
            "/t/K.CFG");
  EXPECT_EQ(chooseRecentFilePath("", "/home/u/.config/kelvor/", "/usr/bin/kelvor"),
            "/home/u/.config/kelvor/KELVOR.CFG");
  // The last choice is the directory of the program: /opt/kv/kelvor loses its file name and
  // KELVOR.CFG takes its place.
  EXPECT_EQ(chooseRecentFilePath("", "", "/opt/kv/kelvor"), "/opt/kv/KELVOR.CFG");
  // With none of the three known there is no place for the file, and the path is empty.
  EXPECT_EQ(chooseRecentFilePath("", "", ""), "");
}

TEST(DirectoryText, AppendsTheSlashAndKeepsTheCase) {
  EXPECT_EQ(directoryText("/Data/Paf"), "/Data/Paf/");
  EXPECT_EQ(directoryText("/Data/Paf/"), "/Data/Paf/");
  // A blank at the end can be part of the name, so it is kept and the slash goes after it.
  EXPECT_EQ(directoryText("/Data/Paf "), "/Data/Paf /");
  // Nothing becomes the root directory, so an empty answer has to be dealt with before this
  // function is called.
  EXPECT_EQ(directoryText(""), "/");
}

}  // namespace
}  // namespace kelvor

namespace kelvor {
namespace {

// A directory typed with accented letters (code page 437 keys) is found
// under its UTF-8 name, and the status line draws it through the code page.
TEST(TypedPaths, AnAccentedDirectoryIsFoundUnderItsUtf8Name) {
  testing::ShellHarness h;
  std::filesystem::create_directories(h.tmp.file("config"));
  // The accented letter is the two bytes C3 A9 in UTF-8 and the one byte 82 in code page 437. The
  // literal is split because the a that follows is itself a hex digit and would be read as part of
  // the escape.
  const std::string dir = h.tmp.file(
      "G\xC3\xA9n\xC3\xA9"
      "alogie");
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(testing::coupleDatabase().write(dir + "/"));
  h.keys().type("a");
  h.keys().type(
      h.tmp.file("G\x82n\x82"
                 "alogie"));
  h.keys().press(keys::kEnter);
  DataDirectoryScreen(h.context);
  EXPECT_EQ(h.state.dataDirectory, dir + "/");
  drawBanner(h.context);
  // The end of the path has to show within the first 30 cells of the bottom row, one cell to a
  // letter.
  const std::string shown = h.screen().rowText(25).substr(0, 30);
  EXPECT_NE(shown.find("G\x82n\x82"
                       "alogie/"),
            std::string::npos)
      << shown;
}

// Paths are kept in UTF-8 and drawn through the code page wherever they
// show: the rows of recent directories and the messages that name a path.
const std::string kAccentedUtf8 =
    "G\xC3\xA9n\xC3\xA9"
    "alogie";
// The same ten letters as above, in 10 bytes instead of 12. A width counted on the UTF-8 text
// would therefore be wrong on the screen.
const std::string kAccentedCp437 =
    "G\x82n\x82"
    "alogie";

TEST(PathsOnScreen, RecentDirectoriesAreDrawnThroughTheCodePage) {
  testing::ShellHarness h;
  std::filesystem::create_directories(h.tmp.file("config"));
  const std::string longDir = "/" + std::string(60, 'a') + "/" + kAccentedUtf8 + "/";
  testing::writeText(h.state.configPath,
                     "/home/anne/" + kAccentedUtf8 + "/\r\n" + longDir + "\r\n");
  h.keys().type("0");
  DataDirectoryScreen(h.context);
  EXPECT_EQ(h.screen().rowTrimmed(12),
            std::string(19, ' ') + "B. /home/anne/" + kAccentedCp437 + "/");
  // Cut to its row as drawn: 58 cells, the end of the path.
  const std::string drawn = "/" + std::string(60, 'a') + "/" + kAccentedCp437 + "/";
  // The drawn path has 73 characters, so the first 15 go. Cutting the 75 bytes of UTF-8 to 58
  // before the conversion would leave only 56 cells.
  EXPECT_EQ(h.screen().rowText(13), std::string(19, ' ') + "C. " + drawn.substr(drawn.size() - 58));
}

TEST(PathsOnScreen, MessagesThatNameAPathDrawItThroughTheCodePage) {
  testing::ShellHarness h;
  std::filesystem::create_directories(h.tmp.file("config"));
  h.state.dataDirectory = h.tmp.file(kAccentedUtf8);
  h.keys().press(' ');
  EXPECT_FALSE(validateDataDirectory(h.context));
  // The message is gone after the key; the refusal is shown again without it.
  testing::ShellHarness shown;
  shown.state.dataDirectory = h.tmp.file(kAccentedUtf8);
  EXPECT_THROW(validateDataDirectory(shown.context), KeysExhausted);
  // The path may wrap, so three rows are joined before the name is looked for.
  const std::string message = shown.joinedMessage(1, 3);
  EXPECT_NE(message.find("/" + kAccentedCp437 + "/ does not exist."), std::string::npos) << message;
  // C3 is the first byte of the accented letter in UTF-8; finding it would mean that some of the
  // path was drawn unconverted.
  EXPECT_EQ(message.find("\xC3"), std::string::npos) << message;

  // A failed output file, told by the run.
  testing::ShellHarness run;
  run.state.reportTitle = "All birthdays";
  EXPECT_THROW(
      showRunRefusal(run.context, "The file /tmp/caf\xC3\xA9/list.txt could not be written."),
      KeysExhausted);
  EXPECT_EQ(run.screen().rowTrimmed(18), "The file /tmp/caf\x82/list.txt could not be written.");
}

// The recent file holds one directory to a line, so this name would come back as two entries. The
// directory exists and holds a sound database, which leaves the line end as the only ground for
// the refusal.
TEST(TypedPaths, ADirectoryWithALineEndIsRefused) {
  testing::ShellHarness h;
  const std::string dir = h.tmp.file("two\nlines");
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(testing::coupleDatabase().write(dir + "/"));
  h.state.dataDirectory = dir;
  EXPECT_FALSE(openDataDirectory(h.context).isOk());
  EXPECT_TRUE(readRecentFile(h.state.configPath).empty());
}

TEST(CodePageText, Utf8IsDrawnThroughTheCodePage) {
  EXPECT_EQ(cp437FromUtf8("caf\xC3\xA9"), "caf\x82");
  // The euro sign has no place in code page 437, and its three bytes become a single question
  // mark. A byte that is not valid UTF-8 becomes one too, and the text after it is still
  // converted.
  EXPECT_EQ(cp437FromUtf8("\xE2\x82\xAC and \xFF"), "? and ?");
  // Going to UTF-8 and back must give the same bytes, or a typed path would be drawn differently
  // from what was typed.
  EXPECT_EQ(cp437FromUtf8(utf8FromCp437("M\x81ller \x9A")), "M\x81ller \x9A");
}

// A KELVOR.CFG.XXXXXX left by a killed write goes with the next write.
TEST(RecentFileTemporaries, StaleOnesAreRemoved) {
  testing::TempDir tmp;
  const std::string stale = tmp.file("KELVOR.CFG.abc123");
  // This one has just been written and could belong to a write still going on in another run, so
  // age, not the name alone, must decide what is removed.
  const std::string fresh = tmp.file("KELVOR.CFG.def456");
  testing::writeText(stale, "old");
  testing::writeText(fresh, "being written");
  // The two entries are the access time and the modification time, in seconds since 1970; both are
  // put many years back.
  const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), times, 0), 0);
  ASSERT_TRUE(writeRecentFile(tmp.file("KELVOR.CFG"), {"/a/"}));
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(fresh));
}

}  // namespace
}  // namespace kelvor
