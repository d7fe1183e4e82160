// WebP decoded in process with libwebp: no outside converter is fetched or run.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>

#include "platform/ImageCodecs.h"
#include "platform/ImageCodecs_p.h"

using namespace imagecodecs;

// Returns a null image on every failure, with the reason in `error` when the caller passed one. A
// still picture is decoded straight into the result, an animation through the separate animation
// decoder.
QImage LoadWebpFile(const QString& file, QString* error) {
  auto fail = [&](const char* why) {
    if (error) *error = QString::fromLatin1(why);
    return QImage();
  };
  QByteArray data;
  if (!ReadFileBytes(file, data)) return fail("Unable to open the WebP file");
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.constData());
  WebPBitstreamFeatures features;
  // Reads only the header, so the declared size can be checked before pixel memory is allocated.
  if (WebPGetFeatures(bytes, size_t(data.size()), &features) != VP8_STATUS_OK) return fail("Not a WebP file");
  if (!DecodeSizeAllowed(features.width, features.height)) return fail("WebP picture too large");

  if (!features.has_animation) {
    QImage out(features.width, features.height, QImage::Format_ARGB32);
    if (out.isNull()) return fail("Out of memory");
    // BGRA bytes, not premultiplied: the layout of ARGB32 on this platform.
    if (!WebPDecodeBGRAInto(bytes, size_t(data.size()), out.bits(), size_t(out.sizeInBytes()), int(out.bytesPerLine()))) {
      return fail("Damaged WebP file");
    }
    return out;
  }

  // An animation: its first frame as shown on the canvas.
  WebPData webp{bytes, size_t(data.size())};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return fail("WebP decoder unavailable");
  // The byte order of the still path above, so frame rows can be copied into ARGB32 without
  // swapping channels.
  options.color_mode = MODE_BGRA;
  options.use_threads = 0;
  WebPAnimDecoder* dec = WebPAnimDecoderNew(&webp, &options);
  if (!dec) return fail("Damaged WebP animation");
  WebPAnimInfo info;
  uint8_t* frame = nullptr;
  int timestamp = 0;
  QImage out;
  if (WebPAnimDecoderGetInfo(dec, &info) && DecodeSizeAllowed(info.canvas_width, info.canvas_height) &&
      WebPAnimDecoderGetNext(dec, &frame, &timestamp) && frame) {
    out = QImage(int(info.canvas_width), int(info.canvas_height), QImage::Format_ARGB32);
    if (!out.isNull()) {
      for (int y = 0; y < out.height(); ++y) {
        // The frame's rows are packed at exactly canvas width times 4 bytes; `scanLine` supplies
        // the image's own row start.
        memcpy(out.scanLine(y), frame + size_t(y) * info.canvas_width * 4, size_t(info.canvas_width) * 4);
      }
    }
  }
  // `frame` points into memory owned by the decoder, so the decoder may go only after the copy.
  WebPAnimDecoderDelete(dec);
  // Still null if the info, the size check, the first frame or the allocation failed.
  if (out.isNull()) return fail("Damaged WebP animation");
  return out;
}
