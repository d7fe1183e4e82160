#include "foundation/u_Function_Vocabulary.h"

#include <iterator>

#include "foundation/u_Const.h"
#include "foundation/u_StrCase.h"

namespace {

// Does a "NAME(" of the list occur in the text, a-z compared without case?
// Every call ends with "(": only the places of "(" are looked at, so that a
// long text without calls (linked values on every card) costs one scan.
template <typename Accept>
bool ContainsCall(const QString& text, const char* const* names, size_t count, Accept accept) {
  for (qsizetype p = text.indexOf(QLatin1Char('(')); p >= 0; p = text.indexOf(QLatin1Char('('), p + 1)) {
    for (size_t k = 0; k < count; ++k) {
      const char* name = names[k];
      const qsizetype n = qsizetype(qstrlen(name)) - 1;  // without its "("
      if (n > p || !accept(name)) continue;
      qsizetype i = 0;
      while (i < n && UpCase(text[p - n + i]) == QLatin1Char(name[i])) ++i;
      if (i == n) return true;
    }
  }
  return false;
}

}  // namespace

bool CallsLabelFunction(const QString& text, bool countLabelRange) {
  return ContainsCall(text, LabelFunctionNames, std::size(LabelFunctionNames), [&](const char* name) {
    return countLabelRange || QLatin1StringView(name) != QLatin1StringView("LABELRANGE(");
  });
}

bool CallsRangeFunction(const QString& text) {
  static const char* const kRangeFunctions[] = {
      "AUTORANGE(", "RANGEADD(", "RANGEMERGE(", "RANGEMUL(",   "RANGEREM(",
      "RANGEREP(",  "RANGESUB(", "RANGETRANS(", "LABELRANGE(", "INFO(",
  };
  return ContainsCall(text, kRangeFunctions, std::size(kRangeFunctions), [](const char*) { return true; });
}

QString WrongDirectiveMessage(const QString& syntax) {
  return QStringLiteral("Wrong directive <") + syntax + QStringLiteral("> : ");
}

QString WrongFunctionMessage(const QString& syntax) {
  return QStringLiteral("Wrong function <") + syntax + QStringLiteral("> : ");
}
