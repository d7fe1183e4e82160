/*
 * Stores flag letters per directive for the current card and merges them into the flags a handler
 * passes in; setting a directive again replaces its letters.
 */
#include "engine/cardloop/u_DirectiveFlags.h"

#include "engine/cardloop/u_TBuildRun.h"
#include "foundation/u_StrCase.h"

void SetDirectiveFlags(TBuildRun& run, const QString& directive, const QString& flags) {
  run.Card.DirectiveFlags.insert(UpperCase(directive), UpperCase(flags));
}

QString ApplyDirectiveFlags(const TBuildRun& run, const QString& directive, const QString& flags) {
  const auto entry = run.Card.DirectiveFlags.constFind(UpperCase(directive));
  if (entry == run.Card.DirectiveFlags.constEnd()) return flags;
  const QString& added = entry.value();
  QString result = flags;
  // Letters apply from left to right: "AB" with "C-A" becomes "ABC", then "BC". A "-" at the end
  // does nothing.
  for (int k = 0; k < added.size(); ++k) {
    if (added[k] == QLatin1Char('-')) {
      if (k + 1 < added.size()) result.remove(added[++k]);
    } else if (!result.contains(added[k])) {
      result += added[k];
    }
  }
  return result;
}
