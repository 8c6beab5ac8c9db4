#include <cstdio>

int main() {
  std::puts("kelvor: not yet assembled");
  return 0;
}
