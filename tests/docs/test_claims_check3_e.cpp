// What the pages of LOG, POLYGON, PRINT, the places of the basics, LINKTRIM,
// PIE, PDFPAGES and the printing guide say beyond their examples, as a third
// check of random pages read them, checked against the program: each
// sentence is a small script, all built in one run of the program, whose
// log, cards and files are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The sample PDF of the help pages (two pages) as media/.
TClaimFiles Check3eMedia() {
  // The key is the place the file gets in the script's folder, so a script names it
  // media/PDFMERGE-pages.pdf from there, and PDFMERGE-pages.pdf alone only where FOLDER=media is
  // in effect. The claims that expect "0 2" rest on that difference.
  return {{QStringLiteral("media/PDFMERGE-pages.pdf"),
           ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/PDFMERGE-pages.pdf")))}};
}

// A 4-sided POLYGON turned 45 degrees (a square) filling card 1, with the
// parameters after the thickness (%1).
QString Check3eSquare(const QString& rest) {
  // The rest is glued on with no comma between, so it has to bring its own. The thickness is the
  // tenth parameter and each comma moves one further: ",,,50" puts 50 in the thirteenth, the zoom,
  // ",,,,0,0" fills the fourteenth and fifteenth, the two factors, and the eight commas before 1-0
  // lead to the eighteenth, the schema.
  return QStringLiteral("CARDS=1\nPOLYGON=1,0,0,100%,100%,4,45,#C0392B,#2E86C1,0.05") + rest + u'\n';
}

// The lines of a text file, whatever its line breaks.
QStringList Check3eLines(const QByteArray& bytes) {
  // Dropping every CR first makes CR LF and LF files read alike, so a claim about the line breaks
  // themselves has to compare the raw bytes instead.
  QStringList lines = QString::fromUtf8(bytes).remove(u'\r').split(u'\n');
  // A file that ends with a line break splits into one piece too many: "a\n" gives "a" and "".
  // Only that last piece goes, so an empty line that was really logged stays: "first\n\n" gives
  // "first" and "". Empty bytes give an empty list.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// How many pixels of a part of card 1 (in pixels) have the colour.
int Check3eCount(const TClaimRun& r, const QRect& part, QRgb colour) {
  // The part is cut out before counting, so the same colour elsewhere on the card does not matter.
  // QRect takes left, top, width and height, here in pixels and not in the fractions ClaimPixel
  // uses.
  return ClaimColourCount(r.Card(1).copy(part), colour);
}

// An A4 page of 6.3 x 8.8 cm cards 0.2 cm apart, after the lines (%1).
QString Check3ePage(const QString& lines) {
  // The inserted lines must not end with a line break, as the next piece starts with one. The
  // sizes are chosen so that the margins decide the columns: three cards take 3 x 6.3 + 2 x 0.2 =
  // 19.3 cm, which leaves 0.85 cm on each side of a 21 cm page, but they do not fit in the 19 cm
  // between two margins of 1 cm. Then two columns of 12.8 cm remain, from 1 to 13.8 cm, or from
  // 4.1 to 16.9 cm when centred.
  return QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=3\nDPI=20\nBORDER=NONE\n") + lines +
         QStringLiteral("\nGAP=0.2,0.2\nRECTANGLE=1-3,0,0,100%,100%,#2E86C1,#2E86C1\nSAVEPAGES=page.png\n");
}

// The colours across the first page picture at a height (in fractions of
// the page), as a check.
std::function<void(const TClaimRun&)> Check3eAcross(double y, const QList<QPair<double, QRgb>>& points) {
  // The height and the points are captured by value because the check runs long after this
  // function has returned; references would dangle by then.
  return [y, points](const TClaimRun& r) {
    const QImage page = r.Picture(QStringLiteral("page_1.png"));
    // A build that wrote no page picture ends the check here, with the log as the message, before
    // a pixel of an empty picture is asked for.
    ASSERT_FALSE(page.isNull()) << r.Log();
    // The x values are fractions of the page's width: on 21 cm, 0.03 is 0.63 cm, 0.045 is 0.945 cm
    // and 0.055 is 1.155 cm, so the last two lie just on either side of a 1 cm margin.
    for (const auto& [x, colour] : points) EXPECT_EQ(ClaimPixel(page, x, y), colour) << "at " << x << r.Log();
  };
}

// Each script follows kClaimSmallCard unless it sets its own card.
QList<TClaim> Check3eClaims() {
  // An entry holds the page, the sentence, the script, the check and, where needed, files to put
  // in place before the build. The keep.txt files are there for their folders: FOLDER lines then
  // name a folder that exists.
  return {
      // ---- LOG ----
      {"LOG",
       "the file is relative to the working folder: the build starts in the folder of the last FOLDER line, so a LOG "
       "line above it writes there too",
       "CARDS=1\nLOG=1,above.txt,a\nFOLDER=work\nLOG=1,below.txt,b\n",
       [](const TClaimRun& r) {
         // The LOG line for above.txt stands before FOLDER=work and still writes into work, as the
         // folder is settled before the first card is built.
         EXPECT_EQ(Check3eLines(r.File(QStringLiteral("work/above.txt"))), QStringList{"a"}) << r.Log();
         EXPECT_EQ(Check3eLines(r.File(QStringLiteral("work/below.txt"))), QStringList{"b"}) << r.Log();
         // A second copy beside the script would slip past the two checks above, so its absence is
         // checked too.
         EXPECT_FALSE(r.OtherFiles().contains(QStringLiteral("above.txt"))) << r.Log();
       },
       {{QStringLiteral("work/keep.txt"), QByteArray("-")}}},
      // ---- FOLDER ----
      {"FOLDER",
       "a relative folder counts from the folder in effect at its line, the same when cards are built, where the "
       "build starts in the folder of the last FOLDER line",
       "CARDS=1\nLOG=1,above.txt,a\nFOLDER=art\nFOLDER=cards\nLOG=1,below.txt,b\n",
       [](const TClaimRun& r) {
         // The two FOLDER lines add up: art, then cards inside it. Both logs end up there, the one
         // written above the FOLDER lines as well.
         EXPECT_EQ(Check3eLines(r.File(QStringLiteral("art/cards/above.txt"))), QStringList{"a"}) << r.Log();
         EXPECT_EQ(Check3eLines(r.File(QStringLiteral("art/cards/below.txt"))), QStringList{"b"}) << r.Log();
         // A cards folder also exists beside the script, put there by its keep.txt. A build that
         // counted the second FOLDER line from the script's folder would find it and write there
         // without any error, and this line would catch it.
         EXPECT_FALSE(r.OtherFiles().contains(QStringLiteral("cards/below.txt"))) << r.Log();
       },
       {{QStringLiteral("art/cards/keep.txt"), QByteArray("-")}, {QStringLiteral("cards/keep.txt"), QByteArray("-")}}},
      {"FOLDER",
       "label lines are worked out before FOLDER lines take effect: a file function there looks in the "
       "script's folder",
       "CARDS=1\nFOLDER=media\n[l]=PDFPAGES(PDFMERGE-pages.pdf)\n[m]=PDFPAGES(media/PDFMERGE-pages.pdf)\n"
       "LOG=1,,[l] [m]\n",
       ClaimLogsLines({QStringLiteral("0 2")})},
      {"LOG", "missing folders of the file's name are made", "CARDS=1\nLOG=1,sub/deep/f.txt,deep\n",
       [](const TClaimRun& r) {
         // No file is laid down for this claim, so both sub and deep have to be made by the build.
         EXPECT_EQ(Check3eLines(r.File(QStringLiteral("sub/deep/f.txt"))), QStringList{"deep"}) << r.Log();
       }},
      {"LOG",
       "a new file ends its lines with LF; a file that has CR LF line ends keeps them",
       "CARDS=2\nLOG=,new.txt,n{§}\nLOG=,dos.txt,d{§}\n",
       [](const TClaimRun& r) {
         // The bytes are compared as they are, since Check3eLines would hide the difference
         // between LF and CR LF. The empty range logs once for each of the two cards, and {§}
         // gives 1 and 2.
         EXPECT_EQ(r.File(QStringLiteral("new.txt")), QByteArray("n1\nn2\n")) << r.Log();
         EXPECT_EQ(r.File(QStringLiteral("dos.txt")), QByteArray("old\r\nd1\r\nd2\r\n")) << r.Log();
       },
       {{QStringLiteral("dos.txt"), QByteArray("old\r\n")}}},
      {"LOG",
       "the line is appended to what the file holds; an empty text appends an empty line; an empty range is every "
       "card",
       "CARDS=2\nLOG=1,old.txt,first\nLOG=1,old.txt,\nLOG=,,Card {§}\n",
       [](const TClaimRun& r) {
         // The parentheses around the list are needed: the macro would otherwise take the commas
         // inside the braces as further arguments. The file holds "before\nfirst\n\n", and the
         // last item is the line that the empty text added.
         EXPECT_EQ(Check3eLines(r.File(QStringLiteral("old.txt"))), (QStringList{"before", "first", ""})) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 1"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 2"))) << r.Log();
       },
       {{QStringLiteral("old.txt"), QByteArray("before\n")}}},
      // ---- POLYGON ----
      {"POLYGON",
       "a line that ends with the start side, the factor start or the radius start is refused as a wrong directive",
       "CARDS=1\nPOLYGON=1,0,0,100%,100%,4,45,#C0392B,#2E86C1,0.05,2\n"
       "POLYGON=1,0,0,100%,100%,4,45,#C0392B,#2E86C1,0.05,,,,0.2\n"
       "POLYGON=1,0,0,100%,100%,4,45,#C0392B,#2E86C1,0.05,,,,,,0.2\n",
       [](const TClaimRun& r) {
         // The three lines give the same first message, so the number of parameters is what shows
         // that each of them was refused: ten up to the thickness, then 11 with the start side, 14
         // with the factor start and 16 with the radius start, each without the end that belongs
         // to it.
         for (const char* count : {"11", "14", "16"})
           EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <POLYGON=")) &&
                       r.Logged(QStringLiteral("POLYGON: %1 parameters").arg(QLatin1String(count))))
               << count << r.Log();
         // No blue fill on the card means that none of the refused lines was drawn in part.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimBlue), 0) << r.Log();
       }},
      {"POLYGON", "a zoom with a character no expression uses is refused; a word passes and leaves the size unchanged",
       "CARDS=2\nPOLYGON=1,0,0,100%,100%,4,45,#C0392B,#2E86C1,0.05,,,5?\n"
       "POLYGON=2,0,0,100%,100%,4,45,#C0392B,#2E86C1,0.05,,,abc\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Zoom not valid: 5?"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("Zoom not valid: abc"))) << r.Log();
         // This point tells the sizes apart: the full square covers it, while one at half size
         // reaches only from 0.25 to 0.75 of the card and would leave it white.
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.2, 0.5), kClaimBlue) << r.Log();
       }},
      {"POLYGON", "zoom 50 draws the polygon at half its size around the same centre", Check3eSquare(",,,50"),
       ClaimCardPixels({{1, 50, 50, kClaimBlue}, {1, 20, 50, kClaimWhite}, {1, 50, 20, kClaimWhite}})},
      {"POLYGON", "both factors turn the sides into curves drawn as an outline only", Check3eSquare(",,,,0,0"),
       [](const TClaimRun& r) {
         // The script does give a blue fill, so finding none shows that the curves ignore it; the
         // red count then makes sure that something was drawn at all.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimBlue), 0) << r.Log();
         EXPECT_GT(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
       }},
      {"POLYGON", "the parts of a schema are used side after side: 1-0 draws every other side",
       Check3eSquare(",,,,,,,,1-0"),
       [](const TClaimRun& r) {
         // The two parts are the middles of neighbouring sides, away from the corners where both
         // sides meet: columns 15 to 24 of the top 12 rows, and rows 15 to 24 of the left 12
         // columns.
         EXPECT_GT(Check3eCount(r, QRect(15, 0, 10, 12), kClaimRed), 0) << "top side" << r.Log();
         EXPECT_EQ(Check3eCount(r, QRect(0, 15, 12, 10), kClaimRed), 0) << "left side" << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimBlue), 0) << r.Log();
       }},
      // ---- PIE ----
      {"PIE", "the angles are any numbers: -90 to 0 is the slice of 270 to 360, the upper-left quarter",
       "CARDS=2\nPIE=1,0,0,100%,100%,-90,0,#C0392B\nPIE=2,0,0,100%,100%,270,360,#C0392B\n",
       [](const TClaimRun& r) {
         // Two empty pictures compare as equal, so without this line a build that drew no cards
         // would pass the comparison.
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         EXPECT_EQ(r.Card(1), r.Card(2)) << r.Log();
         // Equal cards could both be wrong, so one point inside the upper-left quarter and one in
         // the quarter beside it fix where the slice lies.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.3, 0.3), kClaimRed) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.7, 0.3), kClaimWhite) << r.Log();
       }},
      {"PIE", "an empty fill leaves the inside clear; an empty thickness is refused",
       "CARDS=1\nPIE=1,0,0,100%,100%,0,90,#C0392B,\nPIE=1,0,0,100%,100%,180,270,#C0392B,#C0392B,\n",
       [](const TClaimRun& r) {
         // Both points are white for different reasons. This one lies in the slice from 0 to 90,
         // the upper-right quarter, which is drawn without a fill; the next lies in the slice from
         // 180 to 270, whose red fill is missing because the whole line is refused.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.62, 0.38), kClaimWhite) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.38, 0.62), kClaimWhite) << r.Log();
         // The 6 is the line in the built script: the second PIE is the third line here, after the
         // three of kClaimSmallCard. Adding a line to either moves the number.
         EXPECT_TRUE(r.Logged(QStringLiteral(".voz:6: error: Invalid expression <>"))) << r.Log();
       }},
      // ---- PRINT ----
      {"PRINT", "the range also chooses the cards of the page pictures, and a list of cards needs no quotes",
       "CARDS=3\nPAGE=6,2,PORTRAIT\nMARGINS=0,0,0,0\nRECTANGLE=1-3,0,0,100%,100%,#C0392B|#2E86C1|#1E8449,"
       "#C0392B|#2E86C1|#1E8449\nPRINT=1,3\nSAVEPAGES=sheet.png\n",
       [](const TClaimRun& r) {
         // The page is 6 by 2 without margins, so it holds three cards side by side with their
         // middles at 1/6, 3/6 and 5/6 of its width.
         const QImage sheet = r.Picture(QStringLiteral("sheet_1.png"));
         ASSERT_FALSE(sheet.isNull()) << r.Log();
         EXPECT_EQ(ClaimPixel(sheet, 1.0 / 6, 0.5), kClaimRed) << r.Log();
         // Green is card 3 and follows red directly: the card left out by PRINT keeps no empty
         // place, and the third place stays white.
         EXPECT_EQ(ClaimPixel(sheet, 3.0 / 6, 0.5), kClaimGreen) << r.Log();
         EXPECT_EQ(ClaimPixel(sheet, 5.0 / 6, 0.5), kClaimWhite) << r.Log();
         EXPECT_EQ(r.CardFiles().size(), 2) << r.Log();
       }},
      // ---- places ----
      {"places", "a % is of the card's width for a left edge and a width, of its height for a top edge and a height",
       "CARDSIZE=4,2\nCARDS=1\nRECTANGLE=1,50%,50%,50%,50%,#2E86C1,#2E86C1\n",
       ClaimCardPixels({{1, 75, 75, kClaimBlue}, {1, 25, 75, kClaimWhite}, {1, 75, 25, kClaimWhite}})},
      {"places", "a plain number is in the unit UNIT chooses: millimetres with MM",
       "UNIT=MM\nCARDSIZE=20,20\nCARDS=1\nRECTANGLE=1,10,0,10,20,#2E86C1,#2E86C1\n",
       ClaimCardPixels({{1, 75, 50, kClaimBlue}, {1, 25, 50, kClaimWhite}})},
      {"places", "µ is the name of each box a shared frame name draws in",
       "CARDSIZE=6,2\nCARDS=2\n[cell]=FRAMEBOX(0,0,6,2,3,2,N)\nFONT=Arial,20,B,#000000\nTEXT=1,µ,<cell*>\n"
       "TEXT=2,CELL1,<cell1>\nTEXT=2,CELL2,<cell2>\n",
       [](const TClaimRun& r) {
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         // Two cards without any text would be equal as well, so black pixels are asked for first.
         // Card 2 writes out the names CELL1 and CELL2 that µ has to give.
         EXPECT_GT(ClaimColourCount(r.Card(1), 0x000000), 0) << r.Log();
         EXPECT_EQ(r.Card(1), r.Card(2)) << r.Log();
       }},
      // ---- LINKTRIM ----
      {"LINKTRIM", "a wrong value is left out and the option keeps its value",
       "LINKTRIM=OFF\nLINKTRIM=MAYBE\nLINK\nName,Cost\nOrc,2\nElf,1\n,\n,\nENDLINK\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid LINKTRIM switch value <MAYBE>"))) << r.Log();
         // Orc, Elf and the two rows of empty cells make four cards. Had MAYBE switched trimming
         // back on, the two empty rows would be gone and two cards left.
         EXPECT_EQ(r.Cards().size(), 4) << r.Log();
       }},
      {"LINKTRIM", "in a table between LINK and ENDLINK an empty line makes no row",
       "LINKTRIM=OFF\nLINK\nName,Cost\nOrc,2\n\nElf,1\nENDLINK\nLOG=,,Card {§}: <[Name]>\n",
       [](const TClaimRun& r) {
         // If the empty line made a row, Elf would be on card 3 and card 2 would log an empty
         // name.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 2: <Elf>"))) << r.Log();
         EXPECT_EQ(r.Cards().size(), 2) << r.Log();
       }},
      {"LINKTRIM", "without LINKTRIM a row of blanks at the end is an empty row and goes too",
       "LINK\nName,Cost\nOrc,2\nElf,1\n , \n,\nENDLINK\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.Cards().size(), 2) << r.Log(); }},
      // ---- PDFPAGES ----
      {"PDFPAGES",
       "below a FOLDER line, PDFPAGES in a directive looks in FOLDER's folder; a label line keeps to the script's "
       "folder",
       "CARDS=1\nFOLDER=media\nLOG=1,,\"a PDFPAGES(PDFMERGE-pages.pdf)\"\n[l]=PDFPAGES(PDFMERGE-pages.pdf)\n"
       "[m]=PDFPAGES(media/PDFMERGE-pages.pdf)\nLOG=1,,b [l] [m]\n",
       ClaimLogsLines({QStringLiteral("a 2"), QStringLiteral("b 0 2")})},
      {"PDFPAGES", "the count makes one card per page of the PDF",
       "[pages]=PDFPAGES(media/PDFMERGE-pages.pdf)\nCARDS=[pages]\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.Cards().size(), 2) << r.Log(); }},
      // ---- printing ----
      {"printing",
       "without MARGINS, H and V leave the margins out: three 6.3 cm cards 0.2 cm apart fit across A4, 0.85 cm from "
       "the sides",
       Check3ePage(QStringLiteral("PAGE=21,29.7,PORTRAIT,HV")),
       Check3eAcross(0.2, {{0.03, kClaimWhite}, {0.05, kClaimBlue}, {0.95, kClaimBlue}})},
      {"printing", "without the flag of a direction its margins are 1 cm: two columns from 1 cm",
       Check3ePage(QStringLiteral("PAGE=21,29.7,PORTRAIT,V")),
       Check3eAcross(0.2, {{0.045, kClaimWhite}, {0.055, kClaimBlue}, {0.95, kClaimWhite}})},
      {"MARGINS", "without MARGINS each margin is 1 cm on a page that is not centred",
       Check3ePage(QStringLiteral("PAGE=21,29.7,PORTRAIT")),
       Check3eAcross(0.2, {{0.045, kClaimWhite}, {0.055, kClaimBlue}, {0.95, kClaimWhite}})},
      {"MARGINS", "without MARGINS a page centred across keeps no margin: the cards come closer than 1 cm",
       Check3ePage(QStringLiteral("PAGE=21,29.7,PORTRAIT,H")),
       Check3eAcross(0.2, {{0.03, kClaimWhite}, {0.045, kClaimBlue}, {0.955, kClaimBlue}})},
      {"printing", "with MARGINS on a centred page the cards keep at least its margins: two columns",
       Check3ePage(QStringLiteral("PAGE=21,29.7,PORTRAIT,HV\nMARGINS=1,1,1,1")),
       Check3eAcross(0.2, {{0.1, kClaimWhite}, {0.4, kClaimBlue}, {0.9, kClaimWhite}})},
      {"printing", "FOLD with A widens the gap to an even number of columns: each front beside its back",
       "CARDSIZE=6.3,8.8\nCARDS=3\nDPI=20\nPAGE=21,29.7,PORTRAIT,HV\nRECTANGLE=1-2,0,0,100%,100%,#C0392B,#C0392B\n"
       "RECTANGLE=3,0,0,100%,100%,#1E8449,#1E8449\nFOLD=1-2,3,1,VA\nPRINT=FOLD\nSAVEPAGES=page.png\n",
       Check3eAcross(0.3, {{0.35, kClaimRed}, {0.65, kClaimGreen}, {0.1, kClaimWhite}, {0.9, kClaimWhite}})},
  };
}

}  // namespace

TEST(Check3eClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("check3e_claims"));
  QList<TClaim> claims = ClaimsAfter(kClaimSmallCard, Check3eClaims());
  CheckClaims(claims, work, Check3eMedia());
}

// LOG: the /OUTPUT= folder does not move the file.
TEST(Check3eClaims, LogFileStaysBesideTheScriptUnderOutput) {
  // The options count for a whole run, so this script cannot share the one above. ClaimsAfter is
  // not used here, which is why kClaimSmallCard is put in front by hand.
  const TClaimRun run =
      RunClaimScript({QStringLiteral("deck"), kClaimSmallCard + QStringLiteral("CARDS=1\nLOG=1,plain.txt,hello\n"), {}},
                     FreshScratchFolder(QStringLiteral("check3e_log_output")),
                     {QStringLiteral("/CREATEPNG"), QStringLiteral("/OUTPUT=out/")});
  EXPECT_EQ(Check3eLines(run.File(QStringLiteral("plain.txt"))), QStringList{"hello"}) << run.Log();
  // The card picture in out/ shows that /OUTPUT took effect; otherwise the log file beside the
  // script would prove nothing.
  EXPECT_FALSE(run.Picture(QStringLiteral("out/deck_1.png")).isNull()) << run.Log();
}

// The printing guide: /CREATEPDF writes one PDF page per page picture.
TEST(Check3eClaims, PdfHasAPagePerPagePicture) {
  // Without gaps, three columns of 6.3 cm and three rows of 8.8 cm fit on the page, so nine cards
  // fill the first one and the tenth makes a second.
  const TClaimRun run =
      RunClaimScript({QStringLiteral("deck"),
                      QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=10\nDPI=20\nBORDER=NONE\nPAGE=21,29.7,PORTRAIT,HV\n"
                                     "RECTANGLE=1-10,0,0,100%,100%,#2E86C1,#2E86C1\nSAVEPAGES=page.png\n"),
                      {}},
                     FreshScratchFolder(QStringLiteral("check3e_pdf_pages")), {QStringLiteral("/CREATEPDF")});
  EXPECT_FALSE(run.Picture(QStringLiteral("page_2.png")).isNull()) << run.Log();
  // The page after the last is asked for as well, so that the two PDF pages are compared with
  // exactly two page pictures.
  EXPECT_TRUE(run.Picture(QStringLiteral("page_3.png")).isNull()) << run.Log();
  EXPECT_EQ(ClaimPdfPages(run, QStringLiteral("deck.pdf")).size(), 2) << run.Log();
}
