/*
 * Drives selectAndSort from database files on disk to the sorted work file, and checks what a run
 * leaves behind when it succeeds, finds nothing, is cancelled or fails. Most tests fill a
 * SelectionFixture with a small database, call runCapturing and then look at three things: the
 * returned status code, the screens recorded at each wait for a key, and the files, handles and
 * array still held by the run state. On success the sorted file stays open and the unsorted one is
 * gone; on failure both work files and the open database files must be gone too. The last tests
 * call the failure functions directly, without a database.
 */
#include "selection/run_driver.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "core/screen_frame.h"
#include "paf/bytes.h"
#include "recordarray/record_array.h"
#include "run/run_messages.h"
#include "search/identify_individual.h"
#include "selection/selection_fixture.h"
#include "shell/execution.h"
#include "shell/run_screens.h"
#include "support/screen_context.h"

namespace kelvor {
namespace {

using testing::CapturingKeyboard;
using testing::dumpRow;
using testing::marriage;
using testing::PafDatabase;
using testing::person;
using testing::readBytes;
using testing::recordNumbersOf;
using testing::SelectionFixture;

// Goes through encodeInt32, so the expected bytes get the byte order of the record files whatever
// the machine's own order is.
void appendInt32(std::vector<uint8_t>& bytes, int32_t value) {
  uint8_t four[4];
  encodeInt32(four, value);
  bytes.insert(bytes.end(), four, four + 4);
}

// Runs selectAndSort, and tells its failure as an interactive run does,
// with a keyboard that records the screen at each wait.
struct CapturedRun {
  Status::Code outcome = Status::Code::Ok;
  std::vector<std::string> screens;
};

// The lambda is called only if the run needs a starting person. The status goes to
// showSelectionFailure even when it is Ok, in which case no key may be asked for; the first test
// checks this with an empty list of screens.
Status selectAndTell(kelvor::testing::ScreenContext& context, RunState& run) {
  Status status = selectAndSort(context, run, [&context](RunContext&, RunState& r) {
    return identifyStartingIndividual(context, r);
  });
  showSelectionFailure(context, status);
  return status;
}

// Swaps in a recording keyboard but keeps the fixture's own screen, sound and clock, so a test can
// still examine f.vc.screen after the run. The keyboard is local, so its pictures are copied into
// the result before it goes. If the run throws, no result comes back and only the fixture's screen
// can be examined.
CapturedRun runCapturing(SelectionFixture& f, std::vector<KeyCode> keys = {}) {
  CapturingKeyboard keyboard(f.vc.screen, std::move(keys));
  Console console{f.vc.screen, keyboard, f.vc.sound, f.vc.clock};
  kelvor::testing::ScreenContext context{console, f.state};
  const Status status = selectAndTell(context, f.run);
  return CapturedRun{status.code(), keyboard.seen};
}

// An empty screen dumps as bare line breaks between the rows, with none after the last, hence one
// fewer than the number of rows.
bool screenIsBlank(const Screen& screen) {
  return screen.dump() == std::string(kScreenRows - 1, '\n');
}

// Compares the whole sorted file byte for byte. RINs follow the order of addPerson, so the wife is
// 1 and her husband 3. The date key is month * 1000000 + day * 10000 + year: 5 March 1940 gives
// 3051940, and 1 January 1960 sorts first as 1011960 although its year is the latest.
TEST(RunDriver, WritesTheSortedWorkFileWithMarriedSurnames) {
  SelectionFixture f;
  f.state.settings.marriedNames = true;
  PafDatabase db;
  testing::Person wife = person('F', "5 MAR 1950", "Own", "Ann");
  wife.idNumber = "A1";
  db.addPerson(wife);
  db.addPerson(person('M', "5 MAR 1940", "Grey", "Bob"));
  db.addPerson(person('M', "1 JAN 1960", "Smith", "Cy"));
  db.addMarriage(marriage(3, 1, "1 JUN 1980"));
  f.use(db);

  CapturedRun r = runCapturing(f);
  ASSERT_EQ(r.outcome, Status::Code::Ok);
  EXPECT_TRUE(r.screens.empty());  // no key was asked for

  // Slot 0 stays unused so that a RIN is its own index.
  IndividualRecord p[4];
  for (int rin = 1; rin <= 3; ++rin) readIndividual(f.run.indivFile, rin, p[rin]);
  std::vector<uint8_t> expected;
  // Builds one record: eight 4-byte numbers and a 10-character ID padded with blanks, 32 + 10 = 42
  // bytes. The name links are read back from the database, since the tests do not choose their
  // values.
  auto entry = [&](int32_t key, int rin, int32_t married, const std::string& id) {
    for (int32_t v : {key, rin, p[rin].given1Link, p[rin].given2Link, p[rin].given3Link,
                      p[rin].surnameLink, p[rin].titleLink, married}) {
      appendInt32(expected, v);
    }
    std::string text = id;
    text.resize(10, ' ');
    expected.insert(expected.end(), text.begin(), text.end());
  };
  entry(1011960, 3, 0, "");
  entry(3051940, 2, 0, "");
  // Only the wife gets a married surname, and it is the link of her husband's surname, p[3].
  entry(3051950, 1, p[3].surnameLink, "A1");
  EXPECT_EQ(readBytes(f.path(kSortedFileName)), expected);
  // Were this link 0, the wife's record would look the same with and without a married surname,
  // and the comparison above would prove nothing about it.
  EXPECT_NE(p[3].surnameLink, 0);

  EXPECT_FALSE(f.exists(kUnsortedFileName));
  EXPECT_TRUE(f.run.workFile.isOpen());
  EXPECT_EQ(f.run.workFile.path(), f.path(kSortedFileName));
  EXPECT_TRUE(f.run.indivFile.isOpen());
  EXPECT_TRUE(f.run.marrFile.isOpen());
  // After a successful run the array is still held along with the open files; a failed run must
  // bring the handle back to 0.
  EXPECT_GT(f.run.array.handle(), 0);
  EXPECT_EQ(f.run.eventCount, 3);

  Screen& screen = f.vc.screen;
  EXPECT_EQ(screen.rowTrimmed(22), std::string(29, ' ') + "Saving sorted information");
  EXPECT_EQ(screen.cell(22, 30).colors, blinking(kEmphasisColors));
  EXPECT_EQ(screen.rowTrimmed(23), "   %  1                       50                     100");
  EXPECT_EQ(screen.rowTrimmed(24), "  100 " + std::string(50, static_cast<char>(223)));
  EXPECT_EQ(screen.rowTrimmed(15), "");  // the scan screen was replaced
}

// The setting for married names is on, yet must have no effect here. The keys are 2011930, 9091940
// and 9091950, so MRINs 2, 3, 1 is the sorted order; the two weddings on 9 September are told
// apart by year.
TEST(RunDriver, MarriageRunsCarryNoMarriedSurname) {
  SelectionFixture f;
  f.state.settings.eventType = EventType::Marriages;
  f.state.settings.marriedNames = true;
  PafDatabase db;
  for (char sex : std::string("MFMF")) db.addPerson(person(sex));
  db.addMarriage(marriage(1, 2, "9 SEP 1950"));
  db.addMarriage(marriage(3, 4, "1 FEB 1930"));
  db.addMarriage(marriage(3, 2, "9 SEP 1940"));
  f.use(db);
  ASSERT_EQ(runCapturing(f).outcome, Status::Code::Ok);
  EXPECT_EQ(f.run.recordFlags.size(), 4u);
  std::vector<EventEntry> sorted = f.sorted();
  EXPECT_EQ(recordNumbersOf(sorted), (std::vector<int32_t>{2, 3, 1}));
  for (const EventEntry& e : sorted) {
    // The eighth number of an entry is the married surname link, the last one before the ID text.
    EXPECT_EQ(e.fields[7], 0);
    EXPECT_EQ(e.ownEntryNumber(), e.recordNumber());  // entry n of TEMP.FIL was MRIN n
  }
}

// The person without a birth date gives no entry, so one 42-byte record remains. The key for 29
// February 1904 is 2 * 1000000 + 29 * 10000 + 1904 = 2291904.
TEST(RunDriver, OneEventMakesAOneRecordFile) {
  SelectionFixture f;
  PafDatabase db;
  db.addPerson(person('M'));
  db.addPerson(person('F', "29 FEB 1904"));
  f.use(db);
  ASSERT_EQ(runCapturing(f).outcome, Status::Code::Ok);
  ASSERT_EQ(f.sorted().size(), 1u);
  EXPECT_EQ(f.sorted()[0].dateKey(), 2291904);
  EXPECT_EQ(readBytes(f.path(kSortedFileName)).size(), 42u);
}

// The array sort does not keep equal keys in their original order, and the run must give exactly
// the order that sort gives. The test therefore repeats the sort on the same elements and
// compares, instead of writing the order down. Replacing the sort by a stable one would break this
// test.
TEST(RunDriver, EqualKeysComeOutInTheOrderOfTheArraySort) {
  SelectionFixture f;
  PafDatabase db;
  // In scan order: keys with many equal values, among them one day in
  // different years.
  const char* births[] = {"1 JAN 1990", "1 JAN 1985", "1 JAN 1990", "2 JAN 1900",  "1 JAN 1990",
                          "1 JAN 1990", "1 JAN 1985", "1 JAN 1990", "31 DEC 1800", "1 JAN 1990"};
  for (const char* birth : births) db.addPerson(person('F', birth));
  f.use(db);
  ASSERT_EQ(runCapturing(f).outcome, Status::Code::Ok);

  // The same elements, sorted by the array directly.
  ControlBlock create;
  create.elementSize = kSortElementLength;
  create.kindOrKeyStart = kConventionalMemory;
  // At creation this field is the number of elements. Eleven are needed because the entries use
  // indexes 1 to 10 and leave element 0 alone.
  create.countOrFirst = 11;
  int16_t handle = createArray(create, nullptr);
  ASSERT_GT(handle, 0);
  uint8_t bytes[kSortElementLength];
  for (int32_t i = 1; i <= 10; ++i) {
    SortElement{makeDateKey(decodePafDate(encodePafDate(births[i - 1]))), i, i}.encode(bytes);
    storeElement(handle, i, bytes);
  }
  ControlBlock sort;
  // The same control block fields mean something else when sorting: here the key's start and,
  // below, the first index to sort. The key is four bytes long, the size of the date key, so the
  // record number has no say among equal dates.
  sort.kindOrKeyStart = 1;
  sort.keyLength = 4;
  sort.arrayHandle = handle;
  sort.countOrFirst = 1;
  sort.lastIndex = 10;
  ASSERT_EQ(sortArray(sort), 0);
  std::vector<int32_t> expected;
  for (int32_t i = 1; i <= 10; ++i) {
    fetchElement(handle, i, bytes);
    expected.push_back(SortElement::decode(bytes).recordNumber);
  }
  freeArray(handle);

  std::vector<int32_t> got = recordNumbersOf(f.sorted());
  EXPECT_EQ(got, expected);
  EXPECT_EQ(std::vector<int32_t>(got.begin(), got.begin() + 2), (std::vector<int32_t>{2, 7}))
      << "1 Jan 1985 before 1 Jan 1990";
  EXPECT_EQ(got.back(), 9);
  // Guards the test data itself: if the sort happened to leave equal keys in RIN order, the
  // comparison above could not tell it from a stable sort.
  EXPECT_NE(got, (std::vector<int32_t>{2, 7, 1, 3, 5, 6, 8, 10, 4, 9}))
      << "equal keys are not expected in RIN order";
}

// A date without a day, such as JAN 1900, does not count as an event, so neither person is listed.
// The single recorded screen shows that the message waits for exactly one key.
TEST(RunDriver, NoEventsFoundLeavesNothingBehind) {
  SelectionFixture f;
  PafDatabase db;
  db.addPerson(person('M', "JAN 1900"));
  db.addPerson(person('F'));
  f.use(db);
  CapturedRun r = runCapturing(f, {'x'});
  EXPECT_EQ(r.outcome, Status::Code::NothingFound);
  ASSERT_EQ(r.screens.size(), 1u);
  EXPECT_EQ(dumpRow(r.screens[0], 18),
            std::string(19, ' ') + "No events found.  Hit any key to continue.");
  EXPECT_FALSE(f.exists(kUnsortedFileName));
  EXPECT_FALSE(f.exists(kSortedFileName));
  EXPECT_FALSE(f.run.indivFile.isOpen());
  EXPECT_FALSE(f.run.marrFile.isOpen());
  EXPECT_TRUE(screenIsBlank(f.vc.screen));
}

// Enters through runSelection, which has to show the message itself; the pressed blank being used
// up proves that it waited.
TEST(RunDriver, RunSelectionReturnsToTheMenuWhenNothingIsFound) {
  SelectionFixture f;
  PafDatabase db;
  db.addPerson(person('M'));
  f.use(db);
  f.vc.keyboard.press(' ');
  runSelection(f.context);
  EXPECT_EQ(f.vc.keyboard.remaining(), 0u);
  EXPECT_FALSE(f.exists(kUnsortedFileName));
}

// Each combination needs a starting person. Leaving that choice must close both database files,
// create no work file and clear the screen, with startRin still 0.
TEST(RunDriver, NoStartingIndividualEndsTheRunQuietly) {
  const std::pair<EventType, FamilyScope> runs[] = {
      {EventType::Birthdays, FamilyScope::AncestorsOnly},
      {EventType::Deaths, FamilyScope::DescendantsOnly},
      {EventType::Marriages, FamilyScope::AncestorsOnly},
      {EventType::Marriages, FamilyScope::DescendantsOnly},
  };
  for (const auto& [type, scope] : runs) {
    SelectionFixture f;
    f.state.settings.eventType = type;
    f.state.settings.familyScope = scope;
    PafDatabase db;
    db.addPerson(person('M', "1 JAN 1950"));
    db.addPerson(person('F', "1 JAN 1951"));
    db.addMarriage(marriage(1, 2, "1 JAN 1970"));
    f.use(db);
    // "0" leaves the choice of the starting individual (then Enter, for a
    // choice that reads a whole line).
    f.vc.keyboard.press({'0', keys::kEnter});
    EXPECT_EQ(selectAndTell(f.context, f.run).code(), Status::Code::Cancelled);
    EXPECT_EQ(f.run.startRin, 0);
    EXPECT_FALSE(f.exists(kUnsortedFileName));
    EXPECT_FALSE(f.run.indivFile.isOpen());
    EXPECT_FALSE(f.run.marrFile.isOpen());
    EXPECT_TRUE(screenIsBlank(f.vc.screen));
  }
}

// Runs with the process in a directory of its own, so that a file created
// in "the current directory" would be seen.
class InDirectory {
 public:
  // The old directory is saved before the change, and the destructor restores it however the block
  // is left. The object must go before the temporary directory does, or the process would be left
  // in a directory that no longer exists.
  explicit InDirectory(const std::string& dir) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

// f.use is not called, so no data directory is set. The run must refuse instead of falling back on
// the current directory, even though a usable database lies there.
TEST(RunDriver, RefusedWithoutADataDirectory) {
  SelectionFixture f;
  testing::TempDir cwd;
  PafDatabase db;
  db.addPerson(person('M', "1 JAN 1950"));
  ASSERT_TRUE(db.write(cwd.path()));  // a database where the program happens to run
  std::vector<std::string> before;
  for (auto& e : std::filesystem::directory_iterator(cwd.path())) before.push_back(e.path());
  CapturedRun r;
  {
    InDirectory in(cwd.path());
    r = runCapturing(f, {'x'});
  }
  EXPECT_EQ(r.outcome, Status::Code::InvalidArgument);
  ASSERT_EQ(r.screens.size(), 1u);
  EXPECT_EQ(dumpRow(r.screens[0], 18), kNoDatabaseMessage);
  EXPECT_EQ(dumpRow(r.screens[0], 20), kHitAnyKey);
  std::vector<std::string> after;
  for (auto& e : std::filesystem::directory_iterator(cwd.path())) after.push_back(e.path());
  // A directory iterator promises no order, so the counts are compared and not the lists.
  EXPECT_EQ(after.size(), before.size());
  EXPECT_FALSE(f.run.indivFile.isOpen());
  EXPECT_TRUE(screenIsBlank(f.vc.screen));
}

// Both database files are gone, and the message names INDIV2.DAT because it is opened first. The
// run must not create the directory again either.
TEST(RunDriver, DataDirectoryGoneAfterItWasChosen) {
  SelectionFixture f;
  PafDatabase db;
  db.addPerson(person('M', "1 JAN 1950"));
  f.use(db);
  std::filesystem::remove_all(f.dir.path());
  CapturedRun r = runCapturing(f, {'x'});
  EXPECT_EQ(r.outcome, Status::Code::IOError);
  ASSERT_EQ(r.screens.size(), 1u);
  EXPECT_EQ(dumpRow(r.screens[0], 18), "The file " + f.path("INDIV2.DAT") + " could not be read.");
  EXPECT_EQ(dumpRow(r.screens[0], 20), kHitAnyKey);
  EXPECT_FALSE(std::filesystem::exists(f.dir.path()));
  EXPECT_TRUE(screenIsBlank(f.vc.screen));
}

TEST(RunDriver, DataDirectoryUnderARegularFile) {
  SelectionFixture f;
  PafDatabase db;
  db.addPerson(person('M', "1 JAN 1950"));
  f.use(db);
  testing::writeText(f.path("plain"), "not a directory");
  // The slash is needed because file names are appended directly to the data directory.
  f.state.dataDirectory = f.path("plain") + "/";
  CapturedRun r = runCapturing(f, {'x'});
  EXPECT_EQ(r.outcome, Status::Code::IOError);
  ASSERT_EQ(r.screens.size(), 1u);
  EXPECT_EQ(dumpRow(r.screens[0], 18),
            "The file " + f.path("plain/INDIV2.DAT") + " could not be read.");
}

// A birthday run needs the marriage file as well. By the time it is found missing the individual
// file is already open, so that one has to be closed again.
TEST(RunDriver, MissingMarriageFileIsNamed) {
  SelectionFixture f;
  PafDatabase db;
  db.addPerson(person('M', "1 JAN 1950"));
  f.use(db);
  std::filesystem::remove(f.path("MARR2.DAT"));
  CapturedRun r = runCapturing(f, {'x'});
  EXPECT_EQ(r.outcome, Status::Code::IOError);
  EXPECT_EQ(dumpRow(r.screens.at(0), 18),
            "The file " + f.path("MARR2.DAT") + " could not be read.");
  EXPECT_FALSE(f.run.indivFile.isOpen());
  EXPECT_FALSE(f.exists(kUnsortedFileName));
}

// Blocks each work file in turn. When the sorted file is the one that fails, the unsorted file has
// already been written and must be removed. Only the other name is checked for absence, since the
// blocking directory itself stays.
TEST(RunDriver, WorkFileThatCannotBeCreated) {
  for (const char* name : {kUnsortedFileName, kSortedFileName}) {
    SelectionFixture f;
    PafDatabase db;
    db.addPerson(person('M', "1 JAN 1950"));
    f.use(db);
    std::vector<uint8_t> indiv = readBytes(f.path("INDIV2.DAT"));
    // A directory with something in it cannot be replaced by a file.
    std::filesystem::create_directories(f.path(name) + "/inside");
    CapturedRun r = runCapturing(f, {'x'});
    EXPECT_EQ(r.outcome, Status::Code::IOError) << name;
    ASSERT_EQ(r.screens.size(), 1u) << name;
    EXPECT_EQ(dumpRow(r.screens[0], 18), "The file " + f.path(name) + " could not be created.");
    EXPECT_EQ(readBytes(f.path("INDIV2.DAT")), indiv) << name;
    EXPECT_FALSE(f.run.indivFile.isOpen()) << name;
    EXPECT_FALSE(f.run.workFile.isOpen()) << name;
    EXPECT_EQ(f.run.array.handle(), 0) << name;
    for (const char* other : {kUnsortedFileName, kSortedFileName}) {
      if (std::string(other) != name) {
        EXPECT_FALSE(f.exists(other)) << name;
      }
    }
  }
}

// Files of the process cannot grow beyond `bytes` while this lives.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored before the limit is set, because by default it ends the process; ignored,
  // the write just fails with an error. Only the soft limit is lowered, so the destructor can
  // raise it again without privileges. The limit holds for the whole process, so keep the object's
  // life short.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undone in the opposite order: the limit goes first, so the signal cannot strike once its old
  // handling is back.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_;
};

TEST(RunDriver, FullDiskWhileWritingTheWorkFile) {
  SelectionFixture f;
  PafDatabase db;
  for (int i = 1; i <= 200; ++i) db.addPerson(person('M', "1 JAN 1950"));
  f.use(db);
  CapturedRun r;
  {
    // The database is written before the limit starts, since its own files would exceed it. Two
    // hundred entries at 42 bytes would take 8400 bytes, far beyond the 1000 allowed.
    FileSizeLimit limit(1000);
    r = runCapturing(f, {'x'});
  }
  EXPECT_EQ(r.outcome, Status::Code::IOError);
  ASSERT_EQ(r.screens.size(), 1u);
  EXPECT_EQ(dumpRow(r.screens[0], 18),
            "The file " + f.path(kUnsortedFileName) + " could not be written.");
  EXPECT_FALSE(f.exists(kUnsortedFileName));
  EXPECT_FALSE(f.exists(kSortedFileName));
}

// The leftovers are 4200 bytes long, as much as 100 records. A file overwritten without being cut
// would keep that length, so the size of 84 bytes, two records, shows that nothing old remains.
TEST(RunDriver, WorkFilesOfAnInterruptedRunAreReplaced) {
  SelectionFixture f;
  PafDatabase db;
  db.addPerson(person('M', "2 JAN 1950"));
  db.addPerson(person('M', "1 JAN 1950"));
  f.use(db);
  testing::writeText(f.path(kUnsortedFileName), std::string(4200, '\xFF'));
  testing::writeText(f.path(kSortedFileName), std::string(4200, '\xFF'));
  ASSERT_EQ(runCapturing(f).outcome, Status::Code::Ok);
  EXPECT_EQ(recordNumbersOf(f.sorted()), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(readBytes(f.path(kSortedFileName)).size(), 84u);
  EXPECT_FALSE(f.exists(kUnsortedFileName));
}

// Opening the link for writing would follow it and overwrite the file it points to. The kept text
// shows that the run replaces the link itself.
TEST(RunDriver, LinkPlantedAsWorkFileIsNotWrittenThrough) {
  SelectionFixture f;
  PafDatabase db;
  db.addPerson(person('M', "2 JAN 1950"));
  f.use(db);
  testing::writeText(f.path("victim"), "keep me");
  std::filesystem::create_symlink(f.path("victim"), f.path(kUnsortedFileName));
  ASSERT_EQ(runCapturing(f).outcome, Status::Code::Ok);
  EXPECT_EQ(testing::readText(f.path("victim")), "keep me");
}

TEST(RunDriver, ArrayThatCannotBeCreatedEndsTheProgram) {
  SelectionFixture f;
  PafDatabase db;
  db.addPerson(person('M', "2 JAN 1950"));
  f.use(db);
  // Every slot of the program's table taken.
  std::vector<int16_t> taken;
  ControlBlock block;
  block.elementSize = 1;
  block.kindOrKeyStart = kConventionalMemory;
  block.countOrFirst = 1;
  // Takes arrays of a single one-byte element until creation fails, so that the slots run out and
  // not the memory.
  for (int16_t h; (h = createArray(block, nullptr)) > 0;) taken.push_back(h);
  try {
    runCapturing(f);
    // ADD_FAILURE does not leave the test, so the handles below are freed in this case too.
    ADD_FAILURE() << "the program did not end";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
    // The words main() tells on the error stream once the terminal is back.
    EXPECT_EQ(exit.status.message(), std::string(kArrayCreationMessage) + "\nError was-4");
  }
  // The table is shared by the whole process; without this, later tests could not create an array.
  for (int16_t h : taken) freeArray(h);
  EXPECT_EQ(f.vc.screen.rowTrimmed(1), kArrayCreationMessage);
  EXPECT_EQ(f.vc.screen.rowTrimmed(2), "Error was-4");
  EXPECT_FALSE(f.exists(kUnsortedFileName));
}

// Codes outside -1 to -4 share one text, which -5 and -300 stand for.
TEST(RunDriver, SortFailureTextsByCode) {
  const std::pair<int16_t, const char*> cases[] = {
      {-1, "Array unsuitable for sorting."},     {-2, "Not enough memory."},
      {-3, "Insufficient workspace allocated."}, {-4, "Array bounds error."},
      {-5, "Unidentified error in sorting."},    {-300, "Unidentified error in sorting."},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(sortFailureText(code), text) << code;
}

// Calls the failure path directly, as a sort error is hard to provoke with real data. Unlike a
// failed array creation, which ends with code 1, this one ends with code 0 after a key and leaves
// a blank screen.
TEST(RunDriver, SortFailureEndsTheProgramAfterAKey) {
  SelectionFixture f;
  CapturingKeyboard keyboard(f.vc.screen, {'x'});
  Console console{f.vc.screen, keyboard, f.vc.sound, f.vc.clock};
  kelvor::testing::ScreenContext context{console, f.state};
  try {
    endWithRunFailure(context, sortFailure(-4), RunPhase::Selection);
    ADD_FAILURE() << "the program did not end";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
    EXPECT_EQ(exit.status.message(), "Array bounds error.");
    finishProgramExit(context, exit);  // as the program's top does
  }
  ASSERT_EQ(keyboard.seen.size(), 1u);
  EXPECT_EQ(dumpRow(keyboard.seen[0], 1), "Array bounds error.");
  EXPECT_EQ(dumpRow(keyboard.seen[0], 2), "");
  EXPECT_EQ(dumpRow(keyboard.seen[0], 3), kHitAnyKey);
  EXPECT_TRUE(screenIsBlank(f.vc.screen));
}

TEST(RunDriver, LongPathsInMessagesAreShortenedFromTheLeft) {
  // The path has 1 + 400 + 9 = 410 characters. The words around it take 9 + 22 = 31 of the 320,
  // which leaves 289: three dots and the last 286 characters of the path. The file name at the end
  // therefore survives.
  Status status = fileCreateFailed("/" + std::string(400, 'd') + "/TEMP.FIL");
  std::string message = status.message();
  EXPECT_EQ(message.size(), 320u);
  EXPECT_EQ(message.substr(0, 12), "The file ...");
  EXPECT_EQ(message.substr(message.size() - 33), "dd/TEMP.FIL could not be created.");
}

}  // namespace
}  // namespace kelvor
