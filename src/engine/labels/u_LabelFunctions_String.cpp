// String label functions: CASESTRING, ENVIRONMENT, HTMLTOANSI, INDEX,
// REPEAT, REPLACE, STRINGLABEL, STRINGSUB, TOKENIZE, TOKENIZESEQ and
// TRIMSTRING. Most work item by item on "|" sequences, cycling the shorter.

#include <algorithm>

#include "deck/u_TDeck.h"
#include "engine/labels/u_LabelFunctions_Values.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Files.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"

using namespace valuefn;

namespace {

const QChar kBar(u'|');

QString Substituted(TLineContext& ctx, const QString& text) {
  return ctx.CanExpandNow(text) ? SubstituteLabels(text, ctx.Values().Counters, &ctx.Labels(), false) : text;
}

// A token number as TOKENIZE and TOKENIZESEQ read it: a whole number, or an
// expression that gives one; 1 when neither.
int TokenNumber(TLineContext& ctx, const QString& text) {
  int k = 0;
  if (TryStrToInt(text, k)) return k;
  const QString evaluated =
      SubstituteLabels(QLatin1Char('{') + text + QLatin1Char('}'), ctx.Values().Counters, &ctx.Labels(), false);
  return TryStrToInt(evaluated, k) ? k : 1;
}

QChar FirstCharOr(const QString& text, QChar def) {
  return text.isEmpty() ? def : text[0];
}

// One REPLACE pair; the flag text holding "I" makes the search ignore case.
// False when the result would grow past what a result may hold.
bool ReplaceOnce(QString& text, const QString& from, const QString& to, const QString& flags) {
  if (from.isEmpty()) return true;
  const bool ignoreCase = flags.contains(u'I');
  const qint64 hits = ignoreCase ? CountTextNoCase(from, text) : CountNonOverlapping(from, text);
  if (text.size() + hits * (qint64(to.size()) - from.size()) > MaxResultLength()) return false;
  if (ignoreCase)
    text = ReplaceText(text, from, to);
  else
    text.replace(from, to);
  return true;
}

// The longest item of the text split at the separator as TOKENIZE splits it.
qsizetype LongestToken(const QString& text, QChar separator) {
  TStringListD tokens(separator);
  tokens.SetDelimitedText(text);
  qsizetype longest = 0;
  for (int i = 0; i < tokens.Count(); ++i) longest = std::max(longest, tokens[i].size());
  return longest;
}

}  // namespace

QString FunctionCaseString(TEngine&, TLineContext&, const TFunctionArgs& args) {
  const QString flags = UpperCase(Arg(args, 1));
  const QString text = Arg(args, 0);
  if (flags.contains(u'U')) return LettersUpper(text);
  if (flags.contains(u'L')) return LettersLower(text);
  if (flags.contains(u'F')) return CapitalizeWords(text);
  return LettersUpper(text);
}

QString FunctionEnvironment(TEngine&, TLineContext&, const TFunctionArgs& args) {
  return qEnvironmentVariable(UpperCase(Trim(Arg(args, 0))).toLocal8Bit().constData());
}

QString FunctionHtmlToAnsi(TEngine&, TLineContext&, const TFunctionArgs& args) {
  return DecodeHtmlEntities(Arg(args, 0));
}

QString FunctionIndex(TEngine&, TLineContext&, const TFunctionArgs& args) {
  const QStringList subs = Items(Arg(args, 0));
  const QStringList texts = Items(Arg(args, 1));
  const int number = IntArg(args, 2, 1);
  const qsizetype n = std::max(subs.size(), texts.size());
  QStringList out;
  for (qsizetype i = 0; i < n; ++i) out << QString::number(NthPosition(Cyclic(subs, i), Cyclic(texts, i), number));
  return JoinItems(out);
}

QString FunctionRepeat(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args) {
  const QStringList texts = Items(Arg(args, 0));
  const QStringList numbers = Items(Arg(args, 1));
  const qsizetype n = std::max(texts.size(), numbers.size());
  QString out;
  for (qsizetype i = 0; i < n; ++i) {
    if (i > 0) out += kBar;
    const QString text = Substituted(ctx, Cyclic(texts, i));
    const int times = StrToIntDef(Substituted(ctx, Cyclic(numbers, i)), 0);
    if (times < 1 || text.isEmpty()) continue;
    if (qint64(text.size()) * times + out.size() > MaxResultLength()) return TooLarge(engine, "REPEAT", args);
    out += text.repeated(times);
  }
  return out;
}

QString FunctionReplace(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  const QStringList from = Items(Arg(args, 1));
  const QStringList to = Items(Arg(args, 2));
  const QString flagText = HasArg(args, 3) ? UpperCase(Arg(args, 3)) : QStringLiteral("C");
  const QStringList flags = Items(flagText);
  qsizetype pairs = std::min(from.size(), to.size());
  if (HasArg(args, 3)) pairs = std::min(pairs, flags.size());

  QString result;
  if (flagText.contains(u'S')) {
    // Element mode: each item of the string takes the pair of its position.
    QStringList items = Items(Arg(args, 0));
    qint64 length = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
      if (!ReplaceOnce(items[i], Cyclic(from, i), Cyclic(to, i), Cyclic(flags, i)))
        return TooLarge(engine, "REPLACE", args);
      length += items[i].size() + 1;
      if (length > MaxResultLength()) return TooLarge(engine, "REPLACE", args);
    }
    result = JoinItems(items);
  } else {
    result = Arg(args, 0);
    for (qsizetype p = 0; p < pairs; ++p) {
      if (!ReplaceOnce(result, from[p], to[p], Cyclic(flags, p))) return TooLarge(engine, "REPLACE", args);
    }
  }
  // Q hands the result back bare, for a caller that takes it apart itself.
  return flagText.contains(u'Q') ? result : QuoteIfNeeded(result);
}

QString FunctionStringLabel(TEngine&, TLineContext&, const TFunctionArgs& args) {
  return SplitIntoSequence(Arg(args, 0), IntArg(args, 1, 1));
}

QString FunctionStringSub(TEngine&, TLineContext& ctx, const TFunctionArgs& args) {
  const QStringList texts = Items(Arg(args, 0));
  const QStringList starts = Items(Arg(args, 1));
  const QStringList lengths = Items(Arg(args, 2));
  QStringList out;
  for (qsizetype i = 0; i < texts.size(); ++i) {
    const QString& s = Cyclic(starts, i);
    const QString& l = Cyclic(lengths, i);
    const int start = std::max(s.isEmpty() ? 1 : Round(EvalBracedExpression(s, ctx.Values().Counters)), 1);
    const qsizetype from = start - 1;
    if (l.isEmpty()) {
      out << MidChars(texts[i], from);
    } else {
      const int length = Round(EvalBracedExpression(l, ctx.Values().Counters));
      out << (length > 0 ? MidChars(texts[i], from, length) : QString());
    }
  }
  return JoinItems(out);
}

QString FunctionTokenize(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args) {
  const QString text = StripQuotes(Arg(args, 0));
  const QString number = Trim(Arg(args, 1));
  const QChar separator = FirstCharOr(StripQuotes(Trim(Arg(args, 2))), kBar);
  const QString def = StripQuotes(Trim(Arg(args, 3)));
  if (number.contains(kBar)) {
    // Every number picks a token: many numbers over a long token multiply.
    if (qint64(CountSequenceItems(number)) * (LongestToken(text, separator) + 1) > MaxResultLength())
      return TooLarge(engine, "TOKENIZE", args);
    return TokensAt(text, number, separator);
  }
  const int k = number.isEmpty() ? 0 : TokenNumber(ctx, number);
  // Below 1 the index stays below -1, which no token has: the default.
  return TokenAt(text, def, k >= 0 ? k - 1 : -2, separator);
}

QString FunctionTokenizeSeq(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args) {
  const QString text = StripQuotes(Arg(args, 0));
  const QString number = Arg(args, 1);
  const QChar separator = FirstCharOr(StripQuotes(Arg(args, 2)), kBar);
  const QString def = Trim(StripQuotes(Arg(args, 3)));
  // An item gives one of its own tokens or the default.
  if (text.size() + qint64(CountSequenceItems(text)) * (def.size() + 1) > MaxResultLength())
    return TooLarge(engine, "TOKENIZESEQ", args);
  if (number.contains(kBar)) return TokensAtEach(text, number, separator);
  const int k = TokenNumber(ctx, number);
  return TokenAtEach(text, def, k >= 1 ? k - 1 : -1, separator);
}

QString FunctionTrimString(TEngine&, TLineContext&, const TFunctionArgs& args) {
  static const QString kBlankCode = QStringLiteral("\\32\\");
  // The flags are optional, as the function's hint shows them: a call with
  // the string alone trims both ends, which is what it is written for.
  const QString flags = HasArg(args, 1) ? UpperCase(Arg(args, 1)) : QStringLiteral("LR");
  const bool left = flags.contains(u'L'), right = flags.contains(u'R');
  if (!left && !right) return Arg(args, 0);
  // Each item of a sequence (each card's value of a linked field) is
  // trimmed whole: every blank and "\32\" code at its ends.
  QStringList items = Arg(args, 0).split(kBar);
  for (QString& item : items) {
    for (bool changed = true; changed;) {
      const qsizetype before = item.size();
      if (left) {
        item = TrimLeft(item);
        while (item.startsWith(kBlankCode)) item.remove(0, kBlankCode.size());
      }
      if (right) {
        item = TrimRight(item);
        while (item.endsWith(kBlankCode)) item.chop(kBlankCode.size());
      }
      changed = item.size() != before;
    }
  }
  return items.join(kBar);
}
