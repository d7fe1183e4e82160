// Card pictures for stores and rules, written by the real program: card
// files with rounded corners and a shadow (CARDFILESTYLE, through SAVE and
// the command line's /CREATEPNG), a fanned hand (SAVEHAND) and a showcase
// row in perspective with reflections (SAVESHOWCASE). Each deck is built by
// the binary and the pictures it wrote are decoded and probed.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"

using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;
using plyvane::test::WriteBytes;

namespace {

// Three cards of 2 x 3 cm at 100 DPI (79 x 118 pixels): red, green, blue.
QByteArray ThreeColouredCards(const QByteArray& more) {
  return QByteArray(
             "CARDSIZE=2,3\n"
             "CARDS=3\n"
             "DPI=100\n"
             "RECTANGLE=1-3,0,0,100%,100%,#FF0000|#00FF00|#0000FF,#FF0000|#00FF00|#0000FF\n") +
         more;
}

// Builds `script` in a fresh folder named `name` with the switches; the folder.
QString BuildCards(const QString& name, const QByteArray& script, const QStringList& switches) {
  const QString dir = plyvane::test::FreshScratchFolder(name);
  const QString path = dir + QStringLiteral("/deck.voz");
  EXPECT_TRUE(WriteBytes(path, script));
  const ProgramRun run = RunPlyvane(QStringList{path} + switches);
  EXPECT_EQ(run.exitCode, 0) << run.stdOut.toStdString() << run.stdErr.toStdString();
  return dir;
}

QImage DecodedPicture(const QString& file) {
  const QImage image(file);
  EXPECT_FALSE(image.isNull()) << file.toStdString();
  return image.convertToFormat(QImage::Format_ARGB32);
}

// An opaque pixel of about the colour `want`.
bool OpaqueNear(QRgb p, QRgb want) {
  return qAlpha(p) == 255 && qAbs(qRed(p) - qRed(want)) <= 40 && qAbs(qGreen(p) - qGreen(want)) <= 40 &&
         qAbs(qBlue(p) - qBlue(want)) <= 40;
}

constexpr QRgb kCardRed = 0xFFFF0000u, kCardGreen = 0xFF00FF00u, kCardBlue = 0xFF0000FFu;

}  // namespace

// Corners rounded with 4 mm (16 pixels) and a black shadow 2 mm (8 pixels)
// to the right and down, blurred over 1 mm (4 pixels): the file is the card
// and the room of its shadow, 79 + 4 + 8 by 118 + 4 + 8 pixels. SAVE and
// /CREATEPNG write the same picture; a deck without the directive writes its
// square cards as before.
TEST(E2eCardPictures, CardFilesHaveRoundedCornersAndADropShadow) {
  const QString dir = BuildCards(QStringLiteral("card_style"),
                                 ThreeColouredCards("CARDFILESTYLE=0.4,0.2,0.2,0.1,#000000,100\n"
                                                    "SAVE=1,card.png\n"),
                                 {QStringLiteral("/CREATEPNG")});
  for (const char* name : {"/card.png", "/deck_1.png"}) {
    SCOPED_TRACE(name);
    const QImage card = DecodedPicture(dir + QLatin1String(name));
    ASSERT_FALSE(card.isNull());
    EXPECT_EQ(card.size(), QSize(91, 130));
    EXPECT_EQ(qAlpha(card.pixel(0, 0)), 0) << "outside the rounded corner";
    EXPECT_EQ(qAlpha(card.pixel(2, 116)), 0) << "outside the rounded corner";
    EXPECT_TRUE(OpaqueNear(card.pixel(39, 59), kCardRed));
    EXPECT_TRUE(OpaqueNear(card.pixel(16, 1), kCardRed)) << "the straight edge stays";
    // Right of the card and below it: the shadow, dark and partly opaque.
    for (const QPoint& p : {QPoint(83, 60), QPoint(45, 122)}) {
      const QRgb s = card.pixel(p);
      EXPECT_GT(qAlpha(s), 64) << p.x() << "," << p.y();
      EXPECT_LT(qRed(s) + qGreen(s) + qBlue(s), 60) << p.x() << "," << p.y();
    }
    // Above the card's right side the shadow has not reached: clear.
    EXPECT_EQ(qAlpha(card.pixel(88, 0)), 0);
  }

  const QString plain =
      BuildCards(QStringLiteral("card_plain"), ThreeColouredCards("SAVE=1,card.png\n"), {QStringLiteral("/CREATEPNG")});
  for (const char* name : {"/card.png", "/deck_1.png"}) {
    SCOPED_TRACE(name);
    const QImage card = DecodedPicture(plain + QLatin1String(name));
    EXPECT_EQ(card.size(), QSize(79, 118));
    EXPECT_TRUE(OpaqueNear(card.pixel(3, 3), kCardRed)) << "square corners";
  }
}

// A hand of the three cards fanned 10 degrees apart about a point 1.5 card
// heights below their middles: the red card at the back on the left, the
// blue in front on the right, a notch of nothing between the cards' feet.
TEST(E2eCardPictures, SaveHandFansTheCardsOut) {
  const QString dir =
      BuildCards(QStringLiteral("card_hand"), ThreeColouredCards("SAVEHAND=hand.png,,10\n"), {QStringLiteral("/EXEC")});
  const QImage hand = DecodedPicture(dir + QStringLiteral("/hand.png"));
  ASSERT_FALSE(hand.isNull());
  EXPECT_NEAR(hand.width(), 160, 3);
  EXPECT_NEAR(hand.height(), 130, 3);
  EXPECT_EQ(qAlpha(hand.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(hand.pixel(hand.width() / 2, hand.height() - 2)), 0) << "between the cards' feet";
  EXPECT_TRUE(OpaqueNear(hand.pixel(20, 70), kCardRed));
  EXPECT_TRUE(OpaqueNear(hand.pixel(50, 62), kCardGreen));
  EXPECT_TRUE(OpaqueNear(hand.pixel(111, 65), kCardBlue));
  // A range picks the cards of the hand.
  const QString two = BuildCards(QStringLiteral("card_hand_two"), ThreeColouredCards("SAVEHAND=hand.png,2-3,0\n"),
                                 {QStringLiteral("/EXEC")});
  const QImage stacked = DecodedPicture(two + QStringLiteral("/hand.png"));
  EXPECT_EQ(stacked.size(), QSize(79, 118)) << "no angle: the cards lie on each other";
  EXPECT_TRUE(OpaqueNear(stacked.pixel(39, 59), kCardBlue));
}

// The cards in a row turned 25 degrees in perspective, the outer edges
// nearer: the left card's left edge is taller than its right one; the middle
// card faces the viewer above its reflection, which starts at 40 per cent
// opacity and fades out within 40 per cent of the card's height.
TEST(E2eCardPictures, SaveShowcaseLinesTheCardsUpInPerspectiveWithReflections) {
  const QString dir = BuildCards(QStringLiteral("card_showcase"), ThreeColouredCards("SAVESHOWCASE=show.png,,25,40\n"),
                                 {QStringLiteral("/EXEC")});
  const QImage show = DecodedPicture(dir + QStringLiteral("/show.png"));
  ASSERT_FALSE(show.isNull());
  EXPECT_NEAR(show.height(), 181, 3) << "down to where the reflections fade out";
  EXPECT_TRUE(OpaqueNear(show.pixel(4, 5), kCardRed)) << "the near edge reaches high";
  EXPECT_EQ(qAlpha(show.pixel(70, 5)), 0) << "the far edge is lower";
  const int middle = show.width() / 2;
  EXPECT_TRUE(OpaqueNear(show.pixel(middle, 60), kCardGreen));
  const QRgb mirror = show.pixel(middle, 127);
  EXPECT_GT(qAlpha(mirror), 60);
  EXPECT_LT(qAlpha(mirror), 115);
  EXPECT_GT(qGreen(mirror), 200);
  EXPECT_EQ(qAlpha(show.pixel(middle, show.height() - 4)), 0) << "the reflection has faded out";
  EXPECT_TRUE(OpaqueNear(show.pixel(show.width() - 5, 5), kCardBlue));
}
