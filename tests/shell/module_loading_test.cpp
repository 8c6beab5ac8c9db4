// The large libraries (Cairo and Pango, libical, libcups, ICU) are loaded only
// by the runs that use them: the real program, started with the dynamic
// loader's trace, loads none of them for --version, --help or a list, and
// loads its module for a PDF or an iCalendar file. A module that cannot be
// loaded is told in words, in batch mode and on the full screen, before
// the output file replaces anything.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/loadable_module.h"
#include "report/output_pass.h"
#include "report/run_fixture.h"
#include "shell/batch_mode.h"
#include "shell/command_line.h"
#include "shell/run_output.h"
#include "support/captured_stream.h"
#include "support/journey.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace kelvor::testing {
namespace {

// Looked for as parts of names, so one entry covers a family: "libpango" also finds libpangocairo,
// and "libkelvor-" finds each of the program's own modules. The same list serves the loader's
// trace and the memory map of a running program.
const std::vector<std::string> kModuleLibraries = {
    "libkelvor-", "libcairo", "libpango", "libglib",   "libgobject",
    "libcups",    "libical",  "libicu",   "libgnutls", "libxlsxwriter"};

// What the dynamic loader reports loading while the program runs.
std::string loaderTrace(const std::string& arguments) {
  // The order of the redirections matters. Standard error, where the loader writes its trace, goes
  // to the pipe first, and only then is standard output thrown away; the other way round both
  // would be lost.
  const CommandResult result = runCommand("LD_DEBUG=libs " + std::string(KELVOR_BINARY) + " " +
                                          arguments + " 2>&1 >/dev/null");
  EXPECT_EQ(result.status, 0) << arguments << "\n" << result.output;
  return result.output;
}

// The text goes through the shell unquoted: `options` may therefore hold several words, but the
// paths must contain no blanks. --before=9999 keeps the upper year limit from dropping events.
std::string batch(const TempDir& dir, const std::string& output, const std::string& options) {
  return "--batch --force --before=9999 --output=" + dir.file(output) + " " + options + " " +
         std::string(KELVOR_SOURCE_DIR) + "/samples/family";
}

TEST(ModuleLoading, RunsWithoutAModuleLoadNoneOfTheLargeLibraries) {
  TempDir dir;
  for (const std::string& arguments :
       {std::string("--version"), std::string("--help"),
        batch(dir, "births.txt", "--events=all-birthdays --to=plain"),
        batch(dir, "marriages.txt", "--events=all-marriages --to=plain --index"),
        batch(dir, "births.csv", "--events=all-birthdays --to=csv")}) {
    const std::string trace = loaderTrace(arguments);
    // Proves that there is a trace at all. Without it, an empty output would pass every check
    // below, since they only look for names that must be absent.
    EXPECT_NE(trace.find("libc.so"), std::string::npos) << "no trace for " << arguments;
    for (const std::string& library : kModuleLibraries) {
      EXPECT_EQ(trace.find(library), std::string::npos) << arguments << " loads " << library;
    }
  }
}

// Unicode's capitals are for the texts of GEDCOM files: a PAF database's
// run, to any output, loads neither their module nor ICU (which only
// libical brings in, for an iCalendar file).
TEST(ModuleLoading, APafRunToAnyOutputLoadsNoUnicodeModule) {
  struct Output {
    const char* file;
    const char* options;
  };
  const Output outputs[] = {
      {"births.txt", "--to=plain"},      {"births-utf8.txt", "--to=plain --encoding=utf-8"},
      {"births.cq", "--to=comma-quote"}, {"births.cal", "--to=calendar"},
      {"births.csv", "--to=csv"},        {"births.html", "--to=html"},
      {"births.ics", "--to=ics"},        {"births.pdf", "--to=pdf"},
      {"births.xlsx", "--to=xlsx"},      {"upcoming.txt", "--upcoming=30"},
  };
  TempDir dir;
  for (const Output& output : outputs) {
    // Made a std::string so that the comparison with "--to=ics" below compares the text; two const
    // char* would compare addresses.
    const std::string options = output.options;
    const std::string trace = loaderTrace(batch(dir, output.file, options));
    EXPECT_NE(trace.find("libc.so"), std::string::npos) << "no trace for " << options;
    EXPECT_EQ(trace.find("libkelvor-unicode"), std::string::npos) << options;
    // The iCalendar run is excused from this check alone; the Unicode module must be absent there
    // too.
    if (options != "--to=ics") {
      EXPECT_EQ(trace.find("libicu"), std::string::npos) << options;
    }
  }
}

// The libraries mapped into the full-screen program at its main menu.
TEST(ModuleLoading, TheFullScreenProgramStartsWithoutTheLargeLibraries) {
  KELVOR_REQUIRE_TMUX();
  JourneyHome home;
  TmuxSession tmux;
  ASSERT_TRUE(tmux.start(home.command({home.data()})));
  // Waits for the menu, so that the map is read once the program has finished starting and not
  // halfway through it.
  ASSERT_TRUE(tmux.waitForText("E. Execution"));
  const int program = tmux.findProcess(KELVOR_BINARY);
  ASSERT_GT(program, 0);
  // Linux lists here the files mapped into the process. Unlike the loader's trace, this needs no
  // output stream of a program that is busy drawing on its terminal.
  const std::string maps = readText("/proc/" + std::to_string(program) + "/maps");
  // The counterpart of libc.so in the traces: the screen library must be there, or the map is not
  // that of the running program and the absences below mean nothing.
  EXPECT_NE(maps.find("libncursesw"), std::string::npos) << maps;
  for (const std::string& library : kModuleLibraries) {
    EXPECT_EQ(maps.find(library), std::string::npos) << "the main menu has " << library;
  }
}

// Each run is checked both ways: its own module and library appear in the trace, and the other
// format's library does not. The file's first bytes then show that the loaded module really wrote
// the output.
TEST(ModuleLoading, APdfOrICalendarRunLoadsItsModuleAlone) {
  TempDir dir;
  const std::string pdf = loaderTrace(batch(dir, "births.pdf", "--to=pdf"));
  EXPECT_NE(pdf.find("libkelvor-pdf.so"), std::string::npos);
  EXPECT_NE(pdf.find("libpangocairo"), std::string::npos);
  EXPECT_EQ(pdf.find("libical"), std::string::npos);
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  EXPECT_EQ(readText(dir.file("births.pdf")).rfind("%PDF-", 0), 0u);

  const std::string ics = loaderTrace(batch(dir, "births.ics", "--to=ics"));
  EXPECT_NE(ics.find("libkelvor-ics.so"), std::string::npos);
  EXPECT_NE(ics.find("libical"), std::string::npos);
  EXPECT_EQ(ics.find("libcairo"), std::string::npos);
  EXPECT_EQ(readText(dir.file("births.ics")).rfind("BEGIN:VCALENDAR", 0), 0u);
}

TEST(ModuleLoading, ASpreadsheetRunLoadsItsModuleAlone) {
  TempDir dir;
  const std::string xlsx = loaderTrace(batch(dir, "births.xlsx", "--to=xlsx"));
  EXPECT_NE(xlsx.find("libkelvor-xlsx.so"), std::string::npos);
  EXPECT_NE(xlsx.find("libxlsxwriter"), std::string::npos);
  EXPECT_EQ(xlsx.find("libical"), std::string::npos);
  EXPECT_EQ(xlsx.find("libcairo"), std::string::npos);
  // An .xlsx file is a ZIP archive, and those begin with the letters PK.
  EXPECT_EQ(readText(dir.file("births.xlsx")).rfind("PK", 0), 0u);
}

TEST(ModuleLoading, TheInstalledProgramLoadsTheInstalledModules) {
  TempDir stage;
  // DESTDIR goes in front of the prefix, so /opt/kelvor ends up inside the temporary directory and
  // the real /opt stays untouched.
  const CommandResult install = runCommand("DESTDIR=" + stage.path() + " cmake --install " +
                                           KELVOR_BUILD_DIR + " --prefix /opt/kelvor 2>&1");
  ASSERT_EQ(install.status, 0) << install.output;
  const std::string root = stage.path() + "opt/kelvor/";
  TempDir dir;
  const CommandResult run = runCommand("LD_DEBUG=libs " + root + "bin/kelvor " +
                                       batch(dir, "births.ics", "--to=ics") + " 2>&1 >/dev/null");
  EXPECT_EQ(run.status, 0) << run.output;
  // The whole path is compared, because the name alone would also match a module taken from the
  // build directory. The program runs from the staging directory and not from the prefix it was
  // installed for, so it has to find its modules there.
  EXPECT_NE(run.output.find(root + "lib/kelvor/libkelvor-ics.so"), std::string::npos) << run.output;
  EXPECT_EQ(readText(dir.file("births.ics")).rfind("BEGIN:VCALENDAR", 0), 0u);
}

// The program alone, without a module beside it: told in words, and the
// run fails.
TEST(ModuleLoading, AProgramWithoutItsModulesSaysSo) {
  TempDir dir;
  // Placed in a "bin" directory because the modules are sought beside it, in ../lib/kelvor; the
  // expected message names that path under the temporary directory.
  const std::string program = dir.subdir("bin") + "kelvor";
  std::filesystem::copy_file(KELVOR_BINARY, program);
  // Sets the owner's execute permission outright, so that the copy can be started.
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  const CommandResult run =
      runCommand(program + " " + batch(dir, "births.pdf", "--to=pdf") + " 2>&1");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "kelvor: The PDF calendar needs libkelvor-pdf.so: " + dir.path() +
                            "lib/kelvor/libkelvor-pdf.so: cannot open shared object "
                            "file: No such file or directory\n");
  // The run must leave no file behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(dir.file("births.pdf")));
}

// `failureStart` holds only the fixed beginning of the message. The path and the loader's own
// words follow it, and the test looks for the latter separately.
struct MissingModuleCase {
  const char* destination;
  const char* file;
  std::string failureStart;
};

const MissingModuleCase kMissingModuleCases[] = {
    {"--to=pdf", "births.pdf", "kelvor: The PDF calendar needs libkelvor-pdf.so: "},
    {"--to=ics", "births.ics", "kelvor: The iCalendar file needs libkelvor-ics.so: "},
    {"--to=xlsx", "births.xlsx", "kelvor: The spreadsheet file needs libkelvor-xlsx.so: "},
};

// Runs inside the test process, so an empty directory can stand in for the module directory
// without copying the program.
TEST(ModuleLoading, AMissingModuleFailsTheBatchRunAndLeavesTheFileAlone) {
  TempDir dir;
  const std::string empty = dir.subdir("no-modules");
  const std::string database = std::string(KELVOR_SOURCE_DIR) + "/samples/family";
  for (const MissingModuleCase& c : kMissingModuleCases) {
    const std::string output = "--output=" + dir.file(c.file);
    // With --force the run is allowed to replace this file, so its old content survives only if
    // the module is loaded before the output is touched.
    writeText(dir.file(c.file), "an earlier file");
    // The vector holds bare pointers into `output` and `database`, so both strings must outlive
    // the parsing.
    std::vector<const char*> args{"kelvor",      "--batch",      "--force",
                                  c.destination, output.c_str(), database.c_str()};
    const CommandLine line = parseCommandLine(static_cast<int>(args.size()), args.data(), 2026);
    ASSERT_EQ(line.mode, CommandLine::Mode::Batch) << line.error;
    FixedTime time(LocalTime{2026, 12, 24, 9, 0, 0});
    std::FILE* err = std::tmpfile();
    // Has to be a named object: a temporary would be destroyed at the end of its own statement,
    // before runBatch starts.
    ModuleDirectoryForTests directory(empty);
    EXPECT_EQ(runBatch(line, BatchEnvironment{time, stdout, err}), 1);
    const std::string words = testing::readAndClose(err);
    EXPECT_EQ(words.rfind(c.failureStart, 0), 0u) << words;
    EXPECT_NE(words.find("cannot open shared object file"), std::string::npos) << words;
    EXPECT_EQ(readText(dir.file(c.file)), "an earlier file") << c.destination;
  }
}

// The batch run ends with code 1, but here the message waits for a key and the menu after the run
// follows. The two key presses answer these two stops in that order.
TEST(ModuleLoading, AMissingModuleIsShownOnTheScreenAndTheRunGoesOn) {
  for (PrintOption option : {PrintOption::PdfFile, PrintOption::ICalendarFile}) {
    RunFixture f;
    TempDir empty;
    f.useFile(option, "calendar.out");
    writeText(f.file("calendar.out"), "an earlier file");
    f.writeEntries({f.birthday(dateKey(5, 1, 1990), 1, 1)});
    f.keyboard.press({' '});  // after the message
    f.keyboard.press({'d'});  // Return to Main Menu
    {
      // The inner block limits the replaced module directory to the run itself; the checks come
      // after its end.
      ModuleDirectoryForTests directory(empty.path());
      runOutput(f.context, f.run, f.devices);
    }
    // Both keys must have been used: a key left over would mean that the message or the menu never
    // asked for one.
    EXPECT_EQ(f.keyboard.remaining(), 0u);
    ASSERT_FALSE(f.keyboard.pages.empty());
    // The rows are joined because the message, with its long path, can run over more than one of
    // them.
    const std::string shown = RunFixture::joinedRows(f.keyboard.pages[0], 18, 4);
    const std::string start = option == PrintOption::PdfFile
                                  ? "The PDF calendar needs libkelvor-pdf.so: " + empty.path()
                                  : "The iCalendar file needs libkelvor-ics.so: " + empty.path();
    EXPECT_EQ(shown.rfind(start, 0), 0u) << shown;
    EXPECT_NE(f.keyboard.pages[0].find("Hit any key to continue."), std::string::npos);
    EXPECT_EQ(readText(f.file("calendar.out")), "an earlier file");
    // The first page is the screen at the message, the second the one at the next key: the menu
    // was reached in spite of the failure.
    EXPECT_NE(f.keyboard.pages[1].find("Run Again Options"), std::string::npos);
  }
}

}  // namespace
}  // namespace kelvor::testing
