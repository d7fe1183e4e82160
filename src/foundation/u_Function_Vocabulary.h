#pragma once

#include <QString>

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

// True when the text holds a call of a function that produces a card range
// (AUTORANGE, RANGEADD, RANGEMERGE, RANGEMUL, RANGEREM, RANGEREP, RANGESUB,
// RANGETRANS, LABELRANGE, INFO): such a result cannot be checked before the
// build. "INFO(" does not match inside "INFOFILE(".
bool CallsRangeFunction(const QString& text);

// "Wrong directive <" + syntax + "> : "; the caller appends the offending line.
QString WrongDirectiveMessage(const QString& syntax);
// "Wrong function <" + syntax + "> : "; the caller appends the arguments.
QString WrongFunctionMessage(const QString& syntax);
