// The RTF reader: formats, paragraphs, tables, pictures and characters read
// into a rich-text document, control words it does not know skipped, and
// hostile input bounded.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>

#include "platform/RtfReader.h"

namespace {

// Each text fragment of the document with its format, in order.
struct TRun {
  QString text;
  QTextCharFormat format;
};
// Walks every block in document order and the fragments inside it. Qt ends a fragment where the
// character format changes, so differently formatted words come back as separate runs.
QList<TRun> Runs(const QTextDocument& doc) {
  QList<TRun> runs;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().isValid()) runs.append({it.fragment().text(), it.fragment().charFormat()});
  return runs;
}
// Returns the first run containing the text, so a search word must not occur in an earlier run. A
// miss records a failure and yields a default run, which lets the test go on to its other checks.
TRun RunOf(const QTextDocument& doc, const QString& text) {
  for (const TRun& r : Runs(doc))
    if (r.text.contains(text)) return r;
  ADD_FAILURE() << "no run holds " << text.toStdString();
  return {};
}

TEST(RtfReader, FormatsOfRunsAndParagraphs) {
  QTextDocument doc;
  const TRtfReadResult r = ReadRtf(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman{\\*\\falt Times};}}"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Hidden}}{\\*\\generator Writer;}"
      "\\pard\\qc\\f0\\fs24 Plain {\\b Bold} \\i it\\i0  {\\cf1 Red}{\\highlight2 Mark}{\\ul Under}\\par"
      "\\pard\\qr\\li720\\f1\\fs48 Big\\super 2\\nosupersub\\par}",
      doc);
  ASSERT_TRUE(r.Ok);
  EXPECT_FALSE(doc.toPlainText().contains(QStringLiteral("Arial")));   // the font table
  EXPECT_FALSE(doc.toPlainText().contains(QStringLiteral("Hidden")));  // document information
  EXPECT_FALSE(doc.toPlainText().contains(QStringLiteral("Writer")));  // an ignorable destination
  // The first space after \i0 only ends the control word; the second is text, which gives the
  // single space between "it" and "Red".
  EXPECT_TRUE(doc.toPlainText().startsWith(QStringLiteral("Plain Bold it Red")));
  EXPECT_EQ(RunOf(doc, QStringLiteral("Bold")).format.fontWeight(), QFont::Bold);
  EXPECT_NE(RunOf(doc, QStringLiteral("Plain")).format.fontWeight(), QFont::Bold);
  EXPECT_TRUE(RunOf(doc, QStringLiteral("it")).format.fontItalic());
  // The colour table opens with a bare semicolon, which is entry 0, so \cf1 is red and \highlight2
  // is blue.
  EXPECT_EQ(RunOf(doc, QStringLiteral("Red")).format.foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(RunOf(doc, QStringLiteral("Mark")).format.background().color(), QColor(0, 0, 255));
  EXPECT_TRUE(RunOf(doc, QStringLiteral("Under")).format.fontUnderline());
  EXPECT_EQ(RunOf(doc, QStringLiteral("Plain")).format.fontFamilies().toStringList(), QStringList{"Arial"});
  const TRun big = RunOf(doc, QStringLiteral("Big"));
  // \fs counts half points: 48 / 2 = 24.
  EXPECT_EQ(big.format.fontPointSize(), 24);
  // The \falt group nested in the font's entry must not leak into the family name.
  EXPECT_EQ(big.format.fontFamilies().toStringList(), QStringList{"Times New Roman"});
  EXPECT_EQ(RunOf(doc, QStringLiteral("2")).format.verticalAlignment(), QTextCharFormat::AlignSuperScript);
  // The paragraphs keep their alignment and indent.
  EXPECT_EQ(doc.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  const QTextBlock second = doc.begin().next();
  EXPECT_EQ(second.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_DOUBLE_EQ(second.blockFormat().leftMargin(), 48);  // 720 twips at 96 dpi
}

TEST(RtfReader, CharactersAndEscapes) {
  QTextDocument doc;
  ASSERT_TRUE(ReadRtf("{\\rtf1\\ansi caf\\'e9 \\u8364?x \\uc2\\u20320??y \\{\\}\\\\ a\\tab b\\line c\\~d"
                      "\\emdash\\unknownword42 e\\bin3 \x01\x02\x03 f}",
                      doc)
                  .Ok);
  const QString text = doc.toPlainText();
  const QString expected = QString::fromUtf8("café €x 你y {}\\ a\tb");
  // toPlainText turns the line separator into a newline and the no-break space into a plain one,
  // so only the text before them is compared here.
  EXPECT_EQ(text.left(expected.size()), expected);
  // The raw text keeps the no-break space and the line separator.
  EXPECT_TRUE(doc.toRawText().contains(QString::fromUtf8("\u2028c\u00A0d\u2014e f"))) << text.toStdString();
  // Text that does not open with an RTF header is refused, even if it holds groups and control
  // words.
  EXPECT_FALSE(ReadRtf("plain {\\b text}", doc).Ok);
  // A byte order mark and spaces before the opening brace do not hide the header.
  EXPECT_TRUE(LooksLikeRtf("\xEF\xBB\xBF  {\\rtf1}"));
}

TEST(RtfReader, TablesOfSimpleCells) {
  QTextDocument doc;
  // Rows as word processors write them: the row definition, then cells.
  const TRtfReadResult r = ReadRtf(
      "{\\rtf1 Before\\par"
      "\\trowd\\trgaph108\\cellx2000\\cellx4000\\pard\\intbl One\\cell Two\\cell\\row"
      "\\trowd\\cellx2000\\cellx4000\\pard\\intbl{Three\\cell}\\pard\\intbl Four\\cell"
      "\\pard\\intbl{\\trowd\\cellx2000\\cellx4000\\row}"
      "\\pard After\\par}",
      doc);
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(r.Tables, 1);
  QTextTable* table = nullptr;
  // currentTable is null for a cursor outside a table, so the loop passes the "Before" paragraph
  // and stops at the first cell.
  for (QTextBlock b = doc.begin(); b.isValid() && !table; b = b.next()) {
    QTextCursor c(b);
    table = c.currentTable();
  }
  ASSERT_NE(table, nullptr);
  // In the second row one cell closes inside its own group, and \row stands in a group that
  // repeats the row definition. Both must still fill the same grid.
  EXPECT_EQ(table->rows(), 2);
  EXPECT_EQ(table->columns(), 2);
  auto cellText = [&](int row, int column) {
    QTextCursor c = table->cellAt(row, column).firstCursorPosition();
    c.setPosition(table->cellAt(row, column).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
  };
  EXPECT_EQ(cellText(0, 0), QStringLiteral("One"));
  EXPECT_EQ(cellText(0, 1), QStringLiteral("Two"));
  EXPECT_EQ(cellText(1, 0), QStringLiteral("Three"));
  EXPECT_EQ(cellText(1, 1), QStringLiteral("Four"));
  EXPECT_TRUE(doc.toPlainText().startsWith(QStringLiteral("Before")));
  EXPECT_TRUE(doc.toPlainText().trimmed().endsWith(QStringLiteral("After")));
}

TEST(RtfReader, PicturesAndBounds) {
  // A real PNG is encoded in memory because RTF carries picture data as hex digits.
  QImage png(4, 2, QImage::Format_RGB32);
  png.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  png.save(&buffer, "PNG");
  QTextDocument doc;
  // The picture of the shape group is shown; its metafile stand-in is not.
  const TRtfReadResult r =
      ReadRtf("{\\rtf1 A{\\*\\shppict{\\pict\\pngblip\\picw4\\pich2\\picwgoal1500\\pichgoal750 " + bytes.toHex() +
                  "}}{\\nonshppict{\\pict\\wmetafile8 0102}}B{\\pict\\pngblip 00ff}}",
              doc);
  ASSERT_TRUE(r.Ok);
  // The last picture's two bytes are no PNG, so it adds nothing to the count.
  EXPECT_EQ(r.Pictures, 1);
  QTextCursor c(&doc);
  // An inline picture takes one character position. The first move steps over "A", the second
  // selects the picture, and charFormat then describes it.
  c.movePosition(QTextCursor::NextCharacter);
  c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  const QTextImageFormat f = c.charFormat().toImageFormat();
  ASSERT_TRUE(f.isValid());
  // A twip is 1/1440 inch: 1500 / 1440 * 96 = 100. The goal size sets the shown size, while the
  // stored image keeps its own 4 x 2 pixels.
  EXPECT_DOUBLE_EQ(f.width(), 100);  // 1500 twips
  EXPECT_DOUBLE_EQ(f.height(), 50);
  EXPECT_EQ(doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>().size(), QSize(4, 2));

  // Deep nesting, stray braces and a truncated word read to the end, in one pass.
  QByteArray deep = "{\\rtf1 ";
  for (int i = 0; i < 100000; ++i) deep += "{\\b ";
  deep += "x";
  // The header's brace and the 100000 groups need 100001 closing braces, so 9 are stray. "tail"
  // then follows the closed document, and the lone backslash is a control word cut off.
  for (int i = 0; i < 100010; ++i) deep += "}";
  deep += "tail\\";
  EXPECT_TRUE(ReadRtf(deep, doc).Ok);
  EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("x")));
  // A table with more columns than any page holds stops growing.
  QByteArray wide = "{\\rtf1\\trowd\\pard\\intbl ";
  // No \cellx gives the row its columns, so the cells alone ask for 5000 of them.
  for (int i = 0; i < 5000; ++i) wide += "c\\cell ";
  EXPECT_EQ(ReadRtf(wide + "\\row}", doc).Tables, 1);
}

}  // namespace
