#pragma once

#include <QList>
#include <QPoint>
#include <QRegion>
#include <optional>
#include <vector>

#include "foundation/u_TColor.h"

class GdiCanvas;
class TRandomGen;

// The random ornament of MANDALA: glyphs, each a chain of smoothly joined
// cubic Beziers wandering through the box, repeated about the box centre and
// optionally mirrored, stroked several times with shrinking widths. Every
// random number comes from the generator handed in, in a fixed order, so a
// seed gives the same ornament. Coordinates are pixels of the canvas.
class TMandala {
 public:
  // Clips the canvas to the box for the life of the object.
  TMandala(GdiCanvas& canvas, TRandomGen& random, int left, int top, int width, int height);
  ~TMandala();
  TMandala(const TMandala&) = delete;
  TMandala& operator=(const TMandala&) = delete;

  // Variabilities of -1 are drawn at random per glyph; lengths and widths in
  // pixels. Counts are held to the bounds of u_ProceduralDrawing.h; false
  // when the stroke budget ran out before the end.
  bool Draw(int glyphs, int angles, const QList<TColor>& colors, int blueVar, int greenVar, int redVar, int maxLength,
            int minLength, int maxWidth, int minWidth, int segments);

 private:
  struct Glyph {
    int k = 2;  // symmetry count
    int w = 1;  // stroke half-width
    int mirror = 1;
    QPoint A, B, C, D;
    int red = 0, green = 0, blue = 0;
    int L = 1;
    int redVar = 0, greenVar = 0, blueVar = 0;
    std::vector<double> sines, cosines;
    bool lighter = true;
    bool wrap = false;
  };

  int R(int n);
  void InitGlyph(Glyph& g, int angles, const QList<TColor>& colors, int blueVar, int greenVar, int redVar,
                 int maxLength, int minLength, int maxWidth, int minWidth);
  int AdjustChannel(const Glyph& g, int c) const;
  void DrawSymmetric(const Glyph& g);
  void DrawMirrored(const Glyph& g, const QPoint (&points)[4]);

  GdiCanvas& canvas_;
  TRandomGen& random_;
  int left_, top_, width_, height_;
  std::optional<QRegion> savedClip_;
  qint64 budget_ = 0;
};
