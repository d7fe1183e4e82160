#pragma once

// Where the coordinates of the line being drawn are measured from: the area
// ORIGIN gives (its offset, size and scale) and the bitmap the lines draw
// into (TDrawTargetIndex: the card, the canvas or one of their layers). A
// build keeps its own (TBuildRun::Placement), which every card returns to
// no ORIGIN, and its lines measure with it (TLineContext::Placement); the
// deck's own lines measure with these defaults (TDeck::OwnLine).
struct TCardPlacement {
  double OriginX = 0;  // deck units
  double OriginY = 0;
  double OriginWidth = 0;  // centimetres; 0: the card's
  double OriginHeight = 0;
  double OriginScaleX = 100;  // percent
  double OriginScaleY = 100;
  int Target = 0;  // TDrawTargetIndex

  // No ORIGIN, on the same target: what every card starts from.
  void ResetOrigin() { *this = TCardPlacement{.Target = Target}; }
};
