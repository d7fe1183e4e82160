#pragma once

// A program run once as a child process with its output thrown away, timed
// from outside: the wall time, the processor time (user + system) and the
// peak memory the system counted for it. Shared by the benchmarks that run
// the program itself.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

struct TChildRun {
  double CpuMs = 0;
  double WallMs = 0;
  double PeakMB = 0;
  int Status = -1;  // the exit status; -1 when it did not exit
};

// Runs `program` with `arguments` in `folder` (empty: this one).
inline TChildRun RunChild(const QByteArray& program, const QStringList& arguments, const QString& folder = QString()) {
  std::vector<QByteArray> args{program};
  for (const QString& a : arguments) args.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  QElapsedTimer timer;
  timer.start();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!folder.isEmpty() && chdir(folder.toLocal8Bit().constData()) != 0) _exit(127);
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  TChildRun run;
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.WallMs = timer.nsecsElapsed() / 1e6;
  run.CpuMs =
      (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  run.PeakMB = usage.ru_maxrss / 1024.0;
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The machine's load over the last minute.
inline double MachineLoad() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').first().toDouble() : 0;
}
