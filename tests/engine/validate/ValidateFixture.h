#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Random.h"
#include "foundation/u_TLog.h"

namespace plyvane::test {

// The windows of validation, recording what they were told.
class TRecordingUi : public IValidationUi {
 public:
  int IndexOfSection(const QString& name) const override { return int(sections.indexOf(name)); }
  int AddSection(const QString& name, bool nFlag, int repeat, bool oFlag) override {
    sections.append(name);
    sectionFlags.append(QStringLiteral("%1 N=%2 O=%3 x%4").arg(name).arg(nFlag).arg(oFlag).arg(repeat));
    return int(sections.size()) - 1;
  }
  void SetSectionChecked(int index, bool on) override { checked.append(QStringLiteral("%1=%2").arg(index).arg(on)); }
  bool HasBookmark(int n) const override { return bookmarks.contains(n); }
  void SetBookmark(int n, int line, int column) override { bookmarks.insert(n, QPoint(line, column)); }
  void ClearBookmarks() override { bookmarks.clear(); }
  void JumpToLine(int line, bool moveCaret) override { jumps.append(line); }

  QStringList sections;
  QStringList sectionFlags;
  QStringList checked;
  QHash<int, QPoint> bookmarks;  // line (1-based), column
  QList<int> jumps;
};

// Whoever answers a validation in these tests: the host a test installs for
// the while (SetUiHost: a person answering, stored answers), else the
// headless one.
class TCurrentHostEvents : public IBuildEvents {
 public:
  void ShowMessage(const QString& text) override { UiHost().ShowMessage(text); }
  bool AskYesNo(const QString& question) override { return UiHost().AskYesNo(question); }
  TInputAnswers AskInputs(const TInputRequest& request) override { return UiHost().AskInputs(request); }
  bool IsInteractive() const override { return UiHost().IsInteractive(); }
  void LetEventsIn() override { UiHost().ProcessMessages(); }
};

// A headless deck with a script file in a scratch folder, an engine whose
// log keeps its shown lines, and the program settings that validation reads
// put back after each test.
class ValidateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.SetLines(&shown);
    log.SetStatusLabel(&status);
    engine.SetBuildEvents(&events);
    // A folder of this test's own: script, includes, answers and stage copies.
    ASSERT_TRUE(scratch.isValid());
    folder = scratch.path();
    deck->SetFileName(folder + QStringLiteral("/deck.voz"));
    saved = {DMBase().StopErrors, DMBase().SaveIntermediate, DMBase().ValidateIf, DMBase().CheckMatchParens,
             DMBase().NoShowScript, DMBase().RandomSeed};
  }
  void TearDown() override {
    TDMBase& base = DMBase();
    base.SetStopErrors(saved.stopErrors);
    base.SetSaveIntermediate(saved.saveIntermediate);
    base.SetValidateIf(saved.validateIf);
    base.SetCheckMatchParens(saved.checkParens);
    base.SetNoShowScript(saved.noShowScript);
    base.SetRandomSeed(saved.randomSeed);
    ProgramRunState().SectionOverrideNames.Clear();
    ProgramRunState().SectionOverrideValues.Clear();
    base.ResetMarkers();
    engine.SetValidationUi(nullptr);
    engine.SetLinkPass(nullptr);
  }

  // Validates the script; the lines the log shows afterwards. A wrong
  // count's message is followed by what the line lacks or has too many
  // (" \u2014 RECTANGLE: missing ..."): left out here, so that the checks'
  // tables pin the wrong-directive message; WrongCounts pins the rest.
  QStringList Validate(const QString& script) {
    QStringList lines = ValidateWhole(script);
    for (QString& line : lines) {
      const qsizetype why =
          line.startsWith(QStringLiteral("Wrong directive <")) || line.contains(QStringLiteral(": Wrong directive <"))
              ? line.lastIndexOf(QStringLiteral(" \u2014 "))
              : -1;
      if (why >= 0) line.truncate(why);
    }
    return lines;
  }
  QStringList ValidateWhole(const QString& script) {
    engine.ValidateDeck(*deck, script);
    return shown.Lines();
  }
  QStringList Validate(const QStringList& lines) { return Validate(lines.join(QLatin1Char('\n'))); }

  bool DeckValid() const { return deck->Validated; }
  QString Status() const { return status.Caption(); }

  // A file in the deck's folder.
  QString WriteFile(const QString& name, const QString& text) {
    const QString path = folder + QLatin1Char('/') + name;
    WriteTextFileAtomic(path, text, TTextFormat());
    return path;
  }
  // The working lines saved before a stage (needs save_intermediate).
  QStringList StageLines(int stage) const {
    QString text;
    if (!ReadTextFile(StageCopyFileName(*deck, stage), text)) return {};
    TStringList list;
    list.SetText(text);
    return list.ToQStringList();
  }

  TLog log;
  TLogLinesList shown;
  TStatusText status;
  TEngine engine{&log};
  TCurrentHostEvents events;
  std::unique_ptr<TDeck> deck = TDeck::CreateNew();
  QTemporaryDir scratch{ScratchDir() + QStringLiteral("/validate-XXXXXX")};
  QString folder;

 private:
  struct {
    bool stopErrors;
    bool saveIntermediate;
    bool validateIf;
    bool checkParens;
    bool noShowScript;
    int randomSeed;
  } saved{};
};

}  // namespace plyvane::test
