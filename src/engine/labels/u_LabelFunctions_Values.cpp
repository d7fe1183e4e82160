// Helpers the string, range, CALC, sequence and combining functions share.

#include "engine/labels/u_LabelFunctions_Values.h"

#include <cmath>

#include "engine/labels/u_FunctionTables.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Geometry.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_Math.h"

namespace valuefn {

QString Arg(const TFunctionArgs& args, int i) {
  return HasArg(args, i) ? args.Items[i] : QString();
}

bool HasArg(const TFunctionArgs& args, int i) {
  return i >= 0 && i < args.Items.Count();
}

int IntArg(const TFunctionArgs& args, int i, int def) {
  int v = 0;
  return HasArg(args, i) && TryStrToInt(args.Items[i], v) ? v : def;
}

QStringList Items(const QString& sequence) {
  return SplitSequence(sequence).ToQStringList();
}

QString JoinItems(const QStringList& items) {
  return items.join(QLatin1Char('|'));
}

QString NumberText(double x) {
  return FloatToStrG(x);
}

double RoundDecimals(double x, int decimals) {
  const double unit = std::pow(10.0, -double(decimals));
  // A place larger than any double: everything rounds to 0.
  if (std::isinf(unit)) return 0;
  const double scaled = x / unit;
  // Beyond 2^53 a double holds no fraction to round away, and a place of 0 or
  // infinity has nothing to round to.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9007199254740992.0) return x;
  const double r = double(Round64(scaled)) * unit;
  return std::isfinite(r) ? r : x;
}

QString ArgsRunTogether(const TFunctionArgs& args) {
  QString joined;
  for (int i = 0; i < args.Items.Count(); ++i) joined += args.Items[i];
  return StripLineBreaks(joined);
}

QString WrongCall(TEngine& engine, const char* name, const TFunctionArgs& args) {
  engine.LogLine(WrongFunctionMessage(FunctionSyntaxByName(QLatin1String(name))) + args.Text);
  engine.SetValid(false);
  return ArgsRunTogether(args);
}

QString TooLarge(TEngine& engine, const char* name, const TFunctionArgs& args) {
  WrongCall(engine, name, args);
  return QString();
}

int MaxResultLength() {
  return MaxBuiltTextLength;
}

int MaxResultItems() {
  return MaxRangeCards;
}

}  // namespace valuefn
