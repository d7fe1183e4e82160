// The Validate command: resets the deck, copies the script into the working
// lines, runs the passes in their fixed order, offers to create missing
// linked files, runs the directive checker and marks the deck valid or not.

#include <QFileInfo>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/validate/u_FileRoles.h"
#include "engine/validate/u_LinkPassValidation.h"
#include "engine/validate/u_ValidateSeams.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_CopyBudget.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Paths.h"
#include "foundation/u_Random.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_TLog.h"
#include "playtest/model/u_TTableModel.h"

namespace {

// frame_inception repeats the second label step; a setting far beyond any
// real nesting of frame functions would only make validation crawl.
constexpr int kMaxLabelRepeats = 100;

IValidationUi& NoValidationUi() {
  static IValidationUi ui;
  return ui;
}

// The reset table of a validation. The deck's own reset covers most of it;
// the page flags E and O, the gap line and the border guide offsets are not
// part of the page defaults, yet a script that no longer sets them must not
// keep them from an earlier run.
void ResetDeck(TDeck& deck) {
  deck.ResetForValidation();
  deck.SetPageNoGuidesEven(false);
  deck.SetPageNoGuidesOdd(false);
  deck.SetGapLine(false);
  deck.SetBorderGuideOffsetX(0);
  deck.SetBorderGuideOffsetY(0);
  deck.SetBorderGapOffsetX(0);
  deck.SetBorderGapOffsetY(0);
  deck.SetBorderGuideThickness(0);
  deck.RenderList.Clear();
}

void ReadCommentSettings() {
  TDMBase& base = DMBase();
  const QString main = QStringLiteral("main");
  base.SetCommentStyle(ReadSetting(main, QStringLiteral("def_rem"), 1));
  base.SetCustomComment(ReadSettingString(main, QStringLiteral("cust_rem"), QString()));
  base.SetInlineComment(ReadSettingBool(main, QStringLiteral("inline_comment"), true));
}

// A seed drawn from the clock is shown to the user, so that a run worth
// keeping can be repeated.
void SeedRandom(TEngine& engine) {
  const int seed = DMBase().RandomSeed;
  if (seed != 0) {
    ProgramRandom().SetSeed(quint32(seed));
    return;
  }
  const quint32 drawn = ProgramRandom().Randomize();
  if (engine.OnSeedDrawn) engine.OnSeedDrawn(drawn);
}

void SaveStageCopy(const TDeck& deck, int stage) {
  if (!DMBase().SaveIntermediate || deck.WorkFolder.isEmpty()) return;
  const QString file = StageCopyFileName(deck, stage);
  if (file.isEmpty()) return;
  deck.WriteLinesFile(file);
}

// Eleven rows, each the header items joined by the separator.
bool CreateCsvTemplate(const QString& file, const QString& header, const QString& separator) {
  QStringList items = SplitDelimited(header);
  for (QString& item : items) item = QuoteIfNeeded(item);
  const QString row = items.join(separator.isEmpty() ? QStringLiteral(",") : separator);
  // A new file: its lines end as TTextFormat's do (LF, as on Linux).
  const TTextFormat format;
  QString text;
  for (int i = 0; i < 11; ++i) text += row + format.lineBreak();
  return WriteTextFileAtomic(file, text, format) && QFileInfo::exists(file);
}

// Missing linked files the first link step queued: each is offered for
// creation, with the labels the script used but did not define as header.
void OfferMissingLinkFiles(TEngine& engine, TValidation& run) {
  TDeck& deck = run.Deck;
  for (const QString& file : run.CsvFilesToCreate) {
    if (!engine.BuildEvents().AskYesNo(QStringLiteral("CSV file <") + file +
                                       QStringLiteral("> not found, do you want to create it?")))
      continue;
    if (CreateCsvTemplate(file, deck.MissingLabelsText(), deck.Link.LinkSep)) {
      run.Add(QStringLiteral("Created CSV file <") + file + QLatin1Char('>'));
    } else {
      run.Add(QStringLiteral("Unable to create CSV file <") + file + QLatin1Char('>'));
    }
  }
  for (int i = 0; i < run.SheetFilesToCreate.size(); ++i) {
    const QString& file = run.SheetFilesToCreate[i];
    if (!engine.BuildEvents().AskYesNo(QStringLiteral("Spreadsheet file <") + file +
                                       QStringLiteral("> not found, do you want to create it?")))
      continue;
    const QString sheet = i < run.SheetNamesToCreate.size() ? run.SheetNamesToCreate[i] : QString();
    if (engine.LinkPass().CreateSpreadsheetTemplate(file, sheet, deck.MissingLabelsText()) &&
        QFileInfo::exists(file)) {
      run.Add(QStringLiteral("Created spreadsheet <") + file + QLatin1Char('>'));
    } else {
      run.Add(QStringLiteral("Unable to create spreadsheet <") + file + QLatin1Char('>'));
    }
  }
}

void JumpToFirstError(const TValidation& run) {
  if (run.FirstErrorLine < 0) return;
  run.Ui().JumpToLine(run.FirstErrorLine, !run.Engine.BuildEvents().BuildingSingleCard());
}

// The passes in their fixed order; the first that fails ends the chain.
bool RunValidationPasses(TEngine& engine, TValidation& run) {
  TDeck& deck = run.Deck;
  auto stage = [&](int n) {
    run.Stage = n;
    SaveStageCopy(deck, n);
  };
  stage(kStagePrescan);
  if (!engine.PrescanScript(run)) return false;
  stage(kStageVisual);
  if (!engine.ValidateVisualBlocks(run)) return false;
  stage(kStageSections);
  if (!engine.ValidateSections(run)) return false;
  stage(kStageIncludes1);
  if (!engine.ExpandIncludes(run, 1)) return false;
  stage(kStageFrameBlocks);
  if (!engine.ValidateFrameBlocks(run)) return false;
  stage(kStageLink1);
  if (!engine.LinkPass().Run(run, 1, true, run.LinkCounts[0])) return false;
  stage(kStageMacros);
  if (!engine.ValidateMacros(run)) return false;
  stage(kStageLink2);
  if (!engine.LinkPass().Run(run, 1, false, run.LinkCounts[1])) return false;
  stage(kStageInputs);
  if (!engine.ValidateInputs(run)) return false;
  stage(kStageLabels1);
  if (!engine.ValidateLabels(run, 1)) return false;
  stage(kStageIncludes2);
  if (!engine.ExpandIncludes(run, 2)) return false;
  stage(kStageFinal);
  if (!engine.LinkPass().Run(run, 2, false, run.LinkCounts[2])) return false;
  const int repeats = std::min(deck.Script.FrameInception - 1, kMaxLabelRepeats);
  for (int i = 0; i < repeats; ++i) {
    stage(kStageFinal);
    if (!engine.ValidateLabels(run, 2)) return false;
  }
  return true;
}

}  // namespace

QString StageCopyFileName(const TDeck& deck, int stage) {
  if (deck.FileName.isEmpty()) return QString();
  const QString name = QString::number(stage).leftJustified(3, QLatin1Char('0')) + QLatin1Char('_') +
                       ExtractFileName(deck.FileName);
  return ExtractFilePath(deck.FileName) + name;
}

void TEngine::SetValidationUi(IValidationUi* ui) {
  validationUi_ = ui;
}

IValidationUi& TEngine::ValidationUi() const {
  return validationUi_ ? *validationUi_ : NoValidationUi();
}

void TEngine::SetLinkPass(ILinkPass* pass) {
  linkPass_ = pass;
}

ILinkPass& TEngine::LinkPass() const {
  return linkPass_ ? *linkPass_ : ProgramLinkPass();
}

void TEngine::ValidateDeck(TDeck& deck) {
  ValidateDeck(deck, deck.Editor() ? deck.Editor()->Text() : QString());
}

void TEngine::ValidateDeck(TDeck& deck, const QString& script) {
  TValidation run(*this, deck);
  // Loops the evaluator stops are reported on the line being read.
  const TScriptLogScope scriptLog([this](const QString& line) { LogLine(line); });
  ForgetExpressionWarnings();
  IValidationUi& ui = ValidationUi();
  DMBase().ResetMarkers();
  // The virtual table works on this deck and takes its records afresh.
  TTableModel& table = ProgramTable();
  table.SetDeck(&deck);
  table.ClearDeckInfos();
  table.ClearTokenInfos();
  table.ClearDrawInfos();
  ResetDeck(deck);
  BeginRunFiles(deck.FileName, deck.OutputFolder);
  ResetPlyvaneCopies();
  if (log_) log_->Clear();
  deck.Status().SetBuildAfterValidate(false);
  deck.LoadLines(script);
  run.ScriptLines = deck.Lines.ToQStringList();
  ReadCommentSettings();
  SeedRandom(*this);
  ui.HidePlaceholders();
  SetValid(true);

  // The labels are worked out in two steps, and again for FRAMEREC: each
  // message is given once.
  struct TLogOnceScope {
    TEngine& Engine;
    explicit TLogOnceScope(TEngine& engine) : Engine(engine) { Engine.SetLogOnce(true); }
    ~TLogOnceScope() { Engine.SetLogOnce(false); }
  } logOnce(*this);
  const bool passed = RunValidationPasses(*this, run);
  // Before any output is written, every file the lines name for reading; a
  // writer aimed at one of them by a literal name is an error of its line,
  // and the output counts as not written.
  for (const TWriteRefusal& refusal : NoteScriptReads(deck)) {
    if (!passed) break;
    NoteOutputFailed();
    run.ValidationError(refusal.Message, refusal.Line);
  }

  // The linked card count stands whether the passes succeeded or not.
  const int linked = std::max({run.LinkCounts[0], run.LinkCounts[1], run.LinkCounts[2]});
  if (linked > 0) {
    deck.SetLinkedCount(linked);
    deck.SetLinkedSize(linked);
  } else {
    deck.SetLinkedCount(deck.Script.LinkedSize);
  }
  OfferMissingLinkFiles(*this, run);

  bool valid = false;
  if (passed) {
    CheckDirectives(run);
    valid = run.Valid();
    if (valid) {
      run.SetStatus(QStringLiteral("Deck valid"));
      ui.SetLabelErrorSearch(false);
      if (deck.MissingImages.Count() > 0) ui.ShowPlaceholders(deck, deck.MissingImages.ToQStringList());
    } else {
      run.Add(QStringLiteral("Deck not valid"));
      JumpToFirstError(run);
    }
  } else {
    JumpToFirstError(run);
  }
  deck.FinishValidation(valid, ValidationUsedFilesText(deck));
}

