/*
 * Answers questions about SVG and PDF files by passing them to a table of functions, fetched once
 * for the process on first need, and runs Inkscape as a separate program for a conversion to PNG.
 * The calls that use the table first go through VectorKit, so a kit that failed to load makes them
 * fail with its reason. The drawing calls for SVG meet in RenderTurned, which works out and limits
 * the picture's size before the kit allocates it. The PDF calls run under a time limit instead.
 * Failures come back as a false, zero or null result, with the text in `error` where the function
 * takes one.
 */
#include "engine/textimage/image/u_VectorReaders.h"

#include <dlfcn.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "engine/textimage/image/u_VectorKit.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Float.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_TimeLimit.h"
#include "platform/Bitmap32.h"
#include "platform/BitmapTransforms.h"
#include "platform/ImageCodecs.h"

// Defined where the kit is linked in (the test, fuzz and benchmark programs); null in
// the program, which loads the module.
#pragma weak PlyvaneVectorKit

namespace {

// The public functions let `error` default to null, so messages go through here instead of being
// written straight to the pointer.
void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// The lasting result of the one load attempt: either Kit is set, or Kit is null and Error says
// why.
struct TLoadedKit {
  const TVectorKit* Kit = nullptr;
  QString Error;
};

// The module beside the program's file, loaded once for the process and
// never unloaded.
TLoadedKit LoadVectorKit() {
  TLoadedKit loaded;
  // This tests the address of the weak function, not its result: calling it without the test would
  // jump to null in a program that does not link the kit in.
  if (PlyvaneVectorKit) {
    loaded.Kit = PlyvaneVectorKit();
    return loaded;
  }
  // The link is resolved to the program's real file, so the module is found beside it whatever the
  // current folder is and however the program was started.
  const QString folder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
  const QString file = folder + QLatin1Char('/') + QLatin1String(kVectorKitFile);
  // RTLD_NOW makes a missing symbol fail here, where it can be reported, and not at some later
  // call into the kit. RTLD_LOCAL keeps the symbols of the module's many libraries from serving
  // libraries loaded afterwards.
  void* module = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
  using TEntry = const TVectorKit* (*)();
  const auto entry = module ? reinterpret_cast<TEntry>(dlsym(module, "PlyvaneVectorKit")) : nullptr;
  if (entry) loaded.Kit = entry();
  if (!loaded.Kit)
    loaded.Error = QStringLiteral("the SVG and PDF readers could not be loaded (") + QString::fromLocal8Bit(dlerror()) +
                   QLatin1Char(')');
  return loaded;
}

// The kit, or null with the reason in `error`.
const TVectorKit* VectorKit(QString* error) {
  // The static is initialised once even when several threads arrive together. A failed load is
  // kept too: later calls do not try again but report the same reason.
  static const TLoadedKit loaded = LoadVectorKit();
  if (!loaded.Kit) SetError(error, loaded.Error);
  return loaded.Kit;
}

}  // namespace

bool SvgDocumentSize(const QByteArray& data, QSizeF& size, QString* error) {
  const TVectorKit* kit = VectorKit(error);
  return kit && kit->SvgSize(data, size, error);
}

namespace {

// One declared length as a text of the language; empty for none.
QString LengthText(const TSvgLength& length, double viewBoxPixels) {
  const double v = length.Value;
  // A zero, negative or non-finite length counts as none given, and the empty text makes
  // SvgNaturalLengths turn to the view box.
  if (!std::isfinite(v) || v <= 0) return QString();
  switch (length.Unit) {
    // A percentage arrives as a fraction, so 50% is 0.5, and over a view box 200 wide it gives
    // 100px. Without a usable view box there is nothing to take it from.
    case TSvgUnit::Percent:
      return viewBoxPixels > 0 && std::isfinite(viewBoxPixels) ? FloatToStrG(viewBoxPixels * v) + QStringLiteral("px")
                                                               : QString();
    case TSvgUnit::Inches:
      return FloatToStrG(v) + QStringLiteral("in");
    case TSvgUnit::Centimetres:
      return FloatToStrG(v) + QStringLiteral("cm");
    case TSvgUnit::Millimetres:
      return FloatToStrG(v) + QStringLiteral("mm");
    case TSvgUnit::Points:
      return FloatToStrG(v) + QStringLiteral("pt");
    case TSvgUnit::Picas:
      // Picas are written in points, 12 to the pica: 2 picas become 24pt.
      return FloatToStrG(v * 12) + QStringLiteral("pt");
    case TSvgUnit::Ems:
      // No font is consulted: an em counts as 16 pixels and an ex as half of that, so 2em becomes
      // 32px and 2ex 16px.
      return FloatToStrG(v * 16) + QStringLiteral("px");
    case TSvgUnit::Exes:
      return FloatToStrG(v * 8) + QStringLiteral("px");
    case TSvgUnit::Pixels:
      break;
  }
  return FloatToStrG(v) + QStringLiteral("px");
}

}  // namespace

bool SvgNaturalLengths(const QByteArray& data, const QString& elementId, QString& width, QString& height,
                       QString* error) {
  // Both texts must start empty, since an empty one is the sign further down that this side still
  // needs a value.
  width.clear();
  height.clear();
  if (!elementId.isEmpty()) {
    QRectF bounds;
    if (!SvgPartBounds(data, elementId, bounds, error)) return false;
    width = FloatToStrG(bounds.width()) + QStringLiteral("px");
    height = FloatToStrG(bounds.height()) + QStringLiteral("px");
    return true;
  }
  const TVectorKit* kit = VectorKit(error);
  TSvgDeclaredSize declared;
  if (!kit || !kit->SvgDeclaredSize(data, declared, error)) return false;
  // A box side of 0 stands for no view box and switches off both the percentages and the fallback
  // below.
  const double boxWidth = declared.HasViewBox ? declared.ViewBox.width() : 0;
  const double boxHeight = declared.HasViewBox ? declared.ViewBox.height() : 0;
  if (declared.HasWidth) width = LengthText(declared.Width, boxWidth);
  if (declared.HasHeight) height = LengthText(declared.Height, boxHeight);
  // Each side falls back on its own: a width of 2in without a height, over a view box of 300 by
  // 150, gives 2in and 150px.
  if (width.isEmpty() && boxWidth > 0 && std::isfinite(boxWidth)) width = FloatToStrG(boxWidth) + QStringLiteral("px");
  if (height.isEmpty() && boxHeight > 0 && std::isfinite(boxHeight))
    height = FloatToStrG(boxHeight) + QStringLiteral("px");
  if (!width.isEmpty() && !height.isEmpty()) return true;
  SetError(error, QStringLiteral("the document has no size"));
  return false;
}

namespace {

// Draws the document (or its part) on a transparent picture of the box
// width x height turned by `angle`, then mirrored as the picture shows (as
// IMAGE mirrors a turned picture).
bool RenderTurned(const QByteArray& data, TSvgDrawing drawing, QImage& out, QString* error) {
  out = QImage();
  const int width = drawing.Box.width(), height = drawing.Box.height();
  // A box without area or an angle that is not a number is refused before the turned bounds are
  // computed from them.
  if (width <= 0 || height <= 0 || !std::isfinite(drawing.Angle)) {
    SetError(error, QStringLiteral("no area to draw into"));
    return false;
  }
  const TRect turned = RotatedRectBounds(TRect::FromSize(width, height), drawing.Angle);
  // A very thin box may round to nothing when turned, so each side is kept at one pixel or more.
  const int tw = std::max(turned.Width(), 1), th = std::max(turned.Height(), 1);
  // The product is taken in 64 bits because 50000 x 50000 would overflow an int. A picture of 8192
  // x 8192 is exactly at the limit and passes.
  if (qint64(tw) * th > kMaxVectorPixels) {
    SetError(error, QStringLiteral("the picture would be too large"));
    return false;
  }
  // The kit creates its surface from Picture without checking it again, so it may be set only
  // after the limit above.
  drawing.Picture = QSize(tw, th);
  const TVectorKit* kit = VectorKit(error);
  if (!kit || !kit->RenderSvg(data, drawing, out, error)) return false;
  out = ToArgb32(out);
  return true;
}

}  // namespace

bool RenderSvg(const QByteArray& data, int width, int height, double angle, QImage& out, QString* error) {
  TSvgDrawing drawing;
  drawing.Box = QSize(width, height);
  drawing.Angle = angle;
  return RenderTurned(data, drawing, out, error);
}

bool SvgPartBounds(const QByteArray& data, const QString& elementId, QRectF& bounds, QString* error) {
  const TVectorKit* kit = VectorKit(error);
  return kit && kit->SvgPartBounds(data, elementId, bounds, error);
}

bool RenderSvgPart(const QByteArray& data, const TSvgPart& part, int width, int height, double angle, QImage& out,
                   QString* error) {
  // Written as a negation so that NaN is refused as well. The kit divides the box by these sides
  // to get its scale.
  if (!(part.Source.width() > 0 && part.Source.height() > 0)) {
    SetError(error, QStringLiteral("the part has no size"));
    return false;
  }
  TSvgDrawing drawing;
  drawing.Box = QSize(width, height);
  drawing.Angle = angle;
  drawing.MirrorH = part.MirrorH;
  drawing.MirrorV = part.MirrorV;
  drawing.Part = true;
  drawing.ElementId = part.ElementId;
  drawing.Source = part.Source;
  return RenderTurned(data, drawing, out, error);
}

int PdfFilePageCount(const QString& file, QString* error) {
  const TVectorKit* kit = VectorKit(error);
  if (!kit) return 0;
  // A file that keeps the PDF kit busy must not stop the build: past the
  // time limit it counts as unreadable.
  const std::optional<int> pages =
      RunWithTimeLimit(kPdfTimeLimitMs, [kit, file]() { return kit->PdfFilePageCount(file); });
  // No value means the time ran out, while -1 means the kit gave up on the file; the two get
  // different messages but both return 0.
  if (!pages) SetError(error, QStringLiteral("PDF file did not load in time <") + file + u'>');
  if (pages && *pages < 0) SetError(error, QStringLiteral("Warning: PDF file not readable <") + file + u'>');
  return std::max(pages.value_or(0), 0);
}

QImage RenderPdfPage(const QByteArray& data, int page, int dpi, QString* error) {
  const TVectorKit* kit = VectorKit(error);
  if (!kit) return QImage();
  struct TDrawn {
    QImage Image;
    QString Error;
  };
  // The work holds copies of its arguments and carries its error text back inside TDrawn, so it
  // never writes through this call's `error` pointer.
  const std::optional<TDrawn> drawn = RunWithTimeLimit(kPdfTimeLimitMs, [kit, data, page, dpi]() {
    TDrawn d;
    d.Image = kit->RenderPdfPage(data, page, dpi, &d.Error);
    return d;
  });
  if (!drawn) {
    SetError(error, QStringLiteral("the page was not drawn in time"));
    return QImage();
  }
  if (drawn->Image.isNull()) SetError(error, drawn->Error);
  return drawn->Image;
}

bool ReadVectorFile(const QString& file, QByteArray& data) {
  QFile f(file);
  // A missing file has size 0 and passes the first test, then fails to open. The size is tested
  // before reading, so an oversized file costs no memory, and `data` stays as it was on failure.
  if (f.size() > kMaxVectorFileBytes || !f.open(QIODevice::ReadOnly)) return false;
  data = f.readAll();
  return true;
}

int FuzzSvgReader(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QSizeF docSize;
  if (SvgDocumentSize(bytes, docSize)) {
    QImage out;
    RenderSvg(bytes, 64, 48, 30, out);
    TSvgPart part;
    part.ElementId = QStringLiteral("a");
    part.MirrorH = true;
    if (SvgPartBounds(bytes, part.ElementId, part.Source)) {
      // Halving the width makes the source differ from the element's own bounds, so clipping and
      // uneven stretching are exercised along with the mirror and the turn.
      part.Source.setWidth(part.Source.width() / 2);
      RenderSvgPart(bytes, part, 64, 48, 30, out);
    }
  }
  return 0;
}

int FuzzPdfReader(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  // At 18 DPI a page of 612 x 792 points is only 153 x 198 pixels, which keeps each run short.
  RenderPdfPage(bytes, 1, 18);
  return 0;
}

QString InkscapePngName(const QString& svgFile) {
  const QFileInfo info(svgFile);
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(info.absoluteFilePath().toUtf8());
  hash.addData(FileStateText(svgFile).toUtf8());
  // The first 16 hex digits are 64 bits of the hash: logo.svg becomes logo_, those digits and
  // .png.
  return TempFileName(info.completeBaseName() + QLatin1Char('_') + QString::fromLatin1(hash.result().toHex().left(16)) +
                      QStringLiteral(".png"));
}

bool RunInkscape(const QString& exe, bool oldSyntax, const QString& svgFile, const QString& pngFile, int timeoutMs,
                 QString* error) {
  // An absolute path does not depend on the working folder and starts with a slash, so a file name
  // beginning with a dash is not read as an option.
  const QString svg = QFileInfo(svgFile).absoluteFilePath();
  QStringList args;
  if (oldSyntax)
    args << svg << QStringLiteral("-z") << QStringLiteral("--export-dpi=300") << QStringLiteral("--export-area-drawing")
         << QStringLiteral("--export-png=") + pngFile;
  else
    args << QStringLiteral("--export-dpi=300") << QStringLiteral("--export-area-drawing")
         << QStringLiteral("--export-type=png") << QStringLiteral("--export-filename=") + pngFile << svg;
  // An earlier picture must go first, or its presence after the run would pass for the success of
  // this one.
  QFile::remove(pngFile);
  if (ExecuteAndWait(exe, args, timeoutMs) == kExecFailed) {
    SetError(error, QStringLiteral("Inkscape did not run to its end"));
    return false;
  }
  // Inkscape ends without an error on a file it cannot read: the picture decides.
  Bitmap32 picture;
  TPngInfo info;
  if (!QFileInfo::exists(pngFile) || !PngFileToBitmap(picture, pngFile, info) || picture.IsEmpty()) {
    SetError(error, QStringLiteral("Inkscape wrote no picture"));
    return false;
  }
  // The first pixel with any alpha settles it, so only a blank picture is scanned to the end.
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (qAlpha(picture.Pixel(x, y)) > 0) return true;
  SetError(error, QStringLiteral("Inkscape wrote an empty picture"));
  // A blank picture is not left under its name, where it could be taken for a finished conversion.
  QFile::remove(pngFile);
  return false;
}
