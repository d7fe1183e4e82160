// Checks of the directives that shape the pictures of cards written as
// files: CARDFILESTYLE (rounded corners and a shadow) and the pictures of
// several cards, SAVEHAND and SAVESHOWCASE. Each stores its settings in the
// deck as its line is checked; the last CARDFILESTYLE line wins, every
// SAVEHAND and SAVESHOWCASE line is a picture of its own.

#include "deck/u_DeckExtras.h"
#include "deck/u_OutputRequests.h"
#include "deck/u_TDeck.h"
#include "engine/validate/u_CheckFamilies.h"
#include "engine/validate/u_CheckSchema.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_Float.h"
#include "foundation/u_StrCase.h"

#include <QRegularExpression>

namespace {

// A plain number (or braced calculation) of parameter n between low and
// high; a value out of bounds is reported as prefix, the value and suffix.
bool ReadBoundedNumber(TDirectiveChecker& c, int n, double low, double high, const char* prefix, const char* suffix,
                       double& value) {
  const QString text = c.Param(n).trimmed();
  if (!IsBracedCalcChars(text)) {
    c.ParamError(QString::fromUtf8(kMsgExpression), text);
    return false;
  }
  value = EvalBracedExpression(text, c.Deck.Values().Counters);
  if (!(value >= low && value <= high)) {
    c.Error(QString::fromUtf8(prefix) + text + QString::fromUtf8(suffix));
    return false;
  }
  return true;
}

// A length of parameter n in centimetres; below 0 only when `negative`,
// otherwise reported as prefix, the value and ">, only 0 or more is accepted".
bool ReadStyleLength(TDirectiveChecker& c, int n, bool negative, const char* prefix, double& cm) {
  double value = 0;
  if (!ReadLength(c, n, value)) return false;
  if (!negative && value < 0) {
    c.Error(QString::fromUtf8(prefix) + c.Param(n).trimmed() + QStringLiteral(">, only 0 or more is accepted"));
    return false;
  }
  cm = value;
  return true;
}

void CheckCardFileStyle(TDirectiveChecker& c) {
  // Past the shadow's opacity only a style's name (and its trim) may follow.
  const bool named = c.Count() >= 7 && !c.Param(7).trimmed().isEmpty() && c.Param(7).trimmed()[0].isLetter();
  if (!(named ? c.CountBetween(7, 8) : c.CountBetween(1, 6))) return;
  TCardFileStyle style;
  ReadStyleLength(c, 1, false, "Invalid corner radius <", style.Radius);
  auto given = [&c](int n) { return c.Count() >= n && !c.Param(n).trimmed().isEmpty(); };
  if (given(2)) ReadStyleLength(c, 2, true, nullptr, style.ShadowX);
  if (given(3)) ReadStyleLength(c, 3, true, nullptr, style.ShadowY);
  if (given(4)) ReadStyleLength(c, 4, false, "Invalid shadow blur <", style.ShadowBlur);
  if (given(5)) {
    const QString color = c.Param(5).trimmed();
    if (IsColorChars(color))
      style.ShadowColor = color;
    else
      c.ParamError(QString::fromUtf8(kMsgColor), color);
  }
  if (given(6)) {
    double opacity = 50;
    if (ReadBoundedNumber(c, 6, 0, 100, "Invalid shadow opacity <", ">, only 0 to 100 is accepted", opacity))
      style.ShadowOpacity = int(opacity + 0.5);
  }
  // A seventh parameter names the style for the SAVE lines that ask for it;
  // the deck's own style stays as it was.
  if (c.Count() >= 7) {
    const QString name = c.Param(7).trimmed();
    static const QRegularExpression word(QStringLiteral("^[A-Za-z][A-Za-z0-9_-]*$"));
    if (!word.match(name).hasMatch() || LowerCase(name) == QLatin1String("plain")) {
      c.Error(QStringLiteral("Invalid style name <") + name +
              QStringLiteral(">, only a name of letters, digits, _ and - other than plain is accepted"));
      return;
    }
    if (given(8)) ReadStyleLength(c, 8, false, "Invalid trim <", style.Trim);
    DeckExtras(c.Deck).NamedFileStyles.insert(LowerCase(name), style);
    return;
  }
  DeckExtras(c.Deck).FileStyle = style;
}

// SAVE with three parameters: a card range, a file and the name of a card
// file style; other SAVE lines are checked by their schema.
void CheckSave(TDirectiveChecker& c) {
  if (c.Count() != 3) {
    CheckBySchema(c);
    if (c.Count() >= 2) c.FileNameMissing(2);
    return;
  }
  c.FileNameMissing(2);
  const QString range = c.Param(1);
  if (IsValidRange(range))
    c.CountRange(range);
  else
    c.ParamError(QStringLiteral("Wrong range <"), range);
  const QString style = c.Param(3).trimmed();
  if (!NamedCardFileStyle(c.Deck, style))
    c.Error(QStringLiteral("Unknown card file style <") + style +
            QStringLiteral(">, name it in a CARDFILESTYLE line above, or use plain"));
}

// SAVEHAND's fan range "from..to" in degrees; false (reported) when it is none.
bool ReadFanRange(TDirectiveChecker& c, int n, double& from, double& to) {
  const QString text = c.Param(n).trimmed();
  const qsizetype dots = text.indexOf(QLatin1String(".."));
  if (dots > 0 && TryStrToFloat(text.left(dots).trimmed(), from) && TryStrToFloat(text.mid(dots + 2).trimmed(), to) &&
      from >= -90 && from <= 90 && to >= -90 && to <= 90)
    return true;
  c.Error(QStringLiteral("Invalid fan range <") + text +
          QStringLiteral(">, only from..to in degrees from -90 to 90 is accepted"));
  return false;
}

// A picture of several cards shows them in card order: a range that lists
// its cards otherwise ("3-1", "5,2") is said to be taken so, on the line.
void WarnRangeOutOfOrder(TDirectiveChecker& c, const QString& range) {
  const TStringList cards = ExpandRange(range, false);
  int previous = 0;
  for (int i = 0; i < cards.Count(); ++i) {
    int card = 0;
    if (!TryStrToInt(cards[i], card)) continue;
    if (card < previous) {
      c.Run.AddAtLine(QStringLiteral("Warning: the range <") + range +
                          QStringLiteral("> is not in card order, its cards are shown in card order (") +
                          CompactRange(range) + u')',
                      c.Line);
      return;
    }
    previous = card;
  }
}

// SAVEHAND and SAVESHOWCASE: "filename", range, angle and, for a
// showcase, the reflection; then the trim of the bleed, and for a hand the
// corner radius and the fan range; last the fill colour.
void QueueDeckPicture(TDirectiveChecker& c, bool showcase) {
  if (!c.CountBetween(1, showcase ? 6 : 7)) return;
  TDeckPictureRequest r;
  r.Showcase = showcase;
  r.Origin = c.Origin;
  QString file = StripQuotes(c.Param(1)).trimmed();
  if (HasBraces(file)) file = SubstituteInDeck(c, file);
  bool ok = true;
  if (LowerCase(file).endsWith(QLatin1String(".png")) && file.size() > 4) {
    r.File = file;
  } else {
    c.Error(QStringLiteral("Invalid picture file <") + file + QStringLiteral(">, only .png files are accepted"));
    ok = false;
  }
  if (c.Count() >= 2 && !c.Param(2).trimmed().isEmpty()) {
    const QString range = StripQuotes(c.Param(2)).trimmed();
    if (IsValidRange(range)) {
      r.Range = SubstituteInDeck(c, range);
      WarnRangeOutOfOrder(c, r.Range);
    } else {
      c.ParamError(QStringLiteral("Wrong range <"), c.Param(2));
      ok = false;
    }
  }
  r.Angle = showcase ? 25 : 8;
  if (c.Count() >= 3 && !c.Param(3).trimmed().isEmpty()) {
    ok = (showcase
              ? ReadBoundedNumber(c, 3, 0, 75, "Invalid turn angle <", ">, only 0 to 75 degrees are accepted", r.Angle)
              : ReadBoundedNumber(c, 3, 0, 45, "Invalid fan angle <", ">, only 0 to 45 degrees are accepted",
                                  r.Angle)) &&
         ok;
  }
  r.Reflection = 30;
  if (showcase && c.Count() >= 4 && !c.Param(4).trimmed().isEmpty()) {
    double reflection = 30;
    ok = ReadBoundedNumber(c, 4, 0, 100, "Invalid reflection <", ">, only 0 to 100 is accepted", reflection) && ok;
    r.Reflection = int(reflection + 0.5);
  }
  auto given = [&c](int n) { return c.Count() >= n && !c.Param(n).trimmed().isEmpty(); };
  const int trimAt = showcase ? 5 : 4, fillAt = showcase ? 6 : 7;
  if (given(trimAt)) ok = ReadStyleLength(c, trimAt, false, "Invalid trim <", r.Trim) && ok;
  if (!showcase && given(5)) ok = ReadStyleLength(c, 5, false, "Invalid corner radius <", r.Radius) && ok;
  if (!showcase && given(6)) {
    r.FanRange = ReadFanRange(c, 6, r.FirstAngle, r.LastAngle);
    ok = r.FanRange && ok;
  }
  if (given(fillAt)) {
    const QString color = c.Param(fillAt).trimmed();
    if (IsColorChars(color)) {
      r.Fill = color;
    } else {
      c.ParamError(QString::fromUtf8(kMsgColor), color);
      ok = false;
    }
  }
  if (ok) c.Deck.OutputRequests().DeckPictures.append(r);
}

void CheckSaveHand(TDirectiveChecker& c) {
  QueueDeckPicture(c, false);
}

void CheckSaveShowcase(TDirectiveChecker& c) {
  QueueDeckPicture(c, true);
}

}  // namespace

void RegisterCardPictureChecks(TDirectiveChecks& checks) {
  checks.Register("CARDFILESTYLE", &CheckCardFileStyle);
  // After the output checks, whose schema SAVE's other forms keep.
  checks.Register("SAVE", &CheckSave);
  checks.Register("SAVEHAND", &CheckSaveHand);
  checks.Register("SAVESHOWCASE", &CheckSaveShowcase);
}
