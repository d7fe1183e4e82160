#pragma once

#include <QString>
#include <QStringList>

class TDeck;
class TLineContext;
class TEngine;
struct TFunctionArgs;

// The label functions that compute values from values (strings, card
// ranges, CALC, sequences and their combinations), one handler per function,
// grouped by family in u_LabelFunctions_<Family>.cpp and registered in the
// function table (u_TEngine_Functions.cpp). The dispatcher has split and
// substituted the arguments, checked their count and quotes the result; a
// handler only computes its result from its arguments. REPLACE quotes its
// own result, since its flag Q asks for it bare.

// Strings.
QString FunctionCaseString(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionEnvironment(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionHtmlToAnsi(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionIndex(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionRepeat(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionReplace(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionStringLabel(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionStringSub(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionTokenize(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionTokenizeSeq(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionTrimString(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);

// Card ranges.
QString FunctionAutoRange(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionLabelRange(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionRangeAdd(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionRangeCount(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionRangeIns(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionRangeInt(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionRangeLabel(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionRangeMerge(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionRangeMul(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionRangeRem(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionRangeRep(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionRangeSub(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionRangeTrans(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);

// CALC.
QString FunctionCalc(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);

// One result per element of a sequence.
QString FunctionAutoLabel(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionEval(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionRound(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionLength(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionLookup(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionTranslate(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionGroup(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionColRgb(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionGradientSeq(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);

// Combining sequences.
QString FunctionConcat(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionConcat1(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionExpand(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionJoin(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionProduct(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionLabelString(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionLabelSub(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionSchema(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);

// Selecting and rewriting the elements of a sequence by rules.
QString FunctionFilter(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionJoinIf(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);

// ---- What the handlers share ----

namespace valuefn {

// Argument i (0-based), empty when the call has fewer.
QString Arg(const TFunctionArgs& args, int i);
bool HasArg(const TFunctionArgs& args, int i);
// Argument i read as a whole number; `def` when absent or not one.
int IntArg(const TFunctionArgs& args, int i, int def);
// The items of a "|" sequence (a text without "|" is one item, possibly
// empty); item i of a sequence taken cyclically.
QStringList Items(const QString& sequence);
inline const QString& Cyclic(const QStringList& items, qsizetype i) {
  return items[i % items.size()];
}
QString JoinItems(const QStringList& items);
// A number as script text: "." whatever the locale, 15 significant digits.
QString NumberText(double x);
// x rounded to `decimals` places (negative: to tens, hundreds ...), halves
// to even. A place beyond what a double holds leaves x as it is.
double RoundDecimals(double x, int decimals);
// The arguments written one after the other, line breaks removed: what a
// failed call leaves in the text.
QString ArgsRunTogether(const TFunctionArgs& args);
// The wrong-function message with the function's syntax line and the
// argument text; the valid flag cleared. Returns the arguments run together,
// the result of a failed call.
QString WrongCall(TEngine& engine, const char* name, const TFunctionArgs& args);
// A call whose counts ask for more than a result may hold: reported as a
// wrong call, with an empty result.
QString TooLarge(TEngine& engine, const char* name, const TFunctionArgs& args);
// The longest text a function builds and the most items of a list it
// writes; a count or repeat read from a script must not ask for more.
int MaxResultLength();
int MaxResultItems();

}  // namespace valuefn
