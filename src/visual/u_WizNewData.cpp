/*
 * Reads two marker-based text files, the wizard's service templates and the script library, into
 * lists in memory. ReadDataFile checks and loads a file, TextLines cuts the text into lines, and a
 * parser that needs no file groups these under their markers. The template parser is strict and
 * reports the first bad line; the library parser has no error result. The fuzz entries call the
 * parsers directly on decoded bytes.
 */
#include "visual/u_WizNewData.h"

#include <QFileInfo>

#include "foundation/u_Encoding.h"
#include "foundation/u_StrCase.h"

namespace {

// Both files are a few hundred kilobytes at most; anything far larger is not
// one of them and is not read whole into memory.
constexpr qint64 kMaxDataFileBytes = 64 * 1024 * 1024;
// A template longer than this many lines is a broken file, not a template.
constexpr int kMaxBlockSize = 10000;

const QString kServiceMarker = QStringLiteral("###SERVICE=");
const QString kTemplateMarker = QStringLiteral("###TEMPLATE=");

// Checks the size before reading, so an oversized file is refused without being loaded. A
// directory is reported as missing, because isFile is false for it as well.
bool ReadDataFile(const QString& file, QString& text, QString* error) {
  const QFileInfo info(file);
  if (!info.isFile()) {
    if (error) *error = QStringLiteral("Missing file <") + file + u'>';
    return false;
  }
  if (info.size() > kMaxDataFileBytes) {
    if (error) *error = QStringLiteral("The file <") + file + QStringLiteral("> is too large");
    return false;
  }
  QString why;
  if (!ReadTextFile(file, text, nullptr, &why)) {
    if (error) *error = QStringLiteral("Unable to read <") + file + QStringLiteral(">: ") + why;
    return false;
  }
  return true;
}

}  // namespace

// CRLF must be replaced before a lone CR, or each Windows line end would count as two. Only one
// final line end is absorbed: "a\n" gives one line, "a\n\n" gives "a" and an empty one, and an
// empty text gives none.
QStringList TextLines(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = t.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool ParseWizardTemplates(const QString& text, const QString& fileName, QList<TWizService>& services, QString* error) {
  services.clear();
  const QStringList lines = TextLines(text);
  // Clears the services gathered so far, so a failed parse never hands back a partial list. It
  // returns false to let the callers fail and return in one statement.
  auto fail = [&](int line, const QString& why) {
    if (error)
      *error = QStringLiteral("<") + fileName + QStringLiteral("> line ") + QString::number(line + 1) +
               QStringLiteral(": ") + why;
    services.clear();
    return false;
  };
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (line.startsWith(kServiceMarker)) {
      const QString rest = line.mid(kServiceMarker.size());
      // The last comma separates the size, so a service name may itself contain commas: "A, B,12"
      // is the name "A, B" with blocks of 12 lines.
      const qsizetype comma = rest.lastIndexOf(QLatin1Char(','));
      bool ok = false;
      const int size = comma > 0 ? rest.mid(comma + 1).trimmed().toInt(&ok) : 0;
      if (!ok || size < 1 || size > kMaxBlockSize)
        return fail(
            i, QStringLiteral("a service needs a name and a block size of 1 to ") + QString::number(kMaxBlockSize));
      services.append(TWizService{rest.left(comma).trimmed(), size, {}});
    } else if (line.startsWith(kTemplateMarker)) {
      if (services.isEmpty()) return fail(i, QStringLiteral("a template before the first service"));
      services.last().Templates.append(TWizTemplate{line.mid(kTemplateMarker.size()), {}});
    } else {
      if (services.isEmpty() || services.last().Templates.isEmpty()) {
        // Blank lines are skipped only until a service's first template begins; after that they
        // belong to the body.
        if (line.trimmed().isEmpty()) continue;
        return fail(i, QStringLiteral("a line outside any template"));
      }
      TWizService& service = services.last();
      QStringList& body = service.Templates.last().Lines;
      // Tested before appending, so a body may fill its block exactly: with a block size of 3 the
      // fourth line fails, even a blank one.
      if (body.size() >= service.BlockSize)
        return fail(i, QStringLiteral("the template is longer than its block of ") +
                           QString::number(service.BlockSize) + QStringLiteral(" lines"));
      body.append(line);
    }
  }
  // Pads the short bodies with empty lines, so on success each template has exactly its service's
  // BlockSize lines.
  for (TWizService& service : services)
    for (TWizTemplate& t : service.Templates)
      while (t.Lines.size() < service.BlockSize) t.Lines.append(QString());
  return true;
}

bool LoadWizardTemplates(const QString& file, QList<TWizService>& services, QString* error) {
  services.clear();
  QString text;
  if (!ReadDataFile(file, text, error)) return false;
  return ParseWizardTemplates(text, file, services, error);
}

// The pointer refers into the caller's list and is valid only while that list lives unchanged.
// With duplicate names the first one wins.
const TWizService* FindWizardService(const QList<TWizService>& services, const QString& name) {
  for (const TWizService& s : services)
    if (SameText(s.Name, name)) return &s;
  return nullptr;
}

QStringList ExpandCommentMarker(const QStringList& lines, const QString& commentText) {
  QStringList out;
  out.reserve(lines.size());
  // The loop takes each line by value because replace edits in place; the caller's list stays as
  // it was.
  for (QString line : lines) out.append(line.replace(kCommentMarker, commentText));
  return out;
}

QList<TLibraryEntry> ParseScriptLibrary(const QString& text) {
  QList<TLibraryEntry> entries;
  QString name;
  QStringList current;
  auto keep = [&] {
    if (name.isEmpty() || current.isEmpty()) return;
    entries.append(TLibraryEntry{name, current});
    current.clear();
  };
  for (const QString& line : TextLines(text)) {
    if (line.startsWith(kLibraryMarker)) {
      // The finished entry must be stored before its name is overwritten by the new one. A name
      // with no lines under it produces no entry.
      keep();
      name = line.mid(kLibraryMarker.size());
    } else {
      current.append(line);
    }
  }
  // No marker follows the last entry, so it is stored here.
  keep();
  return entries;
}

// A readable file without a marker still returns true, with an empty list; false means only that
// reading failed.
bool ReadScriptLibrary(const QString& file, QList<TLibraryEntry>& entries, QString* error) {
  entries.clear();
  QString text;
  if (!ReadDataFile(file, text, error)) return false;
  entries = ParseScriptLibrary(text);
  return true;
}

int FuzzWizardTemplates(const uint8_t* data, size_t size) {
  const QString text = DecodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  QList<TWizService> services;
  QString error;
  if (ParseWizardTemplates(text, QStringLiteral("fuzz"), services, &error))
    for (const TWizService& s : services)
      for (const TWizTemplate& t : s.Templates) ExpandCommentMarker(t.Lines, QStringLiteral(";"));
  return 0;
}

int FuzzScriptLibrary(const uint8_t* data, size_t size) {
  const QString text = DecodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  ParseScriptLibrary(text);
  return 0;
}
