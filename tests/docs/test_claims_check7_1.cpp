// What the pages of HTMLKEY, FRAMEREC, FRAMELIST, SAVEHAND and SAVELABEL say
// that a seventh check of random pages read, checked against the program:
// each sentence is a small script, all built in one run of the program, whose
// log, cards and files are read back.
#include <gtest/gtest.h>

#include <QImage>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Whether card n shows the key's red replacement: reddish pixels, as the
// small bold text is smoothed.
bool Check7BRed(const TClaimRun& r, int n) {
  // A null QImage has height 0, so a card that was not made reads as a card without red. The two
  // checks that expect "no red" therefore compare the number of cards first.
  const QImage card = r.Card(n);
  for (int y = 0; y < card.height(); ++y)
    for (int x = 0; x < card.width(); ++x) {
      const QRgb p = card.pixel(x, y);
      // The replacement colour #C0392B is 192,57,43 and passes. Black text fails on its red part
      // and white paper on its green part. An edge pixel blended half with white, about
      // 223,156,149, fails too, so a pixel has to be covered to about three quarters to count.
      if (qRed(p) > 150 && qGreen(p) < 110 && qBlue(p) < 110) return true;
    }
  return false;
}

// Each card in turn shows the red replacement or not.
std::function<void(const TClaimRun&)> Check7BRedCards(const QList<bool>& red) {
  // The list is captured by value because the check runs after this function has returned, when
  // the temporary list passed in from the table is gone.
  return [red](const TClaimRun& r) {
    // The fatal form leaves the lambda here. With a card missing, the loop would take it for a
    // card without red and a "false" entry would pass.
    ASSERT_EQ(r.Cards().size(), red.size()) << r.Log();
    // Cards count from 1 and the list from 0, hence the n - 1.
    for (int n = 1; n <= int(red.size()); ++n) EXPECT_EQ(Check7BRed(r, n), red[n - 1]) << "card " << n << r.Log();
  };
}

// These scripts bring their own card header, with the two HTML fonts they need, so the test does
// not put kClaimSmallCard in front of them.
QList<TClaim> Check7BHtmlKeyClaims() {
  // Five lines of script. The body font is black and the hot font bold red, so red on a card comes
  // from a key that replaced a word. The last claim of this table counts on these five lines for
  // its line number.
  const QString card = QStringLiteral(
      "CARDSIZE=6,3\nDPI=30\nBORDER=NONE\nHTMLFONT=body,Arial,14,,#000000\nHTMLFONT=hot,Arial,14,B,#C0392B\n");
  // The word stands in small letters and in capitals, so a key found in any case has two places to
  // act on. The range is left empty, which draws the text on every card.
  const QString text = QStringLiteral("HTMLTEXT=,fire ice FIRE,0,0,6,3,#FFFFFF,0,,100,body\n");
  // The claim about capitals works with two keys. On card 1 the key Fire, found in any case, turns
  // the words into "ice", so no red shows. The deleting line on card 2 has no C, so it removes
  // Fire and leaves the key set with C, which now paints fire red: false, then true.
  return {
      {"HTMLKEY", "a key defined on card 2 acts on card 2 and later cards, not on card 1",
       card + "CARDS=3\nHTMLKEY=2,fire,fire,hot\n" + text, Check7BRedCards({false, true, true})},
      {"HTMLKEY", "a key acts on the HTML texts below its line, not on a text above it on its first card",
       card + "CARDS=2\n" + text + "HTMLKEY=1,fire,fire,hot\n", Check7BRedCards({false, true})},
      {"HTMLKEY", "a key defined with R is deleted by a line with only the key as written",
       card + "CARDS=2\nHTMLKEY=1,f.re,fire,hot,R\nHTMLKEY=2,f.re\n" + text, Check7BRedCards({true, false})},
      {"HTMLKEY", "a key defined with R is deleted by a line with RD",
       card + "CARDS=2\nHTMLKEY=1,f.re,fire,hot,R\nHTMLKEY=2,f.re,,,RD\n" + text, Check7BRedCards({true, false})},
      {"HTMLKEY", "a key defined with C is deleted by a line with D",
       card + "CARDS=2\nHTMLKEY=1,fire,fire,hot,C\nHTMLKEY=2,fire,,,D\n" + text, Check7BRedCards({true, false})},
      {"HTMLKEY", "a key defined with C is deleted by a line with CD",
       card + "CARDS=2\nHTMLKEY=1,fire,fire,hot,C\nHTMLKEY=2,fire,,,CD\n" + text, Check7BRedCards({true, false})},
      {"HTMLKEY", "without C a deleting line takes the key in capitals first",
       card + "CARDS=2\nHTMLKEY=1,Fire,ice\nHTMLKEY=1,fire,fire,hot,C\nHTMLKEY=2,fire\n" + text,
       Check7BRedCards({false, true})},
      {"HTMLKEY", "an empty text keeps the key and puts nothing in its place; D with a text deletes",
       card + "CARDS=3\nHTMLKEY=1,fire,fire,hot\nHTMLKEY=2,fire,\nHTMLKEY=3,fire,fire,hot,d\n" + text,
       [](const TClaimRun& r) {
         ASSERT_EQ(r.Cards().size(), 3) << r.Log();
         EXPECT_TRUE(Check7BRed(r, 1)) << r.Log();
         // No red alone would also fit a deleted key, which leaves the word in black; the count of
         // white pixels below tells the two apart.
         EXPECT_FALSE(Check7BRed(r, 2)) << r.Log();
         // Card 2 shows only "ice": less ink than card 3, where the key is gone.
         EXPECT_GT(ClaimColourCount(r.Card(2), kClaimWhite), ClaimColourCount(r.Card(3), kClaimWhite)) << r.Log();
         // The small d deletes although a text and a font are given, so the word comes back in the
         // black body font.
         EXPECT_FALSE(Check7BRed(r, 3)) << r.Log();
       }},
      {"HTMLKEY", "an empty range defines the key on every card; without C or R the key is found in any case",
       card + "CARDS=2\nHTMLKEY=,FIRE,fire,hot\n" + text, Check7BRedCards({true, true})},
      {"HTMLKEY", "a wrong flag is refused; a wrong expression is reported at the HTML text",
       card + "CARDS=1\nHTMLKEY=1,fire,fire,hot,X\nHTMLKEY=1,\"a(\",fire,hot,R\n" + text,
       [](const TClaimRun& r) {
         // The flag is refused where the key is defined, while the unclosed bracket of the second
         // key shows up later, when the HTML text is laid out.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid HTMLKEY flags (C/R/F/Z/D) <X>"))) << r.Log();
         bool atText = false;
         for (const QString& line : r.log)
           atText = atText || (line.contains(QStringLiteral("Invalid HTMLKEY expression <a(>")) &&
                               line.contains(QStringLiteral(":9:")));
         EXPECT_TRUE(atText) << r.Log();
       }},
  };
}

// These scripts set no card size of their own; the test puts kClaimSmallCard in front of them.
QList<TClaim> Check7BFrameClaims() {
  // A box of 2 by 2 in steps of 1 by 1 gives four frames, g1 to g4, counted along the rows: the
  // second one is 1,0,1,1.
  const QString grid = QStringLiteral("CARDS=1\n[g]=FRAMEBOX(0,0,2,2,1,1,N)\n");
  // Each line needs the one below it. Pass 1 makes B, pass 2 makes C from B, and the ellipse finds
  // C in pass 3, so two passes fall short by one.
  const QString chain = QStringLiteral("ELLIPSE=1,<C>,#C0392B\n<C>=<B>\n<B>=0.5,0.5,1,1\n");
  // In the &n claim the first three lists keep four frames each and &2 keeps two, which makes 12 +
  // 2 = 14. In the range claim g1..g100001 is one name over the limit and gives 0, and g1..g99
  // gives the four frames that exist, so n is 4.
  return {
      {"FRAMEREC", "without FRAMEREC two passes: a frame made from a frame below a line is not enough",
       "CARDS=1\n" + chain, ClaimLogsParts({QStringLiteral("ELLIPSE: missing width")})},
      {"FRAMEREC", "three passes draw a line using a frame made above the frame it is made from, after a report",
       "CARDS=1\nFRAMEREC=3\n" + chain,
       [](const TClaimRun& r) {
         // The report still comes, since the line of C is read in the first pass before B exists;
         // it does not stop the later passes.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid frame definition"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("ELLIPSE: missing"))) << r.Log();
         // The mask drops the alpha byte, so the pixel compares with a plain RRGGBB value.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5) & 0xFFFFFF, kClaimRed) << r.Log();
       }},
      {"FRAMEREC", "a very large number counts", "CARDS=1\nFRAMEREC=99999999\n" + chain,
       [](const TClaimRun& r) { EXPECT_FALSE(r.Logged(QStringLiteral("ELLIPSE: missing"))) << r.Log(); }},
      {"FRAMEREC", "a number with a leading + and blanks counts", "CARDS=1\nFRAMEREC= +3 \n" + chain,
       [](const TClaimRun& r) { EXPECT_FALSE(r.Logged(QStringLiteral("ELLIPSE: missing"))) << r.Log(); }},
      {"FRAMEREC", "one pass: a label below a line is unknown to it; a label made from labels is read in full",
       "CARDS=1\nFRAMEREC=1\nLOG=1,,v=[c]\n[c]=[b]x\n[b]=[a]y\n[a]=z\nLOG=1,,w=[c]\n",
       [](const TClaimRun& r) {
         // With a single pass this LOG line is reached before [c] has been defined.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("v=zyx"))) << r.Log();
         // By the second LOG line the three labels are known: [c] is [b]x, then [a]yx, then zyx,
         // although they were defined in the reverse order.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("w=zyx"))) << r.Log();
       }},
      {"FRAMELIST", "&n below 1 or no whole number keeps every frame; &2 starts at the 2nd",
       grid + "[a]=FRAMELIST(g*&0)\n[b]=FRAMELIST(g*&-1)\n[c]=FRAMELIST(g*&x)\n[d]=FRAMELIST(g*&2)\n"
              "[n]=FRAMECOUNT(a,b,c,d)\nLOG=1,,n=[n]\nLOG=1,,[d]\n",
       ClaimLogsLines({QStringLiteral("n=14"), QStringLiteral("1,0,1,1")})},
      {"FRAMELIST", "a range of more than 100000 names gathers nothing; a longer range than the frames takes them",
       grid + "[a]=FRAMELIST(g1..g100001)\n[b]=FRAMELIST(g1..g99)\n[n]=FRAMECOUNT(a,b)\nLOG=1,,n=[n]\n",
       ClaimLogsLines({QStringLiteral("n=4")})},
      {"FRAMELIST",
       "signs may come in any order (both start the reversed snake at its last frame); a range backwards gathers "
       "nothing",
       grid + "[a]=FRAMELIST(-$g*)\n[b]=FRAMELIST($-g*)\n[c]=FRAMELIST(g4..g1)\n[n]=FRAMECOUNT(c)\n"
              "LOG=1,,[a]\nLOG=1,,[b]\nLOG=1,,n=[n]\n",
       [](const TClaimRun& r) {
         // The snake runs 0,0 then 1,0 then 1,1 then 0,1, so reversed it starts at 0,1. Reversal
         // without the snake would start at 1,1, so this value shows that both signs worked. One
         // match comes from each list.
         EXPECT_EQ(r.log.count(QStringLiteral("0,1,1,1")), 2) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("n=0"))) << r.Log();
       }},
  };
}

QList<TClaim> Check7BFileClaims() {
  const QString hand = QStringLiteral("CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#C0392B\n");
  // Columns are taken from left to right. [a] gives three rows and [b] starts again in them as x,
  // y, x. [c] needs two rows more, which repeat rows 1 and 2 whole: 1,x and 2,y. Had [b] simply
  // gone on in turn, row 4 would hold y.
  return {
      {"SAVELABEL", "a longer column adds rows that repeat the rows written so far from the first",
       kClaimSmallCard + "CARDS=1\n[a]=1|2|3\n[b]=x|y\n[c]=p|q|r|s|t\n[f]=SAVELABEL(out.csv,a,b,c)\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.File(QStringLiteral("out.csv")), "1,x,p\n2,y,q\n3,x,r\n1,x,s\n2,y,t\n"); }},
      {"SAVELABEL",
       "a file outside the script's folder, the script itself and an empty name are refused",
       kClaimSmallCard +
           "CARDS=1\n[a]=1|2\n[f]=SAVELABEL(../check7b_up.csv,a)\n[g]=SAVELABEL(deck.voz,a)\n[h]=SAVELABEL(,a)\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("lies outside the folder of the script"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("SAVELABEL refused: <"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("is the script or a file it reads"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Unable to write <>"))) << r.Log();
         // A refusal in the log is not enough; the path is read back to show that nothing was
         // written above the folder.
         EXPECT_TRUE(r.File(QStringLiteral("../check7b_up.csv")) == "(no file)") << r.Log();
         // The last field of this claim names the script "deck", so deck.voz is the running script
         // itself. Overwritten by the label it would begin with "1".
         EXPECT_TRUE(r.File(QStringLiteral("deck.voz")).startsWith("CARDSIZE")) << r.Log();
       },
       {},
       "deck"},
      {"SAVEHAND", "a name with a folder is made in the script's folder; .PNG in capitals is a PNG",
       "CARDSIZE=2,3\nDPI=20\n" + hand + "SAVEHAND=art/hand.png\nSAVEHAND=B.PNG\n",
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Picture(QStringLiteral("art/hand.png")).isNull()) << r.Log();
         EXPECT_FALSE(r.Picture(QStringLiteral("B.PNG")).isNull()) << r.Log();
       }},
      {"SAVEHAND", "an angle in braces counts; a word of counter letters counts 0 with a warning; zz is refused",
       "CARDSIZE=2,3\nDPI=20\n" + hand +
           "SAVEHAND=d.png\nSAVEHAND=e.png,,{2*4}\nSAVEHAND=z.png,,0\nSAVEHAND=w.png,,abc\nSAVEHAND=r.png,,zz\n",
       [](const TClaimRun& r) {
         // The first picture leaves the angle out and the second works out {2*4}, so equal
         // pictures mean that an angle left out is 8.
         EXPECT_EQ(r.Picture(QStringLiteral("d.png")), r.Picture(QStringLiteral("e.png"))) << r.Log();
         EXPECT_EQ(r.Picture(QStringLiteral("z.png")), r.Picture(QStringLiteral("w.png"))) << r.Log();
         // Two null pictures compare equal, so the two lines above would pass if none of the four
         // had been written; this one would not.
         EXPECT_NE(r.Picture(QStringLiteral("d.png")), r.Picture(QStringLiteral("z.png"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("counter A used without initialization: abc"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid expression <zz>"))) << r.Log();
         // Unlike the counter word abc, which goes on as 0, zz stops its line and leaves no
         // picture.
         EXPECT_TRUE(r.Picture(QStringLiteral("r.png")).isNull()) << r.Log();
       }},
  };
}

}  // namespace

TEST(Check7BClaims, WhatThePagesSay) {
  // Only the frame claims get the common card in front. The other two lists already start with a
  // card, and a second header would shift the line number that the HTMLKEY claims look for.
  CheckClaims(Check7BHtmlKeyClaims() + ClaimsAfter(kClaimSmallCard, Check7BFrameClaims()) + Check7BFileClaims(),
              FreshScratchFolder(QStringLiteral("check7b_claims")));
}
