// What the pages from LINKTAB to PRINT, and the printing guide, say in their
// prose beyond their examples and tables, read sentence by sentence against
// the program: each claim is a small script, all built in one run of the
// program, whose log, cards, pages and files are read back.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QSet>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The value has no alpha byte because ClaimPixel, ClaimColourCount and ClaimCardPixels are
// compared with bare RGB numbers; a raw QImage pixel of the same colour has 0xFF in its top byte
// and would not be equal.
constexpr QRgb kReadLiPrCoin = 0xF1C40F;

// Whether a page drawn at `dpi` holds ink (a pixel darker than light grey)
// within two pixels of a point given in centimetres.
bool ReadLiPrInkNear(const QImage& page, double xcm, double ycm, double dpi) {
  // Centimetres become inches, then pixels, and the fraction is cut off. For example, 2.8 cm at 30
  // DPI is 33.07, so column 33, and 0.2 cm is row 2.
  const int cx = int(xcm / 2.54 * dpi), cy = int(ycm / 2.54 * dpi);
  // The window is 5 by 5 pixels, which absorbs the rounding of a thin line's place. Points off the
  // page are skipped by valid(), so a spot near the edge can be asked about, and a null page gives
  // false. The limit of 200 matters to the scripts: their card fill #AED6F1 has a grey value of
  // 204 and so does not count as ink, while a darker fill would be taken for a crop mark.
  for (int y = cy - 2; y <= cy + 2; ++y)
    for (int x = cx - 2; x <= cx + 2; ++x)
      if (page.valid(x, y) && qGray(page.pixel(x, y)) < 200) return true;
  return false;
}

// The lines of a text file the run wrote, without their line ends.
QStringList ReadLiPrLines(const TClaimRun& r, const QString& file) {
  // Splitting at the line feed leaves an empty item after the last line end: "a\nb\n" gives "a",
  // "b" and "". An empty file gives a single empty item and so ends as an empty list.
  QStringList lines = QString::fromUtf8(r.File(file)).split(u'\n');
  // Just one empty item is dropped, so an empty line that the script itself wrote at the end or in
  // the middle is still seen by the caller. "a\n\n" comes back as "a" and "".
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  // The loop takes each line by reference, since it changes the list in place. Removing a trailing
  // carriage return makes files with either kind of line end compare equal.
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  return lines;
}

// An opaque picture, blue above and red below, as the bytes of a PNG file.
QByteArray ReadLiPrHalves() {
  // The blue half has to be the upper one: the PATTERN claim with flag T expects the colour of the
  // top-left pixel to vanish, and it tells the halves apart by drawing red below.
  QImage halves(20, 20, QImage::Format_RGB32);
  halves.fill(QColor::fromRgb(kClaimRed));
  // setPixel takes the raw 32-bit value, so the opaque alpha byte is added to the bare RGB
  // constant here, whereas QColor::fromRgb above supplies it by itself.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) halves.setPixel(x, y, 0xFF000000 | kClaimBlue);
  return ClaimPngBytes(halves);
}

// Whether card 1 is white all over.
std::function<void(const TClaimRun&)> ReadLiPrBlankCard() {
  // The function returns a check instead of running one, so it can stand in a claim's check field
  // or be called at once with a run, as the MOSAIC claim does. ASSERT_FALSE leaves just this
  // lambda, not the caller's.
  return [](const TClaimRun& r) {
    const QImage card = r.Card(1);
    ASSERT_FALSE(card.isNull()) << r.Log();
    // White is counted against the whole area, so a single pixel of another colour fails the
    // check. A missing card would have an area of 0 and prove nothing, which is why it is ruled
    // out first.
    EXPECT_EQ(ClaimColourCount(card, kClaimWhite), card.width() * card.height()) << r.Log();
  };
}

// Each script follows kClaimSmallCard.
QList<TClaim> ReadLiPrClaims() {
  // The place of the tested line relative to this text is what the LINKTAB and LINKUNI claims are
  // about. "LINKUNI=off" put before it gives the plain "Deals 2", while the same directive put
  // after it leaves "<b>2</b>" as the LINK line read it.
  const QString workbook = QStringLiteral("LINKNEW=/\nLINK=media/LINKCOLOR-cards.xlsx\n");
  // The empty file name sends the text to the build log, where the log checks look for it. {§}
  // becomes the card number, so the line for card 1 begins with "Card 1: ".
  const QString logText = QStringLiteral("LOG=1,,Card {§}: [Text]\n");
  // An entry holds the page, the sentence being tested, the script lines and the check. A fifth
  // field lists files to lay beside the script, and a sixth sets the script's own file name, which
  // matters to the PLYVANE claim about a script of the same name. The checks append the run's log
  // to each failure, so a broken claim can be read without running it again.
  return {
      // ---- LINKTAB ----
      {"LINKTAB", "it acts on the LINK lines that follow it: written after the LINK line, the tabs are still dropped",
       workbook + QStringLiteral("LINKTAB=-\n") + logText,
       ClaimLogsLines({QStringLiteral("Card 1: Deals <b>2</b> fire damage./Thenrest.")})},
      // ---- LINKUNI ----
      {"LINKUNI", "OFF reads the plain texts of the cells", QStringLiteral("LINKUNI=off\n") + workbook + logText,
       ClaimLogsLines({QStringLiteral("Card 1: Deals 2 fire damage./Thenrest.")})},
      {"LINKUNI", "it acts on the LINK lines that follow it: written after the LINK line, the cells are read richly",
       workbook + QStringLiteral("LINKUNI=OFF\n") + logText,
       ClaimLogsLines({QStringLiteral("Card 1: Deals <b>2</b> fire damage./Thenrest.")})},
      // ---- LOG ----
      {"LOG",
       "a line is appended to the file for each card; with only a range and a file name the file is deleted; an "
       "empty text appends an empty line; an empty file name writes to the build log",
       "CARDS=2\nLOG=1,gone.txt,first\nLOG=2,gone.txt\nLOG=1-2,list.txt,a {§}\nLOG=1,list.txt,\nLOG=1,list.txt,b\n"
       "LOG=1,,Hello\n",
       [](const TClaimRun& r) {
         // Card 1 writes "first" into the file and card 2 then has a LOG line without a text,
         // which deletes it. File() answers "(no file)" for a file that is not there, so the
         // comparison is with those bytes.
         EXPECT_EQ(r.File(QStringLiteral("gone.txt")), QByteArray("(no file)")) << r.Log();
         // The order shows that a card goes through all the LOG lines before the next card starts:
         // card 1 leaves "a 1", the empty line and "b", and only then card 2 adds "a 2", although
         // "LOG=1-2" stands first in the script.
         EXPECT_EQ(ReadLiPrLines(r, QStringLiteral("list.txt")), QStringList({"a 1", "", "b", "a 2"})) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Hello"))) << r.Log();
       }},
      {"LOG", "Plyvane.log as the text writes the whole build log into the file",
       "CARDS=1\nLOG=1,whole.txt,Plyvane.log\n",
       [](const TClaimRun& r) {
         // Two things are needed to show that the word was replaced by the log: a line that the
         // build itself logs is in the file, and the word does not stand there as a line of its
         // own.
         const QStringList lines = ReadLiPrLines(r, QStringLiteral("whole.txt"));
         EXPECT_TRUE(lines.contains(QStringLiteral("Building deck..."))) << r.Log();
         EXPECT_FALSE(lines.contains(QStringLiteral("Plyvane.log"))) << r.Log();
       }},
      // ---- LOOKUP ----
      {"LOOKUP", "letter case is ignored", "CARDS=2\n[p]=LOOKUP(ORC|dwarf,orc|Elf|DWARF)\nLOG=1-2,,Card {§}: [p]\n",
       ClaimLogsLines({QStringLiteral("Card 1: 1"), QStringLiteral("Card 2: 3")})},
      // ---- MARGINS ----
      {"MARGINS",
       "the odd shifts move the cards of odd pages right and down, the even shifts those of even pages; a shift "
       "may carry its own unit",
       "CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1,#2E86C1,0\nPAGE=3,3,PORTRAIT\n"
       "MARGINS=0.5,0,0.5,0,0.4,0.3,-4mm,0\nSAVEPAGES=page.png\n",
       [](const TClaimRun& r) {
         // Page 1: the card from 0.9 cm across and 0.8 cm down; page 2: from
         // 0.1 cm across and 0.5 cm down.
         const QImage odd = r.Picture(QStringLiteral("page_1.png")), even = r.Picture(QStringLiteral("page_2.png"));
         // The positions given to ClaimPixel are fractions of the page. On this 3 cm page 0.2 is
         // 0.6 cm and 0.35 is 1.05 cm. The second page exists because a page this small takes one
         // 2 cm card.
         ASSERT_FALSE(even.isNull()) << r.Log();
         // On the odd page the card starts at 0.5 + 0.4 = 0.9 cm across. This point is 0.6 cm
         // across, to the left of it, and would be blue if the shift were left out.
         EXPECT_EQ(ClaimPixel(odd, 0.2, 0.35), kClaimWhite) << r.Log();
         // Down the page the start is 0.5 + 0.3 = 0.8 cm, so a point 0.6 cm down is still above
         // the card.
         EXPECT_EQ(ClaimPixel(odd, 0.35, 0.2), kClaimWhite) << r.Log();
         EXPECT_EQ(ClaimPixel(odd, 0.35, 0.35), kClaimBlue) << r.Log();
         EXPECT_EQ(ClaimPixel(odd, 0.9, 0.9), kClaimBlue) << r.Log();
         // On the even page -4mm brings the left edge to 0.5 - 0.4 = 0.1 cm, so 0.15 cm across is
         // already on the card.
         EXPECT_EQ(ClaimPixel(even, 0.05, 0.2), kClaimBlue) << r.Log();
         // The 2 cm card ends at 2.1 cm and this point is at 2.4 cm. With no shift at all the card
         // would reach 2.5 cm and cover it.
         EXPECT_EQ(ClaimPixel(even, 0.8, 0.2), kClaimWhite) << r.Log();
         // The vertical shift of even pages is 0, so the card still starts 0.5 cm down and 0.45 cm
         // is above it.
         EXPECT_EQ(ClaimPixel(even, 0.2, 0.15), kClaimWhite) << r.Log();
       }},
      {"MARGINS", "px counts pixels at the deck's DPI: 50px at 50 DPI is 2.54 cm",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#2E86C1,#2E86C1,0\nPAGE=5,5,PORTRAIT\nMARGINS=50px,0,25px,0\n"
       "SAVEPAGES=page.png\n",
       [](const TClaimRun& r) {
         const QImage page = r.Picture(QStringLiteral("page_1.png"));
         // 50 pixels at 50 DPI are one inch, so the card's left edge lies at 2.54 cm, or 0.508 of
         // the 5 cm page. The points at 2.4 and 2.65 cm enclose that edge.
         EXPECT_EQ(ClaimPixel(page, 0.48, 0.35), kClaimWhite) << r.Log();
         EXPECT_EQ(ClaimPixel(page, 0.53, 0.35), kClaimBlue) << r.Log();
         // The top margin of 25 pixels is 1.27 cm. The points 1.1 and 1.4 cm down lie on either
         // side of it.
         EXPECT_EQ(ClaimPixel(page, 0.6, 0.22), kClaimWhite) << r.Log();
         EXPECT_EQ(ClaimPixel(page, 0.6, 0.28), kClaimBlue) << r.Log();
       }},
      // ---- MOSAIC ----
      {"MOSAIC",
       "a folder written before a / that does not exist is reported; a name without / that is no folder, and a folder "
       "without pictures, draw nothing without a message",
       "CARDS=1\nMOSAIC=1,nothere/*.png,0,0,100%,100%\nMOSAIC=1,gone/,0,0,100%,100%\n"
       "MOSAIC=1,nowhere,0,0,100%,100%\nMOSAIC=1,empty/,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Folder not found: nothere/"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Folder not found: gone/"))) << r.Log();
         // The whole log is searched for the bare name, not for a certain message, so a report in
         // other words would be noticed too. The same holds for the folder that has only a text
         // file in it.
         EXPECT_FALSE(r.Logged(QStringLiteral("nowhere"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("empty"))) << r.Log();
         // The four MOSAIC lines draw on the same card, so one blank card covers them together.
         // The first call makes the check and the second runs it on this run.
         ReadLiPrBlankCard()(r);
       },
       {{QStringLiteral("empty/notes.txt"), QByteArray("no pictures here")}}},
      {"MOSAIC",
       "S takes the pictures of the sub-folders; with a file mask only of those whose names match it",
       "CARDSIZE=4,2\nCARDS=4\nMOSAIC=1,tiles/*.png,0,0,100%,100%,1,S\nMOSAIC=2,tiles/,0,0,100%,100%,1,S\n"
       "MOSAIC=3,tiles,0,0,100%,100%,1,S\nMOSAIC=4,tiles/,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         // The gem lies in the folder, the coin in its sub-folder.
         EXPECT_GT(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
         // coin.png would match *.png by its own name, but it lies in a folder called sub, which
         // does not. With S the mask is expected to hold for the sub-folders' names as well, so
         // this card has the gem alone.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kReadLiPrCoin), 0) << r.Log();
         EXPECT_GT(ClaimColourCount(r.Card(2), kReadLiPrCoin), 0) << r.Log();
         // The name stands without a slash here but is that of an existing folder, so it is read
         // like "tiles/" on card 2. That is the difference from "nowhere" in the claim before.
         EXPECT_GT(ClaimColourCount(r.Card(3), kReadLiPrCoin), 0) << r.Log();
         // This card has no S and serves as the counterpart: the gem from the folder itself is
         // drawn and the coin one level down is not.
         EXPECT_EQ(ClaimColourCount(r.Card(4), kReadLiPrCoin), 0) << r.Log();
         EXPECT_GT(ClaimColourCount(r.Card(4), kClaimRed), 0) << r.Log();
       },
       {{QStringLiteral("tiles/gem.png"),
         ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/ICON-gem.png")))},
        {QStringLiteral("tiles/sub/coin.png"),
         ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/ICON-coin.png")))}}},
      // ---- ORIGIN ----
      {"ORIGIN", "it holds until the end of the card: the next card draws without it",
       "CARDSIZE=4,2\nCARDS=2\nORIGIN=1,1,0.5\nRECTANGLE=1-2,0,0,0.5,0.5,#C0392B,#C0392B,0\n",
       ClaimCardPixels({{1, 30, 40, kClaimRed}, {1, 5, 10, kClaimWhite}, {2, 5, 10, kClaimRed}})},
      {"ORIGIN", "in an expression that mixes a % term with plain numbers only the % term is scaled",
       "CARDSIZE=4,2\nCARDS=1\nORIGIN=1,0,0,50,100\nRECTANGLE=1,10%+1,1,0.2,0.5,#2E86C1,#2E86C1,0\n",
       // 10% of 4 cm halved, and 1 cm: from 1.2 to 1.4 cm, not from 0.7 cm.
       ClaimCardPixels({{1, 18, 75, kClaimWhite}, {1, 32, 75, kClaimBlue}, {1, 36, 75, kClaimWhite}})},
      {"ORIGIN", "a position, scale or size that is no number or expression: the message",
       "CARDS=1\nORIGIN=1,0,0,50,100,xx\n", ClaimLogsParts({QStringLiteral("Invalid expression <xx>")})},
      // ---- OVERSAMPLE ----
      {"OVERSAMPLE", "a factor of 0, a negative one and a word are refused",
       "CARDS=1\nOVERSAMPLE=0\nOVERSAMPLE=-2\nOVERSAMPLE=abc\n",
       ClaimLogsParts({QStringLiteral("Invalid oversample value (only positive numbers allowed): 0"),
                       QStringLiteral("Invalid oversample value (only positive numbers allowed): -2"),
                       QStringLiteral("Invalid oversample value (only positive numbers allowed): abc")})},
      {"OVERSAMPLE", "a factor above 16 makes the deck not valid", "CARDS=1\nOVERSAMPLE=20\n",
       [](const TClaimRun& r) {
         // The largest factor is 16, and exceeding it is more than a refused line: the build fails
         // and no card 1 is written. The factors 0, -2 and abc have another message.
         EXPECT_TRUE(r.Logged(QStringLiteral("OVERSAMPLE: the factor <20> is too large, at most 16"))) << r.Log();
         EXPECT_FALSE(r.built) << r.Log();
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
       }},
      {"OVERSAMPLE", "a number too large to read is too large a factor", "CARDS=1\nOVERSAMPLE=1e400\n",
       [](const TClaimRun& r) {
         // 1e400 is beyond the range of a double. It is expected to get the message for a large
         // factor, with the number as it was written, and not the message for a value that is no
         // number.
         EXPECT_TRUE(r.Logged(QStringLiteral("OVERSAMPLE: the factor <1e400> is too large, at most 16"))) << r.Log();
         EXPECT_FALSE(r.built) << r.Log();
       }},
      // ---- PAGEFONT / PAGEIMAGE ----
      {"PAGEFONT", "a style letter other than B, I, U and S: the message", "CARDS=1\nPAGEFONT=Arial,10,BQ,#000000\n",
       ClaimLogsParts({QStringLiteral("Invalid style (B/I/U/S) <BQ>")})},
      {"PAGEFONT", "the colour may be a colour name",
       "CARDS=1\nPAGE=5,5,PORTRAIT\nPAGEFONT=Arial,40,B,red\nPAGETEXT=0,0,100%,50%,,WWW\nSAVEPAGES=page.png\n",
       [](const TClaimRun& r) {
         // The colour is counted, not looked up at a point, because where the strokes fall depends
         // on the font. Big bold letters have pixels wholly inside a stroke, which keep the pure
         // red even if the edges are blended.
         EXPECT_GT(ClaimColourCount(r.Picture(QStringLiteral("page_1.png")), 0xFF0000), 0) << r.Log();
       }},
      {"PAGEIMAGE", "a flag letter other than P, E and O: the message", "CARDS=1\nPAGEIMAGE=media/emblem.png,PX\n",
       ClaimLogsParts({QStringLiteral("Invalid PAGEIMAGE flags (P/E/O) <PX>")})},
      // ---- PATTERN ----
      {"PATTERN", "with V the columns hold as many copies as fit down the area; R with V fills them from right to left",
       "CARDSIZE=4,4\nCARDS=2\nPATTERN=1,media/ICON-coin.png,5,0,0,3,3,1,1,0,NV,LEFT,TOP\n"
       "PATTERN=2,media/ICON-coin.png,5,0,0,3,3,1,1,0,NVR,LEFT,TOP\n",
       // Cells of 1 cm: the columns of three and two at 0 and 1 cm, or the
       // other way round.
       ClaimCardPixels({{1, 12.5, 12.5, kReadLiPrCoin},
                        {1, 12.5, 62.5, kReadLiPrCoin},
                        {1, 37.5, 37.5, kReadLiPrCoin},
                        {1, 37.5, 62.5, kClaimWhite},
                        {1, 62.5, 12.5, kClaimWhite},
                        {2, 12.5, 37.5, kReadLiPrCoin},
                        {2, 12.5, 62.5, kClaimWhite},
                        {2, 37.5, 62.5, kReadLiPrCoin},
                        {2, 62.5, 12.5, kClaimWhite}})},
      {"PATTERN",
       "T leaves out the chroma-key colour, by default the picture's top-left pixel",
       "CARDS=2\nPATTERN=1,halves.png,1,0,0,100%,100%,100%,100%,0,T\nPATTERN=2,halves.png,1,0,0,100%,100%,100%,100%\n",
       ClaimCardPixels(
           {{1, 50, 25, kClaimWhite}, {1, 50, 75, kClaimRed}, {2, 50, 25, kClaimBlue}, {2, 50, 75, kClaimRed}}),
       {{QStringLiteral("halves.png"), ReadLiPrHalves()}}},
      // ---- PDFMERGE / PDFMODULE ----
      {"PDFMERGE", "the result is the name of the result file; PDFMODULE's too",
       "CARDS=1\n[m]=PDFMERGE(out.pdf,media/PDFMERGE-pages.pdf,2)\n"
       "[f]=PDFMODULE(form.pdf,media/PDFMERGE-pages.pdf,1,1,1,3,1)\nLOG=1,,m=[m] f=[f]\n",
       [](const TClaimRun& r) {
         // The two functions write their files and also leave the name in a label, so a single LOG
         // line shows both results. The files are then tested by the "%PDF" with which a PDF file
         // begins.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("m=out.pdf f=form.pdf"))) << r.Log();
         EXPECT_TRUE(r.File(QStringLiteral("out.pdf")).startsWith("%PDF")) << r.Log();
         EXPECT_TRUE(r.File(QStringLiteral("form.pdf")).startsWith("%PDF")) << r.Log();
       }},
      // ---- places ----
      {"places", "a frame name that several boxes share draws the directive once per box, with ° the box's number",
       "CARDS=1\n[cell]=FRAMEBOX(0,0,2,2,1,2)\nRECTANGLE=1,<cell>,#000000,#C0392B,{(°-1)*0.4}\n",
       // The first box with a thin outline, the second with one 0.4 cm wide.
       ClaimCardPixels({{1, 7, 50, kClaimRed}, {1, 57, 50, 0x000000}, {1, 75, 50, kClaimRed}})},
      // ---- PLYVANE ----
      {"PLYVANE",
       "a script of this script's file name in another folder is not run either, and the line says so",
       "CARDS=1\nPLYVANE=sub/ReadLiPrSelf.voz,PNG\n",
       [](const TClaimRun& r) {
         // The script of this claim is itself saved as ReadLiPrSelf.voz, through the last field of
         // the entry. The folder differs and the contents differ, so the file name alone must be
         // what stops the run.
         EXPECT_TRUE(r.Logged(
             QStringLiteral("PLYVANE <sub/ReadLiPrSelf.voz> has the file name of the script itself: it is not run")))
             << r.Log();
         EXPECT_EQ(r.File(QStringLiteral("sub/ReadLiPrSelf_1.png")), QByteArray("(no file)")) << r.Log();
       },
       {{QStringLiteral("sub/ReadLiPrSelf.voz"),
         ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/PLYVANE-backs.voz")))}},
       "ReadLiPrSelf"},
      {"PLYVANE",
       "by default it runs once per build; the path, the range, the labels and the sections given reach the other "
       "script, whose own definition of a label keeps its value",
       "CARDS=3\nPLYVANE=other.voz,BMP,out/,,,2-3,Lang=EN|Mode=EN,extra=ON\n",
       [](const TClaimRun& r) {
         // Each line shows several things. The numbers 2 and 3 are the range handed over, EN is
         // the label Lang, and XX is the other script's own Mode, which wins over the Mode=EN
         // handed over. LOG appends, so two lines for a deck of three cards also mean that the
         // script ran once and not once per card.
         EXPECT_EQ(ReadLiPrLines(r, QStringLiteral("lang.txt")), QStringList({"2 EN XX", "3 EN XX"})) << r.Log();
         EXPECT_EQ(r.File(QStringLiteral("out/other_1.bmp")), QByteArray("(no file)")) << r.Log();
         // The red rectangle stands in the section extra, which the other script has switched off.
         // A red card therefore shows that extra=ON arrived, and the file's folder shows that the
         // path did.
         EXPECT_EQ(ClaimPixel(r.Picture(QStringLiteral("out/other_3.bmp")), 0.5, 0.5), kClaimRed) << r.Log();
       },
       {{QStringLiteral("other.voz"),
         QByteArray(
             "CARDSIZE=2,2\nDPI=30\nBORDER=NONE\nCARDS=3\n[Mode]=XX\nSECTION=extra,OFF\n"
             "RECTANGLE=1-3,0,0,100%,100%,#C0392B,#C0392B,0\nENDSECTION\nLOG=1-3,lang.txt,{§} [Lang] [Mode]\n")}}},
      {"PLYVANE",
       "a path written out in the line over a file this deck reads is refused when the deck is validated, with the "
       "message of every output over such a file",
       "CARDS=1\nIMAGE=1,out/other_1.bmp,0,0,100%,100%\nPLYVANE=other.voz,BMP,out/\n",
       [](const TClaimRun& r) {
         // Only the end of the path is matched, since its beginning is the scratch folder and
         // changes with the machine.
         EXPECT_TRUE(r.Logged(QStringLiteral("/out/other_1.bmp>): it is not overwritten"))) << r.Log();
         // The bytes are not a real picture, so no output of the program could equal them. Finding
         // them unchanged means that nothing was written over the file.
         EXPECT_EQ(r.File(QStringLiteral("out/other_1.bmp")), QByteArray("BM kept")) << r.Log();
       },
       {{QStringLiteral("other.voz"), QByteArray("CARDSIZE=2,2\nDPI=30\nCARDS=1\n")},
        {QStringLiteral("out/other_1.bmp"), QByteArray("BM kept")}}},
      {"PLYVANE", "an output other than the seven words is refused and the line left out",
       "CARDS=1\nPLYVANE=media/PLYVANE-backs.voz,xyz,out/\n",
       [](const TClaimRun& r) {
         // The first check is for the refusal and the second for its effect: a line that is left
         // out logs nothing more under the name of the script it would have run.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid output <xyz>, only BMP/JPG/PNG/GIF/GIFA/TIF/PDF are accepted")))
             << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("PLYVANE <media/PLYVANE-backs.voz>"))) << r.Log();
       }},
      // ---- PNGCOMP ----
      {"PNGCOMP", "the messages of a wrong level and a wrong filter",
       "CARDS=1\nPNGCOMP=1,10\nPNGCOMP=1,-1\nPNGCOMP=1,7.5\nPNGCOMP=1,5,FAST\n",
       ClaimLogsParts({QStringLiteral("Invalid compression level <10>"),
                       QStringLiteral("Invalid compression level <-1>"),
                       QStringLiteral("Invalid compression level <7.5>"),
                       QStringLiteral("Invalid filter <FAST>, only NONE/SUB/UP/AVERAGE/PAETH are accepted")})},
      // ---- POLYGON ----
      {"POLYGON", "with an angle of 0 one corner points straight up; a polygon with a schema is not filled",
       "CARDS=2\nPOLYGON=1,0,0,100%,100%,4,0,#C0392B,#2E86C1\nPOLYGON=2,0,0,100%,100%,4,0,#C0392B,#2E86C1,0.05,,,,,,,,"
       "1\n",
       ClaimCardPixels(
           {{1, 50, 50, kClaimBlue}, {1, 50, 8, kClaimBlue}, {1, 15, 15, kClaimWhite}, {2, 50, 50, kClaimWhite}})},
      {"POLYGON", "its size is the smaller side of the box, centred in it",
       "CARDS=1\nPOLYGON=1,0,0,100%,50%,4,0,#2E86C1\n",
       ClaimCardPixels({{1, 50, 10, kClaimBlue}, {1, 50, 40, kClaimBlue}, {1, 20, 25, kClaimWhite}})},
      // ---- PRINT ----
      {"PRINT", "with PRINT=2-3 only cards 2 and 3 get a card file", "CARDS=4\nPRINT=2-3\n",
       [](const TClaimRun& r) {
         // Cards 1 and 4 are the neighbours of the range on both sides, so a range read one card
         // too wide at either end is caught.
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
         EXPECT_FALSE(r.Card(2).isNull()) << r.Log();
         EXPECT_FALSE(r.Card(3).isNull()) << r.Log();
         EXPECT_TRUE(r.Card(4).isNull()) << r.Log();
       }},
      {"PRINT", "a text that is neither a range nor one of the three words: the message", "CARDS=2\nPRINT=BOTH\n",
       ClaimLogsParts({QStringLiteral("Wrong range <BOTH>")})},
  };
}

// A page of four 2-cm cards with gaps of 0.6 cm and crop marks, GAP (%2)
// written before BORDER or after it (%1 true).
QString ReadLiPrGapPage(bool after, const QString& gap) {
  // MARK is the guide style that a GAP line with ON may take over. Both orders use this same text,
  // so the pages can differ only through the position of the GAP line.
  const QString border = QStringLiteral("BORDER=NONE,#000000,0,MARK,#000000,0.4\n");
  // Two 2 cm cards, the gap of 0.6 cm and the margins make 5.6 cm, so a 6 cm page takes two
  // columns and two rows. The first column ends at 2.5 cm and the second starts at 3.1 cm.
  return QStringLiteral("CARDSIZE=2,2\nCARDS=4\nDPI=30\nPAGE=6,6,PORTRAIT\nMARGINS=0.5,0.5,0.5,0.5\n") +
         (after ? border + gap + u'\n' : gap + u'\n' + border) +
         QStringLiteral("RECTANGLE=1-4,0,0,100%,100%,#AED6F1,#AED6F1,0\nSAVEPAGES=page.png\n");
}

// The same picture on two cards, saved with a compression set by the lines
// (%1) before the SAVE line.
QString ReadLiPrSaved(const QString& lines) {
  // The tested lines go before SAVE because they must be in force when it writes. Both cards carry
  // the same gradient, so c1.png and c2.png can differ only through the compression, and files of
  // different runs can be compared byte by byte.
  return kClaimSmallCard + QStringLiteral("CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#1F618D#F4D03F@90\n") + lines +
         QStringLiteral("\nSAVE=1-2,c{§}.png\n");
}

// Claims that compare the runs of several scripts.
QList<TClaimGroup> ReadLiPrGroups() {
  // The check gets the runs in the order in which the scripts are listed: r[0] belongs to the
  // first script, r[1] to the second. A script added in the middle shifts the numbers used below
  // it. These scripts set their own card size.
  return {
      {"PNGCOMP",
       "it holds for the rest of the card and every card starts again with the default; a wrong level leaves the "
       "line out and the default stays; a level in braces is an expression",
       {ReadLiPrSaved(QStringLiteral("PNGCOMP=1,0,NONE")), ReadLiPrSaved(QStringLiteral("PNGCOMP=1-2,10")),
        ReadLiPrSaved(QStringLiteral("PNGCOMP=1,{3-3},NONE"))},
       [](const QList<TClaimRun>& r) {
         // The first script sets level 0 for card 1 only. Its c2.png is thus written with the
         // default and becomes the reference for the other runs.
         const QByteArray plain = r[0].File(QStringLiteral("c1.png")), packed = r[0].File(QStringLiteral("c2.png"));
         ASSERT_TRUE(plain.startsWith("\x89PNG")) << r[0].Log();
         // Level 0 stores the picture uncompressed, so it has to be larger than the default. This
         // also shows that card 2 did not inherit card 1's setting.
         EXPECT_GT(plain.size(), packed.size()) << r[0].Log();
         EXPECT_EQ(r[1].File(QStringLiteral("c1.png")), packed) << r[1].Log();
         // A level may be an expression in braces.
         EXPECT_EQ(r[2].File(QStringLiteral("c1.png")), plain) << r[2].Log();
       }},
      {"printing",
       "GAP's guide style left out is that of a BORDER line above it: GAP with ON marks the gaps after BORDER and not "
       "before it; without ON no guide is drawn in the gaps wherever GAP stands",
       {ReadLiPrGapPage(true, QStringLiteral("GAP=0.6,0.6,ON")),
        ReadLiPrGapPage(false, QStringLiteral("GAP=0.6,0.6,ON")), ReadLiPrGapPage(true, QStringLiteral("GAP=0.6,0.6")),
        ReadLiPrGapPage(false, QStringLiteral("GAP=0.6,0.6"))},
       [](const QList<TClaimRun>& r) {
         // The order is GAP with ON after BORDER, GAP with ON before it, then both orders without
         // ON. Just the first is expected to have marks in the gap.
         QList<QImage> pages;
         for (const TClaimRun& run : r) pages << run.Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(pages[0].isNull()) << r[0].Log();
         // The middle of the gap between the columns, 2.8 cm across, in the top margin.
         EXPECT_TRUE(ReadLiPrInkNear(pages[0], 2.8, 0.2, 30)) << r[0].Log();
         EXPECT_FALSE(ReadLiPrInkNear(pages[1], 2.8, 0.2, 30)) << r[1].Log();
         // The page with ON written too early is the measure for the two without ON. Whole pages
         // are compared, so a guide anywhere else would show as well.
         EXPECT_EQ(pages[1], pages[2]) << r[2].Log();
         EXPECT_EQ(pages[1], pages[3]) << r[3].Log();
       }},
      {"printing",
       "BORDER's seventh and eighth parameters move the crop marks 0.3 cm inwards, onto the cut lines",
       {QStringLiteral("CARDSIZE=6.9,9.4\nCARDS=6\nDPI=30\nPAGE=21,29.7,PORTRAIT,HV\nMARGINS=0.6,0.6,0.6,0.6\n"
                       "GAP=0,0\nBORDER=NONE,#000000,0,MARK,#000000,0.5,0.3,0.3\n"
                       "RECTANGLE=1-6,0.3,0.3,6.3,8.8,#AED6F1,#AED6F1,0\nSAVEPAGES=page.png\n")},
       [](const QList<TClaimRun>& r) {
         // The margins leave 19.8 cm, room for two cards of 6.9 cm but not three. The crop marks
         // are looked for 0.15 cm below the page's top edge, above the block of cards.
         const QImage page = r[0].Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(page.isNull()) << r[0].Log();
         // Two columns of 6.9 cm centred: the cards' left edge at 3.6 cm, the
         // cut 0.3 cm further in.
         EXPECT_TRUE(ReadLiPrInkNear(page, 3.9, 0.15, 30)) << r[0].Log();
         // At 30 DPI this window covers columns 39 to 43 and the one at 3.9 cm columns 44 to 48,
         // so they do not overlap. A mark left at the card's edge, 3.6 cm, would fall into this
         // one.
         EXPECT_FALSE(ReadLiPrInkNear(page, 3.55, 0.15, 30)) << r[0].Log();
       }},
      {"printing",
       "flag C of PAGE: nine 6.9 x 9.4 cm cards on an A4 page at their trim size, crop marks in the margins on the "
       "trim lines",
       {QStringLiteral("CARDSIZE=6.9,9.4\nCARDS=9\nDPI=30\nPAGE=21,29.7,PORTRAIT,HVC\n"
                       "RECTANGLE=1-9,0,0,100%,100%,#C0392B,#C0392B,0\n"
                       "RECTANGLE=1-9,0.3,0.3,6.3,8.8,#AED6F1,#AED6F1,0\nSAVEPAGES=page.png\n")},
       [](const QList<TClaimRun>& r) {
         const QImage page = r[0].Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(page.isNull()) << r[0].Log();
         // All nine cards have to fit one page: three trimmed cards take 18.9 of its 21 cm across
         // and 26.4 of its 29.7 cm down.
         EXPECT_TRUE(r[0].Picture(QStringLiteral("page_2.png")).isNull()) << r[0].Log();
         // Red is painted only in the outer 0.3 cm of each card, the part beyond the 6.3 x 8.8 cm
         // trim size. No red on the page means that this strip was cut away all round.
         EXPECT_EQ(ClaimColourCount(page, kClaimRed), 0) << r[0].Log();
         // The block of 18.9 x 26.4 cm starts 1.05 cm across and 1.65 cm down:
         // the trim line between the first two columns lies at 7.35 cm.
         EXPECT_TRUE(ReadLiPrInkNear(page, 7.35, 0.8, 30)) << r[0].Log();
         // 4.0 cm lies well inside the first column, where no trim line runs. It guards against
         // taking a line along the whole margin for a crop mark.
         EXPECT_FALSE(ReadLiPrInkNear(page, 4.0, 0.8, 30)) << r[0].Log();
       }},
  };
}

// The help pages' pictures and workbook beside every script as media/.
TClaimFiles ReadLiPrMedia() {
  // A script that names a file under media/ depends on this list, for the single claims as well as
  // for the groups. A new picture used there has to be added here too.
  TClaimFiles files;
  for (const char* name : {"ICON-coin.png", "ICON-gem.png", "emblem.png", "LINKCOLOR-cards.xlsx", "PLYVANE-backs.voz",
                           "PDFMERGE-pages.pdf"})
    files.append({QStringLiteral("media/") + QLatin1String(name),
                  ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/") + QLatin1String(name)))});
  return files;
}

}  // namespace

// ClaimsAfter puts the small card before each single script, and a script with its own CARDSIZE
// writes it after that. The groups are run as they stand, since they build their own decks. The
// two sets get a sub-folder each, so their files do not meet.
TEST(ReadLiPrClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("read_li_pr_claims"));
  QList<TClaim> claims = ClaimsAfter(kClaimSmallCard, ReadLiPrClaims());
  CheckClaims(claims, work + QStringLiteral("/one"), ReadLiPrMedia());
  CheckClaimGroups(ReadLiPrGroups(), work + QStringLiteral("/groups"), ReadLiPrMedia());
}

// OVERSAMPLE: the switch /OVERSAMPLE= draws the cards as the line does.
TEST(ReadLiPrClaims, OversampleSwitchDrawsAsTheLine) {
  // The three scripts share one folder and are kept apart by their names: line, plain and switch.
  const QString work = FreshScratchFolder(QStringLiteral("read_li_pr_oversample"));
  const QString card = kClaimSmallCard + QStringLiteral("CARDS=1\nELLIPSE=1,10%,10%,80%,80%,#C0392B\n");
  const TClaimRun line = RunClaimScript({QStringLiteral("line"), card + QStringLiteral("OVERSAMPLE=3\n"), {}}, work,
                                        {QStringLiteral("/CREATEPNG")});
  const TClaimRun plain = RunClaimScript({QStringLiteral("plain"), card, {}}, work, {QStringLiteral("/CREATEPNG")});
  // This deck is the same text as the plain one. The factor comes from the switch alone, so any
  // change in the picture is due to it.
  const TClaimRun oversampled = RunClaimScript({QStringLiteral("switch"), card, {}}, work,
                                               {QStringLiteral("/OVERSAMPLE=3"), QStringLiteral("/CREATEPNG")});
  // Two missing cards would be equal as null images, so the one from the OVERSAMPLE line must
  // exist before the comparison means anything.
  ASSERT_FALSE(line.Card(1).isNull()) << line.Log();
  EXPECT_EQ(oversampled.Card(1), line.Card(1)) << oversampled.Log();
  // Without it the edges are not smoothed: the disk and the card alone.
  QSet<QRgb> colours;
  // The alpha byte is masked off before a colour goes into the set, to match the bare RGB
  // constants. Any blended edge pixel would add a third colour.
  for (int y = 0; y < plain.Card(1).height(); ++y)
    for (int x = 0; x < plain.Card(1).width(); ++x) colours.insert(plain.Card(1).pixel(x, y) & 0xFFFFFF);
  EXPECT_EQ(colours, QSet<QRgb>({kClaimWhite, kClaimRed})) << plain.Log();
  // Without this, the equality above would also hold if the line and the switch both did nothing.
  EXPECT_NE(plain.Card(1), line.Card(1)) << plain.Log();
}
