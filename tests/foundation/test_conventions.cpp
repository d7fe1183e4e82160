#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include "TestSupport.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Float.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_Random.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TColor.h"

using plyvane::test::DataPath;

namespace {

QByteArray ReadSource(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

}  // namespace

TEST(Encoding, Windows1252AndUtf8FilesDecodeToTheSameText) {
  const QString expected = QStringLiteral("TEXT=1,\"Prix \u00A7 caf\u00E9 \u20AC\",0,0,6,1");
  struct Case {
    const char* file;
    TTextEncoding encoding;
    TLineEnding lineEnding;
  } cases[] = {
      {"encoding/cp1252.voz", TTextEncoding::Windows1252, TLineEnding::CrLf},
      {"encoding/utf8.voz", TTextEncoding::Utf8, TLineEnding::CrLf},
      {"encoding/utf8bom.voz", TTextEncoding::Utf8Bom, TLineEnding::Lf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QString text;
    TTextFormat format;
    ASSERT_TRUE(ReadTextFile(DataPath(QString::fromLatin1(c.file)), text, &format));
    EXPECT_EQ(text.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0), expected);
    EXPECT_EQ(format.encoding, c.encoding);
    EXPECT_EQ(format.lineEnding, c.lineEnding);

    // Written back in the encoding it was read with, byte for byte.
    const QString copy = QDir(plyvane::test::ScratchDir()).filePath(QStringLiteral("copy.voz"));
    ASSERT_TRUE(WriteTextFileAtomic(copy, text, format));
    EXPECT_EQ(ReadSource(copy), ReadSource(DataPath(QString::fromLatin1(c.file))));
  }
}

TEST(Encoding, HighCodesMapThroughWindows1252) {
  EXPECT_EQ(Win1252ToChar(128), QChar(0x20AC));
  EXPECT_EQ(Win1252ToChar(167), QChar(0x00A7));
  EXPECT_EQ(Win1252ToChar(0x81), QChar(0x81));  // no character: kept as the control code
  EXPECT_EQ(CharToWin1252(QChar(0x20AC)), 128);
  EXPECT_EQ(CharToWin1252(QChar(0x0178)), 0x9F);
  EXPECT_EQ(CharToWin1252(QChar(0x4E2D)), -1);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(CharToWin1252(Win1252ToChar(uchar(b))), b) << b;
}

TEST(Encoding, Windows1252FileGainingAForeignCharacterIsSavedAsUtf8) {
  TTextFormat format;
  format.encoding = TTextEncoding::Windows1252;
  const QString text = QStringLiteral("caf\u00E9 \u4E2D");
  EXPECT_EQ(DecodeText(EncodeText(text, format)), text);
}

TEST(Encoding, FailedWriteIsReported) {
  const QString path = QDir(plyvane::test::ScratchDir()).filePath(QStringLiteral("missing-folder/deck.voz"));
  QString error;
  EXPECT_FALSE(WriteTextFileAtomic(path, QStringLiteral("text"), TTextFormat(), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(path));
}

TEST(StrCase, OnlyAsciiLettersFold) {
  EXPECT_EQ(UpperCase(QStringLiteral("rect\u00E9ngle-\u00DF")), QStringLiteral("RECT\u00E9NGLE-\u00DF"));
  EXPECT_EQ(LowerCase(QStringLiteral("ABC\u00C9")), QStringLiteral("abc\u00C9"));
  EXPECT_TRUE(SameText(QStringLiteral("Rectangle"), QStringLiteral("RECTANGLE")));
  EXPECT_FALSE(SameText(QStringLiteral("\u00E9"), QStringLiteral("\u00C9")));
  EXPECT_LT(CompareText(QStringLiteral("abc"), QStringLiteral("ABD")), 0);
  EXPECT_LT(CompareText(QStringLiteral("ab"), QStringLiteral("abc")), 0);
  EXPECT_EQ(IndexOfText(QStringLiteral("LINK"), QStringLiteral("x=linkmulti")), 2);
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double x;
    int round, trunc;
  } cases[] = {
      {354.5, 354, 354}, {355.5, 356, 355}, {2.5, 2, 2},    {3.5, 4, 3},   {-2.5, -2, -2},
      {-3.5, -4, -3},    {0.49999, 0, 0},   {-0.6, -1, 0},  {1e12, 2147483647, 2147483647},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Round(c.x), c.round) << c.x;
    EXPECT_EQ(Trunc(c.x), c.trunc) << c.x;
  }
  // 3 cm at 300 dpi: 354.33 px.
  EXPECT_EQ(Round(3 / 2.54 * 300), 354);
}

TEST(Rounding, MulDivRoundsHalvesAwayFromZero) {
  EXPECT_EQ(MulDiv(5, 1, 2), 3);
  EXPECT_EQ(MulDiv(-5, 1, 2), -3);
  EXPECT_EQ(MulDiv(7, 3, 4), 5);  // 5.25
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  EXPECT_EQ(MulDiv(2000000000, 2000000000, 1000000000), -1);  // does not fit
  EXPECT_EQ(MulDiv(2000000000, 3, 4), 1500000000);             // 64-bit intermediate
  EXPECT_EQ(Div(7, -2), -3);
  EXPECT_EQ(Mod(-7, 2), -1);
  EXPECT_EQ(Div(7, 0), 0);
}

TEST(FloatText, GeneralFormat) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {
      {0, "0"},          {1.5, "1.5"},         {-2.25, "-2.25"},    {100, "100"},
      {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"}, {0.0001, "0.0001"}, {0.00001, "1E-5"},
      {1.5e-7, "1.5E-7"}, {1e14, "100000000000000"}, {1.5e15, "1.5E15"}, {1e20, "1E20"},
      {123456789012345678.0, "1.23456789012346E17"}, {2.54, "2.54"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStrG(c.x).toStdString(), c.text);
}

TEST(FloatText, ScriptNumbersIgnoreTheLocale) {
  plyvane::test::CommaLocaleScope comma;
  if (!comma.active()) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
  EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
  EXPECT_EQ(FloatToStrG(1.5), QStringLiteral("1.5"));
  double v = 0;
  ASSERT_TRUE(TryStrToFloat(QStringLiteral("2.75"), v));
  EXPECT_DOUBLE_EQ(v, 2.75);
  EXPECT_FALSE(TryStrToFloat(QStringLiteral("2,75"), v));
}

TEST(FloatText, Parsing) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5},  {" -2 ", true, -2},  {"+3", true, 3},   {".5", true, 0.5}, {"1.", true, 1},
      {"1e3", true, 1000}, {"1E-2", true, 0.01}, {"", false, 0},   {"1,5", false, 0}, {"abc", false, 0},
      {"1e", false, 0},    {"-", false, 0},      {"1.5x", false, 0}, {"1e999", false, 0},
  };
  for (const Case& c : cases) {
    double v = 0;
    EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  struct IntCase {
    const char* text;
    bool ok;
    int value;
  } ints[] = {
      {"42", true, 42},  {"  -7", true, -7},      {"$1F", true, 31},        {"0x10", true, 16},
      {"7 ", true, 7},   {"", false, 0},          {"2147483648", false, 0}, {"-2147483648", true, INT_MIN},
      {"1.0", false, 0}, {"$FFFFFFFF", true, -1}, {" +8  ", true, 8},       {"  ", false, 0},
      {"7 x", false, 0}, {"7 7", false, 0},
  };
  for (const IntCase& c : ints) {
    int v = 0;
    EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(RandomGen, FollowsTheFixedFormula) {
  TRandomGen g(12345);
  quint32 seed = 12345;
  for (int i = 0; i < 20; ++i) {
    seed = seed * 134775813u + 1u;
    const int expected = int((quint64(seed) * 6u) >> 32);
    EXPECT_EQ(g.Random(6), expected);
  }
  // Known values of the formula: seed 0 gives 1, then 134775814.
  TRandomGen z(0);
  z.Random(10);
  EXPECT_EQ(z.Seed(), 1u);
  z.Random(10);
  EXPECT_EQ(z.Seed(), 134775814u);
  EXPECT_EQ(TRandomGen(1).Random(0), 0);
}

// SEED 0 and SEEDRANGE 0 draw fresh seeds card after card, many within one
// millisecond: each must be a seed of its own.
TEST(RandomGen, FreshSeedsDrawnInARowAllDiffer) {
  QSet<quint32> seeds;
  TRandomGen g;
  for (int i = 0; i < 1000; ++i) {
    const quint32 seed = g.Randomize();
    EXPECT_EQ(g.Seed(), seed);
    seeds.insert(seed);
  }
  EXPECT_EQ(seeds.size(), 1000);
}

TEST(ColorType, ConvertsExplicitlyToQRgb) {
  const TColor c = RGBColor(0x12, 0x34, 0x56);
  EXPECT_EQ(c.value, 0x563412u);
  EXPECT_EQ(ColorToQRgb(c), 0xFF123456u);
  EXPECT_EQ(QRgbToColor(0x80ABCDEFu), RGBColor(0xAB, 0xCD, 0xEF));
}

TEST(Paths, SeparatorsAndNameParts) {
  EXPECT_EQ(NormalizeSeparators(QStringLiteral("img\\a\\b.png")), QStringLiteral("img/a/b.png"));
  // The codes a brace block that is no expression leaves are braces again,
  // not folders below the root.
  EXPECT_EQ(NormalizeSeparators(QStringLiteral("\\123\\out/\\125\\card.png")), QStringLiteral("{out/}card.png"));
  EXPECT_EQ(ExtractFileName(QStringLiteral("img\\a/b.png")), QStringLiteral("b.png"));
  EXPECT_EQ(ExtractFilePath(QStringLiteral("img\\a/b.png")), QStringLiteral("img\\a/"));
  EXPECT_EQ(ExtractFileExt(QStringLiteral("dir.x/name")), QString());
  EXPECT_EQ(ExtractFileExt(QStringLiteral("deck.voz")), QStringLiteral(".voz"));
  EXPECT_EQ(ChangeFileExt(QStringLiteral("a/deck.voz"), QStringLiteral(".ini")), QStringLiteral("a/deck.ini"));
  EXPECT_TRUE(IsDriveLetterPath(QStringLiteral("C:\\img\\a.png")));
}

// A file in the deck's folder or below it is written relative to the
// script; any other keeps its full name.
TEST(Paths, ScriptNamesAreRelativeInsideTheDecksFolder) {
  const struct {
    const char* folder;
    const char* file;
    const char* name;
  } cases[] = {
      {"/d/deck", "/d/deck/data.csv", "data.csv"},           {"/d/deck", "/d/deck/pics/a.png", "pics/a.png"},
      {"/d/deck/", "/d/deck/pics/a.png", "pics/a.png"},      {"/d/deck", "/d/other/data.csv", "/d/other/data.csv"},
      {"/d/deck", "/d/deck2/data.csv", "/d/deck2/data.csv"}, {"", "/d/deck/data.csv", "/d/deck/data.csv"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScriptFileName(QString::fromLatin1(c.folder), QString::fromLatin1(c.file)), QString::fromLatin1(c.name))
        << c.file;
}

TEST(Paths, ResolvesAgainstTheWorkingFolderWithCaseFallback) {
  const QString dir = QDir(plyvane::test::ScratchDir()).filePath(QStringLiteral("deck"));
  QDir().mkpath(dir + QStringLiteral("/Images"));
  QFile f(dir + QStringLiteral("/Images/Hero.PNG"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  EXPECT_EQ(FindExistingFile(dir, QStringLiteral("Images\\Hero.PNG")), dir + QStringLiteral("/Images/Hero.PNG"));
  EXPECT_EQ(FindExistingFile(dir, QStringLiteral("Images/hero.png")), dir + QStringLiteral("/Images/Hero.PNG"));
  EXPECT_EQ(FindExistingFile(dir, QStringLiteral("Images/other.png")), QString());
  EXPECT_EQ(ResolveFileName(dir, QStringLiteral("Images/other.png")), dir + QStringLiteral("/Images/other.png"));
  EXPECT_EQ(FindExistingFile(dir, QStringLiteral("C:\\Images\\Hero.PNG")), QString());

  // Two files differing only in case: no guess is made.
  QFile g(dir + QStringLiteral("/Images/hero.png"));
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.close();
  EXPECT_EQ(FindExistingFile(dir, QStringLiteral("Images/HERO.png")), QString());
}
