/*
 * Places a picture on a canvas of a given size, either centred at a chosen point or cut with its
 * parts pushed to opposite canvas edges, and saves the result as PNG or BMP. Each axis is laid out
 * on its own, which divides the picture into four quarters that are drawn one by one. Where an
 * axis was cut, the gap is then filled by repeating the strips beside it. The quarters must be
 * drawn first, because the filling copies pixels already on the canvas.
 */
#include "platform/ImageRecompose.h"

#include <QFileInfo>
#include <cmath>

#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageCodecs_p.h"

namespace {

// Where the two parts of one axis go: source [0, cut) to [firstFrom,
// firstTo) and [cut, size) to [secondFrom, secondTo).
struct AxisLayout {
  int cut = 0;
  int firstFrom = 0, firstTo = 0;
  int secondFrom = 0, secondTo = 0;
  bool split = false;
};

// A positive `minusLoc` is the cut as a percentage of the picture; zero or below gives the
// picture's centre as a percentage of the canvas. With size 200 and canvas 300, 25 cuts at 50 and
// puts the parts at [0, 50) and [150, 300), while -50 centres at 150 with parts [50, 150) and
// [150, 250) that touch.
AxisLayout LayoutAxis(double minusLoc, int size, int canvas) {
  AxisLayout a;
  if (minusLoc > 0) {
    a.split = true;
    a.cut = std::clamp(Round(size * minusLoc / 100.0), 0, size);
    a.firstFrom = 0;
    a.firstTo = a.cut;
    a.secondFrom = canvas - (size - a.cut);
    a.secondTo = canvas;
  } else {
    const double centre = std::abs(minusLoc) * canvas / 100.0;
    a.cut = Round(size / 2.0);
    a.firstFrom = Round(centre - size / 2.0);
    a.firstTo = Round(centre);
    a.secondFrom = Round(centre);
    a.secondTo = Round(centre + size / 2.0);
  }
  return a;
}

// Copies `count` columns (or rows) of the canvas from `from` to `to`,
// across the whole other axis.
void CopyBand(Bitmap32& canvas, bool columns, int from, int to, int count) {
  if (count <= 0) return;
  if (columns) {
    canvas.CopyRect(to, 0, canvas, TRect(from, 0, from + count, canvas.Height()));
  } else {
    canvas.CopyRect(0, to, canvas, TRect(0, from, canvas.Width(), from + count));
  }
}

// Repeats the strip next to each cut across its half of the gap. False when
// the strip is 0 pixels while a gap remains (the fill could never end).
bool FillGap(Bitmap32& canvas, bool columns, const AxisLayout& a, int size, int canvasSize, double copy) {
  const int strip = Round(size * copy / 100.0);
  // Zero or negative when the picture is as large as the canvas or larger; both loops are then
  // skipped.
  const int half = (canvasSize - size) / 2;
  if (half > 0 && strip <= 0) return false;
  int p = a.cut, r = half;
  // Works from the first part towards the middle, copying the strip that ends at `p`, which after
  // the first pass is the previous copy. With cut 50, half 50 and strip 20 it fills from 50, from
  // 70, then the remainder from 90.
  while (r > 0) {
    if (strip < r) {
      CopyBand(canvas, columns, p - strip, p, strip);
      p += strip;
      r -= strip;
    } else {
      // One more than the remainder because `half` rounds down: a gap of 101 gives 50 per side,
      // and the extra column or row covers the middle. In an even gap the second loop overwrites
      // it.
      CopyBand(canvas, columns, p - strip, p, r + 1);
      break;
    }
  }
  p = canvasSize - (size - a.cut);
  r = half;
  while (r > 0) {
    if (strip < r) {
      CopyBand(canvas, columns, p, p - strip, strip);
      p -= strip;
      r -= strip;
    } else {
      // The mirrored fill takes the far end of the strip for its last partial copy, so the pattern
      // continues unbroken from the copy beside it.
      CopyBand(canvas, columns, p + strip - r, p - r, r);
      break;
    }
  }
  return true;
}

}  // namespace

// `outName` is cleared first and set only once the file is written, so it is empty after every
// failure.
TBitmapResult LoadImageForCard(const TRecomposeSpec& spec, QString& outName) {
  outName.clear();
  const QString ext = imagecodecs::LowerExt(spec.file);
  const QString bare = ExtractFileName(spec.file);
  Bitmap32 source;
  QString name;
  if (ext == QLatin1String(".png")) {
    TPngInfo info;
    if (PngFileToBitmap(source, spec.file, info)) name = bare;
  } else if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg") || ext == QLatin1String(".gif") ||
             ext == QLatin1String(".tif") || ext == QLatin1String(".tiff") || ext == QLatin1String(".bmp")) {
    const QImage picture = LoadPicture(spec.file);
    if (!picture.isNull()) source = Bitmap32(picture);
    // The name's extension later picks the output format: JPEG, GIF and TIFF become PNG, BMP stays
    // BMP.
    name = ext == QLatin1String(".bmp") ? bare : ChangeFileExt(bare, QStringLiteral(".png"));
  } else {
    return TBitmapResult::Fail(QStringLiteral("Pictures of this kind cannot be placed on a canvas"));
  }
  if (source.IsEmpty()) return TBitmapResult::Fail(QStringLiteral("Image not loaded <%1>").arg(spec.file));
  const int W = spec.canvasWidth, H = spec.canvasHeight;
  if (W <= 0 || H <= 0) return TBitmapResult::Fail(QStringLiteral("The image rectangle is empty"));
  // A script can ask for any size; refuse what no memory holds rather than
  // letting the allocation fail somewhere below.
  if (!imagecodecs::SaneSize(W, H)) return TBitmapResult::Fail(QStringLiteral("The image rectangle is too large"));
  int dpi = ReadImageDpi(spec.file);
  if (dpi == 0) dpi = 300;

  source.Filter = spec.filter;
  Bitmap32 picture;
  // With either size at 0 the picture keeps its own size and the crop box is not applied.
  if (spec.imgWidth != 0 && spec.imgHeight != 0) {
    if (spec.imgWidth < 0 || spec.imgHeight < 0) return TBitmapResult::Fail(QStringLiteral("The image size is negative"));
    if (!imagecodecs::SaneSize(spec.imgWidth, spec.imgHeight))
      return TBitmapResult::Fail(QStringLiteral("The image size is too large"));
    TRect from = source.BoundsRect();
    if (spec.crop) {
      const int w = source.Width(), h = source.Height();
      // Percentages of the source, with right and bottom as edges rather than sizes: width 200,
      // left 10 and right 60 give 20 to 120.
      from = TRect(Round(w * spec.cropLeft / 100.0), Round(h * spec.cropTop / 100.0), Round(w * spec.cropRight / 100.0),
                   Round(h * spec.cropBottom / 100.0));
      if (from.IsEmpty()) return TBitmapResult::Fail(QStringLiteral("The crop box is empty"));
    }
    picture = Bitmap32(spec.imgWidth, spec.imgHeight);
    if (picture.IsEmpty()) return TBitmapResult::Fail(QStringLiteral("Not enough memory for the image size"));
    if (!StretchDraw(picture, picture.BoundsRect(), source, from)) {
      return TBitmapResult::Fail(QStringLiteral("The crop box is empty"));
    }
  } else {
    picture = source;
  }
  picture.Filter = spec.filter;
  picture.DrawMode = TDrawMode::Opaque;
  const int pw = picture.Width(), ph = picture.Height();

  const AxisLayout hx = LayoutAxis(spec.minusLocX, pw, W);
  const AxisLayout vy = LayoutAxis(spec.minusLocY, ph, H);
  Bitmap32 canvas(W, H);
  if (canvas.IsEmpty()) return TBitmapResult::Fail(QStringLiteral("Not enough memory for the image rectangle"));
  const struct {
    int sx0, sx1, sy0, sy1, dx0, dx1, dy0, dy1;
  } quarters[4] = {
      {0, hx.cut, 0, vy.cut, hx.firstFrom, hx.firstTo, vy.firstFrom, vy.firstTo},
      {0, hx.cut, vy.cut, ph, hx.firstFrom, hx.firstTo, vy.secondFrom, vy.secondTo},
      {hx.cut, pw, 0, vy.cut, hx.secondFrom, hx.secondTo, vy.firstFrom, vy.firstTo},
      {hx.cut, pw, vy.cut, ph, hx.secondFrom, hx.secondTo, vy.secondFrom, vy.secondTo},
  };
  for (const auto& q : quarters) {
    // Rounding can make a centred quarter's target one pixel larger or smaller than its source, so
    // it is stretched to fit.
    StretchDraw(canvas, TRect(q.dx0, q.dy0, q.dx1, q.dy1), picture, TRect(q.sx0, q.sy0, q.sx1, q.sy1));
  }

  const double copyX = spec.copyX <= 0 ? 10 : spec.copyX;
  const double copyY = spec.copyY <= 0 ? 10 : spec.copyY;
  // At 100 or above the cut takes in the whole picture and the second part is empty, so there is
  // no gap between two parts to fill.
  if (spec.minusLocX > 0 && spec.minusLocX < 100 && !FillGap(canvas, true, hx, pw, W, copyX)) {
    return TBitmapResult::Fail(QStringLiteral("The strip to repeat is 0 pixels wide"));
  }
  // These rows span the full canvas width, including columns just filled, so the area where both
  // gaps cross is filled too.
  if (spec.minusLocY > 0 && spec.minusLocY < 100 && !FillGap(canvas, false, vy, ph, H, copyY)) {
    return TBitmapResult::Fail(QStringLiteral("The strip to repeat is 0 pixels high"));
  }

  const QString out = spec.tempPrefix + name;
  bool written = false;
  if (imagecodecs::LowerExt(out) == QLatin1String(".png")) {
    TPngWriteOptions o;
    o.alpha = true;
    o.compressionLevel = 9;
    o.dpi = dpi;
    written = SavePng(canvas.Image(), out, o);
  } else {
    written = SaveBmp24(canvas.Image(), out, dpi);
  }
  if (!written) return TBitmapResult::Fail(QStringLiteral("Unable to create file '%1'").arg(out));
  outName = out;
  return TBitmapResult::Ok();
}
