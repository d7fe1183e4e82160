/*
 * Splits a font style text at its first ":" into letters and a weight, and reads weights given by
 * name or number. FontWeightValue returns 0 for text it cannot read, which SplitFontStyle turns
 * into Valid = false.
 */
#include "foundation/u_FontWeight.h"

#include <QStringList>

#include "foundation/u_StrCase.h"

namespace {

struct TWeightName {
  const char* name;
  int weight;
};

constexpr TWeightName kWeights[] = {
    {"thin", 100},     {"extralight", 200}, {"light", 300}, {"regular", 400},   {"medium", 500},
    {"semibold", 600}, {"bold", 700},       {"extrabold", 800}, {"black", 900},
};

}  // namespace

int FontWeightValue(const QString& text) {
  const QString t = text.trimmed();
  for (const TWeightName& w : kWeights) {
    if (SameText(t, QLatin1String(w.name))) return w.weight;
  }
  bool ok = false;
  const int n = t.toInt(&ok);
  return ok && n >= 100 && n <= 900 ? n : 0;
}

QString FontStyleLetters(const QString& style) {
  QStringList items = style.split(QLatin1Char('|'));
  // Each "|" item is split on its own, so "B:600|I" becomes "B|I".
  for (QString& item : items) item = SplitFontStyle(item).Letters;
  return items.join(QLatin1Char('|'));
}

TFontStyleText SplitFontStyle(const QString& style) {
  TFontStyleText s;
  const qsizetype colon = style.indexOf(QLatin1Char(':'));
  if (colon < 0) {
    s.Letters = style;
    return s;
  }
  s.Letters = style.left(colon);
  // "B:" passes an empty text, which reads as 0 and makes the style invalid.
  s.Weight = FontWeightValue(style.mid(colon + 1));
  s.Valid = s.Weight != 0;
  return s;
}
