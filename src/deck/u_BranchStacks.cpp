/*
 * Follows nested IF and SELECT blocks with strings used as stacks: one digit per open block, the
 * innermost last. Run sends each keyword to its method, which pushes, changes or pops the last
 * digit, and the line context evaluates the conditions. Active then asks whether every digit on
 * both stacks is the running one. A closing or middle keyword with no open block changes nothing.
 */
#include "deck/u_BranchStacks.h"

#include "deck/u_LineContext.h"

namespace {

// A condition read per card ("|" lists) without a card: its branch counts as taken.
bool UndecidedWithoutCard(const QString& condition, const TarCounters& counters) {
  return condition.contains(QLatin1Char('|')) && counters.CardNumber == -1;
}

}  // namespace

bool TBranchStacks::IsBranchKeyword(const QString& keyword) {
  static const char* const kBranchKeywords[] = {"IF",     "ELSE", "ELSEIF",   "ENDIF",
                                                "SELECT", "CASE", "CASEELSE", "ENDSELECT"};
  for (const char* name : kBranchKeywords)
    if (keyword == QLatin1String(name)) return true;
  return false;
}

// Active() is not consulted here: an IF inside a skipped branch must be run too, or its ENDIF
// would pop the outer block's state.
void TBranchStacks::Run(const QString& keyword, const QString& params, const TLineContext& line,
                        const TarCounters& counters) {
  if (keyword == QLatin1String("IF"))
    PushIf(params, line, counters);
  else if (keyword == QLatin1String("ELSE"))
    DoElse();
  else if (keyword == QLatin1String("ELSEIF"))
    DoElseIf(params, line, counters);
  else if (keyword == QLatin1String("ENDIF"))
    PopIf();
  else if (keyword == QLatin1String("SELECT"))
    PushSelect(params);
  else if (keyword == QLatin1String("CASE"))
    DoCase(params, line, counters);
  else if (keyword == QLatin1String("CASEELSE"))
    DoCaseElse();
  else if (keyword == QLatin1String("ENDSELECT"))
    PopSelect();
}

void TBranchStacks::PushIf(const QString& condition, const TLineContext& line, const TarCounters& counters) {
  if (UndecidedWithoutCard(condition, counters)) {
    ifStack_ += QLatin1Char('1');
    return;
  }
  ifStack_ += line.EvalCondition(condition, counters) ? QLatin1Char('1') : QLatin1Char('0');
}

// IF false, ELSEIF true, ELSEIF true goes 0, 1, 2: the second match does not run, because a branch
// was already taken. A false condition after a taken branch also moves 1 to 2, which ends that
// branch.
void TBranchStacks::DoElseIf(const QString& condition, const TLineContext& line, const TarCounters& counters) {
  if (ifStack_.isEmpty()) return;
  QChar& top = ifStack_.back();
  if (UndecidedWithoutCard(condition, counters)) {
    top = QLatin1Char('1');
    return;
  }
  if (line.EvalCondition(condition, counters)) {
    if (top == QLatin1Char('0'))
      top = QLatin1Char('1');
    else if (top == QLatin1Char('1'))
      top = QLatin1Char('2');
  } else if (top != QLatin1Char('0')) {
    top = QLatin1Char('2');
  }
}

void TBranchStacks::DoElse() {
  if (ifStack_.isEmpty()) return;
  QChar& top = ifStack_.back();
  // Both 1 and 2 turn to 0, so ELSE runs only if no branch before it did.
  top = top == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
}

void TBranchStacks::PopIf() {
  if (!ifStack_.isEmpty()) ifStack_.chop(1);
}

bool TBranchStacks::IfActive() const {
  // One outer block that is not running is enough to stop the lines inside it; with no block open
  // the lines run.
  for (QChar c : ifStack_)
    if (c != QLatin1Char('1')) return false;
  return true;
}

void TBranchStacks::PushSelect(const QString& value) {
  selectValues_.append(value);
  selectStack_ += QLatin1Char('0');
}

// The condition is put together as text: value "5" with case ">3" is evaluated as "5>3", and with
// a bare "3" as "5=3". Unlike ELSEIF, a match after an earlier match runs as well, since 1 goes
// back to 2.
void TBranchStacks::DoCase(const QString& caseText, const TLineContext& line, const TarCounters& counters) {
  if (selectStack_.isEmpty() || selectValues_.isEmpty()) return;
  static const char* const kCaseOperators[] = {"=", "==", "<>", ">=", "<=", ">", "<", "@", "#"};
  bool hasOperator = false;
  for (const char* op : kCaseOperators)
    if (caseText.startsWith(QLatin1String(op))) hasOperator = true;
  const QString condition = selectValues_.back() + (hasOperator ? caseText : QLatin1Char('=') + caseText);
  QChar& top = selectStack_.back();
  if (line.EvalCondition(condition, counters)) {
    if (top == QLatin1Char('0') || top == QLatin1Char('1')) top = QLatin1Char('2');
  } else if (top == QLatin1Char('2')) {
    top = QLatin1Char('1');
  }
}

// State 1 stays as it is: an earlier CASE matched, so the else branch is skipped. A CASE still
// running (2) ends here.
void TBranchStacks::DoCaseElse() {
  if (selectStack_.isEmpty()) return;
  QChar& top = selectStack_.back();
  if (top == QLatin1Char('0'))
    top = QLatin1Char('2');
  else if (top == QLatin1Char('2'))
    top = QLatin1Char('1');
}

void TBranchStacks::PopSelect() {
  // Both stacks shrink together, so the last value always belongs to the last state.
  if (!selectStack_.isEmpty()) selectStack_.chop(1);
  if (!selectValues_.isEmpty()) selectValues_.removeLast();
}

// The running digit is 2 here, where the IF stack uses 1.
bool TBranchStacks::SelectActive() const {
  for (QChar c : selectStack_)
    if (c != QLatin1Char('2')) return false;
  return true;
}
