#include "mainwindow/u_MainWindowEntry.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QTextCursor>
#include <QTimer>
#include <QToolTip>

#include "deck/u_TDeck.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_RunFiles.h"
#include "mainwindow/u_DialogScreenshots.h"
#include "mainwindow/u_EditorAssistUi.h"
#include "mainwindow/u_MainLinkActions.h"
#include "mainwindow/u_frmMain.h"
#include "playtest/u_frmTable.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_Theme.h"
#include "ui/u_frmHelp.h"

namespace {

// With PLYVANE_SCREENSHOT set to a PNG file name, the window validates and
// builds its current deck once it is on screen, saves a picture of itself
// there and closes. Used to document the window; not a user feature.
void ScheduleScreenshot(TfrmMain& window, const QString& file) {
  QTimer::singleShot(1500, &window, [&window, file] {
    window.Validate();
    window.Build();
    QApplication::processEvents();
    if (qEnvironmentVariableIsSet("PLYVANE_SCREENSHOT_EDITOR")) {
      // The editor's assistance on a line of its own: the syntax hint and the
      // completion menu of the word before the caret. The menu is a window
      // of its own, so the whole screen is taken.
      TScriptEditor* editor = window.CurrentEditor();
      editor->moveCursor(QTextCursor::End);
      editor->insertPlainText(QStringLiteral("\nRECTANGLE=1,0,0,50%,50%,#FF0000"));
      QTextCursor c = editor->textCursor();
      c.movePosition(QTextCursor::StartOfBlock);
      // "hint": the caret on the colour, which the preview pane shows.
      const bool hintOnly = qEnvironmentVariable("PLYVANE_SCREENSHOT_EDITOR") == QStringLiteral("hint");
      c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, hintOnly ? 27 : 4);
      editor->setTextCursor(c);
      editor->setFocus();
      if (!hintOnly) window.Assist().Autocomplete();
      QApplication::processEvents();
      window.screen()->grabWindow(0).save(file, "PNG");
    } else if (qEnvironmentVariableIsSet("PLYVANE_SCREENSHOT_STALE")) {
      // A script error met by "Auto build": the card panel shows the last
      // build's card faded, with its tip. The tip is a window of its own, so
      // the whole screen is taken.
      TScriptEditor* editor = window.CurrentEditor();
      editor->moveCursor(QTextCursor::End);
      editor->insertPlainText(QStringLiteral("\nRECTANGLE=1,0,0,(50%,50%,#FF0000"));
      editor->setFocus();
      QElapsedTimer waited;
      waited.start();
      while ((window.AutoBuildPending() || !window.CardPictureStale()) && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
      QLabel* card = window.CardImage();
      QToolTip::showText(card->mapToGlobal(card->rect().center()), card->toolTip(), card);
      for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 50);
      window.screen()->grabWindow(0).save(file, "PNG");
    } else {
      // PLYVANE_SCREENSHOT_ALL: every dock open, then pictures of the
      // configuration and the help window beside the main window's.
      const bool all = qEnvironmentVariableIsSet("PLYVANE_SCREENSHOT_ALL");
      if (all) {
        if (TDeck* d = window.CurrentDeck()) {
          d->ShowCardPreview(true);
          d->ShowLog(true);
          d->ShowCanvasView(true);
        }
        window.ShowSections(true);
        for (const char* dock : {"dockTags", "dockRender"})
          if (QDockWidget* w = window.Dock(dock)) w->show();
        QApplication::processEvents();
      }
      window.grab().save(file, "PNG");
      if (all) {
        const QString base = file.left(file.size() - 4);
        window.Host().SetModalHook([base](QDialog& dialog) {
          dialog.show();
          QApplication::processEvents();
          dialog.grab().save(base + QStringLiteral("-setup.png"), "PNG");
        });
        window.ShowSetup();
        window.Host().SetModalHook({});
        window.ShowKeywordHelp();
        QApplication::processEvents();
        if (QWidget* help = window.HelpWindow()) help->grab().save(base + QStringLiteral("-help.png"), "PNG");
      }
      // PLYVANE_SCREENSHOT_PICKS: the gradient picker opened by the window's
      // own command, and the virtual table after a draw from a deck lying
      // on a frame, beside the main window's picture.
      if (qEnvironmentVariableIsSet("PLYVANE_SCREENSHOT_PICKS")) {
        const QString base = file.left(file.size() - 4);
        window.Host().SetModalHook([base](QDialog& dialog) {
          dialog.show();
          QApplication::processEvents();
          dialog.grab().save(base + QStringLiteral("-gradient.png"), "PNG");
        });
        window.Action(QStringLiteral("actPickGradient"))->trigger();
        window.Host().SetModalHook({});
        SaveTableFramesScreenshot(base + QStringLiteral("-table-frames.png"));
      }
    }
    window.Host().SetAnswerHook([](const QString&, TUiButtons, TUiMessageKind) { return TUiAnswer::No; });
    window.close();
  });
}

}  // namespace

int RunMainWindow(const QStringList& scriptFiles) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return 1;
  // PLYVANE_DIALOG_SCREENSHOTS: pictures of the dialogs into that folder, in
  // the theme of the settings, then the program ends.
  const QString dialogShots = qEnvironmentVariable("PLYVANE_DIALOG_SCREENSHOTS");
  if (!dialogShots.isEmpty()) {
    ApplyTheme(ReadSetting(QStringLiteral("main"), QStringLiteral("theme"), 0));
    return SaveDialogScreenshots(dialogShots) == 0 ? 0 : 1;
  }
  // A build started here asks before it writes outside its script's folder.
  SetAskBeforeWritingOutside(true);
  TfrmMain window;
  window.show();
  window.OpenCommandLineScripts(scriptFiles);
  const QString screenshot = qEnvironmentVariable("PLYVANE_SCREENSHOT");
  if (!screenshot.isEmpty()) ScheduleScreenshot(window, screenshot);
  // The update check runs once, after the start-up work.
  if (screenshot.isEmpty() && DMBase().CheckVer)
    QTimer::singleShot(1000, &window, [&window] { window.LinkActions().CheckForUpdate(); });
  app->setQuitOnLastWindowClosed(false);
  QObject::connect(&window, &TfrmMain::Closed, app, &QCoreApplication::quit, Qt::QueuedConnection);
  return app->exec();
}
