/* Runs one command and prints its wall time in nanoseconds, its peak resident
 * memory in kilobytes and its exit status: "NS KB STATUS".
 *
 *   launch [-C DIR] [-o FILE] -- PROGRAM ARGS...
 *
 * -C runs the command in DIR. -o sends its standard output to FILE, a new file
 * (an existing one is removed first), named from the caller's directory;
 * without -o it goes to /dev/null. The clock runs from just before the process
 * is created to just after it has been reaped, so start-up, the creation of
 * the output file and exit are part of the time.
 *
 * A process's peak memory counts what it had before exec, which is why this
 * small program, and not the benchmark script, starts the command. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

struct request {
  const char* dir;
  char out[4096]; /* empty: /dev/null */
  char** command;
};

static long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static int parse(int argc, char** argv, struct request* r) {
  int k = 1;
  r->dir = NULL;
  r->out[0] = 0;
  for (; k < argc; ++k) {
    if (strcmp(argv[k], "-C") == 0 && k + 1 < argc) {
      r->dir = argv[++k];
    } else if (strcmp(argv[k], "-o") == 0 && k + 1 < argc) {
      const char* name = argv[++k];
      char cwd[2048];
      if (name[0] == '/' || !getcwd(cwd, sizeof cwd))
        snprintf(r->out, sizeof r->out, "%s", name);
      else
        snprintf(r->out, sizeof r->out, "%s/%s", cwd, name);
    } else if (strcmp(argv[k], "--") == 0) {
      ++k;
      break;
    } else {
      break;
    }
  }
  r->command = argv + k;
  return k < argc;
}

int main(int argc, char** argv) {
  struct request r;
  if (!parse(argc, argv, &r)) {
    fprintf(stderr, "usage: launch [-C DIR] [-o FILE] -- PROGRAM ARGS...\n");
    return 2;
  }
  if (r.out[0]) unlink(r.out);
  int in = open("/dev/null", O_RDONLY);
  int null = open("/dev/null", O_WRONLY);
  if (in < 0 || null < 0) {
    perror("/dev/null");
    return 2;
  }
  if (r.dir && chdir(r.dir) != 0) {
    perror(r.dir);
    return 2;
  }
  long long start = now_ns();
  pid_t pid = vfork();
  if (pid == 0) {
    int fd = r.out[0] ? open(r.out, O_WRONLY | O_CREAT | O_EXCL, 0666) : null;
    if (fd < 0) _exit(126);
    dup2(in, 0);
    dup2(fd, 1);
    execvp(r.command[0], r.command);
    _exit(127);
  }
  if (pid < 0) {
    perror("vfork");
    return 2;
  }
  int status = 0;
  struct rusage use;
  if (wait4(pid, &status, 0, &use) < 0) {
    perror("wait4");
    return 2;
  }
  long long took = now_ns() - start;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  printf("%lld %ld %d\n", took, use.ru_maxrss, code);
  return 0;
}
