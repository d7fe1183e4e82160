// The main window: creation, layout, options and settings, and the deck host.
// Files and tabs are in u_frmMain_Files.cpp, Validate/Build and the card panel
// in u_frmMain_Build.cpp, the editor commands in u_frmMain_Editing.cpp.
#include "mainwindow/u_frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_PlatformGlue.h"
#include "foundation/u_Random.h"
#include "mainwindow/u_CommandTable.h"
#include "mainwindow/u_EditorAssistUi.h"
#include "mainwindow/u_MainActions.h"
#include "mainwindow/u_MainLinkActions.h"
#include "mainwindow/u_WindowBuildEvents.h"
#include "output/u_TBuildOutputs.h"
#include "playtest/u_frmTable.h"
#include "ui/u_EditorAssist.h"
#include "ui/u_FlowLayout.h"
#include "ui/u_FormPlacement.h"
#include "ui/u_LinkEditors.h"
#include "ui/u_LogWidgets.h"
#include "ui/u_MainOptionRows.h"
#include "ui/u_ProgressMeters.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_SharedDialogs.h"
#include "ui/u_ToolPanel.h"
#include "ui/u_WindowHelpers.h"
#include "ui/u_frmCanvas.h"
#include "ui/u_frmFindAction.h"
#include "ui/u_frmGameIcons.h"
#include "ui/u_frmLabel.h"
#include "ui/u_frmLog.h"
#include "ui/u_frmReport.h"

namespace {

// The card panel in its scroll area: its rows wrap, so its height follows its
// width, and it is never given less than its controls need at that width
// (the card's picture asks for no height of its own, only a minimum).
class TCardPanel : public QWidget {
 public:
  int heightForWidth(int width) const override {
    const QLayout* l = layout();
    return l ? std::max(l->totalHeightForWidth(width), l->totalMinimumHeightForWidth(width))
             : QWidget::heightForWidth(width);
  }
};

const QString kMain = QStringLiteral("main");
const QString kFormMain = QStringLiteral("form_main");
constexpr int kDesignWidth = 1100;
constexpr int kDesignHeight = 760;
// What a window manager's frame takes of the screen's height, at most.
constexpr int kTitleBarRoom = 48;

TColor OptionColor(const TfrmMain& w, const char* key) {
  return TColor(quint32(w.IntOption(QString::fromLatin1(key))));
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation and destruction

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
  ProgramRandom().Randomize();
  dmBase_ = std::make_unique<TDMBase>(TDMBaseMode::Program);
  uiHost_.SetMainWindow(this);
  SetUiHost(&uiHost_);
  dialogs_ = std::make_unique<TSharedDialogs>(&uiHost_);
  dialogs_->DefExt = ReadSetting(kMain, QStringLiteral("def_ext"), 0);
  uiHost_.OnBusyChanged = [this](bool busy, bool cancellable) {
    busy_ = busy;
    for (QWidget* w : {pnLeft_, pnRange_}) w->setEnabled(!busy);
    for (const char* name : {"actNew", "actOpen", "actReopen", "actOpenAll", "actTabAdd", "actTabDel", "actTabVersion",
                             "actExit", "actSaveAs", "actTabNext", "actTabPrev", "actRename",
                             // Nothing validates, builds or edits the deck inside the build.
                             "actValidate", "actValBuild", "actBuildCard", "actModify", "actVisualKey", "actVisual"})
      Action(QString::fromLatin1(name))->setEnabled(!busy);
    // The deck being built must stay the current one, with the script it was built from.
    pcEdit_->tabBar()->setEnabled(!busy);
    if (TScriptEditor* editor = CurrentEditor()) editor->setReadOnly(busy);
    btnTabAdd_->setEnabled(!busy);
    if (busy) {
      for (const char* name : {"actMoveFirst", "actMovePrior", "actMoveNext", "actMoveLast"})
        Action(QString::fromLatin1(name))->setEnabled(false);
    } else {
      UpdateNavigation(false);
      if (TDeck* d = CurrentDeck()) UpdateDeckActions(*d);
    }
    Action(QStringLiteral("actStop"))->setVisible(busy && cancellable);
    btnStop_->setVisible(busy && cancellable);
    Action(QStringLiteral("actStop"))->setEnabled(busy && cancellable);
    if (mainActions_) mainActions_->SetBusy(busy);
    // A close asked for while busy happens once the work has returned.
    if (!busy) FinishPendingClose();
  };
  setWindowTitle(QStringLiteral("Plyvane - Ver. ") + QStringLiteral(PLYVANE_VERSION));
  // The least size the window keeps, never more than the screen holds with
  // the window manager's title bar: at a large display scale a small screen
  // is fewer than 600 pixels high (1280 by 800 at 150 % is 533).
  QSize least(700, 600);
  if (const QScreen* s = screen()) least = least.boundedTo(s->availableGeometry().size() - QSize(0, kTitleBarRoom));
  KeepLayoutMinimum(this, least);

  CreateCommands();
  CreateActions();
  CreateErrorActions();
  AddVirtualTableAction(*this);
  CreateNewDeckActions();
  TMainLinkActions::RegisterActions(this);
  CreateLayout();
  CreateLinkEditors();
  CreateCardTools();
  CreateTagPanel();
  CreateOutputWindows();
  CreateDocks();
  linkActions_ = std::make_unique<TMainLinkActions>(this);
  ConnectLinkActions();
  log_.SetLines(meLog_);
  log_.SetStatusLabel(labLog_);
  engine_.SetLog(&log_);
  engine_.SetValidationUi(this);
  engine_.SetLinkPass(&linkPass_);
  buildOutputs_ = std::make_unique<TBuildOutputs>(&log_);
  engine_.SetBuildOutputs(buildOutputs_.get());
  cardMeter_ = std::make_unique<TProgressBarMeter>(pbCard_, false);
  cardMeter2_ = std::make_unique<TProgressBarMeter>(pbCard2_, true);
  buildEvents_ = std::make_unique<TWindowBuildEvents>(*this, uiHost_);
  engine_.SetBuildEvents(buildEvents_.get());
  taskbar_.reset(TLauncherEntryProgress::Create(QStringLiteral("plyvane.desktop")));
  if (taskbar_) SetTaskbarProgress(taskbar_.get());
  engine_.OnSeedDrawn = [this](quint32 seed) { seeds_.append(QStringLiteral("SEED ") + QString::number(seed)); };

  MakeDeck();
  current_ = 0;
  ReadSettings();
  ApplyKeyScheme();
  mainActions_ = new TMainActions(this);
  assist_->Start();
  SetTagPanel(IntOption(QStringLiteral("tag_panel")));
  if (BoolOption(QStringLiteral("font_autoload"))) loadedFonts_ = LoadAutoFonts(&log_);
  if (FindIconFont(loadedFonts_, iconFontFamily_, iconFontFile_))
    log_.Add(QStringLiteral("Font alias added <") + QLatin1String(kIconFontPrefix) + u'>');
  ConfigureScriptSyntax(syntax_, DMBase().CommentStyle);
  ApplyEditorColors();

  // The placement comes back now; the maximized state only at the very end.
  // The design size, on a screen smaller than it, as much as the screen holds.
  QSize design(kDesignWidth, kDesignHeight);
  if (const QScreen* s = screen()) design = design.boundedTo(s->availableGeometry().size());
  RestoreFormPlacement(this, kFormMain, design.width(), false, design.height());
  const bool maximized = ReadSettingBool(kFormMain, QStringLiteral("maximized"), true);
  setWindowState(windowState() & ~Qt::WindowMaximized);
  // The log starts at most a fifth of the window high: on a small screen
  // the editor keeps its lines.
  const int logHeight = std::min(IntOption(QStringLiteral("log_height")), height() / 5);
  splCenter_->setSizes({std::max(100, height() - logHeight), logHeight});
  // The card panel is never narrower than its widest control, whatever
  // width was stored: below that its buttons would be cut. In a narrow
  // window it takes no more than a quarter of it, for the editor's sake.
  int panelWidth = std::min(IntOption(QStringLiteral("panright_width")), width() / 4);
  if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("pnRightScroll"))) {
    scroll->setMinimumWidth(pnRight_->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    panelWidth = std::max(panelWidth, scroll->minimumWidth());
  }
  splMain_->setSizes({110, std::max(200, width() - 110 - panelWidth), panelWidth});
  RestoreDockState();
  TDeck& first = *decks_.front();
  first.ShowCardPreview(BoolOption(QStringLiteral("show_preview")));
  first.ShowLog(BoolOption(QStringLiteral("log_visible")));
  LoadMRU();
  TabChanged();
  if (BoolOption(QStringLiteral("last_work"))) RestoreLastWork();
  assist_->LoadKeys();
  if (maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

TfrmMain::~TfrmMain() {
  // The assistance listens to the editors; it goes before they do.
  DMBase().OnShowHintChanged = nullptr;
  assist_.reset();
  if (!ProgramRunState().NoSettingsSave) WriteSettings();
  // The decks go before the log and the engine they write to; their windows
  // are children of this window and go with it.
  decks_.clear();
  if (taskbar_) SetTaskbarProgress(nullptr);
  for (const QString& file : loadedFonts_) UnloadFontFile(file);
  if (DMBase().WriteLog) log_.SaveToFile(LogFileName());
  SetUiHost(nullptr);
}

QString TfrmMain::LogFileName() const {
  return AppDataFolder() + ProgramRunState().InstanceId + QStringLiteral("Plyvane.log");
}

void TfrmMain::CreateCommands() {
  for (const TCommandDef& row : CommandTable()) {
    if (row.Id == std::string_view("-")) continue;
    auto* a = new QAction(QString::fromUtf8(row.Text), this);
    a->setObjectName(QString::fromLatin1(row.Id));
    // The short caption stays on the buttons that show the action (the tool
    // panel, the search bar, the card navigation).
    a->setIconText(*row.Caption ? QString::fromUtf8(row.Caption) : ActionPlainText(a->text()));
    a->setStatusTip(QString::fromUtf8(row.Tip));
    if (*row.ToolTip) a->setToolTip(QString::fromUtf8(row.ToolTip));
    if (*row.Icon) a->setIcon(CommandIcon(row.Icon));
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    actions_.insert(a->objectName(), a);
  }
}

void TfrmMain::ApplyKeyScheme() {
  const QString needsValidation = NeedsValidationText();
  const TKeyScheme scheme = KeyScheme();
  for (const TCommandDef& row : CommandTable())
    if (QAction* a = actions_.value(QString::fromLatin1(row.Id))) a->setShortcuts(CommandKeys(row, scheme));
  if (mainActions_) mainActions_->ApplyKeyScheme(scheme);
  // The keys of keys.txt go over the scheme's.
  if (assist_) assist_->LoadKeys();
  // A status line that names keys names the new ones.
  if (labLog_ && labLog_->Caption() == needsValidation) labLog_->SetCaption(NeedsValidationText());
}

QString TfrmMain::NameWithKey(const QString& name, const QString& command) const {
  // The action's key is the scheme's, or the one keys.txt gave it.
  const QAction* a = actions_.value(command);
  const QKeySequence key = a && !a->shortcut().isEmpty() ? a->shortcut() : SchemeKeys(command).value(0);
  return key.isEmpty() ? name : name + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')';
}

QString TfrmMain::NeedsValidationText() const {
  return QStringLiteral("The deck needs validating: ") +
         NameWithKey(QStringLiteral("Validate"), QStringLiteral("actValidate")) + QStringLiteral(", or ") +
         NameWithKey(QStringLiteral("Validate+Build"), QStringLiteral("actValBuild"));
}

TKeyScheme TfrmMain::KeyScheme() const {
  return KeySchemeOf(IntOption(QStringLiteral("key_scheme")));
}

QList<QKeySequence> TfrmMain::SchemeKeys(const QString& name) const {
  const TCommandDef* row = FindCommand(name);
  return row ? CommandKeys(*row, KeyScheme()) : QList<QKeySequence>();
}

void TfrmMain::CreateActions() {
  struct Row {
    const char* name;
    void (TfrmMain::*run)();
  };
  const Row rows[] = {
      {"actNew", &TfrmMain::NewDeck},
      {"actValidate", &TfrmMain::Validate},
      {"actBuild", &TfrmMain::Build},
      {"actValBuild", &TfrmMain::ValidateAndBuild},
      {"actStop", &TfrmMain::StopBuild},
      {"actTabAdd", &TfrmMain::AddTab},
      {"actTabVersion", &TfrmMain::NewVersion},
      {"actTabNext", &TfrmMain::SelectNextTab},
      {"actTabPrev", &TfrmMain::SelectPrevTab},
      {"actRename", &TfrmMain::RenameDeck},
      {"actRangeAll", &TfrmMain::RangeAll},
      {"actCommentAdd", &TfrmMain::CommentAdd},
      {"actCommentRem", &TfrmMain::CommentRemove},
      {"actCommentToggle", &TfrmMain::CommentToggle},
      {"actSearch", &TfrmMain::ShowSearch},
      {"actSearch_Next", &TfrmMain::SearchNext},
      {"actSearch_Prev", &TfrmMain::SearchPrev},
      {"actSearch_Close", &TfrmMain::CloseSearch},
      {"actReplace", &TfrmMain::ShowReplace},
      {"actReplace_Next", &TfrmMain::ReplaceNext},
      {"actReplace_All", &TfrmMain::ReplaceAll},
      {"actReplace_AllSel", &TfrmMain::ReplaceAllInSelection},
      {"actSetup", &TfrmMain::ShowSetup},
      {"actAbout", &TfrmMain::ShowAbout},
      {"actHelp", &TfrmMain::ShowKeywordHelp},
      {"actSymbol", &TfrmMain::ShowSymbolPicker},
      {"actGotoLine", &TfrmMain::ShowGotoLine},
      {"actGotoCard", &TfrmMain::ShowGotoCard},
  };
  for (const Row& r : rows)
    if (QAction* a = Action(QString::fromLatin1(r.name)))
      connect(a, &QAction::triggered, this, [this, run = r.run] { (this->*run)(); });
  connect(Action(QStringLiteral("actOpen")), &QAction::triggered, this, [this] {
    if (!AskSaveChanges(true, false)) return;
    TDeck* d = CurrentDeck();
    if (d && !d->WorkFolder.isEmpty()) dialogs_->SetOpenDialogFolder(d->WorkFolder);
    const QString file = dialogs_->OpenDeckDialog(true);
    if (!file.isEmpty()) OpenDeckChosen(file);
  });
  connect(Action(QStringLiteral("actOpenAll")), &QAction::triggered, this, [this] {
    if (!CloseAllTabs()) return;
    const QString folder = ChooseFolder(QStringLiteral("Select a folder"), CurrentDeck()->WorkFolder);
    if (!folder.isEmpty()) OpenAllInFolder(folder);
  });
  connect(Action(QStringLiteral("actSave")), &QAction::triggered, this, [this] {
    if (SaveDeck()) CurrentDeck()->SetWorkFolder(QFileInfo(CurrentDeck()->FileName).absolutePath());
  });
  connect(Action(QStringLiteral("actSaveAs")), &QAction::triggered, this, [this] {
    if (SaveDeckAs()) CurrentDeck()->SetWorkFolder(QFileInfo(CurrentDeck()->FileName).absolutePath());
  });
  connect(Action(QStringLiteral("actExit")), &QAction::triggered, this, [this] { close(); });
  connect(Action(QStringLiteral("actTabDel")), &QAction::triggered, this, [this] { CloseCurrentTab(); });
  for (int step = 0; step < 4; ++step) {
    static const char* const names[4] = {"actMoveFirst", "actMovePrior", "actMoveNext", "actMoveLast"};
    connect(Action(QString::fromLatin1(names[step])), &QAction::triggered, this, [this, step] { MoveCard(step); });
  }
  QAction* compare = Action(QStringLiteral("actCompare"));
  compare->setCheckable(true);
  connect(compare, &QAction::toggled, this, &TfrmMain::ShowDeckCompare);
  popMRU_ = new QMenu(this);
  Action(QStringLiteral("actReopen"))->setMenu(popMRU_);
  Action(QStringLiteral("actStop"))->setVisible(false);
}

QAction* TfrmMain::Action(const QString& name) const {
  QAction* a = actions_.value(name);
  // Every command is a row of the command table: a name that is not there
  // is a fault of the code that asks, kept for the tests to report.
  if (!a && !unknownCommands_.contains(name)) {
    unknownCommands_.append(name);
    qWarning("No command named %s", qPrintable(name));
  }
  return a;
}

bool TfrmMain::HintPending(int n) const {
  return assist_ && assist_->HintPending(n);
}

void TfrmMain::ShowHintPanel(int n) {
  if (assist_) assist_->ShowHintPanel(n);
}

void TfrmMain::CreateLayout() {
  auto actionButton = [this](const char* name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setDefaultAction(Action(QString::fromLatin1(name)));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
  };

  // Tool panel: 22 rows of buttons, filled once every action exists (CreateToolPanel).
  pnLeft_ = toolPanel_ = new TToolPanel;
  // "Cancel" stands outside the tool panel, which the busy state disables.
  btnStop_ = actionButton("actStop", nullptr);
  btnStop_->hide();

  // Editor tabs with the search and replace bars below them.
  pcEdit_ = new QTabWidget;
  pcEdit_->setMovable(true);
  pcEdit_->setDocumentMode(true);
  btnTabAdd_ = new QToolButton;
  btnTabAdd_->setText(QStringLiteral("+"));
  btnTabAdd_->setToolTip(QStringLiteral("Add new tab"));
  connect(btnTabAdd_, &QToolButton::clicked, this, [this] { AddTab(); });
  pcEdit_->setCornerWidget(btnTabAdd_, Qt::TopRightCorner);
  connect(pcEdit_, &QTabWidget::currentChanged, this, [this] {
    if (!closing_) TabChanged();
  });
  connect(pcEdit_->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
    if (index >= 0 && QApplication::mouseButtons() & Qt::MiddleButton) {
      pcEdit_->setCurrentIndex(index);
      CloseCurrentTab();
    }
  });

  pnSearch_ = new QWidget;
  auto* search = new QHBoxLayout(pnSearch_);
  search->setContentsMargins(2, 2, 2, 2);
  edtSearch_ = new QLineEdit;
  labSearch_ = new QLabel;
  search->addWidget(edtSearch_, 1);
  for (const char* name : {"actSearch_Next", "actSearch_Prev", "actSearch_Close"})
    search->addWidget(actionButton(name, pnSearch_));
  search->addWidget(labSearch_);
  // The status holds the room of its longest text from the start, so the
  // buttons stay in place when "wrapped" or "not found" appears.
  const QFontMetrics statusMetrics(labSearch_->font());
  labSearch_->setMinimumWidth(std::max(statusMetrics.horizontalAdvance(QStringLiteral("not found")),
                                       statusMetrics.horizontalAdvance(QStringLiteral("wrapped"))) +
                              statusMetrics.averageCharWidth());
  pnReplace_ = new QWidget;
  auto* replace = new QHBoxLayout(pnReplace_);
  replace->setContentsMargins(2, 2, 2, 2);
  edtReplace_ = new QLineEdit;
  replace->addWidget(edtReplace_, 1);
  for (const char* name : {"actReplace_Next", "actReplace_All", "actReplace_AllSel"})
    replace->addWidget(actionButton(name, pnReplace_));
  pnSearch_->hide();
  pnReplace_->hide();
  connect(edtSearch_, &QLineEdit::textEdited, this, [this] { FindForward(true); });
  connect(edtReplace_, &QLineEdit::textEdited, this, [this] { FindForward(true); });
  connect(edtSearch_, &QLineEdit::returnPressed, this, [this] { SearchNext(); });

  assist_ = std::make_unique<TEditorAssist>(this);
  assist_->PickLabel = [this](TDeck& deck, bool frames) { return PickLabelText(deck, frames); };
  // A double click on an answer of the input dialog picks a label of the deck being validated.
  // The dialog shows while validation gathers the labels anew, so the
  // script's own label lines stand in for the ones not gathered yet.
  uiHost_.InputServices.PickLabel = [this](const QString&) {
    TDeck* d = CurrentDeck();
    TScriptEditor* editor = CurrentEditor();
    if (!d) return QString();
    QStringList names = d->Values().LabelNames.ToQStringList(), values = d->Values().LabelValues.ToQStringList();
    if (editor) AddScriptLabels(editor->Text().split(QLatin1Char('\n')), names, values);
    return PickLabelText(names, values, false);
  };
  // With "Auto build" on, the input dialog draws the card shown again at
  // every change of an answer; the panel shows the built card again once
  // the dialog is closed.
  uiHost_.InputServices.PreviewEnabled = [this] { return IsAutoBuild() && !singleCardBuild_; };
  uiHost_.InputServices.BuildCard = [this](const QString& answers) { PreviewInputAnswers(answers); };
  uiHost_.InputServices.PreviewEnded = [this] { ShowCardPicture(); };
  assist_->PickIconGlyph = [this] { return PickIconGlyphText(); };
  // "Always shows syntax/log panel" shows the hint bar at once and keeps it;
  // without it the bar follows the caret line.
  DMBase().OnShowHintChanged = [this](bool on) {
    if (assist_) assist_->HintBar()->setVisible(on);
  };
  auto* editArea = new QWidget;
  auto* editLayout = new QVBoxLayout(editArea);
  editLayout->setContentsMargins(0, 0, 0, 0);
  editLayout->setSpacing(0);
  editLayout->addWidget(assist_->HintStrips());
  auto* editRow = new QHBoxLayout;
  editRow->setSpacing(0);
  editRow->addWidget(assist_->CustomPanel());
  editRow->addWidget(pcEdit_, 1);
  editLayout->addLayout(editRow, 1);
  editLayout->addWidget(assist_->HintBar());
  assist_->HintBar()->setVisible(DMBase().ShowHint);
  editLayout->addWidget(pnSearch_);
  editLayout->addWidget(pnReplace_);

  // The log below the editor: the status line above the messages.
  auto* pnLog = new QWidget;
  auto* logLayout = new QVBoxLayout(pnLog);
  logLayout->setContentsMargins(0, 0, 0, 0);
  labLog_ = new TStatusLabel;
  meLog_ = new TLogMemo;
  logLayout->addWidget(labLog_);
  assist_->AttachLog(meLog_);
  logLayout->addWidget(assist_->PreviewPanes(), 1);

  splCenter_ = new QSplitter(Qt::Vertical);
  splCenter_->addWidget(editArea);
  splCenter_->addWidget(pnLog);
  splCenter_->setStretchFactor(0, 1);
  // Neither the editor nor the log is squeezed below what its controls need.
  splCenter_->setChildrenCollapsible(false);

  // The card of the current deck, its navigation, the build options and the range.
  pnRight_ = new TCardPanel;
  auto* right = new QVBoxLayout(pnRight_);
  dbiCard_ = new QLabel;
  dbiCard_->setAlignment(Qt::AlignCenter);
  // At least three lines of text high: the rows under it keep their room first.
  dbiCard_->setMinimumSize(fontMetrics().averageCharWidth() * 10, CardPictureLeastHeight());
  dbiCard_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  dbiCard_->setObjectName(QStringLiteral("imgCard"));
  // The card is shown whole at the size the panel has now.
  OnResize(dbiCard_, [this] {
    if (chkPreview_) ShowCardPicture();
  });
  right->addWidget(dbiCard_, 1);
  dbtNum_ = new QLabel;
  dbtNum_->setAlignment(Qt::AlignCenter);
  QFont bold = dbtNum_->font();
  bold.setBold(true);
  dbtNum_->setFont(bold);
  auto* number = new QHBoxLayout;
  number->addWidget(dbtNum_, 1);
  QToolButton* gotoCard = actionButton("actGotoCard", pnRight_);
  gotoCard->setObjectName(QStringLiteral("btnGotoCard"));
  gotoCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  number->addWidget(gotoCard);
  right->addLayout(number);
  auto* nav = new QHBoxLayout;
  for (const char* name : {"actMoveFirst", "actMovePrior", "actMoveNext", "actMoveLast"})
    nav->addWidget(actionButton(name, pnRight_));
  right->addLayout(nav);
  // The check boxes and the button rows wrap in a narrow panel rather than clip.
  auto* checks = new TFlowLayout;
  chkTestLink_ = new QCheckBox(QStringLiteral("Link first"));
  chkTestLinkDis_ = new QCheckBox(QStringLiteral("Link dis."));
  chkPreview_ = new QCheckBox(QStringLiteral("View 1"));
  chkPreview_->setChecked(true);
  chkPreview_->setToolTip(QStringLiteral("The image preview above is shown only if checked"));
  chkAutoBuild_ = new QCheckBox(QStringLiteral("Auto build"));
  chkHighlightAll_ = new QCheckBox(QStringLiteral("Highlight"));
  chkPartial_ = new QCheckBox(QStringLiteral("Partial"));
  for (QCheckBox* box : {chkTestLink_, chkTestLinkDis_, chkPreview_, chkAutoBuild_, chkHighlightAll_, chkPartial_})
    checks->addWidget(box);
  right->addLayout(checks);
  connect(chkPreview_, &QCheckBox::toggled, this, [this] { ShowCardPicture(); });
  btnCardPre_ = new QPushButton(QStringLiteral("Card preview"));
  btnCardPre_->setCheckable(true);
  btnLog_ = new QPushButton(QStringLiteral("Log"));
  btnLog_->setCheckable(true);
  connect(btnCardPre_, &QPushButton::clicked, this, [this](bool on) {
    if (TDeck* d = CurrentDeck()) d->ShowCardPreview(on);
  });
  connect(btnLog_, &QPushButton::clicked, this, [this](bool on) {
    if (TDeck* d = CurrentDeck()) d->ShowLog(on);
  });
  auto* views = new TFlowLayout;
  views->addWidget(btnCardPre_);
  views->addWidget(btnLog_);
  right->addLayout(views);
  // The row editor, the virtual table, the exports, The Game Crafter and the
  // simulator (u_MainLinkActions.cpp, u_frmTable.cpp).
  auto* tools = new TFlowLayout;
  const char* const toolButtons[][2] = {{"actDirectEdit", "btnDirectEdit"}, {"actTable", "btnTable"},
                                        {"actExport", "btnExport"},         {"actModTGC", "btnModTGC"},
                                        {"actSimulator", "btnSimulator"}};
  for (int i = 0; i < 5; ++i) {
    QToolButton* b = actionButton(toolButtons[i][0], pnRight_);
    b->setObjectName(QString::fromLatin1(toolButtons[i][1]));
    tools->addWidget(b);
  }
  right->addLayout(tools);

  pnRange_ = new QWidget;
  auto* range = new QGridLayout(pnRange_);
  range->setContentsMargins(0, 0, 0, 0);
  edStart_ = new QLineEdit(QStringLiteral("1"));
  edEnd_ = new QLineEdit(QStringLiteral("1"));
  edStart_->setToolTip(QStringLiteral("Double click to copy to End"));
  edEnd_->setToolTip(QStringLiteral("Double click to copy to Start"));
  range->addWidget(edStart_, 0, 0);
  range->addWidget(edEnd_, 0, 1);
  range->addWidget(actionButton("actRangeAll", pnRange_), 0, 2);
  pbCard_ = new QProgressBar;
  pbCard2_ = new QProgressBar;
  for (QProgressBar* bar : {pbCard_, pbCard2_}) {
    bar->setTextVisible(false);
    bar->setMaximumHeight(10);
  }
  range->addWidget(pbCard_, 1, 0, 1, 3);
  range->addWidget(pbCard2_, 2, 0, 1, 3);
  pbCard2_->hide();
  right->addWidget(pnRange_);
  right->addWidget(btnStop_);
  connect(edStart_, &QLineEdit::textEdited, this, [this](const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok && CurrentDeck()) CurrentDeck()->FirstCard = n;
  });
  connect(edEnd_, &QLineEdit::textEdited, this, [this](const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok && CurrentDeck()) CurrentDeck()->LastCard = n;
  });

  splMain_ = new QSplitter(Qt::Horizontal);
  splMain_->addWidget(pnLeft_);
  splMain_->addWidget(splCenter_);
  // On a small screen the card panel scrolls rather than push the window
  // past the screen's edges.
  auto* rightScroll = new QScrollArea;
  rightScroll->setObjectName(QStringLiteral("pnRightScroll"));
  rightScroll->setFrameShape(QFrame::NoFrame);
  rightScroll->setWidgetResizable(true);
  // Its rows wrap to the width it has: it scrolls up and down, never sideways.
  rightScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rightScroll->setWidget(pnRight_);
  rightScroll->setMinimumWidth(fontMetrics().averageCharWidth() * 12);
  OnResize(rightScroll, [this] { FitCardPicture(); });
  splMain_->addWidget(rightScroll);
  splMain_->setStretchFactor(1, 1);
  setCentralWidget(splMain_);

  CreateToolPanel();

  for (QLabel*& panel : sbPanels_) {
    panel = new QLabel;
    // A long path gives way rather than widen the window.
    panel->setMinimumWidth(1);
    statusBar()->addWidget(panel, panel == sbPanels_[1] ? 1 : 0);
  }
}

// ---------------------------------------------------------------------------
// Options and settings

QString TfrmMain::Option(const QString& key) const {
  return options_.value(key);
}

int TfrmMain::IntOption(const QString& key) const {
  int value = 0;
  return IniParseInt(options_.value(key), value) ? value : 0;
}

bool TfrmMain::BoolOption(const QString& key) const {
  return IntOption(key) != 0;
}

void TfrmMain::SetOption(const QString& key, const QString& value) {
  options_.insert(key, value);
}

void TfrmMain::ReadSettings() {
  for (const TMainOptionRow& row : MainOptionRows()) {
    const QString key = QString::fromLatin1(row.Key);
    const QString def = QString::fromUtf8(row.Default);
    QString value;
    switch (row.Kind) {
      case 'i': value = IniIntText(ReadSetting(kMain, key, def.toInt())); break;
      case 'b': value = IniBoolText(ReadSettingBool(kMain, key, def != QStringLiteral("0"))); break;
      case 'e': {
        QString stored;
        const bool found = IniReadValue(SettingsFileName(), kMain, key, stored);
        value = found ? stored.replace(QStringLiteral("\\\""), QStringLiteral("\"")) : def;
        break;
      }
      default: value = ReadSettingString(kMain, key, def); break;
    }
    options_.insert(key, value);
  }
  // A configuration written before the key schemes came keeps the keys it had.
  QString scheme;
  if (!IniReadValue(SettingsFileName(), kMain, QStringLiteral("key_scheme"), scheme) &&
      IniReadValue(SettingsFileName(), kMain, QStringLiteral("run_global"), scheme))
    SetOption(QStringLiteral("key_scheme"), QStringLiteral("1"));
  // Text in the colour of its background would be unreadable.
  if (Option(QStringLiteral("color_front")) == Option(QStringLiteral("color_back"))) {
    SetOption(QStringLiteral("color_front"), QStringLiteral("0"));
    SetOption(QStringLiteral("color_back"), QStringLiteral("16777215"));
  }
  SetValidateBuildButtons(IntOption(QStringLiteral("vbbuttons")));
  chkTestLink_->setChecked(BoolOption(QStringLiteral("testlink")));
  chkTestLinkDis_->setChecked(BoolOption(QStringLiteral("testlinkdis")));
  chkAutoBuild_->setChecked(BoolOption(QStringLiteral("autobuild")));
  chkPartial_->setChecked(BoolOption(QStringLiteral("partial")));
  chkHighlightAll_->setChecked(BoolOption(QStringLiteral("highlight")));
}

void TfrmMain::WriteSettings() {
  SaveFormPlacement(this, kFormMain);
  SaveDockState();
  SetOption(QStringLiteral("autobuild"), IniBoolText(chkAutoBuild_->isChecked()));
  SetOption(QStringLiteral("testlink"), IniBoolText(chkTestLink_->isChecked()));
  SetOption(QStringLiteral("testlinkdis"), IniBoolText(chkTestLinkDis_->isChecked()));
  const QList<int> center = splCenter_->sizes();
  if (center.size() == 2 && center[1] > 0) SetOption(QStringLiteral("log_height"), IniIntText(center[1]));
  if (pnRight_->width() > 0) SetOption(QStringLiteral("panright_width"), IniIntText(pnRight_->width()));
  if (!decks_.empty()) {
    SetOption(QStringLiteral("show_preview"), IniBoolText(decks_.front()->PreviewShown));
    SetOption(QStringLiteral("log_visible"), IniBoolText(decks_.front()->LogShown));
  }
  TIniValues values;
  const bool linkStates = BoolOption(QStringLiteral("save_link_states"));
  for (const TMainOptionRow& row : MainOptionRows()) {
    const QString key = QString::fromLatin1(row.Key);
    const bool isLink = key == QStringLiteral("testlink") || key == QStringLiteral("testlinkdis");
    if (!row.Written && !(isLink && linkStates)) continue;
    QString value = Option(key);
    if (row.Kind == 'e') value.replace(QStringLiteral("\""), QStringLiteral("\\\""));
    values.append({key, value});
  }
  ::WriteSettings(kMain, values);
  SaveMRU();
  SaveLastWork();
}

void TfrmMain::SetValidateBuildButtons(int mode) {
  if (mode != 0 && mode != 1) return;
  btnValidate_->setVisible(mode == 0);
  btnBuild_->setVisible(mode == 0);
  btnValBuild_->setVisible(mode == 1);
}

bool TfrmMain::IsOneButtonLayout() const {
  return !btnValBuild_->isHidden();
}

void TfrmMain::ApplyEditorColors() {
  FollowTheme();
  TEditorColors colors;
  colors.TextColor = OptionColor(*this, "color_front");
  colors.BackColor = OptionColor(*this, "color_back");
  colors.ActiveLineColor = OptionColor(*this, "color_high");
  colors.FontSize = IntOption(QStringLiteral("font_size"));
  colors.TabWidth = IntOption(QStringLiteral("spaces_tab"));
  colors.TabsToSpaces = !BoolOption(QStringLiteral("editor_tab"));
  colors.GutterFontColor = OptionColor(*this, "color_gutter_text");
  colors.GutterColor1 = OptionColor(*this, "color_gutter_start");
  colors.GutterColor2 = OptionColor(*this, "color_gutter_end");
  colors.NumberColor = OptionColor(*this, "color_number");
  colors.StringColor = OptionColor(*this, "color_text");
  colors.KeywordColor = OptionColor(*this, "color_keyword");
  colors.CommentColor = OptionColor(*this, "color_comment");
  for (TScriptEditor* e : editors_) e->ApplyColors(colors);
  SetHighlighterColors(colors);
  QPalette p = meLog_->palette();
  p.setColor(QPalette::Base, QColor::fromRgb(ColorToQRgb(colors.BackColor)));
  p.setColor(QPalette::Text, QColor::fromRgb(ColorToQRgb(colors.TextColor)));
  meLog_->setPalette(p);
  ColorTagPanel();
  // The line colours (block lines, wrong lines) follow the colours at once.
  if (assist_)
    for (TScriptEditor* e : editors_) assist_->RefreshMarks(e);
}

void TfrmMain::SetHighlighterColors(const TEditorColors& colors) {
  attributes_.SetEditorColors(colors.NumberColor, colors.StringColor, colors.KeywordColor, colors.CommentColor);
  for (TScriptEditor* e : editors_)
    if (auto* h = e->document()->findChild<TScriptHighlighter*>()) h->rehighlight();
}

// ---------------------------------------------------------------------------
// The deck host

int TfrmMain::IndexOfDeck(const TDeck* deck) const {
  for (size_t i = 0; i < decks_.size(); ++i)
    if (decks_[i].get() == deck) return int(i);
  return -1;
}

void TfrmMain::DeckStateChanged(const TDeck& deck) {
  if (&deck == CurrentDeck()) UpdateDeckActions(deck);
  UpdateTabCaption(deck);
}

void TfrmMain::DeckFileNameChanged(const TDeck& deck) {
  UpdateTabCaption(deck);
  if (&deck == CurrentDeck()) {
    sbPanels_[0]->setText(deck.FileName.isEmpty() ? QString() : QStringLiteral("Open folder"));
    sbPanels_[1]->setText(deck.FileName);
  }
}

void TfrmMain::UpdateTabCaption(const TDeck& deck) {
  if (mainActions_) mainActions_->DeckShown(deck);
  TScriptEditor* editor = EditorOfDeck(&deck);
  const int page = editor ? pcEdit_->indexOf(editor) : -1;
  if (page < 0) return;
  QString caption = deck.FileName.isEmpty() ? QStringLiteral("New deck") : QFileInfo(deck.FileName).fileName();
  if (deck.Modified()) caption += QLatin1Char('*');
  pcEdit_->setTabText(page, caption);
  pcEdit_->setTabToolTip(page, deck.FileName);
}

void TfrmMain::ShowMemoryInfo(const QString& text) {
  sbPanels_[2]->setText(text);
}

void TfrmMain::SetViewButtonDown(TDeckView view, bool down) {
  // Only the current deck's windows drive the buttons.
  if (view == TDeckView::CardPreview) btnCardPre_->setChecked(down);
  if (view == TDeckView::Log) btnLog_->setChecked(down);
  if (view == TDeckView::CanvasView && btnCanvas_) btnCanvas_->setChecked(down);
}

void TfrmMain::ShowCardRange(int first, int last) {
  edStart_->setText(QString::number(first));
  edEnd_->setText(QString::number(last));
}

int TfrmMain::PreviewPanelWidth() const {
  return dbiCard_->width();
}

int TfrmMain::MainWindowHeight() const {
  return height();
}

void TfrmMain::SetPreviewPanelHeight(int height) {
  cardPictureHeight_ = height;
  FitCardPicture();
}

int TfrmMain::CardPictureLeastHeight() const {
  return fontMetrics().height() * 3;
}

void TfrmMain::FitCardPicture() {
  // The picture takes the card's height but, past a quarter of the panel,
  // never the room of the number, the buttons and the check boxes under
  // it, so that the panel shows whole without a scroll bar wherever the
  // window leaves it the room.
  // The rows below wrap to the panel's width: their height is the one they
  // take at the width the panel has beside a scroll bar, so that the
  // answer does not change as the bar comes or goes.
  const QWidget* view = pnRight_->parentWidget();
  const auto* scroll = view ? qobject_cast<const QScrollArea*>(view->parentWidget()) : nullptr;
  if (!scroll) return;
  const int width = scroll->width() - scroll->verticalScrollBar()->sizeHint().width();
  const int least = CardPictureLeastHeight();
  const int others = pnRight_->layout()->totalMinimumHeightForWidth(width) - dbiCard_->minimumHeight();
  const int room = scroll->height() - others;
  // Where the rows take nearly all the height (a narrow panel on a small
  // screen stacks them), the card still keeps a quarter of it, or its own
  // height when smaller, and the panel scrolls for the rest: a thumbnail
  // smaller than a button shows nothing of the card.
  const int share = std::min(cardPictureHeight_, scroll->height() / 4);
  dbiCard_->setMinimumHeight(std::max({least, share, std::min({cardPictureHeight_, room, 2000})}));
}

void TfrmMain::ValidationStarting(TDeck& deck) {}

void TfrmMain::JumpToLine(int line, bool moveCaret) {
  TScriptEditor* editor = EditorOfDeck(CurrentDeck());
  if (editor && moveCaret) editor->GoToLine(line);
}

bool TfrmMain::PartialBuild() const {
  return chkPartial_->isChecked();
}

bool TfrmMain::HighlightAll() const {
  return chkHighlightAll_->isChecked();
}

bool TfrmMain::LinkFirst() const {
  return chkTestLink_->isChecked();
}

bool TfrmMain::LinkDisplayNames() const {
  return chkTestLinkDis_->isChecked();
}

QString TfrmMain::StatusText() const {
  return labLog_->Caption();
}

QString TfrmMain::StatusPanel(int n) const {
  return n >= 0 && n < 3 ? sbPanels_[n]->text() : QString();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ShowCardPicture();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // A running build holds the deck: stop it and close once it has returned.
  if (busy_) {
    closePending_ = true;
    StopBuild();
    event->ignore();
    return;
  }
  bool allowed = true;
  for (size_t i = 0; i < decks_.size(); ++i) {
    TScriptEditor* editor = editors_[i];
    pcEdit_->setCurrentWidget(editor);
    SetCurrentDeck(int(i));
    DeckFileNameChanged(*decks_[i]);
    UpdateDeckActions(*decks_[i]);
    // Every deck is still asked about after a Cancel; the window stays.
    if (!AskSaveChanges(true, true)) allowed = false;
  }
  if (!allowed) {
    event->ignore();
    return;
  }
  closing_ = true;
  for (const auto& deck : decks_) {
    if (TfrmReport* r = PreviewWindow(deck.get())) r->hide();
    if (TfrmLog* l = LogWindow(deck.get())) l->hide();
    if (TfrmCanvas* c = CanvasWindow(deck.get())) c->hide();
  }
  event->accept();
  Q_EMIT Closed();
}

QString TfrmMain::PickLabelText(TDeck& deck, bool frames) {
  return frames ? PickLabelText(deck.Frames.NameList(), deck.Frames.CoordList(), true)
                : PickLabelText(deck.Values().LabelNames.ToQStringList(), deck.Values().LabelValues.ToQStringList(),
                                false);
}

QString TfrmMain::PickLabelText(const QStringList& names, const QStringList& values, bool frames) {
  // Over the dialog that asks for it (the input dialog), else over the window.
  QWidget* modal = QApplication::activeModalWidget();
  TfrmLabel dialog(modal ? modal : this);
  if (frames) dialog.setWindowTitle(QStringLiteral("Insert frame"));
  dialog.RunModal = [this](QDialog& d) { return uiHost_.RunModal(d); };
  // The middle button on a name shows where the script uses it, the next
  // use after the caret first, behind the window.
  dialog.FindInScript = [this](const QString& name) {
    TScriptEditor* editor = CurrentEditor();
    if (!editor || name.isEmpty()) return;
    if (!editor->find(name)) {
      editor->moveCursor(QTextCursor::Start);
      editor->find(name);
    }
  };
  dialog.Fill(names, values, !frames, true);
  uiHost_.RunModal(dialog);
  const QString chosen = dialog.ChosenText();
  if (chosen.isEmpty()) return chosen;
  const int at = int(names.indexOf(chosen));
  const QString value = at >= 0 && at < values.size() ? values[at] : QString();
  if (dialog.IconFlag()) return IconLinesFromLabel(value, dialog.IconWidth().toInt());
  if (dialog.HtmlImageFlag()) {
    const QStringList t = dialog.HtmlImageTexts();
    if (t.size() >= 5) return HtmlImageLinesFromLabel(value, t[0], t[1], t[2], t[3], t[4]);
  }
  return chosen;
}

QString TfrmMain::LoadIconFontFile(const QString& path) {
  if (loadedFonts_.contains(path) || LoadFontFile(path) <= 0) return QString();
  loadedFonts_.append(path);
  iconFontFile_ = path;
  iconFontFamily_ = LoadedFontFamily(path);
  if (iconFontFamily_.isEmpty()) iconFontFamily_ = QFileInfo(path).completeBaseName();
  return iconFontFamily_;
}

void TfrmMain::UnloadIconFont() {
  if (iconFontFile_.isEmpty()) return;
  loadedFonts_.removeAll(iconFontFile_);
  UnloadFontFile(iconFontFile_);
  iconFontFile_.clear();
  iconFontFamily_.clear();
}

QString TfrmMain::PickIconGlyphText() {
  TfrmGameIcons dialog(this);
  dialog.Ask = [this](const QString& question) { return uiHost_.Ask(question, TUiButtons::YesNo) == TUiAnswer::Yes; };
  dialog.Message = [this](const QString& text) { uiHost_.ShowMessage(text); };
  dialog.PickColor = [this](const QString& color) { return uiHost_.ChooseColor(color); };
  dialog.LoadFont = [this](const QString& font) { return LoadIconFontFile(font); };
  // "Delete icon font" deletes the font the window loaded at start or since.
  dialog.FontFile = [this] { return iconFontFile_; };
  dialog.UnloadFont = [this] { UnloadIconFont(); };
  // The glyph list comes with the icon font package; without it there is
  // nothing to pick (the picker has said why).
  if (!dialog.LoadIconList(IconFontName(), true)) return QString();
  uiHost_.RunModal(dialog);
  return dialog.Result();
}
