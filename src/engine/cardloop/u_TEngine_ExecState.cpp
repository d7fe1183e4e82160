// Script-state directives: counters, dice, labels, tags, range offset and
// sequence pairing, random seed, the store switch, the working folder,
// directive flags and the LOG file. They draw nothing.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DirectiveParams.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_Random.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"

namespace {

// A counter name: A..J, 0..9; -1 for any other first letter.
int CounterIndex(const QString& name) {
  if (name.isEmpty()) return -1;
  const QChar c = UpCase(name[0]);
  return c >= QLatin1Char('A') && c <= QLatin1Char('J') ? c.unicode() - u'A' : -1;
}

// A COUNTER line run in `ctx`: the build's, or the deck's own for the
// play-test table's counter rules.
bool RunCounterLine(TLineContext& ctx, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams line(ctx, params, card, lineIndex);
  if (!line.Begin(ignoreRange)) return false;
  const QString name = line.Item(2);
  const int index = CounterIndex(name);
  if (index < 0) return true;
  const QString valueText = line.PickSubstitutedIfBraced(3);
  const QString stepText = line.PickSubstitutedIfBraced(4);
  const QString limitText = line.PickSubstitutedIfBraced(5);
  if (name.size() == 1) {
    TarCounter& c = ctx.Values().Counters.IntCounters[index];
    c.Value = Round(EvalBracedExpression(valueText, ctx.Values().Counters));
    if (!stepText.isEmpty()) c.Step = Round(EvalBracedExpression(stepText, ctx.Values().Counters));
    if (!limitText.isEmpty()) {
      c.Limit = Round(EvalBracedExpression(limitText, ctx.Values().Counters));
      c.StartValue = c.Value;
    }
    c.IsDice = false;
    c.Defined = true;
    ctx.AddCounterTrace(name, QString::number(c.Value), card);
  } else {
    TarCountfl& c = ctx.Values().Counters.FloatCounters[index];
    c.Value = EvalBracedExpression(valueText, ctx.Values().Counters);
    if (!stepText.isEmpty()) c.Step = EvalBracedExpression(stepText, ctx.Values().Counters);
    if (!limitText.isEmpty()) {
      c.Limit = EvalBracedExpression(limitText, ctx.Values().Counters);
      c.StartValue = c.Value;
    }
    c.IsDice = false;
    c.Defined = true;
    ctx.AddCounterTrace(name, FloatToStrG(c.Value), card);
  }
  return true;
}

}  // namespace

bool TEngine::ExecCOUNTER(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  return RunCounterLine(Line(), params, card, ignoreRange, lineIndex);
}

std::function<void(TDeck&, const QString&)> TEngine::CounterRunner() {
  // The table is a window: its rules change the deck's own counters, also
  // while a build lets its events in.
  return [](TDeck& deck, const QString& params) { RunCounterLine(deck.OwnLine(), params, 1, true, -1); };
}

bool TEngine::ExecDICE(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams line(Line(), params, card, lineIndex);
  if (!line.Begin(ignoreRange)) return false;
  const int index = CounterIndex(line.Item(2));
  if (index < 0) return true;
  TarCounter& c = Line().Values().Counters.IntCounters[index];
  c.IsDice = true;
  c.DiceRange = line.Item(3);
  c.DiceNumber = line.Has(4) ? line.Item(4) : QStringLiteral("1");
  c.Defined = true;
  if (line.Has(5)) c.DiceFlags = ApplyDirectiveFlags(BuildRun(), QStringLiteral("DICE"), UpperCase(line.Pick(5)));
  if (line.Has(6)) c.DiceDefault1 = StrToIntDef(Trim(line.Item(6)), 1);
  if (line.Has(7)) c.DiceDefault2 = StrToIntDef(Trim(line.Item(7)), 1);
  if (line.Has(8)) c.DiceReroll = StrToIntDef(Trim(line.Item(8)), 0);
  return true;
}

bool TEngine::ExecSET(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams line(Line(), params, card, lineIndex);
  if (!line.Begin(ignoreRange)) return false;
  const QString name = EnsureBrackets(UpperCase(line.Item(2)));
  Line().SetLabelValue(name, line.Substitute(line.Item(3)));
  return true;
}

bool TEngine::ExecTAG(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  // The range of a tag is always tested: a tag belongs to the cards it names.
  TDirectiveParams line(Line(), params, card, lineIndex);
  if (!line.Begin(false)) return false;
  const QString name = line.Substitute(line.Pick(2));
  double value = 0;
  if (line.Has(3)) {
    const QString text = Trim(line.PickText(line.Substitute(line.Pick(3))));
    if (!TryStrToFloat(text, value)) value = 0;
  }
  deck.SetCardTag(card, name, value);
  return true;
}

void TEngine::ExecRANGE(TDeck& deck, const QString& params) {
  const QString text = SplitDelimited(params).value(0);
  Line().Ranges().RangeOffset = Round(EvalBracedExpression(text, Line().Values().Counters));
}

bool TEngine::ExecBASERANGE(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams line(Line(), params, card, lineIndex);
  if (!line.Begin(ignoreRange)) return false;
  const QString word = UpperCase(Trim(line.Item(2)));
  if (word == QLatin1String("ON"))
    Line().Ranges().BaseRange = 1;
  else if (word == QLatin1String("OFF"))
    Line().Ranges().BaseRange = 2;
  return true;
}

bool TEngine::ExecSEEDRANGE(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams line(Line(), params, card, lineIndex);
  if (!line.Begin(ignoreRange)) return false;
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

bool TEngine::ExecSTORE(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams line(Line(), params, card, lineIndex);
  if (!line.Begin(ignoreRange)) return false;
  const QString word = UpperCase(Trim(line.Item(2)));
  if (word == QLatin1String("ON")) BuildRun().StoreCards = true;
  else if (word == QLatin1String("OFF")) BuildRun().StoreCards = false;
  return true;
}

void TEngine::ExecFOLDER(TDeck& deck, const QString& params, int /*card*/, int lineIndex) {
  // The deck's working folder changes; the process's folder never does. The
  // build starts in the folder of the last FOLDER line, so it goes where the
  // line's check went, which counted a relative folder from the folder in
  // effect there; a line the check did not see counts from the folder now.
  const std::optional<QString> checked = deck.LineFolder(lineIndex);
  const QString folder = checked ? *checked : FindFolder(deck.WorkFolder, SplitDelimited(params).value(0));
  if (!folder.isEmpty()) deck.SetWorkFolder(folder);
}

bool TEngine::ExecFLAGS(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  TDirectiveParams line(Line(), params, card, lineIndex);
  line.Read();
  if (!ignoreRange) {
    // The offset range has its labels substituted once more.
    const TLineContext::TLineRange read =
        Line().ReadLineRange(lineIndex, line.Item(1), TLineContext::TRangePart::LabelsAgain);
    line.SetRange(read.Text, read.Cards);
    if (!line.InRange()) return false;
  }
  Style().SetLayerUsed(true);
  SetDirectiveFlags(BuildRun(), UpperCase(Trim(line.Pick(2))), UpperCase(Trim(line.Pick(3))));
  return true;
}

void TEngine::ExecLOG(TDeck& deck, const QString& params, int card, int lineIndex) {
  if (BuildEvents().BuildingSingleCard()) return;
  TDirectiveParams line(Line(), params, card, lineIndex);
  if (!line.Begin(false)) return;
  TLogWrite write;
  write.LineIndex = lineIndex;
  write.Card = card;
  write.File = line.PickSubstitutedIfOpenBrace(2);
  write.File = NormalizeSeparators(SanitizePath(write.File));
  // Relative names count from the deck's working folder, never the process's.
  if (!write.File.isEmpty() && QFileInfo(write.File).isRelative())
    write.File = QDir(deck.WorkFolder).filePath(write.File);
  write.Delete = line.Count() == 2;
  if (!write.Delete) {
    write.Text = line.PickText(line.Substitute(line.Pick(3)));
    write.Text = Line().ResolveColorsInText(write.Text);
  }
  // A card drawn silently reads what the line reads, and writes nothing.
  if (BuildRun().Silent) return;
  // A line for the build log goes there at once: a copy of the program
  // hands its log lines over in their order anyway.
  if (write.File.isEmpty()) {
    if (!write.Delete) LogPlain(write.Text);
    return;
  }
  if (BuildRun().LogJournal)
    BuildRun().LogJournal(write);
  else
    WriteLog(deck, write);
}

void TEngine::WriteLog(TDeck& deck, const TLogWrite& write) {
  const QString& file = write.File;
  const QString refusal = OutputRefusal(file);
  if (!refusal.isEmpty()) {
    NoteOutputFailed();
    SetEngineText(deck.LineOrigin(write.LineIndex));
    LogLine(QStringLiteral("LOG: ") + refusal);
    return;
  }
  if (write.Delete) {
    if (QFileInfo(file).isFile()) QFile::remove(file);
    return;
  }
  QString text = write.Text;
  QString old;
  TTextFormat format;
  const bool exists = QFileInfo(file).isFile() && ReadTextFile(file, old, &format);
  // A file keeps the line ends it has; a new one, or one without a line end
  // yet, ends its lines as a Linux text file does.
  if (!old.contains(u'\n') && !old.contains(u'\r')) format.lineEnding = TLineEnding::Lf;
  if (IsBuildLogText(text) && Log()) text = Log()->Messages().join(format.lineBreak());
  QString content = old;
  if (exists && !content.isEmpty() && !content.endsWith(QLatin1Char('\n'))) content += format.lineBreak();
  content += text + format.lineBreak();
  // The whole file is written anew and put in place only when whole: a full
  // disk leaves the old log as it was, never a cut-off tail.
  QString error;
  if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !WriteTextFileAtomic(file, content, format, &error)) {
    SetEngineText(deck.LineOrigin(write.LineIndex));
    LogLine(OutputNotSaved(file) + (error.isEmpty() ? QString() : u' ' + error));
    return;
  }
  LogPlain(OutputSaved(file));
}

bool IsBuildLogText(const QString& text) {
  return text.compare(QLatin1String("Plyvane.log"), Qt::CaseInsensitive) == 0;
}

void RegisterStateHandlers(TDispatchTable& table) {
  PV_REGISTER_B(table, COUNTER);
  PV_REGISTER_B(table, DICE);
  PV_REGISTER_B(table, TAG);
  PV_REGISTER_B(table, FLAGS);
  PV_REGISTER_B(table, SET);
  PV_REGISTER_B(table, SEEDRANGE);
  PV_REGISTER_B(table, BASERANGE);
  PV_REGISTER_B(table, STORE);
  PV_REGISTER_D(table, LOG);
  PV_REGISTER_F(table, RANGE);
  PV_REGISTER_D(table, FOLDER);
}
