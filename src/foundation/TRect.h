#pragma once

#include <QRect>
#include <algorithm>

// A rectangle of whole pixels as the drawing code reasons about it: left and
// top inclusive, right and bottom exclusive, so Width() is Right - Left.
// (QRect's right and bottom are inclusive, which invites off-by-one slips.)
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  constexpr TRect() = default;
  constexpr TRect(int left, int top, int right, int bottom) : Left(left), Top(top), Right(right), Bottom(bottom) {}
  static constexpr TRect FromSize(int width, int height) { return TRect(0, 0, width, height); }

  // Saturated, so that rectangles from wild script values cannot overflow.
  constexpr int Width() const { return Span(Left, Right); }
  constexpr int Height() const { return Span(Top, Bottom); }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool operator==(const TRect&) const = default;

  constexpr TRect Offset(int dx, int dy) const { return TRect(Left + dx, Top + dy, Right + dx, Bottom + dy); }
  constexpr TRect Intersected(const TRect& o) const {
    return TRect(std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom));
  }
  static constexpr int Span(int from, int to) {
    const long long d = (long long)to - from;
    return d > 2147483647LL ? 2147483647 : (d < -2147483647LL ? -2147483647 : int(d));
  }
  QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
  static TRect FromQRect(const QRect& r) { return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }
};
