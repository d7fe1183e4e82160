// Card pictures beyond the card itself: the rounded corners and shadow of
// CARDFILESTYLE, and the hand and showcase pictures of SAVEHAND and
// SAVESHOWCASE.
#include "output/u_CardFileStyle.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "deck/u_DeckExtras.h"
#include "deck/u_OutputFiles.h"
#include "deck/u_OutputRequests.h"
#include "deck/u_TDeck.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_TColor.h"
#include "foundation/u_TLog.h"
#include "output/u_ImageFiles.h"
#include "output/u_TBuildOutputs.h"
#include "platform/Bitmap32.h"

namespace {

// One pass of a box blur of `radius` along the rows (or, with `columns`,
// the columns) of a premultiplied picture, every channel alike.
void StyleBoxBlurPass(QImage& image, int radius, bool columns) {
  const int w = image.width(), h = image.height();
  // A line is a row or, with `columns`, a column. The two directions differ only in how at()
  // reaches pixel i of line l.
  const int lines = columns ? w : h, length = columns ? h : w;
  const int window = 2 * radius + 1;
  // Each line is copied out before it is blurred, because the results go back into the same
  // picture while up to `radius` pixels behind still have to be subtracted from the sums with
  // their old values.
  std::vector<QRgb> line(size_t(length), 0);
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> QRgb& {
      return columns ? reinterpret_cast<QRgb*>(image.scanLine(i))[l] : reinterpret_cast<QRgb*>(image.scanLine(l))[i];
    };
    for (int i = 0; i < length; ++i) line[size_t(i)] = at(i);
    // Sums of the window, pixels past either end counting as transparent.
    qint64 sum[4] = {0, 0, 0, 0};
    auto add = [&](int i, int sign) {
      if (i < 0 || i >= length) return;
      const QRgb p = line[size_t(i)];
      sum[0] += sign * qAlpha(p);
      sum[1] += sign * qRed(p);
      sum[2] += sign * qGreen(p);
      sum[3] += sign * qBlue(p);
    };
    // The sums start with the window of pixel 0 except its last pixel, which the loop adds. Each
    // step then adds one pixel and drops one, so the work per pixel doesn't grow with the radius.
    for (int i = -radius; i < radius; ++i) add(i, 1);
    for (int i = 0; i < length; ++i) {
      add(i + radius, 1);
      // Dividing by the full window at the ends too makes the edges fade out. The same divisor for
      // all four channels keeps colour at or below alpha, as premultiplied pixels need. With
      // radius 1 a lone pixel of alpha 255 becomes three of 85.
      at(i) = qRgba(int(sum[1] / window), int(sum[2] / window), int(sum[3] / window), int(sum[0] / window));
      add(i - radius, -1);
    }
  }
}

// Three box blurs each way come close to a Gaussian blur that fades out
// over `reach` pixels.
void StyleBlur(QImage& image, int reach) {
  // Each pass spreads the picture by `radius` pixels, so three passes spread it by about `reach`:
  // 12 gives radius 4, and 3 * 4 = 12. The minimum is 1 because a radius of 0 would blur nothing.
  const int radius = std::max(1, int(std::lround(reach / 3.0)));
  for (int pass = 0; pass < 3; ++pass) {
    StyleBoxBlurPass(image, radius, false);
    StyleBoxBlurPass(image, radius, true);
  }
}

// The card cut to its rounded corners, premultiplied.
QImage CutCorners(const QImage& card, double radius) {
  const int w = card.width(), h = card.height();
  QImage cut(w, h, QImage::Format_ARGB32_Premultiplied);
  cut.fill(Qt::transparent);
  QPainter p(&cut);
  p.setRenderHint(QPainter::Antialiasing);
  // The radius stops at half the shorter side, where the corner arcs meet: a 200 x 300 card takes
  // at most 100.
  const double r = std::clamp(radius, 0.0, std::min(w, h) / 2.0);
  QPainterPath path;
  path.addRoundedRect(QRectF(0, 0, w, h), r, r);
  // The white shape is only a mask. SourceIn then takes the card's pixels weighted by the alpha
  // already there, so the smoothed edge of the mask becomes the smoothed edge of the card.
  p.fillPath(path, Qt::white);
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.drawImage(0, 0, card);
  return cut;
}

// The area is computed in double, so two large sides can't overflow before they are compared.
// Sides below 1 are refused as well.
bool FitsBitmap(double w, double h) {
  return w >= 1 && h >= 1 && w <= MaxBitmapSide && h <= MaxBitmapSide && w * h <= double(MaxBitmapPixels);
}

// A transparent picture of w x h pixels, premultiplied; null past the bitmap bounds.
QImage TransparentPicture(double w, double h) {
  // Turned and projected cards give fractional sizes. Rounding up leaves room for the partly
  // covered last row and column.
  if (!FitsBitmap(std::ceil(w), std::ceil(h))) return QImage();
  QImage picture(int(std::ceil(w)), int(std::ceil(h)), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  return picture;
}

// Null cards are dropped, so the result can be shorter than `cards`; callers have to count and
// place by this list. FadeDown relies on the premultiplied format set here.
QList<QImage> StyledCards(const QList<QImage>& cards, const TCardPictureStyle& style) {
  QList<QImage> styled;
  for (const QImage& card : cards)
    if (!card.isNull())
      styled.append(StyledCardPicture(card, style).convertToFormat(QImage::Format_ARGB32_Premultiplied));
  return styled;
}

// The picture's alpha multiplied by a fade from `top` (0..1) at its first
// row to nothing at `reach` of its height.
void FadeDown(QImage& image, double top, double reach) {
  const int h = image.height();
  // Rows from `end` on get the factor 0. With a height of 100, `top` 0.5 and `reach` 0.4, `end` is
  // 40: row 0 keeps 0.5, row 20 keeps 0.25 and row 40 nothing. The minimum of 1 keeps the divisor
  // away from zero.
  const double end = std::max(1.0, h * reach);
  for (int y = 0; y < h; ++y) {
    const double f = std::max(0.0, top * (1 - y / end));
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = row[x];
      // The pixels are premultiplied, so colour has to shrink along with alpha; fading alpha alone
      // would leave colours above what their alpha allows.
      row[x] = qRgba(int(qRed(p) * f), int(qGreen(p) * f), int(qBlue(p) * f), int(qAlpha(p) * f));
    }
  }
}

}  // namespace

// The picture is drawn over a canvas of its own size, so the fill shows through wherever its
// pixels are not opaque. A null picture comes back null, as a painter can't work on it.
QImage FilledPicture(const QImage& picture, QRgb fill) {
  if (picture.isNull()) return picture;
  QImage filled(picture.size(), QImage::Format_ARGB32);
  filled.fill(fill);
  QPainter p(&filled);
  p.drawImage(0, 0, picture);
  p.end();
  return filled;
}

QImage TrimmedCardPicture(const QImage& card, double pixels) {
  const int cut = Round(pixels);
  // A cut that would use up a side returns the card whole: 50 pixels off each side of a width of
  // 100 would leave 0. RunDeckPictures notices this by the unchanged size.
  if (cut <= 0 || 2 * cut >= card.width() || 2 * cut >= card.height()) return card;
  return card.copy(cut, cut, card.width() - 2 * cut, card.height() - 2 * cut);
}

TCardPictureStyle CardPictureStyle(TLineContext& ctx, const TCardFileStyle& style, double pixelsPerCm) {
  TCardPictureStyle s;
  // Offsets may be negative, for a shadow to the left or above, so the bound holds in both
  // directions.
  auto pixels = [&](double cm) {
    return int(std::clamp(std::lround(cm * pixelsPerCm), long(-MaxShadowPixels), long(MaxShadowPixels)));
  };
  s.Radius = std::clamp(style.Radius * pixelsPerCm, 0.0, double(MaxBitmapSide));
  s.Shadow = style.HasShadow();
  s.Dx = pixels(style.ShadowX);
  s.Dy = pixels(style.ShadowY);
  s.Blur = std::max(0, pixels(style.ShadowBlur));
  const QRgb c = ColorToQRgb(ctx.ParseColor(style.ShadowColor));
  // The opacity is given in per cent and stored as alpha: 40 * 2.55 gives 102, 100 gives 255. It
  // replaces whatever alpha the parsed colour had.
  s.ShadowColor = qRgba(qRed(c), qGreen(c), qBlue(c), std::clamp(int(std::lround(style.ShadowOpacity * 2.55)), 0, 255));
  return s;
}

// The corners are cut first, and both the shadow and the final picture are drawn from the cut
// card, so the shadow follows the rounded outline.
QImage StyledCardPicture(const QImage& card, const TCardPictureStyle& style) {
  if (style.IsPlain() || card.isNull()) return card;
  const QImage cut = CutCorners(card, style.Radius);
  if (!style.Shadow) return ToArgb32(cut);
  const int w = card.width(), h = card.height(), b = style.Blur;
  // The blur needs `b` pixels around the shadow, and the offset shifts that room from one side to
  // the other. With a blur of 10 and Dx 4, the left gets 6 and the right 14; with Dx 15 the shadow
  // no longer sticks out on the left, so 0 and 25.
  const int left = std::max(0, b - style.Dx), right = std::max(0, b + style.Dx);
  const int top = std::max(0, b - style.Dy), bottom = std::max(0, b + style.Dy);
  QImage out = TransparentPicture(double(w) + left + right, double(h) + top + bottom);
  // When the room for the shadow would exceed the bitmap bounds, the card keeps its rounded
  // corners and goes without the shadow.
  if (out.isNull()) return ToArgb32(cut);
  // The shadow: the cut card's outline in the shadow's colour, blurred.
  QImage shade(out.size(), QImage::Format_ARGB32_Premultiplied);
  shade.fill(Qt::transparent);
  {
    // The block ends this painter before StyleBlur writes to the same picture's pixels directly.
    QPainter p(&shade);
    p.drawImage(left + style.Dx, top + style.Dy, cut);
    // SourceIn replaces the card's colours by the shadow's and keeps the alpha, so only the
    // outline is left.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(shade.rect(), QColor(qRed(style.ShadowColor), qGreen(style.ShadowColor), qBlue(style.ShadowColor)));
  }
  if (b > 0) StyleBlur(shade, b);
  QPainter p(&out);
  // The shadow was painted in full strength; its opacity comes in only here, and has to be set
  // back to 1 before the card is drawn on top.
  p.setOpacity(qAlpha(style.ShadowColor) / 255.0);
  p.drawImage(0, 0, shade);
  p.setOpacity(1);
  p.drawImage(left, top, cut);
  p.end();
  return ToArgb32(out);
}

namespace {

// The hand with card i of n turned by turnOf(i, n) degrees.
QImage FannedPicture(const QList<QImage>& cards, const TCardPictureStyle& style,
                     const std::function<double(int, int)>& turnOf) {
  const QList<QImage> styled = StyledCards(cards, style);
  if (styled.isEmpty()) return QImage();
  // The cards turn about a point one and a half card heights below their middle.
  const double reach = 1.5 * styled.front().height();
  const int n = int(styled.size());
  std::vector<QTransform> turns;
  QRectF box;
  for (int i = 0; i < n; ++i) {
    const QImage& card = styled[i];
    const double turn = turnOf(i, n);
    // The left transform applies first: it puts the turning point at the origin with the card's
    // middle `reach` above it, so the rotation that follows swings the card along an arc.
    const QTransform t =
        QTransform::fromTranslate(-card.width() / 2.0, -card.height() / 2.0 - reach) * QTransform().rotate(turn);
    turns.push_back(t);
    box = box.united(t.mapRect(QRectF(card.rect())));
  }
  // The picture's size is known only once every turned card has been joined into `box`, hence two
  // loops. The second shifts each card by the box's corner, since turned cards can have negative
  // coordinates.
  QImage picture = TransparentPicture(box.width(), box.height());
  if (picture.isNull()) return picture;
  QPainter p(&picture);
  p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  for (int i = 0; i < n; ++i) {
    p.setTransform(turns[size_t(i)] * QTransform::fromTranslate(-box.left(), -box.top()));
    p.drawImage(0, 0, styled[i]);
  }
  p.end();
  return ToArgb32(picture);
}

}  // namespace

QImage HandPicture(const QList<QImage>& cards, double angle, const TCardPictureStyle& style) {
  // The turns are symmetric about upright: five cards at 8 degrees give -16, -8, 0, 8 and 16, four
  // cards give -12, -4, 4 and 12.
  return FannedPicture(cards, style, [angle](int i, int n) { return (i - (n - 1) / 2.0) * angle; });
}

QImage HandPicture(const QList<QImage>& cards, double firstTurn, double step, const TCardPictureStyle& style) {
  return FannedPicture(cards, style, [firstTurn, step](int i, int) { return firstTurn + i * step; });
}

QImage ShowcasePicture(const QList<QImage>& cards, double angle, int reflection, const TCardPictureStyle& style) {
  const QList<QImage> styled = StyledCards(cards, style);
  if (styled.isEmpty()) return QImage();
  const int n = int(styled.size());
  const double kRad = 3.14159265358979323846 / 180;
  // The reflection fades out within this part of a card's height.
  const double kReflectionReach = 0.4;
  // Each card's outline in perspective, its middle at (0, 0): a card turned
  // about its upright middle line seen from 2.5 card widths away.
  struct TPlaced {
    QPolygonF Quad, Mirror;
    double Left = 0, Right = 0;
  };
  std::vector<TPlaced> placed;
  const double gap = 0.06 * styled.front().width();
  const bool mirrored = reflection > 0;
  double x = 0, top = 0, bottom = 0;
  for (int i = 0; i < n; ++i) {
    const double w = styled[i].width(), h = styled[i].height();
    const double middle = (n - 1) / 2.0;
    // With five cards, card 2 is the middle one and stays flat. With four, the middle is 1.5, so
    // no card faces the viewer: 0 and 1 turn one way, 2 and 3 the other.
    const double turn = i < middle ? angle : i > middle ? -angle : 0;
    const double focal = 2.5 * w;
    auto project = [&](double cx, double cy) {
      // z is how far the turn moves a point away from the viewer, and k shrinks it to match. For a
      // 200 wide card at 30 degrees the right edge has z 50 and k 500 / 550, about 0.91; the left
      // edge has about 1.11. As z stays within half a width, the divisor can't reach zero.
      const double z = cx * std::sin(turn * kRad);
      const double k = focal / (focal + z);
      return QPointF(cx * std::cos(turn * kRad) * k, cy * k);
    };
    const QPointF tl = project(-w / 2, -h / 2), tr = project(w / 2, -h / 2), br = project(w / 2, h / 2),
                  bl = project(-w / 2, h / 2);
    TPlaced c;
    c.Left = std::min(tl.x(), bl.x());
    c.Right = std::max(tr.x(), br.x());
    // Moves the card so that its projected left edge lands on x, the end of the row so far.
    const double dx = x - c.Left;
    c.Quad << tl + QPointF(dx, 0) << tr + QPointF(dx, 0) << br + QPointF(dx, 0) << bl + QPointF(dx, 0);
    // The reflection: the card mirrored about its bottom edge.
    c.Mirror << QPointF(bl.x() + dx, bl.y()) << QPointF(br.x() + dx, br.y()) << QPointF(br.x() + dx, 3 * br.y())
             << QPointF(bl.x() + dx, 3 * bl.y());
    top = std::min({top, tl.y(), tr.y()});
    bottom = std::max({bottom, bl.y(), br.y()});
    // The reflection shows down to where it has faded out.
    if (mirrored) bottom = std::max({bottom, (1 + 2 * kReflectionReach) * bl.y(), (1 + 2 * kReflectionReach) * br.y()});
    x += c.Right - c.Left + gap;
    placed.push_back(c);
  }
  // The last card added a gap that nothing follows, so it is taken off the width.
  QImage picture = TransparentPicture(x - gap, bottom - top);
  if (picture.isNull()) return picture;
  QPainter p(&picture);
  p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  const QTransform shift = QTransform::fromTranslate(0, -top);
  for (int i = 0; i < n; ++i) {
    const QImage& card = styled[i];
    const QPolygonF source(QRectF(card.rect()));
    // quadToQuad pairs corners by position. The rectangle's corners run from top left clockwise,
    // the same order in which Quad was filled.
    QPolygonF from = source;
    from.removeLast();  // a closed rectangle repeats its first corner
    QTransform t;
    if (mirrored) {
      // The card is flipped before the fade, so its bottom row comes first and stays strongest
      // where the reflection touches the card. Mirror starts with the card's two bottom corners
      // for the same reason.
      QImage mirror = card.mirrored(false, true);
      FadeDown(mirror, std::clamp(reflection, 0, 100) / 100.0, kReflectionReach);
      if (QTransform::quadToQuad(from, placed[size_t(i)].Mirror, t)) {
        p.setTransform(t * shift);
        p.drawImage(0, 0, mirror);
      }
    }
    // `t` is overwritten here, so the reflection's transform doesn't carry over. A quad that can't
    // be mapped is left undrawn.
    if (QTransform::quadToQuad(from, placed[size_t(i)].Quad, t)) {
      p.setTransform(t * shift);
      p.drawImage(0, 0, card);
    }
  }
  p.end();
  return ToArgb32(picture);
}

// Each request is handled on its own: a failure is logged with OutputNotSaved and the loop goes on
// with the next one. The row list, resolution and deck size are worked out once for all of them.
void RunDeckPictures(TLineContext& ctx, const TOutputRequests& requests, TLog* log) {
  TDeck& deck = ctx.Deck();
  if (requests.DeckPictures.isEmpty()) return;
  const QList<int> rows = StoreRowCards(deck);
  const int dpi = deck.Geometry.Dpi > 0 ? deck.Geometry.Dpi : 300;
  const int deckSize = std::max(deck.Script.DeckSize, deck.Script.CardsCount);
  for (const TDeckPictureRequest& r : requests.DeckPictures) {
    const QString file = DeckPictureFile(deck, r.File);
    const auto say = [&](const QString& message) {
      if (log) log->AddLineMessage(message, r.Origin);
    };
    // The deck's CARDFILESTYLE, with the hand's own corner radius.
    TCardFileStyle fileStyle = DeckExtras(deck).FileStyle;
    if (r.Radius >= 0) fileStyle.Radius = r.Radius;
    const TCardPictureStyle style = CardPictureStyle(ctx, fileStyle, dpi / 2.54);
    // An empty range means every stored card. Other ranges go through ApplyRangeOffset before they
    // are tested.
    const QString range = r.Range.trimmed().isEmpty() ? QString() : ctx.ApplyRangeOffset(r.Range);
    QList<QImage> cards;
    for (int card : rows) {
      if (!range.isEmpty() && !IsCardInRange(range, card, deckSize)) continue;
      // The limit counts cards collected, not rows visited, so rows outside the range or without a
      // picture don't use it up.
      if (cards.size() >= MaxDeckPictureCards) {
        say(QStringLiteral("More than %1 cards, the first %1 are shown").arg(MaxDeckPictureCards));
        break;
      }
      const QImage image = StoredCardImage(deck, card);
      if (image.isNull()) continue;
      const QImage trimmed = TrimmedCardPicture(image, r.Trim * dpi / 2.54);
      // Tested only while the list is empty, so the warning appears at most once per picture.
      if (r.Trim > 0 && trimmed.size() == image.size() && cards.isEmpty())
        say(QStringLiteral("Warning: the trim leaves nothing of the cards: they are shown whole"));
      cards.append(trimmed);
    }
    if (cards.isEmpty()) {
      say(QStringLiteral("No built card to show"));
      LogTo(log, OutputNotSaved(file));
      continue;
    }
    // n cards have n - 1 steps between them: from -20 to 20 degrees, five cards get a step of 10.
    // The minimum of 1 avoids dividing by zero for a single card, which is placed halfway between
    // the two angles instead.
    const double fans = std::max(1.0, double(cards.size() - 1));
    QImage picture = r.Showcase ? ShowcasePicture(cards, r.Angle, r.Reflection, style)
                     : r.FanRange
                         ? HandPicture(cards, cards.size() > 1 ? r.FirstAngle : (r.FirstAngle + r.LastAngle) / 2,
                                       (r.LastAngle - r.FirstAngle) / fans, style)
                         : HandPicture(cards, r.Angle, style);
    if (!picture.isNull() && !r.Fill.isEmpty()) picture = FilledPicture(picture, ColorToQRgb(ctx.ParseColor(r.Fill)));
    // `cards` holds at least one picture here, so a null result means the bitmap bounds were
    // exceeded.
    if (picture.isNull()) {
      say(QStringLiteral("The picture is too large"));
      LogTo(log, OutputNotSaved(file));
      continue;
    }
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
      LogTo(log, QStringLiteral("Unable to create folder <") + QFileInfo(file).absolutePath() + u'>');
      LogTo(log, OutputNotSaved(file));
      continue;
    }
    TImageWriteOptions options;
    options.Dpi = dpi;
    QString error;
    if (!WriteImageFile(picture, file, TImageFormat::Png, options, &error)) {
      if (!error.isEmpty()) LogTo(log, error);
      LogTo(log, OutputNotSaved(file));
      continue;
    }
    LogTo(log, OutputSaved(file));
  }
}
