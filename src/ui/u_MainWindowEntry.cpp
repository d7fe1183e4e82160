#include "ui/u_MainWindowEntry.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include "deck/u_TDeck.h"
#include "ui/u_DialogScreenshots.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_frmMain.h"

namespace {

// With PLYVANE_SCREENSHOT set to a PNG file name, the window validates and
// builds its current deck once it is on screen, saves a picture of itself
// there and closes. Used to document the window; not a user feature.
void ScheduleScreenshot(TfrmMain& window, const QString& file) {
  QTimer::singleShot(1500, &window, [&window, file] {
    window.Validate();
    window.Build();
    QApplication::processEvents();
    window.grab().save(file, "PNG");
    window.Host().SetAnswerHook([](const QString&, TUiButtons, TUiMessageKind) { return TUiAnswer::No; });
    window.close();
  });
}

}  // namespace

int RunMainWindow(const QStringList& scriptFiles) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return 1;
  // PLYVANE_DIALOG_SCREENSHOTS: pictures of the dialogs into that folder, then the program ends.
  const QString dialogShots = qEnvironmentVariable("PLYVANE_DIALOG_SCREENSHOTS");
  if (!dialogShots.isEmpty()) return SaveDialogScreenshots(dialogShots) == 0 ? 0 : 1;
  TfrmMain window;
  window.show();
  for (const QString& file : scriptFiles) {
    // Each script in a tab of its own; the first one may use the empty first tab.
    TDeck* deck = window.CurrentDeck();
    const bool empty = deck && deck->FileName.isEmpty() && window.CurrentEditor()->Text().isEmpty();
    if (!empty) window.AddTab();
    window.OpenDeck(QFileInfo(file).absoluteFilePath());
  }
  const QString screenshot = qEnvironmentVariable("PLYVANE_SCREENSHOT");
  if (!screenshot.isEmpty()) ScheduleScreenshot(window, screenshot);
  app->setQuitOnLastWindowClosed(false);
  QObject::connect(&window, &TfrmMain::Closed, app, &QCoreApplication::quit, Qt::QueuedConnection);
  return app->exec();
}
