// The editor's two colour schemes keep every token readable, and the light
// one is what the settings start with.
#include <gtest/gtest.h>

#include "ui/u_EditorSchemes.h"
#include "ui/u_MainOptionRows.h"
#include "ui/u_SetupOptions.h"

namespace {

TEST(EditorSchemes, EveryTokenReadsOnItsBackgroundInBothSchemes) {
  // Text needs a contrast of 4.5:1 to be read comfortably (WCAG AA).
  constexpr double kReadable = 4.5;
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const auto& scheme = EditorScheme(dark);
    for (const TEditorContrastPair& pair : EditorContrastPairs()) {
      const QRgb fg = ColorToQRgb(SchemeColor(scheme, pair.Foreground));
      const QRgb bg = ColorToQRgb(SchemeColor(scheme, pair.Background));
      EXPECT_GE(ContrastRatio(fg, bg), kReadable) << pair.Foreground << " on " << pair.Background;
    }
    EXPECT_EQ(IsDarkColor(SchemeColor(scheme, "color_back")), dark);
  }
}

TEST(EditorSchemes, ContrastAndLuminanceMeasures) {
  struct Case {
    QRgb a, b;
    double ratio;
  };
  const Case cases[] = {
      {qRgb(0, 0, 0), qRgb(255, 255, 255), 21.0},
      {qRgb(255, 255, 255), qRgb(255, 255, 255), 1.0},
      {qRgb(255, 0, 0), qRgb(255, 255, 255), 4.0},   // pure red on white is not enough
      {qRgb(0, 0, 255), qRgb(0, 0, 0), 2.44},        // nor blue on black
      {qRgb(0, 128, 0), qRgb(255, 255, 255), 5.14},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
    EXPECT_NEAR(ContrastRatio(c.b, c.a), c.ratio, 0.01);
  }
  EXPECT_DOUBLE_EQ(RelativeLuminance(qRgb(255, 255, 255)), 1.0);
  EXPECT_DOUBLE_EQ(RelativeLuminance(qRgb(0, 0, 0)), 0.0);
}

// Both schemes hold every editor colour of the configuration, and the light
// one is the settings' default, so "Default" and a fresh start agree.
TEST(EditorSchemes, LightSchemeIsTheSettingsDefault) {
  QStringList editorColours;
  for (const TSetupOptionRow& row : SetupOptionRows())
    if (row.Kind == TSetupKind::Color && qstrcmp(row.Key, "color_copy_bgg") != 0) {
      editorColours << QString::fromLatin1(row.Key);
      EXPECT_EQ(QString::fromLatin1(row.Default),
                QString::number(SchemeColor(LightEditorScheme(), row.Key).value))
          << row.Key;
    }
  for (const TMainOptionRow& row : MainOptionRows())
    if (editorColours.contains(QString::fromLatin1(row.Key))) {
      EXPECT_EQ(QString::fromLatin1(row.Default),
                QString::number(SchemeColor(LightEditorScheme(), row.Key).value))
          << row.Key;
    }
  for (const bool dark : {false, true}) {
    QStringList keys;
    for (const TEditorSchemeColor& c : EditorScheme(dark)) keys << QString::fromLatin1(c.Key);
    EXPECT_EQ(keys, editorColours);
  }
}

}  // namespace
