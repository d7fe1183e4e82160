#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "engine/cardloop/u_ParallelBuild.h"

// How many processes build a THREADS deck, and why: decided from what was
// measured, by one function that reads nothing else. The rule, gate by
// gate (each gate that lowers the count says so in the log):
//  1. THREADS 1, a deck without cards or a process that is itself a copy:
//     the cards are built here, with no word. So are the cards of a script
//     whose LOG lines write the build log's messages into a file: those are
//     one process's, which no copy holds, and which a line of this plan
//     would change.
//  2. The count is brought between 1 and the number of cards.
//  3. Outputs painted while the cards are drawn that the copies cannot
//     write (a PDF whose pages do not hold the cards in order): here.
//  4. Copies that paint the PDF by whole parts, where one range would hold
//     more than 85 % of the cards whatever the other costs: here.
//  5. No more processes than free processors (the load of the last minute,
//     or the processes that run now when they are fewer).
//  6. Processes that write their own files take two processors each.
//  7. Ranges that end where the PDF's parts end: fewer where the parts are
//     few, here where one range holds nearly all of them.
//  8. Too many copies of the program running already, a script not saved
//     (the copies read it from disk), or cards drawn over the pictures of a
//     store STORELOAD loaded (which the copies' cards replace, and which a
//     build made again here would not find): here.
//  9. Where this process builds the first range itself, it first weighs its
//     first cards: the copies run only as many as end clearly sooner (within
//     85 % of one process's time, and by a copy's start) for at most 30 %
//     more processor time, and as many as the free processors hold.
// 10. Where what the first cards leave for the cards after them changes
//     from one card to the next (a counter counting on, the random numbers
//     drawn, a label set), a copy would not start its range from what one
//     process does: here, with no copy started. This process knows it from
//     the cards it weighs, or else draws the first cards silently first to
//     know it. (Every copy's range is checked anyway: a copy whose start is
//     not what the cards before it left counts for nothing, and the cards
//     are built here again.)

// What the decision reads. The processors and the copies' start may be said
// from outside (PLYVANE_FREE_CORES, PLYVANE_COPY_START_MS) for tests that
// count on their copies. The groups left out are measured only where the
// plan comes to them (its step says which), and the plan is made again.
struct TThreadsFacts {
  int Requested = 1;  // the THREADS count
  int Cards = 0;
  bool IsCopy = false;  // this process is a copy started with /ID=
  // Nothing reads the stored pictures, and whether the copies could write
  // the outputs' files then.
  bool RowsWithoutPictures = false;
  bool CopiesWriteOutputs = true;
  bool MayStartCopy = true;       // fewer copies of the program run than the limit
  bool ScriptSaved = true;        // the script on disk is what the editor holds
  bool StoreLoaded = false;       // the cards are drawn over the pictures of a loaded store
  bool CanBuildHere = false;      // this process can build a range of cards itself
  bool CanvasDrawnAgain = false;  // CANVASWORK: every range runs the whole loop
  bool LogsBuildLog = false;      // a LOG line may write the build log's messages
  std::optional<int> FreeCoresGiven;
  std::optional<int> CopyStartMsGiven;
  // Whether the outputs named switches for the copies to write their files,
  // and the last card of each of the PDF's parts the copies paint.
  struct TCopyOutputs {
    bool Switches = false;
    QList<int> PdfPartEnds;
  };
  std::optional<TCopyOutputs> CopyOutputs;
  // The processors this process may run on, the load over the last minute,
  // the runnable processes counted a few times.
  struct TProcessors {
    int Count = 1;
    double Load = 0;
    QList<int> RunningNow;
  };
  std::optional<TProcessors> Processors;
  // The first cards this process built before any copy starts, and what
  // it had spent since its start when it began them.
  struct TWeighed {
    double StartCpuSeconds = 0;   // processor time
    double StartWallSeconds = 0;  // wall time (0: not known)
    int Built = 0;                // the last card built
    double FirstCardSeconds = 0;  // the first card on the drawing thread
    double DrawSeconds = 0;       // a card on the drawing thread
    double CardSeconds = 0;       // a card's processor time, its encoders' included
  };
  std::optional<TWeighed> Weighed;
  // Whether what the first cards (weighed, or drawn silently) left for the
  // cards after them changed from one card to the next
  // (TStateFingerprint::SameCarried).
  std::optional<bool> StateCrossesCards;
};

enum class TThreadsStep {
  BuildHere,        // build the cards in this process as one process does (after a probe: from the start again)
  AskCopyOutputs,   // ask the outputs for the copies' switches (this prepares them), then plan again
  CountProcessors,  // count the free processors, then plan again
  Weigh,            // draw the first cards here, then plan again with them weighed
  Probe,            // draw the first cards silently, then plan again with what they leave
  StartCopies,      // start a copy for each range (the first built here when BuildsFirstRange)
  BuildRestHere,    // after the weighing, build the cards left in this process
};

struct TThreadsPlan {
  TThreadsStep Step = TThreadsStep::BuildHere;
  QList<TCardSpan> Spans;         // a range for each process
  bool BuildsFirstRange = false;  // this process builds the first range beside the copies
  QStringList Lines;              // what the log says, in order (a plan made again adds to them)
};

// The first cards drawn silently where the copies build every range.
constexpr int kProbedCards = 2;

// Whether THREADS asks for copies at all (gate 1): nothing is measured
// where it does not.
bool ThreadsAsked(int requested, int cards, bool isCopy);
TThreadsPlan PlanThreads(const TThreadsFacts& facts);

// Said when the limit of running copies is reached as they are claimed.
QString ThreadsTooManyCopiesLine();
