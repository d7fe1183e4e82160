// Lists that one directive fills and another part of the program reads later:
// trace lines of the log window, TAG tables, link-pass lookups and FONTCHANGE.
#include "deck/u_TDeck.h"

#include <cmath>

#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_ValueClasses.h"

namespace {

QString ItemOrEmpty(const TStringList& list, int index) {
  return index >= 0 && index < list.Count() ? list[index] : QString();
}

// Counts the digits before the decimal point, without the sign: -12.7 gives 2 and 0.5 gives 1. The
// cap at 9.0e18 keeps a larger value within what qint64 can hold.
int WholeDigits(double value) {
  return int(QString::number(qint64(std::min(std::fabs(std::trunc(value)), 9.0e18))).size());
}

}  // namespace

// ---------------------------------------------------------------------------
// Trace lines

TDeckTraces TDeck::ShownTraces() const {
  // Appending to a copy leaves Traces as it was, so asking again does not double the lines of the
  // build.
  TDeckTraces shown = Traces;
  if (BuildTraces) shown.Append(*BuildTraces);
  return shown;
}

void TLineContext::AddCounterTrace(const QString& name, const QString& value, int card) const {
  traces_.CounterTrace.Add(QString::number(card) + QStringLiteral(") ") + name + QStringLiteral(" ==> ") + value);
}

void TLineContext::AddLabelRangeTrace(const QString& text) const {
  traces_.LabelRangeTrace.Add(StripGroupMarkers(text));
}

void TLineContext::AddColorsTrace(int card) const {
  // Each letter is repeated six times, from "#ZZZZZZ" to "#VVVVVV", and logged with the colour it
  // parses to at this moment, so one call adds five lines for the card.
  const QString letters = QStringLiteral("ZYXWV");
  for (QChar letter : letters) {
    const QString expression = QLatin1Char('#') + QString(6, letter);
    traces_.ColorsTrace.Add(QString::number(card) + QStringLiteral(") ") + expression + QStringLiteral(" = ") +
                            ColorToHtml(ParseColor(expression)));
  }
}

// ---------------------------------------------------------------------------
// Tags

void TDeck::SetCardTag(int card, const QString& name, double value) {
  // The tag is stored in upper case, so spellings that differ only in case share one value per
  // card. TagNames takes each tag once, while TagValues has one entry per card and tag, which a
  // later call overwrites.
  const QString tag = UpperCase(name);
  if (TagNames.IndexOf(tag) < 0) TagNames.Add(tag);
  const QString key = CardKey(card) + tag;
  int i = 0;
  if (TagValues.Find(key, i))
    static_cast<TObjFloat*>(TagValues.Objects(i))->SetValue(value);
  else
    TagValues.AddObject(key, new TObjFloat(value));
}

// A tag the card never got reads as 0, the same as a tag that was set to 0.
double TDeck::GetCardTag(int card, const QString& name) const {
  int i = 0;
  if (!TagValues.Find(CardKey(card) + UpperCase(name), i)) return 0;
  return static_cast<const TObjFloat*>(TagValues.Objects(i))->Value();
}

QString TDeck::TagName(int index) const {
  return ItemOrEmpty(TagNames, index);
}

void TDeck::AddTagRule(const QString& tag, const QString& schema, const QString& schemaName) {
  TagRules.AddObject(UpperCase(tag), new TObjStringDuo(schema, schemaName));
}

QString TDeck::TagSchemaPart(int index, int part) const {
  if (index < 0 || index >= TagRules.Count()) return QString();
  const auto* rule = static_cast<const TObjStringDuo*>(TagRules.Objects(index));
  // Part 1 is the tag in upper case, 2 the schema and 3 the schema name, as AddTagRule stored
  // them.
  switch (part) {
    case 1: return TagRules[index];
    case 2: return rule->First;
    case 3: return rule->Second;
    default: return QString();
  }
}

void TDeck::AddTagFilter(const QString& tag, const QString& valueText, const QString& cardText) {
  int card = 0;
  double value = 0;
  // Both texts must be numbers; otherwise the filter is dropped without a message.
  if (!TryStrToInt(cardText, card) || !TryStrToFloat(valueText, value)) return;
  TagFilters.AddObject(UpperCase(tag), new TObjIntFloat(card, value));
}

void TDeck::ClearTags() {
  TagValues.Clear();
  TagRules.Clear();
  TagFilters.Clear();
  TagNames.Clear();
}

// Lists one line per stored tag value, or plain "CARD n" lines when no tag is set. A first pass
// finds the widest card number and the most whole digits, so that the second can pad every line
// alike. With cards 7 and 12, card 7 is written as "07".
QString TDeck::CardListText() const {
  QStringList lines;
  if (TagValues.IsEmpty()) {
    for (int card = 1; card <= Script.CardsCount; ++card) lines.append(QStringLiteral("CARD ") + QString::number(card));
    return lines.join(QStringLiteral("\r\n"));
  }
  int widest = 0;
  int digits = 1;
  for (int i = 0; i < TagValues.Count(); ++i) {
    int card = 0;
    // The first 8 characters of a key are the card number and the rest is the tag; this must agree
    // with what CardKey builds in SetCardTag.
    if (!TryStrToInt(TagValues[i].left(8), card)) continue;
    widest = std::max(widest, int(QString::number(card).size()));
    digits = std::max(digits, WholeDigits(static_cast<const TObjFloat*>(TagValues.Objects(i))->Value()));
  }
  for (int i = 0; i < TagValues.Count(); ++i) {
    int card = 0;
    if (!TryStrToInt(TagValues[i].left(8), card)) continue;
    const double value = static_cast<const TObjFloat*>(TagValues.Objects(i))->Value();
    QString line = TagValues[i].mid(8);
    // A value of 0 is left out with its brackets, so the line holds just the tag and the card.
    line += value != 0 ? QStringLiteral(" (") + PadNumber(digits, value) + QStringLiteral(") ") : QStringLiteral(" ");
    line += PadLeft(QString::number(card), widest, QLatin1Char('0'));
    lines.append(line);
  }
  return lines.join(QStringLiteral("\r\n"));
}

// ---------------------------------------------------------------------------
// Link pass lists

void TDeck::AddLinkListEntry(const QString& label, const QString& field, int kind) {
  // The kind picks one of the lists in LinkLists; a kind outside them is ignored here, and the
  // lookups below answer it with -1 or an empty text.
  if (kind < 0 || kind >= int(LinkLists.size())) return;
  LinkLists[kind].Add(UpperCase(label) + QLatin1Char(',') + UpperCase(field));
}

// Searches from the end, so the entry added last wins when a field occurs more than once. The
// field has to come in upper case, since only the stored side is converted. The index returned is
// meant for LinkListLabel with the same kind.
int TDeck::FindLinkListEntry(const QString& field, int kind) const {
  if (kind < 0 || kind >= int(LinkLists.size())) return -1;
  const TStringList& list = LinkLists[kind];
  for (int i = list.Count() - 1; i >= 0; --i) {
    const int comma = list[i].indexOf(QLatin1Char(','));
    if (comma >= 0 && UpperCase(list[i].mid(comma + 1)) == field) return i;
  }
  return -1;
}

QString TDeck::LinkListLabel(int index, int kind) const {
  if (kind < 0 || kind >= int(LinkLists.size())) return QString();
  const QString entry = ItemOrEmpty(LinkLists[kind], index);
  const int comma = entry.indexOf(QLatin1Char(','));
  return comma >= 0 ? entry.left(comma) : QString();
}

void TDeck::ClearLinkLists() {
  for (TStringList& list : LinkLists) list.Clear();
}

void TDeck::AddLinkFilter(const QString& condition) {
  // The word CLEAR, in any case, empties the list and is not itself kept as a condition.
  if (SameText(condition, QStringLiteral("CLEAR"))) {
    LinkFilters.Clear();
    return;
  }
  if (LinkFilters.IndexOf(condition) < 0) LinkFilters.Add(condition);
}

QString TDeck::LinkMulDisField(int index) const {
  return ItemOrEmpty(LinkMulDisFields, index);
}

QString TDeck::LinkExecCommand(int index) const {
  return ItemOrEmpty(LinkExecCommands, index);
}

// ---------------------------------------------------------------------------
// FONTCHANGE, HTMLKEY

void TDeck::SetFontChange(const QString& name, const QString& target) {
  // Names and targets are parallel lists joined by index, so both must grow together. A name given
  // again gets its new target in place.
  const int i = FontChangeNames.IndexOf(name);
  if (i >= 0 && i < FontChangeTargets.Count()) {
    FontChangeTargets.Put(i, target);
    return;
  }
  FontChangeNames.Add(name);
  FontChangeTargets.Add(target);
}

// Looks up one step only: with A to B and B to C, A gives B. A font without an entry keeps its own
// name.
QString TDeck::MapFontName(const QString& name) const {
  const int i = FontChangeNames.IndexOf(name);
  return i >= 0 && i < FontChangeTargets.Count() ? FontChangeTargets[i] : name;
}

namespace {

// The comparison is exact, so "left" does not pass. The two methods below drop a label whose
// alignment fails here, without reporting it.
bool IsBandAlignment(const QString& alignment) {
  return alignment == QLatin1String("LEFT") || alignment == QLatin1String("CENTER") ||
         alignment == QLatin1String("RIGHT");
}

}  // namespace

void TDeck::AddHeaderLabel(const TPageLabelEntry& label) {
  if (IsBandAlignment(label.Alignment)) HeaderLabels.append(label);
}

void TDeck::AddFooterLabel(const TPageLabelEntry& label) {
  if (IsBandAlignment(label.Alignment)) FooterLabels.append(label);
}
