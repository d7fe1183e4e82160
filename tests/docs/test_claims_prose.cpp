// The sentences of the pages that no example shows and no table states: the
// notes under tables, the explanations of messages and the promises that
// another page tells more, each written from the rule of its directive as a
// small script that the program builds, and what it left (the log, the
// cards, the printed pages, the files) read back.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

constexpr QRgb kProseBlack = 0x000000;
// The coin and the gem of the help pages' media folder, where they are plain.
constexpr QRgb kProseCoin = 0xF1C40F;
constexpr QRgb kProseGem = 0xC0392B;

// The help pages' shared pictures, beside every script as media/.
QList<QPair<QString, QByteArray>> ProseMedia() {
  QList<QPair<QString, QByteArray>> files;
  for (const char* name : {"ICON-coin.png", "ICON-gem.png", "rules.csv"})
    files.append({QStringLiteral("media/") + QLatin1String(name),
                  ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/") + QLatin1String(name)))});
  return files;
}

// How many pixels of the picture have exactly that colour.
int ProseCount(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == colour ? 1 : 0;
  return count;
}

// Whether something is drawn (a pixel darker than light grey) within two
// pixels of a point given in centimetres of a page drawn at `dpi`.
bool ProseInkNear(const QImage& page, double xcm, double ycm, double dpi) {
  const int cx = int(xcm / 2.54 * dpi), cy = int(ycm / 2.54 * dpi);
  for (int y = cy - 2; y <= cy + 2; ++y)
    for (int x = cx - 2; x <= cx + 2; ++x)
      if (page.valid(x, y) &&
          qMin(qMin(qRed(page.pixel(x, y)), qGreen(page.pixel(x, y))), qBlue(page.pixel(x, y))) < 200)
        return true;
  return false;
}

// The top-left corner of what is drawn on a page (the first pixel that is not
// white, row by row); (-1, -1) on a blank page.
QPoint ProseFirstInk(const QImage& page) {
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if ((page.pixel(x, y) & 0xFFFFFF) != kClaimWhite) return {x, y};
  return {-1, -1};
}

// How many black pixels the middle row of a sheet of two cards side by
// side holds where the cards meet (the four columns about `cardWidth`).
int ProseBlackBetween(const QImage& sheet, int cardWidth) {
  int black = 0;
  for (int x = cardWidth - 2; x <= cardWidth + 1; ++x)
    black += sheet.valid(x, sheet.height() / 2) && (sheet.pixel(x, sheet.height() / 2) & 0xFFFFFF) == kProseBlack;
  return black;
}

// The pixels of dark ink on a picture, and the first row that holds one.
int ProseInk(const QImage& image) {
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  return ink;
}
int ProseTopInk(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) return y;
  return -1;
}

// Which way a gradient's first colour (red) lies against its last (blue).
bool ProseReddish(QRgb c) {
  return qRed(c) > qBlue(c) + 100;
}
bool ProseBluish(QRgb c) {
  return qBlue(c) > qRed(c) + 100;
}

// The names of a run's card files, without the script's stem.
QStringList ProseCardNumbers(const TClaimRun& run) {
  QStringList numbers;
  for (const QString& file : run.CardFiles()) numbers << file.mid(run.stem.size() + 1).chopped(4);
  return numbers;
}

// The colours of the middles of a run's cards, in card order.
QList<QRgb> ProseMiddles(const TClaimRun& run) {
  QList<QRgb> colours;
  for (const QImage& card : run.Cards()) colours << ClaimPixel(card, 0.5, 0.5);
  return colours;
}

// A deck of six poker cards, nine to an A4 page: cards 1 to 3 the fronts,
// card 4 their back.
const QString kProseDuplexDeck = QStringLiteral(
    "CARDSIZE=6.3,8.8\nCARDS=6\nDPI=20\nBORDER=NONE\nRECTANGLE=1-6,0,0,100%,100%,#C0392B,#C0392B,0\n"
    "RECTANGLE=4,0,0,100%,100%,#2E86C1,#2E86C1,0\nDUPLEX=1-3,4\n");

QList<TClaimGroup> PageClaims() {
  const QString page = QStringLiteral("PAGE=21,29.7,PORTRAIT\nSAVEPAGES=page.png\n");
  const QString ellipse = QStringLiteral("CARDSIZE=5,5\nCARDS=1\nDPI=20\nBORDER=NONE\n");
  const QString gradient = kClaimSmallCard + QStringLiteral("CARDS=5\n");
  // The coin as an HTMLIMAGE key (%1) in an HTML text (%2).
  const QString coin = QStringLiteral(
      "CARDSIZE=6,2\nCARDS=1\nDPI=100\nHTMLFONT=body,Arial,14,,#202020\n"
      "HTMLIMAGE=1,%1,media/ICON-coin.png,0.8,0.8,P\nHTMLTEXT=1,%2,0,0,100%,100%,#F5E6C8,0,,100,body\n");
  // An HTML text (%1) drawn with the renderer of a flag (%2).
  const QString html = QStringLiteral(
      "CARDSIZE=6,3\nDPI=100\nBORDER=NONE\nCARDS=1\nHTMLFONT=body,Arial,14,,#000000\n"
      "HTMLTEXT=1,%1,0,0,100%,100%,#FFFFFF,0,%2,100,body\n");
  return {
      // The sequence rule itself is the Gives list of the basics page's
      // example on the range 2-4; BASERANGE OFF is its own page's example.
      {"MARGINS",
       "a word of the counter letters A to J is not refused: it counts 0 and the line is applied with it",
       {QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=1\nDPI=50\nBORDER=NONE\nMARGINS=abc,1,1,1\n"
                       "RECTANGLE=1,0,0,100%,100%,#1E8449,#1E8449,0\n") +
            page,
        QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=1\nDPI=50\nBORDER=NONE\nCOUNTER=1,A,5\nMARGINS=a,1,1,1\n"
                       "RECTANGLE=1,0,0,100%,100%,#1E8449,#1E8449,0\n") +
            page,
        QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=1\nDPI=50\nMARGINS=xyz,1,1,1\n")},
       [](const QList<TClaimRun>& r) {
         // The cards lie against the left edge of the paper, 1 cm below its top.
         EXPECT_EQ(ClaimPixel(r[0].Picture(QStringLiteral("page_1.png")), 0.005, 0.1), kClaimGreen) << r[0].Log();
         EXPECT_EQ(ClaimPixel(r[0].Picture(QStringLiteral("page_1.png")), 0.5, 0.02), kClaimWhite) << r[0].Log();
         EXPECT_TRUE(r[0].Logged(QStringLiteral("counter A used without initialization: abc"))) << r[0].Log();
         EXPECT_FALSE(r[0].Logged(QStringLiteral("Invalid expression"))) << r[0].Log();
         // The margins are read before any COUNTER line runs.
         EXPECT_EQ(ClaimPixel(r[1].Picture(QStringLiteral("page_1.png")), 0.005, 0.1), kClaimGreen) << r[1].Log();
         EXPECT_TRUE(r[2].Logged(QStringLiteral("Invalid expression <xyz>"))) << r[2].Log();
       }},
      {"RANGE",
       "only a word of the letters A to J is an expression: it shifts by the counters' value, 0 when unset",
       {kClaimSmallCard + QStringLiteral("CARDS=4\nRANGE=xy\n"),
        kClaimSmallCard + QStringLiteral("CARDS=4\nRANGE=ab\nRECTANGLE=1,0,0,100%,100%,#1E8449,#1E8449,0\n"),
        kClaimSmallCard +
            QStringLiteral("CARDS=4\nCOUNTER=1-4,A,2\nRANGE=a\nRECTANGLE=1,0,0,100%,100%,#1E8449,#1E8449,0\n")},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid expression <xy>"))) << r[0].Log();
         EXPECT_FALSE(r[1].Logged(QStringLiteral("Invalid expression"))) << r[1].Log();
         EXPECT_TRUE(r[1].Logged(QStringLiteral("counter A used without initialization: ab"))) << r[1].Log();
         EXPECT_EQ(ProseMiddles(r[1]), (QList<QRgb>{kClaimGreen, kClaimWhite, kClaimWhite, kClaimWhite}));
         EXPECT_EQ(ProseMiddles(r[2]), (QList<QRgb>{kClaimWhite, kClaimWhite, kClaimGreen, kClaimWhite}));
       }},
      {"FRAMEREC",
       "two passes let a line use a frame defined below it; one pass does not; 0 is ignored",
       {ellipse + QStringLiteral("ELLIPSE=1,<G>,#1ABC9C\n<G>=0.5,0.5,4,4\n"),
        ellipse + QStringLiteral("FRAMEREC=1\nELLIPSE=1,<G>,#1ABC9C\n<G>=0.5,0.5,4,4\n"),
        ellipse + QStringLiteral("FRAMEREC=0\nELLIPSE=1,<G>,#1ABC9C\n<G>=0.5,0.5,4,4\n")},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.5), 0x1ABC9Cu) << r[0].Log();
         EXPECT_EQ(ClaimPixel(r[1].Card(1), 0.5, 0.5), kClaimWhite) << r[1].Log();
         EXPECT_TRUE(r[1].Logged(QStringLiteral("Wrong directive <ELLIPSE="))) << r[1].Log();
         EXPECT_EQ(ClaimPixel(r[2].Card(1), 0.5, 0.5), 0x1ABC9Cu) << r[2].Log();
       }},
      {"FRAMEREC",
       "a line that uses <B>, made above <A> from it, needs a third pass; labels need no more than two",
       {ellipse + QStringLiteral("ELLIPSE=1,<B>,#1ABC9C\n<B>=<A>\n<A>=0.5,0.5,4,4\n"),
        ellipse + QStringLiteral("FRAMEREC=3\nELLIPSE=1,<B>,#1ABC9C\n<B>=<A>\n<A>=0.5,0.5,4,4\n"),
        ellipse + QStringLiteral("ELLIPSE=1,[d],#1ABC9C\n[d]=[c]\n[c]=[b]\n[b]=0.5,0.5,4,4\n")},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.5), kClaimWhite) << r[0].Log();
         EXPECT_EQ(ClaimPixel(r[1].Card(1), 0.5, 0.5), 0x1ABC9Cu) << r[1].Log();
         // The first pass reports the frame it cannot make yet.
         EXPECT_TRUE(r[1].Logged(QStringLiteral("Invalid frame definition"))) << r[1].Log();
         EXPECT_EQ(ClaimPixel(r[2].Card(1), 0.5, 0.5), 0x1ABC9Cu) << r[2].Log();
       }},
      {"printing",
       "MARK guides are crop marks: lines across the whole margin on each edge of the block, nothing in the gaps",
       // Cards of 5 x 8 cm, 1 cm apart, 2 cm from the paper's edges: the
       // columns run 2-7, 8-13 and 14-19 cm, the rows 2-10 and 11-19 cm.
       {QStringLiteral("CARDSIZE=5,8\nCARDS=6\nDPI=50\nMARGINS=2,2,2,2\nGAP=1,1\n"
                       "BORDER=NONE,#000000,0,MARK,#000000,0.3\nRECTANGLE=1-6,0,0,100%,100%,#D6EAF8,#D6EAF8,0\n") +
        page},
       [](const QList<TClaimRun>& r) {
         const QImage sheet = r[0].Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(sheet.isNull()) << r[0].Log();
         // Each edge of a column, from the paper's edge to the cards, far
         // longer than the 0.3 cm of the size parameter.
         for (double x : {2.0, 7.0, 8.0, 13.0})
           for (double y : {0.1, 1.0, 1.9}) EXPECT_TRUE(ProseInkNear(sheet, x, y, 50)) << x << " cm, " << y << " cm";
         for (double y : {2.0, 10.0, 11.0}) EXPECT_TRUE(ProseInkNear(sheet, 0.1, y, 50)) << y << " cm";
         // Nothing between the edges in the margin, and nothing in the gaps.
         EXPECT_FALSE(ProseInkNear(sheet, 4.5, 1.0, 50));
         EXPECT_FALSE(ProseInkNear(sheet, 7.5, 1.0, 50));
         EXPECT_FALSE(ProseInkNear(sheet, 7.5, 5.0, 50));
         EXPECT_FALSE(ProseInkNear(sheet, 7.5, 10.5, 50));
         EXPECT_FALSE(ProseInkNear(sheet, 4.5, 10.5, 50));
       }},
      {"getting-started",
       "GAP's third parameter ON draws its cross where the gaps meet; OFF draws nothing there",
       {QStringLiteral("CARDSIZE=5,8\nCARDS=6\nDPI=50\nMARGINS=2,2,2,2\nGAP=1,1,ON,OFF,CROSS,#808080,0.3\n"
                       "BORDER=NONE\nRECTANGLE=1-6,0,0,100%,100%,#D6EAF8,#D6EAF8,0\n") +
            page,
        QStringLiteral("CARDSIZE=5,8\nCARDS=6\nDPI=50\nMARGINS=2,2,2,2\nGAP=1,1,OFF,OFF,CROSS,#808080,0.3\n"
                       "BORDER=NONE\nRECTANGLE=1-6,0,0,100%,100%,#D6EAF8,#D6EAF8,0\n") +
            page},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(ProseInkNear(r[0].Picture(QStringLiteral("page_1.png")), 7.5, 10.5, 50)) << r[0].Log();
         EXPECT_FALSE(ProseInkNear(r[1].Picture(QStringLiteral("page_1.png")), 7.5, 10.5, 50)) << r[1].Log();
       }},
      {"BORDER",
       "without a BORDER line every card has a black frame one pixel wide, on its file and on DISPLAY sheets",
       {QStringLiteral("CARDSIZE=2,2\nCARDS=2\nDPI=50\nRECTANGLE=1-2,0,0,100%,100%,#C0392B,#C0392B,0\n"
                       "DISPLAY=sheet.png,1,2,2x1\n"),
        kClaimSmallCard + QStringLiteral("CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#C0392B,#C0392B,0\n"
                                         "DISPLAY=sheet.png,1,2,2x1\n")},
       [](const QList<TClaimRun>& r) {
         const QImage card = r[0].Card(1);
         EXPECT_EQ(ClaimPixel(card, 0, 0.5), kProseBlack) << r[0].Log();
         EXPECT_EQ(ClaimPixel(card, 1, 0.5), kProseBlack);
         EXPECT_EQ(ClaimPixel(card, 0.5, 0), kProseBlack);
         EXPECT_EQ(ClaimPixel(card, 0.03, 0.5), kClaimRed);
         // Between the two cards of the sheet a black line runs; BORDER=NONE
         // leaves the frame out of the cards and of the sheet.
         EXPECT_EQ(ProseBlackBetween(r[0].Picture(QStringLiteral("sheet.png")), card.width()), 2) << r[0].Log();
         EXPECT_EQ(ClaimPixel(r[1].Card(1), 0, 0.5), kClaimRed) << r[1].Log();
         EXPECT_EQ(ProseBlackBetween(r[1].Picture(QStringLiteral("sheet.png")), card.width()), 0) << r[1].Log();
       }},
      {"GRADIENTS",
       "the angle points to the first colour's side, clockwise from the right; a radial gradient starts in the middle",
       {gradient + QStringLiteral("RECTANGLE=1,0,0,100%,100%,#FF0000#0000FF@0,#FF0000#0000FF@0,0\n"
                                  "RECTANGLE=2,0,0,100%,100%,#FF0000#0000FF@90,#FF0000#0000FF@90,0\n"
                                  "RECTANGLE=3,0,0,100%,100%,#FF0000#0000FF@180,#FF0000#0000FF@180,0\n"
                                  "RECTANGLE=4,0,0,100%,100%,#FF0000#0000FF@270,#FF0000#0000FF@270,0\n"
                                  "RECTANGLE=5,0,0,100%,100%,#FF0000#0000FF@360,#FF0000#0000FF@360,0\n")},
       [](const QList<TClaimRun>& r) {
         const struct {
           int card;
           double firstX, firstY, lastX, lastY;
         } ends[] = {
             {1, 0.95, 0.5, 0.05, 0.5},  // 0: the first colour at the right edge
             {2, 0.5, 0.95, 0.5, 0.05},  // 90: at the bottom
             {3, 0.05, 0.5, 0.95, 0.5},  // 180: at the left
             {4, 0.5, 0.05, 0.5, 0.95},  // 270: at the top
             {5, 0.5, 0.5, 0.02, 0.02},  // 360: in the middle
         };
         for (const auto& e : ends) {
           EXPECT_TRUE(ProseReddish(ClaimPixel(r[0].Card(e.card), e.firstX, e.firstY))) << "card " << e.card;
           EXPECT_TRUE(ProseBluish(ClaimPixel(r[0].Card(e.card), e.lastX, e.lastY))) << "card " << e.card;
         }
       }},
      {"PAGE",
       "H and V centre the block of a full page: a page with fewer cards keeps the full page's places",
       {QStringLiteral("CARDSIZE=6,8\nCARDS=4\nDPI=30\nBORDER=NONE\nPAGE=21,29.7,PORTRAIT,HV\n"
                       "RECTANGLE=1-9,0,0,100%,100%,#C0392B,#C0392B,0\nSAVEPAGES=page.png\n"),
        QStringLiteral("CARDSIZE=6,8\nCARDS=9\nDPI=30\nBORDER=NONE\nPAGE=21,29.7,PORTRAIT,HV\n"
                       "RECTANGLE=1-9,0,0,100%,100%,#C0392B,#C0392B,0\nSAVEPAGES=page.png\n")},
       [](const QList<TClaimRun>& r) {
         const QImage few = r[0].Picture(QStringLiteral("page_1.png")),
                      full = r[1].Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(few.isNull()) << r[0].Log();
         ASSERT_FALSE(full.isNull()) << r[1].Log();
         EXPECT_EQ(ProseFirstInk(few), ProseFirstInk(full));
         // Row by row from the top left: the fourth card opens the second
         // row, the fifth place stays empty.
         EXPECT_EQ(ClaimPixel(few, 0.2, 0.5), kClaimRed);
         EXPECT_EQ(ClaimPixel(few, 0.5, 0.5), kClaimWhite);
         EXPECT_EQ(ClaimPixel(full, 0.5, 0.5), kClaimRed);
       }},
      {"HTMLIMAGE",
       "a key is found inside a longer word; a key with a mark of its own only where the mark is written",
       {coin.arg(QStringLiteral("MOV"), QStringLiteral("Moving")),
        coin.arg(QStringLiteral("(MOV)"), QStringLiteral("Moving")),
        coin.arg(QStringLiteral(":mov:"), QStringLiteral("Moving :mov:"))},
       [](const QList<TClaimRun>& r) {
         EXPECT_GT(ProseCount(r[0].Card(1), kProseCoin), 50) << r[0].Log();
         EXPECT_EQ(ProseCount(r[1].Card(1), kProseCoin), 0) << r[1].Log();
         EXPECT_GT(ProseCount(r[2].Card(1), kProseCoin), 50) << r[2].Log();
       }},
      {"HTMLTEXT",
       "<s> strikes through, <ul><li> draws a bullet; <sup> is raised by the rich-text renderer, not by the program's "
       "own",
       {html.arg(QStringLiteral("old"), QString()), html.arg(QStringLiteral("<s>old</s>"), QString()),
        html.arg(QStringLiteral("Draw"), QString()), html.arg(QStringLiteral("<ul><li>Draw</li></ul>"), QString()),
        html.arg(QStringLiteral("x2"), QStringLiteral("I")),
        html.arg(QStringLiteral("x<sup>2</sup>"), QStringLiteral("I")), html.arg(QStringLiteral("x2"), QString()),
        html.arg(QStringLiteral("x<sup>2</sup>"), QString())},
       [](const QList<TClaimRun>& r) {
         EXPECT_GT(ProseInk(r[1].Card(1)), ProseInk(r[0].Card(1))) << r[1].Log();
         EXPECT_GT(ProseInk(r[3].Card(1)), ProseInk(r[2].Card(1))) << r[3].Log();
         // Raised by the rich-text renderer, not by the program's own (the
         // headless browser's K, which raises it too, takes seconds a line).
         EXPECT_LT(ProseTopInk(r[5].Card(1)), ProseTopInk(r[4].Card(1))) << r[5].Log();
         EXPECT_GE(ProseTopInk(r[7].Card(1)), ProseTopInk(r[6].Card(1))) << r[7].Log();
       }},
      {"ICON",
       "with flag X a key is found inside a longer word; marked keys keep the words apart",
       {QStringLiteral("CARDSIZE=6,2\nCARDS=1\nDPI=100\nBORDER=NONE\nICON=1,MOV,media/ICON-coin.png\n"
                       "ICONS=1,MOVING,0,0,100%,100%,1,1,0,PNX\n"),
        QStringLiteral("CARDSIZE=6,2\nCARDS=1\nDPI=100\nBORDER=NONE\nICON=1,(MOV),media/ICON-coin.png\n"
                       "ICON=1,(ATK),media/ICON-gem.png\nICONS=1,MOVING(ATK),0,0,100%,100%,1,1,0,PNX\n")},
       [](const QList<TClaimRun>& r) {
         EXPECT_GT(ProseCount(r[0].Card(1), kProseCoin), 50) << r[0].Log();
         EXPECT_EQ(ProseCount(r[1].Card(1), kProseCoin), 0) << r[1].Log();
         EXPECT_GT(ProseCount(r[1].Card(1), kProseGem), 50) << r[1].Log();
       }},
      {"DUPLEX",
       "the added cards are files of their own: 6 cards and 12 added without PRINT, the 12 alone with PRINT=DUPLEX",
       {kProseDuplexDeck, kProseDuplexDeck + QStringLiteral("PRINT=DUPLEX\n")},
       [](const QList<TClaimRun>& r) {
         QList<QRgb> expected;
         for (int n = 1; n <= 6; ++n) expected << (n == 4 ? kClaimBlue : kClaimRed);
         for (int n = 7; n <= 9; ++n) expected << kClaimRed;
         for (int n = 10; n <= 15; ++n) expected << kClaimWhite;
         for (int n = 16; n <= 18; ++n) expected << kClaimBlue;
         EXPECT_EQ(ProseMiddles(r[0]), expected) << r[0].Log();
         QStringList places;
         for (int n = 7; n <= 18; ++n) places << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
         EXPECT_EQ(ProseCardNumbers(r[1]), places) << r[1].Log();
         EXPECT_EQ(ProseMiddles(r[1]), expected.mid(6)) << r[1].Log();
       }},
      {"PRINT",
       "without PRINT=FOLD the files are the script's cards followed by every card FOLD adds, blank ones too",
       {QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=3\nDPI=20\nBORDER=NONE\nPAGE=21,29.7,PORTRAIT,HV\n"
                       "RECTANGLE=1-2,0,0,100%,100%,#C0392B,#C0392B,0\nRECTANGLE=3,0,0,100%,100%,#2E86C1,#2E86C1,0\n"
                       "FOLD=1-2,3,1,VA\n")},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(ProseMiddles(r[0]), (QList<QRgb>{kClaimRed, kClaimRed, kClaimBlue, kClaimRed, kClaimBlue, kClaimRed,
                                                    kClaimBlue, kClaimWhite, kClaimWhite}))
             << r[0].Log();
       }},
      {"printing",
       "step 4's seven cards give files 08 to 22 with PRINT=DUPLEX, and 01 to 22 without it",
       {QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=7\nDPI=20\nPAGE=21,29.7,PORTRAIT,HV\nGAP=0.3,0.3\n"
                       "RECTANGLE=1-6,0,0,100%,100%,#1A5276,#D6EAF8\nRECTANGLE=7,0,0,100%,100%,#512E5F,#512E5F\n"
                       "DUPLEX=1-6,7\nPRINT=DUPLEX\n"),
        QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=7\nDPI=20\nPAGE=21,29.7,PORTRAIT,HV\nGAP=0.3,0.3\n"
                       "RECTANGLE=1-6,0,0,100%,100%,#1A5276,#D6EAF8\nRECTANGLE=7,0,0,100%,100%,#512E5F,#512E5F\n"
                       "DUPLEX=1-6,7\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(ProseCardNumbers(r[0]).isEmpty()) << r[0].Log();
         EXPECT_EQ(ProseCardNumbers(r[0]).first(), QStringLiteral("08"));
         EXPECT_EQ(ProseCardNumbers(r[0]).last(), QStringLiteral("22"));
         EXPECT_EQ(ProseCardNumbers(r[0]).size(), 15);
         ASSERT_FALSE(ProseCardNumbers(r[1]).isEmpty()) << r[1].Log();
         EXPECT_EQ(ProseCardNumbers(r[1]).first(), QStringLiteral("01"));
         EXPECT_EQ(ProseCardNumbers(r[1]).size(), 22);
       }},
  };
}

// The claims a check of forty random pages found wrong, each as its page
// now states it.
QList<TClaimGroup> AuditClaims() {
  const QString card = kClaimSmallCard + QStringLiteral("CARDS=1\n");
  const QString icons = QStringLiteral(
      "CARDSIZE=4,4\nCARDS=1\nDPI=50\nBORDER=NONE\nICON=1,C,media/ICON-coin.png\nICONS=1,C,0,0,100%,50%,%1\n");
  // A picture green all round its red middle, for the chroma key.
  QImage keyed(40, 40, QImage::Format_RGB32);
  keyed.fill(0x00FF00);
  for (int y = 10; y < 30; ++y)
    for (int x = 10; x < 30; ++x) keyed.setPixel(x, y, 0xFF0000);
  return {
      {"ICONS",
       "too big: no cell fits across the box (down it, with V); a cell only too tall gives no message",
       {icons.arg(QStringLiteral("5,1,0,PN")), icons.arg(QStringLiteral("1,3,0,PN")),
        icons.arg(QStringLiteral("1,3,0,PNV"))},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Icon size too big for icon area"))) << r[0].Log();
         EXPECT_FALSE(r[1].Logged(QStringLiteral("Icon size"))) << r[1].Log();
         EXPECT_TRUE(r[2].Logged(QStringLiteral("Icon size too big for icon area"))) << r[2].Log();
       }},
      {"GRID",
       "a pattern with another letter than O, D and S is refused and the line left out; small letters count",
       {card + QStringLiteral("GRID=1,0,0,100%,100%,#000000,0.05,2,2,OXS\n"),
        card + QStringLiteral("GRID=1,0,0,100%,100%,#000000,0.05,2,2,ods\n"),
        card + QStringLiteral("LINE=1,0,50%,100%,50%,#000000,0.1,OXS\n"),
        card + QStringLiteral("LINERECT=1,0,0,100%,100%,#000000,0.1,OXS\n")},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid pattern <OXS>, only O/D/S are accepted"))) << r[0].Log();
         EXPECT_EQ(ProseInk(r[0].Card(1)), 0) << r[0].Log();
         EXPECT_FALSE(r[1].Logged(QStringLiteral("Invalid pattern"))) << r[1].Log();
         EXPECT_GT(ProseInk(r[1].Card(1)), 0) << r[1].Log();
         EXPECT_TRUE(r[2].Logged(QStringLiteral("Invalid pattern <OXS>"))) << r[2].Log();
         EXPECT_TRUE(r[3].Logged(QStringLiteral("Invalid pattern <OXS>"))) << r[3].Log();
       }},
      {"RANGETRANS",
       "-1 is left out with the other cards: RANGETRANS(-1,10) is empty",
       {card + QStringLiteral("[a]=RANGETRANS(-1,10)\n[b]=RANGETRANS(\"-1,3\",10)\nLOG=1,,a=[a] b=[b].\n")},
       [](const QList<TClaimRun>& r) { EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("a= b=13."))) << r[0].Log(); }},
      {"FRAMEMELD",
       "a single frame is its own meld and its own _AVG frame",
       {card + QStringLiteral("<a>=0.5,0.5,1,1\n[one]=FRAMEMELD(a)\n[m]=COOFRAME(one)\n[v]=COOFRAME(one_AVG)\n"
                              "LOG=1,,\"[m] / [v]\"\n")},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("0.5,0.5,1,1 / 0.5,0.5,1,1"))) << r[0].Log();
       }},
      {"CHROMAKEY",
       "every card starts again from the top-left corner, also after named colours on an earlier card",
       {kClaimSmallCard +
        QStringLiteral("CARDS=4\nRECTANGLE=1-4,0,0,100%,100%,#2E86C1,#2E86C1,0\nIF={§}=1\nCHROMAKEY=CENTER\n"
                       "ENDIF\nIF={§}=3\nCHROMAKEY=#FF0000\nENDIF\nIMAGE=1-4,keyed.png,0,0,100%,100%,0,T\n")},
       [](const QList<TClaimRun>& r) {
         // The middle keyed out on cards 1 and 3; the green border on 2 and 4.
         EXPECT_EQ(ProseMiddles(r[0]), (QList<QRgb>{kClaimBlue, 0xFF0000, kClaimBlue, 0xFF0000})) << r[0].Log();
         for (int n : {2, 4}) EXPECT_EQ(ClaimPixel(r[0].Card(n), 0.1, 0.1), kClaimBlue) << "card " << n;
       },
       {{QStringLiteral("keyed.png"), ClaimPngBytes(keyed)}}},
      {"COUNTER",
       "the limit itself is never read: value 1, step 1, limit 3 read 1, 2, 1, 2",
       {card + QStringLiteral("COUNTER=1,A,1,1,3\nLOG=1,,{A} {A} {A} {A} {A}\n")},
       [](const QList<TClaimRun>& r) { EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("1 2 1 2 1"))) << r[0].Log(); }},
  };
}

}  // namespace

TEST(ProseClaims, WhatThePagesSentencesSayIsWhatTheProgramDoes) {
  CheckClaimGroups(PageClaims() + AuditClaims(), FreshScratchFolder(QStringLiteral("claims_prose")), ProseMedia());
}

// TEXT, FONT and the guide: a text that its box cuts off is reported only
// while the boxes are outlined (/HINTS), on its line and with its card; a
// text sized with style F is not; /STRICT fails such a run.
TEST(ProseClaims, TheBoxHintsReportTheTextsTheirBoxesCutOff) {
  const QString work = FreshScratchFolder(QStringLiteral("claims_prose_hints"));
  const QString tooLong = QStringLiteral(
      "CARDSIZE=3,1\nCARDS=1\nDPI=100\nFONT=Arial,14,%1,#000000\n"
      "TEXT=1,A title far too long for this small box,0,0,100%,100%\n");
  const QList<TClaimScript> scripts = {{QStringLiteral("cut"), tooLong.arg(QString()), {}},
                                       {QStringLiteral("fitted"), tooLong.arg(QStringLiteral("F")), {}}};
  QString failure;
  const QList<TClaimRun> hinted = RunClaimScripts(scripts, work + QStringLiteral("/hinted"), &failure,
                                                  {QStringLiteral("/CREATEPNG"), QStringLiteral("/HINTS")});
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  EXPECT_TRUE(hinted[0].Logged(QStringLiteral("card 1: the text is cut off by its box <A title far too long")))
      << hinted[0].Log();
  EXPECT_FALSE(hinted[1].Logged(QStringLiteral("cut off"))) << hinted[1].Log();
  const QList<TClaimRun> plain = RunClaimScripts(scripts, work + QStringLiteral("/plain"), &failure);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  EXPECT_FALSE(plain[0].Logged(QStringLiteral("cut off"))) << plain[0].Log();

  // /STRICT: the warning fails the run, and /EXEC writes no file.
  const TClaimRun strict =
      RunClaimScript({QStringLiteral("strict"), tooLong.arg(QString()), {}}, work,
                     {QStringLiteral("/EXEC"), QStringLiteral("/HINTS"), QStringLiteral("/STRICT")});
  EXPECT_EQ(strict.exitStatus, 3) << strict.Log();
  EXPECT_TRUE(strict.OtherFiles().isEmpty() && strict.CardFiles().isEmpty()) << strict.Log();

  // The guide's step 7 without the style F: the line of the name, card 3.
  const TClaimRun guide = RunClaimScript(
      {QStringLiteral("deck"),
       QStringLiteral("LINK=media/rules.csv\nCARDSIZE=6.3,8.8\nDPI=100\nBORDER=RECTANGLE,#808080,0.05\n"
                      "RECTANGLE=1-{(Name)},0,0,100%,100%,[Color],[Color],0\n"
                      "RECTANGLE=1-{(Name)},0.3,0.3,5.7,8.2,#303030,#F4ECD8,0.05\nFONT=Arial,16,BT,#202020\n"
                      "TEXT=1-{(Name)},[Name],0.6,0.5,4.1,1,LEFT,CENTER\n"),
       ProseMedia()},
      work, {QStringLiteral("/EXEC"), QStringLiteral("/HINTS")});
  EXPECT_TRUE(guide.Logged(QStringLiteral(
      "deck.voz:8: warning: card 3: the text is cut off by its box <Stone Warden of the Deep Mount...>")))
      << guide.Log();
}

// COLORS and the colours page: the registers keep their colours from one
// build to the next (the second build of a cycle reads what the first left),
// and a card built alone reads what was left before it.
TEST(ProseClaims, ColourRegistersOutliveTheBuild) {
  const QString work = FreshScratchFolder(QStringLiteral("claims_prose_registers"));
  const TClaimRun cycle = RunClaimScript(
      {QStringLiteral("cycle"),
       kClaimSmallCard + QStringLiteral("CARDS=1\nLOG=1,,register Z reads #ZZZZZZ\nSECTION=one,ON\nCOLORS=1,#C0392B\n"
                                        "ENDSECTION\nSECTION=two,ON\nCOLORS=1,#2E86C1\nENDSECTION\n"),
       {}},
      work, {QStringLiteral("/CYCLEBUILD")});
  QStringList reads;
  for (const QString& line : cycle.log)
    if (line.startsWith(QLatin1String("register Z reads "))) reads << line.mid(17);
  // Black on the script's first build; the first build's colour on the next.
  EXPECT_EQ(reads, (QStringList{"#000000", "#C0392B"})) << cycle.Log();

  // Card 3 reads register Z before its own COLORS line: a full build gives
  // it what card 2 set, a build of card 3 alone black.
  const QString deck = kClaimSmallCard + QStringLiteral(
                                             "CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#ZZZZZZ,#ZZZZZZ,0\n"
                                             "COLORS=1,#C0392B\nCOLORS=2,#2E86C1\n");
  const TClaimRun full = RunClaimScript({QStringLiteral("full"), deck, {}}, work, {QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(ProseMiddles(full), (QList<QRgb>{kProseBlack, kClaimRed, kClaimBlue})) << full.Log();
  const TClaimRun alone = RunClaimScript({QStringLiteral("alone"), deck, {}}, work,
                                         {QStringLiteral("/CREATEPNG"), QStringLiteral("/RANGE=3")});
  EXPECT_EQ(ProseMiddles(alone), (QList<QRgb>{kProseBlack})) << alone.Log();
}

// The promises that another page tells more: the page named says it.
TEST(ProseClaims, APageThatSendsTheReaderOnKeepsItsPromise) {
  const struct {
    const char* from;  // the page that sends the reader on
    const char* to;    // the page it names
    const char* says;  // what that page must say
  } promises[] = {
      {"DUPLEX", "PRINT", "the card files are not the script's own cards but the places of the printed pages"},
      {"TEXT", "editor", "the text is cut off by its box"},
      {"FONT", "TEXT", "/HINTS"},
      {"ICON", "HTMLIMAGE", "give each key a mark that no word of the text holds"},
      {"colours", "COLORS", "from one build to the next"},
      {"colours", "GRADIENTS", "The angle points to the side where the first colour lies"},
      {"CIRCLE", "ranges", "Each card takes the value of its number in the deck"},
      {"MARGINS", "expressions", "The letters `A` to `J` are counters"},
      {"BORDER", "DISPLAY", "`BORDER=NONE`"},
  };
  for (const auto& p : promises) {
    const QString from = QString::fromUtf8(
        ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/") + QLatin1String(p.from) + QStringLiteral(".md"))));
    const QString to = QString::fromUtf8(
        ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/") + QLatin1String(p.to) + QStringLiteral(".md"))));
    EXPECT_TRUE(from.contains(QStringLiteral("](%1.md)").arg(QLatin1String(p.to)))) << p.from << " names " << p.to;
    EXPECT_TRUE(QString(to).replace(u'\n', u' ').contains(QString::fromUtf8(p.says)))
        << p.from << " sends the reader to " << p.to << ", which does not say: " << p.says;
  }
}
