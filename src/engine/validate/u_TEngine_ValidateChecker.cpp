// The directive checker: the last step of a validation. It walks the working
// lines once, checks bracket balance, follows IF and SELECT, dispatches each
// directive line to its check through the dispatch table, and after the last
// line fixes the deck size, the card count and the build range.

#include <QRegularExpression>
#include <QScopeGuard>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "deck/u_BranchStacks.h"
#include "deck/u_DeckExtras.h"
#include "deck/u_OutputRequests.h"
#include "deck/u_PageGrid.h"
#include "deck/u_SheetLayout.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildOutputs.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/validate/u_CheckFamilies.h"
#include "engine/validate/u_DirectiveChecker.h"
#include "engine/validate/u_ValidateLines.h"
#include "engine/validate/u_ValidateSeams.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_FontCatalog.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"

namespace {

bool IsOneOf(const QString& keyword, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (keyword == QLatin1String(name)) return true;
  return false;
}

bool IsTextRendererDirective(const QString& keyword) {
  return IsOneOf(keyword, {"HTMLFILE", "HTMLTEXT", "RTFFILE", "RTFTEXT"});
}

// ---- the checker's own cases ----

// A keyword written as a directive name: letters, digits and "_" only.
// Label ("[NAME]", "NAME%") and frame ("<NAME>") definitions never are.
bool IsDirectiveShaped(const QString& keyword) {
  if (keyword.isEmpty() || !keyword[0].isLetter()) return false;
  for (const QChar ch : keyword)
    if (ch.unicode() > 127 || (!ch.isLetterOrNumber() && ch != u'_')) return false;
  return true;
}

// A keyword that is no directive, and the few directives that are accepted
// as written: a line without "=" is wrong; a line with "=" whose keyword is
// no directive, and no label or frame definition either, is a misspelt
// directive: warned about, the closest directive named.
void SharedCheck(TDirectiveChecker& c) {
  if (c.EqualsPos == 0) {
    c.Error(WrongDirectiveMessage(c.Text));
    return;
  }
  if (c.Dispatch != 0 || !IsDirectiveShaped(c.Keyword)) return;
  c.Warning(QStringLiteral("Unknown directive <") + c.Keyword + u'>' + DidYouMean(c.Keyword, DMBase().DirectiveIndex));
}

void NoCheck(TDirectiveChecker& c) {}

// A bound written as a plain number, read as the build reads it: a fraction
// rounded, a number past 32 bits held at a counter's bounds. An exponent is
// no number there ("1e9" reads counter E).
bool ReadLoopBound(const QString& text, int& value) {
  if (TryStrToInt(text, value)) return true;
  double number = 0;
  if (text.contains(u'e', Qt::CaseInsensitive) || !TryStrToFloat(text, number) || !std::isfinite(number)) return false;
  value = Round(number);
  return true;
}

void CheckFor(TDirectiveChecker& c) {
  if (!c.CountIs({3, 4})) return;
  if (!IsCounterName(c.Param(1), false))
    c.Error(QStringLiteral("Invalid counter <") + c.Param(1) + QStringLiteral(">, valid counters are ABCDEFGHIJ"));
  for (int n = 2; n <= c.Count(); ++n)
    if (!IsExpressionSeqValue(c.Param(n))) c.ParamError(QStringLiteral("Invalid integer expression <"), c.Param(n));
  // Bounds written as plain numbers give the number of passes now.
  int start = 0, end = 0, step = 1;
  if (!ReadLoopBound(c.Param(2), start) || !ReadLoopBound(c.Param(3), end)) return;
  if (c.Count() >= 4 && !ReadLoopBound(c.Param(4), step)) return;
  if (step == 0) return;
  const qint64 passes = (qint64(end) - start) / step + 1;
  if (passes > MaxLoopCount)
    c.Run.ValidationFail(QStringLiteral("FOR: the loop of ") + QString::number(passes) +
                             QStringLiteral(" passes is too large, at most ") + QString::number(MaxLoopCount),
                         c.Line);
}

// A NEXT that were refused as a line would leave its loop without an end,
// and the loop's lines would run once: as with a FOR lacking its NEXT, the
// deck is not valid.
void CheckNext(TDirectiveChecker& c) {
  if (!c.Parameters.isEmpty()) c.Run.ValidationFail(WrongDirectiveMessage(c.Syntax()) + c.Text, c.Line);
}

// Bookmark 4 marks the first line inside the first VISUAL block.
void CheckVisual(TDirectiveChecker& c) {
  IValidationUi& ui = c.Run.Ui();
  int origin = 0;
  if (!ui.HasBookmark(4) && TryStrToInt(c.Origin.trimmed(), origin)) ui.SetBookmark(4, origin + 1, 1);
}

// Bookmark 3 marks the first LINK line, just after "LINK=".
void CheckLink(TDirectiveChecker& c) {
  IValidationUi& ui = c.Run.Ui();
  int origin = 0;
  if (!ui.HasBookmark(3) && TryStrToInt(c.Origin.trimmed(), origin)) ui.SetBookmark(3, origin, 6);
}

// A line whose parameters call a label function that the checker does not
// expand: only its card range can be counted now.
void CheckDeferredLine(TDirectiveChecker& c) {
  if (c.Dispatch == 0) {
    SharedCheck(c);
    return;
  }
  if (IsTextRendererDirective(c.Keyword)) c.Deck.SetUsesTextRenderer(true);
  if (CallsRangeFunction(c.Text)) return;
  if (IsOneOf(c.Keyword,
              {"BACKGROUND", "BASERANGE", "BEZIER",    "BEZIERS",   "BLEED",        "BRUSH",      "BUTTON",
               "CANVAS",     "CANVASWORK", "CIRCLE",   "CMYK",      "COLOR",        "COLORCHANGE", "COLORS",
               "COPY",       "CORRECTION", "COUNTER",  "DEPTH",     "DICE",         "DUPLEX",     "EDGE",
               "ELLIPSE",    "FILL",       "FLAGS",    "FONTALIAS", "FONTRANGE",    "GRADIENTS",  "GRID",
               "HEXGRID",    "HTMLFILE",   "HTMLFONTSTEP", "HTMLIMAGE", "HTMLKEY",  "HTMLTEXT",   "ICON",
               "ICONS",      "IMAGE",      "IMAGELIMIT", "IMAGESIZE", "LAYERDRAW",  "LIMIT",      "LINE",
               "LINERECT",   "LOADPDF",    "LOG",      "MANDALA",   "MOSAIC",       "ORIGIN",     "PATTERN",
               "PIE",        "PNGCOMP",    "POLY",     "POLYGON",   "QRCODE",       "RECTANGLE",  "RHOMBUS",
               "ROUNDRECT",  "RTFFILE",    "RTFTEXT",  "SAVE",      "SET",          "STAR",       "STORE",
               "SYMBOL",     "TAG",        "TEXT",     "TEXTFONT",  "TEXTLIMIT",    "TRACK",      "TRACKRECT",
               "TRANSFORM",  "TRIANGLE",   "TYPOGRAPHY", "VECTOR", "VORONOI"})) {
    c.CountRange(c.Param(1));
  } else if (c.Keyword == QLatin1String("COPYCARD") && c.Count() >= 2) {
    c.CountRange(c.Param(1));
    c.CountRange(c.Param(2));
  } else if (c.Keyword == QLatin1String("RENDER") && c.Count() >= 4) {
    c.CountRange(c.Param(4));
  }
}

// Lines whose meaning depends on a line around them: a LAYER closed by an
// ENDLAYER (what is drawn in between lands on the card only then), an
// ENDLAYER closing an open LAYER, a colour register (#ZZZZZZ) set by a
// COLORS line before it. A second LAYER before ENDLAYER starts the layer over.
void CheckLineOrder(TDirectiveChecker& c) {
  const QString key = UpperCase(c.Keyword);
  if (key == QLatin1String("LAYER")) {
    c.OpenLayerLine = c.Line;
  } else if (key == QLatin1String("ENDLAYER")) {
    if (c.OpenLayerLine < 0) c.Run.AddAtLine(QStringLiteral("Warning: ENDLAYER without LAYER closes no layer"), c.Line);
    c.OpenLayerLine = -1;
  } else if (key == QLatin1String("COLORS")) {
    c.ColorsSeen = true;
  }
  if (c.ColorsSeen || key == QLatin1String("COLORS") || key.startsWith(u'[') || key.startsWith(u'<')) return;
  // "#" and six characters of the colour grammar, one of them a register
  // letter: the register is read where no COLORS line has set it yet.
  static const QRegularExpression registerRead(QStringLiteral("#(?=[0-9A-FLIHV-Z]{6})[0-9A-FLIH]{0,5}[V-Z]"));
  const QRegularExpressionMatch read = registerRead.match(c.Parameters);
  if (!read.hasMatch()) return;
  const QString colour = c.Parameters.mid(read.capturedStart(), 7);
  c.Run.AddAtLine(QStringLiteral("Warning: <") + colour + QStringLiteral("> reads color register ") +
                      read.captured().back() + QStringLiteral(" before any COLORS line sets it: it reads #000000"),
                  c.Line);
}

// ---- after the last line ----

int RoundUpToMultiple(int value, int m) {
  if (m <= 0 || value <= 0) return value;
  const qint64 up = (qint64(value) + m - 1) / m * m;
  return int(std::min<qint64>(up, INT_MAX));
}

void CheckFoldPairs(TDirectiveChecker& c) {
  TDeck& deck = c.Deck;
  QString front = deck.Page.FoldFront;
  QString back = deck.Page.FoldBack;
  // An empty range of a FOLD line is reported on the last FOLD line.
  if (c.LastFoldLine < 0) return;
  const int line = c.LastFoldLine;
  if (front.contains(QLatin1Char('|')) || back.contains(QLatin1Char('|'))) {
    QString fronts, backs;
    deck.OwnLine().PairRanges(front, back, deck.Page.FoldCopies, fronts, backs);
    front = fronts;
    back = backs;
    deck.SetFoldFront(front);
    deck.SetFoldBack(back);
  }
  const int highestBefore = c.HighestCard;
  if (!front.trimmed().isEmpty()) c.HighestCard = RangeMaxCard(c.Run, front, line, c.HighestCard, c.RangeOffset);
  if (!back.trimmed().isEmpty()) c.HighestCard = RangeMaxCard(c.Run, back, line, c.HighestCard, c.RangeOffset);
  if (c.HighestCard > highestBefore) c.HighestCardLine = line;
  bool ok = true;
  for (const QString& range : {front, back}) {
    if (range.trimmed().isEmpty()) {
      c.Run.ValidationError(QStringLiteral("Invalid empty range"), line);
      ok = false;
    } else if (!IsValidRange(range)) {
      ok = false;  // reported above, where its highest card was sought
    }
  }
  // Refused ranges fold nothing (the build plans from what validation kept),
  // and their flags change nothing.
  if (!ok) {
    deck.SetFoldFront(QString());
    deck.SetFoldBack(QString());
    return;
  }
  const int k = std::max(CountRangeItems(ApplyRangePermutation(deck.OwnLine().ApplyRangeOffset(back))),
                         CountRangeItems(ApplyRangePermutation(deck.OwnLine().ApplyRangeOffset(front))));
  c.FoldFronts += k;
  if (back != QLatin1String("0")) c.FoldBacks += k;
  const QString flags = UpperCase(deck.Page.FoldFlags);
  if (flags.isEmpty()) return;
  deck.SetFoldFlags(flags);
  if (!AreDirectiveFlagsAllowed(QStringLiteral("FOLD"), 1, flags)) {
    c.Run.ValidationError(QStringLiteral("Invalid FOLD flags <") + flags + QStringLiteral(">, only ") +
                              FlagLetterList(QStringLiteral("FOLD")) + QStringLiteral(" are accepted"),
                          line);
    return;
  }
  if (flags.contains(QLatin1Char('H'))) {
    deck.SetFoldHorizontal(true);
    c.FoldDirectionGiven = true;
  }
  if (flags.contains(QLatin1Char('V'))) {
    deck.SetFoldHorizontal(false);
    c.FoldDirectionGiven = true;
  }
  if (flags.contains(QLatin1Char('A'))) deck.SetFoldAugmentGap(true);
}

// A fold across the page wants an even number of rows (columns): the gap
// grows in steps of a millimetre until the page holds one.
void AugmentFoldGap(TDeck& deck) {
  constexpr int kMaxSteps = 1000;
  if (deck.Page.FoldHorizontal) {
    for (int i = 0; i < kMaxSteps; ++i) {
      const int rows = DeckPageRows(deck);
      if (rows <= 1 || rows % 2 == 0) break;
      deck.SetGapV(deck.Page.GapV + 0.1);
    }
  } else {
    for (int i = 0; i < kMaxSteps; ++i) {
      const int columns = DeckPageColumns(deck);
      if (columns <= 1 || columns % 2 == 0) break;
      deck.SetGapH(deck.Page.GapH + 0.1);
    }
  }
}

void FixCardCount(TDirectiveChecker& c) {
  TDeck& deck = c.Deck;
  if (!c.DuplexLines.isEmpty() || c.FoldFronts || c.FoldBacks) deck.SetCardsGiven(false);
  if (deck.Script.CardsGiven) {
    deck.SetDeckSize(std::max(deck.Script.CardsCount, c.HighestCard));
    // The deck grows to the highest card a range names; the cards built
    // stay the CARDS count.
    const int count = deck.Script.CardsCount;
    if (c.HighestCard > count) {
      const QString named = c.HighestCard == count + 1
                                ? QStringLiteral("card ") + QString::number(c.HighestCard) + QStringLiteral(" is")
                                : QStringLiteral("cards ") + QString::number(count + 1) + QStringLiteral("-") +
                                      QString::number(c.HighestCard) + QStringLiteral(" are");
      c.Run.AddAtLine(QStringLiteral("Warning - ") + named + QStringLiteral(" named but not built: CARDS gives ") +
                          QString::number(count) + (count == 1 ? QStringLiteral(" card") : QStringLiteral(" cards")),
                      c.HighestCardLine);
    }
    return;
  }
  const int size = std::max({deck.Script.LinkedCount, c.HighestCard, deck.Ranges().AutoRangeLast});
  deck.SetDeckSize(size);
  const int rows = DeckPageRows(deck);
  const int columns = DeckPageColumns(deck);
  const int perPage = rows * columns;
  // A page of fewer than two cards has no half page to fill: the fold
  // counts stay as they are.
  const int half = perPage / 2;
  if (half > 0) {
    c.FoldFronts = RoundUpToMultiple(c.FoldFronts, half);
    c.FoldBacks = RoundUpToMultiple(c.FoldBacks, half);
  }
  // The build lays the DUPLEX cards out on pages of at least one card.
  const qint64 count = qint64(size) + DuplexAddedCards(c.DuplexLines, columns, rows) + c.FoldFronts + c.FoldBacks;
  if (count > MaxCardCount) {
    // Linked rows and duplex or fold pages together: no single line is to blame.
    c.Run.ValidationFail(QStringLiteral("The deck has too many cards: ") + QString::number(count) +
                             QStringLiteral(", at most ") + QString::number(MaxCardCount),
                         -1);
    deck.SetCardsCount(0);
    return;
  }
  deck.SetCardsCount(int(count));
}

// The card and canvas bitmaps, oversampling included, must be ones memory
// can hold; the line that last set a size, resolution or factor is blamed.
void CheckBitmapSizes(TDirectiveChecker& c) {
  const TDeckGeometry& g = c.Deck.Geometry;
  const double scale = g.Dpi / 2.54 * std::max(g.Oversample, 1.0);
  auto fits = [&](double wCm, double hCm) { return BitmapFitsLimits(wCm * scale, hCm * scale); };
  const bool card = fits(g.CardWidth, g.CardHeight);
  if (card && fits(g.CanvasWidth, g.CanvasHeight)) return;
  c.Run.ValidationFail(QStringLiteral("The ") + (card ? QStringLiteral("canvas") : QStringLiteral("card")) +
                           QStringLiteral(" bitmap is too large at this resolution, at most ") +
                           QString::number(MaxBitmapSide) + QStringLiteral(" pixels a side and ") +
                           QString::number(MaxBitmapPixels / 1000000) + QStringLiteral(" million pixels"),
                       c.BitmapSizeLine);
}

// The resolution of the page pictures: the deck's, 300 dpi without one.
double PagePictureDpi(const TDeck& deck) {
  return deck.Geometry.Dpi > 0 ? deck.Geometry.Dpi : 300;
}

// The pixels a page picture gives `cm` centimetres of paper: a part of a
// pixel at the paper's edge is a whole one.
double PagePicturePixels(const TDeck& deck, double cm) {
  return std::ceil(cm / 2.54 * PagePictureDpi(deck) - 1e-6);
}

// The pictures of the printed pages (SAVEPAGES) are bitmaps like the cards:
// the page at the deck's resolution must be one memory can hold.
void CheckPagePictureSizes(TDirectiveChecker& c) {
  if (c.SavePagesLine < 0) return;
  const TDeck& deck = c.Deck;
  const double w = PagePicturePixels(deck, deck.Page.PageWidth);
  const double h = PagePicturePixels(deck, deck.Page.PageHeight);
  if (BitmapFitsLimits(w, h)) return;
  c.Run.ValidationFail(QStringLiteral("The page picture is too large at this resolution, at most ") +
                           QString::number(MaxBitmapSide) + QStringLiteral(" pixels a side and ") +
                           QString::number(MaxBitmapPixels / 1000000) + QStringLiteral(" million pixels"),
                       c.SavePagesLine);
}

// Cards larger than the sheet layout of the pages was made for, at their
// final size (ZOOM, and the bleed cut off with PAGE flag C): one warning, at
// the PAGE line that named the layout.
void CheckSheetCardSize(TDirectiveChecker& c) {
  const TDeckExtras& extras = DeckExtras(c.Deck);
  if (!extras.Sheet || c.PageLine < 0) return;
  const TDeckGeometry& g = c.Deck.Geometry;
  const QString warning =
      SheetCardsTooLargeWarning(*extras.Sheet, g.CardWidth - 2 * extras.PageTrim, g.CardHeight - 2 * extras.PageTrim);
  if (!warning.isEmpty()) c.Run.AddAtLine(warning, c.PageLine);
}

// Cards wider or higher than the paper, one column or row laid out: one
// warning, at the last PAGE line (of the script as a whole without one),
// however many outputs lay the pages out.
void CheckPageFit(TDirectiveChecker& c) {
  for (const QString& warning : c.Run.Engine.BuildOutputs().PageFitWarnings(c.Deck.OwnLine())) {
    if (c.PageLine >= 0) {
      c.Run.AddAtLine(warning, c.PageLine);
    } else {
      c.Run.Add(warning);
    }
  }
}

// More guides than the pages draw: one warning, at the BORDER line that asks
// for them, however many outputs lay the pages out.
void CheckGuideCount(TDirectiveChecker& c) {
  if (c.Deck.Page.BorderGuideCount <= MaxGuideCount || c.BorderLine < 0) return;
  c.Run.AddAtLine(
      QStringLiteral("Warning: more than %1 guides on each side of a guide; %1 are drawn").arg(MaxGuideCount),
      c.BorderLine);
}

// DISPLAY sheets: each request's grid is computed once here, and a sheet
// larger than the canvas makes the canvas grow; the build composes and saves
// the sheets on that grid.
void SizeDisplaySheets(TDeck& deck) {
  const TOutputRequests& requests = deck.OutputRequests();
  for (int i = 0; i < requests.DisplayItemCount(); ++i) {
    TDisplayData* item = requests.DisplayItem(i);
    if (!item) continue;
    if (item->LastCard == 0) item->LastCard = deck.Script.CardsCount;
    // Cut bleed (PAGE flag C): the whole card is laid at its trim size.
    const double trim = DeckExtras(deck).PageTrim;
    const double cellW = item->HasArea ? item->CardWidth : deck.Geometry.CardWidth - 2 * trim;
    const double cellH = item->HasArea ? item->CardHeight : deck.Geometry.CardHeight - 2 * trim;
    if (item->Sheet) {
      // A sheet layout: one sheet is the layout's paper, its slots a row, in
      // as many pixels as the page picture of that paper: a part of a pixel
      // at the paper's edge is a whole one.
      item->GridColumns = int(item->Sheet->Slots.size());
      item->GridRows = 1;
      const double dpi = PagePictureDpi(deck);
      item->SheetWidth = PagePicturePixels(deck, item->Sheet->PaperWidth) / dpi * 2.54;
      item->SheetHeight = PagePicturePixels(deck, item->Sheet->PaperHeight) / dpi * 2.54;
    } else if (item->HasRange()) {
      item->ComputeGridByRange(DMBase().FactorizeDisp, cellW, cellH);
    } else {
      item->ComputeGridByCards(DMBase().FactorizeDisp, cellW, cellH);
    }
    if (item->SheetWidth > deck.Geometry.CanvasWidth) deck.SetCanvasWidth(item->SheetWidth);
    if (item->SheetHeight > deck.Geometry.CanvasHeight) deck.SetCanvasHeight(item->SheetHeight);
  }
}

void FinishChecks(TDirectiveChecker& c) {
  TDeck& deck = c.Deck;
  if (c.OpenLayerLine >= 0)
    c.Run.AddAtLine(QStringLiteral("Warning: LAYER without ENDLAYER: what is drawn after it is not put on the card"),
                    c.OpenLayerLine);
  deck.ApplyZoom();
  CheckFoldPairs(c);
  if (!c.FoldDirectionGiven) deck.SetFoldHorizontal(deck.Page.PagePortrait == 0);
  if (deck.Page.FoldAugmentGap) AugmentFoldGap(deck);
  FixCardCount(c);
  deck.SetBorderLimit(deck.Script.DeckSize);
  if (!c.RenderGiven) {
    deck.SetFirstCard(1);
    deck.SetLastCard(deck.Script.CardsCount);
  }
  CheckSheetCardSize(c);
  CheckPageFit(c);
  CheckGuideCount(c);
  SizeDisplaySheets(deck);
  CheckBitmapSizes(c);
  CheckPagePictureSizes(c);
}

}  // namespace

// ---- the dispatch table ----

const TDirectiveChecks& TDirectiveChecks::Table() {
  static const TDirectiveChecks table;
  return table;
}

TDirectiveChecks::TDirectiveChecks() {
  checks_.fill(&GenericDirectiveCheck);
  checks_[0] = &SharedCheck;
  RegisterCheckerChecks(*this);
  RegisterSettingsChecks(*this);
  RegisterPageChecks(*this);
  RegisterCopyChecks(*this);
  RegisterShapeChecks(*this);
  RegisterDrawingChecks(*this);
  RegisterTextChecks(*this);
  RegisterHtmlChecks(*this);
  RegisterPenChecks(*this);
  RegisterImageChecks(*this);
  RegisterOutputChecks(*this);
  RegisterPageDecorationChecks(*this);
  RegisterProcessChecks(*this);
  RegisterPlaytestChecks(*this);
}

int TDirectiveChecks::DispatchNumber(const QString& keyword) {
  return DirectivePosition(DMBase().DirectiveIndex, keyword) + 1;
}

void TDirectiveChecks::Register(const char* directive, TDirectiveCheck check) {
  const int n = DispatchNumber(QLatin1String(directive));
  if (n > 0 && check) {
    checks_[n] = check;
  } else {
    unknown_.append(QLatin1String(directive));
  }
}

TDirectiveCheck TDirectiveChecks::Check(int dispatch) const {
  if (dispatch < 0 || dispatch > KEYWORD_COUNT) return &SharedCheck;
  return checks_[dispatch];
}

void RegisterCheckerChecks(TDirectiveChecks& checks) {
  for (const char* name : {"ENDIMAGEENC", "ENDSEQUENCE", "FRAMEREC", "IMAGEENC", "LINKADO", "LINKCACHE", "LINKPOST",
                           "LINKSTYLES", "LINKTRIM", "SEQUENCE"})
    checks.Register(name, &SharedCheck);
  for (const char* name :
       {"CASE",       "CASEELSE",    "COMMENT",    "ELSE",      "ELSEIF",    "ENDFRAME",   "ENDIF",
        "ENDLAYER",   "ENDLINK",     "ENDSECTION", "ENDSELECT", "ENDVISUAL", "FRAME",      "IF",
        "INCLUDE",    "INPUTCHOICE", "INPUTLIST",  "INPUTNUMBER", "INPUTTEXT", "LABELMERGE", "LAYOUT",
        "LINKAUTO",
        "LINKBOOL",   "LINKCOLOR",   "LINKCSV",    "LINKENCCSV", "LINKENCODE", "LINKEXEC",  "LINKFILL",
        "LINKFILTER", "LINKFONT",    "LINKMULCOPY", "LINKMULDIS", "LINKMULTI", "LINKNEW",   "LINKRANDOM",
        "LINKREP",    "LINKSEP",     "LINKSORT",   "LINKSPLIT", "LINKTAB",   "LINKUNI",    "SECTION",
        "SEED",       "SELECT"})
    checks.Register(name, &NoCheck);
  checks.Register("FOR", &CheckFor);
  checks.Register("NEXT", &CheckNext);
  checks.Register("VISUAL", &CheckVisual);
  checks.Register("LINK", &CheckLink);
}

void VocabularyParamCounts(int row, int& minimum, int& maximum) {
  const TKeyword& keyword = KeywordRow(row);
  minimum = 0;
  maximum = 0;
  for (int slot = 0; slot < KEYWORD_SLOT_COUNT && keyword.Params[slot] != 0; ++slot) {
    const int count = ParaDefaultRow(keyword.Params[slot]).Count;
    if (slot < keyword.Mandatory) minimum += count;
    maximum += count;
  }
}

void GenericDirectiveCheck(TDirectiveChecker& c) {
  const int row = IndexOfKeywordName(c.Keyword);
  int minimum = 0;
  int maximum = 0;
  VocabularyParamCounts(row, minimum, maximum);
  if (!c.CountBetween(minimum, maximum)) return;
  if (c.Count() >= 1 && KeywordRow(row).Params[0] == kRangeParamCode) c.CountRange(c.Param(1));
}

// ---- the checker ----

TDirectiveChecker::TDirectiveChecker(TValidation& run) : Run(run), Deck(run.Deck) {}

void TDirectiveChecker::SetLine(int index) {
  Line = index;
  Text = Deck.Lines[index];
  Origin = Deck.LineReference(index);
  const TScriptLine split = SplitScriptLine(Text);
  Keyword = split.Keyword;
  Parameters = split.Parameters;
  EqualsPos = split.EqualsPos;
  Dispatch = TDirectiveChecks::DispatchNumber(Keyword);
  SplitParameters();
}

void TDirectiveChecker::SplitParameters() {
  Params.Clear();
  Params.SetCommaText(Parameters);
}

QString TDirectiveChecker::Param(int n) const {
  return n >= 1 && n <= Params.Count() ? Params[n - 1] : QString();
}

void TDirectiveChecker::SetParam(int n, const QString& value) {
  if (n >= 1 && n <= Params.Count()) Params.Put(n - 1, value);
}

QString TDirectiveChecker::Syntax() const {
  return KeywordSyntax(IndexOfKeywordName(Keyword));
}

void TDirectiveChecker::WrongDirective() {
  Error(WrongDirectiveMessage(Syntax()) + Text);
}

bool TDirectiveChecker::CountIs(std::initializer_list<int> counts) {
  for (int n : counts)
    if (Count() == n) return true;
  QList<int> accepted(counts);
  std::sort(accepted.begin(), accepted.end());
  WrongCount(accepted);
  return false;
}

bool TDirectiveChecker::CountBetween(int minimum, int maximum) {
  if (Count() >= minimum && Count() <= maximum) return true;
  QList<int> accepted;
  for (int n = minimum; n <= maximum; ++n) accepted.append(n);
  WrongCount(accepted);
  return false;
}

namespace {

// "parameter 4" or "parameters 4-6".
QString ParameterNumbers(int first, int last) {
  return first == last ? QStringLiteral("parameter %1").arg(first)
                       : QStringLiteral("parameters %1-%2").arg(first).arg(last);
}

// The names of the directive's parameters first..last (1-based), as its
// syntax line writes them (a slot may name several, "pos x, pos y"); a
// parameter past them by its number.
QString ParameterNames(int row, int first, int last) {
  QStringList all;
  for (int s = 0; s < KeywordSlotCount(row); ++s)
    // The syntax quotes the names of text parameters; the list does not.
    for (const QString& name : SlotDescription(row, s + 1).split(QStringLiteral(", ")))
      all.append(QString(name).remove(u'"').trimmed());
  QStringList names;
  for (int p = first; p <= last; ++p) names.append(all.value(p - 1, QStringLiteral("parameter %1").arg(p)));
  return names.join(QStringLiteral(", "));
}

}  // namespace

void TDirectiveChecker::WrongCount(const QList<int>& accepted, const QString& alsoAccepted) {
  QString why;
  const int n = Count();
  const QString key = UpperCase(Keyword);
  if (!accepted.isEmpty() && n < accepted.first()) {
    why = key + QStringLiteral(": missing ") + ParameterNames(IndexOfKeywordName(key), n + 1, accepted.first()) +
          QStringLiteral(" (") + ParameterNumbers(n + 1, accepted.first()) + u')';
  } else if (!accepted.isEmpty() && n > accepted.last()) {
    why = key + QStringLiteral(": %1 parameters, at most %2").arg(n).arg(accepted.last());
  } else {
    QStringList counts;
    for (int c : accepted) counts.append(QString::number(c));
    why = key + QStringLiteral(": %1 parameters, only %2 are accepted").arg(n).arg(counts.join(u'/'));
    if (!alsoAccepted.isEmpty()) why += QStringLiteral(" (") + alsoAccepted + u')';
  }
  // The syntax line comes first, as ever; what is wrong with the line follows it.
  Error(WrongDirectiveMessage(Syntax()) + Text + QStringLiteral(" \u2014 ") + why);
}

void TDirectiveChecker::Error(const QString& message) {
  Run.ValidationError(message, Line);
}

void TDirectiveChecker::Warning(const QString& message) {
  Run.ValidationWarning(message, Line);
}

bool TDirectiveChecker::FileNameMissing(int n, const QString& name) {
  if (!StripQuotes(name).trimmed().isEmpty()) return false;
  Error(UpperCase(Keyword) + QStringLiteral(": missing filename (parameter ") + QString::number(n) + u')');
  return true;
}

void TDirectiveChecker::NoteOutputLine(const QString& key) {
  Deck.OutputRequests().NoteOutputLine(key, Deck.LineOrigin(Line));
}

void TDirectiveChecker::ParamError(const QString& prefix, const QString& value) {
  Error(prefix + value + QLatin1Char('>'));
}

void TDirectiveChecker::ChoiceError(const QString& prefix, const QString& value, const QString& accepted) {
  Error(prefix + value + QStringLiteral(">, only ") + accepted + QStringLiteral(" are accepted"));
}

void TDirectiveChecker::CountRange(const QString& range) {
  HighestCard = RangeMaxCard(Run, range, Line, HighestCard, RangeOffset);
}

void TDirectiveChecker::CountSequenceRanges(const QString& ranges) {
  HighestCard = SequenceRangeMaxCard(Run, ranges, Line, HighestCard, RangeOffset);
}

void TDirectiveChecker::CountRangeWithoutOffset(const QString& range) {
  const int highest = Deck.OwnLine().HighestCard(range);
  if (highest > MaxCardCount) {
    ReportCardTooLarge(Run, highest, Line);
    return;
  }
  HighestCard = std::max(HighestCard, highest);
}

void TEngine::CheckDirectives(TValidation& run) {
  TDeck& deck = run.Deck;
  // The checks read a line's RANGESUB calls without taking their blocks:
  // the build's cards start from where the label lines left the cursors.
  const TRangeSubCursors rangeSubs = deck.Values().RangeSubs;
  const auto keepRangeSubs = qScopeGuard([&deck, &rangeSubs] { deck.Values().RangeSubs = rangeSubs; });
  TDMBase& base = DMBase();
  const TDirectiveChecks& checks = TDirectiveChecks::Table();
  TDirectiveChecker c(run);
  deck.SetCardsGiven(false);
  deck.SetStoreLoaded(false);
  run.Ui().ClearBookmarks();
  deck.ResetFold();
  TBranchStacks branches;
  // Lines are read by index: a check may comment its line out, never add one.
  for (int i = 0; i < deck.Lines.Count(); ++i) {
    const QString line = deck.Lines[i];
    // A ";" marks groups of parameters picked per card, which are checked
    // when built; FONT's family list with fallbacks is checked here.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    const bool fontList = equals > 0 && IsFontFamilyListLine(line.left(equals), line.mid(equals + 1));
    if (base.IsCommentLine(line) || (HasUnquotedSemicolon(line) && !fontList)) continue;
    c.SetLine(i);
    SetEngineText(deck.LineOrigin(i));  // label functions prefix their messages with it
    const QString& key = c.Keyword;

    if (base.CheckMatchParens && !key.startsWith(QLatin1Char('[')) && !key.endsWith(QLatin1Char(']'))) {
      const TBalance balance = CheckBalance(line);
      if (!balance.parens) {
        run.ValidationFail(QStringLiteral("( and ) are not balanced: ") + line, i);
      } else if (!balance.brackets) {
        run.ValidationFail(QStringLiteral("[ and ] are not balanced: ") + line, i);
      } else if (!balance.braces) {
        run.ValidationFail(QStringLiteral("{ and } are not balanced: ") + line, i);
      }
    }

    bool check = base.ValidateIf;
    if (TBranchStacks::IsBranchKeyword(key))
      branches.Run(key, c.Parameters, deck.OwnLine(), GlobalCounters());
    else if (branches.Active())
      check = true;
    if (!check) {
      if (IsTextRendererDirective(key)) deck.SetUsesTextRenderer(true);
      continue;
    }

    CheckLineOrder(c);
    const int highestBefore = c.HighestCard;
    if (CallsLabelFunction(c.Parameters, true) &&
        !IsOneOf(key, {"DECK", "DISPLAY", "FACTORS", "PAGEBREAK", "SAVEGIFA", "SAVEPDF", "STORELOAD", "STORESAVE",
                       "TOKEN"})) {
      CheckDeferredLine(c);
    } else {
      if (CallsLabelFunction(c.Parameters, true)) {
        c.Parameters = ExpandFunctions(deck.OwnLine(), c.Parameters);
        c.SplitParameters();
      }
      checks.Check(c.Dispatch)(c);
    }
    if (c.HighestCard > highestBefore) c.HighestCardLine = i;
  }
  SetEngineText(QString());
  FinishChecks(c);
}
