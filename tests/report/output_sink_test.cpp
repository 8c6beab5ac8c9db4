/*
 * Checks the byte streams a report can be written to: a file, a work file, memory, a shell
 * command, and the printer setting that chooses between a path and a command. The tests open,
 * check the opening, write, close and only then read the result, because an old file is replaced
 * and a command's end is reported at close(). A failure can show at the open, at a write or at
 * close(), and the status keeps its words afterwards. The tests use the real file system and
 * shell.
 */
#include "report/output_sink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "report/printer_device.h"
#include "report/recoding_sink.h"
#include "support/temp_dir.h"

namespace kelvor {
namespace {

using testing::readText;
using testing::TempDir;
using testing::writeText;

// Holds CR LF, control bytes and bytes above 0x7F, so that a translation of line ends or
// characters on the way would show.
const std::string kBytes = std::string("A\x0f\r\n\x81\x94\xe1 \x0c\x12", 10);

TEST(OutputSink, FileReceivesTheBytesUnchanged) {
  TempDir dir;
  OpenedSink opening = openFileSink(dir.file("out.txt"));
  ASSERT_TRUE(opening) << opening.status().message();
  EXPECT_TRUE(opening.value()->write(kBytes));
  EXPECT_TRUE(opening.value()->close());
  EXPECT_EQ(readText(dir.file("out.txt")), kBytes);
}

// Lines of every length, written whole from their room of 120 bytes,
// mixed with plain writes and running past many of the file's blocks: the
// file and memory get exactly the lines and their CR LF, nothing of the
// rest of the room.
TEST(OutputSink, LinesFromTheirRoomGiveTheLinesAlone) {
  TempDir dir;
  OpenedSink opening = openFileSink(dir.file("out.txt"));
  ASSERT_TRUE(opening) << opening.status().message();
  MemorySink memory;
  std::string expected;
  char room[OutputSink::kLineRoom];
  for (int k = 0; k < 5000; ++k) {
    // 37 and 121 share no factor, so 121 passes in a row meet each length from 0 to 120 once: 0,
    // 37, 74, 111, then 148 - 121 = 27.
    const size_t length = static_cast<size_t>(k * 37) % (sizeof room + 1);
    for (size_t b = 0; b < sizeof room; ++b)
      room[b] = static_cast<char>(b < length ? 'a' + k % 26 : '#');
    // The cast gives both list elements the same type, which the loop needs to deduce its list.
    for (OutputSink* sink : {opening.value().get(), static_cast<OutputSink*>(&memory)}) {
      EXPECT_TRUE(sink->writeLine(room, length));
      if (k % 7 == 0) {
        EXPECT_TRUE(sink->write(kBytes));
      }
    }
    expected += std::string(room, length) + "\r\n";
    if (k % 7 == 0) expected += kBytes;
  }
  EXPECT_TRUE(opening.value()->close());
  EXPECT_EQ(readText(dir.file("out.txt")), expected);
  EXPECT_EQ(memory.bytes(), expected);
  // A closed sink takes no more lines.
  EXPECT_TRUE(memory.close());
  EXPECT_FALSE(memory.writeLine(room, 3));
  EXPECT_EQ(memory.bytes(), expected);
}

TEST(OutputSink, FileReplacesAnOldFile) {
  TempDir dir;
  // Longer than the new text, so that a tail left over from it would be seen.
  writeText(dir.file("out.txt"), "a much longer old content");
  OpenedSink opening = openFileSink(dir.file("out.txt"));
  ASSERT_TRUE(opening);
  opening.value()->write("new");
  opening.value()->close();
  EXPECT_EQ(readText(dir.file("out.txt")), "new");
}

// A file stream that ends any other way than a close without a failure
// leaves the old file whole, through a recoding stream too, and no new
// file beside it.
TEST(OutputSink, AFileNotClosedWholeLeavesTheOldOne) {
  const struct {
    const char* label;
    bool recoded;
    void (*end)(std::unique_ptr<OutputSink>&);
  } cases[] = {
      {"abandoned", false, [](std::unique_ptr<OutputSink>& s) { s->abandon(); }},
      {"abandoned, recoded", true, [](std::unique_ptr<OutputSink>& s) { s->abandon(); }},
      {"dropped unclosed", false, [](std::unique_ptr<OutputSink>& s) { s.reset(); }},
      {"dropped unclosed, recoded", true, [](std::unique_ptr<OutputSink>& s) { s.reset(); }},
      {"abandoned, then closed", false,
       [](std::unique_ptr<OutputSink>& s) {
         s->abandon();
         s->close();
       }},
  };
  for (const auto& c : cases) {
    TempDir dir;
    writeText(dir.file("out.txt"), "the old file");
    OpenedSink opening = openFileSink(dir.file("out.txt"));
    ASSERT_TRUE(opening);
    std::unique_ptr<OutputSink> sink = std::move(opening.value());
    // The recoding stream takes over the file stream, so abandoning or destroying the outer one
    // must reach the inner one.
    if (c.recoded) sink = recodingSink(std::move(sink), "UTF-8");
    ASSERT_TRUE(sink->write(kBytes));
    c.end(sink);
    EXPECT_EQ(readText(dir.file("out.txt")), "the old file") << c.label;
    // Only out.txt may be there; an unfinished copy left beside it would make the count 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1)
        << c.label;
  }
}

// KV.IDX in the data directory: a link planted under its name must not lead
// the index into NAME2.DAT; an old index is replaced.
TEST(OutputSink, WorkFileIsNeverWrittenThroughAPlantedLink) {
  TempDir dir;
  writeText(dir.file("NAME2.DAT"), "the database");
  ASSERT_EQ(symlink(dir.file("NAME2.DAT").c_str(), dir.file("KV.IDX").c_str()), 0);
  // The first pass meets the link, the second the plain file that the first one left.
  for (int pass = 0; pass < 2; ++pass) {
    OpenedSink opening = createWorkFileSink(dir.file("KV.IDX"));
    ASSERT_TRUE(opening) << opening.status().message();
    EXPECT_TRUE(opening.value()->write(kBytes));
    EXPECT_TRUE(opening.value()->close());
    EXPECT_EQ(readText(dir.file("KV.IDX")), kBytes) << pass;
  }
  // Reading KV.IDX cannot tell a replaced link from one written through, since both give kBytes;
  // the content of the database decides.
  EXPECT_EQ(readText(dir.file("NAME2.DAT")), "the database");
  EXPECT_FALSE(createWorkFileSink(dir.file("missing/KV.IDX")));
}

TEST(OutputSink, UnwritablePathsSayWhyInWords) {
  TempDir dir;
  writeText(dir.file("plain"), "x");
  struct Case {
    std::string path;
    std::string reason;
  };
  // None of these cases rests on permission bits, which would not stop a test run as root.
  const Case cases[] = {
      {dir.file("missing/out.txt"), "no such file or directory"},
      {dir.file("plain/out.txt"), "not a directory"},
      {dir.path(), "is a directory"},
      {"", "no such file or directory"},
  };
  for (const Case& c : cases) {
    OpenedSink opening = openFileSink(c.path);
    EXPECT_FALSE(opening) << c.path;
    EXPECT_EQ(opening.status().message(), c.reason) << c.path;
  }
}

TEST(OutputSink, FullDeviceFailsOnWriteOrClose) {
  OpenedSink opening = openFileSink("/dev/full");
  if (!opening) GTEST_SKIP() << "/dev/full is not available";
  // The result is left unchecked, as the error may appear here or only at close(), depending on
  // what is buffered.
  opening.value()->write(std::string(100000, 'x'));
  EXPECT_FALSE(opening.value()->close());
  EXPECT_EQ(opening.value()->status().message(), "no space left on device");
}

TEST(OutputSink, MemorySinkFailsLikeAFullDiskAtItsLimit) {
  MemorySink sink(5);
  EXPECT_TRUE(sink.write("abc"));
  // Two of the four bytes still fit under the limit of 5, so the sink ends with "abcde" although
  // the write fails.
  EXPECT_FALSE(sink.write("defg"));
  EXPECT_FALSE(sink.write("h"));
  EXPECT_EQ(sink.bytes(), "abcde");
  EXPECT_EQ(sink.status().message(), "no space left on device");
  // The first failure stays, whatever comes after it.
  const Status closed = sink.close();
  EXPECT_EQ(closed.code(), Status::Code::IOError);
  EXPECT_EQ(closed.message(), "no space left on device");
  EXPECT_EQ(sink.close().message(), "no space left on device");
}

TEST(OutputSink, PipeFeedsTheCommand) {
  TempDir dir;
  OpenedSink opening = openPipeSink("cat > '" + dir.file("printed") + "'");
  ASSERT_TRUE(opening) << opening.status().message();
  opening.value()->write(kBytes);
  // close() waits for the command, whose exit status it reports; reading the file before that
  // could find it unfinished.
  EXPECT_TRUE(opening.value()->close()) << opening.value()->status().message();
  EXPECT_EQ(readText(dir.file("printed")), kBytes);
}

TEST(OutputSink, FailingCommandsAreReported) {
  struct Case {
    const char* command;
    std::string reason;
  };
  const Case cases[] = {
      {"exit 3", "the command \"exit 3\" ended with status 3"},
      {"echo 'lp: printer offline' >&2; exit 1",
       "the command \"echo 'lp: printer offline' >&2; exit 1\" ended with status 1 (lp: printer "
       "offline)"},
  };
  for (const Case& c : cases) {
    // Opening succeeds because the shell itself starts; the command's failure is known at close().
    // The write is not checked, as the command may have ended before it.
    OpenedSink opening = openPipeSink(c.command);
    ASSERT_TRUE(opening) << c.command;
    opening.value()->write("line\r\n");
    EXPECT_FALSE(opening.value()->close()) << c.command;
    EXPECT_EQ(opening.value()->status().message(), c.reason);
  }
}

TEST(OutputSink, MissingCommandIsReportedWithWhatTheShellSaid) {
  OpenedSink opening = openPipeSink("kelvor-no-such-command-here");
  ASSERT_TRUE(opening);
  EXPECT_FALSE(opening.value()->close());
  const std::string& error = opening.value()->status().message();
  // Shells word this differently, so only the program's own start and the common ending are
  // compared.
  EXPECT_EQ(error.rfind("the command \"kelvor-no-such-command-here\" could not be run (", 0), 0u)
      << error;
  EXPECT_NE(error.find("not found)"), std::string::npos) << error;
}

TEST(OutputSink, CommandOutputDoesNotReachTheTerminal) {
  TempDir dir;
  // The test's own standard output stands for the terminal.
  std::fflush(stdout);
  // The flush above sends text already buffered to the real output; otherwise it would land in the
  // capture file.
  int saved = dup(1);
  std::FILE* capture = std::fopen(dir.file("terminal").c_str(), "wb");
  ASSERT_NE(capture, nullptr);
  dup2(fileno(capture), 1);
  OpenedSink opening = openPipeSink("cat; echo request id is lp-1; echo oops >&2");
  ASSERT_TRUE(opening);
  opening.value()->write("page");
  EXPECT_TRUE(opening.value()->close());
  // Whatever the program printed must reach the capture file before descriptor 1 is pointed back.
  std::fflush(stdout);
  dup2(saved, 1);
  ::close(saved);
  std::fclose(capture);
  EXPECT_EQ(readText(dir.file("terminal")), "");
}

TEST(OutputSink, CommandThatStopsReadingDoesNotEndTheProgram) {
  OpenedSink opening = openPipeSink("exec 0<&-; exit 0");
  ASSERT_TRUE(opening);
  bool written = true;
  // 200 writes of 4096 bytes make 819200, more than a Linux pipe holds by default (65536), so they
  // cannot all disappear into its buffer. Writing to a pipe without a reader raises SIGPIPE, which
  // by default ends the process, so getting past this loop is part of the check.
  for (int i = 0; i < 200 && written; ++i) written = opening.value()->write(std::string(4096, 'x'));
  EXPECT_FALSE(opening.value()->close());
  EXPECT_FALSE(opening.value()->status().message().empty());
}

TEST(PrinterDevice, SettingChoosesPipeOrPath) {
  TempDir dir;
  OpenedSink toFile = openPrinter(dir.file("lpt"), PrintJob{});
  ASSERT_TRUE(toFile);
  toFile.value()->write("P");
  toFile.value()->close();
  EXPECT_EQ(readText(dir.file("lpt")), "P");

  // A leading '|' makes the rest of the setting a shell command; without it the setting is a path.
  OpenedSink toPipe = openPrinter("|cat > '" + dir.file("piped") + "'", PrintJob{});
  ASSERT_TRUE(toPipe);
  toPipe.value()->write("Q");
  toPipe.value()->close();
  EXPECT_EQ(readText(dir.file("piped")), "Q");
}

TEST(PrinterDevice, EnvironmentNamesThePrinter) {
  const char* old = std::getenv(kPrinterVariable);
  // Copied at once, as the calls below may invalidate the pointer. Later, old is only compared
  // with null, to tell an unset variable from an empty one when restoring.
  std::string saved = old != nullptr ? old : "";
  unsetenv(kPrinterVariable);
  EXPECT_EQ(printerSetting(), "") << "CUPS's default printer";
  setenv(kPrinterVariable, "", 1);
  EXPECT_EQ(printerSetting(), "");
  setenv(kPrinterVariable, "/dev/usb/lp0", 1);
  EXPECT_EQ(printerSetting(), "/dev/usb/lp0");
  if (old != nullptr) {
    setenv(kPrinterVariable, saved.c_str(), 1);
  } else {
    unsetenv(kPrinterVariable);
  }
}

}  // namespace
}  // namespace kelvor
