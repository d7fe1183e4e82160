#pragma once

#include <QVector>

#include "deck/u_DeckRecords.h"
#include "deck/u_TDeckState.h"
#include "platform/GdiCanvas.h"

// The drawing state of a build: the font, pen, brush, layer and gradient
// settings that directives change card by card and the drawing directives
// read. The build run owns it (TBuildRun::Style): every build starts from the
// defaults, and the card loop returns the fields of scope C to them at the
// start of every card. Every field is declared once, in the lists below, with
// its type, its default and whether it returns to that default at every card
// (kResetC) or carries from card to card through the build (kResetNone).

// X(type, name, default, reset scopes). A default may read the settings `s`.

// FONT state of the card being built.
#define PV_DRAW_FONT_FIELDS(X)                                      \
  X(QString, FontColor, "#000000", kResetC)               \
  X(QString, FontBackColor, "#FFFFFF", kResetC)           \
  X(bool, FontTransparentBack, false, kResetC)            \
  X(bool, FontNoClip, false, kResetC)                     \
  X(bool, FontFit, false, kResetC)                        \
  X(bool, FontVertical, false, kResetC)                   \
  X(bool, FontCircular, false, kResetC)                   \
  X(bool, FontCircularReversed, false, kResetC)           \
  X(bool, FontNoClipRect, false, kResetC)                 \
  X(bool, FontTransparentText, false, kResetC)            \
  X(bool, FontDiagonalDown, false, kResetC)               \
  X(bool, FontDiagonalUp, false, kResetC)                 \
  X(bool, FontFollowBezier, false, kResetC)               \
  X(bool, FontGradientFromText, false, kResetC)           \
  X(bool, FontShrinkToFit, false, kResetC)                \
  X(bool, FontStretchToFit, false, kResetC)               \
  X(bool, FontAlphaEdges, false, kResetC)                 \
  X(bool, FontEllipsis, false, kResetC)                   \
  X(bool, FontKeepGradientColor, false, kResetC)          \
  X(int, FontCircleArc, 0, kResetC)                       \
  X(bool, FontCircleJustify, true, kResetC)               \
  X(double, FontCharSpace, 0, kResetC)                    \
  X(int, FontOutlineX, 0, kResetC)                        \
  X(int, FontOutlineY, 0, kResetC)                        \
  X(int, FontStepX, 3, kResetC)                           \
  X(int, FontStepY, 3, kResetC)                           \
  X(int, MinHtmlFontSize, 2147483647, kResetC)            \
  X(double, HtmlFitFontSize, 0, kResetC)                  \
  X(double, HtmlFontStep, 1, kResetC)                     \
  X(int, HtmlFontStepAdjust, s.FontMultiStep, kResetC)    \
  X(int, HtmlFontStepMinWidth, 0, kResetC)

// Colour adjustment, edge, brush, image, limit, transform and Bezier state.
#define PV_DRAW_PEN_FIELDS(X)                                      \
  X(QString, ColorAdjust, "", kResetC)                    \
  X(QString, ColorTint, "", kResetC)                      \
  X(int, ChromaKeyMode, 1, kResetC)                       \
  X(bool, Correction, true, kResetC)                      \
  X(int, EdgeStyle, 0, kResetNone)                                     \
  X(int, EdgeCap, 0, kResetNone)                                       \
  X(int, EdgeJoin, 0, kResetNone)                                      \
  X(QString, EdgePattern, "", kResetNone)                              \
  X(bool, EdgeNull, false, kResetNone)                                 \
  X(int, BrushStyle, 0, kResetNone)                                    \
  X(bool, BrushRelative, false, kResetC)                            \
  X(bool, BrushTransparent, false, kResetC)                         \
  X(bool, BrushProportional, false, kResetC)                        \
  X(int, ImageFilter, 2, kResetC)                                   \
  X(int, ImageBlend, 0, kResetC)                                    \
  X(QString, ImageMask, "", kResetC)                                \
  X(bool, LimitGlobal, false, kResetC)                              \
  X(bool, TextLimit, false, kResetC)                                \
  X(bool, HtmlLimit, false, kResetC)                                \
  X(bool, TypographyText, false, kResetC)                           \
  X(bool, TypographyHtml, false, kResetC)                           \
  X(TQuad, Transform, kIdentityTransform, kResetC)        \
  X(TQuad, LastBezier, (TQuad{}), kResetC)                \
  X(bool, BezierChainNew, true, kResetC)                            \
  X(int, BezierChainX, 0, kResetC)                                  \
  X(int, BezierChainY, 0, kResetC)                                  \
  X(int, BezierChainHandleX, 0, kResetC)                            \
  X(int, BezierChainHandleY, 0, kResetC)

// LAYER settings (the build run keeps the last LAYER's alpha beside them).
#define PV_DRAW_LAYER_FIELDS(X)                                     \
  X(int, LayerOffsetX, 0, kResetNone)                                  \
  X(int, LayerOffsetY, 0, kResetNone)                                  \
  X(bool, LayerUsed, false, kResetNone)                             \
  X(double, LayerAngle, 0, kResetNone)                                 \
  X(QString, LayerName, "", kResetNone)                                \
  X(double, LayerWidthPercent, 100, kResetNone)                        \
  X(double, LayerHeightPercent, 100, kResetNone)                       \
  X(int, LayerKind, 2, kResetC)

// GRADIENTS settings.
#define PV_DRAW_GRADIENT_FIELDS(X)                                  \
  X(QString, GradientMap, "", kResetC)                    \
  X(double, GradientCompression, 1, kResetC)              \
  X(double, GradientRotation, 0, kResetC)                 \
  X(int, GradientSectorMode, 0, kResetC)                  \
  X(QPoint, GradientPoint, (QPoint(0, 0)), kResetC)       \
  X(double, GradientFactor, 1, kResetC)                   \
  X(double, GradientTwist, 0, kResetC)                    \
  X(double, GradientScatter, 0, kResetC)                  \
  X(double, GradientPointFracX, 0.5, kResetC)             \
  X(double, GradientPointFracY, 0.5, kResetC)

// Every group: X(structure type, member name of TDrawState, field list).
#define PV_DRAW_STATE_GROUPS(X)                     \
  X(TDrawFontState, Font, PV_DRAW_FONT_FIELDS)      \
  X(TDrawPenState, Draw, PV_DRAW_PEN_FIELDS)        \
  X(TDrawLayerState, Layer, PV_DRAW_LAYER_FIELDS)   \
  X(TDrawGradientState, Gradient, PV_DRAW_GRADIENT_FIELDS)

PV_DRAW_STATE_GROUPS(PV_STATE_DECLARE_GROUP)

struct TDrawState {
  // Every field at its default under the given settings.
  explicit TDrawState(const TDeckSettings& settings = TDeckSettings());

#define PV_DRAW_GROUP_MEMBER(Struct, member, FIELDS) Struct member;
  PV_DRAW_STATE_GROUPS(PV_DRAW_GROUP_MEMBER)
#undef PV_DRAW_GROUP_MEMBER

  // One setter per field, named Set plus the field: SetFontColor stores
  // Font.FontColor, SetEdgeCap stores Draw.EdgeCap, and so on.
#define PV_DRAW_FONT_SETTER(type, name, def, scopes) void Set##name(const type& v) { Font.name = v; }
#define PV_DRAW_PEN_SETTER(type, name, def, scopes) void Set##name(const type& v) { Draw.name = v; }
#define PV_DRAW_LAYER_SETTER(type, name, def, scopes) void Set##name(const type& v) { Layer.name = v; }
#define PV_DRAW_GRADIENT_SETTER(type, name, def, scopes) void Set##name(const type& v) { Gradient.name = v; }
  PV_DRAW_FONT_FIELDS(PV_DRAW_FONT_SETTER)
  PV_DRAW_PEN_FIELDS(PV_DRAW_PEN_SETTER)
  PV_DRAW_LAYER_FIELDS(PV_DRAW_LAYER_SETTER)
  PV_DRAW_GRADIENT_FIELDS(PV_DRAW_GRADIENT_SETTER)
#undef PV_DRAW_FONT_SETTER
#undef PV_DRAW_PEN_SETTER
#undef PV_DRAW_LAYER_SETTER
#undef PV_DRAW_GRADIENT_SETTER

  // The extra axes GRADIENTS adds, in the order added; the card reset
  // empties them, and so does flag D.
  QList<TGradientBand> GradientBands;
  void AddGradientBand(const QString& color, QPoint point, double angle, double rotation, double compression) {
    GradientBands.append({color, point, compression, angle, rotation});
  }

  // Stores the default of every field whose scopes meet the given ones (the
  // card reset empties the gradient bands too).
  void Reset(unsigned scopes, const TDeckSettings& settings);

  // The four points in the order of the BEZIER parameters; the field keeps
  // the third point first, then the first, the second and the fourth.
  void SetLastBezier(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void SetTransform(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void ResetTransform() { Draw.Transform = kIdentityTransform; }
  bool HasTransform() const { return Draw.Transform != kIdentityTransform; }

  // The pen of EDGE's style, cap and join in the given colour and width;
  // the dashes apply to the user style only.
  TGdiPen CreateEdgePen(TColor color, int width, const QVector<quint32>& dashes) const;
  TPenCap EdgeCapFlags() const;
  TPenJoin EdgeJoinFlags() const;
  // No EDGE style, cap or join is set.
  bool EdgeIsDefault() const;
};

using TDrawStateField = TStateField<TDrawState>;
// Every field of the drawing state, group by group in declaration order.
std::span<const TDrawStateField> DrawStateFields();
