#include <gtest/gtest.h>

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
  EXPECT_EQ(c.Queue, (QList<TCommandAction>{ACTION_CREATEBMP, ACTION_PRINT, ACTION_CREATEPDF, ACTION_CREATEPDF,
                                             ACTION_EXEC}));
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
      {{"/[title]=Hello World", "/(S1)=2", "/[x=1", "/unknown=3"},
       [](const TCommandLine& c) {
         ASSERT_EQ(c.LabelOverrides.size(), 1);
         EXPECT_EQ(c.LabelOverrides[0].Name, "[title]");
         EXPECT_EQ(c.LabelOverrides[0].Value, "Hello World");
         ASSERT_EQ(c.SectionOverrides.size(), 1);
         EXPECT_EQ(c.SectionOverrides[0].Name, "(S1)");
         EXPECT_EQ(c.SectionOverrides[0].Value, "2");
       }},
      {{"/LIST", "/CREATEPDFA"},
       [](const TCommandLine& c) {
         EXPECT_TRUE(c.ListMode);
         EXPECT_EQ(c.FormatIndex, 7);
       }},
      {{"/CREATEGIFA", "/CREATETIFCMYK", "/SAVECANVAS", "/CYCLEBUILD"},
       [](const TCommandLine& c) {
         EXPECT_EQ(c.Queue, (QList<TCommandAction>{ACTION_CREATEGIFA, ACTION_CREATETIFCMYK, ACTION_CANVAS,
                                                    ACTION_EXEC}));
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
