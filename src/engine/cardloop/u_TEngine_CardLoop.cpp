// The card loop: every card is drawn by running the script's working lines
// again for that card. There is no list of drawn elements.
#include <QElapsedTimer>
#include <QHash>
#include <QPainter>
#include <QScopeGuard>
#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

#include "deck/u_DMData.h"
#include "deck/u_DeckExtras.h"
#include "deck/u_OutputRequests.h"
#include "deck/u_PageColors.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_BuildOutputs.h"
#include "engine/cardloop/u_BuildSteps.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_PivotTurn.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_FontCatalog.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"
#include "foundation/u_TStringListD.h"
#include "platform/Compositor.h"
#include "platform/GdiFontSmoothing.h"
#include "platform/u_MaskMatch.h"

void TEngine::RecordElementBounds(TDeck& deck, int left, int top, int right, int bottom) {
  TBuildRun& run = *buildRun_;
  run.ElementBounds = TRect(left, top, right, bottom);
  run.ElementBoundsSet = true;
  if (run.Style.Draw.LimitGlobal) Line().SetLimitCounters(run.ElementBounds);
  run.Card.ElementRects.append(run.ElementBounds);
}

int NextLoop(TDeck& deck, TBuildRun& run, int defaultLine) {
  TStringList& forStack = run.Card.ForStack;
  if (forStack.IsEmpty()) return defaultLine;
  const QStringList parts = forStack[forStack.Count() - 1].split(QLatin1Char('|'));
  int endValue = 0, step = 0, line = 0;
  if (parts.size() != 4 || parts[0].isEmpty() || !TryStrToInt(parts[1], endValue) ||
      !TryStrToInt(parts[2], step) || !TryStrToInt(parts[3], line))
    return defaultLine;
  const QChar letter = UpCase(parts[0][0]);
  if (letter < QLatin1Char('A') || letter > QLatin1Char('J')) return defaultLine;
  ++run.Card.LoopCount;
  qint32& value = run.Line().Values().Counters.IntCounters[letter.unicode() - u'A'].Value;
  // The end is compared with the stepped value before it is held to the
  // counter's bounds: a loop whose end is the largest (or smallest) value
  // ends there instead of holding the counter at it for ever.
  const qint64 stepped = qint64(value) + step;
  value = qint32(std::clamp<qint64>(stepped, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
  const bool goesOn = step >= 0 ? stepped <= endValue : stepped >= endValue;
  if (goesOn) return line;
  forStack.Delete(forStack.Count() - 1);
  return defaultLine;
}

namespace {

// NEXT asks whether to go on after this many jumps since its FOR.
constexpr int kForJumpsBeforeQuestion = 10000;

// Exactly two non-overlapping " 000 " markers: the width and height of a
// frame placeholder whose frames depend on the card.
// Every line is asked on every card, and a line with linked values is long:
// the scan goes from "0" to "0" instead of comparing the marker everywhere.
bool HasPlaceholderPair(const QString& text) {
  const qsizetype n = text.size();
  const QChar* c = text.constData();
  int count = 0;
  for (qsizetype at = 1; at + 3 < n; ++at) {
    if (c[at] != u'0') continue;
    if (c[at - 1] == u' ' && c[at + 1] == u'0' && c[at + 2] == u'0' && c[at + 3] == u' ') {
      if (++count > 2) return false;
      at += 3;  // occurrences do not overlap: on after the closing blank
    }
  }
  return count == 2;
}

// What the line runner reads from a line's text before it runs it: the
// keyword, the parameters and whether they call label functions or hold a
// ";" group. A long line (linked values) is read once and kept with its text,
// so that a card does not pay for the length of the deck's sequences.
struct TParsedLine {
  QString holder;  // keeps the text, so that its address names it alone
  QChar nameMark;
  bool hasNameMark = false;
  bool placeholderPair = false;
  QString keyword;
  QString params;
  bool mayExpand = false;
  bool callsFunction = false;
  bool hasSemicolon = false;
  bool hasTurnPoint = false;  // an "@" that may name the point an angle turns about
};

TParsedLine ParseLine(const QString& text, QChar nameMark) {
  TParsedLine p;
  p.holder = text;
  p.nameMark = nameMark;
  p.hasNameMark = text.contains(nameMark);
  p.placeholderPair = HasPlaceholderPair(text);
  const qsizetype eq = text.indexOf(QLatin1Char('='));
  p.keyword = TrimOutsideMarkers(eq < 0 ? text : text.left(eq));
  p.params = eq < 0 ? QString() : TrimOutsideMarkers(text.mid(eq + 1));
  p.mayExpand = !p.keyword.contains(QLatin1Char('[')) && !p.keyword.contains(QLatin1Char(']')) &&
                !p.keyword.contains(QLatin1Char('<')) && !p.keyword.contains(QLatin1Char('>'));
  p.callsFunction = CallsLabelFunction(p.params, true);
  p.hasSemicolon = HasUnquotedSemicolon(p.params);
  p.hasTurnPoint = p.params.contains(QLatin1Char('@'));
  return p;
}

const TParsedLine& ParsedLine(const QString& text) {
  constexpr qsizetype kKeepFrom = 256;
  const QChar nameMark = DMBase().FrameNameMark;
  if (text.size() < kKeepFrom) {
    thread_local TParsedLine shortLine;
    shortLine = ParseLine(text, nameMark);
    return shortLine;
  }
  thread_local QHash<const QChar*, TParsedLine> kept;
  const auto hit = kept.constFind(text.constData());
  if (hit != kept.constEnd() && hit->holder.size() == text.size() && hit->nameMark == nameMark) return hit.value();
  if (kept.size() >= 64) kept.clear();
  return kept.insert(text.constData(), ParseLine(text, nameMark)).value();
}

QString ForStackEntry(const QString& letter, int end, int step, int line) {
  return letter + QLatin1Char('|') + QString::number(end) + QLatin1Char('|') + QString::number(step) +
         QLatin1Char('|') + QString::number(line);
}

bool IsKeyword(const QString& keyword, const char* name) { return keyword == QLatin1String(name); }

// The colours (back, text) of the elements highlighted on a card, in the
// order they are drawn; a card highlights at most this many.
struct THighlightColors {
  TColor back;
  TColor text;
};
constexpr TColor kW = RGBColor(255, 255, 255), kK = RGBColor(0, 0, 0);
constexpr THighlightColors kHighlightColors[] = {
    {RGBColor(0, 0, 0), kW},       {RGBColor(255, 0, 0), kW},     {RGBColor(0, 255, 0), kW},
    {RGBColor(0, 0, 255), kW},     {RGBColor(0, 255, 255), kW},   {RGBColor(255, 0, 255), kW},
    {RGBColor(255, 255, 0), kK},   {RGBColor(64, 64, 64), kW},    {RGBColor(128, 128, 128), kW},
    {RGBColor(192, 192, 192), kK}, {RGBColor(102, 0, 0), kW},     {RGBColor(153, 0, 0), kW},
    {RGBColor(204, 0, 0), kK},     {RGBColor(0, 102, 0), kW},     {RGBColor(0, 153, 0), kW},
    {RGBColor(0, 204, 0), kK},     {RGBColor(0, 0, 102), kW},     {RGBColor(0, 0, 153), kW},
    {RGBColor(0, 0, 204), kW},     {RGBColor(102, 255, 0), kK},   {RGBColor(153, 255, 0), kK},
    {RGBColor(204, 255, 0), kK},   {RGBColor(0, 102, 255), kW},   {RGBColor(0, 153, 255), kW},
    {RGBColor(0, 204, 255), kK},   {RGBColor(255, 0, 102), kW},   {RGBColor(255, 0, 153), kW},
    {RGBColor(255, 0, 204), kW},
};
constexpr int kMaxHighlights = int(std::size(kHighlightColors));
// What stays of the old colour under a highlight, percent.
constexpr int kHighlightKeep = 30;

void TintElement(TDrawBitmap& target, const TRect& r, TColor color) {
  TintRect(target.Image(), r.Left, r.Top, kHighlightKeep, color, r.Height(), r.Width());
}

// The element a line drew is tinted, with "Highlight all" in the colour of
// its entry (the editor colours the line alike), with "Highlight current"
// when the line is the one the user chose.
void HighlightElement(const IBuildEvents& window, TDeck& deck, TBuildRun& run, const QString& text, int m) {
  const bool all = window.HighlightAll();
  const QString current = window.HighlightLineText();
  if ((!all && current.isEmpty()) || run.Card.ElementRects.isEmpty()) return;
  const TRect r = run.Card.ElementRects.last();
  TDrawBitmap& target = run.Bitmap(run.Placement.Target);
  bool isNumber = false;
  const int origin = deck.LineReference(m).toInt(&isNumber);
  if (all && run.Card.Highlights.size() < kMaxHighlights && isNumber) {
    const THighlightColors& colors = kHighlightColors[run.Card.Highlights.size()];
    const QString editorLine = deck.Editor() ? deck.Editor()->Lines().value(origin - 1) : QString();
    run.Card.Highlights.append({StripBlanksUpper(editorLine), colors.back, 255, colors.text});
    TintElement(target, r, colors.back);
  }
  if (!current.isEmpty() && current == StripBlanksUpper(text)) TintElement(target, r, window.HighlightLineColor());
}

// Box hints: text boxes magenta, picture boxes blue, at most this many a card.
const QColor kHintTextColor(255, 0, 255);
const QColor kHintPictureColor(0, 160, 255);
constexpr qsizetype kMaxBoxHints = 10000;

// The directives whose boxes /HINTS outlines: texts, then pictures.
constexpr const char* kHintTextKeywords[] = {"TEXT", "TEXTFONT", "HTMLTEXT", "HTMLFILE", "RTFTEXT", "RTFFILE"};
constexpr const char* kHintPictureKeywords[] = {"IMAGE", "VECTOR", "ICON", "ICONS", "LAYERDRAW"};

// The boxes the line just drew, kept to be outlined when the card is done.
void RecordBoxHints(TDeck& deck, const TBuildRun& run, const QString& keyword, qsizetype from) {
  bool picture = false;
  bool hinted = false;
  for (const char* k : kHintTextKeywords) hinted = hinted || IsKeyword(keyword, k);
  for (const char* k : kHintPictureKeywords) {
    if (IsKeyword(keyword, k)) hinted = picture = true;
  }
  if (!hinted) return;
  QList<TBoxHint>& boxes = DeckExtras(deck).HintBoxes;
  for (qsizetype i = from; i < run.Card.ElementRects.size() && boxes.size() < kMaxBoxHints; ++i)
    boxes.append({run.Card.ElementRects[i], picture});
}

// Box hints: a thin outline around every text and picture box of the card
// so far, over everything the card drew: before a SAVE line of the card, and
// when the card is done (`done` forgets the boxes).
void DrawBoxHints(TDeck& deck, TDrawBitmap& target, bool done) {
  QImage& image = target.Image();
  QPainter painter(&image);
  const int width = std::max(1, Round(deck.Geometry.Oversample));
  QList<TBoxHint>& boxes = DeckExtras(deck).HintBoxes;
  for (const TBoxHint& h : boxes) {
    QPen pen(h.Picture ? kHintPictureColor : kHintTextColor, width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const TRect& r = h.Box;
    const double half = width / 2.0;
    painter.drawRect(
        QRectF(r.Left + half, r.Top + half, std::max(0, r.Width() - width), std::max(0, r.Height() - width)));
  }
  if (done) boxes.clear();
}

// With "Partial" on, the lines run up to the one that comes from the
// editor's caret line (or the nearest line above it that made one); none
// when no such line exists.
int PartialLineCount(const TDeck& deck) {
  const int caret = deck.Editor()->CaretLine() + 1;
  int best = 1, first = -1;
  for (int i = 0; i < deck.LineOrigins.Count(); ++i) {
    bool ok = false;
    const int origin = deck.LineReference(i).toInt(&ok);
    if (ok && origin > best && origin <= caret) {
      best = origin;
      first = i;
    }
  }
  return first + 1;
}

// One item of a FOR line, its value for this card, rounded.
int ForValue(TLineContext& ctx, const QString& item, bool substitute, int card) {
  TDeck& deck = ctx.Deck();
  QString text = substitute && HasBraces(item) ? ctx.ApplyLabels(item, ctx.Values().Counters) : item;
  text = PickSequenceItem(QStringLiteral("1-") + QString::number(deck.Script.CardsCount), text, card, false);
  return Round(EvalBracedExpression(text, ctx.Values().Counters));
}

// FOR = letter, start, end [, step]. The index of the line to run next.
int RunFor(TDeck& deck, TBuildRun& run, const QString& params, int card, int m) {
  const QStringList items = SplitDelimited(params);
  if (items.isEmpty() || items[0].isEmpty()) return m + 1;
  const QChar letter = UpCase(items[0][0]);
  if (letter < QLatin1Char('A') || letter > QLatin1Char('J')) return m + 1;
  const bool fourItems = items.size() >= 4;
  const int start = ForValue(run.Line(), items.value(1), true, card);
  const int end = ForValue(run.Line(), items.value(2), true, card);
  const int step = fourItems ? ForValue(run.Line(), items.value(3), true, card) : 1;
  if ((step > 0 && end >= start) || (step < 0 && start >= end)) {
    TarCounter& counter = run.Line().Values().Counters.IntCounters[letter.unicode() - u'A'];
    counter.Value = start;
    counter.Defined = true;
    counter.Read = true;
    counter.IsDice = false;
    run.Card.ForStack.Add(ForStackEntry(items[0], end, step, m));
    run.Card.LoopCount = 0;
    return m + 1;
  }
  // The loop is not entered: on after its NEXT.
  return deck.MatchingNext(m) + 1;
}

int RunNext(TEngine& engine, TDeck& deck, TBuildRun& run, int m) {
  if (run.Card.ForStack.IsEmpty()) return m + 1;
  if (run.Card.LoopCount >= kForJumpsBeforeQuestion &&
      !engine.BuildEvents().AskYesNo(
          QStringLiteral("It seems to me that there is an infinite FOR..NEXT loop, do you want to continue?"))) {
    // The loop is abandoned here: its entry must go too, or a later NEXT
    // would step this loop's counter and jump back into it.
    run.Card.ForStack.Delete(run.Card.ForStack.Count() - 1);
    return m + 1;
  }
  const int forLine = NextLoop(deck, run, -1);
  return forLine < 0 ? m + 1 : forLine + 1;
}

// What a line with ";" groups keeps from card to card. Every card of the
// line picks from the same parameters, and a range held in a label may write
// out every card of the deck: the parameters are split, the range read and
// written back once per line, so that a card does not pay for the deck's
// size. A card that picks what an earlier card picked gets that card's very
// text, which the handler's split then knows by its address.
struct TSemicolonLine {
  QString holder;  // keeps the parameters, so that their address names them alone
  QStringList items;
  QString head;             // item 1 as the list writer writes it
  bool rangeFixed = false;  // item 1 reads alike on every card: no "{" block, no «» label
  bool rangeRead = false;
  int rangeOffset = 0;  // the RANGE offset `range` was read with
  QString range;        // item 1 as a card reads it (labels, RANGE offset)
  TCardRange cards;
  QHash<QString, QString> written;  // the further items as picked -> the whole text
};

TSemicolonLine ReadSemicolonLine(const QString& params) {
  TSemicolonLine line;
  line.holder = params;
  line.items = SplitDelimited(params);
  if (line.items.isEmpty()) return line;
  line.head = line.items[0].isEmpty() ? QString() : JoinDelimited({line.items[0]});
  line.rangeFixed = !SubstitutionVaries(line.items[0]);
  return line;
}

// The long lines read so far, within a budget of lines and characters; the
// whole store is let go when a new line would pass it.
class TSemicolonLines {
 public:
  static constexpr qsizetype kFromLength = 256;

  TSemicolonLine& Line(const QString& params) {
    const auto hit = lines_.find(params.constData());
    if (hit != lines_.end() && hit->holder.size() == params.size()) return hit.value();
    // The text, its items and its range.
    const qsizetype chars = 3 * params.size();
    if (lines_.size() >= kMaxLines || chars_ + chars > kMaxChars) {
      lines_.clear();
      chars_ = 0;
    }
    chars_ += chars;
    return lines_.insert(params.constData(), ReadSemicolonLine(params)).value();
  }

  // The whole text for the picked further items, kept while the budget allows.
  QString Written(TSemicolonLine& line, const QString& picked) {
    const auto hit = line.written.constFind(picked);
    if (hit != line.written.cend()) return hit.value();
    const QString out = line.head + picked;
    if (line.written.size() < kMaxWrittenPerLine && chars_ + out.size() <= kMaxChars) {
      line.written.insert(picked, out);
      chars_ += out.size() + picked.size();
    }
    return out;
  }

 private:
  static constexpr int kMaxLines = 64;
  static constexpr int kMaxWrittenPerLine = 64;
  static constexpr qsizetype kMaxChars = qsizetype(16) * 1024 * 1024;
  QHash<const QChar*, TSemicolonLine> lines_;
  qsizetype chars_ = 0;
};

// The ";" groups of a line picked for this card: item 1 (the range) kept,
// written back as the list writer writes an item (in quotes when it holds a
// comma), every further item replaced by its value for the card with ";"
// read as ",".
QString PickSemicolonGroups(TLineContext& ctx, const QString& params, int card, int lineIndex) {
  thread_local TSemicolonLines kept;
  TSemicolonLine shortLine;
  TSemicolonLine& line =
      params.size() < TSemicolonLines::kFromLength ? (shortLine = ReadSemicolonLine(params)) : kept.Line(params);
  if (line.items.isEmpty()) return params;
  if (!line.rangeRead || !line.rangeFixed || line.rangeOffset != ctx.Ranges().RangeOffset) {
    line.range = ctx.ApplyRangeOffset(line.items[0]);
    line.cards = TCardRange(line.range);
    line.rangeOffset = ctx.Ranges().RangeOffset;
    line.rangeRead = true;
  }
  if (!line.cards.Contains(card, std::numeric_limits<int>::max())) return params;
  // Only a "|" sequence asks how the card takes its item, and the question
  // reads the whole line.
  std::optional<bool> byDeck;
  QString picked;
  for (qsizetype i = 1; i < line.items.size(); ++i) {
    const QString& item = line.items[i];
    if (!byDeck && item.contains(QLatin1Char('|'))) byDeck = ctx.SequenceByDeck(lineIndex);
    const QString value = byDeck ? PickSequenceItem(line.range, item, card, *byDeck) : item;
    picked += QLatin1Char(',') + UnmaskCharacterReferences(StripQuotedAndReplaceChar(
                                     MaskCharacterReferences(value), QLatin1Char(';'), QStringLiteral(",")));
  }
  return params.size() < TSemicolonLines::kFromLength ? line.head + picked : kept.Written(line, picked);
}

// True when the card lies outside the range of a directive's line that is
// tested before its label functions run: the functions run only on the
// cards the line draws on, so that RANGESUB and AUTORANGE hand their blocks
// to those cards and the functions that write files write them for those.
// The range is tested as the directive tests it; a range that calls a
// function itself is known only once expanded, and TRANSFORM draws on
// every card.
bool CardOutsideLineRange(TLineContext& ctx, const QString& keyword, const QString& params, int card, int lineIndex) {
  const int row = IndexOfKeywordName(keyword);
  if (row <= 0 || KeywordRow(row).Params[0] != kRangeParamCode || keyword == QLatin1String("TRANSFORM")) return false;
  const QStringList items = SplitDelimited(params);
  if (items.isEmpty()) return false;
  const QString& range = items[0];
  if (range.contains(QLatin1Char('|')) || CallsLabelFunction(range, true)) return false;
  return !ctx.LineRangeHolds(lineIndex, range, card, ctx.Deck().Script.DeckSize);
}

// The frame variants of a line for this card: the line once per further
// frame of a reference that matched several, conditional ones only when
// their condition names the frame.
QStringList FrameVariants(TLineContext& ctx, const QString& line) {
  TDeck& deck = ctx.Deck();
  QStringList variants;
  const QChar nameMark = DMBase().FrameNameMark;
  const QList<TFrameVariant>& all = deck.Frames.Variants();
  for (const int i : deck.Frames.VariantsInLine(line)) {
    const TFrameVariant& v = all[i];
    if (!v.Condition.isEmpty()) {
      const QString condition = ctx.ApplyLabels(v.Condition, ctx.Values().Counters);
      const bool wild = condition.contains(QLatin1Char('*')) || condition.contains(QLatin1Char('?'));
      if (!(wild ? MatchesMask(v.Name, condition) : condition == v.Name)) continue;
      ++ctx.Values().Counters.FrameNumber;
    }
    QString variant = line;
    variant.replace(v.Marker, v.Coords);
    variant.replace(nameMark, v.Name);
    variants.append(variant);
  }
  return variants;
}

class TLineRunner {
 public:
  TLineRunner(TEngine& engine, TDeck& deck, TBuildRun& run, int card, int counterCard)
      : engine_(engine), deck_(deck), run_(run), table_(engine.DispatchTable()), card_(card),
        counterCard_(counterCard) {}

  // Runs the line (and its variants); the index of the line to run next.
  int RunLine(int m) {
    const QString line = deck_.Lines[m];
    if (Trim(line).isEmpty() || DMBase().IsCommentLine(line)) return m + 1;
    run_.Line().Values().Counters.FrameNumber = 1;
    run_.Line().Values().Counters.LineOrigin = deck_.LineOrigin(m);
    // What the line writes is said of the line.
    const TOutputOrigin output(engine_.Log(), run_.Line().Values().Counters.LineOrigin);
    const QStringList variants = FrameVariants(run_.Line(), line);
    int next = m + 1;
    for (int k = -1; k < int(variants.size()); ++k) {
      QString text = k < 0 ? line : variants[k];
      const TarCounters saved = run_.Line().Values().Counters;
      const QChar nameMark = DMBase().FrameNameMark;
      if (k < 0 && ParsedLine(text).hasNameMark) text = deck_.Frames.SubstituteFrameName(text, nameMark);
      run_.Line().Values().Counters.CardNumber = counterCard_;
      const int variantNumber = k + (ParsedLine(text).placeholderPair ? 1 : 2);
      run_.Line().Values().Counters.FrameNumber = variantNumber == 0 ? 1 : variantNumber;
      bool result = true;
      next = RunText(text, m, k, result);
      if (!result) run_.Line().Values().Counters = saved;
    }
    return next;
  }

 private:
  int RunText(const QString& text, int m, int variant, bool& result) {
    // A copy: running the line may read other lines.
    const TParsedLine parsed = ParsedLine(text);
    const QString keyword = parsed.keyword;
    QString params = parsed.params;
    const bool mayExpand = parsed.mayExpand;
    bool expanded = false;
    auto expand = [&] {
      if (mayExpand && !DMBase().IsCommentLine(params) && parsed.callsFunction) {
        engine_.SetEngineText(deck_.LineOrigin(m));
        params = engine_.ExpandFunctions(run_.Line(), params);
        expanded = true;
      }
    };
    if (TBranchStacks::IsBranchKeyword(keyword)) {
      expand();
      run_.Branches.Run(keyword, params, run_.Line(), run_.Line().Values().Counters);
      return m + 1;
    }
    if (!run_.Branches.Active()) return m + 1;
    if (mayExpand && parsed.callsFunction && table_.Handler(keyword) &&
        CardOutsideLineRange(run_.Line(), keyword, params, card_, m))
      return m + 1;
    expand();
    QElapsedTimer lineClock;
    lineClock.start();
    bool rewritten = expanded;
    if ((expanded ? HasUnquotedSemicolon(params) : parsed.hasSemicolon) && !IsFontFamilyListLine(keyword, params)) {
      params = PickSemicolonGroups(run_.Line(), params, card_, m);
      rewritten = true;
    }
    int next = m + 1;
    const int position = table_.Position(keyword);
    if (IsKeyword(keyword, "FOR")) {
      next = RunFor(deck_, run_, params, card_, m);
    } else if (IsKeyword(keyword, "NEXT")) {
      next = RunNext(engine_, deck_, run_, m);
    } else if (IsKeyword(keyword, "COPYCARD") || IsKeyword(keyword, "DUPLEX") || IsKeyword(keyword, "FOLD")) {
      run_.CopiesPending = true;
    } else if (const TExecHandler* handler = table_.Handler(position)) {
      engine_.SetEngineText(deck_.LineOrigin(m));
      TExecCall call;
      call.Target = &run_.Bitmap(run_.Placement.Target);
      call.Deck = &deck_;
      // A card drawn silently starts no program; SAVE tests its range on a
      // bitmap of no size, of which it writes nothing.
      std::optional<TDrawBitmap> nothing;
      if (run_.Silent && IsKeyword(keyword, "PLYVANE")) return next;
      call.Params = params;
      // An angle about a named point of the box ("30@TL"). The line's own
      // parameters were searched for the "@" once, when the line was read;
      // the ";" picks only keep, drop or quote what the line holds, so a line
      // without one gains none from them.
      std::optional<const TPivotTurn> pivot;
      if (expanded ? params.contains(QLatin1Char('@'))
                   : parsed.hasTurnPoint && (!rewritten || params.contains(QLatin1Char('@'))))
        pivot.emplace(run_.Placement, run_.Line(), keyword, call.Params, card_, m);
      call.Card = card_;
      call.IgnoreRange = IsKeyword(keyword, "TRANSFORM");
      call.Variant = variant;
      call.LineIndex = m;
      call.BoundsAsDrawn = true;
      const qsizetype elementsBefore = run_.Card.ElementRects.size();
      if (DeckExtras(deck_).BoxHintsOn && IsKeyword(keyword, "SAVE")) DrawBoxHints(deck_, *call.Target, false);
      if (run_.Silent && IsKeyword(keyword, "SAVE")) call.Target = &nothing.emplace();
      result = (*handler)(engine_, call);
      if (run_.Card.ElementRects.size() > elementsBefore) HighlightElement(engine_.BuildEvents(), deck_, run_, text, m);
      if (DeckExtras(deck_).BoxHintsOn) RecordBoxHints(deck_, run_, keyword, elementsBefore);
    }
    if (position >= 0) run_.Timings[keyword] += lineClock.nsecsElapsed();
    return next;
  }

  TEngine& engine_;
  TDeck& deck_;
  TBuildRun& run_;
  const TDispatchTable& table_;
  int card_;
  int counterCard_;
};

// The colour the card (or canvas) starts from: the PAGE colour, one per
// page when it is a "|" sequence; a DUPLEX back takes its front's.
TColor PageColorOfCard(const TDeck& deck, const TBuildRun& run, int card) {
  int n = card;
  if (deck.Page.HasDuplex && run.DuplexBase > 0 && n > run.DuplexBase) n -= run.DuplexBase;
  return DeckPageColor(deck, n);
}

// The page colour waits with the pixels, made when a line uses them: a
// first line that covers the card whole in one colour takes its place.
void FillPageColor(TDeck& deck, TBuildRun& run, int card) {
  const TColor color = PageColorOfCard(deck, run, card);
  // The card's size in drawing pixels, OVERSAMPLE included (the canvas too).
  const int width = deck.CardPixelWidth(), height = deck.CardPixelHeight();
  TDrawBitmap& bitmap = run.Bitmap(run.Placement.Target);
  const TGdiPen pen = TGdiPen::Cosmetic(color, 1);
  const TGdiBrush brush{color, TBrushStyle::Solid, QImage()};
  // Where nothing clips it, the fill covers the bitmap whole in the
  // colour's pixels, and the bitmap is in the drawing format.
  if (width >= bitmap.Width() && height >= bitmap.Height() && !bitmap.State().HasClip() &&
      (!bitmap.IsMade() || bitmap.Image().format() == QImage::Format_RGB32)) {
    bitmap.State().SetPen(pen);
    bitmap.State().SetBrush(brush);
    bitmap.FillWhenUsed(color);
    return;
  }
  bitmap.PaintWhenUsed([pen, brush, width, height](TDrawBitmap& target) {
    target.Canvas().SetPen(pen);
    target.Canvas().SetBrush(brush);
    target.Canvas().FillRect(0, 0, width, height);
  });
}

// A card of a store loaded with STORELOAD starts from its stored image.
void DrawStoredBackground(TDeck& deck, TBuildRun& run, int card) {
  TDMData* store = deck.Store();
  if (!deck.Script.StoreLoaded || !store || !store->LocateCard(card)) return;
  const QImage stored = store->CardImage();
  if (stored.isNull()) return;
  TDrawBitmap& target = run.Bitmap(run.Placement.Target);
  DrawGraphic(target.Image(), stored.convertToFormat(QImage::Format_RGB32),
              TRect::FromSize(stored.width(), stored.height()), TRect::FromSize(target.Width(), target.Height()),
              PlainDrawOptions(run.Style));
}

// CANVAS: the card takes its tile of the canvas bitmap.
void CopyCanvasTile(TDeck& deck, TBuildRun& run, int card) {
  if (deck.Script.CanvasRange.isEmpty() ||
      !IsCardInRange(deck.Script.CanvasRange, card, std::numeric_limits<int>::max()))
    return;
  TRect tile = run.Line().CanvasTileRect(card);
  if (deck.Script.CanvasCenterH || deck.Script.CanvasCenterV) {
    const QPoint offset = run.Line().CanvasTileOffsets();
    if (deck.Script.CanvasCenterH) tile = tile.Offset(-offset.x(), 0);
    if (deck.Script.CanvasCenterV) tile = tile.Offset(0, -offset.y());
  }
  // Tile and card are both at the drawing resolution, OVERSAMPLE included.
  const TRect area(0, 0, deck.CardPixelWidth(), deck.CardPixelHeight());
  TDrawBitmap& target = run.Bitmap(run.Placement.Target);
  const QImage canvas = run.Bitmap(kTargetCanvas).Image();
  if (canvas.isNull() || tile.IsEmpty()) return;
  DrawGraphic(target.Image(), canvas, tile, area, PlainDrawOptions(run.Style));
}

// The store row of a card: located when the store keeps its rows (and
// appended only when missing), appended otherwise.
void PrepareRow(TDeck& deck, const TBuildRun& run, int card) {
  TDMData* store = deck.Store();
  if (!store) return;
  if (run.Setup.StoreFilled && store->LocateCard(card)) return;
  store->AppendCard(card);
}

bool CardIsDrawn(const TDeck& deck, const TBuildRun& run, int card) {
  if (card < run.Setup.FirstCard || card > run.Setup.LastCard) return false;
  if (!run.Requests->IsCardRendered(card - 1)) return false;
  return deck.InRenderRange(card);
}

// A loop position that draws nothing (a card outside the range being built)
// lets events in only now and then: building a few cards of a large deck
// does not wait for the events of every other position.
constexpr qint64 kIdleEventsMs = 10;

// Whether loop position i draws its card or the canvas.
bool PositionDraws(const TDeck& deck, const TBuildRun& run, int i) {
  const QString& canvasWork = deck.Script.CanvasWorkRange;
  if (i > 0 ? CardIsDrawn(deck, run, i) : canvasWork.isEmpty()) return true;
  return !canvasWork.isEmpty() && IsCardInRange(canvasWork, i, std::numeric_limits<int>::max());
}

// Draws one card position: n > 0 a card, n = 0 the canvas; `position` is
// the loop index the canvas takes as its card number.
void DrawCardPosition(TEngine& engine, TDeck& deck, TBuildRun& run, int n, int position) {
  if (n > 0) {
    PrepareRow(deck, run, n);
    if (!CardIsDrawn(deck, run, n)) return;
  }
  run.Placement.Target = n > 0 ? kTargetCard : kTargetCanvas;
  FillPageColor(deck, run, n);
  if (n > 0) DrawStoredBackground(deck, run, n);
  deck.ResetCard(run.Line().Values());
  run.ResetCard(deck.BuildSettings());
  if (n > 0) CopyCanvasTile(deck, run, n);
  DeckExtras(deck).HintBoxes.clear();
  RunCardLines(engine, deck, run, n, n > 0 ? n : position);
  if (n == 0) return;
  // A LAYER the card's lines leave open puts nothing on the card (the check
  // warns of it): the card keeps what was drawn on it before.
  run.Placement.Target = kTargetCard;
  TDrawBitmap& target = run.Bitmap(run.Placement.Target);
  DrawCardBorder(run.Line(), run.Style, target, n);
  if (DeckExtras(deck).BoxHintsOn) DrawBoxHints(deck, target, true);
  if (!run.BrushImage.isNull()) {
    run.BrushImage = QImage();
    engine.Style().SetBrushRelative(false);
    engine.Style().SetBrushTransparent(false);
    engine.Style().SetBrushProportional(false);
  }
  // The card's row was made current before its lines ran; a handler may
  // have moved the store (a STORELOAD background, COPY from another card).
  if (TDMData* store = deck.Store()) store->LocateCard(n);
  // A card drawn silently is finished as any other (its pixels made), and
  // goes nowhere.
  if (run.Silent) {
    StoreCard(deck, run, n, true);
    return;
  }
  const QImage picture = StoreCard(deck, run, n, run.Setup.RowsWithoutPictures);
  if (!picture.isNull() && run.CardReported) run.CardReported(n, picture);
  if (!picture.isNull()) engine.BuildOutputs().CardDrawn(deck, n, picture, !run.Setup.RowsWithoutPictures);
  deck.RunBatch(QLatin1Char('C'), n);
  ++ProgramRunState().CardsBuilt;
}

}  // namespace

void RunCardLines(TEngine& engine, TDeck& deck, TBuildRun& run, int card, int counterCard) {
  TLineRunner runner(engine, deck, run, card, counterCard);
  const bool partial = deck.Editor() && engine.BuildEvents().PartialBuild();
  const int count = partial ? PartialLineCount(deck) : deck.Lines.Count();
  int m = 0;
  while (m >= 0 && m < count) m = runner.RunLine(m);
  run.Line().Values().Counters.LineOrigin.clear();
}

void RunCardLoop(TEngine& engine, TDeck& deck, TBuildRun& run) {
  const int count = deck.Script.CardsCount;
  const QString& canvasWork = deck.Script.CanvasWorkRange;
  IBuildEvents& events = engine.BuildEvents();
  QElapsedTimer sinceEvents;
  sinceEvents.start();
  // Messages of cards drawn silently are those of cards drawn already, or
  // drawn again: they are not said twice.
  TLog* const log = engine.Log();
  if (run.Silent) engine.SetLog(nullptr);
  const auto logBack = qScopeGuard([&engine, log] { engine.SetLog(log); });
  for (int i = std::max(run.FirstPosition, 0); i <= std::min(run.LastPosition, count); ++i) {
    const bool draws = BuildGoesOn(deck) && PositionDraws(deck, run, i);
    if (draws || sinceEvents.hasExpired(kIdleEventsMs)) {
      events.LetEventsIn();
      sinceEvents.restart();
    }
    MakeAfresh(run.Position);
    if (BuildGoesOn(deck)) {
      for (int pass = 0; pass < 2; ++pass) {
        int n = -1;
        if (pass == 0) {
          if (i > 0) n = i;
          else if (canvasWork.isEmpty())
            n = 0;
        } else if (!canvasWork.isEmpty() && IsCardInRange(canvasWork, i, std::numeric_limits<int>::max())) {
          n = 0;
        }
        if (n < 0) continue;
        if (GetFontSmoothing() != run.Setup.FontSmoothing) SetFontSmoothing(run.Setup.FontSmoothing);
        // The canvas is no card: its lines read the RANGESUB blocks the next
        // card takes without taking them.
        const std::optional<TRangeSubCursors> rangeSubs =
            n == 0 ? std::optional(run.Line().Values().RangeSubs) : std::nullopt;
        DrawCardPosition(engine, deck, run, n, i);
        if (rangeSubs) run.Line().Values().RangeSubs = *rangeSubs;
        if (n == 0 && events.CanvasRealTime(deck)) {
          // The view follows the canvas from now on: it is the deck's already.
          deck.Drawn = run.Result.Bitmaps;
          events.ShowCanvas(deck);
        }
        if (!run.Setup.IsCopy && draws) {
          events.LetEventsIn();
          sinceEvents.restart();
        }
      }
      // Skipped cards count too: the meters measure the loop, not the drawing.
      if (i > 0 && !run.Silent) {
        ReportCardProgress(run, i, count);
        Q_EMIT deck.Status().BuildProgress(i, count);
      }
    }
    deck.DeleteTempFiles(false);
  }
}

TDrawOptions PlainDrawOptions(const TDrawState& style) {
  TDrawOptions options;
  InitAlphaSpec(options.Alpha);
  InitTransformQuad(options.Quad);
  options.Filter = StretchFilterFromCode(style.Draw.ImageFilter);
  options.Blend = BlendModeFromCode(style.Draw.ImageBlend);
  options.MaskFile = style.Draw.ImageMask;
  return options;
}
