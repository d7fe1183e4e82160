// The FLAGS table: letters a script adds to the flag parameter of a named
// directive for the rest of the card, so that one line can switch a style on
// for every later line of that directive.
#include "deck/u_TDeck.h"

#include "foundation/u_StrCase.h"
#include "foundation/u_ValueClasses.h"

void TDeck::SetDirectiveFlags(const QString& directive, const QString& flags) {
  const QString name = UpperCase(directive.trimmed());
  const int i = DirectiveFlags.IndexOf(name);
  if (i >= 0) {
    if (auto* entry = dynamic_cast<TObjString*>(DirectiveFlags.Objects(i))) {
      entry->SetValue(UpperCase(flags.trimmed()));
      return;
    }
    DirectiveFlags.Delete(i);
  }
  DirectiveFlags.AddObject(name, new TObjString(UpperCase(flags.trimmed())));
}

QString TDeck::ApplyDirectiveFlags(const QString& flags, const QString& directive) const {
  const int i = DirectiveFlags.IndexOf(UpperCase(directive.trimmed()));
  if (i < 0) return flags;
  const auto* entry = dynamic_cast<const TObjString*>(DirectiveFlags.Objects(i));
  if (!entry) return flags;
  QString result = flags;
  const QString& table = entry->Value();
  for (qsizetype k = 0; k < table.size(); ++k) {
    const QChar letter = table.at(k);
    if (letter == QLatin1Char('-')) {
      // "-X" takes the letter away wherever the line wrote it.
      if (k + 1 < table.size()) result.remove(table.at(++k));
      continue;
    }
    if (!result.contains(letter)) result += letter;
  }
  return result;
}
