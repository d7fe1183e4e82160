#pragma once

#include <QString>

#include "foundation/u_TStringListD.h"

class TValidation;

// A script line split as the passes and the checker read it: the text
// before the first "=" is the keyword, the text after it the parameters,
// each trimmed of blanks outside the group markers. A line without "="
// is all keyword.
struct TScriptLine {
  QString Keyword;
  QString Parameters;
  int EqualsPos = 0;  // 1-based, 0 when the line has no "="
};
TScriptLine SplitScriptLine(const QString& line);
// The same with the keyword upper-cased (a-z only).
TScriptLine SplitScriptLineUpper(const QString& line);

// Parameters split at commas outside double quotes.
TStringListD SplitParameters(const QString& parameters);

// "Wrong directive <" + the directive's syntax + "> : " + the line.
QString WrongDirectiveText(const QString& directive, const QString& line);

// The part of a line before its inline comment, when inline comments are on.
QString CutInlineComment(const QString& line);

// A file a script names (INCLUDE, STORELOAD): as written, then its file part
// in the deck's unzip folder, then in its working folder. Empty when none exists.
QString FindScriptFile(const TValidation& run, const QString& name);
