// The command line's PDF painted while the cards are drawn: the file holds
// the very pages, byte for byte, that the build writes afterwards from the
// card store, and the store keeps no picture meanwhile. Where the pages
// cannot be known before the first card the file is written from the store.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>

#include "DeckFixtures.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "foundation/u_TLog.h"
#include "output/u_PdfPagePipeline.h"
#include "output/u_ScriptRun.h"

using plyvane::test::PdfWithoutRunStamps;
using plyvane::test::ScratchDir;

using outputtest::CopyExampleDeck;

namespace {

// Thirty-seven poker cards: five pages of up to nine, two parts.
QString WritePokerPages(const QString& folder) {
  WritePokerDeck(folder, QByteArray(), 37);
  return folder + QStringLiteral("/poker.voz");
}

// The same pages with the cards laid at their trim size: each place cuts
// the bleed off its picture.
QString WritePokerTrimmed(const QString& folder) {
  WritePokerDeck(folder, QByteArray("PAGE=21,29.7,PORTRAIT,HVC\n"), 37);
  return folder + QStringLiteral("/poker.voz");
}

QString WritePokerWithFooter(const QString& folder) {
  WritePokerDeck(folder, QByteArray("FOOTER=,\"Page {P} of {N}\",RIGHT\n"), 10);
  return folder + QStringLiteral("/poker.voz");
}

QString WritePokerWithCopies(const QString& folder) {
  WritePokerDeck(folder, QByteArray("COPYCARD=3-4,1\n"), 6);
  return folder + QStringLiteral("/poker.voz");
}

struct TBuilt {
  TPdfPagePipeline::TResult Streamed = TPdfPagePipeline::TResult::NotStreamed;
  int RowsWithPicture = -1;
  QString Log;
};

// Builds the script at `dpi` and writes `file`, painted while the cards are
// drawn when `streaming`, else from the store afterwards.
TBuilt BuildPdf(const QString& script, int dpi, const QString& file, bool streaming, const TPdfRequest& request) {
  TBuilt built;
  TLog log;
  TScriptRun run;
  TScriptRunOptions options;
  options.Dpi = dpi;
  TPdfPagePipeline pipeline(request, file);
  pipeline.SetSoleReader(true);
  if (streaming) options.PdfPages = &pipeline;
  EXPECT_EQ(ValidateAndBuild(script, options, log, run), TScriptRunResult::Built) << log.GetText().toStdString();
  if (!run.Deck) return built;
  built.RowsWithPicture = outputtest::RowsWithPicture(*run.Deck);
  built.Streamed = pipeline.Save(*run.Deck, &log);
  if (built.Streamed == TPdfPagePipeline::TResult::NotStreamed) {
    EXPECT_TRUE(SaveDeckToPdf(run.Deck->OwnLine(), file, request, &log)) << log.GetText().toStdString();
  }
  built.Log = log.GetText();
  return built;
}

}  // namespace

TEST(PdfPagePipeline, PagesPaintedWhileDrawingAreThePagesPaintedFromTheStore) {
  struct TCase {
    const char* name;
    QString (*write)(const QString& folder);
    int dpi;
    bool jpeg;      // JPEG pictures, else lossless
    bool streamed;  // else the store keeps the pictures and the file is written from it
  };
  const TCase cases[] = {
      {"example", CopyExampleDeck, 0, false, true},
      {"example, JPEG", CopyExampleDeck, 0, true, true},
      {"poker, two parts", WritePokerPages, 40, false, true},
      {"poker, two parts, JPEG", WritePokerPages, 40, true, true},
      {"poker, trimmed, JPEG", WritePokerTrimmed, 40, true, true},
      {"poker with a footer", WritePokerWithFooter, 40, false, false},
      {"poker with copies", WritePokerWithCopies, 40, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder =
        ScratchDir() + QStringLiteral("/pdf-pipeline-") + QString::fromLatin1(c.name).replace(u' ', u'_');
    QDir().mkpath(folder);
    const QString script = c.write(folder);
    const QString fromStore = folder + QStringLiteral("/store.pdf");
    const QString whileDrawing = folder + QStringLiteral("/early.pdf");

    TPdfRequest request;
    request.Title = QStringLiteral("poker");
    request.JpegImages = c.jpeg;
    const TBuilt before = BuildPdf(script, c.dpi, fromStore, false, request);
    const TBuilt after = BuildPdf(script, c.dpi, whileDrawing, true, request);
    EXPECT_EQ(after.Streamed,
              c.streamed ? TPdfPagePipeline::TResult::Written : TPdfPagePipeline::TResult::NotStreamed);
    EXPECT_GT(before.RowsWithPicture, 0);
    EXPECT_EQ(after.RowsWithPicture, c.streamed ? 0 : before.RowsWithPicture);
    const QByteArray expected = PdfWithoutRunStamps(fromStore);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_TRUE(PdfWithoutRunStamps(whileDrawing) == expected) << after.Log.toStdString();
  }
}

TEST(PdfPagePipeline, ACardHandedOverTwiceFailsTheFileInsteadOfLeavingItsPlaceEmpty) {
  const QString folder = ScratchDir() + QStringLiteral("/pdf-pipeline-twice");
  QDir().mkpath(folder);
  const QString script = CopyExampleDeck(folder);
  const QString file = folder + QStringLiteral("/twice.pdf");
  TLog log;
  TScriptRun run;
  TScriptRunOptions options;
  TPdfPagePipeline pipeline(TPdfRequest(), file);
  pipeline.SetSoleReader(true);
  options.PdfPages = &pipeline;
  ASSERT_EQ(ValidateAndBuild(script, options, log, run), TScriptRunResult::Built) << log.GetText().toStdString();
  // The rows hold no pictures: nothing could write the card again.
  ASSERT_EQ(outputtest::RowsWithPicture(*run.Deck), 0);
  QImage again(8, 8, QImage::Format_RGB32);
  again.fill(Qt::red);
  pipeline.Take(1, again, false);
  EXPECT_EQ(pipeline.Save(*run.Deck, &log), TPdfPagePipeline::TResult::Failed);
  EXPECT_TRUE(log.GetText().contains(QStringLiteral("Unable to create <") + file + u'>'))
      << log.GetText().toStdString();
  EXPECT_FALSE(QFileInfo::exists(file));
}

// With JPEG pictures a card's pixels are let go once its JPEG is made, not
// kept until its part (a few pages of cards) is painted.
TEST(PdfPagePipeline, AJpegPictureIsLetGoOnceItsJpegIsMade) {
  const QString folder = ScratchDir() + QStringLiteral("/pdf-pipeline-ahead");
  QDir().mkpath(folder);
  const QString script = WritePokerPages(folder);
  TLog log;
  TScriptRun run;
  TScriptRunOptions options;
  options.Dpi = 40;
  ASSERT_EQ(ValidateAndBuild(script, options, log, run), TScriptRunResult::Built) << log.GetText().toStdString();
  TPdfRequest request;
  request.JpegImages = true;
  TPdfPagePipeline pipeline(request, folder + QStringLiteral("/ahead.pdf"));
  pipeline.SetSoleReader(true);
  TPageLayout layout;
  ASSERT_TRUE(LayDeckOut(run.Deck->OwnLine(), layout, &log)) << log.GetText().toStdString();
  pipeline.Begin(run.Deck->OwnLine(), layout, true);
  ASSERT_TRUE(pipeline.TakesEveryRead());
  // The first part's first cards: the part waits for the rest.
  QList<QImage> pictures;
  for (int card = 1; card <= 3; ++card) {
    QImage picture(70, 98, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv(card * 60, 200, 200));
    pictures << picture;
    pipeline.Take(card, picture, false);
  }
  QElapsedTimer waited;
  waited.start();
  const auto letGo = [&] {
    return std::all_of(pictures.begin(), pictures.end(), [](const QImage& p) { return p.isDetached(); });
  };
  while (!letGo() && waited.elapsed() < 20000) QThread::msleep(5);
  EXPECT_TRUE(letGo());
}
