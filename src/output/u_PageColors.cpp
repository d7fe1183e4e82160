#include "u_PageColors.h"

#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"

namespace {

int HexPair(const QString& text, int at) {
  bool ok = false;
  const int v = text.mid(at, 2).toInt(&ok, 16);
  return ok ? v : 0;
}

// "#RRGGBB" to a colour; a text under 7 characters is black, a pair that is
// not hexadecimal counts 0.
TColor TextToColor(const QString& text) {
  if (text.size() < 7) return clBlack;
  return RGBColor(HexPair(text, 1), HexPair(text, 3), HexPair(text, 5));
}

}  // namespace

TColor ColorOfPage(const QString& colors, int page, int pageCount) {
  if (CountSequenceItems(colors) == 1) return TextToColor(colors);
  return TextToColor(PickSequenceItem(RangeText(1, pageCount), colors, page, false).trimmed());
}

TColor GuideLineColor(const QString& colors, int index) {
  const int n = int(colors.size() / 7);
  if (n == 0) return TextToColor(colors);
  return TextToColor(colors.mid(((index % n) + n) % n * 7, 7));
}
