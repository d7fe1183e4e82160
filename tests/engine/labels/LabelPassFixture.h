#pragma once

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_Random.h"
#include "foundation/u_TLog.h"

// A deck, an engine and the log they write to. Validate runs the label steps
// on a script the way validation does: the multi-line join and the pass as
// the first step, then both again as the second step, on the same lines.
class LabelPassFixture : public testing::Test {
 protected:
  void SetUp() override {
    log.SetLines(&shown);
    engine.SetLog(&log);
    ProgramRandom().SetSeed(1);
  }

  void Load(const QString& script) {
    deck.LoadLines(script);
    deck.ClearLabels();
    deck.Frames.Clear();
    deck.SetLabelMerge(false);
    shown.ClearLines();
  }

  // The result of the second step.
  bool Validate(const QString& script) {
    Load(script);
    engine.JoinMultiLineValues(deck, 0);
    engine.LabelPass(deck, 0);
    deck.SetLabelMerge(false);  // each step starts without LABELMERGE
    engine.JoinMultiLineValues(deck, 1);
    return engine.LabelPass(deck, 1);
  }

  QString Label(const QString& name) const { return deck.OwnLine().GetLabelValue(name); }
  QStringList Lines() const { return deck.Lines.ToQStringList(); }
  QStringList Log() const { return shown.Lines(); }

  TDeck deck;
  TLog log;
  TLogLinesList shown;
  TEngine engine;
};
