// The main window's tool panel, its editor menus (commands, directive and
// function names, insert menu), the output actions of the panel, and the
// entries to the directive wizard and the visual editor.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolButton>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "mainwindow/u_CommandTable.h"
#include "mainwindow/u_EditorAssistUi.h"
#include "mainwindow/u_frmMain.h"
#include "output/PageOutput.h"
#include "output/u_ImageFiles.h"
#include "output/u_PdfJobs.h"
#include "output/u_TBuildOutputs.h"
#include "playtest/u_frmTable.h"
#include "ui/u_EditorAssist.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_SharedDialogs.h"
#include "ui/u_ToolPanel.h"
#include "ui/u_frmSaveImg.h"
#include "visual/u_VisualEntry.h"
#include "visual/u_frmWizKey.h"

namespace {

QString ScriptBase(const TDeck& deck, const char* extension) {
  if (deck.FileName.isEmpty()) return QString();
  const QFileInfo info(deck.FileName);
  return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1String(extension);
}

}  // namespace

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
  QString result = VocabText(KeywordRow(n).Name) + QLatin1Char('=');
  if (KeywordRow(n).Params[0] == 0) return result;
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
  return params.isEmpty() ? QString() : result + params;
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

// ---- Output actions of the panel ----

void TfrmMain::CreatePdfFromPanel() {
  TDeck* deck = CurrentDeck();
  if (!deck) return;
  if (!OfferBuildForOutput(deck)) return;
  // Writing the pages walks the cards: the panel shows afterwards the card
  // it showed before, not the last one written.
  const int shown = deck->Store() ? deck->Store()->CurrentCardNumber() : 0;
  SetBusy(true, false);
  TDMBase& base = DMBase();
  TfrmSavePDF dialog(OutputDialogServices(), this);
  dialog.StoreGhostscript = [this](const QString& exe) { SetOption(QStringLiteral("pdf_convert_exe"), exe); };
  dialog.SetFileName(ScriptBase(*deck, ".pdf"));
  dialog.SetAuthor(base.PdfAuthor);
  dialog.SetPdfA(base.PdfA);
  dialog.SetJpegImages(base.PdfJpeg);
  dialog.SetScaledImages(base.PdfCompress);
  dialog.SetLevel(base.PdfLevel);
  dialog.SetGhostscript(Option(QStringLiteral("pdf_convert_exe")));
  uiHost_.RunModal(dialog);
  const QString chosen = dialog.FileName();
  if (!chosen.isEmpty() && dialog.AsBmp()) {
    TPageLayout layout;
    if (LayDeckOut(*deck, layout, &log_)) {
      PagePainter pages = DeckPages(*deck, layout);
      const TOutputResult r = ExportPagesToBmp(pages, ChangeFileExt(chosen, QStringLiteral(".bmp")),
                                               Round(deck->Geometry.Dpi));
      if (!r.Ok)
        log_.Add(r.Message);
      else if (!r.Message.isEmpty())
        uiHost_.ShowMessage(r.Message);
    }
  } else if (!chosen.isEmpty()) {
    base.SetPdfAuthor(dialog.Author());
    base.SetPdfA(dialog.PdfA());
    base.SetPdfJpeg(dialog.JpegImages());
    base.SetPdfCompress(dialog.ScaledImages());
    base.SetPdfLevel(dialog.Level());
    TPdfRequest request;
    request.Title = QFileInfo(deck->FileName).completeBaseName();
    request.Author = dialog.Author();
    request.PdfA = dialog.PdfA();
    request.CompressionLevel = dialog.Level();
    request.ScaledImages = dialog.ScaledImages();
    request.JpegImages = dialog.JpegImages();
    request.OpenAfter = base.PdfOpen;
    const QString pdf = ChangeFileExt(chosen, QStringLiteral(".pdf"));
    if (SaveDeckToPdf(*deck, pdf, request, &log_)) {
      // As on the command line: where the file went.
      log_.Add(QStringLiteral("PDF written <") + pdf + u'>');
      if (dialog.CmykCopy() && QFileInfo::exists(pdf)) {
        const QString icc = dialog.IccProfile();
        MakeCmykPdfCopy(pdf, icc.isEmpty() ? icc : QFileInfo(icc).absoluteFilePath(), &log_);
      }
    }
  }
  SetBusy(false, false);
  if (shown > 0 && deck->Store()->CurrentCardNumber() != shown && deck->Store()->LocateCard(shown)) ShowCardPicture();
  if (HintPending(13)) ShowHintPanel(13);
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

void TfrmMain::ConvertPdfFromPanel() {
  SetBusy(true, false);
  TfrmConvertPDF dialog(OutputDialogServices(), this);
  dialog.StoreGhostscript = [this](const QString& exe) { SetOption(QStringLiteral("pdf_convert_exe"), exe); };
  dialog.SetGhostscript(Option(QStringLiteral("pdf_convert_exe")));
  uiHost_.RunModal(dialog);
  if (dialog.Confirmed()) {
    QString error;
    if (ConvertPdfToImages(dialog.Ghostscript(), dialog.PdfFile(), dialog.ImageFiles(), dialog.Dpi(), &error))
      uiHost_.ShowMessage(QStringLiteral("Operation complete"));
    else
      log_.Add(error);
  }
  SetBusy(false, false);
}

void TfrmMain::CreateGifFromPanel() {
  TDeck* deck = CurrentDeck();
  if (!deck) return;
  if (!OfferBuildForOutput(deck)) return;
  SetBusy(true, false);
  TfrmSaveGIF dialog(OutputDialogServices(), this);
  dialog.SetFileName(ScriptBase(*deck, ".gif"));
  uiHost_.RunModal(dialog);
  TAnimatedGifRequest request;
  request.File = dialog.FileName();
  request.TransparentColor = dialog.TransparentColor();
  request.Transparent = dialog.Transparent();
  request.PackPalette = dialog.PackPalette();
  request.OnePalette = dialog.OnePalette();
  request.DelayMs = dialog.DelayMs();
  QString error;
  if (!request.File.isEmpty() && !CreateAnimatedGif(*deck, request, &error)) log_.Add(error);
  SetBusy(false, false);
  if (HintPending(14)) ShowHintPanel(14);
}

void TfrmMain::CreateTiffFromPanel() {
  TDeck* deck = CurrentDeck();
  if (!deck) return;
  if (!OfferBuildForOutput(deck)) return;
  SetBusy(true, false);
  TfrmSaveTIFF dialog(OutputDialogServices(), this);
  dialog.SetFileName(ScriptBase(*deck, ".tiff"));
  uiHost_.RunModal(dialog);
  const QString file = dialog.FileName();
  QString error;
  if (!file.isEmpty() && !SaveDeckAsMultiPageTiff(*deck, file, dialog.Rgb(), &error)) log_.Add(error);
  SetBusy(false, false);
}

void TfrmMain::SaveImagesFromPanel() {
  TDeck* deck = CurrentDeck();
  if (!deck) return;
  if (!OfferBuildForOutput(deck)) return;
  SetBusy(true, false);
  TfrmSaveImg dialog(OutputDialogServices(), this);
  // The images are named after the script, without its extension.
  dialog.SetPath(ScriptBase(*deck, ""));
  uiHost_.RunModal(dialog);
  if (!dialog.Path().isEmpty()) {
    const int card = CurrentCard();
    TSaveImagesRequest request;
    request.Path = dialog.Path();
    request.Sequential = dialog.ByCount();
    request.Format = TImageFormat(qBound(0, dialog.Format(), int(TImageFormat::TifCmyk)));
    const TSaveImagesResult result = SaveImages(*deck, request, &log_);
    if (!result.Ok) log_.Add(result.Error);
    if (TDMData* store = deck->Store()) store->LocateCard(card);
    if (deck == CurrentDeck()) UpdateNavigation(true);
  }
  SetBusy(false, false);
  if (HintPending(12)) ShowHintPanel(12);
}

void TfrmMain::ProposePrintFile(QPrintDialog& dialog, const TDeck& deck, const QString& name) {
  // "Print to File" proposes a file of the home folder; a deck's files
  // belong beside its script. The dialog's "filename" field is what it
  // prints to when that entry is chosen, and only then.
  if (deck.FileName.isEmpty() || name.isEmpty()) return;
  if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
    field->setText(QFileInfo(deck.FileName).absolutePath() + u'/' + name + QStringLiteral(".pdf"));
}

void TfrmMain::PrintDeckFromPanel() {
  TDeck* deck = CurrentDeck();
  if (!deck) return;
  if (!OfferBuildForOutput(deck)) return;
  TPageLayout layout;
  if (!LayDeckOut(*deck, layout, &log_)) return;
  const QStringList problems = PrintProblems(layout, true);
  if (!problems.isEmpty()) {
    for (const QString& p : problems) log_.Add(p);
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QFileInfo(deck->FileName).completeBaseName());
  QPrintDialog dialog(&printer, this);
  ProposePrintFile(dialog, *deck, printer.docName());
  if (uiHost_.RunModal(dialog) != QDialog::Accepted) return;
  SetBusy(true, false);
  QString error;
  if (!DeckPages(*deck, layout).PaintPages(printer, &error)) log_.Add(QStringLiteral("Unable to print: ") + error);
  SetBusy(false, false);
}

void TfrmMain::PrintScriptFromPanel() {
  TScriptEditor* editor = CurrentEditor();
  if (!editor) return;
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (const TDeck* deck = CurrentDeck())
    ProposePrintFile(dialog, *deck, QFileInfo(deck->FileName).completeBaseName() + QStringLiteral("_script"));
  if (uiHost_.RunModal(dialog) == QDialog::Accepted) editor->print(&printer);
}
