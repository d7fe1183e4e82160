// The directives that set what later drawing reads: EDGE, BRUSH, CORRECTION,
// ORIGIN, LIMIT, GRADIENTS, COLORS and DEPTH.
#include <QFileInfo>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DirectiveParams.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/validate/u_ValidateSeams.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "platform/DrawBitmap.h"

namespace {

// A word of a table to its code; -1 for a word the table does not hold.
int CodeOfWord(const QString& word, std::initializer_list<std::pair<const char*, int>> table) {
  // The comparison is exact and case-sensitive, so callers pass the word through UpperCase first.
  // The first match wins, and codes must not be negative, because callers take anything below 0 as
  // "not found".
  for (const auto& [name, code] : table)
    if (word == QLatin1String(name)) return code;
  return -1;
}

// Picked, substituted and evaluated as an expression.
double EvaluateSubstituted(TDirectiveParams& p, int item) {
  // The counters come from the current line's values, so the same directive can give another
  // number on another line or card.
  return EvalBracedExpression(p.Substitute(p.Pick(item)), p.Line().Values().Counters);
}

}  // namespace

// Begin decides whether the directive applies at all, and false comes back only from there. A
// style word that matches nothing leaves the style, pattern and null flag of an earlier EDGE in
// force, while the cap and join are still read.
bool TEngine::ExecEDGE(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.Begin(ignoreRange)) return false;
  const QString style = UpperCase(p.Pick(2));
  p.SetItem(2, style);
  // Code 6 for INSIDE is more than a line style: PolygonBox tests for it and shrinks the outline
  // by the thickness. Changing the number here means changing it there.
  const int code = CodeOfWord(style, {{"SOLID", 0}, {"INSIDE", 6}, {"DOT", 2}, {"DASH", 1}, {"DASHDOT", 3},
                                      {"DASHDOTDOT", 4}});
  if (code >= 0) {
    Style().SetEdgeStyle(code);
    // The pattern and null flag are reset along with the style, or an earlier CUSTOM or NULL edge
    // would leak into this one.
    Style().SetEdgePattern(QString());
    Style().SetEdgeNull(false);
  } else if (style == QLatin1String("NULL")) {
    // NULL and CUSTOM share code 5, and the null flag tells them apart. Each branch therefore has
    // to set all three values.
    Style().SetEdgeStyle(5);
    Style().SetEdgePattern(QString());
    Style().SetEdgeNull(true);
  } else if (style == QLatin1String("CUSTOM")) {
    Style().SetEdgeStyle(5);
    Style().SetEdgePattern(UpperCase(p.Pick(3)));
    Style().SetEdgeNull(false);
  }
  if (p.Count() > 3) {
    // Cap and join are independent of the style word. An unknown or empty word yields -1 and keeps
    // the setting made before.
    const int cap = CodeOfWord(UpperCase(p.Pick(4)), {{"ROUND", 0}, {"SQUARE", 1}, {"FLAT", 2}});
    if (cap >= 0) Style().SetEdgeCap(cap);
  }
  if (p.Count() > 4) {
    const int join = CodeOfWord(UpperCase(p.Pick(5)), {{"ROUND", 0}, {"BEVEL", 1}, {"MITER", 2}});
    if (join >= 0) Style().SetEdgeJoin(join);
  }
  return true;
}

// Plain styles only set a code and drop the image. CUSTOM resets the image and its flags, reads
// the new flags, then searches for the file. Failures to find or load the image are logged and
// still return true, so false means only that Begin refused.
bool TEngine::ExecBRUSH(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.Begin(ignoreRange)) return false;
  const QString type = UpperCase(p.Pick(2));
  const int style = CodeOfWord(type, {{"SOLID", 0}, {"DIAGLEFT", 5}, {"DIAGRIGHT", 4}, {"SQUARE", 6}, {"CROSS", 7},
                                      {"HORIZONTAL", 2}, {"VERTICAL", 3}});
  if (style >= 0) {
    Style().SetBrushStyle(style);
    // The image belongs to an earlier CUSTOM brush and must not outlive the switch to a plain
    // style.
    BuildRun().BrushImage = QImage();
    return true;
  }
  // An unknown type changes nothing, so both the style and the image of the previous BRUSH stay in
  // use.
  if (type != QLatin1String("CUSTOM")) return true;

  Style().SetBrushStyle(0);
  QString file = p.PickSubstitutedIfOpenBrace(3);
  // Blanks are trimmed outside the quotes, so that the quotes stand at the ends, and again inside
  // them once they are gone.
  file = Trim(StripQuotes(Trim(file)));
  const int width = Line().SizeTextToPixelX(p.Pick(4), p.OnCanvas());
  const int height = p.Has(5) ? Line().SizeTextToPixelY(p.Pick(5), p.OnCanvas()) : 0;
  // Everything a former CUSTOM brush set is cleared before the flags are read. If the file name is
  // empty or no file is found, the brush is left with an empty image and style 0.
  BuildRun().BrushImage = QImage();
  Style().SetBrushRelative(false);
  Style().SetBrushTransparent(false);
  Style().SetBrushProportional(false);
  if (p.Count() >= 6) {
    const QString flags = ApplyDirectiveFlags(BuildRun(), QStringLiteral("BRUSH"), UpperCase(p.Pick(6)));
    // A overrules R whatever their order: "R" makes the brush relative, while "AR" and "RA" do
    // not.
    if (!flags.contains(QLatin1Char('A')) && flags.contains(QLatin1Char('R'))) Style().SetBrushRelative(true);
    if (flags.contains(QLatin1Char('T'))) Style().SetBrushTransparent(true);
    if (flags.contains(QLatin1Char('P'))) Style().SetBrushProportional(true);
  }
  if (file.isEmpty()) return true;

  file = SanitizePath(file);
  const QString bare = ExtractFileName(file);
  // As written (relative to the script's folder), then beside an unpacked
  // zipped script, then in the working folder; the message names the path
  // as written for the first place and the bare name for the others.
  QStringList places{ResolveFileName(deck.WorkFolder, file)};
  // This list runs parallel to the places, so every path appended to one needs its text appended
  // to the other; the loop uses one index for both.
  QStringList shown{file};
  if (!deck.ZipFolder.isEmpty()) {
    places.append(ResolveFileName(deck.ZipFolder, bare));
    shown.append(bare);
  }
  places.append(ResolveFileName(deck.WorkFolder, bare));
  shown.append(bare);
  // Set ahead of the search, so that either message below carries the origin of this script line.
  SetEngineText(deck.LineOrigin(lineIndex));
  for (int i = 0; i < places.size(); ++i) {
    // The isFile test also passes over a folder that happens to bear the name.
    if (places[i].isEmpty() || !QFileInfo(places[i]).isFile()) continue;
    bool loaded = false;
    // Proportional and transparent are read back from the style, which is why the flags have to be
    // applied before the image is loaded.
    BuildRun().BrushImage =
        deck.LoadBrushImage(places[i], width, clNone, Style().Draw.BrushProportional, Style().Draw.BrushTransparent,
                            Style().Draw.ChromaKeyMode, BuildRun().ChromaColors, height, &loaded);
    // The first existing file settles the search. A damaged one is reported and ends it, and the
    // remaining places are not tried.
    if (!loaded) {
      LogLine(QStringLiteral("Image corrupted <") + shown[i] + QLatin1Char('>'));
      return true;
    }
    ValidationAddUsedFile(deck, places[i], QStringLiteral("BRUSH"), lineIndex);
    return true;
  }
  LogLine(QStringLiteral("Missing image file <") + bare + QLatin1Char('>'));
  return true;
}

bool TEngine::ExecCORRECTION(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.Begin(ignoreRange)) return false;
  // Every word other than ON, an empty one included, switches correction off.
  Style().SetCorrection(UpperCase(p.Item(2)) == QLatin1String("ON"));
  return true;
}

// Only the position is set each time. Scale, width and height are written only when the line is
// long enough to hold them, so shorter ORIGIN lines keep the earlier values. Each item is
// substituted before it is picked, because the parsers need the finished text.
bool TEngine::ExecORIGIN(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.Begin(ignoreRange)) return false;
  p.SubstituteIfBraced(2);
  p.SubstituteIfBraced(3);
  const double x = Line().ParsePosX(p.Pick(2));
  const double y = Line().ParsePosY(p.Pick(3));
  TCardPlacement& place = BuildRun().Placement;
  place.OriginX = x;
  place.OriginY = y;
  if (p.Count() > 3) {
    p.SubstituteIfBraced(4);
    const double sx = Line().ParsePosX(p.Pick(4));
    // A single scale serves both axes; a fifth item replaces it for Y alone.
    double sy = sx;
    if (p.Count() >= 5) {
      p.SubstituteIfBraced(5);
      sy = Line().ParsePosY(p.Pick(5));
    }
    place.OriginScaleX = sx;
    place.OriginScaleY = sy;
  }
  if (p.Count() > 5) {
    p.SubstituteIfBraced(6);
    // Lengths with units are first rewritten into the deck's unit, so the expression adds like to
    // like, and only its result is converted to centimetres.
    place.OriginWidth = ToCentimeters(
        deck.DeckUnit(), EvalBracedExpression(deck.UnitLengthsInDeckUnit(p.Item(6)), Line().Values().Counters));
  }
  if (p.Count() > 6) {
    p.SubstituteIfBraced(7);
    place.OriginHeight = ToCentimeters(
        deck.DeckUnit(), EvalBracedExpression(deck.UnitLengthsInDeckUnit(p.Item(7)), Line().Values().Counters));
  }
  return true;
}

bool TEngine::ExecLIMIT(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.Begin(ignoreRange)) return false;
  // The counters are refreshed from the current bounds before the switch is read. A LIMIT with
  // neither ON nor OFF thus does just this and keeps the global setting.
  Line().SetLimitCounters(BuildRun().ElementBounds);
  const QString sw = UpperCase(p.Item(2));
  if (sw == QLatin1String("ON")) Style().SetLimitGlobal(true);
  else if (sw == QLatin1String("OFF")) Style().SetLimitGlobal(false);
  return true;
}

// The order matters: compression, rotation and point are worked out first because each colour band
// added further down takes them along. The D flag must also act before the bands are added, or it
// would wipe the new ones.
bool TEngine::ExecGRADIENTS(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.Begin(ignoreRange)) return false;
  const double compression = EvaluateSubstituted(p, 2);
  Style().SetGradientCompression(compression);
  // Without item 3 the style keeps its earlier rotation, while the bands added by this line get 0.
  double rotation = 0;
  if (p.Has(3)) {
    rotation = EvaluateSubstituted(p, 3);
    Style().SetGradientRotation(rotation);
  }
  int mode = 0;
  if (p.Has(4)) {
    const QString flags = ApplyDirectiveFlags(BuildRun(), QStringLiteral("GRADIENTS"), UpperCase(p.Pick(4)));
    // The position of a letter is its mode, N being 0 and P being 4. With several letters the one
    // latest in this table wins, so "PF" gives 4. Without any the mode goes back to 0.
    const char letters[] = {'N', 'F', 'M', 'A', 'P'};
    for (int m = 0; m < 5; ++m)
      if (flags.contains(QLatin1Char(letters[m]))) mode = m;
    if (flags.contains(QLatin1Char('D'))) Style().GradientBands.clear();
  }
  Style().SetGradientSectorMode(mode);
  QPoint point(0, 0);
  // The point needs both coordinates. With only one given, the style's point is untouched and the
  // bands get (0, 0).
  if (p.Count() >= 6) {
    p.SubstituteIfBraced(5);
    p.SubstituteIfBraced(6);
    point = QPoint(Line().PosTextToPixelX(p.Pick(5), p.OnCanvas()), Line().PosTextToPixelY(p.Pick(6), p.OnCanvas()));
    Style().SetGradientPoint(point);
    // The fractions are of the card at its resolution without oversampling,
    // as the point itself was converted.
    const int w = p.OnCanvas() ? deck.Geometry.CanvasWidthPx : deck.Geometry.CardWidthPx;
    const int h = p.OnCanvas() ? deck.Geometry.CanvasHeightPx : deck.Geometry.CardHeightPx;
    // The cast keeps the division from being done in integers: x 150 on a width of 600 gives 0.25.
    // A width of zero gives 0 instead of a division by zero.
    Style().SetGradientPointFracX(w == 0 ? 0 : double(point.x()) / w);
    Style().SetGradientPointFracY(h == 0 ? 0 : double(point.y()) / h);
  }
  // An empty colour list adds no band, as one left out.
  if (p.Has(7) && !p.Pick(7).trimmed().isEmpty()) {
    const QString text = p.Pick(7);
    if (!text.contains(QLatin1Char('@'))) {
      Style().AddGradientBand(text, point, 0, rotation, compression);
    } else {
      // "colour@position@position#colour@position...": every position adds
      // the colour that stands before it.
      QString color;
      int i = 0;
      // Traced on "#FF0000@0@50#00FF00@100": the first pass adds #FF0000 at 0 and stops at the
      // next "@", the second finds no new colour and adds #FF0000 at 50, the third starts on "#"
      // and adds #00FF00 at 100. The "#" thus stays part of the colour. Each pass ends beyond its
      // "@", so the loop finishes.
      while (i < text.size()) {
        const int at = text.indexOf(QLatin1Char('@'), i);
        if (at < 0) break;
        if (at > i) color = text.mid(i, at - i);
        int end = at + 1;
        while (end < text.size() && text[end] != QLatin1Char('@') && text[end] != QLatin1Char('#')) ++end;
        int position = 0;
        // A position that is not a whole number is skipped, but its colour still holds for the
        // positions after it.
        if (TryStrToInt(text.mid(at + 1, end - at - 1), position))
          Style().AddGradientBand(color, point, position, rotation, compression);
        i = end;
      }
    }
  }
  if (p.Has(8)) Style().SetGradientFactor(EvaluateSubstituted(p, 8));
  if (p.Has(9)) Style().SetGradientTwist(EvaluateSubstituted(p, 9));
  if (p.Has(10)) Style().SetGradientScatter(EvaluateSubstituted(p, 10));
  if (p.Has(11)) Style().SetGradientMap(p.Substitute(p.Pick(11)));
  return true;
}

bool TEngine::ExecCOLORS(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                         int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.Begin(ignoreRange)) return false;
  // Items 2 to 6 map onto these letters in order, so item 2 fills Z and item 6 fills V. An empty
  // item leaves its register alone.
  const QString registers = QStringLiteral("ZYXWV");
  for (int item = 2; item <= 6; ++item) {
    if (!p.Has(item) || p.Item(item).isEmpty()) continue;
    const QString value = p.PickSubstitutedIfBraced(item);
    Line().SetColorRegister(registers[item - 2], Line().ResolveColorsValue(target.Image(), value));
  }
  // Recorded after the loop, when all registers of this line are set.
  Line().AddColorsTrace(card);
  return true;
}

bool TEngine::ExecDEPTH(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.Begin(ignoreRange)) return false;
  const QString text = p.PickSubstitutedIfBraced(2);
  int bits = 0;
  // Text that is no whole number returns false without a message. A whole number that is not an
  // allowed depth is logged, returns true and leaves the card's depth unchanged.
  if (!TryStrToInt(Trim(text), bits)) return false;
  const int code = bits == 4 ? 0 : bits == 8 ? 1 : bits == 16 ? 2 : bits == 24 ? 3 : -1;
  if (code < 0) {
    SetEngineText(deck.LineOrigin(lineIndex));
    LogLine(QStringLiteral("Invalid bitplane depth <") + p.Item(2) +
            QStringLiteral(">, only 4, 8, 16, or 24 is allowed"));
    return true;
  }
  BuildRun().Card.CardDepth = code;
  return true;
}
