// What the pages of the font and HTML text settings (FONTALIAS,
// FONTCHANGE, FONTRANGE, EXPRESSION, FACTORS, HTMLFONTSTEP, TYPOGRAPHY,
// TEXTLIMIT), of LOG and SET with their guillemets, of the script a PLYVANE
// line runs and of the editor's BOOKMARK say, checked against the program:
// each case is a small script written from a page's words or a page's own
// example, all of them built in one run of the program, and what the page
// promises is read back from the cards, the log and the files.
#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <functional>
#include <memory>

#include "ClaimScripts.h"
#include "TestSupport.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_TLog.h"

namespace text_font_claims {

// The number of pixels of a part of the picture (fractions of its size)
// that satisfy the test.
int CountPixels(const QImage& image, const QRectF& part, const std::function<bool(QRgb)>& test) {
  const QRect area(int(part.left() * image.width()), int(part.top() * image.height()),
                   int(part.width() * image.width()), int(part.height() * image.height()));
  int count = 0;
  for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
    for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
      if (test(image.pixel(x, y) & 0xFFFFFFu)) ++count;
  return count;
}

// Parts of a card within the line the cards are bordered with.
const QRectF kWhole(0.03, 0.03, 0.94, 0.94), kTopHalf(0.03, 0.03, 0.94, 0.47), kBottomHalf(0.03, 0.5, 0.94, 0.47);

// Pixels of a black text on white that are neither: the graded edges of
// smoothed letters.
int GradedPixels(const QImage& image, const QRectF& part = kWhole) {
  return CountPixels(image, part, [](QRgb c) { return c != 0x000000u && c != 0xFFFFFFu; });
}

int PixelsOf(const QImage& image, QRgb colour) {
  return CountPixels(image, kWhole, [colour](QRgb c) { return c == colour; });
}

// How many rows of the card within its border hold something other than white.
int InkRows(const QImage& image) {
  int rows = 0;
  for (int y = 2; y < image.height() - 2; ++y)
    if (CountPixels(image, QRectF(kWhole.left(), double(y) / image.height(), kWhole.width(), 1.0 / image.height()),
                    [](QRgb c) { return c != 0xFFFFFFu; }) > 0)
      ++rows;
  return rows;
}

// Card 1 is drawn as card 2 is, and not as card 3.
void CardOneAsTwoNotThree(const TClaimRun& r) {
  ASSERT_FALSE(r.Card(3).isNull()) << r.Log();
  EXPECT_EQ(r.Card(1), r.Card(2)) << r.Log();
  EXPECT_NE(r.Card(1), r.Card(3)) << r.Log();
}

// The card of another case's script, built in the same run.
QImage CardOf(const TClaimRun& run, const char* stem, int card) {
  return QImage(QDir(run.folder).filePath(QStringLiteral("../%1/%1_%2.png").arg(QLatin1String(stem)).arg(card)));
}

const QString kWord = QStringLiteral("CARDSIZE=5,3\nDPI=100\n");
const QString kBlackWord = QStringLiteral("FONT=Arial,22,BT,#000000\n");
const QString kHtmlCard = QStringLiteral("CARDSIZE=6,3\nCARDS=1\nDPI=100\n");
// An HTML text whose cost the cases write in several ways; the reference
// draws it as plain text, with marks that nothing in it uses.
const QString kCostFont = QStringLiteral("HTMLFONT=cost,Arial,20,,#1B4F72\n");
QString CostText(const QString& cost) {
  return QStringLiteral("HTMLTEXT=1,<cost>Cost ") + cost + QStringLiteral("</cost>,0.2,0.2,5.6,2.6\n");
}
// A text too large for its box, shrunk until it fits (flag F), a text a card.
const QString kFittedTexts = QStringLiteral(
    "CARDSIZE=6,3\nCARDS=2\nDPI=100\nHTMLFONT=body,Arial,30,,#202020\n"
    "[rules]=Draw two cards and keep the best one of them.|Discard a card and gain two coins this turn.\n");
const QString kFittedLine = QStringLiteral("HTMLTEXT=1-2,[rules],0.2,0.2,5.6,2.6,#FFFFFF,0,F,100,body\n");

QList<TClaim> TextFontClaims() {
  return {
      // FONTALIAS: smoothing on grades the letters' edges, off leaves only the text's colour and the page.
      {"FONTALIAS", "example 1: the word above is smoothed, the word below has hard edges",
       ClaimPageExample(QStringLiteral("FONTALIAS"), 1),
       [](const TClaimRun& r) {
         EXPECT_GT(GradedPixels(r.Card(1), kTopHalf), 0) << r.Log();
         EXPECT_EQ(GradedPixels(r.Card(1), kBottomHalf), 0) << r.Log();
         EXPECT_GT(PixelsOf(r.Card(1), 0x000000u), 0) << r.Log();
       }},
      {"FONTALIAS", "the switch holds until another FONTALIAS line; each new card starts smoothed again",
       kWord + "CARDS=2\n" + kBlackWord +
           "FONTALIAS=1,OFF\nTEXT=1-2,Sharp,0,0,100%,50%,CENTER,CENTER\nTEXT=1-2,Edge,0,50%,100%,50%,CENTER,CENTER\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(GradedPixels(r.Card(1)), 0) << r.Log();
         EXPECT_GT(GradedPixels(r.Card(2), kTopHalf), 0) << r.Log();
         EXPECT_GT(GradedPixels(r.Card(2), kBottomHalf), 0) << r.Log();
       }},
      // FONTCHANGE: card 1 names the replaced font (in another letter case,
      // on a FONT line above the FONTCHANGE line), card 2 the replacement,
      // card 3 FONTRANGE the replaced one; card 4 the face Arial stands for
      // on this system, which the replacement is not.
      {"FONTCHANGE", "every FONT and FONTRANGE naming the font, in any letter case, draws with the replacement",
       kWord + "CARDS=4\n"
               "FONTRANGE=1,arial,24,BT,#6C3483\n"
               "FONTCHANGE=ARIAL,Times New Roman\n"
               "FONTRANGE=2,Times New Roman,24,BT,#6C3483\n"
               "FONTRANGE=3,Arial,24,BT,#6C3483\n"
               "FONTRANGE=4,Liberation Sans,24,BT,#6C3483\n"
               "TEXT=1-4,Grimoire,0,0,100%,100%,CENTER,CENTER\n",
       [](const TClaimRun& r) {
         ASSERT_FALSE(r.Card(2).isNull()) << r.Log();
         EXPECT_EQ(r.Card(1), r.Card(2)) << r.Log();
         EXPECT_EQ(r.Card(3), r.Card(2)) << r.Log();
         EXPECT_NE(r.Card(4), r.Card(2)) << r.Log();
       }},
      {"FONTCHANGE", "example 1: the text asking for Arial is drawn in the serif face",
       ClaimPageExample(QStringLiteral("FONTCHANGE"), 1),
       [](const TClaimRun& r) { EXPECT_EQ(r.Card(1), CardOf(r, "FONTCHANGE_serif", 1)) << r.Log(); }},
      {"FONTCHANGE",
       "(the serif face the example stands for)",
       kWord + "CARDS=1\nFONT=Times New Roman,24,BT,#6C3483\nTEXT=1,Grimoire,0,0,100%,100%,CENTER,CENTER\n",
       [](const TClaimRun& r) { EXPECT_FALSE(r.Card(1).isNull()) << r.Log(); },
       {},
       "FONTCHANGE_serif"},
      {"FONTCHANGE",
       "(the text in Arial)",
       kWord + "CARDS=1\nFONT=Arial,24,BT,#6C3483\nTEXT=1,Grimoire,0,0,100%,100%,CENTER,CENTER\n",
       [](const TClaimRun& r) { EXPECT_FALSE(r.Card(1).isNull()) << r.Log(); },
       {},
       "FONTCHANGE_arial"},
      {"FONTCHANGE", "a replacement that is not installed is refused and replaces nothing",
       kWord + "CARDS=1\nFONTCHANGE=Arial,No Such Face\nFONT=Arial,24,BT,#6C3483\n"
               "TEXT=1,Grimoire,0,0,100%,100%,CENTER,CENTER\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Unknown font <No Such Face>"))) << r.Log();
         EXPECT_EQ(r.Card(1), CardOf(r, "FONTCHANGE_arial", 1)) << r.Log();
       }},
      // FONTRANGE: the range, the sequences and the background box.
      {"FONTRANGE", "the font is set only on the cards of the range",
       kWord + "CARDS=2\n" + kBlackWord +
           "FONTRANGE=2,Arial,22,BT,#FF0000\nTEXT=1-2,Rune,0,0,100%,100%,CENTER,CENTER\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(PixelsOf(r.Card(1), 0xFF0000u), 0) << r.Log();
         EXPECT_GT(PixelsOf(r.Card(1), 0x000000u), 0) << r.Log();
         EXPECT_GT(PixelsOf(r.Card(2), 0xFF0000u), 0) << r.Log();
         EXPECT_EQ(PixelsOf(r.Card(2), 0x000000u), 0) << r.Log();
       }},
      {"FONTRANGE", "example 1: each card takes its own colour and size from the sequences",
       ClaimPageExample(QStringLiteral("FONTRANGE"), 1),
       [](const TClaimRun& r) {
         const QRgb colours[] = {0x922B21u, 0x1F618Du, 0x196F3Du};
         for (int card = 1; card <= 3; ++card)
           for (int other = 1; other <= 3; ++other)
             EXPECT_EQ(PixelsOf(r.Card(card), colours[other - 1]) > 0, card == other)
                 << "card " << card << ", colour of card " << other << "\n"
                 << r.Log();
         // 24, 20 and 18 points: the word is tallest on card 1, lowest on card 3.
         EXPECT_GT(InkRows(r.Card(1)), InkRows(r.Card(3))) << r.Log();
       }},
      {"FONTRANGE", "without T a box in the background colour stands behind the text, white when left out",
       kWord + "CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#0000FF,#0000FF\n"
               "FONTRANGE=1,Arial,12,B,#000000,#00FF00\nFONTRANGE=2,Arial,12,B,#000000\n"
               "TEXT=1-2,Rune,0,0,100%,100%,CENTER,CENTER\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.05, 0.05), 0x00FF00u) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.05, 0.05), 0xFFFFFFu) << r.Log();
       }},
      // EXPRESSION: which marks open and close an expression in HTML text.
      {"EXPRESSION",
       "(the cost written as plain text)",
       kHtmlCard + "EXPRESSION=<<<,>>>\n" + kCostFont + CostText(QStringLiteral("5 {x}")),
       [](const TClaimRun& r) { EXPECT_FALSE(r.Card(1).isNull()) << r.Log(); },
       {},
       "EXPRESSION_plain"},
      {"EXPRESSION", "with (( and )) as marks ((2+3)) shows 5 and the braces of {x} stay as written",
       kHtmlCard + "EXPRESSION=((,))\n" + kCostFont + CostText(QStringLiteral("((2+3)) {x}")),
       [](const TClaimRun& r) { EXPECT_EQ(r.Card(1), CardOf(r, "EXPRESSION_plain", 1)) << r.Log(); }},
      // (The comment balances the braces of the line.)
      {"EXPRESSION", "the HTML end mark left out stays }",
       kHtmlCard + "EXPRESSION=@@\n" + kCostFont + CostText(QStringLiteral("@@2+3} {x}<!--{-->")),
       [](const TClaimRun& r) { EXPECT_EQ(r.Card(1), CardOf(r, "EXPRESSION_plain", 1)) << r.Log(); }},
      {"EXPRESSION", "without an EXPRESSION line { and } enclose an expression of an HTML text",
       kHtmlCard + kCostFont + CostText(QStringLiteral("{2+3} &#123;x&#125;")),
       [](const TClaimRun& r) { EXPECT_EQ(r.Card(1), CardOf(r, "EXPRESSION_plain", 1)) << r.Log(); }},
      {"EXPRESSION", "with other marks, what stands in braces is not evaluated",
       kHtmlCard + "EXPRESSION=((,))\n" + kCostFont + CostText(QStringLiteral("{2+3} {x}")),
       [](const TClaimRun& r) {
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         EXPECT_NE(r.Card(1), CardOf(r, "EXPRESSION_plain", 1)) << r.Log();
       }},
      {"EXPRESSION",
       "(an RTF text with its cost written out)",
       kHtmlCard + "RTFTEXT=1,\"{\\rtf1 Cost 5}\",0.2,0.2,5.6,2.6\n",
       [](const TClaimRun& r) { EXPECT_FALSE(r.Card(1).isNull()) << r.Log(); },
       {},
       "EXPRESSION_rtf"},
      {"EXPRESSION", "without an EXPRESSION line { and } enclose an expression of an RTF text too",
       kHtmlCard + "RTFTEXT=1,\"{\\rtf1 Cost {2+3}}\",0.2,0.2,5.6,2.6\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.Card(1), CardOf(r, "EXPRESSION_rtf", 1)) << r.Log(); }},
      {"EXPRESSION", "RTF texts take their expressions between the HTML marks too",
       kHtmlCard + "EXPRESSION=((,)),<<,>>\nRTFTEXT=1,\"{\\rtf1 Cost ((2+3))}\",0.2,0.2,5.6,2.6\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.Card(1), CardOf(r, "EXPRESSION_rtf", 1)) << r.Log(); }},
      // FACTORS: the HTML fonts and margins scaled for the whole deck.
      {"FACTORS",
       "(a font of 10 points and a top margin of 0.8, unscaled)",
       kHtmlCard + "HTMLFONT=rule,Arial,10,,#1B4F72\nHTMLMARGINS=rule,0.8\n"
                   "HTMLTEXT=1,<rule>Draw <b>two</b> cards</rule>,0.2,0.2,5.6,2.6\n",
       [](const TClaimRun& r) { EXPECT_FALSE(r.Card(1).isNull()) << r.Log(); },
       {},
       "FACTORS_unscaled"},
      {"FACTORS", "a font factor of 0.5 draws a font of 20 points at 10, a margins factor of 2 doubles a margin",
       kHtmlCard + "FACTORS=1,0.5,2\nHTMLFONT=rule,Arial,20,,#1B4F72\nHTMLMARGINS=rule,0.4\n"
                   "HTMLTEXT=1,<rule>Draw <b>two</b> cards</rule>,0.2,0.2,5.6,2.6\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.Card(1), CardOf(r, "FACTORS_unscaled", 1)) << r.Log(); }},
      {"FACTORS", "a factor that is not a number is ignored",
       kHtmlCard + "FACTORS=big,0.5,2\nHTMLFONT=rule,Arial,20,,#1B4F72\nHTMLMARGINS=rule,0.4\n"
                   "HTMLTEXT=1,<rule>Draw <b>two</b> cards</rule>,0.2,0.2,5.6,2.6\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.Card(1), CardOf(r, "FACTORS_unscaled", 1)) << r.Log(); }},
      {"FACTORS", "the two factors left out are 1",
       kHtmlCard + "FACTORS=1\nHTMLFONT=rule,Arial,10,,#1B4F72\nHTMLMARGINS=rule,0.8\n"
                   "HTMLTEXT=1,<rule>Draw <b>two</b> cards</rule>,0.2,0.2,5.6,2.6\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.Card(1), CardOf(r, "FACTORS_unscaled", 1)) << r.Log(); }},
      // HTMLFONTSTEP: the step of the fit, on the cards of its range only.
      {"HTMLFONTSTEP",
       "(the texts fitted with the default steps)",
       kFittedTexts + kFittedLine,
       [](const TClaimRun& r) { EXPECT_FALSE(r.Card(2).isNull()) << r.Log(); },
       {},
       "HTMLFONTSTEP_default"},
      {"HTMLFONTSTEP", "a step of 7 points fits otherwise; the next card starts again with the defaults",
       kFittedTexts + "HTMLFONTSTEP=1,7,0,1\n" + kFittedLine,
       [](const TClaimRun& r) {
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         EXPECT_NE(r.Card(1), CardOf(r, "HTMLFONTSTEP_default", 1)) << r.Log();
         EXPECT_EQ(r.Card(2), CardOf(r, "HTMLFONTSTEP_default", 2)) << r.Log();
       }},
      // TYPOGRAPHY: card 1 types straight punctuation under the switch, card
      // 2 the typesetter's punctuation itself, card 3 straight again where
      // the switch, set on card 1 only, is off once more.
      {"TYPOGRAPHY",
       "quotes, two and three hyphens and three dots become curly quotes, dashes and an ellipsis; "
       "the switch is off again on the next cards",
       kWord + "CARDS=3\n" + kBlackWord +
           "TYPOGRAPHY=1,ON\n"
           "TEXT=1-3,don't 1--3 a---b so...|don\u2019t 1\u20133 a\u2014b so\u2026|don't 1--3 a---b so...,"
           "0,0,100%,100%,CENTER,CENTER\n",
       CardOneAsTwoNotThree},
      {"TYPOGRAPHY", "four hyphens and two dots stay as written",
       kWord + "CARDS=2\n" + kBlackWord + "TYPOGRAPHY=1,ON\nTEXT=1-2,a----b c..d,0,0,100%,100%,CENTER,CENTER\n",
       [](const TClaimRun& r) {
         ASSERT_FALSE(r.Card(2).isNull()) << r.Log();
         EXPECT_EQ(r.Card(1), r.Card(2)) << r.Log();
       }},
      {"TYPOGRAPHY", "the second switch acts on HTML texts, where &quot; keeps a straight quote",
       QStringLiteral("CARDSIZE=6,3\nCARDS=3\nDPI=100\n") + kCostFont +
           "TYPOGRAPHY=1,OFF,ON\n"
           "HTMLTEXT=1-3,<cost>don't say &quot;no&quot;</cost>|<cost>don\u2019t say &quot;no&quot;</cost>|"
           "<cost>don't say &quot;no&quot;</cost>,0.2,0.2,5.6,2.6\n",
       CardOneAsTwoNotThree},
      // TEXTLIMIT: card 1 has its text set the variables by the switch,
      // card 2 reads them back with a line after the text.
      {"TEXTLIMIT", "a TEXTLIMIT line copies the box of the text written before it into TL, TT, TR and TB",
       QStringLiteral("CARDSIZE=6,8.8\nCARDS=2\nDPI=100\nFONT=Arial,12,T,#000000\nTEXTLIMIT=1,ON\n"
                      "TEXT=1-2,\"A short rules text that wraps over several lines of the card.\","
                      "1,1,4,5,LEFT,WORDWRAP\n"
                      "TEXTLIMIT=2\nRECTANGLE=1-2,0.5,{TB+0.2},5,0.2,#F1C40F\n"),
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.295), 0xF1C40Fu) << r.Log();
         EXPECT_EQ(r.Card(2), r.Card(1)) << r.Log();
       }},
      // LOG and SET: a label's value read while the cards are built.
      {"SET", "«title» gives the value SET gave; braces around it stay as written",
       QStringLiteral("CARDSIZE=2,2\nDPI=20\nCARDS=3\n[title]=Common\nSET=2,title,Rare\n"
                      "LOG=1-3,,Card {§}: «title» {«title»}\n"),
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 1: Common {Common}"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 3: Rare {Rare}"))) << r.Log();
       }},
  };
}

// What validation told the script editor of its bookmarks.
class TBookmarkRecorder : public IValidationUi {
 public:
  bool HasBookmark(int n) const override { return marks.contains(n); }
  void SetBookmark(int n, int line, int column) override { marks.insert(n, QPoint(line, column)); }
  void ClearBookmarks() override { marks.clear(); }
  QHash<int, QPoint> marks;  // line (1-based), column
};

QHash<int, QPoint> BookmarksOf(const QString& script) {
  TLog log;
  TEngine engine(&log);
  TBookmarkRecorder editor;
  engine.SetValidationUi(&editor);
  std::unique_ptr<TDeck> deck = TDeck::CreateNew();
  engine.ValidateDeck(*deck, script);
  engine.SetValidationUi(nullptr);
  return editor.marks;
}

}  // namespace text_font_claims

TEST(TextFontPageClaims, FontAndHtmlTextSettingsDoWhatTheirPagesSay) {
  const QString work = plyvane::test::FreshScratchFolder(QStringLiteral("claims_text_fonts"));
  CheckClaims(text_font_claims::TextFontClaims(), work);
}

// BOOKMARK acts on the editor while the script is validated: the line it
// marks is that of the BOOKMARK line moved by the offset, and a number set
// again moves its bookmark.
TEST(TextFontPageClaims, BookmarksMarkTheLinesTheirPageSays) {
  using text_font_claims::BookmarksOf;
  // Example 1: its BOOKMARK line is the 4th, the text starts on the 5th.
  EXPECT_EQ(BookmarksOf(ClaimPageExample(QStringLiteral("BOOKMARK"), 1)).value(5), QPoint(5, 1));
  const QHash<int, QPoint> marks =
      BookmarksOf(QStringLiteral("CARDS=1\nBOOKMARK=2\n; a\n; b\nBOOKMARK=3,-2\nBOOKMARK=7,1\nBOOKMARK=7,3\n"));
  EXPECT_EQ(marks.value(2), QPoint(2, 1));   // no offset: the line itself
  EXPECT_EQ(marks.value(3), QPoint(3, 1));   // a negative offset: lines before
  EXPECT_EQ(marks.value(7), QPoint(10, 1));  // set again: moved
}

// A script that a PLYVANE line runs and that fails: this build's log says
// so, with the other script's errors, and the command line does not end as
// if all went well.
TEST(TextFontPageClaims, AScriptThatPlyvaneRunsAndThatFailsIsReportedAsFailing) {
  const QString work = plyvane::test::FreshScratchFolder(QStringLiteral("claims_plyvane_failing"));
  const QByteArray card("CARDSIZE=2,2\nDPI=20\nCARDS=1\n");
  struct TFailingCopy {
    QByteArray text;    // of the script run
    QStringList lines;  // this build logs
    int status;         // this build's exit status
  } cases[] = {
      // A line with an error is left out of the other script's build.
      {card + "RECTANGLE=1,0,0,100%,100%,#FF0000,#FF0000,\n",
       {QStringLiteral("PLYVANE <backs.voz>: backs.voz:4: Invalid expression <>"),
        QStringLiteral("PLYVANE <backs.voz>: ended with exit status 3: lines with errors were left out of its build")},
       3},
      // Unbalanced braces: the other script is not valid and not built.
      {card + "TEXT=1,{x\n",
       {QStringLiteral("PLYVANE <backs.voz>: Deck not valid"),
        QStringLiteral("PLYVANE <backs.voz>: ended with exit status 1: the deck was not built")},
       3},
  };
  for (const TFailingCopy& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const TClaimRun run = RunClaimScript({QStringLiteral("fronts"),
                                          QString::fromUtf8(card) + QStringLiteral("PLYVANE=backs.voz\n"),
                                          {{QStringLiteral("backs.voz"), c.text}}},
                                         work, {QStringLiteral("/EXEC")});
    for (const QString& line : c.lines) EXPECT_TRUE(run.Logged(line)) << line.toStdString() << "\n" << run.Log();
    EXPECT_EQ(run.exitStatus, c.status) << run.Log();
  }
}

// PLYVANE's last parameter, the cards of this deck during whose build the
// other script runs: left out it is 0, the canvas, so the script runs once
// a build however many cards the deck has.
TEST(TextFontPageClaims, PlyvaneRunsItsScriptOncePerBuildUnlessGivenCards) {
  const QString work = plyvane::test::FreshScratchFolder(QStringLiteral("claims_plyvane_runs"));
  const QByteArray counted("CARDSIZE=2,2\nDPI=20\nCARDS=1\nLOG=1,runs.txt,ran\n");
  const QString deck = QStringLiteral("CARDSIZE=2,2\nDPI=20\nCARDS=3\n");
  const struct {
    const char* line;
    int runs;
  } cases[] = {{"PLYVANE=counted.voz\n", 1}, {"PLYVANE=counted.voz,,,,,,,,1-3\n", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const TClaimRun run = RunClaimScript({QStringLiteral("runs%1").arg(c.runs),
                                          deck + QLatin1String(c.line),
                                          {{QStringLiteral("counted.voz"), counted}}},
                                         work, {QStringLiteral("/EXEC")});
    const QByteArray runs = run.File(QStringLiteral("runs.txt"));
    ASSERT_NE(runs, "(no file)") << run.Log();
    EXPECT_EQ(runs.trimmed().split('\n').size(), c.runs) << runs.toStdString() << run.Log();
  }
}
