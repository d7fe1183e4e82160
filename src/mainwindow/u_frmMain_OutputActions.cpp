// The output commands of the main window: PDF, card images, animated GIF,
// multi-page TIFF, PDF to images, printing. Each asks for its place in a
// dialog; the place the user picks or types there is the user's own choice
// and is written, wherever it lies. What came of it is said in the status
// bar, a failure also in a message: a save that wrote nothing never reads
// as done.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_TLog.h"
#include "mainwindow/u_frmMain.h"
#include "output/PageOutput.h"
#include "output/u_ImageFiles.h"
#include "output/u_PdfJobs.h"
#include "output/u_TBuildOutputs.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_frmSaveImg.h"

namespace {

QString ScriptBase(const TDeck& deck, const char* extension) {
  if (deck.FileName.isEmpty()) return QString();
  const QFileInfo info(deck.FileName);
  return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1String(extension);
}

// The property of a deck's editor that keeps the place last chosen in an
// output dialog of that kind, so that the dialog proposes it again.
QByteArray PlaceProperty(const char* kind) {
  return QByteArray("outputPlace_") + kind;
}

// The card the panel shows (0: none).
int ShownCard(TDeck& deck) {
  const TDMData* store = deck.Store();
  return store ? store->CurrentCardNumber() : 0;
}

// A file typed in a folder still to be made: the folder is made, as the
// card images' is (when it cannot be, the writer says why the file is not).
void MakeFolderOf(const QString& file) {
  QDir().mkpath(QFileInfo(file).absolutePath());
}

// What the writer last said in the log: why an output failed.
QString LastMessage(const TLog& log) {
  return log.Messages().isEmpty() ? QString() : log.Messages().last();
}

}  // namespace

QString TfrmMain::ProposedOutputPlace(const TDeck& deck, const char* kind, const char* extension) const {
  const TScriptEditor* editor = EditorOfDeck(&deck);
  const QString kept = editor ? editor->property(PlaceProperty(kind).constData()).toString() : QString();
  return kept.isEmpty() ? ScriptBase(deck, extension) : kept;
}

QString TfrmMain::ChosenOutputPlace(const TDeck& deck, const char* kind, const QString& typed, const char* keptAs) {
  if (typed.isEmpty()) return typed;
  // A relative place is taken from the script's folder, as the script's own
  // names are, never from the folder the program was started in.
  const QString place = QDir::cleanPath(
      QDir(deck.WorkFolder.isEmpty() ? QDir::homePath() : deck.WorkFolder).absoluteFilePath(typed.trimmed()));
  if (TScriptEditor* editor = EditorOfDeck(&deck))
    editor->setProperty(PlaceProperty(kind).constData(), keptAs ? ChangeFileExt(place, QLatin1String(keptAs)) : place);
  return place;
}

void TfrmMain::ReportOutput(bool done, const QString& text) {
  statusBar()->showMessage(text);
  if (done) return;
  log_.Add(text);
  uiHost_.ShowMessage(text, TUiMessageKind::Error);
}

void TfrmMain::WriteChosenFile(const QString& file, const QString& what,
                               const std::function<bool(QString* error)>& write) {
  if (file.isEmpty()) return;
  const TUserChosenPlace place(file);
  MakeFolderOf(file);
  QString error;
  if (write(&error))
    ReportOutput(true, what + QStringLiteral(" written <") + file + u'>');
  else
    ReportOutput(false, what + QStringLiteral(" not written <") + file + QStringLiteral(">: ") + error);
}

void TfrmMain::ReturnToShownCard(TDeck& deck, int card) {
  // Writing an output walks the store: the panel shows the card it showed
  // before, its navigation set for that card.
  if (&deck != CurrentDeck()) return;
  if (TDMData* store = deck.Store(); store && card > 0 && store->CurrentCardNumber() != card) store->LocateCard(card);
  UpdateNavigation(true);
}

void TfrmMain::CreatePdfFromPanel() {
  TDeck* deck = CurrentDeck();
  if (!deck) return;
  if (!OfferBuildForOutput(deck)) return;
  const int shown = ShownCard(*deck);
  SetBusy(true, false);
  TDMBase& base = DMBase();
  TfrmSavePDF dialog(OutputDialogServices(), this);
  dialog.StoreGhostscript = [this](const QString& exe) { SetOption(QStringLiteral("pdf_convert_exe"), exe); };
  dialog.SetFileName(ProposedOutputPlace(*deck, "pdf", ".pdf"));
  dialog.SetAuthor(base.PdfAuthor);
  dialog.SetPdfA(base.PdfA);
  dialog.SetJpegImages(base.PdfJpeg);
  dialog.SetScaledImages(base.PdfCompress);
  dialog.SetLevel(base.PdfLevel);
  dialog.SetGhostscript(Option(QStringLiteral("pdf_convert_exe")));
  uiHost_.RunModal(dialog);
  // The dialog proposes the PDF file again, whichever button wrote the pages.
  const QString chosen = ChosenOutputPlace(*deck, "pdf", dialog.FileName(), ".pdf");
  if (!chosen.isEmpty() && dialog.AsBmp()) {
    const QString bmp = ChangeFileExt(chosen, QStringLiteral(".bmp"));
    const TUserChosenPlace place(QFileInfo(bmp).absolutePath());
    MakeFolderOf(bmp);
    TPageLayout layout;
    if (!LayDeckOut(deck->OwnLine(), layout, &log_)) {
      ReportOutput(false, QStringLiteral("No page written: the pages cannot be laid out (the log says why)"));
    } else {
      PagePainter pages = DeckPages(deck->OwnLine(), layout);
      const TOutputResult r = ExportPagesToBmp(pages, bmp, Round(deck->Geometry.Dpi));
      ReportOutput(r.Ok, r.Message);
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
    // The CMYK copy goes beside it.
    const TUserChosenPlace place(QFileInfo(pdf).absolutePath());
    MakeFolderOf(pdf);
    if (SaveDeckToPdf(deck->OwnLine(), pdf, request, &log_)) {
      // As on the command line: where the file went.
      log_.Add(QStringLiteral("PDF written <") + pdf + u'>');
      ReportOutput(true, QStringLiteral("PDF written <") + pdf + u'>');
      if (dialog.CmykCopy() && QFileInfo::exists(pdf)) {
        const QString icc = dialog.IccProfile();
        MakeCmykPdfCopy(pdf, icc.isEmpty() ? icc : QFileInfo(icc).absoluteFilePath(), &log_);
      }
    } else {
      ReportOutput(false, QStringLiteral("PDF not written <") + pdf + QStringLiteral(">: ") + LastMessage(log_));
    }
  }
  SetBusy(false, false);
  ReturnToShownCard(*deck, shown);
  if (HintPending(13)) ShowHintPanel(13);
}

void TfrmMain::ConvertPdfFromPanel() {
  SetBusy(true, false);
  TfrmConvertPDF dialog(OutputDialogServices(), this);
  dialog.StoreGhostscript = [this](const QString& exe) { SetOption(QStringLiteral("pdf_convert_exe"), exe); };
  dialog.SetGhostscript(Option(QStringLiteral("pdf_convert_exe")));
  uiHost_.RunModal(dialog);
  if (dialog.Confirmed()) {
    QString error;
    if (ConvertPdfToImages(dialog.Ghostscript(), dialog.PdfFile(), dialog.ImageFiles(), dialog.Dpi(), &error)) {
      statusBar()->showMessage(QStringLiteral("Operation complete"));
      uiHost_.ShowMessage(QStringLiteral("Operation complete"));
    } else {
      ReportOutput(false, error);
    }
  }
  SetBusy(false, false);
}

void TfrmMain::CreateGifFromPanel() {
  TDeck* deck = CurrentDeck();
  if (!deck) return;
  if (!OfferBuildForOutput(deck)) return;
  const int shown = ShownCard(*deck);
  SetBusy(true, false);
  TfrmSaveGIF dialog(OutputDialogServices(), this);
  dialog.SetFileName(ProposedOutputPlace(*deck, "gif", ".gif"));
  uiHost_.RunModal(dialog);
  TAnimatedGifRequest request;
  request.File = ChosenOutputPlace(*deck, "gif", dialog.FileName());
  request.TransparentColor = dialog.TransparentColor();
  request.Transparent = dialog.Transparent();
  request.PackPalette = dialog.PackPalette();
  request.OnePalette = dialog.OnePalette();
  request.DelayMs = dialog.DelayMs();
  WriteChosenFile(request.File, QStringLiteral("Animated GIF"),
                  [&](QString* error) { return CreateAnimatedGif(*deck, request, error); });
  SetBusy(false, false);
  ReturnToShownCard(*deck, shown);
  if (HintPending(14)) ShowHintPanel(14);
}

void TfrmMain::CreateTiffFromPanel() {
  TDeck* deck = CurrentDeck();
  if (!deck) return;
  if (!OfferBuildForOutput(deck)) return;
  const int shown = ShownCard(*deck);
  SetBusy(true, false);
  TfrmSaveTIFF dialog(OutputDialogServices(), this);
  dialog.SetFileName(ProposedOutputPlace(*deck, "tiff", ".tiff"));
  uiHost_.RunModal(dialog);
  const QString file = ChosenOutputPlace(*deck, "tiff", dialog.FileName());
  WriteChosenFile(file, QStringLiteral("TIFF"),
                  [&](QString* error) { return SaveDeckAsMultiPageTiff(*deck, file, dialog.Rgb(), error); });
  SetBusy(false, false);
  ReturnToShownCard(*deck, shown);
}

void TfrmMain::SaveImagesFromPanel() {
  TDeck* deck = CurrentDeck();
  if (!deck) return;
  if (!OfferBuildForOutput(deck)) return;
  const int shown = ShownCard(*deck);
  SetBusy(true, false);
  TfrmSaveImg dialog(OutputDialogServices(), this);
  // The images are named after the script, without its extension, until
  // the user has chosen a place of their own for this deck.
  dialog.SetPath(ProposedOutputPlace(*deck, "images", ""));
  uiHost_.RunModal(dialog);
  const QString path = ChosenOutputPlace(*deck, "images", dialog.Path());
  if (!path.isEmpty()) {
    TSaveImagesRequest request;
    request.Path = path;
    request.Sequential = dialog.ByCount();
    request.Format = TImageFormat(qBound(0, dialog.Format(), int(TImageFormat::TifCmyk)));
    // A folder, or the folder of the name the files start with.
    const QString folder = QFileInfo(path).isDir() ? path : QFileInfo(path).absolutePath();
    const TUserChosenPlace place(folder);
    const TSaveImagesResult result = SaveImages(deck->OwnLine(), request, &log_);
    const int written = int(result.Files.size());
    if (result.Ok && written > 0)
      ReportOutput(true, (written == 1 ? QStringLiteral("1 card image saved in <")
                                       : QStringLiteral("%1 card images saved in <").arg(written)) +
                             QFileInfo(result.Files.first()).absolutePath() + u'>');
    else if (written == 0)
      ReportOutput(false, QStringLiteral("No card image saved in <") + folder + QStringLiteral(">: ") +
                              (result.Error.isEmpty() ? LastMessage(log_) : result.Error));
    else
      ReportOutput(false, QStringLiteral("%1 card images saved in <").arg(written) + folder +
                              QStringLiteral(">, others not: ") + result.Error);
  }
  SetBusy(false, false);
  ReturnToShownCard(*deck, shown);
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
  if (!LayDeckOut(deck->OwnLine(), layout, &log_)) return;
  const QStringList problems = PrintProblems(layout, true);
  if (!problems.isEmpty()) {
    for (const QString& p : problems) log_.Add(p);
    ReportOutput(false, problems.join(u'\n'));
    return;
  }
  const int shown = ShownCard(*deck);
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QFileInfo(deck->FileName).completeBaseName());
  QPrintDialog dialog(&printer, this);
  ProposePrintFile(dialog, *deck, printer.docName());
  if (uiHost_.RunModal(dialog) != QDialog::Accepted) return;
  SetBusy(true, false);
  QString error;
  if (DeckPages(deck->OwnLine(), layout).PaintPages(printer, &error))
    statusBar()->showMessage(QStringLiteral("Deck sent to the printer"));
  else
    ReportOutput(false, QStringLiteral("Unable to print: ") + error);
  SetBusy(false, false);
  ReturnToShownCard(*deck, shown);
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
