/*
 * Measures and scales rectangles, compares pixel colours, formats times and writes font tags, each
 * from its arguments alone with no state kept between calls. Rectangle texts are split by
 * RectItems and then held to exactly four items by the callers, so a malformed one is skipped or
 * gives zeros and raises no error. Font names are picked through PickSequenceItem, with the number
 * of the text part standing in for a card.
 */
#include "u_Function_Small.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "foundation/u_LabColor.h"
#include "u_Float.h"
#include "u_Function_Sequence.h"
#include "u_Math.h"
#include "u_TStringListD.h"

namespace {

// The four items of a rectangle text, or fewer/more when it is not one.
TStringList RectItems(const QString& text) {
  TStringList items;
  items.SetCommaText(text);
  return items;
}

}  // namespace

QSizeF MaxRectExtent(const QStringList& rectTexts) {
  double maxX = 0, maxY = 0;
  for (const QString& text : rectTexts) {
    const TStringList items = RectItems(text);
    if (items.Count() != 4) continue;
    double x, y, w, h;
    // Each axis is judged alone: "10,x,5,7" can raise maxX to 15 while maxY stays as it was.
    if (TryStrToFloat(items[0], x) && TryStrToFloat(items[2], w)) maxX = std::max(maxX, x + w);
    if (TryStrToFloat(items[1], y) && TryStrToFloat(items[3], h)) maxY = std::max(maxY, y + h);
  }
  return QSizeF(maxX, maxY);
}

TRect ScaleRectText(QSizeF target, QSizeF source, const QString& rectText) {
  const TStringList items = RectItems(rectText);
  if (items.Count() != 4 || source.width() == 0 || source.height() == 0) return {};
  double v[4];
  for (int i = 0; i < 4; ++i) {
    if (!TryStrToFloat(items[i], v[i])) return {};
  }
  const double sx = target.width() / source.width();
  const double sy = target.height() / source.height();
  // The edges are rounded, not the sizes, so rectangles that share an edge still meet: at scale
  // 1.5, "0,0,1,1" ends at 2 and "1,0,1,1" starts at 2.
  return {Round(v[0] * sx), Round(v[1] * sy), Round((v[0] + v[2]) * sx), Round((v[1] + v[3]) * sy)};
}

double ColourCoverage(const QImage& bitmap, const TRect& rect, TColor color, int tolerance) {
  const TRect area = rect.Intersected(TRect::FromSize(bitmap.width(), bitmap.height()));
  // Without this return an empty area would make the division at the end divide by 0.
  if (area.IsEmpty()) return 0;
  const LabColor target = RgbToLab(GetRValue(color), GetGValue(color), GetBValue(color));
  qint64 hits = 0;
  for (int y = area.Top; y < area.Bottom; ++y) {
    for (int x = area.Left; x < area.Right; ++x) {
      if (LabDistance(RgbToLab(bitmap.pixel(x, y)), target) <= tolerance) ++hits;
    }
  }
  return double(hits) / (qint64(area.Width()) * area.Height());
}

TFloatRect ScaleRectAboutCenter(const TFloatRect& rect, double widthPercent, double heightPercent) {
  const double w = rect.width * widthPercent / 100.0;
  const double h = rect.height * heightPercent / 100.0;
  return {rect.x + (rect.width - w) / 2, rect.y + (rect.height - h) / 2, w, h};
}

QString FormatElapsedTime(double span) {
  // Rounded once to whole milliseconds before the split, so 59.9996 seconds carries over to
  // 00:01:00:000 and no field shows 60 seconds.
  qint64 ms = Round64(span * 86400000.0);
  const qint64 hours = ms / 3600000;
  ms -= hours * 3600000;
  const qint64 minutes = ms / 60000;
  ms -= minutes * 60000;
  const qint64 seconds = ms / 1000;
  ms -= seconds * 1000;
  auto pad = [](qint64 v, int width) { return QString::number(v).rightJustified(width, QLatin1Char('0')); };
  return pad(hours, 2) + QLatin1Char(':') + pad(minutes, 2) + QLatin1Char(':') + pad(seconds, 2) +
         QLatin1Char(':') + pad(ms, 3);
}

QString ForLoopEntry(const QString& name, int endValue, int step, int lineIndex) {
  return name + QLatin1Char('|') + QString::number(endValue) + QLatin1Char('|') + QString::number(step) +
         QLatin1Char('|') + QString::number(lineIndex);
}

QString SecondaryFontTags(const QString& text, const QString& fontNames, const QString& separator) {
  if (text.isEmpty()) return QString();
  // Splitting at an empty separator would cut between the characters. Empty parts between
  // neighbouring separators stay and use up a name; the separators themselves are not written
  // back.
  const QStringList parts = separator.isEmpty() ? QStringList{text} : text.split(separator);
  QString result;
  for (int i = 0; i < parts.size(); ++i) {
    // An empty range makes the part's number itself pick the name.
    const QString tag = PickSequenceItem(QString(), fontNames, i + 1, true) + QStringLiteral("_secondary_font");
    result += QLatin1Char('<') + tag + QLatin1Char('>') + parts[i] + QStringLiteral("</") + tag + QLatin1Char('>');
  }
  return result;
}

int GreatestCommonDivisor(int a, int b) {
  // The absolute value of the lowest int does not fit in an int, hence 64 bits. 12 and 18 run
  // through 18,12 then 12,6 then 6,0 and give 6.
  qint64 x = std::llabs(qint64(a));
  qint64 y = std::llabs(qint64(b));
  if (x < y) std::swap(x, y);
  while (y != 0) {
    const qint64 r = x % y;
    x = y;
    y = r;
  }
  // The lowest int paired with itself or with 0 gives 2147483648, one more than an int holds.
  return int(std::min<qint64>(x, std::numeric_limits<int>::max()));
}

bool IsFileInUse(const QString& fileName) {
  Q_UNUSED(fileName);
  return false;
}
