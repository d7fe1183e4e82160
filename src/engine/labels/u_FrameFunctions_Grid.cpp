// Grid frames: square cells (FRAMEBOX), hexagons in three layouts
// (FRAMEHEX) and a base pattern tiled over a grid (FRAMEPATTERN).

#include <cmath>
#include <functional>

#include "deck/u_TDeck.h"
#include "deck/u_TListFrame.h"
#include "engine/labels/u_FrameFunctions.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"

namespace {

// Lays frames out in rows and columns over an area, or over a grid of tiles worked out by the
// deck. Boxes and hexagons come from a loop that steps across, wraps at the right border and stops
// at the bottom one, so the sizes must be positive before it starts. Cell numbers go to
// TFrameNaming for the suffix, and its pad widths have to be set before the first frame is
// defined. The hexagon grid is walked twice, once to measure it and once to make the frames.
const double kSqrt3 = std::sqrt(3.0);
// Lets an area that is a rounding error short of a whole number of cells
// still take the last one.
constexpr double kFit = 1e-9;

// Turns a percentage into an expression for the position parser: 50%% of 4+6 becomes
// ((4+6)*50/100). The inner brackets keep the sum together.
QString PercentOfArea(const QString& cell, const QString& area) {
  if (!cell.contains(QStringLiteral("%%"))) return cell;
  QString rest = cell;
  rest.remove(QStringLiteral("%%"));
  return QStringLiteral("((") + area + QStringLiteral(")*") + rest + QStringLiteral("/100)");
}

}  // namespace

QString FrameBoxFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameBox);
  w.SetBaseUpper();
  QString p[7];
  for (int i = 1; i <= 6; ++i) p[i] = w.Braced(w.Param(i));
  const QString flags = UpperCase(w.Param(7));
  if (!w.FlagsOk(flags)) return w.Joined();
  const QString zoomXText = w.Count() >= 8 ? w.Trimmed(8) : QStringLiteral("100");
  const QString zoomYText = w.Count() >= 9 ? w.Trimmed(9) : zoomXText;
  const TFrameZoom zoomX(deck, zoomXText), zoomY(deck, zoomYText);

  TFrameNaming naming = TFrameNaming::FromFlags(flags, QStringLiteral("LNPCER"));
  const bool white = flags.contains(u'W'), black = !white && flags.contains(u'B');
  const double x0 = w.PosX(p[1]), W = w.PosX(p[3]);
  const double y0 = w.PosY(p[2]), H = w.PosY(p[4]);
  const double fw = w.PosX(PercentOfArea(p[5], p[3]));
  const double fh = w.PosY(PercentOfArea(p[6], p[4]));
  // Written as a negated comparison so that NaN is refused too. A size of zero would divide by
  // zero below and never move the loop forward.
  if (!(fw > 0) || !(fh > 0))
    return w.Fail(QStringLiteral("The FRAMEBOX frame width and height must be greater than zero"));
  // An area smaller than one cell still gets one, since the loop defines before it tests the
  // borders.
  const double cols = qMax(1.0, std::floor((W + kFit) / fw)), rows = qMax(1.0, std::floor((H + kFit) / fh));
  if (!w.CountOk(cols * rows)) return w.Joined();

  // The widths come from one cell more than fits: 27 / 3 + 1 is 10, so nine columns are already
  // padded to two digits. Changing this changes the frame names scripts refer to.
  naming.PadCR = qMax(DigitCount(Round64(W / fw + 1)), DigitCount(Round64(H / fh + 1)));
  naming.PadK = DigitCount(Round64((W / fw + 1) * (H / fh + 1)));
  // Without a letter the cells share one name, so each has to be added to it.
  const bool add = !naming.HasLetter();
  double x = x0, y = y0;
  int c = 1, r = 1, k = 1, inRow = 0;
  bool isWhite = true;
  for (;;) {
    const TFloatRect rect = TFrameZoom::Apply({x, y, fw, fh}, zoomX.Item(k - 1), zoomY.Item(k - 1));
    // W keeps one colour of a chessboard and B the other. Skipped cells still count in k, so
    // numbers and zoom items belong to the position.
    if (white ? isWhite : black ? !isWhite : true)
      w.Define(naming.Suffix(k, c, r, Round(H / fh) - r + 1), RectTextZero(rect), add);
    x += fw;
    ++c;
    ++k;
    ++inRow;
    if (x0 + W + kFit < x + fw) {
      x = x0;
      y += fh;
      ++r;
      c = 1;
      // The colour is not switched on the last cell of a row. A row of three ends on the colour it
      // began with, so the next row needs the switch; a row of four ends on the other one, which
      // is already right.
      if (inRow % 2 == 1) isWhite = !isWhite;
      inRow = 0;
      if (y0 + H + kFit < y + fh) break;
    } else {
      isWhite = !isWhite;
    }
  }
  return w.MadeJoined();
}

// ---------------------------------------------------------------------------
// FRAMEHEX

namespace {

enum class THexLayout { Columns, Across, Tiled };

// The spacing of a hex grid with side s, where a hex sits in a square box of 2 * s. The scales sx
// and sy are percentages that spread or tighten the positions and leave the frame size alone.
struct THexGrid {
  THexLayout layout = THexLayout::Columns;
  double x0 = 0, y0 = 0, W = 0, H = 0, s = 0, sx = 100, sy = 100;
  bool shiftFirst = false;  // S
  bool trim = false;        // T

  // Position callback: box left, top, column, row, frame number, whether the
  // column (or row) is shifted.
  using TVisit = std::function<void(double x, double y, int c, int r, int k, bool shifted)>;

  // Calls visit once per position, row by row, and ends by the same rule on both passes, so the
  // fields must not change between them. With s = 10 and no scaling, Columns steps 15 across and
  // 17.32 down and shifts every other column by 8.66.
  void Walk(const TVisit& visit) const {
    double colStep, rowStep, shiftAmount;
    switch (layout) {
      case THexLayout::Columns:
        colStep = 1.5 * s * sx / 100;
        rowStep = s * kSqrt3 * sy / 100;
        shiftAmount = s * kSqrt3 / 2 * sy / 100;
        break;
      case THexLayout::Across:
        colStep = s * kSqrt3 * sx / 100;
        rowStep = 1.5 * s * sy / 100;
        shiftAmount = s * kSqrt3 / 2 * sx / 100;
        break;
      case THexLayout::Tiled:
      default:
        colStep = 2 * s * sx / 100;
        rowStep = s * kSqrt3 * sy / 100;
        shiftAmount = s * sx / 100;
        break;
    }
    const auto rowStart = [&](int r) {
      if (layout != THexLayout::Tiled) return x0;
      const bool odd = r % 2 == 1;
      return odd != shiftFirst ? x0 : x0 + shiftAmount;
    };
    // A hex with flat top and bottom is lower than its box. For s = 10 the gap above it is 1.34,
    // and lifting the box by that much brings the hex itself up to y0.
    double y = y0 - (s - s * kSqrt3 / 2 * sy / 100);
    int c = 1, r = 1, k = 1;
    double x = rowStart(1);
    // The steps must be positive or the loop would not end; the caller checks s and both scales.
    for (;;) {
      if (layout == THexLayout::Columns) {
        const bool shifted = ((c - 1) % 2 == 1) != shiftFirst;
        visit(x, y + (shifted ? shiftAmount : 0), c, r, k, shifted);
      } else if (layout == THexLayout::Across) {
        const bool shifted = ((r - 1) % 2 == 1) != shiftFirst;
        visit(x + (shifted ? shiftAmount : 0), y, c, r, k, shifted);
      } else {
        visit(x, y, c, r, k, r % 2 == 0);
      }
      x += colStep;
      ++c;
      ++k;
      // Tested with the unshifted position of the next box, after at least one visit, so even an
      // area that is too small gets one hex.
      if (x0 + W < x + 2 * s) {
        y += rowStep;
        ++r;
        c = 1;
        x = rowStart(r);
        if (y0 + H < y + 2 * s) break;
      }
    }
  }
};

}  // namespace

QString FrameHexFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameHex);
  w.SetBaseUpper();
  QString p[6];
  for (int i = 1; i <= 5; ++i) p[i] = w.Braced(w.Param(i));
  QString flags = UpperCase(w.Param(6));
  if (!w.FlagsOk(flags)) return w.Joined();
  THexGrid g;
  g.s = w.PosX(p[5]);
  const QString hexSizeMessage = QStringLiteral("The hex size must be greater than zero");
  if (!(g.s > 0)) return w.Fail(hexSizeMessage);
  const QString zoomXText = w.Count() >= 7 ? w.Trimmed(7) : QStringLiteral("100");
  const QString zoomYText = w.Count() >= 8 ? w.Trimmed(8) : zoomXText;
  const TFrameZoom zoomX(deck, zoomXText), zoomY(deck, zoomYText);
  g.sx = w.Count() >= 9 ? w.NumberOf(w.Param(9), 100) : 100;
  g.sy = w.Count() >= 10 ? w.NumberOf(w.Param(10), 100) : g.sx;
  if (!(g.sx > 0) || !(g.sy > 0)) return w.Fail(QStringLiteral("The hex scale must be greater than zero"));

  if (flags.contains(u'X')) {
    g.layout = THexLayout::Tiled;
    flags.remove(u'X');
  } else if (flags.contains(u'A')) {
    g.layout = THexLayout::Across;
    flags.remove(u'A');
  }
  TFrameNaming naming = TFrameNaming::FromFlags(flags, QStringLiteral("LNPC2E"));
  const bool inner = !flags.contains(u'O') && flags.contains(u'I');
  g.shiftFirst = flags.contains(u'S');
  g.trim = g.layout != THexLayout::Tiled && flags.contains(u'T');
  g.x0 = w.PosX(p[1]);
  g.W = w.PosX(p[3]);
  g.y0 = w.PosY(p[2]);
  g.H = w.PosY(p[4]);
  // With M the size is the distance between opposite flat sides, so 17.32 gives a side of 10.
  if (flags.contains(u'M')) g.s /= kSqrt3;
  // With F the size is the number of hexes to fit, plus half a one for the shift: 3 in a height of
  // 60.62 gives 60.62 / (3.5 * 1.732) = 10.
  if (flags.contains(u'F')) {
    const double n = g.s;
    if (g.layout == THexLayout::Columns && g.H != 0) g.s = g.H / ((n + 0.5) * kSqrt3);
    if (g.layout == THexLayout::Across && g.W != 0) g.s = g.W / ((n + 0.5) * kSqrt3);
  }
  // Checked again because F can make the side negative when the area has a negative size.
  if (!(g.s > 0)) return w.Fail(hexSizeMessage);
  // A rough count first: the walk below visits every position once.
  const double estimate =
      (qMax(0.0, g.W) / (g.s * qMin(g.sx, g.sy) / 100) + 2) * (qMax(0.0, g.H) / (g.s * qMin(g.sx, g.sy) / 100) + 2);
  // The estimate errs high, as it divides by less than the real steps: an area of 100 by 100 with
  // s = 10 counts as 144, while Columns makes 30.
  if (!w.CountOk(estimate)) return w.Joined();

  int maxC = 0, maxR = 0;
  // A first pass that only finds the last column and row, which the padding and the T flag need.
  g.Walk([&](double, double, int c, int r, int, bool) {
    maxC = qMax(maxC, c);
    maxR = qMax(maxR, r);
  });
  // A single column or row becomes 0, which matches no position, so T does not remove anything
  // from it.
  if (maxC == 1) maxC = 0;
  if (maxR == 1) maxR = 0;
  naming.PadCR = qMax(DigitCount(maxC), DigitCount(maxR));
  naming.PadK = DigitCount(qint64(maxC) * maxR);
  const bool add = !naming.HasLetter();
  const double a = g.s - g.s * kSqrt3 / 2;
  g.Walk([&](double x, double y, int c, int r, int k, bool shifted) {
    // Drops the last hex of each shifted column or row, the one that sticks out by half a step.
    if (g.trim && shifted && (g.layout == THexLayout::Columns ? r == maxR : c == maxC)) return;
    TFloatRect rect{x, y, 2 * g.s, 2 * g.s};
    if (inner) rect = {x + a, y + a, 2 * g.s - 2 * a, 2 * g.s - 2 * a};
    rect = TFrameZoom::Apply(rect, zoomX.Item(k - 1), zoomY.Item(k - 1));
    QString suffix;
    // Counts in half steps so that shifted hexes get whole numbers: in Columns row 1 is 2, or 3
    // when shifted, and row 2 is 4 or 5.
    if (naming.Letter == u'2') {
      if (g.layout == THexLayout::Columns)
        suffix = naming.Suffix(k, c, r, 0, shifted ? 2 * r + 1 : 2 * r);
      else
        suffix = naming.Suffix(k, shifted ? 2 * c + 1 : 2 * c, r, 0, r);
    } else {
      suffix = naming.Suffix(k, c, r, maxR - r + 1);
    }
    w.Define(suffix, RectTextZero(rect), add);
  });
  return w.MadeJoined();
}

// ---------------------------------------------------------------------------
// FRAMEPATTERN

QString FramePatternFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFramePattern);
  const QString flags = UpperCase(w.Param(4));
  if (!w.FlagsOk(flags)) return w.Joined();
  TFrameNaming naming = TFrameNaming::FromFlags(flags, QStringLiteral("LNPCER"));
  const TPatternTiles tiles = deck.Frames.FramePatternFrames(
      StripAngleBrackets(w.Trimmed(1)), StripAngleBrackets(w.Trimmed(2)), StripAngleBrackets(w.Trimmed(3)),
      deck.OwnLine().Values().Counters, &deck.OwnLine().Labels());
  // Columns and rows are padded separately here: with 12 columns and 5 rows, column 3 row 2 reads
  // 032.
  naming.PadC = DigitCount(tiles.columns);
  naming.PadR = DigitCount(tiles.rows);
  naming.PadK = DigitCount(tiles.tiles);
  for (const TPatternTile& t : tiles.frames) {
    const QString suffix = naming.Suffix(t.tile, t.column, t.row, tiles.rows - t.row + 1);
    // A tile can hold several pattern frames with the same suffix, so they are added under one
    // name and grouped by it.
    w.Define(suffix, t.coords, true, w.Base() + suffix);
  }
  deck.SetLabelValue(u'[' + w.Base() + QStringLiteral("_COUNT]"), QString::number(tiles.tiles));
  return w.Joined();
}
