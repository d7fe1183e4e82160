// Vector pictures: VECTOR draws an SVG file, LOADPDF a page of a PDF file,
// each by the reader in process or, when the line asks and the settings name
// it, by an outside program.
#include <QFile>
#include <QFileInfo>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DirectiveParams.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/textimage/image/u_ImageDrawing.h"
#include "engine/textimage/image/u_ImageFiles.h"
#include "engine/textimage/image/u_VectorReaders.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Picture.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "platform/BitmapTransforms.h"
#include "platform/DrawBitmap.h"
#include "platform/ImageCodecs.h"

void RegisterVectorHandlers(TDispatchTable& table) {
  PV_REGISTER_A(table, VECTOR);
  PV_REGISTER_AB(table, LOADPDF);
}

namespace {

// Outside converters get this long before they are stopped.
constexpr int kConverterTimeoutMs = 120 * 1000;

// The box of items 2 to 5 in pixels of the target.
TRect ReadBox(TDeck& deck, TDirectiveParams& p, bool onCanvas) {
  p.SubstituteIfBraced(3, 6);
  const double x = deck.ParsePosX(p.PickOr(3, QStringLiteral("0")));
  const double y = deck.ParsePosY(p.PickOr(4, QStringLiteral("0")));
  const double w = deck.ParsePosX(p.PickOr(5, QStringLiteral("100%")));
  const double h = deck.ParsePosY(p.PickOr(6, QStringLiteral("100%")));
  return TRect(deck.UnitsToPixelX(onCanvas, x), deck.UnitsToPixelY(onCanvas, y), deck.UnitsToPixelX(onCanvas, x + w),
               deck.UnitsToPixelY(onCanvas, y + h));
}

// A whole number of a LOADPDF item, labels substituted when it is braced.
int WholeOr(TDirectiveParams& p, int i, int fallback) {
  if (!p.Has(i)) return fallback;
  QString text = p.Item(i).trimmed();
  if (IsBraced(text)) text = p.Substitute(text);
  return StrToIntDef(text.trimmed(), fallback);
}

// The name as written, in the unpacked zip or in the working folder.
QString ResolveVectorFile(const TDeck& deck, const QString& name) {
  if (!name.isEmpty() && QFileInfo(name).isFile()) return QFileInfo(name).absoluteFilePath();
  return FindImageCandidate(name, deck.ZipFolder, deck.WorkFolder);
}

}  // namespace

bool TEngine::ExecVECTOR(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                         int lineIndex) {
  TDirectiveParams p(deck, params, card, lineIndex);
  if (!p.BeginDrawing(ignoreRange)) return false;
  SetEngineText(deck.LineReference(lineIndex));
  const bool onCanvas = card == 0;

  const QString name = SanitizePath(p.PickSubstitutedIfOpenBrace(2));
  const QString ext = ExtractFileExt(name);
  if (ext != QLatin1String(".svg")) {
    LogLine(QStringLiteral("Wrong extension <") + ext + QStringLiteral("> instead of <.svg>"));
    return true;
  }
  QString file = ResolveVectorFile(deck, name);
  const QString bare = ExtractFileName(name);
  if (file.isEmpty()) {
    if (!bare.isEmpty()) LogLine(QStringLiteral("Missing image file <") + bare + QLatin1Char('>'));
    return true;
  }

  const double angle = p.Has(7) ? EvalBracedExpression(p.PickText(UpperCase(p.Item(7))), deck.Counters) : 0;
  const int alpha = p.Has(8) && !p.Item(8).trimmed().isEmpty()
                        ? Round(EvalBracedExpression(p.PickText(UpperCase(p.Item(8))), deck.Counters))
                        : 100;
  bool external = false;
  if (p.Has(9)) {
    const QString flags = ApplyDirectiveFlags(deck, QStringLiteral("VECTOR"), p.PickText(UpperCase(p.Item(9))));
    if (flags.contains(QLatin1Char('E'))) {
      external =
          QFileInfo(ReadSettingString(QStringLiteral("main"), QStringLiteral("inkscape_exe"), QString())).isFile();
      if (!external)
        LogLine(QStringLiteral("Inkscape executable path not set in Config, switching to internal engine"));
    }
  }
  QByteArray data;
  if (!ReadVectorFile(file, data)) {
    LogLine(QStringLiteral("Image corrupted <") + bare + QLatin1Char('>'));
    return true;
  }
  if (p.Has(11)) {
    const QString from = p.Pick(10);
    const QString to = p.Pick(11);
    if (!from.isEmpty()) {
      QString text = QString::fromUtf8(data);
      text.replace(from, to, Qt::CaseInsensitive);
      data = text.toUtf8();
      const QString edited = RandomTempFileName(QStringLiteral("VECTOR_temp"), QStringLiteral(".svg"));
      QFile out(edited);
      if (out.open(QIODevice::WriteOnly) && out.write(data) == data.size()) file = edited;
    }
  }

  if (external) {
    const QString png = InkscapePngName(file);
    if (deck.TempFiles.IndexOf(png) < 0) {
      QString error;
      const bool converted =
          RunInkscape(ReadSettingString(QStringLiteral("main"), QStringLiteral("inkscape_exe"), QString()),
                      ReadSettingBool(QStringLiteral("main"), QStringLiteral("inkscape_old"), false), file, png,
                      kConverterTimeoutMs, &error);
      if (converted) deck.TempFiles.Add(png);
    }
    if (deck.TempFiles.IndexOf(png) >= 0 && QFileInfo::exists(png)) {
      const QChar q(QLatin1Char('"'));
      // The angle is written with "." always: a decimal comma would split the list.
      const QString line = q + p.Item(1) + q + QLatin1Char(',') + q + png + q + QLatin1Char(',') + p.Item(3) +
                           QLatin1Char(',') + p.Item(4) + QLatin1Char(',') + p.Item(5) + QLatin1Char(',') + p.Item(6) +
                           QLatin1Char(',') + FloatToStrG(angle) + QStringLiteral(",PN,") + QString::number(alpha);
      ExecIMAGE(target, deck, line, card, ignoreRange, lineIndex, true);
      SetEngineText(deck.LineReference(lineIndex));
    }
    deck.AddUsedFile(file, QStringLiteral("VECTOR"), lineIndex);
    return true;
  }

  const TRect box = ReadBox(deck, p, onCanvas);
  QSizeF size;
  QString error;
  TRect fitted;
  if (!SvgDocumentSize(data, size, &error)) {
    LogLine(QStringLiteral("Image corrupted <") + bare + QStringLiteral(">: ") + error);
  } else if (FitRectRotated(box, TRect::FromSize(Round(size.width()), Round(size.height())), fitted, 0)) {
    QImage picture;
    if (RenderSvg(data, fitted.Width(), fitted.Height(), angle, picture, &error)) {
      const int cx = fitted.Left + fitted.Width() / 2, cy = fitted.Top + fitted.Height() / 2;
      const TRect dest(cx - picture.width() / 2, cy - picture.height() / 2, cx - picture.width() / 2 + picture.width(),
                       cy - picture.height() / 2 + picture.height());
      TDrawOptions options;
      InitAlphaSpec(options.Alpha);
      options.Alpha.Level = AlphaPercentToLevel(alpha);
      options.Filter = TStretchFilter::Nearest;
      DrawBitmap32Transformed(target.Image, Bitmap32(picture), TRect::FromSize(picture.width(), picture.height()), dest,
                              options);
    } else {
      LogLine(QStringLiteral("Image not drawn <") + bare + QStringLiteral(">: ") + error);
    }
  }
  if (!fitted.IsEmpty()) deck.RecordElementBounds(fitted.Left, fitted.Top, fitted.Right, fitted.Bottom);
  deck.AddUsedFile(file, QStringLiteral("VECTOR"), lineIndex);
  return true;
}

bool TEngine::ExecLOADPDF(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                          int lineIndex, bool boundsAsDrawn) {
  TDirectiveParams p(deck, params, card, lineIndex);
  if (!p.BeginDrawing(ignoreRange)) return false;
  SetEngineText(deck.LineReference(lineIndex));
  const bool onCanvas = card == 0;

  QString name = p.PickSubstitutedIfOpenBrace(2);
  if (name.trimmed().isEmpty()) name = QStringLiteral("deck.pdf");
  if (name.contains(QLatin1Char('\\'))) name = DecodeFileCharCodes(name);
  name = SanitizePath(name);
  const QString file = ResolveVectorFile(deck, name);
  const QString bare = ExtractFileName(name);
  if (file.isEmpty()) {
    if (!bare.isEmpty()) LogLine(QStringLiteral("Missing PDF file <") + bare + QLatin1Char('>'));
    return true;
  }
  TRect box = ReadBox(deck, p, onCanvas);
  if (box.Right == box.Left) ++box.Right;
  if (box.Bottom == box.Top) ++box.Bottom;
  const int page = WholeOr(p, 7, 1);
  const int dpi = WholeOr(p, 8, 300);
  const int angle = WholeOr(p, 9, 0) % 360;
  bool external = false;
  const QString gs = ReadSettingString(QStringLiteral("main"), QStringLiteral("pdf_convert_exe"), QString());
  if (p.Has(10)) {
    const QString flags = ApplyDirectiveFlags(deck, QStringLiteral("LOADPDF"), p.PickText(UpperCase(p.Item(10))));
    if (flags.contains(QLatin1Char('E'))) {
      external = QFileInfo(gs).isFile();
      if (!external)
        LogLine(QStringLiteral("Ghostscript executable path not set in Config, switching to internal engine"));
    }
  }

  QImage pageImage;
  if (external) {
    const QString bmp = RandomTempFileName(QStringLiteral("pdf"), QStringLiteral(".bmp"));
    const QStringList args = {QStringLiteral("-dSAFER"),
                              QStringLiteral("-dBATCH"),
                              QStringLiteral("-dNOPAUSE"),
                              QStringLiteral("-dFirstPage=") + QString::number(page),
                              QStringLiteral("-dLastPage=") + QString::number(page),
                              QStringLiteral("-r") + QString::number(dpi),
                              QStringLiteral("-sDEVICE=bmp16m"),
                              QStringLiteral("-sOutputFile=") + bmp,
                              QFileInfo(file).absoluteFilePath()};
    ExecuteAndWait(gs, args, kConverterTimeoutMs);
    if (QFileInfo::exists(bmp)) pageImage = LoadPicture(bmp).convertToFormat(QImage::Format_RGB32);
    QFile::remove(bmp);
  } else {
    QByteArray data;
    QString error;
    if (ReadVectorFile(file, data) && page > 0) {
      pageImage = RenderPdfPage(data, page, dpi, &error);
      if (pageImage.isNull()) LogLine(QStringLiteral("PDF page not drawn <") + bare + QStringLiteral(">: ") + error);
    }
  }

  if (!pageImage.isNull()) {
    if (angle != 0) {
      const bool side = IsNearVerticalAngle(angle);
      QImage turned(side ? pageImage.height() : pageImage.width(), side ? pageImage.width() : pageImage.height(),
                    QImage::Format_RGB32);
      turned.fill(Qt::white);
      RotateBitmapFree(pageImage, turned, true, false, angle);
      pageImage = turned;
    }
    TDrawOptions options = DeckDrawOptions(deck);
    options.TileScale = 1;
    DrawGraphic(target.Image, pageImage, TRect::FromSize(pageImage.width(), pageImage.height()), box, options);
  }
  deck.RecordElementBounds(box.Left, box.Top, box.Right, box.Bottom);
  return true;
}
