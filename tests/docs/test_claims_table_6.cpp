// What the parameter and flag tables of FONTRANGE, HTMLIMAGE and the pages
// after them say, checked against the program: each flag's row against a card
// drawn with the flag and one without it, and each edge a row names. Where a
// row misled (the arcs H, Q and E, the hollow letters of O, the soft edges of
// L) the page now says what the program does.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <cmath>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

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
};

QString Table6Fonts(const QString& before, const QList<TTable6Font>& cards) {
  QString s = QStringLiteral("CARDSIZE=4,4\nDPI=40\nBORDER=NONE\nCARDS=%1\n").arg(cards.size()) + before;
  for (int n = 0; n < cards.size(); ++n)
    s += QStringLiteral("FONTRANGE=%1,DejaVu Sans,%2,%3,#C0392B,#00FF00\nTEXT=%1,%4,%5%6\n")
             .arg(n + 1)
             .arg(cards[n].size)
             .arg(cards[n].style, cards[n].text, cards[n].box, cards[n].tail);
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
                         {QStringLiteral("BA"), 60, QStringLiteral("I"), {}, big},
                         {QStringLiteral("B"), 60, QStringLiteral("I"), {}, big},
                         {QStringLiteral("X"), 20, kTable6Long},
                         {QStringLiteral("Y"), 20, QStringLiteral("world")},
                         {QStringLiteral("L"), 20, QStringLiteral("world")},
                         {QStringLiteral("TL"), 40, QStringLiteral("OO"), {}, big},
                         {QStringLiteral("T"), 40, QStringLiteral("OO"), {}, big},
                         {QStringLiteral("M"), 20, kTable6Long},
                     });
}

// The gradient cards draw their text in a gradient from red to blue.
QString Table6GradientFix(QString script) {
  for (int n : {kFrGradientText, kFrGradientBox})
    script.replace(QStringLiteral("FONTRANGE=%1,DejaVu Sans,60,%2,#C0392B,#00FF00")
                       .arg(n)
                       .arg(n == kFrGradientText ? QStringLiteral("BA") : QStringLiteral("B")),
                   QStringLiteral("FONTRANGE=%1,DejaVu Sans,60,%2,#C0392B#2E86C1@0,#FFFFFF")
                       .arg(n)
                       .arg(n == kFrGradientText ? QStringLiteral("BA") : QStringLiteral("B")));
  return script;
}

// The check that the cards of each pair of `alike` are drawn and alike and
// those of each pair of `unlike` differ, with no line refused.
std::function<void(const TClaimRun&)> Table6Alike(QList<QPair<int, int>> alike, QList<QPair<int, int>> unlike) {
  return [alike, unlike](const TClaimRun& r) {
    EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
    for (const auto& [n, m] : alike) {
      ASSERT_FALSE(r.Card(n).isNull()) << r.Log();
      EXPECT_EQ(r.Card(n), r.Card(m)) << "cards " << n << " and " << m << "\n" << r.Log();
    }
    for (const auto& [n, m] : unlike)
      EXPECT_NE(r.Card(n), r.Card(m)) << "cards " << n << " and " << m << "\n" << r.Log();
  };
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

QList<TClaim> Table6Claims() {
  return {
      {"FONTRANGE", "each flag's row: a card with the flag against one without it",
       Table6GradientFix(Table6FlagScript()), Table6CheckFlags},
      {"FONTRANGE", "a weight follows the style after a colon as a word or a number: B is :700, :200 is extralight",
       Table6Fonts({}, {{QStringLiteral(":700"), 20, QStringLiteral("world")},
                        {QStringLiteral("B"), 20, QStringLiteral("world")},
                        {QStringLiteral(":200"), 20, QStringLiteral("world")},
                        {QStringLiteral(":extralight"), 20, QStringLiteral("world")},
                        {{}, 20, QStringLiteral("world")}}),
       Table6Alike({{1, 2}, {3, 4}}, {{3, 5}, {1, 5}})},
      {"FONTRANGE", "the outline, steps and char space draw as FONT's: a FONTRANGE card against a FONT card",
       QStringLiteral("CARDSIZE=4,4\nDPI=40\nBORDER=NONE\nCARDS=6\n"
                      "FONTRANGE=1,DejaVu Sans,20,B,#C0392B,#00FF00,0.1,0.05,4,2\nTEXT=1,world,1,1,2,2\n"
                      "FONTRANGE=3,DejaVu Sans,20,B,#C0392B,#00FF00\nTEXT=3,world,1,1,2,2\n"
                      "FONTRANGE=4,DejaVu Sans,14,C,#C0392B,#00FF00,0,0,3,3,0.3\nTEXT=4,ABCDEFGH,1,1,2,2\n"
                      "FONTRANGE=6,DejaVu Sans,14,C,#C0392B,#00FF00\nTEXT=6,ABCDEFGH,1,1,2,2\n"
                      "FONT=DejaVu Sans,20,B,#C0392B,#00FF00,0.1,0.05,4,2\nTEXT=2,world,1,1,2,2\n"
                      "FONT=DejaVu Sans,14,C,#C0392B,#00FF00,0,0,3,3,0.3\nTEXT=5,ABCDEFGH,1,1,2,2\n"),
       Table6Alike({{1, 2}, {4, 5}}, {{1, 3}, {4, 6}})},
  };
}

}  // namespace

TEST(Table6Claims, WhatTheTablesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("table6_claims"));
  CheckClaims(Table6Claims(), work + QStringLiteral("/one"));
}
