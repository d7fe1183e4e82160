/*
 * Computes pixel geometry for lines, arrow heads and rectangles, and rewrites rectangle texts and
 * directive lines. The functions keep no state between calls; two of them look up rows in the
 * keyword and visual tool tables. The line helpers calculate in doubles and round only the
 * resulting offsets or points. The text helpers split their input into a list, pick or replace
 * items by position and join the list again.
 */
#include "u_Function_Picture.h"

#include <QtMath>
#include <cmath>

#include "u_Const.h"
#include "u_Float.h"
#include "u_Function_String.h"
#include "u_Math.h"
#include "u_StrCase.h"
#include "u_TStringListD.h"

// The angle is not reduced modulo 360 first, so -90 and 450 both give false.
bool IsNearVerticalAngle(double angle) {
  return (angle >= 45 && angle <= 134) || (angle >= 225 && angle <= 314);
}

double AngleDegrees(double x, double y, bool flag) {
  if (flag) {
    if (x == 0) return y > 0 ? 90 : (y < 0 ? -90 : 0);
    return qRadiansToDegrees(std::atan(y / x));
  }
  // The +360 keeps the result positive, within 270..450: (1, 1) gives -45 + 360 = 315, and
  // straight up (0, -1) gives 450.
  if (x == 0) return (y < 0 ? 90 : (y > 0 ? -90 : 0)) + 360;
  return qRadiansToDegrees(std::atan(-y / x)) + 360;
}

QLine OffsetLine(int x1, int y1, int x2, int y2, double distance, bool side) {
  if (x1 == x2) {
    // Reversing the direction swaps the sides, so the flag flips here as it does for x1 > x2
    // below; true then means the right-hand side as seen along the segment.
    if (y2 < y1) side = !side;
    const int d = side ? -Round(distance) : Round(distance);
    return QLine(x1 + d, y1, x2 + d, y2);
  }
  const double m = double(y1 - y2) / double(x1 - x2);
  const int s = m > 0 ? -1 : 1;
  // The angle between the segment and the vertical, whose cosine and sine give the perpendicular
  // step. For (0,0)-(10,0) and distance 5 it is 90 degrees, so dx = 0, dy = 5, and side = true
  // moves the line to y = 5.
  const double theta = M_PI / 2 - std::fabs(std::atan(m));
  const int dx = Round(std::cos(theta) * distance);
  const int dy = Round(std::sin(theta) * distance);
  if (x1 > x2) side = !side;
  const int mx = side ? s * dx : -s * dx;
  const int my = side ? dy : -dy;
  return QLine(x1 + mx, y1 + my, x2 + mx, y2 + my);
}

void ArrowHeadPoints(QPoint tail, QPoint tip, double length, double angle, QPoint& first, QPoint& second) {
  const double dx = tip.x() - tail.x();
  const double dy = tip.y() - tail.y();
  const double len = std::hypot(dx, dy);
  if (len == 0) {
    first = second = tip;
    return;
  }
  // Turns the tail-to-tip vector by +-angle, scales it to `length` and subtracts it from the tip.
  // Tail (0,0), tip (10,0), length 4 and angle 30 give (7,-2) and (7,2).
  const double a = qDegreesToRadians(angle);
  auto side = [&](double t) {
    return QPoint(Round(tip.x() - (dx * std::cos(t) - dy * std::sin(t)) * length / len),
                  Round(tip.y() - (dy * std::cos(t) + dx * std::sin(t)) * length / len));
  };
  first = side(a);
  second = side(-a);
}

bool RectsTouch(const TRect& a, const TRect& b) {
  return !(a.Right < b.Left || a.Left > b.Right || a.Bottom < b.Top || a.Top > b.Bottom);
}

TFloatRect ParseFloatRect(const QString& text) {
  TStringList items;
  items.SetCommaText(text);
  if (items.Count() != 4) return {};
  double v[4];
  for (int i = 0; i < 4; ++i) v[i] = StrToFloatDef(items[i], 0);
  return {v[0], v[1], v[2], v[3]};
}

QImage SolidBitmap(TColor color, int width, int height) {
  QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
  image.fill(QColor::fromRgb(ColorToQRgb(color)));
  return image;
}

QString SetLineRange(const QString& line, int card) {
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  const QString name = UpperCase(Trim(eq < 0 ? line : line.left(eq)));
  QString params = eq < 0 ? QString() : Trim(line.mid(eq + 1));
  const int row = IndexOfKeywordName(name);
  int index = -1;
  if (row > 0) {
    const TKeyword& keyword = KeywordRow(row);
    for (int slot = 0; slot < KEYWORD_SLOT_COUNT; ++slot) {
      // The slot number doubles as the parameter's position in the line; if several slots carry
      // the code, the last one wins.
      if (keyword.Params[slot] == kRangeParamCode) index = slot;
    }
  }
  if (index >= 0) {
    TStringListD list;
    list.SetDelimitedText(params);
    if (index < list.Count()) {
      list.Put(index, QString::number(card));
      params = list.DelimitedText();
    }
  }
  return name + QLatin1Char('=') + params;
}

int VisualToolIndex(const QString& directive) {
  for (int row = 0; row < VISUAL_TOOL_COUNT; ++row) {
    const TVisualTools& tool = VisualToolRow(row);
    // Geometry 1 is a rectangle, 3 two end points inside a rectangle.
    if (VocabText(tool.Keyword) == directive && (tool.Geometry == 1 || tool.Geometry == 3)) return row;
  }
  return 0;
}

QString ToPlaceholderRectangle(const QString& params) {
  TStringListD list;
  list.SetDelimitedText(params);
  // A missing parameter becomes an empty field, so the ones after it keep their places.
  auto item = [&list](int i) { return i < list.Count() ? list[i] : QString(); };
  return QStringList{item(0), item(2), item(3), item(4), item(5)}.join(QLatin1Char(',')) +
         QStringLiteral(",#000000");
}

QString MarkFrameSizeUnset(const QString& rectText) {
  TStringList items;
  items.SetCommaText(rectText);
  if (items.Count() < 4) return rectText;
  items.Put(2, UnsetFrameSizeMarker);
  items.Put(3, UnsetFrameSizeMarker);
  return items.CommaText();
}

bool HasUnsetFrameSize(const QString& text) {
  // Counted without overlap: " 000 000 " holds the marker once.
  return CountNonOverlapping(UnsetFrameSizeMarker, text) == 2;
}
