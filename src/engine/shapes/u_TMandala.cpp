// MANDALA and the ornament it draws.
#include "engine/shapes/u_TMandala.h"

#include <algorithm>
#include <cmath>

#include "deck/u_DrawState.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/shapes/u_ProceduralDrawing.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "foundation/u_Float.h"
#include "foundation/u_Math.h"
#include "foundation/u_Random.h"
#include "platform/DrawBitmap.h"
#include "platform/GdiCanvas.h"

namespace {

// The work one MANDALA line may do, counted as Bezier curves times their pen
// width: about ten times what the default settings need, so only a script
// asking for far more is cut short.
constexpr qint64 kMaxMandalaCurves = 1000000;

}  // namespace

TMandala::TMandala(GdiCanvas& canvas, TRandomGen& random, int left, int top, int width, int height)
    : canvas_(canvas), random_(random), left_(left), top_(top), width_(width), height_(height) {
  // Read before the new clip replaces it; left empty when there was none, which tells the
  // destructor to remove the clip rather than restore one.
  if (canvas_.HasClip()) savedClip_ = canvas_.ClipRegion();
  canvas_.SelectClipRgn(canvas_.CreateRectRgn(left, top, left + width, top + height));
}

TMandala::~TMandala() {
  if (savedClip_)
    canvas_.SelectClipRgn(*savedClip_);
  else
    canvas_.RemoveClip();
}

int TMandala::R(int n) {
  return random_.Random(n);
}

// Wrapping turns 260 into 4 and -10 into 246, with 256 added because a C++ remainder can be
// negative; otherwise they become 255 and 0.
int TMandala::AdjustChannel(const Glyph& g, int c) const {
  if (g.wrap) return ((c % 256) + 256) % 256;
  return std::clamp(c, 0, 255);
}

// Each random draw moves the generator on, so adding, dropping or reordering one here changes the
// whole ornament of a given seed.
void TMandala::InitGlyph(Glyph& g, int angles, const QList<TColor>& colors, int blueVar, int greenVar, int redVar,
                         int maxLength, int minLength, int maxWidth, int minWidth) {
  const int hw = width_ / 2, hh = height_ / 2;
  for (QPoint* p : {&g.A, &g.B, &g.C, &g.D}) {
    // Two draws of half the size favour the middle of the box. x and y are separate statements
    // because C++ leaves the order of evaluating arguments open.
    const int x = R(hw) + R(hw);
    const int y = R(hh) + R(hh);
    *p = QPoint(x, y);
  }
  if (!colors.isEmpty()) {
    const TColor c = colors[R(int(colors.size()))];
    g.red = GetRValue(c);
    g.green = GetGValue(c);
    g.blue = GetBValue(c);
  } else {
    g.red = R(256);
    g.green = R(256);
    g.blue = R(256);
  }
  g.L = minLength + R(maxLength - minLength + 1);
  g.redVar = redVar == -1 ? 20 + R(236) : redVar;
  g.greenVar = greenVar == -1 ? 20 + R(236) : greenVar;
  g.blueVar = blueVar == -1 ? 20 + R(236) : blueVar;
  g.k = 2 + R(angles - 1);
  g.sines.clear();
  g.cosines.clear();
  for (int i = 0; i < g.k; ++i) {
    const double a = i * 2 * M_PI / g.k;
    g.sines.push_back(std::sin(a));
    g.cosines.push_back(std::cos(a));
  }
  g.w = minWidth + R(maxWidth - minWidth + 1);
  g.mirror = 1 + R(5);
  g.lighter = R(2) == 0;
  // A palette keeps colours clamped, and no random number is used up for it.
  g.wrap = colors.isEmpty() ? R(2) == 0 : false;
}

bool TMandala::Draw(int glyphs, int angles, const QList<TColor>& colors, int blueVar, int greenVar, int redVar,
                    int maxLength, int minLength, int maxWidth, int minWidth, int segments) {
  glyphs = std::clamp(glyphs, 0, 16);
  angles = std::min(angles, kMaxMandalaAngles);
  segments = std::clamp(segments, 0, kMaxMandalaSegments);
  maxWidth = std::min(maxWidth, kMaxMandalaWidth);
  minWidth = std::clamp(minWidth, 0, kMaxMandalaWidth);
  std::vector<Glyph> all;
  all.resize(static_cast<size_t>(glyphs));
  for (Glyph& g : all)
    InitGlyph(g, angles, colors, blueVar, greenVar, redVar, maxLength, minLength, maxWidth, minWidth);
  budget_ = kMaxMandalaCurves;
  for (int s = 1; s <= segments; ++s) {
    for (Glyph& g : all) {
      g.A = g.C;
      // The old D mirrored through the joint C becomes the first control point, which keeps the
      // tangent unbroken: C (50, 50) and D (40, 45) give (60, 55). It has to happen before C and D
      // move on.
      g.B = 2 * g.C - g.D;
      const int half = g.L / 2;
      // C wanders by -10 to 9 for L 20 and is wrapped at the box edge; D is then placed the same
      // way about the new C.
      g.C.setX(Mod(R(g.L) + g.C.x() - half, width_));
      g.C.setY(Mod(R(g.L) + g.C.y() - half, height_));
      g.D.setX(Mod(R(g.L) + g.C.x() - half, width_));
      g.D.setY(Mod(R(g.L) + g.C.y() - half, height_));
      g.red = AdjustChannel(g, R(g.redVar) + g.red - g.redVar / 2);
      g.green = AdjustChannel(g, R(g.greenVar) + g.green - g.greenVar / 2);
      g.blue = AdjustChannel(g, R(g.blueVar) + g.blue - g.blueVar / 2);
      const int e = g.lighter ? 1 : -1;
      // Widest stroke first, so the narrower ones stay visible on top: w 2 gives pens of 5, 3 and
      // 1, with the colour channels shifted by 25, 15 and 5 up or down.
      for (int v = 2 * g.w + 1; v >= 1; v -= 2) {
        canvas_.SetPenWidth(v);
        canvas_.SetPenColor(RGBColor(AdjustChannel(g, g.red + 5 * v * e), AdjustChannel(g, g.green + 5 * v * e),
                                     AdjustChannel(g, g.blue + 5 * v * e)));
        DrawSymmetric(g);
        if (budget_ <= 0) return false;
      }
    }
  }
  return true;
}

void TMandala::DrawSymmetric(const Glyph& g) {
  const int hw = width_ / 2, hh = height_ / 2;
  for (int i = 0; i < g.k; ++i) {
    const double sn = g.sines[size_t(i)], cs = g.cosines[size_t(i)];
    QPoint turned[4];
    // C is the curve's end and D its control point, so they swap places for PolyBezier's order of
    // start, control, control, end.
    const QPoint* source[4] = {&g.A, &g.B, &g.D, &g.C};
    for (int j = 0; j < 4; ++j) {
      // Measured from the point to the centre, so the copy at angle 0 is the point reflected
      // through the centre: with hw 100, x 30 lands on 170. The remaining copies turn on from
      // there.
      const double px = hw - source[j]->x(), py = hh - source[j]->y();
      turned[j] = QPoint(Round(px * cs + py * sn) + hw, Round(-px * sn + py * cs) + hh);
    }
    DrawMirrored(g, turned);
  }
}

void TMandala::DrawMirrored(const Glyph& g, const QPoint (&points)[4]) {
  auto draw = [&](bool flipX, bool flipY) {
    QVector<QPoint> curve;
    for (const QPoint& p : points)
      curve.append(QPoint((flipX ? width_ - p.x() : p.x()) + left_, (flipY ? height_ - p.y() : p.y()) + top_));
    canvas_.PolyBezier(curve);
    budget_ -= std::max(canvas_.Pen().width, 1);
  };
  draw(false, false);
  const int m = g.mirror;
  // Mirror 1 draws one curve, 2 and 3 draw two, 4 three and 5 all four.
  if (m == 2 || m == 4 || m == 5) draw(true, false);
  if (m == 3 || m == 4 || m == 5) draw(false, true);
  if (m == 5) draw(true, true);
}

bool TEngine::ExecMANDALA(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                          int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginDrawing(ignoreRange, Style())) return false;
  for (int i = 2; i <= 5; ++i) f.SubstituteIfBraced(i);
  const bool cv = f.OnCanvas();
  const int x = Line().UnitsToPixelX(cv, Line().ParsePosX(f.Pick(2)));
  const int y = Line().UnitsToPixelY(cv, Line().ParsePosY(f.Pick(3)));
  const int W = f.SizeX(4), H = f.SizeY(5);

  auto integer = [&](int item, int fallback) {
    if (!f.Has(item)) return fallback;
    f.SubstituteIfBraced(item);
    // The picked alternative can itself be braced, hence the second substitution; text that is no
    // integer gives the fallback.
    f.SetItem(item, f.Pick(item));
    f.SubstituteIfBraced(item);
    int v = 0;
    return TryStrToInt(f.Item(item).trimmed(), v) ? v : fallback;
  };
  const int glyphs = integer(6, 8), angles = integer(7, 16), segments = integer(8, 32);
  auto length = [&](int item, int needCount, int fallback) {
    // A minimum counts when the directive also has the maximum's item: item 9 is ignored unless
    // there are at least 10 items.
    if (f.Count() < needCount || f.Item(item).isEmpty()) return fallback;
    f.SubstituteIfBraced(item);
    return f.Item(item).isEmpty() ? fallback : f.SizeX(item);
  };
  const int minWidth = length(9, 10, 1), maxWidth = length(10, 10, 5);
  const int minLength = length(11, 12, W / 10), maxLength = length(12, 12, W / 5);

  QList<TColor> colors;
  if (f.Has(13)) {
    f.SubstituteIfBraced(13);
    f.SetItem(13, f.Pick(13));
    const QString text = f.Item(13);
    const int count = int(text.count(QLatin1Char('#')));
    // Colours are read at fixed steps of 7 characters, so they must follow each other without
    // separators, as in "#FF0000#00FF00".
    for (int i = 0; i < count; ++i) colors.append(Line().ParseColor(text.mid(7 * i, 7)));
  }
  auto variability = [&](int item) {
    if (!f.Has(item)) return -1;
    f.SubstituteIfBraced(item);
    int v = 0;
    return TryStrToInt(f.Item(item).trimmed(), v) ? v : -1;
  };
  const int redVar = variability(14), greenVar = variability(15), blueVar = variability(16);

  const int c = Style().Draw.Correction ? 1 : 0;
  {
    // The block ends the object, and with it the box clip, before Finish runs.
    TMandala mandala(f.Canvas(), ProgramRandom(), x, y, W + c, H + c);
    if (!mandala.Draw(glyphs, angles, colors, blueVar, greenVar, redVar, maxLength, minLength, maxWidth, minWidth,
                      segments))
      LogLine(QStringLiteral("Warning - MANDALA cut short: too many curves"));
  }
  f.Finish(x, y, x + W, y + H);
  return true;
}
