#include "u_DirectivePreview.h"

#include <QDir>
#include <QRegularExpression>
#include <memory>
#include <optional>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_BuildGuard.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_TLog.h"
#include "platform/u_HeadlessUiHost.h"
#include "playtest/model/u_TTableModel.h"

void TDirectivePreview::SetScript(const QStringList& lines, const QString& folder, int lineIndex) {
  lines_ = lines;
  folder_ = folder;
  lineIndex_ = lineIndex;
}

namespace {

// The virtual table's deck and records, put back when it goes (a preview's
// validation takes the table for its own deck).
class TTableRecordsKept {
 public:
  TTableRecordsKept()
      : deck_(ProgramTable().Deck()),
        decks_(ProgramTable().DeckInfos),
        tokens_(ProgramTable().TokenInfos),
        draws_(ProgramTable().DrawInfos) {}
  ~TTableRecordsKept() {
    TTableModel& table = ProgramTable();
    table.SetDeck(deck_);
    table.DeckInfos = decks_;
    table.TokenInfos = tokens_;
    table.DrawInfos = draws_;
  }
  TTableRecordsKept(const TTableRecordsKept&) = delete;
  TTableRecordsKept& operator=(const TTableRecordsKept&) = delete;

 private:
  TDeck* deck_;
  decltype(TTableModel::DeckInfos) decks_;
  decltype(TTableModel::TokenInfos) tokens_;
  decltype(TTableModel::DrawInfos) draws_;
};

// The first and last card a RENDER line names (0 when not a plain number);
// false for any other line.
bool RenderLineCards(const QString& line, int& first, int& last) {
  if (line.section(QLatin1Char('='), 0, 0).trimmed().toUpper() != QLatin1String("RENDER")) return false;
  const QStringList params = line.section(QLatin1Char('='), 1).split(QLatin1Char(','));
  if (!TryStrToInt(params.value(0).trimmed(), first)) first = 0;
  if (!TryStrToInt(params.value(1).trimmed(), last)) last = 0;
  return true;
}

}  // namespace

bool TDirectivePreview::Render(const QString& line) {
  abandoned_ = false;
  // A RENDER line draws nothing itself: the first card of its range is shown.
  int renderFirst = 0, renderLast = 0;
  const bool render = RenderLineCards(line, renderFirst, renderLast);
  const int card = card_;
  if (render && renderFirst > 0) card_ = renderFirst;
  RenderCard(line, !render);
  card_ = card;
  // Cards past the deck's last one are said at once (a build leaves them out).
  if (render && cardsCount_ > 0) {
    QStringList past;
    for (int n : {renderFirst, renderLast})
      if (n > cardsCount_ && !past.contains(QString::number(n))) past.append(QString::number(n));
    if (past.size() == 1)
      messages_.append(QStringLiteral("Card %1 is past the last card of the deck (%2).").arg(past[0]).arg(cardsCount_));
    else if (past.size() == 2)
      messages_.append(QStringLiteral("Cards %1 and %2 are past the last card of the deck (%3).")
                           .arg(past[0], past[1])
                           .arg(cardsCount_));
  }
  return lineValid_;
}

bool TDirectivePreview::RenderScript() {
  abandoned_ = false;
  rendered_ = lines_;
  Run(rendered_, 0, true);
  return !card_image_.isNull();
}

void TDirectivePreview::RenderCard(const QString& line, bool alone) {
  rendered_ = lines_;
  if (lineIndex_ >= 0 && lineIndex_ < rendered_.size())
    rendered_[lineIndex_] = line;
  else
    rendered_.append(line);
  const int lineNumber = lineIndex_ >= 0 && lineIndex_ < lines_.size() ? lineIndex_ + 1 : int(rendered_.size());
  Run(rendered_, lineNumber, true);
  // The script around the line gives no card (a linked file not reached
  // yet, a mistake elsewhere, no CARDS line): a line that reads no labels
  // or expressions is drawn at once on a card of the script's size, alone.
  if (alone && !abandoned_ && card_image_.isNull() && !line.contains(QLatin1Char('[')) &&
      !line.contains(QLatin1Char('{'))) {
    QStringList alone{QStringLiteral("CARDS=1")};
    for (const QString& l : lines_) {
      const QString key = l.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
      if (key == QLatin1String("CARDSIZE") || key == QLatin1String("DPI") || key == QLatin1String("UNIT"))
        alone.append(l);
    }
    alone.append(line);
    const QStringList whole = messages_;
    Run(alone, int(alone.size()), false);
    // What the whole script reported stays shown beside the picture.
    if (!card_image_.isNull()) messages_ = whole;
  }
}

void TDirectivePreview::Abandon() {
  if (!running_) return;
  abandoned_ = true;
  running_->Status().SetBuilding(false);
}

void TDirectivePreview::Run(const QStringList& script, int lineNumber, bool keepMessages) {
  card_image_ = QImage();
  lineValid_ = false;
  // A build runs (this preview was asked for from inside its events): the
  // card is drawn once it has ended, never inside it. A run waiting for the
  // user is the exception (a validation for the input dialog's answers, the
  // visual editor for its edits): the preview of its window draws its card
  // meanwhile, on this deck of its own, and the waiting run gets back its
  // files and the table's records as they were.
  const bool waiting = TBuildGuard::WaitingForUser();
  if (TBuildGuard::BuildRunning() && !waiting) return;
  std::optional<TRunFilesKept> keptFiles;
  std::optional<TTableRecordsKept> keptRecords;
  if (waiting) {
    keptFiles.emplace();
    keptRecords.emplace();
  }
  const TBuildGuard guard;
  TLog log;
  TLogLinesList shown;
  log.SetLines(&shown);
  THeadlessUiHost host;
  host.SetLog(&log);
  IUiHost* previous = &UiHost();
  SetUiHost(&host);
  // A deck of its own with a store in memory: the user's deck and its cards stay as they are.
  std::unique_ptr<TDeck> deck = TDeck::CreateNew(std::make_unique<TDMData>(0, QString(), TDMDataSettings{}));
  const QString folder = folder_.isEmpty() ? QDir::tempPath() : folder_;
  deck->SetFileName(folder + QStringLiteral("/preview.voz"));
  deck->SetWorkFolder(folder);
  deck->SetInputAnswersFile(answersFile_);
  TEngine engine(&log);
  TUiHostBuildEvents events(host);
  engine.SetBuildEvents(&events);
  engine.SetDraft(true);
  running_ = deck.get();
  engine.ValidateDeck(*deck, script.join(QLatin1Char('\n')));
  // What validation said stays beside the picture; the build starts a log of its own.
  const QStringList said = shown.Lines();
  if (keepMessages) {
    messages_ = said;
    cardWidthCm_ = deck->Geometry.CardWidth;
    cardHeightCm_ = deck->Geometry.CardHeight;
    unit_ = deck->DeckUnit();
    labelNames_ = deck->Values().LabelNames.ToQStringList();
    labelValues_ = deck->Values().LabelValues.ToQStringList();
    cardsCount_ = deck->Validated ? deck->Script.CardsCount : 0;
  }
  lineValid_ = deck->Validated && said.filter(QRegularExpression(QStringLiteral("^%1: ").arg(lineNumber))).isEmpty();
  card_image_ = QImage();
  // Abandoned while validating: the build would start the deck again.
  if (deck->Validated && !abandoned_) {
    deck->SetFirstCard(card_);
    deck->SetLastCard(card_);
    engine.BuildDeck(*deck);
    TDMData* store = deck->Store();
    // An abandoned preview draws nothing: its card is not the line's.
    if (!deck->Status().BuildCompleted()) store = nullptr;
    if (store && store->LocateCard(std::max(1, card_))) card_image_ = store->CardImage();
    // Drawn alone, the line is the only card there is.
    if (card_image_.isNull() && !keepMessages && store && store->LocateCard(1)) card_image_ = store->CardImage();
  }
  lineValid_ = lineValid_ && !card_image_.isNull();
  running_ = nullptr;
  SetUiHost(previous);
}
