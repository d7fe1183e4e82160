// What the driver hands to the outputs after the card loop: DISPLAY sheets,
// SAVEPDF requests, and what a cancelled build still writes.
#include <QFile>

#include "BuildFixture.h"
#include "deck/u_DeckRecords.h"
#include "deck/u_OutputRequests.h"
#include "engine/cardloop/u_BuildOutputs.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Encoding.h"
#include "output/u_TBuildOutputs.h"

namespace plyvane::test {
namespace {

class TRecordingOutputs : public TNullBuildOutputs {
 public:
  void SaveSheet(TLineContext&, TDrawBitmap& canvas, const QString& file, int cards, int sheet, const TDisplayData&,
                 QChar turn) override {
    sheets.append(QStringLiteral("%1 %2 %3 %4").arg(file).arg(cards).arg(sheet).arg(turn.isNull() ? '-' : turn));
    canvases.append(canvas.Image().copy());
  }
  bool SaveToPdf(TLineContext&, const QString& file, const QString& title, const QString&, const TPDFData&) override {
    pdfs.append(file + QLatin1Char('|') + title);
    return true;
  }
  void RunMergePdf(TDeck&, const TOutputRequests& requests) override {
    for (const TMergeRequest& job : requests.MergeRequests)
      merges.append(job.Key + u' ' + requests.OutputOrigin(TOutputRequests::OutputKey("MERGEPDF", job.Result)));
  }
  QStringList sheets;
  QList<QImage> canvases;
  QStringList pdfs;
  QStringList merges;
};

class BuildOutputsTest : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    engine.SetBuildOutputs(&outputs);
  }
  TRecordingOutputs outputs;
};

constexpr QRgb kColors[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF};

TEST_F(BuildOutputsTest, DisplayLaysTheStoredCardsOutRowByRow) {
  ASSERT_TRUE(Build(SmallDeck(
      5, {"RECTANGLE=,0,0,2,3,#FF0000|#00FF00|#0000FF|#FFFF00|#00FFFF", "DISPLAY=(R90)sheet.png,1,5,2"})));
  ASSERT_EQ(outputs.sheets, QStringList({"sheet.png 5 1 R"}));
  const QImage& sheet = outputs.canvases[0];
  // Cells of 39 x 59 pixels, two across.
  for (int i = 0; i < 5; ++i) {
    const int x = (i % 2) * 39 + 20;
    const int y = (i / 2) * 59 + 30;
    EXPECT_EQ(sheet.pixel(x, y) & 0xFFFFFF, kColors[i]) << "card " << i + 1;
  }
}

TEST_F(BuildOutputsTest, DisplaySavesASheetWhenItsCardsPerFileAreReached) {
  ASSERT_TRUE(Build(SmallDeck(5, {"RECTANGLE=,0,0,1,1,#FF0000", "DISPLAY=s.png,1,5,2x2/3"})));
  EXPECT_EQ(outputs.sheets, QStringList({"s.png 3 1 -", "s.png 2 2 -"}));
}

// Cards land in the grid validation computed (and sized the canvas for),
// with or without the near-square factorising of "factorize_disp".
TEST_F(BuildOutputsTest, DisplayPlacesCardsOnTheGridValidationComputed) {
  struct Case {
    bool factorize;
    int columns;
  } cases[] = {{false, 4}, {true, 5}};  // ten cards: ceil(sqrt(10)) = 4 columns, or 5 x 2
  for (const Case& c : cases) {
    DMBase().SetFactorizeDisp(c.factorize);
    outputs.sheets.clear();
    outputs.canvases.clear();
    const bool built =
        Build(SmallDeck(10, {"RECTANGLE=,0,0,2,3,#FF0000", "RECTANGLE=6,0,0,2,3,#00FF00", "DISPLAY=s.png,1,10"}));
    DMBase().SetFactorizeDisp(false);
    ASSERT_TRUE(built);
    ASSERT_EQ(outputs.sheets, QStringList({"s.png 10 1 -"}));
    const QImage& sheet = outputs.canvases[0];
    // Card 6 is the first of the second row with five columns, the second
    // of the second row with four.
    const int column = 5 % c.columns;
    EXPECT_EQ(sheet.pixel(column * 39 + 20, 59 + 30) & 0xFFFFFF, 0x00FF00u) << "factorize " << c.factorize;
    EXPECT_EQ(deck->OutputRequests().DisplayItem(0)->GridColumns, c.columns);
  }
}

// The SAVE line of a sheet: the file alone when the sheet is the canvas,
// else the sheet's own size and the request's options at SAVE's positions.
TEST_F(BuildOutputsTest, DisplaySheetSaveLines) {
  struct Case {
    QStringList lines;
    QString flags;
    QString expected;
  } cases[] = {
      {{"DISPLAY=s.png,1,4,2"}, "", "0,s.png"},
      // A turned sheet carries its letter in the flags.
      {{"DISPLAY=s.png,1,4,2"}, "R", "0,s.png,0,0,4,6,,,,,,24,R"},
      // A sheet smaller than the canvas is saved at its own size.
      {{"CANVASSIZE=10,10", "DISPLAY=s.png,1,4,2"}, "", "0,s.png,0,0,4,6,,,,,,24,"},
      {{"DISPLAY=s.png,1,4,2,,#FFFFFF"}, "", "0,s.png,0,0,4,6,#FFFFFF,,,,,24,"},
      {{"DISPLAY=s.png,1,4,2,,,m.png,8"}, "", "0,s.png,0,0,4,6,,,m.png,,,8,"},
      {{"DISPLAY=s.png,1,4,2,,#000000,m.png,4"}, "", "0,s.png,0,0,4,6,#000000,,m.png,,,4,"},
      // A resize width alone gets the height of the sheet's proportions, and
      // its condition: where the width stays as it is, so does the height.
      {{"DISPLAY=s.png,1,4,2,,,,24,,,,,>=200"}, "L", "0,s.png,0,0,4,6,,,,200,300,24,LEN"},
      {{"DISPLAY=s.png,1,4,2,,,,24,,,,,<=200"}, "", "0,s.png,0,0,4,6,,,,200,300,24,WB"},
      // A height given keeps its own condition, or none.
      {{"DISPLAY=s.png,1,4,2,,,,24,,,,,>=200,300"}, "", "0,s.png,0,0,4,6,,,,200,300,24,E"},
  };
  for (const Case& c : cases) {
    engine.ValidateDeck(*deck, SmallDeck(4, c.lines).join('\n'));
    ASSERT_TRUE(deck->Validated) << c.lines.join(' ').toStdString();
    ASSERT_EQ(deck->OutputRequests().DisplayItemCount(), 1);
    EXPECT_EQ(SheetSaveLine(*deck, "s.png", *deck->OutputRequests().DisplayItem(0), c.flags), c.expected)
        << c.lines.join(' ').toStdString();
  }
}

TEST_F(BuildOutputsTest, PdfNamesGetTheWorkingFolderAndTheirExtension) {
  ASSERT_TRUE(Build(SmallDeck(1, {"SAVEPDF=cards"})));
  const QString expected = deck->WorkFolder + "/cards.pdf";
  EXPECT_EQ(outputs.pdfs, QStringList({expected + "|cards"}));
  EXPECT_TRUE(Logged("...<" + expected + "> saved."));

  // "?" asks before an existing file is replaced; the headless answer is No.
  WriteTextFileAtomic(expected, "old", TTextFormat());
  outputs.pdfs.clear();
  ASSERT_TRUE(Build(SmallDeck(1, {"SAVEPDF=?cards"})));
  EXPECT_TRUE(outputs.pdfs.isEmpty());
  // Said of the line that asked for it.
  EXPECT_TRUE(Logged("4: ...<" + expected + "> not saved."));
  EXPECT_EQ(host.Shown().filter("already exists, do you want to overwrite it?").size(), 1);
}

TEST_F(BuildOutputsTest, ACancelledBuildStillWritesSheetsAndStoresButNoPdf) {
  table.Register(QStringLiteral("ELLIPSE"), [](TEngine&, const TExecCall& c) {
    if (c.Card == 1) c.Deck->Status().SetBuilding(false);
    return true;
  });
  const QString store = scratch.path() + "/saved.vur";
  ASSERT_TRUE(Build(SmallDeck(2, {"ELLIPSE=1,0,0,1,1,#FF0000", "RECTANGLE=,0,0,1,1,#FF0000", "DISPLAY=s.png,1,2,2",
                                  "STORESAVE=" + store, "SAVEPDF=cards"})));
  EXPECT_TRUE(Logged("Deck interrupted ("));
  EXPECT_EQ(outputs.sheets, QStringList({"s.png 1 1 -"}));
  EXPECT_TRUE(QFile::exists(store));
  EXPECT_TRUE(outputs.pdfs.isEmpty());
}

TEST_F(BuildOutputsTest, BatchFilesRunAtTheStartAfterEachCardAndAtTheEnd) {
  const QString script = scratch.path() + "/batch.sh";
  WriteTextFileAtomic(script, "#!/bin/sh\necho \"$1 $2\" >> calls.txt\n", TTextFormat{TTextEncoding::Utf8, TLineEnding::Lf});
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  engine.ValidateDeck(*deck, SmallDeck(2, {}).join('\n'));
  ASSERT_TRUE(deck->Validated);
  deck->AddBatch("batch.sh", "SCE");
  engine.BuildDeck(*deck);
  QString calls;
  ASSERT_TRUE(ReadTextFile(deck->WorkFolder + "/calls.txt", calls));
  EXPECT_EQ(calls, "0 2\n1 2\n2 2\n2 2\n");
}

// A merge a line's function asks for while the cards are drawn goes to the
// build's own requests, after those of validation, each with the line that
// asked for it; the deck keeps what validation found, so that a build of
// the same validation again writes the same merges.
TEST_F(BuildOutputsTest, MergesAskedWhileDrawingBelongToTheBuild) {
  ASSERT_TRUE(Build(SmallDeck(3, {"[M]=PDFMERGE(m.pdf,a.pdf)", "LINE=1-3,PDFMERGE(n.pdf,b.pdf),0,1,1,#000000"})));
  const QStringList merges = {"m.pdf|a.pdf|| 4", "n.pdf|b.pdf|| 5"};
  EXPECT_EQ(outputs.merges, merges);
  ASSERT_EQ(deck->OutputRequests().MergeRequests.size(), 1);
  EXPECT_EQ(deck->OutputRequests().MergeRequests[0].Key, "m.pdf|a.pdf||");
  outputs.merges.clear();
  engine.BuildDeck(*deck);
  EXPECT_EQ(outputs.merges, merges);
}

}  // namespace
}  // namespace plyvane::test
