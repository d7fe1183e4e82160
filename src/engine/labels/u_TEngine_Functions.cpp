// Label functions written inside parameters: finding the innermost call,
// the handling every function shares (argument split, substitution, count
// check, wrong-function message, quoting of the result) and the table the
// calls are dispatched through.

#include <QHash>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/labels/u_FrameFunctions.h"
#include "engine/labels/u_FunctionTables.h"
#include "engine/labels/u_LabelFunctions_Deck.h"
#include "engine/labels/u_LabelFunctions_Values.h"
#include "foundation/u_Const.h"
#include "foundation/u_Function_Geometry.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"

namespace {

using S = TArgSubstitution;
using W = TWrongCount;

// The sixty label functions in the order of LabelFunctionNames. The
// functions' families fill in the handlers.
const TLabelFunctionInfo kLabelFunctions[kLabelFunctionCount] = {
    {"AUTOLABEL", 2, 5, false, S::Each, W::Joined, false, FunctionAutoLabel},
    {"AUTORANGE", 0, kNoLimit, false, S::Whole, W::Joined, false, FunctionAutoRange},
    {"CALC", 1, 3, false, S::Each, W::Joined, false, FunctionCalc},
    {"CASESTRING", 1, 2, false, S::Each, W::Joined, false, FunctionCaseString},
    {"COLRGB", 3, 3, false, S::Each, W::Joined, false, FunctionColRgb},
    {"CONCAT", 1, kNoLimit, false, S::Each, W::Joined, false, FunctionConcat},
    {"CONCAT1", 1, kNoLimit, false, S::Each, W::Joined, false, FunctionConcat1},
    {"COOFRAME", 1, kNoLimit, false, S::Each, W::Empty, true, FunctionCooFrame},
    {"COOFRAMES", 2, kNoLimit, false, S::Each, W::Empty, true, FunctionCooFrames},
    {"COOICON", 1, 5, false, S::AfterCount, W::ThreeCommas, true, FunctionCooIcon},
    {"DIRFILES", 1, 2, false, S::Each, W::Joined, false, FunctionDirFiles},
    {"ENVIRONMENT", 1, 1, false, S::None, W::Joined, false, FunctionEnvironment},
    {"EVAL", 1, 1, false, S::Each, W::Joined, false, FunctionEval},
    {"EXPAND", 2, 3, false, S::Each, W::Joined, false, FunctionExpand},
    {"FILEREAD", 1, 2, false, S::Each, W::Joined, false, FunctionFileRead},
    {"FILTER", 1, kNoLimit, false, S::Each, W::SilentEmpty, false, FunctionFilter},
    {"GRADIENTSEQ", 2, 3, false, S::Each, W::Joined, false, FunctionGradientSeq},
    {"GROUP", 1, 2, false, S::Each, W::Joined, false, FunctionGroup},
    {"HTMLTOANSI", 1, 1, false, S::EachWithCodes, W::Joined, false, FunctionHtmlToAnsi},
    {"IMAGECREATE", 1, 6, false, S::Each, W::Joined, false, FunctionImageCreate},
    {"INDEX", 2, 3, false, S::Each, W::Joined, false, FunctionIndex},
    {"INFO", 1, 1, false, S::Each, W::Joined, false, FunctionInfo},
    {"INFOFIELDS", 1, kNoLimit, false, S::Each, W::Joined, false, FunctionInfoFields},
    {"INFOFILE", 2, 2, false, S::Each, W::Joined, false, FunctionInfoFile},
    {"INFOSHEETS", 1, 1, false, S::Each, W::Joined, false, FunctionInfoSheets},
    {"JOIN", 2, kNoLimit, false, S::Each, W::SilentUnchanged, false, FunctionJoin},
    {"JOINIF", 5, 7, false, S::Each, W::Joined, false, FunctionJoinIf},
    {"LABELRANGE", 1, 3, false, S::Each, W::Joined, false, FunctionLabelRange},
    {"LABELSTRING", 1, 2, false, S::Each, W::Joined, false, FunctionLabelString},
    {"LABELSUB", 2, 2, false, S::Each, W::Joined, false, FunctionLabelSub},
    {"LENGTH", 1, 1, false, S::Each, W::Joined, false, FunctionLength},
    {"LOOKUP", 2, 2, false, S::Each, W::Joined, false, FunctionLookup},
    {"MEASURE", 3, 3, false, S::Each, W::Joined, true, FunctionMeasure},
    {"PDFMERGE", 2, 4, false, S::Own, W::Joined, false, FunctionPdfMerge},
    {"PDFMODULE", 7, 12, false, S::Own, W::Joined, false, FunctionPdfModule},
    {"PDFPAGES", 1, 1, false, S::Each, W::Joined, false, FunctionPdfPages},
    {"PRODUCT", 2, kNoLimit, false, S::Each, W::SilentJoined, false, FunctionProduct},
    {"RANGEADD", 1, kNoLimit, false, S::Each, W::Joined, false, FunctionRangeAdd},
    {"RANGECOUNT", 0, 1, false, S::Always, W::Joined, false, FunctionRangeCount},
    {"RANGEINS", 3, 5, false, S::Each, W::Joined, false, FunctionRangeIns},
    {"RANGEINT", 2, kNoLimit, false, S::Each, W::Joined, false, FunctionRangeInt},
    {"RANGELABEL", 0, 1, false, S::Each, W::Joined, false, FunctionRangeLabel},
    {"RANGEMERGE", 2, kNoLimit, false, S::Each, W::Joined, false, FunctionRangeMerge},
    {"RANGEMUL", 0, kNoLimit, true, S::Each, W::Joined, false, FunctionRangeMul},
    {"RANGEREM", 1, kNoLimit, false, S::Each, W::Joined, false, FunctionRangeRem},
    {"RANGEREP", 1, kNoLimit, false, S::Each, W::Joined, false, FunctionRangeRep},
    {"RANGESUB", 2, 3, false, S::Each, W::Joined, false, FunctionRangeSub},
    {"RANGETRANS", 2, 2, false, S::Each, W::Joined, false, FunctionRangeTrans},
    {"REPEAT", 2, 2, false, S::Own, W::Joined, false, FunctionRepeat},
    {"REPLACE", 3, 4, false, S::Each, W::Joined, true, FunctionReplace},
    {"ROUND", 1, 3, false, S::Each, W::Joined, false, FunctionRound},
    {"SAVELABEL", 2, kNoLimit, false, S::Each, W::Empty, false, FunctionSaveLabel},
    {"SCHEMA", 5, kNoLimit, false, S::Each, W::Empty, false, FunctionSchema},
    {"STRINGLABEL", 1, 2, false, S::Each, W::Joined, false, FunctionStringLabel},
    {"STRINGSUB", 2, 3, false, S::Each, W::Joined, false, FunctionStringSub},
    {"TAGFRAME", 1, 2, false, S::Each, W::Empty, false, FunctionTagFrame},
    {"TOKENIZE", 2, 4, false, S::EachWithCodes, W::Joined, false, FunctionTokenize},
    {"TOKENIZESEQ", 3, 4, false, S::Each, W::Joined, false, FunctionTokenizeSeq},
    {"TRANSLATE", 3, 3, false, S::Each, W::Joined, false, FunctionTranslate},
    {"TRIMSTRING", 1, 2, false, S::Each, W::Joined, false, FunctionTrimString},
};

// Packs a set of accepted counts into one mask, bit n standing for count n: Bits({3, 4}) is 8 + 16
// = 24. A count must lie below 32, the width of the mask, and AcceptsParamCount tests the bits
// only up to 30, so 30 is the highest count a table row can use.
constexpr quint32 Bits(std::initializer_list<int> counts) {
  quint32 b = 0;
  for (int c : counts) b |= 1u << c;
  return b;
}

// The twenty-one frame functions in the order FrameFunctions runs them: a
// function later in the order sees the results of the earlier ones.
const TFrameFunctionInfo kFrameFunctions[kFrameFunctionCount] = {
    {"FRAMEBOX", Bits({6, 7, 8, 9}), false, "LNPCER.-_WB", "L/N/P/C/E/R/./-/_/W/B", FrameBoxFunction},
    {"FRAMEHEX", Bits({5, 6, 7, 8, 9, 10}), false, "LNPC2EOI.-_XSAMFT", "L/N/P/C/2/E/O/I/./-/_/X/S/A/M/F/T",
     FrameHexFunction},
    {"FRAMELIST", Bits({1}), true, "", "", FrameListFunction},
    {"FRAMEIMAGE", Bits({3, 4, 5}), false, "", "", FrameImageFunction},
    {"FRAMELINE", Bits({2}), false, "", "", FrameLineFunction},
    {"FRAMEDISK", Bits({2, 3}), false, "OHCRA", "O/H/C/R/A", FrameDiskFunction},
    {"FRAMERECT", Bits({2}), false, "", "", FrameRectFunction},
    {"FRAMETRI", Bits({3, 4}), false, "OI", "I/O", FrameTriFunction},
    {"FRAMEMELD", Bits({1}), true, "", "", FrameMeldFunction},
    {"FRAMEPER", Bits({2, 3, 4}), false, "1234VNE", "1/2/3/4/V/N/E", FramePerFunction},
    {"FRAMEMAZE", Bits({3, 4, 5, 6, 7}), false, "SME", "S/M/E", FrameMazeFunction},
    {"FRAMESUB", Bits({2}), false, "", "", FrameSubFunction},
    {"FRAMECLOCK", Bits({7, 8, 9, 11, 12, 13}), false, "ILRSP", "I/L/R/S/P", FrameClockFunction},
    {"FRAMEBAR", Bits({7, 8}), false, "", "", FrameBarFunction},
    {"FRAMEBEZIER", Bits({11, 12, 13}), false, "", "", FrameBezierFunction},
    {"FRAMEMOSAIC", Bits({5, 6, 7, 8}), false, "", "", FrameMosaicFunction},
    {"FRAMECOUNT", Bits({1}), true, "", "", FrameCountFunction},
    {"FRAMENET", Bits({2, 3, 4, 5}), false, "LF1234", "L/F/1/2/3/4", FrameNetFunction},
    {"FRAMETRANS", Bits({3, 5, 6, 7, 8}), false, "SCHVMR", "S/C/H/V/M/R", FrameTransFunction},
    {"FRAMEPATH", Bits({2, 3, 4}), false, "FLDSET", "F/L/D/S/E/T", FramePathFunction},
    {"FRAMEPATTERN", Bits({3, 4}), false, "LNPCER.-_", "L/N/P/C/E/R/./-/_", FramePatternFunction},
};

// A script can make calls that produce calls without end (a file that reads
// itself, a result that holds its own call). Each call found is one round.
constexpr int kMaxCallRounds = 10000;

// True when a call opens a parameter (nothing but blanks between it and the
// start of the text or a comma) and more text follows it in that parameter.
bool OpensLongerParameter(const QString& text, qsizetype nameStart, qsizetype callEnd) {
  // Both scans skip blanks and control characters alike, as everything up to code 32 counts as
  // blank. nameStart is the 0-based place of the name's first character, callEnd the place just
  // after the closing bracket.
  qsizetype before = nameStart;
  while (before > 0 && text[before - 1].unicode() <= 32) --before;
  if (before > 0 && text[before - 1] != u',') return false;
  qsizetype after = callEnd;
  while (after < text.size() && text[after].unicode() <= 32) ++after;
  // With only blanks behind it the call fills its parameter to the end, so quotes around the
  // result would cut nothing off.
  if (after >= text.size()) return false;
  const QChar next = text[after];
  // These four characters end the parameter as well. The closing bracket belongs to an enclosing
  // call, whose last argument this call then is.
  return next != u',' && next != u';' && next != u')' && next != u'|';
}

QString JoinedArgs(const TStringListD& args) {
  QString s;
  for (int i = 0; i < args.Count(); ++i) s += args[i];
  return StripLineBreaks(s);
}

}  // namespace

// Rows count from 1, which leaves 0 free to mean that no function was found. A row out of range
// gives the blank entry, with an empty name and no handler, so callers need no null check. The
// reference stays valid for the whole run, as both the table and the blank are static.
const TLabelFunctionInfo& LabelFunctionInfo(int row) {
  static const TLabelFunctionInfo blank{"", 0, 0, false, S::None, W::Joined, false, nullptr};
  return row >= 1 && row <= kLabelFunctionCount ? kLabelFunctions[row - 1] : blank;
}

// The upper bound is skipped for kNoLimit, which is a marker and not a number to compare with.
// RANGEMUL has a minimum of 0, no limit and EvenOnly, so it takes 0, 2 or 4 arguments but not 3.
bool AcceptsArgCount(const TLabelFunctionInfo& info, int count) {
  if (count < info.MinArgs) return false;
  if (info.MaxArgs != kNoLimit && count > info.MaxArgs) return false;
  return !info.EvenOnly || count % 2 == 0;
}

// Same 1-based lookup as LabelFunctionInfo. The blank entry has no count bits and no OrMore, so
// AcceptsParamCount refuses every count for it.
const TFrameFunctionInfo& FrameFunctionInfo(int row) {
  static const TFrameFunctionInfo blank{"", 0, false, "", "", nullptr};
  return row >= 1 && row <= kFrameFunctionCount ? kFrameFunctions[row - 1] : blank;
}

// Exact counts are tried first, then the open end. FRAMEPER lists 2, 3 and 4, so 5 is refused;
// FRAMELIST lists 1 with OrMore, so 40 passes because it is not below the highest listed count.
bool AcceptsParamCount(const TFrameFunctionInfo& info, int count) {
  if (count < 0) return false;
  // The bound keeps the shift inside the 32-bit mask. A larger count can pass only through OrMore
  // below.
  if (count <= 30 && (info.Counts & (1u << count))) return true;
  // An empty mask has to leave here: the search below would run down to 0 and then accept any
  // count.
  if (!info.OrMore || info.Counts == 0) return false;
  int highest = 30;
  while (highest > 0 && !(info.Counts & (1u << highest))) --highest;
  // Only counts from the highest listed one upwards are open. A gap between listed counts stays
  // refused even with OrMore.
  return count >= highest;
}

// Flags are compared in upper case, so small letters pass too, while the message shows them as the
// script wrote them. A refusal is logged and also marks the engine invalid, so the caller only has
// to stop on false.
bool CheckFrameFlags(TEngine& engine, const TFrameFunctionInfo& info, const QString& flags) {
  if (CharsAllowed(UpperCase(flags), VocabText(info.Flags), false)) return true;
  engine.LogLine(QStringLiteral("Invalid ") + VocabText(info.Name) + QStringLiteral(" flags <") + flags +
                 QStringLiteral(">, only ") + VocabText(info.FlagMessage) + QStringLiteral(" are accepted"));
  engine.SetValid(false);
  return false;
}

QString FunctionSyntaxByName(const QString& name) {
  return FunctionSyntaxLine(IndexOfFunctionName(name));
}

// ---------------------------------------------------------------------------
// TEngine

void TEngine::SetLabelFunction(int row, TLabelFunction handler) {
  // A handler stored here takes precedence over the one in the table. An empty one does so too,
  // and its calls then end like those of a function without a handler. Rows outside the table are
  // ignored.
  if (row < 1 || row > kLabelFunctionCount) return;
  labelFunctions_[row] = std::move(handler);
}

// Replaces one call per round and searches the whole new text again, so a result that itself holds
// a call is expanded in a later round, and an outer call sees the results of its inner ones as
// plain argument text.
QString TEngine::ExpandFunctions(TLineContext& ctx, const QString& text) {
  if (text.isEmpty()) return text;
  QString s = text;
  for (int round = 0;; ++round) {
    const TFunctionCall call = FindLabelFunctionCall(s);
    // Zero is free to mean nothing found, since a name and a bracket always stand before the first
    // argument.
    if (call.start == 0 || call.end == 0 || call.index == 0) break;
    // The test comes before the dispatch, so exactly kMaxCallRounds calls are carried out and the
    // next one stops the loop. The text is returned as far as it got, with that call still in it;
    // the message shows the text as it was at the start.
    if (round >= kMaxCallRounds) {
      LogLine(QStringLiteral("Label functions keep producing calls, expansion stopped: ") + text);
      SetValid(false);
      break;
    }
    s = DispatchFunction(ctx, s, call);
  }
  return s;
}

QString TEngine::DispatchFunction(TLineContext& ctx, const QString& text, const TFunctionCall& call) {
  const TLabelFunctionInfo& info = LabelFunctionInfo(call.index);
  const QString name = VocabText(info.Name);
  // In X,CALC(1+2)Y the arguments start at 7 and call.end is 11, just after the closing bracket.
  // The name then starts at 7 - 1 - 4 = 2, and the argument text is the 3 characters from 7 on.
  const qsizetype nameStart = call.start - 1 - name.size();  // 0-based position of the name's first character
  // An unusable position leaves the text as it is. ExpandFunctions would then find the same call
  // again until its round limit ends the loop.
  if (call.end <= call.start || nameStart < 0) return text;
  const QString argText = text.mid(call.start, call.end - call.start - 1);

  TFunctionArgs args;
  args.Text = argText;
  // Whole substitutes before anything is split and keeps the text as a single item, commas
  // included, so the count is 1 however many commas it holds.
  if (info.Substitution == S::Whole) {
    args.Items.Add(Trim(SubstituteLabels(argText, ctx.Values().Counters, &ctx.Labels(), false)));
  } else {
    // Splitting comes before substitution, so a label value that holds commas stays within its one
    // argument and can't change the count.
    args.Items.SetCommaText(argText);
  }
  const bool countFirst = info.Substitution == S::AfterCount;
  const bool countOk = AcceptsArgCount(info, args.Items.Count());
  if (!countFirst || countOk) {
    for (int i = 0; i < args.Items.Count(); ++i) {
      const QString& a = args.Items[i];
      switch (info.Substitution) {
        case S::Each:
        case S::AfterCount:
          // An argument that can't be expanded yet reaches the handler as written. S::Always below
          // leaves out this test.
          if (ctx.CanExpandNow(a)) args.Items.Put(i, SubstituteLabels(a, ctx.Values().Counters, &ctx.Labels(), false));
          break;
        case S::EachWithCodes:
          if (ctx.CanExpandNow(a)) args.Items.Put(i, SubstituteLabels(a, ctx.Values().Counters, &ctx.Labels(), true));
          break;
        case S::Always:
          args.Items.Put(i, SubstituteLabels(a, ctx.Values().Counters, &ctx.Labels(), false));
          break;
        // Whole was substituted before the count check; for None and Own the handler receives the
        // items as they were split.
        case S::None:
        case S::Whole:
        case S::Own:
          break;
      }
    }
  }

  // The entry is looked for first because the bracket operator would add an empty handler for a
  // missing key, and that would hide the table's handler from then on.
  const TLabelFunction& handler = labelFunctions_.contains(call.index) ? labelFunctions_[call.index] : info.Handler;
  QString result;
  bool asIs = info.AsIs;
  if (countOk && handler) {
    result = handler(*this, ctx, args);
  } else {
    // A wrong count, or a function whose family is not built yet.
    const bool silent = countOk ? false
                                : info.OnWrongCount == W::SilentEmpty || info.OnWrongCount == W::SilentUnchanged ||
                                      info.OnWrongCount == W::SilentJoined;
    // Silence applies only to a wrong count. A right count without a handler is always reported.
    if (!silent) {
      LogLine(WrongFunctionMessage(FunctionSyntaxByName(name)) + argText);
      SetValid(false);
    }
    // A right count gets here only when there is no handler, and then falls back to the joined
    // arguments whatever the row says about wrong counts. PRODUCT with the single argument 5 takes
    // the silent form of the same case and gives 5 without a message.
    switch (countOk ? W::Joined : info.OnWrongCount) {
      case W::Joined:
      case W::SilentJoined:
        result = JoinedArgs(args.Items);
        break;
      case W::Empty:
      case W::SilentEmpty:
        result.clear();
        break;
      case W::ThreeCommas:
        // Keeps four empty places where the caller expects several parameters. COOICON, the row
        // that uses this, has AsIs set, so the commas are not quoted and do separate parameters.
        result = QStringLiteral(",,,");
        break;
      case W::SilentUnchanged:
        // Name and brackets go, the arguments stay exactly as written, without the substitution
        // made above. The call is gone from the text, so the loop in ExpandFunctions still moves
        // on.
        result = argText;
        break;
    }
  }
  if (!asIs && NeedsQuotes(result) && OpensLongerParameter(text, nameStart, call.end)) {
    // Quotes at the start of a parameter would end it there and cut off
    // the text after the call: a result of blanks stays unquoted, and one
    // that holds a separator is refused.
    if (result.contains(u',') || result.contains(u';') || result.contains(u'"')) {
      // The message quotes the call as it stands in the text, from its name to its closing
      // bracket.
      LogLine(QStringLiteral("Function result <") + result +
              QStringLiteral("> holds a comma, semicolon or quote and is followed by more text in its parameter: ") +
              text.mid(nameStart, call.end - nameStart));
      SetValid(false);
    }
    // The result goes in without quotes even when it was just refused; the refusal lies in the
    // message and the invalid state, not in the returned text.
    return text.left(nameStart) + result + text.mid(call.end);
  }
  // Quotes keep a result with separators together as one parameter. Functions with AsIs skip this,
  // so that commas in their result can spread over several parameters of the line.
  if (!asIs) result = QuoteIfNeeded(result);
  // All positions refer to the text as passed in, which is why it is left unchanged until this
  // point.
  return text.left(nameStart) + result + text.mid(call.end);
}
