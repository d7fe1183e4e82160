/*
 * Resolves the sheet layout that a PAGE parameter names and stores it, with the bleed trim, in the
 * deck's extras. A name is tried as a built-in layout first and as a YAML file second; a failure
 * is reported on the line and gives a null layout. CheckPageSheet clears the old settings before
 * it reads the new ones, so a refused line does not keep the layout of an earlier PAGE.
 */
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

// A name that can only be a file: it has a YAML extension.
bool NamesAFile(const QString& name) {
  const QString lower = LowerCase(name);
  return lower.endsWith(QLatin1String(".yaml")) || lower.endsWith(QLatin1String(".yml"));
}

}  // namespace

bool NamesSheetLayout(const QString& name) {
  TSheetLayout layout;
  // The text is judged as written: braces are not replaced here, as NamedSheetLayout does. The
  // filled layout is thrown away, since just the answer counts.
  const QString bare = StripQuotes(name).trimmed();
  return NamesAFile(bare) || BuiltInSheetLayout(bare, layout);
}

std::shared_ptr<const TSheetLayout> NamedSheetLayout(TDirectiveChecker& c, const QString& text,
                                                     const QString& directive) {
  QString name = text;
  if (HasBraces(name)) name = SubstituteInDeck(c, name);
  name = StripQuotes(name).trimmed();
  auto layout = std::make_shared<TSheetLayout>();
  if (BuiltInSheetLayout(name, *layout)) return layout;
  if (!NamesAFile(name)) {
    c.Error(directive + QStringLiteral(": unknown sheet layout <") + name +
            QStringLiteral(">, the built-in layouts are ") + BuiltInSheetLayoutNames().join(QStringLiteral(", ")) +
            QStringLiteral(", or name a .yaml file"));
    return nullptr;
  }
  const QString file = FindExistingFile(c.Deck.WorkFolder, name);
  // A path with a drive letter is refused with the same message even when the file exists.
  if (file.isEmpty() || IsDriveLetterPath(name)) {
    c.Error(directive + QStringLiteral(": sheet layout file not found <") + name + u'>');
    return nullptr;
  }
  QString error;
  if (!LoadSheetLayout(file, *layout, &error)) {
    c.Error(directive + QStringLiteral(": sheet layout <") + name + QStringLiteral(">, ") + error);
    return nullptr;
  }
  layout->Name = name;
  return layout;
}

void CheckPageSheet(TDirectiveChecker& c) {
  TDeckExtras& extras = DeckExtras(c.Deck);
  extras.Sheet.reset();
  extras.PageTrim = 0;
  if (c.Count() >= 2) {
    const QString flags = UpperCase(c.Param(2).trimmed());
    for (QChar f : flags) {
      // An empty flags parameter passes this loop and leaves the trim at 0.
      if (f != u'C') {
        c.ChoiceError(QStringLiteral("Invalid PAGE flags <"), c.Param(2), QStringLiteral("C"));
        return;
      }
    }
    if (flags.contains(u'C')) extras.PageTrim = kPageTrimCm;
  }
  extras.Sheet = NamedSheetLayout(c, c.Param(1), QStringLiteral("PAGE"));
}
