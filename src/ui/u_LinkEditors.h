#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "ui/u_frmEditLink.h"

class QWidget;
class TDeck;

// The data editors of the open decks: at most one editor per file and deck,
// kept in two lists per deck (delimited-text editors and workbook editors),
// shown again when asked for a second time. The linked file is backed up
// before its first editor is made, so that closing the script without saving
// can put it back.
class TLinkEditors {
 public:
  explicit TLinkEditors(QWidget* owner) : owner_(owner) {}
  ~TLinkEditors();

  // The main window's part of a new editor of the deck.
  std::function<TLinkEditorServices(TDeck& deck)> MakeServices;
  // Messages ("Link file <...> not found"); by default the program's host.
  std::function<void(const QString&)> Message;

  // The file (a name without folder is taken from the deck's working
  // folder) in the text editor, made and loaded when the deck has none for
  // it. `hint`: the separator and the LINK line's field names as a comma
  // text. Nullptr when the file is missing or cannot be read.
  TfrmEditLink* OpenText(TDeck& deck, const QString& file, const QString& hint);
  // The same for a workbook sheet (the first sheet for an empty name).
  TfrmEditADO* OpenWorkbook(TDeck& deck, const QString& file, const QString& sheet);

  // The deck's editors and the files they hold.
  QList<TfrmEditLink*> TextEditors(const TDeck& deck) const;
  QList<TfrmEditADO*> WorkbookEditors(const TDeck& deck) const;
  QStringList TextFiles(const TDeck& deck) const;
  QStringList WorkbookFiles(const TDeck& deck) const;

  // Saves every editor of the deck that holds changes (the workbook editors
  // when the deck reads workbooks through LINKADO); false when one failed.
  bool SaveModified(TDeck& deck);
  // After the script was saved: the editors' changes are saved too, and the
  // backups become the files as they are now.
  void ScriptSaved(TDeck& deck);
  // Frees the deck's editors (its tab closes).
  void ForgetDeck(const TDeck& deck);

  // A file name as the editors keep it: absolute, the deck's working folder
  // for a name without folder.
  static QString ResolveFile(const TDeck& deck, const QString& file);

 private:
  struct TDeckEditors {
    QList<QPointer<TfrmEditLink>> Text;
    QList<QPointer<TfrmEditADO>> Workbook;
  };
  bool Exists(const QString& file, const QString& shown);
  void Show(QWidget* editor);
  // The editor's own modified state is one the deck's "modified" is read from.
  void WatchModified(TDeck& deck, TfrmEditLinkBase* editor);

  QWidget* owner_;
  QHash<const TDeck*, TDeckEditors> editors_;
};
