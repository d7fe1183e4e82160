// Label functions that read the deck's frames and the card being drawn:
// COOFRAME, COOFRAMES, COOICON, MEASURE and TAGFRAME.

#include <QImage>
#include <algorithm>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/labels/u_FunctionTables.h"
#include "engine/labels/u_LabelFunctions_Deck.h"
#include "engine/labels/u_LabelFunctions_Values.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_StrCase.h"

using namespace valuefn;

namespace {

// The coordinates of the n-th frame the expression (arguments from `first`
// on, joined again with commas) resolves to; a far-away stand-in of the
// expression's shape when there is no such frame.
QString CoordsOfFrame(TLineContext& ctx, int n, const TFunctionArgs& args, int first) {
  TDeck& deck = ctx.Deck();
  TStringListD rest;
  for (int i = first; i < args.Items.Count(); ++i) rest.Add(args.Items[i]);
  const QString expression = UpperCase(rest.CommaText());
  return deck.Frames.FrameCoords(n, expression, false, ctx.Values().Counters, &ctx.Labels());
}

enum TMeasureDirection { kUp = 1, kRight = 2, kDown = 3, kLeft = 4 };

// The length in pixels of the run of the colour at (x, y), walking from
// there in the direction: the distance to the first pixel of another colour
// plus one, or to the border.
int MeasureColorRun(const QImage& image, int x, int y, int direction) {
  if (image.isNull()) return 0;
  x = std::clamp(x, 0, image.width() - 1);
  y = std::clamp(y, 0, image.height() - 1);
  const QRgb color = image.pixel(x, y);
  const int dx = direction == kRight ? 1 : direction == kLeft ? -1 : 0;
  const int dy = direction == kDown ? 1 : direction == kUp ? -1 : 0;
  for (int d = 1;; ++d) {
    const int px = x + dx * d;
    const int py = y + dy * d;
    if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) break;
    if (image.pixel(px, py) != color) return d + 1;
  }
  switch (direction) {
    case kUp:
      return y;
    case kLeft:
      return x;
    case kDown:
      return image.height() - y;
    default:
      return image.width() - x;
  }
}

}  // namespace

QString FunctionCooFrame(TEngine&, TLineContext& ctx, const TFunctionArgs& args) {
  return CoordsOfFrame(ctx, 1, args, 0);
}

QString FunctionCooFrames(TEngine&, TLineContext& ctx, const TFunctionArgs& args) {
  int n = 0;
  // A first argument that is no number is part of the frame expression.
  if (TryStrToInt(Arg(args, 0), n)) return CoordsOfFrame(ctx, n, args, 1);
  return CoordsOfFrame(ctx, 1, args, 0);
}

QString FunctionCooIcon(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args) {
  TDeck& deck = ctx.Deck();
  QString type = UpperCase(Arg(args, 1)).trimmed();
  if (!TIconAreas::IsAreaType(type)) {
    // Reported, but the area of the whole key still answers.
    engine.LogLine(WrongFunctionMessage(FunctionSyntaxByName(QStringLiteral("COOICON"))) + args.Text);
    type.clear();
  }
  const QString width = HasArg(args, 2) ? Arg(args, 2).trimmed() : QStringLiteral("100");
  const QString height = HasArg(args, 3) ? Arg(args, 3).trimmed() : width;
  // A percentage that is not a whole number means the whole area.
  auto percent = [](const QString& text) {
    int v = 0;
    return TryStrToInt(text, v) ? double(v) : 100.0;
  };
  return engine.BuildRun().Position.IconAreas.Coords(deck, Arg(args, 0), type, percent(width), percent(height),
                                                     IntArg(args, 4, 0));
}

QString FunctionMeasure(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args) {
  TDeck& deck = ctx.Deck();
  const QString word = UpperCase(Arg(args, 2).trimmed());
  static const QStringList words = {"UP", "RIGHT", "DOWN", "LEFT"};
  const int direction = int(words.indexOf(word)) + 1;
  if (direction == 0) {
    engine.LogLine(QStringLiteral("Invalid MEASURE parameter <") + word +
                   QStringLiteral(">, only UP/RIGHT/DOWN/LEFT are accepted"));
    engine.SetValid(false);
    return ArgsRunTogether(args);
  }
  const bool onCanvas = ctx.Values().Counters.CardNumber == 0;
  const int x = ctx.UnitsToPixelX(onCanvas, ctx.ParsePosX(Arg(args, 0).trimmed()));
  const int y = ctx.UnitsToPixelY(onCanvas, ctx.ParsePosY(Arg(args, 1).trimmed()));
  const TBuildRun& build = engine.BuildRun();
  const int run = MeasureColorRun(build.Bitmap(build.Placement.Target).Image(), x, y, direction);
  const bool vertical = direction == kUp || direction == kDown;
  return FloatToStrG(vertical ? deck.PixelsToUnitsY(run) : deck.PixelsToUnitsX(run));
}

QString FunctionTagFrame(TEngine&, TLineContext& ctx, const TFunctionArgs& args) {
  TDeck& deck = ctx.Deck();
  if (HasArg(args, 1)) deck.Frames.TagFrames(Arg(args, 0), Arg(args, 1), ctx.Values().Counters, &ctx.Labels());
  return deck.Frames.FrameTagsText(Arg(args, 0), ctx.Values().Counters, &ctx.Labels());
}
