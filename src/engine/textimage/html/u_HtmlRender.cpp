// The HTML and rich-text engines.
#include "engine/textimage/html/u_HtmlRender.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <functional>
#include <utility>

#include "foundation/u_AppServices.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Files.h"
#include "foundation/u_Function_Image.h"
#include "foundation/u_Function_Picture.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"
#include "platform/Bitmap32.h"
#include "platform/BitmapTransforms.h"
#include "platform/HtmlPage.h"
#include "platform/ImageCodecs.h"
#include "platform/RtfReader.h"

namespace {

constexpr double kScreenPpi = 96;
// The largest page an engine lays out, in pixels per side.
constexpr int kMaxPageSide = 16384;
// The largest bitmap an engine paints a page into whole, in pixels (set by
// the tests).
constexpr double kMaxPagePixels = 32.0 * 1024 * 1024;
double maxPagePixels = kMaxPagePixels;
constexpr int kMinBrowserHeight = 128;

// A screenshot cut to the page it was taken of (the browser's window is
// higher than a small page).
QImage LoadShot(const QString& png, QSize page) {
  QImage shot;
  LoadPngToBitmap(shot, png);
  QFile::remove(png);
  if (shot.isNull()) return shot;
  shot = shot.convertToFormat(QImage::Format_RGB32);
  if (shot.width() > page.width() || shot.height() > page.height())
    shot = shot.copy(0, 0, std::min(shot.width(), page.width()), std::min(shot.height(), page.height()));
  return shot;
}

void Say(const THtmlRender& r, const QString& message) {
  if (r.Log) r.Log->Add(r.Where.isEmpty() ? message : r.Where + QStringLiteral(": ") + message);
}

// "The HTML document <file>" or "The HTML text of the line", for messages.
QString DocumentWords(const THtmlRender& r, const char* kind) {
  return r.DocumentName.isEmpty() ? QStringLiteral("The %1 text of the line").arg(QLatin1String(kind))
                                  : QStringLiteral("The %1 document <").arg(QLatin1String(kind)) + r.DocumentName +
                                        QLatin1Char('>');
}

int Scale(const THtmlRender& r) {
  return r.RenderScale > 0 ? r.RenderScale : 1;
}

// A length in box pixels times the render scale, worked in 64 bits and held
// within [low, high]: a box of any size cannot overflow.
int Scaled(int length, int scale, int low, int high) {
  return int(std::clamp(qint64(length) * scale, qint64(low), qint64(high)));
}

// A width and height held to kMaxPagePixels, their proportion kept; a side
// below one pixel (a box turned inside out, a negative width) is one pixel.
QSize WithinPageBudget(double w, double h) {
  const double f = w * h > maxPagePixels ? std::sqrt(maxPagePixels / (w * h)) : 1.0;
  const auto side = [f](double v) { return v * f >= 1 ? int(std::min(std::ceil(v * f), double(kMaxPageSide))) : 1; };
  return QSize(side(w), side(h));
}

// What an engine paints of a page of `page` device pixels whose `src` part
// is drawn over r.DestRect: the bitmap's size, the part of the page it shows
// (device pixels), the bitmap's rectangle to composite and where it goes.
// A box on the target is painted whole; of a box reaching past the target
// (not turned) only what lands on the target is painted; and a bitmap past
// kMaxPagePixels is painted at a lower resolution and stretched.
struct TPagePart {
  QSize Bitmap;
  QRectF Page;
  TRect Src;
  TRect Dest;
  // Painted stretched to the box's size (a page past the budget whose box
  // is not its size): no page painted whole has other pixels to keep.
  bool AtBoxSize = false;
};
// `withinBudget`: the bitmap is held to the page budget (a page painted in
// bands needs none).
TPagePart PagePart(const THtmlRender& r, QSize page, const TRect& src, bool withinBudget = true) {
  const auto budget = [withinBudget](double w, double h) {
    return withinBudget ? WithinPageBudget(w, h) : QSize(int(std::ceil(w)), int(std::ceil(h)));
  };
  TPagePart part{page, QRectF(QPointF(0, 0), QSizeF(page)), src, r.DestRect};
  const TRect target = r.Target ? TRect(0, 0, r.Target->width(), r.Target->height()) : r.DestRect;
  const TRect shown = r.DestRect.Intersected(target);
  if (r.Angle == 0 && !(shown == r.DestRect)) {
    if (shown.IsEmpty()) return {};
    // Page pixels per target pixel, and the shown part on the page (mirrored
    // as the compositor will mirror it).
    const double kx = double(src.Width()) / r.DestRect.Width(), ky = double(src.Height()) / r.DestRect.Height();
    double x0 = (shown.Left - r.DestRect.Left) * kx, x1 = (shown.Right - r.DestRect.Left) * kx;
    double y0 = (shown.Top - r.DestRect.Top) * ky, y1 = (shown.Bottom - r.DestRect.Top) * ky;
    if (r.Options.FlipH) std::tie(x0, x1) = std::pair(src.Width() - x1, src.Width() - x0);
    if (r.Options.FlipV) std::tie(y0, y1) = std::pair(src.Height() - y1, src.Height() - y0);
    part.Page = QRectF(src.Left + x0, src.Top + y0, x1 - x0, y1 - y0);
    part.Bitmap = budget(part.Page.width(), part.Page.height());
    part.Src = TRect(0, 0, part.Bitmap.width(), part.Bitmap.height());
    part.Dest = shown;
    return part;
  }
  part.Bitmap = budget(page.width(), page.height());
  if (part.Bitmap != page) {
    const double fx = double(part.Bitmap.width()) / page.width(), fy = double(part.Bitmap.height()) / page.height();
    part.Src = TRect(Round(src.Left * fx), Round(src.Top * fy), Round(src.Right * fx), Round(src.Bottom * fy));
  }
  return part;
}

// The part of the page `whole` shows (with no budget), painted stretched to
// the size it has on the box.
TPagePart AtBoxSize(TPagePart whole) {
  whole.Bitmap = QSize(whole.Dest.Width(), whole.Dest.Height());
  whole.Src = TRect(0, 0, whole.Bitmap.width(), whole.Bitmap.height());
  whole.AtBoxSize = true;
  return whole;
}

// The drawing options of a turned page whose uncovered corners show
// `corner`: a free turn keys that colour out.
TDrawOptions TurnedOptions(const THtmlRender& r, QRgb corner) {
  TDrawOptions o = r.Options;
  if (!IsRightAngle(r.Angle) || o.UseKey) {
    if (!o.KeyColors.isEmpty())
      o.KeyColors[0] = QRgbToColor(corner);
    else
      o.KeyColors = {QRgbToColor(corner)};
    o.UseKey = true;
  }
  return o;
}

// The page composited as it stands (angle 0) or turned into a canvas of the
// destination's size first.
void Composite(const THtmlRender& r, const QImage& page, const TRect& src, const TRect& dest,
               bool rotateOnSourceCorner) {
  if (!r.Target || page.isNull()) return;
  if (r.Angle == 0) {
    DrawGraphic(*r.Target, page, src, dest, r.Options);
    return;
  }
  const int s = Scale(r);
  const QSize turned = WithinPageBudget(double(r.DestRect.Width()) * s, double(r.DestRect.Height()) * s);
  const int w = turned.width(), h = turned.height();
  QImage canvas(w, h, QImage::Format_RGB32);
  canvas.fill(ColorToQRgb(r.BackColor));
  if (rotateOnSourceCorner)
    RotateBitmapSrcBg(page, canvas, false, r.Angle);
  else
    RotateBitmap(page, canvas, false, r.Angle);
  DrawGraphic(*r.Target, canvas, TRect(0, 0, w, h), r.DestRect, TurnedOptions(r, canvas.pixel(0, 0)));
}

// A browser's screenshot, cut to its page, composited whole over the box
// (right and bottom exclusive): pixel for pixel when it has the box's size,
// else stretched with its last row and column.
void CompositeShot(const THtmlRender& r, const QImage& shot) {
  Composite(r, shot, TRect::FromSize(shot.width(), shot.height()), r.DestRect, true);
}

// Paints the part `area` of a page (device pixels) into a bitmap, stretched
// to the bitmap's size.
using TPaintPagePart = std::function<void(QImage& bitmap, const QRectF& area)>;

qint64 pageBandBytes = qint64(8) << 20;
qint64 largestPageBitmapBytes = 0;

// True when the part may be painted and composited a band of rows at a time
// with the pixels it has whole: painted and put on the target pixel for
// pixel, straight, with options that take each pixel on its own (no mask,
// tiles, skew, alpha gradient, corner key, nor a filter that reads the
// neighbouring rows at the same size).
bool BandsKeepPixels(const THtmlRender& r, const TPagePart& part) {
  const TDrawOptions& o = r.Options;
  return r.Angle == 0 &&
         (part.AtBoxSize || (part.Page.width() == part.Bitmap.width() && part.Page.height() == part.Bitmap.height())) &&
         part.Src.Width() == part.Dest.Width() && part.Src.Height() == part.Dest.Height() && !o.Tile && !o.UseQuad &&
         o.SkewX == 0 && o.SkewY == 0 && o.MaskFile.isEmpty() && o.KeyMode == kmColors &&
         o.Alpha.Angle == kNoAlphaGradient &&
         (o.Filter == TStretchFilter::Nearest || o.Filter == TStretchFilter::Linear);
}

// True when the part is painted and composited a band of rows at a time: it
// is large and the bands keep its pixels.
bool PaintedInBands(const THtmlRender& r, const TPagePart& part) {
  return qint64(part.Bitmap.width()) * 4 * part.Bitmap.height() > pageBandBytes && BandsKeepPixels(r, part);
}

// Paints the part of the page and composites it, whole or in bands.
void PaintAndComposite(const THtmlRender& r, const TPagePart& part, const TPaintPagePart& paint,
                       bool rotateOnSourceCorner) {
  const qint64 rowBytes = qint64(part.Bitmap.width()) * 4;
  if (!PaintedInBands(r, part)) {
    largestPageBitmapBytes = std::max(largestPageBitmapBytes, rowBytes * part.Bitmap.height());
    QImage bitmap(part.Bitmap, QImage::Format_RGB32);
    paint(bitmap, part.Page);
    Composite(r, bitmap, part.Src, part.Dest, rotateOnSourceCorner);
    return;
  }
  const int rows = int(std::clamp<qint64>(pageBandBytes / rowBytes, 1, part.Bitmap.height()));
  largestPageBitmapBytes = std::max(largestPageBitmapBytes, rowBytes * rows);
  QImage band(part.Bitmap.width(), rows, QImage::Format_RGB32);
  // Page rows per bitmap row: 1 but for a page painted at the box's size.
  const double k = part.AtBoxSize ? part.Page.height() / part.Bitmap.height() : 1.0;
  for (int top = part.Src.Top; top < part.Src.Bottom; top += rows) {
    const int bottom = std::min(top + rows, part.Src.Bottom);
    paint(band, QRectF(part.Page.left(), part.Page.top() + top * k, part.Page.width(), rows * k));
    // A page mirrored top to bottom puts its first rows at the bottom.
    const int from = top - part.Src.Top, to = bottom - part.Src.Top;
    const TRect dest = r.Options.FlipV
                           ? TRect(part.Dest.Left, part.Dest.Bottom - to, part.Dest.Right, part.Dest.Bottom - from)
                           : TRect(part.Dest.Left, part.Dest.Top + from, part.Dest.Right, part.Dest.Top + to);
    DrawGraphic(*r.Target, band, TRect(part.Src.Left, 0, part.Src.Right, bottom - top), dest, r.Options);
  }
}

// The part of a page of `page` device pixels whose `src` part goes over the
// box to paint. A page past the budget is painted in bands at its full size, or
// at the box's size where the two differ (by a pixel of rounding, or by a
// stretch): never a bitmap past the budget stretched whole. With
// `bandsUnderBudget` a page under the budget larger than a band is painted
// in bands too.
TPagePart PartToPaint(const THtmlRender& r, QSize page, const TRect& src, bool bandsUnderBudget) {
  const TPagePart part = PagePart(r, page, src);
  const TPagePart whole = PagePart(r, page, src, false);
  if (whole.Bitmap == part.Bitmap) return bandsUnderBudget && PaintedInBands(r, whole) ? whole : part;
  if (PaintedInBands(r, whole)) return whole;
  if (const TPagePart atBox = AtBoxSize(whole); PaintedInBands(r, atBox)) return atBox;
  return part;
}

// A turned box reaching past the target, composited by only what lands on
// the target: the turned page is the page (`page` device pixels) centred on
// the box at the render scale and turned about the box's centre, so the part
// shown on the target is a patch of the page around the point that turns
// onto the middle of that part, turned about its own middle. Work and memory
// follow the shown part, however large the box. False (nothing done) for a
// box that is not turned or lies on the target whole.
bool CompositeTurnedPart(const THtmlRender& r, QSize page, const TPaintPagePart& paint, bool backgroundFromPage) {
  if (!r.Target || r.Angle == 0) return false;
  const TRect shown = r.DestRect.Intersected(TRect(0, 0, r.Target->width(), r.Target->height()));
  if (shown == r.DestRect) return false;
  if (shown.IsEmpty()) return true;
  const int s = Scale(r);
  // The shown part in the box's pixels at the render scale, and the bitmap
  // it is made in (held to the page budget).
  const double boxW = double(r.DestRect.Width()) * s, boxH = double(r.DestRect.Height()) * s;
  const double partW = double(shown.Width()) * s, partH = double(shown.Height()) * s;
  const QSize out = WithinPageBudget(partW, partH);
  const double k = out.width() / partW;
  const double midX = double(shown.Left - r.DestRect.Left) * s + partW / 2;
  const double midY = double(shown.Top - r.DestRect.Top) * s + partH / 2;
  // The point of the box that turns onto the middle of the shown part.
  TAffineTransformation turn;
  turn.Translate(-boxW / 2, -boxH / 2);
  turn.Rotate(r.Angle);
  turn.Translate(boxW / 2, boxH / 2);
  double fromX = 0, fromY = 0;
  if (!turn.Inverse(midX, midY, fromX, fromY)) return true;
  // Before the turn the page covers the box, lying along it, or across it
  // for a turn near a right angle, as it was laid out: page pixels per box
  // pixel.
  const bool across = IsNearVerticalAngle(r.Angle);
  const double kx = page.width() / (across ? boxH : boxW), ky = page.height() / (across ? boxW : boxH);
  // The patch of the page around that point, wide enough for every turn of
  // the part and for the smoothing at its edges, and its bitmap's pixels
  // per page pixel.
  const int side = int(std::ceil(std::hypot(out.width(), out.height()))) + 4;
  const double sideX = side / k * kx, sideY = side / k * ky;
  const QRectF patch(page.width() / 2.0 + (fromX - boxW / 2) * kx - sideX / 2,
                     page.height() / 2.0 + (fromY - boxH / 2) * ky - sideY / 2, sideX, sideY);
  const double bx = side / sideX, by = side / sideY;
  QRgb background = ColorToQRgb(r.BackColor);
  if (backgroundFromPage) {
    QImage corner(1, 1, QImage::Format_RGB32);
    paint(corner, QRectF(0, 0, 1, 1));
    background = corner.pixel(0, 0);
  }
  QImage turned(side, side, QImage::Format_RGB32);
  turned.fill(background | 0xFF000000u);
  const QRectF onPage = patch.intersected(QRectF(QPointF(0, 0), QSizeF(page)));
  if (!onPage.isEmpty()) {
    const QRect at(QPoint(int(std::floor((onPage.left() - patch.left()) * bx)),
                          int(std::floor((onPage.top() - patch.top()) * by))),
                   QPoint(int(std::ceil((onPage.right() - patch.left()) * bx)) - 1,
                          int(std::ceil((onPage.bottom() - patch.top()) * by)) - 1));
    if (!at.isEmpty()) {
      QImage part(at.size(), QImage::Format_RGB32);
      paint(part,
            QRectF(patch.left() + at.left() / bx, patch.top() + at.top() / by, at.width() / bx, at.height() / by));
      QPainter p(&turned);
      p.drawImage(at.topLeft(), part);
    }
  }
  if (IsRightAngle(r.Angle)) {
    QImage square;
    RotateBitmapQuarter(turned, square, r.Angle);
    turned = square;
  } else {
    RotateBitmapGdiPlus(turned, background, false, r.Angle);
  }
  const QImage shownPart = turned.copy((side - out.width()) / 2, (side - out.height()) / 2, out.width(), out.height());
  DrawGraphic(*r.Target, shownPart, TRect(0, 0, out.width(), out.height()), shown, TurnedOptions(r, background));
  return true;
}

// The opening tag of a paragraph wrapper, as HTMLMARGINS writes it.
const QLatin1String kWrapperStart("<div style=\"position: absolute; width: ");

// The number of a percentage declaration value ("12.5%"), or 0.
double PercentValue(QStringView value) {
  double v = 0;
  if (value.endsWith(u'%') && TryStrToFloat(value.chopped(1).trimmed().toString(), v)) return v;
  return 0;
}

// The declarations of a wrapper that place it, which its table takes over.
bool IsWrapperPlacement(const QString& name, const QString& value) {
  return name == QLatin1String("position") || name == QLatin1String("width") || name == QLatin1String("left") ||
         (name == QLatin1String("transform") && SameText(value, QStringLiteral("translatey(-50%)")));
}

// The internal engine's form of a paragraph wrapper's opening tag: litehtml
// neither places an absolutely positioned box against the page nor
// transforms it, but it lays out a table fixed over the page whose one cell
// aligns the paragraph vertically. The wrapper's offsets become the cell's
// padding (vertical ones in "vh", percentages of the page height, as the
// browser takes "top" and "bottom"); its own look stays on a div inside.
QString WrapperAsTableCell(const QString& tag, double pageHeight) {
  const qsizetype open = tag.indexOf(u'"'), close = tag.lastIndexOf(u'"');
  if (open < 0 || close <= open) return tag;
  double top = -1, bottom = -1, left = 0, right = 0;
  bool centre = false;
  QString rest;
  for (const QString& declaration : tag.mid(open + 1, close - open - 1).split(u';')) {
    const qsizetype colon = declaration.indexOf(u':');
    const QString name = declaration.left(std::max<qsizetype>(colon, 0)).trimmed().toLower();
    const QString value = colon < 0 ? QString() : declaration.mid(colon + 1).trimmed();
    if (value.contains(QLatin1String("translatey(-50%)"), Qt::CaseInsensitive)) centre = true;
    if (name == QLatin1String("top")) {
      top = PercentValue(value);
    } else if (name == QLatin1String("bottom")) {
      bottom = PercentValue(value);
    } else if (name == QLatin1String("margin-left")) {
      left = PercentValue(value);
    } else if (name == QLatin1String("margin-right")) {
      right = PercentValue(value);
    } else if (!IsWrapperPlacement(name, value) && !declaration.trimmed().isEmpty()) {
      rest += declaration.trimmed() + QStringLiteral("; ");
    }
  }
  // The centred paragraph's middle lies at "top"; a top and a bottom padding
  // whose difference is twice its distance from the page's middle put it there.
  double padTop = 0, padBottom = 0;
  QString align = QStringLiteral("top");
  if (centre) {
    align = QStringLiteral("middle");
    const double c = top < 0 ? 50 : top;
    (c >= 50 ? padTop : padBottom) = std::abs(2 * c - 100);
  } else if (bottom >= 0) {
    align = QStringLiteral("bottom");
    padBottom = bottom;
  } else {
    padTop = std::max(top, 0.0);
  }
  // Vertical offsets in CSS pixels of the page's height (the library reads
  // viewport units of a page laid out in device pixels unreliably).
  auto dot = [](double v) { return FloatToDotStr(std::max(v, 0.0)); };
  auto high = [&](double percent) { return dot(percent * pageHeight / 100) + QStringLiteral("px "); };
  return QStringLiteral("<table style=\"position: fixed; left: 0px; top: 0px; width: 100%; height: ") + high(100) +
         QStringLiteral(
             "; margin: 0px; padding: 0px; border-style: none; border-spacing: 0px; \"><tr><td "
             "style=\"vertical-align: ") +
         align + QStringLiteral("; padding: ") + high(padTop) + dot(right) + QStringLiteral("% ") + high(padBottom) +
         dot(left) + QStringLiteral("%; border-style: none; \"><div style=\"") + rest + QStringLiteral("\">");
}

// The document without the viewport heights of the elements inside its
// body. The body is as high as the page ("height:100vh"), which the fonts'
// wrappers are placed against; a paragraph font as high as the page would
// push whatever follows it off the page, where the browsers draw it below
// the paragraph.
QString WithoutInnerViewportHeights(const QString& document) {
  static const QLatin1String kViewportHeight("height:100vh; ");
  qsizetype from = 0;
  if (const qsizetype body = document.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive); body >= 0) {
    const qsizetype end = document.indexOf(u'>', body);
    from = end < 0 ? document.size() : end + 1;
  }
  if (document.indexOf(kViewportHeight, from, Qt::CaseInsensitive) < 0) return document;
  QString inner = document.mid(from);
  inner.remove(kViewportHeight, Qt::CaseInsensitive);
  return document.left(from) + inner;
}

// Every paragraph wrapper of the document in the internal engine's form, its
// closing tag with it; one pass over the document.
QString WrappersAsTableCells(const QString& document, double pageHeight) {
  if (!document.contains(kWrapperStart)) return document;
  QString out;
  out.reserve(document.size() + document.size() / 4);
  std::vector<bool> openDivs;  // whether each open div is a wrapper
  qsizetype done = 0;
  for (qsizetype i = document.indexOf(u'<'); i >= 0; i = document.indexOf(u'<', i + 1)) {
    const QStringView at = QStringView(document).mid(i);
    const bool closing = at.startsWith(QLatin1String("</div"), Qt::CaseInsensitive);
    if (!closing && !at.startsWith(QLatin1String("<div"), Qt::CaseInsensitive)) continue;
    const qsizetype end = document.indexOf(u'>', i);
    if (end < 0) break;
    if (closing) {
      if (openDivs.empty()) continue;
      const bool wrapper = openDivs.back();
      openDivs.pop_back();
      if (!wrapper) continue;
      out += QStringView(document).mid(done, i - done);
      out += QStringLiteral("</div></td></tr></table>");
    } else {
      const bool wrapper = at.startsWith(kWrapperStart);
      openDivs.push_back(wrapper);
      if (!wrapper) continue;
      out += QStringView(document).mid(done, i - done);
      out += WrapperAsTableCell(document.mid(i, end + 1 - i), pageHeight);
    }
    done = end + 1;
    i = end;
  }
  out += QStringView(document).mid(done);
  return out;
}

QString ChromeArgText(const QString& program, const QStringList& args) {
  QStringList parts{program};
  for (const QString& a : args) parts << (a.contains(u' ') ? QLatin1Char('"') + a + QLatin1Char('"') : a);
  return parts.join(QLatin1Char(' '));
}

// The folder a document's relative names resolve against: the render's base
// folder, else the folder of the document's file.
QString DocumentBaseFolder(const THtmlRender& r) {
  if (!r.BaseFolder.isEmpty() && QFileInfo(r.BaseFolder).isDir()) return QFileInfo(r.BaseFolder).absoluteFilePath();
  return r.LoadMode == 0 ? QFileInfo(r.Source).absolutePath() : QString();
}

// A <base> element naming that folder for a browser that reads the document
// from a work copy elsewhere; empty when there is none.
QString BaseElement(const THtmlRender& r) {
  const QString folder = DocumentBaseFolder(r);
  if (folder.isEmpty()) return QString();
  return QStringLiteral("<base href=\"") +
         QUrl::fromLocalFile(folder + QLatin1Char('/')).toString(QUrl::FullyEncoded).toHtmlEscaped() +
         QStringLiteral("\">");
}

// One headless Chromium run: a screenshot into `png`, or (png empty) the
// document as the browser built it, on standard output. Sizes in CSS pixels.
bool RunChromium(const THtmlRender& r, const QString& htmlFile, const QString& png, int ww, int wh, double scale,
                 QByteArray* dom) {
  const QString program = HtmlBrowserProgram();
  if (program.isEmpty()) {
    Say(r, QStringLiteral("Chromium not found: the browser engines cannot render <") + htmlFile + QLatin1Char('>'));
    return false;
  }
  QTemporaryDir profile(OwnedTempTemplate(TempFolder(), QStringLiteral("chromium")));
  TCommand c;
  c.Program = program;
  c.Arguments = {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                 QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                 QStringLiteral("--no-first-run"), QStringLiteral("--disable-sync"),
                 QStringLiteral("--hide-scrollbars"), QStringLiteral("--user-data-dir=") + profile.path(),
                 // Headless Chromium paints nothing in a window lower than about
                 // 100 CSS pixels: the window is never lower than that, and the
                 // picture is cut to the page afterwards.
                 QStringLiteral("--window-size=%1,%2").arg(ww).arg(std::max(wh, kMinBrowserHeight)),
                 QStringLiteral("--force-device-scale-factor=") + FloatToStrG(scale)};
  if (r.WaitMs > 0) c.Arguments << QStringLiteral("--virtual-time-budget=%1").arg(r.WaitMs);
  if (dom)
    c.Arguments << QStringLiteral("--dump-dom");
  else
    c.Arguments << QStringLiteral("--screenshot=") + png;
  c.Arguments << QUrl::fromLocalFile(QFileInfo(htmlFile).absoluteFilePath()).toString();
  if (!r.CommandFile.isEmpty() && !dom) {
    QFile f(r.CommandFile);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      f.write(ChromeArgText(program, c.Arguments).toUtf8() + '\n');
  }
  const TExecResult result = RunProgram(c, r.TimeoutMs, dom != nullptr);
  if (result.TimedOut) {
    Say(r, QStringLiteral("The browser took longer than %1 s on <").arg(r.TimeoutMs / 1000) + htmlFile +
               QStringLiteral(">: nothing drawn"));
    return false;
  }
  if (dom) *dom = result.StdOut;
  return result.Started;
}

// Headless Chromium lays a page out at least 500 CSS pixels wide whatever
// the window, and its window is higher than a small page: the page itself is
// held to the page's size, and made the box that absolutely placed elements
// (the paragraph wrappers) take their percentages from.
QString BrowserFrameStyle(int ww, int wh, bool noMargins) {
  QString style = QStringLiteral(
                      "<style>html{width:%1px !important;height:%2px !important;position:relative !important;"
                      "overflow:hidden !important}")
                      .arg(ww)
                      .arg(wh);
  if (noMargins)
    style += QStringLiteral(
        "body{overflow:hidden !important;padding:0 !important;margin:0 !important;border-style:none !important}");
  return style + QStringLiteral("</style>");
}

QString WriteTempDocument(const QString& text, const QString& prefix) {
  const QString file = RandomTempFileName(prefix, QStringLiteral(".html"));
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
  f.write(text.toUtf8());
  return file;
}

}  // namespace

QString HtmlBrowserProgram() {
  const QString configured = ReadSettingString(QStringLiteral("main"), QStringLiteral("chrome_exe"), QString());
  if (!configured.isEmpty() && QFileInfo(configured).isExecutable()) return configured;
  return ChromeExePath();
}

void SetHtmlPageBandBytes(qint64 bytes) {
  pageBandBytes = bytes;
}

void SetHtmlPageBudgetPixels(double pixels) {
  maxPagePixels = pixels > 0 ? pixels : kMaxPagePixels;
}

qint64 TakeLargestHtmlPageBitmapBytes() {
  return std::exchange(largestPageBitmapBytes, 0);
}

QSize HtmlLayoutSize(const THtmlRender& r) {
  double w = r.PageWidth, h = r.PageHeight;
  if (IsNearVerticalAngle(r.Angle)) std::swap(w, h);
  if (r.StretchH != 100 && r.StretchH > 0) w = w * 100 / r.StretchH;
  if (r.StretchV != 100 && r.StretchV > 0) h = h * 100 / r.StretchV;
  return QSize(std::clamp(Round(w), 1, kMaxPageSide), std::clamp(Round(h), 1, kMaxPageSide));
}

// ---- engine 0 ----

bool LoadRtfDocument(const QString& file, QTextDocument& document) {
  document.clear();
  QFile f(file);
  // The same budget as an HTML document's.
  if (!f.open(QIODevice::ReadOnly) || f.size() > HtmlPage::kMaxDocumentChars) return false;
  return ReadRtf(f.readAll(), document).Ok;
}

void RenderRichText(const THtmlRender& r) {
  const int s = Scale(r);
  const int wd = r.DestRect.Width(), hd = r.DestRect.Height();
  int w = wd, h = hd;
  if (IsNearVerticalAngle(r.Angle)) std::swap(w, h);
  w = Scaled(w, s, 1, kMaxPageSide);
  h = Scaled(h, s, 1, kMaxPageSide);
  const bool rtf = LowerFileExt(r.Source) == QLatin1String(".rtf");
  const double zoom = (rtf ? r.Dpi / kScreenPpi : 300.0 / kScreenPpi) * s;

  QTextDocument doc;
  if (rtf) {
    if (!LoadRtfDocument(r.Source, doc))
      Say(r, QStringLiteral("Cannot read the RTF file <") + r.Source + QLatin1Char('>'));
  } else {
    QFile f(r.Source);
    if (!f.open(QIODevice::ReadOnly) || f.size() > HtmlPage::kMaxDocumentChars) {
      Say(r, QStringLiteral("Cannot read <") + r.Source + QLatin1Char('>'));
      return;
    }
    doc.setMetaInformation(QTextDocument::DocumentUrl,
                           QUrl::fromLocalFile(DocumentBaseFolder(r) + QLatin1Char('/')).toString());
    const QString html = QString::fromUtf8(f.readAll());
    if (const QString why = HtmlPage::RefusalReason(html); !why.isEmpty()) {
      Say(r, DocumentWords(r, "HTML") + QStringLiteral(" is not drawn: ") + why);
      return;
    }
    doc.setHtml(HtmlPage::BoundedMarkup(html));
  }
  doc.setDocumentMargin(0);
  doc.setTextWidth(w / zoom);
  const auto paint = [&](QImage& bitmap, const QRectF& area) {
    bitmap.fill(ColorToQRgb(r.BackColor));
    QPainter p(&bitmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(bitmap.width() / area.width(), bitmap.height() / area.height());
    p.translate(-area.topLeft());
    p.scale(zoom, zoom);
    doc.drawContents(&p, QRectF(area.topLeft() / zoom, area.size() / zoom));
  };
  if (CompositeTurnedPart(r, QSize(w, h), paint, false)) return;
  // The page goes on the box pixel for pixel (a page held to kMaxPageSide
  // as well), and every page larger than a band is painted in bands where
  // the drawing options allow.
  const TRect src(0, 0, Scaled(wd, s, INT_MIN / 2, INT_MAX / 2), Scaled(hd, s, INT_MIN / 2, INT_MAX / 2));
  const TPagePart part = PartToPaint(r, QSize(w, h), src, true);
  if (!part.Bitmap.isEmpty()) PaintAndComposite(r, part, paint, false);
}

// ---- engine 1 ----

QSizeF RenderHtmlInternal(const THtmlRender& r) {
  QSize size = HtmlLayoutSize(r);
  const int s = Scale(r);
  const double zoom = 29820.0 / kScreenPpi / 100.0 * s;
  size = QSize(std::min(size.width() * s, kMaxPageSide), std::min(size.height() * s, kMaxPageSide));
  if (const QString why = HtmlPage::RefusalReason(r.Source); !why.isEmpty()) {
    Say(r, DocumentWords(r, "HTML") + QStringLiteral(" is not drawn: ") + why);
    return {};
  }
  HtmlPage page(WrappersAsTableCells(WithoutInnerViewportHeights(r.Source), size.height() / zoom), r.BaseFolder, zoom);
  if (!page.IsValid()) return {};
  const QSize laid = page.Layout(size.width(), size.height());
  // In card pixels: the page's own pixels at its render scale. (Through CSS
  // pixels the page's zoom and the browsers' would not give the same size back.)
  const QSizeF content(double(laid.width()) / s, double(laid.height()) / s);
  if (!r.Capture) return content;
  const auto paint = [&](QImage& bitmap, const QRectF& area) {
    bitmap.fill(Qt::white);
    page.Paint(bitmap, area);
  };
  if (CompositeTurnedPart(r, size, paint, true)) return content;
  const TPagePart part = PartToPaint(r, size, TRect(0, 0, size.width(), size.height()), false);
  if (!part.Bitmap.isEmpty()) PaintAndComposite(r, part, paint, true);
  return content;
}

// ---- engines 2 and 3 ----

QSize RenderHtmlExplorer(const THtmlRender& r) {
  QSize size = HtmlLayoutSize(r);
  const int s = Scale(r);
  size = QSize(std::min(size.width() * s, kMaxPageSide), std::min(size.height() * s, kMaxPageSide));
  const double scale = 300.0 / kScreenPpi * s;
  const int ww = std::max(1, Round(size.width() / scale)), wh = std::max(1, Round(size.height() / scale));

  // The browser's page has no margin, padding, border or scroll bars.
  const QString frame = BrowserFrameStyle(ww, wh, true);
  QString text;
  if (r.LoadMode == 0) {
    QFile f(r.Source);
    if (!f.open(QIODevice::ReadOnly) || f.size() > HtmlPage::kMaxDocumentChars) {
      Say(r, QStringLiteral("Cannot read <") + r.Source + QLatin1Char('>'));
      return {};
    }
    text = QString::fromUtf8(f.readAll());
  } else {
    text = r.Source;
  }
  // The work copy stays in the temporary folder; the document's relative
  // picture names resolve against its base folder.
  const QString file = WriteTempDocument(BaseElement(r) + frame + text, QStringLiteral("tmpb"));
  if (file.isEmpty()) return {};
  const QString local = file;

  QSize content;
  if (!r.Capture || r.WantSize) {
    const QString sized = local + QStringLiteral(".size.html");
    QFile f(sized);
    if (f.open(QIODevice::WriteOnly)) {
      f.write((frame + text +
               QStringLiteral("<script>const pvRange=document.createRange();pvRange.selectNodeContents(document.body);"
                              "document.documentElement.setAttribute('data-pv-size',document.body.scrollWidth+'x'+"
                              "Math.ceil(pvRange.getBoundingClientRect().bottom));</script>"))
                  .toUtf8());
      f.close();
      QByteArray dom;
      if (RunChromium(r, sized, QString(), ww, wh, scale, &dom)) {
        const auto m =
            QRegularExpression(QStringLiteral("data-pv-size=\"(\\d+)x(\\d+)\"")).match(QString::fromUtf8(dom));
        if (m.hasMatch()) content = QSize(m.captured(1).toInt(), m.captured(2).toInt());
      }
      QFile::remove(sized);
    }
  }
  if (r.Capture) {
    const QString png = RandomTempFileName(QStringLiteral("temp_"), QStringLiteral(".png"));
    // A screenshot past the page budget is taken at a lower resolution.
    const QSize shotSize = WithinPageBudget(size.width(), size.height());
    const double shotScale = scale * shotSize.width() / size.width();
    if (RunChromium(r, local, png, ww, wh, shotScale, nullptr) && QFileInfo::exists(png)) {
      CompositeShot(r, LoadShot(png, shotSize));
    } else if (r.Log) {
      Say(r, QStringLiteral("The browser left no picture of <") + local + QLatin1Char('>'));
    }
  }
  QFile::remove(local);
  return content;
}

void RenderHtmlChrome(const THtmlRender& r) {
  if (HtmlBrowserProgram().isEmpty()) {
    Say(r, QStringLiteral("Chromium not found: HTMLTEXT with the Chrome engine draws nothing"));
    return;
  }
  QSize size = HtmlLayoutSize(r);
  const int s = Scale(r);
  size = QSize(std::min(size.width() * s, kMaxPageSide), std::min(size.height() * s, kMaxPageSide));
  const double scale = 300.0 / kScreenPpi * s;
  const int ww = std::max(1, Round(size.width() / scale)), wh = std::max(1, Round(size.height() / scale));
  const QString png = RandomTempFileName(QStringLiteral("temp_"), QStringLiteral(".png"));
  // The page runs from a copy beside the document, held to the window's width.
  QFile in(r.Source);
  if (!in.open(QIODevice::ReadOnly) || in.size() > HtmlPage::kMaxDocumentChars) {
    Say(r, QStringLiteral("Cannot read <") + r.Source + QLatin1Char('>'));
    return;
  }
  const QString page = QFileInfo(r.Source).path() + QLatin1Char('/') + QFileInfo(r.Source).completeBaseName() +
                       QStringLiteral("_page.html");
  {
    QFile out(page);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    out.write((BaseElement(r) + BrowserFrameStyle(ww, wh, false)).toUtf8() + in.readAll());
  }
  const QSize shotSize = WithinPageBudget(ww * scale, wh * scale);
  const double shotScale = scale * shotSize.width() / std::max(1.0, std::ceil(ww * scale));
  const bool ran = RunChromium(r, page, png, ww, wh, shotScale, nullptr);
  if (r.CommandFile.isEmpty()) QFile::remove(page);
  if (!ran || !QFileInfo::exists(png)) {
    Say(r, QStringLiteral("The browser left no picture of <") + r.Source + QLatin1Char('>'));
    return;
  }
  CompositeShot(r, LoadShot(png, QSize(Round(ww * shotScale), Round(wh * shotScale))));
}
