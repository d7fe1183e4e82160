/*
 * Keeps the rectangles of icons by key. Adding an area trims the key, drops it if it is mere
 * filler, and numbers the rectangle by counting the areas already stored under that key, so
 * numbering starts at 1. Counting ignores case, so "Sword" and "SWORD" share one series.
 */
#include "deck/u_TDeck.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_ValueClasses.h"

bool TDeck::IsFillerIconKey(const QString& key) {
  if (key.isEmpty()) return false;
  // One character has to fill the whole key: "<<" is filler, "<>" is not.
  for (const QChar filler : {QChar('<'), QChar('>'), QChar('_')}) {
    if (key.count(filler) == key.size()) return true;
  }
  return false;
}

void TDeck::AddIconArea(const QString& key, const TRect& rect) {
  const QString trimmed = key.trimmed();
  if (IsFillerIconKey(trimmed)) return;
  auto* area = new TRectData(CountIconAreas(trimmed) + 1);
  area->SetRect(rect);
  IconAreas.AddObject(trimmed, area);
}

int TDeck::CountIconAreas(const QString& key) const {
  const QString wanted = UpperCase(key.trimmed());
  int count = 0;
  for (int i = 0; i < IconAreas.Count(); ++i) {
    if (UpperCase(IconAreas[i]) == wanted) ++count;
  }
  return count;
}

QString TDeck::IconAreaCoords(const QString& key, const QString& code, double widthPercent, double heightPercent,
                              int index) const {
  // The coordinate forms of the codes come with COOICON; until then every
  // request reads as "no icon drawn".
  Q_UNUSED(key)
  Q_UNUSED(code)
  Q_UNUSED(widthPercent)
  Q_UNUSED(heightPercent)
  Q_UNUSED(index)
  return QStringLiteral("-999,-999,0.0000001,0.0000001");
}
