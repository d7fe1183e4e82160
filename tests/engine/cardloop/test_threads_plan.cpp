// How many processes build a THREADS deck, and what the log says why, from
// what was measured: one row a gate.
#include <gtest/gtest.h>

#include <functional>

#include "engine/cardloop/u_ThreadsPlan.h"

namespace plyvane::test {
namespace {

using TFactsChange = std::function<void(TThreadsFacts&)>;

// THREADS `requested` over `cards` cards, with nothing that needs the
// stored pictures, on a machine of eight idle processors, the script saved,
// its first cards leaving the same state one after the other.
TThreadsFacts PlanFacts(int requested, int cards, const TFactsChange& change) {
  TThreadsFacts facts;
  facts.Requested = requested;
  facts.Cards = cards;
  // A row about another machine replaces this whole value. One that also sets FreeCoresGiven is
  // planned from that number instead: CopiesWriting(3) expects "3 processors are free" although
  // these facts describe eight idle ones.
  facts.Processors = TThreadsFacts::TProcessors{8, 0.0, {1, 1, 1}};
  facts.CanBuildHere = true;
  // False is a measured answer, which differs from no answer: a row that resets this field expects
  // Probe, unless there are too few cards to draw first. Without this line rows meant for later
  // gates could stop there.
  facts.StateCrossesCards = false;
  // The change runs last so that it can override or reset the values set above. A row passing {}
  // gives an empty std::function, and calling that would throw, hence the test.
  if (change) change(facts);
  return facts;
}

// The copies write their own files (PDF parts ending at `ends`, if any)
// on `free` processors said from outside.
TFactsChange CopiesWriting(int free, QList<int> ends = {}) {
  // Both values are captured by copy because the returned function runs after this call has ended,
  // when references to the parameters would dangle.
  return [free, ends](TThreadsFacts& f) {
    f.RowsWithoutPictures = true;
    // Having an answer here lets the plan go past AskCopyOutputs. Each number in `ends` is the
    // last card of a part: {36, 40} means cards 1-36 and 37-40, and {40} is one part that cannot
    // be shared out.
    f.CopyOutputs = TThreadsFacts::TCopyOutputs{true, ends};
    f.FreeCoresGiven = free;
  };
}

// As Writing, with the first cards weighed up to card 6: the first and the
// others drawn in `draw` seconds, each costing `card` seconds of processor
// time, a copy's start said to take `startMs`.
TFactsChange WeighedFirstCards(int free, double draw, double card, int startMs) {
  return [=](TThreadsFacts& f) {
    // The inner change is made and applied at once, with no part ends, so only `requested`, the
    // cards and the weighing limit the processes.
    CopiesWriting(free)(f);
    // A start time given here is used in place of the process's own start times, which are left at
    // zero below. With 600000 ms and 0.02 seconds a card, a start equals 600 / 0.02 = 30000 cards.
    f.CopyStartMsGiven = startMs;
    // `card` over `draw` is the number of processors one process keeps busy. 0.25 / 0.1 gives 2.5,
    // and eight free processors hold three such processes; 0.3 / 0.1 gives 3, and four free
    // processors hold just one, so no copy starts.
    f.Weighed = TThreadsFacts::TWeighed{0.0, 0.0, 6, draw, draw, card};
  };
}

// Each row starts from facts that would let copies start and changes what its gate looks at.
// AskCopyOutputs, CountProcessors, Probe and Weigh are answers too: they name a fact the plan
// still needs, so rows leave that fact out to see which one is asked for first.
TEST(ThreadsPlan, EachGateSetsTheProcessesAndSaysWhy) {
  const QString here = QStringLiteral("the cards are built in this process");
  // The leading space is needed because each use puts the number of free processors directly
  // before this text.
  const QString twoPerWriter = QStringLiteral(" processors are free, two for each process that writes its own files: ");
  const struct {
    const char* what;
    TThreadsFacts facts;
    TThreadsStep step;
    // Counted for StartCopies and Weigh only; rows with another step hold 0 here whatever spans
    // the plan carries.
    int processes;  // the ranges planned, the first one's among them (0: none)
    // The full log text in order; an empty list means that the plan must say nothing.
    QStringList lines;
  } cases[] = {
      {"THREADS 1", PlanFacts(1, 40, {}), TThreadsStep::BuildHere, 0, {}},
      {"a copy never starts copies", PlanFacts(4, 40, [](TThreadsFacts& f) { f.IsCopy = true; }),
       TThreadsStep::BuildHere, 0, {}},
      {"no cards", PlanFacts(4, 0, {}), TThreadsStep::BuildHere, 0, {}},
      {"below 1", PlanFacts(0, 40, {}), TThreadsStep::BuildHere, 0, {"THREADS 0 for 40 cards: " + here}},
      {"beyond the cards", PlanFacts(100, 40, [](TThreadsFacts& f) { f.FreeCoresGiven = 64; }),
       TThreadsStep::StartCopies, 40, {"THREADS 100 for 40 cards: 40 copies of the program"}},
      {"one card", PlanFacts(3, 1, {}), TThreadsStep::BuildHere, 0, {"THREADS 3 for 1 card: " + here}},
      {"a PDF the copies cannot paint",
       PlanFacts(4, 40, [](TThreadsFacts& f) {
         f.RowsWithoutPictures = true;
         // The outputs have no answer in this row either, yet the expected step is BuildHere and
         // not AskCopyOutputs: this gate comes before that question.
         f.CopiesWriteOutputs = false;
       }),
       TThreadsStep::BuildHere, 0, {"THREADS 4: the PDF is painted while the cards are drawn, " + here}},
      {"the outputs are asked before the processors are counted",
       PlanFacts(4, 40, [](TThreadsFacts& f) {
         f.RowsWithoutPictures = true;
         // With both the outputs and the processors unknown, the expected step shows which is
         // asked for first.
         f.Processors.reset();
       }),
       TThreadsStep::AskCopyOutputs, 0, {}},
      {"the processors are counted where the plan comes to them",
       PlanFacts(4, 40, [](TThreadsFacts& f) { f.Processors.reset(); }), TThreadsStep::CountProcessors, 0, {}},
      {"a PDF of a single part", PlanFacts(4, 40, CopiesWriting(8, {40})), TThreadsStep::BuildHere, 0,
       {"THREADS 4: the PDF's pages are painted by whole parts, " + here}},
      {"a PDF whose first part holds nearly every card", PlanFacts(4, 40, CopiesWriting(8, {36, 40})),
       TThreadsStep::BuildHere, 0,
       {"THREADS 4: the PDF's pages are painted by whole parts, cards 1-36 by one process, " + here}},
      {"the load of the last minute takes three processors",
       PlanFacts(4, 40, [](TThreadsFacts& f) { f.Processors = TThreadsFacts::TProcessors{4, 3.2, {9, 8, 9}}; }),
       TThreadsStep::BuildHere, 0, {"THREADS 4: 1 processor is free, " + here}},
      {"fewer processes run now than the load says",
       PlanFacts(4, 40, [](TThreadsFacts& f) { f.Processors = TThreadsFacts::TProcessors{4, 3.5, {2, 1, 2}}; }),
       TThreadsStep::StartCopies, 3, {"THREADS 4: 3 processors are free, 3 copies of the program"}},
      {"free processors said from outside", PlanFacts(4, 40, [](TThreadsFacts& f) { f.FreeCoresGiven = 3; }),
       TThreadsStep::StartCopies, 3, {"THREADS 4: 3 processors are free, 3 copies of the program"}},
      {"no free processor said from outside counts as one",
       PlanFacts(4, 40, [](TThreadsFacts& f) { f.FreeCoresGiven = 0; }), TThreadsStep::BuildHere, 0,
       {"THREADS 4: 1 processor is free, " + here}},
      {"writers take two processors each", PlanFacts(4, 40, CopiesWriting(3)), TThreadsStep::BuildHere, 0,
       {"THREADS 4: 3 processors are free, 3 copies of the program", "THREADS 4: 3" + twoPerWriter + here}},
      {"a writer weighs its first cards before copies start", PlanFacts(4, 40, CopiesWriting(4)), TThreadsStep::Weigh, 2,
       {"THREADS 4: 4" + twoPerWriter + "this process and 1 copy of the program"}},
      {"a PDF of few parts has fewer copies",
       PlanFacts(8, 40,
                 [](TThreadsFacts& f) {
                   // Sixteen free processors at two a writer would allow the eight processes
                   // requested, so it is the four parts that bring the number down to 4.
                   CopiesWriting(16, {10, 20, 30, 40})(f);
                   f.CanBuildHere = false;
                 }),
       TThreadsStep::StartCopies, 4,
       {"THREADS 8: the PDF's pages are painted by whole parts, this process and 3 copies of the program"}},
      {"too many copies run", PlanFacts(4, 40, [](TThreadsFacts& f) { f.MayStartCopy = false; }),
       TThreadsStep::BuildHere, 0, {"THREADS: too many copies of the program, " + here}},
      {"the script is not saved", PlanFacts(4, 40, [](TThreadsFacts& f) { f.ScriptSaved = false; }),
       TThreadsStep::BuildHere, 0, {"THREADS: the script is not saved, " + here}},
      {"cards drawn over a loaded store", PlanFacts(4, 40, [](TThreadsFacts& f) { f.StoreLoaded = true; }),
       TThreadsStep::BuildHere, 0, {"THREADS: the cards are drawn over a loaded store, " + here}},
      {"a LOG line of the build log: one process's log, and no word",
       PlanFacts(4, 40, [](TThreadsFacts& f) { f.LogsBuildLog = true; }), TThreadsStep::BuildHere, 0, {}},
      {"copies handed the cards over: the first cards are drawn silently first",
       PlanFacts(4, 40, [](TThreadsFacts& f) { f.StateCrossesCards.reset(); }), TThreadsStep::Probe, 0, {}},
      {"too few cards to draw first", PlanFacts(2, 2, [](TThreadsFacts& f) { f.StateCrossesCards.reset(); }),
       TThreadsStep::StartCopies, 2, {}},
      {"the cards drawn silently leave a state of their own each",
       PlanFacts(4, 40, [](TThreadsFacts& f) { f.StateCrossesCards = true; }), TThreadsStep::BuildHere, 0,
       {"THREADS 4: each card leaves the next ones a state of its own, " + here}},
      {"the weighed cards leave a state of their own each",
       PlanFacts(4, 40,
                 [](TThreadsFacts& f) {
                   WeighedFirstCards(8, 0.1, 0.1, 100)(f);
                   // The same weighing without this line plans four processes, as the row "copies
                   // that pay" shows. The step is BuildRestHere because the first cards are
                   // already drawn by then.
                   f.StateCrossesCards = true;
                 }),
       TThreadsStep::BuildRestHere, 0, {"THREADS 4: each card leaves the next ones a state of its own, " + here}},
      {"cards handed over as bitmaps: no weighing", PlanFacts(4, 40, {}), TThreadsStep::StartCopies, 4, {}},
      {"a canvas drawn again: no weighing",
       PlanFacts(4, 40,
                 [](TThreadsFacts& f) {
                   CopiesWriting(8)(f);
                   // Writing copies without a weighing would otherwise lead to Weigh, as in the
                   // row with four free processors.
                   f.CanvasDrawnAgain = true;
                 }),
       TThreadsStep::StartCopies, 4, {}},
      {"copies that pay", PlanFacts(4, 40, WeighedFirstCards(8, 0.1, 0.1, 100)), TThreadsStep::StartCopies, 4, {}},
      {"a start said to cost nothing counts on every copy", PlanFacts(4, 40, WeighedFirstCards(8, 0.1, 0.1, 0)),
       TThreadsStep::StartCopies, 4, {}},
      {"a copy's start said to outweigh the cards", PlanFacts(4, 40, WeighedFirstCards(8, 0.01, 0.02, 600000)),
       TThreadsStep::BuildRestHere, 0,
       {"THREADS 4: a copy takes as long to start as 30000 cards take to draw, " + here}},
      {"a process started for this build: its wall time is a copy's start",
       PlanFacts(4, 40,
                 [](TThreadsFacts& f) {
                   WeighedFirstCards(8, 0.01, 0.01, 0)(f);
                   // The given start time has to go, or the two times set below would not count.
                   f.CopyStartMsGiven.reset();
                   f.Weighed->StartCpuSeconds = 0.05;
                   // The wall time decides here: 2 / 0.01 gives the 200 cards of the log line,
                   // where the processor time would give 5.
                   f.Weighed->StartWallSeconds = 2;
                 }),
       TThreadsStep::BuildRestHere, 0, {"THREADS 4: a copy takes as long to start as 200 cards take to draw, " + here}},
      {"a process started long ago: its processor time is a copy's start",
       PlanFacts(4, 40,
                 [](TThreadsFacts& f) {
                   WeighedFirstCards(8, 0.01, 0.01, 0)(f);
                   f.CopyStartMsGiven.reset();
                   f.Weighed->StartCpuSeconds = 0.05;
                   // Ten minutes of wall time would make a start worth 60000 cards. The expected 5
                   // comes from the processor time, 0.05 / 0.01.
                   f.Weighed->StartWallSeconds = 600;
                 }),
       TThreadsStep::StartCopies, 3, {"THREADS 4: a copy takes as long to start as 5 cards take to draw, this process "
                                      "and 2 copies of the program"}},
      {"one process's files fill the processors", PlanFacts(4, 40, WeighedFirstCards(4, 0.1, 0.3, 100)),
       TThreadsStep::BuildRestHere, 0,
       {"THREADS 4: 4" + twoPerWriter + "this process and 1 copy of the program",
        "THREADS 4: the files of one process keep the free processors busy, " + here}},
      {"the processors hold fewer processes", PlanFacts(4, 40, WeighedFirstCards(8, 0.1, 0.25, 100)),
       TThreadsStep::StartCopies, 3,
       {"THREADS 4: each process keeps 2.5 processors busy, this process and 2 copies of the program"}},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message; the checks below are all EXPECT, so one failing row does
    // not hide those after it.
    SCOPED_TRACE(c.what);
    const TThreadsPlan plan = PlanThreads(c.facts);
    EXPECT_EQ(plan.Step, c.step);
    // Spans are compared only where the step uses them; for the other steps 0 is compared with the
    // row's 0.
    EXPECT_EQ(plan.Step == TThreadsStep::StartCopies || plan.Step == TThreadsStep::Weigh ? plan.Spans.size() : 0,
              c.processes);
    EXPECT_EQ(plan.Lines, c.lines);
  }
}

}  // namespace
}  // namespace plyvane::test
