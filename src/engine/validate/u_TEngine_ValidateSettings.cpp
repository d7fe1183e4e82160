// Checks of the directives that set up the deck as a whole: card and canvas
// sizes, unit, resolution, zoom, oversampling, card count, canvas copies,
// script delimiters and markers, thread count and card-store files. The
// storing checks write the deck-wide settings as each line is checked, so
// the last line of a directive wins.

#include <QFileInfo>
#include <QRegularExpression>

#include "deck/u_OutputRequests.h"
#include "deck/u_TDeck.h"
#include "engine/validate/u_CheckSchema.h"
#include "engine/validate/u_DirectiveChecker.h"
#include "engine/validate/u_ValidateLines.h"
#include "engine/validate/u_ValidateSeams.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"

namespace {

const QString kInvalidExpression = QStringLiteral("Invalid expression <");
const QString kOnOffWords = QStringLiteral("ON/OFF");

// A braced parameter is replaced by its value before it is read.
QString SubstituteBraced(TDirectiveChecker& c, int n) {
  if (IsBraced(c.Param(n))) c.SetParam(n, SubstituteInDeck(c, c.Param(n)));
  return c.Param(n);
}

bool ReadNumber(const QString& text, double& value) {
  return TryStrToFloat(text, value) && std::isfinite(value);
}

// The sizes may carry a unit of their own ("2.5in"); pixels count at the
// DPI set above the line.
void ReadSizeUnits(TDirectiveChecker& c) {
  for (int n = 1; n <= 2; ++n) c.SetParam(n, c.Deck.UnitLengthsInDeckUnit(c.Param(n)));
}

// A card of no size makes no picture and no page: it is refused here, on
// its own line, rather than when the first output fails.
bool PositiveCardSide(TDirectiveChecker& c, int n, double cm) {
  if (cm > 0) return true;
  c.Run.ValidationFail(QStringLiteral("CARDSIZE: the card ") +
                           (n == 1 ? QStringLiteral("width <") : QStringLiteral("height <")) + c.Param(n) +
                           QStringLiteral("> must be greater than zero"),
                       c.Line);
  return false;
}

void CheckCardSize(TDirectiveChecker& c) {
  if (!c.CountIs({2})) return;
  ReadSizeUnits(c);
  double cm = 0;
  if (ReadLength(c, 1, cm) && PositiveCardSide(c, 1, cm)) c.Deck.SetCardWidth(cm);
  if (ReadLength(c, 2, cm) && PositiveCardSide(c, 2, cm)) c.Deck.SetCardHeight(cm);
  c.BitmapSizeLine = c.Line;
  IValidationUi& ui = c.Run.Ui();
  int origin = 0;
  if (!ui.HasBookmark(2) && TryStrToInt(c.Origin.trimmed(), origin)) ui.SetBookmark(2, origin, 10);
}

void CheckCanvasSize(TDirectiveChecker& c) {
  if (!c.CountIs({2})) return;
  ReadSizeUnits(c);
  double cm = 0;
  if (ReadLength(c, 1, cm)) c.Deck.SetCanvasWidth(cm);
  if (ReadLength(c, 2, cm)) c.Deck.SetCanvasHeight(cm);
  c.BitmapSizeLine = c.Line;
}

// A text that is no whole number undoes an earlier CARDS line; a count past
// the largest deck is refused before anything is sized by it.
void CheckCards(TDirectiveChecker& c) {
  QString text = c.Parameters;
  if (IsBraced(text)) text = SubstituteInDeck(c, text);
  int count = 0;
  bool given = TryStrToInt(text, count);
  double large = 0;
  if ((given && count > MaxCardCount) || (!given && TryStrToFloat(Trim(text), large) && large > MaxCardCount)) {
    c.Run.ValidationFail(QStringLiteral("CARDS: the card count <") + text + QStringLiteral("> is too large, at most ") +
                             QString::number(MaxCardCount) + QStringLiteral(" cards"),
                         c.Line);
    count = 0;
    given = false;
  }
  c.Deck.SetCardsCount(given ? count : 0);
  c.Deck.SetCardsGiven(given);
  // The count is undone all the same, as it always was; the line is reported.
  if (!given && !Trim(text).isEmpty() && c.Run.Valid())
    c.Error(QStringLiteral("CARDS must be a whole number, not <") + text + QLatin1Char('>'));
}

void CheckCanvas(TDirectiveChecker& c) {
  if (!c.CountIs({1, 2})) return;
  if (IsValidRange(c.Param(1))) {
    if (HasBraces(c.Param(1))) c.SetParam(1, SubstituteInDeck(c, c.Param(1)));
    c.CountRangeWithoutOffset(c.Param(1));
    c.Deck.SetCanvasRange(c.Param(1));
  } else {
    c.ParamError(QStringLiteral("CANVAS: wrong range <"), c.Param(1));
  }
  if (c.Count() < 2) return;
  const QString flags = c.Param(2);
  if (!AreDirectiveFlagsAllowed(c.Keyword, 1, flags)) {
    c.ChoiceError(QStringLiteral("Invalid CANVAS flags <"), flags, FlagLetterList(c.Keyword));
    return;
  }
  if (flags.contains(QLatin1Char('H'), Qt::CaseInsensitive)) c.Deck.SetCanvasCenterH(true);
  if (flags.contains(QLatin1Char('V'), Qt::CaseInsensitive)) c.Deck.SetCanvasCenterV(true);
}

void CheckCanvasWork(TDirectiveChecker& c) {
  const QString range = StripQuotes(c.Parameters);
  if (!IsValidRange(range)) {
    c.ParamError(QStringLiteral("CANVASWORK: wrong range <"), range);
    return;
  }
  c.CountRangeWithoutOffset(range);
  c.Deck.SetCanvasWorkRange(range);
}

void CheckDpi(TDirectiveChecker& c) {
  if (!c.CountIs({1})) return;
  const QString text = SubstituteBraced(c, 1);
  double dpi = 0;
  if (!ReadNumber(text, dpi)) {
    c.ParamError(QStringLiteral("Invalid value <"), text);
    return;
  }
  if (dpi < 1) {
    c.Error(QStringLiteral("DPI must be at least 1, not <") + text + QLatin1Char('>'));
    return;
  }
  c.Deck.SetDpi(Trunc(std::min(dpi, double(INT_MAX))));
  c.BitmapSizeLine = c.Line;
}

// A zoom that is no number, 0 or negative is passed over.
void CheckZoom(TDirectiveChecker& c) {
  if (!c.CountIs({1, 2})) return;
  double zoom = 0;
  if (ReadNumber(c.Param(1), zoom) && zoom > 0) c.Deck.SetZoomX(zoom);
  c.Deck.SetZoomY(c.Deck.Geometry.ZoomX);
  if (c.Count() >= 2 && ReadNumber(c.Param(2), zoom) && zoom > 0) c.Deck.SetZoomY(zoom);
}

void CheckUnit(TDirectiveChecker& c) {
  if (!c.CountIs({1})) return;
  if (!c.Deck.SetUnitByName(c.Param(1)))
    c.ChoiceError(QStringLiteral("Invalid unit <"), c.Param(1), QStringLiteral("CM/MM/INCH/PX"));
}

// A positive number written in full that a double cannot hold ("1e400").
bool IsNumberTooLarge(const QString& text) {
  static const QRegularExpression shape(QStringLiteral("^ *\\+?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE]\\+?[0-9]+)? *$"));
  double value = 0;
  return shape.match(text).hasMatch() && !ReadNumber(text, value);
}

void CheckOversample(TDirectiveChecker& c) {
  if (!c.CountIs({1})) return;
  double factor = 0;
  const bool tooLarge = IsNumberTooLarge(c.Param(1));
  // A word or an empty factor is no positive number either.
  if (!tooLarge && (!ReadNumber(c.Param(1), factor) || factor <= 0)) {
    c.Error(QStringLiteral("Invalid oversample value (only positive numbers allowed): ") + c.Param(1));
    return;
  }
  if (tooLarge || factor > MaxOversample) {
    c.Run.ValidationFail(QStringLiteral("OVERSAMPLE: the factor <") + c.Param(1) +
                             QStringLiteral("> is too large, at most ") + FloatToStrG(MaxOversample),
                         c.Line);
    return;
  }
  // A single card built from the main window keeps the factor it has.
  if (c.Run.Engine.BuildEvents().BuildingSingleCard()) return;
  c.Deck.SetOversample(factor);
  c.BitmapSizeLine = c.Line;
}

// Only a range that holds card 0 sets the canvas depth; the cards' depth is
// read from the line again by the build.
void CheckDepth(TDirectiveChecker& c) {
  if (!c.CountIs({2})) return;
  const QString range = c.Param(1);
  const QString bits = c.Param(2);
  const bool rangeOk = IsValidRange(range);
  if (rangeOk) {
    c.CountRangeWithoutOffset(range);
  } else {
    c.ParamError(QStringLiteral("Wrong range <"), range);
  }
  const bool bitsOk = IsExpressionSeqValue(bits);
  if (!bitsOk) c.ParamError(kInvalidExpression, bits);
  int value = 0;
  if (!rangeOk || !bitsOk || !RangeHasNumber(range, 0) || !TryStrToInt(bits, value)) return;
  const int codes[][2] = {{4, 0}, {8, 1}, {16, 2}, {24, 3}};
  for (const auto& code : codes)
    if (value == code[0]) c.Deck.SetDeckDepth(code[1]);
}

void CheckOrigin(TDirectiveChecker& c) {
  if (!c.CountBetween(3, 7)) return;
  c.CountRange(c.Param(1));
  for (int n = 2; n <= c.Count(); ++n) {
    const QString& p = c.Param(n);
    const bool ok = n <= 3 ? IsPercentSeqValue(p) : n <= 5 ? IsExpressionSeqValue(p) : IsBracedCalcChars(p);
    if (!ok) c.ParamError(kInvalidExpression, p);
  }
}

void CheckOnOffWithRange(TDirectiveChecker& c, const QString& prefix) {
  if (!c.CountIs({2})) return;
  c.CountRange(c.Param(1));
  if (!IsOnOff(c.Param(2))) c.ChoiceError(prefix, c.Param(2), kOnOffWords);
}

void CheckCorrection(TDirectiveChecker& c) {
  CheckOnOffWithRange(c, QStringLiteral("Invalid correction value <"));
}

void CheckBaseRange(TDirectiveChecker& c) {
  CheckOnOffWithRange(c, QStringLiteral("Invalid BASERANGE  value <"));
}

void CheckStore(TDirectiveChecker& c) {
  CheckOnOffWithRange(c, QStringLiteral("Invalid store value <"));
}

void CheckExpression(TDirectiveChecker& c) {
  if (!c.CountBetween(1, 4)) return;
  TDeck& d = c.Deck;
  d.SetExprHtmlStart(c.Param(1));
  if (c.Count() >= 2) d.SetExprHtmlEnd(c.Param(2));
  if (c.Count() >= 3) d.SetExprRtfStart(c.Param(3));
  if (c.Count() >= 4) d.SetExprRtfEnd(c.Param(4));
}

void CheckFactors(TDirectiveChecker& c) {
  if (!c.CountBetween(1, 3)) return;
  for (int n = 1; n <= c.Count(); ++n) {
    double factor = 0;
    if (!ReadNumber(SubstituteBraced(c, n), factor)) continue;
    if (n == 1) c.Deck.SetHtmlBFactor(factor);
    if (n == 2) c.Deck.SetHtmlFontFactor(factor);
    if (n == 3) c.Deck.SetHtmlMarginsFactor(factor);
  }
}

// The markers belong to the whole program until the next validation puts
// the defaults back.
void CheckSpecial(TDirectiveChecker& c) {
  if (!c.CountBetween(1, 4)) return;
  TDMBase& base = DMBase();
  for (int n = 1; n <= c.Count(); ++n) {
    const QString text = Trim(c.Param(n));
    if (text.isEmpty()) continue;
    const QChar mark = text[0];
    if (n == 1) base.SetCardNumberMark(mark);
    if (n == 2) base.SetFrameNumberMark(mark);
    if (n == 3) base.SetFrameNameMark(mark);
    if (n == 4) base.SetLineSplitMark(mark);
  }
}

void CheckFlags(TDirectiveChecker& c) {
  if (!c.CountIs({3})) return;
  c.CountRange(c.Param(1));
}

void CheckRange(TDirectiveChecker& c) {
  if (!c.CountIs({1})) return;
  if (!IsBracedCalcChars(c.Param(1))) {
    c.ParamError(kInvalidExpression, c.Param(1));
    return;
  }
  c.RangeOffset = Round(EvalBracedExpression(c.Param(1), c.Deck.Values().Counters));
}

void CheckSeedRange(TDirectiveChecker& c) {
  if (!c.CountIs({2})) return;
  c.CountRange(c.Param(1));
  int seed = 0;
  if (!TryStrToInt(c.Param(2), seed)) c.ParamError(QStringLiteral("Invalid integer value <"), c.Param(2));
}

void CheckCompare(TDirectiveChecker& c) {
  const QString file = FindExistingFile(c.Deck.WorkFolder, SanitizePath(c.Parameters));
  if (file.isEmpty()) {
    c.Error(QStringLiteral("Plyvane script not found: ") + c.Parameters);
    return;
  }
  c.Deck.SetCompareFile(file);
}

// THREADS stores any whole number; anything else is an error on its line.
void CheckThreads(TDirectiveChecker& c) {
  if (!c.CountIs({1})) return;
  int count = 0;
  if (!TryStrToInt(c.Param(1), count)) {
    c.Error(QStringLiteral("THREADS must be a whole number, not <") + c.Param(1) + QLatin1Char('>'));
    return;
  }
  c.Deck.SetThreadCount(count);
}

void CheckStoreLoad(TDirectiveChecker& c) {
  if (!c.CountIs({1})) return;
  const QString name = Trim(c.Param(1));
  const QString file = FindScriptFile(c.Run, name);
  if (!file.isEmpty()) {
    QString error;
    if (!ValidationLoadStore(c.Deck, file, error))
      c.Error(QStringLiteral("Unable to load store file <") + file + QStringLiteral("> : ") + error);
    return;
  }
  const QString filePart = ExtractFileName(NormalizeSeparators(name));
  if (!filePart.isEmpty()) c.ParamError(QStringLiteral("Missing store file <"), filePart);
}

void CheckStoreSave(TDirectiveChecker& c) {
  if (!c.CountIs({1})) return;
  TOutputRequests& requests = c.Deck.OutputRequests();
  c.NoteOutputLine(TOutputRequests::OutputKey("STORESAVE", QString::number(requests.StoreSaveFileCount())));
  requests.AddStoreSaveFile(Trim(c.Param(1)));
}

}  // namespace

void RegisterSettingsChecks(TDirectiveChecks& checks) {
  checks.Register("CARDSIZE", &CheckCardSize);
  checks.Register("CARDS", &CheckCards);
  checks.Register("CANVAS", &CheckCanvas);
  checks.Register("CANVASSIZE", &CheckCanvasSize);
  checks.Register("CANVASWORK", &CheckCanvasWork);
  checks.Register("DPI", &CheckDpi);
  checks.Register("ZOOM", &CheckZoom);
  checks.Register("UNIT", &CheckUnit);
  checks.Register("OVERSAMPLE", &CheckOversample);
  checks.Register("DEPTH", &CheckDepth);
  checks.Register("ORIGIN", &CheckOrigin);
  checks.Register("CORRECTION", &CheckCorrection);
  checks.Register("EXPRESSION", &CheckExpression);
  checks.Register("FACTORS", &CheckFactors);
  checks.Register("SPECIAL", &CheckSpecial);
  checks.Register("FLAGS", &CheckFlags);
  checks.Register("RANGE", &CheckRange);
  checks.Register("BASERANGE", &CheckBaseRange);
  checks.Register("SEEDRANGE", &CheckSeedRange);
  checks.Register("COMPARE", &CheckCompare);
  checks.Register("THREADS", &CheckThreads);
  checks.Register("STORE", &CheckStore);
  checks.Register("STORELOAD", &CheckStoreLoad);
  checks.Register("STORESAVE", &CheckStoreSave);
}
