// Deck geometry: the deck's unit, card and canvas sizes, ORIGIN and ZOOM turn
// coordinates written in scripts into pixels of the drawing bitmap and back.
#include "deck/u_TDeck.h"

#include "foundation/u_Float.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_Math.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_StrCase.h"

namespace {

// Fonts are sized as the screen sizes them.
constexpr double kScreenPixelsPerInch = 96;

// a / b, or 0 where a deck without sizes would divide by zero.
double Ratio(double a, double b) {
  return b == 0 ? 0 : a / b;
}

// Characters that can make up the number in front of a "%": digits, the
// counters, the expression variables and the script markers.
bool IsCoordinateTermChar(QChar c) {
  const char16_t u = c.unicode();
  if ((u >= u'0' && u <= u'9') || u == u'.') return true;
  // Only capitals are accepted, so the text must be in upper case before the search;
  // EvalCoordinate sees to that.
  if (u >= u'A' && u <= u'J') return true;
  switch (u) {
    case u'T': case u'L': case u'R': case u'B': case u'I': case u'W':
    case u'H': case u'P': case u'F': case u'O':
      return true;
    default:
      break;
  }
  return DMBase().MarkerString().contains(c);
}

// 0-based start of the term that ends just before the "%" at p.
int CoordinateTermStart(const QString& text, int p) {
  // Walking backwards, a "}" opens a level and a "{" closes it. Inside braces any character
  // belongs to the term, so "{10+40}%" is taken whole, while outside them the first foreign
  // character ends it.
  int depth = 0;
  for (int i = p - 1; i >= 1; --i) {
    const QChar c = text[i];
    if (c == QLatin1Char('}')) {
      ++depth;
    } else if (c == QLatin1Char('{')) {
      --depth;
    } else if (!IsCoordinateTermChar(c) && depth <= 0) {
      return i + 1;
    }
  }
  // A "%" at the very start has no term; returning 1 here would put the start behind the "%" and
  // make the length negative.
  if (p == 0) return 0;
  // The loop stops before index 0, which is judged here: "50%" starts at 0, but in "-50%" the sign
  // stays outside the term and the start is 1.
  const QChar first = text[0];
  return (first == QLatin1Char('{') || IsCoordinateTermChar(first)) ? 0 : 1;
}

}  // namespace

// Sizes are in centimetres: 6.3 cm at 300 dpi is 744.09, rounded to 744. The conversions below
// take their pixels per centimetre from these rounded fields, so this has to run again after a
// size or Dpi changes. Oversample is not included.
void TDeck::ComputePixelSizes() {
  const double dpi = Geometry.Dpi;
  Geometry.CardWidthPx = Round(Geometry.CardWidth / 2.54 * dpi);
  Geometry.CardHeightPx = Round(Geometry.CardHeight / 2.54 * dpi);
  Geometry.CanvasWidthPx = Round(Geometry.CanvasWidth / 2.54 * dpi);
  Geometry.CanvasHeightPx = Round(Geometry.CanvasHeight / 2.54 * dpi);
}

// Changes the card size in place, so each call scales again: 10 cm at 50 percent becomes 5, then
// 2.5. The pixel fields keep their old values until ComputePixelSizes runs.
void TDeck::ApplyZoom() {
  Geometry.CardWidth = Geometry.CardWidth * Geometry.ZoomX / 100;
  Geometry.CardHeight = Geometry.CardHeight * Geometry.ZoomY / 100;
}

// The origin is added before the zoom and is therefore zoomed too. ToCentimeters comes last but
// only contributes the unit's factor: 10 mm on a 6.3 cm card of 744 pixels gives 1180.95, then
// 118.1 pixels, before Oversample.
double TLineContext::UnitsToPixelXF(bool onCanvas, double x) const {
  const TDeckGeometry& g = deck_.Geometry;
  const double a = (x + Placement().OriginX) * g.ZoomX / 100;
  const double c = onCanvas ? a * Ratio(g.CanvasWidthPx, g.CanvasWidth) : a * Ratio(g.CardWidthPx, g.CardWidth);
  return ToCentimeters(deck_.DeckUnit(), c) * g.Oversample;
}

double TLineContext::UnitsToPixelYF(bool onCanvas, double y) const {
  const TDeckGeometry& g = deck_.Geometry;
  const double a = (y + Placement().OriginY) * g.ZoomY / 100;
  const double c =
      onCanvas ? a * Ratio(g.CanvasHeightPx, g.CanvasHeight) : a * Ratio(g.CardHeightPx, g.CardHeight);
  return ToCentimeters(deck_.DeckUnit(), c) * g.Oversample;
}

int TLineContext::UnitsToPixelX(bool onCanvas, double x) const {
  return Round(UnitsToPixelXF(onCanvas, x));
}

int TLineContext::UnitsToPixelY(bool onCanvas, double y) const {
  return Round(UnitsToPixelYF(onCanvas, y));
}

// A length has no place on the card, so unlike UnitsToPixelXF this leaves the origin out.
int TDeck::SizeToPixelX(bool onCanvas, double length) const {
  const TDeckGeometry& g = Geometry;
  const double a = length * g.ZoomX / 100;
  const double c = onCanvas ? a * Ratio(g.CanvasWidthPx, g.CanvasWidth) : a * Ratio(g.CardWidthPx, g.CardWidth);
  return Round(ToCentimeters(DeckUnit(), c) * g.Oversample);
}

int TDeck::SizeToPixelY(bool onCanvas, double length) const {
  const TDeckGeometry& g = Geometry;
  const double a = length * g.ZoomY / 100;
  const double c =
      onCanvas ? a * Ratio(g.CanvasHeightPx, g.CanvasHeight) : a * Ratio(g.CardHeightPx, g.CardHeight);
  return Round(ToCentimeters(DeckUnit(), c) * g.Oversample);
}

// Undoes SizeToPixelX for the card, step by step in reverse; the origin is not subtracted. With
// 744 pixels for 6.3 cm, 118 pixels give 9.99 mm, or 19.98 mm at 50 percent zoom.
double TDeck::PixelsToUnitsX(int pixels) const {
  const TDeckGeometry& g = Geometry;
  const double u = FromCentimeters(DeckUnit(), Ratio(pixels, g.Oversample) * Ratio(g.CardWidth, g.CardWidthPx));
  return Ratio(u * 100, g.ZoomX);
}

double TDeck::PixelsToUnitsY(int pixels) const {
  const TDeckGeometry& g = Geometry;
  const double u = FromCentimeters(DeckUnit(), Ratio(pixels, g.Oversample) * Ratio(g.CardHeight, g.CardHeightPx));
  return Ratio(u * 100, g.ZoomY);
}

// The result is in deck units, while the reference size is in centimetres. With 6 cm as reference
// and cm as unit, "50%+1" becomes "3+1" and then 4.
double TLineContext::EvalCoordinate(const QString& text, double referenceCm, double zoomPercent,
                                    double scalePercent) const {
  QString t = deck_.UnitLengthsInDeckUnit(UpperCase(Trim(text)));
  const double scale = scalePercent / 100;
  bool scaled = false;
  // Each round replaces one "%" and its term by a number, so the loop ends.
  for (int p = t.indexOf(QLatin1Char('%')); p >= 0; p = t.indexOf(QLatin1Char('%'))) {
    const int start = CoordinateTermStart(t, p);
    const double e = EvalBracedExpression(t.mid(start, p - start), Values().Counters);
    double v = FromCentimeters(deck_.DeckUnit(), e * referenceCm / 100);
    // The origin scale is used once: on the first percentage replaced or, without any percentage,
    // on the final result. At 200 percent and a 6 cm reference, "50%+1" gives 7, while "3+1" gives
    // 8.
    if (scale != 1 && !scaled) {
      v *= scale;
      scaled = true;
    }
    // The zoom applied when the position becomes pixels must leave a
    // percentage of the card where it is.
    if (zoomPercent != 100) v = Ratio(v * 100, zoomPercent);
    t.replace(start, p - start + 1, FloatToStrG(v));
  }
  double result = EvalBracedExpression(t, Values().Counters);
  if (scale != 1 && !scaled) result *= scale;
  return result;
}

// The last argument is the length of one deck unit in centimetres, 0.1 for millimetres.
QString TDeck::UnitLengthsInDeckUnit(const QString& text) const {
  return ReplaceUnitLengths(text, Geometry.Dpi, ToCentimeters(DeckUnit(), 1));
}

double TLineContext::ParsePosX(const QString& text) const {
  const TDeckGeometry& g = deck_.Geometry;
  const TCardPlacement& place = Placement();
  if (place.Target == kTargetCanvas) return EvalCoordinate(text, g.CanvasWidth, 100, place.OriginScaleX);
  // An origin width of 0 means the origin sets no size of its own, so percentages refer to the
  // card; otherwise they refer to the origin's width.
  if (place.OriginWidth == 0) return EvalCoordinate(text, g.CardWidth, g.ZoomX, place.OriginScaleX);
  return EvalCoordinate(text, place.OriginWidth, g.ZoomX, place.OriginScaleX);
}

double TLineContext::ParsePosY(const QString& text) const {
  const TDeckGeometry& g = deck_.Geometry;
  const TCardPlacement& place = Placement();
  if (place.Target == kTargetCanvas) return EvalCoordinate(text, g.CanvasHeight, 100, place.OriginScaleY);
  if (place.OriginHeight == 0) return EvalCoordinate(text, g.CardHeight, g.ZoomY, place.OriginScaleY);
  return EvalCoordinate(text, place.OriginHeight, g.ZoomY, place.OriginScaleY);
}

// Placement().Target decides what a percentage refers to, but onCanvas decides the pixel scale, so
// callers need to pass a flag that agrees with the target.
int TLineContext::PosTextToPixelX(const QString& text, bool onCanvas) const {
  return UnitsToPixelX(onCanvas, ParsePosX(text));
}

int TLineContext::PosTextToPixelY(const QString& text, bool onCanvas) const {
  return UnitsToPixelY(onCanvas, ParsePosY(text));
}

// Reads the text exactly as a position is read; only the conversion differs, as it adds no origin.
int TLineContext::SizeTextToPixelX(const QString& text, bool onCanvas) const {
  return deck_.SizeToPixelX(onCanvas, ParsePosX(text));
}

int TLineContext::SizeTextToPixelY(const QString& text, bool onCanvas) const {
  return deck_.SizeToPixelY(onCanvas, ParsePosY(text));
}

// Both forms give pixels of the oversampled bitmap, and both follow the horizontal zoom only. At
// 300 dpi a size of 12 gives 12 * 300 / 96 = 37.5 before zoom and Oversample.
double TLineContext::ParseFontSize(const QString& text) const {
  const TDeckGeometry& g = deck_.Geometry;
  const QString t = Trim(text);
  double f;
  if (t.endsWith(QLatin1Char('%'))) {
    // Dividing by the scale below also turns the percentage into a fraction: "10%" of 1000 pixels
    // is 100 at scale 100 and 50 at scale 200.
    const double height = Placement().Target == kTargetCanvas ? g.CanvasHeightPx : g.CardHeightPx;
    // The ORIGIN scale shrinks a height-based size where it grows a coordinate.
    f = Ratio(EvalBracedExpression(t.left(t.size() - 1), Values().Counters) * height, Placement().OriginScaleX);
  } else {
    // Points to pixels at the build resolution.
    f = EvalBracedExpression(t, Values().Counters) * g.Dpi / kScreenPixelsPerInch;
  }
  return f * g.ZoomX * g.Oversample / 100;
}

// Takes Dpi into account but not Oversample: 300 pixels at 300 dpi become 96.
double TDeck::DeckToScreenPixels(int pixels) const {
  return Ratio(pixels * kScreenPixelsPerInch, Geometry.Dpi);
}

// Unlike the CardWidthPx field this includes Oversample: 744 pixels at factor 2 are 1488.
int TDeck::CardPixelWidth() const {
  return Round(Geometry.CardWidthPx * Geometry.Oversample);
}

int TDeck::CardPixelHeight() const {
  return Round(Geometry.CardHeightPx * Geometry.Oversample);
}

int TDeck::CanvasPixelWidth() const {
  return Round(Geometry.CanvasWidthPx * Geometry.Oversample);
}

int TDeck::CanvasPixelHeight() const {
  return Round(Geometry.CanvasHeightPx * Geometry.Oversample);
}

// Case does not matter, but blanks around the name do. An unknown name leaves the unit as it was.
// The sizes are stored in centimetres, so none has to be converted when the unit changes.
bool TDeck::SetUnitByName(const QString& name) {
  const QString n = UpperCase(name);
  if (n == QLatin1String("CM"))
    Geometry.UnitCode = kUnitCm;
  else if (n == QLatin1String("MM"))
    Geometry.UnitCode = kUnitMm;
  else if (n == QLatin1String("INCH"))
    Geometry.UnitCode = kUnitInch;
  else if (n == QLatin1String("PX"))
    Geometry.UnitCode = kUnitPx;
  else
    return false;
  return true;
}

QString TDeck::UnitName() const {
  switch (Geometry.UnitCode) {
    case kUnitCm: return QStringLiteral("cm");
    case kUnitMm: return QStringLiteral("mm");
    case kUnitInch: return QStringLiteral("inch");
    case kUnitPx: return QStringLiteral("px");
    default: return QStringLiteral("unknown");
  }
}

// Dpi travels with the code because a pixel has no length in centimetres without it.
TLengthUnit TDeck::DeckUnit() const {
  return {Geometry.UnitCode, double(Geometry.Dpi)};
}

void TLineContext::SetLimitCounters(const TRect& bounds) const {
  Values().Counters.LimitLeft = Round(deck_.PixelsToUnitsX(bounds.Left) * 1000);
  Values().Counters.LimitRight = Round(deck_.PixelsToUnitsX(bounds.Right) * 1000);
  Values().Counters.LimitTop = Round(deck_.PixelsToUnitsY(bounds.Top) * 1000);
  Values().Counters.LimitBottom = Round(deck_.PixelsToUnitsY(bounds.Bottom) * 1000);
}
