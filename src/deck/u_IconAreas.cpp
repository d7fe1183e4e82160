/*
 * Remembers where icons were drawn and turns those rectangles into coordinate text for a requested
 * part of them. Add numbers each record by its occurrence; Coords selects the records whose keys
 * occur in the key text, joins them into one bounding box in pixels, derives a box, point,
 * triangle or segment from it by the code, and converts to deck units last. Because the box is
 * built from earlier Add calls, the icons have to be recorded before Coords is asked about them.
 */
#include "deck/u_IconAreas.h"

#include <QHash>
#include <QPoint>
#include <cmath>
#include <limits>
#include <utility>

#include "deck/u_TDeck.h"
#include "foundation/u_Float.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_ValueClasses.h"

bool TIconAreas::IsFillerKey(const QString& key) {
  // Without this test an empty key would pass as a filler, since its count of 0 equals its size of
  // 0.
  if (key.isEmpty()) return false;
  for (const QChar filler : {QChar('<'), QChar('>'), QChar('_')}) {
    if (key.count(filler) == key.size()) return true;
  }
  return false;
}

void TIconAreas::Add(const QString& key, const TRect& rect) {
  const QString trimmed = key.trimmed();
  if (IsFillerKey(trimmed)) return;
  // The number is taken before the record is added, so the first occurrence gets 1. Count ignores
  // case, so "a" followed by "A" are numbered 1 and 2 in one series, although Coords tells them
  // apart.
  auto* area = new TRectData(Count(trimmed) + 1);
  area->SetRect(rect);
  areas_.AddObject(trimmed, area);
}

int TIconAreas::Count(const QString& key) const {
  const QString wanted = UpperCase(key.trimmed());
  int count = 0;
  for (int i = 0; i < areas_.Count(); ++i) {
    if (UpperCase(areas_[i]) == wanted) ++count;
  }
  return count;
}

namespace {

enum class TAreaForm { Rectangle, Point, Triangle, Segment };

TAreaForm FormOfCode(const QString& code) {
  static const QStringList points = {"PTL", "PTC", "PTR", "PCL", "PCC", "PCR", "PBL", "PBC", "PBR"};
  static const QStringList triangles = {"HTL", "HTR", "HBL", "HBR", "TTL", "TTC",
                                        "TTR", "TCL", "TCR", "TBL", "TBC", "TBR"};
  static const QStringList segments = {"ET", "EB", "EL", "ER", "ED", "EG"};
  if (points.contains(code)) return TAreaForm::Point;
  if (triangles.contains(code)) return TAreaForm::Triangle;
  if (segments.contains(code)) return TAreaForm::Segment;
  // Any other code, the empty and the unknown ones included, is treated as a rectangle.
  return TAreaForm::Rectangle;
}

// What a directive gets when no icon of the key was drawn: coordinates far
// outside the card, so that it draws nothing.
QString NullArea(TAreaForm form) {
  switch (form) {
    case TAreaForm::Point:
      return QStringLiteral("-999,-999");
    case TAreaForm::Triangle:
      return QStringLiteral("-999,-999,-999,-999,-999,-999");
    case TAreaForm::Segment:
      return QStringLiteral("-999,-999,-999,-999");
    case TAreaForm::Rectangle:
      break;
  }
  return QStringLiteral("-999,-999,0.0000001,0.0000001");
}

// The record key occurs in the text at a multiple of its own length: keys of
// several characters are written one after the other, never overlapping.
bool KeyTextHolds(const QString& text, const QString& key) {
  // An empty key would also make the loop below advance by 0 and never end.
  if (key.isEmpty()) return false;
  // In "ABCD" the key "CD" is found at position 2, but "BC" is not, because only positions 0 and 2
  // are tried.
  for (qsizetype at = 0; at + key.size() <= text.size(); at += key.size()) {
    if (QStringView(text).mid(at, key.size()) == key) return true;
  }
  return false;
}

// A percentage of the area; one that is not a whole number is the whole.
int PercentOf(int length, double percent) {
  // Infinity equals its own truncation, so it needs the separate isfinite test. A percentage of
  // 37.5 becomes 100, while 50 percent of 30 pixels gives 15.
  if (percent != std::trunc(percent) || !std::isfinite(percent)) percent = 100;
  return Round(length * percent / 100.0);
}

}  // namespace

bool TIconAreas::IsAreaType(const QString& type) {
  static const QStringList codes = {"TL",  "TC",  "TR",  "CL",  "CC",  "CR",  "BL",  "BC",  "BR",  "TW",  "CW",
                                    "BW",  "HL",  "HC",  "HR",  "PTL", "PTC", "PTR", "PCL", "PCC", "PCR", "PBL",
                                    "PBC", "PBR", "HTL", "HTR", "HBL", "HBR", "TTL", "TTC", "TTR", "TCL", "TCR",
                                    "TBL", "TBC", "TBR", "ET",  "EB",  "EL",  "ER",  "ED",  "EG"};
  QString code = type;
  // No listed code contains an O, so removing the letter wherever it stands can't damage one. The
  // comparison is case-sensitive: "tl" is not accepted.
  code.remove(u'O');
  return code.isEmpty() || codes.contains(code);
}

QString TIconAreas::Coords(const TDeck& deck, const QString& key, const QString& code, double widthPercent,
                          double heightPercent, int index) const {
  // Recorded keys keep the case they were drawn with and are compared exactly, so without an O in
  // the code only keys written in upper case match.
  QString keyText = UpperCase(key).trimmed();
  QString form = code;
  if (form.contains(u'O')) {
    // The O letter asks for the lower-case keys.
    form.remove(u'O');
    // The text is in upper case by now, and adding 32 takes A (65) to a (97).
    for (QChar& c : keyText) c = QChar(c.unicode() + 32);
  }
  const TAreaForm shape = FormOfCode(form);

  int minX = std::numeric_limits<int>::max();
  int minY = std::numeric_limits<int>::max();
  int maxX = 0;
  int maxY = 0;
  bool found = false;
  for (int i = 0; i < areas_.Count(); ++i) {
    // The cast relies on Add being the only place that puts objects into the list.
    const auto* area = static_cast<const TRectData*>(areas_.Objects(i));
    if (!area || !KeyTextHolds(keyText, areas_[i])) continue;
    // Index 0 joins every matching record; any other index takes only the records with that
    // occurrence number, which may be one for each key in the text.
    if (index != 0 && area->Tag() != index) continue;
    found = true;
    // Two icons spanning 10 to 30 and 50 to 70 give one box from 10 to 70, with the gap between
    // them included.
    minX = std::min(minX, area->Left());
    minY = std::min(minY, area->Top());
    maxX = std::max(maxX, area->Left() + area->Width());
    maxY = std::max(maxY, area->Top() + area->Height());
  }
  // The form was worked out beforehand so that the null text has as many coordinates as the caller
  // would get from a match.
  if (!found) return NullArea(shape);

  const int w = maxX - minX;
  const int h = maxY - minY;
  const int pw = PercentOf(w, widthPercent);
  const int ph = PercentOf(h, heightPercent);
  // The unrounded centre is kept for span, which rounds only after taking off half the part; the
  // rounded one serves the points, triangles and segments.
  const double cxf = minX + w / 2.0;
  const double cyf = minY + h / 2.0;
  const int cx = Round(cxf);
  const int cy = Round(cyf);

  auto ux = [&deck](int x) { return FloatToStrG(deck.PixelsToUnitsX(x)); };
  auto uy = [&deck](int y) { return FloatToStrG(deck.PixelsToUnitsY(y)); };
  auto points = [&](std::initializer_list<QPoint> list) {
    QStringList parts;
    for (const QPoint& p : list) parts << ux(p.x()) << uy(p.y());
    return parts.join(u',');
  };
  auto rect = [&](int left, int top, int right, int bottom) {
    // A rectangle is written as left, top, width and height, not as two corners.
    return ux(left) + u',' + uy(top) + u',' + ux(right - left) + u',' + uy(bottom - top);
  };
  // Where a part of W' (or H') sits across the area: at its start (L or T),
  // centred (C) or at its end.
  auto span = [](QChar where, QChar start, int low, int high, double centre, int part) -> std::pair<int, int> {
    // For an area from 10 to 40 and a part of 10, the start gives 10 to 20, the centre 20 to 30
    // and the end 30 to 40.
    if (where == start) return {low, low + part};
    if (where == u'C') return {Round(centre - part / 2.0), Round(centre + part / 2.0)};
    return {high - part, high};
  };
  auto spanX = [&](QChar where) { return span(where, u'L', minX, maxX, cxf, pw); };
  auto spanY = [&](QChar where) { return span(where, u'T', minY, maxY, cyf, ph); };

  if (form.isEmpty()) return rect(minX, minY, maxX, maxY);
  static const QStringList boxes = {"TL", "TC", "TR", "CL", "CC", "CR", "BL", "BC", "BR"};
  if (boxes.contains(form)) {
    // The first letter of the code places the box vertically and the second horizontally.
    const auto [l, r] = spanX(form[1]);
    const auto [t, b] = spanY(form[0]);
    return rect(l, t, r, b);
  }
  // These bands run over the full width, so only the height percentage counts; the three codes
  // below are the reverse.
  if (form == u"TW" || form == u"CW" || form == u"BW") {
    const auto [t, b] = spanY(form[0]);
    return rect(minX, t, maxX, b);
  }
  if (form == u"HL" || form == u"HC" || form == u"HR") {
    const auto [l, r] = spanX(form[1]);
    return rect(l, minY, r, maxY);
  }
  if (shape == TAreaForm::Point) {
    // After the leading P the vertical letter comes first, then the horizontal one. The
    // percentages have no effect on points, nor on the triangles and segments below.
    const int x = form[2] == u'L' ? minX : form[2] == u'C' ? cx : maxX;
    const int y = form[1] == u'T' ? minY : form[1] == u'C' ? cy : maxY;
    return points({{x, y}});
  }
  const QPoint tl(minX, minY), tr(maxX, minY), bl(minX, maxY), br(maxX, maxY);
  const QPoint tc(cx, minY), bc(cx, maxY), cl(minX, cy), cr(maxX, cy);
  // The codes are mapped to numbers because a switch can't work on strings. The H codes use three
  // corners of the box, which cover half of it; the T codes join a corner or an edge middle to two
  // points on the opposite side; the E codes are its four edges and two diagonals.
  static const QHash<QString, int> shapes = {{"HTL", 0}, {"HTR", 1}, {"HBL", 2}, {"HBR", 3}, {"TTL", 4},  {"TTC", 5},
                                             {"TTR", 6}, {"TCL", 7}, {"TCR", 8}, {"TBL", 9}, {"TBC", 10}, {"TBR", 11},
                                             {"ET", 12}, {"EB", 13}, {"EL", 14}, {"ER", 15}, {"ED", 16},  {"EG", 17}};
  switch (shapes.value(form, -1)) {
    case 0:
      return points({tl, tr, bl});
    case 1:
      return points({tl, tr, br});
    case 2:
      return points({tl, br, bl});
    case 3:
      return points({tr, br, bl});
    case 4:
      return points({tl, cr, bc});
    case 5:
      return points({tc, br, bl});
    case 6:
      return points({tr, bc, cl});
    case 7:
      return points({cl, tr, br});
    case 8:
      return points({cr, bl, tl});
    case 9:
      return points({bl, tc, cr});
    case 10:
      return points({bc, tl, tr});
    case 11:
      return points({br, cl, tc});
    case 12:
      return points({tl, tr});
    case 13:
      return points({bl, br});
    case 14:
      return points({tl, bl});
    case 15:
      return points({tr, br});
    case 16:
      return points({tl, br});
    case 17:
      return points({bl, tr});
    default:
      break;
  }
  // Reached when icons matched but the code is none of the known ones: an area off the card, zero
  // pixels wide and high, here converted to deck units, unlike the texts of NullArea.
  return rect(-999, -999, -999, -999);
}
