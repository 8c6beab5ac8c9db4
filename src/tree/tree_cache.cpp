#include "tree/tree_cache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "tree/tree_check.h"

namespace kelvor::tree {

namespace {

constexpr char kMagic[8] = {'K', 'V', 'T', 'R', 'E', 'E', '\r', '\n'};
// 2: the PAF records, the name texts and their search tree, and the header
// numbers of a tree read from PAF; the deleted marks. 3: a zero byte after
// each text of the pool.
constexpr uint32_t kLayout = 3;
constexpr uint32_t kByteOrder = 0x01020304;

struct Header {
  char magic[8];
  uint32_t layout;
  uint32_t byteOrder;
  uint64_t stamp;
  uint64_t individuals;
  uint64_t families;
  uint64_t events;
  uint64_t links;
  uint64_t textBytes;
  uint64_t pafIndividuals;
  uint64_t pafFamilies;
  uint64_t pafNames;
  uint64_t pafNameTree;
  PafHeader pafHeader;
  uint64_t checksum;
};

// A fast checksum of whole words, in four independent lanes so that the
// multiplications overlap: damage, not attack, is what it finds.
class Checksum {
 public:
  // A part of one add(): `size` a multiple of kBlock. A run of blocks()
  // and then one add() sums as one add() of the whole does.
  static constexpr size_t kBlock = 32;
  void blocks(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t at = 0; at + kBlock <= size; at += kBlock) {
      for (size_t lane = 0; lane < 4; ++lane) {
        uint64_t word;
        std::memcpy(&word, bytes + at + 8 * lane, 8);
        mix(lanes_[lane], word);
      }
    }
  }
  void add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t at = size / kBlock * kBlock;
    blocks(bytes, at);
    for (; at + 8 <= size; at += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + at, 8);
      mix(lanes_[0], word);
    }
    uint64_t last = 0;
    if (size > at) std::memcpy(&last, bytes + at, size - at);
    mix(lanes_[1], last ^ (uint64_t{size} << 56));
  }
  uint64_t value() const {
    uint64_t h = 0;
    for (uint64_t lane : lanes_) mix(h, lane);
    return h;
  }

 private:
  static void mix(uint64_t& h, uint64_t word) {
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  uint64_t lanes_[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                        0x082EFA98EC4E6C89ull};
};

struct Section {
  const void* data;
  size_t size;
};

bool writeAll(int fd, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

template <typename T>
Section sectionOf(const std::vector<T>& v) {
  return {v.data(), v.size() * sizeof(T)};
}

Status damaged(const std::string& path, const char* why) {
  return Status::corruption("The cached tree " + path + " is not usable: " + why + ".");
}

// The bool fields of the records, whose bytes a damaged file could make
// other than 0 or 1.
template <typename Record>
bool flagsSound(const std::vector<Record>& records, std::initializer_list<size_t> offsets) {
  for (const Record& r : records) {
    for (const size_t offset : offsets) {
      unsigned char b;
      std::memcpy(&b, reinterpret_cast<const unsigned char*>(&r) + offset, 1);
      if (b > 1) return false;
    }
  }
  return true;
}

bool flagsSound(const Tree& tree) {
  return flagsSound(tree.individuals,
                    {offsetof(Individual, died), offsetof(Individual, deleted)}) &&
         flagsSound(tree.families, {offsetof(Family, divorced), offsetof(Family, deleted)}) &&
         flagsSound(tree.pafIndividuals, {offsetof(PafIndividual, onDeletedChain)}) &&
         flagsSound(tree.pafFamilies, {offsetof(PafFamily, onDeletedChain)});
}

// The vectors of a tree in the order of the file.
template <typename TreeRef>
std::array<Section, 9> sectionsOf(TreeRef& tree) {
  return {sectionOf(tree.individuals),
          sectionOf(tree.families),
          sectionOf(tree.events),
          sectionOf(tree.links),
          {tree.texts.data(), tree.texts.size()},
          sectionOf(tree.pafIndividuals),
          sectionOf(tree.pafFamilies),
          sectionOf(tree.pafNames),
          sectionOf(tree.pafNameTree)};
}

}  // namespace

Status writeTreeFile(const Tree& tree, uint64_t stamp, const std::string& path) {
  const std::array<Section, 9> sections = sectionsOf(tree);
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.layout = kLayout;
  header.byteOrder = kByteOrder;
  header.stamp = stamp;
  header.individuals = tree.individuals.size();
  header.families = tree.families.size();
  header.events = tree.events.size();
  header.links = tree.links.size();
  header.textBytes = tree.texts.size();
  header.pafIndividuals = tree.pafIndividuals.size();
  header.pafFamilies = tree.pafFamilies.size();
  header.pafNames = tree.pafNames.size();
  header.pafNameTree = tree.pafNameTree.size();
  header.pafHeader = tree.pafHeader;
  Checksum sum;
  sum.add(&header.pafHeader, sizeof header.pafHeader);
  for (const Section& s : sections) sum.add(s.data, s.size);
  header.checksum = sum.value();

  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Status::ioError("Cannot write " + path + ": " + std::strerror(errno) + ".");
  bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, &header, sizeof header);
  for (const Section& s : sections) ok = ok && writeAll(fd, s.data, s.size);
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int why = errno;
    ::unlink(temporary.c_str());
    return Status::ioError("Cannot write " + path + ": " + std::strerror(why) + ".");
  }
  return Status::ok();
}

namespace {

// The header's promises checked against the file's size: Ok, or why not.
const char* headerFault(const Header& header, uint64_t size, uint64_t stamp) {
  const uint64_t body = header.individuals * sizeof(Individual) + header.families * sizeof(Family) +
                        header.events * sizeof(Event) + header.links * sizeof(Index) +
                        header.textBytes + header.pafIndividuals * sizeof(PafIndividual) +
                        header.pafFamilies * sizeof(PafFamily) + header.pafNames * sizeof(Text) +
                        header.pafNameTree * sizeof(PafNameLinks);
  const bool counts = header.individuals < size && header.families < size && header.events < size &&
                      header.links < size && header.textBytes < size &&
                      header.pafIndividuals < size && header.pafFamilies < size &&
                      header.pafNames < size && header.pafNameTree < size;
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.layout != kLayout ||
      header.byteOrder != kByteOrder || !counts || sizeof header + body != size) {
    return "it is of another layout or of another size";
  }
  if (header.stamp != stamp) return "it was made from another file";
  return nullptr;
}

// Reads a section a piece at a time straight into its vector and sums each
// piece while it is still in the processor's cache. Read, not mapped: a
// mapping's pages would count beside the vectors' until it went, twice the
// tree's size at the peak (340 MB for 1,000,000 people, against 170).
constexpr size_t kPieceBytes = size_t{1} << 20;

// The bytes at `offset`, all of them, else false.
bool readAllAt(int fd, void* into, size_t size, uint64_t offset) {
  auto* at = static_cast<unsigned char*>(into);
  while (size > 0) {
    const ssize_t n = ::pread(fd, at, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// The records of a tree are read in the order of the calendar, each from
// anywhere among a million: on pages of 2 MiB rather than 4 KiB, the
// processor finds their pages without a walk through the page tables.
void markForHugePages(const void* data, size_t size) {
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  const auto from = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  const auto to = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHugePage - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

template <typename Container>
bool takeSection(Container& into, int fd, uint64_t& offset, size_t count, Checksum& sum) {
  using T = typename Container::value_type;
  // Pieces before the last are whole blocks of the checksum.
  const size_t pieceElements =
      std::max<size_t>(kPieceBytes / sizeof(T) / Checksum::kBlock, 1) * Checksum::kBlock;
  into.reserve(count);
  markForHugePages(into.data(), count * sizeof(T));
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(pieceElements, count - done);
    into.resize(done + n);
    auto* piece = reinterpret_cast<unsigned char*>(into.data() + done);
    if (!readAllAt(fd, piece, n * sizeof(T), offset)) return false;
    offset += n * sizeof(T);
    done += n;
    if (done < count) {
      sum.blocks(piece, n * sizeof(T));
    } else {
      sum.add(piece, n * sizeof(T));
    }
  }
  if (count == 0) sum.add(nullptr, 0);
  return true;
}

StatusOr<Tree> readSections(int fd, const std::string& path, uint64_t size, uint64_t stamp) {
  Header header{};
  if (size < sizeof header || !readAllAt(fd, &header, sizeof header, 0)) {
    return damaged(path, "its header cannot be read");
  }
  if (const char* fault = headerFault(header, size, stamp)) return damaged(path, fault);
  Tree tree;
  tree.pafHeader = header.pafHeader;
  Checksum sum;
  sum.add(&header.pafHeader, sizeof header.pafHeader);
  uint64_t at = sizeof header;
  const bool whole = takeSection(tree.individuals, fd, at, header.individuals, sum) &&
                     takeSection(tree.families, fd, at, header.families, sum) &&
                     takeSection(tree.events, fd, at, header.events, sum) &&
                     takeSection(tree.links, fd, at, header.links, sum) &&
                     takeSection(tree.texts, fd, at, header.textBytes, sum) &&
                     takeSection(tree.pafIndividuals, fd, at, header.pafIndividuals, sum) &&
                     takeSection(tree.pafFamilies, fd, at, header.pafFamilies, sum) &&
                     takeSection(tree.pafNames, fd, at, header.pafNames, sum) &&
                     takeSection(tree.pafNameTree, fd, at, header.pafNameTree, sum);
  if (!whole) return damaged(path, "it cannot be read whole");
  if (sum.value() != header.checksum) return damaged(path, "its checksum differs");
  return tree;
}

}  // namespace

StatusOr<Tree> readTreeFile(int fd, const std::string& path, uint64_t stamp) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    return damaged(path, "its header cannot be read");
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  StatusOr<Tree> read = readSections(fd, path, size, stamp);
  if (!read) return read;
  const Tree& tree = read.value();
  if (!flagsSound(tree)) return damaged(path, "a mark out of range");
  if (Status sound = checkTree(tree); !sound) return damaged(path, "its tree is not sound");
  return read;
}

StatusOr<Tree> readTreeFile(const std::string& path, uint64_t stamp) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == ENOENT) return Status::notFound(path + " does not exist.");
  if (fd < 0) return Status::ioError("Cannot read " + path + ": " + std::strerror(errno) + ".");
  StatusOr<Tree> read = readTreeFile(fd, path, stamp);
  ::close(fd);
  return read;
}

}  // namespace kelvor::tree
