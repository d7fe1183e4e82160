// The per-card files of the command line are written while the cards are
// drawn: the files are the very bytes the files written afterwards from the
// card store are, whether the store keeps the pictures or not, and a card
// whose row changes after it was drawn is written again from its row.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "../foundation/FileBytes.h"
#include "DeckFixtures.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "foundation/u_TLog.h"
#include "output/u_CardFilePipeline.h"
#include "output/u_ImageFiles.h"
#include "output/u_ScriptRun.h"

using plyvane::test::ScratchDir;

using outputtest::CopyExampleDeck;
using outputtest::RowsWithPicture;
using outputtest::WriteSmallPokerDeck;

using plyvane::test::ReadBytes;

namespace {

// The poker cards with cards 3 and 4 replaced by copies of card 1 after the loop.
QString WritePokerDeckWithCopies(const QString& folder) {
  WritePokerDeck(folder, QByteArray("COPYCARD=3-4,1\n"), 6);
  return folder + QStringLiteral("/poker.voz");
}

QList<TSaveImagesRequest> Requests(const QString& script, const QString& folder) {
  QList<TSaveImagesRequest> requests;
  for (TImageFormat format : {TImageFormat::Png, TImageFormat::Jpg, TImageFormat::Bmp, TImageFormat::Tif}) {
    TSaveImagesRequest request;
    request.Path = script;
    request.Format = format;
    request.OutputFolder = folder;
    requests << request;
  }
  return requests;
}

// Builds the script and writes every request's files, with the files made
// while the cards are drawn when `pipeline` is given.
QStringList BuildAndSave(const QString& script, const QString& folder, TCardFilePipeline* pipeline,
                         int* rowsWithPicture = nullptr) {
  TLog log;
  TScriptRun run;
  TScriptRunOptions options;
  options.CardFiles = pipeline;
  EXPECT_EQ(ValidateAndBuild(script, options, log, run), TScriptRunResult::Built) << log.GetText().toStdString();
  if (!run.Deck) return {};
  if (pipeline) pipeline->Finish();
  if (rowsWithPicture) *rowsWithPicture = RowsWithPicture(*run.Deck);
  QStringList files;
  for (const TSaveImagesRequest& request : Requests(script, folder)) {
    const TSaveImagesResult saved =
        SaveImages(run.Deck->OwnLine(), request, nullptr, pipeline ? pipeline->Done(request) : nullptr);
    EXPECT_TRUE(saved.Ok) << saved.Error.toStdString();
    files << saved.Files;
  }
  return files;
}

}  // namespace

TEST(CardFilePipeline, FilesWrittenWhileDrawingAreTheFilesWrittenFromTheStore) {
  struct TCase {
    const char* name;
    QString (*write)(const QString& folder);
    bool soleReader;    // nothing else reads the store: its rows go without pictures
    int rewrittenCards;  // cards whose rows change after the loop
  };
  const TCase cases[] = {
      {"example", CopyExampleDeck, true, 0},
      {"poker", WriteSmallPokerDeck, true, 0},
      {"poker, store kept", WriteSmallPokerDeck, false, 0},
      {"poker with copies", WritePokerDeckWithCopies, true, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = ScratchDir() + QStringLiteral("/pipeline-") + QString::fromLatin1(c.name).replace(u' ', u'_');
    QDir().mkpath(folder);
    const QString script = c.write(folder);

    // The files written afterwards from the store, as the program always did.
    const QStringList before = BuildAndSave(script, folder + QStringLiteral("/store"), nullptr);
    ASSERT_FALSE(before.isEmpty());

    const QString early = folder + QStringLiteral("/early");
    TCardFilePipeline pipeline(Requests(script, early));
    pipeline.SetSoleReader(c.soleReader);
    int rowsWithPicture = -1;
    const QStringList after = BuildAndSave(script, early, &pipeline, &rowsWithPicture);
    ASSERT_EQ(after.size(), before.size());
    const int cards = int(before.size() / Requests(script, early).size());
    // Without another reader the rows keep no pictures, unless a later step reads them.
    EXPECT_EQ(rowsWithPicture, c.soleReader && c.rewrittenCards == 0 ? 0 : cards);

    for (const TSaveImagesRequest& request : Requests(script, early)) {
      const TCardFilesDone* done = pipeline.Done(request);
      ASSERT_NE(done, nullptr);
      // Every card was written while the cards were drawn.
      EXPECT_EQ(done->size(), cards);
    }
    for (qsizetype i = 0; i < before.size(); ++i) {
      SCOPED_TRACE(after[i].toStdString());
      EXPECT_EQ(QFileInfo(after[i]).fileName(), QFileInfo(before[i]).fileName());
      EXPECT_EQ(ReadBytes(after[i]), ReadBytes(before[i]));
    }
  }
}
