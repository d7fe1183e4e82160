/*
 * Answers from two small constant tables which items of a directive hold its box and angle, and
 * which point of the box a name means.
 */
#include "u_PivotPoints.h"

#include "u_StrCase.h"

namespace {

struct TPivotItems {
  const char* Keyword;
  int BoxItem;
  int AngleItem;
};

// With box item 2 the left, top, width and height are items 2 to 5; the angle follows at 9 or
// later.
constexpr TPivotItems kPivotItems[] = {
    {"RECTANGLE", 2, 9}, {"ELLIPSE", 2, 9}, {"ROUNDRECT", 2, 12}, {"TEXT", 3, 9},
    {"TEXTFONT", 3, 9},  {"IMAGE", 3, 7},   {"VECTOR", 3, 7},
};

struct TPivotName {
  const char* Short;
  const char* Long;
  double Fx, Fy;
};

// Fx runs from left to right and Fy from top to bottom, so BL is 0, 1.
constexpr TPivotName kPivotNames[] = {
    {"C", "CENTER", 0.5, 0.5},  {"TL", "TOPLEFT", 0, 0}, {"T", "TOP", 0.5, 0},
    {"TR", "TOPRIGHT", 1, 0},   {"L", "LEFT", 0, 0.5},   {"R", "RIGHT", 1, 0.5},
    {"BL", "BOTTOMLEFT", 0, 1}, {"B", "BOTTOM", 0.5, 1}, {"BR", "BOTTOMRIGHT", 1, 1},
};

}  // namespace

bool PivotItems(const QString& keyword, int& boxItem, int& angleItem) {
  for (const TPivotItems& d : kPivotItems) {
    if (SameText(keyword, QLatin1String(d.Keyword))) {
      boxItem = d.BoxItem;
      angleItem = d.AngleItem;
      return true;
    }
  }
  return false;
}

bool PivotFraction(const QString& name, double& fx, double& fy) {
  const QString n = name.trimmed();
  for (const TPivotName& p : kPivotNames) {
    if (SameText(n, QLatin1String(p.Short)) || SameText(n, QLatin1String(p.Long))) {
      fx = p.Fx;
      fy = p.Fy;
      return true;
    }
  }
  return false;
}

bool SplitPivotAngle(const QString& text, QString& angle, QString& pivot) {
  // The last "@" splits, so "a@b@TL" gives "a@b" and "TL"; "30@" succeeds with an empty pivot,
  // which PivotFraction then turns down.
  const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
  if (at < 0) return false;
  angle = text.left(at);
  pivot = text.mid(at + 1);
  return true;
}

QString PivotNamesText() {
  return QStringLiteral("C/TL/T/TR/L/R/BL/B/BR");
}
