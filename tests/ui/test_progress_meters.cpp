/*
 * Runs one deck build through the main window and judges three progress displays by their history:
 * two bars in the window and the task bar entry. Signal spies record the bars and a recorder takes
 * the task bar's place; all are attached before Build() and read once it has returned.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QSignalSpy>
#include <memory>
#include <optional>

#include "TestSupport.h"
#include "foundation/u_IniFile.h"
#include "mainwindow/u_frmMain.h"
#include "platform/BuildProgress.h"
#include "ui/u_LogWidgets.h"
#include "ui/u_ScriptEditor.h"

using plyvane::test::DataPath;
using plyvane::test::ScratchDir;

namespace {

// Every state and value the build sends to the task bar entry.
struct TRecorder : IBuildProgress {
  QList<TProgressState> states;
  QList<qint64> values;
  qint64 total = 0;
  void SetProgressState(TProgressState s) override { states.append(s); }
  void SetProgressValue(qint64 c, qint64 t) override {
    values.append(c);
    total = t;
  }
};

}  // namespace

TEST(ProgressMeters, BuildMovesTheWindowsBarsAndTheTaskbarEntry) {
  QFile::remove(SettingsFileName());
  const QString folder = ScratchDir() + QStringLiteral("/meters");
  QDir().mkpath(folder);
  const QString script = folder + QStringLiteral("/meters.voz");
  // QFile::copy refuses to overwrite, so a script left by an earlier run has to go first.
  QFile::remove(script);
  ASSERT_TRUE(QFile::copy(DataPath(QStringLiteral("ui/meters.voz")), script));
  // The copy takes over the source's permissions, which may be read-only.
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner);

  auto w = std::make_unique<TfrmMain>();
  // Questions put to the host get No at once, so the test does not wait for a user.
  w->Host().SetAnswerHook(
      [](const QString&, TUiButtons, TUiMessageKind) -> std::optional<TUiAnswer> { return TUiAnswer::No; });
  w->show();
  TRecorder taskbar;
  SetTaskbarProgress(&taskbar);
  w->OpenDeck(script);
  w->Validate();
  ASSERT_EQ(w->StatusText(), "Deck valid");

  QProgressBar* bar = w->CardProgressBar(0);
  QProgressBar* bar2 = w->CardProgressBar(1);
  // Attached after validation, so the counts hold only what Build() causes.
  QSignalSpy moves(bar, &QProgressBar::valueChanged);
  QSignalSpy moves2(bar2, &QProgressBar::valueChanged);
  bool secondShownDuringBuild = false;
  // Visibility is sampled at each change because the bar is hidden again when Build() returns; |=
  // keeps a single sighting.
  QObject::connect(bar2, &QProgressBar::valueChanged, bar2, [&] { secondShownDuringBuild |= bar2->isVisible(); });
  EXPECT_FALSE(bar2->isVisible());
  w->Build();
  ASSERT_TRUE(w->LogMemo()->Lines().join('\n').contains(QStringLiteral("Deck built (")))
      << w->LogMemo()->Lines().join('\n').toStdString();

  // The first bar followed every card, up to the deck's count.
  EXPECT_EQ(bar->maximum(), 200);
  EXPECT_EQ(bar->value(), 200);
  ASSERT_GE(moves.count(), 200);
  // Equal or rising values pass and a step back fails: 0, 1, 1 is fine, 0, 2, 1 is not.
  int previous = -1;
  for (const QList<QVariant>& signal : moves) {
    const int value = signal.at(0).toInt();
    EXPECT_GE(value, previous);
    previous = value;
  }
  // The second bar showed during the copy step and is gone again.
  EXPECT_GT(moves2.count(), 0);
  EXPECT_TRUE(secondShownDuringBuild);
  EXPECT_FALSE(bar2->isVisible());

  // The task bar entry: normal while the cards are built, cleared after.
  ASSERT_FALSE(taskbar.states.isEmpty());
  EXPECT_EQ(taskbar.states.first(), TProgressState::Normal);
  EXPECT_EQ(taskbar.states.last(), TProgressState::None);
  EXPECT_EQ(taskbar.total, 200);
  EXPECT_EQ(taskbar.values.size(), 201);  // 0, then every card
  EXPECT_EQ(taskbar.values.last(), 200);
  SetTaskbarProgress(nullptr);
}
