// io_floor OUTPUT BYTES FILE...: what any program making a list of BYTES
// bytes from the FILEs must at least do: read each FILE whole and write
// BYTES bytes to OUTPUT, both in 64 KB blocks. The whole-process benchmark
// sets each kelvor run against this program.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("Usage: io_floor OUTPUT BYTES FILE...\n", stderr);
    return 2;
  }
  std::vector<char> block(1 << 16, 'x');
  for (int i = 3; i < argc; ++i) {
    int in = open(argv[i], O_RDONLY);
    if (in < 0) return 1;
    while (read(in, block.data(), block.size()) > 0) {
    }
    close(in);
  }
  int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) return 1;
  for (long long left = std::atoll(argv[2]); left > 0;) {
    size_t n =
        left < static_cast<long long>(block.size()) ? static_cast<size_t>(left) : block.size();
    if (write(out, block.data(), n) != static_cast<ssize_t>(n)) return 1;
    left -= static_cast<long long>(n);
  }
  return close(out) == 0 ? 0 : 1;
}
