#include "mainwindow/u_EditorAssistUi.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_ColorForms.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Function_Checksum.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Files.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TColor.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_LogWidgets.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_SharedDialogs.h"
#include "ui/u_frmExpression.h"

namespace {

const QString kShortcutsFile = QStringLiteral("shortcuts.txt");
const QString kKeysFile = QStringLiteral("keys.txt");
// Most entries the autocomplete menu shows.
constexpr int kMaxMenuEntries = 400;

bool IsMovementKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

QString CaretLineText(const TScriptEditor& editor) {
  return editor.textCursor().block().text();
}

int CaretColumn(const TScriptEditor& editor) {
  return editor.textCursor().positionInBlock();
}

}  // namespace

TEditorAssist::TEditorAssist(TfrmMain* main) : main_(main) {
  CreateWidgets();
  CreateActions();
  main_->installEventFilter(this);
}

TEditorAssist::~TEditorAssist() = default;

void TEditorAssist::CreateWidgets() {
  pnHint_ = new QWidget;
  pnHint_->setObjectName(QStringLiteral("pnHint"));
  auto* hintLayout = new QHBoxLayout(pnHint_);
  hintLayout->setContentsMargins(4, 2, 4, 2);
  rieHint_ = new QLabel;
  rieHint_->setObjectName(QStringLiteral("rieHint"));
  rieHint_->setTextFormat(Qt::RichText);
  rieHint_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  rieHint_->setWordWrap(true);
  hintLayout->addWidget(rieHint_, 1);
  pnHint_->hide();

  pnPreview_ = new QSplitter(Qt::Horizontal);
  pnPreview_->setObjectName(QStringLiteral("splPreview"));
  pnPreview_->setChildrenCollapsible(false);
  // From right to left: text preview, image preview, flag list, each with a
  // splitter on its left.
  clbPreview_ = new QListWidget;
  clbPreview_->setObjectName(QStringLiteral("clbPreview"));
  imgPreview_ = new QLabel;
  imgPreview_->setObjectName(QStringLiteral("imgPreview"));
  imgPreview_->setAlignment(Qt::AlignCenter);
  imgPreview_->setMinimumWidth(80);
  memPreview_ = new QPlainTextEdit;
  memPreview_->setObjectName(QStringLiteral("memPreview"));
  memPreview_->setReadOnly(true);
  for (QWidget* w :
       {static_cast<QWidget*>(clbPreview_), static_cast<QWidget*>(imgPreview_), static_cast<QWidget*>(memPreview_)}) {
    w->setMinimumWidth(40);
    w->hide();
    pnPreview_->addWidget(w);
    pnPreview_->setStretchFactor(pnPreview_->indexOf(w), 0);
  }
  connect(pnPreview_, &QSplitter::splitterMoved, this, [this] { PaneWidthsChanged(); });
  connect(clbPreview_, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { ApplyCheckedFlags(); });
  connect(clbPreview_, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* item) {
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  // A right click gives every line of the same directive these flags.
  clbPreview_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(clbPreview_, &QListWidget::customContextMenuRequested, this, [this] { ApplyFlagsToAllLines(); });
  // A click on the image preview copies the picture.
  imgPreview_->installEventFilter(this);

  pnCustom_ = new QWidget;
  pnCustom_->setObjectName(QStringLiteral("pnCustom"));
  customLayout_ = new QVBoxLayout(pnCustom_);
  customLayout_->setContentsMargins(2, 2, 2, 2);
  customLayout_->setSpacing(2);
  pnCustom_->setFixedWidth(90);

  pnStrips_ = new QWidget;
  stripsLayout_ = new QVBoxLayout(pnStrips_);
  stripsLayout_->setContentsMargins(0, 0, 0, 0);
  stripsLayout_->setSpacing(0);

  popAuto_ = new QMenu(main_);
  popAuto_->setObjectName(QStringLiteral("popAuto"));
}

void TEditorAssist::CreateActions() {
  struct Row {
    const char* name;
    std::function<void()> run;
  };
  const Row rows[] = {
      {"actAutocomplete", [this] { Autocomplete(); }},
      {"actAutoPara", [this] { CompleteParameters(false); }},
      {"actAutoParaFull", [this] { CompleteParameters(true); }},
      {"actAutoIndAdd", [this] { IndentAll(true); }},
      {"actAutoIndRem", [this] { IndentAll(false); }},
      {"actCaseChange", [this] { ChangeCase(); }},
      {"actDuplicateLine", [this] { DuplicateLine(); }},
      {"actDeleteLine", [this] { DeleteLine(); }},
      {"actConvertTEXT", [this] { ConvertText(); }},
      {"actInsertNumCard", [this] { InsertText(DMBase().CardNumberMark); }},
      {"actInsertNumFrame", [this] { InsertText(DMBase().FrameNumberMark); }},
      {"actInsertNameFrame", [this] { InsertText(DMBase().FrameNameMark); }},
      {"actInsertLineSplit", [this] { InsertText(DMBase().LineSplitMark); }},
      {"actLoremIpsum", [this] { InsertText(LoremIpsumText()); }},
      {"actMissingLabels",
       [this] {
         if (TDeck* d = main_->CurrentDeck()) {
           QStringList names;
           for (int i = 0; i < d->MissingLabels.Count(); ++i) names.append(d->MissingLabels[i]);
           if (!names.isEmpty()) InsertText(MissingLabelsText(names));
         }
       }},
      {"actMissingFonts",
       [this] {
         if (TDeck* d = main_->CurrentDeck()) {
           QStringList fonts;
           for (int i = 0; i < d->MissingFonts.Count(); ++i) fonts.append(d->MissingFonts[i]);
           if (!fonts.isEmpty()) InsertText(MissingFontsText(fonts));
         }
       }},
      {"actPickColor", [this] { PickColor(); }},
      {"actPickGradient", [this] { PickGradient(); }},
      {"actPickFont", [this] { PickFont(false); }},
      {"actPickHTMLfont", [this] { PickFont(true); }},
      {"actPickImage", [this] { PickImage(); }},
      {"actPickLabel",
       [this] {
         TDeck* d = main_->CurrentDeck();
         if (d && PickLabel) InsertText(PickLabel(*d, false));
       }},
      {"actPickFrame",
       [this] {
         TDeck* d = main_->CurrentDeck();
         if (d && PickLabel) InsertText(PickLabel(*d, true));
       }},
      {"actPickLink", [this] { PickLinkOrInclude(true); }},
      {"actPickInclude", [this] { PickLinkOrInclude(false); }},
      {"actPickExpression", [this] { PickExpression(); }},
      {"actCommentDirAdd", [this] { CommentDirective(true); }},
      {"actCommentDirRem", [this] { CommentDirective(false); }},
      {"actFontNext", [this] { CycleFont(true); }},
      {"actFontPrevious", [this] { CycleFont(false); }},
      {"actImageEnc", [this] { InsertImageEncoding(); }},
      {"actPickFolder", [this] { InsertFolder(); }},
      {"actReadPDFModY", [this] { InsertPdfFields(true); }},
      {"actReadPDFModN", [this] { InsertPdfFields(false); }},
      {"actObjectFrames",
       [this] {
         if (TDeck* d = main_->CurrentDeck()) InsertText(d->ObjectFramesText());
       }},
      {"actEditorUndo",
       [this] {
         if (TScriptEditor* e = main_->CurrentEditor()) e->undo();
       }},
      {"actEditorRedo",
       [this] {
         if (TScriptEditor* e = main_->CurrentEditor()) e->redo();
       }},
      {"actSearch_labellErr",
       [this] {
         // The first log line that leads to a word in the script.
         if (QPlainTextEdit* log = main_->LogMemo())
           for (const QString& line : log->toPlainText().split(QLatin1Char('\n')))
             if (LogLineGoTo(line)) break;
       }},
      {"actGameIcons",
       [this] {
         if (!PickIconGlyph) return;
         const QString glyph = PickIconGlyph();
         if (glyph.isEmpty()) return;
         InsertText(glyph);
       }},
      {"actTodoLine", [this] { InsertText(DMBase().CommentPrefix() + QStringLiteral("TODO")); }},
  };
  for (const Row& r : rows)
    if (QAction* a = main_->Action(QString::fromLatin1(r.name))) connect(a, &QAction::triggered, this, r.run);
}

void TEditorAssist::Start() {
  for (QToolButton* b : main_->findChildren<QToolButton*>()) {
    const QString name = b->defaultAction() ? b->defaultAction()->objectName() : QString();
    if (name == QLatin1String("actCommentAdd") || name == QLatin1String("actCommentRem")) {
      b->setProperty("commentByDirective", name == QLatin1String("actCommentAdd"));
      b->installEventFilter(this);
    }
  }
  // The tip about the new-script template follows the New action.
  if (QAction* newDeck = main_->Action(QStringLiteral("actNew")))
    connect(newDeck, &QAction::triggered, this, [this] {
      if (HintPending(19)) ShowHintPanel(19);
    });
  if (QPlainTextEdit* log = main_->LogMemo()) log->viewport()->installEventFilter(this);
  seen_ = ParseHintsLog(main_->Option(QStringLiteral("hints_log")));
  LoadShortcuts();
  SetCustomPanel(main_->IntOption(QStringLiteral("custom_panel")));
  // Button texts in the size of the options, when it is not the usual one.
  const int buttonSize = main_->IntOption(QStringLiteral("button_size"));
  if (buttonSize != 8 && buttonSize > 0)
    for (QAbstractButton* b : main_->findChildren<QAbstractButton*>()) {
      QFont f = b->font();
      f.setPointSize(buttonSize);
      b->setFont(f);
    }
  KeepCustomButtonsWhole();
}

void TEditorAssist::SetCustomPanel(int place) {
  pnCustom_->setVisible(place != 2);
  // Left or right of the editors: first or last in the row that holds it.
  QWidget* area = pnCustom_->parentWidget();
  const QList<QBoxLayout*> rows = area ? area->findChildren<QBoxLayout*>() : QList<QBoxLayout*>();
  for (QBoxLayout* row : rows + QList<QBoxLayout*>{area ? qobject_cast<QBoxLayout*>(area->layout()) : nullptr}) {
    if (!row || row->indexOf(pnCustom_) < 0) continue;
    row->removeWidget(pnCustom_);
    row->insertWidget(place == 1 ? row->count() : 0, pnCustom_);
    break;
  }
}

void TEditorAssist::AttachEditor(TScriptEditor* editor) {
  editor->installEventFilter(this);
  editor->viewport()->installEventFilter(this);
  connect(editor, &QPlainTextEdit::cursorPositionChanged, this, [this, editor] {
    if (editor == main_->CurrentEditor()) UpdateSyntaxHint();
    RefreshMarks(editor);
  });
}

// ---- Syntax hint and previews ----

QString TEditorAssist::HintHtml() const {
  return rieHint_->text();
}

bool TEditorAssist::HintBarVisible() const {
  return !pnHint_->isHidden();
}

void TEditorAssist::UpdateSyntaxHint() {
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor) return;
  const QString line = CaretLineText(*editor);
  const int column = CaretColumn(*editor);
  const bool comment = DMBase().IsCommentLine(line);
  hint_ = SyntaxHintOfLine(line, column, comment);
  if (hint_.Row != 0)
    rieHint_->setText(FormatDirectiveHint(hint_.Text, hint_.First, hint_.Last));
  else if (hint_.Function != 0)
    rieHint_->setText(FormatDirectiveHint(FunctionSyntaxLine(hint_.Function), -1, -1));
  else
    rieHint_->clear();
  if (!DMBase().ShowHint) pnHint_->setVisible(hint_.Visible());
  if (main_->BoolOption(QStringLiteral("data_preview"))) UpdatePreview(line, column);
  UpdateFlags(line);
  // A pane that comes or goes takes or gives back its share of the width.
  const int shown =
      (clbPreview_->isHidden() ? 0 : 1) | (imgPreview_->isHidden() ? 0 : 2) | (memPreview_->isHidden() ? 0 : 4);
  if (shown != shownPanes_) ApplyPaneWidths();
}

namespace {
const char* const kPaneKeys[3] = {"wid_clb_preview", "wid_img_preview", "wid_mem_preview"};
}

void TEditorAssist::AttachLog(QWidget* log) {
  pnPreview_->insertWidget(0, log);
  pnPreview_->setStretchFactor(0, 1);
}

void TEditorAssist::ApplyPaneWidths() {
  QWidget* panes[3] = {clbPreview_, imgPreview_, memPreview_};
  shownPanes_ = 0;
  const int total = pnPreview_->width();
  QList<int> sizes = pnPreview_->sizes();
  if (sizes.size() != 4 || total <= 0) return;
  int rest = total;
  for (int i = 0; i < 3; ++i) {
    sizes[i + 1] = 0;
    if (panes[i]->isHidden()) continue;
    shownPanes_ |= 1 << i;
    const int percent = std::clamp(main_->IntOption(QString::fromLatin1(kPaneKeys[i])), 1, 50);
    sizes[i + 1] = std::max(60, total * percent / 100);
    rest -= sizes[i + 1];
  }
  sizes[0] = std::max(0, rest);
  pnPreview_->setSizes(sizes);
}

void TEditorAssist::PaneWidthsChanged() {
  QWidget* panes[3] = {clbPreview_, imgPreview_, memPreview_};
  const QList<int> sizes = pnPreview_->sizes();
  const int total = pnPreview_->width();
  if (sizes.size() != 4 || total <= 0) return;
  for (int i = 0; i < 3; ++i) {
    if (panes[i]->isHidden() || sizes[i + 1] <= 0) continue;
    const int percent = std::clamp(int(std::lround(sizes[i + 1] * 100.0 / total)), 1, 50);
    main_->SetOption(QString::fromLatin1(kPaneKeys[i]), QString::number(percent));
  }
}

void TEditorAssist::UpdatePreview(const QString& line, int column) {
  TDeck* deck = main_->CurrentDeck();
  const QString token = line.isEmpty() ? QString() : PreviewToken(line, column);
  const auto hideAll = [this] {
    memPreview_->hide();
    imgPreview_->hide();
    imgPreview_->clear();
    memPreview_->clear();
    previewImage_.clear();
  };
  if (!deck || token.isEmpty()) return hideAll();
  if (token.size() > 1 && token.startsWith(QLatin1Char('[')) && token.endsWith(QLatin1Char(']'))) {
    previewImage_.clear();
    const QString name = UpperCase(token);
    const int index = deck->Values().LabelNames.IndexOf(name);
    if (index < 0) return hideAll();
    // Label values in the editor's colours.
    const auto option = [this](const char* key) {
      return QColor::fromRgb(ColorToQRgb(TColor(quint32(main_->IntOption(QString::fromLatin1(key)))))).name();
    };
    memPreview_->setStyleSheet(QStringLiteral("QPlainTextEdit { color: %1; background: %2; }")
                                   .arg(option("color_front"), option("color_back")));
    memPreview_->setPlainText(deck->Values().LabelValues[index].split(QLatin1Char('|')).join(QLatin1Char('\n')));
    imgPreview_->hide();
    memPreview_->show();
    return;
  }
  // Colour names, "#RGB" and "rgb(...)" preview as their colour, as a
  // label of the colour's name does when the deck has one.
  if (ReadColorForm(token) || (token.startsWith(QLatin1Char('#')) && IsHexColorChars(token))) {
    previewImage_.clear();
    memPreview_->clear();
    const QColor c = QColor::fromRgb(ColorToQRgb(HtmlToColor(deck->OwnLine().ExpandColorText(token))));
    memPreview_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; }").arg(c.name()));
    imgPreview_->hide();
    memPreview_->show();
    return;
  }
  QString file = token;
  if (QFileInfo(file).isRelative()) file = QDir(deck->WorkFolder).filePath(file);
  if (QFileInfo(file).isFile() && IsImageFileName(file, false)) {
    if (file != previewImage_) {
      QPixmap pixmap(file);
      imgPreview_->setPixmap(pixmap.scaled(imgPreview_->width(), 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
      previewImage_ = file;
    }
    memPreview_->hide();
    imgPreview_->show();
    return;
  }
  hideAll();
}

void TEditorAssist::UpdateFlags(const QString& line) {
  const int r = hint_.Row;
  if (r == 0) {
    clbPreview_->hide();
    paramRow_ = flagsRow_ = 0;
    return;
  }
  paramRow_ = r;
  const TKeyword_flags& flags = KeywordFlagsRow(r);
  if (flags.FlagSlot == 0 || CallsLabelFunction(line, true)) {
    clbPreview_->hide();
    flagsRow_ = 0;
    return;
  }
  clbPreview_->show();
  const QSignalBlocker block(clbPreview_);
  if (r != flagsRow_) {
    clbPreview_->clear();
    for (const QString& item : VocabText(flags.FlagHelp).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
      auto* it = new QListWidgetItem(item, clbPreview_);
      it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
      it->setCheckState(Qt::Unchecked);
    }
  }
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  const QString params = eq < 0 ? QString() : line.mid(eq + 1);
  int index = ParamValueIndex(r, flags.FlagSlot);
  if (FindAngleBracketItem(line, 2, 4) >= 0) index -= 3;
  const QString value = DelimitedItem(params, QLatin1Char(','), index);
  QStringList items;
  for (int i = 0; i < clbPreview_->count(); ++i) items.append(clbPreview_->item(i)->text());
  const QList<bool> checked = FlagsChecked(items, value);
  for (int i = 0; i < clbPreview_->count(); ++i)
    clbPreview_->item(i)->setCheckState(checked[i] ? Qt::Checked : Qt::Unchecked);
  SortFlags();
  flagsRow_ = r;
}

void TEditorAssist::SortFlags() {
  const QSignalBlocker block(clbPreview_);
  QList<QListWidgetItem*> items;
  while (clbPreview_->count() > 0) items.append(clbPreview_->takeItem(0));
  // Ticked letters first, then by text.
  std::stable_sort(items.begin(), items.end(), [](QListWidgetItem* a, QListWidgetItem* b) {
    const bool ca = a->checkState() == Qt::Checked, cb = b->checkState() == Qt::Checked;
    if (ca != cb) return ca;
    return CompareText(a->text(), b->text()) < 0;
  });
  for (QListWidgetItem* item : items) clbPreview_->addItem(item);
}

QString TEditorAssist::CheckedFlags() const {
  QString letters;
  for (int i = 0; i < clbPreview_->count(); ++i)
    if (clbPreview_->item(i)->checkState() == Qt::Checked && !clbPreview_->item(i)->text().isEmpty())
      letters += clbPreview_->item(i)->text()[0];
  return letters;
}

void TEditorAssist::ApplyCheckedFlags() {
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor || flagsRow_ == 0) return;
  const QString line = CaretLineText(*editor);
  const QString changed = ApplyFlagsToLine(line, flagsRow_, CheckedFlags());
  if (changed == line) return;
  ReplaceLine(editor, editor->textCursor().blockNumber(), changed);
  // Sorted once the list has finished with the item that was ticked.
  QTimer::singleShot(0, this, [this] { SortFlags(); });
}

void TEditorAssist::ApplyFlagsToAllLines() {
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor || flagsRow_ == 0) return;
  const auto keyOf = [](const QString& l) {
    const qsizetype eq = l.indexOf(QLatin1Char('='));
    return UpperCase(Trim(eq < 0 ? l : l.left(eq)));
  };
  const QString key = keyOf(CaretLineText(*editor));
  const QString letters = CheckedFlags();
  const QStringList lines = editor->Lines();
  for (int i = 0; i < lines.size(); ++i) {
    if (keyOf(lines[i]) != key) continue;
    const QString done = ApplyFlagsToLine(lines[i], flagsRow_, letters);
    if (done == lines[i]) continue;
    ReplaceLine(editor, i, done);
  }
}

void TEditorAssist::RefreshMarks(TScriptEditor* editor) {
  if (!editor) return;
  const TDeck* deck = nullptr;
  for (int i = 0; i < main_->DeckCount(); ++i)
    if (main_->EditorOfDeck(main_->DeckAt(i)) == editor) deck = main_->DeckAt(i);
  const auto color = [this](const char* key) {
    return QColor::fromRgb(ColorToQRgb(TColor(quint32(main_->IntOption(QString::fromLatin1(key))))));
  };
  QList<QTextEdit::ExtraSelection> marks;
  const auto lineMark = [&](const QTextBlock& block, const QColor* fg, const QColor* bg) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(block);
    if (fg) mark.format.setForeground(*fg);
    if (bg) {
      mark.format.setBackground(*bg);
      mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    } else {
      mark.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    marks.append(mark);
  };
  const QColor structure = color("color_structure");
  const QColor errFront = color("color_err_front");
  const QColor errBack = color("color_err_back");
  // The first rule that applies wins: highlighted lines, error lines, block lines.
  for (QTextBlock b = editor->document()->firstBlock(); b.isValid(); b = b.next()) {
    const QString text = b.text();
    const QString key = LineKey(text);
    if (deck) {
      const TEditorHighlight* found = nullptr;
      for (const TEditorHighlight& h : deck->Highlights)
        if (h.Text == key) found = &h;
      if (found) {
        const QColor fg = QColor::fromRgb(ColorToQRgb(found->TextColor));
        const QColor bg = QColor::fromRgb(ColorToQRgb(found->Color));
        lineMark(b, &fg, &bg);
        continue;
      }
      if (deck->ErrorLines.Count() > 0 && deck->ErrorLines.IndexOf(TrimLeft(text)) >= 0) {
        lineMark(b, &errFront, &errBack);
        continue;
      }
    }
    if (IsStructureLine(text)) lineMark(b, &structure, nullptr);
  }
  // The bracket at the caret (else the one before it) and its partner,
  // outside strings and comment lines.
  const QTextCursor caret = editor->textCursor();
  const QString line = caret.block().text();
  const int col = caret.positionInBlock();
  const auto isBracket = [](QChar c) { return QStringLiteral("()[]{}").contains(c); };
  int at = -1;
  if (col < line.size() && isBracket(line[col]))
    at = col;
  else if (col > 0 && isBracket(line[col - 1]))
    at = col - 1;
  if (at >= 0 && !DMBase().IsCommentLine(line) && line.left(at).count(QLatin1Char('"')) % 2 == 0) {
    const QString text = editor->Text();
    const int pos = caret.block().position() + at;
    const int partner = MatchingBracket(text, pos);
    for (int p : {pos, partner}) {
      if (p < 0) continue;
      QTextEdit::ExtraSelection mark;
      mark.cursor = QTextCursor(editor->document());
      mark.cursor.setPosition(p);
      mark.cursor.setPosition(p + 1, QTextCursor::KeepAnchor);
      mark.format.setForeground(color("color_bracket_front"));
      mark.format.setBackground(color("color_bracket_back"));
      marks.append(mark);
    }
  }
  editor->SetMarks(marks);
}

// ---- Completion ----

void TEditorAssist::CompleteLine(TScriptEditor* editor) {
  const QStringList lines = editor->Lines();
  const int row = editor->textCursor().blockNumber();
  const int column = CaretColumn(*editor);
  // Only at the end of the line: in the middle, the selected tail would
  // hold the user's own text, which the next key would overwrite.
  if (column < editor->textCursor().block().length() - 1) return;
  const int found = FindCompletionLine(lines, row);
  if (found < 0) return;
  const QString rest = lines[found].mid(column);
  if (rest.isEmpty()) return;
  QTextCursor c = editor->textCursor();
  c.clearSelection();
  // Straight into the document: a paste through the clipboard would arrive
  // later on X11 and Wayland, after the selection below. An edit block of
  // its own, so that the proposal is one undo step that can be taken back
  // whole when the user does not take it.
  c.beginEditBlock();
  c.insertText(rest);
  c.endEditBlock();
  const int end = c.position();
  c.setPosition(end - int(rest.size()));
  c.setPosition(end, QTextCursor::KeepAnchor);
  editor->setTextCursor(c);
  pending_ = {editor, end - int(rest.size()), end, editor->document()->revision(),
              editor->document()->availableUndoSteps()};
}

bool TEditorAssist::CompletionPending(const TScriptEditor* editor) const {
  const QTextCursor c = editor->textCursor();
  return pending_.Editor == editor && pending_.Revision == editor->document()->revision() &&
         pending_.UndoSteps == editor->document()->availableUndoSteps() && c.selectionStart() == pending_.Start &&
         c.selectionEnd() == pending_.End;
}

void TEditorAssist::RevertCompletion(TScriptEditor* editor) {
  // The proposal is the last undo step: taking it back leaves no trace, not
  // even a step to redo.
  editor->document()->undo();
  editor->document()->clearUndoRedoStacks(QTextDocument::RedoStack);
  QTextCursor c = editor->textCursor();
  c.setPosition(pending_.Start);
  editor->setTextCursor(c);
  pending_ = {};
}

bool TEditorAssist::HandlePendingCompletion(TScriptEditor* editor, QKeyEvent* key) {
  const int k = key->key();
  // Shift, Ctrl and the like are on their way to another key.
  if (k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta || k == Qt::Key_CapsLock ||
      k == Qt::Key_AltGr)
    return false;
  if (!CompletionPending(editor)) {
    pending_ = {};
    return false;
  }
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier));
  if (plain && (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_End || k == Qt::Key_Right)) {
    // Taken: the caret goes to the end of the completed line; Return then
    // ends the line as usual, so one Return takes the line.
    QTextCursor c = editor->textCursor();
    c.setPosition(pending_.End);
    editor->setTextCursor(c);
    pending_ = {};
    lineCompletion_ = false;
    return k == Qt::Key_End || k == Qt::Key_Right;
  }
  if (plain && (k == Qt::Key_Escape || k == Qt::Key_Backspace || k == Qt::Key_Delete)) {
    // Declined.
    RevertCompletion(editor);
    lineCompletion_ = false;
    return true;
  }
  // Typing on, or moving away: the proposal goes, and the key does what it
  // does without it (typing proposes again on release).
  if (!key->text().isEmpty() || IsMovementKey(k)) RevertCompletion(editor);
  pending_ = {};
  return false;
}

void TEditorAssist::Autocomplete() {
  TScriptEditor* editor = main_->CurrentEditor();
  TDeck* deck = main_->CurrentDeck();
  if (!editor || !deck) return;
  const QString line = CaretLineText(*editor);
  const int column = CaretColumn(*editor);
  TAutoScan scan = ScanAutocomplete(line, column);
  QStringList entries;
  // Values the parameter under the caret takes come first; they replace
  // what the parameter holds before the caret.
  const TValueEntries values =
      scan.Mode == TAutoMode::Label || scan.Mode == TAutoMode::Frame ? TValueEntries{} : ValueEntries(line, column);
  if (!values.Entries.isEmpty()) {
    entries = values.Entries;
    scan.Start = values.Start;
    scan.Prefix = line.mid(values.Start, column - values.Start);
  } else if (scan.Mode == TAutoMode::Name) {
    entries = NameEntries(scan.Prefix, scan.Functions);
  } else if (scan.Mode == TAutoMode::Frame) {
    entries = LabelEntries(deck->Frames.NameList(), deck->Frames.CoordList(), scan.Prefix);
  }
  if (entries.isEmpty() && deck->Values().LabelNames.Count() > 0) {
    QStringList names, values;
    for (int i = 0; i < deck->Values().LabelNames.Count(); ++i) {
      names.append(deck->Values().LabelNames[i]);
      values.append(deck->Values().LabelValues[i]);
    }
    entries = LabelEntries(names, values, scan.Mode == TAutoMode::Label ? scan.Prefix : QString());
  }
  if (entries.isEmpty()) return;
  // A deck linked to a wide sheet can have thousands of labels; a menu
  // longer than the screen helps nobody and costs seconds to build.
  if (entries.size() > kMaxMenuEntries) entries = entries.mid(0, kMaxMenuEntries);
  popAuto_->clear();
  // The characters typed before the caret that the entry begins with: from
  // the "[" or "<" the scan found up to the caret.
  const int typed = scan.Start >= 0 ? std::max(0, column - scan.Start) : 0;
  // A directive's name comes with its "=", as the line needs it.
  const bool directive = scan.Mode == TAutoMode::Name && !scan.Functions && values.Entries.isEmpty();
  for (const QString& entry : entries) {
    QAction* a = popAuto_->addAction(QString(entry).replace(QLatin1Char('&'), QLatin1String("&&")));
    a->setData(entry);
    connect(a, &QAction::triggered, this, [this, entry, typed, directive] {
      TScriptEditor* e = main_->CurrentEditor();
      if (!e) return;
      InsertCompletion(e, EntryInsertText(entry) + (directive ? QStringLiteral("=") : QString()), typed);
    });
  }
  // The typed prefix is selected so that the chosen entry replaces it.
  if (!scan.Prefix.isEmpty()) {
    QTextCursor c = editor->textCursor();
    c.setPosition(c.position() - int(scan.Prefix.size()));
    c.setPosition(c.position() + int(scan.Prefix.size()), QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
  }
  const QRect caret = editor->cursorRect();
  popAuto_->popup(editor->viewport()->mapToGlobal(caret.bottomLeft()));
  // One Return takes the first entry: a menu opened without an active
  // entry spends the first Return on choosing one.
  if (!popAuto_->actions().isEmpty()) popAuto_->setActiveAction(popAuto_->actions().constFirst());
}

void TEditorAssist::InsertCompletion(TScriptEditor* editor, const QString& text, int typed) {
  QTextCursor c = editor->textCursor();
  // One undo step takes the whole completion back.
  c.beginEditBlock();
  if (!c.hasSelection()) {
    // Without a selected prefix, the longest run of the characters typed
    // before the caret that the entry begins with is replaced, so that a
    // lone "[" is not doubled.
    const QString before = c.block().text().left(c.positionInBlock());
    int overlap = std::min({typed, int(before.size()), int(text.size())});
    while (overlap > 0 && UpperCase(before.right(overlap)) != UpperCase(text.left(overlap))) --overlap;
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, overlap);
  }
  c.insertText(text);
  // The bracket that automatic pairs typed after the caret (or the "=" the
  // line had) is already in the inserted name: take it out rather than
  // leave "]]".
  const QString after = c.block().text().mid(c.positionInBlock(), 1);
  if (!text.isEmpty() &&
      (text.endsWith(QLatin1Char(']')) || text.endsWith(QLatin1Char('>')) || text.endsWith(QLatin1Char('='))) &&
      after == text.right(1))
    c.deleteChar();
  c.endEditBlock();
  editor->setTextCursor(c);
  editor->setFocus();
}

void TEditorAssist::CompleteParameters(bool all) {
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor || paramRow_ == 0) return;
  const QString line = CaretLineText(*editor);
  const QString done = ::CompleteParameters(line, paramRow_, all);
  if (done == line) return;
  ReplaceLine(editor, editor->textCursor().blockNumber(), done);
  editor->moveCursor(QTextCursor::EndOfBlock);
}

// ---- Key and mouse handling ----

bool TEditorAssist::eventFilter(QObject* watched, QEvent* event) {
  if (watched == main_) {
    if (event->type() == QEvent::Show) ShowHintPanel(1);
    // F1 to F4 belong to the main window only while it is active: the
    // visual editor uses the same keys for its own commands.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
      const bool active = event->type() == QEvent::WindowActivate;
      for (const char* name : {"actHelp", "actModify", "actVisualKey", "actVisual"}) {
        const QString id = QString::fromLatin1(name);
        if (QAction* a = main_->Action(id)) a->setShortcuts(active ? main_->SchemeKeys(id) : QList<QKeySequence>());
      }
    }
    return false;
  }
  if (watched == imgPreview_) {
    if (event->type() == QEvent::MouseButtonRelease && !imgPreview_->pixmap().isNull())
      QGuiApplication::clipboard()->setPixmap(imgPreview_->pixmap());
    return false;
  }
  if (watched->property("commentByDirective").isValid()) {
    // The right button on the comment buttons works on every line of the caret line's directive.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
      CommentDirective(watched->property("commentByDirective").toBool());
    return false;
  }
  if (main_->LogMemo() && watched == main_->LogMemo()->viewport()) {
    // A double click on a log line jumps to the place it names.
    if (event->type() == QEvent::MouseButtonDblClick) {
      QPlainTextEdit* log = main_->LogMemo();
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      LogLineGoTo(log->cursorForPosition(at).block().text());
    }
    return false;
  }
  auto* editor = qobject_cast<TScriptEditor*>(watched);
  if (!editor && watched->parent()) editor = qobject_cast<TScriptEditor*>(watched->parent());
  if (!editor) return false;
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      // Ctrl+Alt+letter inserts a snippet in the editor even where a window
      // command has the same keys ("Find action" has Ctrl+Alt+I).
      auto* key = static_cast<QKeyEvent*>(event);
      const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
      if (mods == (Qt::ControlModifier | Qt::AltModifier) && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) {
        event->accept();
        return true;
      }
      // A command's key belongs to the command, also where the editor has a
      // binding of its own (Ctrl+Y, Ctrl+K): the editor never sees it.
      if (watched == editor && IsCommandKey(*key)) {
        event->ignore();
        return true;
      }
      return false;
    }
    case QEvent::KeyPress:
      if (watched == editor) return HandleKeyPress(editor, static_cast<QKeyEvent*>(event));
      break;
    case QEvent::KeyRelease: {
      if (watched != editor) break;
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->isAutoRepeat()) break;
      UpdateSyntaxHint();
      if (IsMovementKey(key->key())) main_->CaretMoved();
      if (!IsMovementKey(key->key()) && main_->BoolOption(QStringLiteral("auto_complete")) && lineCompletion_) {
        lineCompletion_ = false;
        CompleteLine(editor);
      }
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      if (watched != editor->viewport()) break;
      // The middle button opens the visual editor when the window has one;
      // otherwise it pastes the X selection as usual.
      QAction* visual = main_->Action(QStringLiteral("actVisual"));
      if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton && visual) {
        if (event->type() == QEvent::MouseButtonRelease) visual->trigger();
        return true;
      }
      // The right button opens the directive wizard or a menu of names.
      if (auto* mouse = static_cast<QMouseEvent*>(event); mouse->button() == Qt::RightButton) {
        if (event->type() == QEvent::MouseButtonRelease)
          main_->EditorRightClick(editor, mouse->position().toPoint(), mouse->modifiers());
        return true;
      }
      if (event->type() == QEvent::MouseButtonRelease) UpdateSyntaxHint();
      break;
    }
    case QEvent::ContextMenu:
      // The editor's own menu gives way to the right button's handling above.
      return watched == editor->viewport();
    case QEvent::Wheel: {
      // Shift and the wheel scroll sideways.
      auto* wheel = static_cast<QWheelEvent*>(event);
      if (watched != editor->viewport() || !(wheel->modifiers() & Qt::ShiftModifier)) break;
      QScrollBar* bar = editor->horizontalScrollBar();
      const int column = editor->fontMetrics().horizontalAdvance(QLatin1Char(' '));
      bar->setValue(bar->value() - wheel->angleDelta().y() / 4 * column);
      return true;
    }
    default:
      break;
  }
  return false;
}

bool TEditorAssist::IsCommandKey(const QKeyEvent& key) const {
  const int k = key.key();
  if (k == Qt::Key_unknown || k == 0 || k == Qt::Key_Control || k == Qt::Key_Shift || k == Qt::Key_Alt ||
      k == Qt::Key_Meta)
    return false;
  const Qt::KeyboardModifiers mods =
      key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const QKeySequence pressed(QKeyCombination(mods, Qt::Key(k)));
  // Shift is part of some keys' characters ("Ctrl+?" comes as Ctrl+Shift+?).
  const QKeySequence unshifted(QKeyCombination(mods & ~Qt::ShiftModifier, Qt::Key(k)));
  for (const QAction* a : main_->actions()) {
    if (a->shortcutContext() == Qt::WidgetShortcut) continue;
    for (const QKeySequence& s : a->shortcuts())
      if (s == pressed ||
          ((mods & Qt::ShiftModifier) && s == unshifted && !key.text().isEmpty() && !key.text()[0].isLetter()))
        return true;
  }
  return false;
}

bool TEditorAssist::HandleKeyPress(TScriptEditor* editor, QKeyEvent* key) {
  // A command's key reaches the editor only when its command cannot run
  // (disabled, or two commands share it): it is swallowed, never typed.
  // Alt with a character never types it either: Alt and a letter belong to
  // the menus.
  const Qt::KeyboardModifiers held = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  const bool snippet =
      held == (Qt::ControlModifier | Qt::AltModifier) && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z;
  if (!snippet && (IsCommandKey(*key) || (held == Qt::AltModifier && !key->text().isEmpty()))) {
    lineCompletion_ = false;
    return true;
  }
  lineCompletion_ = true;
  if (HandlePendingCompletion(editor, key)) return true;
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const int k = key->key();
  // Ctrl+Alt+letter: the lower snippet; with Shift the upper one.
  if ((mods & Qt::ControlModifier) && (mods & Qt::AltModifier) && k >= Qt::Key_A && k <= Qt::Key_Z) {
    lineCompletion_ = false;
    const QChar letter = (mods & Qt::ShiftModifier) ? QChar(u'A' + (k - Qt::Key_A)) : QChar(u'a' + (k - Qt::Key_A));
    InsertSnippet(letter);
    return true;
  }
  if (k == Qt::Key_Tab || k == Qt::Key_Backtab) {
    lineCompletion_ = false;
    if (!(mods & Qt::ControlModifier)) return false;
    int selLine = 0, selStart = 0, selLength = 0;
    const bool forward = k == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
    if (NeighbourParameter(editor->Lines(), editor->textCursor().blockNumber(), CaretColumn(*editor), forward, selLine,
                           selStart, selLength)) {
      const QTextBlock block = editor->document()->findBlockByNumber(selLine);
      // Caret at the parameter's start, the selection reaching to its end.
      QTextCursor c(block);
      c.setPosition(block.position() + selStart + selLength);
      c.setPosition(block.position() + selStart, QTextCursor::KeepAnchor);
      editor->setTextCursor(c);
    }
    return true;
  }
  if (k == Qt::Key_Period || k == Qt::Key_Backspace || k == Qt::Key_Space) lineCompletion_ = false;
  // Ctrl and Alt combinations are commands; Shift only counts on keys that
  // type nothing, so that upper-case typing still completes.
  if (mods & (Qt::ControlModifier | Qt::AltModifier)) lineCompletion_ = false;
  if ((mods & Qt::ShiftModifier) && key->text().isEmpty()) lineCompletion_ = false;
  const QString text = key->text();
  // A closing bracket typed where the next character is the same one (the
  // one automatic pairs put there) steps over it rather than doubling it.
  if (main_->BoolOption(QStringLiteral("auto_closing")) && text.size() == 1 &&
      QStringLiteral(")]}").contains(text[0])) {
    QTextCursor c = editor->textCursor();
    if (!c.hasSelection() && c.block().text().mid(c.positionInBlock(), 1) == text) {
      c.movePosition(QTextCursor::Right);
      editor->setTextCursor(c);
      return true;
    }
  }
  if (main_->BoolOption(QStringLiteral("auto_closing")) && text.size() == 1 &&
      QStringLiteral("([{").contains(text[0])) {
    const QChar open = text[0];
    const QChar close = open == QLatin1Char('(')   ? QLatin1Char(')')
                        : open == QLatin1Char('[') ? QLatin1Char(']')
                                                   : QLatin1Char('}');
    QTextCursor c = editor->textCursor();
    const QString selected = c.selectedText();
    c.insertText(QString(open) + selected + close);
    c.movePosition(QTextCursor::Left);
    editor->setTextCursor(c);
    lineCompletion_ = false;
    return true;
  }
  return false;
}

// ---- Snippets, custom buttons and keys ----

void TEditorAssist::LoadShortcuts() {
  const QString path = AppDataFolder() + kShortcutsFile;
  if (!QFileInfo::exists(path)) {
    // A new file: UTF-8 with LF line ends, as Linux text files have them.
    WriteTextFileAtomic(path, TSnippets::DefaultFileText(), TTextFormat());
  }
  QString text;
  if (!ReadTextFile(path, text)) text.clear();
  snippets_.Load(text);
  while (QLayoutItem* item = customLayout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const auto& [order, caption] : snippets_.Buttons()) {
    auto* b = new QPushButton(caption);
    b->setProperty("row", order);
    connect(b, &QPushButton::clicked, this, [this, caption = caption] { CustomClick(caption); });
    customLayout_->addWidget(b);
  }
  customLayout_->addStretch(1);
  KeepCustomButtonsWhole();
}

void TEditorAssist::KeepCustomButtonsWhole() {
  // The editor's column never gets shorter than the custom buttons need.
  const QMargins m = customLayout_->contentsMargins();
  int least = m.top() + m.bottom();
  for (const QPushButton* b : pnCustom_->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
    least += b->sizeHint().height() + customLayout_->spacing();
  pnCustom_->setMinimumHeight(least);
}

void TEditorAssist::InsertSnippet(QChar letter) {
  const QString snippet = snippets_.Snippet(letter);
  if (snippet.isEmpty()) return;
  InsertText(snippets_.Expand(snippet));
}

void TEditorAssist::CustomClick(const QString& caption) {
  const QString snippet = snippets_.SnippetOfButton(caption);
  if (snippet.isEmpty()) return;
  InsertText(snippets_.Expand(snippet));
}

void TEditorAssist::LoadKeys() {
  QString text;
  if (!ReadTextFile(AppDataFolder() + kKeysFile, text)) return;
  QHash<QString, QString> keys;
  for (const auto& [name, shortcut] : ParseKeysFile(text)) keys.insert(name, shortcut);
  for (QAction* a : main_->actions()) {
    const auto found = keys.constFind(UpperCase(a->objectName()));
    if (!a->objectName().isEmpty() && found != keys.constEnd()) a->setShortcut(ShortcutFromText(found.value()));
  }
}

bool TEditorAssist::SaveKeys() {
  const QString path = AppDataFolder() + kKeysFile;
  if (QFileInfo::exists(path) && main_->Host().Ask(QStringLiteral("Do you want to overwrite the keys' file?"),
                                                   TUiButtons::YesNo) != TUiAnswer::Yes)
    return false;
  QString text;
  for (QAction* a : main_->actions()) {
    if (a->objectName().isEmpty()) continue;
    text += a->objectName() + QLatin1Char(',') + a->shortcut().toString(QKeySequence::PortableText) + u'\n';
  }
  // Written anew (after asking when it exists): LF line ends, as Linux text
  // files have them.
  TTextFormat format;
  if (!WriteTextFileAtomic(path, text, format)) return false;
  main_->Host().ShowMessage(QStringLiteral("File saved <") + kKeysFile + QLatin1Char('>'));
  return true;
}

// ---- Text tools ----

void TEditorAssist::InsertText(const QString& text) {
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor) return;
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  editor->textCursor().insertText(t);
  editor->setFocus();
}

void TEditorAssist::ReplaceLine(TScriptEditor* editor, int line, const QString& text) {
  const QTextBlock block = editor->document()->findBlockByNumber(line);
  if (!block.isValid()) return;
  QTextCursor c(block);
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  c.insertText(text);
}

void TEditorAssist::SetEditorText(TScriptEditor* editor, const QString& text) {
  const int line = editor->textCursor().blockNumber();
  editor->ReplaceWholeText(text);
  editor->GoToLine(line);
  UpdateSyntaxHint();
}

void TEditorAssist::IndentAll(bool add) {
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor) return;
  const QString text = editor->Text();
  SetEditorText(editor, add ? IndentScript(text, main_->IntOption(QStringLiteral("spaces_tab"))) : RemoveIndent(text));
}

void TEditorAssist::ChangeCase() {
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor || !editor->textCursor().hasSelection()) return;
  const int start = editor->SelectionStart();
  const int length = editor->SelectionLength();
  editor->ReplaceText(start, length, ToggleCase(editor->Text().mid(start, length)));
  editor->Select(start, length);
}

void TEditorAssist::DuplicateLine() {
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor) return;
  lineCompletion_ = false;
  QTextCursor c = editor->textCursor();
  const QString text = c.hasSelection() ? editor->Text().mid(editor->SelectionStart(), editor->SelectionLength())
                                        : c.block().text() + QLatin1Char('\n');
  QTextCursor at(c.block());
  at.insertText(text);
}

void TEditorAssist::DeleteLine() {
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor) return;
  QTextCursor c = editor->textCursor();
  QTextDocument* doc = editor->document();
  int first = c.blockNumber(), last = c.blockNumber();
  if (c.hasSelection()) {
    first = doc->findBlock(c.selectionStart()).blockNumber();
    // A selection of whole lines ends at column 1 of the next line, which stays.
    last = doc->findBlock(c.selectionEnd()).blockNumber() - 1;
    if (last < first) last = first;
  }
  QTextCursor del(doc->findBlockByNumber(first));
  const QTextBlock end = doc->findBlockByNumber(last);
  if (end.next().isValid())
    del.setPosition(end.next().position(), QTextCursor::KeepAnchor);
  else {
    // The last line: take the line break before it instead.
    if (first > 0) {
      del.setPosition(doc->findBlockByNumber(first - 1).position() + doc->findBlockByNumber(first - 1).length() - 1);
    }
    del.setPosition(end.position() + end.length() - 1, QTextCursor::KeepAnchor);
  }
  del.removeSelectedText();
}

void TEditorAssist::CommentDirective(bool add) {
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor) return;
  QStringList lines = editor->Lines();
  if (!::CommentByDirective(lines, editor->textCursor().blockNumber(), add, DMBase().CommentPrefix(),
                            [](const QString& l) { return DMBase().IsCommentLine(l); }))
    return;
  SetEditorText(editor, lines.join(QLatin1Char('\n')));
}

void TEditorAssist::ConvertText() {
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor) return;
  SetEditorText(editor, ConvertTextToHtmlText(editor->Lines()).join(QLatin1Char('\n')));
  editor->setFocus();
}

// ---- Insert pickers ----

void TEditorAssist::PickColor() {
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor || !main_->Host().InputServices.PickColor) return;
  const int start = editor->SelectionStart();
  const int length = editor->SelectionLength();
  const QString text = editor->Text();
  const QString selected = text.mid(start, length);
  // A double click selects a colour's digits without the "#" before them:
  // the picker starts from the colour with its "#", and the new colour
  // replaces that "#" too, so that it keeps only one.
  const bool hashBefore = !selected.isEmpty() && !selected.startsWith(QLatin1Char('#')) && start > 0 &&
                          text.at(start - 1) == QLatin1Char('#');
  const QString written = hashBefore ? QLatin1Char('#') + selected : selected;
  const QString initial = !selected.isEmpty() && IsColorChars(written) ? written : QStringLiteral("#000000");
  const QString color = main_->Host().InputServices.PickColor(initial);
  if (color.isEmpty()) {
    editor->Select(start, length);
    return;
  }
  const int hash = hashBefore && color.startsWith(QLatin1Char('#')) ? 1 : 0;
  editor->ReplaceText(start - hash, length + hash, color);
  editor->Select(start - hash, int(color.size()));
  editor->setFocus();
}

void TEditorAssist::PickGradient() {
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor || !main_->Host().InputServices.PickGradient) return;
  const int start = editor->SelectionStart();
  const int length = editor->SelectionLength();
  const QString gradient = main_->Host().InputServices.PickGradient(editor->Text().mid(start, length));
  if (gradient.isEmpty()) return;
  editor->ReplaceText(start, length, gradient);
  editor->Select(start, int(gradient.size()));
  editor->setFocus();
}

void TEditorAssist::PickFont(bool html) {
  QFont font(QStringLiteral("Arial"), 12);
  bool chosen = false;
  if (ChooseFont) {
    chosen = ChooseFont(font);
  } else {
    QFontDialog dialog(font, main_);
    chosen = main_->Host().RunModal(dialog) == QDialog::Accepted;
    font = dialog.selectedFont();
  }
  if (!chosen) return;
  // Qt's font dialog has no colour: the definition starts black.
  InsertText(FontDefinitionText(html, htmlFontCounter_, font.family(), font.pointSize(), font.bold(), font.italic(),
                                font.underline(), font.strikeOut(), QStringLiteral("#000000")));
  if (html) ++htmlFontCounter_;
}

void TEditorAssist::PickImage() {
  TDeck* deck = main_->CurrentDeck();
  auto& open = main_->Host().InputServices.OpenFileName;
  if (!deck || !open) return;
  const QString file = open(
      QStringLiteral("Pictures (*.bmp *.png *.gif *.jpg *.jpeg *.svg *.tif *.tiff);;All files (*)"), deck->WorkFolder);
  if (file.isEmpty()) return;
  InsertText(QLatin1Char('"') + FileNameForScript(file, deck->WorkFolder) + QLatin1Char('"'));
}

void TEditorAssist::PickLinkOrInclude(bool link) {
  TDeck* deck = main_->CurrentDeck();
  if (!deck) return;
  const QString file = link ? main_->Dialogs().OpenLinkFileDialog() : main_->Dialogs().OpenDeckDialog(false);
  if (file.isEmpty() || !QFileInfo::exists(file)) return;
  InsertText((link ? QStringLiteral("LINK=") : QStringLiteral("INCLUDE=")) +
             QuoteIfNeeded(FileNameForScript(file, deck->WorkFolder)));
}

void TEditorAssist::PickExpression() {
  TDeck* deck = main_->CurrentDeck();
  if (!deck) return;
  TfrmExpression dialog(main_);
  dialog.SetEngine(&main_->Engine());
  dialog.SetDeck(deck);
  dialog.SetCardNumber(main_->CurrentCard());
  main_->Host().RunModal(dialog);
  if (!dialog.Result().isEmpty()) InsertText(dialog.Result());
}

// ---- Log ----

bool TEditorAssist::LogLineGoTo(const QString& logLine) {
  TScriptEditor* editor = main_->CurrentEditor();
  int line = 0;
  QString word;
  if (!editor || !ParseLogLineTarget(logLine, line, word) || line < 1 || line > editor->blockCount()) return false;
  editor->setFocus();
  editor->GoToLine(line - 1);
  if (word.isEmpty()) return false;
  const QString text = editor->Text();
  const QString lineText = editor->document()->findBlockByNumber(line - 1).text();
  const qsizetype from = std::max<qsizetype>(0, text.indexOf(lineText));
  const qsizetype at = IndexOfText(word, text, from);
  if (at < 0) return false;
  editor->Select(int(at), int(word.size()));
  return true;
}

void TEditorAssist::CycleFont(bool forward) {
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor) return;
  QString line = CaretLineText(*editor);
  if (!CycleFontInLine(line, CaretColumn(*editor), QFontDatabase::families(), forward)) return;
  const int column = CaretColumn(*editor);
  ReplaceLine(editor, editor->textCursor().blockNumber(), line);
  QTextCursor c = editor->textCursor();
  c.setPosition(c.block().position() + std::min(column, int(line.size())));
  editor->setTextCursor(c);
}

void TEditorAssist::InsertImageEncoding() {
  TDeck* deck = main_->CurrentDeck();
  auto& open = main_->Host().InputServices.OpenFileName;
  if (!deck || !open) return;
  const QString file =
      open(QStringLiteral("Pictures (*.gif *.svg *.png *.jpg *.jpeg *.bmp *.tif *.tiff)"), deck->WorkFolder);
  if (file.isEmpty()) return;
  InsertText(ImageEncodingText(QFileInfo(file).fileName(), FileToBase64Lines(file)));
}

void TEditorAssist::InsertFolder() {
  TDeck* deck = main_->CurrentDeck();
  if (!deck) return;
  const QString folder = main_->Dialogs().BrowseForFolder(main_, QStringLiteral("Select a folder"), deck->WorkFolder);
  if (folder.isEmpty()) return;
  QStringList files;
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) files.append(dir.filePath(name));
  InsertText(FolderLabelText(dir.dirName(), files));
}

void TEditorAssist::InsertPdfFields(bool withNames) {
  TDeck* deck = main_->CurrentDeck();
  if (!deck) return;
  const QString file = main_->Dialogs().OpenPdfDialog(QString());
  if (file.isEmpty()) return;
  InsertText(deck->PdfFieldsToScript(file, DMBase().CommentPrefix(), withNames));
}

// ---- Contextual hints ----

namespace {

// A hint strip in the colours of tool tips, which most themes keep readable;
// when the palette's tool tips are light in a dark window (many desktops'
// dark palettes leave them so) or dark in a light one, in the window's own
// colours instead. It follows every change of the palette.
class THintStrip : public QFrame {
 public:
  void FollowPalette() {
    const QPalette& p = palette();
    const bool tipsFit =
        (p.color(QPalette::ToolTipBase).lightness() < 128) == (p.color(QPalette::Window).lightness() < 128);
    const QPalette::ColorRole back = tipsFit ? QPalette::ToolTipBase : QPalette::AlternateBase;
    const QPalette::ColorRole text = tipsFit ? QPalette::ToolTipText : QPalette::Text;
    // Setting a role is itself a change of the palette: only a new one is set.
    if (backgroundRole() != back) setBackgroundRole(back);
    if (foregroundRole() != text) setForegroundRole(text);
    for (QLabel* label : findChildren<QLabel*>())
      if (label->foregroundRole() != text) label->setForegroundRole(text);
  }

 protected:
  void changeEvent(QEvent* event) override {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) FollowPalette();
  }
};

}  // namespace

bool TEditorAssist::HintPending(int n) const {
  return main_->BoolOption(QStringLiteral("hints_enabled")) && n >= 1 && n <= CONTEXT_HINT_COUNT &&
         !seen_[size_t(n - 1)];
}

void TEditorAssist::ShowHintPanel(int n) {
  if (n < 1 || n > CONTEXT_HINT_COUNT || strips_.contains(n)) return;
  if (!main_->BoolOption(QStringLiteral("hints_enabled")) || seen_[size_t(n - 1)]) return;
  // One strip at a time: a new hint takes the place of the one shown, which
  // comes back another time since it was not dismissed.
  DismissAllHints();
  auto* strip = new THintStrip;
  strip->setObjectName(QStringLiteral("pnHintStrip%1").arg(n));
  strip->setFrameShape(QFrame::StyledPanel);
  strip->setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(strip);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* text = new QLabel(ContextHintText(n));
  text->setTextFormat(Qt::RichText);
  text->setWordWrap(true);
  layout->addWidget(text, 1);
  strip->FollowPalette();
  auto* dismiss = new QPushButton(QStringLiteral("Dismiss"));
  dismiss->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(dismiss, &QPushButton::clicked, this, [this, n] { DismissHint(n); });
  // A right click removes every strip without marking any as seen.
  connect(dismiss, &QPushButton::customContextMenuRequested, this, [this] { DismissAllHints(); });
  layout->addWidget(dismiss, 0, Qt::AlignTop);
  stripsLayout_->addWidget(strip);
  strips_.insert(n, strip);
}

void TEditorAssist::DismissHint(int n) {
  if (n >= 1 && n <= CONTEXT_HINT_COUNT) seen_[size_t(n - 1)] = true;
  SaveSeenFlags();
  if (QWidget* strip = strips_.take(n)) strip->deleteLater();
}

void TEditorAssist::DismissAllHints() {
  for (QWidget* strip : std::as_const(strips_)) strip->deleteLater();
  strips_.clear();
}

void TEditorAssist::ResetHints() {
  seen_.fill(false);
  SaveSeenFlags();
}

QStringList TEditorAssist::DisplayedHints() const {
  QList<int> numbers = strips_.keys();
  std::sort(numbers.begin(), numbers.end());
  QStringList texts;
  for (int n : numbers) texts.append(ContextHintText(n));
  return texts;
}

void TEditorAssist::SaveSeenFlags() {
  main_->SetOption(QStringLiteral("hints_log"), FormatHintsLog(seen_));
}
