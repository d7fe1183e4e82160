// What the pages of FOLDER, TEXTFONT, LINKTRIM, SAVEPAGES and LINKRANDOM say,
// checked against the program by a ninth check of random pages. Where the
// words read wider than the program or left an edge open (which outputs a
// bare name puts in the FOLDER's folder, what a TEXTFONT line leaves to the
// text lines after it, a style left out, a negative box, a trailing row of
// blanks, a mask beside transparent colours, the labels and SEED lines a
// shuffle follows) the page now says what the program does. SAVE, SAVEPDF,
// SAVEGIFA and SAVEPAGES refuse a file name that names nothing.
#include <gtest/gtest.h>

#include <QImage>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A TEXTFONT line writing "Hg" over the whole small card, black on white in
// DejaVu Sans 12, with the box and the alignments given.
QString Check91TextFont(int card, const QString& box, const QString& align) {
  // The two-string arg fills %2 and %3 in one pass, so per cent signs inside the box are not
  // searched for markers again. The box brings four fields and the alignment two: "0,0,-100%,100%"
  // and "LEFT,CENTER" become the six fields between the text and the angle.
  return QStringLiteral("TEXTFONT=%1,\"Hg\",%2,%3,0,100,DejaVu Sans,12,B,#000000,#FFFFFF\n").arg(card).arg(box, align);
}

// A mask as wide as a page: its left half transparent, its right half opaque.
QByteArray Check91Mask() {
  QImage mask(20, 20, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so the whole picture is cleared before the loop makes
  // columns 10 to 19 opaque. Columns 0 to 9 keep alpha 0.
  mask.fill(Qt::transparent);
  for (int y = 0; y < 20; ++y)
    for (int x = 10; x < 20; ++x) mask.setPixel(x, y, qRgba(0, 0, 0, 255));
  return ClaimPngBytes(mask);
}

// The names a LOG line wrote as "r <name>", in the cards' order.
QStringList Check91Rows(const TClaimRun& r) {
  QStringList rows;
  // The blank after the r belongs to the prefix, so "r A" gives "A" and other log lines are passed
  // over. The order of the log is kept, since the order is what the shuffle claims compare.
  for (const QString& line : r.log)
    if (line.startsWith(QLatin1String("r "))) rows << line.mid(2);
  return rows;
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check91Claims() {
  return {
      // ---- FOLDER ----
      {"FOLDER",
       "SAVEPAGES, SAVEPDF, SAVEGIFA and STORESAVE write a bare name into the folder; SAVEHAND and SAVESHOWCASE, "
       "as SAVE and DISPLAY, into the script's folder",
       "CARDS=2\nFOLDER=art\nSAVEPAGES=page.png\nSAVEPDF=doc.pdf\nSAVEGIFA=anim.gif\nSTORESAVE=cards.store\n"
       "SAVEHAND=hand.png\nSAVESHOWCASE=show.png\n",
       [](const TClaimRun& r) {
         // Pages are numbered in the file name, so page.png is looked for as page_1.png.
         EXPECT_FALSE(r.Picture(QStringLiteral("art/page_1.png")).isNull()) << r.Log();
         // Finding the page under art is not enough: a second copy beside the script would also
         // break the claim.
         EXPECT_TRUE(r.Picture(QStringLiteral("page_1.png")).isNull()) << r.Log();
         for (const char* file : {"art/doc.pdf", "art/anim.gif", "art/cards.store"})
           EXPECT_FALSE(r.File(QString::fromLatin1(file)).isEmpty()) << file << "\n" << r.Log();
         // These two names are looked for without art/ although FOLDER=art is in force, because
         // they belong in the script's folder.
         EXPECT_FALSE(r.Picture(QStringLiteral("hand.png")).isNull()) << r.Log();
         EXPECT_FALSE(r.Picture(QStringLiteral("show.png")).isNull()) << r.Log();
         EXPECT_TRUE(r.Picture(QStringLiteral("art/hand.png")).isNull()) << r.Log();
       },
       {{QStringLiteral("art/keep.txt"), QByteArray("-")}}},
      // ---- SAVEPAGES ----
      {"SAVEPAGES", "an empty file name is refused and writes no pages", "CARDS=1\nSAVEPAGES=,ON\n",
       [](const TClaimRun& r) {
         // ClaimLogsParts returns a check, which is called on this run at once so that the message
         // and the missing file are tested together.
         ClaimLogsParts({QStringLiteral("SAVEPAGES: missing filename (parameter 1)")})(r);
         // An empty name followed by the page number would leave just _1 before the extension.
         EXPECT_FALSE(r.OtherFiles().contains(QStringLiteral("_1.bmp"))) << r.Log();
       }},
      {"SAVEPDF", "an empty file name is refused and writes no PDF", "CARDS=1\nSAVEPDF=,A\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("SAVEPDF: missing filename (parameter 1)")})(r);
         // File answers with the text "(no file)" for a file that is not there, so that text is
         // the expected result. The name is the bare ending an empty file name would leave.
         EXPECT_EQ(r.File(QStringLiteral(".pdf")), QByteArray("(no file)")) << r.Log();
       }},
      {"SAVEGIFA", "an empty file name is refused and writes no GIF", "CARDS=1\nSAVEGIFA=,100\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("SAVEGIFA: missing filename (parameter 1)")})(r);
         EXPECT_EQ(r.File(QStringLiteral(".gif")), QByteArray("(no file)")) << r.Log();
       }},
      {"SAVE", "an empty file name is refused; an empty item of a sequence saves no file for its card",
       "CARDS=3\nSAVE=1-3,a.png||c.png\n",
       [](const TClaimRun& r) {
         // The empty item still takes its turn: card 1 gets a.png, card 2 the empty item and card
         // 3 c.png. Finding c.png shows that the gap neither ends the sequence nor moves it up.
         EXPECT_FALSE(r.Picture(QStringLiteral("a.png")).isNull()) << r.Log();
         EXPECT_TRUE(r.Picture(QStringLiteral("b.png")).isNull()) << r.Log();
         EXPECT_FALSE(r.Picture(QStringLiteral("c.png")).isNull()) << r.Log();
       }},
      {"SAVE", "an empty file name is refused", "CARDS=1\nSAVE=1,\n",
       ClaimLogsParts({QStringLiteral("SAVE: missing filename (parameter 2)")})},
      {"SAVEPAGES", "an ending in capitals is written in lower case", "CARDS=1\nSAVEPAGES=PAGE.PNG\n",
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Picture(QStringLiteral("PAGE_1.png")).isNull()) << r.Log();
         // Where the file system ignores case, opening PAGE_1.png would also find PAGE_1.PNG, so
         // the spelling is checked in the list of files.
         EXPECT_FALSE(r.OtherFiles().contains(QStringLiteral("PAGE_1.PNG"))) << r.Log();
       }},
      {"SAVEPAGES",
       "with a mask the transparent colours are not used; a mask whose name does not end in .png is passed over "
       "without a message, and the colours then are",
       "CARDS=1\nSAVEPAGES=both.png,OFF,,#FFFFFF,mask.png\nSAVEPAGES=jpeg.png,OFF,,#FFFFFF,mask.jpg\n",
       [](const TClaimRun& r) {
         const QImage both = r.Picture(QStringLiteral("both_1.png"));
         const QImage jpeg = r.Picture(QStringLiteral("jpeg_1.png"));
         // Reading a pixel of a null image is not valid, so the check stops here when either page
         // is missing.
         ASSERT_FALSE(both.isNull()) << r.Log();
         ASSERT_FALSE(jpeg.isNull()) << r.Log();
         // The right half of the page is white paper, under the mask's opaque half.
         EXPECT_EQ(qAlpha(both.pixel(both.width() * 3 / 4, both.height() / 2)), 255) << r.Log();
         // A quarter of the way across lies in the mask's transparent left half, which ends at
         // column 10 of 20.
         EXPECT_EQ(qAlpha(both.pixel(both.width() / 4, both.height() / 2)), 0) << r.Log();
         // This is the spot that was opaque in the other file. With mask.jpg passed over, #FFFFFF
         // counts as transparent again and the white paper there gets alpha 0.
         EXPECT_EQ(qAlpha(jpeg.pixel(jpeg.width() * 3 / 4, jpeg.height() / 2)), 0) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("Mask file"))) << r.Log();
       },
       {{QStringLiteral("mask.png"), Check91Mask()},
        {QStringLiteral("mask.jpg"), ClaimPictureBytes(QImage::fromData(Check91Mask()), "JPG")}}},
      // ---- LINKTRIM ----
      {"LINKTRIM",
       "a trailing row of a blank or of empty quoted cells is kept and makes a card; one of separators goes",
       "LINK=d.csv\nLOG=1-{(Name)},,c{§}\n",
       [](const TClaimRun& r) {
         // The file has four rows under its header: Orc gives c1, the blanks c2 and the empty
         // quoted cells c3. The last row is a lone comma and is dropped, so c4 must not appear.
         ClaimLogsLines({QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3")})(r);
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("c4"))) << r.Log();
       },
       {{QStringLiteral("d.csv"), QByteArray("Name,Cost\r\nOrc,2\r\n , \r\n\"\",\"\"\r\n,\r\n")}}},
      // ---- TEXTFONT ----
      {"TEXTFONT",
       "a TEXT line after it writes in its font, size, style and colours, in a circle after C and without a box "
       "after T, as after a FONT line",
       "CARDS=4\nRECTANGLE=1-4,0,0,100%,100%,#F9E79F,#F9E79F\n"
       "TEXTFONT=1,\"\",0,0,1,1,CENTER,CENTER,0,0,DejaVu Serif,14,BI,#C0392B,#2E86C1\n"
       "TEXTFONT=3,\"\",0,0,1,1,CENTER,CENTER,0,0,DejaVu Serif,8,TC,#C0392B,#2E86C1\n"
       "TEXT=1,\"Hg\",0,0,100%,100%\nTEXT=3,\"ABCDEFGHIJ\",0,0,100%,100%\n"
       "FONT=DejaVu Serif,14,BI,#C0392B,#2E86C1\nTEXT=2,\"Hg\",0,0,100%,100%\n"
       "FONT=DejaVu Serif,8,TC,#C0392B,#2E86C1\nTEXT=4,\"ABCDEFGHIJ\",0,0,100%,100%\n",
       ClaimCardsAlike({{1, 2}, {3, 4}}, {})},
      {"TEXTFONT", "a style left out is the style of the font in force; an empty style is plain",
       "CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#F9E79F,#F9E79F\nFONT=DejaVu Sans,12,BT,#000000\n"
       "TEXTFONT=1,\"Hg\",0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Serif,12\n"
       "TEXTFONT=2,\"Hg\",0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Serif,12,BT\n"
       "TEXTFONT=3,\"Hg\",0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Serif,12,\n",
       [](const TClaimRun& r) {
         // The first list holds pairs that must match, the second pairs that must differ. Card 1
         // leaves the style out and takes BT from the FONT line, card 2 writes BT itself, and card
         // 3 ends in a comma, which is an empty style.
         ClaimCardsAlike({{1, 2}}, {{1, 3}})(r);
         // The card is painted #F9E79F first, so white near the corner can only come from the
         // text's box, which the T of the FONT line would have left out.
         EXPECT_EQ(ClaimPixel(r.Card(3), 0.05, 0.05), kClaimWhite) << r.Log();
       }},
      {"TEXTFONT",
       "a negative width mirrors the text left to right in the same box; a negative height turns it upside down",
       "CARDS=4\n" + Check91TextFont(1, QStringLiteral("0,0,100%,100%"), QStringLiteral("LEFT,CENTER")) +
           Check91TextFont(2, QStringLiteral("0,0,-100%,100%"), QStringLiteral("LEFT,CENTER")) +
           Check91TextFont(3, QStringLiteral("0,0,100%,100%"), QStringLiteral("CENTER,TOP")) +
           Check91TextFont(4, QStringLiteral("0,0,100%,-100%"), QStringLiteral("CENTER,TOP")),
       [](const TClaimRun& r) {
         const QRect left = ClaimInkBounds(r.Card(1)), mirrored = ClaimInkBounds(r.Card(2));
         const QRect top = ClaimInkBounds(r.Card(3)), upsideDown = ClaimInkBounds(r.Card(4));
         // Without ink the bounds are empty and their edges mean nothing, so all four cards must
         // show text before the positions are compared.
         ASSERT_FALSE(left.isEmpty() || mirrored.isEmpty() || top.isEmpty() || upsideDown.isEmpty()) << r.Log();
         const int width = r.Card(1).width(), height = r.Card(1).height();
         EXPECT_LT(left.left(), width / 4) << r.Log();
         // The text is left-aligned on both cards and only the sign of the width differs. On a
         // card 39 pixels wide the plain ink starts before pixel 9 and the mirrored ink after
         // pixel 19.
         EXPECT_GT(mirrored.left(), width / 2) << r.Log();
         EXPECT_LT(top.top(), height / 4) << r.Log();
         // The top edge of the ink is measured, so the whole text has to lie in the lower half.
         EXPECT_GT(upsideDown.top(), height / 2) << r.Log();
       }},
  };
}

// Claims that compare scripts of their own.
QList<TClaimGroup> Check91Groups() {
  // No SEED line is included here, so that each script can put its own before or after these
  // lines.
  const QString rows = QStringLiteral("LINKRANDOM=ON\nLINKPOST=ON\nLINK=rows.csv\nLOG=1-{(Name)},,r [Name]\n");
  const QString input =
      QStringLiteral("INPUTTEXT=f,file,rows.csv\nLINKRANDOM=ON\nLINK=[f]\nLOG=1-{(Name)},,r [Name]\n");
  // Both LINKRANDOM groups share this check, so their scripts must keep one order: the first two
  // use the same seed and the third another.
  const auto sameOrderBySeed = [](const QList<TClaimRun>& r) {
    // The eight names are those of rows.csv. The count keeps two empty lists from passing as the
    // same order.
    ASSERT_EQ(Check91Rows(r[0]).size(), 8) << r[0].Log();
    EXPECT_EQ(Check91Rows(r[0]), Check91Rows(r[1])) << r[1].Log();
    // Without this, rows left unshuffled would pass as well. Two seeds could give the same order
    // by chance, one in 40320 for eight rows, so a change to the shuffle may call for another seed
    // here.
    EXPECT_NE(Check91Rows(r[0]), Check91Rows(r[2])) << r[2].Log();
  };
  // Groups do not pass through ClaimsAfter, so each script has to begin with kClaimSmallCard
  // itself.
  return {
      {"TEXTFONT",
       "on the next card the colours go back to black on white and the letters but B, I, U, S are dropped; the "
       "font, its size and B, I, U, S stay",
       {kClaimSmallCard + QStringLiteral("CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#F9E79F,#F9E79F\n"
                                         "TEXTFONT=1,\"\",0,0,1,1,CENTER,CENTER,0,0,DejaVu Serif,14,BIUT,#C0392B,"
                                         "#2E86C1\nTEXT=1-2,\"Hg\",0,0,100%,100%\n"),
        kClaimSmallCard + QStringLiteral("CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#F9E79F,#F9E79F\n"
                                         "FONT=DejaVu Serif,14,BIU,#000000,#FFFFFF\nTEXT=1-2,\"Hg\",0,0,100%,100%\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(2).isNull()) << r[0].Log();
         // Only card 2 is compared, because TEXTFONT stands on card 1 alone and its colours still
         // hold there. The second script states outright what should be left on card 2: BIU
         // without T, in black on white.
         EXPECT_EQ(r[0].Card(2), r[1].Card(2)) << r[0].Log();
       }},
      {"LINKRANDOM",
       "after LINKPOST=ON the shuffle follows the SEED line wherever it stands",
       {kClaimSmallCard + rows + QStringLiteral("SEED=5\n"), kClaimSmallCard + QStringLiteral("SEED=5\n") + rows,
        kClaimSmallCard + rows + QStringLiteral("SEED=6\n")},
       sameOrderBySeed},
      {"LINKRANDOM",
       "a LINK line naming the label of an INPUTTEXT line is shuffled after the SEED line",
       {kClaimSmallCard + QStringLiteral("SEED=5\n") + input, kClaimSmallCard + QStringLiteral("SEED=5\n") + input,
        kClaimSmallCard + QStringLiteral("SEED=6\n") + input},
       sameOrderBySeed},
  };
}

}  // namespace

TEST(Check9BClaims, WhatThePagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("check9_1_claims"));
  // Claims and groups run in subfolders of their own, so that files of the one cannot be taken for
  // results of the other.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check91Claims()), work + QStringLiteral("/one"));
  // The last argument supplies rows.csv for the groups, whose scripts all link to it or read it
  // through INPUTTEXT.
  CheckClaimGroups(Check91Groups(), work + QStringLiteral("/groups"),
                   {{QStringLiteral("rows.csv"), QByteArray("Name\nA\nB\nC\nD\nE\nF\nG\nH\n")}});
}
