// Frame definitions and the common handling of the frame functions: frame
// lines and every frame function store their frames through DefineFrame;
// FrameFunctions finds the calls in a label's value and dispatches them.

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/labels/u_FunctionTables.h"
#include "foundation/u_Const.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_StrCase.h"

namespace {

const int kFrameBox = 1, kFrameHex = 2, kFrameClock = 13;

QString JoinedParams(const TStringListD& params) {
  QString s;
  for (int i = 0; i < params.Count(); ++i) s += params[i];
  return s;
}

}  // namespace

void TEngine::DefineFrame(TDeck& deck, const QString& reference, const QString& group, bool add,
                          const QString& params) {
  const qsizetype open = reference.indexOf(u'<');
  const qsizetype close = reference.indexOf(u'>');
  TStringListD items;
  items.SetCommaText(params);
  if (open < 0 || close < 0 || items.Count() < 4 || items.Count() > 5) {
    LogLine(
        QStringLiteral("Invalid frame definition, syntax: <name> = "
                       "position x, position y, width, height"));
    SetValid(false);
    return;
  }
  // The name as written between the brackets; a ">" before the "<" leaves none.
  const QString name = close > open ? reference.mid(open + 1, close - open - 1) : QString();
  deck.Frames.AddOrUpdateFrame(name, Trim(items[0]), Trim(items[1]), Trim(items[2]), Trim(items[3]), add, group);
  if (items.Count() == 5) deck.Frames.SetFrameTag(name, items[4]);
}

void TEngine::SetFrameFunction(int row, TFrameFunction handler) {
  if (row < 1 || row > kFrameFunctionCount) return;
  frameFunctions_[row] = std::move(handler);
}

QString TEngine::FrameFunctions(TDeck& deck, const QString& labelName, const QString& value) {
  // Every call has its "(": most values hold none and cost one scan.
  if (!value.contains(u'(')) return value;
  QString text = value;
  for (int row = 1; row <= kFrameFunctionCount; ++row) {
    const TFrameFunctionInfo& info = FrameFunctionInfo(row);
    const QString name = VocabText(info.Name);
    const QString needle = name + u'(';
    const TFrameFunction& handler = frameFunctions_.contains(row) ? frameFunctions_[row] : info.Handler;
    // The scan goes on after each replaced call, so a result that holds a
    // call of its own is never run again and the loop always ends.
    for (qsizetype from = 0;;) {
      const QString upper = UpperCase(text);
      const qsizetype at = upper.indexOf(needle, from);
      if (at < 0) break;
      const qsizetype open = at + name.size();
      // The ")" that closes the call's own "(", whatever stands before it.
      const int close = MatchingParenPos(upper.mid(open));
      if (close == 0) break;
      const qsizetype end = open + close;  // just past the ")"
      if ((row == kFrameBox || row == kFrameHex || row == kFrameClock) && at == 0 && open + 1 < upper.size() &&
          upper[open + 1] == u'<' && upper.contains(u'>'))
        break;

      TFrameCall call;
      call.LabelName = labelName;
      call.BaseName = StripSquareBrackets(labelName);
      call.Params.SetCommaText(text.mid(open + 1, end - 1 - (open + 1)));
      call.Value = text;

      QString result;
      if (AcceptsParamCount(info, call.Params.Count()) && handler) {
        result = handler(*this, deck, call);
      } else {
        // A wrong count, or a function whose family is not built yet; a
        // pattern such as "g*" in the call is no reason to keep it quiet.
        LogLine(WrongFunctionMessage(FunctionSyntaxByName(name)) + text);
        SetValid(false);
        result = JoinedParams(call.Params);
      }
      const QString quoted = QuoteIfNeeded(result);
      text = text.left(at) + quoted + text.mid(end);
      from = at + quoted.size();
    }
  }
  return text;
}
