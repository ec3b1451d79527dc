// The least a line-by-line reader of a file does: reads it in 64 KiB blocks
// and counts its line ends with memchr. bench/list_bench.py times korvex
// list beside it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvex_bench_count_line_ends FILE\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) return 1;
  static char block[64 * 1024];
  long ends = 0;
  for (ssize_t got = 0; (got = read(fd, block, sizeof block)) > 0;) {
    for (const char* at = block; (at = static_cast<const char*>(std::memchr(at, '\n', block + got - at))) != nullptr; ++at) {
      ++ends;
    }
  }
  close(fd);
  std::printf("%ld\n", ends);
  return 0;
}
