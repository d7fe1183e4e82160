// What the parameter and flag tables of HTMLTEXT, COLORCHANGE, TRACK, POLYGON,
// FRAMEBEZIER, PDFMODULE, BRUSH, PAGEFONT, SAVESHOWCASE, HTMLFONTSTEP,
// OVERSAMPLE, FONT, HTMLMARGINS, VECTOR and BATCH say, checked against the
// program: each row's claim is a small script (or scripts compared), all built
// in one run of the program (the batch files in a second, with batch files
// allowed), whose log and cards are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The smallest rectangle that holds the dark pixels of a picture (empty on a
// blank one).
QRect Table2Ink(const QImage& image) {
  // A default QRect is null, and uniting a null rectangle with another gives the other one, so the
  // first dark pixel sets the result. A blank or null picture leaves it null: isEmpty() is true
  // and width and height are 0, which makes size comparisons such as "taller than twice the width"
  // fail by themselves.
  QRect ink;
  // Dark means a qGray below 128. Pure red (87), pure blue (39) and the claims' red #C0392B (101)
  // count as dark, while white (255) does not, so coloured text and red pictures are ink here as
  // well as black letters.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
  return ink;
}

// Whether a picture holds a pixel of exactly that colour.
bool Table2Holds(const QImage& image, QRgb colour) {
  // The comparison is exact, so a letter edge blended with its background does not count. The
  // colour has to appear unblended somewhere, as it does inside a thick enough stroke.
  return ClaimColourCount(image, colour) > 0;
}

// Checks that no line of the runs was refused or named as wrong.
void Table2NothingRefused(const QList<TClaimRun>& runs) {
  // EXPECT rather than ASSERT lets the loop go on, so one pass reports the log of each run that
  // complained, not just the first.
  for (const TClaimRun& r : runs) {
    // The first letter is left off so that the word is found whether or not the log writes it with
    // a capital.
    EXPECT_FALSE(r.Logged(QStringLiteral("rror"))) << r.Log();
    EXPECT_FALSE(r.Logged(QStringLiteral("rong"))) << r.Log();
    EXPECT_FALSE(r.Logged(QStringLiteral("not found"))) << r.Log();
  }
}

// ---- HTMLTEXT ----

// A card of `size` cm at 100 DPI with the tags b (black), r (red) and g
// (blue) in DejaVu Sans of `points`, and the lines after it.
QString Table2Html(const QString& lines, const QString& size = QStringLiteral("3,2"), int points = 24) {
  // The size fills %1 once and the points fill %2 in each of the three font lines. The caller's
  // lines are joined on after the substitution, so nothing in them can be taken for a place
  // marker. Two cards are made because the S flag only shows its effect on the card after the
  // fitted one.
  return QStringLiteral(
             "CARDSIZE=%1\nDPI=100\nBORDER=NONE\nCARDS=2\nHTMLFONT=b,DejaVu Sans,%2,,#000000\n"
             "HTMLFONT=r,DejaVu Sans,%2,,#FF0000\nHTMLFONT=g,DejaVu Sans,%2,,#0000FF\n")
             .arg(size)
             .arg(points) +
         lines + QLatin1Char('\n');
}

// HTMLTEXT of `text` over the whole 3 by 2 card with the flags, in tag b.
QString Table2HtmlFlags(const QString& flags, const QString& text = QStringLiteral("Ab"),
                        const QString& before = QString()) {
  // The two-argument form of arg() fills both markers in one pass, so a text that itself held %2
  // would stay as written. The lines in `before` come ahead of HTMLTEXT, so what they draw lies
  // under the text box. The result ends in a line break, which lets callers append further script
  // lines directly.
  return Table2Html(before + QStringLiteral("HTMLTEXT=1,%1,0,0,3,2,#FFFFFF,0,%2,100,b").arg(text, flags));
}

// A small red picture as the bytes of a PNG file.
QByteArray Table2RedPng() {
  QImage red(8, 8, QImage::Format_RGB32);
  // One flat colour lets a test find the picture on a card, and judge its size, by counting pixels
  // of exactly this red.
  red.fill(kClaimRed);
  return ClaimPngBytes(red);
}

// Each group holds a command, the claim in words, the scripts, a check and, where needed, files to
// put beside the script. The check gets its runs in the order of the scripts, so r[1] belongs to
// the second script, and reordering scripts means renumbering the check. Checks are called after
// this function has returned, so they capture no local by reference.
QList<TClaimGroup> Table2HtmlText() {
  // The box tests put this under the text. Its red shows whether the white box let the card
  // through.
  const QString red = QStringLiteral("RECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\n");
  // The | gives the two cards different texts: the first a sentence too long for the box, the
  // second the short "Go" that shows which font size the second card began with.
  const QString fitText = QStringLiteral("Draw two cards now and again and again|Go");
  return {
      {"HTMLTEXT",
       "flag H mirrors the text from left to right, flag V from top to bottom",
       {Table2HtmlFlags(QString()), Table2HtmlFlags(QStringLiteral("H")), Table2HtmlFlags(QStringLiteral("V"))},
       [](const QList<TClaimRun>& r) {
         // This comes first in the checks so that a script line the program refused shows up with
         // its log before the comparisons that would fail because of it.
         Table2NothingRefused(r);
         const QImage plain = r[0].Card(1);
         ASSERT_FALSE(plain.isNull()) << r[0].Log();
         // A text that was its own mirror image would pass the next line even if H did nothing.
         // This rules that out for the sideways case.
         EXPECT_NE(plain, r[1].Card(1));
         // mirrored() takes the horizontal switch first and the vertical one second. The
         // comparison is of whole pictures, so the flagged card has to be an exact reflection of
         // the plain one, not merely look turned.
         EXPECT_EQ(plain.mirrored(true, false), r[1].Card(1));
         EXPECT_EQ(plain.mirrored(false, true), r[2].Card(1));
       }},
      {"HTMLTEXT",
       "flag R writes one character a line: the text stands taller than wide",
       {Table2HtmlFlags(QStringLiteral("R"), QStringLiteral("ABC")), Table2HtmlFlags(QString(), QStringLiteral("ABC"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // No separate check for a blank card is needed: an empty rectangle has height and width
         // 0, and 0 is not greater than 0, so the comparisons below fail.
         const QRect down = Table2Ink(r[0].Card(1)), across = Table2Ink(r[1].Card(1));
         EXPECT_GT(down.height(), 2 * down.width()) << r[0].Log();
         EXPECT_GT(across.width(), 2 * across.height()) << r[1].Log();
       }},
      {"HTMLTEXT",
       "flag B lets the card under the box show through",
       {Table2HtmlFlags(QStringLiteral("B"), QStringLiteral("Ab"), red),
        Table2HtmlFlags(QString(), QStringLiteral("Ab"), red)},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // The point at 80% of both sides lies inside the box, which covers the whole card, and
         // has to be one the letters leave free. It then shows either the box's white or the red
         // beneath it.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.8, 0.8), kClaimRed) << r[0].Log();
         EXPECT_EQ(ClaimPixel(r[1].Card(1), 0.8, 0.8), kClaimWhite) << r[1].Log();
       }},
      {"HTMLTEXT",
       "flags 2, 4 and 8 draw the text otherwise than without them",
       {Table2HtmlFlags(QString()), Table2HtmlFlags(QStringLiteral("2")), Table2HtmlFlags(QStringLiteral("4")),
        Table2HtmlFlags(QStringLiteral("8"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // Run 0 is the card without flags. A difference alone would also be met by a card on
         // which the text vanished, so each flagged card must hold ink too.
         for (int i = 1; i < 4; ++i) {
           EXPECT_NE(r[i].Card(1), r[0].Card(1)) << r[i].Log();
           EXPECT_FALSE(Table2Ink(r[i].Card(1)).isEmpty()) << r[i].Log();
         }
       }},
      {"HTMLTEXT",
       "flag F shrinks a text too large for its box until it fits; flag S starts the next card from that reduction, "
       "so a short text there is drawn small, where F draws it at its size",
       {Table2HtmlFlags(QStringLiteral("F"), fitText)
            .replace(QStringLiteral("HTMLTEXT=1,"), QStringLiteral("HTMLTEXT=1-2,")),
        Table2HtmlFlags(QStringLiteral("S"), fitText)
            .replace(QStringLiteral("HTMLTEXT=1,"), QStringLiteral("HTMLTEXT=1-2,")),
        Table2HtmlFlags(QString(), fitText)},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // Runs 0 and 1 carry the text on both cards with F and S. Run 2 writes only card 1,
         // without fitting, as the measure of how far the text would otherwise reach.
         const QRect fitted = Table2Ink(r[0].Card(1)), unfitted = Table2Ink(r[2].Card(1));
         ASSERT_FALSE(fitted.isEmpty()) << r[0].Log();
         // 2 cm at 100 DPI is 79 pixels, so the fitted text has to end above row 75, while the
         // unfitted one below must reach row 77 or 78, the last two rows of the card.
         EXPECT_LT(fitted.bottom(), r[0].Card(1).height() - 4) << "the text ends inside the box";
         EXPECT_GE(unfitted.bottom(), r[2].Card(1).height() - 2) << "without F it runs past the box";
         // Card 2 says "Go" in both runs, so any difference in width comes from the font size. S
         // has to leave it less than half as wide as F does.
         const QRect goF = Table2Ink(r[0].Card(2)), goS = Table2Ink(r[1].Card(2));
         EXPECT_LT(goS.width() * 2, goF.width()) << r[1].Log();
       }},
      {"HTMLTEXT",
       "flag P cuts the text into a near-square block of lines of equal length, even inside a word",
       {Table2HtmlFlags(QStringLiteral("P"), QStringLiteral("abcdefghi")),
        Table2HtmlFlags(QString(), QStringLiteral("abcdefghi"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // Nine letters suit a square of three lines of three. The limits are looser than that:
         // more than one and a half times the height of the single line and less than three
         // quarters of its width.
         const QRect block = Table2Ink(r[0].Card(1)), line = Table2Ink(r[1].Card(1));
         EXPECT_GT(block.height(), line.height() * 3 / 2) << r[0].Log();
         EXPECT_LT(block.width(), line.width() * 3 / 4) << r[0].Log();
       }},
      {"HTMLTEXT",
       "flag D makes each span a block of its own with the rich-text renderer: the spanned word goes below",
       {Table2HtmlFlags(QStringLiteral("ID"), QStringLiteral("a<span>b</span>")),
        Table2HtmlFlags(QStringLiteral("I"), QStringLiteral("a<span>b</span>"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // Both scripts carry I, so D is the only difference between them. With b moved below a,
         // the ink grows in height and loses width.
         const QRect divs = Table2Ink(r[0].Card(1)), spans = Table2Ink(r[1].Card(1));
         EXPECT_GT(divs.height(), spans.height() * 3 / 2) << r[0].Log();
         EXPECT_LT(divs.width(), spans.width()) << r[0].Log();
       }},
      {"HTMLTEXT",
       "the paragraph tag goes on each paragraph the separator marks; with flag U a | list of tags is used in turn",
       {Table2Html(QStringLiteral("HTMLTEXT=1,aaa/bbb/ccc,0,0,3,2,#FFFFFF,0,U,100,,r|g,/")),
        Table2Html(QStringLiteral("HTMLTEXT=1,aaa/bbb/ccc,0,0,3,2,#FFFFFF,0,,100,,r,/"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         const QImage turn = r[0].Card(1), one = r[1].Card(1);
         ASSERT_FALSE(turn.isNull()) << r[0].Log();
         // Red and blue are the pure colours of the tags r and g from Table2Html. Finding both
         // shows that the list was used in turn rather than its first tag alone.
         EXPECT_TRUE(Table2Holds(turn, 0xFF0000)) << r[0].Log();
         EXPECT_TRUE(Table2Holds(turn, 0x0000FF)) << r[0].Log();
         // The third paragraph, at the right of the second line, is red again.
         const QRect ink = Table2Ink(turn);
         // The scan runs down one column two pixels in from the right end of the ink, because the
         // outermost columns may hold only blended edge pixels that are not exactly red. Had the
         // third paragraph taken the blue tag, no pure red would stand there.
         bool redRight = false;
         for (int y = ink.top(); y <= ink.bottom(); ++y)
           redRight = redRight || (turn.pixel(ink.right() - 2, y) & 0xFFFFFF) == 0xFF0000;
         EXPECT_TRUE(redRight);
         EXPECT_TRUE(Table2Holds(one, 0xFF0000)) << r[1].Log();
         // The second script has the single tag r and no U, so its three paragraphs are red and no
         // blue may appear.
         EXPECT_FALSE(Table2Holds(one, 0x0000FF)) << r[1].Log();
       }},
      {"HTMLTEXT",
       "flags C, N, W, Z, X and Q leave the card as without them with the program's own renderer and the rich-text one",
       {Table2HtmlFlags(QString()), Table2HtmlFlags(QStringLiteral("CNWZ")), Table2HtmlFlags(QStringLiteral("XQ")),
        Table2HtmlFlags(QStringLiteral("I")), Table2HtmlFlags(QStringLiteral("ICNWZ")),
        Table2HtmlFlags(QStringLiteral("IXQ"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // The comparisons below ask for equal cards, which two blank cards would also satisfy, so
         // the base card must hold text first.
         ASSERT_FALSE(Table2Ink(r[0].Card(1)).isEmpty()) << r[0].Log();
         EXPECT_EQ(r[1].Card(1), r[0].Card(1)) << r[1].Log();
         EXPECT_EQ(r[2].Card(1), r[0].Card(1)) << r[2].Log();
         // Runs 3 to 5 carry I. They are compared with run 3, not run 0, so that a difference
         // between the two renderers is not mistaken for an effect of the flags.
         EXPECT_EQ(r[4].Card(1), r[3].Card(1)) << r[4].Log();
         EXPECT_EQ(r[5].Card(1), r[3].Card(1)) << r[5].Log();
       }},
      {"HTMLTEXT",
       "flag Y keeps the HTML file the program's own renderer was given, beside the script, and draws as without it",
       {Table2HtmlFlags(QStringLiteral("Y")), Table2HtmlFlags(QString())},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         EXPECT_EQ(r[0].Card(1), r[1].Card(1));
         // The file's name is not fixed by the claim, so any file ending in .html counts. The run
         // without Y must have none, which shows that the file comes from the flag.
         bool html = false;
         for (const QString& file : r[0].OtherFiles()) html = html || file.endsWith(QStringLiteral(".html"));
         EXPECT_TRUE(html) << r[0].OtherFiles().join(u' ').toStdString();
         EXPECT_TRUE(r[1].OtherFiles().filter(QStringLiteral(".html")).isEmpty());
       }},
      {"HTMLTEXT",
       "the angle turns the text clockwise: at 90 it reads downwards at the right of the box",
       {Table2Html(QStringLiteral("HTMLTEXT=1,Abcd,0,0,3,3,#FFFFFF,90,I,100,b"), QStringLiteral("3,3")),
        Table2Html(QStringLiteral("HTMLTEXT=1,Abcd,0,0,3,3,#FFFFFF,0,I,100,b"), QStringLiteral("3,3"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // The card and the box are both 3 by 3 cm, so the text has the same room before and after
         // the quarter turn.
         const QRect turned = Table2Ink(r[0].Card(1)), plain = Table2Ink(r[1].Card(1));
         ASSERT_FALSE(plain.isEmpty()) << r[1].Log();
         EXPECT_GT(turned.height(), turned.width()) << r[0].Log();
         // 3 cm at 100 DPI is 118 pixels, so the turned text has to begin to the right of column
         // 59.
         EXPECT_GT(turned.left(), r[0].Card(1).width() / 2) << "at the right";
         // The capital A, first, is at the top: the top rows hold more ink than
         // a lower-case letter's rows at the bottom reach to the left.
         EXPECT_LT(turned.top(), 5);
       }},
      {"HTMLTEXT",
       "flag L measures the text: a later TEXTLIMIT line reads the bottom of the text, without it that of the box",
       {Table2HtmlFlags(QStringLiteral("L"), QStringLiteral("Ab")) +
            QStringLiteral("TEXTLIMIT=1\nLOG=1,,bottom {TB}\n"),
        Table2HtmlFlags(QString(), QStringLiteral("Ab")) + QStringLiteral("TEXTLIMIT=1\nLOG=1,,bottom {TB}\n")},
       [](const QList<TClaimRun>& r) {
         // The box runs from 0 to 2 cm, so without L the log reads exactly "bottom 2". With L it
         // has to be a value from 1 up to but not including 2, seen as "bottom 1." with decimals
         // after it.
         Table2NothingRefused(r);
         EXPECT_FALSE(r[0].LoggedLine(QStringLiteral("bottom 2"))) << r[0].Log();
         EXPECT_TRUE(r[0].Logged(QStringLiteral("bottom 1."))) << r[0].Log();
         EXPECT_TRUE(r[1].LoggedLine(QStringLiteral("bottom 2"))) << r[1].Log();
       }},
      {"HTMLTEXT",
       "the rich-text renderer does not fit by J or G: the card is drawn as without them",
       {Table2HtmlFlags(QStringLiteral("IJ")), Table2HtmlFlags(QStringLiteral("IG")),
        Table2HtmlFlags(QStringLiteral("I"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         ASSERT_FALSE(Table2Ink(r[2].Card(1)).isEmpty()) << r[2].Log();
         EXPECT_EQ(r[0].Card(1), r[2].Card(1)) << r[0].Log();
         EXPECT_EQ(r[1].Card(1), r[2].Card(1)) << r[1].Log();
       }},
      {"HTMLTEXT",
       "without O a key inside a tag is left alone; with O it is replaced there too, and the card changes",
       {Table2HtmlFlags(QString(), QStringLiteral("<span title=zz>Ab</span>"),
                        QStringLiteral("HTMLIMAGE=1,zz,dot.png,0.5,0.5\n")),
        Table2HtmlFlags(QStringLiteral("O"), QStringLiteral("<span title=zz>Ab</span>"),
                        QStringLiteral("HTMLIMAGE=1,zz,dot.png,0.5,0.5\n")),
        Table2HtmlFlags(QString(), QStringLiteral("<span title=zz>Ab</span>"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         ASSERT_FALSE(Table2Ink(r[2].Card(1)).isEmpty()) << r[2].Log();
         // The key zz stands only inside the span's title. Without O the card must equal the one
         // made with no HTMLIMAGE line at all, so the key neither drew a picture nor disturbed the
         // text.
         EXPECT_EQ(r[0].Card(1), r[2].Card(1)) << r[0].Log();
         EXPECT_NE(r[1].Card(1), r[2].Card(1)) << r[1].Log();
       },
       {{QStringLiteral("dot.png"), Table2RedPng()}}},
      {"HTMLTEXT",
       "with M a picture in the text shrinks with the fonts when F fits the text; without M it keeps its size",
       {Table2HtmlFlags(QStringLiteral("FM"), QStringLiteral("zz Draw two cards now and again and again"),
                        QStringLiteral("HTMLIMAGE=1,zz,dot.png,0.6,0.6\n")),
        Table2HtmlFlags(QStringLiteral("F"), QStringLiteral("zz Draw two cards now and again and again"),
                        QStringLiteral("HTMLIMAGE=1,zz,dot.png,0.6,0.6\n"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // The letters are black, so the red pixels belong to the picture alone and their number
         // measures its area.
         const int shrunk = ClaimColourCount(r[0].Card(1), kClaimRed), kept = ClaimColourCount(r[1].Card(1), kClaimRed);
         // 24 by 24 is 576 pixels. Asking for more than 400 leaves room for edge pixels that
         // scaling has blended away from the exact red.
         EXPECT_GT(kept, 400) << "0.6 cm at 100 DPI is 24 pixels a side" << r[1].Log();
         EXPECT_GT(shrunk, 0) << r[0].Log();
         // Area falls with the square of the side, so a limit of three quarters is met once the
         // side has shrunk to about 87% or less.
         EXPECT_LT(shrunk, kept * 3 / 4) << r[0].Log();
       },
       {{QStringLiteral("dot.png"), Table2RedPng()}}},
      {"HTMLTEXT",
       "alpha 50 lets the card under the box show through half",
       {Table2Html(red + QStringLiteral("HTMLTEXT=1,Ab,0,0,3,2,#FFFFFF,0,,50,b"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // The point near the lower right corner has to be free of letters, so it shows only the
         // white box mixed with the red card.
         const QRgb mixed = ClaimPixel(r[0].Card(1), 0.95, 0.95);
         // With alpha 50 each channel lies half way between card and box: red (192 + 255) / 2 =
         // 223, green (57 + 255) / 2 = 156 and blue (43 + 255) / 2 = 149. The 3 allows for
         // rounding in the blend.
         EXPECT_NEAR(qRed(mixed), (0xC0 + 0xFF) / 2, 3) << r[0].Log();
         EXPECT_NEAR(qGreen(mixed), (0x39 + 0xFF) / 2, 3);
         EXPECT_NEAR(qBlue(mixed), (0x2B + 0xFF) / 2, 3);
       }},
      {"HTMLTEXT",
       "the width factor stretches the text across and the height factor up and down with the program's own renderer "
       "(50: to half); the rich-text renderer draws the text unstretched",
       {Table2Html(QStringLiteral("HTMLTEXT=1,Ab,0,0,3,2,#FFFFFF,0,,100,b")),
        Table2Html(QStringLiteral("HTMLTEXT=1,Ab,0,0,3,2,#FFFFFF,0,,100,b,,,50")),
        Table2Html(QStringLiteral("HTMLTEXT=1,Ab,0,0,3,2,#FFFFFF,0,,100,b,,,100,50")),
        Table2Html(QStringLiteral("HTMLTEXT=1,Ab,0,0,3,2,#FFFFFF,0,I,100,b")),
        Table2Html(QStringLiteral("HTMLTEXT=1,Ab,0,0,3,2,#FFFFFF,0,I,100,b,,,200,200"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // The names tell which factor is given: `wide` has the width factor 50, `tall` the height
         // factor 50. Each is checked to halve its own direction and to leave the other as it was,
         // within a few pixels of rounding.
         const QRect plain = Table2Ink(r[0].Card(1)), wide = Table2Ink(r[1].Card(1)), tall = Table2Ink(r[2].Card(1));
         ASSERT_FALSE(plain.isEmpty()) << r[0].Log();
         EXPECT_NEAR(wide.width(), plain.width() / 2, 3) << r[1].Log();
         EXPECT_NEAR(wide.height(), plain.height(), 2);
         EXPECT_NEAR(tall.height(), plain.height() / 2, 3) << r[2].Log();
         EXPECT_NEAR(tall.width(), plain.width(), 2);
         // The rich-text run with both factors at 200 must match its own base exactly, since that
         // renderer leaves the text unstretched.
         EXPECT_EQ(r[4].Card(1), r[3].Card(1)) << r[4].Log();
       }},
  };
}

// ---- COLORCHANGE ----

// A small card of `cards` cards, its left half `left` and right half `right`,
// and the lines after it.
QString Table2Halves(const QString& left, const QString& right, const QString& lines, int cards = 1) {
  // The card range of both rectangles is left empty, which puts the halves on each card of the
  // script. arg(cards) fills %1, the lowest marker, and the pair then fills %2 and %3, used twice
  // each for outline and fill.
  return kClaimSmallCard +
         QStringLiteral("CARDS=%1\nRECTANGLE=,0,0,50%,100%,%2,%2,0\nRECTANGLE=,50%,0,50%,100%,%3,%3,0\n")
             .arg(cards)
             .arg(left, right) +
         lines + QLatin1Char('\n');
}

// How many colours a picture holds.
int Table2Colours(const QImage& image) {
  // The alpha byte is masked off, so pixels that differ only in alpha count as one colour. A null
  // picture has no rows and gives 0.
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
  return int(colours.size());
}

// Most of these groups compare a card of two flat halves before and after the change. Two colours
// with one sharp edge make it plain whether an effect recoloured, mixed or merely moved pixels.
QList<TClaimGroup> Table2ColorChange() {
  const QString white = QStringLiteral("#FFFFFF"), red = QStringLiteral("#C0392B");
  // 25 digits for a 5 by 5 square, read row by row. The 13th, the only one that is not 0, stands
  // for the pixel itself.
  const QString only = QStringLiteral("0000000000001000000000000");
  return {
      {"COLORCHANGE",
       "the level is how far each of red, green and blue may differ from the source colour",
       {Table2Halves(QStringLiteral("#C8392B"), QStringLiteral("#C5342E"),
                     QStringLiteral("COLORCHANGE=1,0,0,100%,100%,#C0392B,#2E86C1,8\n"
                                    "COLORCHANGE=2,0,0,100%,100%,#C0392B,#2E86C1,7\n"
                                    "COLORCHANGE=3,0,0,100%,100%,#C0392B,#2E86C1,4"),
                     3)},
       [](const QList<TClaimRun>& r) {
         // The limit is inclusive and applies to each channel alone. Level 8 takes the left half,
         // 8 off in red, and the right. Level 7 spares the left but takes the right, whose largest
         // difference is 5. Level 4 spares the right too. A limit on the sum, 5 + 5 + 3 = 13,
         // would already have spared the right half at level 8.
         Table2NothingRefused(r);
         // Left: red 8 more; right: red 5 more, green 5 less, blue 3 more.
         ClaimCardPixels({{1, 25, 50, kClaimBlue},
                          {1, 75, 50, kClaimBlue},
                          {2, 25, 50, 0xC8392B},
                          {2, 75, 50, kClaimBlue},
                          {3, 75, 50, 0xC5342E}})(r[0]);
       }},
      {"COLORCHANGE",
       "with H a matching pixel keeps its hue, saturation and lightness offset: a lighter red becomes a lighter blue",
       {Table2Halves(red, QStringLiteral("#D04A3C"),
                     QStringLiteral("COLORCHANGE=1,0,0,100%,100%,#C0392B,#2E86C1,20,H"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // A pixel of exactly the source colour has no offset to keep, so it must come out as
         // exactly the target.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.25, 0.5), kClaimBlue) << r[0].Log();
         // The right half, #D04A3C, is 16, 17 and 17 above the source, which is within the level
         // of 20. It has to turn blue but stay lighter than the target, not become the target
         // itself.
         const QRgb lighter = ClaimPixel(r[0].Card(1), 0.75, 0.5);
         EXPECT_NE(lighter, kClaimBlue);
         EXPECT_GT(qBlue(lighter), qRed(lighter)) << "blue";
         EXPECT_GT(qGray(lighter), qGray(kClaimBlue)) << "lighter";
       }},
      {"COLORCHANGE",
       "with L the level is measured otherwise than in red, green and blue: a red 8 brighter changes at level 0",
       {Table2Halves(QStringLiteral("#C8392B"), white,
                     QStringLiteral("COLORCHANGE=1,0,0,100%,100%,#C0392B,#2E86C1,0,L\n"
                                    "COLORCHANGE=2,0,0,100%,100%,#C0392B,#2E86C1,0,R"),
                     2)},
       [](const QList<TClaimRun>& r) {
         // Card 2 runs the same line with R in place of L. There the red that is 8 brighter stays,
         // so the change on card 1 comes from how L measures the distance.
         Table2NothingRefused(r);
         ClaimCardPixels({{1, 25, 50, kClaimBlue}, {1, 75, 50, kClaimWhite}, {2, 25, 50, 0xC8392B}})(r[0]);
       }},
      {"COLORCHANGE",
       "B blurs the box: colours between the two halves appear at their edge, whatever the source colour",
       {Table2Halves(red, white, QStringLiteral("COLORCHANGE=1,0,0,100%,100%,#000000,#000000,1,B")),
        Table2Halves(red, white, QStringLiteral("COLORCHANGE=1,0,0,100%,100%,#123456,#000000,1,B")),
        Table2Halves(red, white, QString())},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // The untouched card holds exactly the two colours of its halves, so any further colour
         // in the blurred card comes from the blur and not from the edge between the rectangles.
         EXPECT_EQ(Table2Colours(r[2].Card(1)), 2);
         EXPECT_GT(Table2Colours(r[0].Card(1)), 2) << r[0].Log();
         // The point a tenth of the way across the 39-pixel card is well clear of the edge near
         // the middle, where the blur has only red to mix.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.1, 0.5), kClaimRed) << "far from the edge it stays";
         // The two lines differ only in the source colour, one of them a colour the card does not
         // hold, so equal cards show that it is not consulted.
         EXPECT_EQ(r[1].Card(1), r[0].Card(1));
       }},
      {"COLORCHANGE",
       "N moves pixels about without new colours; with C they are jittered by the level, and level 2 jitters them "
       "without C",
       {Table2Halves(red, white, QStringLiteral("COLORCHANGE=1,0,0,100%,100%,#000000,#000000,1,N")),
        Table2Halves(red, white, QStringLiteral("COLORCHANGE=1,0,0,100%,100%,#000000,#000000,1,NC")),
        Table2Halves(red, white, QStringLiteral("COLORCHANGE=1,0,0,100%,100%,#000000,#000000,30,NC")),
        Table2Halves(red, white, QStringLiteral("COLORCHANGE=1,0,0,100%,100%,#000000,#000000,1,N,,,,40"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         const QImage noise = r[0].Card(1);
         ASSERT_FALSE(noise.isNull()) << r[0].Log();
         // Exactly two colours means that pixels were swapped or copied, not mixed.
         EXPECT_EQ(Table2Colours(noise), 2);
         EXPECT_GT(ClaimColourCount(noise, kClaimWhite), 0);
         int moved = 0;  // red pixels in the white half
         // Column 20 is at the start of the white half of the 39-pixel card, near enough to the
         // edge for a 5 by 5 neighbourhood to reach the red side.
         for (int y = 0; y < noise.height(); ++y) moved += (noise.pixel(20, y) & 0xFFFFFF) == kClaimRed ? 1 : 0;
         EXPECT_GT(moved, 0);
         // Run 2 has NC at level 30 and run 3 has N alone with 40 as the second level. Both must
         // scatter the two colours into many shades. Run 1, NC at level 1, is checked for refusals
         // only.
         EXPECT_GT(Table2Colours(r[2].Card(1)), 10) << r[2].Log();
         EXPECT_GT(Table2Colours(r[3].Card(1)), 10) << r[3].Log();
       }},
      {"COLORCHANGE",
       "an effect does not use the source colour, which may be left empty",
       {Table2Halves(red, white, QStringLiteral("COLORCHANGE=1,0,0,100%,100%,,#000000,0,I")),
        Table2Halves(red, white, QStringLiteral("COLORCHANGE=1,0,0,100%,100%,#2E86C1,#000000,0,I"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // The effect turns the white half black. Checking one known result first keeps the
         // comparison below from passing on two cards that were simply left alone.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.75, 0.5), 0x000000u) << r[0].Log();
         EXPECT_EQ(r[0].Card(1), r[1].Card(1));
       }},
      {"COLORCHANGE",
       "the schema's digits weigh the 5 by 5 neighbours: a schema of the middle pixel alone leaves blur and noise "
       "nothing to move",
       {Table2Halves(red, white, QStringLiteral("COLORCHANGE=1,0,0,100%,100%,#000000,#000000,1,B,,%1").arg(only)),
        Table2Halves(red, white, QStringLiteral("COLORCHANGE=1,0,0,100%,100%,#000000,#000000,1,N,,%1").arg(only)),
        Table2Halves(red, white, QString())},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // Run 2 has no COLORCHANGE line. The other two must equal it exactly, as the only
         // neighbour with any weight is the pixel itself.
         ASSERT_FALSE(r[2].Card(1).isNull()) << r[2].Log();
         EXPECT_EQ(r[0].Card(1), r[2].Card(1)) << r[0].Log();
         EXPECT_EQ(r[1].Card(1), r[2].Card(1)) << r[1].Log();
       }},
  };
}

// ---- TRACK ----

// The columns (or rows) where a row y (or a column x) of a picture holds
// dark ink, each run of dark pixels counted once at its first pixel.
QList<int> Table2DarkRuns(const QImage& image, int at, bool alongRow) {
  // `at` must lie inside the picture, since each pixel is read without a range check. Dark pixels
  // at 3, 4, 5 and 9 give the list 3, 9. A null picture has a length of 0 and gives an empty list.
  QList<int> runs;
  bool inside = false;
  const int n = alongRow ? image.width() : image.height();
  for (int i = 0; i < n; ++i) {
    const bool dark = qGray(alongRow ? image.pixel(i, at) : image.pixel(at, i)) < 128;
    if (dark && !inside) runs.append(i);
    // Set for light pixels too, so that a gap ends the run and the next dark pixel is recorded as
    // a new one.
    inside = dark;
  }
  return runs;
}

// Whether the part of a picture in the rectangle holds dark ink.
bool Table2InkIn(const QImage& image, const QRect& part) {
  // The part must lie inside the picture: copy() fills whatever is outside with zero pixels, whose
  // grey value is 0, and they would count as dark ink.
  return Table2Ink(image.copy(part)).isValid();
}

QList<TClaimGroup> Table2Track() {
  // A 4 cm card of 79 pixels; a section from left to right along its middle.
  const QString card = QStringLiteral("CARDSIZE=4,4\nDPI=50\nBORDER=NONE\nCARDS=1\n");
  // The section is 1 cm wide around y = 2, so it covers 1.5 to 2.5 cm, about rows 30 to 49 at 50
  // DPI. With two lanes the middle line is near row 39, and rows 34 and 44 run inside the first
  // and second lane. The checks below rely on these rows.
  const auto across = [card](const QString& rest) {
    return card + QStringLiteral("TRACK=1,0.2,2,3.8,2,1,#000000,") + rest + QLatin1Char('\n');
  };
  // A section up the left side, then one to the right joined to it.
  const auto joined = [card](const QString& flags, const QString& rest = QString()) {
    // The first section ends at y = 1 and the second begins at x = 1, which leaves the corner
    // square of about 20 pixels empty for the links. The right-hand lines, 0.5 cm off the centre,
    // pass at 0.9 cm, about pixel 18. The left-hand ones lie 0.1 cm outside the card, so their
    // link is seen only where it crosses the corner.
    return card + QStringLiteral("TRACK=1,0.4,3,0.4,1,1,#000000,2,2,SE,0.04\nTRACK=1,1,0.4,3.5,0.4,1,#000000,2,2,") +
           flags + QStringLiteral(",0.04") + rest + QLatin1Char('\n');
  };
  return {
      {"TRACK",
       "the lanes lie side by side across the track width: 2 lanes have 3 lines 1 cm apart in all, 3 lanes 4 lines",
       {across(QStringLiteral("2,4,,0.04")), across(QStringLiteral("3,4,,0.04"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // Column 8 lies just after the section's start at 0.2 cm (pixel 4) and before the first
         // cross line, a quarter of the 3.6 cm further on. Going down it meets only the lines
         // along the track.
         const QList<int> two = Table2DarkRuns(r[0].Card(1), 8, false), three = Table2DarkRuns(r[1].Card(1), 8, false);
         ASSERT_EQ(two.size(), 3) << r[0].Log();
         EXPECT_NEAR(two.last() - two.first(), 20, 1) << "1 cm at 50 DPI";
         ASSERT_EQ(three.size(), 4) << r[1].Log();
         EXPECT_NEAR(three.last() - three.first(), 20, 1);
       }},
      {"TRACK",
       "4 spaces along a lane are cut by 3 cross lines; S adds one at the start, E one at the end",
       {across(QStringLiteral("2,4,,0.04")), across(QStringLiteral("2,4,S,0.04")),
        across(QStringLiteral("2,4,SE,0.04"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // Row 34 runs inside the first lane, between its lines, so each dark run on it is one
         // cross line.
         const QList<int> none = Table2DarkRuns(r[0].Card(1), 34, true), start = Table2DarkRuns(r[1].Card(1), 34, true),
                          both = Table2DarkRuns(r[2].Card(1), 34, true);
         ASSERT_EQ(none.size(), 3) << r[0].Log();
         ASSERT_EQ(start.size(), 4) << r[1].Log();
         EXPECT_LT(start.first(), none.first()) << "at the start, on the left";
         // Adding the start line must not shift the others, so the last cross line stays at the
         // same pixel.
         EXPECT_EQ(start.last(), none.last());
         ASSERT_EQ(both.size(), 5) << r[2].Log();
         EXPECT_GT(both.last(), none.last());
       }},
      {"TRACK",
       "H staggers the lanes' cross lines by half a space",
       {across(QStringLiteral("2,4,H,0.04"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // One space is 3.6 / 4 = 0.9 cm, about 18 pixels, so lanes staggered by half a space have
         // their cross lines about 9 pixels apart. A line running through both lanes would give a
         // distance near 0, well under the limit of 5.
         const QList<int> one = Table2DarkRuns(r[0].Card(1), 34, true), two = Table2DarkRuns(r[0].Card(1), 44, true);
         ASSERT_FALSE(one.isEmpty()) << r[0].Log();
         ASSERT_FALSE(two.isEmpty());
         for (int x : one)
           for (int y : two) EXPECT_GT(std::abs(x - y), 5) << "no cross line runs through both lanes";
       }},
      {"TRACK",
       "the pattern DS dashes the lines",
       {across(QStringLiteral("1,1,,0.04,1,1,DS")), across(QStringLiteral("1,1,,0.04"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // Row 30 is the track's upper line. With one lane and one space there are no cross lines,
         // so a solid line makes a single run and dashes make several.
         EXPECT_GT(Table2DarkRuns(r[0].Card(1), 30, true).size(), 3) << r[0].Log();
         EXPECT_EQ(Table2DarkRuns(r[1].Card(1), 30, true).size(), 1) << r[1].Log();
       }},
      {"TRACK",
       "L and C link each line to the previous section's, straight or curved; without them nothing joins them",
       {joined(QStringLiteral("L")), joined(QStringLiteral("C")), joined(QString())},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // The square lies within the gap between the sections, whose ends are near pixel 20, so
         // ink in it belongs to a link.
         const QRect corner(1, 1, 18, 18);
         EXPECT_TRUE(Table2InkIn(r[0].Card(1), corner)) << r[0].Log();
         EXPECT_TRUE(Table2InkIn(r[1].Card(1), corner)) << r[1].Log();
         EXPECT_NE(r[0].Card(1), r[1].Card(1));
         // The smaller square keeps a few pixels away from the ends of both sections, so that
         // their own lines are not taken for a link.
         EXPECT_FALSE(Table2InkIn(r[2].Card(1), QRect(1, 1, 14, 14))) << r[2].Log();
       }},
      {"TRACK",
       "R leaves out the link of the outermost right line (the inner corner of a left turn), F that of the outermost "
       "left one (the outer corner)",
       {joined(QStringLiteral("C")), joined(QStringLiteral("CR")), joined(QStringLiteral("CF"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // `both` has the two outermost links, and each other card lacks one of them. The three
         // are otherwise the same script, so the pixels that differ show where the missing link
         // was.
         const QImage both = r[0].Card(1), noRight = r[1].Card(1), noLeft = r[2].Card(1);
         ASSERT_FALSE(both.isNull()) << r[0].Log();
         // What each leaves out, as the rectangle of pixels that changed.
         auto changed = [&](const QImage& other) {
           QRect d;
           for (int y = 0; y < both.height(); ++y)
             for (int x = 0; x < both.width(); ++x)
               if (both.pixel(x, y) != other.pixel(x, y)) d |= QRect(x, y, 1, 1);
           return d;
         };
         const QRect right = changed(noRight), left = changed(noLeft);
         ASSERT_TRUE(right.isValid()) << r[1].Log();
         ASSERT_TRUE(left.isValid()) << r[2].Log();
         // The right-hand line turns close to pixel 18 in both directions, so its link changes
         // nothing near the card's left edge. The link of the left-hand line comes up to the first
         // rows.
         EXPECT_GT(right.left(), 12) << "near the inner corner";
         EXPECT_LT(left.top(), 3) << "along the outer corner";
       }},
      {"TRACK",
       "the left factor bends the curved links on the left side more: the outer link changes, the inner does not; "
       "link spaces adds cross lines on the links",
       {joined(QStringLiteral("C")), joined(QStringLiteral("C"), QStringLiteral(",3,1")),
        joined(QStringLiteral("C"), QStringLiteral(",1,3")), joined(QStringLiteral("C"), QStringLiteral(",1,1,,3-3"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         const QImage plain = r[0].Card(1);
         ASSERT_FALSE(plain.isNull()) << r[0].Log();
         // Pixels 16 to 23 both ways: the place where the right-hand line's short link runs.
         // Comparing just this square tells a change of the inner link from one of the outer link.
         const QRect inner(16, 16, 8, 8);
         EXPECT_NE(r[1].Card(1), plain) << r[1].Log();
         EXPECT_EQ(r[1].Card(1).copy(inner), plain.copy(inner));
         EXPECT_NE(r[2].Card(1).copy(inner), plain.copy(inner)) << "the right factor bends the inner one";
         EXPECT_NE(r[3].Card(1), plain) << r[3].Log();
       }},
  };
}

// ---- POLYGON ----

QList<TClaimGroup> Table2Polygon() {
  // The fill is EMPTY, so the red pixels are the outline alone and their number stands for its
  // length.
  const auto hexagon = [](const QString& rest) {
    return kClaimSmallCard + QStringLiteral("CARDS=1\nPOLYGON=1,0,0,100%,100%,6,0,#C0392B,EMPTY,0.04") + rest +
           QLatin1Char('\n');
  };
  return {
      {"POLYGON",
       "the start side is the first side drawn: from side 3 to side 6 draws part of the outline",
       {hexagon(QStringLiteral(",3,6")), hexagon(QStringLiteral(",1,6"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // Sides 3 to 6 are four of the six, about two thirds of the outline. The limits of a
         // quarter and four fifths hold that apart from both a single side and the whole figure.
         const int part = ClaimColourCount(r[0].Card(1), kClaimRed), whole = ClaimColourCount(r[1].Card(1), kClaimRed);
         EXPECT_GT(part, whole / 4) << r[0].Log();
         EXPECT_LT(part, whole * 4 / 5) << r[0].Log();
       }},
      {"POLYGON",
       "the factor end shapes the curves, and the radii change them too",
       {hexagon(QStringLiteral(",,,,0,0")), hexagon(QStringLiteral(",,,,0,1")),
        hexagon(QStringLiteral(",,,,0,0,0.5,0.5"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // The first hexagon is the base of the two comparisons, so it must have been drawn. The
         // last line asks the same of the one with radii, since an empty card would differ too.
         ASSERT_GT(ClaimColourCount(r[0].Card(1), kClaimRed), 0) << r[0].Log();
         EXPECT_NE(r[1].Card(1), r[0].Card(1)) << r[1].Log();
         EXPECT_NE(r[2].Card(1), r[0].Card(1)) << r[2].Log();
         EXPECT_GT(ClaimColourCount(r[2].Card(1), kClaimRed), 0) << r[2].Log();
       }},
  };
}

// ---- FRAMEBEZIER ----

QList<TClaimGroup> Table2FrameBezier() {
  // An arch from 0,0 down to its middle near 2,3 and up to 4,0: it leaves its
  // start straight down, towards the first handle 0,4.
  const QString arch = QStringLiteral("FRAMEBEZIER(0,0,0,4,4,4,4,0,1,1,3");
  // `arch` has no closing bracket, so the same curve serves twice: [a] closes it at once and takes
  // the default frames, while [b] goes on with a schema of the positions 0, 25, 50 and 100. The
  // frames b2 and b3 read back later are therefore the ones at 25 and 50.
  return {
      {"FRAMEBEZIER",
       "the curve leaves its start towards the first handle and bends by both; without a schema the first and last "
       "frames lie on its ends; the label's value lists the frames' positions joined by |, a card taking each in turn",
       {kClaimSmallCard + QStringLiteral("CARDS=3\n[a]=") + arch + QStringLiteral(")\n[b]=") + arch +
        QStringLiteral(",100,0-25-50-100)\nLOG=1-3,,[a]\nLOG=1,,\"ang [b_ANG]\"\n[b2]=COOFRAME(b2)\n"
                       "[b3]=COOFRAME(b3)\nLOG=1,,\"at [b2] / [b3]\"\n")},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // The pattern picks the log lines that are nothing but a position and the size 1,1, one
         // from each card. A 1 by 1 frame is given by its upper left corner while its centre lies
         // on the curve, so the start at 0,0 reads -0.5,-0.5.
         const QStringList all = r[0].log.filter(QRegularExpression(QStringLiteral("^-?[0-9.]+,-?[0-9.]+,1,1$")));
         ASSERT_EQ(all.size(), 3) << r[0].Log();
         EXPECT_EQ(all[0], QStringLiteral("-0.5,-0.5,1,1"));
         EXPECT_EQ(all[2], QStringLiteral("3.5,-0.5,1,1"));
         const QStringList middle = all[1].split(u',');
         ASSERT_EQ(middle.size(), 4);
         // Half way along, the curve is at (0 + 3*0 + 3*4 + 4) / 8 = 2 across and (0 + 3*4 + 3*4 +
         // 0) / 8 = 3 down. Adding 0.5 turns the frame's corner back into that point.
         EXPECT_NEAR(middle[0].toDouble() + 0.5, 2, 0.1) << "the middle of the arch";
         EXPECT_NEAR(middle[1].toDouble() + 0.5, 3, 0.1);
         // The direction at the start is downwards (90).
         const QString angle = r[0].log.filter(QStringLiteral("ang ")).value(0).mid(4);
         // value(0) gives an empty text when no such line was logged. It converts to 0, so a
         // missing line fails here with the log shown.
         EXPECT_NEAR(angle.toDouble(), 90, 2) << r[0].Log();
         // Position 25 lies on the way down, before the middle at 50.
         const QStringList at = r[0].log.filter(QStringLiteral("at ")).value(0).mid(3).split(QStringLiteral(" / "));
         ASSERT_EQ(at.size(), 2) << r[0].Log();
         // Each position is a text of the form x,y,width,height, and section() takes the field by
         // number. At 25 the frame must have left the start in both directions yet still be left
         // of the one at 50.
         const double x25 = at[0].section(u',', 0, 0).toDouble(), y25 = at[0].section(u',', 1, 1).toDouble();
         const double x50 = at[1].section(u',', 0, 0).toDouble();
         EXPECT_GT(x25, -0.5);
         EXPECT_LT(x25, x50);
         EXPECT_GT(y25, 0);
       }},
  };
}

// ---- PDFMODULE ----

QList<TClaimGroup> Table2PdfModule() {
  return {
      {"PDFMODULE",
       "the result is the name of the result file, which is written",
       {kClaimSmallCard +
        QStringLiteral("CARDS=1\n[f]=PDFMODULE(out.pdf,pages.pdf,1,0.2,0.2,1,0.5)\nLOG=1,,res [f]\n")},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("res out.pdf"))) << r[0].Log();
         // PDF files begin with the characters %PDF, so this shows that a document was written and
         // not just an empty file. A file that is absent or empty fails the same check.
         EXPECT_TRUE(r[0].File(QStringLiteral("out.pdf")).startsWith("%PDF")) << r[0].Log();
       },
       {{QStringLiteral("pages.pdf"),
         ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/PDFMERGE-pages.pdf")))}}},
  };
}

// ---- BRUSH ----

// What a hatch draws on a small card filled in red: whether a whole row, a
// whole column is red, and how many red pixels have a red neighbour up and to
// the right, and down and to the right.
struct TTable2Hatch {
  // A stripe sets one of these only if it crosses the examined area without a gap, so diagonal
  // lines leave both false.
  bool fullRow = false, fullColumn = false;
  // In a one-pixel line slanting at 45 degrees, each pixel but the last adds 1 to the count of its
  // own direction and nothing to the other. Comparing the two counts therefore tells which way a
  // hatch leans.
  int rising = 0, falling = 0;
};

TTable2Hatch Table2HatchOf(const QImage& card) {
  // Two pixels along the edges are left out: the rectangle's outline runs there.
  TTable2Hatch h;
  // On the 39-pixel card this examines pixels 2 to 36 in both directions, both ends included.
  const int first = 2, lastX = card.width() - 3, lastY = card.height() - 3;
  auto red = [&](int x, int y) { return (card.pixel(x, y) & 0xFFFFFF) == kClaimRed; };
  for (int y = first; y <= lastY; ++y) {
    bool all = true;
    for (int x = first; x <= lastX; ++x) all = all && red(x, y);
    h.fullRow = h.fullRow || all;
  }
  for (int x = first; x <= lastX; ++x) {
    bool all = true;
    for (int y = first; y <= lastY; ++y) all = all && red(x, y);
    h.fullColumn = h.fullColumn || all;
  }
  // The bounds are one pixel tighter than above because each pixel looks one to the right and one
  // up or down. The neighbours then stay within the examined area and never touch the outline.
  for (int y = first + 1; y < lastY; ++y)
    for (int x = first; x < lastX; ++x) {
      if (!red(x, y)) continue;
      h.rising += red(x + 1, y - 1) ? 1 : 0;
      h.falling += red(x + 1, y + 1) ? 1 : 0;
    }
  return h;
}

QList<TClaimGroup> Table2Brush() {
  QStringList scripts;
  // The check refers to these by position: h[0] is HORIZONTAL and h[6] is SOLID. A new type
  // belongs at the end, or the indexes below have to move.
  for (const char* type : {"HORIZONTAL", "VERTICAL", "SQUARE", "DIAGLEFT", "DIAGRIGHT", "CROSS", "SOLID"})
    scripts.append(
        kClaimSmallCard +
        QStringLiteral("CARDS=1\nBRUSH=1,%1\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\n").arg(QLatin1String(type)));
  return {
      {"BRUSH",
       "HORIZONTAL draws stripes across, VERTICAL down, SQUARE both; DIAGLEFT lines rising to the right, DIAGRIGHT "
       "falling, CROSS both; SOLID fills",
       scripts,
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         QList<TTable2Hatch> h;
         for (const TClaimRun& run : r) {
           // A failed ASSERT leaves this check at once, before a hatch is measured on a null
           // picture.
           ASSERT_FALSE(run.Card(1).isNull()) << run.Log();
           h.append(Table2HatchOf(run.Card(1)));
         }
         EXPECT_TRUE(h[0].fullRow && !h[0].fullColumn) << "HORIZONTAL";
         EXPECT_TRUE(!h[1].fullRow && h[1].fullColumn) << "VERTICAL";
         EXPECT_TRUE(h[2].fullRow && h[2].fullColumn) << "SQUARE";
         // The wrong direction may have up to a fifth of the right one's count, because lines
         // thicker than a pixel also have some neighbours across their slant.
         EXPECT_TRUE(!h[3].fullRow && !h[3].fullColumn && h[3].rising > 100 && h[3].falling < h[3].rising / 5)
             << "DIAGLEFT " << h[3].rising << " " << h[3].falling;
         EXPECT_TRUE(!h[4].fullRow && !h[4].fullColumn && h[4].falling > 100 && h[4].rising < h[4].falling / 5)
             << "DIAGRIGHT " << h[4].rising << " " << h[4].falling;
         // Only full rows are ruled out here. With both counts above 100, CROSS has lines in each
         // of the two directions that DIAGLEFT and DIAGRIGHT have alone.
         EXPECT_TRUE(!h[5].fullRow && h[5].rising > 100 && h[5].falling > 100) << "CROSS";
         // The small card is 39 pixels a side, so this asks for each of its 1521 pixels, the edges
         // included.
         EXPECT_EQ(ClaimColourCount(r[6].Card(1), kClaimRed), 39 * 39) << "SOLID";
       }},
  };
}

// ---- PAGEFONT ----

QList<TClaimGroup> Table2PageFont() {
  QStringList scripts;
  // The empty style comes first because its page is what the others are measured against. In the
  // check, 1 is B, 2 is I, 3 is U and 4 is S.
  for (const char* style : {"", "B", "I", "U", "S"})
    scripts.append(QStringLiteral("CARDS=1\nDPI=50\nPAGE=5,5,PORTRAIT\nPAGEFONT=DejaVu Sans,40,%1,#000000\n"
                                  "PAGETEXT=0,0,100%,50%,,Hx\nSAVEPAGES=page.png\n")
                       .arg(QLatin1String(style)));
  return {
      {"PAGEFONT",
       "B thickens the letters, I slants them (the same ink, placed otherwise), U draws a line under them, S a line "
       "through them",
       scripts,
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         QList<QImage> pages;
         QList<int> ink;
         for (const TClaimRun& run : r) {
           // The script asks for page.png and the first page is written as page_1.png.
           pages.append(run.Picture(QStringLiteral("page_1.png")));
           ASSERT_FALSE(pages.last().isNull()) << run.Log();
           int dark = 0;
           for (int y = 0; y < pages.last().height(); ++y)
             for (int x = 0; x < pages.last().width(); ++x) dark += qGray(pages.last().pixel(x, y)) < 128 ? 1 : 0;
           ink.append(dark);
         }
         // Where each style's page has ink that the plain one lacks.
         auto added = [&](const QImage& page) {
           // The rectangle spans the new ink only. Under U and S the letters are those of the
           // plain page, so what remains is the line itself.
           QRect d;
           for (int y = 0; y < page.height(); ++y)
             for (int x = 0; x < page.width(); ++x)
               if (qGray(page.pixel(x, y)) < 128 && qGray(pages[0].pixel(x, y)) >= 128) d |= QRect(x, y, 1, 1);
           return d;
         };
         // Bold adds ink around the letters, so its rectangle stands in for where they are on the
         // page. The lines of U and S are then placed against it.
         const QRect bold = added(pages[1]), under = added(pages[3]), through = added(pages[4]);
         // Bold must add more than a fifth of the plain ink. Slanting must stay within a fifth of
         // it either way, which tells the two styles apart by amount.
         EXPECT_GT(ink[1], ink[0] * 6 / 5) << "B";
         EXPECT_NE(pages[2], pages[0]) << "I";
         EXPECT_NEAR(ink[2], ink[0], ink[0] / 5) << "I";
         ASSERT_TRUE(bold.isValid());
         ASSERT_TRUE(under.isValid()) << "U";
         EXPECT_GT(under.top(), (bold.top() + bold.bottom()) / 2) << "U";
         // "Hx" has no letter below the baseline, so an underline has to reach lower than the
         // thickened letters. The line of S must stay strictly between their top and bottom.
         EXPECT_GT(under.bottom(), bold.bottom()) << "U";
         ASSERT_TRUE(through.isValid()) << "S";
         EXPECT_GT(through.top(), bold.top()) << "S";
         EXPECT_LT(through.bottom(), bold.bottom()) << "S";
       }},
  };
}

// ---- BATCH ----

// Run with batch files allowed.
QList<TClaimGroup> Table2Batch() {
  // The marker takes the flags. The batch file appends its first argument to out.txt, so the file
  // records both how often it ran and in which order, one card number to a line.
  const QString deck = QStringLiteral("CARDSIZE=2,2\nDPI=20\nCARDS=2\nBATCH=note.bat,%1\n");
  const TClaimFiles note = {{QStringLiteral("note.bat"), "echo \"$1\" >> out.txt\n"}};
  return {
      {"BATCH",
       "V runs while the script is validated and S before the first card, both with card number 0; C after each "
       "card with its number; E after the last card, with its number",
       {deck.arg(QStringLiteral("VSCE")), deck.arg(QStringLiteral("C")), deck.arg(QStringLiteral("E"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // Read in order: 0 from V, 0 from S, 1 and 2 from C after each of the two cards, and 2
         // from E. The two shorter scripts show which of these lines C and E write alone.
         EXPECT_EQ(r[0].File(QStringLiteral("out.txt")), "0\n0\n1\n2\n2\n") << r[0].Log();
         EXPECT_EQ(r[1].File(QStringLiteral("out.txt")), "1\n2\n") << r[1].Log();
         EXPECT_EQ(r[2].File(QStringLiteral("out.txt")), "2\n") << r[2].Log();
       },
       note},
  };
}

// ---- SAVESHOWCASE ----

QList<TClaimGroup> Table2Showcase() {
  // Cards of 6.3 by 8.8 cm at 30 DPI are about 74 by 104 pixels. That is tall enough for the
  // perspective of a turned card to give many different column heights.
  const QString cards =
      QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=3\nDPI=30\nRECTANGLE=1-3,0,0,100%,100%,#1B2631,#C0392B\n");
  return {
      {"SAVESHOWCASE",
       "a turn angle of 0 shows every card flat, facing the viewer; the reflection lies just below the cards, and 0 "
       "leaves it out",
       {cards + QStringLiteral("SAVESHOWCASE=row.png,1-3,0,30\n"),
        cards + QStringLiteral("SAVESHOWCASE=row.png,1-3,0,0\n"),
        cards + QStringLiteral("SAVESHOWCASE=row.png,1-3,40,0\n")},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // In script order: row 0 is flat with a reflection, row 1 flat without one and row 2
         // turned by 40 without one.
         QList<QImage> rows;
         for (const TClaimRun& run : r) {
           rows.append(run.Picture(QStringLiteral("row.png")));
           ASSERT_FALSE(rows.last().isNull()) << run.Log();
         }
         // The opaque height of each column that holds a card, and the lowest opaque row.
         auto heights = [](const QImage& row, int* bottom) {
           // The set keeps distinct heights only: flat cards give one or two values however wide
           // they are, while a turned card gives a new one as its edge slopes.
           QSet<int> h;
           *bottom = -1;
           for (int x = 0; x < row.width(); ++x) {
             int n = 0;
             for (int y = 0; y < row.height(); ++y)
               if (qAlpha(row.pixel(x, y)) == 255) {
                 // Only fully opaque pixels count, so the see-through reflection adds neither to a
                 // column's height nor to the lowest row.
                 ++n;
                 *bottom = std::max(*bottom, y);
               }
             // Columns without a card, such as margins and gaps, are left out, or 0 would count as
             // a height of its own.
             if (n > 0) h.insert(n);
           }
           return h;
         };
         int bottomFlat = 0, bottomBare = 0, bottomTurned = 0;
         const QSet<int> flat = heights(rows[1], &bottomBare);
         // Called for the lowest card row alone. The heights it returns are not needed, since the
         // bare row has already been judged.
         heights(rows[0], &bottomFlat);
         // Two heights rather than one leave room for a column at a card's edge that comes out
         // differently.
         EXPECT_LE(flat.size(), 2) << "every card column as high";
         EXPECT_GT(heights(rows[2], &bottomTurned).size(), 5) << "turned cards narrow towards their inner edge";
         // Below the cards: faint pixels with a reflection, none without.
         auto faintBelow = [](const QImage& row, int bottom) {
           // Any alpha above 0 counts here, unlike in `heights`, because a reflection is faint by
           // nature.
           int faint = 0;
           for (int y = bottom + 1; y < row.height(); ++y)
             for (int x = 0; x < row.width(); ++x) faint += qAlpha(row.pixel(x, y)) > 0 ? 1 : 0;
           return faint;
         };
         EXPECT_GT(faintBelow(rows[0], bottomFlat), 100);
         EXPECT_EQ(faintBelow(rows[1], bottomBare), 0);
         // Just below: the row under the cards holds reflection.
         int under = 0;
         // The loop's condition also checks that two rows below the cards still lie in the
         // picture. If they do not, the count stays 0 and the check fails instead of reading
         // outside.
         for (int x = 0; x < rows[0].width() && bottomFlat + 2 < rows[0].height(); ++x)
           under += qAlpha(rows[0].pixel(x, bottomFlat + 2)) > 0 ? 1 : 0;
         EXPECT_GT(under, 10);
       }},
  };
}

// ---- HTMLFONTSTEP ----

QList<TClaimGroup> Table2HtmlFontStep() {
  // Both scripts use the step 1 and differ only in the last value, the multiple: 1 in the first
  // and 8 in the second. The text is too large at 30 points for its box, which is what makes F
  // search at all.
  const QString fitted = QStringLiteral(
      "CARDSIZE=6,3\nCARDS=1\nDPI=100\nHTMLFONT=body,Arial,30,,#202020\nHTMLFONTSTEP=1,%1,0,%2\n"
      "HTMLTEXT=1,Draw two cards and keep the best one of them.,0.2,0.2,5.6,2.6,#FFFFFF,0,F,100,body\n");
  return {
      {"HTMLFONTSTEP",
       "the first tries jump by the multiple, and the search still ends where steps of 1 end",
       {fitted.arg(1).arg(1), fitted.arg(1).arg(8)},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         ASSERT_FALSE(Table2Ink(r[0].Card(1)).isEmpty()) << r[0].Log();
         // Jumps of 8 steps alone could stop up to 7 steps below the largest size that fits. Equal
         // cards show that the search goes back to single steps before it ends.
         EXPECT_EQ(r[1].Card(1), r[0].Card(1)) << r[1].Log();
       }},
  };
}

// ---- OVERSAMPLE ----

QList<TClaimGroup> Table2Oversample() {
  // A disk is used because its round edge crosses pixels at many angles. A rectangle on whole
  // pixels would show the same two colours with and without oversampling.
  const QString disk = QStringLiteral("CIRCLE=1,0.2,0.2,1.6,1.6,#C0392B,#C0392B,0\n");
  return {
      {"OVERSAMPLE",
       "the card keeps its size, and its edges come out smooth: more shades than without; a factor such as 2.5 is "
       "taken",
       {kClaimSmallCard + QStringLiteral("CARDS=1\n") + disk,
        kClaimSmallCard + QStringLiteral("CARDS=1\nOVERSAMPLE=3\n") + disk,
        kClaimSmallCard + QStringLiteral("CARDS=1\nOVERSAMPLE=2.5\n") + disk},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         const QImage plain = r[0].Card(1);
         ASSERT_FALSE(plain.isNull()) << r[0].Log();
         // The finer drawing must be brought back to the card's own size, so the picture measures
         // the same with factor 3 and with 2.5.
         EXPECT_EQ(r[1].Card(1).size(), plain.size()) << r[1].Log();
         EXPECT_EQ(r[2].Card(1).size(), plain.size()) << r[2].Log();
         // A margin of more than 3 extra colours keeps a stray blended pixel from passing as
         // smoothing.
         EXPECT_GT(Table2Colours(r[1].Card(1)), Table2Colours(plain) + 3);
         EXPECT_GT(Table2Colours(r[2].Card(1)), Table2Colours(plain) + 3);
       }},
  };
}

// ---- FONT ----

// A 4 by 2 cm card in pale blue at 50 DPI (79 by 39 pixels); the text box
// runs from 0.5, 0.5 (pixel 10) 3 cm wide (59 pixels) and 1 cm high.
constexpr QRgb kTable2Card = 0xAED6F1;

QString Table2Font(const QString& style, const QString& text, int size = 20, const QString& angle = QString(),
                   const QString& box = QStringLiteral("0.5,0.5,3,1"), const QString& before = QString()) {
  // The background is the same colour as kTable2Card, and the two must be changed together. The
  // lines in `before` are drawn over it and under the text. `box` carries four parameters in one
  // text, and an empty `angle` leaves that parameter out along with its comma.
  return QStringLiteral("CARDSIZE=4,2\nDPI=50\nBORDER=NONE\nCARDS=1\nRECTANGLE=1,0,0,100%,100%,#AED6F1,#AED6F1,0\n") +
         before +
         QStringLiteral("FONT=DejaVu Sans,%1,%2,#000000\nTEXT=1,%3,%4,CENTER,CENTER").arg(size).arg(style, text, box) +
         (angle.isEmpty() ? QString() : QLatin1Char(',') + angle) + QLatin1Char('\n');
}

// The pixels of a picture darker than middle grey.
int Table2DarkCount(const QImage& image) {
  // The pale blue card has a grey value of 204 and the white text box 255, so neither counts and
  // only the black text is measured.
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  return dark;
}

// Where a picture has dark ink that another lacks.
QRect Table2AddedInk(const QImage& image, const QImage& other) {
  // The order of the arguments matters: this finds what the first picture has in addition, not
  // what it lacks. Both must be the same size, because the second is read at the coordinates of
  // the first.
  QRect d;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128 && qGray(other.pixel(x, y)) >= 128) d |= QRect(x, y, 1, 1);
  return d;
}

QList<TClaimGroup> Table2FontFlags() {
  // The lengths are chosen for the box of 59 pixels: "Hxg" fits with room to spare, while `wide`
  // is too long for it at size 20.
  const QString word = QStringLiteral("Hxg"), phrase = QStringLiteral("Hello world"),
                wide = QStringLiteral("Hello world wide");
  // A gradient from red to blue replaces the black, and the box is the whole card. The marker
  // after T takes A or nothing.
  const QString gradient = QStringLiteral(
      "CARDSIZE=4,2\nDPI=50\nBORDER=NONE\nCARDS=1\nFONT=DejaVu Sans,20,T%1,#FF0000#0000FF@0\n"
      "TEXT=1,Hxg,0,0,100%,100%,CENTER,CENTER\n");
  return {
      {"FONT",
       "B thickens the letters, I slants them, U adds a line under them, S a line through them",
       {Table2Font(QStringLiteral("T"), word), Table2Font(QStringLiteral("TB"), word),
        Table2Font(QStringLiteral("TI"), word), Table2Font(QStringLiteral("TU"), word),
        Table2Font(QStringLiteral("TS"), word)},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         const QImage plain = r[0].Card(1);
         ASSERT_FALSE(plain.isNull()) << r[0].Log();
         const int ink = Table2DarkCount(plain);
         EXPECT_GT(Table2DarkCount(r[1].Card(1)), ink * 6 / 5) << "B";
         EXPECT_NE(r[2].Card(1), plain) << "I";
         EXPECT_NEAR(Table2DarkCount(r[2].Card(1)), ink, ink / 5) << "I";
         // The plain letters' rectangle serves as the ruler for U and S, whose own ink is what
         // they add to the plain card.
         const QRect letters = Table2Ink(plain), under = Table2AddedInk(r[3].Card(1), plain),
                     through = Table2AddedInk(r[4].Card(1), plain);
         ASSERT_TRUE(under.isValid()) << "U";
         // The g hangs below the baseline and an underline may cross it, so only the top of the
         // added line is compared, against the middle of the letters.
         EXPECT_GT(under.top(), letters.center().y()) << "U";
         ASSERT_TRUE(through.isValid()) << "S";
         EXPECT_GT(through.top(), letters.top()) << "S";
         EXPECT_LT(through.bottom(), letters.bottom()) << "S";
       }},
      {"FONT",
       "without T a box in the background colour stands behind the text; with T the card shows",
       {Table2Font(QString(), word), Table2Font(QStringLiteral("T"), word)},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // The box starts at about pixel 10 both ways, so 12, 12 is just inside its corner, where
         // the centred word leaves it free. It is white with the box drawn and the card's pale
         // blue without it.
         EXPECT_EQ(r[0].Card(1).pixel(12, 12) & 0xFFFFFF, kClaimWhite) << r[0].Log();
         EXPECT_EQ(r[1].Card(1).pixel(12, 12) & 0xFFFFFF, kTable2Card) << r[1].Log();
       }},
      {"FONT",
       "N lets a text too long for its box run outside it; without N it is cut at the box",
       {Table2Font(QStringLiteral("TN"), QStringLiteral("Hxgggggggggg")),
        Table2Font(QStringLiteral("T"), QStringLiteral("Hxgggggggggg"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // The text is centred, so what does not fit spills to both sides and the left edge alone
         // tells. The box begins at pixel 10, and 9 allows one pixel of rounding.
         EXPECT_LT(Table2Ink(r[0].Card(1)).left(), 9) << r[0].Log();
         EXPECT_GE(Table2Ink(r[1].Card(1)).left(), 9) << r[1].Log();
       }},
      {"FONT",
       "C runs the text along the ellipse of its box and R the other way; H, Q and E with C bend it along half, a "
       "quarter and three quarters of it; H alone leaves the text straight",
       {Table2Font(QStringLiteral("T"), phrase), Table2Font(QStringLiteral("TC"), phrase),
        Table2Font(QStringLiteral("TR"), phrase), Table2Font(QStringLiteral("TCH"), phrase),
        Table2Font(QStringLiteral("TCQ"), phrase), Table2Font(QStringLiteral("TCE"), phrase),
        Table2Font(QStringLiteral("TH"), phrase)},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         const QRect straight = Table2Ink(r[0].Card(1)), circle = Table2Ink(r[1].Card(1));
         ASSERT_TRUE(straight.isValid()) << r[0].Log();
         EXPECT_GT(circle.height(), straight.height() * 3 / 2) << r[1].Log();
         EXPECT_NE(r[2].Card(1), r[1].Card(1)) << r[2].Log();
         // The area of the ink's rectangle grows with the share of the ellipse the text is bent
         // along, which puts a quarter, a half and three quarters in order without fixing their
         // exact shapes.
         auto area = [](const QRect& q) { return q.width() * q.height(); };
         const int half = area(Table2Ink(r[3].Card(1))), quarter = area(Table2Ink(r[4].Card(1))),
                   threeQuarters = area(Table2Ink(r[5].Card(1)));
         EXPECT_LT(quarter, half);
         EXPECT_LT(half, threeQuarters);
         EXPECT_EQ(r[6].Card(1), r[0].Card(1)) << r[6].Log();
       }},
      {"FONT",
       "Z runs the text along the last BEZIER curve",
       {Table2Font(QStringLiteral("TZ"), phrase, 20, QString(), QStringLiteral("0.5,0.5,3,1"),
                   QStringLiteral("BEZIER=1,0,2,1,0,3,0,4,2,#FFE0E0\n")),
        Table2Font(QStringLiteral("T"), phrase, 20, QString(), QStringLiteral("0.5,0.5,3,1"),
                   QStringLiteral("BEZIER=1,0,2,1,0,3,0,4,2,#FFE0E0\n"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // Both scripts draw the curve, and its pale #FFE0E0 has a grey value of 234, so it is not
         // counted as ink. The extra height comes from the letters following the curve.
         const QRect along = Table2Ink(r[0].Card(1)), straight = Table2Ink(r[1].Card(1));
         ASSERT_TRUE(straight.isValid()) << r[1].Log();
         EXPECT_GT(along.height(), straight.height() * 3 / 2) << r[0].Log();
       }},
      {"FONT",
       "F shrinks a text too large for its box until it fits; X narrows it to the box's width; M cuts it and ends it "
       "with an ellipsis; without them it is cut at the box's edges",
       {Table2Font(QStringLiteral("T"), wide, 40), Table2Font(QStringLiteral("TF"), wide, 40),
        Table2Font(QStringLiteral("TX"), wide), Table2Font(QStringLiteral("TM"), wide),
        Table2Font(QStringLiteral("T"), wide)},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // The first two runs use size 40 and the other three size 20. `cut` is therefore the base
         // for F, and `plain` the one for X.
         const QRect cut = Table2Ink(r[0].Card(1)), fitted = Table2Ink(r[1].Card(1)),
                     narrowed = Table2Ink(r[2].Card(1)), ellipsis = Table2Ink(r[3].Card(1)),
                     plain = Table2Ink(r[4].Card(1));
         ASSERT_TRUE(cut.isValid()) << r[0].Log();
         // The box is 59 pixels wide, from 10 to 68. A cut text fills it almost from edge to edge,
         // while the fitted, narrowed and shortened ones must each stay strictly between these two
         // columns.
         EXPECT_GE(cut.width(), 57) << "cut at both edges";
         EXPECT_GT(fitted.left(), 10) << r[1].Log();
         EXPECT_LT(fitted.right(), 68);
         EXPECT_GT(narrowed.left(), 10) << r[2].Log();
         EXPECT_LT(narrowed.right(), 68);
         EXPECT_GE(narrowed.height(), plain.height() * 2 / 3) << "only the width shrinks";
         EXPECT_GT(ellipsis.left(), 10) << r[3].Log();
         EXPECT_LT(ellipsis.right(), 68);
         // X and M both end up inside the box, so their positions cannot tell them apart. The
         // cards must differ.
         EXPECT_NE(r[3].Card(1), r[2].Card(1));
       }},
      {"FONT",
       "Y stretches the text to the width of its box; V writes one character a line",
       {Table2Font(QStringLiteral("TY"), QStringLiteral("Hx")), Table2Font(QStringLiteral("T"), QStringLiteral("Hx")),
        Table2Font(QStringLiteral("TV"), word, 20, QString(), QStringLiteral("0,0,4,2"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // "Hx" covers less than 30 of the box's 59 pixels by itself and has to reach at least 50
         // when stretched.
         EXPECT_GE(Table2Ink(r[0].Card(1)).width(), 50) << r[0].Log();
         EXPECT_LT(Table2Ink(r[1].Card(1)).width(), 30) << r[1].Log();
         const QRect down = Table2Ink(r[2].Card(1));
         EXPECT_GT(down.height(), down.width() * 2) << r[2].Log();
       }},
      {"FONT",
       "P lets a turned text run past its box where without P it is cut to the box",
       {Table2Font(QStringLiteral("TP"), phrase, 20, QStringLiteral("45")),
        Table2Font(QStringLiteral("T"), phrase, 20, QStringLiteral("45"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // Both texts are turned by 45 degrees and differ only in P, so the ink that is missing
         // without it is what was cut off at the box.
         EXPECT_GT(Table2DarkCount(r[0].Card(1)), Table2DarkCount(r[1].Card(1)) * 5 / 4) << r[0].Log();
       }},
      {"FONT",
       "O cuts the letters out of the background box: the card shows through them, the box stays white around "
       "them, with or without T",
       {Table2Font(QStringLiteral("O"), QStringLiteral("H"), 40),
        Table2Font(QStringLiteral("TO"), QStringLiteral("H"), 40),
        Table2Font(QStringLiteral("T"), QStringLiteral("H"), 40)},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // In the first two runs the letter is a hole and leaves no dark ink to find. Its place is
         // taken from the third run, which writes the same H at the same size in the same box.
         const QRect letter = Table2Ink(r[2].Card(1));
         ASSERT_TRUE(letter.isValid()) << r[2].Log();
         // The H's left stroke, half way down; a point of the box left of the letter.
         const QPoint stroke(letter.left() + 2, letter.center().y()), beside(letter.left() - 4, letter.center().y());
         for (int i = 0; i < 2; ++i) {
           EXPECT_EQ(r[i].Card(1).pixel(stroke) & 0xFFFFFF, kTable2Card) << r[i].Log();
           EXPECT_EQ(r[i].Card(1).pixel(beside) & 0xFFFFFF, kClaimWhite) << r[i].Log();
         }
       }},
      {"FONT",
       "A spans a gradient over the text alone: its first and last letters differ more in colour than without A, "
       "where the gradient spans the box",
       {gradient.arg(QStringLiteral("A")), gradient.arg(QString())},
       [](const QList<TClaimRun>& r) {
         // The check measures how far the colour shifts from the left third of the text to the
         // right third. Over the text alone a red to blue gradient averages about +170 and -170
         // there, a shift of 340. If the text filled only half the box, a gradient over the box
         // would shift by about half as much.
         Table2NothingRefused(r);
         // How much redder than blue the strongly coloured ink is, on average, on the left
         // third of the text and on its right third.
         auto ends = [](const QImage& card, int* left, int* right) {
           QRect ink;
           auto strong = [&](int x, int y) {
             const QRgb c = card.pixel(x, y);
             // White has a lowest channel of 255 and pale edge pixels stay high as well, while a
             // mix of red and blue has no green. A limit of 120 therefore keeps the strokes and
             // drops their soft edges.
             return std::min({qRed(c), qGreen(c), qBlue(c)}) < 120;
           };
           for (int y = 0; y < card.height(); ++y)
             for (int x = 0; x < card.width(); ++x)
               if (strong(x, y)) ink |= QRect(x, y, 1, 1);
           int sumLeft = 0, sumRight = 0, nLeft = 0, nRight = 0;
           for (int y = ink.top(); y <= ink.bottom(); ++y)
             for (int x = ink.left(); x <= ink.right(); ++x) {
               // The second pass needs the finished rectangle to know where the thirds lie, which
               // is why the pixels are gone through twice.
               if (!strong(x, y)) continue;
               const int redder = qRed(card.pixel(x, y)) - qBlue(card.pixel(x, y));
               // With ink from column 0 to 29 the thirds are columns 0 to 9 and 20 to 29, and the
               // middle adds to neither. Sum and count advance together, so the averages below
               // divide by the pixels actually used, or give 0 if there were none.
               if (x < ink.left() + ink.width() / 3) sumLeft += redder, ++nLeft;
               if (x > ink.right() - ink.width() / 3) sumRight += redder, ++nRight;
             }
           *left = nLeft ? sumLeft / nLeft : 0;
           *right = nRight ? sumRight / nRight : 0;
         };
         int left = 0, right = 0;
         ends(r[0].Card(1), &left, &right);
         int boxLeft = 0, boxRight = 0;
         ends(r[1].Card(1), &boxLeft, &boxRight);
         // Only the size of the shift counts, not its direction. The limit asks for at least a
         // quarter more than the gradient over the box gives.
         EXPECT_GT(std::abs(right - left), std::abs(boxRight - boxLeft) * 5 / 4) << r[0].Log() << r[1].Log();
       }},
      {"FONT",
       "L with T changes the letter edges of a turned text",
       {Table2Font(QStringLiteral("TL"), word, 20, QStringLiteral("10")),
        Table2Font(QStringLiteral("T"), word, 20, QStringLiteral("10"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         ASSERT_FALSE(r[1].Card(1).isNull()) << r[1].Log();
         // How the edges change is not fixed by the claim, so it is enough that the two turned
         // texts are not the same picture.
         EXPECT_NE(r[0].Card(1), r[1].Card(1)) << r[0].Log();
       }},
  };
}

// ---- HTMLMARGINS and VECTOR ----

QList<TClaimGroup> Table2MarginsVector() {
  const auto html = [](const QString& margins) {
    // The marker takes a whole HTMLMARGINS line. Its first number is the top margin and its fourth
    // the bottom one, as the four scripts below use them.
    return QStringLiteral(
               "CARDSIZE=4,4\nDPI=100\nBORDER=NONE\nCARDS=1\nHTMLFONT=t,Arial,20,,#000000\n%1\n"
               "HTMLTEXT=1,<t>Hx</t>,0,0,100%,100%,#FFFFFF,0\n")
        .arg(margins);
  };
  // Red above and blue below, so one sample in each half tells which way up the picture was drawn.
  const QByteArray halves =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" viewBox=\"0 0 20 20\">"
      "<rect x=\"0\" y=\"0\" width=\"20\" height=\"10\" fill=\"#C0392B\"/>"
      "<rect x=\"0\" y=\"10\" width=\"20\" height=\"10\" fill=\"#2E86C1\"/></svg>";
  return {
      {"HTMLMARGINS",
       "with TOP the top margin moves the text down by its size; with BOTTOM the bottom margin moves it up",
       {html(QStringLiteral("HTMLMARGINS=t,0,0,0,0,TOP")), html(QStringLiteral("HTMLMARGINS=t,0.5,0,0,0,TOP")),
        html(QStringLiteral("HTMLMARGINS=t,0,0,0,0,BOTTOM")), html(QStringLiteral("HTMLMARGINS=t,0,0,0,0.5,BOTTOM"))},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // Each pair differs in one margin only: `top` and `lower` in the top margin, `bottom` and
         // `higher` in the bottom one.
         const QRect top = Table2Ink(r[0].Card(1)), lower = Table2Ink(r[1].Card(1)), bottom = Table2Ink(r[2].Card(1)),
                     higher = Table2Ink(r[3].Card(1));
         ASSERT_TRUE(top.isValid()) << r[0].Log();
         // 0.5 cm is 20 pixels at 100 DPI.
         EXPECT_NEAR(lower.top() - top.top(), 20, 2) << r[1].Log();
         // The order is turned round here because a bottom margin moves the text up, to a smaller
         // row number.
         EXPECT_NEAR(bottom.top() - higher.top(), 20, 2) << r[3].Log();
       }},
      {"VECTOR",
       "the flag V mirrors the picture from top to bottom",
       {kClaimSmallCard + QStringLiteral("CARDS=1\nVECTOR=1,halves.svg,0,0,100%,100%,0,100,V\n"),
        kClaimSmallCard + QStringLiteral("CARDS=1\nVECTOR=1,halves.svg,0,0,100%,100%\n")},
       [](const QList<TClaimRun>& r) {
         Table2NothingRefused(r);
         // Both halves are sampled on the flipped card. The card without the flag then shows that
         // red is on top by default, so the flip is the flag's doing.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.2), kClaimBlue) << r[0].Log();
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.8), kClaimRed);
         EXPECT_EQ(ClaimPixel(r[1].Card(1), 0.5, 0.2), kClaimRed) << r[1].Log();
       },
       {{QStringLiteral("halves.svg"), halves}}},
  };
}
}  // namespace

TEST(Table2Claims, WhatTheTablesSay) {
  // The two calls below get subfolders of their own, so the files of one run cannot be taken for
  // those of the other.
  const QString work = FreshScratchFolder(QStringLiteral("table_2_claims"));
  // The groups are only collected here. No script is built until the whole list goes to
  // CheckClaimGroups, so a group left out of the list is never checked.
  QList<TClaimGroup> groups = Table2HtmlText();
  groups += Table2ColorChange();
  groups += Table2Track();
  groups += Table2Polygon();
  groups += Table2FrameBezier();
  groups += Table2PdfModule();
  groups += Table2Brush();
  groups += Table2PageFont();
  groups += Table2Showcase();
  groups += Table2HtmlFontStep();
  groups += Table2Oversample();
  groups += Table2FontFlags();
  groups += Table2MarginsVector();
  // This call has to come before the settings folder below is set up, so that these groups run
  // without the batch setting.
  CheckClaimGroups(groups, work + QStringLiteral("/groups"));
  // Batch files run only where the settings allow them.
  const TClaimConfigFolder config(work + QStringLiteral("/config"),
                                  {{QStringLiteral("Plyvane.ini"), QByteArray("[main]\nenable_batch=2\n")}});
  // `config` is still in scope here, so this run finds the setting that lets note.bat be started.
  CheckClaimGroups(Table2Batch(), work + QStringLiteral("/batch"));
}
