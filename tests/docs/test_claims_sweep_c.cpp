// What eight pages a sweep of random pages read (STRINGLABEL, CASEELSE,
// FACTORS, UNIT, MERGEPDF, LINKFILL, VECTOR and LINKTRIM) say beyond what
// other claims check, tried against the program: each sentence is a small
// script, all built in one run of the program, whose log, cards and files
// are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// A square picture whose top half is red and bottom half blue.
const QByteArray kSweepCHalves =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" viewBox=\"0 0 40 40\">"
    "<rect x=\"0\" y=\"0\" width=\"40\" height=\"20\" fill=\"#C0392B\"/>"
    "<rect x=\"0\" y=\"20\" width=\"40\" height=\"20\" fill=\"#2E86C1\"/></svg>\n";

// The sample PDF of the help pages: a blue square on page 1, a red disk on
// page 2.
const QString kSweepCPages = QStringLiteral("media/PDFMERGE-pages.pdf");

TClaimFiles SweepCMedia() {
  return {{QStringLiteral("halves.svg"), kSweepCHalves},
          {kSweepCPages, ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/PDFMERGE-pages.pdf")))}};
}

// A card whose left half is red and right half blue, all covered by an HTML
// text with flag B (the card under the box is its background picture), after
// the lines (%1) and followed by the lines (%2).
QString SweepCHtmlOverHalves(const QString& before, const QString& after = {}) {
  return QStringLiteral(
             "CARDS=1\n%1RECTANGLE=1,0,0,50%,100%,#C0392B\nRECTANGLE=1,50%,0,50%,100%,#2E86C1\n"
             "HTMLTEXT=1,x,0,0,100%,100%,#FFFFFF,0,B\n%2")
      .arg(before, after);
}

// Each script follows kClaimSmallCard.
QList<TClaim> SweepCClaims() {
  const auto halvesShown = ClaimCardPixels({{1, 25, 90, kClaimRed}, {1, 90, 90, kClaimBlue}});
  const auto leftHalfGrown = ClaimCardPixels({{1, 25, 90, kClaimRed}, {1, 90, 90, kClaimRed}});
  return {
      // ---- STRINGLABEL ----
      {"STRINGLABEL", "the pieces count characters, not bytes, and keep their blanks",
       "CARDS=3\n[a]=STRINGLABEL(\"éa★bc\",2)\n[b]=STRINGLABEL(\"ab cd\",2)\nLOG=1-3,,Card {§}: <[a]> <[b]>\n",
       ClaimLogsLines({QStringLiteral("Card 1: <éa> <ab>"), QStringLiteral("Card 2: <★b> < c>"),
                       QStringLiteral("Card 3: <c> <d>")})},
      // ---- CASEELSE ----
      {"CASEELSE", "its lines are used where no CASE above it matched; a CASE below it is tested as any other",
       "CARDS=3\n[a]=1|2|3\nSELECT=[a]\nCASE=1\nLOG=1-3,,Card {§}: one\nCASEELSE\nLOG=1-3,,Card {§}: else\n"
       "CASE=3\nLOG=1-3,,Card {§}: three\nENDSELECT\n",
       [](const TClaimRun& r) {
         ClaimLogsLines({QStringLiteral("Card 1: one"), QStringLiteral("Card 2: else"), QStringLiteral("Card 3: else"),
                         QStringLiteral("Card 3: three")})(r);
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("Card 1: else"))) << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("Card 2: three"))) << r.Log();
       }},
      {"CASEELSE", "in nested blocks each CASEELSE belongs to its own SELECT",
       "CARDS=4\n[a]=x|x|y|y\n[b]=1|2|1|2\nSELECT=[a]\nCASE=x\nSELECT=[b]\nCASE=1\nLOG=1-4,,Card {§}: x1\n"
       "CASEELSE\nLOG=1-4,,Card {§}: x-else\nENDSELECT\nCASEELSE\nLOG=1-4,,Card {§}: outer-else\nENDSELECT\n",
       [](const TClaimRun& r) {
         ClaimLogsLines({QStringLiteral("Card 1: x1"), QStringLiteral("Card 2: x-else"),
                         QStringLiteral("Card 3: outer-else"), QStringLiteral("Card 4: outer-else")})(r);
         EXPECT_FALSE(r.Logged(QStringLiteral("Card 3: x"))) << r.Log();
       }},
      // ---- FACTORS ----
      {"FACTORS", "without a FACTORS line the background picture of flag B fits its box", SweepCHtmlOverHalves({}),
       halvesShown},
      {"FACTORS", "a background factor of 1 is the size without FACTORS",
       SweepCHtmlOverHalves(QStringLiteral("FACTORS=1\n")), halvesShown},
      {"FACTORS", "a background factor of 2 draws the background picture twice as large",
       SweepCHtmlOverHalves(QStringLiteral("FACTORS=2\n")), leftHalfGrown},
      {"FACTORS", "it holds for the whole deck, also for the HTML texts above it",
       SweepCHtmlOverHalves({}, QStringLiteral("FACTORS=2\n")), leftHalfGrown},
      // ---- UNIT ----
      // At 72 dots per inch a point is a pixel.
      {"UNIT", "10pt is 10 points, 1/72 inch each", "CARDS=1\nDPI=72\nRECTANGLE=1,0,0,10pt,10pt,#C0392B\n",
       ClaimCardPixels({{1, 100.0 * 8 / 57, 100.0 * 8 / 57, kClaimRed}, {1, 100.0 * 13 / 57, 50, kClaimWhite}})},
      {"UNIT", "a value such as PT or 0.5*PB is still the expression variable",
       "CARDS=1\nRECTANGLE=1,0,0,1,1,#C0392B\nLIMIT=1\nRECTANGLE=1,0,PB,100%,0.5,#2E86C1\n"
       "RECTANGLE=1,1,{0.5*PB},0.5,0.2,#1E8449\n",
       ClaimCardPixels({{1, 15, 56, kClaimBlue}, {1, 90, 56, kClaimBlue}, {1, 64, 29, kClaimGreen}})},
      {"UNIT", "an empty UNIT line is refused", "CARDS=1\nUNIT=\n",
       ClaimLogsParts({QStringLiteral("UNIT: missing type CM/MM/INCH/PX")})},
      // ---- MERGEPDF ----
      {"MERGEPDF", "it merges after the build: a line above SAVEPDF takes the PDF SAVEPDF writes",
       "CARDS=2\nMERGEPDF=both.pdf,deck.pdf|" + kSweepCPages +
           "\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1\nSAVEPDF=deck.pdf\n",
       [](const TClaimRun& r) {
         const QStringList pages = ClaimPdfPages(r, QStringLiteral("both.pdf"));
         ASSERT_EQ(pages.size(), 3) << r.Log();
         EXPECT_EQ(pages.mid(1), QStringList({"blue", "red"})) << r.Log();
       }},
      {"MERGEPDF", "a page range written as a list takes its pages in the list's order",
       "CARDS=1\nMERGEPDF=list.pdf," + kSweepCPages + ",\"2,1\"\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("list.pdf")), QStringList({"red", "blue"})) << r.Log();
       }},
      // ---- LINKFILL ----
      {"LINKFILL",
       "the cells of every line after the header are poured, in order, into rows as wide as the header",
       "LINKSEP=\\9\\\nLINKFILL=ON\nLINK=t.txt\nLOG=1-{(Name)},,Card {§}: [Name] <[Cost]>\n",
       ClaimLogsLines(
           {QStringLiteral("Card 1: Orc <2>"), QStringLiteral("Card 2: Elf <1>"), QStringLiteral("Card 3: Imp <3>")}),
       {{QStringLiteral("t.txt"), "Name\tCost\nOrc\t2\tElf\n1\tImp\t3\n"}}},
      {"LINKFILL",
       "OFF reads the rows as they are",
       "LINKSEP=\\9\\\nLINKFILL=OFF\nLINK=t.txt\nLOG=1-{(Name)},,Card {§}: [Name] <[Cost]>\n",
       [](const TClaimRun& r) {
         ClaimLogsLines({QStringLiteral("Card 1: Orc <2>"), QStringLiteral("Card 2: 1 <Imp>")})(r);
         EXPECT_FALSE(r.Logged(QStringLiteral("Card 3"))) << r.Log();
       },
       {{QStringLiteral("t.txt"), "Name\tCost\nOrc\t2\tElf\n1\tImp\t3\n"}}},
      // ---- VECTOR ----
      {"VECTOR", "the angle turns the picture clockwise about the middle of its box",
       "CARDS=1\nVECTOR=1,halves.svg,0,0,100%,100%,90\n",
       ClaimCardPixels({{1, 85, 50, kClaimRed}, {1, 15, 50, kClaimBlue}})},
      {"VECTOR", "flag O with the crop left out keeps the whole picture",
       "CARDS=1\nVECTOR=1,halves.svg,0,0,100%,100%,0,100,O\n",
       ClaimCardPixels({{1, 50, 10, kClaimRed}, {1, 50, 90, kClaimBlue}})},
      // ---- LINKTRIM ----
      {"LINKTRIM",
       "OFF keeps the empty lines at the end of a linked file as cards",
       "LINKTRIM=OFF\nLINK=t.csv\nLOG=1-{(Name)},,Card {§}: [Name]\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(r.Cards().size(), 3) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 1: Orc"))) << r.Log();
       },
       {{QStringLiteral("t.csv"), "Name,Cost\nOrc,2\n\n\n"}}},
      {"LINKTRIM",
       "without a LINKTRIM line the empty lines at the end of a linked file make no card",
       "LINK=t.csv\nLOG=1-{(Name)},,Card {§}: [Name]\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.Cards().size(), 1) << r.Log(); },
       {{QStringLiteral("t.csv"), "Name,Cost\nOrc,2\n\n\n"}}},
  };
}

// Decks written in pixels, each with its own card.
QList<TClaim> SweepCPixelClaims() {
  return {
      // The card is 40 pixels at 50 DPI (0.8 inch), drawn at the last DPI,
      // 100: 80 pixels; the square of 10 pixels above that line is 10 of
      // them, not 20.
      {"UNIT", "pixels count at the deck's DPI, the last DPI line's, also on the lines above it",
       "UNIT=PX\nDPI=50\nCARDSIZE=40,40\nCARDS=1\nBORDER=NONE\nRECTANGLE=1,0,0,10,10,#C0392B\nDPI=100\n"
       "RECTANGLE=1,20,0,10,10,#2E86C1\n",
       [](const TClaimRun& r) {
         ASSERT_EQ(r.Card(1).size(), QSize(80, 80)) << r.Log();
         ClaimCardPixels({{1, 100.0 * 5 / 80, 5, kClaimRed},
                          {1, 100.0 * 15 / 80, 5, kClaimWhite},
                          {1, 100.0 * 25 / 80, 5, kClaimBlue}})(r);
       }},
      {"UNIT", "a length with its own px unit counts at the deck's last DPI too",
       "CARDSIZE=2,2\nDPI=50\nBORDER=NONE\nCARDS=1\nRECTANGLE=1,0,0,10px,10px,#C0392B\nDPI=25\n",
       [](const TClaimRun& r) {
         ASSERT_EQ(r.Card(1).size(), QSize(20, 20)) << r.Log();
         ClaimCardPixels({{1, 100.0 * 8 / 20, 20, kClaimRed}, {1, 100.0 * 14 / 20, 20, kClaimWhite}})(r);
       }},
  };
}

}  // namespace

TEST(SweepCClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("claims_sweep_c"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, SweepCClaims()), work + QStringLiteral("/small"), SweepCMedia());
  CheckClaims(SweepCPixelClaims(), work + QStringLiteral("/pixels"));
}
