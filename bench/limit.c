/* The physical limit of a compile: reads the given sources whole and writes
 * the given number of bytes into each output file, and does nothing else.
 *
 *   limit [--replace] SOURCE... -- OUTPUT BYTES [OUTPUT BYTES ...]
 *
 * Sources are read in 128 KB blocks. Each output is opened (created when it
 * does not exist), written from its start and cut to its new length, the
 * cheapest way to leave a file holding exactly the new bytes. With
 * --replace, each output is instead written whole into a new file beside it
 * and put in its place at once, the least a program must do so that no
 * reader and no interruption ever sees a half-written output: an exclusive
 * create, the write, then the names exchanged with the old file, which is
 * unlinked (a rename where there is no old file). Built static, like the
 * release compiler, so that both pay the same start-up. */
#define _GNU_SOURCE
#include <errno.h>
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

/* Writes bytes of the block to fd; 0 when all were written. */
static int writeAll(int fd, long long bytes) {
  long long left = bytes;
  while (left > 0) {
    size_t n = left < kBlock ? (size_t)left : sizeof block;
    ssize_t put = write(fd, block, n);
    if (put <= 0) return -1;
    left -= put;
  }
  return 0;
}

static int writeBytes(const char* name, long long bytes) {
  int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  if (writeAll(fd, bytes) != 0 || ftruncate(fd, (off_t)bytes) != 0) {
    close(fd);
    return -1;
  }
  return close(fd);
}

static int writeFresh(const char* name, long long bytes) {
  char temp[4096];
  if (snprintf(temp, sizeof temp, "%s.limit-%d.tmp", name, (int)getpid()) >= (int)sizeof temp)
    return -1;
  int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  int written = writeAll(fd, bytes);
  if (close(fd) != 0 || written != 0) {
    unlink(temp);
    return -1;
  }
  if (renameat2(AT_FDCWD, temp, AT_FDCWD, name, RENAME_EXCHANGE) == 0) return unlink(temp);
  if (errno == ENOENT) return rename(temp, name);
  unlink(temp);
  return -1;
}

int main(int argc, char** argv) {
  int k = 1;
  int replace = argc > 1 && strcmp(argv[1], "--replace") == 0;
  k += replace;
  for (; k < argc && strcmp(argv[k], "--") != 0; ++k) {
    if (readWhole(argv[k]) != 0) {
      perror(argv[k]);
      return 1;
    }
  }
  memset(block, ';', sizeof block);
  for (++k; k + 1 < argc; k += 2) {
    long long bytes = atoll(argv[k + 1]);
    if ((replace ? writeFresh(argv[k], bytes) : writeBytes(argv[k], bytes)) != 0) {
      perror(argv[k]);
      return 1;
    }
  }
  return 0;
}
