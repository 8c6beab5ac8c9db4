/*
 * Runs whole imports, from a GEDCOM file on disk to the three PAF files in a directory, and checks
 * both the files and the words of the report. The fixture gives each test its own temporary
 * directory with a small GEDCOM file in it. Most tests call importGedcom and read the result back
 * through PafReadback, while two run the command-line tool in a shell. The failure tests also
 * check that refused or broken imports leave the target directory as it was.
 */
#include "gedcom/gedcom_import.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gedcom/paf_readback.h"
#include "platform/directory_lock.h"
#include "support/temp_dir.h"

namespace kelvor::gedcom {
namespace {

namespace fs = std::filesystem;
using kelvor::testing::PafReadback;
using kelvor::testing::readBytes;
using kelvor::testing::readText;
using kelvor::testing::TempDir;
using kelvor::testing::writeText;

// The \xE2 is the ANSEL accent, which stands before its letter. The literal is split after it
// because the following "e" is a hex digit and would be read as part of the escape. The text
// carries three planned losses: a fourth given name, a date that cannot be read and a pointer to a
// missing I9.
const char* const kSmall =
    "0 HEAD\n1 CHAR ANSEL\n"
    "0 @I1@ INDI\n1 NAME Ren\xE2"
    "e Paul Jean Marc /Dupont/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Marie /Curie/\n1 SEX F\n1 FAMS @F1@\n1 BIRT\n2 DATE sometime\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I9@\n"
    "0 TRLR\n";

class GedcomImportTest : public ::testing::Test {
 protected:
  // tmp_ must stay declared before gedcom_: members are initialized in the order of their
  // declaration, and the path is made from the directory.
  GedcomImportTest() : gedcom_(tmp_.file("family.ged")) { writeText(gedcom_, kSmall); }

  std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory iterator gives the names in no fixed order, so they are sorted before the tests
    // compare them. Capitals sort before small letters.
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir tmp_;
  std::string gedcom_;
};

TEST_F(GedcomImportTest, WritesTheDatabaseIntoANewDirectory) {
  // None of the three levels exists yet, so the import has to create them all. The path has no
  // closing slash here, unlike those from subdir().
  const std::string dir = tmp_.path() + "a/b/c";
  ImportReport report = importGedcom(gedcom_, dir, ImportOptions{});
  ASSERT_TRUE(report.ok()) << report.message;
  EXPECT_TRUE(report.status());
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}));
  PafReadback db(dir + "/");
  db.expectSound();
  // The accent and its letter have become the single byte \x82 in the database.
  EXPECT_EQ(db.name(db.individual(1).given1Link), "Ren\x82");
  EXPECT_EQ(report.lines(),
            (std::vector<std::string>{
                "2 individuals, 1 marriage, 6 names.",
                "Cut or dropped:",
                "  1 given name after the third was dropped.",
                "  1 date that could not be read was dropped.",
                "Repaired or guessed:",
                "  1 pointer to a record that does not exist or was dropped was ignored (first on "
                "line 16).",
            }));
}

TEST_F(GedcomImportTest, RefusesAnExistingDatabase) {
  // Any one of the three files is enough for a refusal, in capitals or not, and the message gives
  // the name as it is spelled on disk.
  for (const char* existing : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "name2.dat", "Marr2.Dat"}) {
    SCOPED_TRACE(existing);
    const std::string dir = tmp_.subdir(std::string("db-") + existing);
    writeText(dir + existing, "keep me");
    ImportReport report = importGedcom(gedcom_, dir, ImportOptions{});
    EXPECT_EQ(report.error, ImportError::DatabaseExists);
    EXPECT_EQ(report.message, dir + " already holds a PAF database (" + existing + ").");
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{existing});
    EXPECT_EQ(readText(dir + existing), "keep me");
  }
}

TEST_F(GedcomImportTest, ForceReplacesUnderTheExistingNames) {
  const std::string dir = tmp_.subdir("db");
  writeText(dir + "name2.dat", "old");
  writeText(dir + "INDIV2.DAT", "old");
  // The old files hold only "old", so the import must replace them without needing to read them as
  // a database.
  ImportReport report = importGedcom(gedcom_, dir, ImportOptions{true});
  ASSERT_TRUE(report.ok()) << report.message;
  // The replaced name file keeps its small letters, so no second NAME2.DAT appears beside it. The
  // marriage file was not there and gets its name in capitals.
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"INDIV2.DAT", "MARR2.DAT", "name2.dat"}));
  PafReadback db(dir);
  EXPECT_EQ(db.individualCount(), 2);
  EXPECT_EQ(db.name(db.individual(2).surnameLink), "Curie");
}

TEST_F(GedcomImportTest, FailuresAreToldInWords) {
  const std::string text = tmp_.file("notes.txt");
  writeText(text, "Dear diary\n");
  const std::string target = tmp_.path() + "out";
  struct Case {
    std::string gedcom;
    std::string dir;
    ImportError error;
    Status::Code code;  // of the report's status()
    std::string message;
  } cases[] = {
      {text, target, ImportError::NotGedcom, Status::Code::Corruption,
       text + " is not a GEDCOM file."},
      {tmp_.file("missing.ged"), target, ImportError::CannotRead, Status::Code::IOError,
       "Cannot read " + tmp_.file("missing.ged") + ": No such file or directory."},
      {tmp_.path(), target, ImportError::CannotRead, Status::Code::IOError,
       tmp_.path() + " is a directory, not a GEDCOM file."},
      {gedcom_, gedcom_, ImportError::CannotWrite, Status::Code::IOError,
       gedcom_ + " is not a directory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ImportReport report = importGedcom(c.gedcom, c.dir, ImportOptions{});
    EXPECT_EQ(report.error, c.error);
    EXPECT_EQ(report.message, c.message);
    EXPECT_EQ(report.status().code(), c.code);
    EXPECT_EQ(report.status().message(), c.message);
    EXPECT_EQ(report.lines(), std::vector<std::string>{c.message});
    // A bad input has to be found before the target directory is made.
    EXPECT_FALSE(fs::exists(target));
  }
}

// Links planted where temporary files were once written (and at the stamp
// of the cache) are never written through: the temporaries have names
// nobody can foresee and are created exclusively.
TEST_F(GedcomImportTest, PlantedLinksAreNeverWrittenThrough) {
  const std::string dir = tmp_.subdir("db");
  const std::string victim = tmp_.file("victim.txt");
  writeText(victim, "precious");
  for (const char* name : {".kelvor-import-NAME2.DAT.tmp", ".kelvor-import-INDIV2.DAT.tmp",
                           ".kelvor-import-MARR2.DAT.tmp", "SOURCE.TXT.new"}) {
    // Each link leads to the victim file, so opening one of these names for writing in the usual
    // way would follow it and overwrite "precious".
    ASSERT_EQ(::symlink(victim.c_str(), (dir + name).c_str()), 0);
  }
  ImportReport report = importGedcom(gedcom_, dir, ImportOptions{});
  ASSERT_TRUE(report.ok()) << report.message;
  EXPECT_EQ(readText(victim), "precious");
  PafReadback db(dir);
  EXPECT_EQ(db.individualCount(), report.individuals);
}

// A database that a program holds (its shared lock on NAME2.DAT) is not
// replaced under it, even with --force; once it is let go, it is.
TEST_F(GedcomImportTest, ADatabaseInUseIsNotReplaced) {
  const std::string dir = tmp_.subdir("db");
  ASSERT_TRUE(importGedcom(gedcom_, dir, ImportOptions{}).ok());
  const std::vector<uint8_t> before = readBytes(dir + "INDIV2.DAT");
  // The 6 is the length of "0 TRLR". A third person is put in before that line, so a real
  // replacement has to change INDIV2.DAT, which the last check relies on.
  writeText(gedcom_, std::string(kSmall).replace(std::string(kSmall).find("0 TRLR"), 6,
                                                 "0 @I99@ INDI\n1 NAME New /PERSON/\n0 TRLR"));
  {
    // The block ends the life of the lock before the next import. Reader and import run in the
    // same process, so the refusal needs a lock that conflicts between two holders there too.
    FileLock reader;
    ASSERT_TRUE(reader.acquire(dir + "NAME2.DAT", FileLock::Mode::Shared).isOk());
    ImportReport refused = importGedcom(gedcom_, dir, ImportOptions{true});
    EXPECT_EQ(refused.error, ImportError::DatabaseInUse);
    EXPECT_EQ(refused.status().code(), Status::Code::Busy);
    EXPECT_EQ(refused.message, dir + " is in use by kelvor now; try again when it has finished.");
    // The refusal has to come before any write: the bytes are unchanged and no temporary file is
    // left beside them.
    EXPECT_EQ(readBytes(dir + "INDIV2.DAT"), before);
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}));
  }
  ImportReport replaced = importGedcom(gedcom_, dir, ImportOptions{true});
  ASSERT_TRUE(replaced.ok()) << replaced.message;
  EXPECT_NE(readBytes(dir + "INDIV2.DAT"), before);
}

TEST_F(GedcomImportTest, FailedWriteLeavesNothingBehind) {
  // A directory where the marriage file would go makes its rename fail
  // after the other files were written.
  const std::string dir = tmp_.subdir("db");
  // A file cannot be renamed over a directory. The directory bears the name of a database file,
  // yet the expected error is CannotWrite and not DatabaseExists.
  fs::create_directories(dir + "MARR2.DAT/inside");
  ImportReport report = importGedcom(gedcom_, dir, ImportOptions{});
  EXPECT_EQ(report.error, ImportError::CannotWrite);
  // rfind with position 0 only looks at the start of the string, so this tests the prefix and
  // leaves the system's own words for the error open.
  EXPECT_EQ(report.message.rfind("Cannot write " + dir + "MARR2.DAT: ", 0), 0u) << report.message;
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"MARR2.DAT"});

  // A directory cannot be made below a regular file, so this fails one step earlier, before there
  // is a place to write to.
  ImportReport below = importGedcom(gedcom_, gedcom_ + "/sub", ImportOptions{});
  EXPECT_EQ(below.error, ImportError::CannotWrite);
  EXPECT_EQ(below.message.rfind("Cannot create the directory " + gedcom_ + "/sub: ", 0), 0u)
      << below.message;
}

// The command-line tool, when it has been built beside the program.
TEST_F(GedcomImportTest, ToolExitCodes) {
  const std::string tool = KELVOR_IMPORT_BINARY;
  if (!fs::exists(tool)) GTEST_SKIP() << tool << " is not built";
  const std::string out = tmp_.file("out.txt");
  auto run = [&](const std::string& args) {
    // Each run overwrites the output file, so its text has to be read before the next run. Error
    // output goes to the same file.
    int status = std::system((tool + " " + args + " >" + out + " 2>&1").c_str());
    // A tool ended by a signal gives -1, which matches none of the expected codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const std::string dir = tmp_.path() + "db";
  // The codes are 2 for a wrong command line, 1 for an import that failed and 0 for success. The
  // order of the runs matters: the first good run creates the database, the same command is then
  // refused, and --force gets past that.
  EXPECT_EQ(run(""), 2);
  EXPECT_NE(readText(out).find("Usage: kelvor-import [--force] [--details] FAMILY.ged DIR"),
            std::string::npos);
  EXPECT_EQ(run("--bogus " + gedcom_ + " " + dir), 2);
  EXPECT_EQ(run(gedcom_ + " " + dir + " extra"), 2);
  EXPECT_EQ(run(gedcom_ + " " + dir), 0);
  EXPECT_NE(readText(out).find("2 individuals, 1 marriage, 6 names."), std::string::npos);
  EXPECT_EQ(run(gedcom_ + " " + dir), 1);
  EXPECT_NE(readText(out).find("already holds a PAF database"), std::string::npos);
  EXPECT_EQ(run("--force " + gedcom_ + " " + dir), 0);
  EXPECT_EQ(run(tmp_.file("missing.ged") + " " + dir + "2"), 1);
}

// Every loss named with the line it stood on, in the order of the file
// (the ID number is read after the names, but told in its place).
const char* const kLossy =
    "0 HEAD\n1 CHAR UTF-8\n"                                                            // lines 1-2
    "0 @I1@ INDI\n1 NAME Anna Maria Luise Charlotte /Wintercombe-Haley-Smith/\n"        // 3-4
    "1 REFN 12345678901234\n"                                                           // 5
    "1 BIRT\n2 DATE sometime in spring\n2 PLAC Au, Bern, Ost, Schweiz, Europa, Erde\n"  // 6-8
    "1 DEAT\n2 DATE @#DHEBREW@ 1 TSH 5700\n"                                            // 9-10
    "0 @I2@ INDI\n1 NAME J\xC3\xBCrgen /M\xC3\xBCller-L\xC3\xBC"
    "denscheid-B\xC3\xBChl/\n"  // 11-12
    "0 TRLR\n";

TEST_F(GedcomImportTest, DetailsNameEachLossWithItsLine) {
  writeText(gedcom_, kLossy);
  ImportReport report = importGedcom(gedcom_, tmp_.path() + "db", ImportOptions{});
  ASSERT_TRUE(report.ok()) << report.message;
  // Both long surnames are cut to 17 characters, counted in the database's single-byte characters,
  // where \x81 takes the place of two UTF-8 bytes. The ID number keeps 10 characters, and the
  // place keeps the first four of its six parts. These lines quote names in the database's bytes,
  // and the tool's test below expects UTF-8.
  EXPECT_EQ(report.detailLines(),
            (std::vector<std::string>{
                "line 4: given name \"Charlotte\" was dropped (after the third)",
                "line 4: text \"Wintercombe-Haley-Smith\" was cut to \"Wintercombe-Haley\"",
                "line 5: ID number \"12345678901234\" was cut to \"1234567890\"",
                "line 7: date \"sometime in spring\" could not be read and was dropped",
                "line 8: place \"Au, Bern, Ost, Schweiz, Europa, Erde\" lost \"Europa, Erde\"",
                "line 10: date \"@#DHEBREW@ 1 TSH 5700\" is of another calendar and was dropped",
                "line 12: text \"M\x81ller-L\x81"
                "denscheid-B\x81hl\" was cut to \"M\x81ller-L\x81"
                "denschei\"",
            }));
  EXPECT_EQ(report.lossLines().front(), "Cut or dropped:");
}

TEST_F(GedcomImportTest, ToolNamesTheDetailsInUtf8) {
  const std::string tool = KELVOR_IMPORT_BINARY;
  writeText(gedcom_, kLossy);
  const std::string out = tmp_.file("out.txt");
  const std::string dir = tmp_.path() + "db";
  const int status =
      std::system((tool + " --details " + gedcom_ + " " + dir + " >" + out + " 2>&1").c_str());
  // Stops here with the tool's own output, since the checks below would say little about a run
  // that failed.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readText(out);
  const std::string text = readText(out);
  // The leading line end makes sure that the heading starts a line of its own.
  EXPECT_NE(text.find("\nDetails:\n  line 4: given name \"Charlotte\" was dropped"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  line 12: text \"M\xC3\xBCller-L\xC3\xBC"
                      "denscheid-B\xC3\xBChl\" was cut"),
            std::string::npos)
      << text;
  // Without --details the report stays as it was.
  ASSERT_EQ(std::system((tool + " --force " + gedcom_ + " " + dir + " >" + out + " 2>&1").c_str()),
            0);
  EXPECT_EQ(readText(out).find("Details:"), std::string::npos);
}

}  // namespace
}  // namespace kelvor::gedcom
