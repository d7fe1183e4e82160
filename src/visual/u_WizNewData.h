#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

// The two data files behind the new-deck wizard and the library window:
// the print-service templates ("templates.txt") and the script library
// ("lib.txt"). Both are plain text read as every text file of the program
// (UTF-8 or Windows-1252).

// ---- Print-service templates ----
//
// "###SERVICE=" name "," block size opens a service; "###TEMPLATE=" name
// opens one of its templates; every other line, empty lines included, is a
// line of the current template. Each template is filled up to its service's
// block size with empty lines. "@COMMENT@" in a line stands for the comment
// text of the current comment style.

inline const QString kTemplatesFileName = QStringLiteral("templates.txt");
inline const QString kCommentMarker = QStringLiteral("@COMMENT@");

struct TWizTemplate {
  QString Name;
  QStringList Lines;
};

struct TWizService {
  QString Name;
  int BlockSize = 0;
  QList<TWizTemplate> Templates;
};

// The services of the text; false with a message naming the line (of
// `fileName`) at the first fault. Lines are kept as written.
bool ParseWizardTemplates(const QString& text, const QString& fileName, QList<TWizService>& services,
                          QString* error = nullptr);
// Reads and parses the file; false with a message naming it.
bool LoadWizardTemplates(const QString& file, QList<TWizService>& services, QString* error = nullptr);
// The service of that name (compared without regard to case), or null.
const TWizService* FindWizardService(const QList<TWizService>& services, const QString& name);
// Every "@COMMENT@" of the lines replaced by the comment text.
QStringList ExpandCommentMarker(const QStringList& lines, const QString& commentText);

// ---- Script library ----
//
// A line whose first 11 characters are exactly "###LIBRARY=" opens an entry
// named by the rest of the line (untrimmed); every other line belongs to the
// entry being read. An entry is kept only when it has a name and at least
// one line; lines of an entry that is not kept go to the next one.

inline const QString kLibraryFileName = QStringLiteral("lib.txt");
inline const QString kLibraryBackupName = QStringLiteral("lib.bak");
inline const QString kLibraryMarker = QStringLiteral("###LIBRARY=");

struct TLibraryEntry {
  QString Name;
  QStringList Lines;
};

QList<TLibraryEntry> ParseScriptLibrary(const QString& text);
// Reads and parses the file; false with a message naming it when it cannot be read.
bool ReadScriptLibrary(const QString& file, QList<TLibraryEntry>& entries, QString* error = nullptr);

// The lines of a text as the program's string lists give them: a line break
// at the very end opens no further line.
QStringList TextLines(const QString& text);

// Fuzz entry points: the bytes as a templates file and as a library file.
int FuzzWizardTemplates(const uint8_t* data, size_t size);
int FuzzScriptLibrary(const uint8_t* data, size_t size);
