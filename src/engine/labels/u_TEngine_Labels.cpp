// The label pass: the stage of validation that gives a script its labels and
// frames. It walks the working lines once, repeats lines that hold a frame
// variant marker once per variant, notes the directives the labels depend on
// (SEED, FRAMEREC, UNIT, DPI, CARDSIZE, CANVASSIZE, LABELMERGE, SAVE), keeps count
// of the IF, SELECT and FOR blocks, expands label and frame references in
// every value and hands label lines and frame lines to their definitions.

#include <algorithm>
#include <climits>

#include "deck/u_Layouts.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/labels/u_LabelRun.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_Math.h"
#include "foundation/u_Random.h"
#include "foundation/u_StrCase.h"

namespace {

const QChar kPilcrow(0xB6);
// Stands for a marker inside double quotes while a line is split.
const QChar kQuotedPilcrow(0xE0B6);

// Every label name of the deck (in square brackets, any case) replaced by
// its value, label by label in list order.
QString ReplaceLabelNames(const TDeck& deck, const QString& text) {
  QString s = text;
  for (int i = 0; i < deck.OwnLine().Values().LabelNames.Count() && i < deck.OwnLine().Values().LabelValues.Count();
       ++i)
    s = ReplaceText(s, deck.OwnLine().Values().LabelNames[i], deck.OwnLine().Values().LabelValues[i]);
  return s;
}

// Where the IF, SELECT or FOR blocks of a script are out of balance: the
// origins of the opening lines still open and of the first closing line
// that had none to close.
struct TBlockPlaces {
  QStringList open;
  QString extraClose;
  void Open(const QString& origin) { open.append(origin); }
  void Close(const QString& origin) {
    if (!open.isEmpty())
      open.removeLast();
    else if (extraClose.isEmpty())
      extraClose = origin;
  }
  // The line a message about the balance names: the first opening line
  // left open, or the closing line too many.
  QString Unbalanced(int depth) const { return depth > 0 && !open.isEmpty() ? open.first() : extraClose; }
};

// The three kinds of block the label pass counts, innermost last. A FOR
// block runs its lines again, so an IF or SELECT block must lie wholly
// inside it or wholly around it: crossed, the loop would open the inner
// block on every round and close it once, or close it every round.
struct TOpenBlocks {
  enum TKind { kIf, kSelect, kFor };
  QList<TKind> open;
  // The message for a closing line that crosses an inner block, empty when
  // the blocks nest (or when the closing line has none to close: the
  // balance check reports that).
  QString Close(TKind kind) {
    static const char* const kOpeners[] = {"IF", "SELECT", "FOR"};
    static const char* const kClosers[] = {"ENDIF", "ENDSELECT", "NEXT"};
    const qsizetype at = open.lastIndexOf(kind);
    if (at < 0) return QString();
    QString message;
    for (qsizetype k = at + 1; k < open.size() && message.isEmpty(); ++k) {
      if (kind != kFor && open[k] != kFor) continue;
      message = QStringLiteral("Error: %1 closes its %2 across an open %3, whose %4 must come first")
                    .arg(QLatin1String(kClosers[kind]), QLatin1String(kOpeners[kind]), QLatin1String(kOpeners[open[k]]),
                         QLatin1String(kClosers[open[k]]));
    }
    open.removeAt(at);
    return message;
  }
};

}  // namespace

QString LineKey(const QString& text, const QString& origin) {
  QString key = UpperCase(text + origin);
  key.remove(u' ');
  return key;
}

bool TEngine::LabelPass(TDeck& deck, int step, TValidation* validation) {
  // Pixel lengths count at the DPI above their line, here as in the checker,
  // which sets the DPI again line by line: the pass leaves it as it found it.
  const int dpi = deck.Geometry.Dpi;
  // The second step (1, the steps count from 0 here) meets again the frame
  // lines the first one defined: a name written with two places keeps its
  // two frames, not three.
  deck.Frames.SetRedefining(step > 0);
  TLabelRun run(*this, deck, step, validation);
  const bool result = run.Run();
  deck.Frames.SetRedefining(false);
  deck.SetDpi(dpi);
  return result;
}

bool TEngine::JoinMultiLineValues(TDeck& deck, int step) {
  bool result = true;
  TStringList& lines = deck.Lines;
  const int count = lines.Count();
  for (int i = 0; i < count; ++i) {
    const QString line = lines[i];
    if (line.isEmpty() || line[0] != u'{' || DMBase().IsCommentLine(line)) continue;
    if (line.endsWith(u'}')) {
      lines.Put(i, line.mid(1, line.size() - 2));
      continue;
    }
    QString joined = line.mid(1);
    bool closed = false;
    int j = i + 1;
    for (; j < count && !closed; ++j) {
      const QString next = lines[j];
      if (DMBase().IsCommentLine(next)) continue;
      closed = next.endsWith(u'}');
      joined += closed ? next.chopped(1) : next;
      lines.Put(j, QString());
    }
    lines.Put(i, joined);
    if (!closed) {
      SetEngineText(deck.LineOrigin(i));
      if (step == 1) LogLine(QStringLiteral("Multi-line start without end"));
      result = false;
    }
    i = j - 1;
  }
  return result;
}

// ---------------------------------------------------------------------------
// The run

TLabelRun::TLabelRun(TEngine& engine, TDeck& deck, int step, TValidation* validation)
    : engine_(engine), deck_(deck), step_(step), validation_(validation) {}

void TLabelRun::LabelError(const QString& message) {
  if (step_ == 1) {
    if (validation_)
      validation_->LabelLineError(message, line_);
    else
      engine_.LogLine(message);
  }
  engine_.SetValid(false);
}

// A value that names a label stands for the label's value; true when the
// value is then a whole number.
bool TLabelRun::ReadLabelInt(QString& value, qint64& number) const {
  const QString upper = UpperCase(value);
  if (deck_.OwnLine().HasLabel(upper)) value = deck_.OwnLine().GetLabelValue(upper);
  return TryStrToInt64(value, number);
}

void TLabelRun::HandleKeyword(const QString& key, QString& value, const QString& text) {
  qint64 number = 0;
  if (key == QLatin1String("SEED")) {
    // A seed is 32 bits: the drawn seeds the seed page shows run up to
    // 4294967295, and each written back must give its cards again.
    if (ReadLabelInt(value, number)) {
      if (number != 0) {
        ProgramRandom().SetSeed(quint32(number));
      } else {
        const quint32 seed = ProgramRandom().Randomize();
        if (engine_.OnSeedDrawn) engine_.OnSeedDrawn(seed);
      }
    }
  } else if (key == QLatin1String("FRAMEREC")) {
    if (ReadLabelInt(value, number) && number > 0 && number <= INT_MAX) deck_.SetFrameInception(int(number));
  } else if (key == QLatin1String("SAVE")) {
    deck_.SetHasSave(true);
  } else if (key == QLatin1String("UNIT")) {
    TStringListD items;
    items.SetCommaText(value);
    if (items.Count() == 1) deck_.SetUnitByName(items[0]);
  } else if (key == QLatin1String("DPI")) {
    const QString item = ReplaceLabelNames(deck_, value);
    const double dpi = IsBracedCalcChars(item) ? EvalBracedExpression(item, deck_.OwnLine().Values().Counters) : 0;
    if (dpi >= 1) deck_.SetDpi(Trunc(std::min(dpi, double(INT_MAX))));
  } else if (key == QLatin1String("CARDSIZE") || key == QLatin1String("CANVASSIZE")) {
    TStringListD items;
    items.SetCommaText(value);
    if (items.Count() != 2) return;
    const bool card = key == QLatin1String("CARDSIZE");
    for (int i = 0; i < 2; ++i) {
      const QString item = deck_.UnitLengthsInDeckUnit(ReplaceLabelNames(deck_, items[i]));
      if (!IsBracedCalcChars(item)) continue;
      const double cm = ToCentimeters(deck_.DeckUnit(), EvalBracedExpression(item, deck_.OwnLine().Values().Counters));
      if (i == 0) {
        if (card) deck_.SetCardWidth(cm);
        deck_.SetCanvasWidth(cm);
      } else {
        if (card) deck_.SetCardHeight(cm);
        deck_.SetCanvasHeight(cm);
      }
    }
  } else if (key == QLatin1String("LABELMERGE")) {
    TStringListD items;
    items.SetCommaText(value);
    if (items.Count() == 1) {
      if (SameText(items[0], QStringLiteral("ON"))) {
        deck_.SetLabelMerge(true);
      } else if (SameText(items[0], QStringLiteral("OFF"))) {
        deck_.SetLabelMerge(false);
      } else {
        LabelError(QStringLiteral("Invalid LABELMERGE switch value <") + value + QStringLiteral(">, only ") +
                   QStringLiteral("ON/OFF") + QStringLiteral(" are accepted"));
      }
    } else {
      LabelError(WrongDirectiveMessage(KeywordSyntax(IndexOfKeywordName(QStringLiteral("LABELMERGE")))) + text);
    }
  }
}

void TLabelRun::DefineLayout(const QString& value, const QString& text, const char* block) {
  if (block) {
    LabelError(QStringLiteral("Frame definition not supported between ") + QLatin1String(block) +
               QStringLiteral(" directives"));
    return;
  }
  TStringListD items;
  items.SetCommaText(value);
  if (items.Count() > 1) {
    LabelError(WrongDirectiveMessage(KeywordSyntax(IndexOfKeywordName(QStringLiteral("LAYOUT")))) + text);
    return;
  }
  const QString name = items.Count() == 1 ? items[0] : QString();
  const TLayoutTable& layouts = BuiltInLayouts();
  // A broken layouts file (the user's copy can be) is named with its faults;
  // the layouts it does hold still serve.
  if (step_ == 1) {
    for (const QString& error : layouts.Errors())
      engine_.LogLine(QStringLiteral("Invalid layouts file <") + layouts.FileName() + QStringLiteral(">, ") + error);
  }
  const TLayout* layout = layouts.Find(name);
  if (!layout) {
    // A layouts file that holds none offers no list to choose from.
    LabelError(layouts.Layouts().isEmpty()
                   ? QStringLiteral("Unknown layout <") + name + QStringLiteral(">, the layouts file <") +
                         layouts.FileName() + QStringLiteral("> holds no layout")
                   : QStringLiteral("Unknown layout <") + name + QStringLiteral(">, only ") + layouts.NameList() +
                         QStringLiteral(" are accepted"));
    return;
  }
  for (const TLayoutFrame& f : layout->Frames)
    deck_.Frames.AddOrUpdateFrame(f.Name, f.X, f.Y, f.Width, f.Height, true, QString());
}

bool TLabelRun::NamesMergedLabel(const QString& line) const {
  if (mergedNames_.isEmpty()) return false;
  const QString upper = UpperCase(line);
  for (const QString& name : mergedNames_)
    if (upper.contains(name)) return true;
  return false;
}

bool TLabelRun::Run() {
  deck_.SetHasSave(false);
  engine_.SetValid(true);
  int ifDepth = 0, selectDepth = 0, forDepth = 0;
  TBlockPlaces ifPlaces, selectPlaces, forPlaces;
  TOpenBlocks blocks;
  bool variants = false;
  generatedLines_.clear();
  generatedKeys_.clear();
  mergedNames_.clear();
  const TDMBase& base = DMBase();

  const int count = deck_.Lines.Count();
  for (int h = 0; h < count; ++h) {
    const QString line = deck_.Lines[h];
    const QString origin = deck_.LineReference(h);
    engine_.SetEngineText(deck_.LineOrigin(h));
    line_ = h;
    if (Trim(line).isEmpty() || base.IsCommentLine(line)) continue;
    const QString lineKey = LineKey(line, origin);

    // The copies of the line that its frame variants ask for.
    deck_.OwnLine().Values().Counters.FrameNumber = 1;
    QStringList texts{line};
    const QList<TFrameVariant> records = deck_.Frames.Variants();
    for (const int i : deck_.Frames.VariantsInLine(line)) {
      const TFrameVariant& v = records[i];
      if (!v.Condition.isEmpty()) {
        if (SubstituteLabels(v.Condition, deck_.OwnLine().Values().Counters, &deck_.OwnLine().Labels(), false) !=
            v.Name)
          continue;
        ++deck_.OwnLine().Values().Counters.FrameNumber;
      }
      QString copy = line;
      copy.replace(v.Marker, v.Coords);
      copy.replace(base.FrameNameMark, v.Name);
      texts << copy;
    }
    if (texts.size() > 1) variants = true;

    for (int index = -1; index + 1 < texts.size(); ++index) {
      const QString& text = texts[index + 1];
      QString key, value;
      const qsizetype eq = text.indexOf(u'=');
      const bool hasValue = eq >= 0;
      if (hasValue) {
        key = TrimOutsideMarkers(text.left(eq));
        value = TrimOutsideMarkers(text.mid(eq + 1));
      } else {
        key = Trim(text);
      }
      key = UpperCase(Trim(key));
      SetCurrentKey(key);

      const QString place = deck_.LineOrigin(h);
      QString crossing;
      if (key == QLatin1String("IF")) {
        ++ifDepth;
        ifPlaces.Open(place);
        blocks.open.append(TOpenBlocks::kIf);
      } else if (key == QLatin1String("ENDIF")) {
        --ifDepth;
        ifPlaces.Close(place);
        crossing = blocks.Close(TOpenBlocks::kIf);
      } else if (key == QLatin1String("SELECT")) {
        ++selectDepth;
        selectPlaces.Open(place);
        blocks.open.append(TOpenBlocks::kSelect);
      } else if (key == QLatin1String("ENDSELECT")) {
        --selectDepth;
        selectPlaces.Close(place);
        crossing = blocks.Close(TOpenBlocks::kSelect);
      } else if (key == QLatin1String("FOR")) {
        ++forDepth;
        forPlaces.Open(place);
        blocks.open.append(TOpenBlocks::kFor);
      } else if (key == QLatin1String("NEXT")) {
        --forDepth;
        forPlaces.Close(place);
        crossing = blocks.Close(TOpenBlocks::kFor);
      } else {
        HandleKeyword(key, value, text);
      }
      if (!crossing.isEmpty()) LabelError(crossing);

      const bool labelLine = HasSquareBrackets(key) || key.contains(u'%');
      bool framesLater = false;
      if (HasSquareBrackets(value)) value = ExpandLabelRefs(value);
      if (HasBraces(value)) value = ReplaceLabelCounts(value, &deck_.OwnLine().Labels(), true);
      if (HasAngle(value)) {
        if (HasSquareBrackets(key) && HasWildcardInAngles(value))
          framesLater = true;
        else
          value = ExpandFrameRefs(value, key);
      }

      if (labelLine) {
        if (ifDepth != 0) {
          LabelError(QStringLiteral("Label definition not supported between IF/ENDIF directives"));
        } else {
          QString name = key;
          name.replace(base.FrameNumberMark, QString::number(index + 2));
          if (name.contains(base.FrameNameMark)) {
            const QString frame = deck_.Frames.FrameNameOfCoords(value);
            if (!frame.isEmpty()) name.replace(base.FrameNameMark, frame);
          }
          if (HasBraces(name))
            name = SubstituteLabels(name, deck_.OwnLine().Values().Counters, &deck_.OwnLine().Labels(), false);
          // Sequences among other text give the label one item per card,
          // unless a function takes them whole.
          const bool call = CallsLabelFunction(value, true) || IsFrameFunction(value);
          DefineLabelLine(name, call ? StripGroupMarkers(value) : SpreadGroupedSequence(value), lineKey, variants);
        }
        if (selectDepth != 0)
          LabelError(
              QStringLiteral("Label definition not supported between "
                             "SELECT/ENDSELECT directives"));
        if (forDepth != 0) LabelError(QStringLiteral("Label definition not supported between FOR/NEXT directives"));
      }
      if (framesLater) value = ExpandFrameRefs(value, key);

      if (key.contains(u'<') && key.contains(u'>')) {
        if (ifDepth != 0) {
          LabelError(QStringLiteral("Frame definition not supported between IF/ENDIF directives"));
        } else if (key.startsWith(QLatin1String("</"))) {
          engine_.DefineFrame(deck_, u'<' + key.mid(2), QString(), false, value);
        } else {
          engine_.DefineFrame(deck_, key, QString(), true, value);
        }
        if (selectDepth != 0)
          LabelError(
              QStringLiteral("Frame definition not supported between "
                             "SELECT/ENDSELECT directives"));
        if (forDepth != 0) LabelError(QStringLiteral("Frame definition not supported between FOR/NEXT directives"));
      }

      if (key == QLatin1String("LAYOUT")) {
        const char* block = ifDepth != 0       ? "IF/ENDIF"
                            : selectDepth != 0 ? "SELECT/ENDSELECT"
                            : forDepth != 0    ? "FOR/NEXT"
                                               : nullptr;
        DefineLayout(value, text, block);
      }

      // A line that names a label merged further on keeps its references
      // for the second step, which knows the merged value.
      if (index == -1 && !(step_ == 0 && NamesMergedLabel(line)))
        deck_.Lines.Put(h, hasValue ? key + u'=' + value : key);
    }
  }

  if (step_ == 1) SplitAtPilcrow();
  if (!generatedLines_.isEmpty()) ReplaceExpandedLines();

  if (engine_.Valid()) {
    auto balance = [&](int depth, const TBlockPlaces& places, const char* open, const char* close) {
      if (depth == 0) return;
      if (step_ == 1) {
        engine_.SetEngineText(places.Unbalanced(depth));
        engine_.LogLine(
            depth > 0
                ? QStringLiteral("Error: %1 is lacking its closing %2").arg(QLatin1String(open), QLatin1String(close))
                : QStringLiteral("Error: %2 is lacking its opening %1").arg(QLatin1String(open), QLatin1String(close)));
      }
      engine_.SetValid(false);
    };
    balance(ifDepth, ifPlaces, "IF", "ENDIF");
    balance(selectDepth, selectPlaces, "SELECT", "ENDSELECT");
    balance(forDepth, forPlaces, "FOR", "NEXT");
  }
  return engine_.Valid();
}

// A line holding the pilcrow is several directives: each further piece
// becomes a line of its own after it, with the same origin. A blank piece
// (a pilcrow ending the line, or two together) makes no line: the checker
// counts on a script without empty lines, and a SPECIAL line that writes
// the pilcrow as its fourth marker stays one directive.
void TLabelRun::SplitAtPilcrow() {
  TStringList& lines = deck_.Lines;
  for (int i = lines.Count() - 1; i >= 0; --i) {
    if (!lines[i].contains(kPilcrow)) continue;
    // A marker inside double quotes belongs to the text (TEXT breaks its
    // line there), not to the script line.
    QString line = lines[i];
    bool quoted = false;
    for (QChar& c : line) {
      if (c == u'"')
        quoted = !quoted;
      else if (quoted && c == kPilcrow)
        c = kQuotedPilcrow;
    }
    if (!line.contains(kPilcrow)) continue;
    TStringListD pieces(kPilcrow);
    pieces.SetDelimitedText(line);
    if (pieces.Count() == 0) continue;
    for (int p = 0; p < pieces.Count(); ++p) pieces.Put(p, QString(pieces[p]).replace(kQuotedPilcrow, kPilcrow));
    const QString origin = deck_.LineOrigin(i);
    lines.Put(i, pieces[0]);
    int at = i;
    for (int p = 1; p < pieces.Count(); ++p) {
      const QString& piece = pieces[p];
      if (Trim(piece).isEmpty()) continue;
      const qsizetype eq = piece.indexOf(u'=');
      ++at;
      lines.Insert(at, eq < 0 ? UpperCase(piece) : UpperCase(piece.left(eq)) + piece.mid(eq));
      deck_.LineOrigins.Insert(at, origin);
    }
  }
}

// The lines a generator definition made take the place of the line that
// defined them.
void TLabelRun::ReplaceExpandedLines() {
  TStringList lines, origins;
  for (int i = 0; i < deck_.Lines.Count(); ++i) {
    const QString line = Trim(deck_.Lines[i]);
    const QString origin = deck_.LineReference(i);
    const QString key = LineKey(line, origin);
    bool matched = false;
    for (int g = 0; g < generatedKeys_.size(); ++g) {
      if (generatedKeys_[g] != key) continue;
      lines.Add(generatedLines_[g]);
      origins.Add(deck_.LineOrigin(i));
      matched = true;
    }
    if (!matched) {
      lines.Add(line);
      origins.Add(deck_.LineOrigin(i));
    }
  }
  deck_.Lines = lines;
  deck_.LineOrigins = origins;
}
