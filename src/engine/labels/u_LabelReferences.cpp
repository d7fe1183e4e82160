// Label and frame references in the values of script lines: [NAME] becomes
// the label's value, <frame> the frame's coordinates.

#include <QList>
#include <algorithm>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/labels/u_LabelRun.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_Const.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"

namespace {

const QChar kReferenceQuote(u'"');
const QChar kHiddenOpen(14);   // a "<" the frame search passes over
const QChar kHiddenClose(15);  // its ">"

// Labels that refer to each other ("[A]" holding "[B]" and "[B]" holding
// "[A]", as command-line overrides can make them) would expand without end;
// no script needs more rounds than this for one value.
constexpr int kMaxRounds = 10000;
// Frame references that keep producing references (a frame whose x names the
// frame itself) stop sooner: a line holds no more references than this.
constexpr int kMaxFrameRounds = MaxLineFrameReferences;

struct TBracketPair {
  int from = 0;  // 1-based position of "["
  int to = 0;    // 1-based position of "]"
  bool Found() const { return from > 0; }
};

// The text after the last opening marker of `before`: the start of an
// enclosing text. Empty when there is none, when it is closed again, or when
// it holds a "," without a ":" (then it is a list, not a name).
QString TextAfterMarker(const QString& before, QChar open, QChar close) {
  const qsizetype o = before.lastIndexOf(open);
  if (o < 0) return QString();
  const QString t = before.mid(o + 1);
  if (t.contains(close)) return QString();
  if (t.contains(u',') && !t.contains(u':')) return QString();
  return t;
}

// The text before the first closing marker of `after`.
QString TextBeforeMarker(const QString& after, QChar open, QChar close) {
  const qsizetype c = after.indexOf(close);
  if (c < 0) return QString();
  const QString t = after.left(c);
  if (t.contains(open)) return QString();
  if (t.contains(u',') && !t.contains(u':')) return QString();
  return t;
}

// "name:start,length" -> name, start and length (both 0 without ":").
QString ParseSubstringSuffix(const QString& reference, TarCounters& counters, int& start, int& length) {
  start = 0;
  length = 0;
  const qsizetype colon = reference.indexOf(u':');
  if (colon < 0) return reference;
  const QString suffix = reference.mid(colon + 1);
  const qsizetype comma = suffix.indexOf(u',');
  auto eval = [&](const QString& t) {
    const qint64 v = Round64(EvalBracedExpression(t, counters));
    return int(qBound(qint64(-MaxBuiltTextLength), v, qint64(MaxBuiltTextLength)));
  };
  if (comma >= 0) {
    start = eval(suffix.left(comma));
    length = eval(suffix.mid(comma + 1));
  } else {
    start = eval(suffix);
    length = 1;
  }
  return reference.left(colon);
}

// Start 0: the whole value; above 0: `length` characters from `start`;
// below 0: the last -start characters. A value kept for the build («NAME»)
// loses its guillemets first.
QString ApplySubstring(const QString& value, int start, int length) {
  QString v = value;
  if (v.size() >= 2 && v.startsWith(QChar(0xAB)) && v.endsWith(QChar(0xBB))) v = v.mid(1, v.size() - 2);
  if (start == 0) return v;
  if (start > 0) return length > 0 ? v.mid(start - 1, length) : QString();
  return v.right(-qsizetype(start));
}

QString ApplySubstringSuffix(const QString& value, const QString& suffix, TarCounters& counters) {
  int start = 0, length = 0;
  ParseSubstringSuffix(suffix, counters, start, length);
  return ApplySubstring(value, start, length);
}

// "[NAME]" with nothing in the name that the expansion treats specially.
bool IsPlainLabelReference(const QString& text) {
  if (text.size() < 3 || text.front() != u'[' || text.back() != u']') return false;
  for (qsizetype i = 1; i + 1 < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'[' || c == u']' || c == u':' || c == u'|' || c == u'{' || c == u'}' || c == kReferenceQuote ||
        c == u'%' || c == QChar(0xAB) || c == QChar(0xBB) || c.unicode() < 32)
      return false;
  }
  return true;
}

// A value the expansion puts in as it stands.
bool IsPlainLabelValue(const QString& text) {
  for (const QChar c : text) {
    if (c == u'[' || c == u']' || c == u'|' || c == u'{' || c == u'}' || c == kReferenceQuote || c == QChar(0xAB) ||
        c == QChar(0xBB) || c.unicode() < 32)
      return false;
  }
  return true;
}

QStringList SequenceItems(const QString& text) {
  return SplitSequence(text).ToQStringList();
}

// Digits, ".", ",", blanks and "|" only, with both "," and "|": a list of
// number lists (points of a polygon, one list per card).
bool IsNumberListSequence(const QString& text) {
  if (!text.contains(u',') || !text.contains(u'|')) return false;
  for (QChar c : text) {
    if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && c != u',' && c != u' ' && c != u'|') return false;
  }
  return true;
}

// True when nothing but blanks and group markers stands between the last ","
// of `before` and its end: text put here starts a parameter.
bool OpensParameter(const QString& before) {
  for (qsizetype i = before.size() - 1; i >= 0 && before[i] != u','; --i)
    if (before[i].unicode() > 32) return false;
  return true;
}

// True when nothing but blanks and group markers stands before the first ","
// of `after`: text put before it ends a parameter.
bool EndsParameter(const QString& after) {
  for (qsizetype i = 0; i < after.size() && after[i] != u','; ++i)
    if (after[i].unicode() > 32) return false;
  return true;
}

// Each occurrence of `ref` (any case) gets the hidden markers in place of its
// angle brackets, so that the frame search passes over it.
void HideReference(QString& text, const QString& ref) {
  for (qsizetype at = IndexOfText(ref, text, 0); at >= 0; at = IndexOfText(ref, text, at + ref.size())) {
    text[at] = kHiddenOpen;
    text[at + ref.size() - 1] = kHiddenClose;
  }
}

// The references in angle brackets outside quotes that `text` holds, counted
// up to `most` + 1.
int CountFrameRefs(const QString& text, int most) {
  int count = 0;
  for (int from = 1; count <= most; ++count) {
    const int a = FindCharOutsideQuotes(u'<', text, kReferenceQuote, from);
    const int c = a > 0 ? FindCharOutsideQuotes(u'>', text, kReferenceQuote, a + 1) : 0;
    if (a == 0 || c == 0) break;
    from = c + 1;
  }
  return count;
}

bool FrameReferenceSizeOk(int kind, int items, QString& syntax) {
  switch (kind) {
    case 1:
      syntax = QStringLiteral("<name, type, width, height>");
      return items == 4;
    case 2:
      syntax = QStringLiteral("<name, type, width>");
      return items == 3;
    case 3:
      syntax = QStringLiteral("<name, type, height>");
      return items == 3;
    case 4:
      syntax = QStringLiteral("<name, type (, type)>");
      return items == 2 || items == 3;
    default:
      syntax = QStringLiteral("<name, type>");
      return items == 2;
  }
}

}  // namespace

const QHash<QString, QString>& TLabelRun::WrittenLabelNames() {
  if (!writtenNamesRead_) {
    writtenNamesRead_ = true;
    // The script as the user wrote it: the working lines carry the names
    // upper-cased once the first step has read them.
    writtenNames_ = ::WrittenLabelNames(validation_ ? validation_->ScriptLines : deck_.Lines.ToQStringList());
  }
  return writtenNames_;
}

int TLabelRun::LabelItemCount(const QString& name) const {
  return deck_.OwnLine().HasLabel(name) ? CountSequenceItems(deck_.OwnLine().GetLabelValue(name)) : 1;
}

// The items of a sequence with the label references left in them resolved
// item by item: a label gives each item its own item in turn, a name that is
// no label disappears.
QString TLabelRun::DropUnknownLabelRefs(const QString& sequence) {
  QStringList items = SequenceItems(sequence);
  bool substituted = false;
  for (int c = 0; c < items.size(); ++c) {
    for (int round = 0;; ++round) {
      const TPairPos pair = FindInnermostPair(items[c], QStringLiteral("["), QStringLiteral("]"));
      if (!pair.Found()) break;
      if (round >= kMaxRounds || items[c].size() > MaxBuiltTextLength) {
        LabelError(QStringLiteral("Label definition is recursive: ") + sequence);
        stopped_ = true;
        return sequence;
      }
      const QString ref = items[c].mid(pair.start - 1, pair.end - pair.start + 1);
      if (deck_.OwnLine().HasLabel(ref)) {
        substituted = true;
        const QStringList values = SequenceItems(deck_.OwnLine().GetLabelValue(ref));
        for (int d = c; d < items.size(); ++d) items[d].replace(ref, values[d % values.size()]);
      } else {
        items[c].remove(ref);
      }
    }
  }
  return substituted ? items.join(u'|') : sequence;
}

quint64 TLabelRun::LabelsVersion() const {
  return deck_.OwnLine().Values().LabelNames.Version() * 1000003u + deck_.OwnLine().Values().LabelValues.Version();
}

bool TLabelRun::ResolveAliasChain(const QString& name, QString& value) {
  if (aliasVersion_ != LabelsVersion()) {
    aliasMemo_.clear();
    aliasVersion_ = LabelsVersion();
  }
  QStringList path;
  QString current = name;
  for (int round = 0;; ++round) {
    if (const auto hit = aliasMemo_.constFind(current); hit != aliasMemo_.constEnd()) {
      value = *hit;
      break;
    }
    // Chains that loop or run long are left to the full expansion, which
    // reports them.
    if (round >= kMaxRounds || !deck_.OwnLine().HasLabel(current)) return false;
    path << current;
    const QString v = deck_.OwnLine().GetLabelValue(current);
    if (IsPlainLabelReference(v)) {
      current = UpperCase(v);
      continue;
    }
    if (!IsPlainLabelValue(v)) return false;
    value = v;
    break;
  }
  for (const QString& p : path) aliasMemo_.insert(p, value);
  return true;
}

void TLabelRun::KeepAliasMemo(const QString& name, const QString& value, quint64 versionBefore) {
  // Every label a remembered chain passes is a key of the memo. A label that
  // is none, or that is given the value its chain already came to, changes
  // no remembered resolution: the memo stays valid, when that label was the
  // only change.
  if (aliasVersion_ != versionBefore) return;
  const auto hit = aliasMemo_.constFind(name);
  if (hit == aliasMemo_.constEnd() || *hit == value) aliasVersion_ = LabelsVersion();
}

QString TLabelRun::ExpandLabelRefs(const QString& input) {
  QString text = UpperCaseInBrackets(input);
  TarCounters& counters = deck_.OwnLine().Values().Counters;
  stopped_ = false;
  // A value that is one reference to a chain of aliases: the memo answers.
  if (IsPlainLabelReference(text)) {
    QString value;
    if (ResolveAliasChain(text, value)) return value;
  }
  for (int round = 0; !stopped_; ++round) {
    // The innermost pairs first; among them the label with the most items.
    QList<TBracketPair> pairs;
    QList<int> depths;
    {
      int depth = 0, lastOpen = 0;
      bool open = false;
      for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'[') {
          ++depth;
          open = true;
          lastOpen = int(i + 1);
        } else if (text[i] == u']') {
          if (open) {
            pairs.append({lastOpen, int(i + 1)});
            depths.append(depth);
          }
          --depth;
          open = false;
        }
      }
    }
    if (pairs.isEmpty()) break;
    if (round >= kMaxRounds || text.size() > MaxBuiltTextLength) {
      LabelError(QStringLiteral("Label definition is recursive: ") + input);
      break;
    }
    const int deepest = *std::max_element(depths.begin(), depths.end());
    TBracketPair pair;
    int most = -1;
    for (int i = 0; i < pairs.size(); ++i) {
      if (depths[i] != deepest) continue;
      QString name = text.mid(pairs[i].from - 1, pairs[i].to - pairs[i].from + 1);
      const qsizetype colon = name.indexOf(u':');
      if (colon >= 0) name = name.left(colon) + u']';
      const int items = LabelItemCount(name);
      if (items > most) {
        most = items;
        pair = pairs[i];
      }
    }

    const QString r = text.mid(pair.from - 1, pair.to - pair.from + 1);
    const QStringList refItems = SequenceItems(r);
    QString accumulator;
    QString lastName;
    int start = 0, length = 0;
    for (int i = 0; i < refItems.size(); ++i) {
      const QString bare = ParseSubstringSuffix(StripSquareBrackets(refItems[i]), counters, start, length);
      const QString name = AddSquareBrackets(bare);
      lastName = name;
      if (deck_.OwnLine().HasLabel(name)) {
        accumulator += u'|' + deck_.OwnLine().GetLabelValue(name);
      } else if (!name.contains(u'{') && !name.contains(u'}') && !refItems.last().contains(u':') &&
                 !currentKey_.contains(u'%')) {
        // Only the first step's errors are shown: the others look for no
        // likely label, which would cost a look at every label each time.
        LabelError(
            QStringLiteral("Label unknown: <") + name + u'>' +
            (step_ == 1 ? DidYouMean(name, deck_.OwnLine().Values().LabelNames, WrittenLabelNames()) : QString()));
        if (step_ == 1) deck_.AddMissingLabel(bare);
        return text;
      } else {
        // Left for the build, which may know the label by then.
        accumulator += u'|' + BracketsToGuillemets(name);
      }
    }
    QString replacement = accumulator.mid(1);
    QString before = text.left(pair.from - 1);
    QString after = text.mid(pair.to);

    QString prefixBracket, prefixBrace, suffixBracket, suffixBrace;
    if (replacement.contains(u'|')) {
      prefixBracket = TextAfterMarker(before, u'[', u']');
      prefixBrace = TextAfterMarker(before, u'{', u'}');
      suffixBracket = TextBeforeMarker(after, u'[', u']');
      suffixBrace = TextBeforeMarker(after, u'{', u'}');
    }
    auto cut = [&](const QString& item) { return ApplySubstring(item, start, length); };
    auto withPrefix = [&](const QString& prefix) {
      QStringList out;
      for (const QString& p : SequenceItems(prefix))
        for (const QString& item : SequenceItems(replacement)) out << p + cut(item);
      replacement = out.join(u'|');
    };
    bool bracketSuffixMark = false, braceMark = false;
    auto withSuffix = [&](const QString& suffix, bool& mark) {
      QStringList out;
      for (const QString& item : SequenceItems(replacement)) {
        for (const QString& s : SequenceItems(suffix)) {
          if (s.startsWith(u':')) {
            out << ApplySubstringSuffix(cut(item), s, counters);
            mark = true;
          } else {
            out << cut(item) + s;
          }
        }
      }
      replacement = out.join(u'|');
    };
    if (!prefixBracket.isEmpty()) {
      withPrefix(prefixBracket);
      before.chop(prefixBracket.size());
    }
    if (!suffixBracket.isEmpty()) {
      withSuffix(suffixBracket, bracketSuffixMark);
      after.remove(0, suffixBracket.size());
    }
    if (!prefixBrace.isEmpty()) {
      withPrefix(prefixBrace);
      before.chop(prefixBrace.size());
      braceMark = true;
    }
    if (!suffixBrace.isEmpty()) {
      bool unused = false;
      withSuffix(suffixBrace, unused);
      after.remove(0, suffixBrace.size());
      braceMark = true;
    }
    const bool anyEnclosing =
        !prefixBracket.isEmpty() || !suffixBracket.isEmpty() || !prefixBrace.isEmpty() || !suffixBrace.isEmpty();
    if (!anyEnclosing && start != 0) {
      QStringList out;
      for (const QString& item : SequenceItems(replacement)) {
        out << (IsSquareBracketed(item)
                    ? u'[' + item + u':' + QString::number(start) + u',' + QString::number(length) + u']'
                    : cut(item));
      }
      replacement = out.join(u'|');
    }

    if (bracketSuffixMark) {
      if (before.endsWith(u'[')) before.chop(1);
      if (after.startsWith(u']')) after.remove(0, 1);
    }
    if (braceMark) {
      if (before.endsWith(u'{')) before.chop(1);
      if (after.startsWith(u'}')) after.remove(0, 1);
      // A sequence stays one unit among the text around it ("a {2+1}|{5+1}
      // materials" gives "a 3 materials", "a 6 materials"), as an unbraced
      // one does below.
      QString braced = BraceSequenceItems(DropUnknownLabelRefs(replacement));
      if (braced.contains(u'|') && !IsEnclosed(text, pair.from, pair.to, u'[', u']'))
        braced = GroupStartChar + braced + GroupEndChar;
      text = before + braced + after;
      continue;
    }

    // A sequence inside a quoted text multiplies the text.
    if (before.startsWith(kReferenceQuote) && after.endsWith(kReferenceQuote) && replacement.contains(u'|') &&
        before.count(kReferenceQuote) == 1 && after.count(kReferenceQuote) == 1) {
      const QString b = before.mid(1), a = after.chopped(1);
      const QStringList items = SequenceItems(replacement);
      if (SequenceItems(a).size() == 1) {
        QStringList out;
        for (const QString& item : items) out << b + StripQuotes(item) + a;
        text = kReferenceQuote + out.join(u'|') + kReferenceQuote;
      } else {
        // Each further reference to the same label in the text takes the next
        // item.
        QString rest;
        int next = 1;
        qsizetype done = 0;
        for (qsizetype at = a.indexOf(lastName); at >= 0; at = a.indexOf(lastName, done)) {
          rest += a.mid(done, at - done) + items[next++ % items.size()];
          done = at + lastName.size();
        }
        rest += a.mid(done);
        text = kReferenceQuote + b + items[0] + rest + kReferenceQuote;
      }
      continue;
    }

    if (before.endsWith(u'[') && after.startsWith(u']')) {
      QStringList out;
      for (const QString& item : SequenceItems(replacement)) out << u'[' + item + u']';
      before.chop(1);
      after.remove(0, 1);
      replacement = DropUnknownLabelRefs(out.join(u'|'));
    } else {
      replacement = DropUnknownLabelRefs(replacement);
    }
    if (before.endsWith(kReferenceQuote) && after.startsWith(kReferenceQuote) && IsQuoted(replacement))
      replacement = StripQuotes(replacement);
    if (replacement.contains(u'|') && !IsEnclosed(text, pair.from, pair.to, u'[', u']')) {
      QString content;
      if (before.count(kReferenceQuote) % 2 == 1 && after.count(kReferenceQuote) % 2 == 1)
        content = replacement;
      else if (IsNumberListSequence(replacement))
        content = QString(replacement).replace(u',', u';');
      else if (OpensParameter(before) && !EndsParameter(after) && !replacement.contains(u',') &&
               !replacement.contains(u';'))
        // Quotes at the start of a parameter would end it at the closing
        // quote ("Ember Fox|Tide Wisp" - power 3): the blanks need none,
        // since the parameter reader keeps them.
        content = StripSequenceQuotes(replacement);
      else
        content = QuoteIfNeeded(StripSequenceQuotes(replacement));
      replacement = GroupStartChar + content + GroupEndChar;
    }
    text = before + replacement + after;
  }
  return text;
}

QString TLabelRun::ExpandFrameRefs(const QString& input, const QString& owner) {
  QString text = input;
  text.replace(QLatin1String("<>"), QString(kHiddenOpen) + kHiddenClose);
  // Before `from` (from 1) the text holds no reference outside quotes, and
  // `from` itself lies outside them: each round goes on where the last one
  // left the text, so a value of many references is read once.
  int from = 1;
  for (int round = 0;; ++round) {
    const int a = FindCharOutsideQuotes(u'<', text, kReferenceQuote, from);
    const int c = a > 0 ? FindCharOutsideQuotes(u'>', text, kReferenceQuote, a + 1) : 0;
    if (a == 0 || c == 0) break;
    if (round >= kMaxFrameRounds || text.size() > MaxBuiltTextLength) {
      // A value that names more frames than the bound, or a text longer than
      // a built text may be, is no recursion; either text may be too long to
      // show, so the message names the bound instead.
      if (CountFrameRefs(QString(input).replace(QLatin1String("<>"), QString(kHiddenOpen) + kHiddenClose),
                         kMaxFrameRounds) > kMaxFrameRounds)
        engine_.LogLine(owner + QStringLiteral(": more than ") + QString::number(kMaxFrameRounds) +
                        QStringLiteral(" frame references"));
      else if (text.size() > MaxBuiltTextLength)
        engine_.LogLine(owner + QStringLiteral(": the text of ") + QString::number(text.size()) +
                        QStringLiteral(" characters is too long to read its frame references, at most ") +
                        QString::number(MaxBuiltTextLength) + QStringLiteral(" characters"));
      else
        engine_.LogLine(QStringLiteral("Frame definition is recursive: ") + input);
      engine_.SetValid(false);
      break;
    }
    const QString ref = text.mid(a - 1, c - a + 1);
    const QString inside = text.mid(a, c - a - 1);
    TStringListD items;
    items.SetCommaText(inside);
    if (inside.isEmpty() || items.Count() == 0) {
      HideReference(text, ref);
      from = a + 1;
      continue;
    }
    QString first = items[0];
    if (first.endsWith(u'%')) first.chop(1);
    TListFrame& frames = deck_.Frames;
    if (frames.CountFrames(first, deck_.OwnLine().Values().Counters, &deck_.OwnLine().Labels()) > 0) {
      if (items.Count() >= 2) {
        const QString type = Trim(UpperCase(items[1]));
        const int kind = AnchorKind(type);
        QString syntax;
        if (kind == 0) {
          engine_.LogLine(QStringLiteral("Invalid frame type: ") + type + QStringLiteral(", valid frame are: ") +
                          FramePositionCodes());
          engine_.SetValid(false);
          break;
        }
        if (!FrameReferenceSizeOk(kind, items.Count(), syntax)) {
          engine_.LogLine(QStringLiteral("Invalid frame reference, syntax: ") + syntax);
          engine_.SetValid(false);
          break;
        }
      }
      // A block in braces depends on the card: the reference stands for every
      // frame, and the build keeps the one the block names.
      const TPairPos braces = FindInnermostPair(inside, QStringLiteral("{"), QStringLiteral("}"));
      QString reference = inside;
      if (braces.Found()) {
        frames.SetFrameExpr(inside);
        reference = inside.left(braces.start - 1) + u'*' + inside.mid(braces.end);
      } else {
        frames.SetFrameExpr(QString());
      }
      const QString result =
          frames.FrameLookup(reference, deck_.OwnLine().Values().Counters, &deck_.OwnLine().Labels());
      text.replace(a - 1, c - a + 1, result);
      // The frame's text is read again for references of its own; a quote in
      // it changes what lies inside quotes after it, so all is read again.
      from = result.contains(kReferenceQuote) ? 1 : a;
      if (result.isEmpty()) {
        engine_.LogLine(QStringLiteral("Invalid frame evaluation: ") + inside);
        engine_.SetValid(false);
        break;
      }
    } else if (inside.startsWith(QLatin1String("0~")) || inside.startsWith(QLatin1String("0!"))) {
      // A pick of no frame: a tiny frame far off the card, which draws nothing.
      text.replace(a - 1, c - a + 1, QStringLiteral("-999,-999,0.0000001,0.0000001"));
      from = a;
    } else {
      HideReference(text, ref);
      from = a + 1;
    }
  }
  text.replace(kHiddenOpen, u'<');
  text.replace(kHiddenClose, u'>');
  return text;
}
