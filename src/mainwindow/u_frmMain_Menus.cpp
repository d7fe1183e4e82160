// The main window's tool panel, its editor menus (commands, directive and
// function names, insert menu), and the entries to the directive wizard and
// the visual editor. The output actions are in u_frmMain_OutputActions.cpp.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QToolButton>

#include "deck/u_TDeck.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "mainwindow/u_CommandTable.h"
#include "mainwindow/u_EditorAssistUi.h"
#include "mainwindow/u_frmMain.h"
#include "playtest/u_frmTable.h"
#include "ui/u_EditorAssist.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_SharedDialogs.h"
#include "ui/u_ToolPanel.h"
#include "visual/u_VisualEntry.h"
#include "visual/u_WizKeyText.h"
#include "visual/u_frmWizKey.h"

void TfrmMain::ConnectCommand(const char* name, const std::function<void()>& run) {
  if (QAction* a = Action(QString::fromLatin1(name))) connect(a, &QAction::triggered, this, run);
}

void TfrmMain::CreateToolPanel() {
  ConnectCommand("actInfo", [this] { ShowAbout(); });
  ConnectCommand("actModify", [this] { EditLineWithWizard(false); });
  ConnectCommand("actVisualKey", [this] { EditLineWithWizard(true); });
  ConnectCommand("actVisual", [this] { OpenVisualEditor(); });
  ConnectCommand("actInsert", [this] {
    QToolButton* b = toolPanel_->Button(QStringLiteral("btnInsert"));
    if (b && b->isVisible()) {
      popInsert_->popup(b->mapToGlobal(QPoint(b->width(), 0)));
    } else if (TScriptEditor* e = CurrentEditor()) {
      // The tool panel is hidden: the menu opens at the caret.
      popInsert_->popup(e->viewport()->mapToGlobal(e->cursorRect().bottomLeft()));
    }
  });
  ConnectCommand("actCreatePDF", [this] { CreatePdfFromPanel(); });
  ConnectCommand("actConvertPDF", [this] { ConvertPdfFromPanel(); });
  ConnectCommand("actTileWindows", [this] { TileWindows(); });
  ConnectCommand("actCreateGIF", [this] { CreateGifFromPanel(); });
  ConnectCommand("actCreateTIFF", [this] { CreateTiffFromPanel(); });
  ConnectCommand("actSaveImg", [this] { SaveImagesFromPanel(); });
  ConnectCommand("actPrintScript", [this] { PrintScriptFromPanel(); });
  ConnectCommand("actPrint", [this] { PrintDeckFromPanel(); });

  for (const TToolButtonRow& row : ToolButtonRows()) {
    QToolButton* b = toolPanel_->AddToolButton(row.Row, Action(QString::fromLatin1(row.Action)),
                                               QString::fromLatin1(row.Button), row.Slot);
    if (row.Action == std::string_view("actValidate")) btnValidate_ = b;
    if (row.Action == std::string_view("actBuild")) btnBuild_ = b;
    if (row.Action == std::string_view("actValBuild")) btnValBuild_ = b;
  }

  editorCommands_ = BuildEditorCommands(this, [this] { return CurrentEditor(); });
  popInsert_ = new QMenu(this);
  popInsert_->setObjectName(QStringLiteral("popInsert"));
  FillMenuFromTable(
      popInsert_, QStringLiteral("Insert"), [this](const QString& name) { return Action(name); }, KeyScheme());

  popEditDir_ = BuildNameMenu(this, false, editorCommands_, [this](int n) {
    TDeck* deck = CurrentDeck();
    if (!deck) return;
    const QString text = ComposeDirectiveWithWizard(n, *deck);
    if (text.isEmpty()) return;
    InsertIntoEditor(text);
  });
  popEditFun_ = BuildNameMenu(this, true, editorCommands_, [this](int n) {
    if (n < 1 || n > FUNCTION_COUNT) return;
    InsertIntoEditor(VocabText(FunctionRow(n).Name) + QLatin1Char('('));
  });
  for (QMenu* menu : {popEditDir_, popEditFun_}) {
    // "Go to line..." (Ctrl+G) closes the editor's commands, before the names.
    menu->insertAction(menu->actions().value(int(editorCommands_.size())), Action(QStringLiteral("actGotoLine")));
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateEditorCommands(editorCommands_, CurrentEditor()); });
  }
}

void TfrmMain::InsertIntoEditor(const QString& text) {
  TScriptEditor* editor = CurrentEditor();
  if (!editor) return;
  editor->insertPlainText(text);
  editor->setFocus();
  assist_->UpdateSyntaxHint();
}

void TfrmMain::EditorRightClick(TScriptEditor* editor, QPoint at, Qt::KeyboardModifiers modifiers) {
  if (!editor) return;
  if (!editor->textCursor().hasSelection()) editor->setTextCursor(editor->cursorForPosition(at));
  // With the alternative right click (or Ctrl, the other way round) a line
  // the wizard takes opens in it at once; any other line gets the menu.
  const QString line = editor->textCursor().block().text();
  const bool wizard = bool(modifiers & Qt::ControlModifier) != BoolOption(QStringLiteral("right_click_alt"));
  if (wizard && !line.trimmed().isEmpty()) {
    const int d = FindDirectiveIndex(line.toUpper(), DMBase().IsCommentLine(line));
    if (d != 0 && WizardLineRefusal(line, d).isEmpty()) return EditLineWithWizard(false);
  }
  QMenu* menu = EditorContextMenu(editor);
  connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
  menu->popup(editor->viewport()->mapToGlobal(at));
}

// ---- Directive wizard and visual editor entry ----

QString TfrmMain::ComposeDirectiveWithWizard(int n, TDeck& deck) {
  if (n < 1 || n > KEYWORD_COUNT || !CanStartBuild()) return QString();
  const QString name = VocabText(KeywordRow(n).Name);
  if (KeywordRow(n).Params[0] == 0) return DirectiveLine(n, name, QString());
  TfrmWizKey wizard(this);
  wizard.SetKeywordIndex(n);
  wizard.SetDeck(&deck);
  wizard.SetParameterText(QString());
  wizard.SetCurrentParameter(1);
  if (TScriptEditor* e = EditorOfDeck(&deck))
    wizard.SetPreviewScript(e->Text().split(QLatin1Char('\n')), deck.WorkFolder, -1);
  wizard.BuildParameterPanels();
  if (uiHost_.RunModal(wizard) != QDialog::Accepted) return QString();
  const QString params = wizard.ComposedText();
  return params.isEmpty() ? QString() : DirectiveLine(n, name, params);
}

void TfrmMain::EditLineWithWizard(bool visualMode) {
  TScriptEditor* editor = CurrentEditor();
  TDeck* deck = CurrentDeck();
  // A build or a preview runs: the wizard would build inside it.
  if (!editor || !deck || !CanStartBuild()) return;
  const QTextCursor cursor = editor->textCursor();
  const QString line = cursor.block().text();
  if (line.isEmpty()) return;
  const int d = FindDirectiveIndex(line.toUpper(), DMBase().IsCommentLine(line));
  const QString refusal = WizardLineRefusal(line, d);
  if (!refusal.isEmpty()) {
    uiHost_.ShowMessage(refusal);
    editor->setFocus();
    return;
  }
  const TWizardLine w = SplitWizardLine(line, DMBase().InlineCommentMarker(), cursor.positionInBlock());
  TfrmWizKey wizard(this);
  wizard.SetKeywordIndex(d);
  wizard.SetEditorLine(cursor.blockNumber());
  wizard.SetEditor(editor);
  wizard.SetEditorMode(true);
  wizard.SetDeck(deck);
  wizard.SetParameterText(w.Parameters);
  // The preview draws the card the window shows, the one being edited.
  wizard.SetPreviewCard(CurrentCard());
  wizard.BuildParameterPanels();
  wizard.SetOpenPicker(visualMode);
  wizard.SetCurrentParameter(w.CurrentParameter);
  wizard.SetInlineComment(w.Comment);
  wizard.SetIndent(w.Leading);
  wizard.SetTrailingBlanks(w.Trailing);
  uiHost_.RunModal(wizard);
}

void TfrmMain::OpenVisualEditor() {
  TDeck* deck = CurrentDeck();
  TScriptEditor* editor = CurrentEditor();
  if (!deck || !editor || !CanStartBuild()) return;
  // The script keeps its indentation: the block is read and written back
  // with its lines as they stand, and the lines the user did not touch come
  // back byte for byte.
  // Line completion would rewrite the lines the editor puts back.
  const QString autoComplete = Option(QStringLiteral("auto_complete"));
  SetOption(QStringLiteral("auto_complete"), QStringLiteral("0"));
  if (!Action(QStringLiteral("actBuild"))->isEnabled()) Validate();
  if (Action(QStringLiteral("actBuild"))->isEnabled()) {
    const int b = deck->CurrentVisualBlock();
    const QStringList script = editor->Text().split(QLatin1Char('\n'));
    const int first = deck->VisualBlockStart(b), last = deck->VisualBlockEnd(b);
    if (deck->ErrorLines.Count() > 0)
      uiHost_.ShowMessage(QStringLiteral("There are validation errors, clear them before continuing"));
    else if (VisualBlockHasFunctions(script, first, last))
      uiHost_.ShowMessage(QStringLiteral("This feature is not supported if inline functions are present"));
    else if (VisualBlockUsesOuterFrames(script, first, last))
      uiHost_.ShowMessage(
          QStringLiteral("Frames used in visual editor must be defined between visual structure keywords"));
    else {
      RunVisualEditor(*deck, b);
      assist_->UpdateSyntaxHint();
      editor->setFocus();
    }
  }
  SetOption(QStringLiteral("auto_complete"), autoComplete);
}

void TfrmMain::TileWindows() {
  const QScreen* screen = this->screen();
  if (!screen) return;
  const QRect work = screen->availableGeometry();
  QWidget* table = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TfrmTable*>(w) && w->isVisible()) table = w;
  if (table) {
    // Side by side: the script on the left, the table on the right.
    const int half = work.width() / 2;
    setGeometry(work.left(), work.top(), half, work.height());
    table->setGeometry(work.left() + half, work.top(), half, work.height());
  } else {
    setGeometry(work);
  }
}
