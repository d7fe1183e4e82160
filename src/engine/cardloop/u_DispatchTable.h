#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "foundation/u_TStringListD.h"

class TEngine;
class TDeck;
class TDrawBitmap;

// Everything the card loop knows when it hands a line to its handler; each
// handler takes the part its shape names. The state the line runs in is
// the engine's run's (TEngine::Line).
struct TExecCall {
  TDrawBitmap* Target = nullptr;
  TDeck* Deck = nullptr;
  QString Params;
  int Card = 0;
  bool IgnoreRange = false;
  int Variant = -1;
  int LineIndex = 0;
  bool BoundsAsDrawn = true;
};

// A handler as the table calls it; procedures report true.
using TExecHandler = std::function<bool(TEngine& engine, const TExecCall& call)>;

// The keyword-to-handler table: one slot per position of the sorted
// directive list, so a dispatch is a lookup of the keyword's position and a
// direct call. Keywords without a handler do nothing in the card loop.
class TDispatchTable {
 public:
  TDispatchTable();
  // The table with every family's handlers, built once.
  static const TDispatchTable& Standard();

  // False when the keyword is no directive.
  bool Register(const QString& keyword, TExecHandler handler);
  // The directive's position in the sorted list, -1 for an unknown keyword.
  int Position(const QString& keyword) const;
  // The handler at that position; null when there is none.
  const TExecHandler* Handler(int position) const;
  const TExecHandler* Handler(const QString& keyword) const { return Handler(Position(keyword)); }

 private:
  TStringListEx index_;
  std::vector<TExecHandler> handlers_;
};

// Each family of directives registers its handlers; the standard table calls
// them all.
void RegisterStateHandlers(TDispatchTable& table);       // script state, pen, brush and placement
void RegisterShapeHandlers(TDispatchTable& table);       // shapes, polygons, lines, curves
void RegisterProceduralHandlers(TDispatchTable& table);  // fills, grids, tracks, symbols, QR codes, mandalas
void RegisterTextHandlers(TDispatchTable& table);        // fonts and text
void RegisterImageHandlers(TDispatchTable& table);       // image settings and IMAGE
void RegisterOutputHandlers(TDispatchTable& table);      // SAVE, CMYK, PNGCOMP, PLYVANE
void RegisterLayerHandlers(TDispatchTable& table);       // LAYER, ENDLAYER, LAYERDRAW, COPY
void RegisterColorHandlers(TDispatchTable& table);       // COLOR, CHROMAKEY, COLORCHANGE
void RegisterIconHandlers(TDispatchTable& table);        // ICON, ICONS
void RegisterPatternHandlers(TDispatchTable& table);     // PATTERN, MOSAIC
void RegisterVectorHandlers(TDispatchTable& table);      // VECTOR, LOADPDF
void RegisterHtmlHandlers(TDispatchTable& table);        // HTMLFONT, HTMLTEXT

// Adapters from the table's call to a handler of each shape.
#define PV_REGISTER_A(table, K)                                                         \
  (table).Register(QStringLiteral(#K), [](TEngine& e, const TExecCall& c) {             \
    return e.Exec##K(*c.Target, *c.Deck, c.Params, c.Card, c.IgnoreRange, c.LineIndex); \
  })
#define PV_REGISTER_AV(table, K)                                                                   \
  (table).Register(QStringLiteral(#K), [](TEngine& e, const TExecCall& c) {                        \
    return e.Exec##K(*c.Target, *c.Deck, c.Params, c.Card, c.IgnoreRange, c.Variant, c.LineIndex); \
  })
#define PV_REGISTER_AB(table, K)                                                                         \
  (table).Register(QStringLiteral(#K), [](TEngine& e, const TExecCall& c) {                              \
    return e.Exec##K(*c.Target, *c.Deck, c.Params, c.Card, c.IgnoreRange, c.LineIndex, c.BoundsAsDrawn); \
  })
#define PV_REGISTER_AT(table, K)                                                                         \
  (table).Register(QStringLiteral(#K), [](TEngine& e, const TExecCall& c) {                              \
    return e.Exec##K(*c.Target, *c.Deck, c.Params, c.Card, c.IgnoreRange, c.BoundsAsDrawn, c.LineIndex); \
  })
#define PV_REGISTER_B(table, K)                                              \
  (table).Register(QStringLiteral(#K), [](TEngine& e, const TExecCall& c) {  \
    return e.Exec##K(*c.Deck, c.Params, c.Card, c.IgnoreRange, c.LineIndex); \
  })
#define PV_REGISTER_D(table, K)                                             \
  (table).Register(QStringLiteral(#K), [](TEngine& e, const TExecCall& c) { \
    e.Exec##K(*c.Deck, c.Params, c.Card, c.LineIndex);                      \
    return true;                                                            \
  })
#define PV_REGISTER_E(table, K)                                             \
  (table).Register(QStringLiteral(#K), [](TEngine& e, const TExecCall& c) { \
    e.Exec##K(*c.Deck, c.Params, c.Card);                                   \
    return true;                                                            \
  })
#define PV_REGISTER_F(table, K)                                             \
  (table).Register(QStringLiteral(#K), [](TEngine& e, const TExecCall& c) { \
    e.Exec##K(*c.Deck, c.Params);                                           \
    return true;                                                            \
  })
#define PV_REGISTER_G(table, K)                                             \
  (table).Register(QStringLiteral(#K), [](TEngine& e, const TExecCall& c) { \
    e.Exec##K(*c.Target, *c.Deck, c.Params, c.Card, c.LineIndex);           \
    return true;                                                            \
  })
#define PV_REGISTER_H(table, K)                                             \
  (table).Register(QStringLiteral(#K), [](TEngine& e, const TExecCall& c) { \
    e.Exec##K(*c.Deck, c.Card);                                             \
    return true;                                                            \
  })
