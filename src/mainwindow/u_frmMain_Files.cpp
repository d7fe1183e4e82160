// The main window's deck tabs and script files: making and closing tabs,
// loading and saving scripts and zipped decks, the recent files and the
// scripts that were open at the last exit.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_FileAssociation.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_StrCase.h"
#include "mainwindow/u_EditorAssistUi.h"
#include "mainwindow/u_MainLinkActions.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_LinkEditors.h"
#include "ui/u_LogWidgets.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_SharedDialogs.h"
#include "ui/u_ZipFiles.h"
#include "ui/u_frmCanvas.h"
#include "ui/u_frmLog.h"
#include "ui/u_frmReport.h"

namespace {

// Default for a missing key in the "LW" section. It lets RestoreLastWork tell the end of the list
// from a stored empty path, which stands for a tab without a file.
const QString kNoScript = QStringLiteral("S_C_R_I_P_T_N_U_L_L");
constexpr int kMruLimit = 20;

// The deck's log window behind the deck's interface.
class TLogView : public TDeckWindowAdapter<IDeckLogView, TfrmLog> {
 public:
  using TDeckWindowAdapter::TDeckWindowAdapter;
  void ShowTraces(const TDeckTraceTexts& traces) override {
    // The view can outlive its window or have none, in which case the texts are dropped.
    // RefreshValues comes last, once all the texts have been handed over.
    if (!window_) return;
    window_->SetCounterText(traces.Counters);
    window_->SetIfText(traces.Conditions);
    window_->SetLabelRangeText(traces.LabelRanges);
    window_->SetColorsText(traces.Colors);
    window_->SetHtmlKeyText(traces.HtmlKeys);
    window_->SetFilesText(traces.UsedFiles);
    window_->RefreshValues();
  }
};

bool IsZipName(const QString& path) {
  return LowerCase(QFileInfo(path).suffix()) == QStringLiteral("zip");
}

// Menus take a single "&" as the mark of a shortcut letter, so mru_ and the settings keep paths
// with it doubled: "R&D.txt" is held as "R&&D.txt". Undo this before using an entry as a path.
QString DoubleAmpersands(const QString& path) {
  QString caption = path;
  return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString UndoubleAmpersands(const QString& caption) {
  QString path = caption;
  return path.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// The editor keeps "\n"; the file gets the line breaks it was read with.
QString WithLineBreaks(const QString& text, const TTextFormat& format) {
  QString out = text;
  if (format.lineBreak() != QStringLiteral("\n")) out.replace(QLatin1Char('\n'), format.lineBreak());
  return out;
}

QString WithoutCarriageReturns(const QString& text) {
  QString out = text;
  // The pairs go first. Replacing single carriage returns first would turn each "\r\n" into two
  // line breaks.
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Decks and tabs

TDeck* TfrmMain::CurrentDeck() const {
  return DeckAt(current_);
}

// decks_ and editors_ run in parallel: one index names a deck and its editor in both, and current_
// is such an index, not a tab page. Out of range gives null, as in DeckAt.
TScriptEditor* TfrmMain::CurrentEditor() const {
  return current_ >= 0 && current_ < int(editors_.size()) ? editors_[size_t(current_)] : nullptr;
}

TDeck* TfrmMain::DeckAt(int index) const {
  return index >= 0 && index < int(decks_.size()) ? decks_[size_t(index)].get() : nullptr;
}

TScriptEditor* TfrmMain::EditorOfDeck(const TDeck* deck) const {
  const int i = IndexOfDeck(deck);
  return i < 0 ? nullptr : editors_[size_t(i)];
}

// The page's "tag" property holds the deck's index, so pages and decks need not be in the same
// order. A page that does not exist gives -1, which DeckAt turns into null.
int TfrmMain::TabTag(int page) const {
  QWidget* w = pcEdit_->widget(page);
  return w ? w->property("tag").toInt() : -1;
}

// Null when there is no deck, no view is attached yet, or the view is of another type; callers
// must check. LogWindow works the same way.
TfrmReport* TfrmMain::PreviewWindow(const TDeck* deck) const {
  auto* view = deck ? dynamic_cast<TReportView*>(deck->Preview()) : nullptr;
  return view ? view->Get() : nullptr;
}

TfrmLog* TfrmMain::LogWindow(const TDeck* deck) const {
  auto* view = deck ? dynamic_cast<TLogView*>(deck->LogView()) : nullptr;
  return view ? view->Get() : nullptr;
}

// Builds a deck with its editor, views and tab, but does not make it current; AddTab does that.
// The docks must exist already, since DockDeckWindows uses them unchecked. The returned reference
// stays good when decks_ grows, because the vector moves the owning pointers and not the decks.
TDeck& TfrmMain::MakeDeck() {
  TDMDataSettings store;
  store.storageKind = ReadSetting(QStringLiteral("main"), QStringLiteral("dbtype"), TDMData::kMemoryStore);
  store.storeFolder = ReadSettingString(QStringLiteral("main"), QStringLiteral("dbpath"), AppDataFolder());
  auto owned = TDeck::CreateNew(std::make_unique<TDMData>(nextDeckNumber_++, ProgramRunState().InstanceId, store));
  // The lambdas below keep this plain pointer, so they may run only while the deck is alive;
  // decks_ owns it from the push_back on.
  TDeck* deck = owned.get();
  deck->SetHost(this);

  auto* editor = new TScriptEditor;
  new TScriptHighlighter(editor->document(), &syntax_, &attributes_);
  deck->SetEditor(editor);
  assist_->AttachEditor(editor);
  // A file dropped on the script does what it does dropped on the window.
  editor->DropFiles = [this](const QStringList& files) {
    // Dropped files are ignored while an output or a build holds the window, since opening one
    // could replace the deck being worked on.
    if (!busy_) linkActions_->DropFiles(files);
  };
  // EditorTextChanged gets the editor and not an index, because the deck's index shifts when an
  // earlier tab is closed.
  connect(editor->document(), &QTextDocument::contentsChange, this, [this, editor](int, int removed, int added) {
    if (removed + added > 0) EditorTextChanged(editor);
  });
  // The window follows the deck's status; the unsaved mark is the script
  // document's own (clean again when undone back to the saved text) or a
  // data editor's.
  TDeckStatus& status = deck->Status();
  connect(&status, &TDeckStatus::ModifiedChanged, this, [this, deck] { DeckStateChanged(*deck); });
  connect(&status, &TDeckStatus::ValidityChanged, this, [this, deck] { DeckStateChanged(*deck); });
  connect(&status, &TDeckStatus::FileNameChanged, this, [this, deck] { DeckFileNameChanged(*deck); });
  connect(&status, &TDeckStatus::MemoryInfoChanged, this, &TfrmMain::ShowMemoryInfo);
  connect(&status, &TDeckStatus::ViewShownChanged, this, &TfrmMain::SetViewButtonDown);
  connect(&status, &TDeckStatus::CardRangeChanged, this, &TfrmMain::ShowCardRange);
  QTextDocument* document = editor->document();
  status.AddModifiedSource(document, &QTextDocument::modificationChanged, [document] { return document->isModified(); });

  auto* report = new TfrmReport(
      *deck,
      [this] {
        // A step in the preview window: as a step in the card panel, a card
        // older than the script is built before it stays shown.
        if (ShownCardOutdated() && CurrentDeck())
          BuildShownCard(*CurrentDeck());
        else
          UpdateNavigation(false);
      },
      [deck] { deck->ShowCardPreview(false); }, this);
  TfrmLogHooks hooks;
  hooks.CurrentCard = [deck] { return deck->Store() ? deck->Store()->CardNumberOrOne() : 1; };
  // Closing goes through the deck, so that its LogShown flag and the button follow; hiding just
  // the window would leave them saying it is open.
  hooks.CloseRequested = [deck] { deck->ShowLog(false); };
  hooks.SeedLines = [this] { return seeds_; };
  hooks.ScriptFileName = [deck] { return deck->FileName; };
  hooks.UsedFiles = [deck] {
    QStringList files;
    for (int i = 0; i < deck->UsedFiles.Count(); ++i) files.append(deck->UsedFiles[i]);
    return files;
  };
  // Zipping holds the window as any output does: the busy state shows it.
  hooks.ShowZipProgress = [this](bool on) { SetBusy(on, false); };
  auto* logWindow = new TfrmLog(hooks, this);
  // The views must be attached before DockDeckWindows runs: it finds the windows through the
  // deck's views and would otherwise pass null to Adopt, which uses it at once.
  deck->AttachViews(std::make_unique<TReportView>(report), std::make_unique<TCanvasView>(MakeCanvasWindow(deck)),
                    std::make_unique<TLogView>(logWindow));
  DockDeckWindows(*deck);

  // Both lists grow together and before the tag is taken, so the tag is the index of the new
  // entry: the third deck gets 2. The tag is set before the page is added, so code that reacts to
  // the new page can already look up its deck.
  decks_.push_back(std::move(owned));
  editors_.push_back(editor);
  editor->setProperty("tag", int(decks_.size()) - 1);
  pcEdit_->addTab(editor, QStringLiteral("New deck"));
  if (!options_.isEmpty()) ApplyEditorColors();
  return *deck;
}

// Does nothing while the window is busy. Otherwise the new deck is current on return, which
// callers such as NewVersion and RestoreLastWork count on when they go on to use CurrentDeck().
void TfrmMain::AddTab() {
  if (busy_) return;
  TDeck& deck = MakeDeck();
  pcEdit_->setCurrentWidget(EditorOfDeck(&deck));
  TabChanged();
}

// Takes a deck index, not a page. An index without a deck, such as -1 from TabTag, is stored as
// well and leaves no deck current.
void TfrmMain::SetCurrentDeck(int index) {
  current_ = index;
  TDeck* d = CurrentDeck();
  if (!d) return;
  ShowDeckLog(d);
  edStart_->setText(QString::number(d->FirstCard));
  edEnd_->setText(QString::number(d->LastCard));
  ShowCardPicture();
  UpdateNavigation(false);
}

void TfrmMain::TabChanged() {
  if (pcEdit_->currentIndex() < 0) return;
  // Taken before SetCurrentDeck changes current_, since the status bar message is cleared only on
  // a real change of deck. TabChanged also runs when the same tab is chosen again.
  const TDeck* before = CurrentDeck();
  SetCurrentDeck(TabTag(pcEdit_->currentIndex()));
  TDeck* d = CurrentDeck();
  if (!d) return;
  // A passing message (the manual's, an update check's) was said in the
  // tab that was current: another tab starts without it.
  if (d != before) statusBar()->clearMessage();
  // The find bar searches the tab it was opened in; another tab hides it.
  if (searchDeck_ && searchDeck_ != d) CloseSearch();
  // The rest refreshes what all tabs share: the title, the memory panel, the actions, the log
  // caption, the docks and the two lists. Whatever new per-deck state the window shows has to be
  // renewed here too, or it would keep the last tab's values.
  DeckFileNameChanged(*d);
  sbPanels_[2]->setText(d->MemoryInfo);
  UpdateDeckActions(*d);
  ShowDeckStatus(*d, true);
  d->FitPreviewPanel();
  ShowCurrentDeckWindows();
  RefreshTodoList();
  RefreshTagList();
  // The syntax line and the previews are of the caret line of this deck's editor.
  if (assist_) assist_->UpdateSyntaxHint();
}

// Every deck has its own preview, log and canvas windows, but they share one dock of each kind.
// The deck's flags hold what the user wants open; here just the current deck's windows follow
// them. Showing and hiding the windows in turn shows and hides the docks through TDockFollower.
void TfrmMain::ShowCurrentDeckWindows() {
  for (const auto& deck : decks_) {
    const bool current = deck.get() == CurrentDeck();
    if (TfrmReport* r = PreviewWindow(deck.get())) r->setVisible(current && deck->PreviewShown);
    if (TfrmLog* l = LogWindow(deck.get())) l->setVisible(current && deck->LogShown);
    if (TfrmCanvas* c = CanvasWindow(deck.get())) c->setVisible(current && deck->CanvasShown);
  }
  if (TDeck* d = CurrentDeck()) {
    btnCardPre_->setChecked(d->PreviewShown);
    btnLog_->setChecked(d->LogShown);
    btnCanvas_->setChecked(d->CanvasShown);
  }
  RefreshDataVersions();
}

// Saving depends on unsaved changes, building on a valid deck and an idle window. Call this again
// whenever one of these changes, busy_ included.
void TfrmMain::UpdateDeckActions(const TDeck& deck) {
  Action(QStringLiteral("actSave"))->setEnabled(deck.Modified());
  Action(QStringLiteral("actBuild"))->setEnabled(deck.Validated && !busy_);
  // What works on the built cards. Printing, as the other outputs, offers
  // to build a deck that has no cards yet.
  for (const char* name : {"actGotoCard", "actTable", "actModTGC", "actSimulator"})
    if (QAction* a = Action(QString::fromLatin1(name))) a->setEnabled(deck.Built && !busy_);
  Action(QStringLiteral("actPrint"))->setEnabled(!busy_);
  ShowDeckStatus(deck, false);
}

void TfrmMain::ShowDeckStatus(const TDeck& deck, bool replace) {
  // Without a user to read it, the caption is left as it is.
  if (uiHost_.IsSilent()) return;
  // "Deck valid" is left from the last validation; once the deck has
  // changed (edited, loaded, another tab's) it would be a lie next to a
  // greyed "Build deck". A validation's own last step stays until then.
  // A deck valid with wrong lines (validation goes on past them) says how
  // many and where.
  const QString errors = ErrorStatus(deck);
  const QString valid = errors.isEmpty() ? QStringLiteral("Deck valid") : errors;
  const QString caption = labLog_->Caption();
  const QString needsValidation = NeedsValidationText();
  // Without `replace`, just the captions this method sets itself give way; any other text, such as
  // a step of the build, stays. For example, after an edit "Deck valid" turns into the text that
  // asks for validation, while a build message is kept.
  QString wanted = caption;
  if (deck.Validated && (replace || caption == needsValidation || caption == QLatin1String("Deck valid")))
    wanted = valid;
  else if (!deck.Validated && (replace || caption == valid))
    wanted = needsValidation;
  if (replace) labLog_->SetHint(QString());
  // Setting the caption only when it differs spares the label needless updates, as this runs on
  // many state changes.
  if (wanted != caption) labLog_->SetCaption(wanted);
}

void TfrmMain::EditorTextChanged(TScriptEditor* editor) {
  // Loaded or edited, the cards built before are older than the script.
  NoteSourceEdited();
  // While LoadDeck or NewDeck fills the editor this is not an edit; they set the deck's state
  // themselves afterwards.
  if (loading_) return;
  // An editor not in the list gives the size of the list as index, for which DeckAt returns null.
  const int i = int(std::find(editors_.begin(), editors_.end(), editor) - editors_.begin());
  TDeck* d = DeckAt(i);
  if (!d) return;
  // Every edit ends the deck's validity, not only the first one; the unsaved
  // mark follows the document, which is clean again when undone to the saved text.
  if (d->Validated || d->Built) d->SetValidBuilt(false, false);
  // A card being built alone must not schedule another one, and a change in a deck behind another
  // tab does not start a build for it.
  if (d == CurrentDeck() && IsAutoBuild() && !singleCardBuild_) ScheduleEditedCard(*d);
}

// Returns false when nothing was closed: the window is busy, this is the last tab, or the user
// cancelled or the save failed. CloseAllTabs stops on it.
bool TfrmMain::CloseCurrentTab() {
  if (busy_) return false;
  if (decks_.size() <= 1) {
    uiHost_.ShowMessage(QStringLiteral("You can't close the last tab"));
    return false;
  }
  if (!AskSaveChanges(true, true)) return false;
  const int page = pcEdit_->currentIndex();
  const int tag = TabTag(page);
  // Erasing an entry moves the later ones down, so their tags go down by one: closing tag 1 of 0,
  // 1, 2, 3 turns 2 into 1 and 3 into 2. A tag left behind would lead to the wrong deck.
  for (int p = 0; p < pcEdit_->count(); ++p) {
    const int t = TabTag(p);
    if (t > tag) pcEdit_->widget(p)->setProperty("tag", t - 1);
  }
  TScriptEditor* editor = editors_[size_t(tag)];
  // Removing the page can make another one current while the lists still hold the closed deck. The
  // flag marks that span; TabChanged is called below, once the pages and the lists agree again.
  closing_ = true;
  pcEdit_->removeTab(page);
  closing_ = false;
  // The deck goes first: it still points at its editor.
  linkEditors_->ForgetDeck(*decks_[size_t(tag)]);
  // These are plain pointers to the deck. They are cleared before the erase destroys it, as
  // ShowDeckLog, for one, would look up the editor of a deck that is gone.
  if (logDeck_ == decks_[size_t(tag)].get()) logDeck_ = nullptr;
  if (staleDeck_ == decks_[size_t(tag)].get()) staleDeck_ = nullptr;
  if (autoBuildDeck_ == decks_[size_t(tag)].get()) autoBuildDeck_ = nullptr;
  ForgetCardsBuilt(*decks_[size_t(tag)]);
  decks_.erase(decks_.begin() + tag);
  editors_.erase(editors_.begin() + tag);
  // Removing a tab does not delete its page, so the editor is deleted here, once control is back
  // in the event loop.
  editor->deleteLater();
  TabChanged();
  return true;
}

// Closes from the highest index down, so that no other tag has to shift, and asks about unsaved
// changes for each tab. One tab has to remain, so the last deck is not closed but handed to
// NewDeck.
bool TfrmMain::CloseAllTabs() {
  while (decks_.size() > 1) {
    TScriptEditor* last = nullptr;
    for (int p = 0; p < pcEdit_->count(); ++p)
      if (TabTag(p) == int(decks_.size()) - 1) last = static_cast<TScriptEditor*>(pcEdit_->widget(p));
    // The page is made current first, because CloseCurrentTab asks about the current deck but
    // removes the current page; the two must be the same tab.
    pcEdit_->setCurrentWidget(last);
    uiHost_.ProcessMessages();
    if (!CloseCurrentTab()) return false;
  }
  NewDeck();
  return true;
}

// ---------------------------------------------------------------------------
// Script files

void TfrmMain::EmptyDeck(TDeck& deck) {
  // Clears what the deck built or unpacked, but not its script, name or work folder; LoadDeck and
  // NewDeck see to those. A store on disk is closed before its table file is deleted, since an
  // open file may not be removable.
  if (TDMData* store = deck.Store()) {
    if (store->StorageKind() == TDMData::kDiskStore) {
      store->CloseStore();
      store->DeleteTableFile();
    } else {
      store->EmptyStore();
    }
  }
  // The path is cleared along with the folder. SaveDeck takes a path that is set as a folder in
  // use and makes a new one only when it is empty.
  if (!deck.ZipFolder.isEmpty()) {
    DeleteFolder(deck.ZipFolder);
    deck.SetZipFolder(QString());
  }
  // Nothing the old script built or read stays shown for the new one.
  deck.SetMemoryInfo(QString());
  deck.SetFirstCard(1);
  deck.SetLastCard(1);
  ClearDataVersions(deck);
}

// Replaces the current deck without asking about unsaved changes, so callers ask first or make
// sure that the tab may be overwritten. It reports failures in the log and returns nothing.
void TfrmMain::LoadDeck(const QString& path) {
  TDeck* d = CurrentDeck();
  TScriptEditor* editor = CurrentEditor();
  if (!d || !editor) return;
  // Runs before the new name and folder are set, because it deletes the folder the previous
  // archive was unpacked into.
  EmptyDeck(*d);
  ClearTagList();
  linkEditors_->ForgetDeck(*d);
  d->SetFileName(path);
  // For an archive this is the folder the archive lies in, not the one it is unpacked into; that
  // one is kept as ZipFolder.
  d->SetWorkFolder(QFileInfo(path).absolutePath());
  d->LoadPrecomp();
  log_.AddSeparator();
  log_.Add(QStringLiteral("Loading <") + path + QStringLiteral(">..."));

  QString script = path;
  if (IsZipName(path)) {
    const QString base = QFileInfo(path).completeBaseName();
    // Looks for a folder name not yet taken: for deck.zip it tries "deck", then "deck1", "deck2"
    // and so on. An existing folder could hold another open deck's files. The slash is added at
    // the end because file names are simply appended to it.
    QString folder = TempFileName(base);
    for (int n = 1; QFileInfo::exists(folder); ++n) folder = TempFileName(base + QString::number(n));
    folder += QLatin1Char('/');
    QString error;
    QStringList refused;
    // An unpacking error is logged but does not end the load: the script may have come out all the
    // same, and if not, the check below reports it.
    if (!ExtractZipFlat(path, folder, nullptr, &error, &refused)) log_.Add(QStringLiteral("ERROR: ") + error);
    for (const QString& entry : refused)
      log_.Add(QStringLiteral("ERROR: <") + entry + QStringLiteral("> not unpacked: its path leads out of the folder"));
    d->SetZipFolder(folder);
    // The script must bear the archive's name: deck.zip is expected to hold deck.voz or, failing
    // that, deck.txt.
    script = folder + base + QStringLiteral(".voz");
    if (!QFileInfo::exists(script)) script = folder + base + QStringLiteral(".txt");
  }
  QString text;
  TTextFormat format;
  // Keeps EditorTextChanged from treating the new text as typing, which could start an automatic
  // build of a half-loaded deck.
  loading_ = true;
  if (QFileInfo(script).isFile() && ReadTextFile(script, text, &format)) {
    editor->SetText(WithoutCarriageReturns(text));
    // The format is kept with the editor, so that SaveDeck writes the file with the line breaks it
    // was read with.
    editor->SetFileFormat(format);
  } else {
    log_.Add(QStringLiteral("I can't load the deck file <") + path + QStringLiteral(">"));
  }
  loading_ = false;
  // Filling the editor counts as a change to the document, so the unsaved mark is taken off
  // afterwards. The validity is reset before ShowDeckStatus, which reads it.
  editor->document()->setModified(false);
  d->SetValidBuilt(false, false);
  d->ClearImageCache();
  ClearBookmarks();
  UpdateNavigation(true);
  ShowDeckStatus(*d, true);
  if (assist_) {
    assist_->UpdateSyntaxHint();
    assist_->RefreshMarks(editor);
  }
}

// Saves the current deck and returns true only when the file was written. The dialog appears just
// when the deck has no name yet; cancelling it returns false, and AskSaveChanges then stops
// whatever was about to replace the deck.
bool TfrmMain::SaveDeck(const QString& defaultName) {
  TDeck* d = CurrentDeck();
  TScriptEditor* editor = CurrentEditor();
  if (!d || !editor) return false;
  if (d->FileName.isEmpty()) {
    // Without a name the dialog starts in the deck's folder.
    QString start = defaultName;
    if (start.isEmpty() && !d->WorkFolder.isEmpty()) start = QDir(d->WorkFolder).absolutePath() + u'/';
    const QString name = dialogs_->SaveDeckDialog(start);
    if (name.isEmpty()) return false;
    d->SetFileName(name);
  }
  const QString path = d->FileName;
  QString error;
  bool saved = false;
  if (!IsZipName(path)) {
    saved = WriteTextFileAtomic(path, WithLineBreaks(editor->Text(), editor->FileFormat()), editor->FileFormat(),
                                &error);
  } else {
    const QString base = QFileInfo(path).completeBaseName();
    // A deck that was not opened from an archive but is saved as one has no folder yet, so a free
    // name is chosen as in LoadDeck.
    if (d->ZipFolder.isEmpty()) {
      QString folder = TempFileName(base);
      for (int n = 1; QFileInfo::exists(folder); ++n) folder = TempFileName(base + QString::number(n));
      d->SetZipFolder(folder + QLatin1Char('/'));
    }
    // So far the folder may be no more than a name; it must exist before the script is written
    // into it.
    QDir().mkpath(d->ZipFolder);
    const QString script = d->ZipFolder + base + QStringLiteral(".voz");
    saved = WriteTextFileAtomic(script, WithLineBreaks(editor->Text(), editor->FileFormat()), editor->FileFormat(),
                                &error);
    if (saved) {
      // Everything the archive was unpacked into goes back, so that files a
      // validation has not (yet) listed as used are not lost; then the used
      // files from elsewhere.
      QStringList files{QFileInfo(script).absoluteFilePath()};
      for (const QFileInfo& info : QDir(d->ZipFolder).entryInfoList(QDir::Files, QDir::Name))
        files.append(info.absoluteFilePath());
      for (int i = 0; i < d->UsedFiles.Count(); ++i) {
        // Relative names of used files are looked up in the unpacked folder; absolute ones are
        // taken as they are.
        const QString used = d->UsedFiles[i];
        files.append(QFileInfo(QFileInfo(used).isRelative() ? QDir(d->ZipFolder).filePath(used) : used)
                         .absoluteFilePath());
      }
      // The script is in the list twice, by itself and from the folder, and used files may be as
      // well. All paths were made absolute above, so that the same file has the same text here.
      files.removeDuplicates();
      QStringList skipped;
      saved = ZipFilesFlat(path, files, &skipped, &error);
      // A file left out does not fail the save by itself; the log names it.
      for (const QString& file : skipped) log_.Add(QStringLiteral("Not stored in the zip file: <") + file + '>');
    }
  }
  if (!saved) {
    uiHost_.ShowMessage(QStringLiteral("I can't save <") + path + QStringLiteral(">: ") + error,
                        TUiMessageKind::Error);
    // The document keeps its unsaved mark and the recent files stay as they were. A name chosen in
    // the dialog remains set.
    return false;
  }
  PushMRU(path);
  editor->document()->setModified(false);
  linkEditors_->ScriptSaved(*d);
  return true;
}

bool TfrmMain::SaveDeckAs() {
  TDeck* d = CurrentDeck();
  if (!d) return false;
  const QString old = d->FileName;
  // The empty name makes SaveDeck open its dialog, with the old name offered. When the user
  // cancels or the write fails, the old name comes back, so the deck still belongs to its file.
  d->FileName.clear();
  if (SaveDeck(old)) return true;
  d->SetFileName(old);
  return false;
}

void TfrmMain::OpenDeck(const QString& path) {
  TDeck* d = CurrentDeck();
  if (!d) return;
  if (QFileInfo(path).isFile()) {
    LoadDeck(path);
    PushMRU(path);
    if (CurrentEditor()) CurrentEditor()->setFocus();
  } else {
    // The current script stays in the editor, but the deck is no longer valid or built.
    log_.Add(QStringLiteral("I can't find the deck file <") + path + QStringLiteral(">"));
    d->SetValidBuilt(false, false);
  }
}

// With the option set, a tab that already has text is kept and the file gets a new one; an empty
// tab is used again either way.
void TfrmMain::OpenDeckChosen(const QString& path) {
  if (BoolOption(QStringLiteral("new_tab_new_open")) && CurrentEditor() && !CurrentEditor()->Text().isEmpty())
    AddTab();
  OpenDeck(path);
}

void TfrmMain::OpenAllInFolder(const QString& folder) {
  QStringList scripts;
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) {
    const QString ext = LowerCase(info.suffix());
    if (ext == QStringLiteral("txt") || ext == QStringLiteral("voz")) scripts.append(info.absoluteFilePath());
  }
  scripts.sort();
  for (int i = 0; i < scripts.size(); ++i) {
    // The first script goes into the current tab, each further one into its own. OpenMRUItem
    // closes the other tabs before it calls this.
    if (i > 0) AddTab();
    LoadDeck(scripts[i]);
  }
  // The folder itself goes into the recent files, not its scripts; OpenMRUItem recognises a folder
  // and opens it as a whole again.
  PushMRU(folder);
}

// Returns a tab page, not a deck index, or -1 when no tab has the file.
int TfrmMain::TabOfFile(const QString& path) const {
  const auto same = [](const QString& a, const QString& b) {
    const QFileInfo x(a), y(b);
    // The canonical path resolves links, so two routes to one file count as the same. It is empty
    // for a file that does not exist; then the absolute paths are compared.
    const QString cx = x.canonicalFilePath(), cy = y.canonicalFilePath();
    return !cx.isEmpty() && !cy.isEmpty() ? cx == cy : x.absoluteFilePath() == y.absoluteFilePath();
  };
  for (int page = 0; page < pcEdit_->count(); ++page) {
    const TDeck* d = DeckAt(TabTag(page));
    if (d && !d->FileName.isEmpty() && same(d->FileName, path)) return page;
  }
  return -1;
}

void TfrmMain::OpenCommandLineScripts(const QStringList& files) {
  for (const QString& file : files) {
    const QString path = QFileInfo(file).absoluteFilePath();
    // Two tabs on one file would each save over the other's changes.
    if (const int page = TabOfFile(path); page >= 0) {
      pcEdit_->setCurrentIndex(page);
      TabChanged();
      continue;
    }
    const TDeck* deck = CurrentDeck();
    // A tab with neither name nor text is filled instead of leaving it empty beside the new one,
    // as at a start without scripts.
    const bool empty = deck && deck->FileName.isEmpty() && CurrentEditor()->Text().isEmpty();
    if (!empty) AddTab();
    OpenDeck(path);
  }
}

// Returns whether the caller may go on. `answerOnNo` is the result when the user declines to save;
// without `alwaysAsk` the question is left out when the option opens new decks in their own tab,
// as the current deck then stays.
bool TfrmMain::AskSaveChanges(bool answerOnNo, bool alwaysAsk) {
  TDeck* d = CurrentDeck();
  if (!d || !d->Modified()) return true;
  if (!alwaysAsk && BoolOption(QStringLiteral("new_tab_new_open"))) return true;
  // Closing the window asks for every deck in turn: the question says which.
  const QString question =
      d->FileName.isEmpty() ? QStringLiteral("Do you want to save changes to the new deck?")
                            : QStringLiteral("Do you want to save changes to <") + d->FileName + QStringLiteral(">?");
  switch (uiHost_.Ask(question, TUiButtons::YesNoCancel)) {
    // Passes on the result of the save, so a cancelled file dialog or a failed write also keeps
    // the deck open.
    case TUiAnswer::Yes: return SaveDeck();
    case TUiAnswer::No:
      // The linked files the deck's data editors changed go back as they were.
      d->RestoreBackups();
      return answerOnNo;
    default: return false;
  }
}

void TfrmMain::NewDeck() {
  if (busy_ || !AskSaveChanges(true, false)) return;
  // Everything below works on the current deck, which after AddTab is the new one; without the
  // option it is the old deck that gets emptied.
  if (BoolOption(QStringLiteral("new_tab_new_open"))) AddTab();
  TDeck* d = CurrentDeck();
  TScriptEditor* editor = CurrentEditor();
  EmptyDeck(*d);
  d->SetFileName(QString());
  d->SetWorkFolder(QString());
  d->SetOutputFolder(QString());
  ClearDirectEditor();
  ClearTagList();
  linkEditors_->ForgetDeck(*d);
  ClearBookmarks();
  loading_ = true;
  QString text;
  TTextFormat format;
  const QString templ = AppDataFolder() + QStringLiteral("newScriptTemplate.txt");
  // A missing or unreadable template gives an empty script, without a message.
  if (!(QFileInfo(templ).isFile() && ReadTextFile(templ, text, &format))) text.clear();
  editor->SetText(WithoutCarriageReturns(text));
  // A new script gets the default format, not the template's, so the template's line breaks are
  // not passed on.
  editor->SetFileFormat(TTextFormat{});
  loading_ = false;
  editor->document()->setModified(false);
  d->SetValidBuilt(false, false);
  d->ClearImageCache();
  editor->setFocus();
  UpdateNavigation(true);
  ShowDeckStatus(*d, true);
  if (assist_) {
    assist_->UpdateSyntaxHint();
    assist_->RefreshMarks(editor);
  }
}

void TfrmMain::NewVersion() {
  if (busy_) return;
  // Text, format and name are taken before AddTab, because afterwards CurrentEditor() and
  // CurrentDeck() mean the new tab.
  TScriptEditor* old = CurrentEditor();
  const QString text = old ? old->Text() : QString();
  const TTextFormat format = old ? old->FileFormat() : TTextFormat{};
  const QString oldPath = CurrentDeck() ? CurrentDeck()->FileName : QString();
  AddTab();
  uiHost_.ProcessMessages();
  CurrentEditor()->SetText(text);
  CurrentEditor()->SetFileFormat(format);
  // A deck that was never saved has no name to number, so its copy stays unnamed and unsaved.
  if (oldPath.isEmpty()) return;
  const QFileInfo info(oldPath);
  const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
  // Splits a number off the end of the name and counts up to the first free one: with elves3.voz
  // and elves4.voz present, elves3.voz leads to elves5.voz. A name without a number starts at 1,
  // so goblins.txt becomes goblins1.txt.
  const QRegularExpressionMatch digits = QRegularExpression(QStringLiteral("(\\d+)$")).match(base);
  qint64 number = 1;
  if (digits.hasMatch()) {
    number = digits.captured(1).toLongLong();
    base.chop(digits.capturedLength(1));
  }
  while (QFileInfo::exists(base + QString::number(number) + ext)) ++number;
  const QString name = base + QString::number(number) + ext;
  CurrentDeck()->SetFileName(name);
  CurrentDeck()->SetWorkFolder(QFileInfo(name).absolutePath());
  // The name is set already, so this saves without a dialog.
  SaveDeck();
}

void TfrmMain::RenameDeck() {
  TDeck* d = CurrentDeck();
  if (busy_ || !d) return;
  const QString old = d->FileName;
  // The new file is written first and the old one removed after that, so a cancelled or failed
  // save loses nothing.
  if (!SaveDeckAs()) return;
  d->SetWorkFolder(QFileInfo(d->FileName).absolutePath());
  // When the user picks the same file again, the paths are equal and it is kept; removing it would
  // delete the script just saved.
  if (!old.isEmpty() && QFileInfo(old).absoluteFilePath() != QFileInfo(d->FileName).absoluteFilePath())
    QFile::remove(old);
}

void TfrmMain::SelectNextTab() {
  if (busy_ || pcEdit_->count() < 2) return;
  pcEdit_->setCurrentIndex((pcEdit_->currentIndex() + 1) % pcEdit_->count());
}

void TfrmMain::SelectPrevTab() {
  if (busy_ || pcEdit_->count() < 2) return;
  // Adding the count keeps the left side from going negative, since -1 % 3 is -1 in C++: with
  // three tabs, page 0 leads to (0 + 3 - 1) % 3 = 2.
  pcEdit_->setCurrentIndex((pcEdit_->currentIndex() + pcEdit_->count() - 1) % pcEdit_->count());
}

QString TfrmMain::ChooseFolder(const QString& title, const QString& start) {
  return dialogs_->BrowseForFolder(this, title, start);
}

// ---------------------------------------------------------------------------
// Recent files ("MRU") and the scripts open at the last exit ("LW")

QStringList TfrmMain::RecentFiles() const {
  QStringList paths;
  for (const QString& caption : mru_) paths.append(UndoubleAmpersands(caption));
  return paths;
}

int TfrmMain::FindMRUItem(const QString& path) const {
  // The list holds doubled ampersands, so the path is converted before the search. The comparison
  // is exact, letter case included; -1 means not found.
  return int(mru_.lastIndexOf(DoubleAmpersands(path)));
}

// Moves the path to the front, so it appears once. The list is not cut here and can pass the limit
// during a run; SaveMRU writes the first 20.
void TfrmMain::PushMRU(const QString& path) {
  const int found = FindMRUItem(path);
  if (found >= 0) mru_.removeAt(found);
  mru_.prepend(DoubleAmpersands(path));
  RefreshRecentMenu();
}

void TfrmMain::RefreshRecentMenu() {
  popMRU_->clear();
  for (int i = 0; i < mru_.size(); ++i) {
    QAction* item = popMRU_->addAction(mru_[i]);
    // The action remembers a position in mru_, not a path, so the menu has to be rebuilt after
    // every change to the list, or an item would open another file.
    connect(item, &QAction::triggered, this, [this, i] { OpenMRUItem(i); });
  }
  Action(QStringLiteral("actReopen"))->setEnabled(!mru_.isEmpty() && !busy_);
}

void TfrmMain::LoadMRU() {
  mru_.clear();
  for (int i = 1; i <= kMruLimit; ++i) {
    const QString value = ReadSettingString(QStringLiteral("MRU"), QString::number(i), QString());
    // Missing numbers are skipped rather than ending the list. The values are stored with doubled
    // ampersands and go in unchanged.
    if (!value.isEmpty()) mru_.append(value);
  }
  RefreshRecentMenu();
}

void TfrmMain::SaveMRU() {
  // The section is erased first, or entries of a longer earlier list would remain behind a shorter
  // new one.
  EraseSettingsSection(QStringLiteral("MRU"));
  TIniValues values;
  for (int i = 0; i < mru_.size() && i < kMruLimit; ++i) values.append({QString::number(i + 1), mru_[i]});
  if (!values.isEmpty()) ::WriteSettings(QStringLiteral("MRU"), values);
}

void TfrmMain::OpenMRUItem(int index) {
  if (busy_ || index < 0 || index >= mru_.size()) return;
  // The path is copied out of the list before PushMRU or removeAt moves the entries.
  const QString path = UndoubleAmpersands(mru_[index]);
  const QFileInfo info(path);
  if (info.isDir()) {
    if (CloseAllTabs()) OpenAllInFolder(path);
    return;
  }
  if (!info.exists()) {
    uiHost_.ShowMessage(QStringLiteral("File <") + path + QStringLiteral("> not found"));
    // A file that is gone loses its entry, so it is not offered again.
    mru_.removeAt(index);
    RefreshRecentMenu();
    return;
  }
  // LoadDeck replaces the current tab here, whatever the new-tab option says, hence the question
  // even when that option is set.
  if (!AskSaveChanges(true, true)) return;
  PushMRU(path);
  LoadDeck(path);
  if (CurrentEditor()) CurrentEditor()->setFocus();
}

void TfrmMain::SaveLastWork() {
  EraseSettingsSection(QStringLiteral("LW"));
  TIniValues values;
  for (int page = 0; page < pcEdit_->count(); ++page) {
    TDeck* d = DeckAt(TabTag(page));
    if (!d) continue;
    // The key comes from the number of values so far, so keys run from 1 without gaps;
    // RestoreLastWork stops at the first missing one. A tab whose file does not exist is stored as
    // an empty path and comes back as a tab of its own.
    values.append({QString::number(values.size() + 1), QFileInfo(d->FileName).isFile() ? d->FileName : QString()});
  }
  if (!values.isEmpty()) ::WriteSettings(QStringLiteral("LW"), values);
}

void TfrmMain::RestoreLastWork() {
  for (int key = 1;; ++key) {
    const QString path = ReadSettingString(QStringLiteral("LW"), QString::number(key), kNoScript);
    if (path == kNoScript) break;
    // The first entry uses the tab that is already there. A tab is added even when its path is
    // empty or the file has gone since, so the number of tabs is kept.
    if (key > 1) AddTab();
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
      LoadDeck(path);
      PushMRU(path);
    }
  }
  pcEdit_->setCurrentIndex(0);
  // Called directly, because setting page 0 signals no change when it is already the current page.
  TabChanged();
}
