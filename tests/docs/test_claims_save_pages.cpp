// What the pages of SAVE, SAVEPAGES and SAVESHOWCASE say of the files they
// write, checked against the program: each sentence and each default a small
// script written from the page's words, all built in one run of the program,
// and the files read back: their names, sizes, pixels and transparency.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Two cards of 3 x 4 cm at 50 dots per inch, 59 x 79 pixels, yellow and blue.
const QString kSaveTwoCards =
    QStringLiteral("CARDSIZE=3,4\nCARDS=2\nDPI=50\nRECTANGLE=1-2,0,0,100%,100%,#000000,#F9E79F|#AED6F1\n");

// A PNG file without an alpha channel.
QByteArray SaveOpaquePng() {
  // Format_RGB32 is what keeps alpha out of this picture. An ARGB32 image filled with the same
  // grey would look alike but give the mask a transparency channel, and the claim about a mask
  // without transparency would no longer test its case.
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(0xFF808080u);
  return ClaimPngBytes(image);
}

// A PNG mask whose left half is transparent and right half opaque.
QByteArray SaveHalfMaskPng() {
  QImage image(8, 8, QImage::Format_ARGB32);
  // The whole picture starts as opaque black, so the loop has to clear just the left columns; x =
  // 4 to 7 keep alpha 255 from this fill.
  image.fill(0xFF000000u);
  // Of the 8 columns, x = 0 to 3 become transparent, which puts the edge at half the width. The
  // mask claim reads the page at 0.25 and 0.75, well away from that edge, so smoothing while the
  // mask is stretched cannot disturb it.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) image.setPixel(x, y, 0x00000000u);
  return ClaimPngBytes(image);
}

// Looks for the name in the run's folder and does not open the file, so it also serves for names
// that must be absent. Claims about content need the helpers below.
bool SaveFileWritten(const TClaimRun& run, const QString& name) {
  return QFileInfo::exists(run.folder + u'/' + name);
}

// Gives the size as one text such as 59x79, so a single comparison covers both sides and a failure
// prints both numbers. A file that is missing or unreadable yields a text that matches no size, so
// the claim fails with a clear message.
std::string SaveFileSize(const TClaimRun& run, const QString& name) {
  const QImage picture = run.Picture(name);
  if (picture.isNull()) return "(no picture)";
  return QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height()).toStdString();
}

// The colour (without alpha) and the alpha of a written picture at a point
// given in fractions of its size.
QRgb SaveColourAt(const TClaimRun& run, const QString& name, double fx, double fy) {
  // Takes fractions, not pixels, so a claim can point at the middle of a card with 0.5, 0.5
  // whatever the resolution. The result is compared with plain RRGGBB values; use SaveAlphaAt for
  // the transparency of the same point.
  return ClaimPixel(run.Picture(name), fx, fy);
}

// Returns 0 to 255, or -1 when there is no picture. No real alpha is -1, so claims expecting 0 and
// claims expecting 255 both fail on a missing file.
int SaveAlphaAt(const TClaimRun& run, const QString& name, double fx, double fy) {
  const QImage picture = run.Picture(name);
  if (picture.isNull()) return -1;
  // The fractions run over 0 to size - 1, so 1.0 is the last pixel and not one past it: at a width
  // of 59, 0.5 gives int(0.5 * 58) = 29 and 1.0 gives 58. Values outside 0 to 1 would read outside
  // the image.
  return qAlpha(picture.pixel(int(fx * (picture.width() - 1)), int(fy * (picture.height() - 1))));
}

// Whether the runs wrote the same bytes under the name (and wrote it).
void ExpectSameFiles(const QList<TClaimRun>& r, const QString& name) {
  // Existence comes first because a file missing from all runs would otherwise compare equal. The
  // assertion leaves this helper alone; the claim that called it carries on with its next line.
  ASSERT_TRUE(SaveFileWritten(r[0], name)) << r[0].Log();
  // The first run is the reference and the others are held against it. Comparing bytes is stricter
  // than comparing pixels: the encoding, depth and stored resolution must agree too.
  for (int i = 1; i < r.size(); ++i) EXPECT_EQ(r[0].File(name), r[i].File(name)) << i << "\n" << r[i].Log();
}

// Whether the runs wrote pictures of the same pixels under the name.
void ExpectSamePictures(const QList<TClaimRun>& r, const QString& name) {
  // Two null images count as equal in Qt, so without this check a picture that no run wrote would
  // pass as the same.
  ASSERT_FALSE(r[0].Picture(name).isNull()) << r[0].Log();
  // Compares decoded images, for claims where the files may be encoded differently but must show
  // the same.
  for (int i = 1; i < r.size(); ++i) EXPECT_EQ(r[0].Picture(name), r[i].Picture(name)) << i << "\n" << r[i].Log();
}

// Builds the table of claims. An entry holds the page, the sentence, the scripts, the check and,
// where needed, files to lay beside the scripts. In a check, r[0] is the run of the first script,
// r[1] of the second and so on, so adding or reordering scripts means renumbering the check.
QList<TClaimGroup> SaveFileClaims() {
  // Three poker cards for the showcase, with round corners.
  const QString heroes = QStringLiteral(
      "CARDSIZE=6.3,8.8\nCARDS=3\nDPI=30\nCARDFILESTYLE=0.3\n"
      "RECTANGLE=1-3,0,0,100%,100%,#1B2631,#AED6F1|#F5B7B1|#ABEBC6\n");
  // The same cards drawn with 3 mm of red bleed.
  const QString bleedHeroes = QStringLiteral(
      "CARDSIZE=6.9,9.4\nCARDS=3\nDPI=60\nRECTANGLE=1-3,0,0,100%,100%,#C0392B,#C0392B\n"
      "RECTANGLE=1-3,0.3,0.3,6.3,8.8,#AED6F1,#AED6F1\n");
  // The checks are called after this function has returned, so they capture nothing from it. The
  // local scripts above are used up while the list is being built.
  return {
      // SAVE
      {"SAVE",
       "the first example writes each card whole, as the card is drawn",
       {ClaimPageExample(QStringLiteral("SAVE"), 1)},
       [](const QList<TClaimRun>& r) {
         // The script comes from the page itself, so these sizes and colours belong to its first
         // example; whoever edits that example has to change them here.
         EXPECT_EQ(SaveFileSize(r[0], QStringLiteral("card1.png")), "59x79") << r[0].Log();
         EXPECT_EQ(SaveFileSize(r[0], QStringLiteral("card2.png")), "59x79");
         EXPECT_EQ(SaveColourAt(r[0], QStringLiteral("card1.png"), 0.5, 0.5), 0xF9E79Fu);
         EXPECT_EQ(SaveColourAt(r[0], QStringLiteral("card2.png"), 0.5, 0.5), 0xAED6F1u);
         // The middle of the card must be opaque, since no transparent colour, mask or card file
         // style is expected to act on this example.
         EXPECT_EQ(SaveAlphaAt(r[0], QStringLiteral("card1.png"), 0.5, 0.5), 255);
       }},
      {"SAVE",
       "the second example writes the top half 200 pixels wide, its height in proportion",
       {ClaimPageExample(QStringLiteral("SAVE"), 2)},
       [](const QList<TClaimRun>& r) {
         const QImage top = r[0].Picture(QStringLiteral("top1.jpg"));
         // Stops this check before the sizes are read; a null image would report a width and
         // height of 0 and hide the real cause, which the log shows.
         ASSERT_FALSE(top.isNull()) << r[0].Log();
         // The width is the one the script asks for; the height that goes with it is calculated as
         // 40 * 200 / 59 = 135.6. A half of 39 rows would give 132 and an unrounded 39.5 rows 134,
         // so the expected 136 tells these cases apart.
         EXPECT_EQ(top.width(), 200);
         // The top half of a 59 x 79 pixel card is 59 x 40 pixels (39.5
         // rounded to even): 200 x 135.6 pixels.
         EXPECT_EQ(top.height(), 136);
         EXPECT_TRUE(SaveFileWritten(r[0], QStringLiteral("top2.jpg")));
       }},
      {"SAVE",
       "a transparent colour #RRGGBB makes that colour fully transparent; #AA alone the whole picture",
       {kSaveTwoCards + "RECTANGLE=1,0,0,50%,100%,#FFFFFF,#FFFFFF\nSAVE=1,\"white.png\",0,0,100%,100%,#FFFFFF\n"
                        "SAVE=1,\"half.png\",0,0,100%,100%,#80\n"},
       [](const QList<TClaimRun>& r) {
         // The extra rectangle paints the left half white before the file is saved with white as
         // the transparent colour. The point at 0.25 is column 14 of 59, inside that half.
         EXPECT_EQ(SaveAlphaAt(r[0], QStringLiteral("white.png"), 0.25, 0.5), 0) << r[0].Log();
         // Column 43 lies in the yellow half. It has to stay opaque, which shows that the colour
         // is matched and not the whole picture cleared.
         EXPECT_EQ(SaveAlphaAt(r[0], QStringLiteral("white.png"), 0.75, 0.5), 255);
         // Two hex digits alone are an alpha value: 80 is 128 of 255, and it reaches the yellow
         // half as well.
         EXPECT_EQ(SaveAlphaAt(r[0], QStringLiteral("half.png"), 0.75, 0.5), 0x80);
       }},
      {"SAVE",
       "a SAVE in the middle of the script saves the card as it is at that point",
       {kSaveTwoCards + "SAVE=1,\"before.png\"\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B\n"},
       [](const QList<TClaimRun>& r) {
         // Yellow is the card's first colour, so the file was made before the red rectangle of the
         // next line.
         EXPECT_EQ(SaveColourAt(r[0], QStringLiteral("before.png"), 0.5, 0.5), 0xF9E79Fu) << r[0].Log();
         // Proves that the red rectangle was drawn at all. Without it the yellow file above could
         // just mean that the second RECTANGLE had failed.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.5), 0xC0392Bu);
       }},
      {"SAVE",
       "a | list of names gives each card its own",
       {kSaveTwoCards + "SAVE=1-2,\"first.png|second.png\"\n"},
       [](const QList<TClaimRun>& r) {
         // The colours show which card went into which file: the first name belongs to yellow card
         // 1, the second to blue card 2. Checking that both files exist would miss swapped names.
         EXPECT_EQ(SaveColourAt(r[0], QStringLiteral("first.png"), 0.5, 0.5), 0xF9E79Fu) << r[0].Log();
         EXPECT_EQ(SaveColourAt(r[0], QStringLiteral("second.png"), 0.5, 0.5), 0xAED6F1u);
       }},
      {"SAVE",
       "the size and depth left out are the card's, 24 bits; the height left out follows the width",
       {kSaveTwoCards + "SAVE=1,\"c.png\"\nSAVE=1,\"w.png\",0,0,100%,100%,,,,30\n",
        kSaveTwoCards + "SAVE=1,\"c.png\",0,0,100%,100%,,,,,,24\nSAVE=1,\"w.png\",0,0,100%,100%,,,,30,40\n",
        kSaveTwoCards + "SAVE=1,\"c.png\",0,0,100%,100%,,,,59,79\n"},
       [](const QList<TClaimRun>& r) {
         // Leaves out the third script, which names a size of 59 by 79 and is compared by pixels
         // further down. The first two must agree byte for byte, so the depth of 24 really is the
         // default.
         ExpectSameFiles(r.mid(0, 2), QStringLiteral("c.png"));
         // A width of 30 gives a height of 30 * 79 / 59 = 40.2, thus 40, the number the second
         // script writes out.
         EXPECT_EQ(SaveFileSize(r[0], QStringLiteral("w.png")), "30x40");
         ExpectSamePictures(r.mid(0, 2), QStringLiteral("w.png"));
         // Naming the card's own size must not change the pixels. The third script writes no
         // w.png, so it takes no part in the comparison above.
         EXPECT_EQ(r[0].Picture(QStringLiteral("c.png")), r[2].Picture(QStringLiteral("c.png"))) << r[2].Log();
       }},
      {"SAVE",
       "the part and the level may be left out but not left empty",
       {kSaveTwoCards + "SAVE=1,\"a.png\",,,,\nSAVE=1,\"b.png\",0,0,100%,100%,,,,,,,K,\n"},
       [](const QList<TClaimRun>& r) {
         // Five is the sum over both lines: four empty values for the part after a.png, and one
         // empty level after the K of b.png. The six empty values between the part and K are
         // allowed and must add no message.
         EXPECT_EQ(r[0].log.filter(QStringLiteral("Invalid expression <>")).size(), 5) << r[0].Log();
       }},
      {"SAVE",
       "the level left out is 0",
       {kSaveTwoCards + "RECTANGLE=1,1,1,1,1,#C0392B,#C0392B\nSAVE=1,\"k.png\",0,0,100%,100%,,,,,,,K\n",
        kSaveTwoCards + "RECTANGLE=1,1,1,1,1,#C0392B,#C0392B\nSAVE=1,\"k.png\",0,0,100%,100%,,,,,,,K,0\n"},
       [](const QList<TClaimRun>& r) { ExpectSameFiles(r, QStringLiteral("k.png")); }},
      {"SAVE",
       "K crops to what differs from the top left pixel and saves at the cropped size",
       {QStringLiteral("CARDSIZE=3,4\nCARDS=1\nDPI=50\nBORDER=NONE\nRECTANGLE=1,1,1,1,2,#C0392B,#C0392B\n"
                       "SAVE=1,\"k.png\",0,0,100%,100%,,,,,,,K\n")},
       [](const QList<TClaimRun>& r) {
         const QImage k = r[0].Picture(QStringLiteral("k.png"));
         // The crop cannot be measured without a picture, so the check ends here when K wrote
         // none.
         ASSERT_FALSE(k.isNull()) << r[0].Log();
         // 1 x 2 cm at 50 dots per inch: about 20 x 39 pixels.
         EXPECT_NEAR(k.width(), 20, 2);
         // The two pixels of play leave room for the rounding of the rectangle's edges and its
         // outline. An uncropped card would be 59 x 79 and fail by far.
         EXPECT_NEAR(k.height(), 39, 2);
         // The middle of the cropped picture must be the red rectangle, so the crop kept the right
         // part and not just a part of the right size.
         EXPECT_EQ(ClaimPixel(k, 0.5, 0.5), 0xC0392Bu);
       }},
      {"SAVE",
       "R turns the picture a quarter, T half way",
       {kSaveTwoCards + "SAVE=1,\"r.png\",0,0,100%,100%,,,,,,,R\nSAVE=1,\"t.png\",0,0,100%,100%,,,,,,,T\n"},
       [](const QList<TClaimRun>& r) {
         // A quarter turn swaps the sides, 59x79 becoming 79x59, while a half turn keeps them.
         EXPECT_EQ(SaveFileSize(r[0], QStringLiteral("r.png")), "79x59") << r[0].Log();
         EXPECT_EQ(SaveFileSize(r[0], QStringLiteral("t.png")), "59x79");
       }},
      {"SAVE",
       "F deletes the file at the end of the build",
       {kSaveTwoCards + "SAVE=1,\"gone.png\",0,0,100%,100%,,,,,,,F\n"},
       [](const QList<TClaimRun>& r) {
         // A build that failed would leave no file either, so the missing file below counts only
         // together with a finished build.
         EXPECT_TRUE(r[0].built) << r[0].Log();
         EXPECT_FALSE(SaveFileWritten(r[0], QStringLiteral("gone.png")));
       }},
      {"SAVE",
       "a zip file receives the picture at the end of the build; with F the picture is only in the zip file",
       {kSaveTwoCards + "SAVE=1,\"zipped.png\",0,0,100%,100%,,\"cards.zip\",,,,,F\n"
                        "SAVE=2,\"kept.png\",0,0,100%,100%,,\"cards.zip\"\n"},
       [](const QList<TClaimRun>& r) {
         // The exact list matters: zipped.png must be gone because of its F flag, and kept.png
         // must still lie beside the zip file although it went into it too.
         EXPECT_EQ(r[0].OtherFiles(), QStringList({"cards.zip", "kept.png"})) << r[0].Log();
         const QByteArray zip = r[0].File(QStringLiteral("cards.zip"));
         // A zip file stores the names of its entries uncompressed, so a search of the bytes finds
         // them without unpacking.
         EXPECT_TRUE(zip.contains("zipped.png") && zip.contains("kept.png"));
       }},
      {"SAVE",
       "a mask without transparency is named and the picture is saved without it",
       {kSaveTwoCards + "SAVE=1,\"masked.png\",0,0,100%,100%,,,\"opaque.png\"\n"},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Mask file does not contain transparency info."))) << r[0].Log();
         // The picture is still written and stays opaque, so an unusable mask costs a message and
         // not the file.
         EXPECT_EQ(SaveAlphaAt(r[0], QStringLiteral("masked.png"), 0.5, 0.5), 255);
       },
       {{QStringLiteral("opaque.png"), SaveOpaquePng()}}},
      {"SAVE",
       "a name with another extension is written as BMP",
       {kSaveTwoCards + "SAVE=1,\"card.xyz\"\n"},
       [](const QList<TClaimRun>& r) {
         // The extension is replaced, not added to: card.xyz becomes card.bmp. On failure the list
         // of files shows which name was used.
         EXPECT_TRUE(SaveFileWritten(r[0], QStringLiteral("card.bmp"))) << r[0].OtherFiles().join(u' ').toStdString();
         EXPECT_FALSE(SaveFileWritten(r[0], QStringLiteral("card.xyz")));
       }},
      {"SAVE",
       "a flag that is not one of the letters is named",
       {kSaveTwoCards + "SAVE=1,\"z.png\",0,0,100%,100%,,,,,,,Z\n"},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid SAVE flags <Z>"))) << r[0].Log();
       }},
      {"SAVE",
       "with three parameters the third names a card file style; plain gives square corners, an unknown one is named",
       {kSaveTwoCards + "CARDFILESTYLE=0.5\nSAVE=1,\"plain.png\",plain\nSAVE=1,\"round.png\",rounded\n"},
       [](const QList<TClaimRun>& r) {
         // The style line sets round corners of 0.5 for the card, so an opaque corner pixel can
         // come about only if plain overrides it for this file.
         EXPECT_EQ(SaveAlphaAt(r[0], QStringLiteral("plain.png"), 0, 0), 255) << r[0].Log();
         EXPECT_TRUE(r[0].Logged(
             QStringLiteral("Unknown card file style <rounded>, name it in a CARDFILESTYLE line above, or use plain")))
             << r[0].Log();
       }},

      // SAVEPAGES
      {"SAVEPAGES",
       "one file a page, the page number before the extension",
       {QStringLiteral("CARDSIZE=6,8.8\nCARDS=3\nDPI=20\nPAGE=10,12,PORTRAIT\n"
                       "RECTANGLE=1-3,0,0,100%,100%,#000000,#AED6F1\nSAVEPAGES=sheet.png\n")},
       [](const QList<TClaimRun>& r) {
         // A page of 10 x 12 cm holds one card of 6 x 8.8 cm, as two would need 12 cm across or
         // 17.6 cm down. Three cards therefore make three pages, numbered from 1.
         EXPECT_EQ(r[0].OtherFiles(), QStringList({"sheet_1.png", "sheet_2.png", "sheet_3.png"})) << r[0].Log();
       }},
      {"SAVEPAGES",
       "the pages are pictures of the paper at the deck's DPI",
       {kSaveTwoCards + "SAVEPAGES=page.png\n"},
       [](const QList<TClaimRun>& r) {
         // A4 at 50 dots per inch: 413.4 by 584.6 pixels, rounded up.
         EXPECT_EQ(SaveFileSize(r[0], QStringLiteral("page_1.png")), "414x585") << r[0].Log();
         // The first card 1 cm from the top left corner.
         EXPECT_EQ(SaveColourAt(r[0], QStringLiteral("page_1.png"), 2.5 / 21, 3 / 29.7), 0xF9E79Fu);
       }},
      {"SAVEPAGES",
       "a name ending in another extension is written as BMP",
       {kSaveTwoCards + "SAVEPAGES=page.gif\n"},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(r[0].OtherFiles(), QStringList({"page_1.bmp"})) << r[0].Log(); }},
      {"SAVEPAGES",
       "CMYK left out is OFF; ON writes other JPEG files",
       {kSaveTwoCards + "SAVEPAGES=page.jpg\n", kSaveTwoCards + "SAVEPAGES=page.jpg,OFF\n",
        kSaveTwoCards + "SAVEPAGES=page.jpg,ON\n"},
       [](const QList<TClaimRun>& r) {
         // Run 0 leaves the switch out and run 1 writes OFF; equal bytes mean that OFF is the
         // default. Run 2, with ON, is held against them separately.
         ExpectSameFiles(r.mid(0, 2), QStringLiteral("page_1.jpg"));
         EXPECT_NE(r[0].File(QStringLiteral("page_1.jpg")), r[2].File(QStringLiteral("page_1.jpg"))) << r[2].Log();
       }},
      {"SAVEPAGES",
       "a transparent colour makes that colour of the PNG pages transparent",
       {kSaveTwoCards + "SAVEPAGES=page.png,OFF,,#FFFFFF\n"},
       [](const QList<TClaimRun>& r) {
         // The point at 0.9, 0.9 is 18.9 cm across and 26.7 cm down on A4, bare white paper far
         // below the two cards.
         EXPECT_EQ(SaveAlphaAt(r[0], QStringLiteral("page_1.png"), 0.9, 0.9), 0) << r[0].Log();
         // This point is 2.5 cm across and 3 cm down, inside the yellow card 1, whose colour
         // differs from the transparent one and so stays opaque.
         EXPECT_EQ(SaveAlphaAt(r[0], QStringLiteral("page_1.png"), 2.5 / 21, 3 / 29.7), 255);
       }},
      {"SAVEPAGES",
       "a mask file's transparency becomes the pages' transparency",
       {kSaveTwoCards + "SAVEPAGES=page.png,OFF,,,mask.png\n"},
       [](const QList<TClaimRun>& r) {
         // The mask is 8 pixels wide and the page 414, so it is stretched over the paper: its left
         // half clears the left half of the page, at 0.25.
         EXPECT_EQ(SaveAlphaAt(r[0], QStringLiteral("page_1.png"), 0.25, 0.5), 0) << r[0].Log();
         EXPECT_EQ(SaveAlphaAt(r[0], QStringLiteral("page_1.png"), 0.75, 0.5), 255);
       },
       {{QStringLiteral("mask.png"), SaveHalfMaskPng()}}},
      {"SAVEPAGES",
       "a switch other than ON or OFF and a profile that does not exist are named",
       {kSaveTwoCards + "SAVEPAGES=page.jpg,MAYBE\nSAVEPAGES=other.jpg,ON,nofile.icc\n"},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid CMYK value <MAYBE>"))) << r[0].Log();
         // The path that follows differs from machine to machine, so just the start of the message
         // is compared.
         EXPECT_TRUE(r[0].Logged(QStringLiteral("ICC profile not found: "))) << r[0].Log();
       }},

      // SAVESHOWCASE
      {"SAVESHOWCASE",
       "the example shows its three cards in card order, left to right, on a transparent picture",
       {ClaimPageExample(QStringLiteral("SAVESHOWCASE"), 1)},
       [](const QList<TClaimRun>& r) {
         const QImage row = r[0].Picture(QStringLiteral("showcase.png"));
         ASSERT_FALSE(row.isNull()) << r[0].Log();
         EXPECT_EQ(SaveAlphaAt(r[0], QStringLiteral("showcase.png"), 0, 0), 0);
         // The first column where each card's colour shows.
         const auto firstColumn = [&](QRgb colour) {
           // Goes column by column, so the first hit is the leftmost one. Asking for the exact
           // colour at full alpha passes over blended edges and faded reflections.
           for (int x = 0; x < row.width(); ++x)
             for (int y = 0; y < row.height(); ++y)
               if ((row.pixel(x, y) & 0xFFFFFF) == colour && qAlpha(row.pixel(x, y)) == 255) return x;
           // Stands for a colour that is nowhere in the picture.
           return -1;
         };
         const int knight = firstColumn(0xAED6F1), archer = firstColumn(0xF5B7B1), healer = firstColumn(0xABEBC6);
         // With the first column at 0 or more, the two strict comparisons below also prove that
         // the other colours were found, since -1 could not be greater.
         EXPECT_GE(knight, 0);
         EXPECT_LT(knight, archer);
         EXPECT_LT(archer, healer);
       }},
      {"SAVESHOWCASE",
       "the range, turn angle and reflection left out are every built card, 25 degrees and 30 %",
       {heroes + "SAVESHOWCASE=row.png\n", heroes + "SAVESHOWCASE=row.png,1-3,25,30\n"},
       [](const QList<TClaimRun>& r) { ExpectSamePictures(r, QStringLiteral("row.png")); }},
      {"SAVESHOWCASE",
       "another angle or reflection gives another picture",
       {heroes + "SAVESHOWCASE=row.png\n", heroes + "SAVESHOWCASE=row.png,1-3,0,30\n",
        heroes + "SAVESHOWCASE=row.png,1-3,25,0\n"},
       [](const QList<TClaimRun>& r) {
         const QImage row = r[0].Picture(QStringLiteral("row.png"));
         // Needed before the two inequality checks, because a missing reference would differ from
         // both pictures and let them pass.
         ASSERT_FALSE(row.isNull()) << r[0].Log();
         // Run 1 changes the angle alone, from 25 to 0, and run 2 the reflection alone, from 30 to
         // 0, so each difference has one cause.
         EXPECT_NE(row, r[1].Picture(QStringLiteral("row.png"))) << r[1].Log();
         EXPECT_NE(row, r[2].Picture(QStringLiteral("row.png"))) << r[2].Log();
       }},
      {"SAVESHOWCASE",
       "outside the cards the picture is transparent; a fill colour fills it",
       {heroes + "SAVESHOWCASE=row.png\n", heroes + "SAVESHOWCASE=row.png,1-3,25,30,0,#FDFEFE\n"},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(SaveAlphaAt(r[0], QStringLiteral("row.png"), 0, 0), 0) << r[0].Log();
         // The second script writes a trim of 0 just to reach the sixth value, the fill colour,
         // which turns the same corner opaque.
         EXPECT_EQ(SaveAlphaAt(r[1], QStringLiteral("row.png"), 0, 0), 255) << r[1].Log();
         EXPECT_EQ(SaveColourAt(r[1], QStringLiteral("row.png"), 0, 0), 0xFDFEFEu);
       }},
      {"SAVESHOWCASE",
       "a trim cuts the bleed off each card first",
       {bleedHeroes + "SAVESHOWCASE=row.png,1-3,25,30,3mm\n", bleedHeroes + "SAVESHOWCASE=row.png\n"},
       [](const QList<TClaimRun>& r) {
         // Both runs draw cards of 6.9 x 9.4 cm with 0.3 cm of red around a blue field of 6.3 x
         // 8.8 cm, so a trim of 3 mm removes exactly the red.
         const QImage trimmed = r[0].Picture(QStringLiteral("row.png")),
                      whole = r[1].Picture(QStringLiteral("row.png"));
         ASSERT_FALSE(trimmed.isNull()) << r[0].Log();
         EXPECT_NE(trimmed, whole);
         // The red bleed is cut off.
         const auto holds = [](const QImage& image, QRgb colour) {
           // Searches for one fully opaque pixel of exactly this colour and stops at the first.
           for (int y = 0; y < image.height(); ++y)
             for (int x = 0; x < image.width(); ++x)
               if ((image.pixel(x, y) & 0xFFFFFF) == colour && qAlpha(image.pixel(x, y)) == 255) return true;
           return false;
         };
         // The untrimmed picture must show the red, or its absence from the trimmed one would
         // prove nothing.
         EXPECT_TRUE(holds(whole, 0xC0392B));
         EXPECT_FALSE(holds(trimmed, 0xC0392B));
       }},
      {"SAVESHOWCASE",
       "a range out of order is warned about and shown in card order",
       {heroes + "SAVESHOWCASE=row.png,3-1\n", heroes + "SAVESHOWCASE=row.png,1-3\n"},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(
             QStringLiteral("the range <3-1> is not in card order, its cards are shown in card order (1-3)")))
             << r[0].Log();
         // The warning does not stop the line: 3-1 is drawn as 1-3, pixel for pixel.
         ExpectSamePictures(r, QStringLiteral("row.png"));
       }},
      {"SAVESHOWCASE",
       "a file that is no .png, an angle beyond 75 and a reflection beyond 100 are refused",
       {heroes + "SAVESHOWCASE=row.jpg\nSAVESHOWCASE=row.png,1-3,80\nSAVESHOWCASE=row.png,1-3,25,120\n"},
       [](const QList<TClaimRun>& r) {
         // Each of the three lines breaks one limit and keeps to the others: a .jpg name, 80
         // beyond 75 degrees, 120 beyond 100. The message quotes the refused value.
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid picture file <row.jpg>, only .png files are accepted")))
             << r[0].Log();
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid turn angle <80>, only 0 to 75 degrees are accepted")));
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid reflection <120>, only 0 to 100 is accepted")));
       }},
  };
}

}  // namespace

// The scratch folder's name is used by no other test here; keep it so, or the files of two tests
// could mix.
TEST(SavePagesClaims, TheFilesTheOutputPagesPromiseAreWritten) {
  CheckClaimGroups(SaveFileClaims(), FreshScratchFolder(QStringLiteral("save_pages_claims")));
}
