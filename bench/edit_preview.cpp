// The edit-to-preview loop of the window, as a user meets it: an example deck
// is opened in the real main window (offscreen), built, "Auto build" is
// switched on, and a colour of the script is changed by a key typed into the
// editor, 20 times. Each edit is timed from the key to the new picture of the
// current card in the card panel. After each edit and a pause, the step to
// the next card is timed too, from the command to the card's picture in the
// panel. Prints the medians, the spreads and the machine's load.
//
// Target: a median under 150 ms on the creatures deck.
//
// Usage: bench_edit_preview [deck name in examples/ (creatures)] [edits (20)]
//                           [cards built ahead (the setting's default)]

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "deck/u_TDeck.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_ScriptEditor.h"

namespace {

double Load() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').first().toDouble() : 0;
}

bool CopyFolder(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QFileInfo& info : QDir(from).entryInfoList(QDir::Files))
    if (!QFile::copy(info.filePath(), to + QLatin1Char('/') + info.fileName())) return false;
  return true;
}

QCheckBox* BoxOf(const QWidget& window, const QString& text) {
  for (QCheckBox* box : window.findChildren<QCheckBox*>())
    if (box->text() == text) return box;
  return nullptr;
}

// Runs the event loop until the card panel shows another picture than
// `before`, at most 10 s; false when none came.
bool WaitForNewPicture(QLabel* card, qint64 before) {
  QElapsedTimer limit;
  limit.start();
  while (limit.elapsed() < 10000) {
    if (card->pixmap().cacheKey() != before && !card->pixmap().isNull()) return true;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return false;
}

// Runs the event loop for a while, as a user reading the card before the
// next edit does: what the window left for later may run.
void Settle() {
  QElapsedTimer quiet;
  quiet.start();
  while (quiet.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The window's settings go to a folder of the run's own.
  QTemporaryDir home;
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
  QApplication app(argc, argv);
  const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("creatures");
  const int edits = argc > 2 ? std::clamp(atoi(argv[2]), 1, 1000) : 20;
  const QString ahead = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

  const QString folder = home.path() + QStringLiteral("/deck");
  if (!CopyFolder(QStringLiteral(PLYVANE_EXAMPLES_DIR "/") + name, folder)) {
    std::fprintf(stderr, "cannot copy the example deck %s\n", qPrintable(name));
    return 1;
  }
  std::printf("machine load (1 min): %.2f\n", Load());

  auto window = std::make_unique<TfrmMain>();
  window->Host().SetAnswerHook([](const QString&, TUiButtons, TUiMessageKind) { return TUiAnswer::No; });
  window->resize(1200, 800);
  if (!ahead.isEmpty()) window->SetOption(QStringLiteral("autobuild_ahead"), ahead);
  window->show();
  QElapsedTimer timer;
  timer.start();
  window->OpenDeck(folder + QLatin1Char('/') + name + QStringLiteral(".voz"));
  window->ValidateAndBuild();
  const double firstBuild = timer.nsecsElapsed() / 1e6;
  if (!window->CurrentDeck() || !window->CurrentDeck()->Built) {
    std::fprintf(stderr, "the deck %s did not build\n", qPrintable(name));
    return 1;
  }
  std::printf("%s: opened and built in %.1f ms\n", qPrintable(name), firstBuild);
  BoxOf(*window, QStringLiteral("Auto build"))->setChecked(true);
  Settle();

  // The last colour of the script: its last digit is typed over.
  TScriptEditor* editor = window->CurrentEditor();
  const QString text = editor->toPlainText();
  const QRegularExpression colour(QStringLiteral("#[0-9A-Fa-f]{6}\\b"));
  qsizetype digit = -1;
  for (auto it = colour.globalMatch(text); it.hasNext();) digit = it.next().capturedEnd() - 1;
  if (digit < 0) {
    std::fprintf(stderr, "the deck %s has no colour to change\n", qPrintable(name));
    return 1;
  }
  editor->setFocus();
  QLabel* card = window->CardImage();
  std::vector<double> times;
  std::vector<double> steps;
  for (int i = 0; i < edits; ++i) {
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(int(digit));
    cursor.setPosition(int(digit) + 1, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    const qint64 before = card->pixmap().cacheKey();
    timer.restart();
    QTest::keyClick(editor, i % 2 == 0 ? Qt::Key_1 : Qt::Key_2);
    if (!WaitForNewPicture(card, before)) {
      std::fprintf(stderr, "edit %d: the card panel showed no new picture\n", i + 1);
      return 1;
    }
    times.push_back(timer.nsecsElapsed() / 1e6);
    // The user reads the card before the next edit: work left after the
    // picture (if any) may finish.
    Settle();
    // Then steps to the next card, and back (untimed).
    const qint64 shown = card->pixmap().cacheKey();
    timer.restart();
    window->Action(QStringLiteral("actMoveNext"))->trigger();
    if (!WaitForNewPicture(card, shown)) {
      std::fprintf(stderr, "edit %d: the step showed no new picture\n", i + 1);
      return 1;
    }
    steps.push_back(timer.nsecsElapsed() / 1e6);
    window->Action(QStringLiteral("actMovePrior"))->trigger();
    Settle();
    editor->setFocus();
  }
  std::printf("edit to preview, %d edits: median %.1f ms, min %.1f, p25 %.1f, p75 %.1f, max %.1f ms\n", edits,
              Percentile(times, 0.5), Percentile(times, 0), Percentile(times, 0.25), Percentile(times, 0.75),
              Percentile(times, 1));
  std::printf("step to the next card after an edit: median %.1f ms, min %.1f, p25 %.1f, p75 %.1f, max %.1f ms\n",
              Percentile(steps, 0.5), Percentile(steps, 0), Percentile(steps, 0.25), Percentile(steps, 0.75),
              Percentile(steps, 1));
  std::printf("machine load (1 min): %.2f\n", Load());
  window->close();
  return 0;
}
