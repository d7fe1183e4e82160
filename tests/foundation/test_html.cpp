#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/u_Function_Html.h"

namespace {

struct TextCase {
  const char* in;
  const char* out;
};

using plyvane::test::U;

TEST(CharCodes, DecodeEscapes) {
  const TextCase cases[] = {
      {"a\\59\\b", "a;b"},
      {"\\65\\", "A"},
      {"\\128\\", "\u20AC"},  // codes are Windows-1252 bytes
      {"\\233\\", "\u00E9"},
      {"\\8364\\", "\u20AC"},  // codes beyond a byte are code points
      {"\\\\", "\\"},
      {"\\ \\", "\\"},
      {"\\x41\\", "A"},
      {"\\$41\\", "A"},
      {"\\0x41\\", "A"},
      {"\\ 66 \\", "B"},
      {"\\abc\\", "\\abc\\"},
      {"\\x\\", "\\x\\"},
      {"a\\b", "a\\b"},
      {"\\q\\65\\", "\\qA"},  // the second backslash opens the next escape
      {"\\92\\92\\", "\\"},   // a decoded backslash does too
      {"\\34\\a\\44\\b\\59\\", "\"a,b;"},
      {"\\92\\ \\", "\\"},      // a decoded backslash closes an empty escape
      {"x\\92\\65\\y", "xAy"},  // and opens a code
      {"\\8364\\\\", "\u20AC\\"},
      {"\\1114111\\", "\U0010FFFF"},
      // A code of no character is the replacement character, never a NUL
      // that ends the line where it is written.
      {"a\\1114112\\b", "a\uFFFDb"},
      {"a\\55296\\b", "a\uFFFDb"},
      {"a\\xDC41\\b", "a\uFFFDb"},
      {"a\\0\\b", "a\uFFFDb"},
      {"a\\-256\\b", "a\uFFFDb"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(DecodeHtmlCharCodes(U(c.in)), U(c.out)) << c.in;
    EXPECT_EQ(DecodeFileCharCodes(U(c.in)), U(c.out)) << c.in;
  }
}

// A text of many escapes (what a sequence can expand to) is decoded in one
// pass: rewriting it in place once per escape never ended on a few megabytes.
TEST(CharCodes, LongTextsDecodeInOnePass) {
  const int n = 400000;
  EXPECT_EQ(DecodeHtmlCharCodes(QStringLiteral("\\65\\").repeated(n)), QString(n, QLatin1Char('A')));
  EXPECT_EQ(DecodeHtmlCharCodes(QStringLiteral("\\q").repeated(n)), QStringLiteral("\\q").repeated(n));
}

TEST(CharCodes, EscapeSeparatorsRoundTrips) {
  EXPECT_EQ(EscapeSeparators("a,b", QString(), true, false), U("a\\44\\b"));
  EXPECT_EQ(EscapeSeparators("\"x\";y", QString(), true, false), U("\\34\\x\\34\\\\59\\y"));
  EXPECT_EQ(EscapeSeparators("a,b|c", "|", false, true), U("a,b\\124\\c"));
  EXPECT_EQ(EscapeSeparators(U("\u20AC\u0150"), U("\u20AC\u0150"), false, true), U("\\128\\\\336\\"));

  const QString samples[] = {U("a,b;\"c\""), U("x|y\u20AC\u0150,z")};
  for (const QString& s : samples) {
    const QString extra = U("|\u20AC\u0150");
    const QString escaped = EscapeSeparators(s, extra, true, true);
    EXPECT_FALSE(escaped.contains(QLatin1Char(',')));
    EXPECT_EQ(DecodeSeparatorEscapes(escaped, extra, true, true), s);
    EXPECT_EQ(DecodeHtmlCharCodes(escaped), s);
    // Only the asked-for escapes turn back.
    EXPECT_EQ(DecodeSeparatorEscapes(escaped, extra, true, false).contains(QLatin1String("\\124\\")),
              s.contains(QLatin1Char('|')));
  }
  EXPECT_EQ(EscapeCellText(U("a\r\nb,c&lt;d&gt;"), "<br>", QString(), true, false), U("a<br>b\\44\\c<d&gt\\59\\"));
}

TEST(CharCodes, TrailingBlanksAndFieldNames) {
  EXPECT_EQ(EscapeTrailingBlanks("ab  "), U("ab\\32\\\\32\\"));
  EXPECT_EQ(EscapeTrailingBlanks("  "), U("\\32\\\\32\\"));
  EXPECT_EQ(EscapeTrailingBlanks(" a\t"), U(" a\t"));
  EXPECT_EQ(SanitizeFieldName(U("Card name, [x] {y};\"z\"")), U("Card_name_x_yz"));
}

TEST(Html, DecodeEntities) {
  const TextCase cases[] = {
      {"&#65;&#x42;&amp;&other", "AB&&other"},
      {"&and", "&and"},
      {"&lt;b&gt;", "<b>"},
      {"&nbsp;", " "},
      {"&quot;x&quot;", "\"x\""},
      {"&AMP;", "&AMP;"},  // entities are case-sensitive
      {"&#X43;&#$44;&#0x45;", "CDE"},
      {"&#65abc;z", "Az"},    // the number stops at the first character that does not fit
      {"&#70", "F"},          // a number may end the text
      {"&#128;", "\u20AC"},   // byte codes through Windows-1252
      {"&#8364;", "\u20AC"},  // code points beyond a byte
      {"&#x1F600;", "\U0001F600"},
      {"a&", "a&"},
      {"a&#0;b", "a&#0;b"},  // 0 names no character and stays as written
      // Any other number of no character is the replacement character.
      {"a&#1114112;b&#1114113;c", "a\uFFFDb\uFFFDc"},
      {"a&#xD841;b&#99999999999999999999;c", "a\uFFFDb\uFFFDc"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(DecodeHtmlEntities(U(c.in)), U(c.out)) << c.in;
}

TEST(Html, EntityTextQuotingAndLines) {
  const TextCase entities[] = {
      {"a\u20AC", "a&#x20AC;"},
      {"\u00E9", "&#xE9;"},
      {"\U0001F600!", "&#x1F600;!"},
  };
  for (const TextCase& c : entities) EXPECT_EQ(WideToEntityText(U(c.in)), U(c.out)) << c.in;
  QString lone = QStringLiteral("x");
  lone += QChar(0xD800);
  EXPECT_EQ(WideToEntityText(lone), U("x&#xFFFD;"));

  EXPECT_EQ(QuoteAttr("Arial"), U("'Arial'"));
  EXPECT_EQ(QuoteAttr("Joe's"), U("&quot;Joe's&quot;"));
  EXPECT_EQ(LeadingBlanksToNbsp(U(" \ta b")), U("&nbsp;&nbsp;a b"));

  EXPECT_EQ(VerticalText("abc", false), U("a\rb\rc"));
  EXPECT_EQ(VerticalText("abc", true), U("a<br>b<br>c"));
  EXPECT_EQ(VerticalText("a&amp;b", true), U("a<br>&amp;<br>b"));
  EXPECT_EQ(VerticalText("<b>ab</b>", true), U("<b>a<br>b<br></b>"));
  EXPECT_EQ(VerticalText("", true), QString());
  // A character beyond U+FFFF is one character: its two halves share a line.
  EXPECT_EQ(VerticalText(U("a\U0001F600b"), false), U("a\r\U0001F600\rb"));
  EXPECT_EQ(VerticalText(U("a\U0001F600b"), true), U("a<br>\U0001F600<br>b"));
}

TEST(Html, EngineSpecificCss) {
  const struct {
    int engine;
    const char* hyphens;
    const char* transform;
    const char* origin;
    const char* pixelated;
    double scale;
  } cases[] = {
      {0, "hyphens", "transform", "transform-origin", "image-rendering: crisp-edges; ", 1.002},
      {1, "hyphens", "display: inline-block; transform", "transform-origin", "image-rendering: crisp-edges; ",
       1.008012},
      {2, "-ms-hyphens", "-ms-transform", "-ms-transform-origin", "-ms-interpolation-mode: nearest-neighbor; ", 1.002},
      {3, "-webkit-hyphens", "display: inline-block; -webkit-transform", "-webkit-transform-origin",
       "image-rendering: crisp-edges; ", 1.002},
      {7, "hyphens", "transform", "transform-origin", "", 1.002},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CssHyphensProperty(c.engine), U(c.hyphens));
    EXPECT_EQ(CssTransformProperty(c.engine), U(c.transform));
    EXPECT_EQ(CssTransformOriginProperty(c.engine), U(c.origin));
    EXPECT_EQ(CssPixelatedRendering(c.engine), U(c.pixelated));
    EXPECT_DOUBLE_EQ(HtmlScaleFactor(c.engine), c.scale);
  }
}

TEST(Utf8, LinesDecodeToTextOrEntities) {
  QList<QByteArray> lines = {QByteArray("\xEF\xBB\xBF"
                                        "caf\xC3\xA9"),
                             QByteArray("\xE2\x82\xAC"), QByteArray("\x80x\xFFy"), QByteArray("a\xC3"),
                             QByteArray("\xC3(")};
  EXPECT_TRUE(HasUtf8Bom(lines[0]));
  const QStringList ansi = Utf8LinesToAnsi(lines);
  EXPECT_FALSE(HasUtf8Bom(lines[0]));  // removed from the given list
  EXPECT_EQ(ansi, (QStringList{U("caf\u00E9"), U("\u20AC"), U("xy"), U("a"), U("(")}));

  QList<QByteArray> more = {QByteArray("\xE2\x82\xAC \xC3\xA9 \xF0\x9F\x98\x80")};
  EXPECT_EQ(Utf8LinesToEntities(more), QStringList{U("&#8364; &#233; &#128512;")});
  QList<QByteArray> none;
  EXPECT_TRUE(Utf8LinesToAnsi(none).isEmpty());
}

TEST(Bits, ByteAndBitTexts) {
  EXPECT_EQ(ByteToBits(65), U("01000001"));
  EXPECT_EQ(ByteToBits(0), U("00000000"));
  EXPECT_EQ(BitsToInt("01000001"), 65);
  EXPECT_EQ(BitsToInt("1x1"), 5);
  EXPECT_EQ(BitsToInt(""), 0);
}

}  // namespace
