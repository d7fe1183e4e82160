// RTFFILE and RTFTEXT: rich text from a file, or written in the script
// line, drawn into a box of the card by the rich-text engine.
#include <QFile>

#include "deck/u_TDeck.h"
#include "deck/u_DrawState.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "engine/textimage/html/u_HtmlDirective.h"
#include "engine/textimage/html/u_HtmlRender.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_FileRead.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Paths.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"
#include "platform/HtmlPage.h"

namespace {

// Both directives share this body: the source ends up in one document file, which the rich-text
// engine draws into the box. RTFFILE names an existing file, RTFTEXT writes its text to a work
// file that is removed after drawing. Once BeginDrawing accepts the card the result is true and
// the element's bounds are recorded, even if nothing could be drawn.
bool ExecRichText(TEngine& engine, TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                  int variant, int lineIndex, bool fromFile) {
  TShapeFrame line(engine, target, deck, params, card, lineIndex);
  // 1, 2. Range and layer mark.
  if (!line.BeginDrawing(ignoreRange, engine.Style())) return false;
  const bool onCanvas = card == 0;
  const QString directive = fromFile ? QStringLiteral("RTFFILE") : QStringLiteral("RTFTEXT");
  auto logLine = [&](const QString& message) {
    if (engine.Log()) engine.Log()->AddLineMessage(message, deck.LineOrigin(lineIndex));
  };

  // 3. The document.
  QString document, text;
  if (fromFile) {
    const QString name = SanitizePath(line.PickSubstitutedIfOpenBrace(2));
    // An empty result means that no such file was found, and the test below reports it under the
    // name as written.
    document = FindExistingFile(deck.WorkFolder, name);
    // A name made by labels is known only now: no later output may write it.
    NoteRunInput(document);
    if (document.isEmpty()) {
      logLine(QStringLiteral("Missing RTF text file <") + name + QLatin1Char('>'));
    } else if (const QString why = OutsideFileProblem(document, HtmlPage::kMaxDocumentChars); !why.isEmpty()) {
      logLine(QStringLiteral("Cannot read the RTF text file <") + document + QStringLiteral(">: ") + why);
      // Clearing the name makes an unreadable file behave like a missing one: the message is
      // logged, the bounds are recorded and nothing is rendered.
      document.clear();
    }
  } else {
    text = line.Pick(2);
    if (text.contains(deck.Script.ExprHtmlStart) && text.contains(deck.Script.ExprHtmlEnd))
      text = SubstituteLabelsInMarkup(text, card, variant + 2, &engine.Line().Labels(), engine.Line().Values().Counters,
                                      deck.Script.ExprHtmlStart, deck.Script.ExprHtmlEnd);
    // A comma cannot be written in a parameter: its code stands for it.
    text.replace(QStringLiteral("\\44\\"), QStringLiteral(","));
  }
  // Decided before the box is worked out, because the box is needed even then for the element's
  // bounds.
  const bool nothing = fromFile ? document.isEmpty() : text.isEmpty();

  // 4, 5. Flags and alpha.
  const QString letters =
      line.Count() >= 9 ? ApplyDirectiveFlags(engine.BuildRun(), directive, UpperCase(line.Pick(9))) : QString();
  // Only T, H and V have a meaning here. The other fields keep their defaults, and the engine
  // field is not consulted because heRichText is named outright in the render call.
  THtmlDirectiveFlags flags;
  flags.Transparent = letters.contains(QLatin1Char('T'));
  flags.MirrorH = letters.contains(QLatin1Char('H'));
  flags.MirrorV = letters.contains(QLatin1Char('V'));
  TAlphaSpec alpha;
  InitAlphaSpec(alpha);
  if (line.Count() >= 10) {
    const QString a = line.ItemSubstitutedIfOpenBrace(10);
    if (!a.trimmed().isEmpty()) alpha = engine.Line().ParseAlphaSpec(a, engine.Style().Gradient);
  }

  // 6, 7. The box: 0, 0, 100 %, 100 % unless given.
  auto item = [&](int i, const char* fallback) {
    // A parameter that is present but empty takes the fallback too, so a line may leave out just
    // the width.
    return line.Has(i) && !line.Item(i).isEmpty() ? line.Pick(i) : QString::fromLatin1(fallback);
  };
  if (!nothing)
    for (int i = 3; i <= 6; ++i) line.SubstituteIfBraced(i);
  const double x = engine.Line().ParsePosX(item(3, "0")), y = engine.Line().ParsePosY(item(4, "0"));
  const double w = engine.Line().ParsePosX(item(5, "100%")), h = engine.Line().ParsePosY(item(6, "100%"));
  const int l = engine.Line().UnitsToPixelX(onCanvas, x), t = engine.Line().UnitsToPixelY(onCanvas, y);
  const int r = engine.Line().UnitsToPixelX(onCanvas, x + w), b = engine.Line().UnitsToPixelY(onCanvas, y + h);
  if (nothing) {
    engine.RecordElementBounds(deck, l, t, r, b);
    return true;
  }

  // 8. The paper: the background colour, or a marker repainted with the gradient.
  QString back = line.Has(7) && !line.Item(7).isEmpty() ? line.Pick(7) : QStringLiteral("#FFFFFF");
  engine.Style().SetFontBackColor(back);
  // Read back from the style, so the lines below work with the colour as the setter left it rather
  // than as it was written.
  back = engine.Style().Font.FontBackColor;
  const bool gradient = IsMultiColor(back);
  // A gradient cannot be the paper colour, so the page gets one marker colour, and FillGradient
  // looks for that same colour after the render. Both places must use the same code.
  const QString paperText = gradient ? SpecialColorCode(1) : back;
  const TColor paper = engine.Line().ParseColor(paperText);
  // 9. The angle is one expression, not a sequence.
  double angle = line.Count() >= 8 ? EvalBracedExpression(line.Item(8), engine.Line().Values().Counters) : 0;
  // A broken expression draws the text upright instead of passing an infinite or undefined angle
  // on.
  if (!std::isfinite(angle)) angle = 0;

  // 10. Text of the line goes through a work file.
  if (!fromFile) {
    // The engine reads files only, so the text needs one. If it cannot be written, the box is
    // still recorded and the build goes on.
    document = SaveTempRtf(text, deck.WorkFolder, deck.Geometry.UseTemp);
    if (document.isEmpty()) {
      logLine(QStringLiteral("Cannot write the RTF work file"));
      engine.RecordElementBounds(deck, l, t, r, b);
      return true;
    }
  }

  // 11. Render; the paper is the key colour of T.
  THtmlRender render = HtmlDirectiveRender(target, deck, engine.BuildRun(), flags, alpha, paper, angle, engine.Log());
  render.Where = deck.LineReference(lineIndex);
  // Set only for a file the script named; a work file's name would mean nothing to the reader of a
  // message.
  if (fromFile) render.DocumentName = document;
  render.DestRect = TRect(l, t, r, b);
  render.PageWidth = r - l;
  render.PageHeight = b - t;
  render.Capture = true;
  // The returned size is dropped, because the rich-text engine reports none. This is also why the
  // text is not fitted to the box here.
  RenderHtmlWithEngine(heRichText, render, QString(), document);
  // The render call has returned, so the work file is no longer needed. The test protects the
  // user's own document, which has the same variable in RTFFILE.
  if (!fromFile) QFile::remove(document);

  // 12, 13.
  if (gradient)
    engine.Line().FillGradient(target.Image(), l, t, engine.Line().UnitsToPixelX(onCanvas, w),
                               engine.Line().UnitsToPixelY(onCanvas, h), back, engine.Style(), true,
                               engine.Line().ParseColor(SpecialColorCode(1)));
  engine.RecordElementBounds(deck, l, t, r, b);
  return true;
}

}  // namespace

bool TEngine::ExecRTFFILE(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                          int lineIndex) {
  // The variant is read only when labels are substituted in RTFTEXT, so 0 has no effect for a
  // file.
  return ExecRichText(*this, target, deck, params, card, ignoreRange, 0, lineIndex, true);
}

bool TEngine::ExecRTFTEXT(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                          int variant, int lineIndex) {
  return ExecRichText(*this, target, deck, params, card, ignoreRange, variant, lineIndex, false);
}

// The AV form goes with handlers that take a variant, the A form with those that do not, so the
// macro has to match the method's parameters.
void RegisterRichTextHandlers(TDispatchTable& table) {
  PV_REGISTER_A(table, RTFFILE);
  PV_REGISTER_AV(table, RTFTEXT);
}
