#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

#include "deck/u_DeckViews.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/validate/u_LinkPassValidation.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_TLog.h"
#include "ui/u_GuiUiHost.h"
#include "ui/u_ScriptHighlighter.h"
#include "ui/u_TSynGeneralSyn.h"

class QAction;
class QKeySequence;
class TDMBase;
enum class TKeyScheme;
class TBuildOutputs;
class QCheckBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPrintDialog;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;
class TDeck;
class TEditorAssist;
class TLauncherEntryProgress;
class TLogMemo;
class TProgressBarMeter;
class TWindowBuildEvents;
class TSharedDialogs;
class TScriptEditor;
class TStatusLabel;
class TTagPanel;
class TLinkEditors;
class TfrmDeckCompare;
class TfrmDirect;
class TfrmCanvas;
class TfrmRenderings;
class TfrmScriptList;
class TfrmSections;
class TSaveCopies;
class QListWidget;
class TfrmHelp;
class TfrmLog;
class TfrmPlaceholders;
class TfrmReport;
struct TLinkEditorServices;
struct TOutputDialogServices;
class TMainActions;
class TMainLinkActions;
class TToolPanel;

// The main window: one deck per editor tab, the script files behind them,
// Validate and Build with a busy state that can be cancelled, the current
// card of the current deck with its navigation, the log, and the settings
// kept between runs (placement, options, recent files, scripts open at exit).
//
// It owns, in this order, the program's data module, the decks, the log and
// the one engine. Everything modal goes through its TGuiUiHost, so tests can
// answer the questions it asks.
class TfrmMain : public QMainWindow, public IDeckHost, public IValidationUi, public ILinkHost {
  Q_OBJECT
 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // ---- Decks and tabs ----
  TDeck* CurrentDeck() const;
  TScriptEditor* CurrentEditor() const;
  int DeckCount() const { return int(decks_.size()); }
  TDeck* DeckAt(int index) const;
  TScriptEditor* EditorOfDeck(const TDeck* deck) const;
  QTabWidget* Tabs() const { return pcEdit_; }
  // The deck index a tab page carries.
  int TabTag(int page) const;
  void SetCurrentDeck(int index);
  // Tab change handling: current deck, status bar, actions, deck windows.
  void TabChanged();
  // A new tab with a new deck, made current.
  void AddTab();
  // Closes the current tab after asking about unsaved changes; the last tab cannot close.
  bool CloseCurrentTab();
  // Closes every tab but the first deck's, which is emptied as by New; false when the user cancelled.
  bool CloseAllTabs();

  // ---- Script files ----
  // Loads a script or zipped deck into the current tab.
  void LoadDeck(const QString& path);
  // Saves the current deck; asks for a name when it has none. False when nothing was saved.
  bool SaveDeck(const QString& defaultName = QString());
  bool SaveDeckAs();
  // Opens an existing file into the current tab, or logs that it is missing.
  void OpenDeck(const QString& path);
  void OpenAllInFolder(const QString& folder);
  // The scripts named on the command line, each in a tab of its own (the
  // first may take the empty first tab); a script already open, from the
  // last session, only has its tab made current.
  void OpenCommandLineScripts(const QStringList& files);
  // The page of the tab holding the file, -1 when none does.
  int TabOfFile(const QString& path) const;
  // "Do you want to save changes?" for the current deck: Yes saves, No
  // discards, Cancel answers false.
  bool AskSaveChanges(bool answerOnNo, bool alwaysAsk);
  void NewDeck();
  // Runs the Open action with the file already chosen (the dialog's answer).
  void OpenDeckChosen(const QString& path);
  // A new tab holding a copy of the current script, saved under the next free numbered name.
  void NewVersion();
  // Saves the deck under a new name and deletes the old file.
  void RenameDeck();
  // A new script from the new-deck wizard or from the script library.
  void NewDeckFromWizard();
  void NewDeckFromLibrary();
  // Appends a VISUAL block laying out the deck's linked fields (saved and
  // validated before, validated again after).
  void AutoLayout(bool colour, bool random, bool inverted);
  // The neighbouring tab, wrapping around.
  void SelectNextTab();
  void SelectPrevTab();

  // ---- Recent files and last work ----
  QStringList RecentFiles() const;  // paths, newest first
  void PushMRU(const QString& path);
  int FindMRUItem(const QString& path) const;
  void OpenMRUItem(int index);
  void LoadMRU();
  void SaveMRU();
  void SaveLastWork();
  void RestoreLastWork();

  // ---- Validate, build, busy ----
  void Validate();
  void Build();
  void ValidateAndBuild();
  // The section cycle's steps: validating a text other than the editor's
  // (a pass of the cycle, or the editor's own text again afterwards), the
  // save that precedes a build ("autosave"; false when the save was refused
  // or failed), and the validation and build of one pass, which saves nothing.
  void ValidateScript(const QString& text);
  bool SaveBeforeBuild();
  void ValidateAndBuildText(const QString& text);
  // Clears the building flag: the build stops before its next card.
  void StopBuild();
  // No build, validation or wizard preview runs: another may start.
  bool CanStartBuild() const;
  // Tools, range fields and navigation disabled while busy; "Cancel" shown when cancellable.
  void SetBusy(bool busy, bool withCancel);
  bool IsBusy() const { return busy_; }
  int GetRangeStart() const;
  int GetRangeEnd() const;
  void SetRangeStart(const QString& text);
  void SetRangeEnd(const QString& text);
  void RangeAll();
  // The 0-based editor lines the last validation of the deck found wrong.
  QList<int> ErrorLineNumbers(const TDeck& deck) const;
  // "2 errors: line 4, line 9 \u2014 " and what is wrong with line 4; empty
  // when the deck has no wrong line.
  QString ErrorStatus(const TDeck& deck) const;
  // The log's whole message about the deck's first wrong line, when the log
  // pane shows the deck's lines.
  QString FirstErrorMessage(const TDeck& deck) const;
  // "Next error" / "Previous error": the caret to the next (previous) wrong
  // line, from the last to the first (first to last) again.
  void GoToErrorLine(bool forward);

  // ---- Card preview panel ----
  // "Build card": validates and builds the current card alone (up to the
  // caret line when "Partial" is on); the range fields are left at its number.
  void BuildCard();
  // With "Auto build" on and no single-card build running: validates and,
  // when the deck can be built, builds the current card, the log kept quiet.
  void AutoBuildCard();
  bool IsAutoBuild() const;
  bool IsPartial() const;
  // The input dialog's preview: the card shown drawn with the answers of
  // `answersFile`, in the card panel, while the dialog is open.
  void PreviewInputAnswers(const QString& answersFile);
  // A caret movement key was released in the editor: with "Partial" and
  // "Auto build" on the card is built again up to the new caret line.
  void CaretMoved();
  // With "Auto build" on, an edit of the current script builds the current
  // card once the window has handled the events already waiting, this many
  // milliseconds after the last change: every change that came in together
  // (a paste, a replace of all, an undo of several steps, the keys typed
  // while the last card was being built) makes one build, and no wait is
  // added between the edit and its picture.
  static constexpr int kAutoBuildDelayMs = 0;
  // An edit's build is waiting for its delay to pass.
  bool AutoBuildPending() const;
  // The card panel shows a picture older than the script: the last
  // automatic build of the current deck stopped at a script error.
  bool CardPictureStale() const;
  // After the automatic build of the shown card, the cards near it are built
  // too, one at a time while the window is idle, nearest first (the next
  // card before the previous one): stepping to one of them then shows it at
  // once. The window handles keys and clicks between two cards; an edit
  // ends the work (the next automatic build starts it again), and so do a
  // script error, another tab and a build that would write a file. At most
  // the "autobuild_ahead" setting's number of cards, and no more than
  // kAutoBuildAheadBytes of card pixels.
  static constexpr qint64 kAutoBuildAheadBytes = qint64(256) * 1024 * 1024;
  // Cards still to be built ahead of the shown one.
  int CardsLeftAhead() const { return int(aheadCards_.size()); }
  // Called after each card built ahead, with its number (tests).
  std::function<void(int card)> OnCardBuiltAhead;
  // The card's picture in the store was built from the script as it is now.
  bool CardIsCurrent(int card) const;
  void UpdateNavigation(bool refreshPreviewWindow);
  // ---- Tag panel (u_frmMain_TagPanel.cpp) ----
  // The to-do list from the current deck's TODO comments.
  void RefreshTodoList();
  // The tag list from the current deck's tag lines, when the panel is shown.
  void RefreshTagList();
  void ClearTagList();
  // The panel left of the editors (0), right of them (1) or hidden (2).
  void SetTagPanel(int place);
  // The tag and to-do lists in the editors' colours.
  void ColorTagPanel();
  TTagPanel* TagPanel() const { return pnTag_; }
  void MoveCard(int step);  // 0 first, 1 prior, 2 next, 3 last
  int CurrentCard() const;
  QLabel* CardImage() const { return dbiCard_; }
  QLabel* CardNumber() const { return dbtNum_; }

  // ---- Editor commands ----
  void CommentAdd();
  void CommentRemove();
  void CommentToggle();
  void ShowSearch();
  void SearchNext();
  void SearchPrev();
  void CloseSearch();
  void ShowReplace();
  // The find bar belongs to the tab it was opened in: it shows on that tab only.
  bool SearchBarShown() const;
  void ReplaceNext();
  void ReplaceAll();
  void ReplaceAllInSelection();
  QLineEdit* SearchField() const { return edtSearch_; }
  QLineEdit* ReplaceField() const { return edtReplace_; }
  QString SearchStatus() const;

  // ---- Options ----
  QString Option(const QString& key) const;
  int IntOption(const QString& key) const;
  bool BoolOption(const QString& key) const;
  void SetOption(const QString& key, const QString& value);
  void SetValidateBuildButtons(int mode);
  bool IsOneButtonLayout() const;
  // The editor colours and font of the options, on every editor and the log.
  void ApplyEditorColors();
  // "Config": the configuration dialog, and on OK every option moved to its holder and applied.
  void ShowSetup();
  // The about box.
  void ShowAbout();
  // After a validation that found the deck valid: the missing image files in the placeholders window.
  void ListPlaceholders(TDeck& deck);
  TfrmPlaceholders* PlaceholdersWindow() const { return placeholders_; }
  // F1: the help page of the caret line's directive or function.
  void ShowKeywordHelp();
  // The manual in the help window, opened on the language's overview.
  void ShowManual();
  TfrmHelp* HelpWindow() const { return help_; }
  // The character picker; a chosen character (or its code) goes in at the caret.
  void ShowSymbolPicker();
  void ShowGotoLine();
  void ShowGotoCard();
  // "Comp": the built cards of every open deck side by side while it is down.
  void ShowDeckCompare(bool on);
  // An open comparison shows the cards of a build that ends, each deck's
  // column where its store stands.
  void RefreshDeckCompare();
  TfrmDeckCompare* CompareWindow() const { return compare_; }

  // ---- Linked data, dropped files and outside tools (u_frmMain_LinkActions.cpp) ----
  TMainLinkActions& LinkActions() const { return *linkActions_; }
  // The menu bar, toolbar, "Find action", title and status fields.
  TMainActions& MainActions() const { return *mainActions_; }
  QCheckBox* LinkFirstCheck() const { return chkTestLink_; }
  QCheckBox* LinkDisabledCheck() const { return chkTestLinkDis_; }
  void SetLinkTimer(bool on) override;
  // ---- Tool panel, editor menus, directive wizard and visual editor entry ----
  QString ComposeDirectiveWithWizard(int n, TDeck& deck);
  void EditLineWithWizard(bool visualMode);
  void OpenVisualEditor();
  // A right click in an editor: the functions menu on a label waiting for its
  // value, else the wizard on the line or the directives menu (Ctrl and the
  // right_click_alt option choose).
  void EditorRightClick(TScriptEditor* editor, QPoint at, Qt::KeyboardModifiers modifiers);
  // The editor's context menu for the caret line (made afresh; the caller
  // owns it): the edit commands, the line's own commands and "Insert
  // directive" with a submenu per family.
  QMenu* EditorContextMenu(TScriptEditor* editor);
  TToolPanel* ToolPanel() const { return toolPanel_; }
  QMenu* InsertMenu() const { return popInsert_; }
  QMenu* DirectiveMenu() const { return popEditDir_; }
  QMenu* FunctionMenu() const { return popEditFun_; }
  const QList<QAction*>& EditorCommands() const { return editorCommands_; }

  // ---- Parts for tests and the screenshot ----
  TGuiUiHost& Host() { return uiHost_; }
  // What the engine's validations and builds tell the window and ask of it.
  TWindowBuildEvents& BuildEvents() { return *buildEvents_; }
  // The label window over the deck's labels (or frames): the name chosen, or
  // the ICON / HTMLIMAGE lines made from its value; empty when cancelled.
  QString PickLabelText(TDeck& deck, bool frames);
  QString PickLabelText(const QStringList& names, const QStringList& values, bool frames);
  // The icon-font picker: the glyph text to insert; empty when cancelled or
  // when the glyph list is not there.
  QString PickIconGlyphText();
  // The file dialogs and folder picker every window shares.
  TSharedDialogs& Dialogs() { return *dialogs_; }
  TLog& Log() { return log_; }
  TEngine& Engine() { return engine_; }
  TLogMemo* LogMemo() const { return meLog_; }
  // The card meters of the build: 0 the card loop, 1 the steps after it.
  QProgressBar* CardProgressBar(int n) const { return n == 0 ? pbCard_ : pbCard2_; }
  // The font files loaded at start (font_autoload), unloaded at exit.
  const QStringList& LoadedFontFiles() const { return loadedFonts_; }
  QString StatusText() const;
  QString StatusPanel(int n) const;
  // The command of that identifier, made from the command table; null (and
  // the name kept in UnknownCommandNames) for a name the table lacks.
  QAction* Action(const QString& name) const;
  QStringList UnknownCommandNames() const { return unknownCommands_; }
  // The key scheme of the settings ("key_scheme") and a command's keys in it.
  TKeyScheme KeyScheme() const;
  QList<QKeySequence> SchemeKeys(const QString& name) const;
  // A command's name with the key it has now, for texts that tell the user
  // what to press: "Validate (F7)"; the name alone when it has no key.
  QString NameWithKey(const QString& name, const QString& command) const;
  // The status line of a deck that needs validating, naming the keys of
  // Validate and Validate+Build.
  QString NeedsValidationText() const;
  // Gives every command the keys of the scheme in force, then those of keys.txt.
  void ApplyKeyScheme();
  // The editor assistance: hints, previews, completion, snippets, text tools.
  TEditorAssist& Assist() const { return *assist_; }
  TfrmReport* PreviewWindow(const TDeck* deck) const;
  TfrmLog* LogWindow(const TDeck* deck) const;
  // The dock of that object name ("dockPreview", "dockCanvas", "dockLog",
  // "dockSections", "dockRender", "dockTags"), or null.
  QDockWidget* Dock(const char* name) const;
  // Every message since start-up, written when the "writelog" option is set.
  QString LogFileName() const;

  // What follows a deck's status signals.
  void DeckStateChanged(const TDeck& deck);
  void DeckFileNameChanged(const TDeck& deck);
  void ShowMemoryInfo(const QString& text);
  void SetViewButtonDown(TDeckView view, bool down);
  void ShowCardRange(int first, int last);

  // IDeckHost
  int PreviewPanelWidth() const override;
  int MainWindowHeight() const override;
  void SetPreviewPanelHeight(int height) override;
  void ValidationStarting(TDeck& deck) override;
  bool BuildingSingleCard() const override { return singleCardBuild_; }
  QString IconFontName() const override { return iconFontFamily_; }
  // Loads a font file that the icon-font picker brought and makes it the
  // icon font; its family, or empty when the file was loaded before.
  QString LoadIconFontFile(const QString& path);
  void UnloadIconFont();
  void SetHighlighterColors(const TEditorColors& colors) override;
  bool PartialBuild() const override;
  bool HighlightAll() const override;

  // IValidationUi
  void ClearBookmarks() override { bookmarks_.clear(); }
  bool HasBookmark(int n) const override { return bookmarks_.contains(n); }
  void SetBookmark(int n, int line, int column) override { bookmarks_.insert(n, QPoint(column, line)); }
  void JumpToLine(int line, bool moveCaret) override;
  bool HintPending(int n) const override;
  void ShowHintPanel(int n) override;

  // ILinkHost
  bool LinkFirst() const override;
  bool LinkDisplayNames() const override;
  void SetRowEditorFile(const QString& file, const QString& sheet) override;
  void SetRowEditorMultiField(const QString& field) override;

  // ---- Data editors of linked files (u_frmMain_LinkEditors.cpp) ----
  // The grid editors of every deck's linked files.
  TLinkEditors& LinkEditors() const { return *linkEditors_; }
  // The card row editor (one for the program).
  TfrmDirect* DirectEditor() const { return direct_; }
  // Shows the card row editor on the current card (validating first when
  // the deck cannot be built yet); false, with the message why, when it
  // cannot be shown. With `on` false it is hidden and its boxes freed.
  bool ShowDirectEditor(bool on);
  // Forgets the card row editor's workbook (a new deck).
  void ClearDirectEditor();

  // ---- Output windows, copies and data versions (u_frmMain_Output.cpp) ----
  TfrmSections* SectionsWindow() const { return sections_; }
  TfrmRenderings* RenderWindow() const { return renderings_; }
  TfrmScriptList* ScriptListWindow() const { return scriptList_; }
  TfrmCanvas* CanvasWindow(const TDeck* deck) const;
  // The section cycle's repetition number (INFO flag B).
  void SetCycleRepeat(int n) { cycleRepeat_ = n; }
  // Files the builds reported as saved, for the section cycle's PDF merge.
  void ClearSavedFiles() { savedFiles_.clear(); }
  int SavedFileCount() const { return int(savedFiles_.size()); }
  QString SavedFile(int i) const { return savedFiles_.value(i); }
  // The script files of every tab, in tab order.
  QStringList OpenScriptNames() const;
  // "MT": the built deck's images saved by several copies of the program.
  void SaveImagesByCopies();
  TSaveCopies* SaveCopies() const { return saveCopies_; }
  // The linked-data versions list: one item per snapshot of the current deck,
  // at most one ticked (the version the link pass reads instead of the files).
  void RefreshDataVersions();
  void CheckDataVersion(int index);
  // The ticked version of the current deck; each deck keeps its own.
  int ActiveDataVersion() const;
  void SetSelectedDataVersion(int index);
  void CreateVersionDifference();
  void ExportVersion();
  QListWidget* VersionList() const { return clbVerList_; }
  // IValidationUi: the sections and render windows.
  void ShowSections(bool shown) override;
  void ClearSections() override;
  int IndexOfSection(const QString& name) const override;
  int AddSection(const QString& name, bool nFlag, int repeat, bool oFlag) override;
  void SetSectionChecked(int index, bool on) override;
  void ClearRenderings() override;
  void AddRendering(const QString& caption) override;
  // IDeckHost
  int BuildsSinceStart() const override { return buildsThisRun_; }
  int BuildsOfAllRuns() const override;
  int SectionLoopNumber() const override { return cycleRepeat_; }
  void AddSavedFile(const QString& file) override { savedFiles_.append(file); }
  // ILinkHost
  int CheckedDataVersion() const override { return ActiveDataVersion(); }
  void DataVersionAdded(TDeck& deck, int index, bool select) override;

 Q_SIGNALS:
  // The window accepted to close (every deck was asked about).
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  friend class TWindowBuildEvents;
  // One action per row of the command table.
  void CreateCommands();
  void CreateActions();
  void CreateErrorActions();
  // The log pane shows the deck's own lines: those of the deck shown before
  // are kept with it (u_frmMain_Errors.cpp).
  void ShowDeckLog(const TDeck* deck);
  // An output command on a deck without cards: offers to build it first;
  // true when there are cards to write.
  bool OfferBuildForOutput(TDeck*& deck);
  // The build of a validated deck, without the save that precedes it.
  void BuildValidatedDeck();
  // The comparison's columns, one per open deck; with `atFirst` each store
  // moves to its first card.
  void FillDeckCompare(bool atFirst);
  void CreateNewDeckActions();
  // The current (or a new) tab emptied as by New and given these lines.
  void StartDeckWithLines(const QStringList& lines);
  void CreateLayout();
  void CreateToolPanel();
  // Runs `run` when the command of that identifier is triggered.
  void ConnectCommand(const char* name, const std::function<void()>& run);
  void InsertIntoEditor(const QString& text);
  void RunVisualEditor(TDeck& deck, int block);
  // The file choosers of the output option dialogs, from the shared dialogs.
  TOutputDialogServices OutputDialogServices();
  void ConvertPdfFromPanel();
  // Fills the screen's work area, sharing it with the virtual table when that is shown.
  void TileWindows();
  // The place an output dialog of this kind proposes for the deck: the one
  // the user last chose there, else the script's path with `extension`.
  QString ProposedOutputPlace(const TDeck& deck, const char* kind, const char* extension) const;
  // The place typed or picked in the dialog, relative ones taken from the
  // script's folder, kept for the next time (with the extension `keptAs`
  // when given); empty when cancelled.
  QString ChosenOutputPlace(const TDeck& deck, const char* kind, const QString& typed, const char* keptAs = nullptr);
  // What an output came to, in the status bar; a failure also in the log
  // and a message.
  void ReportOutput(bool done, const QString& text);
  // Writes the file the user chose (`what` names it: "TIFF") and reports it;
  // nothing when the dialog was cancelled (an empty name).
  void WriteChosenFile(const QString& file, const QString& what, const std::function<bool(QString* error)>& write);
  // The card panel back on `card` after an output walked the store, its
  // navigation set for it.
  void ReturnToShownCard(TDeck& deck, int card);
  void CreatePdfFromPanel();
  void CreateGifFromPanel();
  void CreateTiffFromPanel();
  void SaveImagesFromPanel();
  void PrintScriptFromPanel();
  void PrintDeckFromPanel();
  // The print dialog's "Print to File" proposes `name`.pdf in the deck's folder.
  void ProposePrintFile(QPrintDialog& dialog, const TDeck& deck, const QString& name);
  void ReadSettings();
  void WriteSettings();
  void EmptyDeck(TDeck& deck);
  TDeck& MakeDeck();
  void UpdateDeckActions(const TDeck& deck);
  // The status line for the deck: "Deck valid", or how to validate it. With
  // `replace` false only a status the deck's state contradicts is changed.
  void ShowDeckStatus(const TDeck& deck, bool replace);
  // The deck's linked-data versions forgotten (its script was replaced).
  void ClearDataVersions(TDeck& deck);
  void KeepActiveDataVersion();
  void UpdateTabCaption(const TDeck& deck);
  void RefreshRecentMenu();
  void EditorTextChanged(TScriptEditor* editor);
  bool FindForward(bool showStatus);
  bool FindBackward(bool showStatus);
  bool FindInEditor(bool forward, bool showStatus);
  void ApplyCommentEdit(const struct TCommentEdit& edit);
  int IndexOfDeck(const TDeck* deck) const;
  void ShowCurrentDeckWindows();
  void ShowCardPicture();
  // The card picture's least height: the card's height at the panel's width
  // (the last one asked for), within the room the panel's rows leave.
  void FitCardPicture();
  int CardPictureLeastHeight() const;
  void FinishPendingClose();
  void CreateLinkEditors();
  void ConnectLinkActions();
  void CreateCardTools();
  // The automatic build of an edited deck's current card, after the delay.
  void ScheduleEditedCard(const TDeck& deck);
  void BuildEditedCard();
  // The pictures of the cards built since the last edit (u_frmMain_BuildCard.cpp).
  void NoteSourceEdited();
  void NoteCardsBuilt(const TDeck& deck, int first, int last);
  void ForgetCardsBuilt(const TDeck& deck);
  // Builds the shown card after an edit (or a step to a card older than
  // the script), then the cards near it.
  void BuildShownCard(TDeck& deck);
  // With "Auto build", the shown card's picture is older than the script.
  bool ShownCardOutdated() const;
  void StartBuildingAhead(const TDeck& deck);
  void BuildNextCardAhead();
  void CreateTagPanel();
  TLinkEditorServices LinkEditorServices(TDeck& deck);
  QString ChooseFolder(const QString& title, const QString& start);
  void CreateOutputWindows();
  TfrmCanvas* MakeCanvasWindow(TDeck* deck);
  // The theme of the settings applied; editor colours that are one of the
  // two schemes become the scheme of the palette (u_frmMain_Theme.cpp).
  void FollowTheme();
  // ---- Docks (u_frmMain_Docks.cpp) ----
  void CreateDocks();
  // The deck's preview, canvas and log windows go into their docks.
  void DockDeckWindows(TDeck& deck);
  // The tag panel's dock on the left (0) or right (1), or hidden (2).
  void PlaceTagDock(int place);
  // The docks' places from the settings, their visibility from their windows.
  void RestoreDockState();
  void SaveDockState() const;

  // Owned in this order: data module, decks, log, engine (freed in reverse).
  std::unique_ptr<TDMBase> dmBase_;
  TGuiUiHost uiHost_;
  // What the engine's validations and builds tell the window and ask of it.
  std::unique_ptr<TWindowBuildEvents> buildEvents_;
  std::vector<std::unique_ptr<TDeck>> decks_;
  std::vector<TScriptEditor*> editors_;  // parallel to decks_
  TLog log_;
  TEngine engine_;
  // What a build writes after its cards (PDF files, sheets, page images, merged PDFs).
  std::unique_ptr<TBuildOutputs> buildOutputs_;
  TValidationLinkPass linkPass_{this};
  TSynGeneralSyn syntax_;
  TSynAttributes attributes_;
  QHash<QString, QString> options_;
  QStringList seeds_;  // every seed drawn from the clock, for the log windows
  QStringList mru_;  // captions: paths with "&" doubled, newest first
  QHash<int, QPoint> bookmarks_;
  int current_ = 0;
  const TDeck* logDeck_ = nullptr;  // the deck whose lines the log pane shows
  bool logShown_ = false;
  int nextDeckNumber_ = 1;
  int buildsThisRun_ = 0;
  bool busy_ = false;
  bool loading_ = false;
  bool closePending_ = false;
  bool closing_ = false;
  bool singleCardBuild_ = false;
  // The automatic build after an edit, and the deck whose last automatic
  // build found the script wrong (its cards are older than its script).
  QTimer* autoBuildTimer_ = nullptr;
  const TDeck* staleDeck_ = nullptr;
  const TDeck* autoBuildDeck_ = nullptr;  // the deck edited, compared only
  // The cards built ahead of the shown one, still to do (nearest first), and
  // the cards whose pictures are of the script as it is: those of the deck
  // freshDeck_ (compared only) built since edit number freshEdits_.
  QTimer* aheadTimer_ = nullptr;
  std::vector<int> aheadCards_;
  quint64 sourceEdits_ = 0;
  const TDeck* freshDeck_ = nullptr;
  quint64 freshEdits_ = 0;
  std::vector<bool> freshCards_;

  QTabWidget* pcEdit_ = nullptr;
  QToolButton* btnTabAdd_ = nullptr;
  QWidget* pnLeft_ = nullptr;
  QWidget* pnRight_ = nullptr;
  QWidget* pnRange_ = nullptr;
  QSplitter* splMain_ = nullptr;
  QSplitter* splCenter_ = nullptr;
  QLabel* dbiCard_ = nullptr;
  int cardPictureHeight_ = 0;
  QLabel* dbtNum_ = nullptr;
  QCheckBox* chkTestLink_ = nullptr;
  QCheckBox* chkTestLinkDis_ = nullptr;
  QCheckBox* chkPreview_ = nullptr;
  QCheckBox* chkAutoBuild_ = nullptr;
  QCheckBox* chkPartial_ = nullptr;
  QCheckBox* chkHighlightAll_ = nullptr;
  QPushButton* btnCardPre_ = nullptr;
  QPushButton* btnLog_ = nullptr;
  QToolButton* btnValidate_ = nullptr;
  QToolButton* btnBuild_ = nullptr;
  QToolButton* btnValBuild_ = nullptr;
  QToolButton* btnStop_ = nullptr;
  QLineEdit* edStart_ = nullptr;
  QLineEdit* edEnd_ = nullptr;
  QProgressBar* pbCard_ = nullptr;
  QProgressBar* pbCard2_ = nullptr;
  TLogMemo* meLog_ = nullptr;
  TStatusLabel* labLog_ = nullptr;
  QWidget* pnSearch_ = nullptr;
  const TDeck* searchDeck_ = nullptr;  // the deck whose tab the find bar was opened in; never read through
  QWidget* pnReplace_ = nullptr;
  QLineEdit* edtSearch_ = nullptr;
  QLineEdit* edtReplace_ = nullptr;
  QLabel* labSearch_ = nullptr;
  QLabel* sbPanels_[3] = {};
  QMenu* popMRU_ = nullptr;
  QHash<QString, QAction*> actions_;
  mutable QStringList unknownCommands_;
  std::unique_ptr<TSharedDialogs> dialogs_;
  std::unique_ptr<TEditorAssist> assist_;
  std::unique_ptr<TProgressBarMeter> cardMeter_;
  std::unique_ptr<TProgressBarMeter> cardMeter2_;
  std::unique_ptr<TLauncherEntryProgress> taskbar_;
  QStringList loadedFonts_;
  QString iconFontFamily_, iconFontFile_;
  TfrmPlaceholders* placeholders_ = nullptr;  // one for the program, made when first needed
  TfrmHelp* help_ = nullptr;                  // likewise
  TfrmDeckCompare* compare_ = nullptr;        // likewise
  std::unique_ptr<TLinkEditors> linkEditors_;
  TfrmDirect* direct_ = nullptr;
  TTagPanel* pnTag_ = nullptr;
  TfrmSections* sections_ = nullptr;          // made at start, live to the end
  TfrmRenderings* renderings_ = nullptr;
  TfrmScriptList* scriptList_ = nullptr;
  TSaveCopies* saveCopies_ = nullptr;
  QPushButton* btnCanvas_ = nullptr;
  QListWidget* clbVerList_ = nullptr;
  QStringList savedFiles_;
  int cycleRepeat_ = 1;
  int selectedDataVersion_ = -1;
  std::unique_ptr<TMainLinkActions> linkActions_;
  TMainActions* mainActions_ = nullptr;  // a child of the window
  TToolPanel* toolPanel_ = nullptr;
  QMenu* popInsert_ = nullptr;
  QMenu* popEditDir_ = nullptr;
  QMenu* popEditFun_ = nullptr;
  QList<QAction*> editorCommands_;
};

// The main window's "Table" action and the table it opens, made once.
void AddVirtualTableAction(TfrmMain& main);
// After a build: the table opens when the script asks for it (TABLE), and a
// table on show takes the new pictures.
void VirtualTableAfterBuild(TfrmMain& main, TDeck& deck);
