// What the pages of TAGF, LABELSTRING, PNGCOMP, IMAGESIZE, PAGEIMAGE,
// AUTOLABEL, BATCH, FILTER, BUTTON, CIRCLE, FRAMEBEZIER and the Tabletop
// Simulator window say at their edges, tried on the program: small
// scripts built in one run of the program, whose log, cards and files are read
// back; the simulator's filters are read on a deck built in this process.
#include <gtest/gtest.h>

#include <QImage>
#include <QtEndian>
#include <algorithm>

#include "ClaimScripts.h"
#include "ClaimTable.h"
#include "TestSupport.h"
#include "export/u_TtsSave.h"
#include "playtest/sim/u_HandSimulation.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A PNG file's zlib compression band (0 fastest, 1 fast, 2 level 6, 3 the
// smallest; -1 when it is no PNG) and the row filters its rows use (0 NONE,
// 1 SUB, 2 UP, 3 AVERAGE, 4 PAETH).
struct TSweep8gPng {
  // The defaults are what a failed read leaves, so a missing or broken file fails the band check
  // instead of passing by chance.
  int band = -1;
  QList<int> filters;
};

// Walks the PNG chunk by chunk, joins the IDAT data into one zlib stream, takes the band from the
// stream's header and the filters from the first byte of each unpacked row. Without IDAT data or a
// height it returns the defaults, band -1 and no filters.
TSweep8gPng Sweep8gPng(const QByteArray& bytes) {
  TSweep8gPng png;
  QByteArray data;
  quint32 height = 0;
  // The first chunk follows the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the
  // data and a 4-byte CRC, so 12 bytes is the smallest one there can be.
  for (qsizetype at = 8; at + 12 <= bytes.size();) {
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
    const QByteArray type = bytes.mid(at + 4, 4);
    // The IHDR data starts at at + 8 with the width, 4 bytes long, so the height stands at at +
    // 12.
    if (type == "IHDR") height = qFromBigEndian<quint32>(bytes.constData() + at + 12);
    // One zlib stream may be split over several IDAT chunks; only the joined data can be unpacked.
    if (type == "IDAT") data += bytes.mid(at + 8, length);
    // The length counts the data alone, hence the 12 more. IHDR with its 13 bytes at offset 8 puts
    // the next chunk at 33.
    at += 12 + qsizetype(length);
  }
  if (data.size() < 2 || height == 0) return png;
  // The top two bits of the second zlib header byte tell the compression level class: 0x01 gives
  // 0, 0x5E gives 1, 0x9C gives 2 and 0xDA gives 3.
  png.band = quint8(data[1]) >> 6;
  // qUncompress reads the expected size first; it grows the buffer when it is short.
  QByteArray sized(4, '\0');
  // A bare zlib stream lacks the 4-byte big-endian length that qUncompress wants in front. Four
  // times the packed size is only a first guess: 100 bytes of data announce 400.
  qToBigEndian<quint32>(quint32(data.size()) * 4, sized.data());
  const QByteArray rows = qUncompress(sized + data);
  // Each row of a PNG that is not interlaced has the same length, one filter byte and then its
  // pixels, so the division gives the distance between filter bytes. If unpacking failed, rows is
  // empty, the stride is 0 and the loop below does not run.
  const qsizetype stride = rows.size() / qsizetype(height);
  for (quint32 row = 0; stride > 0 && row < height; ++row) {
    const int filter = quint8(rows[qsizetype(row) * stride]);
    // A filter is kept once however many rows use it; with the sort below, the list can be
    // compared with an expected one whatever the order of the rows.
    if (!png.filters.contains(filter)) png.filters.append(filter);
  }
  std::sort(png.filters.begin(), png.filters.end());
  return png;
}

// Each named file of the run has that band and those filters.
std::function<void(const TClaimRun&)> Sweep8gPngs(const QList<std::tuple<QString, int, QList<int>>>& files) {
  // The list is captured by value because the check runs later, when the script has been run and
  // the caller's list may be gone.
  return [files](const TClaimRun& r) {
    for (const auto& [name, band, filters] : files) {
      // A wrong file name shows up here too: what File gives for a missing file is no PNG, so the
      // band is -1 and matches no expected one.
      const TSweep8gPng png = Sweep8gPng(r.File(name));
      EXPECT_EQ(png.band, band) << name.toStdString() << r.Log();
      EXPECT_EQ(png.filters, filters) << name.toStdString() << r.Log();
    }
  };
}

// No line of the run was refused.
void Sweep8gNoError(const TClaimRun& r) {
  for (const QString& line : r.log)
    EXPECT_FALSE(line.contains(QStringLiteral("error"), Qt::CaseInsensitive)) << r.Log();
}

// A picture of w x h pixels: white, with a red block over its middle half
// (or a block of another colour where `block` says).
QByteArray Sweep8gMark(int w = 40, int h = 20, QRect block = {}, QRgb colour = 0xFF0000) {
  // A default QRect is null and stands for the middle half: 40 x 20 gives a block at 10,5 of 20 x
  // 10 pixels, 30 x 12 one at 7,3 of 15 x 6.
  if (block.isNull()) block = QRect(w / 4, h / 4, w / 2, h / 2);
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  // QRect's bottom() and right() are the last row and column inside it, hence <=. The block at
  // 10,5 of 20 x 10 fills rows 5 to 14 and columns 10 to 29.
  for (int y = block.top(); y <= block.bottom(); ++y)
    for (int x = block.left(); x <= block.right(); ++x) image.setPixel(x, y, 0xFF000000 | colour);
  return ClaimPngBytes(image);
}

// A picture of 40 x 20 pixels with transparency: clear, with a red block
// over its middle half and a red bottom left corner.
QByteArray Sweep8gClearMark() {
  QImage image(40, 20, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  // The same block as the default one of Sweep8gMark at 40 x 20, so page checks can use the same
  // points for both pictures.
  for (int y = 5; y < 15; ++y)
    for (int x = 10; x < 30; ++x) image.setPixel(x, y, 0xFFFF0000);
  // The corner has the block's own colour on purpose. If the bottom left colour were left out, as
  // the white around an opaque mark is, the red block would vanish with it and the check at the
  // page's middle would see blue.
  image.setPixel(0, 19, 0xFFFF0000);
  return ClaimPngBytes(image);
}

// Blue cards one a page (7 x 10 cm paper), the pages also saved as
// pictures page_1.png ...; `lines` stand before the cards are drawn.
QString Sweep8gPages(const QString& lines, int cards = 2) {
  // A page of 7 x 10 has room for a single card of 6 x 8.8, so the number of cards is also the
  // number of pages. The number is filled in before `lines` is joined on, so a % in `lines` is not
  // taken for a place holder.
  return QStringLiteral("CARDSIZE=6,8.8\nDPI=30\nPAGE=7,10,PORTRAIT\nCARDS=%1\n").arg(cards) + lines +
         QStringLiteral("RECTANGLE=,0,0,100%,100%,#000000,#2E86C1\nSAVEPAGES=page.png\n");
}

// The colour of page picture n at a point in fractions of its size.
QRgb Sweep8gPage(const TClaimRun& r, int n, double fx, double fy) {
  // The mask drops the alpha byte, so the result compares directly with plain 0xRRGGBB values.
  return ClaimPixel(r.Picture(QStringLiteral("page_%1.png").arg(n)), fx, fy) & 0xFFFFFF;
}

// Whether the middle of each page picture shows the red mark.
std::function<void(const TClaimRun&)> Sweep8gMarked(const QList<bool>& pages) {
  return [pages](const TClaimRun& r) {
    // Page files count from 1 and the list from 0: {true, false} wants red on page 1 and blue on
    // page 2. An unmarked page must show the card's blue, so a page left blank fails as well.
    for (int n = 1; n <= pages.size(); ++n)
      EXPECT_EQ(Sweep8gPage(r, n, 0.5, 0.5), pages[n - 1] ? 0xFF0000u : kClaimBlue) << "page " << n << r.Log();
  };
}

// Each script follows kClaimSmallCard.
QList<TClaim> Sweep8gSmallCardClaims() {
  // Two fill colours taken in turn by the cards: 1 and 3 get the first, 2 the second.
  const QString fill = QStringLiteral("RECTANGLE=,0,0,100%,100%,#000000,#F9E79F|#AED6F1\n");
  // Outline and fill are the same blue, which gives the button cards an even ground: any
  // difference between two cards then comes from their BUTTON lines.
  const QString blue = QStringLiteral("RECTANGLE=,0,0,100%,100%,#2E86C1,#2E86C1,0\n");
  return {
      // ---- LABELSTRING ----
      {"LABELSTRING",
       "a negative number groups as the same number without its sign; one of at least the number of items joins all",
       "CARDS=3\n[n]=LABELSTRING(a|b|c|d|e,-2)\n[w]=LABELSTRING(a|b|c|d|e,5)\nLOG=1-3,,[n] [w]\n",
       ClaimLogsLines({QStringLiteral("ab abcde"), QStringLiteral("cd abcde"), QStringLiteral("e abcde")})},
      // ---- AUTOLABEL ----
      {"AUTOLABEL",
       "a start that is not whole counts as 1, so does a step; zeros go before a minus sign; an empty separator "
       "is |; unquoted, a separator loses its leading blank; a result near a million characters is made",
       "CARDS=2\n[a]=AUTOLABEL(2.5,3,1,/)\n[b]=AUTOLABEL(1,3,1.5,/)\n[c]=AUTOLABEL(-5,5,5,/,3)\n"
       "[d0]=AUTOLABEL(1,2,1,)\n[d]=LABELSTRING([d0])\n[e]=AUTOLABEL(1,2,1, x )\n[f]=AUTOLABEL(1,2,1,\" x \")\n"
       "[y]=AUTOLABEL(1,100000)\nLOG=1,,[a] [b] [c] [d]\nLOG=1,,[e]\nLOG=1,,[f]\n",
       [](const TClaimRun& r) {
         // [y] is made but not logged, so a refusal could show only as an error line. Counted with
         // separators of one character, it has 488,895 digits and 99,999 separators, 588,894
         // characters in all; the 1 to 300000 of a later claim comes to 1,988,894 and passes the
         // limit.
         Sweep8gNoError(r);
         // In order: start 2.5 read as 1, step 1.5 read as 1, then -5, 0 and 5 padded to three
         // characters with the zero ahead of the sign, and last the two items of [d0] joined by
         // LABELSTRING.
         ClaimLogsLines({QStringLiteral("1/2/3 1/2/3 0-5/000/005 12")})(r);
         // The unquoted separator keeps its trailing blank and loses the leading one; the quoted
         // one keeps both.
         ClaimLogsLines({QStringLiteral("1x 2"), QStringLiteral("1 x 2")})(r);
       }},
      {"AUTOLABEL", "an end that is not a whole number counts as 1", "CARDS=1\n[g]=AUTOLABEL(-1,2.5,1,/)\nLOG=1,,[g]\n",
       ClaimLogsLines({QStringLiteral("-1/0/1")})},
      {"AUTOLABEL", "a result longer than 1,000,000 characters is a wrong function",
       "CARDS=1\n[z]=AUTOLABEL(1,300000)\nLOG=1,,[z]\n",
       ClaimLogsParts({QStringLiteral("Wrong function <AUTOLABEL(start, end{, step, separator, padding})>")})},
      // ---- FILTER ----
      {"FILTER",
       "with § the rewritten items are padded with 0 to the longest, with ç as well they are not; parentheses hold a "
       "set of characters; a sign % ends the sequence; a first item loses a leading rule character",
       "CARDS=3\n[pad]=FILTER(§+12|56|9,*)\n[bare]=FILTER(§ç+12|56|9,*)\n[set]=FILTER(a1|b2|c3,(ab)*)\n"
       "[not]=FILTER(a1|b2|c3,(!a)*)\n[cut]=FILTER(50%|60|70,*)\n[dot]=FILTER(.5|.6|7,*)\n"
       "LOG=1-3,,c{§} [pad] [bare] [set] [not] [cut] [dot]\n",
       ClaimLogsLines({QStringLiteral("c1 03 3 a1 b2 50 5"), QStringLiteral("c2 11 11 b2 c3 50 .6"),
                       QStringLiteral("c3 09 9 a1 b2 50 7")})},
      // ---- BUTTON ----
      {"BUTTON",
       "a negative depth draws nothing; with I and O the button is pressed; the bands end at the middle of the box",
       "CARDS=6\n" + blue +
           "BUTTON=1,0.2,0.2,1.6,1.6,-0.3,O\nBUTTON=3,0.2,0.2,1.6,1.6,0.3,oi\n"
           "BUTTON=4,0.2,0.2,1.6,1.6,0.3,I\nBUTTON=5,0.2,0.2,1.6,1.6,5,O\nBUTTON=6,0.2,0.2,1.6,1.6,0.8,O\n",
       ClaimCardsAlike({{1, 2}, {3, 4}, {5, 6}}, {{4, 6}, {2, 6}})},
      // ---- CIRCLE ----
      {"CIRCLE", "a word of colour letters without its # is refused, as outline and as fill",
       "CARDS=1\nCIRCLE=1,0.2,0.2,1.6,1.2,abc\nCIRCLE=1,0.2,0.2,1.6,1.2,#000000,zzz,0.1\n",
       ClaimLogsParts({QStringLiteral("Invalid color <abc>"), QStringLiteral("Invalid color | keyword <zzz>")})},
      {"CIRCLE", "without a fill the interior takes the outline's colour or gradient",
       "CARDS=4\nCIRCLE=1,0.2,0.2,1.6,1.2,#C0392B\nCIRCLE=2,0.2,0.2,1.6,1.2,#C0392B,#C0392B,0.001\n"
       "CIRCLE=3,0.2,0.2,1.6,1.2,#C0392B#2E86C1@0\nCIRCLE=4,0.2,0.2,1.6,1.2,#C0392B#2E86C1@0,#C0392B#2E86C1@0,0.001\n",
       ClaimCardsAlike({{1, 2}, {3, 4}}, {{2, 4}})},
      {"CIRCLE", "the outline colour may be #RGB or a colour name",
       "CARDS=3\nCIRCLE=1,0.2,0.2,1.6,1.2,#F00\nCIRCLE=2,0.2,0.2,1.6,1.2,red\nCIRCLE=3,0.2,0.2,1.6,1.2,#FF0000\n",
       ClaimCardsAlike({{1, 3}, {2, 3}}, {})},
      {"CIRCLE", "EMPTY is read in any case",
       "CARDS=2\nCIRCLE=1,0.2,0.2,1.6,1.2,#C0392B,empty,0.1\nCIRCLE=2,0.2,0.2,1.6,1.2,#C0392B,EMPTY,0.1\n",
       ClaimCardsAlike({{1, 2}}, {})},
      {"CIRCLE", "a word with another letter is refused as outline and as fill",
       "CARDS=1\nCIRCLE=1,0.2,0.2,1.6,1.2,hello\nCIRCLE=1,0.2,0.2,1.6,1.2,#000000,hello\n",
       ClaimLogsParts({QStringLiteral("Invalid color <hello>"), QStringLiteral("Invalid color | keyword <hello>")})},
      {"CIRCLE", "a thickness of 0, below a pixel or negative draws 1 pixel, as one left out does",
       "CARDS=4\nCIRCLE=1,0.2,0.2,1.6,1.2,#C0392B,EMPTY,0\nCIRCLE=2,0.2,0.2,1.6,1.2,#C0392B,EMPTY,0.001\n"
       "CIRCLE=3,0.2,0.2,1.6,1.2,#C0392B,EMPTY,-0.1\nCIRCLE=4,0.2,0.2,1.6,1.2,#C0392B,EMPTY\n",
       ClaimCardsAlike({{1, 4}, {2, 4}, {3, 4}}, {})},
      {"CIRCLE", "each card takes the item of its number, whatever card the range starts at",
       "CARDS=3\nCIRCLE=2-3,0,0,100%,100%,#C0392B|#2E86C1\n",
       ClaimCardPixels({{2, 50, 50, kClaimBlue}, {3, 50, 50, kClaimRed}})},
      {"CIRCLE", "a negative width is the smaller side: the circle is as wide as its size, centred in the box",
       "CARDS=2\nCIRCLE=1,1.8,0.2,-1.6,1.2,#C0392B\nCIRCLE=2,0.2,0.2,1.6,1.2,#C0392B\n",
       [](const TClaimRun& r) {
         // The line with the negative width must be accepted, not refused and skipped.
         Sweep8gNoError(r);
         const QRect negative = ClaimInkBounds(r.Card(1));
         const QRect positive = ClaimInkBounds(r.Card(2));
         // Of -1.6 and 1.2 the smaller is -1.6, so the circle is 1.6 wide, about 31 pixels. Its
         // height is 31 too, although the box is only 1.2 high: it reaches over the box by 0.2
         // above and below.
         EXPECT_NEAR(negative.width(), 31, 1) << r.Log();
         EXPECT_NEAR(negative.height(), 31, 1) << r.Log();
         // With both sides positive the smaller one is 1.2, about 24 pixels at the same scale.
         EXPECT_NEAR(positive.width(), 24, 1) << r.Log();
         // The box from 1.8 going back 1.6 spans 0.2 to 1.8, the same as card 2's, so both circles
         // must share a centre; the one pixel of play takes up rounding.
         EXPECT_NEAR(negative.center().x(), positive.center().x(), 1) << r.Log();
         EXPECT_NEAR(negative.center().y(), positive.center().y(), 1) << r.Log();
       }},
      // ---- PNGCOMP ----
      {"PNGCOMP",
       "every card starts with level 6 and SUB; a line without a filter keeps the one in force; a braced level "
       "outside 0 to 9 gives 6; the filter is read in any case",
       "CARDS=3\n" + fill +
           "SAVE=1,a.png\nPNGCOMP=1-2,9,PAETH\nSAVE=1,b.png\nPNGCOMP=1,0\nSAVE=1,c.png\nSAVE=3,d.png\n"
           "PNGCOMP=2,{5+5},up\nSAVE=2,e.png\n",
       [](const TClaimRun& r) {
         Sweep8gNoError(r);
         // Each SAVE shows the setting at its place in the script. b has level 9, band 3, with
         // PAETH; c goes to level 0 and keeps PAETH; d is on card 3, which no PNGCOMP line names,
         // so it has the default; e turns 5+5 into level 6, band 2, and takes UP.
         Sweep8gPngs({{QStringLiteral("a.png"), 2, {1}},
                      {QStringLiteral("b.png"), 3, {4}},
                      {QStringLiteral("c.png"), 0, {4}},
                      {QStringLiteral("d.png"), 2, {1}},
                      {QStringLiteral("e.png"), 2, {2}}})(r);
       }},
      {"PNGCOMP", "a refused level leaves the setting of an earlier line on the card in force",
       "CARDS=1\n" + fill + "PNGCOMP=1,9,PAETH\nPNGCOMP=1,10,UP\nSAVE=1,g.png\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Invalid compression level <10>")})(r);
         // Had the refused line been half applied, the filter would be UP (2); band 3 with PAETH
         // shows that the whole line was dropped. A bare 10 is refused here, while a braced 10
         // becomes 6.
         Sweep8gPngs({{QStringLiteral("g.png"), 3, {4}}})(r);
       }},
      {"PNGCOMP", "a filter that is none of the five is refused and the line is left out",
       "CARDS=1\n" + fill + "PNGCOMP=1,9,XX\nSAVE=1,f.png\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Invalid filter <XX>")})(r);
         // Level 9 on the refused line would give band 3; band 2 shows that its valid level is
         // discarded together with the filter.
         Sweep8gPngs({{QStringLiteral("f.png"), 2, {1}}})(r);
       }},
      {"PNGCOMP",
       "SAVEPAGES writes its PNG pages with the setting the last card ended with; the card files keep the default",
       "CARDS=2\n" + fill + "PNGCOMP=2,9,PAETH\nSAVEPAGES=pages.png\n",
       [](const TClaimRun& r) {
         Sweep8gNoError(r);
         // Index 1 is the file of card 2, the very card the PNGCOMP line names. It still has level
         // 6 and SUB, so the setting reaches the pages and not the card's own file.
         Sweep8gPngs({{QStringLiteral("pages_1.png"), 3, {4}}, {r.CardFiles().value(1), 2, {1}}})(r);
       }},
      {"PNGCOMP", "a setting of a card before the last one leaves SAVEPAGES's pages at the default",
       "CARDS=2\n" + fill + "PNGCOMP=1,9,PAETH\nSAVEPAGES=pages.png\n",
       Sweep8gPngs({{QStringLiteral("pages_1.png"), 2, {1}}})},
      // ---- IMAGESIZE ----
      {"IMAGESIZE",
       "IW and IH are 0 before any line ran; a file that is no picture keeps them and is named corrupted; a "
       "missing file gives a placeholder's size and no file",
       "CARDS=2\nLOG=1,,first {IW}x{IH}\nIMAGESIZE=2,mark.png\nIMAGESIZE=2,bad.png\nLOG=2,,kept {IW}x{IH}\n"
       "IMAGESIZE=2,nothere.png\nLOG=2,,missing {IW}\n",
       [](const TClaimRun& r) {
         // Card 1 logs before any IMAGESIZE line applies to it. On card 2 the 30 x 12 of mark.png
         // must outlast the failed read of bad.png.
         ClaimLogsLines({QStringLiteral("first 0x0"), QStringLiteral("kept 30x12")})(r);
         ClaimLogsParts({QStringLiteral("Image corrupted <bad.png>")})(r);
         // The width of the placeholder is not fixed here; the check is that the 30 of mark.png is
         // no longer there.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("missing 30"))) << r.Log();
         EXPECT_FALSE(r.OtherFiles().contains(QStringLiteral("nothere.png"))) << r.Log();
       },
       {{QStringLiteral("mark.png"), Sweep8gMark(30, 12)}, {QStringLiteral("bad.png"), QByteArray("no picture")}}},
  };
}

// Each script lays blue cards one a page and saves the pages as pictures;
// the mark is 40 x 20 pixels, red in its middle half.
QList<TClaim> Sweep8gPageClaims() {
  // These scripts carry their own card size and resolution, so unlike the claims above they are
  // run without kClaimSmallCard in front.
  return {
      // ---- FRAMEBEZIER ----
      {"FRAMEBEZIER",
       "the label holds each frame's box, left,top,width,height; a schema's frames are numbered from the start of "
       "the curve; a position written twice, as 050 or above 100 gives none",
       "CARDSIZE=6,6\nDPI=50\nCARDS=4\n[b]=FRAMEBEZIER(1,5,1,1,1,1,5,1,1,1,3,100,100-0-50-50-050-150)\n"
       "LOG=1-4,,[b]\n",
       [](const TClaimRun& r) {
         Sweep8gNoError(r);
         // The curve starts at 1,5, and a 1 x 1 box centred there has its corner at 0.5,4.5. The
         // schema leaves three frames, at 0, 50 and 100, so cards 1 and 4 both get the first.
         // Numbering in written order would begin with 100, and a second frame for the repeated 50
         // would keep card 4 from starting again; either way the count would not be 2.
         EXPECT_EQ(r.log.count(QStringLiteral("0.5,4.5,1,1")), 2) << "card 4 starts the three frames again" << r.Log();
         // The last frame, centred on the curve's end at 5,1.
         ClaimLogsLines({QStringLiteral("4.5,0.5,1,1")})(r);
         ClaimLogsParts({QStringLiteral("1.02")})(r);
       }},
      {"FRAMEBEZIER", "with the schema AUTO a number below 2 is a wrong function",
       "CARDSIZE=6,6\nDPI=50\nCARDS=1\n[a]=FRAMEBEZIER(1,5,1,1,1,1,5,1,1,1,1,100,AUTO)\nCIRCLE=1,<a1>,#C0392B\n",
       ClaimLogsParts({QStringLiteral("Wrong function <FRAMEBEZIER(pos x1, pos y1,")})},
      {"PAGEIMAGE", "flag E, in any case, leaves the even pages free",
       Sweep8gPages(QStringLiteral("PAGEIMAGE=mark.png,e\n")), Sweep8gMarked({true, false})},
      {"PAGEIMAGE", "flag O leaves the odd pages free", Sweep8gPages(QStringLiteral("PAGEIMAGE=mark.png,O\n")),
       Sweep8gMarked({false, true})},
      {"PAGEIMAGE", "flags left out keep those of the earlier line; written empty they are none",
       Sweep8gPages(QStringLiteral("PAGEIMAGE=mark.png,E\nPAGEIMAGE=mark.png\n")), Sweep8gMarked({true, false})},
      {"PAGEIMAGE", "flags written empty are none",
       Sweep8gPages(QStringLiteral("PAGEIMAGE=mark.png,E\nPAGEIMAGE=mark.png,\n")), Sweep8gMarked({true, true})},
      {"PAGEIMAGE",
       "stretched, the mark covers the middle half of the page; with P it keeps its proportions, centred, and "
       "leaves the page free at 30% of its height",
       Sweep8gPages(QStringLiteral("PAGEIMAGE=mark.png,P\n"), 1),
       [](const TClaimRun& r) {
         Sweep8gNoError(r);
         EXPECT_EQ(Sweep8gPage(r, 1, 0.5, 0.5), 0xFF0000u) << r.Log();
         // Kept in proportion, the 2 to 1 mark is 3.5 high on a page 7 wide and 10 high, so it
         // covers 32.5% to 67.5% of the height and 30% lies just above it. Stretched, its red
         // block would reach from 25% to 75% and cover this point.
         EXPECT_EQ(Sweep8gPage(r, 1, 0.5, 0.3), kClaimBlue) << r.Log();
       }},
      {"PAGEIMAGE", "a line with a wrong flag letter is refused, and its picture is drawn as with no flags",
       Sweep8gPages(QStringLiteral("PAGEIMAGE=mark.png,PX\n"), 1),
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Invalid PAGEIMAGE flags (P/E/O) <PX>")})(r);
         // Red at 30% of the height means the stretched picture: the valid P of the refused PX was
         // not applied either.
         EXPECT_EQ(Sweep8gPage(r, 1, 0.5, 0.3), 0xFF0000u) << r.Log();
       }},
      {"PAGEIMAGE",
       "a picture with transparency keeps it: its bottom left colour is drawn, and its clear parts show the cards",
       Sweep8gPages(QStringLiteral("PAGEIMAGE=clear.png\n"), 1),
       [](const TClaimRun& r) {
         Sweep8gNoError(r);
         EXPECT_EQ(Sweep8gPage(r, 1, 0.5, 0.5), 0xFF0000u) << r.Log();
         // The block begins at 25% of the height, so this point lies in the clear part above it.
         EXPECT_EQ(Sweep8gPage(r, 1, 0.5, 0.2), kClaimBlue) << r.Log();
       }},
      {"PAGEIMAGE", "of two lines the last one's picture is drawn",
       Sweep8gPages(QStringLiteral("PAGEIMAGE=mark.png\nPAGEIMAGE=corner.png\n"), 1),
       [](const TClaimRun& r) {
         Sweep8gNoError(r);
         // Red here would mean that mark.png was drawn as well. The middle of corner.png is white,
         // and the card's blue shows through it.
         EXPECT_EQ(Sweep8gPage(r, 1, 0.5, 0.5), kClaimBlue) << r.Log();
         // The green block, 10 x 10 pixels of 40 x 20, covers the left quarter and the upper half
         // of the page when stretched, so this point is well inside it.
         EXPECT_EQ(Sweep8gPage(r, 1, 0.1, 0.2), kClaimGreen) << r.Log();
       }},
      {"PAGEIMAGE", "a missing picture is a placeholder warning, and no picture is drawn, not even an earlier one",
       Sweep8gPages(QStringLiteral("PAGEIMAGE=mark.png\nPAGEIMAGE=nothere.png\n"), 1),
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Create placeholder image for file <nothere.png>")})(r);
         // Blue at the middle rules out both the placeholder and the earlier mark.png.
         Sweep8gMarked({false})(r);
       }},
  };
}

}  // namespace

TEST(Sweep8GClaims, WhatThePagesSay) {
  // Pictures shared by the scripts of this run. The IMAGESIZE claim brings its own mark.png of 30
  // x 12, which has to take the place of the 40 x 20 one here for its expected numbers to hold.
  const TClaimFiles marks = {{QStringLiteral("mark.png"), Sweep8gMark()},
                             {QStringLiteral("clear.png"), Sweep8gClearMark()},
                             {QStringLiteral("corner.png"), Sweep8gMark(40, 20, QRect(0, 0, 10, 10), kClaimGreen)}};
  CheckClaims(ClaimsAfter(kClaimSmallCard, Sweep8gSmallCardClaims()) + Sweep8gPageClaims(),
              FreshScratchFolder(QStringLiteral("sweep8g_claims")), marks);
}

// With the setting "Use placeholders for missing image files" off, a missing
// picture is an error: IMAGESIZE keeps IW and IH, PAGEIMAGE draws nothing.
TEST(Sweep8GClaims, MissingPicturesWithoutPlaceholders) {
  const QString work = FreshScratchFolder(QStringLiteral("sweep8g_no_placeholders"));
  // A named object, so the settings folder lasts until the end of the test and is in place while
  // CheckClaims runs the scripts.
  const TClaimConfigFolder config(work + QStringLiteral("/config"),
                                  {{QStringLiteral("Plyvane.ini"), QByteArray("[main]\nuse_placeholders=0\n")}});
  CheckClaims({{"IMAGESIZE", "a missing file is named missing and IW and IH keep their values",
                kClaimSmallCard + "CARDS=1\nIMAGESIZE=1,mark.png\nIMAGESIZE=1,nothere.png\nLOG=1,,{IW}x{IH}\n",
                [](const TClaimRun& r) {
                  ClaimLogsParts({QStringLiteral("Missing image file <nothere.png>")})(r);
                  // The size read from mark.png by the line before, not that of a placeholder.
                  ClaimLogsLines({QStringLiteral("40x20")})(r);
                }},
               {"PAGEIMAGE", "a missing picture is named missing and no picture is drawn",
                Sweep8gPages(QStringLiteral("PAGEIMAGE=mark.png\nPAGEIMAGE=nothere.png\n"), 1),
                [](const TClaimRun& r) {
                  ClaimLogsParts({QStringLiteral("Missing image file <nothere.png>")})(r);
                  // The later line replaces mark.png even though its own picture cannot be loaded.
                  Sweep8gMarked({false})(r);
                }}},
              work + QStringLiteral("/runs"), {{QStringLiteral("mark.png"), Sweep8gMark()}});
}

// TAGF on four cards costing 1, 2, 2 and 3, each hand one card drawn 40
// times with the same seed: the average cost of the hands tells what the
// filters let through.
class Sweep8GTagf : public ::testing::Test, protected TClaimTable {
 protected:
  // Builds the deck with the filter lines after TAG, deals the hands and returns the mean of the
  // first tag, COST. The cards cost 1, 2, 2 and 1.5, so a value of 1.5 singles out card 4. An
  // empty hand counts as 0, while -1 means that the report has no tag at all.
  double AverageCost(const QString& filters) {
    EXPECT_TRUE(Build(QStringLiteral("CARDSIZE=2,3\nCARDS=4\nDPI=30\nRECTANGLE=1-4,0,0,100%,100%,#000000,#D6EAF8\n"
                                     "TAG=1-4,COST,1|2|2|1.5\n") +
                          filters,
                      QStringLiteral("sweep8g_tagf")))
        << Log();
    const TSimInput in = SimInputFromDeck(*deck);
    TSimSettings settings;
    settings.Samples = 40;
    // With one card in the hand only position 1 exists, which makes position 2 one past the last
    // card.
    settings.HandSize = 1;
    // The fixed seed deals the same cards on each call, so a filter that does nothing must give
    // exactly the average of the unfiltered deck.
    settings.Seed = 5;
    const TSimReport report = CardSimulationReport(in, RunCardSimulation(in, settings), settings.Samples);
    return report.TagAverages.empty() ? -1 : report.TagAverages[0];
  }
};

TEST_F(Sweep8GTagf, WhatTheFiltersLetThrough) {
  const double free = AverageCost(QString());
  // Guards the cases below: if the unfiltered average were 1.5 by chance, a working filter could
  // not be told from an ignored one. It cannot be mistaken for 0 either, since no card costs less
  // than 1.
  EXPECT_NE(free, 1.5);
  EXPECT_DOUBLE_EQ(AverageCost(QStringLiteral("TAGF=cost,1.5,1\n")), 1.5) << "the tag in any case, a . decimal";
  const struct {
    const char* filters;
    double average;
    const char* what;
  } cases[] = {
      {"TAGF=COST,1,0\n", free, "position 0 filters nothing"},
      {"[v]=1.5\nTAGF=COST,[v],1\n", 1.5, "a label holding the value"},
      {"TAGF=COST,{1+0.5},1\n", free, "an expression in braces leaves the line out"},
      {"TAGF=COST,1,-1\n", free, "a negative position filters nothing"},
      {"TAGF=COST,1,2\n", free, "a position past the hand's last card filters nothing"},
      {"TAGF=COST,2,1\nTAGF=COST,1,1\n", 0, "two filters on a position must both hold: none can, the hand is empty"},
      {"TAGF=COST,5,1\n", 0, "a value no card has leaves the position empty"},
      {"TAGF=NOTAG,0,1\n", free, "a tag no TAG line gives is 0 on every card"},
      {"TAGF=NOTAG,1,1\n", 0, "so only the value 0 finds a card for it"},
  };
  // Each case builds its deck anew, so no filter carries over into the next one.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(AverageCost(QString::fromUtf8(c.filters)), c.average) << c.what << Log();
}

// BATCH with batch files allowed: under /RANGE= the file runs after each
// card built and at the end with the deck's number of cards; written empty,
// the flags run it never; its name ends in .bat in any case. From the command
// line "after a question" runs nothing.
TEST(Sweep8GClaims, BatchUnderARangeAndWithoutFlags) {
  const QString work = FreshScratchFolder(QStringLiteral("sweep8g_batch"));
  // Adds one line per call with the two arguments the program passes, so runs.txt records how
  // often the file ran, in what order and with which numbers.
  const QByteArray batch = "echo \"$1 $2\" >> runs.txt\n";
  // Both batch files are laid down for each run, and a script picks one by name; /CREATEPNG comes
  // after the switches of the case.
  const auto run = [&](const QString& stem, const QString& lines, const QStringList& switches = {}) {
    return RunClaimScript({stem, kClaimSmallCard + lines, {{QStringLiteral("go.bat"), batch}, {"UP.BAT", batch}}}, work,
                          switches + QStringList{QStringLiteral("/CREATEPNG")});
  };
  {
    // The inner block ends the life of these settings before those of `always` are set up, so the
    // two never overlap.
    const TClaimConfigFolder asked(work + QStringLiteral("/asked"),
                                   {{QStringLiteral("Plyvane.ini"), "[main]\nenable_batch=1\n"}});
    // All four flags are given, so a batch file started at any of their moments would leave a
    // runs.txt.
    const TClaimRun question = run(QStringLiteral("question"), QStringLiteral("CARDS=2\nBATCH=go.bat,VSCE\n"));
    EXPECT_EQ(question.exitStatus, 0) << question.Log();
    EXPECT_EQ(question.File(QStringLiteral("runs.txt")), QByteArray("(no file)")) << question.Log();
  }
  const TClaimConfigFolder always(work + QStringLiteral("/always"),
                                  {{QStringLiteral("Plyvane.ini"), "[main]\nenable_batch=2\n"}});
  const TClaimRun range =
      run(QStringLiteral("range"), QStringLiteral("CARDS=4\nBATCH=go.bat,ce\n"), {QStringLiteral("/RANGE=2-3")});
  // C gives 2 4 and 3 4 for the two cards built, and E adds 4 4: the final call passes the deck's
  // 4 cards and not the last card built. The lower case flags work as well.
  EXPECT_EQ(range.File(QStringLiteral("runs.txt")), QByteArray("2 4\n3 4\n4 4\n")) << range.Log();
  const TClaimRun empty = run(QStringLiteral("empty"), QStringLiteral("CARDS=2\nBATCH=go.bat,\n"));
  EXPECT_EQ(empty.exitStatus, 0) << empty.Log();
  EXPECT_EQ(empty.File(QStringLiteral("runs.txt")), QByteArray("(no file)")) << empty.Log();
  const TClaimRun upper = run(QStringLiteral("upper"), QStringLiteral("CARDS=2\nBATCH=UP.BAT,E\n"));
  // With E alone there is a single call, at the end, which passes the number of cards twice.
  EXPECT_EQ(upper.File(QStringLiteral("runs.txt")), QByteArray("2 2\n")) << upper.Log();
}

// The Tabletop Simulator window: the name finds the object by a part of its
// entry; only the first place of the current number in the name is
// renumbered; the changed file keeps its own line ends.
TEST(Sweep8GClaims, TabletopSimulatorRenumbersTheFirstPlaceOfTheNumber) {
  const QString save = FreshScratchFolder(QStringLiteral("sweep8g_tts")) + QStringLiteral("/table.json");
  // The later steps need this file, so the test stops here if it cannot be written. Its lines end
  // in LF, which the last check relies on.
  ASSERT_TRUE(WriteClaimFile(save,
                             "{\n  \"ObjectStates\": [\n    {\n      \"Name\": \"Custom_Token\",\n"
                             "      \"CustomImage\": {\"ImageURL\": \"file:///home/me/set1_token1.png\"}\n"
                             "    }\n  ]\n}\n"));
  TTtsRequest request;
  request.SaveFile = save;
  // Only the file name, while the entry holds a whole file URL: the match must work on a part of
  // it.
  request.ImageNames = QStringLiteral("set1_token1.png");
  // From number 1 up to 2 there is one object to add. The name holds the digit 1 twice, which is
  // what tells the first place from the last.
  request.Current = 1;
  request.Maximum = 2;
  request.RandomPosition = false;
  // A constant in place of a random source keeps the result the same from run to run.
  const TTtsResult result = BuildTTSObjectFile(request, [] { return 0.5; });
  EXPECT_EQ(result.Added, 1) << result.Error.toStdString();
  const QByteArray bytes = ClaimFileBytes(save);
  EXPECT_TRUE(bytes.contains("file:///home/me/set2_token1.png")) << bytes.toStdString();
  EXPECT_FALSE(bytes.contains("set1_token2.png")) << bytes.toStdString();
  // Without this, a file written as one long line would pass the check for CR below.
  EXPECT_GT(bytes.count("\n"), 0);
  EXPECT_FALSE(bytes.contains('\r')) << "every line ends in LF, as the file's did";
}

// IMAGESIZE under /RANGE=: the card that reads the size is not built, so
// the cards after it see IW and IH at 0.
TEST(Sweep8GClaims, ImageSizeOfACardNotBuilt) {
  const QString work = FreshScratchFolder(QStringLiteral("sweep8g_imagesize_range"));
  const TClaimScript script = {
      QStringLiteral("deck"),
      kClaimSmallCard + QStringLiteral("CARDS=3\nIMAGESIZE=1,mark.png\nLOG=1-3,,c{§} {IW}x{IH}\n"),
      {{QStringLiteral("mark.png"), Sweep8gMark(30, 12)}}};
  // The full run is the control: the size read on card 1 is still there on card 3, so the zeros of
  // the second run come from the range alone. Each run has its own folder, which keeps their
  // results apart.
  const TClaimRun whole = RunClaimScript(script, work + QStringLiteral("/whole"), {QStringLiteral("/CREATEPNG")});
  EXPECT_TRUE(whole.LoggedLine(QStringLiteral("c3 30x12"))) << whole.Log();
  const TClaimRun some = RunClaimScript(script, work + QStringLiteral("/some"),
                                        {QStringLiteral("/RANGE=2-3"), QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(some.exitStatus, 0) << some.Log();
  EXPECT_TRUE(some.LoggedLine(QStringLiteral("c3 0x0"))) << some.Log();
}
