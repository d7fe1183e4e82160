// What the rows of the tables of the editor, The Game Crafter and the
// directive pages that follow say, each row checked against the program:
// the lines of a script, the keys of the two schemes, the parameters and
// flags of the directives.
#include <gtest/gtest.h>

#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"
#include "export/u_TgcSession.h"
#include "mainwindow/u_CommandTable.h"

using plyvane::test::FreshScratchFolder;

namespace {

// The cells of the rows of a Markdown table in `text` whose first row is
// `header`, the separator row left out.
QList<QStringList> TableRows(const QString& text, const QString& header) {
  QList<QStringList> rows;
  // Stays false until the header row is met, so the lines before the table are passed over; a text
  // without that header gives an empty list.
  bool in = false;
  for (const QString& line : text.split(u'\n')) {
    if (line.startsWith(header)) {
      in = true;
      continue;
    }
    if (!in) continue;
    // The first line that is no table row ends the search, so the rows of later tables on the same
    // page are not taken in.
    if (!line.startsWith(u'|')) break;
    if (line.startsWith(QLatin1String("|---"))) continue;
    // Splits at a bar only when no backslash stands before it: "| a \| b | c |" gives the cells "a
    // \| b" and "c", the backslash kept.
    QStringList cells = line.split(QRegularExpression(QStringLiteral(R"((?<!\\)\|)")));
    // A row opens and closes with a bar, so the split leaves an empty piece at each end. Both are
    // dropped; a row without its closing bar would lose its last real cell here.
    cells.removeFirst();
    cells.removeLast();
    for (QString& cell : cells) cell = cell.trimmed();
    rows << cells;
  }
  return rows;
}

// The keys a cell of the keys table names, "Ctrl+F, F3" or "F8 / Shift+F8".
QStringList CellKeys(const QString& cell) {
  QStringList keys;
  // Works on a copy because replace() changes its string in place. "F8 / Shift+F8" becomes "F8,
  // Shift+F8" and then two keys; the separators need their spaces, so a slash or comma that is
  // itself part of a key is not split. An empty cell gives no keys.
  for (const QString& part : QString(cell)
                                 .replace(QStringLiteral(" / "), QStringLiteral(", "))
                                 .split(QStringLiteral(", "), Qt::SkipEmptyParts))
    keys << part.trimmed();
  return keys;
}

// The keys the commands have in a scheme, in order.
QStringList CommandsKeys(const QStringList& ids, TKeyScheme scheme) {
  QStringList keys;
  for (const QString& id : ids) {
    const TCommandDef* row = FindCommand(id);
    if (!row) {
      // An unknown id leaves a readable entry in the list, so the comparison with the page fails
      // and names the command, and the null row is not read.
      keys << QStringLiteral("(no command %1)").arg(id);
      continue;
    }
    // One command may have several keys in a scheme, joined by "; ", and each becomes an entry of
    // its own. An empty string adds nothing, which is what lets a command without a Desktop key
    // give an empty list.
    keys << QString::fromLatin1(scheme == TKeyScheme::Desktop ? row->Desktop : row->Classic)
                .split(QStringLiteral("; "), Qt::SkipEmptyParts);
  }
  return keys;
}

// ---- editor ----

// The script lines the table "What a line is" describes, each after kClaimSmallCard.
QList<TClaim> EditorClaims() {
  // Each claim holds the page, what the row says, a script and the check of its run. In the frame
  // claim <b> is 1 wide and 1 high: the point at 25% must be red and the two at 75% across white,
  // so a frame that filled the card would fail. In the label claim AUTOLABEL(1,3) pairs 1, 2, 3
  // with the three names, card by card.
  return {
      {"editor", "a keyword is read in any case", "CARDS=1\nrectangle=1,0,0,100%,100%,#C0392B,#C0392B\n",
       ClaimCardPixels({{1, 50, 50, kClaimRed}})},
      {"editor", "a parameter holding commas is written in double quotes", "CARDS=1\nLOG=1,,\"a,b\"\n",
       ClaimLogsLines({QStringLiteral("a,b")})},
      {"editor", "a | sequence gives one item per card; a label function computes the values",
       "CARDS=3\n[f]=Fox|Wisp|Stag\n[n]=AUTOLABEL(1,3)\nLOG=1-3,,[f] [n]\n",
       ClaimLogsLines({QStringLiteral("Fox 1"), QStringLiteral("Wisp 2"), QStringLiteral("Stag 3")})},
      {"editor", "a frame stands for its four numbers", "CARDS=1\n<b>=0,0,1,1\nRECTANGLE=1,<b>,#C0392B,#C0392B\n",
       ClaimCardPixels({{1, 25, 25, kClaimRed}, {1, 75, 75, kClaimWhite}, {1, 75, 25, kClaimWhite}})},
      {"editor", "a COMMENT line chooses another comment mark",
       "COMMENT='\nCARDS=1\n' RECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B\nLOG=1,,done\n",
       [](const TClaimRun& r) {
         // The line "done" shows that the script ran on past the commented RECTANGLE, so the white
         // pixel checked next comes from the new comment mark and not from a build that stopped
         // early.
         ClaimLogsLines({QStringLiteral("done")})(r);
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimWhite);
       }},
  };
}

// The commands each row of the editor's keys table names, by the start of
// its Action cell.
const QList<QPair<QString, QStringList>>& EditorKeyRows() {
  // The order of the ids in an entry must be the order of the keys in the page's cell, since the
  // lists are compared whole. No start may also begin another row's action, or that row would be
  // matched twice.
  static const QList<QPair<QString, QStringList>> rows = {
      {"Help page of", {"actHelp"}},
      {"Edit the caret line in the directive wizard", {"actModify"}},
      {"Open the HTML manual", {"actReference"}},
      {"Edit the caret line in the visual editor", {"actVisualKey", "actVisual"}},
      {"Go to card", {"actGotoCard"}},
      {"Go to the next / previous line", {"actErrorNext", "actErrorPrev"}},
      {"Pick a label / a frame", {"actPickLabel", "actPickFrame"}},
      {"Pick a colour / a gradient", {"actPickColor", "actPickGradient"}},
      {"Replace the font name", {"actFontNext", "actFontPrevious"}},
      {"Complete the label", {"actAutocomplete"}},
      {"Complete the next missing parameter", {"actAutoPara", "actAutoParaFull"}},
      {"Go to line", {"actGotoLine"}},
      {"Find, find next", {"actSearch", "actSearch_Next", "actSearch_Prev", "actReplace"}},
      {"Comment out, uncomment", {"actCommentAdd", "actCommentRem", "actCommentToggle"}},
      {"Duplicate / delete", {"actDuplicateLine", "actDeleteLine"}},
      {"Insert the card number mark", {"actInsertNumCard", "actInsertNumFrame"}},
      {"Change the case", {"actCaseChange"}},
      {"Insert a to-do comment", {"actTodoLine"}},
      {"Validate the script", {"actValidate", "actBuild", "actValBuild", "actBuildCard"}},
      {"Open a script", {"actOpen", "actSave", "actSaveAs"}},
      {"New tab, close", {"actTabAdd", "actTabDel"}},
      {"Print the deck, create a PDF", {"actPrint", "actCreatePDF"}},
      {"Configuration", {"actSetup"}},
      {"Quit", {"actExit"}},
  };
  return rows;
}

// ---- BACKGROUND, COPY, PIE, VORONOI ----

// A card of 4 by 2 cm with a red frame on the left and a blue one on the
// right (for BACKGROUND, S1 and S2; for VORONOI, C1 and C2 with a green C3
// at the top middle), then `lines`.
QString WideFrames(const QString& lines) {
  // At 30 dots per inch a pixel is about 0.085 cm, so the card is about 47 pixels wide: S1 covers
  // columns 2 to 9, S2 begins near 35, C1 near 12 and C2 near 35. The pixel numbers in the checks
  // rest on this size; a change of DPI or CARDSIZE moves them all.
  return QStringLiteral(
             "CARDSIZE=4,2\nDPI=30\nBORDER=NONE\n<S1>=0.2,0.2,0.6,0.6\n<S2>=3,1,0.6,0.6\n"
             "<C1>=1,1,0.2,0.2,#C0392B\n<C2>=3,1,0.2,0.2,#2E86C1\n<C3>=2,0.2,0.2,0.2,#1E8449\n") +
         lines;
}

// The colour at a pixel of card n of a run.
QRgb CardAt(const TClaimRun& r, int card, int x, int y) {
  const QImage image = r.Card(card);
  // A missing card gives 0, black, so that pixel() is not called on a null image. The mask takes
  // the alpha off, because the colours compared with have none.
  return image.isNull() ? 0 : image.pixel(x, y) & 0xFFFFFF;
}

// Each group holds one or more whole scripts and one check, which gets the runs in the order of
// the scripts: r[0] is the first script's run.
QList<TClaimGroup> ShapeGroups() {
  // S1 and S2 carry no colour of their own, unlike C1 to C3, so the two places are painted red and
  // blue before the BACKGROUND line that names them.
  const QString bgFrames =
      QStringLiteral("RECTANGLE=1-2,<S1>,#C0392B,#C0392B,0\nRECTANGLE=1-2,<S2>,#2E86C1,#2E86C1,0\n");
  return {
      {"BACKGROUND",
       "an empty range is every card; only the box is painted",
       {WideFrames(QStringLiteral("CARDS=2\n") + bgFrames + QStringLiteral("BACKGROUND=,0,0,50%,100%,S*\n"))},
       [](const QList<TClaimRun>& r) {
         for (int card : {1, 2}) {
           // Column 15 lies inside the box, which ends near column 23, but right of S1, which ends
           // near 9. So the colour found there is BACKGROUND's and not that of the red rectangle.
           EXPECT_NE(CardAt(r[0], card, 15, 5), kClaimWhite) << card << r[0].Log();
           // Column 28 lies between the end of the box and the start of S2, where nothing else
           // paints. This line also fails for a missing card, as CardAt then gives black.
           EXPECT_EQ(CardAt(r[0], card, 28, 5), kClaimWhite) << card << "right of the box";
         }
       }},
      {"BACKGROUND",
       "E is the default; M measures otherwise",
       {WideFrames(QStringLiteral("CARDS=1\n") + bgFrames + QStringLiteral("BACKGROUND=1,0,0,100%,100%,S*\n")),
        WideFrames(QStringLiteral("CARDS=1\n") + bgFrames + QStringLiteral("BACKGROUND=1,0,0,100%,100%,S*,E\n")),
        WideFrames(QStringLiteral("CARDS=1\n") + bgFrames + QStringLiteral("BACKGROUND=1,0,0,100%,100%,S*,M\n"))},
       [](const QList<TClaimRun>& r) {
         // Two null images compare equal, so without this stop the comparison of the default with
         // E would pass when no card was made.
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // "rror" matches both "Error" and "error". A refused M line would also make the card
         // differ from the default, so the difference counts only when no error was logged.
         EXPECT_FALSE(r[2].Logged(QStringLiteral("rror"))) << r[2].Log();
         EXPECT_EQ(r[0].Card(1), r[1].Card(1));
         EXPECT_NE(r[0].Card(1), r[2].Card(1));
       }},
      {"COPY",
       "V alone mirrors top to bottom; an angle of 180 turns the copy",
       {kClaimSmallCard + QStringLiteral("CARDS=2\nRECTANGLE=1-2,0,0,50%,50%,#C0392B,#C0392B,0\n"
                                         "COPY=1,0,0,100%,100%,0,0,100%,100%,0,V\n"
                                         "COPY=2,0,0,100%,100%,0,0,100%,100%,180\n")},
       [](const QList<TClaimRun>& r) {
         // The red square starts in the top left quarter. V must bring it to the bottom left on
         // card 1, and 180 degrees to the bottom right on card 2. The third point of each card is
         // where a wrong turn would put it: top right for a mirror left to right, bottom left for
         // a mirror top to bottom.
         ClaimCardPixels({{1, 25, 25, kClaimWhite},
                          {1, 25, 75, kClaimRed},
                          {1, 75, 25, kClaimWhite},
                          {2, 25, 25, kClaimWhite},
                          {2, 75, 75, kClaimRed},
                          {2, 25, 75, kClaimWhite}})(r[0]);
       }},
      {"PIE",
       "an outline thinner than a pixel is drawn one pixel wide; a colour name and a gradient are taken",
       {kClaimSmallCard + QStringLiteral("CARDS=3\nPIE=1,0,0,100%,100%,0,90,#C0392B,EMPTY\n"
                                         "PIE=2,0,0,100%,100%,0,90,#C0392B,EMPTY,0.001\n"
                                         "PIE=3,0,0,100%,100%,0,90,red\n"),
        kClaimSmallCard + QStringLiteral("CARDS=1\nPIE=1,0,0,100%,100%,0,360,#C0392B#2E86C1@90\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_GT(ClaimColourCount(r[0].Card(1), kClaimRed), 0);
         // Card 1 leaves the thickness out and card 2 gives 0.001, far below a pixel. With the
         // fill EMPTY only the outline is there to compare, and the red count above shows that it
         // was drawn.
         EXPECT_EQ(r[0].Card(1), r[0].Card(2)) << r[0].Log();
         // The point lies right of the centre and above it, within the quarter from 0 to 90
         // degrees, so it also shows that a pie given no fill colour is filled with its outline's.
         EXPECT_EQ(ClaimPixel(r[0].Card(3), 0.6, 0.25), 0xFF0000u);
         // The gradient runs from one colour to the other down the card.
         const QRgb top = ClaimPixel(r[1].Card(1), 0.5, 0.1), bottom = ClaimPixel(r[1].Card(1), 0.5, 0.9);
         // With @90 the first colour, the red one, is at the bottom. The points lie a tenth inside
         // the card, where the colours are already mixed, so the channels are compared and not
         // exact values.
         EXPECT_GT(qBlue(top), qRed(top)) << r[1].Log();
         EXPECT_GT(qRed(bottom), qBlue(bottom));
       }},
      {"VORONOI",
       "each pixel takes the nearest centre's colour; M measures otherwise; R blends the colours; only the box is "
       "filled",
       {WideFrames(QStringLiteral("CARDS=4\nVORONOI=1,0,0,100%,100%,C*,E\nVORONOI=2,0,0,100%,100%,C*,M\n"
                                  "VORONOI=3,0,0,100%,100%,C*,R\nVORONOI=4,0,0,50%,100%,C*\n"))},
       [](const QList<TClaimRun>& r) {
         const TClaimRun& run = r[0];
         // (23,12) lies 0.57 cm right of the middle, 0.61 cm below C3's centre.
         EXPECT_EQ(CardAt(run, 1, 10, 12), kClaimRed) << run.Log();
         // Column 36 is about 3.05 cm, inside C2's own frame, so its centre is the nearest by far.
         EXPECT_EQ(CardAt(run, 1, 36, 12), kClaimBlue);
         EXPECT_EQ(CardAt(run, 1, 23, 12), kClaimGreen);
         EXPECT_EQ(CardAt(run, 2, 23, 12), kClaimRed) << "nearer C1 along x plus along y";
         // What R blends to is not fixed here; the check is only that neither point has one of the
         // three pure colours.
         for (const QRgb c : {CardAt(run, 3, 10, 12), CardAt(run, 3, 23, 12)})
           EXPECT_TRUE(c != kClaimRed && c != kClaimBlue && c != kClaimGreen) << std::hex << c;
         EXPECT_EQ(CardAt(run, 4, 10, 12), kClaimRed);
         EXPECT_EQ(CardAt(run, 4, 36, 12), kClaimWhite) << "right of the box";
       }},
      {"VORONOI",
       "the frames are a name or a pattern, not a list: C1,C2 seeds C1 alone",
       {WideFrames(QStringLiteral("CARDS=1\nVORONOI=1,0,0,100%,100%,\"C1,C2\"\n"))},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(CardAt(r[0], 1, 10, 12), kClaimRed) << r[0].Log();
         // The quotes make "C1,C2" one parameter. Column 36 lies in C2's frame and would be blue
         // if C2 were a seed too.
         EXPECT_EQ(CardAt(r[0], 1, 36, 12), kClaimRed);
       }},
  };
}

// ---- FRAMENET ----

// Three frames: A at (0,0), B at (2,0), C at (2,2), each 1 wide; each
// script follows kClaimSmallCard.
QList<TClaim> FrameNetClaims() {
  // The centres are (0.5,0.5), (2.5,0.5) and (2.5,2.5): A to B and B to C are 2 apart, A to C
  // about 2.83. A minimum of 2.5 therefore leaves A to C and C to A, a count of 2.
  const QString frames = QStringLiteral("CARDS=1\n<t>=0,0,1,1\n<t>=2,0,1,1\n<t>=2,2,1,1\n");
  // With L the third and fourth numbers are the way from centre to centre, so they may be 0 or
  // negative: C to B gives 2.5,2.5,0,-2. With F both links end at B, yet the count is 1, so the
  // same end frame is not repeated.
  return {
      {"FRAMENET", "min dist is the smallest distance linked: above 2 only A and C, both ways",
       frames + QStringLiteral("[m]=FRAMENET(t,t,2.5)\n[mc]=FRAMECOUNT(m)\nLOG=1,,min [mc]\n"),
       ClaimLogsLines({QStringLiteral("min 2")})},
      {"FRAMENET", "L makes a frame from the start's centre to the end's; F a copy of the end frame",
       // Two cards: the | list of the frames gives card 1 the first, card 2 the second.
       QString(frames).replace(QStringLiteral("CARDS=1"), QStringLiteral("CARDS=2")) +
           QStringLiteral("[l]=FRAMENET(t,t,0,2,L1)\n[f]=FRAMENET(t,t,0,2,F1)\n[ll]=FRAMELIST(l)\n"
                          "[fl]=FRAMELIST(f)\n[fc]=FRAMECOUNT(f)\nLOG=1-2,,\"[ll]\"\nLOG=1,,F[fc]\nLOG=1,,\"[fl]\"\n"),
       // Up or right within 2: A to B and C to B.
       ClaimLogsLines({QStringLiteral("0.5,0.5,2,0"), QStringLiteral("2.5,2.5,0,-2"), QStringLiteral("F1"),
                       QStringLiteral("2,0,1,1")})},
  };
}

// ---- CARDFILESTYLE ----

// The card file of a red card of 39 pixels a side with the style.
QString StyledRed(const QString& style) {
  // Only %1 is a place for arg(); the percent signs of "100%" are followed by a comma and stay as
  // they are.
  return kClaimSmallCard +
         QStringLiteral("CARDS=1\nCARDFILESTYLE=%1\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\n").arg(style);
}

QList<TClaimGroup> CardFileStyleGroups() {
  return {
      {"CARDFILESTYLE",
       "the opacity is how dark the shadow is: 100 wholly, 50 (the default) half; a negative shift moves it left and "
       "up",
       {StyledRed(QStringLiteral("0,0.2,0.2,0,#000000,100")), StyledRed(QStringLiteral("0,0.2,0.2,0,#000000,50")),
        StyledRed(QStringLiteral("0,0.2,0.2,0,#000000")), StyledRed(QStringLiteral("0,-0.2,-0.2,0,#000000,100"))},
       [](const QList<TClaimRun>& r) {
         // The 39 pixels of the card grow by 4 for the shift of 0.2 cm. The card covers 0 to 38
         // and its shadow 4 to 42, so pixel 41,41 holds shadow alone.
         ASSERT_EQ(r[0].Card(1).size(), QSize(43, 43)) << r[0].Log();
         EXPECT_EQ(r[0].Card(1).pixel(41, 41), 0xFF000000u);
         // Half of 255 is 127.5; the tolerance leaves room for rounding.
         EXPECT_NEAR(qAlpha(r[1].Card(1).pixel(41, 41)), 128, 3) << r[1].Log();
         EXPECT_EQ(r[2].Card(1), r[1].Card(1));
         const QImage up = r[3].Card(1);
         ASSERT_EQ(up.size(), QSize(43, 43)) << r[3].Log();
         // With the negative shift the places change over: the shadow covers 0 to 38 and the card
         // 4 to 42, in a picture of the same size.
         EXPECT_EQ(up.pixel(1, 1), 0xFF000000u) << "the shadow at the top left";
         EXPECT_EQ(up.pixel(42, 42) & 0xFFFFFF, kClaimRed) << "the card at the bottom right";
       }},
      {"CARDFILESTYLE",
       "a length may carry its unit: 3mm is 0.3 cm",
       {StyledRed(QStringLiteral("3mm")), StyledRed(QStringLiteral("0.3"))},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // The clear corner shows that the radius took effect; if both lengths were ignored, the
         // two cards would still be equal.
         EXPECT_EQ(qAlpha(r[0].Card(1).pixel(0, 0)), 0);
         EXPECT_EQ(r[0].Card(1), r[1].Card(1));
       }},
      {"CARDFILESTYLE",
       "a style name may hold digits, _ and - after its first letter; a SAVE line names it in any case",
       {StyledRed(QStringLiteral("0.5,0,0,0,#000000,50,a-b_1")) + QStringLiteral("SAVE=1,named.png,A-B_1\n")},
       [](const QList<TClaimRun>& r) {
         EXPECT_FALSE(r[0].Logged(QStringLiteral("rror"))) << r[0].Log();
         const QImage named = r[0].Picture(QStringLiteral("named.png"));
         ASSERT_FALSE(named.isNull()) << r[0].Log();
         EXPECT_EQ(qAlpha(named.pixel(0, 0)), 0) << "rounded by the named style";
         // A style that has a name acts only where a SAVE line names it, so the corner of the
         // card's own file stays opaque.
         EXPECT_EQ(qAlpha(r[0].Card(1).pixel(0, 0)), 255) << "the deck's own style is left as it was";
       }},
  };
}

// ---- IMAGELIMIT, COLORS, TRIMSTRING ----

// Each script follows kClaimSmallCard.
QList<TClaim> ColourAndTextClaims() {
  // In the IMAGELIMIT claim #FAFAFA is 5 a channel away from white and must still count as
  // background with the limit of 10. Otherwise the box found would be the whole card and the point
  // at 5% would turn red. In the TRIMSTRING claim the angle brackets in the log make any space
  // left over visible.
  return {
      {"IMAGELIMIT", "the background may be a colour name",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#FAFAFA,#FAFAFA,0\nRECTANGLE=1,0.5,0.5,1,1,#000000,#000000,0\n"
       "IMAGELIMIT=1,0,0,100%,100%,white,10\nRECTANGLE=1,{PL},{PT},{PR-PL},{PB-PT},#C0392B,#C0392B,0\n",
       ClaimCardPixels({{1, 5, 5, 0xFAFAFA}, {1, 30, 30, kClaimRed}, {1, 70, 70, kClaimRed}})},
      {"COLORS", "the fifth colour is register V",
       "CARDS=1\nCOLORS=1,#000000,#000000,#000000,#000000,#2E86C1\nRECTANGLE=1,0,0,100%,100%,#VVVVVV,#VVVVVV,0\n",
       ClaimCardPixels({{1, 50, 50, kClaimBlue}})},
      {"COLORS",
       "+ and - amounts change saturation, brightness and hue, in that order, by percentages of their current values",
       "CARDS=1\nCOLORS=1,#C0392B+0+0+50,#C0392B+50,#808080+0-50\n"
       "RECTANGLE=1,0,0,100%,33%,#ZZZZZZ,#ZZZZZZ,0\nRECTANGLE=1,0,33%,100%,34%,#YYYYYY,#YYYYYY,0\n"
       "RECTANGLE=1,0,67%,100%,33%,#XXXXXX,#XXXXXX,0\n",
       // The hue of 5.6 degrees grows by half to 8.4; a saturation of 78
       // grows to 100; a brightness of 50 halves to 25.
       ClaimCardPixels({{1, 50, 15, 0xC0402B}, {1, 50, 50, 0xC01200}, {1, 50, 85, 0x404040}})},
      {"TRIMSTRING",
       "given a linked field it trims each card's own value",
       "LINK=n.csv\n[t]=TRIMSTRING([Name])\nLOG=1-2,,c{§} <[t]>\n",
       ClaimLogsLines({QStringLiteral("c1 <Orc>"), QStringLiteral("c2 <Elf>")}),
       {{QStringLiteral("n.csv"), "Name\n  Orc  \n Elf\n"}}},
  };
}

// ---- PNGCOMP ----

// A card with a gradient saved with each of the five filters, and once more
// after a line that leaves the filter out.
QList<TClaimGroup> PngCompGroups() {
  // The slanted gradient changes both across and down, so filters that predict a pixel from its
  // left or upper neighbour leave different bytes.
  QString script =
      QStringLiteral("CARDSIZE=3,4\nCARDS=1\nDPI=50\nRECTANGLE=1,0,0,100%,100%,#000000,#C0392B#2E86C1@45\n");
  // For UP this writes PNGCOMP=1,6,UP and saves fUP.png. The empty entry writes PNGCOMP=1,6
  // without the comma and saves f.png; it must come right after PAETH, whose filter it is expected
  // to keep.
  for (const char* filter : {"NONE", "SUB", "UP", "AVERAGE", "PAETH", ""})
    script += QStringLiteral("PNGCOMP=1,6%1%2\nSAVE=1,\"f%2.png\"\n")
                  .arg(*filter ? QStringLiteral(",") : QString(), QLatin1String(filter));
  return {
      {"PNGCOMP",
       "each of the five filters is taken and writes its own rows; a line that leaves the filter out keeps the one in "
       "force",
       {script},
       [](const QList<TClaimRun>& r) {
         EXPECT_FALSE(r[0].Logged(QStringLiteral("Invalid"))) << r[0].Log();
         QList<QByteArray> files;
         for (const char* filter : {"NONE", "SUB", "UP", "AVERAGE", "PAETH"}) {
           files << r[0].File(QStringLiteral("f%1.png").arg(QLatin1String(filter)));
           ASSERT_TRUE(files.last().startsWith("\x89PNG")) << filter << r[0].Log();
           EXPECT_FALSE(QImage::fromData(files.last()).isNull());
         }
         // Each of the ten pairs is compared: the files show the same picture, so a filter that
         // was ignored would give two equal files.
         for (int i = 0; i < files.size(); ++i)
           for (int j = i + 1; j < files.size(); ++j) EXPECT_NE(files[i], files[j]) << i << " " << j;
         // Index 4 is PAETH's place in the list above; it has to follow when the filters are
         // reordered.
         EXPECT_EQ(r[0].File(QStringLiteral("f.png")), files[4]) << "PAETH, set by the line before";
       }},
  };
}

// ---- ELSEIF, INFO ----

// Each script follows kClaimSmallCard.
QList<TClaim> ElseIfInfoClaims() {
  // IF=1=2 is false each time, so the ELSEIF decides. 3<=2 must fail for 2<=2 to be reached. "b"
  // is greater than "abc" by its first letter though it is shorter, and 10>9 would be false if
  // compared as text.
  return {
      {"ELSEIF", "<, >= and <= compare as their names say; texts compare letter by letter, numbers as numbers",
       "CARDS=1\nIF=1=2\nELSEIF=2<3\nLOG=1,,lt\nENDIF\nIF=1=2\nELSEIF=3>=3\nLOG=1,,ge\nENDIF\n"
       "IF=1=2\nELSEIF=3<=2\nLOG=1,,le-wrong\nELSEIF=2<=2\nLOG=1,,le\nENDIF\nIF=1=2\nELSEIF=b>abc\nLOG=1,,text\n"
       "ENDIF\nIF=1=2\nELSEIF=10>9\nLOG=1,,num\nENDIF\n",
       [](const TClaimRun& r) {
         ClaimLogsLines({QStringLiteral("lt"), QStringLiteral("ge"), QStringLiteral("le"), QStringLiteral("text"),
                         QStringLiteral("num")})(r);
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("le-wrong"))) << r.Log();
       }},
      {"INFO", "U names the unit cm without a UNIT line", "CARDS=1\nLOG=1,,unit INFO(U)\n",
       ClaimLogsLines({QStringLiteral("unit cm")})},
  };
}

// ---- TYPOGRAPHY ----

// A card of 4 by 2 cm with a TEXTFONT line of quotes and dashes after the
// TYPOGRAPHY lines, and a TEXT line of them below it.
QString TypographyCard(const QString& lines) {
  // The literal after `lines` begins with a line break, so the caller's last line needs none; with
  // no lines it leaves an empty line.
  return QStringLiteral("CARDSIZE=4,2\nCARDS=1\nDPI=50\nBORDER=NONE\n") + lines +
         QStringLiteral(
             "\nTEXTFONT=1,\"a--b 'c'\",0,0,100%,50%,CENTER,CENTER,0,100,DejaVu Sans,20,T,#000000\n"
             "FONT=DejaVu Sans,20,T,#000000\nTEXT=1,\"a--b 'c'\",0,50%,100%,50%,CENTER,CENTER\n");
}

QList<TClaimGroup> TypographyGroups() {
  return {
      {"TYPOGRAPHY",
       "ON acts on TEXTFONT lines too; OFF switches it off again for the lines that follow",
       {TypographyCard(QString()), TypographyCard(QStringLiteral("TYPOGRAPHY=1,ON")),
        TypographyCard(QStringLiteral("TYPOGRAPHY=1,ON\nTYPOGRAPHY=1,OFF"))},
       [](const QList<TClaimRun>& r) {
         const QImage plain = r[0].Card(1), on = r[1].Card(1), off = r[2].Card(1);
         ASSERT_FALSE(plain.isNull() || on.isNull() || off.isNull()) << r[1].Log();
         EXPECT_FALSE(r[1].Logged(QStringLiteral("rror")) || r[2].Logged(QStringLiteral("rror"))) << r[2].Log();
         const QRect top(0, 0, plain.width(), plain.height() / 2);
         // The bottom takes the rows the halving leaves over: 39 rows give 19 above and 20 below.
         // TEXTFONT and TEXT are so compared apart, and one that changed cannot hide that the
         // other did not.
         const QRect bottom(0, plain.height() / 2, plain.width(), plain.height() - plain.height() / 2);
         EXPECT_NE(on.copy(top), plain.copy(top)) << "the TEXTFONT line";
         EXPECT_NE(on.copy(bottom), plain.copy(bottom)) << "the TEXT line";
         // The whole card must match the one without any TYPOGRAPHY line, which covers both kinds
         // of text at once.
         EXPECT_EQ(off, plain);
       }},
  };
}

}  // namespace

TEST(Table5Claims, EditorLines) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, EditorClaims()), FreshScratchFolder(QStringLiteral("table5_editor")));
}

// Each row of the editor's keys table that names commands gives the keys
// the commands have in each scheme; a command without a Desktop key is
// reached from the menu the row names; undo and redo have Ctrl+M as well.
TEST(Table5Claims, EditorKeysAreTheCommandsKeys) {
  const QList<QStringList> rows =
      TableRows(ClaimHelpPage(QStringLiteral("editor")).Description, QStringLiteral("| Desktop | Classic | Action |"));
  // With a changed header on the page no rows would be found, and the loop would check nothing.
  ASSERT_FALSE(rows.isEmpty());
  QStringList matched;
  for (const QStringList& cells : rows) {
    // Stops the test before cells 0 to 2 are read from a row of another width.
    ASSERT_EQ(cells.size(), 3) << cells.join(u'|').toStdString();
    const QString& action = cells[2];
    // In this row the keys are looked for in the action cell itself, joined by " / " in the order
    // undo, redo, for both schemes. It has no entry in EditorKeyRows().
    if (action.startsWith(QLatin1String("Undo / redo"))) {
      const QStringList ids = {"actEditorUndo", "actEditorRedo"};
      EXPECT_TRUE(action.contains(CommandsKeys(ids, TKeyScheme::Desktop).join(QStringLiteral(" / "))))
          << action.toStdString();
      EXPECT_TRUE(action.contains(CommandsKeys(ids, TKeyScheme::Classic).join(QStringLiteral(" / "))));
      matched << action;
      continue;
    }
    for (const auto& [start, ids] : EditorKeyRows()) {
      if (!action.startsWith(start)) continue;
      matched << action;
      // Such a row names a menu instead of a Desktop key, so its commands must have none, and the
      // first of them must stand in the Insert menu. Its Classic cell is compared like any other
      // below.
      if (cells[0] == QLatin1String("(Insert menu)")) {
        EXPECT_TRUE(CommandsKeys(ids, TKeyScheme::Desktop).isEmpty()) << action.toStdString();
        EXPECT_EQ(QString::fromLatin1(FindCommand(ids.first())->Menu), QStringLiteral("Insert"));
      } else {
        EXPECT_EQ(CellKeys(cells[0]), CommandsKeys(ids, TKeyScheme::Desktop)) << action.toStdString();
      }
      EXPECT_EQ(CellKeys(cells[1]), CommandsKeys(ids, TKeyScheme::Classic)) << action.toStdString();
    }
  }
  // The 24 entries and the undo and redo row make 25. An entry whose row was renamed or removed on
  // the page shows up here, whereas a page row that no entry matches is passed over.
  EXPECT_EQ(matched.size(), EditorKeyRows().size() + 1) << matched.join(u'\n').toStdString();
}

// ---- The Game Crafter ----

// With "Use border color from DECK directives" a card takes the colour of
// the last DECK line whose cards, backs or back card hold it.
TEST(Table5Claims, GameCrafterBorderColourOfTheLastDeckHoldingTheCard) {
  TTgcExportOptions options;
  options.BorderColor = QStringLiteral("#000000");
  // The decks overlap on purpose: card 4 is among the cards of both, and card 6 is one of A's
  // backs and also B's back card.
  const QList<TDeckTGC> decks = {
      {QStringLiteral("A"), QStringLiteral("1-4"), QStringLiteral("5-6"), 7, QStringLiteral("#112233")},
      {QStringLiteral("B"), QStringLiteral("4"), QString(), 6, QStringLiteral("#445566")}};
  // Card 2 is in deck A, yet the colour of the options holds until the decks' colours are asked
  // for.
  EXPECT_EQ(TgcBorderColor(options, decks, 2), QStringLiteral("#000000")) << "not ticked";
  options.BorderColorFromDecks = true;
  EXPECT_EQ(TgcBorderColor(options, decks, 2), QStringLiteral("#112233")) << "in the cards";
  EXPECT_EQ(TgcBorderColor(options, decks, 5), QStringLiteral("#112233")) << "in the backs";
  EXPECT_EQ(TgcBorderColor(options, decks, 7), QStringLiteral("#112233")) << "the back card";
  EXPECT_EQ(TgcBorderColor(options, decks, 4), QStringLiteral("#445566")) << "the last deck";
  // Card 6 shows that the order of the decks decides, not the part of the deck that holds the
  // card.
  EXPECT_EQ(TgcBorderColor(options, decks, 6), QStringLiteral("#445566")) << "the last deck's back card";
  // A card in no deck falls back to the colour of the options, even with the decks' colours in
  // use.
  EXPECT_EQ(TgcBorderColor(options, decks, 8), QStringLiteral("#000000")) << "in no deck";
}

TEST(Table5Claims, ShapeRows) {
  // These scripts carry their own card size or kClaimSmallCard already, so nothing is put before
  // them here.
  CheckClaimGroups(ShapeGroups(), FreshScratchFolder(QStringLiteral("table5_shapes")));
}

TEST(Table5Claims, FrameNetRows) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, FrameNetClaims()), FreshScratchFolder(QStringLiteral("table5_framenet")));
}

TEST(Table5Claims, CardFileStyleRows) {
  CheckClaimGroups(CardFileStyleGroups(), FreshScratchFolder(QStringLiteral("table5_card_file_style")));
}

TEST(Table5Claims, ColourAndTextRows) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, ColourAndTextClaims()),
              FreshScratchFolder(QStringLiteral("table5_colours")));
}

TEST(Table5Claims, PngCompRows) {
  CheckClaimGroups(PngCompGroups(), FreshScratchFolder(QStringLiteral("table5_pngcomp")));
}

TEST(Table5Claims, ElseIfAndInfoRows) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, ElseIfInfoClaims()), FreshScratchFolder(QStringLiteral("table5_elseif")));
}

// SEED=0 draws a new seed: two builds of the same script roll
// other numbers (of a million).
TEST(Table5Claims, SeedZeroDrawsANewSeedEachBuild) {
  const QString work = FreshScratchFolder(QStringLiteral("table5_seed"));
  // Over a range of a million two fresh seeds give the same roll about once in a million runs, so
  // equal rolls mean that the seed was kept.
  const QString script = kClaimSmallCard + QStringLiteral("CARDS=1\nSEED=0\nDICE=1,A,1-1000000\nLOG=1,,roll {A}\n");
  QStringList rolls;
  // The script is the same in both builds and only the stem differs, which keeps their names apart
  // in the shared folder.
  for (const QString& stem : {QStringLiteral("first"), QStringLiteral("second")}) {
    const TClaimRun run = RunClaimScript({stem, script, {}}, work, {QStringLiteral("/CREATEPNG")});
    for (const QString& line : run.log)
      if (line.startsWith(QLatin1String("roll "))) rolls << line;
    // The list grows over both builds, so it must hold one roll after the first and two after the
    // second. The stop keeps rolls[1] below from being read when a build logged nothing.
    ASSERT_EQ(rolls.size(), stem == QLatin1String("first") ? 1 : 2) << run.Log();
  }
  EXPECT_NE(rolls[0], rolls[1]);
}

TEST(Table5Claims, TypographyRows) {
  CheckClaimGroups(TypographyGroups(), FreshScratchFolder(QStringLiteral("table5_typography")));
}
