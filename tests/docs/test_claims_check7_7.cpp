// What the pages of the colours, PDFPAGES, LAYER, RANGEMERGE and SAVE say
// that a seventh check of random pages read, checked against the program:
// each sentence is a small script, built in one run of the program, whose
// log, cards and files are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

constexpr QRgb kCheck7hPureRed = 0xFF0000;

// A blue card with a layer over it: the LAYER line, a red square over the
// layer's top-left corner, and ENDLAYER.
QString Check7hTurnedLayer(const QString& layer) {
  return QStringLiteral("CARDS=1\nRECTANGLE=1,0,0,100%,100%,#2E86C1,#2E86C1,0\n") + layer +
         QStringLiteral("\nRECTANGLE=1,0,0,30%,30%,#FF0000,#FF0000,0\nENDLAYER\n");
}

// Whether the bytes the run wrote under that name begin as the format's do.
std::function<void(const TClaimRun&)> Check7hFilesBegin(const QList<QPair<QString, QByteArray>>& files) {
  return [files](const TClaimRun& r) {
    for (const auto& [name, head] : files) EXPECT_TRUE(r.File(name).startsWith(head)) << name.toStdString() << r.Log();
  };
}

// The size of a picture the run wrote, as "WxH" ("0x0" when there is none).
QString Check7hSize(const TClaimRun& r, const QString& file) {
  const QImage picture = r.Picture(file);
  return QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
}

// Each script follows kClaimSmallCard (39 pixels a side).
QList<TClaim> Check7hClaims() {
  const QString redBox = QStringLiteral("RECTANGLE=1,25%,25%,50%,25%,#FF0000,#FF0000,0\n");
  return {
      // ---- colours ----
      {"colours", "a picker name's word in brackets may come first or be written without them; a CSS name with blanks",
       "CARDS=3\nRECTANGLE=1,0,0,100%,100%,#000000,metallic gold,0\nRECTANGLE=2,0,0,100%,100%,#000000,(Alice) Blue,0\n"
       "RECTANGLE=3,0,0,100%,100%,#000000,Rebecca Purple,0\n",
       ClaimCardPixels({{1, 50, 50, 0xD3AF37}, {2, 50, 50, 0xF0F8FF}, {3, 50, 50, 0x663399}})},
      {"colours", "a channel above 255 and an opacity above 1 are no colours",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#000000,rgb(256 0 0),0\n"
       "RECTANGLE=1,0,0,100%,100%,#000000,rgba(255 0 0 / 1.5),0\n",
       ClaimLogsParts({QStringLiteral("Invalid color | keyword <rgb(256 0 0)>"),
                       QStringLiteral("Invalid color | keyword <rgba(255 0 0 / 1.5)>")})},
      {"colours", "a register read above every COLORS line is warned of, the warning naming black",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#000000,#ZZZZZZ,0\nCOLORS=1,#FF0000\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral(
             "warning: <#ZZZZZZ> reads color register Z before any COLORS line sets it: it reads #000000")))
             << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5) & 0xFFFFFF, 0x000000u) << r.Log();
       }},
      // ---- PDFPAGES ----
      {"PDFPAGES",
       "a file that cannot be read as a PDF gives 0 with a warning; a missing file or a folder without one",
       "CARDS=1\n[a]=PDFPAGES(media/text.pdf)\n[b]=PDFPAGES(media/none.pdf)\n[c]=PDFPAGES(media)\nLOG=1,,[a] [b] [c]\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("0 0 0"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("warning: PDF file not readable <"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("/media/text.pdf>"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("none.pdf"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("/media>"))) << r.Log();
       },
       {{QStringLiteral("media/text.pdf"), QByteArray("hello\n")}}},
      {"PDFPAGES", "the name is written with its extension: without it the file is not found",
       "CARDS=1\n[a]=PDFPAGES(media/PDFMERGE-pages)\n[b]=PDFPAGES(media/PDFMERGE-pages.pdf)\nLOG=1,,[a] [b]\n",
       ClaimLogsLines({QStringLiteral("0 2")})},
      // ---- LAYER ----
      {"LAYER", "turned by 90 degrees, a shape over the top-left corner is drawn and the page colour stays clear",
       Check7hTurnedLayer(QStringLiteral("LAYER=100,0,0,90")),
       ClaimCardPixels({{1, 90, 10, kCheck7hPureRed}, {1, 10, 10, kClaimBlue}, {1, 50, 50, kClaimBlue}})},
      {"LAYER", "turned by 180 degrees, likewise: the shape lands bottom right",
       Check7hTurnedLayer(QStringLiteral("LAYER=100,0,0,180")),
       ClaimCardPixels({{1, 90, 90, kCheck7hPureRed}, {1, 10, 10, kClaimBlue}, {1, 50, 50, kClaimBlue}})},
      {"LAYER", "turned by 45 degrees, the shape's colour stays the transparent one and the page colour covers",
       Check7hTurnedLayer(QStringLiteral("LAYER=100,0,0,45")),
       ClaimCardPixels({{1, 50, 50, kClaimWhite}, {1, 10, 10, kClaimBlue}})},
      {"LAYER", "an offset or an angle written empty is refused",
       "CARDS=1\nLAYER=100,,0,0\nENDLAYER\nLAYER=100,0,0,\nENDLAYER\n",
       ClaimLogsParts({QStringLiteral("Invalid expression <>")})},
      {"LAYER", "with C the layer has the canvas's size: scaled to half about the canvas's centre",
       "CARDS=1\nCANVASSIZE=4,4\nRECTANGLE=1,0,0,100%,100%,#2E86C1,#2E86C1,0\nLAYER=100,0,0,0,,50,50,C\n"
       "RECTANGLE=1,0.2,0.2,2,2,#FF0000,#FF0000,0\nENDLAYER\n",
       // The canvas is 78 pixels; the square, 4 to 43, halves to 22 to 41.
       ClaimCardPixels({{1, 75, 75, kCheck7hPureRed}, {1, 40, 40, kClaimBlue}})},
      // ---- RANGEMERGE ----
      {"RANGEMERGE", "an empty range is left out; an item that is no card number is interleaved as written",
       "CARDS=1\n[a]=RANGEMERGE(1-2,)\n[b]=RANGEMERGE(1-2,abc)\nLOG=1,,[a]\nLOG=1,,[b]\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("1,2"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("1,abc,2,abc"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("RANGEMERGE"))) << r.Log();
       }},
      // ---- SAVE ----
      {"SAVE", "the names .jpeg and .tiff write JPEG and TIFF files, their names kept",
       "CARDS=1\nSAVE=1,q.jpeg\nSAVE=1,t.TIFF\nSAVE=1,x.xyz\n",
       [](const TClaimRun& r) {
         Check7hFilesBegin({{QStringLiteral("q.jpeg"), QByteArray("\xFF\xD8\xFF")},
                            {QStringLiteral("t.TIFF"), QByteArray("II*\0", 4)},
                            {QStringLiteral("x.bmp"), QByteArray("BM")}})(r);
         EXPECT_EQ(Check7hSize(r, QStringLiteral("q.jpeg")), QStringLiteral("39x39")) << r.Log();
       }},
      {"SAVE", "S without a width keeps the content's own size; the flags are read in either case",
       "CARDS=1\n" + redBox + "SAVE=1,s.png,0,0,100%,100%,,,,,,,S\nSAVE=1,k.png,0,0,100%,100%,,,,,,,k\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(Check7hSize(r, QStringLiteral("s.png")), QStringLiteral("20x11")) << r.Log();
         EXPECT_EQ(Check7hSize(r, QStringLiteral("k.png")), QStringLiteral("20x11")) << r.Log();
       }},
      {"SAVE", "a transparent colour leaves a BMP file opaque",
       "CARDS=1\n" + redBox + "SAVE=1,b.bmp,0,0,100%,100%,#FFFFFF\n",
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Picture(QStringLiteral("b.bmp")).hasAlphaChannel()) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Picture(QStringLiteral("b.bmp")), 0.05, 0.05) & 0xFFFFFF, kClaimWhite) << r.Log();
       }},
  };
}

}  // namespace

TEST(Check7HClaims, WhatThePagesSay) {
  const TClaimFiles media = {{QStringLiteral("media/PDFMERGE-pages.pdf"),
                              ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/PDFMERGE-pages.pdf")))}};
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check7hClaims()), FreshScratchFolder(QStringLiteral("check7h_claims")),
              media);
}

// SAVE under /OUTPUT=: a picture's name without a folder goes to the output
// folder, one with a folder keeps it, and the zip file stays beside the script.
TEST(Check7HClaims, SaveUnderOutputKeepsTheZipBesideTheScript) {
  const TClaimRun run = RunClaimScript(
      {QStringLiteral("deck"),
       kClaimSmallCard + QStringLiteral("CARDS=2\nSAVE=1-2,z{§}.png,0,0,100%,100%,,pack.zip\n"
                                        "SAVE=1,sub/inner.png\nSAVE=1,zips/in.png,0,0,100%,100%,,zips/p.zip\n"),
       {}},
      FreshScratchFolder(QStringLiteral("check7h_save_output")),
      {QStringLiteral("/CREATEPNG"), QStringLiteral("/OUTPUT=out/")});
  EXPECT_FALSE(run.Picture(QStringLiteral("out/z1.png")).isNull()) << run.Log();
  EXPECT_FALSE(run.Picture(QStringLiteral("sub/inner.png")).isNull()) << run.Log();
  EXPECT_TRUE(run.File(QStringLiteral("pack.zip")).startsWith("PK")) << run.Log();
  EXPECT_TRUE(run.File(QStringLiteral("zips/p.zip")).startsWith("PK")) << run.Log();
  EXPECT_FALSE(run.File(QStringLiteral("out/pack.zip")).startsWith("PK")) << run.Log();
}

// The colours page: on the next build of a cycle the warning still names
// black, while the register reads the colour the last build left.
TEST(Check7HClaims, RegisterWarningOnALaterBuildNamesBlack) {
  const TClaimRun run = RunClaimScript(
      {QStringLiteral("cycle"),
       kClaimSmallCard + QStringLiteral("CARDS=1\nSECTION=one,ON\nLOG=1,,one #ZZZZZZ\nCOLORS=1,#C0392B\nENDSECTION\n"
                                        "SECTION=two,ON\nLOG=1,,two #ZZZZZZ\nENDSECTION\n"),
       {}},
      FreshScratchFolder(QStringLiteral("check7h_register_cycle")), {QStringLiteral("/CYCLEBUILD")});
  EXPECT_TRUE(run.LoggedLine(QStringLiteral("two #C0392B"))) << run.Log();
  EXPECT_TRUE(
      run.Logged(QStringLiteral("cycle.voz:10: warning: <#ZZZZZZ> reads color register Z before any COLORS "
                                "line sets it: it reads #000000")))
      << run.Log();
}
