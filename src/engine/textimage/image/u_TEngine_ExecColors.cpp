// Colour directives: COLOR (tint and adjustment of later pictures),
// CHROMAKEY (the transparent colour) and COLORCHANGE (recolouring a drawn
// rectangle, or one of its pixel effects).
#include <QFileInfo>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DirectiveParams.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "engine/textimage/image/u_ColorEffects.h"
#include "engine/textimage/image/u_ImageFiles.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Random.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TColor.h"
#include "platform/DrawBitmap.h"

// Two of the three directives here draw nothing: they leave a tint, an adjustment or a chroma key
// in Style() and the build run for later drawing to use. The third works on pixels already in the
// target, so it has to come after whatever it is meant to alter. It reads its parameters, turns
// the rectangle into a pixel area with a radius and a mask, then runs one effect chosen by flag
// letter or, without such a letter, swaps source colours for destination colours.
void RegisterColorHandlers(TDispatchTable& table) {
  PV_REGISTER_B(table, COLOR);
  PV_REGISTER_F(table, CHROMAKEY);
  PV_REGISTER_A(table, COLORCHANGE);
}

namespace {

// The colour items of a COLORCHANGE list: one picked item, or with A the
// whole "|" list.
QStringList ColorItems(const TDirectiveParams& p, int i, bool list) {
  // Braces are replaced before the split, so with A a label may bring in several "|" entries at
  // once. Without A the result is one entry, whatever the text holds.
  QString text = list ? p.Item(i) : p.Pick(i);
  if (HasBraces(text)) text = p.Substitute(text);
  return list ? text.split(QLatin1Char('|')) : QStringList{text};
}

}  // namespace

// The tint is set on every accepted line, but the adjustment only when parameter 3 is there;
// without it an earlier adjustment stays in force.
bool TEngine::ExecCOLOR(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.Begin(ignoreRange)) return false;
  Style().SetColorTint(p.PickSubstitutedIfBraced(2));
  if (p.Has(3)) Style().SetColorAdjust(p.PickSubstitutedIfBraced(3));
  return true;
}

void TEngine::ExecCHROMAKEY(TDeck& deck, const QString& params) {
  TStringListD items;
  items.SetCommaText(params);
  const QString first = items.Count() > 0 ? items[0].trimmed() : QString();
  static const QStringList kModes = {QStringLiteral("TOPLEFT"),    QStringLiteral("TOPRIGHT"),
                                     QStringLiteral("BOTTOMLEFT"), QStringLiteral("BOTTOMRIGHT"),
                                     QStringLiteral("CENTER"),     QStringLiteral("NULL")};
  // indexOf gives -1 for a text that is no mode name, so 0 means "a list of colours"; TOPLEFT
  // becomes 1, CENTER 5 and NULL 6.
  const int mode = int(kModes.indexOf(UpperCase(first))) + 1;
  Style().SetChromaKeyMode(mode);
  TBuildRun& run = BuildRun();
  // A named mode leaves the colours of an earlier line in the run; they are replaced in mode 0
  // alone.
  if (mode == 0) {
    run.ChromaColors.clear();
    for (const QString& item : UpperCase(first).split(QLatin1Char('|')))
      run.ChromaColors.append(Line().ParseColor(item));
  }
  // Without a second item there is a single level of 0, and a level that is no number counts as 0:
  // "10|x" gives 10 and 0. The number of levels is not matched to the number of colours here.
  const QString levels = items.Count() > 1 ? items[1].trimmed() : QStringLiteral("0");
  run.ChromaLevels.clear();
  for (const QString& item : levels.split(QLatin1Char('|'))) run.ChromaLevels.append(StrToIntDef(item, 0));
}

// False means that BeginDrawing refused the line; the later exits return true even when no pixel
// was changed.
bool TEngine::ExecCOLORCHANGE(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                              int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.BeginDrawing(ignoreRange, Style())) return false;
  SetEngineText(deck.LineOrigin(lineIndex));
  const bool onCanvas = card == 0;
  p.SubstituteIfBraced(2, 5);

  const QString flags = ApplyDirectiveFlags(BuildRun(), QStringLiteral("COLORCHANGE"),
                                            p.Has(9) ? p.PickText(UpperCase(p.Item(9))) : QString());
  const auto has = [&flags](char c) { return flags.contains(QLatin1Char(c)); };
  // A later letter of the table wins: H over V over S, L over R.
  const int mode = has('H') ? 2 : has('V') ? 1 : 0;
  const bool rgb = !has('L');
  const bool list = has('A');

  QStringList sources, destinations;
  // Colour names and "#RGB" join the lists as the colours they name.
  for (const QString& item : ColorItems(p, 6, list))
    if (const QString c = Line().ExpandColorText(item); c.size() == 7 && c.startsWith(QLatin1Char('#')))
      sources.append(c);
  // Sources must be one plain "#RRGGBB", but a destination may be longer, since several colours in
  // one text name a gradient. An entry that fails its test is dropped, and those after it move up
  // one place.
  for (const QString& item : ColorItems(p, 7, list))
    if (const QString c = Line().ExpandColorText(item); c.startsWith(QLatin1Char('#'))) destinations.append(c);
  const int level = p.Has(8) ? StrToIntDef(p.PickSubstitutedIfBraced(8).trimmed(), 0) : 0;
  QString mask;
  if (p.Given(10)) {
    mask = SanitizePath(p.PickSubstitutedIfBraced(10));
    // Relative names are the script's, wherever the program was started.
    const QString found = FindImageCandidate(mask, deck.ZipFolder, deck.WorkFolder);
    if (!found.isEmpty()) mask = found;
    if (QFileInfo::exists(mask) && !mask.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) mask.clear();
  }
  const QString schemaText = p.Has(11) ? p.PickSubstitutedIfBraced(11) : QString();
  int radius = 0;
  if (p.Given(12)) {
    const QString item = PickSequenceItem(QString(), p.Item(12), card, Line().SequenceByDeck(lineIndex));
    radius = Line().PosTextToPixelX(item, onCanvas);
  }
  // -1 stands for "not given", so that a level of 0 written in the script still counts below.
  const int level2 = p.Has(13) ? StrToIntDef(p.PickSubstitutedIfBraced(13).trimmed(), -1) : -1;

  const double x = Line().ParsePosX(p.Pick(2));
  const double y = Line().ParsePosY(p.Pick(3));
  const double w = Line().ParsePosX(p.Pick(4));
  const double h = Line().ParsePosY(p.Pick(5));
  // The right and bottom edges come from converting x + w and y + h, not from adding a converted
  // size, so rounding falls on the edge itself.
  TEffectArea area;
  // Edges past any bitmap are held near it, so that the corrections below
  // cannot overflow.
  area.Left = ClampPixels(Line().UnitsToPixelX(onCanvas, x));
  area.Top = ClampPixels(Line().UnitsToPixelY(onCanvas, y));
  area.Right = ClampPixels(Line().UnitsToPixelX(onCanvas, x + w));
  area.Bottom = ClampPixels(Line().UnitsToPixelY(onCanvas, y + h));
  if (Style().Draw.Correction) {
    ++area.Right;
    ++area.Bottom;
  }
  area.Radius = radius;
  area.LoadMask(mask);

  QImage& image = target.Image();
  // The effects below are run on 32-bit RGB pixels; an image of another format is left as it is.
  if (image.format() != QImage::Format_RGB32) return true;
  const TEffectSchema schema(schemaText);
  const bool hasSchema = !schemaText.isEmpty();
  // A missing or zero level still gives one pass. The raw level is kept for sorting and colour
  // replacement.
  const int passes = std::max(level, 1);
  // With several effect letters the first in the order B, I, N, P, O wins. C and D choose no
  // effect: they modify N and O.
  if (has('B')) {
    BlurArea(image, area, schema, hasSchema, passes);
  } else if (has('I')) {
    InvertArea(image, area);
  } else if (has('N')) {
    // The second level wins over the first: level 5 with "NC" gives a jitter of 5, a second level
    // of 0 gives none.
    const int jitter = level2 >= 0 ? level2 : has('C') ? level : 0;
    NoiseArea(image, area, schema, hasSchema, passes, jitter, ProgramRandom());
  } else if (has('P')) {
    PixelateArea(image, area, passes);
  } else if (has('O')) {
    PixelSortArea(image, area, has('D'), level, level2 >= 0 ? level2 : 100);
  } else {
    if (sources.isEmpty() || destinations.isEmpty()) return true;
    bool gradient = false;
    // One destination with several "#" sends the whole list through the marker route, plain
    // colours included.
    for (const QString& d : destinations) gradient = gradient || d.count(QLatin1Char('#')) != 1;
    if (!gradient) {
      Line().ChangeColors(image, area.Left, area.Top, area.Right, area.Bottom, level, radius, rgb, sources,
                          destinations, mode, mask);
    } else {
      // Each destination first gets a marker colour of its own, which its
      // gradient then paints over.
      QStringList markers;
      for (int i = 0; i < destinations.size(); ++i) markers.append(Line().NearColor(QString(), QString()));
      Line().ChangeColors(image, area.Left, area.Top, area.Right, area.Bottom, level, radius, rgb, sources, markers,
                          mode, mask);
      InstallGradientFill();
      // The same extra pixel that widened the area above, so that the gradient reaches its
      // corrected right and bottom edges.
      const int c = Style().Draw.Correction ? 1 : 0;
      const int width = Line().UnitsToPixelX(onCanvas, x + w) - Line().UnitsToPixelX(onCanvas, x) + c;
      const int height = Line().UnitsToPixelY(onCanvas, y + h) - Line().UnitsToPixelY(onCanvas, y) + c;
      // Markers and destinations share their index, so markers[i] picks out the pixels that
      // destinations[i] is to paint.
      for (int i = 0; i < destinations.size(); ++i)
        Line().FillGradient(image, area.Left, area.Top, width, height, destinations[i], Style(), true,
                            Line().ParseColor(markers[i]));
    }
    // Reached by colour replacement only: the effects above record no bounds.
    RecordElementBounds(deck, area.Left, area.Top, area.Right, area.Bottom);
  }
  return true;
}
