/*
 * Answers small geometry questions, reads and writes rectangle text, edits strings and cuts a deck
 * into card ranges, keeping nothing between calls. The whole-number and floating distances share
 * one formula, the triangle test combines three orientation signs, and both character filters run
 * the same loop with the flag turned. Numbers that could run away, such as digits read, copies
 * made and parts asked for, are clamped before they are used.
 */
#include "u_Function_Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "u_Float.h"
#include "u_Function_Convert.h"
#include "u_Function_Range.h"

namespace {

double Distance(double dx, double dy, bool euclidean) {
  return euclidean ? std::sqrt(dx * dx + dy * dy) : std::fabs(dx) + std::fabs(dy);
}

// The value of an optional sign and the digits after it; 0 without digits.
// Clamped to 32 bits.
int LeadingInteger(const QString& s) {
  qsizetype i = 0;
  const bool negative = i < s.size() && s[i] == u'-';
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ++i;
  qint64 v = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    // Capped after every digit, so a long run of digits cannot overflow the 64-bit value. The cap
    // is one above the largest int because "-2147483648" needs it; without the minus the final
    // clamp gives 2147483647.
    v = std::min<qint64>(v * 10 + (s[i].unicode() - u'0'), qint64(std::numeric_limits<int>::max()) + 1);
  }
  v = negative ? -v : v;
  return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString FilterChars(const QString& text, const QString& chars, bool keep) {
  QString out;
  for (QChar c : text) {
    if (chars.contains(c) == keep) out += c;
  }
  return out;
}

}  // namespace

double PointDistance(QPoint a, QPoint b, bool euclidean) {
  // In doubles: the difference of two 32-bit coordinates can overflow an int.
  return Distance(double(b.x()) - a.x(), double(b.y()) - a.y(), euclidean);
}

double PointDistanceF(QPointF a, QPointF b, bool euclidean) {
  return Distance(b.x() - a.x(), b.y() - a.y(), euclidean);
}

int OrientationSign(double ax, double ay, double bx, double by, double cx, double cy) {
  const double cross = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
  return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

bool PointInTriangle(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3) {
  // The edges are taken in a ring, so a point inside lies on the same side of each, whichever way
  // the corners wind.
  const int s1 = OrientationSign(x1, y1, x2, y2, px, py);
  const int s2 = OrientationSign(x2, y2, x3, y3, px, py);
  const int s3 = OrientationSign(x3, y3, x1, y1, px, py);
  return s1 == s2 && s2 == s3;
}

void TextToRect(const QString& text, int& left, int& top, int& right, int& bottom) {
  // Set first, so that the early return leaves four defined values.
  left = top = right = bottom = 0;
  TStringList items;
  items.SetCommaText(text);
  if (items.Count() < 4) return;
  int* out[4] = {&left, &top, &right, &bottom};
  for (int i = 0; i < 4; ++i) {
    if (!TryStrToInt(items[i], *out[i])) *out[i] = LeadingInteger(items[i]);
  }
}

QString RectToText(int left, int top, int right, int bottom) {
  return QStringLiteral("%1,%2,%3,%4").arg(left).arg(top).arg(right).arg(bottom);
}

QString RepeatString(const QString& text, int count) {
  if (count <= 0 || text.isEmpty()) return QString();
  // The limit is turned into a number of whole copies, so the text is not cut inside a copy.
  return text.repeated(std::min<qsizetype>(count, std::max<qsizetype>(1, MaxBuiltTextLength / text.size())));
}

QString StripLineBreaks(const QString& text) {
  QString s = text;
  s.remove(u'\r');
  s.remove(u'\n');
  return s;
}

QString LineBreaksToBr(const QString& text) {
  QString s = text;
  return s.replace(QStringLiteral("\r\n"), QStringLiteral("<br>\r\n"));
}

QString KeepChars(const QString& text, const QString& chars) {
  return FilterChars(text, chars, true);
}

QString RemoveChars(const QString& text, const QString& chars) {
  return FilterChars(text, chars, false);
}

TStringList SplitRangeParts(int cardCount, int parts) {
  TStringList list;
  if (cardCount <= 0) return list;
  // More parts than cards would give empty "1-0" parts.
  const int k = std::clamp(parts, 1, cardCount);
  const int q = cardCount / k;
  // 11 cards in 4 parts give q = 2: 1-2, 3-4, 5-6 and 7-11.
  for (int i = 0; i < k; ++i) list.Add(RangeText(q * i + 1, i == k - 1 ? cardCount : q * (i + 1)));
  return list;
}
