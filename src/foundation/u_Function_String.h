#pragma once

#include <QChar>
#include <QHash>
#include <QString>

#include "u_Function_Sequence.h"
#include "u_TStringListD.h"

// The text toolbox of script lines: labels in square brackets, frames in angle
// brackets, expressions in braces, texts with blanks or separators in double
// quotes, grouped items between the group markers (codes 1 and 2). Positions
// are 1-based, 0 meaning not found. Functions that honour quotes toggle an
// in-quotes state at every double quotation mark.

// Script text treats every character up to code 32 as a blank (tabs, line
// breaks and the group markers included), but not the no-break space, which
// sequences use to protect blanks while they are split. QString::trimmed would
// also remove that one, so script code trims with these instead.
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
// Every occurrence of `from` replaced, comparing a-z without regard to case.
QString ReplaceText(const QString& text, const QString& from, const QString& to);

// Enclosure tests.
bool IsQuoted(const QString& s);
bool IsMarkerQuoted(const QString& s);  // code 1 and a quote ... a quote and code 2
bool IsAngleBracketed(const QString& s);
bool StartsWithAngle(const QString& s);
bool IsSquareBracketed(const QString& s);
bool IsBraced(const QString& s);
bool IsParenthesized(const QString& s);
bool HasSquareBrackets(const QString& s);  // both "[" and "]"
bool HasBraces(const QString& s);          // both "{" and "}"
bool HasBracket(const QString& s);         // "[" or "]"
bool HasBrace(const QString& s);           // "{" or "}"
bool HasAngle(const QString& s);           // "<" or ">"
// "=", ">", "<", "@" or "#": the text of a condition.
bool HasComparisonOperator(const QString& s);
bool HasUnquotedSemicolon(const QString& s);
// The ";" closing each character reference ("&#10;", "&#x41;", "&amp;")
// replaced by a stand-in, so that it is neither a comment nor a group
// separator; Unmask puts it back.
QString MaskCharacterReferences(const QString& s);
QString UnmaskCharacterReferences(const QString& s);
// Not empty and holding a blank, "," or ";".
bool NeedsQuotes(const QString& s);
// The innermost "<" ... ">" pair encloses "*" or "?".
bool HasWildcardInAngles(const QString& s);

// Adding and removing pairs. Adding puts each end only where it is missing
// (a text shorter than 2 gets both); removing handles each end on its own and
// leaves texts of one character alone.
QString AddSquareBrackets(const QString& s);
QString EnsureBrackets(const QString& s);
QString AddQuotes(const QString& s);
QString AddAngleBrackets(const QString& s);
QString StripSquareBrackets(const QString& s);
QString StripQuotes(const QString& s);
QString StripAnyQuotes(const QString& s);  // a double quote or an apostrophe at either end
QString StripBraces(const QString& s);
// These two remove the pair only when both ends hold it.
QString StripAngleBrackets(const QString& s);
QString StripParentheses(const QString& s);
// A marker-quoted item (code 1 and a quote ... a quote and code 2) becomes a
// plain group (code 1 ... code 2).
QString StripQuotesInsideMarkers(const QString& s);
QString QuoteIfNeeded(const QString& s);
// Values read from data files: quoted when they hold "," or ";", both "[" and
// "]", or start or end with a blank.
QString QuoteIfNeededForLink(const QString& s);
// Everything from a "[" to the next "]" upper-cased (a-z only).
QString UpperCaseInBrackets(const QString& s);
QString StripBlanksUpper(const QString& s);
// Quoted stretches dropped (quotes included); in the rest `c` replaced.
QString StripQuotedAndReplaceChar(const QString& s, QChar c, const QString& replacement);
// Each item of a "|" sequence loses one leading and one trailing double quote.
QString StripSequenceQuotes(const QString& s);
// Every distinct character replaced by a code in order of first appearance
// (127, 128, ...): texts with the same pattern of repeats get equal codes.
QString CharPatternCode(const QString& s);

// Lengths and positions in characters, as a designer counts them: a
// character beyond U+FFFF (an emoji) counts one, though the text holds it as
// a surrogate pair of two units, and a cut never falls inside the pair.
qsizetype CharCount(QStringView s);
// The unit offset at which character `chars` (from 0) starts: the text's size
// for a count at or past its end, 0 for one below 1.
qsizetype CharOffset(QStringView s, qsizetype chars);
// The `count` characters from character `from` (from 0); the rest of the text
// for a negative count.
QString MidChars(const QString& s, qsizetype from, qsizetype count = -1);

// Positions.
int PosOutsideQuotes(const QString& sub, const QString& text);
// The ")" that closes the first "(" outside quotes; 0 when there is none.
int MatchingParenPos(const QString& text);
// The last top-level pair of `open` ... `close`.
TPairPos FindBracketPair(QChar open, QChar close, const QString& text);
// True when an unmatched `open` lies left of `start` and an unmatched `close`
// right of `end`.
bool IsEnclosed(const QString& text, int start, int end, QChar open, QChar close);
// Group and name of a frame written "group/name"; empty without "/".
QString TextBeforeSlash(const QString& text);
QString TextAfterSlash(const QString& text);
// Second position of `sub` minus the first; 0 with fewer than two.
int SecondOccurrenceDistance(const QString& text, const QString& sub);
// The group (1..6) of a frame position code, 0 for an unknown code.
int AnchorKind(const QString& code);

// The innermost call of the first nest of label function calls: the
// positions of its "(" and ")" and the function's 1-based row among the label
// function names; all 0 when there is none.
struct TFunctionCall {
  int start = 0;
  int end = 0;
  int index = 0;
};
TFunctionCall FindLabelFunctionCall(const QString& text);

// Counting.
int CountChar(const QString& text, QChar c);
int CountSubstring(const QString& text, const QString& sub);    // non-overlapping
int CountOccurrences(const QString& text, const QString& sub);  // overlapping
int CountNonOverlapping(const QString& sub, const QString& text);
int CountTextNoCase(const QString& sub, const QString& text);  // a-z without case
int CountCharOutsideQuotes(const QString& text, QChar c);
// Outside quotes and outside every "()", "[]" and "{}" pair.
int CountCharTopLevel(const QString& text, QChar c);
int CharBalance(const QString& text, QChar a, QChar b);  // a's minus b's

// The end of a message about a misspelt `word`: ", did you mean " + the item
// of `words` it most likely means + "?". That item is the closest within two
// edits (an insert, a delete, a replace or a swap of neighbours), one for a
// word of four characters or fewer, square brackets around it not counted;
// a-z compared without case, the first of equally close items winning.
// Empty when none is that close. The item is named as `written` spells it
// (upper-cased text -> the text as written) when it holds it.
QString DidYouMean(const QString& word, const TStringList& words, const QHash<QString, QString>& written = {});
// The labels as a script's definition lines spell them ("[Name]"), by their
// upper-case name ("[NAME]"), the name kept upper-cased where it is compared:
// the first definition of a name spells it.
QHash<QString, QString> WrittenLabelNames(const QStringList& lines);
struct TBalance {
  bool parens = true;    // counted outside quotes
  bool brackets = true;  // counted everywhere
  bool braces = true;    // counted everywhere
  bool All() const { return parens && brackets && braces; }
};
TBalance CheckBalance(const QString& text);

// Splitting and joining directive lines.
// The pieces between commas outside parentheses and quotes; an empty text
// gives one empty piece.
TStringList SplitTopLevelCommas(const QString& line);
// The inverse on a directive line: the first item (with "=" added when it has
// none) and the others after commas.
QString ListToDirectiveLine(const TStringList& list);
// False when deleting adjacent equal characters, again and again, empties the
// text (or it was empty).
bool SurvivesPairRemoval(const QString& text);
// The key after `key` among the `p`-character pieces of `packed` (sorted),
// else the key's first p - 1 characters and its p-th raised by one.
QString NextKeyAfter(const QString& key, int p, const QString& packed);
