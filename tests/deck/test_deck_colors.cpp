/*
 * Checks how a deck turns colour texts into colours: reading them, deriving new ones, sampling a
 * card, recolouring pixels and describing gradients. The texts go through the deck's own line
 * context, which remembers the last colour and the registers, so the order of calls inside a test
 * matters. Each test builds its own deck, and none of that state passes from one to the next.
 * Gradients are not painted here: a capturing painter takes the requests, and the test compares
 * their fields.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "DeckTestSupport.h"
#include "TestSupport.h"
#include "deck/u_GradientPaint.h"
#include "deck/u_DrawState.h"
#include "deck/u_TDeck.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Random.h"

using decktest::NewDeck;

namespace {

// Separates the coordinates in a sample text and the colours in a random-fill gradient. Given by
// its code, it does not depend on the encoding of this source.
const QChar kSample(0xE7);  // ç

QString Html(TColor c) {
  return ColorToHtml(c);
}

// Captures what FillGradient asks the painters for.
class GradientCapture {
 public:
  GradientCapture() {
    // The painter is set for the whole program and holds a pointer to this object, so the
    // destructor has to remove it before the object is gone.
    SetGradientPainter([this](QImage&, const TGradientRequest& r) { requests.append(r); });
  }
  ~GradientCapture() { SetGradientPainter(nullptr); }
  QList<TGradientRequest> requests;
};

}  // namespace

TEST(DeckColors, LettersBorrowFromTheLastColour) {
  auto deck = NewDeck();
  EXPECT_EQ(Html(deck->OwnLine().ParseColor(QStringLiteral("#FF0000"))), "#FF0000");
  // "L" takes the last colour's digit at its own position and "I" the inverted digit, F for 0 and
  // 0 for F. Every colour read becomes the last one, so "#IIIIII" inverts the red left by the line
  // before.
  EXPECT_EQ(Html(deck->OwnLine().ParseColor(QStringLiteral("#LLLLLL"))), "#FF0000");
  EXPECT_EQ(Html(deck->OwnLine().ParseColor(QStringLiteral("#IIIIII"))), "#00FFFF");
  EXPECT_EQ(deck->Values().Colors.LastColor, "#00FFFF");
  EXPECT_EQ(Html(deck->OwnLine().ParseColor(QStringLiteral("#lL0000"))), "#000000");  // "l" is no letter

  EXPECT_EQ(deck->OwnLine().ParseColor(QStringLiteral("#FFFFF")), clBlack);  // too short
  // The text that was too short left the last colour alone. It is still that of "#lL0000", where
  // "l" stayed and "L" became the second digit of #00FFFF.
  EXPECT_EQ(deck->Values().Colors.LastColor, "#l00000");
  deck->OwnLine().ParseColor(QStringLiteral("#00FF00abc"));
  EXPECT_EQ(deck->Values().Colors.LastColor, "#00FF00abc");
}

TEST(DeckColors, RegistersAndRandomDigits) {
  // A fixed seed makes the random digits below the same in every run, so comparing two of them
  // cannot fail by chance.
  ProgramRandom().SetSeed(7);
  auto deck = NewDeck();
  deck->OwnLine().SetColorRegister(QLatin1Char('Z'), QStringLiteral("#123456"));
  deck->OwnLine().SetColorRegister(QLatin1Char('V'), QStringLiteral("#ABCDEF"));
  deck->OwnLine().SetColorRegister(QLatin1Char('Q'), QStringLiteral("#FFFFFF"));  // no such register
  EXPECT_EQ(Html(deck->OwnLine().ParseColor(QStringLiteral("#ZZZZZZ"))), "#123456");
  // Each letter takes the digit at its own place in its register: 12 from the front of Z, CDEF
  // from the end of V.
  EXPECT_EQ(Html(deck->OwnLine().ParseColor(QStringLiteral("#ZZVVVV"))), "#12CDEF");
  EXPECT_EQ(deck->OwnLine().ResolveColorsInText(QStringLiteral("a #ZZZZZZ b #VVVVVV")), "a #123456 b #ABCDEF");

  deck->OwnLine().SetColorRegister(QLatin1Char('Z'), QStringLiteral("#12HHHH"));
  const TColor first = deck->OwnLine().ParseColor(QStringLiteral("#ZZZZZZ"));
  const TColor second = deck->OwnLine().ParseColor(QStringLiteral("#ZZZZZZ"));
  EXPECT_EQ(GetRValue(first), 0x12);
  EXPECT_EQ(GetRValue(second), 0x12);
  EXPECT_NE(first, second);  // the register's "H" gives new digits at every use

  // Writing the trace also moves the last colour: it ends as the value of V, the last line
  // written.
  deck->OwnLine().AddColorsTrace(3);
  ASSERT_EQ(deck->Traces.ColorsTrace.Count(), 5);
  EXPECT_EQ(deck->Traces.ColorsTrace[4], "3) #VVVVVV = #ABCDEF");
  EXPECT_EQ(deck->Values().Colors.LastColor, "#ABCDEF");
}

TEST(DeckColors, MarkerColours) {
  struct Case {
    const char* text;
    const char* reference;
    const char* marker;
  } cases[] = {
      {"#FFFFFF", "#FFFFFF", "#FFFFFE"},
      {"#000000", "#FFFFFF", "#000001"},
      {"#FF0000", "#000000", "#FE0000"},
      {"#FF0000", "#FF0000", "#000100"},  // red 0xFF plus one carries into green
  };
  // Markers lie one step from the text colour. White and black step in blue; red steps down to FE
  // against black, but up when the reference is red itself.
  auto deck = NewDeck();
  for (const Case& c : cases)
    EXPECT_EQ(deck->OwnLine().NearColor(QString::fromLatin1(c.text), QString::fromLatin1(c.reference)), c.marker)
        << c.text;
  const QString random = deck->OwnLine().NearColor(QString(), QString());
  EXPECT_EQ(random.size(), 7);
  EXPECT_TRUE(random.startsWith(QLatin1Char('#')));
}

TEST(DeckColors, DerivedColours) {
  auto deck = NewDeck();
  // The colour after ">" is taken when the tested one lies above the limit, the one after "<" when
  // below. Red 0x80 is about 50 percent of 255, so a limit of R60 turns the choice round.
  EXPECT_EQ(deck->OwnLine().ChooseColorByTest(QStringLiteral("#808080>#000000<#FFFFFF")), "#000000");
  EXPECT_EQ(deck->OwnLine().ChooseColorByTest(QStringLiteral("#808080>#000000<#FFFFFF$R60")), "#FFFFFF");
  EXPECT_EQ(deck->OwnLine().ChooseColorByTest(QStringLiteral("#808080>#000000")), "#000000");
  EXPECT_EQ(deck->OwnLine().ChooseColorByTest(QStringLiteral("#FFFFFF>#111111<#222222$Lx")), "#111111");

  // Hue is the last argument, and -1 keeps a component. Red has hue 0, so a shift of -120 wraps
  // round to 240, blue.
  EXPECT_EQ(deck->OwnLine().SetColorHsv(QStringLiteral("#FF0000"), -1, -1, 240), "#0000FF");
  EXPECT_EQ(deck->OwnLine().ShiftColorHsv(QStringLiteral("#FF0000"), 0, 0, 120), "#00FF00");
  EXPECT_EQ(deck->OwnLine().ShiftColorHsv(QStringLiteral("#FF0000"), 0, 0, -120), "#0000FF");
  EXPECT_EQ(deck->OwnLine().ScaleColorHsv(QStringLiteral("#FF0000"), 0, 500, 0), "#FF0000");  // value clamps at 100
  EXPECT_EQ(deck->OwnLine().MixColors(QStringLiteral("#FF0000"), QStringLiteral("#0000FF")), "#800080");

  const QImage none;
  // "++" shifts and "=" sets a component; in "===240" the first two are left empty and stay as
  // they are.
  EXPECT_EQ(deck->OwnLine().ResolveColorsValue(none, QStringLiteral("#FF0000++0++0++120")), "#00FF00");
  EXPECT_EQ(deck->OwnLine().ResolveColorsValue(none, QStringLiteral("#FF0000===240")), "#0000FF");
  EXPECT_EQ(deck->OwnLine().ResolveColorsValue(none, QStringLiteral("#808080>#000000<#FFFFFF")), "#000000");
  // Random letters alone are passed on unresolved, but arithmetic needs a real colour, so a text
  // with "+0+0" has its digits drawn at once and loses the suffix.
  EXPECT_EQ(deck->OwnLine().ResolveColorsValue(none, QStringLiteral("#HHHHHH")), "#HHHHHH");
  const QString fixed = deck->OwnLine().ResolveColorsValue(none, QStringLiteral("#HHHHHH+0+0"));
  EXPECT_FALSE(fixed.contains(QLatin1Char('H')));
  EXPECT_EQ(fixed.size(), 7);
}

TEST(DeckColors, SamplesOfTheCard) {
  auto deck = NewDeck();
  QImage card(deck->CardPixelWidth(), deck->CardPixelHeight(), QImage::Format_RGB32);
  card.fill(qRgb(0x20, 0x40, 0x60));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) card.setPixel(x, y, qRgb(0xFF, 0, 0));
  auto text = [](const QString& s) {
    QString t = s;
    t.replace(QLatin1Char('~'), kSample);
    return t;
  };
  // The red corner covers 20 pixels, about 0.17 cm, and does not tint the sample of the larger
  // area. The "+10" stays behind the colour for a later step.
  EXPECT_EQ(deck->OwnLine().SampleCardColor(card, text(QStringLiteral("#0~0~2~2+10"))), "#204060+10");
  EXPECT_EQ(deck->OwnLine().SampleCardColor(card, text(QStringLiteral("#0.1~0.1"))), "#FF0000");
  EXPECT_EQ(deck->OwnLine().SampleCardColor(card, text(QStringLiteral("#3+5"))), "#000000+5");
  // Outside the card: a point gives black, a rectangle only samples what lies on the card.
  EXPECT_EQ(deck->OwnLine().SampleCardColor(card, text(QStringLiteral("#50~50"))), "#000000");
  // The minus counts as the start of a suffix, not as a sign: nothing is left to sample before it,
  // which gives black, and the rest is kept.
  EXPECT_EQ(deck->OwnLine().SampleCardColor(card, text(QStringLiteral("#-1~5"))), text(QStringLiteral("#000000-1~5")));
  EXPECT_EQ(deck->OwnLine().SampleCardColor(card, text(QStringLiteral("#5~8~40~40"))), "#204060");
  // A rectangle wholly off the card gives white, unlike a point there.
  EXPECT_EQ(deck->OwnLine().SampleCardColor(card, text(QStringLiteral("#20~20~40~40"))), "#FFFFFF");
  EXPECT_EQ(deck->OwnLine().SampleCardColor(QImage(), text(QStringLiteral("#1~1"))), "#000000");
}

TEST(DeckColors, ColourChange) {
  auto deck = NewDeck();
  QImage bitmap(4, 1, QImage::Format_RGB32);
  const QRgb pixels[] = {qRgb(255, 0, 0), qRgb(250, 0, 0), qRgb(0, 0, 255), qRgb(200, 0, 0)};
  for (int x = 0; x < 4; ++x) bitmap.setPixel(x, 0, pixels[x]);
  // Copied before the first change, so that both modes start from the same pixels.
  QImage mode1 = bitmap;

  deck->OwnLine().ChangeColors(bitmap, 0, 0, 4, 1, 10, 0, true, {QStringLiteral("#FF0000")},
                               {QStringLiteral("#00FF00")}, 0, QString());
  EXPECT_EQ(bitmap.pixel(0, 0), qRgb(0, 255, 0));
  EXPECT_EQ(bitmap.pixel(1, 0), qRgb(0, 255, 0));
  EXPECT_EQ(bitmap.pixel(2, 0), qRgb(0, 0, 255));
  EXPECT_EQ(bitmap.pixel(3, 0), qRgb(200, 0, 0));  // beyond the tolerance

  // Mode 1 keeps each pixel's difference to the source colour.
  deck->OwnLine().ChangeColors(mode1, 0, 0, 4, 1, 10, 0, true, {QStringLiteral("#FF0000")}, {QStringLiteral("#0000FF")},
                               1, QString());
  // 250 is 5 below the source's 255; taking 5 from the red of pure blue stops at 0.
  EXPECT_EQ(mode1.pixel(1, 0), qRgb(0, 0, 255));

  // Untouched: a bitmap with alpha, no replacements, a box outside the bitmap.
  QImage argb(2, 2, QImage::Format_ARGB32);
  argb.fill(qRgb(255, 0, 0));
  deck->OwnLine().ChangeColors(argb, 0, 0, 2, 2, 10, 0, true, {QStringLiteral("#FF0000")}, {QStringLiteral("#00FF00")},
                               0, QString());
  EXPECT_EQ(argb.pixel(0, 0), qRgb(255, 0, 0));
  QImage plain(2, 2, QImage::Format_RGB32);
  plain.fill(qRgb(255, 0, 0));
  deck->OwnLine().ChangeColors(plain, 0, 0, 2, 2, 10, 0, true, {QStringLiteral("#FF0000")}, {}, 0, QString());
  deck->OwnLine().ChangeColors(plain, -5, -5, 50, 50, 10, 0, true, {QStringLiteral("#FF0000")},
                               {QStringLiteral("#00FF00")}, 2, QStringLiteral("/no/such/mask.png"));
  // The box is cut to the bitmap, and a mask that cannot be loaded does not stop the change. Green
  // also shows that the call without replacements had left the pixel red.
  EXPECT_EQ(plain.pixel(1, 1), qRgb(0, 255, 0));
}

TEST(DeckColors, GradientTextsBecomePainterRequests) {
  GradientCapture capture;
  auto deck = NewDeck();
  QImage bitmap(200, 200, QImage::Format_RGB32);
  TDrawState style;
  auto fill = [&](const QString& text) {
    deck->OwnLine().FillGradient(bitmap, 10, 20, 100, 60, text, style, false, clBlack);
    // Returns the newest request, so each text has to reach the painter; otherwise an earlier
    // request would be compared.
    return capture.requests.last();
  };

  TGradientRequest r = fill(QStringLiteral("#FF0000#0000FF@90"));
  EXPECT_EQ(r.Kind, TGradientKind::Axes);
  EXPECT_EQ(r.Rect, TRect(10, 20, 110, 80));
  EXPECT_EQ(r.Points, (QList<QPoint>{QPoint(60, 80), QPoint(60, 20)}));  // below and above the centre
  EXPECT_EQ(r.AxisPoints, (QList<QPoint>{QPoint(0, 0)}));
  EXPECT_EQ(r.ColorTexts, QStringList{"#FF0000#0000FF"});
  EXPECT_EQ(r.Angles, (QList<double>{90}));

  style.SetGradientRotation(90);
  r = fill(QStringLiteral("#FF0000#0000FF@90@0"));
  // The points start at the centre (60,50). The quarter turn puts the half height of 30 across and
  // the half width of 50 down.
  EXPECT_EQ(r.Points, (QList<QPoint>{QPoint(60, 50), QPoint(30, 50), QPoint(60, 100)}));
  style.SetGradientRotation(0);

  style.AddGradientBand(QStringLiteral("#00FF00"), QPoint(5, 6), 0, 0, 1);
  r = fill(QStringLiteral("#FF0000#0000FF@90"));
  // The band adds its point, colour text and angle after the gradient's own. It is cleared
  // afterwards because later fills share this style.
  EXPECT_EQ(r.Points.size(), 3);
  EXPECT_EQ(r.ColorTexts, (QStringList{"#FF0000#0000FF", "#00FF00"}));
  EXPECT_EQ(r.Angles, (QList<double>{90, 0}));
  EXPECT_EQ(r.AxisPoints.last(), QPoint(5, 6));
  style.GradientBands.clear();

  r = fill(QStringLiteral("#FF0000@360"));
  EXPECT_EQ(r.Kind, TGradientKind::Special);
  EXPECT_EQ(r.SpecialKind, 0);
  // A single colour is sent twice, as start and end.
  EXPECT_EQ(r.Colors, (QList<TColor>{RGBColor(255, 0, 0), RGBColor(255, 0, 0)}));
  r = fill(QStringLiteral("#FF0000#0000FF@405@30"));
  EXPECT_EQ(r.SpecialKind, 5);
  EXPECT_EQ(r.StarPoints, 5);
  EXPECT_EQ(r.Rotation, 30);
  r = fill(QStringLiteral("#FF0000#0000FF@400"));
  EXPECT_EQ(r.Kind, TGradientKind::Axes);

  r = fill(QStringLiteral("#FF0000#0000FF&30$2"));
  EXPECT_EQ(r.Kind, TGradientKind::Noise);
  EXPECT_EQ(r.NoiseLevel, 30);
  EXPECT_EQ(r.Passes, 2);
  r = fill(QString(QStringLiteral("#FF0000")) + kSample + QStringLiteral("#0000FF!%20"));
  EXPECT_EQ(r.Kind, TGradientKind::RandomFill);
  EXPECT_EQ(r.Spread, 20);
  EXPECT_EQ(r.Passes, 1);
  EXPECT_EQ(r.Streaks, 1);
  EXPECT_TRUE(r.Special);
  EXPECT_EQ(r.Colors.size(), 2);

  QImage argb(10, 10, QImage::Format_ARGB32);
  deck->OwnLine().FillGradient(argb, 0, 0, 10, 10, QStringLiteral("#FF0000"), style, false, clBlack);
  // The caller's bitmap itself is converted, losing its alpha channel.
  EXPECT_EQ(argb.format(), QImage::Format_RGB32);
}

TEST(DeckColors, ColourNamesReadAsTheirColourUnlessALabelHasTheName) {
  auto deck = NewDeck();
  EXPECT_EQ(deck->OwnLine().ParseColor(QStringLiteral("red")), RGBColor(255, 0, 0));
  EXPECT_EQ(deck->OwnLine().ParseColor(QStringLiteral("#0F0")), RGBColor(0, 255, 0));
  // The last colour is the colour read, so letters borrow from it.
  EXPECT_EQ(deck->OwnLine().ParseColor(QStringLiteral("#LLLLLL")), RGBColor(0, 255, 0));
  deck->OwnLine().AppendLabelItem(QStringLiteral("[RED]"), QStringLiteral("#123456"));
  // The label is found whatever the case of the letters, and wins over the built-in name.
  EXPECT_EQ(deck->OwnLine().ParseColor(QStringLiteral("Red")), RGBColor(0x12, 0x34, 0x56));
  EXPECT_EQ(deck->OwnLine().ParseColor(QStringLiteral("blue")), RGBColor(0, 0, 255));
  // Today's texts read as before.
  EXPECT_EQ(deck->OwnLine().ParseColor(QStringLiteral("#0000FF80")), RGBColor(0, 0, 255));
  EXPECT_EQ(deck->OwnLine().ParseColor(QStringLiteral("#12")), clBlack);
}
