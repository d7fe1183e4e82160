/*
 * Stores the HTML settings of font tags as parallel string columns, where one index means the same
 * tag in every column. Add creates a row or refreshes its font cells; SetBorder and SetMargins
 * fill further cells and ignore a tag that has no row, so Add has to come first. Numbers and flags
 * are kept as text and interpreted again on reading. The wrapper methods scan the rows and look
 * for the stored wrappers inside a given text.
 */
#include "deck/u_HtmlFontTable.h"

#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_StrCase.h"

// A row outside the column, such as the -1 of a failed IndexOf, reads as an empty string, so
// callers may pass a lookup result on unchecked.
QString THtmlFontTable::Cell(int row, TCell cell) const {
  const TStringList& list = cells_[cell];
  return row >= 0 && row < list.Count() ? list[row] : QString();
}

int THtmlFontTable::IndexOf(const QString& name) const {
  const TStringList& tags = cells_[hfTag];
  for (int i = 0; i < tags.Count(); ++i)
    if (SameText(tags[i], name)) return i;
  return -1;
}

void THtmlFontTable::Add(const QString& tag, const QString& style, double size, bool orderedList, bool unorderedList,
                         bool proportional, bool keepDecimals, bool tableCell, bool noAdjust, bool isTableTag,
                         const QString& css, const QString& highlight, const QString& element) {
  auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
  // The unordered list wins when both flags are set.
  const QString listType = unorderedList ? QStringLiteral("U") : orderedList ? QStringLiteral("O") : QString();
  int row = IndexOf(tag);
  if (row < 0) {
    // Every column grows by one empty string, so the new index is valid in all of them; a column
    // left out would shift against the others.
    for (TStringList& list : cells_) list.Add(QString());
    row = Count() - 1;
    // The tag is written for a new row only, so a known tag keeps the spelling it was first added
    // with.
    cells_[hfTag].Put(row, tag);
  }
  auto set = [&](TCell c, const QString& v) { cells_[c].Put(row, v); };
  set(hfStyle, style);
  set(hfElement, element);
  set(hfIsTableTag, b(isTableTag));
  set(hfNoAdjust, b(noAdjust));
  set(hfTableCell, b(tableCell));
  set(hfKeepDecimals, b(keepDecimals));
  set(hfHighlight, highlight);
  set(hfCss, css);
  set(hfSize, FloatToDotText(size));
  set(hfProportional, b(proportional));
  set(hfListType, listType);
}

void THtmlFontTable::SetBorder(const QString& tag, const QString& css, const QString& width) {
  const int row = IndexOf(tag);
  if (row < 0) return;
  cells_[hfBorderCss].Put(row, css);
  cells_[hfBorderWidth].Put(row, width);
}

void THtmlFontTable::SetMargins(const QString& tag, const QString& marginCss, const QString& wrapper,
                                const QString& wrapperAligned, const QString& wrapperTop, const QString& lineCss,
                                const QString& vAlign, const QString& transform, const QString& topPx,
                                const QString& bottomPx) {
  const int row = IndexOf(tag);
  if (row < 0) return;
  cells_[hfMarginCss].Put(row, marginCss);
  cells_[hfWrapper].Put(row, wrapper);
  cells_[hfWrapperAligned].Put(row, wrapperAligned);
  cells_[hfWrapperTop].Put(row, wrapperTop);
  cells_[hfLineCss].Put(row, lineCss);
  cells_[hfVAlign].Put(row, vAlign);
  cells_[hfTransform].Put(row, transform);
  cells_[hfMarginTopPx].Put(row, topPx);
  cells_[hfMarginBottomPx].Put(row, bottomPx);
}

bool THtmlFontTable::HasMargins(const QString& name) const {
  const int row = IndexOf(name);
  // A row whose margin CSS is empty counts as having no margins, even if its wrappers are set.
  return row >= 0 && !Cell(row, hfMarginCss).isEmpty();
}

bool THtmlFontTable::NoWrap(const QString& name) const {
  const QString n = name.trimmed();
  // The style has to hold this exact text, including the blank after the semicolon.
  for (int i = 0; i < Count(); ++i)
    if (SameText(Cell(i, hfTag), n) && Cell(i, hfStyle).contains(QLatin1String("white-space: nowrap; "))) return true;
  return false;
}

QString THtmlFontTable::TagAt(int index) const {
  return Cell(index, hfTag);
}

void THtmlFontTable::Delete(const QString& name) {
  const int row = IndexOf(name);
  if (row < 0) return;
  for (TStringList& list : cells_)
    if (row < list.Count()) list.Delete(row);
}

bool THtmlFontTable::TextHasAlignedWrapper(const QString& text, const QString& code) const {
  for (int i = 0; i < Count(); ++i) {
    const QString w = Cell(i, hfWrapperAligned);
    // An empty wrapper is skipped because every text contains the empty string, which would make
    // the row match anything.
    if (Cell(i, hfVAlign) == code && !w.isEmpty() && text.contains(w)) return true;
  }
  return false;
}

QString THtmlFontTable::ReplaceAlignedWrappers(const QString& text, const QString& code) const {
  QString out = text;
  for (int i = 0; i < Count(); ++i) {
    const QString w = Cell(i, hfWrapperAligned);
    // Replacements run in row order on the result so far, so text inserted for one row can be
    // replaced again by a later one.
    if (Cell(i, hfVAlign) == code && !w.isEmpty()) out.replace(w, Cell(i, hfWrapperTop));
  }
  return out;
}

namespace {
int WrapperMarginPx(const THtmlFontTable& table, const QString& text, THtmlFontTable::TCell cell) {
  int value = 0;
  for (int i = 0; i < table.Count(); ++i) {
    const QString w = table.Cell(i, THtmlFontTable::hfWrapperAligned);
    // The last row whose wrapper occurs in the text decides; if its cell is not a number, the
    // result is 0 even when an earlier row gave a value.
    if (!w.isEmpty() && text.contains(w)) value = StrToIntDef(table.Cell(i, cell), 0);
  }
  return value;
}
}  // namespace

int THtmlFontTable::WrapperMarginTopPx(const QString& text) const {
  return WrapperMarginPx(*this, text, hfMarginTopPx);
}
int THtmlFontTable::WrapperMarginBottomPx(const QString& text) const {
  return WrapperMarginPx(*this, text, hfMarginBottomPx);
}

double THtmlFontTable::Size(int row) const {
  return StrToFloatDef(Cell(row, hfSize), 0);
}

double THtmlFontTable::ProportionalShrink(const QString& mainFont, const QString& tag, double shrink) const {
  const int m = IndexOf(mainFont), t = IndexOf(tag);
  if (m < 0 || t < 0) return shrink;
  const double main = Size(m);
  // With a main size of 10, a tag size of 8 and a shrink of 0.5 the result is 0.5 x 8 / 10 = 0.4.
  return main == 0 ? shrink : shrink * Size(t) / main;
}

void THtmlFontTable::Clear() {
  for (TStringList& list : cells_) list.Clear();
}
