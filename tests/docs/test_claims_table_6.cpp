// What the parameter and flag tables of FONTRANGE, HTMLIMAGE, PATTERN,
// TOKEN, DISPLAY, BORDER, CIRCLE, ELLIPSE, LAYER, SAVEHAND, FOLD, AUTOLABEL,
// COLOR, RANGESUB, RANGEMERGE and BEZIER say, checked against the program:
// each flag's row against a card drawn with the flag and one without it, and
// each edge a row names. Where a row misled (FONTRANGE's arcs H, Q and E, its
// hollow letters O, soft edges L and curve Z; what HTMLIMAGE's own renderer
// shows; TOKEN's F and B; DISPLAY's mask, bitplanes and resizing; FOLD's
// horizontal fold and blank backs) the page now says what the program does.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QSet>
#include <cmath>
#include <functional>

#include "ClaimScripts.h"
#include "ClaimTable.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/IUiHost.h"
#include "foundation/u_TLog.h"
#include "platform/u_HeadlessUiHost.h"
#include "playtest/model/u_TTableModel.h"

using plyvane::test::FreshScratchFolder;

namespace {

// ---- FONTRANGE ----

// A card of 4 by 4 cm at 40 dots per inch (63 pixels a side) on which each
// card n writes its text in a box from 1 to 3 cm with the style of its own
// FONTRANGE line, in red on a green box.
constexpr QRgb kTable6Box = 0x00FF00;
constexpr int kTable6Side = 63;

struct TTable6Font {
  QString style;
  int size;
  QString text;
  QString tail = {};  // what follows the TEXT line's box
  QString box = QStringLiteral("1,1,2,2");
  QString colours = QStringLiteral("#C0392B,#00FF00");  // of the text and its box
};

QString Table6Fonts(const QString& before, const QList<TTable6Font>& cards) {
  QString s = QStringLiteral("CARDSIZE=4,4\nDPI=40\nBORDER=NONE\nCARDS=%1\n").arg(cards.size()) + before;
  for (int n = 0; n < cards.size(); ++n)
    s += QStringLiteral("FONTRANGE=%1,DejaVu Sans,%2,%3,%4\nTEXT=%1,%5,%6%7\n")
             .arg(n + 1)
             .arg(cards[n].size)
             .arg(cards[n].style, cards[n].colours, cards[n].text, cards[n].box, cards[n].tail);
  return s;
}

// Text ink: any pixel but those of the green box, a blue card and white.
bool Table6Ink(QRgb p) {
  p &= 0xFFFFFF;
  return p != kTable6Box && p != 0x0000FFu && p != kClaimWhite;
}

// The ink of a part of a card, given in % of the card: how many pixels and
// the rectangle that holds them (null when none).
struct TTable6InkArea {
  int count = 0;
  QRect bounds;
};
TTable6InkArea Table6InkIn(const QImage& card, double x0 = 0, double y0 = 0, double x1 = 100, double y1 = 100) {
  TTable6InkArea ink;
  for (int y = int(card.height() * y0 / 100); y < int(std::ceil(card.height() * y1 / 100)) && y < card.height(); ++y)
    for (int x = int(card.width() * x0 / 100); x < int(std::ceil(card.width() * x1 / 100)) && x < card.width(); ++x)
      if (Table6Ink(card.pixel(x, y))) {
        ++ink.count;
        ink.bounds |= QRect(x, y, 1, 1);
      }
  return ink;
}

// The ink outside the text box (25% to 75% of the card each way).
int Table6InkOutsideBox(const QImage& card) {
  return Table6InkIn(card).count - Table6InkIn(card, 25, 25, 75, 75).count;
}

// The mean column of the ink in rows y0 to y1 (in pixels).
double Table6InkColumn(const QImage& card, int y0, int y1) {
  double sum = 0;
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = 0; x < card.width(); ++x)
      if (Table6Ink(card.pixel(x, y))) {
        sum += x;
        ++n;
      }
  return n > 0 ? sum / n : -1;
}

// The ink in the quarters of the box: top-left, top-right, bottom-left,
// bottom-right.
QList<int> Table6Quarters(const QImage& card) {
  return {Table6InkIn(card, 25, 25, 50, 50).count, Table6InkIn(card, 50, 25, 75, 50).count,
          Table6InkIn(card, 25, 50, 50, 75).count, Table6InkIn(card, 50, 50, 75, 75).count};
}

const QString kTable6Long = QStringLiteral("Hello world again");
const QString kTable6Alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// Card n of the flags' script.
enum {
  kFrPlain = 1,
  kFrBold,
  kFrTallPlain,
  kFrItalic,
  kFrDots,
  kFrUnder,
  kFrStrike,
  kFrTransparent,
  kFrLongPlain,
  kFrNoClip,
  kFrCircle,
  kFrCircleQuarter,
  kFrReversedQuarter,
  kFrCircleHalf,
  kFrCircleThree,
  kFrHalfAlone,
  kFrCurve,
  kFrFit,
  kFrVertical,
  kFrTurnedPlate,
  kFrTurned,
  kFrHollow,
  kFrSolid,
  kFrDiagonal,
  kFrDiagonalLevel,
  kFrDiagonalUp,
  kFrGradientText,
  kFrGradientBox,
  kFrShrink,
  kFrStretch,
  kFrSoft,
  kFrSoftClear,
  kFrClear,
  kFrEllipsis,
};

QString Table6FlagScript() {
  const QString big = QStringLiteral("0,0,4,4");
  const QString turned = QStringLiteral(",CENTER,CENTER,45");
  const QString gradient = QStringLiteral("#C0392B#2E86C1@0,#FFFFFF");
  return QStringLiteral(
             "RECTANGLE=22-23,0,0,100%,100%,#0000FF,#0000FF,0\n"
             "RECTANGLE=32-33,0,0,50%,100%,#0000FF,#0000FF,0\n"
             "BEZIER=17,0,3,1,3,3,3,4,3,#FFFFFF,0\n") +
         Table6Fonts({},
                     {
                         {{}, 20, QStringLiteral("world")},
                         {QStringLiteral("B"), 20, QStringLiteral("world")},
                         {{}, 50, QStringLiteral("l"), {}, big},
                         {QStringLiteral("I"), 50, QStringLiteral("l"), {}, big},
                         {{}, 30, QStringLiteral("..")},
                         {QStringLiteral("U"), 30, QStringLiteral("..")},
                         {QStringLiteral("S"), 30, QStringLiteral("..")},
                         {QStringLiteral("T"), 20, QStringLiteral("world")},
                         {{}, 20, kTable6Long},
                         {QStringLiteral("N"), 20, kTable6Long},
                         {QStringLiteral("C"), 14, kTable6Alphabet},
                         {QStringLiteral("CQ"), 14, kTable6Alphabet},
                         {QStringLiteral("RQ"), 14, kTable6Alphabet},
                         {QStringLiteral("CH"), 14, kTable6Alphabet},
                         {QStringLiteral("CE"), 14, kTable6Alphabet},
                         {QStringLiteral("H"), 20, QStringLiteral("world")},
                         {QStringLiteral("Z"), 20, kTable6Long},
                         {QStringLiteral("F"), 20, kTable6Long},
                         {QStringLiteral("V"), 20, QStringLiteral("ab")},
                         {QStringLiteral("P"), 20, QStringLiteral("Hello world"), turned, QStringLiteral("1,1.5,2,1")},
                         {{}, 20, QStringLiteral("Hello world"), turned, QStringLiteral("1,1.5,2,1")},
                         {QStringLiteral("BO"), 60, QStringLiteral("I"), {}, big},
                         {QStringLiteral("B"), 60, QStringLiteral("I"), {}, big},
                         {QStringLiteral("D"), 20, QStringLiteral("world")},
                         {QStringLiteral("D"), 20, QStringLiteral("world"), QStringLiteral(",CENTER,CENTER,0")},
                         {QStringLiteral("G"), 20, QStringLiteral("world")},
                         {QStringLiteral("BA"), 60, QStringLiteral("I"), {}, big, gradient},
                         {QStringLiteral("B"), 60, QStringLiteral("I"), {}, big, gradient},
                         {QStringLiteral("X"), 20, kTable6Long},
                         {QStringLiteral("Y"), 20, QStringLiteral("world")},
                         {QStringLiteral("L"), 20, QStringLiteral("world")},
                         {QStringLiteral("TL"), 40, QStringLiteral("OO"), {}, big},
                         {QStringLiteral("T"), 40, QStringLiteral("OO"), {}, big},
                         {QStringLiteral("M"), 20, kTable6Long},
                     });
}

void Table6CheckFlags(const TClaimRun& r) {
  EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
  ASSERT_EQ(r.Cards().size(), kFrEllipsis) << r.Log();
  const auto card = [&](int n) { return r.Card(n); };
  const auto ink = [&](int n) { return Table6InkIn(card(n)); };
  // B: the letters are heavier.
  EXPECT_GT(ink(kFrBold).count, ink(kFrPlain).count * 6 / 5);
  // I: the top of a tall letter leans to the right of its foot.
  {
    const QRect l = ink(kFrTallPlain).bounds, i = ink(kFrItalic).bounds;
    ASSERT_FALSE(i.isNull());
    const QImage plain = card(kFrTallPlain), italic = card(kFrItalic);
    EXPECT_LT(
        std::abs(Table6InkColumn(plain, l.top(), l.top() + 3) - Table6InkColumn(plain, l.bottom() - 3, l.bottom())),
        1.0);
    EXPECT_GT(Table6InkColumn(italic, i.top(), i.top() + 3) - Table6InkColumn(italic, i.bottom() - 3, i.bottom()), 3.0);
  }
  // U: a line under the dots; S: a line through the middle above them.
  {
    const QRect dots = ink(kFrDots).bounds, under = ink(kFrUnder).bounds, strike = ink(kFrStrike).bounds;
    EXPECT_GT(under.bottom(), dots.bottom() + 1);
    EXPECT_GT(under.width(), dots.width());
    EXPECT_LT(strike.top(), dots.top() - 3);
    EXPECT_LE(strike.bottom(), dots.bottom());
  }
  // T: no green box.
  EXPECT_GT(ClaimColourCount(card(kFrPlain), kTable6Box), 100);
  EXPECT_EQ(ClaimColourCount(card(kFrTransparent), kTable6Box), 0);
  EXPECT_GT(ink(kFrTransparent).count, 20);
  // N: the text runs out of its box; without it none does.
  EXPECT_EQ(Table6InkOutsideBox(card(kFrLongPlain)), 0);
  EXPECT_GT(Table6InkOutsideBox(card(kFrNoClip)), 20);
  // C: the letters run along the ellipse, from its top, leaving its middle empty.
  EXPECT_GT(Table6InkIn(card(kFrCircle), 45, 25, 55, 32).count, 0);
  EXPECT_EQ(Table6InkIn(card(kFrCircle), 40, 40, 60, 60).count, 0);
  for (int q : Table6Quarters(card(kFrCircle))) EXPECT_GT(q, 10);
  // With C or R, Q keeps a quarter: from the top to the right with C, to the
  // left with R; H keeps the right half; E three quarters, ending at the left.
  {
    const QList<int> cq = Table6Quarters(card(kFrCircleQuarter)), rq = Table6Quarters(card(kFrReversedQuarter)),
                     ch = Table6Quarters(card(kFrCircleHalf)), ce = Table6Quarters(card(kFrCircleThree));
    const QImage cqCard = card(kFrCircleQuarter), rqCard = card(kFrReversedQuarter), chCard = card(kFrCircleHalf);
    EXPECT_GT(cq[1], 20);
    EXPECT_EQ(Table6InkIn(cqCard, 0, 0, 40, 100).count + Table6InkIn(cqCard, 0, 60, 100, 100).count, 0);
    EXPECT_GT(rq[0], 20);
    EXPECT_EQ(Table6InkIn(rqCard, 60, 0, 100, 100).count + Table6InkIn(rqCard, 0, 60, 100, 100).count, 0);
    EXPECT_GT(ch[1], 20);
    EXPECT_GT(ch[3], 20);
    EXPECT_EQ(Table6InkIn(chCard, 0, 0, 40, 100).count, 0);
    EXPECT_GT(ce[1], 20);
    EXPECT_GT(ce[2], 20);
    EXPECT_GT(ce[3], 20);
    EXPECT_LT(Table6InkIn(card(kFrCircleThree), 25, 25, 40, 40).count, 5);
    // Without C or R the arc letters leave a straight text as it is.
    EXPECT_EQ(card(kFrHalfAlone), card(kFrPlain));
  }
  // Z: the text leaves its box for the straight curve 3 cm down the card.
  EXPECT_EQ(Table6InkIn(card(kFrCurve), 0, 0, 100, 60).count, 0);
  EXPECT_GT(Table6InkIn(card(kFrCurve), 0, 65, 100, 85).count, 20);
  EXPECT_GT(Table6InkIn(card(kFrLongPlain), 0, 40, 100, 60).count, 20);
  // F: the long text (which runs out of its box with N) shrinks into it.
  {
    const QRect cut = ink(kFrLongPlain).bounds, fit = ink(kFrFit).bounds, shrunk = ink(kFrShrink).bounds;
    EXPECT_GT(fit.left(), 16);
    EXPECT_LT(fit.right(), 46);
    EXPECT_LT(fit.height(), cut.height() - 2);
    // X: only the width shrinks.
    EXPECT_GE(shrunk.left(), 15);
    EXPECT_LE(shrunk.right(), 47);
    EXPECT_GT(shrunk.width(), cut.width());
    EXPECT_NEAR(shrunk.height(), cut.height(), 2);
  }
  // V: one letter under the other.
  {
    const QRect v = ink(kFrVertical).bounds;
    EXPECT_GT(v.height(), 2 * v.width());
  }
  // P: the turned box is drawn whole; without it it is cut to the box.
  {
    auto greenOutside = [](const QImage& c) {
      int n = 0;
      for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
          if ((c.pixel(x, y) & 0xFFFFFF) == kTable6Box && (y < 23 || y > 39)) ++n;
      return n;
    };
    EXPECT_EQ(greenOutside(card(kFrTurned)), 0);
    EXPECT_GT(greenOutside(card(kFrTurnedPlate)), 20);
  }
  // O: the card shows through the letters of the box.
  EXPECT_EQ(ClaimPixel(card(kFrSolid), 0.5, 0.5), kClaimRed);
  EXPECT_EQ(ClaimPixel(card(kFrHollow), 0.5, 0.5), 0x0000FFu);
  EXPECT_EQ(ClaimPixel(card(kFrHollow), 0.2, 0.5), kTable6Box);
  // D and G: along a diagonal when the angle is left empty, level at 0.
  {
    const QList<int> d = Table6Quarters(card(kFrDiagonal)), g = Table6Quarters(card(kFrDiagonalUp));
    EXPECT_GT(d[0] + d[3], 3 * (d[1] + d[2]));
    EXPECT_GT(g[1] + g[2], 3 * (g[0] + g[3]));
    EXPECT_EQ(card(kFrDiagonalLevel), card(kFrPlain));
  }
  // A: the gradient runs across the letter only: its left edge is red, its
  // right edge blue; spread over the box, the narrow letter is one colour.
  {
    auto edges = [](const QImage& c) {
      const int y = c.height() / 2;
      int left = -1, right = -1;
      for (int x = 0; x < c.width(); ++x)
        if ((c.pixel(x, y) & 0xFFFFFF) != kClaimWhite) {
          if (left < 0) left = x;
          right = x;
        }
      return QPair<QRgb, QRgb>(c.pixel(left + 1, y), c.pixel(right - 1, y));
    };
    const auto [textLeft, textRight] = edges(card(kFrGradientText));
    const auto [boxLeft, boxRight] = edges(card(kFrGradientBox));
    EXPECT_GT(std::abs(qRed(textLeft) - qRed(textRight)), 60);
    EXPECT_GT(std::abs(qBlue(textRight) - qBlue(textLeft)), 60);
    EXPECT_LT(std::abs(qRed(boxLeft) - qRed(boxRight)), 20);
  }
  // Y: the short text is stretched up to the box's height.
  EXPECT_GT(ink(kFrStretch).bounds.height(), ink(kFrPlain).bounds.height() * 2);
  // L: the letters draw as without it, over a box or without one.
  EXPECT_EQ(card(kFrSoft), card(kFrPlain));
  EXPECT_EQ(card(kFrSoftClear), card(kFrClear));
  // M: the cut text ends with dots: its last columns hold ink only low down.
  {
    const QImage m = card(kFrEllipsis);
    const QRect all = Table6InkIn(m).bounds;
    EXPECT_LT(all.right(), 47);
    const TTable6InkArea tail =
        Table6InkIn(m, 100.0 * (all.right() - 1) / kTable6Side, 0, 100.0 * (all.right() + 1) / kTable6Side, 100);
    EXPECT_GT(tail.bounds.top(), all.top() + all.height() / 2);
  }
}

// ---- HTMLIMAGE ----

constexpr QRgb kTable6Red = 0xFF0000;
constexpr QRgb kTable6Blue = 0x0000FF;

// The pictures beside the HTMLIMAGE scripts: a red and a blue square, a
// blue picture twice as wide as high, and four pixels of four colours.
TClaimFiles Table6Pictures() {
  auto filled = [](int w, int h, QRgb c) {
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(c);
    return ClaimPngBytes(i);
  };
  QImage four(2, 2, QImage::Format_RGB32);
  four.setPixel(0, 0, 0xFFFF0000u);
  four.setPixel(1, 0, 0xFF0000FFu);
  four.setPixel(0, 1, 0xFF00FF00u);
  four.setPixel(1, 1, 0xFF000000u);
  return {{QStringLiteral("red.png"), filled(20, 20, 0xFFFF0000u)},
          {QStringLiteral("blue.png"), filled(20, 20, 0xFF0000FFu)},
          {QStringLiteral("wide.png"), filled(40, 20, 0xFF0000FFu)},
          {QStringLiteral("four.png"), ClaimPngBytes(four)}};
}

// Cards of 4 by 4 cm at 50 dots per inch, card n writing its HTMLTEXT
// (text, flags, font tag) after its HTMLIMAGE lines.
struct TTable6Html {
  QStringList images;  // what follows "HTMLIMAGE=n,"
  QString text;
  QString flags = {};
  QString font = QStringLiteral("body");
};

QString Table6Htmls(const QList<TTable6Html>& cards) {
  QString s = QStringLiteral(
                  "CARDSIZE=4,4\nDPI=50\nBORDER=NONE\nCARDS=%1\nHTMLFONT=body,DejaVu Sans,10,,#000000,LEFT\n"
                  "HTMLFONT=tag,DejaVu Sans,14,,#FFFF00\nHTMLFONT=huge,DejaVu Sans,24,,#000000,LEFT\n")
                  .arg(cards.size());
  for (int n = 0; n < cards.size(); ++n) {
    for (const QString& image : cards[n].images) s += QStringLiteral("HTMLIMAGE=%1,%2\n").arg(n + 1).arg(image);
    s += QStringLiteral("HTMLTEXT=%1,%2,0,0,100%,100%,#FFFFFF,0,%3,100,%4\n")
             .arg(n + 1)
             .arg(cards[n].text, cards[n].flags, cards[n].font);
  }
  return s;
}

// The pixels of a card that have a colour (null when none).
QRect Table6Where(const QImage& card, const std::function<bool(QRgb)>& is) {
  QRect r;
  for (int y = 0; y < card.height(); ++y)
    for (int x = 0; x < card.width(); ++x)
      if (is(card.pixel(x, y) & 0xFFFFFF)) r |= QRect(x, y, 1, 1);
  return r;
}
QRect Table6Colour(const QImage& card, QRgb colour) {
  return Table6Where(card, [colour](QRgb p) { return p == colour; });
}
// Dark text ink; the yellow of the "tag" font.
bool Table6Dark(QRgb p) {
  return qRed(p) < 180 && qGreen(p) < 180 && qBlue(p) < 180;
}
bool Table6Yellow(QRgb p) {
  return qRed(p) > 180 && qGreen(p) > 180 && qBlue(p) < 100;
}

enum {
  kHiPlain = 1,
  kHiMarginLeft,
  kHiMarginTop,
  kHiMarginRight,
  kHiMarginBottom,
  kHiRightPlain,
  kHiBottomPlain,
  kHiTurned,
  kHiHalf,
  kHiPixelated,
  kHiSmooth,
  kHiText,
  kHiTextUnder,
  kHiTextCorner,
  kHiTop,
  kHiMiddle,
  kHiBottom,
  kHiUnaligned,
  kHiWide,
  kHiProportions,
  kHiLeft,
  kHiRight,
  kHiLefts,
  kHiClearLefts,
  kHiClearRights,
  kHiOver,
  kHiInFlow,
  kHiCss,
};

QString Table6HtmlScript() {
  const QString red = QStringLiteral("KEY,red.png,1,1");
  const QString small = QStringLiteral("KEY,red.png,0.3,0.3");
  const QString two = QStringLiteral("(K),blue.png,2,2,G");
  return Table6Htmls({
      {{red}, QStringLiteral("KEY")},
      {{red + QStringLiteral(",,0,0,1,0,0")}, QStringLiteral("KEY")},
      {{red + QStringLiteral(",,0,1,0,0,0")}, QStringLiteral("KEY")},
      {{small + QStringLiteral(",,0,0,0,0.5,0")}, QStringLiteral("KEYI")},
      {{red + QStringLiteral(",,0,0,0,0,1")}, QStringLiteral("KEY<br>I")},
      {{small}, QStringLiteral("KEYI")},
      {{red}, QStringLiteral("KEY<br>I")},
      {{QStringLiteral("KEY,wide.png,1,0.5,,90")}, QStringLiteral("KEY")},
      {{red + QStringLiteral(",,0,0,0,0,0,50")}, QStringLiteral("KEY")},
      {{QStringLiteral("KEY,four.png,2,2,X")}, QStringLiteral("KEY")},
      {{QStringLiteral("KEY,four.png,2,2")}, QStringLiteral("KEY")},
      {{two + QStringLiteral(",,,,,,,tag")}, QStringLiteral("(KHi)")},
      {{two + QStringLiteral("U,,,,,,,tag")}, QStringLiteral("(KHi)")},
      {{two + QStringLiteral(",,,,,,,tag,10,10")}, QStringLiteral("(KHi)")},
      {{small + QStringLiteral(",T")}, QStringLiteral("Xg KEY"), {}, QStringLiteral("huge")},
      {{small + QStringLiteral(",M")}, QStringLiteral("Xg KEY"), {}, QStringLiteral("huge")},
      {{small + QStringLiteral(",B")}, QStringLiteral("Xg KEY"), {}, QStringLiteral("huge")},
      {{small}, QStringLiteral("Xg KEY"), {}, QStringLiteral("huge")},
      {{QStringLiteral("KEY,wide.png,1,1")}, QStringLiteral("KEY")},
      {{QStringLiteral("KEY,wide.png,1,1,P")}, QStringLiteral("KEY")},
      {{QStringLiteral("KEY,red.png,0.5,0.5,L")}, QStringLiteral("aaaa KEY")},
      {{QStringLiteral("KEY,red.png,0.5,0.5,R")}, QStringLiteral("aaaa KEY")},
      {{QStringLiteral("KA,red.png,0.5,0.5,L"), QStringLiteral("KB,blue.png,0.5,0.5,L")}, QStringLiteral("KA KB")},
      {{QStringLiteral("KA,red.png,0.5,0.5,E"), QStringLiteral("KB,blue.png,0.5,0.5,E")}, QStringLiteral("KA KB")},
      {{QStringLiteral("KA,red.png,0.5,0.5,I"), QStringLiteral("KB,blue.png,0.5,0.5,I")}, QStringLiteral("KA KB")},
      {{red + QStringLiteral(",H")}, QStringLiteral("KEYaaaa")},
      {{red}, QStringLiteral("KEYaaaa")},
      {{red + QStringLiteral(",,0,0,0,0,0,100,,50,50,border: 3px solid #00FF00;")}, QStringLiteral("KEY")},
  });
}

void Table6CheckHtml(const TClaimRun& r) {
  EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
  ASSERT_EQ(r.Cards().size(), kHiCss) << r.Log();
  const auto red = [&](int n) { return Table6Colour(r.Card(n), kTable6Red); };
  const auto blue = [&](int n) { return Table6Colour(r.Card(n), kTable6Blue); };
  const auto dark = [&](int n) { return Table6Where(r.Card(n), Table6Dark); };
  const int cm = 20;  // pixels, at 50 dots per inch
  // The margins are in the deck unit: 1 cm moves the picture, or the text
  // after it, by 1 cm (0.5 cm by 0.5 cm).
  EXPECT_NEAR(red(kHiMarginLeft).left() - red(kHiPlain).left(), cm, 2);
  EXPECT_NEAR(red(kHiMarginTop).top() - red(kHiPlain).top(), cm, 2);
  EXPECT_NEAR(dark(kHiMarginRight).left() - dark(kHiRightPlain).left(), cm / 2, 2);
  EXPECT_NEAR(dark(kHiMarginBottom).top() - dark(kHiBottomPlain).top(), cm, 2);
  // The program's own renderer draws the picture unturned, opaque and
  // smoothly scaled, and aligned alike with T, M, B or none.
  EXPECT_GT(blue(kHiTurned).width(), blue(kHiTurned).height() * 3 / 2);
  EXPECT_EQ(r.Card(kHiHalf), r.Card(kHiPlain));
  EXPECT_EQ(r.Card(kHiPixelated), r.Card(kHiSmooth));
  {
    QSet<QRgb> colours;
    const QImage smooth = r.Card(kHiSmooth);
    for (int y = 0; y < smooth.height(); ++y)
      for (int x = 0; x < smooth.width(); ++x) colours.insert(smooth.pixel(x, y));
    EXPECT_GT(colours.size(), 20) << "the four pixels are blended";
  }
  for (int n : {kHiTop, kHiMiddle, kHiBottom}) EXPECT_EQ(r.Card(n), r.Card(kHiUnaligned)) << n;
  // G: the text the key encloses stands on the picture in the tag's yellow,
  // its top-left corner at pos X, pos Y (50 % when left out); with U it is
  // under the picture.
  {
    const QRect picture = blue(kHiText), text = Table6Where(r.Card(kHiText), Table6Yellow);
    ASSERT_FALSE(text.isNull()) << r.Log();
    EXPECT_TRUE(picture.contains(text));
    EXPECT_NEAR(text.left() - picture.left(), picture.width() / 2, 3);
    EXPECT_NEAR(text.top() - picture.top(), picture.height() / 2, 4);
    const QRect corner = blue(kHiTextCorner), near = Table6Where(r.Card(kHiTextCorner), Table6Yellow);
    EXPECT_NEAR(near.left() - corner.left(), corner.width() / 10, 3);
    EXPECT_NEAR(near.top() - corner.top(), corner.height() / 10, 4);
    EXPECT_TRUE(Table6Where(r.Card(kHiTextUnder), Table6Yellow).isNull());
    EXPECT_EQ(blue(kHiTextUnder), picture);
  }
  // P keeps the proportions inside width and height.
  EXPECT_NEAR(blue(kHiWide).width(), blue(kHiWide).height(), 1);
  EXPECT_NEAR(blue(kHiProportions).width(), 2 * blue(kHiProportions).height(), 2);
  EXPECT_NEAR(blue(kHiProportions).width(), blue(kHiWide).width(), 1);
  // L and R float at the left and the right of the text; two L pictures stand
  // side by side, two E (or I) pictures one under the other.
  EXPECT_LT(red(kHiLeft).right(), dark(kHiLeft).left());
  EXPECT_GT(red(kHiRight).left(), dark(kHiRight).right());
  EXPECT_EQ(blue(kHiLefts).top(), red(kHiLefts).top());
  EXPECT_GT(blue(kHiLefts).left(), red(kHiLefts).right());
  EXPECT_EQ(blue(kHiClearLefts).left(), red(kHiClearLefts).left());
  EXPECT_GT(blue(kHiClearLefts).top(), red(kHiClearLefts).bottom());
  EXPECT_EQ(blue(kHiClearRights).right(), red(kHiClearRights).right());
  EXPECT_GT(blue(kHiClearRights).top(), red(kHiClearRights).bottom());
  EXPECT_GT(red(kHiClearRights).left(), red(kHiClearLefts).right());
  // H: the picture leaves the text's flow and covers the text that follows it.
  ASSERT_FALSE(dark(kHiInFlow).isNull());
  EXPECT_FALSE(red(kHiInFlow).intersects(dark(kHiInFlow)));
  EXPECT_TRUE(dark(kHiOver).isNull() || red(kHiOver).contains(dark(kHiOver)));
  // CSS: the declarations are added to the picture's style.
  EXPECT_GT(ClaimColourCount(r.Card(kHiCss), 0x00FF00), 20);
  EXPECT_EQ(ClaimColourCount(r.Card(kHiPlain), 0x00FF00), 0);
}

// HTMLTEXT fitting with M shrinks the pictures with the fonts: D keeps the
// picture's size, A lets its margins shrink with it.
QString Table6FitScript() {
  const QString text = QStringLiteral("abc abc abc abc abc abc abc abc KEY");
  return Table6Htmls({
      {{QStringLiteral("KEY,red.png,1,1")}, text, QStringLiteral("FM"), QStringLiteral("huge")},
      {{QStringLiteral("KEY,red.png,1,1,D")}, text, QStringLiteral("FM"), QStringLiteral("huge")},
      {{QStringLiteral("KEY,red.png,1,1")}, text, QStringLiteral("F"), QStringLiteral("huge")},
      {{QStringLiteral("KEY,red.png,1,1,,0,0,1,0,0")}, text, QStringLiteral("FM"), QStringLiteral("huge")},
      {{QStringLiteral("KEY,red.png,1,1,A,0,0,1,0,0")}, text, QStringLiteral("FM"), QStringLiteral("huge")},
  });
}

void Table6CheckFit(const TClaimRun& r) {
  EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
  ASSERT_EQ(r.Cards().size(), 5) << r.Log();
  const auto red = [&](int n) { return Table6Colour(r.Card(n), kTable6Red); };
  EXPECT_LT(red(1).width(), red(3).width() / 2);
  EXPECT_EQ(red(2).size(), red(3).size());
  const int shrunk = red(1).width(), margin = red(4).left() - red(1).left();
  EXPECT_EQ(red(4).width(), shrunk);
  EXPECT_NEAR(margin, 20, 2) << "without A the margin keeps its size";
  EXPECT_LT(red(5).left() - red(1).left(), margin / 2) << "with A it shrinks with the picture";
}

// ---- PATTERN ----

// A red square whose top half (or left half) is transparent.
QByteArray Table6HalfClear(bool left = false) {
  QImage i(20, 20, QImage::Format_ARGB32);
  i.fill(0xFFFF0000u);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if ((left ? x : y) < 10) i.setPixel(x, y, 0x0000FF00u);
  return ClaimPngBytes(i);
}

// ---- DISPLAY ----

// Four cards of 2 by 2 cm at 50 dots per inch (39 pixels a side) in red,
// green, blue and yellow, and the DISPLAY lines.
QString Table6Sheets(const QString& lines) {
  return QStringLiteral(
             "CARDSIZE=2,2\nDPI=50\nBORDER=NONE\nCARDS=4\nRECTANGLE=1-4,0,0,100%,100%,"
             "#FF0000|#00FF00|#0000FF|#FFFF00,#FF0000|#00FF00|#0000FF|#FFFF00,0\n") +
         lines;
}

// The size of each sheet file a run wrote.
void Table6SheetSizes(const TClaimRun& r, const QList<QPair<QString, QSize>>& sheets) {
  EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
  for (const auto& [file, size] : sheets) EXPECT_EQ(r.Picture(file).size(), size) << file.toStdString();
}

// ---- BORDER ----

// A page of four cards of 4 cm with gaps of 1 cm at 20 dots per inch (A4:
// 166 by 234 pixels, the first card's left edge at x = 7) with the BORDER line.
QString Table6Guides(const QString& border) {
  return QStringLiteral("CARDSIZE=4,4\nCARDS=4\nDPI=20\nGAP=1,1\n") + border +
         QStringLiteral("\nRECTANGLE=1-4,0,0,100%,100%,#D6EAF8,#D6EAF8,0\nSAVEPAGES=p.png\n");
}

// The pixels of that colour in column x, or in row y, of the page.
int Table6InColumn(const QImage& page, int x, QRgb colour) {
  int n = 0;
  for (int y = 0; y < page.height(); ++y) n += (page.pixel(x, y) & 0xFFFFFF) == colour ? 1 : 0;
  return n;
}
int Table6InRow(const QImage& page, int y, QRgb colour) {
  int n = 0;
  for (int x = 0; x < page.width(); ++x) n += (page.pixel(x, y) & 0xFFFFFF) == colour ? 1 : 0;
  return n;
}

QList<TClaimGroup> Table6Groups() {
  QStringList guides;
  for (const char* type : {"NONE", "SOLID", "DOTTED", "DASHED", "MARK", "MARKDOT", "CROSS", "CROSSDASH", "LINE"})
    guides << Table6Guides(QStringLiteral("BORDER=RECTANGLE,#0000FF,0.1,%1,#FF0000,0.5").arg(QLatin1String(type)));
  guides << Table6Guides(QStringLiteral("BORDER=RECTANGLE,#0000FF,0.1,SOLID"));
  return {
      {"BORDER",
       "the guides: none; solid, dotted or dashed lines across the page; crop marks in the margins only; short "
       "crosses, which LINE draws as CROSS does in a plain grid; in the border colour when theirs is left out",
       guides,
       [](const QList<TClaimRun>& r) {
         QList<QImage> page;
         for (const TClaimRun& run : r) {
           EXPECT_FALSE(run.Logged(QStringLiteral("error"))) << run.Log();
           page << run.Picture(QStringLiteral("p_1.png"));
           ASSERT_EQ(page.back().size(), QSize(166, 234)) << run.Log();
         }
         const int h = 234;
         EXPECT_EQ(ClaimColourCount(page[0], kTable6Red), 0);
         EXPECT_GE(Table6InColumn(page[1], 7, kTable6Red), h - 2);
         EXPECT_GE(Table6InRow(page[1], 7, kTable6Red), 164);
         for (int n : {2, 3}) {
           EXPECT_GT(Table6InColumn(page[n], 7, kTable6Red), h / 5) << n;
           EXPECT_LT(Table6InColumn(page[n], 7, kTable6Red), h * 4 / 5) << n;
         }
         EXPECT_LT(Table6InColumn(page[2], 7, kTable6Red), Table6InColumn(page[3], 7, kTable6Red));
         // MARK and MARKDOT: red only in the margins, 7 pixels wide.
         for (int n : {4, 5}) {
           EXPECT_GT(ClaimColourCount(page[n], kTable6Red), 50) << n;
           int inside = 0;
           for (int y = 8; y < h - 8; ++y)
             for (int x = 8; x < 157; ++x) inside += (page[n].pixel(x, y) & 0xFFFFFF) == kTable6Red ? 1 : 0;
           EXPECT_EQ(inside, 0) << n;
         }
         EXPECT_LT(ClaimColourCount(page[5], kTable6Red), ClaimColourCount(page[4], kTable6Red));
         // CROSS: short crosses at the corners of the cells, not lines across.
         EXPECT_GT(Table6InColumn(page[6], 7, kTable6Red), 20);
         EXPECT_LT(Table6InColumn(page[6], 7, kTable6Red), h / 2);
         EXPECT_LT(ClaimColourCount(page[7], kTable6Red), ClaimColourCount(page[6], kTable6Red));
         EXPECT_GT(ClaimColourCount(page[7], kTable6Red), 0);
         EXPECT_EQ(page[8], page[6]);
         EXPECT_GE(Table6InColumn(page[9], 7, kTable6Blue), h - 2);
       }},
  };
}

QList<TClaim> Table6Claims() {
  return {
      {"FONTRANGE", "each flag's row: a card with the flag against one without it", Table6FlagScript(),
       Table6CheckFlags},
      {"FONTRANGE", "a weight follows the style after a colon as a word or a number: B is :700, :200 is extralight",
       Table6Fonts({}, {{QStringLiteral(":700"), 20, QStringLiteral("world")},
                        {QStringLiteral("B"), 20, QStringLiteral("world")},
                        {QStringLiteral(":200"), 20, QStringLiteral("world")},
                        {QStringLiteral(":extralight"), 20, QStringLiteral("world")},
                        {{}, 20, QStringLiteral("world")}}),
       ClaimCardsAlike({{1, 2}, {3, 4}}, {{3, 5}, {1, 5}})},
      {"FONTRANGE", "the outline, steps and char space draw as FONT's: a FONTRANGE card against a FONT card",
       QStringLiteral("CARDSIZE=4,4\nDPI=40\nBORDER=NONE\nCARDS=6\n"
                      "FONTRANGE=1,DejaVu Sans,20,B,#C0392B,#00FF00,0.1,0.05,4,2\nTEXT=1,world,1,1,2,2\n"
                      "FONTRANGE=3,DejaVu Sans,20,B,#C0392B,#00FF00\nTEXT=3,world,1,1,2,2\n"
                      "FONTRANGE=4,DejaVu Sans,14,C,#C0392B,#00FF00,0,0,3,3,0.3\nTEXT=4,ABCDEFGH,1,1,2,2\n"
                      "FONTRANGE=6,DejaVu Sans,14,C,#C0392B,#00FF00\nTEXT=6,ABCDEFGH,1,1,2,2\n"
                      "FONT=DejaVu Sans,20,B,#C0392B,#00FF00,0.1,0.05,4,2\nTEXT=2,world,1,1,2,2\n"
                      "FONT=DejaVu Sans,14,C,#C0392B,#00FF00,0,0,3,3,0.3\nTEXT=5,ABCDEFGH,1,1,2,2\n"),
       ClaimCardsAlike({{1, 2}, {4, 5}}, {{1, 3}, {4, 6}})},
      {"HTMLIMAGE", "the margins, flags, text and CSS of a picture against a picture without them", Table6HtmlScript(),
       Table6CheckHtml, Table6Pictures()},
      {"HTMLIMAGE", "with HTMLTEXT's M, D keeps the picture's size and A shrinks its margins with it",
       Table6FitScript(), Table6CheckFit, Table6Pictures()},
      {"PATTERN",
       "N draws a PNG picture with its transparency, and so does a PNG without N, the setting being on",
       QStringLiteral("CARDSIZE=4,2\nDPI=50\nBORDER=NONE\nCARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#0000FF,#0000FF,0\n"
                      "PATTERN=1,half.png,1,0,0,2,2,2,2,0,N\nPATTERN=2,half.png,1,0,0,2,2,2,2\n"),
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
         ClaimCardPixels({{1, 25, 25, kTable6Blue}, {1, 25, 75, kTable6Red}})(r);
         EXPECT_EQ(r.Card(1), r.Card(2));
       },
       {{QStringLiteral("half.png"), Table6HalfClear()}}},
      {"PATTERN", "the repetition may be a | list, one count per card",
       QStringLiteral("CARDSIZE=4,2\nDPI=50\nBORDER=NONE\nCARDS=2\nPATTERN=1-2,red.png,1|2,0,0,4,2,1,1\n"),
       ClaimCardPixels({{1, 50, 50, kTable6Red},
                        {1, 30, 50, kClaimWhite},
                        {2, 30, 50, kTable6Red},
                        {2, 70, 50, kTable6Red},
                        {2, 80, 50, kClaimWhite}}),
       Table6Pictures()},
      {"DISPLAY",
       "the first and last card bound the cards laid; without a grid, or with 0, one is chosen: 2x2 for four",
       Table6Sheets(QStringLiteral("DISPLAY=a.png,2,3,2x1\nDISPLAY=b.png\nDISPLAY=c.png,1,4,0\n"
                                   "DISPLAY=d.png,1,2,A4-poker\n")),
       [](const TClaimRun& r) {
         Table6SheetSizes(r, {{QStringLiteral("a.png"), {79, 39}},
                              {QStringLiteral("b.png"), {79, 79}},
                              {QStringLiteral("c.png"), {79, 79}},
                              {QStringLiteral("d.png"), {414, 585}}});
         const QImage a = r.Picture(QStringLiteral("a.png")), b = r.Picture(QStringLiteral("b.png"));
         EXPECT_EQ(ClaimPixel(a, 0.25, 0.5), 0x00FF00u);
         EXPECT_EQ(ClaimPixel(a, 0.75, 0.5), 0x0000FFu);
         EXPECT_EQ(ClaimPixel(b, 0.75, 0.75), 0xFFFF00u);
         EXPECT_EQ(r.Picture(QStringLiteral("c.png")), b);
       }},
      {"DISPLAY",
       "a resize width alone keeps the proportions; after <= it applies only to a sheet at most that wide, after >= "
       "only to one at least that wide, and a sheet the condition leaves as it is keeps its height too; the height's "
       "<= and >= alike; a height alone resizes nothing",
       Table6Sheets(QStringLiteral("DISPLAY=a.png,1,4,2x2,,,,,,,,,60\nDISPLAY=b.png,1,4,2x2,,,,,,,,,60,30\n"
                                   "DISPLAY=c.png,1,4,2x2,,,,,,,,,<=50\nDISPLAY=d.png,1,4,2x2,,,,,,,,,<=200\n"
                                   "DISPLAY=e.png,1,4,2x2,,,,,,,,,>=50\nDISPLAY=f.png,1,4,2x2,,,,,,,,,>=200\n"
                                   "DISPLAY=g.png,1,4,2x2,,,,,,,,,60,<=30\nDISPLAY=h.png,1,4,2x2,,,,,,,,,60,<=100\n"
                                   "DISPLAY=i.png,1,4,2x2,,,,,,,,,60,>=30\nDISPLAY=j.png,1,4,2x2,,,,,,,,,60,>=100\n"
                                   "DISPLAY=k.png,1,4,2x2,,,,,,,,,,50\n")),
       [](const TClaimRun& r) {
         Table6SheetSizes(r, {{QStringLiteral("a.png"), {60, 60}},
                              {QStringLiteral("b.png"), {60, 30}},
                              {QStringLiteral("c.png"), {79, 79}},
                              {QStringLiteral("d.png"), {200, 200}},
                              {QStringLiteral("e.png"), {50, 50}},
                              {QStringLiteral("f.png"), {79, 79}},
                              {QStringLiteral("g.png"), {60, 79}},
                              {QStringLiteral("h.png"), {60, 100}},
                              {QStringLiteral("i.png"), {60, 30}},
                              {QStringLiteral("j.png"), {60, 79}},
                              {QStringLiteral("k.png"), {79, 79}}});
       }},
      {"DISPLAY", "any bitplanes number writes a 24-bit sheet",
       Table6Sheets(QStringLiteral("DISPLAY=a.bmp,1,4,2x2,,,,4\nDISPLAY=b.bmp,1,4,2x2,,,,8\n"
                                   "DISPLAY=c.bmp,1,4,2x2,,,,16\n")),
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
         for (const char* file : {"a.bmp", "b.bmp", "c.bmp"}) {
           const QByteArray bytes = r.File(QLatin1String(file));
           ASSERT_GT(bytes.size(), 30) << file << r.Log();
           EXPECT_EQ(int(bytes[28]), 24) << file;
         }
       }},
      {"DISPLAY",
       "the mask is stretched over the whole sheet: where it is transparent, so is the sheet",
       Table6Sheets(QStringLiteral("DISPLAY=a.png,1,2,2x1,,,mask.png\n")),
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
         const QImage a = r.Picture(QStringLiteral("a.png"));
         ASSERT_EQ(a.size(), QSize(79, 39)) << r.Log();
         for (int x : {5, 25, 35}) EXPECT_EQ(qAlpha(a.pixel(x, 20)), 0) << x;
         for (int x : {44, 55, 70}) EXPECT_EQ(qAlpha(a.pixel(x, 20)), 255) << x;
       },
       {{QStringLiteral("mask.png"), Table6HalfClear(true)}}},
      {"CIRCLE",
       "the circle is as wide as the box's smaller side, in its middle; without a fill the interior takes the "
       "outline's gradient; an empty range is every card; ELLIPSE takes gradients for its outline and fill",
       QStringLiteral("CARDSIZE=4,2\nDPI=50\nBORDER=NONE\nCARDS=4\nCIRCLE=1,0,0,100%,100%,#FF0000\n"
                      "CIRCLE=2,0,0,100%,100%,#FFFF00#FF0000@90\nELLIPSE=3,0,0,100%,100%,#FFFF00#FF0000@90\n"
                      "ELLIPSE=4,0,0,100%,100%,#000000,#FFFF00#FF0000@0\nCIRCLE=,0,0,20%,40%,#0000FF\n"),
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
         ClaimCardPixels({{1, 50, 50, kTable6Red},
                          {1, 50, 5, kTable6Red},
                          {1, 13, 50, kClaimWhite},
                          {1, 87, 50, kClaimWhite},
                          {1, 27, 50, kTable6Red}})(r);
         for (int n = 1; n <= 4; ++n) EXPECT_EQ(ClaimPixel(r.Card(n), 0.1, 0.2), kTable6Blue) << n;
         for (int n : {2, 3}) {
           const QImage c = r.Card(n);
           EXPECT_GT(qGreen(ClaimPixel(c, 0.5, 0.9)) - qGreen(ClaimPixel(c, 0.5, 0.1)), 150) << n;
         }
         const QImage four = r.Card(4);
         EXPECT_GT(std::abs(qGreen(ClaimPixel(four, 0.1, 0.5)) - qGreen(ClaimPixel(four, 0.9, 0.5))), 150);
         EXPECT_NE(ClaimPixel(r.Card(3), 0.13, 0.5), kClaimWhite) << "the ellipse fills the whole box";
       }},
      {"SAVEHAND",
       "the cards turn about a point one and a half card heights below their middles; a trim in the deck unit or "
       "with its unit cuts the bleed off; a corner radius rounds the corners",
       QStringLiteral("CARDSIZE=2,3\nDPI=100\nBORDER=NONE\nCARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#FF0000,#FF0000,0\n"
                      "RECTANGLE=1-2,0.3,0.3,1.4,2.4,#0000FF,#0000FF,0\nSAVEHAND=a.png,1-2,20\n"
                      "SAVEHAND=b.png,1,0,0.3\nSAVEHAND=c.png,1,0,3mm\nSAVEHAND=d.png,1,0,0,0.5\n"
                      "SAVEHAND=e.png,1,0,0,0\n"),
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
         // Two cards of 2 x 3 cm turned by -10 and 10 degrees about points
         // 4.5 cm below their middles span 4.05 by 3.30 cm.
         const QImage fan = r.Picture(QStringLiteral("a.png"));
         EXPECT_NEAR(fan.width(), 4.054 / 2.54 * 100, 1.5) << r.Log();
         EXPECT_NEAR(fan.height(), 3.302 / 2.54 * 100, 1.5);
         const QImage cm = r.Picture(QStringLiteral("b.png")), mm = r.Picture(QStringLiteral("c.png"));
         EXPECT_EQ(cm.size(), QSize(55, 94));
         EXPECT_EQ(cm, mm);
         EXPECT_EQ(ClaimColourCount(cm, kTable6Red), 0);
         EXPECT_EQ(qAlpha(r.Picture(QStringLiteral("d.png")).pixel(1, 1)), 0);
         EXPECT_EQ(r.Picture(QStringLiteral("e.png")).pixel(1, 1), 0xFFFF0000u);
       }},
      {"FOLD", "a back range of 0 gives blank backs",
       QStringLiteral(
           "CARDSIZE=6.3,8.8\nDPI=20\nCARDS=3\nBORDER=NONE\nRECTANGLE=1-3,0,0,100%,100%,#FF0000|#00FF00|#0000FF\n"
           "FOLD=1-2,0,1,VA\nPRINT=FOLD\n"),
       ClaimCardPixels({{4, 30, 30, kTable6Red}, {5, 30, 30, kClaimWhite}, {6, 30, 30, 0x00FF00}})},
      {"FOLD", "a horizontal fold needs an even number of rows: the message",
       QStringLiteral("CARDSIZE=6.3,8.8\nDPI=20\nCARDS=3\nFOLD=1-2,3,1,H\n"),
       ClaimLogsParts({QStringLiteral("FOLD can only be used with an even number of rows of cards")})},
      {"FOLD", "with H, A widens the gap until a page holds an even number of rows",
       QStringLiteral(
           "CARDSIZE=6.3,8.8\nDPI=20\nCARDS=3\nBORDER=NONE\nRECTANGLE=1-3,0,0,100%,100%,#FF0000|#00FF00|#0000FF\n"
           "FOLD=1-2,3,1,HA\nPRINT=FOLD\n"),
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
         ClaimCardPixels({{4, 30, 30, kTable6Red},
                          {5, 30, 30, 0x00FF00},
                          {6, 30, 30, kClaimWhite},
                          {7, 30, 30, kTable6Blue},
                          {8, 30, 30, kTable6Blue}})(r);
       }},
      {"AUTOLABEL", "a negative step counts down; the padding pads each number with leading zeros to its width",
       QStringLiteral("CARDS=3\n[a]=AUTOLABEL(5,1,-2)\n[p]=AUTOLABEL(8,10,1,,3)\n[q]=AUTOLABEL(1,3,1,/,2)\n"
                      "LOG=1-3,,Card {§}: [a] [p]\nLOG=1,,q [q]\n"),
       ClaimLogsLines({QStringLiteral("Card 1: 5 008"), QStringLiteral("Card 2: 3 009"),
                       QStringLiteral("Card 3: 1 010"), QStringLiteral("q 01/02/03")})},
      {"COLOR",
       "the middle pair is the contrast: FF spreads the channels away from the middle, 00 draws them to it",
       QStringLiteral("CARDSIZE=2,2\nDPI=50\nBORDER=NONE\nCARDS=4\nCOLOR=2,#808080,&80FF80\nCOLOR=3,#808080,&800080\n"
                      "COLOR=4,#808080,&808080\nIMAGE=1-4,pic.png,0,0,100%,100%\n"),
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
         const QRgb plain = ClaimPixel(r.Card(1), 0.5, 0.5), more = ClaimPixel(r.Card(2), 0.5, 0.5),
                    less = ClaimPixel(r.Card(3), 0.5, 0.5);
         EXPECT_EQ(plain, 0x6496C8u);
         EXPECT_EQ(ClaimPixel(r.Card(4), 0.5, 0.5), plain);
         EXPECT_LT(qRed(more), 100 - 10);
         EXPECT_GT(qGreen(more), 150 + 10);
         EXPECT_GT(qRed(less), 100 + 5);
         EXPECT_LT(qBlue(less), 200 - 10);
       },
       {{QStringLiteral("pic.png"),
         [] {
           QImage i(10, 10, QImage::Format_RGB32);
           i.fill(0xFF6496C8u);
           return ClaimPngBytes(i);
         }()}}},
      {"RANGESUB", "start 0 continues on the same range only: a call on another range starts afresh",
       QStringLiteral(
           "CARDS=1\n[a]=RANGESUB(1-10,0,3)\n[b]=RANGESUB(1-5,0,2)\n[c]=RANGESUB(1-10,0,3)\nLOG=1,,[a] [b] [c]\n"),
       ClaimLogsLines({QStringLiteral("1-3 1-2 4-6")})},
      {"RANGEMERGE", "a result of 100000 cards is made",
       QStringLiteral("CARDS=1\n[a]=RANGEMERGE(1-50000,1-50000)\nLOG=1,,made\n"),
       ClaimLogsLines({QStringLiteral("made")})},
      {"RANGEMERGE", "a result of more than 100000 cards is refused, and no card is built",
       QStringLiteral("CARDS=1\n[a]=RANGEMERGE(1-50000,1-50001)\nLOG=1,,made\n"),
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong function <RANGEMERGE("))) << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("made"))) << r.Log();
         EXPECT_TRUE(r.Cards().isEmpty()) << r.Log();
       }},
      {"HTMLIMAGE", "the angle, the alpha, X and T, M, B are written into the picture's tag in the page kept by Y",
       QStringLiteral("CARDSIZE=4,4\nDPI=50\nCARDS=1\nHTMLIMAGE=1,KA,red.png,1,1,X,90,0,0,0,0,50\n"
                      "HTMLIMAGE=1,KB,red.png,1,1,T\nHTMLIMAGE=1,KC,red.png,1,1,M\nHTMLIMAGE=1,KD,red.png,1,1,B\n"
                      "HTMLTEXT=1,KA KB KC KD,0,0,100%,100%,#FFFFFF,0,Y\n"),
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
         QByteArray page;
         for (const QString& name : r.OtherFiles())
           if (name.endsWith(QStringLiteral(".html"))) page += r.File(name);
         for (const char* part :
              {"rotate(90deg)", "opacity: 0.5", "crisp-edges", "align=\"top\"", "align=\"middle\"", "align=\"bottom\""})
           EXPECT_TRUE(page.contains(part)) << part << "\n" << page.toStdString();
       },
       Table6Pictures()},
      {"BEZIER",
       "an arrow's barbs are as long as its length and stand at its angle to the curve, 45 degrees when left out",
       QStringLiteral("CARDSIZE=4,4\nDPI=100\nBORDER=NONE\nCARDS=3\nBEZIER=1,0.5,2,1.5,2,2.5,2,3.5,2,#FF0000,1px,1\n"
                      "BEZIER=2,0.5,2,1.5,2,2.5,2,3.5,2,#FF0000,1px,1,0,30\n"
                      "BEZIER=3,0.5,2,1.5,2,2.5,2,3.5,2,#FF0000,1px,0,1\n"),
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
         // The straight curve runs along y = 2 cm (row 78) from 0.5 to 3.5 cm.
         auto barbs = [&](int n) { return Table6Where(r.Card(n), [](QRgb p) { return qGreen(p) < 150; }); };
         const double cm = 100 / 2.54;
         EXPECT_NEAR(barbs(1).height() / 2.0, cm * 0.7071, 2);
         EXPECT_NEAR(barbs(2).height() / 2.0, cm * 0.5, 2);
         // Off the curve's row the ink lies within the arrow's reach of its
         // end (of its start for card 3).
         const QImage end = r.Card(1), start = r.Card(3);
         int seen = 0;
         for (int y : {60, 96})
           for (int x = 0; x < end.width(); ++x) {
             if (qGreen(end.pixel(x, y)) < 150) {
               ++seen;
               EXPECT_GT(x, 3.5 * cm - cm) << x << "," << y;
             }
             if (qGreen(start.pixel(x, y)) < 150) {
               ++seen;
               EXPECT_LT(x, 0.5 * cm + cm) << x << "," << y;
             }
           }
         EXPECT_GE(seen, 4);
       }},
      // ---- more claims ----
  };
}

// ---- TOKEN ----

// A script validated and built in this process, so the virtual table holds
// its tokens.
class Table6Table : public ::testing::Test, protected TClaimTable {
 protected:
  bool Run(const QString& script) { return Build(script, QStringLiteral("table6_table")); }
};

}  // namespace

// TOKEN's flags: each time a card or a deck is laid on the table, F comes to
// the front and B goes to the back; L keeps the value under the mouse wheel; S turns in
// six steps where a token without it turns in four.
TEST_F(Table6Table, TokenFlagsDoWhatTheirRowsSay) {
  ASSERT_TRUE(
      Run(QStringLiteral("CARDSIZE=2,3\nCARDS=4\nDPI=100\nRECTANGLE=1-4,0,0,100%,100%,#000000,#D5F5E3\n"
                         "DECK=1-4,main,#7D6608,30%\nTOKEN=11,30,30,,,1,100,100,,,,,,F\n"
                         "TOKEN=12,30,30,,,1,100,100,,,,,,B\nTOKEN=13,30,30,,,1,200,200\n"
                         "TOKEN=14,30,30,,,1,300,300,,,,,,L\nTOKEN=15,30,30,,,1,400,400,,,,,,S\n")))
      << Log();
  TTableModel& table = ProgramTable();
  table.SetViewSize(800, 600);
  table.PrepareTable();
  TTableObject *fore = Object(QStringLiteral("11")), *back = Object(QStringLiteral("12")),
               *free = Object(QStringLiteral("13")), *lock = Object(QStringLiteral("14")),
               *six = Object(QStringLiteral("15")), *main = Object(QStringLiteral("main"));
  ASSERT_TRUE(fore && back && free && lock && six && main) << Log();
  // As laid out, the tokens lie above the deck in the order of their lines.
  EXPECT_GT(table.LayerIndex(back), table.LayerIndex(main));
  EXPECT_LT(table.LayerIndex(fore), table.LayerIndex(back));
  // A card drawn from the deck brings F to the front and sends B to the back.
  table.SelectObject(main);
  table.DoubleClick();
  ASSERT_EQ(table.LastDrawn.size(), 1) << Log();
  EXPECT_EQ(table.LayerIndex(fore), table.Layers().size() - 1);
  EXPECT_EQ(table.LayerIndex(back), 0);

  table.SelectObject(free);
  table.Wheel(-1, {});
  EXPECT_NE(free->Value, 13);
  table.SelectObject(lock);
  table.Wheel(-1, {});
  EXPECT_EQ(lock->Value, 14);

  auto turn = [&](TTableObject* o, int times) {
    for (int i = 0; i < times; ++i) {
      table.Press(o, false, true, {});
      table.Release(o->Location.center(), {});
    }
  };
  turn(free, 4);
  EXPECT_EQ(free->Rotation, 0) << "four quarter turns";
  turn(six, 4);
  EXPECT_EQ(six->Rotation, 4);
  turn(six, 2);
  EXPECT_EQ(six->Rotation, 0) << "six turns of 60 degrees";

  // A size in % is at most 400%.
  const QString cards = QStringLiteral("CARDSIZE=2,3\nCARDS=1\nDPI=100\n");
  EXPECT_TRUE(Run(cards + QStringLiteral("TOKEN=1,400%,400%,,\n"))) << Log();
  EXPECT_FALSE(Run(cards + QStringLiteral("TOKEN=1,401%,30,,\n")));
  EXPECT_FALSE(Run(cards + QStringLiteral("TOKEN=1,30,401%,,\n")));
}

TEST(Table6Claims, WhatTheTablesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("table6_claims"));
  CheckClaims(Table6Claims(), work + QStringLiteral("/one"));
  CheckClaimGroups(Table6Groups(), work + QStringLiteral("/groups"));

  // LAYER's C: the layer as large as the canvas keeps a square drawn beyond
  // the card's size; a layer of the card's size loses it.
  const TClaimRun canvas =
      RunClaimScript({QStringLiteral("canvas"),
                      QStringLiteral("CARDSIZE=2,2\nDPI=50\nBORDER=NONE\nCARDS=1\nCANVASSIZE=6,4\n"
                                     "LAYER=100,0,0,0,,100,100,C\nRECTANGLE=0,5,3,1,1,#0000FF,#0000FF,0\nENDLAYER\n"
                                     "LAYER=100,0,0,0,,100,100\nRECTANGLE=0,5,1,1,1,#FFFF00,#FFFF00,0\n"
                                     "RECTANGLE=0,0.5,0.5,1,1,#00FF00,#00FF00,0\nENDLAYER\n"),
                      {}},
                     work + QStringLiteral("/canvas"), {QStringLiteral("/CREATEPNG"), QStringLiteral("/SAVECANVAS")});
  {
    SCOPED_TRACE("LAYER: C makes the layer as large as the canvas");
    const QImage sheet = canvas.Picture(QStringLiteral("canvas_0.png"));
    ASSERT_EQ(sheet.size(), QSize(118, 79)) << canvas.Log() << canvas.OtherFiles().join(u' ').toStdString();
    EXPECT_FALSE(canvas.Logged(QStringLiteral("error"))) << canvas.Log();
    auto at = [&](double x, double y) { return sheet.pixel(int(x * 50 / 2.54), int(y * 50 / 2.54)) & 0xFFFFFF; };
    EXPECT_EQ(at(5.5, 3.5), kTable6Blue);
    EXPECT_EQ(at(5.5, 1.5), kClaimWhite);
    EXPECT_EQ(at(1, 1), 0x00FF00u);
  }
}
