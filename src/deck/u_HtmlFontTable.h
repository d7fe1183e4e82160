#pragma once

#include <QString>
#include <array>

#include "foundation/u_TStringListD.h"

// The HTMLFONT table: one row per font tag, with its style and size
// (HTMLFONT), its border (HTMLBORDER) and its margins and wrappers
// (HTMLMARGINS), which the HTML composition reads.
class THtmlFontTable {
 public:
  // The cells of a font tag row: cells_[cell][row]. Boolean cells
  // hold "1" or "0".
  enum TCell {
    hfTag,
    hfStyle,
    hfElement,
    hfIsTableTag,
    hfNoAdjust,
    hfTableCell,
    hfKeepDecimals,
    hfHighlight,
    hfCss,
    hfSize,
    hfProportional,
    hfBorderCss,
    hfBorderWidth,
    hfWrapper,
    hfWrapperAligned,
    hfWrapperTop,
    hfLineCss,
    hfMarginCss,
    hfVAlign,
    hfTransform,
    hfMarginTopPx,
    hfMarginBottomPx,
    hfListType,
    hfCellCount
  };
  QString Cell(int row, TCell cell) const;
  // The row of the tag (a-z case ignored), or -1.
  int IndexOf(const QString& name) const;
  int Count() const { return cells_[hfTag].Count(); }
  // A new tag gets a row with empty border and margin cells; a known tag
  // has its font cells replaced and keeps the others.
  void Add(const QString& tag, const QString& style, double size, bool orderedList, bool unorderedList,
           bool proportional, bool keepDecimals, bool tableCell, bool noAdjust, bool isTableTag, const QString& css,
           const QString& highlight, const QString& element);
  void SetBorder(const QString& tag, const QString& css, const QString& width);
  void SetMargins(const QString& tag, const QString& marginCss, const QString& wrapper, const QString& wrapperAligned,
                  const QString& wrapperTop, const QString& lineCss, const QString& vAlign, const QString& transform,
                  const QString& topPx, const QString& bottomPx);
  bool IsTableCell(int row) const { return Cell(row, hfTableCell) == QLatin1String("1"); }
  bool KeepsDecimals(int row) const { return Cell(row, hfKeepDecimals) == QLatin1String("1"); }
  bool HasMargins(const QString& name) const;
  bool NoWrap(const QString& name) const;
  QString TagAt(int index) const;
  void Delete(const QString& name);
  bool TextHasAlignedWrapper(const QString& text, const QString& code) const;
  QString ReplaceAlignedWrappers(const QString& text, const QString& code) const;
  int WrapperMarginTopPx(const QString& text) const;
  int WrapperMarginBottomPx(const QString& text) const;
  QString Highlight(int row) const { return Cell(row, hfHighlight); }
  QString Css(int row) const { return Cell(row, hfCss); }
  // The row's size as a number; 0 when it is none.
  double Size(int row) const;
  // shrink x size(tag) / size(mainFont); shrink itself when either tag is
  // unknown or the main font's size is 0.
  double ProportionalShrink(const QString& mainFont, const QString& tag, double shrink) const;

  void Clear();

 private:
  std::array<TStringList, hfCellCount> cells_;
};
