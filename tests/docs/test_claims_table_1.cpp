// What the parameter and flag tables of the help pages say, row by row,
// checked against the program: each claim is a few small scripts built in
// one run of the program whose cards and files are compared where the row
// says; the virtual table's draws and the input window's buttons are checked
// in this process.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <functional>
#include <memory>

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
#include "ui/u_frmInput.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A card of 6 by 3 cm at 100 DPI with one HTML text in tag t, defined by
// the rest of an HTMLFONT line (`font`: "DejaVu Sans,14,B,#000000..."); the
// text fills the card, followed by the HTMLTEXT parameters in `after`.
QString Table1Html(const QString& font, const QString& text, const QString& after = QString()) {
  // The pieces are joined as they come, so `font` may hold a line break and bring further script
  // lines with it: flags K and P add a second HTMLFONT line that way, and Table1Border adds its
  // HTMLBORDER line. `after` has to begin with its own comma, as in ",#FFFFFF,0,F", because
  // nothing is put between it and the box. At 100 DPI the card is about 236 by 118 pixels (6 /
  // 2.54 * 100), which the pixel margins in the checks rely on.
  return QStringLiteral("CARDSIZE=6,3\nDPI=100\nBORDER=NONE\nCARDS=1\nHTMLFONT=t,") + font +
         QStringLiteral("\nHTMLTEXT=1,") + text + QStringLiteral(",0,0,100%,100%") + after + QLatin1Char('\n');
}

// The same card with the text written in tag t.
QString Table1Tag(const QString& font, const QString& words = QStringLiteral("Abc def")) {
  // The whole text sits inside the tag, so what the card shows comes from the one HTMLFONT line
  // under test. The default words have no letter that reaches below the baseline; the underline,
  // strike-out and italic checks depend on that when they compare the bottom of the ink.
  return Table1Html(font, QStringLiteral("<t>") + words + QStringLiteral("</t>"));
}

// The box around the pixels of a picture that `in` takes (empty when there
// are none).
QRect Table1BoxOf(const QImage& image, const std::function<bool(QRgb)>& in) {
  // A default QRect is null, and uniting a null rectangle with another gives the other one, so the
  // first pixel found becomes the box and later ones widen it. Hits at (3, 5) and (7, 5) give left
  // 3, right 7, width 5 and height 1. With no hit, left() is 0 while right() and bottom() are -1,
  // so a check that compares edges can be met by an empty box unless something else shows that
  // there was ink.
  QRect box;
  // A null picture has width and height 0, so neither loop runs and the result is the same empty
  // box as for a blank card.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (in(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

// The box around the dark pixels; around the pixels of a colour; around
// the black pixels of a text.
QRect Table1Ink(const QImage& image) {
  // The test is on brightness, not on blackness: #C0392B has a grey value of 101 and #2E86C1 one
  // of 112, so text, borders and shadows in those colours count as ink too. Checks that must tell
  // the colours apart use the two functions below instead.
  return Table1BoxOf(image, [](QRgb p) { return qGray(p) < 128; });
}
// The mask drops the alpha byte, so `colour` is given as plain 0xRRGGBB. The match is exact: the
// blended pixels at the rim of a letter or a line are left out, and the box may be a pixel smaller
// than the shape looks.
QRect Table1ColourBox(const QImage& image, QRgb colour) {
  return Table1BoxOf(image, [colour](QRgb p) { return (p & 0xFFFFFF) == colour; });
}
// All three channels have to be low, which keeps out the red border of the HTMLBORDER cards:
// #C0392B passes the grey test of Table1Ink, but its red channel is 192. That is how the gap
// between a border and its text can be measured on one picture.
QRect Table1TextBox(const QImage& image) {
  return Table1BoxOf(image, [](QRgb p) { return qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80; });
}

// How many dark pixels a picture has.
int Table1InkCount(const QImage& image) {
  // Rim pixels lighter than the middle grey are not counted, so the number follows the body of the
  // strokes. A null picture gives 0, which a check for missing ink would accept, hence the call of
  // Table1Built before such checks.
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  return n;
}

// The first column with dark ink in rows from `top` to `bottom`.
int Table1LeftInkIn(const QImage& image, int top, int bottom) {
  // The columns are the outer loop, so the first hit is the leftmost one whatever its row. The
  // lower bound is cut to the picture, but `top` is used as it is and must not be negative. The
  // result is -1 when the rows hold no ink.
  for (int x = 0; x < image.width(); ++x)
    for (int y = top; y <= bottom && y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 128) return x;
  return -1;
}

// Every run built its card and logged no error.
void Table1Built(const QList<TClaimRun>& r) {
  // Two null pictures compare as equal, so a run that drew nothing could satisfy a check for
  // equality; this is why the checks start here. A failed ASSERT leaves this helper and not its
  // caller, so the calling check goes on with its own comparisons after the failure has been
  // recorded.
  for (const TClaimRun& run : r) {
    ASSERT_FALSE(run.Card(1).isNull()) << run.Log();
    EXPECT_FALSE(run.Logged(QStringLiteral("error"))) << run.Log();
  }
}

// The first run's card differs from the second's; the check of a flag whose
// card is drawn as without it compares them equal.
void Table1Differ(const QList<TClaimRun>& r) {
  // At least two runs are needed. Picture equality in Qt is pixel by pixel, so this shows that a
  // flag has some effect but not which one; checks that know the effect add a measurement of their
  // own.
  Table1Built(r);
  EXPECT_NE(r[0].Card(1), r[1].Card(1)) << r[0].Log();
}
void Table1Alike(const QList<TClaimRun>& r) {
  // Every further run is held against the first, so the function serves any number of scripts;
  // with a single one it checks no more than Table1Built does. Equality to the pixel is what pins
  // a flag down as having no effect in this renderer.
  Table1Built(r);
  for (int i = 1; i < int(r.size()); ++i) EXPECT_EQ(r[0].Card(1), r[i].Card(1)) << r[i].Log();
}

// In each group the check receives the runs in the order of the scripts, so r[0] belongs to the
// first script in the braces. Adding or moving a script means renumbering the indices in its
// check. Most groups pair a script with the flag or parameter under test and one that differs from
// it in nothing else.
QList<TClaimGroup> Table1HtmlFont() {
  // The flag field between the size and the colour is empty here. This is the reference that the
  // flag claims compare with, so it keeps the same font, size and colour as the scripts with a
  // flag.
  const QString plain = QStringLiteral("DejaVu Sans,14,,#000000");
  // Twenty-four short words, 71 characters, are too long for one line of the card at 14 points and
  // offer a break after every second letter. The wrapping, justifying and indent claims need such
  // a text of several lines.
  const QString lines = QStringLiteral("aa bb cc dd ee ff gg hh ii jj kk ll mm nn oo pp qq rr ss tt uu vv ww xx");
  // The space at the end separates these words from the tagged text that the claim for flag P
  // appends.
  const QString wordy = QStringLiteral("Abc def ghi jkl mno pqr stu vwx yz abc def ghi ");
  return {
      // ---- flags ----
      {"HTMLFONT",
       "flag B draws bold: more ink than without it",
       {Table1Tag(QStringLiteral("DejaVu Sans,14,B,#000000")), Table1Tag(plain)},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // The multiplication comes before the division, so little is lost to whole numbers: 400
         // dark pixels in the plain text ask for more than 500 in the bold one. A margin of a
         // quarter keeps a mere difference in smoothing from passing as bold.
         EXPECT_GT(Table1InkCount(r[0].Card(1)), Table1InkCount(r[1].Card(1)) * 5 / 4);
       }},
      {"HTMLFONT",
       "flag I draws italic: the letters lean, on the same line",
       {Table1Tag(QStringLiteral("DejaVu Sans,14,I,#000000")), Table1Tag(plain)},
       [](const QList<TClaimRun>& r) {
         Table1Differ(r);
         // The plain text stands on the baseline with nothing below it, so an equal bottom row
         // means that the slanted text was not moved down or made larger downwards.
         EXPECT_EQ(Table1Ink(r[0].Card(1)).bottom(), Table1Ink(r[1].Card(1)).bottom());
       }},
      {"HTMLFONT",
       "flag U underlines: ink below the letters",
       {Table1Tag(QStringLiteral("DejaVu Sans,14,U,#000000")), Table1Tag(plain)},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // In the plain card the lowest ink is the baseline itself, so any lower row can only come
         // from the underline.
         EXPECT_GT(Table1Ink(r[0].Card(1)).bottom(), Table1Ink(r[1].Card(1)).bottom());
       }},
      {"HTMLFONT",
       "flag S strikes out: a line through the middle of the letters, nothing above or below",
       {Table1Tag(QStringLiteral("DejaVu Sans,14,S,#000000")), Table1Tag(plain)},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         const QImage with = r[0].Card(1), without = r[1].Card(1);
         // The box is taken from the plain text, since it must describe the letters alone. It then
         // bounds the rows and columns that are searched in the struck-out card.
         const QRect ink = Table1Ink(without);
         EXPECT_EQ(Table1Ink(with).top(), ink.top());
         EXPECT_EQ(Table1Ink(with).bottom(), ink.bottom());
         // A row in the lower half of the letters is dark nearly across the words.
         int longest = 0;
         // The search runs from the middle row of the letters to their bottom and keeps the
         // darkest row. Ordinary letters leave gaps between the strokes, so a row that is dark
         // over nine tenths of the width, more than 54 of 60 pixels for example, is a line drawn
         // through them.
         for (int y = ink.center().y(); y <= ink.bottom(); ++y) {
           int dark = 0;
           for (int x = ink.left(); x <= ink.right(); ++x) dark += qGray(with.pixel(x, y)) < 128 ? 1 : 0;
           longest = std::max(longest, dark);
         }
         EXPECT_GT(longest, ink.width() * 9 / 10);
       }},
      {"HTMLFONT",
       "flag A asks for small capitals; the program's own renderer draws the text as without it",
       {Table1Tag(QStringLiteral("DejaVu Sans,14,A,#000000")), Table1Tag(plain)},
       Table1Alike},
      {"HTMLFONT",
       "flag C: a word longer than the box is not broken by the program's own renderer",
       {Table1Tag(QStringLiteral("DejaVu Sans,14,C,#000000"), QStringLiteral("Wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww")),
        Table1Tag(plain, QStringLiteral("Wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"))},
       Table1Alike},
      {"HTMLFONT",
       "flag Z: the program's own renderer still wraps the text",
       {Table1Tag(QStringLiteral("DejaVu Sans,14,Z,#000000"), lines), Table1Tag(plain, lines)},
       [](const QList<TClaimRun>& r) {
         Table1Alike(r);
         // Equality alone would also hold if both cards showed a single line. The lines of this
         // text lie about 22 rows apart, as the indent claim further down uses them, so ink more
         // than 40 rows high proves that the text was wrapped.
         EXPECT_GT(Table1Ink(r[0].Card(1)).height(), 40) << "several lines";
       }},
      {"HTMLFONT",
       "flag J justifies the last line of a justified paragraph; G and E leave it as it is with the own renderer",
       {Table1Tag(QStringLiteral("DejaVu Sans,14,,#000000,JUSTIFY"), lines),
        Table1Tag(QStringLiteral("DejaVu Sans,14,G,#000000,JUSTIFY"), lines),
        Table1Tag(QStringLiteral("DejaVu Sans,14,E,#000000,JUSTIFY"), lines),
        Table1Tag(QStringLiteral("DejaVu Sans,14,J,#000000,JUSTIFY"), lines)},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // G and E are held to the picture without a flag, pixel for pixel. Flag J has to differ,
         // and its difference is measured below by the place where the last line ends.
         EXPECT_EQ(r[0].Card(1), r[1].Card(1));
         EXPECT_EQ(r[0].Card(1), r[2].Card(1));
         // The last line reaches the right end of the lines above it.
         const QRect ink = Table1Ink(r[0].Card(1));
         // The search goes from the right edge inwards over the lowest nine rows of the ink, so it
         // returns the right end of the last line and ignores the longer lines above. The rows
         // come from the first card and are used for the fourth as well, since stretching a line
         // sideways leaves its height on the card unchanged.
         const auto lastRight = [&ink](const QImage& card) {
           for (int x = card.width() - 1; x >= 0; --x)
             for (int y = ink.bottom() - 8; y <= ink.bottom(); ++y)
               if (qGray(card.pixel(x, y)) < 128) return x;
           return -1;
         };
         // The right edge of the whole ink is where the justified lines end. Without J the last
         // line must stop more than 40 pixels short of it; with J it must come within 2. The first
         // check also shows that the text leaves a short last line, without which the second would
         // prove nothing.
         EXPECT_LT(lastRight(r[0].Card(1)), ink.right() - 40);
         EXPECT_NEAR(lastRight(r[3].Card(1)), ink.right(), 2);
       }},
      {"HTMLFONT",
       "flag O draws the shadow over the outline; without it the outline covers the shadow",
       {Table1Tag(QStringLiteral("DejaVu Sans,40,O,#FFFFFF,,0.05,0.05,0,#C0392B,#2E86C1,0.05"), QStringLiteral("Abc")),
        Table1Tag(QStringLiteral("DejaVu Sans,40,,#FFFFFF,,0.05,0.05,0,#C0392B,#2E86C1,0.05"), QStringLiteral("Abc"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // The text is white on a white card, so the colours to be counted are the red of the
         // shadow and the blue of the outline. Offset and outline are both 0.05 cm, about 2
         // pixels, so the two overlap heavily and the one drawn last takes pixels from the other.
         const QImage over = r[0].Card(1), under = r[1].Card(1);
         EXPECT_GT(ClaimColourCount(over, kClaimRed), 100);
         EXPECT_GT(ClaimColourCount(under, kClaimBlue), ClaimColourCount(over, kClaimBlue));
         EXPECT_LT(ClaimColourCount(under, kClaimRed), ClaimColourCount(over, kClaimRed));
       }},
      {"HTMLFONT",
       "flag R draws the outline another way than without it",
       {Table1Tag(QStringLiteral("DejaVu Sans,40,R,#FFFFFF,,0,0,0,,#2E86C1,0.05"), QStringLiteral("Abc")),
        Table1Tag(QStringLiteral("DejaVu Sans,40,,#FFFFFF,,0,0,0,,#2E86C1,0.05"), QStringLiteral("Abc"))},
       [](const QList<TClaimRun>& r) {
         Table1Differ(r);
         // A difference alone would also be found if the flag made the outline vanish. The count
         // makes sure that a blue outline is still drawn.
         EXPECT_GT(ClaimColourCount(r[0].Card(1), kClaimBlue), 100);
       }},
      {"HTMLFONT",
       "flag M: the shadow parameters are | lists, one shadow an item, all drawn",
       {Table1Tag(QStringLiteral("DejaVu Sans,20,M,#000000,,0.1|0.3,0|0.2,0,#C0392B|#2E86C1"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // The lists are read side by side: 0.1|0.3, 0|0.2 and #C0392B|#2E86C1 describe a red
         // shadow at (0.1, 0) and a blue one at (0.3, 0.2). Finding both colours on one card shows
         // that neither item was dropped. The text itself is black and adds to neither count.
         EXPECT_GT(ClaimColourCount(r[0].Card(1), kClaimRed), 20);
         EXPECT_GT(ClaimColourCount(r[0].Card(1), kClaimBlue), 20);
       }},
      {"HTMLFONT",
       "the size is whole pixels of the renderer: rounded to the nearest, with L rounded down, with D kept",
       // At 100 DPI the renderer's pixel is about 2.17 points: 31.5 points
       // are 14.5 pixels, 30.4 points 14.0 and 32.5 points 15.0.
       {Table1Tag(QStringLiteral("DejaVu Sans,31.5,L,#000000")), Table1Tag(QStringLiteral("DejaVu Sans,30.4,,#000000")),
        Table1Tag(QStringLiteral("DejaVu Sans,31.5,,#000000")), Table1Tag(QStringLiteral("DejaVu Sans,32.5,,#000000")),
        Table1Tag(QStringLiteral("DejaVu Sans,31.5,D,#000000"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // With L the 14.5 pixels of 31.5 points drop to 14, the size that 30.4 points round to.
         // Without a flag they go up to 15, the same as 32.5 points. D keeps 14.5, so its card may
         // match neither of the two; the first and third cards must differ too, or the equalities
         // would say nothing about rounding.
         EXPECT_EQ(r[0].Card(1), r[1].Card(1));
         EXPECT_EQ(r[2].Card(1), r[3].Card(1));
         EXPECT_NE(r[0].Card(1), r[2].Card(1));
         EXPECT_NE(r[4].Card(1), r[0].Card(1));
         EXPECT_NE(r[4].Card(1), r[2].Card(1));
       }},
      {"HTMLFONT",
       "the size is in points: a capital is as tall as TEXT draws it at the same size",
       {Table1Tag(QStringLiteral("DejaVu Sans,30,,#000000"), QStringLiteral("H")),
        QStringLiteral("CARDSIZE=6,3\nDPI=100\nBORDER=NONE\nCARDS=1\nFONT=DejaVu Sans,30,T,#000000\nTEXT=1,H,0,0,100%,"
                       "100%\n")},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         const int html = Table1Ink(r[0].Card(1)).height(), text = Table1Ink(r[1].Card(1)).height();
         // A capital H has a flat top and foot, so the height of its ink is the height of a
         // capital. Two different ways of drawing are compared, hence a tolerance of a tenth
         // instead of equality: a height of 40 pixels allows 4.
         EXPECT_NEAR(html, text, text / 10);
       }},
      {"HTMLFONT",
       "flag K: the tag takes the size of the tag before it in the text, its own when there is none",
       {Table1Html(QStringLiteral("DejaVu Sans,10,K,#000000\nHTMLFONT=big,DejaVu Sans,30,,#000000"),
                   QStringLiteral("<big>A</big><t>Abc</t>")),
        Table1Html(QStringLiteral("DejaVu Sans,30,,#000000\nHTMLFONT=big,DejaVu Sans,30,,#000000"),
                   QStringLiteral("<big>A</big><t>Abc</t>")),
        Table1Tag(QStringLiteral("DejaVu Sans,10,K,#000000"), QStringLiteral("Abc")),
        Table1Tag(QStringLiteral("DejaVu Sans,10,,#000000"), QStringLiteral("Abc"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // In the first script t is defined with 10 points but follows a tag of 30, so it must
         // look like the second script, where t has 30 points itself. In the last two scripts no
         // tag comes before it, and the 10 points given must stand with K as without it.
         EXPECT_EQ(r[0].Card(1), r[1].Card(1));
         EXPECT_EQ(r[2].Card(1), r[3].Card(1));
       }},
      {"HTMLFONT",
       "flag N: when HTMLTEXT fits its text, the tag keeps its size",
       {Table1Html(QStringLiteral("DejaVu Sans,40,N,#000000"), QStringLiteral("<t>Abc def ghi jkl</t>"),
                   QStringLiteral(",#FFFFFF,0,F")),
        Table1Html(QStringLiteral("DejaVu Sans,40,,#000000"), QStringLiteral("<t>Abc def ghi jkl</t>"),
                   QStringLiteral(",#FFFFFF,0,F")),
        Table1Tag(QStringLiteral("DejaVu Sans,40,,#000000"), QStringLiteral("Abc def ghi jkl"))},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // The third card is the text at its full 40 points, without fitting. With N the fitted
         // card must equal it exactly.
         EXPECT_EQ(r[0].Card(1), r[2].Card(1)) << r[0].Log();
         // This is the counterpart that gives the check above its meaning: without N the fitting
         // does change this text. If the words were short enough to fit at 40 points, the flag
         // would have nothing to prevent.
         EXPECT_NE(r[1].Card(1), r[2].Card(1)) << "fitted without N" << r[1].Log();
       }},
      {"HTMLFONT",
       "flag P: when HTMLTEXT fits its text, the tag shrinks otherwise than without it",
       {Table1Html(QStringLiteral("DejaVu Sans,30,P,#C0392B\nHTMLFONT=main,DejaVu Sans,14,,#000000"),
                   wordy + QStringLiteral("<t>Red red</t>"), QStringLiteral(",#FFFFFF,0,F,100,main")),
        Table1Html(QStringLiteral("DejaVu Sans,30,,#C0392B\nHTMLFONT=main,DejaVu Sans,14,,#000000"),
                   wordy + QStringLiteral("<t>Red red</t>"), QStringLiteral(",#FFFFFF,0,F,100,main"))},
       Table1Differ},
      {"HTMLFONT",
       "flag T: the tag is written as a table cell, <td> with the tag's style",
       {Table1Html(QStringLiteral("DejaVu Sans,14,T,#C0392B"), QStringLiteral("<table><tr><t>Abc</t></tr></table>")),
        Table1Html(plain, QStringLiteral("<table><tr><td>Abc</td></tr></table>"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         EXPECT_GT(ClaimColourCount(r[0].Card(1), kClaimRed), 20);
         // The second card has the same table with an ordinary cell and shows no red. So the red
         // of the first card comes from the style of the tag, not from the way a table is drawn.
         EXPECT_EQ(ClaimColourCount(r[1].Card(1), kClaimRed), 0);
       }},
      {"HTMLFONT",
       "flag X: the program's own renderer draws none of the tag's text",
       {Table1Tag(QStringLiteral("DejaVu Sans,14,X,#000000")), Table1Tag(plain)},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         EXPECT_EQ(Table1InkCount(r[0].Card(1)), 0);
         // The same words without the flag leave ink, so the zero above is the work of X and not
         // of an empty text or a missing font.
         EXPECT_GT(Table1InkCount(r[1].Card(1)), 50);
       }},
      {"HTMLFONT",
       "flags 1 and 2 make the tag a list, a <br> starting the next item: bullets and numbers",
       {Table1Tag(QStringLiteral("DejaVu Sans,14,1,#000000"), QStringLiteral("Abc<br>def")),
        Table1Tag(QStringLiteral("DejaVu Sans,14,2,#000000"), QStringLiteral("Abc<br>def")),
        Table1Tag(plain, QStringLiteral("Abc<br>def"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // The items stand further right than the plain lines, their marks
         // left of them, and the two lists differ in their marks.
         const QRect plainInk = Table1Ink(r[2].Card(1));
         for (int i = 0; i < 2; ++i) {
           const QImage card = r[i].Card(1);
           const QRect ink = Table1Ink(card);
           // Equal height means that the <br> gave two lines in the list as in the plain text,
           // with no blank line or extra gap between the items.
           EXPECT_EQ(ink.height(), plainInk.height()) << "two lines, list " << i + 1;
           // The box of the ink includes the bullets or numbers, so even these stand more than 20
           // pixels to the right of where the plain lines begin.
           EXPECT_GT(ink.left(), plainInk.left() + 20) << "list " << i + 1;
         }
         // Both lists have passed the same measurements of position and height, so what is left to
         // tell them apart is the marks.
         EXPECT_NE(r[0].Card(1), r[1].Card(1));
       }},
      // ---- parameters ----
      {"HTMLFONT",
       "a shadow is offset right by shadow x and down by shadow y, in the text colour when no colour is given",
       {Table1Tag(QStringLiteral("DejaVu Sans,30,,#2E86C1,,0.2,0,0,#C0392B"), QStringLiteral("Abc")),
        Table1Tag(QStringLiteral("DejaVu Sans,30,,#2E86C1,,0,0.2,0,#C0392B"), QStringLiteral("Abc")),
        Table1Tag(QStringLiteral("DejaVu Sans,30,,#2E86C1,,0.2,0,0"), QStringLiteral("Abc")),
        Table1Tag(QStringLiteral("DejaVu Sans,30,,#2E86C1"), QStringLiteral("Abc"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         const auto box = Table1ColourBox;
         // The card without a shadow gives the box of the letters alone, in the same blue. The
         // other three cards are measured against it.
         const QRect text = box(r[3].Card(1), kClaimBlue);
         const QRect right = box(r[0].Card(1), kClaimRed), down = box(r[1].Card(1), kClaimRed);
         // The offset of 0.2 cm is about 8 pixels at 100 DPI, and half of that is asked for. The
         // text covers part of its shadow, but the side the shadow moves towards stays visible, so
         // the right or bottom edge of the red box can be used; the other direction may differ by
         // one pixel at most.
         EXPECT_GT(right.right(), text.right() + 4);
         EXPECT_NEAR(right.bottom(), text.bottom(), 1);
         EXPECT_GT(down.bottom(), text.bottom() + 4);
         EXPECT_NEAR(down.right(), text.right(), 1);
         // With no shadow colour the shadow is as blue as the text, and it shows by the blue box
         // growing to the right. That no red is found rules out a leftover default in the colour
         // of the other scripts.
         EXPECT_GT(box(r[2].Card(1), kClaimBlue).right(), text.right() + 4);
         EXPECT_EQ(ClaimColourCount(r[2].Card(1), kClaimRed), 0);
       }},
      {"HTMLFONT",
       "a shadow blur softens the shadow: colours between the shadow's and the card's",
       {Table1Tag(QStringLiteral("DejaVu Sans,30,,#000000,,0.2,0,0.1,#C0392B"), QStringLiteral("Abc")),
        Table1Tag(QStringLiteral("DejaVu Sans,30,,#000000,,0.2,0,0,#C0392B"), QStringLiteral("Abc"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // Blurring mixes the colour of the shadow with the card around it, so fewer pixels keep
         // the pure red. Less than half as many must remain; a shadow that is only moved or cut a
         // little would not lose that many.
         EXPECT_LT(ClaimColourCount(r[0].Card(1), kClaimRed), ClaimColourCount(r[1].Card(1), kClaimRed) / 2);
       }},
      {"HTMLFONT",
       "an alignment places the tag's paragraph: RIGHT at the right, CENTER in the middle",
       {Table1Tag(QStringLiteral("DejaVu Sans,14,,#000000,RIGHT"), QStringLiteral("Abc")),
        Table1Tag(QStringLiteral("DejaVu Sans,14,,#000000,CENTER"), QStringLiteral("Abc")),
        Table1Tag(QStringLiteral("DejaVu Sans,14,,#000000,LEFT"), QStringLiteral("Abc"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         const int width = r[0].Card(1).width();
         // With a width of about 236 pixels the right-aligned text must begin beyond 118, the
         // centred one have its middle within 23 pixels of 118, and the left-aligned one end
         // before 59. The word is short enough for the three ranges not to meet.
         EXPECT_GT(Table1Ink(r[0].Card(1)).left(), width / 2);
         EXPECT_NEAR(Table1Ink(r[1].Card(1)).center().x(), width / 2, width / 10);
         EXPECT_LT(Table1Ink(r[2].Card(1)).right(), width / 4);
       }},
      {"HTMLFONT",
       "the indent moves the first line of a paragraph right; a negative one every line but the first; a tag "
       "without an alignment is not indented",
       {Table1Tag(QStringLiteral("DejaVu Sans,14,,#000000,LEFT,0,0,0,,,0,1"), lines),
        Table1Tag(QStringLiteral("DejaVu Sans,14,,#000000,LEFT,0,0,0,,,0,-1"), lines),
        Table1Tag(QStringLiteral("DejaVu Sans,14,,#000000,,0,0,0,,,0,1"), lines), Table1Tag(plain, lines)},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // Rows of the first line and of the second.
         const QRect ink = Table1Ink(r[3].Card(1));
         // The rows are taken from the card without an indent. With 6 rows on either side the
         // bands are 2 to 14 and 24 to 36 rows below the top of the ink, so they do not overlap
         // and each catches one line of the text.
         const int first = ink.top() + 8, second = ink.top() + 30;
         for (int i = 0; i < 2; ++i) {
           const QImage card = r[i].Card(1);
           const int a = Table1LeftInkIn(card, first - 6, first + 6), b = Table1LeftInkIn(card, second - 6, second + 6);
           // An indent of 1 cm is about 39 pixels, and more than 20 are asked for. The first card
           // must have its first line further right than the second line; the second card, with
           // -1, the other way round.
           if (i == 0)
             EXPECT_GT(a, b + 20);
           else
             EXPECT_GT(b, a + 20);
         }
         // The third script gives the same indent of 1 but leaves the alignment empty, and it has
         // to look exactly like the text with no indent at all.
         EXPECT_EQ(r[2].Card(1), r[3].Card(1));
       }},
      {"HTMLFONT",
       "the char. spacing and the angle are drawn by the own renderer as without them",
       {Table1Tag(QStringLiteral("DejaVu Sans,14,,#000000,,0,0,0,,,0,0,,0.3,30")), Table1Tag(plain),
        Table1Tag(QStringLiteral("DejaVu Sans,14,,#000000,LEFT,0,0,0,,,0,0,,0.3,30")),
        Table1Tag(QStringLiteral("DejaVu Sans,14,,#000000,LEFT"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // Spacing 0.3 and angle 30 are tried once without an alignment and once with LEFT. Each
         // card has a partner with the same alignment, so a difference between the two alignments
         // cannot disturb the comparison.
         EXPECT_EQ(r[0].Card(1), r[1].Card(1));
         EXPECT_EQ(r[2].Card(1), r[3].Card(1));
       }},
      {"HTMLFONT",
       "the CSS is added to the tag's style: an overline draws ink above the letters",
       {Table1Tag(QStringLiteral("DejaVu Sans,14,,#000000,,0,0,0,,,0,0,,0,0,\"text-decoration: overline;\"")),
        Table1Tag(plain)},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // The style text asks for a line over the words, which the HTMLFONT flags tested above do
         // not offer. Ink higher than the top of the plain letters therefore shows that the extra
         // CSS reached the renderer.
         EXPECT_LT(Table1Ink(r[0].Card(1)).top(), Table1Ink(r[1].Card(1)).top());
       }},
  };
}

// A card of 2 by 2 cm at 50 DPI (39 pixels a side) in four upright bands:
// red on the left half, then #FAFAFA, #E0E0E0 and red again at the right
// edge; the SAVE lines follow.
QString Table1SaveCard(const QString& saves) {
  // On 39 pixels the bands begin at about columns 0, 20, 29 and 35. The checks read column 5 for
  // red, 25 for #FAFAFA and 32 for #E0E0E0, each well inside its band; changing the percentages
  // means choosing those columns anew.
  return kClaimSmallCard +
         QStringLiteral(
             "CARDS=2\nRECTANGLE=1-2,0,0,50%,100%,#C0392B,#C0392B,0\n"
             "RECTANGLE=1-2,50%,0,25%,100%,#FAFAFA,#FAFAFA,0\n"
             "RECTANGLE=1-2,75%,0,15%,100%,#E0E0E0,#E0E0E0,0\n"
             "RECTANGLE=1-2,90%,0,10%,100%,#C0392B,#C0392B,0\n") +
         saves;
}

// The opacity of a saved picture at a column (in pixels) of its middle row.
int Table1AlphaAt(const TClaimRun& run, const QString& file, int x) {
  // A missing or unreadable picture gives -1, which no opacity can be. An equality check then
  // fails with a clear value instead of reading from an empty picture.
  const QImage image = run.Picture(file);
  return image.isNull() ? -1 : qAlpha(image.pixel(x, image.height() / 2));
}

// A PNG mask of 39 pixels a side whose left half is transparent.
QByteArray Table1HalfMask() {
  QImage mask(39, 39, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so the mask is first filled with opaque black and then
  // opened. Columns 0 to 18 become transparent and 19 to 38 stay opaque; the size is that of the
  // card at 50 DPI.
  mask.fill(qRgba(0, 0, 0, 255));
  for (int y = 0; y < 39; ++y)
    for (int x = 0; x < 19; ++x) mask.setPixel(x, y, qRgba(0, 0, 0, 0));
  return ClaimPngBytes(mask);
}

// One script can carry many SAVE lines, and each writes a file under its own name, so most of
// these claims need a single run and look at several of its pictures.
QList<TClaimGroup> Table1Save() {
  return {
      {"SAVE",
       "#AARRGGBB gives the colour the opacity AA; #AARRGGBBnnn also the colours up to distance nnn; a final G "
       "makes the opacity grow with the distance; several groups each apply",
       {Table1SaveCard(QStringLiteral("SAVE=1,a.png,0,0,100%,100%,#80C0392B\n"
                                      "SAVE=1,d.png,0,0,100%,100%,#00FFFFFF010\n"
                                      "SAVE=1,g.png,0,0,100%,100%,#00FFFFFF100G\n"
                                      "SAVE=1,two.png,0,0,100%,100%,#40C0392B#00FAFAFA\n"))},
       [](const QList<TClaimRun>& r) {
         const TClaimRun& run = r[0];
         EXPECT_FALSE(run.Logged(QStringLiteral("error"))) << run.Log();
         // The group #80C0392B sets red to opacity 0x80, and the neighbouring band keeps 255:
         // without a distance, other colours are not touched.
         EXPECT_EQ(Table1AlphaAt(run, QStringLiteral("a.png"), 5), 0x80) << run.Log();
         EXPECT_EQ(Table1AlphaAt(run, QStringLiteral("a.png"), 25), 255);
         // #FAFAFA lies within 10 of white, #E0E0E0 beyond.
         EXPECT_EQ(Table1AlphaAt(run, QStringLiteral("d.png"), 25), 0);
         // Each channel of #FAFAFA is 5 away from white and each of #E0E0E0 is 31 away. A distance
         // of 010 takes in the first and leaves the second opaque.
         EXPECT_EQ(Table1AlphaAt(run, QStringLiteral("d.png"), 32), 255);
         // Columns 25, 32 and 5 hold #FAFAFA, #E0E0E0 and red, in order of growing distance from
         // white. With G the opacity has to rise in that order.
         const int nearer = Table1AlphaAt(run, QStringLiteral("g.png"), 25),
                   farther = Table1AlphaAt(run, QStringLiteral("g.png"), 32),
                   farthest = Table1AlphaAt(run, QStringLiteral("g.png"), 5);
         EXPECT_LT(nearer, farther);
         EXPECT_LT(farther, farthest);
         // The nearest band must already be a little visible and the farthest not yet solid, which
         // tells a gradual change from a switch between 0 and 255. The lower bound also catches
         // the -1 of a picture that was not saved.
         EXPECT_GT(nearer, 0);
         EXPECT_LT(farthest, 255);
         // Two groups stand side by side in one parameter. Red gets 0x40 from the first and
         // #FAFAFA gets 0 from the second, while #E0E0E0, named by neither, stays opaque.
         EXPECT_EQ(Table1AlphaAt(run, QStringLiteral("two.png"), 5), 0x40);
         EXPECT_EQ(Table1AlphaAt(run, QStringLiteral("two.png"), 25), 0);
         EXPECT_EQ(Table1AlphaAt(run, QStringLiteral("two.png"), 32), 255);
       }},
      {"SAVE",
       "a mask file's transparency becomes the saved picture's",
       {Table1SaveCard(QStringLiteral("SAVE=1,m.png,0,0,100%,100%,,,half.png\n"))},
       [](const QList<TClaimRun>& r) {
         EXPECT_FALSE(r[0].Logged(QStringLiteral("transparency"))) << r[0].Log();
         // Column 5 lies in the transparent half of the mask and column 30 in the opaque one. Both
         // belong to parts of the card that are solid by themselves, so the difference comes from
         // the mask.
         EXPECT_EQ(Table1AlphaAt(r[0], QStringLiteral("m.png"), 5), 0) << r[0].Log();
         EXPECT_EQ(Table1AlphaAt(r[0], QStringLiteral("m.png"), 30), 255);
       },
       {{QStringLiteral("half.png"), Table1HalfMask()}}},
      {"SAVE",
       "the part may be an expression in braces; a | sequence in it is not picked per card; the flags may be a | "
       "list, one item a card",
       {Table1SaveCard(QStringLiteral("SAVE=1,e.png,0,0,{1/2+1/2},100%\nSAVE=1-2,p{§}.png,0|50%,0,50%,100%\n"
                                      "SAVE=1-2,r{§}.png,0,0,100%,50%,,,,,,,R|\n"))},
       [](const QList<TClaimRun>& r) {
         const TClaimRun& run = r[0];
         // {1/2+1/2} is 1 cm, half of the 2 cm card, and half of its 39 pixels comes out as 20.
         EXPECT_EQ(run.Picture(QStringLiteral("e.png")).size(), QSize(20, 39)) << run.Log();
         // If card 2 took the item 50%, the middle of its picture would fall on the pale bands.
         // Red there, and equality with card 1, show that the part starts at 0 on both. The two
         // cards are drawn alike, so equal pictures mean equal parts.
         EXPECT_EQ(ClaimPixel(run.Picture(QStringLiteral("p2.png")), 0.5, 0.5), kClaimRed);
         EXPECT_EQ(run.Picture(QStringLiteral("p2.png")), run.Picture(QStringLiteral("p1.png")));
         // The list "R|" gives R to card 1 and nothing to card 2. The part is the full width and
         // half the height, 39 by 20 pixels; turned by R it becomes 20 by 39.
         EXPECT_EQ(run.Picture(QStringLiteral("r1.png")).size(), QSize(20, 39));
         EXPECT_EQ(run.Picture(QStringLiteral("r2.png")).size(), QSize(39, 20));
       }},
      {"SAVE",
       "a third parameter names the card file style of the files in place of the deck's own; several lines write "
       "one card in several styles",
       {Table1SaveCard(QStringLiteral("CARDFILESTYLE=0.5\nCARDFILESTYLE=0,0,0,0,#000000,50,square\n"
                                      "CARDFILESTYLE=0.5,0.2,0.2,0,#000000,50,shadowed\n"
                                      "SAVE=1,own.png\nSAVE=1,sq.png,square\nSAVE=1,sh.png,shadowed\n"))},
       [](const QList<TClaimRun>& r) {
         const TClaimRun& run = r[0];
         EXPECT_FALSE(run.Logged(QStringLiteral("error"))) << run.Log();
         const QImage own = run.Picture(QStringLiteral("own.png")), square = run.Picture(QStringLiteral("sq.png")),
                      shadowed = run.Picture(QStringLiteral("sh.png"));
         ASSERT_FALSE(own.isNull()) << run.Log();
         // The script holds one style without a name, which rounds the corners, and two with
         // names. The corner pixel tells which was used: transparent for the unnamed one, opaque
         // for `square`.
         EXPECT_EQ(qAlpha(own.pixel(0, 0)), 0) << "the deck's own style rounds the corners";
         EXPECT_EQ(qAlpha(square.pixel(0, 0)), 255);
         EXPECT_EQ(square.size(), QSize(39, 39));
         // A shadow offset to the right and down has to lie outside the card, so the file becomes
         // wider than the 39 pixels of the card itself.
         EXPECT_GT(shadowed.width(), 39) << "room for the shadow";
       }},
      {"SAVE",
       "the level: a pixel nearer the corner colour than the level is not content",
       {Table1SaveCard(QStringLiteral("SAVE=1,k0.png,50%,0,50%,100%,,,,,,,K,0\n"
                                      "SAVE=1,k50.png,50%,0,50%,100%,,,,,,,K,50\n"))},
       [](const QList<TClaimRun>& r) {
         // Both lines save the right half of the card, whose corner has the colour #FAFAFA. At
         // level 0 just that band is cut away. #E0E0E0 differs from it by 26 in each channel, and
         // at level 50 that band goes as well.
         const QImage all = r[0].Picture(QStringLiteral("k0.png")), red = r[0].Picture(QStringLiteral("k50.png"));
         ASSERT_FALSE(all.isNull()) << r[0].Log();
         // From the #E0E0E0 band to the right edge, and the red band alone.
         EXPECT_EQ(ClaimPixel(all, 0.1, 0.5), 0xE0E0E0u);
         EXPECT_EQ(ClaimPixel(red, 0.1, 0.5), kClaimRed);
         // The colour at the left end shows where each picture begins; the smaller width shows
         // that the pale band was cut off and not merely painted over.
         EXPECT_LT(red.width(), all.width());
       }},
  };
}

// A deck of `cards` red cards of `size` cm a side at 20 DPI, without a
// border, on the paper of the PAGE line, its pages saved as page_<n>.png.
QString Table1Page(int cards, const QString& size, const QString& page) {
  // Each call of arg() fills the lowest placeholder still open, so the order size, cards, page is
  // tied to the numbers in the text. The size and the card count are both used twice. At 20 DPI a
  // centimetre is just under 8 pixels, which keeps whole pages small but makes checks within a
  // pixel coarse.
  return QStringLiteral(
             "CARDSIZE=%1,%1\nCARDS=%2\nDPI=20\nBORDER=NONE\n"
             "RECTANGLE=1-%2,0,0,100%,100%,#C0392B,#C0392B\nPAGE=%3\nSAVEPAGES=page.png\n")
      .arg(size)
      .arg(cards)
      .arg(page);
}

// The colour of page n at a point given in cm from its top left corner.
QRgb Table1PageAt(const TClaimRun& run, int n, double x, double y) {
  const QImage page = run.Picture(QStringLiteral("page_%1.png").arg(n));
  // A missing page reads as 0, black, which is none of the colours the page claims expect, so
  // their comparisons fail.
  if (page.isNull()) return 0;
  // Centimetres become pixels at the 20 DPI of Table1Page, cut to whole numbers: 5 cm is 39.4 and
  // reads pixel 39. The function is therefore tied to pages made by that script, and the point
  // must lie on the paper.
  return page.pixel(int(x / 2.54 * 20), int(y / 2.54 * 20)) & 0xFFFFFF;
}

QList<TClaimGroup> Table1PageClaims() {
  // These are the edge colours #1F618D and #1E8449 of the scripts below and have to be changed
  // together with them. Both differ from the red of the cards and from the blue used for other
  // claims.
  constexpr QRgb blue = 0x1F618D, green = 0x1E8449;
  return {
      {"PAGE",
       "LANDSCAPE turns the paper a quarter: the width and the height change places, whichever is larger",
       {Table1Page(1, QStringLiteral("2"), QStringLiteral("12,10,LANDSCAPE")),
        Table1Page(1, QStringLiteral("2"), QStringLiteral("12,10,PORTRAIT"))},
       [](const QList<TClaimRun>& r) {
         // 12 and 10 cm at 20 dots per inch are 95 and 79 pixels.
         EXPECT_EQ(r[0].Picture(QStringLiteral("page_1.png")).size(), QSize(79, 95)) << r[0].Log();
         // PORTRAIT leaves the paper as it was given, 95 pixels wide and 79 high, although it is
         // then wider than high. Together with the turned page above this shows that the word does
         // not sort the sides by size.
         EXPECT_EQ(r[1].Picture(QStringLiteral("page_1.png")).size(), QSize(95, 79)) << r[1].Log();
       }},
      {"PAGE",
       "each edge width is the width of the edge along its own side of the paper",
       {Table1Page(1, QStringLiteral("2"), QStringLiteral("10,10,PORTRAIT,,,,#1F618D,0.5,1,1.5,2"))},
       [blue](const QList<TClaimRun>& r) {
         const TClaimRun& run = r[0];
         // The widths 0.5, 1, 1.5 and 2 are for left, right, top and bottom. Each edge is probed
         // once inside and once just beyond its end: the right one of 1 cm begins at 9 cm on paper
         // of 10, so 9.2 is blue and 8.8 white; the bottom one of 2 cm begins at 8, so 8.2 is blue
         // and 7.7 white.
         EXPECT_EQ(Table1PageAt(run, 1, 0.3, 5), blue) << run.Log();
         EXPECT_EQ(Table1PageAt(run, 1, 0.7, 5), kClaimWhite);
         EXPECT_EQ(Table1PageAt(run, 1, 9.2, 5), blue);
         EXPECT_EQ(Table1PageAt(run, 1, 8.8, 5), kClaimWhite);
         EXPECT_EQ(Table1PageAt(run, 1, 5, 1.3), blue);
         EXPECT_EQ(Table1PageAt(run, 1, 5, 1.7), kClaimWhite);
         EXPECT_EQ(Table1PageAt(run, 1, 5, 8.2), blue);
         EXPECT_EQ(Table1PageAt(run, 1, 5, 7.7), kClaimWhite);
       }},
      {"PAGE",
       "a | list of edge colours gives each page its own in turn; the edges lie under the cards",
       {Table1Page(3, QStringLiteral("4"), QStringLiteral("6,6,PORTRAIT,,,,#1F618D|#1E8449,3"))},
       [blue, green](const QList<TClaimRun>& r) {
         const TClaimRun& run = r[0];
         // A card of 4 cm leaves room for one on paper of 6 cm, so three cards make three pages.
         // The list has two colours and starts over, which gives the third page the first colour
         // again.
         EXPECT_EQ(Table1PageAt(run, 1, 0.3, 3), blue) << run.Log();
         EXPECT_EQ(Table1PageAt(run, 2, 0.3, 3), green);
         EXPECT_EQ(Table1PageAt(run, 3, 0.3, 3), blue);
         // The card, from 1 cm on, covers the 3 cm edge.
         EXPECT_EQ(Table1PageAt(run, 1, 2, 3), kClaimRed);
       }},
      {"PAGE",
       "with flag C and BORDER=NONE crop marks in the margins mark the trim lines; the bleed is cut off",
       {QStringLiteral("CARDSIZE=3.6,3.6\nCARDS=1\nDPI=40\nBORDER=NONE\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B\n"
                       "RECTANGLE=1,0.3,0.3,3,3,#2E86C1,#2E86C1\nPAGE=10,10,PORTRAIT,C\nSAVEPAGES=page.png\n")},
       [](const QList<TClaimRun>& r) {
         const QImage page = r[0].Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(page.isNull()) << r[0].Log();
         // The card is red with a blue square of 3 cm set 0.3 cm in from every side. Red is thus
         // the colour of the bleed, and no red at all on the page means that the whole of it was
         // cut off.
         EXPECT_EQ(ClaimColourCount(page, kClaimRed), 0);
         // The trim lines of the card lie 1 and 4 cm from the top left
         // corner (pixels 16 and 63 at 40 dots per inch): marks cross the
         // left margin there, nothing between them.
         const auto dark = [&page](int x, int y0, int y1) {
           for (int y = y0; y <= y1; ++y)
             if (qGray(page.pixel(x, y)) < 128) return true;
           return false;
         };
         EXPECT_TRUE(dark(8, 14, 17));
         EXPECT_TRUE(dark(8, 61, 64));
         // Column 8 is about 0.5 cm from the paper's edge, inside the margin. Rows 25 to 55 lie
         // well between the two trim lines, so this excludes a continuous line or further marks
         // there.
         EXPECT_FALSE(dark(8, 25, 55));
         // A quarter of the way into the 10 cm page is 2.5 cm, the middle of the trimmed card that
         // lies from 1 to 4 cm. The blue there shows that the card itself is still drawn.
         EXPECT_EQ(ClaimPixel(page, 0.25, 0.25), kClaimBlue);
       }},
      {"PAGE",
       "flag H centres the cards across the page only, V down the page only",
       {Table1Page(1, QStringLiteral("3"), QStringLiteral("10,10,PORTRAIT,H")),
        Table1Page(1, QStringLiteral("3"), QStringLiteral("10,10,PORTRAIT,V")),
        Table1Page(1, QStringLiteral("3"), QStringLiteral("10,10,PORTRAIT"))},
       [](const QList<TClaimRun>& r) {
         // The page is white apart from the one red card, so the box around the red is the place
         // of that card in pixels.
         const auto red = [](const TClaimRun& run) {
           return Table1ColourBox(run.Picture(QStringLiteral("page_1.png")), kClaimRed);
         };
         const QRect across = red(r[0]), down = red(r[1]), plain = red(r[2]);
         ASSERT_FALSE(plain.isEmpty()) << r[2].Log();
         // Three 3 cm columns fill 9 cm of the 10: the block starts 0.5 cm in.
         EXPECT_EQ(across.left(), 4) << r[0].Log();
         // H may change the left edge alone and V, below, the top edge alone, so the other
         // coordinate is held to the page without a flag. The 4 pixels are 0.5 cm at 20 DPI. The
         // single card stands at the start of a block of full size; centred by itself it would
         // begin at 3.5 cm.
         EXPECT_EQ(across.top(), plain.top());
         EXPECT_EQ(down.top(), 4) << r[1].Log();
         EXPECT_EQ(down.left(), plain.left());
       }},
  };
}

// A script built in this process, whose DECK and TABLE lines lay the
// virtual table; the table is reset at the end of the scope.
class Table1Playtest : public TClaimTable {
 public:
  // Builds the script and lays its table; the deck of that name on it.
  TTableObject* Lay(const QString& script, const QString& name) {
    // The order matters: the script has to be built before its table can be laid, and the deck can
    // be looked up by name only once it lies there. A failed build gives a null pointer, which the
    // test must check before it calls Draw.
    if (!Build(script, QStringLiteral("table1_playtest"))) return nullptr;
    LayTable(800, 600);
    return Named(name);
  }
  // Double clicks the deck; the cards that drew, in order.
  QList<const TTableObject*> Draw(TTableObject* pile) {
    TTableModel& table = ProgramTable();
    // New cards are recognised by their place in the list: whatever stands behind the old end
    // after the double click was drawn by it. This relies on drawn cards being added at the end.
    const size_t before = table.Objects().size();
    // The double click names no object itself and acts on the selection, so the deck has to be
    // selected first.
    table.SelectObject(pile);
    table.DoubleClick();
    QList<const TTableObject*> drawn;
    // The pointers are borrowed from the objects the table owns. They are of use only while the
    // table keeps those objects, so the caller reads them before the helper goes out of scope.
    for (size_t i = before; i < table.Objects().size(); ++i) drawn << table.Objects()[i].get();
    return drawn;
  }
};

// Six cards in a deck named pile in the middle of the table, and the TABLE line.
QString Table1TableDeck(const QString& table) {
  // The deck lies in the middle so that a drawn card has room on all four sides. Six cards are
  // more than any case below draws, at most three.
  return QStringLiteral("CARDSIZE=2,3\nCARDS=6\nDPI=30\nDECK=1-6,pile,#C0392B,90,U,,50%,50%\nTABLE=") + table +
         QLatin1Char('\n');
}

// A card of 4 by 4 cm at 50 DPI (79 pixels a side) with a MANDALA of seed 7
// filling it, after the parameters given.
QString Table1Mandala(const QString& rest) {
  // The fixed seed makes the random part repeat from run to run, so two cards with different
  // parameters can be compared. `rest` starts with a comma, or with nothing when the box is
  // enough.
  return QStringLiteral("CARDSIZE=4,4\nCARDS=1\nDPI=50\nBORDER=NONE\nSEED=7\nMANDALA=1,0,0,100%,100%") + rest +
         QLatin1Char('\n');
}

// How many pixels are not white.
int Table1Painted(const QImage& image) {
  // In contrast to the count of dark pixels, the faintest tint counts here. Thin, smoothed strokes
  // and light colours are seen as well, and an area with 0 is completely untouched.
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) != kClaimWhite ? 1 : 0;
  return n;
}

QList<TClaimGroup> Table1MandalaClaims() {
  return {
      {"MANDALA",
       "the box may be a | sequence: each card takes its item",
       {QStringLiteral("CARDSIZE=4,4\nCARDS=2\nDPI=50\nBORDER=NONE\nSEED=7\nMANDALA=1-2,0|50%,0,50%,100%\n")},
       [](const QList<TClaimRun>& r) {
         const QImage one = r[0].Card(1), two = r[0].Card(2);
         ASSERT_FALSE(two.isNull()) << r[0].Log();
         // The card is 79 pixels wide, so the border between the halves runs through column 39.
         // Card 1 is searched in columns 0 to 38 and must be empty from 41 on; card 2 must be
         // empty up to 37 and is searched from 40. The columns left out may hold the rim of a
         // stroke from either side.
         EXPECT_GT(Table1Painted(one.copy(0, 0, 39, 79)), 50);
         EXPECT_EQ(Table1Painted(one.copy(41, 0, 38, 79)), 0);
         EXPECT_EQ(Table1Painted(two.copy(0, 0, 38, 79)), 0);
         EXPECT_GT(Table1Painted(two.copy(40, 0, 39, 79)), 50);
       }},
      {"MANDALA",
       "more ornaments, more curves and wider strokes cover more of the box",
       {Table1Mandala(QStringLiteral(",1,16,8,0.02,0.02")), Table1Mandala(QStringLiteral(",8,16,8,0.02,0.02")),
        Table1Mandala(QStringLiteral(",1,16,32,0.02,0.02")), Table1Mandala(QStringLiteral(",1,16,8,0.1,0.1"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         const int few = Table1Painted(r[0].Card(1));
         EXPECT_GT(few, 20);
         // Each script changes one thing against the first: 1 ornament becomes 8, 8 curves become
         // 32, and strokes of 0.02 become 0.1. More than twice the painted area is asked for, so
         // the scatter of a single ornament does not decide the result.
         EXPECT_GT(Table1Painted(r[1].Card(1)), few * 2) << "8 ornaments";
         EXPECT_GT(Table1Painted(r[2].Card(1)), few * 2) << "32 curves";
         EXPECT_GT(Table1Painted(r[3].Card(1)), few * 2) << "wider strokes";
       }},
      {"MANDALA",
       "with 2 symmetry turns at most, each ornament repeats itself turned half way round the centre",
       {Table1Mandala(QStringLiteral(",3,2,16"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         const QImage card = r[0].Card(1);
         int painted = 0, unmatched = 0;
         for (int y = 0; y < card.height(); ++y)
           for (int x = 0; x < card.width(); ++x) {
             // A half turn takes (x, y) to (width - 1 - x, height - 1 - y). On 79 by 79 pixels
             // (10, 20) goes to (68, 58), and the middle (39, 39) stays where it is.
             const bool here = (card.pixel(x, y) & 0xFFFFFF) != kClaimWhite;
             // Painted within a pixel of the point turned half way round.
             bool there = false;
             // The partner may lie up to one pixel off in either direction, because smoothing and
             // rounding do not fall the same way on both sides. Neighbours outside the picture are
             // skipped before they are read.
             for (int dy = -1; dy <= 1; ++dy)
               for (int dx = -1; dx <= 1; ++dx) {
                 const int tx = card.width() - 1 - x + dx, ty = card.height() - 1 - y + dy;
                 if (tx >= 0 && ty >= 0 && tx < card.width() && ty < card.height())
                   there = there || (card.pixel(tx, ty) & 0xFFFFFF) != kClaimWhite;
               }
             painted += here ? 1 : 0;
             unmatched += here && !there ? 1 : 0;
           }
         EXPECT_GT(painted, 100);
         // One painted pixel in twenty may lack a partner. The minimum of 100 above keeps an empty
         // card from passing, since that has no unmatched pixels either.
         EXPECT_LT(unmatched, painted / 20);
       }},
  };
}

// A card of 6 by 3 cm at 100 DPI with a left-aligned tag t in a border box
// of HTMLBORDER=t,<border>.
QString Table1Border(const QString& border,
                     const QString& words = QStringLiteral("aa bb cc dd ee ff gg hh ii jj kk ll mm nn oo pp qq rr")) {
  // The HTMLBORDER line travels inside the font parameter, after a line break, and therefore
  // stands between HTMLFONT and HTMLTEXT in the script. The tag is left-aligned, so the text
  // begins at the left of its box.
  return Table1Html(QStringLiteral("DejaVu Sans,14,,#000000,LEFT\nHTMLBORDER=t,") + border,
                    QStringLiteral("<t>") + words + QStringLiteral("</t>"));
}

QList<TClaimGroup> Table1BorderClaims() {
  // This border is the reference for the styles, the gaps and the rounding; the numbers that
  // follow the thickness in other scripts are added to it one at a time.
  const QString plain = QStringLiteral("RECTANGLE,#C0392B,0.1");
  return {
      {"HTMLBORDER",
       "the program's own renderer draws every style but NONE as a plain line, as RECTANGLE; NONE draws no border",
       {Table1Border(plain), Table1Border(QStringLiteral("DOTTED,#C0392B,0.1")),
        Table1Border(QStringLiteral("DASHED,#C0392B,0.1")), Table1Border(QStringLiteral("DOUBLE,#C0392B,0.1")),
        Table1Border(QStringLiteral("GROOVE,#C0392B,0.1")), Table1Border(QStringLiteral("RIDGE,#C0392B,0.1")),
        Table1Border(QStringLiteral("INSET,#C0392B,0.1")), Table1Border(QStringLiteral("OUTSET,#C0392B,0.1")),
        Table1Border(QStringLiteral("NONE,#C0392B,0.1"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // The styles are compared with this card, so it must really show a border. Otherwise
         // seven cards without one would agree just as well.
         EXPECT_GT(ClaimColourCount(r[0].Card(1), kClaimRed), 200);
         // Runs 1 to 7 are the named styles and run 8 is NONE, which is left out of the loop and
         // has to show no red at all. A style added to the list shifts both numbers.
         for (int i = 1; i < 8; ++i) EXPECT_EQ(r[i].Card(1), r[0].Card(1)) << i << r[i].Log();
         EXPECT_EQ(ClaimColourCount(r[8].Card(1), kClaimRed), 0);
       }},
      {"HTMLBORDER",
       "a thicker border; the gaps lie between the border and the text at the top, the left, the right and the "
       "bottom",
       {Table1Border(plain), Table1Border(QStringLiteral("RECTANGLE,#C0392B,0.3")),
        Table1Border(QStringLiteral("RECTANGLE,#C0392B,0.1,0.5")),
        Table1Border(QStringLiteral("RECTANGLE,#C0392B,0.1,0,0.5")),
        Table1Border(QStringLiteral("RECTANGLE,#C0392B,0.1,0,0,0.5")),
        Table1Border(QStringLiteral("RECTANGLE,#C0392B,0.1,0,0,0,0.5"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // How far the text lies inside the border on each side.
         struct TRoom {
           int top, left, right, bottom;
         };
         // Each distance goes from the outer side of the red box to the black text and so includes
         // the thickness of the border. That does not matter, because the results are compared
         // with the same distance on the plain card, whose border is equally thick.
         const auto room = [](const QImage& card) {
           const QRect box = Table1ColourBox(card, kClaimRed), text = Table1TextBox(card);
           return TRoom{text.top() - box.top(), text.left() - box.left(), box.right() - text.right(),
                        box.bottom() - text.bottom()};
         };
         const TRoom plainRoom = room(r[0].Card(1));
         // The second script has three times the thickness and the same gaps, so more than twice
         // the red is expected. It takes no part in the comparison of the gaps that follows.
         EXPECT_GT(ClaimColourCount(r[1].Card(1), kClaimRed), ClaimColourCount(r[0].Card(1), kClaimRed) * 2);
         // 0.5 cm is about 20 pixels at 100 dots per inch.
         EXPECT_GT(room(r[2].Card(1)).top, plainRoom.top + 15);
         // Runs 2 to 5 carry the gap of 0.5 cm in the first, second, third and fourth place after
         // the thickness, which are top, left, right and bottom. A gain of more than 15 of the
         // roughly 20 pixels leaves room for the text to sit a little differently.
         EXPECT_GT(room(r[3].Card(1)).left, plainRoom.left + 15);
         EXPECT_GT(room(r[4].Card(1)).right, plainRoom.right + 15);
         EXPECT_GT(room(r[5].Card(1)).bottom, plainRoom.bottom + 15);
       }},
      {"HTMLBORDER",
       "a corner rounding leaves the box's corners round",
       {Table1Border(QStringLiteral("RECTANGLE,#C0392B,0.1,0,0,0,0,0.5")), Table1Border(plain)},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // The corner is located on the card without rounding, where the box is a full rectangle.
         // At the same point the rounded card must be white.
         const QRect box = Table1ColourBox(r[1].Card(1), kClaimRed);
         EXPECT_EQ(r[1].Card(1).pixel(box.topLeft()) & 0xFFFFFF, kClaimRed);
         EXPECT_EQ(r[0].Card(1).pixel(box.topLeft()) & 0xFFFFFF, kClaimWhite);
         // The middle of the top side is still red at the same height. The white corner is thus
         // due to the rounding and not to a box that was moved or left out.
         EXPECT_EQ(r[0].Card(1).pixel(box.center().x(), box.top()) & 0xFFFFFF, kClaimRed);
       }},
      {"HTMLBORDER",
       "the background fills the box, at the opacity of alpha; a min. height is the least height inside the border",
       {Table1Border(QStringLiteral("RECTANGLE,#C0392B,0.1,0,0,0,0,0,#2E86C1"), QStringLiteral("aa")),
        Table1Border(QStringLiteral("RECTANGLE,#C0392B,0.1,0,0,0,0,0,#2E86C1,50"), QStringLiteral("aa")),
        Table1Border(QStringLiteral("RECTANGLE,#C0392B,0.1,0,0,0,0,0,#2E86C1,100,2"), QStringLiteral("aa"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         const QRect box = Table1ColourBox(r[0].Card(1), kClaimRed);
         // The point lies 20 pixels inside the right side and half way down. The text is just "aa"
         // at the left, so neither letters nor border are read there.
         const QPoint inside(box.right() - 20, box.center().y());
         const QRgb full = r[0].Card(1).pixel(inside) & 0xFFFFFF, half = r[1].Card(1).pixel(inside) & 0xFFFFFF;
         // At 50 percent the blue mixes with the white card: red (46 + 255) / 2 is 150 and blue
         // (193 + 255) / 2 is 224, each allowed to be off by 3.
         EXPECT_EQ(full, kClaimBlue);
         // Half of the blue over the white card.
         EXPECT_NEAR(qRed(half), (0x2E + 0xFF) / 2, 3);
         EXPECT_NEAR(qBlue(half), (0xC1 + 0xFF) / 2, 3);
         // 2 cm are 79 pixels at 100 dots per inch, and the border of
         // 0.1 cm adds 4 pixels above and below.
         EXPECT_NEAR(Table1ColourBox(r[2].Card(1), kClaimRed).height(), 79 + 8, 2);
       }},
      {"HTMLBORDER",
       "a max. height is drawn by the own renderer as without it",
       {Table1Border(QStringLiteral("RECTANGLE,#C0392B,0.1,0,0,0,0,0,#2E86C1,100,0,0.5")),
        Table1Border(QStringLiteral("RECTANGLE,#C0392B,0.1,0,0,0,0,0,#2E86C1,100"))},
       Table1Alike},
  };
}

// A card of 4 by 2 cm at 50 DPI (79 x 39 pixels) with a red LINE across
// its middle (row 20), from 10% to 90% of its width, with the parameters after the
// colour given.
QString Table1Line(const QString& rest, const QString& from = QStringLiteral("10%"),
                   const QString& to = QStringLiteral("90%")) {
  // The two-argument form of arg() puts both ends in at once, so the percent signs in "10%" or
  // "90%" are not searched for placeholders again. `rest` is joined on afterwards and is not
  // searched either.
  return QStringLiteral("CARDSIZE=4,2\nCARDS=1\nDPI=50\nBORDER=NONE\nLINE=1,%1,50%,%2,50%,#C0392B,").arg(from, to) +
         rest + QLatin1Char('\n');
}

// Row y of a picture: X where it is red, . elsewhere.
QString Table1RedRow(const QImage& image, int y) {
  // One letter stands for one pixel, so a place in the text is the column of the picture. That
  // lets a dash pattern be written down as it looks, and a failed check can print the whole row.
  QString row;
  for (int x = 0; x < image.width(); ++x) row += (image.pixel(x, y) & 0xFFFFFF) == kClaimRed ? u'X' : u'.';
  return row;
}

QList<TClaimGroup> Table1LineClaims() {
  return {
      {"LINE",
       "O alone draws dots with spaces between them; the pattern repeats along the line",
       {Table1Line(QStringLiteral("1px,O"), QStringLiteral("0"), QStringLiteral("100%")),
        Table1Line(QStringLiteral("1px,DDSOS"), QStringLiteral("0"), QStringLiteral("100%"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // The lines run from edge to edge, so the pattern starts at column 0. A dot is 1 pixel
         // followed by 2 empty ones, a period of 3. In DDSOS the two dashes join to 4 pixels, then
         // come a space of 2, a dot of 1 and a space of 2, a period of 9.
         EXPECT_TRUE(Table1RedRow(r[0].Card(1), 20).startsWith(QStringLiteral("X..X..X..X..X..")));
         EXPECT_TRUE(Table1RedRow(r[1].Card(1), 20).startsWith(QStringLiteral("XXXX..X..XXXX..X..XXXX..X..")));
       }},
      {"LINE",
       "the distance left out is the thickness: a 4-pixel line's dashes and spaces repeat every 12 pixels, each "
       "dash the thickness longer and each space the thickness shorter",
       {Table1Line(QStringLiteral("4px,DS"), QStringLiteral("0"), QStringLiteral("100%")),
        Table1Line(QStringLiteral("4px,DS,,,,,4px"), QStringLiteral("0"), QStringLiteral("100%"))},
       [](const QList<TClaimRun>& r) {
         // The second script gives the distance 4px openly, and equality shows that this is what
         // an empty one means. In the row, a dash of 10 and a space of 2 make the period of 12:
         // half of it is 6, and the thickness of 4 is added to the dash and taken from the space.
         Table1Alike(r);
         // The first dash is cut by the card's edge.
         EXPECT_TRUE(Table1RedRow(r[0].Card(1), 20).startsWith(QStringLiteral("XXXXXXXX..XXXXXXXXXX..XXXXXXXXXX..")))
             << Table1RedRow(r[0].Card(1), 20).toStdString();
       }},
      {"LINE",
       "the end arrow sits at the end point, the start arrow at the start point; a smaller angle brings the barbs "
       "nearer the line, a negative one closes the head with a third line",
       {Table1Line(QStringLiteral("1px,,0.5")), Table1Line(QStringLiteral("1px,,0,0.5")),
        Table1Line(QStringLiteral("1px,,0.5,0,20")), Table1Line(QStringLiteral("1px,,0.5,0,-45"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // The red pixels off the line's row, left and right of the middle.
         const auto off = [](const QImage& card, bool right) {
           QRect box;
           for (int y = 0; y < card.height(); ++y)
             for (int x = right ? 40 : 0; x < (right ? card.width() : 40); ++x)
               if (y != 20 && (card.pixel(x, y) & 0xFFFFFF) == kClaimRed) box |= QRect(x, y, 1, 1);
           return box;
         };
         // The first script sets the end arrow and the second the start arrow, the first being 0
         // there. Each must show a head on its own side and nothing on the opposite one.
         EXPECT_FALSE(off(r[0].Card(1), true).isEmpty());
         EXPECT_TRUE(off(r[0].Card(1), false).isEmpty());
         EXPECT_TRUE(off(r[1].Card(1), true).isEmpty());
         EXPECT_FALSE(off(r[1].Card(1), false).isEmpty());
         // Barbs nearer to the line reach less far up and down, so the head with angle 20 is lower
         // than the one with the angle left out.
         EXPECT_LT(off(r[2].Card(1), true).height(), off(r[0].Card(1), true).height());
         // The closed head: a column of the head red from one barb's end to the other.
         const QImage closed = r[3].Card(1);
         const QRect head = off(closed, true);
         int longest = 0;
         // The third line joins the ends of the barbs upright, since the arrow points along the
         // row. So one column must be red nearly from the top of the head to its bottom; an open
         // head has just the two barbs and the line in a column.
         for (int x = head.left(); x <= head.right(); ++x) {
           int n = 0;
           for (int y = head.top(); y <= head.bottom(); ++y) n += (closed.pixel(x, y) & 0xFFFFFF) == kClaimRed ? 1 : 0;
           longest = std::max(longest, n);
         }
         EXPECT_GE(longest, head.height() - 1);
         // The closing line adds red to the same head, which a narrower or shorter head would not
         // do.
         EXPECT_LT(ClaimColourCount(r[0].Card(1), kClaimRed), ClaimColourCount(closed, kClaimRed));
       }},
  };
}

QList<TClaimGroup> Table1RectangleClaims() {
  return {
      {"RECTANGLE",
       "the box and the angle may be | sequences and expressions in braces: each card takes its item; left out, the "
       "fill is the outline colour",
       {kClaimSmallCard + QStringLiteral("CARDS=2\nRECTANGLE=1-2,0|50%,0,{20/40},100%,#C0392B\n"),
        kClaimSmallCard + QStringLiteral("CARDS=2\nRECTANGLE=1-2,0,40%,100%,20%,#C0392B,#C0392B,1px,0|90\n")},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // 0.5 cm is half the card's 39 pixels, and the fill is red.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.25, 0.5), kClaimRed);
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.75, 0.5), kClaimWhite);
         EXPECT_EQ(ClaimPixel(r[0].Card(2), 0.25, 0.5), kClaimWhite);
         EXPECT_EQ(ClaimPixel(r[0].Card(2), 0.75, 0.5), kClaimRed);
         // A flat bar across the card, then turned upright.
         EXPECT_EQ(ClaimPixel(r[1].Card(1), 0.1, 0.5), kClaimRed);
         EXPECT_EQ(ClaimPixel(r[1].Card(1), 0.5, 0.1), kClaimWhite);
         EXPECT_EQ(ClaimPixel(r[1].Card(2), 0.1, 0.5), kClaimWhite);
         EXPECT_EQ(ClaimPixel(r[1].Card(2), 0.5, 0.1), kClaimRed);
       }},
  };
}

// A card of 4 by 2 cm at 50 DPI with a chain of two points, (0.5, 1.5) with
// its handle straight above at 0.2 in red, and (3.5, 1.5) likewise: the
// second line's colour and the rest of it given.
QString Table1Beziers(const QString& second) {
  // The two points stand at the same height with their handles straight above them, so the curve
  // is symmetrical and bends upwards. The first point is red and the second takes its colour from
  // the caller, which makes visible whose colour the curve takes.
  return QStringLiteral(
             "CARDSIZE=4,2\nCARDS=1\nDPI=50\nBORDER=NONE\nBEZIERS=1\nBEZIERS=1,0.5,1.5,0.5,0.2,#C0392B,0.1\n"
             "BEZIERS=1,3.5,1.5,3.5,0.2,") +
         second + QLatin1Char('\n');
}

QList<TClaimGroup> Table1BeziersClaims() {
  return {
      {"BEZIERS",
       "a curve takes the colour of the point it ends at, black when that is empty; the handles above the points "
       "arch it up; a thicker curve",
       {Table1Beziers(QStringLiteral("#2E86C1,0.1")), Table1Beziers(QStringLiteral(",0.1")),
        Table1Beziers(QStringLiteral("#2E86C1,0.3"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         const QImage blue = r[0].Card(1);
         // The first point is given in red, yet no red may appear: its colour would belong to a
         // curve ending there, and the chain begins at that point.
         EXPECT_EQ(ClaimColourCount(blue, kClaimRed), 0);
         const QRect arch = Table1ColourBox(blue, kClaimBlue);
         // For a cubic curve the top lies at (1.5 + 3 * 0.2 + 3 * 0.2 + 1.5) / 8 = 0.525 cm, about
         // row 10. A straight line between the points would stay near row 30.
         EXPECT_LT(arch.top(), 15) << "the top of the arch, above the points at 30 pixels";
         // With the colour left empty the same curve has to appear in black, in exactly the same
         // place.
         EXPECT_EQ(Table1ColourBox(r[1].Card(1), 0x000000), arch);
         EXPECT_GT(ClaimColourCount(r[2].Card(1), kClaimBlue), ClaimColourCount(blue, kClaimBlue) * 2);
       }},
      {"BEZIERS",
       "the end arrow sits at the line's point, the start arrow at the point before it",
       {Table1Beziers(QStringLiteral("#2E86C1,0.1,0.8")), Table1Beziers(QStringLiteral("#2E86C1,0.1,0,0.8")),
        Table1Beziers(QStringLiteral("#2E86C1,0.1"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         const QImage plainCard = r[2].Card(1);
         EXPECT_NE(r[0].Card(1), plainCard);
         // The inequality is needed for the last check below: were the card unchanged, the box of
         // changes would be empty, its right edge -1, and the comparison with the middle would
         // pass.
         EXPECT_NE(r[1].Card(1), plainCard);
         // The heads change the picture only near their own point.
         const auto changed = [&plainCard](const QImage& card) {
           QRect box;
           for (int y = 0; y < card.height(); ++y)
             for (int x = 0; x < card.width(); ++x)
               if (card.pixel(x, y) != plainCard.pixel(x, y)) box |= QRect(x, y, 1, 1);
           return box;
         };
         EXPECT_GT(changed(r[0].Card(1)).left(), plainCard.width() / 2);
         EXPECT_LT(changed(r[1].Card(1)).right(), plainCard.width() / 2);
       }},
  };
}

QList<TClaimGroup> Table1FrameDiskClaims() {
  return {
      {"FRAMEDISK",
       "A reads hexes in rows, as FRAMEHEX with A lays them: three steps hold 37 hexes, the six rays 19; without A "
       "the steps of such a grid are miscounted; O is the straight distance; frames of two groups are refused",
       {kClaimSmallCard +
            QStringLiteral("CARDS=1\n[row]=FRAMEHEX(0,0,8,8,0.5,C_A)\n[g]=FRAMEBOX(0,0,5,5,1,1,C_)\n"
                           "[ha]=FRAMEDISK(row4_5,row5_2,HA)\n[h]=FRAMEDISK(row4_5,row5_2,H)\n"
                           "[ra]=FRAMEDISK(row4_5,row1_5,RA)\n[r]=FRAMEDISK(row4_5,row1_5,R)\n"
                           "[o]=FRAMEDISK(g3_3,g3_1,O)\n"
                           "[hac]=FRAMECOUNT(ha)\n[hc]=FRAMECOUNT(h)\n[rac]=FRAMECOUNT(ra)\n[rc]=FRAMECOUNT(r)\n"
                           "[oc]=FRAMECOUNT(o)\nLOG=1,,rows [hac] [rac] [oc]\nLOG=1,,columns [hc] [rc]\n"),
        kClaimSmallCard + QStringLiteral("CARDS=1\n[row]=FRAMEHEX(0,0,8,8,0.5,C_A)\n[g]=FRAMEBOX(0,0,5,5,1,1,C_)\n"
                                         "[x]=FRAMEDISK(g3_3,row5_2)\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_EQ(r.size(), 2);
         const TClaimRun& run = r[0];
         // Three steps on a hex grid hold 1 + 6 + 12 + 18 = 37 hexes, and the rays 1 + 6 * 3 = 19.
         // For O the frame g3_1 lies two squares from g3_3, and a radius of 2 on the square grid
         // takes in 1 + 4 + 4 + 4 = 13.
         EXPECT_TRUE(run.LoggedLine(QStringLiteral("rows 37 19 13"))) << run.Log();
         EXPECT_FALSE(run.LoggedLine(QStringLiteral("columns 37 19"))) << run.Log();
         // The helper returns a check of its own, which is called here with the second run alone.
         // That script mixes a frame of g with one of row and is expected to log this message.
         ClaimLabelsRefused({QStringLiteral("FRAMEDISK function must use frames from the same group")})(r[1]);
       }},
  };
}

// The colour tables of a GIF file: the size of its global table (0 when it
// has none) followed by the size of each frame's own table (0 when the frame
// has none); empty when the bytes are no GIF.
QList<int> Table1GifTables(const QByteArray& gif) {
  // The signature and the screen descriptor together take 13 bytes; anything shorter has no size
  // to read. An empty list is different from {0}, which is a GIF without a global table and
  // without frames.
  if (!gif.startsWith("GIF8") || gif.size() < 13) return {};
  // Reading past the end gives 0, which is also the length that ends a row of sub-blocks. A file
  // that is cut short therefore ends the walk instead of being read beyond its bytes.
  const auto byte = [&gif](qsizetype i) { return i < gif.size() ? int(quint8(gif[i])) : 0; };
  // Past the data sub-blocks that start at i.
  const auto skipBlocks = [&](qsizetype i) {
    while (i < gif.size() && byte(i) != 0) i += byte(i) + 1;
    // Every sub-block is a length byte followed by that many bytes, and a length of 0 closes the
    // row. For 3, a, b, c, 0 at position i the loop stops at i + 4, and the result i + 5 is the
    // first byte after it.
    return i + 1;
  };
  const int screen = byte(10);
  // The high bit says whether a table is there, and the low three bits give its size as a power of
  // two: 7 means 2 << 7 = 256 colours, 1 means 4, 0 means 2.
  const int global = (screen & 0x80) ? 2 << (screen & 7) : 0;
  QList<int> tables = {global};
  // A table has 3 bytes for each colour, so 256 colours put the first block at 13 + 768 = 781;
  // without a global table it is at 13.
  qsizetype i = 13 + 3 * global;
  while (i < gif.size()) {
    if (byte(i) == 0x21) {
      // An extension starts with its mark and a label byte, and the sub-blocks follow. Its
      // content, such as the frame's delay, is of no interest here, but it must be stepped over
      // exactly to find the next frame.
      i = skipBlocks(i + 2);
    } else if (byte(i) == 0x2C) {
      const int flags = byte(i + 9);
      const int local = (flags & 0x80) ? 2 << (flags & 7) : 0;
      tables << local;
      // The frame's descriptor is 10 bytes long with the flags in the last one. After it come the
      // frame's own table, if any, one byte for the code size and then the picture data in
      // sub-blocks.
      i = skipBlocks(i + 10 + 3 * local + 1);
    } else {
      // The end mark of the file, or any byte that begins neither kind of block, ends the walk
      // with the tables found so far.
      break;
    }
  }
  return tables;
}

// Two cards, red and blue, each with a white top-left quarter, and the
// SAVEGIFA line.
QString Table1Gif(const QString& line) {
  // Each card has exactly two colours, white and its own, and the pair has three together. The
  // palette sizes below are worked out from these numbers, so a further colour on a card changes
  // them.
  return QStringLiteral(
             "CARDSIZE=2,2\nDPI=30\nBORDER=NONE\nCARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#C0392B|#2E86C1\n"
             "RECTANGLE=1-2,0,0,50%,50%,#FFFFFF\nSAVEGIFA=") +
         line + QLatin1Char('\n');
}

QList<TClaimGroup> Table1GifClaims() {
  return {
      {"SAVEGIFA",
       "O writes one palette for all frames, where each frame has its own without it; P makes each palette only as "
       "large as its colours need",
       {Table1Gif(QStringLiteral("a.gif,100")), Table1Gif(QStringLiteral("a.gif,100,O")),
        Table1Gif(QStringLiteral("a.gif,100,P")), Table1Gif(QStringLiteral("a.gif,100,OP"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         const auto tables = [](const TClaimRun& run) { return Table1GifTables(run.File(QStringLiteral("a.gif"))); };
         // The list reads global table, first frame, second frame. Without flags both frames bring
         // 256 colours of their own; with O the 256 move to the front and the frames have none.
         EXPECT_EQ(tables(r[0]), QList<int>({0, 256, 256})) << r[0].Log();
         EXPECT_EQ(tables(r[1]), QList<int>({256, 0, 0}));
         // Two colours a frame, three in all (a table holds a power of two).
         EXPECT_EQ(tables(r[2]), QList<int>({0, 2, 2}));
         // Three colours do not fit into a table of 2, and the next size is 4.
         EXPECT_EQ(tables(r[3]), QList<int>({4, 0, 0}));
       }},
      {"SAVEGIFA",
       "with T white is transparent when the colour is left out, the colour given otherwise",
       {Table1Gif(QStringLiteral("a.gif,100,T")), Table1Gif(QStringLiteral("a.gif,100,T,#C0392B")),
        Table1Gif(QStringLiteral("a.gif,100"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // The two points lie in the white quarter and in the coloured rest of the first card. A
         // file that is missing or cannot be read gives -1, which matches neither 0 nor 255.
         const auto alpha = [](const TClaimRun& run, double fx, double fy) {
           const QImage first = QImage::fromData(run.File(QStringLiteral("a.gif")), "GIF");
           return first.isNull() ? -1 : qAlpha(first.pixel(int(fx * first.width()), int(fy * first.height())));
         };
         EXPECT_EQ(alpha(r[0], 0.25, 0.25), 0) << r[0].Log();
         EXPECT_EQ(alpha(r[0], 0.75, 0.75), 255);
         // When a colour is given, it replaces white instead of joining it: the white quarter
         // stays solid and the red becomes clear. The run without T, checked last, shows that
         // white is not transparent by itself.
         EXPECT_EQ(alpha(r[1], 0.25, 0.25), 255);
         EXPECT_EQ(alpha(r[1], 0.75, 0.75), 0);
         EXPECT_EQ(alpha(r[2], 0.25, 0.25), 255);
       }},
  };
}

// A blue PNG picture of 20 pixels a side whose bottom left pixel, the
// colour PAGEIMAGE leaves out, is white.
QByteArray Table1BluePng() {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(QColor(QRgb(kClaimBlue)));
  // Were this corner blue too, blue would be the colour that is left out and the picture would
  // vanish from the page.
  image.setPixel(0, 19, qRgb(255, 255, 255));
  return ClaimPngBytes(image);
}

QList<TClaimGroup> Table1PageImageClaims() {
  // A card of 8 cm takes a whole page of 10 by 12 cm, so the deck has an odd and an even page.
  // Centred by HV, the card leaves 1 cm free at the left and right and 2 cm above and below, where
  // the picture can be seen beside it.
  const QString deck = QStringLiteral(
      "CARDSIZE=8,8\nCARDS=2\nDPI=20\nBORDER=NONE\nRECTANGLE=1-2,0,0,100%,100%,#C0392B,#C0392B\n"
      "PAGE=10,12,PORTRAIT,HV\nSAVEPAGES=page.png\nSAVEPDF=deck.pdf\n");
  return {
      {"PAGEIMAGE",
       "the picture is drawn on the PDF's pages as on the printed ones, E leaving it off the even pages; with P it "
       "is centred on the paper, as much room left below as above",
       {deck + QStringLiteral("PAGEIMAGE=blue.png,E\n"), deck + QStringLiteral("PAGEIMAGE=blue.png,P\n")},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // There is one entry for each page: E removes the picture from the second page, which
         // then shows the red of the card, while P leaves it on both.
         EXPECT_EQ(ClaimPdfPages(r[0], QStringLiteral("deck.pdf")), QStringList({"blue", "red"})) << r[0].Log();
         EXPECT_EQ(ClaimPdfPages(r[1], QStringLiteral("deck.pdf")), QStringList({"blue", "blue"})) << r[1].Log();
         // A square picture on paper of 10 x 12 cm: 1 cm free above and below.
         const QImage page = r[1].Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(page.isNull()) << r[1].Log();
         // The column is 0.2 cm from the left edge, beside the card. The picture fills the width
         // of 10 cm and so covers 1 to 11 cm of the height; the rows read are at about 0.5, 11.5
         // and 6 cm.
         EXPECT_EQ(ClaimPixel(page, 0.02, 0.04), kClaimWhite);
         EXPECT_EQ(ClaimPixel(page, 0.02, 0.96), kClaimWhite);
         EXPECT_EQ(ClaimPixel(page, 0.02, 0.5), kClaimBlue);
       },
       {{QStringLiteral("blue.png"), Table1BluePng()}}},
  };
}

QList<TClaimGroup> Table1PolyClaims() {
  return {
      {"POLY",
       "a point's place may be a | sequence: each card takes its item",
       {kClaimSmallCard +
        QStringLiteral("CARDS=2\nPOLY=1-2,0|100%,0\nPOLY=1-2,50%,100%\nPOLY=1-2,0|100%,100%,#C0392B\n")},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // A triangle standing on the left edge on card 1, on the right edge on card 2.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.1, 0.5), kClaimRed);
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.9, 0.5), kClaimWhite);
         EXPECT_EQ(ClaimPixel(r[0].Card(2), 0.1, 0.5), kClaimWhite);
         EXPECT_EQ(ClaimPixel(r[0].Card(2), 0.9, 0.5), kClaimRed);
       }},
      {"POLY",
       "the outline colour may be a gradient: at 0 degrees its first colour at the right side, its last at the left",
       {kClaimSmallCard + QStringLiteral("CARDS=1\nPOLY=1,0,0\nPOLY=1,100%,0\nPOLY=1,100%,100%\n"
                                         "POLY=1,0,100%,#FF0000#0000FF@0,EMPTY,0.3\n")},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // The outline of 0.3 cm runs along the edge of the card with half its thickness, about 3
         // pixels, inside. At 0.03 and 0.97 of the width the points are on it, near the two ends
         // of the gradient but not at them, so the channels are compared with a margin instead of
         // exact colours.
         const QRgb left = ClaimPixel(r[0].Card(1), 0.03, 0.5), right = ClaimPixel(r[0].Card(1), 0.97, 0.5);
         EXPECT_GT(qBlue(left), qRed(left) + 100) << std::hex << left;
         EXPECT_GT(qRed(right), qBlue(right) + 100) << std::hex << right;
         // The fill is EMPTY, so the middle of the card stays white and the colours at the sides
         // belong to the outline alone.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.5), kClaimWhite);
       }},
  };
}

QList<TClaimGroup> Table1CounterClaims() {
  return {
      {"COUNTER",
       "a whole-number counter rounds its value to the nearest whole number, a half to the even one; a decimal "
       "counter keeps it; step and limit may be expressions; the counters keep their values on the next cards",
       {kClaimSmallCard + QStringLiteral("CARDS=2\nCOUNTER=1,A,2.7\nCOUNTER=1,B,5,{1+1},{4*3}\nCOUNTER=1,CC,2.7\n"
                                         "COUNTER=1,D,2.5\nCOUNTER=1,E,3.5\nCOUNTER=1,F,-2.5\n"
                                         "LOG=1-2,,c{§} {A} {B} {B} {B} {B} {CC} {D} {E} {F}\n")},
       [](const QList<TClaimRun>& r) {
         // Value 5, step 2 and limit 12 read 5, 7, 9 and 11; the next
         // reading, 13, goes back to 5.
         EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("c1 3 5 7 9 11 2.7 2 4 -2"))) << r[0].Log();
         // On both cards 2.7 reads 3 for A and stays 2.7 for CC, while the halves 2.5, 3.5 and
         // -2.5 go to the even neighbours 2, 4 and -2. These counters have no step, so reading
         // them on card 1 leaves them unchanged. B is read four times on a card, and its fifth
         // reading is the first on card 2.
         EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("c2 3 5 7 9 11 2.7 2 4 -2"))) << r[0].Log();
       }},
  };
}

// The red runs of row 20 of a card, as their lengths from the left.
QList<int> Table1RedRuns(const QImage& card) {
  // A row like XX.XXX gives 2 and 3; the gaps are not recorded. The row number is fixed, so the
  // function suits the cards of 39 rows with a line across their middle.
  QList<int> runs;
  int run = 0;
  for (int x = 0; x < card.width(); ++x) {
    if ((card.pixel(x, 20) & 0xFFFFFF) == kClaimRed) {
      ++run;
    } else if (run > 0) {
      runs << run;
      run = 0;
    }
  }
  // A run that touches the right edge has no gap after it to close it and is added here.
  if (run > 0) runs << run;
  return runs;
}

QList<TClaimGroup> Table1EdgeClaims() {
  // A red line 0.2 cm (4 pixels) thick across a card of 4 by 2 cm at 50 DPI.
  const auto across = [](const QString& edge) {
    return QStringLiteral("CARDSIZE=4,2\nCARDS=1\nDPI=50\nBORDER=NONE\nEDGE=1,") + edge +
           QStringLiteral("\nLINE=1,0,50%,100%,50%,#C0392B,0.2\n");
  };
  // This line ends at 20% and 80% of the width, so a tip that reaches past the ends still lies on
  // the card and can be measured.
  const auto tip = [](const QString& edge) {
    return QStringLiteral("CARDSIZE=4,2\nCARDS=1\nDPI=50\nBORDER=NONE\nEDGE=1,") + edge +
           QStringLiteral("\nLINE=1,20%,50%,80%,50%,#C0392B,0.3\n");
  };
  // The three points form a triangle without a fill, whose corners at the foot are sharp enough
  // for the kinds of joint to differ in width.
  const auto corner = [](const QString& edge) {
    return QStringLiteral("CARDSIZE=4,2\nCARDS=1\nDPI=50\nBORDER=NONE\nEDGE=1,") + edge +
           QStringLiteral("\nPOLY=1,10%,80%\nPOLY=1,50%,10%\nPOLY=1,90%,80%,#C0392B,EMPTY,0.3\n");
  };
  return {
      {"EDGE",
       "DOT draws dots, DASH dashes, DASHDOT a dash and a dot in turn, DASHDOTDOT a dash and two dots; a CUSTOM "
       "pattern's D and S are twice the thickness, O a dot",
       {across(QStringLiteral("DOT")), across(QStringLiteral("DASH")), across(QStringLiteral("DASHDOT")),
        across(QStringLiteral("DASHDOTDOT")), across(QStringLiteral("CUSTOM,DDSOS,FLAT"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         // Long runs (dashes) as L, short ones (dots) as s, the last run,
         // cut by the card's edge, left out.
         const auto kinds = [](const TClaimRun& run) {
           // A dot is about as long as the line is thick, 4 pixels, so a run of 8 or more counts
           // as a dash. The last run may be cut short and would turn a dash into a dot; removing
           // it from an empty list is not allowed, hence the test.
           QList<int> runs = Table1RedRuns(run.Card(1));
           if (!runs.isEmpty()) runs.removeLast();
           QString k;
           for (int n : runs) k += n >= 8 ? u'L' : u's';
           return k.toStdString();
         };
         EXPECT_EQ(kinds(r[0]).find('L'), std::string::npos) << kinds(r[0]);
         EXPECT_EQ(kinds(r[1]).find('s'), std::string::npos) << kinds(r[1]);
         // The pattern is looked for anywhere in the row, since the start of the line may fall
         // within it. For DASHDOT five runs and for DASHDOTDOT six are needed, so one chance dash
         // and dot do not satisfy it.
         EXPECT_NE(kinds(r[2]).find("LsLsL"), std::string::npos) << kinds(r[2]);
         EXPECT_NE(kinds(r[3]).find("LssLss"), std::string::npos) << kinds(r[3]);
         // At a thickness of 4 each D and S is 8 pixels: the two dashes join to 16, a space of 8
         // follows, then a dot of 1 pixel and another space of 8. The pattern starts over after 33
         // pixels.
         EXPECT_TRUE(Table1RedRow(r[4].Card(1), 20).startsWith(QStringLiteral("XXXXXXXXXXXXXXXX........X........XXXX")))
             << Table1RedRow(r[4].Card(1), 20).toStdString();
       }},
      {"EDGE",
       "CUSTOM with an empty pattern is OS; with none at all the line is refused",
       {across(QStringLiteral("CUSTOM,")), across(QStringLiteral("CUSTOM,OS")), across(QStringLiteral("CUSTOM"))},
       [](const QList<TClaimRun>& r) {
         // Just the first two runs draw their line with a pattern. The third one is expected to
         // log a message, so it is kept out of a comparison that demands equal cards.
         Table1Alike(r.mid(0, 2));
         EXPECT_TRUE(r[2].Logged(QStringLiteral("You must specify a custom edge pattern"))) << r[2].Log();
       }},
      {"EDGE",
       "ROUND and SQUARE tips reach past the line's ends by half its thickness, SQUARE with square corners; FLAT "
       "ends at them",
       {tip(QStringLiteral("SOLID,,ROUND")), tip(QStringLiteral("SOLID,,SQUARE")), tip(QStringLiteral("SOLID,,FLAT"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         const QRect round = Table1ColourBox(r[0].Card(1), kClaimRed),
                     square = Table1ColourBox(r[1].Card(1), kClaimRed), flat = Table1ColourBox(r[2].Card(1), kClaimRed);
         // Half the thickness of 0.3 cm is about 3 pixels, and both kinds of tip reach equally
         // far, so their boxes are the same. More than 1 pixel beyond the flat line is asked for
         // at either end.
         EXPECT_EQ(round, square);
         EXPECT_LT(square.left(), flat.left() - 1);
         EXPECT_GT(square.right(), flat.right() + 1);
         // What separates the two is the corner of the common box: red when the tip is square,
         // white when the round tip curves away from it.
         EXPECT_EQ(r[1].Card(1).pixel(square.topLeft()) & 0xFFFFFF, kClaimRed);
         EXPECT_EQ(r[0].Card(1).pixel(round.topLeft()) & 0xFFFFFF, kClaimWhite);
       }},
      {"EDGE",
       "a MITER corner comes to a point past a ROUND one, a BEVEL corner is cut short of it",
       {corner(QStringLiteral("SOLID,,FLAT,ROUND")), corner(QStringLiteral("SOLID,,FLAT,BEVEL")),
        corner(QStringLiteral("SOLID,,FLAT,MITER"))},
       [](const QList<TClaimRun>& r) {
         Table1Built(r);
         const QRect round = Table1ColourBox(r[0].Card(1), kClaimRed), bevel = Table1ColourBox(r[1].Card(1), kClaimRed),
                     miter = Table1ColourBox(r[2].Card(1), kClaimRed);
         // The corners at the foot point outwards to the left and right, so the width of the whole
         // outline shows how far a joint reaches: farthest as a point, less as an arc, least when
         // cut off. The top corner has no part in the width.
         EXPECT_GT(miter.width(), round.width());
         EXPECT_GT(round.width(), bevel.width());
       }},
  };
}

}  // namespace

TEST(Table1Claims, WhatTheTablesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("table1_claims"));
  QList<TClaimGroup> claims;
  // The functions are called here to build their lists, and the lists are joined in this order. A
  // new function with claims has to be added to these braces, or its claims are not checked.
  for (const auto& page :
       {Table1HtmlFont, Table1Save, Table1PageClaims, Table1MandalaClaims, Table1BorderClaims, Table1LineClaims,
        Table1RectangleClaims, Table1BeziersClaims, Table1FrameDiskClaims, Table1GifClaims, Table1PageImageClaims,
        Table1PolyClaims, Table1CounterClaims, Table1EdgeClaims})
    claims += page();
  CheckClaimGroups(claims, work + QStringLiteral("/groups"));
}

// TABLE: the number a double click draws; where the drawn cards go by R, B,
// L and U; O moves the place round the deck after each card.
TEST(Table1Claims, TableDrawsWhereItsFlagsSay) {
  // `sides` must have one letter for each card in `drawn`, in the order they are drawn, because
  // the loop below reads both by the same index.
  struct TCase {
    const char* table;
    int drawn;
    const char* sides;  // of each drawn card: r, b, l, u
  };
  // In "3,RO" the cards go right, below and left: the place moves on a quarter round the deck
  // after every card. "2,R" without O puts both on the right, and "1,UR" shows that U has
  // precedence over R when both are given.
  for (const TCase& c : {TCase{"1,R", 1, "r"}, TCase{"1,L", 1, "l"}, TCase{"1,U", 1, "u"}, TCase{"1,B", 1, "b"},
                         TCase{"2,R", 2, "rr"}, TCase{"3,RO", 3, "rbl"}, TCase{"1,UR", 1, "u"}}) {
    SCOPED_TRACE(c.table);
    // A new helper for each case starts from a freshly laid table, so cards drawn in one case are
    // not found in the next.
    Table1Playtest play;
    TTableObject* pile = play.Lay(Table1TableDeck(QLatin1String(c.table)), QStringLiteral("pile"));
    ASSERT_TRUE(pile) << play.Log();
    // The rectangle is copied before the double click, so the cards are compared with the place
    // the deck had when they were drawn.
    const QRectF deck = pile->Location;
    const QList<const TTableObject*> drawn = play.Draw(pile);
    // This has to stop the test when the number is wrong, since the loop reads drawn[i] for every
    // expected card.
    ASSERT_EQ(drawn.size(), c.drawn) << play.Log();
    for (int i = 0; i < c.drawn; ++i) {
      const QRectF card = drawn[i]->Location;
      // The comparisons are strict and use the facing sides, so a card must lie completely clear
      // of the deck and not just be shifted. The vertical coordinate grows downwards: a card above
      // has its bottom at a smaller value than the top of the deck.
      switch (c.sides[i]) {
        case 'r':
          EXPECT_GT(card.left(), deck.right()) << i;
          break;
        case 'l':
          EXPECT_LT(card.right(), deck.left()) << i;
          break;
        case 'u':
          EXPECT_LT(card.bottom(), deck.top()) << i;
          break;
        case 'b':
          EXPECT_GT(card.top(), deck.bottom()) << i;
          break;
      }
    }
  }
}

// INPUTTEXT's flags F, G, C and R: one button each beside the answer, F
// choosing any file, G a picture file, C a colour and R a gradient, each
// writing its choice as the answer.
TEST(Table1Claims, InputTextButtonsPickWhatTheirFlagsSay) {
  // The dialog keeps its place in the settings: in a folder of its own, so
  // that the runs of the program after this test find the settings as they
  // were.
  const TClaimConfigFolder config(FreshScratchFolder(QStringLiteral("table1_input_config")), {});
  // The list is filled by the function given to the dialog, which holds a reference to it. It is
  // declared before the dialog and therefore outlives it.
  QStringList filters;
  TInputDialogServices services;
  services.OpenFileName = [&filters](const QString& filter, const QString&) {
    filters << filter;
    // The answer carries the number of the call, so the second file button can be told from the
    // first: had its click done nothing, the text would still end in 1.
    return QStringLiteral("chosen-file-%1").arg(filters.size());
  };
  // Fixed answers take the place of the colour and gradient windows, so no window waits for a user
  // while the test runs.
  services.PickColor = [](const QString&) { return QStringLiteral("#C0392B"); };
  services.PickGradient = [](const QString&) { return QStringLiteral("#FF0000#0000FF@90"); };
  TInputRow row;
  row.Name = QStringLiteral("ART");
  row.Prompt = QStringLiteral("Art:");
  // The starting text differs from all four answers, so a button without effect is noticed at the
  // first check as well.
  row.Value = QStringLiteral("none");
  row.LineIndex = QStringLiteral("1");
  // The order of the letters is the order of the buttons, and the indices 0 to 3 below follow it.
  row.Buttons = QStringLiteral("FGCR");
  TInputRequest request;
  request.Rows = {row};
  TfrmInput dialog(services);
  // The row with its buttons and its edit exists only after this call, so the reference below is
  // taken afterwards.
  dialog.SetRequest(request);
  const QList<QPushButton*>& buttons = dialog.Row(0).Buttons;
  // The test ends here if the number differs, as the clicks below use fixed indices.
  ASSERT_EQ(buttons.size(), 4);
  QLineEdit* edit = dialog.Row(0).Edit;
  // click() runs the connected code before it returns, so the answer can be read on the next line
  // without an event loop.
  buttons[0]->click();
  EXPECT_EQ(edit->text(), QStringLiteral("chosen-file-1"));
  buttons[1]->click();
  EXPECT_EQ(edit->text(), QStringLiteral("chosen-file-2"));
  // Both file buttons use the same function and differ in the filter they pass. Exactly two calls
  // are expected before the filters are looked at by index.
  ASSERT_EQ(filters.size(), 2);
  EXPECT_EQ(filters[0], QStringLiteral("All files (*)"));
  EXPECT_TRUE(filters[1].contains(QStringLiteral("*.png"))) << filters[1].toStdString();
  // The filter of the picture button names endings such as *.png and offers no entry for all
  // files, which is what sets it apart from the first button.
  EXPECT_FALSE(filters[1].contains(QStringLiteral("(*)"))) << "pictures only";
  buttons[2]->click();
  // Each answer replaces the text in the line instead of being added to it; the file name of the
  // click before is gone.
  EXPECT_EQ(edit->text(), QStringLiteral("#C0392B"));
  buttons[3]->click();
  EXPECT_EQ(edit->text(), QStringLiteral("#FF0000#0000FF@90"));
}
