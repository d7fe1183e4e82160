// The theme setting: the desktop's look, or Fusion light or dark, applied at
// once; editor colours that are one of the schemes follow the palette.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QStyle>

#include "MainWindowTestBase.h"
#include "ui/u_EditorSchemes.h"
#include "ui/u_TagPanel.h"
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

// The most frequent colour of the picture: the background of a strip of text.
QRgb Background(const QImage& image) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  QRgb most = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > counts.value(most)) most = it.key();
  return most;
}

// Started in the light or the dark theme: the hint strip over the editors
// and the tag lists beside them are readable in that theme.
TEST_F(MainThemeTest, PanelsReadWellInTheThemeTheProgramStartsWith) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    WriteSetting(QStringLiteral("main"), QStringLiteral("theme"), dark ? 2 : 1);
    auto w = MakeWindow();
    QApplication::processEvents();
    w->ShowHintPanel(1);
    auto* strip = w->findChild<QFrame*>(QStringLiteral("pnHintStrip1"));
    ASSERT_NE(strip, nullptr);
    auto* text = strip->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    QApplication::processEvents();
    const QRgb back = Background(strip->grab().toImage());
    EXPECT_EQ(qGray(back) < 128, dark);
    EXPECT_GE(ContrastRatio(text->palette().color(text->foregroundRole()).rgb(), back), 4.5);

    const QPalette tags = w->TagPanel()->TagList()->palette();
    EXPECT_EQ(tags.color(QPalette::Base).rgb(), ColorToQRgb(SchemeColor(EditorScheme(dark), "color_back")));
    EXPECT_EQ(tags.color(QPalette::Text).rgb(), ColorToQRgb(SchemeColor(EditorScheme(dark), "color_front")));
    ApplyTheme(int(TTheme::System));
  }
}

// The desktop's own look ("System") in a dark palette whose tool tips stay
// light, as many desktop palettes leave them: the hint strip is dark too,
// and follows the palette back to light.
TEST_F(MainThemeTest, TheHintStripFollowsADarkDesktopPaletteWithLightToolTips) {
  WriteSetting(QStringLiteral("main"), QStringLiteral("theme"), 0);
  auto w = MakeWindow();
  const QPalette desktop = QApplication::palette();
  QPalette dark = desktop;
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase})
    dark.setColor(role, QColor(45, 45, 48));
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    dark.setColor(role, QColor(235, 235, 235));
  dark.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
  dark.setColor(QPalette::ToolTipText, Qt::black);
  w->ShowHintPanel(1);
  auto* strip = w->findChild<QFrame*>(QStringLiteral("pnHintStrip1"));
  ASSERT_NE(strip, nullptr);
  auto* text = strip->findChild<QLabel*>();
  ASSERT_NE(text, nullptr);
  for (const bool isDark : {true, false}) {
    SCOPED_TRACE(isDark ? "dark" : "light");
    QApplication::setPalette(isDark ? dark : desktop);
    QApplication::processEvents();
    const QRgb back = Background(strip->grab().toImage());
    EXPECT_EQ(qGray(back) < 128, isDark);
    EXPECT_GE(ContrastRatio(text->palette().color(text->foregroundRole()).rgb(), back), 4.5);
  }
}

}  // namespace
