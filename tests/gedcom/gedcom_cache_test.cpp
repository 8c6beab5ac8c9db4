// The cache of converted GEDCOM files: a conversion never changes a
// database that a program holds, the cache trusts nothing it did not make
// itself, and damage to the converted files is noticed.
#include "gedcom/gedcom_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gedcom/paf_readback.h"
#include "platform/directory_lock.h"
#include "support/address_space.h"
#include "support/temp_dir.h"

namespace kelvor::gedcom {
namespace {

namespace fs = std::filesystem;
using kelvor::testing::PafReadback;
using kelvor::testing::readBytes;
using kelvor::testing::readText;
using kelvor::testing::TempDir;
using kelvor::testing::writeText;

std::string family(int people) {
  std::string text = "0 HEAD\n1 CHAR ASCII\n";
  for (int i = 1; i <= people; ++i) {
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Person" + std::to_string(i) +
            " /KELLER/\n1 SEX M\n1 BIRT\n2 DATE 1 MAY 1900\n";
  }
  return text + "0 TRLR\n";
}

class GedcomCache : public ::testing::Test {
 protected:
  GedcomCache() : gedcom(tmp.file("family.ged")), root(tmp.path() + "cache/kelvor/") {
    writeText(gedcom, family(3));
  }
  // The directory, or empty with the reason in `error`.
  std::string open() {
    StatusOr<std::string> opened = openGedcomCached(gedcom, root);
    error = opened.status().message();
    return opened ? opened.value() : std::string();
  }
  // The conversions in the cache (directories, not the entry's link).
  std::vector<std::string> versions() const {
    std::vector<std::string> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(root, ignored)) {
      if (entry.is_directory() && !entry.is_symlink()) found.push_back(entry.path().string() + "/");
    }
    return found;
  }
  // The entry: the one link in the cache.
  std::string entry() const {
    std::error_code ignored;
    for (const auto& item : fs::directory_iterator(root, ignored)) {
      if (item.is_symlink()) return item.path().string();
    }
    return {};
  }
  // Changes the GEDCOM file to hold `people` individuals, with a new time.
  void change(int people) {
    writeText(gedcom, family(people));
    const timespec times[2] = {{0, UTIME_NOW}, {1'000'000'000 + people, 0}};
    ::utimensat(AT_FDCWD, gedcom.c_str(), times, 0);
  }

  TempDir tmp;
  std::string gedcom;
  std::string root;
  std::string error;
};

TEST_F(GedcomCache, AnUnchangedFileIsConvertedOnce) {
  const std::string first = open();
  ASSERT_FALSE(first.empty()) << error;
  EXPECT_EQ(PafReadback(first).individualCount(), 3);
  EXPECT_EQ(open(), first);
  EXPECT_EQ(versions(), std::vector<std::string>{first});
}

// A session that holds its database (as the program does from the
// database's validation) keeps it, byte for byte, while the changed file is
// converted beside it; a conversion nobody holds any more is removed.
TEST_F(GedcomCache, AConversionNeverChangesADatabaseInUse) {
  const std::string first = open();
  ASSERT_FALSE(first.empty()) << error;
  const std::vector<uint8_t> names = readBytes(first + "NAME2.DAT");
  const std::vector<uint8_t> people = readBytes(first + "INDIV2.DAT");
  {
    FileLock session;
    ASSERT_TRUE(session.acquire(first + "NAME2.DAT", FileLock::Mode::Shared).isOk());
    change(4);
    const std::string second = open();
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(second, first);
    EXPECT_EQ(PafReadback(second).individualCount(), 4);
    EXPECT_EQ(readBytes(first + "NAME2.DAT"), names);
    EXPECT_EQ(readBytes(first + "INDIV2.DAT"), people);
    EXPECT_EQ(versions().size(), 2u);
  }
  change(5);
  const std::string third = open();
  ASSERT_FALSE(third.empty()) << error;
  EXPECT_EQ(versions(), std::vector<std::string>{third}) << "unused conversions stay";
}

// Four programs opening one new GEDCOM file at once all get a database.
TEST_F(GedcomCache, FourFirstOpensAtOnceAllSucceed) {
  for (int round = 0; round < 3; ++round) {
    change(3 + round);
    std::vector<pid_t> children;
    for (int i = 0; i < 4; ++i) {
      std::fflush(nullptr);
      pid_t pid = ::fork();
      if (pid == 0) {
        FileLock held;
        const StatusOr<std::string> dir = openGedcomCached(gedcom, root, &held);
        ::_exit(dir && PafReadback(dir.value()).individualCount() == 3 + round ? 0 : 1);
      }
      children.push_back(pid);
    }
    for (pid_t pid : children) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
  }
}

// With umask 0 the cache is still the user's alone.
TEST_F(GedcomCache, TheCacheIsPrivateWhateverTheUmask) {
  const mode_t old = ::umask(0);
  const std::string dir = open();
  ::umask(old);
  ASSERT_FALSE(dir.empty()) << error;
  struct stat st {};
  ASSERT_EQ(::stat(root.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  for (const char* name : {"", "NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "SOURCE.TXT"}) {
    ASSERT_EQ(::stat((dir + name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 077, 0u) << name;
  }
}

// A cache root whose directories cannot be made is told with the reason
// of the first mkdir that failed, not with the "no such directory" the
// later ones meet. The directory it would be made in is read-only: a
// read-only file system in a mount namespace of a child of its own (for
// root, whom permissions do not stop), or, where no namespace can be made,
// a directory without write permission to a child that has given up root.
TEST_F(GedcomCache, ARootThatCannotBeMadeIsToldWithTheFirstReason) {
  const std::string readOnly = tmp.subdir("read-only");
  const std::optional<std::string> said = testing::saidInChild([&]() -> std::string {
    int expected = EACCES;
    if (::geteuid() == 0) {
      if (::unshare(CLONE_NEWNS) == 0 &&
          ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
          ::mount("tmpfs", readOnly.c_str(), "tmpfs", MS_RDONLY, nullptr) == 0) {
        expected = EROFS;
      } else if (::chmod(tmp.path().c_str(), 0755) != 0 || ::chmod(gedcom.c_str(), 0644) != 0 ||
                 ::chmod(readOnly.c_str(), 0755) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                 ::setresuid(65534, 65534, 65534) != 0) {
        return std::string("root could neither mount nor be given up: ") + std::strerror(errno);
      }
    }
    if (expected == EACCES && ::chmod(readOnly.c_str(), 0500) != 0 && ::geteuid() != 65534) {
      return std::string("the directory could not be made read-only");
    }
    const std::string message =
        openGedcomCached(gedcom, readOnly + "cache/kelvor/").status().message();
    const std::string want = "the cache directory " + readOnly +
                             "cache/kelvor/ cannot be made: " + std::strerror(expected) + ".";
    return message == want ? std::string("as expected") : message + " (expected: " + want + ")";
  });
  ::chmod(readOnly.c_str(), 0700);
  ::chmod(tmp.path().c_str(), 0700);
  ASSERT_TRUE(said.has_value());
  EXPECT_EQ(*said, "as expected");
}

// A cache root that others may write in, or that is another user's, is not
// used: anything in it could have been planted.
TEST_F(GedcomCache, ACacheRootOthersCanWriteInIsNotUsed) {
  ASSERT_FALSE(open().empty()) << error;
  ::chmod(root.c_str(), 0777);
  EXPECT_EQ(open(), "");
  EXPECT_NE(error.find("is not used"), std::string::npos) << error;
  ::chmod(root.c_str(), 0700);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(root.c_str(), 65534, 65534), 0);
    EXPECT_EQ(open(), "");
    EXPECT_NE(error.find("is not used"), std::string::npos) << error;
  }
}

// An entry that leads out of the cache (a link planted to a real database)
// is not followed: the conversion goes to a new directory of its own, and
// the real database keeps its bytes.
TEST_F(GedcomCache, APlantedLinkIsNeverWrittenThrough) {
  ASSERT_FALSE(open().empty()) << error;
  const std::string link = entry();
  ASSERT_FALSE(link.empty());
  const std::string real = tmp.subdir("real");
  change(2);
  {
    const StatusOr<std::string> other = openGedcomCached(gedcom, tmp.path() + "other/");
    ASSERT_TRUE(other) << other.status().message();
  }
  for (const auto& item : fs::directory_iterator(tmp.path() + "other/")) {
    if (item.is_directory() && !item.is_symlink()) fs::copy(item.path(), real);
  }
  const std::vector<uint8_t> realPeople = readBytes(real + "INDIV2.DAT");
  ASSERT_FALSE(realPeople.empty());
  fs::remove(link);
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  change(6);
  const std::string dir = open();
  ASSERT_FALSE(dir.empty()) << error;
  EXPECT_EQ(dir.rfind(root, 0), 0u) << dir;
  EXPECT_EQ(PafReadback(dir).individualCount(), 6);
  EXPECT_EQ(readBytes(real + "INDIV2.DAT"), realPeople);
}

// A conversion that others may write in is not trusted, however right its
// stamp looks.
TEST_F(GedcomCache, AConversionOthersCanWriteInIsNotUsed) {
  const std::string first = open();
  ASSERT_FALSE(first.empty()) << error;
  ::chmod(first.c_str(), 0777);
  const std::string second = open();
  ASSERT_FALSE(second.empty()) << error;
  EXPECT_NE(second, first);
}

// A cut or emptied file of the conversion is noticed and converted again.
TEST_F(GedcomCache, DamagedConvertedFilesAreConvertedAgain) {
  for (const char* name : {"INDIV2.DAT", "NAME2.DAT", "MARR2.DAT"}) {
    const std::string first = open();
    ASSERT_FALSE(first.empty()) << error;
    const std::vector<uint8_t> whole = readBytes(first + name);
    ASSERT_EQ(::truncate((first + name).c_str(), name[0] == 'N' ? 0 : 100), 0);
    const std::string again = open();
    ASSERT_FALSE(again.empty()) << error;
    EXPECT_NE(again, first) << name;
    EXPECT_EQ(readBytes(again + name), whole) << name;
    EXPECT_EQ(PafReadback(again).individualCount(), 3) << name;
  }
}

// A GEDCOM "file" that is a device or a pipe is refused at once.
TEST_F(GedcomCache, AFileThatIsNotARegularFileIsRefused) {
  const std::string fifo = tmp.file("pipe.ged");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), fifo}) {
    const StatusOr<std::string> opened = openGedcomCached(path, root);
    EXPECT_EQ(opened.status().code(), Status::Code::InvalidArgument) << path;
    EXPECT_EQ(opened.status().message(), "it is not a regular file.") << path;
  }
}

}  // namespace
}  // namespace kelvor::gedcom
