#include "u_PageColors.h"

#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"

TColor ColorOfPage(const QString& colors, int page, int pageCount) {
  if (CountSequenceItems(colors) == 1) return HtmlToColor(colors);
  return HtmlToColor(PickSequenceItem(RangeText(1, pageCount), colors, page, false).trimmed());
}

TColor GuideLineColor(const QString& colors, int index) { return PickColorFromList(colors, index); }
