// Checks of the output directives. SAVE is only checked: the build carries it
// out when it reaches its line. The others draw nothing while cards are
// built: validation reads their parameters and queues what they ask for in
// the deck (an animated GIF, page images, PDF files, merged PDFs, PDF form
// fields, sheets of cards) or sets the build range, for the output stage
// that runs after the build.

#include <cmath>

#include "deck/u_OutputFiles.h"
#include "deck/u_OutputRequests.h"
#include "deck/u_TDeck.h"
#include "engine/validate/u_CheckFamilies.h"
#include "engine/validate/u_CheckSchema.h"
#include "engine/validate/u_TEngine_Check_PageSheet.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"

namespace {

constexpr const char* kMsgProfile = "ICC profile not found: ";

// An ON/OFF switch of MODULEPDF: anything else is reported and counts as OFF.
bool SwitchOn(TDirectiveChecker& c, int n) {
  const QString word = UpperCase(c.Param(n));
  if (word == QLatin1String("ON")) return true;
  if (word != QLatin1String("OFF"))
    c.ChoiceError(QStringLiteral("Invalid MODULEPDF switch value <"), word, QStringLiteral("ON/OFF"));
  return false;
}

void CheckSaveGifA(TDirectiveChecker& c) {
  if (!c.CountIs({1, 2, 3, 4}) || c.FileNameMissing(1)) return;
  TDeck& deck = c.Deck;
  deck.SetGifFileName(AnimatedGifName(c.Param(1)));
  c.NoteOutputLine(TOutputRequests::OutputKey("SAVEGIFA", QString()));
  // A delay that is no whole number keeps the default.
  deck.SetGifDelay(c.Count() >= 2 ? StrToIntDef(c.Param(2), 1000) : 1000);
  if (c.Count() >= 3) {
    const QString flags = UpperCase(c.Param(3).trimmed());
    if (AreDirectiveFlagsAllowed(c.Keyword, 1, flags)) {
      deck.SetGifOnePalette(flags.contains(QLatin1Char('O')));
      deck.SetGifPacked(flags.contains(QLatin1Char('P')));
      deck.SetGifTransparent(flags.contains(QLatin1Char('T')));
    } else {
      c.ChoiceError(QStringLiteral("Invalid SAVEGIFA flags <"), flags, FlagLetterList(c.Keyword));
    }
  }
  if (c.Count() >= 4) deck.SetGifTransparentColor(UpperCase(c.Param(4).trimmed()));
}

// A request is queued even when a value other than its name was refused: it
// then takes its default.
void CheckSavePages(TDirectiveChecker& c) {
  if (!c.CountIs({1, 2, 3, 4, 5})) return;
  QString file = StripQuotes(c.Param(1)).trimmed();
  if (HasBraces(file)) file = SubstituteInDeck(c, file);
  if (c.FileNameMissing(1, file)) return;
  QString cmyk = QStringLiteral("OFF");
  if (c.Count() >= 2 && !c.Param(2).isEmpty()) {
    if (IsOnOff(c.Param(2))) {
      cmyk = UpperCase(c.Param(2)).trimmed();
    } else {
      c.ChoiceError(QStringLiteral("Invalid CMYK value <"), c.Param(2), QStringLiteral("ON/OFF"));
    }
  }
  QString profile;
  if (c.Count() >= 3 && !c.Param(3).isEmpty()) {
    if (!ScriptFile(c, c.Param(3)).isEmpty()) {
      profile = c.Param(3);
    } else {
      c.Error(QString::fromUtf8(kMsgProfile) + c.Param(3));
    }
  }
  TOutputRequests& requests = c.Deck.OutputRequests();
  c.NoteOutputLine(TOutputRequests::OutputKey("SAVEPAGES", QString::number(requests.SavePagesRequests.size())));
  requests.SavePagesRequests.append({file, cmyk, profile, c.Param(4), c.Param(5)});
  if (c.SavePagesLine < 0) c.SavePagesLine = c.Line;
}

void CheckSavePdf(TDirectiveChecker& c) {
  if (!c.CountIs({1, 2, 3}) || c.FileNameMissing(1)) return;
  bool pdfA = false, jpeg = false, scaled = false, cmyk = false, openAfter = false;
  int level = 2;
  if (c.Count() >= 2) {
    const QString flags = UpperCase(c.Param(2).trimmed());
    if (AreDirectiveFlagsAllowed(c.Keyword, 1, flags)) {
      auto has = [&flags](char letter) { return flags.contains(QLatin1Char(letter)); };
      pdfA = has('A');
      jpeg = has('J');
      scaled = has('S');
      cmyk = has('C');
      openAfter = has('O');
      // Tested in this order, so the last present letter of N, L, D, M wins.
      const struct {
        char letter;
        int level;
      } levels[] = {{'N', 0}, {'L', 1}, {'D', 2}, {'M', 3}};
      for (const auto& l : levels)
        if (has(l.letter)) level = l.level;
    } else {
      c.ChoiceError(QStringLiteral("Invalid SAVEPDF flags <"), flags, FlagLetterList(c.Keyword));
    }
  }
  // A third parameter must name a profile, also when it is empty.
  QString profile;
  if (c.Count() >= 3) {
    if (!ScriptFile(c, c.Param(3)).isEmpty()) {
      profile = c.Param(3);
    } else {
      c.Error(QString::fromUtf8(kMsgProfile) + c.Param(3));
    }
  }
  TOutputRequests& requests = c.Deck.OutputRequests();
  requests.AddPdfOutput(c.Param(1), profile, pdfA, jpeg, scaled, cmyk, openAfter, level);
  c.NoteOutputLine(TOutputRequests::OutputKey("SAVEPDF", QString::number(requests.PdfOutputCount() - 1)));
}

void CheckMergePdf(TDirectiveChecker& c) {
  if (!c.CountIs({2, 3, 4})) return;
  const QString result = SubstituteInDeck(c, c.Param(1));
  if (c.FileNameMissing(1, result)) return;
  c.Deck.OutputRequests().AddMergePdf(result, SubstituteInDeck(c, c.Param(2)), SubstituteInDeck(c, c.Param(3)),
                                      SubstituteInDeck(c, c.Param(4)));
  c.NoteOutputLine(TOutputRequests::OutputKey("MERGEPDF", result));
}

// Parameter n, a position or size of the field, in screen pixels; another
// text than a plain number is reported and `ok` cleared.
double ScreenPixels(TDirectiveChecker& c, int n, bool& ok) {
  const std::optional<double> pixels = TOutputRequests::ModulePdfPixels(c.Deck.DeckUnit(), c.Param(n));
  if (!pixels) {
    c.ParamError(QStringLiteral("Invalid number <"), c.Param(n));
    ok = false;
  }
  return pixels.value_or(0);
}

void CheckModulePdf(TDirectiveChecker& c) {
  if (!c.CountIs({7, 8, 9, 10, 11, 12})) return;
  TDeck& deck = c.Deck;
  TModulePDF field;
  field.Result = SubstituteInDeck(c, c.Param(1));
  field.Source = SubstituteInDeck(c, c.Param(2));
  field.Page = StrToIntDef(SubstituteInDeck(c, c.Param(3)), 1);
  bool placed = true;
  field.X = ScreenPixels(c, 4, placed);
  field.Y = ScreenPixels(c, 5, placed);
  field.Width = ScreenPixels(c, 6, placed);
  field.Height = ScreenPixels(c, 7, placed);
  if (c.Count() >= 8) field.Text = SubstituteInDeck(c, c.Param(8));
  if (c.Count() >= 9) {
    const QString alignment = UpperCase(c.Param(9));
    if (alignment == QLatin1String("LEFT") || alignment == QLatin1String("CENTER") ||
        alignment == QLatin1String("RIGHT")) {
      field.Alignment = alignment;
    } else {
      c.ChoiceError(QStringLiteral("Invalid alignment <"), alignment, QStringLiteral("LEFT/CENTER/RIGHT"));
    }
  }
  if (c.Count() >= 10) field.Multiline = SwitchOn(c, 10);
  if (c.Count() >= 11) field.Transparent = SwitchOn(c, 11);
  if (c.Count() >= 12) {
    const QString type = UpperCase(c.Param(12));
    if (type == QLatin1String("CHECKBOX")) {
      field.Type = 1;
    } else if (type != QLatin1String("TEXT")) {
      c.ChoiceError(QStringLiteral("Invalid type <"), type, QStringLiteral("TEXT/CHECKBOX"));
    }
  }
  // The field's font is the last FONT line's above this one.
  field.FontName = deck.Script.LastFontName;
  field.FontSize = deck.Script.LastFontSize;
  field.FontColor = deck.Script.LastFontColor;
  field.BackColor = deck.Script.LastFontBackColor;
  // A field of a refused place or size is left out, not written at 0.
  if (!placed) return;
  deck.OutputRequests().AddModulePdf(field);
  c.NoteOutputLine(TOutputRequests::OutputKey("MODULEPDF", field.Result + u'|' + field.Source));
}

// ---- DISPLAY ----

// A resize value: a leading ">=" or "<=" sets its mode (1, -1; none 0).
double ResizeValue(TDirectiveChecker& c, QString text, int& mode) {
  mode = 0;
  if (text.startsWith(QLatin1String(">="))) {
    mode = 1;
    text = text.mid(2);
  } else if (text.startsWith(QLatin1String("<="))) {
    mode = -1;
    text = text.mid(2);
  }
  if (HasBraces(text)) text = SubstituteInDeck(c, text);
  return Round(EvalBracedExpression(text, c.Deck.Values().Counters));
}

int BitplaneCode(const QString& text) {
  int bits = 0;
  if (!TryStrToInt(text, bits)) return 3;
  switch (bits) {
    case 4:
      return 0;
    case 8:
      return 1;
    case 16:
      return 2;
    default:
      return 3;
  }
}

// The part of every card a sheet shows; false when a value is refused.
bool ReadDisplayArea(TDirectiveChecker& c, TDisplayData& sheet) {
  TDeck& deck = c.Deck;
  WarnZeroSize(c, c.Param(9), c.Param(10), c.Param(11), c.Param(12));
  bool valid = true;
  QString texts[4];
  for (int i = 0; i < 4; ++i) {
    texts[i] = c.Param(9 + i);
    if (!texts[i].isEmpty() && !IsPercentSeqValue(texts[i])) {
      c.ParamError(QString::fromUtf8(kMsgExpression), texts[i]);
      valid = false;
    }
  }
  if (!valid) return false;
  for (int i = 0; i < 4; ++i) {
    if (HasBraces(texts[i])) texts[i] = SubstituteInDeck(c, texts[i]);
    if (texts[i].isEmpty()) texts[i] = i < 2 ? QStringLiteral("0") : QStringLiteral("100%");
    // Only the first item of a sequence counts.
    texts[i] = PickSequenceItem(QString(), texts[i], 1, true);
  }
  deck.ComputePixelSizes();
  sheet.AreaRect = deck.OwnLine().ParamRectToPixels(QString(), texts[0], texts[1], texts[2], texts[3], 1, true);
  const QSizeF size = deck.OwnLine().ParamSizeToCentimetres(QString(), texts[0], texts[1], texts[2], texts[3], 1, true);
  sheet.CardWidth = size.width();
  sheet.CardHeight = size.height();
  sheet.HasArea = true;
  return true;
}

// One DISPLAY sheet, the k-th (from 1) of its line; every parameter up to the
// eighth gives it the k-th item of its "|" sequence.
// The "|" items of DISPLAY's first eight parameters, split once for all the
// sheets of a line; item k (from 1) of a parameter is taken cyclically, and
// a parameter without "|" serves whole.
class TDisplayItems {
 public:
  explicit TDisplayItems(const TDirectiveChecker& c) {
    for (int n = 1; n <= 8; ++n) items_[n - 1] = SplitSequence(c.Param(n));
  }
  QString Item(int n, int k) const {
    const TStringListD& items = items_[n - 1];
    return items.Count() == 0 ? QString() : items[(k - 1) % items.Count()];
  }
  int Count(int n) const { return items_[n - 1].Count(); }

 private:
  TStringListD items_[8];
};

void CheckDisplaySheet(TDirectiveChecker& c, const TDisplayItems& items, int k) {
  TDeck& deck = c.Deck;
  auto item = [&items, k](int n) { return items.Item(n, k); };
  TDisplayData sheet;
  sheet.FirstCard = 0;
  sheet.LastCard = 0;
  bool valid = true;
  QString file;
  if (c.Count() >= 1) file = item(1);
  if (c.Count() >= 3) {
    int* cards[] = {&sheet.FirstCard, &sheet.LastCard};
    for (int i = 0; i < 2; ++i) {
      const QString text = item(2 + i);
      int number = 0;
      if (TryStrToInt(SubstituteInDeck(c, text), number)) {
        *cards[i] = number;
      } else if (!text.trimmed().isEmpty()) {
        c.ParamError(QStringLiteral("Wrong number <"), text);
        valid = false;
      }
    }
  }
  if (c.Count() >= 4 && NamesSheetLayout(item(4))) {
    // A sheet layout in place of the grid places each card at its slot.
    sheet.Sheet = NamedSheetLayout(c, item(4), QStringLiteral("DISPLAY"));
    if (!sheet.Sheet) valid = false;
  } else if (c.Count() >= 4) {
    QString layout = item(4);
    const qsizetype slash = layout.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
      sheet.CardsPerFile = StrToIntDef(layout.mid(slash + 1), -1);
      layout = layout.left(slash);
    }
    const QPoint grid = deck.OwnLine().ParseGridSize(layout);
    sheet.Columns = grid.x();
    sheet.Rows = grid.y();
  }
  if (c.Count() >= 5) {
    const QString range = item(5);
    if (IsValidRange(range)) {
      c.CountRangeWithoutOffset(range);
      sheet.RangeText = SubstituteInDeck(c, range);
    } else {
      c.ParamError(QStringLiteral("Wrong range <"), range);
    }
  }
  if (c.Count() >= 6 && !item(6).isEmpty()) {
    if (IsColorChars(item(6))) {
      sheet.TransparentColor = item(6);
    } else {
      c.ParamError(QString::fromUtf8(kMsgColor), item(6));
    }
  }
  if (c.Count() >= 7) sheet.MaskFile = item(7);
  if (c.Count() >= 8) sheet.Bitplanes = BitplaneCode(item(8));
  if (c.Count() >= 12) ReadDisplayArea(c, sheet);
  if (c.Count() >= 13) sheet.ResizeWidth = ResizeValue(c, c.Param(13), sheet.WidthMode);
  if (c.Count() >= 14) sheet.ResizeHeight = ResizeValue(c, c.Param(14), sheet.HeightMode);
  if (!valid) return;
  if (sheet.FirstCard == 0) sheet.FirstCard = 1;
  if (sheet.LastCard == 0)
    sheet.LastCard = std::max({deck.Script.LinkedCount, c.HighestCard, deck.Ranges().AutoRangeLast});
  TOutputRequests& requests = deck.OutputRequests();
  c.NoteOutputLine(TOutputRequests::OutputKey("DISPLAY", QString::number(requests.DisplayItemCount())));
  requests.AddDisplayItem(file, sheet);
}

void CheckDisplay(TDirectiveChecker& c) {
  if (!c.CountIs({0, 1, 3, 4, 5, 6, 7, 8, 12, 13, 14})) return;
  const TDisplayItems items(c);
  const int sheets = c.Count() == 0 ? 1 : std::max(1, items.Count(1));
  for (int k = 1; k <= sheets; ++k) CheckDisplaySheet(c, items, k);
}

// ---- RENDER ----

// A first or last card given by the script; a braced value is worked out.
bool RenderCard(TDirectiveChecker& c, int n, int& card) {
  QString text = c.Param(n);
  if (IsBraced(text)) text = SubstituteInDeck(c, text);
  return TryStrToInt(text, card);
}

void CheckRender(TDirectiveChecker& c) {
  if (!c.CountIs({2, 3, 4})) return;
  TDeck& deck = c.Deck;
  int card = 0;
  if (RenderCard(c, 1, card)) {
    deck.SetFirstCard(card);
    deck.SetRangeFromScript(true);
    c.RenderGiven = true;
  }
  if (RenderCard(c, 2, card)) {
    deck.SetLastCard(card);
    deck.SetRangeFromScript(true);
    c.RenderGiven = true;
  }
  // The render list shows the name as the script writes it.
  const QString name = c.Count() >= 3 ? c.Param(3).trimmed() : QString();
  QString range;
  if (c.Count() == 4) {
    if (IsValidRange(c.Param(4))) {
      c.CountRangeWithoutOffset(c.Param(4));
      range = c.Param(4);
    } else {
      c.ParamError(QStringLiteral("Wrong range <"), c.Param(4));
    }
  }
  if (!range.isEmpty()) deck.SetRenderRange(range);
  if (!name.isEmpty()) {
    const int index = deck.AddRenderEntry(name);
    c.Run.Ui().AddRendering(deck.RenderEntryText(index));
  }
}

const std::vector<TCheckSchema>& OutputSchemas() {
  static const std::vector<TCheckSchema> schemas = {
      // The area comes as four values, so 4 and 5 parameters are refused;
      // three are a card file style's form, which CheckSave reads itself.
      {"SAVE",
       TCounts{2, 3} | TCounts::Between(6, 14),
       {CardRange(), ZeroSize(3), Pos(3, 6), Rule(7, 7, TCheck::TransparentColor, kMsgColor).IfFilled(),
        Calc(10, 12).IfFilled(), Flags(13), Expr(14)}},
  };
  return schemas;
}

}  // namespace

void RegisterOutputChecks(TDirectiveChecks& checks) {
  RegisterSchemas(checks, OutputSchemas());
  checks.Register("SAVEGIFA", &CheckSaveGifA);
  checks.Register("SAVEPAGES", &CheckSavePages);
  checks.Register("SAVEPDF", &CheckSavePdf);
  checks.Register("MERGEPDF", &CheckMergePdf);
  checks.Register("MODULEPDF", &CheckModulePdf);
  checks.Register("DISPLAY", &CheckDisplay);
  checks.Register("RENDER", &CheckRender);
  RegisterCardPictureChecks(checks);
}
