// What the getting-started guide and the pages of FRAMESUB, PAGEFONT,
// SAVEGIFA, DOWNLOAD, CMYK, PDFMERGE, TYPOGRAPHY, BLEED, MOSAIC and FOLD say,
// each sentence tried on the program: the guide's own scripts, and small
// scripts at the edges the pages name, built in one run of the program each.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"
#include "mainwindow/u_CommandTable.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The colour of the card back in the guide's later steps, written without alpha like the values it
// is compared with. Steps 10 and 11 use it to tell a back from a front.
constexpr QRgb kSweep8Purple = 0x512E5F;
// The ground of the guide's cards. It is also the background against which the ink of the title is
// measured, so it must follow the guide's script.
constexpr QRgb kSweep8Paper = 0xF4ECD8;
// The colour of the thin border that step 1 gets from BORDER.
constexpr QRgb kSweep8Grey = 0x808080;

// Reads the guide from the documentation folder, found relative to the test data. The tests below
// thus run the text as it stands now, and an edit of the guide can make them fail.
QString Sweep8Guide() {
  return QString::fromUtf8(ClaimFileBytes(DataPath(QStringLiteral("../../docs/guide/getting-started.md"))));
}

// The script of the guide's step n, as the guide writes it.
QString Sweep8GuideStep(int step) {
  const QString guide = Sweep8Guide();
  // The line break and the hashes in front and the dot behind pin the number down: a search for
  // step 1 does not stop at the heading of step 10 or 11.
  const qsizetype at = guide.indexOf(QStringLiteral("\n## %1. ").arg(step));
  // A step that is not there gives an empty script, and the checks of its group then fail for want
  // of cards.
  if (at < 0) return {};
  // Accepts extra words after the language name up to the end of the line. It is static so that
  // the pattern is built once for all steps.
  static const QRegularExpression open(QStringLiteral("```plyvane[^\n]*\n"));
  // The search starts at the heading and takes the first plyvane block after it. A step used here
  // needs a block of its own, or the next step's would be taken, and a further block in the same
  // step is not seen.
  const QRegularExpressionMatch m = open.match(guide, at);
  if (!m.hasMatch()) return {};
  // Cuts from behind the opening line to the closing fence. The line break before that fence stays
  // in the script, so a line appended to it, as for step 6, begins on a line of its own.
  return guide.mid(m.capturedEnd(), guide.indexOf(QStringLiteral("```"), m.capturedEnd()) - m.capturedEnd());
}

// The files the guide's steps read, beside every script as media/.
TClaimFiles Sweep8GuideMedia() {
  // The scripts name these files with the folder media/ in front, so they are laid out under that
  // path. A guide step that reads a new file needs its name added to the list.
  TClaimFiles files;
  for (const char* name : {"cards.csv", "rules.csv", "emblem.png", "ICON-coin.png", "ICON-gem.png"})
    files.append({QStringLiteral("media/") + QLatin1String(name),
                  ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/") + QLatin1String(name)))});
  return files;
}

// The colour at a point of a picture given in centimetres on a sheet of the
// width and height given.
QRgb Sweep8PixelCm(const QImage& image, double x, double y, double width, double height) {
  // Turns centimetres into fractions, which keeps the checks free of the DPI: on a card 6.3 cm
  // wide, 3.15 is 0.5. Width and height must be those of the sheet in the picture, 21 and 29.7 for
  // an A4 page.
  return ClaimPixel(image, x / width, y / height);
}

// Scripts are mostly taken from the guide by step number, and the checks hold the numbers its
// words promise. The HTML template serves step 8 twice, once with nothing in place of %1 and once
// with a margins line; the signs in 100% are followed by commas, so arg leaves them alone.
QList<TClaimGroup> Sweep8GuideGroups() {
  // An HTML text at the top left of a 300-DPI card, with the lines (%1)
  // after its font.
  const QString html = QStringLiteral(
      "CARDSIZE=2,2\nDPI=300\nBORDER=NONE\nCARDS=1\nHTMLFONT=body,Arial,12,,#000000\n%1"
      "HTMLTEXT=1,HHH,0,0,100%,100%,#FFFFFF,0,,100,body\n");
  return {
      {"getting-started",
       "step 1: BORDER gives the cards a thin grey border; step 2: the rectangle leaves a margin of 3 mm and the "
       "circle sits in the top right corner",
       {Sweep8GuideStep(1), Sweep8GuideStep(2)},
       [](const QList<TClaimRun>& r) {
         // Reads the outermost column at half height, the one place where a thin border is sure to
         // show.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0, 0.5), kSweep8Grey) << r[0].Log();
         const QImage card = r[1].Card(2);
         // 0.15 cm is the middle of the 0.3 cm margin at the left edge, at half the card's height.
         EXPECT_EQ(Sweep8PixelCm(card, 0.15, 4.4, 6.3, 8.8), kClaimWhite) << r[1].Log();
         // The same for the bottom margin: 8.8 - 0.15 = 8.65 cm.
         EXPECT_EQ(Sweep8PixelCm(card, 3.15, 8.65, 6.3, 8.8), kClaimWhite);
         // Just inside the rectangle, so the white read above really is a margin and not an
         // unpainted card.
         EXPECT_EQ(Sweep8PixelCm(card, 0.6, 4.4, 6.3, 8.8), kSweep8Paper);
         // A point in the top right corner that must show the circle's red and not the ground.
         EXPECT_EQ(Sweep8PixelCm(card, 5.3, 1.0, 6.3, 8.8), kClaimRed);
       }},
      {"getting-started",
       "step 3: the title is written at its box's left (the box starts at 0.6 cm), centred from top to bottom",
       {Sweep8GuideStep(3)},
       [](const QList<TClaimRun>& r) {
         // The title's row of the card, 0.5 cm to 1.5 cm, cut short of the
         // circle: at 100 DPI the box starts at 24 pixels.
         const QImage title = r[0].Card(1).copy(20, 20, 160, 39);
         // The copy begins at column 20, so 20 is added to get back to the card's columns. The box
         // starts at 0.6 cm, which is 23.6 and so 24 pixels, and the text may not begin left of
         // it.
         EXPECT_GE(ClaimLeftInk(title) + 20, 24) << r[0].Log();
         // Six pixels are allowed for the white space that a font leaves before its first letter;
         // a centred title would begin much further right.
         EXPECT_LE(ClaimLeftInk(title) + 20, 30) << r[0].Log();
         const QRect ink = ClaimInkBounds(title, kSweep8Paper);
         // In the 39 rows of the copy, 0 to 38, centred ink has a top and bottom that add up to
         // about 38. Moving the ink by one row changes the sum by 2, so a tolerance of 6 allows
         // about three rows either way.
         EXPECT_NEAR(ink.top() + ink.bottom(), 39, 6) << "ink from " << ink.top() << " to " << ink.bottom();
       }},
      {"getting-started",
       "step 6: the A4 page's grid of nine places is centred both ways and the four cards fill its first places",
       {Sweep8GuideStep(6) + QStringLiteral("SAVEPAGES=page.png\n")},
       [](const QList<TClaimRun>& r) {
         // Three places of 6.3 cm and two gaps of 0.2 cm across 21 cm, three of
         // 8.8 cm and two gaps down 29.7 cm: margins of 0.85 cm and 1.45 cm.
         const QImage page = r[0].Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(page.isNull()) << r[0].Log();
         // The first place begins at 0.85 cm and 1.45 cm, so this point is 0.15 cm inside its
         // corner on both sides.
         EXPECT_EQ(Sweep8PixelCm(page, 1.0, 1.6, 21, 29.7), kClaimRed) << r[0].Log();
         // Lies 0.25 cm outside the same corner. Together the two points hold the margins to a few
         // millimetres.
         EXPECT_EQ(Sweep8PixelCm(page, 0.6, 1.2, 21, 29.7), kClaimWhite);
         // The third place runs from 13.85 to 20.15 cm, so 20.0 is just inside its right edge, and
         // 20.4 in the next check is in the right margin.
         EXPECT_EQ(Sweep8PixelCm(page, 20.0, 1.6, 21, 29.7), 0x7F8C8Du);
         EXPECT_EQ(Sweep8PixelCm(page, 20.4, 5.0, 21, 29.7), kClaimWhite);
         // The second row begins at 1.45 + 8.8 + 0.2 = 10.45 cm. The fourth card has to be there,
         // at the left.
         EXPECT_EQ(Sweep8PixelCm(page, 1.0, 10.6, 21, 29.7), 0x27AE60u);
         // The third row, from 19.45 cm down, must be empty, as four cards reach no further than
         // the second.
         EXPECT_EQ(Sweep8PixelCm(page, 3.0, 22.0, 21, 29.7), kClaimWhite);
       }},
      {"getting-started",
       "step 8: HTML text starts 8 CSS pixels (25 pixels at 300 DPI) below its box's top too; HTMLMARGINS ... TOP "
       "starts it at the top",
       {html.arg(QString()), html.arg(QStringLiteral("HTMLMARGINS=body,0,0,0,0,TOP\n"))},
       [](const QList<TClaimRun>& r) {
         // The first script has the default margin and the second TOP, so the difference of the
         // first inked rows is the margin alone; the font's own space above the letters cancels
         // out. Expected are 8 / 96 * 300 = 25 pixels, with two to spare either way.
         const int moved = ClaimInkBounds(r[0].Card(1)).top() - ClaimInkBounds(r[1].Card(1)).top();
         EXPECT_GE(moved, 23) << r[0].Log() << r[1].Log();
         EXPECT_LE(moved, 27);
       }},
      {"getting-started",
       "step 9: beasts (cards 1 and 4) get the emblem, every other kind the gem",
       {Sweep8GuideStep(9)},
       [](const QList<TClaimRun>& r) {
         // The middle of the picture's box, 1.85 to 4.45 cm across, 1.9 to 4.5 cm down.
         QList<QRgb> middle;
         // The middle of the box is (1.85 + 4.45) / 2 = 3.15 cm across and (1.9 + 4.5) / 2 = 3.2
         // cm down. Entry 0 of the list belongs to card 1.
         for (int n = 1; n <= 4; ++n) middle.append(Sweep8PixelCm(r[0].Card(n), 3.15, 3.2, 6.3, 8.8));
         // The cards are compared with one another and not with fixed colours, so the two pictures
         // may be redrawn as long as their middles differ.
         EXPECT_EQ(middle[0], middle[3]) << r[0].Log();
         EXPECT_EQ(middle[1], middle[2]);
         // Without this line one picture on all four cards would satisfy the two checks above.
         EXPECT_NE(middle[0], middle[1]);
       }},
      {"getting-started",
       "step 10: /CREATEPNG writes deck_1.png to deck_5.png, the back being the fifth, drawn with its own lines",
       {Sweep8GuideStep(10)},
       [](const QList<TClaimRun>& r) {
         QStringList files;
         // The names are built from the script's own stem, and the whole list is compared, so an
         // extra or a missing file fails as well.
         for (int n = 1; n <= 5; ++n) files << r[0].stem + QStringLiteral("_%1.png").arg(n);
         EXPECT_EQ(r[0].CardFiles(), files) << r[0].Log();
         EXPECT_EQ(ClaimPixel(r[0].Card(5), 0.1, 0.1), kSweep8Purple);
         // The last front must not show the back's colour, which proves that the back's lines stay
         // on the back.
         EXPECT_NE(ClaimPixel(r[0].Card(4), 0.1, 0.1), kSweep8Purple);
       }},
      {"getting-started",
       "step 11: with PRINT=DUPLEX the card files run up to the last back: the second page ends with it",
       {Sweep8GuideStep(11)},
       [](const QList<TClaimRun>& r) {
         const QStringList files = r[0].CardFiles();
         // Must stop the check on failure, because files[13] is read below. Fifteen files are the
         // nine places of a first page and six of the second.
         ASSERT_EQ(files.size(), 15) << r[0].Log();
         EXPECT_EQ(ClaimPixel(r[0].Picture(files.last()), 0.1, 0.1), kSweep8Purple);
         // Index 13 is the fourteenth file, the place before the last back: empty, yet written,
         // since the files run through up to the last filled place.
         EXPECT_EQ(ClaimPixel(r[0].Picture(files[13]), 0.1, 0.1), kClaimWhite);
       }},
  };
}

// The frames of a GIF file, each with the time the file says it is shown,
// in milliseconds: the pictures as a reader decodes them, the times from
// the graphic control blocks (a reader puts its own time for a short one).
QList<QPair<QImage, int>> Sweep8GifFrames(QByteArray gif) {
  // Collects the times in file order, so that entry n belongs to picture n in the loop further
  // down.
  QList<int> delays;
  static const QByteArray control("\x21\xF9\x04", 3);
  // Behind the three bytes searched for comes a byte of flags and then the time in hundredths of a
  // second, low byte first: 64 00 in hex is 100, thus 1000 ms. The condition at + 6 keeps both
  // time bytes inside the data.
  for (qsizetype at = gif.indexOf(control); at >= 0 && at + 6 < gif.size(); at = gif.indexOf(control, at + 6))
    delays << 10 * (static_cast<unsigned char>(gif[at + 4]) | static_cast<unsigned char>(gif[at + 5]) << 8);
  // QBuffer wants an array it may write to, which is why the function takes the file by value.
  QBuffer buffer(&gif);
  QImageReader reader(&buffer, "gif");
  QList<QPair<QImage, int>> frames;
  // Ends at whichever runs out first, the times or the pictures. A damaged file therefore gives a
  // shorter list, which the caller notices by the count of 3.
  for (int n = 0; n < delays.size() && reader.canRead(); ++n) frames.append({reader.read(), delays[n]});
  return frames;
}

// A SAVEGIFA line's GIF of three cards, red, white and black: each card is
// shown `delay` ms, and the card whose colour is transparent (0: none).
struct TSweep8Gif {
  // The sentence tried, shown with the claim.
  const char* what;
  const char* line;  // after "SAVEGIFA="
  // The path below the run's folder, so it may hold a folder too, as anim/deck.gif does.
  const char* file;
  // What the file must say, not what the line asks for: a multiple of 10, from 0 to 655350.
  int delay;
  // Counts from 1 in the order red, white, black, so a row also says which colour was taken: 2
  // means white.
  int transparentCard;
};

QList<TClaim> Sweep8GifClaims() {
  // The expected times follow from the file format, which keeps hundredths of a second in 16 bits:
  // 15 ms becomes 1 and reads back as 10, and the longest time is 65535 * 10 = 655350. For
  // transparency the three card colours are the possible answers, so a word that is no colour
  // shows up as white, card 2.
  const TSweep8Gif gifs[] = {
      {"hundredths of a second: 15 ms is shown 10 ms", "a.gif,15", "a.gif", 10, 0},
      {"0 writes a delay of 0", "a.gif,0", "a.gif", 0, 0},
      {"a delay below 0 writes 0", "a.gif,-1", "a.gif", 0, 0},
      {"an empty delay is 1000 ms", "a.gif,", "a.gif", 1000, 0},
      {"a delay that is no whole number is 1000 ms", "a.gif,1.5", "a.gif", 1000, 0},
      {"a delay beyond 655350 ms gives 655350", "a.gif,99999999", "a.gif", 655350, 0},
      {"flags in lower case; white is transparent when the colour is left out", "a.gif,100,t", "a.gif", 100, 2},
      {"a colour name is a transparent colour", "a.gif,100,T,red", "a.gif", 100, 1},
      {"an empty transparent colour is black", "a.gif,100,T,", "a.gif", 100, 3},
      {"a word of colour letters is no colour: white", "a.gif,100,T,abc", "a.gif", 100, 2},
      {"a colour code without # is no colour: white", "a.gif,100,T,FF0000", "a.gif", 100, 2},
      {"another word is white", "a.gif,100,T,hello", "a.gif", 100, 2},
      {"a folder in the name is made", "anim/deck.gif,100", "anim/deck.gif", 100, 0},
  };
  // Each row becomes one claim with the same three cards; the rows differ in the text after
  // SAVEGIFA= and in what is expected.
  QList<TClaim> claims;
  for (const TSweep8Gif& g : gifs)
    claims.append({"SAVEGIFA", g.what,
                   QStringLiteral("CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#FF0000|#FFFFFF|#000000\nSAVEGIFA=") +
                       QLatin1String(g.line) + u'\n',
                   [g](const TClaimRun& r) {
                     // The row is captured by copy, because the table is gone by the time the
                     // check is called.
                     const auto frames = Sweep8GifFrames(r.File(QString::fromLatin1(g.file)));
                     // Both loops below index three frames, so any other count has to end the
                     // check here.
                     ASSERT_EQ(frames.size(), 3) << r.Log();
                     for (int n = 0; n < 3; ++n) {
                       // Every frame must carry the time, not just the first.
                       EXPECT_EQ(frames[n].second, g.delay) << "card " << n + 1 << r.Log();
                       // n + 1 is the card's number. A row with transparentCard 0 matches no card,
                       // so all three frames have to be opaque.
                       EXPECT_EQ(qAlpha(frames[n].first.pixel(5, 5)), n + 1 == g.transparentCard ? 0 : 255)
                           << "card " << n + 1 << r.Log();
                     }
                     // The odd values in the table are taken without complaint, which is part of
                     // what the sentences say.
                     EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
                   }});
  return claims;
}

// The number of colour components of a JPEG file, from its frame header
// (0 when it has none).
int Sweep8JpegComponents(const QByteArray& jpeg) {
  // Walks from segment to segment without decoding the picture. The result is 1 for grey, 3 for
  // colour and 4 for CMYK.
  qsizetype at = 2;  // after the start of the picture
  // Stops at the first byte that is not the start of a marker, and before a header that would
  // reach past the end. Data that is no JPEG file therefore gives 0.
  while (at + 9 < jpeg.size() && uchar(jpeg[at]) == 0xFF) {
    const uchar marker = uchar(jpeg[at + 1]);
    // The frame headers have the markers C0 to CF except C4, C8 and CC, which mean other things.
    // The number of components follows the marker, length, precision, height and width, 2 + 2 + 1
    // + 2 + 2 = 9 bytes in.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return uchar(jpeg[at + 9]);
    // The length is stored high byte first and counts its own two bytes but not the marker, hence
    // the 2 added to it.
    at += 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]));
  }
  return 0;
}

// The help pages' PDF of two pages, a blue square and a red disk.
TClaimFiles Sweep8MergeSource() {
  // The path must match the one written in the PDFMERGE scripts. Page 1 is the blue one and page 2
  // the red one, on which the expected page lists rest.
  return {{QStringLiteral("media/PDFMERGE-pages.pdf"),
           ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/PDFMERGE-pages.pdf")))}};
}

// A square picture of one colour, `side` pixels at 300 DPI.
QImage Sweep8Square(int side, QRgb colour) {
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(colour);
  // 300 dots per inch are 300 / 0.0254 = 11811 dots per metre. A side of 118 pixels is thus 1 cm,
  // the size the MOSAIC checks count on.
  image.setDotsPerMeterX(11811);
  image.setDotsPerMeterY(11811);
  return image;
}

// Each script follows kClaimSmallCard.
QList<TClaim> Sweep8Claims() {
  // Label a holds the frames 3, 1, 2 in that order, so a result in sorted order would be noticed.
  // Label b holds frame 2 with a blank after the number. Taking b from a leaves 3 and 1: first
  // frame 3,0,1,1 and a count of 2.
  const QString frames = QStringLiteral("CARDS=1\n<a>=3,0,1,1\n<a>=1,0,1,1\n<a>=2,0,1,1\n<b>=2 ,0,1,1\n");
  return {
      // ---- FRAMESUB ----
      {"FRAMESUB",
       "blanks around the numbers aside; the kept frames in the first set's order; a second set that matches "
       "nothing leaves out nothing, a first set that matches nothing keeps none",
       frames + QStringLiteral("[s]=FRAMESUB(a,b)\n[f]=COOFRAME(s)\n[sc]=FRAMECOUNT(s)\n[n]=FRAMESUB(a,none)\n"
                               "[m]=FRAMESUB(none,a)\n[nc]=FRAMECOUNT(n)\n[mc]=FRAMECOUNT(m)\n"
                               "LOG=1,,\"first [f] / [sc] [nc] [mc]\"\n"),
       ClaimLogsLines({QStringLiteral("first 3,0,1,1 / 2 3 0")})},
      {"FRAMESUB",
       "a label that holds frames gets the kept ones added, one equal to its first frame left out; a label ending "
       "in / replaces them",
       frames + QStringLiteral("<t>=9,9,1,1\n[t]=FRAMESUB(a,b)\n[u]=FRAMESUB(a,b)\n[u]=FRAMESUB(a,b)\n"
                               "[v]=FRAMESUB(a,b)\n[v/]=FRAMESUB(a,b)\n[tc]=FRAMECOUNT(t)\n[uc]=FRAMECOUNT(u)\n"
                               "[vc]=FRAMECOUNT(v)\nLOG=1,,counts [tc] [uc] [vc]\n"),
       ClaimLogsLines({QStringLiteral("counts 3 3 2")})},
      {"FRAMESUB", "every frame left out: a line drawing in the label is refused for its missing parameters",
       frames + QStringLiteral("[e]=FRAMESUB(a,a)\nRECTANGLE=1,<e>,#000000,#FF0000,0\n"),
       ClaimLogsParts({QStringLiteral("RECTANGLE: missing html color")})},
      {"FRAMESUB", "other than two parameters: Wrong function, and the deck is not valid",
       frames + QStringLiteral("[w]=FRAMESUB(a)\n"),
       ClaimLabelsRefused({QStringLiteral("Wrong function <FRAMESUB(frame1, frame2)>")})},
      // ---- DOWNLOAD ----
      {"DOWNLOAD", "an address in upper case is a web address; the file left out keeps the address's ? query",
       "CARDS=1\nDOWNLOAD=HTTP://127.0.0.1:9/x.png?v=1\n",
       ClaimLogsParts({QStringLiteral("DOWNLOAD wants to fetch <HTTP://127.0.0.1:9/x.png?v=1> into <"),
                       QStringLiteral("/x.png?v=1>"),
                       QStringLiteral("DOWNLOAD refused: <HTTP://127.0.0.1:9/x.png?v=1> was not fetched")})},
      {"DOWNLOAD", "an empty file name, and an address ending in / without one, are refused",
       "CARDS=1\nDOWNLOAD=http://127.0.0.1:9/x.png,\nDOWNLOAD=http://127.0.0.1:9/dir/\n",
       [](const TClaimRun& r) {
         // One message for each of the two lines, the one with an empty name and the one whose
         // address ends in a slash; the name between the brackets is empty in both.
         EXPECT_EQ(r.log.filter(QStringLiteral("error: Unable to create folder for file <>")).size(), 2) << r.Log();
       }},
      // ---- CMYK ----
      {"CMYK", "a SAVE line above it is not changed; the switch and the colour space may be in lower case",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\nSAVE=1,above.jpg\nCMYK=1,on\nSAVE=1,cmyk.jpg\n"
       "CMYK=1,off,,gray\nSAVE=1,grey.jpg\n",
       [](const TClaimRun& r) {
         // Three SAVE lines stand before, between and after two CMYK lines, so each file shows the
         // setting in force at its place: 3 components, then 4, then 1.
         EXPECT_EQ(Sweep8JpegComponents(r.File(QStringLiteral("above.jpg"))), 3) << r.Log();
         EXPECT_EQ(Sweep8JpegComponents(r.File(QStringLiteral("cmyk.jpg"))), 4) << r.Log();
         EXPECT_EQ(Sweep8JpegComponents(r.File(QStringLiteral("grey.jpg"))), 1) << r.Log();
         // Confirms that on, off and gray in lower case were accepted and not merely skipped with
         // a message.
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
       }},
      {"CMYK",
       "a compression below 1 gives 1, above 100 gives 100; an empty one, a fraction or a word refuses the line",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\nRECTANGLE=1,25%,25%,50%,50%,#2E86C1,#F1C40F,1\n"
       "CMYK=1,OFF,,AUTO,0\nSAVE=1,q0.jpg\nCMYK=1,OFF,,AUTO,1\nSAVE=1,q1.jpg\nCMYK=1,OFF,,AUTO,100\nSAVE=1,q100.jpg\n"
       "CMYK=1,OFF,,AUTO,101\nSAVE=1,q101.jpg\nCMYK=1,ON,,AUTO,\nCMYK=1,ON,,AUTO,50.5\nCMYK=1,ON,,AUTO,abc\n"
       "SAVE=1,kept.jpg\n",
       [](const TClaimRun& r) {
         // Equal files show that 0 was raised to 1; the next line does the same for 101 and 100.
         EXPECT_EQ(r.File(QStringLiteral("q0.jpg")), r.File(QStringLiteral("q1.jpg"))) << r.Log();
         EXPECT_EQ(r.File(QStringLiteral("q101.jpg")), r.File(QStringLiteral("q100.jpg"))) << r.Log();
         // The value must have an effect, or the equal files above would say nothing about the
         // limits. The second rectangle gives the picture edges, so the quality shows in the file
         // size.
         EXPECT_LT(r.File(QStringLiteral("q1.jpg")).size(), r.File(QStringLiteral("q100.jpg")).size()) << r.Log();
         // The three refused lines differ in the last value alone: left empty, a fraction, a word.
         for (const char* value : {"<>", "<50.5>", "<abc>"})
           EXPECT_TRUE(r.Logged(QStringLiteral("Invalid integer value ") + QLatin1String(value))) << r.Log();
         // The refused lines leave the switch OFF of the line before them.
         EXPECT_EQ(Sweep8JpegComponents(r.File(QStringLiteral("kept.jpg"))), 3) << r.Log();
       }},
      // ---- PDFMERGE ----
      {"PDFMERGE",
       "2-1 takes page 2, then page 1; a shorter sequence starts again from its beginning; the result is named as "
       "written",
       "CARDS=1\n[a]=PDFMERGE(back.pdf,media/PDFMERGE-pages.pdf,2-1)\n"
       "[b]=PDFMERGE(steps.pdf,media/PDFMERGE-pages.pdf,1|2|1,0|90)\n[c]=PDFMERGE(plain,media/PDFMERGE-pages.pdf,1)\n",
       [](const TClaimRun& r) {
         // Page 2 is red and page 1 blue, so red before blue is the order the range asks for.
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("back.pdf")), QStringList({"red", "blue"})) << r.Log();
         // The pages 1, 2, 1 meet the angles 0 and 90. The angles start again after the second,
         // giving 0, 90, 0, so the red page alone is turned.
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("steps.pdf")), QStringList({"blue", "red/90", "blue"})) << r.Log();
         // No extension is added to the name plain.
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("plain")), QStringList({"blue"})) << r.Log();
       },
       Sweep8MergeSource()},
      {"PDFMERGE",
       "an angle from 45 to below 315 turns by the nearest quarter turn; below 45, a negative one, from 315 up and a "
       "word do not turn",
       "CARDS=1\n[a]=PDFMERGE(a.pdf,media/PDFMERGE-pages.pdf,1|1|1|1|1|1|1,46|100|200|271|44|-90|315)\n"
       "[b]=PDFMERGE(b.pdf,media/PDFMERGE-pages.pdf,1,abc)\n",
       [](const TClaimRun& r) {
         // The angles in order: 46 and 100 give 90, 200 gives 180, 271 gives 270, and 44, -90 and
         // 315 give no turn. Page 1 is taken seven times, so an angle is the one thing that can
         // differ between the entries.
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("a.pdf")),
                   QStringList({"blue/90", "blue/90", "blue/180", "blue/270", "blue", "blue", "blue"}))
             << r.Log();
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("b.pdf")), QStringList({"blue"})) << r.Log();
       },
       Sweep8MergeSource()},
      {"PDFMERGE",
       "an unreadable range, a page the source lacks, a missing source and a source as the result leave that result "
       "unwritten; the other merges are made",
       "CARDS=1\n[a]=PDFMERGE(a.pdf,media/PDFMERGE-pages.pdf,abc)\n[b]=PDFMERGE(b.pdf,media/PDFMERGE-pages.pdf,5)\n"
       "[c]=PDFMERGE(c.pdf,none.pdf)\n[d]=PDFMERGE(media/PDFMERGE-pages.pdf,media/PDFMERGE-pages.pdf,2)\n"
       "[e]=PDFMERGE(e.pdf,media/PDFMERGE-pages.pdf,1)\n",
       [](const TClaimRun& r) {
         // ClaimLogsParts returns a check, which is called at once with this run. The parts end
         // where a path would follow.
         ClaimLogsParts({QStringLiteral("Invalid page range <abc>"), QStringLiteral("No page 5 in <"),
                         QStringLiteral("Missing PDF file <"), QStringLiteral("it is not overwritten")})(r);
         // Compares with the text that File gives for a file that was not written.
         for (const char* file : {"a.pdf", "b.pdf", "c.pdf"})
           EXPECT_EQ(r.File(QLatin1String(file)), QByteArray("(no file)")) << file << r.Log();
         // The fourth merge asks for page 2 alone with the source as its result. Two pages in the
         // source prove that it was left as it was.
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("media/PDFMERGE-pages.pdf")).size(), 2) << r.Log();
         // The last merge comes after four refused ones and must still be made.
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("e.pdf")), QStringList({"blue"})) << r.Log();
       },
       Sweep8MergeSource()},
      {"PDFMERGE", "fewer than two parameters: Wrong function, and nothing is written",
       "CARDS=1\n[a]=PDFMERGE(a.pdf)\n",
       [](const TClaimRun& r) {
         // The message spells out the function with its optional parameters in braces, and is
         // compared in full.
         EXPECT_TRUE(
             r.Logged(QStringLiteral("Wrong function <PDFMERGE(pdf_result, pdf_source{, pdf_range, "
                                     "pdf_rotation})>")))
             << r.Log();
         // A refused function stops the build before any card file is written.
         EXPECT_TRUE(r.CardFiles().isEmpty()) << r.Log();
       }},
      // ---- BLEED ----
      {"BLEED",
       "the outer box comes whole: one to three of its values refuse the line; an outer box no larger than the inner "
       "one changes nothing",
       "CARDS=2\nRECTANGLE=1-2,0.5,0.5,1,1,#C0392B,#C0392B,0\nBLEED=1,0.5,0.5,1,1,0,0\n"
       "BLEED=2,0.5,0.5,1,1,0.75,0.75,0.5,0.5\n",
       [](const TClaimRun& r) {
         // The first line has the card, four inner values and two outer ones, seven in all, where
         // five or nine are accepted.
         EXPECT_TRUE(r.Logged(QStringLiteral("BLEED: 7 parameters, only 5/9 are accepted"))) << r.Log();
         // On card 1 the red square is still there but not extended. On card 2 the outer box of
         // 0.5 cm lies inside the inner one of 1 cm, so the corner stays white too.
         ClaimCardPixels({{1, 5, 5, kClaimWhite}, {1, 50, 50, kClaimRed}, {2, 5, 5, kClaimWhite}})(r);
       }},
      {"BLEED", "an edge of the inner box that lies off the card is not extended; the others are",
       "CARDS=2\nRECTANGLE=1-2,0.5,0.5,1,1,#C0392B,#C0392B,0\nBLEED=1,-0.5,0.5,2,1\nBLEED=2,-0.5,-0.5,4,4\n",
       ClaimCardPixels({{1, 50, 5, kClaimRed},
                        {1, 95, 50, kClaimRed},
                        {1, 50, 95, kClaimRed},
                        {2, 5, 5, kClaimWhite},
                        {2, 95, 95, kClaimWhite}})},
      // ---- MOSAIC ----
      {"MOSAIC",
       "a page of 0, below 0 or past the last draws nothing, a word page 1; a zoom of 0 or below draws nothing, a "
       "fraction 100; both may be expressions in braces; flags in lower case; the messages of a wrong flag, an empty "
       "page and an empty zoom",
       "CARDS=13\nMOSAIC=1,t/,0,0,2,2\nMOSAIC=2,t/,0,0,2,2,0\nMOSAIC=3,t/,0,0,2,2,-1\nMOSAIC=4,t/,0,0,2,2,5\n"
       "MOSAIC=5,t/,0,0,2,2,abc\nMOSAIC=6,t/,0,0,2,2,1,,0\nMOSAIC=7,t/,0,0,2,2,1,,50.5\nMOSAIC=8,t/,0,0,2,2,1,,-50\n"
       "MOSAIC=9,t/,0,0,2,2,1,h\nMOSAIC=10,t/,0,0,2,2,1,X\nMOSAIC=11,t/,0,0,2,2,\nMOSAIC=12,t/,0,0,2,2,1,,\n"
       "MOSAIC=13,t/,0,0,2,2,{0+1},,{25+25}\n",
       [](const TClaimRun& r) {
         // The picture is 1 cm a side, half the card.
         ClaimCardPixels({{1, 40, 40, kClaimRed},
                          {2, 25, 25, kClaimWhite},
                          {3, 25, 25, kClaimWhite},
                          {4, 25, 25, kClaimWhite},
                          {5, 40, 40, kClaimRed},
                          {6, 25, 25, kClaimWhite},
                          {7, 40, 40, kClaimRed},
                          {8, 25, 25, kClaimWhite},
                          {9, 75, 25, kClaimRed},
                          {9, 25, 25, kClaimWhite},
                          {10, 25, 25, kClaimWhite},
                          {13, 20, 20, kClaimRed},
                          {13, 40, 40, kClaimWhite}})(r);
         // The messages come from cards 10, 11 and 12. Card 13 has the page {0+1} = 1 and the zoom
         // {25+25} = 50, so its picture is half as large: red at 20, but already white at 40,
         // where the full-size cards 1, 5 and 7 are red.
         ClaimLogsParts({QStringLiteral("Invalid MOSAIC flags <X>, only H/V/S are accepted"),
                         QStringLiteral("Page number not valid"), QStringLiteral("Zoom not valid")})(r);
       },
       {{QStringLiteral("t/red.png"), ClaimPngBytes(Sweep8Square(118, kClaimRed))}}},
  };
}

// Runs the claims that need one script each. The lines of kClaimSmallCard go in front of every
// script, which is why the scripts themselves do not set the card size.
TEST(Sweep8AClaims, WhatThePagesSay) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, Sweep8Claims() + Sweep8GifClaims()),
              FreshScratchFolder(QStringLiteral("sweep8a_claims")));
}

// A small card and a page of 5 cm with the lines (page font lines, page
// texts) written after it, its page saved as page_1.png.
QString Sweep8Page(const QString& lines) {
  // The lines given must end in a line break, as SAVEPAGES follows them directly. It comes last so
  // that the page fonts and texts are in the script before the page is saved.
  return kClaimSmallCard + QStringLiteral("CARDS=1\nPAGE=5,5,PORTRAIT\n") + lines +
         QStringLiteral("SAVEPAGES=page.png\n");
}

// A page text after the page font lines.
QString Sweep8PageText(const QString& fonts) {
  // The text follows the font lines because PAGEFONT acts on what comes after it. It is the same
  // on every page, so two pages differ just by the font in force.
  return Sweep8Page(fonts + QStringLiteral("PAGETEXT=0,0,100%,50%,,WWW\n"));
}

// The check that the saved pages of each pair of `alike` are alike and those
// of each pair of `unlike` differ.
std::function<void(const QList<TClaimRun>&)> Sweep8PagesAlike(QList<QPair<int, int>> alike,
                                                              QList<QPair<int, int>> unlike) {
  // The lists of pairs are copied into the check, which outlives this call. A pair holds positions
  // in the group's list of scripts, counted from 0.
  return [alike, unlike](const QList<TClaimRun>& r) {
    auto page = [&r](int n) {
      const QImage image = r[n].Picture(QStringLiteral("page_1.png"));
      // Two missing pages would count as alike, so each page must be there. It is an EXPECT
      // because an ASSERT cannot be used in a function that returns a value.
      EXPECT_FALSE(image.isNull()) << r[n].Log();
      return image;
    };
    for (const auto& [a, b] : alike) EXPECT_TRUE(page(a) == page(b)) << a << " and " << b << r[a].Log();
    // The pairs that must differ show that a setting is visible on the page at all; without them
    // the pairs that are alike would prove little.
    for (const auto& [a, b] : unlike) EXPECT_FALSE(page(a) == page(b)) << a << " and " << b << r[a].Log();
  };
}

// An HTML text on a card 4 cm by 1.5 cm, after the lines given.
QString Sweep8Html(const QString& lines, const QString& text) {
  // The lines come before HTMLTEXT, where they can act on it. Only the last piece goes through
  // arg, so percent signs in the lines given are left untouched.
  return QStringLiteral("CARDSIZE=4,1.5\nCARDS=1\nDPI=100\nBORDER=NONE\nHTMLFONT=body,DejaVu Sans,14,,#000000\n") +
         lines + QStringLiteral("HTMLTEXT=1,%1,0,0,100%,100%,#FFFFFF,0,,100,body\n").arg(text);
}

QList<TClaimGroup> Sweep8ComparedGroups() {
  // The earlier font that the refused lines below fall back on: size 20, bold, red.
  const QString red = QStringLiteral("PAGEFONT=Arial,20,B,#C0392B\n");
  return {
      {"PAGEFONT",
       "HEADER and FOOTER lines after it take its font, as PAGETEXT lines do",
       {Sweep8Page(red + QStringLiteral("HEADER=1,WWW\n")), Sweep8Page(red + QStringLiteral("FOOTER=1,WWW\n")),
        Sweep8Page(QStringLiteral("HEADER=1,WWW\n"))},
       [](const QList<TClaimRun>& r) {
         // Red can come only from the page font here, so its presence in runs 0 and 1 shows that
         // header and footer took it.
         for (int n : {0, 1})
           EXPECT_GT(ClaimColourCount(r[n].Picture(QStringLiteral("page_1.png")), kClaimRed), 0) << r[n].Log();
         // The same header without a PAGEFONT line has no red pixel, which rules out another
         // source of the colour.
         EXPECT_EQ(ClaimColourCount(r[2].Picture(QStringLiteral("page_1.png")), kClaimRed), 0) << r[2].Log();
       }},
      {"PAGEFONT",
       "a refused family, size, style or colour leaves the earlier one, and the rest of the line in force",
       {Sweep8PageText(QStringLiteral("PAGEFONT=DejaVu Serif,20,B,#C0392B\nPAGEFONT=NoSuchFamilyXyz,20,B,#C0392B\n")),
        Sweep8PageText(QStringLiteral("PAGEFONT=DejaVu Serif,20,B,#C0392B\n")),
        Sweep8PageText(QStringLiteral("PAGEFONT=Arial,20,B,#C0392B\n")),
        Sweep8PageText(red + QStringLiteral("PAGEFONT=Arial,abc,,#000000\n")),
        Sweep8PageText(QStringLiteral("PAGEFONT=Arial,20,,#000000\n")),
        Sweep8PageText(red + QStringLiteral("PAGEFONT=Arial,20,BX,#C0392B\n")),
        Sweep8PageText(red + QStringLiteral("PAGEFONT=Arial,20,,hello\n")),
        Sweep8PageText(QStringLiteral("PAGEFONT=Arial,20,,#C0392B\n"))},
       [](const QList<TClaimRun>& r) {
         // Run 0 keeps the serif family, run 3 the size 20, run 5 the bold style and run 6 the red
         // colour, each matching a page written plainly. In runs 3 and 6 the rest of the refused
         // line still counts: the empty style ends bold, and run 3 turns black.
         Sweep8PagesAlike({{0, 1}, {3, 4}, {5, 2}, {6, 7}}, {{1, 2}, {3, 2}, {2, 7}})(r);
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Unknown font <NoSuchFamilyXyz>"))) << r[0].Log();
         EXPECT_TRUE(r[3].Logged(QStringLiteral("Invalid size <abc>"))) << r[3].Log();
         EXPECT_TRUE(r[5].Logged(QStringLiteral("Invalid style (B/I/U/S) <BX>"))) << r[5].Log();
         EXPECT_TRUE(r[6].Logged(QStringLiteral("Invalid color <hello>"))) << r[6].Log();
       }},
      {"PAGEFONT",
       "a size of 0 gives 10; a sign is refused, blanks before or after the digits are not; lower-case style "
       "letters count; a word of colour letters is refused and the colour before stays",
       {Sweep8PageText(QStringLiteral("PAGEFONT=Arial,0,b,abc\n")),
        Sweep8PageText(QStringLiteral("PAGEFONT=Arial,10,B,#000000\n")),
        Sweep8PageText(red + QStringLiteral("PAGEFONT=Arial,+10,,#C0392B\n")),
        Sweep8PageText(QStringLiteral("PAGEFONT=Arial,20,,#C0392B\n")),
        Sweep8PageText(red + QStringLiteral("PAGEFONT=Arial,10 ,B,#000000\n")),
        Sweep8PageText(QStringLiteral("PAGEFONT=Arial, 10,B,#000000\n"))},
       [](const QList<TClaimRun>& r) {
         // Run 0 equals size 10, bold and black: 0 became 10, b counts as B, and abc left the
         // colour alone. Run 2 keeps size 20 because +10 is refused, yet loses bold. Runs 4 and 5
         // read 10 despite the blanks.
         Sweep8PagesAlike({{0, 1}, {2, 3}, {4, 1}, {5, 1}}, {})(r);
         // The blank after the digits must be accepted silently, not refused with a fallback that
         // happens to look right.
         EXPECT_FALSE(r[4].Logged(QStringLiteral("Invalid size"))) << r[4].Log();
         EXPECT_TRUE(r[2].Logged(QStringLiteral("Invalid size <+10>"))) << r[2].Log();
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid color <abc>"))) << r[0].Log();
       }},
      {"TYPOGRAPHY",
       "what <tt>, <kbd> and <samp> hold stays as written; the switches may be in lower case; a line refused for "
       "one switch sets neither",
       {Sweep8Html(QStringLiteral("TYPOGRAPHY=1,ON,ON\n"),
                   QStringLiteral("<tt>'a'</tt> <kbd>'b'</kbd> <samp>'c'</samp>")),
        Sweep8Html(QString(), QStringLiteral("<tt>'a'</tt> <kbd>'b'</kbd> <samp>'c'</samp>")),
        Sweep8Html(QStringLiteral("TYPOGRAPHY=1,on,on\n"), QStringLiteral("x 'a'")),
        Sweep8Html(QString(), QStringLiteral("x \u2018a\u2019")), Sweep8Html(QString(), QStringLiteral("x 'a'")),
        Sweep8Html(QStringLiteral("TYPOGRAPHY=1,MAYBE,ON\n"), QStringLiteral("x 'a'"))},
       [](const QList<TClaimRun>& r) {
         // The three pairs are: tagged text with and without TYPOGRAPHY, straight quotes changed
         // by it against curly ones typed in, and a refused line against no line. The null test is
         // needed because two missing cards would compare equal.
         for (const auto& [a, b] : QList<QPair<int, int>>({{0, 1}, {2, 3}, {5, 4}}))
           EXPECT_TRUE(r[a].Card(1) == r[b].Card(1) && !r[a].Card(1).isNull()) << a << " and " << b << r[a].Log();
         // Curly and straight quotes must look different in this font, or the pairs above could
         // not tell whether the switch worked.
         EXPECT_FALSE(r[2].Card(1) == r[4].Card(1)) << r[2].Log();
         EXPECT_TRUE(r[5].Logged(QStringLiteral("Invalid typography flag for text <MAYBE>"))) << r[5].Log();
       }},
      {"FOLD",
       "a back range pairs in order with the fronts; copies of 0 lay out no pair, an empty or worded one is 1; with H "
       "and V the fold is vertical; flags in lower case",
       {ClaimFourColourDeck(QStringLiteral("FOLD=1-2,3-4,1,VA\n")),
        ClaimFourColourDeck(QStringLiteral("FOLD=1-2,3,0,VA\n")),
        ClaimFourColourDeck(QStringLiteral("FOLD=1-2,3,,VA\n")),
        ClaimFourColourDeck(QStringLiteral("FOLD=1-2,3,abc,va\n")),
        ClaimFourColourDeck(QStringLiteral("FOLD=1-2,3,1,HVA\n"))},
       [](const QList<TClaimRun>& r) {
         // Each letter is the colour of one place and _ an empty one. The deck's own cards R, G,
         // B, K come first, then the pairs, front before back: 1-2 with 3-4 gives RB and GK, and
         // 1-2 with 3 gives RB and GB. Copies of 0 leave the deck alone.
         const char* expected[] = {"RGBKRBGK__", "RGBK______", "RGBKRBGB__", "RGBKRBGB__", "RGBKRBGB__"};
         // The bound has to equal the number of scripts and of expected texts; change all three
         // together.
         for (int n = 0; n < 5; ++n)
           EXPECT_EQ(ClaimCardColourLetters(r[n]), QLatin1String(expected[n])) << n << r[n].Log();
       }},
      {"FOLD",
       "with PRINT=FOLD the card files are the places up to the last card placed, in their order on the page: with "
       "a horizontal fold the row of fronts, then the row of backs",
       {ClaimFourColourDeck(QStringLiteral("FOLD=1-2,3,1,HA\nPRINT=FOLD\n"))},
       [](const QList<TClaimRun>& r) {
         // The fronts R and G take the first two places, an empty one follows, then come the two
         // copies of back B. The list ends at the last card placed.
         EXPECT_EQ(ClaimCardColourLetters(r[0]), QStringLiteral("RG_BB")) << r[0].Log();
         // value(0) gives an empty name when there is no file, so this line fails instead of
         // reading past the end.
         EXPECT_EQ(r[0].CardFiles().value(0), r[0].stem + QStringLiteral("_05.png")) << r[0].Log();
       }},
  };
}

// A test of its own because these claims compare several scripts, whereas Sweep8Claims judges one
// run at a time.
TEST(Sweep8AClaims, WhatThePagesSayOfPagesAndTextsCompared) {
  CheckClaimGroups(Sweep8ComparedGroups(), FreshScratchFolder(QStringLiteral("sweep8a_pages")));
}

// DOWNLOAD: with allow_outside_files on, a run without a window asks
// nothing and fetches (here from a port where nothing answers).
TEST(Sweep8AClaims, DownloadFetchesWithoutAWindowWhenAllowed) {
  // The settings and the runs get separate folders below this one, so the settings file is not
  // among the files of a run.
  const QString work = FreshScratchFolder(QStringLiteral("sweep8a_download"));
  // Nothing below mentions this object; it acts by being there. It must be made before CheckClaims
  // starts the program and stay in scope until that returns.
  const TClaimConfigFolder config(work + QStringLiteral("/config"),
                                  {{QStringLiteral("Plyvane.ini"), "[main]\nallow_outside_files=1\n"}});
  CheckClaims({{"DOWNLOAD", "with allow_outside_files=1 a run without a window fetches",
                kClaimSmallCard + QStringLiteral("CARDS=1\nDOWNLOAD=http://127.0.0.1:9/x.png,x.png\n"),
                [](const TClaimRun& r) {
                  // An error from the download itself means that the program went as far as trying
                  // to fetch.
                  EXPECT_TRUE(r.Logged(QStringLiteral("Error during download of <http://127.0.0.1:9/x.png>")))
                      << r.Log();
                  // In Sweep8Claims, without this setting, the same kind of line is logged as
                  // refused, so its absence here shows that the setting took effect.
                  EXPECT_FALSE(r.Logged(QStringLiteral("refused"))) << r.Log();
                }}},
              work + QStringLiteral("/runs"));
}

// The media files are handed over once for all groups, since the steps' scripts read them from
// media/.
TEST(Sweep8AClaims, TheGuideStepsDoWhatTheirWordsSay) {
  CheckClaimGroups(Sweep8GuideGroups(), FreshScratchFolder(QStringLiteral("sweep8a_guide")), Sweep8GuideMedia());
}

// The commands the guide has a designer press are the menus' own: each
// "**menu** › **command**" names a command of that menu, and the first build
// is one that validates the script first (Build Deck alone waits for a
// validated script).
TEST(Sweep8AClaims, TheGuideNamesTheMenusCommands) {
  const QString guide = Sweep8Guide();
  // Menu texts carry an & before the letter used as keyboard shortcut, which the guide does not
  // print, so it is taken out before comparing.
  auto named = [](const TCommandDef& row) { return QString::fromUtf8(row.Text).remove(u'&'); };
  // The first capture is the menu and the second the command, neither holding an asterisk, so a
  // match cannot run on into the next bold word.
  static const QRegularExpression pair(QStringLiteral("\\*\\*([^*]+)\\*\\* › \\*\\*([^*]+)\\*\\*"));
  int pairs = 0;
  // The counter goes up for each pair in the guide, found in the table or not.
  for (auto m = pair.globalMatch(guide); m.hasNext(); ++pairs) {
    const QRegularExpressionMatch one = m.next();
    bool found = false;
    // Menu and command must match in the same row; a command listed under another menu does not
    // count.
    for (const TCommandDef& row : CommandTable())
      found = found || (QString::fromUtf8(row.Menu) == one.captured(1) && named(row) == one.captured(2));
    EXPECT_TRUE(found) << one.captured(0).toStdString();
  }
  // If the guide were worded differently, the pattern could match nothing and the loop would check
  // nothing. At least two pairs must have been seen.
  EXPECT_GE(pairs, 2);
  static const QRegularExpression press(QStringLiteral("press (F\\d+), \\*\\*([^*]+)\\*\\*"));
  // Takes the first such phrase in the guide, which is the reader's first build.
  const QRegularExpressionMatch first = press.match(guide);
  // Has to stop the test, as the captures are compared below.
  ASSERT_TRUE(first.hasMatch());
  const TCommandDef* validating = FindCommand(QStringLiteral("actValBuild"));
  // The pointer is dereferenced next, so an unknown command name must end the test here.
  ASSERT_NE(validating, nullptr);
  EXPECT_EQ(named(*validating), first.captured(2));
  // The key in the guide, such as F and a number, must be the one stored with the command, so a
  // changed shortcut shows up as an outdated guide.
  EXPECT_EQ(QString::fromUtf8(validating->Desktop), first.captured(1));
}

}  // namespace
