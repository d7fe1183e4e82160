/*
 * Builds and runs the wizard that edits one directive's parameters as rows of captioned edits.
 * BuildParameterPanels turns the keyword's groups into rows and fills them; from then on the
 * edits' texts hold the state, and the choices, flags and picker buttons write into an edit rather
 * than keep a value of their own. A changed edit goes through EditChange to Compose, then to the
 * script line or the visual object, and after a pause to the preview. Changes are written live, so
 * reject has to take them back. The keyword, the starting parameters and the target must be set
 * before BuildParameterPanels is called.
 */
#include "visual/u_frmWizKey.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "deck/u_TDeck.h"
#include "foundation/IUiHost.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_StrCase.h"
#include "ui/u_FormPlacement.h"
#include "ui/u_WindowHelpers.h"
#include "ui/u_frmColor.h"
#include "ui/u_frmGradient.h"
#include "ui/u_frmHelp.h"
#include "ui/u_frmLabel.h"
#include "ui/u_frmWizRect.h"
#include "visual/u_frmVisual.h"

namespace {

const QString kWizKeySection = QStringLiteral("form_wiz");

}  // namespace

// Builds the fixed frame: the scrolled rows, the preview, the hint, the composed line and the
// buttons. No parameter row exists yet, since the keyword is not looked at until
// BuildParameterPanels runs.
TfrmWizKey::TfrmWizKey(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmWizKey"));
  auto* outer = new QVBoxLayout(this);
  auto* body = new QHBoxLayout();
  outer->addLayout(body, 1);

  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  auto* host = new QWidget(scroll_);
  panels_ = new QVBoxLayout(host);
  panels_->setContentsMargins(0, 0, 0, 0);
  panels_->setSpacing(0);
  // This stretch stays the last item of the layout. AddPanel inserts each row at count() - 1, just
  // before it, so the rows keep their order and stay packed at the top.
  panels_->addStretch(1);
  scroll_->setWidget(host);
  body->addWidget(scroll_, 3);

  // The card as a build draws it with the composed line.
  auto* side = new QVBoxLayout();
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("preview"));
  picture_->setMinimumSize(220, 220);
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setFrameShape(QFrame::StyledPanel);
  side->addWidget(picture_, 1);
  messages_ = new QLabel(this);
  messages_->setWordWrap(true);
  messages_->setMaximumWidth(260);
  side->addWidget(messages_);
  body->addLayout(side, 1);

  hint_ = new QLabel(this);
  hint_->setWordWrap(true);
  hint_->setTextFormat(Qt::PlainText);
  outer->addWidget(hint_);
  lineView_ = new QLineEdit(this);
  lineView_->setReadOnly(true);
  lineView_->setObjectName(QStringLiteral("line"));
  outer->addWidget(lineView_);

  auto* buttons = new QHBoxLayout();
  uppercase_ = new QCheckBox(QStringLiteral("Uppercase keyword"), this);
  uppercase_->setChecked(ReadSettingBool(kWizKeySection, QStringLiteral("uppercase"), true));
  buttons->addWidget(uppercase_);
  buttons->addStretch(1);
  auto* help = new QPushButton(QStringLiteral("Help (F1)"), this);
  auto* confirm = new QPushButton(QStringLiteral("Confirm"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  confirm->setDefault(true);
  buttons->addWidget(help);
  buttons->addWidget(confirm);
  buttons->addWidget(cancel);
  outer->addLayout(buttons);
  connect(help, &QPushButton::clicked, this, &TfrmWizKey::actHelpExecute);
  connect(confirm, &QPushButton::clicked, this, &TfrmWizKey::actConfirmExecute);
  connect(cancel, &QPushButton::clicked, this, &TfrmWizKey::actCancelExecute);
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, &TfrmWizKey::actHelpExecute);
  // The toggle recomposes the shown line but writes nothing to the script. LineFor reads the box
  // at the time of a write, so the script's keyword takes the new case with the next changed value
  // or on confirm.
  connect(uppercase_, &QCheckBox::toggled, this, [this] { Compose(); });

  // Starting a running timer begins its 250 ms anew, so a burst of typing gives one card, drawn
  // after the last change and not one for each key.
  previewTimer_ = new QTimer(this);
  previewTimer_->setSingleShot(true);
  previewTimer_->setInterval(250);
  connect(previewTimer_, &QTimer::timeout, this, &TfrmWizKey::RefreshPreview);

  // Started by the rectangle picker's callback in PickRectFor. The pause lets the picker's exec
  // return and the picked values reach the edits before actConfirmExecute composes the line from
  // them.
  timClose_ = new QTimer(this);
  timClose_->setSingleShot(true);
  timClose_->setInterval(100);
  connect(timClose_, &QTimer::timeout, this, &TfrmWizKey::actConfirmExecute);

  RestoreFormPlacement(this, kWizKeySection, 1180, false, 580);
  // The wheel steps numbers in the edits with Ctrl held and scrolls the rows
  // otherwise, wherever the pointer is in the window.
  qApp->installEventFilter(this);
}

// The placement and the uppercase choice are saved here, so they are kept whether the wizard was
// confirmed or cancelled.
TfrmWizKey::~TfrmWizKey() {
  qApp->removeEventFilter(this);
  SaveFormPlacement(this, kWizKeySection);
  WriteSettingBool(kWizKeySection, QStringLiteral("uppercase"), uppercase_->isChecked());
}

// To count for the first preview this must come before BuildParameterPanels: the flag set here
// keeps that method from taking the script out of the editor instead.
void TfrmWizKey::SetPreviewScript(const QStringList& lines, const QString& folder, int lineIndex) {
  preview_.SetScript(lines, folder, lineIndex);
  previewScriptSet_ = true;
}

bool TfrmWizKey::UppercaseKeyword() const {
  return uppercase_->isChecked();
}

// Gives the whole script line: indent_ blanks, then the keyword as the vocabulary spells it or in
// lower case, then the parameters. An inline comment has to be part of params already, as
// actConfirmExecute and reject arrange.
QString TfrmWizKey::LineFor(const QString& params) const {
  const QString name = VocabText(KeywordRow(keywordIndex_).Name);
  return QString(indent_, QLatin1Char(' ')) +
         DirectiveLine(keywordIndex_, UppercaseKeyword() ? name : LowerCase(name), params);
}

// The trim drops the indentation, so the line view and the preview get the bare directive while
// the editor gets LineFor's indented text.
QString TfrmWizKey::ComposedLine() const {
  return LineFor(composed_).trimmed();
}

// Creates the rows first and fills them afterwards, so that the handlers AddPanel connects bring
// radio buttons, flag boxes and edit widths in line with the loaded values. A keyword index
// outside 1 to KEYWORD_COUNT leaves the window without rows.
void TfrmWizKey::BuildParameterPanels() {
  if (keywordIndex_ < 1 || keywordIndex_ > KEYWORD_COUNT) return;
  // While this is set EditChange returns at once. Without it, filling the first edit would write a
  // line to the script or the object with the remaining values still empty.
  loading_ = true;
  const QString name = VocabText(KeywordRow(keywordIndex_).Name);
  setWindowTitle(name);
  // ShowHint marks the current value with bold markup, which the plain text format set in the
  // constructor would show literally.
  hint_->setTextFormat(Qt::RichText);
  QStringList problems;
  groups_ = WizardGroups(keywordIndex_, &problems);
  for (const QString& p : problems) UiHost().ShowMessage(p, TUiMessageKind::Warning);
  for (int i = 0; i < groups_.size(); ++i) AddPanel(i, groups_[i]);
  ShowHint(-1);

  // The values run parallel to edits_, one for each edit in the order AddPanel created them. A
  // list that is too short leaves the remaining edits empty, as value(i) returns an empty string
  // past the end.
  const QStringList values = LoadParameterValues(groups_, initialText_);
  for (int i = 0; i < edits_.size(); ++i) edits_[i]->setText(values.value(i));

  if (editorMode_ && !previewScriptSet_ && editor_) {
    // Before the first validation the deck has no work folder yet: its script's folder is the one.
    preview_.SetScript(editor_->toPlainText().split(QLatin1Char('\n')), deck_ ? deck_->ScriptFolder() : QString(),
                       editorLine_);
  }
  // The preview answers the script's input lines as the deck's last answers
  // do, not with the lines' defaults.
  if (deck_) preview_.SetAnswersFile(deck_->AnswersFile());
  // Nothing was composed while the edits were filled, so composed_ and the line view are set here
  // by hand. The target is not written: opening the wizard alone changes neither the script nor
  // the object.
  loading_ = false;
  composed_ = ComposeParameters(keywordIndex_, groups_, values);
  lineView_->setText(ComposedLine());
  // The window shows first: the card is drawn after the short pause, when
  // the wizard (modal) already holds the input, never before it appears.
  previewTimer_->start();
}

namespace {

// A value typed as free text (a text, a name, a file): its edit takes the
// width the row leaves.
bool IsTextValue(const TWizGroup& g) {
  // Numbers, groups of several captions and groups with a list of choices are ruled out first. Of
  // the rest, a plain value or one with a Browse button counts as text, while colours, fonts,
  // flags and ranges keep a width that follows their content.
  if (g.Numeric || g.Captions.size() != 1 || !g.Choices.isEmpty()) return false;
  switch (g.Extra) {
    case TWizExtra::None:
    case TWizExtra::BrowseScript:
    case TWizExtra::BrowseFolder:
    case TWizExtra::BrowseHtml:
    case TWizExtra::BrowsePictureOpen:
    case TWizExtra::BrowsePictureSave:
    case TWizExtra::BrowsePdfSave:
    case TWizExtra::BrowseRtf:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Appends one edit to edits_ for each caption, in caption order. That order is a rule for the
// whole class: Compose passes the texts on by position, ShowHint counts captions the same way, and
// the point and rectangle pickers address neighbouring edits by index.
void TfrmWizKey::AddPanel(int panelIndex, const TWizGroup& g) {
  // A panel is one row: each value's caption and edit, then the value's
  // choices, picker buttons or flags, all sized from the panel's font.
  auto* panel = new QWidget(scroll_->widget());
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 2, 0, 2);
  panels_->insertWidget(panels_->count() - 1, panel);
  // Index of this row's first edit. The point and rectangle buttons capture the number and reach
  // the other edits as firstEdit + 1 and so on.
  const int firstEdit = int(edits_.size());
  const bool several = g.Captions.size() > 1;
  const QFontMetrics metrics(panel->font());
  const int charWidth = metrics.averageCharWidth();
  bool textRow = false;  // a text edit stretches instead of the row's end

  for (int k = 0; k < g.Captions.size(); ++k) {
    auto* caption = new QLabel(g.Captions[k], panel);
    QFont f = caption->font();
    f.setItalic(g.Optional);
    caption->setFont(f);
    caption->setWordWrap(true);
    // Captions of one kind line up; a long word widens its own caption.
    int captionWidth = charWidth * (several ? 10 : 14);
    for (const QString& word : g.Captions[k].split(QLatin1Char(' ')))
      captionWidth = std::max(captionWidth, QFontMetrics(f).horizontalAdvance(word) + charWidth);
    // The width is fixed at 14 average characters, or 10 in a row of several values, unless a
    // single word needs more. Word wrap breaks between words, so the longest one sets the least
    // width that shows the caption uncut.
    caption->setFixedWidth(captionWidth);
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(QStringLiteral("value%1").arg(edits_.size()));
    if (g.IsRect() && k == 0) edit->setObjectName(QStringLiteral("frame%1").arg(panelIndex));
    // A text takes the row's width; any other value is as wide as its
    // content, at least its column's width and at most a few columns.
    const int base = charWidth * 10 * (several ? 1 : std::max(1, g.EditWidthUnits));
    edit->setToolTip(g.Captions[k]);
    row->addWidget(caption);
    if (IsTextValue(g)) {
      textRow = true;
      edit->setMinimumWidth(base);
      edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      row->addWidget(edit, 1);
    } else {
      // Three characters of slack are added to the text's width, and the result is held between
      // base and 36 characters. With a base of 10, a text 5 characters wide gets 10, one of 20
      // gets 23 and one of 50 gets 36. If base itself is above 36 it becomes the upper limit too,
      // because std::clamp must not be given a limit below its lower one. The lambda captures by
      // value since it outlives this loop pass.
      const auto fit = [edit, base, charWidth] {
        const int content = edit->fontMetrics().horizontalAdvance(edit->text()) + 3 * charWidth;
        edit->setFixedWidth(std::clamp(content, base, std::max(base, charWidth * 36)));
      };
      fit();
      connect(edit, &QLineEdit::textChanged, edit, fit);
      row->addWidget(edit);
    }
    edits_.append(edit);
    edit->installEventFilter(this);
    // A double click inserts a label; a triple click selects the value.
    OnDoubleClick(edit, [this, edit] { ChooseLabelFor(edit); });
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { EditChange(edit); });
    // The positions of the size and flag edits are kept so that ChooseFontFor can read and set
    // them together with the font name. They are recognised by the exact caption, so a caption
    // that is reworded in the groups must be changed here too.
    if (g.Captions[k] == QLatin1String("Font size")) fontSizeEdit_ = int(edits_.size()) - 1;
    if (g.Captions[k] == QLatin1String("Font flag")) fontFlagEdit_ = int(edits_.size()) - 1;
  }
  // A group without captions has made no edit. It must leave here with its blank label, because
  // the code below takes edits_[firstEdit], which would lie past the end of the list.
  if (edits_.size() == firstEdit) {
    row->addWidget(new QLabel(g.Captions.value(0), panel));
    row->addStretch(1);
    return;
  }
  QLineEdit* edit = edits_[firstEdit];

  if (!g.Choices.isEmpty()) {
    auto* box = new QWidget(panel);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const int columns = std::max(1, g.ChoiceColumns);
    // The rows are rounded up and the choices run down each column first. Five choices in two
    // columns give (5 + 1) / 2 = 3 rows, so choice 3 lands in row 0 of column 1.
    const int rows = int((g.Choices.size() + columns - 1) / columns);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < g.Choices.size(); ++i) {
      auto* radio = new QRadioButton(g.Choices[i], box);
      grid->addWidget(radio, i % rows, i / rows);
      group->addButton(radio, i);
    }
    row->addWidget(box);
    choiceGroups_.append(group);
    // idClicked comes from the user's clicks and not from setChecked, so the text can set the
    // radio buttons without their answering by setting the text again.
    connect(group, &QButtonGroup::idClicked, this, [edit, g](int id) { edit->setText(g.Choices.value(id)); });
    auto select = [group, g](const QString& text) {
      const int match = [&] {
        for (int i = 0; i < g.Choices.size(); ++i)
          if (SameText(g.Choices[i], text.trimmed())) return i;
        return -1;
      }();
      // An exclusive group refuses to uncheck its checked button. Exclusivity is lifted for the
      // moment so that a typed text matching no choice (match is -1, while ids start at 0) leaves
      // all the buttons unchecked.
      group->setExclusive(false);
      for (QAbstractButton* b : group->buttons()) b->setChecked(group->id(b) == match);
      group->setExclusive(true);
    };
    connect(edit, &QLineEdit::textChanged, box, select);
  }

  // The picker buttons of a column stand in a grid of their own, each as large
  // as its caption needs in its font.
  QMap<int, QGridLayout*> pickerGrids;
  auto button = [&](const QString& caption, int column, int gridRow = 0, int gridColumn = 0, int rowSpan = 1) {
    // The reference points into the map, so the grid made on first use is stored under its column
    // for the next button. The number serves as a key and not as a position: holders stand in the
    // row in the order they are first asked for.
    QGridLayout*& grid = pickerGrids[column];
    if (!grid) {
      auto* holder = new QWidget(panel);
      grid = new QGridLayout(holder);
      grid->setContentsMargins(0, 0, 0, 0);
      grid->setSpacing(2);
      row->addWidget(holder);
    }
    auto* b = new QPushButton(caption, grid->parentWidget());
    grid->addWidget(b, gridRow, gridColumn, rowSpan, 1);
    return b;
  };
  switch (g.Extra) {
    case TWizExtra::Color:
      connect(button(QStringLiteral("Pick a color"), 2), &QPushButton::clicked, this,
              [this, edit] { PickColorFor(edit); });
      break;
    case TWizExtra::ColorGradient:
      connect(button(QStringLiteral("Pick a color"), 2, 0), &QPushButton::clicked, this,
              [this, edit] { PickColorFor(edit); });
      connect(button(QStringLiteral("Pick a gradient"), 2, 1), &QPushButton::clicked, this,
              [this, edit] { PickGradientFor(edit); });
      break;
    case TWizExtra::ColorGradientEmpty:
      connect(button(QStringLiteral("Pick a color"), 2, 0), &QPushButton::clicked, this,
              [this, edit] { PickColorFor(edit); });
      connect(button(QStringLiteral("Pick a gradient"), 2, 1), &QPushButton::clicked, this,
              [this, edit] { PickGradientFor(edit); });
      // Sits in the grid's second column and spans both rows, beside the colour and gradient
      // buttons that are stacked in the first.
      connect(button(QStringLiteral("EMPTY"), 2, 0, 1, 2), &QPushButton::clicked, this,
              [edit] { edit->setText(QStringLiteral("EMPTY")); });
      break;
    case TWizExtra::BrowseScript:
    case TWizExtra::BrowseFolder:
    case TWizExtra::BrowseHtml:
    case TWizExtra::BrowsePictureOpen:
    case TWizExtra::BrowsePictureSave:
    case TWizExtra::BrowsePdfSave:
    case TWizExtra::BrowseRtf: {
      const TWizExtra kind = g.Extra;
      connect(button(QStringLiteral("Browse"), 3), &QPushButton::clicked, this,
              [this, edit, kind] { BrowseFor(edit, kind); });
      break;
    }
    case TWizExtra::Point:
      connect(button(QStringLiteral("Pick point"), 3), &QPushButton::clicked, this,
              [this, firstEdit] { PickRectFor(firstEdit, 2); });
      break;
    case TWizExtra::Rect: {
      QPushButton* pick = button(QStringLiteral("Pick rect."), 5);
      connect(pick, &QPushButton::clicked, this, [this, firstEdit] { PickRectFor(firstEdit, 4); });
      // With several rectangles in a directive the first one's button is kept. It is the one
      // showEvent presses when the wizard is to open with its picker.
      if (!pickerButton_) pickerButton_ = pick;
    }
      // An object of the visual editor keeps percentages: no switching to units.
      if (visualObject_ < 0)
        connect(button(QStringLiteral("Switch %"), 6), &QPushButton::clicked, this,
                [this, firstEdit] { SwitchPercentFor(firstEdit); });
      break;
    case TWizExtra::HtmlFonts: {
      auto* list = new QListWidget(panel);
      list->setObjectName(QStringLiteral("htmlFonts%1").arg(panelIndex));
      list->setMinimumSize(charWidth * 24, metrics.height() * 4);
      list->setMaximumHeight(metrics.height() * 6);
      row->addWidget(list);
      if (deck_)
        for (int i = 0; i < deck_->HtmlFonts->Count(); ++i)
          list->addItem(deck_->HtmlFonts->Cell(i, THtmlFontTable::hfTag));
      connect(list, &QListWidget::itemClicked, edit, [edit](QListWidgetItem* item) { edit->setText(item->text()); });
      // Looks for the tag without regard to case or outer blanks and stops at the first match. A
      // text that is not in the list clears the selection, so an old row does not stay marked
      // beside a different value.
      auto select = [list](const QString& text) {
        const QSignalBlocker block(list);
        for (int i = 0; i < list->count(); ++i) {
          if (SameText(list->item(i)->text(), text.trimmed())) {
            list->setCurrentRow(i);
            return;
          }
        }
        list->setCurrentRow(-1);
        list->clearSelection();
      };
      connect(edit, &QLineEdit::textChanged, list, select);
      select(edit->text());
      break;
    }
    case TWizExtra::SetRange:
      connect(button(QStringLiteral("Set range"), 3), &QPushButton::clicked, this, [this, edit] { SetRangeFor(edit); });
      break;
    case TWizExtra::Font:
      connect(button(QStringLiteral("Choose font"), 2), &QPushButton::clicked, this,
              [this, edit] { ChooseFontFor(edit); });
      break;
    case TWizExtra::Flags: {
      auto* boxes = new QWidget(panel);
      auto* grid = new QGridLayout(boxes);
      grid->setContentsMargins(0, 0, 0, 0);
      grid->setVerticalSpacing(0);
      row->addWidget(boxes);
      for (int i = 0; i < g.FlagCaptions.size(); ++i) {
        auto* box = new QCheckBox(g.FlagCaptions[i], boxes);
        grid->addWidget(box, i % 3, i / 3);
        // The first letter of a caption is the flag it stands for, so two captions of a group must
        // not begin with the same letter.
        const QChar letter = g.FlagCaptions[i].isEmpty() ? QChar() : g.FlagCaptions[i][0];
        // Edits the text in place and leaves the other letters alone: with "BI", unchecking B
        // gives "I", and checking U then gives "IU". The text is the value and the box follows it
        // through textChanged; setChecked does not emit clicked, so the two do not chase each
        // other.
        connect(box, &QCheckBox::clicked, this, [edit, letter](bool on) {
          QString t = edit->text();
          if (on && !UpperCase(t).contains(UpCase(letter)))
            t += letter;
          else if (!on) {
            const qsizetype at = UpperCase(t).indexOf(UpCase(letter));
            if (at >= 0) t.remove(at, 1);
          }
          edit->setText(t);
        });
        connect(edit, &QLineEdit::textChanged, box,
                [box, letter](const QString& t) { box->setChecked(UpperCase(t).contains(UpCase(letter))); });
      }
      break;
    }
    default:
      break;
  }
  // Without a text edit to take up the spare width, this stretch takes it and keeps the row's
  // contents at the left.
  if (!textRow) row->addStretch(1);
}

// Whichever edit changed, the whole line is composed anew from all of them. Compose has to come
// first, because both writers are handed composed_. With neither mode set, just the line view and
// the preview follow the change.
void TfrmWizKey::EditChange(QLineEdit* edit) {
  if (loading_) return;
  Compose();
  if (editorMode_)
    WriteWizardLine(composed_);
  else if (visualMode_)
    WriteVisualObject(composed_);
  SchedulePreview();
}

// The way to ask for a new card after a change. While a card is being drawn it leaves a note in
// previewAgain_, which RefreshPreview picks up as soon as Render returns; otherwise it starts the
// pause again.
void TfrmWizKey::SchedulePreview() {
  // The preview's card loop lets this window's events run: a change that
  // comes in meanwhile abandons it, and the card is drawn again once it has
  // returned, never inside it.
  if (preview_.Running()) {
    previewAgain_ = true;
    preview_.Abandon();
    return;
  }
  previewTimer_->start();
}

// Reads the edits afresh and sets composed_ to the parameters alone. Keyword, indentation and
// inline comment are added later, by LineFor and by the callers that write the line.
void TfrmWizKey::Compose() {
  QStringList values;
  for (QLineEdit* e : edits_) values << e->text();
  composed_ = ComposeParameters(keywordIndex_, groups_, values);
  lineView_->setText(ComposedLine());
}

// Draws at once and returns with the card in preview_, which is why the pickers call it directly.
// If it is reached while a card is still being drawn, it schedules another one and returns without
// drawing.
void TfrmWizKey::RefreshPreview() {
  // A direct call may find the pause still running; without the stop the same card would be drawn
  // a second time when it ends.
  previewTimer_->stop();
  if (preview_.Running()) {
    SchedulePreview();
    return;
  }
  preview_.Render(ComposedLine());
  // Reads the note and clears it in one step, so that one abandoned card leads to one new drawing
  // and not to an endless series.
  if (std::exchange(previewAgain_, false)) {
    // Abandoned for a newer line: the picture shown stays until that one's.
    previewTimer_->start();
    return;
  }
  const QImage& card = preview_.Card();
  if (card.isNull()) {
    picture_->clear();
    picture_->setText(QStringLiteral("No preview"));
  } else {
    picture_->setPixmap(
        QPixmap::fromImage(card).scaled(picture_->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  messages_->setText(preview_.Messages().join(QLatin1Char('\n')));
}

// Remembers how many undo steps the document had, as the mark to which reject undoes. It must
// therefore be called before the wizard writes its first change.
void TfrmWizKey::SetEditor(QPlainTextEdit* editor) {
  editor_ = editor;
  editorUndoSteps_ = editor ? editor->document()->availableUndoSteps() : 0;
}

// Replaces the text of one line of the script; editorLine_ counts from 0. Without an editor or for
// a line that no longer exists, nothing is written.
void TfrmWizKey::WriteWizardLine(const QString& params) {
  if (!editor_ || editorLine_ < 0) return;
  QTextBlock block = editor_->document()->findBlockByNumber(editorLine_);
  if (!block.isValid()) return;
  // The same text again is no edit: the document stays as clean as it was.
  if (block.text() == LineFor(params)) return;
  QTextCursor cursor(block);
  // The selection ends before the line break, so the insertion replaces this line's text and the
  // lines below keep their numbers, on which editorLine_ relies.
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(LineFor(params));
}

// Empty parameters are not rendered into the object, nor is anything done for an index the editor
// no longer has. An object's label range value is joined to the parameters again before each
// render.
void TfrmWizKey::WriteVisualObject(const QString& params) {
  if (!visualEditor_ || params.isEmpty() || visualObject_ < 0 || visualObject_ >= visualEditor_->ObjectCount()) return;
  const TVisualObject& o = visualEditor_->Block().Objects[visualObject_];
  const QString line = o.LabelRangeValue.isEmpty() ? params : TfrmVisual::AddLabelRangeValue(params, o.LabelRangeValue);
  visualEditor_->VisualObject_Render(visualObject_, line, true, true);
}

// Reached from the button and from timClose_. The live writes pass the bare parameters; here the
// inline comment goes back behind them, with the blanks and the marker that belong to it.
void TfrmWizKey::actConfirmExecute() {
  Compose();
  if (editorMode_)
    WriteWizardLine(AppendInlineComment(composed_, trailingBlanks_, DMBase().InlineCommentMarker(), inlineComment_));
  else
    WriteVisualObject(composed_);
  accept();
}

void TfrmWizKey::actCancelExecute() {
  reject();
}

void TfrmWizKey::reject() {
  // Cancel, Esc and the title bar's close all end here.
  Compose();
  // Live writing changed the line: its steps are undone, so that the script
  // is as clean as it was, and the parameters it had are put back.
  if (editorMode_) {
    // A document opened with 5 undo steps that stands at 8 after live writing is undone until 5
    // remain, so the user's own earlier steps stay available. If the line then already reads as it
    // should, WriteWizardLine leaves it alone and adds no new step.
    if (editor_) {
      QTextDocument* document = editor_->document();
      while (document->availableUndoSteps() > editorUndoSteps_ && document->isUndoAvailable()) document->undo();
    }
    WriteWizardLine(AppendInlineComment(initialText_, trailingBlanks_, DMBase().InlineCommentMarker(), inlineComment_));
  } else
    WriteVisualObject(initialText_);
  QDialog::reject();
}

void TfrmWizKey::actHelpExecute() {
  // One help window per wizard, shown again on every press.
  auto* help = findChild<TfrmHelp*>(QString(), Qt::FindDirectChildrenOnly);
  // The help window is a child of the wizard, so findChild finds it again on the next press and it
  // is deleted together with the wizard.
  if (!help) help = new TfrmHelp(this);
  help->ShowHelp(VocabText(KeywordRow(keywordIndex_).Name));
}

void TfrmWizKey::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  raise();
  // The click waits for the event loop, so that the picker's own modal loop starts after this show
  // event has been dealt with and not inside it.
  if (openPicker_ && pickerButton_) {
    QTimer::singleShot(0, pickerButton_, &QPushButton::click);
    return;
  }
  if (edits_.isEmpty()) return;
  // currentParameter_ counts from 1: the value 3 puts the focus in edits_[2]. A number outside the
  // existing edits falls back to the first.
  const int n = currentParameter_ >= 1 && currentParameter_ <= edits_.size() ? currentParameter_ - 1 : 0;
  edits_[n]->setFocus();
}

// Installed on the application, so events of other windows pass through here as well. It acts on
// wheel events inside this window and hands the rest on. isAncestorOf is true just for widgets of
// the same window, so a picker opened from the wizard keeps its own wheel.
bool TfrmWizKey::eventFilter(QObject* watched, QEvent* event) {
  if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edits_.contains(edit)) {
    if (event->type() == QEvent::FocusIn) ShowHint(int(edits_.indexOf(edit)));
  }
  if (event->type() != QEvent::Wheel) return QDialog::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || (widget != this && !isAncestorOf(widget))) return QDialog::eventFilter(watched, event);
  auto* wheel = static_cast<QWheelEvent*>(event);
  const int delta = wheel->angleDelta().y();
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  // The step goes to the edit with the focus, not the one under the pointer, and a percent sign is
  // kept: "50%" becomes "51%" on a turn up, "12" becomes "11" on a turn down. A text that is no
  // whole number, such as "1.5", is left alone and the rows scroll instead.
  if ((wheel->modifiers() & Qt::ControlModifier) && edit && edits_.contains(edit)) {
    QString text = edit->text();
    const bool percent = text.endsWith(QLatin1Char('%'));
    if (percent) text.chop(1);
    bool whole = false;
    const qlonglong n = text.toLongLong(&whole);
    if (whole && delta != 0) {
      edit->setText(QString::number(n + (delta > 0 ? 1 : -1)) + (percent ? QStringLiteral("%") : QString()));
      return true;
    }
  }
  scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->value() - delta);
  return true;
}

// An empty value opens the dialog on black. An empty answer leaves the edit untouched.
void TfrmWizKey::PickColorFor(QLineEdit* edit) {
  const QString start = edit->text().isEmpty() ? QStringLiteral("#000000") : edit->text();
  const QString chosen = ::PickColor(start, nullptr, this);
  if (!chosen.isEmpty()) edit->setText(chosen);
}

void TfrmWizKey::PickGradientFor(QLineEdit* edit) {
  TfrmGradient picker(this);
  picker.SetDeck(deck_);
  // The gradient picker asks for its colours through this callback, which opens the same colour
  // dialog with the wizard as its parent.
  picker.PickColor = [this](const QString& c) { return ::PickColor(c, nullptr, this); };
  if (!edit->text().isEmpty()) picker.ParseGradient(edit->text());
  picker.exec();
  if (!picker.GradientText().isEmpty()) edit->setText(picker.GradientText());
}

// Folders and scripts are written bare, the other kinds in quotes. Pictures start from the value
// already in the edit, without its quotes; scripts, HTML, RTF and PDF files start from the
// script's folder. A cancelled dialog gives an empty name and changes nothing.
void TfrmWizKey::BrowseFor(QLineEdit* edit, TWizExtra kind) {
  const QString folder = deck_ ? deck_->ScriptFolder() : QString();
  QString chosen;
  bool quote = true;
  switch (kind) {
    case TWizExtra::BrowseFolder:
      chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Select path"), edit->text());
      quote = false;
      break;
    case TWizExtra::BrowseScript:
      chosen = QFileDialog::getOpenFileName(this, QString(), folder, QStringLiteral("Scripts (*.voz *.txt)"));
      quote = false;
      break;
    case TWizExtra::BrowseHtml:
      chosen = QFileDialog::getOpenFileName(this, QString(), folder, QStringLiteral("HTML (*.htm *.html)"));
      break;
    case TWizExtra::BrowseRtf:
      chosen = QFileDialog::getOpenFileName(this, QString(), folder, QStringLiteral("RTF (*.rtf)"));
      break;
    case TWizExtra::BrowsePictureOpen:
      chosen = QFileDialog::getOpenFileName(this, QString(), StripQuotes(edit->text()));
      break;
    case TWizExtra::BrowsePictureSave:
      chosen = QFileDialog::getSaveFileName(this, QString(), StripQuotes(edit->text()));
      break;
    case TWizExtra::BrowsePdfSave:
      chosen = QFileDialog::getSaveFileName(this, QString(), folder, QStringLiteral("PDF (*.pdf)"));
      break;
    default:
      return;
  }
  if (chosen.isEmpty()) return;
  // Named relative to the script's folder when it lies there (a deck not
  // saved yet names it so once it is saved).
  if (deck_) chosen = deck_->PickedPath(chosen);
  // Quotes come last, because PickedPath needs the bare path to compare it with the script's
  // folder.
  edit->setText(quote ? AddQuotes(chosen) : chosen);
}

// The dialog opens with the style the row's neighbours describe, and the answer is spread over the
// name, size and flag edits. A directive without a size or flag edit has a negative index for it,
// and that part is skipped both ways.
void TfrmWizKey::ChooseFontFor(QLineEdit* edit) {
  QFont font(StripQuotes(edit->text()));
  if (fontSizeEdit_ >= 0) {
    bool ok = false;
    const int size = edits_[fontSizeEdit_]->text().toInt(&ok);
    // Text that is no whole number above zero leaves the font's default size, as setPointSize does
    // not accept zero or less.
    if (ok && size > 0) font.setPointSize(size);
  }
  if (fontFlagEdit_ >= 0) {
    const QString flags = UpperCase(edits_[fontFlagEdit_]->text());
    font.setBold(flags.contains(QLatin1Char('B')));
    font.setItalic(flags.contains(QLatin1Char('I')));
    font.setUnderline(flags.contains(QLatin1Char('U')));
    font.setStrikeOut(flags.contains(QLatin1Char('S')));
  }
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, font, this);
  if (!ok) return;
  edit->setText(chosen.family());
  if (fontSizeEdit_ >= 0) edits_[fontSizeEdit_]->setText(QString::number(chosen.pointSize()));
  if (fontFlagEdit_ >= 0) {
    QString flags = edits_[fontFlagEdit_]->text();
    const std::pair<QChar, bool> styles[] = {{QLatin1Char('B'), chosen.bold()},
                                             {QLatin1Char('I'), chosen.italic()},
                                             {QLatin1Char('U'), chosen.underline()},
                                             {QLatin1Char('S'), chosen.strikeOut()}};
    for (const auto& [letter, on] : styles) {
      if (on && !UpperCase(flags).contains(letter))
        flags += letter;
      else if (!on)
        flags.remove(letter, Qt::CaseInsensitive);
    }
    edits_[fontFlagEdit_]->setText(flags);
  }
}

// Used for a point (count 2) and a rectangle (count 4). The group must have made at least that
// many edits from firstEdit on, since they are read without a check for a missing one.
void TfrmWizKey::PickRectFor(int firstEdit, int count) {
  // The picker works on the card of the script as it stands, validated afresh.
  RefreshPreview();
  QStringList texts;
  for (int k = 0; k < count; ++k) texts << edits_.value(firstEdit + k)->text();
  const TPickValues values = ReadPickValues(texts, preview_.Unit(), preview_.CardWidthCm(), preview_.CardHeightCm());
  TfrmWizRect picker(this);
  // For percentages the picker is given a card of 100 by 100, so a picked number already is the
  // percentage: x at a quarter of the width comes back as 25. Otherwise it gets the card's real
  // size and unit.
  if (values.Percent) {
    picker.SetCardWidth(100);
    picker.SetCardHeight(100);
    picker.SetUnit({kUnitCm});
  } else {
    picker.SetCardWidth(preview_.CardWidthCm());
    picker.SetCardHeight(preview_.CardHeightCm());
    picker.SetUnit(preview_.Unit());
  }
  picker.SetPickMode(count == 4 ? 1 : 0);
  picker.LayoutCard();
  if (!preview_.Card().isNull()) picker.SetCardPicture(QPixmap::fromImage(preview_.Card()));
  // Coordinates the edits do not give are not passed on, so the picker keeps its own starting
  // values for them.
  if (values.Values[0] != kNotGiven) picker.SetX(values.Values[0]);
  if (values.Values[1] != kNotGiven) picker.SetY(values.Values[1]);
  if (count == 4 && values.Values[2] != kNotGiven) picker.SetWidth(values.Values[2]);
  if (count == 4 && values.Values[3] != kNotGiven) picker.SetHeight(values.Values[3]);
  if (count == 4) picker.PlaceRectShape();
  // The picker's "all" confirms the wizard as well, once the picker has closed.
  picker.SetWizard([this] { timClose_->start(); });
  picker.exec();
  if (!picker.Confirmed()) return;
  // Width and height are read for a point too, but the loop stops at count and does not write
  // them. Each setText runs EditChange, so the target briefly holds the new x with the old
  // remaining values until the last edit is set.
  const double picked[4] = {picker.X(), picker.Y(), picker.Width(), picker.Height()};
  for (int k = 0; k < count; ++k)
    edits_[firstEdit + k]->setText(PickedValueText(picked[k], picker.Decimals(), values.Percent));
}

// Converting between units and percentages needs the card's size, so the card is drawn first. All
// four values are read before the first is written, and SwitchPercent must return four texts.
void TfrmWizKey::SwitchPercentFor(int firstEdit) {
  RefreshPreview();
  QStringList texts;
  for (int k = 0; k < 4; ++k) texts << edits_.value(firstEdit + k)->text();
  const QStringList switched = SwitchPercent(texts, preview_.Unit(), preview_.CardWidthCm(), preview_.CardHeightCm());
  for (int k = 0; k < 4; ++k) edits_[firstEdit + k]->setText(switched[k]);
}

void TfrmWizKey::SetRangeFor(QLineEdit* edit) {
  TfrmWizRange picker(this);
  picker.SetRange(StripQuotes(edit->text()));
  picker.exec();
  if (picker.Confirmed()) edit->setText(QuoteIfNeeded(picker.Range()));
}

// Offers the labels of the card drawn last; nothing is drawn anew here, so a change still waiting
// for its preview is not yet reflected in the list.
void TfrmWizKey::ChooseLabelFor(QLineEdit* edit) {
  TfrmLabel chooser(this);
  chooser.setWindowTitle(QStringLiteral("Insert label"));
  // The labels as the script spells them ([Name]), not as the deck keeps them.
  const QHash<QString, QString> written = WrittenLabelNames(preview_.RenderedScript());
  QStringList names;
  // The written names are looked up by their upper-case form. A label the script's text does not
  // yield keeps the deck's spelling.
  for (const QString& name : preview_.LabelNames()) names.append(written.value(UpperCase(name), name));
  chooser.Fill(names, preview_.LabelValues(), false, true);
  chooser.exec();
  if (!chooser.ChosenText().isEmpty()) edit->setText(chooser.ChosenText());
}

// highlighted is an index into edits_, and value counts the captions in that same order, so the
// two agree; -1 marks none. The brace opens at the first optional caption and closes after the
// last one: captions A, B, C with B and C optional and 1 highlighted read A, {B, C} with B in
// bold.
void TfrmWizKey::ShowHint(int highlighted) {
  // The directive's syntax with the value of the focused edit in bold.
  QStringList parts;
  int value = 0;
  bool braceOpen = false;
  for (const TWizGroup& g : groups_) {
    for (const QString& caption : g.Captions) {
      // The captions go into a rich text label, so characters that HTML would take as markup are
      // escaped before the bold marks are added.
      QString text = caption.toHtmlEscaped();
      if (value == highlighted) text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
      if (g.Optional && !braceOpen) {
        text.prepend(QLatin1Char('{'));
        braceOpen = true;
      }
      parts << text;
      ++value;
    }
  }
  hint_->setText(VocabText(KeywordRow(keywordIndex_).Name) + QLatin1Char('=') + parts.join(QStringLiteral(", ")) +
                 (braceOpen ? QStringLiteral("}") : QString()));
}
