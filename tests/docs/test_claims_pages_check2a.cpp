// What the pages of twenty directives and functions, from CASESTRING to
// TRIANGLE, that a second check of forty random pages read say beyond their
// examples, checked against the program: each sentence (a rule of the prose,
// a message, a note under a table) is a small script, all built in one run
// of the program, whose log, cards and files are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// Pairs sentences about a card-script language with scripts and a check on what each run leaves
// behind. Check2aClaims holds the claims one script can settle, whose check gets a single run;
// Check2aGroups holds those that need several runs set side by side. The first test puts
// kClaimSmallCard ahead of the single claims, while the group scripts already carry it, and hands
// both lists over with the files of Check2aMedia, so that paths such as media/emblem.png resolve.
// The second test runs one script by itself because it needs a command-line option. The checks
// keep no state, so a claim can be added or moved without touching the others.
constexpr QRgb kCheck2aCoin = 0xF1C40F;

// Whether card 1 shows the coin (any pixel of its gold).
std::function<void(const TClaimRun&)> Check2aShowsCoin(bool shown) {
  // The flag is captured by copy because the returned function runs long after this call has
  // ended; a reference to the parameter would dangle by then.
  return [shown](const TClaimRun& r) {
    // A card that was not made shows no gold either, so without this stop a claim expecting no
    // coin could pass on a failed build. The fatal assertion leaves just this lambda, which has to
    // return void for it to compile.
    ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
    // The count is reduced to a yes or no and compared with the flag, so one check serves both the
    // claims where the key word turns into the coin and those where it stays text.
    EXPECT_EQ(ClaimColourCount(r.Card(1), kCheck2aCoin) > 0, shown) << r.Log();
  };
}

// An HTML text of card 1 after the lines (%1), in a font big enough that a
// key word fills part of the card.
QString Check2aHtml(const QString& lines, const QString& text) {
  // The caller's lines stand before HTMLTEXT because an HTMLIMAGE key has to be known when the
  // text is drawn. The call to arg binds to the last literal alone, so percent signs in the
  // caller's lines are left as they are; in that literal the signs of 100% are followed by a
  // comma, which makes them no place markers, and %1 is the one spot filled.
  return QStringLiteral("CARDS=1\nHTMLFONT=body,Arial,30,,#202020\n") + lines +
         QStringLiteral("\nHTMLTEXT=1,%1,0,0,100%,100%,#FFFFFF,0,,100,body\n").arg(text);
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check2aClaims() {
  // Shared start of the SAVEPDF scripts: two filled cards on a page of 10 by 10. It ends with a
  // line break so that a claim can append its SAVEPDF lines directly.
  const QString paged = QStringLiteral("CARDS=2\nPAGE=10,10,PORTRAIT,HV\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1\n");
  // An entry gives the page, the sentence, the script, the check and, where needed, extra files
  // for that script alone. In pixel checks the numbers are card, percent across, percent down and
  // colour: {1, 25, 50, kClaimBlue} wants blue on card 1 a quarter across and halfway down. A
  // script that needs another card size sets CARDSIZE again, which replaces the one from the
  // common start. The coin.jpg of the mask claim holds the bytes of a PNG, so its name is what
  // differs from a usable mask.
  return {
      // ---- CASESTRING ----
      {"CASESTRING",
       "U wins over L and L over F; without a flag, or with none of the three letters, the text is put in upper "
       "case; the flags are read in any case",
       "CARDS=1\n[a]=CASESTRING(Big Deal,LF)\n[b]=CASESTRING(Big Deal,FUL)\n[c]=CASESTRING(Big Deal)\n"
       "[d]=CASESTRING(Big Deal,Q)\n[e]=CASESTRING(big deal,f)\nLOG=1,,a [a]\nLOG=1,,b [b]\nLOG=1,,c [c]\n"
       "LOG=1,,d [d]\nLOG=1,,e [e]\n",
       // A result that holds a blank is quoted.
       ClaimLogsLines({QStringLiteral("a \"big deal\""), QStringLiteral("b \"BIG DEAL\""),
                       QStringLiteral("c \"BIG DEAL\""), QStringLiteral("d \"BIG DEAL\""),
                       QStringLiteral("e \"Big Deal\"")})},
      {"CASESTRING", "F capitals the first letter of every item and of every word after a blank",
       "CARDS=2\n[a]=CASESTRING(\"one two-three|fOUR\",F)\nLOG=1-2,,Card {§}: [a]\n",
       ClaimLogsLines({QStringLiteral("Card 1: One Two-three"), QStringLiteral("Card 2: Four")})},
      // ---- COLORCHANGE ----
      {"COLORCHANGE", "a width or a height written as 0 is warned of",
       "CARDS=1\nCOLORCHANGE=1,0,0,0,1,#000000,#FFFFFF\nCOLORCHANGE=1,0,0,1,0,#000000,#FFFFFF\n",
       ClaimLogsParts(
           {QStringLiteral("element's width equal to zero"), QStringLiteral("element's height equal to zero")})},
      {"COLORCHANGE", "with flag A the colours are lists: each source colour takes the new colour at its place",
       "CARDS=1\nRECTANGLE=1,0,0,50%,100%,#C0392B\nRECTANGLE=1,50%,0,50%,100%,#2E86C1\n"
       "COLORCHANGE=1,0,0,100%,100%,#C0392B|#2E86C1,#1E8449|#F1C40F,0,A\n",
       ClaimCardPixels({{1, 25, 50, kClaimGreen}, {1, 75, 50, kCheck2aCoin}})},
      {"COLORCHANGE", "outside the rounded corners of the box the pixels stay unchanged",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B\nCOLORCHANGE=1,0,0,100%,100%,#C0392B,#2E86C1,0,,,,30%\n",
       ClaimCardPixels({{1, 1, 1, kClaimRed}, {1, 50, 50, kClaimBlue}, {1, 12, 12, kClaimBlue}})},
      // ---- COOICON ----
      {"COOICON", "an index measures that drawing of the key alone",
       "CARDSIZE=6,4\nCARDS=1\nICON=1,A,media/emblem.png\nICONS=1,AA,1,1,4,2,2,2\n"
       "RECTANGLE=1,COOICON(A,CC,100,100,1),#2E86C1,#2E86C1\n",
       ClaimCardPixels({{1, 25, 50, kClaimBlue}})},
      {"COOICON", "used before the icons are drawn, it finds none and the shape lies outside the card",
       "CARDSIZE=6,4\nCARDS=1\nICON=1,A,media/emblem.png\nRECTANGLE=1,COOICON(A),#2E86C1,#2E86C1\n"
       "ICONS=1,AA,1,1,4,2,2,2\n",
       [](const TClaimRun& r) { EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimBlue), 0) << r.Log(); }},
      // ---- ELSE ----
      {"ELSE", "without ELSEIF, the ELSE lines are used on the cards where the IF condition does not hold",
       "CARDS=2\n[k]=a|b\nIF=[k]=a\nLOG=1-2,,Card {§}: if\nELSE\nLOG=1-2,,Card {§}: else\nENDIF\n",
       [](const TClaimRun& r) {
         // The list a|b gives [k] the value a on card 1 and b on card 2, so the condition holds on
         // card 1 alone and each card should log one branch.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 1: if"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 2: else"))) << r.Log();
         // The two lines that must be absent matter as much as the two above: a program that ran
         // both branches on both cards would log all four and still pass the first two checks.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("Card 1: else"))) << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("Card 2: if"))) << r.Log();
       }},
      // ---- FONTALIAS ----
      {"FONTALIAS", "a value other than ON and OFF is refused", "CARDS=1\nFONTALIAS=1,MAYBE\n",
       ClaimLogsParts({QStringLiteral("Invalid font aliasing value <MAYBE>, only ON/OFF are accepted")})},
      // ---- GAP ----
      {"GAP", "the messages of the third, fourth and fifth parameters",
       "CARDS=1\nGAP=0.3,0.3,MAYBE\nGAP=0.3,0.3,OFF,MAYBE\nGAP=0.3,0.3,OFF,OFF,WAVY\n",
       ClaimLogsParts({QStringLiteral("Invalid gap mid-line flag <MAYBE>"),
                       QStringLiteral("Invalid gap fill flag <MAYBE>"),
                       QStringLiteral("Invalid middle guideline <WAVY>")})},
      // ---- HTMLFONT ----
      {"HTMLFONT", "defining the same tag again changes it from that line on",
       "CARDSIZE=4,2\nDPI=100\nCARDS=1\nHTMLFONT=t,Arial,30,B,#C0392B\nHTMLTEXT=1,<t>I</t>,0,0,50%,100%,#FFFFFF\n"
       "HTMLFONT=t,Arial,30,B,#2E86C1\nHTMLTEXT=1,<t>I</t>,50%,0,50%,100%,#FFFFFF\n",
       [](const TClaimRun& r) {
         const QImage card = r.Card(1);
         ASSERT_FALSE(card.isNull()) << r.Log();
         // The first HTMLTEXT fills the left half and the second the right, so the halves are
         // examined apart. Integer division drops the last column of an odd width: at 157 pixels
         // the halves are columns 0 to 77 and 78 to 155.
         const QImage left = card.copy(0, 0, card.width() / 2, card.height()),
                      right = card.copy(card.width() / 2, 0, card.width() / 2, card.height());
         EXPECT_GT(ClaimColourCount(left, kClaimRed), 0) << r.Log();
         // No blue on the left shows that the second HTMLFONT line does not recolour text already
         // drawn; no red on the right, checked below, shows that it replaces the first definition
         // and does not merely add to it.
         EXPECT_EQ(ClaimColourCount(left, kClaimBlue), 0) << r.Log();
         EXPECT_GT(ClaimColourCount(right, kClaimBlue), 0) << r.Log();
         EXPECT_EQ(ClaimColourCount(right, kClaimRed), 0) << r.Log();
       }},
      {"HTMLFONT", "a | list gives each card its own value",
       "CARDSIZE=4,2\nCARDS=2\nHTMLFONT=t,Arial,40,B,#C0392B|#2E86C1\nHTMLTEXT=1-2,<t>WW</t>,0,0,100%,100%,#FFFFFF\n",
       [](const TClaimRun& r) {
         // Both cards get the same text from one HTMLTEXT line, so the colour can differ only
         // through the list in HTMLFONT: its first item goes to card 1, its second to card 2. The
         // zero counts rule out one colour being used for both.
         EXPECT_GT(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimBlue), 0) << r.Log();
         EXPECT_GT(ClaimColourCount(r.Card(2), kClaimBlue), 0) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(2), kClaimRed), 0) << r.Log();
       }},
      // ---- HTMLIMAGE ----
      {"HTMLIMAGE", "a key is matched without regard to case",
       Check2aHtml(QStringLiteral("HTMLIMAGE=1,COIN,media/ICON-coin.png,1,1"), QStringLiteral("coin")),
       Check2aShowsCoin(true)},
      {"HTMLIMAGE", "with flag C the key is case-sensitive",
       Check2aHtml(QStringLiteral("HTMLIMAGE=1,COIN,media/ICON-coin.png,1,1,C"), QStringLiteral("coin")),
       Check2aShowsCoin(false)},
      {"HTMLIMAGE", "an empty file name removes the key",
       Check2aHtml(QStringLiteral("HTMLIMAGE=1,COIN,media/ICON-coin.png,1,1\nHTMLIMAGE=1,COIN,,1,1"),
                   QStringLiteral("COIN")),
       Check2aShowsCoin(false)},
      // ---- IMAGEFILTER ----
      {"IMAGEFILTER", "a name that is no filter or no blend is refused",
       "CARDS=1\nIMAGEFILTER=SHARP\nIMAGEFILTER=LINEAR,MIX\n",
       ClaimLogsParts(
           {QStringLiteral(
                "Invalid filter <SHARP>, only NEAREST/DRAFT/LINEAR/COSINE/SPLINE/LANCZOS/MITCHELL are accepted"),
            QStringLiteral("Invalid blend <MIX>, only SOLID/ADD/SUB/MOD/DIV/DARKEN/LIGHTEN/SCREEN/DODGE/BURN/"
                           "DIFFERENCE/EXCLUSION/AVERAGE/SCALE/BLENDADD/BLENDMOD are accepted")})},
      {"IMAGEFILTER", "a mask file that is missing is ignored",
       "CARDS=1\nIMAGEFILTER=LINEAR,SOLID,none.png\nIMAGE=1,media/ICON-coin.png,0,0,100%,100%\n",
       Check2aShowsCoin(true)},
      {"IMAGEFILTER",
       "a mask file that is not a PNG is ignored",
       "CARDS=1\nIMAGEFILTER=LINEAR,SOLID,coin.jpg\nIMAGE=1,media/ICON-coin.png,0,0,100%,100%\n",
       Check2aShowsCoin(true),
       {{QStringLiteral("coin.jpg"), ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/ICON-coin.png")))}}},
      {"IMAGEFILTER", "each card starts with SOLID again",
       "CARDS=2\n[k]=a|b\nRECTANGLE=1-2,0,0,100%,100%,#FFFFFF\nIF=[k]=a\nIMAGEFILTER=LINEAR,DIFFERENCE\nENDIF\n"
       "IMAGE=1-2,media/ICON-coin.png,0,0,100%,100%\n",
       // White less the coin's gold on card 1, the gold itself on card 2.
       ClaimCardPixels({{1, 50, 50, 0x0E3BF0}, {2, 50, 50, kCheck2aCoin}})},
      // ---- INDEX ----
      {"INDEX", "two sequences are compared item by item; the longer sets the number of results, the shorter repeats",
       "CARDS=3\n[p]=INDEX(a|n,banana|cabana|xyz)\nLOG=1-3,,Card {§}: [p]\n",
       ClaimLogsLines({QStringLiteral("Card 1: 2"), QStringLiteral("Card 2: 5"), QStringLiteral("Card 3: 0")})},
      // ---- LINKSTYLES ----
      {"LINKSTYLES", "it acts on the LINK lines that follow it, not on those before",
       "LINK=media/LINKCOLOR-cards.xlsx\nLINKSTYLES=<key>,</key>\nLOG=2,,Card {§}: [Text]\n",
       ClaimLogsLines({QStringLiteral("Card 2: Draw <b>one</b> card.")})},
      // ---- RECTANGLE ----
      {"RECTANGLE", "flag U draws the outline under the fill, which covers the outline's inner half",
       "CARDS=2\nRECTANGLE=1,20%,20%,60%,60%,#C0392B,#2E86C1,20%\nRECTANGLE=2,20%,20%,60%,60%,#C0392B,#2E86C1,20%,0,"
       "U\n",
       ClaimCardPixels({{1, 25, 50, kClaimRed}, {2, 25, 50, kClaimBlue}, {2, 15, 50, kClaimRed}})},
      {"RECTANGLE", "a positive angle turns the shape clockwise about its middle",
       "CARDS=1\nRECTANGLE=1,0,45%,100%,10%,#C0392B,#C0392B,1%,45\n",
       ClaimCardPixels({{1, 75, 75, kClaimRed}, {1, 25, 25, kClaimRed}, {1, 75, 25, kClaimWhite}})},
      {"RECTANGLE", "the outline follows the pen set by EDGE and the fill the brush set by BRUSH",
       "CARDS=2\nEDGE=1,NULL\nBRUSH=2,DIAGLEFT\nRECTANGLE=1-2,10%,10%,80%,80%,#C0392B,#2E86C1,10%\n",
       [](const TClaimRun& r) {
         // EDGE names card 1 and BRUSH card 2, so each card changes one of the two tools. Card 1
         // must lose its red outline altogether and keep a plain fill.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
         // The shape starts at 10% and an outline 10% thick straddles that border, from about 5%
         // to 15%. A point at 13% would therefore be red under a normal pen; blue there shows the
         // fill reaching the border with no outline over it.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.13, 0.5), kClaimBlue) << r.Log();
         // The square from pixel 8 to 30 lies well inside the outline of a card 39 pixels across,
         // so white found in it comes from gaps in the brush pattern and not from the card's
         // margin. Blue must be there too, or an unfilled shape would pass.
         EXPECT_GT(ClaimColourCount(r.Card(2).copy(8, 8, 23, 23), kClaimWhite), 0) << r.Log();
         EXPECT_GT(ClaimColourCount(r.Card(2).copy(8, 8, 23, 23), kClaimBlue), 0) << r.Log();
       }},
      // ---- SAVE ----
      {"SAVE",
       "the extension is read in any letter case; another one, or none, is written as BMP with the extension .bmp",
       "CARDS=1\nSAVE=1,card.xyz\nSAVE=1,plain\nSAVE=1,up.PNG\n",
       [](const TClaimRun& r) {
         // The contents are tested by their opening bytes, since a file name alone would not prove
         // the format. A PNG starts with 0x89 and the letters PNG, a BMP with BM. The hex escape
         // ends by itself at P, which is no hex digit.
         EXPECT_TRUE(r.File(QStringLiteral("up.PNG")).startsWith("\x89PNG")) << r.Log();
         EXPECT_TRUE(r.File(QStringLiteral("card.bmp")).startsWith("BM")) << r.Log();
         EXPECT_TRUE(r.File(QStringLiteral("plain.bmp")).startsWith("BM")) << r.Log();
         // Shows that the unknown extension is replaced: card.xyz turns into card.bmp, and no file
         // is left under the name written in the script.
         EXPECT_FALSE(r.OtherFiles().contains(QStringLiteral("card.xyz"))) << r.Log();
       }},
      {"SAVE", "a SAVE in the middle of a script saves the card as it is at that point",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B\nSAVE=1,mid.png\nRECTANGLE=1,0,0,100%,100%,#2E86C1\n",
       [](const TClaimRun& r) {
         // The two rectangles cover the whole card in turn, so the centre pixel tells which of
         // them had been drawn when a picture was taken: red in the saved file, blue in the
         // finished card.
         EXPECT_EQ(ClaimPixel(r.Picture(QStringLiteral("mid.png")), 0.5, 0.5), kClaimRed) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimBlue) << r.Log();
       }},
      {"SAVE", "a height left out follows the width: the top half of a 59 x 79 card at 200 wide is 136 high",
       "CARDSIZE=3,4\nCARDS=1\nSAVE=1,top.jpg,0,0,100%,50%,,,,200\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.Picture(QStringLiteral("top.jpg")).size(), QSize(200, 136)) << r.Log(); }},
      {"SAVE", "the messages of a wrong flag, a wrong colour and an unknown card file style",
       "CARDS=1\nSAVE=1,a.png,0,0,100%,100%,,,,,,,Q\nSAVE=1,b.png,0,0,100%,100%,#FF00QQ\nSAVE=1,c.png,fancy\n",
       ClaimLogsParts(
           {QStringLiteral("Invalid SAVE flags <Q>"), QStringLiteral("Invalid color <#FF00QQ>"),
            QStringLiteral("Unknown card file style <fancy>, name it in a CARDFILESTYLE line above, or use plain")})},
      {"SAVE",
       "a transparent colour of colour characters that is no colour passes unreported and makes nothing "
       "transparent",
       "CARDS=1\nSAVE=1,d.png,0,0,100%,100%,#XYZ\n",
       [](const TClaimRun& r) {
         // Unlike #FF00QQ in the claim before, #XYZ must leave no message, so the log alone cannot
         // show what became of it; the alpha of a pixel does, 255 meaning that nothing was made
         // transparent.
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid color"))) << r.Log();
         EXPECT_EQ(qAlpha(r.Picture(QStringLiteral("d.png")).pixel(5, 5)), 255) << r.Log();
       }},
      {"SAVE", "a mask without transparency is reported and the picture saved without it",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B\nSAVE=1,m.png,0,0,100%,100%,,,opaque.png\n",
       [](const TClaimRun& r) {
         // The mask is the opaque.png made by Check2aMedia, which is stored without an alpha
         // channel. The red centre checked next shows that the picture is still written after the
         // message.
         EXPECT_TRUE(r.Logged(QStringLiteral("Mask file does not contain transparency info."))) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Picture(QStringLiteral("m.png")), 0.5, 0.5), kClaimRed) << r.Log();
       }},
      {"SAVE",
       "flag R turns the picture 90 degrees clockwise; with F the file goes into the zip file and leaves the folder; "
       "#AA alone sets the opacity of the whole picture",
       "CARDSIZE=2,3\nCARDS=1\nRECTANGLE=1,0,0,100%,50%,#C0392B\nSAVE=1,r.png,0,0,100%,100%,,,,,,,R\n"
       "SAVE=1,z.png,0,0,100%,100%,,pack.zip,,,,,F\nSAVE=1,half.png,0,0,100%,100%,#80\n",
       [](const TClaimRun& r) {
         const QImage turned = r.Picture(QStringLiteral("r.png"));
         // A card of 2 by 3 cm is 39 by 59 pixels at 50 DPI, so a quarter turn has to swap the
         // sides to 59 by 39. The size alone would also fit a turn the other way.
         EXPECT_EQ(turned.size(), QSize(59, 39)) << r.Log();
         // The direction shows in where the red goes: it fills the top half, and a clockwise turn
         // carries the top to the right. Red at 90% across and white at 10% fit that; a
         // counterclockwise turn would exchange them.
         EXPECT_EQ(ClaimPixel(turned, 0.9, 0.5), kClaimRed) << r.Log();
         EXPECT_EQ(ClaimPixel(turned, 0.1, 0.5), kClaimWhite) << r.Log();
         // A zip file keeps the names of its entries as plain bytes in its headers even when the
         // contents are compressed, so a search of the raw bytes finds z.png without unpacking.
         EXPECT_TRUE(r.File(QStringLiteral("pack.zip")).contains("z.png")) << r.Log();
         EXPECT_FALSE(r.OtherFiles().contains(QStringLiteral("z.png"))) << r.Log();
         // The two digits in #80 are hexadecimal, so the alpha read back has to be 0x80, or 128 of
         // 255.
         EXPECT_EQ(qAlpha(r.Picture(QStringLiteral("half.png")).pixel(5, 5)), 0x80) << r.Log();
       }},
      // ---- SAVEPDF ----
      {"SAVEPDF", "several SAVEPDF lines write several files",
       paged + QStringLiteral("SAVEPDF=a.pdf\nSAVEPDF=b.pdf,M\n"),
       [](const TClaimRun& r) {
         // Both files are looked at because the claim is about several lines in one script: a
         // second SAVEPDF that replaced the first would leave one of them missing.
         EXPECT_TRUE(r.File(QStringLiteral("a.pdf")).startsWith("%PDF")) << r.Log();
         EXPECT_TRUE(r.File(QStringLiteral("b.pdf")).startsWith("%PDF")) << r.Log();
       }},
      {"SAVEPDF", "a wrong flag and a missing profile are reported",
       paged + QStringLiteral("SAVEPDF=a.pdf,Q\nSAVEPDF=b.pdf,C,none.icc\n"),
       ClaimLogsParts({QStringLiteral("Invalid SAVEPDF flags <Q>"), QStringLiteral("ICC profile not found: ")})},
      // ---- TEXTLIMIT ----
      {"TEXTLIMIT", "a switch other than ON and OFF is refused", "CARDS=1\nTEXTLIMIT=1,MAYBE\n",
       ClaimLogsParts({QStringLiteral("Invalid flag for text <MAYBE>")})},
      {"TEXTLIMIT", "with the HTML switch ON every HTML text sets TB; once it is OFF a later HTML text leaves it",
       "CARDSIZE=4,4\nCARDS=1\nHTMLFONT=body,Arial,12,,#000000\nTEXTLIMIT=1,OFF,ON\n"
       "HTMLTEXT=1,Hi,0,0,100%,25%,#FFFFFF,0,,100,body\nTEXTLIMIT=1,OFF,OFF\n"
       "HTMLTEXT=1,Hi,0,3,100%,25%,#FFFFFF,0,,100,body\nRECTANGLE=1,0,{TB+0.2},4,0.2,#F1C40F\n",
       ClaimCardPixels({{1, 50, 33, kCheck2aCoin}, {1, 50, 80, kClaimWhite}})},
      // ---- TOKENIZESEQ ----
      {"TOKENIZESEQ", "only the separator's first character counts; the default left out is empty",
       "CARDS=3\n[v]=TOKENIZESEQ(\"a:1|b:2|c\",2,\":;\")\nLOG=1-3,,\"Card {§}: <[v]>\"\n",
       ClaimLogsLines({QStringLiteral("Card 1: <1>"), QStringLiteral("Card 2: <2>"), QStringLiteral("Card 3: <>")})},
      {"TOKENIZESEQ",
       "a sequence of numbers gives each item its own token, counted round the item's tokens, and never the default",
       "CARDS=4\n[v]=TOKENIZESEQ(\"a:1|b:2|c|d:4\",1|2|2|3,:,none)\nLOG=1-4,,\"Card {§}: <[v]>\"\n",
       ClaimLogsLines({QStringLiteral("Card 1: <a>"), QStringLiteral("Card 2: <2>"), QStringLiteral("Card 3: <c>"),
                       QStringLiteral("Card 4: <d>")})},
      // ---- TRANSLATE ----
      {"TRANSLATE",
       "keys are compared without regard to case; fewer values start again from the first; an item that matches no "
       "key becomes empty",
       "CARDS=4\n[t]=TRANSLATE(beast|GOLEM|wisp|c,Beast|golem|c,1|2)\nLOG=1-4,,\"Card {§}: <[t]>\"\n",
       ClaimLogsLines({QStringLiteral("Card 1: <1>"), QStringLiteral("Card 2: <2>"), QStringLiteral("Card 3: <>"),
                       QStringLiteral("Card 4: <1>")})},
      // ---- TRIANGLE ----
      {"TRIANGLE", "an empty fill leaves the inside clear; an empty thickness is refused",
       "CARDS=2\nTRIANGLE=1,0,100%,50%,0,100%,100%,#C0392B,\nTRIANGLE=2,0,100%,50%,0,100%,100%,#C0392B,#C0392B,\n",
       [](const TClaimRun& r) {
         // The corners are bottom left, top middle and bottom right, so the point at 50% across
         // and 70% down lies inside the triangle and away from its edges.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.7), kClaimWhite) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral(".voz:5: error"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral(".voz:6: error: Invalid expression <>"))) << r.Log();
       }},
  };
}

// The pages of two 2-cm cards with a gap of 0.5 cm on a page 4.8 cm wide,
// after the lines (%1) that set the margins.
QString Check2aGapPages(const QString& lines) {
  // The common start is added here because group scripts do not go through ClaimsAfter. SAVEPAGES
  // writes one picture per page with a number added to the name, so the presence of sheet_2.png
  // tells whether the second card still fitted on the first page.
  return kClaimSmallCard + QStringLiteral("CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1\n") + lines +
         QStringLiteral("\nGAP=0.5,0\nSAVEPAGES=sheet.png\n");
}

// Claims that compare the runs of several scripts.
QList<TClaimGroup> Check2aGroups() {
  // A group holds complete scripts and one check, which gets the runs in the order of the scripts:
  // r[0] belongs to the first. Reordering the scripts means changing the indexes in the check.
  return {
      {"GAP",
       "with a left margin of 0, or flag H, every card counts a gap after it: two 2-cm cards with a gap of 0.5 cm do "
       "not fit across 4.8 cm; with a left margin of 0.1 cm they do",
       {Check2aGapPages(QStringLiteral("PAGE=4.8,3,PORTRAIT\nMARGINS=0,0,0,0")),
        Check2aGapPages(QStringLiteral("PAGE=4.8,3,PORTRAIT,H\nMARGINS=0.1,0,0,0")),
        Check2aGapPages(QStringLiteral("PAGE=4.8,3,PORTRAIT\nMARGINS=0.1,0,0,0"))},
       [](const QList<TClaimRun>& r) {
         // The first two runs are the zero margin and flag H. With a gap counted after both cards
         // the row needs 2 + 0.5 + 2 + 0.5 = 5 cm, more than the 4.8 cm of the page, so the second
         // card must move to a second sheet.
         for (int n = 0; n < 2; ++n) {
           EXPECT_FALSE(r[n].Picture(QStringLiteral("sheet_1.png")).isNull()) << r[n].Log();
           EXPECT_FALSE(r[n].Picture(QStringLiteral("sheet_2.png")).isNull()) << r[n].Log();
         }
         // Without the last gap the row needs 0.1 + 2 + 0.5 + 2 = 4.6 cm and fits. The first sheet
         // has to be there, or the missing second one could just as well come from a run that
         // wrote nothing.
         EXPECT_FALSE(r[2].Picture(QStringLiteral("sheet_1.png")).isNull()) << r[2].Log();
         EXPECT_TRUE(r[2].Picture(QStringLiteral("sheet_2.png")).isNull()) << r[2].Log();
       }},
      {"GAP",
       "px counts pixels at the deck's DPI: 10 px at 50 DPI lays out as 0.508 cm",
       {kClaimSmallCard + QStringLiteral("CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1\nPAGE=6,3,PORTRAIT\n"
                                         "MARGINS=0.1,0,0,0\nGAP=10px,0\nSAVEPAGES=sheet.png\n"),
        kClaimSmallCard + QStringLiteral("CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1\nPAGE=6,3,PORTRAIT\n"
                                         "MARGINS=0.1,0,0,0\nGAP=0.508,0\nSAVEPAGES=sheet.png\n")},
       [](const QList<TClaimRun>& r) {
         const QImage px = r[0].Picture(QStringLiteral("sheet_1.png")),
                      cm = r[1].Picture(QStringLiteral("sheet_1.png"));
         // Two null images compare as equal in Qt, so the comparison below would pass if neither
         // run had written its sheet.
         ASSERT_FALSE(px.isNull()) << r[0].Log();
         // At 50 DPI 10 pixels are 10 / 50 * 2.54 = 0.508 cm, the gap the second script writes in
         // centimetres. The sheets must then agree in every pixel, so the two scripts may differ
         // in nothing but the GAP line.
         EXPECT_EQ(px, cm) << r[0].Log() << r[1].Log();
         // The second card starts past the gap.
         EXPECT_EQ(px.pixel(2 + 39 + 5, 20) & 0xFFFFFF, kClaimWhite) << r[0].Log();
       }},
      {"HTMLFONT",
       "flag W writes the tag's text in upper case",
       {kClaimSmallCard + QStringLiteral("CARDSIZE=4,2\nCARDS=1\nHTMLFONT=body,Arial,20,W,#000000\n"
                                         "HTMLTEXT=1,abc,0,0,100%,100%,#FFFFFF,0,,100,body\n"),
        kClaimSmallCard + QStringLiteral("CARDSIZE=4,2\nCARDS=1\nHTMLFONT=body,Arial,20,,#000000\n"
                                         "HTMLTEXT=1,ABC,0,0,100%,100%,#FFFFFF,0,,100,body\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // The scripts differ only in flag W and in the case of the letters, so equal pictures
         // mean that the flag turned abc into ABC before drawing. A missing second card fails
         // here, since a null image does not equal a real one.
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log();
       }},
  };
}

// The help pages' coin, emblem and workbook beside every script as media/,
// and an opaque picture for a mask.
TClaimFiles Check2aMedia() {
  TClaimFiles files;
  // The names are stored with the media/ prefix because the scripts refer to them that way. The
  // bytes come from the help folder itself, so a change to one of those pictures or to the
  // workbook also reaches these claims.
  for (const char* name : {"ICON-coin.png", "emblem.png", "LINKCOLOR-cards.xlsx"})
    files.append({QStringLiteral("media/") + QLatin1String(name),
                  ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/") + QLatin1String(name)))});
  // RGB32 has no alpha channel, which is what makes this picture a mask without transparency; a
  // format with alpha would defeat the SAVE claim that uses it.
  QImage opaque(10, 10, QImage::Format_RGB32);
  // A new QImage holds uninitialised memory, so it is filled before being encoded.
  opaque.fill(Qt::white);
  files.append({QStringLiteral("opaque.png"), ClaimPngBytes(opaque)});
  return files;
}

}  // namespace

TEST(PagesCheck2aClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("pages_check2a_claims"));
  QList<TClaim> claims = ClaimsAfter(kClaimSmallCard, Check2aClaims());
  // The claims and the groups get separate subfolders, which keeps files of the same name from one
  // set out of the other's way.
  CheckClaims(claims, work + QStringLiteral("/one"), Check2aMedia());
  CheckClaimGroups(Check2aGroups(), work + QStringLiteral("/groups"), Check2aMedia());
}

// DEPTH: card 0 in the range sets the depth of the canvas, as /SAVECANVAS
// writes it: a gradient at 4 bits keeps 16 colours at most.
TEST(PagesCheck2aClaims, DepthOfTheCanvas) {
  // The braces give the script's name, its text and its extra files, here none. The option is
  // passed to this run alone, so the claims of the other test are built without it.
  const TClaimRun run = RunClaimScript(
      {QStringLiteral("canvas"),
       kClaimSmallCard + QStringLiteral("CARDS=1\nRECTANGLE=0,0,0,100%,100%,#1F618D#F4D03F@90\nDEPTH=0,4\n"),
       {}},
      FreshScratchFolder(QStringLiteral("pages_check2a_canvas")), {QStringLiteral("/SAVECANVAS")});
  const QImage canvas = run.Picture(QStringLiteral("canvas_0.png"));
  ASSERT_FALSE(canvas.isNull()) << run.Log();
  // A set keeps each value once, so its size after the loops is the number of different colours on
  // the canvas.
  QSet<QRgb> colours;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) colours.insert(canvas.pixel(x, y));
  // Four bits can tell 2^4 = 16 values apart. The bound is an upper one because the gradient need
  // not use them all.
  EXPECT_LE(colours.size(), 16) << run.Log();
  // A canvas of one flat colour would also stay under 16, so more than one is required to show
  // that the gradient was really drawn.
  EXPECT_GT(colours.size(), 1) << run.Log();
}
