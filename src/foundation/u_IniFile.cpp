/*
 * Reads and edits ini files as a list of text lines, so that comments, blank lines and the order
 * of entries survive a write. TIniText does the work in memory: it finds a section's header, walks
 * the lines up to the next header and decodes or encodes the values. The path-based functions load
 * a file into it, and each change goes through one locked read, edit and write sequence. The
 * settings functions at the end apply these to the application's own file and add typed values
 * with defaults.
 */
#include "foundation/u_IniFile.h"

#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include "foundation/u_AppServices.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Float.h"
#include "foundation/u_StrCase.h"

namespace {

// The name of a "[name]" line, or a null text for any other line.
QString HeaderName(const QString& line) {
  // Text behind the "]" is ignored: "[a] x" names section "a".
  const QString t = line.trimmed();
  if (!t.startsWith(QLatin1Char('['))) return QString();
  const qsizetype close = t.indexOf(QLatin1Char(']'));
  if (close < 0) return QString();
  QString name = t.mid(1, close - 1).trimmed();
  // Callers tell a header from other lines by isNull(), so the empty name of "[]" must be a
  // non-null text. Otherwise that line would not end the section before it.
  if (name.isNull()) name = QStringLiteral("");
  return name;
}

bool IsComment(const QString& line) {
  const QString t = line.trimmed();
  return t.startsWith(QLatin1Char(';'));
}

// Splits a "key=value" line; false for lines without "=".
bool SplitKeyLine(const QString& line, QString& key, QString& stored) {
  if (IsComment(line)) return false;
  // Only the first "=" splits: "a = b=c" gives key "a" and stored text " b=c". The blanks around
  // the value are left for DecodeValue to trim.
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) return false;
  key = line.left(eq).trimmed();
  stored = line.mid(eq + 1);
  return true;
}

bool IsQuote(QChar c) {
  return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// A write that waits longer than this for another copy's lock gives up.
constexpr int kLockWaitMs = 10000;
// A lock file older than this whose owner is gone is taken over.
constexpr int kStaleLockMs = 30000;

// Reads the file into `ini`; a missing file is an empty text. False when the
// file exists but cannot be read, so that a write never replaces it blindly.
bool LoadIni(const QString& path, TIniText& ini, TTextFormat& format) {
  if (!QFileInfo::exists(path)) {
    ini = TIniText();
    format = TTextFormat();
    return true;
  }
  QString text;
  if (!ReadTextFile(path, text, &format)) return false;
  ini = TIniText(text);
  return true;
}

// Runs edit on the file's content under a lock file beside it. The lock is held from the read to
// the write, since another copy writing in between would have its change overwritten. False means
// an empty path, a lock not obtained in time, or a failed read or write.
template <typename Edit>
bool UpdateIni(const QString& path, Edit edit) {
  if (path.isEmpty()) return false;
  QLockFile lock(path + QStringLiteral(".lock"));
  lock.setStaleLockTime(kStaleLockMs);
  if (!lock.tryLock(kLockWaitMs)) return false;
  TIniText ini;
  TTextFormat format;
  if (!LoadIni(path, ini, format)) return false;
  // The old content is put together by the same Text call as the new one, so mixed line breaks or
  // a missing final break do not count as a change. For a missing file it is empty, so an edit
  // that adds nothing creates no file.
  const QString before = QFileInfo::exists(path) ? ini.Text(format.lineBreak()) : QString();
  edit(ini);
  const QString after = ini.Text(format.lineBreak());
  if (after == before) return true;
  return WriteTextFileAtomic(path, after, format);
}

}  // namespace

TIniText::TIniText(const QString& text) {
  // "\r\n" stands first so that a Windows line break is matched as one and not as two with an
  // empty line between.
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  if (text.isEmpty()) return;
  lines_ = text.split(breaks);
  // A final line break leaves an empty last piece: "a=1\n" splits into "a=1" and "". It is dropped
  // because Text ends each line with a break, and the file would otherwise grow by a line at every
  // write.
  if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
}

// Gives the index of the first matching header, or -1. When a section name occurs twice, reading
// and writing both use the first one.
int TIniText::SectionHeader(const QString& section) const {
  const QString wanted = section.trimmed();
  for (int i = 0; i < lines_.size(); ++i) {
    const QString name = HeaderName(lines_[i]);
    if (!name.isNull() && SameText(name, wanted)) return i;
  }
  return -1;
}

int TIniText::SectionEnd(int header) const {
  // The result is one past the section's last line, either the next header or the line count, so
  // loops run from header + 1 while below it.
  int i = header + 1;
  while (i < lines_.size() && HeaderName(lines_[i]).isNull()) ++i;
  return i;
}

bool TIniText::HasSection(const QString& section) const {
  return SectionHeader(section) >= 0;
}

// The first matching key wins, even with an empty value. On false, value keeps what the caller put
// in it.
bool TIniText::Find(const QString& section, const QString& key, QString& value) const {
  const int header = SectionHeader(section);
  if (header < 0) return false;
  const QString wanted = key.trimmed();
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    QString k, stored;
    if (SplitKeyLine(lines_[i], k, stored) && SameText(k, wanted)) {
      value = DecodeValue(stored);
      return true;
    }
  }
  return false;
}

TIniValues TIniText::Section(const QString& section) const {
  TIniValues values;
  const int header = SectionHeader(section);
  if (header < 0) return values;
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    QString k, stored;
    if (!SplitKeyLine(lines_[i], k, stored)) continue;
    bool seen = false;
    // A repeated key keeps its first value, in agreement with Find.
    for (const auto& kv : values) seen = seen || SameText(kv.first, k);
    if (!seen) values.append({k, DecodeValue(stored)});
  }
  return values;
}

// Replaces the first line holding the key, or adds a line when there is none. A replaced line
// takes the key's spelling from the caller, and later duplicates stay as they are.
void TIniText::Write(const QString& section, const QString& key, const QString& value, TIniQuoting quoting) {
  const QString name = section.trimmed();
  const QString k = key.trimmed();
  const QString line = k + QLatin1Char('=') + EncodeValue(value, quoting);
  const int header = SectionHeader(name);
  if (header < 0) {
    lines_.append(QLatin1Char('[') + name + QLatin1Char(']'));
    lines_.append(line);
    return;
  }
  const int end = SectionEnd(header);
  // Starting at the header makes a section without content take its first key directly below it.
  // For "[x]", "a=1", "", "[y]" it ends at 1, and the new line is inserted at 2, before the blank.
  int lastContent = header;
  for (int i = header + 1; i < end; ++i) {
    QString existing, stored;
    if (SplitKeyLine(lines_[i], existing, stored) && SameText(existing, k)) {
      lines_[i] = line;
      return;
    }
    if (!lines_[i].trimmed().isEmpty()) lastContent = i;
  }
  // New keys go after the section's last line, before the blank lines that
  // separate it from the next section.
  lines_.insert(lastContent + 1, line);
}

void TIniText::EraseSection(const QString& section) {
  // The header is looked up again after each removal because the indexes have shifted, and so that
  // repeated sections of the same name go too. Each pass removes at least the header line, which
  // ends the loop.
  for (int header = SectionHeader(section); header >= 0; header = SectionHeader(section)) {
    const int end = SectionEnd(header);
    lines_.erase(lines_.begin() + header, lines_.begin() + end);
  }
}

QString TIniText::Text(const QString& lineBreak) const {
  QString text;
  for (const QString& l : lines_) text += l + lineBreak;
  return text;
}

QString TIniText::DecodeValue(const QString& stored) {
  QString v = stored.trimmed();
  // One pair of equal quotes is taken off, and blanks inside it are kept. The length test keeps a
  // lone quote character from counting as both ends.
  if (v.size() >= 2 && IsQuote(v.front()) && v.back() == v.front()) v = v.mid(1, v.size() - 2);
  return v;
}

QString TIniText::EncodeValue(const QString& value, TIniQuoting quoting) {
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  QString v = value;
  // A value must fit on one line, so each line break becomes a blank; "a\r\nb" is read back as "a
  // b".
  v.replace(breaks, QStringLiteral(" "));
  // Blanks at either end, or quotes around the whole value, would be lost on
  // reading; quoting the value keeps it as it was.
  const bool needsQuotes = v != v.trimmed() || (v.size() >= 2 && IsQuote(v.front()) && v.back() == v.front()) ||
                           (quoting == TIniQuoting::Blanks && v.contains(QLatin1Char(' ')));
  // Quotes inside need no escape because DecodeValue looks only at the two ends: "x" with its
  // quotes is stored as ""x"" and comes back as "x".
  return needsQuotes ? QLatin1Char('"') + v + QLatin1Char('"') : v;
}

bool IniReadValue(const QString& path, const QString& section, const QString& key, QString& value) {
  // LoadIni accepts a missing file as an empty text. Testing here returns early without parsing
  // anything.
  if (path.isEmpty() || !QFileInfo::exists(path)) return false;
  TIniText ini;
  TTextFormat format;
  if (!LoadIni(path, ini, format)) return false;
  return ini.Find(section, key, value);
}

bool IniWriteValues(const QString& path, const QString& section, const TIniValues& values, TIniQuoting quoting) {
  // All values go in under one lock and one write, so either the whole batch is handed to the file
  // or none of it.
  return UpdateIni(path, [&](TIniText& ini) {
    for (const auto& kv : values) ini.Write(section, kv.first, kv.second, quoting);
  });
}

bool IniEraseSection(const QString& path, const QString& section) {
  // A missing file has nothing to erase, which counts as success and creates no lock file.
  if (!QFileInfo::exists(path)) return true;
  return UpdateIni(path, [&](TIniText& ini) { ini.EraseSection(section); });
}

TIniValues IniReadSection(const QString& path, const QString& section) {
  TIniText ini;
  TTextFormat format;
  if (path.isEmpty() || !LoadIni(path, ini, format)) return {};
  TIniValues values = ini.Section(section);
  // The length limit applies here and in ReadIniString; IniReadValue returns the full value.
  for (auto& kv : values) kv.second.truncate(kIniValueLimit);
  return values;
}

QString ReadIniString(const QString& path, const QString& section, const QString& key, const QString& def) {
  QString value;
  // The default stands in only when the key is not found or the file cannot be read. A key stored
  // with an empty value returns that empty text.
  if (!IniReadValue(path, section, key, value)) return def;
  value.truncate(kIniValueLimit);
  return value;
}

bool WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value,
                    TIniQuoting quoting) {
  return IniWriteValues(path, section, {{key, value}}, quoting);
}

QString IniIntText(int value) {
  return QString::number(value);
}
QString IniBoolText(bool value) {
  return value ? QStringLiteral("1") : QStringLiteral("0");
}
QString IniFloatText(double value) {
  return FloatToStrG(value);
}

bool IniParseInt(const QString& text, int& value) {
  return TryStrToInt(text.trimmed(), value);
}

bool IniParseFloat(const QString& text, double& value) {
  // Older files hold floats written with the locale's decimal comma.
  QString t = text.trimmed();
  // "1,5" becomes "1.5". A text that already has a point is left alone, as its commas cannot be
  // the decimal mark.
  if (!t.contains(QLatin1Char('.'))) t.replace(QLatin1Char(','), QLatin1Char('.'));
  return TryStrToFloat(t, value);
}

QString SettingsFileName() {
  // No separator is added between the two parts, so the folder text has to end with one.
  return AppDataFolder() + QStringLiteral("Plyvane.ini");
}

bool SettingsFileExists() {
  return QFileInfo::exists(SettingsFileName());
}

bool EraseSettingsSection(const QString& section) {
  return IniEraseSection(SettingsFileName(), section);
}

int ReadSetting(const QString& section, const QString& key, int def) {
  int value = def;
  // A missing key arrives as an empty text, which is no number, so it takes the same way to def as
  // a malformed value.
  return IniParseInt(ReadIniString(SettingsFileName(), section, key, QString()), value) ? value : def;
}

bool WriteSetting(const QString& section, const QString& key, int value) {
  return WriteIniString(SettingsFileName(), section, key, IniIntText(value));
}

bool ReadSettingBool(const QString& section, const QString& key, bool def) {
  // Any number other than 0 reads as true, while a word such as "yes" is no number and gives def.
  return ReadSetting(section, key, def ? 1 : 0) != 0;
}

bool WriteSettingBool(const QString& section, const QString& key, bool value) {
  return WriteIniString(SettingsFileName(), section, key, IniBoolText(value));
}

QString ReadSettingString(const QString& section, const QString& key, const QString& def) {
  return ReadIniString(SettingsFileName(), section, key, def);
}

bool WriteSettingString(const QString& section, const QString& key, const QString& value) {
  return WriteIniString(SettingsFileName(), section, key, value);
}

double ReadSettingFloat(const QString& section, const QString& key, double def) {
  double value = def;
  // Works as ReadSetting does: def is returned explicitly on failure, whatever the parser left in
  // value.
  return IniParseFloat(ReadIniString(SettingsFileName(), section, key, QString()), value) ? value : def;
}

bool WriteSettingFloat(const QString& section, const QString& key, double value) {
  return WriteIniString(SettingsFileName(), section, key, IniFloatText(value));
}

bool WriteSettings(const QString& section, const TIniValues& values) {
  return IniWriteValues(SettingsFileName(), section, values);
}

// Lets a caller make several changes in one locked pass. The edit must not call a function that
// writes the settings file, since that call would wait for the lock already held here and give up.
bool UpdateSettings(const std::function<void(TIniText&)>& edit) {
  return UpdateIni(SettingsFileName(), edit);
}
