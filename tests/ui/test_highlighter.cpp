/*
 * Checks how TSynGeneralSyn cuts lines into tokens and how TScriptHighlighter turns the tokens
 * into text formats. The tokenizer tests send a line through Pieces, which calls TokenizeLine and
 * returns (text, kind) pairs to compare with the expected ones. The int state goes in by
 * reference: it brings in what the previous line left open and takes out what the next line needs,
 * so lines must be fed in document order. ScriptSyntax gives a tokenizer configured for scripts; a
 * bare TSynGeneralSyn serves where a test sets the options itself. The last test reads the formats
 * back from a QTextDocument.
 */
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "ui/u_ScriptHighlighter.h"
#include "ui/u_TSynGeneralSyn.h"

// googletest finds PrintTo by argument-dependent lookup, which does not look into the unnamed
// namespace below; defined there, it would not be used. With it a failed comparison prints the
// number of the kind.
inline void PrintTo(TtkTokenKind kind, std::ostream* os) {
  *os << "kind " << int(kind);
}

namespace {

using K = TtkTokenKind;
using Piece = std::pair<QString, TtkTokenKind>;

// The tokens of a line as (text, kind), checking that they cover the line without gaps.
std::vector<Piece> Pieces(const TSynGeneralSyn& syn, const QString& line, int& state) {
  std::vector<Piece> pieces;
  int next = 0;
  for (const TSynToken& t : syn.TokenizeLine(line, state)) {
    // Start must be the end of the token before, so an overlap fails here as well as a gap.
    EXPECT_EQ(t.Start, next) << line.toStdString();
    // A token of no length would let the position check pass without moving on in the line.
    EXPECT_GT(t.Length, 0) << line.toStdString();
    pieces.emplace_back(line.mid(t.Start, t.Length), t.Kind);
    next = t.Start + t.Length;
  }
  // Catches a tail left without a token. For an empty line next stays 0 and the result is empty.
  EXPECT_EQ(next, line.size()) << line.toStdString();
  return pieces;
}

// For a line that stands alone: it starts with nothing open, and the state it ends with is
// dropped.
std::vector<Piece> Pieces(const TSynGeneralSyn& syn, const QString& line) {
  int state = TSynGeneralSyn::InitialState();
  return Pieces(syn, line, state);
}

// The style picks the comment character: 0 the apostrophe, 1 the semicolon, 2 neither of them.
TSynGeneralSyn ScriptSyntax(int commentStyle) {
  TSynGeneralSyn syn;
  ConfigureScriptSyntax(syn, commentStyle);
  return syn;
}

// The character that opens no comment under a style comes out as a tkUnknown token, and the text
// after it is cut into words as usual.
TEST(ScriptTokenizer, CommentsFollowTheConfiguredCharacter) {
  struct Case {
    int style;
    QString line;
    std::vector<Piece> expected;
  };
  const std::vector<Case> cases = {
      {1,
       "RECTANGLE=1,0,0,1,1,#FF0000 ;frame",
       {{"RECTANGLE", K::tkKey}, {"=", K::tkUnknown}, {"1", K::tkNumber}, {",", K::tkUnknown}, {"0", K::tkNumber},
        {",", K::tkUnknown}, {"0", K::tkNumber}, {",", K::tkUnknown}, {"1", K::tkNumber}, {",", K::tkUnknown},
        {"1", K::tkNumber}, {",", K::tkUnknown}, {"#FF0000", K::tkNumber}, {" ", K::tkSpace},
        {";frame", K::tkComment}}},
      {0,
       "RECTANGLE=1 ;note",
       {{"RECTANGLE", K::tkKey}, {"=", K::tkUnknown}, {"1", K::tkNumber}, {" ", K::tkSpace}, {";", K::tkUnknown},
        {"note", K::tkIdentifier}}},
      {0, "' a whole line", {{"' a whole line", K::tkComment}}},
      {0, "TEXT=1 'after, \"quoted\"", {{"TEXT", K::tkKey}, {"=", K::tkUnknown}, {"1", K::tkNumber},
                                          {" ", K::tkSpace}, {"'after, \"quoted\"", K::tkComment}}},
      {1, "'x", {{"'", K::tkUnknown}, {"x", K::tkIdentifier}}},
      // The custom style opens no comment in the editor.
      {2, "'a;b", {{"'", K::tkUnknown}, {"a", K::tkIdentifier}, {";", K::tkUnknown}, {"b", K::tkIdentifier}}},
      // Inside a string the comment characters are text.
      {0, "TEXT=\"it's; here\",0", {{"TEXT", K::tkKey}, {"=", K::tkUnknown}, {"\"it's; here\"", K::tkString},
                                      {",", K::tkUnknown}, {"0", K::tkNumber}}},
      {1, "\";\";x", {{"\";\"", K::tkString}, {";x", K::tkComment}}},
  };
  // The style is part of the tokenizer's set-up, so each case gets a tokenizer of its own.
  for (const Case& c : cases) {
    const TSynGeneralSyn syn = ScriptSyntax(c.style);
    EXPECT_EQ(Pieces(syn, c.line), c.expected) << "style " << c.style << ": " << c.line.toStdString();
  }
}

TEST(ScriptTokenizer, WordsNumbersAndStrings) {
  const TSynGeneralSyn syn = ScriptSyntax(1);
  struct Case {
    QString line;
    std::vector<Piece> expected;
  };
  // A number ends at the first character that cannot belong to it, and the rest starts a new
  // token: "0x1Fg" gives 0x1F and g, "3D" gives 3 and D. A keyword must match the whole word, so
  // "Rectangle2" is a plain identifier.
  const std::vector<Case> cases = {
      // Keywords in any case; the vocabulary's functions and parameter words too.
      {"rectangle Rectangle2 CENTER autolabel",
       {{"rectangle", K::tkKey}, {" ", K::tkSpace}, {"Rectangle2", K::tkIdentifier}, {" ", K::tkSpace},
        {"CENTER", K::tkKey}, {" ", K::tkSpace}, {"autolabel", K::tkKey}}},
      // A file name is one word: the point, "#", "%" and "\" continue a word.
      {"IMAGE.PNG a\\b_c%#1", {{"IMAGE.PNG", K::tkIdentifier}, {" ", K::tkSpace}, {"a\\b_c%#1", K::tkIdentifier}}},
      {"0x1Fg", {{"0x1F", K::tkNumber}, {"g", K::tkIdentifier}}},
      {"1..", {{"1", K::tkNumber}, {".", K::tkUnknown}, {".", K::tkUnknown}}},
      {"1.5E3 3D", {{"1.5E3", K::tkNumber}, {" ", K::tkSpace}, {"3", K::tkNumber}, {"D", K::tkIdentifier}}},
      {"#12G", {{"#12", K::tkNumber}, {"G", K::tkIdentifier}}},
      {"$12x $", {{"$12", K::tkString}, {"x", K::tkIdentifier}, {" ", K::tkSpace}, {"$", K::tkString}}},
      {"\"a\"\"b\" c", {{"\"a\"\"b\"", K::tkString}, {" ", K::tkSpace}, {"c", K::tkIdentifier}}},
      {"\"\"x", {{"\"\"", K::tkString}, {"x", K::tkIdentifier}}},
      {"\t  (a)", {{"\t  ", K::tkSpace}, {"(", K::tkSymbol}, {"a", K::tkIdentifier}, {")", K::tkUnknown}}},
      {"{x}/", {{"{", K::tkSymbol}, {"x", K::tkIdentifier}, {"}", K::tkUnknown}, {"/", K::tkSymbol}}},
      {"a\r\nb", {{"a", K::tkIdentifier}, {"\r\n", K::tkSpace}, {"b", K::tkIdentifier}}},
      {QString::fromUtf8("é§"), {{QString::fromUtf8("é"), K::tkUnknown}, {QString::fromUtf8("§"), K::tkUnknown}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Pieces(syn, c.line), c.expected) << c.line.toStdString();
}

TEST(ScriptTokenizer, StateCarriedToTheNextLine) {
  TSynGeneralSyn script = ScriptSyntax(1);

  // A string left open ends with its line.
  int state = TSynGeneralSyn::InitialState();
  // The open string takes in " ;x" too: the semicolon starts no comment inside it.
  EXPECT_EQ(Pieces(script, "TEXT=\"abc ;x", state),
            (std::vector<Piece>{{"TEXT", K::tkKey}, {"=", K::tkUnknown}, {"\"abc ;x", K::tkString}}));
  // With the state back at its start, ENDIF on the next line is read as a keyword and not as more
  // of the string.
  EXPECT_EQ(state, TSynGeneralSyn::InitialState());
  EXPECT_EQ(Pieces(script, "ENDIF", state), (std::vector<Piece>{{"ENDIF", K::tkKey}}));

  // Multi-line strings continue with the delimiter that opened them.
  TSynGeneralSyn general;
  general.StringDelim = TStringDelim::sdSingleAndDoubleQuote;
  general.StringMultiLine = true;
  state = TSynGeneralSyn::InitialState();
  EXPECT_EQ(Pieces(general, "x 'a\"", state),
            (std::vector<Piece>{{"x", K::tkIdentifier}, {" ", K::tkSpace}, {"'a\"", K::tkString}}));
  // The state also has to tell which delimiter is open, so RangeOf is needed to compare the range
  // alone. The next text line shows why: it must pass over the double quote and end the string at
  // the apostrophe.
  EXPECT_EQ(TSynGeneralSyn::RangeOf(state), rsString);
  // An empty line has no tokens but must hand the open string on unchanged.
  EXPECT_EQ(Pieces(general, "", state), std::vector<Piece>{});
  EXPECT_EQ(Pieces(general, "b\" c' d", state),
            (std::vector<Piece>{{"b\" c'", K::tkString}, {" ", K::tkSpace}, {"d", K::tkIdentifier}}));
  EXPECT_EQ(state, TSynGeneralSyn::InitialState());

  // Block comments of the three kinds stay open to the next line.
  general.Comments = csAnsiStyle | csPasStyle | csCStyle | csCPPStyle;
  struct Case {
    QString first, second;
    int range;
    std::vector<Piece> firstPieces, secondPieces;
  };
  const std::vector<Case> cases = {
      {"a (* b", "c *) d", rsAnsi,
       {{"a", K::tkIdentifier}, {" ", K::tkSpace}, {"(* b", K::tkComment}},
       {{"c *)", K::tkComment}, {" ", K::tkSpace}, {"d", K::tkIdentifier}}},
      {"{ b", "}d", rsPasStyle, {{"{ b", K::tkComment}}, {{"}", K::tkComment}, {"d", K::tkIdentifier}}},
      {"/* b */ e /*", "*/", rsCStyle,
       {{"/* b */", K::tkComment}, {" ", K::tkSpace}, {"e", K::tkIdentifier}, {" ", K::tkSpace}, {"/*", K::tkComment}},
       {{"*/", K::tkComment}}},
  };
  for (const Case& c : cases) {
    // Each case starts afresh, so a comment left open by a failing case cannot spoil the next one.
    state = TSynGeneralSyn::InitialState();
    EXPECT_EQ(Pieces(general, c.first, state), c.firstPieces) << c.first.toStdString();
    // Unlike an open string, an open comment has nothing to remember but its kind, so here the
    // state equals the range itself.
    EXPECT_EQ(state, c.range);
    EXPECT_EQ(Pieces(general, c.second, state), c.secondPieces) << c.second.toStdString();
    EXPECT_EQ(state, TSynGeneralSyn::InitialState());
  }
  // With "(*" comments on, "(" followed by a point is still a symbol, and both characters go into
  // one token.
  EXPECT_EQ(Pieces(general, "(.x// y"),
            (std::vector<Piece>{{"(.", K::tkSymbol}, {"x", K::tkIdentifier}, {"// y", K::tkComment}}));
}

TEST(ScriptTokenizer, KeywordListAndOddSettings) {
  TSynGeneralSyn syn;
  // A new tokenizer has no keywords of its own; they come from SetKeyWords, AddKeyWord or
  // ConfigureScriptSyntax.
  EXPECT_EQ(Pieces(syn, "RECTANGLE"), (std::vector<Piece>{{"RECTANGLE", K::tkIdentifier}}));
  syn.SetKeyWords({"beta", "Alpha", "ALPHA"});
  // The list is kept in capitals, sorted and without duplicates: "Alpha" and "ALPHA" become one
  // entry.
  EXPECT_EQ(syn.KeyWords(), (QStringList{"ALPHA", "BETA"}));
  syn.AddKeyWord("gamma");
  syn.AddKeyWord("Beta");
  EXPECT_EQ(syn.KeyWords(), (QStringList{"ALPHA", "BETA", "GAMMA"}));
  EXPECT_TRUE(syn.IsKeyword("alpha"));
  EXPECT_FALSE(syn.IsKeyword(QString::fromUtf8("ALPHÄ")));

  // Default settings: apostrophe strings, "$" preprocessor when asked.
  syn.DetectPreprocessor = true;
  // A doubled apostrophe stays inside the string, and the "$" token runs to the end of the line,
  // blank included.
  EXPECT_EQ(Pieces(syn, "'it''s' $x y"),
            (std::vector<Piece>{{"'it''s'", K::tkString}, {" ", K::tkSpace}, {"$x y", K::tkPreprocessor}}));

  // An identifier set without letters, a line comment switch without a line
  // comment style, stray zero characters: every line still ends.
  syn.SetIdentifierChars(QStringLiteral("#"));
  syn.SetSemicolonComment(true);
  // No letter is in the identifier set, so "ab" falls into two tokens of one character; the
  // tokenizer must still move on at each.
  EXPECT_EQ(Pieces(syn, "ab;c"), (std::vector<Piece>{{"a", K::tkIdentifier}, {"b", K::tkIdentifier},
                                                     {";", K::tkSymbol}, {"c", K::tkIdentifier}}));
  const QString withZero = QStringLiteral("a") + QChar() + QStringLiteral("b");
  // QChar() is the character U+0000; it must count as a character of the line and not as its end.
  EXPECT_EQ(Pieces(syn, withZero).size(), 3u);
  // A state no earlier line would have left: it must be read as nothing open.
  int bogus = 0x7FFF00FF;
  EXPECT_EQ(Pieces(syn, "x", bogus), (std::vector<Piece>{{"x", K::tkIdentifier}}));
}

TEST(ScriptHighlighter, PaintsTokensAndFollowsCommentStyle) {
  TSynGeneralSyn syn = ScriptSyntax(1);
  TSynAttributes attributes;
  // The order, as the checks below show: numbers, strings, keywords, comments.
  attributes.SetEditorColors(RGBColor(1, 2, 3), RGBColor(4, 5, 6), RGBColor(7, 8, 9), RGBColor(10, 11, 12));
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("TEXT=1,\"ab\" ;note\n'x"));
  TScriptHighlighter highlighter(&doc, &syn, &attributes);
  // QSyntaxHighlighter puts its first pass off to the event loop, which does not run here, so the
  // formats must be made by hand before they are read.
  highlighter.rehighlight();

  // A syntax highlighter leaves the document's own character formats alone and puts its formats in
  // the block's layout, so they are looked up there. A column under no range gives an empty
  // format.
  auto formatAt = [&](int blockNumber, int column) {
    const QTextBlock block = doc.findBlockByNumber(blockNumber);
    for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
      if (column >= r.start && column < r.start + r.length) return r.format;
    }
    return QTextCharFormat();
  };
  EXPECT_TRUE(formatAt(0, 0).font().bold());
  EXPECT_EQ(formatAt(0, 0).foreground().color(), QColor(7, 8, 9));
  // Columns of the first line: 5 is the digit 1, 8 the "a" inside the quotes, 14 the "o" of
  // ";note".
  EXPECT_EQ(formatAt(0, 5).foreground().color(), QColor(1, 2, 3));
  EXPECT_EQ(formatAt(0, 8).foreground().color(), QColor(4, 5, 6));
  EXPECT_TRUE(formatAt(0, 14).fontItalic());
  EXPECT_EQ(formatAt(0, 14).foreground().color(), QColor(10, 11, 12));
  EXPECT_FALSE(formatAt(1, 0).fontItalic());

  // The highlighter was given the address of syn, so the change reaches it, but the text takes the
  // new formats only with the next pass.
  ApplyCommentStyle(syn, 0);
  highlighter.rehighlight();
  EXPECT_FALSE(formatAt(0, 14).fontItalic());
  EXPECT_TRUE(formatAt(1, 0).fontItalic());
}

}  // namespace
