#include "engine/validate/u_TEngine_Check_PageSheet.h"

#include <memory>

#include "deck/u_DeckExtras.h"
#include "deck/u_SheetLayout.h"
#include "deck/u_TDeck.h"
#include "engine/validate/u_CheckSchema.h"
#include "engine/validate/u_DirectiveChecker.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"

namespace {

// A name that can only be a file: it has a folder or a YAML extension.
bool NamesAFile(const QString& name) {
  const QString lower = LowerCase(name);
  return name.contains(u'/') || name.contains(u'\\') || lower.endsWith(QLatin1String(".yaml")) ||
         lower.endsWith(QLatin1String(".yml"));
}

}  // namespace

void CheckPageSheet(TDirectiveChecker& c) {
  TDeck& deck = c.Deck;
  TDeckExtras& extras = DeckExtras(deck);
  extras.Sheet.reset();
  extras.PageTrim = 0;
  QString name = c.Param(1);
  if (HasBraces(name)) name = SubstituteInDeck(c, name);
  name = StripQuotes(name).trimmed();

  if (c.Count() >= 2) {
    const QString flags = UpperCase(c.Param(2).trimmed());
    for (QChar f : flags) {
      if (f != u'C') {
        c.ChoiceError(QStringLiteral("Invalid PAGE flags <"), c.Param(2), QStringLiteral("C"));
        return;
      }
    }
    if (flags.contains(u'C')) extras.PageTrim = kPageTrimCm;
  }

  auto layout = std::make_shared<TSheetLayout>();
  if (name.isEmpty()) {
    c.Error(QStringLiteral("PAGE: a sheet layout is missing: a built-in name (") +
            BuiltInSheetLayoutNames().join(QStringLiteral(", ")) + QStringLiteral(") or a .yaml file"));
    return;
  }
  if (BuiltInSheetLayout(name, *layout)) {
    extras.Sheet = layout;
    return;
  }
  if (!NamesAFile(name)) {
    c.Error(QStringLiteral("PAGE: unknown sheet layout <") + name + QStringLiteral(">, the built-in layouts are ") +
            BuiltInSheetLayoutNames().join(QStringLiteral(", ")) + QStringLiteral(", or name a .yaml file"));
    return;
  }
  const QString file = FindExistingFile(deck.WorkFolder, name);
  if (file.isEmpty() || IsDriveLetterPath(name)) {
    c.Error(QStringLiteral("PAGE: sheet layout file not found <") + name + u'>');
    return;
  }
  QString error;
  if (!LoadSheetLayout(file, *layout, &error)) {
    c.Error(QStringLiteral("PAGE: sheet layout <") + name + QStringLiteral(">, ") + error);
    return;
  }
  layout->Name = name;
  extras.Sheet = layout;
}
