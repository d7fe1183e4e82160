// What the pages of LINKEXEC, CARDFILESTYLE, TRIMSTRING, FRAMERECT, INFO,
// DICE, RANGEREP and the command-line guide say, checked against the program
// by a sixth check of random pages. Where a sentence misled (an end of
// FRAMERECT left of the start but below it, a LINKEXEC template naming no
// field, an expression reading a roll of text faces, a style name beginning
// with `_`) the page now says what the program does.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Two linked cards, Orc and Elf, after the LINKEXEC lines given.
QString Check6aLinked(const QString& lines) {
  return QStringLiteral("LINKSEP=;\n") + lines + QStringLiteral("LINK\nName;Power\nOrc;3\nElf;5\nENDLINK\n");
}

// A LINK line of one card whose fields L1 .. L11 each hold a LOG line.
QString Check6aElevenFields() {
  QStringList names;
  QStringList cells;
  for (int n = 1; n <= 11; ++n) {
    names << QStringLiteral("L%1").arg(n);
    cells << QStringLiteral("LOG=1,,l%1").arg(n);
  }
  return QStringLiteral("LINKSEP=;\nLINKEXEC=") + names.join(u',') + QStringLiteral("\nLINK\n") + names.join(u';') +
         u'\n' + cells.join(u';') + QStringLiteral("\nENDLINK\n");
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check6aClaims() {
  return {
      // ---- FRAMERECT ----
      {"FRAMERECT", "an end left of the start picks no frame even below it, nor one above it even right of it",
       "CARDS=1\n[c]=FRAMEBOX(0,0,2,2,0.5,0.5,C_)\n[a]=FRAMERECT(c3_1,c1_3)\n[b]=FRAMERECT(c1_3,c3_1)\n"
       "[s]=FRAMERECT(c2_2,c2_2)\n[na]=FRAMECOUNT(a)\n[nb]=FRAMECOUNT(b)\n[ns]=FRAMECOUNT(s)\n"
       "LOG=1,,counts [na] [nb] [ns]\n",
       ClaimLogsLines({QStringLiteral("counts 0 0 1")})},
      // ---- LINKEXEC ----
      {"LINKEXEC", "a template makes lines only when an item is a field's name and nothing more",
       Check6aLinked(
           QStringLiteral("LINKEXEC=\"LOG,§,,hello\"\nLINKEXEC=\"LOG,§,,x Name\"\nLINKEXEC=\"LOG,§,,Name\"\n")),
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Orc")) && r.LoggedLine(QStringLiteral("Elf"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("hello"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("x Name")) || r.Logged(QStringLiteral("x Orc"))) << r.Log();
       }},
      {"LINKEXEC", "a line of more than ten entries handles every one", Check6aElevenFields(),
       ClaimLogsLines({QStringLiteral("l1"), QStringLiteral("l10"), QStringLiteral("l11")})},
      // ---- DICE ----
      {"DICE", "a roll of text faces makes the whole expression 0: {G+1} gives 0 as {G} does",
       "CARDS=1\nDICE=1,G,\"Hit,Miss\",2\nLOG=1,,g {G} {G+1} {1+G}\n", ClaimLogsLines({QStringLiteral("g 0 0 0")})},
      {"DICE", "the number of dice may be an expression; a counter other than A to J is refused",
       "CARDS=1\nDICE=1,D,6,1+1,*\nDICE=1,K,1-6\nLOG=1,,d {D}\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("d 36"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid counter <K>, valid counters are ABCDEFGHIJ"))) << r.Log();
       }},
      // ---- CARDFILESTYLE ----
      {"CARDFILESTYLE",
       "a style name beginning with _ or - is a wrong directive; a letter beyond a to z and plain in capitals are "
       "invalid names",
       "CARDS=1\nCARDFILESTYLE=1,0,0,0,#000000,50,_a\nCARDFILESTYLE=1,0,0,0,#000000,50,-a\n"
       "CARDFILESTYLE=1,0,0,0,#000000,50,é\nCARDFILESTYLE=1,0,0,0,#000000,50,PLAIN\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(r.log.filter(QStringLiteral("Wrong directive <CARDFILESTYLE")).size(), 2) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid style name <é>"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid style name <PLAIN>"))) << r.Log();
       }},
      {"CARDFILESTYLE", "a shadow moved left grows the file on the left, black at 50% by default",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\nCARDFILESTYLE=0,-0.2,0,,,,Left\nSAVE=1,a.png,LEFT\n",
       [](const TClaimRun& r) {
         const QImage file = r.Picture(QStringLiteral("a.png"));
         ASSERT_FALSE(file.isNull()) << r.Log();
         // The card is 39 pixels a side; the shadow lies 4 pixels left.
         EXPECT_EQ(file.size(), QSize(43, 39)) << r.Log();
         EXPECT_EQ(file.pixel(0, 19) & 0xFFFFFF, 0u) << r.Log();
         EXPECT_NEAR(qAlpha(file.pixel(0, 19)), 127, 3) << r.Log();
         EXPECT_EQ(file.pixel(42, 19) & 0xFFFFFF, kClaimRed) << r.Log();
       }},
      // ---- TRIMSTRING ----
      {"TRIMSTRING", "flags are read in either case; flags without L or R leave the text; every blank of an item goes",
       "CARDS=2\n[q]=TRIMSTRING(\" a | b \",Q)\n[l]=TRIMSTRING(\" a | b \",l)\n[m]=TRIMSTRING(\"x|   b\",L)\n"
       "LOG=1-2,,c{§} <[q]> <[l]> <[m]>\n",
       ClaimLogsLines({QStringLiteral("c1 < a > <a > <x>"), QStringLiteral("c2 < b > <b > <b>")})},
      // ---- RANGEREP ----
      {"RANGEREP", "gaps the second range leaves are filled from the third, each range cycling",
       "CARDS=1\n[a]=RANGEREP(\"-1,5,-1,-1\",\"-1,6\",7-10)\nLOG=1,,[a]\n",
       ClaimLogsLines({QStringLiteral("7,5,9,6")})},
      // ---- INFO ----
      {"INFO", "in a label, a CARDSIZE above UNIT=INCH is read in centimetres; the cards read inches",
       "CARDSIZE=1,1\nUNIT=INCH\nCARDS=1\n[wh]=INFO(W/H U)\nLOG=1,,[wh]\nLOG=1,,INFO(W/H U)\n",
       ClaimLogsLines({QStringLiteral("0.393700787401575/0.393700787401575 inch"), QStringLiteral("1/1 inch")})},
  };
}

}  // namespace

TEST(Check6AClaims, WhatThePagesSay) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check6aClaims()), FreshScratchFolder(QStringLiteral("check6a_claims")));
}

// The command-line guide: switches in any case, outputs in the order given,
// messages named by their lines, the exit statuses and a run without a
// display; CARDFILESTYLE rounds only the PNG card files.
TEST(Check6AClaims, TheCommandLineGuide) {
  const QString work = FreshScratchFolder(QStringLiteral("check6a_command_line"));
  const QString round = kClaimSmallCard + QStringLiteral(
                                              "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\n"
                                              "CARDFILESTYLE=0.5\n");
  const TClaimRun both = RunClaimScript({QStringLiteral("round"), round, {}}, work,
                                        {QStringLiteral("/createbmp"), QStringLiteral("/CreatePng")});
  EXPECT_EQ(both.exitStatus, 0) << both.Log();
  const qsizetype bmp = both.log.indexOf(QRegularExpression(QStringLiteral(".*round_1\\.bmp> saved\\.")));
  const qsizetype png = both.log.indexOf(QRegularExpression(QStringLiteral(".*round_1\\.png> saved\\.")));
  EXPECT_TRUE(bmp >= 0 && bmp < png) << both.Log();
  EXPECT_EQ(both.Picture(QStringLiteral("round_1.bmp")).pixel(0, 0) & 0xFFFFFF, kClaimRed) << both.Log();
  EXPECT_EQ(qAlpha(both.Card(1).pixel(0, 0)), 0) << both.Log();

  const TClaimScript warned = {QStringLiteral("deck"),
                               kClaimSmallCard + QStringLiteral("CARDS=1\nRECTANGEL=1,0,0,1,1,#000000\n"
                                                                "LOG=1,,v {A}\nLOG=1,,w {A}\n"),
                               {}};
  const TClaimRun lenient = RunClaimScript(warned, work + QStringLiteral("/lenient"), {QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(lenient.exitStatus, 0) << lenient.Log();
  EXPECT_TRUE(
      lenient.Logged(QStringLiteral("deck.voz:5: warning: Unknown directive <RECTANGEL>, did you mean "
                                    "RECTANGLE?")))
      << lenient.Log();
  EXPECT_TRUE(lenient.Logged(QStringLiteral("deck.voz:6: warning: counter A used without initialization")))
      << lenient.Log();
  const TClaimRun strict = RunClaimScript(warned, work + QStringLiteral("/strict"),
                                          {QStringLiteral("/STRICT"), QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(strict.exitStatus, 3) << strict.Log();
  EXPECT_FALSE(strict.Card(1).isNull()) << strict.Log();

  const TClaimRun open =
      RunClaimScript({QStringLiteral("open"), kClaimSmallCard + QStringLiteral("CARDS=1\nIF=1\nLOG=1,,x\n"), {}}, work,
                     {QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(open.exitStatus, 1) << open.Log();
  EXPECT_TRUE(open.Logged(QStringLiteral("open.voz:5: error: IF is lacking its closing ENDIF"))) << open.Log();

  const TClaimRun badDpi = RunClaimScript({QStringLiteral("dpi"), kClaimSmallCard + QStringLiteral("CARDS=1\n"), {}},
                                          work, {QStringLiteral("/DPI=abc"), QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(badDpi.exitStatus, 2) << badDpi.Log();
  EXPECT_TRUE(badDpi.Logged(QStringLiteral("/DPI=abc"))) << badDpi.Log();
  EXPECT_TRUE(badDpi.CardFiles().isEmpty()) << badDpi.Log();

  // No output switch and no display: the window cannot open, and the run
  // says only that, ending with status 2.
  const plyvane::test::ProgramRun headless = plyvane::test::RunPlyvaneWith(
      {work + QStringLiteral("/dpi/dpi.voz"), QStringLiteral("/OUTPUT=out/")}, {},
      {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")}, work, 60000);
  EXPECT_EQ(headless.exitCode, 2) << headless.stdErr.toStdString();
  EXPECT_TRUE(headless.stdErr.contains(QStringLiteral("no display can be reached"))) << headless.stdErr.toStdString();
  EXPECT_FALSE(headless.stdErr.contains(QStringLiteral("window is opening"))) << headless.stdErr.toStdString();
}
