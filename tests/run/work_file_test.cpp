#include "run/work_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/address_space.h"
#include "support/temp_dir.h"

namespace kelvor {
namespace {

EventEntry entryFor(int32_t n) {
  EventEntry e;
  for (size_t i = 0; i < e.fields.size(); ++i) e.fields[i] = n * 100 + static_cast<int32_t>(i);
  e.text.fill(static_cast<uint8_t>('A' + n % 26));
  return e;
}

// The same contract on disk and in memory: each case runs on both.
class WorkFileContract : public ::testing::TestWithParam<WorkFileStorage> {
 protected:
  bool onDisk() const { return GetParam() == WorkFileStorage::OnDisk; }
  bool create(WorkFile& file, const std::string& name, int32_t expectedRecords = 0) {
    return file.create(dir.file(name), GetParam(), expectedRecords);
  }
  // On disk the file has this length; in memory nothing is on disk at all.
  void expectLength(const std::string& name, size_t length) {
    if (onDisk()) {
      EXPECT_EQ(testing::readBytes(dir.file(name)).size(), length) << name;
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    }
  }
  testing::TempDir dir;
};

INSTANTIATE_TEST_SUITE_P(BothStorages, WorkFileContract,
                         ::testing::Values(WorkFileStorage::OnDisk, WorkFileStorage::InMemory),
                         [](const auto& info) {
                           return info.param == WorkFileStorage::OnDisk ? "OnDisk" : "InMemory";
                         });

TEST_P(WorkFileContract, RecordsReadBackInAnyOrderBetweenWrites) {
  WorkFile file;
  ASSERT_TRUE(create(file, "TEMP.FIL"));
  for (int32_t n = 1; n <= 5; ++n) ASSERT_TRUE(file.write(n, entryFor(n)));
  EventEntry e;
  // Out of order, in order, then writes and reads mixed.
  for (int32_t n : {4, 2, 5, 1, 2, 3, 4, 5, 3, 3}) {
    ASSERT_TRUE(file.read(n, e)) << n;
    EXPECT_EQ(e, entryFor(n)) << n;
  }
  ASSERT_TRUE(file.write(6, entryFor(6)));
  ASSERT_TRUE(file.read(6, e));
  EXPECT_EQ(e, entryFor(6));
  ASSERT_TRUE(file.write(2, entryFor(20)));
  ASSERT_TRUE(file.read(1, e));
  EXPECT_EQ(e, entryFor(1));
  ASSERT_TRUE(file.read(2, e));
  EXPECT_EQ(e, entryFor(20));
  ASSERT_TRUE(file.read(3, e));
  EXPECT_EQ(e, entryFor(3));
  ASSERT_TRUE(file.flush());
  expectLength("TEMP.FIL", 6u * 42u);

  EXPECT_FALSE(file.read(7, e));
  EXPECT_EQ(e, EventEntry{});
  EXPECT_FALSE(file.read(0, e));
  ASSERT_TRUE(file.read(6, e));  // still usable after a failed read
  EXPECT_EQ(e, entryFor(6));
}

// Record 1, never written, reads as the zero bytes of a file's hole.
TEST_P(WorkFileContract, RecordBytesAreLittleEndianFieldsThenText) {
  WorkFile file;
  ASSERT_TRUE(create(file, "TEMP.DAT"));
  EventEntry e;
  e.fields = {3051950, 258, 0, 0, 0, 0, 0, -1};
  e.text.fill(' ');
  e.text[0] = 'X';
  ASSERT_TRUE(file.write(2, e));
  ASSERT_TRUE(file.flush());
  std::vector<uint8_t> bytes(84, 0xEE);
  ASSERT_TRUE(file.readRecord(1, bytes.data()));
  ASSERT_TRUE(file.readRecord(2, bytes.data() + 42));
  ASSERT_TRUE(file.close());
  expectLength("TEMP.DAT", 84u);
  if (onDisk()) {
    EXPECT_EQ(testing::readBytes(dir.file("TEMP.DAT")), bytes);
  }
  EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + 42, 0), 42);
  const std::vector<uint8_t> second(bytes.begin() + 42, bytes.end());
  EXPECT_EQ(std::vector<uint8_t>(second.begin(), second.begin() + 8),
            (std::vector<uint8_t>{0xAE, 0x91, 0x2E, 0x00, 0x02, 0x01, 0x00, 0x00}));
  EXPECT_EQ(std::vector<uint8_t>(second.begin() + 28, second.begin() + 33),
            (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 'X'}));
}

TEST(WorkFileOnDisk, CreateReplacesALeftoverFile) {
  testing::TempDir dir;
  testing::writeText(dir.file("TEMP.FIL"), std::string(500, 'z'));
  WorkFile file;
  ASSERT_TRUE(file.create(dir.file("TEMP.FIL")));
  ASSERT_TRUE(file.write(1, entryFor(1)));
  ASSERT_TRUE(file.close());
  EXPECT_EQ(testing::readBytes(dir.file("TEMP.FIL")).size(), 42u);
}

// In memory, the name is only the file's name in messages: a file of that
// name on disk is neither replaced nor deleted.
TEST(WorkFileInMemory, LeavesTheDiskAlone) {
  testing::TempDir dir;
  testing::writeText(dir.file("TEMP.FIL"), "another program's file");
  {
    WorkFile file;
    ASSERT_TRUE(file.create(dir.file("TEMP.FIL"), WorkFileStorage::InMemory, 10));
    EXPECT_EQ(file.path(), dir.file("TEMP.FIL"));
    EXPECT_TRUE(file.isOpen());
    ASSERT_TRUE(file.write(1, entryFor(1)));
    ASSERT_TRUE(file.close());
    EXPECT_FALSE(file.isOpen());
    EventEntry e;
    EXPECT_FALSE(file.read(1, e));  // closed: its records are gone
    file.remove();
  }
  EXPECT_EQ(testing::readText(dir.file("TEMP.FIL")), "another program's file");
  EXPECT_FALSE(std::filesystem::exists(dir.file("TEMP.DAT")));
}

TEST_P(WorkFileContract, MoveHandsTheOpenFileOver) {
  WorkFile first;
  ASSERT_TRUE(create(first, "TEMP.DAT"));
  ASSERT_TRUE(first.write(1, entryFor(1)));
  WorkFile second;
  second = std::move(first);
  EXPECT_FALSE(first.isOpen());
  EXPECT_TRUE(first.path().empty());
  first.remove();  // removes nothing
  EventEntry e;
  ASSERT_TRUE(second.read(1, e));
  EXPECT_EQ(e, entryFor(1));
  second.remove();
  EXPECT_FALSE(second.isOpen());
  EXPECT_FALSE(second.read(1, e));
  EXPECT_FALSE(std::filesystem::exists(dir.file("TEMP.DAT")));
}

// Enough records to fill several of the blocks the file is written and read
// in, so that records cut by a block's end are read back too.
constexpr int32_t kManyRecords = 5000;

// In memory the file starts with room for 100 records and outgrows it.
TEST_P(WorkFileContract, ManyRecordsReadBackInOrderOutOfOrderAndAfterChanges) {
  WorkFile file;
  ASSERT_TRUE(create(file, "TEMP.FIL", 100));
  for (int32_t n = 1; n <= kManyRecords; ++n) ASSERT_TRUE(file.write(n, entryFor(n)));
  EventEntry e;
  // The last record first (out of sequence), then the whole file in order.
  ASSERT_TRUE(file.read(kManyRecords, e));
  EXPECT_EQ(e, entryFor(kManyRecords));
  for (int32_t n = 1; n <= kManyRecords; ++n) {
    ASSERT_TRUE(file.read(n, e)) << n;
    ASSERT_EQ(e, entryFor(n)) << n;
  }
  EXPECT_FALSE(file.read(kManyRecords + 1, e));
  // A record changed after it was read ahead reads back changed.
  ASSERT_TRUE(file.read(1, e));
  ASSERT_TRUE(file.read(2, e));
  ASSERT_TRUE(file.write(3, entryFor(30000)));
  ASSERT_TRUE(file.read(3, e));
  EXPECT_EQ(e, entryFor(30000));
  ASSERT_TRUE(file.read(4, e));
  EXPECT_EQ(e, entryFor(4));
  // Backwards, across the blocks, and then mapped.
  for (int32_t n = kManyRecords; n >= 1; n -= 997) {
    ASSERT_TRUE(file.read(n, e)) << n;
    EXPECT_EQ(e, n == 3 ? entryFor(30000) : entryFor(n)) << n;
  }
  ASSERT_TRUE(file.mapForReading());
  ASSERT_TRUE(file.read(kManyRecords, e));
  EXPECT_EQ(e, entryFor(kManyRecords));
  EXPECT_FALSE(file.read(kManyRecords + 1, e));
  // A write ends the mapping; the file grows by the record.
  ASSERT_TRUE(file.write(kManyRecords + 1, entryFor(1)));
  ASSERT_TRUE(file.read(kManyRecords + 1, e));
  EXPECT_EQ(e, entryFor(1));
  ASSERT_TRUE(file.close());
  expectLength("TEMP.FIL", (kManyRecords + 1) * 42u);
}

// Records copied as bytes are the records encoded: a pass may copy them
// between work files without taking them apart, mapped or not.
TEST_P(WorkFileContract, RecordBytesCopyEntriesBetweenFiles) {
  WorkFile from;
  WorkFile to;
  ASSERT_TRUE(create(from, "TEMP.FIL"));
  ASSERT_TRUE(create(to, "TEMP.DAT", kManyRecords));
  for (int32_t n = 1; n <= kManyRecords; ++n) ASSERT_TRUE(from.write(n, entryFor(n)));
  uint8_t bytes[kEventEntryLength];
  uint8_t encoded[kEventEntryLength];
  for (bool mapped : {false, true}) {
    if (mapped) {
      ASSERT_TRUE(from.mapForReading());
    }
    // Backwards, so that every read is out of sequence.
    for (int32_t n = kManyRecords; n >= 1; --n) {
      ASSERT_TRUE(from.readRecord(n, bytes)) << n;
      entryFor(n).encode(encoded);
      ASSERT_EQ(std::memcmp(bytes, encoded, sizeof bytes), 0) << n;
      ASSERT_TRUE(to.writeRecord(kManyRecords + 1 - n, bytes)) << n;
    }
    std::memset(bytes, 1, sizeof bytes);
    EXPECT_FALSE(from.readRecord(kManyRecords + 1, bytes));
    EXPECT_EQ(std::count(bytes, bytes + sizeof bytes, 0), kEventEntryLength);
    EXPECT_FALSE(from.readRecord(0, bytes));
  }
  ASSERT_TRUE(to.flush());
  EventEntry e;
  for (int32_t n = 1; n <= kManyRecords; ++n) {
    ASSERT_TRUE(to.read(n, e)) << n;
    ASSERT_EQ(e, entryFor(kManyRecords + 1 - n)) << n;
  }
  expectLength("TEMP.DAT", kManyRecords * 42u);
}

// A file with no records cannot be mapped, and reads nothing, either way.
TEST_P(WorkFileContract, AnEmptyFileReadsNothing) {
  WorkFile file;
  ASSERT_TRUE(create(file, "TEMP.FIL", 50));
  EXPECT_TRUE(file.flush());
  EXPECT_FALSE(file.mapForReading());
  EventEntry e;
  EXPECT_FALSE(file.read(1, e));
  EXPECT_EQ(e, EventEntry{});
  EXPECT_TRUE(file.close());
  expectLength("TEMP.FIL", 0);
}

TEST(WorkFileOnDisk, ARecordCutShortByTheFilesEndDoesNotRead) {
  testing::TempDir dir;
  WorkFile file;
  ASSERT_TRUE(file.create(dir.file("TEMP.DAT")));
  ASSERT_TRUE(file.write(1, entryFor(1)));
  ASSERT_TRUE(file.write(2, entryFor(2)));
  ASSERT_TRUE(file.flush());
  ASSERT_EQ(::truncate(dir.file("TEMP.DAT").c_str(), 42 + 41), 0);
  EventEntry e;
  ASSERT_TRUE(file.read(1, e));  // in order: the block holds 83 bytes
  EXPECT_EQ(e, entryFor(1));
  EXPECT_FALSE(file.read(2, e));
  EXPECT_EQ(e, EventEntry{});
  EXPECT_FALSE(file.read(2, e));  // out of sequence
  ASSERT_TRUE(file.mapForReading());
  EXPECT_FALSE(file.read(2, e));
  ASSERT_TRUE(file.read(1, e));
  EXPECT_EQ(e, entryFor(1));
}

// Memory that runs out while a file in memory grows is a failed write, as
// a full disk is for a file on disk: told by write, flush and close, and
// the records written before it still read.
TEST(WorkFileInMemory, NoMemoryToGrowIntoIsAFailedWrite) {
  if (testing::kSanitized) GTEST_SKIP() << "the sanitizer's allocator ends the process instead";
  const std::optional<std::string> said = testing::saidInChild([] {
    std::string said;
    WorkFile file;
    file.create("TEMP.FIL", WorkFileStorage::InMemory);
    for (int32_t n = 1; n <= 100; ++n) file.write(n, entryFor(n));
    testing::limitAddressSpace(size_t{32} << 20);
    // 420 MB of records: far beyond the limit.
    said += file.write(10'000'000, entryFor(7)) ? "written " : "refused ";
    said += file.flush() ? "flushed " : "not-flushed ";
    EventEntry e;
    said += file.read(100, e) && e == entryFor(100) ? "kept " : "lost ";
    said += file.close() ? "closed" : "not-closed";
    return said;
  });
  ASSERT_TRUE(said) << "the child did not end by itself";
  EXPECT_EQ(*said, "refused not-flushed kept not-closed");
}

}  // namespace
}  // namespace kelvor
