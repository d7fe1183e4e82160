/*
 * Drives the rectangle picker and the range picker through their buttons, mouse and wheel events
 * and checks the values they report. The rectangle is held in the picker's unit, while the mark
 * and the card shape are widgets measured in pixels; the tests look at both sides and at the
 * conversions between them. Picker() builds a ready rectangle picker, and ExpectPresets() runs a
 * table of preset buttons against it.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include "TestSupport.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_Math.h"
#include "ui/u_frmWizRect.h"

namespace {

void Click(QPushButton* b) {
  QTest::mouseClick(b, Qt::LeftButton);
}

// The card size is given in centimetres whatever the unit: a width of 6 with millimetres makes a
// card 60 wide. Mode 1 gives a rectangle with a mark, mode 0 a single point without one.
// LayoutCard() is called once size, unit and mode are in place.
std::unique_ptr<TfrmWizRect> Picker(double w, double h, TLengthUnit unit, int mode) {
  auto d = std::make_unique<TfrmWizRect>();
  d->SetCardWidth(w);
  d->SetCardHeight(h);
  d->SetUnit(unit);
  d->SetPickMode(mode);
  d->LayoutCard();
  return d;
}

// What a preset button sets: x, y, width and height in the picker's unit.
struct PresetCase {
  const char* button;
  double x, y, w, h;
};

void ExpectPresets(TfrmWizRect& d, std::initializer_list<PresetCase> cases) {
  for (const PresetCase& c : cases) {
    // A preset sets all four values, so a case does not depend on the one before; the button's
    // name goes into the failure message.
    Click(d.Button(c.button));
    EXPECT_NEAR(d.X(), c.x, 1e-9) << c.button;
    EXPECT_NEAR(d.Y(), c.y, 1e-9) << c.button;
    EXPECT_NEAR(d.Width(), c.w, 1e-9) << c.button;
    EXPECT_NEAR(d.Height(), c.h, 1e-9) << c.button;
  }
}

}  // namespace

TEST(RectPicker, PresetsInPercent) {
  auto d = Picker(100, 100, {kUnitCm}, 1);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Pick a rectangle"));
  // CR is the right cell of the middle row when the card is split in three both ways: x is 200/3
  // and y is 100/3.
  ExpectPresets(*d, {
                        {"Half rgt", 50, 0, 50, 100},
                        {"Full card", 0, 0, 100, 100},
                        {"Btm left", 0, 50, 50, 50},
                        {"CR", 200.0 / 3, 100.0 / 3, 100.0 / 3, 100.0 / 3},
                    });
  // The mark is placed on the card shape at the preset's pixels.
  Click(d->Button("Half rgt"));
  const QRect card = d->CardShape()->geometry();
  EXPECT_EQ(d->Mark()->geometry(), QRect(card.left() + card.width() / 2, card.top(), card.width() / 2, card.height()));
}

TEST(RectPicker, LabelsStepsAndTheWheel) {
  auto d = Picker(6.3, 8.8, {kUnitMm}, 1);
  d->SetDecimals(2);
  d->SetX(5.256);
  // Positive values are padded to three digits before the point, so 5.256 shows as 005.26 and
  // without decimals as 005.
  EXPECT_EQ(d->ValueText(0), QStringLiteral("X = 005.26"));
  d->SetDecimals(0);
  EXPECT_EQ(d->ValueText(0), QStringLiteral("X = 005"));
  // A negative value shows its sign in front of its digits.
  struct Negative {
    int decimals;
    double value;
    const char* shown;
  };
  for (const Negative& n : {Negative{2, -0.87, "Y = -0.87"}, Negative{2, -5.256, "Y = -5.26"},
                            Negative{0, -12, "Y = -12"}, Negative{1, -123.4, "Y = -123.4"}}) {
    d->SetDecimals(n.decimals);
    d->SetY(n.value);
    EXPECT_EQ(d->ValueText(1), QString::fromLatin1(n.shown));
  }
  d->SetY(0);
  d->SetDecimals(0);

  d->SetDecimals(1);
  d->SetX(10);
  d->SetY(10);
  d->SetWidth(20);
  d->SetHeight(20);
  // With one decimal the step is 0.1 on each side: x goes from 10 to 9.9 and the width from 20 to
  // 20.2, which leaves the centre at 20.
  Click(d->Button("Enlarge"));
  EXPECT_NEAR(d->X(), 9.9, 1e-9);
  EXPECT_NEAR(d->Width(), 20.2, 1e-9);
  Click(d->Button("Shrink"));
  EXPECT_NEAR(d->X(), 10, 1e-9);
  // A wheel turn away from the user shrinks.
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(d.get(), &wheel);
  EXPECT_NEAR(d->Height(), 19.8, 1e-9);
}

TEST(RectPicker, MarkMovesAndPointClicks) {
  auto d = Picker(100, 100, {kUnitCm}, 1);
  // The mark starts a quarter in, half the card's size.
  EXPECT_NEAR(d->X(), 25, 0.5);
  EXPECT_NEAR(d->Width(), 50, 0.5);
  d->show();
  QTest::mousePress(d->Mark(), Qt::LeftButton, {}, QPoint(10, 10));
  // The local point stays at (10, 10) and the global one moves 50 pixels left, so the drag must be
  // read from the global position.
  QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), d->Mark()->mapToGlobal(QPointF(10, 10)) - QPointF(50, 0),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(d->Mark(), &move);
  QTest::mouseRelease(d->Mark(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_NEAR(d->X(), d->FromPixelsX(d->Mark()->x() - d->CardShape()->x()), 1e-9);
  EXPECT_LT(d->X(), 25);

  auto p = Picker(6, 9, {kUnitMm}, 0);  // millimetres, point mode
  EXPECT_EQ(p->Mark(), nullptr);
  p->show();
  // A card 6 cm wide is 60 mm, so its middle is 30 give or take the rounding to a pixel; the top
  // edge is exactly 0.
  QTest::mouseClick(p->CardShape(), Qt::LeftButton, {}, QPoint(p->CardShape()->width() / 2, 0));
  EXPECT_NEAR(p->X(), 30, 0.2);
  EXPECT_NEAR(p->Y(), 0, 1e-9);
  EXPECT_TRUE(p->ValueText(2).isEmpty());
}

// A pixel deck's picker counts the card's pixels at the deck's DPI.
TEST(RectPicker, PixelDecksShowPixels) {
  auto d = Picker(5.08, 2.54, {kUnitPx, 100}, 1);  // 200 x 100 pixels
  ExpectPresets(*d, {
                        {"Full card", 0, 0, 200, 100},
                        {"Half rgt", 100, 0, 100, 100},
                        {"Btm left", 0, 50, 100, 50},
                    });
  d->SetDecimals(0);
  EXPECT_EQ(d->ValueText(2), QStringLiteral("W = 100"));
  const int shape = d->CardShape()->width();
  // 100 is half of the card's 200 pixels and therefore lands in the middle of the shape, whatever
  // its size on the screen.
  EXPECT_EQ(d->ToPixelsX(100), Round(shape / 2.0));
  EXPECT_NEAR(d->FromPixelsX(shape), 200, 1e-9);
}

TEST(RectPicker, RemembersDecimalsAndAllConfirmsTheWizard) {
  {
    // The picker is destroyed at the end of this block, so the decimals must be stored by then.
    auto d = Picker(100, 100, {kUnitCm}, 1);
    d->SetDecimals(3);
    int wizard = 0;
    d->SetWizard([&wizard] { ++wizard; });
    Click(d->Button("all"));
    EXPECT_TRUE(d->Confirmed());
    EXPECT_EQ(wizard, 1);
  }
  EXPECT_EQ(ReadSetting("form_rec", "Decimals", 2), 3);
  auto again = Picker(100, 100, {kUnitCm}, 1);
  EXPECT_EQ(again->Decimals(), 3);
  Click(again->Button("Cancel"));
  EXPECT_FALSE(again->Confirmed());
}

TEST(RangePicker, BuildsTheRangeText) {
  TfrmWizRange d;
  d.SetRange("1");
  QTest::keyClicks(d.FromEdit(), "3");
  QTest::keyClicks(d.ToEdit(), "7");
  Click(d.Button("Add range"));
  EXPECT_EQ(d.Range(), QStringLiteral("1,3-7"));
  QTest::keyClicks(d.SingleEdit(), "9");
  Click(d.Button("Add single"));
  EXPECT_EQ(d.Range(), QStringLiteral("1,3-7,9"));
  d.ToEdit()->clear();
  Click(d.Button("Add range"));  // "To" empty: nothing
  EXPECT_EQ(d.Range(), QStringLiteral("1,3-7,9"));
  Click(d.Button("Clear"));
  // Clear empties the range but leaves the field, so the 9 typed earlier is added again, now
  // without a comma in front.
  Click(d.Button("Add single"));
  EXPECT_EQ(d.Range(), QStringLiteral("9"));
  Click(d.Button("Confirm"));
  EXPECT_TRUE(d.Confirmed());
}
