/*
 * Tests the editing of linked tables, both delimited text held in a grid and the cells of a
 * workbook. The grid tests decode bytes, load the text, edit it, then save and compare the exact
 * result, because whatever was not edited has to come back as it was written. The workbook tests
 * type text into cells, map card numbers to sheet rows, and save a book as xlsx and load it again.
 * Tests that touch the disk work in the scratch folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"
#include "linkdata/u_LinkGrid.h"
#include "linkdata/u_SheetEdit.h"
#include "linkdata/u_TWorkbook.h"

using plyvane::test::ReadBytes;
using plyvane::test::ScratchDir;
using plyvane::test::WriteBytes;

namespace {

// Decoding fills in the format that LoadText receives and Saved later encodes with. The separator
// and the given names are set before LoadText because they decide how the text is split and
// whether its first line is a header.
TLinkGrid Loaded(const QByteArray& bytes, QChar separator = QLatin1Char(','), const QStringList& names = {}) {
  TDelimitedTextFormat format;
  const QString text = DecodeDelimitedText(bytes, format);
  TLinkGrid grid;
  grid.Separator = separator;
  grid.GivenNames = names;
  grid.LoadText(text, format);
  return grid;
}

// Encodes with the format kept from loading, so an unedited grid gives back its input bytes.
QByteArray Saved(const TLinkGrid& grid) {
  return EncodeDelimitedText(grid.SaveText(), grid.Format());
}

// Writes the FF FE byte order mark, then each UTF-16 unit low byte first: "N" (U+004E) becomes 4E
// 00.
QByteArray Utf16Le(const QString& text) {
  QByteArray bytes("\xFF\xFE");
  for (QChar c : text) {
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  return bytes;
}

}  // namespace

// Changing one cell changes that cell only: the encoding, separator, line
// breaks, final line break and the quoting of the other cells stay as they were.
TEST(LinkGrid, ChangingOneCellChangesOnlyThatCell) {
  struct Case {
    const char* name;
    QByteArray before;
    QChar separator;
    QByteArray after;
  };
  const Case cases[] = {
      {"utf8 lf", "Name,Cost\nOrc,2\n\"Elf\" , 3\nTroll,4\n", ',', "Name,Cost\nOrc,2\n\"Elf\" ,9\nTroll,4\n"},
      {"ansi crlf", "Name;Cost\r\nM\xE9lusine;2\r\nElf;3\r\n", ';', "Name;Cost\r\nM\xE9lusine;2\r\nElf;9\r\n"},
      {"utf8 bom, no final break", "\xEF\xBB\xBFName,Cost\r\nOrc,2\r\nElf,3", ',',
       "\xEF\xBB\xBFName,Cost\r\nOrc,2\r\nElf,9"},
      {"tab, cr", "Name\tCost\r\"a b\"\t2\rElf\t3\r", '\t', "Name\tCost\r\"a b\"\t2\rElf\t9\r"},
      {"utf16", Utf16Le(QStringLiteral("Name,Cost\r\nOrc,2\r\nElf,3\r\n")), ',',
       Utf16Le(QStringLiteral("Name,Cost\r\nOrc,2\r\nElf,9\r\n"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLinkGrid grid = Loaded(c.before, c.separator);
    ASSERT_EQ(grid.Fields.size(), 2);
    // Only the first case has a row after Elf's, so it tests an edit in the middle. The others
    // edit the last row, where the final line break, or the lack of one, must survive.
    ASSERT_EQ(grid.Records.size(), c.name == QByteArrayLiteral("utf8 lf") ? 3 : 2);
    const int elf = c.name == QByteArrayLiteral("utf8 lf") ? 1 : int(grid.Records.size()) - 1;
    EXPECT_EQ(Saved(grid), c.before);  // nothing changed: the same bytes
    // The new text replaces the whole raw cell, including blanks around it: in the first case " 3"
    // becomes "9", while the quoted "Elf" and the blank after it stay.
    grid.SetCell(elf, 1, QStringLiteral("9"));
    EXPECT_EQ(Saved(grid), c.after);
  }
  // A file of one line has no line break of its own: a record added to it
  // ends its line with LF, as a new file's lines end.
  TLinkGrid grid = Loaded("Name,Cost", ',');
  // InsertRecord returns the new record's index. Its Cost is never set, so the row ends in an
  // empty cell after the comma, and there is no final break because the file had none.
  grid.SetCell(grid.InsertRecord(0), 0, QStringLiteral("Orc"));
  EXPECT_EQ(Saved(grid), "Name,Cost\nOrc,");
}

TEST(LinkGrid, FileRoundTripThroughTheDiskKeepsTheBytes) {
  const QString file = ScratchDir() + QStringLiteral("/grid_round_trip.csv");
  const QByteArray bytes("Name,Text\r\nOrc,\"two\r\nlines\"\r\nElf,x\r\n");
  WriteBytes(file, bytes);
  TLinkGrid grid;
  ASSERT_TRUE(grid.LoadFile(file));
  ASSERT_EQ(grid.Records.size(), 2);  // the quoted line break stays in its cell
  EXPECT_EQ(grid.Cell(0, 1), QStringLiteral("two\r\nlines"));
  // Edits the row after the one with the quoted line break, so the saved bytes also show that the
  // quoted cell is written back with its quotes.
  grid.SetCell(1, 1, QStringLiteral("y"));
  ASSERT_TRUE(grid.SaveFile(file));
  EXPECT_EQ(ReadBytes(file), QByteArray("Name,Text\r\nOrc,\"two\r\nlines\"\r\nElf,y\r\n"));
  QString error;
  EXPECT_FALSE(grid.LoadFile(file + QStringLiteral(".missing"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("grid_round_trip.csv.missing")));
}

TEST(LinkGrid, FieldSizesSeparatorsAndGivenNames) {
  // 300 characters are more than the 255 a text field holds, so the Text column becomes a memo
  // while Name stays a text field.
  const QString longText(300, QLatin1Char('x'));
  TLinkGrid grid = Loaded(QByteArray("Name,Text\nOrc,") + longText.toLatin1() + "\nElf,\"a,b\"\n");
  ASSERT_EQ(grid.Fields.size(), 2);
  EXPECT_EQ(grid.Fields[0].Size, 255);
  EXPECT_FALSE(grid.Fields[0].Memo);
  EXPECT_TRUE(grid.Fields[1].Memo);
  // Separators show as their codes and are written back that way.
  EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("a\\44\\b"));
  grid.SetCell(1, 0, QStringLiteral("Elves"));
  EXPECT_TRUE(grid.SaveText().endsWith(QStringLiteral("Elves,\"a,b\"\n")));  // the untouched cell as it was
  // Once the cell itself is edited it is written from its shown form: the comma is now the code
  // 44, so no quotes are needed.
  grid.SetCell(1, 1, grid.Cell(1, 1) + QStringLiteral("c"));
  EXPECT_TRUE(grid.SaveText().endsWith(QStringLiteral("Elves,a\\44\\bc\n")));
  // A typed separator is written as its code too.
  grid.SetCell(0, 0, QStringLiteral("x;y"));
  // The semicolon (code 59) is coded even though this grid separates with commas. The leading line
  // break and the trailing comma in the searched text pin the match to a whole first cell.
  EXPECT_TRUE(grid.SaveText().contains(QStringLiteral("\nx\\59\\y,")));

  // With the LINK line's names the first line is data and no header is written.
  TLinkGrid given = Loaded("Orc|2|extra\nElf|3\n", QLatin1Char('|'), {QStringLiteral("Name"), QStringLiteral("Cost")});
  ASSERT_EQ(given.Records.size(), 2);
  EXPECT_EQ(given.Cell(0, 0), QStringLiteral("Orc"));
  given.SetCell(1, 1, QStringLiteral("4"));
  // The untouched row keeps its extra cell.
  EXPECT_EQ(given.SaveText(), QStringLiteral("Orc|2|extra\nElf|4\n"));

  // A text longer than a text field allows makes it the memo field.
  grid.SetCell(0, 0, QString(400, QLatin1Char('n')));
  EXPECT_TRUE(grid.Fields[0].Memo);
  // The memo field now names the column just edited, and the 400 characters are not cut at 255.
  EXPECT_EQ(grid.MemoField, QStringLiteral("Name"));
  EXPECT_EQ(grid.Cell(0, 0).size(), 400);
}

TEST(LinkGrid, CharactersTheAnsiCodePageLacksAreWrittenAsCodes) {
  TLinkGrid grid = Loaded("Name\r\nM\xE9lusine\r\n");
  ASSERT_EQ(grid.Format().encoding, TDelimitedTextFormat::Encoding::Windows1252);
  // U+03A9 is 937 in decimal and has no place in Windows-1252, so it is written as a code. U+20AC
  // has one, the byte 80, and stays a single character.
  grid.SetCell(0, 0, QStringLiteral("\u03A9 \u20AC"));
  EXPECT_EQ(Saved(grid), QByteArray("Name\r\n\\937\\ \x80\r\n"));
}

TEST(LinkGrid, ColumnCommands) {
  TLinkGrid grid = Loaded("Name,Cost\nOrc,2\nElf,3\n");
  // Names are compared without regard to case, so "cost" clashes with "Cost" and gets a number.
  // The return value is the name really used.
  EXPECT_EQ(grid.AddColumn(QStringLiteral("cost"), 10), QStringLiteral("cost1"));
  EXPECT_EQ(grid.AddColumn(QStringLiteral("Text"), 500), QStringLiteral("Text"));
  EXPECT_TRUE(grid.Fields[3].Memo);
  EXPECT_EQ(grid.SaveText(), QStringLiteral("Name,Cost,cost1,Text\nOrc,2,,\nElf,3,,\n"));
  // Deleting Cost moves the later columns down by one, so cost1 is column 1 from here on.
  ASSERT_TRUE(grid.DeleteColumn(1));
  ASSERT_TRUE(grid.RenameColumn(0, QStringLiteral("Title")));
  EXPECT_EQ(grid.SaveText(), QStringLiteral("Title,cost1,Text\nOrc,,\nElf,,\n"));
  // An index past the last column and an empty name are both refused with false.
  EXPECT_FALSE(grid.DeleteColumn(7));
  EXPECT_FALSE(grid.RenameColumn(0, QString()));

  // Renaming alone rewrites the header only.
  TLinkGrid kept = Loaded("Name, Cost\n\"Orc\" ,2\n");
  // The header is written anew and loses the blank before "Cost", while the data row keeps its
  // quotes and blank.
  kept.RenameColumn(1, QStringLiteral("Price"));
  EXPECT_EQ(kept.SaveText(), QStringLiteral("Name,Price\n\"Orc\" ,2\n"));
}

TEST(LinkGrid, EnablingDisablingAndOrder) {
  TLinkGrid grid = Loaded("Name,Cost\nOrc,2\nelf,3\nDwarf,1\n");
  grid.SetRecordEnabled(0, false);
  EXPECT_EQ(grid.Cell(0, 0), QStringLiteral(";Orc"));
  EXPECT_FALSE(grid.IsRecordEnabled(0));
  grid.SetRecordEnabled(0, false);  // already disabled: unchanged
  EXPECT_EQ(grid.Cell(0, 0), QStringLiteral(";Orc"));
  grid.SetRecordEnabled(0, true);
  EXPECT_EQ(grid.Cell(0, 0), QStringLiteral("Orc"));
  // A disabled row from the file shows its ";" as the mark it is.
  TLinkGrid marked = Loaded("Name\n;Rook;b\n");
  // Only the leading ";" is the disabled mark. The second one is ordinary text of the cell and
  // shows as its code.
  EXPECT_EQ(marked.Cell(0, 0), QStringLiteral(";Rook\\59\\b"));
  EXPECT_FALSE(marked.IsRecordEnabled(0));
  marked.SetRecordEnabled(0, true);
  EXPECT_EQ(marked.SaveText(), QStringLiteral("Name\nRook\\59\\b\n"));
  // A quoted disabled cell loses its ";", not its quote.
  EXPECT_EQ(WithRowEnabled(QStringLiteral("\\34\\;Orc"), true), QStringLiteral("\\34\\Orc"));
  // A leading semicolon given as its code counts as the mark too, and is removed whole.
  EXPECT_EQ(WithRowEnabled(QStringLiteral("\\59\\Orc"), true), QStringLiteral("Orc"));

  auto column = [&](int c) {
    QStringList out;
    for (int r = 0; r < grid.Records.size(); ++r) out.append(grid.Cell(r, c));
    return out;
  };
  // "elf" lands between "Dwarf" and "Orc" because case is ignored; by character code it would come
  // last. The second argument asks for descending order.
  grid.Sort(0, false);
  EXPECT_EQ(column(0), (QStringList{"Dwarf", "elf", "Orc"}));
  grid.Sort(0, true);
  EXPECT_EQ(column(0), (QStringList{"Orc", "elf", "Dwarf"}));
  // The file is written in the order shown; unchanged rows stay as they were.
  EXPECT_EQ(grid.SaveText(), QStringLiteral("Name,Cost\nOrc,2\nelf,3\nDwarf,1\n"));
  // By cost the order is Dwarf, Orc, elf, so inserting at 1 displaces Orc. That neighbour fixes
  // the record's place once the sort is cleared.
  grid.Sort(1, false);
  const int at = grid.InsertRecord(1);
  grid.SetCell(at, 0, QStringLiteral("Imp"));
  grid.ClearSort();
  // In the file's order the new record comes before the one it displaced (Orc).
  EXPECT_EQ(column(0), (QStringList{"Imp", "Orc", "elf", "Dwarf"}));
  // The new record's unset cost counts as a value of its own, the empty text.
  EXPECT_EQ(grid.DistinctValues(1), (QStringList{"", "1", "2", "3"}));
  grid.DeleteRecord(0);
  EXPECT_EQ(grid.SaveText(), QStringLiteral("Name,Cost\nOrc,2\nelf,3\nDwarf,1\n"));
}

TEST(LinkGrid, HostileBytesLoadAndSaveWithoutFault) {
  const QByteArray inputs[] = {"",
                               "\"",
                               "\"\n\"\n",
                               "a,\"b\nc",
                               QByteArray(5000, '"'),
                               "\xFF\xFE\x00",
                               "\xFE\xFF",
                               QByteArray("x\r") + QByteArray(3000, '\n')};
  // Passing means that each input is processed and 0 comes back; what was loaded is not compared.
  // The inputs include empty data, quotes left open, and long runs of quotes or line breaks.
  for (const QByteArray& bytes : inputs)
    EXPECT_EQ(FuzzLinkGrid(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), 0);
}

// ---------------------------------------------------------------------------
// Workbook cells

TEST(SheetEdit, EditedTextsKeepTheCellKindWhenTheyReadAsOne) {
  TWorkbook book;
  struct Case {
    TCellKind kind;
    double value;
    const char* text;
    TCellKind expectedKind;
    double expectedValue;
    const char* expectedText;
  };
  // Typed text is first read in the terms of the cell's old kind: "26%" gives 0.26, and day 45292
  // is 2024-01-01, so the next date gives 45293. Text that does not fit turns the cell into text
  // with value 0. In an empty cell "7" becomes a number, but "007" stays text, which keeps its
  // zeros.
  const Case cases[] = {
      {TCellKind::Number, 2, "3.5", TCellKind::Number, 3.5, "3.5"},
      {TCellKind::Percent, 0.25, "26%", TCellKind::Percent, 0.26, "26%"},
      {TCellKind::Date, 45292, "2024-01-02", TCellKind::Date, 45293, "2024-01-02"},
      {TCellKind::Boolean, 1, "false", TCellKind::Boolean, 0, "False"},
      {TCellKind::Number, 2, "two", TCellKind::Text, 0, "two"},
      {TCellKind::Empty, 0, "7", TCellKind::Number, 7, "7"},
      {TCellKind::Empty, 0, "007", TCellKind::Text, 0, "007"},
      {TCellKind::Text, 0, "", TCellKind::Empty, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TCell cell;
    cell.Kind = c.kind;
    cell.Value = c.value;
    if (c.kind == TCellKind::Text) cell.Text = QStringLiteral("old");
    // Gives every cell a formatted run, so the last check shows that an edit drops runs laid out
    // for the old text.
    cell.Runs.append(TTextRun{1, TCellFont()});
    SetCellEditText(book, cell, QString::fromUtf8(c.text));
    EXPECT_EQ(cell.Kind, c.expectedKind);
    EXPECT_DOUBLE_EQ(cell.Value, c.expectedValue);
    EXPECT_EQ(CellEditText(book, cell), QString::fromUtf8(c.expectedText));
    EXPECT_TRUE(cell.Runs.isEmpty());
  }
}

TEST(SheetEdit, RowOfCardWithAndWithoutCopyCounts) {
  // Counts 2 and 3: cards 1-2 on row 1, 3-5 on row 2.
  const QList<int> counts{2, 3};
  const int expected[] = {-1, 1, 1, 2, 2, 2, 2};  // card 0 has no row; past the counts the last row holds
  // The counts add up to 2 and then 5, so card 3 is the first on row 2, and card 6 lies past the
  // total and stays there.
  for (int card = 0; card <= 6; ++card) EXPECT_EQ(SheetRowOfCard(counts, true, card, 3), expected[card]) << card;
  // Without copy counts the card number is the row number. Row 0 is the header, so six rows hold
  // cards 1 to 5 and card 6 has none.
  EXPECT_EQ(SheetRowOfCard({}, false, 4, 6), 4);
  EXPECT_EQ(SheetRowOfCard({}, false, 6, 6), -1);
  // Counts are in use here but the list is empty, so no card has a row.
  EXPECT_EQ(SheetRowOfCard({}, true, 1, 6), -1);
}

TEST(SheetEdit, OnlyXlsxIsWritten) {
  TWorkbook book;
  const QString dir = ScratchDir();
  for (const char* ext : {".ods", ".xls", ".xlsm"}) {
    QString error;
    EXPECT_FALSE(CanWriteWorkbook(dir + QStringLiteral("/sheet_edit") + QLatin1String(ext)));
    EXPECT_FALSE(SaveWorkbookFile(book, dir + QStringLiteral("/sheet_edit") + QLatin1String(ext), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Read only"))) << ext;
  }
  EXPECT_TRUE(SaveWorkbookFile(book, dir + QStringLiteral("/sheet_edit.xlsx")));
  // An empty reason means the file can be written; the extension is matched in any case.
  EXPECT_TRUE(WorkbookReadOnlyReason(QStringLiteral("a.XLSX")).isEmpty());
}

// Writing a workbook back keeps every sheet, every cell's kind and value and
// the formatted runs of rich text.
TEST(SheetEdit, XlsxRoundTripKeepsSheetsKindsAndRuns) {
  TWorkbook book;
  TCellStyle twoPlaces;
  twoPlaces.Decimals = 2;
  // Cells refer to a style by the index AddStyle returns, so the style has to be in the book
  // before a cell can use it.
  const int style = book.AddStyle(twoPlaces);
  auto cell = [](TCellKind kind, double value, const QString& text = QString()) {
    TCell c;
    c.Kind = kind;
    c.Value = value;
    c.Text = text;
    return c;
  };
  TSheet cards{QStringLiteral("Cards"), {}};
  cards.Rows.append({cell(TCellKind::Text, 0, "Name"), cell(TCellKind::Text, 0, "Cost")});
  TCell rich = cell(TCellKind::Text, 0, QStringLiteral("big Orc"));
  TCellFont bold;
  bold.Bold = true;
  // Runs start at counted characters, the first being 1: bold covers "big", and the run at 4
  // returns to the plain font for " Orc".
  rich.Runs = {TTextRun{1, bold}, TTextRun{4, TCellFont()}};
  TCell cost = cell(TCellKind::Number, 2.5);
  cost.Style = style;
  cards.Rows.append({rich, cost});
  TSheet other{QStringLiteral("Other"), {}};
  // Dates and times are day counts: 0.5 is noon and 45292.25 is 2024-01-01 06:00. An xlsx file
  // stores these as plain numbers told apart by their number format, so the kinds return only if
  // the formats are written and read back properly.
  other.Rows.append({cell(TCellKind::Percent, 0.25), cell(TCellKind::Date, 45292), cell(TCellKind::Time, 0.5),
                     cell(TCellKind::DateTime, 45292.25), cell(TCellKind::Boolean, 1), cell(TCellKind::Currency, 3),
                     cell(TCellKind::Scientific, 12345)});
  book.Sheets = {cards, other};
  const QString file = ScratchDir() + QStringLiteral("/sheet_edit_round.xlsx");
  ASSERT_TRUE(SaveWorkbookFile(book, file));
  TWorkbook back;
  QString error;
  ASSERT_TRUE(LoadWorkbook(file, back, &error)) << error.toStdString();
  ASSERT_EQ(back.Sheets.size(), 2);
  EXPECT_EQ(back.Sheets[1].Name, QStringLiteral("Other"));
  const TCell& richBack = back.Sheets[0].Rows[1][0];
  EXPECT_EQ(richBack.Text, QStringLiteral("big Orc"));
  ASSERT_FALSE(richBack.Runs.isEmpty());
  EXPECT_TRUE(richBack.Runs.first().Font.Bold);
  // The stored value is 2.5, so the second decimal shows that the cell's style came back with it.
  EXPECT_EQ(CellEditText(back, back.Sheets[0].Rows[1][1]), QStringLiteral("2.50"));
  const TRowCells& row = back.Sheets[1].Rows[0];
  // Stops the test here if cells are missing, since the loop below indexes all seven.
  ASSERT_EQ(row.size(), 7);
  // Has to follow the order of the cells put into the "Other" sheet above.
  const TCellKind kinds[] = {TCellKind::Percent, TCellKind::Date,     TCellKind::Time,      TCellKind::DateTime,
                             TCellKind::Boolean, TCellKind::Currency, TCellKind::Scientific};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(row[i].Kind, kinds[i]) << i;
    EXPECT_DOUBLE_EQ(row[i].Value, other.Rows[0][i].Value) << i;
  }
}
