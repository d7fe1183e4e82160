#include "foundation/u_Function_Vocabulary.h"

#include "foundation/u_Const.h"
#include "foundation/u_StrCase.h"

bool CallsLabelFunction(const QString& text, bool countLabelRange) {
  const QString upper = UpperCase(text);
  for (const char* name : LabelFunctionNames) {
    const QLatin1StringView call(name);
    if (!countLabelRange && call == QLatin1StringView("LABELRANGE(")) continue;
    if (upper.contains(call)) return true;
  }
  return false;
}

bool CallsRangeFunction(const QString& text) {
  static const char* const kRangeFunctions[] = {
      "AUTORANGE(", "RANGEADD(", "RANGEMERGE(", "RANGEMUL(",   "RANGEREM(",
      "RANGEREP(",  "RANGESUB(", "RANGETRANS(", "LABELRANGE(", "INFO(",
  };
  const QString upper = UpperCase(text);
  for (const char* name : kRangeFunctions)
    if (upper.contains(QLatin1StringView(name))) return true;
  return false;
}

QString WrongDirectiveMessage(const QString& syntax) {
  return QStringLiteral("Wrong directive <") + syntax + QStringLiteral("> : ");
}

QString WrongFunctionMessage(const QString& syntax) {
  return QStringLiteral("Wrong function <") + syntax + QStringLiteral("> : ");
}
