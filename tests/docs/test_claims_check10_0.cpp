// What the pages of VECTOR, LAYER, LAYERDRAW, CANVASSIZE and ENDIF say,
// checked against the program by a tenth check of random pages. Where the
// words left an edge open or misled (an empty crop size, the parts of an
// SVG file the outside program never draws, a file of no size, an outside
// program that writes nothing, a layer left open, a layer size written as
// an expression, a layer kept on a card the build leaves out, the unit and
// the lines the canvas size is read from, the lines after a nested ENDIF)
// the page now says what the program does.
#include <gtest/gtest.h>

#include <QFile>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

constexpr QRgb kCheck10aYellow = 0xF1C40F;

// A drawing that declares no size: no width, no height, no viewBox.
const QByteArray kCheck10aNoSizeSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect x=\"0\" y=\"0\" width=\"20\" height=\"10\" "
    "fill=\"#2E86C1\"/></svg>";

// A green card with a red square in the middle (25% to 75%) drawn on a layer
// by the LAYER line given.
QString Check10aLayeredSquare(const QString& layer) {
  return QStringLiteral("CARDS=1\nRECTANGLE=1,0,0,100%,100%,#1E8449,#1E8449\n") + layer +
         QStringLiteral("\nRECTANGLE=1,0.5,0.5,1,1,#C0392B,#C0392B\nENDLAYER\n");
}

// Each script follows kClaimSmallCard; media/star.svg lies beside it.
QList<TClaim> Check10aClaims() {
  return {
      // ---- VECTOR ----
      {"VECTOR", "with O an empty crop width is 100: the top half of the star fills the box's width",
       "CARDS=1\nVECTOR=1,media/star.svg,0,0,2,2,0,100,O,,,0,0,,50\n",
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("Image not drawn"))) << r.Log();
         ClaimCardPixels({{1, 50, 60, kCheck10aYellow}, {1, 50, 90, kClaimWhite}})(r);
       }},
      {"VECTOR", "a mask is drawn by the internal renderer with flag E too, without the warning",
       "CARDS=1\nVECTOR=1,media/star.svg,0,0,100%,100%,0,100,EM,#1E8449\n",
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("Inkscape executable path not set"))) << r.Log();
         ClaimCardPixels({{1, 50, 28, kClaimGreen}})(r);
       }},
      {"VECTOR",
       "left at its own size, a file that declares no size is not drawn, and says so",
       "CARDS=1\nVECTOR=1,media/nosize.svg,0,0,,\n",
       ClaimLogsParts({QStringLiteral("Image not drawn <nosize.svg>: the document has no size")}),
       {{QStringLiteral("media/nosize.svg"), kCheck10aNoSizeSvg}}},
      // ---- LAYER ----
      {"LAYER", "a layer left open: the card keeps what was drawn before it, and the layer is not put on it",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#1E8449,#1E8449\nLAYER\nRECTANGLE=1,0,0,50%,50%,#C0392B,#C0392B\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("LAYER without ENDLAYER: what is drawn after it is not put on the card")})(r);
         ClaimCardPixels({{1, 25, 25, kClaimGreen}, {1, 75, 75, kClaimGreen}})(r);
       }},
      {"LAYER", "a width written as an expression is worked out: {40+10} halves the layer as 50 does",
       Check10aLayeredSquare(QStringLiteral("LAYER=100,0,0,0,,{40+10},100")),
       ClaimCardPixels({{1, 30, 50, kClaimGreen}, {1, 50, 50, kClaimRed}})},
      {"LAYER", "a width of 50 halves the layer about its centre",
       Check10aLayeredSquare(QStringLiteral("LAYER=100,0,0,0,,50,100")),
       ClaimCardPixels({{1, 30, 50, kClaimGreen}, {1, 50, 50, kClaimRed}})},
      // ---- LAYERDRAW ----
      {"LAYERDRAW", "a width written as an expression is worked out: {40+10} halves the kept layer",
       Check10aLayeredSquare(QStringLiteral("LAYER=100,0,0,0,kept")) +
           QStringLiteral("LAYERDRAW=1,kept,100,0,0,0,{40+10},100\n"),
       ClaimCardPixels({{1, 30, 50, kClaimGreen}, {1, 50, 50, kClaimRed}})},
      // ---- ENDIF, FOR, IF, NEXT ----
      {"ENDIF", "an ENDIF before the NEXT of a loop opened in its block is refused, and nothing is built",
       "CARDS=1\nIF=1=1\nFOR=A,1,2\nENDIF\nNEXT\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("ENDIF closes its IF across an open FOR, whose NEXT must come first")})(r);
         EXPECT_FALSE(r.built) << r.Log();
       }},
      {"NEXT", "a NEXT before the ENDIF of an IF opened in its loop is refused, and nothing is built",
       "CARDS=1\nFOR=A,1,2\nIF=1=1\nNEXT\nENDIF\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("NEXT closes its FOR across an open IF, whose ENDIF must come first")})(r);
         EXPECT_FALSE(r.built) << r.Log();
       }},
      {"FOR", "a loop crossing a SELECT block is refused as one crossing an IF block",
       "CARDS=1\nFOR=A,1,2\nSELECT=1\nCASE=1\nNEXT\nENDSELECT\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("NEXT closes its FOR across an open SELECT, whose ENDSELECT must come first")})(
             r);
         EXPECT_FALSE(r.built) << r.Log();
       }},
      {"ENDIF", "after a block nested in a branch, the lines are used only on the cards of that branch",
       "CARDS=3\n[K]=A|B|C\nIF=[K]<>C\nIF=[K]=A\nLOG=,,in A\nENDIF\nLOG=,,inner {§}\nENDIF\nLOG=,,outer {§}\n",
       [](const TClaimRun& r) {
         ClaimLogsLines({QStringLiteral("inner 1"), QStringLiteral("inner 2"), QStringLiteral("outer 3")})(r);
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("inner 3"))) << r.Log();
       }},
  };
}

}  // namespace

TEST(Check10AClaims, WhatThePagesSay) {
  const TClaimFiles media = {
      {QStringLiteral("media/star.svg"), ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/star.svg")))}};
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check10aClaims()), FreshScratchFolder(QStringLiteral("check10a_claims")),
              media);
}

// VECTOR: an outside program set up for flag E that writes no picture is
// said of the line, and nothing is drawn.
TEST(Check10AClaims, AnOutsideProgramThatWritesNoPictureIsReported) {
  const QString work = FreshScratchFolder(QStringLiteral("check10a_inkscape"));
  const QString program = work + QStringLiteral("/silent.sh");
  ASSERT_TRUE(WriteClaimFile(program, "#!/bin/sh\nexit 0\n"));
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const TClaimConfigFolder config(work + QStringLiteral("/config"),
                                  {{QStringLiteral("Plyvane.ini"), "[main]\ninkscape_exe=" + program.toUtf8() + "\n"}});
  const TClaimRun run = RunClaimScript({QStringLiteral("outside"),
                                        kClaimSmallCard + "CARDS=1\nVECTOR=1,media/star.svg,0,0,100%,100%,0,100,E\n",
                                        {{QStringLiteral("media/star.svg"),
                                          ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/star.svg")))}}},
                                       work + QStringLiteral("/run"), {QStringLiteral("/CREATEPNG")});
  EXPECT_TRUE(run.Logged(QStringLiteral("Image not drawn <star.svg>: Inkscape wrote no picture"))) << run.Log();
  EXPECT_EQ(ClaimColourCount(run.Card(1), kClaimWhite), run.Card(1).width() * run.Card(1).height()) << run.Log();
}

// LAYERDRAW: a layer kept on a card the build leaves out is not there.
TEST(Check10AClaims, ALayerKeptOnACardLeftOutIsNotFound) {
  const QString work = FreshScratchFolder(QStringLiteral("check10a_layer_range"));
  const QString script = kClaimSmallCard + QStringLiteral(
                                               "CARDS=2\nLAYER=100,0,0,0,badge\nRECTANGLE=1,0.5,0.5,1,1,#C0392B,"
                                               "#C0392B\nENDLAYER\nLAYERDRAW=2,badge\n");
  const TClaimRun all = RunClaimScript({QStringLiteral("all"), script, {}}, work, {QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(ClaimPixel(all.Card(2), 0.5, 0.5), kClaimRed) << all.Log();
  const TClaimRun second = RunClaimScript({QStringLiteral("second"), script, {}}, work,
                                          {QStringLiteral("/CREATEPNG"), QStringLiteral("/RANGE=2")});
  EXPECT_TRUE(second.Logged(QStringLiteral("Layer not found <badge>"))) << second.Log();
  EXPECT_EQ(ClaimPixel(second.Card(2), 0.5, 0.5), kClaimWhite) << second.Log();
}

// CANVASSIZE: read in the unit of the UNIT line above it (the script's last
// one when none is above); the last line holds also in an IF branch not
// taken, but not in a section switched off.
TEST(Check10AClaims, TheCanvasSizeUnitAndLine) {
  struct Case {
    const char* stem;
    const char* lines;
    QSize canvas;  // at 50 DPI
  } cases[] = {
      {"unit_above", "UNIT=MM\nCANVASSIZE=40,20\nUNIT=CM\n", QSize(79, 39)},
      {"unit_below", "CANVASSIZE=4,2\nUNIT=MM\n", QSize(8, 4)},
      {"if_not_taken", "CANVASSIZE=4,2\nIF=1=2\nCANVASSIZE=6,2\nENDIF\n", QSize(118, 39)},
      {"section_off", "CANVASSIZE=4,2\nSECTION=big,OFF\nCANVASSIZE=6,2\nENDSECTION\n", QSize(79, 39)},
  };
  const QString work = FreshScratchFolder(QStringLiteral("check10a_canvas"));
  for (const Case& c : cases) {
    const QString stem = QString::fromLatin1(c.stem);
    const TClaimRun run = RunClaimScript({stem, QStringLiteral("DPI=50\nCARDS=1\n") + QString::fromLatin1(c.lines), {}},
                                         work, {QStringLiteral("/CREATEPNG"), QStringLiteral("/SAVECANVAS")});
    EXPECT_EQ(run.Picture(stem + QStringLiteral("_0.png")).size(), c.canvas) << c.stem << run.Log();
  }
}

// The words the claims above hold the pages to.
TEST(Check10AClaims, PagesSayWhatTheProgramDoes) {
  const THelpPage vector = ClaimHelpPage(QStringLiteral("VECTOR"));
  EXPECT_FALSE(vector.Section(QStringLiteral("Parameters")).contains(QStringLiteral("`0`, less or empty is refused")));
  EXPECT_TRUE(vector.Section(QStringLiteral("Parameters")).contains(QStringLiteral("or empty for `100`")));
  EXPECT_TRUE(vector.Description.contains(QStringLiteral("a mirror or a mask (`M`) is always drawn by the internal")));
  EXPECT_TRUE(vector.Section(QStringLiteral("Messages")).contains(QStringLiteral("the document has no size")));
  EXPECT_TRUE(vector.Section(QStringLiteral("Messages")).contains(QStringLiteral("Inkscape wrote no picture")));
  const THelpPage layer = ClaimHelpPage(QStringLiteral("LAYER"));
  EXPECT_TRUE(layer.Description.contains(QStringLiteral("the card keeps what was drawn on it before the LAYER line")));
  EXPECT_FALSE(layer.Section(QStringLiteral("Parameters")).contains(QStringLiteral("draws the layer at `100`")));
  EXPECT_TRUE(layer.Section(QStringLiteral("Parameters")).contains(QStringLiteral("worked out as the angle is")));
  const THelpPage draw = ClaimHelpPage(QStringLiteral("LAYERDRAW"));
  EXPECT_TRUE(draw.Description.contains(QStringLiteral("a layer kept on card 1 is missing")));
  EXPECT_FALSE(
      draw.Section(QStringLiteral("Parameters")).contains(QStringLiteral("passes the check but draws at `100`")));
  EXPECT_TRUE(draw.Section(QStringLiteral("Parameters")).contains(QStringLiteral("worked out as the angle is")));
  const THelpPage canvas = ClaimHelpPage(QStringLiteral("CANVASSIZE"));
  EXPECT_FALSE(canvas.Description.contains(QStringLiteral("The sizes are in the deck unit")));
  EXPECT_TRUE(canvas.Description.contains(QStringLiteral("in the unit of the [UNIT](UNITX.md) line above")));
  EXPECT_TRUE(canvas.Description.contains(QStringLiteral("also inside an `IF` branch that is not taken")));
  const THelpPage endif = ClaimHelpPage(QStringLiteral("ENDIF"));
  EXPECT_FALSE(endif.Description.contains(QStringLiteral("used on every card again")));
  EXPECT_TRUE(endif.Description.contains(QStringLiteral("only on the cards of that branch")));
}
