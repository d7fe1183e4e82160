/*
 * Checks the script block a deck builds from its labels: the frame lines first, then the font,
 * text and picture directives that use them. Each test fills a deck through Labels, asks for the
 * layout with the wanted switches, and compares either the whole block or just its frames. The
 * comment sign and the random generator are shared by the whole program, so the fixture restores
 * the comment style, and the random test sets its own seeds.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Random.h"

namespace {

// A deck holding the labels of a linked file, in this order.
struct Labels {
  // Open to the tests, which mark fields or set a work folder on it between filling the labels and
  // asking for the layout.
  std::unique_ptr<TDeck> deck = TDeck::CreateNew();
  explicit Labels(const QList<QPair<QString, QString>>& labels) {
    for (const auto& l : labels) deck->SetLabelValue(l.first, l.second);
  }
  QStringList Layout(bool randomColors = false, bool inverse = false, bool randomOrder = false) const {
    return deck->BuildAutoLayout(randomColors, inverse, randomOrder);
  }
};

// Takes only lines that define a frame, in block order; directives that merely mention a frame
// later in the line are left out.
QStringList FrameLines(const QStringList& block) {
  QStringList frames;
  for (const QString& line : block)
    if (line.startsWith(QLatin1String("<FRAME_"))) frames << line;
  return frames;
}

// The comment style belongs to the shared DMBase object, so a test that changes it would otherwise
// alter the expected text of the tests after it.
class AutoLayout : public ::testing::Test {
 protected:
  void SetUp() override { style_ = DMBase().CommentStyle; }
  void TearDown() override { DMBase().SetCommentStyle(style_); }
  int style_ = 1;
};

}  // namespace

TEST_F(AutoLayout, ThreeShortFieldsTakeARowEachInBlackOnWhite) {
  DMBase().SetCommentStyle(1);
  // The third text has exactly 16 characters and still counts as short; the 17 characters used in
  // the next test make a field long.
  const Labels l({{"A", "x|yy"}, {"B", "1|2"}, {"C", "sixteen chars ok"}});
  // Frames read left, top, width, height in whole percent. Three rows of 33 would end at 99, so
  // the last row gets 34 and the block fills the page.
  EXPECT_EQ(l.Layout(), QStringList({
                            DMBase().VisualEditorOptions().prepend(QStringLiteral("VISUAL=")),
                            "<FRAME_A>=0%,0%,100%,33%",
                            "<FRAME_B>=0%,33%,100%,33%",
                            "<FRAME_C>=0%,66%,100%,34%",
                            "FONT=Arial,24,F,#000000,#FFFFFF",
                            ";Field: A",
                            "TEXT=\"1-{(A)}\",[A],<FRAME_A>",
                            "FONT=Arial,24,F,#000000,#FFFFFF",
                            ";Field: B",
                            "TEXT=\"1-{(B)}\",[B],<FRAME_B>",
                            "FONT=Arial,24,F,#000000,#FFFFFF",
                            ";Field: C",
                            "TEXT=\"1-{(C)}\",[C],<FRAME_C>",
                            "ENDVISUAL",
                        }));
}

TEST_F(AutoLayout, RowsOfThreeLongTextsAndGapsOfRemFields) {
  const struct {
    const char* what;
    QList<QPair<QString, QString>> labels;
    // The inner box of a long text lies 2% inside its frame on each side: a frame of 0,25,100,50
    // gives 2,27,96,46. Rows share the height by units, so a short, a long and a short field make
    // 1+2+1 units of 25% each.
    QStringList frames;
  } cases[] = {
      {"four short fields: a full row of three, then one alone",
       {{"A", "a"}, {"B", "b"}, {"C", "c"}, {"D", "d"}},
       {"<FRAME_A>=0%,0%,33%,50%", "<FRAME_B>=33%,0%,33%,50%", "<FRAME_C>=66%,0%,33%,50%",
        "<FRAME_D>=0%,50%,100%,50%"}},
      {"a REM_ field keeps its place empty",
       {{"A", "a"}, {"REM_Note", "n"}, {"B", "b"}, {"C", "c"}, {"D", "d"}},
       {"<FRAME_A>=0%,0%,33%,50%", "<FRAME_B>=66%,0%,33%,50%", "<FRAME_C>=0%,50%,50%,50%",
        "<FRAME_D>=50%,50%,50%,50%"}},
      {"a long text takes two rows and a framed inner box; the row before it ends",
       {{"Name", "Goblin"}, {"Text", "seventeen chars!!"}, {"Cost", "3"}},
       {"<FRAME_NAME>=0%,0%,100%,25%", "<FRAME_TEXT>=0%,25%,100%,50%", "<FRAME_TEXT_2>=2%,27%,96%,46%",
        "<FRAME_COST>=0%,75%,100%,25%"}},
      {"blanks in a name become underscores in its frame",
       {{"Card Name", "x"}, {"Long", "a text of more than sixteen"}},
       {"<FRAME_CARD_NAME>=0%,0%,100%,33%", "<FRAME_LONG>=0%,33%,100%,66%", "<FRAME_LONG_2>=2%,35%,96%,62%"}},
  };
  for (const auto& c : cases) {
    const Labels l(c.labels);
    EXPECT_EQ(FrameLines(l.Layout()), c.frames) << c.what;
  }
}

TEST_F(AutoLayout, LinkMultiFieldsGetNoPlaceAndNoDirective) {
  Labels l({{"A", "a"}, {"TAGS", "x|y"}, {"B", "b"}});
  // The marked field is left out before the rows are counted, so two rows of 50% remain. A REM_
  // field differs, as it keeps an empty place.
  l.deck->AddLinkMultiField(QStringLiteral("TAGS"));
  const QStringList block = l.Layout();
  EXPECT_EQ(FrameLines(block), QStringList({"<FRAME_A>=0%,0%,100%,50%", "<FRAME_B>=0%,50%,100%,50%"}));
  EXPECT_FALSE(block.join(u'\n').contains(QLatin1String("TAGS")));
}

TEST_F(AutoLayout, PictureFieldsGetABackgroundAndAnImage) {
  const QString folder = plyvane::test::ScratchDir() + QStringLiteral("/autolayout-images");
  QDir().mkpath(folder);
  QFile png(folder + QStringLiteral("/knight.png"));
  ASSERT_TRUE(png.open(QIODevice::WriteOnly));
  // One byte is no readable picture, so the layout has to accept the field without decoding the
  // file.
  png.write("x");
  png.close();
  // The first value names no file in the folder, and the field still has to be laid out as a
  // picture.
  Labels l({{"Pic", "missing.png|knight.png"}, {"Name", "Knight|Rook"}});
  l.deck->SetWorkFolder(folder);
  const QStringList block = l.Layout(false, true, false);
  // The picture is tall: two rows of three, the name in the last one.
  EXPECT_EQ(FrameLines(block), QStringList({"<FRAME_PIC>=0%,0%,100%,66%", "<FRAME_NAME>=0%,66%,100%,34%"}));
  const int image = int(block.indexOf(QStringLiteral("IMAGE=\"1-{(PIC)}\",[PIC],<FRAME_PIC>,0,P")));
  // A missing line gives -1, so this check also keeps the two lookups before the image inside the
  // block.
  ASSERT_GE(image, 2);
  // The background has to come before the image, or it would cover it. It is black here because
  // the inverse switch is on.
  EXPECT_EQ(block[image - 2], QStringLiteral("RECTANGLE=\"1-{(PIC)}\",<FRAME_PIC>,#000000"));
  EXPECT_EQ(block[image - 1], DMBase().CommentPrefix() + QStringLiteral("Field: PIC"));
  // White on black for the name; no font line for the picture.
  EXPECT_EQ(block.filter(QStringLiteral("FONT=")), QStringList({"FONT=Arial,24,F,#FFFFFF,#000000"}));
}

TEST_F(AutoLayout, CaptionFieldsShowTheirNameBelowInSwappedColours) {
  DMBase().SetCommentStyle(0);
  const Labels l({{QStringLiteral("LAB_Cost"), QStringLiteral("3|4")}});
  const QStringList block = l.Layout();
  // The first line, with the editor options, is skipped. The value gets two of three height units
  // (66%) and the caption the remaining 34%; the caption drops the LAB_ prefix.
  EXPECT_EQ(block.mid(1), QStringList({
                              "<FRAME_LAB_COST>=0%,0%,100%,66%",
                              "<FRAME_LAB_COST_L>=0%,66%,100%,34%",
                              "FONT=Arial,12,F,#000000,#FFFFFF",
                              "'Field: LAB_COST",
                              "TEXT=\"1-{(LAB_COST)}\",[LAB_COST],<FRAME_LAB_COST>",
                              "FONT=Arial,12,F,#FFFFFF,#000000",
                              "TEXT=,\"COST\",<FRAME_LAB_COST_L>",
                              "ENDVISUAL",
                          }));
}

TEST_F(AutoLayout, ADeckWithoutLabelsGivesAnEmptyBlock) {
  const Labels l({});
  // Only the opening and closing lines remain, and random colours and order must cope with having
  // no fields.
  EXPECT_EQ(l.Layout(true, false, true).size(), 2);
  EXPECT_EQ(l.Layout().last(), QStringLiteral("ENDVISUAL"));
}

TEST_F(AutoLayout, RandomColoursDifferInBrightnessAndRandomOrderGivesEveryOrder) {
  const Labels l({{"A", "a"}, {"B", "b"}, {"C", "c"}});
  const QRegularExpression font(QStringLiteral("^FONT=Arial,24,F,(#[0-9A-F]{6}),(#[0-9A-F]{6})$"));
  QSet<QString> orders;
  for (quint32 seed = 1; seed <= 60; ++seed) {
    // Fixed seeds make each run repeat exactly. With six orders equally likely, 60 draws would
    // miss one of them only about once in 10,000 such series.
    ProgramRandom().SetSeed(seed * 7919u);
    const QStringList block = l.Layout(true, false, true);
    // Without any font line value(0) gives an empty string, so the match fails and prints the
    // block instead of reading out of range.
    const QRegularExpressionMatch m = font.match(block.filter(QStringLiteral("FONT=")).value(0));
    ASSERT_TRUE(m.hasMatch()) << block.join(u'\n').toStdString();
    const double text = ColorToHSV(int(HtmlToColor(m.captured(1)).value)).v;
    const double back = ColorToHSV(int(HtmlToColor(m.captured(2)).value)).v;
    EXPECT_GT(qAbs(text - back), 50) << m.captured(0).toStdString();
    QString order;
    // The field names are single letters, so the last characters of the field comments spell the
    // order, such as "BAC". This needs ";" as the comment sign.
    for (const QString& line : block.filter(QStringLiteral(";Field: "))) order += line.right(1);
    orders.insert(order);
  }
  // Three fields can stand in 3! = 6 orders, and each must have turned up.
  EXPECT_EQ(orders.size(), 6);
}
