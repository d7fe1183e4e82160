#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDeck;
class TEngine;

// A deck built by several copies of the program at once (THREADS n): each
// copy validates the script and builds one range of cards, either into
// bitmaps in a folder of this build that this process loads into its store,
// or straight into the outputs' files (this process then builds the first
// range itself).

enum class TParallelResult {
  NotRun,  // build the cards in this process (one copy asked for, a copy itself, ...)
  Built,   // every card came back from the copies
  Failed,  // a copy failed or was stopped: the missing cards are logged
  // A copy did not start its range from what the cards before it left (or
  // what it handed over did not check out): nothing of the copies counts,
  // and the deck is to be built again in this process from its first card,
  // as one process builds it (the log says why).
  Diverged,
};

struct TCardSpan {
  int First = 1;
  int Last = 0;
};

// Removes the folders in which builds of this user that have ended (killed)
// handed over their copies' cards, in memory and in the temporary folder.
// Every build does it first, whatever room is left and whether it starts
// copies or not.
void RemoveEndedHandOverFolders();
// The number of copies a THREADS count gives for a deck of `cards` cards:
// at least 1, at most one copy per card.
int ClampedThreadCount(int requested, int cards);
// `processors` less those the load takes (its whole part), at least 1. The
// load lags a minute behind and counts processes that wait for a disk: where
// fewer other processes run now (the median of `runningNow`, the runnable
// processes counted a few times, this one among them), those count instead.
int FreeCores(int processors, double load, QList<int> runningNow);
// Cards 1..cards split into `count` (clamped) ranges of equal size, the last
// one taking the remainder. With `ends` (ascending card numbers, the last
// one `cards`) each range but the last ends at the one of them nearest its
// equal end, and ranges that would be empty are left out.
QList<TCardSpan> ThreadRanges(int cards, int count, const QList<int>& ends = {});

// The processes worth running side by side for `cards` cards (at most
// `processes`, at least 1), of which this process has built the first
// `built` already. Each process beyond the first spends `startSeconds`
// starting and validating the script before its first card; one process
// draws a card in `drawSeconds` of its own thread's time, which sets its
// pace, and spends `cardSeconds` of processor time on it with its encoders.
// Together the processes spend at most 30 % more processor time on the
// cards left than those cards themselves, no more than the `cores` free
// processors hold (ProcessesThatFit), and end clearly sooner than this
// process alone would draw the cards left (within 85 % of its time): k
// processes draw their ranges of cards / k cards, the copies after their
// start, at the pace of one while the processors keep up with them, and no
// faster than the processors spread the cards' processor time beyond. No
// more processes than leave this process's range some cards still to draw.
// The ranges are ThreadRanges(cards, k, ends), k the count returned: this
// process draws what is left of the first, each copy its own after its
// start.
int ProcessesThatPay(int processes, int cards, int built, double cardSeconds, double drawSeconds, double startSeconds,
                     int cores, const QList<int>& ends = {});
// The processes worth running whatever a card and a copy's start cost, from
// the lengths of the ranges alone (ThreadRanges(cards, k, ends)): 1 where
// every split leaves one range with more than 85 % of the cards.
int ProcessesTheRangesLetPay(int processes, int cards, const QList<int>& ends);
// A process keeps cardSeconds / drawSeconds processors busy, its drawing
// thread and its encoders: the processes `cores` processors hold, to the
// nearest whole one (at least 1; unbounded where nothing was weighed).
int ProcessesThatFit(int cores, double cardSeconds, double drawSeconds);
// Whether one process's drawing and encoders (a card's processor time
// `cardSeconds`, drawing thread included, against `drawSeconds` of drawing)
// keep more than two thirds of the `cores` processors busy: a second
// process would find less than half of what it needs.
bool EncodersFillProcessors(double cardSeconds, double drawSeconds, int cores);
// The share of `cards` cards whose pictures are expected to differ from
// those of the cards before them: the distinct combinations of the items
// the cards take of the label values that are "|" sequences (the fields of
// linked data among them), over the cards. 1 where no label is a sequence
// (nothing then says which cards draw alike) or no two cards take the
// same items.
double FreshPictureShare(const QStringList& labelValues, int cards);
// What encoding one picture afresh costs the encoders, from
// `weighedSeconds` a card while cards were weighed, of which EncodeOnce
// encoded `encoded` pictures and took `taken` again (a picture taken again
// costing a twentieth of an encoding: its hash and its file); the weighed
// time where no picture went through EncodeOnce.
double FreshEncodingSeconds(double weighedSeconds, quint64 encoded, quint64 taken);
// The encoders' processor time a card is expected to cost over a whole
// build that encodes afresh the share `freshShare` of its cards and takes
// the others again; the weighed time where no picture went through
// EncodeOnce.
double ExpectedEncoderSeconds(double weighedSeconds, quint64 encoded, quint64 taken, double freshShare);
// The wall time since this process started (0 where the system does not say).
double ProcessWallSeconds();

// The bitmap a copy writes for a card: folder, script name without
// extension, "_", the card number zero-padded to the width of the card
// count, ".bmp".
QString ThreadResultFile(const QString& folder, const QString& script, int card, int cards);

// A copy's warning of no line, "deck.voz: warning: <text>", as this
// process's own message, which TLog takes for a warning of no line: the
// text, opened by "Warning: " unless its opening says it already. Empty for
// any other line.
QString CopyWarningOfNoLine(const QString& line);

// The arguments of the copy that builds `span` (ids from 1): the output
// switch, its id, its range, the output folder, the resolution and
// oversampling the engine's script run was given from outside, the label
// and section overrides of this process's command line, then the script.
// `outputs`, when given, stand for the output switch and folder.
QStringList ThreadCopyArguments(const TEngine& engine, const TDeck& deck, const QString& script, const QString& folder,
                                int id, const TCardSpan& span, const QStringList& outputs = {});

// In a copy of the program that builds the range its "/RANGE=" names for a
// process that checks its work (ThreadsGivenToThisCopy): the card before
// the range is drawn silently first (so that what every card sets again is
// as one process has it), then the range; what its first card starts from
// and its last card ends with, its LOG lines and its cards' pixels are
// reported to that process instead of being written. False, with nothing
// done, in any other process.
bool RunCopyRange(TEngine& engine, TDeck& deck);

// Runs the card loop over its positions first..last (0 is the canvas, n
// card n and the canvas CANVASWORK draws after it), drawing the cards
// `cards` among them, silently or not (TBuildRun::Silent), each card's row
// found where it is; the loop's positions and the render range come back
// as they were.
void RunCardPositions(TEngine& engine, TDeck& deck, int first, int last, const TCardSpan& cards, bool silent);

// Whether a LOG line of the working lines may write the build log's
// messages (THREADS then builds in this process).
bool LinesLogBuildLog(const TDeck& deck);

// Builds the deck's cards by the plan PlanThreads makes of what this
// process measures (u_ThreadsPlan.h: how many processes and why). With
// `rowsWithoutPictures` (nothing reads the stored pictures), the copies
// write the build outputs' per-card files and PDF pages themselves when the
// outputs name switches for them, and the rows stay without pictures; this
// process then builds the first range itself by calling `buildHere` (for
// consecutive pieces of it), after drawing and weighing its first few
// cards where the plan asks for it; where no copy pays after all, this
// process builds every card through `buildHere`. The copies are waited for
// on their process handles while the window stays responsive, and each
// card's bitmap is loaded into the deck's store as soon as its copy has put
// it in place. Stops when every copy has ended (or the build was
// cancelled); cards missing then are logged by number.
TParallelResult RunThreads(TEngine& engine, TDeck& deck, bool rowsWithoutPictures = false,
                           const std::function<void(const TCardSpan&)>& buildHere = {});
