#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "TestSupport.h"
#include "app/u_CommandLine.h"

namespace {

// Only these names exist as files.
TCommandLine Parse(const QStringList& args) {
  return ParseCommandLine(args, [](const QString& name) {
    return name == QLatin1String("/home/x/deck.voz") || name == QLatin1String("/home/x/other.voz");
  });
}

}  // namespace

TEST(CommandLine, SwitchesQueueOutputsInArgumentOrder) {
  const TCommandLine c = Parse({"/home/x/deck.voz", "/createbmp", "/PRINT", "/CreatePdf", "/CREATEPDF", "/exec"});
  EXPECT_EQ(c.Queue,
            (QList<TCommandAction>{ACTION_CREATEBMP, ACTION_PRINT, ACTION_CREATEPDF, ACTION_CREATEPDF, ACTION_EXEC}));
  EXPECT_TRUE(c.AnyAction);
  EXPECT_EQ(c.FormatIndex, 6);  // the last format switch; /EXEC leaves it
  EXPECT_EQ(c.Script, "/home/x/deck.voz");
  // No "/OUTPUT=": the script's folder.
  EXPECT_EQ(c.OutputFolder, "/home/x/");
  EXPECT_TRUE(IsHeadlessRun(c));
}

TEST(CommandLine, EachSwitchIsMatchedByItsTable) {
  struct Case {
    QStringList args;
    std::function<void(const TCommandLine&)> check;
  } cases[] = {
      // A script path starting with "/" is a script, not a switch.
      {{"/home/x/deck.voz"},
       [](const TCommandLine& c) {
         EXPECT_EQ(c.Script, "/home/x/deck.voz");
         EXPECT_FALSE(IsHeadlessRun(c));
       }},
      // The last existing file wins; a missing one is ignored.
      {{"/home/x/deck.voz", "/home/x/missing.voz", "/home/x/other.voz"},
       [](const TCommandLine& c) {
         EXPECT_EQ(c.Script, "/home/x/other.voz");
         EXPECT_EQ(c.Ignored, QStringList{"/home/x/missing.voz"});
       }},
      {{"/range=3-5 "}, [](const TCommandLine& c) { EXPECT_EQ(c.Range, "3-5"); }},
      {{"/DPI=150", "/dpi=300"}, [](const TCommandLine& c) { EXPECT_EQ(c.Dpi, 300); }},
      {{"/DPI=300", "/DPI=high"}, [](const TCommandLine& c) { EXPECT_EQ(c.Dpi, 0); }},
      {{"/OVERSAMPLE=2.5"}, [](const TCommandLine& c) { EXPECT_DOUBLE_EQ(c.Oversample, 2.5); }},
      {{"/OVERSAMPLE=two"}, [](const TCommandLine& c) { EXPECT_DOUBLE_EQ(c.Oversample, 1.0); }},
      {{"/name=Titles"}, [](const TCommandLine& c) { EXPECT_EQ(c.NameLabel, "TITLES"); }},
      {{"/id=7"}, [](const TCommandLine& c) { EXPECT_EQ(c.InstanceId, "7"); }},
      {{"/PngTrans=#ffffff"}, [](const TCommandLine& c) { EXPECT_EQ(c.PngTransparency, "#FFFFFF"); }},
      // "/OUTPUT=" keeps its case; its folder part ends with the separator.
      {{"/OUTPUT=/tmp/Out/Name"},
       [](const TCommandLine& c) {
         EXPECT_EQ(c.OutputFolder, "/tmp/Out/");
         EXPECT_EQ(c.OutputName, "Name");
       }},
      {{"/output=/tmp/Out/", "/home/x/deck.voz"},
       [](const TCommandLine& c) {
         EXPECT_EQ(c.OutputFolder, "/tmp/Out/");
         EXPECT_EQ(c.OutputName, "");
       }},
      {{"/[title]=Hello World", "/(S1)= on", "/[x=1", "/unknown=3"},
       [](const TCommandLine& c) {
         ASSERT_EQ(c.LabelOverrides.size(), 1);
         EXPECT_EQ(c.LabelOverrides[0].Name, "[title]");
         EXPECT_EQ(c.LabelOverrides[0].Value, "Hello World");
         ASSERT_EQ(c.SectionOverrides.size(), 1);
         EXPECT_EQ(c.SectionOverrides[0].Name, "(S1)");
         EXPECT_EQ(c.SectionOverrides[0].Value, "ON");
         EXPECT_TRUE(c.BadValues.isEmpty());
       }},
      // A section takes ON or OFF alone: another value is a bad value, not OFF.
      {{"/(S1)=2", "/(S2)=MAYBE", "/(S3)="},
       [](const TCommandLine& c) {
         EXPECT_TRUE(c.SectionOverrides.isEmpty());
         ASSERT_EQ(c.BadValues.size(), 3);
         EXPECT_EQ(c.BadValues[1],
                   "plyvane: bad value in switch '/(S2)=MAYBE': a section is switched ON or OFF (see plyvane --help)");
       }},
      {{"/LIST", "/CREATEPDFA"},
       [](const TCommandLine& c) {
         EXPECT_TRUE(c.ListMode);
         EXPECT_EQ(c.FormatIndex, 7);
       }},
      {{"/CREATEGIFA", "/CREATETIFCMYK", "/SAVECANVAS", "/CYCLEBUILD"},
       [](const TCommandLine& c) {
         EXPECT_EQ(c.Queue,
                   (QList<TCommandAction>{ACTION_CREATEGIFA, ACTION_CREATETIFCMYK, ACTION_CANVAS, ACTION_EXEC}));
         EXPECT_TRUE(c.CycleBuild);
       }},
      {{"/AUTOINV", "/AUTOMONO"}, [](const TCommandLine& c) { EXPECT_EQ(c.AutoLayout, TAutoLayout::Mono); }},
      {{"/NOPDFDIAG", "/noinisave", "/whatever"},
       [](const TCommandLine& c) {
         EXPECT_TRUE(c.NoPdfDialogs);
         EXPECT_TRUE(c.NoIniSave);
         EXPECT_FALSE(c.AnyAction);
         EXPECT_EQ(c.UnknownSwitches, QStringList{"/whatever"});
       }},
      // A typo of a switch is no script and no override; a missing script
      // path is not a switch.
      {{"/home/x/deck.voz", "/CREATPDF", "/unknown=3", "/[x=1", "/home/x/missing.voz"},
       [](const TCommandLine& c) {
         EXPECT_EQ(c.UnknownSwitches, (QStringList{"/CREATPDF", "/unknown=3"}));
         EXPECT_EQ(c.Ignored, (QStringList{"/[x=1", "/home/x/missing.voz"}));
         EXPECT_TRUE(c.Queue.isEmpty());
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args.join(u' ').toStdString());
    k.check(Parse(k.args));
  }
}

// Switches that only shape an output, given without an output switch: the
// window still opens, and the run says at once on standard error that no
// output switch was given, naming the switches that would write files.
TEST(CommandLine, AWindowRunWithOnlyOutputShapingSwitchesSaysSo) {
  const struct {
    QStringList args;
    const char* notice;  // a part of the notice; nullptr: none
  } cases[] = {
      {{"/home/x/deck.voz", "/OUTPUT=out/"}, "no output switch was given, so /OUTPUT=out/ has nothing to write"},
      {{"/home/x/deck.voz", "/RANGE=1-2", "/dpi=150"}, "/RANGE=1-2, /dpi=150 have nothing to write"},
      {{"/OVERSAMPLE=2", "/NAME=Title", "/PNGTRANS=#FFFFFF"}, "the main window is opening"},
      {{"/home/x/deck.voz", "/OUTPUT=out/"}, "/EXEC, /CYCLEBUILD, /CREATEBMP, /CREATEJPG, /CREATEPNG"},
      {{"/home/x/deck.voz", "/OUTPUT=out/"}, "/PRINT, /SAVECANVAS (see plyvane --help)"},
      // An output switch, or a run without a window: nothing to say.
      {{"/home/x/deck.voz", "/OUTPUT=out/", "/CREATEPNG"}, nullptr},
      {{"/home/x/deck.voz", "/OUTPUT=out/", "/LIST"}, nullptr},
      {{"/home/x/deck.voz", "/OUTPUT=out/", "/AUTOMONO"}, nullptr},
      // No switch that shapes an output: the window is what was asked for.
      {{"/home/x/deck.voz"}, nullptr},
      {{"/home/x/deck.voz", "/[TITLE]=x", "/(S1)=OFF", "/NOINISAVE"}, nullptr},
  };
  for (const auto& c : cases) {
    const QString notice = WindowOpeningNotice(Parse(c.args));
    if (c.notice)
      EXPECT_TRUE(notice.contains(QLatin1String(c.notice)))
          << c.args.join(u' ').toStdString() << ": " << notice.toStdString();
    else
      EXPECT_TRUE(notice.isEmpty()) << c.args.join(u' ').toStdString() << ": " << notice.toStdString();
  }

  // The real program: the notice comes while the window is open, the
  // program still running.
  const QString folder = plyvane::test::FreshScratchFolder(QStringLiteral("output_without_switch"));
  QFile deck(folder + QStringLiteral("/deck.voz"));
  ASSERT_TRUE(deck.open(QIODevice::WriteOnly));
  deck.write("CARDSIZE=2,2\nCARDS=1\nDPI=50\n");
  deck.close();
  QProcess window;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  window.setProcessEnvironment(env);
  window.setWorkingDirectory(folder);
  window.setReadChannel(QProcess::StandardError);
  window.start(QStringLiteral(PLYVANE_BINARY), {deck.fileName(), QStringLiteral("/OUTPUT=out/")});
  ASSERT_TRUE(window.waitForStarted(10000));
  QByteArray said;
  for (int wait = 0; wait < 60 && !said.contains("main window is opening"); ++wait) {
    window.waitForReadyRead(500);
    said += window.readAllStandardError();
  }
  const bool running = window.state() == QProcess::Running;
  window.kill();
  window.waitForFinished(10000);
  EXPECT_TRUE(
      said.contains("plyvane: no output switch was given, so /OUTPUT=out/ has nothing to write and the main "
                    "window is opening"))
      << said.toStdString();
  EXPECT_TRUE(running) << "the window did not stay open";
  EXPECT_FALSE(QDir(folder + QStringLiteral("/out")).exists());
}
