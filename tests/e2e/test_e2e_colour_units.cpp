// Colour names, "#RGB", see-through fills and lengths with a unit, drawn by
// the program: one small card, several cases side by side.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"

using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;
using plyvane::test::ScratchDir;
using plyvane::test::WriteBytes;

TEST(E2eColourUnits, NamesShortColoursAlphaAndUnitsDrawWhereWritten) {
  const QString folder = ScratchDir() + QStringLiteral("/colour_units");
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  const QString script = folder + QStringLiteral("/deck.voz");
  // 2 x 1 inches at 100 DPI: 200 x 100 pixels, lengths in centimetres.
  ASSERT_TRUE(WriteBytes(script,
                         "CARDSIZE=5.08,2.54\n"
                         "CARDS=1\n"
                         "DPI=100\n"
                         "[navy]=#123456\n"
                         "RECTANGLE=1,0,0,100%,100%,white\n"
                         "RECTANGLE=1,0,0,50px,50px,red\n"
                         "RECTANGLE=1,0.5in,0,5mm,0.5in,#0F0\n"
                         "RECTANGLE=1,1in,0,36pt,0.5in,CornflowerBlue,Blue (Alice)\n"
                         "RECTANGLE=1,150px,0,50px,50px,black\n"
                         "RECTANGLE=1,150px,0,50px,50px,black,rgba(255 255 255 / 50%)\n"
                         "RECTANGLE=1,0,50%,50px,50px,navy\n"
                         "RECTANGLE=1,50px,50px,50px,50px,red\n"
                         "RECTANGLE=1,50px,50px,50px,50px,black,transparent\n"
                         "RECTANGLE=1,1in,50px,1.27cm,50px,#FF0000,EMPTY\n"
                         "SAVE=1,card.png\n"));

  const ProgramRun run = RunPlyvane({script, QStringLiteral("/EXEC")});
  EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  const QString output = run.stdOut + run.stdErr;
  EXPECT_FALSE(output.contains(QStringLiteral("Invalid"))) << output.toStdString();

  const QImage card(folder + QStringLiteral("/card.png"));
  ASSERT_EQ(card.size(), QSize(200, 100));
  const auto rgb = [&](int x, int y) { return card.pixel(x, y) & 0xFFFFFFu; };
  EXPECT_EQ(rgb(25, 25), 0xFF0000u);   // 50px square, red by name
  EXPECT_EQ(rgb(60, 25), 0x00FF00u);   // from 0.5in, 5mm wide: #0F0 is #00FF00
  EXPECT_EQ(rgb(72, 25), 0xFFFFFFu);   // 5mm is 20 pixels
  EXPECT_EQ(rgb(100, 25), 0x6495EDu);  // 1in: the outline, cornflowerblue
  EXPECT_EQ(rgb(125, 25), 0xF0F8FFu);  // the fill, a name of the picker's list
  const int grey = qRed(card.pixel(175, 25));
  EXPECT_NEAR(grey, 128, 1);  // half-white over black
  EXPECT_EQ(rgb(175, 25), QRgb(grey * 0x010101));
  EXPECT_EQ(rgb(25, 75), 0x123456u);   // the label named navy wins over the colour
  EXPECT_EQ(rgb(75, 75), 0xFF0000u);   // a transparent fill leaves the red below
  EXPECT_EQ(rgb(50, 75), 0x000000u);   // and draws its outline
  EXPECT_EQ(rgb(100, 75), 0xFF0000u);  // from 1in, 1.27cm wide: both edges where 2.54,1.27 put them
  EXPECT_EQ(rgb(149, 75), 0xFFFFFFu);
  EXPECT_EQ(rgb(150, 75), 0xFF0000u);
  EXPECT_EQ(rgb(151, 75), 0xFFFFFFu);
}
