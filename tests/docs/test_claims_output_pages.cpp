// What the pages of the printed pages say (PAGE, PAGESHAPE, PAGETEXT,
// PAGEIMAGE, PAGEFONT, PAGEBREAK, HEADER, FOOTER, DUPLEX, PRINT and the
// sheet layouts): each behaviour sentence and each default a small script
// written from the page's words, all built in one run of the program, and
// the pages they left read back as page pictures (SAVEPAGES) or PDF files
// (their page count, page size in points and text, through poppler). No
// script prints: PRINT only chooses the cards of the pages.
#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QDate>
#include <QImage>
#include <functional>
#include <iterator>
#include <memory>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Page pictures and a PDF of every script: "page_1.png" ... and "deck.pdf".
const QString kOutPageWrite = QStringLiteral("SAVEPAGES=page.png\nSAVEPDF=deck.pdf\n");

// Cards on a small paper that holds one 6 x 8.8 cm card a page, inside the
// usual 1 cm margins: card n is printed on page n.
QString OutOneCardPages(int cards) {
  // QString::arg replaces each %1 in the text, so one number fills both the card count and the end
  // of the rectangle's range; the % of 100% is followed by a comma and stays as it is. Inside the
  // margins 8 x 10 cm are free, and a second card would need 12 cm across or 17.6 cm down. No
  // output lines are included: the claims append kOutPageWrite after their own lines.
  return QStringLiteral(
             "CARDS=%1\nCARDSIZE=6,8.8\nDPI=30\nPAGE=10,12,PORTRAIT\n"
             "RECTANGLE=1-%1,0,0,100%,100%,#000000,#D5F5E3\n")
      .arg(cards);
}

// Page numbers count from 1. The helpers below test the result with isNull() to learn that the run
// left no such page, so a missing picture must come back as a null image.
QImage OutPage(const TClaimRun& run, int n) {
  return run.Picture(QStringLiteral("page_%1.png").arg(n));
}

// The colour of page n at a point given in centimetres on a paper of the
// width and height given.
QRgb OutPageAtCm(const TClaimRun& run, int n, double x, double y, double width, double height) {
  // Centimetres become fractions of the paper, so the same point is found at whatever DPI the
  // script uses: 5 cm across a 10 cm paper is 0.5 of the picture's width. The width and height
  // passed must be those of the script's PAGE line, or the point lands elsewhere. Expected colours
  // are written as RRGGBB, without an alpha byte.
  return ClaimPixel(OutPage(run, n), x / width, y / height);
}

// The PDF file "deck.pdf" the run wrote.
std::unique_ptr<Poppler::Document> OutPdf(const TClaimRun& run) {
  // Poppler gives a null pointer when the file is absent or can't be read as a PDF, and each
  // caller has to test for that before asking for pages.
  return Poppler::Document::load(run.folder + QStringLiteral("/deck.pdf"));
}

int OutPdfPageCount(const TClaimRun& run) {
  // A missing PDF counts as -1 pages, which no claim expects, so the comparison fails with a clear
  // number instead of a crash on a null document.
  const auto doc = OutPdf(run);
  return doc ? doc->numPages() : -1;
}

// The size of the PDF's first page in whole points, "595x842".
std::string OutPdfPageSize(const TClaimRun& run) {
  // PDF sizes are in points, 72 to the inch, and rounding makes them comparable as text: A4 is 21
  // / 2.54 * 72 = 595.3 by 841.9 points, so "595x842". A missing document or one without pages
  // gives a text that matches no size.
  const auto doc = OutPdf(run);
  if (!doc || doc->numPages() < 1) return "(no page)";
  const QSizeF size = doc->page(0)->pageSizeF();
  return QStringLiteral("%1x%2").arg(qRound(size.width())).arg(qRound(size.height())).toStdString();
}

// The text of each page of a written PDF.
QStringList OutPdfTexts(const TClaimRun& run) {
  // The null rectangle asks poppler for the text of the whole page, and simplified() turns line
  // breaks and runs of spaces into single spaces, so separate texts on one page are joined by one
  // space. A page without text adds an empty string, which keeps the list as long as the page
  // count; a missing PDF gives one entry that no claim expects.
  const auto doc = OutPdf(run);
  if (!doc) return {QStringLiteral("(no PDF)")};
  QStringList texts;
  for (int i = 0; i < doc->numPages(); ++i) texts << doc->page(i)->text(QRectF()).simplified();
  return texts;
}

// Whether every page picture of the runs is the same, and there are as many.
bool OutPagesAlike(const TClaimRun& a, const TClaimRun& b) {
  // The loop has no upper bound because it ends at the first page that either run lacks, or at the
  // first pair that differs.
  for (int n = 1;; ++n) {
    const QImage pa = OutPage(a, n), pb = OutPage(b, n);
    // Both runs must run out of pages at the same number, and at least one page must have been
    // compared. With 2 and 3 pages, page 3 is null on one side only and the answer is false; two
    // runs that wrote no pictures stop at n = 1 and are not alike either.
    if (pa.isNull() || pb.isNull()) return pa.isNull() && pb.isNull() && n > 1;
    // QImage compares size and pixels exactly, without tolerance, so a single shifted or
    // differently smoothed pixel makes the pages differ.
    if (pa != pb) return false;
  }
}

// Takes the first run as the reference for the others, so a claim lists its plainest spelling or
// its default in first place. The signature is that of a check, which lets claims pass the
// function itself instead of a lambda. A list of one run compares nothing.
void ExpectOutPagesAlike(const QList<TClaimRun>& r) {
  for (int i = 1; i < r.size(); ++i) EXPECT_TRUE(OutPagesAlike(r[0], r[i])) << r[0].Log() << "\n" << r[i].Log();
}

// The counterpart for exactly the first two runs. The picture of page 1 is required first, because
// OutPagesAlike also answers false when the first run wrote no pages, and that must not pass for a
// difference.
void ExpectOutPagesDiffer(const QList<TClaimRun>& r) {
  ASSERT_FALSE(OutPage(r[0], 1).isNull()) << r[0].Log();
  EXPECT_FALSE(OutPagesAlike(r[0], r[1])) << r[1].Log();
}

// Whether a pixel of the colour lies in the part of the picture given in
// fractions of its width and height.
bool OutColourIn(const QImage& image, const QRectF& part, QRgb colour) {
  // A missing picture counts as not holding the colour.
  if (image.isNull()) return false;
  // The fractions are scaled by the last row or column index, so 0 is the first and 1 the last.
  // Both ends are included, which means that a rectangle of width 0 still scans one column: claims
  // use QRectF(0.3, 0, 0, 1) to look down the whole page at 30% of its width. The mask drops the
  // alpha byte before comparing, since pixel() returns it as 0xFF on opaque pictures.
  for (int y = int(part.top() * (image.height() - 1)); y <= int(part.bottom() * (image.height() - 1)); ++y)
    for (int x = int(part.left() * (image.width() - 1)); x <= int(part.right() * (image.width() - 1)); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == colour) return true;
  return false;
}

// Whether a pixel other than white lies in the part of the picture given
// in centimetres on a paper of the width and height given.
bool OutInkInCm(const QImage& image, const QRectF& cm, double width, double height) {
  // As with OutColourIn, a missing picture has no ink.
  if (image.isNull()) return false;
  // Same scan as OutColourIn, with the rectangle turned from centimetres into fractions first: 7.2
  // cm on a 10 cm paper is 0.72 of the last column's index. Smoothed, nearly white pixels count as
  // ink too, so the strips that claims expect to be blank keep some distance from drawn lines.
  for (int y = int(cm.top() / height * (image.height() - 1)); y <= int(cm.bottom() / height * (image.height() - 1));
       ++y)
    for (int x = int(cm.left() / width * (image.width() - 1)); x <= int(cm.right() / width * (image.width() - 1)); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu) return true;
  return false;
}

// The first and the last column, in fractions of the width, where a pixel of
// the colour lies between the rows at fy0 and fy1; -1 when there is none.
QPair<double, double> OutColourColumns(const QImage& image, double fy0, double fy1, QRgb colour) {
  // The -1 pair doubles as the mark for "nothing found yet" in the loop and as the answer when the
  // colour is absent. Callers have to rule it out before using the numbers as a position.
  QPair<double, double> found(-1, -1);
  if (image.isNull()) return found;
  // Columns are walked from left to right, which is what makes the first hit the left end and the
  // last hit the right end.
  for (int x = 0; x < image.width(); ++x)
    for (int y = int(fy0 * (image.height() - 1)); y <= int(fy1 * (image.height() - 1)); ++y)
      if ((image.pixel(x, y) & 0xFFFFFF) == colour) {
        // Dividing by the last column's index puts the result between 0 and 1, both reachable. The
        // left end is set once, while it is still negative; the right end is overwritten by each
        // later hit and so finishes at the rightmost column.
        const double fx = double(x) / (image.width() - 1);
        if (found.first < 0) found.first = fx;
        found.second = fx;
      }
  return found;
}

// A picture file of one colour, as a PNG file's bytes. Its bottom left
// pixel is white unless told: a picture without transparency is drawn
// without the colour of that pixel.
QByteArray OutPngOf(QRgb colour, int width, int height, QRgb corner = 0xFFFFFF) {
  // RGB32 has no alpha channel, so the PNG carries no transparency and the rule about the bottom
  // left pixel applies to it.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  // Row 0 is the top, so the last row holds the bottom left pixel, and it must be set after the
  // fill or the fill would cover it. The top byte makes the pixel opaque. Passing the fill colour
  // as the corner gives a picture that the rule leaves out entirely, which one PAGEIMAGE claim
  // uses.
  image.setPixel(0, height - 1, corner | 0xFF000000u);
  return ClaimPngBytes(image);
}

// The built-in sheet layouts as the table of the sheets page gives them:
// the card each was made for, its cards a page, and its paper's turn.
struct TOutLayout {
  // Written as it is after PAGE= in a script, and also used to name the layout in failure
  // messages.
  const char* layout;
  // Width and height in centimetres, kept as text because it goes unchanged after CARDSIZE=.
  const char* card;
  // Checked from both sides: this many cards must give one page, and one more must give two.
  int perPage;
  // True when the PDF page has to be wider than high.
  bool landscape;
};
// The order of the rows carries through: OutLayoutScripts writes two scripts for each row, and the
// last but two of the sheets claims finds them again by the row's index.
const TOutLayout kOutLayouts[] = {{"A4-poker", "6.35,8.89", 9, false},   {"letter-poker", "6.35,8.89", 9, false},
                                  {"A4-euro", "5.9,9.2", 9, false},      {"letter-euro", "5.9,9.2", 8, true},
                                  {"A4-bridge", "5.715,8.89", 10, true}, {"letter-bridge", "5.715,8.89", 9, false},
                                  {"A4-mini", "4.1,6.3", 21, true},      {"letter-mini", "4.1,6.3", 20, false},
                                  {"A4-square", "6.35,6.35", 12, false}, {"letter-square", "6.35,6.35", 12, false},
                                  {"A4-fold8", "6.35,8.89", 8, true},    {"letter-fold8", "6.35,8.89", 8, true}};

// For each built-in layout its cards a page, and one card more.
QStringList OutLayoutScripts() {
  // Row i of the table gives scripts 2 * i, a full page, and 2 * i + 1, one card more. The check
  // relies on that order. Chained arg() calls fill the lowest marker left, so card size, count and
  // layout must be given in this sequence. The DPI has no part in the result, since the check
  // reads only page counts and paper sizes from the PDF.
  QStringList scripts;
  for (const TOutLayout& l : kOutLayouts)
    for (const int cards : {l.perPage, l.perPage + 1})
      scripts << QStringLiteral("CARDSIZE=%1\nCARDS=%2\nDPI=10\nPAGE=%3\nSAVEPDF=deck.pdf\n")
                     .arg(QLatin1String(l.card))
                     .arg(cards)
                     .arg(QLatin1String(l.layout));
  return scripts;
}

// Builds the table of claims. An entry holds the command it belongs to, the sentence it proves,
// the scripts, the check and, where the scripts read them, extra files with their bytes. The check
// receives the runs in the order of the scripts, so r[1] belongs to the second script, and a
// script put in between moves the indexes of those after it.
QList<TClaimGroup> OutPageClaims() {
  // A4 at 60 dots per inch; nine 6 x 9 cm cards fill three columns and three rows.
  const QString nineCards =
      QStringLiteral("CARDSIZE=6,9\nCARDS=9\nDPI=60\nRECTANGLE=1-9,0,0,100%,100%,#C0392B,#C0392B\n") + kOutPageWrite;
  // One card a page makes page 1 odd and page 2 even, enough for the flags that tell the two
  // apart. Unlike nineCards, these scripts have no output lines yet, so a claim that forgets to
  // append kOutPageWrite leaves no pages to read.
  const QString twoPages = OutOneCardPages(2);
  const QString threePages = OutOneCardPages(3);
  // On A4 the single card lies from 1 to 7.3 cm across, so the outer centimetre on both sides and
  // the right part of the page stay free for looking at edges and paper colour.
  const QString edgeCard =
      QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=1\nDPI=30\nRECTANGLE=1,0,0,100%,100%,#000000,#FAD7A0\n");
  // Bleed of 3 mm around a poker card.
  const auto bleedCards = [](int n) {
    // The second rectangle lies 3 mm inside the first and must come after it, since it covers the
    // middle. What remains of #E6B0AA is a frame of bleed, and #AED6F1 fills the card at its trim
    // size of 6.3 x 8.9 cm. Finding or missing the frame's colour therefore tells whether the
    // bleed was cut.
    return QStringLiteral(
               "CARDSIZE=6.9,9.5\nCARDS=%1\nDPI=40\nRECTANGLE=1-%1,0,0,100%,100%,#C0392B,#E6B0AA\n"
               "RECTANGLE=1-%1,0.3,0.3,6.3,8.9,#1B4F72,#AED6F1\n")
        .arg(n);
  };
  const QString bleedCard = bleedCards(2);
  // Guides along every card edge, across the whole page, in red.
  const QString redGuides = QStringLiteral("BORDER=RECTANGLE,#000000,0,SOLID,#FF0000\n");
  // Four poker cards on the built-in A4 sheet.
  const QString poker4 = QStringLiteral(
      "CARDSIZE=6.35,8.89\nCARDS=4\nDPI=20\nPAGE=A4-poker\nRECTANGLE=1-4,0,0,100%,100%,#000000,#AED6F1\n");
  // One 4 x 6 cm tile on the layout of a file.
  const auto dieCards = [](const char* layout) {
    // The tile's outline and fill share one colour, so a sample anywhere on it reads the same. The
    // layout named here is one of the YAML files that the claim supplies along with its scripts.
    return QStringLiteral("CARDSIZE=4,6\nCARDS=1\nDPI=40\nPAGE=%1\nRECTANGLE=1,0,0,100%,100%,#AED6F1,#AED6F1\n")
               .arg(QLatin1String(layout)) +
           kOutPageWrite;
  };
  // A 2 cm card in the top left corner of a 10 x 12 cm paper, and a
  // shape's box from 4 to 8 cm across and 4 to 10 cm down.
  const auto shapeBox = [](const char* flags) {
    // The card ends 3 cm from the left and the top, clear of the box, and BORDER=NONE leaves no
    // border line. Ink in or around the box therefore comes from the shape being tested.
    return QStringLiteral(
               "CARDS=1\nCARDSIZE=2,2\nDPI=60\nBORDER=NONE\nPAGE=10,12,PORTRAIT\nPAGESHAPE=4,4,4,6,%1,#C0392B\n")
               .arg(QLatin1String(flags)) +
           kOutPageWrite;
  };
  // Two rows of one 4 cm card on a 10 x 12 cm paper, with guides, and the page flags.
  const auto guideHalf = [&](const char* flags) {
    // The guides cross the whole page, so red would show in both halves without a flag, and a flag
    // can be judged by which half has lost it.
    return QStringLiteral("CARDS=2\nCARDSIZE=4,4\nDPI=30\nPAGE=10,12,PORTRAIT,%1\n").arg(QLatin1String(flags)) +
           redGuides + "RECTANGLE=1-2,0,0,100%,100%,#000000,#D5F5E3\n" + kOutPageWrite;
  };
  return {
      // PAGE
      {"PAGE",
       "without PAGE the paper is A4 portrait, as PAGE=21,29.7,PORTRAIT writes it",
       {nineCards, nineCards + "PAGE=21,29.7,PORTRAIT\n"},
       [](const QList<TClaimRun>& r) {
         // Pins the first run to real A4 before comparing. Likeness alone would also hold if both
         // scripts produced the same wrong paper.
         EXPECT_EQ(OutPdfPageSize(r[0]), "595x842") << r[0].Log();
         ExpectOutPagesAlike(r);
       }},
      {"PAGE",
       "LANDSCAPE turns the paper so that it is wider than high",
       {nineCards + "PAGE=21,29.7,LANDSCAPE\n"},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(OutPdfPageSize(r[0]), "842x595") << r[0].Log(); }},
      {"PAGE",
       "a length with its own unit: 8.5in by 11in is US letter whatever UNIT says, px counts pixels at the DPI",
       {nineCards + "UNIT=MM\nPAGE=8.5in,11in,PORTRAIT\n", nineCards + "PAGE=600px,1200px,PORTRAIT\n"},
       [](const QList<TClaimRun>& r) {
         // 8.5 and 11 inches times 72 are 612 and 792 points. The script sets UNIT=MM before the
         // PAGE line: had the unit of the script won, 8.5 mm would have come out as 24 points.
         EXPECT_EQ(OutPdfPageSize(r[0]), "612x792") << r[0].Log();
         // 600 pixels at 60 dots per inch are 10 inches, 720 points.
         EXPECT_EQ(OutPdfPageSize(r[1]), "720x1440") << r[1].Log();
       }},
      {"PAGE",
       "flags H and V centre the block of cards across and down the page",
       {nineCards + "PAGE=21,29.7,PORTRAIT,HV\n", nineCards + "PAGE=21,29.7,PORTRAIT\n"},
       [](const QList<TClaimRun>& r) {
         // Three 6 cm columns leave 3 cm, 1.5 cm each side; three 9 cm rows
         // leave 2.7 cm, 1.35 cm above and below. Without the flags the
         // margins are 1 cm.
         for (const auto& [x, y, centred, plain] :
              {std::tuple{1.2, 5.0, 0xFFFFFFu, 0xC0392Bu}, std::tuple{1.8, 5.0, 0xC0392Bu, 0xC0392Bu},
               std::tuple{19.8, 5.0, 0xFFFFFFu, 0xFFFFFFu}, std::tuple{19.2, 5.0, 0xC0392Bu, 0xFFFFFFu},
               std::tuple{5.0, 1.15, 0xFFFFFFu, 0xC0392Bu}, std::tuple{5.0, 1.6, 0xC0392Bu, 0xC0392Bu},
               std::tuple{5.0, 28.5, 0xFFFFFFu, 0xFFFFFFu}, std::tuple{5.0, 28.2, 0xC0392Bu, 0xFFFFFFu}}) {
           // Points come in pairs around each side of the block. On the left, 1.2 cm is card only
           // with the 1 cm margin and 1.8 cm is card in both runs. On the right the plain block
           // ends at 19 cm and the centred one at 19.5, so 19.2 tells them apart. Likewise 1.15 cm
           // at the top, and 28.2 cm at the bottom, where the blocks end at 28 and 28.35 cm.
           EXPECT_EQ(OutPageAtCm(r[0], 1, x, y, 21, 29.7), centred) << x << "," << y << " cm, HV";
           EXPECT_EQ(OutPageAtCm(r[1], 1, x, y, 21, 29.7), plain) << x << "," << y << " cm, no flags";
         }
       }},
      {"PAGE",
       "the paper colour left out, empty or written #FFFFFF is white",
       {nineCards + "PAGE=21,29.7,PORTRAIT\n", nineCards + "PAGE=21,29.7,PORTRAIT,,\n",
        nineCards + "PAGE=21,29.7,PORTRAIT,,#FFFFFF\n"},
       ExpectOutPagesAlike},
      {"PAGE",
       "a | list of paper colours gives each page its own colour in turn",
       {threePages + "PAGE=10,12,PORTRAIT,,#F5B7B1|#AED6F1\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // The point lies about 1 mm from the corner, inside the margin, where nothing covers the
         // paper. Two colours for three pages show the list starting over: page 3 has the first
         // colour again.
         EXPECT_EQ(ClaimPixel(OutPage(r[0], 1), 0.01, 0.01), 0xF5B7B1u) << r[0].Log();
         EXPECT_EQ(ClaimPixel(OutPage(r[0], 2), 0.01, 0.01), 0xAED6F1u);
         EXPECT_EQ(ClaimPixel(OutPage(r[0], 3), 0.01, 0.01), 0xF5B7B1u);
       }},
      {"PAGE",
       "a card wider or higher than the paper is warned about once, at the PAGE line, however many outputs follow",
       {QStringLiteral("CARDSIZE=12,14\nCARDS=1\nDPI=10\nPAGE=10,12,PORTRAIT\n") + kOutPageWrite,
        QStringLiteral("CARDSIZE=25,4\nCARDS=1\nDPI=10\n") + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // The 12 x 14 cm card is too large for the 10 x 12 cm paper in both directions, so one
         // script must raise both warnings.
         for (const char* warning : {"the card width is greater than the page; one column is laid out",
                                     "the card height is greater than the page; one row is laid out"}) {
           const QStringList warned = r[0].log.filter(QLatin1String(warning));
           // Exactly one, although the script writes both pictures and a PDF. It is an ASSERT
           // because the next line reads the first entry.
           ASSERT_EQ(warned.size(), 1) << r[0].Log();
           // The 4 is the number of the PAGE line in the script, after CARDSIZE, CARDS and DPI.
           // Putting a line above PAGE in the script changes the expected number.
           EXPECT_TRUE(warned[0].contains(QStringLiteral(":4: warning: ") + QLatin1String(warning))) << r[0].Log();
         }
         // The oversized card is still laid out, as one column and one row, instead of being
         // dropped.
         EXPECT_EQ(OutPdfPageCount(r[0]), 1);
         // Without a PAGE line: of the script as a whole, once.
         EXPECT_EQ(r[1].log.filter(QStringLiteral("the card width is greater than the page")).size(), 1) << r[1].Log();
       }},
      {"PAGE",
       "the cards of the no-border range are drawn without the BORDER line",
       {QStringLiteral("CARDSIZE=3,3\nCARDS=2\nDPI=50\nBORDER=RECTANGLE,#1F618D,0.3\nPAGE=21,29.7,PORTRAIT,,,2\n"
                       "RECTANGLE=1-2,0,0,100%,100%,#FAD7A0,#FAD7A0\n")},
       [](const QList<TClaimRun>& r) {
         // The last field of the PAGE line, 2, is the no-border range. At 0.02 of a 3 cm card the
         // sample is 0.6 mm from the left side: there the 3 mm border shows on card 1, while card
         // 2 shows its own fill.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.02, 0.5), 0x1F618Du) << r[0].Log();
         EXPECT_EQ(ClaimPixel(r[0].Card(2), 0.02, 0.5), 0xFAD7A0u) << r[0].Log();
       }},
      {"PAGE",
       "the edge widths left out and written empty are 0",
       {edgeCard + "PAGE=21,29.7,PORTRAIT,,#FFFFFF,,#1F618D,1\n" + kOutPageWrite,
        edgeCard + "PAGE=21,29.7,PORTRAIT,,#FFFFFF,,#1F618D,1,,,\n" + kOutPageWrite,
        edgeCard + "PAGE=21,29.7,PORTRAIT,,#FFFFFF,,#1F618D,1,0,0,0\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // Empty fields have to be accepted silently. Refused ones could leave the same picture
         // but would be named in the log.
         EXPECT_FALSE(r[1].Logged(QStringLiteral("Invalid"))) << r[1].Log();
         // The first width is the left edge's, 1 cm here, and 0.5 cm is its middle.
         EXPECT_EQ(OutPageAtCm(r[1], 1, 0.5, 15, 21, 29.7), 0x1F618Du) << r[1].Log();
         // The same distance from the right side, where an edge of 1 cm would show if the empty
         // second width counted as anything but 0.
         EXPECT_EQ(OutPageAtCm(r[1], 1, 20.5, 15, 21, 29.7), 0xFFFFFFu);
         ExpectOutPagesAlike(r);
       }},
      {"PAGE",
       "an edge width written empty after an edge of an earlier PAGE line is 0 too",
       {edgeCard + "PAGE=21,29.7,PORTRAIT,,#FFFFFF,,#1F618D,1,1\nPAGE=21,29.7,PORTRAIT,,#FFFFFF,,#1F618D,1,\n" +
        kOutPageWrite},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(OutPageAtCm(r[0], 1, 20.5, 15, 21, 29.7), 0xFFFFFFu) << r[0].Log(); }},
      {"PAGE",
       "without an edge colour the edge widths draw no edges",
       // On grey paper, where edges of the colour they keep without one (white) would show.
       {edgeCard + "PAGE=21,29.7,PORTRAIT,,#F2F3F4,,,1,1,1,1\n" + kOutPageWrite,
        edgeCard + "PAGE=21,29.7,PORTRAIT,,#F2F3F4\n" + kOutPageWrite,
        edgeCard + "PAGE=21,29.7,PORTRAIT,,#F2F3F4,,#FFFFFF,1,1,1,1\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // The first script gives widths without a colour and must look like the one that names no
         // edges at all.
         EXPECT_TRUE(OutPagesAlike(r[0], r[1])) << r[0].Log();
         // The control for the line above: white edges that are really drawn do change the grey
         // page, so an edge drawn in the first run would have been noticed.
         EXPECT_FALSE(OutPagesAlike(r[0], r[2])) << "white edges written show: " << r[2].Log();
       }},
      {"PAGE",
       "flag M mirrors the margins on even pages",
       {QStringLiteral("CARDS=2\nCARDSIZE=6,8.8\nDPI=30\nPAGE=10.5,12,PORTRAIT,M\nMARGINS=1,3,1,1\n"
                       "RECTANGLE=1-2,0,0,100%,100%,#C0392B,#C0392B\n") +
        kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // Margins 1 and 3: on odd pages the card lies from 1 to 7 cm, on even pages from 3 to 9 cm.
         EXPECT_EQ(OutPageAtCm(r[0], 1, 2, 5, 10.5, 12), 0xC0392Bu) << r[0].Log();
         EXPECT_EQ(OutPageAtCm(r[0], 1, 8, 5, 10.5, 12), 0xFFFFFFu);
         // On page 2 the 3 cm margin has moved to the left, so the card begins at 3 cm. The points
         // at 2 and 8 cm were chosen because the card covers just one of them on either page.
         EXPECT_EQ(OutPageAtCm(r[0], 2, 2, 5, 10.5, 12), 0xFFFFFFu);
         EXPECT_EQ(OutPageAtCm(r[0], 2, 8, 5, 10.5, 12), 0xC0392Bu);
       }},
      {"PAGE",
       "with flag M the left and right edges change sides on even pages",
       {twoPages + "PAGE=10,12,PORTRAIT,M,,,#1F618D,0.5\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // The edge is 0.5 cm wide, so 0.25 and 9.75 cm are the middles of the two strips where it
         // can lie. The card ends at 9.8 cm, and 11 cm down there is nothing but paper and edge.
         EXPECT_EQ(OutPageAtCm(r[0], 1, 0.25, 11, 10, 12), 0x1F618Du) << r[0].Log();
         EXPECT_EQ(OutPageAtCm(r[0], 1, 9.75, 11, 10, 12), 0xFFFFFFu);
         EXPECT_EQ(OutPageAtCm(r[0], 2, 0.25, 11, 10, 12), 0xFFFFFFu);
         EXPECT_EQ(OutPageAtCm(r[0], 2, 9.75, 11, 10, 12), 0x1F618Du);
       }},
      {"PAGE",
       "flag E leaves the cut guides off even pages, O off odd pages",
       {twoPages + redGuides + "PAGE=10,12,PORTRAIT,E\n" + kOutPageWrite,
        twoPages + redGuides + "PAGE=10,12,PORTRAIT,O\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // The guide along the top of the card crosses the left margin 1 cm down.
         const auto guide = [](const TClaimRun& run, int n) {
           // A rectangle of width 0 scans one column, 0.3 cm from the left, through the rows from
           // 0.7 to 1.3 cm. That crosses the horizontal guide expected at 1 cm with room for its
           // rounding to a pixel, and meets no card, since those start at 1 cm.
           return OutColourIn(OutPage(run, n), QRectF(0.03, 0.7 / 12, 0, 0.6 / 12), 0xFF0000u);
         };
         // Both pages are looked at for both flags, so a flag that removed the guides everywhere,
         // or nowhere, would fail.
         EXPECT_TRUE(guide(r[0], 1)) << r[0].Log();
         EXPECT_FALSE(guide(r[0], 2));
         EXPECT_FALSE(guide(r[1], 1));
         EXPECT_TRUE(guide(r[1], 2));
       }},
      {"PAGE",
       "flag L leaves the cut guides off the left half of the page, R off the right, T off the top, B off the bottom",
       {guideHalf("L"), guideHalf("R"), guideHalf("T"), guideHalf("B")},
       [](const QList<TClaimRun>& r) {
         // The parts stop at 0.45 and begin again at 0.55. The tenth around the middle is left
         // unjudged, because a guide or a rounded pixel there belongs to neither half clearly.
         const QRectF left(0, 0, 0.45, 1), right(0.55, 0, 0.45, 1), top(0, 0, 1, 0.45), bottom(0, 0.55, 1, 0.45);
         // One row for each script, in the order L, R, T, B: first the half that must have lost
         // its guides, then the one that must have kept them.
         const QRectF halves[][2] = {{left, right}, {right, left}, {top, bottom}, {bottom, top}};
         for (int i = 0; i < 4; ++i) {
           EXPECT_FALSE(OutColourIn(OutPage(r[i], 1), halves[i][0], 0xFF0000u)) << i << r[i].Log();
           EXPECT_TRUE(OutColourIn(OutPage(r[i], 1), halves[i][1], 0xFF0000u)) << i;
         }
       }},
      {"PAGE",
       "of L, R, T and B only the first in that order counts",
       {guideHalf("TL"), guideHalf("L"), guideHalf("BRT"), guideHalf("R")},
       [](const QList<TClaimRun>& r) {
         // TL behaves as L and BRT as R, although another letter is written first in both. The
         // rank L, R, T, B decides, not the order in the script.
         EXPECT_TRUE(OutPagesAlike(r[0], r[1])) << r[0].Log();
         EXPECT_TRUE(OutPagesAlike(r[2], r[3])) << r[2].Log();
       }},
      {"PAGE",
       "flag U draws the coloured edges over the cut guides, and not with L, R, T or B",
       {twoPages + redGuides + "PAGE=10,12,PORTRAIT,,,,#1F618D,0,0,1.5\n" + kOutPageWrite,
        twoPages + redGuides + "PAGE=10,12,PORTRAIT,U,,,#1F618D,0,0,1.5\n" + kOutPageWrite,
        twoPages + redGuides + "PAGE=10,12,PORTRAIT,BU,,,#1F618D,0,0,1.5\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // The guide along the top of the card, 1 cm down, runs through the top edge.
         const QRectF band(0.3, 0.7 / 12, 0.4, 0.6 / 12);
         // The top edge reaches 1.5 cm down, so the guide at 1 cm runs through it, and the band
         // covers 3 to 7 cm across and 0.7 to 1.3 cm down. Without U the red guide stays visible
         // on the edge.
         EXPECT_TRUE(OutColourIn(OutPage(r[0], 1), band, 0xFF0000u)) << r[0].Log();
         EXPECT_FALSE(OutColourIn(OutPage(r[1], 1), band, 0xFF0000u)) << r[1].Log();
         // With BU the B keeps the guides off the bottom half only and U has no effect, so the
         // guide in the top edge is visible again.
         EXPECT_TRUE(OutColourIn(OutPage(r[2], 1), band, 0xFF0000u)) << r[2].Log();
         // Shows that the edge itself was drawn, so the missing red in the second run means
         // covered guides and not an empty page.
         EXPECT_EQ(OutPageAtCm(r[1], 1, 5, 0.3, 10, 12), 0x1F618Du);
       }},
      {"PAGE",
       "flag D leaves the coloured edges out of the free space when centring",
       {nineCards + "PAGE=21,29.7,PORTRAIT,HV,,,#1F618D,3\n", nineCards + "PAGE=21,29.7,PORTRAIT,HVD,,,#1F618D,3\n"},
       [](const QList<TClaimRun>& r) {
         // Without D the cards start 1.5 cm from the left, over the edge;
         // with it the 18 cm beside the edge hold them exactly, from 3 cm on.
         EXPECT_EQ(OutPageAtCm(r[0], 1, 2, 5, 21, 29.7), 0xC0392Bu) << r[0].Log();
         EXPECT_EQ(OutPageAtCm(r[1], 1, 2, 5, 21, 29.7), 0x1F618Du) << r[1].Log();
         EXPECT_EQ(OutPageAtCm(r[1], 1, 3.5, 5, 21, 29.7), 0xC0392Bu);
       }},
      {"PAGE",
       "on US letter flag C lays nine poker cards drawn with bleed on a page, without it six",
       {bleedCards(9) + "PAGE=8.5in,11in,PORTRAIT,HVC\n" + kOutPageWrite,
        bleedCards(9) + "PAGE=8.5in,11in,PORTRAIT,HV\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // Three rows decide it on a paper 27.94 cm high: cut to 8.9 cm they need 26.7 cm and fit,
         // with the bleed at 9.5 cm they need 28.5 cm and do not. Nine cards then go on as six and
         // three, two pages.
         EXPECT_EQ(OutPdfPageCount(r[0]), 1) << r[0].Log();
         EXPECT_EQ(OutPdfPageCount(r[1]), 2) << r[1].Log();
       }},
      {"PAGE",
       "the trim width may follow edge widths written empty",
       {bleedCard + "PAGE=8.5in,11in,PORTRAIT,HVC,,,,,,,,0.125in\n" + kOutPageWrite,
        bleedCard + "PAGE=8.5in,11in,PORTRAIT,HVC,,,,0,0,0,0,0.125in\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // Seven empty fields stand between the flags and the trim width: paper colour, no-border
         // range, edge colour and four edge widths. One comma more or less in the script would
         // turn 0.125in into another field.
         EXPECT_FALSE(r[0].Logged(QStringLiteral("Invalid"))) << r[0].Log();
         ExpectOutPagesAlike(r);
       }},
      {"PAGE",
       "flag C cuts 3 mm off each side when the trim width is left out or empty",
       {bleedCard + "PAGE=8.5in,11in,PORTRAIT,HVC\n" + kOutPageWrite,
        bleedCard + "PAGE=8.5in,11in,PORTRAIT,HVC,,,,0,0,0,0,\n" + kOutPageWrite,
        bleedCard + "PAGE=8.5in,11in,PORTRAIT,HVC,,,,0,0,0,0,3mm\n" + kOutPageWrite},
       ExpectOutPagesAlike},
      {"PAGE",
       "flag C lays the cards at their trim size: the bleed is cut off on the pages, the card files keep it",
       {bleedCard + "PAGE=8.5in,11in,PORTRAIT,HVC\n" + kOutPageWrite,
        bleedCard + "PAGE=8.5in,11in,PORTRAIT,HVC,,,,0,0,0,0,5mm\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         const QImage page = OutPage(r[0], 1);
         // Needed before the pixel loop: a null image has no rows, so the loop would find no bleed
         // and the claim would pass without a page.
         ASSERT_FALSE(page.isNull()) << r[0].Log();
         // No pixel of the bleed's colour is left on the page.
         bool bleed = false;
         for (int y = 0; y < page.height(); ++y)
           for (int x = 0; x < page.width(); ++x) bleed = bleed || (page.pixel(x, y) & 0xFFFFFF) == 0xE6B0AAu;
         EXPECT_FALSE(bleed);
         // The card file is sampled 0.02 of 6.9 cm, about 1.4 mm, from its left side. That lies
         // inside the 3 mm of bleed, which the file still has to show.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.02, 0.5), 0xE6B0AAu);
         // The default cuts the card to 6.3 cm across, 5 mm a side to 5.9 cm, so the given width
         // must change the page.
         EXPECT_FALSE(OutPagesAlike(r[0], r[1])) << "a wider trim width cuts more";
       }},
      {"PAGE",
       "its messages name what is wrong",
       {QStringLiteral("CARDSIZE=6,9\nCARDS=1\nDPI=20\nPAGE=21,29.7,SIDEWAYS,HX,#12,,#GG0000\n"
                       "PAGE=21,29.7,PORTRAIT,HV,,,,0,0,0,0,5mm\nPAGE=21,29.7,PORTRAIT,C,,,,0,0,0,0,0\n")},
       [](const QList<TClaimRun>& r) {
         // The first PAGE line supplies the wrong orientation, flags and two colours, which shows
         // that one mistake does not hide the next. The other two lines give a trim width without
         // flag C and one of 0. The texts are matched letter for letter, including the two spaces
         // before "flags" in the second.
         for (const char* message :
              {"Invalid orientation <SIDEWAYS>", "Invalid PAGE  flags <HX>", "Invalid color <#12>",
               "Invalid color <#GG0000>", "Invalid PAGE trim width without flag C <5mm>",
               "Invalid PAGE trim width, it must be more than 0 <0>"})
           EXPECT_TRUE(r[0].Logged(QString::fromUtf8(message))) << message << "\n" << r[0].Log();
       }},

      {"PAGE",
       "flag C cuts the bleed off the sheets of DISPLAY too",
       {bleedCards(2) + "PAGE=21,29.7,PORTRAIT,HVC\nDISPLAY=sheet.png,1,2\n",
        bleedCards(2) + "PAGE=21,29.7,PORTRAIT,HV\nDISPLAY=sheet.png,1,2\n"},
       [](const QList<TClaimRun>& r) {
         // Two cards side by side at 40 dots per inch: 6.3 x 8.9 cm cut, 6.9 x 9.5 cm whole.
         const QImage cut = r[0].Picture(QStringLiteral("sheet.png")),
                      whole = r[1].Picture(QStringLiteral("sheet.png"));
         // Required first so that a missing sheet is reported with its log rather than as a width
         // of 0.
         ASSERT_FALSE(cut.isNull()) << r[0].Log();
         // 2 * 6.3 / 2.54 * 40 is 198.4 pixels, against 217.3 for the uncut pair. The tolerance of
         // one pixel allows for rounding and is far smaller than the difference of 19.
         EXPECT_NEAR(cut.width(), 2 * 6.3 / 2.54 * 40, 1);
         EXPECT_NEAR(cut.height(), 8.9 / 2.54 * 40, 1);
         EXPECT_NEAR(whole.width(), 2 * 6.9 / 2.54 * 40, 1) << r[1].Log();
         EXPECT_NEAR(whole.height(), 9.5 / 2.54 * 40, 1);
       }},

      // PAGESHAPE
      {"PAGESHAPE",
       "flag E draws on odd pages only, O on even pages only, F on the first page, Q on the last",
       {threePages +
        "PAGESHAPE=0,0,0.6,0.6,EA,#C0392B\nPAGESHAPE=9.4,0,0.6,0.6,OA,#C0392B\n"
        "PAGESHAPE=0,11.4,0.6,0.6,FA,#C0392B\nPAGESHAPE=9.4,11.4,0.6,0.6,QA,#C0392B\n" +
        kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // One row for each PAGESHAPE line, in the order E, O, F, Q: a point inside its box of 0.6
         // cm in a corner of the paper, and the colour expected there on pages 1, 2 and 3. Three
         // pages are the fewest that separate F from E and Q from O, as page 3 is odd and last but
         // not first.
         const struct {
           double fx, fy;
           QRgb on1, on2, on3;
         } corners[] = {{0.01, 0.01, 0xC0392B, 0xFFFFFF, 0xC0392B},
                        {0.99, 0.01, 0xFFFFFF, 0xC0392B, 0xFFFFFF},
                        {0.01, 0.99, 0xC0392B, 0xFFFFFF, 0xFFFFFF},
                        {0.99, 0.99, 0xFFFFFF, 0xFFFFFF, 0xC0392B}};
         for (const auto& c : corners) {
           EXPECT_EQ(ClaimPixel(OutPage(r[0], 1), c.fx, c.fy), c.on1) << c.fx << "," << c.fy << r[0].Log();
           EXPECT_EQ(ClaimPixel(OutPage(r[0], 2), c.fx, c.fy), c.on2) << c.fx << "," << c.fy;
           EXPECT_EQ(ClaimPixel(OutPage(r[0], 3), c.fx, c.fy), c.on3) << c.fx << "," << c.fy;
         }
       }},
      {"PAGESHAPE",
       "M leaves the shapes that follow unfilled; S fills them again",
       {twoPages + "PAGESHAPE=7.5,0.5,2,2,MA,#C0392B\nPAGESHAPE=7.5,9.5,2,2,MSA,#C0392B\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // Both samples are the centres of their 2 x 2 cm boxes, which start at 7.5 cm and so stay
         // clear of the card's right side at 7 cm. In MSA the S follows the M within the same
         // flags and takes it back before A draws.
         EXPECT_EQ(OutPageAtCm(r[0], 1, 8.5, 1.5, 10, 12), 0xFFFFFFu) << r[0].Log();
         EXPECT_EQ(OutPageAtCm(r[0], 1, 8.5, 10.5, 10, 12), 0xC0392Bu);
       }},
      {"PAGESHAPE",
       "a percentage is of the page's width or height; H draws a line across the middle of the box",
       {twoPages + "PAGESHAPE=75%,0,25%,100%,A,#1F618D\nPAGESHAPE=0,0,100%,100%,H,#C0392B\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // 75% of 10 cm puts the filled box at 7.5 cm, and 0.8 of the width lies inside it.
         EXPECT_EQ(ClaimPixel(OutPage(r[0], 1), 0.8, 0.1), 0x1F618Du) << r[0].Log();
         // 7.2 cm is in the gap between the card, which ends at 7 cm, and the box.
         EXPECT_EQ(ClaimPixel(OutPage(r[0], 1), 0.72, 0.1), 0xFFFFFFu);
         // Down the same gap, a single column: the line across the middle of a 12 cm page is at 6
         // cm, inside the rows from 5.4 to 6.6, and the next check finds the rows above 4.8 cm
         // blank.
         EXPECT_TRUE(OutInkInCm(OutPage(r[0], 1), QRectF(7.2, 5.4, 0, 1.2), 10, 12));
         EXPECT_FALSE(OutInkInCm(OutPage(r[0], 1), QRectF(7.2, 0, 0, 4.8), 10, 12));
       }},

      {"PAGESHAPE",
       "T, B, L and R draw a side of the box, V a line down its middle, D a diagonal, I an ellipse",
       {shapeBox("T"), shapeBox("B"), shapeBox("L"), shapeBox("R"), shapeBox("V"), shapeBox("D"), shapeBox("MI")},
       [](const QList<TClaimRun>& r) {
         // The box runs from 4 to 8 cm across and from 4 to 10 cm down; the
         // strips lie 0.2 cm either side of its sides, middle lines and corners.
         const QRectF top(4.5, 3.8, 3, 0.4), bottom(4.5, 9.8, 3, 0.4), left(3.8, 4.5, 0.4, 5), right(7.8, 4.5, 0.4, 5),
             middle(5.8, 4.5, 0.4, 1), centre(5.8, 6.8, 0.4, 0.4), corner(4.2, 4.2, 0.4, 0.4);
         // One pair for each script, in the order T, B, L, R, V, D, MI: the strip that must hold
         // ink and one that must not. The diagonal goes through the centre whichever way it runs,
         // and misses the strip at the top because that starts 0.5 cm in from the corner. The
         // ellipse touches the left side, and M leaves its centre empty.
         const QList<QPair<QRectF, QRectF>> inkAndBlank = {{top, bottom},  {bottom, top}, {left, right}, {right, left},
                                                           {middle, left}, {centre, top}, {left, centre}};
         for (int i = 0; i < r.size(); ++i) {
           EXPECT_TRUE(OutInkInCm(OutPage(r[i], 1), inkAndBlank[i].first, 10, 12)) << i << r[i].Log();
           EXPECT_FALSE(OutInkInCm(OutPage(r[i], 1), inkAndBlank[i].second, 10, 12)) << i;
         }
         // Index 6 is the ellipse. A plain outline of the box would also ink the left side and
         // leave the centre blank, so this square just inside the corner is looked at too.
         EXPECT_FALSE(OutInkInCm(OutPage(r[6], 1), corner, 10, 12)) << "the ellipse leaves the corners";
       }},
      {"PAGESHAPE",
       "a line style applies to the shapes that follow it, not to those before",
       {shapeBox("MA"), shapeBox("M2A"), shapeBox("MA2")},
       [](const QList<TClaimRun>& r) {
         // The style must change the picture when it stands before the A, or the next comparison
         // would prove nothing: there the same 2 follows the A and has to leave the outline as it
         // was.
         EXPECT_FALSE(OutPagesAlike(r[0], r[1])) << "a dotted outline: " << r[1].Log();
         EXPECT_TRUE(OutPagesAlike(r[0], r[2])) << r[2].Log();
       }},
      {"PAGESHAPE",
       "a flag that is not one of the letters refuses the line: no shape is drawn",
       {twoPages + "PAGESHAPE=0,0,0.6,0.6,AX,#C0392B\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // The A before the wrong letter is valid by itself, yet it must not draw. The sample lies
         // inside the box it would have filled.
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid PAGESHAPE flags <AX>"))) << r[0].Log();
         EXPECT_EQ(ClaimPixel(OutPage(r[0], 1), 0.01, 0.01), 0xFFFFFFu);
       }},

      // PAGETEXT
      {"PAGETEXT",
       "the angle left out, written 0 or written as a decimal is 0",
       {twoPages + "PAGEFONT=DejaVu Sans,40,,#C0392B\nPAGETEXT=0,10,4,2,,\"Ab\"\n" + kOutPageWrite,
        twoPages + "PAGEFONT=DejaVu Sans,40,,#C0392B\nPAGETEXT=0,10,4,2,,\"Ab\",0\n" + kOutPageWrite,
        twoPages + "PAGEFONT=DejaVu Sans,40,,#C0392B\nPAGETEXT=0,10,4,2,,\"Ab\",12.5\n" + kOutPageWrite,
        twoPages + "PAGEFONT=DejaVu Sans,40,,#C0392B\nPAGETEXT=0,10,4,2,,\"Ab\",tilted\n" + kOutPageWrite},
       ExpectOutPagesAlike},
      {"PAGETEXT",
       "an angle turns the text",
       {twoPages + "PAGEFONT=DejaVu Sans,40,,#C0392B\nPAGETEXT=0,10,4,2,,\"Ab\"\n" + kOutPageWrite,
        twoPages + "PAGEFONT=DejaVu Sans,40,,#C0392B\nPAGETEXT=0,10,4,2,,\"Ab\",30\n" + kOutPageWrite},
       ExpectOutPagesDiffer},
      {"PAGETEXT",
       "without a flag the text is written on every page, in the PDF too",
       {twoPages + "PAGETEXT=0,10.5,100%,1,,\"Not for sale\"\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(OutPdfTexts(r[0]), QStringList({"Not for sale", "Not for sale"})) << r[0].Log();
       }},

      {"PAGETEXT",
       "the text is centred in its box",
       {twoPages + "PAGEFONT=DejaVu Sans,20,,#C0392B\nPAGETEXT=2,10,6,1.6,,\"██\"\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // Only the rows below the card, which ends at 9.8 cm, are searched. The text is two solid
         // blocks, so its exact colour reaches from one end of the text to the other and gives its
         // real width.
         const auto across = OutColourColumns(OutPage(r[0], 1), 9.8 / 12, 1, 0xC0392Bu);
         // Without the colour the pair is -1 and -1, and its middle would say nothing about
         // centring.
         ASSERT_GE(across.first, 0) << r[0].Log();
         // The box runs from 2 to 8 cm on a 10 cm paper, so its middle is 0.5; the tolerance is 2
         // mm.
         EXPECT_NEAR((across.first + across.second) / 2, 0.5, 0.02) << across.first << "-" << across.second;
         // The box is 10 to 11.6 cm down. The strip between the card and the box must be free of
         // text, as must the rest of the paper below the box.
         EXPECT_FALSE(OutColourIn(OutPage(r[0], 1), QRectF(0, 9.8 / 12, 1, 0.1 / 12), 0xC0392Bu)) << "not at the top";
         EXPECT_FALSE(OutColourIn(OutPage(r[0], 1), QRectF(0, 11.6 / 12, 1, 0.4 / 12), 0xC0392Bu)) << "nor below";
       }},
      {"PAGETEXT",
       "a flag other than E or O refuses the line",
       {twoPages + "PAGETEXT=0,10.5,100%,1,EX,\"Not for sale\"\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid PAGETEXT flags <EX>"))) << r[0].Log();
         // Two empty entries, not an empty list: the line is dropped, but both pages are still
         // written.
         EXPECT_EQ(OutPdfTexts(r[0]), QStringList({"", ""}));
       }},

      // PAGEFONT
      {"PAGEFONT",
       "without PAGEFONT page texts are in Arial, 10 points, black",
       {twoPages + "PAGETEXT=0,10,4,2,,\"Ab\"\n" + kOutPageWrite,
        twoPages + "PAGEFONT=Arial,10,,#000000\nPAGETEXT=0,10,4,2,,\"Ab\"\n" + kOutPageWrite},
       ExpectOutPagesAlike},
      {"PAGEFONT",
       "lines before it keep the font they had",
       {twoPages + "PAGETEXT=0,10,4,2,,\"Ab\"\nPAGEFONT=Arial,30,B,#C0392B\n" + kOutPageWrite,
        twoPages + "PAGETEXT=0,10,4,2,,\"Ab\"\n" + kOutPageWrite,
        twoPages + "PAGEFONT=Arial,30,B,#C0392B\nPAGETEXT=0,10,4,2,,\"Ab\"\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // The PAGEFONT after the text must change nothing.
         EXPECT_TRUE(OutPagesAlike(r[0], r[1])) << r[0].Log();
         // The same font placed before the text does change the page, so the likeness above is not
         // due to a font without visible effect.
         EXPECT_FALSE(OutPagesAlike(r[0], r[2])) << r[2].Log();
       }},
      {"PAGEFONT",
       "an empty colour is black and a size that is not a whole number is 10 points",
       {twoPages + "PAGEFONT=Arial,20.5,B,\nPAGETEXT=0,10,4,2,,\"Ab\"\n" + kOutPageWrite,
        twoPages + "PAGEFONT=Arial,10,B,#000000\nPAGETEXT=0,10,4,2,,\"Ab\"\n" + kOutPageWrite},
       ExpectOutPagesAlike},

      // PAGEIMAGE
      {"PAGEIMAGE",
       "the picture is stretched over the whole paper; flag P keeps its proportions",
       {twoPages + "PAGEIMAGE=blue.png\n" + kOutPageWrite, twoPages + "PAGEIMAGE=blue.png,P\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // 0.02 of the height is 0.24 cm from the top, in the strip that stays free when the
         // proportions are kept. The same point is read for both runs.
         EXPECT_EQ(ClaimPixel(OutPage(r[0], 1), 0.5, 0.02), 0x1F618Du) << r[0].Log();
         // The bottom right corner and not the bottom left, where the white pixel of the test
         // picture lies and is left out.
         EXPECT_EQ(ClaimPixel(OutPage(r[0], 1), 0.98, 0.98), 0x1F618Du);
         // A square picture on a 10 x 12 cm paper keeps 1 cm free above and below.
         EXPECT_EQ(ClaimPixel(OutPage(r[1], 1), 0.5, 0.02), 0xFFFFFFu) << r[1].Log();
         // With P the square still spans the full 10 cm across, so it reaches the side at mid
         // height.
         EXPECT_EQ(ClaimPixel(OutPage(r[1], 1), 0.98, 0.5), 0x1F618Du);
       },
       {{QStringLiteral("blue.png"), OutPngOf(0x1F618D, 20, 20)}}},
      {"PAGEIMAGE",
       "flag E leaves the picture off even pages, O off odd pages",
       {twoPages + "PAGEIMAGE=blue.png,E\n" + kOutPageWrite, twoPages + "PAGEIMAGE=blue.png,O\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // The corner is clear of the card, so it shows the picture where that is drawn and bare
         // paper where it is not.
         EXPECT_EQ(ClaimPixel(OutPage(r[0], 1), 0.98, 0.98), 0x1F618Du) << r[0].Log();
         EXPECT_EQ(ClaimPixel(OutPage(r[0], 2), 0.98, 0.98), 0xFFFFFFu);
         EXPECT_EQ(ClaimPixel(OutPage(r[1], 1), 0.98, 0.98), 0xFFFFFFu) << r[1].Log();
         EXPECT_EQ(ClaimPixel(OutPage(r[1], 2), 0.98, 0.98), 0x1F618Du);
       },
       {{QStringLiteral("blue.png"), OutPngOf(0x1F618D, 20, 20)}}},
      {"PAGEIMAGE",
       "flags left out are those of an earlier line; written empty there are none",
       {twoPages + "PAGEIMAGE=blue.png,E\nPAGEIMAGE=blue.png\n" + kOutPageWrite,
        twoPages + "PAGEIMAGE=blue.png,E\n" + kOutPageWrite,
        twoPages + "PAGEIMAGE=blue.png,E\nPAGEIMAGE=blue.png,\n" + kOutPageWrite,
        twoPages + "PAGEIMAGE=blue.png\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // The repeated line has no flags field and must keep the E, which makes the run look like
         // one with E alone.
         EXPECT_TRUE(OutPagesAlike(r[0], r[1])) << r[0].Log();
         // Here the repeated line ends in a comma: the field is present but empty, so the E is
         // dropped.
         EXPECT_TRUE(OutPagesAlike(r[2], r[3])) << r[2].Log();
         // Page 2 is the one that E would leave bare. Finding the picture there shows that the two
         // pairs above are two different results.
         EXPECT_EQ(ClaimPixel(OutPage(r[3], 2), 0.98, 0.98), 0x1F618Du) << "no flags: on every page";
       },
       {{QStringLiteral("blue.png"), OutPngOf(0x1F618D, 20, 20)}}},

      {"PAGEIMAGE",
       "the picture is drawn over the cards",
       {twoPages + "PAGEIMAGE=blue.png\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(OutPageAtCm(r[0], 1, 4, 5, 10, 12), 0x1F618Du) << r[0].Log(); },
       {{QStringLiteral("blue.png"), OutPngOf(0x1F618D, 20, 20)}}},
      {"PAGEIMAGE",
       "in a picture without transparency the colour of its bottom left pixel is left out",
       {twoPages + "PAGEIMAGE=allblue.png\n" + kOutPageWrite, twoPages + kOutPageWrite},
       ExpectOutPagesAlike,
       {{QStringLiteral("allblue.png"), OutPngOf(0x1F618D, 20, 20, 0x1F618D)}}},
      {"PAGEIMAGE",
       "a picture file that does not exist is warned about",
       {twoPages + "PAGEIMAGE=nofile.png\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // The log has to name the file, yet the build must still succeed: a missing page picture
         // is a warning and not an error.
         EXPECT_TRUE(r[0].Logged(QStringLiteral("nofile.png"))) << r[0].Log();
         EXPECT_TRUE(r[0].built);
       }},

      // PAGEBREAK
      {"PAGEBREAK",
       "a new page starts wherever the value changes, also back to an earlier value",
       {QStringLiteral("CARDSIZE=3,3\nCARDS=4\nDPI=30\nPAGEBREAK=A|A|B|A\n"
                       "RECTANGLE=1-4,0,0,100%,100%,#000000,#F5B7B1|#AED6F1|#ABEBC6|#F9E79F\n") +
        kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // The values A, A, B, A change twice, which makes three pages. Had cards been grouped by
         // value, card 4 would have joined cards 1 and 2 and left two.
         EXPECT_EQ(OutPdfPageCount(r[0]), 3) << r[0].Log();
         // Card 1 and card 2 side by side on page 1, card 3 and card 4 each first on theirs.
         EXPECT_EQ(OutPageAtCm(r[0], 1, 2.5, 2.5, 21, 29.7), 0xF5B7B1u);
         // Cards of 3 cm after a 1 cm margin have their middles at 2.5 and 5.5 cm, the first and
         // second place of a row.
         EXPECT_EQ(OutPageAtCm(r[0], 1, 5.5, 2.5, 21, 29.7), 0xAED6F1u);
         EXPECT_EQ(OutPageAtCm(r[0], 2, 2.5, 2.5, 21, 29.7), 0xABEBC6u);
         // The second place of page 2 is empty, so card 4 was not set beside card 3.
         EXPECT_EQ(OutPageAtCm(r[0], 2, 5.5, 2.5, 21, 29.7), 0xFFFFFFu);
         EXPECT_EQ(OutPageAtCm(r[0], 3, 2.5, 2.5, 21, 29.7), 0xF9E79Fu);
       }},
      {"PAGEBREAK",
       "the values may come from a label",
       {QStringLiteral("CARDSIZE=3,3\nCARDS=4\nDPI=30\n[kind]=A|A|B|B\nPAGEBREAK=[kind]\n"
                       "RECTANGLE=1-4,0,0,100%,100%,#000000,#F5B7B1\n") +
        kOutPageWrite},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(OutPdfPageCount(r[0]), 2) << r[0].Log(); }},

      // HEADER and FOOTER
      {"HEADER",
       "an empty range puts the header on every page, a range on its pages only",
       {threePages + "HEADER=,Sheet\nHEADER=2,Second\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // Pages 1 and 3 are compared whole, which also shows that "Second" is absent from them.
         // Page 2 is searched for both texts, without settling which comes first where two headers
         // share a place.
         const QStringList texts = OutPdfTexts(r[0]);
         ASSERT_EQ(texts.size(), 3) << r[0].Log();
         EXPECT_EQ(texts[0], QStringLiteral("Sheet"));
         EXPECT_TRUE(texts[1].contains(QStringLiteral("Sheet")) && texts[1].contains(QStringLiteral("Second")))
             << texts[1].toStdString();
         EXPECT_EQ(texts[2], QStringLiteral("Sheet"));
       }},
      {"HEADER",
       "the alignment left out is CENTER",
       {twoPages + "HEADER=,Sheet\n" + kOutPageWrite, twoPages + "HEADER=,Sheet,CENTER\n" + kOutPageWrite},
       ExpectOutPagesAlike},
      {"HEADER",
       "LEFT, CENTER and RIGHT place the text in the top margin, at the left, in the middle, at the right",
       {twoPages + "PAGEFONT=DejaVu Sans,20,,#C0392B\nHEADER=,█,LEFT\n" + kOutPageWrite,
        twoPages + "PAGEFONT=DejaVu Sans,20,,#C0392B\nHEADER=,█\n" + kOutPageWrite,
        twoPages + "PAGEFONT=DejaVu Sans,20,,#C0392B\nHEADER=,█,RIGHT\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // The rows searched are the first of the paper's 12 cm, the top margin, so a text placed
         // lower would count as missing. The solid block keeps the exact font colour across its
         // width.
         const auto left = OutColourColumns(OutPage(r[0], 1), 0, 1.0 / 12, 0xC0392Bu),
                    centre = OutColourColumns(OutPage(r[1], 1), 0, 1.0 / 12, 0xC0392Bu),
                    right = OutColourColumns(OutPage(r[2], 1), 0, 1.0 / 12, 0xC0392Bu);
         // The test for 0 or more is needed because the -1 of a missing text is also below 0.3.
         // The two checks after it fail on -1 by themselves.
         EXPECT_TRUE(left.first >= 0 && left.second < 0.3) << left.first << "-" << left.second << r[0].Log();
         // The block has to span the middle of the page, with one end on either side of 0.5.
         EXPECT_TRUE(centre.first < 0.5 && centre.second > 0.5) << centre.first << "-" << centre.second;
         EXPECT_TRUE(right.first > 0.7) << right.first << "-" << right.second;
       }},
      {"FOOTER",
       "{P} is the page number and {N} the number of pages; a range names pages",
       {threePages + "FOOTER=,Page {P} of {N},RIGHT\nFOOTER=2-3,Late\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // The text read back runs from left to right: "Late" has no alignment and is centred, so
         // it comes before the page number at the right although its line is the second in the
         // script. Page 1 lies outside the range 2-3 and has the number alone.
         EXPECT_EQ(OutPdfTexts(r[0]), QStringList({"Page 1 of 3", "Late Page 2 of 3", "Late Page 3 of 3"}))
             << r[0].Log();
       }},
      {"FOOTER",
       "the alignment left out is CENTER",
       {twoPages + "FOOTER=,Foot\n" + kOutPageWrite, twoPages + "FOOTER=,Foot,CENTER\n" + kOutPageWrite},
       ExpectOutPagesAlike},

      {"HEADER",
       "without PAGEFONT the header is in Arial, 10 points, black",
       {twoPages + "HEADER=,Sheet\n" + kOutPageWrite,
        twoPages + "PAGEFONT=Arial,10,,#000000\nHEADER=,Sheet\n" + kOutPageWrite},
       ExpectOutPagesAlike},
      {"FOOTER",
       "{D} is the date and {T} the time",
       {OutOneCardPages(1) + "FOOTER=,{D}|{T},LEFT\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         const QStringList texts = OutPdfTexts(r[0]);
         ASSERT_EQ(texts.size(), 1) << r[0].Log();
         // No opening brace may be left, which covers both {D} and {T} without depending on how
         // the date and time are written.
         EXPECT_FALSE(texts[0].contains(u'{')) << texts[0].toStdString();
         // The last two digits of the year are found in a short date as well as in a long one: for
         // 2031, "31" is in both "31" and "2031".
         EXPECT_TRUE(texts[0].contains(QString::number(QDate::currentDate().year() % 100))) << texts[0].toStdString();
       }},
      {"FOOTER",
       "labels in the text are replaced",
       {QStringLiteral("[deck]=Ember\n") + OutOneCardPages(1) + "FOOTER=,[deck] deck\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(OutPdfTexts(r[0]), QStringList({"Ember deck"})) << r[0].Log(); }},

      {"FOOTER",
       "a wrong range and a wrong or empty alignment are named and the line adds nothing",
       {twoPages + "FOOTER=1-x,Foot,MIDDLE\nHEADER=1-x,Head,MIDDLE\n" + kOutPageWrite,
        twoPages + "FOOTER=,Foot,\nHEADER=,Head,\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // Each message is expected twice, once from the FOOTER line and once from the HEADER
         // line. Both lines have a wrong range and a wrong alignment, so the first mistake must
         // not keep the second from being named.
         for (const char* message :
              {"Wrong range <1-x>", "Invalid alignment <MIDDLE>, only LEFT/CENTER/RIGHT are accepted"})
           EXPECT_EQ(r[0].log.filter(QString::fromUtf8(message)).size(), 2) << message << "\n" << r[0].Log();
         EXPECT_EQ(OutPdfTexts(r[0]), QStringList({"", ""}));
         // An empty alignment is refused as well.
         EXPECT_EQ(r[1].log.filter(QStringLiteral("Invalid alignment <>")).size(), 2) << r[1].Log();
         EXPECT_EQ(OutPdfTexts(r[1]), QStringList({"", ""}));
       }},

      {"HEADER, FOOTER, PAGETEXT and PAGEFONT",
       "the examples write their texts on their pages",
       {ClaimPageExample(QStringLiteral("HEADER"), 1) + kOutPageWrite,
        ClaimPageExample(QStringLiteral("FOOTER"), 1) + kOutPageWrite,
        ClaimPageExample(QStringLiteral("PAGETEXT"), 1) + kOutPageWrite,
        ClaimPageExample(QStringLiteral("PAGEFONT"), 1) + kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // One list for each script, in the same order. The texts are looked for inside the page's
         // text, so an example may print more than what is listed here.
         const QStringList texts[] = {{"Print and play sheet", "First page"},
                                      {"Ember deck", "Page 1 of 1"},
                                      {"Print and play edition - not for sale", "Cut along the guides"},
                                      {"Playtest sheet"}};
         for (int i = 0; i < 4; ++i) {
           const QStringList pages = OutPdfTexts(r[i]);
           // Ends the check when an example did not give exactly one page, since the texts are
           // then looked up in the first entry.
           ASSERT_EQ(pages.size(), 1) << i << r[i].Log();
           for (const QString& text : texts[i]) EXPECT_TRUE(pages[0].contains(text)) << pages[0].toStdString();
         }
       }},

      // DUPLEX and PRINT
      {"DUPLEX",
       "the number of copies left out is 1",
       {QStringLiteral(
            "CARDSIZE=6.3,8.8\nCARDS=4\nDPI=20\nRECTANGLE=1-4,0,0,100%,100%,#000000,#FDEBD0|#D6EAF8|#D5F5E3|#512E5F\n"
            "DUPLEX=1-3,4\nPRINT=DUPLEX\n") +
            kOutPageWrite,
        QStringLiteral(
            "CARDSIZE=6.3,8.8\nCARDS=4\nDPI=20\nRECTANGLE=1-4,0,0,100%,100%,#000000,#FDEBD0|#D6EAF8|#D5F5E3|#512E5F\n"
            "DUPLEX=1-3,4,1\nPRINT=DUPLEX\n") +
            kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // Three fronts fit on one page and their backs take the second. Fixing the count first
         // keeps two equally wrong results from passing as alike.
         EXPECT_EQ(OutPdfPageCount(r[0]), 2) << r[0].Log();
         ExpectOutPagesAlike(r);
       }},
      {"DUPLEX",
       "a number prints each front that many times; the back range 0 adds the fronts without backs",
       {QStringLiteral(
            "CARDSIZE=6.3,8.8\nCARDS=4\nDPI=20\nRECTANGLE=1-4,0,0,100%,100%,#000000,#FDEBD0|#D6EAF8|#D5F5E3|#512E5F\n"
            "DUPLEX=1-3,4,2\nPRINT=DUPLEX\n") +
            kOutPageWrite,
        QStringLiteral(
            "CARDSIZE=6.3,8.8\nCARDS=4\nDPI=20\nRECTANGLE=1-4,0,0,100%,100%,#000000,#FDEBD0|#D6EAF8|#D5F5E3|#512E5F\n"
            "DUPLEX=1-3,0\nPRINT=DUPLEX\n") +
            kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // Six fronts: the fifth place (the middle of the page) holds a card.
         EXPECT_NE(ClaimPixel(OutPage(r[0], 1), 0.5, 0.45), 0xFFFFFFu) << r[0].Log();
         // With 0 for the backs there is no second side, so the three fronts make a single page,
         // where the same fronts with a back make two.
         EXPECT_EQ(OutPdfPageCount(r[1]), 1) << r[1].Log();
       }},
      {"DUPLEX",
       "several DUPLEX lines add their cards one after another",
       {QStringLiteral(
            "CARDSIZE=6.3,8.8\nCARDS=4\nDPI=20\nRECTANGLE=1-4,0,0,100%,100%,#000000,#FDEBD0|#D6EAF8|#D5F5E3|#512E5F\n"
            "DUPLEX=1,4\nDUPLEX=2-3,4\nPRINT=DUPLEX\n") +
            kOutPageWrite,
        QStringLiteral(
            "CARDSIZE=6.3,8.8\nCARDS=4\nDPI=20\nRECTANGLE=1-4,0,0,100%,100%,#000000,#FDEBD0|#D6EAF8|#D5F5E3|#512E5F\n"
            "DUPLEX=1-3,4\nPRINT=DUPLEX\n") +
            kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // The same number of pages as a single line gives: the second DUPLEX line goes on filling
         // the sheet instead of starting a new one.
         EXPECT_EQ(OutPdfPageCount(r[0]), OutPdfPageCount(r[1])) << r[0].Log();
         // Cards of 6.3 x 8.8 cm put the first place from 1 to 7.3 cm across, and 0.15 of the
         // width is 3.15 cm. Half the width, read next, is 10.5 cm and lies in the second place.
         EXPECT_EQ(ClaimPixel(OutPage(r[0], 1), 0.15, 0.15), 0xFDEBD0u);
         EXPECT_NE(ClaimPixel(OutPage(r[0], 1), 0.5, 0.15), 0xFFFFFFu) << "card 2 follows card 1";
       }},
      {"PRINT",
       "the example's deck.pdf is one A4 page holding cards 2 and 3",
       {ClaimPageExample(QStringLiteral("PRINT"), 1)},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(OutPdfPageCount(r[0]), 1) << r[0].Log();
         EXPECT_EQ(OutPdfPageSize(r[0]), "595x842");
         // PRINT limits the card files as well as the page, so two files are left.
         EXPECT_EQ(r[0].CardFiles().size(), 2);
       }},
      {"PRINT",
       "a range prints only its cards, the first of them in the first place",
       {QStringLiteral(
            "CARDSIZE=6.3,8.8\nCARDS=4\nDPI=20\nRECTANGLE=1-4,0,0,100%,100%,#000000,#F5B7B1|#AED6F1|#ABEBC6|#F9E79F\n"
            "PRINT=2-3\n") +
        kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(OutPdfPageCount(r[0]), 1) << r[0].Log();
         // The three places of the first row have their middles near 4, 10.5 and 17 cm. Card 2
         // takes the first and card 3 the second; the white third shows that card 4 was left out.
         EXPECT_EQ(OutPageAtCm(r[0], 1, 4, 5, 21, 29.7), 0xAED6F1u);
         EXPECT_EQ(OutPageAtCm(r[0], 1, 10.5, 5, 21, 29.7), 0xABEBC6u);
         EXPECT_EQ(OutPageAtCm(r[0], 1, 17, 5, 21, 29.7), 0xFFFFFFu);
       }},
      {"PRINT",
       "with PRINT=DUPLEX the card files are the places of the pages, numbered on from the last card",
       {QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=5\nDPI=20\nRECTANGLE=1-5,0,0,100%,100%,#000000,#F5B7B1\n"
                       "DUPLEX=1-4,5\nPRINT=DUPLEX\n")},
       [](const QList<TClaimRun>& r) {
         const QStringList files = r[0].CardFiles();
         // The script has five cards, so the places are numbered from 6, and 15 of them end at 20.
         // The numbers are padded to the length of the highest, hence _06 here and plain _4 in the
         // FOLD claim below, which ends at 7.
         ASSERT_EQ(files.size(), 15) << files.join(u' ').toStdString() << r[0].Log();
         EXPECT_TRUE(files.first().endsWith(QStringLiteral("_06.png"))) << files.first().toStdString();
         EXPECT_TRUE(files.last().endsWith(QStringLiteral("_20.png"))) << files.last().toStdString();
         // The four fronts take numbers 6 to 9, so 10 is the first place after them and holds no
         // card.
         EXPECT_EQ(ClaimPixel(r[0].Card(10), 0.5, 0.5), 0xFFFFFFu) << "an empty place is a blank white card";
       }},
      {"PRINT",
       "with PRINT=FOLD the card files are each front followed by its back",
       {QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=3\nDPI=20\nRECTANGLE=1-3,0,0,100%,100%,#000000,#F5B7B1\n"
                       "FOLD=1-2,3,1,VA\nPRINT=FOLD\n")},
       [](const QList<TClaimRun>& r) {
         const QStringList files = r[0].CardFiles();
         // Two fronts, each with card 3 as its back, make four files. They follow the three cards
         // of the script and so run from 4 to 7.
         ASSERT_EQ(files.size(), 4) << files.join(u' ').toStdString() << r[0].Log();
         EXPECT_TRUE(files.first().endsWith(QStringLiteral("_4.png"))) << files.first().toStdString();
         EXPECT_TRUE(files.last().endsWith(QStringLiteral("_7.png"))) << files.last().toStdString();
       }},

      {"DUPLEX, PRINT and PAGEFONT",
       "their messages name what is wrong",
       {QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=4\nDPI=20\nDUPLEX=,4\nDUPLEX=1-3,4,two\nPRINT=1-x\n"
                       "PAGEFONT=Arial,10,X,#000000\nRECTANGLE=1-4,0,0,100%,100%,#000000,#F5B7B1\n"),
        QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=4\nDPI=20\nDUPLEX=1-3,4,\n")},
       [](const QList<TClaimRun>& r) {
         // In the order of the list: DUPLEX without a front range, a number of copies that is a
         // word, a PRINT range that is not a number, and the font style X. One script holds the
         // four mistakes, so none may stop the others from being reported.
         for (const char* message :
              {"Invalid empty range", "Invalid expression <two>", "Wrong range <1-x>", "Invalid style (B/I/U/S) <X>"})
           EXPECT_TRUE(r[0].Logged(QString::fromUtf8(message))) << message << "\n" << r[0].Log();
         // A number left out altogether means 1 copy, but a comma with nothing after it is a
         // mistake.
         EXPECT_TRUE(r[1].Logged(QStringLiteral("Invalid expression <>")))
             << "an empty number is refused: " << r[1].Log();
       }},

      // Sheet layouts
      {"sheets",
       "a built-in layout brings its paper: A4-fold8 is A4 landscape, letter-poker US letter",
       {QStringLiteral(
            "CARDSIZE=6.35,8.89\nCARDS=4\nDPI=20\nPAGE=A4-fold8\nRECTANGLE=1-4,0,0,100%,100%,#000000,#AED6F1\n") +
            kOutPageWrite,
        QStringLiteral("CARDSIZE=6.35,8.89\nCARDS=10\nDPI=20\nPAGE=letter-poker\n"
                       "RECTANGLE=1-10,0,0,100%,100%,#000000,#AED6F1\n") +
            kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // 842 points across and 595 down is A4 on its side, though the script names no
         // orientation; the paper comes from the layout.
         EXPECT_EQ(OutPdfPageSize(r[0]), "842x595") << r[0].Log();
         // Ten cards on nine places need a second page.
         EXPECT_EQ(OutPdfPageCount(r[1]), 2) << "nine poker cards a page: " << r[1].Log();
         EXPECT_EQ(OutPdfPageSize(r[1]), "612x792");
       }},
      {"sheets",
       "A4-fold8 puts the four fronts on the left half, their backs mirrored on the right",
       {QStringLiteral(
            "CARDSIZE=6.35,8.89\nCARDS=8\nDPI=20\nPAGE=A4-fold8\n"
            "RECTANGLE=1-8,0,0,100%,100%,#000000,#AED6F1|#AED6F1|#AED6F1|#AED6F1|#F5B7B1|#F5B7B1|#F5B7B1|#F5B7B1\n") +
        kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // Eight cards fill the sheet: cards 1 to 4 are blue fronts and cards 5 to 8 pink backs.
         // The checks after this one scan a whole column at 30% and another at 70% of the width,
         // each for its own colour and for the absence of the other.
         EXPECT_EQ(OutPdfPageCount(r[0]), 1) << r[0].Log();
         EXPECT_TRUE(OutColourIn(OutPage(r[0], 1), QRectF(0.3, 0, 0, 1), 0xAED6F1u)) << r[0].Log();
         EXPECT_FALSE(OutColourIn(OutPage(r[0], 1), QRectF(0.3, 0, 0, 1), 0xF5B7B1u));
         EXPECT_TRUE(OutColourIn(OutPage(r[0], 1), QRectF(0.7, 0, 0, 1), 0xF5B7B1u));
         EXPECT_FALSE(OutColourIn(OutPage(r[0], 1), QRectF(0.7, 0, 0, 1), 0xAED6F1u));
       }},
      {"sheets",
       "the header and footer bands are not drawn on a sheet; PAGETEXT lines are",
       {poker4 + "HEADER=,Head\nFOOTER=,Foot\nPAGETEXT=0,0,100%,1,,\"Sheet text\"\n" + kOutPageWrite},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(OutPdfTexts(r[0]), QStringList({"Sheet text"})) << r[0].Log(); }},
      {"sheets",
       "a card larger than the layout's is centred on its place and warned about once, at the PAGE line",
       {QStringLiteral("CARDSIZE=7,9.5\nCARDS=1\nDPI=20\nPAGE=A4-poker\nRECTANGLE=1,0,0,100%,100%,#000000,#AED6F1\n") +
        kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         const QStringList warned =
             r[0].log.filter(QStringLiteral("are larger than the sheet layout <A4-poker> was made for"));
         // One warning although two kinds of output are written; the next line reads the first
         // entry and needs it to exist.
         ASSERT_EQ(warned.size(), 1) << r[0].Log();
         EXPECT_TRUE(warned[0].contains(QStringLiteral(":4: warning: the cards (7 x 9.5 cm)"))) << r[0].Log();
         EXPECT_EQ(OutPdfPageCount(r[0]), 1);
       }},
      {"sheets",
       "flag C lays the cards at their trim size, cutting the bleed off",
       {QStringLiteral(
            "CARDSIZE=6.95,9.49\nCARDS=2\nDPI=40\nPAGE=A4-poker,C\n"
            "RECTANGLE=1-2,0,0,100%,100%,#C0392B,#E6B0AA\nRECTANGLE=1-2,0.3,0.3,6.35,8.89,#1B4F72,#AED6F1\n") +
        kOutPageWrite},
       [](const QList<TClaimRun>& r) {
         // Trimmed by the default 3 mm a side, 6.95 x 9.49 cm becomes 6.35 x 8.89 cm, exactly the
         // card of the layout. The size after cutting is what must be compared, or the warning
         // would appear.
         EXPECT_FALSE(r[0].Logged(QStringLiteral("larger than"))) << "a poker card with bleed fits: " << r[0].Log();
         // The full rectangle scans the whole page for the colour of the bleed; the next line
         // finds the card's own colour, which shows that the cards were drawn.
         EXPECT_FALSE(OutColourIn(OutPage(r[0], 1), QRectF(0, 0, 1, 1), 0xE6B0AAu)) << r[0].Log();
         EXPECT_TRUE(OutColourIn(OutPage(r[0], 1), QRectF(0, 0, 1, 1), 0xAED6F1u));
       }},
      {"sheets",
       "an unknown layout and a flag other than C are named",
       {QString(poker4).replace(QStringLiteral("PAGE=A4-poker"), QStringLiteral("PAGE=A4-nosuch")),
        QString(poker4).replace(QStringLiteral("PAGE=A4-poker"), QStringLiteral("PAGE=A4-poker,X"))},
       [](const QList<TClaimRun>& r) {
         // The message goes on with the names of the built-in layouts. Only its beginning is
         // matched, so a new layout does not break the claim.
         EXPECT_TRUE(r[0].Logged(QStringLiteral("PAGE: unknown sheet layout <A4-nosuch>, the built-in layouts are")))
             << r[0].Log();
         EXPECT_TRUE(r[1].Logged(QStringLiteral("Invalid PAGE flags <X>, only C are accepted"))) << r[1].Log();
       }},
      {"sheets",
       "a layout file's reference left out is top-left, its cuts' style, width, colour and place solid, 0.2 mm, "
       "#000000 and beneath",
       {dieCards("tile.yaml"), dieCards("written.yaml"), dieCards("centred.yaml")},
       [](const QList<TClaimRun>& r) {
         // Messages about a layout start with "PAGE:", so none of them means the short file was
         // accepted as it stands.
         EXPECT_FALSE(r[0].Logged(QStringLiteral("PAGE:"))) << r[0].Log();
         // 10 / 2.54 * 72 is 283.5 points, just under the half, so it rounds down to 283.
         EXPECT_EQ(OutPdfPageSize(r[0]), "283x283") << "10 x 10 cm";
         EXPECT_TRUE(OutPagesAlike(r[0], r[1])) << r[1].Log();
         // Without this control the likeness above could also come from a reference that is
         // ignored.
         EXPECT_FALSE(OutPagesAlike(r[0], r[2])) << "a centre reference places the tile elsewhere";
         // The tile from 1 to 5 cm across, 1 to 7 cm down; the cut line at 8 cm beneath nothing.
         EXPECT_EQ(OutPageAtCm(r[0], 1, 3, 4, 10, 10), 0xAED6F1u);
         // The strip lies 2 mm either side of the cut at 8 cm, well to the right of the tile,
         // which ends at 5 cm. Ink there can only be the cut line, drawn although no style, width
         // or colour is given.
         EXPECT_TRUE(OutInkInCm(OutPage(r[0], 1), QRectF(7.8, 2, 0.4, 1), 10, 10));
       },
       {{QStringLiteral("tile.yaml"),
         "paper: {width: 10cm, height: 10cm}\ncard: {width: 4cm, height: 6cm}\n"
         "slots:\n  - {x: 1cm, y: 1cm}\ncuts:\n  vertical: [8cm]\n"},
        {QStringLiteral("written.yaml"),
         "paper: {width: 10cm, height: 10cm}\ncard: {width: 4cm, height: 6cm}\nreference: top-left\n"
         "slots:\n  - {x: 1cm, y: 1cm}\ncuts:\n  vertical: [8cm]\n  style: solid\n  width: 0.2mm\n"
         "  color: \"#000000\"\n  place: beneath\n"},
        {QStringLiteral("centred.yaml"),
         "paper: {width: 10cm, height: 10cm}\ncard: {width: 4cm, height: 6cm}\nreference: centre\n"
         "slots:\n  - {x: 1cm, y: 1cm}\ncuts:\n  vertical: [8cm]\n"}}},
      {"sheets", "each built-in layout holds the cards a page its table gives, on paper turned as it says",
       OutLayoutScripts(),
       [](const QList<TClaimRun>& r) {
         // The loop reads runs 2 * i and 2 * i + 1, so there must be exactly two for each row of
         // the table.
         ASSERT_EQ(r.size(), 2 * int(std::size(kOutLayouts)));
         for (int i = 0; i < int(std::size(kOutLayouts)); ++i) {
           const TOutLayout& l = kOutLayouts[i];
           // Adds the layout's name to the failures of this turn of the loop, which would
           // otherwise show only page counts.
           SCOPED_TRACE(l.layout);
           // A layout with fewer places than the table says would need a second page here, and one
           // with more would still have room for the extra card checked next.
           EXPECT_EQ(OutPdfPageCount(r[2 * i]), 1) << l.perPage << " cards: a page full" << r[2 * i].Log();
           EXPECT_EQ(OutPdfPageCount(r[2 * i + 1]), 2) << "one card more";
           // The document is kept in a variable because its page is read from it below, and it is
           // tested for null before that.
           const auto doc = OutPdf(r[2 * i]);
           ASSERT_TRUE(doc);
           const QSizeF size = doc->page(0)->pageSizeF();
           EXPECT_EQ(size.width() > size.height(), l.landscape);
         }
       }},
      {"sheets",
       "a DISPLAY sheet that names a layout writes one file a sheet, as many pixels as the page picture",
       {QStringLiteral("CARDSIZE=6.35,8.89\nCARDS=10\nDPI=20\nRECTANGLE=1-10,0,0,100%,100%,#000000,#AED6F1\n"
                       "DISPLAY=sheet§.png,1,10,A4-poker\nPAGE=A4-poker\nSAVEPAGES=page.png\n")},
       [](const QList<TClaimRun>& r) {
         // The § in the file name gives way to the number of the sheet. Ten cards on a layout of
         // nine places make sheet1 and sheet2, and no sheet3.
         EXPECT_TRUE(r[0].OtherFiles().contains(QStringLiteral("sheet1.png"))) << r[0].Log();
         // A4 at 20 dpi: 165.35 x 233.86 pixels, each rounded up.
         EXPECT_EQ(r[0].Picture(QStringLiteral("sheet1.png")).size(), QSize(166, 234));
         // The page picture has the same size as the DISPLAY sheet, so both outputs round the
         // paper to pixels in the same way.
         EXPECT_EQ(r[0].Picture(QStringLiteral("page_1.png")).size(), QSize(166, 234));
         EXPECT_TRUE(r[0].OtherFiles().contains(QStringLiteral("sheet2.png")));
         EXPECT_FALSE(r[0].OtherFiles().contains(QStringLiteral("sheet3.png")));
       }},
      {"sheets",
       "margins and gaps do not apply to a layout",
       {QStringLiteral(
            "CARDSIZE=6.35,8.89\nCARDS=4\nDPI=20\nPAGE=A4-poker\nRECTANGLE=1-4,0,0,100%,100%,#000000,#AED6F1\n") +
            kOutPageWrite,
        QStringLiteral("CARDSIZE=6.35,8.89\nCARDS=4\nDPI=20\nPAGE=A4-poker\nMARGINS=3,3,3,3\nGAP=1,1\n"
                       "RECTANGLE=1-4,0,0,100%,100%,#000000,#AED6F1\n") +
            kOutPageWrite},
       ExpectOutPagesAlike},
  };
}

}  // namespace

TEST(OutputPagesClaims, WhatThePagesOfThePrintedPagesSayIsWhatTheProgramDoes) {
  // The whole table goes through this one call, so a new claim needs an entry in OutPageClaims and
  // no test of its own.
  CheckClaimGroups(OutPageClaims(), FreshScratchFolder(QStringLiteral("output_pages_claims")));
}

// PRINT's recipe: with the DUPLEX and PRINT lines in the section "duplex",
// one run writes the two-sided PDF and a run with the section switched off
// on the command line one file per card of the script.
TEST(OutputPagesClaims, PrintDuplexInASectionGivesThePdfOrOneFilePerCard) {
  // The folder differs from the one of the claims above, so the files of the two tests don't mix;
  // the two runs below share it.
  const QString work = FreshScratchFolder(QStringLiteral("output_pages_duplex_section"));
  // The name "deck" matters: the script has no SAVEPDF line, and both the deck.pdf that OutPdf
  // opens and the deck_1.png names expected below follow from it. The DUPLEX and PRINT lines stand
  // inside the section, so switching it off removes both at once.
  const TClaimScript deck{
      QStringLiteral("deck"),
      QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=5\nDPI=20\nRECTANGLE=1-4,0,0,100%,100%,#000000,#F5B7B1\n"
                     "RECTANGLE=5,0,0,100%,100%,#512E5F,#512E5F\nSECTION=duplex,ON\nDUPLEX=1-4,5\nPRINT=DUPLEX\n"
                     "ENDSECTION\n"),
      {}};
  // The script itself turns the section ON, so this run needs no switch for it.
  const TClaimRun pdf = RunClaimScript(deck, work, {QStringLiteral("/CREATEPDF")});
  EXPECT_EQ(pdf.exitStatus, 0) << pdf.Log();
  // Four fronts on one page and their backs on the other.
  EXPECT_EQ(OutPdfPageCount(pdf), 2) << pdf.Log();
  // The switch on the command line has to win over the ON written in the script.
  const TClaimRun cards = RunClaimScript(deck, work, {QStringLiteral("/(duplex)=OFF"), QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(cards.exitStatus, 0) << cards.Log();
  // The list is compared whole. With the section still on, the files would be the places of the
  // pages, numbered from 6, as the PRINT=DUPLEX claim shows; here they are the five cards of the
  // script.
  EXPECT_EQ(cards.CardFiles(), QStringList({"deck_1.png", "deck_2.png", "deck_3.png", "deck_4.png", "deck_5.png"}))
      << cards.Log();
  // Card 5, the back of the two-sided PDF, is now a card like the others and keeps its own dark
  // colour.
  EXPECT_EQ(ClaimPixel(cards.Card(5), 0.5, 0.5), 0x512E5Fu);
}
