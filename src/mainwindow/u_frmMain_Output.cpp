// The main window's output windows (sections, render list, script list,
// canvas view), saving images by several copies of the program, and the
// list of linked-data versions.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/u_CommandLine.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_TLog.h"
#include "foundation/u_TStringListD.h"
#include "linkdata/u_DMExcelOEX.h"
#include "mainwindow/u_EditorAssistUi.h"
#include "mainwindow/u_frmMain.h"
#include "output/u_ProgramCopies.h"
#include "ui/u_FlowLayout.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_SharedDialogs.h"
#include "ui/u_TagPanel.h"
#include "ui/u_frmCanvas.h"
#include "ui/u_frmRenderings.h"
#include "ui/u_frmSaveImgMT.h"
#include "ui/u_frmScriptList.h"
#include "ui/u_frmSections.h"

// Gives the output windows structs of callbacks that ask for the current deck and editor at the
// moment of use, so they follow a change of tab. CreateOutputWindows dereferences pnRight_,
// splCenter_ and pnTag_, which must exist before it runs; the section and rendering methods do
// nothing, or return -1, until it has. Linked data has two separate indices: the ticked row is the
// active version, kept on the deck's editor across tab changes, while selectedDataVersion_ is the
// row last right-clicked. A version difference needs both, an export just the selected one.
void TfrmMain::CreateOutputWindows() {
  sections_ = new TfrmSections(this);
  TfrmSections::THost sections;
  sections.Editor = [this] { return CurrentEditor(); };
  sections.Deck = [this] { return CurrentDeck(); };
  sections.Validate = [this] { Validate(); };
  sections.Build = [this] { Build(); };
  sections.ValidateText = [this](const QString& text) { ValidateScript(text); };
  sections.SaveBeforeBuild = [this] { return SaveBeforeBuild(); };
  sections.ValidateAndBuildText = [this](const QString& text) { ValidateAndBuildText(text); };
  sections.SetCycleRepeat = [this](int n) { SetCycleRepeat(n); };
  sections.ClearSavedFiles = [this] { ClearSavedFiles(); };
  sections.SavedFiles = [this] { return savedFiles_; };
  sections.Message = [this](const QString& text) { uiHost_.ShowMessage(text, TUiMessageKind::Error); };
  sections.Report = [this](const QStringList& lines) {
    for (const QString& line : lines) log_.Add(line);
    // The status takes the last line of the report; the test is needed because last() may not be
    // called on an empty list.
    if (!lines.isEmpty()) log_.SetStatus(lines.last());
  };
  sections_->SetHost(sections);

  renderings_ = new TfrmRenderings(this);
  TfrmRenderings::THost render;
  render.Deck = [this] { return CurrentDeck(); };
  render.Validate = [this] { Validate(); };
  render.Build = [this] { Build(); };
  render.SetRangeStart = [this](const QString& text) { SetRangeStart(text); };
  render.SetRangeEnd = [this](const QString& text) { SetRangeEnd(text); };
  render.GetRangeStart = [this] { return GetRangeStart(); };
  renderings_->SetHost(render);

  scriptList_ = new TfrmScriptList(this);
  TfrmScriptList::THost list;
  // Loading a script replaces the current tab's text: unsaved changes are asked about first.
  list.BuildScript = [this](const QString& script) -> TDeck* {
    if (!AskSaveChanges(true, false)) return nullptr;
    LoadDeck(script);
    Validate();
    // The deck is fetched after loading and validating, so it is the one that now holds the
    // script. The caller gets null when the user keeps the old text, when validation fails or when
    // the build does not complete.
    TDeck* d = CurrentDeck();
    if (!d || !d->Validated) return nullptr;
    Build();
    return d->Status().BuildCompleted() ? d : nullptr;
  };
  list.Print = [this](TDeck& deck) { return PrintDeckDirect(deck, log_); };
  list.LoadDeck = [this](const QString& script) {
    if (AskSaveChanges(true, false)) LoadDeck(script);
  };
  list.AddTab = [this] { AddTab(); };
  list.OpenScriptNames = [this] { return OpenScriptNames(); };
  list.OpenListDialog = [this] { return dialogs_->OpenScriptListDialog(); };
  list.SaveListDialog = [this] { return dialogs_->SaveScriptListDialog(); };
  list.OpenScriptsDialog = [this] { return dialogs_->OpenDeckFilesDialog(); };
  list.Log = &log_;
  scriptList_->SetHost(list);

  saveCopies_ = new TSaveCopies(&log_, this);
  // The copies run on their own: the window says when all have ended, with
  // what they wrote and which failed.
  connect(saveCopies_, &TSaveCopies::AllFinished, this, [this] {
    const QString summary = saveCopies_->Summary();
    LogTo(&log_, summary);
    // The status bar has room for one line, so it gets the part before the first line break:
    // "A\nB" shows as "A". The message box shows the whole summary.
    statusBar()->showMessage(summary.section(QLatin1Char('\n'), 0, 0));
    uiHost_.ShowMessage(summary, TUiMessageKind::Information);
  });

  // The actions and the versions list on the right-hand panel.
  ConnectCommand("actSaveImgMT", [this] { SaveImagesByCopies(); });
  ConnectCommand("actScriptList", [this] {
    // The list loads its scripts into the current tab.
    if (!AskSaveChanges(true, true)) return;
    // The first time it opens over the middle of the window; later where the user left it.
    if (!scriptList_->property("placed").toBool()) {
      // Puts the two centres on each other: with the main window's centre at (500, 400) and the
      // list's own at (150, 100), the list moves to (350, 300). The "placed" property lives on the
      // list window, so this happens once per run.
      scriptList_->move(geometry().center() - scriptList_->rect().center());
      scriptList_->setProperty("placed", true);
    }
    scriptList_->show();
    scriptList_->raise();
  });
  ConnectCommand("actVersionDiff", [this] { CreateVersionDifference(); });
  ConnectCommand("actVersionExport", [this] { ExportVersion(); });

  // The cast gives null when the panel has another kind of layout, which is why panel is tested
  // before the row is inserted.
  auto* panel = qobject_cast<QVBoxLayout*>(pnRight_->layout());
  auto* row = new TFlowLayout;
  btnCanvas_ = new QPushButton(QStringLiteral("Canv"));
  btnCanvas_->setCheckable(true);
  btnCanvas_->setToolTip(QStringLiteral("Canvas view"));
  // clicked comes from a click and not from setChecked, so code can set the button to match a deck
  // without switching the canvas view again.
  connect(btnCanvas_, &QPushButton::clicked, this, [this](bool on) {
    if (TDeck* d = CurrentDeck()) d->ShowCanvasView(on);
  });
  auto actionButton = [this](QAction* action, const char* name) {
    auto* b = new QToolButton(pnRight_);
    b->setObjectName(QString::fromLatin1(name));
    // The default action supplies the text, the enabled and checked state and what a click does,
    // so the button needs no connection of its own.
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
  };
  row->addWidget(btnCanvas_);
  // "Comp" stays down while the comparison window is on.
  row->addWidget(actionButton(Action(QStringLiteral("actCompare")), "btnDeckComp"));
  row->addWidget(actionButton(Action(QStringLiteral("actScriptList")), "btnScriptList"));
  clbVerList_ = new QListWidget;
  clbVerList_->setObjectName(QStringLiteral("clbVerList"));
  clbVerList_->setMaximumHeight(90);
  clbVerList_->setToolTip(QStringLiteral("Versions of the linked data"));
  clbVerList_->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* popVersion = new QMenu(this);
  popVersion->addAction(Action(QStringLiteral("actVersionDiff")));
  popVersion->addAction(Action(QStringLiteral("actVersionExport")));
  // Ticking a row goes through CheckDataVersion, which unticks the others, so at most one version
  // is active. Unticking the active row leaves none ticked, and -1 is stored.
  connect(clbVerList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (item->checkState() == Qt::Checked)
      CheckDataVersion(clbVerList_->row(item));
    else
      KeepActiveDataVersion();
  });
  connect(clbVerList_, &QListWidget::customContextMenuRequested, this, [this, popVersion](const QPoint& at) {
    QListWidgetItem* item = clbVerList_->itemAt(at);
    // Recorded before the menu opens, because popup returns at once and the chosen action reads
    // the index later. A click below the last row stores -1 and opens no menu.
    SetSelectedDataVersion(item ? clbVerList_->row(item) : -1);
    if (!item) return;
    clbVerList_->setCurrentItem(item);
    // The position is given in the viewport's coordinates, not in those of the list with its
    // frame, so the viewport has to do the mapping.
    popVersion->popup(clbVerList_->viewport()->mapToGlobal(at));
  });
  // Moving the splitter above the log gives the list the height of the flags preview.
  connect(splCenter_, &QSplitter::splitterMoved, this, [this] {
    // 40 pixels is the floor: a flags list 25 high gives 40, one 200 high gives 200.
    if (assist_ && assist_->FlagsList()) clbVerList_->setMaximumHeight(std::max(40, assist_->FlagsList()->height()));
  });
  if (panel) {
    // Below the card preview and view buttons, above the range fields.
    panel->insertLayout(std::max(0, panel->indexOf(pnRange_)), row);
  }
  // The versions go with the tags, under the tag list: in the card panel
  // they took the card's room, leaving it a thumbnail on a small screen.
  pnTag_->AddVersionList(clbVerList_);
  clbVerList_->hide();
}

// The two callbacks differ on purpose: the first asks for whichever deck is current, the second
// switches off the view of the deck the window was made for. That deck is captured as a plain
// pointer, so it must outlive any call from the window.
TfrmCanvas* TfrmMain::MakeCanvasWindow(TDeck* deck) {
  return new TfrmCanvas([this] { return CurrentDeck(); }, [deck] { deck->ShowCanvasView(false); }, this);
}

// Null covers three cases: no deck, a deck without a canvas view, and a view that is not a
// TCanvasView.
TfrmCanvas* TfrmMain::CanvasWindow(const TDeck* deck) const {
  auto* view = deck ? dynamic_cast<TCanvasView*>(deck->CanvasView()) : nullptr;
  return view ? view->Get() : nullptr;
}

QStringList TfrmMain::OpenScriptNames() const {
  QStringList names;
  for (int page = 0; page < pcEdit_->count(); ++page) {
    // DeckAt takes the tab's tag, not its page position. Names come out in page order, and decks
    // never saved under a name are left out.
    const TDeck* d = DeckAt(TabTag(page));
    if (d && !d->FileName.isEmpty()) names << d->FileName;
  }
  return names;
}

// ---------------------------------------------------------------------------
// IValidationUi: sections and render list

void TfrmMain::ShowSections(bool shown) {
  if (sections_) sections_->setVisible(shown);
}

void TfrmMain::ClearSections() {
  if (sections_) sections_->ClearSections();
}

int TfrmMain::IndexOfSection(const QString& name) const {
  return sections_ ? sections_->IndexOfSection(name) : -1;
}

int TfrmMain::AddSection(const QString& name, bool nFlag, int repeat, bool oFlag) {
  // The window takes oFlag before repeat, the other way round from this method; a flag and a
  // number convert silently into each other, so a swapped pair would still compile.
  return sections_ ? sections_->AddSection(name, nFlag, oFlag, repeat) : -1;
}

void TfrmMain::SetSectionChecked(int index, bool on) {
  if (sections_) sections_->SetSectionChecked(index, on);
}

void TfrmMain::ClearRenderings() {
  if (!renderings_) return;
  renderings_->ClearRenderings();
  // Hidden while it has nothing to list; the next AddRendering shows it again.
  renderings_->hide();
}

void TfrmMain::AddRendering(const QString& caption) {
  if (!renderings_) return;
  renderings_->show();
  // AddRendering's result is selected at once, so after a run of calls the last caption added is
  // the selected one.
  renderings_->SelectRendering(renderings_->AddRendering(caption));
}

// ---------------------------------------------------------------------------
// Saving images by several copies of the program

void TfrmMain::SaveImagesByCopies() {
  TDeck* d = CurrentDeck();
  if (!d) return;
  if (d->StoreIsEmpty()) {
    uiHost_.ShowMessage(QStringLiteral("No cards were created with this script."));
    return;
  }
  // The copies read the script from its file.
  if (d->FileName.isEmpty() || d->Modified()) {
    uiHost_.ShowMessage(QStringLiteral("Save the script first: the copies of the program read it from its file."));
    return;
  }
  TfrmSaveImgMT dialog(OutputDialogServices(), this);
  uiHost_.RunModal(dialog);
  // An empty path means that no place was chosen, and nothing is started.
  if (dialog.Path().isEmpty()) return;
  TSaveCopyRequest request;
  request.Format = dialog.Format();
  request.Dpi = dialog.Dpi();
  request.Oversample = dialog.Oversample();
  // Folder and script are made absolute, so they mean the same whatever folder a copy runs in.
  request.Folder = QDir(dialog.Path()).absolutePath();
  request.Script = QFileInfo(d->FileName).absoluteFilePath();
  QDir().mkpath(request.Folder);
  saveCopies_->Start(request, d->Script.CardsCount, dialog.Copies());
}

TOutputDialogServices TfrmMain::OutputDialogServices() {
  TOutputDialogServices services;
  services.ChooseFolder = [this](const QString& title, const QString& start) {
    return dialogs_->BrowseForFolder(this, title, start);
  };
  services.SaveGif = [this](const QString& initial) { return dialogs_->SaveGifDialog(initial); };
  services.SaveTiff = [this](const QString& initial) { return dialogs_->SaveTiffDialog(initial); };
  services.SavePdf = [this](const QString& initial) { return dialogs_->SavePdfDialog(initial); };
  services.OpenPdf = [this](const QString& initial) { return dialogs_->OpenPdfDialog(initial); };
  services.OpenExe = [this](const QString& initial) { return dialogs_->OpenExeDialog(initial); };
  services.OpenIcc = [this](const QString& initial) { return dialogs_->OpenIccDialog(initial); };
  services.Message = [this](const QString& text) { uiHost_.ShowMessage(text); };
  return services;
}

// ---------------------------------------------------------------------------
// Linked-data versions

namespace {
// The property of a deck's editor that keeps the deck's ticked version (-1
// none) while another deck's versions fill the list.
constexpr const char* kActiveVersion = "activeVersion";
}  // namespace

void TfrmMain::RefreshDataVersions() {
  if (!clbVerList_) return;
  // Setting flags and ticks would otherwise fire itemChanged for the rows, and its handler would
  // overwrite the kept index while the list is half filled.
  const QSignalBlocker block(clbVerList_);
  clbVerList_->clear();
  if (TDeck* d = CurrentDeck()) {
    const QVariant kept = EditorOfDeck(d)->property(kActiveVersion);
    // An editor that never had the property gives an invalid value, whose toInt is 0; without the
    // isValid test the first version would appear ticked.
    const int active = kept.isValid() ? kept.toInt() : -1;
    for (int i = 0; i < d->DataVersions.Count(); ++i) {
      auto* item = new QListWidgetItem(d->DataVersionTime(i), clbVerList_);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(i == active ? Qt::Checked : Qt::Unchecked);
    }
  }
  // The list shows while it holds versions: empty, its room is the tags'.
  clbVerList_->setVisible(clbVerList_->count() > 0);
}

// Makes one row the active version. With row 0 ticked and index 2 given, row 0 is cleared, row 2
// ticked and 2 stored on the editor. An index outside the list, -1 included, changes nothing.
void TfrmMain::CheckDataVersion(int index) {
  if (!clbVerList_ || index < 0 || index >= clbVerList_->count()) return;
  // Each setCheckState would call back into this method or KeepActiveDataVersion through
  // itemChanged. With the signals blocked that handler stays silent, hence the direct call at the
  // end.
  const QSignalBlocker block(clbVerList_);
  for (int i = 0; i < clbVerList_->count(); ++i)
    clbVerList_->item(i)->setCheckState(i == index ? Qt::Checked : Qt::Unchecked);
  KeepActiveDataVersion();
}

void TfrmMain::KeepActiveDataVersion() {
  if (TScriptEditor* editor = CurrentEditor()) editor->setProperty(kActiveVersion, ActiveDataVersion());
}

void TfrmMain::ClearDataVersions(TDeck& deck) {
  deck.DataVersions.Clear();
  deck.DataVersionTimes.Clear();
  // A kept index of 2 would otherwise tick the third version of whatever set is loaded next. The
  // list itself is redrawn just for the current deck, as it shows no other.
  if (TScriptEditor* editor = EditorOfDeck(&deck)) editor->setProperty(kActiveVersion, -1);
  if (&deck == CurrentDeck()) RefreshDataVersions();
}

// Reads the ticks themselves, not the kept property, so the list must be filled for the current
// deck first.
int TfrmMain::ActiveDataVersion() const {
  if (!clbVerList_) return -1;
  for (int i = clbVerList_->count() - 1; i >= 0; --i)
    if (clbVerList_->item(i)->checkState() == Qt::Checked) return i;
  return -1;
}

void TfrmMain::SetSelectedDataVersion(int index) {
  selectedDataVersion_ = index;
}

// A version added to a deck in another tab is ignored here, because the list shows the current
// deck; RefreshDataVersions reads that deck's versions when it is current.
void TfrmMain::DataVersionAdded(TDeck& deck, int index, bool select) {
  if (&deck != CurrentDeck()) return;
  // An equal count means the list already has a row for the version. The rebuild must come before
  // the tick, since CheckDataVersion rejects an index beyond the rows present.
  if (clbVerList_ && clbVerList_->count() != deck.DataVersions.Count()) RefreshDataVersions();
  if (select) CheckDataVersion(index);
}

void TfrmMain::CreateVersionDifference() {
  TDeck* d = CurrentDeck();
  const int active = ActiveDataVersion();
  // The index dates from the last right-click and RefreshDataVersions does not reset it, so it is
  // tested against the current deck's count.
  if (!d || selectedDataVersion_ < 0 || selectedDataVersion_ >= d->DataVersions.Count()) {
    uiHost_.ShowMessage(QStringLiteral("You must select a version."));
    return;
  }
  if (active < 0) {
    uiHost_.ShowMessage(QStringLiteral("You must have activated a version."));
    return;
  }
  if (active == selectedDataVersion_) {
    uiHost_.ShowMessage(QStringLiteral("You must select a different version than the active one."));
    return;
  }
  auto lines = [d](int i) {
    QStringList l = d->DataVersionText(i).split(u'\n');
    // Trimming also drops the carriage return of a "\r\n" ending, so that equal lines compare
    // equal; "a\r\n\r\nb" becomes "a", "b".
    for (QString& s : l) s = s.trimmed();
    l.removeAll(QString());
    return l;
  };
  QStringList a = lines(selectedDataVersion_);
  // The selected version is the side that is cut down: the range is worked out against the active
  // version and then applied to the selected version's lines.
  const QString range = DiffSequenceCards(a, lines(active));
  KeepSequenceItems(a, range);
  bool added = false;
  const int index = d->AddDataVersion(TStringList(a).Text(), &added);
  // A new text gets its row but not the tick, so the active version stays as it was. A text the
  // deck already holds adds no row, and the existing version is ticked instead.
  if (added)
    RefreshDataVersions();
  else
    CheckDataVersion(index);
}

void TfrmMain::ExportVersion() {
  TDeck* d = CurrentDeck();
  if (!d || selectedDataVersion_ < 0 || selectedDataVersion_ >= d->DataVersions.Count()) {
    uiHost_.ShowMessage(QStringLiteral("You must select a version."));
    return;
  }
  // Windows file names cannot contain a colon: a caption with "10:15" gives "10_15".
  const QString name = d->DataVersionTime(selectedDataVersion_).replace(u':', u'_');
  const QString base = d->FileName.isEmpty()
                           ? AppDataFolder()
                           : QFileInfo(d->FileName).path() + u'/' + QFileInfo(d->FileName).completeBaseName() + u'_';
  const QString file = base + name + QStringLiteral(".xlsx");
  // The question is put only when the file exists, and any answer but Yes leaves that file as it
  // is.
  if (QFileInfo::exists(file) && uiHost_.Ask(QStringLiteral("Spreadsheet already exists, do you want to overwrite it?"),
                                             TUiButtons::YesNo) != TUiAnswer::Yes)
    return;
  QStringList lines = d->DataVersionText(selectedDataVersion_).split(u'\n');
  for (QString& s : lines) s = s.trimmed();
  lines.removeAll(QString());
  QString error;
  if (!TDMExcelOEX::WriteKeyValueColumns(lines, file, name, &error)) {
    uiHost_.ShowMessage(QStringLiteral("Unable to create <") + file + QStringLiteral("> ") + error,
                        TUiMessageKind::Error);
    return;
  }
  uiHost_.ShowMessage(QStringLiteral("Exported spreadsheet: ") + file);
}
