#include "u_Function_Substitute.h"

#include <algorithm>
#include <vector>

#include "u_DMBase.h"
#include "u_Float.h"
#include "u_Function_Convert.h"
#include "u_Function_Expression.h"
#include "u_Function_Html.h"
#include "u_Function_Sequence.h"
#include "u_Function_String.h"
#include "u_Function_Validators.h"
#include "u_Math.h"
#include "u_StrCase.h"

namespace {

// A label whose value refers to the label again makes the text grow with
// every round. Each round of a sound text consumes one block or one «» pair,
// so a text may take as many rounds as it has openings at the start, plus
// this many for what picks and insertions bring in.
constexpr int kSubstituteExtraRounds = 1000;
// Beyond this length a text has run away (repeats of repeats).
constexpr qsizetype kMaxTextLength = qsizetype(1) << 22;
// Markup substitution rewrites the whole text once per block: past this many
// characters times blocks the text is left as it is, with a log line, instead
// of working for minutes (a few hundred blocks in a long text stay far below).
constexpr qint64 kMaxMarkupWork = 200'000'000;
// The longest text one repeat block may produce.
constexpr qint64 kMaxRepeatLength = qint64(1) << 20;

const QChar kOpenBrace(u'{');
const QChar kCloseBrace(u'}');
const QChar kGuillemetOpen(0xAB);
const QChar kGuillemetClose(0xBB);
const QChar kSubstituteSection(0xA7);

// A delimiter written as character codes, so that the block search no longer
// finds it and the decoding stage brings it back.
QString AsCodes(const QString& delimiter) {
  return EscapeSeparators(delimiter, delimiter, false, true);
}

void ReportRunaway(const QString& what, const QString& text) {
  ScriptLogLine(what + QStringLiteral(" <") + text.left(200) + QLatin1Char('>'));
}

// Item e of a sequence: e above 0 counts from the start, below 0 from the
// end, both cycling; 0 gives nothing.
QString PickItem(const QString& value, qint64 e) {
  const TStringListD items = SplitSequence(value);
  const qint64 count = items.Count();
  if (count == 0 || e == 0) return QString();
  e = std::clamp<qint64>(e, -(qint64(1) << 62), qint64(1) << 62);  // -e must not overflow
  if (e > 0) return items[int((e - 1) % count)];
  return items[int(count - 1 - ((-e - 1) % count))];
}

// The value of the block {NAME?i} (its "?" at `at`). {?i} takes the label
// written just before the block: `before` is emptied then, and given back
// when that is no label. Markup texts count from 1 only (`fromEnd` false):
// 0 and below pick nothing there.
QString LabelPick(const QString& block, qsizetype at, QString& before, TarCounters& counters, const ILabelStore& labels,
                  bool fromEnd) {
  QString name = block.left(at);
  QString index = block.mid(at + 1);
  if (index.isEmpty()) index = QString::number(counters.CardNumber);
  const bool nameBefore = name.isEmpty();
  if (nameBefore) {
    name = before;
    before.clear();
  }
  const int label = labels.IndexOfLabel(AddSquareBrackets(UpperCase(name)));
  if (label < 0 || !IsBracedCalcChars(index)) {
    if (!nameBefore) return name;
    before = name;
    return QString();
  }
  const qint64 e = Round64(EvalBracedExpression(index, counters));
  if (!fromEnd && e <= 0) return QString();
  return PickItem(labels.LabelValue(label), e);
}

QString Repeat(const QString& text, qint64 times, const QString& original) {
  if (times <= 0 || text.isEmpty()) return QString();
  if (times > kMaxRepeatLength / text.size()) {
    ReportRunaway(QStringLiteral("Repeated text too long"), original);
    times = kMaxRepeatLength / text.size();
  }
  return text.repeated(qsizetype(times));
}

// Is the first occurrence of `letter` in the upper-cased block outside square brackets?
qsizetype FormLetter(const QString& block, QChar letter, bool anywhere) {
  const qsizetype at = UpperCase(block).indexOf(letter);
  if (at < 0) return -1;
  if (!anywhere && IsEnclosed(block, int(at + 1), int(at + 1), u'[', u']')) return -1;
  return at;
}

QString ReplaceMarkers(QString s, int cardNumber, int frameNumber) {
  const TDMBase& markers = DMBase();
  s.replace(markers.CardNumberMark, QString::number(cardNumber));
  s.replace(markers.FrameNumberMark, QString::number(frameNumber));
  return s;
}

}  // namespace

int ILabelStore::IndexOfLabel(const QString& name) const {
  for (int i = 0; i < LabelCount(); ++i) {
    if (SameText(LabelName(i), name)) return i;
  }
  return -1;
}

void TLabelStore::AddLabel(const QString& name, const QString& value) {
  names_ << name;
  values_ << value;
  const QString key = UpperCase(name);
  if (!index_.contains(key)) index_.insert(key, int(names_.size()) - 1);
}

void TLabelStore::Clear() {
  names_.clear();
  values_.clear();
  index_.clear();
}

int TLabelStore::IndexOfLabel(const QString& name) const {
  return index_.value(UpperCase(name), -1);
}

namespace {

// The unscanned rest of a text: pieces read from the last one down, so that
// a block's value is read before what followed the block without copying it.
class TPendingText {
 public:
  explicit TPendingText(const QString& text) { Push(text); }
  void Push(const QString& piece) {
    if (piece.isEmpty()) return;
    pieces_.push_back(piece);
    at_.push_back(0);
    size_ += piece.size();
  }
  bool AtEnd() const { return pieces_.empty(); }
  qsizetype Size() const { return size_; }
  QChar Take() {
    const QChar c = pieces_.back()[at_.back()];
    --size_;
    if (++at_.back() == pieces_.back().size()) {
      pieces_.pop_back();
      at_.pop_back();
    }
    return c;
  }
  QString Text() const {
    QString out;
    for (size_t i = pieces_.size(); i-- > 0;) out += QStringView(pieces_[i]).mid(at_[i]);
    return out;
  }

 private:
  std::vector<QString> pieces_;
  std::vector<qsizetype> at_;
  qsizetype size_ = 0;
};

}  // namespace

QString SubstituteLabels(const QString& input, TarCounters& counters, const ILabelStore* labels, bool decodeCodes) {
  // Blocks are replaced innermost first: the first "}" that follows a "{"
  // closes the last "{" before it, and the value is read again in front of
  // the rest, as it may hold braces of its own. One pass from left to right
  // does this without searching the whole text again for every block:
  // `text` is what lies before the scan point, `opens` the places of its
  // "{" that no "}" has closed.
  QString text;
  QList<qsizetype> opens;
  TPendingText pending(input);
  qsizetype rounds = input.count(kOpenBrace) + kSubstituteExtraRounds;
  while (!pending.AtEnd()) {
    const QChar c = pending.Take();
    if (c != kCloseBrace || opens.isEmpty()) {
      if (c == kOpenBrace) opens.append(text.size());
      text += c;
      continue;
    }
    if (--rounds < 0 || text.size() + pending.Size() > kMaxTextLength) {
      ReportRunaway(QStringLiteral("Label substitution stopped"), input);
      text += c + pending.Text();
      break;
    }
    const qsizetype open = opens.takeLast();
    const QString content = text.mid(open + 1);
    text.truncate(open);
    const QString original = text;
    QString& before = text;

    QString block = Trim(content);
    block.replace(QLatin1String("&#xA7;"), QString(kSubstituteSection));
    block = ReplaceMarkers(block, counters.CardNumber, counters.FrameNumber);
    if (block.contains(QLatin1Char('(')) && block.contains(QLatin1Char(')'))) {
      block = ReplaceLabelCounts(UpperCase(block), labels, false);
    }

    QString piece;
    qsizetype at;
    if (labels && (at = block.indexOf(QLatin1Char('?'))) >= 0) {
      piece = LabelPick(block, at, before, counters, *labels, true);
    } else if ((at = block.indexOf(QLatin1Char(':'))) >= 0) {
      const QString source = block.left(at);
      const QString span = block.mid(at + 1);
      const qsizetype comma = span.indexOf(QLatin1Char(','));
      qint64 start, length = 1;
      if (comma >= 0) {
        start = Round64(EvalBracedExpression(span.left(comma), counters));
        length = Round64(EvalBracedExpression(span.mid(comma + 1), counters));
      } else {
        start = Round64(EvalBracedExpression(span, counters));
      }
      start = std::max<qint64>(start, 1);
      if (start <= source.size() && length > 0) piece = source.mid(qsizetype(start - 1), qsizetype(length));
    } else if ((at = FormLetter(block, u'Z', false)) >= 0) {
      const QString value = block.left(at);
      if (IsBracedCalcChars(value)) piece = FormatWithMask(block.mid(at + 1), EvalBracedExpression(value, counters));
    } else if ((at = FormLetter(block, u'X', false)) >= 0) {
      piece = block.left(at);
      const QString times = block.mid(at + 1);
      // {Xn} repeats the text before the block, which then stays where it
      // is and is followed by the further copies.
      const bool ofBefore = piece.isEmpty();
      if (ofBefore) piece = before;
      if (IsBracedCalcChars(times)) {
        piece = Repeat(piece, Round64(EvalBracedExpression(times, counters)), input);
        if (ofBefore) {
          if (piece.isEmpty())
            before.clear();
          else
            piece.remove(0, before.size());
        }
      } else if (ofBefore) {
        piece.clear();
      }
    } else if (IsBracedCalcChars(block)) {
      piece = FloatToStrG(EvalBracedExpression(block, counters));
    } else {
      piece = AsCodes(QString(kOpenBrace)) + content + AsCodes(QString(kCloseBrace));
    }

    if (before.size() != original.size() || before.constData() != original.constData()) {
      opens.clear();
      for (qsizetype i = 0; i < before.size(); ++i)
        if (before[i] == kOpenBrace) opens.append(i);
    } else if (piece.size() == content.size() + 2 && piece == kOpenBrace + content + kCloseBrace) {
      // A block that gives itself back would be read for ever.
      text += piece + pending.Text();
      break;
    }
    pending.Push(piece);
  }

  if (decodeCodes) text = DecodeHtmlCharCodes(text);

  if (labels) {
    rounds = text.count(kGuillemetOpen) + kSubstituteExtraRounds;
    for (;;) {
      const TPairPos pair = FindInnermostPair(text, QString(kGuillemetOpen), QString(kGuillemetClose));
      if (!pair.Found()) break;
      if (--rounds < 0 || text.size() > kMaxTextLength) {
        ReportRunaway(QStringLiteral("Label substitution stopped"), input);
        break;
      }
      const qsizetype open = pair.start - 1, close = pair.end - 1;
      const int label = labels->IndexOfLabel(AddSquareBrackets(Trim(text.mid(open + 1, close - open - 1))));
      text.replace(open, close - open + 1, label >= 0 ? labels->LabelValue(label) : QString());
    }
  }

  text.replace(MaskBlankChar, QLatin1Char(' '));
  return text;
}

bool SubstitutionVaries(const QString& text) {
  return text.contains(kOpenBrace) || text.contains(kGuillemetOpen);
}

QString SubstituteLabelsInMarkup(const QString& input, int cardNumber, int frameNumber, const ILabelStore* labels,
                                 TarCounters counters, const QString& open, const QString& close) {
  QString text = input;
  qsizetype rounds = text.count(open) + kSubstituteExtraRounds;
  if (!open.isEmpty() && qint64(rounds - kSubstituteExtraRounds) * text.size() > kMaxMarkupWork) {
    ReportRunaway(QStringLiteral("Label substitution stopped"), input);
    return text;
  }
  while (!open.isEmpty() && !close.isEmpty()) {
    const TPairPos pair = FindInnermostPair(text, open, close);
    if (!pair.Found()) break;
    const qsizetype start = pair.start - 1, end = pair.end - 1;
    // Delimiters that share characters can overlap; such a pair holds nothing.
    if (end < start + open.size()) break;
    if (--rounds < 0 || text.size() > kMaxTextLength) {
      ReportRunaway(QStringLiteral("Label substitution stopped"), input);
      break;
    }
    const QString content = text.mid(start + open.size(), end - start - open.size());
    QString before = text.left(start);
    const QString rest = text.mid(end + close.size());
    const QString block = ReplaceMarkers(Trim(content), cardNumber, frameNumber);

    QString next;
    qsizetype at;
    if (labels && (at = block.indexOf(QLatin1Char('?'))) >= 0) {
      const QString piece = LabelPick(block, at, before, counters, *labels, false);
      next = before + piece + rest;
    } else if ((at = FormLetter(block, u'Z', true)) >= 0) {
      const QString value = block.left(at);
      if (!IsBracedCalcChars(value)) break;
      next = before + FormatWithMask(block.mid(at + 1), EvalBracedExpression(value, counters)) + rest;
    } else if ((at = FormLetter(block, u'X', true)) >= 0) {
      QString piece = block.left(at);
      const QString times = block.mid(at + 1);
      if (!IsBracedCalcChars(times)) break;
      if (piece.isEmpty()) {
        piece = before;
        before.clear();
      }
      next = before + Repeat(piece, Round64(EvalBracedExpression(times, counters)), input) + rest;
    } else if (IsBracedCalcChars(block)) {
      next = before + FloatToStrG(EvalBracedExpression(block, counters)) + rest;
    } else {
      next = before + AsCodes(open) + content + AsCodes(close) + rest;
    }
    if (next == text) break;
    text = next;
  }
  return DecodeHtmlCharCodes(text);
}

QString ReplaceLabelCounts(const QString& text, const ILabelStore* labels, bool onlyInsideBraces) {
  if (!labels || !text.contains(QLatin1Char('('))) return text;
  QString result = text;
  QString upper = UpperCase(text);
  for (int i = 0; i < labels->LabelCount(); ++i) {
    const QString name = StripSquareBrackets(labels->LabelName(i));
    if (name.isEmpty()) continue;
    const QString needle = QLatin1Char('(') + UpperCase(name) + QLatin1Char(')');
    qsizetype pos = upper.indexOf(needle);
    if (pos < 0) continue;
    const QString value = labels->LabelValue(i);
    // A label that only names another label has no items of its own yet.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('[')) && value.endsWith(QLatin1Char(']'))) continue;
    const QString count = QString::number(CountSequenceItems(value));
    while (pos >= 0) {
      if (!onlyInsideBraces || IsEnclosed(result, int(pos + 1), int(pos + needle.size()), u'{', u'}')) {
        result.replace(pos, needle.size(), count);
        upper.replace(pos, needle.size(), count);
        pos = upper.indexOf(needle, pos);
      } else {
        pos = upper.indexOf(needle, pos + 1);
      }
    }
  }
  return result;
}
