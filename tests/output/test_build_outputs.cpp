/*
 * Checks how a deck's page settings and stored card pictures turn into a page layout, a PDF, a
 * multi-page TIFF, an animated GIF and single image files. Each test builds a small deck with its
 * own scratch folder and memory store, changes a few settings, runs an output function and then
 * reads back the returned setup or the written file. Messages go through the fixture's log into a
 * list of lines, so a test can also check what was reported or that nothing was.
 */
#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <memory>

#include "OutputTestSupport.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_TLog.h"
#include "output/u_ImageFiles.h"
#include "output/u_TBuildOutputs.h"
#include "platform/ImageCodecs.h"

using plyvane::test::ScratchDir;

namespace {

// A deck of 6 x 9 cm cards at 20 dpi whose store holds `cards` grey cards.
struct StoredDeck {
  std::unique_ptr<TDeck> deck;
  QString folder;
  TLog log;
  // Receives what `log` reports. It gathers messages over the whole test, so a check that nothing
  // was said needs ClearLines() first.
  TLogLinesList lines;

  // With `cards` at 0 the range runs from 1 to 0 and the loop adds no row, which gives the empty
  // store one test needs.
  StoredDeck(const QString& name, int cards) {
    deck = outputtest::NewDeckInFolder(name, folder);
    deck->SetDpi(20);
    deck->SetCardsCount(cards);
    deck->SetFirstCard(1);
    deck->SetLastCard(cards);
    // Has to follow SetDpi and come before the picture is made: the picture takes its size from
    // the Geometry values computed here.
    deck->ComputePixelSizes();
    log.SetLines(&lines);
    QImage card(deck->Geometry.CardWidthPx, deck->Geometry.CardHeightPx, QImage::Format_RGB32);
    TDMData* store = deck->Store();
    for (int n = 1; n <= cards; ++n) {
      // The red channel grows with the card number, so a pixel read back from a file tells which
      // card it came from: card 3 is (103, 100, 100).
      card.fill(qRgb(100 + n, 100, 100));
      // The row has to exist before it can be edited, and the picture is set between EditCard and
      // PostCard, which bracket the change to the row.
      store->AppendCard(n);
      store->EditCard();
      store->SetCardImage(card);
      store->PostCard();
    }
  }
};

}  // namespace

TEST(BuildOutputs, PageSetupTakesTheDecksPageSettingsAndDecorations) {
  StoredDeck d(QStringLiteral("setup"), 1);
  TDeck& deck = *d.deck;
  deck.SetCardWidth(5);
  deck.SetPageWidth(20);
  deck.SetPagePortrait(0);
  deck.SetMarginLeft(2);
  deck.SetGapH(0.5);
  deck.SetPageCenterIgnoreEdges(true);
  deck.SetBorderGuideStyle(4);
  deck.SetBorderMarkSize(QStringLiteral("{1+1}"));  // an expression in the deck's unit
  deck.SetUnitCode(1);                               // millimetres
  // The four sizes run height, width, top, left. They all differ, so a swapped pair would fail the
  // checks below.
  deck.AddShape(QStringLiteral("AS"), RGBColor(0, 0, 255), 3, 4, 2, 1, QStringLiteral("1"));
  deck.AddText(QStringLiteral("E"), RGBColor(255, 0, 0), 1, 12, 90, 5, 6, 1, 7, QStringLiteral("Hi"),
               QStringLiteral("Arial"));
  const TPageSetup s = PageSetupFromDeck(deck.OwnLine());
  EXPECT_EQ(s.CardWidth, 5);
  EXPECT_EQ(s.PageWidth, 20);
  EXPECT_EQ(s.PagePortrait, 0);
  EXPECT_EQ(s.MarginLeft, 2);
  EXPECT_EQ(s.GapH, 0.5);
  EXPECT_TRUE(s.PageCenterWithinEdges);
  EXPECT_EQ(s.BorderGuideStyle, 4);
  // The text "{1+1}" gives 2, and unit code 1 makes that 2 mm, or 0.2 cm. The plain numbers above,
  // such as the card width of 5, come through unconverted.
  EXPECT_DOUBLE_EQ(s.BorderMarkSize, 0.2);  // 2 mm
  ASSERT_EQ(s.PageShapes.size(), 1);
  EXPECT_EQ(s.PageShapes[0].Flags, "AS");
  EXPECT_EQ(s.PageShapes[0].Left, 1);
  EXPECT_EQ(s.PageShapes[0].Top, 2);
  EXPECT_EQ(s.PageShapes[0].Width, 4);
  EXPECT_EQ(s.PageShapes[0].Height, 3);
  EXPECT_EQ(s.PageShapes[0].Range, "1");
  ASSERT_EQ(s.PageTexts.size(), 1);
  EXPECT_EQ(s.PageTexts[0].Flags, "E");
  EXPECT_EQ(s.PageTexts[0].Text, "Hi");
  EXPECT_EQ(s.PageTexts[0].FontSize, 12);
  EXPECT_EQ(s.PageTexts[0].Angle, 90);
}

TEST(BuildOutputs, PageSetupSortsHeaderAndFooterTextsIntoTheirBandsAndFindsTheWatermark) {
  StoredDeck d(QStringLiteral("bands"), 1);
  TDeck& deck = *d.deck;
  auto label = [](const char* text, const char* alignment) {
    TPageLabelEntry e;
    e.Text = QString::fromLatin1(text);
    e.Alignment = QString::fromLatin1(alignment);
    e.FontSize = 14;
    return e;
  };
  deck.AddHeaderLabel(label("left", "LEFT"));
  deck.AddHeaderLabel(label("right", "RIGHT"));
  deck.AddHeaderLabel(label("nowhere", "MIDDLE"));  // no such band position: not added
  deck.AddFooterLabel(label("centre", "CENTER"));
  deck.SetPageImageFile(QStringLiteral("Mark.PNG"));
  deck.SetPageImageSkipEven(true);
  // An empty file is enough, because the setup only has to find it and return its path. It must
  // exist before PageSetupFromDeck looks for it.
  QFile mark(d.folder + QStringLiteral("/mark.png"));  // found ignoring case
  ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
  mark.close();
  const TPageSetup s = PageSetupFromDeck(deck.OwnLine());
  ASSERT_EQ(s.Header.Left.size(), 1);
  EXPECT_EQ(s.Header.Left[0].Text, "left");
  EXPECT_EQ(s.Header.Left[0].FontSize, 14);
  ASSERT_EQ(s.Header.Right.size(), 1);
  // The "MIDDLE" label must not end up in the centre band as a fallback.
  EXPECT_TRUE(s.Header.Center.isEmpty());
  ASSERT_EQ(s.Footer.Center.size(), 1);
  EXPECT_EQ(s.Footer.Center[0].Text, "centre");
  // The path has the spelling of the file on disk, not the "Mark.PNG" the deck was given.
  EXPECT_EQ(s.PageImageFile, d.folder + QStringLiteral("/mark.png"));
  EXPECT_TRUE(s.PageImageSkipEven);
  EXPECT_FALSE(s.PageImageSkipOdd || s.PageImageProportional);
}

TEST(BuildOutputs, SetupLayoutSizesTheCardAndRefusesCardsOfNoSize) {
  StoredDeck d(QStringLiteral("layout"), 1);
  TBuildOutputs outputs(&d.log);
  outputs.SetupLayout(d.deck->OwnLine());
  EXPECT_TRUE(outputs.LayoutOk());
  // 6 / 2.54 * 20 is 47.24 and 9 / 2.54 * 20 is 70.87, each rounded to the nearest pixel.
  EXPECT_EQ(QSize(d.deck->CardPixelWidth(), d.deck->CardPixelHeight()), QSize(47, 71));  // 6 x 9 cm at 20 dpi
  // Three cards of 6 cm take 18 cm across; a fourth would need at least 24.
  EXPECT_EQ(outputs.Layout().Columns(), 3);

  // The same outputs object is used for all three layouts, so LayoutOk() has to turn false here
  // and true again once the width is valid.
  d.deck->SetCardWidth(0);
  outputs.SetupLayout(d.deck->OwnLine());
  EXPECT_FALSE(outputs.LayoutOk());
  EXPECT_TRUE(d.lines.Lines().contains(QStringLiteral("The card width and height must be greater than zero")));

  // Too wide for the page: one column, and a warning that validation gives
  // once, not the layout of the build and of every output.
  d.deck->SetCardWidth(30);
  EXPECT_EQ(outputs.PageFitWarnings(d.deck->OwnLine()),
            QStringList(QStringLiteral("Warning: the card width is greater than the page; one column is laid out")));
  // Drops the error about the zero width, so that the empty list below speaks for this last
  // SetupLayout alone.
  d.lines.ClearLines();
  outputs.SetupLayout(d.deck->OwnLine());
  EXPECT_TRUE(outputs.LayoutOk());
  EXPECT_EQ(outputs.Layout().Columns(), 1);
  EXPECT_TRUE(d.lines.Lines().isEmpty()) << d.lines.Lines().join(u'\n').toStdString();
}

TEST(BuildOutputs, PdfOfTheStoredCardsWithPageShapes) {
  StoredDeck d(QStringLiteral("pdf"), 10);
  // Height 0.5, width 19, top 28.5 and left 1: the bar covers 28.5 to 29 cm down and 1 to 20 cm
  // across.
  d.deck->AddShape(QStringLiteral("AS"), RGBColor(0, 0, 255), 0.5, 19, 28.5, 1, QString());
  const QString file = d.folder + QStringLiteral("/deck.pdf");
  TPdfRequest request;
  request.Title = QStringLiteral("deck");
  request.Author = QStringLiteral("A. Maker");
  ASSERT_TRUE(SaveDeckToPdf(d.deck->OwnLine(), file, request, &d.log));
  auto doc = Poppler::Document::load(file);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->numPages(), 2);  // nine cards a page
  EXPECT_EQ(doc->info(QStringLiteral("Author")), "A. Maker");
  // The page shape: a blue bar 28.5 cm down on every page.
  const QImage page = doc->page(1)->renderToImage(50, 50);
  // Samples the middle of the bar, 10 cm across and 28.75 cm down, as pixel (196, 565) at 50 dpi.
  // Poppler counts pages from 0, so this is the second page, which holds only card 10.
  const QRgb bar = page.pixel(int(10 / 2.54 * 50), int(28.75 / 2.54 * 50));
  EXPECT_GT(qBlue(bar), 200);
  EXPECT_LT(qRed(bar), 60);

  // A file that cannot be written is reported and nothing is left behind.
  EXPECT_FALSE(SaveDeckToPdf(d.deck->OwnLine(), d.folder + QStringLiteral("/no/such/folder/x.pdf"), request, &d.log));
  EXPECT_TRUE(d.lines.Lines().join(u'\n').contains(QStringLiteral("Unable to create <")));
}

TEST(BuildOutputs, MultiPageTiffAndAnimatedGifOfTheRange) {
  StoredDeck d(QStringLiteral("multi"), 5);
  d.deck->SetFirstCard(2);
  d.deck->SetLastCard(4);
  const QString tiff = d.folder + QStringLiteral("/deck.tiff");
  ASSERT_TRUE(SaveDeckAsMultiPageTiff(*d.deck, tiff, false));
  // Cards 2 to 4 of the five stored make three pages: the range counts, not the number of rows.
  EXPECT_EQ(TiffPageCount(tiff), 3);

  TAnimatedGifRequest gif;
  gif.File = d.folder + QStringLiteral("/deck.gif");
  gif.DelayMs = 250;
  ASSERT_TRUE(CreateAnimatedGif(*d.deck, gif));
  const QList<TGifFrame> frames = LoadGifFrames(gif.File);
  ASSERT_EQ(frames.size(), 3);
  // GIF stores delays in hundredths of a second, so 250 ms becomes 25.
  EXPECT_EQ(frames[0].delayCs, 25);

  // An empty store writes nothing.
  StoredDeck empty(QStringLiteral("empty"), 0);
  QString error;
  EXPECT_FALSE(SaveDeckAsMultiPageTiff(*empty.deck, empty.folder + QStringLiteral("/e.tiff"), true, &error));
  EXPECT_EQ(error, "No cards were created with this script.");
}

// A row the build left without a picture (a card built while STORE was off)
// is still written: an empty card of the card's size in the paper colour.
TEST(BuildOutputs, ARowWithoutPictureIsWrittenAsAnEmptyCard) {
  StoredDeck d(QStringLiteral("unstored"), 3);
  d.deck->SetPaperColor(QStringLiteral("#00FF00"));
  TDMData* store = d.deck->Store();
  // Makes card 2 the current row, the one that EditCard and PostCard then work on. Its null
  // picture replaces the one the fixture stored.
  ASSERT_TRUE(store->LocateCard(2));
  store->EditCard();
  store->SetCardImage(QImage());
  store->PostCard();
  const QSize card(d.deck->Geometry.CardWidthPx, d.deck->Geometry.CardHeightPx);

  TSaveImagesRequest request;
  request.Path = d.folder + QStringLiteral("/deck.png");
  request.Format = TImageFormat::Png;
  const TSaveImagesResult saved = SaveImages(d.deck->OwnLine(), request, &d.log);
  EXPECT_TRUE(saved.Ok) << saved.Error.toStdString();
  ASSERT_EQ(saved.Files.size(), 3);
  const QImage empty(d.folder + QStringLiteral("/deck_2.png"));
  EXPECT_EQ(empty.size(), card);
  // The mask removes the alpha byte, so only the colour is compared with the paper colour.
  EXPECT_EQ(empty.pixel(card.width() / 2, card.height() / 2) & 0xFFFFFF, 0x00FF00u);
  // Card 3 keeps its own picture: red 103 is 0x67, and green and blue 100 are 0x64. The gap at
  // card 2 neither shifts the numbering nor spreads to its neighbour.
  EXPECT_EQ(QImage(d.folder + QStringLiteral("/deck_3.png")).pixel(1, 1) & 0xFFFFFF, 0x676464u);
  EXPECT_TRUE(d.lines.Lines().contains(QStringLiteral("Card 2 holds no picture: <") + d.folder +
                                       QStringLiteral("/deck_2.png> is an empty card")))
      << d.lines.Lines().join(u'\n').toStdString();

  // The multi-page TIFF and the animated GIF have a page and a frame for it.
  const QString tiff = d.folder + QStringLiteral("/deck.tiff");
  ASSERT_TRUE(SaveDeckAsMultiPageTiff(*d.deck, tiff, true));
  EXPECT_EQ(TiffPageCount(tiff), 3);
  TAnimatedGifRequest gif;
  gif.File = d.folder + QStringLiteral("/deck.gif");
  ASSERT_TRUE(CreateAnimatedGif(*d.deck, gif));
  const QList<TGifFrame> frames = LoadGifFrames(gif.File);
  ASSERT_EQ(frames.size(), 3);
  // Frame 1 is card 2, counted from 0, and has the full card size although its row has no picture
  // to take a size from.
  EXPECT_EQ(frames[1].image.size(), card);
}
