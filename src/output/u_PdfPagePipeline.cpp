#include "output/u_PdfPagePipeline.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_TLog.h"
#include "platform/FinishedFile.h"

TPdfPagePipeline::TPdfPagePipeline(const TPdfRequest& request, const QString& file) : request_(request), target_(file) {
  // A copy building part of a deck keeps to its share of the processors.
  SetWorkers(IsPartBuildCopy() ? PartBuildWorkers() : std::max(1, int(std::thread::hardware_concurrency())));
}

void TPdfPagePipeline::SetWorkers(int workers) {
  workers = std::max(workers, 1);
  // A part in flight per worker: the loop waits for the oldest beyond that.
  window_ = size_t(workers);
  jpegPool_.setMaxThreadCount(workers);
}

qint64 TPdfPagePipeline::HeldBudget() const {
  // A few parts of large cards per worker, within a bound whatever the processor count.
  constexpr qint64 kPerWorker = qint64(48) << 20;
  constexpr qint64 kMost = qint64(512) << 20;
  return std::min(kMost, kPerWorker * qint64(window_));
}

TPdfPagePipeline::~TPdfPagePipeline() {
  Reset();
}

void TPdfPagePipeline::Reset() {
  while (!inFlight_.empty()) FinishOldest();
  jpegPool_.waitForDone();
  jpegsAhead_.clear();
  wholePictures_.clear();
  parts_.clear();
  partOfCard_.clear();
  held_.clear();
  heldBytes_ = 0;
  lastKey_ = 0;
  pages_.reset();
  cards_.clear();
  taking_ = tookAny_ = broken_ = lost_ = inOrder_ = copy_ = false;
  painted_ = true;
  copyFolder_.clear();
  copyParts_.reset();
}

void TPdfPagePipeline::Begin(TLineContext& ctx, const TPageLayout& layout, bool layoutOk) {
  TDeck& deck = ctx.Deck();
  Reset();
  TDMData* store = deck.Store();
  const bool compare = deck.Page.PrintCompare && !deck.Page.CompareFile.isEmpty();
  // A copy building part of a deck paints only when the process that
  // started it said where; its range is the one the store shows.
  copy_ = IsPartBuildCopy();
  copyFolder_ = PdfPartsFolder();
  if (copy_ && copyFolder_.isEmpty()) return;
  if (!layoutOk || request_.PdfA || !store ||
      (!copy_ && (!store->FilterRange().isEmpty() || !deck.Script.RenderRange.isEmpty())) || compare ||
      !layout.Setup().Header.IsEmpty() || !layout.Setup().Footer.IsEmpty() || deck.FirstCard != 1 ||
      deck.LastCard < 1)
    return;
  if (!copy_ && !QDir().mkpath(QFileInfo(target_).absolutePath())) return;
  options_ = PdfOptions(request_, deck.Geometry.Dpi);
  for (int card = deck.FirstCard; card <= deck.LastCard; ++card) cards_.append(card);
  pages_.emplace(layout, layout.Paginate(cards_), TCardImageSource());
  pages_->SetOptions(PdfPaintOptions(options_));
  const TPagePlan& plan = pages_->Plan();
  partOfCard_.assign(size_t(cards_.size()), -1);
  for (int first = 1; first <= plan.PageCount(); first += kPdfPagesPerPart) {
    TPart part;
    part.FirstPage = first;
    part.LastPage = std::min(plan.PageCount(), first + kPdfPagesPerPart - 1);
    for (int page = part.FirstPage; page <= part.LastPage; ++page)
      for (int card : plan.Pages[page - 1]) {
        partOfCard_[size_t(card - 1)] = int(parts_.size());
        ++part.Waiting;
        part.FirstCard = part.Waiting == 1 ? card : std::min(part.FirstCard, card);
        part.LastCard = std::max(part.LastCard, card);
        // In a copy, a part with a card of another copy is that copy's.
        part.Skipped = part.Skipped || (copy_ && !deck.InRenderRange(card));
      }
    parts_.push_back(std::move(part));
  }
  // Parts that are joined may take their JPEG pictures from the direct
  // encoder; a single part is the file as the writer made it.
  if (parts_.size() > 1) {
    TPagePaintOptions paint = pages_->Options();
    paint.DeferredJpegs = true;
    pages_->SetOptions(paint);
    wholePictures_ = pages_->LargestWholePictures();
  }
  // The pages hold every card once, in order: each part's cards follow one another.
  int next = 1;
  inOrder_ = true;
  for (const QList<int>& page : plan.Pages)
    for (int card : page) inOrder_ = inOrder_ && card == next++;
  inOrder_ = inOrder_ && next == cards_.size() + 1;
  taking_ = !copy_ || inOrder_;
}

bool TPdfPagePipeline::PrepareCopyParts() {
  if (!CopiesMayPaint()) return false;
  copyParts_ =
      std::make_unique<QTemporaryDir>(OwnedTempTemplate(QFileInfo(target_).absolutePath() + u'/', QStringLiteral(".plyvane-pdf")));
  if (copyParts_->isValid()) return true;
  copyParts_.reset();
  return false;
}

QString TPdfPagePipeline::CopyPartsFolder() const {
  return copyParts_ ? copyParts_->path() : QString();
}

QList<int> TPdfPagePipeline::PartLastCards() const {
  QList<int> ends;
  for (const TPart& part : parts_) ends << part.LastCard;
  return ends;
}

QString TPdfPagePipeline::CopyPartFile(const QString& folder, size_t index) {
  return QDir(folder).filePath(QStringLiteral("part-") + QString::number(index + 1) + QStringLiteral(".pdf"));
}

void TPdfPagePipeline::TakeCopyParts(int first, int last) {
  if (!copyParts_ || !taking_) return;
  for (size_t i = 0; i < parts_.size(); ++i) {
    TPart& part = parts_[i];
    if (part.Started || part.FirstCard < first || part.LastCard > last) continue;
    part.Started = true;
    part.Path = CopyPartFile(copyParts_->path(), i);
    painted_ = painted_ && QFileInfo(part.Path).isFile();
    tookAny_ = true;
  }
}

void TPdfPagePipeline::Take(int card, const QImage& picture, bool stored) {
  if (!taking_ || broken_) return;
  // Only cards of the pages, each once, that the store does not keep.
  const int part = card < 1 || card > cards_.size() ? -1 : std::exchange(partOfCard_[size_t(card - 1)], -1);
  if (stored || part < 0 || parts_[size_t(part)].Skipped) {
    // The store keeps what it holds; a card it does not keep is lost to the
    // pages unless they are painted here.
    broken_ = true;
    lost_ = lost_ || !stored;
    return;
  }
  tookAny_ = true;
  // Nothing else reads the picture: it waits for its page as drawn (the
  // card's pixels shared, not packed). The card loop waits while the
  // pictures held pass their budget and a part is being painted.
  QImage held = picture;
  // A picture the card loop handed over again unchanged is a picture of
  // its own, as a stored one would be (one image per card in the file).
  if (held.cacheKey() == lastKey_) held = picture.copy();
  lastKey_ = held.cacheKey();
  held_.insert(card, Hold(card, std::move(held)));
  while (heldBytes_.load() > HeldBudget() && !inFlight_.empty()) FinishOldest();
  // A part starts once its last card is in, whichever order they come in.
  if (--parts_[size_t(part)].Waiting == 0) StartPart(part);
}

TPdfPagePipeline::THeldCard TPdfPagePipeline::Hold(int card, QImage picture) {
  THeldCard held;
  const qint64 bytes = picture.sizeInBytes();
  heldBytes_ += bytes;
  const auto whole = wholePictures_.constFind(card);
  if (whole == wholePictures_.constEnd() || !pages_->DrawsJpegOf(picture, *whole)) {
    held.Picture = std::move(picture);
    return held;
  }
  auto make = std::make_shared<std::packaged_task<TJpegAhead()>>([picture = std::move(picture), bytes, this]() mutable {
    TJpegAhead jpeg;
    jpeg.Size = picture.size();
    jpeg.Bytes = PagePainter::EncodeCardJpeg(picture);
    if (jpeg.Bytes.isEmpty())
      jpeg.Picture = std::move(picture);
    else
      heldBytes_ -= bytes;
    picture = QImage();
    return jpeg;
  });
  held.Jpeg = make->get_future().share();
  jpegPool_.start([make] { (*make)(); });
  // A few JPEGs a worker wait to be made; the loop waits beyond that.
  jpegsAhead_.push_back(held.Jpeg);
  while (!jpegsAhead_.empty() && (jpegsAhead_.size() > 2 * window_ ||
                                  jpegsAhead_.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
    jpegsAhead_.front().wait();
    jpegsAhead_.pop_front();
  }
  return held;
}

void TPdfPagePipeline::StartPart(int index) {
  while (inFlight_.size() >= window_) FinishOldest();
  inFlight_.push_back(size_t(index));
  TPart& part = parts_[size_t(index)];
  part.Started = true;
  if (copy_) {
    // Named by its place, for the process that started this copy.
    part.Path = CopyPartFile(copyFolder_, size_t(index));
  } else {
    part.File = TempFileBeside(target_);
    if (!part.File) {
      painted_ = false;
      return;
    }
    part.File->close();
    part.Path = part.File->fileName();
  }
  // The part's cards, each let go once the last of its places has it.
  auto cards = std::make_shared<QHash<int, THeldCard>>();
  part.Cards = cards;
  const TPagePlan& plan = pages_->Plan();
  for (int page = part.FirstPage; page <= part.LastPage; ++page)
    for (int card : plan.Pages[page - 1]) {
      const auto found = cards->find(card);
      if (found != cards->end()) {
        ++found->Places;
        continue;
      }
      const auto it = held_.find(card);
      if (it == held_.end()) continue;
      it->Places = 1;
      cards->insert(card, std::move(*it));
      held_.erase(it);
    }
  PagePainter painter = *pages_;
  // A place taken: the card is let go once the last of its places has it.
  const auto taken = [cards, held = &heldBytes_](QHash<int, THeldCard>::iterator it) {
    if (--it->Places > 0) return;
    *held -= it->HeldPicture().sizeInBytes();
    cards->erase(it);
  };
  painter.SetCardSource([cards, taken](int card) {
    const auto it = cards->find(card);
    if (it == cards->end()) return QImage();
    const QImage picture = it->HeldPicture();
    taken(it);
    return picture;
  });
  painter.SetCardJpegSource([cards, taken](int card) {
    const auto it = cards->find(card);
    if (it == cards->end() || !it->Jpeg.valid()) return TDeferredJpeg();
    const TJpegAhead& made = it->Jpeg.get();
    if (made.Bytes.isEmpty()) return TDeferredJpeg();
    TDeferredJpeg jpeg{made.Size, made.Bytes};
    taken(it);
    return jpeg;
  });
  part.Painted = std::async(
      std::launch::async,
      [painter = std::move(painter), first = part.FirstPage, last = part.LastPage, options = options_,
       file = part.Path]() mutable { return PaintPdfPart(painter, first, last, options, file); });
}

void TPdfPagePipeline::FinishOldest() {
  TPart& part = parts_[inFlight_.front()];
  inFlight_.pop_front();
  if (part.Painted.valid()) painted_ = part.Painted.get() && painted_;
  // The pictures a failed part left unpainted.
  if (part.Cards) {
    for (const THeldCard& held : std::as_const(*part.Cards)) heldBytes_ -= held.HeldPicture().sizeInBytes();
    part.Cards.reset();
  }
}

void TPdfPagePipeline::Finish() {
  // Parts with cards that were never drawn start now, those places empty;
  // a copy paints every part of its own.
  // A run stopped by a signal paints nothing more.
  if (taking_ && (tookAny_ || copy_) && !broken_ && !StopSignalReceived())
    for (size_t i = 0; i < parts_.size(); ++i)
      if (!parts_[i].Started && !parts_[i].Skipped) StartPart(int(i));
  while (!inFlight_.empty()) FinishOldest();
}

TPdfPagePipeline::TResult TPdfPagePipeline::Save(TDeck& deck, TLog* log) {
  Finish();
  if (lost_) {
    if (log) log->Add(UnableToCreatePdf(target_) + QStringLiteral("\nA card was handed over twice."));
    return TResult::Failed;
  }
  auto fail = [&](const QString& why) {
    if (log) log->Add(UnableToCreatePdf(target_) + (why.isEmpty() ? QString() : u'\n' + why));
    return TResult::Failed;
  };
  // A copy writes its parts or nothing.
  if (copy_) return taking_ && !broken_ && painted_ ? TResult::Parts : fail(QString());
  if (!taking_ || !tookAny_ || broken_) return TResult::NotStreamed;
  // The pages are those of the store's rows as they stand now, at the DPI
  // the parts were painted with.
  if (StoreRowCards(deck) != cards_ || PdfOptions(request_, deck.Geometry.Dpi).Dpi != options_.Dpi)
    return fail(QStringLiteral("The cards changed after their pages were painted."));
  if (!painted_) return fail(QString());
  QString error;
  std::unique_ptr<QTemporaryFile> raw = TempFileBeside(target_, &error);
  if (!raw) return fail(error);
  if (parts_.size() == 1) {
    // One part is the whole file (kept for a second request of it).
    QFile part(parts_.front().Path);
    if (!part.open(QIODevice::ReadOnly) || raw->write(part.readAll()) != part.size()) return fail(raw->errorString());
  } else {
    QStringList files;
    for (const TPart& part : parts_) files << part.Path;
    raw->close();
    if (!JoinPdfParts(files, raw->fileName(), &error)) return fail(error);
  }
  const TOutputResult r = FinishPdfFile(*raw, target_, options_);
  if (!r.Ok) {
    if (log) log->Add(r.Message);
    return TResult::Failed;
  }
  return TResult::Written;
}
