/*
 * Turns the text of a layouts file into a table of named frame sets and hands out one shared table
 * of them. BuiltInLayouts loads the data file on first use through Load, which checks the file and
 * passes its text to Parse; Parse walks the lines and has ParseFrameLine take each frame apart.
 * Bad input never stops the caller: it becomes an error text in the table beside whatever could be
 * read. A table installed with SetBuiltInLayouts takes precedence over the file's.
 */
#include "deck/u_Layouts.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "foundation/u_DataFiles.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Limits.h"
#include "foundation/u_StrCase.h"

namespace {

const QString kLayoutsFileName = QStringLiteral("layouts.txt");

// A coordinate of a layout frame: a plain decimal number ("12", "-0.5",
// "4.25"), optionally followed by "%"; nothing an expression could read
// otherwise.
bool IsLayoutValue(const QString& text) {
  // Digits are required on both sides of a point: "4.25%" passes, ".5", "5." and "+3" do not.
  static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,9}(\\.[0-9]{1,9})?%?$"));
  return number.match(text).hasMatch();
}

// A layout or frame name: letters, digits, "_" and "-".
bool IsLayoutName(const QString& name) {
  if (name.isEmpty() || name.size() > 64) return false;
  for (QChar ch : name) {
    // isLetterOrNumber also accepts letters of other scripts; the limit of 128 keeps names to
    // ASCII.
    if (!(ch.isLetterOrNumber() && ch.unicode() < 128) && ch != QLatin1Char('_') && ch != QLatin1Char('-'))
      return false;
  }
  return true;
}

// One frame line, "<NAME> = x, y, width, height"; false when it is none.
bool ParseFrameLine(const QString& line, TLayoutFrame& frame) {
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) return false;
  const QString key = line.left(eq).trimmed();
  if (!key.startsWith(QLatin1Char('<')) || !key.endsWith(QLatin1Char('>'))) return false;
  const QString name = key.mid(1, key.size() - 2).trimmed();
  if (!IsLayoutName(name)) return false;
  // Empty items are kept by the split, so "1,,2,3" has four values and fails on the empty one,
  // while a trailing comma makes five.
  const QStringList values = line.mid(eq + 1).split(QLatin1Char(','));
  if (values.size() != 4) return false;
  QString v[4];
  for (int i = 0; i < 4; ++i) {
    v[i] = values.at(i).trimmed();
    if (!IsLayoutValue(v[i])) return false;
  }
  // Filled only after all four values passed. "<title> = 6%, 4%, 70%, 8%" becomes TITLE with the
  // texts "6%", "4%", "70%", "8%", still unevaluated.
  frame = {UpperCase(name), v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace

TLayoutTable TLayoutTable::Parse(const QString& text) {
  TLayoutTable table;
  const QStringList lines = text.split(QLatin1Char('\n'));
  // Points into table.layouts_, which may move its items when it grows, so it is set anew after
  // each append.
  TLayout* current = nullptr;
  bool full = false;
  for (qsizetype n = 0; n < lines.size() && !full; ++n) {
    const QString line = lines.at(n).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
    auto error = [&](const QString& why) {
      table.errors_ << QStringLiteral("line ") + QString::number(n + 1) + QStringLiteral(": ") + why;
    };
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      const QString name = line.mid(1, line.size() - 2).trimmed();
      if (!IsLayoutName(name)) {
        error(QStringLiteral("invalid layout name <") + name + QLatin1Char('>'));
        // Without this, the frames under a refused heading would join the layout before it; now
        // each is reported as outside a layout.
        current = nullptr;
      } else if (table.Find(name)) {
        error(QStringLiteral("layout <") + name + QStringLiteral("> given twice"));
        current = nullptr;
      } else if (table.layouts_.size() >= MaxLayouts) {
        error(QStringLiteral("too many layouts"));
        // Ends the loop: later lines are neither read nor reported.
        full = true;
      } else {
        table.layouts_.append(TLayout{name, {}});
        current = &table.layouts_.last();
      }
      continue;
    }
    TLayoutFrame frame;
    if (!ParseFrameLine(line, frame)) {
      error(QStringLiteral("not a frame line <") + line.left(80) + QLatin1Char('>'));
    } else if (!current) {
      error(QStringLiteral("frame outside a layout"));
    } else if (current->Frames.size() >= MaxLayoutFrames) {
      error(QStringLiteral("too many frames in layout <") + current->Name + QLatin1Char('>'));
    } else {
      // Frame names are not compared, so a name given twice stays twice, in file order.
      current->Frames.append(frame);
    }
  }
  return table;
}

const TLayout* TLayoutTable::Find(const QString& name) const {
  const QString wanted = name.trimmed();
  for (const TLayout& layout : layouts_) {
    if (SameText(layout.Name, wanted)) return &layout;
  }
  return nullptr;
}

QString TLayoutTable::NameList() const {
  QStringList names;
  for (const TLayout& layout : layouts_) names << layout.Name;
  return names.join(QLatin1Char('/'));
}

namespace {

std::unique_ptr<TLayoutTable>& InstalledLayouts() {
  static std::unique_ptr<TLayoutTable> table;
  return table;
}

}  // namespace

// Destroys the table installed before, so references BuiltInLayouts returned to that one end here.
void SetBuiltInLayouts(std::unique_ptr<TLayoutTable> table) {
  InstalledLayouts() = std::move(table);
}

const TLayoutTable& BuiltInLayouts() {
  if (InstalledLayouts()) return *InstalledLayouts();
  // Loaded once and kept, errors included; later changes to the file are not seen while the
  // program runs.
  static const TLayoutTable table = TLayoutTable::Load(DataFile(kLayoutsFileName));
  return table;
}

TLayoutTable TLayoutTable::Load(const QString& file) {
  TLayoutTable table;
  QString text, why;
  if (file.isEmpty()) {
    table.errors_ << QStringLiteral("the file is missing");
  } else if (QFileInfo(file).size() > MaxLayoutFileBytes) {
    table.errors_ << QStringLiteral("the file is too large");
  } else if (!ReadTextFile(file, text, nullptr, &why)) {
    table.errors_ << QStringLiteral("the file cannot be read: ") + why;
  } else {
    table = Parse(text);
  }
  // Set last, because assigning Parse's result replaces the whole table, file name included.
  table.file_ = file.isEmpty() ? kLayoutsFileName : file;
  return table;
}

int FuzzLayouts(const uint8_t* data, size_t size) {
  const QString text = DecodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  const TLayoutTable table = TLayoutTable::Parse(text);
  for (const TLayout& layout : table.Layouts()) table.Find(layout.Name);
  return 0;
}
