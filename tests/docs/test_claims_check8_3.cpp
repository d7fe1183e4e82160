// What the pages of MEASURE, HTMLKEY, SAVESHOWCASE, TRANSLATE and FILEREAD say
// at their edges, checked against the program by an eighth check of random
// pages: each sentence is a small script, all built in one run of the
// program, whose log, cards and files are read back.
#include <gtest/gtest.h>

#include <QImage>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// The HTML files a run kept for the renderer (HTMLTEXT flag Y), joined.
QByteArray Check8DKeptHtml(const TClaimRun& r) {
  // Stays empty when the run kept no page, so a contains() check then fails and prints nothing but
  // the log.
  QByteArray page;
  for (const QString& name : r.OtherFiles())
    if (name.endsWith(QStringLiteral(".html"))) page += r.File(name);
  return page;
}

// The alpha of the showcase picture's top left pixel, the corner of its one
// flat card.
int Check8DCornerAlpha(const TClaimRun& r) {
  // The name is fixed here, so a script checked through this helper must save its showcase as
  // row.png.
  const QImage row = r.Picture(QStringLiteral("row.png"));
  // A missing picture gives -1, which lies outside the alpha range of 0 to 255, so it can pass
  // neither for a cut corner (0) nor for a solid one (255).
  return row.isNull() ? -1 : qAlpha(row.pixel(0, 0));
}

// A blue band 10 mm wide on the left of a card 20 mm wide, 10 pixels a mm.
const QString kCheck8DBand = QStringLiteral(
    "UNIT=MM\nCARDSIZE=20,10\nDPI=254\nBORDER=NONE\nCARDS=1\nRECTANGLE=1,0,0,10,100%,#2E86C1,#2E86C1,0\n");

// Each entry holds the page's name, the sentence it claims, the script that tries it and the check
// run on the result; an entry whose script reads files adds them last, by path and bytes.
QList<TClaim> Check8DClaims() {
  const QString tiny = QStringLiteral("CARDSIZE=2,2\nDPI=30\nBORDER=NONE\n");
  const QString oneCard = tiny + QStringLiteral("CARDS=1\n");
  // Kept apart from the card set-up because one SAVESHOWCASE script must put it last, below the
  // lines that save the picture.
  const QString redFill = QStringLiteral("RECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B\n");
  // The script asks for nodir/f.txt while f.txt lies beside it, so reading it shows the fall back
  // to the script's folder. Its two lines come out as "onetwo", joined with nothing between them
  // when no separator is given.
  const TClaimFiles text = {{QStringLiteral("f.txt"), QByteArray("one\ntwo\n")},
                            {QStringLiteral("sub/g.txt"), QByteArray("deep\n")}};
  // In MEASURE, -5 falls back to pixel 0 and 150% (30 mm) to pixel 199, which 19.95 mm also hits,
  // so those points agree with their neighbours in the list. In TRANSLATE, é finds no key, as É is
  // another letter; a stops at the key A, second in the list, and gives 2 rather than the 3 of the
  // later a; b is the fourth key and gives 4; the fifth value has no key.
  return {
      // ---- MEASURE ----
      {"MEASURE",
       "an empty position counts as 0, and a point beyond the card is measured from the card's edge pixel "
       "nearest to it",
       kCheck8DBand + QStringLiteral("LOG=1,,z MEASURE(0,5,RIGHT) MEASURE(,5,RIGHT) MEASURE(-5,5,RIGHT) "
                                     "MEASURE(150%,5,LEFT) MEASURE(19.95,5,LEFT) MEASURE(5,,DOWN)\n"),
       // The band covers pixels 0 to 100: 101 pixels and one more; the white
       // run from the last pixel, 199, stops one pixel into the band.
       ClaimLogsLines({QStringLiteral("z 10.2 10.2 10.2 10 10 10")})},
      // ---- HTMLKEY ----
      {"HTMLKEY", "the HTMLFONT line of the tag may stand below the key's line",
       oneCard + QStringLiteral("HTMLKEY=1,fire,fire,late\nHTMLFONT=late,Arial,30,B,#C0392B\n"
                                "HTMLTEXT=1,fire,0,0,100%,100%,#FFFFFF,0,Y\n"),
       [](const TClaimRun& r) {
         // The key names the tag one line before HTMLFONT defines it, so a program that looked
         // tags up at once would have something to report here.
         EXPECT_FALSE(r.Logged(QStringLiteral("Font tag"))) << r.Log();
         const QByteArray page = Check8DKeptHtml(r);
         // The style is matched right up to the word it encloses, which ties the font to the
         // replaced key and not to some other part of the page.
         EXPECT_TRUE(
             page.contains("color: #C0392B; font-weight:bold; font-style:normal; text-decoration:none; \">fire"))
             << page.toStdString() << r.Log();
       }},
      {"HTMLKEY",
       "with flag R and no mark each match is as short as it can be, with a mark as long as it can be; a mark or "
       "from and to without R are left as written; the font tag is named in any case",
       oneCard + QStringLiteral("HTMLFONT=hot,Arial,30,B,#C0392B\nHTMLKEY=1,g+,N,,R\nHTMLKEY=1,q.*q,Q,,R\n"
                                "HTMLKEY=1,k+,<b>~~</b>,,R,~~\nHTMLKEY=1,uu,<u>~~</u>,,,~~,u,Y\nHTMLKEY=1,ee,E,HOT\n"
                                "HTMLTEXT=1,ggg qaqbq kkk uu ee,0,0,100%,100%,#FFFFFF,0,Y\n"),
       [](const TClaimRun& r) {
         // Traced through the keys: g+ takes one letter at a time, so ggg becomes NNN; q.*q stops
         // at qaq and leaves bq, giving Qbq; k+ has the mark and takes kkk whole, put back where
         // ~~ stands; uu has a mark but no R, so its ~~ stays as text.
         const QByteArray page = Check8DKeptHtml(r);
         EXPECT_TRUE(page.contains("NNN Qbq <b>kkk</b> <u>~~</u> <span")) << page.toStdString() << r.Log();
         // The key asks for HOT and the font is defined as hot, so this style appears only if the
         // tag's case is ignored.
         EXPECT_TRUE(page.contains("color: #C0392B; font-weight:bold; font-style:normal; text-decoration:none; \">E"))
             << page.toStdString();
       }},
      {"HTMLKEY",
       "keys are replaced in the order they were first defined, a later key also in what an earlier one put in, and "
       "inside "
       "tags too",
       oneCard + QStringLiteral("HTMLKEY=1,fire,ice\nHTMLKEY=1,ice,X\nHTMLKEY=1,b,Q\n"
                                "HTMLTEXT=1,fire <b>bold</b>,0,0,100%,100%,#FFFFFF,0,Y\n"),
       [](const TClaimRun& r) {
         // fire turns into ice, which the second key then turns into X. The third key changes each
         // b, in the tag names as well as in bold, so the markup itself becomes <Q>Qold</Q>.
         const QByteArray page = Check8DKeptHtml(r);
         EXPECT_TRUE(page.contains("X <Q>Qold</Q>")) << page.toStdString() << r.Log();
       }},
      // ---- SAVESHOWCASE ----
      {"SAVESHOWCASE",
       "a trim of half the card or more is warned of and the cards are shown whole; a smaller trim is made",
       oneCard + redFill +
           QStringLiteral("SAVESHOWCASE=whole.png,1,0,0\nSAVESHOWCASE=over.png,1,0,0,1\n"
                          "SAVESHOWCASE=cut.png,1,0,0,0.9\n"),
       [](const TClaimRun& r) {
         // The card is 2 wide, so the trim of 1 is exactly half and is the smallest that must be
         // warned of; 0.9 lies just under it.
         EXPECT_TRUE(r.Logged(QStringLiteral("warning: the trim leaves nothing of the cards: they are shown whole")))
             << r.Log();
         const QImage whole = r.Picture(QStringLiteral("whole.png"));
         // Two null pictures compare equal, so without this stop the next comparison would pass
         // when neither file was written.
         ASSERT_FALSE(whole.isNull()) << r.Log();
         EXPECT_EQ(r.Picture(QStringLiteral("over.png")), whole) << r.Log();
         EXPECT_LT(r.Picture(QStringLiteral("cut.png")).width(), whole.width()) << r.Log();
       }},
      {"SAVESHOWCASE", "a card named twice in the range stands in the row once",
       tiny + QStringLiteral("CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#C0392B,#2E86C1\nSAVESHOWCASE=twice.png,\"1,1,2\"\n"
                             "SAVESHOWCASE=once.png,1-2\n"),
       [](const TClaimRun& r) {
         // The quotes keep 1,1,2 together as one parameter. Cards 1 and 2 are wanted from both
         // lines, so the pictures must match pixel for pixel.
         const QImage once = r.Picture(QStringLiteral("once.png"));
         ASSERT_FALSE(once.isNull()) << r.Log();
         EXPECT_EQ(r.Picture(QStringLiteral("twice.png")), once) << r.Log();
       }},
      {"SAVESHOWCASE", "the cards take the rounded corners of the deck's own card file style",
       oneCard + QStringLiteral("CARDFILESTYLE=0.5\n") + redFill + QStringLiteral("SAVESHOWCASE=row.png,1,0,0\n"),
       [](const TClaimRun& r) { EXPECT_EQ(Check8DCornerAlpha(r), 0) << r.Log(); }},
      {"SAVESHOWCASE",
       "a named card file style is not taken; the line may stand above the lines that draw the cards; the file may "
       "end in .PNG",
       oneCard + QStringLiteral("CARDFILESTYLE=0.5,,,,,,soft\nSAVESHOWCASE=row.png,1,0,0\nSAVESHOWCASE=caps.PNG\n") +
           redFill,
       [](const TClaimRun& r) {
         // The same style without a name cuts this corner to 0 in the claim before; with the name
         // soft it has to stay solid.
         EXPECT_EQ(Check8DCornerAlpha(r), 255) << r.Log();
         // The rectangle is the script's last line, so red here shows that the showcase waits for
         // the finished card. The mask drops the alpha byte, which kClaimRed does not carry.
         EXPECT_EQ(r.Picture(QStringLiteral("row.png")).pixel(12, 12) & 0xFFFFFF, kClaimRed) << r.Log();
         EXPECT_FALSE(r.Picture(QStringLiteral("caps.PNG")).isNull()) << r.Log();
       }},
      // ---- TRANSLATE ----
      {"TRANSLATE",
       "the case of the letters A to Z is ignored, é and É differ; the first of two equal keys counts and values "
       "beyond the keys are not used",
       tiny + QStringLiteral("CARDS=3\n[t]=TRANSLATE(é|a|b,É|A|a|b,1|2|3|4|5)\nLOG=1-3,,c{§}<[t]>\n"),
       ClaimLogsLines({QStringLiteral("c1<>"), QStringLiteral("c2<2>"), QStringLiteral("c3<4>")})},
      // ---- FILEREAD ----
      {"FILEREAD",
       "a file in a folder is read; a name whose folder holds no such file reads the file of that name in the "
       "script's folder",
       tiny + "CARDS=1\n[a]=FILEREAD(sub/g.txt)\n[b]=FILEREAD(nodir/f.txt)\nLOG=1,,a [a]\nLOG=1,,b [b]\n",
       ClaimLogsLines({QStringLiteral("a \"deep\""), QStringLiteral("b \"onetwo\"")}), text},
      {"FILEREAD",
       "a | in the file splits the text into items that the cards take one by one, and a [name] is replaced by the "
       "label's value",
       tiny + "CARDS=2\n[q]=QQ\n[a]=FILEREAD(bar.txt)\n[b]=FILEREAD(lab.txt)\nLOG=1-2,,c{§} [a] [b]\n",
       ClaimLogsLines({QStringLiteral("c1 a \"x QQ y\""), QStringLiteral("c2 b \"x QQ y\"")}),
       {{QStringLiteral("bar.txt"), QByteArray("a|b\n")}, {QStringLiteral("lab.txt"), QByteArray("x [q] y\n")}}},
      {"FILEREAD",
       "a separator in double quotes may hold a comma; lines ending in CR LF are lines too, and an empty file "
       "gives an empty text",
       tiny + "CARDS=1\n[a]=FILEREAD(crlf.txt,\", \")\n[b]=FILEREAD(empty.txt)\nLOG=1,,[a]\nLOG=1,,b <[b]>\n",
       ClaimLogsLines({QStringLiteral("x, y"), QStringLiteral("b <\"\">")}),
       {{QStringLiteral("crlf.txt"), QByteArray("x\r\ny\r\n")}, {QStringLiteral("empty.txt"), QByteArray()}}},
  };
}

}  // namespace

TEST(Check8DClaims, WhatThePagesSayAtTheEdges) {
  // A new entry in the list is run from here without further code.
  CheckClaims(Check8DClaims(), FreshScratchFolder(QStringLiteral("check8d_claims")));
}
