/*
 * Supplies colour gradients in two independent forms. A chain of "#" stops becomes start, end and
 * difference tables per channel, which the channel getters read through one shared lookup; a map
 * character decides whether a segment blends smoothly or switches at a random point. SetColors has
 * to run first, as without segments each channel reads 0. The bracketed "LINEAR(...)" form is only
 * split into colour, position and axis texts here, with no colour or number evaluated.
 */
#include "u_GradientData.h"

#include "u_Function_Color.h"

int GradientMapValue(const QString& map, int segment) {
  if (map.isEmpty()) return -1;
  const int n = int(map.size());
  // The remainder of a negative segment is negative in C++, so n is added before the second one:
  // with n = 3, segment -1 gives index 2.
  const char16_t c = map[((segment % n) + n) % n].unicode();
  if (c >= '0' && c <= '9') return (c - '0') * 10;
  // "A" continues after "9": "9" is 90, "A" is 100 and "K" is 200. Lower-case letters fall through
  // to -1.
  if (c >= 'A' && c <= 'K') return (c - 'A' + 10) * 10;
  return -1;
}

void TGradientData::SetColors(const QString& stops, const QString& map) {
  QList<TColor> colors;
  QString rest = stops;
  for (;;) {
    // The search starts at 1 to skip the stop's own "#": in "#FF0000#00FF00" it finds 7, and the
    // rest begins with "#" again.
    const qsizetype next = rest.indexOf(QLatin1Char('#'), 1);
    if (next < 0) break;
    colors.append(HtmlToColor(rest.left(next)));
    rest = rest.mid(next);
  }
  colors.append(HtmlToColor(rest));
  // A single stop makes one segment whose ends are equal.
  if (colors.size() == 1) colors.append(colors.first());

  // Neighbouring segments share a stop, so three colours make two segments, and the end of one
  // equals the start of the next.
  segmentCount_ = int(colors.size()) - 1;
  for (Channel* ch : {&red_, &green_, &blue_}) {
    ch->start.resize(segmentCount_);
    ch->end.resize(segmentCount_);
    ch->delta.resize(segmentCount_);
  }
  for (int j = 0; j < segmentCount_; ++j) {
    const TColor a = colors[j];
    const TColor b = colors[j + 1];
    red_.start[j] = GetRValue(a), red_.end[j] = GetRValue(b);
    green_.start[j] = GetGValue(a), green_.end[j] = GetGValue(b);
    blue_.start[j] = GetBValue(a), blue_.end[j] = GetBValue(b);
    for (Channel* ch : {&red_, &green_, &blue_}) ch->delta[j] = ch->end[j] - ch->start[j];
  }
  map_ = map;
}

double TGradientData::ValueAt(const Channel& ch, int segment, double random, double position) const {
  // Segments outside the table (a caller's rounding at the far end) take the
  // nearest one rather than reading past the arrays.
  if (segmentCount_ <= 0) return 0;
  segment = qBound(0, segment, segmentCount_ - 1);
  const int d = GradientMapValue(map_, segment);
  if (d == -1) return ch.start[segment] + position * ch.delta[segment] / 256.0;
  // The switch point is spread over d per cent of the 256-wide segment, centred on 128. For d = 50
  // it runs from 64 (random 0) up to 192; for d = 0 it stays at 128, a hard edge in the middle.
  // Above 100 it can fall outside the segment, leaving some pixels with one colour throughout.
  const double transition = (d * random - d / 2.0) * 2.56 + 128;
  return transition > position ? ch.start[segment] : ch.end[segment];
}

double TGradientData::RedAt(int segment, double random, double position) const {
  return ValueAt(red_, segment, random, position);
}
double TGradientData::GreenAt(int segment, double random, double position) const {
  return ValueAt(green_, segment, random, position);
}
double TGradientData::BlueAt(int segment, double random, double position) const {
  return ValueAt(blue_, segment, random, position);
}

namespace {

constexpr QLatin1StringView kStopsOpen("LINEAR(");

// The items of the bracket, split at blanks outside braces.
QStringList StopItems(const QString& inner) {
  QStringList items;
  QString item;
  int depth = 0;
  for (QChar c : inner) {
    // Blanks inside braces belong to the item, so "{a b}@50 #FF0000" gives two items. A "}"
    // without an opening brace leaves the depth at 0.
    if (c == QLatin1Char('{')) ++depth;
    if (c == QLatin1Char('}') && depth > 0) --depth;
    if (depth == 0 && c.isSpace()) {
      if (!item.isEmpty()) items.append(item);
      item.clear();
    } else {
      item += c;
    }
  }
  if (!item.isEmpty()) items.append(item);
  return items;
}

// An item that starts like a number (an end of the line, not a colour).
bool LooksNumeric(const QString& item) {
  const QChar c = item.isEmpty() ? QChar() : item[0];
  return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.');
}

}  // namespace

bool IsStopGradient(const QString& text) {
  const QString t = text.trimmed();
  // The length test demands more than the opening word, yet "LINEAR()" still passes;
  // SplitStopGradient turns it down for having no stops.
  return t.size() > kStopsOpen.size() && t.startsWith(kStopsOpen, Qt::CaseInsensitive) &&
         t.endsWith(QLatin1Char(')'));
}

bool SplitStopGradient(const QString& text, TStopGradientText& out) {
  // Results of an earlier call are cleared first. A failure further down can leave some fields
  // filled, so out is meaningful only after true.
  out = TStopGradientText();
  if (!IsStopGradient(text)) return false;
  const QString t = text.trimmed();
  QStringList items = StopItems(t.mid(kStopsOpen.size(), t.size() - kStopsOpen.size() - 1));
  if (!items.isEmpty() && LooksNumeric(items[0])) {
    // The line's ends are four numbers: fewer would take a stop's colour
    // for a number and lose the stop.
    if (items.size() < 4) return false;
    // The other three ends may also be braced expressions. The first must look numeric, since a
    // leading "{" is read as a stop's colour.
    for (int i = 1; i < 4; ++i)
      if (!LooksNumeric(items[i]) && !items[i].startsWith(QLatin1Char('{'))) return false;
    out.Axis = items.mid(0, 4);
    items = items.mid(4);
  }
  if (items.isEmpty() || items.size() > MaxGradientStops) return false;
  for (const QString& item : items) {
    // The last "@" separates the position, so "a@b@50" gives the colour "a@b" and the position
    // "50".
    const int at = int(item.lastIndexOf(QLatin1Char('@')));
    const QString color = at < 0 ? item : item.left(at);
    if (color.isEmpty() || LooksNumeric(color)) return false;
    out.Colors.append(color);
    // An empty text is stored for a missing position to keep Positions index for index in step
    // with Colors.
    out.Positions.append(at < 0 ? QString() : item.mid(at + 1));
  }
  return true;
}
