/*
 * Converts between the visual editor's per-object data and the short texts kept for it. The tag
 * functions work in pairs over one set of constants: an extracting call strips a tag from the
 * caller's text and reports whether it was there, and its counterpart returns the tag to append,
 * or nothing when the text already holds it. The list functions share one clamped span, and the
 * bracket functions share one reader of the name.
 */
#include "u_Function_VisualTags.h"

#include <QStringList>
#include <algorithm>

#include "u_Function_Range.h"

namespace {

const QString kLocked = QStringLiteral("(locked)");
const QString kSnap = QStringLiteral("(snap)");
const QString kSize = QStringLiteral("(size)");
const QString kHidden = QStringLiteral("(hidden)");

bool ExtractTag(QString& text, const QString& tag) {
  if (!text.contains(tag)) return false;
  text.remove(tag);
  return true;
}

QString Tag(const QString& text, bool flag, const QString& tag) {
  return (flag && !text.contains(tag)) ? tag : QString();
}

// The clamped index span first..last of the list; empty when it holds none.
std::pair<int, int> Span(const TStringListD& list, int first, int last) {
  // The -1 defaults are resolved before clamping. With five items, (-1, 9) gives {0, 4}; an empty
  // list gives {0, -1}, which the callers' from <= to loops skip.
  if (first == -1) first = 0;
  if (last == -1) last = list.Count() - 1;
  return {std::max(first, 0), std::min(last, list.Count() - 1)};
}

}  // namespace

QString FlagsToRange(const QString& flags) {
  QStringList cards;
  for (qsizetype i = 0; i < flags.size(); ++i) {
    // Cards count from 1, characters from 0: "0110" hands "2,3" to CompactRange.
    if (flags[i] == QLatin1Char('1')) cards.append(QString::number(i + 1));
  }
  if (cards.isEmpty()) return QStringLiteral("-1");
  return CompactRange(cards.join(QLatin1Char(',')));
}

bool AllFlagsSet(const QString& flags) { return !flags.contains(QLatin1Char('0')); }

QString JoinListItems(const TStringListD& list, int first, int last) {
  const auto [from, to] = Span(list, first, last);
  QStringList items;
  for (int i = from; i <= to; ++i) items.append(list[i]);
  return items.join(QLatin1Char(','));
}

QString JoinListItemsIfLabels(const TStringListD& list, int first, int last) {
  const auto [from, to] = Span(list, first, last);
  for (int i = from; i <= to; ++i) {
    const QString& s = list[i];
    const bool labelRef = s.size() >= 2 && s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']'));
    const bool expression = s.contains(QLatin1Char('{')) && s.contains(QLatin1Char('}'));
    // One match decides for the whole span: "a" and "[b]" return "a,[b]", not just the matching
    // item.
    if (labelRef || expression) return JoinListItems(list, first, last);
  }
  return QString();
}

bool ExtractLockedTag(QString& text) { return ExtractTag(text, kLocked); }
bool ExtractSnapTag(QString& text) { return ExtractTag(text, kSnap); }
bool ExtractSizeTag(QString& text) { return ExtractTag(text, kSize); }
bool ExtractHiddenTag(QString& text) { return ExtractTag(text, kHidden); }
QString LockedTag(const QString& text, bool flag) { return Tag(text, flag, kLocked); }
QString SnapTag(const QString& text, bool flag) { return Tag(text, flag, kSnap); }
QString SizeTag(const QString& text, bool flag) { return Tag(text, flag, kSize); }
QString HiddenTag(const QString& text, bool flag) { return Tag(text, flag, kHidden); }

QString ExtractBracketPrefix(QString& text) {
  if (!text.startsWith(QLatin1Char('[')) || !text.contains(QLatin1Char(']'))) return QString();
  // The check above puts the "[" at index 0 with a "]" behind it, so an empty name here can only
  // come from "[]", which is then removed as well.
  const QString name = BracketContent(text);
  text.remove(QLatin1Char('[') + name + QLatin1Char(']'));
  return name;
}

QString BracketContent(const QString& text) {
  const qsizetype open = text.indexOf(QLatin1Char('['));
  const qsizetype close = text.indexOf(QLatin1Char(']'));
  if (open < 0 || close < 0 || close < open) return QString();
  return text.mid(open + 1, close - open - 1);
}

QString BracketWrap(const QString& text) {
  return text.isEmpty() ? QString() : QLatin1Char('[') + text + QLatin1Char(']');
}
