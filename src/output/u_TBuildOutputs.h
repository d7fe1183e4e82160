#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "engine/cardloop/u_BuildOutputs.h"
#include "output/PageOutput.h"
#include "output/u_PageLayout.h"

class TDeck;
class TLineContext;
class TDisplayData;
class TLog;
struct TOutputRequests;
class PagePainter;
class TCardFilePipeline;
class TPdfPagePipeline;

// The deck's page settings as the page layout reads them (lengths in
// centimetres). The mark sizes of GAP and BORDER are expressions in the
// deck's unit, evaluated here with the deck's counters.
TPageSetup PageSetupFromDeck(TLineContext& ctx);

// The SAVE parameter line of one DISPLAY sheet: the file name alone when the
// sheet fills the canvas with no other option, else the sheet's size in the
// deck's unit, transparent colour, mask, depth, resize values and the flags
// (the turn letter, then the resize conditions).
QString SheetSaveLine(const TDeck& deck, const QString& file, const TDisplayData& request, QString flags);

// Lays the deck's pages out; false (with the refusal logged) when the page
// or card size makes a layout impossible. Warnings go to the log.
bool LayDeckOut(TLineContext& ctx, TPageLayout& layout, TLog* log);

// The cards of the store's rows that its filter shows, in store order.
QList<int> StoreRowCards(TDeck& deck);

// The pages of the stored cards of the deck, over a layout made with
// LayDeckOut: the rows of the card store in store order, each row's image
// read when its page is painted; the header and footer texts take the
// labels of `ctx`, which lives as long as the pages.
PagePainter DeckPages(TLineContext& ctx, const TPageLayout& layout);

// The options of a PDF file from the program settings of section "main":
// "pdf_jpeg", "pdf_compress", "pdf_level", "pdf_a", "pdf_author".
struct TPdfRequest {
  QString Title;
  QString Author;
  bool PdfA = false;
  bool JpegImages = false;
  bool ScaledImages = false;
  int CompressionLevel = 2;
  bool OpenAfter = false;
};

// The options of the PDF file of the request at the deck's DPI.
TPdfOptions PdfOptions(const TPdfRequest& request, int deckDpi);

// Writes every page of the deck's stored cards into the PDF file (through a
// temporary file; a failure keeps the old file and is logged with the
// "Unable to create <file>" text). False when nothing was written.
bool SaveDeckToPdf(TLineContext& ctx, const QString& file, const TPdfRequest& request, TLog* log);

// The outputs of a build: the page layout before the first card (which also
// re-creates the drawing bitmaps), DISPLAY sheets, SAVEPDF files and the
// animated GIF, SAVEPAGES images and the merged and form-filled PDF files
// that a script asks for.
class TBuildOutputs : public IBuildOutputs {
 public:
  explicit TBuildOutputs(TLog* log = nullptr) : log_(log) {}
  void SetLog(TLog* log) { log_ = log; }
  // Whether SAVEPDF's O flag may open the file in a viewer (never without windows).
  void SetAllowOpen(bool allow) { allowOpen_ = allow; }

  void SetupLayout(TLineContext& ctx) override;
  QStringList PageFitWarnings(TLineContext& ctx) override;
  void SaveSheet(TLineContext& ctx, TDrawBitmap& canvas, const QString& file, int cards, int sheet,
                 const TDisplayData& request, QChar turn) override;
  // After the card loop and before the build deletes the files SAVE made
  // only for archives: the files SAVE queued for zip archives go into them,
  // then the SAVEPAGES requests are written.
  void RunSavePages(TDeck& deck, TBuildRun& run) override;
  bool SaveToPdf(TLineContext& ctx, const QString& file, const QString& title, const QString& author,
                 const TPDFData& request) override;
  bool CreateAnimatedGif(TDeck& deck, const QString& file) override;
  // SAVEPDF with the C flag also makes the CMYK copy through Ghostscript.
  void RunMergePdf(TDeck& deck, const TOutputRequests& requests) override;
  void RunModulePdf(TDeck& deck, const TOutputRequests& requests) override;
  // Renders the deck's COMPARE script and its own text through copies of the program.
  QString CompareRenderedVersions(TDeck& deck) override;
  // Rows go without pictures only when the card files and the PDF pages
  // take every card and neither they nor the deck's own outputs read the
  // store afterwards.
  bool NeedsStoredPictures(const TDeck& deck, const TOutputRequests& requests) override;
  void CardDrawn(TDeck& deck, int card, const QImage& picture, bool stored) override;
  QStringList CopyOutputSwitches(const TDeck& deck, const TOutputRequests& requests) override;
  // Copies write card files, and the PDF's pages when each holds the cards
  // of one copy.
  bool CopiesWriteOutputs(const TDeck& deck) override;
  TCopyPdfParts CopyPdfParts(const TDeck& deck) override;
  void BuildBesideCopies(int workers) override;
  void BuildAlone(int workers) override;
  void CopyWroteCards(TDeck& deck, int first, int last, const QStringList& lines) override;

  // The per-card files written while the cards are drawn (not owned; null: none).
  void SetCardFiles(TCardFilePipeline* files) { cardFiles_ = files; }
  // The command line's PDF pages painted while the cards are drawn (not owned; null: none).
  void SetPdfPages(TPdfPagePipeline* pages) { pdfPages_ = pages; }

  // The layout of the last SetupLayout.
  const TPageLayout& Layout() const { return layout_; }
  bool LayoutOk() const { return layoutOk_; }

 private:
  TLog* log_ = nullptr;
  TPageLayout layout_;
  bool layoutOk_ = false;
  bool allowOpen_ = true;
  TCardFilePipeline* cardFiles_ = nullptr;
  TPdfPagePipeline* pdfPages_ = nullptr;
};
