#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThreadPool>
#include <atomic>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "output/PageOutput.h"
#include "output/u_TBuildOutputs.h"

class TDeck;
class TLineContext;
class TLog;

// The pages of the command line's PDF painted while the cards are drawn.
// Each card, as the card loop hands it over, waits for its page as drawn
// (nothing else reads it, so it is neither packed nor copied); with JPEG
// pictures its JPEG is made at once on a pool and the pixels let go, so that
// only the bytes wait. As soon as every card of a part (a few pages) is in,
// the part is painted into a PDF file of its own on a thread of its own, a
// few parts at a time. After the build the parts are joined into the PDF file:
// the pages and bytes the same as painted from the card store, without the
// store keeping every card until the end.
//
// The pages must be known before the first card for that: it takes the
// cards only for the whole deck in one pass with no store filter (no
// "/RANGE=", DUPLEX or FOLD), no header or footer texts (they read the
// deck's values as they stand after the build) and no PDF/A (one writer).
//
// THREADS: when the parts' cards follow one another, each copy of the
// program builds the cards of whole parts and paints those parts into a
// folder of this pipeline's (PLYVANE_PDF_PARTS in the copy's environment);
// this process joins them as it joins its own.
class TPdfPagePipeline {
 public:
  // `file`: the PDF file to be written (its parts wait beside it).
  TPdfPagePipeline(const TPdfRequest& request, const QString& file);
  // Waits for the work still in flight.
  ~TPdfPagePipeline();
  TPdfPagePipeline(const TPdfPagePipeline&) = delete;
  TPdfPagePipeline& operator=(const TPdfPagePipeline&) = delete;

  // The file is all that reads the stored pictures after the build besides
  // what else takes them as drawn.
  void SetSoleReader(bool sole) { soleReader_ = sole; }
  // Since Begin: the sole reader, and the pages are known.
  bool TakesEveryRead() const { return soleReader_ && taking_; }

  // At the start of a build, with the deck's page layout.
  void Begin(TLineContext& ctx, const TPageLayout& layout, bool layoutOk);
  // A card as the card loop drew it; `stored`: the store kept a copy (the
  // file is then written from the store as always).
  void Take(int card, const QImage& picture, bool stored);
  // Starts the parts still waiting and waits for every part.
  void Finish();
  // The parts painted at a time (one per processor unless told).
  void SetWorkers(int workers);

  // Since Begin: copies of the program may paint the parts (each part's
  // cards follow one another, and the parts the cards in order).
  bool CopiesMayPaint() const { return TakesEveryRead() && inOrder_ && !copy_; }
  // A folder for the copies' parts; false when it cannot be made.
  bool PrepareCopyParts();
  // The folder and where each part's cards end, once prepared.
  QString CopyPartsFolder() const;
  QList<int> PartLastCards() const;
  // A copy's part file, by the part's index.
  static QString CopyPartFile(const QString& folder, size_t index);
  // A copy that built cards first..last ended well: the parts of those
  // cards are the files it painted.
  void TakeCopyParts(int first, int last);

  // Parts: a copy of the program painted its parts for the process that
  // started it, and writes no file of its own.
  enum class TResult { NotStreamed, Written, Failed, Parts };
  // Writes the PDF file from the parts when they hold the pages the store's
  // rows give now; NotStreamed when the parts were not painted (write it
  // from the store). Failures are logged with the usual message.
  TResult Save(TDeck& deck, TLog* log);

 private:
  // A card's JPEG made on the pool before its page: the picture is let go
  // once the bytes are in, and kept only when they could not be made.
  struct TJpegAhead {
    QSize Size;
    QByteArray Bytes;
    QImage Picture;
  };
  struct THeldCard {
    QImage Picture;                       // as drawn, without a JPEG made ahead
    std::shared_future<TJpegAhead> Jpeg;  // else its JPEG, being made
    int Places = 0;  // on the part's pages not yet painted
    // The picture while held (none once a JPEG was made of it).
    QImage HeldPicture() const { return Jpeg.valid() ? Jpeg.get().Picture : Picture; }
  };
  struct TPart {
    int FirstPage = 0;
    int LastPage = 0;
    int FirstCard = 0;
    int LastCard = 0;
    int Waiting = 0;  // its cards not yet in
    bool Started = false;
    bool Skipped = false;  // in a copy: a part of another copy's cards
    QString Path;          // the painted part
    std::unique_ptr<QTemporaryFile> File;
    std::future<bool> Painted;
    // Its cards' pictures not yet on a page (let go by the painter).
    std::shared_ptr<QHash<int, THeldCard>> Cards;
  };
  // The bytes of pictures held beyond which the card loop waits for the
  // oldest part being painted.
  qint64 HeldBudget() const;
  void StartPart(int index);
  // The card's JPEG, made on the pool when its page takes the JPEG of the
  // picture as drawn; the picture is then let go as soon as it is made.
  THeldCard Hold(int card, QImage picture);
  void FinishOldest();
  void Reset();

  TPdfRequest request_;
  TPdfOptions options_;
  bool soleReader_ = false;
  bool taking_ = false;
  bool tookAny_ = false;
  bool broken_ = false;  // the store writes the file
  bool lost_ = false;    // a card came that neither the parts nor the store hold
  bool painted_ = true;
  bool inOrder_ = false;  // the pages hold the cards in order
  bool copy_ = false;     // this process is a copy that paints parts for another
  QString copyFolder_;    // in a copy: where its parts go
  std::unique_ptr<QTemporaryDir> copyParts_;  // the copies' parts, in the process that started them
  QString target_;  // a file beside which the parts wait
  QList<int> cards_;
  std::optional<PagePainter> pages_;
  std::vector<TPart> parts_;
  std::vector<int> partOfCard_;  // the part of card n at n - 1
  std::deque<size_t> inFlight_;
  size_t window_ = 2;
  // Each card's picture until its part starts, then until its page is painted.
  QHash<int, THeldCard> held_;
  // Of the pictures held here, by the parts and by the JPEGs being made.
  std::atomic<qint64> heldBytes_{0};
  qint64 lastKey_ = 0;  // the last picture taken
  // The largest picture of each card whose JPEG its pages take as drawn.
  QHash<int, QSize> wholePictures_;
  // The JPEGs being made, oldest first: the loop waits beyond a few per worker.
  std::deque<std::shared_future<TJpegAhead>> jpegsAhead_;
  QThreadPool jpegPool_;  // last: waited for before the rest goes
};
