// The GEDCOM file's tree kept in the cache: read from the file once, then
// from the cache while the file is unchanged; the cache trusts nothing it
// did not make itself, follows no link, and a damaged entry is replaced.
#include "gedcom/gedcom_tree_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tree/tree_report.h"

namespace kelvor::gedcom {
namespace {

namespace fs = std::filesystem;
using kelvor::testing::readBytes;
using kelvor::testing::TempDir;
using kelvor::testing::writeText;

// `people` individuals named "<given><n> /KELLER/", each born on 1 MAY 1900.
std::string family(int people, const std::string& given = "Person") {
  std::string text = "0 HEAD\n1 CHAR UTF-8\n";
  for (int i = 1; i <= people; ++i) {
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME " + given + std::to_string(i) +
            " /KELLER/\n1 SEX M\n1 BIRT\n2 DATE 1 MAY 1900\n";
  }
  return text + "0 TRLR\n";
}

std::string firstGiven(const tree::Tree& t) {
  return t.individuals.empty() ? "" : std::string(t.text(t.individuals[0].name.given));
}

class GedcomTreeCache : public ::testing::Test {
 protected:
  GedcomTreeCache() : gedcom(tmp.file("family.ged")), root(tmp.path() + "cache/kelvor/") {
    writeText(gedcom, family(3));
    setTime(1'000'000'000);
  }
  OpenedTree open() {
    StatusOr<OpenedTree> opened = openTreeCached(gedcom, root);
    EXPECT_TRUE(opened) << opened.status().message();
    return opened ? std::move(opened.value()) : OpenedTree{};
  }
  void setTime(long seconds) {
    const timespec times[2] = {{0, UTIME_NOW}, {seconds, 0}};
    ::utimensat(AT_FDCWD, gedcom.c_str(), times, 0);
  }
  // The one entry of the cache (a file or whatever was planted there).
  std::string entry() const {
    std::error_code ignored;
    for (const auto& item : fs::directory_iterator(root + "trees/", ignored)) {
      return item.path().string();
    }
    return {};
  }
  // The entry is a file of the user's own, mode 0600, that a later open
  // reads without reading the GEDCOM file.
  void expectSoundEntry(const std::string& context) {
    struct stat st {};
    ASSERT_EQ(::lstat(entry().c_str(), &st), 0) << context;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << context;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << context;
    EXPECT_EQ(st.st_uid, ::geteuid()) << context;
    const OpenedTree later = open();
    EXPECT_FALSE(later.parsed) << context;
    EXPECT_EQ(later.tree.individuals.size(), 3u) << context;
  }

  TempDir tmp;
  std::string gedcom;
  std::string root;
};

// The second open is proved to come from the cache: the file is rewritten
// with other names but the same size, time and inode, and the second open
// still has the names of the first.
TEST_F(GedcomTreeCache, TheFirstOpenReadsTheFileAndLaterOnesTheCache) {
  const OpenedTree first = open();
  EXPECT_TRUE(first.parsed);
  EXPECT_TRUE(first.cacheProblem.isOk()) << first.cacheProblem.message();
  EXPECT_EQ(first.tree.individuals.size(), 3u);
  EXPECT_EQ(firstGiven(first.tree), "Person1");
  ASSERT_FALSE(entry().empty());

  writeText(gedcom + ".new", family(3, "Nosrep"));
  ASSERT_EQ(fs::file_size(gedcom + ".new"), fs::file_size(gedcom));
  {
    // Rewritten in place, so that the inode stays.
    std::FILE* f = std::fopen(gedcom.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    const std::vector<uint8_t> bytes = readBytes(gedcom + ".new");
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
  }
  setTime(1'000'000'000);
  const OpenedTree later = open();
  EXPECT_FALSE(later.parsed);
  EXPECT_EQ(firstGiven(later.tree), "Person1");
  EXPECT_EQ(later.tree.texts, first.tree.texts);
  EXPECT_EQ(later.tree.individuals.size(), first.tree.individuals.size());
}

// Any change of size, time or inode is a changed file, read again; the
// entry then holds the new tree.
TEST_F(GedcomTreeCache, AChangedFileIsReadAgain) {
  struct Change {
    const char* name;
    std::function<void()> make;
    std::string given;
  };
  const std::vector<Change> changes = {
      {"time", [this] { setTime(1'000'000'001); }, "Person1"},
      {"size",
       [this] {
         writeText(gedcom, family(4));
         setTime(1'000'000'001);
       },
       "Person1"},
      {"inode",
       [this] {
         writeText(gedcom + ".new", family(3, "Nosrep"));
         fs::rename(gedcom + ".new", gedcom);
         setTime(1'000'000'000);
       },
       "Nosrep1"},
  };
  for (const Change& change : changes) {
    writeText(gedcom, family(3));
    setTime(1'000'000'000);
    open();
    ASSERT_FALSE(open().parsed) << change.name;
    change.make();
    const OpenedTree again = open();
    EXPECT_TRUE(again.parsed) << change.name;
    EXPECT_EQ(firstGiven(again.tree), change.given) << change.name;
    EXPECT_FALSE(open().parsed) << change.name;
  }
}

// Whatever is found at the entry that the cache did not make as it is now
// is never used nor followed: the file is read again, and the entry is
// replaced by a sound one.
TEST_F(GedcomTreeCache, ADamagedEntryIsReplaced) {
  const std::string elsewhere = tmp.file("elsewhere.tree");
  struct Damage {
    const char* name;
    std::function<void(const std::string& entry)> make;
  };
  const std::vector<Damage> damages = {
      {"a byte of the header flipped",
       [](const std::string& e) {
         std::vector<uint8_t> b = readBytes(e);
         b[9] ^= 0x40;
         writeText(e, std::string(b.begin(), b.end()));
       }},
      {"a byte of the tree flipped",
       [](const std::string& e) {
         std::vector<uint8_t> b = readBytes(e);
         b[b.size() / 2] ^= 0x01;
         writeText(e, std::string(b.begin(), b.end()));
       }},
      {"the last byte flipped",
       [](const std::string& e) {
         std::vector<uint8_t> b = readBytes(e);
         b.back() ^= 0x80;
         writeText(e, std::string(b.begin(), b.end()));
       }},
      {"cut short", [](const std::string& e) { ASSERT_EQ(::truncate(e.c_str(), 100), 0); }},
      {"emptied", [](const std::string& e) { ASSERT_EQ(::truncate(e.c_str(), 0), 0); }},
      {"others can write in it", [](const std::string& e) { ::chmod(e.c_str(), 0622); }},
      {"a link to a sound copy",
       [&elsewhere](const std::string& e) {
         fs::copy_file(e, elsewhere, fs::copy_options::overwrite_existing);
         fs::remove(e);
         ASSERT_EQ(::symlink(elsewhere.c_str(), e.c_str()), 0);
       }},
      {"a link to nothing",
       [](const std::string& e) {
         fs::remove(e);
         ASSERT_EQ(::symlink("/nonexistent/tree", e.c_str()), 0);
       }},
      {"a fifo",
       [](const std::string& e) {
         fs::remove(e);
         ASSERT_EQ(::mkfifo(e.c_str(), 0600), 0);
       }},
  };
  for (const Damage& damage : damages) {
    open();
    const std::string e = entry();
    ASSERT_FALSE(e.empty()) << damage.name;
    damage.make(e);
    const OpenedTree again = open();
    EXPECT_TRUE(again.parsed) << damage.name;
    EXPECT_TRUE(again.cacheProblem.isOk()) << damage.name << ": " << again.cacheProblem.message();
    EXPECT_EQ(again.tree.individuals.size(), 3u) << damage.name;
    expectSoundEntry(damage.name);
  }
  struct stat st {};
  ASSERT_EQ(::lstat(elsewhere.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link's target was written through";
}

// Another user's entry is not read, however right it looks (only root can
// make one to try).
TEST_F(GedcomTreeCache, AnotherUsersEntryIsReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  open();
  ASSERT_EQ(::chown(entry().c_str(), 65534, 65534), 0);
  EXPECT_TRUE(open().parsed);
  expectSoundEntry("another user's entry");
}

// A root, or a directory of trees, that others may write in, that is
// another user's, or that is a link (to a sound cache elsewhere) is not
// used at all: the file is read every time, and the reason is told with
// the tree.
TEST_F(GedcomTreeCache, ACacheOthersCouldHavePlantedIsNotUsed) {
  open();
  const std::string trees = root + "trees/";
  const std::string moved = tmp.path() + "moved-trees";
  struct Fault {
    const char* name;
    std::string directory;
    std::function<void()> make, undo;
  };
  auto chmodTo = [](const std::string& d, mode_t m) { return [d, m] { ::chmod(d.c_str(), m); }; };
  std::vector<Fault> faults = {
      {"a root others can write in", root, chmodTo(root, 0777), chmodTo(root, 0700)},
      {"trees others can write in", trees, chmodTo(trees, 0777), chmodTo(trees, 0700)},
      {"trees that are a link", trees,
       [&] {
         fs::rename(trees, moved);
         fs::create_directory_symlink(moved, root + "trees");
       },
       [&] {
         fs::remove(root + "trees");
         fs::rename(moved, root + "trees");
       }},
  };
  if (::geteuid() == 0) {
    for (const std::string& d : {root, trees}) {
      faults.push_back({d == root ? "another user's root" : "another user's trees", d,
                        [d] { (void)!::chown(d.c_str(), 65534, 65534); },
                        [d] { (void)!::chown(d.c_str(), ::geteuid(), ::getegid()); }});
    }
  }
  for (const Fault& fault : faults) {
    fault.make();
    for (int run = 0; run < 2; ++run) {
      const OpenedTree opened = open();
      EXPECT_TRUE(opened.parsed) << fault.name;
      EXPECT_EQ(opened.tree.individuals.size(), 3u) << fault.name;
      EXPECT_EQ(opened.cacheProblem.message(),
                "the cache directory " + fault.directory +
                    " is not used, because it is not a directory of your own that only you can "
                    "write in.")
          << fault.name;
    }
    fault.undo();
    EXPECT_FALSE(open().parsed) << fault.name;
  }
}

// What a program ended while writing left behind goes with the next write
// of the entry; what another program is writing now stays.
TEST_F(GedcomTreeCache, AbandonedWritesAreRemoved) {
  open();
  const std::string e = entry();
  const std::string abandoned = e + ".AbCd12";
  const std::string writing = e + ".XyZ789";
  writeText(abandoned, "half a tree");
  writeText(writing, "half a tree");
  const timespec old[2] = {{0, UTIME_NOW}, {::time(nullptr) - 3600, 0}};
  ::utimensat(AT_FDCWD, abandoned.c_str(), old, 0);
  setTime(1'000'000'005);
  EXPECT_TRUE(open().parsed);
  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_TRUE(fs::exists(writing));
}

// An entry where the cache cannot write (a directory planted at its name)
// leaves the tree whole and tells why.
TEST_F(GedcomTreeCache, AnEntryThatCannotBeWrittenIsTold) {
  open();
  const std::string e = entry();
  fs::remove(e);
  fs::create_directory(e);
  const OpenedTree opened = open();
  EXPECT_TRUE(opened.parsed);
  EXPECT_EQ(opened.tree.individuals.size(), 3u);
  EXPECT_FALSE(opened.cacheProblem.isOk());
  EXPECT_NE(opened.cacheProblem.message().find(e), std::string::npos)
      << opened.cacheProblem.message();
}

// Four programs opening one changed file at once each get the whole tree,
// whichever of them writes the entry last.
TEST_F(GedcomTreeCache, FourOpensAtOnceEachGetTheWholeTree) {
  for (int round = 0; round < 4; ++round) {
    const size_t people = 2000 + static_cast<size_t>(round);
    writeText(gedcom, family(static_cast<int>(people)));
    setTime(1'000'000'000 + round);
    std::vector<pid_t> children;
    for (int i = 0; i < 4; ++i) {
      std::fflush(nullptr);
      const pid_t pid = ::fork();
      if (pid == 0) {
        bool whole = true;
        for (int again = 0; again < 3; ++again) {
          const StatusOr<OpenedTree> t = openTreeCached(gedcom, root);
          whole = whole && t && t.value().tree.individuals.size() == people &&
                  t.value().cacheProblem.isOk();
        }
        ::_exit(whole ? 0 : 1);
      }
      children.push_back(pid);
    }
    for (pid_t pid : children) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    EXPECT_FALSE(open().parsed) << "round " << round;
  }
}

// What the reading repaired or left out is told on the first open only,
// the impossible date named with its line.
TEST_F(GedcomTreeCache, TheReportIsToldOnTheFirstOpenOnly) {
  writeText(gedcom,
            "0 HEAD\n1 CHAR UTF-8\n"
            "0 @I1@ INDI\n1 NAME Anna /Keller/\n"
            "1 BIRT\n2 DATE 30 FEB 1950\n"  // line 6
            "0 TRLR\n");
  const OpenedTree first = open();
  ASSERT_TRUE(first.parsed);
  EXPECT_EQ(tree::treeReportLines(first.issues, first.notes, true),
            (std::vector<std::string>{
                "Cut or dropped:",
                "  1 event whose date is no day of its calendar (such as 30 FEB) was left out of "
                "the lists (first on line 6).",
                "Details:",
                "  line 6: date \"30 FEB 1950\" is not a day of its calendar; the event is left "
                "out of the lists"}));
  const OpenedTree later = open();
  ASSERT_FALSE(later.parsed);
  EXPECT_EQ(tree::treeReportLines(later.issues, later.notes, true),
            std::vector<std::string>{"Nothing had to be cut or dropped."});
}

// A GEDCOM "file" that is no file is refused in the words of the GEDCOM
// cache; a file that is not GEDCOM in the reader's.
TEST_F(GedcomTreeCache, WhatIsNoGedcomFileIsRefused) {
  const std::string fifo = tmp.file("pipe.ged");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), fifo}) {
    const StatusOr<OpenedTree> opened = openTreeCached(path, root);
    EXPECT_EQ(opened.status().message(), "it is not a regular file.") << path;
  }
  EXPECT_EQ(openTreeCached(tmp.file("missing.ged"), root).status().message(), "it cannot be read.");
  writeText(gedcom, "not a GEDCOM file\n");
  EXPECT_FALSE(openTreeCached(gedcom, root).isOk());
}

}  // namespace
}  // namespace kelvor::gedcom
