#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "foundation/IUiHost.h"
#include "ui/u_frmInput.h"

class QDialog;

// The window program's host: message boxes and questions over the main
// window, the input dialog, the busy state and "let messages run".
// Everything modal goes through RunModal, so that tests (and any scripted
// run) can answer in place of a person: an answer hook answers messages and
// questions without a box, a modal hook drives any dialog instead of exec().
class TGuiUiHost : public IUiHost {
 public:
  // (text, buttons offered, kind) -> the answer, or nothing to show the box.
  // For a message the buttons are Ok and any answer closes it.
  using TAnswerHook = std::function<std::optional<TUiAnswer>(const QString&, TUiButtons, TUiMessageKind)>;
  // Receives each dialog instead of exec(): it fills the dialog and presses
  // its buttons; a dialog it leaves open counts as cancelled.
  using TModalHook = std::function<void(QDialog&)>;

  TGuiUiHost();
  ~TGuiUiHost() override;

  // The window that message boxes and dialogs belong to (not owned).
  void SetMainWindow(QWidget* window) { mainWindow_ = window; }
  QWidget* MainWindow() const { return mainWindow_; }
  void SetAnswerHook(TAnswerHook hook) { answerHook_ = std::move(hook); }
  void SetModalHook(TModalHook hook) { modalHook_ = std::move(hook); }
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  void SetSilent(bool silent) { silent_ = silent; }

  // Called by SetBusy when the busy state changes: the main window disables
  // its tools and shows "Cancel" when the work can be cancelled.
  std::function<void(bool busy, bool cancellable)> OnBusyChanged;
  // The pickers, file choosers and live preview of the input dialog; the
  // file choosers and the colour picker have working defaults.
  TInputDialogServices InputServices;

  void ShowMessage(const QString& text, TUiMessageKind kind = TUiMessageKind::Information) override;
  TUiAnswer Ask(const QString& text, TUiButtons buttons, TUiMessageKind kind = TUiMessageKind::Confirmation) override;
  void ProcessMessages() override;
  void SetBusy(bool busy, bool cancellable) override;
  bool IsQuiet() const override { return quiet_; }
  bool IsSilent() const override { return silent_; }
  bool IsInteractive() const override { return true; }
  TInputAnswers AskInputs(const TInputRequest& request) override;

  bool IsBusy() const { return busy_; }
  bool IsCancellable() const { return busy_ && cancellable_; }
  // Every message and question text shown so far, in order.
  const QStringList& Shown() const { return shown_; }

  // Shows the dialog modally (or hands it to the modal hook); its result code.
  int RunModal(QDialog& dialog);
  // The default file choosers and colour picker, run through RunModal.
  QString ChooseOpenFile(const QString& filter, const QString& start);
  QString ChooseSaveFile(const QString& filter, const QString& start);
  QString ChooseColor(const QString& color);
  // The gradient picker, its colours chosen with ChooseColor; empty when cancelled.
  QString ChooseGradient(const QString& gradient);

 private:
  QString ChooseFile(bool save, const QString& filter, const QString& start);
  TUiAnswer ShowBox(const QString& text, TUiButtons buttons, TUiMessageKind kind);

  QPointer<QWidget> mainWindow_;
  TAnswerHook answerHook_;
  TModalHook modalHook_;
  QStringList shown_;
  bool quiet_ = false;
  bool silent_ = false;
  bool busy_ = false;
  bool cancellable_ = false;
};
