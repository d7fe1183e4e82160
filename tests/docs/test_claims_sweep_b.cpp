// What the pages of DRAW, IMAGEENC, REPLACE, FRAMEMOSAIC, FOR, ICON and DIRFILES
// say beyond their examples, as a sweep of random pages read them, checked
// against the program: each sentence is a small script, all built in one run
// of the program, whose log, cards and files are read back; DRAW's decks and
// cards are read from the virtual table of a deck validated and built in
// this process.
#include <gtest/gtest.h>

#include <QImage>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// The 4 x 4 picture the IMAGEENC page carries, as its block and as bytes.
const QByteArray kSweepBRedBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAMAAACeL25MAAAABlBMVEXAOSv///9vM3OhAAAAD0lEQVQI12NgAANGJJIBAAAoAAOM"
    "ZvJ4AAAAAElFTkSuQmCC";
const QString kSweepBRedBlock = QStringLiteral("IMAGEENC=red.png\n") + QString::fromLatin1(kSweepBRedBase64) +
                                QStringLiteral("\nENDIMAGEENC\nIMAGE=1,red.png,0,0,100%,100%\n");

// A plain picture of w x h pixels at 300 dots per inch.
QByteArray SweepBPicture(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::red);
  image.setDotsPerMeterX(11811);
  image.setDotsPerMeterY(11811);
  return ClaimPngBytes(image);
}

// Each script follows kClaimSmallCard.
QList<TClaim> SweepBClaims() {
  const QByteArray red = QByteArray::fromBase64(kSweepBRedBase64);
  return {
      // ---- REPLACE ----
      {"REPLACE",
       "with flags given only as many pairs are used as the shortest of from, to and flags: one I uses the first "
       "pair only; a sequence of flags gives each pair its own; Q counts wherever it stands in the flags",
       "CARDS=1\n[a]=REPLACE(\"abc\",\"a|b\",\"x|y\",I)\n[b]=REPLACE(\"aBc\",\"a|b\",\"x|y\",I|I)\n"
       "[c]=REPLACE(\"aBc\",\"a|b\",\"x|y\",I|C)\n[q]=REPLACE(\"a b\",\"a|z\",\"c|z\",C|Q)\n"
       "LOG=1,,[a] [b] [c]\nLOG=1,,q=<[q]>\n",
       ClaimLogsLines({QStringLiteral("xbc xyc xBc"), QStringLiteral("q=<c b>")})},
      {"REPLACE",
       "in item mode from, to and flags each repeat on their own: with from a|b|c and to 1|2 the third item gets c "
       "and 1; S counts wherever it stands in the flags",
       "CARDS=3\n[e]=REPLACE(\"a|b|c\",\"a|b|c\",\"1|2\",S)\n[h]=REPLACE(\"A|B\",\"a|b\",\"x|y\",S|I)\n"
       "LOG=1-3,,e{§} [e]\nLOG=1-2,,h{§} [h]\n",
       ClaimLogsLines({QStringLiteral("e1 1"), QStringLiteral("e2 2"), QStringLiteral("e3 1"), QStringLiteral("h1 A"),
                       QStringLiteral("h2 y")})},
      // ---- IMAGEENC ----
      {"IMAGEENC",
       "a different file of that name beside the script is refused and left as it is",
       QStringLiteral("CARDS=1\n") + kSweepBRedBlock,
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("IMAGEENC file <"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("red.png> already exists"))) << r.Log();
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
         EXPECT_EQ(r.File(QStringLiteral("red.png")), QByteArray("mine")) << r.Log();
       },
       {{QStringLiteral("red.png"), QByteArray("mine")}}},
      {"IMAGEENC",
       "a file of that name with the same bytes is used as it is and stays after the build",
       QStringLiteral("CARDS=1\n") + kSweepBRedBlock,
       [red](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.1, 0.6), kClaimRed) << r.Log();
         EXPECT_EQ(r.File(QStringLiteral("red.png")), red) << r.Log();
       },
       {{QStringLiteral("red.png"), red}}},
      // ---- FRAMEMOSAIC ----
      {"FRAMEMOSAIC",
       "the tallest picture is packed first and is frame 1, whatever the names; a width in % is of the card",
       "CARDS=1\n[t]=FRAMEMOSAIC(art,0,0,100%,100%)\n[t1]=COOFRAME(t1)\n[t3]=COOFRAME(t3)\n"
       "LOG=1,,\"[t1] / [t3] / [tPAGES]\"\n",
       // At 300 dots per inch 30 pixels are 0.254 cm, 60 pixels 0.508 cm, 90
       // pixels 0.762 cm: the three lie in one row of the card's 2 cm.
       ClaimLogsLines({QStringLiteral("0,0,0.508,0.762 / 1.27,0,0.254,0.254 / 1")}),
       {{QStringLiteral("art/a_small.png"), SweepBPicture(30, 30)},
        {QStringLiteral("art/b_wide.png"), SweepBPicture(90, 60)},
        {QStringLiteral("art/c_tall.png"), SweepBPicture(60, 90)}}},
      // ---- FOR ----
      {"FOR", "start and end may be expressions; a step of 3 goes up by 3 to the end value",
       "CARDS=1\nFOR=B,{1+1},{2*2}\nLOG=1,,expr {B}\nNEXT\nFOR=E,1,7,3\nLOG=1,,step {E}\nNEXT\n",
       ClaimLogsLines({QStringLiteral("expr 2"), QStringLiteral("expr 3"), QStringLiteral("expr 4"),
                       QStringLiteral("step 1"), QStringLiteral("step 4"), QStringLiteral("step 7")})},
      {"FOR", "an empty step is refused", "CARDS=1\nFOR=D,1,2,\nNEXT\n",
       ClaimLogsParts({QStringLiteral("Invalid integer expression <>")})},
      // ---- DIRFILES ----
      {"DIRFILES",
       "every name is the folder as the script wrote it followed by the file name",
       "CARDS=2\n[f]=DIRFILES(./art,jpg)\nLOG=1-2,,f{§} [f]\n",
       ClaimLogsLines({QStringLiteral("f1 ./art/sub/e.jpg"), QStringLiteral("f2 ./art/b.jpg")}),
       {{QStringLiteral("art/b.jpg"), "b"}, {QStringLiteral("art/sub/e.jpg"), "e"}}},
  };
}

}  // namespace

TEST(SweepBClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("sweep_b_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, SweepBClaims()), work);
}

// ICON: with the setting "Use placeholders for missing image files" off, a
// picture missing when the script is checked is named and no placeholder is
// made: its key draws nothing.
TEST(SweepBClaims, IconWithoutPlaceholders) {
  const QString work = FreshScratchFolder(QStringLiteral("sweep_b_placeholders"));
  const TClaimConfigFolder config(work + QStringLiteral("/config"),
                                  {{QStringLiteral("Plyvane.ini"), "[main]\nuse_placeholders=0\n"}});
  CheckClaims({{"ICON", "with the placeholder setting off a missing picture is named and its key draws nothing",
                kClaimSmallCard + QStringLiteral("CARDS=1\nICON=1,C,gone.png\nICONS=1,C,0,0,100%,100%,1,1\n"),
                [](const TClaimRun& r) {
                  EXPECT_TRUE(r.Logged(QStringLiteral("Missing image file <gone.png>"))) << r.Log();
                  EXPECT_FALSE(r.Logged(QStringLiteral("Create placeholder image"))) << r.Log();
                  ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
                  EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimWhite), r.Card(1).width() * r.Card(1).height())
                      << r.Log();
                }}},
              work + QStringLiteral("/run"));
}
