// Typographic punctuation: the text a typesetter would write for straight
// quotes, double and triple hyphens and three dots, in plain text and in
// HTML (whose tags, comments, entities and code stay as written).
#include <gtest/gtest.h>

#include "foundation/u_Function_Typography.h"

namespace {

struct TypographyCase {
  const char* input;   // UTF-8
  const char* output;  // UTF-8
};

void ExpectAll(std::initializer_list<TypographyCase> cases, bool markup) {
  for (const TypographyCase& c : cases) {
    EXPECT_EQ(SmartTypography(QString::fromUtf8(c.input), markup), QString::fromUtf8(c.output))
        << (markup ? "html: " : "text: ") << c.input;
  }
}

}  // namespace

TEST(Typography, PlainTextQuotesDashesAndEllipses) {
  ExpectAll(
      {
          // Double quotes open at a word's start and close at its end.
          {"\"Draw two\"", "“Draw two”"},
          {"Say \"yes\" now.", "Say “yes” now."},
          {"(\"a\") [\"b\"]", "(“a”) [“b”]"},
          {"\"Wait...\"", "“Wait…”"},
          {"end.\"", "end.”"},
          // Single quotes, apostrophes inside and before a word.
          {"'Hi'", "‘Hi’"},
          {"don't", "don’t"},
          {"rock'n'roll", "rock’n’roll"},
          {"the players' hands", "the players’ hands"},
          {"the '90s", "the ’90s"},
          {"It's 'the' end", "It’s ‘the’ end"},
          // Nested quotes.
          {"\"He said 'no' twice.\"", "“He said ‘no’ twice.”"},
          {"\"'Yes,' she said\"", "“‘Yes,’ she said”"},
          {"'\"x\"'", "‘“x”’"},
          // A quote after a line break or a dash opens.
          {"a\n\"b\"", "a\n“b”"},
          {"a—\"b\"", "a—“b”"},
          {"word--\"quote\"", "word–“quote”"},
          // Dashes and ellipses; other runs stay as written.
          {"1--3", "1–3"},
          {"wait---what", "wait—what"},
          {"a - b", "a - b"},
          {"----", "----"},
          {"-----", "-----"},
          {"and...", "and…"},
          {"..", ".."},
          {"....", "...."},
          {"a.b", "a.b"},
          // Entities are copied, so &quot; stays a straight quote.
          {"&quot;x&quot;", "&quot;x&quot;"},
          {"&#34;--&#x22;", "&#34;–&#x22;"},
          {"A & B's", "A & B’s"},
          {"&nbsp;\"q\"", "&nbsp;“q”"},
          // Lone quotes and empty text.
          {"\"", "”"},
          {"' ", "’ "},
          {"", ""},
      },
      false);
}

TEST(Typography, HtmlKeepsTagsAttributesCommentsAndCode) {
  ExpectAll(
      {
          {"<b>\"Bold\"</b>", "<b>“Bold”</b>"},
          {"\"<i>It's</i>\"", "“<i>It’s</i>”"},
          // Attribute values, quoted either way, even holding '>' or "--".
          {"<font color=\"#FF0000\">'red'</font>", "<font color=\"#FF0000\">‘red’</font>"},
          {"<span title='a -- b > c...'>x--y</span>", "<span title='a -- b > c...'>x–y</span>"},
          {"<img src=\"a.png\" alt=\"don't\"/>", "<img src=\"a.png\" alt=\"don't\"/>"},
          // Comments and code stay as written.
          {"<!-- \"x\" -- y -->\"z\"", "<!-- \"x\" -- y -->“z”"},
          {"<code>a--b \"c\"</code> \"d\"", "<code>a--b \"c\"</code> “d”"},
          {"<pre>'x'...</pre>'y'", "<pre>'x'...</pre>‘y’"},
          {"<style>p{font-family:\"A\"}</style>\"q\"", "<style>p{font-family:\"A\"}</style>“q”"},
          // A quote after a line break or paragraph tag opens; after an
          // inline tag the text before it decides.
          {"end<br>\"New\"", "end<br>“New”"},
          {"<p>a</p><p>\"b\"</p>", "<p>a</p><p>“b”</p>"},
          {"<b>word</b>\" next", "<b>word</b>” next"},
          // Entities, and '<' that starts no tag.
          {"&quot;x&quot; &amp; 'y'", "&quot;x&quot; &amp; ‘y’"},
          {"a < b -- \"c\"", "a < b – “c”"},
          // A tag or comment that never ends holds the rest of the text.
          {"\"a\" <b title=\"x -- \"y\"", "“a” <b title=\"x -- \"y\""},
          {"'a' <!-- \"b\"", "‘a’ <!-- \"b\""},
      },
      true);
}

// Without markup a '<' is a character like any other.
TEST(Typography, PlainTextHasNoTags) {
  ExpectAll({{"<b> \"x\"</b>", "<b> “x”</b>"}, {"1 < 2 -- 'ok'", "1 < 2 – ‘ok’"}}, false);
}

// Long texts of every kind are worked in one pass.
TEST(Typography, LongTextsStayLinear) {
  const QString many = QString(QStringLiteral("<a='")).repeated(20000);
  EXPECT_EQ(SmartTypography(many, true), many);
  const QString dots = QString(QStringLiteral("...\"'--")).repeated(20000);
  EXPECT_EQ(SmartTypography(dots, false).size(), 4 * 20000);
}
