// The rectangles of the cards being built: the deck's deferred copies of
// card areas, the contour around the elements a card drew and the object
// frame lines of the last card built. They live beside the shape drawing
// because contours are drawn with its patterned lines.
#include <QImage>

#include "deck/u_TDeck.h"
#include "engine/shapes/u_ShapeDrawing.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Math.h"
#include "foundation/u_Random.h"

namespace {

// The picture of one deferred copy, owned by the deck's copy list.
class TCopyPicture : public TObject {
 public:
  explicit TCopyPicture(QImage image) : Image(std::move(image)) {}
  QImage Image;
};

// Copies larger than this are not kept: a wild target rectangle must not
// exhaust memory.
constexpr qint64 kMaxCopyPixels = 64LL * 1024 * 1024;

// A segment of length zero counts as horizontal too, so the vertical branches below get Left ==
// Right with Top and Bottom apart.
bool IsHorizontal(const TRect& s) { return s.Top == s.Bottom; }

}  // namespace

// Keeps the picture at the target's size, with the text entry and the image side by side in
// CopyEntries. The entry's first field is the expanded card list, one card per line; six numbers
// follow it. PasteCopies reads the same layout back.
void TDeck::CaptureCopy(const QImage& source, const QString& targetRange, const TRect& target,
                        const TRect& sourceRect) {
  const int w = target.Right - target.Left, h = target.Bottom - target.Top;
  // An empty or reversed target keeps nothing. The product is taken in 64 bits, since two int
  // sides can multiply past int before the limit is checked.
  if (w <= 0 || h <= 0 || qint64(w) * h > kMaxCopyPixels) return;
  QImage copy(w, h, QImage::Format_RGB32);
  copy.fill(Qt::white);
  GdiCanvas canvas(&copy);
  canvas.CopyRect(0, 0, w, h, source, sourceRect.Left, sourceRect.Top, sourceRect.Right, sourceRect.Bottom);
  TStringListD entry(QLatin1Char('|'));
  entry.Add(ExpandRange(targetRange, true).ToQStringList().join(QLatin1Char('\n')));
  // The order is width, height, top, right, bottom, left. PasteCopies picks the numbers by
  // position, so a change here must be made there too.
  for (int v : {w, h, target.Top, target.Right, target.Bottom, target.Left}) entry.Add(QString::number(v));
  CopyEntries.AddObject(entry.DelimitedText(), new TCopyPicture(copy));
}

// Goes through the entries in list order, so where two copies overlap the later one covers the
// earlier. An entry that can't be read is passed over and the rest are still pasted.
void TDeck::PasteCopies(QImage& bitmap, int card) {
  GdiCanvas canvas(&bitmap);
  for (int i = 0; i < CopyEntries.Count(); ++i) {
    const auto* picture = dynamic_cast<const TCopyPicture*>(CopyEntries.Objects(i));
    if (!picture) continue;
    TStringListD entry(QLatin1Char('|'));
    entry.SetDelimitedText(CopyEntries[i]);
    if (entry.Count() != 7) continue;
    QString cards = entry[0];
    // The card list was stored with line breaks; commas turn it back into a range that
    // IsCardInRange can test.
    cards.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(','));
    if (!IsCardInRange(cards, card, Script.DeckSize)) continue;
    int v[6];
    bool ok = true;
    for (int k = 0; k < 6; ++k) ok = ok && TryStrToInt(entry[k + 1], v[k]);
    if (!ok) continue;
    const int w = v[0], h = v[1], top = v[2], right = v[3], bottom = v[4], left = v[5];
    canvas.CopyRect(left, top, right, bottom, picture->Image, 0, 0, w, h);
  }
}

void TDeck::ClearCopyEntries() {
  // Deleting from the end keeps the indices still to be visited valid.
  for (int i = CopyEntries.Count() - 1; i >= 0; --i) CopyEntries.Delete(i);
}

namespace {

void AddContourSegment(QList<TRect>& contour, const TRect& segment) {
  if (!contour.contains(segment)) contour.append(segment);
}

}  // namespace

void AddRectToContour(QList<TRect>& contour, const TRect& r) {
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  // The count is fixed before the cuts: pieces that cut appends lie outside the rectangle and need
  // no second look, and `remove` has flags for just these first n segments.
  const qsizetype n = contour.size();
  QList<bool> remove(n, false);
  // The cut of one segment against the rectangle's span [lo, hi] along the
  // segment: a = its start, b = its end, mk(a, b) builds a piece at the same line.
  auto cut = [&](qsizetype i, int& a, int& b, int lo, int hi, auto mk) {
    // The segment runs past the rectangle on both sides. With 0..100 against 30..60, the piece
    // 60..100 is appended and the segment itself becomes 0..30.
    if (a < lo && b > hi) {
      AddContourSegment(contour, mk(hi, b));
      b = lo;
    } else if (a > lo && b < hi) {
      remove[i] = true;
    } else if (a < lo && b > lo) {
      // Only the end reaches in: 0..50 against 30..60 leaves 0..30.
      b = lo;
    } else if (a < hi && b > hi) {
      // Only the start lies within: 40..100 against 30..60 leaves 60..100.
      a = hi;
    } else if (a == lo && b == hi) {
      remove[i] = true;
    }
  };
  for (qsizetype i = 0; i < n; ++i) {
    // A copy is cut and written back afterwards, because cut may append to the list and so move
    // its elements in memory.
    TRect s = contour[i];
    if (IsHorizontal(s)) {
      // Lines on the top or bottom edge itself are cut as well, so boxes that share an edge line
      // merge there.
      if (s.Top < T || s.Top > B) continue;
      const int y = s.Top;
      cut(i, s.Left, s.Right, L, R, [y](int a, int b) { return TRect(a, y, b, y); });
    } else {
      if (s.Left < L || s.Left > R) continue;
      const int x = s.Left;
      cut(i, s.Top, s.Bottom, T, B, [x](int a, int b) { return TRect(x, a, x, b); });
    }
    contour[i] = s;
  }
  // Removed from the back, so the flags still match the positions of the segments before them.
  for (qsizetype i = n - 1; i >= 0; --i)
    if (remove[i]) contour.removeAt(i);
  // The edges come after the removal: an old segment equal to an edge was dropped above and is put
  // back here. Adding the same rectangle twice therefore leaves the contour as it was.
  AddContourSegment(contour, TRect(L, T, R, T));
  AddContourSegment(contour, TRect(R, T, R, B));
  AddContourSegment(contour, TRect(L, B, R, B));
  AddContourSegment(contour, TRect(L, T, L, B));
}

void DrawContours(TLineContext& ctx, GdiCanvas& canvas, const QList<TRect>& elements, int left, int top, int width,
                  int height, int thickness, int step, int jitter, int grow, const QString& colors,
                  const QString& style, bool inverse) {
  QStringList pieces;
  for (int i = 0; i < colors.size(); i += 7) pieces.append(colors.mid(i, 7));
  const int count = int(pieces.size());
  canvas.SetPenStyle(TPenStyle::Solid);
  if (count == 0) return;
  // Each colour gets an equal share of the thickness: 12 pixels and 3 colours give bands of 4.
  // Thickness 0 means 2 pixels per colour.
  const int band = thickness != 0 ? Round(double(thickness) / count) : 2;

  QList<TRect> contour;
  for (const TRect& e : elements)
    AddRectToContour(contour, grow != 0 ? TRect(e.Left - grow, e.Top - grow, e.Right + grow, e.Bottom + grow) : e);

  TRandomGen& rnd = ProgramRandom();
  const int right = left + width, bottom = top + height;
  // The widest pen goes first and narrower ones are drawn over it. With 3 colours and a band of 4
  // the widths are 11, 7 and 3, so the first colour ends up in the middle and the last at the
  // rims.
  for (int k = count; k >= 1; --k) {
    canvas.SetPenColor(ctx.ParseColor(pieces[k - 1]));
    canvas.SetPenWidth(band * k - 1);
    const int unit = step != 0 ? step : band;
    // With `inverse` the pattern unit grows as the pen narrows: for 3 colours and unit 4 it is 3,
    // 7 and 11 from the widest pen to the narrowest.
    const int pattern = inverse ? (count - k + 1) * unit - 1 : unit;
    for (const TRect& seg : contour) {
      int x1 = seg.Left, y1 = seg.Top, x2 = seg.Right, y2 = seg.Bottom;
      if (IsHorizontal(seg)) {
        if (y1 < top || y1 > bottom) continue;
        // A segment 0..80 in an area from 10 to 60 is shortened to 10..60.
        if (x1 < left && left < x2) x1 = left;
        else if (x1 < left && x2 < left) continue;
        if (x1 < right && right < x2) x2 = right;
        else if (right <= x1 && right < x2) continue;
      } else {
        if (x1 < left || x1 > right) continue;
        if (y1 < top && top < y2) y1 = top;
        else if (y1 < top && y2 < top) continue;
        if (y1 < bottom && bottom < y2) y2 = bottom;
        else if (bottom < y1 && bottom < y2) continue;
      }
      if (jitter != 0) {
        // Every end coordinate is shifted on its own and anew for each colour, so segments can
        // tilt and the bands of one segment differ. This follows the clipping, so a shifted end
        // may land outside the area.
        for (int* v : {&x1, &y1, &x2, &y2}) *v += rnd.Random(jitter) - jitter / 2;
      }
      DrawStyledLine(canvas, x1, y1, x2, y2, pattern, style);
    }
  }
}

QString TDeck::ObjectFramesText() const {
  const double w = Geometry.CardWidthPx, h = Geometry.CardHeightPx;
  // Percent with one decimal: 125 of 750 pixels gives 167 tenths, so 16.7. A card side of 0 gives
  // 0 instead of a division by zero.
  auto percent = [](double v, double of) { return FloatToStrG(of == 0 ? 0 : Round(v / of * 1000) / 10.0); };
  QStringList lines;
  for (int i = 0; i < LastCardElements.size(); ++i) {
    const TRect& r = LastCardElements[i];
    // One line per element, numbered from 1, with left, top, width and height in percent of the
    // card.
    lines.append(QStringLiteral("<obj%1>=").arg(i + 1) + percent(r.Left, w) + QStringLiteral("%,") +
                 percent(r.Top, h) + QStringLiteral("%,") + percent(r.Right - r.Left, w) + QStringLiteral("%,") +
                 percent(r.Bottom - r.Top, h) + QLatin1Char('%'));
  }
  return lines.join(QLatin1Char('\n'));
}
