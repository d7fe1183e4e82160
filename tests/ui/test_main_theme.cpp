// The theme setting: the desktop's look, or Fusion light or dark, applied at
// once; editor colours that are one of the schemes follow the palette.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>

#include "MainWindowTestBase.h"
#include "ui/u_EditorSchemes.h"
#include "ui/u_Theme.h"

namespace {

class MainThemeTest : public MainWindowTestBase {
 protected:
  // The look is the application's: the next test starts from the desktop's.
  void TearDown() override { ApplyTheme(int(TTheme::System)); }

  static bool HasScheme(const TfrmMain& w, bool dark) {
    for (const TEditorSchemeColor& c : EditorScheme(dark))
      if (w.IntOption(QString::fromLatin1(c.Key)) != int(c.Color.value)) return false;
    return true;
  }
};

TEST_F(MainThemeTest, ThemeAppliesAtOnceAndTheEditorSchemeFollowsIt) {
  const QString systemStyle = QApplication::style()->name();
  auto w = MakeWindow();
  ASSERT_TRUE(HasScheme(*w, IsDarkPalette(QApplication::palette())));
  struct Step {
    int theme;
    bool fusion;
    bool dark;
  };
  const Step steps[] = {{2, true, true}, {1, true, false}, {2, true, true}, {0, false, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.theme);
    w->SetOption(QStringLiteral("theme"), QString::number(s.theme));
    w->ApplyEditorColors();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::style()->name(), s.fusion ? QStringLiteral("fusion") : systemStyle);
    EXPECT_EQ(IsDarkPalette(QApplication::palette()), s.dark);
    EXPECT_EQ(IsDarkPalette(w->palette()), s.dark);
    EXPECT_TRUE(HasScheme(*w, s.dark));
  }

  // Colours of the user's own stay whatever the theme.
  w->SetOption(QStringLiteral("color_keyword"), QString::number(0x123456));
  w->SetOption(QStringLiteral("theme"), QStringLiteral("2"));
  w->ApplyEditorColors();
  EXPECT_EQ(w->IntOption(QStringLiteral("color_keyword")), 0x123456);
  EXPECT_EQ(w->IntOption(QStringLiteral("color_back")), int(SchemeColor(LightEditorScheme(), "color_back").value));
}

}  // namespace
