// HTMLFILE: an HTML file of the deck composed with the deck's font tags and
// pictures and drawn into a box of the card.
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "engine/textimage/html/u_HtmlCompose.h"
#include "engine/textimage/html/u_HtmlDirective.h"
#include "engine/textimage/html/u_HtmlRender.h"
#include "engine/textimage/text/u_TextState.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Paths.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"
#include "platform/GdiFont.h"
#include "platform/HtmlPage.h"
#include "platform/ImageCodecs.h"

namespace {

// Pixels per unit of the absolute CSS lengths.
struct TCssUnit {
  QLatin1String name;
  double pixels;
};
const TCssUnit kCssUnits[] = {{QLatin1String("px"), 1},         {QLatin1String("pt"), 96.0 / 72},
                              {QLatin1String("pc"), 16},        {QLatin1String("in"), 96},
                              {QLatin1String("cm"), 96 / 2.54}, {QLatin1String("mm"), 96 / 25.4},
                              {QLatin1String("q"), 96 / 101.6}};

// Every absolute length of a CSS text in pixels times `factor` (at factor 1
// the pixel lengths stay as written); the addresses of pictures ("url(...)")
// and everything else are kept.
QString FileCssLengthsScaled(const QString& css, double factor) {
  static const QRegularExpression length(
      QStringLiteral("url\\([^)]*\\)|(?<![\\w#.-])(-?(?:\\d+(?:\\.\\d*)?|\\.\\d+))(px|pt|pc|in|cm|mm|q)(?![\\w%-])"),
      QRegularExpression::CaseInsensitiveOption);
  QString out;
  qsizetype done = 0;
  for (QRegularExpressionMatchIterator it = length.globalMatch(css); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(1).isEmpty()) continue;
    if (factor == 1 && m.captured(2).compare(QLatin1String("px"), Qt::CaseInsensitive) == 0) continue;
    double pixels = 1;
    for (const TCssUnit& u : kCssUnits)
      if (m.captured(2).compare(u.name, Qt::CaseInsensitive) == 0) pixels = u.pixels;
    const double v = std::clamp(m.captured(1).toDouble() * pixels * factor, -1e5, 1e5);
    out += QStringView(css).mid(done, m.capturedStart() - done);
    out += QString::number(v, 'f', 3) + QStringLiteral("px");
    done = m.capturedEnd();
  }
  return done == 0 ? css : out + css.mid(done);
}

// A tag with its style and its size attributes (plain numbers of CSS
// pixels, or "px") times `factor`.
QString FileTagLengthsScaled(const QString& tag, double factor) {
  static const QRegularExpression attribute(
      QStringLiteral(
          "\\b(style|width|height|border|cellspacing|cellpadding|hspace|vspace)(\\s*=\\s*)(\"[^\"]*\"|'[^']*'|[^"
          "\\s>\"']+)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression bare(QStringLiteral("^(\\s*)(\\d+(?:\\.\\d*)?)(?:px)?(\\s*)$"),
                                       QRegularExpression::CaseInsensitiveOption);
  QString out;
  qsizetype done = 0;
  for (QRegularExpressionMatchIterator it = attribute.globalMatch(tag); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    QString value = m.captured(3);
    const bool quoted = value.startsWith(u'"') || value.startsWith(u'\'');
    QString inner = quoted ? value.mid(1, value.size() - 2) : value;
    if (m.captured(1).compare(QLatin1String("style"), Qt::CaseInsensitive) == 0) {
      inner = FileCssLengthsScaled(inner, factor);
    } else if (const QRegularExpressionMatch n = bare.match(inner); factor != 1 && n.hasMatch()) {
      inner = n.captured(1) + QString::number(std::min(n.captured(2).toDouble() * factor, 1e5), 'f', 3) + n.captured(3);
    }
    out += QStringView(tag).mid(done, m.capturedStart(3) - done);
    out += quoted ? value.left(1) + inner + value.right(1) : inner;
    done = m.capturedEnd(3);
  }
  return done == 0 ? tag : out + tag.mid(done);
}

}  // namespace

QString HtmlFileAtResolution(const QString& text, double dpi) {
  if (!(dpi > 0)) return text;
  const double factor = dpi / 300;
  static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)\\b[^>]*>"));
  QString out;
  out.reserve(text.size() + 64);
  // The browser's own sizes the file builds on: the default font and the
  // page's margin.
  if (factor != 1)
    out += QStringLiteral("<style type=\"text/css\">html {font-size: ") + QString::number(16 * factor, 'f', 3) +
           QStringLiteral("px} body {margin: ") + QString::number(8 * factor, 'f', 3) + QStringLiteral("px}</style>");
  qsizetype done = 0;
  for (QRegularExpressionMatchIterator it = tag.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.capturedStart() < done) continue;  // inside a style sheet
    out += QStringView(text).mid(done, m.capturedStart() - done);
    out += FileTagLengthsScaled(m.captured(0), factor);
    done = m.capturedEnd();
    if (m.captured(1).isEmpty() && m.captured(2).compare(QLatin1String("style"), Qt::CaseInsensitive) == 0) {
      qsizetype end = text.indexOf(QLatin1String("</style"), done, Qt::CaseInsensitive);
      if (end < 0) end = text.size();
      out += FileCssLengthsScaled(text.mid(done, end - done), factor);
      done = end;
    }
  }
  return out + text.mid(done);
}

QString ComposeHtmlFile(TDeck& deck, TDrawState& style, const THtmlFontTable& fonts, const THtmlKeyTable& keys,
                        const TDrawBitmap& target, const QString& text, int engine, int layoutWidth, bool inTagsToo) {
  bool fontFloor = false;
  double ratio = 0;
  // The file's own CSS lengths at the deck's resolution, as the deck's
  // fonts, borders and margins are.
  const TDeckGeometry& g = deck.Geometry;
  const QString file = HtmlFileAtResolution(text, g.Dpi * g.ZoomX / 100 * g.Oversample);
  // The file's fonts are drawn at the sizes HTMLFONT gave them: no decrement.
  QString d =
      deck.ApplyHtmlFonts(fonts, file, QString(), fontFloor, ratio, 0, layoutWidth, false, style.Font.HtmlFitFontSize);
  d = deck.ApplyCellFonts(fonts, d, ratio, 0);
  bool fontUsed = false;
  d = ApplyHtmlImages(keys, d, inTagsToo, fontUsed, 1);
  d = deck.TableTagStyles(fonts, 0) + d;
  d = deck.PageFontStyle(target, style.Font.FontColor) + d;
  // The fragments are written for the browser engine; the one used gets its own forms.
  return ApplyEngineDialect(d, engine, false);
}

QString WrapHtmlFileBody(const QString& document, int engine, const QString& backColor, bool backgroundFlag,
                         const QString& backgroundFile, double backgroundWidth, double backgroundHeight) {
  const QChar q = u'"';
  if (backgroundFlag && !backgroundFile.isEmpty()) {
    QString f = backgroundFile;
    f.replace(u'\\', u'/');
    return QStringLiteral("<body style=") + q + QStringLiteral("background-image: url('") + f +
           QStringLiteral("'); background-size: ") + FloatToDotStr(backgroundWidth) + QStringLiteral("px ") +
           FloatToDotStr(backgroundHeight) + QStringLiteral("px; background-repeat:no-repeat; ") + q +
           QLatin1Char('>') + document + QStringLiteral("</body>");
  }
  if (!backgroundFlag && (engine == heInternal || engine == heBrowser))
    return QStringLiteral("<body bgcolor=") + q + backColor + q + QStringLiteral(";>") + document +
           QStringLiteral("</body>");
  return document;
}

bool TEngine::ExecHTMLFILE(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                           int lineIndex) {
  TShapeFrame line(*this, target, deck, params, card, lineIndex);
  if (!line.BeginDrawing(ignoreRange, Style())) return false;
  const bool onCanvas = card == 0;
  auto logLine = [&](const QString& message) {
    if (Log()) Log()->AddLineMessage(message, deck.LineOrigin(lineIndex));
  };

  // 3 (box first: a missing file still records it).
  for (int i = 3; i <= 6; ++i)
    if (line.Has(i) && HasBraces(line.Item(i))) line.SetItem(i, line.Substitute(line.Item(i)));
  const double x = Line().ParsePosX(line.Pick(3)), y = Line().ParsePosY(line.Pick(4));
  const double w = Line().ParsePosX(line.Pick(5)), h = Line().ParsePosY(line.Pick(6));
  const int l = Line().UnitsToPixelX(onCanvas, x), t = Line().UnitsToPixelY(onCanvas, y);
  const int r = Line().UnitsToPixelX(onCanvas, x + w), b = Line().UnitsToPixelY(onCanvas, y + h);
  const int wp = Line().UnitsToPixelX(onCanvas, w), hp = Line().UnitsToPixelY(onCanvas, h);

  // 1. The file.
  const QString name = SanitizePath(line.PickSubstitutedIfOpenBrace(2));
  const QString file = FindExistingFile(deck.WorkFolder, name);
  if (file.isEmpty()) {
    logLine(QStringLiteral("Missing HTML text file <") + name + QLatin1Char('>'));
    RecordElementBounds(deck, l, t, r, b);
    return true;
  }
  // A name made by labels is known only now: no later output may write it.
  NoteRunInput(file);

  // 2. Flags.
  const QString letters = line.Count() >= 9
                              ? ApplyDirectiveFlags(BuildRun(), QStringLiteral("HTMLFILE"), UpperCase(line.Pick(9)))
                              : QString();
  THtmlDirectiveFlags flags = ReadHtmlDirectiveFlags(letters);
  if ((flags.Engine == heBrowser || flags.Engine == heChrome) && (Draft() || HtmlBrowserProgram().isEmpty())) {
    if (!Draft()) logLine(QStringLiteral("Chromium not found, the internal HTML engine is used"));
    flags.Engine = heInternal;
  }

  // 3. Alpha, colour, angle.
  TAlphaSpec alpha;
  InitAlphaSpec(alpha);
  if (line.Count() >= 10 && !line.Item(10).trimmed().isEmpty())
    alpha = Line().ParseAlphaSpec(line.ItemSubstitutedIfOpenBrace(10), Style().Gradient);
  QString back = line.Has(7) ? line.Pick(7) : QString();
  if (back.trimmed().isEmpty()) back = QStringLiteral("#FFFFFF");
  Style().SetFontBackColor(back);
  const bool gradient = IsMultiColor(back);
  const QString backColorText = gradient ? Line().NearColor(QString(), QString()) : back;
  const TColor backColor = Line().ParseColor(backColorText);
  double angle =
      line.Has(8) && !line.Item(8).isEmpty() ? EvalBracedExpression(line.Item(8), Line().Values().Counters) : 0;
  if (!std::isfinite(angle)) angle = 0;

  // 4. The file's text, within the largest document an engine takes.
  QString text, error;
  if (QFileInfo(file).size() > HtmlPage::kMaxDocumentChars || !ReadTextFile(file, text, nullptr, &error)) {
    logLine(QStringLiteral("Cannot read the HTML text file <") + file + QLatin1Char('>'));
    RecordElementBounds(deck, l, t, r, b);
    return true;
  }
  if (flags.Vertical) text = VerticalText(text, true);

  // 5. Composition, background picture, body, document file.
  QString document = ComposeHtmlFile(deck, Style(), *BuildRun().Result.HtmlFonts, *BuildRun().Result.HtmlKeys, target,
                                     text, flags.Engine, r - l, flags.InTagsToo);
  const bool empty = document.isEmpty();
  QString backgroundFile;
  double backgroundWidth = 0, backgroundHeight = 0;
  if (flags.Background && !MakeHtmlBoxBackground(target.Image(), deck, Style(), flags, TRect(l, t, r, b), backColor,
                                                 angle, false, backgroundFile, backgroundWidth, backgroundHeight))
    logLine(QStringLiteral("Cannot make the background picture of the box"));
  document = WrapHtmlFileBody(document, flags.Engine, backColorText, flags.Background, backgroundFile, backgroundWidth,
                              backgroundHeight);
  // The work file goes to the temporary folder, never beside the script:
  // the renderers resolve the document's relative names against its base folder.
  const QString documentFile = SaveTempHtml(document, QString(), true, card, false);
  if (documentFile.isEmpty()) logLine(QStringLiteral("Cannot write the HTML work file"));
  if (!documentFile.isEmpty()) deck.TempFiles.Add(documentFile);

  // 6. Render. The browser engines and the internal one lay the page out on
  // white; the rich-text engine on the background colour.
  const TColor paper = flags.Engine == heRichText ? backColor : clWhite;
  THtmlRender render = HtmlDirectiveRender(target, deck, BuildRun(), flags, alpha, paper, angle, Log());
  render.Where = deck.LineReference(lineIndex);
  render.DocumentName = file;
  render.LoadMode = 0;
  render.DestRect = TRect(l, t, r, b);
  render.PageWidth = wp;
  render.PageHeight = hp;
  render.Capture = true;
  // The file sits beside the document: its relative picture names resolve there.
  render.BaseFolder = QFileInfo(file).absolutePath();
  RenderHtmlWithEngine(flags.Engine, render, document, documentFile);

  // 7. Bounds.
  BuildRun().TextBounds = empty ? TRect(l, t, l, t) : TRect(l, t, r, b);
  if (gradient) Line().FillGradient(target.Image(), l, t, r - l, b - t, back, Style(), true, backColor);
  RecordElementBounds(deck, l, t, r, b);
  if (Style().Draw.HtmlLimit) SetTextLimitVariables(Line(), BuildRun().TextBounds);
  return true;
}

void RegisterHtmlFileHandlers(TDispatchTable& table) {
  PV_REGISTER_A(table, HTMLFILE);
}
