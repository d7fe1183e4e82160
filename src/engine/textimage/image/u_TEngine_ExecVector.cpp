// Vector pictures: VECTOR draws an SVG file, LOADPDF a page of a PDF file,
// each by the reader in process or, when the line asks and the settings name
// it, by an outside program.
#include <QFile>
#include <QFileInfo>

#include "deck/u_DrawState.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DirectiveParams.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/textimage/image/u_ImageDrawing.h"
#include "engine/textimage/image/u_ImageFiles.h"
#include "engine/textimage/image/u_VectorReaders.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_FileRead.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Files.h"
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

// Turns an SVG document or a PDF page into a bitmap and draws it on the target. VECTOR renders at
// the exact size the picture will have in its box, so it is not scaled again, while LOADPDF
// renders at a chosen resolution and stretches the page over its box. The outside way of VECTOR
// makes a PNG, remembers it in deck.TempFiles and passes it to ExecIMAGE; that of LOADPDF makes a
// BMP which is loaded and deleted at once. After BeginDrawing has accepted the line both return
// true, even when no picture comes out.
void RegisterVectorHandlers(TDispatchTable& table) {
  PV_REGISTER_A(table, VECTOR);
  PV_REGISTER_AB(table, LOADPDF);
}

namespace {

// Outside converters get this long before they are stopped.
constexpr int kConverterTimeoutMs = 120 * 1000;

// The box of items 2 to 5 in pixels of the target.
TRect ReadBox(TLineContext& ctx, TDirectiveParams& p, bool onCanvas) {
  // Left, top, width and height are taken from items 3 to 6, with braces substituted first.
  // Missing items give the full area.
  p.SubstituteIfBraced(3, 6);
  const double x = ctx.ParsePosX(p.PickOr(3, QStringLiteral("0")));
  const double y = ctx.ParsePosY(p.PickOr(4, QStringLiteral("0")));
  const double w = ctx.ParsePosX(p.PickOr(5, QStringLiteral("100%")));
  const double h = ctx.ParsePosY(p.PickOr(6, QStringLiteral("100%")));
  // The right and bottom edges are converted from x + w and y + h, not from the width and height
  // alone. Two boxes that touch in units then share a pixel edge, where separately rounded widths
  // could leave a gap or an overlap.
  return TRect(ctx.UnitsToPixelX(onCanvas, x), ctx.UnitsToPixelY(onCanvas, y), ctx.UnitsToPixelX(onCanvas, x + w),
               ctx.UnitsToPixelY(onCanvas, y + h));
}

// The largest rectangle of the size's aspect centred in the box; empty when
// either has no area.
TRect FitAspect(const TRect& box, const QSizeF& size) {
  // The size test is written as a negated "greater than", so a size that is not a number also
  // gives an empty rectangle.
  if (box.IsEmpty() || !(size.width() > 0 && size.height() > 0)) return TRect();
  // The smaller ratio is the one at which both sides fit. A 50 x 50 picture in a 200 x 100 box has
  // ratios 4 and 2, becomes 100 x 100 and starts 50 pixels in from the left. A very thin picture
  // can round to a side of 0, so callers have to test the result for emptiness.
  const double scale = std::min(box.Width() / size.width(), box.Height() / size.height());
  const int w = Round(size.width() * scale), h = Round(size.height() * scale);
  const int left = box.Left + (box.Width() - w) / 2, top = box.Top + (box.Height() - h) / 2;
  return TRect(left, top, left + w, top + h);
}

// The largest part of the source of the box's aspect, centred in it.
QRectF CropToAspect(const QRectF& source, const TRect& box) {
  if (box.IsEmpty() || !(source.width() > 0 && source.height() > 0)) return source;
  // Source units per box pixel; the smaller ratio keeps one side of the source whole and trims the
  // other. A source of 100 x 50 for a 50 x 50 box has ratios 2 and 1, so the middle 50 x 50 is
  // kept, from 25 to 75 across.
  const double scale = std::min(source.width() / box.Width(), source.height() / box.Height());
  const double w = box.Width() * scale, h = box.Height() * scale;
  return QRectF(source.center().x() - w / 2, source.center().y() - h / 2, w, h);
}

// A whole number of a LOADPDF item, labels substituted when it is braced.
int WholeOr(TDirectiveParams& p, int i, int fallback) {
  // A missing item and a text that is not a whole number both give the fallback, without a log
  // line.
  if (!p.Has(i)) return fallback;
  QString text = p.Item(i).trimmed();
  if (IsBraced(text)) text = p.Substitute(text);
  return StrToIntDef(text.trimmed(), fallback);
}

// The name as IMAGE finds it: against the script's folder first, then in
// the unpacked zip; never against the current folder.
QString ResolveVectorFile(const TDeck& deck, const QString& name) {
  return FindImageCandidate(name, deck.ZipFolder, deck.WorkFolder);
}

}  // namespace

// Checks the name, reads the flags, prepares the SVG text, then takes one of two ways: the outside
// program with ExecIMAGE, or the internal renderer. Changes to the text and to items 5 and 6 come
// before that split because both ways depend on them.
bool TEngine::ExecVECTOR(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                         int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.BeginDrawing(ignoreRange, Style())) return false;
  SetEngineText(deck.LineOrigin(lineIndex));
  const bool onCanvas = card == 0;

  QString name;
  QString elementId;
  // The element id is split off before the extension is tested, so that a reference to one element
  // still ends in .svg.
  const bool namesElement = SplitSvgElementRef(SanitizePath(p.PickSubstitutedIfOpenBrace(2)), name, elementId);
  const QString ext = ExtractFileExt(name);
  if (ext != QLatin1String(".svg")) {
    LogLine(QStringLiteral("Wrong extension <") + ext + QStringLiteral("> instead of <.svg>"));
    return true;
  }
  if (namesElement && !IsValidSvgElementId(elementId)) {
    LogLine(QStringLiteral("Invalid SVG element id <") + elementId + QLatin1Char('>'));
    return true;
  }
  QString file = ResolveVectorFile(deck, name);
  const QString bare = ExtractFileName(name);
  if (file.isEmpty()) {
    if (!bare.isEmpty()) LogLine(QStringLiteral("Missing image file <") + bare + QLatin1Char('>'));
    return true;
  }

  const double angle = p.Has(7) ? EvalBracedExpression(p.PickText(UpperCase(p.Item(7))), Line().Values().Counters) : 0;
  // Opacity in percent. A missing or blank item means 100, fully opaque.
  const int alpha = p.Has(8) && !p.Item(8).trimmed().isEmpty()
                        ? Round(EvalBracedExpression(p.PickText(UpperCase(p.Item(8))), Line().Values().Counters))
                        : 100;
  bool external = false;
  QString flags;
  if (p.Has(9)) flags = ApplyDirectiveFlags(BuildRun(), QStringLiteral("VECTOR"), p.PickText(UpperCase(p.Item(9))));
  TSvgPart part;
  part.ElementId = elementId;
  part.MirrorH = flags.contains(QLatin1Char('H'));
  part.MirrorV = flags.contains(QLatin1Char('V'));
  const bool cropToBox = flags.contains(QLatin1Char('C'));
  const bool cropPercent = flags.contains(QLatin1Char('O'));
  // A part of the document (an element, a crop, a mirror) is always drawn
  // by the internal renderer: the outside program draws whole documents.
  const bool wholeDocument = !namesElement && !part.MirrorH && !part.MirrorV && !cropToBox && !cropPercent;
  // Flag M: the picture's transparency filled with the colour or gradient
  // of parameter 10 (in place of the texts to replace).
  const QString maskFill = flags.contains(QLatin1Char('M')) && p.Has(10) ? p.SubstitutedPick(10).trimmed() : QString();
  // A mask fill also rules out the outside program, because it is applied to the rendered bitmap
  // near the end of this method. If the configured path is not an existing file, the line is still
  // drawn internally.
  if (flags.contains(QLatin1Char('E')) && wholeDocument && maskFill.isEmpty()) {
    external = QFileInfo(ReadSettingString(QStringLiteral("main"), QStringLiteral("inkscape_exe"), QString())).isFile();
    if (!external) LogLine(QStringLiteral("Inkscape executable path not set in Config, switching to internal engine"));
  }
  QByteArray data;
  if (!ReadVectorFile(file, data)) {
    LogLine(QStringLiteral("Image corrupted <") + bare + QLatin1Char('>'));
    return true;
  }
  // Parameter 10 has two uses: the fill colour under flag M, or the text to look for. A fill that
  // is not blank switches the replacement off.
  if (p.Has(11) && maskFill.isEmpty()) {
    const QString from = p.Pick(10);
    const QString to = p.Pick(11);
    // Replacing an empty text would insert the new one around every character of the document.
    if (!from.isEmpty()) {
      QString text = QString::fromUtf8(data);
      text.replace(from, to, Qt::CaseInsensitive);
      data = text.toUtf8();
      // The internal renderer works from data, but the outside program reads from disk, so the
      // edited text is also saved and file is pointed at that copy once it is completely written.
      const QString edited = RandomTempFileName(QStringLiteral("VECTOR_temp"), QStringLiteral(".svg"));
      QFile out(edited);
      if (out.open(QIODevice::WriteOnly) && out.write(data) == data.size()) file = edited;
    }
  }

  // Empty width and height: the picture at the size it declares, at the
  // deck's DPI.
  if (p.Has(6) && p.Item(5).isEmpty() && p.Item(6).isEmpty()) {
    QString width, height, error;
    // Measures the named element, or the document when no element is named. Without a size there
    // is no box to draw in, so the line ends here.
    if (!SvgNaturalLengths(data, elementId, width, height, &error)) {
      LogLine(QStringLiteral("Image not drawn <") + bare + QStringLiteral(">: ") + error);
      return true;
    }
    // Written back into the items because both ways read them from there: ReadBox for the internal
    // one, the line built for ExecIMAGE for the outside one.
    p.SetItem(5, width);
    p.SetItem(6, height);
  }

  if (external) {
    const QString png = InkscapePngName(file);
    // TempFiles serves as a cache: a PNG already listed is used again without starting the
    // program, so an SVG repeated on many cards is converted once. A failed conversion is not
    // listed and is tried again the next time.
    if (deck.TempFiles.IndexOf(png) < 0) {
      QString error;
      const bool converted =
          RunInkscape(ReadSettingString(QStringLiteral("main"), QStringLiteral("inkscape_exe"), QString()),
                      ReadSettingBool(QStringLiteral("main"), QStringLiteral("inkscape_old"), false), file, png,
                      kConverterTimeoutMs, &error);
      if (converted)
        deck.TempFiles.Add(png);
      else
        LogLine(QStringLiteral("Image not drawn <") + bare + QStringLiteral(">: ") + error);
    }
    // Being listed is not enough, as the file may have been deleted since it was made.
    if (deck.TempFiles.IndexOf(png) >= 0 && QFileInfo::exists(png)) {
      // Item 1 and the PNG path are quoted because either may contain commas. Items 3 to 6 go on
      // as text, since ExecIMAGE works out the position and size itself.
      const QChar q(QLatin1Char('"'));
      // The angle is written with "." always: a decimal comma would split the list.
      const QString line = q + p.Item(1) + q + QLatin1Char(',') + q + png + q + QLatin1Char(',') + p.Item(3) +
                           QLatin1Char(',') + p.Item(4) + QLatin1Char(',') + p.Item(5) + QLatin1Char(',') + p.Item(6) +
                           QLatin1Char(',') + FloatToStrG(angle) + QStringLiteral(",PN,") + QString::number(alpha);
      ExecIMAGE(target, deck, line, card, ignoreRange, lineIndex, true);
      SetEngineText(deck.LineOrigin(lineIndex));
    }
    deck.AddUsedFile(file, QStringLiteral("VECTOR"), lineIndex);
    return true;
  }

  // From here on the internal way. An empty fitted rectangle means that no place was found for the
  // picture, and then no bounds are recorded.
  const TRect box = ReadBox(Line(), p, onCanvas);
  QString error;
  TRect fitted;
  QImage picture;
  bool rendered = false;
  if (wholeDocument) {
    QSizeF size;
    // The document's own size is needed first, to find the largest fit in the box. That fit is
    // made for angle 0 and the turn is left to RenderSvg.
    if (!SvgDocumentSize(data, size, &error)) {
      LogLine(QStringLiteral("Image corrupted <") + bare + QStringLiteral(">: ") + error);
    } else if (FitRectRotated(box, TRect::FromSize(Round(size.width()), Round(size.height())), fitted, 0)) {
      rendered = RenderSvg(data, fitted.Width(), fitted.Height(), angle, picture, &error);
      if (!rendered) LogLine(QStringLiteral("Image not drawn <") + bare + QStringLiteral(">: ") + error);
    }
  } else if (!SvgPartBounds(data, elementId, part.Source, &error)) {
    LogLine(QStringLiteral("Image not drawn <") + bare + QStringLiteral(">: ") + error);
  } else {
    // The percentage crop comes before the crop to the box: its shares refer to the full bounds,
    // and flag C then trims what is left. Without item 15 flag O crops nothing.
    if (cropPercent && p.Has(15)) {
      // A share of the picture, from a percentage; an empty one is its default.
      const auto percent = [&](int i, double fallback) {
        const QString text = p.SubstitutedPick(i).trimmed();
        return (text.isEmpty() ? fallback : EvalBracedExpression(text, Line().Values().Counters)) / 100;
      };
      // A copy is kept because all four shares refer to the uncropped bounds. With bounds 200
      // wide, 25 in item 12 and 50 in item 14, the part starts 50 further right and is 100 wide.
      const QRectF whole = part.Source;
      part.Source = QRectF(whole.x() + whole.width() * percent(12, 0), whole.y() + whole.height() * percent(13, 0),
                           whole.width() * percent(14, 100), whole.height() * percent(15, 100));
    }
    if (cropToBox) part.Source = CropToAspect(part.Source, box);
    // A source cropped to the shape of the box fills it exactly; any other is fitted inside it
    // with its own proportions.
    fitted = cropToBox ? box : FitAspect(box, part.Source.size());
    // The renderer is not called for an empty rectangle. In that case error has no text from it,
    // which is why the message below brings its own.
    rendered = !fitted.IsEmpty() && RenderSvgPart(data, part, fitted.Width(), fitted.Height(), angle, picture, &error);
    if (!rendered)
      LogLine(QStringLiteral("Image not drawn <") + bare + QStringLiteral(">: ") +
              (fitted.IsEmpty() ? QStringLiteral("the picture or its area has no size") : error));
  }
  if (rendered) {
    // A turned picture can be larger than the fitted rectangle, so it is centred on it at its own
    // size. A picture 140 wide over a fitted span of 0 to 100 goes from -20 to 120.
    const int cx = fitted.Left + fitted.Width() / 2, cy = fitted.Top + fitted.Height() / 2;
    const TRect dest(cx - picture.width() / 2, cy - picture.height() / 2, cx - picture.width() / 2 + picture.width(),
                     cy - picture.height() / 2 + picture.height());
    TDrawOptions options;
    InitAlphaSpec(options.Alpha);
    options.Alpha.Level = AlphaPercentToLevel(alpha);
    // Source and destination have the same size, so taking the nearest pixel copies the rendering
    // unchanged.
    options.Filter = TStretchFilter::Nearest;
    const Bitmap32 drawn =
        maskFill.isEmpty() ? Bitmap32(picture) : MaskFilled(Line(), Style(), Bitmap32(picture), maskFill);
    DrawBitmap32Transformed(target.Image(), drawn, TRect::FromSize(picture.width(), picture.height()), dest, options);
  }
  // These are the bounds before any turn, and they are recorded even if rendering failed after the
  // fit.
  if (!fitted.IsEmpty()) RecordElementBounds(deck, fitted.Left, fitted.Top, fitted.Right, fitted.Bottom);
  deck.AddUsedFile(file, QStringLiteral("VECTOR"), lineIndex);
  return true;
}

// The page is stretched over the whole box, so its proportions are those of the box, not of the
// paper.
bool TEngine::ExecLOADPDF(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                          int lineIndex, bool boundsAsDrawn) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.BeginDrawing(ignoreRange, Style())) return false;
  SetEngineText(deck.LineOrigin(lineIndex));
  const bool onCanvas = card == 0;

  QString name = p.PickSubstitutedIfOpenBrace(2);
  if (name.trimmed().isEmpty()) name = QStringLiteral("deck.pdf");
  // Character codes are decoded before SanitizePath, so that it works on the real name.
  if (name.contains(QLatin1Char('\\'))) name = DecodeFileCharCodes(name);
  name = SanitizePath(name);
  const QString file = ResolveVectorFile(deck, name);
  const QString bare = ExtractFileName(name);
  if (file.isEmpty()) {
    if (!bare.isEmpty()) LogLine(QStringLiteral("Missing PDF file <") + bare + QLatin1Char('>'));
    return true;
  }
  // Read by this run from now on: no output of the run replaces it.
  deck.AddUsedFile(file, QStringLiteral("LOADPDF"), lineIndex);
  TRect box = ReadBox(Line(), p, onCanvas);
  // A box without width or height is widened to one pixel: 40 to 40 becomes 40 to 41.
  if (box.Right == box.Left) ++box.Right;
  if (box.Bottom == box.Top) ++box.Bottom;
  const int page = WholeOr(p, 7, 1);
  const int dpi = WholeOr(p, 8, 300);
  // The remainder keeps its sign: 450 becomes 90 and -90 stays -90. A full turn becomes 0 and
  // skips the turning below.
  const int angle = WholeOr(p, 9, 0) % 360;
  // Neither engine can draw these: the line says why instead of drawing
  // nothing in silence (page) or blaming a page that exists (resolution).
  QString refusal;
  if (page < 1)
    refusal = QStringLiteral("no page ") + QString::number(page) + QStringLiteral(", pages are counted from 1");
  else if (dpi < 1)
    refusal = QStringLiteral("the resolution ") + QString::number(dpi) + QStringLiteral(" DPI is not above 0");
  // A refused page still takes up its place: the box is recorded although nothing is drawn in it.
  if (!refusal.isEmpty()) {
    LogLine(QStringLiteral("PDF page not drawn <") + bare + QStringLiteral(">: ") + refusal);
    RecordElementBounds(deck, box.Left, box.Top, box.Right, box.Bottom);
    return true;
  }
  bool external = false;
  const QString gs = ReadSettingString(QStringLiteral("main"), QStringLiteral("pdf_convert_exe"), QString());
  if (p.Has(10)) {
    const QString flags = ApplyDirectiveFlags(BuildRun(), QStringLiteral("LOADPDF"), p.PickText(UpperCase(p.Item(10))));
    if (flags.contains(QLatin1Char('E'))) {
      external = QFileInfo(gs).isFile();
      if (!external)
        LogLine(QStringLiteral("Ghostscript executable path not set in Config, switching to internal engine"));
    }
  }

  QImage pageImage;
  if (external) {
    // First and last page are the same, so the program writes a single picture. Whether it worked
    // is judged by the BMP being there, and the random name keeps a file of an earlier call from
    // being taken for the new one.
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
    if (ReadVectorFile(file, data)) {
      pageImage = RenderPdfPage(data, page, dpi, &error);
    } else {
      // ReadVectorFile gives no reason when it fails, so one is looked for afterwards, with a
      // general text if none is found.
      error = OutsideFileProblem(file, kMaxVectorFileBytes);
      if (error.isEmpty()) error = QStringLiteral("the file cannot be read");
    }
    if (pageImage.isNull()) LogLine(QStringLiteral("PDF page not drawn <") + bare + QStringLiteral(">: ") + error);
  }

  if (!pageImage.isNull()) {
    if (angle != 0) {
      // For an angle on its side the canvas swaps width and height: a 600 x 800 page gets one of
      // 800 x 600. Other angles keep the page's size. White fills the corners that the turned page
      // does not cover.
      const bool side = IsNearVerticalAngle(angle);
      QImage turned(side ? pageImage.height() : pageImage.width(), side ? pageImage.width() : pageImage.height(),
                    QImage::Format_RGB32);
      turned.fill(Qt::white);
      RotateBitmapFree(pageImage, turned, true, false, angle);
      pageImage = turned;
    }
    TDrawOptions options = DeckDrawOptions(deck, BuildRun());
    options.TileScale = 1;
    DrawGraphic(target.Image(), pageImage, TRect::FromSize(pageImage.width(), pageImage.height()), box, options);
  }
  RecordElementBounds(deck, box.Left, box.Top, box.Right, box.Bottom);
  return true;
}
