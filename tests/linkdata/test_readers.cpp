#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"
#include "foundation/u_Limits.h"
#include "foundation/u_TStringListD.h"
#include "linkdata/u_DMExcelADO.h"
#include "linkdata/u_DMExcelOEX.h"
#include "linkdata/u_LinkSource.h"
#include "linkdata/u_ZipPackage.h"

using plyvane::test::DataPath;
using plyvane::test::ScratchDir;
using plyvane::test::WriteBytes;

namespace {

QString Fixture(const QString& name) {
  return DataPath(QStringLiteral("linkdata/") + name);
}

// The split keeps empty parts, so an index is a column number even after empty cells: "a\t\tb"
// gives three entries with "b" at 2.
QStringList Cells(const QString& row) {
  return row.split(QLatin1Char('\t'));
}

// A failed read is recorded but does not stop the test, since gtest's ASSERT macros cannot be used
// in a function that returns a value. The caller then goes on with whatever the rows hold, so
// check the row count before indexing.
TSheetRows Read(const QString& file, const QString& sheet, const TReadSheetOptions& o = TReadSheetOptions()) {
  TSheetRows rows;
  QString error;
  EXPECT_TRUE(TDMExcelOEX::ReadSheet(file, sheet, o, rows, &error)) << error.toStdString();
  return rows;
}

// Writes an .xlsx file whose one sheet holds `sheetData` (the XML inside
// <sheetData>), its other parts those of an empty workbook the program wrote.
bool WriteXlsxSheet(const QString& file, const QByteArray& sheetData) {
  // Saving an empty workbook first gives parts that agree with each other, so a test has to supply
  // only the rows. The skeleton stays beside the target under its own name.
  TWorkbook empty;
  empty.Sheets.append(TSheet{QStringLiteral("S"), {}});
  const QString skeleton = file + QStringLiteral(".empty.xlsx");
  TZipReader reader;
  if (!SaveXlsx(empty, skeleton) || !reader.Open(skeleton)) return false;
  TZipWriter zip;
  // The worksheet part is left out of this list because it is written by hand below. A name here
  // that SaveXlsx does not produce makes the helper return false.
  for (const char* part :
       {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml"}) {
    QByteArray bytes;
    if (!reader.ReadEntry(QLatin1String(part), bytes)) return false;
    zip.AddEntry(QLatin1String(part), bytes);
  }
  // The rows go in unescaped, so the caller must pass well-formed XML. The path has to be the one
  // the copied workbook relations point to, or the sheet would not be found.
  zip.AddEntry(QStringLiteral("xl/worksheets/sheet1.xml"),
               "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                   sheetData + "</sheetData></worksheet>");
  return zip.Save(file);
}

}  // namespace

// Rich reading (LINKUNI on): stored values with ".", boolean texts, day
// numbers, entities, tags for bold runs and cell styles, escaped separators.
TEST(WorkbookReader, XlsxRichCells) {
  TReadSheetOptions o;
  o.TrueText = QStringLiteral("Yes");
  o.FalseText = QStringLiteral("No");
  // The sheet is asked for as "data" here and as "Data" in the next test; both must find it, as
  // names match without regard to case.
  const TSheetRows rows = Read(Fixture(QStringLiteral("rich.xlsx")), QStringLiteral("data"), o);
  ASSERT_EQ(rows.Rows.size(), 3);
  EXPECT_EQ(rows.Rows[0],
            QStringLiteral("Name\tNumber\tFlag\tDay\tAccent\tLines\tComma\tShare\tFixed\tStyled\tEscaped"));
  const QStringList r1 = Cells(rows.Rows[1]);
  ASSERT_EQ(r1.size(), 11);
  EXPECT_EQ(r1[0], QStringLiteral("<b>Fire</b> & Ice"));
  EXPECT_EQ(r1[1], QStringLiteral("2.5"));
  EXPECT_EQ(r1[2], QStringLiteral("Yes"));
  // This is the day number of 2024-01-01, counted from 1899-12-30. With Rich off the same cell
  // reads as the date text.
  EXPECT_EQ(r1[3], QStringLiteral("45292"));
  // The entity's ";" is a separator and travels as its code.
  EXPECT_EQ(r1[4], QStringLiteral("caf&#xE9\\59\\"));
  // A line break inside a cell would end the row for later steps, so it travels as \13\, just as
  // the comma below travels as \44\.
  EXPECT_EQ(r1[5], QStringLiteral("one\\13\\two"));
  EXPECT_EQ(r1[6], QStringLiteral("a\\44\\b"));
  EXPECT_EQ(r1[7], QStringLiteral("0.25"));
  EXPECT_EQ(r1[8], QStringLiteral("3"));
  EXPECT_EQ(r1[9], QStringLiteral("<i>Big</i>"));
  // A raw tab in this cell would count as a column break, and Cells would give 12 entries instead
  // of 11.
  EXPECT_EQ(r1[10], QStringLiteral("tabhere"));
  const QStringList r2 = Cells(rows.Rows[2]);
  EXPECT_EQ(r2[0], QStringLiteral("<b>Plain</b>"));
  EXPECT_EQ(r2[1], QStringLiteral("1E-5"));
  EXPECT_EQ(r2[2], QStringLiteral("No"));
  // The empty cell still holds its place; without it "Kanji" would slide from column 4 to column
  // 3.
  EXPECT_EQ(r2[3], QString());
  EXPECT_EQ(r2[4], QStringLiteral("Kanji"));  // the phonetic reading is not text
  // Attributes: one entry per cell, parallel to the rows.
  ASSERT_EQ(rows.FontNames.size(), 3);
  // The attribute lists share the row and column indexes of Rows: [1] and [9] here are the
  // "Styled" cell checked above as "<i>Big</i>".
  EXPECT_EQ(Cells(rows.FontNames[1])[9], QStringLiteral("Liberation Serif"));
  EXPECT_EQ(Cells(rows.FontSizes[1])[9], QStringLiteral("14"));
  EXPECT_EQ(Cells(rows.FontColors[1])[9], QStringLiteral("#0000FF"));
  // Two cells of one row with different colours show that the fill is kept for each cell and not
  // for the row.
  EXPECT_EQ(Cells(rows.BackColors[2])[6], QStringLiteral("#FFFF00"));
  EXPECT_EQ(Cells(rows.BackColors[2])[0], QStringLiteral("#FFFFFF"));
}

TEST(WorkbookReader, XlsxFontTagsAndPlainMode) {
  TReadSheetOptions fonts;
  // Font tags are off by default, which is why the same cell read as plain "Ice" in the test
  // above. The closing tag repeats the colour, so it can be paired with its opening tag.
  fonts.FontTags = true;
  EXPECT_EQ(Cells(Read(Fixture(QStringLiteral("rich.xlsx")), QStringLiteral("Data"), fonts).Rows[1])[0],
            QStringLiteral("<b>Fire</b> & <#FF0000>Ice</#FF0000>"));

  TReadSheetOptions styles;
  // The list gives the opening and the closing bold tag, in that order. EncodeChars is emptied so
  // that no encoding of separators mixes with the brackets of these tags.
  styles.Tags = THtmlTags::FromList({QStringLiteral("[B]"), QStringLiteral("[/B]")});
  styles.EncodeChars.clear();
  EXPECT_EQ(Cells(Read(Fixture(QStringLiteral("rich.xlsx")), QStringLiteral("Data"), styles).Rows[1])[0],
            QStringLiteral("[B]Fire[/B] & Ice"));

  // LINKUNI off: the cells as the sheet shows them, no tags, no entities.
  TReadSheetOptions plain;
  plain.Rich = false;
  const QStringList r1 = Cells(Read(Fixture(QStringLiteral("rich.xlsx")), QStringLiteral("Data"), plain).Rows[1]);
  EXPECT_EQ(r1[0], QStringLiteral("Fire & Ice"));
  EXPECT_EQ(r1[3], QStringLiteral("2024-01-01"));
  EXPECT_EQ(r1[4], QStringLiteral("café"));
  EXPECT_EQ(r1[7], QStringLiteral("25.00%"));
  EXPECT_EQ(r1[8], QStringLiteral("3.00"));
}

TEST(WorkbookReader, NumbersIgnoreTheCommaLocale) {
  // The scope must stay alive during both reads. Under a German locale, number parsing that
  // follows the C locale stops at the "." and would make 2 of 2.5. The test skips where the locale
  // is missing, since it would then pass without proving anything.
  plyvane::test::CommaLocaleScope comma;
  if (!comma.active()) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
  EXPECT_EQ(Cells(Read(Fixture(QStringLiteral("rich.xlsx")), QStringLiteral("Data")).Rows[1])[1],
            QStringLiteral("2.5"));
  EXPECT_EQ(Cells(Read(Fixture(QStringLiteral("rich.ods")), QStringLiteral("Data")).Rows[1])[1], QStringLiteral("2.5"));
}

TEST(WorkbookReader, SheetChoice) {
  const QString file = Fixture(QStringLiteral("rich.xlsx"));
  EXPECT_EQ(Read(file, QString()).Rows.size(), 3);  // no name: the first sheet
  const TSheetRows second = Read(file, QStringLiteral("SECOND"));
  EXPECT_EQ(second.Rows, QStringList({QStringLiteral("Only"), QStringLiteral("here")}));
  // A sheet name that is not there is no error: the read succeeds, as Read itself expects, and
  // gives no rows and no attributes. A file that cannot be opened fails instead.
  const TSheetRows none = Read(file, QStringLiteral("Missing"));
  EXPECT_TRUE(none.Rows.isEmpty());
  EXPECT_TRUE(none.FontNames.isEmpty());
}

TEST(WorkbookReader, OdsCells) {
  const TSheetRows rows = Read(Fixture(QStringLiteral("rich.ods")), QStringLiteral("Data"));
  // The trailing repeated empty rows and cells of office programs are not data.
  ASSERT_EQ(rows.Rows.size(), 3);
  EXPECT_EQ(rows.Rows[0], QStringLiteral("Name\tNumber\tFlag\tSpaced\tMoney"));
  // "True" is the default text, as no TrueText is set here. The three spaces must survive:
  // OpenDocument collapses runs of blanks in text and stores the further ones as an element of
  // their own, which the loader has to expand.
  EXPECT_EQ(Cells(rows.Rows[1]), QStringList({QStringLiteral("<b>Fire</b> & Ice"), QStringLiteral("2.5"),
                                              QStringLiteral("True"), QStringLiteral("a   b"), QStringLiteral("3")}));
  // Empty cells between filled ones are kept, so "end" stays in column 4; only empty cells after
  // the last filled one are dropped.
  EXPECT_EQ(rows.Rows[2], QStringLiteral("<b>Plain</b>\t\t\t\tend"));
  EXPECT_EQ(Cells(rows.BackColors[2])[0], QStringLiteral("#FFFF00"));
  EXPECT_EQ(Cells(rows.FontNames[2])[0], QStringLiteral("Liberation Sans"));
  EXPECT_EQ(Cells(rows.FontSizes[2])[0], QStringLiteral("10"));

  TReadSheetOptions plain;
  plain.Rich = false;
  // A number the sheet shows with ".00" reads without it.
  EXPECT_EQ(Cells(Read(Fixture(QStringLiteral("rich.ods")), QStringLiteral("Data"), plain).Rows[1])[4],
            QStringLiteral("3"));
}

TEST(WorkbookReader, SameDeckInEveryFormat) {
  // The row that starts with an encoded ";" is passed on like the others: the readers leave it to
  // later steps to skip a row. The validation of deck.ods counts 3 cards.
  const QStringList expected = {QStringLiteral("Name\tCost\tText"), QStringLiteral("Orc\t2\tFire\\44\\ ice"),
                                QStringLiteral("\\59\\Goblin\t1\tSkipped"), QStringLiteral("Elf\t3.5\tBow"),
                                QStringLiteral("Dwarf\t10\tAxe")};
  for (const char* name : {"deck.xlsx", "deck.ods", "deck.xls"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Read(Fixture(QLatin1String(name)), QStringLiteral("cards")).Rows, expected);
  }
  // Text has no sheets and no cell types, so the sheet name stays empty and the encoding must be
  // given. The rows must still equal those of the workbooks, including "3.5" and "10".
  TReadSheetOptions csv;
  csv.TextMode = true;
  csv.Encoding = TCsvEncoding::Utf8;
  EXPECT_EQ(Read(Fixture(QStringLiteral("deck.csv")), QString(), csv).Rows, expected);
}

// Delimited text in each LINKCSV encoding, with quoted separators and line
// breaks inside cells.
TEST(WorkbookReader, DelimitedTextEncodings) {
  // Rows end in CR LF while the break inside the quoted cell is a bare LF, so a reader that splits
  // at line ends before it looks at quotes would give four rows instead of three.
  const QString text = QStringLiteral("Name;Note\r\nCafé;\"a;b\"\r\nX;\"one\ntwo\"\r\n");
  struct Case {
    TCsvEncoding encoding;
    QByteArray bytes;
  };
  const QByteArray bom16le("\xFF\xFE", 2);
  QByteArray utf16le = bom16le;
  // Each UTF-16 unit is written low byte first here and high byte first below: "é" (00E9) becomes
  // E9 00, then 00 E9.
  for (QChar c : text) utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
  QByteArray utf16be("\xFE\xFF", 2);
  for (QChar c : text) utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
  // UTF-7 writes "é" as the base64 of its two bytes 00 E9, which is "AOk", between "+" and "-".
  const QByteArray utf7 = "Name;Note\r\nCaf+AOk-;\"a;b\"\r\nX;\"one\ntwo\"\r\n";
  // The UTF-8 and UTF-16 samples start with a byte order mark, the other two have none. The
  // expected rows are the same for each, so a mark must not end up in front of "Name".
  const Case cases[] = {
      {TCsvEncoding::Utf8, QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
      {TCsvEncoding::Utf16, utf16le},
      {TCsvEncoding::Utf16BE, utf16be},
      {TCsvEncoding::Utf7, utf7},
      {TCsvEncoding::Ansi, QByteArray("Name;Note\r\nCaf\xE9;\"a;b\"\r\nX;\"one\ntwo\"\r\n")},
  };
  const QString file = ScratchDir() + QStringLiteral("/enc.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.encoding));
    ASSERT_TRUE(WriteBytes(file, c.bytes));
    TReadSheetOptions o;
    o.TextMode = true;
    o.Encoding = c.encoding;
    o.Separator = QLatin1Char(';');
    o.Rich = false;
    // The rows are joined with tabs whatever separator the file uses. The ";" inside quotes is
    // still encoded with Rich off.
    EXPECT_EQ(Read(file, QString(), o).Rows,
              QStringList(
                  {QStringLiteral("Name\tNote"), QStringLiteral("Café\ta\\59\\b"), QStringLiteral("X\tone\\13\\two")}));
  }
}

// Replacement pairs, tab text and the "&lt;" decoding switches.
TEST(WorkbookReader, CellTextPipeline) {
  TWorkbook book;
  TCell cell;
  cell.Kind = TCellKind::Text;
  cell.Text = QStringLiteral("x&lt;y\tz &gt; w");
  TReadSheetOptions o;
  o.TabText = QStringLiteral("->");
  // The pairs run in list order, each on the result of the one before: "x" becomes "X", and the
  // second pair turns that into "Y". Swapping them would leave "X".
  o.Replacements = {{QStringLiteral("x"), QStringLiteral("X")}, {QStringLiteral("X"), QStringLiteral("Y")}};
  EXPECT_EQ(TDMExcelOEX::CellText(book, cell, o, true, false), QStringLiteral("Y<y->z > w"));
  // With decoding off the entities stay, and their ";" is then encoded like any other separator.
  // With decoding on there is no ";" left to encode, so entities have to be decoded before
  // separators are encoded.
  o.DecodeLt = false;
  o.DecodeGt = false;
  o.Replacements.clear();
  EXPECT_EQ(TDMExcelOEX::CellText(book, cell, o, true, false), QStringLiteral("x&lt\\59\\y->z &gt\\59\\ w"));
}

// Files that are not what their names say fail with a message, never crash.
TEST(WorkbookReader, DamagedFilesFail) {
  const QString dir = ScratchDir();
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // The .ods sample begins with a zip signature but holds no archive, so checking the first bytes
  // is not enough. The .xyz text would read as CSV, but its extension names no known format and
  // TextMode is off.
  const Case cases[] = {
      {"junk.xlsx", QByteArray("not a zip at all")},
      {"junk.ods", QByteArray("PK\x03\x04 broken", 12)},
      {"junk.xls", QByteArray(600, '\x01')},
      {"junk.xyz", QByteArray("a,b")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dir + QLatin1Char('/') + QLatin1String(c.name);
    ASSERT_TRUE(WriteBytes(file, c.bytes));
    TSheetRows rows;
    QString error;
    EXPECT_FALSE(TDMExcelOEX::ReadSheet(file, QString(), TReadSheetOptions(), rows, &error));
    EXPECT_FALSE(error.isEmpty());
    // A failed read must not hand on partial rows.
    EXPECT_TRUE(rows.Rows.isEmpty());
  }
  TSheetRows rows;
  EXPECT_FALSE(TDMExcelOEX::ReadSheet(dir + QStringLiteral("/missing.xlsx"), QString(), TReadSheetOptions(), rows));
}

// What the writers make reads back the same.
TEST(WorkbookWriter, TemplateRowsAndColumnsReadBack) {
  const QString dir = ScratchDir();
  const QString templ = dir + QStringLiteral("/template.xlsx");
  // The empty sheet name gives "Sheet1". The template holds the header and ten more rows with the
  // same texts, 11 in total.
  ASSERT_TRUE(TDMExcelOEX::CreateTemplate(templ, QString(), QStringLiteral("Name,Cost")));
  const TSheetRows t = Read(templ, QStringLiteral("Sheet1"));
  EXPECT_EQ(t.Rows, QStringList(11, QStringLiteral("Name\tCost")));

  const QString rows = dir + QStringLiteral("/rows.xlsx");
  ASSERT_TRUE(TDMExcelOEX::WriteRows(
      {QStringLiteral("Name,Cost,Note"), QStringLiteral("Orc,2.5,\"a,b\""), QStringLiteral("Elf,10,x")}, rows, false,
      QStringLiteral("SAVELABEL")));
  // The flag is true here, so the row is added below the three already in the sheet; the first
  // call passed false to start the file.
  ASSERT_TRUE(TDMExcelOEX::WriteRows({QStringLiteral("Dwarf,1,y")}, rows, true, QStringLiteral("SAVELABEL")));
  TReadSheetOptions plain;
  plain.Rich = false;
  EXPECT_EQ(Read(rows, QStringLiteral("savelabel"), plain).Rows,
            QStringList({QStringLiteral("Name\tCost\tNote"), QStringLiteral("Orc\t2.5\ta\\44\\b"),
                         QStringLiteral("Elf\t10\tx"), QStringLiteral("Dwarf\t1\ty")}));

  const QString columns = dir + QStringLiteral("/columns.xlsx");
  // Each "[Name]=a|b|c" line becomes a column, and a line of another form takes no column. Columns
  // may differ in length: Cost has two values for three names, so the last row ends after "Dwarf"
  // without a tab.
  ASSERT_TRUE(TDMExcelOEX::WriteKeyValueColumns(
      {QStringLiteral("[Name]=Orc|Elf|Dwarf"), QStringLiteral("junk line"), QStringLiteral("[Cost]=2|3")}, columns,
      QStringLiteral("v1")));
  EXPECT_EQ(Read(columns, QStringLiteral("v1")).Rows,
            QStringList({QStringLiteral("Name\tCost"), QStringLiteral("Orc\t2"), QStringLiteral("Elf\t3"),
                         QStringLiteral("Dwarf")}));
  // A format the program cannot write is refused, and nothing is left behind.
  QString error;
  EXPECT_FALSE(TDMExcelOEX::CreateTemplate(dir + QStringLiteral("/t.xls"), QString(), QStringLiteral("A"), &error));
  EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/t.xls")));
}

// Sheets read as a database query: "$" table names, cleaned field names,
// unnamed columns, plain values.
TEST(DatabaseReader, SheetAsQuery) {
  const QString dir = ScratchDir();
  const QString file = dir + QStringLiteral("/ado.xlsx");
  // Zeta is written before Alpha so that file order and alphabetical order differ; otherwise the
  // read without a sheet name could not tell them apart.
  ASSERT_TRUE(TDMExcelOEX::WriteRows(
      {QStringLiteral("Card Name [en],,Cost"), QStringLiteral("Orc,x,2.5"), QStringLiteral("\"a;b\",,3")}, file, false,
      QStringLiteral("Zeta")));
  ASSERT_TRUE(TDMExcelOEX::WriteRows({QStringLiteral("Other")}, file, true, QStringLiteral("Alpha")));
  const QString enc = QStringLiteral("\",;[]{}");
  QStringList rows;
  // Field names are cleaned so that a blank becomes "_" and brackets go: "Card Name [en]" gives
  // "Card_Name_en". A column without a name is called after its position, here F2.
  ASSERT_TRUE(TDMExcelADO::ReadSheet(file, QStringLiteral("zeta"), QLatin1Char('\t'), QStringLiteral("\\13\\"), enc,
                                     true, true, rows));
  EXPECT_EQ(rows, QStringList({QStringLiteral("Card_Name_en\tF2\tCost"), QStringLiteral("Orc\tx\t2.5"),
                               QStringLiteral("a\\59\\b\t\t3")}));
  ASSERT_TRUE(
      TDMExcelADO::ReadSheet(file, QStringLiteral("Zeta$"), QLatin1Char('\t'), QString(), enc, true, true, rows));
  EXPECT_EQ(rows.size(), 3);
  // Without a sheet name the first table in alphabetical order.
  ASSERT_TRUE(TDMExcelADO::ReadSheet(file, QString(), QLatin1Char('\t'), QString(), enc, true, true, rows));
  EXPECT_EQ(rows, QStringList({QStringLiteral("Other")}));
  ASSERT_TRUE(
      TDMExcelADO::ReadSheet(file, QStringLiteral("Nope"), QLatin1Char('\t'), QString(), enc, true, true, rows));
  // The list still held "Other" from the read before, so a read that finds no table must empty it
  // and yet return true.
  EXPECT_TRUE(rows.isEmpty());

  // A connection file whose data source is a workbook; any other provider is refused.
  ASSERT_TRUE(WriteBytes(dir + QStringLiteral("/db.conn"),
                         "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=\"ado.xlsx\";Extended Properties=x\r\n"));
  // The data source is a bare file name in quotes, and the workbook it must lead to lies beside
  // the connection file.
  ASSERT_TRUE(TDMExcelADO::ReadSheet(dir + QStringLiteral("/db.conn"), QStringLiteral("Alpha"), QLatin1Char('\t'),
                                     QString(), enc, true, true, rows));
  EXPECT_EQ(rows, QStringList({QStringLiteral("Other")}));
  ASSERT_TRUE(WriteBytes(dir + QStringLiteral("/sql.conn"), "Provider=SQLOLEDB;Server=db;Database=cards\r\n"));
  QString error;
  EXPECT_FALSE(TDMExcelADO::ReadSheet(dir + QStringLiteral("/sql.conn"), QString(), QLatin1Char('\t'), QString(), enc,
                                      true, true, rows, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("SQLOLEDB")));
}

// The plain text reader: lines as rows, LINKENCCSV characters as codes, and a
// quoted cell that runs over a line break kept in one row.
TEST(LinkTextReader, LinesQuotesAndCodes) {
  const QString file = ScratchDir() + QStringLiteral("/plain.csv");
  struct Case {
    QByteArray bytes;
    QChar separator;
    QStringList rows;
  };
  // The first sample has four physical lines but three rows, since the CR LF inside quotes becomes
  // a single code. The sample with a byte order mark is split into two literals because "C", "a"
  // and "f" are hex digits and would be taken into the \xBF escape. In the last one, E9 before a
  // CR is not valid UTF-8, so it is read as a single-byte "é", and a lone CR ends the line.
  const Case cases[] = {
      {"Name;Note\r\n\"x\";\"a\r\nb\"\r\nc;d\n",
       QLatin1Char(';'),
       {QStringLiteral("Name;Note"), QStringLiteral("\"x\";\"a\\13\\b\""), QStringLiteral("c;d")}},
      // A quote that never closes leaves every line a row of its own.
      {"\"open;1\nx;2\n", QLatin1Char(';'), {QStringLiteral("\"open;1"), QStringLiteral("x;2")}},
      // A quote inside a cell opens nothing.
      {"5\" disc,\"a\nb\"\n", QLatin1Char(','), {QStringLiteral("5\" disc,\"a\\13\\b\"")}},
      {"\xEF\xBB\xBF"
       "Caf\xC3\xA9#1\r\n",
       QLatin1Char(','),
       {QStringLiteral("Café\\35\\1")}},
      {"Caf\xE9\r", QLatin1Char(','), {QStringLiteral("Café")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.toStdString());
    ASSERT_TRUE(WriteBytes(file, c.bytes));
    QStringList rows;
    ASSERT_TRUE(ReadLinkTextFile(file, QStringLiteral("#"), c.separator, QStringLiteral("\\13\\"), rows));
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(LinkSource, ReaderChoiceAndHeader) {
  // With default options the extension alone decides, in either case of letters. Ado then moves
  // .xls to the database reader but leaves .ods with the workbook reader, and a set CSV encoding
  // moves text files to the encoded reader.
  TLinkSourceOptions o;
  EXPECT_EQ(ChooseLinkReader(QStringLiteral("a.ODS"), o), TLinkReader::Workbook);
  EXPECT_EQ(ChooseLinkReader(QStringLiteral("a.xlsm"), o), TLinkReader::Workbook);
  EXPECT_EQ(ChooseLinkReader(QStringLiteral("a.conn"), o), TLinkReader::Database);
  EXPECT_EQ(ChooseLinkReader(QStringLiteral("a.csv"), o), TLinkReader::PlainText);
  o.Ado = true;
  o.Csv = TCsvEncoding::Utf8;
  EXPECT_EQ(ChooseLinkReader(QStringLiteral("a.xls"), o), TLinkReader::Database);
  EXPECT_EQ(ChooseLinkReader(QStringLiteral("a.ods"), o), TLinkReader::Workbook);
  EXPECT_EQ(ChooseLinkReader(QStringLiteral("a.txt"), o), TLinkReader::EncodedText);

  TStringList names;
  names.Add(QStringLiteral("name"));
  // Field names add up over the calls, and one already in the list is skipped without regard to
  // case: "Name" in both files matches "name". That leaves 1 + 2 + 10 = 13 names. The missing file
  // adds none.
  ReadLinkHeader(Fixture(QStringLiteral("deck.csv")), QString(), TLinkSourceOptions(), names);
  ReadLinkHeader(Fixture(QStringLiteral("rich.xlsx")), QStringLiteral("Data"), TLinkSourceOptions(), names);
  ReadLinkHeader(Fixture(QStringLiteral("missing.csv")), QString(), TLinkSourceOptions(), names);
  EXPECT_EQ(
      names.ToQStringList(),
      QStringList({QStringLiteral("name"), QStringLiteral("Cost"), QStringLiteral("Text"), QStringLiteral("Number"),
                   QStringLiteral("Flag"), QStringLiteral("Day"), QStringLiteral("Accent"), QStringLiteral("Lines"),
                   QStringLiteral("Comma"), QStringLiteral("Share"), QStringLiteral("Fixed"), QStringLiteral("Styled"),
                   QStringLiteral("Escaped")}));
}

// "_xHHHH_" escapes in cell texts give their characters; one of no character
// (0, half a surrogate pair) gives the replacement character, not a NUL that
// would cut the text where it is written.
TEST(WorkbookReader, XlsxEscapesOfNoCharacter) {
  const QString dir = ScratchDir();
  // The halves DE00 and D83D in the wrong order give two replacement characters; in the right
  // order they join to U+1F600. In the last case _x005F_ gives an underscore that, with the text
  // after it, looks like a new escape; it must not be decoded a second time.
  const struct {
    const char* escaped;
    QString text;
  } cases[] = {
      {"a_x0000_b", QStringLiteral("a\uFFFDb")},
      {"a_xD800_b", QStringLiteral("a\uFFFDb")},
      {"_xDE00__xD83D_", QStringLiteral("\uFFFD\uFFFD")},
      {"_xD83D__xDE00_", QStringLiteral("\U0001F600")},
      {"_x0041__x0009__x005F_x0000_", QStringLiteral("A\t_x0000_")},
  };
  QByteArray cells;
  // Each text goes in twice, as an inline string and as a formula's string result, because both
  // ways of storing text must decode escapes.
  for (const auto& c : cases)
    cells += "<c t=\"inlineStr\"><is><t>" + QByteArray(c.escaped) + "</t></is></c><c t=\"str\"><v>" +
             QByteArray(c.escaped) + "</v></c>";
  ASSERT_TRUE(WriteXlsxSheet(dir + QStringLiteral("/escapes.xlsx"), "<row>" + cells + "</row>"));
  TWorkbook book;
  ASSERT_TRUE(LoadXlsx(dir + QStringLiteral("/escapes.xlsx"), book));
  ASSERT_EQ(book.Sheets.first().Rows.size(), 1);
  const auto& row = book.Sheets.first().Rows.first();
  // This must stop the test on a mismatch, because the loop finds the case of cell i at i / 2 and
  // would read past the table with extra cells.
  ASSERT_EQ(row.size(), 2 * qsizetype(std::size(cases)));
  for (qsizetype i = 0; i < row.size(); ++i) {
    SCOPED_TRACE(cases[i / 2].escaped);
    EXPECT_EQ(row[i].Text, cases[i / 2].text);
  }
}

// Repeats and far cell references describe huge sheets in a few bytes; the
// loaders refuse a sheet that repeats past the cell bound, and keep cells
// within the sheet limits, instead of filling memory.
TEST(WorkbookReader, HugeSheetsStayBounded) {
  const QString dir = ScratchDir();
  // Two billion rows of four billion columns pass the range of 32-bit counters. The empty repeated
  // cells cannot be dropped as trailing ones, because the cell "y" follows them.
  const QByteArray ods =
      "<?xml version=\"1.0\"?><office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
      "<table:table table:name=\"S\"><table:table-row table:number-rows-repeated=\"2000000000\">"
      "<table:table-cell table:number-columns-repeated=\"2000000000\" office:value-type=\"string\">"
      "<text:p>x</text:p></table:table-cell><table:table-cell table:number-columns-repeated=\"2000000000\"/>"
      "<table:table-cell office:value-type=\"string\"><text:p>y</text:p></table:table-cell>"
      "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
  TZipWriter odsZip;
  odsZip.AddEntry(QStringLiteral("content.xml"), ods);
  ASSERT_TRUE(odsZip.Save(dir + QStringLiteral("/huge.ods")));
  TWorkbook book;
  QString error;
  EXPECT_FALSE(LoadOds(dir + QStringLiteral("/huge.ods"), book, &error));
  EXPECT_EQ(error, QStringLiteral("the sheets expand to more than %1 cells").arg(MaxWorkbookCells));
  EXPECT_TRUE(book.Sheets.isEmpty());

  // A cell at the last column of the last row, then cells past the limits.
  ASSERT_TRUE(WriteXlsxSheet(dir + QStringLiteral("/far2.xlsx"),
                             "<row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t>z</t></is></c>"
                             "<c r=\"XFE1048576\"><v>1</v></c></row><row r=\"1048577\"><c r=\"A1048577\"><v>2</v></c>"
                             "</row><row><c r=\"ZZZZ9\"><v>3</v></c></row>"));
  ASSERT_TRUE(LoadXlsx(dir + QStringLiteral("/far2.xlsx"), book));
  // Unlike the repeats above, cells past the limits do not fail the load; they are left out. The
  // last cell still being "z" shows that the XFE cell was neither appended nor written over it.
  ASSERT_EQ(book.Sheets.first().Rows.size(), kMaxSheetRows);
  EXPECT_EQ(book.Sheets.first().Rows.last().size(), kMaxSheetColumns);
  EXPECT_EQ(book.Sheets.first().Rows.last().last().Text, QStringLiteral("z"));
}
