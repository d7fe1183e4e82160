#pragma once

#include <QString>
#include <QStringList>

// Label functions written inside a line's parameters, and the two message
// heads with which the checker and the label functions report a malformed
// line. The tests are plain substring searches of the upper-cased text, with
// no regard to word boundaries or quotes: a text that merely holds the
// letters of a function name followed by "(" counts as a call.

// True when the text holds a call of one of the label functions
// (LabelFunctionNames). "LABELRANGE(" counts only when countLabelRange is
// set. Comment lines never call a function; the caller that knows the comment
// style checks for them first (TDMBase::HasLabelFunction).
bool CallsLabelFunction(const QString& text, bool countLabelRange);
// True when the "(" at openParen ends the name of a label function.
bool IsLabelFunctionCallAt(const QString& text, qsizetype openParen);

// The parameters of a directive line as the engine has them: the comma reader
// of TStringListD, where a label function call ("LABELRANGE(kind,a)") or a
// braced expression keeps the commas it holds, as the engine expands or
// substitutes each as one. A group left open ends at its comma, as the plain
// reader has it. `written`, when given, gets each item as it stands in the
// text (quotes kept, the blanks before it dropped).
QStringList ReadDirectiveParameters(const QString& text, QStringList* written = nullptr);
// A parameter as a line holds it: QuoteIfNeeded, except that a label function
// call or braced expression that ReadDirectiveParameters reads as one item stays as it is.
QString QuoteParameter(const QString& s);

// True when the text holds a call of a function that produces a card range
// (AUTORANGE, RANGEADD, RANGEMERGE, RANGEMUL, RANGEREM, RANGEREP, RANGESUB,
// RANGETRANS, LABELRANGE, INFO): such a result cannot be checked before the
// build. "INFO(" does not match inside "INFOFILE(".
bool CallsRangeFunction(const QString& text);

// "Wrong directive <" + syntax + "> : "; the caller appends the offending line.
QString WrongDirectiveMessage(const QString& syntax);
// "Wrong function <" + syntax + "> : "; the caller appends the arguments.
QString WrongFunctionMessage(const QString& syntax);
