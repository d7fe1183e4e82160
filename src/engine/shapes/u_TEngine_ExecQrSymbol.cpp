// QRCODE, and SYMBOL, which draws its figures through the shape directives.
#include <algorithm>

#include "deck/u_DrawState.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/shapes/u_ProceduralDrawing.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Image.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "platform/DrawBitmap.h"

// Draws two directives into a box given in deck units. QRCODE turns its text into a small bitmap,
// stretches that to the largest centred square and then runs gradient fills over the box. SYMBOL
// paints nothing itself: it reads its box in pixels, cuts its key text into three-letter codes and
// passes each to a drawer, which writes parameter texts and calls the handlers of RECTANGLE, LINE,
// PIE and others. Both substitute their items before reading them and end by reporting the box to
// the shape frame.
bool TEngine::ExecQRCODE(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                         int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginDrawing(ignoreRange, Style())) return false;
  f.SetItem(2, f.Substitute(f.Pick(2)));
  const QString text = f.Pick(2);

  // A missing item and an empty one both fall back, to black modules here and to a white ground
  // below.
  QString fore = f.Count() >= 7 ? f.PickSubstitutedIfBraced(7) : QString();
  if (fore.isEmpty()) fore = QStringLiteral("#000000");
  QString back = f.Count() >= 8 ? f.PickSubstitutedIfBraced(8) : QString();
  if (back.isEmpty()) back = QStringLiteral("#FFFFFF");
  // A bitmap pixel takes one colour, so a multi-colour item is first drawn in a single marker
  // colour. The gradient loop further down hands the same marker to FillGradient, so the two uses
  // must stay in step.
  const QString foreColor = IsMultiColor(fore) ? Line().NearColor(QString(), QString()) : fore;
  const QString backColor = IsMultiColor(back) ? Line().NearColor(back, foreColor) : back;

  for (int i = 3; i <= 6; ++i) f.SubstituteIfBraced(i);
  const bool cv = f.OnCanvas();
  const double x = Line().ParsePosX(f.Pick(3)), y = Line().ParsePosY(f.Pick(4));
  const int L = Line().UnitsToPixelX(cv, x), T = Line().UnitsToPixelY(cv, y);
  // The width is added in deck units and the sum converted once. Converting position and width
  // separately could shift the right edge by a pixel, depending on where the box stands.
  const int R = Line().UnitsToPixelX(cv, x + Line().ParsePosX(f.Pick(5)));
  const int B = Line().UnitsToPixelY(cv, y + Line().ParsePosY(f.Pick(6)));

  const QImage code = QrCodeBitmap(text, 0, Line().ParseColor(foreColor), Line().ParseColor(backColor));
  // A null image counts as size 0, which skips the drawing and the divisions by n, while Finish
  // still runs.
  const int n = code.isNull() ? 0 : code.width();
  // More text than the largest QR code holds is said, not lost in silence.
  if (n == 0 && !text.isEmpty()) LogLine(QStringLiteral("Warning - QRCODE text too long for a QR code, nothing drawn"));
  if (n > 0) {
    const int c = Style().Draw.Correction ? 1 : 0;
    const int w = R - L + c, h = B - T + c;
    double scale;
    int dx = 0, dy = 0;
    // The largest square that fits, centred along the longer side.
    if (R - L < B - T) {
      // A box 100 wide and 160 high with a 25-pixel code, correction off, gives scale 4, dy 30 and
      // side 100.
      scale = double(w) / n;
      dy = Round((h - n * scale) / 2);
    } else {
      scale = double(h) / n;
      dx = Round((w - n * scale) / 2);
    }
    const int side = Round(n * scale);
    f.Canvas().StretchDraw(L + dx, T + dy, L + dx + side, T + dy + side, code);
  }
  InstallGradientFill();
  // A plain colour needs no second pass. The gradient is given the full box of items 3 to 6 rather
  // than the centred square, so its colours run across the box.
  for (const auto& [spec, marker] : {std::pair{fore, foreColor}, std::pair{back, backColor}}) {
    if (!IsMultiColor(spec)) continue;
    Line().FillGradient(target.Image(), L, T, f.SizeX(5), f.SizeY(6), spec, Style(), true, Line().ParseColor(marker));
  }
  f.Finish(L, T, R, B);
  return true;
}

namespace {

// Builds the parameter texts of the parts of a symbol and hands each to its
// directive. Positions go back to deck units without the ORIGIN offset, which
// the called directive adds again; lengths are plain sizes.
class TSymbolDrawer {
 public:
  // Engine, target and deck are kept as references and must outlive the drawer. The range text
  // becomes item 1 of each directive it calls.
  TSymbolDrawer(TEngine& engine, TDrawBitmap& target, TDeck& deck, int card, int lineIndex, QString range)
      : engine_(engine), target_(target), deck_(deck), card_(card), lineIndex_(lineIndex), range_(std::move(range)) {}

  // The symbol's box in pixels. It and the colours below must be set before the first figure is
  // drawn.
  int X = 0, Y = 0, W = 0, H = 0;
  QString Color, Background, Thickness;

  // Maps fractions of the box to a pixel: with X 30 and W 200, a = 0.5 gives 130. The offset is
  // rounded before X is added, so a figure keeps its form wherever the box stands.
  QPoint P(double a, double b) const { return QPoint(X + Round(a * W), Y + Round(b * H)); }

  void Frame() { Box(&TEngine::ExecRECTANGLE, X, Y, W, H, Background); }
  void BoxAt(bool ellipse, double a, double b, double c, double d, const QString& fill) {
    Box(ellipse ? &TEngine::ExecELLIPSE : &TEngine::ExecRECTANGLE, X + Round(a * W), Y + Round(b * H), Round(c * W),
        Round(d * H), fill);
  }
  // Takes pixels instead of fractions, so that a caller can pass equal sides and get a circle in a
  // box that is not square.
  void Ellipse(int x, int y, int w, int h, const QString& fill) { Box(&TEngine::ExecELLIPSE, x, y, w, h, fill); }
  void Line(QPoint a, QPoint b) {
    Call(&TEngine::ExecLINE, {PosX(a.x()), PosY(a.y()), PosX(b.x()), PosY(b.y()), Color}, true);
  }
  void Bezier(QPoint a, QPoint h1, QPoint h2, QPoint b) {
    Call(&TEngine::ExecBEZIER,
         {PosX(a.x()), PosY(a.y()), PosX(h1.x()), PosY(h1.y()), PosX(h2.x()), PosY(h2.y()), PosX(b.x()), PosY(b.y()),
          Color},
         true);
  }
  // Passes the range alone, with no point; the points follow one by one through BeziersPoint.
  void BeziersStart() { engine_.ExecBEZIERS(target_, deck_, range_, card_, true, lineIndex_); }
  void BeziersPoint(QPoint p, QPoint h) {
    Call(&TEngine::ExecBEZIERS, {PosX(p.x()), PosY(p.y()), PosX(h.x()), PosY(h.y()), Color}, true);
  }
  void Triangle(QPoint a, QPoint b, QPoint c, const QString& fill) {
    Call(&TEngine::ExecTRIANGLE,
         {PosX(a.x()), PosY(a.y()), PosX(b.x()), PosY(b.y()), PosX(c.x()), PosY(c.y()), Color, fill}, true);
  }
  void Pie(double a, double b, double c, double d, const char* start, const char* end, const QString& fill) {
    Call(&TEngine::ExecPIE,
         {PosX(X + Round(a * W)), PosY(Y + Round(b * H)), SizeX(Round(c * W)), SizeY(Round(d * H)),
          QString::fromLatin1(start), QString::fromLatin1(end), Color, fill},
         true);
  }

 private:
  using Handler = bool (TEngine::*)(TDrawBitmap&, TDeck&, const QString&, int, bool, int);

  // With an origin of 2, a pixel at 5 units is written as 3, and the directive arrives at 5 again.
  QString PosX(int px) const { return FloatToStrG(deck_.PixelsToUnitsX(px) - engine_.Line().Placement().OriginX); }
  QString PosY(int px) const { return FloatToStrG(deck_.PixelsToUnitsY(px) - engine_.Line().Placement().OriginY); }
  QString SizeX(int px) const { return FloatToStrG(deck_.PixelsToUnitsX(px)); }
  QString SizeY(int px) const { return FloatToStrG(deck_.PixelsToUnitsY(px)); }

  void Box(Handler h, int x, int y, int w, int hgt, const QString& fill) {
    Call(h, {PosX(x), PosY(y), SizeX(w), SizeY(hgt), Color, fill}, true);
  }
  // Thickness goes last, so callers must supply each item before it. For TRIANGLE that makes the
  // range item 1, the coordinates 2 to 7, the colour 8, the fill 9 and the thickness 10, the
  // numbers its handler reads.
  void Call(Handler h, QStringList items, bool withThickness) {
    items.prepend(range_);
    if (withThickness && !Thickness.isEmpty()) items.append(Thickness);
    // The range was tested by SYMBOL itself.
    (engine_.*h)(target_, deck_, items.join(QLatin1Char(',')), card_, true, lineIndex_);
  }

  TEngine& engine_;
  TDrawBitmap& target_;
  TDeck& deck_;
  int card_;
  int lineIndex_;
  QString range_;
};

void DrawSymbolCode(TSymbolDrawer& s, const QString& code) {
  const QString& bg = s.Background;
  const QString& fg = s.Color;
  auto line = [&s](double a, double b, double c, double d) { s.Line(s.P(a, b), s.P(c, d)); };
  if (code == QLatin1String("ADE")) {
    s.Frame();
    // With both handles at 0.6, the curve rises from the bottom corners to 0.7 of the height: 0.25
    // * 1 + 0.75 * 0.6.
    s.Bezier(s.P(0, 1), s.P(0, 0.6), s.P(1, 0.6), s.P(1, 1));
  } else if (code == QLatin1String("AIM")) {
    line(0.4, 0.15, 0.5, 0.3);
    line(0.5, 0.3, 0.6, 0.15);
  } else if (code == QLatin1String("AIR")) {
    s.Bezier(s.P(0.3, 0.9), s.P(0.3, 0.75), s.P(0.5, 0.75), s.P(0.5, 0.9));
    s.Bezier(s.P(0.5, 0.9), s.P(0.5, 0.75), s.P(0.7, 0.75), s.P(0.7, 0.9));
  } else if (code == QLatin1String("AMP")) {
    s.BeziersStart();
    // Nine anchors stand an eighth of the width apart, alternating between two heights to make a
    // wave.
    auto anchor = [&s](int k) { return s.P(k / 8.0, k % 2 == 0 ? 0.95 : 0.85); };
    // A handle lies level with its anchor, which keeps the wave smooth there. With W 160, anchor 1
    // is at 20 and its left handle at 10.
    auto handle = [&s, &anchor](int k, double dx) { return QPoint(s.X + Round((k / 8.0 + dx) * s.W), anchor(k).y()); };
    s.BeziersPoint(anchor(0), handle(0, 1 / 16.0));
    // Inner anchors are sent twice, with the left handle ending one segment and the right handle
    // starting the next; the two outer anchors need one handle each.
    for (int k = 1; k <= 7; ++k) {
      s.BeziersPoint(anchor(k), handle(k, -1 / 16.0));
      s.BeziersPoint(anchor(k), handle(k, 1 / 16.0));
    }
    s.BeziersPoint(anchor(8), handle(8, -1 / 16.0));
  } else if (code == QLatin1String("ANT")) {
    s.Frame();
    line(0, 1, 0.5, 0);
    line(0.5, 0, 1, 1);
  } else if (code == QLatin1String("ARM")) {
    s.Frame();
    s.BoxAt(true, 0.1, 0.15, 0.8, 0.7, bg);
  } else if (code == QLatin1String("ART")) {
    s.Frame();
    const int d = Round(0.2 * s.W);
    // Both sides derive from the width, so the figure stays round. With W 200 and H 100, d is 40
    // and the top is 50 - 20 = 30, which centres it at half height.
    s.Ellipse(s.X + Round(0.4 * s.W), s.Y + Round(0.5 * s.H) - Round(0.1 * s.W), d, d, fg);
  } else if (code == QLatin1String("CAV")) {
    s.Frame();
    line(0, 1, 1, 0);
  } else if (code == QLatin1String("ENG")) {
    s.Frame();
    line(0.2, 0.7, 0.2, 0.3);
    line(0.5, 0.7, 0.5, 0.3);
    line(0.8, 0.7, 0.8, 0.3);
    line(0.2, 0.3, 0.8, 0.3);
  } else if (code == QLatin1String("HQ1")) {
    s.Frame();
    line(0, 0.2, 1, 0.2);
  } else if (code == QLatin1String("HQ2")) {
    s.Frame();
    // Three strokes form an H; the ellipse and the short slanted stroke form a Q.
    line(0.1, 0.2, 0.1, 0.8);
    line(0.1, 0.5, 0.4, 0.5);
    line(0.4, 0.2, 0.4, 0.8);
    s.BoxAt(true, 0.6, 0.2, 0.3, 0.6, bg);
    line(0.8, 0.7, 0.9, 0.8);
  } else if (code == QLatin1String("INF")) {
    s.Frame();
    line(0, 0, 1, 1);
    line(0, 1, 1, 0);
  } else if (code == QLatin1String("MAR")) {
    s.Frame();
    line(0.5, 0.35, 0.5, 0.8);
    const int d = Round(0.05 * s.W);
    // The ring's lower edge meets the top of the shaft: with W 200 and H 100 it spans 25 to 35,
    // and the shaft starts at 35.
    s.Ellipse(s.X + Round(0.475 * s.W), s.Y + Round(0.35 * s.H - 0.05 * s.W), d, d, bg);
    line(0.4, 0.4, 0.6, 0.4);
    s.Bezier(s.P(0.35, 0.65), s.P(0.4, 0.85), s.P(0.6, 0.85), s.P(0.65, 0.65));
  } else if (code == QLatin1String("MOT")) {
    line(0.5, 0, 0.5, 1);
  } else if (code == QLatin1String("MTN")) {
    s.Triangle(s.P(0.4, 1), s.P(0.5, 0.8), s.P(0.6, 1), fg);
  } else if (code == QLatin1String("PAR")) {
    s.Triangle(s.P(0.35, 0.3), s.P(0.5, 0.8), s.P(0.65, 0.3), bg);
    // The pie's box is centred on (0.5, 0.3), the middle of the triangle's upper side, and is
    // equally wide.
    s.Pie(0.35, 0.15, 0.3, 0.3, "270", "90", bg);
  } else if (code == QLatin1String("ROC")) {
    line(0.4, 0.3, 0.5, 0.15);
    line(0.5, 0.15, 0.6, 0.3);
    line(0.4, 0.4, 0.5, 0.25);
    line(0.5, 0.25, 0.6, 0.4);
  } else if (code == QLatin1String("WHE")) {
    const int d = Round(0.1 * s.W);
    // Tops at 0.15 W above the bottom edge and a diameter of 0.1 W leave a gap of 0.05 W below the
    // circles.
    for (double k : {0.25, 0.45, 0.65}) s.Ellipse(s.X + Round(k * s.W), s.Y + s.H - Round(0.15 * s.W), d, d, bg);
  } else if (code == QLatin1String("WIF")) {
    s.Frame();
    s.Triangle(s.P(0.3, 0.4), s.P(0.5, 0.5), s.P(0.3, 0.6), fg);
    s.Triangle(s.P(0.7, 0.4), s.P(0.5, 0.5), s.P(0.7, 0.6), fg);
    s.Pie(0.2, 0.4, 0.2, 0.2, "180", "0", fg);
    s.Pie(0.6, 0.4, 0.2, 0.2, "0", "180", fg);
  } else if (code == QLatin1String("WIR")) {
    s.Frame();
    s.Triangle(s.P(0.1, 0.3), s.P(0.5, 0.5), s.P(0.1, 0.7), fg);
    s.Triangle(s.P(0.9, 0.3), s.P(0.5, 0.5), s.P(0.9, 0.7), fg);
  } else {
    // An unknown code, or a leftover of one or two letters, draws just the frame.
    s.Frame();
  }
}

}  // namespace

bool TEngine::ExecSYMBOL(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                         int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginDrawing(ignoreRange, Style())) return false;
  TSymbolDrawer s(*this, target, deck, card, lineIndex, f.Item(1));
  s.Color = f.Count() >= 7 ? f.PickSubstitutedIfBraced(7) : QString();
  if (s.Color.isEmpty()) s.Color = QStringLiteral("#000000");
  // The default applies only when item 8 is absent; an item that is present but empty stays empty,
  // unlike the colour above.
  s.Background = f.Count() >= 8 ? f.PickSubstitutedIfBraced(8) : QStringLiteral("EMPTY");
  if (f.Count() >= 9) s.Thickness = f.PickSubstitutedIfBraced(9);
  for (int i = 3; i <= 6; ++i) f.SubstituteIfBraced(i);
  // Width and height are sizes: they take no ORIGIN offset.
  s.X = f.PosX(3);
  s.Y = f.PosY(4);
  s.W = f.SizeX(5);
  s.H = f.SizeY(6);

  f.SetItem(2, UpperCase(f.Item(2).trimmed()));
  f.SetItem(2, f.Substitute(f.Pick(2)));
  // Substitution can bring in lower-case letters, and the codes are compared in upper case, so the
  // text is raised again.
  const QString keys = UpperCase(f.Pick(2));
  // Codes follow each other without separators: INFMOT draws INF, then MOT over it. Codes beyond
  // kMaxSymbolCodes are dropped, and an empty text draws no figure. Order matters, because a
  // framed code passes its background as a fill over what came before.
  for (int i = 0, n = 0; i < keys.size() && n < kMaxSymbolCodes; i += 3, ++n) DrawSymbolCode(s, keys.mid(i, 3));
  f.Finish(s.X, s.Y, s.X + s.W, s.Y + s.H);
  return true;
}
