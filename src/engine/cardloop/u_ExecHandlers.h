#pragma once

// The directive handlers by argument shape. Every handler is an operation of
// TEngine named Exec followed by the keyword; its arguments are taken, in this
// order, from: the target bitmap, the deck, the parameter text, the card
// number (0 = the canvas), IgnoreRange (true: the range is not tested),
// the line-variant index, the line index in the working lines, and
// BoundsAsDrawn. Boolean results are true when the card lies in the
// directive's range and the directive acted (also when it then logged an
// error); false makes the card loop put the counter record back.
//
// A: target, deck, params, card, ignoreRange, lineIndex -> bool
#define PV_EXEC_SHAPE_A(X)                                                                                   \
  X(BACKGROUND) X(BEZIER) X(BEZIERS) X(BLEED) X(BUTTON) X(CIRCLE) X(COLORCHANGE) X(COLORS) X(CONTOUR)      \
  X(COPY) X(ELLIPSE) X(FILL) X(FONTRANGE) X(GRID) X(HEXGRID) X(HTMLFILE) X(ICONS) X(IMAGELIMIT)            \
  X(LAYERDRAW) X(LINE) X(LINERECT) X(MANDALA) X(MOSAIC) X(PATTERN) X(PIE) X(POLYGON) X(STAR) X(POLY)       \
  X(QRCODE) X(RECTANGLE) X(RHOMBUS) X(ROUNDRECT) X(TRIANGLE) X(RTFFILE) X(SAVE) X(SYMBOL) X(TEXT)          \
  X(TEXTFONT) X(VECTOR) X(VORONOI)
// A with the line-variant index before lineIndex -> bool
#define PV_EXEC_SHAPE_AV(X) X(HTMLTEXT) X(RTFTEXT)
// A with BoundsAsDrawn last -> bool
#define PV_EXEC_SHAPE_AB(X) X(IMAGE) X(LOADPDF)
// A with BoundsAsDrawn between ignoreRange and lineIndex -> bool
#define PV_EXEC_SHAPE_AT(X) X(TRACK) X(TRACKRECT)
// B: deck, params, card, ignoreRange, lineIndex -> bool
#define PV_EXEC_SHAPE_B(X)                                                                                   \
  X(BASERANGE) X(BRUSH) X(CMYK) X(COLOR) X(CORRECTION) X(COUNTER) X(DICE) X(DEPTH) X(EDGE) X(FLAGS)        \
  X(FONTALIAS) X(GRADIENTS) X(HTMLFONTSTEP) X(HTMLIMAGE) X(HTMLKEY) X(ICON) X(IMAGESIZE) X(LIMIT) X(ORIGIN) \
  X(PNGCOMP) X(SEEDRANGE) X(SET) X(STORE) X(TAG) X(TEXTLIMIT) X(TRANSFORM) X(TYPOGRAPHY)
// D: deck, params, card, lineIndex
#define PV_EXEC_SHAPE_D(X) X(HTMLBORDER) X(HTMLMARGINS) X(HTMLFONT) X(LOG) X(FOLDER)
// E: deck, params, card
#define PV_EXEC_SHAPE_E(X) X(LAYER) X(PLYVANE)
// F: deck, params
#define PV_EXEC_SHAPE_F(X) X(CHROMAKEY) X(IMAGEFILTER) X(RANGE)
// G: target, deck, params, card, lineIndex
#define PV_EXEC_SHAPE_G(X) X(FONT)
// H: deck, card
#define PV_EXEC_SHAPE_H(X) X(ENDLAYER)

#define PV_EXEC_DECLARE_A(K) \
  bool Exec##K(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex);
#define PV_EXEC_DECLARE_AV(K)                                                                                 \
  bool Exec##K(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange, int variant, \
               int lineIndex);
#define PV_EXEC_DECLARE_AB(K)                                                                                \
  bool Exec##K(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex, \
               bool boundsAsDrawn);
#define PV_EXEC_DECLARE_AT(K)                                                                                \
  bool Exec##K(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,             \
               bool boundsAsDrawn, int lineIndex);
#define PV_EXEC_DECLARE_B(K) bool Exec##K(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex);
#define PV_EXEC_DECLARE_D(K) void Exec##K(TDeck& deck, const QString& params, int card, int lineIndex);
#define PV_EXEC_DECLARE_E(K) void Exec##K(TDeck& deck, const QString& params, int card);
#define PV_EXEC_DECLARE_F(K) void Exec##K(TDeck& deck, const QString& params);
#define PV_EXEC_DECLARE_G(K) void Exec##K(TDrawBitmap& target, TDeck& deck, const QString& params, int card, int lineIndex);
#define PV_EXEC_DECLARE_H(K) void Exec##K(TDeck& deck, int card);

#define PV_EXEC_DECLARE_ALL                 \
  PV_EXEC_SHAPE_A(PV_EXEC_DECLARE_A)        \
  PV_EXEC_SHAPE_AV(PV_EXEC_DECLARE_AV)      \
  PV_EXEC_SHAPE_AB(PV_EXEC_DECLARE_AB)      \
  PV_EXEC_SHAPE_AT(PV_EXEC_DECLARE_AT)      \
  PV_EXEC_SHAPE_B(PV_EXEC_DECLARE_B)        \
  PV_EXEC_SHAPE_D(PV_EXEC_DECLARE_D)        \
  PV_EXEC_SHAPE_E(PV_EXEC_DECLARE_E)        \
  PV_EXEC_SHAPE_F(PV_EXEC_DECLARE_F)        \
  PV_EXEC_SHAPE_G(PV_EXEC_DECLARE_G)        \
  PV_EXEC_SHAPE_H(PV_EXEC_DECLARE_H)
