#include "output/u_CardFilePipeline.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <QFile>
#include <QSet>
#include <thread>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "platform/FinishedFile.h"
#include "foundation/u_Function_Range.h"

namespace {

bool SameRequest(const TSaveImagesRequest& a, const TSaveImagesRequest& b) {
  return a.Path == b.Path && a.PngTransparency == b.PngTransparency && a.NameLabel == b.NameLabel &&
         a.Sequential == b.Sequential && a.Format == b.Format && a.OutputFolder == b.OutputFolder;
}

}  // namespace

TCardFilePipeline::TCardFilePipeline(const QList<TSaveImagesRequest>& requests) {
  for (const TSaveImagesRequest& request : requests) {
    if (std::any_of(requests_.begin(), requests_.end(),
                    [&](const TRequest& r) { return SameRequest(r.Request, request); }))
      continue;
    requests_.emplace_back();
    requests_.back().Request = request;
  }
  // Two formats of one extension (the TIFF kinds) write the same files one
  // after the other, the last one staying: those are written after the build.
  for (TRequest& r : requests_)
    r.SharesNames = std::count_if(requests_.begin(), requests_.end(), [&](const TRequest& other) {
                      return ImageFormatExtension(other.Request.Format) == ImageFormatExtension(r.Request.Format);
                    }) > 1;
  // One worker per core beside the card loop; a copy building part of a
  // deck runs beside its siblings and keeps to its share of the processors.
  const int cores = std::max(1, int(std::thread::hardware_concurrency()));
  SetWorkers(IsPartBuildCopy() ? PartBuildWorkers() : cores);
}

void TCardFilePipeline::StageBesideCopies() {
  staged_ = copyFolder_ != nullptr;
}

void TCardFilePipeline::SetWorkers(int workers) {
  workers = std::max(workers, 1);
  pool_.setMaxThreadCount(workers);
  // A few cards per worker in flight: enough to keep them busy while the
  // loop draws, few enough that memory does not grow with the deck.
  window_ = size_t(workers) * 2;
}

TCardFilePipeline::~TCardFilePipeline() {
  Finish();
}

void TCardFilePipeline::Begin(TLineContext& ctx) {
  TDeck& deck = ctx.Deck();
  Finish();
  copied_.clear();
  staged_ = false;
  firstCard_ = deck.FirstCard;
  lastCard_ = deck.LastCard;
  // COMPARE keeps only the cards that differ, decided after the loop.
  const bool compare = deck.Page.PrintCompare && !deck.Page.CompareFile.isEmpty();
  for (TRequest& r : requests_) {
    r.Done.clear();
    // Sequential numbers follow the store's rows, known after the loop; a
    // folder that cannot be made is reported by SaveImages.
    r.Taking = !compare && !r.Request.Sequential && !r.SharesNames && r.Names.Prepare(ctx, r.Request, nullptr);
    if (r.Taking) r.Writer = CardFileWriter(ctx, r.Request);
  }
}

bool TCardFilePipeline::TakesEveryRead() const {
  return soleReader_ && !requests_.empty() &&
         std::all_of(requests_.begin(), requests_.end(), [](const TRequest& r) { return r.Taking; });
}

void TCardFilePipeline::Take(TDeck& deck, int card, const QImage& picture, bool stored) {
  if (card < firstCard_ || card > lastCard_) return;
  TDMData* store = deck.Store();
  if (!store) return;
  const QString& filter = store->FilterRange();
  if (!filter.isEmpty() && !IsCardInRange(filter, card, deck.Script.DeckSize)) return;
  TCardFileDone file;
  file.Stored = stored;
  if (stored) file.Fingerprint = StoredPictureFingerprint(store->CardImageBytes());
  for (size_t i = 0; i < requests_.size(); ++i) {
    const TRequest& r = requests_[i];
    if (!r.Taking) continue;
    while (inFlight_.size() >= window_) FinishOldest();
    file.Name = r.Names.Name(card);
    // Beside copies, the file waits with theirs until the build has succeeded.
    const QString written = staged_ ? copyFolder_->path() + file.Name.mid(r.Names.Folder().size()) : file.Name;
    if (staged_) copied_.push_back({i, card, written});
    auto task = std::make_shared<std::packaged_task<QString()>>(
        [writer = &r.Writer, picture, written, name = file.Name] {
          return writer->Write(picture, written).replace(written, name);
        });
    inFlight_.push_back({int(i), card, file, task->get_future()});
    pool_.start([task] { (*task)(); });
  }
}

QStringList TCardFilePipeline::CopySwitches() {
  static const char* const kSwitches[] = {"/CREATEBMP", "/CREATEJPG", "/CREATEPNG",
                                          "/CREATEGIF", "/CREATETIF", "/CREATETIFCMYK"};
  QStringList switches;
  if (!TakesEveryRead()) return switches;
  // The requests of one command line share one folder.
  const QString folder = requests_.front().Names.Folder();
  for (const TRequest& r : requests_) {
    if (r.Names.Folder() != folder) return {};
    switches << QLatin1String(kSwitches[int(r.Request.Format)]);
  }
  // Beside the files, so that moving one into place is a rename.
  RemoveOrphanedParts(folder);
  copyFolder_ = std::make_unique<QTemporaryDir>(OwnedTempTemplate(folder + u'/', QStringLiteral(".plyvane-cards")));
  if (!copyFolder_->isValid()) {
    copyFolder_.reset();
    return {};
  }
  const TSaveImagesRequest& first = requests_.front().Request;
  if (!first.PngTransparency.isEmpty()) switches << QStringLiteral("/PNGTRANS=") + first.PngTransparency;
  if (!first.NameLabel.isEmpty()) switches << QStringLiteral("/NAME=") + first.NameLabel;
  switches << QStringLiteral("/OUTPUT=") + copyFolder_->path() + u'/';
  return switches;
}

void TCardFilePipeline::TakeCopyLines(int first, int last, const QStringList& lines) {
  if (!copyFolder_) return;
  QSet<QString> saved;
  QStringList failures;
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1String("...<")) && line.endsWith(QLatin1String("> saved.")))
      saved.insert(line.mid(4, line.size() - 12));
    else
      failures << line;
  }
  for (size_t i = 0; i < requests_.size(); ++i) {
    TRequest& r = requests_[i];
    const QString& folder = r.Names.Folder();
    for (int card = std::max(first, firstCard_); card <= std::min(last, lastCard_); ++card) {
      TCardFileDone file;
      file.Name = r.Names.Name(card);
      const QString written = copyFolder_->path() + file.Name.mid(folder.size());
      if (!saved.contains(written)) {
        const auto named = std::find_if(failures.cbegin(), failures.cend(),
                                        [&](const QString& line) { return line.contains(written); });
        file.Error = named != failures.cend() ? QString(*named).replace(written, file.Name)
                                              : QStringLiteral("Unable to create <") + file.Name + u'>';
      } else {
        copied_.push_back({i, card, written});
      }
      r.Done.insert(card, file);
    }
  }
}

void TCardFilePipeline::MoveCopiedFiles() {
  for (const TCopiedFile& f : copied_) {
    TCardFileDone& file = requests_[f.Request].Done[f.Card];
    if (!file.Error.isEmpty()) continue;
    // A rename within one folder replaces the old file at once.
    if (std::rename(QFile::encodeName(f.Written).constData(), QFile::encodeName(file.Name).constData()) != 0)
      file.Error = QStringLiteral("Unable to create <") + file.Name + u'>';
  }
  copied_.clear();
}

void TCardFilePipeline::FinishOldest() {
  TInFlight oldest = std::move(inFlight_.front());
  inFlight_.pop_front();
  oldest.File.Error = oldest.Error.get();
  requests_[size_t(oldest.Request)].Done.insert(oldest.Card, oldest.File);
}

void TCardFilePipeline::Finish() {
  while (!inFlight_.empty()) FinishOldest();
}

const TCardFilesDone* TCardFilePipeline::Done(const TSaveImagesRequest& request) const {
  for (const TRequest& r : requests_)
    if (SameRequest(r.Request, request)) return &r.Done;
  return nullptr;
}
