/*
 * Opens, finds again, saves and frees the data editors of each deck. A request first turns the
 * file name into an absolute path, and that path, compared as text, decides whether an open editor
 * is shown or a new one made. A new editor is backed up for, given its services and loaded, and
 * only then watched and entered in editors_. The lists hold guarded pointers, so an editor
 * destroyed elsewhere reads as null and is passed over. Saving the script writes the editors
 * before the backups are renewed.
 */
#include "ui/u_LinkEditors.h"

#include <QDir>
#include <QFileInfo>

#include "deck/u_TDeck.h"
#include "foundation/u_Paths.h"
#include "foundation/IUiHost.h"

// Editors that are already gone read as null here, and deleting null does nothing.
TLinkEditors::~TLinkEditors() {
  for (TDeckEditors& e : editors_) {
    for (const QPointer<TfrmEditLink>& p : e.Text) delete p.data();
    for (const QPointer<TfrmEditADO>& p : e.Workbook) delete p.data();
  }
}

QString TLinkEditors::ResolveFile(const TDeck& deck, const QString& file) {
  const QString name = NormalizeSeparators(file);
  if (QFileInfo(name).isAbsolute()) return QFileInfo(name).absoluteFilePath();
  // With the working folder "/games/demo", "data/cards.csv" becomes "/games/demo/data/cards.csv".
  // Symbolic links are not resolved.
  return QFileInfo(QDir(deck.WorkFolder).filePath(name)).absoluteFilePath();
}

bool TLinkEditors::Exists(const QString& file, const QString& shown) {
  if (QFileInfo(file).isFile()) return true;
  const QString text = QStringLiteral("Link file <") + shown + QStringLiteral("> not found");
  if (Message)
    Message(text);
  else
    UiHost().ShowMessage(text);
  return false;
}

void TLinkEditors::WatchModified(TDeck& deck, TfrmEditLinkBase* editor) {
  // The deck keeps the callback, so it captures a guarded pointer: once the editor is destroyed
  // the answer is false instead of a call through a dead pointer.
  const QPointer<TfrmEditLinkBase> watched(editor);
  deck.Status().AddModifiedSource(editor, &TfrmEditLinkBase::ModifiedChanged,
                                  [watched] { return watched && watched->ChangedSinceScriptSave(); });
}

void TLinkEditors::Show(QWidget* editor) {
  editor->show();
  editor->raise();
  editor->activateWindow();
}

TfrmEditLink* TLinkEditors::OpenText(TDeck& deck, const QString& file, const QString& hint) {
  const QString path = ResolveFile(deck, file);
  if (!Exists(path, file)) return nullptr;
  // Makes the deck's entry on first use. The reference holds only as long as nothing else is
  // inserted into or taken out of editors_.
  TDeckEditors& list = editors_[&deck];
  for (const QPointer<TfrmEditLink>& e : list.Text)
    if (e && e->FileName() == path) {
      Show(e);
      return e;
    }
  // Reached only when no open editor of the deck holds the file; a repeated request returned above
  // and makes no second backup.
  deck.BackupFile(path);
  auto* editor = new TfrmEditLink(owner_);
  if (MakeServices) editor->Services = MakeServices(deck);
  editor->SetFileName(path);
  editor->SetLinkHint(hint);
  if (!editor->LoadLinkFile()) {
    // The editor is neither watched nor listed yet, so deleting it is all the undoing a failed
    // load needs.
    delete editor;
    return nullptr;
  }
  // Cleared before the editor is watched, so that the deck does not count loading as a change.
  editor->SetModified(false);
  WatchModified(deck, editor);
  list.Text.append(editor);
  Show(editor);
  return editor;
}

TfrmEditADO* TLinkEditors::OpenWorkbook(TDeck& deck, const QString& file, const QString& sheet) {
  const QString path = ResolveFile(deck, file);
  if (!Exists(path, file)) return nullptr;
  TDeckEditors& list = editors_[&deck];
  for (const QPointer<TfrmEditADO>& e : list.Workbook)
    if (e && e->FileName() == path) {
      Show(e);
      return e;
    }
  deck.BackupFile(path);
  auto* editor = new TfrmEditADO(owner_);
  if (MakeServices) editor->Services = MakeServices(deck);
  if (!editor->OpenSheet(path, sheet)) {
    delete editor;
    return nullptr;
  }
  WatchModified(deck, editor);
  list.Workbook.append(editor);
  Show(editor);
  return editor;
}

QList<TfrmEditLink*> TLinkEditors::TextEditors(const TDeck& deck) const {
  QList<TfrmEditLink*> out;
  // value() gives an empty entry for an unknown deck and, unlike operator[], adds none.
  for (const QPointer<TfrmEditLink>& e : editors_.value(&deck).Text)
    if (e) out.append(e);
  return out;
}

QList<TfrmEditADO*> TLinkEditors::WorkbookEditors(const TDeck& deck) const {
  QList<TfrmEditADO*> out;
  for (const QPointer<TfrmEditADO>& e : editors_.value(&deck).Workbook)
    if (e) out.append(e);
  return out;
}

QStringList TLinkEditors::TextFiles(const TDeck& deck) const {
  QStringList files;
  for (TfrmEditLink* e : TextEditors(deck)) files.append(e->FileName());
  return files;
}

QStringList TLinkEditors::WorkbookFiles(const TDeck& deck) const {
  QStringList files;
  for (TfrmEditADO* e : WorkbookEditors(deck)) files.append(e->FileName());
  return files;
}

bool TLinkEditors::SaveModified(TDeck& deck) {
  bool ok = true;
  // A failed save is remembered but does not stop the loop: the remaining editors still get their
  // turn.
  for (TfrmEditLink* e : TextEditors(deck))
    if (e->Modified() && !e->Save()) ok = false;
  if (deck.Link.LinkAdo)
    for (TfrmEditADO* e : WorkbookEditors(deck))
      if (e->Modified() && !e->Save()) ok = false;
  return ok;
}

void TLinkEditors::ScriptSaved(TDeck& deck) {
  // The editors' changes belong to the saved state: they are written first,
  // and the backups then copy the files as saved.
  SaveModified(deck);
  for (TfrmEditLink* e : TextEditors(deck)) e->ScriptSaved();
  for (TfrmEditADO* e : WorkbookEditors(deck)) e->ScriptSaved();
  deck.DeleteBackups();
  deck.BackupEditorFiles(TextFiles(deck), WorkbookFiles(deck));
}

void TLinkEditors::ForgetDeck(const TDeck& deck) {
  // The entry, keyed by the deck's address, is taken out before the editors are deleted, so a
  // later deck at the same address starts with none.
  const TDeckEditors e = editors_.take(&deck);
  for (const QPointer<TfrmEditLink>& p : e.Text) delete p.data();
  for (const QPointer<TfrmEditADO>& p : e.Workbook) delete p.data();
}
