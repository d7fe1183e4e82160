// New decks from the new-deck wizard and from the script library, and the
// automatic layout of a deck's linked fields.
#include <QAction>
#include <QTextBlock>
#include <QTextCursor>

#include "deck/u_TDeck.h"
#include "mainwindow/u_EditorAssistUi.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_SharedDialogs.h"
#include "visual/u_frmWizLib.h"
#include "visual/u_frmWizNew.h"

// Wires the new-deck and layout commands to their handlers, where the three layout flags are
// colour, random and inverted, in that order. The wizard and the library both end in
// StartDeckWithLines, which swaps the current tab's deck for the lines they return. AutoLayout
// instead keeps the script and appends lines built from the validated deck. Since the handlers
// give up while busy_ is set, and the two dialogs also when AskSaveChanges returns false, a
// refusal leaves the deck untouched.
void TfrmMain::CreateNewDeckActions() {
  ConnectCommand("actNewWizard", [this] { NewDeckFromWizard(); });
  ConnectCommand("actNewLibrary", [this] { NewDeckFromLibrary(); });
  ConnectCommand("actAutoLayoutMono", [this] { AutoLayout(false, false, false); });
  ConnectCommand("actAutoLayoutColor", [this] { AutoLayout(true, false, false); });
  ConnectCommand("actAutoLayoutMonoInv", [this] { AutoLayout(false, false, true); });
  ConnectCommand("actAutoLayoutMonoRandom", [this] { AutoLayout(false, true, false); });
  ConnectCommand("actAutoLayoutColorRandom", [this] { AutoLayout(true, true, false); });
  ConnectCommand("actAutoLayoutMonoInvRandom", [this] { AutoLayout(false, true, true); });
}

void TfrmMain::StartDeckWithLines(const QStringList& lines) {
  // Has to come before the deck and editor are fetched, or both pointers would still belong to the
  // old tab. An empty editor is reused even when the option is on.
  if (BoolOption(QStringLiteral("new_tab_new_open")) && CurrentEditor() && !CurrentEditor()->Text().isEmpty()) AddTab();
  TDeck* d = CurrentDeck();
  TScriptEditor* editor = CurrentEditor();
  EmptyDeck(*d);
  d->SetFileName(QString());
  d->SetWorkFolder(QString());
  d->SetOutputFolder(QString());
  ClearBookmarks();
  loading_ = true;
  editor->SetText(lines.join(QLatin1Char('\n')));
  editor->SetFileFormat(TTextFormat{});
  loading_ = false;
  // The lines were never saved: the document is not clean.
  editor->document()->setModified(true);
  d->SetValidBuilt(false, false);
  d->ClearImageCache();
  editor->setFocus();
  ShowDeckStatus(*d, true);
  assist_->UpdateSyntaxHint();
}

// The result is read inside the inner block, while the wizard still exists; just the visual flag
// is carried out of it. A cancelled wizard changes no text, but the navigation is refreshed either
// way.
void TfrmMain::NewDeckFromWizard() {
  if (busy_ || !AskSaveChanges(true, false)) return;
  bool visual = false;
  {
    TfrmWizNew wizard(this);
    wizard.SetDeck(CurrentDeck());
    wizard.RunModal = [this](QDialog& dialog) { return uiHost_.RunModal(dialog); };
    wizard.PickColor = [this](const QString& color) { return uiHost_.ChooseColor(color); };
    wizard.ChooseFolder = [this](const QString& title, const QString& start) {
      return dialogs_->BrowseForFolder(this, title, start);
    };
    wizard.OpenLinkFile = [this] { return dialogs_->OpenLinkFileDialog(); };
    uiHost_.RunModal(wizard);
    if (wizard.Confirmed()) {
      StartDeckWithLines(wizard.ResultLines());
      visual = wizard.Visual();
    }
  }
  // The visual editor opens on the new script once the wizard is gone.
  if (visual)
    if (QAction* a = Action(QStringLiteral("actVisual"))) a->trigger();
  UpdateNavigation(true);
}

void TfrmMain::NewDeckFromLibrary() {
  if (busy_ || !AskSaveChanges(true, false)) return;
  {
    TfrmWizLib library(this);
    uiHost_.RunModal(library);
    if (library.Confirmed()) StartDeckWithLines(library.ResultLines());
  }
  UpdateNavigation(true);
}

void TfrmMain::AutoLayout(bool colour, bool random, bool inverted) {
  TDeck* d = CurrentDeck();
  TScriptEditor* editor = CurrentEditor();
  if (!d || !editor || busy_) return;
  // Saving and validating come first because the layout is built from the deck's validated state;
  // the lines appended afterwards are therefore not in the saved file.
  Action(QStringLiteral("actSave"))->trigger();
  d->SetValidBuilt(false, false);
  Validate();
  // BuildAutoLayout takes inverted before random, the reverse of this method's own order.
  const QStringList lines = d->BuildAutoLayout(colour, inverted, random);
  // Each line after the last one; an empty last line (a script ending in a
  // line break) takes the first.
  QTextCursor cursor(editor->document());
  cursor.movePosition(QTextCursor::End);
  // A script "A\nB" has "B" as its last block, so the first line goes in as "\nL1". After "A\nB\n"
  // the last block is empty and L1 fills it, with "\nL2" following.
  bool breakFirst = !editor->document()->lastBlock().text().isEmpty();
  // The edit block makes the whole layout a single undo step.
  cursor.beginEditBlock();
  for (const QString& line : lines) {
    if (breakFirst) cursor.insertText(QStringLiteral("\n"));
    breakFirst = true;
    cursor.insertText(line);
  }
  cursor.endEditBlock();
  Validate();
}
