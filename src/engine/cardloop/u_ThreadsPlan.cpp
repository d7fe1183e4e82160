// THREADS: how many processes build the deck, decided from what was measured.
#include "engine/cardloop/u_ThreadsPlan.h"

#include <algorithm>
#include <limits>

namespace {

// A process that reached its first card within this long of its start was
// started for this build: that wall time is what a copy's start takes.
constexpr double kStartedForThisBuildSeconds = 5.0;

QString CopiesOutcome(int copies) {
  return copies == 1 ? QStringLiteral("the cards are built in this process")
                     : QString::number(copies) + QStringLiteral(" copies of the program");
}

// Where the copies write their own files, this process builds a range too.
QString ProcessesOutcome(int processes) {
  return processes == 1 ? CopiesOutcome(1)
                        : QStringLiteral("this process and ") + QString::number(processes - 1) +
                              (processes == 2 ? QStringLiteral(" copy") : QStringLiteral(" copies")) +
                              QStringLiteral(" of the program");
}

// The line that leaves the PDF's pages to one process, where ranges that
// end where its parts end leave one process all the cards, or nearly all
// (whatever a card and a copy's start cost); empty where they do not.
QString OneProcessPaintsLine(const QString& threads, const QList<TCardSpan>& split, int cards,
                             const QList<int>& ends) {
  const QString painted = threads + QStringLiteral(": the PDF's pages are painted by whole parts, ");
  if (split.size() == 1) return painted + CopiesOutcome(1);
  if (ProcessesTheRangesLetPay(int(split.size()), cards, ends) > 1) return QString();
  const auto longest = std::max_element(split.cbegin(), split.cend(), [](const TCardSpan& a, const TCardSpan& b) {
    return a.Last - a.First < b.Last - b.First;
  });
  return painted + QStringLiteral("cards ") + QString::number(longest->First) + u'-' +
         QString::number(longest->Last) + QStringLiteral(" by one process, ") + CopiesOutcome(1);
}

// What a copy takes before its first card: the wall time since this
// process started, where it started for this build, else the processor
// time it has spent; the larger of the two.
double CopyStartFrom(const TThreadsFacts& facts) {
  if (facts.CopyStartMsGiven) return std::max(*facts.CopyStartMsGiven, 0) / 1000.0;
  const double cpu = facts.Weighed->StartCpuSeconds, wall = facts.Weighed->StartWallSeconds;
  return wall > 0 && wall <= kStartedForThisBuildSeconds ? std::max(cpu, wall) : cpu;
}

}  // namespace

bool ThreadsAsked(int requested, int cards, bool isCopy) {
  return requested != 1 && cards >= 1 && !isCopy;
}

QString ThreadsTooManyCopiesLine() {
  return QStringLiteral("THREADS: too many copies of the program, the cards are built in this process");
}

TThreadsPlan PlanThreads(const TThreadsFacts& facts) {
  TThreadsPlan plan;
  if (!ThreadsAsked(facts.Requested, facts.Cards, facts.IsCopy) || facts.LogsBuildLog) return plan;
  const int cards = facts.Cards;
  const QString threads = QStringLiteral("THREADS ") + QString::number(facts.Requested);
  int count = ClampedThreadCount(facts.Requested, cards);
  if (count != facts.Requested)
    plan.Lines << threads + QStringLiteral(" for ") + QString::number(cards) +
                      (cards == 1 ? QStringLiteral(" card: ") : QStringLiteral(" cards: ")) + CopiesOutcome(count);
  if (count == 1) return plan;
  // Outputs that take each card as it is drawn and that the copies cannot
  // write would have every card handed over as a bitmap: more work than the
  // copies save. They are painted on every processor while this process draws.
  if (facts.RowsWithoutPictures && !facts.CopiesWriteOutputs) {
    plan.Lines << threads + QStringLiteral(": the PDF is painted while the cards are drawn, ") + CopiesOutcome(1);
    return plan;
  }
  // Each copy writes its cards' files itself when nothing needs the
  // pictures here; those that paint the PDF's pages build whole parts. A
  // split that leaves one process all the cards stays so with fewer copies:
  // the machine's load is not looked at.
  if (facts.RowsWithoutPictures && !facts.CopyOutputs) {
    plan.Step = TThreadsStep::AskCopyOutputs;
    return plan;
  }
  const bool writing = facts.RowsWithoutPictures && facts.CopyOutputs->Switches;
  const QList<int> ends = writing ? facts.CopyOutputs->PdfPartEnds : QList<int>();
  if (!ends.isEmpty()) {
    if (QString line = OneProcessPaintsLine(threads, ThreadRanges(cards, count, ends), cards, ends); !line.isEmpty()) {
      plan.Lines << line;
      return plan;
    }
  }
  // Copies beyond the free processors wait for one another: on a busy
  // machine they would cost more than building the cards here.
  if (!facts.FreeCoresGiven && !facts.Processors) {
    plan.Step = TThreadsStep::CountProcessors;
    return plan;
  }
  const int free = facts.FreeCoresGiven
                       ? std::max(*facts.FreeCoresGiven, 1)
                       : FreeCores(facts.Processors->Count, facts.Processors->Load, facts.Processors->RunningNow);
  if (count > free) {
    count = free;
    plan.Lines << threads + QStringLiteral(": ") + QString::number(free) +
                      (free == 1 ? QStringLiteral(" processor is") : QStringLiteral(" processors are")) +
                      QStringLiteral(" free, ") + CopiesOutcome(count);
    if (count == 1) return plan;
  }
  // A copy that writes its own files draws on one processor and encodes on
  // another: copies beyond half the free processors only wait for them.
  if (const int writers = std::max(1, free / 2); writing && count > writers) {
    count = writers;
    plan.Lines << threads + QStringLiteral(": ") + QString::number(free) +
                      QStringLiteral(" processors are free, two for each process that writes its own files: ") +
                      ProcessesOutcome(count);
    if (count == 1) return plan;
  }
  QList<TCardSpan> spans = ThreadRanges(cards, count, ends);
  if (!ends.isEmpty()) {
    if (QString line = OneProcessPaintsLine(threads, spans, cards, ends); !line.isEmpty()) {
      plan.Lines << line;
      return plan;
    }
  }
  // A copy paints whole pages of the PDF: a deck of few pages has fewer copies.
  if (spans.size() < count)
    plan.Lines << threads + QStringLiteral(": the PDF's pages are painted by whole parts, ") +
                      ProcessesOutcome(int(spans.size()));
  if (!facts.MayStartCopy) {
    plan.Lines << ThreadsTooManyCopiesLine();
    return plan;
  }
  if (!facts.ScriptSaved) {
    plan.Lines << QStringLiteral("THREADS: the script is not saved, the cards are built in this process");
    return plan;
  }
  if (facts.StoreLoaded) {
    plan.Lines << QStringLiteral(
        "THREADS: the cards are drawn over a loaded store, the cards are built in this process");
    return plan;
  }
  plan.Spans = spans;
  // A copy that writes its own files needs nothing from this process: this
  // one builds the first range itself while the copies build the others.
  plan.BuildsFirstRange = writing && facts.CanBuildHere;
  plan.Step = TThreadsStep::StartCopies;
  // Its first cards, drawn before any copy starts, tell what a card costs
  // against what starting a copy costs, and whether the state they leave
  // changes card by card (unless the canvas is drawn again for some cards:
  // every range then runs the whole loop). Where the copies build every
  // range, the first cards drawn silently tell the latter.
  if (facts.CanvasDrawnAgain) return plan;
  if (plan.BuildsFirstRange && !facts.Weighed) {
    plan.Step = TThreadsStep::Weigh;
    return plan;
  }
  if (!plan.BuildsFirstRange && !facts.StateCrossesCards && cards > kProbedCards) {
    plan.Step = TThreadsStep::Probe;
    return plan;
  }
  if (facts.StateCrossesCards.value_or(false)) {
    plan.Lines << threads + QStringLiteral(": each card leaves the next ones a state of its own, ") + CopiesOutcome(1);
    plan.Step = plan.BuildsFirstRange ? TThreadsStep::BuildRestHere : TThreadsStep::BuildHere;
    plan.Spans.clear();
    return plan;
  }
  if (!plan.BuildsFirstRange) return plan;
  const TThreadsFacts::TWeighed& w = *facts.Weighed;
  // What the first card took beyond the others is loaded once, by every
  // copy too; a start said to cost nothing counts on every copy.
  const double start = CopyStartFrom(facts);
  const double once = std::max(0.0, w.FirstCardSeconds - w.DrawSeconds);
  const double startCost = start > 0 ? start + once : 0;
  const int processes =
      ProcessesThatPay(int(spans.size()), cards, w.Built, w.CardSeconds, w.DrawSeconds, startCost, free, ends);
  if (processes >= int(spans.size())) return plan;
  const QList<TCardSpan> fewer = ThreadRanges(cards, processes, ends);
  const bool none = fewer.size() < 2 || fewer.front().Last < w.Built;
  // Copies that would pay on a machine of many processors, held back by
  // the processors' room for encoders, or by the processes they hold.
  const bool limited = ProcessesThatPay(int(spans.size()), cards, w.Built, w.CardSeconds, w.DrawSeconds, startCost,
                                        std::numeric_limits<int>::max(), ends) > processes;
  const bool filled = limited && EncodersFillProcessors(w.CardSeconds, w.DrawSeconds, free);
  const bool fit = limited && !filled && ProcessesThatFit(free, w.CardSeconds, w.DrawSeconds) == processes;
  const QString reason =
      filled ? QStringLiteral(": the files of one process keep the free processors busy, ")
      : fit  ? QStringLiteral(": each process keeps ") + QString::number(w.CardSeconds / w.DrawSeconds, 'f', 1) +
                  QStringLiteral(" processors busy, ")
             : QStringLiteral(": a copy takes as long to start as ") +
                  QString::number(w.CardSeconds > 0 ? qRound64(startCost / w.CardSeconds) : 0) +
                  QStringLiteral(" cards take to draw, ");
  plan.Lines << threads + reason + ProcessesOutcome(none ? 1 : int(fewer.size()));
  if (none) {
    plan.Step = TThreadsStep::BuildRestHere;
    return plan;
  }
  plan.Spans = fewer;
  return plan;
}
