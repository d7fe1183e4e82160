#include <gtest/gtest.h>

#include <QPainter>
#include <climits>

#include "GdiTextProbe.h"
#include "TestSupport.h"
#include "foundation/u_FontCatalog.h"
#include "platform/GdiFont.h"
#include "platform/GdiText.h"

using namespace textprobe;

namespace {

// Every test leaves the system's font catalog in place.
class GdiFontTest : public ::testing::Test {
 protected:
  void TearDown() override { SetFontCatalog(nullptr); }
};

TEST_F(GdiFontTest, WindowsNamesResolveToTheirMetricCompatibleFamilies) {
  struct Case {
    const char* name;
    bool installed;
    bool viaAlias;
    const char* family;
  } cases[] = {
      {"Arial", true, true, "Liberation Sans"},
      {"arial", true, true, "Liberation Sans"},
      {"Times New Roman", true, true, "Liberation Serif"},
      {"Courier New", true, true, "Liberation Mono"},
      {"liberation sans", true, false, "Liberation Sans"},
      {"DejaVu Sans", true, false, "DejaVu Sans"},
      // Not installed: reported, and drawn in what Arial leads to.
      {"No Such Font Xyz", false, false, "Liberation Sans"},
      {"", false, false, "Liberation Sans"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TFontResolution r = ResolveFontFamily(QString::fromUtf8(c.name));
    EXPECT_EQ(r.Installed, c.installed);
    EXPECT_EQ(r.ViaAlias, c.viaAlias);
    EXPECT_EQ(r.Family, QString::fromUtf8(c.family));
  }
  const QStringList families = InstalledFontFamilies();
  EXPECT_TRUE(families.contains(QStringLiteral("Liberation Sans")));
  EXPECT_FALSE(families.contains(QStringLiteral("Arial")));
}

TEST_F(GdiFontTest, AnInjectedCatalogDecidesWhatIsInstalled) {
  SetFontCatalog(std::make_unique<TFixedFontCatalog>(
      QStringList{QStringLiteral("Zeta Serif [Foundry]"), QStringLiteral("Alpha Sans")},
      QHash<QString, QStringList>{
          {QStringLiteral("gamma"), {QStringLiteral("Missing One"), QStringLiteral("alpha sans")}}}));

  EXPECT_EQ(InstalledFontFamilies(), (QStringList{QStringLiteral("Alpha Sans"), QStringLiteral("Zeta Serif")}));

  const TFontResolution exact = ResolveFontFamily(QStringLiteral("ZETA SERIF"));
  EXPECT_TRUE(exact.Installed);
  EXPECT_EQ(exact.Family, QStringLiteral("Zeta Serif"));

  // The first alias that is installed stands in.
  const TFontResolution alias = ResolveFontFamily(QStringLiteral("Gamma"));
  EXPECT_TRUE(alias.Installed);
  EXPECT_TRUE(alias.ViaAlias);
  EXPECT_EQ(alias.Family, QStringLiteral("Alpha Sans"));

  // Arial is unknown to this catalog: the fallback is the first family by name.
  const TFontResolution missing = ResolveFontFamily(QStringLiteral("Arial"));
  EXPECT_FALSE(missing.Installed);
  EXPECT_EQ(missing.Family, QStringLiteral("Alpha Sans"));

  // Putting the system's catalog back forgets what the fixed one said.
  SetFontCatalog(nullptr);
  EXPECT_TRUE(ResolveFontFamily(QStringLiteral("Arial")).Installed);
  EXPECT_FALSE(ResolveFontFamily(QStringLiteral("Gamma")).Installed);
}

TEST_F(GdiFontTest, PointSizesBecomeEmHeightsAtNinetySixPerInch) {
  struct Case {
    int points;
    int height;
    int size;  // what the font reports back
  };
  // 0 points is the smallest em height, never the default height of 0.
  const Case cases[] = {{12, -16, 12}, {8, -11, 8}, {10, -13, 10}, {72, -96, 72}, {-12, 16, -12}, {0, -1, 1}};
  for (const Case& c : cases) {
    GdiFont font;
    font.SetSize(c.points);
    EXPECT_EQ(font.Height, c.height) << c.points;
    EXPECT_EQ(font.Size(), c.size) << c.points;
  }
}

TEST_F(GdiFontTest, TwelvePointArialIsSixteenPixelsToTheEmAndSeventeenToTheLine) {
  GdiFont font;
  font.Name = QStringLiteral("Arial");
  font.SetSize(12);
  const GdiFontMetrics m(font);
  EXPECT_EQ(m.EmHeight(), 16);
  EXPECT_EQ(m.Font(false).pixelSize(), 16);
  // Liberation Sans' Windows ascent and descent (1854 and 434 of 2048 units)
  // at 16 pixels: 14.48 and 3.39.
  EXPECT_EQ(m.Ascent(), 14);
  EXPECT_EQ(m.Descent(), 3);
  EXPECT_EQ(m.Height(), 17);
  EXPECT_EQ(m.InternalLeading(), 1);
  EXPECT_EQ(m.TextExtent(QStringLiteral("Yy")).height(), 17);

  // A capital H stands on the baseline and is about 0.69 em tall.
  QImage image = WhiteImage(60, 40);
  QRect box(10, 10, 40, 30);
  DrawText(image, font, TGdiTextStyle(), QStringLiteral("H"), box, DT_NOPREFIX);
  const QRect ink = InkBounds(image);
  ASSERT_FALSE(ink.isNull());
  EXPECT_GE(ink.height(), 10);
  EXPECT_LE(ink.height(), 12);
  EXPECT_NEAR(ink.bottom() + 1, 10 + m.Ascent(), 1);
}

TEST_F(GdiFontTest, APositiveHeightIsTheCellHeight) {
  GdiFont font;
  font.Height = 34;
  const GdiFontMetrics m(font);
  EXPECT_NEAR(m.Height(), 34, 1);
  EXPECT_LT(m.EmHeight(), 34);

  GdiFont byEm;
  byEm.Height = -m.EmHeight();
  EXPECT_EQ(GdiFontMetrics(byEm).Height(), m.Height());
}

TEST_F(GdiFontTest, OutOfRangeHeightsAreClampedNotTrusted) {
  for (int height : {INT_MIN, INT_MAX, -1, 1}) {
    GdiFont font;
    font.Height = height;
    const GdiFontMetrics m(font);
    EXPECT_GE(m.EmHeight(), 1) << height;
    EXPECT_LE(m.EmHeight(), 16384) << height;
    EXPECT_GE(m.Height(), 1) << height;
  }
}

TEST_F(GdiFontTest, StylesChangeWidthsAndInk) {
  GdiFont regular;
  regular.SetSize(24);
  GdiFont bold = regular;
  bold.Bold = true;
  const QString text = QStringLiteral("Hello world");
  EXPECT_GT(GdiFontMetrics(bold).TextWidth(text), GdiFontMetrics(regular).TextWidth(text));

  // "ace" has no ink below the baseline until it is underlined; "..." has
  // none at mid height until it is struck out.
  auto inkBelowOrAt = [](const GdiFont& f, const QString& s, int fromY, int toY) {
    QImage image = WhiteImage(200, 60);
    QRect box(5, 5, 190, 50);
    DrawText(image, f, TGdiTextStyle(), s, box, DT_NOPREFIX);
    return CountPixels(image, QRect(0, fromY, 200, toY - fromY), [](QRgb p) { return !IsWhite(p); });
  };
  const GdiFontMetrics m(regular);
  const int baseline = 5 + m.Ascent();
  GdiFont underlined = regular;
  underlined.Underline = true;
  EXPECT_EQ(inkBelowOrAt(regular, QStringLiteral("ace"), baseline + 1, 60), 0);
  EXPECT_GT(inkBelowOrAt(underlined, QStringLiteral("ace"), baseline + 1, 60), 0);

  GdiFont struck = regular;
  struck.StrikeOut = true;
  const int middle = baseline - m.EmHeight() / 4;
  EXPECT_EQ(inkBelowOrAt(regular, QStringLiteral("..."), middle - 2, middle + 2), 0);
  EXPECT_GT(inkBelowOrAt(struck, QStringLiteral("..."), middle - 3, middle + 3), 0);
}

TEST_F(GdiFontTest, CharacterWidthsAndOverhangs) {
  GdiFont font;
  font.SetSize(30);
  const GdiFontMetrics m(font);
  // Control characters measure as a blank.
  EXPECT_EQ(m.CharWidth(U'\t'), m.CharWidth(U' '));
  EXPECT_EQ(m.CharWidth(U'\x01'), m.CharWidth(U' '));
  EXPECT_GT(m.CharWidth(U'W'), m.CharWidth(U'i'));
  EXPECT_EQ(m.CharWidth(char32_t(0x110000)), 0);

  int a = 0, b = 0, c = 0;
  ASSERT_TRUE(m.CharABC(U'W', a, b, c));
  EXPECT_EQ(a + b + c, m.CharWidth(U'W'));
  EXPECT_FALSE(m.CharABC(char32_t(0x1F600), a, b, c));

  // An italic j reaches left of its cell and an italic f right of it; the
  // true width adds both overhangs, and nothing for upright W.
  GdiFont italic = font;
  italic.Italic = true;
  const GdiFontMetrics mi(italic);
  int aJ = 0, cF = 0, unused = 0;
  ASSERT_TRUE(mi.CharABC(U'j', aJ, unused, unused));
  ASSERT_TRUE(mi.CharABC(U'f', unused, unused, cF));
  EXPECT_LT(aJ, 0);
  EXPECT_LT(cF, 0);
  const QString text = QStringLiteral("jf");
  EXPECT_EQ(TrueTextWidth(mi, text), mi.TextWidth(text) - aJ - cF);
  EXPECT_EQ(TrueTextWidth(m, QStringLiteral("WW")), m.TextWidth(QStringLiteral("WW")));
  EXPECT_EQ(TrueTextWidth(m, QString(), 7), 7);
}

}  // namespace

TEST_F(GdiFontTest, GenericNamesStandForTheFamiliesFontconfigPicks) {
  const TFontResolution unknown = ResolveFontFamily(QStringLiteral("No Such Font Xyz"));
  QStringList picked;
  for (const char* name : {"Sans", "Serif", "Monospace", "sans"}) {
    SCOPED_TRACE(name);
    const TFontResolution r = ResolveFontFamily(QString::fromUtf8(name));
    EXPECT_TRUE(r.Installed);
    EXPECT_TRUE(InstalledFontFamilies().contains(r.Family));
    EXPECT_TRUE(IsFamilyInstalled(QString::fromUtf8(name)));
    picked << r.Family;
  }
  // Each generic name leads to a family of its own kind, not to the
  // stand-in every unknown name is drawn in.
  EXPECT_NE(picked[0], picked[1]);
  EXPECT_NE(picked[1], picked[2]);
  EXPECT_NE(picked[1], unknown.Family);
  EXPECT_EQ(picked[3], picked[0]);
  GdiFont mono;
  mono.Name = QStringLiteral("Monospace");
  mono.SetSize(20);
  const GdiFontMetrics m(mono);
  EXPECT_EQ(m.TextWidth(QStringLiteral("iiii")), m.TextWidth(QStringLiteral("MMMM")));
  // A family of that very name, where one is installed, is the family itself.
  SetFontCatalog(std::make_unique<TFixedFontCatalog>(QStringList{"Serif", "Liberation Sans"}));
  const TFontResolution own = ResolveFontFamily(QStringLiteral("serif"));
  EXPECT_TRUE(own.Installed);
  EXPECT_FALSE(own.ViaAlias);
  EXPECT_EQ(own.Family, QStringLiteral("Serif"));
}

// A test that needs a face says so, naming the package that brings it.
TEST(FontFaceInstalled, NamesTheFaceAndThePackageOfAMissingFace) {
  EXPECT_TRUE(plyvane::test::FontFaceInstalled("DejaVu Sans", "Book", "fonts-dejavu-core"));
  const testing::AssertionResult missing =
      plyvane::test::FontFaceInstalled("DejaVu Sans", "No Such Style", "fonts-example");
  EXPECT_FALSE(missing);
  EXPECT_STREQ(missing.message(),
               "the font DejaVu Sans No Such Style is not installed: this test needs the Debian package "
               "fonts-example (scripts/install-deps.sh installs it)");
}

TEST_F(GdiFontTest, AWeightOverridesBoldAndThickensTheInk) {
  // Ink of a text drawn at a weight; DejaVu Sans comes in light, book and bold.
  ASSERT_TRUE(plyvane::test::FontFaceInstalled("DejaVu Sans", "ExtraLight", "fonts-dejavu-extra"));
  auto ink = [](int weight, bool bold) {
    GdiFont f;
    f.Name = QStringLiteral("DejaVu Sans");
    f.SetSize(24);
    f.Weight = weight;
    f.Bold = bold;
    QImage image = WhiteImage(300, 60);
    QRect box(5, 5, 290, 50);
    DrawText(image, f, TGdiTextStyle(), QStringLiteral("Weight"), box, DT_NOPREFIX);
    return CountPixels(image, image.rect(), [](QRgb p) { return !IsWhite(p); });
  };
  const int light = ink(200, false), regular = ink(0, false), bold = ink(0, true), black = ink(900, false);
  EXPECT_LT(light, regular);
  EXPECT_LT(regular, bold);
  EXPECT_LE(bold, black);
  EXPECT_EQ(ink(400, false), regular);
  EXPECT_EQ(ink(700, false), bold);
  // A weight given with B is the weight, not bold.
  EXPECT_EQ(ink(400, true), regular);
}
