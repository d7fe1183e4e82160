// The XLSX writer: the smallest complete workbook package that spreadsheet
// programs open without complaint, with inline strings, numbers shown with
// their decimals and kinds (dates, percentages...), rich text runs, booleans
// and the cell styles of the workbook model.

#include <QMap>
#include <QXmlStreamWriter>

#include "foundation/u_Float.h"
#include "linkdata/u_TWorkbook.h"
#include "linkdata/u_ZipPackage.h"

namespace {

const QString kNsMain = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
// Serves twice: as the namespace of the "r:id" attributes and as the beginning of the relationship
// types in SaveXlsx.
const QString kNsRel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kNsPkgRel = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

// One XML part of the package: the declaration and the default namespace
// are written at the start, the open elements closed at the end.
struct TPart {
  explicit TPart(const QString& ns) {
    // The second argument marks the document as standalone.
    w.writeStartDocument(QStringLiteral("1.0"), true);
    // Called before any element is open, so the declaration lands on the root element that the
    // caller starts next.
    w.writeDefaultNamespace(ns);
  }
  // writeEndDocument closes whatever is still open, which is why the builders below return without
  // ending their outer elements. Nothing may be written after it.
  QByteArray Finish() {
    w.writeEndDocument();
    return out;
  }
  QByteArray out;  // declared before the writer, which writes into it
  QXmlStreamWriter w{&out};
};

// The reverse of the reader's column parsing, from a 0-based index. For 54, c is 55: 54 % 26 = 2
// gives "C", then c = 2 gives "B", so "BC". Taking one off before each division makes 25 "Z" and
// 26 "AA".
QString ColumnName(int col) {
  QString s;
  for (int c = col + 1; c > 0; c = (c - 1) / 26) s.prepend(QChar(char16_t(u'A' + (c - 1) % 26)));
  return s;
}

// XML 1.0 cannot hold most control characters; the format escapes them as
// "_xHHHH_" (and an underscore that would read as such an escape as "_x005F_").
QString EscapeForOoxml(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const char16_t u = c.unicode();
    // Tab, line feed and carriage return are allowed in XML and pass through; the other characters
    // below 0x20 and the two noncharacters do not.
    if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF) {
      out +=
          QLatin1String("_x") + QStringLiteral("%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper() + QLatin1Char('_');
    } else if (u == u'_' && i + 6 < text.size() && text[i + 1] == QLatin1Char('x') && text[i + 6] == QLatin1Char('_')) {
      // Only the underscore is replaced and the rest follows as it is: a literal "_x000D_" becomes
      // "_x005F_x000D_", which the reader turns back into the same text. The test looks at the
      // shape alone, not at whether the four characters are hex digits.
      out += QLatin1String("_x005F_");
    } else {
      out += c;
    }
  }
  return out;
}

// Eight digits with a fixed opaque alpha in front: 255, 153, 0 gives "FFFF9900".
QString Hex(TColor c) {
  return QStringLiteral("FF%1%2%3")
      .arg(GetRValue(c), 2, 16, QLatin1Char('0'))
      .arg(GetGValue(c), 2, 16, QLatin1Char('0'))
      .arg(GetBValue(c), 2, 16, QLatin1Char('0'))
      .toUpper();
}

// The number format a cell of this kind is written with, so that reading the
// file back gives the same kind (dates stay dates, percentages percentages);
// empty for the general format.
QString FormatCodeOf(TCellKind kind, int decimals) {
  // Both 0 and -1 give no places here, so the kinds that treat them differently test decimals
  // again below. At most 30 zeros are written.
  const QString places =
      decimals > 0 ? QStringLiteral(".") + QString(std::min(decimals, 30), QLatin1Char('0')) : QString();
  switch (kind) {
    case TCellKind::Percent:
      return QStringLiteral("0") + places + QLatin1Char('%');
    case TCellKind::Currency:
      // Unspecified decimals (-1) give two places, while 0 gives none: -1 and 2 both make
      // "#,##0.00", 0 makes "#,##0".
      return QStringLiteral("#,##0") + (decimals < 0 ? QStringLiteral(".00") : places) +
             QStringLiteral(" [$\u20AC-407]");
    case TCellKind::Scientific:
      return QStringLiteral("0") + (decimals < 0 ? QStringLiteral(".00") : places) + QStringLiteral("E+00");
    case TCellKind::Fraction:
      return QStringLiteral("# ?/?");
    case TCellKind::Date:
      return QStringLiteral("yyyy-mm-dd");
    case TCellKind::Time:
      return QStringLiteral("hh:mm:ss");
    case TCellKind::DateTime:
      return QStringLiteral("yyyy-mm-dd hh:mm:ss");
    case TCellKind::Number:
      // Here 0 and -1 differ: 0 gives the code "0", which shows whole numbers, and -1 gives the
      // general format.
      return decimals >= 0 ? QStringLiteral("0") + places : QString();
    default:
      return QString();
  }
}

// The cell formats (xf records) of a workbook: one per style and number
// format that its cells use; style i alone is format i.
struct TCellFormats {
  // A pair's position in this list is the number that cells write as "s", so entries are only
  // appended, never moved.
  QList<QPair<int, QString>> Xfs;  // style, format code
  // The reverse of Xfs, from pair to position, so that a cell's format is found without a search
  // through the list.
  QMap<QPair<int, QString>, int> Index;
  QMap<QString, int> FormatIds;  // format code -> custom id

  explicit TCellFormats(const TWorkbook& book) {
    // Every pair has a different style, so no call finds an existing entry and style i lands at
    // position i. Format 0 is therefore style 0, which SheetXml relies on when it leaves "s" out.
    for (int i = 0; i < book.Styles.size(); ++i) Add(i, FormatCodeOf(TCellKind::Number, book.Styles[i].Decimals));
  }
  // Returns the position of the pair, adding it on first use. Calling it again with the same pair
  // changes nothing.
  int Add(int style, const QString& code) {
    const QPair<int, QString> key(style, code);
    const auto it = Index.constFind(key);
    if (it != Index.constEnd()) return it.value();
    // Custom ids start at 164, and the map only grows, so its size gives the next free one. Styles
    // with the same code share an id: if two styles both use "0.00", it is registered once.
    if (!code.isEmpty() && !FormatIds.contains(code)) FormatIds.insert(code, 164 + int(FormatIds.size()));
    Xfs.append(key);
    Index.insert(key, int(Xfs.size()) - 1);
    return int(Xfs.size()) - 1;
  }
  // Finds or adds the format for a cell. A percentage in style 3 with one decimal gives the pair
  // (3, "0.0%"), a plain number in that style (3, "0.0").
  int Of(const TWorkbook& book, const TCell& cell) {
    // A style number outside the book's list falls back to style 0, so the index below is valid.
    const int style = cell.Style >= 0 && cell.Style < book.Styles.size() ? cell.Style : 0;
    // Text, empty and Boolean cells take the number format of their style, which is already listed
    // from the constructor, so they add no entry. A Boolean is marked by its cell type instead.
    const TCellKind kind = IsNumericKind(cell.Kind) && cell.Kind != TCellKind::Boolean ? cell.Kind : TCellKind::Number;
    return Add(style, FormatCodeOf(kind, book.Styles[style].Decimals));
  }
};

// A font as the workbook writes it: `element` is "rPr" in a rich-text run
// (the family as "rFont") and "font" in the style sheet (as "name").
void WriteFontElement(QXmlStreamWriter& w, const TCellFont& f, const QString& element, const QString& familyElement) {
  w.writeStartElement(element);
  // Flags are written by presence: an empty "b" means bold, and a flag that is off is left out.
  if (f.Bold) w.writeEmptyElement(QStringLiteral("b"));
  if (f.Italic) w.writeEmptyElement(QStringLiteral("i"));
  if (f.StrikeOut) w.writeEmptyElement(QStringLiteral("strike"));
  if (f.Underline) w.writeEmptyElement(QStringLiteral("u"));
  // The two share one element, so superscript wins if both are set.
  if (f.Superscript || f.Subscript) {
    w.writeEmptyElement(QStringLiteral("vertAlign"));
    w.writeAttribute(QStringLiteral("val"),
                     f.Superscript ? QStringLiteral("superscript") : QStringLiteral("subscript"));
  }
  w.writeEmptyElement(QStringLiteral("sz"));
  // Attributes written after writeEmptyElement still belong to that element until the next one is
  // started, so each has to follow its element directly.
  w.writeAttribute(QStringLiteral("val"), FloatToStrG(f.Size));
  w.writeEmptyElement(QStringLiteral("color"));
  w.writeAttribute(QStringLiteral("rgb"), Hex(f.Color));
  w.writeEmptyElement(familyElement);
  w.writeAttribute(QStringLiteral("val"), f.Name);
  w.writeEndElement();
}

void WriteRunFont(QXmlStreamWriter& w, const TCellFont& f) {
  WriteFontElement(w, f, QStringLiteral("rPr"), QStringLiteral("rFont"));
}

void WriteRunText(QXmlStreamWriter& w, const QString& text) {
  w.writeStartElement(QStringLiteral("t"));
  // Without this, programs may drop blanks at the ends of the text, which would also join words
  // across runs.
  w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
  // Two layers of escaping: EscapeForOoxml deals with characters XML cannot hold, writeCharacters
  // with markup such as "<" and "&".
  w.writeCharacters(EscapeForOoxml(text));
  w.writeEndElement();
}

// A text cell's characters, in runs of their own fonts when it has runs.
void WriteCellString(QXmlStreamWriter& w, const TCell& cell) {
  w.writeStartElement(QStringLiteral("is"));
  if (cell.Runs.isEmpty()) {
    WriteRunText(w, cell.Text);
  } else {
    const int length = int(cell.Text.size());
    // Starts count from 1 and are clamped to the text, where length + 1 means behind its last
    // character.
    const int first = std::clamp(cell.Runs.first().Start, 1, length + 1);
    // Text before the first run belongs to no run and is written without properties, so it shows
    // in the cell's font. With "abcdef" and runs at 3 and 5, the pieces are "ab", "cd" and "ef".
    if (first > 1) {
      w.writeStartElement(QStringLiteral("r"));
      WriteRunText(w, cell.Text.left(first - 1));
      w.writeEndElement();
    }
    for (int i = 0; i < cell.Runs.size(); ++i) {
      const int start = std::clamp(cell.Runs[i].Start, 1, length + 1);
      // A run reaches to the start of the next or to the end of the text. The lower bound `start`
      // keeps the length from going negative when the starts are out of order.
      const int end = i + 1 < cell.Runs.size() ? std::clamp(cell.Runs[i + 1].Start, start, length + 1) : length + 1;
      // Runs without characters, as when two start at the same place, are not written.
      if (end <= start) continue;
      w.writeStartElement(QStringLiteral("r"));
      WriteRunFont(w, cell.Runs[i].Font);
      WriteRunText(w, cell.Text.mid(start - 1, end - start));
      w.writeEndElement();
    }
  }
  w.writeEndElement();
}

// Lists the content type of each part. The default for "xml" is only generic, so the workbook, the
// styles and every sheet need an override, under the same names that SaveXlsx gives the entries.
QByteArray ContentTypes(int sheets) {
  TPart part(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
  QXmlStreamWriter& w = part.w;
  w.writeStartElement(QStringLiteral("Types"));
  w.writeEmptyElement(QStringLiteral("Default"));
  w.writeAttribute(QStringLiteral("Extension"), QStringLiteral("rels"));
  w.writeAttribute(QStringLiteral("ContentType"),
                   QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
  w.writeEmptyElement(QStringLiteral("Default"));
  w.writeAttribute(QStringLiteral("Extension"), QStringLiteral("xml"));
  w.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("application/xml"));
  w.writeEmptyElement(QStringLiteral("Override"));
  w.writeAttribute(QStringLiteral("PartName"), QStringLiteral("/xl/workbook.xml"));
  w.writeAttribute(QStringLiteral("ContentType"),
                   QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"));
  w.writeEmptyElement(QStringLiteral("Override"));
  w.writeAttribute(QStringLiteral("PartName"), QStringLiteral("/xl/styles.xml"));
  w.writeAttribute(QStringLiteral("ContentType"),
                   QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"));
  for (int i = 1; i <= sheets; ++i) {
    w.writeEmptyElement(QStringLiteral("Override"));
    w.writeAttribute(QStringLiteral("PartName"), QStringLiteral("/xl/worksheets/sheet%1.xml").arg(i));
    w.writeAttribute(QStringLiteral("ContentType"),
                     QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"));
  }
  return part.Finish();
}

// Ids follow the position in the list, "rId1" for the first. WorkbookXml counts on that, so a
// workbook's sheets have to lead the list in their own order.
QByteArray Relationships(const QList<QPair<QString, QString>>& typeAndTarget) {
  TPart part(kNsPkgRel);
  QXmlStreamWriter& w = part.w;
  w.writeStartElement(QStringLiteral("Relationships"));
  for (int i = 0; i < typeAndTarget.size(); ++i) {
    w.writeEmptyElement(QStringLiteral("Relationship"));
    w.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(i + 1));
    w.writeAttribute(QStringLiteral("Type"), typeAndTarget[i].first);
    w.writeAttribute(QStringLiteral("Target"), typeAndTarget[i].second);
  }
  return part.Finish();
}

QByteArray WorkbookXml(const TWorkbook& book) {
  TPart part(kNsMain);
  QXmlStreamWriter& w = part.w;
  // Declared before the root element is started, so that the prefix "r" is known on it and on the
  // sheets inside.
  w.writeNamespace(kNsRel, QStringLiteral("r"));
  w.writeStartElement(QStringLiteral("workbook"));
  w.writeStartElement(QStringLiteral("sheets"));
  for (int i = 0; i < book.Sheets.size(); ++i) {
    w.writeEmptyElement(QStringLiteral("sheet"));
    // Sheet names are at most 31 characters in the format.
    w.writeAttribute(QStringLiteral("name"), book.Sheets[i].Name.left(31));
    w.writeAttribute(QStringLiteral("sheetId"), QString::number(i + 1));
    // Sheet i refers to relationship i + 1, which is its place in the list SaveXlsx builds.
    w.writeAttribute(kNsRel, QStringLiteral("id"), QStringLiteral("rId%1").arg(i + 1));
  }
  return part.Finish();
}

// Writes the styles part from the finished formats; SheetXml must have run for every sheet before,
// or their formats would be missing here.
QByteArray StylesXml(const TWorkbook& book, const TCellFormats& formats) {
  TPart part(kNsMain);
  QXmlStreamWriter& w = part.w;
  w.writeStartElement(QStringLiteral("styleSheet"));
  // The section is left out altogether when no cell or style needs a custom code.
  if (!formats.FormatIds.isEmpty()) {
    w.writeStartElement(QStringLiteral("numFmts"));
    w.writeAttribute(QStringLiteral("count"), QString::number(formats.FormatIds.size()));
    for (auto it = formats.FormatIds.begin(); it != formats.FormatIds.end(); ++it) {
      w.writeEmptyElement(QStringLiteral("numFmt"));
      w.writeAttribute(QStringLiteral("numFmtId"), QString::number(it.value()));
      w.writeAttribute(QStringLiteral("formatCode"), it.key());
    }
    w.writeEndElement();
  }
  w.writeStartElement(QStringLiteral("fonts"));
  // One font per style, in order and without merging equal ones, so that a style's number is also
  // its fontId.
  w.writeAttribute(QStringLiteral("count"), QString::number(book.Styles.size()));
  for (const TCellStyle& s : book.Styles) WriteFontElement(w, s.Font, QStringLiteral("font"), QStringLiteral("name"));
  w.writeEndElement();
  // Fills 0 and 1 are reserved by the format (none and gray125).
  w.writeStartElement(QStringLiteral("fills"));
  // The two reserved fills come first, so the fill of style i has number i + 2.
  w.writeAttribute(QStringLiteral("count"), QString::number(book.Styles.size() + 2));
  for (const char* pattern : {"none", "gray125"}) {
    w.writeStartElement(QStringLiteral("fill"));
    w.writeEmptyElement(QStringLiteral("patternFill"));
    w.writeAttribute(QStringLiteral("patternType"), QLatin1String(pattern));
    w.writeEndElement();
  }
  for (const TCellStyle& s : book.Styles) {
    w.writeStartElement(QStringLiteral("fill"));
    w.writeStartElement(QStringLiteral("patternFill"));
    // White is written as no fill; the reader gives white for any fill that is not solid, so the
    // colour comes back the same.
    if (s.Background == clWhite) {
      w.writeAttribute(QStringLiteral("patternType"), QStringLiteral("none"));
    } else {
      w.writeAttribute(QStringLiteral("patternType"), QStringLiteral("solid"));
      w.writeEmptyElement(QStringLiteral("fgColor"));
      w.writeAttribute(QStringLiteral("rgb"), Hex(s.Background));
    }
    w.writeEndElement();
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("borders"));
  // One empty border and one base record exist only so that the borderId 0 and xfId 0 of the cell
  // formats refer to something.
  w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
  w.writeEmptyElement(QStringLiteral("border"));
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("cellStyleXfs"));
  w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
  w.writeEmptyElement(QStringLiteral("xf"));
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("cellXfs"));
  w.writeAttribute(QStringLiteral("count"), QString::number(formats.Xfs.size()));
  // Written in list order, because cells refer to these records by position.
  for (const auto& [style, code] : formats.Xfs) {
    w.writeEmptyElement(QStringLiteral("xf"));
    // Number format 0 is the general one and needs no entry in numFmts.
    w.writeAttribute(QStringLiteral("numFmtId"), QString::number(code.isEmpty() ? 0 : formats.FormatIds.value(code)));
    w.writeAttribute(QStringLiteral("fontId"), QString::number(style));
    w.writeAttribute(QStringLiteral("fillId"), QString::number(style + 2));
    w.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
    if (!code.isEmpty()) w.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
  }
  w.writeEndElement();
  return part.Finish();
}

// Writes one sheet and, through formats.Of, registers the formats its cells need, which is why
// `formats` is not const.
QByteArray SheetXml(const TWorkbook& book, const TSheet& sheet, TCellFormats& formats) {
  TPart part(kNsMain);
  QXmlStreamWriter& w = part.w;
  w.writeStartElement(QStringLiteral("worksheet"));
  w.writeStartElement(QStringLiteral("sheetData"));
  for (int r = 0; r < sheet.Rows.size() && r < kMaxSheetRows; ++r) {
    const TRowCells& row = sheet.Rows[r];
    // Empty rows can be skipped because each written row carries its own number, as each cell does
    // its reference.
    if (row.isEmpty()) continue;
    w.writeStartElement(QStringLiteral("row"));
    w.writeAttribute(QStringLiteral("r"), QString::number(r + 1));
    for (int c = 0; c < row.size() && c < kMaxSheetColumns; ++c) {
      const TCell& cell = row[c];
      // An empty cell in another style is still written, since its background shows.
      if (cell.Kind == TCellKind::Empty && cell.Style == 0) continue;
      w.writeStartElement(QStringLiteral("c"));
      w.writeAttribute(QStringLiteral("r"), ColumnName(c) + QString::number(r + 1));
      const int xf = formats.Of(book, cell);
      // A cell without "s" has format 0, so the attribute is left out for it.
      if (xf != 0) w.writeAttribute(QStringLiteral("s"), QString::number(xf));
      if (cell.Kind == TCellKind::Boolean) {
        w.writeAttribute(QStringLiteral("t"), QStringLiteral("b"));
        w.writeTextElement(QStringLiteral("v"), cell.Value != 0 ? QStringLiteral("1") : QStringLiteral("0"));
      } else if (IsNumericKind(cell.Kind)) {
        // The value itself is written, not the displayed text, so no digits are lost to the
        // format's decimals; dates go out as day numbers.
        w.writeTextElement(QStringLiteral("v"), FloatToStrG(cell.Value));
      } else if (cell.Kind != TCellKind::Empty) {
        // Text and error cells are both written as inline strings, so the package needs no shared
        // strings part.
        w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
        WriteCellString(w, cell);
      }
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  return part.Finish();
}

}  // namespace

bool SaveXlsx(const TWorkbook& book, const QString& fileName, QString* error) {
  // A copy, because a sheet may have to be added and the caller's book is const.
  TWorkbook copy = book;
  // A workbook has to contain at least one sheet to be opened.
  if (copy.Sheets.isEmpty()) copy.Sheets.append(TSheet{QStringLiteral("Sheet1"), {}});
  TZipWriter zip;
  zip.AddEntry(QStringLiteral("[Content_Types].xml"), ContentTypes(int(copy.Sheets.size())));
  zip.AddEntry(QStringLiteral("_rels/.rels"),
               Relationships({{kNsRel + QStringLiteral("/officeDocument"), QStringLiteral("xl/workbook.xml")}}));
  zip.AddEntry(QStringLiteral("xl/workbook.xml"), WorkbookXml(copy));
  QList<QPair<QString, QString>> rels;
  // The sheets come first to get "rId1" onwards, as WorkbookXml expects; the styles take the next
  // id.
  for (int i = 0; i < copy.Sheets.size(); ++i)
    rels.append({kNsRel + QStringLiteral("/worksheet"), QStringLiteral("worksheets/sheet%1.xml").arg(i + 1)});
  rels.append({kNsRel + QStringLiteral("/styles"), QStringLiteral("styles.xml")});
  zip.AddEntry(QStringLiteral("xl/_rels/workbook.xml.rels"), Relationships(rels));
  // The sheets first: they tell which cell formats the styles part lists.
  TCellFormats formats(copy);
  // The sheet parts are held here because they are built before the styles part but added after
  // it.
  QList<QByteArray> sheets;
  for (const TSheet& sheet : copy.Sheets) sheets.append(SheetXml(copy, sheet, formats));
  zip.AddEntry(QStringLiteral("xl/styles.xml"), StylesXml(copy, formats));
  for (int i = 0; i < sheets.size(); ++i)
    zip.AddEntry(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sheets[i]);
  return zip.Save(fileName, error);
}
