#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/u_TColor.h"
#include "platform/Bitmap32.h"

// Reading and writing image files: BMP, JPEG, PNG, GIF, TIFF and WebP through
// the system's codec libraries, with our own readers and writers for the
// fields that placement and printing depend on (resolution, EXIF orientation,
// JFIF density, BMP header). Pictures come back as ARGB32 QImages (alpha 255
// where the file has none); a "24-bit" use simply ignores the alpha.
//
// Nothing here throws or crashes on a damaged file: readers return a null
// image or false and, where asked, say why.

// Qt refuses images past its allocation limit; decks print large pages.
// Raises the limit once (called by every reader that goes through Qt).
void EnsureImageAllocationLimit();

// The decode budget: a picture of width x height pixels may be decoded when
// it has at most 100 million pixels and its ARGB32 form takes at most a
// quarter of the machine's memory. Every decoder asks before it allocates.
bool DecodeSizeAllowed(qint64 width, qint64 height);
// The size a picture file declares in its header (empty when the header says
// nothing) and, when that size is past the decode budget, the reason:
// "Image '<file>' is too large (W x H pixels)". Empty when it may be decoded.
QString ImageSizeRefusal(const QString& file);

// The format of image data by its first bytes: ".tif", ".webp", ".bmp",
// ".png", ".jpg", ".gif" or empty.
QString DetectImageFormat(const QByteArray& head);
QString DetectImageFileFormat(const QString& file);

// ---- PNG ----------------------------------------------------------------
struct TPngInfo {
  bool alphaUsed = false;     // the alpha channel carries transparency
  bool paletteImage = false;  // colour type 3
  int colorType = -1;         // as in the file: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
};
// A PNG into a 32-bit bitmap: colour types 4 and 6 keep their alpha samples,
// a tRNS colour keys out its pixels and a palette's tRNS gives every index
// its alpha (a transparent entry keys out only the pixels of that entry,
// whatever colours other entries have).
bool PngStreamToBitmap(Bitmap32& bitmap, const QByteArray& data, TPngInfo& info);
bool PngFileToBitmap(Bitmap32& bitmap, const QString& file, TPngInfo& info);

// A picture file read a row at a time, top to bottom: a large picture is
// drawn without holding all of it.
class TPictureRowReader {
 public:
  virtual ~TPictureRowReader() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The next row, Width() ARGB32 pixels; false on an error or past the last row.
  virtual bool ReadRow(QRgb* row) = 0;
  // Why the file or a row could not be read.
  virtual QString Error() const = 0;
};

// A PNG read a row at a time, each row as PngFileToBitmap gives it, from the
// file itself (only a row of its data is held). An interlaced PNG keeps its
// rows apart in seven passes and cannot be read this way.
class TPngRowReader : public TPictureRowReader {
 public:
  TPngRowReader();
  ~TPngRowReader() override;
  TPngRowReader(const TPngRowReader&) = delete;
  TPngRowReader& operator=(const TPngRowReader&) = delete;
  // Reads the file's header; false (Error says why, naming the file) when it
  // cannot be read, is interlaced or its size is past the decode budget.
  // With `opaque` every pixel's alpha is 255: the rows of the 24-bit picture.
  bool Open(const QString& file, bool opaque = false);
  int Width() const override;
  int Height() const override;
  bool ReadRow(QRgb* row) override;
  QString Error() const override;
  // The file's facts, as PngFileToBitmap gives them.
  TPngInfo Info() const;

 private:
  struct TState;
  bool Fail();
  std::unique_ptr<TState> state_;
};

// ---- JPEG ---------------------------------------------------------------
// Colour space of the stored data, by its script code (`CMYK` directive).
enum class TJpegColorSpace : quint8 { Auto = 0, Gray, Rgb, Cmyk, YCbCr, YCbCrK, Ycck };
// The JPEG decoder; `colorSpace` other than Auto overrides what the file
// says when the number of components allows it. Adobe CMYK (stored inverted)
// and plain CMYK both come out right.
QImage LoadJpegFile(const QString& file, bool alternative = false,
                    TJpegColorSpace colorSpace = TJpegColorSpace::Auto, QString* error = nullptr);
// The second decoder (Qt's), chosen by the J flag.
QImage LoadJpegAlt(const QString& file);
// A JPEG read a row at a time, top to bottom, each row as LoadJpegFile
// gives it.
class TJpegRowReader : public TPictureRowReader {
 public:
  TJpegRowReader();
  ~TJpegRowReader() override;
  TJpegRowReader(const TJpegRowReader&) = delete;
  TJpegRowReader& operator=(const TJpegRowReader&) = delete;
  // Reads the file and its header; false (Error says why) when it cannot be
  // read or its size is past the decode budget.
  bool Open(const QString& file, TJpegColorSpace colorSpace = TJpegColorSpace::Auto);
  int Width() const override;
  int Height() const override;
  bool ReadRow(QRgb* row) override;
  QString Error() const override;

 private:
  struct TState;
  bool Fail(const char* fallback);
  std::unique_ptr<TState> state_;
};

// ---- TIFF, GIF, WebP ------------------------------------------------------
// One page (from 0) of a TIFF as RGBA. Errors: "Unable to open file '<file>'",
// "Unable to create TBitmap buffer" and a missing page.
TBitmapResult ReadTiffToBitmap(const QString& file, QImage& image, int page = 0);
int TiffPageCount(const QString& file);
// The first frame of a GIF on its logical screen; transparent pixels alpha 0.
QImage LoadGifFile(const QString& file, QString* error = nullptr);
// A WebP decoded in process (first frame of an animation).
QImage LoadWebpFile(const QString& file, QString* error = nullptr);

// The picture loader chosen by the data's format (the extension when the
// content says nothing): BMP, GIF, PNG, JPEG, TIFF, WebP and whatever else Qt
// reads. A null image when the file cannot be read.
QImage LoadPicture(const QString& file, QString* error = nullptr);
// Width and height of a picture file; (0, 0) when it is missing or unreadable.
QSize GetImageFileSize(const QString& fileName);
// Loads a PNG file (alpha kept, tRNS keyed) into the bitmap as ARGB32, which
// takes its size; false (bitmap unchanged) when the file does not load.
bool LoadPngToBitmap(QImage& bitmap, const QString& fileName);
// The extension (".tif", ".webp", ".bmp", ".png", ".jpg", ".gif") that the
// file's first bytes stand for; empty when none matches or the file cannot be
// read.
QString DetectImageType(const QString& path);
// True when the file opens with the reader of its lower-case extension
// (".bmp", ".jpg"/".jpeg", ".png", ".gif", ".tif"/".tiff"); other
// extensions are valid without reading.
bool IsImageFileValid(const QString& file);

// ---- Resolution and EXIF ----------------------------------------------------
// Dots per inch of a file: BMP header, PNG pHYs or JFIF density by extension,
// else the EXIF XResolution; 0 when unknown or the file is missing.
int ReadImageDpi(const QString& file);
int ReadBmpDpi(const QString& file);
int ReadPngDpi(const QString& file);
// The JFIF X density in dots per inch (dots per centimetre converted); 0
// without a JFIF header or with an aspect-ratio-only unit.
int ReadJfifDensity(const QString& file);
// EXIF XResolution as a whole number (JPEG, PNG, TIFF and WebP files), 0 when
// missing or not whole.
int ReadExifXResolution(const QString& file);
// EXIF Orientation as a turn in degrees and mirrors. False when the file has
// no EXIF orientation (outputs unchanged).
bool ReadExifOrientation(const QString& file, int& angle, bool& mirrorH, bool& mirrorV);

// ---- Writers ----------------------------------------------------------------
// Writers replace an existing file only when the new one is complete.

// pixels per metre of a resolution in dots per inch, rounded.
int DpiToPixelsPerMetre(double dpi);
// A 24-bit BMP (bottom-up, rows padded to 4 bytes) with the resolution in
// both pixels-per-metre fields (offsets 38 and 42).
bool SaveBmp24(const QImage& image, const QString& file, double dpi = 0);
// Reads back a 24-bit uncompressed BMP (as SaveBmp24 writes it, rows
// bottom-up or top-down) into RGB32, much faster than the general reader;
// a null image for anything else or a file that is cut short.
QImage DecodeBmp24(const QByteArray& bytes);
QImage LoadBmp24(const QString& file);
int FuzzBmp24(const uint8_t* data, size_t size);
// Writes round(dpi x 39.370079) into both resolution fields of an existing BMP.
bool WriteBmpDpi(const QString& file, double dpi);

struct TJpegWriteOptions {
  int quality = 90;
  // Stored colour space; Cmyk stores Adobe-style inverted CMYK.
  TJpegColorSpace colorSpace = TJpegColorSpace::Auto;
  double dpiX = 0;  // 0: density unit "none", 1:1
  double dpiY = 0;
  // A CMYK ICC profile: with a four-component colour space the colours are
  // converted through it (lcms2) and it is embedded; otherwise, or when it is
  // not a CMYK profile, it is not used.
  QByteArray iccProfile;
};
bool SaveJpeg(const QImage& image, const QString& file, const TJpegWriteOptions& options, QString* error = nullptr);
// The default encoder settings and the resolution: the A flag of SAVE.
bool SaveJpegDpi(const QImage& image, const QString& file, double dpi);
// The JFIF density in dots per inch, or EXIF resolution tags when the file
// has no JFIF header.
bool WriteJpegDpi(const QString& file, int dpiX, int dpiY);
// Sets EXIF XResolution, YResolution and ResolutionUnit (inch) of a JPEG,
// creating the EXIF block when it is missing; other EXIF data is kept.
bool WriteExifResolution(const QString& file, int dpiX, int dpiY);

// RGB of a pixel as CMYK the simple way (no profile): k = min(255 - r,
// 255 - g, 255 - b) and each ink 255 - channel - k.
void RgbToCmyk(QRgb rgb, quint8 cmyk[4]);

// One image as an LZW TIFF, RGB or CMYK, with the resolution in dots per inch.
// Errors "Unable to create file '<file>'" and "Failed to write '<file>'".
TBitmapResult SaveBitmapAsTiff(const QImage& image, const QString& file, bool rgb, double resolution);
// `count` pages, asked one at a time from `page` (index from 0), as one TIFF
// whose pages are numbered 1 .. count (NewSubfileType page). Each page is
// written at its own size; a page that comes back empty fails the file.
TBitmapResult SaveImagesAsMultiPageTiff(int count, const std::function<QImage(int)>& page, const QString& file,
                                        bool rgb, double resolution);

struct TPngWriteOptions {
  bool alpha = true;            // write an alpha channel (else RGB)
  bool paletted = false;        // 8-bit palette (the image is quantised when needed)
  bool transparent = false;     // with a palette: tRNS for `background`
  TColor background = clWhite;  // the transparent colour of a palette image
  bool interlaced = false;
  int compressionLevel = -1;    // 0..9, -1 the library default
  int filters = -1;             // PNG_FILTER_* mask, -1 the library default
  double dpi = 0;               // pHYs in pixels per metre when above 0
};
bool SavePng(const QImage& image, const QString& file, const TPngWriteOptions& options, QString* error = nullptr);
// The bytes SavePng writes, in memory.
bool EncodePng(const QImage& image, const TPngWriteOptions& options, QByteArray& out, QString* error = nullptr);
// A 32-bit bitmap as PNG: RGBA with its alpha when `transparent`, otherwise RGB.
bool SaveBitmapAsPng(const Bitmap32& bitmap, bool transparent, TColor background, bool interlaced,
                     int compressionLevel, const QString& file);
// Sets the pHYs resolution of an existing PNG (pixels per metre on both axes).
bool WritePngDpi(const QString& file, double dpi);

struct TGifWriteOptions {
  bool transparent = false;            // mark `transparentColor` transparent
  TColor transparentColor = clWhite;
  bool onePalette = false;             // one global palette for every frame
  bool packPalette = false;            // palette only as large as needed
  bool dither = true;                  // error diffusion when colours must be reduced
  int delayCs = 0;                     // frame delay in hundredths of a second
  int loopCount = 0;                   // animations: 0 loops for ever
};
// One picture as GIF. Pictures of up to 256 colours keep them exactly.
bool SaveGif(const QImage& image, const QString& file, const TGifWriteOptions& options = TGifWriteOptions(),
             QString* error = nullptr);
// `count` frames asked from `frame` (possibly twice, for one palette), each
// shown for options.delayCs; transparent frames restore to the previous frame.
bool SaveAnimatedGif(int count, const std::function<QImage(int)>& frame, const QString& file,
                     const TGifWriteOptions& options, QString* error = nullptr);
// Frames of a GIF file with their delays, for reading animations back.
struct TGifFrame {
  QImage image;  // the full logical screen after the frame
  int delayCs = 0;
};
QList<TGifFrame> LoadGifFrames(const QString& file, int* loopCount = nullptr, QString* error = nullptr);

// Reduces a picture to at most `maxColors` colours: its own colours when it
// has few enough, otherwise a median-cut palette (with error diffusion when
// `dither`). `indices` receives one palette index per pixel, row by row.
QList<QRgb> QuantizeImage(const QImage& image, int maxColors, bool dither, QByteArray& indices);

// ---- Placeholders -------------------------------------------------------------
// A 300 x 300 picture in `fill` standing in for a missing image file; with
// `withText` the file name (as given, without its extension) repeated to 500
// characters is written over it, word-wrapped, in Arial 16 points in
// `textColor`. Saved by the lower-case extension (".bmp", ".jpg", ".jpeg",
// ".png", ".gif", and ".svg" as a drawing of the same square); any other
// extension, or a folder that cannot be made, writes nothing and gives false.
bool CreatePlaceholderImage(const QString& file, bool withText, TColor textColor, TColor fill);
