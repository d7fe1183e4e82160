// What the pages of TEXT, TEXTFONT, TEXTLIMIT and ZOOM say beyond their
// examples, checked against the program: the vertical alignments, the
// outline width and the width and height factors of a text, the size in per
// cent, the weights, the system families and the styles N, O, V, D and G of
// a TEXTFONT line, the text box a TEXTFONT line leaves to TEXTLIMIT, and the
// scales ZOOM ignores. Each sentence is a small script, all of them built in
// one run of the program.
#include <gtest/gtest.h>

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <functional>
#include <utility>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// The first and the last row of a picture that hold something other than
// white (-1, -1 on a blank picture).
struct TPrune7Rows {
  int first = -1;
  int last = -1;
  int Count() const { return first < 0 ? 0 : last - first + 1; }
};

TPrune7Rows Prune7InkRows(const QImage& card) {
  TPrune7Rows rows;
  for (int y = 0; y < card.height(); ++y)
    for (int x = 0; x < card.width(); ++x)
      if ((card.pixel(x, y) & 0xFFFFFF) != kClaimWhite) {
        if (rows.first < 0) rows.first = y;
        rows.last = y;
        break;
      }
  return rows;
}

// Four words in a box as tall as a card of 2 by 4 cm, one card for each
// vertical alignment in `aligns`, on a TEXT line or a TEXTFONT line.
QString Prune7Aligned(const QStringList& aligns, bool textFont) {
  QString script = QStringLiteral("CARDSIZE=2,4\nDPI=50\nBORDER=NONE\nCARDS=%1\n").arg(aligns.size());
  if (!textFont) script += QStringLiteral("FONT=DejaVu Sans,12,T,#000000\n");
  for (int n = 0; n < aligns.size(); ++n) {
    script += QStringLiteral("%1=%2,\"aaa bbb ccc ddd\",0,0,100%,100%,CENTER,%3")
                  .arg(textFont ? QStringLiteral("TEXTFONT") : QStringLiteral("TEXT"))
                  .arg(n + 1)
                  .arg(aligns[n]);
    script += textFont ? QStringLiteral(",0,100,DejaVu Sans,12,T,#000000\n") : QStringLiteral("\n");
  }
  return script;
}

const QStringList kPrune7Aligns = {QStringLiteral("TOP"),     QStringLiteral("CENTER"),   QStringLiteral("BOTTOM"),
                                   QStringLiteral("WWTOP"),   QStringLiteral("WWCENTER"), QStringLiteral("WWBOTTOM"),
                                   QStringLiteral("WORDWRAP")};

// TOP, CENTER and BOTTOM keep one line at the top, in the middle and at the
// bottom of the box; the WW words wrap the words into a taller block placed
// the same way; WORDWRAP is WWTOP.
void Prune7ExpectAligned(const TClaimRun& r) {
  QList<TPrune7Rows> rows;
  for (int n = 1; n <= int(kPrune7Aligns.size()); ++n) {
    ASSERT_FALSE(r.Card(n).isNull()) << "card " << n << r.Log();
    rows << Prune7InkRows(r.Card(n));
  }
  const int height = r.Card(1).height(), line = rows[0].Count();
  ASSERT_GT(line, 0) << r.Log();
  for (int n : {0, 1, 2}) EXPECT_EQ(rows[n].Count(), line) << kPrune7Aligns[n].toStdString();
  for (int n : {3, 4, 5}) EXPECT_GT(rows[n].Count(), 3 * line / 2) << kPrune7Aligns[n].toStdString();
  for (int n : {0, 3}) EXPECT_LE(rows[n].first, 2) << kPrune7Aligns[n].toStdString();
  for (int n : {2, 5}) EXPECT_GE(rows[n].last, height - 1 - line) << kPrune7Aligns[n].toStdString();
  for (int n : {1, 4}) EXPECT_NEAR(rows[n].first + rows[n].last, height - 1, 3) << kPrune7Aligns[n].toStdString();
  EXPECT_EQ(r.Card(7), r.Card(4)) << "WORDWRAP draws as WWTOP";
}

// Card n drawn as card m is, or not.
void Prune7Same(const TClaimRun& r, int n, int m, bool same) {
  ASSERT_FALSE(r.Card(n).isNull() || r.Card(m).isNull()) << r.Log();
  EXPECT_EQ(r.Card(n) == r.Card(m), same) << "cards " << n << " and " << m << r.Log();
}

// A full block character in red filling a card of 2 by 2 cm: drawn solid on
// card 1, and as an outline on card 2, whose middle stays white.
std::function<void(const TClaimRun&)> Prune7Outlined() {
  return ClaimCardPixels({{1, 50, 50, kClaimRed}, {2, 50, 50, kClaimWhite}});
}

// A card of 39 pixels a side (kClaimSmallCard) after a ZOOM line, and what
// the card's size is then.
TClaimGroup Prune7Zooms() {
  const QString card = kClaimSmallCard + QStringLiteral("CARDS=1\nZOOM=%1\nRECTANGLE=1,0,0,100%,100%,#C0392B\n");
  return {"ZOOM",
          "a scale of 0, below 0 or not a number is ignored without a message; a height so ignored takes the "
          "horizontal scale",
          {card.arg(QStringLiteral("0")), card.arg(QStringLiteral("-50")), card.arg(QStringLiteral("abc")),
           card.arg(QStringLiteral("50,0")), card.arg(QStringLiteral("50,-1"))},
          [](const QList<TClaimRun>& r) {
            for (int n : {0, 1, 2}) {
              EXPECT_EQ(r[n].Card(1).size(), QSize(39, 39)) << r[n].Log();
              EXPECT_FALSE(r[n].Logged(QStringLiteral("ZOOM"))) << r[n].Log();
            }
            for (int n : {3, 4}) {
              EXPECT_EQ(r[n].Card(1).size(), QSize(20, 20)) << r[n].Log();
              EXPECT_FALSE(r[n].Logged(QStringLiteral("ZOOM"))) << r[n].Log();
            }
          }};
}

// A TEXTFONT line in a family and a style, on a card of its own.
QString Prune7Family(const char* family, const char* style) {
  return kClaimSmallCard + QStringLiteral("CARDS=1\nTEXTFONT=1,Ab,0,0,100%,100%,CENTER,CENTER,0,100,%1,20,%2,#000000\n")
                               .arg(QLatin1String(family), QLatin1String(style));
}

// A TEXTFONT line of a size on a card one inch high.
QString Prune7Size(const char* size) {
  return QStringLiteral(
             "CARDSIZE=1in,1in\nDPI=50\nBORDER=NONE\nCARDS=1\n"
             "TEXTFONT=1,Ab,0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,%1,T,#000000\n")
      .arg(QLatin1String(size));
}

QList<TClaimGroup> Prune7Groups() {
  return {
      Prune7Zooms(),
      {"TEXTFONT",
       "a size in % is that share of the card's height at 96 pixels an inch in points: 50% of one inch is 48 points",
       {Prune7Size("50%"), Prune7Size("48"), Prune7Size("36")},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log();
         EXPECT_NE(r[0].Card(1), r[2].Card(1)) << r[0].Log();
       }},
      {"TEXTFONT",
       "Sans and Monospace are the system's families; a weight follows the style letters after a colon, and a "
       "family without that weight draws with its nearest one",
       {Prune7Family("Sans", "T"), Prune7Family("DejaVu Sans", "T"), Prune7Family("Monospace", "T"),
        Prune7Family("DejaVu Sans Mono", "T"), Prune7Family("DejaVu Sans", "B:black"),
        Prune7Family("DejaVu Sans", "BT")},
       ClaimSystemFamilies()},
  };
}

// The scripts carry their own card lines.
QList<TClaim> Prune7Claims() {
  const QString block = kClaimSmallCard + QStringLiteral("CARDS=2\n");
  const QString wide = QStringLiteral("CARDSIZE=4,2\nDPI=50\nBORDER=NONE\nCARDS=3\n");
  return {
      // ---- TEXT ----
      {"TEXT",
       "TOP, CENTER and BOTTOM keep one line; WORDWRAP (or WWTOP), WWCENTER and WWBOTTOM wrap at blanks and place "
       "the block at the top, middle or bottom",
       Prune7Aligned(kPrune7Aligns, false), Prune7ExpectAligned},
      {"TEXT", "with an outline width the letters are drawn as outlines with a pen this wide",
       block + QStringLiteral("FONT=DejaVu Sans,40,T,#C0392B\nTEXT=1,█,0,0,100%,100%\n"
                              "TEXT=2,█,0,0,100%,100%,CENTER,CENTER,0,100,0.02\n"),
       Prune7Outlined()},
      {"TEXT", "a height factor below 10 counts as 10",
       wide + QStringLiteral("FONT=DejaVu Sans,20,T,#000000\n"
                             "TEXT=1-3,Wide,0,0,100%,100%,CENTER,CENTER,0,100,,,,100,5|10|50\n"),
       [](const TClaimRun& r) {
         Prune7Same(r, 1, 2, true);
         Prune7Same(r, 2, 3, false);
       }},
      {"TEXT", "a width factor below 100 narrows the text, above 100 widens it",
       wide + QStringLiteral("RECTANGLE=1-3,0,0,100%,100%,#C0392B,#C0392B,0\nFONT=DejaVu Sans,20,T,#000000\n"
                             "TEXT=1-3,Wide,0,0,100%,100%,CENTER,CENTER,0,100,,,,50|100|150\n"),
       [](const TClaimRun& r) {
         const int narrow = ClaimInkBounds(r.Card(1), kClaimRed).width(),
                   plain = ClaimInkBounds(r.Card(2), kClaimRed).width(),
                   widened = ClaimInkBounds(r.Card(3), kClaimRed).width();
         EXPECT_LT(narrow, plain) << r.Log();
         EXPECT_GT(widened, plain) << r.Log();
       }},
      // ---- TEXTFONT ----
      {"TEXTFONT",
       "TOP, CENTER and BOTTOM keep one line; WORDWRAP (or WWTOP), WWCENTER and WWBOTTOM wrap at blanks and place "
       "the block at the top, middle or bottom",
       Prune7Aligned(kPrune7Aligns, true), Prune7ExpectAligned},
      {"TEXTFONT", "with an outline width the letters are drawn as outlines stroked with a pen of this width",
       block + QStringLiteral("TEXTFONT=1,█,0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,40,T,#C0392B\n"
                              "TEXTFONT=2,█,0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,40,T,#C0392B,,0.02\n"),
       Prune7Outlined()},
      {"TEXTFONT", "a height factor below 10 counts as 10",
       wide +
           QStringLiteral("TEXTFONT=1,Wide,0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,20,T,#000000,,,,,,100,5\n"
                          "TEXTFONT=2,Wide,0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,20,T,#000000,,,,,,100,10\n"
                          "TEXTFONT=3,Wide,0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,20,T,#000000,,,,,,100,50\n"),
       [](const TClaimRun& r) {
         Prune7Same(r, 1, 2, true);
         Prune7Same(r, 2, 3, false);
       }},
      {"TEXTFONT",
       "N: the text runs over the edges of its box; O: the letters are holes in the background box; V: one letter "
       "under the other",
       QStringLiteral("CARDSIZE=4,2\nDPI=50\nBORDER=NONE\nCARDS=5\n"
                      "RECTANGLE=1-5,0,0,100%,100%,#C0392B,#C0392B,0\n"
                      "TEXTFONT=1,WWWWWWWW,0,0,25%,100%,LEFT,CENTER,0,100,DejaVu Sans,30,T,#000000\n"
                      "TEXTFONT=2,WWWWWWWW,0,0,25%,100%,LEFT,CENTER,0,100,DejaVu Sans,30,TN,#000000\n"
                      "TEXTFONT=3,\"█\",0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,40,O,#000000,#2E86C1\n"
                      "TEXTFONT=4,ab,0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,20,TV,#000000\n"
                      "TEXTFONT=5,ab,0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,20,T,#000000\n"),
       [](const TClaimRun& r) {
         // Past the box, a quarter of the card wide: nothing without N.
         for (int n : {1, 2}) {
           const QImage card = r.Card(n);
           ASSERT_FALSE(card.isNull()) << r.Log();
           int past = 0;
           for (int y = 0; y < card.height(); ++y)
             for (int x = card.width() / 4 + 2; x < card.width(); ++x)
               past += (card.pixel(x, y) & 0xFFFFFF) != kClaimRed;
           EXPECT_EQ(past > 0, n == 2) << "card " << n << r.Log();
         }
         ClaimCardPixels({{3, 50, 50, kClaimRed}, {3, 3, 3, kClaimBlue}})(r);
         const QRect upright = ClaimInkBounds(r.Card(5), kClaimRed), stacked = ClaimInkBounds(r.Card(4), kClaimRed);
         EXPECT_GT(upright.width(), upright.height()) << r.Log();
         EXPECT_GT(stacked.height(), stacked.width()) << r.Log();
       }},
      // A bar of blocks in a square box: along the diagonal it reaches the
      // corners' thirds, across the middle it reaches none of them.
      {"TEXTFONT",
       "D and G write along the box's diagonal, downwards and upwards, when the angle is left empty; an angle "
       "written keeps the text at it",
       QStringLiteral("CARDSIZE=4,4\nDPI=50\nBORDER=NONE\nCARDS=3\n"
                      "TEXTFONT=1,\"█████████████\",0,0,100%,100%,CENTER,CENTER,,100,DejaVu Sans,10,TD,#000000\n"
                      "TEXTFONT=2,\"█████████████\",0,0,100%,100%,CENTER,CENTER,,100,DejaVu Sans,10,TG,#000000\n"
                      "TEXTFONT=3,\"█████████████\",0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,10,TD,#000000\n"),
       [](const TClaimRun& r) {
         // Which corners' thirds hold ink: top left, top right, bottom left, bottom right.
         const auto corners = [&r](int n) {
           const QImage card = r.Card(n);
           QString inked;
           for (const auto& [fx, fy] : {std::pair{0, 0}, std::pair{2, 0}, std::pair{0, 2}, std::pair{2, 2}}) {
             bool ink = false;
             for (int y = fy * card.height() / 3; y < (fy + 1) * card.height() / 3; ++y)
               for (int x = fx * card.width() / 3; x < (fx + 1) * card.width() / 3; ++x)
                 ink = ink || (card.pixel(x, y) & 0xFFFFFF) != kClaimWhite;
             inked += ink ? u'#' : u'.';
           }
           return inked;
         };
         EXPECT_EQ(corners(1), QStringLiteral("#..#")) << r.Log();
         EXPECT_EQ(corners(2), QStringLiteral(".##.")) << r.Log();
         EXPECT_EQ(corners(3), QStringLiteral("....")) << r.Log();
       }},
      // ---- TEXTLIMIT ----
      // The same words in the same font and box: a TEXTFONT line sets the
      // variables as a TEXT line does.
      {"TEXTLIMIT", "with the text switch ON a TEXTFONT line sets TL, TT, TR and TB to its text box, as TEXT does",
       QStringLiteral("CARDSIZE=4,4\nDPI=50\nBORDER=NONE\nCARDS=1\nTEXTLIMIT=1,ON\nFONT=Arial,12,T,#000000\n"
                      "TEXT=1,Hi,1,1,2,1\nLOG=1,,\"text {TL} {TT} {TR} {TB}\"\nTEXT=1,.,0,0,0.5,0.5\n"
                      "TEXTFONT=1,Hi,1,1,2,1,CENTER,CENTER,0,100,Arial,12,T,#000000\n"
                      "LOG=1,,\"textfont {TL} {TT} {TR} {TB}\"\n"),
       [](const TClaimRun& r) {
         QString text, textFont;
         for (const QString& line : r.log) {
           if (line.startsWith(QStringLiteral("text "))) text = line.mid(5);
           if (line.startsWith(QStringLiteral("textfont "))) textFont = line.mid(9);
         }
         EXPECT_FALSE(text.isEmpty()) << r.Log();
         EXPECT_NE(text, QStringLiteral("0 0 0 0")) << r.Log();
         EXPECT_EQ(textFont, text) << r.Log();
       }},
  };
}

}  // namespace

TEST(Prune7Claims, WhatTheTextAndZoomPagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("prune7_claims"));
  CheckClaims(Prune7Claims(), work + QStringLiteral("/one"));
  CheckClaimGroups(Prune7Groups(), work + QStringLiteral("/groups"));
}
