// The composition of HTML documents: golden texts of the style directives,
// inline pictures, keys, font tags and the engine dialect, checked as strings.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <memory>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildSteps.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/textimage/html/u_HtmlCompose.h"
#include "engine/textimage/html/u_THImage.h"
#include "foundation/u_TLog.h"
#include "foundation/u_ValueClasses.h"

namespace {

// The margins go in as top, left, right, bottom, while CSS writes top, right, bottom, left, so
// {"0", "5", "0", "0"} comes out as "0px 0px 0px 5px". The list must hold four entries because all
// four are indexed. Only the values the tests vary are parameters; the rotation stays 0 and the
// other flags stay off.
std::unique_ptr<THImage> Picture(const QString& key, int width = 10, int height = 10, quint8 align = 0, int alpha = 100,
                                 QStringList margins = {"0", "0", "0", "0"}, bool adjust = false,
                                 bool noResize = false) {
  return std::make_unique<THImage>(key, QStringLiteral("f.png"), margins[0], margins[1], margins[2], margins[3],
                                   QString(), QString(), width, height, 0, alpha, 50, 50, align, false, noResize, false,
                                   adjust, false, false, false);
}

// Holds a new log, engine and deck for each test, so fonts and keys defined in one test never
// reach another. Tests fill the run's font and key tables through Font() and Keys(), then call the
// composing functions directly and compare the returned text; no page is drawn.
class HtmlCompose : public ::testing::Test {
 protected:
  void SetUp() override {
    // Default-constructed settings keep the expected texts independent of whatever a settings file
    // on the machine holds.
    deck->SetSettingsReader([] { return TDeckSettings(); });
    engine.BuildRun().StartLines(deck->OwnLine());
    // The font sizes expected below rest on this resolution: at 96 dpi a directive size is divided
    // by 2.26 to give pixels, so 52 becomes 23.009 and is written as 23px.
    deck->SetDpi(96);
    deck->SetCardsCount(3);
    deck->SetDeckSize(3);
    // Resolution and card counts are set before this call, and the bitmaps are created after it,
    // so that both steps work from the final values.
    deck->ComputePixelSizes();
    CreateDrawBitmaps(engine.BuildRun(), *deck, nullptr);
  }
  void Font(const QString& params, int card = 1) { engine.ExecHTMLFONT(*deck, params, card, 1); }
  QString Style(const QString& tag) const {
    return engine.BuildRun().Result.HtmlFonts->Cell(engine.BuildRun().Result.HtmlFonts->IndexOf(tag),
                                                    THtmlFontTable::hfStyle);
  }
  // Clears the two outputs first, so that floor and ratio read after a call belong to that call
  // alone. The fonts must have been defined with Font() before, since tags missing from the table
  // are left in the text.
  QString Fonts(const QString& text, double shrink = 0, bool wrappers = true) {
    floor = false;
    ratio = 0;
    return deck->ApplyHtmlFonts(*engine.BuildRun().Result.HtmlFonts, text, QString(), floor, ratio, shrink, 200,
                                wrappers, fitFontSize);
  }
  // Refers to the run's own table, so entries stay from one call to the next within a test; a test
  // that needs a fresh set of keys clears it.
  THtmlKeyTable& Keys() { return *engine.BuildRun().Result.HtmlKeys; }

  // Declared before the engine, which keeps a pointer to it: members are built in this order and
  // destroyed in reverse, so the log outlives the engine.
  TLog log;
  TEngine engine{&log};
  std::unique_ptr<TDeck> deck = TDeck::CreateNew();
  bool floor = false;
  double ratio = 0;
  double fitFontSize = 0;
};

TEST(HtmlGolden, OutlinesMarginsSizesAndAlignment) {
  // The short form has eight shadows: each pairing of the offsets -2, 0 and 2 on both axes except
  // 0,0, which would lie under the text itself.
  EXPECT_EQ(BuildOutlineShadowCss(QStringLiteral("#FF0000"), false, 2, 2),
            QStringLiteral("-2px -2px 0 #FF0000,  0px -2px 0 #FF0000,  2px -2px 0 #FF0000, -2px  0px 0 #FF0000,  "
                           "2px  0px 0 #FF0000, -2px  2px 0 #FF0000,  0px  2px 0 #FF0000,  2px  2px 0 #FF0000"));
  // The long form also takes half steps. With offsets 2 and 4 the top row at y = -4 runs through x
  // = -2, -1, 0 and on, while in the row y = 0 the entry for -2 is followed at once by the one for
  // 2, so only the rim is drawn.
  const QString sixteen = BuildOutlineShadowCss(QStringLiteral("red"), true, 2, 4);
  EXPECT_TRUE(sixteen.startsWith(QStringLiteral("-2px -4px 0 red, -1px -4px 0 red, 0px -4px 0 red, ")));
  EXPECT_TRUE(sixteen.endsWith(QStringLiteral("2px 4px 0 red")));
  EXPECT_TRUE(sixteen.contains(QStringLiteral("-2px 0px 0 red, 2px 0px 0 red")));

  // The first argument of HtmlStyle scales the picture, the second switches margins from px to %.
  // Halves round to the even neighbour: 101 * 0.5 = 50.5 gives 50, but 103 * 0.5 = 51.5 gives 52.
  // Margins are not rounded: 5 * 0.5 stays 2.5, and they scale only when the picture has the
  // adjust flag. Floating pictures carry their style before the width, the others after the
  // height, and the comparison is exact.
  struct Case {
    const char* name;
    QString tag;
    QString expected;
  } cases[] = {
      {"left margin", Picture("(a)", 10, 10, 0, 100, {"0", "5", "0", "0"})->HtmlStyle(1, false),
       R"(<img src="f.png" width="10" height="10" style="margin: 0px 0px 0px 5px; ">)"},
      {"margins in percent", Picture("(a)", 10, 10, 0, 100, {"0", "5", "0", "0"})->HtmlStyle(1, true),
       R"(<img src="f.png" width="10" height="10" style="margin: 0% 0% 0% 5%; ">)"},
      {"no margins", Picture("(a)")->HtmlStyle(1, false), R"(<img src="f.png" width="10" height="10" >)"},
      {"half of 101 is 50", Picture("(a)", 101, 103)->HtmlStyle(0.5, false),
       R"(<img src="f.png" width="50" height="52" >)"},
      {"margins scale with A", Picture("(a)", 10, 10, 0, 100, {"0", "5", "0", "0"}, true)->HtmlStyle(0.5, false),
       R"(<img src="f.png" width="5" height="5" style="margin: 0px 0px 0px 2.5px; ">)"},
      {"D keeps the size", Picture("(a)", 10, 10, 0, 100, {"0", "0", "0", "0"}, false, true)->HtmlStyle(1, false),
       R"(<img src="f.png" width="10" height="10" >)"},
      {"opacity", Picture("(a)", 10, 10, 0, 50)->HtmlStyle(1, false),
       R"(<img src="f.png" width="10" height="10" style="opacity: 0.5; " >)"},
      {"align top", Picture("(a)", 10, 10, 1)->HtmlStyle(1, false),
       R"(<img src="f.png" width="10" height="10" align="top" >)"},
      {"float left", Picture("(a)", 10, 10, 4, 100, {"1", "0", "0", "0"})->HtmlStyle(1, false),
       R"(<img src="f.png" style="float: left; margin: 1px 0px 0px 0px; " width="10" height="10" >)"},
      {"float right below", Picture("(a)", 10, 10, 7)->HtmlStyle(1, false),
       R"(<img src="f.png" style="float: right; clear: right; " width="10" height="10" >)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.tag, c.expected) << c.name;

  THImage path(QStringLiteral("k"), QStringLiteral(R"(C:\cards\it's.png)"), "0", "0", "0", "0", QString(), QString(), 1,
               1, 30, 100, 50, 50, 0, false, false, true, false, true, false, false);
  // Backslashes of the path turn into slashes and the apostrophe into an entity. The rotation is
  // written in its -ms- form here; ApplyEngineDialect later rewrites that prefix for an engine
  // that needs the plain property.
  EXPECT_EQ(path.HtmlStyle(1, false),
            R"(<img src="C:/cards/it&#39;s.png" width="1" height="1" style="position: absolute; -ms-transform: )"
            R"(rotate(30deg); -ms-interpolation-mode: nearest-neighbor; " >)");

  // With 10% kept free at the top and 20% at the bottom, the usable band runs from 10% to 80%, and
  // its middle is (10 + 80) / 2 = 45%. The translatey(-50%) then lifts the block by half its own
  // height, so its centre and not its upper edge sits on that line.
  const THtmlAlignWrappers center =
      HtmlAlignmentWrappers(QStringLiteral("center"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"),
                            QStringLiteral("20"), QString(), QString());
  EXPECT_TRUE(center.Wrapper.contains(QStringLiteral("; top: 45%; left: 0%; transform: translatey(-50%); ")))
      << center.Wrapper.toStdString();
  EXPECT_TRUE(center.Top.contains(QStringLiteral("; top: 10%; left: 0%; margin-left: 0%"))) << center.Top.toStdString();
  EXPECT_EQ(center.Code, QStringLiteral("1"));
  // A word that is not a known alignment yields an empty code instead of falling back to centring.
  EXPECT_EQ(HtmlAlignmentWrappers(QStringLiteral("MIDDLE"), "0", "0", "0", "0", QString(), QString()).Code, QString());
}

TEST_F(HtmlCompose, PictureKeysBecomeTags) {
  Keys().SetImage(QStringLiteral("(one)"), false, Picture(QStringLiteral("(one)")));
  const QString tag = R"(<img src="f.png" width="10" height="10" >)";
  bool used = false;
  // A key is found in any case; inside a tag only with O.
  EXPECT_EQ(ApplyHtmlImages(Keys(), QStringLiteral("a (ONE) b"), false, used, 1), QStringLiteral("a ") + tag + " b");
  // The same key stands once in an attribute and once between the tags, so a single text shows
  // both settings of the flag: off replaces only the second, on replaces both.
  const QString inTag = R"q(<a title="(one)">(one)</a>)q";
  EXPECT_EQ(ApplyHtmlImages(Keys(), inTag, false, used, 1), R"q(<a title="(one)">)q" + tag + "</a>");
  EXPECT_EQ(ApplyHtmlImages(Keys(), inTag, true, used, 1), R"q(<a title=")q" + tag + R"q(">)q" + tag + "</a>");
  EXPECT_FALSE(used);

  // Of two keys matching at one place the earlier one wins; the later one
  // does not match the tag put there.
  Keys().Clear();
  // The widths 1 and 2 tell which key won. "(ab" takes three characters of the text, so the
  // closing bracket is left over and follows the tag in the expected result.
  Keys().SetImage(QStringLiteral("(ab"), false, Picture(QStringLiteral("(ab"), 1, 1));
  Keys().SetImage(QStringLiteral("(ab)"), false, Picture(QStringLiteral("(ab)"), 2, 2));
  EXPECT_EQ(ApplyHtmlImages(Keys(), QStringLiteral("(ab)"), true, used, 1),
            R"q(<img src="f.png" width="1" height="1" >))q");
}

TEST_F(HtmlCompose, TextPicturesFrameTheirTextAndTakeTheKeyLiterally) {
  const QString tag = QStringLiteral("<img>");
  bool used = false;
  // The key's last character closes the match, and whatever stands between the rest of the key and
  // that bracket becomes the framed text. "(one big)" therefore frames " big" with its leading
  // space, and "(ONE)" frames nothing but still gets the font tag b1.
  const QString out = ApplyTextImage(QStringLiteral("x (one big) y (ONE)"), QStringLiteral("(one)"), tag,
                                     QStringLiteral("b1"), false, false, 50, 25, used);
  // The position and the negative translate use the same percentages, so the point 50%, 25% of the
  // text block lands on the point 50%, 25% of the picture.
  EXPECT_EQ(out, QStringLiteral(R"(x <div style="display: inline-block; position: relative; text-align: center; ">)"
                                R"(<img><div style="position: absolute; top: 25%; left: 50%; transform: )"
                                R"(translate(-50%, -25%); "><b1> big</b1></div></div> y )"
                                R"(<div style="display: inline-block; position: relative; text-align: center; ">)"
                                R"(<img><div style="position: absolute; top: 25%; left: 50%; transform: )"
                                R"(translate(-50%, -25%); "><b1></b1></div></div>)"));
  EXPECT_TRUE(used);
  // Characters that mean something in an expression are plain characters of the key.
  used = false;
  // Here "a.*b" opens the match, "[x" is the framed text and "]" closes it. If the key were read
  // as an expression, "ab[x]" would match too and the count would differ.
  EXPECT_EQ(
      ApplyTextImage(QStringLiteral("a.*b[x] ab[x]"), QStringLiteral("a.*b]"), tag, QString(), true, true, 50, 50, used)
          .count(QStringLiteral("<img>")),
      1);
  EXPECT_FALSE(used);
  // Without its closing bracket the key does not match, and the text comes back unchanged.
  EXPECT_TRUE(ApplyTextImage(QStringLiteral("[x"), QStringLiteral("[x]"), tag, QString(), false, true, 1, 2, used) ==
              QStringLiteral("[x"));
  // The first argument puts the text behind the picture through z-index -1. The numbers are the
  // horizontal position, then the vertical one, and fractions are kept.
  EXPECT_EQ(TextOverlayDiv(true, 1.5, 2), R"(<div style="position: absolute; top: 2%; left: 1.5%; transform: )"
                                          R"(translate(-1.5%, -2%); z-index: -1; ">)");
}

TEST_F(HtmlCompose, KeysCountTheirCardsAndBadExpressionsAreSkipped) {
  Keys().AddKey(QStringLiteral("gold"), QStringLiteral("<b>G</b>"), QString(), QStringLiteral("f"), QString(),
                QString(), false, false, true, false);
  // As an expression "([" does not compile. It is added between two good keys to show that the
  // keys after it are still applied.
  Keys().AddKey(QStringLiteral("(["), QStringLiteral("bad"), QString(), QString(), QString(), QString(), false, true,
                false, false);
  // The third text, "#", is the placeholder in the replacement that receives the match, and within
  // the match "1" is exchanged for "one". So "12" becomes "one2", set into <i>#</i> as
  // <i>one2</i>.
  Keys().AddKey(QStringLiteral("\\d+"), QStringLiteral("<i>#</i>"), QStringLiteral("#"), QString(), QStringLiteral("1"),
                QStringLiteral("one"), false, true, false, false);
  // The text ends in "([x" so that the bad expression's own characters are present; they must pass
  // through unchanged.
  EXPECT_EQ(ApplyHtmlKeys(deck->OwnLine(), Keys(), QStringLiteral("Gold 12 ([x"), 3, &log, 1),
            QStringLiteral("<nobr><f><b>G</b></f></nobr> <i>one2</i> ([x"));
  // Card 4 holds no key and must not enter the key's card list. Card 5 matches in capitals, which
  // leaves "3,5" and two uses.
  ApplyHtmlKeys(deck->OwnLine(), Keys(), QStringLiteral("no"), 4, &log, 1);
  ApplyHtmlKeys(deck->OwnLine(), Keys(), QStringLiteral("GOLD"), 5, &log, 1);
  const TObjStrBool* gold = Keys().KeyEntry(0);
  EXPECT_EQ(gold->Cards(), QStringLiteral("3,5"));
  EXPECT_EQ(gold->Uses(), 2);
  ASSERT_FALSE(log.Messages().isEmpty());
  EXPECT_TRUE(log.Messages().last().contains(QStringLiteral("Invalid HTMLKEY expression <([>")));
}

TEST_F(HtmlCompose, HtmlFontBuildsTheStyleOfItsTag) {
  // Sizes are divided by 2.26 at this resolution: 24 gives 10.62, written as 11px, while the D
  // flag keeps the fraction, so 25 gives 11.0619469026549px. K sets the rounded number between
  // three « and three » characters. A gradient makes the text colour transparent, so no plain
  // colour may appear beside it.
  struct Case {
    const char* line;
    QStringList holds;
    QStringList lacks;
    const char* element;
  } cases[] = {
      {"b1,Arial,24,BU,#112233",
       {"font:11px 'Arial'; ", "color: #112233; ", "font-weight:bold; ", "font-style:normal; ",
        "text-decoration:underline; "},
       {"text-align"},
       "span"},
      {"j,Arial,24,GZW,,justify",
       {"text-align:justify; height:100vh; ", "text-align-last: right; ", "white-space: nowrap; ",
        "text-transform: uppercase; "},
       {},
       "div"},
      {"g,Arial,24,G,red", {"color: red; "}, {"text-align-last"}, "span"},
      {"d,Arial,25,D,", {"font:11.0619469026549px ", "color: #000000; "}, {}, "span"},
      {"k,Arial,24,K,",
       {QString("font:") + QString(3, QChar(171)) + "11" + QString(3, QChar(187)) + "px "},
       {},
       "span"},
      {"grad,Arial,24,,#FF0000#0000FF@90", {"background-clip: text; color: transparent; "}, {"color: #"}, "span"},
      {"seven,Arial,24,,red,left,1", {}, {"text-shadow", "letter-spacing"}, "div"},
      {"outline,Arial,24,,red,,0,0,0,,#00FF00,0", {"text-shadow: -1px -1px 0 #00FF00, "}, {}, "span"},
      {"rot,Arial,24,,red,,0,0,0,,,0,0,,0,30,color: blue; ",
       {"-ms-transform: rotate(30deg); color: blue;", "letter-spacing: 0px; "},
       {},
       "span"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Font(QString::fromUtf8(c.line));
    const QString tag = QString::fromUtf8(c.line).section(u',', 0, 0);
    // The lines define their tags in small letters and the lookup uses capitals, so a row is found
    // only if the table ignores case.
    const int row = engine.BuildRun().Result.HtmlFonts->IndexOf(tag.toUpper());
    ASSERT_GE(row, 0);
    const QString style = engine.BuildRun().Result.HtmlFonts->Cell(row, THtmlFontTable::hfStyle);
    // The cell holds the whole attribute, quotes included.
    EXPECT_TRUE(style.startsWith(QStringLiteral("style=\""))) << style.toStdString();
    EXPECT_TRUE(style.endsWith(QStringLiteral("\""))) << style.toStdString();
    for (const QString& h : c.holds) EXPECT_TRUE(style.contains(h)) << h.toStdString() << " in " << style.toStdString();
    for (const QString& l : c.lacks)
      EXPECT_FALSE(style.contains(l)) << l.toStdString() << " in " << style.toStdString();
    // A font with an alignment becomes a div, because text-align needs a block; without one it
    // stays an inline span. "G" alone therefore also writes no text-align-last.
    EXPECT_EQ(engine.BuildRun().Result.HtmlFonts->Cell(row, THtmlFontTable::hfElement), QLatin1String(c.element));
  }
  // Table tags and a later definition that keeps the border cells.
  Font(QStringLiteral("TD,Arial,10,,red"));
  // "tdx" merely begins with a table tag's name, so the check has to compare the whole name.
  Font(QStringLiteral("tdx,Arial,10,,red"));
  EXPECT_EQ(engine.BuildRun().Result.HtmlFonts->Cell(engine.BuildRun().Result.HtmlFonts->IndexOf("td"),
                                                     THtmlFontTable::hfIsTableTag),
            QStringLiteral("1"));
  EXPECT_EQ(engine.BuildRun().Result.HtmlFonts->Cell(engine.BuildRun().Result.HtmlFonts->IndexOf("tdx"),
                                                     THtmlFontTable::hfIsTableTag),
            QStringLiteral("0"));
  // The border is stored in the same row as the font. Defining b1 again replaces its style but
  // must leave this cell alone, or a border set before the font would vanish.
  engine.BuildRun().Result.HtmlFonts->SetBorder(QStringLiteral("b1"), QStringLiteral("border: 1px solid red; "),
                                                QStringLiteral("2"));
  Font(QStringLiteral("b1,Arial,48,I,#000000"));
  EXPECT_EQ(engine.BuildRun().Result.HtmlFonts->Cell(engine.BuildRun().Result.HtmlFonts->IndexOf("B1"),
                                                     THtmlFontTable::hfBorderCss),
            QStringLiteral("border: 1px solid red; "));
  // The font j was defined with the W flag; the lookup ignores the spaces around the name as well
  // as its case.
  EXPECT_TRUE(engine.BuildRun().Result.HtmlFonts->NoWrap(QStringLiteral(" J ")));
  EXPECT_EQ(engine.Style().Font.MinHtmlFontSize, 4);
}

TEST_F(HtmlCompose, FontTagsBecomeStyledElements) {
  Font(QStringLiteral("big,Arial,52,B,#C00000"));  // 23 px
  // N exempts this font from shrinking, so one call shows both outcomes.
  Font(QStringLiteral("fix,Arial,52,N,#C00000"));
  Font(QStringLiteral("list,Arial,52,1,#000000,left"));
  // Processed in the order the tags occur; every occurrence at once.
  const QString d = Fonts(QStringLiteral("<big>a</big><fix>b</fix><BIG>c</BIG>"), 2);
  EXPECT_EQ(d.count(QStringLiteral("<span style=\"font:21px 'Arial'; ")), 2) << d.toStdString();
  EXPECT_EQ(d.count(QStringLiteral("font:23px")), 1);
  EXPECT_EQ(d.count(QStringLiteral("</span>")), 3);
  EXPECT_DOUBLE_EQ(ratio, 21.0 / 23.0);
  EXPECT_FALSE(floor);
  // Shrinking 23 pixels by 23 would leave nothing, so the size is held at its minimum and floor
  // tells the caller that further shrinking is useless.
  Fonts(QStringLiteral("<big>a</big>"), 23);
  EXPECT_TRUE(floor);
  // A list font around two lines gives one list of two items.
  const QString list = Fonts(QStringLiteral("<list>one<br>two</list>"));
  EXPECT_TRUE(list.startsWith(QStringLiteral("<ul style="))) << list.toStdString();
  EXPECT_TRUE(list.endsWith(QStringLiteral("<li>one</li><li>two</li></ul>"))) << list.toStdString();
  // The secondary form loses its full-height paragraph.
  const QString second = Fonts(QStringLiteral("<list_secondary_font>x</list_secondary_font><list>y</list>"));
  EXPECT_EQ(second.count(QStringLiteral("height:100vh; ")), 1);
  // A tag nobody defined stays.
  EXPECT_EQ(Fonts(QStringLiteral("<nope>x</nope>")), QStringLiteral("<nope>x</nope>"));
}

TEST_F(HtmlCompose, ParagraphFontsSecondaryFormsAndEngineDialects) {
  Font(QStringLiteral("p1,Arial,20,,red"));
  // The separator matches in any case, and the one at the end opens no empty third paragraph. The
  // main font wraps all the paragraphs together.
  EXPECT_EQ(
      ApplyParagraphFonts(deck->OwnLine(), Keys(), QStringLiteral("a<BR>b<br>"), 1, QStringLiteral("main"),
                          QStringLiteral("p1"), QStringLiteral("<br>"), false),
      QStringLiteral("<main><p1_secondary_font>a</p1_secondary_font><p1_secondary_font>b</p1_secondary_font></main>"));
  // Two fonts for three paragraphs are used in turn, so the third gets x again. Neither x nor y is
  // defined here: this step only writes tags, and ApplyHtmlFonts resolves them later.
  EXPECT_EQ(ApplyParagraphFonts(deck->OwnLine(), Keys(), QStringLiteral("a|b|c"), 1, QString(), QStringLiteral("x|y"),
                                QStringLiteral("|"), true),
            QStringLiteral("<x_secondary_font>a</x_secondary_font><y_secondary_font>b</y_secondary_font>"
                           "<x_secondary_font>c</x_secondary_font>"));

  // One text with a construct for each rewriting rule, so the same input can be put through every
  // engine number below.
  const QString d = QStringLiteral(
      "<div style=\"height:100vh; -ms-transform: rotate(5deg); -ms-hyphens: auto; "
      "background-clip: text; color: transparent; \"><span>x</span></div>");
  EXPECT_EQ(ApplyEngineDialect(d, 1, false),
            QStringLiteral("<div style=\"height:100vh; display: inline-block; transform: rotate(5deg); hyphens: auto; "
                           "background-clip: text; color: transparent; \"><span>x</span></div>"));
  EXPECT_EQ(ApplyEngineDialect(d, 0, true).count(QStringLiteral("span")), 0);
  EXPECT_FALSE(ApplyEngineDialect(d, 2, false).contains(QStringLiteral("100vh")));
  EXPECT_TRUE(ApplyEngineDialect(d, 3, false).contains(QStringLiteral("-webkit-text-fill-color: transparent; ")));
  EXPECT_EQ(WrapHtmlBody(QStringLiteral("x"), 1, QStringLiteral("#FFFFFF"), false, QString(), 0, 0),
            QStringLiteral("<body style=\"height:100vh; \" bgcolor=\"#FFFFFF\";>x</body>"));
  // The same arguments as above except the engine number: engine 0 gets the text without a body
  // element.
  EXPECT_EQ(WrapHtmlBody(QStringLiteral("x"), 0, QStringLiteral("#FFFFFF"), false, QString(), 0, 0),
            QStringLiteral("x"));
  // The last two numbers are the background's size in pixels, and the path's backslash becomes a
  // slash inside url().
  EXPECT_EQ(WrapHtmlBody(QStringLiteral("x"), 3, QString(), true, QStringLiteral("c:\\b.bmp"), 10, 5),
            QStringLiteral("<body style=\"background-image: url(c:/b.bmp); background-size: 10px 5px; "
                           "background-repeat: no-repeat; overflow: hidden; \">x</body>"));
}

// Long and hostile texts are composed in time linear in their length.
TEST_F(HtmlCompose, LongTextsStayLinear) {
  Keys().SetImage(QStringLiteral("x"), false, Picture(QStringLiteral("x")));
  Keys().SetImage(
      QStringLiteral("(g)"), false,
      std::make_unique<THImage>(QStringLiteral("(g)"), QStringLiteral("g.png"), "0", "0", "0", "0", QString(),
                                QString(), 1, 1, 0, 100, 50, 50, 0, false, false, false, false, false, true, false));
  Font(QStringLiteral("big,Arial,20,B,red"));
  // Nearly every character starts something that never ends: "<" without ">", "(g" without ")". A
  // pass that searched to the end of the text from each start would take time growing with the
  // square of these 260,000 characters.
  const QString text = QString(QStringLiteral("<x<(g(g<big>x")).repeated(20000);
  bool used = false;
  const QString pictures = ApplyHtmlImages(Keys(), text, false, used, 1);
  EXPECT_GT(pictures.size(), text.size());
  EXPECT_FALSE(Fonts(text).isEmpty());
  // Each of the 20000 breaks must become one item boundary, although the lists around them are
  // never closed.
  EXPECT_EQ(ListItemsFromBreaks(QString(QStringLiteral("<ul><br>")).repeated(20000), QStringLiteral("ul"))
                .count(QStringLiteral("</li><li>")),
            20000);
}

// The B flag's picture: the box of the card, mirrored and turned as the
// directive asks, oversampled by 1.004 / divisor, corners reported.
TEST_F(HtmlCompose, BackgroundPictureTakesTheBoxMirroredAndTurned) {
  // The area outside the box is blue, so a crop that is off by a pixel brings in a colour that
  // matches neither half.
  QImage card(60, 30, QImage::Format_RGB32);
  card.fill(qRgb(0, 0, 255));
  const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0);
  for (int y = 5; y < 25; ++y)
    for (int x = 10; x < 30; ++x) card.setPixel(x, y, x < 20 ? red : green);
  // Right and bottom are exclusive: 10 to 30 and 5 to 25 give 20 by 20 pixels, exactly the painted
  // square.
  const TRect box(10, 5, 30, 25);
  struct Case {
    bool mirrorH;
    double turn;
    double divisor;
    QRgb topLeft, topRight;
    int size;
  };
  // A turn of 360 leaves the picture upright. The size is 20 * 1.004 / divisor: 20.08 becomes 20,
  // and with a divisor of 0.5, 40.16 becomes 40. The turned case has no expected colours, so its
  // zeros are never compared.
  for (const Case& c : {Case{false, 360, 1, red, green, 20}, Case{true, 360, 1, green, red, 20},
                        Case{false, 360, 0.5, red, green, 40}, Case{false, 270, 1, 0, 0, 20}}) {
    SCOPED_TRACE(c.turn * 10 + c.mirrorH);
    QString file;
    THtmlBackgroundCorners corners;
    ASSERT_TRUE(MakeHtmlBackgroundImage(card, box, *deck, engine.Style(), file, corners, false, c.mirrorH, clWhite,
                                        c.divisor, c.turn));
    const QImage picture(file);
    // The picture is already in memory, so the file can go before the checks, and a failing one
    // leaves nothing behind.
    QFile::remove(file);
    ASSERT_EQ(picture.size(), QSize(c.size, c.size));
    // Setting the alpha bits on both sides limits the comparison to the colours, whatever format
    // the picture was loaded in.
    EXPECT_EQ(ColorToQRgb(corners.TopLeft), picture.pixel(0, 0) | 0xFF000000);
    if (c.turn == 360) {
      EXPECT_EQ(picture.pixel(0, 0) | 0xFF000000, c.topLeft);
      EXPECT_EQ(picture.pixel(c.size - 1, 0) | 0xFF000000, c.topRight);
      // The halves stand side by side, so the lower right corner has the colour of the upper right
      // one.
      EXPECT_EQ(ColorToQRgb(corners.BottomRight), c.topRight);
    } else {
      // A quarter turn puts the two halves above one another.
      EXPECT_EQ(corners.TopLeft.value, corners.TopRight.value);
      EXPECT_NE(corners.TopLeft.value, corners.BottomLeft.value);
    }
  }
  // A box far beyond any card is refused before anything is allocated.
  QString file = QStringLiteral("x");
  THtmlBackgroundCorners corners;
  EXPECT_FALSE(MakeHtmlBackgroundImage(card, TRect(0, 0, 1000000, 1000000), *deck, engine.Style(), file, corners,
                                       false, false, clWhite, 1, 360));
  EXPECT_TRUE(file.isEmpty());
  // The box runs from x = 5 to x = 5: it has a height of 4 but no width, and is refused as empty.
  EXPECT_FALSE(MakeHtmlBackgroundImage(card, TRect(5, 5, 5, 9), *deck, engine.Style(), file, corners, false, false,
                                       clWhite, 1, 360));
}

}  // namespace
