#pragma once

// PNG files of every colour type and bit depth written chunk by chunk, for
// the tests of the PNG readers: the program's own writer makes only 8-bit
// RGB, RGBA and palette files.

#include <QByteArray>
#include <QList>
#include <QtGlobal>

struct TPngSample {
  int width = 1;
  int height = 1;
  int colorType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  int bitDepth = 8;
  bool transparency = false;  // a tRNS chunk (colour types 0, 2 and 3)
  quint32 gamma = 0;          // a gAMA chunk of this value when above 0
  bool srgb = false;          // an sRGB chunk
};

namespace pngsamples {

inline quint32 Crc(const QByteArray& bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    crc ^= quint8(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void Be32(QByteArray& out, quint32 v) {
  out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

inline void Chunk(QByteArray& out, const char* type, const QByteArray& payload) {
  Be32(out, quint32(payload.size()));
  const QByteArray typed = QByteArray(type, 4) + payload;
  out.append(typed);
  Be32(out, Crc(typed));
}

inline int Channels(int colorType) {
  switch (colorType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

// Entries of a sample's palette: fewer than its bit depth allows.
inline int PaletteSize(const TPngSample& s) { return s.bitDepth == 1 ? 2 : (1 << s.bitDepth) - 1; }

// Sample `c` of pixel (x, y): a pattern that reaches every value of the
// depth, a palette's indices within its entries.
inline quint32 Sample(const TPngSample& s, int x, int y, int c) {
  const quint32 v = quint32(x * 37 + y * 11 + c * 59 + x * y * 3 + (x ^ y) * 5);
  if (s.colorType == 3) return v % quint32(PaletteSize(s));
  if (s.bitDepth == 16) return (v * 4099u + quint32(c) * 777u) & 0xFFFFu;
  return v & ((1u << s.bitDepth) - 1);
}

}  // namespace pngsamples

// The PNG file of a sample (not interlaced, every row filtered "none").
inline QByteArray MakePngSample(const TPngSample& s) {
  using namespace pngsamples;
  QByteArray out("\x89PNG\r\n\x1a\n", 8);
  QByteArray ihdr;
  Be32(ihdr, quint32(s.width));
  Be32(ihdr, quint32(s.height));
  ihdr.append(char(s.bitDepth)).append(char(s.colorType)).append(char(0)).append(char(0)).append(char(0));
  Chunk(out, "IHDR", ihdr);
  if (s.gamma > 0) {
    QByteArray gama;
    Be32(gama, s.gamma);
    Chunk(out, "gAMA", gama);
  }
  if (s.srgb) Chunk(out, "sRGB", QByteArray(1, char(0)));
  if (s.colorType == 3) {
    QByteArray plte;
    for (int i = 0; i < PaletteSize(s); ++i)
      plte.append(char(i * 71 % 256)).append(char(255 - i * 13 % 256)).append(char(i * i % 256));
    Chunk(out, "PLTE", plte);
  }
  if (s.transparency) {
    QByteArray trns;
    if (s.colorType == 3) {
      // Half the entries, from clear to opaque.
      for (int i = 0; i < (PaletteSize(s) + 1) / 2; ++i) trns.append(char(i * 97 % 256));
    } else {
      // The colour of pixel (1, 0) keyed out.
      for (int c = 0; c < Channels(s.colorType); ++c) {
        const quint32 v = Sample(s, 1, 0, c);
        trns.append(char(v >> 8)).append(char(v));
      }
    }
    Chunk(out, "tRNS", trns);
  }
  // Unknown ancillary chunk: skipped by the readers.
  Chunk(out, "teSt", QByteArray("plyvane"));
  const int channels = Channels(s.colorType);
  const qsizetype rowBytes = (qsizetype(s.width) * channels * s.bitDepth + 7) / 8;
  QByteArray raw;
  for (int y = 0; y < s.height; ++y) {
    raw.append(char(0));
    QByteArray row(rowBytes, char(0));
    qsizetype bit = 0;
    for (int x = 0; x < s.width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const quint32 v = Sample(s, x, y, c);
        if (s.bitDepth == 16) {
          row[bit / 8] = char(v >> 8);
          row[bit / 8 + 1] = char(v);
        } else if (s.bitDepth == 8) {
          row[bit / 8] = char(v);
        } else {
          const int shift = 8 - s.bitDepth - int(bit % 8);
          row[bit / 8] = char(quint8(row[bit / 8]) | (v << shift));
        }
        bit += s.bitDepth;
      }
    }
    raw.append(row);
  }
  // qCompress gives a zlib stream after four bytes of length.
  Chunk(out, "IDAT", qCompress(raw).mid(4));
  Chunk(out, "IEND", QByteArray());
  return out;
}

// Every colour type with each of its bit depths, with and without tRNS
// where the type allows one, at `width` x `height`.
inline QList<TPngSample> AllPngSamples(int width, int height) {
  QList<TPngSample> samples;
  const struct {
    int colorType;
    QList<int> depths;
  } types[] = {{0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
  for (const auto& type : types)
    for (const int depth : type.depths)
      for (int transparency = 0; transparency < (type.colorType == 4 || type.colorType == 6 ? 1 : 2); ++transparency) {
        TPngSample s;
        s.width = width;
        s.height = height;
        s.colorType = type.colorType;
        s.bitDepth = depth;
        s.transparency = transparency == 1;
        samples.append(s);
      }
  return samples;
}
