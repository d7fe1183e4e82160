// Script-state directives: counters, dice, labels, tags, range offset and
// sequence pairing, random seed, the store switch, the working folder,
// directive flags and the LOG file. They draw nothing.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_Random.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"

namespace {

// The parameters of one state line, with the card they are read for.
class TStateLine {
 public:
  TStateLine(TDeck& deck, const QString& params, int card, bool byDeck)
      : deck_(deck), items_(SplitDelimited(params)), card_(card), byDeck_(byDeck) {
    range_ = deck.ApplyRangeOffset(items_.value(0));
  }

  int Count() const { return int(items_.size()); }
  // Item n (1 = the range) as written; empty when absent.
  QString Item(int n) const { return items_.value(n - 1); }
  bool InRange() const { return IsCardInRange(range_, card_, deck_.Run.DeckSize); }
  // The card's item of a "|" sequence.
  QString Picked(int n) const { return Pick(Item(n)); }
  QString Pick(const QString& text) const { return PickSequenceItem(range_, text, card_, byDeck_); }
  QString Substituted(const QString& text) const { return deck_.ApplyLabels(text, deck_.Counters); }
  // Picked when it holds "|", substituted when it holds braces.
  QString PickedIfSequence(int n) const {
    QString text = Item(n);
    if (text.contains(QLatin1Char('|'))) text = Pick(text);
    if (HasBraces(text)) text = Substituted(text);
    return text;
  }
  void SetRange(const QString& range) { range_ = range; }

 private:
  TDeck& deck_;
  QStringList items_;
  QString range_;
  int card_;
  bool byDeck_;
};

// A counter name: A..J, 0..9; -1 for any other first letter.
int CounterIndex(const QString& name) {
  if (name.isEmpty()) return -1;
  const QChar c = UpCase(name[0]);
  return c >= QLatin1Char('A') && c <= QLatin1Char('J') ? c.unicode() - u'A' : -1;
}

bool BuildingSingleCard(const TDeck& deck) { return deck.Host() && deck.Host()->BuildingSingleCard(); }

}  // namespace

bool TEngine::ExecCOUNTER(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  const TStateLine line(deck, params, card, deck.SequenceByDeck(lineIndex));
  if (!ignoreRange && !line.InRange()) return false;
  const QString name = line.Item(2);
  const int index = CounterIndex(name);
  if (index < 0) return true;
  const QString valueText = line.PickedIfSequence(3);
  const QString stepText = line.PickedIfSequence(4);
  const QString limitText = line.PickedIfSequence(5);
  if (name.size() == 1) {
    TarCounter& c = deck.Counters.IntCounters[index];
    c.Value = Round(EvalBracedExpression(valueText, deck.Counters));
    if (!stepText.isEmpty()) c.Step = Round(EvalBracedExpression(stepText, deck.Counters));
    if (!limitText.isEmpty()) {
      c.Limit = Round(EvalBracedExpression(limitText, deck.Counters));
      c.StartValue = c.Value;
    }
    c.IsDice = false;
    c.Defined = true;
    deck.AddCounterTrace(name, QString::number(c.Value), card);
  } else {
    TarCountfl& c = deck.Counters.FloatCounters[index];
    c.Value = EvalBracedExpression(valueText, deck.Counters);
    if (!stepText.isEmpty()) c.Step = EvalBracedExpression(stepText, deck.Counters);
    if (!limitText.isEmpty()) {
      c.Limit = EvalBracedExpression(limitText, deck.Counters);
      c.StartValue = c.Value;
    }
    c.IsDice = false;
    c.Defined = true;
    deck.AddCounterTrace(name, FloatToStrG(c.Value), card);
  }
  return true;
}

std::function<void(TDeck&, const QString&)> TEngine::CounterRunner() {
  return [this](TDeck& deck, const QString& params) { ExecCOUNTER(deck, params, 1, true, -1); };
}

bool TEngine::ExecDICE(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  const TStateLine line(deck, params, card, deck.SequenceByDeck(lineIndex));
  if (!ignoreRange && !line.InRange()) return false;
  const int index = CounterIndex(line.Item(2));
  if (index < 0) return true;
  TarCounter& c = deck.Counters.IntCounters[index];
  c.IsDice = true;
  c.DiceRange = line.Item(3);
  c.DiceNumber = line.Count() >= 4 ? line.Item(4) : QStringLiteral("1");
  c.Defined = true;
  if (line.Count() > 4)
    c.DiceFlags = ApplyDirectiveFlags(deck, QStringLiteral("DICE"), UpperCase(line.Picked(5)));
  if (line.Count() > 5) c.DiceDefault1 = StrToIntDef(Trim(line.Item(6)), 1);
  if (line.Count() > 6) c.DiceDefault2 = StrToIntDef(Trim(line.Item(7)), 1);
  if (line.Count() > 7) c.DiceReroll = StrToIntDef(Trim(line.Item(8)), 0);
  return true;
}

bool TEngine::ExecSET(TDeck& deck, const QString& params, int card, bool ignoreRange) {
  const TStateLine line(deck, params, card, deck.Run.BaseRange == 1);
  if (!ignoreRange && !line.InRange()) return false;
  const QString name = EnsureBrackets(UpperCase(line.Item(2)));
  deck.SetLabelValue(name, line.Substituted(line.Item(3)));
  return true;
}

bool TEngine::ExecTAG(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  // The range of a tag is always tested: a tag belongs to the cards it names.
  const TStateLine line(deck, params, card, deck.SequenceByDeck(lineIndex));
  if (!line.InRange()) return false;
  const QString name = line.Substituted(line.Picked(2));
  double value = 0;
  if (line.Count() >= 3) {
    const QString text = Trim(line.Pick(line.Substituted(line.Picked(3))));
    if (!TryStrToFloat(text, value)) value = 0;
  }
  deck.SetCardTag(card, name, value);
  return true;
}

void TEngine::ExecRANGE(TDeck& deck, const QString& params) {
  const QString text = SplitDelimited(params).value(0);
  deck.SetRangeOffset(Round(EvalBracedExpression(text, deck.Counters)));
}

bool TEngine::ExecBASERANGE(TDeck& deck, const QString& params, int card, bool ignoreRange) {
  const TStateLine line(deck, params, card, deck.Run.BaseRange == 1);
  if (!ignoreRange && !line.InRange()) return false;
  const QString word = UpperCase(Trim(line.Item(2)));
  if (word == QLatin1String("ON")) deck.SetBaseRange(1);
  else if (word == QLatin1String("OFF")) deck.SetBaseRange(2);
  return true;
}

bool TEngine::ExecSEEDRANGE(TDeck& deck, const QString& params, int card, bool ignoreRange) {
  const TStateLine line(deck, params, card, deck.Run.BaseRange == 1);
  if (!ignoreRange && !line.InRange()) return false;
  qint64 seed = 0;
  if (!TryStrToInt64(Trim(line.Item(2)), seed)) return true;
  if (seed != 0) {
    ProgramRandom().SetSeed(quint32(seed));
  } else {
    // A fresh seed is shown to the user (the main window's seed page), so
    // that the card can be made again.
    const quint32 fresh = ProgramRandom().Randomize();
    if (OnSeedDrawn) OnSeedDrawn(fresh);
  }
  return true;
}

bool TEngine::ExecSTORE(TDeck& deck, const QString& params, int card, bool ignoreRange) {
  const TStateLine line(deck, params, card, deck.Run.BaseRange == 1);
  if (!ignoreRange && !line.InRange()) return false;
  const QString word = UpperCase(Trim(line.Item(2)));
  if (word == QLatin1String("ON")) deck.SetStoreCards(true);
  else if (word == QLatin1String("OFF")) deck.SetStoreCards(false);
  return true;
}

void TEngine::ExecFOLDER(TDeck& deck, const QString& params) {
  // The deck's working folder changes; the process's folder never does.
  const QString scriptFolder = QFileInfo(deck.FileName).absolutePath();
  const QString written = SplitDelimited(params).value(0);
  const QString name = NormalizeSeparators(written);
  if (name.isEmpty() || IsDriveLetterPath(name)) return;
  const QString folder = QDir(scriptFolder).filePath(name);
  if (QFileInfo(folder).isDir()) deck.SetWorkFolder(QDir::cleanPath(folder));
}

bool TEngine::ExecFLAGS(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TStateLine line(deck, params, card, deck.SequenceByDeck(lineIndex));
  if (!ignoreRange) {
    line.SetRange(deck.ApplyLabels(deck.ApplyRangeOffset(line.Item(1)), deck.Counters));
    if (!line.InRange()) return false;
  }
  deck.SetLayerUsed(true);
  SetDirectiveFlags(deck, UpperCase(Trim(line.Picked(2))), UpperCase(Trim(line.Picked(3))));
  return true;
}

void TEngine::ExecLOG(TDeck& deck, const QString& params, int card, int lineIndex) {
  if (BuildingSingleCard(deck)) return;
  const TStateLine line(deck, params, card, deck.SequenceByDeck(lineIndex));
  if (!line.InRange()) return;
  QString file = line.Picked(2);
  if (file.contains(QLatin1Char('{'))) file = line.Substituted(file);
  file = NormalizeSeparators(SanitizePath(file));
  // Relative names count from the deck's working folder, never the process's.
  if (!file.isEmpty() && QFileInfo(file).isRelative()) file = QDir(deck.WorkFolder).filePath(file);
  if (line.Count() == 2) {
    if (!file.isEmpty() && QFileInfo(file).isFile()) QFile::remove(file);
    return;
  }
  QString text = line.Pick(line.Substituted(line.Picked(3)));
  text = deck.ResolveColorsInText(text);
  if (file.isEmpty()) {
    LogPlain(text);
    return;
  }
  QString old;
  TTextFormat format;
  const bool exists = QFileInfo(file).isFile() && ReadTextFile(file, old, &format);
  if (text.compare(QLatin1String("Plyvane.log"), Qt::CaseInsensitive) == 0 && Log())
    text = Log()->Messages().join(format.lineBreak());
  QString content = old;
  if (exists && !content.isEmpty() && !content.endsWith(QLatin1Char('\n'))) content += format.lineBreak();
  content += text + format.lineBreak();
  const QString folder = QFileInfo(file).absolutePath();
  if (!QDir().mkpath(folder)) return;
  WriteTextFileAtomic(file, content, format);
}

void RegisterStateHandlers(TDispatchTable& table) {
  PV_REGISTER_B(table, COUNTER);
  PV_REGISTER_B(table, DICE);
  PV_REGISTER_B(table, TAG);
  PV_REGISTER_B(table, FLAGS);
  PV_REGISTER_C(table, SET);
  PV_REGISTER_C(table, SEEDRANGE);
  PV_REGISTER_C(table, BASERANGE);
  PV_REGISTER_C(table, STORE);
  PV_REGISTER_D(table, LOG);
  PV_REGISTER_F(table, RANGE);
  PV_REGISTER_F(table, FOLDER);
}
