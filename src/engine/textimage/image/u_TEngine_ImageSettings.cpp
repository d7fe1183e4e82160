// IMAGEFILTER, TRANSFORM, IMAGESIZE and IMAGELIMIT: directives that prepare
// or measure pictures rather than draw them.
#include <QFileInfo>

#include "deck/u_TDeck.h"
#include "deck/u_DrawState.h"
#include "engine/cardloop/u_DirectiveParams.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/textimage/image/u_ImageFiles.h"
#include "engine/validate/u_ValidateSeams.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "platform/Bitmap32.h"
#include "platform/ColorKey.h"
#include "platform/DrawBitmap.h"
#include "platform/ImageCodecs.h"

// Changes settings and counters without touching the pixels of the target. IMAGEFILTER and
// TRANSFORM store their values in Style(), for drawing that comes later; IMAGESIZE and IMAGELIMIT
// store measurements in the line's counters, where later expressions can use them. A line
// therefore has to stand before those that rely on it. The three with a card range call Begin
// first and return false if it refuses, while IMAGEFILTER has no range and reads its list
// directly.
void TEngine::ExecIMAGEFILTER(TDeck& deck, const QString& params) {
  TStringListD items;
  items.SetCommaText(params);
  if (items.Count() == 0) return;
  // Unknown names leave the setting as it was.
  TStretchFilter filter;
  // Each item changes its own setting only, so a missing or unknown name leaves that one alone and
  // the next item is still read.
  if (StretchFilterFromName(UpperCase(items[0].trimmed()), filter)) Style().SetImageFilter(int(filter));
  if (items.Count() > 1) {
    TBlendMode blend;
    if (BlendModeFromName(UpperCase(items[1].trimmed()), blend)) Style().SetImageBlend(int(blend));
  }
  if (items.Count() > 2) {
    // A blank third item removes the mask, while a missing one keeps it. A file that is not found,
    // or is not a PNG, keeps the earlier mask too.
    if (items[2].trimmed().isEmpty()) {
      Style().SetImageMask(QString());
      return;
    }
    const QString name = SanitizePath(Line().ApplyLabels(items[2], Line().Values().Counters));
    const QString found = FindExistingFile(deck.WorkFolder, name);
    // Only a PNG carries the alpha a mask is made of.
    if (!found.isEmpty() && QFileInfo(found).isFile() && LowerCase(found).endsWith(QLatin1String(".png")))
      Style().SetImageMask(found);
  }
}

bool TEngine::ExecTRANSFORM(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.Begin(ignoreRange)) return false;
  // The corners take items 2 to 9, so a line with fewer items is the way to switch the transform
  // off.
  if (!p.Has(9)) {
    Style().ResetTransform();
    return true;
  }
  // An empty corner value keeps the corner where the identity has it.
  static constexpr int identity[8] = {0, 0, 100, 0, 100, 100, 0, 100};
  int v[8];
  for (int i = 0; i < 8; ++i) {
    // Must come before Pick, which reads the substituted item. The eight values are x,y pairs for
    // four corners: a blank item 4 is index 2 and becomes 100, the x of the second corner.
    p.SubstituteIfBlock(i + 2);
    const QString value = p.Pick(i + 2);
    v[i] = value.trimmed().isEmpty() ? identity[i] : Round(EvalBracedExpression(value, Line().Values().Counters));
  }
  Style().SetTransform(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  return true;
}

bool TEngine::ExecIMAGESIZE(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.Begin(ignoreRange)) return false;
  const QString name = SanitizePath(p.PickSubstitutedIfOpenBrace(2));
  const QString bare = ExtractFileName(name);
  QString file = FindImageCandidate(name, deck.ZipFolder, deck.WorkFolder);
  SetEngineText(deck.LineOrigin(lineIndex));
  if (file.isEmpty()) {
    if (!bare.isEmpty()) LogLine(QStringLiteral("Missing image file <") + bare + QLatin1Char('>'));
    return true;
  }
  // With an instance id set, the picture is read from a temporary copy and not from the file
  // itself.
  if (!CurrentInstanceId().isEmpty()) file = CopyToTempIfChanged(file, CurrentInstanceId());
  const QImage picture = LoadPicture(file);
  // Recorded before the picture is checked, so an unreadable file counts as used as well.
  ValidationAddUsedFile(deck, name, QStringLiteral("IMAGESIZE"), lineIndex);
  if (picture.isNull()) {
    // IW and IH keep their values rather than becoming a misleading 0 x 0.
    LogLine(QStringLiteral("Image corrupted <") + bare + QLatin1Char('>'));
    return true;
  }
  // The size is in the picture's own pixels, with no regard to the deck's DPI.
  Line().Values().Counters.ImageWidth = picture.width();
  Line().Values().Counters.ImageHeight = picture.height();
  return true;
}

// Measures the target as it is at this moment; whatever later lines draw is not counted.
bool TEngine::ExecIMAGELIMIT(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                             int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.Begin(ignoreRange)) return false;
  // Set before the early return below, so even a line without a colour marks the layer as used.
  Style().SetLayerUsed(true);
  QString colorText = p.Has(6) ? p.Pick(6) : QStringLiteral("#000000");
  if (HasBraces(colorText)) colorText = p.Substitute(colorText);
  // Tested after substitution, since a label may turn out empty. The four limits then keep their
  // earlier values.
  if (colorText.trimmed().isEmpty()) return true;
  int threshold = 0;
  if (p.Has(7) && !TryStrToInt(p.Item(7).trimmed(), threshold)) threshold = 0;

  static const char* const kDefaults[] = {"0", "0", "100%", "100%"};
  QString box[4];
  // Defaults replace missing items only; an item that is present but empty is passed on as empty.
  for (int i = 0; i < 4; ++i) box[i] = p.Has(i + 2) ? p.SubstitutedPick(i + 2) : QLatin1String(kDefaults[i]);
  const bool onCanvas = card == 0;
  const double x = Line().ParsePosX(box[0]);
  const double y = Line().ParsePosY(box[1]);
  TRect area(Line().UnitsToPixelX(onCanvas, x), Line().UnitsToPixelY(onCanvas, y),
             Line().UnitsToPixelX(onCanvas, x + Line().ParsePosX(box[2])),
             Line().UnitsToPixelY(onCanvas, y + Line().ParsePosY(box[3])));
  // Under this setting the area takes in one more pixel column on the right and one more row at
  // the bottom.
  if (Style().Draw.Correction) {
    ++area.Right;
    ++area.Bottom;
  }
  // With no content inside the area the box stays inverted (left > right),
  // which scripts test for.
  const TRect found = ContentBoundsLab(Bitmap32(target.Image()), area, Line().ParseColor(colorText), threshold);
  // Limits are stored as whole thousandths of a unit, so 2.5 units become 2500 and three decimals
  // survive the rounding.
  Line().Values().Counters.LimitLeft = Round(deck.PixelsToUnitsX(found.Left) * 1000);
  Line().Values().Counters.LimitTop = Round(deck.PixelsToUnitsY(found.Top) * 1000);
  Line().Values().Counters.LimitRight = Round(deck.PixelsToUnitsX(found.Right) * 1000);
  Line().Values().Counters.LimitBottom = Round(deck.PixelsToUnitsY(found.Bottom) * 1000);
  return true;
}
