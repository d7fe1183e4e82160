#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

// The starter's reading of the bytes never differs from the program's: over
// every list of up to three arguments from a set of tricky ones, an answer
// the starter gives alone is the program's answer.
TEST(CommandLine, PlainEarlyOptionAgreesWithTheProgram) {
  const std::vector<std::string> tokens = {
      "--help", "-h", "--version", "/version", "/VeRsIoN",  "/vers\xc4\xb1on", "--",         "--colour", "deck.voz",
      "/HELP",  "-H", "--Help",    "--help=1", "/VERSION=", "\xc3\xa9",        "/CREATEPNG", "-"};
  std::vector<std::vector<std::string>> lists{{}};
  for (int length = 1; length <= 3; ++length) {
    std::vector<std::vector<std::string>> longer;
    for (const auto& list : lists)
      if (int(list.size()) == length - 1)
        for (const std::string& t : tokens) {
          longer.push_back(list);
          longer.back().push_back(t);
        }
    lists.insert(lists.end(), longer.begin(), longer.end());
  }
  int answered = 0;
  for (const auto& list : lists) {
    std::vector<const char*> argv;
    QStringList arguments;
    for (const std::string& a : list) {
      argv.push_back(a.c_str());
      arguments << QString::fromUtf8(a);
    }
    const TEarlyOption plain = PlainEarlyOption(int(argv.size()), argv.data());
    const TEarlyOption program = EarlyOption(arguments);
    std::string what;
    for (const std::string& a : list) what += a + ' ';
    EXPECT_NE(plain, TEarlyOption::Unknown) << what;
    if (plain != TEarlyOption::None) {
      EXPECT_EQ(plain, program) << what;
      ++answered;
    }
    // A help or version request that the starter leaves to the program
    // comes only after a "--", an unknown option or a non-ASCII argument.
    if ((program == TEarlyOption::Help || program == TEarlyOption::Version) && plain == TEarlyOption::None) {
      EXPECT_TRUE(what.find('\xc4') != std::string::npos || what.find('\xc3') != std::string::npos) << what;
    }
  }
  EXPECT_GT(answered, 0);
  // The help text of both is one text.
  EXPECT_EQ(CommandLineHelp().toStdString(), CommandLineHelpText());
}

// The starter and the program print their answers through one function:
// the help text or the version line, and nothing for any other option.
TEST(CommandLine, AnEarlyAnswerIsPrintedWholeAndOnlyForHelpOrVersion) {
  const struct {
    TEarlyOption option;
    bool answered;
    std::string text;
  } cases[] = {{TEarlyOption::Help, true, CommandLineHelpText()},
               {TEarlyOption::Version, true, VersionLine()},
               {TEarlyOption::None, false, std::string()},
               {TEarlyOption::Unknown, false, std::string()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.option));
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(PrintEarlyAnswer(c.option, out), c.answered);
    std::string printed(std::size_t(std::ftell(out)), '\0');
    std::rewind(out);
    EXPECT_EQ(std::fread(printed.data(), 1, printed.size(), out), printed.size());
    std::fclose(out);
    EXPECT_EQ(printed, c.text);
  }
  EXPECT_EQ(VersionLine(), "Plyvane " PLYVANE_VERSION "\n");
}
