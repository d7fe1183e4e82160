// Several card file styles in one build: CARDFILESTYLE lines that name
// their style, and SAVE lines that name the style their files take. Hands
// and showcases that cut the bleed off, with the hand's corner radius, fan
// range and fill colour.
#include <gtest/gtest.h>

#include <QImage>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"

using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;
using plyvane::test::WriteBytes;

namespace card_file_styles {

// A card of 3.6 x 4.6 cm at 100 DPI (142 x 181 pixels): red bleed of 3 mm
// round a blue trim box.
constexpr const char* kStyledDeck =
    "CARDSIZE=3.6,4.6\n"
    "CARDS=1\n"
    "DPI=100\n"
    "CARDFILESTYLE=0.2\n"
    "CARDFILESTYLE=0.3,0.2,0.2,0.1,#000000,60,Soft,3mm\n"
    "CARDFILESTYLE=0.5,,,,,,round\n"
    "RECTANGLE=1,-1,-1,6,7,#FF0000,#FF0000\n"
    "RECTANGLE=1,0.3,0.3,3,4,#0000FF,#0000FF\n"
    "SAVE=1,deck.png\n"
    "SAVE=1,soft.png,soft\n"
    "SAVE=1,round.png,ROUND\n"
    "SAVE=1,plain.png,plain\n";

bool IsRed(QRgb p) {
  return qAlpha(p) == 255 && qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

int CountRed(const QImage& image) {
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) red += IsRed(image.pixel(x, y)) ? 1 : 0;
  return red;
}

}  // namespace card_file_styles

using namespace card_file_styles;

TEST(E2eCardFileStyles, EachSaveLineWritesTheStyleItNames) {
  const QString dir = plyvane::test::FreshScratchFolder(QStringLiteral("file_styles"));
  ASSERT_TRUE(WriteBytes(dir + QStringLiteral("/deck.voz"), kStyledDeck));
  const ProgramRun run = RunPlyvane({dir + QStringLiteral("/deck.voz"), QStringLiteral("/EXEC")});
  ASSERT_EQ(run.exitCode, 0) << run.stdOut.toStdString() << run.stdErr.toStdString();
  auto load = [&](const char* name) {
    return QImage(dir + u'/' + QLatin1String(name)).convertToFormat(QImage::Format_ARGB32);
  };
  // The deck's own style (0.2 cm corners) for the line that names none.
  const QImage deck = load("deck.png"), soft = load("soft.png"), round = load("round.png"), plain = load("plain.png");
  for (const QImage* image : {&deck, &round, &plain}) {
    ASSERT_FALSE(image->isNull());
    EXPECT_EQ(image->size(), QSize(142, 181));
  }
  EXPECT_EQ(qAlpha(deck.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(deck.pixel(5, 5)), 255) << "a 0.2 cm corner (8 pixels) leaves this pixel";
  EXPECT_EQ(qAlpha(round.pixel(3, 3)), 0) << "a 0.5 cm corner (20 pixels) cuts it";
  EXPECT_EQ(qAlpha(deck.pixel(3, 3)), 255);
  EXPECT_TRUE(IsRed(plain.pixel(0, 0))) << "plain: square corners, no shadow";
  // Soft: the 3 mm bleed cut off (118 x 157 pixels), a shadow 0.2 cm right
  // and down fading over 0.1 cm: the file grows by the shadow's room, and no
  // red is left.
  ASSERT_FALSE(soft.isNull());
  EXPECT_GT(soft.width(), 118);
  EXPECT_LT(soft.width(), 142);
  EXPECT_EQ(CountRed(soft), 0);
}

TEST(E2eCardFileStyles, RefusalsNameTheLine) {
  const QString dir = plyvane::test::FreshScratchFolder(QStringLiteral("file_styles_refused"));
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"SAVE=1,a.png,soft", "deck.voz:2: error: Unknown card file style <soft>, name it in a CARDFILESTYLE line above"},
      {"CARDFILESTYLE=0.3,,,,,,a.b", "deck.voz:2: error: Invalid style name <a.b>"},
      {"CARDFILESTYLE=0.3,,,,,,plain", "deck.voz:2: error: Invalid style name <plain>"},
      {"CARDFILESTYLE=0.3,,,,,,soft,-1", "deck.voz:2: error: Invalid trim <-1>, only 0 or more is accepted"},
      {"SAVEHAND=h.png,,,,,-100..0", "deck.voz:2: error: Invalid fan range <-100..0>, only from..to in degrees"},
      {"SAVEHAND=h.png,,,,,30", "deck.voz:2: error: Invalid fan range <30>"},
      {"SAVEHAND=h.png,,,-1mm", "deck.voz:2: error: Invalid trim <-1mm>, only 0 or more is accepted"},
      {"SAVESHOWCASE=s.png,,,,,bluish", "deck.voz:2: error: Invalid color <bluish>"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteBytes(dir + QStringLiteral("/deck.voz"), QByteArray("CARDS=1\n") + c.line + "\n"));
    const ProgramRun run = RunPlyvane({dir + QStringLiteral("/deck.voz"), QStringLiteral("/EXEC")});
    EXPECT_NE(run.exitCode, 0) << c.line;
    EXPECT_TRUE(run.stdErr.contains(QLatin1String(c.message))) << c.line << "\n" << run.stdErr.toStdString();
  }
}

TEST(E2eCardFileStyles, HandsAndShowcasesTrimTheBleedAndFanOverARange) {
  const QString dir = plyvane::test::FreshScratchFolder(QStringLiteral("trimmed_hands"));
  ASSERT_TRUE(WriteBytes(dir + QStringLiteral("/deck.voz"),
                         "CARDSIZE=3.6,4.6\nCARDS=3\nDPI=100\n"
                         "RECTANGLE=,-1,-1,6,7,#FF0000,#FF0000\n"
                         "RECTANGLE=,0.3,0.3,3,4,#0000FF,#0000FF\n"
                         "SAVEHAND=hand.png\n"
                         "SAVEHAND=trimmed.png,,,3mm,0.3,-20..40,#FFFF00\n"
                         "SAVEHAND=upright.png,1-2,,3mm,,0..0\n"
                         "SAVESHOWCASE=show.png,,,,3mm,#00FF00\n"
                         "SAVEHAND=whole.png,1,,5cm\n"));
  const ProgramRun run = RunPlyvane({dir + QStringLiteral("/deck.voz"), QStringLiteral("/EXEC")});
  ASSERT_EQ(run.exitCode, 0) << run.stdOut.toStdString() << run.stdErr.toStdString();
  auto load = [&](const char* name) {
    return QImage(dir + u'/' + QLatin1String(name)).convertToFormat(QImage::Format_ARGB32);
  };
  const QImage hand = load("hand.png"), trimmed = load("trimmed.png"), upright = load("upright.png"),
               show = load("show.png");
  EXPECT_GT(CountRed(hand), 1000) << "without a trim the bleed shows";
  EXPECT_TRUE((run.stdOut + run.stdErr).contains(QStringLiteral("the trim leaves nothing of the cards")));
  EXPECT_EQ(CountRed(trimmed), 0);
  EXPECT_EQ(CountRed(show), 0);
  // The fill: the corners of the pictures are yellow and green, opaque.
  EXPECT_EQ(trimmed.pixel(0, 0), 0xFFFFFF00u);
  int green = 0;
  for (int y = 0; y < show.height(); ++y)
    for (int x = 0; x < show.width(); ++x) green += show.pixel(x, y) == 0xFF00FF00u ? 1 : 0;
  EXPECT_GT(green, 1000);
  // A range of 0..0 holds the cards upright on top of each other: the
  // picture is one trimmed card (118 x 157 pixels).
  EXPECT_EQ(upright.size(), QSize(118, 157));
  // -20..40 turns the hand further to the right than to the left: more of
  // the picture lies right of its middle card's upright line.
  EXPECT_GT(trimmed.width(), hand.width());
}
