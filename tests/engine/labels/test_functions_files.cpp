// Label functions that read files, folders, pictures, workbooks and PDFs,
// and report facts about the deck: call text in, text out, on files made in
// a folder of each test's own.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "ValueFunctionFixture.h"
#include "deck/u_OutputRequests.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_RunFiles.h"
#include "linkdata/u_DMExcelOEX.h"
#include "linkdata/u_TWorkbook.h"

namespace {

class FileFunctions : public ValueFunctionTable {
 protected:
  void SetUp() override {
    ValueFunctionTable::SetUp();
    ASSERT_TRUE(dir.isValid());
    deck.SetWorkFolder(dir.path());
  }
  QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  void Write(const QString& name, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(Path(name)).absolutePath());
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  void Picture(const QString& name, int width, int height) {
    QDir().mkpath(QFileInfo(Path(name)).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(Path(name)));
  }
  QByteArray Read(const QString& name) {
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir;
};

TEST_F(FileFunctions, DirFilesListsSubfoldersFirstAndEscapesBrackets) {
  Picture("art/b.png", 2, 2);
  Picture("art/a.png", 2, 2);
  Picture("art/c.jpg", 2, 2);
  Picture("art/e[1].png", 2, 2);
  Picture("art/sub/d.png", 2, 2);
  Picture("art/old.v2/x.png", 2, 2);  // a folder with a dot in its name is not searched
  Write("art/notes.txt", "x");
  Picture("more/m.png", 2, 2);
  // A link back up the tree is not followed: the listing ends.
  ASSERT_TRUE(QFile::link(Path("art"), Path("art/sub/loop")));
  ExpectCalls({
      {"DIRFILES(art,png|jpg)", "art/sub/d.png|art/a.png|art/b.png|art/e\\91\\1\\93\\.png|art/c.jpg"},
      {"DIRFILES(art/*.jpg)", "art/c.jpg"},
      {"DIRFILES(art\\*.PNG)", "art/sub/d.png|art/a.png|art/b.png|art/e\\91\\1\\93\\.png"},
      {"DIRFILES(art/SUB)", "art/SUB/d.png"},  // the folder found in another letter case
      {"DIRFILES(art|more,jpg|png)", "art/c.jpg|more/m.png"},
      {"DIRFILES(nowhere,png)", ""},
      {"DIRFILES(C:/art/*.png)", ""},
  });
}

TEST_F(FileFunctions, FileReadJoinsTheLinesWithTheirSeparatorsAsCodes) {
  Write("t.txt", "a,b\r\nc;\"d\"\n");
  Write("sub/u.txt", "one line");
  ExpectCalls({
      {"FILEREAD(t.txt,-)", "\"a\\44\\b-c\\59\\\\34\\d\\34\\\""},
      {"FILEREAD(T.TXT)", "\"a\\44\\bc\\59\\\\34\\d\\34\\\""},
      {"FILEREAD(sub\\u.txt|t.txt,\"--\")", "\"one line\"|\"a\\44\\b--c\\59\\\\34\\d\\34\\\""},
      {"FILEREAD(nothing{\u00A7}.txt)", ""},  // named only when the card is known
  });
  engine.SetEngineText("4");
  ExpectFailure("FILEREAD(missing.txt)", "missing.txt", "4: File not found <missing.txt>");
  QDir().mkpath(Path("afolder"));
  ExpectFailure("FILEREAD(afolder)", "afolder", "4: File not found <afolder>");
  // A file that is there but past the bound is not "not found": the reason is said.
  QFile big(Path("big.txt"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(16 * 1024 * 1024 + 1));
  big.close();
  ExpectFailure("FILEREAD(big.txt)", "big.txt", "4: Cannot read the file <big.txt>: larger than 16777216 bytes");
}

TEST_F(FileFunctions, InfoReportsTheDeck) {
  deck.SetFileName(Path("cards.voz"));
  deck.Script.CardsCount = 54;
  deck.Geometry.CardWidth = 6;
  deck.Geometry.CardHeight = 9;
  deck.Geometry.Dpi = 300;
  deck.Geometry.UnitCode = 2;
  ExpectCalls({
      {"INFO(SN)", "cards54"},
      {"INFO(r)", "1-54"},
      {"INFO(U)", "inch"},
      {"INFO(Q)", "Q"},
      {"INFO(D-W)", "300-2.36220472440945"},
      {"INFO(H)", "3.54330708661417"},
  });
  deck.Geometry.UnitCode = 1;
  ExpectCalls({{"INFO(UW)", "mm60"}});
  deck.Geometry.UnitCode = 3;  // pixels at the deck's DPI
  deck.Geometry.Dpi = 254;
  ExpectCalls({{"INFO(UW-H)", "px600-900"}});
  const QString year = Call("INFO(Y)");
  EXPECT_EQ(year.size(), 4);
  EXPECT_EQ(Call("INFO(MA)").size(), 4);
  EXPECT_EQ(Call("INFO(OIE)").size(), 6);
  bool ok = false;
  EXPECT_GT(Call("INFO(X)").toLongLong(&ok), 1600000000);
  EXPECT_TRUE(ok);
}

TEST_F(FileFunctions, InfoFileGivesPictureSizes) {
  Picture("pic.png", 300, 200);
  Write("text.png", "not a picture");
  ExpectCalls({
      {"INFOFILE(EWH,pic.png|missing.png)", "1300200|000"},
      {"INFOFILE(w-h,PIC.PNG)", "300-200"},
      {"INFOFILE(E,text.png)", "1"},
  });
}

TEST_F(FileFunctions, InfoFieldsAndSheetsReadWorkbooks) {
  Write("a.csv", "Name,Cost\r\nx,1\r\n");
  Write("b.csv", "Cost,Type\r\n1,y\r\n");
  ASSERT_TRUE(TDMExcelOEX::WriteRows({"Name,Cost", "x,1"}, Path("book.xlsx"), false, "Prices"));
  ExpectCalls({
      {"INFOFIELDS(a.csv,b.csv)", "Name|Cost|Type"},
      {"INFOFIELDS(b.csv|missing.csv)", "Cost|Type"},
      {"INFOFIELDS(book.xlsx!Prices)", "Name|Cost"},
      {"INFOSHEETS(book.xlsx)", "book.xlsx!Prices"},
      {"INFOSHEETS(missing.xlsx)", ""},
  });
}

TEST_F(FileFunctions, SaveLabelWritesLabelsAsColumns) {
  deck.SetLabelValue("[A]", "x|y z|w");
  deck.SetLabelValue("[B]", "1|2");
  deck.SetLabelValue("[ONE]", "o");
  ExpectCalls({
      {"SAVELABEL(out.csv,A,[b],nolabel)", "out.csv"},
      {"SAVELABEL(sub/long.txt,ONE,B)", "sub/long.txt"},
  });
  // Validating writes nothing: the files are written when the build starts.
  EXPECT_FALSE(QFile::exists(Path("out.csv")));
  RunDeferredOutputs();
  EXPECT_EQ(Read("out.csv"), "x,1\n\"y z\",2\nw,1\n");
  EXPECT_EQ(Read("sub/long.txt"), "o,1\no,2\n");
  engine.SetEngineText("8");
  ExpectFailure("SAVELABEL(only.csv)", "", "8: Wrong function <SAVELABEL(");
  EXPECT_FALSE(QFile::exists(Path("only.csv")));
}

// A field with a comma, a quote or a line break is quoted as CSV has it, so
// that the file and the workbook read back each item whole.
TEST_F(FileFunctions, SaveLabelQuotesFieldsAsCsvDoes) {
  deck.SetLabelValue("[A]", "say \"hi\"|\"Fox, the red\"|two\nlines|plain");
  deck.SetLabelValue("[B]", "1");
  ExpectCalls({{"SAVELABEL(q.csv,A,B)", "q.csv"}, {"SAVELABEL(q.xlsx,A,B)", "q.xlsx"}});
  RunDeferredOutputs();
  EXPECT_EQ(Read("q.csv"), "\"say \"\"hi\"\"\",1\n\"Fox, the red\",1\n\"two\nlines\",1\nplain,1\n");
  TWorkbook book;
  ASSERT_TRUE(LoadWorkbook(Path("q.xlsx"), book));
  ASSERT_EQ(book.Sheets.size(), 1);
  QStringList cells;
  for (const TRowCells& row : book.Sheets[0].Rows)
    for (const TCell& cell : row) cells << cell.Text;
  EXPECT_EQ(cells, QStringList({"say \"hi\"", "1", "Fox, the red", "1", "two\nlines", "1", "plain", "1"}));
}

TEST_F(FileFunctions, SaveLabelNeverEmptiesAFileNorOverwritesWhatTheScriptReads) {
  deck.SetLabelValue("[ONE]", "o");
  Write("kept.csv", "a,b\r\n");
  Write("data.csv", "Name\r\nx\r\n");
  BeginRunFiles(Path("data.csv"));
  shown.ClearLines();
  // A file name where the first label should be: nothing to write. Validation
  // meets each call in more than one pass; each is reported once.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(engine.ExpandFunctions(deck.OwnLine(), "SAVELABEL(kept.csv,[kept.csv])"), "kept.csv");
    EXPECT_EQ(engine.ExpandFunctions(deck.OwnLine(), "SAVELABEL(sub/../data.csv,ONE)"), "sub/../data.csv");
  }
  RunDeferredOutputs();
  EXPECT_EQ(Read("kept.csv"), "a,b\r\n");
  EXPECT_EQ(Read("data.csv"), "Name\r\nx\r\n");
  ASSERT_EQ(Log().size(), 2) << Log().join('\n').toStdString();
  EXPECT_TRUE(Log()[0].contains("SAVELABEL: no label to write")) << Log()[0].toStdString();
  EXPECT_TRUE(Log()[1].contains("data.csv> is the script or a file it reads")) << Log()[1].toStdString();
  EXPECT_EQ(FailedOutputCount(), 1);
  BeginRunFiles(QString());
}

TEST_F(FileFunctions, SaveLabelOutsideTheScriptsFolderNeedsConsent) {
  deck.SetLabelValue("[ONE]", "o");
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString outside = QDir(elsewhere.path()).filePath("stolen.csv");
  // A path that climbs out with ".." counts as outside too.
  const QString climbing = "sub/../../" + QFileInfo(dir.path()).fileName() + "-x/out.csv";
  for (const QString& target : {outside, climbing}) {
    shown.ClearLines();
    EXPECT_EQ(engine.ExpandFunctions(deck.OwnLine(), "SAVELABEL(" + target + ",ONE)"), target);
    ASSERT_EQ(Log().size(), 1);
    EXPECT_TRUE(Log()[0].startsWith("SAVELABEL refused: <")) << Log()[0].toStdString();
  }
  EXPECT_FALSE(QFile::exists(outside));
  EXPECT_FALSE(QFile::exists(Path("../" + QFileInfo(dir.path()).fileName() + "-x/out.csv")));

  const bool allowed = DMBase().AllowOutsideFiles;
  DMBase().AllowOutsideFiles = true;
  shown.ClearLines();
  EXPECT_EQ(engine.ExpandFunctions(deck.OwnLine(), "SAVELABEL(" + outside + ",ONE)"), outside);
  EXPECT_EQ(Log(), QStringList());
  DMBase().AllowOutsideFiles = allowed;
  RunDeferredOutputs();
  EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(FileFunctions, PdfMergesAndFieldsAreQueued) {
  // Character codes are decoded in the file names, not in the rotation.
  ExpectCalls({
      {"PDFMERGE(all.pdf,a\\44\\b.pdf,1-2,\\44\\)", "all.pdf"},
      {"PDFMERGE(all.pdf,a\\44\\b.pdf,1-2,\\44\\)", "all.pdf"},
  });
  ASSERT_EQ(deck.OutputRequests().MergeRequests.size(), 1);
  EXPECT_EQ(deck.OutputRequests().MergeRequests[0].Sources, "a,b.pdf");
  EXPECT_EQ(deck.OutputRequests().MergeRequests[0].Rotations, "\\44\\");
  EXPECT_EQ(Call("PDFMODULE(f.pdf,s.pdf,2,1,2,3,4,hello,right,on,off,checkbox)"), "f.pdf");
  ASSERT_EQ(deck.OutputRequests().ModulePdfCount(), 1);
  const TModulePDF* field = deck.OutputRequests().ModulePdfField(0);
  EXPECT_EQ(field->Alignment, "RIGHT");
  EXPECT_EQ(field->Page, 2);
  EXPECT_EQ(field->Type, 1);
  EXPECT_TRUE(field->Multiline);
  EXPECT_FALSE(field->Transparent);
  EXPECT_NEAR(field->X, 96 / 2.54, 1e-9);  // centimetres to screen pixels

  // A word outside its list is reported; the field is still queued.
  engine.SetEngineText("3");
  shown.ClearLines();
  EXPECT_EQ(Call("PDFMODULE(g.pdf,s.pdf,x,1,1,1,1,,MIDDLE)"), "g.pdf");
  EXPECT_TRUE(engine.Valid());
  EXPECT_EQ(Log(), QStringList({"3: Invalid alignment <MIDDLE>, only LEFT/CENTER/RIGHT are accepted"}));
  ASSERT_EQ(deck.OutputRequests().ModulePdfCount(), 2);
  EXPECT_EQ(deck.OutputRequests().ModulePdfField(1)->Alignment, "LEFT");
  EXPECT_EQ(deck.OutputRequests().ModulePdfField(1)->Page, 1);

  // A position or size that is no plain number is reported, and the field
  // is left out rather than put at 0.
  shown.ClearLines();
  EXPECT_EQ(Call("PDFMODULE(h.pdf,s.pdf,1,50%,1,2cm,1)"), "h.pdf");
  EXPECT_EQ(Log(), QStringList({"3: Invalid number <50%>", "3: Invalid number <2cm>"}));
  EXPECT_EQ(deck.OutputRequests().ModulePdfCount(), 2);
}

TEST_F(FileFunctions, PdfPagesCountsThePages) {
  {
    QPdfWriter pdf(Path("three.pdf"));
    QPainter painter(&pdf);
    painter.drawText(100, 100, "1");
    pdf.newPage();
    pdf.newPage();
  }
  Write("broken.pdf", "%PDF-1.4 nothing more");
  ExpectCalls({
      {"PDFPAGES(three.pdf)", "3"},
      {"PDFPAGES(THREE.PDF)", "3"},
      {"PDFPAGES(missing.pdf)", "0"},
  });
  // A file that is no readable PDF counts 0 pages too, and is warned of by
  // name; the deck stays valid.
  EXPECT_EQ(Call("PDFPAGES(broken.pdf)"), QStringLiteral("0"));
  EXPECT_TRUE(engine.Valid());
  EXPECT_EQ(Log(), QStringList{QStringLiteral("Warning: PDF file not readable <") + Path("broken.pdf") + u'>'});
}

}  // namespace
