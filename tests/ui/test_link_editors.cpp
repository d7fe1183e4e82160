/*
 * Drives the CSV, workbook and card row editors against real files and checks both what the
 * windows show and what reaches the disk. The fixture installs a UI host that answers questions
 * without a person, and its helpers write the input files and reach into the grid's model. A test
 * fills an editor's Services callbacks with lambdas first, then loads a file, triggers actions or
 * sends keys, and finally reads the bytes or reloads the workbook. Some tests also connect an
 * editor to a real main window, so that an edit is followed through validation and building to the
 * deck's labels and card images.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <memory>
#include <optional>

#include "../foundation/FileBytes.h"
#include "MainWindowTestBase.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_IniFile.h"
#include "linkdata/u_SheetEdit.h"
#include "linkdata/u_TWorkbook.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_GuiUiHost.h"
#include "ui/u_frmDirect.h"
#include "ui/u_frmEditLink.h"

using plyvane::test::DataPath;
using plyvane::test::ReadBytes;
using plyvane::test::ScratchDir;
using plyvane::test::WriteBytes;

namespace {

// Every test has a folder of its own and no settings file; questions are
// answered by `answer` and recorded.
class LinkEditorTest : public MainWindowTestBase {
 protected:
  // The base is set up first and the answer goes back to Yes for each test. The hook reads
  // `answer` when a question arrives, not when it is installed, so a test can switch between No
  // and Yes from one action to the next.
  void SetUp() override {
    MainWindowTestBase::SetUp();
    answer = TUiAnswer::Yes;
    host.SetAnswerHook([this](const QString& text, TUiButtons, TUiMessageKind) -> std::optional<TUiAnswer> {
      asked.append(text);
      return answer;
    });
    SetUiHost(&host);
  }
  // The host is a member of the fixture, which is destroyed after TearDown, so the pointer handed
  // out in SetUp has to be withdrawn here.
  void TearDown() override { SetUiHost(nullptr); }

  // Installs the fixture's host again once the window exists, so that questions reach the hook
  // whatever host was set while the window was being made.
  std::unique_ptr<TfrmMain> MakeWindow() {
    auto w = MainWindowTestBase::MakeWindow();
    SetUiHost(&host);
    return w;
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString file = folder + QLatin1Char('/') + name;
    WriteBytes(file, bytes);
    return file;
  }
  // An empty string gives a cell of kind Empty, not a text cell without characters.
  static TCell Text(const QString& t) {
    TCell c;
    c.Kind = t.isEmpty() ? TCellKind::Empty : TCellKind::Text;
    c.Text = t;
    return c;
  }
  // Fills Text as well as Value, so 42 carries the text "42". QString::number keeps six
  // significant digits by default, so longer numbers would not have a matching text.
  static TCell Number(double v) {
    TCell c;
    c.Kind = TCellKind::Number;
    c.Value = v;
    c.Text = QString::number(v);
    return c;
  }
  // A workbook of the rows on a sheet "Cards", and a second sheet "Notes".
  QString WriteWorkbook(const QString& name, const QList<TRowCells>& rows) {
    // The second sheet gives tests something to compare after a save: an editor that wrote back
    // its own sheet alone would lose "keep" and 42.
    TWorkbook book;
    book.Sheets.append(TSheet{QStringLiteral("Cards"), rows});
    book.Sheets.append(TSheet{QStringLiteral("Notes"), {{Text("keep"), Number(42)}}});
    const QString file = folder + QLatin1Char('/') + name;
    EXPECT_TRUE(SaveXlsx(book, file));
    return file;
  }
  static QString GridText(TfrmEditLinkBase& e, int row, int column) {
    return e.Grid()->model()->index(row, column).data(Qt::EditRole).toString();
  }
  // Goes through the model's setData without opening a cell editor. The result is the model's own
  // answer, which lets a test check that a read-only grid refuses the change.
  static bool EditInGrid(TfrmEditLinkBase& e, int row, int column, const QString& text) {
    return e.Grid()->model()->setData(e.Grid()->model()->index(row, column), text, Qt::EditRole);
  }

  TGuiUiHost host;
};

// Opening a CSV, changing one cell and saving changes that cell only, in the
// file's own encoding, separator and line breaks; the next validation reads
// the new value, and the first write backed the file up.
TEST_F(LinkEditorTest, CsvEditChangesOneCellAndTheNextValidationUsesIt) {
  auto w = MakeWindow();
  // The byte E9 is é in Latin-1 and is not valid UTF-8 in front of "l", so the file has to be read
  // and written in a single-byte encoding. The quotes around Elf are there to show that a
  // rewritten row keeps its quoting.
  const QByteArray csv("Name;Cost\r\nM\xE9lusine;2\r\n\"Elf\";3\r\nTroll;4\r\n");
  const QString file = Write(QStringLiteral("cards.csv"), csv);
  const QString script = Write(QStringLiteral("deck.voz"),
                               "CARDSIZE=2,3\r\nDPI=50\r\nLINKSEP=;\r\nLINK=cards.csv\r\n"
                               "RECTANGLE=1-{(Name)},0,0,1,1,#FF0000\r\n");
  w->OpenDeck(script);
  w->Validate();
  TDeck* deck = w->CurrentDeck();
  // A label holds its column's values joined by "|", one per record. This is the state before the
  // edit.
  ASSERT_EQ(deck->OwnLine().GetLabelValue(QStringLiteral("[COST]")), QStringLiteral("2|3|4"));

  // The callbacks below use `w` and `deck`. The editor is declared after the window and is
  // therefore destroyed before it, which keeps those references valid for the editor's whole life.
  TfrmEditLink editor(w.get());
  int marked = 0;
  editor.Services.Validate = [&] { w->Validate(); };
  editor.Services.MarkDeckModified = [&] { ++marked; };
  // Called with the file's path ahead of the write, so the deck copies the old bytes; a later call
  // would back up the edited file.
  editor.Services.BeforeWrite = [&](const QString& f) { deck->BackupFile(f); };
  editor.SetFileName(file);
  editor.SetLinkHint(QStringLiteral(";"));
  ASSERT_TRUE(editor.LoadLinkFile());
  editor.show();
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("Edit link file"));
  ASSERT_EQ(editor.RecordCount(), 3);
  EXPECT_EQ(GridText(editor, 0, 0), QStringLiteral("M\u00E9lusine"));
  EXPECT_FALSE(editor.Modified());

  // Rows count from 0 in the grid and cards from 1, so row 1 is offered as "Set range 2". Column 1
  // of that row is Elf's cost, 3.
  editor.SelectCell(1, 1);
  EXPECT_EQ(editor.Action(QStringLiteral("actRangeCard"))->text(), QStringLiteral("Set range 2"));
  EXPECT_EQ(editor.MemoEditor()->toPlainText(), QStringLiteral("3"));
  ASSERT_TRUE(EditInGrid(editor, 1, 1, QStringLiteral("9")));
  EXPECT_TRUE(editor.Modified());
  // A lower bound, because the test requires that the deck is marked as modified but not how many
  // times.
  EXPECT_GE(marked, 1);
  EXPECT_EQ(editor.MemoEditor()->toPlainText(), QStringLiteral("9"));
  editor.Action(QStringLiteral("actSave"))->trigger();
  EXPECT_FALSE(editor.Modified());
  // Comparing raw bytes catches what a parsed comparison would miss: a lost quote, a changed line
  // break or é turned into two bytes.
  EXPECT_EQ(ReadBytes(file), QByteArray("Name;Cost\r\nM\xE9lusine;2\r\n\"Elf\";9\r\nTroll;4\r\n"));
  // The backup holds the file as it was before the editor wrote it.
  ASSERT_EQ(deck->BackupCopies.Count(), 1);
  EXPECT_EQ(ReadBytes(deck->BackupCopies[0]), csv);

  // The deck's label still comes from the first validation, so the new 9 shows up after the saved
  // file has been read again.
  w->Validate();
  EXPECT_EQ(deck->OwnLine().GetLabelValue(QStringLiteral("[COST]")), QStringLiteral("2|9|4"));
  deck->DeleteBackups();
}

// The copy of an online sheet that LINKCACHE keeps beside the script is the
// user's file: validations read it without fetching, and closing the window
// leaves it where it is (with no download address set, nothing is fetched).
TEST_F(LinkEditorTest, KeptOnlineSheetOutlivesTheWindow) {
  auto w = MakeWindow();
  // The file's base name equals the LINK value in the script, which is how the validation finds
  // this copy.
  const QString kept =
      WriteWorkbook(QStringLiteral("sheetkey.xlsx"),
                    {{Text("Name"), Text("Cost")}, {Text("Orc"), Number(2)}, {Text("Elf"), Number(3)}});
  const QByteArray bytes = ReadBytes(kept);
  w->OpenDeck(Write(QStringLiteral("deck.voz"), "CARDSIZE=2,3\nDPI=50\nLINKCACHE=ON\nLINK=sheetkey\n"));
  // The second run shows that the first validation left the copy in place and readable.
  for (int run = 0; run < 2; ++run) {
    w->Validate();
    EXPECT_EQ(w->CurrentDeck()->OwnLine().GetLabelValue(QStringLiteral("[COST]")), QStringLiteral("2|3"));
  }
  // Destroys the window before the bytes are compared, so any cleanup done on closing has already
  // happened.
  w.reset();
  EXPECT_EQ(ReadBytes(kept), bytes);
}

// The grid's keys as in a spreadsheet: typing on a selected cell replaces
// its value; F2 edits it in place; Ctrl+A in the cell's editor selects its
// text; Esc gives the cell its value back. Lists or not, the same; the
// window opens with the keys going to the grid.
TEST_F(LinkEditorTest, TypingOnACellReplacesItsValue) {
  const QString file = Write(QStringLiteral("cards.csv"), "Name,Cost\nOrc,1\nElf,5\n");
  for (const bool lists : {false, true}) {
    SCOPED_TRACE(lists ? "with lists" : "plain");
    TfrmEditLink editor;
    editor.SetFileName(file);
    ASSERT_TRUE(editor.LoadLinkFile());
    editor.show();
    editor.activateWindow();
    // QApplication::focusWidget is null while no window of the application is active, so the focus
    // check and the key routing below have to wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    if (lists) editor.Action(QStringLiteral("actUpdateList"))->trigger();
    TLinkGridView* grid = editor.Grid();
    // The window opens with the grid taking the keys.
    EXPECT_EQ(QApplication::focusWidget(), grid);
    // The keys go where the focus is: the cell's editor once it is open, else the grid.
    const auto target = [&]() -> QWidget* { return grid->IsEditing() ? QApplication::focusWidget() : grid; };
    // The target is looked up again for every character. With "18" the 1 goes to the grid and
    // opens the cell's editor, and the 8 must then go to that editor; a target kept from the start
    // would send both to the grid.
    const auto keys = [&](const char* text) {
      for (const char* c = text; *c; ++c) QTest::keyClick(target(), *c);
    };
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
      QTest::keyClick(target(), key, mods);
      // The editor closes a moment after its key (a queued call).
      QApplication::processEvents();
    };

    editor.SelectCell(0, 1);
    keys("18");
    press(Qt::Key_Return);
    EXPECT_EQ(GridText(editor, 0, 1), QStringLiteral("18"));
    EXPECT_FALSE(grid->IsEditing());

    // F2 keeps the old value with the cursor behind it, so 5 followed by 0 gives 50. Replacing
    // would give 0.
    editor.SelectCell(1, 1);
    press(Qt::Key_F2);
    keys("0");
    press(Qt::Key_Return);
    EXPECT_EQ(GridText(editor, 1, 1), QStringLiteral("50"));

    // Typing 7 replaces 50, Ctrl+A selects that 7 and 9 replaces it. If Ctrl+A did not act on the
    // editor's text, the cell would end as 79.
    editor.SelectCell(1, 1);
    keys("7");
    press(Qt::Key_A, Qt::ControlModifier);
    keys("9");
    press(Qt::Key_Return);
    EXPECT_EQ(GridText(editor, 1, 1), QStringLiteral("9"));

    // The cell held 18 from the first step, so that is the value Esc must bring back, not the 1
    // loaded from the file.
    editor.SelectCell(0, 1);
    keys("3");
    press(Qt::Key_Escape);
    EXPECT_EQ(GridText(editor, 0, 1), QStringLiteral("18"));
    EXPECT_FALSE(grid->IsEditing());
    ASSERT_TRUE(editor.Save());
    EXPECT_EQ(ReadBytes(file), QByteArray("Name,Cost\nOrc,18\nElf,9\n"));
    // Restores the starting content, since the second round loads the same file and expects 5 in
    // Elf's row before F2.
    WriteBytes(file, "Name,Cost\nOrc,1\nElf,5\n");
  }
}

// Runs the record and column commands in one sequence on one file. Each step starts from the state
// the previous one left, so moving or removing a step changes the values expected after it.
TEST_F(LinkEditorTest, CsvRowAndColumnCommands) {
  const QString file = Write(QStringLiteral("cards.csv"), "Name,Cost\nOrc,2\nElf,3\n");
  TfrmEditLink editor;
  int modal = 0;
  // The dialogs are filled and confirmed as a person would.
  editor.Services.RunModal = [&](QDialog& d) {
    ++modal;
    if (auto* add = qobject_cast<TfrmEditLinkAdd*>(&d)) {
      add->NameEdit()->setText(QStringLiteral("cost"));
      add->SizeEdit()->setValue(20);
      add->Confirm();
    } else if (auto* pick = qobject_cast<TfrmEditLinkDel*>(&d)) {
      EXPECT_EQ(pick->List()->count(), int(editor.FieldCount()));
      pick->List()->setCurrentRow(0);
      pick->Confirm();
    } else if (auto* input = qobject_cast<QInputDialog*>(&d)) {
      EXPECT_EQ(input->labelText(), QStringLiteral("Column name"));
      EXPECT_EQ(input->textValue(), QStringLiteral("Name"));
      input->setTextValue(QStringLiteral("Title"));
      input->accept();
    }
    return d.result();
  };
  editor.SetFileName(file);
  ASSERT_TRUE(editor.LoadLinkFile());
  editor.show();

  editor.Action(QStringLiteral("actColumnInsert"))->trigger();
  // "cost" differs from the existing "Cost" by case alone and so counts as taken; the new column
  // gets a number appended and becomes "cost1".
  EXPECT_EQ(editor.FieldName(2), QStringLiteral("cost1"));
  // Takes two dialogs: the list, where row 0 picks Name, and then the input box that turns it into
  // Title.
  editor.Action(QStringLiteral("actColumnRename"))->trigger();
  EXPECT_EQ(editor.FieldName(0), QStringLiteral("Title"));
  editor.SelectCell(1, 0);
  editor.Action(QStringLiteral("actRowDisable"))->trigger();  // saves at once
  // A disabled record is marked by ";" in front of its first cell. The trailing commas are the
  // empty cells of the new cost1 column.
  EXPECT_EQ(ReadBytes(file), QByteArray("Title,Cost,cost1\nOrc,2,\n;Elf,3,\n"));
  editor.Action(QStringLiteral("actRowEnable"))->trigger();
  EXPECT_EQ(GridText(editor, 1, 0), QStringLiteral("Elf"));
  // Enables the current record and disables the others: Elf stays plain while Orc gets the ";".
  editor.Action(QStringLiteral("actCurrEnable"))->trigger();
  EXPECT_EQ(ReadBytes(file), QByteArray("Title,Cost,cost1\n;Orc,2,\nElf,3,\n"));
  editor.Action(QStringLiteral("actAllEnable"))->trigger();

  // Insert, then delete after "Delete record 2 (empty)?" is answered: the
  // question names the record by its number in the grid and its cells.
  editor.SelectCell(1, 0);
  editor.Action(QStringLiteral("actRowInsert"))->trigger();
  EXPECT_EQ(editor.RecordCount(), 3);
  // The new record takes the current position, index 1, and Elf moves down to index 2.
  EXPECT_EQ(editor.CurrentRecord(), 1);
  EXPECT_TRUE(GridText(editor, 1, 0).isEmpty());
  // Answering No must leave all three records; the same action answered with Yes then removes the
  // empty one. The question is therefore recorded twice.
  answer = TUiAnswer::No;
  editor.Action(QStringLiteral("actRowDelete"))->trigger();
  EXPECT_EQ(editor.RecordCount(), 3);
  answer = TUiAnswer::Yes;
  editor.Action(QStringLiteral("actRowDelete"))->trigger();
  EXPECT_EQ(editor.RecordCount(), 2);
  EXPECT_EQ(asked.count(QStringLiteral("Delete record 2 (empty)?")), 2);
  editor.SelectCell(1, 0);
  answer = TUiAnswer::No;
  editor.Action(QStringLiteral("actRowDelete"))->trigger();
  // Elf is back at index 1, shown as record 2. Its empty cost1 cell is left out of the question.
  EXPECT_EQ(asked.last(), QStringLiteral("Delete record 2 (Elf, 3)?"));

  // The column title sorts ascending, then descending.
  editor.SortByColumn(0);
  EXPECT_EQ(GridText(editor, 0, 0), QStringLiteral("Elf"));
  editor.SortByColumn(0);
  EXPECT_EQ(GridText(editor, 0, 0), QStringLiteral("Orc"));
  // The list's row 0 is now Title, so Cost and cost1 remain. The records stay in the descending
  // order just set, Orc's 2 before Elf's 3, and that is the order saved on closing.
  editor.Action(QStringLiteral("actColumnDelete"))->trigger();
  EXPECT_EQ(editor.FieldCount(), 2);
  // One dialog for the insert, two for the rename and one for the delete.
  EXPECT_EQ(modal, 4);

  editor.Action(QStringLiteral("actUpdateList"))->trigger();
  // With Title gone, column 0 is Cost, so the list holds the costs.
  EXPECT_EQ(editor.ColumnList(0), (QStringList{"2", "3"}));
  editor.Action(QStringLiteral("actEditor"))->trigger();
  EXPECT_EQ(editor.Action(QStringLiteral("actEditor"))->text(), QStringLiteral("Show editor"));
  EXPECT_FALSE(editor.MemoEditor()->isVisible());
  // Closing saves and hides.
  editor.close();
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(ReadBytes(file), QByteArray("Cost,cost1\n2,\n3,\n"));
}

TEST_F(LinkEditorTest, ColumnDialogsRefuseBadInput) {
  TfrmEditLinkAdd add;
  EXPECT_EQ(add.windowTitle(), QStringLiteral("Column parameters"));
  // The first three cases each break a single rule, so the message shows which check fired. The
  // last one is valid, and an empty message means accepted.
  const struct {
    const char* name;
    int size;
    const char* error;
  } cases[] = {{"", 10, "The name is empty"},
               {"a b", 10, "There is a space in the name"},
               {"ab", 0, "The size is zero"},
               {"ab", 10, ""}};
  for (const auto& c : cases) {
    add.NameEdit()->setText(QString::fromUtf8(c.name));
    add.SizeEdit()->setValue(c.size);
    EXPECT_EQ(add.Check(), QString::fromUtf8(c.error));
  }
  // The repeated name is listed once, so three names give two entries.
  TfrmEditLinkDel pick({QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("Cost")});
  EXPECT_EQ(pick.List()->count(), 2);
  // No row has been selected, so the choice is refused; the reason is kept in Error and also shown
  // through the UI host.
  pick.Confirm();
  EXPECT_EQ(pick.Error(), QStringLiteral("You must choose a column"));
  EXPECT_TRUE(asked.contains(QStringLiteral("You must choose a column")));
}

// Auto build: Enter in the grid validates, sets the range to the record and builds.
TEST_F(LinkEditorTest, AutoBuildAndDoubleClickBuildTheRecordsCard) {
  const QString file = Write(QStringLiteral("cards.csv"), "Name\nOrc\nElf\nImp\n");
  TfrmEditLink editor;
  // The callbacks append to one list, so the comparison covers their order as well as their
  // presence. Index 2 in the grid must arrive as card 3.
  QStringList calls;
  editor.Services.Validate = [&] { calls.append(QStringLiteral("validate")); };
  editor.Services.Build = [&] { calls.append(QStringLiteral("build")); };
  editor.Services.SetRangeToCard = [&](int card) { calls.append(QStringLiteral("range %1").arg(card)); };
  editor.SetFileName(file);
  ASSERT_TRUE(editor.LoadLinkFile());
  editor.show();
  editor.SelectCell(2, 0);
  QTest::keyClick(editor.Grid(), Qt::Key_Return);
  EXPECT_TRUE(calls.isEmpty());  // "Auto build" is off
  editor.AutoBuildBox()->setChecked(true);
  QTest::keyClick(editor.Grid(), Qt::Key_Return);
  EXPECT_EQ(calls, (QStringList{"validate", "range 3", "build"}));
  calls.clear();
  editor.AutoBuildBox()->setChecked(false);
  // Emitting the signal directly avoids working out mouse positions. The box is unchecked, so this
  // shows that a double click builds without "Auto build".
  Q_EMIT editor.Grid()->doubleClicked(editor.Grid()->currentIndex());
  EXPECT_EQ(calls, (QStringList{"validate", "range 3", "build"}));
}

// The RTF editor's text goes into the cell; in the text editor a text field
// too short for it becomes a memo field.
TEST_F(LinkEditorTest, RtfEditorTextComesBackIntoTheCell) {
  const QString file = Write(QStringLiteral("cards.csv"), "Name,Text\nOrc,short\n");
  // 7 characters in front, 400 in the middle and 2 at the end make 409, far more than the "short"
  // the column was loaded with.
  const QString longRtf = QStringLiteral("{\\rtf1{") + QString(400, QLatin1Char('w')) + QStringLiteral("}}");
  TfrmEditLink editor;
  QString seen;
  editor.Services.RtfEditorPath = [&] { return file; };  // any existing file stands for the program
  // Plays the external program: it notes the text it was given, then empties the temporary file
  // and writes the long text. The line break after character 10 falls inside the run of w's, so it
  // must be gone when the text comes back.
  editor.Services.RunRtfEditor = [&](const QString&, const QString& rtf) {
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    seen = QString::fromUtf8(f.readAll());
    f.resize(0);
    f.write((longRtf.left(10) + QStringLiteral("\r\n") + longRtf.mid(10)).toUtf8());
  };
  editor.SetFileName(file);
  ASSERT_TRUE(editor.LoadLinkFile());
  editor.SelectCell(0, 1);
  editor.Action(QStringLiteral("actEditorRTF"))->trigger();
  // Plain cell text is wrapped as an RTF document before the program gets it.
  EXPECT_EQ(seen, QStringLiteral("{\\rtf1{short}}"));
  EXPECT_EQ(editor.CellText(0, 1), longRtf);  // line breaks taken out
  EXPECT_TRUE(editor.Table().Fields[1].Memo);

  // A path that does not exist leads to a message naming that path.
  editor.Services.RtfEditorPath = [] { return QStringLiteral("/no/such/editor"); };
  editor.Action(QStringLiteral("actEditorRTF"))->trigger();
  EXPECT_TRUE(asked.contains(QStringLiteral("Editor RTF not found </no/such/editor>")));
}

// The workbook editor writes every change into the workbook at once; the
// other sheets stay. A long RTF text goes into the cell itself.
TEST_F(LinkEditorTest, WorkbookEditorWritesChangesAndKeepsOtherSheets) {
  const QString file = WriteWorkbook(QStringLiteral("cards.xlsx"), {{Text("Name"), Text("Cost"), Text("Text")},
                                                                    {Text("Orc"), Number(2), Text("a")},
                                                                    {Text("Elf"), Number(3), Text("b")}});
  TfrmEditADO editor;
  QStringList backedUp;
  editor.Services.BeforeWrite = [&](const QString& f) { backedUp.append(f); };
  // An unknown sheet name is refused. The next line shows that names match without regard to case,
  // as the sheet is called "Cards".
  ASSERT_FALSE(editor.OpenSheet(file, QStringLiteral("Nowhere")));
  ASSERT_TRUE(editor.OpenSheet(file, QStringLiteral("cards")));
  EXPECT_FALSE(editor.ReadOnly());
  EXPECT_FALSE(editor.NoteLabel()->isVisibleTo(&editor));
  ASSERT_EQ(editor.RecordCount(), 2);
  EXPECT_EQ(editor.FieldName(1), QStringLiteral("Cost"));
  ASSERT_TRUE(EditInGrid(editor, 1, 1, QStringLiteral("5")));
  EXPECT_EQ(backedUp, QStringList{file});

  // Loads the file afresh each time, so the checks see what was written to disk and not what the
  // editor holds in memory.
  auto reload = [&] {
    TWorkbook book;
    EXPECT_TRUE(LoadWorkbook(file, book));
    return book;
  };
  TWorkbook book = reload();
  ASSERT_EQ(book.Sheets.size(), 2);
  // Row 0 of the sheet holds the headers, so record 1 of the grid is row 2 here. The typed "5"
  // must be stored as a number, not as text.
  EXPECT_EQ(book.Sheets[0].Rows[2][1].Kind, TCellKind::Number);
  EXPECT_DOUBLE_EQ(book.Sheets[0].Rows[2][1].Value, 5);
  EXPECT_EQ(book.Sheets[0].Rows[1][0].Text, QStringLiteral("Orc"));
  EXPECT_EQ(book.Sheets[1].Name, QStringLiteral("Notes"));
  EXPECT_EQ(book.Sheets[1].Rows[0][0].Text, QStringLiteral("keep"));
  EXPECT_DOUBLE_EQ(book.Sheets[1].Rows[0][1].Value, 42);

  // A text longer than 255 characters from the RTF editor lands in the cell.
  const QString longRtf = QStringLiteral("{\\rtf1{") + QString(600, QLatin1Char('r')) + QStringLiteral("}}");
  editor.Services.RtfEditorPath = [&] { return file; };
  editor.Services.RunRtfEditor = [&](const QString&, const QString& rtf) { WriteBytes(rtf, longRtf.toUtf8()); };
  editor.SelectCell(0, 2);
  editor.Action(QStringLiteral("actEditorRTF"))->trigger();
  book = reload();
  EXPECT_EQ(book.Sheets[0].Rows[1][2].Text, longRtf);
  EXPECT_DOUBLE_EQ(book.Sheets[0].Rows[2][1].Value, 5);  // the grid's data stays
  EXPECT_EQ(editor.CellText(0, 2), longRtf);

  // Typing in the memo editor reaches the workbook when the typing is done.
  editor.SelectCell(1, 2);
  // Setting the text alone leaves "b" on disk; the write follows when the memo editor loses the
  // focus. sendEvent delivers that event at once, so the window need not be shown or active.
  editor.MemoEditor()->setPlainText(QStringLiteral("typed"));
  EXPECT_EQ(reload().Sheets[0].Rows[2][2].Text, QStringLiteral("b"));
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(editor.MemoEditor(), &out);
  EXPECT_EQ(reload().Sheets[0].Rows[2][2].Text, QStringLiteral("typed"));

  editor.SelectCell(0, 0);
  editor.Action(QStringLiteral("actRowDisable"))->trigger();
  EXPECT_EQ(reload().Sheets[0].Rows[1][0].Text, QStringLiteral(";Orc"));
  editor.Action(QStringLiteral("actRowInsert"))->trigger();
  // The header, two records and the inserted one. The row is in the file without a save command.
  EXPECT_EQ(reload().Sheets[0].Rows.size(), 4);
}

// Covers the two formats that the editor can read but not write. Every route to a change is
// checked: the item flags, setData, the delete action and finally the file's bytes after closing.
TEST_F(LinkEditorTest, WorkbooksWithoutWriterOpenReadOnlyAndSaySo) {
  for (const char* name : {"deck.ods", "deck.xls"}) {
    SCOPED_TRACE(name);
    const QString file = folder + QLatin1Char('/') + QLatin1String(name);
    // QFile::copy does not overwrite, so a file of that name has to go first.
    QFile::remove(file);
    ASSERT_TRUE(QFile::copy(DataPath(QStringLiteral("linkdata/") + QLatin1String(name)), file));
    const QByteArray before = ReadBytes(file);
    TfrmEditADO editor;
    ASSERT_TRUE(editor.OpenSheet(file, QString()));
    // isVisible is true only when the window itself is shown, so the note can't be checked before
    // this.
    editor.show();
    EXPECT_TRUE(editor.ReadOnly());
    EXPECT_TRUE(editor.NoteLabel()->isVisible());
    EXPECT_TRUE(editor.NoteLabel()->text().startsWith(QStringLiteral("Read only")));
    ASSERT_GT(editor.RecordCount(), 0);
    EXPECT_FALSE(editor.Grid()->model()->flags(editor.Grid()->model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(EditInGrid(editor, 0, 0, QStringLiteral("x")));
    EXPECT_FALSE(editor.Action(QStringLiteral("actRowDelete"))->isEnabled());
    editor.close();
    EXPECT_EQ(ReadBytes(file), before);
  }
}

// The memo editor's state and "Auto build" are kept in section "formedit".
TEST_F(LinkEditorTest, EditorSettingsAreKeptBetweenWindows) {
  const QString file = Write(QStringLiteral("cards.csv"), "Name\nOrc\n");
  {
    // The inner block destroys the first window before the settings are read, so values stored as
    // late as its destructor count too.
    TfrmEditLink first;
    first.SetFileName(file);
    ASSERT_TRUE(first.LoadLinkFile());
    first.show();
    EXPECT_TRUE(first.MemoEditor()->isVisible());  // shown by default
    EXPECT_FALSE(first.AutoBuildBox()->isChecked());
    first.Action(QStringLiteral("actEditor"))->trigger();
    first.AutoBuildBox()->setChecked(true);
  }
  // The fallback passed in each call is the opposite of the expected value, so a setting that was
  // never written would fail the check.
  EXPECT_FALSE(ReadSettingBool(QStringLiteral("formedit"), QStringLiteral("edit_cell"), true));
  EXPECT_TRUE(ReadSettingBool(QStringLiteral("formedit"), QStringLiteral("edit_auto"), false));
  // A different editor class on purpose: the workbook editor must take up what the CSV editor
  // stored.
  TfrmEditADO second;
  second.show();
  EXPECT_FALSE(second.MemoEditor()->isVisible());
  EXPECT_EQ(second.Action(QStringLiteral("actEditor"))->text(), QStringLiteral("Show editor"));
  EXPECT_TRUE(second.AutoBuildBox()->isChecked());
}

// ---------------------------------------------------------------------------
// The card row editor

TEST_F(LinkEditorTest, CardRowEditorFollowsCopyCounts) {
  const QString file = WriteWorkbook(QStringLiteral("multi.xlsx"), {{Text("Name"), Text("Copies"), Text("Text")},
                                                                    {Text("Orc"), Number(2), Text("grr")},
                                                                    {Text("Elf"), Number(3), Text("hi")},
                                                                    {Text("Imp"), Number(1), Text("ha")}});
  TfrmDirect direct;
  bool autoBuild = true;
  int autoBuilds = 0;
  direct.Services.AutoBuildOn = [&] { return autoBuild; };
  direct.Services.AutoBuildCard = [&] { ++autoBuilds; };
  direct.SetFileName(file);
  direct.SetMultiField(QStringLiteral("Copies"));
  ASSERT_TRUE(direct.LoadSheet());
  // The copies column gets no box of its own, as it is handled through the counts.
  EXPECT_EQ(direct.BoxCaptions(), (QStringList{"Name", "Text"}));
  EXPECT_TRUE(direct.windowTitle().endsWith(QStringLiteral("(LINKMULTI=COPIES)")));
  EXPECT_EQ(direct.windowTitle(), QStringLiteral("Edit <multi.xlsx> (LINKMULTI=COPIES)"));
  // Indexed by card number, so the entry at 0 just fills the place. Counts of 2, 3 and 1 give
  // cards 1 and 2 to row 1, cards 3 to 5 to row 2 and card 6 to row 3.
  const int rows[] = {0, 1, 1, 2, 2, 2, 3};
  for (int card = 1; card <= 6; ++card) {
    direct.SetCard(card);
    EXPECT_EQ(direct.CardRow(), rows[card]) << card;
  }
  direct.SetCard(2);
  EXPECT_EQ(direct.BoxOfColumn(0)->text(), QStringLiteral("Orc"));
  // Card 2 belongs to Orc, so adding a card raises that row's count from 2 to 3 instead of adding
  // a row. With auto build on, the file is already written when the call returns.
  direct.AddCard();
  EXPECT_EQ(direct.CopyCounts(), (QList<int>{3, 3, 1}));
  EXPECT_EQ(autoBuilds, 1);
  TWorkbook book;
  ASSERT_TRUE(LoadWorkbook(file, book));
  EXPECT_DOUBLE_EQ(book.Sheets[0].Rows[1][1].Value, 3);
  direct.DeleteCard();  // a count above 1 goes down without a question
  EXPECT_EQ(direct.CopyCounts(), (QList<int>{2, 3, 1}));
  EXPECT_TRUE(asked.isEmpty());
  // The counts are 2, 3 and 1 again, so card 6 is the last one and the only card of Imp.
  direct.SetCard(6);
  EXPECT_EQ(direct.BoxOfColumn(0)->text(), QStringLiteral("Imp"));
  direct.DeleteCard();  // count 1: asked, then the row goes
  EXPECT_EQ(asked, QStringList{"Are you sure?"});
  ASSERT_TRUE(LoadWorkbook(file, book));
  // The header, Orc and Elf are left, and the sheet "Notes" is still in the workbook.
  ASSERT_EQ(book.Sheets[0].Rows.size(), 3);
  EXPECT_EQ(book.Sheets.size(), 2);
  // A LINKMULTI column that the sheet lacks is forgotten.
  direct.SetMultiField(QStringLiteral("Missing"));
  ASSERT_TRUE(direct.LoadSheet());
  EXPECT_TRUE(direct.MultiField().isEmpty());
  EXPECT_EQ(direct.windowTitle(), QStringLiteral("Edit <multi.xlsx>"));
  EXPECT_EQ(direct.BoxCaptions(), (QStringList{"Name", "Copies", "Text"}));
}

TEST_F(LinkEditorTest, CardRowEditorAddsRowsAndDefersSaves) {
  QList<TRowCells> rows{{Text("Name"), Text("Size")}};
  // Gives N1 to N5 with sizes from 21% to 25%, so each row can be told apart by either column.
  for (int i = 1; i <= 5; ++i)
    rows.append({Text(QStringLiteral("N%1").arg(i)), Text(QStringLiteral("%1%").arg(20 + i))});
  const QString file = WriteWorkbook(QStringLiteral("plain.xlsx"), rows);
  TfrmDirect direct;
  int builds = 0;
  // With auto build off, a change stays pending until CommitPending, which saves it and calls
  // BuildCard once.
  direct.Services.AutoBuildOn = [] { return false; };
  direct.Services.BuildCard = [&] { ++builds; };
  direct.SetFileName(file);
  ASSERT_TRUE(direct.LoadSheet());
  direct.SetCard(4);
  direct.AddCard();  // a copy of row 4 as row 5, saved later
  EXPECT_TRUE(direct.SavePending());
  direct.CommitPending();
  EXPECT_EQ(builds, 1);
  TWorkbook book;
  ASSERT_TRUE(LoadWorkbook(file, book));
  // The header, five rows and the copy. The copy of N4 sits right behind its source and pushes N5
  // down by one.
  ASSERT_EQ(book.Sheets[0].Rows.size(), 7);
  EXPECT_EQ(book.Sheets[0].Rows[5][0].Text, QStringLiteral("N4"));
  EXPECT_EQ(book.Sheets[0].Rows[6][0].Text, QStringLiteral("N5"));

  // Typing changes nothing on disk until the window lets the change go.
  direct.BoxOfColumn(0)->setText(QStringLiteral("Changed"));
  EXPECT_TRUE(direct.SavePending());
  ASSERT_TRUE(LoadWorkbook(file, book));
  EXPECT_EQ(book.Sheets[0].Rows[4][0].Text, QStringLiteral("N4"));
  direct.CommitPending();
  ASSERT_TRUE(LoadWorkbook(file, book));
  EXPECT_EQ(book.Sheets[0].Rows[4][0].Text, QStringLiteral("Changed"));
  EXPECT_EQ(builds, 2);

  QLineEdit* size = direct.BoxOfColumn(1);
  EXPECT_EQ(size->text(), QStringLiteral("24%"));
  // Stepping changes the number and keeps the percent sign: 24% goes up to 25%, then twice down to
  // 23%.
  direct.StepBox(size, 1);
  EXPECT_EQ(size->text(), QStringLiteral("25%"));
  direct.StepBox(size, -1);
  direct.StepBox(size, -1);
  EXPECT_EQ(size->text(), QStringLiteral("23%"));
}

// The card row editor changes one field of card 3: only card 3's data and
// picture change.
TEST_F(LinkEditorTest, CardRowEditorChangesOnlyTheCurrentCard) {
  auto w = MakeWindow();
  const QString file = WriteWorkbook(QStringLiteral("cards.xlsx"), {{Text("Name"), Text("Color")},
                                                                    {Text("A"), Text("#FF0000")},
                                                                    {Text("B"), Text("#00FF00")},
                                                                    {Text("C"), Text("#0000FF")},
                                                                    {Text("D"), Text("#FFFF00")}});
  const QString script = Write(QStringLiteral("deck.voz"),
                               "CARDSIZE=1,1\r\nDPI=40\r\nLINK=cards.xlsx\r\n"
                               "RECTANGLE=1-{(Name)},0,0,1,1,[Color]\r\n");
  w->OpenDeck(script);
  w->Validate();
  w->Build();
  TDeck* deck = w->CurrentDeck();
  ASSERT_EQ(deck->OwnLine().GetLabelValue(QStringLiteral("[COLOR]")),
            QStringLiteral("#FF0000|#00FF00|#0000FF|#FFFF00"));
  // Cards count from 1 and each must be located before its hash is read. The results are kept in
  // order, so card 3 is at index 2 of the list.
  auto hashes = [&] {
    QList<quint32> h;
    for (int card = 1; card <= 4; ++card) {
      EXPECT_TRUE(deck->Store()->LocateCard(card));
      h.append(deck->Store()->CardImageHash());
    }
    return h;
  };
  const QList<quint32> before = hashes();

  TfrmDirect direct(w.get());
  direct.Services.AutoBuildOn = [] { return true; };
  // Validates before building, since the build has to see the colour that was just saved.
  direct.Services.AutoBuildCard = [&] {
    w->Validate();
    w->Build();
  };
  direct.SetFileName(file);
  ASSERT_TRUE(direct.LoadSheet());
  direct.SetCard(3);
  ASSERT_EQ(direct.BoxOfColumn(1)->text(), QStringLiteral("#0000FF"));
  // Setting the text is enough: with auto build on, the save, validation and build have finished
  // by the next line, which already reads the new label.
  direct.BoxOfColumn(1)->setText(QStringLiteral("#000000"));
  EXPECT_EQ(deck->OwnLine().GetLabelValue(QStringLiteral("[COLOR]")),
            QStringLiteral("#FF0000|#00FF00|#000000|#FFFF00"));
  const QList<quint32> after = hashes();
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  // Card 3 turns from blue to black, so its hash must differ; the equal hashes around it show that
  // its neighbours kept their pictures.
  EXPECT_NE(after[2], before[2]);
  EXPECT_EQ(after[3], before[3]);
  TWorkbook book;
  ASSERT_TRUE(LoadWorkbook(file, book));
  EXPECT_EQ(book.Sheets.size(), 2);
}

}  // namespace
