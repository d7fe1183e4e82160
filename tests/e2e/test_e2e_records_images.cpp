// Linked YAML and JSON records, SVG elements cropped and mirrored, and
// pictures whose transparency is filled with a colour: the real program
// builds small decks and the cards it saves are probed.
#include <gtest/gtest.h>

#include <QImage>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;
using plyvane::test::ProgramRun;
using plyvane::test::ReadBytes;
using plyvane::test::RunPlyvane;
using plyvane::test::WriteBytes;

namespace {

// Builds the script and checks that the run ended well.
void BuildRecords(const QString& script) {
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/EXEC")});
  EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  const QString output = run.stdOut + run.stdErr;
  EXPECT_FALSE(output.contains(QStringLiteral("Invalid")) || output.contains(QStringLiteral("Unable")))
      << output.toStdString();
}

QRgb Rgb(const QImage& image, int x, int y) {
  return image.pixel(x, y) & 0xFFFFFFu;
}

}  // namespace

// A YAML list of records (LINKMULTI copies one) and a JSON map of lists
// give the labels of one deck: each card is filled with its record's colour
// and marked in a corner with its JSON value.
TEST(E2eRecordsImages, YamlAndJsonRecordsMakeCards) {
  const QString folder = FreshScratchFolder(QStringLiteral("records"));
  ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/cards.yaml"),
                         "- {Name: A, Color: \"#FF0000\", Copies: 2}\n- Name: B\n  Color: \"#00FF00\"\n  Copies: 1\n"
                         "- {Name: C, Color: \"#0000FF\", Copies: 1}\n"));
  ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/marks.json"),
                         "{\"Mark\": [\"#FFFF00\", \"#FFFF00\", \"#00FFFF\", \"#FF00FF\"]}"));
  const QString script = folder + QStringLiteral("/deck.voz");
  ASSERT_TRUE(WriteBytes(script,
                         "LINKMULTI=Copies\n"
                         "LINK=cards.yaml\n"
                         "LINK=marks.json\n"
                         "CARDSIZE=1,1\n"
                         "DPI=50\n"
                         "RECTANGLE=1-{(Name)},0,0,100%,100%,[Color],[Color]\n"
                         "RECTANGLE=1-{(Name)},0,0,30%,30%,[Mark],[Mark]\n"
                         "LOG=1-{(Name)},names.txt,[Name]\n"
                         "SAVE=1-{(Name)},card_[Name].png\n"));
  BuildRecords(script);
  EXPECT_EQ(QString::fromUtf8(ReadBytes(folder + QStringLiteral("/names.txt")))
                .remove(u'\r')
                .split(u'\n', Qt::SkipEmptyParts),
            QStringList({QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
  struct Card {
    const char* name;
    QRgb fill;
    QRgb mark;
  };
  const Card cards[] = {{"A", 0xFF0000u, 0xFFFF00u}, {"B", 0x00FF00u, 0x00FFFFu}, {"C", 0x0000FFu, 0xFF00FFu}};
  for (const Card& c : cards) {
    SCOPED_TRACE(c.name);
    const QImage card(folder + QStringLiteral("/card_%1.png").arg(QLatin1String(c.name)));
    ASSERT_FALSE(card.isNull());
    EXPECT_EQ(Rgb(card, card.width() * 3 / 4, card.height() * 3 / 4), c.fill);
    EXPECT_EQ(Rgb(card, card.width() / 8, card.height() / 8), c.mark);
  }
}

// One card, 6 x 2 cm at 100 DPI (one centimetre is about 39 pixels), with
// three 2 cm boxes: an SVG element by id, an SVG cut to the box and
// mirrored, and a picture whose opaque half is filled with green.
TEST(E2eRecordsImages, SvgElementsAndMaskFills) {
  const QString folder = FreshScratchFolder(QStringLiteral("vector_mask"));
  ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/parts.svg"),
                         "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10' viewBox='0 0 20 10'>"
                         "<rect id='left' x='0' y='0' width='10' height='10' fill='#ff0000'/>"
                         "<rect id='right' x='10' y='0' width='10' height='10' fill='#0000ff'/></svg>"));
  QImage shape(4, 4, QImage::Format_ARGB32);
  shape.fill(Qt::transparent);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x) shape.setPixel(x, y, 0xFF000000u);
  ASSERT_TRUE(shape.save(folder + QStringLiteral("/shape.png")));
  const QString script = folder + QStringLiteral("/deck.voz");
  ASSERT_TRUE(WriteBytes(script,
                         "CARDSIZE=6,2\n"
                         "CARDS=1\n"
                         "DPI=100\n"
                         "VECTOR=1,parts.svg#right,0,0,2,2\n"
                         "VECTOR=1,parts.svg,2,0,2,2,0,100,HC\n"
                         "IMAGE=1,shape.png,4,0,2,2,0,M,100,#00FF00\n"
                         "SAVE=1,card.png\n"));
  BuildRecords(script);
  const QImage card(folder + QStringLiteral("/card.png"));
  ASSERT_FALSE(card.isNull());
  const int y = card.height() / 2;
  EXPECT_EQ(Rgb(card, 5, y), 0x0000FFu);    // the element alone fills its box
  EXPECT_EQ(Rgb(card, 70, y), 0x0000FFu);
  EXPECT_EQ(Rgb(card, 98, y), 0x0000FFu);   // cut to a square, then mirrored: blue left,
  EXPECT_EQ(Rgb(card, 138, y), 0xFF0000u);  // red right
  EXPECT_EQ(Rgb(card, 170, y), 0x00FF00u);  // the opaque half filled
  EXPECT_EQ(Rgb(card, 220, y), 0xFFFFFFu);  // the transparent half shows the card
}
