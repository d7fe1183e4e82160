// The build tells whoever watches it everything through the events it was
// handed: its progress, its questions with their answers, the files it
// saved, and the points where it lets the window's events in.
#include <QDir>
#include <QFile>

#include "BuildFixture.h"
#include "engine/cardloop/u_BuildOutputs.h"
#include "platform/BuildProgress.h"

namespace plyvane::test {
namespace {

// A watcher without windows that writes down what a build tells it, in order.
class TRecordingEvents : public IBuildEvents {
 public:
  // The card meter writes "card n" as it moves.
  class TMeter : public IBuildProgress {
   public:
    explicit TMeter(QStringList& record) : record_(record) {}
    void SetProgressState(TProgressState) override {}
    void SetProgressValue(qint64 completed, qint64) override {
      if (completed > 0) record_ << QStringLiteral("card %1").arg(completed);
    }

   private:
    QStringList& record_;
  };

  void ShowMessage(const QString& text) override { record << QStringLiteral("message ") + text; }
  bool AskYesNo(const QString& question) override {
    record << QStringLiteral("ask ") + question + (answer ? QStringLiteral(" -> yes") : QStringLiteral(" -> no"));
    return answer;
  }
  TInputAnswers AskInputs(const TInputRequest&) override { return {}; }
  bool IsInteractive() const override { return false; }
  void LetEventsIn() override { record << QStringLiteral("events"); }
  void SetBusy(bool busy) override { record << (busy ? QStringLiteral("busy") : QStringLiteral("idle")); }
  IBuildProgress* CardMeter() override { return &meter; }
  void FileSaved(const QString& file) override { record << QStringLiteral("saved ") + QFileInfo(file).fileName(); }

  bool answer = false;
  QStringList record;
  TMeter meter{record};
};

// Outputs that write nothing, yet say that a PDF and each sheet were written.
class TSayingOutputs : public TNullBuildOutputs {
 public:
  explicit TSayingOutputs(QStringList& record) : record_(record) {}
  void SaveSheet(TLineContext&, TDrawBitmap&, const QString& file, int, int, const TDisplayData&, QChar) override {
    record_ << QStringLiteral("sheet ") + QFileInfo(file).fileName();
  }
  bool SaveToPdf(TLineContext&, const QString&, const QString&, const QString&, const TPDFData&) override {
    return true;
  }

 private:
  QStringList& record_;
};

class BuildEventsTest : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    engine.SetBuildEvents(&watcher);
    engine.SetBuildOutputs(&outputs);
    // Each card draws once and says so where the events are written down.
    table.Register(QStringLiteral("LINE"), [this](TEngine&, const TExecCall& c) {
      if (c.Card > 0) watcher.record << QStringLiteral("draw %1").arg(c.Card);
      return true;
    });
  }
  void TearDown() override {
    engine.SetBuildOutputs(nullptr);
    engine.SetBuildEvents(nullptr);
    BuildTest::TearDown();
  }
  // The script of three cards with a sheet whose file is there already.
  QStringList Script() const {
    const QString sheet = QDir(scratch.path()).filePath(QStringLiteral("sheet.png"));
    QFile file(sheet);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return SmallDeck(3, {"LINE=1-3,0,0,1,1", "DISPLAY=?" + sheet + ",1,3,3x1", "SAVEPDF=cards.pdf"});
  }

  TRecordingEvents watcher;
  TSayingOutputs outputs{watcher.record};
};

const QString kOverwrite = QStringLiteral("ask File <%1/sheet.png> already exists, do you want to overwrite it?");

TEST_F(BuildEventsTest, ABuildTellsItsWatcherEverythingInOrder) {
  watcher.answer = true;
  ASSERT_TRUE(Build(Script()));
  const QStringList& r = watcher.record;
  // The question about the sheet's file comes before any card is drawn.
  const qsizetype asked = r.indexOf(kOverwrite.arg(scratch.path()) + QStringLiteral(" -> yes"));
  ASSERT_GE(asked, 0) << r.join(" | ").toStdString();
  EXPECT_LT(asked, r.indexOf(QStringLiteral("draw 1")));
  EXPECT_EQ(r.first(), QStringLiteral("busy"));
  EXPECT_EQ(r.last(), QStringLiteral("idle"));
  // Events are let in before every card is drawn, and the meter follows it.
  for (int card = 1; card <= 3; ++card) {
    const qsizetype drawn = r.indexOf(QStringLiteral("draw %1").arg(card));
    ASSERT_GT(drawn, 0) << card;
    EXPECT_EQ(r[drawn - 1], QStringLiteral("events")) << card;
    EXPECT_GT(r.indexOf(QStringLiteral("card %1").arg(card)), drawn) << card;
  }
  // Yes: the sheet is written; the PDF is reported saved after the cards.
  EXPECT_GT(r.indexOf(QStringLiteral("sheet sheet.png")), r.indexOf(QStringLiteral("card 3")));
  EXPECT_GT(r.indexOf(QStringLiteral("saved cards.pdf")), r.indexOf(QStringLiteral("card 3")));
  EXPECT_EQ(r.filter(QStringLiteral("ask ")).size(), 1);
}

TEST_F(BuildEventsTest, NoToOverwritingSkipsTheSheetAndNothingElse) {
  watcher.answer = false;
  ASSERT_TRUE(Build(Script()));
  const QStringList& r = watcher.record;
  EXPECT_TRUE(r.contains(kOverwrite.arg(scratch.path()) + QStringLiteral(" -> no"))) << r.join(" | ").toStdString();
  EXPECT_TRUE(r.filter(QStringLiteral("sheet ")).isEmpty());
  EXPECT_TRUE(r.contains(QStringLiteral("saved cards.pdf")));
  EXPECT_TRUE(r.contains(QStringLiteral("card 3")));
}

// A build nobody was handed any watcher for answers with the safe answer
// and draws its cards all the same.
TEST_F(BuildEventsTest, WithoutAWatcherTheEngineAnswersNo) {
  const QStringList script = Script();
  engine.SetBuildEvents(nullptr);
  ASSERT_TRUE(Build(script));
  EXPECT_TRUE(watcher.record.filter(QStringLiteral("sheet ")).isEmpty());
  EXPECT_TRUE(watcher.record.contains(QStringLiteral("draw 3")));
}

}  // namespace
}  // namespace plyvane::test
