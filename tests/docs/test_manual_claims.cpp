// What the help pages say a directive does, checked against the program: each
// case is a small script written from a page's own words, all of them built
// in one run of the program, and what the page promises is read back from the
// log and the pictures written.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"
#include "ui/u_HelpPages.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// Whether a pixel of the colour lies on the row at fy between fx0 and fx1.
bool ColourOnRow(const QImage& image, double fy, double fx0, double fx1, QRgb colour) {
  // A null picture has width and height 0, so the sums below would come out negative; it counts as
  // a picture without the colour.
  if (image.isNull()) return false;
  // Fractions run from 0 at the first row to 1 at the last and are cut to whole pixels, so fy must
  // stay within 0 to 1 for the row to lie inside the picture.
  const int y = int(fy * (image.height() - 1));
  // Both ends are read: on a picture 118 pixels wide, 0.47 to 0.53 covers columns 54 to 62. The
  // mask drops the alpha byte, so the colour has to be given as plain 0xRRGGBB; one with its alpha
  // set would never match.
  for (int x = int(fx0 * (image.width() - 1)); x <= int(fx1 * (image.width() - 1)); ++x)
    if ((image.pixel(x, y) & 0xFFFFFF) == colour) return true;
  return false;
}

// The start shared by most scripts. It ends with a line break so that a script's own lines can be
// added straight after it, and it sets no CARDS. A script that needs another size, or a line
// before CARDSIZE, is written out in full instead.
const QString kSmallCard = QStringLiteral("CARDSIZE=2,2\nDPI=50\n");

// Each entry holds the page's name, the claim in words, the script, the check to run on the result
// and, where the script reads files, their names and contents. Checks read pixels by fractions of
// the picture's width and height, so they do not depend on the exact pixel size.
QList<TClaim> Claims() {
  // The picture comes from the help pages' own media folder, reached from the test data folder;
  // the IMAGE and the ICON case both use it.
  const QByteArray starSvg = ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/star.svg")));
  return {
      {"SELECT", "every matching CASE is taken, not only the first",
       kSmallCard + "CARDS=1\nSELECT=5\nCASE=>3\nRECTANGLE=1,0,0,50%,100%,#FF0000,#FF0000\nCASE=5\n"
                    "RECTANGLE=1,50%,0,50%,100%,#0000FF,#0000FF\nCASEELSE\nRECTANGLE=1,0,0,100%,100%,#00FF00,#00FF00\n"
                    "ENDSELECT\n",
       [](const TClaimRun& r) {
         // SELECT=5 fits both CASE=>3, which paints the left half red, and CASE=5, which paints
         // the right half blue. Stopping at the first match would leave the right half without its
         // blue, and running CASEELSE as well would turn both green.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.25, 0.5), 0xFF0000u) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.75, 0.5), 0x0000FFu) << r.Log();
       }},
      {"COMMENT", "without a COMMENT line ';' starts a comment and \"'\" does not",
       kSmallCard + "CARDS=1\n; a note\nRECTANGLE=1,0,0,100%,100%,#FF0000,#FF0000 ;; red\n' another note\n",
       [](const TClaimRun& r) {
         // A line not taken as a comment is quoted in the log in capitals, as the next check shows
         // for the line starting with an apostrophe. The red pixel then shows that ";; red" after
         // the directive did not spoil its last colour.
         EXPECT_FALSE(r.Logged(QStringLiteral("A NOTE"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <' ANOTHER NOTE>"))) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), 0xFF0000u) << r.Log();
       }},
      {"COMMENT", "a second parameter other than INLINE is refused and validation stops",
       kSmallCard + "COMMENT=#,X\nCARDS=1\n",
       [](const TClaimRun& r) {
         // The refusal alone is not enough: the wrong directive of the first COMMENT case still
         // leaves a drawn card, while this one must also end the validation.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <COMMENT="))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Validation aborted"))) << r.Log();
       }},
      {"COMMENT", "a COMMENT line with an unquoted ';' is not read at all", kSmallCard + "COMMENT=;,X\nCARDS=1\n",
       [](const TClaimRun& r) {
         // The X is the same second parameter that is refused in the case above, so the missing
         // message shows that the line was never read.
         EXPECT_FALSE(r.Logged(QStringLiteral("Wrong directive"))) << r.Log();
         // Without this, a run that did nothing at all would pass by its silence.
         EXPECT_TRUE(r.built) << r.Log();
       }},
      {"COMMENT", "the page's own example: '#' comments and '##' after a directive",
       "COMMENT=#,INLINE\n# A note\nCARDSIZE=2,2\nCARDS=1\nDPI=50\nRECTANGLE=1,0,0,100%,100%,#2E86C1,#2E86C1 ## the "
       "face\n",
       [](const TClaimRun& r) {
         // Here COMMENT has to be the first line, so the shared start is not used. The colours
         // begin with '#' too: the pixel below has the right colour only if a single '#' inside a
         // directive is left alone and '##' ends it.
         EXPECT_FALSE(r.Logged(QStringLiteral("NOTE"))) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), 0x2E86C1u) << r.Log();
       }},
      {"DUPLEX", "with PRINT=DUPLEX the backs are printed behind their fronts",
       QStringLiteral("CARDSIZE=5,5\nCARDS=3\nDPI=30\nPAGE=10,15,PORTRAIT\nMARGINS=0,0,0,0\n"
                      "RECTANGLE=1-2,0,0,100%,100%,#FF0000,#FF0000|#00FF00\nRECTANGLE=3,0,0,100%,100%,#0000FF,#0000FF\n"
                      "DUPLEX=1-2,3\nPRINT=DUPLEX\nSAVEPAGES=page.png\n"),
       [](const TClaimRun& r) {
         // A page of 10 by 15 holds two columns and three rows of 5 by 5 cards, so 0.17 lies in
         // the top row and 0.5 in the middle one. Cards 1 and 2 fill the top row of the first
         // page; white below them shows that card 3 is not printed among the fronts. On the second
         // page card 3 stands in both top places, once behind each front.
         EXPECT_EQ(ClaimPixel(r.Picture(QStringLiteral("page_1.png")), 0.25, 0.17), 0xFF0000u) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Picture(QStringLiteral("page_1.png")), 0.25, 0.5), 0xFFFFFFu) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Picture(QStringLiteral("page_2.png")), 0.25, 0.17), 0x0000FFu) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Picture(QStringLiteral("page_2.png")), 0.75, 0.17), 0x0000FFu) << r.Log();
       }},
      {"DUPLEX", "without PRINT=DUPLEX the pages hold the script's own cards, the back among them",
       QStringLiteral("CARDSIZE=5,5\nCARDS=3\nDPI=30\nPAGE=10,15,PORTRAIT\nMARGINS=0,0,0,0\n"
                      "RECTANGLE=1-2,0,0,100%,100%,#FF0000,#FF0000|#00FF00\nRECTANGLE=3,0,0,100%,100%,#0000FF,#0000FF\n"
                      "DUPLEX=1-2,3\nSAVEPAGES=page.png\n"),
       [](const TClaimRun& r) {
         // The same spot that is white in the case above: with three cards in two columns, card 3
         // is the first of the second row.
         EXPECT_EQ(ClaimPixel(r.Picture(QStringLiteral("page_1.png")), 0.25, 0.5), 0x0000FFu) << r.Log();
       }},
      {"GAP", "a GAP after BORDER takes BORDER's guides for its middle line",
       QStringLiteral("CARDSIZE=4,4\nCARDS=2\nDPI=30\nPAGE=10,6,PORTRAIT,HV\nMARGINS=0,0,0,0\n"
                      "BORDER=NONE,#000000,0,CROSS,#FF0000,1\nGAP=1,1,ON\n"
                      "RECTANGLE=1-2,0,0,100%,100%,#0000FF,#0000FF\nSAVEPAGES=page.png\n"),
       [](const TClaimRun& r) {
         // Two cards 4 wide with a gap of 1, centred on a page 10 wide, leave the gap from 4.5 to
         // 5.5. The strip read runs from about 4.7 to 5.3, so a guide at a card's edge does not
         // count, and at 0.05 of the height it lies above the cards.
         EXPECT_TRUE(ColourOnRow(r.Picture(QStringLiteral("page_1.png")), 0.05, 0.47, 0.53, 0xFF0000u)) << r.Log();
       }},
      {"GAP", "a GAP before BORDER that leaves the guides out draws none in the gap",
       QStringLiteral("CARDSIZE=4,4\nCARDS=2\nDPI=30\nPAGE=10,6,PORTRAIT,HV\nMARGINS=0,0,0,0\n"
                      "GAP=1,1,ON\nBORDER=NONE,#000000,0,CROSS,#FF0000,1\n"
                      "RECTANGLE=1-2,0,0,100%,100%,#0000FF,#0000FF\nSAVEPAGES=page.png\n"),
       [](const TClaimRun& r) {
         // The script differs from the one above only in the order of GAP and BORDER, and the same
         // strip is read, so the order alone decides whether the line is there.
         EXPECT_FALSE(ColourOnRow(r.Picture(QStringLiteral("page_1.png")), 0.05, 0.47, 0.53, 0xFF0000u)) << r.Log();
       }},
      {"PRINT", "PRINT decides which cards /CREATEPNG writes",
       kSmallCard + "CARDS=4\nRECTANGLE=1-4,0,0,100%,100%,#FF0000,#FF0000\nPRINT=2-3\n",
       [](const TClaimRun& r) {
         // The count alone would also pass with the wrong two cards; the next checks show that
         // card 1 was left out and that card 2 keeps its own number.
         EXPECT_EQ(r.CardFiles().size(), 2) << r.CardFiles().join(u' ').toStdString();
         EXPECT_TRUE(r.Card(1).isNull());
         EXPECT_FALSE(r.Card(2).isNull());
       }},
      {"MARGINS", "a word of letters gives counter warnings, a foreign character \"Invalid expression <\"",
       kSmallCard + "CARDS=1\nMARGINS=abc,1,1,1\nMARGINS=1?,1,1,1\n",
       [](const TClaimRun& r) {
         // Letters are read as counters, so "abc" is a valid expression that only warns about
         // counters never set; the '?' is what makes an expression invalid.
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid expression <abc>"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("warning: counter A used without initialization"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid expression <1?>"))) << r.Log();
       }},
      {"RANGE", "the offset is refused only for a foreign character", kSmallCard + "CARDS=1\nRANGE=abc\nRANGE=1?\n",
       [](const TClaimRun& r) {
         // The second RANGE line is the counterpart: it shows that the message is logged in this
         // wording, so its absence for "abc" means something.
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid expression <abc>"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid expression <1?>"))) << r.Log();
       }},
      {"TRANSFORM", "a corner is refused only for a foreign character",
       kSmallCard + "CARDS=1\nTRANSFORM=1,0,0,abc,0,100,100,0,100\nTRANSFORM=1,0,0,1?,0,100,100,0,100\n",
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid expression <abc>"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid expression <1?>"))) << r.Log();
       }},
      {"TOKEN", "a colour that is no colour is \"Invalid color <\"",
       kSmallCard +
           "CARDS=1\nTOKEN=A,50,50,nocolour,#FFFFFF\nTOKEN=A,50,50,#12?,#FFFFFF\nTOKEN=A,50,50,#000000,#FFFFFF\n",
       [](const TClaimRun& r) {
         // Two ways to be no colour, a plain word and a '#' value with a foreign character; the
         // third TOKEN line has a proper colour in the same place and must pass.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid color <nocolour>"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid color <#12?>"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid color <#000000>"))) << r.Log();
       }},
      {"BRUSH", "a missing brush picture becomes a placeholder, or is reported missing and invalid",
       kSmallCard + "CARDS=1\nBRUSH=1,CUSTOM,nofile.png,1,1\nRECTANGLE=1,0,0,100%,100%,#FF0000,#00FF00\n",
       [](const TClaimRun& r) {
         // Either outcome keeps the page's promise, but without a placeholder both messages are
         // needed.
         const bool placeholder = r.Logged(QStringLiteral("Create placeholder image for file <nofile.png>"));
         EXPECT_TRUE(placeholder || (r.Logged(QStringLiteral("Missing image file <nofile.png>")) &&
                                     r.Logged(QStringLiteral("Invalid image <nofile.png>"))))
             << r.Log();
       }},
      {"PNGCOMP", "a level beyond 9 is refused",
       kSmallCard + "CARDS=1\nPNGCOMP=1,10\nPNGCOMP=1,9\nRECTANGLE=1,0,0,100%,100%,#FF0000,#FF0000\n",
       [](const TClaimRun& r) {
         // 10 and 9 stand on either side of the limit, so a shift by one in either direction
         // fails.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid compression level <10>"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid compression level <9>"))) << r.Log();
       }},
      {"FRAME", "a dot is a frame of its own; only blanks are empty",
       kSmallCard + "CARDS=1\nFRAME=\nAA\n..\nENDFRAME\nRECTANGLE=1,<.>,#0000FF,#0000FF\n",
       [](const TClaimRun& r) {
         // The frame drawing has two rows, "AA" above "..", so the frame named by the dot covers
         // the lower half of the card: blue at 0.75 and not at 0.25.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.75), 0x0000FFu) << r.Log();
         EXPECT_NE(ClaimPixel(r.Card(1), 0.5, 0.25), 0x0000FFu) << r.Log();
       }},
      {"LINKTAB",
       "a tab is replaced in a workbook-read CSV cell and kept in a plain CSV cell",
       kSmallCard + "LINKTAB=-\nLINKCSV=UTF8\nLINK=enc.csv\nENDLINK\n"
                    "IF=[name]=a-b\nRECTANGLE=1,0,0,50%,100%,#FF0000,#FF0000\nENDIF\n",
       [](const TClaimRun& r) { EXPECT_EQ(ClaimPixel(r.Card(1), 0.25, 0.5), 0xFF0000u) << r.Log(); },
       {{QStringLiteral("enc.csv"), "name\na\tb\n"}}},
      {"LINKTAB",
       "a plain CSV file keeps its tabs",
       kSmallCard + "LINKTAB=-\nLINK=plain.csv\nENDLINK\n"
                    "IF=[name]=a-b\nRECTANGLE=1,0,0,50%,100%,#FF0000,#FF0000\nENDIF\n",
       [](const TClaimRun& r) { EXPECT_NE(ClaimPixel(r.Card(1), 0.25, 0.5), 0xFF0000u) << r.Log(); },
       {{QStringLiteral("plain.csv"), "name\na\tb\n"}}},
      {"IMAGE",
       "an SVG file is drawn",
       kSmallCard + "CARDS=1\nIMAGE=1,star.svg,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         // The file's name must not turn up in the log at all. The pixel is only compared with
         // white, so the star may change its colour, but it has to cover the middle of the card.
         EXPECT_FALSE(r.Logged(QStringLiteral("star.svg"))) << r.Log();
         EXPECT_NE(ClaimPixel(r.Card(1), 0.5, 0.5), 0xFFFFFFu) << r.Log();
       },
       {{QStringLiteral("star.svg"), starSvg}}},
      {"ICON",
       "an SVG key picture needs the converter program of the settings",
       kSmallCard + "CARDS=1\nICON=1,S,star.svg\nICONS=1,S,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         // The same file that IMAGE draws by itself. This holds only while the settings the
         // program runs with name no Inkscape path.
         EXPECT_TRUE(r.Logged(QStringLiteral("Inkscape exe path not set in Config"))) << r.Log();
       },
       {{QStringLiteral("star.svg"), starSvg}}},
      {"HTMLTEXT", "its background becomes the font background of a later TEXT",
       kSmallCard + "CARDS=1\nHTMLTEXT=1,x,0,0,100%,50%,#FFFF00\nTEXT=1,\" \",0,50%,100%,50%\n",
       [](const TClaimRun& r) { EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.75), 0xFFFF00u) << r.Log(); }},
  };
}

}  // namespace

// The expectations themselves are in the checks of Claims(), so a new claim needs only a new entry
// there.
TEST(ManualClaims, WhatThePagesSayIsWhatTheProgramDoes) {
  const QString work = FreshScratchFolder(QStringLiteral("manual_claims"));
  CheckClaims(Claims(), work);
}

// F1 on a line of the build log opens the page of the directive the line is
// about: the script's line it names, or the directive or function it quotes.
TEST(ManualClaims, F1OnALogLineFindsItsDirectivesPage) {
  // Log lines count the script from 1, so "2:" means the circle line, which is indented and in
  // small letters to show that neither hides the directive.
  const QStringList script = {QStringLiteral("CARDS=1"), QStringLiteral("  circle=1,0,0,1,1,#12"),
                              QStringLiteral("[x]=JOIN(a,b)"), QStringLiteral("; a note")};
  const struct {
    const char* log;
    const char* keyword;
  } cases[] = {
      {"2: Invalid color <#12>", "CIRCLE"},
      {"3: Wrong function <JOIN(...)> : a,b", "JOIN"},
      {"1: Wrong directive <COMMENT=char, {INLINE}> : COMMENT=#,X", "CARDS"},
      {"Wrong directive <COMMENT=char, {INLINE}> : COMMENT=#,X", "COMMENT"},
      {"4: Invalid expression <1?>", "editor"},
      {"9: Invalid expression <1?>", "editor"},
      {"Deck built (00:00:00:135)", "editor"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HelpKeywordForLogLine(QString::fromUtf8(c.log), script), QString::fromUtf8(c.keyword)) << c.log;
}
