/*
 * Shows the script's sections as a checkable list and keeps the editor's text in step with the
 * ticks. A tick by the user goes from ItemChanged() to CheckSection(), which applies the exclusive
 * rule, and on to ApplySection(), which rewrites the matching lines in the editor. Names and ticks
 * live in the list widget, the other data of a section in records_ under its uppercase name, so
 * both have to be filled and cleared together. filling_ silences ItemChanged() while code sets
 * ticks. CycleBuild() instead builds altered copies of the text, and a host_ callback that is not
 * set is skipped.
 */
#include "ui/u_frmSections.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "deck/u_TDeck.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_StrCase.h"
#include "ui/u_FormPlacement.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_WindowHelpers.h"

namespace {

const QString kSettings = QStringLiteral("form_section");
const QString kSectionsPlacement = QStringLiteral("form_sec");

// The editor's lines, and one line replaced as an editing step the user can undo.
QStringList EditorLines(TScriptEditor* editor) {
  return editor ? editor->Lines() : QStringList();
}

void ReplaceEditorLine(TScriptEditor* editor, int line, const QString& text) {
  const QTextBlock block = editor->document()->findBlockByNumber(line);
  // An unknown line number gives an invalid block. Equal text is left alone so that no empty step
  // enters the undo history.
  if (!block.isValid() || block.text() == text) return;
  // A block's length counts its closing separator, so one is taken off to keep the line break:
  // "SECTION=A" has length 10 and 9 characters are replaced.
  editor->ReplaceText(block.position(), block.length() - 1, text);
}

}  // namespace

TfrmSections::TfrmSections(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmSections"));
  setWindowTitle(QStringLiteral("Sections"));
  auto* btnValidate = new QPushButton(QStringLiteral("Validate deck"));
  auto* btnBuild = new QPushButton(QStringLiteral("Build deck"));
  auto* btnCycle = new QPushButton(QStringLiteral("Cycle build"));
  chkUppercase_ = new QCheckBox(QStringLiteral("Uppercase"));
  chkPDFmerge_ = new QCheckBox(QStringLiteral("PDF merge"));
  chkUppercase_->setChecked(ReadSettingBool(kSettings, QStringLiteral("section_uppercase"), true));
  chkPDFmerge_->setChecked(ReadSettingBool(kSettings, QStringLiteral("section_pdfmerge"), false));
  auto* top = new QVBoxLayout;
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnValidate);
  buttons->addWidget(btnBuild);
  buttons->addWidget(btnCycle);
  top->addLayout(buttons);
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(chkUppercase_);
  boxes->addWidget(chkPDFmerge_);
  boxes->addStretch(1);
  top->addLayout(boxes);

  clbSections_ = new QListWidget;
  auto* btnEnable = new QPushButton(QStringLiteral("Enable all"));
  auto* btnDisable = new QPushButton(QStringLiteral("Disable all"));
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(btnEnable);
  bottom->addWidget(btnDisable);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(clbSections_, 1);
  layout->addLayout(bottom);

  connect(btnValidate, &QPushButton::clicked, this, [this] {
    if (host_.Validate) host_.Validate();
  });
  connect(btnBuild, &QPushButton::clicked, this, [this] {
    if (host_.Build) host_.Build();
  });
  connect(btnCycle, &QPushButton::clicked, this, [this] { CycleBuild(); });
  connect(btnEnable, &QPushButton::clicked, this, [this] { EnableAll(true); });
  connect(btnDisable, &QPushButton::clicked, this, [this] { EnableAll(false); });
  connect(clbSections_, &QListWidget::itemChanged, this, &TfrmSections::ItemChanged);
  connect(clbSections_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { GoToSection(clbSections_->row(item)); });
  // Qt reports a click before the double click, so the caret goes to the section's start first and
  // then to its end.
  connect(clbSections_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { GoToSectionEnd(clbSections_->row(item)); });
  KeepLayoutMinimum(this, QSize(200, 300));
  RestoreFormPlacement(this, kSectionsPlacement, 260, false, 360);
}

TfrmSections::~TfrmSections() {
  WriteSettingBool(kSettings, QStringLiteral("section_uppercase"), chkUppercase_->isChecked());
  WriteSettingBool(kSettings, QStringLiteral("section_pdfmerge"), chkPDFmerge_->isChecked());
  SaveFormPlacement(this, kSectionsPlacement);
}

void TfrmSections::ClearSections() {
  filling_ = true;
  clbSections_->clear();
  filling_ = false;
  records_.clear();
}

// Ignores case and returns the first match, or -1 when no row has the name.
int TfrmSections::IndexOfSection(const QString& name) const {
  for (int i = 0; i < clbSections_->count(); ++i)
    if (SameText(clbSections_->item(i)->text(), name)) return i;
  return -1;
}

int TfrmSections::AddSection(const QString& name, bool notInCycle, bool exclusive, int loops) {
  // Setting flags and the check state emits itemChanged. Without this guard, filling the list
  // would rewrite the script.
  filling_ = true;
  // Passing the list widget to the constructor appends the item and gives the widget ownership of
  // it.
  auto* item = new QListWidgetItem(name, clbSections_);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
  filling_ = false;
  // A repetition count below 1 is raised to 1, so 0 still means one pass.
  records_.insert(UpperCase(name), TSectData{notInCycle, exclusive, std::max(loops, 1)});
  return clbSections_->count() - 1;
}

// Moves the tick only; the script is left as it is. ApplySection() is the half that changes the
// text, and the guard keeps the two from calling each other through ItemChanged().
void TfrmSections::SetSectionChecked(int index, bool on) {
  if (index < 0 || index >= clbSections_->count()) return;
  filling_ = true;
  clbSections_->item(index)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  filling_ = false;
}

int TfrmSections::Count() const {
  return clbSections_->count();
}

QString TfrmSections::SectionName(int index) const {
  return index >= 0 && index < Count() ? clbSections_->item(index)->text() : QString();
}

bool TfrmSections::IsChecked(int index) const {
  return index >= 0 && index < Count() && clbSections_->item(index)->checkState() == Qt::Checked;
}

TSectData TfrmSections::Section(int index) const {
  // A name without a record, such as the empty one an index out of range gives, yields a
  // default-constructed TSectData.
  return records_.value(UpperCase(SectionName(index)));
}

void TfrmSections::ApplySection(int index, bool on) {
  TScriptEditor* editor = host_.Editor ? host_.Editor() : nullptr;
  if (!editor || index < 0 || index >= Count()) return;
  const QString name = SectionName(index);
  // The lines are read once and k addresses the live document, which holds as long as a rewritten
  // line remains a single line.
  const QStringList lines = EditorLines(editor);
  for (int k = 0; k < lines.size(); ++k) {
    const QString text = RewriteSectionLine(lines[k], name, on, chkUppercase_->isChecked());
    if (text != lines[k]) ReplaceEditorLine(editor, k, text);
  }
}

void TfrmSections::CheckSection(int index, bool on) {
  if (index < 0 || index >= Count()) return;
  SetSectionChecked(index, on);
  ApplySection(index, on);
  // Ticking an exclusive section unticks the others, apart from those marked NotInCycle. With A
  // exclusive, B plain and C NotInCycle, ticking A turns B off and leaves C. Unticking A brings
  // nothing back.
  if (!on || !Section(index).Exclusive) return;
  for (int i = 0; i < Count(); ++i) {
    if (i == index || Section(i).NotInCycle) continue;
    SetSectionChecked(i, false);
    ApplySection(i, false);
  }
}

void TfrmSections::ItemChanged(QListWidgetItem* item) {
  // Lets only the user's own ticks through; those set by code are followed by ApplySection() where
  // the script should change.
  if (filling_) return;
  CheckSection(clbSections_->row(item), item->checkState() == Qt::Checked);
}

// Bypasses CheckSection() on purpose of the result: there, an exclusive section would untick its
// neighbours during the loop and "Enable all" would not leave all of them ticked.
void TfrmSections::EnableAll(bool on) {
  for (int i = 0; i < Count(); ++i) {
    SetSectionChecked(i, on);
    ApplySection(i, on);
  }
}

void TfrmSections::GoToSection(int index) {
  TScriptEditor* editor = host_.Editor ? host_.Editor() : nullptr;
  if (!editor || index < 0 || index >= Count()) return;
  const QString name = UpperCase(SectionName(index));
  const QStringList lines = EditorLines(editor);
  int found = -1;
  for (int k = 0; k < lines.size(); ++k) {
    QStringList p;
    // The search does not stop at a hit, so with several matching lines the last one wins. Only
    // lines with two or three parts count.
    if (IsSectionLine(lines[k], &p) && (p.size() == 2 || p.size() == 3) && UpperCase(p[0].trimmed()) == name) found = k;
  }
  editor->setFocus();
  if (found >= 0) editor->GoToLine(found);
}

void TfrmSections::GoToSectionEnd(int index) {
  GoToSection(index);
  TScriptEditor* editor = host_.Editor ? host_.Editor() : nullptr;
  if (!editor) return;
  const QStringList lines = EditorLines(editor);
  int depth = 0;
  // Starts at the caret, which GoToSection() has just put on the section's own line, so that line
  // raises the depth to 1. Nested sections are counted: SECTION, SECTION, ENDSECTION, ENDSECTION
  // gives 1, 2, 1, 0 and the caret lands on the fourth line. If no closing line is found, the
  // caret stays where it was.
  for (int k = editor->CaretLine(); k < lines.size(); ++k) {
    const QString keyword = UpperCase(lines[k].section(u'=', 0, 0).trimmed());
    if (DMBase().IsCommentLine(lines[k].trimmed())) continue;
    if (keyword == QLatin1String("SECTION")) {
      ++depth;
    } else if (keyword == QLatin1String("ENDSECTION")) {
      if (--depth <= 0) {
        editor->GoToLine(k);
        return;
      }
    }
  }
}

void TfrmSections::CycleBuild() {
  TDeck* deck = host_.Deck ? host_.Deck() : nullptr;
  TScriptEditor* editor = host_.Editor ? host_.Editor() : nullptr;
  // cycling_ refuses a second start while a cycle is still running, should a build let button
  // clicks through.
  if (!deck || !editor || cycling_) return;
  // A build saves the script first when the settings say so: that is the
  // editor's text, once, before any pass.
  if (host_.SaveBeforeBuild && !host_.SaveBeforeBuild()) return;
  // Empties the record of saved files first, so that the report and the PDF merge see the files of
  // this cycle alone.
  if (host_.ClearSavedFiles) host_.ClearSavedFiles();
  cycling_ = true;
  QList<TSectionItem> sections;
  // Names, data and ticks are copied before the first pass, because validating a pass can refill
  // this very list.
  for (int i = 0; i < Count(); ++i) sections.append({SectionName(i), Section(i), IsChecked(i)});
  const QString script = editor->Text();
  // The passes in the order the cycle runs them: each section not left out,
  // once per repetition.
  QStringList cycled;
  for (const TSectionItem& s : sections)
    if (!s.Data.NotInCycle) cycled.append(s.Name);
  auto savedFiles = [this] { return host_.SavedFiles ? host_.SavedFiles() : QStringList(); };
  TCycleReport report;
  // Repetitions are numbered from 1, so a 1 marks the step to the next section. With A run twice
  // and B once, the loops 1, 2, 1 give the indexes 0, 0, 1 and the names A, A, B.
  int section = -1;
  RunSectionCycle(script, sections, chkUppercase_->isChecked(), [&](const QString& text, int loop) {
    if (loop == 1) ++section;
    if (host_.SetCycleRepeat) host_.SetCycleRepeat(loop);
    // The files of one pass are those added after this count: with 3 before and 5 after, mid(3)
    // returns the last two.
    const qsizetype before = savedFiles().size();
    if (host_.ValidateAndBuildText) host_.ValidateAndBuildText(text);
    TDeck* built = host_.Deck ? host_.Deck() : nullptr;
    // The deck is fetched again after the build, and -1 stands for a pass that left no built deck,
    // which keeps it apart from a build of 0 cards.
    report.AddPass(cycled.value(section), loop, built && built->Built ? built->Script.CardsCount : -1,
                   savedFiles().mid(before));
  });
  // Resets the repetition before the closing validation, which would otherwise run with the number
  // of the last pass.
  if (host_.SetCycleRepeat) host_.SetCycleRepeat(1);
  // The passes validated copies of the script: the deck and this list go
  // back to the editor's text, which the cycle never changed.
  if (host_.ValidateText) host_.ValidateText(script);
  // Cleared only after the closing validation, so a new cycle cannot begin while the editor's text
  // is being restored to the deck.
  cycling_ = false;
  QString message;
  if (chkPDFmerge_->isChecked()) message = MergeCyclePdfFiles(deck->FileName, savedFiles());
  // Said after the last validation, which empties the log.
  if (host_.Report) host_.Report(report.Lines());
  if (!message.isEmpty() && host_.Message) host_.Message(message);
}
