// Colour expressions: "#" and six characters, each a hexadecimal digit or a
// letter that borrows its digit from the last colour, its inverse, a colour
// register or chance; the COLORS forms that derive colours; COLORCHANGE; and
// gradient texts turned into a request for the gradient painters.
#include <QFile>
#include <cmath>

#include "deck/u_GradientPaint.h"
#include "deck/u_DrawState.h"
#include "deck/u_TDeck.h"
#include "foundation/u_ColorForms.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Picture.h"
#include "foundation/u_GradientData.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "platform/Bitmap32.h"
#include "platform/BitmapTransforms.h"
#include "platform/ImageCodecs.h"

namespace {

// Turns colour and gradient texts into colours, recolours bitmap pixels and prepares gradient
// requests. ParseColor is the common path: ExpandColorText replaces names, ResolveColorLetters
// fills in the letters, and the result becomes LastColor. That state is shared through Values(),
// so the order of ParseColor calls matters even though the methods are const. ResolveColorsValue
// chains sampling, choosing and HSV changes, each step handing its text to the next. FillGradient
// reads the markers in a gradient text into a TGradientRequest and leaves the drawing to
// PaintGradient.
constexpr int kColorTextLength = 7;

// Formats with an alpha channel fail this test: ChangeColors then leaves the bitmap alone, while
// the gradient code converts it to RGB32 first.
bool Is24BitBitmap(const QImage& bitmap) {
  return bitmap.format() == QImage::Format_RGB32 || bitmap.format() == QImage::Format_RGB888;
}

// Hue, saturation and lightness as fractions from 0 to 1.
struct THsl {
  double h = 0;
  double s = 0;
  double l = 0;
};

THsl RgbToHsl(int r, int g, int b) {
  const double rf = r / 255.0, gf = g / 255.0, bf = b / 255.0;
  const double mx = std::max({rf, gf, bf});
  const double mn = std::min({rf, gf, bf});
  THsl hsl;
  hsl.l = (mx + mn) / 2;
  const double d = mx - mn;
  // Greys have no hue; returning here keeps hue and saturation at 0 and avoids dividing by a zero
  // difference.
  if (d == 0) return hsl;
  hsl.s = hsl.l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
  double h;
  // The hue is counted in sixths of the circle, starting from the strongest channel. The 6 keeps
  // reds that lean to blue positive: (255, 0, 128) gives about -0.5 + 6 = 5.5, and so a hue near
  // 0.92.
  if (mx == rf)
    h = (gf - bf) / d + (gf < bf ? 6 : 0);
  else if (mx == gf)
    h = (bf - rf) / d + 2;
  else
    h = (rf - gf) / d + 4;
  hsl.h = h / 6;
  return hsl;
}

// One channel as a function of the hue: it climbs from p to q in the first sixth, stays at q up to
// one half, falls back by two thirds and then rests at p. A single wrap is enough, because the
// caller moves a hue from 0 to 1 by a third at most.
double HueToChannel(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

QRgb HslToRgb(THsl hsl) {
  // Callers may pass sums outside the range: the hue wraps round, so -0.25 becomes 0.75, while
  // saturation and lightness stop at their ends.
  hsl.h -= std::floor(hsl.h);
  hsl.s = std::clamp(hsl.s, 0.0, 1.0);
  hsl.l = std::clamp(hsl.l, 0.0, 1.0);
  double r = hsl.l, g = hsl.l, b = hsl.l;
  if (hsl.s != 0) {
    // q is the highest and p the lowest channel value, with the lightness midway: lightness 0.25
    // and saturation 0.5 give q = 0.375 and p = 0.125.
    const double q = hsl.l < 0.5 ? hsl.l * (1 + hsl.s) : hsl.l + hsl.s - hsl.l * hsl.s;
    const double p = 2 * hsl.l - q;
    r = HueToChannel(p, q, hsl.h + 1.0 / 3);
    g = HueToChannel(p, q, hsl.h);
    b = HueToChannel(p, q, hsl.h - 1.0 / 3);
  }
  return qRgb(Round(r * 255), Round(g * 255), Round(b * 255));
}

// The colour type byte of a PNG file's header (4 grey with alpha, 6 RGBA), or -1.
int PngColorType(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  // 26 bytes reach just to the colour type: 8 of signature, 4 of chunk length, 4 of chunk name, 8
  // of width and height, 1 of bit depth, and then the byte at index 25.
  const QByteArray head = f.read(26);
  if (head.size() < 26 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR") return -1;
  return quint8(head[25]);
}

}  // namespace

// ---------------------------------------------------------------------------
// Free helpers of the drawing code

QPoint RotatePoint(QPoint p, double angle) {
  // The angle is in radians. With y growing downwards a positive angle turns counter-clockwise:
  // (10, 0) turned by a quarter circle becomes (0, -10).
  const double c = std::cos(angle), s = std::sin(angle);
  return QPoint(Round(p.x() * c + p.y() * s), Round(-p.x() * s + p.y() * c));
}

// ---------------------------------------------------------------------------
// Colour expressions

QString TLineContext::ResolveColorLetters(const QString& text) const {
  // Text too short to be a colour passes unchanged, and characters after the seventh are kept, so
  // the result has the length of the input.
  if (text.size() < kColorTextLength) return text;
  QString t = text;
  for (int i = 1; i < kColorTextLength; ++i) {
    const QChar c = t[i];
    // Letters take the character at their own place: after "#FF8012", the text "#LL00LL" becomes
    // "#FF0012". LastColor itself is not changed here; ParseColor does that.
    const QString& last = Values().Colors.LastColor;
    if (c == QLatin1Char('L')) {
      // If the last colour is too short to have this place, the letter stays as it is.
      if (last.size() > i) t[i] = last[i];
    } else if (c == QLatin1Char('I')) {
      if (last.size() > i) t[i] = InvertHexDigit(last[i]);
    } else if (const QString* r = Values().Colors.Register(c)) {
      if (r->size() > i) t[i] = (*r)[i];
    }
    // A register of "H" letters gives new random digits at every use.
    if (t[i] == QLatin1Char('H')) t[i] = RandomHexChar();
  }
  return t;
}

// Text that ReadColorForm does not recognise comes back as written, which lets "#" texts with
// letters go on to ResolveColorLetters.
QString TLineContext::ExpandColorText(const QString& text) const {
  const std::optional<TColorForm> form = ReadColorForm(text);
  if (!form) return text;
  // A label named like a colour is the script's own colour of that name.
  if (form->kind == TColorFormKind::Name) {
    const QString label = QLatin1Char('[') + text + QLatin1Char(']');
    // The label's value goes to ExpandColorForm and not back into this method, so a label that
    // holds its own name does not make it call itself.
    if (HasLabel(label)) return ExpandColorForm(GetLabelValue(label));
  }
  return ColorToHtml(form->color);
}

TColor TLineContext::ParseColor(const QString& written) const {
  const QString text = ExpandColorText(written);
  // Text that is too short gives black and leaves LastColor untouched.
  if (text.size() < kColorTextLength) return clBlack;
  const QString resolved = ResolveColorLetters(text);
  // The digits are stored after the letters are resolved, so "#LLLLLL" repeats a random colour
  // instead of drawing a new one.
  Values().Colors.LastColor = resolved;
  return HtmlToColor(resolved);
}

QString TLineContext::ResolveColorsInText(const QString& text) const {
  QString t = text;
  for (int i = t.indexOf(QLatin1Char('#')); i >= 0; i = t.indexOf(QLatin1Char('#'), i + 1)) {
    // The replacement is as long as the piece it replaces, so the search can go on from i + 1.
    // LastColor is not updated between the colours, and the "L" letters in the whole text refer to
    // the same earlier colour.
    const QString resolved = ResolveColorLetters(t.mid(i, kColorTextLength));
    t.replace(i, resolved.size(), resolved);
  }
  return t;
}

void TLineContext::SetColorRegister(QChar letter, const QString& text) const {
  // A letter without a register is ignored. The text is stored unresolved, since
  // ResolveColorLetters looks at its characters at each use.
  if (QString* r = Values().Colors.Register(letter)) *r = text;
}

// Adds the amounts to the components, unlike ScaleColorHsv: a saturation of 40 shifted by 20
// becomes 60. Through ParseColor the source colour, not the result, becomes LastColor.
QString TLineContext::ShiftColorHsv(const QString& color, int saturation, int value, int hue) const {
  THsv hsv = ColorToHSV(int(ParseColor(color).value));
  hsv.s = ClampPercent(hsv.s + saturation);
  hsv.v = ClampPercent(hsv.v + value);
  hsv.h = NormalizeAngle(hsv.h + hue);
  const TRGBBytes rgb = HSVToColor(hsv);
  return ColorToHtml(RGBColor(rgb.r, rgb.g, rgb.b));
}

// The amounts are percentages of the component's own value: a saturation of 40 scaled by 50
// becomes 40 + 40 * 50 / 100 = 60. A component at 0 therefore stays at 0, and a grey cannot gain
// saturation this way.
QString TLineContext::ScaleColorHsv(const QString& color, int saturation, int value, int hue) const {
  THsv hsv = ColorToHSV(int(ParseColor(color).value));
  hsv.s = ClampPercent(hsv.s + hsv.s * saturation / 100);
  hsv.v = ClampPercent(hsv.v + hsv.v * value / 100);
  hsv.h = NormalizeAngle(hsv.h + hsv.h * hue / 100);
  const TRGBBytes rgb = HSVToColor(hsv);
  return ColorToHtml(RGBColor(rgb.r, rgb.g, rgb.b));
}

QString TLineContext::SetColorHsv(const QString& color, int saturation, int value, int hue) const {
  THsv hsv = ColorToHSV(int(ParseColor(color).value));
  // -1 means that the component keeps the value it has in the source colour.
  if (saturation != -1) hsv.s = ClampPercent(saturation);
  if (value != -1) hsv.v = ClampPercent(value);
  if (hue != -1) hsv.h = NormalizeAngle(hue);
  const TRGBBytes rgb = HSVToColor(hsv);
  return ColorToHtml(RGBColor(rgb.r, rgb.g, rgb.b));
}

// Reads "tested>yes<no$test", for example "#808080>#000000<#FFFFFF$R60", which returns the second
// colour when red reaches 60 percent and the third otherwise. Each marker switches to its own
// part, so the order of the parts after the tested colour is free.
QString TLineContext::ChooseColorByTest(const QString& text) const {
  QString parts[4];
  int current = 0;
  for (QChar c : text) {
    if (c == QLatin1Char('>'))
      current = 1;
    else if (c == QLatin1Char('<'))
      current = 2;
    else if (c == QLatin1Char('$'))
      current = 3;
    else
      parts[current] += c;
  }
  if (parts[0].isEmpty() || parts[1].isEmpty() || parts[2].isEmpty()) return QStringLiteral("#000000");
  const QChar letter = parts[3].isEmpty() ? QChar() : UpCase(parts[3][0]);
  // Without a "$" part there is no letter, so brightness is tested against 50.
  const int threshold = StrToIntDef(parts[3].mid(1), 50);
  const TColor c = ParseColor(parts[0]);
  int tested;
  switch (letter.unicode()) {
    // The channels and the hue are brought from a scale of 255 to percent, so 153 counts as 60;
    // saturation and brightness are compared as they come.
    case u'R': tested = Round(GetRValue(c) / 255.0 * 100); break;
    case u'G': tested = Round(GetGValue(c) / 255.0 * 100); break;
    case u'B': tested = Round(GetBValue(c) / 255.0 * 100); break;
    case u'H': tested = Round(ColorHue(c) / 255.0 * 100); break;
    case u'S': tested = ColorSaturation(c); break;
    default: tested = ColorBrightness(c); break;
  }
  // The chosen text is returned unresolved. ParseColor has just made the tested colour the last
  // one, so an "L" in the choice can borrow from it.
  return tested >= threshold ? parts[1] : parts[2];
}

// Gives the colour of one point, or the most frequent colour of a rectangle when a second corner
// is present. The fields are separated by "ç" and start after the first "#".
QString TLineContext::SampleCardColor(const QImage& bitmap, const QString& text) const {
  // x1, y1, x2, y2, minimum and maximum brightness, then the suffix.
  QString parts[6];
  QString suffix;
  int current = -1;
  bool inSuffix = false;
  for (QChar c : text) {
    if (inSuffix) {
      suffix += c;
    } else if (current < 0) {
      if (c == QLatin1Char('#')) current = 0;
    } else if (c == QChar(0xE7)) {  // ç
      // The index stops at the last field, so surplus separators cannot run past the array.
      if (current < 5) ++current;
    } else if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
      // The first sign ends the fields. It is kept with all that follows and put behind the
      // sampled colour, where ResolveColorsValue reads it as an HSV change.
      inSuffix = true;
      suffix += c;
    } else {
      parts[current] += c;
    }
  }
  // The fallback carries the suffix too, so the later steps treat it like a sampled colour.
  const QString black = QStringLiteral("#000000") + suffix;
  if (parts[0].isEmpty() || parts[1].isEmpty()) return black;
  const int x1 = PosTextToPixelX(parts[0], false);
  const int y1 = PosTextToPixelY(parts[1], false);
  if (!parts[2].isEmpty() && !parts[3].isEmpty()) {
    const int x2 = PosTextToPixelX(parts[2], false);
    const int y2 = PosTextToPixelY(parts[3], false);
    const int minimum = StrToIntDef(parts[4], 0);
    const int maximum = StrToIntDef(parts[5], 100);
    // Only the part of the rectangle that lies on the bitmap is sampled.
    return ColorToHtml(MostFrequentColor(bitmap, x1, y1, maximum, minimum, y2, x2)) + suffix;
  }
  // A point off the bitmap has no pixel to read and gives the fallback.
  if (x1 < 0 || y1 < 0 || x1 >= bitmap.width() || y1 >= bitmap.height()) return black;
  return ColorToHtml(QRgbToColor(bitmap.pixel(x1, y1))) + suffix;
}

QString TLineContext::ResolveColorsValue(const QImage& bitmap, const QString& text) const {
  // A register holds a name's colour, so that its letters read as digits.
  QString value = ExpandColorText(text);
  // The order matters: sampling yields an ordinary colour with its suffix, the choice reduces the
  // text to one colour, and only then is a change of HSV applied.
  if (value.contains(QChar(0xE7))) value = SampleCardColor(bitmap, value);
  if (value.contains(QLatin1Char('>')) || value.contains(QLatin1Char('<'))) value = ChooseColorByTest(value);
  // Doubled signs must be tested first, since they also contain the single ones. They add to the
  // components, while single signs scale them; after the choice both are read by the same
  // ParseColorShift.
  if (value.contains(QLatin1String("++")) || value.contains(QLatin1String("--"))) {
    value.replace(QLatin1String("++"), QLatin1String("+"));
    value.replace(QLatin1String("--"), QLatin1String("-"));
    const TColorShift shift = ParseColorShift(value);
    value = ShiftColorHsv(shift.color, shift.saturation, shift.brightness, shift.hue);
  } else if (value.contains(QLatin1Char('+')) || value.contains(QLatin1Char('-'))) {
    const TColorShift shift = ParseColorShift(value);
    value = ScaleColorHsv(shift.color, shift.saturation, shift.brightness, shift.hue);
  } else if (value.contains(QLatin1Char('='))) {
    const TColorSet set = ParseColorSet(value);
    value = SetColorHsv(set.color, set.saturation, set.brightness, set.hue);
  }
  return value;
}

// Gives a colour that differs from the one in the text by one step of its packed value, down when
// the text differs from the reference and up when they match. The first seven characters are
// compared as written, before any letters are resolved.
QString TLineContext::NearColor(const QString& text, const QString& reference) const {
  if (text.size() < kColorTextLength) return RandomDistinctColor();
  // The mask leaves just the 24 colour bits, so the tests for 0 and 0xFFFFFF below catch both
  // ends, where a further step would leave the range.
  const quint32 c = ParseColor(text.left(kColorTextLength)).value & 0xFFFFFFu;
  if (text.left(kColorTextLength) != reference.left(kColorTextLength))
    return c == 0 ? QStringLiteral("#000001") : ColorToHtml(TColor(c - 1));
  return c == 0xFFFFFF ? QStringLiteral("#FFFFFE") : ColorToHtml(TColor(c + 1));
}

// Recolours the pixels in the box whose nearest source colour lies within the tolerance. The mask
// weakens the replacement, and the mode decides how much of the pixel's own shade survives.
void TLineContext::ChangeColors(QImage& bitmap, int left, int top, int right, int bottom, int tolerance,
                                int cornerRadius, bool rgb, const QStringList& sources, const QStringList& replacements,
                                int mode, const QString& maskFile) const {
  if (!Is24BitBitmap(bitmap) || sources.isEmpty() || replacements.isEmpty()) return;
  struct TSource {
    QRgb from, to;
    THsl fromHsl, toHsl;
  };
  QList<TSource> table;
  // The colours are parsed once, before any pixel is visited, so random letters give one colour
  // for the whole call.
  for (int i = 0; i < sources.size(); ++i) {
    TSource s;
    s.from = ColorToQRgb(ParseColor(sources[i]));
    // Replacements are reused in turn: with three sources and two replacements, the third source
    // takes the first one again. Parsed right after its source, a replacement can borrow that
    // source's digits with "L".
    s.to = ColorToQRgb(ParseColor(replacements[i % replacements.size()]));
    s.fromHsl = RgbToHsl(qRed(s.from), qGreen(s.from), qBlue(s.from));
    s.toHsl = RgbToHsl(qRed(s.to), qGreen(s.to), qBlue(s.to));
    table.append(s);
  }
  QImage mask;
  if (!maskFile.isEmpty()) {
    // Only PNG files with a full alpha channel serve as a mask. With any other file the mask stays
    // null, and the replacement applies at full strength.
    const int type = PngColorType(maskFile);
    if ((type == 4 || type == 6) && ImageSizeRefusal(maskFile).isEmpty() && mask.load(maskFile, "PNG"))
      mask = ToArgb32(mask);
  }

  // The per-channel differences to a source: bytes, or whole steps of the HSL fractions.
  auto differences = [rgb](QRgb pixel, const THsl& pixelHsl, const TSource& s, int d[3]) {
    if (rgb) {
      d[0] = std::abs(qRed(pixel) - qRed(s.from));
      d[1] = std::abs(qGreen(pixel) - qGreen(s.from));
      d[2] = std::abs(qBlue(pixel) - qBlue(s.from));
    } else {
      d[0] = std::abs(Round(pixelHsl.h - s.fromHsl.h));
      d[1] = std::abs(Round(pixelHsl.s - s.fromHsl.s));
      d[2] = std::abs(Round(pixelHsl.l - s.fromHsl.l));
    }
  };

  // The loops are cut to the bitmap, with right and bottom exclusive. The box itself stays uncut,
  // because the corners and the mask are measured from its real edges.
  for (int y = std::max(top, 0); y < std::min(bottom, bitmap.height()); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, bitmap.width()); ++x) {
      const QRgb pixel = bitmap.pixel(x, y);
      const THsl pixelHsl = RgbToHsl(qRed(pixel), qGreen(pixel), qBlue(pixel));
      int best = 0, bestDistance = INT_MAX, bestMax = 0;
      for (int i = 0; i < table.size(); ++i) {
        int d[3];
        differences(pixel, pixelHsl, table[i], d);
        // The smallest sum of differences wins, and on a tie the earlier source.
        if (d[0] + d[1] + d[2] < bestDistance) {
          bestDistance = d[0] + d[1] + d[2];
          best = i;
          bestMax = std::max({d[0], d[1], d[2]});
        }
      }
      // The tolerance applies to the largest single difference of the chosen source: a tolerance
      // of 10 accepts 10, 10, 10 but not 11, 0, 0.
      if (bestMax > tolerance) continue;
      if (cornerRadius > 0 && IsOutsideRoundedCorner(x, y, left, top, right, bottom, cornerRadius)) continue;
      const TSource& s = table[best];
      int nr = qRed(s.to), ng = qGreen(s.to), nb = qBlue(s.to);
      if (!mask.isNull()) {
        // The mask is stretched over the box, and the limits keep the index within the mask.
        const int my = std::min(RescaleClamped(y - top, bottom - top + 1, mask.height()), mask.height() - 1);
        const int mx = std::min(RescaleClamped(x - left, right - left + 1, mask.width()), mask.width() - 1);
        const int a = qAlpha(mask.pixel(std::max(mx, 0), std::max(my, 0)));
        // Alpha moves the target from the source colour towards the replacement: from 100 to 200
        // with alpha 51 gives 100 + 20 = 120.
        nr = qRed(s.from) + Trunc((nr - qRed(s.from)) * a / 255.0);
        ng = qGreen(s.from) + Trunc((ng - qGreen(s.from)) * a / 255.0);
        nb = qBlue(s.from) + Trunc((nb - qBlue(s.from)) * a / 255.0);
      }
      QRgb out;
      if (mode == 1) {
        // The pixel keeps its distance from the source colour: source 100, pixel 110 and target
        // 200 give 210. Where the mask's alpha is 0, the target equals the source and the pixel
        // stays as it was.
        out = qRgb(std::clamp(nr - (qRed(s.from) - qRed(pixel)), 0, 255),
                   std::clamp(ng - (qGreen(s.from) - qGreen(pixel)), 0, 255),
                   std::clamp(nb - (qBlue(s.from) - qBlue(pixel)), 0, 255));
      } else if (mode == 2) {
        const THsl n = RgbToHsl(nr, ng, nb);
        // The same idea in HSL; HslToRgb wraps or limits sums that leave the range.
        out = HslToRgb({n.h - (s.fromHsl.h - pixelHsl.h), n.s - (s.fromHsl.s - pixelHsl.s),
                        n.l - (s.fromHsl.l - pixelHsl.l)});
      } else {
        out = qRgb(nr, ng, nb);
      }
      bitmap.setPixel(x, y, out);
    }
  }
}

// ---------------------------------------------------------------------------
// Gradients

namespace {

// The number after a marker character up to the next of the stop characters.
QString ValueAfter(const QString& text, QChar marker, const QString& stops) {
  // In "#0000FF&40$2" the marker "&" with the stop "$" gives "40", and "$" with the stop "&" gives
  // "2", so the two settings may come in either order. A missing marker gives an empty text.
  const int i = text.indexOf(marker);
  if (i < 0) return QString();
  int end = int(text.size());
  for (QChar stop : stops) {
    const int j = text.indexOf(stop, i + 1);
    if (j >= 0) end = std::min(end, j);
  }
  return text.mid(i + 1, end - i - 1);
}

// The text before the first of two markers that occurs.
QString TextBeforeFirst(const QString& text, QChar a, QChar b) {
  int end = int(text.size());
  for (QChar c : {a, b}) {
    const int i = text.indexOf(c);
    if (i >= 0) end = std::min(end, i);
  }
  return text.left(end);
}

// Half the length of an axis, measured from the centre of the box: a width of 400 gives 200 at
// compression 1 and 100 at compression 2. Near-vertical angles use the height.
int AxisLength(double angle, double compression, int width, int height) {
  return IsNearVerticalAngle(angle) ? Round(height / (2 * compression)) : Round(width / (2 * compression));
}

}  // namespace

namespace {

// A gradient of colour stops along a line (IsStopGradient), painted over the box.
void FillStopGradient(const TLineContext& deck, QImage& bitmap, const TRect& box, const QString& gradient,
                      bool onlyMarker, TColor markerColor) {
  TStopGradientText text;
  // A text that cannot be split leaves the bitmap unpainted.
  if (!SplitStopGradient(gradient, text)) return;
  TarCounters& counters = GlobalCounters();
  auto value = [&counters](const QString& t) { return EvalBracedExpression(t, counters); };
  TGradientRequest req;
  req.Kind = TGradientKind::Stops;
  req.Rect = box;
  req.OnlyMarker = onlyMarker;
  req.MarkerColor = markerColor;
  const int n = int(text.Colors.size());
  // Positions left out: the first at 0, the last at 100, the others spread
  // evenly between the stops around them; a position never falls below the
  // one before it.
  QList<double> positions(n, -1);
  for (int i = 0; i < n; ++i) {
    req.Colors.append(deck.ParseColor(text.Colors[i]));
    // Given positions are limited to 0 to 100, so -1 can safely mark one that was left out.
    if (!text.Positions[i].isEmpty()) positions[i] = std::clamp(value(text.Positions[i]), 0.0, 100.0);
  }
  if (positions[0] < 0) positions[0] = 0;
  // The last position must be filled before the loop below, whose search for the next known stop
  // relies on finding one.
  if (positions[n - 1] < 0) positions[n - 1] = n > 1 ? 100 : 0;
  for (int i = 1; i < n; ++i) {
    if (positions[i] < 0) {
      int j = i + 1;
      while (positions[j] < 0) ++j;
      const double from = positions[i - 1], to = std::max(positions[j], from);
      // Positions 0, none, none, 90 become 0, 30, 60, 90: the gap is split into j - i + 1 = 3
      // equal parts.
      for (int k = i; k < j; ++k) positions[k] = from + (to - from) * (k - i + 1) / (j - i + 1);
    }
    // A position below its predecessor is raised to it, so 60 followed by 20 becomes 60 and 60.
    positions[i] = std::max(positions[i], positions[i - 1]);
  }
  req.StopPositions = positions;
  // The axis is given in percent of the box and by default runs from left to right; numbers in the
  // text replace these values from the first on.
  double ends[4] = {0, 0, 100, 0};
  for (int i = 0; i < text.Axis.size(); ++i) ends[i] = value(text.Axis[i]);
  const double w = box.Width(), h = box.Height();
  req.AxisFrom = QPointF(box.Left + w * ends[0] / 100, box.Top + h * ends[1] / 100);
  req.AxisTo = QPointF(box.Left + w * ends[2] / 100, box.Top + h * ends[3] / 100);
  if (!Is24BitBitmap(bitmap)) bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
  PaintGradient(bitmap, req);
}

}  // namespace

void TLineContext::FillGradient(QImage& bitmap, int left, int top, int width, int height, const QString& gradient,
                                const TDrawState& style, bool onlyMarker, TColor markerColor) const {
  const TDrawGradientState& g = style.Gradient;
  FillGradient(bitmap, left, top, width, height, gradient, g.GradientMap, g.GradientCompression,
               g.GradientRotation, g.GradientSectorMode, g.GradientPoint, g.GradientFactor, g.GradientTwist,
               g.GradientScatter, onlyMarker, markerColor, style.GradientBands);
}

void TLineContext::FillGradient(QImage& bitmap, int left, int top, int width, int height, const QString& gradient,
                                const QString& gradientMap, double compression, double rotation, int sectorMode,
                                QPoint point, double factor, double twist, double scatter, bool onlyMarker,
                                TColor markerColor, const QList<TGradientBand>& bands) const {
  // Stop gradients carry their own axis, so compression, rotation, map and bands have no effect on
  // them.
  if (IsStopGradient(gradient)) {
    FillStopGradient(*this, bitmap, TRect(left, top, left + width, top + height), gradient, onlyMarker,
                     markerColor);
    return;
  }
  TGradientRequest req;
  req.GradientMap = UpperCase(gradientMap);
  QString text = gradient;
  // "ç" and "!" are flags that may stand anywhere; they are counted or noted and then removed, so
  // that they do not end up in a colour or a number.
  req.Streaks = int(text.count(QChar(0xE7)));
  text.remove(QChar(0xE7));
  req.Special = text.contains(QLatin1Char('!'));
  text.remove(QLatin1Char('!'));
  if (!Is24BitBitmap(bitmap)) bitmap = bitmap.convertToFormat(QImage::Format_RGB32);

  // Every "#" after the first closes the colour before it; the last group
  // carries the angles or the fill settings.
  for (int j = text.indexOf(QLatin1Char('#'), 1); j > 0; j = text.indexOf(QLatin1Char('#'), 1)) {
    // For "#FF0000#00FF00#0000FF@45" this takes the first two colours and leaves "#0000FF@45".
    // Searching from index 1 skips the "#" that opens the current colour.
    req.Colors.append(ParseColor(text.left(j)));
    text = text.mid(j);
  }
  TarCounters& counters = GlobalCounters();
  auto value = [&counters](const QString& t) { return EvalBracedExpression(t, counters); };
  const QString dollarStops = QStringLiteral("$");
  const QString ampStops = QStringLiteral("&");
  QList<double> angles;
  // The marker in the last group sets the kind: "@" brings angles, "&" a noise level, and anything
  // else is a random fill with an optional "%" spread. "$" gives the passes of the last two, 1
  // when absent.
  if (text.contains(QLatin1Char('@'))) {
    const QStringList pieces = text.split(QLatin1Char('@'));
    req.Colors.append(ParseColor(pieces[0]));
    for (int i = 1; i < pieces.size(); ++i) angles.append(value(pieces[i]));
    req.Kind = TGradientKind::Axes;
  } else if (text.contains(QLatin1Char('&'))) {
    req.Kind = TGradientKind::Noise;
    req.Colors.append(ParseColor(TextBeforeFirst(text, QLatin1Char('&'), QLatin1Char('$'))));
    req.NoiseLevel = Round(value(ValueAfter(text, QLatin1Char('&'), dollarStops)));
    req.Passes = text.contains(QLatin1Char('$')) ? Round(value(ValueAfter(text, QLatin1Char('$'), ampStops))) : 1;
  } else {
    req.Kind = TGradientKind::RandomFill;
    if (text.contains(QLatin1Char('%'))) {
      req.Colors.append(ParseColor(TextBeforeFirst(text, QLatin1Char('%'), QLatin1Char('$'))));
      req.Spread = Round(value(ValueAfter(text, QLatin1Char('%'), dollarStops)));
    } else {
      req.Colors.append(ParseColor(TextBeforeFirst(text, QLatin1Char('$'), QLatin1Char('$'))));
    }
    req.Passes =
        text.contains(QLatin1Char('$')) ? Round(value(ValueAfter(text, QLatin1Char('$'), QStringLiteral("%"))))
                                        : 1;
  }
  // Each branch above adds a colour, so the list is never empty here, and a single colour is
  // doubled to give the painter a pair.
  if (req.Colors.size() == 1) req.Colors.append(req.Colors[0]);
  req.Rect = TRect(left, top, left + width, top + height);
  req.OnlyMarker = onlyMarker;
  req.MarkerColor = markerColor;
  req.Compression = compression;
  req.Rotation = rotation;
  req.Factor = factor;
  req.Twist = twist;
  req.Scatter = scatter;
  req.Point = point;
  req.SectorMode = sectorMode;

  if (req.Kind == TGradientKind::Axes && !angles.isEmpty()) {
    const double a = angles[0];
    const bool star = a >= 401 && a <= 500;
    // Some first angles are codes for shapes: whole numbers from 360 to 364 select special kinds 0
    // to 4, and 401 to 500 a star, where 405 means 5 points. An angle of 360.5 is still an
    // ordinary axis.
    if ((a >= 360 && a <= 364 && a == std::floor(a)) || star) {
      req.Kind = TGradientKind::Special;
      req.SpecialKind = star ? 5 : int(a) - 360;
      req.StarPoints = star ? Round(a - 400) : 0;
      // For these kinds a second angle is extra rotation, not another axis.
      if ((req.SpecialKind == 4 || star) && angles.size() > 1) req.Rotation += angles[1];
      req.CenterAtPoint = sectorMode == 4;
    } else {
      auto place = [&](QPoint p) {
        // Moves a point measured from the centre, with y upwards, into the box. In a box of 100 by
        // 60 at 0, 0 the point (20, 10) lands on (70, 20).
        return QPoint(Round(p.x() + left + width / 2.0), Round(top + height - (p.y() + height / 2.0)));
      };
      // RotatePoint and the flip in place() together make positive angles run clockwise on the
      // bitmap: 90 degrees points down from the centre.
      auto end = [&](double phi, int r) { return place(RotatePoint(QPoint(r, 0), phi * M_PI / 180)); };
      const int axisCount = int(angles.size());
      if (axisCount == 1 && bands.isEmpty()) {
        const int r = AxisLength(a, compression, width, height);
        // A lone axis is described by its two opposite ends: width 100, height 60, angle 0 and
        // compression 1 give (100, 30) and (0, 30). The rotation is not added here and travels in
        // req.Rotation.
        req.Points = {place(RotatePoint(QPoint(r, 0), a * M_PI / 180)),
                      place(RotatePoint(QPoint(-r, 0), a * M_PI / 180))};
        req.AxisPoints = {QPoint(0, 0)};
      } else {
        // With several axes or bands, the centre comes first and is followed by one end for each
        // axis and then for each band. Entry i of AxisPoints therefore belongs to entry i + 1 of
        // Points.
        req.Points.append(QPoint(Round(left + width / 2.0), Round(top + height / 2.0)));
        for (double angle : angles) {
          req.Points.append(end(angle + rotation, AxisLength(angle, compression, width, height)));
          req.AxisPoints.append(point);
        }
        for (const TGradientBand& band : bands) {
          req.Points.append(end(band.Angle + band.Rotation, AxisLength(band.Angle, band.Compression, width, height)));
          req.AxisPoints.append(band.Origin);
        }
      }
      QString colorList;
      for (TColor c : req.Colors) colorList += ColorToHtml(c);
      // The axes share one joined colour list, while each band brings its own text. ColorTexts and
      // Angles must keep the same order, axes before bands.
      for (int i = 0; i < axisCount; ++i) req.ColorTexts.append(colorList);
      for (const TGradientBand& band : bands) {
        req.ColorTexts.append(band.Color);
        // Band angles join the list only now, after the loop that builds the axis ends; added
        // earlier, they would be taken for axes.
        angles.append(band.Angle);
      }
      req.Angles = angles;
    }
  }
  PaintGradient(bitmap, req);
}

QString TLineContext::MixColors(const QString& color1, const QString& color2) const {
  // Parsing the first colour makes it the last one, so an "L" in the second colour borrows from
  // the first. Afterwards LastColor holds the second colour, not the mix.
  const TColor a = ParseColor(ResolveColorLetters(color1));
  const TColor b = ParseColor(ResolveColorLetters(color2));
  return ColorToHtml(RGBColor(Round((GetRValue(a) + GetRValue(b)) / 2.0), Round((GetGValue(a) + GetGValue(b)) / 2.0),
                            Round((GetBValue(a) + GetBValue(b)) / 2.0)));
}
