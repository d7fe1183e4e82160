// HTMLTEXT: an HTML text of the script line composed into a page and drawn
// into a box of the card by one of the engines.
#include <QDir>
#include <QFileInfo>

#include "deck/u_TDeck.h"
#include "engine/build/shapes/u_ShapeFrame.h"
#include "engine/build/u_DirectiveFlags.h"
#include "engine/build/u_DispatchTable.h"
#include "engine/build/u_TEngine.h"
#include "engine/textimage/html/u_HtmlCompose.h"
#include "engine/textimage/html/u_HtmlRender.h"
#include "engine/textimage/image/u_ImageDrawing.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Function_Picture.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_StrCase.h"
#include "platform/GdiFont.h"
#include "platform/ImageCodecs.h"

namespace {

struct THtmlTextFlags {
  int Engine = 1;
  int RenderScale = 0;
  bool Transparent = false, MirrorH = false, MirrorV = false;
  bool Vertical = false, InTagsToo = false, ScalePictures = false, Keep = false, SpansToDivs = false;
  bool FontSequence = false;
  bool Background = false;
  int WaitMs = 0;
  int LoadMode = 0;
};

THtmlTextFlags ReadFlags(const QString& letters) {
  THtmlTextFlags f;
  f.Engine = int(DMBase().HtmlEngine);
  auto has = [&](char c) { return letters.contains(QLatin1Char(c)); };
  // Later tests win: K over I over E over A.
  if (has('A')) f.Engine = heInternal;
  if (has('E')) f.Engine = heBrowser;
  if (has('I')) f.Engine = heRichText;
  if (has('K')) f.Engine = heChrome;
  if (has('2')) f.RenderScale = 2;
  if (has('4')) f.RenderScale = 4;
  if (has('8')) f.RenderScale = 8;
  f.Transparent = has('T');
  f.MirrorH = has('H');
  f.MirrorV = has('V');
  f.Vertical = has('R');
  f.InTagsToo = has('O');
  f.ScalePictures = has('M');
  f.Keep = has('Y');
  f.SpansToDivs = has('D');
  f.FontSequence = has('U');
  f.Background = has('B');
  f.WaitMs = 100 * CountChar(letters, QLatin1Char('W'));
  if (has('Z'))
    f.LoadMode = 1;
  else if (has('X'))
    f.LoadMode = 2;
  else if (has('Q'))
    f.LoadMode = 3;
  return f;
}

}  // namespace

bool TEngine::ExecHTMLTEXT(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                           int variant, int lineIndex) {
  TShapeFrame line(target, deck, params, card, lineIndex);
  if (!line.Begin(ignoreRange)) return false;
  const bool onCanvas = card == 0;
  auto logLine = [&](const QString& message) {
    if (Log()) Log()->Add(deck.LineReference(lineIndex) + QStringLiteral(": ") + message);
  };

  // 1. The text.
  QString text = line.Item(2);
  if (text.startsWith(QChar(171)) && text.endsWith(QChar(187))) text = line.Substitute(text);
  text = DecodeHtmlCharCodes(PickSequenceItem(line.Range(), text, card, deck.SequenceByDeck(lineIndex)));
  if (text.contains(deck.Run.ExprHtmlStart) && text.contains(deck.Run.ExprHtmlEnd))
    text = SubstituteLabelsInMarkup(text, card, variant, &deck.Labels(), deck.Counters, deck.Run.ExprHtmlStart,
                                    deck.Run.ExprHtmlEnd);
  text = LeadingBlanksToNbsp(text);

  // 2. Flags.
  const QString letters =
      line.Count() >= 9 ? ApplyDirectiveFlags(deck, QStringLiteral("HTMLTEXT"), UpperCase(line.Pick(9))) : QString();
  THtmlTextFlags flags = ReadFlags(letters);
  if (flags.Vertical) text = VerticalText(text, true);
  if ((flags.Engine == heBrowser || flags.Engine == heChrome) && HtmlBrowserProgram().isEmpty()) {
    logLine(QStringLiteral("Chromium not found, the internal HTML engine is used"));
    flags.Engine = heInternal;
  }

  // 3. Alpha.
  TAlphaSpec alpha;
  InitAlphaSpec(alpha);
  if (line.Count() >= 10 && !line.Item(10).trimmed().isEmpty()) {
    QString a = line.Item(10);
    if (a.contains(QLatin1Char('{'))) a = line.Substitute(a);
    alpha = deck.ParseAlphaSpec(a);
  }

  // 4, 5. Fonts, separator, stretch.
  QString f1 = line.Has(11) ? line.Pick(11) : QString();
  if (f1.contains(QLatin1Char('{'))) f1 = line.Substitute(f1);
  if (!f1.isEmpty() && deck.IndexOfHtmlFont(f1) < 0)
    logLine(QStringLiteral("Font tag <") + f1 + QStringLiteral("> not found"));
  QString f2 = line.Has(12) ? (flags.FontSequence ? line.Item(12) : line.Pick(12)) : QString();
  if (!flags.FontSequence && !f2.isEmpty() && deck.IndexOfHtmlFont(f2) < 0)
    logLine(QStringLiteral("Font tag <") + f2 + QStringLiteral("> not found"));
  if (DMBase().HtmlNo2Font && SameText(f1, f2)) f2.clear();
  QString separator = line.Has(13) ? line.Substitute(line.Pick(13)) : QString();
  if (separator.isEmpty()) separator = QStringLiteral("<br>");
  const double stretchH = line.Has(14) ? StrToFloatDef(line.Pick(14), 100) : 100;
  const double stretchV = line.Has(15) ? StrToFloatDef(line.Pick(15), 100) : 100;

  // 8. The box.
  for (int i = 3; i <= 6; ++i) line.SubstituteIfBraced(i);
  const double x = deck.ParsePosX(line.Pick(3)), y = deck.ParsePosY(line.Pick(4));
  double w = deck.ParsePosX(line.Pick(5)), h = deck.ParsePosY(line.Pick(6));
  if (w < 0) {
    w = -w;
    flags.MirrorH = true;
  }
  if (h < 0) {
    h = -h;
    flags.MirrorV = true;
  }
  const int l = deck.UnitsToPixelX(onCanvas, x), t = deck.UnitsToPixelY(onCanvas, y);
  const int r = deck.UnitsToPixelX(onCanvas, x + w), b = deck.UnitsToPixelY(onCanvas, y + h);
  const int wp = deck.SizeToPixelX(onCanvas, w), hp = deck.SizeToPixelY(onCanvas, h);

  if (text.isEmpty()) {
    deck.SetTextBounds(TRect(l, t, l, t));
    deck.RecordElementBounds(l, t, r, b);
    return true;
  }

  // 9, 10. Background colour and angle.
  line.SubstituteIfBraced(7);
  QString back = line.Has(7) ? line.Pick(7) : QString();
  if (back.trimmed().isEmpty()) back = QStringLiteral("#FFFFFF");
  deck.SetFontBackColor(back);
  const bool gradient = IsMultiColor(back);
  const QString backColorText = gradient ? deck.NearColor(QString(), QString()) : back;
  const TColor backColor = deck.ParseColor(backColorText);
  line.SubstituteIfBraced(8);
  double angle = line.Has(8) && !line.Item(8).isEmpty() ? line.Evaluate(8) : 0;
  // Bounded: an angle far below zero is brought up in one step.
  if (angle < 0) angle += 360.0 * std::ceil(-angle / 360.0);

  // 12. Keys, paragraph and main fonts.
  text = ApplyParagraphFonts(deck, text, card, f1, f2, separator, flags.FontSequence, Log(), lineIndex);

  // B: the card under the box as the page's background picture.
  QString backgroundFile;
  double backgroundWidth = 0, backgroundHeight = 0;
  if (flags.Background) {
    const QImage& image = target.Image;
    const TColor fill = image.valid(l, t) ? QRgbToColor(image.pixel(l, t)) : backColor;
    THtmlBackgroundCorners corners;
    const double divisor = 300.0 / GdiScreenPixelsPerInch / 4;
    if (MakeHtmlBackgroundImage(image, TRect(l, t, r, b), deck, backgroundFile, corners, flags.MirrorV, flags.MirrorH,
                                fill, divisor, 360 - angle)) {
      WriteBmpDpi(backgroundFile, deck.Geometry.Dpi);
      if (!flags.Keep) deck.TempFiles.Add(backgroundFile);
      HtmlBackgroundSize(flags.Engine, r - l, b - t, angle, deck.Run.HtmlBFactor, backgroundWidth, backgroundHeight);
    } else {
      logLine(QStringLiteral("Cannot make the background picture of the box"));
    }
  }

  // 15.1. The drawn document.
  THtmlPass pass;
  pass.Engine = flags.Engine;
  pass.MainFont = f1;
  pass.LayoutWidth = IsNearVerticalAngle(angle) ? hp : wp;
  pass.Wrappers = true;
  pass.InTagsToo = flags.InTagsToo;
  pass.ScalePictures = flags.ScalePictures;
  pass.SpansToDivs = flags.SpansToDivs;
  QString document = ComposeHtmlPass(deck, target, text, pass);
  document = WrapHtmlBody(document, flags.Engine, backColorText, flags.Background, backgroundFile, backgroundWidth,
                          backgroundHeight);

  // Document files.
  const QString folder = deck.WorkFolder;
  QString file;
  const bool asText = flags.Engine == heInternal || (flags.Engine == heBrowser && flags.LoadMode != 0);
  if (!asText || flags.Keep) {
    file = SaveTempHtml(document, folder, deck.Geometry.UseTemp, card, false);
    if (file.isEmpty()) logLine(QStringLiteral("Cannot write the HTML work file"));
    const bool temporary = flags.Engine == heRichText || (!asText && !flags.Keep);
    if (!file.isEmpty() && temporary) deck.TempFiles.Add(file);
  }

  THtmlRender render;
  render.Target = &target.Image;
  render.BaseFolder = folder.isEmpty() ? QDir::currentPath() : folder;
  render.DestRect = TRect(l, t, r, b);
  render.BackColor = backColor;
  render.Angle = angle;
  render.StretchH = stretchH;
  render.StretchV = stretchV;
  render.PageWidth = wp;
  render.PageHeight = hp;
  render.Dpi = deck.Geometry.Dpi;
  render.RenderScale = flags.RenderScale;
  render.WaitMs = flags.WaitMs;
  render.LoadMode = flags.LoadMode;
  render.Log = Log();
  render.Options = DeckDrawOptions(deck);
  render.Options.Alpha = alpha;
  render.Options.UseKey = flags.Transparent;
  render.Options.FlipH = flags.MirrorH;
  render.Options.FlipV = flags.MirrorV;
  render.Options.KeyMode = kmColors;
  render.Options.KeyColors = {backColor};
  render.Options.KeyTolerances = {0};
  render.Options.UseQuad = false;
  switch (flags.Engine) {
    case heRichText:
      if (file.isEmpty()) break;
      render.Source = file;
      RenderRichText(render);
      break;
    case heBrowser:
      render.Source = asText ? document : file;
      if (!render.Source.isEmpty()) RenderHtmlExplorer(render);
      break;
    case heChrome:
      if (file.isEmpty()) break;
      render.Source = file;
      if (flags.Keep)
        render.CommandFile =
            QFileInfo(file).path() + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".bat");
      RenderHtmlChrome(render);
      break;
    default:
      render.Source = document;
      RenderHtmlInternal(render);
      break;
  }

  // 17. Bounds and a gradient background.
  deck.SetTextBounds(TRect(l, t, r, b));
  if (gradient) deck.FillGradient(target.Image, l, t, r - l, b - t, back, true, backColor);
  deck.RecordElementBounds(l, t, r, b);
  return true;
}

void RegisterHtmlTextHandlers(TDispatchTable& table) {
  PV_REGISTER_AV(table, HTMLTEXT);
}
