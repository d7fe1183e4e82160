// What the pages of DECK, HTMLLANG, SYMBOL, ENVIRONMENT, COMMENT, ELLIPSE,
// LINKMULCOPY and IMAGESIZE say, read whole by a third check of random
// pages, and of HTMLFONT's hyphenation flags, checked against the program:
// each sentence is a small script, all built in one run of the program, whose
// log and cards are read back. Where DECK lays its decks on the virtual table
// is with the play-test claims.
#include <gtest/gtest.h>

#include <QImage>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// The values have no alpha byte, so the checks that read a QImage directly mask the pixel with
// 0xFFFFFF before comparing.
constexpr QRgb kCheck3cRed = 0xFF0000;
constexpr QRgb kCheck3cGreen = 0x00FF00;
constexpr QRgb kCheck3cBlue = 0x0000FF;

// A picture of width x height pixels in one colour, as a PNG file's bytes.
QByteArray Check3cPng(int width, int height, QRgb colour) {
  // RGB32 holds no transparency, so the zero top byte of the colour does no harm. The size matters
  // more than the colour for IMAGESIZE, which has to report 40x20 and 10x30 from these pictures.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return ClaimPngBytes(image);
}

// Whether card n has no pixel of the colour at the four corners of the
// symbol box 0.2,0.2,1.6,1.6 (5 to 34 pixels): a code drew no frame.
std::function<void(const TClaimRun&)> Check3cNoFrames(int cards) {
  // The number of cards is captured by value because the check runs after this function has
  // returned. It must match the CARDS value of the script, as cards are counted from 1 up to it.
  return [cards](const TClaimRun& r) {
    for (int n = 1; n <= cards; ++n) {
      const QImage card = r.Card(n);
      // The assertion leaves the whole check, so the cards after a missing one are not looked at.
      ASSERT_FALSE(card.isNull()) << r.Log();
      // A rectangular frame would colour the corners of the box, while a mark drawn alone leaves
      // them white.
      for (const QPoint p : {QPoint(5, 5), QPoint(34, 5), QPoint(5, 34), QPoint(34, 34)})
        EXPECT_EQ(card.pixel(p) & 0xFFFFFF, kClaimWhite) << "card " << n << " at " << p.x() << "," << p.y();
      // An empty card has white corners too. Asking for some red ink keeps a symbol that was not
      // drawn from passing as one without a frame.
      EXPECT_GT(ClaimColourCount(card, kCheck3cRed), 0) << "card " << n << " draws nothing\n" << r.Log();
    }
  };
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check3cClaims() {
  // A header and two rows for the LINKMULCOPY claim, converted to bytes where it is used.
  const QString cards = QStringLiteral("Name\nA\nB\n");
  // In the ELLIPSE entry with the angle, the upright ellipse stands in the middle and is a fifth
  // of the card wide. Near its top, at 15% of the height, a clockwise turn of 30 degrees moves it
  // to the right, so 66% across is red and 34% is white. A turn the other way would swap the two.
  return {
      // ---- DECK ----
      {"DECK", "pos x and pos y are written both or neither: a line that stops after pos x is refused",
       "CARDS=4\nDECK=1-3,Library,#000000,100,R,4,10\n",
       ClaimLogsParts({QStringLiteral("DECK: 7 parameters, only 4/5/6/8/9/10/11/12 are accepted")})},
      {"DECK", "a height past 4096 pixels refuses the script", "CARDS=4\nDECK=1-3,Library,#000000,4097\n",
       [](const TClaimRun& r) {
         // 4097 is the first height past the limit. The message alone is not enough: the deck must
         // also remain unbuilt.
         EXPECT_TRUE(r.Logged(QStringLiteral("DECK: the height <4097> is too large"))) << r.Log();
         EXPECT_FALSE(r.built) << r.Log();
       }},
      // ---- HTMLLANG ----
      {"HTMLLANG", "the language is required and alone on its line", "CARDS=1\nHTMLLANG=\nHTMLLANG=de,fr\n",
       ClaimLogsParts({QStringLiteral("HTMLLANG: missing language (parameter 1)"),
                       QStringLiteral("HTMLLANG: 2 parameters, at most 1")})},
      {"HTMLLANG", "a quoted language is written as the lang attribute without its quotes",
       "CARDS=1\nHTMLLANG=\"de\"\nHTMLTEXT=1,x,0,0,100%,100%,#FFFFFF,0,Y\n",
       [](const TClaimRun& r) {
         // The page's file name is not assumed: every file ending in .html that the run lists is
         // joined to one text. With no such file the text is empty and the search below fails.
         QByteArray page;
         for (const QString& name : r.OtherFiles())
           if (name.endsWith(QStringLiteral(".html"))) page += r.File(name);
         // The script writes the language in quotes. If they were kept as part of the value, this
         // exact attribute would not be found.
         EXPECT_TRUE(page.contains("lang=\"de\"")) << page.toStdString() << r.Log();
       }},
      // ---- SYMBOL ----
      {"SYMBOL", "the modifiers draw their mark alone, without a frame",
       "CARDS=7\nSYMBOL=1-7,AIM|AIR|AMP|MOT|PAR|ROC|WHE,0.2,0.2,1.6,1.6,#FF0000,#00FF00,0.05\n", Check3cNoFrames(7)},
      {"SYMBOL", "width and height in % are of the card's width and height, the box's left and top edges at pos",
       "CARDS=1\nSYMBOL=1,ZZZ,10%,10%,50%,80%,#FF0000,#00FF00,0.02\n",
       // The box is 4 to 23 pixels across and 4 to 35 down.
       [](const TClaimRun& r) {
         const QImage card = r.Card(1);
         ASSERT_FALSE(card.isNull()) << r.Log();
         // The box starts at pixel 4, so 3 lies just outside its left edge. A box centred on the
         // position instead of starting there would reach over this point.
         EXPECT_EQ(card.pixel(3, 20) & 0xFFFFFF, kClaimWhite) << r.Log();
         EXPECT_EQ(card.pixel(12, 20) & 0xFFFFFF, kCheck3cGreen) << r.Log();
         // Past the right edge at 23. Together with the point at 12 it shows that 50% is half of
         // the card's width.
         EXPECT_EQ(card.pixel(26, 20) & 0xFFFFFF, kClaimWhite) << r.Log();
         // Row 32 tells the two percentages apart: a height of 50% like the width would end near
         // row 23 and leave this point white. The 80% reaches down to 35, and row 37 is outside
         // again.
         EXPECT_EQ(card.pixel(12, 32) & 0xFFFFFF, kCheck3cGreen) << r.Log();
         EXPECT_EQ(card.pixel(12, 37) & 0xFFFFFF, kClaimWhite) << r.Log();
       }},
      // ---- ENVIRONMENT ----
      {"ENVIRONMENT",
       "labels in the name are replaced first: in a label's definition those defined above it, in a "
       "directive's line every label",
       "CARDS=1\n[v]=CHECK3C_VARIABLE\n[a]=ENVIRONMENT([v])\n[b]=ENVIRONMENT([w])\n[w]=CHECK3C_VARIABLE\n"
       "LOG=1,,a <[a]>\nLOG=1,,b <[b]>\nLOG=1,,c <ENVIRONMENT([w])>\n",
       ClaimLogsLines({QStringLiteral("a <set>"), QStringLiteral("b <>"), QStringLiteral("c <set>")})},
      {"ENVIRONMENT", "a call with other than one variable is a wrong call", "CARDS=1\n[a]=ENVIRONMENT(HOME,USER)\n",
       ClaimLogsParts({QStringLiteral("Wrong function <ENVIRONMENT(variable)> : HOME,USER")})},
      // ---- COMMENT ----
      {"COMMENT", "in the lines of other directives a single ';' starts no comment",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#FF0000,#0000FF ; a note\nLOG=1,,kept;dropped\n",
       [](const TClaimRun& r) {
         // The middle shows the fill, so the last colour was still read correctly with "; a note"
         // behind it.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kCheck3cBlue) << r.Log();
         // At 1% of the width the point lies on the outline, whose colour stands before the fill
         // in the line.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.01, 0.5), kCheck3cRed) << r.Log();
         // LoggedLine looks for "kept" as a line of its own, so the text from the semicolon on
         // must not be part of it.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("kept"))) << r.Log();
       }},
      {"COMMENT", "more than two parameters are refused and validation stops", "COMMENT=#,INLINE,X\nCARDS=1\n",
       [](const TClaimRun& r) {
         // The three results belong together: the message names the wrong line, validation ends
         // there, and no deck is built although the CARDS line after it is correct.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <COMMENT="))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Validation aborted"))) << r.Log();
         EXPECT_FALSE(r.built) << r.Log();
       }},
      {"COMMENT", "a quoted ';' sets ';' again after a script that chose another character",
       "COMMENT=#\nCOMMENT=\";\"\nCARDS=1\n; a note\n# another\nLOG=1,,done\n",
       [](const TClaimRun& r) {
         // The search is in upper case because the message for a wrong directive repeats the line
         // that way. "; a note" is a comment again and must leave no trace, while "# another" has
         // lost its meaning as a comment and is reported as a directive.
         EXPECT_FALSE(r.Logged(QStringLiteral("A NOTE"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <# ANOTHER>"))) << r.Log();
       }},
      // ---- ELLIPSE ----
      {"ELLIPSE", "a frame stands for the four box values",
       "CARDS=1\n<A>=0,0,50%,100%\nELLIPSE=1,<A>,#FF0000,#0000FF\n",
       ClaimCardPixels({{1, 25, 50, kCheck3cBlue}, {1, 75, 50, kClaimWhite}})},
      {"ELLIPSE", "a width or a height written as 0 is warned of; an empty thickness is refused",
       "CARDS=1\nELLIPSE=1,0,0,0,1,#FF0000\nELLIPSE=1,0,0,1,0,#FF0000\nELLIPSE=1,0,0,1,1,#FF0000,#0000FF,\n",
       ClaimLogsParts({QStringLiteral("element's width equal to zero"),
                       QStringLiteral("element's height equal to zero"), QStringLiteral("Invalid expression <>")})},
      {"ELLIPSE", "a positive angle turns the shape clockwise; a thickness in % is of the card's width",
       "CARDS=2\nELLIPSE=1,40%,0,20%,100%,#FF0000,#FF0000,0.01,30\n"
       "ELLIPSE=2,0,0,100%,100%,#FF0000,#0000FF,10%\n",
       // Turned clockwise, the top of the upright ellipse leans to the right;
       // an outline of 10% of 39 pixels, centred on the edge, reaches about
       // 2 pixels in.
       ClaimCardPixels(
           {{1, 66, 15, kCheck3cRed}, {1, 34, 15, kClaimWhite}, {2, 50, 2, kCheck3cRed}, {2, 50, 15, kCheck3cBlue}})},
      // ---- LINKMULCOPY ----
      {"LINKMULCOPY",
       "it acts on the LINK lines that follow it, not on those above",
       "LINKMULTI=2\nLINK=cards.csv\nLINKMULCOPY=OFF\nLOG=1-{(Name)},,Card {§} drawn\n",
       [](const TClaimRun& r) {
         // The OFF line stands below LINK, so it must have no effect on it and card 2 stays out of
         // the log. Card 3 is required as well, since a run that logged nothing would otherwise
         // satisfy the second check.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 3 drawn"))) << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("Card 2 drawn"))) << r.Log();
       },
       {{QStringLiteral("cards.csv"), cards.toUtf8()}}},
      // ---- IMAGESIZE ----
      {"IMAGESIZE",
       "on the cards outside its range IW and IH keep their values, also from an earlier card; an empty range "
       "is every card",
       "CARDS=3\nIMAGESIZE=1,wide.png\nIMAGESIZE=3,tall.png\nLOG=1-3,,card {§} {IW}x{IH}\nIMAGESIZE=,tall.png\n"
       "LOG=1-3,,after {§} {IW}x{IH}\n",
       ClaimLogsLines({QStringLiteral("card 1 40x20"), QStringLiteral("card 2 10x30"), QStringLiteral("card 3 10x30"),
                       QStringLiteral("after 1 10x30"), QStringLiteral("after 2 10x30")}),
       {{QStringLiteral("wide.png"), Check3cPng(40, 20, kCheck3cRed)},
        {QStringLiteral("tall.png"), Check3cPng(10, 30, kCheck3cBlue)}}},
  };
}

// Script groups whose runs are compared.
QList<TClaimGroup> Check3cGroups() {
  // These scripts set their own card size and are not passed through ClaimsAfter. Only %1 is a
  // place marker for arg; the other per cent signs are followed by a comma and stay as they are.
  // Flag H is fixed in this text, so its two scripts differ in nothing but the HTMLLANG line.
  const QString text = QStringLiteral(
      "CARDSIZE=3,4\nDPI=100\nBORDER=NONE\nCARDS=1\n%1\nHTMLFONT=body,Arial,16,H,#000000\n"
      "HTMLTEXT=1,Unpredictable characteristically incomprehensibilities,0,0,100%,100%,#FFFFFF,0,,100,body\n");
  // A word with soft hyphens too long for its line.
  const QString hyphens = QStringLiteral(
      "CARDSIZE=3,3\nDPI=100\nBORDER=NONE\nCARDS=1\nHTMLFONT=body,Arial,16,%1,#000000\n"
      "HTMLTEXT=1,\"Extra&shy;ordinarily&shy;long words\",0,0,100%,100%,#FFFFFF,0,,100,body\n");
  // The order of the scripts fixes the indexes in the checks. An empty argument gives the plain
  // case: a blank line instead of HTMLLANG, or an empty flag field in HTMLFONT.
  return {
      {"HTMLLANG",
       "the renderer draws a text alike whatever its language, also with HTMLFONT flag H",
       {text.arg(QStringLiteral("HTMLLANG=en")), text.arg(QString())},
       [](const QList<TClaimRun>& r) {
         // Two null images are equal, so the first card has to exist before the comparison says
         // anything.
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log();
       }},
      {"HTMLFONT",
       "flags H and Y ask for hyphenation, but the renderer breaks no word: at a soft hyphen neither, and the "
       "card is drawn as without them",
       {hyphens.arg(QString()), hyphens.arg(QStringLiteral("H")), hyphens.arg(QStringLiteral("Y"))},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // Both flags are compared with the run without flags, r[0], so the H and Y cards are
         // thereby shown to equal each other as well.
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[1].Log();
         EXPECT_EQ(r[0].Card(1), r[2].Card(1)) << r[2].Log();
       }},
  };
}

}  // namespace

// The claims need no shared files, so neither call passes any. The subfolders keep the output of
// the single claims and of the groups apart.
TEST(Check3cClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("check3c_claims"));
  QList<TClaim> claims = ClaimsAfter(kClaimSmallCard, Check3cClaims());
  // The variable has to be set before the scripts are run, since ENVIRONMENT reads it then. Its
  // value is the word "set" that the claim expects in the log as a <set> and c <set>.
  qputenv("CHECK3C_VARIABLE", "set");
  CheckClaims(claims, work + QStringLiteral("/one"));
  // Removed again so that the groups below, and tests run later in the same process, do not see
  // it.
  qunsetenv("CHECK3C_VARIABLE");
  CheckClaimGroups(Check3cGroups(), work + QStringLiteral("/groups"));
}
