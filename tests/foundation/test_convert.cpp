/*
 * Runs the conversion helpers on fixed inputs and compares their exact results, mostly through
 * tables whose rows a loop feeds to one helper. Rows sit beside the edge they guard: ties that
 * round to even, widths and quotients too large to hold, missing separators, unreadable text. One
 * test switches to a locale with a decimal comma to separate script numbers, which keep the dot,
 * from numbers shown to the user. The last test reseeds the shared program generator, so its draws
 * can be predicted from a second generator with the same seed.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <limits>

#include "TestSupport.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Random.h"

namespace {
// Stands for an optional "#" place left without a digit. It is a QString so that expected texts
// can be joined with "+": "##0.##" with 5 gives two of these and then "5", with neither point nor
// decimal places.
const QString kBlank(MaskBlankChar);
}

// A "0" place shows a digit even when the number has none there, while a "#" place may stay blank.
// Once one decimal is shown, the unused decimal places are blanks too, so 1.5 under "0.##" ends in
// one blank, yet 2 under "#.#" has none.
TEST(Convert, MasksNumbers) {
  struct Case {
    QString mask;
    double number;
    QString text;
  } cases[] = {
      {"000", 7, "007"},
      {"0.00", 2, "2.00"},
      {"#.#", 2, "2"},    // the decimal part is only a placeholder: no "."
      {"##", 123, "23"},  // digits beyond the places are dropped
      {"##0.##", 5, kBlank + kBlank + "5"},
      {"0.0", 2.75, "2.7"},  // decimals are cut, not rounded
      {"#,##0", 1234, "1,234"},
      {"(000)", 42, "(042)"},
      {"000", -5, "0-5"},  // the minus sign takes a place
      {"0.##", 1.5, "1.5" + kBlank},
      {"", 12, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatWithMask(c.mask, c.number), c.text) << c.mask.toStdString();
}

// The width counts only the digits before the decimal point. The sign and the decimals come on
// top, so -7 at width 3 takes four characters and -0.1 at width 4 becomes "-0000.1".
TEST(Convert, PadsNumbersAndTexts) {
  struct Case {
    int width;
    double number;
    QString text;
  } cases[] = {
      {3, -7, "-007"},         {3, 7.25, "007.25"},  {0, 0.5, "0.5"},
      {2, 123.125, "123.125"}, {4, -0.1, "-0000.1"}, {1, 1.1, "1.1"},  // 1.1's fraction is 0.100000000000000088...
  };
  for (const Case& c : cases) EXPECT_EQ(PadNumber(c.width, c.number), c.text) << c.number;

  // Padding never shortens: a text already longer than the width comes back whole.
  EXPECT_EQ(PadLeft(QStringLiteral("12345"), 3, u'0'), QStringLiteral("12345"));
  EXPECT_EQ(PadLeft(QStringLiteral("5"), 3, u'0'), QStringLiteral("005"));
  EXPECT_EQ(PadRight(QStringLiteral("ab"), 4, u'.'), QStringLiteral("ab.."));
  // A width of two billion is cut to MaxBuiltTextLength, which keeps a huge width from using up
  // the memory. PadNumber has the same ceiling.
  EXPECT_EQ(PadLeft(QStringLiteral("x"), 2000000000, u' ').size(), MaxBuiltTextLength);
  EXPECT_EQ(PadNumber(2000000000, 1).size(), MaxBuiltTextLength);
}

// Numbers are padded to eight characters so that comparing the keys as text follows the numeric
// order of non-negative numbers of up to eight digits.
TEST(Convert, SortKeys) {
  EXPECT_EQ(CardKey(42), QStringLiteral("00000042"));
  // The minus sign takes one of the eight characters, unlike in PadNumber, where it stands outside
  // the width.
  EXPECT_EQ(CardKey(-5), QStringLiteral("000000-5"));
  EXPECT_EQ(PadKey8(QStringLiteral("123456789")), QStringLiteral("123456789"));
  // The number is subtracted from 100000000, so larger numbers sort first: 100000000 - 5 is
  // 99999995. Only the file name follows, with the folder cut at a backslash or a slash.
  EXPECT_EQ(DescendingFileKey(QStringLiteral("C:\\img\\a.png"), 5), QStringLiteral("99999995a.png"));
  // 100000000 + 2147483648 is 2247483648, which does not fit a 32-bit int, so the subtraction has
  // to be done in a wider type. The key then has ten digits.
  EXPECT_EQ(DescendingFileKey(QStringLiteral("/tmp/b.png"), std::numeric_limits<int>::min()),
            QStringLiteral("2247483648b.png"));
  // The third number goes before the second in the key.
  EXPECT_EQ(TripleKey(1, 2, 3), QStringLiteral("000000010000000300000002"));
  // Centre (15, 25) in thousandths: x key 15000, y key 25000.
  EXPECT_EQ(FrameSortKey(QStringLiteral("10,20,10,10"), true), QStringLiteral("0002500000015000") + "10,20,10,10");
  // With false the x key leads, with true the y key. The frame text itself follows the sixteen
  // digits, which is what lets StripSortKey give it back.
  EXPECT_EQ(FrameSortKey(QStringLiteral("10,20,10,10"), false), QStringLiteral("0001500000025000") + "10,20,10,10");
  // Missing or unreadable parts count as 0: x is 0.5, or 500 thousandths, and y is 0.
  EXPECT_EQ(FrameSortKey(QStringLiteral("0.5,x"), false), QStringLiteral("0000050000000000") + "0.5,x");
  EXPECT_EQ(StripSortKey(FrameSortKey(QStringLiteral("1,2,3,4"), true)), QStringLiteral("1,2,3,4"));
}

TEST(Convert, ArithmeticHelpers) {
  EXPECT_EQ(RoundUpInt(2.0), 2);
  EXPECT_EQ(RoundUpInt(2.1), 3);
  // Rounding up goes towards the larger number, not away from zero.
  EXPECT_EQ(RoundUpInt(-2.5), -2);
  // A result beyond the int range stops at the largest int, because converting such a double
  // directly is undefined in C++.
  EXPECT_EQ(RoundUpInt(1e20), std::numeric_limits<int>::max());
  EXPECT_EQ(CeilInt(-0.5), 0);
  EXPECT_EQ(RescaleClamped(1, 3, 100), 33);
  EXPECT_EQ(RescaleClamped(1, 8, 4), 0);  // 0.5 rounds to even
  // 5 / 3 * 10 is about 16.7 and is held at the target range of 10. A source range of 0, in the
  // next line, gives 0 instead of a division by zero.
  EXPECT_EQ(RescaleClamped(5, 3, 10), 10);
  EXPECT_EQ(RescaleClamped(5, 0, 10), 0);
  EXPECT_EQ(RescaleClamped(2000000000, 1, 2000000000), 2000000000);  // no 32-bit overflow

  // With betweenOnly a gap counts only between two items, so the last one needs none: (10 + 0.5) /
  // 3.5 gives 3. Without it each item brings its own gap, and 10 / 3.5 gives 2. The tolerance lets
  // a quotient a hair below a whole number count as that number.
  struct Fit {
    bool betweenOnly, tolerance;
    double size, gap, length;
    int count;
  } fits[] = {
      {false, false, 3, 0.5, 10, 2},
      {true, false, 3, 0.5, 10, 3},
      {true, false, 3, 0.5, 2, 0},
      {true, false, 3, 0, 9, 3},
      {false, true, 0.1, 0, 0.3, 3},  // 0.3 / 0.1 is 2.9999999999999996
      {false, false, 0.1, 0, 0.3, 2},
      {true, false, 0, 0, 10, 0},
      {false, false, 0, 0, 10, 0},
      {true, false, 1, -1, 10, 0},
      {true, false, 1e-300, 0, 1e300, std::numeric_limits<int>::max()},
      {false, false, 1, 0, -5, 0},
  };
  // The rows near the end cover inputs without a usable quotient: an item and gap that add up to 0
  // give 0, a negative length gives 0, and a quotient too large for an int gives the largest int.
  for (const Fit& f : fits) {
    EXPECT_EQ(ItemsThatFit(f.betweenOnly, f.tolerance, f.size, f.gap, f.length), f.count)
        << f.size << " " << f.gap << " " << f.length << " between " << f.betweenOnly;
  }
  EXPECT_EQ(SelectStr(false, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b"));
}

TEST(Convert, TextHelpers) {
  // Positions count from 1, which leaves 0 free to mean "not found". An empty search text is not
  // found either.
  EXPECT_EQ(LastPos(QStringLiteral("/"), QStringLiteral("a/b/c")), 4);
  EXPECT_EQ(LastPos(QStringLiteral("x"), QStringLiteral("abc")), 0);
  EXPECT_EQ(LastPos(QString(), QStringLiteral("abc")), 0);
  // A dot before the last separator belongs to a folder name and is no extension. The next line
  // checks the same with a backslash and a file that has no extension.
  EXPECT_EQ(RemoveFileExt(QStringLiteral("dir.v2/card.png")), QStringLiteral("dir.v2/card"));
  EXPECT_EQ(RemoveFileExt(QStringLiteral("dir.v2\\card")), QStringLiteral("dir.v2\\card"));
  // A word starts after a space or a "|", and its remaining letters become small.
  EXPECT_EQ(CapitalizeWords(QStringLiteral("hELLO wORLD|fOO")), QStringLiteral("Hello World|Foo"));
  // Every letter with a single capital or small form, not only a to z.
  EXPECT_EQ(CapitalizeWords(QStringLiteral("éCOLE ñANDÚ|ßtraSSE")), QStringLiteral("École Ñandú|ßtrasse"));
  EXPECT_EQ(LettersUpper(QStringLiteral("héllo straße")), QStringLiteral("HÉLLO STRAßE"));
  EXPECT_EQ(LettersLower(QStringLiteral("ÉCOLE Ñ")), QStringLiteral("école ñ"));
  // The digit is replaced by 15 minus its value, so 0 becomes F and E (14) becomes 1. A small "e"
  // is not read as 14 and gives 0.
  EXPECT_EQ(InvertHexDigit(u'0'), QChar(u'F'));
  EXPECT_EQ(InvertHexDigit(u'E'), QChar(u'1'));
  EXPECT_EQ(InvertHexDigit(u'F'), QChar(u'0'));
  EXPECT_EQ(InvertHexDigit(u'e'), QChar(u'0'));
  EXPECT_EQ(ComplementColor(clBlack), clWhite);
  // Each channel becomes 255 minus its value, so 10 turns into 245.
  EXPECT_EQ(ComplementColor(RGBColor(10, 20, 30)), RGBColor(245, 235, 225));
  EXPECT_EQ(EscapeCharCodes(QStringLiteral("a,b"), QStringLiteral(",")), QStringLiteral("a\\44\\b"));
  // One pass: the backslashes of codes already written are not escaped again.
  EXPECT_EQ(EscapeCharCodes(QStringLiteral(",\\"), QStringLiteral(",\\")), QStringLiteral("\\44\\\\92\\"));
  // The euro sign is written with its Windows-1252 code 128, not with its Unicode number 8364.
  EXPECT_EQ(EscapeCharCodes(QString(QChar(0x20AC)), QString(QChar(0x20AC))), QStringLiteral("\\128\\"));
  const QString quoted = QStringLiteral("say \"hi\"");
  EXPECT_EQ(EscapeDoubleQuotes(quoted), QStringLiteral("say \\\"hi\\\""));
  EXPECT_EQ(UnescapeDoubleQuotes(EscapeDoubleQuotes(quoted)), quoted);
  // Tag names match in either case, and tags that do not belong to the set, such as the line
  // break, stay.
  EXPECT_EQ(StripInlineTags(QStringLiteral("<B>bold</b> <sup>2</SUP><br>")), QStringLiteral("bold 2<br>"));
  EXPECT_EQ(StripInlineTags(QStringLiteral("a<b")), QStringLiteral("a<b"));
  // Only breaks inside the named kind of list are turned into items. Those between the lists and
  // inside the "ol" list stay, and so does a break in a list that is never closed, as the next
  // check shows.
  EXPECT_EQ(
      BreaksToListItems(QStringLiteral("x<br><ul><li>a<BR>b</li></ul><br><ol><li>c<br>d</ol>"), QStringLiteral("ul")),
      QStringLiteral("x<br><ul><li>a</li><li>b</li></ul><br><ol><li>c<br>d</ol>"));
  EXPECT_EQ(BreaksToListItems(QStringLiteral("<ul>a<br>b"), QStringLiteral("ul")), QStringLiteral("<ul>a<br>b"));
  EXPECT_EQ(RectParenText(1, 2, 3, -4), QStringLiteral("(1)(2)(3)(-4)"));
}

TEST(Convert, NumberDigitsAndAngles) {
  // The sign and the decimals do not count, and 0 still has one digit. The 1e20 row is beyond the
  // 64-bit integers, so the count cannot go through one.
  EXPECT_EQ(IntegerDigitCount(-123.7), 3);
  EXPECT_EQ(IntegerDigitCount(0), 1);
  EXPECT_EQ(IntegerDigitCount(1e20), 21);
  EXPECT_EQ(DecimalDigitCount(1.25), 2);
  EXPECT_EQ(DecimalDigitCount(3), 0);
  EXPECT_EQ(DecimalDigitCount(-0.125), 3);
  // A fraction this close to the next whole number counts as having no decimals.
  EXPECT_EQ(DecimalDigitCount(0.9999999999999999), 0);
  EXPECT_EQ(DecimalPlaces(2.5), 1);
  EXPECT_EQ(DecimalPlaces(100), 0);
  EXPECT_EQ(ClampPercent(-5), 0);
  EXPECT_EQ(ClampPercent(150), 100);
  EXPECT_EQ(ClampPercent(42.5), 42.5);

  // Results lie from 0 to 360 with both ends allowed. Positive multiples of 360 end at 360, while
  // 0 and negative multiples end at 0.
  struct Angle {
    double in, out;
  } angles[] = {{-30, 330}, {360, 360}, {370, 10}, {0, 0}, {720, 360}, {-360, 0}, {-720, 0}, {1080.5, 0.5}};
  for (const Angle& a : angles) EXPECT_DOUBLE_EQ(NormalizeAngle(a.in), a.out) << a.in;
  // One turn at a time would never finish these.
  const double huge = NormalizeAngle(-1e300);
  EXPECT_TRUE(huge >= 0 && huge <= 360);
  // The remainder of infinity would be NaN, so infinity is expected to give 0.
  EXPECT_EQ(NormalizeAngle(std::numeric_limits<double>::infinity()), 0);
  // fmod(-360, 360) is negative zero, which compares equal to 0. Only signbit can tell that the
  // sign is gone.
  EXPECT_FALSE(std::signbit(NormalizeAngle(-360)));
}

TEST(Convert, PercentagesAndThousands) {
  // 1 of 8 is 12.5 percent. The first flag adds the percent sign, the second rounds to a whole
  // number, and a total of 0 gives "0%" instead of a division by zero.
  EXPECT_EQ(PercentText(8, true, false, 1), QStringLiteral("12.5%"));
  EXPECT_EQ(PercentText(8, false, true, 1), QStringLiteral("12"));  // 12.5 to even
  EXPECT_EQ(PercentText(0, true, true, 1), QStringLiteral("0%"));
  // The part is the product of the last two numbers: 3 * 5 of 200 is 7.5 percent.
  EXPECT_EQ(PercentOfProductText(200, false, false, 3, 5), QStringLiteral("7.5"));
  EXPECT_EQ(FloatToDotStrZero(0.0000000001), QStringLiteral("0"));
  EXPECT_EQ(FloatToDotStrZero(2.5), QStringLiteral("2.5"));
  EXPECT_EQ(ScaleNumberText(QStringLiteral("1.5"), 2), QStringLiteral("3"));
  EXPECT_EQ(ScaleNumberText(QStringLiteral("abc"), 2), QStringLiteral("abc"));
}

TEST(Convert, ScriptNumbersIgnoreACommaLocale) {
  plyvane::test::CommaLocaleScope comma;
  if (!comma.active()) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
  // Confirms that the comma really is in force; otherwise the checks for a dot below would prove
  // nothing.
  EXPECT_EQ(DecimalSepStr(), QStringLiteral(","));
  EXPECT_EQ(FloatToDotStr(1.5), QStringLiteral("1.5"));
  EXPECT_EQ(FloatToDotText(-0.25), QStringLiteral("-0.25"));
  EXPECT_EQ(FloatToDotStrZero(2.5), QStringLiteral("2.5"));
  EXPECT_EQ(ScaleNumberText(QStringLiteral("1.25"), 2), QStringLiteral("2.5"));
  EXPECT_EQ(FormatWithMask(QStringLiteral("0.00"), 3.5), QStringLiteral("3.50"));
  EXPECT_EQ(PadNumber(3, 7.25), QStringLiteral("007.25"));
  EXPECT_EQ(PercentText(8, false, false, 1), QStringLiteral("12.5"));
  EXPECT_EQ(DecimalPlaces(1.25), 2);
  // Numbers shown to the user do follow the locale.
  EXPECT_EQ(FormatThousands(1234567.5), QStringLiteral("1.234.568"));
  EXPECT_EQ(FormatThousandsInt(-1234), QStringLiteral("-1.234"));
}

TEST(Convert, TimeStamps) {
  const QDateTime when(QDate(2024, 3, 7), QTime(9, 5, 2, 45));
  // Milliseconds take four digits, so 45 is written "0045" and the stamp has 18 characters. Fixed
  // widths keep the text order equal to the time order.
  EXPECT_EQ(DateTimeStamp(when), QStringLiteral("202403070905020045"));
  // These helpers read the current time, so only the lengths can be checked. A part number outside
  // the known ones gives an empty text.
  EXPECT_EQ(TimeStamp().size(), 18);
  EXPECT_EQ(DatePart(1).size(), 4);
  EXPECT_EQ(DatePart(2).size(), 2);
  EXPECT_EQ(DatePart(4), QString());
  EXPECT_EQ(TimePart(3).size(), 2);
  EXPECT_EQ(TimePart(0), QString());
  EXPECT_EQ(TimeText().size(), 8);
}

TEST(Convert, RandomHexCharFollowsTheProgramGenerator) {
  // The same seed gives the same draw as the generator's own Random(16).
  TRandomGen reference(12345);
  // The order matters: a draw of 0 gives "1" and a draw of 9 gives "0".
  const QString digits = QStringLiteral("1234567890ABCDEF");
  ProgramRandom().SetSeed(12345);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(RandomHexChar(), digits[reference.Random(16)]);
}
