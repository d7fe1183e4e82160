#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QThreadPool>
#include <deque>
#include <future>
#include <memory>
#include <vector>

#include "output/u_ImageFiles.h"

class TDeck;
class TLineContext;

// The per-card picture files of a build (the command line's image switches)
// written while the card loop goes on: each card, as soon as it is stored,
// is encoded and written on a pool of worker threads, a few cards per core
// in flight, the results gathered in card order. The card loop itself keeps
// its one ordered pass.
//
// After the build SaveImages goes over the stored cards as always and takes
// the files written here for the very pictures the rows hold then; a card
// whose row changed after it was drawn (a copy written over it), or that
// was never drawn, is written the usual way. Cards the store's filter or
// COMPARE leaves out are not written early.
class TCardFilePipeline {
 public:
  explicit TCardFilePipeline(const QList<TSaveImagesRequest>& requests);
  // Waits for the files still in flight.
  ~TCardFilePipeline();
  TCardFilePipeline(const TCardFilePipeline&) = delete;
  TCardFilePipeline& operator=(const TCardFilePipeline&) = delete;

  // The requests are all that reads the stored pictures after the build
  // besides what the deck itself asks for (no PDF, print or animated GIF of
  // the command line).
  void SetSoleReader(bool sole) { soleReader_ = sole; }
  // Since Begin: the sole reader, and every request takes the cards as drawn.
  bool TakesEveryRead() const;

  // At the start of a build, with the validated deck: file names and writers.
  void Begin(TLineContext& ctx);
  // A card as the card loop stored it (`stored`: the store kept a copy, the
  // current row's).
  void Take(TDeck& deck, int card, const QImage& picture, bool stored);
  // THREADS: the command-line switches with which a copy writes these
  // files itself, into a hidden folder beside them ("/OUTPUT="), from where
  // they are moved into place once their copy has ended well: a build that
  // fails writes nothing. Empty when that folder cannot be made.
  QStringList CopySwitches();
  // A copy wrote the files of cards first..last; `lines` are its log lines
  // about outputs. A file without its saved line failed, with the copy's
  // line that names it or, without one, the usual message.
  void TakeCopyLines(int first, int last, const QStringList& lines);
  // Once the build has succeeded: the files the copies wrote go into place.
  void MoveCopiedFiles();
  // Waits for every file in flight.
  void Finish();
  // The threads that encode the files (one per processor unless told).
  void SetWorkers(int workers);
  // This process builds cards beside copies that write their files (after
  // CopySwitches): its own files wait with theirs until MoveCopiedFiles.
  void StageBesideCopies();
  // No copies after all: the files of the cards still to come go straight
  // to their names (a rename each at the end of a large deck is time the
  // build would wait for); those already staged wait for MoveCopiedFiles.
  void WriteInPlace() { staged_ = false; }
  // What was written for the request (the one with equal fields); null
  // when the request is not one of these.
  const TCardFilesDone* Done(const TSaveImagesRequest& request) const;

 private:
  struct TRequest {
    TSaveImagesRequest Request;
    TImageFileNames Names;
    TCardFileWriter Writer;
    bool SharesNames = false;
    bool Taking = false;
    TCardFilesDone Done;
  };
  struct TInFlight {
    int Request = 0;
    int Card = 0;
    TCardFileDone File;
    std::future<QString> Error;
  };
  void FinishOldest();

  std::vector<TRequest> requests_;
  std::deque<TInFlight> inFlight_;
  size_t window_ = 2;
  int firstCard_ = 1;
  int lastCard_ = 0;
  bool soleReader_ = false;
  std::unique_ptr<QTemporaryDir> copyFolder_;
  struct TCopiedFile {
    size_t Request = 0;
    int Card = 0;
    QString Written;  // in the copies' folder
  };
  std::vector<TCopiedFile> copied_;
  bool staged_ = false;
  QThreadPool pool_;
};
