#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <sstream>
#include <unordered_map>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/parser.h>

#include "foundation/u_FileRead.h"
#include "foundation/u_Float.h"
#include "foundation/u_Limits.h"
#include "linkdata/u_TWorkbook.h"

// YAML and JSON files as one-sheet workbooks: a list of records (each a map
// of field names to values) or a map of lists (each field name to its values,
// one per card). Row 0 holds the field names in the order they first appear;
// a record without a field leaves its cell empty.

namespace {

using TRecordError = TReadError;

// The sheet as it grows, within the workbook bounds.
class TRecordTable {
 public:
  // The column of a field name, added at the right when new.
  int Column(const QString& name, int line) {
    const auto it = columns_.constFind(name);
    if (it != columns_.constEnd()) return *it;
    if (fields_.size() >= kMaxSheetColumns)
      throw TRecordError{QStringLiteral("more than ") + QString::number(kMaxSheetColumns) + QStringLiteral(" fields"),
                         line};
    fields_.append(name);
    columns_.insert(name, int(fields_.size()) - 1);
    Count(name, line);
    return int(fields_.size()) - 1;
  }

  // A new record row; its index.
  int AddRow(int line) {
    Count(QString(), line);
    rows_.append(TRowCells());
    return int(rows_.size()) - 1;
  }

  // Sets a cell of data row `row` (0-based below the header), adding rows as needed.
  void Set(int row, int column, const TCell& cell, int line) {
    Count(cell.Text, line);
    while (rows_.size() <= row) rows_.append(TRowCells());
    TRowCells& cells = rows_[row];
    if (cells.size() <= column) cells.resize(column + 1);
    cells[column] = cell;
  }

  void ToBook(TWorkbook& book) const {
    book.Clear();
    TSheet sheet{QStringLiteral("Sheet1"), {}};
    if (!fields_.isEmpty()) {
      TRowCells header;
      for (const QString& name : fields_) header.append(TCell{TCellKind::Text, 0, name, 0, {}});
      sheet.Rows.append(header);
      sheet.Rows.append(rows_);
    }
    book.Sheets.append(sheet);
  }

 private:
  void Count(const QString& text, int line) {
    chars_ += text.size();
    if (++cells_ > MaxWorkbookCells || chars_ > MaxWorkbookTextChars)
      throw TRecordError{QStringLiteral("more cells or text than a linked file may hold"), line};
  }

  QStringList fields_;
  QHash<QString, int> columns_;
  QList<TRowCells> rows_;
  qint64 cells_ = 0;
  qint64 chars_ = 0;
};

TCell TextCell(const QString& text) {
  return TCell{text.isEmpty() ? TCellKind::Empty : TCellKind::Text, 0, text, 0, {}};
}

TCell BooleanCell(bool value) {
  return TCell{TCellKind::Boolean, value ? 1.0 : 0.0, value ? QStringLiteral("True") : QStringLiteral("False"), 0, {}};
}

const QString kNotTable = QStringLiteral("expected a list of records or a map of lists");

// ---------------------------------------------------------------------------
// YAML, read as a stream of parser events so that nothing deeper than a cell
// is ever built: a list or map where a value belongs stops the parser there.

class TYamlRecords : public YAML::EventHandler {
 public:
  // `text` is what the parser reads, without a byte order mark: the marks
  // of its events count from there.
  TYamlRecords(TRecordTable& table, const std::string& text) : table_(table), text_(text) {}

  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}

  void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override { Value(TextCell(QString()), mark, anchor); }

  void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    const auto it = anchors_.find(anchor);
    if (it == anchors_.end())
      throw TRecordError{QStringLiteral("an alias to a list or a map, where a single value belongs"), Line(mark)};
    Value(it->second, mark, 0);
  }

  void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                const std::string& value) override {
    CheckQuoteEnds(mark);
    const QString text = QString::fromStdString(value);
    // Plain (untagged, unquoted) true and false are booleans; every other
    // value is text as written, numbers included.
    if (tag == "?" && (text == QLatin1String("true") || text == QLatin1String("True") || text == QLatin1String("TRUE")))
      Value(BooleanCell(true), mark, anchor);
    else if (tag == "?" &&
             (text == QLatin1String("false") || text == QLatin1String("False") || text == QLatin1String("FALSE")))
      Value(BooleanCell(false), mark, anchor);
    else
      Value(TextCell(text), mark, anchor);
  }

  void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {
    const int line = Line(mark);
    if (depth_ == 0) {
      shape_ = TShape::Records;
    } else if (depth_ == 1 && shape_ == TShape::Columns && expectKey_) {
      throw TRecordError{QStringLiteral("a list where a field name belongs"), line};
    } else if (depth_ == 1 && shape_ == TShape::Columns) {
      columnRow_ = 0;
      expectKey_ = true;
    } else if (depth_ == 1) {
      throw TRecordError{QStringLiteral("a list item that is not a record (field: value lines)"), line};
    } else {
      throw TRecordError{QStringLiteral("a list where a single value belongs"), line};
    }
    ++depth_;
  }

  void OnSequenceEnd() override {
    --depth_;
    if (depth_ == 1) column_ = -1;
  }

  void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {
    const int line = Line(mark);
    if (depth_ == 0) {
      shape_ = TShape::Columns;
      expectKey_ = true;
    } else if (depth_ == 1 && shape_ == TShape::Records) {
      row_ = table_.AddRow(line);
      expectKey_ = true;
    } else {
      throw TRecordError{QStringLiteral("a map where a single value belongs"), line};
    }
    ++depth_;
  }

  void OnMapEnd() override { --depth_; }

 private:
  enum class TShape { None, Records, Columns };

  static int Line(const YAML::Mark& mark) { return mark.line >= 0 ? mark.line + 1 : 0; }

  // A scalar, null or alias at the current place.
  void Value(const TCell& cell, const YAML::Mark& mark, YAML::anchor_t anchor) {
    const int line = Line(mark);
    if (anchor != 0) anchors_[anchor] = cell;
    if (depth_ == 0) {
      if (cell.Kind == TCellKind::Empty) return;  // an empty document: no rows
      throw TRecordError{kNotTable, line};
    }
    const bool inRecord = shape_ == TShape::Records && depth_ == 2;
    const bool inColumnMap = shape_ == TShape::Columns && depth_ == 1;
    if (inRecord || inColumnMap) {
      if (expectKey_) {
        if (cell.Text.isEmpty()) throw TRecordError{QStringLiteral("an empty field name"), line};
        column_ = table_.Column(cell.Text, line);
        expectKey_ = false;
        return;
      }
      expectKey_ = true;
      if (inRecord) {
        table_.Set(row_, column_, cell, line);
      } else if (cell.Kind != TCellKind::Empty) {
        // A field of a map of lists holds a list (or nothing).
        throw TRecordError{QStringLiteral("the values of a field must be a list"), line};
      }
      return;
    }
    if (shape_ == TShape::Columns && depth_ == 2) {
      table_.Set(columnRow_++, column_, cell, line);
      return;
    }
    throw TRecordError{QStringLiteral("a list item that is not a record (field: value lines)"), line};
  }

  // The parser takes a quoted text that the file's end cuts off as if it
  // ended there: such a file is refused. The walk covers the text's own
  // characters only.
  void CheckQuoteEnds(const YAML::Mark& mark) const {
    if (mark.pos < 0 || size_t(mark.pos) >= text_.size()) return;
    const char quote = text_[size_t(mark.pos)];
    if (quote != '"' && quote != '\'') return;
    for (size_t i = size_t(mark.pos) + 1; i < text_.size(); ++i) {
      const char c = text_[i];
      if (quote == '"' && c == '\\') {
        ++i;
      } else if (c == quote) {
        // Two single quotes stand for one inside a single-quoted text.
        if (quote == '\'' && i + 1 < text_.size() && text_[i + 1] == '\'') {
          ++i;
          continue;
        }
        return;
      }
    }
    throw TRecordError{QStringLiteral("a quoted text that is never closed"), Line(mark)};
  }

  TRecordTable& table_;
  const std::string& text_;
  std::unordered_map<YAML::anchor_t, TCell> anchors_;
  TShape shape_ = TShape::None;
  int depth_ = 0;
  bool expectKey_ = false;
  int row_ = -1;
  int column_ = -1;
  int columnRow_ = 0;
};

// ---------------------------------------------------------------------------
// JSON

int LineOfOffset(const QByteArray& bytes, qsizetype offset) {
  offset = std::clamp<qsizetype>(offset, 0, bytes.size());
  return int(bytes.left(offset).count('\n')) + 1;
}

TCell JsonCell(const QJsonValue& value, const QString& where) {
  switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
      return TextCell(QString());
    case QJsonValue::Bool:
      return BooleanCell(value.toBool());
    case QJsonValue::Double:
      return TCell{TCellKind::Number, value.toDouble(), FloatToStrG(value.toDouble()), 0, {}};
    case QJsonValue::String:
      return TextCell(value.toString());
    default:
      throw TRecordError{where + QStringLiteral(" holds a list or an object where a single value belongs")};
  }
}

void JsonToTable(const QJsonDocument& doc, TRecordTable& table) {
  if (doc.isArray()) {
    const QJsonArray items = doc.array();
    for (qsizetype i = 0; i < items.size(); ++i) {
      const QString where = QStringLiteral("item ") + QString::number(i + 1) + QStringLiteral(" of the list");
      if (!items[i].isObject()) throw TRecordError{where + QStringLiteral(" is not a record (an object)")};
      const int row = table.AddRow(0);
      const QJsonObject record = items[i].toObject();
      for (auto it = record.constBegin(); it != record.constEnd(); ++it) {
        if (it.key().isEmpty()) throw TRecordError{where + QStringLiteral(" has an empty field name")};
        table.Set(row, table.Column(it.key(), 0), JsonCell(it.value(), where), 0);
      }
    }
    return;
  }
  const QJsonObject fields = doc.object();
  for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
    const QString where = QStringLiteral("field <") + it.key() + QLatin1Char('>');
    if (it.key().isEmpty()) throw TRecordError{QStringLiteral("an empty field name")};
    const int column = table.Column(it.key(), 0);
    if (it.value().isNull()) continue;
    if (!it.value().isArray()) throw TRecordError{where + QStringLiteral(": the values of a field must be a list")};
    const QJsonArray values = it.value().toArray();
    for (qsizetype r = 0; r < values.size(); ++r) table.Set(int(r), column, JsonCell(values[r], where), 0);
  }
}

}  // namespace

bool LoadYaml(const QString& fileName, TWorkbook& book, QString* error) {
  book.Clear();
  QByteArray bytes;
  if (!ReadOutsideFile(fileName, MaxRecordFileBytes, bytes, error)) return false;
  TRecordTable table;
  try {
    const std::string text = bytes.toStdString();
    std::istringstream in(text);
    YAML::Parser parser(in);
    // The parser's marks count bytes of UTF-8 after a byte order mark; a
    // UTF-16 or UTF-32 file (a zero byte among the first four) is not looked into.
    const bool wide = text.substr(0, 4).find('\0') != std::string::npos;
    const std::string marked = wide ? std::string() : text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
    TYamlRecords handler(table, marked);
    parser.HandleNextDocument(handler);  // the first document; any further ones are not read
  } catch (const TRecordError& e) {
    if (error) *error = ReadErrorText(e);
    return false;
  } catch (const YAML::Exception& e) {
    if (error) *error = ReadErrorText({QString::fromStdString(e.msg), e.mark.line >= 0 ? e.mark.line + 1 : 0});
    return false;
  }
  table.ToBook(book);
  return true;
}

bool LoadJson(const QString& fileName, TWorkbook& book, QString* error) {
  book.Clear();
  QByteArray bytes;
  if (!ReadOutsideFile(fileName, MaxRecordFileBytes, bytes, error)) return false;
  QJsonParseError parse;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
  TRecordTable table;
  try {
    if (parse.error != QJsonParseError::NoError)
      throw TRecordError{parse.errorString(), LineOfOffset(bytes, parse.offset)};
    if (!doc.isArray() && !doc.isObject()) throw TRecordError{kNotTable};
    JsonToTable(doc, table);
  } catch (const TRecordError& e) {
    if (error) *error = ReadErrorText(e);
    return false;
  }
  table.ToBook(book);
  return true;
}
