// Icons: ICON binds a key to a picture for the card, ICONS draws a text of
// keys as rows (or columns) of those pictures in an area or in frames.
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DirectiveParams.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/textimage/image/u_ImageDrawing.h"
#include "engine/textimage/image/u_ImageFiles.h"
#include "engine/textimage/image/u_ImageLoad.h"
#include "engine/textimage/image/u_VectorReaders.h"
#include "engine/textimage/text/u_TextGeometry.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Grid.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"
#include "platform/BitmapTransforms.h"
#include "platform/DrawBitmap.h"

// One directive fills the card's key table with a picture file, size factors, offsets, angle and
// alpha; the other reads that table while it draws, so a key must be bound before the line that
// uses it. Drawing takes two passes over the key text. The first gives the keys slot numbers and
// so finds how many places the grid has to align. The second finds the area of each key, then
// loads, turns, fits and draws its picture, and records the areas under the key's name in
// Position.IconAreas for the card.
void RegisterIconHandlers(TDispatchTable& table) {
  PV_REGISTER_B(table, ICON);
  PV_REGISTER_A(table, ICONS);
}

namespace {

// Layout slots of one ICONS line beyond this are not laid out.
constexpr int kMaxIconSlots = 100000;
constexpr int kInkscapeTimeoutMs = 120 * 1000;

// Every character code moved by `delta` (modulo 256): 32 turns an upper-case
// letter into its lower-case one.
QString ShiftChars(const QString& text, int delta) {
  // "A" (65) becomes "a" (97), but the shift knows no letters: "1" (49) becomes "Q" (81). ICONS
  // uses the shifted name to store the full cell beside the fitted one.
  QString out = text;
  for (QChar& c : out) c = QChar(ushort((c.unicode() + delta) % 256));
  return out;
}

// Grows `area` to the box around itself and the waiting cells, then empties the list so that they
// count for one icon only. Waiting cells 0 to 10 and 10 to 20 with an icon at 20 to 30 give 0 to
// 30.
void UnionPendingAreas(QList<TRect>& pending, TRect& area) {
  for (const TRect& r : pending) {
    area.Left = std::min(area.Left, r.Left);
    area.Top = std::min(area.Top, r.Top);
    area.Right = std::max(area.Right, r.Right);
    area.Bottom = std::max(area.Bottom, r.Bottom);
  }
  pending.clear();
}

QString InkscapeExe() {
  return ReadSettingString(QStringLiteral("main"), QStringLiteral("inkscape_exe"), QString());
}

// With X: the key text read by matching defined keys, every key padded to
// the longest key length with the character 255.
QString VariableLengthKeys(const TIconKeys& icons, const QString& text, int length) {
  QString out;
  int start = 0, i = 0;
  // The piece from `start` grows by one character until it is a key, so the shortest key wins:
  // with A and AB both defined, "AB" reads A and goes on at B. With AB as the one key, "XAB" tries
  // X and XA, steps past X and then finds AB. Characters at the end that complete no key are
  // dropped.
  while (i < text.size()) {
    ++i;
    const QString acc = text.mid(start, i - start);
    // Tested before the key table and repeated to the full length ("<" becomes "<<<" for length
    // 3), because ICONS compares whole keys with its control keys.
    if (acc == QLatin1String("<") || acc == QLatin1String(">") || acc == QLatin1String("_")) {
      out += QString(length, acc[0]);
      start = i;
    } else if (!icons.File(acc, 0).isEmpty()) {
      out += PadRight(acc, length, QChar(0xFF));
      start = i;
    } else if (acc.size() >= length) {
      // No key starts here: read on from the next character.
      i = ++start;
    }
  }
  return out;
}

}  // namespace

// False means that the line was refused. Otherwise the key is stored when a file name came out of
// the steps below; when none did, the table is left untouched and the line still counts as done.
bool TEngine::ExecICON(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.Begin(ignoreRange)) return false;
  SetEngineText(deck.LineOrigin(lineIndex));
  const auto log = [this](const QString& message) { LogLine(message); };

  // Upper-cased again after substitution, as the text put in for a label may hold small letters.
  QString key = UpperCase(p.Item(2).trimmed());
  if (key.contains(QLatin1Char('{'))) key = UpperCase(p.Substitute(key).trimmed());
  const QString name = SanitizePath(p.PickSubstitutedIfOpenBrace(3));
  QString file = FindImageCandidate(name, deck.ZipFolder, deck.WorkFolder);
  // Local folders are searched first; a download is tried when they hold no such picture.
  if (file.isEmpty()) {
    file = FetchImageUrl(name, deck.WorkFolder, log);
    // A picture gone since the script was checked (or named by a label) is
    // said on each card; its key keeps its place in ICONS and draws nothing.
    if (!file.isEmpty() && !QFileInfo(file).isFile() && !ExtractFileName(name).isEmpty())
      LogLine(QStringLiteral("Missing image file <") + ExtractFileName(name) + QLatin1Char('>'));
  }
  // ICONS draws an SVG from a PNG that Inkscape makes, so without the program the file name is
  // cleared and the key is not stored.
  if (ExtractFileExt(file) == QLatin1String(".svg") && !QFileInfo(InkscapeExe()).isFile()) {
    LogLine(QStringLiteral("Inkscape exe path not set in Config"));
    file.clear();
  }
  // A parameter left out takes the fallback: 100 percent for the factors, 0 for offsets and angle.
  const auto number = [&](int i, double fallback) {
    return p.Has(i) ? EvalBracedExpression(p.PickSubstitutedIfOpenBrace(i), Line().Values().Counters) : fallback;
  };
  const double widthFactor = number(4, 100);
  const double heightFactor = number(5, 100);
  const double offsetX = number(6, 0);
  const double offsetY = number(7, 0);
  TAlphaSpec alpha;
  InitAlphaSpec(alpha);
  // Whether an alpha was written is stored with the key, so that ICONS can use the alpha of its
  // own line for keys without one.
  const bool alphaGiven = p.Has(8) && !p.Item(8).trimmed().isEmpty();
  if (alphaGiven) alpha = Line().ParseAlphaSpec(UpperCase(p.PickSubstitutedIfOpenBrace(8)), Style().Gradient);
  const double angle = number(9, 0);
  if (!file.isEmpty()) {
    BuildRun().Card.IconKeys.Set(key, file, alphaGiven, widthFactor, heightFactor, offsetX, offsetY, angle, alpha);
    deck.AddUsedFile(file, QStringLiteral("ICON"), lineIndex);
  }
  return true;
}

bool TEngine::ExecICONS(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                        int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.BeginDrawing(ignoreRange, Style())) return false;
  SetEngineText(deck.LineOrigin(lineIndex));
  const auto log = [this](const QString& message) { LogLine(message); };
  const bool onCanvas = card == 0;
  const TIconKeys& icons = BuildRun().Card.IconKeys;

  QString keys = p.PickText(UpperCase(p.Item(2)));
  if (keys.contains(QLatin1Char('{'))) keys = p.PickText(p.Substitute(keys));
  p.SubstituteIfBraced(3, 8);
  const double lineAngle = p.Has(9) ? EvalBracedExpression(p.Item(9), Line().Values().Counters) : 0;
  const QString flags = ApplyDirectiveFlags(BuildRun(), QStringLiteral("ICONS"),
                                            p.Has(10) ? p.PickText(UpperCase(p.Item(10))) : QString());
  const auto has = [&flags](char c) { return flags.contains(QLatin1Char(c)); };
  const QString hAlign =
      p.Has(11) && !p.Item(11).trimmed().isEmpty() ? UpperCase(p.Item(11).trimmed()) : QStringLiteral("CENTER");
  const QString vAlign =
      p.Has(12) && !p.Item(12).trimmed().isEmpty() ? UpperCase(p.Item(12).trimmed()) : QStringLiteral("CENTER");
  TAlphaSpec lineAlpha;
  InitAlphaSpec(lineAlpha);
  if (p.Has(13)) lineAlpha = ParseAlphaOrDefault(Line(), Style(), UpperCase(p.PickSubstitutedIfOpenBrace(13)));
  // A value that is not finite becomes 0 and is refused below. A length of 40 for a text of 5
  // characters becomes 6, and 5 / 6 gives no keys. With X this value is replaced by the longest
  // defined key.
  const double keyLengthValue = p.Has(14) ? EvalBracedExpression(p.Item(14), Line().Values().Counters) : 1;
  // Any key length longer than the text reads no key: it is read as one
  // character more than the text.
  int keyLength = std::isfinite(keyLengthValue) ? Round(std::clamp(keyLengthValue, -1.0, double(keys.size()) + 1)) : 0;
  const double widthFactor =
      p.Has(15) ? EvalBracedExpression(p.PickSubstitutedIfOpenBrace(15), Line().Values().Counters) : 100;
  const double heightFactor =
      p.Has(16) ? EvalBracedExpression(p.PickSubstitutedIfOpenBrace(16), Line().Values().Counters) : 100;
  const QString frames = p.Has(17) ? p.PickSubstitutedIfOpenBrace(17) : QString();

  // Position and size go through different conversions because the ORIGIN offset moves positions
  // but not lengths.
  const int x = Line().PosTextToPixelX(p.Pick(3), onCanvas);
  const int y = Line().PosTextToPixelY(p.Pick(4), onCanvas);
  const int width = Line().SizeTextToPixelX(p.Pick(5), onCanvas);
  const int height = Line().SizeTextToPixelY(p.Pick(6), onCanvas);
  const int objWidth = Line().SizeTextToPixelX(p.Pick(7), onCanvas);
  const int objHeight = Line().SizeTextToPixelY(p.Pick(8), onCanvas);
  // The exits from here on go through this, so the element's bounds are the whole box of the line,
  // even when no icon was drawn.
  const auto finish = [&]() {
    RecordElementBounds(deck, x, y, x + width, y + height);
    return true;
  };

  // The padding has to come before the keys are counted, as it changes the length of the text. A
  // longest key below 1 leaves the text alone and ends at the check below.
  if (has('X')) {
    keyLength = icons.MaxKeyLength();
    if (keyLength >= 1) keys = VariableLengthKeys(icons, keys, keyLength);
  }
  // A key length below 1 or a factor of 0 or less leaves the layout
  // without a size or a count: nothing can be placed.
  if (keyLength < 1) {
    LogLine(QStringLiteral("The icon key length must be at least 1"));
    return finish();
  }
  // Written as "not greater than 0" so that a factor that is not a number is refused too.
  if (!(widthFactor > 0) || !(heightFactor > 0)) {
    LogLine(QStringLiteral("Icon size equal to zero"));
    return finish();
  }
  const int lookupLength = has('X') ? keyLength : 0;
  // Whole keys only: 7 characters with a key length of 2 give 3 keys, and the last character is
  // not read.
  const int n = int(keys.size()) / keyLength;
  if (frames.isEmpty() && (objWidth < 1 || objHeight < 1))
    LogLine(QStringLiteral("The icon width/height must be greater than zero"));

  // Whole percentages are laid out in whole pixels; a factor such as 33.5 takes the floating-point
  // versions of the same functions.
  const bool whole = widthFactor == std::floor(widthFactor) && heightFactor == std::floor(heightFactor);
  const QString back(keyLength, QLatin1Char('<')), down(keyLength, QLatin1Char('>')),
      merge(keyLength, QLatin1Char('_'));
  // One entry per key: its slot counted from 1, or 0 for the back and row-end keys, which take no
  // place. For "AB<C" the slots are 1, 2, 0, 2, so C lands on the place of B.
  QList<int> slots;
  int u = 0;
  for (int i = 0; i < n; ++i) {
    const QString key = keys.mid(i * keyLength, keyLength);
    if (key == back) {
      u = std::max(u - 1, 0);
      slots.append(0);
    } else if (key == down) {
      QString error;
      // u + 1 is the slot the next key would take. With u at 2 and a skip of 3, the next key gets
      // slot 6. A negative skip counts as 0, so this key cannot move backwards.
      const int skip = whole ? SlotsToRowEnd(u + 1, width, height, !has('V'), Round(heightFactor), Round(widthFactor),
                                             objHeight, objWidth, &error)
                             : SlotsToRowEndF(u + 1, width, height, !has('V'), heightFactor, widthFactor, objHeight,
                                              objWidth, &error);
      u += std::max(skip, 0);
      slots.append(0);
    } else {
      ++u;
      slots.append(u);
    }
    // Tested after each key, before anything is drawn, so a line that goes too far places no icons
    // at all.
    if (u > kMaxIconSlots) {
      LogLine(QStringLiteral("Too many icons in one line"));
      return finish();
    }
  }

  // Filled after the first pass because `count`, the number of slots to align, is not known
  // earlier.
  TItemGrid grid;
  grid.count = u;
  grid.areaLeft = x;
  grid.areaTop = y;
  grid.areaWidth = width;
  grid.areaHeight = height;
  grid.itemWidth = objWidth;
  grid.itemHeight = objHeight;
  grid.hSpacing = whole ? Round(widthFactor) : widthFactor;
  grid.vSpacing = whole ? Round(heightFactor) : heightFactor;
  grid.hAlign = hAlign;
  grid.vAlign = vAlign;
  grid.inLine = has('L');
  grid.vertical = has('V');
  grid.fitWidth = has('W');
  grid.fitHeight = has('H');
  grid.reversed = has('R');

  bool flagN = has('N');
  // Cells of merge keys wait here for the next key that has an area. Those still waiting when the
  // keys run out are dropped.
  QList<TRect> pending;
  for (int i = 0; i < n; ++i) {
    const QString key = keys.mid(i * keyLength, keyLength);
    QString file = icons.File(key, lookupLength).trimmed();
    const bool drawable = !file.isEmpty() && QFileInfo(file).isFile();
    const QString keyName = key.trimmed();

    // Step 5: the area.
    TRect area;
    bool hasArea = false;
    if (!frames.isEmpty()) {
      // With frames the slots are not used: key i takes frame i + 1, so a "<" or ">" uses up a
      // frame as well. Coordinates with "-10,-10", or not four in number, leave the key without an
      // area.
      const QString coords = deck.Frames.FrameCoords(i + 1, frames, true, Line().Values().Counters, &Line().Labels());
      const QStringList items = SplitDelimited(coords);
      if (!coords.contains(QLatin1String("-10,-10")) && items.size() == 4) {
        const double fx = Line().ParsePosX(p.PickText(items[0])), fy = Line().ParsePosY(p.PickText(items[1]));
        const double fw = Line().ParsePosX(p.PickText(items[2])), fh = Line().ParsePosY(p.PickText(items[3]));
        area = TRect(Line().UnitsToPixelX(onCanvas, fx), Line().UnitsToPixelY(onCanvas, fy),
                     Line().UnitsToPixelX(onCanvas, fx + fw), Line().UnitsToPixelY(onCanvas, fy + fh));
        hasArea = true;
      }
    } else if (slots[i] > 0 && objWidth > 0 && objHeight > 0) {
      QString stepError;
      hasArea = whole ? FitItemsInRect(grid, slots[i], area, &stepError) : FitItemsInRectF(grid, slots[i], area);
      // Whole factors step in whole pixels; a spacing under one pixel steps in
      // fractions of one, as a factor with a fraction does.
      if (!hasArea && !stepError.isEmpty()) hasArea = FitItemsInRectF(grid, slots[i], area);
    }

    // The key's own factors apply in both layouts. The line's factors apply here for frames only,
    // since in a grid they are already the spacing. In a frame, 50 percent for both makes the icon
    // 25 percent of the frame's width and height.
    const QSizeF factors = icons.Scale(key);
    const auto scale = [&](TRect r) {
      if (factors.width() != 100 || factors.height() != 100) r = ScaleRectPercent(r, factors.width(), factors.height());
      if (!frames.isEmpty() && (widthFactor != 100 || heightFactor != 100))
        r = ScaleRectPercent(r, widthFactor, heightFactor);
      return r;
    };

    if (!drawable) {
      // Unknown and special keys keep their place and draw nothing.
      if (hasArea && area != TRect()) {
        area = scale(area);
        BuildRun().Position.IconAreas.Add(keyName, area);
        if (key == merge)
          pending.append(area);
        else if (!pending.isEmpty())
          UnionPendingAreas(pending, area);
      }
      continue;
    }

    // Step 2: the picture.
    TLoadedImage picture;
    // The deck's list of temporary files tells whether this SVG was already converted, so Inkscape
    // runs once for it. The PNG is listed only after a successful run; if it is not listed, the
    // icon is skipped.
    if (LowerCase(ExtractFileExt(file)) == QLatin1String(".svg")) {
      const QString png = InkscapePngName(file);
      QString error;
      if (deck.TempFiles.IndexOf(png) < 0 &&
          RunInkscape(InkscapeExe(), ReadSettingBool(QStringLiteral("main"), QStringLiteral("inkscape_old"), false),
                      file, png, kInkscapeTimeoutMs, &error))
        deck.TempFiles.Add(png);
      if (deck.TempFiles.IndexOf(png) < 0) continue;
      file = png;
      flagN = true;
    }
    LoadImageFile(deck, BuildRun().DecodedImages, JpegColorSpaceOf(BuildRun().Card.CardOutput.ColorSpace), file, true,
                  false, lineIndex, QStringLiteral("ICONS"), log, picture);
    // Tested after the SVG was exchanged for its PNG, so a converted picture counts as a PNG here.
    const bool pngFile = LowerCase(ExtractFileExt(file)) == QLatin1String(".png");
    if (pngFile && DMBase().FlagNPng) flagN = true;
    // The 32-bit picture is used for its own transparency. Without the flag, or for a PNG with
    // neither alpha nor palette, the 24-bit one is drawn.
    const bool use32 = flagN && pngFile && (picture.AlphaUsed || picture.PaletteImage) && !picture.Image32.IsEmpty();

    // Step 4: turning and smoothing.
    const double angle = icons.Angle(key) + lineAngle;
    QImage work24 = picture.Image24;
    Bitmap32 work32 = picture.Image32;
    if (angle != 0 && !picture.Image24.isNull()) {
      work24 = TurnOnKeyColor(deck, BuildRun(), picture.Image24, angle, false);
      if (use32) RotateBitmap32Copy(picture.Image32, work32, angle);
    }
    if (has('A') && !use32 && !work24.isNull()) SmoothBitmap(work24);
    // Measured after turning, because the turned picture has other bounds and the fitting below
    // works with those.
    TRect source = use32 ? work32.BoundsRect() : TRect::FromSize(work24.width(), work24.height());

    // Step 6: no area, no icon.
    if (!hasArea) {
      // A cell of a negative size is no size, not one too big for the box.
      LogLine(objWidth == 0 || objHeight == 0 ? QStringLiteral("Icon size equal to zero")
              : objWidth < 0 || objHeight < 0 ? QStringLiteral("Icon size less than zero")
                                              : QStringLiteral("Icon size too big for icon area"));
      continue;
    }
    if (area == TRect()) continue;
    // A picture without pixels would give the fitting below no proportions to work with.
    if (source.IsEmpty()) {
      LogLine(QStringLiteral("Icon image has no size <") + ExtractFileName(file) + QLatin1Char('>'));
      continue;
    }

    // Step 7: proportional or cropped.
    if (has('P')) {
      BuildRun().Position.IconAreas.Add(ShiftChars(keyName, 32), area);
      TRect fitted;
      if (FitRectRotated(area, source, fitted, 0)) area = fitted;
    } else if (has('C')) {
      BuildRun().Position.IconAreas.Add(ShiftChars(keyName, 32), area);
      TRect window;
      if (FitRectRotated(source, area, window, 0)) source = window;
    }
    // Recorded before factors, offsets and merging, so this is the fitted cell and not the
    // rectangle finally drawn.
    BuildRun().Position.IconAreas.Add(keyName, area);

    // Steps 8 and 9: factors, offsets, merged cells.
    area = scale(area);
    // Offsets are percentages of the size after scaling: 25 on an icon 40 pixels wide moves it 10
    // pixels to the right.
    const QPointF offsets = icons.Offsets(key);
    if (offsets.x() != 0) area = area.Offset(Round(offsets.x() * area.Width() / 100), 0);
    if (offsets.y() != 0) area = area.Offset(0, Round(offsets.y() * area.Height() / 100));
    if (key == merge)
      pending.append(area);
    else if (!pending.isEmpty())
      UnionPendingAreas(pending, area);
    // A merge key lends its cell to the icon that follows, so a picture bound to it is not drawn.
    if (key == merge) continue;
    // A bound given the wrong way round, or a window with no width, draws nothing.
    if (area.Right < area.Left || area.Bottom < area.Top || source.Width() <= 0 || source.Height() <= 0) {
      LogLine(QStringLiteral("Icon area has no size"));
      continue;
    }

    // Built anew for each icon, as the alpha may differ from key to key: the key's own wins over
    // that of the line.
    TDrawOptions options = DeckDrawOptions(deck, BuildRun());
    options.UseKey = has('T');
    options.Alpha = icons.AlphaGiven(key) ? icons.Alpha(key) : lineAlpha;
    if (use32)
      DrawBitmap32Transformed(target.Image(), work32, source, area, options);
    else
      DrawGraphic(target.Image(), work24, source, area, options);
  }
  return finish();
}
