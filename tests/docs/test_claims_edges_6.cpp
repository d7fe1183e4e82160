// What the pages of the block ends, CARDS, DPI, FOLDER and the pages after
// them say at the edges of their parameters: a text after a word that takes
// none, 0 and negative counts, empty values, limits, and letter case.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A picture of 4 by 4 pixels in one colour, as PNG bytes.
QByteArray Edges6Png(QRgb colour) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(colour);
  return ClaimPngBytes(image);
}

// A check that the run logged each of `in` as a whole line and none of `out`.
std::function<void(const TClaimRun&)> Edges6Logs(const QStringList& in, const QStringList& out) {
  return [in, out](const TClaimRun& r) {
    ClaimLogsLines(in)(r);
    for (const QString& line : out) EXPECT_FALSE(r.LoggedLine(line)) << line.toStdString() << "\n" << r.Log();
  };
}

// A check that no card was built and the log holds `part`.
std::function<void(const TClaimRun&)> Edges6NoCard(const QString& part) {
  return [part](const TClaimRun& r) {
    ClaimLogsParts({part})(r);
    EXPECT_TRUE(r.Cards().isEmpty()) << r.Log();
  };
}

// Each script follows kClaimSmallCard.
QList<TClaim> Edges6Claims() {
  const TClaimFiles art = {{QStringLiteral("art/p.png"), Edges6Png(kClaimRed)},
                           {QStringLiteral("art/cards/p.png"), Edges6Png(kClaimBlue)}};
  return {
      // ---- ENDIF ----
      {"ENDIF", "a text after ENDIF= is ignored: the line still ends the block",
       "CARDS=2\nIF={§}=1\nLOG=1-2,,in{§}\nENDIF=whatever\nLOG=1-2,,after{§}\n",
       Edges6Logs({QStringLiteral("in1"), QStringLiteral("after1"), QStringLiteral("after2")},
                  {QStringLiteral("in2")})},
      {"ENDIF", "a line that adds to the word, ENDIF 2, is no ENDIF", "CARDS=1\nIF=1=1\nLOG=1,,x\nENDIF 2\n",
       ClaimLogsParts({QStringLiteral("IF is lacking its closing ENDIF")})},
      // ---- ENDSECTION ----
      {"ENDSECTION", "a name after ENDSECTION= is ignored: it ends the section opened last",
       "CARDS=1\nSECTION=A,OFF\nSECTION=B,ON\nLOG=1,,inB\nENDSECTION=A\nLOG=1,,inA\nENDSECTION\nLOG=1,,after\n",
       Edges6Logs({QStringLiteral("after")}, {QStringLiteral("inB"), QStringLiteral("inA")})},
      {"ENDSECTION", "a section off that no ENDSECTION ends is left out to the end of the script, the deck built",
       "CARDS=1\nLOG=1,,before\nSECTION=A,OFF\nLOG=1,,in\nLOG=1,,after\n",
       [](const TClaimRun& r) {
         Edges6Logs({QStringLiteral("before")}, {QStringLiteral("in"), QStringLiteral("after")})(r);
         ClaimLogsParts({QStringLiteral("SECTION and ENDSECTION are not balanced")})(r);
         EXPECT_EQ(r.Cards().size(), 1) << r.Log();
       }},
      {"ENDSECTION", "a section on that no ENDSECTION ends runs to the end; a lone ENDSECTION is ignored",
       "CARDS=1\nENDSECTION\nLOG=1,,before\nSECTION=A,ON\nLOG=1,,in\n",
       Edges6Logs({QStringLiteral("before"), QStringLiteral("in")}, {})},
      // ---- END ----
      {"ENDX", "a text after END= is ignored: the line still closes the macro",
       "CARDS=1\nMACRO=M\nLOG=1,,body\nEND=M\nLOG=1,,after\nM\n",
       Edges6Logs({QStringLiteral("after"), QStringLiteral("body")}, {})},
      {"ENDX", "macros do not nest: a MACRO line before the END of the one open is refused",
       "CARDS=1\nMACRO=M\nMACRO=N\nLOG=1,,x\nEND\nEND\n",
       Edges6NoCard(QStringLiteral("Macro already started, validation aborted"))},
      // ---- CARDS ----
      {"CARDS", "CARDS=0 builds no card", "CARDS=0\nRECTANGLE=1-2,0,0,100%,100%,#C0392B\n",
       Edges6NoCard(QStringLiteral("CARDS gives 0 cards"))},
      {"CARDS", "a negative CARDS builds no card", "CARDS=-1\nRECTANGLE=1,0,0,100%,100%,#C0392B\n",
       Edges6NoCard(QStringLiteral("CARDS gives -1 cards"))},
      {"CARDS", "an empty value cancels an earlier CARDS line without a message",
       "CARDS=1\nCARDS=\nRECTANGLE=1-3,0,0,100%,100%,#C0392B\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(r.Cards().size(), 3) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("CARDS must"))) << r.Log();
       }},
      {"CARDS", "a decimal number is no whole number", "CARDS=1\nCARDS=2.0\nRECTANGLE=1-3,0,0,100%,100%,#C0392B\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("CARDS must be a whole number, not <2.0>")})(r);
         EXPECT_EQ(r.Cards().size(), 3) << r.Log();
       }},
      {"CARDS", "more than 100000 cards make the deck not valid", "CARDS=100001\n",
       Edges6NoCard(QStringLiteral("CARDS: the card count <100001> is too large, at most 100000 cards"))},
      // ---- DPI ----
      {"DPI", "a card picture more than 32767 pixels wide makes the deck not valid",
       "CARDS=1\nCARDSIZE=2.54,0.0254\nDPI=33000\n",
       Edges6NoCard(
           QStringLiteral("The card bitmap is too large at this resolution, at most 32767 pixels a side and 100 "
                          "million pixels"))},
      {"DPI", "a card of 6.3 by 8.8 cm at 3500 DPI is more than 100 million pixels",
       "CARDS=1\nCARDSIZE=6.3,8.8\nDPI=3500\n", Edges6NoCard(QStringLiteral("The card bitmap is too large"))},
      {"DPI", "an empty value is refused and the resolution stays", "CARDS=1\nDPI=100\nDPI=\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("DPI: missing dpi number")})(r);
         EXPECT_EQ(r.Card(1).size(), QSize(79, 79)) << r.Log();
       }},
      // ---- FOLDER ----
      {"FOLDER", "the folder's own name may differ in letter case",
       "CARDS=1\nFOLDER=ART\nIMAGE=1,p.png,0,0,100%,100%\n", ClaimCardPixels({{1, 50, 50, kClaimRed}}), art},
      {"FOLDER", "the folders above it may not differ in letter case",
       "CARDS=1\nFOLDER=Art/cards\nIMAGE=1,p.png,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Folder not found: Art/cards")})(r);
         EXPECT_NE(ClaimPixel(r.Card(1), 0.5, 0.5) & 0xFFFFFF, kClaimBlue) << r.Log();
       },
       art},
      {"FOLDER", "an empty value is refused and the folder stays as it was",
       "CARDS=1\nFOLDER=art/cards\nFOLDER=\nIMAGE=1,p.png,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("FOLDER: missing folder")})(r);
         ClaimCardPixels({{1, 50, 50, kClaimBlue}})(r);
       },
       art},
  };
}

}  // namespace

TEST(Edges6Claims, WhatThePagesSayAtTheEdges) {
  const QString work = FreshScratchFolder(QStringLiteral("edges_6_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, Edges6Claims()), work + QStringLiteral("/one"));
}
