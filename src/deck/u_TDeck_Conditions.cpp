// Conditions of IF / ELSEIF / SELECT / CASE, conditional labels and CALC:
// the evaluator (the branch stacks are u_BranchStacks.h). A condition is reduced in place,
// innermost parentheses first, each comparison becoming "_TRUE_" or
// "_FALSE_", until one token remains.
#include "deck/u_TDeck.h"

#include "foundation/u_Float.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_StrCase.h"

namespace {

// Each token carries its own underscores, so ReduceLogic can drop every blank and the neighbours
// in "_TRUE__AND__FALSE_" still tell apart.
const QString kTrue = QStringLiteral("_TRUE_");
const QString kFalse = QStringLiteral("_FALSE_");
const QString kNot = QStringLiteral("_NOT_");
const QString kAnd = QStringLiteral("_AND_");
const QString kOr = QStringLiteral("_OR_");

bool HasOddQuotes(const QString& text) {
  return text.count(QLatin1Char('"')) % 2 == 1;
}

// The literal ("_TRUE_" or "_FALSE_") that ends (or starts) at a position, or empty.
QString LiteralBefore(const QString& s, int end) {
  const QString left = s.left(end);
  if (left.endsWith(kTrue)) return kTrue;
  if (left.endsWith(kFalse)) return kFalse;
  return QString();
}

QString LiteralAfter(const QString& s, int start) {
  if (QStringView(s).mid(start).startsWith(kTrue)) return kTrue;
  if (QStringView(s).mid(start).startsWith(kFalse)) return kFalse;
  return QString();
}

// Folds every operator of one kind with its literal neighbours, always at the
// first occurrence; stops where an operator lacks a literal operand, which
// leaves a text that no longer reads as "_TRUE_".
void FoldBinary(QString& s, const QString& op, bool isAnd) {
  // Taking the first occurrence each time works a chain from left to right. In
  // "_TRUE__AND__FALSE_" the operator is at 6, and the 18 characters from 0 become "_FALSE_",
  // which is then the left operand of the next operator.
  for (int i = s.indexOf(op); i >= 0; i = s.indexOf(op)) {
    const QString left = LiteralBefore(s, i);
    const QString right = LiteralAfter(s, i + int(op.size()));
    if (left.isEmpty() || right.isEmpty()) return;
    const bool l = left == kTrue;
    const bool r = right == kTrue;
    const bool value = isAnd ? (l && r) : (l || r);
    const int start = i - int(left.size());
    s.replace(start, int(left.size() + op.size() + right.size()), value ? kTrue : kFalse);
  }
}

// The order of the steps is the precedence: NOT before AND, AND before OR. So
// "_TRUE__OR__FALSE__AND__FALSE_" becomes "_TRUE__OR__FALSE_" and then "_TRUE_".
QString ReduceLogic(const QString& content) {
  QString s = UpperCase(StripParentheses(content));
  s.remove(QLatin1Char(' '));
  for (int i = s.indexOf(kNot); i >= 0; i = s.indexOf(kNot)) {
    // An operator with no literal behind it stays in the text, where the next search would find it
    // again, so the loop has to end here.
    const QString operand = LiteralAfter(s, i + int(kNot.size()));
    if (operand.isEmpty()) break;
    s.replace(i, int(kNot.size() + operand.size()), operand == kTrue ? kFalse : kTrue);
  }
  FoldBinary(s, kAnd, true);
  FoldBinary(s, kOr, false);
  return s;
}

// A pair of parentheses whose content is neither a comparison nor logic
// grows to the pair around it.
void WidenPair(const QString& t, TPairPos& pair) {
  // Both positions count from 1 and name the parentheses themselves: for "(A=B)" they are 1 and 5,
  // and the content is the three characters from index 1.
  const QString content = t.mid(pair.start, pair.end - pair.start - 1);
  if (HasComparisonOperator(content) || TDeck::IsLogicOnly(content)) return;
  // This keeps parentheses that belong to a text inside the comparison: in "(Lion (big)=Lion
  // (big))" the pair around "big" gives way to the outer one.
  pair.start = FindOpeningBracket(t, pair.start, QLatin1Char('('), QLatin1Char(')'));
  pair.end = FindClosingBracket(t, pair.end, QLatin1Char(')'), QLatin1Char('('));
}

TPairPos NextPair(const QString& t) {
  return FindInnermostPairOutsideQuotes(t, QLatin1Char('('), QLatin1Char(')'), QLatin1Char('"'), QLatin1Char('"'));
}

// Indexed by the operator code CompareTerm switches on. Codes start at 1, so entry 0 only fills
// the place; the table, the switch and the range test in AddIfTrace have to change together.
const char* const kOperatorTexts[] = {"", "=", "<>", ">", "<", ">=", "<=", "@", "#"};

}  // namespace

// An end that carries a group marker is left as it is. At other ends everything up to the blank
// goes, tabs and control characters included, and a text of blanks alone comes back empty.
QString TrimOutsideMarkers(const QString& text) {
  int start = 0;
  int end = int(text.size());
  if (!text.startsWith(GroupStartChar))
    while (start < end && text[start] <= QLatin1Char(' ')) ++start;
  if (!text.endsWith(GroupEndChar))
    while (end > start && text[end - 1] <= QLatin1Char(' ')) --end;
  return text.mid(start, end - start);
}

// ---------------------------------------------------------------------------
// The evaluator

bool TDeck::IsLogicOnly(const QString& text) {
  // Checks only which tokens occur, not their order, and an empty text passes too. Operators
  // without operands are left for ReduceLogic, which does not fold them.
  QString s = text;
  for (const QString& token : {kTrue, kFalse, kNot, kAnd, kOr}) s.remove(token);
  s.remove(QLatin1Char(' '));
  return s.isEmpty();
}

// Combined comparisons need parentheses of their own: "(1=1)_AND_(2=3)" turns into
// "(_TRUE__AND__FALSE_)" and then "_FALSE_". Nothing is cut short, so the second comparison is
// evaluated and traced even where the first decides. The counters are a copy, shared by the
// comparisons of this condition.
bool TLineContext::EvalCondition(const QString& text, TarCounters counters) const {
  // The added pair lets the loop treat the outermost level like any inner one.
  QString t = QLatin1Char('(') + text + QLatin1Char(')');
  TPairPos pair = HasOddQuotes(t) ? FindInnermostPair(t, QStringLiteral("("), QStringLiteral(")")) : NextPair(t);
  if (pair.Found()) WidenPair(t, pair);
  while (pair.Found()) {
    const QString before = t;
    const QString raw = t.mid(pair.start, pair.end - pair.start - 1);
    QString content = Trim(raw);
    if (IsBraced(content)) content = ApplyLabels(content, counters);
    QString replacement;
    if (TDeck::IsLogicOnly(content))
      replacement = ReduceLogic(content);
    else if (!HasComparisonOperator(content))
      replacement = raw;
    else
      replacement = CompareTerm(content, counters) ? kTrue : kFalse;
    t.replace(pair.start - 1, pair.end - pair.start + 1, replacement);
    // Every round removes a pair of parentheses; a round that changes
    // nothing could only repeat itself.
    if (t == before) return false;
    pair = NextPair(t);
    if (pair.Found()) WidenPair(t, pair);
  }
  // Whatever did not reduce to the one literal counts as false, such as plain text without a
  // comparison or an operator that lacks an operand.
  return t == kTrue;
}

bool TLineContext::CompareTerm(const QString& text, TarCounters& counters) const {
  int code = 0;
  QString op;
  const int pos = FindLastConditionOperator(text, code, op);
  if (pos <= 0) return false;
  // The position counts from 1: in "A>=5" it is 2, so left(1) gives "A" and mid(3) gives "5".
  // Labels are filled in after the split, so an operator inside a value inserted below cannot move
  // it.
  QString sides[2] = {TrimOutsideMarkers(text.left(pos - 1)), TrimOutsideMarkers(text.mid(pos - 1 + op.size()))};
  for (QString& side : sides) {
    side = ApplyLabels(side, counters);
    if (side.contains(QLatin1Char('|'))) {
      side = StripGroupMarkers(side);
      // With no card count set, the sequence's own length serves as the range, so an item can
      // still be picked for the card.
      const int n = deck_.Script.CardsCount != 0 ? deck_.Script.CardsCount : CountSequenceItems(side);
      side = PickSequenceItem(RangeText(1, n), StripQuotes(side), counters.CardNumber, false);
    }
    side = StripQuotes(side);
  }
  const QString& left = sides[0];
  const QString& right = sides[1];

  // Numbers are tried first because text order differs: 10 is greater than 9, but "10" sorts
  // before "9". One side that is no number makes it a case-sensitive text comparison.
  int cmp = 0;
  int li = 0, ri = 0;
  double lf = 0, rf = 0;
  if (TryStrToInt(left, li) && TryStrToInt(right, ri))
    cmp = li < ri ? -1 : (li > ri ? 1 : 0);
  else if (TryStrToFloat(left, lf) && TryStrToFloat(right, rf))
    cmp = lf < rf ? -1 : (lf > rf ? 1 : 0);
  else
    cmp = QString::compare(left, right, Qt::CaseSensitive);

  bool result = false;
  switch (code) {
    case 1: result = cmp == 0; break;
    case 2: result = cmp != 0; break;
    case 3: result = cmp > 0; break;
    case 4: result = cmp < 0; break;
    case 5: result = cmp >= 0; break;
    case 6: result = cmp <= 0; break;
    // The right side is the one searched, so "b@abc" holds; an empty left side is contained in any
    // text.
    case 7: result = right.contains(left); break;
    case 8: result = !right.contains(left); break;
    default: break;
  }
  AddIfTrace(text, left, right, code, counters.CardNumber, result);
  return result;
}

// Gives 0 when no label value occurs in the text. A value that is the whole text is skipped, the
// same choice MarkLabelValues makes.
int TLineContext::MaxSequenceInText(const QString& text) const {
  int most = 0;
  for (int i = 0; i < Values().LabelValues.Count(); ++i) {
    const QString& value = Values().LabelValues[i];
    if (value.isEmpty() || value == text || !text.contains(value)) continue;
    most = std::max(most, CountSequenceItems(value));
  }
  return most;
}

QString TLineContext::MarkLabelValues(const QString& text) const {
  QString result = text;
  for (int i = 0; i < Values().LabelValues.Count(); ++i) {
    const QString& value = Values().LabelValues[i];
    // An empty value occurs everywhere and would wrap nothing.
    if (value.isEmpty() || value == text || !text.contains(value)) continue;
    // The test above reads the original text, but this replaces in the text marked so far, so a
    // later value is searched among markers already set.
    result.replace(value, GroupStartChar + value + GroupEndChar);
  }
  return result;
}

// ---------------------------------------------------------------------------
// Trace of a comparison

void TLineContext::AddIfTrace(const QString& expression, const QString& left, const QString& right, int op, int card,
                              bool result) const {
  // For card 3 a line reads "3) 5>2 ==> 5 > 2 ==> TRUE": the term as written, then the two values
  // actually compared.
  QString line = QString::number(card) + QStringLiteral(") ") + StripGroupMarkers(expression) +
                 QStringLiteral(" ==> ") + StripGroupMarkers(left);
  if (op >= 1 && op <= 8) line += QLatin1Char(' ') + QLatin1String(kOperatorTexts[op]);
  line += QLatin1Char(' ') + StripGroupMarkers(right) + QStringLiteral(" ==> ") +
          (result ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
  traces_.IfTrace.Add(line);
}
