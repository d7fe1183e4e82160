// The ODS loader: tables of an OpenDocument spreadsheet with cell values,
// kinds, texts (spans as rich-text runs) and cell styles (font, background).

#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <optional>

#include "foundation/u_Float.h"
#include "foundation/u_Limits.h"
#include "foundation/u_StrCase.h"
#include "linkdata/u_TWorkbook.h"
#include "linkdata/u_WorkbookBudget.h"
#include "linkdata/u_WorkbookFormat.h"
#include "linkdata/u_ZipPackage.h"

namespace {

using Xml = QXmlStreamReader;

// Elements and attributes are matched by namespace URI, so a document may bind whatever prefixes
// it likes.
const QString kNsOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kNsStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kNsText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kNsTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kNsFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kNsSvg = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");

// A missing attribute and an empty one both come back as an empty string, and the callers treat
// either as "not set".
QString Attr(const Xml& x, const QString& ns, const char* name) {
  return x.attributes().value(ns, QLatin1String(name)).toString();
}

bool Is(const Xml& x, const QString& ns, const char* name) {
  return x.namespaceUri() == ns && x.name() == QLatin1String(name);
}

// Properties a style sets itself; the rest comes from its parent.
struct TStyleProps {
  QString parent;
  // Holds a font-face name to look up, or a literal family marked by a leading character 1; Apply
  // tells the two apart.
  std::optional<QString> fontName;
  std::optional<double> size;
  std::optional<TColor> color;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<bool> strike;
  std::optional<int> position;  // 1 superscript, -1 subscript, 0 normal
  std::optional<TColor> background;
};

// Filled from styles.xml first and content.xml second. Inserting replaces an equal key, so a
// definition in content.xml wins.
struct TOdsStyles {
  QHash<QString, QString> fontFaces;     // face name -> family
  // The family in the key, as in "table-cell:ce1", keeps a text style and a cell style of the same
  // name apart.
  QHash<QString, TStyleProps> styles;    // family + ":" + name
  QHash<QString, TStyleProps> defaults;  // family
};

// Strips one pair of matching quotes after trimming: 'DejaVu Sans' in quotes gives the bare name.
// The size test leaves a lone quote character as it is.
QString Unquote(QString s) {
  s = s.trimmed();
  if (s.size() >= 2 && (s.startsWith(QLatin1Char('\'')) || s.startsWith(QLatin1Char('"'))) && s.back() == s.front())
    s = s.mid(1, s.size() - 2);
  return s;
}

// Sets only what the element states, since an unset property is what lets the parent's value show
// through. It reads attributes and does not move the reader.
void ReadTextProperties(const Xml& x, TStyleProps& p) {
  const QString weight = Attr(x, kNsFo, "font-weight");
  if (!weight.isEmpty()) {
    int w = 0;
    // The weight "700" gives true, while "500" and "normal" give an explicit false, which
    // overrides a bold parent.
    p.bold = weight == QLatin1String("bold") || (TryStrToInt(weight, w) && w >= 600);
  }
  const QString style = Attr(x, kNsFo, "font-style");
  if (!style.isEmpty()) p.italic = style == QLatin1String("italic") || style == QLatin1String("oblique");
  const QString underline = Attr(x, kNsStyle, "text-underline-style");
  if (!underline.isEmpty()) p.underline = underline != QLatin1String("none");
  const QString strike = Attr(x, kNsStyle, "text-line-through-style");
  if (!strike.isEmpty()) p.strike = strike != QLatin1String("none");
  const QString position = Attr(x, kNsStyle, "text-position").trimmed();
  if (!position.isEmpty()) {
    // Only the first part decides: "super 58%" gives 1, "33% 58%" gives 1, "-33% 58%" gives -1 and
    // "0% 100%" gives 0.
    const QString first = position.section(QLatin1Char(' '), 0, 0);
    if (first == QLatin1String("super")) {
      p.position = 1;
    } else if (first == QLatin1String("sub")) {
      p.position = -1;
    } else {
      double v = 0;
      TryStrToFloat(QString(first).remove(QLatin1Char('%')), v);
      p.position = v > 0 ? 1 : v < 0 ? -1 : 0;
    }
  }
  TColor c;
  if (HexToColor(Attr(x, kNsFo, "color"), c)) p.color = c;
  const QString size = Attr(x, kNsFo, "font-size");
  // Only sizes in points are taken. A relative size such as "120%" leaves the property unset, so
  // the inherited size stays.
  if (size.endsWith(QLatin1String("pt"))) {
    double v = 0;
    if (TryStrToFloat(size.chopped(2), v) && v > 0 && v < 10000) p.size = v;
  }
  const QString fontName = Attr(x, kNsStyle, "font-name");
  if (!fontName.isEmpty()) p.fontName = fontName;  // a font-face name, resolved later
  const QString family = Attr(x, kNsFo, "font-family");
  // The leading character 1 marks a family name that must not be looked up among the font faces.
  // When both attributes are present, the font-face name wins.
  if (!family.isEmpty() && fontName.isEmpty()) p.fontName = QStringLiteral("\x01") + Unquote(family);
}

// Reads "style:style" or "style:default-style" up to its end.
TStyleProps ReadStyle(Xml& x) {
  // The reader must stand on the style's start element and is left on its end element. The parent
  // name is read first because the attributes are gone once the reader moves on.
  TStyleProps p;
  p.parent = Attr(x, kNsStyle, "parent-style-name");
  while (x.readNextStartElement()) {
    if (Is(x, kNsStyle, "text-properties")) {
      ReadTextProperties(x, p);
    } else if (Is(x, kNsStyle, "table-cell-properties")) {
      const QString bg = Attr(x, kNsFo, "background-color");
      TColor c;
      // Transparent is stored as white and not left unset, so that it overrides a background
      // colour from the parent.
      if (bg == QLatin1String("transparent"))
        p.background = clWhite;
      else if (HexToColor(bg, c))
        p.background = c;
    }
    // Needed after the property elements too, since only their attributes were read. Otherwise the
    // next call would meet the child's end tag and end the loop early.
    x.skipCurrentElement();
  }
  return p;
}

// Collects font faces and styles of a styles.xml or content.xml part.
void ReadStyleDefinitions(const QByteArray& bytes, TOdsStyles& styles) {
  // Visits start elements at any depth, so the enclosing style sections need no handling of their
  // own. On broken XML the loop ends and the definitions read so far stay.
  Xml x(bytes);
  while (!x.atEnd()) {
    if (x.readNext() != Xml::StartElement) continue;
    if (Is(x, kNsStyle, "font-face")) {
      styles.fontFaces.insert(Attr(x, kNsStyle, "name"), Unquote(Attr(x, kNsSvg, "font-family")));
    } else if (Is(x, kNsStyle, "style")) {
      // The key is built before ReadStyle runs, because ReadStyle moves the reader past these
      // attributes.
      const QString key = Attr(x, kNsStyle, "family") + QLatin1Char(':') + Attr(x, kNsStyle, "name");
      styles.styles.insert(key, ReadStyle(x));
    } else if (Is(x, kNsStyle, "default-style")) {
      const QString family = Attr(x, kNsStyle, "family");
      styles.defaults.insert(family, ReadStyle(x));
    } else if (Is(x, kNsOffice, "body")) {
      return;  // the tables follow; styles never come after them
    }
  }
}

// Overwrites only the properties the style sets, so the order of calls is the order of precedence:
// whatever is applied last wins.
void Apply(const TStyleProps& p, const TOdsStyles& styles, TCellFont& font, TColor& background) {
  if (p.fontName) {
    const QString& n = *p.fontName;
    // A face name without a declaration serves as the family name itself.
    font.Name = n.startsWith(QChar(1)) ? n.mid(1) : styles.fontFaces.value(n, n);
  }
  if (p.size) font.Size = *p.size;
  if (p.color) font.Color = *p.color;
  if (p.bold) font.Bold = *p.bold;
  if (p.italic) font.Italic = *p.italic;
  if (p.underline) font.Underline = *p.underline;
  if (p.strike) font.StrikeOut = *p.strike;
  // Both flags are written together, so a child style with position 0 clears a superscript or
  // subscript from its parent.
  if (p.position) {
    font.Superscript = *p.position > 0;
    font.Subscript = *p.position < 0;
  }
  if (p.background) background = *p.background;
}

// A named style applied over `font`, its parents first (a chain that loops
// or runs too deep stops).
void ApplyNamed(const TOdsStyles& styles, const QString& family, const QString& name, TCellFont& font,
                TColor& background, int depth = 0) {
  if (name.isEmpty() || depth > 20) return;
  const auto it = styles.styles.constFind(family + QLatin1Char(':') + name);
  if (it == styles.styles.constEnd()) return;
  // The parent chain goes first so that the style's own properties land on top. Even in a loop of
  // parents, the named style is applied last.
  ApplyNamed(styles, family, it->parent, font, background, depth + 1);
  Apply(*it, styles, font, background);
}

struct TCellLook {
  TCellFont font;
  TColor background = clWhite;
};

// One reader serves the whole book: the style cache and the budget carry over from table to table,
// while ReadTable resets the column styles and the count of empty rows. It keeps references to the
// styles and the book, so both must outlive it.
class TOdsSheetReader {
 public:
  TOdsSheetReader(const TOdsStyles& styles, TWorkbook& book) : styles_(styles), book_(book) {
    TColor bg = clWhite;
    // The fallback look under every cell style; the document's own default for table cells, if it
    // has one, is applied over it.
    base_.Name = QStringLiteral("Liberation Sans");
    base_.Size = 10;
    if (styles_.defaults.contains(QStringLiteral("table-cell")))
      Apply(styles_.defaults.value(QStringLiteral("table-cell")), styles_, base_, bg);
    baseBackground_ = bg;
  }

  // At the start element of "table:table".
  void ReadTable(Xml& x, TSheet& sheet) {
    sheet.Name = Attr(x, kNsTable, "name");
    columnStyles_.clear();
    pendingEmptyRows_ = 0;
    ReadRowContainer(x, sheet);
  }
  const TWorkbookBudget& Budget() const { return budget_; }

 private:
  // Groups and header sections recurse into the same sheet and share the column styles and the
  // empty-row count, so nested rows come out flat and in document order. After a refusal the
  // reader is left in mid-table, which is harmless because LoadOds stops on the same condition.
  void ReadRowContainer(Xml& x, TSheet& sheet) {
    while (!budget_.Refused() && x.readNextStartElement()) {
      if (Is(x, kNsTable, "table-row")) {
        ReadRow(x, sheet);
      } else if (Is(x, kNsTable, "table-column")) {
        bool ok = false;
        int n = Attr(x, kNsTable, "number-columns-repeated").toInt(&ok);
        if (!ok || n < 1) n = 1;
        const QString style = Attr(x, kNsTable, "default-cell-style-name");
        // One entry per column, appended even when the style name is empty, so that the list index
        // stays equal to the column index. The limit keeps a huge repeat count from growing the
        // list.
        for (int i = 0; i < n && columnStyles_.size() < kMaxSheetColumns; ++i) columnStyles_.append(style);
        x.skipCurrentElement();
      } else if (Is(x, kNsTable, "table-row-group") || Is(x, kNsTable, "table-header-rows") ||
                 Is(x, kNsTable, "table-rows") || Is(x, kNsTable, "table-column-group") ||
                 Is(x, kNsTable, "table-header-columns") || Is(x, kNsTable, "table-columns")) {
        ReadRowContainer(x, sheet);
      } else {
        x.skipCurrentElement();
      }
    }
  }

  // The cell's own style comes first, then the default of its column, then "Default". `fontOut`
  // receives the resolved font, which ReadText needs as the outer font of the cell's spans.
  int StyleIndex(const QString& styleName, int column, TCellFont* fontOut) {
    QString name = styleName;
    if (name.isEmpty() && column < columnStyles_.size()) name = columnStyles_[column];
    if (name.isEmpty()) name = QStringLiteral("Default");
    // The cache is keyed by the resolved name, so the parent chain is walked and AddStyle called
    // once per name, not once per cell. It stays valid across tables because the style definitions
    // no longer change.
    const auto cached = styleCache_.constFind(name);
    if (cached != styleCache_.constEnd()) {
      *fontOut = cached->second;
      return cached->first;
    }
    TCellStyle style;
    style.Font = base_;
    style.Background = baseBackground_;
    // An unknown name changes nothing here and the cell gets the base look.
    ApplyNamed(styles_, QStringLiteral("table-cell"), name, style.Font, style.Background);
    const int index = book_.AddStyle(style);
    styleCache_.insert(name, {index, style.Font});
    *fontOut = style.Font;
    return index;
  }

  // The text of a paragraph or span, with runs for the spans.
  void ReadText(Xml& x, QString& text, QList<TTextRun>& runs, const TCellFont& font) {
    // Each call reads up to the end tag of its own element. That works because every child is
    // consumed whole, by a skip or by recursion, so the first end tag met here is the element's
    // own.
    while (!x.atEnd()) {
      const auto t = x.readNext();
      if (t == Xml::Characters) {
        text += x.text();
      } else if (t == Xml::EndElement) {
        return;
      } else if (t == Xml::StartElement) {
        if (Is(x, kNsText, "s")) {
          bool ok = false;
          int n = Attr(x, kNsText, "c").toInt(&ok);
          if (!ok || n < 1) n = 1;
          // A missing count means one space. The cap bounds what a single element can add to the
          // text.
          text += QString(std::min(n, 10000), QLatin1Char(' '));
          x.skipCurrentElement();
        } else if (Is(x, kNsText, "tab")) {
          text += QLatin1Char('\t');
          x.skipCurrentElement();
        } else if (Is(x, kNsText, "line-break")) {
          text += QLatin1Char('\n');
          x.skipCurrentElement();
        } else if (Is(x, kNsText, "span")) {
          TCellFont spanFont = font;
          TColor ignored = clWhite;
          // The span's style goes over the outer font, so what it leaves unset is inherited. Its
          // background is dropped because a run carries only a font.
          ApplyNamed(styles_, QStringLiteral("text"), Attr(x, kNsText, "style-name"), spanFont, ignored);
          // Run positions are 1-based. With "ab" before a span "cd", the span's run starts at 3
          // and the outer font resumes at 5.
          runs.append({int(text.size()) + 1, spanFont});
          ReadText(x, text, runs, spanFont);
          runs.append({int(text.size()) + 1, font});  // the text after the span is in the outer font again
        } else if (Is(x, kNsOffice, "annotation") || Is(x, kNsText, "note")) {
          x.skipCurrentElement();  // comments and notes are not cell text
        } else {
          ReadText(x, text, runs, font);  // links and other wrappers: their text counts
        }
      }
    }
  }

  // A stretch of equal empty cells, kept as one cell and a count so that a large repeat costs
  // nothing until it is written out.
  struct TPending {
    TCell cell;
    int count = 0;
  };

  // Builds the row once, then appends it as often as it repeats. Empty cells are held back until
  // content follows, so two empty cells, "x" and a thousand empty cells give a row of three.
  void ReadRow(Xml& x, TSheet& sheet) {
    bool ok = false;
    int repeat = Attr(x, kNsTable, "number-rows-repeated").toInt(&ok);
    if (!ok || repeat < 1) repeat = 1;
    TRowCells row;
    QList<TPending> pendingEmpty;  // empty cells kept only when content follows them
    int column = 0;
    while (x.readNextStartElement()) {
      if (!Is(x, kNsTable, "table-cell") && !Is(x, kNsTable, "covered-table-cell")) {
        x.skipCurrentElement();
        continue;
      }
      int cellRepeat = Attr(x, kNsTable, "number-columns-repeated").toInt(&ok);
      if (!ok || cellRepeat < 1) cellRepeat = 1;
      TCell cell;
      TCellFont font;
      // `column` is the first column of a repeated cell, and all its repeats share the style found
      // there.
      cell.Style = StyleIndex(Attr(x, kNsTable, "style-name"), column, &font);
      // The value attributes belong to the start tag; the children come next.
      const QString type = Attr(x, kNsOffice, "value-type");
      const QString valueText = Attr(x, kNsOffice, "value");
      const QString dateText = Attr(x, kNsOffice, "date-value");
      const QString timeText = Attr(x, kNsOffice, "time-value");
      const QString booleanText = Attr(x, kNsOffice, "boolean-value");
      QString text;
      QList<TTextRun> runs;
      int paragraphs = 0;
      while (x.readNextStartElement()) {
        if (Is(x, kNsText, "p") || Is(x, kNsText, "h")) {
          // Paragraphs of one cell are joined by a line feed, with none before the first.
          if (paragraphs++ > 0) text += QLatin1Char('\n');
          ReadText(x, text, runs, font);
        } else {
          x.skipCurrentElement();
        }
      }
      cell.Text = text;
      double value = 0;
      if (type == QLatin1String("float") || type == QLatin1String("percentage") || type == QLatin1String("currency")) {
        if (TryStrToFloat(valueText, value)) {
          cell.Kind = type == QLatin1String("float")        ? TCellKind::Number
                      : type == QLatin1String("percentage") ? TCellKind::Percent
                                                            : TCellKind::Currency;
          cell.Value = value;
        }
      } else if (type == QLatin1String("date")) {
        if (IsoDateTimeToSerial(dateText, value)) {
          // "2024-03-01" is a date, "2024-03-01T12:00:00" a date with time.
          cell.Kind = dateText.contains(QLatin1Char('T')) ? TCellKind::DateTime : TCellKind::Date;
          cell.Value = value;
        }
      } else if (type == QLatin1String("time")) {
        if (DurationToDayFraction(timeText, value)) {
          cell.Kind = TCellKind::Time;
          cell.Value = value;
        }
      } else if (type == QLatin1String("boolean")) {
        cell.Kind = TCellKind::Boolean;
        cell.Value = (booleanText == QLatin1String("true") || booleanText == QLatin1String("1")) ? 1 : 0;
        // The text found in the file is replaced by the formatted value, so the wording does not
        // depend on the document.
        cell.Text = FormatCellValue(cell.Value, cell.Kind, -1);
      }
      // Takes in plain strings and also typed cells whose value could not be parsed: they keep
      // their displayed text. A cell without text stays empty, whatever its style.
      if (cell.Kind == TCellKind::Empty && !text.isEmpty()) cell.Kind = TCellKind::Text;
      if (!runs.isEmpty()) {
        TidyRuns(runs, font, int(text.size()));
        cell.Runs = runs;
      }
      // `column` also counts the empty cells still held back, so it can run ahead of row.size().
      // The sum is made in 64 bits because a repeat count near the int limit would overflow.
      column = int(std::min<qint64>(qint64(column) + cellRepeat, kMaxSheetColumns));
      if (cell.Kind == TCellKind::Empty) {
        pendingEmpty.append({cell, cellRepeat});
        continue;
      }
      // Content follows, so the empty cells before it are written out now to keep this cell in its
      // right column.
      for (const TPending& p : pendingEmpty)
        for (int i = 0; i < p.count && row.size() < kMaxSheetColumns; ++i) row.append(p.cell);
      pendingEmpty.clear();
      for (int i = 0; i < cellRepeat && row.size() < kMaxSheetColumns; ++i) row.append(cell);
    }
    if (row.isEmpty()) {
      pendingEmptyRows_ += repeat;  // trailing empty rows of a sheet are not data
      return;
    }
    // Empty rows between rows with content are written out so that later rows keep their position:
    // after two empty rows, the next row lands at index 2.
    for (qint64 i = 0; i < pendingEmptyRows_ && sheet.Rows.size() < kMaxSheetRows; ++i) sheet.Rows.append(TRowCells());
    pendingEmptyRows_ = 0;
    // A repeated row is counted out before it is copied: a row of 16384
    // repeated cells repeated a million times is refused here at once.
    const qint64 rows = std::min<qint64>(repeat, kMaxSheetRows - sheet.Rows.size());
    qint64 chars = 0;
    for (const TCell& cell : row) chars += cell.Text.size();
    // The saturating products keep a huge repeat from wrapping round to a small number that would
    // pass. A row the budget turns down is not appended at all.
    if (!budget_.Add(SaturatingMul(row.size(), rows), SaturatingMul(chars, rows))) return;
    for (qint64 i = 0; i < rows; ++i) sheet.Rows.append(row);
  }

  const TOdsStyles& styles_;
  TWorkbook& book_;
  TCellFont base_;
  TColor baseBackground_ = clWhite;
  QStringList columnStyles_;
  QHash<QString, QPair<int, TCellFont>> styleCache_;
  // Empty rows met since the last row with content. They are added to the sheet only when another
  // such row follows.
  qint64 pendingEmptyRows_ = 0;
  TWorkbookBudget budget_;  // over all sheets of the book
};

}  // namespace

// The content part is parsed twice, first for its styles and then for its tables, because each
// cell's style is resolved as the cell is read and so all definitions must be known by then.
bool LoadOds(const QString& fileName, TWorkbook& book, QString* error) {
  book.Clear();
  TZipReader zip;
  if (!zip.Open(fileName, error)) return false;
  QByteArray content;
  if (!zip.ReadEntry(QStringLiteral("content.xml"), content, error)) return false;
  TOdsStyles styles;
  QByteArray stylesPart;
  // This part is optional: no error is passed on, and without it the styles of content.xml and the
  // base look are used.
  if (zip.ReadEntry(QStringLiteral("styles.xml"), stylesPart)) ReadStyleDefinitions(stylesPart, styles);
  ReadStyleDefinitions(content, styles);
  TOdsSheetReader reader(styles, book);
  Xml x(content);
  while (!x.atEnd() && !reader.Budget().Refused()) {
    // ReadTable normally leaves the reader at the table's end tag, so the loop goes on to the next
    // table.
    if (x.readNext() == Xml::StartElement && Is(x, kNsTable, "table")) {
      TSheet sheet;
      reader.ReadTable(x, sheet);
      book.Sheets.append(sheet);
    }
  }
  // Checked before success is reported, because a refusal only ends the loops quietly. The book is
  // then cleared, so the caller never gets part of a workbook that was over the limits.
  const QString refusal = !zip.BudgetRefusal().isEmpty() ? zip.BudgetRefusal() : reader.Budget().Refusal();
  if (!refusal.isEmpty()) {
    if (error) *error = refusal;
    book.Clear();
    return false;
  }
  // Broken XML fails the load only when no table was reached. Otherwise the sheets read up to the
  // break are kept, including the one it interrupted.
  if (x.hasError() && book.Sheets.isEmpty()) {
    if (error) *error = QStringLiteral("Damaged workbook: ") + x.errorString();
    return false;
  }
  return true;
}
