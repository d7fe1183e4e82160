#include <QDir>

#include "ImageDeckFixture.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/textimage/image/u_ImagePacker.h"

namespace {

// PATTERN, MOSAIC and ICONS on the 100 x 100 pixel card of the fixture.
class Pictures : public ImageDeckFixture {
 protected:
  void SetUp() override {
    ImageDeckFixture::SetUp();
    Target().Image().fill(Qt::white);
    SaveBmp(Columns({kRed}, 1), QStringLiteral("red.bmp"));
    SaveBmp(Columns({kBlue}, 1), QStringLiteral("blue.bmp"));
  }
  bool Pattern(const QString& params) { return engine.ExecPATTERN(Target(), *deck, params, 1, false, 0); }
  bool Icon(const QString& params) { return engine.ExecICON(*deck, params, 1, false, 0); }
  bool Icons(const QString& params) { return engine.ExecICONS(Target(), *deck, params, 1, false, 0); }
  int LogCount(const QString& message) const {
    int n = 0;
    for (const QString& line : Log()) n += line.endsWith(message) ? 1 : 0;
    return n;
  }
};

TEST_F(Pictures, PatternRepeatsThePictureInCells) {
  // Two cells of 20 x 20 side by side, centred in the card.
  ASSERT_TRUE(Pattern(QStringLiteral("1,red.bmp,2,0,0,1,1,0.2,0.2")));
  EXPECT_EQ(At(35, 50), kRed);
  EXPECT_EQ(At(65, 50), kRed);
  EXPECT_EQ(At(25, 50), kWhite);
  EXPECT_EQ(At(75, 50), kWhite);
  EXPECT_EQ(At(50, 35), kWhite);
  EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
}

TEST_F(Pictures, PatternReportsEveryItemThatDoesNotFit) {
  ASSERT_TRUE(Pattern(QStringLiteral("1,red.bmp,3,0,0,0.1,0.1,0.5,0.5")));
  EXPECT_EQ(LogCount(QStringLiteral("Pattern size too big for pattern area")), 3);
  EXPECT_EQ(At(5, 5), kWhite);
  ASSERT_TRUE(Pattern(QStringLiteral("1,red.bmp,2,0,0,0.1,0.1,0,0.5")));
  EXPECT_EQ(LogCount(QStringLiteral("Pattern size equal to zero")), 2);
  // A negative width or height is no size either, not one too big.
  ASSERT_TRUE(Pattern(QStringLiteral("1,red.bmp,2,0,0,1,1,-0.2,0.2")));
  ASSERT_TRUE(Pattern(QStringLiteral("1,red.bmp,2,0,0,1,1,0.2,-0.2")));
  EXPECT_EQ(LogCount(QStringLiteral("Pattern size less than zero")), 4);
  EXPECT_EQ(LogCount(QStringLiteral("Pattern size too big for pattern area")), 3);
  // A count of 0 draws nothing and says nothing more.
  const int lines = int(Log().size());
  ASSERT_TRUE(Pattern(QStringLiteral("1,red.bmp,0,0,0,1,1,0.2,0.2")));
  EXPECT_EQ(Log().size(), lines);
  EXPECT_EQ(At(50, 50), kWhite);
}

TEST_F(Pictures, PatternOfAMissingFileIsReported) {
  ASSERT_TRUE(Pattern(QStringLiteral("1,nothere.bmp,1,0,0,1,1,0.2,0.2")));
  EXPECT_EQ(LogCount(QStringLiteral("Image corrupted <nothere.bmp>")), 1);
  EXPECT_EQ(At(50, 50), kWhite);
}

TEST_F(Pictures, IconsBreakRowsAtTheRowKey) {
  ASSERT_TRUE(Icon(QStringLiteral("1,A,red.bmp")));
  ASSERT_TRUE(Icon(QStringLiteral("1,b,blue.bmp")));
  ASSERT_TRUE(Icons(QStringLiteral("1,A>BB,0,0,1,1,0.2,0.2")));
  // Two rows of 20 centred vertically (30..50, 50..70). The row key leaves
  // the rest of the first row's five cells empty, so A keeps the first cell
  // of a full row; B B, a short last row, is centred.
  EXPECT_EQ(At(10, 40), kRed);
  EXPECT_EQ(At(30, 40), kWhite);
  EXPECT_EQ(At(50, 40), kWhite);
  EXPECT_EQ(At(40, 60), kBlue);
  EXPECT_EQ(At(60, 60), kBlue);
  EXPECT_EQ(At(25, 60), kWhite);
  EXPECT_EQ(At(10, 25), kWhite);
  EXPECT_EQ(At(50, 75), kWhite);
  EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
}

TEST_F(Pictures, IconsOverlayAndUnknownKeys) {
  ASSERT_TRUE(Icon(QStringLiteral("1,A,red.bmp")));
  ASSERT_TRUE(Icon(QStringLiteral("1,B,blue.bmp")));
  // A<B: B drawn exactly over A, one cell centred.
  ASSERT_TRUE(Icons(QStringLiteral("1,A<B,0,0,1,1,0.2,0.2")));
  EXPECT_EQ(At(50, 50), kBlue);
  EXPECT_EQ(At(35, 50), kWhite);
  // An unknown key keeps its cell and draws nothing: A ? B in a row of three.
  Target().Image().fill(Qt::white);
  ASSERT_TRUE(Icons(QStringLiteral("1,AZB,0,0,1,1,0.2,0.2")));
  EXPECT_EQ(At(25, 50), kRed);
  EXPECT_EQ(At(50, 50), kWhite);
  EXPECT_EQ(At(75, 50), kBlue);
  EXPECT_EQ(engine.BuildRun().Position.IconAreas.Count(QStringLiteral("Z")), 1);
}

TEST_F(Pictures, IconsWithoutALayoutLogAndDrawNothing) {
  ASSERT_TRUE(Icon(QStringLiteral("1,A,red.bmp")));
  const QString cases[] = {
      QStringLiteral("1,AAA,0,0,1,1,0.2,0.2,0,,,,,0"),        // key length 0
      QStringLiteral("1,AAA,0,0,1,1,0.2,0.2,0,,,,,-3"),       // negative key length
      QStringLiteral("1,AAA,0,0,1,1,0.2,0.2,0,,,,,1,0,100"),  // width factor 0
      QStringLiteral("1,AAA,0,0,1,1,0.2,0.2,0,X"),            // X finds keys, draws
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    shown.ClearLines();
    ASSERT_TRUE(Icons(cases[i]));
    EXPECT_EQ(Log().size(), 1);
    EXPECT_EQ(At(50, 50), kWhite);
  }
  shown.ClearLines();
  ASSERT_TRUE(Icons(cases[3]));
  EXPECT_EQ(At(50, 50), kRed);
  // An icon larger than the area.
  shown.ClearLines();
  Target().Image().fill(Qt::white);
  ASSERT_TRUE(Icons(QStringLiteral("1,A,0,0,0.1,0.1,0.5,0.5")));
  EXPECT_EQ(LogCount(QStringLiteral("Icon size too big for icon area")), 1);
  EXPECT_EQ(At(5, 5), kWhite);
  // A negative width or height is less than zero, not too big.
  ASSERT_TRUE(Icons(QStringLiteral("1,A,0,0,1,1,-0.2,0.2")));
  ASSERT_TRUE(Icons(QStringLiteral("1,A,0,0,1,1,0.2,-0.2")));
  EXPECT_EQ(LogCount(QStringLiteral("Icon size less than zero")), 2);
  EXPECT_EQ(LogCount(QStringLiteral("Icon size too big for icon area")), 1);
  EXPECT_EQ(At(5, 5), kWhite);
  // A negative width factor turns the area inside out; an empty file has no picture.
  QFile(Path(QStringLiteral("empty.bmp"))).open(QIODevice::WriteOnly);
  ASSERT_TRUE(Icon(QStringLiteral("1,N,red.bmp,-50")));
  ASSERT_TRUE(Icon(QStringLiteral("1,E,empty.bmp")));
  shown.ClearLines();
  ASSERT_TRUE(Icons(QStringLiteral("1,NE,0,0,1,1,0.2,0.2")));
  EXPECT_EQ(LogCount(QStringLiteral("Icon area has no size")), 1);
  EXPECT_EQ(LogCount(QStringLiteral("Icon image has no size <empty.bmp>")), 1);
  for (int x = 0; x < 100; x += 5) EXPECT_EQ(At(x, 50), kWhite) << x;
}

TEST_F(Pictures, IconsWithTwoCharacterKeys) {
  ASSERT_TRUE(Icon(QStringLiteral("1,A1,red.bmp")));
  ASSERT_TRUE(Icon(QStringLiteral("1,B2,blue.bmp")));
  // A trailing character that makes no whole key is left out.
  ASSERT_TRUE(Icons(QStringLiteral("1,A1B2C,0,0,1,1,0.2,0.2,0,,,,,2")));
  EXPECT_EQ(At(35, 50), kRed);
  EXPECT_EQ(At(65, 50), kBlue);
  EXPECT_EQ(At(20, 50), kWhite);
  EXPECT_EQ(At(80, 50), kWhite);
}

// ---- the packer ----

bool Overlap(const TPackItem& a, const TPackItem& b) {
  return a.Page == b.Page && a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
         b.Top < a.Top + a.Height;
}

TEST(ImagePacker, PicturesNeverOverlapNorLeaveTheArea) {
  // Many orders of mixed sizes, including the shapes that made a free
  // rectangle of one page or extent merge with another.
  for (int seed = 1; seed <= 40; ++seed) {
    QList<TPackItem> pictures;
    quint32 r = quint32(seed);
    for (int i = 0; i < 12; ++i) {
      r = r * 1103515245u + 12345u;
      pictures.append(TPackItem{int(5 + (r >> 8) % 60), int(5 + (r >> 16) % 60), 0, 0, 0, QString::number(i)});
    }
    std::stable_sort(pictures.begin(), pictures.end(), [](auto& a, auto& b) { return a.Height > b.Height; });
    for (bool split : {true, false}) {
      QList<TPackItem> placed;
      PackImages(pictures, placed, 100, split, 80);
      ASSERT_EQ(placed.size(), pictures.size());
      for (const TPackItem& p : placed) {
        EXPECT_GE(p.Left, 0);
        EXPECT_GE(p.Top, 0);
        EXPECT_LE(p.Left + p.Width, 100);
        EXPECT_LE(p.Top + p.Height, 80);
      }
      for (int i = 0; i < placed.size(); ++i)
        for (int j = i + 1; j < placed.size(); ++j)
          EXPECT_FALSE(Overlap(placed[i], placed[j])) << "seed " << seed << ": " << i << " and " << j;
    }
  }
}

TEST(ImagePacker, MergeJoinsOnlyWholeSidesOfOnePage) {
  QList<TPackItem> free = {
      {10, 20, 1, 0, 0, {}},                            // side by side with the next, same height: joined
      {10, 30, 1, 0, 20, {}},  {15, 10, 1, 20, 0, {}},  // beside the next but taller: kept apart
      {10, 10, 1, 20, 10, {}}, {10, 10, 2, 30, 0, {}},  // stacked on the next but on another page: kept apart
      {10, 10, 1, 40, 0, {}},
  };
  MergeFreeRects(free);
  ASSERT_EQ(free.size(), 5);
  EXPECT_EQ(free[0].Width, 50);
  EXPECT_EQ(free[1].Height, 15);
  EXPECT_EQ(free[2].Width, 10);
}

TEST(ImagePacker, ManyPicturesPackWithoutOverlap) {
  QList<TPackItem> pictures;
  quint32 r = 7;
  for (int i = 0; i < 3000; ++i) {
    r = r * 1103515245u + 12345u;
    pictures.append(TPackItem{int(1 + (r >> 8) % 40), int(1 + (r >> 16) % 40), 0, 0, 0, QString()});
  }
  std::stable_sort(pictures.begin(), pictures.end(), [](auto& a, auto& b) { return a.Height > b.Height; });
  QList<TPackItem> placed;
  const int pages = PackImages(pictures, placed, 300, true, 300);
  ASSERT_EQ(placed.size(), pictures.size());
  // Every pixel of every page is taken at most once.
  std::vector<std::vector<quint8>> used(size_t(pages), std::vector<quint8>(300 * 300));
  for (const TPackItem& p : placed)
    for (int y = p.Top; y < p.Top + p.Height; ++y)
      for (int x = p.Left; x < p.Left + p.Width; ++x) ASSERT_EQ(used[size_t(p.Page - 1)][size_t(y * 300 + x)]++, 0);
}

TEST(ImagePacker, PicturesLargerThanTheAreaAreLeftOutAndPagesFollow) {
  const QList<TPackItem> pictures = {{60, 60, 0, 0, 0, "a"}, {60, 60, 0, 0, 0, "b"}, {200, 10, 0, 0, 0, "c"}};
  QList<TPackItem> placed;
  EXPECT_EQ(PackImages(pictures, placed, 100, true, 100), 2);
  ASSERT_EQ(placed.size(), 2);
  EXPECT_EQ(placed[1].Page, 2);
  MirrorPlacement(placed, 100, 100, false, true);
  EXPECT_EQ(placed[0].Left, 40);  // at the right edge now
}

TEST_F(Pictures, MosaicDrawsThePicturesOfAFolderWithoutOverlap) {
  const QString sub = Path(QStringLiteral("mosaic"));
  ASSERT_TRUE(QDir().mkpath(sub));
  // At 254 dots per inch (no DPI in the files: 300 assumed), 59 pixels are 50 on the card.
  for (const auto& [name, color] : {std::pair{"a.bmp", kRed}, {"b.bmp", kGreen}, {"c.bmp", kBlue}}) {
    QImage image(59, 59, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(SaveBmp24(image, QDir(sub).filePath(QString::fromLatin1(name))));
  }
  const QList<TPackItem> found = CollectFolderImages(sub, QStringLiteral("*"), false, 254);
  ASSERT_EQ(found.size(), 3);
  ASSERT_TRUE(engine.ExecMOSAIC(Target(), *deck, QStringLiteral("1,mosaic/*.bmp,0,0,1,1"), 1, false, 0));
  // Three squares of 50 in the card: a, b on the first row, c below a.
  EXPECT_EQ(At(25, 25), kRed);
  EXPECT_EQ(At(75, 25), kGreen);
  EXPECT_EQ(At(25, 75), kBlue);
  EXPECT_EQ(At(75, 75), kWhite);
  EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
}

TEST_F(Pictures, MosaicNamesAPictureItCannotRead) {
  const QString sub = Path(QStringLiteral("mixed"));
  ASSERT_TRUE(QDir().mkpath(sub));
  QImage image(59, 59, QImage::Format_RGB32);
  image.fill(kRed);
  ASSERT_TRUE(SaveBmp24(image, QDir(sub).filePath(QStringLiteral("a.bmp"))));
  QFile broken(QDir(sub).filePath(QStringLiteral("broken.png")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly) && broken.write("no picture") > 0);
  broken.close();
  ASSERT_TRUE(engine.ExecMOSAIC(Target(), *deck, QStringLiteral("1,mixed,0,0,1,1"), 1, false, 0));
  EXPECT_EQ(At(25, 25), kRed);  // the readable picture is still drawn
  ASSERT_EQ(Log().size(), 1) << Log().join('\n').toStdString();
  EXPECT_EQ(LogCount(QStringLiteral("Image corrupted <") + broken.fileName() + QLatin1Char('>')), 1)
      << Log().join('\n').toStdString();
}

}  // namespace

namespace {

TEST_F(Pictures, VariableLengthKeysMatchDefinedKeys) {
  ASSERT_TRUE(Icon(QStringLiteral("1,A,red.bmp")));
  ASSERT_TRUE(Icon(QStringLiteral("1,BC,blue.bmp")));
  // A, then BC: two icons, not three; the stray Q is skipped.
  ASSERT_TRUE(Icons(QStringLiteral("1,AQBC,0,0,1,1,0.2,0.2,0,X")));
  EXPECT_EQ(At(35, 50), kRed);
  EXPECT_EQ(At(65, 50), kBlue);
  EXPECT_EQ(At(20, 50), kWhite);
}

TEST(PictureHandlers, EveryDirectiveOfTheFamilyHasAHandler) {
  for (const char* k : {"LAYER", "ENDLAYER", "LAYERDRAW", "COPY", "COLOR", "CHROMAKEY", "COLORCHANGE", "ICON", "ICONS",
                        "PATTERN", "MOSAIC", "VECTOR", "LOADPDF"})
    EXPECT_NE(TDispatchTable::Standard().Handler(QString::fromLatin1(k)), nullptr) << k;
}

}  // namespace

namespace {

TEST_F(Pictures, IconsInFramesTakeOneFramePerKeyAndStartAgain) {
  deck->Frames.AddFrame(TFrame(QStringLiteral("F1"), "0", "0", "0.2", "0.2", QString()));
  deck->Frames.AddFrame(TFrame(QStringLiteral("F2"), "0.5", "0.5", "0.3", "0.3", QString()));
  ASSERT_TRUE(Icon(QStringLiteral("1,A,red.bmp")));
  ASSERT_TRUE(Icon(QStringLiteral("1,B,blue.bmp")));
  ASSERT_TRUE(Icons(QStringLiteral("1,ABB,0,0,1,1,0,0,0,,,,,1,100,100,F*")));
  EXPECT_EQ(At(10, 10), kBlue);  // the third key wraps to the first frame
  EXPECT_EQ(At(65, 65), kBlue);
  EXPECT_EQ(At(35, 35), kWhite);
  EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
}

}  // namespace
