// What the pages of CARDSIZE, HEADER, ORIGIN, COLRGB, the sheet layouts,
// LINKADO, LINKTAB and ENDIF say beyond their examples, checked against the
// program. Where a sentence misled (a second % term and a later ORIGIN line
// of the same card, a PAGEFONT line below a HEADER line, how a half is
// rounded, the sheet a table is read from) the page now says what the
// program does; a tab inside a cell read as a table is now the LINKTAB text,
// as in a workbook, where it split the cell and shifted the fields after it.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// A card of 4 by 4 cm on which a red block shows where ORIGIN put it.
const QString kSweepAOrigin = QStringLiteral("CARDSIZE=4,4\nCARDS=1\n%1\nRECTANGLE=1,0,0,%2,100%,#C0392B,#C0392B,0\n");

// The red block of kSweepAOrigin after the ORIGIN lines, `width` wide:
// white before `from`, red at `in`, white again at `after` (in % of the card).
TClaim SweepAOrigin(const char* what, const QString& lines, const QString& width, double from, double in,
                    double after) {
  QList<TClaimCardPixel> pixels = {{1, in, 50, kClaimRed}, {1, after, 50, kClaimWhite}};
  if (from > 0) pixels.append({1, from, 50, kClaimWhite});
  return {"ORIGIN", what, kSweepAOrigin.arg(lines, width), ClaimCardPixels(pixels)};
}

// The header's page on an A4 sheet of one card, written as p_1.png.
QString SweepAHeader(const QString& lines) {
  return QStringLiteral("CARDSIZE=6,8.8\nCARDS=1\nDPI=20\nBORDER=NONE\nPAGE=21,29.7,PORTRAIT,HV\n") + lines +
         QStringLiteral("\nRECTANGLE=1,0,0,100%,100%,#AED6F1\nSAVEPAGES=p.png\n");
}

// A workbook whose two sheets, Zeta and Alpha, stand in that order, each
// with the field N holding its name.
QByteArray SweepAOrderWorkbook(const QString& folder) {
  auto cells = [](const char* name) {
    return QByteArray(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>N</t></is></c></row>)"
                      R"(<row r="2"><c r="A2" t="inlineStr"><is><t>)") +
           name + "</t></is></c></row>";
  };
  return ClaimWorkbook(folder + QStringLiteral("/order.xlsx"),
                       {{QStringLiteral("Zeta"), cells("Zeta")}, {QStringLiteral("Alpha"), cells("Alpha")}});
}

// Each script follows kClaimSmallCard.
QList<TClaim> SweepAClaims(const QByteArray& orderWorkbook) {
  const QString workbook = QStringLiteral("LINK=media/LINKCOLOR-cards.xlsx\nLOG=1,,Card {§}: [Name]/[Text]/[Rare]\n");
  return {
      // ---- CARDSIZE ----
      {"CARDSIZE", "the sizes are in the deck unit, also when the UNIT line stands below the CARDSIZE line",
       "CARDS=1\nCARDSIZE=20,40\nUNIT=MM\n", [](const TClaimRun& r) { EXPECT_EQ(r.Card(1).size(), QSize(39, 79)); }},
      // ---- ORIGIN ----
      SweepAOrigin("an expression with two % terms has only its first scaled", "ORIGIN=1,0,0,50", "40%+40%", 0, 55, 65),
      SweepAOrigin("a plain number after a % term is not scaled", "ORIGIN=1,0,0,50", "40%+1", 0, 42, 50),
      SweepAOrigin("the shift is not scaled by the line's own scale", "ORIGIN=1,1,0,50", "25%", 20, 28, 40),
      SweepAOrigin("a % shift is of the card width, even when the line gives a reference area",
                   "ORIGIN=1,50%,0,100,100,2", "25%", 45, 55, 70),
      SweepAOrigin("an empty range is every card", "ORIGIN=,1,0", "25%", 20, 30, 55),
      SweepAOrigin("a later line's shift and scale are multiplied by the earlier scale: 100 keeps it at 50",
                   "ORIGIN=1,0,0,50\nORIGIN=1,1,0,100", "25%", 8, 18, 30),
      SweepAOrigin("a later line's scale of 200 after a scale of 50 is 100", "ORIGIN=1,0,0,50\nORIGIN=1,1,0,200", "25%",
                   8, 30, 40),
      SweepAOrigin("a later line that leaves the scale out keeps the earlier one", "ORIGIN=1,0,0,50\nORIGIN=1,1,0",
                   "25%", 8, 18, 30),
      SweepAOrigin("a later line's % shift is of the earlier reference area, which it keeps",
                   "ORIGIN=1,0,0,100,100,2,2\nORIGIN=1,50%,0", "25%", 20, 30, 45),
      SweepAOrigin("a reference area of 0 is the card's again", "ORIGIN=1,0,0,100,100,2,2\nORIGIN=1,1,0,100,100,0,0",
                   "25%", 20, 45, 55),
      {"ORIGIN", "a shift may be a | sequence",
       "CARDSIZE=4,4\nCARDS=2\nORIGIN=1-2,0|1,0\nRECTANGLE=1-2,0,0,25%,100%,#C0392B,#C0392B,0\n",
       ClaimCardPixels({{1, 10, 50, kClaimRed}, {2, 10, 50, kClaimWhite}, {2, 30, 50, kClaimRed}})},
      // ---- COLRGB ----
      {"COLRGB", "a half is rounded to the even number; a part may be an unbraced expression",
       "CARDS=1\n[a]=COLRGB(127.5,128.5,0.5)\n[b]=COLRGB(255,100+28,0)\nLOG=1,,a [a]\nLOG=1,,b [b]\n",
       ClaimLogsLines({QStringLiteral("a #808000"), QStringLiteral("b #FF8000")})},
      {"COLRGB", "a part that is no number or expression, such as ?, is a wrong call", "CARDS=1\n[c]=COLRGB(?,0,0)\n",
       ClaimLogsParts({QStringLiteral("Wrong function <COLRGB(red, green, blue)> : ?,0,0")})},
      // ---- LINKADO and LINKTAB ----
      {"LINKTAB", "read as a table, a tab inside a cell becomes the LINKTAB text and the fields after it stay",
       QStringLiteral("LINKADO=ON\nLINKTAB=-\n") + workbook,
       ClaimLogsParts({QStringLiteral("Card 1: Ember Fox/Deals 2 fire damage."), QStringLiteral("Then-rest./True")})},
      {"LINKADO", "read as a table, a tab inside a cell is dropped without LINKTAB, as in a workbook",
       QStringLiteral("LINKADO=on\n") + workbook, ClaimLogsParts({QStringLiteral("Thenrest./True")})},
      {"LINKADO",
       "a table is read from the sheet whose name comes first in alphabetical order",
       "LINKADO=ON\nLINK=order.xlsx\nLOG=1,,sheet [N]\n",
       ClaimLogsLines({QStringLiteral("sheet Alpha")}),
       {{QStringLiteral("order.xlsx"), orderWorkbook}}},
      {"LINKADO",
       "as a workbook the first sheet is read",
       "LINK=order.xlsx\nLOG=1,,sheet [N]\n",
       ClaimLogsLines({QStringLiteral("sheet Zeta")}),
       {{QStringLiteral("order.xlsx"), orderWorkbook}}},
      {"LINKTAB",
       "a text file read without LINKCSV keeps its tabs",
       "LINKTAB=-\nLINK=tabs.txt\nLOG=1,,Card 1: [Text]\n",
       ClaimLogsLines({QStringLiteral("Card 1: x\ty")}),
       {{QStringLiteral("tabs.txt"), "Text\nx\ty\n"}}},
      // ---- sheets ----
      {"sheets", "a built-in layout is named in any case", "CARDS=2\nDPI=20\nPAGE=a4-POKER\nSAVEPAGES=p.png\n",
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("unknown sheet layout"))) << r.Log();
         const QImage page = r.Picture(QStringLiteral("p_1.png"));
         EXPECT_EQ(page.size(), QSize(166, 234)) << r.Log();
       }},
      {"sheets",
       "a .yml file's keys are read in any case, with lengths in in, pt and mm and a slot's own centre",
       "CARDS=2\nDPI=30\nRECTANGLE=1-2,0,0,100%,100%,#C0392B\nPAGE=tile.yml\nSAVEPAGES=p.png\n",
       [](const TClaimRun& r) {
         const QImage page = r.Picture(QStringLiteral("p_1.png"));
         ASSERT_FALSE(page.isNull()) << r.Log();
         EXPECT_EQ(page.size(), QSize(249, 175)) << "A5 landscape";
         // Card 1 from (1 in, 1 cm); card 2 centred on (5 cm, 1 cm).
         auto at = [&](double x, double y) { return page.pixel(int(x / 2.54 * 30), int(y / 2.54 * 30)) & 0xFFFFFF; };
         EXPECT_EQ(at(3.5, 2), kClaimRed);
         EXPECT_EQ(at(2.3, 2), kClaimWhite);
         EXPECT_EQ(at(4.5, 0.5), kClaimRed);
         EXPECT_EQ(at(6.5, 0.5), kClaimWhite);
       },
       {{QStringLiteral("tile.yml"),
         "PAPER: A5L\nCard: {Width: 2cm, HEIGHT: 2cm}\nSlots:\n  - {X: 1in, Y: 28.35pt}\n"
         "  - {x: 50mm, y: 1cm, Reference: centre}\n"}}},
      {"sheets",
       "an unknown key is named with the keys known there",
       "CARDS=1\nPAGE=bad.yaml\n",
       ClaimLogsParts({QStringLiteral("PAGE: sheet layout <bad.yaml>, line 4: unknown key <colour> in slot 1; known "
                                      "keys: x, y, turn, flip, reference")}),
       {{QStringLiteral("bad.yaml"),
         "paper: A4\ncard: {width: 2, height: 2}\nslots:\n  - {x: 1, y: 1, colour: red}\n"}}},
      // ---- ENDIF ----
      {"ENDIF", "ENDIF in lower case ends the block; after an ELSE branch the lines are on every card again",
       "CARDS=2\n[k]=a|b\nIF=[k]=a\nLOG=1-2,,in{§}\nELSE\nLOG=1-2,,else{§}\nendif\nLOG=1-2,,after{§}\n",
       [](const TClaimRun& r) {
         ClaimLogsLines(
             {QStringLiteral("in1"), QStringLiteral("else2"), QStringLiteral("after1"), QStringLiteral("after2")})(r);
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("else1"))) << r.Log();
       }},
  };
}

// The claims compared across runs.
QList<TClaimGroup> SweepAGroups() {
  const QString font = QStringLiteral("PAGEFONT=DejaVu Sans,40,,#C0392B");
  return {
      {"HEADER",
       "a PAGEFONT line below the HEADER line does not change it: the header stays in Arial 10 black",
       {SweepAHeader(QStringLiteral("HEADER=,WWW\n") + font), SweepAHeader(QStringLiteral("HEADER=,WWW")),
        SweepAHeader(font + QStringLiteral("\nHEADER=,WWW"))},
       [](const QList<TClaimRun>& r) {
         const QImage below = r[0].Picture(QStringLiteral("p_1.png")), none = r[1].Picture(QStringLiteral("p_1.png")),
                      above = r[2].Picture(QStringLiteral("p_1.png"));
         ASSERT_FALSE(below.isNull()) << r[0].Log();
         EXPECT_EQ(below, none);
         EXPECT_NE(above, none) << "a PAGEFONT line above it changes it" << r[2].Log();
       }},
      {"HEADER",
       "an alignment is read in any case; the centred block of three columns starts 1.5 cm from the left",
       {SweepAHeader(QStringLiteral("HEADER=,WWW,left")), SweepAHeader(QStringLiteral("HEADER=,WWW,LEFT"))},
       [](const QList<TClaimRun>& r) {
         const QImage page = r[0].Picture(QStringLiteral("p_1.png"));
         ASSERT_FALSE(page.isNull()) << r[0].Log();
         EXPECT_EQ(page, r[1].Picture(QStringLiteral("p_1.png")));
         auto at = [&](double x) { return page.pixel(int(x / 2.54 * 20), int(5 / 2.54 * 20)) & 0xFFFFFF; };
         EXPECT_EQ(at(1.3), kClaimWhite);
         EXPECT_EQ(at(1.7), 0xAED6F1u);
       }},
  };
}

}  // namespace

TEST(SweepAClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("sweep_a_claims"));
  const TClaimFiles media = {{QStringLiteral("media/LINKCOLOR-cards.xlsx"),
                              ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/LINKCOLOR-cards.xlsx")))}};
  CheckClaims(ClaimsAfter(kClaimSmallCard, SweepAClaims(SweepAOrderWorkbook(work + QStringLiteral("/book")))),
              work + QStringLiteral("/one"), media);
  CheckClaimGroups(SweepAGroups(), work + QStringLiteral("/groups"), media);
}
