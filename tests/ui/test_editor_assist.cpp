#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <memory>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"
#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"
#include "mainwindow/u_EditorAssistUi.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_EditorAssist.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_frmColor.h"
#include "ui/u_frmExpression.h"
#include "ui/u_frmGameIcons.h"
#include "ui/u_frmGradient.h"
#include "ui/u_frmLabel.h"

using plyvane::test::ReadBytes;
using plyvane::test::ScratchDir;
using plyvane::test::WriteBytes;

namespace {

// ---------------------------------------------------------------------------
// The text rules

const QString kRect = QStringLiteral("RECTANGLE=1,0,0,6,9,#FF0000,#00FF00,3");

TEST(SyntaxHint, EachParameterOfARectangleLineIsNamed) {
  // Caret column inside each item, and the parameter the hint must name.
  struct Case {
    int column;
    const char* bold;
  };
  const Case cases[] = {
      {3, ""},            // on the keyword
      {11, "\"range\""},  // right after "="
      {13, "pos x"},
      {15, "pos y"},
      {17, "width"},
      {19, "height"},
      {21, "html color | html gradient"},
      {29, "html color | EMPTY"},
      {int(kRect.size()), "thickness"},
  };
  for (const Case& c : cases) {
    const TSyntaxHint h = SyntaxHintOfLine(kRect, c.column, false);
    ASSERT_EQ(h.Row, IndexOfKeywordName(QStringLiteral("RECTANGLE")));
    EXPECT_EQ(BoldHintItems(h.Text, h.First, h.Last), QString::fromUtf8(c.bold)) << "column " << c.column;
  }
}

TEST(SyntaxHint, FormatsRequiredPlainOptionalItalicCaretBold) {
  const TSyntaxHint h = SyntaxHintOfLine(kRect, 13, false);
  // Three required groups: the range, the position (four values) and the colour.
  EXPECT_EQ(h.Text, QStringLiteral("RECTANGLE=\"range\", pos x, pos y, width, height, html color | html gradient, "
                                   "{html color | EMPTY, thickness, angle, flag U}"));
  const QString html = FormatDirectiveHint(h.Text, h.First, h.Last);
  EXPECT_TRUE(html.startsWith(QStringLiteral("RECTANGLE=&quot;range&quot;, <b>pos x</b>, pos y")))
      << html.toStdString();
  EXPECT_TRUE(
      html.contains(QStringLiteral(", html color | html gradient, <i>html color | EMPTY</i>, <i>thickness</i>")));
  EXPECT_FALSE(html.contains(QLatin1Char('{')));
}

TEST(SyntaxHint, QuotesFramesCaseAndComments) {
  // A comma inside quotes does not count.
  const QString text = QStringLiteral("TEXT=1,\"a,b\",0");
  EXPECT_EQ(SyntaxHintOfLine(text, 10, false).First, 1);
  // A frame stands for the four position parameters: all bold on it, and
  // the parameters after it move up by three.
  const QString framed = QStringLiteral("RECTANGLE=1,<A>,#FF0000");
  TSyntaxHint h = SyntaxHintOfLine(framed, 13, false);
  EXPECT_EQ(BoldHintItems(h.Text, h.First, h.Last), QStringLiteral("pos x, pos y, width, height"));
  h = SyntaxHintOfLine(framed, int(framed.size()), false);
  EXPECT_EQ(BoldHintItems(h.Text, h.First, h.Last), QStringLiteral("html color | html gradient"));
  // The hint upper-cases the line; the lookup itself does not.
  const QString lower = QStringLiteral("rectangle=1,0,0,1,1");
  EXPECT_EQ(SyntaxHintOfLine(lower, 12, false).Row, IndexOfKeywordName(QStringLiteral("RECTANGLE")));
  EXPECT_EQ(FindDirectiveIndex(lower, false), 0);
  // Comment lines and unknown words show nothing.
  EXPECT_FALSE(SyntaxHintOfLine(QStringLiteral("'RECTANGLE=1"), 5, true).Visible());
  EXPECT_FALSE(SyntaxHintOfLine(QStringLiteral("HELLO=1"), 5, false).Visible());
  // A function line shows the function's syntax.
  const TSyntaxHint f = SyntaxHintOfLine(QStringLiteral("[a]=AUTOLABEL(1,2)"), 8, false);
  EXPECT_EQ(f.Row, 0);
  EXPECT_GT(f.Function, 0);
  EXPECT_TRUE(f.Visible());
}

TEST(LineMarks, BlockLinesAndBrackets) {
  EXPECT_TRUE(IsStructureLine(QStringLiteral("  if = [a] = 1")));
  EXPECT_TRUE(IsStructureLine(QStringLiteral("ENDIF")));
  EXPECT_FALSE(IsStructureLine(QStringLiteral("TEXT=1,IF")));
  EXPECT_EQ(LineKey(QStringLiteral("  Text = a b")), QStringLiteral("TEXT=AB"));
  const QString t = QStringLiteral("A=(1,[2],{3})");
  EXPECT_EQ(MatchingBracket(t, 2), 12);
  EXPECT_EQ(MatchingBracket(t, 12), 2);
  EXPECT_EQ(MatchingBracket(t, 5), 7);
  EXPECT_EQ(MatchingBracket(t, 0), -1);
  EXPECT_EQ(MatchingBracket(QStringLiteral("((x)"), 0), -1);
}

TEST(Completion, NamesLabelsAndFrames) {
  QStringList names;
  for (const QString& e : NameEntries(QStringLiteral("RECT"), false)) names.append(EntryInsertText(e));
  EXPECT_EQ(names.value(0), QStringLiteral("RECTANGLE"));
  EXPECT_TRUE(names.contains(QStringLiteral("ROUNDRECT")));
  EXPECT_FALSE(names.contains(QStringLiteral("ELLIPSE")));

  // The word before the caret picks directives before "=" and functions after it.
  TAutoScan s = ScanAutocomplete(QStringLiteral("  rect"), 6);
  EXPECT_EQ(s.Mode, TAutoMode::Name);
  EXPECT_EQ(s.Prefix, QStringLiteral("RECT"));
  EXPECT_EQ(s.Start, 2);
  s = ScanAutocomplete(QStringLiteral("[x]=autol"), 9);
  EXPECT_TRUE(s.Functions);
  // Right after "[" nothing is replaced; after "[" and two letters those three are.
  s = ScanAutocomplete(QStringLiteral("TEXT=1,["), 8);
  EXPECT_EQ(s.Mode, TAutoMode::Label);
  EXPECT_TRUE(s.Prefix.isEmpty());
  s = ScanAutocomplete(QStringLiteral("TEXT=1,[na"), 10);
  EXPECT_EQ(s.Prefix, QStringLiteral("[NA"));
  EXPECT_EQ(s.Start, 7);
  EXPECT_EQ(ScanAutocomplete(QStringLiteral("X=<fr"), 5).Mode, TAutoMode::Frame);

  const QStringList labels = {QStringLiteral("[NAME]"), QStringLiteral("[NUMBER]"), QStringLiteral("[COST]")};
  const QStringList values = {QString(33, QLatin1Char('x')), QStringLiteral("1|2"), QStringLiteral("3")};
  EXPECT_EQ(LabelEntries(labels, values, QStringLiteral("[NA")),
            QStringList{QStringLiteral("[NAME]\t") + QString(32, QLatin1Char('x')) + QStringLiteral("...")});
  EXPECT_EQ(LabelEntries(labels, values, QStringLiteral("[Q")).size(), 3);  // nothing matched: all
}

TEST(Completion, LineFromAboveAndParameters) {
  const QStringList lines = {QStringLiteral("RECTANGLE=1,0,0,6,9,#FF0000"), QStringLiteral("x"), QStringLiteral("rec")};
  EXPECT_EQ(FindCompletionLine(lines, 2), 0);
  EXPECT_EQ(FindCompletionLine({QStringLiteral("A"), QString()}, 1), -1);

  const int rect = IndexOfKeywordName(QStringLiteral("RECTANGLE"));
  EXPECT_EQ(CompleteParameters(QStringLiteral("RECTANGLE"), rect, false), QStringLiteral("RECTANGLE="));
  EXPECT_EQ(CompleteParameters(QStringLiteral("RECTANGLE=1"), rect, false), QStringLiteral("RECTANGLE=1,0"));
  EXPECT_EQ(CompleteParameters(QStringLiteral("RECTANGLE=1,0,0"), rect, false), QStringLiteral("RECTANGLE=1,0,0,100%"));
  EXPECT_EQ(CompleteParameters(QStringLiteral("RECTANGLE=1,5"), rect, true),
            QStringLiteral("RECTANGLE=1,5,0,100%,100%,#000000,#000000,5%,0,"));
  EXPECT_EQ(CompleteParameters(QStringLiteral("RECTANGLE"), rect, true),
            QStringLiteral("RECTANGLE=,0,0,100%,100%,#000000,#000000,5%,0,"));
}

// The values a parameter takes beyond plain numbers: per-card font sizes,
// family lists, turning points, missing flag letters and the natural size
// of a picture. Each case: the line with "^" at the caret, the first entry's
// text (and its meaning after the tab), the column the entry replaces from,
// and the number of entries.
TEST(Completion, ValuesOfTheParameterUnderTheCaret) {
  struct Case {
    const char* line;
    const char* first;
    int start;
    int count;
  };
  const Case cases[] = {
      {"FONT=Arial,12^", "12|14|16\ta size per card, in turn", 11, 1},
      {"font=Arial,^", "10|12|14\ta size per card, in turn", 11, 1},
      {"FONT=Cinzel^,12", "Cinzel;DejaVu Serif;serif\tthe first installed family of the list", 5, 3},
      {"FONT=Cinzel;Georgia^,12", "", -1, 0},
      {"FONT=Arial,5|7^", "", -1, 0},
      {"RECTANGLE=1,0,0,2,2,#FF0000,#FF0000,1,45^", "45@C\tturn about the centre", 38, 9},
      {"RECTANGLE=1,0,0,2,2,#FF0000,#FF0000,1,30@T^", "30@C\tturn about the centre", 38, 9},
      {"TEXT=1,Hi,0,0,2,2,CENTER,CENTER,^", "90@C\tturn about the centre", 32, 9},
      {"RECTANGLE=1,0,0,2,2,#FF0000,#FF0000,1,{A^", "", -1, 0},
      {"VECTOR=1,a.svg,0,0,^", "\tempty width and height: the picture at its own size", 19, 1},
      {"IMAGE=1,a.png,0,0,3,^", "\tempty width and height: the picture at its own size", 20, 1},
      {"RECTANGLE=1,0,0,^", "", -1, 0},
      {"VECTOR=1,a.svg,0,0,,,0,100,IEHVCO^", "IEHVCOM\tM) Mask fill", 27, 1},
      {"VECTOR=1,a.svg,0,0,,,0,100,^", "I\tI) Internal", 27, 7},
      {"RECTANGLE=1^,0", "", -1, 0},
      {"RECTANGLE^", "", -1, 0},
      {"PAGE=let^", "letter-poker\tsheet layout: 9 cards of 6.35 x 8.89 cm a page", 5, 6},
      {"PAGE=^", "A4-poker\tsheet layout: 9 cards of 6.35 x 8.89 cm a page", 5, 12},
      {"PAGE=21^,29.7,PORTRAIT", "", -1, 0},
  };
  for (const Case& c : cases) {
    QString line = QString::fromUtf8(c.line);
    const int column = int(line.indexOf(QLatin1Char('^')));
    line.remove(column, 1);
    const TValueEntries v = ValueEntries(line, column);
    EXPECT_EQ(v.Entries.value(0), QString::fromUtf8(c.first)) << c.line;
    EXPECT_EQ(v.Start, c.start) << c.line;
    EXPECT_EQ(v.Entries.size(), c.count) << c.line;
  }
  // Every turning point, in the order a box reads.
  QStringList points;
  for (const QString& e : ValueEntries(QStringLiteral("IMAGE=1,a.png,0,0,2,2,100"), 25).Entries)
    points.append(EntryInsertText(e));
  EXPECT_EQ(points.join(u' '), QStringLiteral("100@C 100@TL 100@T 100@TR 100@L 100@R 100@BL 100@B 100@BR"));
}

TEST(Completion, NeighbourParameters) {
  const QStringList lines = {QStringLiteral("A=1"), QStringLiteral("B=x,yy"), QStringLiteral("C=1,2")};
  int l = 0, s = 0, n = 0;
  ASSERT_TRUE(NeighbourParameter(lines, 1, 2, true, l, s, n));  // in "x": next is "yy"
  EXPECT_EQ(std::tuple(l, s, n), std::tuple(1, 4, 2));
  ASSERT_TRUE(NeighbourParameter(lines, 1, 5, true, l, s, n));  // last parameter: next line's keyword
  EXPECT_EQ(std::tuple(l, s, n), std::tuple(2, 0, 1));
  EXPECT_FALSE(NeighbourParameter(lines, 2, 4, true, l, s, n));  // last of the last line
  ASSERT_TRUE(NeighbourParameter(lines, 2, 0, false, l, s, n));  // keyword: previous line's last
  EXPECT_EQ(std::tuple(l, s, n), std::tuple(1, 4, 2));
  EXPECT_FALSE(NeighbourParameter(lines, 0, 0, false, l, s, n));
}

TEST(Flags, WrittenIntoTheFlagsParameter) {
  const int round = IndexOfKeywordName(QStringLiteral("ROUNDRECT"));
  const int image = IndexOfKeywordName(QStringLiteral("IMAGE"));
  const int font = IndexOfKeywordName(QStringLiteral("FONT"));
  struct Case {
    int row;
    const char* line;
    const char* letters;
    const char* expected;
  };
  const Case cases[] = {
      {round, "ROUNDRECT=1,0,0,5,5,#000000,#000000,1,1,1,R", "FR", "ROUNDRECT=1,0,0,5,5,#000000,#000000,1,1,1,FR"},
      {round, "ROUNDRECT=1", "R", "ROUNDRECT=1,0,0,100%,100%,#000000,#000000,5%,1,1,R"},
      // A frame stands for four values: the flags move three places forward.
      {round, "ROUNDRECT=1,<A>,#000000,#000000,1,1,1,X", "F", "ROUNDRECT=1,<A>,#000000,#000000,1,1,1,F"},
      {image, "IMAGE=1,a.png,0,0,1,1,0", "PN", "IMAGE=1,a.png,0,0,1,1,0,PN"},
      // A font's weight stays behind its letters.
      {font, "FONT=Arial,12,B:light,#000000", "IM", "FONT=Arial,12,IM:light,#000000"},
      {font, "FONT=Arial,12,:600,#000000", "T", "FONT=Arial,12,T:600,#000000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ApplyFlagsToLine(QString::fromUtf8(c.line), c.row, QString::fromUtf8(c.letters)),
              QString::fromUtf8(c.expected))
        << c.line;
  const QList<bool> ticked =
      FlagsChecked({QStringLiteral("P) Proport."), QStringLiteral("T) Top")}, QStringLiteral("pn"));
  EXPECT_EQ(ticked, (QList<bool>{true, false}));
  // The letters of a weight name are not flags.
  EXPECT_EQ(FlagsChecked({QStringLiteral("B) Bold"), QStringLiteral("L) No aliasing")}, QStringLiteral("i:bold")),
            (QList<bool>{false, false}));
}

TEST(Preview, TokenAroundTheCaret) {
  const QString line = QStringLiteral("IMAGE=1,img.png,0,0,[size],#FF00AA");
  EXPECT_EQ(PreviewToken(line, 10), QStringLiteral("img.png"));
  EXPECT_EQ(PreviewToken(line, 23), QStringLiteral("[size]"));
  EXPECT_EQ(PreviewToken(line, 30), QStringLiteral("#FF00AA"));
}

TEST(Snippets, FileFormatPlaceholdersAndButtons) {
  TSnippets s;
  s.Load(TSnippets::DefaultFileText());
  EXPECT_EQ(s.Snippet(QLatin1Char('t')),
            QStringLiteral("FONT=Arial,12,,#000000\r\nTEXT=1-{(text)},[text],0,0,100%,100%"));
  EXPECT_EQ(s.Caption(QLatin1Char('I')), QStringLiteral("ICONS"));
  EXPECT_TRUE(s.Snippet(QLatin1Char('q')).isEmpty());
  const QString html = s.Snippet(QLatin1Char('h'));
  EXPECT_TRUE(s.Expand(html).startsWith(QStringLiteral("HTMLFONT=font1,")));
  EXPECT_TRUE(s.Expand(html).endsWith(QStringLiteral(",font2")));
  for (const char* letter : {"A", "B", "C"})
    EXPECT_EQ(s.Expand(s.Snippet(QLatin1Char('i'))), QStringLiteral("ICON=,(%1),%1.png").arg(QLatin1String(letter)));
  const auto buttons = s.Buttons();
  ASSERT_EQ(buttons.size(), 6);
  EXPECT_EQ(buttons[0], qMakePair(1, QStringLiteral("LINK")));
  EXPECT_EQ(buttons[5], qMakePair(6, QStringLiteral("ICONS")));

  // A later entry replaces an earlier one of the same letter; an entry
  // without a letter numbers but files nothing; an empty caption shows the letter.
  s.Load(QStringLiteral("a:one\n9x:skip\nmore\na:two\n:cont\nb:z\n"));
  EXPECT_EQ(s.Snippet(QLatin1Char('a')), QStringLiteral("two\r\n:cont"));
  EXPECT_EQ(s.Order(QLatin1Char('a')), 3);
  EXPECT_EQ(s.SnippetOfButton(QStringLiteral("b")), QStringLiteral("z"));
}

TEST(Keys, FileLinesAndShortcutForms) {
  const auto keys = ParseKeysFile(QStringLiteral("actValidate,Ctrl+K\nnocomma\nACTVALIDATE,F5\nactBuild, x\n"));
  ASSERT_EQ(keys.size(), 2);
  EXPECT_EQ(keys[0], qMakePair(QStringLiteral("ACTVALIDATE"), QStringLiteral("Ctrl+K")));
  EXPECT_EQ(keys[1].second, QStringLiteral(" x"));
  EXPECT_EQ(ShortcutFromText(QStringLiteral("Ctrl+K")), QKeySequence(Qt::CTRL | Qt::Key_K));
  EXPECT_EQ(ShortcutFromText(QStringLiteral("16459")), QKeySequence(Qt::CTRL | Qt::Key_K));   // 16384 + 'K'
  EXPECT_EQ(ShortcutFromText(QStringLiteral("8305")), QKeySequence(Qt::SHIFT | Qt::Key_F2));  // 8192 + VK_F2
  EXPECT_TRUE(ShortcutFromText(QStringLiteral("nonsense")).isEmpty());
  EXPECT_TRUE(ShortcutFromText(QString()).isEmpty());
}

TEST(TextTools, EachToolOnASmallText) {
  struct Case {
    const char* name;
    std::function<QString()> run;
    const char* expected;
  };
  const auto commented = [](bool add, const QString& text, int caret) {
    QStringList lines = text.split(QLatin1Char('\n'));
    CommentByDirective(lines, caret, add, QStringLiteral("'"), [](const QString& l) { return l.startsWith('\''); });
    return lines.join(QLatin1Char('\n'));
  };
  const Case cases[] = {
      {"indent", [] { return IndentScript(QStringLiteral("IF=[a]=1\nTEXT=1\n  ELSE\nTEXT=2\nENDIF"), 4); },
       "IF=[a]=1\n    TEXT=1\nELSE\n    TEXT=2\nENDIF"},
      {"indent FRAME lines", [] { return IndentScript(QStringLiteral("FRAMEREC=x\nA=1"), 2); }, "FRAMEREC=x\n  A=1"},
      {"no indent", [] { return RemoveIndent(QStringLiteral("  A=1 \n\tB=2")); }, "A=1\nB=2"},
      {"case mixed", [] { return ToggleCase(QStringLiteral("Text=ab")); }, "TEXT=AB"},
      {"case upper", [] { return ToggleCase(QStringLiteral("TEXT=AB")); }, "text=ab"},
      {"comment directive", [&] { return commented(true, QStringLiteral("TEXT=1\nFONT=a\n text=2"), 0); },
       "'TEXT=1\nFONT=a\n' text=2"},
      {"uncomment directive", [&] { return commented(false, QStringLiteral("'TEXT=1\nFONT=a"), 0); }, "TEXT=1\nFONT=a"},
      {"missing labels", [] { return MissingLabelsText({QStringLiteral("[SIZE]")}); },
       "[size]=size1|size2|size3|size4|size5|size6|size7|size8|size9|size10\n"},
      {"missing fonts", [] { return MissingFontsText({QStringLiteral("Foo")}); }, "FONTCHANGE=Foo,Arial\n"},
      {"folder",
       [] {
         return FolderLabelText(QStringLiteral("img"), {QStringLiteral("/a/1.png"), QStringLiteral("/a/2.png")});
       },
       "{[img]=\"\n/a/1.png|/a/2.png\n\"}"},
      {"convert",
       [] {
         return ConvertTextToHtmlText({QStringLiteral("FONT=Arial,12,BV,#000000"), QStringLiteral("TEXT=1,hello,<A>")})
             .join(QLatin1Char('\n'));
       },
       "HTMLFONT=font1,Arial,12,B,#000000,CENTER\nHTMLMARGINS=font1,0,0,0,0,CENTER\n"
       "HTMLTEXT=1,hello,<A>,#FFFFFF,0,ER,100,font1"},
  };
  const QStringList fonts = {QStringLiteral("Arial"), QStringLiteral("Courier New"), QStringLiteral("Verdana")};
  const auto cycled = [&](const char* line, int column, bool forward) {
    QString l = QString::fromUtf8(line);
    return CycleFontInLine(l, column, fonts, forward) ? l : QStringLiteral("unchanged");
  };
  const Case more[] = {
      {"font next", [&] { return cycled("FONT=arial,12", 7, true); }, "FONT=Courier New,12"},
      {"font previous wraps", [&] { return cycled("FONT=Arial,12", 7, false); }, "FONT=Verdana,12"},
      {"font last item", [&] { return cycled("X=1,Courier New", 14, true); }, "X=1,Verdana"},
      {"not a font", [&] { return cycled("FONT=Nope,12", 7, true); }, "unchanged"},
      {"image encoding", [] { return ImageEncodingText(QStringLiteral("a.png"), {QStringLiteral("QUJD")}); },
       "IMAGEENC=a.png\nQUJD\nENDIMAGEENC"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.run(), QString::fromUtf8(c.expected)) << c.name;
  for (const Case& c : more) EXPECT_EQ(c.run(), QString::fromUtf8(c.expected)) << c.name;
  EXPECT_TRUE(LoremIpsumText().startsWith(QStringLiteral("\"Lorem ipsum dolor sit amet")));
  EXPECT_TRUE(LoremIpsumText().endsWith(QStringLiteral("id est laborum.\"")));
}

TEST(InsertPickers, TextsThePickersWrite) {
  EXPECT_EQ(
      FontDefinitionText(false, 0, QStringLiteral("Arial"), 12, true, true, false, false, QStringLiteral("#000000")),
      QStringLiteral("FONT=\"Arial\",12,BI,#000000"));
  EXPECT_EQ(
      FontDefinitionText(true, 2, QStringLiteral("Arial"), 12, false, false, false, false, QStringLiteral("#000000")),
      QStringLiteral("HTMLFONT=font2,\"Arial\",12,,#000000"));
  EXPECT_EQ(IconLinesFromLabel(QStringLiteral("AB|BA|C"), 1),
            QStringLiteral("ICON=,A,A.png\r\nICON=,B,B.png\r\nICON=,C,C.png\r\n"));
  EXPECT_EQ(IconLinesFromLabel(QStringLiteral("CDAB|A"), 2),
            QStringLiteral("ICON=,A,A.png\r\nICON=,AB,AB.png\r\nICON=,CD,CD.png\r\n"));
  EXPECT_EQ(IconLinesFromLabel(QStringLiteral("AB"), 0), QStringLiteral("ICON=,A,A.png\r\nICON=,B,B.png\r\n"));
  EXPECT_EQ(HtmlImageLinesFromLabel(QStringLiteral("x<a>y<b>z<A>"), QStringLiteral("<"), QStringLiteral(">"),
                                    QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("T")),
            QStringLiteral("HTMLIMAGE=,<a>,a.png,10,12,T\r\nHTMLIMAGE=,<b>,b.png,10,12,T\r\n"));
  EXPECT_TRUE(
      HtmlImageLinesFromLabel(QStringLiteral("<a"), QStringLiteral("<"), QStringLiteral(">"), {}, {}, {}).isEmpty());
  EXPECT_EQ(FileNameForScript(QStringLiteral("/d/img.png"), QStringLiteral("/d")), QStringLiteral("img.png"));
  EXPECT_EQ(FileNameForScript(QStringLiteral("/e/img.png"), QStringLiteral("/d/")), QStringLiteral("/e/img.png"));
  EXPECT_EQ(FileNameForScript(QStringLiteral("/d/sub/img.png"), QStringLiteral("/d/")),
            QStringLiteral("/d/sub/img.png"));
}

TEST(LogLines, LineAndWord) {
  int line = 0;
  QString word;
  ASSERT_TRUE(ParseLogLineTarget(QStringLiteral("12: Wrong directive <TEXT=...> : x"), line, word));
  EXPECT_EQ(line, 12);
  EXPECT_EQ(word, QStringLiteral("TEXT=..."));
  EXPECT_FALSE(ParseLogLineTarget(QStringLiteral("Deck not valid"), line, word));
  EXPECT_FALSE(ParseLogLineTarget(QStringLiteral("x: <a>"), line, word));
}

TEST(ContextHints, SeenFlagsText) {
  auto seen = ParseHintsLog(QStringLiteral("1x1"));
  EXPECT_TRUE(seen[0]);
  EXPECT_FALSE(seen[1]);
  EXPECT_TRUE(seen[2]);
  EXPECT_FALSE(seen[19]);
  EXPECT_EQ(FormatHintsLog(seen), QStringLiteral("10100000000000000000"));
  EXPECT_TRUE(ContextHintText(0).isEmpty());
  EXPECT_TRUE(ContextHintText(21).isEmpty());
  EXPECT_TRUE(ContextHintText(7).startsWith(QStringLiteral("<b>Hint:</b> if you specify")));
}

// ---------------------------------------------------------------------------
// Driving the editor of the main window

class EditorAssistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(SettingsFileName());
    QFile::remove(AppDataFolder() + QStringLiteral("shortcuts.txt"));
    QFile::remove(AppDataFolder() + QStringLiteral("keys.txt"));
  }

  std::unique_ptr<TfrmMain> MakeWindow() {
    auto w = std::make_unique<TfrmMain>();
    w->Host().SetAnswerHook([](const QString&, TUiButtons, TUiMessageKind) { return std::optional(TUiAnswer::Yes); });
    w->show();
    return w;
  }

  static void SetCaret(TScriptEditor* e, int line, int column) {
    QTextCursor c(e->document()->findBlockByNumber(line));
    c.setPosition(c.position() + column);
    e->setTextCursor(c);
  }
};

TEST_F(EditorAssistTest, HintFollowsTheCaretOnARectangleLine) {
  auto w = MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  e->setFocus();
  QTest::keyClicks(e, kRect);
  EXPECT_TRUE(w->Assist().HintBarVisible());
  EXPECT_TRUE(w->Assist().HintHtml().contains(QStringLiteral("<b>thickness</b>")));
  SetCaret(e, 0, 15);
  EXPECT_TRUE(w->Assist().HintHtml().contains(QStringLiteral("<b>pos y</b>")));
  QTest::keyClick(e, Qt::Key_Right);
  QTest::keyClick(e, Qt::Key_Right);
  EXPECT_TRUE(w->Assist().HintHtml().contains(QStringLiteral("<b>width</b>")));
  // "Always shows syntax/log panel" (on by default) keeps the bar on a
  // comment line; without it a comment line hides the bar.
  QTest::keyClick(e, Qt::Key_End);
  QTest::keyClick(e, Qt::Key_Return);
  QTest::keyClicks(e, QStringLiteral("'note"));
  EXPECT_TRUE(w->Assist().HintBarVisible());
  DMBase().SetShowHint(false);
  QTest::keyClicks(e, QStringLiteral("s"));
  EXPECT_FALSE(w->Assist().HintBarVisible());
  // Turned on again, the bar shows at once.
  DMBase().SetShowHint(true);
  EXPECT_TRUE(w->Assist().HintBarVisible());
}

TEST_F(EditorAssistTest, CtrlSpaceOffersDirectivesAndReplacesTheWord) {
  auto w = MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  QTest::keyClicks(e, QStringLiteral("RECT"));
  w->Action(QStringLiteral("actAutocomplete"))->trigger();
  QMenu* menu = w->Assist().AutocompleteMenu();
  QStringList offered;
  for (QAction* a : menu->actions()) offered.append(EntryInsertText(a->data().toString()));
  EXPECT_EQ(offered.value(0), QStringLiteral("RECTANGLE"));
  EXPECT_TRUE(offered.contains(QStringLiteral("ROUNDRECT")));
  EXPECT_EQ(e->textCursor().selectedText(), QStringLiteral("RECT"));
  menu->actions().at(offered.indexOf(QStringLiteral("ROUNDRECT")))->trigger();
  menu->hide();
  // The name comes with the "=" the line needs, and does not double one the
  // line already has.
  EXPECT_EQ(e->Text(), QStringLiteral("ROUNDRECT="));
  e->SetText(QStringLiteral("CIRC=1,0,0,1,1"));
  QTextCursor c = e->textCursor();
  c.setPosition(4);
  e->setTextCursor(c);
  w->Action(QStringLiteral("actAutocomplete"))->trigger();
  ASSERT_FALSE(menu->actions().isEmpty());
  menu->actions().first()->trigger();
  menu->hide();
  EXPECT_EQ(e->Text(), QStringLiteral("CIRCLE=1,0,0,1,1"));
}

TEST_F(EditorAssistTest, CtrlSpaceListsLabelsAfterABracket) {
  auto w = MakeWindow();
  TDeck* d = w->CurrentDeck();
  d->Values().LabelNames.Add(QStringLiteral("[NAME]"));
  d->Values().LabelValues.Add(QStringLiteral("Ann|Bob"));
  d->Values().LabelNames.Add(QStringLiteral("[COST]"));
  d->Values().LabelValues.Add(QStringLiteral("1|2"));
  TScriptEditor* e = w->CurrentEditor();
  QTest::keyClicks(e, QStringLiteral("TEXT=1,"));
  QTest::keyClick(e, Qt::Key_BracketLeft);  // typed as the pair "[]"
  EXPECT_EQ(e->Text(), QStringLiteral("TEXT=1,[]"));
  QTest::keyClicks(e, QStringLiteral("na"));
  w->Action(QStringLiteral("actAutocomplete"))->trigger();
  QMenu* menu = w->Assist().AutocompleteMenu();
  ASSERT_EQ(menu->actions().size(), 1);
  menu->actions().first()->trigger();
  menu->hide();
  // The closing bracket typed with the pair is not doubled.
  EXPECT_EQ(e->Text(), QStringLiteral("TEXT=1,[NAME]"));
  // Frames after "<", with their definitions.
  d->Frames.AddFrame(TFrame(QStringLiteral("BOX"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                            QStringLiteral("4"), QString()));
  e->SetText(QString());
  QTest::keyClicks(e, QStringLiteral("RECTANGLE=1,<bo"));
  w->Action(QStringLiteral("actAutocomplete"))->trigger();
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions().first()->data().toString(), QStringLiteral("<BOX>\t1,2,3,4"));
  menu->actions().first()->trigger();
  menu->hide();
  EXPECT_EQ(e->Text(), QStringLiteral("RECTANGLE=1,<BOX>"));
}

TEST_F(EditorAssistTest, LabelWindowInsertsTheChosenNameOrItsIconLines) {
  auto w = MakeWindow();
  TDeck* d = w->CurrentDeck();
  d->Values().LabelNames.Add(QStringLiteral("[NAME]"));
  d->Values().LabelValues.Add(QStringLiteral("Ann|Bob"));
  d->Values().LabelNames.Add(QStringLiteral("[KEYS]"));
  d->Values().LabelValues.Add(QStringLiteral("AB|BA"));
  TScriptEditor* e = w->CurrentEditor();
  const auto choose = [&](const QString& name, bool icons) {
    w->Host().SetModalHook([name, icons](QDialog& dialog) {
      auto* labels = dynamic_cast<TfrmLabel*>(&dialog);
      if (!labels) {  // the icon width window
        dialog.accept();
        return;
      }
      labels->SelectByName(name);
      if (icons)
        labels->InsertIcon();
      else
        labels->Insert();
    });
  };
  e->SetText(QStringLiteral("TEXT=1,"));
  e->moveCursor(QTextCursor::End);
  choose(QStringLiteral("[NAME]"), false);
  w->Action(QStringLiteral("actPickLabel"))->trigger();
  EXPECT_EQ(e->Text(), QStringLiteral("TEXT=1,[NAME]"));
  // Cancelled: nothing is inserted.
  w->Host().SetModalHook([](QDialog& dialog) { dialog.reject(); });
  w->Action(QStringLiteral("actPickLabel"))->trigger();
  EXPECT_EQ(e->Text(), QStringLiteral("TEXT=1,[NAME]"));
}

// The gradient picker opened by the main window's command (Ctrl+F9) draws
// its preview in every mode, as it does opened from the directive wizard.
TEST_F(EditorAssistTest, TheGradientPickerOfTheMainWindowDrawsItsPreview) {
  auto w = MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  QAction* pick = w->Action(QStringLiteral("actPickGradient"));
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->shortcut(), QKeySequence(QStringLiteral("Ctrl+F9")));
  for (const QString& text : {QStringLiteral("#0000FF#FF0000@45"), QStringLiteral("#0000FF#FF0000%20")}) {
    SCOPED_TRACE(text.toStdString());
    e->SetText(text);
    e->selectAll();
    QImage preview;
    w->Host().SetModalHook([&preview](QDialog& dialog) {
      auto& picker = dynamic_cast<TfrmGradient&>(dialog);
      preview = picker.Preview()->pixmap().toImage();
      dialog.reject();
    });
    pick->trigger();
    ASSERT_FALSE(preview.isNull());
    // Blue and red in the picture, no empty grey.
    QSet<QRgb> colours;
    for (int y = 2; y < preview.height() - 2; y += 7)
      for (int x = 2; x < preview.width() - 2; x += 7) colours.insert(preview.pixel(x, y) & 0xFFFFFF);
    EXPECT_GT(colours.size(), 1);
    bool reddish = false, bluish = false;
    for (QRgb c : colours) {
      reddish = reddish || (qRed(c) > 150 && qBlue(c) < 100);
      bluish = bluish || (qBlue(c) > 150 && qRed(c) < 100);
    }
    // The random fill mixes its colours: only the gradient surely shows both pure ends.
    if (text.contains(u'@')) {
      EXPECT_TRUE(reddish && bluish);
    }
  }
  w->Host().SetModalHook({});
}

TEST_F(EditorAssistTest, IconFontCharacterComesFromTheIconPicker) {
  auto w = MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  // Without the glyph list the picker says why and nothing is inserted.
  QFile::remove(TfrmGameIcons::IconListFile());
  w->Host().SetAnswerHook([](const QString&, TUiButtons, TUiMessageKind) { return std::optional(TUiAnswer::No); });
  w->Action(QStringLiteral("actGameIcons"))->trigger();
  EXPECT_EQ(e->Text(), QString());

  QFile list(TfrmGameIcons::IconListFile());
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write("HTMLKEY=,(ace),\"&#xe001;\",gameicons\n");
  list.close();
  w->Host().SetModalHook([](QDialog& dialog) {
    auto& icons = dynamic_cast<TfrmGameIcons&>(dialog);
    icons.List()->setCurrentRow(0);
    icons.Confirm();
  });
  w->Action(QStringLiteral("actGameIcons"))->trigger();
  EXPECT_TRUE(e->Text().contains(QStringLiteral("(ace)"))) << e->Text().toStdString();
  QFile::remove(TfrmGameIcons::IconListFile());
}

// "Delete icon font" deletes the icon font the window loaded at its start
// (the font file and the glyph list) once the user is sure; it found no
// font while the picker was never told where the window's font is.
TEST_F(EditorAssistTest, DeletingTheIconFontDeletesTheFontTheWindowLoaded) {
  const QByteArray font = plyvane::test::FontWithUnknownFamily();
  if (font.isEmpty()) GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
  const QString file = AppDataFolder() + QStringLiteral("GameIcons-Font.ttf");
  WriteBytes(file, font);
  QFile list(TfrmGameIcons::IconListFile());
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write("HTMLKEY=,(ace),\"&#xe001;\",gameicons\n");
  list.close();
  WriteSettingBool(QStringLiteral("main"), QStringLiteral("font_autoload"), true);
  auto w = MakeWindow();
  ASSERT_FALSE(w->IconFontName().isEmpty());
  QStringList shown;
  w->Host().SetAnswerHook([&shown](const QString& text, TUiButtons, TUiMessageKind) {
    shown.append(text);
    return std::optional(TUiAnswer::Yes);
  });
  w->Host().SetModalHook([](QDialog& dialog) {
    dynamic_cast<TfrmGameIcons&>(dialog).Button(QStringLiteral("Delete icon font"))->click();
  });
  w->Action(QStringLiteral("actGameIcons"))->trigger();
  EXPECT_EQ(shown, QStringList{QStringLiteral("Are you sure?")});
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_FALSE(QFile::exists(TfrmGameIcons::IconListFile()));
  EXPECT_TRUE(w->IconFontName().isEmpty());
  EXPECT_TRUE(w->CurrentEditor()->Text().isEmpty());
  w.reset();
  QFile::remove(file);
  QFile::remove(TfrmGameIcons::IconListFile());
}

TEST_F(EditorAssistTest, TypingCompletesFromALineAbove) {
  auto w = MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  e->SetText(QStringLiteral("RECTANGLE=1,0,0,6,9,#FF0000\n"));
  SetCaret(e, 1, 0);
  QTest::keyClicks(e, QStringLiteral("REC"));
  EXPECT_EQ(e->Lines().value(1), QStringLiteral("RECTANGLE=1,0,0,6,9,#FF0000"));
  EXPECT_EQ(e->textCursor().selectedText(), QStringLiteral("TANGLE=1,0,0,6,9,#FF0000"));
  // Typing inside a line completes nothing.
  e->SetText(QStringLiteral("TEXT=1,abc,2\nTEXT=1,c"));
  SetCaret(e, 1, 7);
  QTest::keyClicks(e, QStringLiteral("ab"));
  EXPECT_EQ(e->Lines().value(1), QStringLiteral("TEXT=1,abc"));
  EXPECT_FALSE(e->textCursor().hasSelection());
  // A blank switches completion off for that key.
  e->SetText(QStringLiteral("A B=1\n"));
  SetCaret(e, 1, 0);
  QTest::keyClicks(e, QStringLiteral("A "));
  EXPECT_EQ(e->Lines().value(1), QStringLiteral("A "));
}

// A line completion is a proposal: one Return takes it and ends the line,
// and then it is one undo step; a proposal typed over or declined leaves no
// undo step behind, so undoing never shows a line the user did not take.
TEST_F(EditorAssistTest, LineCompletionIsTakenWithOneReturnAndUndoneInOneStep) {
  auto w = MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  const QString line = QStringLiteral("RECTANGLE=1,0,0,6,9,#FF0000");
  e->SetText(line + QLatin1Char('\n'));
  SetCaret(e, 1, 0);
  QTest::keyClicks(e, QStringLiteral("RE"));
  ASSERT_EQ(e->textCursor().selectedText(), line.mid(2));
  QTest::keyClick(e, Qt::Key_Return);
  EXPECT_EQ(e->Text(), line + QLatin1Char('\n') + line + QLatin1Char('\n'));
  EXPECT_FALSE(e->textCursor().hasSelection());
  QStringList states;
  while (e->document()->isUndoAvailable()) {
    e->undo();
    states.append(e->Lines().value(1));
  }
  // The line break, the taken completion, then what was typed.
  ASSERT_GE(states.size(), 3);
  EXPECT_EQ(states[0], line);
  EXPECT_EQ(states[1], QStringLiteral("RE"));
  for (const QString& state : states.mid(1)) EXPECT_TRUE(QStringLiteral("RE").startsWith(state)) << state.toStdString();

  // Declined with Escape: the typed text stays, nothing to redo.
  e->SetText(line + QLatin1Char('\n'));
  SetCaret(e, 1, 0);
  QTest::keyClicks(e, QStringLiteral("R"));
  ASSERT_TRUE(e->textCursor().hasSelection());
  QTest::keyClick(e, Qt::Key_Escape);
  EXPECT_EQ(e->Lines().value(1), QStringLiteral("R"));
  EXPECT_FALSE(e->document()->isRedoAvailable());
  // Backspace declines the proposal alone.
  QTest::keyClicks(e, QStringLiteral("E"));
  ASSERT_TRUE(e->textCursor().hasSelection());
  QTest::keyClick(e, Qt::Key_Backspace);
  EXPECT_EQ(e->Lines().value(1), QStringLiteral("RE"));
}

// Ctrl+Space's menu takes its first entry with one Return; the entry
// replaces the typed part of the name, the bracket typed with the pair is
// not doubled, and one undo takes the whole entry back.
TEST_F(EditorAssistTest, AutocompleteTakesOneReturnAndOneUndo) {
  auto w = MakeWindow();
  TDeck* d = w->CurrentDeck();
  d->Values().LabelNames.Add(QStringLiteral("[NAME]"));
  d->Values().LabelValues.Add(QStringLiteral("Ann|Bob"));
  TScriptEditor* e = w->CurrentEditor();
  for (const char* typed : {"", "na"}) {
    e->SetText(QString());
    QTest::keyClicks(e, QStringLiteral("TEXT=1,"));
    QTest::keyClick(e, Qt::Key_BracketLeft);  // typed as the pair "[]"
    QTest::keyClicks(e, QString::fromLatin1(typed));
    const QString before = e->Text();
    w->Action(QStringLiteral("actAutocomplete"))->trigger();
    QMenu* menu = w->Assist().AutocompleteMenu();
    ASSERT_TRUE(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FALSE(menu->isVisible()) << typed;
    EXPECT_EQ(e->Text(), QStringLiteral("TEXT=1,[NAME]")) << typed;
    e->undo();
    EXPECT_EQ(e->Text(), before) << typed;
  }
}

TEST_F(EditorAssistTest, PreviewShowsLabelValuesColourAndImage) {
  auto w = MakeWindow();
  TDeck* d = w->CurrentDeck();
  const QString folder = ScratchDir() + QStringLiteral("/preview");
  QDir().mkpath(folder);
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(folder + QStringLiteral("/img.png")));
  d->SetWorkFolder(folder);
  d->Values().LabelNames.Add(QStringLiteral("[NAME]"));
  d->Values().LabelValues.Add(QStringLiteral("Ann|Bob|Cy"));
  TScriptEditor* e = w->CurrentEditor();
  e->SetText(QStringLiteral("TEXT=1,[name],0\nIMAGE=1,img.png,0,0\nBRUSH=1,#00FF00"));
  SetCaret(e, 0, 10);
  EXPECT_TRUE(w->Assist().ValuePreview()->isVisible());
  EXPECT_EQ(w->Assist().ValuePreview()->toPlainText(), QStringLiteral("Ann\nBob\nCy"));
  SetCaret(e, 1, 10);
  EXPECT_FALSE(w->Assist().ValuePreview()->isVisible());
  EXPECT_TRUE(w->Assist().ImagePreview()->isVisible());
  EXPECT_FALSE(w->Assist().ImagePreview()->pixmap().isNull());
  SetCaret(e, 2, 12);
  EXPECT_TRUE(w->Assist().ValuePreview()->isVisible());
  EXPECT_TRUE(w->Assist().ValuePreview()->styleSheet().contains(QStringLiteral("#00ff00")));
  SetCaret(e, 2, 2);
  EXPECT_FALSE(w->Assist().ValuePreview()->isVisible());
}

TEST_F(EditorAssistTest, FlagListTicksAndWritesTheFlags) {
  auto w = MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  e->SetText(QStringLiteral("ROUNDRECT=1,0,0,5,5,#000000,#000000,1,1,1,R"));
  SetCaret(e, 0, 3);
  QListWidget* list = w->Assist().FlagsList();
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->count(), 3);
  // Ticked letters first.
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("R) Corner radius"));
  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
  list->item(1)->setCheckState(Qt::Checked);
  EXPECT_EQ(e->Lines().value(0), QStringLiteral("ROUNDRECT=1,0,0,5,5,#000000,#000000,1,1,1,RF"));
  QApplication::processEvents();
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("F) Corner factor"));
  // A short line is padded with the directive's defaults.
  e->SetText(QStringLiteral("ROUNDRECT=1"));
  SetCaret(e, 0, 3);
  ASSERT_EQ(list->item(1)->text(), QStringLiteral("R) Corner radius"));
  list->item(1)->setCheckState(Qt::Checked);
  EXPECT_EQ(e->Lines().value(0), QStringLiteral("ROUNDRECT=1,0,0,100%,100%,#000000,#000000,5%,1,1,R"));
  // The right click: every line of the directive gets the ticked flags.
  e->SetText(QStringLiteral("ROUNDRECT=1,0,0,5,5,#000000,#000000,1,1,1,F\nTEXT=1,a\nroundrect=2"));
  SetCaret(e, 0, 3);
  w->Assist().ApplyFlagsToAllLines();
  EXPECT_EQ(e->Lines().value(2), QStringLiteral("roundrect=2,0,0,100%,100%,#000000,#000000,5%,1,1,F"));
  EXPECT_EQ(e->Lines().value(1), QStringLiteral("TEXT=1,a"));
}

TEST_F(EditorAssistTest, SnippetKeysAndCustomButtons) {
  auto w = MakeWindow();
  ASSERT_TRUE(QFile::exists(AppDataFolder() + QStringLiteral("shortcuts.txt")));
  // A new file: its lines end in LF, as Linux text files' do.
  EXPECT_FALSE(ReadBytes(AppDataFolder() + QStringLiteral("shortcuts.txt")).contains('\r'));
  TScriptEditor* e = w->CurrentEditor();
  QTest::keyClick(e, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(e->Text(), QStringLiteral("FONT=Arial,12,,#000000\nTEXT=1-{(text)},[text],0,0,100%,100%"));
  e->SetText(QString());
  QTest::keyClick(e, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_TRUE(e->Text().startsWith(QStringLiteral("ICONS=")));
  // The custom panel's button inserts its snippet; the counters go on.
  e->SetText(QString());
  QPushButton* icon = nullptr;
  for (QPushButton* b : w->Assist().CustomPanel()->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("ICON")) icon = b;
  ASSERT_NE(icon, nullptr);
  icon->click();
  icon->click();
  EXPECT_EQ(e->Text(), QStringLiteral("ICON=,(A),A.pngICON=,(B),B.png"));
}

TEST_F(EditorAssistTest, KeysFileReassignsShortcuts) {
  WriteBytes(AppDataFolder() + QStringLiteral("keys.txt"),
             "actValidate,Ctrl+K\r\nactbuild,whatever\r\nactNoSuch,F7\r\nactSave,16460\r\n");
  auto w = MakeWindow();
  EXPECT_EQ(w->Action(QStringLiteral("actValidate"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
  EXPECT_TRUE(w->Action(QStringLiteral("actBuild"))->shortcut().isEmpty());
  EXPECT_EQ(w->Action(QStringLiteral("actSave"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
  EXPECT_EQ(w->Action(QStringLiteral("actTabAdd"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
  // Saved in the portable text form and read back unchanged.
  ASSERT_TRUE(w->Assist().SaveKeys());
  const QByteArray keys = ReadBytes(AppDataFolder() + QStringLiteral("keys.txt"));
  EXPECT_TRUE(keys.contains("actValidate,Ctrl+K\n") && !keys.contains('\r')) << keys.toStdString();
  w.reset();
  auto again = MakeWindow();
  EXPECT_EQ(again->Action(QStringLiteral("actValidate"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
  EXPECT_TRUE(again->Action(QStringLiteral("actBuild"))->shortcut().isEmpty());
}

TEST_F(EditorAssistTest, TextToolsOnTheEditor) {
  auto w = MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  e->SetText(QStringLiteral("A=1\nB=2\nC=3"));
  SetCaret(e, 1, 1);
  w->Action(QStringLiteral("actDuplicateLine"))->trigger();
  EXPECT_EQ(e->Text(), QStringLiteral("A=1\nB=2\nB=2\nC=3"));
  SetCaret(e, 0, 0);
  w->Action(QStringLiteral("actDeleteLine"))->trigger();
  EXPECT_EQ(e->Text(), QStringLiteral("B=2\nB=2\nC=3"));
  SetCaret(e, 2, 1);
  w->Action(QStringLiteral("actDeleteLine"))->trigger();
  EXPECT_EQ(e->Text(), QStringLiteral("B=2\nB=2"));
  e->Select(0, 3);
  w->Action(QStringLiteral("actCaseChange"))->trigger();
  EXPECT_EQ(e->Text(), QStringLiteral("b=2\nB=2"));
  EXPECT_EQ(e->textCursor().selectedText(), QStringLiteral("b=2"));
  // Without automatic pairs a bracket is typed as it is.
  e->SetText(QString());
  w->SetOption(QStringLiteral("auto_closing"), QStringLiteral("0"));
  QTest::keyClick(e, Qt::Key_ParenLeft);
  EXPECT_EQ(e->Text(), QStringLiteral("("));
  // With a selection, automatic pairs wrap it.
  w->SetOption(QStringLiteral("auto_closing"), QStringLiteral("1"));
  e->SetText(QStringLiteral("ab"));
  e->Select(0, 2);
  QTest::keyClick(e, Qt::Key_BraceLeft);
  EXPECT_EQ(e->Text(), QStringLiteral("{ab}"));
  // Ctrl+Tab walks the parameters.
  e->SetText(QStringLiteral("RECTANGLE=1,20,30"));
  SetCaret(e, 0, 11);
  QTest::keyClick(e, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(e->textCursor().selectedText(), QStringLiteral("20"));
  // Parameter completion uses the caret line's directive.
  SetCaret(e, 0, 3);
  w->Action(QStringLiteral("actAutoPara"))->trigger();
  EXPECT_EQ(e->Text(), QStringLiteral("RECTANGLE=1,20,30,100%"));
}

// A closing bracket typed over the one automatic pairs put after the caret
// steps over it; without automatic pairs every key types its bracket.
TEST_F(EditorAssistTest, ClosingBracketsStepOverTheOnesTheEditorAdded) {
  auto w = MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  const struct {
    const char* pairs;
    const char* typed;
    const char* text;
  } cases[] = {
      {"1", "[zz]=1", "[zz]=1"},
      {"1", "a=f(x)+{[b]}", "a=f(x)+{[b]}"},
      {"1", "[a]]", "[a]]"},
      {"0", "[zz]=1", "[zz]=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    w->SetOption(QStringLiteral("auto_closing"), QString::fromLatin1(c.pairs));
    e->SetText(QString());
    e->setFocus();
    QTest::keyClicks(e, QString::fromLatin1(c.typed));
    EXPECT_EQ(e->Text(), QString::fromLatin1(c.text));
  }
}

TEST_F(EditorAssistTest, PickersWriteAtTheSelection) {
  auto w = MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  QString offered;
  QString answer;
  w->Host().InputServices.PickColor = [&](const QString& c) {
    offered = c;
    return answer;
  };
  e->SetText(QStringLiteral("BRUSH=1,#FF0000"));
  e->Select(8, 7);
  w->Action(QStringLiteral("actPickColor"))->trigger();  // cancelled
  EXPECT_EQ(offered, QStringLiteral("#FF0000"));
  EXPECT_EQ(e->textCursor().selectedText(), QStringLiteral("#FF0000"));
  answer = QStringLiteral("#00FF00");
  w->Action(QStringLiteral("actPickColor"))->trigger();
  EXPECT_EQ(e->Text(), QStringLiteral("BRUSH=1,#00FF00"));

  // Fonts: the HTML font counter goes up with every HTML font.
  e->SetText(QString());
  w->Assist().ChooseFont = [](QFont& f) {
    f = QFont(QStringLiteral("Arial"), 12);
    return true;
  };
  w->Action(QStringLiteral("actPickHTMLfont"))->trigger();
  e->insertPlainText(QStringLiteral("\n"));
  w->Action(QStringLiteral("actPickHTMLfont"))->trigger();
  EXPECT_EQ(e->Lines(), (QStringList{QStringLiteral("HTMLFONT=font1,\"Arial\",12,,#000000"),
                                     QStringLiteral("HTMLFONT=font2,\"Arial\",12,,#000000")}));

  // The expression window: "§" is the card number, Confirm gives the text as typed.
  e->SetText(QString());
  w->Host().SetModalHook([](QDialog& d) {
    auto& x = dynamic_cast<TfrmExpression&>(d);
    x.SetCardNumber(3);
    x.ExpressionBox()->setCurrentText(QStringLiteral("card \u00a7"));
    x.btnEvaluateClick();
    EXPECT_EQ(x.Results()->toPlainText(), QStringLiteral("card 3"));
    x.btnConfirmClick();
  });
  w->Action(QStringLiteral("actPickExpression"))->trigger();
  EXPECT_EQ(e->Text(), QStringLiteral("card \u00a7"));
}

// A double click selects a colour's digits without its "#": F9 opens the
// real picker on that colour and the colour written keeps one "#".
TEST_F(EditorAssistTest, ColourPickerStartsFromTheSelectedColourWithOrWithoutItsHash) {
  auto w = MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  QString shown;
  w->Host().SetModalHook([&](QDialog& dialog) {
    auto* colors = qobject_cast<TfrmColor*>(&dialog);
    ASSERT_NE(colors, nullptr);
    shown = colors->ColorText();
    colors->SetComponent(2, 0x40);
    for (QPushButton* b : colors->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Confirm")) b->click();
  });
  struct Case {
    int start, length;  // the selection in "BRUSH=1,#C03030"
  };
  for (const Case c : {Case{9, 6}, Case{8, 7}}) {
    e->SetText(QStringLiteral("BRUSH=1,#C03030"));
    e->Select(c.start, c.length);
    w->Action(QStringLiteral("actPickColor"))->trigger();
    EXPECT_EQ(shown, QStringLiteral("#C03030")) << c.length;
    EXPECT_EQ(e->Text(), QStringLiteral("BRUSH=1,#C03040")) << c.length;
    EXPECT_EQ(e->textCursor().selectedText(), QStringLiteral("#C03040")) << c.length;
  }
}

TEST_F(EditorAssistTest, LogLineJumpsToTheWord) {
  auto w = MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  e->SetText(QStringLiteral("A=1\nTEXT=1,hello\nTEXT=2,hello"));
  EXPECT_TRUE(w->Assist().LogLineGoTo(QStringLiteral("3: Label error <Hello>")));
  EXPECT_EQ(e->textCursor().blockNumber(), 2);
  EXPECT_EQ(e->textCursor().selectedText(), QStringLiteral("hello"));
  EXPECT_FALSE(w->Assist().LogLineGoTo(QStringLiteral("9: beyond <x>")));
  EXPECT_FALSE(w->Assist().LogLineGoTo(QStringLiteral("2: <nowhere>")));
  EXPECT_EQ(e->textCursor().blockNumber(), 1);
}

TEST_F(EditorAssistTest, ErrorBlockAndBracketMarks) {
  auto w = MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  w->CurrentDeck()->ErrorLines.Add(QStringLiteral("TEXT=bad"));
  e->SetText(QStringLiteral("IF=[a]=1\n  TEXT=bad\nTEXT=(1)\nENDIF"));
  SetCaret(e, 2, 5);
  QList<int> lines;
  int brackets = 0;
  for (const QTextEdit::ExtraSelection& m : e->Marks()) {
    if (m.cursor.hasSelection() && m.cursor.selectedText().size() == 1)
      ++brackets;
    else
      lines.append(m.cursor.blockNumber());
  }
  EXPECT_EQ(lines, (QList<int>{0, 1, 3}));
  EXPECT_EQ(brackets, 2);
}

TEST_F(EditorAssistTest, FunctionKeysAndTheMiddleButtonFollowTheWindow) {
  auto w = MakeWindow();
  // The window's own command, without the editor it opens.
  QAction* visual = w->Action(QStringLiteral("actVisual"));
  ASSERT_NE(visual, nullptr);
  QObject::disconnect(visual, &QAction::triggered, nullptr, nullptr);
  int opened = 0;
  QObject::connect(visual, &QAction::triggered, [&] { ++opened; });
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(w.get(), &activate);
  EXPECT_EQ(visual->shortcut(), QKeySequence(Qt::Key_F4));
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(w.get(), &deactivate);
  EXPECT_TRUE(visual->shortcut().isEmpty());
  // The middle button opens the visual editor and pastes nothing.
  TScriptEditor* e = w->CurrentEditor();
  QTest::mouseClick(e->viewport(), Qt::MiddleButton, {}, QPoint(5, 5));
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(e->Text().isEmpty());
}

TEST_F(EditorAssistTest, HintStripsShowOnceAndRememberDismissal) {
  auto w = MakeWindow();
  TEditorAssist& a = w->Assist();
  EXPECT_EQ(a.DisplayedHints().size(), 1);  // hint 1 when the window shows
  a.ShowHintPanel(7);
  a.ShowHintPanel(7);
  a.ShowHintPanel(0);
  a.ShowHintPanel(21);
  // One strip at a time: the new hint takes the place of the first.
  EXPECT_EQ(a.DisplayedHints(), QStringList{ContextHintText(7)});
  // Right click: gone now, back next time.
  a.DismissAllHints();
  EXPECT_TRUE(a.DisplayedHints().isEmpty());
  EXPECT_TRUE(a.HintPending(7));
  a.ShowHintPanel(7);
  QPushButton* dismiss = nullptr;
  for (QPushButton* b : a.HintStrips()->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Dismiss")) dismiss = b;
  ASSERT_NE(dismiss, nullptr);
  dismiss->click();
  EXPECT_FALSE(a.HintPending(7));
  w.reset();
  auto again = MakeWindow();
  EXPECT_FALSE(again->Assist().HintPending(7));
  again->Assist().ShowHintPanel(7);
  EXPECT_EQ(again->Assist().DisplayedHints(), QStringList{ContextHintText(1)});
  again->Assist().ResetHints();
  EXPECT_TRUE(again->Assist().HintPending(7));
}

TEST_F(EditorAssistTest, ValidationRaisesItsHints) {
  auto w = MakeWindow();
  w->CurrentEditor()->SetText(
      QStringLiteral("CARDS=1\nCARDSIZE=2,3\nBORDER=NONE\nBORDER=NONE\nRECTANGLE=1,0,0,1,1,#FF0000"));
  w->Validate();
  EXPECT_TRUE(w->Assist().DisplayedHints().contains(ContextHintText(10)));
  // Switched off: nothing new appears.
  w->Assist().DismissAllHints();
  w->SetOption(QStringLiteral("hints_enabled"), QStringLiteral("0"));
  w->Validate();
  EXPECT_TRUE(w->Assist().DisplayedHints().isEmpty());
}

}  // namespace
