// The behaviour sentences of the output, page and picture pages that no
// example showed yet, each checked by a small script written from the rule
// the page states: SAVE's flags and formats, SAVEPAGES' colour profile,
// SAVESHOWCASE's row, PAGESHAPE's line styles and second diagonal, the date
// and time of HEADER and FOOTER, and IMAGE's flags and fading alpha. All the
// scripts are built in one run of the program and the files they wrote read
// back: picture sizes and pixels, and the headers of TIFF and JPEG files.
#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QColorSpace>
#include <QDate>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A white card of 3 x 4 cm at 50 dots per inch (59 x 79 pixels) with a red
// block of 1 x 2 cm whose top left corner is 1 cm in (20 x 40 pixels).
const QString kRemBlockCard = QStringLiteral(
    "CARDSIZE=3,4\nCARDS=1\nDPI=50\nRECTANGLE=1,0,0,100%,100%,#FFFFFF,#FFFFFF\n"
    "RECTANGLE=1,1,1,1,2,#C0392B,#C0392B\n");

// Gives the size as text such as "59x79", so a claim compares one string and a failed check shows
// both sizes. A picture that could not be loaded gives a text that matches no expected size, so
// the check fails with the cause in plain sight.
std::string RemSize(const TClaimRun& run, const QString& name) {
  const QImage picture = run.Picture(name);
  if (picture.isNull()) return "(no picture)";
  return QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height()).toStdString();
}

// The photometric interpretation of a TIFF file's first picture: 2 for RGB,
// 5 for CMYK (separated); -1 when the file is no TIFF.
int RemTiffPhotometric(const QByteArray& bytes) {
  const bool little = bytes.startsWith("II*");
  // Only the two letters are compared for the big-endian form, because a zero byte follows them
  // and startsWith with a C string stops at the first zero.
  if (!little && !bytes.startsWith("MM")) return -1;
  // Both readers return 0 for an offset past the end instead of reading there, so a cut-off file
  // ends in few or no matching entries and the result -1.
  const auto u16 = [&](qsizetype at) {
    return at + 2 > bytes.size() ? 0
           : little              ? qFromLittleEndian<quint16>(bytes.constData() + at)
                                 : qFromBigEndian<quint16>(bytes.constData() + at);
  };
  const auto u32 = [&](qsizetype at) {
    return at + 4 > bytes.size() ? 0u
           : little              ? qFromLittleEndian<quint32>(bytes.constData() + at)
                                 : qFromBigEndian<quint32>(bytes.constData() + at);
  };
  // Bytes 4 to 7 hold the offset of the first directory, which may lie anywhere in the file, also
  // after the pixel data.
  const qsizetype ifd = u32(4);
  // A directory is a 16-bit count followed by entries of 12 bytes, each with its tag at 0 and its
  // value at 8. With the directory at 8, the second entry starts at 8 + 2 + 12 = 22 and its value
  // at 30. Tag 262 holds a 16-bit value, which sits at the front of the value field in both byte
  // orders, so a 16-bit read at +8 is right for either.
  for (int i = 0; i < u16(ifd); ++i)
    if (const qsizetype entry = ifd + 2 + 12 * i; u16(entry) == 262) return u16(entry + 8);
  return -1;
}

// What a JPEG file's header says: its number of colour components (3 for
// RGB, 4 for CMYK; 0 when there is no frame header) and whether it embeds
// an ICC colour profile.
struct TRemJpegHeader {
  int components = 0;
  bool iccProfile = false;
};

// Walks the chain of header segments from one marker to the next without decoding the picture. It
// reads the stored number of components, which a decoded QImage need not show once a CMYK file has
// been converted for display. Bytes that are no JPEG leave the defaults: 0 components, no profile.
TRemJpegHeader RemJpegHeader(const QByteArray& bytes) {
  TRemJpegHeader header;
  // Skips the two-byte start marker, which has no length field, unlike the segments after it.
  qsizetype at = 2;
  // At least four bytes must remain, so that the marker and the length can both be read. A byte
  // other than 0xFF where a marker should stand ends the walk with what was found so far.
  while (bytes.startsWith("\xFF\xD8") && at + 4 <= bytes.size() && uchar(bytes[at]) == 0xFF) {
    const uchar marker = uchar(bytes[at + 1]);
    const qsizetype length = qFromBigEndian<quint16>(bytes.constData() + at + 2);
    // The three markers are the baseline, extended and progressive frame headers. The component
    // count follows marker (2), length (2), precision (1), height (2) and width (2), hence offset
    // 9.
    if ((marker == 0xC0 || marker == 0xC1 || marker == 0xC2) && at + 10 <= bytes.size())
      header.components = uchar(bytes[at + 9]);
    if (marker == 0xE2 && bytes.mid(at + 4, 11) == "ICC_PROFILE") header.iccProfile = true;
    // Compressed picture data follows the scan header and is not divided into segments with
    // lengths, so the walk must end here.
    if (marker == 0xDA) break;
    // The stored length counts its own two bytes but not the marker's two. A segment of length 16
    // that starts at 2 is therefore followed by one at 20. Even a length of 0 moves on by two, so
    // the loop ends.
    at += 2 + length;
  }
  return header;
}

// Whether a colour is the red of the block, within what JPEG keeps of it.
bool RemRed(QRgb colour) {
  // The block's #C0392B is 192, 57, 43 and passes with room on each channel. White has enough red
  // but fails on green and blue, so the bounds tell the block from the card around it.
  return qRed(colour) > 150 && qGreen(colour) < 100 && qBlue(colour) < 100;
}

// Each group holds the command, the sentence, the scripts that test it and a check, where r[0] is
// the run of the first script and r[1] that of the second. A check's indexes must therefore follow
// the order of its scripts.
QList<TClaimGroup> RemSaveClaims() {
  // SAVE with the flags and the picture's width and height (empty: left out).
  const auto sized = [](const char* flag, const char* width, const char* height = "") {
    // The three values go in with one call of arg, in the order width, height, flag, though the
    // flag stands last after an empty field: sized("S", "40") ends in "40,,,S". The signs in
    // "100%," are left alone, since no digit follows them.
    return kRemBlockCard + QStringLiteral("SAVE=1,\"out.png\",0,0,100%,100%,,,,%1,%2,,%3\n")
                               .arg(QLatin1String(width), QLatin1String(height), QLatin1String(flag));
  };
  // Makes the check for claims with a single script whose whole proof is the size of out.png. The
  // pointer is kept by value in the returned function, which is sound because the callers pass
  // string literals.
  const auto sizeOf = [](const char* expected) {
    return [expected](const QList<TClaimRun>& r) {
      EXPECT_EQ(RemSize(r[0], QStringLiteral("out.png")), expected) << r[0].Log();
    };
  };
  // The sizes expected below come from the card's 59 x 79 pixels. A width of 20 gives a height of
  // 20 * 79 / 59 = 27, and one of 200 gives 268. The flags W and E then change the width alone:
  // the height stays the one worked out from the requested width, so 59x27 and 59x268 are not in
  // the card's proportion.
  return {
      {"SAVE",
       "flag A writes the JPEG with the alternate writer, in RGB whatever CMYK says; without it, in CMYK",
       {kRemBlockCard + "CMYK=1,ON\nSAVE=1,\"alt.jpg\",0,0,100%,100%,,,,,,,A\nSAVE=1,\"own.jpg\"\n"},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(RemSize(r[0], QStringLiteral("alt.jpg")), "59x79") << r[0].Log();
         EXPECT_TRUE(RemRed(ClaimPixel(r[0].Picture(QStringLiteral("alt.jpg")), 0.5, 0.4)));
         // Both files come from one script with CMYK on, so the difference between 3 and 4
         // components can only come from how each SAVE line is written.
         EXPECT_EQ(RemJpegHeader(r[0].File(QStringLiteral("alt.jpg"))).components, 3);
         EXPECT_EQ(RemJpegHeader(r[0].File(QStringLiteral("own.jpg"))).components, 4);
       }},
      {"SAVE",
       "CMYK ON makes SAVE write a CMYK JPEG (four components), which still shows the card",
       {kRemBlockCard + "CMYK=1,ON\nSAVE=1,\"cmyk.jpg\"\n"},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(RemJpegHeader(r[0].File(QStringLiteral("cmyk.jpg"))).components, 4) << r[0].Log();
         const QImage cmyk = r[0].Picture(QStringLiteral("cmyk.jpg"));
         EXPECT_EQ(RemSize(r[0], QStringLiteral("cmyk.jpg")), "59x79");
         EXPECT_TRUE(RemRed(ClaimPixel(cmyk, 0.5, 0.4)));
         // The second point lies on the white margin. Without it, a picture that came out red all
         // over would pass.
         EXPECT_FALSE(RemRed(ClaimPixel(cmyk, 0.1, 0.1)));
       }},
      {"SAVE",
       "flag S crops to the content and saves it at the requested size: 40 wide, the height in proportion to the "
       "card's; without a size, at the content's",
       {sized("S", "40"), kRemBlockCard + "SAVE=1,\"out.png\",0,0,100%,100%,,,,,,,S\n"},
       [](const QList<TClaimRun>& r) {
         // The height follows the card's proportion and not that of the cropped block: 40 * 79 /
         // 59 = 53.6, so 54, where the block's own 20 x 40 would give 80.
         EXPECT_EQ(RemSize(r[0], QStringLiteral("out.png")), "40x54") << r[0].Log();
         // Opposite corners must have the block's exact colour, which shows that no white margin
         // was left by the crop. PNG loses nothing, so no tolerance is needed; the expected value
         // has no alpha byte.
         EXPECT_EQ(ClaimPixel(r[0].Picture(QStringLiteral("out.png")), 0, 0), 0xC0392Bu);
         EXPECT_EQ(ClaimPixel(r[0].Picture(QStringLiteral("out.png")), 1, 1), 0xC0392Bu);
         EXPECT_EQ(RemSize(r[1], QStringLiteral("out.png")), "20x40") << r[1].Log();
       }},
      {"SAVE",
       "flag K crops to the content and saves it at the content's size, whatever size is asked",
       {sized("K", "40")},
       sizeOf("20x40")},
      {"SAVE", "flag W makes the width at least the card's (59 pixels)", {sized("W", "20")}, sizeOf("59x27")},
      {"SAVE", "flag E makes the width at most the card's", {sized("E", "200")}, sizeOf("59x268")},
      {"SAVE", "flag B makes the height at least the card's (79 pixels)", {sized("B", "59", "10")}, sizeOf("59x79")},
      {"SAVE", "flag N makes the height at most the card's", {sized("N", "59", "300")}, sizeOf("59x79")},
      {"SAVE", "with W and E together only W counts", {sized("WE", "200")}, sizeOf("200x268")},
      {"SAVE", "with B and N together only B counts", {sized("BN", "59", "300")}, sizeOf("59x300")},
      {"SAVE",
       "a .tif name writes a TIFF file, in RGB; with flag C in CMYK",
       {kRemBlockCard + "SAVE=1,\"rgb.tif\"\nSAVE=1,\"cmyk.tif\",0,0,100%,100%,,,,,,,C\n"},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(RemTiffPhotometric(r[0].File(QStringLiteral("rgb.tif"))), 2) << r[0].Log();
         EXPECT_EQ(RemTiffPhotometric(r[0].File(QStringLiteral("cmyk.tif"))), 5);
       }},
      {"SAVE",
       "a .gif name writes a GIF file of the card; with a transparent colour that colour is transparent",
       {kRemBlockCard + "SAVE=1,\"card.gif\"\nSAVE=1,\"clear.gif\",0,0,100%,100%,#FFFFFF\n"},
       [](const QList<TClaimRun>& r) {
         // "GIF8" is the common start of both versions of the format, so either is accepted.
         EXPECT_TRUE(r[0].File(QStringLiteral("card.gif")).startsWith("GIF8")) << r[0].Log();
         const QImage card = r[0].Picture(QStringLiteral("card.gif")),
                      clear = r[0].Picture(QStringLiteral("clear.gif"));
         EXPECT_EQ(RemSize(r[0], QStringLiteral("card.gif")), "59x79");
         EXPECT_TRUE(RemRed(ClaimPixel(card, 0.5, 0.4)));
         // Pixel (2, 2) lies on the white margin, the colour made transparent in clear.gif.
         // QImage::pixel looks indexed colours up in the colour table, so the alpha is right for a
         // palette picture too.
         EXPECT_EQ(qAlpha(card.pixel(2, 2)), 255);
         ASSERT_FALSE(clear.isNull());
         EXPECT_EQ(qAlpha(clear.pixel(2, 2)), 0);
         // This point is inside the red block, at (29, 31) for 59 x 79 pixels: only the named
         // colour may become transparent.
         EXPECT_EQ(qAlpha(clear.pixel(clear.width() / 2, clear.height() * 2 / 5)), 255);
       }},
  };
}

// The column heights (opaque pixels) of a showcase picture at the left and
// right edges of the card that spans the fractions `from` to `to` of its width.
QPair<int, int> RemEdgeHeights(const QImage& row, double from, double to) {
  // Counts by alpha and not by colour, so the height of a card is measured against the transparent
  // ground of the row whatever is drawn on it.
  const auto height = [&](int x) {
    int opaque = 0;
    for (int y = 0; y < row.height(); ++y) opaque += qAlpha(row.pixel(x, y)) > 128;
    return opaque;
  };
  // The two edges start at the ends of the slice and move inwards over empty columns until they
  // meet the card.
  int left = int(from * (row.width() - 1)), right = int(to * (row.width() - 1));
  while (left < right && height(left) == 0) ++left;
  while (right > left && height(right) == 0) --right;
  // Measured one column inside each edge, because the outermost column of a slanted card may be
  // only partly covered.
  return {height(left + 1), height(right - 1)};
}

QList<TClaimGroup> RemOutputClaims() {
  // Small cards for long rows: 2 x 3 cm at 10 dots per inch.
  const auto row = [](int cards, const char* range) {
    // The calls of arg are chained, so each fills the lowest marker left: first the number of
    // cards, then the range. The range may name cards that are not built, as one claim below
    // needs.
    return QStringLiteral(
               "CARDSIZE=2,3\nCARDS=%1\nDPI=10\nRECTANGLE=,0,0,100%,100%,#1B2631,#AED6F1|#F5B7B1\n"
               "SAVESHOWCASE=row.png,%2\n")
        .arg(cards)
        .arg(QLatin1String(range));
  };
  return {
      {"SAVEPAGES",
       "a profile is attached to the JPEG pages of its kind: a CMYK one to CMYK pages (their colours go "
       "through it), an RGB one to RGB pages; one of the other kind is left out",
       {QStringLiteral("CARDSIZE=3,4\nCARDS=1\nDPI=30\nRECTANGLE=1,0,0,100%,100%,#000000,#AED6F1\n"
                       "SAVEPAGES=cmyk.jpg,ON,cmyk.icc\nSAVEPAGES=srgb.jpg,ON,srgb.icc\n"
                       "SAVEPAGES=rgb.jpg,OFF,cmyk.icc\nSAVEPAGES=rgbsrgb.jpg,OFF,srgb.icc\n"
                       "SAVEPAGES=plain.jpg,OFF\n")},
       [](const QList<TClaimRun>& r) {
         const TRemJpegHeader cmyk = RemJpegHeader(r[0].File(QStringLiteral("cmyk_1.jpg")));
         const TRemJpegHeader srgb = RemJpegHeader(r[0].File(QStringLiteral("srgb_1.jpg")));
         const TRemJpegHeader rgb = RemJpegHeader(r[0].File(QStringLiteral("rgb_1.jpg")));
         const TRemJpegHeader rgbSrgb = RemJpegHeader(r[0].File(QStringLiteral("rgbsrgb_1.jpg")));
         const TRemJpegHeader plain = RemJpegHeader(r[0].File(QStringLiteral("plain_1.jpg")));
         // The first four files cross both page kinds with both profile kinds. The fifth names no
         // profile and must have none, which shows that the profile in rgbsrgb comes from the
         // script and is not one the writer adds by itself.
         EXPECT_TRUE(cmyk.iccProfile) << r[0].Log();
         EXPECT_EQ(cmyk.components, 4);
         EXPECT_FALSE(srgb.iccProfile);
         // Leaving out the unsuitable profile must not change the kind of the page: it remains
         // CMYK with four components.
         EXPECT_EQ(srgb.components, 4);
         EXPECT_FALSE(rgb.iccProfile);
         EXPECT_EQ(rgb.components, 3);
         EXPECT_TRUE(rgbSrgb.iccProfile);
         EXPECT_EQ(rgbSrgb.components, 3);
         EXPECT_FALSE(plain.iccProfile);
       },
       {{QStringLiteral("cmyk.icc"), plyvane::test::CyanOnlyCmykProfile()},
        {QStringLiteral("srgb.icc"), QColorSpace(QColorSpace::SRgb).iccProfile()}}},
      {"SAVESHOWCASE",
       "a row holds 54 cards at most: the cards of the range after the 54th are left out",
       {row(56, "1-56"), row(56, "1-54"), row(56, "1-53")},
       [](const QList<TClaimRun>& r) {
         const QImage all = r[0].Picture(QStringLiteral("row.png"));
         // Two null pictures compare equal, so without this stop the next check could pass when
         // nothing was written.
         ASSERT_FALSE(all.isNull()) << r[0].Log();
         EXPECT_EQ(all, r[1].Picture(QStringLiteral("row.png"))) << r[1].Log();
         // The row up to 53 must differ. This shows that the comparison notices one card more or
         // less, and that the limit is not lower than 54.
         EXPECT_NE(all, r[2].Picture(QStringLiteral("row.png")));
       }},
      {"SAVESHOWCASE",
       "no built card in the range: \"No built card to show\", and nothing is written",
       {row(2, "5")},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("No built card to show"))) << r[0].Log();
         // Looks for the file itself, since a null picture could also mean a file that was written
         // but cannot be read.
         EXPECT_FALSE(QFileInfo::exists(r[0].folder + QStringLiteral("/row.png")));
       }},
      {"SAVESHOWCASE",
       "the cards left of the middle face right, those right of it face left, the middle one the viewer: a side "
       "card's outer edge stands nearer (taller) than its inner edge",
       {QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=3\nDPI=30\nRECTANGLE=1-3,0,0,100%,100%,#1B2631,#C0392B\n"
                       "SAVESHOWCASE=row.png,1-3,40,0\n")},
       [](const QList<TClaimRun>& r) {
         const QImage row = r[0].Picture(QStringLiteral("row.png"));
         ASSERT_FALSE(row.isNull()) << r[0].Log();
         // Each pair holds the heights at the left and at the right edge of one card, with the row
         // cut at 0.3 and 0.7 of its width into one slice per card.
         const QPair<int, int> left = RemEdgeHeights(row, 0, 0.3), middle = RemEdgeHeights(row, 0.3, 0.7),
                               right = RemEdgeHeights(row, 0.7, 1);
         // Ten pixels of difference are asked for, so that rounding at the edges cannot pass for
         // perspective. For the right card the comparison is turned round, as its outer edge is
         // the second value.
         EXPECT_GT(left.first, left.second + 10);
         EXPECT_EQ(middle.first, middle.second);
         EXPECT_LT(right.first + 10, right.second);
       }},
  };
}

// The dashes of a line drawn across a page picture near the row y: the
// lengths of its first six stretches of ink, each "L" (a dash, 3 pixels or
// more) or "S" (a dot), read on whichever of the rows y-1 to y+1 holds the
// most ink.
QString RemDashes(const QImage& page, int y) {
  QString best;
  int most = -1;
  // Rounding from centimetres can put a thin line one pixel off the computed row, so its
  // neighbours are tried too, kept within the page. On a tie the upper row wins.
  for (int row = std::max(0, y - 1); row <= std::min(page.height() - 1, y + 1); ++row) {
    QString dashes;
    int ink = 0, run = 0;
    // Runs one step past the last column, so that a stretch touching the right edge is closed and
    // counted as well. The width test comes first in the condition and keeps that step from
    // reading a pixel.
    for (int x = 0; x <= page.width(); ++x) {
      if (x < page.width() && qGray(page.pixel(x, row)) < 128) {
        ++run;
        ++ink;
        continue;
      }
      // The text stops at six letters but the ink is still counted to the end of the row, so the
      // choice of row rests on the whole line. Six letters show three periods of a two-part
      // pattern and two of a three-part one: LSLSLS, LSSLSS.
      if (run > 0 && dashes.size() < 6) dashes += run >= 3 ? u'L' : u'S';
      run = 0;
    }
    if (ink > most) {
      most = ink;
      best = dashes;
    }
  }
  return best;
}

QList<TClaimGroup> RemPageShapeClaims() {
  // A 20 x 20 cm page at 100 dots per inch (787 pixels), its small card in
  // the middle: lines 6 cm long 1, 2, 3, 4 and 5 cm from the top in the
  // styles 1 to 5, and a 4 cm box at the bottom left with one diagonal.
  const auto shapes = [](const char* diagonal) {
    // Only the letter of the diagonal varies; the styles are fixed digits in the text. The lines
    // end at 6 cm and the box at 5 cm, clear of the card in the middle, so no other ink falls on
    // the rows and points that are read.
    return QStringLiteral(
               "CARDSIZE=2,2\nCARDS=1\nDPI=100\nPAGE=20,20,PORTRAIT\nPAGESHAPE=0,1,6,0,1T,#000000\n"
               "PAGESHAPE=0,2,6,0,2T,#000000\nPAGESHAPE=0,3,6,0,3T,#000000\nPAGESHAPE=0,4,6,0,4T,#000000\n"
               "PAGESHAPE=0,5,6,0,5T,#000000\nPAGESHAPE=1,14,4,4,%1,#000000\n"
               "RECTANGLE=1,0,0,100%,100%,#AED6F1,#AED6F1\nSAVEPAGES=page.png\n")
        .arg(QLatin1String(diagonal));
  };
  // Centimetres to the nearest pixel at the script's 100 dots per inch: 1 cm is 39.37, so 39, and
  // 15 cm is 590.55, so 591. A change of DPI in the script must be made here too.
  const auto at = [](double cm) { return int(cm * 100 / 2.54 + 0.5); };
  return {
      {"PAGESHAPE",
       "the line styles 1 to 5 are solid, dotted, dashed, dash-dot and dash-dot-dot",
       {shapes("D")},
       [at](const QList<TClaimRun>& r) {
         const QImage page = r[0].Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(page.isNull()) << r[0].Log();
         // A solid line is a single stretch, so the text has one letter and not six.
         EXPECT_EQ(RemDashes(page, at(1)), "L");
         EXPECT_EQ(RemDashes(page, at(2)), "SSSSSS");
         EXPECT_EQ(RemDashes(page, at(3)), "LLLLLL");
         EXPECT_EQ(RemDashes(page, at(4)), "LSLSLS");
         EXPECT_EQ(RemDashes(page, at(5)), "LSSLSS");
       }},
      {"PAGESHAPE",
       "D draws one diagonal of the box and G the other",
       {shapes("D"), shapes("G")},
       [at](const QList<TClaimRun>& r) {
         const QImage d = r[0].Picture(QStringLiteral("page_1.png")), g = r[1].Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(d.isNull()) << r[0].Log();
         ASSERT_FALSE(g.isNull()) << r[1].Log();
         // Points on the diagonals a quarter of the way in from the corners.
         const QPoint falling(at(2), at(15)), rising(at(4), at(15));
         // Looks two pixels up and down, which allows for rounding of the slanted line. The box's
         // outline is 1 cm away, so it cannot be taken for the diagonal.
         const auto ink = [](const QImage& page, QPoint p) {
           for (int dy = -2; dy <= 2; ++dy)
             if (qGray(page.pixel(p.x(), p.y() + dy)) < 128) return true;
           return false;
         };
         // The box spans 1 to 5 cm across and 14 to 18 cm down, so the diagonal from the top left
         // passes (2, 15) and the other one (4, 15). Exactly one of the two points must have ink;
         // both diagonals or none would fail.
         EXPECT_NE(ink(d, falling), ink(d, rising));
         EXPECT_NE(ink(g, falling), ink(g, rising));
         // The test asks only that the letters differ, not which of them falls and which rises.
         EXPECT_NE(ink(d, falling), ink(g, falling)) << "D and G draw the same diagonal";
       }},
  };
}

// A 20 x 10 JPEG, red on the left and blue on the right; with an
// orientation, its EXIF data says so (6: turn it 90 degrees clockwise).
QByteArray RemHalvesJpeg(int orientation = 0) {
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(0xFFFF0000u);
  for (int y = 0; y < 10; ++y)
    for (int x = 10; x < 20; ++x) image.setPixel(x, y, 0xFF0000FFu);
  QByteArray jpeg = ClaimPictureBytes(image, "JPEG", 100);
  if (orientation == 0) return jpeg;
  // The lengths are given because the data contains zero bytes, at the first of which a plain C
  // string would end. The orientation is the one byte set between the two fixed parts.
  const QByteArray exif = QByteArray("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 25) +
                          char(orientation) + QByteArray("\0\0\0\0\0\0", 6);
  // The segment after the start marker has its length at offset 4, counted from there, so the sum
  // is the first byte behind it: 4 + 16 = 20 for a length of 16. This relies on the encoder
  // writing an application segment first.
  const qsizetype app0End = 4 + qFromBigEndian<quint16>(jpeg.constData() + 4);
  // A segment's length includes its own two bytes: 25 + 1 + 6 = 32 bytes of data give 34. It is
  // written high byte first, as JPEG asks.
  const quint16 length = quint16(exif.size() + 2);
  return jpeg.left(app0End) + "\xFF\xE1" + char(length >> 8) + char(length & 0xFF) + exif + jpeg.mid(app0End);
}

QList<TClaimGroup> RemImageClaims() {
  // A white card of 4 x 4 cm at 50 dots per inch, 79 pixels square.
  const QString card = QStringLiteral("CARDSIZE=4,4\nCARDS=1\nDPI=50\nRECTANGLE=1,0,0,100%,100%,#FFFFFF,#FFFFFF\n");
  // The lone black pixel has four white pixels or more on every side, so even two rounds of
  // smoothing stay within the 9 x 9 picture.
  QImage dot(9, 9, QImage::Format_RGB32);
  dot.fill(0xFFFFFFFFu);
  dot.setPixel(4, 4, 0xFF000000u);
  QImage black(10, 10, QImage::Format_RGB32);
  black.fill(0xFF000000u);
  // One set of files serves all the picture claims. dot.png shows the same dot as dot.bmp but is
  // saved from a format with an alpha channel, though each of its pixels is opaque; that is the
  // difference the claim on flag A needs.
  const QList<QPair<QString, QByteArray>> files = {
      {QStringLiteral("dot.bmp"), ClaimPictureBytes(dot, "BMP", 100)},
      {QStringLiteral("dot.png"), ClaimPngBytes(dot.convertToFormat(QImage::Format_ARGB32))},
      {QStringLiteral("black.bmp"), ClaimPictureBytes(black, "BMP", 100)},
      {QStringLiteral("turned.jpg"), RemHalvesJpeg(6)},
      {QStringLiteral("halves.jpg"), RemHalvesJpeg()}};
  const auto grey = [](QRgb colour) { return qGray(colour); };
  return {
      {"IMAGE",
       "flag A smooths the picture once: each pixel becomes the mean of its four neighbours, so a lone black "
       "pixel turns white and its four neighbours grey (191); AA smooths twice; a picture drawn with its own "
       "transparency is not smoothed",
       {card + "IMAGE=1,dot.bmp,1,1,,\n", card + "IMAGE=1,dot.bmp,1,1,,,0,A\n", card + "IMAGE=1,dot.bmp,1,1,,,0,AA\n",
        card + "IMAGE=1,dot.png,1,1,,,0,A\n"},
       [grey](const QList<TClaimRun>& r) {
         // The grey levels of the card around the picture's middle pixel.
         const auto levels = [&](const TClaimRun& run) {
           // The picture is placed 1 cm in, which is 20 pixels, so its nine rows and columns are
           // 20 to 28. Levels of 250 and more count as white and are dropped; sorting makes the
           // result independent of the order of reading. A missing card gives an empty list.
           const QImage drawn = run.Card(1);
           QList<int> found;
           for (int y = 20; y < 29; ++y)
             for (int x = 20; x < 29; ++x)
               if (!drawn.isNull() && grey(drawn.pixel(x, y)) < 250) found << grey(drawn.pixel(x, y));
           std::sort(found.begin(), found.end());
           return found;
         };
         // A single 0 also shows that the picture was drawn pixel for pixel, as scaling would have
         // blurred or multiplied the dot.
         EXPECT_EQ(levels(r[0]), QList<int>{0}) << r[0].Log();
         // Each neighbour has one black and three white pixels around it: 3 * 255 / 4 = 191. The
         // middle has four white ones and becomes white, so it drops out of the list.
         EXPECT_EQ(levels(r[1]), QList<int>({191, 191, 191, 191})) << r[1].Log();
         // By the same rule a second round gives 191 in the middle again, (191 + 191 + 255 + 255)
         // / 4 = 223 on the diagonals and 239 two pixels away. The check asks only for a result
         // unlike that of one round.
         EXPECT_NE(levels(r[2]), levels(r[1])) << r[2].Log();
         EXPECT_EQ(levels(r[3]), QList<int>{0}) << r[3].Log();
       },
       files},
      {"IMAGE",
       "flag I reads the turn from the file's EXIF data: a picture marked to be turned 90 degrees has its left half "
       "on top; without I it is drawn as stored",
       {card + "IMAGE=1,turned.jpg,0,0,100%,100%,0,I\n", card + "IMAGE=1,turned.jpg,0,0,100%,100%\n"},
       [](const QList<TClaimRun>& r) {
         const QImage turned = r[0].Card(1), stored = r[1].Card(1);
         ASSERT_FALSE(turned.isNull()) << r[0].Log();
         ASSERT_FALSE(stored.isNull()) << r[1].Log();
         // A clockwise quarter turn brings the left side to the top, so red must be above and blue
         // below. The second run draws the same file without the flag and must keep red on the
         // left.
         EXPECT_TRUE(RemRed(ClaimPixel(turned, 0.5, 0.2)));
         EXPECT_FALSE(RemRed(ClaimPixel(turned, 0.5, 0.8)));
         EXPECT_TRUE(RemRed(ClaimPixel(stored, 0.2, 0.5)));
         EXPECT_FALSE(RemRed(ClaimPixel(stored, 0.8, 0.5)));
       },
       files},
      {"IMAGE",
       "flag J reads the JPEG with the alternative reader, which gives the same picture",
       {card + "IMAGE=1,halves.jpg,0,0,100%,100%,0,J\n"},
       [](const QList<TClaimRun>& r) {
         const QImage drawn = r[0].Card(1);
         ASSERT_FALSE(drawn.isNull()) << r[0].Log();
         EXPECT_TRUE(RemRed(ClaimPixel(drawn, 0.2, 0.5)));
         // The right half is checked for being blue and not merely for not being red, so a white
         // or empty area would fail.
         EXPECT_GT(qBlue(ClaimPixel(drawn, 0.8, 0.5)), 200);
         EXPECT_LT(qRed(ClaimPixel(drawn, 0.8, 0.5)), 60);
       },
       files},
      {"IMAGE",
       "alpha 50@90 fades along the angle 90: 50 % opaque at the top, invisible at the bottom",
       {card + "IMAGE=1,black.bmp,0,0,100%,100%,0,,50@90\n"},
       [grey](const QList<TClaimRun>& r) {
         const QImage drawn = r[0].Card(1);
         ASSERT_FALSE(drawn.isNull()) << r[0].Log();
         // Inside the card's black border.
         EXPECT_NEAR(grey(drawn.pixel(39, 3)), 132, 8);
         EXPECT_NEAR(grey(drawn.pixel(39, 39)), 192, 8);
         EXPECT_GT(grey(drawn.pixel(39, 75)), 240);
       },
       files},
  };
}

}  // namespace

// A claim is tested only if its group is in one of these four lists. A new list has to be added to
// this sum.
TEST(RemainingClaims, TheOutputPagesRemainingSentencesHold) {
  CheckClaimGroups(RemSaveClaims() + RemOutputClaims() + RemPageShapeClaims() + RemImageClaims(),
                   FreshScratchFolder(QStringLiteral("remaining_claims")));
}

// Kept apart from the claims above because it starts the program with a German locale of its own,
// whatever the machine uses, and reads the text back from a PDF.
TEST(RemainingClaims, HeaderAndFooterWriteTheDateAndTimeAsTheLocaleDoes) {
  SCOPED_TRACE("HEADER and FOOTER: {D} is the short date and {T} the time with seconds, as the locale writes them");
  const QString folder = FreshScratchFolder(QStringLiteral("remaining_date_time"));
  const QString script = folder + QStringLiteral("/dates.voz");
  ASSERT_TRUE(
      WriteClaimFile(script, QByteArrayLiteral("CARDSIZE=6,8.8\nCARDS=1\nDPI=30\nPAGE=10,12,PORTRAIT\n"
                                               "HEADER=,{D},LEFT\nFOOTER=,{T},LEFT\n"
                                               "RECTANGLE=1,0,0,100%,100%,#AED6F1,#AED6F1\nSAVEPDF=dates.pdf\n")));
  const QLocale german(QLocale::German, QLocale::Germany);
  // The date is taken before and after the run, and either is accepted, so a run that passes
  // midnight does not fail.
  const QString before = german.toString(QDate::currentDate(), QLocale::ShortFormat);
  const plyvane::test::ProgramRun run =
      plyvane::test::RunPlyvaneWith({script, QStringLiteral("/CREATEPNG")},
                                    {{QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8")},
                                     {QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8")}},
                                    {QStringLiteral("LANGUAGE"), QStringLiteral("LC_TIME")}, folder);
  const QString after = german.toString(QDate::currentDate(), QLocale::ShortFormat);
  const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(folder + QStringLiteral("/dates.pdf"));
  ASSERT_TRUE(pdf) << (run.stdErr + run.stdOut).toStdString();
  // An empty rectangle asks Poppler for the text of the whole page. The card has no text, so the
  // header and the footer are the only lines, in this order from the top.
  const QStringList lines = pdf->page(0)->text(QRectF()).split(u'\n', Qt::SkipEmptyParts);
  // Must stop the test on failure, as both lines are read by index below.
  ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
  EXPECT_TRUE(lines[0].trimmed() == before || lines[0].trimmed() == after)
      << lines[0].toStdString() << " is not " << before.toStdString();
  // The moment of writing cannot be known here, so only the form is checked: 09:05:07 fits, while
  // 9:05:07 or a time without seconds does not.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(lines[1].trimmed()).hasMatch())
      << lines[1].toStdString();
}
