#include <gtest/gtest.h>

#include <cstdio>

#include "TestSupport.h"
#include "app/u_CommandLine.h"
#include "app/u_TerminalProgress.h"

namespace {

QByteArray Written(std::FILE* f) {
  std::fflush(f);
  const long size = std::ftell(f);
  QByteArray bytes(size, '\0');
  std::rewind(f);
  if (size > 0 && std::fread(bytes.data(), 1, size_t(size), f) != size_t(size)) return {};
  return bytes;
}

}  // namespace

TEST(TerminalProgress, LineShowsCountRateAndTimeLeft) {
  struct Case {
    qint64 done, total, ms;
    const char* line;
  } cases[] = {
      {0, 200, 0, "Card 0/200"},
      {50, 200, 1000, "Card 50/200  50.0 cards/s  0:03 left"},
      {200, 200, 4000, "Card 200/200  50.0 cards/s  0:00 left"},
      {1, 7201, 1000, "Card 1/7201  1.0 cards/s  2:00:00 left"},
      {3, 120, 2000, "Card 3/120  1.5 cards/s  1:18 left"},
      // No total known: no time left.
      {40, 0, 2000, "Card 40  20.0 cards/s"},
  };
  for (const Case& c : cases) EXPECT_EQ(TTerminalProgress::Line(c.done, c.total, c.ms), c.line) << c.line;
}

TEST(TerminalProgress, WritesNothingUnlessTheStreamIsATerminal) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  TTerminalProgress progress(f);  // a file is not a terminal
  EXPECT_FALSE(progress.IsEnabled());
  progress.SetProgressState(TProgressState::Normal);
  progress.SetProgressValue(5, 10);
  progress.ClearLine();
  progress.SetProgressState(TProgressState::None);
  EXPECT_TRUE(Written(f).isEmpty());
  std::fclose(f);
}

TEST(TerminalProgress, RedrawsInPlaceAndKeepsTheFinishedLine) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  TTerminalProgress progress(f, true);
  progress.SetProgressState(TProgressState::Normal);
  progress.SetProgressValue(0, 10);
  // A log line in between wipes the unfinished line with blanks.
  progress.ClearLine();
  QByteArray out = Written(f);
  EXPECT_EQ(out, QByteArray("\rCard 0/10\r         \r"));
  // The last card always draws and stays, ended by a line break.
  progress.SetProgressValue(10, 10);
  progress.ClearLine();
  progress.SetProgressState(TProgressState::None);
  out = Written(f);
  EXPECT_TRUE(out.contains("\rCard 10/10")) << out.toStdString();
  EXPECT_TRUE(out.endsWith('\n'));
  EXPECT_EQ(out.count('\n'), 1);
  std::fclose(f);
}

TEST(CommandLine, EarlyOptionsFollowLinuxConventions) {
  struct Case {
    QStringList args;
    TEarlyOption option;
    const char* unknown;
  } cases[] = {
      {{"--help"}, TEarlyOption::Help, ""},
      {{"deck.voz", "-h"}, TEarlyOption::Help, ""},
      {{"--version"}, TEarlyOption::Version, ""},
      {{"/version"}, TEarlyOption::Version, ""},
      {{"/CREATEPNG", "--colour"}, TEarlyOption::Unknown, "--colour"},
      // After "--" everything is a file name.
      {{"--", "--help"}, TEarlyOption::None, ""},
      {{"/HELP", "deck.voz"}, TEarlyOption::None, ""},
  };
  for (const Case& c : cases) {
    QString unknown;
    EXPECT_EQ(EarlyOption(c.args, &unknown), c.option) << c.args.join(' ').toStdString();
    EXPECT_EQ(unknown, QString::fromLatin1(c.unknown));
  }
  // One line per switch.
  const QString help = CommandLineHelp();
  for (const char* s :
       {"/EXEC", "/CREATEPDF", "/CREATEPDFA", "/LIST", "/OUTPUT=path", "/NOINISAVE", "-h, --help", "--version"})
    EXPECT_EQ(help.count(QStringLiteral("\n  ") + QLatin1String(s) + u' '), 1) << s;
}
