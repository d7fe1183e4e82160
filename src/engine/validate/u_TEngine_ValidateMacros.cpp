// Stages 6, 8, 9 and 11: MACRO blocks expanded into their calls, INPUT
// lines turned into label lines, and the label steps.

#include <QPoint>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/validate/u_ValidateLines.h"
#include "engine/validate/u_ValidateSeams.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_BuildGuard.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"

namespace {

// A macro whose expansion calls macros again is expanded in further rounds;
// a chain of calls this deep can only be a loop that the chain test missed.
constexpr int kMaxMacroRounds = 1000;
// Macros that call other macros many times each multiply their lines; a
// script that grows past this many lines is stopped.
constexpr int kMaxMacroLines = 1000000;

struct TMacro {
  QString Name;  // upper case
  QString ParamText;
  QStringList Body;
  QStringList BodyOrigins;
};

// A kept line with the macros whose expansion produced it.
struct TMacroLine {
  QString Text;
  QString Origin;
  QStringList Chain;
};

// One body line with the call's arguments put in place of the parameter
// specifications: "(name)default" items after the macro's name.
QString ExpandMacroLine(const QString& bodyLine, const TStringList& specs, const TStringListD& args) {
  QString line = bodyLine;
  for (int i = 1; i < specs.Count(); ++i) {
    const QString& spec = specs[i];
    const TPairPos pair = FindInnermostPair(spec, QStringLiteral("("), QStringLiteral(")"));
    if (!pair.Found()) continue;
    const QString placeholder = spec.mid(pair.start - 1, pair.end);
    const QString def = spec.mid(pair.end);
    QString value = def;
    if (i <= args.Count()) {
      const QString& arg = args[i - 1];
      if (!arg.isEmpty() || def.isEmpty()) value = QuoteIfNeeded(arg);
    }
    line.replace(placeholder, value);
  }
  return line;
}

const QString kParametersSection = QStringLiteral("Parameters");

}  // namespace

bool TEngine::ValidateMacros(TValidation& run) {
  TDeck& deck = run.Deck;
  run.SetStatus(QStringLiteral("Validating macros..."));
  deck.ClearMacroData();

  QList<TMacro> macros;
  QList<TMacroLine> kept;
  bool open = false;
  int openLine = -1;  // the MACRO line of the open macro
  for (int k = 0; k < deck.Lines.Count(); ++k) {
    const QString& line = deck.Lines[k];
    if (DMBase().IsCommentLine(line)) continue;
    const TScriptLine split = SplitScriptLineUpper(line);
    if (split.Keyword == QLatin1String("MACRO")) {
      if (open) {
        run.AddAtLine(QStringLiteral("Macro already started, validation aborted"), k);
        return false;
      }
      const TStringListD params = SplitParameters(split.Parameters);
      if (params.Count() == 0) {
        run.AddAtLine(QStringLiteral("Macro without name, validation aborted"), k);
        return false;
      }
      // Calls take the first block of a name, so a second block of the same
      // name could never run: it is refused rather than silently unused.
      const QString name = UpperCase(params[0]);
      for (const TMacro& m : macros) {
        if (m.Name != name) continue;
        run.AddAtLine(QStringLiteral("Macro <") + name + QStringLiteral("> already defined, validation aborted"), k);
        return false;
      }
      macros.append({name, split.Parameters, {}, {}});
      open = true;
      openLine = k;
    } else if (split.Keyword == QLatin1String("END")) {
      if (!open) {
        run.AddAtLine(QStringLiteral("Macro not started, validation aborted"), k);
        return false;
      }
      open = false;
    } else if (open) {
      macros.last().Body.append(line);
      macros.last().BodyOrigins.append(deck.LineOrigin(k));
    } else {
      kept.append({line, deck.LineOrigin(k), {}});
    }
  }
  if (open) {
    run.AddAtLine(QStringLiteral("Macro not terminated, validation aborted"), openLine);
    return false;
  }

  // The deck keeps the macros: names, and per macro its parameter text and
  // body lines in one list, with the span they take there.
  for (const TMacro& m : macros) {
    deck.MacroNames.Add(m.Name);
    const int start = deck.MacroBodies.Count();
    deck.MacroBodies.Add(m.ParamText);
    deck.MacroParams.Add(m.ParamText);
    for (const QString& body : m.Body) deck.MacroBodies.Add(body);
    deck.MacroLines.append(QPoint(start, deck.MacroBodies.Count() - 1));
  }

  auto findMacro = [&](const QString& keyword) -> const TMacro* {
    for (const TMacro& m : macros)
      if (m.Name == keyword) return &m;
    return nullptr;
  };
  for (int round = 0;; ++round) {
    bool expanded = false;
    QList<TMacroLine> next;
    for (const TMacroLine& line : kept) {
      const TScriptLine split = SplitScriptLineUpper(line.Text);
      const TMacro* macro = macros.isEmpty() ? nullptr : findMacro(split.Keyword);
      if (!macro) {
        next.append(line);
        continue;
      }
      if (line.Chain.contains(macro->Name) || round >= kMaxMacroRounds) {
        if (TLog* log = run.Log())
          log->AddLineMessage(
              QStringLiteral("Macro <") + macro->Name + QStringLiteral("> calls itself, validation aborted"),
              line.Origin);
        return false;
      }
      const TStringListD args = SplitParameters(split.Parameters);
      TStringList specs;
      specs.SetCommaText(macro->ParamText);
      QStringList chain = line.Chain;
      chain.append(macro->Name);
      if (next.size() + macro->Body.size() > kMaxMacroLines) {
        if (TLog* log = run.Log())
          log->AddLineMessage(QStringLiteral("Too many lines from macros, validation aborted"), line.Origin);
        return false;
      }
      for (int b = 0; b < macro->Body.size(); ++b)
        next.append({ExpandMacroLine(macro->Body[b], specs, args), macro->BodyOrigins[b], chain});
      expanded = true;
    }
    kept = next;
    if (!expanded) break;
  }

  deck.Lines.Clear();
  deck.LineOrigins.Clear();
  for (const TMacroLine& line : kept) {
    deck.Lines.Add(line.Text);
    deck.LineOrigins.Add(line.Origin);
  }
  return true;
}

bool TEngine::ValidateInputs(TValidation& run) {
  TDeck& deck = run.Deck;
  run.SetStatus(QStringLiteral("Validating input..."));
  TInputRequest request;
  request.AnswersFile = deck.AnswersFile();
  request.ScriptFileName = deck.FileName;
  QList<int> rowLines;
  for (int k = 0; k < deck.Lines.Count(); ++k) {
    const QString& line = deck.Lines[k];
    if (DMBase().IsCommentLine(line)) continue;
    const TScriptLine split = SplitScriptLineUpper(line);
    const QString& key = split.Keyword;
    int minCount = 0;
    int maxCount = 0;
    if (key == QLatin1String("INPUTTEXT")) {
      minCount = 3;
      maxCount = INT_MAX;
    } else if (key == QLatin1String("INPUTCHOICE") || key == QLatin1String("INPUTLIST")) {
      minCount = maxCount = 4;
    } else if (key == QLatin1String("INPUTNUMBER")) {
      minCount = maxCount = 5;
    } else {
      continue;
    }
    TStringListD params = SplitParameters(split.Parameters);
    if (params.Count() < minCount || params.Count() > maxCount) {
      run.AddAtLine(WrongDirectiveText(key, line), k);
      return false;
    }
    if (key == QLatin1String("INPUTNUMBER")) {
      for (int p = 2; p <= 4; ++p) {
        int number = 0;
        if (!TryStrToInt(params[p], number)) {
          run.AddAtLine(params[p] + QStringLiteral(" is not a valid number: ") + line, k);
          return false;
        }
        // Blanks after a number go, as the splitting drops those before it.
        params.Put(p, TrimRight(params[p]));
      }
    }
    TInputRow row;
    row.Name = params[0];
    row.Prompt = params[1];
    row.Value = request.AnswersFile.isEmpty()
                    ? params[2]
                    : ReadIniString(request.AnswersFile, kParametersSection, row.Name, params[2]);
    row.LineIndex = QString::number(k);
    if (key == QLatin1String("INPUTTEXT") && params.Count() > 3) row.Buttons = params[3];
    if (key == QLatin1String("INPUTCHOICE")) row.RadioItems = params[3];
    if (key == QLatin1String("INPUTLIST")) row.ListItems = params[3];
    if (key == QLatin1String("INPUTNUMBER")) {
      row.Minimum = params[3];
      row.Maximum = params[4];
    }
    request.Rows.append(row);
    rowLines.append(k);
  }
  if (request.Rows.isEmpty()) return true;

  // A single-card build asks nobody: the stored answers stand as confirmed,
  // and become label lines exactly as confirmed answers do, so that the
  // window's card and the command line read the same lines.
  IBuildEvents& events = BuildEvents();
  const bool asked = !events.BuildingSingleCard();
  QStringList stored;
  for (const TInputRow& row : request.Rows) stored.append(row.Value);
  TInputAnswers answers;
  if (asked) {
    // The dialog's preview draws the card with the answers while this waits.
    const TBuildGuard::TUserWait wait;
    answers = events.AskInputs(request);
  } else {
    answers = ConfirmedInputAnswers(stored, false);
  }
  if (!answers.Confirmed) {
    run.Add(QStringLiteral("Input dialog canceled"));
    // The status line ends on why validation stopped, not on its last step.
    run.SetStatus(QStringLiteral("Input dialog canceled"));
    return false;
  }
  // Without a person to answer, the rows keep their answers and the answers
  // file is left as it is.
  const bool answered = asked && events.IsInteractive() && !request.AnswersFile.isEmpty();
  for (int i = 0; i < request.Rows.size(); ++i) {
    const QString value = i < answers.Values.size() ? answers.Values[i] : request.Rows[i].Value;
    deck.Lines.Put(rowLines[i], AddSquareBrackets(request.Rows[i].Name) + QLatin1Char('=') + value);
    if (answered && i < answers.Texts.size())
      WriteIniString(request.AnswersFile, kParametersSection, request.Rows[i].Name, answers.Texts[i],
                     TIniQuoting::Blanks);
  }
  deck.Status().SetBuildAfterValidate(answers.BuildAfter);
  return true;
}

bool TEngine::ValidateLabels(TValidation& run, int step) {
  TDeck& deck = run.Deck;
  run.SetStatus(step == 1 ? QStringLiteral("Validating labels (step 1)...")
                          : QStringLiteral("Validating labels (step 2)..."));
  deck.Ranges().AutoRangeLast = 0;
  deck.Ranges().AutoRangeExpr = QStringLiteral("0");
  deck.Values().RangeSubs.Clear();
  deck.SetLabelMerge(false);
  if (step == 1) deck.ClearLabelPass();

  // The first step only prepares the labels: what fails there is run again,
  // and reported, by the second. (The label code counts its steps from 0.)
  // The label pass starts from a valid flag of its own, and a failure of the
  // first step forgets the label functions' errors; neither makes a deck an
  // earlier pass found invalid (a refused link option) valid again. The frame
  // functions run in the first step only: their errors stand, and end the
  // second step as any other function's error does.
  const bool validBefore = run.Valid();
  auto failed = [&](const QString& message) {
    if (step == 1) {
      run.SetValid(validBefore && !run.FrameFunctionFailed);
      return true;
    }
    run.Add(message);
    return false;
  };
  if (step == 1) run.FrameFunctionFailed = false;
  if (!JoinMultiLineValues(deck, step - 1)) return failed(QStringLiteral("Invalid multi-line, validation aborted"));
  const bool labelled = LabelPass(deck, step - 1, &run) && !(step == 2 && run.FrameFunctionFailed);
  if (!validBefore) run.SetValid(false);
  if (!labelled) return failed(QStringLiteral("Invalid labels, validation aborted"));
  if (!DMBase().NoShowScript) {
    const QList<TFrameVariant> variants = deck.Frames.Variants();
    for (int i = 0; i < deck.Lines.Count(); ++i) {
      const QString line = GuillemetsToBrackets(deck.Lines[i]);
      const QString origin = deck.LineReference(i);
      run.AddWithPrefix(line, origin);
      for (const int k : deck.Frames.VariantsInLine(line)) {
        const TFrameVariant& v = variants[k];
        QString copy = line;
        run.AddWithPrefix(copy.replace(v.Marker, v.Coords), origin);
      }
    }
  }
  run.SetStatus(QStringLiteral("Labels OK"));
  return true;
}
