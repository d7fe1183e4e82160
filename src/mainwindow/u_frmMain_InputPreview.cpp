// The input dialog's preview in the card panel: the dialog shows while a
// validation waits for its answers, so the card is drawn on a deck of its
// own, through the engine's validation and card loop, with the answers as
// they stand.
#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <algorithm>

#include "deck/u_TDeck.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_ScriptEditor.h"
#include "visual/u_DirectivePreview.h"

void TfrmMain::PreviewInputAnswers(const QString& answersFile) {
  TDeck* d = CurrentDeck();
  TScriptEditor* editor = CurrentEditor();
  if (!d || !editor || !chkPreview_->isChecked()) return;
  TDirectivePreview preview;
  preview.SetScript(editor->Text().split(QLatin1Char('\n')), d->ScriptFolder(), -1);
  preview.SetAnswersFile(answersFile);
  preview.SetCard(std::max(1, CurrentCard()));
  // A script these answers make wrong keeps the card shown before.
  if (!preview.RenderScript()) return;
  dbiCard_->setPixmap(
      QPixmap::fromImage(preview.Card().scaled(dbiCard_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
