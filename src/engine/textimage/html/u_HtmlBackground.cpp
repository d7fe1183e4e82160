// The B flag of HTMLTEXT: the part of the card under the text box becomes the
// page's background picture, so that an engine which paints an opaque page
// still shows the card beneath the text.
#include <QFile>
#include <QImage>
#include <utility>

#include "deck/u_TDeck.h"
#include "deck/u_DrawState.h"
#include "engine/textimage/html/u_HtmlCompose.h"
#include "engine/textimage/image/u_ImageDrawing.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Function_Picture.h"
#include "foundation/u_Math.h"
#include "foundation/u_TColor.h"
#include "platform/BitmapTransforms.h"
#include "platform/Compositor.h"
#include "platform/GdiFont.h"

bool MakeHtmlBackgroundImage(const QImage& target, const TRect& box, const TDeck& deck, const TDrawState& style,
                             QString& fileName, THtmlBackgroundCorners& corners, bool mirrorV, bool mirrorH,
                             TColor fill, double divisor, double turnAngle) {
  // Cleared first and set at the very end, so any failure in between leaves the name empty.
  fileName.clear();
  if (divisor <= 0 || target.isNull()) return false;
  // Oversampled against the box (the page is drawn at the engine's zoom); a
  // box taken from a wild script value must not allocate without bound.
  const double wd = box.Width() * 1.004 / divisor, hd = box.Height() * 1.004 / divisor;
  // Written as a negated test so that a NaN size fails too, and done in double before rounding to
  // int could overflow.
  if (!(wd >= 1 && hd >= 1) || wd * hd > double(kMaxHtmlBackgroundPixels)) return false;
  // A box 500 pixels wide with divisor 2 becomes 251.
  const int w = Round(wd), h = Round(hd);
  if (w < 1 || h < 1) return false;

  const QString file = RandomTempFileName(QStringLiteral("temp"), QStringLiteral(".bmp"));
  QImage first(w, h, QImage::Format_RGB32);
  if (first.isNull()) return false;
  first.fill(ColorToQRgb(fill));
  TDrawOptions options = UnkeyedDrawOptions(deck, style);
  InitAlphaSpec(options.Alpha);
  // The card's pixels are finished, so keying, tinting and adjustment are switched off and the
  // mirroring is taken from the arguments.
  options.UseKey = false;
  options.TintText.clear();
  options.AdjustText.clear();
  options.FlipH = mirrorH;
  options.FlipV = mirrorV;
  options.UseQuad = false;
  DrawGraphic(first, target, box, TRect(0, 0, w, h), options);

  QImage result = first;
  // 360 alone means not turned; any other angle, 0 included, goes through the rotation. The fresh
  // bitmap has the same size, so it is filled first for the corners the turned picture leaves
  // bare.
  if (turnAngle != 360) {
    QImage turned(w, h, QImage::Format_RGB32);
    if (turned.isNull()) return false;
    turned.fill(ColorToQRgb(fill));
    RotateBitmap(first, turned, false, turnAngle, false);
    result = turned;
  }
  if (result.width() < 1 || result.height() < 1) return false;
  // Corners are read after the turn, so they can hold the fill colour.
  const int rw = result.width() - 1, rh = result.height() - 1;
  corners = {QRgbToColor(result.pixel(0, 0)), QRgbToColor(result.pixel(rw, 0)), QRgbToColor(result.pixel(0, rh)),
             QRgbToColor(result.pixel(rw, rh))};
  if (!result.convertToFormat(QImage::Format_RGB888).save(file, "BMP") || !QFile::exists(file)) return false;
  fileName = file;
  return true;
}

void HtmlBackgroundSize(int engine, int boxWidth, int boxHeight, double angle, double factor, double& width,
                        double& height) {
  if (IsNearVerticalAngle(angle)) std::swap(boxWidth, boxHeight);
  const double s = HtmlScaleFactor(engine), perScreen = 300.0 / GdiScreenPixelsPerInch;
  // With scale 1 and factor 1, a box 625 wide is divided by 300 / 96 = 3.125 and becomes 200.
  width = s * boxWidth * factor / perScreen;
  height = s * boxHeight * factor / perScreen;
}

bool FitHtmlBackgroundToCss(const QString& fileName, double width, double height) {
  const int w = Round(width), h = Round(height);
  // The product is taken in double, since w * h could exceed an int.
  if (!(w >= 1 && h >= 1) || double(w) * h > double(kMaxHtmlBackgroundPixels)) return false;
  QImage picture;
  // The picture is loaded whole before the same file is overwritten; its proportions give way to
  // the asked size.
  if (!picture.load(fileName, "BMP")) return false;
  return picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_RGB888)
      .save(fileName, "BMP");
}
