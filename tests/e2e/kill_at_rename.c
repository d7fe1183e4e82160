/* A test tool loaded into the program (LD_PRELOAD) that kills it (SIGKILL)
 * at the moment it would move a finished file into place under the name
 * PLYVANE_KILL_AT_RENAME ends with, as a kill -9 at that moment would: what
 * the program had on its way is left as it was. Every other rename goes
 * through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

static void KillBefore(const char* to) {
  const char* mark = getenv("PLYVANE_KILL_AT_RENAME");
  if (!mark || !*mark || !to) return;
  const size_t n = strlen(to), m = strlen(mark);
  if (n >= m && strcmp(to + n - m, mark) == 0) raise(SIGKILL);
}

int rename(const char* from, const char* to) {
  KillBefore(to);
  int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  KillBefore(to);
  int (*real)(int, const char*, int, const char*) =
      (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
  return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  KillBefore(to);
  int (*real)(int, const char*, int, const char*, unsigned int) =
      (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
  return real(fromDir, from, toDir, to, flags);
}
