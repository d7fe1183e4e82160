#pragma once

#include <QString>

#include "u_TStringListD.h"

// The visual editor keeps an object's editor-only state in the comment of its
// directive line: "[group]", the comment text, then "(locked)", "(snap)",
// "(size)" and "(hidden)". Per object it also keeps one flag character per
// card, "1" where the object is shown.

// The cards of the "1" flags as a compact range; "-1" when there is none.
QString FlagsToRange(const QString& flags);
// True when no flag is "0" (an empty text counts as all set).
bool AllFlagsSet(const QString& flags);

// Items first..last (0-based; -1 means the first, or the last item) joined by
// ",". Indexes outside the list are left out.
QString JoinListItems(const TStringListD& list, int first, int last);
// The same text when one of the items is a whole label reference ("[...]") or
// holds both "{" and "}"; otherwise empty.
QString JoinListItemsIfLabels(const TStringListD& list, int first, int last);

// True when the text held the tag; every occurrence is removed.
bool ExtractLockedTag(QString& text);
bool ExtractSnapTag(QString& text);
bool ExtractSizeTag(QString& text);
bool ExtractHiddenTag(QString& text);
// The tag when the flag is set and the text does not hold it yet; otherwise empty.
QString LockedTag(const QString& text, bool flag);
QString SnapTag(const QString& text, bool flag);
QString SizeTag(const QString& text, bool flag);
QString HiddenTag(const QString& text, bool flag);

// When the text begins with "[" and holds a "]": the name between them, with
// every "[name]" removed from the text. Otherwise empty, the text unchanged.
QString ExtractBracketPrefix(QString& text);
// The text between the first "[" and the first "]" after it; empty otherwise.
QString BracketContent(const QString& text);
// "[text]"; empty for an empty text.
QString BracketWrap(const QString& text);
