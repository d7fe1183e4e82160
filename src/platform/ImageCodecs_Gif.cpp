// GIF through giflib, with our own colour quantiser (exact palettes for
// pictures of few colours, median cut with Burkes error diffusion otherwise).
#include <gif_lib.h>

#include <QHash>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/ImageCodecs.h"
#include "platform/Bitmap32.h"
#include "platform/ImageCodecs_p.h"

using namespace imagecodecs;

namespace {

// ---- Quantiser ------------------------------------------------------------

constexpr int kBucketBits = 6;  // per channel in the histogram of many-coloured pictures
constexpr int kBuckets = 1 << (3 * kBucketBits);

inline int BucketOf(QRgb c) {
  constexpr int shift = 8 - kBucketBits;
  return ((qRed(c) >> shift) << (2 * kBucketBits)) | ((qGreen(c) >> shift) << kBucketBits) | (qBlue(c) >> shift);
}

// Gathers the colours of one or more pictures, skipping masked pixels.
class PaletteBuilder {
public:
  explicit PaletteBuilder(int maxColors) : max_(maxColors) {}

  void Add(const QImage& argb, const QByteArray* skip) {
    if (count_.empty()) {
      count_.assign(kBuckets, 0);
      sums_.assign(size_t(kBuckets) * 3, 0);
    }
    for (int y = 0; y < argb.height(); ++y) {
      const QRgb* p = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      for (int x = 0; x < argb.width(); ++x) {
        if (skip && (*skip)[qsizetype(y) * argb.width() + x]) continue;
        const QRgb c = p[x] | 0xFF000000u;
        if (exactOk_ && !exact_.contains(c)) {
          if (exact_.size() >= max_) {
            exactOk_ = false;
          } else {
            exact_.insert(c, int(order_.size()));
            order_.push_back(c);
          }
        }
        const int b = BucketOf(c);
        ++count_[size_t(b)];
        sums_[size_t(b) * 3] += quint64(qRed(c));
        sums_[size_t(b) * 3 + 1] += quint64(qGreen(c));
        sums_[size_t(b) * 3 + 2] += quint64(qBlue(c));
      }
    }
  }

  // The picture's own colours when they fit, else a median-cut palette.
  QList<QRgb> Build() const {
    if (exactOk_) return QList<QRgb>(order_.begin(), order_.end());
    std::vector<int> used;
    for (int b = 0; b < kBuckets; ++b) {
      if (!count_.empty() && count_[size_t(b)] > 0) used.push_back(b);
    }
    struct Box {
      int begin, end;  // range of `used`
    };
    std::vector<Box> boxes{{0, int(used.size())}};
    auto channel = [](int b, int ch) { return (b >> (kBucketBits * (2 - ch))) & ((1 << kBucketBits) - 1); };
    while (int(boxes.size()) < max_) {
      // Split the box with the widest channel range (weighted by its pixels).
      int best = -1, bestCh = 0;
      double bestScore = 0;
      for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& box = boxes[i];
        if (box.end - box.begin < 2) continue;
        quint64 pixels = 0;
        for (int ch = 0; ch < 3; ++ch) {
          int lo = 255, hi = 0;
          for (int k = box.begin; k < box.end; ++k) {
            lo = std::min(lo, channel(used[size_t(k)], ch));
            hi = std::max(hi, channel(used[size_t(k)], ch));
          }
          if (ch == 0) {
            for (int k = box.begin; k < box.end; ++k) pixels += count_[size_t(used[size_t(k)])];
          }
          const double score = double(hi - lo) * double(pixels);
          if (score > bestScore) {
            bestScore = score;
            best = int(i);
            bestCh = ch;
          }
        }
      }
      if (best < 0) break;
      Box box = boxes[size_t(best)];
      std::sort(used.begin() + box.begin, used.begin() + box.end,
                [&](int a, int b) { return channel(a, bestCh) < channel(b, bestCh); });
      quint64 total = 0;
      for (int k = box.begin; k < box.end; ++k) total += count_[size_t(used[size_t(k)])];
      quint64 acc = 0;
      int cut = box.begin + 1;
      for (int k = box.begin; k < box.end - 1; ++k) {
        acc += count_[size_t(used[size_t(k)])];
        cut = k + 1;
        if (acc * 2 >= total) break;
      }
      boxes[size_t(best)] = {box.begin, cut};
      boxes.push_back({cut, box.end});
    }
    QList<QRgb> palette;
    for (const Box& box : boxes) {
      quint64 n = 0, r = 0, g = 0, b = 0;
      for (int k = box.begin; k < box.end; ++k) {
        const size_t u = size_t(used[size_t(k)]);
        n += count_[u];
        r += sums_[u * 3];
        g += sums_[u * 3 + 1];
        b += sums_[u * 3 + 2];
      }
      if (n == 0) continue;
      palette.append(qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n)));
    }
    return palette;
  }

private:
  int max_;
  bool exactOk_ = true;
  QHash<QRgb, int> exact_;
  std::vector<QRgb> order_;
  std::vector<quint32> count_;
  std::vector<quint64> sums_;
};

int Nearest(const QList<QRgb>& palette, int r, int g, int b) {
  int best = 0;
  int bestD = INT_MAX;
  for (qsizetype i = 0; i < palette.size(); ++i) {
    const int dr = qRed(palette[i]) - r, dg = qGreen(palette[i]) - g, db = qBlue(palette[i]) - b;
    const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
    if (d < bestD) {
      bestD = d;
      best = int(i);
      if (d == 0) break;
    }
  }
  return best;
}

// One palette index per pixel. Masked pixels get `maskIndex`. Colours of the
// palette map exactly; others go to the nearest entry, with Burkes error
// diffusion when `dither`.
void MapImage(const QImage& argb, const QList<QRgb>& palette, bool dither, const QByteArray* mask, int maskIndex,
              QByteArray& indices) {
  const int w = argb.width(), h = argb.height();
  indices.resize(qsizetype(w) * h);
  QHash<QRgb, int> exact;
  for (qsizetype i = 0; i < palette.size(); ++i) exact.insert(palette[i] | 0xFF000000u, int(i));
  std::vector<int> cache(kBuckets, -1);
  // Errors of this row and the next, two pixels of margin on each side.
  std::vector<std::array<int, 3>> cur(size_t(w) + 4), next(size_t(w) + 4);
  for (int y = 0; y < h; ++y) {
    std::fill(next.begin(), next.end(), std::array<int, 3>{0, 0, 0});
    const QRgb* p = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    char* out = indices.data() + qsizetype(y) * w;
    for (int x = 0; x < w; ++x) {
      const qsizetype at = qsizetype(y) * w + x;
      if (mask && (*mask)[at]) {
        out[x] = char(maskIndex);
        continue;
      }
      const QRgb c = p[x] | 0xFF000000u;
      auto hit = exact.constFind(c);
      if (hit != exact.constEnd() && (!dither || cur[size_t(x) + 2] == std::array<int, 3>{0, 0, 0})) {
        out[x] = char(hit.value());
        continue;
      }
      const auto& e = cur[size_t(x) + 2];
      const int r = std::clamp(qRed(c) + (dither ? e[0] / 32 : 0), 0, 255);
      const int g = std::clamp(qGreen(c) + (dither ? e[1] / 32 : 0), 0, 255);
      const int b = std::clamp(qBlue(c) + (dither ? e[2] / 32 : 0), 0, 255);
      // Colours of one histogram bucket share their nearest entry; the error
      // diffusion makes up for the difference.
      int& idx = cache[size_t(BucketOf(qRgb(r, g, b)))];
      if (idx < 0) idx = Nearest(palette, r, g, b);
      out[x] = char(idx);
      if (!dither) continue;
      const int er = r - qRed(palette[idx]), eg = g - qGreen(palette[idx]), eb = b - qBlue(palette[idx]);
      auto spread = [&](std::vector<std::array<int, 3>>& row, int dx, int weight) {
        auto& t = row[size_t(x + dx + 2)];
        t[0] += er * weight;
        t[1] += eg * weight;
        t[2] += eb * weight;
      };
      if (x + 1 < w) spread(cur, 1, 8);
      if (x + 2 < w) spread(cur, 2, 4);
      if (x >= 2) spread(next, -2, 2);
      if (x >= 1) spread(next, -1, 4);
      spread(next, 0, 8);
      if (x + 1 < w) spread(next, 1, 4);
      if (x + 2 < w) spread(next, 2, 2);
    }
    std::swap(cur, next);
  }
}

// ---- Writer ----------------------------------------------------------------

int WriteToBuffer(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  return length;
}

int PaletteBits(int colors, bool pack) {
  if (!pack) return 8;
  int bits = 1;
  while ((1 << bits) < colors) ++bits;
  return bits;
}

// A colour map of 2^bits entries holding `palette` (unused entries black).
ColorMapObject* MakeColorMap(const QList<QRgb>& palette, int bits) {
  std::vector<GifColorType> colors(size_t(1) << bits);
  for (qsizetype i = 0; i < palette.size() && i < qsizetype(colors.size()); ++i) {
    colors[size_t(i)] = {GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])), GifByteType(qBlue(palette[i]))};
  }
  return GifMakeMapObject(1 << bits, colors.data());
}

struct GifFrameData {
  QList<QRgb> palette;   // without the transparent entry
  QByteArray indices;
  int transparentIndex = -1;
};

// Pixels drawn as transparent: those without alpha, or of the chosen colour.
QByteArray TransparencyMask(const QImage& argb, const TGifWriteOptions& o) {
  QByteArray mask;
  if (!o.transparent) return mask;
  const QRgb key = ColorToQRgb(o.transparentColor) & 0x00FFFFFFu;
  mask.fill(0, qsizetype(argb.width()) * argb.height());
  for (int y = 0; y < argb.height(); ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      if (qAlpha(p[x]) < 128 || (p[x] & 0x00FFFFFFu) == key) mask[qsizetype(y) * argb.width() + x] = 1;
    }
  }
  return mask;
}

bool PutLoop(GifFileType* gif, int loops) {
  const GifByteType app[11] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  const GifByteType sub[3] = {1, GifByteType(loops & 0xFF), GifByteType((loops >> 8) & 0xFF)};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, app) == GIF_OK && EGifPutExtensionBlock(gif, 3, sub) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool WriteGif(int count, const std::function<QImage(int)>& frameAt, bool animated, const TGifWriteOptions& o,
              QByteArray& out, QString& error) {
  if (count <= 0) {
    error = QStringLiteral("Nothing to write");
    return false;
  }
  const int maxColors = o.transparent ? 255 : 256;
  // Screen size and, for one palette, the colours of all frames. Frames of a
  // deck share their size, so without one palette the first frame tells it
  // and no frame is asked for twice.
  int screenW = 0, screenH = 0;
  QList<QRgb> globalPalette;
  if (o.onePalette) {
    PaletteBuilder builder(maxColors);
    for (int i = 0; i < count; ++i) {
      const QImage img = ToArgb32(frameAt(i));
      screenW = std::max(screenW, img.width());
      screenH = std::max(screenH, img.height());
      const QByteArray mask = TransparencyMask(img, o);
      builder.Add(img, o.transparent ? &mask : nullptr);
    }
    globalPalette = builder.Build();
  }
  if (o.onePalette && (screenW <= 0 || screenH <= 0 || screenW > 65535 || screenH > 65535)) {
    error = QStringLiteral("A GIF cannot hold a picture of this size");
    return false;
  }

  int err = 0;
  GifFileType* gif = EGifOpen(&out, WriteToBuffer, &err);
  if (!gif) {
    error = QString::fromLatin1(GifErrorString(err));
    return false;
  }
  bool ok = true;
  ColorMapObject* globalMap = nullptr;
  if (o.onePalette) {
    QList<QRgb> pal = globalPalette;
    if (o.transparent) pal.append(ColorToQRgb(o.transparentColor));
    globalMap = MakeColorMap(pal, PaletteBits(int(pal.size()), o.packPalette));
  }
  EGifSetGifVersion(gif, true);
  if (o.onePalette) {
    ok = EGifPutScreenDesc(gif, screenW, screenH, 8, 0, globalMap) == GIF_OK;
    if (ok && animated) ok = PutLoop(gif, o.loopCount);
  }
  for (int i = 0; ok && i < count; ++i) {
    QImage img = ToArgb32(frameAt(i));
    if (i == 0 && !o.onePalette) {
      screenW = img.width();
      screenH = img.height();
    }
    if (img.isNull() || screenW <= 0 || screenH <= 0 || screenW > 65535 || screenH > 65535) {
      ok = false;
      error = QStringLiteral("A GIF cannot hold a picture of this size");
      break;
    }
    if (i == 0 && !o.onePalette) {
      ok = EGifPutScreenDesc(gif, screenW, screenH, 8, 0, nullptr) == GIF_OK;
      if (ok && animated) ok = PutLoop(gif, o.loopCount);
      if (!ok) break;
    }
    // A frame never reaches beyond the screen.
    if (img.width() > screenW || img.height() > screenH) img = img.copy(0, 0, screenW, screenH);
    const QByteArray mask = TransparencyMask(img, o);
    QList<QRgb> pal = globalPalette;
    if (!o.onePalette) {
      PaletteBuilder builder(maxColors);
      builder.Add(img, o.transparent ? &mask : nullptr);
      pal = builder.Build();
    }
    if (pal.isEmpty()) pal.append(qRgb(0, 0, 0));
    const int transparentIndex = o.transparent ? int(pal.size()) : -1;
    QByteArray indices;
    MapImage(img, pal, o.dither, o.transparent ? &mask : nullptr, transparentIndex, indices);

    if (animated || o.transparent || o.delayCs > 0) {
      GraphicsControlBlock gcb;
      gcb.DisposalMode = o.transparent ? DISPOSE_PREVIOUS : DISPOSE_DO_NOT;
      gcb.UserInputFlag = false;
      gcb.DelayTime = std::clamp(o.delayCs, 0, 65535);
      gcb.TransparentColor = transparentIndex >= 0 ? transparentIndex : NO_TRANSPARENT_COLOR;
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
    }
    ColorMapObject* localMap = nullptr;
    if (ok && !o.onePalette) {
      QList<QRgb> withKey = pal;
      if (o.transparent) withKey.append(ColorToQRgb(o.transparentColor));
      localMap = MakeColorMap(withKey, PaletteBits(int(withKey.size()), o.packPalette));
      ok = localMap != nullptr;
    }
    if (ok) ok = EGifPutImageDesc(gif, 0, 0, img.width(), img.height(), false, localMap) == GIF_OK;
    GifFreeMapObject(localMap);
    for (int y = 0; ok && y < img.height(); ++y) {
      ok = EGifPutLine(gif, reinterpret_cast<GifPixelType*>(indices.data() + qsizetype(y) * img.width()),
                       img.width()) == GIF_OK;
    }
  }
  if (!ok && error.isEmpty()) error = QString::fromLatin1(GifErrorString(gif->Error ? gif->Error : E_GIF_ERR_WRITE_FAILED));
  if (EGifCloseFile(gif, &err) != GIF_OK && ok) {
    ok = false;
    error = QString::fromLatin1(GifErrorString(err));
  }
  GifFreeMapObject(globalMap);
  return ok;
}

// ---- Reader ----------------------------------------------------------------

// giflib's slurp allocates every frame's raster from its descriptor before
// decoding a byte of it, and a frame descriptor of a few bytes may declare
// 65535 x 65535 pixels. The block structure is walked first, in one linear
// pass, and the declared frames are checked against the decode budget:
// every frame on its own, their rasters together (one byte a pixel) and,
// when every frame is kept, the full pictures of all frames (four bytes a
// pixel each).
QString GifBudgetRefusal(const QByteArray& data, bool firstOnly) {
  const auto* p = reinterpret_cast<const uchar*>(data.constData());
  const qsizetype n = data.size();
  if (n < 13) return QString();  // giflib reports the damage
  const qint64 screenW = Le16(p + 6), screenH = Le16(p + 8);
  qsizetype pos = 13;
  if (p[10] & 0x80) pos += 3 * (qsizetype(2) << (p[10] & 7));
  // Skips a chain of sub-blocks; gives the bytes of data they hold.
  auto skipSubBlocks = [&] {
    qint64 bytes = 0;
    while (pos < n) {
      const int len = p[pos++];
      if (len == 0) break;
      pos += len;
      bytes += len;
    }
    return bytes;
  };
  qint64 rasterBytes = 0, frames = 0, extentW = screenW, extentH = screenH;
  while (pos < n) {
    const uchar kind = p[pos++];
    if (kind == 0x21) {
      ++pos;  // the extension's label
      skipSubBlocks();
    } else if (kind == 0x2C) {
      if (pos + 9 > n) break;
      const qint64 w = Le16(p + pos + 4), h = Le16(p + pos + 6);
      const uchar packed = p[pos + 8];
      pos += 9;
      if (packed & 0x80) pos += 3 * (qsizetype(2) << (packed & 7));
      ++pos;  // LZW minimum code size
      const qint64 dataBytes = skipSubBlocks();
      // The canvas grows to hold a frame larger than the logical screen, but
      // not to reach a frame's offset: a few bytes could claim any size.
      // A frame without pixels grows nothing.
      if (w > 0 && h > 0) {
        extentW = std::max(extentW, w);
        extentH = std::max(extentH, h);
      }
      rasterBytes += w * h;
      ++frames;
      if ((w > 0 && h > 0 && !DecodeSizeAllowed(w, h)) ||
          (extentW > 0 && extentH > 0 && !DecodeSizeAllowed(extentW, extentH)) || rasterBytes > kMaxDecodePixels * 4 ||
          (!firstOnly && frames * extentW * extentH > kMaxDecodePixels))
        return QStringLiteral("Picture too large (%1 x %2 pixels, %3 frames)").arg(extentW).arg(extentH).arg(frames);
      // An LZW code is at least 3 bits and stands for at most 4096 pixels: a
      // frame that claims more pixels than its data can hold is cut short,
      // and painting its whole declared area would cost time for nothing.
      if (w * h > (dataBytes * 8 / 3 + 1) * 4096)
        return QStringLiteral("Picture data too short (%1 x %2 pixels in %3 bytes)").arg(w).arg(h).arg(dataBytes);
    } else {
      break;  // the trailer, or damage that giflib reports
    }
  }
  return QString();
}

struct ReadState {
  const QByteArray* data;
  qsizetype pos;
};

int ReadFromBuffer(GifFileType* gif, GifByteType* buf, int length) {
  auto* s = static_cast<ReadState*>(gif->UserData);
  const qsizetype n = std::min<qsizetype>(length, s->data->size() - s->pos);
  if (n <= 0) return 0;
  memcpy(buf, s->data->constData() + s->pos, size_t(n));
  s->pos += n;
  return int(n);
}

QRgb MapColor(const ColorMapObject* map, int index, bool& valid) {
  valid = map && index >= 0 && index < map->ColorCount;
  if (!valid) return 0;
  const GifColorType& c = map->Colors[index];
  return qRgb(c.Red, c.Green, c.Blue);
}

QList<TGifFrame> DecodeGif(const QString& file, bool firstOnly, int* loopCount, QString* error) {
  QList<TGifFrame> frames;
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return QList<TGifFrame>();
  };
  QByteArray data;
  if (!ReadFileBytes(file, data)) return fail(QStringLiteral("Unable to open file '%1'").arg(file));
  const QString refusal = GifBudgetRefusal(data, firstOnly);
  if (!refusal.isEmpty()) return fail(refusal + QStringLiteral(" in '%1'").arg(file));
  ReadState state{&data, 0};
  int err = 0;
  GifFileType* gif = DGifOpen(&state, ReadFromBuffer, &err);
  if (!gif) return fail(QString::fromLatin1(GifErrorString(err)));
  if (DGifSlurp(gif) != GIF_OK && gif->ImageCount == 0) {
    const QString why = QString::fromLatin1(GifErrorString(gif->Error));
    DGifCloseFile(gif, &err);
    return fail(why);
  }
  // The logical screen, grown to the largest frame with pixels; frames
  // placed past it are cut at its edge, as GIF viewers show them.
  int screenW = gif->SWidth, screenH = gif->SHeight;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const GifImageDesc& d = gif->SavedImages[i].ImageDesc;
    if (d.Width <= 0 || d.Height <= 0) continue;
    screenW = std::max(screenW, d.Width);
    screenH = std::max(screenH, d.Height);
  }
  if (gif->ImageCount == 0 || !DecodeSizeAllowed(screenW, screenH)) {
    DGifCloseFile(gif, &err);
    return fail(QStringLiteral("No picture in '%1'").arg(file));
  }
  // The frames giflib found, which damaged data can make differ from those
  // the budget counted: each becomes a picture of the whole screen.
  const int frameCount = firstOnly ? 1 : gif->ImageCount;
  if (qint64(frameCount) * screenW * screenH > kMaxDecodePixels) {
    DGifCloseFile(gif, &err);
    return fail(QStringLiteral("Picture too large (%1 x %2 pixels, %3 frames) in '%4'")
                    .arg(screenW)
                    .arg(screenH)
                    .arg(frameCount)
                    .arg(file));
  }
  if (loopCount) {
    *loopCount = -1;
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& s = gif->SavedImages[i];
      for (int e = 0; e + 1 < s.ExtensionBlockCount; ++e) {
        const ExtensionBlock& b = s.ExtensionBlocks[e];
        const ExtensionBlock& sub = s.ExtensionBlocks[e + 1];
        if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 && memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 &&
            sub.ByteCount >= 3 && sub.Bytes[0] == 1) {
          *loopCount = sub.Bytes[1] | (sub.Bytes[2] << 8);
        }
      }
    }
  }
  bool bgValid = false;
  const QRgb background = MapColor(gif->SColorMap, gif->SBackGroundColor, bgValid) & 0x00FFFFFFu;
  QImage canvas(screenW, screenH, QImage::Format_ARGB32);
  canvas.fill(background);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& s = gif->SavedImages[i];
    const GifImageDesc& d = s.ImageDesc;
    GraphicsControlBlock gcb;
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.DelayTime = 0;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &gcb);
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    const QImage before = gcb.DisposalMode == DISPOSE_PREVIOUS ? canvas.copy() : QImage();
    if (s.RasterBits) {
      for (int y = 0; y < d.Height; ++y) {
        const int cy = d.Top + y;
        if (cy < 0 || cy >= screenH) continue;
        QRgb* line = reinterpret_cast<QRgb*>(canvas.scanLine(cy));
        for (int x = 0; x < d.Width; ++x) {
          const int cx = d.Left + x;
          if (cx < 0 || cx >= screenW) continue;
          const int index = s.RasterBits[qsizetype(y) * d.Width + x];
          bool valid = false;
          const QRgb c = MapColor(map, index, valid);
          if (!valid) continue;
          if (index == gcb.TransparentColor) {
            // Transparent, but keeping its colour for pictures drawn without alpha.
            if (qAlpha(line[cx]) == 0) line[cx] = c & 0x00FFFFFFu;
            continue;
          }
          line[cx] = c;
        }
      }
    }
    frames.append({canvas.copy(), gcb.DelayTime});
    if (firstOnly) break;
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
      for (int y = std::max(0, d.Top); y < std::min(screenH, d.Top + d.Height); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        for (int x = std::max(0, d.Left); x < std::min(screenW, d.Left + d.Width); ++x) line[x] = background;
      }
    } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      canvas = before;
    }
  }
  DGifCloseFile(gif, &err);
  return frames;
}

}  // namespace

QList<QRgb> QuantizeImage(const QImage& image, int maxColors, bool dither, QByteArray& indices) {
  const QImage argb = ToArgb32(image);
  PaletteBuilder builder(std::clamp(maxColors, 1, 256));
  builder.Add(argb, nullptr);
  QList<QRgb> palette = builder.Build();
  if (palette.isEmpty()) palette.append(qRgb(0, 0, 0));
  MapImage(argb, palette, dither, nullptr, 0, indices);
  return palette;
}

bool SaveGif(const QImage& image, const QString& file, const TGifWriteOptions& options, QString* error) {
  return SaveAnimatedGif(1, [&](int) { return image; }, file, options, error);
}

bool SaveAnimatedGif(int count, const std::function<QImage(int)>& frame, const QString& file,
                     const TGifWriteOptions& options, QString* error) {
  QByteArray out;
  QString why;
  if (!WriteGif(count, frame, count > 1, options, out, why)) {
    if (error) *error = why;
    return false;
  }
  if (QString refusal; !WritePictureFile(file, out, &refusal)) {
    if (error) *error = refusal.isEmpty() ? QStringLiteral("Unable to create file '%1'").arg(file) : refusal;
    return false;
  }
  return true;
}

QImage LoadGifFile(const QString& file, QString* error) {
  const QList<TGifFrame> frames = DecodeGif(file, true, nullptr, error);
  return frames.isEmpty() ? QImage() : frames.first().image;
}

QList<TGifFrame> LoadGifFrames(const QString& file, int* loopCount, QString* error) {
  return DecodeGif(file, false, loopCount, error);
}
