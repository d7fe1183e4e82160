#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

// INI files as the program has always kept them: "[section]" lines and
// "key=value" lines, names compared ignoring a-z case, the first section and
// the first key of a name winning. There is no cache: every access opens the
// file, handles what it was asked for and closes it again, so a value written
// by one part of the program (or by a copy running in parallel) is seen at
// once by every later read. Writes hold a lock file beside the INI file for
// the whole read-modify-write and replace the file through a temporary file,
// so copies writing at the same time neither tear the file nor lose each
// other's keys.

using TIniValues = QList<QPair<QString, QString>>;

// How a value is written: in double quotes only where reading would lose
// something without them (blanks at an end, quotes around it), or also
// whenever it holds a blank, as the input dialog's answers are kept.
enum class TIniQuoting { AsNeeded, Blanks };

// A read value is cut to this many characters.
constexpr int kIniValueLimit = 2047;

// The lines of an INI text with lookups and edits that leave every other line
// (comments, unknown lines, other sections) as it was.
class TIniText {
 public:
  explicit TIniText(const QString& text = QString());

  // The value of the first key of that name in the first section of that
  // name; false when there is none.
  bool Find(const QString& section, const QString& key, QString& value) const;
  // Replaces the key's value, or adds the key at the end of its section, or
  // adds the section at the end of the text.
  void Write(const QString& section, const QString& key, const QString& value,
             TIniQuoting quoting = TIniQuoting::AsNeeded);
  // Removes every section of that name with all its lines.
  void EraseSection(const QString& section);
  bool HasSection(const QString& section) const;
  // The keys and values of the first section of that name, in file order.
  TIniValues Section(const QString& section) const;

  QString Text(const QString& lineBreak) const;

  // A value as stored on its line: blanks around it dropped, one pair of
  // enclosing quotes removed.
  static QString DecodeValue(const QString& stored);
  // The text that DecodeValue turns back into the value; line breaks, which
  // the format cannot hold, become blanks.
  static QString EncodeValue(const QString& value, TIniQuoting quoting = TIniQuoting::AsNeeded);

 private:
  // Index of the header line of the first section of that name, or -1.
  int SectionHeader(const QString& section) const;
  // One past the last line of the section whose header is at `header`.
  int SectionEnd(int header) const;

  QStringList lines_;
};

// Any INI file by path.
bool IniReadValue(const QString& path, const QString& section, const QString& key, QString& value);
// Writes several keys of one section in one locked update; false when the
// file cannot be written (the old file then stays as it was).
bool IniWriteValues(const QString& path, const QString& section, const TIniValues& values,
                    TIniQuoting quoting = TIniQuoting::AsNeeded);
bool IniEraseSection(const QString& path, const QString& section);
TIniValues IniReadSection(const QString& path, const QString& section);

// The value of the key, at most kIniValueLimit characters, or the default.
QString ReadIniString(const QString& path, const QString& section, const QString& key, const QString& def);
// Writes the value; the file is created when missing.
bool WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value,
                    TIniQuoting quoting = TIniQuoting::AsNeeded);

// The program's settings file "Plyvane.ini" in the data folder, worked out again at every call.
QString SettingsFileName();
bool SettingsFileExists();
bool EraseSettingsSection(const QString& section);

// Integers are decimal text ("0x" and "$" read as hexadecimal); booleans are
// "1" and "0", any other whole number reading as true; floats are written
// with "." and read with "." or ","; strings are read cut to kIniValueLimit.
// Missing keys and unreadable values give the default.
int ReadSetting(const QString& section, const QString& key, int def);
bool WriteSetting(const QString& section, const QString& key, int value);
bool ReadSettingBool(const QString& section, const QString& key, bool def);
bool WriteSettingBool(const QString& section, const QString& key, bool value);
QString ReadSettingString(const QString& section, const QString& key, const QString& def);
bool WriteSettingString(const QString& section, const QString& key, const QString& value);
double ReadSettingFloat(const QString& section, const QString& key, double def);
bool WriteSettingFloat(const QString& section, const QString& key, double value);
// Several keys of one section in one locked update of the settings file.
bool WriteSettings(const QString& section, const TIniValues& values);
// Any edit of the settings file as one locked read-modify-write: `edit`
// sees the file as it is under the lock.
bool UpdateSettings(const std::function<void(TIniText&)>& edit);

// The stored forms of the value kinds, shared by the settings routines and their callers.
QString IniIntText(int value);
QString IniBoolText(bool value);
QString IniFloatText(double value);
bool IniParseInt(const QString& text, int& value);
bool IniParseFloat(const QString& text, double& value);
