#include "foundation/u_Function_Vocabulary.h"

#include <iterator>

#include "foundation/u_Const.h"
#include "foundation/u_DelimitedReader.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_StrCase.h"

namespace {

// Does one of the names ("NAME(") end with the "(" at p, a-z compared without case?
template <typename Accept>
bool NameEndsAt(const QString& text, qsizetype p, const char* const* names, size_t count, Accept accept) {
  for (size_t k = 0; k < count; ++k) {
    const char* name = names[k];
    const qsizetype n = qsizetype(qstrlen(name)) - 1;  // without its "("
    if (n > p || !accept(name)) continue;
    qsizetype i = 0;
    while (i < n && UpCase(text[p - n + i]) == QLatin1Char(name[i])) ++i;
    if (i == n) return true;
  }
  return false;
}

// Does a "NAME(" of the list occur in the text, a-z compared without case?
// Every call ends with "(": only the places of "(" are looked at, so that a
// long text without calls (linked values on every card) costs one scan.
template <typename Accept>
bool ContainsCall(const QString& text, const char* const* names, size_t count, Accept accept) {
  for (qsizetype p = text.indexOf(QLatin1Char('(')); p >= 0; p = text.indexOf(QLatin1Char('('), p + 1)) {
    if (NameEndsAt(text, p, names, count, accept)) return true;
  }
  return false;
}

}  // namespace

bool CallsLabelFunction(const QString& text, bool countLabelRange) {
  return ContainsCall(text, LabelFunctionNames, std::size(LabelFunctionNames), [&](const char* name) {
    return countLabelRange || QLatin1StringView(name) != QLatin1StringView("LABELRANGE(");
  });
}

bool IsLabelFunctionCallAt(const QString& text, qsizetype openParen) {
  if (openParen < 0 || openParen >= text.size() || text[openParen] != QLatin1Char('(')) return false;
  return NameEndsAt(text, openParen, LabelFunctionNames, std::size(LabelFunctionNames),
                    [](const char*) { return true; });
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

QStringList ReadDirectiveParameters(const QString& text, QStringList* written) {
  QStringList items;
  if (written) written->clear();
  const QChar comma = QLatin1Char(',');
  const qsizetype n = text.size();
  // Once a group is left open the rest of the text is read as plain items:
  // no item is scanned twice, and a broken line reads as the engine reads it.
  bool groupsClose = true;
  auto unquotedEnd = [&](qsizetype from, qsizetype to) {
    if (!groupsClose) return to;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = from; i < n; ++i) {
      const QChar c = text[i];
      if (depth > 0 && c == QLatin1Char('"')) {
        quoted = !quoted;
      } else if (quoted) {
        continue;
      } else if (c == QLatin1Char('{') || (c == QLatin1Char('(') && (depth > 0 || IsLabelFunctionCallAt(text, i)))) {
        ++depth;
      } else if ((c == QLatin1Char('}') || c == QLatin1Char(')')) && depth > 0) {
        --depth;
      } else if (c == comma && depth == 0) {
        return i;
      }
    }
    if (depth == 0 && !quoted) return n;
    groupsClose = false;
    return to;
  };
  ReadDelimited(
      text, comma, QLatin1Char('"'), [comma](QChar c) { return c.unicode() <= 32 && c != comma; }, unquotedEnd,
      [&](const QString& item, qsizetype from, qsizetype to) {
        items.append(item);
        if (written) written->append(text.mid(from, to - from));
      });
  return items;
}

QString QuoteParameter(const QString& s) {
  const bool grouped = s.contains(u'(') || s.contains(u'{');
  if (grouped && !s.startsWith(u'"') && ReadDirectiveParameters(s) == QStringList{s}) return s;
  return QuoteIfNeeded(s);
}
