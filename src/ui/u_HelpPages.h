#pragma once

#include <QString>
#include <QStringList>

// The keyword help pages, one per directive and function plus "MACRO",
// "ENDX" and "editor", made from the vocabulary tables (syntax, parameters
// with their defaults, flag letters) as rich text. Names are matched without
// regard to case.

// The page name of a keyword: "UNIT" and "END" have the pages "UNITX" and "ENDX".
QString HelpPageName(const QString& keyword);
// The page as HTML; false when there is no page of that name.
bool HelpPageText(const QString& pageName, QString& html);
// The flag letters of a directive as "letter) meaning" items; empty when it has none.
QStringList DirectiveFlagHelp(const QString& directive);
// The keyword F1 shows for a script line: its directive, "MACRO" or "END"
// for lines starting with those words, a function named on the line (the
// leftmost), else "editor".
QString HelpKeywordForLine(const QString& line);
