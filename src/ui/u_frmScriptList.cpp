/*
 * Edits a list of script paths, reads and writes it as a text file, and runs it through
 * RunScriptList. The list widget is the only store of the entries: Scripts() reads it and
 * SetScripts() replaces it. modified_ and declined_ decide whether ConfirmSave() asks, and the
 * steps that would discard the list, run it or close the window go through that question first.
 * Work on decks and tabs, and the file choosers, come from the callbacks in host_, so SetHost()
 * has to be called before those commands can do anything.
 */
#include "ui/u_frmScriptList.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/u_Encoding.h"
#include "foundation/u_Function_Small.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"
#include "foundation/IUiHost.h"
#include "ui/u_frmSaveImg.h"

namespace {

const QString kScriptListMain = QStringLiteral("main");

// The window's "Output" choices in the order of TListOutput.
const QStringList kOutputs = {"Default printer", "PDF file", "PDF/A file", "BMP file",         "JPEG file",
                              "PNG file",        "GIF file", "TIFF file",  "TIFF file (CMYK)", "No output"};

}  // namespace

TfrmScriptList::TfrmScriptList(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmScriptList"));
  setMinimumSize(370, 325);
  lbScript_ = new QListWidget;
  rgOutput_ = new TRadioGroup(QStringLiteral("Output"), kOutputs, 4);
  rgCount_ = new TRadioGroup(QStringLiteral("Filename number"), {"Use card number", "Use card count"}, 2);
  auto* run = new QPushButton(QStringLiteral("Run list"));

  // Pairs a caption with its action; the buttons appear from top to bottom in the order of the
  // list below.
  struct Button {
    const char* caption;
    std::function<void()> action;
  };
  const QList<Button> buttons = {
      {"New list", [this] { NewList(); }},
      {"Open list", [this] { OpenList(); }},
      {"Save list", [this] { SaveList(); }},
      {"Save list as", [this] { SaveListAs(); }},
      {"Add script", [this] { AddScripts(host_.OpenScriptsDialog ? host_.OpenScriptsDialog() : QStringList()); }},
      {"Remove script", [this] { RemoveScript(); }},
      {"Open script", [this] { OpenScript(); }},
      {"Erase script", [this] { EraseScript(); }},
      {"Sort list", [this] { SortList(); }},
      {"Open all scripts", [this] { OpenAllScripts(); }},
      {"Create list editor", [this] { CreateListEditor(); }},
      {"Close", [this] { close(); }},
  };
  auto* right = new QVBoxLayout;
  for (const Button& b : buttons) {
    auto* button = new QPushButton(QString::fromLatin1(b.caption));
    connect(button, &QPushButton::clicked, this, b.action);
    right->addWidget(button);
  }
  right->addStretch(1);
  auto* left = new QVBoxLayout;
  left->addWidget(lbScript_, 1);
  left->addWidget(run);
  left->addWidget(rgOutput_);
  left->addWidget(rgCount_);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(right);

  connect(run, &QPushButton::clicked, this, [this] { RunList(); });
  connect(lbScript_, &QListWidget::itemDoubleClicked, this, [this] { OpenScript(); });
  rgOutput_->SetItemIndex(ReadSetting(kScriptListMain, QStringLiteral("output_scriptlist"), 0));
  rgCount_->SetItemIndex(ReadSetting(kScriptListMain, QStringLiteral("output_scriptcount"), 0));
  resize(640, 480);
  UpdateCaption();
}

TfrmScriptList::~TfrmScriptList() {
  // Both choices belong to the settings, not to the list file, so changing them does not mark the
  // list modified and they are stored without a question.
  WriteSetting(kScriptListMain, QStringLiteral("output_scriptlist"), rgOutput_->ItemIndex());
  WriteSetting(kScriptListMain, QStringLiteral("output_scriptcount"), rgCount_->ItemIndex());
}

// Depends on listFile_ alone, so it has to follow each lasting change of that name.
void TfrmScriptList::UpdateCaption() {
  setWindowTitle(listFile_.isEmpty() ? QStringLiteral("Script list") : listFile_);
}

// Any call also withdraws an earlier "No": after a declined save, adding one script makes
// ConfirmSave() ask again.
void TfrmScriptList::SetModified(bool on) {
  modified_ = on;
  declined_ = false;
}

QStringList TfrmScriptList::Scripts() const {
  QStringList lines;
  for (int i = 0; i < lbScript_->count(); ++i) lines << lbScript_->item(i)->text();
  return lines;
}

// Leaves modified_ alone. The caller decides: LoadList() clears the mark afterwards, while
// SortList() and CreateListEditor() set it.
void TfrmScriptList::SetScripts(const QStringList& scripts) {
  lbScript_->clear();
  lbScript_->addItems(scripts);
}

TListOutput TfrmScriptList::Output() const {
  // The clamp keeps the cast inside the enumeration: an index of -1, no choice made, becomes 0,
  // the default printer.
  return TListOutput(std::clamp(rgOutput_->ItemIndex(), 0, kListOutputCount - 1));
}

void TfrmScriptList::SetOutput(TListOutput output) {
  rgOutput_->SetItemIndex(int(output));
}

bool TfrmScriptList::ByCount() const {
  return rgCount_->ItemIndex() == 1;
}

bool TfrmScriptList::ConfirmSave() {
  // Changes the user chose not to save are not asked about again (closing
  // the window, then the program) until the list changes once more.
  if (!modified_ || declined_) return true;
  const QString question = listFile_.isEmpty() ? QStringLiteral("Do you want to save changes to the new script list?")
                                               : QStringLiteral("Do you want to save changes to the script list <") +
                                                     listFile_ + QStringLiteral(">?");
  switch (UiHost().Ask(question, TUiButtons::YesNoCancel)) {
    case TUiAnswer::Yes:
      // "Yes" passes only when the file was really written. A cancelled file chooser or a failed
      // write counts like "Cancel", so the caller stops and the changes stay in the window.
      return SaveList();
    case TUiAnswer::No:
      declined_ = true;
      return true;
    default:
      return false;
  }
}

void TfrmScriptList::NewList() {
  if (!ConfirmSave()) return;
  lbScript_->clear();
  listFile_.clear();
  SetModified(false);
  UpdateCaption();
}

void TfrmScriptList::OpenList() {
  if (!ConfirmSave()) return;
  const QString file = host_.OpenListDialog ? host_.OpenListDialog() : QString();
  if (!file.isEmpty()) LoadList(file);
}

// An unreadable file returns false before anything is touched, so the current list survives. The
// name is made absolute so that it still holds if the working directory changes.
bool TfrmScriptList::LoadList(const QString& file) {
  QString text;
  if (!ReadTextFile(file, text)) return false;
  listFile_ = QFileInfo(file).absoluteFilePath();
  QStringList lines = text.split(u'\n');
  // Trimming also takes off a carriage return left by the split at line feeds, and blank lines are
  // then dropped: "a.txt", an empty line and " b.txt " give two entries.
  for (QString& line : lines) line = line.trimmed();
  lines.removeAll(QString());
  SetScripts(lines);
  SetModified(false);
  UpdateCaption();
  return true;
}

bool TfrmScriptList::SaveList() {
  if (listFile_.isEmpty()) {
    QString file = host_.SaveListDialog ? host_.SaveListDialog() : QString();
    if (file.isEmpty()) return false;
    // A name typed without an extension gets one: "cards" becomes "cards.txt".
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".txt");
    listFile_ = file;
  }
  QString error;
  // An empty list is written as a single line feed, which LoadList() reads back as no entries. On
  // failure modified_ stays set, since the changes exist only in the window.
  if (!WriteTextFileAtomic(listFile_, Scripts().join(u'\n') + u'\n', TTextFormat(), &error)) {
    UiHost().ShowMessage(QStringLiteral("Unable to create <") + listFile_ + QStringLiteral("> ") + error,
                         TUiMessageKind::Error);
    return false;
  }
  SetModified(false);
  UpdateCaption();
  return true;
}

// Emptying the name is what makes SaveList() ask for a new one. If the user cancels or the write
// fails, the old name returns and later saves go to the old file.
bool TfrmScriptList::SaveListAs() {
  const QString old = listFile_;
  listFile_.clear();
  if (SaveList()) return true;
  listFile_ = old;
  UpdateCaption();
  return false;
}

// Only the new files are sorted, then appended, so an order the user arranged is kept: adding "c"
// and "a" to a list holding "b" gives b, a, c.
void TfrmScriptList::AddScripts(const QStringList& files) {
  if (files.isEmpty()) return;
  QStringList sorted = files;
  sorted.sort();
  lbScript_->addItems(sorted);
  SetModified(true);
}

void TfrmScriptList::RemoveScript() {
  const int row = lbScript_->currentRow();
  if (row < 0) return;
  // takeItem() hands the item over to the caller, so it must be deleted here. The script file
  // itself stays on disk.
  delete lbScript_->takeItem(row);
  SetModified(true);
}

void TfrmScriptList::SortList() {
  QStringList lines = Scripts();
  // The sort is case-sensitive, so "B" comes before "a".
  lines.sort();
  SetScripts(lines);
  SetModified(true);
}

void TfrmScriptList::OpenScript() {
  const int row = lbScript_->currentRow();
  if (row < 0) return;
  const QString file = ResolveListScript(listFile_, lbScript_->item(row)->text());
  if (!QFileInfo(file).isFile()) return;
  if (host_.LoadDeck) host_.LoadDeck(file);
  // Goes through closeEvent(), so unsaved changes of the list are asked about after the script was
  // loaded; "Cancel" there keeps this window open.
  close();
}

void TfrmScriptList::OpenAllScripts() {
  int opened = 0;
  for (const QString& line : Scripts()) {
    const QString file = ResolveListScript(listFile_, line);
    if (!QFileInfo(file).isFile()) continue;
    // The tab is added before the load because LoadDeck works on the current tab; the other order
    // would put each script over the previous one.
    if (host_.AddTab) host_.AddTab();
    if (host_.LoadDeck) host_.LoadDeck(file);
    ++opened;
  }
  if (opened > 0) close();
}

void TfrmScriptList::EraseScript() {
  const int row = lbScript_->currentRow();
  if (row < 0) return;
  const QString file = ResolveListScript(listFile_, lbScript_->item(row)->text());
  if (!QFileInfo(file).isFile()) {
    UiHost().ShowMessage(QStringLiteral("File not found <") + file + u'>');
    return;
  }
  if (!UiHost().AskYesNo(QStringLiteral("Do you want to erase <") + file + QStringLiteral(">?"))) return;
  // The entry leaves the list together with the file, but the saved list file still names it until
  // the next save, hence the modified mark.
  delete lbScript_->takeItem(row);
  QFile::remove(file);
  SetModified(true);
}

void TfrmScriptList::CreateListEditor() {
  if (!ConfirmSave()) return;
  // listFile_ is kept, so the next save writes these names over the list file that was open.
  SetScripts(host_.OpenScriptNames ? host_.OpenScriptNames() : QStringList());
  SetModified(true);
}

QList<TListScriptResult> TfrmScriptList::RunList() {
  // After a "No" the run still takes the entries shown in the window, since Scripts() is passed on
  // below and the file is not read again.
  if (!ConfirmSave()) return {};
  const qint64 start = QDateTime::currentMSecsSinceEpoch();
  // A window that was hidden at the start, as in a command line run, is not brought up by the end
  // of the run.
  const bool wasVisible = isVisible();
  hide();
  TScriptListHooks hooks;
  hooks.Build = host_.BuildScript;
  hooks.Print = host_.Print;
  // Must be declared before `finish`: locals are destroyed in reverse order, and the guard's
  // destructor still reads the results.
  QList<TListScriptResult> results;
  // The window comes back and the time is shown whatever happened.
  struct TFinally {
    std::function<void()> run;
    ~TFinally() { run(); }
  } finish{[&] {
    if (wasVisible) show();
    // The elapsed time is passed as a fraction of a day, which has 86,400,000 ms: a run of 90,000
    // ms gives about 0.00104.
    const double days = double(QDateTime::currentMSecsSinceEpoch() - start) / 86400000.0;
    // What stopped the run and what it built are said with the time; a run
    // that stopped short is never said completed.
    const bool stopped = !results.isEmpty() && results.last().State == TListScriptState::NotBuilt;
    lastMessage_ = (stopped ? QStringLiteral("List stopped (") : QStringLiteral("List completed (")) +
                   FormatElapsedTime(days) + QStringLiteral(")\n") +
                   ListSummaryText(results, int(ScriptListLines(Scripts().join(u'\n')).size()));
    UiHost().ShowMessage(lastMessage_, stopped ? TUiMessageKind::Warning : TUiMessageKind::Information);
  }};
  results = RunScriptList(listFile_, Scripts(), Output(), ByCount(), hooks, host_.Log);
  // A copy: the closing message reads `results` after the return.
  return QList<TListScriptResult>(results);
}

// Loading clears the modified mark, so neither RunList() nor close() halts on the save question.
// The output is set after the load and before the run, which reads it from the radio group.
void TfrmScriptList::RunListFile(const QString& listFile, int formatIndex) {
  if (!QFileInfo(listFile).isFile()) return;
  LoadList(listFile);
  SetOutput(ListOutputOfFormatIndex(formatIndex));
  RunList();
  close();
}

void TfrmScriptList::closeEvent(QCloseEvent* event) {
  if (!ConfirmSave()) {
    // An ignored event keeps the window open with its list intact.
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}
