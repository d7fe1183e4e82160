// HTMLTEXT: an HTML text of the script line composed into a page and drawn
// into a box of the card by one of the engines, its fonts shrunk or grown
// until the text fits the box when the flags ask for it.
#include <QDir>
#include <QFileInfo>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "engine/textimage/html/u_HtmlCompose.h"
#include "engine/textimage/html/u_HtmlDirective.h"
#include "engine/textimage/html/u_HtmlFit.h"
#include "engine/textimage/html/u_HtmlRender.h"
#include "engine/textimage/image/u_ImageDrawing.h"
#include "engine/textimage/text/u_TextState.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Geometry.h"
#include "foundation/u_Function_Grid.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Function_Picture.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Function_Typography.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"
#include "platform/GdiFont.h"
#include "platform/ImageCodecs.h"

namespace {

// CSS pixels of the engines to card pixels: the page is drawn as at 300
// dots per inch on a 96 dots-per-inch screen.
constexpr double kCssToCard = 300.0 / 96.0;

// CSS pixels grow by the factor 3.125, so a page 320 wide comes back as 1000 card pixels. An
// invalid size stays invalid instead of being scaled, which lets FitSize turn it into no size at
// all.
QSizeF CardSize(QSize css) {
  if (!css.isValid()) return {};
  return {css.width() * kCssToCard, css.height() * kCssToCard};
}

// An engine that reports no size gives none.
THtmlFitSize FitSize(QSizeF card) {
  if (!card.isValid()) return {};
  return {card.width(), card.height()};
}

}  // namespace

// Turns the letters of parameter 9 into fields. The match is case-sensitive, so the caller passes
// them in upper case. Unknown letters are ignored, and a field whose letter is absent keeps its
// default, the engine taking its default from the program's setting.
THtmlDirectiveFlags ReadHtmlDirectiveFlags(const QString& letters) {
  THtmlDirectiveFlags f;
  f.Engine = int(DMBase().HtmlEngine);
  auto has = [&](char c) { return letters.contains(QLatin1Char(c)); };
  // Later tests win: K over I over E over A.
  if (has('A')) f.Engine = heInternal;
  // Each test overwrites the one before, so the order of these lines is the precedence: "EK" ends
  // as heChrome, "AE" as heBrowser.
  if (has('E')) f.Engine = heBrowser;
  if (has('I')) f.Engine = heRichText;
  if (has('K')) f.Engine = heChrome;
  // The highest digit wins for the same reason: "28" renders at scale 8.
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
  f.Shrink = has('F');
  f.KeepShrink = has('S');
  f.Grow = has('J');
  f.Narrow = has('G');
  f.Measure = has('L');
  f.Pattern = has('P');
  // The waits add up, one W for 100 milliseconds: "WWW" waits 300.
  f.WaitMs = 100 * CountChar(letters, QLatin1Char('W'));
  // Here the first match wins, the reverse of the engine letters: "QZ" gives mode 1. A mode other
  // than 0 makes the browser engine take the document as text instead of from its file.
  if (has('Z'))
    f.LoadMode = 1;
  else if (has('X'))
    f.LoadMode = 2;
  else if (has('Q'))
    f.LoadMode = 3;
  return f;
}

// Makes the picture of the box that the page gets as its background, and hands back its file name
// and size. On false the width and height are left as the caller set them. The file is registered
// for deletion unless keep is set.
bool MakeHtmlBoxBackground(const QImage& image, TDeck& deck, const TDrawState& style, const THtmlDirectiveFlags& flags,
                           const TRect& box, TColor backColor, double angle, bool keep, QString& file, double& width,
                           double& height) {
  // The box may begin outside the image, where reading a pixel is not valid. The background colour
  // then stands in for the pixel under the box's corner.
  const TColor fill = image.valid(box.Left, box.Top) ? QRgbToColor(image.pixel(box.Left, box.Top)) : backColor;
  THtmlBackgroundCorners corners;
  // With a screen of 96 dots per inch this is 300 / 96 / 4 = 0.78125. The picture is turned by 360
  // - angle, the opposite of the page's own turn: a page at 30 degrees takes it at 330.
  const double divisor = 300.0 / GdiScreenPixelsPerInch / 4;
  if (!MakeHtmlBackgroundImage(image, box, deck, style, file, corners, flags.MirrorV, flags.MirrorH, fill, divisor,
                               360 - angle))
    return false;
  HtmlBackgroundSize(flags.Engine, box.Width(), box.Height(), angle, deck.Script.HtmlBFactor, width, height);
  if (flags.Engine == heRichText) FitHtmlBackgroundToCss(file, width, height);
  WriteBmpDpi(file, deck.Geometry.Dpi);
  if (!keep) deck.TempFiles.Add(file);
  return true;
}

// Fills the fields that all passes of a directive share; RTFFILE and RTFTEXT use it too. The
// caller still has to set the destination, page size and Capture, and RenderHtmlWithEngine sets
// the source. The result points into the target's image, so the target must outlive it.
THtmlRender HtmlDirectiveRender(TDrawBitmap& target, TDeck& deck, const TBuildRun& run,
                                const THtmlDirectiveFlags& flags, const TAlphaSpec& alpha, TColor backColor,
                                double angle, TLog* log) {
  THtmlRender render;
  render.Target = &target.Image();
  // Relative names inside the document resolve against this folder, so a deck without a working
  // folder falls back to the current one.
  render.BaseFolder = deck.WorkFolder.isEmpty() ? QDir::currentPath() : deck.WorkFolder;
  render.BackColor = backColor;
  render.Angle = angle;
  render.Dpi = deck.Geometry.Dpi;
  render.RenderScale = flags.RenderScale;
  render.WaitMs = flags.WaitMs;
  render.LoadMode = flags.LoadMode;
  render.Log = log;
  // This assignment replaces the whole options record, so it has to come before the single fields
  // set below it.
  render.Options = DeckDrawOptions(deck, run);
  render.Options.Alpha = alpha;
  render.Options.UseKey = flags.Transparent;
  render.Options.FlipH = flags.MirrorH;
  render.Options.FlipV = flags.MirrorV;
  render.Options.KeyMode = kmColors;
  // With T the page colour is the key. Its tolerance of 0 accepts the exact colour only, so pixels
  // blended at the edges of letters do not count as background.
  render.Options.KeyColors = {backColor};
  render.Options.KeyTolerances = {0};
  render.Options.UseQuad = false;
  return render;
}

// Sends one pass to its engine and returns the size in card pixels, or an invalid size when the
// engine reports none or has no source. The render is taken by value, so the changes to Source and
// LoadMode stay inside this call and the caller can reuse its own.
QSizeF RenderHtmlWithEngine(int engine, THtmlRender r, const QString& text, const QString& file) {
  switch (engine) {
    case heRichText:
      if (file.isEmpty()) return {};
      r.Source = file;
      RenderRichText(r);
      return {};
    case heBrowser:
      // Load mode 0 reads the file, any other mode takes the document text itself.
      r.Source = r.LoadMode != 0 ? text : file;
      if (r.Source.isEmpty()) return {};
      return CardSize(RenderHtmlExplorer(r));
    case heChrome:
      if (file.isEmpty()) return {};
      r.Source = file;
      if (!r.Capture) {
        // Chrome itself reports no size: the browser engine measures for it.
        r.LoadMode = 0;
        // The source is a file here, so the load mode had to be 0 for the browser engine to read
        // it as one.
        return CardSize(RenderHtmlExplorer(r));
      }
      RenderHtmlChrome(r);
      return {};
    default:
      r.Source = text;
      // The size of the internal engine is passed on without the CSS factor, unlike that of the
      // browser engine.
      return RenderHtmlInternal(r);
  }
}

// Only the last extension is replaced, so "out/card.1.html" gives "out/card.1.bat" in the same
// folder.
QString HtmlCommandFileName(const QString& document) {
  const QFileInfo info(document);
  return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".bat");
}

// Prepares text, flags and box, runs the fit trials, draws, then records the bounds. False means
// that BeginDrawing declined the card. Problems with fonts, files or fitting are logged and still
// return true.
bool TEngine::ExecHTMLTEXT(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                           int variant, int lineIndex) {
  TShapeFrame line(*this, target, deck, params, card, lineIndex);
  if (!line.BeginDrawing(ignoreRange, Style())) return false;
  const bool onCanvas = card == 0;
  auto logLine = [&](const QString& message) {
    if (Log()) Log()->AddLineMessage(message, deck.LineOrigin(lineIndex));
  };

  // 1. The text.
  QString text = line.Item(2);
  // Only a text wholly enclosed in the quotation marks « and » is substituted here, before the
  // card's item is picked from the sequence. Character codes are decoded after the pick, so the
  // picker still sees them as codes.
  if (text.startsWith(QChar(171)) && text.endsWith(QChar(187))) text = line.Substitute(text);
  text = DecodeHtmlCharCodes(PickSequenceItem(line.Range(), text, card, Line().SequenceByDeck(lineIndex)));
  if (text.contains(deck.Script.ExprHtmlStart) && text.contains(deck.Script.ExprHtmlEnd))
    text = SubstituteLabelsInMarkup(text, card, variant, &Line().Labels(), Line().Values().Counters,
                                    deck.Script.ExprHtmlStart, deck.Script.ExprHtmlEnd);
  text = LeadingBlanksToNbsp(text);

  // 2. Flags.
  const QString letters = line.Count() >= 9
                              ? ApplyDirectiveFlags(BuildRun(), QStringLiteral("HTMLTEXT"), UpperCase(line.Pick(9)))
                              : QString();
  // With fewer than nine parameters the letters are empty, which leaves the engine of the settings
  // and no fitting.
  THtmlDirectiveFlags flags = ReadHtmlDirectiveFlags(letters);
  if (flags.Vertical) text = VerticalText(text, true);
  // The engine must be final before anything below reads it: the choice between text and file, the
  // search and the page wrapping all depend on it. A draft falls back without a message, because
  // there it is no error.
  if ((flags.Engine == heBrowser || flags.Engine == heChrome) && (Draft() || HtmlBrowserProgram().isEmpty())) {
    if (!Draft()) logLine(QStringLiteral("Chromium not found, the internal HTML engine is used"));
    flags.Engine = heInternal;
  }
  bool fitting = flags.Shrink || flags.KeepShrink || flags.Grow || flags.Narrow;

  // 3. Alpha.
  TAlphaSpec alpha;
  InitAlphaSpec(alpha);
  if (line.Count() >= 10 && !line.Item(10).trimmed().isEmpty())
    alpha = Line().ParseAlphaSpec(line.ItemSubstitutedIfOpenBrace(10), Style().Gradient);

  // 4, 5. Fonts, separator, stretch.
  QString f1 = line.Has(11) ? line.Pick(11) : QString();
  if (f1.contains(QLatin1Char('{'))) f1 = line.Substitute(f1);
  // An unknown tag is only logged and f1 keeps its value. A known one switches measuring on, even
  // without L, when the text is to be fitted or the font has margins that move the text's bounds.
  if (!f1.isEmpty()) {
    if (BuildRun().Result.HtmlFonts->IndexOf(f1) < 0)
      logLine(QStringLiteral("Font tag <") + f1 + QStringLiteral("> not found"));
    else if (fitting || BuildRun().Result.HtmlFonts->HasMargins(f1))
      flags.Measure = true;
  }
  // With U the second font is a whole sequence, kept unpicked for ApplyParagraphFonts. It is then
  // no single tag, so it is not looked up among the fonts below.
  QString f2 = line.Has(12) ? (flags.FontSequence ? line.Item(12) : line.Pick(12)) : QString();
  if (!flags.FontSequence && !f2.isEmpty() && BuildRun().Result.HtmlFonts->IndexOf(f2) < 0)
    logLine(QStringLiteral("Font tag <") + f2 + QStringLiteral("> not found"));
  if (DMBase().HtmlNo2Font && SameText(f1, f2)) f2.clear();
  QString separator = line.Has(13) ? line.Substitute(line.Pick(13)) : QString();
  if (separator.isEmpty()) separator = QStringLiteral("<br>");
  const double stretchH = line.Has(14) ? StrToFloatDef(line.Pick(14), 100) : 100;
  const double stretchV = line.Has(15) ? StrToFloatDef(line.Pick(15), 100) : 100;

  // 8. The box.
  for (int i = 3; i <= 6; ++i) line.SubstituteIfBraced(i);
  const double x = Line().ParsePosX(line.Pick(3)), y = Line().ParsePosY(line.Pick(4));
  double w = Line().ParsePosX(line.Pick(5)), h = Line().ParsePosY(line.Pick(6));
  // A negative width means a mirrored page, not a box to the left of x: -5 becomes 5 with MirrorH
  // set, and the box still starts at x. This has to precede the background picture and the render,
  // which both read the mirror flags. The height works the same way.
  if (w < 0) {
    w = -w;
    flags.MirrorH = true;
  }
  if (h < 0) {
    h = -h;
    flags.MirrorV = true;
  }
  // The right edge is converted from x + w, while wp converts the width alone. These are separate
  // conversions to whole pixels, so r - l and wp need not be equal.
  const int l = Line().UnitsToPixelX(onCanvas, x), t = Line().UnitsToPixelY(onCanvas, y);
  const int r = Line().UnitsToPixelX(onCanvas, x + w), b = Line().UnitsToPixelY(onCanvas, y + h);
  const int wp = deck.SizeToPixelX(onCanvas, w), hp = deck.SizeToPixelY(onCanvas, h);

  // An empty text still counts as drawn: the text covers an empty rectangle at the top left
  // corner, while the element keeps its whole box.
  if (text.isEmpty()) {
    BuildRun().TextBounds = TRect(l, t, l, t);
    RecordElementBounds(deck, l, t, r, b);
    return true;
  }

  // 9, 10. Background colour and angle.
  line.SubstituteIfBraced(7);
  QString back = line.Has(7) ? line.Pick(7) : QString();
  if (back.trimmed().isEmpty()) back = QStringLiteral("#FFFFFF");
  Style().SetFontBackColor(back);
  // A back colour made of several colours cannot be a page colour. The page is painted in one
  // marker colour instead, and FillGradient repaints that marker after the text is drawn.
  const bool gradient = IsMultiColor(back);
  const QString backColorText = gradient ? Line().NearColor(QString(), QString()) : back;
  const TColor backColor = Line().ParseColor(backColorText);
  line.SubstituteIfBraced(8);
  double angle = line.Has(8) && !line.Item(8).isEmpty() ? line.Evaluate(8) : 0;
  // An infinite value would turn into no number in the next step. That step takes -450 to 270,
  // while angles of 360 and more stay as they are.
  if (!std::isfinite(angle)) angle = 0;
  // Bounded: an angle far below zero is brought up in one step.
  if (angle < 0) angle += 360.0 * std::ceil(-angle / 360.0);
  const bool vertical = IsNearVerticalAngle(angle);
  // With a near vertical angle the lines run along the height, so the sides swap for the search: a
  // box of 400 by 100 is laid out as 100 by 400.
  const int layoutW = vertical ? hp : wp, layoutH = vertical ? wp : hp;
  // The measuring area is the box cut down to one pixel across the direction of growth. A box of
  // 400 by 100 is measured in 400 by 1, or in 1 by 100 when vertical, so the box's own extent does
  // not hide how far the text reaches.
  TRect measureRect = vertical ? TRect(l, t, l + 1, b) : TRect(l, t, r, t + 1);
  const int startMW = vertical ? 1 : r - l;
  int mw = startMW;
  const int mh = vertical ? b - t : 1;

  // 11. Where the search starts.
  const double step = Style().Font.HtmlFontStep;
  double decrement = 0;
  int multiplier = Style().Font.HtmlFontStepAdjust;
  // With S the search starts from the decrement an earlier card left for this line in the same
  // build, or from 0 on the first one.
  if (flags.KeepShrink) {
    decrement = BuildRun().KeptShrinks.value(lineIndex);
    multiplier = 1;
  }

  // 12. Pattern, keys, paragraph and main fonts.
  if (flags.Pattern) text = WrapTextSquare(text, hp < wp, true);
  text = ApplyParagraphFonts(Line(), *BuildRun().Result.HtmlKeys, text, card, f1, f2, separator, flags.FontSequence,
                             Log(), lineIndex);
  // After the keys and separators are found, on the text between the tags.
  if (Style().Draw.TypographyHtml) text = SmartTypography(text, true);

  // B: the card under the box as the page's background picture.
  QString backgroundFile;
  double backgroundWidth = 0, backgroundHeight = 0;
  // The picture is taken before this text is drawn, so it holds just what already lay under the
  // box. A failure is logged and the text is drawn all the same.
  if (flags.Background && !MakeHtmlBoxBackground(target.Image(), deck, Style(), flags, TRect(l, t, r, b), backColor,
                                                 angle, flags.Keep, backgroundFile, backgroundWidth, backgroundHeight))
    logLine(QStringLiteral("Cannot make the background picture of the box"));

  // 13. The fit cache.
  const QString cacheKey = RectToText(l, t, r, b) + text;
  // The key joins the pixel box and the finished text with its font tags, so a change of either
  // gets its own entry. A hit only moves the starting point, since the trials below still run. A
  // decrement kept by S takes precedence over the stored one.
  if (DMBase().StoreAdjust && decrement == 0) {
    const int i = deck.PrecompIndex(cacheKey);
    if (i >= 0) {
      decrement = deck.PrecompValue(i, 1);
      multiplier = Round(deck.PrecompValue(i, 2));
    }
  }

  // 14, 15. The trials. They only measure: the text is drawn once, after
  // them, so that the sizes tried never show through a transparent page.
  const THtmlFitKind kind = !fitting                           ? THtmlFitKind::None
                            : flags.Shrink || flags.KeepShrink ? THtmlFitKind::Shrink
                            : flags.Grow                       ? THtmlFitKind::Grow
                                                               : THtmlFitKind::Narrow;
  // Of several fitting flags one kind is used: F or S first, then J, then G. "FJ" therefore
  // shrinks.
  THtmlFitSearch search(flags.Engine, kind, decrement, multiplier, step, Style().Font.HtmlFontStepMinWidth);
  const bool noWrap = !f1.isEmpty() && BuildRun().Result.HtmlFonts->NoWrap(f1);
  // The limits get half a percent of slack for rounding in the measured sizes: 1000 becomes 1005.
  // A font that does not wrap is held to the exact box.
  search.SetBox(
      noWrap ? THtmlFitSize{double(layoutW), double(layoutH)} : THtmlFitSize{layoutW * 1.005, layoutH * 1.005}, noWrap);

  // This render is the template of the passes: each measuring or drawing pass copies it and
  // changes the copy.
  THtmlRender render = HtmlDirectiveRender(target, deck, BuildRun(), flags, alpha, backColor, angle, Log());
  render.Where = deck.LineReference(lineIndex);
  render.StretchH = stretchH;
  render.StretchV = stretchV;
  TRect drawnRect(l, t, r, b);
  int drawnWp = wp;
  const QString folder = deck.WorkFolder;
  const bool asText = flags.Engine == heInternal || (flags.Engine == heBrowser && flags.LoadMode != 0);
  // Engine 0 works from files only, and those always go; the browsers' go
  // unless Y keeps them; the documents handed over as text are files only
  // when Y keeps a copy.
  auto saveDocument = [&](const QString& document, bool measuring) {
    // The empty name is not used for drawing, because RenderHtmlWithEngine takes the text itself
    // in these cases.
    if (asText && !flags.Keep) return QString();
    // A work file goes to the temporary folder, never beside the script
    // (the renderers resolve the document's relative names against the
    // render's base folder, the deck's working folder); a copy Y keeps is
    // the user's and goes where the setting "usetemp" says.
    const bool temporary = flags.Engine == heRichText || (!asText && !flags.Keep);
    const QString file = temporary ? SaveTempHtml(document, QString(), true, card, measuring)
                                   : SaveTempHtml(document, folder, deck.Geometry.UseTemp, card, measuring);
    // After a failed write the engines that read files find no source and return without drawing,
    // so the build goes on with a blank box.
    if (file.isEmpty()) logLine(QStringLiteral("Cannot write the HTML work file"));
    if (!file.isEmpty() && temporary) deck.TempFiles.Add(file);
    return file;
  };

  QString drawnDoc, drawnFile;
  double drawnShrink = 0;
  THtmlFitSize measured;
  int marginTop = 0, marginBottom = 0;
  QString alignCode;
  bool drawn = false;
  // A pass at the search's current decrement.
  const auto passAtDecrement = [&] {
    // The search and mw are captured by reference, so each call sees the decrement and width of
    // that moment, also in the call after the loop.
    THtmlPass pass;
    pass.Engine = flags.Engine;
    pass.MainFont = f1;
    pass.Shrink = search.Decrement();
    pass.LayoutWidth = mw;
    pass.InTagsToo = flags.InTagsToo;
    pass.ScalePictures = flags.ScalePictures;
    pass.SpansToDivs = flags.SpansToDivs;
    return pass;
  };
  // Each round composes a measuring and a drawn document at the current decrement, measures, and
  // lets the search decide on another one. The last drawn document, its file and its width outlive
  // the loop, because the drawing after it needs them.
  for (;;) {
    // 15.1. The measurement document and the drawn one.
    THtmlPass pass = passAtDecrement();
    THtmlPass drawnPass = pass;
    pass.Wrappers = false;
    drawnPass.Wrappers = true;
    // Remembers the decrement this document was made with. The search moves on after the trial,
    // and the comparison after the loop shows whether the two still agree.
    drawnShrink = pass.Shrink;
    QString measureDoc =
        ComposeHtmlPass(deck, Style(), *BuildRun().Result.HtmlFonts, *BuildRun().Result.HtmlKeys, target, text, pass);
    drawnDoc = ComposeHtmlPass(deck, Style(), *BuildRun().Result.HtmlFonts, *BuildRun().Result.HtmlKeys, target, text,
                               drawnPass);
    // FontTagsUsed is known only once the document is composed. Without such a tag another trial
    // would change nothing, so fitting ends and this same round draws the text.
    if (fitting && !pass.FontTagsUsed) {
      logLine(QStringLiteral("To adjust font size, you must use a font tag defined by a HTMLFONT line"));
      fitting = false;
    }
    measureDoc = WrapHtmlBody(measureDoc, flags.Engine, backColorText, flags.Background, backgroundFile,
                              backgroundWidth, backgroundHeight);
    drawnDoc = WrapHtmlBody(drawnDoc, flags.Engine, backColorText, flags.Background, backgroundFile, backgroundWidth,
                            backgroundHeight);

    // 15.3. Vertically aligned fonts are measured from the top.
    const bool measuring = flags.Measure && flags.Engine != heRichText;
    if (measuring) {
      // The last code found wins, so a text with both 0 and 2 counts as 2. The code and the two
      // margins place the text's bounds at the end.
      for (const char* code : {"0", "1", "2"}) {
        if (BuildRun().Result.HtmlFonts->TextHasAlignedWrapper(drawnDoc, QLatin1String(code))) {
          alignCode = QLatin1String(code);
          marginTop = BuildRun().Result.HtmlFonts->WrapperMarginTopPx(drawnDoc);
          marginBottom = BuildRun().Result.HtmlFonts->WrapperMarginBottomPx(drawnDoc);
        }
      }
      // Only the measuring document loses its alignment. The drawn one keeps it, or the text would
      // end up at the top of the box.
      measureDoc = BuildRun().Result.HtmlFonts->ReplaceAlignedWrappers(
          BuildRun().Result.HtmlFonts->ReplaceAlignedWrappers(measureDoc, QStringLiteral("1")), QStringLiteral("2"));
    }
    drawnFile = saveDocument(drawnDoc, false);
    if (flags.Engine == heChrome && flags.Keep && !drawnFile.isEmpty())
      render.CommandFile = HtmlCommandFileName(drawnFile);

    // 15.4. Measure. Without fitting the one trial draws at once.
    THtmlFitSize drawnSize;
    if (measuring) {
      const QString measureFile = saveDocument(measureDoc, true);
      THtmlRender m = render;
      m.DestRect = measureRect;
      m.PageWidth = mw;
      m.PageHeight = mh;
      m.Capture = false;
      // The command file belongs to the drawn document, so a measuring pass must not carry its
      // name.
      m.CommandFile.clear();
      // Chrome reports no size, so the browser engine measures in its place, from the file, hence
      // load mode 0.
      const int engine = flags.Engine == heChrome ? heBrowser : flags.Engine;
      if (flags.Engine == heChrome) m.LoadMode = 0;
      measured = FitSize(RenderHtmlWithEngine(engine, m, measureDoc, measureFile));
    }
    // The drawn page's size counts only without a measurement; Chrome
    // reports none, so without a measurement its text always fits.
    const bool wantDrawnSize = (!measuring || measured.IsZero()) && flags.Engine != heChrome;
    // Without fitting this pass is the drawing. With fitting it runs only when no measured size is
    // at hand, and then reports the size of the drawn page without painting it, except for the
    // rich-text engine.
    if (!fitting || wantDrawnSize) {
      THtmlRender d = render;
      d.DestRect = drawnRect;
      d.PageWidth = drawnWp;
      d.PageHeight = hp;
      // The rich-text engine does not fit: its one trial draws.
      d.Capture = !fitting || flags.Engine == heRichText;
      drawnSize = FitSize(RenderHtmlWithEngine(flags.Engine, d, drawnDoc, drawnFile));
      drawn = d.Capture;
    }
    if (!fitting) break;

    // 15.6. The fit decision.
    const THtmlFitSize size = !measured.IsZero() ? measured : drawnSize;
    // A font that reached its floor in either document counts. The call also moves the decrement
    // and widths on, so Outcome and the percentages are read after it.
    const bool again = search.AfterTrial(size, drawnPass.FontFloor || pass.FontFloor);
    switch (search.Outcome()) {
      case THtmlFitOutcome::FontFloor:
        logLine(QStringLiteral("Adjusting font size, was obtained a value less than zero"));
        break;
      case THtmlFitOutcome::NotHere:
        logLine(QStringLiteral("The J flag cannot be used with the internal engine in HTMLTEXT"));
        break;
      case THtmlFitOutcome::NoGrowth:
        logLine(QStringLiteral("Increasing font size, the resulting text has not changed, please check your code"));
        break;
      case THtmlFitOutcome::TooManyTrials:
        logLine(QStringLiteral("The text does not fit its box after %1 trials").arg(THtmlFitSearch::kMaxTrials));
        break;
      default:
        break;
    }
    // A cancelled build ends the search after the current trial.
    if (!again || !deck.Status().Building()) break;
    // The percentage applies to the starting width, not to the last one, so steps do not compound:
    // 90 percent of 400 is 360. The widths change only when another trial follows, so after the
    // loop they still belong to the last document.
    mw = std::max(1, Round(startMW * search.MeasureWidthPercent() / 100.0));
    measureRect.Right = l + mw;
    if (search.DrawnWidthPercent() != 100) {
      drawnWp = std::max(1, Round(startMW * search.DrawnWidthPercent() / 100.0));
      drawnRect.Right = l + drawnWp;
    }
  }

  // A search that ended on a vanishing font draws an earlier decrement.
  if (fitting && search.Outcome() == THtmlFitOutcome::FontFloor && search.Decrement() != drawnShrink) {
    // The last document holds a font that vanished, so it is composed again at the decrement the
    // search fell back to. The file is written anew as well, because Chrome and the rich-text
    // engine read the file and not the text.
    THtmlPass pass = passAtDecrement();
    drawnDoc = WrapHtmlBody(
        ComposeHtmlPass(deck, Style(), *BuildRun().Result.HtmlFonts, *BuildRun().Result.HtmlKeys, target, text, pass),
        flags.Engine, backColorText, flags.Background, backgroundFile, backgroundWidth, backgroundHeight);
    drawnFile = saveDocument(drawnDoc, false);
    drawn = false;
  }

  // 16. What the search found, and the drawing of the last document.
  if (DMBase().StoreAdjust)
    deck.AddPrecomp(cacheKey, flags.Grow || flags.Narrow ? search.Decrement() : search.Last(), search.Multiplier());
  // A trial that already painted must not be repeated, or a transparent or half-transparent text
  // would be laid over itself. All other fitted texts are painted here, once.
  if (!drawn) {
    THtmlRender d = render;
    d.DestRect = drawnRect;
    d.PageWidth = drawnWp;
    d.PageHeight = hp;
    d.Capture = true;
    RenderHtmlWithEngine(flags.Engine, d, drawnDoc, drawnFile);
  }
  // The next card starts one step below the result, so it can come out slightly larger: a result
  // of 6 with a step of 2 keeps 4.
  if (flags.KeepShrink) BuildRun().KeptShrinks.insert(lineIndex, search.Decrement() - search.Step());

  // 17. The rectangle the text covers.
  if (text.isEmpty()) {
    // The text was not empty at the first test, but applying keys and fonts may have emptied it
    // since.
    BuildRun().TextBounds = TRect(l, t, l, t);
  } else if (measured.IsZero()) {
    // Without a measured size the whole box counts as covered.
    BuildRun().TextBounds = TRect(l, t, r, b);
  } else {
    const double tw = measured.Width, th = measured.Height;
    TRect bounds;
    if (alignCode == QLatin1String("1")) {
      // Centred text in a box of 400 by 100 at 0, 0 that measures 300 by 40 covers 50, 30 to 350,
      // 70, widened at the top and bottom by the margins.
      bounds = TRect(l + Round(((r - l) - tw) / 2), t + Round(((b - t) - th) / 2) - marginTop,
                     l + Round(((r - l) + tw) / 2), t + Round(((b - t) + th) / 2) + marginBottom);
    } else if (alignCode == QLatin1String("2")) {
      bounds = TRect(r - Round(tw), b - Round(th) - marginTop - marginBottom, r, b);
    } else {
      bounds = TRect(l, t, l + Round(tw), t + Round(th) + marginTop + marginBottom);
    }
    // Centred or right-aligned text wider than its box can start left of the card. It is then
    // moved as a whole: a box from 10 to 110 with text 200 wide gives -40 to 160, which becomes 0
    // to 200.
    if (l >= 0 && bounds.Left < 0) bounds = bounds.Offset(-bounds.Left, 0);
    BuildRun().TextBounds = bounds;
  }
  // This must follow the drawing, because it looks for the marker colour the page was painted
  // with.
  if (gradient) Line().FillGradient(target.Image(), l, t, r - l, b - t, back, Style(), true, backColor);
  RecordElementBounds(deck, l, t, r, b);
  // 18.
  if (Style().Draw.HtmlLimit) SetTextLimitVariables(Line(), BuildRun().TextBounds);
  return true;
}

void RegisterHtmlFileHandlers(TDispatchTable& table);

// Registers the HTML file directives along with HTMLTEXT, so one call covers both.
void RegisterHtmlTextHandlers(TDispatchTable& table) {
  PV_REGISTER_AV(table, HTMLTEXT);
  RegisterHtmlFileHandlers(table);
}
