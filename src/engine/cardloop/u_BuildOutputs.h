#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class QImage;

class TDeck;
class TLineContext;
class TDisplayData;
class TDrawBitmap;
class TPDFData;
struct TBuildRun;
struct TOutputRequests;

// THREADS: the pages of a PDF that copies of the program paint themselves.
// Each copy paints the parts (a few pages) that hold only its own cards into
// `Folder`; its range of cards ends only at one of `LastCards` (the last
// card of each part, ascending). No folder: the copies paint no pages.
struct TCopyPdfParts {
  QString Folder;
  QList<int> LastCards;
};

// The outputs a build writes after its card loop, done by the output code
// (page layout, PDF, sheets, animated GIF). The engine calls them in the
// driver's order; without a receiver (NullBuildOutputs) nothing is written.
class IBuildOutputs {
 public:
  virtual ~IBuildOutputs() = default;
  // Before the first card: the deck's pixel sizes, the page size and layout
  // of its preview report.
  virtual void SetupLayout(TLineContext& ctx) = 0;
  // At the end of validation: the warnings that the deck's cards are wider
  // or higher than its paper, so that one column or row is laid out.
  // Validation gives them once; laying the pages out does not repeat them.
  virtual QStringList PageFitWarnings(TLineContext& ctx) { return {}; }
  // One DISPLAY sheet of the request, composed on the canvas bitmap, written
  // to the file with the number of cards on it, the sheet number from 1 and
  // the turn letter ("R", "T", "L" or none).
  virtual void SaveSheet(TLineContext& ctx, TDrawBitmap& canvas, const QString& file, int cards, int sheet,
                         const TDisplayData& request, QChar turn) = 0;
  // The archives of the files SAVE wrote for them during the run, then the
  // SAVEPAGES requests of the run's output requests.
  virtual void RunSavePages(TDeck& deck, TBuildRun& run) = 0;
  // One SAVEPDF request: every page of the deck's report into the file.
  // False when it could not be written.
  virtual bool SaveToPdf(TLineContext& ctx, const QString& file, const QString& title, const QString& author,
                         const TPDFData& request) = 0;
  // SAVEGIFA: the animated GIF of the stored cards. False when it could not
  // be written.
  virtual bool CreateAnimatedGif(TDeck& deck, const QString& file) = 0;
  // The MERGEPDF and MODULEPDF requests of the build's output requests.
  virtual void RunMergePdf(TDeck& deck, const TOutputRequests& requests) = 0;
  virtual void RunModulePdf(TDeck& deck, const TOutputRequests& requests) = 0;
  // COMPARE: the cards whose pictures differ between the deck's script and
  // its COMPARE script, as a compact range ("" when none differ).
  virtual QString CompareRenderedVersions(TDeck& deck) { return QString(); }
  // Before the card loop: whether anything after the loop (among them the
  // build's output requests) reads the cards' pictures from the store. When
  // nothing does, the rows stay without pictures and CardDrawn is the only
  // road the pictures take.
  virtual bool NeedsStoredPictures(const TDeck& deck, const TOutputRequests& requests) { return true; }
  // Each finished card as the card loop stores it, in the loop's order: its
  // picture at the deck's resolution and depth, and whether the store kept
  // a copy of it.
  virtual void CardDrawn(TDeck& deck, int card, const QImage& picture, bool stored) {}
  // THREADS: the switches with which the copies write the outputs' files
  // themselves (with their "/OUTPUT=" folder) instead of handing each card
  // over; empty when the cards are handed over. Asked only when no picture
  // needs to be stored.
  virtual QStringList CopyOutputSwitches(const TDeck& deck, const TOutputRequests& requests) { return {}; }
  // Whether copies of the program can write every output that takes the
  // cards as they are drawn (else each card would be handed over to it).
  virtual bool CopiesWriteOutputs(const TDeck& deck) { return true; }
  // After CopyOutputSwitches: the PDF pages the copies paint, if any.
  virtual TCopyPdfParts CopyPdfParts(const TDeck& deck) { return {}; }
  // This process builds a range of cards beside copies that write their own
  // files: its outputs encode on `workers` threads, its share of the
  // processors, and its files wait with the copies' until the build has
  // succeeded.
  virtual void BuildBesideCopies(int workers) {}
  // No copy starts after all: the outputs of the cards still to come encode
  // on `workers` threads and their files are written in place at once, as
  // one process writes them; the files already waiting are put in place
  // after the build as before.
  virtual void BuildAlone(int workers) {}
  // A copy that wrote the files of cards first..last ended; `lines` are its
  // log lines about outputs, saved or not.
  virtual void CopyWroteCards(TDeck& deck, int first, int last, const QStringList& lines) {}
};

// The file a DISPLAY sheet is written to: every "§" of the request's file
// name becomes the sheet number (from 1) and every "#" the number of cards
// on the sheet. Without "§" every sheet of the request goes to one file.
QString DisplaySheetFileName(const QString& file, int sheet, int cards);

// Writes nothing; it only creates the drawing bitmaps so that a build can run.
class TNullBuildOutputs : public IBuildOutputs {
 public:
  void SetupLayout(TLineContext& ctx) override;
  void SaveSheet(TLineContext&, TDrawBitmap&, const QString&, int, int, const TDisplayData&, QChar) override {}
  void RunSavePages(TDeck&, TBuildRun&) override {}
  bool SaveToPdf(TLineContext&, const QString&, const QString&, const QString&, const TPDFData&) override {
    return false;
  }
  bool CreateAnimatedGif(TDeck&, const QString&) override { return false; }
  void RunMergePdf(TDeck&, const TOutputRequests&) override {}
  void RunModulePdf(TDeck&, const TOutputRequests&) override {}
};
