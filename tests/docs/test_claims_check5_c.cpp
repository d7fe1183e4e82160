// What the pages of FRAMETRANS, DICE, CORRECTION, FRAMEMAZE, MODULEPDF,
// INFOSHEETS and END say beyond their examples, checked against the program.
// Where a sentence misled (the offsets of a mirrored copy, the grouping of
// decimal dice, X and Y, rerolls, the start of a maze, lengths with a unit in
// a form field) the page now says what the program does, and each such
// sentence is a script here.
#include <gtest/gtest.h>
#include <poppler-form.h>
#include <poppler-qt6.h>

#include <QDir>
#include <QImage>
#include <QRectF>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// The colour of one pixel of card `card`, without its alpha.
QRgb Check5cPixel(const TClaimRun& r, int card, int x, int y) {
  const QImage image = r.Card(card);
  return image.isNull() ? QRgb(1) : image.pixel(x, y) & 0xFFFFFF;
}

// The rectangles of the form fields of page 1 of `file`, as fractions of the
// page (left, top, width, height).
QList<QRectF> Check5cFieldRects(const TClaimRun& run, const QString& file) {
  const auto doc = Poppler::Document::load(run.folder + u'/' + file);
  if (!doc || doc->numPages() < 1) return {};
  QList<QRectF> out;
  for (const auto& field : doc->page(0)->formFields()) out << field->rect().normalized();
  return out;
}

// A workbook whose two sheets, Zeta and Alpha, stand in that order, saved in
// `folder` and read back.
QByteArray Check5cOrderWorkbook(const QString& folder) {
  const QByteArray cells = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>N</t></is></c></row>)";
  return ClaimWorkbook(folder + QStringLiteral("/order.xlsx"),
                       {{QStringLiteral("Zeta"), cells}, {QStringLiteral("Alpha"), cells}});
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check5cClaims() {
  return {
      // ---- FRAMETRANS ----
      {"FRAMETRANS",
       "the offsets move each frame before it is mirrored or turned: with H, V and R the move is mirrored or "
       "turned too",
       "CARDS=1\n<one>=1,1,1,1\n[h]=FRAMETRANS(one,1,0,3,0,H)\n[v]=FRAMETRANS(one,0,1,0,3,V)\n"
       "[r]=FRAMETRANS(one,1,0,0,1.5,R,90)\n[ph]=COOFRAME(h)\n[pv]=COOFRAME(v)\n[pr]=COOFRAME(r)\n"
       "LOG=1,,\"[ph] / [pv] / [pr]\"\n",
       // Without the offsets the mirror images lie at 4,1 and 1,4.
       ClaimLogsLines({QStringLiteral("3,1,1,1 / 1,3,1,1 / -0.5,3.5,1,1")})},
      {"FRAMETRANS",
       "offsets and changes may be a per cent of the card; flags are read in any letter case; a negative angle "
       "turns anticlockwise; without a root every copy carries the label's name",
       "CARDS=1\n<one>=1,1,1,1\n<onex>=0,0,0.5,0.5\n[p]=FRAMETRANS(one,50%,25%)\n[hp]=FRAMETRANS(one,0,0,50%,0,H)\n"
       "[l]=FRAMETRANS(one,0,0,0,3,v)\n[n]=FRAMETRANS(one,0,0,0,1.5,R,-90)\n[all]=FRAMETRANS(one*,0,0)\n"
       "[a]=COOFRAME(p)\n[b]=COOFRAME(hp)\n[c]=COOFRAME(l)\n[d]=COOFRAME(n)\n[e]=FRAMECOUNT(all)\n"
       "LOG=1,,\"[a] / [b] / [c] / [d] / [e]\"\n",
       ClaimLogsLines({QStringLiteral("2,1.5,1,1 / 0,1,1,1 / 1,4,1,1 / -0.5,-0.5,1,1 / 2")})},
      // ---- DICE ----
      {"DICE", "without a flag, dice are summed only when every die shows a whole number, else joined",
       "CARDS=1\nDICE=1,E,\"1.5,1.5\",2\nDICE=1,F,\"1.5,1.5\",2,+\nDICE=1,G,\"2,2\",2\nLOG=1,,dec {E} / {F} / {G}\n",
       // "1.51.5" is no number, so the expression reads 0.
       ClaimLogsLines({QStringLiteral("dec 0 / 3 / 4")})},
      {"DICE",
       "X is the number written before the counter's letter, Y the one after it; default1 and default2 only "
       "stand in when none is written",
       "CARDS=1\nDICE=1,G,X,1,+,4\nDICE=1,H,Y,1,+,4,7\nLOG=1,,x {G} {3G} {G5}\nLOG=1,,y {H} {H2} {3H}\n",
       ClaimLogsLines({QStringLiteral("x 4 3 4"), QStringLiteral("y 7 2 7")})},
      {"DICE", "reroll rolls again only a die whose face ends in **, and the new roll takes its place",
       // The face reads counter B (or C), so each roll shows how often the
       // die was rolled.
       "CARDS=1\nCOUNTER=1,B,1,1\nDICE=1,A,\"{B}**\",1,+,1,1,2\nLOG=1,,again {A} {B}\nCOUNTER=1,C,1,1\n"
       "DICE=1,D,\"{C}\",1,+,1,1,2\nLOG=1,,plain {D} {C}\n",
       ClaimLogsLines({QStringLiteral("again 3 4"), QStringLiteral("plain 1 2")})},
      {"DICE",
       "every read rolls anew; the number of dice may be an expression; outside the range the counter counts "
       "as before; a counter other than A to J is refused",
       "CARDS=3\nSEED=1\nDICE=1,I,\"1,2\"\nLOG=1,,rolls {I}{I}{I}{I}{I}{I}{I}{I}{I}{I}{I}{I}\nDICE=1,J,4,{1+2},+\n"
       "LOG=1,,count {J}\nCOUNTER=1-3,A,10,0\nDICE=2,A,4\nLOG=1-3,,Card {§}: {A}\nDICE=1,K,4\n",
       [](const TClaimRun& r) {
         const QStringList rolls = r.log.filter(QStringLiteral("rolls "));
         ASSERT_EQ(rolls.size(), 1) << r.Log();
         EXPECT_TRUE(rolls[0].contains(u'1') && rolls[0].contains(u'2')) << r.Log();
         for (const char* line : {"count 12", "Card 1: 10", "Card 2: 4", "Card 3: 10"})
           EXPECT_TRUE(r.LoggedLine(QLatin1String(line))) << line << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid counter <K>, valid counters are ABCDEFGHIJ"))) << r.Log();
       }},
      // ---- CORRECTION ----
      {"CORRECTION", "an empty range sets every card; ON brings the edge back from that line on",
       // A box from 0 to 1 cm ends at pixel 19 without the edge, at 20 with it.
       "CARDS=2\nCORRECTION=,OFF\nRECTANGLE=1-2,0,0,1,0.5,#C0392B\nCORRECTION=2,ON\n"
       "RECTANGLE=1-2,0,1,1,0.5,#2E86C1\n",
       [](const TClaimRun& r) {
         for (int card : {1, 2}) {
           EXPECT_EQ(Check5cPixel(r, card, 19, 5), kClaimRed) << card << r.Log();
           EXPECT_EQ(Check5cPixel(r, card, 20, 5), kClaimWhite) << card << r.Log();
         }
         EXPECT_EQ(Check5cPixel(r, 1, 20, 25), kClaimWhite) << r.Log();
         EXPECT_EQ(Check5cPixel(r, 2, 20, 25), kClaimBlue) << r.Log();
       }},
      // ---- FRAMEMAZE ----
      {"FRAMEMAZE",
       "columns and rows count from 1 at the top left; a start of 0, outside the grid or not whole is drawn at "
       "random, the same for the same seed",
       "CARDS=1\nSEED=1\n[cell]=FRAMEBOX(0,0,4,2,1,1)\n[edge]=FRAMEPER(cell,0.1)\n[c]=FRAMEMAZE(edge,4,2,1,2)\n"
       "[b]=FRAMEMAZE(edge,4,2,0,1)\n[d]=FRAMEMAZE(edge,4,2,9,1)\n[e]=FRAMEMAZE(edge,4,2,1.5,1)\n"
       "[sc]=COOFRAME(cSTART)\n[sb]=COOFRAME(bSTART)\n[sd]=COOFRAME(dSTART)\n[se]=COOFRAME(eSTART)\n"
       "LOG=1,,\"c [sc] / [sb] [sd] [se]\"\n",
       [](const TClaimRun& r) {
         const QStringList lines = r.log.filter(QStringLiteral("c 0.05,1.05,0.9,0.9 / "));
         ASSERT_EQ(lines.size(), 1) << r.Log();
         // Three starts in row 1, their columns drawn: not all the same.
         const QStringList starts = lines[0].section(QStringLiteral(" / "), 1).split(u' ');
         ASSERT_EQ(starts.size(), 3) << r.Log();
         for (const QString& s : starts) EXPECT_TRUE(s.endsWith(QStringLiteral(",0.05,0.9,0.9"))) << r.Log();
         EXPECT_FALSE(starts[0] == starts[1] && starts[1] == starts[2]) << r.Log();
       }},
      // ---- INFOSHEETS ----
      {"INFOSHEETS", "the sheets come in the workbook's order, not in that of their names",
       "CARDS=2\n[s]=INFOSHEETS(order.xlsx)\nLOG=1-2,,Card {§}: [s]\n",
       ClaimLogsLines({QStringLiteral("Card 1: order.xlsx!Zeta"), QStringLiteral("Card 2: order.xlsx!Alpha")})},
      // ---- END ----
      {"ENDX", "the lines between MACRO and END are not drawn where they stand",
       "CARDS=1\nMACRO=SQ,(c)#27AE60\nRECTANGLE=1,0,0,100%,100%,(c),(c)\nEND\n",
       ClaimCardPixels({{1, 50, 50, kClaimWhite}})},
  };
}

// A form field at 2 cm from the left: the field line may stand above the
// SAVEPDF line that writes its source; a position or a width written as a
// per cent or with a unit is refused, and no form is written.
QList<TClaim> Check5cFormClaims() {
  const QString field = QStringLiteral("MODULEPDF=%1.pdf,sheet.pdf,1,%2,24,%3,1,F,LEFT,OFF,OFF,TEXT\n");
  return {
      {"MODULEPDF", "a field line may come before the SAVEPDF line of its source",
       QStringLiteral("CARDS=1\n") + field.arg(QStringLiteral("early"), QStringLiteral("2"), QStringLiteral("8")) +
           QStringLiteral("SAVEPDF=sheet.pdf\n"),
       [](const TClaimRun& r) {
         // The deck's PDF page is 21 cm wide.
         const QList<QRectF> early = Check5cFieldRects(r, QStringLiteral("early.pdf"));
         ASSERT_EQ(early.size(), 1) << r.Log();
         EXPECT_NEAR(early[0].left(), 2 / 21.0, 0.002) << r.Log();
         EXPECT_NEAR(early[0].width(), 8 / 21.0, 0.002) << r.Log();
       }},
      {"MODULEPDF", "a position or size that is a per cent or carries a unit is refused: Invalid number <...>",
       QStringLiteral("CARDS=1\nSAVEPDF=sheet.pdf\n") +
           field.arg(QStringLiteral("pct"), QStringLiteral("50%"), QStringLiteral("8")) +
           field.arg(QStringLiteral("unit"), QStringLiteral("2cm"), QStringLiteral("8")) +
           field.arg(QStringLiteral("wide"), QStringLiteral("2"), QStringLiteral("50%")),
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid number <50%>"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid number <2cm>"))) << r.Log();
         EXPECT_TRUE(QDir(r.folder).exists(QStringLiteral("sheet.pdf"))) << r.Log();
         for (const char* pdf : {"pct.pdf", "unit.pdf", "wide.pdf"})
           EXPECT_FALSE(QDir(r.folder).exists(QLatin1String(pdf))) << pdf;
       }},
  };
}

}  // namespace

TEST(Check5cClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("check5c_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check5cClaims() + Check5cFormClaims()), work + QStringLiteral("/one"),
              {{QStringLiteral("order.xlsx"), Check5cOrderWorkbook(work + QStringLiteral("/workbook"))}});
}
