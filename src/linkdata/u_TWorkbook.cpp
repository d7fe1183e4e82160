/*
 * Holds the rules of the workbook model and two ways to fill it: LoadWorkbook checks a file and
 * hands it to the loader for its extension, while ImportDelimitedText decodes the bytes and splits
 * them into rows itself. Cells refer to styles by index, so the constructor and Clear both put the
 * default style at index 0, and AddStyle only appends, which keeps earlier indices valid. When the
 * first check or the reading of a text file fails, the book is left cleared.
 */
#include "linkdata/u_TWorkbook.h"

#include <QFile>
#include <QStringDecoder>

#include "foundation/u_Encoding.h"
#include "foundation/u_FileRead.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"

bool IsNumericKind(TCellKind kind) {
  switch (kind) {
    case TCellKind::Number:
    case TCellKind::Percent:
    case TCellKind::Currency:
    case TCellKind::Scientific:
    case TCellKind::Fraction:
    case TCellKind::Date:
    case TCellKind::Time:
    case TCellKind::DateTime:
    case TCellKind::Boolean:
      return true;
    default:
      return false;
  }
}

bool TCellFont::SameLook(const TCellFont& other) const {
  return Name == other.Name && Size == other.Size && Color == other.Color;
}

// Expects the runs in ascending order of Start, since each is compared only with the last one
// kept. A run in the cell's font after a kept run stays, because it marks where the other font
// ends.
void TidyRuns(QList<TTextRun>& runs, const TCellFont& cellFont, int textLength) {
  QList<TTextRun> tidy;
  for (const TTextRun& run : runs) {
    if (run.Start < 1 || run.Start > textLength) continue;
    // Of two runs at one place the later wins. This comes before the leading-run test, so if the
    // replaced run was the only one kept and the new one has the cell's font, both go.
    if (!tidy.isEmpty() && tidy.last().Start >= run.Start) tidy.removeLast();
    if (tidy.isEmpty() && run.Font == cellFont) continue;
    tidy.append(run);
  }
  runs = tidy;
}

namespace {

bool SameStyle(const TCellStyle& a, const TCellStyle& b) {
  return a.Font == b.Font && a.Background == b.Background && a.Decimals == b.Decimals;
}

}  // namespace

TWorkbook::TWorkbook() {
  Styles.append(TCellStyle());
}

const TCellStyle& TWorkbook::StyleOf(const TCell& cell) const {
  // An index outside the list falls back to the default style, which relies on Styles not being
  // empty.
  if (cell.Style >= 0 && cell.Style < Styles.size()) return Styles[cell.Style];
  return Styles.first();
}

int TWorkbook::AddStyle(const TCellStyle& style) {
  for (int i = 0; i < Styles.size(); ++i)
    if (SameStyle(Styles[i], style)) return i;
  Styles.append(style);
  return int(Styles.size()) - 1;
}

void TWorkbook::Clear() {
  Sheets.clear();
  Styles.clear();
  Styles.append(TCellStyle());
}

bool IsRecordFileExt(const QString& ext) {
  return ext == QLatin1String(".yaml") || ext == QLatin1String(".yml") || ext == QLatin1String(".json");
}

bool LoadWorkbook(const QString& fileName, TWorkbook& book, QString* error) {
  // libzip and libfreexl open the file themselves: it is checked first.
  const QString problem = OutsideFileProblem(fileName, MaxWorkbookFileBytes);
  if (!problem.isEmpty()) {
    book.Clear();
    if (error) *error = problem;
    return false;
  }
  const QString ext = LowerCase(ExtractFileExt(fileName));
  // Must come before the record-file test, which also accepts ".json" and would send it to
  // LoadYaml.
  if (ext == QLatin1String(".json")) return LoadJson(fileName, book, error);
  if (IsRecordFileExt(ext)) return LoadYaml(fileName, book, error);
  if (ext == QLatin1String(".xlsx") || ext == QLatin1String(".xlsm")) return LoadXlsx(fileName, book, error);
  if (ext == QLatin1String(".ods")) return LoadOds(fileName, book, error);
  if (ext == QLatin1String(".xls")) return LoadXls(fileName, book, error);
  book.Clear();
  if (error) *error = QStringLiteral("Unknown workbook format: ") + fileName;
  return false;
}

namespace {

int Base64Value(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c - u'A';
  if (c >= u'a' && c <= u'z') return c - u'a' + 26;
  if (c >= u'0' && c <= u'9') return c - u'0' + 52;
  if (c == u'+') return 62;
  if (c == u'/') return 63;
  return -1;
}

// UTF-7 (RFC 2152): ASCII as itself, other characters as modified Base64 of
// their UTF-16 units between "+" and an optional "-"; "+-" is a plus sign.
QString DecodeUtf7(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  qsizetype i = 0;
  const qsizetype n = bytes.size();
  while (i < n) {
    const char16_t c = char16_t(uchar(bytes[i]));
    if (c != u'+') {
      out.append(QChar(c));
      ++i;
      continue;
    }
    ++i;
    if (i < n && bytes[i] == '-') {
      out.append(QLatin1Char('+'));
      ++i;
      continue;
    }
    // Six bits arrive with each character, and 16 waiting bits make one UTF-16 unit. "+AKM-" gives
    // 0, 10 and 12, which is 18 bits; shifted right by the 2 left over they are 0xA3, the pound
    // sign. Leftover bits at the end of a section are dropped.
    quint32 bits = 0;
    int count = 0;
    while (i < n) {
      const int v = Base64Value(char16_t(uchar(bytes[i])));
      // A character outside the Base64 set ends the section without being consumed, so the outer
      // loop reads it as plain text.
      if (v < 0) break;
      bits = (bits << 6) | quint32(v);
      count += 6;
      if (count >= 16) {
        count -= 16;
        out.append(QChar(char16_t((bits >> count) & 0xFFFF)));
      }
      ++i;
    }
    if (i < n && bytes[i] == '-') ++i;  // the "-" that ends a section is not text
  }
  return out;
}

QString DecodeWith(QStringDecoder::Encoding encoding, const QByteArray& bytes) {
  QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
  return decoder.decode(bytes);
}

}  // namespace

QString DecodeCsvBytes(const QByteArray& bytes, TCsvEncoding encoding) {
  QString text;
  switch (encoding) {
    case TCsvEncoding::Utf7:
      text = DecodeUtf7(bytes);
      break;
    case TCsvEncoding::Utf8:
      text = DecodeWith(QStringDecoder::Utf8, bytes);
      break;
    case TCsvEncoding::Utf16:
      text = DecodeWith(QStringDecoder::Utf16LE, bytes);
      break;
    case TCsvEncoding::Utf16BE:
      text = DecodeWith(QStringDecoder::Utf16BE, bytes);
      break;
    case TCsvEncoding::Ansi:
    default:
      return DecodeText(bytes);
  }
  // Only a mark at the very start goes; the same character further in stays as text.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}

namespace {

void AddCell(TRowCells& row, const QString& text) {
  TCell cell;
  cell.Kind = text.isEmpty() ? TCellKind::Empty : TCellKind::Text;
  cell.Text = text;
  // Cells past the column limit are dropped while the caller keeps parsing, so the following rows
  // still start in the right place.
  if (row.size() < kMaxSheetColumns) row.append(cell);
}

}  // namespace

bool ImportDelimitedText(const QString& fileName, TCsvEncoding encoding, QChar separator, TWorkbook& book,
                         QString* error) {
  book.Clear();
  QByteArray bytes;
  if (!ReadOutsideFile(fileName, MaxTextFileBytes, bytes, error)) return false;
  const QString text = DecodeCsvBytes(bytes, encoding);
  TSheet sheet;
  sheet.Name = QStringLiteral("Sheet1");
  TRowCells row;
  QString cell;
  bool cellStarted = false;  // a quote opens a quoted cell only as its first character
  // Set once the current line holds a character, a quote or a separator. It lets a last line
  // without a line break count as a row, while text ending in a line break gets no extra one.
  bool rowOpen = false;
  const qsizetype n = text.size();
  qsizetype i = 0;
  // Closes the pending cell first, even an empty one, so "a," with a comma separator gives two
  // cells. The state is reset even when the row limit drops the row.
  auto endRow = [&]() {
    AddCell(row, cell);
    cell.clear();
    cellStarted = false;
    if (sheet.Rows.size() < kMaxSheetRows) sheet.Rows.append(row);
    row.clear();
    rowOpen = false;
  };
  while (i < n) {
    const QChar c = text[i];
    // A quote after other characters is ordinary text: a"b keeps its quote.
    if (c == QLatin1Char('"') && !cellStarted) {
      // A quoted cell: separators and line breaks inside belong to it.
      rowOpen = true;
      cellStarted = true;
      ++i;
      while (i < n) {
        if (text[i] == QLatin1Char('"')) {
          if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
            cell.append(QLatin1Char('"'));
            i += 2;
            continue;
          }
          // Only the quoted part ends here, not the cell: characters up to the next separator or
          // line break are still added, so "ab"c reads as abc. Without a closing quote the cell
          // runs to the end of the text.
          ++i;
          break;
        }
        cell.append(text[i]);
        ++i;
      }
      continue;
    }
    if (c == separator) {
      AddCell(row, cell);
      cell.clear();
      cellStarted = false;
      rowOpen = true;
      ++i;
      continue;
    }
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      // CR LF is taken as one break; otherwise the LF would add an empty row after each line.
      if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
      ++i;
      endRow();
      continue;
    }
    cell.append(c);
    cellStarted = true;
    rowOpen = true;
    ++i;
  }
  if (rowOpen || !cell.isEmpty()) endRow();
  // A line holding nothing makes a row without cells.
  for (TRowCells& r : sheet.Rows)
    if (r.size() == 1 && r.first().Kind == TCellKind::Empty) r.clear();
  book.Sheets.append(sheet);
  return true;
}
