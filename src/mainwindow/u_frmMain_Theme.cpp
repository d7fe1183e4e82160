// The program's theme and the editor colours that go with it.
#include <QApplication>
#include <QPalette>

#include "foundation/u_IniFile.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_EditorSchemes.h"
#include "ui/u_Theme.h"

void TfrmMain::FollowTheme() {
  ApplyTheme(IntOption(QStringLiteral("theme")));
  // Colours the user chose stay; the schemes follow the palette's lightness.
  const auto* scheme = MatchingEditorScheme(
      [this](const char* key) { return TColor(quint32(IntOption(QString::fromLatin1(key)))); });
  const auto& wanted = EditorScheme(IsDarkPalette(QApplication::palette()));
  if (!scheme || scheme == &wanted) return;
  for (const TEditorSchemeColor& c : wanted) SetOption(QString::fromLatin1(c.Key), IniIntText(int(c.Color.value)));
}
