/* The physical limit of a compile: reads the given sources whole and writes
 * the given number of bytes into each output file, and does nothing else.
 *
 *   limit SOURCE... -- OUTPUT BYTES [OUTPUT BYTES ...]
 *
 * Sources are read in 128 KB blocks. Each output is opened (created when it
 * does not exist), written from its start and cut to its new length, the
 * cheapest way to leave a file holding exactly the new bytes. Built static,
 * like the release compiler, so that both pay the same start-up. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kBlock = 128 * 1024 };
static char block[kBlock];

static int readWhole(const char* name) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  for (;;) {
    ssize_t got = read(fd, block, sizeof block);
    if (got == 0) break;
    if (got < 0) {
      close(fd);
      return -1;
    }
  }
  return close(fd);
}

static int writeBytes(const char* name, long long bytes) {
  int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  long long left = bytes;
  while (left > 0) {
    size_t n = left < kBlock ? (size_t)left : sizeof block;
    ssize_t put = write(fd, block, n);
    if (put <= 0) {
      close(fd);
      return -1;
    }
    left -= put;
  }
  if (ftruncate(fd, (off_t)bytes) != 0) {
    close(fd);
    return -1;
  }
  return close(fd);
}

int main(int argc, char** argv) {
  int k = 1;
  for (; k < argc && strcmp(argv[k], "--") != 0; ++k) {
    if (readWhole(argv[k]) != 0) {
      perror(argv[k]);
      return 1;
    }
  }
  memset(block, ';', sizeof block);
  for (++k; k + 1 < argc; k += 2) {
    if (writeBytes(argv[k], atoll(argv[k + 1])) != 0) {
      perror(argv[k]);
      return 1;
    }
  }
  return 0;
}
