// The main window's configuration, about and placeholders windows.
#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextBlock>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_FileAssociation.h"
#include "foundation/u_IniFile.h"
#include "mainwindow/u_EditorAssistUi.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_HelpPages.h"
#include "ui/u_LogWidgets.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_SharedDialogs.h"
#include "ui/u_frmDeckCompare.h"
#include "ui/u_frmHelp.h"
#include "ui/u_frmInfo.h"
#include "ui/u_frmPlaceholders.h"
#include "ui/u_frmSetup.h"
#include "ui/u_frmSmallDialogs.h"

namespace {

// The Chrome the HTML engines 2 and 3 can run: Debian's chromium first.
QString InstalledChrome() {
  // The order is the preference: the first name found on the search path wins, so with both
  // chromium and google-chrome installed the chromium path is returned. None found gives an empty
  // string.
  for (const char* name : {"chromium", "chromium-browser", "google-chrome", "chrome"}) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!path.isEmpty()) return path;
  }
  return QString();
}

}  // namespace

// The dialog works through two sets of callbacks: the services act for it while it is open, the
// targets say where its values are read from and written to. Cancelling returns before any value
// is applied, but what a service has already done, such as the options set by ResetHints or
// DefaultPreviewWidths, is not taken back.
void TfrmMain::ShowSetup() {
  TSetupServices services;
  services.PickColor = [this](const QString& color) { return uiHost_.ChooseColor(color); };
  services.OpenExe = [this](const QString& start) { return dialogs_->OpenExeDialog(start); };
  services.Message = [this](const QString& text) { uiHost_.ShowMessage(text); };
  services.Ask = [this](const QString& question) { return uiHost_.Ask(question, TUiButtons::YesNo) == TUiAnswer::Yes; };
  services.ConvertComments = [this](QChar from, QChar to) {
    TScriptEditor* editor = CurrentEditor();
    if (!editor) return;
    bool changed = false;
    const QString text = ConvertCommentMarks(editor->Text(), from, to, &changed);
    // An unchanged script is left alone, so that a conversion with nothing to convert does not
    // replace the editor's text.
    if (!changed) return;
    editor->ReplaceWholeText(text);
  };
  services.RegisterExtension = [] { RegisterVozExtension(); };
  services.SaveKeys = [this] {
    if (assist_) assist_->SaveKeys();
  };
  services.ResetHints = [this] {
    SetOption(QStringLiteral("hints_log"), QString(20, QLatin1Char('0')));
    if (assist_) assist_->ResetHints();
  };
  services.DefaultPreviewWidths = [this] {
    for (const char* key : {"wid_mem_preview", "wid_img_preview", "wid_clb_preview"})
      SetOption(QString::fromLatin1(key), QStringLiteral("15"));
  };
  services.DefaultRtfEditor = [] { return ExecutableForExtension(QStringLiteral(".rtf")); };
  services.DefaultChrome = [] { return InstalledChrome(); };
  services.RunModal = [this](QDialog& dialog) { return uiHost_.RunModal(dialog); };

  TSetupTargets targets;
  targets.GetMainOption = [this](const QString& key) { return Option(key); };
  targets.SetMainOption = [this](const QString& key, const QString& value) { SetOption(key, value); };
  targets.DataModule = &DMBase();

  TfrmSetup dialog(services, this);
  dialog.SetValues(ReadSetupValues(targets));
  uiHost_.RunModal(dialog);
  if (!dialog.Confirmed()) return;
  const TSetupValues values = dialog.Values();
  // A failed write is only reported. The steps below still run, so the window takes over the
  // values for this session.
  if (!ApplySetupValues(values, targets))
    uiHost_.ShowMessage(QStringLiteral("Unable to write the settings file <") + SettingsFileName() + QLatin1Char('>'),
                        TUiMessageKind::Error);
  // The keys written on OK that the window also reads while it runs.
  for (const char* key : {"vbbuttons", "last_work"})
    SetOption(QString::fromLatin1(key), values.value(QString::fromLatin1(key)));
  // A missing or non-numeric value becomes 0 here.
  dialogs_->DefExt = values.value(QStringLiteral("def_ext")).toInt();
  // Read back through the options, so this must come after the loop that stores "vbbuttons".
  SetValidateBuildButtons(IntOption(QStringLiteral("vbbuttons")));
  ConfigureScriptSyntax(syntax_, DMBase().CommentStyle);
  ApplyEditorColors();
  SetTagPanel(IntOption(QStringLiteral("tag_panel")));
  Action(QStringLiteral("actShowToolPanel"))->setChecked(BoolOption(QStringLiteral("tool_panel")));
  ApplyKeyScheme();
  const int buttonSize = IntOption(QStringLiteral("button_size"));
  // Zero or less leaves the buttons the fonts they have, as a point size must be positive. The
  // search goes down through nested panels, and changing a copy of each font keeps its family and
  // weight.
  if (buttonSize > 0)
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
      QFont f = b->font();
      f.setPointSize(buttonSize);
      b->setFont(f);
    }
  if (assist_) assist_->KeepCustomButtonsWhole();
}

// BuildValidatedDeck raises both build counters before the engine starts, so a build that fails
// counts too. Cards built ahead call the engine directly and do not.
void TfrmMain::ShowAbout() {
  TInfoFigures figures;
  figures.CardsBuilt = DMBase().CardsBuiltEver();
  figures.BuildsThisRun = buildsThisRun_;
  figures.BuildsEver = IntOption(QStringLiteral("run_global"));
  TfrmInfo info(figures, this);
  uiHost_.RunModal(info);
}

// ValidateScript calls this after each validation. The window is made at the first need and then
// reused, so it is cleared before the deck's files are added; otherwise the list would grow with
// every validation. It is shown without blocking, and a build waiting on the validation goes on.
void TfrmMain::ListPlaceholders(TDeck& deck) {
  if (!deck.Validated || deck.PlaceholderCount() == 0) return;
  if (!placeholders_) {
    placeholders_ = new TfrmPlaceholders(this);
    placeholders_->OpenPicture = [this](const QString& filter) {
      // Qt's file dialogs expect ";;" between name filters.
      return uiHost_.ChooseOpenFile(NameFiltersOf(filter).join(QStringLiteral(";;")), QString());
    };
    placeholders_->Message = [this](const QString& text) { uiHost_.ShowMessage(text, TUiMessageKind::Warning); };
  }
  placeholders_->Clear();
  placeholders_->SetDeck(&deck);
  for (int i = 0; i < deck.PlaceholderCount(); ++i) placeholders_->Add(deck.PlaceholderFile(i));
  placeholders_->show();
}

void TfrmMain::ShowKeywordHelp() {
  TScriptEditor* editor = CurrentEditor();
  const QStringList lines = editor ? editor->Lines() : QStringList();
  // With no editor the -1 fails the range check below, and an empty line is looked up.
  const int caret = editor ? editor->CaretLine() : -1;
  // F1 in the build log: the page of the directive its line is about.
  const QString keyword = meLog_ && meLog_->hasFocus()
                              ? HelpKeywordForLogLine(meLog_->textCursor().block().text(), lines)
                              : HelpKeywordForLine(caret >= 0 && caret < lines.size() ? lines[caret] : QString());
  if (!help_) help_ = new TfrmHelp(this);
  // When no page can be shown for the keyword, the editor's page opens instead.
  if (!help_->ShowHelp(keyword)) help_->ShowHelp(QStringLiteral("editor"));
}

void TfrmMain::ShowManual() {
  if (!help_) help_ = new TfrmHelp(this);
  help_->ShowHelp(QStringLiteral("language"));
}

void TfrmMain::ShowSymbolPicker() {
  TScriptEditor* editor = CurrentEditor();
  if (!editor) return;
  TfrmSymbol dialog(this);
  dialog.SetSymbolFont(Option(QStringLiteral("symbol_font")));
  dialog.SetSymbolStyle(IntOption(QStringLiteral("symbol_type")));
  uiHost_.RunModal(dialog);
  // An empty result ends here, so the remembered font and style change only when a symbol is
  // inserted.
  if (dialog.Result().isEmpty()) return;
  SetOption(QStringLiteral("symbol_font"), dialog.SymbolFont());
  SetOption(QStringLiteral("symbol_type"), QString::number(dialog.SymbolStyle()));
  editor->InsertAtCaret(dialog.Result());
}

void TfrmMain::ShowGotoLine() {
  TScriptEditor* editor = CurrentEditor();
  if (!editor) return;
  TfrmGoto dialog(this);
  dialog.SetLine(editor->CaretLine() + 1);
  uiHost_.RunModal(dialog);
  if (!dialog.Confirmed()) return;
  editor->setFocus();
  // The dialog counts lines from 1, the editor from 0: in a script of 200 lines, 500 is clamped to
  // 200 and goes to index 199. The inner max keeps the upper bound from falling below the lower,
  // which std::clamp does not allow.
  editor->GoToLine(std::clamp(dialog.Line(), 1, std::max(1, editor->blockCount())) - 1);
}

// The card changes while the dialog is still open, so the starting card is remembered and
// cancelling goes back to it. Refused while busy, since a running build uses the same store.
void TfrmMain::ShowGotoCard() {
  TDeck* d = CurrentDeck();
  TDMData* store = d ? d->Store() : nullptr;
  if (!store || store->IsEmpty() || busy_) return;
  const int before = CurrentCard();
  TfrmGotoCard dialog(this);
  dialog.SetLimits(1, std::max(1, d->Script.CardsCount));
  dialog.SetPosition(before);
  // The card store follows the bar at once.
  dialog.OnMove = [this, store](int card) {
    store->LocateCard(card);
    // The preview window's buttons are left out while the bar moves; the call after the dialog
    // closes brings them up to date.
    UpdateNavigation(false);
  };
  uiHost_.RunModal(dialog);
  if (!dialog.Confirmed()) store->LocateCard(before);
  UpdateNavigation(true);
}

void TfrmMain::ShowDeckCompare(bool on) {
  if (!compare_) {
    compare_ = new TfrmDeckCompare(this);
    // Closing the window releases the button, which hides and clears it.
    connect(compare_, &QDialog::finished, this, [this] { Action(QStringLiteral("actCompare"))->setChecked(false); });
  }
  if (!on) {
    compare_->Clear();
    // Hiding a dialog does not emit finished, so this does not come back through the connection
    // above.
    compare_->hide();
    return;
  }
  FillDeckCompare(true);
  compare_->show();
}

// Runs after a deck build. A hidden window is skipped because ShowDeckCompare fills it afresh when
// it opens.
void TfrmMain::RefreshDeckCompare() {
  if (compare_ && compare_->isVisible()) FillDeckCompare(false);
}

void TfrmMain::FillDeckCompare(bool atFirst) {
  compare_->Clear();
  for (const auto& deck : decks_) {
    // A deck not built yet has no card size: a square column.
    const int w = deck->CardPixelWidth(), h = deck->CardPixelHeight();
    // The ratio is height to width: 750 by 1050 pixels gives 1.4. Without the cast to double the
    // integer division would give 1.
    compare_->AddColumn(deck->Store(), w > 0 && h > 0 ? double(h) / w : 1.0,
                        deck->FileName.isEmpty() ? QStringLiteral("New deck") : QFileInfo(deck->FileName).fileName(),
                        atFirst);
  }
}
