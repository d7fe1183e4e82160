// What the parameter and flag tables of TEXTFONT, TEXT, CALC, TRACKRECT,
// GRADIENTS, RTFTEXT, MOSAIC, LINKSTYLES, BUTTON, IMAGECREATE, MARGINS,
// PLYVANE, colours, COOICON, COOFRAME, FRAMEPATTERN, TOKENIZE, SEQUENCE,
// TEXTLIMIT, LINKENCCSV and FRAMEHEX say beyond their examples, checked
// against the program: each row's plain effect, shown by a card with the
// parameter or flag against one without, and the edges its words name.
// Where a row misled (TEXTFONT's H, Q and E alone, its char space left out,
// the circle offset and angle without an outline width, RTFTEXT's angle, a
// round gradient's rotation and scatter, FRAMEHEX's interlaced rows) the
// page now says what the program does. All the scripts are built in one run
// of the program.
#include <gtest/gtest.h>

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ios>
#include <utility>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// No line of the run was refused.
void Table3NoneRefused(const TClaimRun& r) {
  // Only a line with "error: " fails the run, so a warning passes. Each refused line fails on its
  // own and the run's log is printed with it.
  for (const QString& line : r.log) EXPECT_FALSE(line.contains(QStringLiteral("error: "))) << r.Log();
}

// The pixels of a card other than white inside the rectangle given in % of
// the card's size.
int Table3Ink(const QImage& card, double left, double top, double right, double bottom) {
  // Counts from the upper and left bound up to, but not including, the lower and right one. Bounds
  // are cut to whole pixels: on a card 79 pixels wide, 0 to 45% covers columns 0 to 34, and a
  // rectangle that starts at 45% begins at column 35, so neighbours share no pixel. A null card
  // has no height and gives 0.
  int ink = 0;
  // The second test on y, like the one on x, keeps a bound above 100% from reading past the
  // picture. The mask drops the alpha byte, so only red, green and blue decide whether a pixel is
  // white.
  for (int y = int(top * card.height() / 100); y < int(bottom * card.height() / 100) && y < card.height(); ++y)
    for (int x = int(left * card.width() / 100); x < int(right * card.width() / 100) && x < card.width(); ++x)
      ink += (card.pixel(x, y) & 0xFFFFFF) != kClaimWhite ? 1 : 0;
  return ink;
}

// The rectangle that holds the pixels where two cards differ (empty when
// they are alike).
QRect Table3Differ(const QImage& a, const QImage& b) {
  // The box starts as a null rectangle, and uniting that with a pixel gives just the pixel, so the
  // first difference sets the box and later ones widen it. Only the area both cards share is
  // compared. QRect counts its last column and row as inside: one differing column at 10 gives
  // left() and right() both 10.
  QRect box;
  for (int y = 0; y < a.height() && y < b.height(); ++y)
    for (int x = 0; x < a.width() && x < b.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

// Cards n and m of a run drawn alike, or not.
void Table3Same(const TClaimRun& r, int n, int m, bool same) {
  // Two null images compare equal in Qt, so without this guard two cards that were not drawn would
  // pass as alike. The ASSERT leaves only this helper; the calling check goes on with its next
  // line.
  ASSERT_FALSE(r.Card(n).isNull() || r.Card(m).isNull()) << r.Log();
  EXPECT_EQ(r.Card(n) == r.Card(m), same) << "cards " << n << " and " << m << "\n" << r.Log();
}

// Whether two colours are within `by` of each other in every channel.
bool Table3Near(QRgb a, QRgb b, int by) {
  // The limit itself still passes, and the alpha is not compared. That is why the checks can hand
  // in plain numbers such as 0xFF0000 beside pixels that carry an alpha byte.
  return std::abs(qRed(a) - qRed(b)) <= by && std::abs(qGreen(a) - qGreen(b)) <= by &&
         std::abs(qBlue(a) - qBlue(b)) <= by;
}

// A green square of 20 pixels as the bytes of a PNG file.
QByteArray Table3GreenPicture() {
  QImage picture(20, 20, QImage::Format_RGB32);
  picture.fill(kClaimGreen);
  return ClaimPngBytes(picture);
}

// A PNG file of 30 by 30 green pixels that gives no resolution: its pHYs
// chunk is left out.
QByteArray Table3TileWithoutResolution() {
  // The size matters to the MOSAIC claim, which counts the pixels that 30 pixels become on the
  // card.
  QImage tile(30, 30, QImage::Format_RGB32);
  tile.fill(kClaimGreen);
  const QByteArray png = ClaimPngBytes(tile);
  // A PNG file opens with a signature of 8 bytes, which is copied as it is; the chunks follow
  // directly after it.
  QByteArray out = png.left(8);
  // A chunk is 4 bytes of length, 4 of name, its data and 4 of checksum, so 12 bytes is the
  // smallest. The closing chunk has no data and ends exactly at the end of the file, which is why
  // the test is <= and not <.
  for (qsizetype at = 8; at + 12 <= png.size();) {
    // The length is stored with the highest byte first. Each byte goes through quint8 because a
    // plain char may be signed, and a value from 128 up would then spoil the sum. The first one is
    // widened before it is shifted by 24 bits.
    const qsizetype length = (qsizetype(quint8(png[at])) << 24) | (quint8(png[at + 1]) << 16) |
                             (quint8(png[at + 2]) << 8) | quint8(png[at + 3]);
    // A chunk is copied whole or not at all. Its checksum covers only its own name and data, so
    // leaving one out keeps the others valid and nothing has to be computed again.
    if (png.mid(at + 4, 4) != "pHYs") out += png.mid(at, length + 12);
    // The step is taken for the skipped chunk too, or the loop would stay on it for ever.
    at += length + 12;
  }
  return out;
}

// A TEXTFONT line in a box as large as card `card`, in DejaVu Sans of that
// size with that style, in black, followed by `more` parameters.
QString Table3TextFont(int card, const QString& text, const QString& style, int size = 20,
                       const QString& more = QString()) {
  // `more` goes straight after the text colour, so it must start with a comma. The places after it
  // are the background, outline width, circle offset, circle angle, char space and width factor:
  // ",,,25,0,0.1" sets offset 25, angle 0 and char space 0.1 and leaves the first two empty. The
  // text is put in before the size and style, so it must hold no % followed by a digit, which the
  // later arg calls would take for a place of their own.
  return QStringLiteral("TEXTFONT=%1,\"%2\",0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,%3,%4,#000000%5\n")
      .arg(card)
      .arg(text)
      .arg(size)
      .arg(style, more);
}

// At 50 DPI the 4 by 2 cm come to 79 by 39 pixels. The CARDS line is left to each script, and the
// last line must end in a line break because the scripts are joined on directly. These are three
// lines, and the claim on defaults further down expects messages with line numbers counted from
// them.
const QString kTable3Wide = QStringLiteral("CARDSIZE=4,2\nDPI=50\nBORDER=NONE\n");
// It holds no comma, because the TEXT scripts below use it without quotes, where a comma would end
// the parameter.
const QString kTable3Round = QStringLiteral("ROUND TEXT HERE");

// ---- TEXTFONT and TEXT ----

QList<TClaim> Table3TextClaims() {
  // Card 1 is the plain text that the others are held against; cards 2 to 5 each add one letter to
  // its style and change nothing else.
  QString styles = kTable3Wide + QStringLiteral("CARDS=5\n");
  for (const auto& [card, style] :
       QList<std::pair<int, const char*>>{{1, "T"}, {2, "TB"}, {3, "TI"}, {4, "TU"}, {5, "TS"}})
    styles += Table3TextFont(card, QStringLiteral("Abg"), QString::fromLatin1(style));
  // Cards 1, 3, 4 and 5 run the text with C, cards 2, 8, 9 and 10 with R, and cards 6 and 7 with
  // neither, so that H can be seen alone. The checks refer to the cards by these numbers.
  QString arcs = kTable3Wide + QStringLiteral("CARDS=10\n");
  for (const auto& [card, style] : QList<std::pair<int, const char*>>{{1, "TC"},
                                                                      {2, "TR"},
                                                                      {3, "TCH"},
                                                                      {4, "TCQ"},
                                                                      {5, "TCE"},
                                                                      {6, "T"},
                                                                      {7, "TH"},
                                                                      {8, "TRH"},
                                                                      {9, "TRQ"},
                                                                      {10, "TRE"}})
    arcs += Table3TextFont(card, kTable3Round, QString::fromLatin1(style), 12);
  // An entry gives the subject, the sentence claimed, the script and the check called with the
  // result of the run. An optional fifth part lists the files the script reads, by name and
  // content. Cards are numbered within their own script, so the numbers in a check always mean
  // that entry's cards.
  return {
      {"TEXTFONT", "B makes the letters bold, I italic; U draws a line below the letters, S one through their middle",
       styles,
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         for (int n : {2, 3, 4, 5}) Table3Same(r, 1, n, false);
         // The letters are the same on both cards, so they cancel out and what is left is the box
         // of the drawn line alone.
         const QRect under = Table3Differ(r.Card(1), r.Card(4)), struck = Table3Differ(r.Card(1), r.Card(5));
         const int height = r.Card(1).height();
         // On a card 39 pixels high the whole number division gives 21, so the underline must
         // start at row 22 or lower. The strikeout must keep within rows 16 to 22.
         EXPECT_GT(under.top(), height * 55 / 100) << "the underline lies below the middle";
         EXPECT_GT(struck.top(), height * 40 / 100) << "the strikeout lies in the middle";
         EXPECT_LT(struck.bottom(), height * 60 / 100) << "the strikeout lies in the middle";
       }},
      {"TEXTFONT",
       "C and R run the text round the ellipse, each its own way; H, Q and E run it on half, a quarter and three "
       "quarters of it with C or R, and alone they do nothing",
       arcs,
       [](const TClaimRun& r) {
         // The checks leave a band between 45 and 55% free, since a letter that stands at the top
         // or bottom of the ellipse may reach a little over the middle line.
         Table3NoneRefused(r);
         Table3Same(r, 1, 2, false);
         // H without C or R must give exactly the straight text, pixel for pixel.
         Table3Same(r, 6, 7, true);
         for (int n : {3, 4, 5}) Table3Same(r, 1, n, false);
         EXPECT_GT(Table3Ink(r.Card(1), 0, 0, 40, 100), 0) << "the whole ellipse";
         EXPECT_EQ(Table3Ink(r.Card(3), 0, 0, 45, 100), 0) << "half: the right half only";
         EXPECT_GT(Table3Ink(r.Card(3), 50, 60, 100, 100), 0) << "half: down to the bottom";
         EXPECT_EQ(Table3Ink(r.Card(8), 55, 0, 100, 100), 0) << "R runs the other way: the left half";
         EXPECT_GT(Table3Ink(r.Card(8), 0, 60, 50, 100), 0) << "R runs the other way: down to the bottom";
         // Neither count can be negative, so the sum is 0 only if both areas are empty. The right
         // side and the lower part together leave the top left.
         EXPECT_EQ(Table3Ink(r.Card(9), 55, 0, 100, 100) + Table3Ink(r.Card(9), 0, 60, 100, 100), 0)
             << "R, a quarter: the top left only";
         EXPECT_EQ(Table3Ink(r.Card(10), 55, 0, 100, 45), 0) << "R, three quarters: the top right quarter stays empty";
         EXPECT_GT(Table3Ink(r.Card(10), 55, 55, 100, 100), 0) << "R, three quarters: the bottom right quarter";
         // The same two areas as for R, mirrored: the left side and the lower part must be empty.
         EXPECT_EQ(Table3Ink(r.Card(4), 0, 0, 45, 100) + Table3Ink(r.Card(4), 0, 60, 100, 100), 0)
             << "a quarter: the top right only";
         EXPECT_EQ(Table3Ink(r.Card(5), 0, 0, 45, 45), 0) << "three quarters: the top left quarter stays empty";
         EXPECT_GT(Table3Ink(r.Card(5), 0, 55, 45, 100), 0) << "three quarters: the bottom left quarter";
       }},
      {"TEXTFONT", "Z writes the text along the last BEZIER curve drawn",
       kTable3Wide + QStringLiteral("CARDS=2\nBEZIER=1-2,0,100%,25%,0,75%,0,100%,100%,#FFFFFF,0.01\n") +
           Table3TextFont(1, QStringLiteral("WAVE TEXT"), QStringLiteral("TZ"), 12) +
           Table3TextFont(2, QStringLiteral("WAVE TEXT"), QStringLiteral("T"), 12),
       [](const TClaimRun& r) {
         // Both cards have the curve, drawn in white so that it adds no ink; only the Z in the
         // style differs. The curve starts at the bottom left, is pulled up by two points on the
         // top edge and comes down to the bottom right.
         Table3NoneRefused(r);
         // The curve ends at the bottom right corner; the straight text lies in the middle.
         EXPECT_GT(Table3Ink(r.Card(1), 85, 70, 100, 100), 0) << r.Log();
         EXPECT_EQ(Table3Ink(r.Card(2), 85, 70, 100, 100), 0) << r.Log();
       }},
      {"TEXTFONT", "P: a turned text is not cut to its box",
       kTable3Wide +
           QStringLiteral("CARDS=2\n"
                          "TEXTFONT=1,\"████████\",1.5,0.5,1,1,CENTER,CENTER,45,100,DejaVu Sans,20,T,#000000\n"
                          "TEXTFONT=2,\"████████\",1.5,0.5,1,1,CENTER,CENTER,45,100,DejaVu Sans,20,TP,#000000\n"),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // The box reaches from 37.5% to 62.5% across and from 25% to 75% down.
         const auto outside = [](const QImage& card) {
           // The limits lie 2.5% beside and 3% above the box, which leaves room for rounding to
           // pixels. The corners are counted twice, which does no harm as the result is only
           // compared with 0.
           return Table3Ink(card, 0, 0, 35, 100) + Table3Ink(card, 65, 0, 100, 100) + Table3Ink(card, 0, 0, 100, 22);
         };
         // Both cards turn the same row of blocks by 45 degrees, long enough to leave the box.
         // Card 1 has no P and must be cut; card 2 must show ink outside.
         EXPECT_EQ(outside(r.Card(1)), 0) << r.Log();
         EXPECT_GT(outside(r.Card(2)), 0) << r.Log();
       }},
      {"TEXTFONT", "A spreads a gradient text colour over the letters only, not over the whole box",
       kTable3Wide + QStringLiteral("CARDS=2\n") +
           Table3TextFont(1, QStringLiteral("████"), QStringLiteral("T"))
               .replace(QStringLiteral("#000000"), QStringLiteral("#C0392B#2E86C1@0")) +
           Table3TextFont(2, QStringLiteral("████"), QStringLiteral("TA"))
               .replace(QStringLiteral("#000000"), QStringLiteral("#C0392B#2E86C1@0")),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // At 0 degrees the first colour lies at the right end.
         const auto ends = [](const QImage& card) {
           // The text is made of full blocks, so the ink is one solid bar and its ends can be read
           // as colours. The samples are taken 2 pixels inside the bar, away from its blended
           // edges.
           const QRect ink = ClaimInkBounds(card);
           const int y = card.height() / 2;
           return std::pair{card.pixel(ink.left() + 2, y), card.pixel(ink.right() - 2, y)};
         };
         // With A the whole run of colours fits between the ends of the bar, so its left end is
         // close to the second colour and its right end to the first.
         const auto [left, right] = ends(r.Card(2));
         EXPECT_TRUE(Table3Near(left, kClaimBlue, 40)) << std::hex << left;
         EXPECT_TRUE(Table3Near(right, kClaimRed, 40)) << std::hex << right;
         // Without A the colours are spread over the full card width and the bar ends before the
         // right side, so its right end has not yet reached the first colour.
         EXPECT_FALSE(Table3Near(ends(r.Card(1)).second, kClaimRed, 40)) << "over the whole box";
       }},
      {"TEXTFONT", "M ends a text too long for its box with an ellipsis: only the end of the line changes",
       kTable3Wide + QStringLiteral("CARDS=2\n") +
           Table3TextFont(1, QStringLiteral("A long long long text"), QStringLiteral("T"))
               .replace(QStringLiteral("CENTER,CENTER"), QStringLiteral("LEFT,CENTER")) +
           Table3TextFont(2, QStringLiteral("A long long long text"), QStringLiteral("TM"))
               .replace(QStringLiteral("CENTER,CENTER"), QStringLiteral("LEFT,CENTER")),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // Both texts are set LEFT so that their beginnings fall on the same pixels. If they were
         // centred, the shortened text would move and the cards would differ from the first letter
         // on.
         const QRect changed = Table3Differ(r.Card(1), r.Card(2));
         ASSERT_FALSE(changed.isEmpty()) << r.Log();
         // 70% of 79 pixels is 55, so nothing up to that column may have changed.
         EXPECT_GT(changed.left(), r.Card(1).width() * 70 / 100);
       }},
      {"TEXTFONT",
       "a | list gives each card its own text; labels and expressions in braces are replaced; &#44; is a comma",
       kTable3Wide + QStringLiteral("CARDS=4\n[w]=Hi\n") + Table3TextFont(1, QStringLiteral("[w]{1+1}&#44;"), "T") +
           Table3TextFont(2, QStringLiteral("Hi2,"), "T") +
           QStringLiteral("TEXTFONT=3-4,\"x|y\",0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,20,T,#000000\n"),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // [w] gives Hi, {1+1} gives 2 and &#44; gives a comma, so card 1 must look like card 2,
         // where Hi2, is written out. On cards 3 and 4 the list x|y must give two different
         // letters.
         Table3Same(r, 1, 2, true);
         Table3Same(r, 3, 4, false);
       }},
      {"TEXTFONT",
       "LEFT and RIGHT put the text at the box's sides; an angle turns it about the middle of the box, "
       "angle@TL about its top left corner",
       kTable3Wide + QStringLiteral("CARDS=5\n") +
           Table3TextFont(1, "ab", "T").replace(QStringLiteral("CENTER,CENTER"), QStringLiteral("LEFT,CENTER")) +
           Table3TextFont(2, "ab", "T").replace(QStringLiteral("CENTER,CENTER"), QStringLiteral("RIGHT,CENTER")) +
           QStringLiteral("TEXTFONT=3,\"███\",25%,25%,50%,50%,CENTER,CENTER,90,100,DejaVu Sans,20,TN,#000000\n"
                          "TEXTFONT=4,\"███\",25%,25%,50%,50%,CENTER,CENTER,0,100,DejaVu Sans,20,TN,#000000\n"
                          "TEXTFONT=5,\"███\",50%,50%,50%,50%,CENTER,CENTER,90@TL,100,DejaVu Sans,20,TN,#000000\n"),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // The text is short enough that at one side it must touch the outer quarter and leave the
         // whole other half empty.
         EXPECT_GT(Table3Ink(r.Card(1), 0, 0, 25, 100), 0);
         EXPECT_EQ(Table3Ink(r.Card(1), 50, 0, 100, 100), 0);
         EXPECT_GT(Table3Ink(r.Card(2), 75, 0, 100, 100), 0);
         EXPECT_EQ(Table3Ink(r.Card(2), 0, 0, 50, 100), 0);
         // Three blocks in a row are wider than they are high, so a quarter turn must swap the
         // two. The middles may be 2 pixels apart, for rounding.
         const QRect turned = ClaimInkBounds(r.Card(3)), upright = ClaimInkBounds(r.Card(4));
         EXPECT_GT(turned.height(), turned.width());
         EXPECT_GT(upright.width(), upright.height());
         EXPECT_NEAR(turned.center().x(), upright.center().x(), 2);
         EXPECT_NEAR(turned.center().y(), upright.center().y(), 2);
         // The box starts at the middle of the card; turned about its corner it lies left of it.
         EXPECT_GT(Table3Ink(r.Card(5), 0, 50, 50, 100), 0);
         // The box fills the lower right quarter of the card. A quarter turn clockwise about its
         // top left corner, the middle of the card, carries it into the lower left quarter, so the
         // other three must be empty. Turned about its own middle it would have stayed in the
         // lower right.
         EXPECT_EQ(Table3Ink(r.Card(5), 50, 0, 100, 100) + Table3Ink(r.Card(5), 0, 0, 100, 50), 0);
       }},
      {"TEXTFONT",
       "the char space acts on circular and curved text only; left out, the letters spread over the whole path "
       "and the char space of a FONT line is not used",
       kTable3Wide + QStringLiteral("CARDS=7\nFONT=DejaVu Sans,12,T,#000000,#FFFFFF,0,0,1,1,0.1\n") +
           Table3TextFont(1, kTable3Round, "TC", 12) + Table3TextFont(2, kTable3Round, "TC", 12, ",,,25,0,0.1") +
           Table3TextFont(3, kTable3Round, "TC", 12, ",,,25,0,0") +
           QStringLiteral("FONT=DejaVu Sans,12,T,#000000,#FFFFFF,0,0,1,1,0\n") +
           Table3TextFont(4, kTable3Round, "TC", 12) + Table3TextFont(5, "Abg", "T") +
           Table3TextFont(6, "Abg", "T", 20, ",,,,,0.2") +
           QStringLiteral("BEZIER=7,0,100%,25%,0,75%,0,100%,100%,#FFFFFF,0.01\n") +
           Table3TextFont(7, "WAVE TEXT", "TZ", 12, ",,,25,0,0.1"),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // Cards 1 and 4 are the same line, but the FONT line in force has a char space of 0.1 for
         // the first and 0 for the second. That they are alike shows the FONT value is not taken
         // over. The order of the script's lines matters here.
         Table3Same(r, 1, 4, true);
         // A char space left out is a case of its own: it differs from 0.1 and from 0 as well,
         // because the letters are then spread over the path.
         Table3Same(r, 1, 2, false);
         Table3Same(r, 1, 3, false);
         // The straight text ignores even a char space of 0.2.
         Table3Same(r, 5, 6, true);
       }},
      {"TEXTFONT", "a char space changes text along a curve",
       kTable3Wide + QStringLiteral("CARDS=2\nBEZIER=1-2,0,100%,25%,0,75%,0,100%,100%,#FFFFFF,0.01\n") +
           Table3TextFont(1, "WAVE TEXT", "TZ", 12, ",,,25,0,0.1") + Table3TextFont(2, "WAVE TEXT", "TZ", 12),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // The two lines differ in the 0.1 only: both texts follow the same white curve, and the
         // offset 25 and angle 0 beside it are not what is tested here.
         Table3Same(r, 1, 2, false);
       }},
      {"TEXTFONT",
       "the circle angle turns the letters of a circular text when an outline width is given; without one it does "
       "nothing",
       kTable3Wide + QStringLiteral("CARDS=4\n") + Table3TextFont(1, kTable3Round, "TC", 12, ",,0.01,25,0") +
           Table3TextFont(2, kTable3Round, "TC", 12, ",,0.01,25,90") +
           Table3TextFont(3, kTable3Round, "TC", 12, ",,,25,0") + Table3TextFont(4, kTable3Round, "TC", 12, ",,,25,90"),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // Cards 1 and 2 have an outline width of 0.01 and angles of 0 and 90; cards 3 and 4
         // repeat the two angles with the outline width left empty.
         Table3Same(r, 1, 2, false);
         Table3Same(r, 3, 4, true);
       }},
      {"TEXTFONT", "a width factor below 100 narrows the text, above 100 widens it; below 10 it counts as 10",
       kTable3Wide + QStringLiteral("CARDS=5\n") + Table3TextFont(1, "Abg", "T") +
           Table3TextFont(2, "Abg", "T", 20, ",,,,,,50") + Table3TextFont(3, "Abg", "T", 20, ",,,,,,150") +
           Table3TextFont(4, "Abg", "T", 20, ",,,,,,5") + Table3TextFont(5, "Abg", "T", 20, ",,,,,,10"),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // Widths are measured on the ink and not on the card, so the check holds wherever the
         // centred text begins.
         const int plain = ClaimInkBounds(r.Card(1)).width();
         EXPECT_LT(ClaimInkBounds(r.Card(2)).width(), plain);
         EXPECT_GT(ClaimInkBounds(r.Card(3)).width(), plain);
         // A factor of 5 must give the very picture of 10, which shows the lower limit. The next
         // line makes sure that 10 is really narrower than 50, so the limit is not set higher up.
         Table3Same(r, 4, 5, true);
         EXPECT_LT(ClaimInkBounds(r.Card(5)).width(), ClaimInkBounds(r.Card(2)).width());
       }},
      {"TEXTFONT", "the alpha is the opacity of the text and of its background",
       kClaimSmallCard + QStringLiteral("CARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\n"
                                        "TEXTFONT=1,\"█\",0,0,100%,100%,CENTER,CENTER,0,50,DejaVu Sans,8,,#000000,"
                                        "#2E86C1\n"),
       [](const TClaimRun& r) {
         // The style is left empty and a background colour is given, so the background is painted.
         // Blue #2E86C1 at half strength over red #C0392B gives (46+192)/2 = 119, (134+57)/2 = 96
         // rounded up and (193+43)/2 = 118, which is #776076. The point is in the corner, away
         // from the small block in the middle.
         Table3NoneRefused(r);
         // Half the blue background over the red card.
         EXPECT_TRUE(Table3Near(ClaimPixel(r.Card(1), 0.05, 0.05), qRgb(0x77, 0x60, 0x76), 3))
             << std::hex << ClaimPixel(r.Card(1), 0.05, 0.05);
       }},
      {"TEXTFONT",
       "the font name and size left out are those in force, the alignments CENTER and the alpha 100; an empty name "
       "is warned of as an unknown font, an empty size, alpha or alignment is refused",
       kTable3Wide + QStringLiteral("CARDS=4\nFONT=DejaVu Serif,14,T,#000000\n"
                                    "TEXTFONT=1,Abg,0,0,100%,100%,CENTER,CENTER,0,100\n"
                                    "TEXTFONT=2,Abg,0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Serif,14,T,#000000\n"
                                    "TEXTFONT=3,Abg,0,0,100%,100%\n"
                                    "TEXTFONT=4,Abg,0,0,100%,100%,CENTER,CENTER,0,100,,14,T,#000000\n"
                                    "TEXTFONT=4,Abg,0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Serif,,T,#000000\n"
                                    "TEXTFONT=4,Abg,0,0,100%,100%,CENTER,CENTER,0,,DejaVu Serif,14,T,#000000\n"
                                    "TEXTFONT=4,Abg,0,0,100%,100%,,CENTER,0,100,DejaVu Serif,14,T,#000000\n"
                                    "TEXTFONT=4,Abg,0,0,100%,100%,CENTER,,0,100,DejaVu Serif,14,T,#000000\n"),
       [](const TClaimRun& r) {
         // There is no check for refused lines here because the script holds four on purpose. Card
         // 1 leaves out the font, size, style and colour, card 3 the alignments, angle and alpha
         // as well; both must match card 2, which spells everything out.
         Table3Same(r, 1, 2, true);
         Table3Same(r, 1, 3, true);
         // The numbers are lines of the script: three from the shared beginning, CARDS as 4, FONT
         // as 5, cards 1 to 3 as 6 to 8, and then the five lines for card 4 as 9 to 13. A line
         // added further up moves them all.
         ClaimLogsParts({QStringLiteral("9: warning: Unknown font <>"), QStringLiteral("10: error: Invalid size <>"),
                         QStringLiteral("11: error: Invalid expression <>"),
                         QStringLiteral("12: error: Invalid alignment <>, only LEFT/CENTER/RIGHT"),
                         QStringLiteral("13: error: Invalid alignment <>, only TOP/CENTER/BOTTOM")})(r);
       }},
      {"TEXTFONT",
       "with an outline width the circle offset shrinks the ellipse, 0 running the letters along the box's edge; "
       "left out it is 25, empty 0; without an outline width the ellipse is that of 25",
       QStringLiteral("CARDSIZE=4,4\nDPI=50\nBORDER=NONE\nCARDS=7\n") +
           Table3TextFont(1, kTable3Round, "TC", 10, ",,0.01") +
           Table3TextFont(2, kTable3Round, "TC", 10, ",,0.01,25") +
           Table3TextFont(3, kTable3Round, "TC", 10, ",,0.01,") +
           Table3TextFont(4, kTable3Round, "TC", 10, ",,0.01,0") +
           Table3TextFont(5, kTable3Round, "TC", 10, ",,0.01,50") + Table3TextFont(6, kTable3Round, "TC", 10, ",,,0") +
           Table3TextFont(7, kTable3Round, "TC", 10, ",,,50"),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // Cards 1 and 2 show that an offset left out is 25; cards 3 and 4 that an empty one is 0.
         // Left out and empty are therefore two different cases for this parameter.
         Table3Same(r, 1, 2, true);
         Table3Same(r, 3, 4, true);
         // The names go by the offset: edge is 0, quarter is 25 and half is 50.
         const QRect edge = ClaimInkBounds(r.Card(4)), quarter = ClaimInkBounds(r.Card(2)),
                     half = ClaimInkBounds(r.Card(5));
         EXPECT_EQ(edge.top(), 0);
         EXPECT_GT(quarter.top(), edge.top());
         // 25 more per cent of the box, 79 pixels, moves each side in by an eighth of it.
         EXPECT_NEAR(half.top() - quarter.top(), 10, 2);
         // Cards 6 and 7 give offsets of 0 and 50 but no outline width, and both must have the
         // ellipse of 25. The bounds are compared and not the cards, as card 2 is drawn with an
         // outline and these are not.
         EXPECT_EQ(ClaimInkBounds(r.Card(6)), quarter);
         EXPECT_EQ(ClaimInkBounds(r.Card(7)), quarter);
       }},
      {"TEXTFONT", "F shrinks the font until the text fits its box",
       kTable3Wide +
           QStringLiteral(
               "CARDS=2\n"
               "TEXTFONT=1,\"A very long name that would not fit\",0.5,0.5,3,1,CENTER,CENTER,0,100,DejaVu Sans,"
               "30,T,#000000\n"
               "TEXTFONT=2,\"A very long name that would not fit\",0.5,0.5,3,1,CENTER,CENTER,0,100,DejaVu Sans,"
               "30,TF,#000000\n"),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // The box reaches from 10 to 69 pixels across and from 10 to 29 down.
         const QRect cut = ClaimInkBounds(r.Card(1)), fitted = ClaimInkBounds(r.Card(2));
         EXPECT_TRUE(QRect(10, 10, 60, 20).contains(fitted)) << r.Log();
         // If the first text fills the box's 20 rows, the fitted one may be at most 6 pixels high,
         // as 6 times 3 is 18 and 7 times 3 is 21.
         EXPECT_LT(fitted.height() * 3, cut.height());
       }},
      // ---- TEXT ----
      {"TEXT",
       "a | list gives each card its own text; labels and braces are replaced; LEFT and RIGHT put the text at the "
       "box's sides; angle@TL turns it about the box's top left corner",
       kTable3Wide + QStringLiteral("CARDS=7\n[w]=Hi\nFONT=DejaVu Sans,20,T,#000000\n"
                                    "TEXT=1-2,\"x|y\",0,0,100%,100%\nTEXT=3,\"[w]{1+1}\",0,0,100%,100%\n"
                                    "TEXT=4,Hi2,0,0,100%,100%\nTEXT=5,ab,0,0,100%,100%,LEFT,CENTER\n"
                                    "TEXT=6,ab,0,0,100%,100%,RIGHT,CENTER\n"
                                    "TEXT=7,\"███\",50%,50%,50%,50%,CENTER,CENTER,90@TL\n"),
       [](const TClaimRun& r) {
         // TEXT has no font parameters of its own, so all seven cards take theirs from the FONT
         // line above them. The expected results are those of the TEXTFONT rows.
         Table3NoneRefused(r);
         Table3Same(r, 1, 2, false);
         // [w]{1+1} becomes Hi2, which card 4 writes out.
         Table3Same(r, 3, 4, true);
         EXPECT_GT(Table3Ink(r.Card(5), 0, 0, 25, 100), 0);
         EXPECT_EQ(Table3Ink(r.Card(5), 50, 0, 100, 100), 0);
         EXPECT_GT(Table3Ink(r.Card(6), 75, 0, 100, 100), 0);
         EXPECT_EQ(Table3Ink(r.Card(6), 0, 0, 50, 100), 0);
         // As with TEXTFONT, the box in the lower right quarter swings about the middle of the
         // card into the lower left one.
         EXPECT_GT(Table3Ink(r.Card(7), 0, 50, 50, 100), 0);
         EXPECT_EQ(Table3Ink(r.Card(7), 50, 0, 100, 100) + Table3Ink(r.Card(7), 0, 0, 100, 50), 0);
       }},
      {"TEXT",
       "with an outline width the circle offset shrinks the ellipse, 0 running the letters along the box's edge; "
       "without an outline width the ellipse is that of 25; an angle turns the text about the middle of its box",
       QStringLiteral("CARDSIZE=4,4\nDPI=50\nBORDER=NONE\nCARDS=7\nFONT=DejaVu Sans,10,TC,#000000\n") +
           QStringLiteral("TEXT=1,%1,0,0,100%,100%,CENTER,CENTER,0,100,0.01,0\n"
                          "TEXT=2,%1,0,0,100%,100%,CENTER,CENTER,0,100,0.01\n"
                          "TEXT=3,%1,0,0,100%,100%,CENTER,CENTER,0,100,0.01,50\n"
                          "TEXT=4,%1,0,0,100%,100%,CENTER,CENTER,0,100,,0\n"
                          "TEXT=5,%1,0,0,100%,100%,CENTER,CENTER,0,100,,50\n"
                          "FONT=DejaVu Sans,20,TN,#000000\nTEXT=6,\"███\",25%,25%,50%,50%,CENTER,CENTER,90\n"
                          "TEXT=7,\"███\",25%,25%,50%,50%\n")
               .arg(kTable3Round),
       [](const TClaimRun& r) {
         // One arg call fills every %1 of the script with the text. The second FONT line takes the
         // ring style away again before cards 6 and 7, so it must stand after the first five TEXT
         // lines.
         Table3NoneRefused(r);
         // Card 1 has the offset 0, card 2 leaves it out and card 3 has 50, all with an outline
         // width. Cards 4 and 5 give 0 and 50 with that width empty.
         const QRect edge = ClaimInkBounds(r.Card(1)), quarter = ClaimInkBounds(r.Card(2)),
                     half = ClaimInkBounds(r.Card(3));
         EXPECT_EQ(edge.top(), 0);
         EXPECT_GT(quarter.top(), edge.top());
         // 25 more per cent of the box, 79 pixels, moves each side in by an eighth of it.
         EXPECT_NEAR(half.top() - quarter.top(), 10, 2);
         EXPECT_EQ(ClaimInkBounds(r.Card(4)), quarter);
         EXPECT_EQ(ClaimInkBounds(r.Card(5)), quarter);
         const QRect turned = ClaimInkBounds(r.Card(6)), upright = ClaimInkBounds(r.Card(7));
         EXPECT_GT(turned.height(), turned.width());
         EXPECT_GT(upright.width(), upright.height());
         EXPECT_NEAR(turned.center().x(), upright.center().x(), 2);
         EXPECT_NEAR(turned.center().y(), upright.center().y(), 2);
       }},
      {"TEXT",
       "the circle angle turns the letters of a circular text when an outline width is given; without one it does "
       "nothing",
       kTable3Wide + QStringLiteral("CARDS=4\nFONT=DejaVu Sans,12,TC,#000000\n") +
           QStringLiteral("TEXT=1,%1,0,0,100%,100%,CENTER,CENTER,0,100,0.01,25,0\n"
                          "TEXT=2,%1,0,0,100%,100%,CENTER,CENTER,0,100,0.01,25,90\n"
                          "TEXT=3,%1,0,0,100%,100%,CENTER,CENTER,0,100,,25,0\n"
                          "TEXT=4,%1,0,0,100%,100%,CENTER,CENTER,0,100,,25,90\n")
               .arg(kTable3Round),
       [](const TClaimRun& r) {
         // The C that bends the text comes from the FONT line, so all four cards are circular and
         // only the outline width and the angle differ.
         Table3NoneRefused(r);
         Table3Same(r, 1, 2, false);
         Table3Same(r, 3, 4, true);
       }},
  };
}

// ---- CALC, TOKENIZE, FRAMEPATTERN and FRAMEHEX: what they give, logged ----

QList<TClaim> Table3LabelClaims() {
  // These scripts are judged by their LOG lines. CALC with H drops 65.7 and turns 66 into B; the
  // results for 3 and 5 are joined as 5 then 3, and for -30 as -0.5 then 30, giving -0.530. In
  // FRAMEHEX a hex of size 1 has rows 1.732 apart. At scale 200 that is 3.464, and the next column
  // lies half of it lower, so x2_1 at 2.464 is followed by x1_2 at 2.464 + 1.732 = 4.196. The long
  // decimals are compared as text.
  return {
      {"CALC",
       "E and F split a file name at the last \\ or : too; H reads each item as a whole number, leaving out one "
       "that is not; with two values M acts before N, with one S before A",
       "CARDS=1\n[e]=CALC(E,\"c:\\art\\fox.png\")\n[f]=CALC(F,\"c:\\art\\fox.png\")\n[g]=CALC(F,\"d:fox.png\")\n"
       "[h]=CALC(H,\"65.7|66\")\n[o]=CALC(NM,3,5)\n[p]=CALC(AS,-30)\n"
       "LOG=1,,\"e<[e]> f<[f]> g<[g]> h<[h]> o<[o]> p<[p]>\"\n",
       ClaimLogsLines({QStringLiteral("e<c:\\art\\> f<fox.png> g<fox.png> h<B> o<53> p<-0.530>")})},
      {"SEQUENCE", "without a name, a line MULTI=n adds each value of the lines after it n times",
       "CARDS=4\nSEQUENCE\nMULTI=2\nk|a\nk|b\nENDSEQUENCE\nLOG=1-4,,k{§}=[k]\n",
       ClaimLogsLines(
           {QStringLiteral("k1=a"), QStringLiteral("k2=a"), QStringLiteral("k3=b"), QStringLiteral("k4=b")})},
      {"TEXTLIMIT", "a switch left out stays as it was; an empty one is refused",
       "CARDSIZE=4,4\nCARDS=1\nFONT=Arial,12,T,#000000\nTEXTLIMIT=1,ON\nTEXTLIMIT=1\nTEXT=1,Hi,1,1,2,1\n"
       "LOG=1,,\"a {TL} {TT} {TR} {TB}\"\nTEXTLIMIT=1,,ON\nTEXTLIMIT=1,\n",
       [](const TClaimRun& r) {
         // It starts as false, so a log without the line beginning with "a " fails too. The switch
         // is turned on, then a TEXTLIMIT without a switch follows, and then the text is drawn. If
         // that second line had turned it off, the four values would all read 0.
         bool set = false;
         for (const QString& line : r.log)
           set = set || (line.startsWith(QStringLiteral("a ")) && line != QStringLiteral("a 0 0 0 0"));
         EXPECT_TRUE(set) << r.Log();
         // Two lines must be refused, each for an empty switch: one with ON after the empty place
         // and one that ends in a comma.
         EXPECT_EQ(r.log.filter(QStringLiteral("Invalid flag for text <>, only ON/OFF are accepted")).size(), 2)
             << r.Log();
       }},
      {"TOKENIZE", "an empty number gives all the tokens as a sequence",
       "CARDS=3\n[t]=TOKENIZE(\"x;y;z\",,\";\")\nLOG=1-3,,t{§} [t]\n",
       ClaimLogsLines({QStringLiteral("t1 x"), QStringLiteral("t2 y"), QStringLiteral("t3 z")})},
      // A grid of 6 by 4 frames tiled by pairs side by side: 12 tiles, three to a row.
      {"FRAMEPATTERN",
       "P numbers the kept frames by tile, padded with zeros; . and - stand between tile column and row",
       "CARDS=1\n[g]=FRAMEBOX(0,0,6,4,1,1,C_)\n[pair]=FRAMELIST(g1_1,g2_1)\n[first]=FRAMELIST(g1_1)\n"
       "[p]=FRAMEPATTERN(g*,pair,first,P)\n[pc]=COOFRAME(p05)\n[d]=FRAMEPATTERN(g*,pair,first,C.)\n"
       "[dc]=COOFRAME(d2.1)\n[m]=FRAMEPATTERN(g*,pair,first,C-)\n[mc]=COOFRAME(m2-1)\n"
       "LOG=1,,\"p05 [pc] d2.1 [dc] m2-1 [mc] tiles [p_COUNT]\"\n",
       ClaimLogsLines({QStringLiteral("p05 2,1,1,1 d2.1 2,0,1,1 m2-1 2,0,1,1 tiles 12")})},
      // Hexes of size 1 on an area of 6 by 6: the second column lies 1.5 to the
      // right of the first and half a hex lower.
      {"FRAMEHEX",
       "zoom y sizes the frames' height apart from zoom x; scale x stretches the spacing across, scale y the spacing "
       "down and follows scale x when left out",
       "CARDS=1\n[z]=FRAMEHEX(0,0,6,6,1,N,50,25)\n[z1]=COOFRAME(z1)\n"
       "[x]=FRAMEHEX(0,0,12,12,1,C_,100,100,200)\n[x21]=COOFRAME(x2_1)\n[x12]=COOFRAME(x1_2)\n"
       "[y]=FRAMEHEX(0,0,12,12,1,C_,100,100,100,200)\n[y21]=COOFRAME(y2_1)\n[y12]=COOFRAME(y1_2)\n"
       "LOG=1,,\"z [z1]\"\nLOG=1,,\"x [x21] / [x12]\"\nLOG=1,,\"y [y21] / [y12]\"\n",
       ClaimLogsLines({QStringLiteral("z 0.5,0.616025403784439,1,0.5"),
                       QStringLiteral("x 3,2.46410161513775,2,2 / 0,4.19615242270663,2,2"),
                       QStringLiteral("y 1.5,2.46410161513775,2,2 / 0,4.19615242270663,2,2")})},
      {"FRAMEHEX",
       "2 names a hex by its column and its row counted in half hexes: 2, 4, 6 down a column not shifted, 3, 5 "
       "down a shifted one, with S the first; L, P and C with . name the frames as FRAMEBOX does",
       "CARDS=1\n[i]=FRAMEHEX(0,0,6,6,1,2_)\n[i11]=FRAMECOUNT(i1_1)\n[i12]=COOFRAME(i1_2)\n[i14]=COOFRAME(i1_4)\n"
       "[i21]=FRAMECOUNT(i2_1)\n[i23]=COOFRAME(i2_3)\n[s]=FRAMEHEX(0,0,6,6,1,2_S)\n[s13]=FRAMECOUNT(s1_3)\n"
       "[s22]=FRAMECOUNT(s2_2)\n[l]=FRAMEHEX(0,0,6,6,1,L)\n[lb]=COOFRAME(lB)\n"
       "[p]=FRAMEHEX(0,0,12,12,1,P)\n[p2]=COOFRAME(p02)\n[d]=FRAMEHEX(0,0,6,6,1,C.)\n[d21]=COOFRAME(d2.1)\n"
       "LOG=1,,\"2: [i11] [i12] / [i14] / [i21] [i23] S [s13] [s22]\"\nLOG=1,,\"L [lb] P [p2] . [d21]\"\n",
       ClaimLogsLines({QStringLiteral("2: 0 0,-0.133974596215561,2,2 / 0,1.59807621135332,2,2 / 0 "
                                      "1.5,0.732050807568877,2,2 S 1 1"),
                       QStringLiteral("L 1.5,0.732050807568877,2,2 P 1.5,0.732050807568877,2,2 . "
                                      "1.5,0.732050807568877,2,2")})},
  };
}

// ---- TRACKRECT ----

// Two sections of two lanes on a card of 4 by 4 cm at 50 DPI: the first
// from 0.5 to 2 cm at 1 cm down, the second from 2.5 to 3.5 cm at 3 cm down,
// with the flags and the parameters after them given.
QString Table3Link(int card, const QString& flags, const QString& more = QString()) {
  // One arg call puts the card number into both lines. Only the second section gets the flags,
  // because a link leads back to the section before it, so the two lines must keep this order.
  // `more` follows the last number directly and has to begin with a comma.
  return QStringLiteral(
             "TRACKRECT=%1,0.5,1,1.5,0,1,#000000,2,2,,0.05\nTRACKRECT=%1,2.5,3,1,0,1,#000000,2,2,%2,0.05%3\n")
      .arg(card)
      .arg(flags, more);
}

// Columns (or rows) of a picture's line `at` that start a run of ink.
int Table3Runs(const QImage& card, int at, bool row) {
  // With `row` set the walk goes along row `at`, otherwise down column `at`. Only the step from
  // white to ink is counted, so a line several pixels thick counts once and two lines that touch
  // count as one.
  int runs = 0;
  // Starting as false makes a run that begins at the very first pixel count.
  bool inked = false;
  for (int i = 0; i < (row ? card.width() : card.height()); ++i) {
    const bool ink = (card.pixel(row ? i : at, row ? at : i) & 0xFFFFFF) != kClaimWhite;
    runs += ink && !inked ? 1 : 0;
    inked = ink;
  }
  return runs;
}

// The longest run of ink along row y of a picture.
int Table3LongestRun(const QImage& card, int y) {
  // The longest run is updated at each pixel and not at the end of a run, so one that reaches the
  // right edge is counted as well.
  int longest = 0, run = 0;
  for (int x = 0; x < card.width(); ++x) {
    run = (card.pixel(x, y) & 0xFFFFFF) != kClaimWhite ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

QList<TClaim> Table3TrackClaims() {
  const QString card = QStringLiteral("CARDSIZE=4,4\nDPI=50\nBORDER=NONE\n");
  // The line starts 0.5 cm across and 2 cm down and runs 3 cm to the right, 2 cm wide with 2 lanes
  // and 4 spaces. The second place takes the flags, the third the parameters after the line width,
  // with their leading comma.
  const QString straight = QStringLiteral("TRACKRECT=%1,0.5,2,3,0,2,#000000,2,4,%2,0.05%3\n");
  return {
      {"TRACKRECT",
       "the track width lies between the outer lines; a track of 2 lanes has 3 lines along it and 4 spaces 3 cross "
       "lines; S closes the start, E the end; H "
       "staggers the lanes by half a space; a pattern of O, D and S draws the lines in dots, dashes and spaces",
       card + QStringLiteral("CARDS=6\n") + straight.arg(1).arg(QString(), QString()) + straight.arg(2).arg("S", "") +
           straight.arg(3).arg("E", "") + straight.arg(4).arg("H", "") + straight.arg(5).arg("", ",1,1,DS") +
           straight.arg(6).arg("", ",1,1,OS"),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // The track runs across from 10 to 69 pixels, from 20 to 59 down.
         const QImage plain = r.Card(1);
         ASSERT_FALSE(plain.isNull()) << r.Log();
         // Column 30 is chosen to lie between two cross lines. The 59 pixels of length in 4 spaces
         // put them near columns 25, 39 and 54, and on one of those the whole column would be a
         // single run.
         EXPECT_EQ(Table3Runs(plain, 30, false), 3) << "lines along";
         // The track width of 2 cm (39 pixels) lies between the outer lines.
         EXPECT_EQ(plain.pixel(30, 19) & 0xFFFFFF, kClaimWhite);
         EXPECT_NE(plain.pixel(30, 20) & 0xFFFFFF, kClaimWhite);
         EXPECT_NE(plain.pixel(30, 60) & 0xFFFFFF, kClaimWhite);
         EXPECT_EQ(plain.pixel(30, 62) & 0xFFFFFF, kClaimWhite);
         // Row 30 lies between the upper line at 20 and the middle one at about 40, so only cross
         // lines are met. There are three, since the ends stay open without S and E.
         EXPECT_EQ(Table3Runs(plain, 30, true), 3) << "cross lines";
         const QRect start = Table3Differ(plain, r.Card(2)), end = Table3Differ(plain, r.Card(3));
         // Left and right are the same column, so the closing line is one pixel wide and nothing
         // else on the card has changed.
         EXPECT_EQ(start.left(), 10);
         EXPECT_EQ(start.right(), 10);
         EXPECT_EQ(end.left(), 69);
         EXPECT_EQ(end.right(), 69);
         // Staggered: the crosses of one lane move, those of the other stay.
         EXPECT_NE(Table3Runs(r.Card(4), 30, true), 0);
         // Rows 41 to 58 are the inside of the lower lane, without the lines that bound it. They
         // must be untouched, while the next check wants a change in rows 21 to 38, the inside of
         // the upper lane.
         EXPECT_EQ(r.Card(4).copy(0, 41, 79, 18), plain.copy(0, 41, 79, 18));
         EXPECT_NE(r.Card(4).copy(0, 21, 79, 18), plain.copy(0, 21, 79, 18));
         // Row 40 holds the middle line. Without a pattern it would be one unbroken run from end
         // to end.
         EXPECT_GT(Table3Runs(r.Card(5), 40, true), 10) << "dashes along the middle line";
         // A dot is one pixel long, a dash longer.
         EXPECT_EQ(Table3LongestRun(r.Card(6), 40), 1);
         EXPECT_GE(Table3LongestRun(r.Card(5), 40), 2);
       }},
      {"TRACKRECT",
       "L links the section to the previous one with straight lines, C with curves; R leaves out the link of the "
       "outermost line on the right of the way the track runs, F that on the left",
       card + QStringLiteral("CARDS=5\n") + Table3Link(1, QString()) + Table3Link(2, "L") + Table3Link(3, "C") +
           Table3Link(4, "LR") + Table3Link(5, "LF"),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // Between the sections, from 52% to 62% across.
         for (int n : {2, 3}) EXPECT_GT(Table3Ink(r.Card(n), 52, 30, 62, 60), 0) << "card " << n;
         // The first section ends at 2 cm, pixel 39, and the second starts at 2.5 cm, pixel 49.
         // The strip from 52 to 62% covers columns 41 to 47, which lie in the gap, so any ink
         // there belongs to a link.
         EXPECT_EQ(Table3Ink(r.Card(1), 52, 30, 62, 60), 0);
         Table3Same(r, 2, 3, false);
         // Running right, its right is below: the link to the lowest line goes.
         const QRect right = Table3Differ(r.Card(2), r.Card(4)), left = Table3Differ(r.Card(2), r.Card(5));
         ASSERT_FALSE(right.isEmpty() || left.isEmpty()) << r.Log();
         EXPECT_GT(right.bottom(), left.bottom());
         EXPECT_GT(right.top(), left.top());
       }},
      {"TRACKRECT",
       "the left factor bends the curved link on the left side, the right factor on the right side; the link "
       "spaces count each lane's link",
       card + QStringLiteral("CARDS=6\n") + Table3Link(1, "C") + Table3Link(2, "C", ",3,1") +
           Table3Link(3, "C", ",1,3") + Table3Link(4, "L") + Table3Link(5, "L", ",1,1,,2-1") +
           Table3Link(6, "L", ",1,1,,1-2"),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // Card 1 has the plain curves, card 2 a left factor of 3 and card 3 a right factor of 3.
         // The first section spans rows 10 to 30 and the second rows 49 to 69, so the left line
         // links row 10 to row 49 and the right one row 30 to row 69. That gives the limits 20 and
         // 60 used below.
         const QRect left = Table3Differ(r.Card(1), r.Card(2)), right = Table3Differ(r.Card(1), r.Card(3));
         ASSERT_FALSE(left.isEmpty() || right.isEmpty()) << r.Log();
         // Above 20 pixels only the left (upper) lines run, below 60 only the right ones.
         EXPECT_LT(left.top(), 20);
         EXPECT_LT(left.bottom(), 60);
         EXPECT_GE(right.top(), 20);
         EXPECT_GE(right.bottom(), 60);
         // The spaces 2-1 and 1-2 must differ from the plain link and also from each other, which
         // shows that each number belongs to its own lane.
         Table3Same(r, 4, 5, false);
         Table3Same(r, 4, 6, false);
         Table3Same(r, 5, 6, false);
       }},
  };
}

// ---- GRADIENTS ----

QList<TClaim> Table3GradientClaims() {
  // Two axes, at 0 and 90 degrees, over three colours. The next template adds a third axis at 45
  // degrees, and the one after has two colours and takes the gradient's number as its second
  // place.
  const QString two = QStringLiteral("RECTANGLE=%1,0,0,100%,100%,#000000,#FF0000#FFFF00#0000FF@0@90,0\n");
  const QString three = QStringLiteral("RECTANGLE=%1,0,0,100%,100%,#000000,#FF0000#FFFF00#0000FF@0@90@45,0\n");
  const QString kind = QStringLiteral("RECTANGLE=%1,0,0,100%,100%,#000000,#FF0000#0000FF@%2,0\n");
  // A GRADIENTS line has to stand before the RECTANGLE it acts on. Card 1 has none and so shows
  // what holds without one, which the check reads as N.
  return {
      {"GRADIENTS",
       "N takes the nearest axis, F the second nearest; M, A and P mix the axes each their own way; P centres a "
       "round gradient on its point",
       kClaimSmallCard + QStringLiteral("CARDS=8\n") + two.arg(1) + QStringLiteral("GRADIENTS=2,1,0,F\n") + two.arg(2) +
           QStringLiteral("GRADIENTS=3,1,0,M\n") + three.arg(3) + QStringLiteral("GRADIENTS=4,1,0,A\n") + three.arg(4) +
           QStringLiteral("GRADIENTS=5,1,0,P,0,0\n") + two.arg(5) + QStringLiteral("GRADIENTS=6,1,0,M\n") + two.arg(6) +
           kind.arg(7).arg(360) + QStringLiteral("GRADIENTS=8,1,0,P,0,0\n") + kind.arg(8).arg(360),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // F, P and M on the two axes must each differ from card 1. M and F are also compared with
         // each other, and M with A on the three axes.
         for (int n : {2, 5, 6}) Table3Same(r, 1, n, false);
         Table3Same(r, 2, 6, false);
         Table3Same(r, 3, 4, false);
         // On the right, on the horizontal axis: its own end (red) for N, the middle of the vertical axis
         // (yellow) for F.
         EXPECT_TRUE(Table3Near(ClaimPixel(r.Card(1), 0.95, 0.5), 0xFF0000, 60))
             << std::hex << ClaimPixel(r.Card(1), 0.95, 0.5);
         EXPECT_TRUE(Table3Near(ClaimPixel(r.Card(2), 0.95, 0.5), 0xFFFF00, 60))
             << std::hex << ClaimPixel(r.Card(2), 0.95, 0.5);
         // Without a GRADIENTS line the first colour of the round gradient is in the middle of the
         // card. With P and the point 0,0 it moves to the top left corner, and the middle must no
         // longer be red.
         EXPECT_TRUE(Table3Near(ClaimPixel(r.Card(7), 0.5, 0.5), 0xFF0000, 40));
         EXPECT_TRUE(Table3Near(ClaimPixel(r.Card(8), 0.03, 0.03), 0xFF0000, 40));
         EXPECT_FALSE(Table3Near(ClaimPixel(r.Card(8), 0.5, 0.5), 0xFF0000, 40));
       }},
      {"GRADIENTS",
       "the rotation turns several-axis and conic gradients and leaves a one-axis one as it is; the factor and the "
       "twist change a star gradient; the scatter changes conic and star gradients and leaves a round one; the map 9 "
       "makes a segment's change of colour sharp",
       kClaimSmallCard + QStringLiteral("CARDS=16\n") + two.arg(1) + QStringLiteral("GRADIENTS=2,1,90\n") + two.arg(2) +
           kind.arg(3).arg(0) + QStringLiteral("GRADIENTS=4,1,90\n") + kind.arg(4).arg(0) + kind.arg(5).arg(364) +
           QStringLiteral("GRADIENTS=6,1,90\n") + kind.arg(6).arg(364) + kind.arg(7).arg(405) +
           QStringLiteral("GRADIENTS=8,1,0,N,0,0,,2\n") + kind.arg(8).arg(405) +
           QStringLiteral("GRADIENTS=9,1,0,N,0,0,,1,30\n") + kind.arg(9).arg(405) +
           QStringLiteral("GRADIENTS=10,1,0,N,0,0,,1,0,40\n") + kind.arg(10).arg(405) +
           QStringLiteral("GRADIENTS=11,1,0,N,0,0,,1,0,40\n") + kind.arg(11).arg(364) + kind.arg(12).arg(360) +
           QStringLiteral("GRADIENTS=13,1,0,N,0,0,,1,0,40\n") + kind.arg(13).arg(360) +
           QStringLiteral("GRADIENTS=14,1,0,N,0,0,,1,0,0,9\n") + kind.arg(14).arg(0) +
           QStringLiteral("GRADIENTS=15,1\n") + kind.arg(15).arg(360) + QStringLiteral("GRADIENTS=16,2\n") +
           kind.arg(16).arg(360),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // The pairs are a card without a GRADIENTS line and the same gradient with one. Cards 1
         // and 2 have two axes, 3 and 4 one axis, 5 and 6 are conic, and card 7 is the star that
         // cards 8, 9 and 10 change by factor, twist and scatter in turn.
         Table3Same(r, 1, 2, false);
         Table3Same(r, 3, 4, true);
         Table3Same(r, 5, 6, false);
         for (int n : {8, 9, 10}) Table3Same(r, 7, n, false);
         // The scatter of 40 is tried on the conic gradient here and on the round one in the next
         // line, where it must leave every pixel as it was.
         Table3Same(r, 5, 11, false);
         Table3Same(r, 12, 13, true);
         Table3Same(r, 3, 14, false);
         const QImage sharp = r.Card(14);
         // The three counts must add up to every pixel of the card, so a single blended one would
         // fail. Black is counted because it is the rectangle's line colour and may show at the
         // edge.
         EXPECT_EQ(
             ClaimColourCount(sharp, 0xFF0000) + ClaimColourCount(sharp, 0x0000FF) + ClaimColourCount(sharp, 0x000000),
             sharp.width() * sharp.height())
             << "the map 9 draws the colours without blending";
         // A GRADIENTS line with 1 and nothing after it must equal no line at all; with 2 the
         // picture must change.
         Table3Same(r, 12, 15, true);
         Table3Same(r, 15, 16, false);
       }},
  };
}

// ---- RTFTEXT, MOSAIC, BUTTON, IMAGECREATE ----

QList<TClaim> Table3DrawClaims() {
  // The box is 2 by 1 cm, starting 1 cm in from the left and the top. The size in RTF is given in
  // half points, so \fs40 is a text of 20 points. The last place is the angle.
  const QString rtf = QStringLiteral("RTFTEXT=%1,\"{\\rtf1\\fs40 WW}\",1,1,2,1,#2E86C1,%2\n");
  return {
      {"RTFTEXT", "T keys the paper colour out: what lies under the box shows",
       kClaimSmallCard + QStringLiteral("CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#C0392B,#C0392B,0\n"
                                        "RTFTEXT=1,\"{\\rtf1\\fs20 x}\",0,0,100%,100%,#2E86C1,0,T\n"
                                        "RTFTEXT=2,\"{\\rtf1\\fs20 x}\",0,0,100%,100%,#2E86C1,0\n"),
       ClaimCardPixels({{1, 3, 3, kClaimRed}, {2, 3, 3, kClaimBlue}})},
      {"RTFTEXT", "the angle turns the text and its paper inside the box, which keeps its place",
       QStringLiteral("CARDSIZE=4,4\nDPI=50\nBORDER=NONE\nCARDS=3\n") + rtf.arg(1).arg(0) + rtf.arg(2).arg(90) +
           rtf.arg(3).arg(30),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // The paper colour fills the box on the upright card, so the ink there measures the box
         // itself. The turned cards must differ from it and still have no ink outside it.
         const QRect box = ClaimInkBounds(r.Card(1));
         for (int n : {2, 3}) {
           Table3Same(r, 1, n, false);
           EXPECT_TRUE(box.contains(ClaimInkBounds(r.Card(n)))) << "card " << n;
         }
       }},
      {"MOSAIC", "a picture whose file gives no resolution is taken at 300 DPI",
       kClaimSmallCard + QStringLiteral("CARDS=1\nMOSAIC=1,tiles/,0,0,100%,100%\n"),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // 30 pixels at 300 DPI are 5 pixels at 50 DPI.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimGreen), 25) << r.Log();
       }},
      {"BUTTON", "a depth of 0 draws nothing",
       kClaimSmallCard + QStringLiteral("CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1,#2E86C1,0\n"
                                        "BUTTON=1,0,0,100%,100%,0,O\nBUTTON=2,0,0,100%,100%,0,IG\n"),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // 2 cm at 50 DPI are 39.37 pixels, rounded to 39, so every pixel of the card must still
         // have the blue laid under the button.
         for (int n : {1, 2}) EXPECT_EQ(ClaimColourCount(r.Card(n), kClaimBlue), 39 * 39) << "card " << n;
       }},
      {"colours", "#RRGGBBFF is the plain colour, for a fill and for a line",
       kClaimSmallCard + QStringLiteral("CARDS=2\nRECTANGLE=1,0,0,100%,100%,#C0392BFF,#2E86C1FF,0.1\n"
                                        "RECTANGLE=2,0,0,100%,100%,#C0392B,#2E86C1,0.1\n"
                                        "LINE=1,0,50%,100%,50%,#1E8449FF,0.1\nLINE=2,0,50%,100%,50%,#1E8449,0.1\n"),
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         // Card 1 writes the fill, the border and the line with FF as alpha, card 2 the same
         // without it.
         Table3Same(r, 1, 2, true);
       }},
      {"COOICON",
       "an anchor that is not accepted is reported, and the whole area is used; an empty width counts as 100",
       QStringLiteral(
           "CARDSIZE=6,4\nDPI=20\nBORDER=NONE\nCARDS=4\nICON=1-4,A,e.png\nICONS=1-4,AA,1,1,4,2,2,2\n"
           "RECTANGLE=1,COOICON(A,XX),#2E86C1,#2E86C1\nRECTANGLE=2,COOICON(A),#2E86C1,#2E86C1\n"
           "RECTANGLE=3,COOICON(A,CC,,50),#2E86C1,#2E86C1\nRECTANGLE=4,COOICON(A,CC,100,50),#2E86C1,#2E86C1\n"),
       [](const TClaimRun& r) {
         ClaimLogsParts(
             {QStringLiteral("7: error: Wrong function <COOICON(key{, type, width, height, index})> : A,XX")})(r);
         Table3Same(r, 1, 2, true);
         // Two blank cards would also be alike, so this makes sure that the rectangle was drawn.
         EXPECT_GT(ClaimColourCount(r.Card(1), kClaimBlue), 0) << r.Log();
         Table3Same(r, 3, 4, true);
         // Height 50 must give another area than the whole icon, or the comparison of cards 3 and
         // 4 would prove nothing.
         Table3Same(r, 2, 3, false);
       },
       {{QStringLiteral("e.png"), Table3GreenPicture()}}},
      {"COOFRAME", "a frame with an anchor and sizes gives a rectangle that wide and high, placed by the anchor",
       QStringLiteral("CARDSIZE=6,4\nDPI=20\nBORDER=NONE\nCARDS=1\n<box>=1,1,4,2\n"
                      "RECTANGLE=1,COOFRAME(box,CC,2,1),#C0392B,#C0392B,0\n"),
       // From 2 to 4 cm across and from 1.5 to 2.5 cm down.
       ClaimCardPixels({{1, 50, 50, kClaimRed},
                        {1, 36, 50, kClaimRed},
                        {1, 30, 50, kClaimWhite},
                        {1, 70, 50, kClaimWhite},
                        {1, 50, 33, kClaimWhite},
                        {1, 50, 67, kClaimWhite}})},
      {"IMAGECREATE",
       "param3, param4 and param5 are the labels [PARAM3], [PARAM4] and [PARAM5] of the other script",
       kClaimSmallCard +
           QStringLiteral("CARDS=1\nIMAGE=1,IMAGECREATE(p5.voz,x,y,#C0392B,#1E8449,#2E86C1),0,0,100%,100%\n"),
       ClaimCardPixels({{1, 25, 50, kClaimRed}, {1, 75, 50, kClaimBlue}, {1, 50, 10, kClaimGreen}}),
       {{QStringLiteral("p5.voz"),
         "CARDSIZE=1,1\nCARDS=1\nDPI=50\nBORDER=NONE\n"
         "RECTANGLE=1,0,0,100%,100%,[PARAM5],[PARAM5],0\n"
         "RECTANGLE=1,0,0,50%,100%,[PARAM3],[PARAM3],0\n"
         "RECTANGLE=1,0,0,100%,25%,[PARAM4],[PARAM4],0\n"}}},
  };
}

// ---- MARGINS, PLYVANE, LINKSTYLES ----

// The script PLYVANE runs: a red disk on a card of 2 by 2 cm at 30 DPI.
const QByteArray kTable3Other =
    "CARDSIZE=2,2\nDPI=30\nBORDER=NONE\nCARDS=1\nCIRCLE=1,0.2,0.2,1.6,1.6,#C0392B,#C0392B,0.01\n";

// The workbook's bytes are handed in because they are made by writing a file in the scratch
// folder, which only the test knows.
QList<TClaim> Table3OutputClaims(const QByteArray& styles) {
  // Eight cards of 2 by 2 cm, all filled blue, go on a page of 10 by 10 cm. The first place of the
  // template takes the whole MARGINS line, in the order left, right, top, bottom.
  const QString page = QStringLiteral(
      "CARDSIZE=2,2\nCARDS=8\nDPI=20\nBORDER=NONE\n"
      "RECTANGLE=,0,0,100%,100%,#2E86C1,#2E86C1,0\nPAGE=10,10,PORTRAIT\n%1\n"
      "SAVEPAGES=p.png\n");
  return {
      {"MARGINS", "the right margin keeps the cards from the right side of the page, the bottom margin from its foot",
       page.arg(QStringLiteral("MARGINS=1,5,1,1")),
       [](const TClaimRun& r) {
         const QImage p = r.Picture(QStringLiteral("p_1.png"));
         ASSERT_FALSE(p.isNull()) << r.Log();
         // With 1 cm on the left and 5 on the right, 4 cm remain: two cards in a row, from 1 to 5
         // cm. The right half is empty, and the eight cards need four rows down to 9 cm, so there
         // is ink in the lower left.
         EXPECT_EQ(Table3Ink(p, 50, 0, 100, 100), 0);
         EXPECT_GT(Table3Ink(p, 0, 60, 50, 100), 0);
       }},
      {"MARGINS", "the bottom margin keeps the cards from the foot of the page",
       page.arg(QStringLiteral("MARGINS=1,1,1,5")),
       [](const TClaimRun& r) {
         const QImage p = r.Picture(QStringLiteral("p_1.png"));
         ASSERT_FALSE(p.isNull()) << r.Log();
         // With 5 cm at the foot only 4 cm remain in height, but 8 in width: two rows of four
         // cards, which end at the middle of the page and reach to 9 cm across.
         EXPECT_EQ(Table3Ink(p, 0, 50, 100, 100), 0);
         EXPECT_GT(Table3Ink(p, 60, 0, 100, 50), 0);
       }},
      {"PLYVANE",
       "the dpi number sets the other script's resolution; an oversample changes its cards; a relative folder counts "
       "from the other script's folder, and with no path the files are written there",
       "CARDS=1\nPLYVANE=other.voz,PNG,a/\nPLYVANE=other.voz,PNG,b/,60\nPLYVANE=other.voz,PNG,c/,,2\n"
       "PLYVANE=sub/other.voz,png,out/\nPLYVANE=sub/other.voz,PNG\n",
       [](const TClaimRun& r) {
         Table3NoneRefused(r);
         const QImage own = r.Picture(QStringLiteral("a/other_1.png"));
         ASSERT_FALSE(own.isNull()) << r.Log();
         // The other script's own 30 DPI make 2 cm into 23.6 pixels, rounded to 24. The 60 of the
         // second call gives 47.2 and so 47.
         EXPECT_EQ(own.size(), QSize(24, 24));
         EXPECT_EQ(r.Picture(QStringLiteral("b/other_1.png")).size(), QSize(47, 47)) << "2 cm at 60 DPI";
         const QImage smooth = r.Picture(QStringLiteral("c/other_1.png"));
         EXPECT_EQ(smooth.size(), own.size());
         // The oversample must keep the size and change only the pixels. The card shows a disk,
         // whose round edge is where a finer drawing can be seen.
         EXPECT_NE(smooth, own);
         EXPECT_EQ(r.Picture(QStringLiteral("sub/out/other_1.png")).size(), own.size())
             << "a relative path counts from the other script's folder";
         EXPECT_EQ(r.Picture(QStringLiteral("sub/other_1.png")).size(), own.size())
             << "left out, the files go to the other script's folder";
       },
       {{QStringLiteral("other.voz"), kTable3Other}, {QStringLiteral("sub/other.voz"), kTable3Other}}},
      {"LINKENCCSV",
       "empty, it codes no characters",
       "CARDS=1\nLINKENCCSV=[]\nLINKENCCSV=\nLINK=c.csv\nLOG=1,,a=[Name]\n",
       ClaimLogsLines({QStringLiteral("a=\"Fire 2 Ice\"")}),
       {{QStringLiteral("c.csv"), QByteArray("Name,Cost\nFire [Cost] Ice,2\n")}}},
      {"LINKSTYLES",
       "each tag is written before or after the part of its style; left out, the tags are HTML's; empty, nothing",
       "CARDS=1\nLINK=st.xlsx\nLOG=1,,\"html [T]\"\nLINKSTYLES=1,2,3,4,5,6,7,8,9,10,11,12\nLINK=st.xlsx\n"
       "LOG=1,,\"styles [T]\"\nLINKSTYLES=1,,,,,,,,,,,\nLINK=st.xlsx\nLOG=1,,\"empty [T]\"\n",
       ClaimLogsLines({QStringLiteral("html <b>B</b><i>I</i><u>U</u><s>S</s><sup>P</sup><sub>D</sub>"),
                       QStringLiteral("styles 1B23I45U67S89P1011D12"), QStringLiteral("empty 1BIUSPD")}),
       {{QStringLiteral("st.xlsx"), styles}}},
  };
}

// A workbook whose one cell holds six parts: bold, italic, underlined,
// struck out, superscript and subscript.
QByteArray Table3StylesWorkbook(const QString& folder) {
  // Builds one run of rich text for a shared string. The style must be a complete element, and the
  // text goes in as it stands, so it must not hold < or &.
  auto part = [](const char* style, const char* text) {
    return QByteArray("<r><rPr>") + style + "</rPr><t>" + text + "</t></r>";
  };
  // The six parts stand in the order the expected log needs. With the tags 1 to 12 they read 1B2,
  // 3I4, 5U6, 7S8, 9P10 and 11D12, run together as 1B23I45U67S89P1011D12. With only the first tag
  // left, 1BIUSPD remains.
  const QByteArray shared = "<si>" + part("<b/>", "B") + part("<i/>", "I") + part("<u/>", "U") +
                            part("<strike/>", "S") + part(R"(<vertAlign val="superscript"/>)", "P") +
                            part(R"(<vertAlign val="subscript"/>)", "D") + "</si>";
  // The first row holds T, the column name that the scripts read as [T]. The cell below has the
  // type s, so its 0 is an index: it points to the first shared string, the one built above.
  return ClaimWorkbook(folder + QStringLiteral("/st.xlsx"),
                       {{QStringLiteral("S"), R"(<row r="1"><c r="A1" t="inlineStr"><is><t>T</t></is></c></row>)"
                                              R"(<row r="2"><c r="A2" t="s"><v>0</v></c></row>)"}},
                       shared);
}

}  // namespace

TEST(Table3Claims, WhatTheTablesSay) {
  // All files go under this folder: the workbook is made in one subfolder and the run takes place
  // in another, so the two do not mix.
  const QString work = FreshScratchFolder(QStringLiteral("table3_claims"));
  QList<TClaim> claims = Table3TextClaims();
  // The label scripts begin with their CARDS line and have no card size of their own, apart from
  // one, so they are passed through ClaimsAfter with the small card. The other lists already hold
  // complete scripts. The workbook is written while this list is being built, before the run
  // starts.
  claims << ClaimsAfter(kClaimSmallCard, Table3LabelClaims()) << Table3TrackClaims() << Table3GradientClaims()
         << Table3DrawClaims() << Table3OutputClaims(Table3StylesWorkbook(work + QStringLiteral("/book")));
  // The tile is given here and not with its claim, unlike the files of the other rows. The MOSAIC
  // script reads the folder tiles/, so the name must keep that path.
  CheckClaims(claims, work + QStringLiteral("/one"),
              {{QStringLiteral("tiles/green.png"), Table3TileWithoutResolution()}});
}
