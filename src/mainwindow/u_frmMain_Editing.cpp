// The main window's editor commands: comments, the search bar and replace.
// The text rules live in u_EditorCommands; this side moves them in and out
// of the current editor.
#include <QLabel>
#include <QLineEdit>

#include "deck/u_TDeck.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_StrCase.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_EditorCommands.h"
#include "ui/u_ScriptEditor.h"

namespace {

TTextSelection SelectionOf(const TScriptEditor& editor) {
  return {editor.SelectionStart(), editor.SelectionLength()};
}

}  // namespace

// Returns without touching the document when there is no editor or the rule reports no change, so
// such a command adds no undo step.
void TfrmMain::ApplyCommentEdit(const TCommentEdit& edit) {
  TScriptEditor* editor = CurrentEditor();
  if (!editor || !edit.Changed) return;
  // Only the part that changed is replaced, as one step the user can undo.
  const QString old = editor->Text();
  int head = 0;
  while (head < old.size() && head < edit.Text.size() && old[head] == edit.Text[head]) ++head;
  // The tail stops where the head ended, so the two never count one character twice. For "aa"
  // becoming "aaa" the head is 2 and the tail stays 0, and "a" is inserted at 2. Without that
  // bound the tail would be 2 and the replaced length -2.
  int tail = 0;
  while (tail < old.size() - head && tail < edit.Text.size() - head &&
         old[old.size() - 1 - tail] == edit.Text[edit.Text.size() - 1 - tail])
    ++tail;
  editor->ReplaceText(head, int(old.size()) - head - tail, edit.Text.mid(head, edit.Text.size() - head - tail));
  editor->Select(edit.Selection.Start, edit.Selection.Length);
}

void TfrmMain::CommentAdd() {
  if (TScriptEditor* e = CurrentEditor())
    ApplyCommentEdit(CommentLines(e->Text(), SelectionOf(*e), e->textCursor().position(), DMBase().CommentPrefix()));
}

// Adding uses CommentPrefix() while removing takes CustomComment; CommentToggle hands over both,
// because it may go either way.
void TfrmMain::CommentRemove() {
  if (TScriptEditor* e = CurrentEditor())
    ApplyCommentEdit(UncommentLines(e->Text(), SelectionOf(*e), e->textCursor().position(), DMBase().CustomComment));
}

void TfrmMain::CommentToggle() {
  if (TScriptEditor* e = CurrentEditor())
    ApplyCommentEdit(ToggleComment(e->Text(), SelectionOf(*e), e->textCursor().position(), DMBase().CommentPrefix(),
                                   DMBase().CustomComment));
}

QString TfrmMain::SearchStatus() const {
  return labSearch_->text();
}

bool TfrmMain::FindForward(bool showStatus) {
  return FindInEditor(true, showStatus);
}

bool TfrmMain::FindBackward(bool showStatus) {
  return FindInEditor(false, showStatus);
}

// Both directions start from the start of the selection, which after a hit is the start of that
// hit. The result tells whether something was found, whether or not the status is shown.
bool TfrmMain::FindInEditor(bool forward, bool showStatus) {
  TScriptEditor* e = CurrentEditor();
  if (!e) return false;
  const TSearchResult r = forward ? FindTextForward(e->Text(), edtSearch_->text(), e->SelectionStart())
                                  : FindTextBackward(e->Text(), edtSearch_->text(), e->SelectionStart());
  // With an empty search text the selection stays as it was; ShowSearch relies on this when it
  // opens with nothing selected.
  if (!edtSearch_->text().isEmpty()) e->Select(r.Selection.Start, r.Selection.Length);
  if (showStatus) labSearch_->setText(r.Status);
  return r.Found;
}

void TfrmMain::ShowSearch() {
  TScriptEditor* e = CurrentEditor();
  if (!e) return;
  pnSearch_->show();
  // The bar belongs to the deck it was opened on; TabChanged compares this pointer and closes the
  // bar on another deck.
  searchDeck_ = CurrentDeck();
  edtSearch_->setText(e->textCursor().selectedText());
  edtSearch_->setFocus();
  edtSearch_->selectAll();
  FindForward(true);
}

bool TfrmMain::SearchBarShown() const {
  return !pnSearch_->isHidden();
}

void TfrmMain::SearchNext() {
  TScriptEditor* e = CurrentEditor();
  if (!e) return;
  // The current hit starts where the selection does, so the caret first steps one past it: after a
  // hit at 10 the search starts at 11. SearchPrev needs no such step.
  e->Select(e->SelectionStart() + 1, 0);
  if (FindForward(true)) e->setFocus();
}

void TfrmMain::SearchPrev() {
  TScriptEditor* e = CurrentEditor();
  if (e && FindBackward(true)) e->setFocus();
}

void TfrmMain::CloseSearch() {
  pnReplace_->hide();
  pnSearch_->hide();
}

void TfrmMain::ShowReplace() {
  TScriptEditor* e = CurrentEditor();
  if (!e) return;
  if (pnSearch_->isHidden()) {
    pnSearch_->show();
    searchDeck_ = CurrentDeck();
    edtSearch_->setText(e->textCursor().selectedText());
    edtSearch_->setFocus();
    edtSearch_->selectAll();
  }
  // The command has two uses: the first call opens the replace panel, and a call while the panel
  // is already open replaces and moves on.
  if (!pnReplace_->isHidden())
    ReplaceNext();
  else
    pnReplace_->show();
}

void TfrmMain::ReplaceNext() {
  TScriptEditor* e = CurrentEditor();
  if (!e) return;
  const QString selected = e->textCursor().selectedText();
  // The selection is replaced when it matches the search text. Otherwise this call just moves to
  // the next hit, so the user sees a hit before it is changed.
  if (!selected.isEmpty() && SameText(selected, edtSearch_->text())) {
    e->textCursor().insertText(edtReplace_->text());
  }
  SearchNext();
}

void TfrmMain::ReplaceAll() {
  TScriptEditor* e = CurrentEditor();
  if (!e) return;
  int count = 0;
  const QString text = ReplaceAllText(e->Text(), edtSearch_->text(), edtReplace_->text(), count);
  // With no hits the document is left alone, so it is not marked as changed; the message still
  // reports the zero.
  if (count > 0) {
    e->ReplaceWholeText(text);
  }
  uiHost_.ShowMessage(ReplacedMessage(count, false));
}

void TfrmMain::ReplaceAllInSelection() {
  TScriptEditor* e = CurrentEditor();
  if (!e) return;
  const TTextSelection s = SelectionOf(*e);
  int count = 0;
  const QString part = ReplaceAllText(e->Text().mid(s.Start, s.Length), edtSearch_->text(), edtReplace_->text(), count);
  if (count > 0) {
    e->ReplaceText(s.Start, s.Length, part);
    // The selection is set again to the new length, so the command can be repeated on the same
    // passage: 10 characters that became 12 stay selected as 12.
    e->Select(s.Start, int(part.size()));
  }
  uiHost_.ShowMessage(ReplacedMessage(count, true));
}
