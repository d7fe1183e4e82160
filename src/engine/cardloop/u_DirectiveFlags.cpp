#include "engine/cardloop/u_DirectiveFlags.h"

#include "deck/u_TDeck.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_ValueClasses.h"

void SetDirectiveFlags(TDeck& deck, const QString& directive, const QString& flags) {
  const QString name = UpperCase(directive);
  const int i = deck.DirectiveFlags.IndexOf(name);
  if (i >= 0) {
    static_cast<TObjString*>(deck.DirectiveFlags.Objects(i))->SetValue(UpperCase(flags));
    return;
  }
  deck.DirectiveFlags.AddObject(name, new TObjString(UpperCase(flags)));
}

QString ApplyDirectiveFlags(const TDeck& deck, const QString& directive, const QString& flags) {
  const int i = deck.DirectiveFlags.IndexOf(UpperCase(directive));
  if (i < 0) return flags;
  const QString added = static_cast<const TObjString*>(deck.DirectiveFlags.Objects(i))->Value();
  QString result = flags;
  for (int k = 0; k < added.size(); ++k) {
    if (added[k] == QLatin1Char('-')) {
      if (k + 1 < added.size()) result.remove(added[++k]);
    } else if (!result.contains(added[k])) {
      result += added[k];
    }
  }
  return result;
}
