// Sequence combining functions: CONCAT, CONCAT1, EXPAND, JOIN, PRODUCT,
// LABELSTRING, LABELSUB and SCHEMA build one sequence out of several texts
// or sequences. Where two sequences of different lengths meet position by
// position, the shorter one cycles.

#include <algorithm>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/labels/u_LabelFunctions_Values.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_TStringListD.h"

using namespace valuefn;

namespace {

// Adds `count` copies of `text` to `out`; false when that would make the
// result longer than a result may be.
bool AppendRepeated(QString& out, const QString& text, int count) {
  if (count <= 0 || text.isEmpty()) return true;
  if (qint64(text.size()) * count + out.size() > MaxResultLength()) return false;
  out += text.repeated(count);
  return true;
}

// Replaces the "((n))" placeholders of a template by sub-item offset + n
// (1-based), leftmost first; a placeholder that names no sub-item becomes
// empty. Scanning goes on after each replacement, so a sub-item that itself
// holds "((" is written as it is rather than filled again and again. False
// for a template with a "))" before the next "((": a malformed template.
bool FillSchemaPlaceholders(const QString& templ, const QStringList& subs, int offset, QString& out) {
  static const QString kOpen = QStringLiteral("((");
  static const QString kClose = QStringLiteral("))");
  qsizetype done = 0;
  while (true) {
    const qsizetype open = templ.indexOf(kOpen, done);
    if (open < 0) break;
    const qsizetype stray = templ.indexOf(kClose, done);
    if (stray >= 0 && stray < open) return false;
    const qsizetype close = templ.indexOf(kClose, open + kOpen.size());
    if (close < 0) break;
    out += QStringView(templ).mid(done, open - done);
    int n = 0;
    const QString inner = templ.mid(open + kOpen.size(), close - open - kOpen.size());
    if (TryStrToInt(inner, n)) {
      const qint64 index = qint64(offset) + n - 1;
      if (index >= 0 && index < subs.size()) out += subs[index];
    }
    done = close + kClose.size();
  }
  out += QStringView(templ).mid(done);
  return true;
}

}  // namespace

QString FunctionConcat(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  // The sequence length is read from the arguments as written, before their
  // labels were substituted.
  TStringListD written;
  written.SetCommaText(args.Text);
  int n = 0;
  for (int i = 0; i < written.Count(); ++i) {
    if (written[i].contains(u'|')) n = std::max(n, CountSequenceItems(written[i]));
  }
  QStringList params = args.Items.ToQStringList();
  if (params.size() % 2 == 1) params << QStringLiteral("1");

  if (n == 0) {
    QString out;
    for (qsizetype p = 0; p + 1 < params.size(); p += 2) {
      if (!AppendRepeated(out, params[p], StrToIntDef(params[p + 1], 0))) return TooLarge(engine, "CONCAT", args);
    }
    return out;
  }
  QStringList items(n);
  qint64 length = 0;
  for (qsizetype p = 0; p + 1 < params.size(); p += 2) {
    const QStringList texts = Items(params[p]);
    const QStringList repeats = Items(params[p + 1]);
    for (int k = 0; k < n; ++k) {
      const qsizetype before = items[k].size();
      if (!AppendRepeated(items[k], Cyclic(texts, k), StrToIntDef(Cyclic(repeats, k), 0)))
        return TooLarge(engine, "CONCAT", args);
      length += items[k].size() - before;
      if (length > MaxResultLength()) return TooLarge(engine, "CONCAT", args);
    }
  }
  return JoinItems(items);
}

QString FunctionConcat1(TEngine&, TLineContext&, const TFunctionArgs& args) {
  return args.Items.ToQStringList().join(QString());
}

QString FunctionExpand(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  const QString sequence = Arg(args, 0);
  QString result = sequence;
  const int copies = IntArg(args, 1, 0);
  if (copies > 1) {
    if ((qint64(sequence.size()) + 1) * copies > MaxResultLength()) return TooLarge(engine, "EXPAND", args);
    result = QStringList(copies, sequence).join(u'|');
  }
  if (!HasArg(args, 2)) return result;
  const QStringList elements = Items(result);
  const QStringList counts = Items(Arg(args, 2));
  QStringList out;
  qint64 length = 0;
  for (qsizetype i = 0; i < elements.size(); ++i) {
    const int count = StrToIntDef(Cyclic(counts, i), 0);
    if (count <= 0) continue;
    length += (qint64(elements[i].size()) + 1) * count;
    if (length > MaxResultLength()) return TooLarge(engine, "EXPAND", args);
    for (int c = 0; c < count; ++c) out << elements[i];
  }
  return JoinItems(out);
}

QString FunctionJoin(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  QString result = Arg(args, 0);
  for (int p = 1; p < args.Items.Count(); ++p) {
    const QStringList a = Items(result);
    const QStringList b = Items(args.Items[p]);
    const qsizetype n = std::max(a.size(), b.size());
    QStringList out;
    qint64 length = 0;
    for (qsizetype i = 0; i < n; ++i) {
      out << Cyclic(a, i) + Cyclic(b, i);
      length += out.last().size() + 1;
      if (length > MaxResultLength()) return TooLarge(engine, "JOIN", args);
    }
    result = JoinItems(out);
  }
  return result;
}

QString FunctionProduct(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  QStringList result = Items(Arg(args, 0));
  for (int p = 1; p < args.Items.Count(); ++p) {
    const QStringList b = Items(args.Items[p]);
    if (result.size() * b.size() > MaxResultItems()) return TooLarge(engine, "PRODUCT", args);
    QStringList out;
    qint64 length = 0;
    for (const QString& x : result) {
      for (const QString& y : b) {
        out << x + y;
        length += out.last().size() + 1;
        if (length > MaxResultLength()) return TooLarge(engine, "PRODUCT", args);
      }
    }
    result = out;
  }
  return JoinItems(result);
}

QString FunctionLabelString(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  int number = 0;
  if (HasArg(args, 1) && !TryStrToInt(Arg(args, 1), number)) return WrongCall(engine, "LABELSTRING", args);
  const QStringList elements = Items(Arg(args, 0));
  QString out;
  for (qsizetype i = 0; i < elements.size(); ++i) {
    out += elements[i];
    if (number != 0 && (i + 1) % number == 0 && i + 1 < elements.size()) out += u'|';
  }
  return out;
}

QString FunctionLabelSub(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  const QStringList elements = Items(Arg(args, 0));
  // The positions are listed as cards are, at most MaxRangeCards of them: a
  // range that lists more is refused rather than cut short.
  if (CountRangeItems(Arg(args, 1)) > MaxRangeCards) return TooLarge(engine, "LABELSUB", args);
  const TStringList picks = ExpandRange(Arg(args, 1), false);
  QStringList out;
  qint64 length = 0;
  for (int i = 0; i < picks.Count(); ++i) {
    int n = 0;
    if (!TryStrToInt(picks[i], n) || n <= 0) continue;
    out << Cyclic(elements, n - 1);
    length += out.last().size() + 1;
    if (length > MaxResultLength()) return TooLarge(engine, "LABELSUB", args);
  }
  return JoinItems(out);
}

QString FunctionSchema(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  // A group size below 1 has no groups to fill: a malformed call.
  const int number = IntArg(args, 1, 1);
  if (number < 1) return TooLarge(engine, "SCHEMA", args);
  const QString header = Arg(args, 2);
  const QString footer = Arg(args, 3);
  const QStringList bodies = args.Items.ToQStringList().mid(4);
  QStringList out;
  qint64 length = 0;
  for (QString element : Items(Arg(args, 0))) {
    const QStringList subs = Items(element.replace(u'_', u'|'));
    const int groups = int(subs.size()) / number;
    QString item;
    bool ok = FillSchemaPlaceholders(header, subs, 0, item);
    for (int d = 0; ok && d < groups; ++d) {
      ok = FillSchemaPlaceholders(Cyclic(bodies, d), subs, number * d, item);
      if (length + item.size() > MaxResultLength()) return TooLarge(engine, "SCHEMA", args);
    }
    ok = ok && FillSchemaPlaceholders(footer, subs, number * (groups - 1), item);
    if (!ok) return TooLarge(engine, "SCHEMA", args);
    length += item.size() + 1;
    if (length > MaxResultLength()) return TooLarge(engine, "SCHEMA", args);
    out << item;
  }
  return JoinItems(out);
}
