// The program as a user starts it: a small executable linked only to the C
// and C++ libraries. It answers "--help" and "--version" itself, in a few
// milliseconds, and otherwise becomes the program proper (src/main.cpp, in
// a folder of its own beside it: PLYVANE_PROGRAM_PATH, relative to this
// file), with the same arguments and process. The program learns from
// PLYVANE_PROGRAM_FILE under which path it was started, so that its data
// files, its own copies and the scripts' program folder are found as before.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/u_HelpText.h"

int main(int argc, char** argv) {
  if (PrintEarlyAnswer(PlainEarlyOption(argc - 1, argv + 1))) return 0;
  char self[PATH_MAX + 1] = {};
  const ssize_t length = ::readlink("/proc/self/exe", self, PATH_MAX);
  if (length <= 0) {
    std::fprintf(stderr, "plyvane: cannot tell where the program lies: %s\n", std::strerror(errno));
    return 2;
  }
  self[length] = '\0';
  std::string program(self);
  program.erase(program.rfind('/') + 1);
  program += PLYVANE_PROGRAM_PATH;
  ::setenv("PLYVANE_PROGRAM_FILE", self, 1);
  ::execv(program.c_str(), argv);
  std::fprintf(stderr, "plyvane: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
  return 2;
}
