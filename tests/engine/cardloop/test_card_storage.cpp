// What lands in the card store: resolution, pixel depth, the STORE switch,
// the border, and the copies of COPYCARD, DUPLEX and FOLD.
#include <QFile>
#include <QRegularExpression>

#include "BuildFixture.h"
#include "deck/u_DMData.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/textimage/html/u_HtmlCompose.h"
#include "engine/textimage/html/u_THImage.h"
#include "platform/SystemResources.h"

namespace plyvane::test {
namespace {

constexpr QRgb kStoredRed = 0xFF0000;
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kStoredWhite = 0xFFFFFF;
constexpr QRgb kBlack = 0x000000;

// How many pixels of two pictures of one size differ by more than a tenth
// in a channel (all of them when the sizes differ).
int CountPixelsApart(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int apart = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      apart += qAbs(qRed(p) - qRed(q)) > 25 || qAbs(qGreen(p) - qGreen(q)) > 25 || qAbs(qBlue(p) - qBlue(q)) > 25;
    }
  return apart;
}

// The card is drawn at the factor and stored at its own size, whatever the
// factor: below 1 too, where the few pixels drawn, divided by the factor,
// would give another size (0.02: one pixel drawn, fifty stored).
TEST_F(BuildTest, OversampledCardsAreStoredAtTheDeckResolution) {
  const struct {
    const char* factor;
    QSize drawn;
  } cases[] = {{"2", {78, 118}}, {"0.5", {20, 30}}, {"0.03", {1, 2}}, {"0.02", {1, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    ASSERT_TRUE(Build(
        SmallDeck(1, {QStringLiteral("OVERSAMPLE=") + c.factor, "RECTANGLE=1,0,0,1,1.5,#FF0000", "BORDER=NONE"})));
    EXPECT_EQ(DrawnPicture(deck->Drawn.get(), kTargetCard).size(), c.drawn);
    EXPECT_EQ(Card(1).size(), QSize(39, 59));
  }
  ASSERT_TRUE(Build(SmallDeck(1, {"OVERSAMPLE=2", "RECTANGLE=1,0,0,1,1.5,#FF0000"})));
  EXPECT_EQ(Pixel(1, 5, 5), kStoredRed);
  EXPECT_EQ(Pixel(1, 35, 50), kStoredWhite);
}

TEST_F(BuildTest, DepthChangesOnlyTheCardsItNames) {
  const struct {
    const char* bits;
    QImage::Format format;
  } cases[] = {
      {"4", QImage::Format_Indexed8},
      {"8", QImage::Format_Indexed8},
      {"16", QImage::Format_RGB16},
      {"24", QImage::Format_RGB32},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Build(SmallDeck(3, {QStringLiteral("DEPTH=2,%1").arg(c.bits), "RECTANGLE=,0,0,1,1,#FF0000"})));
    EXPECT_EQ(Card(1).format(), QImage::Format_RGB32) << c.bits;
    EXPECT_EQ(Card(2).format(), c.format) << c.bits;
    EXPECT_EQ(Card(3).format(), QImage::Format_RGB32) << c.bits;
    // Pure red survives every depth.
    EXPECT_EQ(Pixel(2, 5, 5), kStoredRed) << c.bits;
  }
  // 4 bits keep at most the 16 basic colours.
  ASSERT_TRUE(Build(SmallDeck(1, {"DEPTH=1,4", "RECTANGLE=1,0,0,1,1,#FF8040"})));
  EXPECT_LE(Card(1).colorCount(), 16);
  EXPECT_NE(Pixel(1, 5, 5), QRgb(0xFF8040));
}

TEST_F(BuildTest, StoreOffLeavesTheRowsWithoutImages) {
  // The switch carries from card to card; every build starts with it on, so
  // a second build of the same validation stores what the first stored, even
  // when the first build's last card turned it off.
  ASSERT_TRUE(Build(SmallDeck(5, {"STORE=2,OFF", "STORE=4,ON", "STORE=5,OFF", "RECTANGLE=,0,0,1,1,#FF0000"})));
  for (int build = 1; build <= 2; ++build) {
    SCOPED_TRACE(build);
    if (build == 2) engine.BuildDeck(*deck);
    EXPECT_FALSE(Card(1).isNull());
    EXPECT_TRUE(Card(2).isNull());
    EXPECT_TRUE(Card(3).isNull());
    EXPECT_FALSE(Card(4).isNull());
    EXPECT_TRUE(Card(5).isNull());
    for (int n = 1; n <= 5; ++n) EXPECT_TRUE(HasRow(n));
  }
}

TEST_F(BuildTest, BorderFollowsTheEdgeRule) {
  // A stand-in for EDGE: NULL or DASH on the cards of its range.
  table.Register(QStringLiteral("EDGE"), [](TEngine& e, const TExecCall& c) {
    const QStringList p = SplitDelimited(c.Params);
    if (!IsCardInRange(p.value(0), c.Card, c.Deck->Script.DeckSize)) return false;
    if (p.value(1).compare("null", Qt::CaseInsensitive) == 0) e.Style().SetEdgeNull(true);
    if (p.value(1).compare("dash", Qt::CaseInsensitive) == 0) e.Style().SetEdgeStyle(1);
    return true;
  });
  struct TProbe {
    int x, y;
    QRgb color;
  };
  const struct {
    QStringList lines;
    QList<TProbe> probes;
  } cases[] = {
      // A 39 x 59 card; the inside stays white.
      {{"BORDER=RECTANGLE,#0000FF"},
       {{0, 0, kBlue}, {20, 0, kBlue}, {0, 30, kBlue}, {38, 58, kBlue}, {20, 30, kStoredWhite}}},
      // 0.2 cm at 50 dpi: 4 pixels wide.
      {{"BORDER=RECTANGLE,#0000FF,0.2"}, {{1, 30, kBlue}, {20, 1, kBlue}, {8, 30, kStoredWhite}}},
      // Drawn at twice the resolution, the border still runs round the card's edges.
      {{"OVERSAMPLE=2", "BORDER=RECTANGLE,#0000FF,0.2"},
       {{0, 30, kBlue}, {38, 30, kBlue}, {20, 0, kBlue}, {20, 58, kBlue}, {20, 30, kStoredWhite}}},
      {{"EDGE=1,null", "BORDER=RECTANGLE,#0000FF"},
       {{0, 0, kStoredWhite}, {20, 0, kStoredWhite}, {0, 30, kStoredWhite}}},
      // Marks of a tenth of the smaller side at the corners only.
      {{"BORDER=MARK,#0000FF"},
       {{0, 0, kBlue}, {2, 0, kBlue}, {0, 2, kBlue}, {20, 0, kStoredWhite}, {0, 30, kStoredWhite}}},
      // The rounded corner leaves the very corner white.
      {{"BORDER=ROUNDED,#0000FF"}, {{0, 0, kStoredWhite}, {20, 0, kBlue}, {0, 30, kBlue}}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Build(SmallDeck(1, c.lines)));
    for (const TProbe& p : c.probes)
      EXPECT_EQ(Pixel(1, p.x, p.y), p.color) << c.lines.join(" ").toStdString() << " at " << p.x << "," << p.y;
  }
  // The canvas never gets a border.
  EXPECT_EQ(DrawnPicture(deck->Drawn.get(), kTargetCanvas).pixel(0, 0) & 0xFFFFFF, kStoredWhite);

  // A dashed edge breaks the outline.
  ASSERT_TRUE(Build(SmallDeck(1, {"EDGE=1,dash", "BORDER=RECTANGLE,#0000FF,0.1"})));
  int blue = 0;
  for (int x = 0; x < 39; ++x) blue += Pixel(1, x, 0) == kBlue;
  EXPECT_GT(blue, 0);
  EXPECT_LT(blue, 39);
}

TEST_F(BuildTest, CopyCardCopiesAndTurns) {
  // Card 1 red in its top-left corner, card 2 blue there; 5..8 copy them.
  const QStringList lines = {"RECTANGLE=1,0,0,1,1,#FF0000", "RECTANGLE=2,0,0,1,1,#0000FF"};
  ASSERT_TRUE(Build(SmallDeck(8, lines + QStringList{"COPYCARD=5-8,1-2"})));
  const QRgb expected[] = {kStoredRed, kBlue, kStoredRed, kBlue};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Pixel(5 + i, 5, 5), expected[i]) << "card " << 5 + i;
    EXPECT_EQ(Pixel(5 + i, 35, 55), kStoredWhite) << "card " << 5 + i;
  }
  ASSERT_TRUE(Build(SmallDeck(8, lines + QStringList{"COPYCARD=5-8,1-2,F"})));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Pixel(5 + i, 5, 5), kStoredWhite) << "card " << 5 + i;
    EXPECT_EQ(Pixel(5 + i, 35, 55), expected[i]) << "card " << 5 + i;
  }
}

TEST_F(BuildTest, CopiesInACircleKeepTheirOwnImages) {
  ASSERT_TRUE(Build(SmallDeck(
      3, {"RECTANGLE=1,0,0,1,1,#FF0000", "RECTANGLE=2,0,0,1,1,#0000FF", "COPYCARD=1-2,2-1", "COPYCARD=3,1"})));
  EXPECT_EQ(Pixel(1, 5, 5), kStoredRed);
  EXPECT_EQ(Pixel(2, 5, 5), kBlue);
  // Card 3 copies card 1, which is itself part of the circle.
  EXPECT_EQ(Pixel(3, 5, 5), kStoredRed);
  // Said of the line that makes the circle, for each card of it.
  for (const char* card : {"1", "2"})
    EXPECT_TRUE(Logged(QStringLiteral("6: COPYCARD: the copies of card %1 run in a circle, the card keeps its own "
                                      "image (line 6)")
                           .arg(QLatin1String(card))))
        << Messages().join('\n').toStdString();
}

// A source that STORE did not keep has no picture to give: its copies keep
// their own images, and each line says so once for the source.
TEST_F(BuildTest, CopiesOfACardNotStoredKeepTheirOwnImagesAndSaySo) {
  ASSERT_TRUE(Build(
      SmallDeck(5, {"STORE=1,OFF", "STORE=2,ON", "RECTANGLE=,0,0,1,1,#FF0000", "COPYCARD=3,1", "COPYCARD=4-5,1"})));
  for (int card = 3; card <= 5; ++card) EXPECT_EQ(Pixel(card, 5, 5), kStoredRed) << "card " << card;
  for (const char* said : {"7: Warning: card 1 holds no picture to copy, it was not stored: card 3 keeps its own image",
                           "8: Warning: card 1 holds no picture to copy, it was not stored: cards 4-5 keep their own "
                           "images"})
    EXPECT_TRUE(Logged(QLatin1String(said))) << Messages().join('\n').toStdString();
}

TEST_F(BuildTest, ATurnedCopyOfAReducedDepthCardTurnsEveryPixel) {
  ASSERT_TRUE(Build(SmallDeck(2, {"DEPTH=1,8", "RECTANGLE=1,0,0,1,1,#FF0000", "COPYCARD=2,1,F"})));
  const QImage source = Card(1);
  const QImage copy = Card(2);
  ASSERT_EQ(source.format(), QImage::Format_Indexed8);
  ASSERT_EQ(copy.size(), source.size());
  for (int y = 0; y < source.height(); y += 7)
    for (int x = 0; x < source.width(); x += 5)
      ASSERT_EQ(copy.pixel(source.width() - 1 - x, source.height() - 1 - y), source.pixel(x, y)) << x << "," << y;
}

TEST_F(BuildTest, FoldWithAnOddRowCountPlansNothing) {
  // A4 portrait with 6 x 9 cm cards holds 3 x 3 cards: no horizontal fold.
  engine.ValidateDeck(*deck, QStringList({"CARDS=3", "", "DPI=20", "FOLD=1-3,1-3,1,H"}).join('\n'));
  ASSERT_TRUE(deck->Validated) << shown.Lines().join('\n').toStdString();
  engine.BuildDeck(*deck);
  // The message names the FOLD line of the script (the working lines hold no empty line).
  EXPECT_TRUE(Logged("4: FOLD can only be used with an even number of rows of cards"))
      << Messages().join('\n').toStdString();
  EXPECT_TRUE(host.Shown().contains("Horizontal folding works only with an even number of rows of cards."));
}

TEST_F(BuildTest, CanvasTilesGoToTheCardsOfTheCanvasRange) {
  // The canvas, two cards wide, is painted red on the left and blue on the
  // right, each tile's bottom right quarter black.
  table.Register(QStringLiteral("LINE"), [](TEngine&, const TExecCall& c) {
    if (c.Card != 0) return false;
    QImage& canvas = c.Target->Image();
    const int tile = canvas.width() / 2;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x)
        canvas.setPixel(x, y,
                        x % tile >= tile / 2 && y >= canvas.height() / 2 ? qRgb(0, 0, 0)
                        : x < tile                                       ? qRgb(255, 0, 0)
                                                                         : qRgb(0, 0, 255));
    return true;
  });
  // Drawn at twice the resolution, tile and card are both twice as large:
  // the stored cards (without border) are the same but for the pixels along
  // the colours' edges (and the tile's last column: its width in drawing
  // pixels is rounded once, the card's from the card at the DPI).
  QList<QImage> once;
  for (const char* oversample : {"OVERSAMPLE=1", "OVERSAMPLE=2"}) {
    SCOPED_TRACE(oversample);
    ASSERT_TRUE(
        Build(SmallDeck(3, {oversample, "BORDER=NONE", "CANVASSIZE=4,3", "CANVAS=2-3", "LINE=1,0,0,1,1,#000000"})));
    if (once.isEmpty())
      once = {Card(2), Card(3)};
    else
      for (int i = 0; i < 2; ++i) EXPECT_LT(CountPixelsApart(once[i], Card(2 + i)), 39 * 59 / 10) << "card " << 2 + i;
    EXPECT_EQ(Pixel(1, 20, 30), kStoredWhite);
    EXPECT_EQ(Pixel(2, 5, 5), kStoredRed);
    EXPECT_EQ(Pixel(2, 15, 45), kStoredRed);
    EXPECT_EQ(Pixel(2, 30, 45), kBlack);
    EXPECT_EQ(Pixel(3, 5, 5), kBlue);
    EXPECT_EQ(Pixel(3, 30, 20), kBlue);
    EXPECT_EQ(Pixel(3, 30, 45), kBlack);
  }
}

TEST_F(BuildTest, ALoadedStoreGivesEachCardItsBackground) {
  // A relative name is saved in the deck's working folder.
  const QString file = scratch.path() + "/cards.vur";
  ASSERT_TRUE(Build(SmallDeck(2, {"RECTANGLE=,0,0,2,3,#FF0000", "STORESAVE=cards.vur"})));
  ASSERT_TRUE(QFile::exists(file));
  ASSERT_TRUE(Build({"STORELOAD=" + file, "CARDSIZE=2,3", "DPI=50", "RECTANGLE=2,0,0,0.5,0.5,#0000FF"}));
  EXPECT_EQ(Pixel(1, 20, 30), kStoredRed);
  EXPECT_EQ(Pixel(2, 3, 3), kBlue);
  EXPECT_EQ(Pixel(2, 20, 30), kStoredRed);
}

TEST_F(BuildTest, PageColoursFollowThePagesOfTheCards) {
  // 6 x 9 cm cards on A4: nine to a page.
  ASSERT_TRUE(Build({"CARDS=18", "DPI=10", "PAGE=21,29.7,PORTRAIT,,#FF0000|#0000FF"}));
  for (int n : {1, 9}) EXPECT_EQ(Pixel(n, 3, 3), kStoredRed) << n;
  for (int n : {10, 18}) EXPECT_EQ(Pixel(n, 3, 3), kBlue) << n;
}

TEST_F(BuildTest, DuplexBacksLandMirroredOnTheFollowingSheet) {
  // A page of 3 x 3 cards: fronts 1..3 after the deck's 3 cards, their back
  // (card 2) on the next sheet, mirrored in the row.
  ASSERT_TRUE(
      Build({"CARDS=3", "DPI=10", "RECTANGLE=1,0,0,1,1,#FF0000", "RECTANGLE=2,0,0,1,1,#0000FF", "DUPLEX=1|3,2"}));
  ASSERT_GE(deck->Script.CardsCount, 15) << Messages().join('\n').toStdString();
  EXPECT_EQ(Pixel(4, 3, 3), kStoredRed);  // card 1 again, first front
  EXPECT_EQ(Pixel(15, 3, 3), kBlue);      // its back: row 1, column 3 of the next sheet
}

TEST_F(BuildTest, PrintDuplexOrFoldKeepsOnlyTheCardsTheyAdd) {
  // Three drawn cards; the DUPLEX or FOLD cards come after them. With PRINT
  // naming the directive only the added cards stay in the store's range.
  const struct {
    const char* lines;
    const char* kept;
  } cases[] = {
      // A page of 3 x 3: fronts 4, 5 and their backs 14, 15 on the next sheet.
      {"DUPLEX=1|3,2\nPRINT=DUPLEX", "4-15"},
      // A page of 2 x 2 folded across its columns: fronts 4, 6 and backs 5, 7.
      {"PAGE=15,22,PORTRAIT\nFOLD=1|3,2,1,V\nPRINT=FOLD", "4-7"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Build(QStringList({"CARDS=3", "DPI=10", "RECTANGLE=1-3,0,0,1,1,#FF0000"}) +
                      QString::fromLatin1(c.lines).split('\n')))
        << c.lines;
    EXPECT_EQ(deck->Store()->FilterRange(), QString::fromLatin1(c.kept)) << c.lines;
    EXPECT_TRUE(Card(1).isNull()) << c.lines;
    EXPECT_EQ(Pixel(4, 3, 3), kStoredRed) << c.lines;
  }
}

// The window builds again without validating: DUPLEX and FOLD add the same
// cards every time.
TEST_F(BuildTest, DuplexAndFoldAddTheSameCardsAtEveryBuild) {
  for (const char* lines : {"DUPLEX=1|3,2\nPRINT=DUPLEX", "PAGE=15,22,PORTRAIT\nFOLD=1|3,2,1,V\nPRINT=FOLD"}) {
    ASSERT_TRUE(Build(QStringList({"CARDS=3", "DPI=10", "RECTANGLE=1,0,0,1,1,#FF0000", "RECTANGLE=2,0,0,1,1,#0000FF"}) +
                      QString::fromLatin1(lines).split('\n')))
        << lines;
    const QString kept = deck->Store()->FilterRange();
    const int size = deck->Script.DeckSize;
    const QVector<int> plan = engine.BuildRun().Plan.Source;
    engine.BuildDeck(*deck);
    EXPECT_EQ(deck->Store()->FilterRange(), kept) << lines;
    EXPECT_EQ(deck->Script.DeckSize, size) << lines;
    EXPECT_EQ(engine.BuildRun().Plan.Source, plan) << lines;
    EXPECT_EQ(Pixel(4, 3, 3), kStoredRed) << lines;
  }
}

TEST_F(BuildTest, TooLittleDiskSpaceStopsBeforeTheFirstCard) {
  TDMDataSettings settings;
  settings.storageKind = TDMData::kDiskStore;
  settings.storeFolder = scratch.path();
  deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), settings));
  deck->SetFileName(scratch.path() + QStringLiteral("/deck.voz"));
  // 25 x 25 cm at 1000 dpi (just under the largest card bitmap), 100,000
  // cards: about 39 PB, far past 32 bits.
  engine.ValidateDeck(*deck,
                      QStringList({"CARDS=100000", "CARDSIZE=25,25", "DPI=1000", "LINE=1,0,0,1,1,#000000"}).join('\n'));
  ASSERT_TRUE(deck->Validated) << shown.Lines().join('\n').toStdString();
  calls.clear();
  engine.BuildDeck(*deck);
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_TRUE(Logged("There is not enough free space on this disk"));
  EXPECT_TRUE(Logged("Building aborted."));
  EXPECT_FALSE(deck->Built);
}

TEST_F(BuildTest, UnknownFreeSpaceIsLoggedAndTheDeckBuilt) {
  // Containers and some network file systems report no size at all.
  SetFreeDiskProbe([](const QString&) { return qint64(-1); });
  TDMDataSettings settings;
  settings.storageKind = TDMData::kDiskStore;
  settings.storeFolder = scratch.path();
  deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), settings));
  deck->SetFileName(scratch.path() + QStringLiteral("/deck.voz"));
  engine.ValidateDeck(*deck, QStringList({"CARDS=2", "DPI=10", "RECTANGLE=1,0,0,1,1,#FF0000"}).join('\n'));
  ASSERT_TRUE(deck->Validated) << shown.Lines().join('\n').toStdString();
  engine.BuildDeck(*deck);
  SetFreeDiskProbe(nullptr);
  EXPECT_TRUE(Logged("Free disk space: unknown, building without checking it"));
  EXPECT_FALSE(Logged("There is not enough free space on this disk"));
  EXPECT_TRUE(deck->Built);
}

}  // namespace
// A build's drawing state starts at its defaults: what the last card of one
// build set is not what the first card of the next draws with, even when no
// validation comes between the two builds.
TEST_F(BuildTest, EachBuildStartsFromTheDefaultDrawingState) {
  table.Register(QStringLiteral("LAYER"), [](TEngine& e, const TExecCall& c) {
    if (!IsCardInRange(SplitDelimited(c.Params).value(0), c.Card, c.Deck->Script.DeckSize)) return false;
    e.Style().SetLayerAngle(30);
    return true;
  });
  QList<double> firstCardAngles;
  table.Register(QStringLiteral("TEXT"), [&firstCardAngles](TEngine& e, const TExecCall& c) {
    if (c.Card == 1) firstCardAngles.append(e.Style().Layer.LayerAngle);
    return true;
  });
  ASSERT_TRUE(Build(SmallDeck(2, {"TEXT=1-2,x,0,0,1,1", "LAYER=2,0,0,30"})));
  EXPECT_EQ(engine.Style().Layer.LayerAngle, 30);
  engine.BuildDeck(*deck);
  EXPECT_EQ(firstCardAngles, (QList<double>{0, 0}));
}

// The log window's value pages show the entries of the last validation and
// of the last build since, however often the deck was built in between.
TEST_F(BuildTest, TheLogShowsTheTracesOfTheLastBuildOnly) {
  const QStringList script = SmallDeck(2, {"IF=1=1", "LINE=1-2,0,0,1,1", "ENDIF"});
  engine.ValidateDeck(*deck, script.join(QLatin1Char('\n')));
  const QStringList validated = deck->IfLogText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_TRUE(Build(script));
  const QString built = deck->IfLogText();
  // The validation's comparisons, then the build's: the copy plan's (no
  // card), the canvas's (card 0) and one for each card.
  QStringList cards;
  for (int card : {-1, 0, 1, 2}) cards << QStringLiteral("%1) 1=1 ==> 1 = 1 ==> TRUE").arg(card);
  EXPECT_EQ(built.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), validated + cards);
  engine.BuildDeck(*deck);
  EXPECT_EQ(deck->IfLogText(), built);
}

// The bounds of the last text and of the last element, which TEXTLIMIT and
// LIMIT read, are those of the build: its first card reads nothing drawn
// before, whatever the last build drew, with or without a validation between.
TEST_F(BuildTest, LimitsReadOnlyWhatTheirOwnBuildDrew) {
  table.Register(QStringLiteral("TEXT"), [](TEngine& e, const TExecCall& c) {
    return e.ExecTEXT(*c.Target, *c.Deck, c.Params, c.Card, c.IgnoreRange, c.LineIndex);
  });
  table.Register(QStringLiteral("TEXTLIMIT"), [](TEngine& e, const TExecCall& c) {
    return e.ExecTEXTLIMIT(*c.Deck, c.Params, c.Card, c.IgnoreRange, c.LineIndex);
  });
  table.Register(QStringLiteral("LIMIT"), [](TEngine& e, const TExecCall& c) {
    return e.ExecLIMIT(*c.Deck, c.Params, c.Card, c.IgnoreRange, c.LineIndex);
  });
  QList<QPair<int, int>> firstCard;  // TR and PR as card 1 reads them
  table.Register(QStringLiteral("LINE"), [&firstCard](TEngine& e, const TExecCall& c) {
    if (c.Card == 1) firstCard.append({e.Line().Values().Counters.TextRight, e.Line().Values().Counters.LimitRight});
    return true;
  });
  const QStringList lines = {"TEXTLIMIT=1", "LIMIT=1", "LINE=1,0,0,1,1", "TEXT=2,word,0.5,0.5,2,1"};
  ASSERT_TRUE(Build(SmallDeck(2, lines)));
  engine.BuildDeck(*deck);
  ASSERT_TRUE(Build(SmallDeck(2, lines)));
  EXPECT_EQ(firstCard, (QList<QPair<int, int>>(3, {0, 0})));
}

// The HTMLFONT table a build fills is handed to its deck when it ends, for
// the deck's windows; the next build fills a table of its own.
TEST_F(BuildTest, TheDeckKeepsTheHtmlFontTableOfItsLastBuild) {
  table.Register(QStringLiteral("HTMLFONT"), [](TEngine& e, const TExecCall& c) {
    e.ExecHTMLFONT(*c.Deck, c.Params, c.Card, c.LineIndex);
    return true;
  });
  ASSERT_TRUE(Build(SmallDeck(1, {"HTMLFONT=head,Arial,12,,#000000"})));
  const std::shared_ptr<THtmlFontTable> first = deck->HtmlFonts;
  ASSERT_EQ(first->Count(), 1);
  ASSERT_TRUE(Build(SmallDeck(1, {"HTMLFONT=body,Arial,10,,#000000"})));
  ASSERT_EQ(deck->HtmlFonts->Count(), 1);
  EXPECT_EQ(deck->HtmlFonts->TagAt(0), "body");
  EXPECT_EQ(first->TagAt(0), "head");
}

namespace {

// HTMLKEY and HTMLIMAGE define keys with the build's own handlers; a stand-in
// HTMLTEXT=range,text records, for each card of its range, its text with
// the keys of the build replaced, as an HTML text composes it, and each
// picture put in written as "<img>". The folder gets the picture p.png.
void RecordHtmlTexts(TDispatchTable& table, QStringList& texts, const QString& folder) {
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(folder + QStringLiteral("/p.png")));
  table.Register(QStringLiteral("HTMLKEY"), [](TEngine& e, const TExecCall& c) {
    return e.ExecHTMLKEY(*c.Deck, c.Params, c.Card, c.IgnoreRange, c.LineIndex);
  });
  table.Register(QStringLiteral("HTMLIMAGE"), [](TEngine& e, const TExecCall& c) {
    return e.ExecHTMLIMAGE(*c.Deck, c.Params, c.Card, c.IgnoreRange, c.LineIndex);
  });
  table.Register(QStringLiteral("HTMLTEXT"), [&texts](TEngine& e, const TExecCall& c) {
    const QStringList p = SplitDelimited(c.Params);
    if (!IsCardInRange(p.value(0), c.Card, c.Deck->Script.DeckSize)) return false;
    THtmlKeyTable& keys = *e.BuildRun().Result.HtmlKeys;
    bool fontUsed = false;
    const QString text = ApplyHtmlImages(
        keys, ApplyParagraphFonts(e.Line(), keys, p.value(1), c.Card, QString(), QString(), QString(), false), false,
        fontUsed, 1);
    texts.append(QString(text).replace(QRegularExpression(QStringLiteral("<img [^>]*>")), QStringLiteral("<img>")));
    return true;
  });
}

}  // namespace

// The keys a build defines serve the next cards of that build and go to its
// deck when it ends, for the log window; a second build of the same
// validation (the cards the window builds ahead, one at a time) starts
// without them, as a build right after validating does.
TEST_F(BuildTest, ABuildStartsWithoutTheHtmlKeysOfTheBuildBefore) {
  QStringList texts;
  RecordHtmlTexts(table, texts, scratch.path());
  ASSERT_TRUE(Build(SmallDeck(3, {"HTMLTEXT=1-3,gold (p),0,0,1,1", "HTMLKEY=2,gold,G", "HTMLIMAGE=2,(p),p.png,1,1"})));
  const QStringList eachCard = {"gold (p)", "gold (p)", "G <img>"};
  EXPECT_EQ(texts, eachCard);
  EXPECT_EQ(deck->HtmlKeys->LogText(), "GOLD \"3\" (1)\r\n");
  texts.clear();
  engine.BuildDeck(*deck);
  EXPECT_EQ(texts, eachCard);
  EXPECT_EQ(deck->HtmlKeys->LogText(), "GOLD \"3\" (1)\r\n");
}

// With the setting ResetHtmlX every card starts without keys and pictures;
// without it a key defined on one card serves the cards after it.
TEST_F(BuildTest, HtmlKeysLastFromCardToCardUnlessResetForEveryCard) {
  QStringList texts;
  RecordHtmlTexts(table, texts, scratch.path());
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset);
    deck->SetSettingsReader([reset] {
      TDeckSettings settings;
      settings.ResetHtmlX = reset;
      return settings;
    });
    texts.clear();
    ASSERT_TRUE(
        Build(SmallDeck(2, {"HTMLKEY=1,gold,G", "HTMLIMAGE=1,(p),p.png,1,1", "HTMLTEXT=1-2,gold (p),0,0,1,1"})));
    EXPECT_EQ(texts, (QStringList{"G <img>", reset ? "gold (p)" : "G <img>"}));
  }
}

}  // namespace plyvane::test
