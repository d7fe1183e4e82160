#pragma once

#include <QChar>
#include <QString>

#include "u_TStringListD.h"

// Sequences: parameter values separated by "|", of which every card of the
// line's range takes one in turn. Label values inserted into another text are
// wrapped in group markers (code 1 opens, code 2 closes) so that an inserted
// sequence stays one unit, a sequence of its own inside the outer one.

inline constexpr QChar GroupStartChar = QChar(1);
inline constexpr QChar GroupEndChar = QChar(2);

// 1-based positions of a pair of markers; 0 where nothing was found.
struct TPairPos {
  int start = 0;
  int end = 0;
  bool Found() const { return start > 0 && end > 0; }
};

// Bars plus 1; quotes and groups are not looked at.
int CountSequenceItems(const QString& text);
// The larger of the items outside groups and the most items of one group.
int CountGroupedSequenceItems(const QString& text);
// The items of a "|" sequence. Blanks at the start and end of items are kept.
TStringListD SplitSequence(const QString& text);

// The item of `sequence` that `card` takes. With `byCardNumber` (the deck's
// BASERANGE) the card number chooses the item; otherwise the card's position
// within the sorted cards of `range` does. Items repeat in a cycle; a card
// outside the range takes an empty item. Groups are resolved first, innermost
// first.
QString PickSequenceItem(const QString& range, const QString& sequence, int card, bool byCardNumber);

// N items taken in turn from the sequence `text`, with the numbering
// placeholders "§§§" (i/N, empty for 1/1), "§§" (N) and "§" (i) filled in.
QString BuildNumberedSequence(const QString& text, int count);
// Every item wrapped in braces: "a|b" -> "{a}|{b}".
QString BraceSequenceItems(const QString& text);

QString StripGroupMarkers(const QString& text);
// A value in which groups stand among other text, as label references leave
// it ("\1a|b\2 - \13|1\2"), written out as the sequence of what each card
// picks from it ("a - 3|b - 1"), as long as its longest group. A value that is
// one group, holds nested groups, or holds "|" or "," outside its groups
// (a parameter list) just loses its markers.
QString SpreadGroupedSequence(const QString& text);
QString TrimGroupMarkers(const QString& text);

// The innermost pair: the last opening marker before the first closing marker
// that follows an opening marker. An opening marker without a closing one
// gives its position and 0.
TPairPos FindInnermostPair(const QString& text, const QString& open, const QString& close);
// The same with single characters, passing over stretches between quoteOpen
// and the next quoteClose.
TPairPos FindInnermostPairOutsideQuotes(const QString& text, QChar open, QChar close, QChar quoteOpen,
                                        QChar quoteClose);
// The first 1-based position at or after `start` that holds `c` outside
// quoted stretches (quotes before `start` are not counted); 0 if none.
int FindCharOutsideQuotes(QChar c, const QString& text, QChar quote, int start);

// "[" and "]" of label values are stored as « and » while labels are
// expanded, so that they are not taken for label references.
QString BracketsToGuillemets(const QString& text);
QString GuillemetsToBrackets(const QString& text);
