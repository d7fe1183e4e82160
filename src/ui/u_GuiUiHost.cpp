/*
 * Answers the program's requests for messages, questions, inputs and files with Qt dialogs.
 * Messages and questions are recorded first, then offered to the answer hook, and reach ShowBox
 * only if it gives no answer. The dialogs started here end in RunModal, where the modal hook can
 * stand in for a person. The busy state is separate: SetBusy keeps the flags, the override cursor
 * and the listener in step.
 */
#include "ui/u_GuiUiHost.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/u_HeadlessUiHost.h"
#include "ui/u_WindowHelpers.h"
#include "ui/u_frmColor.h"
#include "ui/u_frmGradient.h"

// The default services capture this host, so a copy of InputServices must not be used after the
// host is gone. Assigning another function to a member replaces its default.
TGuiUiHost::TGuiUiHost() {
  InputServices.OpenFileName = [this](const QString& filter, const QString& start) {
    return ChooseOpenFile(filter, start);
  };
  InputServices.SaveFileName = [this](const QString& filter, const QString& start) {
    return ChooseSaveFile(filter, start);
  };
  InputServices.PickColor = [this](const QString& color) { return ChooseColor(color); };
  InputServices.PickGradient = [this](const QString& gradient) { return ChooseGradient(gradient); };
}

// Unregisters only if this host is still the current one, so a successor stays in place. A cursor
// left by SetBusy is popped, since Qt keeps override cursors on an application-wide stack.
TGuiUiHost::~TGuiUiHost() {
  if (&UiHost() == this) SetUiHost(nullptr);
  if (busy_) QApplication::restoreOverrideCursor();
}

int TGuiUiHost::RunModal(QDialog& dialog) {
  // With a hook no event loop is started here: the hook must set the dialog's result itself, and
  // one still visible afterwards is rejected.
  if (modalHook_) {
    modalHook_(dialog);
    // The hook may have shown the dialog without closing it.
    if (dialog.isVisible()) dialog.reject();
    return dialog.result();
  }
  return dialog.exec();
}

TUiAnswer TGuiUiHost::ShowBox(const QString& text, TUiButtons buttons, TUiMessageKind kind) {
  QMessageBox::Icon icon = QMessageBox::Information;
  switch (kind) {
    case TUiMessageKind::Information:
      break;
    case TUiMessageKind::Warning:
      icon = QMessageBox::Warning;
      break;
    case TUiMessageKind::Error:
      icon = QMessageBox::Critical;
      break;
    case TUiMessageKind::Confirmation:
      icon = QMessageBox::Question;
      break;
  }
  QMessageBox::StandardButtons standard = QMessageBox::Ok;
  switch (buttons) {
    case TUiButtons::Ok:
      break;
    case TUiButtons::OkCancel:
      standard = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case TUiButtons::YesNo:
      standard = QMessageBox::Yes | QMessageBox::No;
      break;
    case TUiButtons::YesNoCancel:
      standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      break;
  }
  // The box belongs to the window the user is in, so that it opens above it;
  // it lives on the heap because that window may close while the box is open.
  QPointer<QMessageBox> box =
      new QMessageBox(icon, QStringLiteral("Plyvane"), text, standard, DialogOwner(mainWindow_));
  // Keeps Qt from reading angle brackets in the text as rich text markup.
  box->setTextFormat(Qt::PlainText);
  RunModal(*box);
  // The box is null here if its owner was destroyed meanwhile. That case, and a box closed with no
  // button clicked, yields NoButton and so the fallback answer below.
  const QMessageBox::StandardButton pressed = box ? box->standardButton(box->clickedButton()) : QMessageBox::NoButton;
  delete box;
  switch (pressed) {
    case QMessageBox::Ok:
      return TUiAnswer::Ok;
    case QMessageBox::Yes:
      return TUiAnswer::Yes;
    case QMessageBox::No:
      return TUiAnswer::No;
    case QMessageBox::Cancel:
      return TUiAnswer::Cancel;
    default:
      // Closed without a button: what does no harm.
      return THeadlessUiHost::SafeAnswer(buttons);
  }
}

void TGuiUiHost::ShowMessage(const QString& text, TUiMessageKind kind) {
  shown_.append(text);
  if (answerHook_ && answerHook_(text, TUiButtons::Ok, kind)) return;
  ShowBox(text, TUiButtons::Ok, kind);
}

TUiAnswer TGuiUiHost::Ask(const QString& text, TUiButtons buttons, TUiMessageKind kind) {
  shown_.append(text);
  if (answerHook_) {
    if (const std::optional<TUiAnswer> answer = answerHook_(text, buttons, kind)) {
      // A hook may return an answer that the buttons do not offer; the caller then gets the
      // fallback, so it need not handle a Yes to an Ok/Cancel question.
      return IsAnswerOffered(buttons, *answer) ? *answer : THeadlessUiHost::SafeAnswer(buttons);
    }
  }
  return ShowBox(text, buttons, kind);
}

// Handlers of pending events run inside this call, so the caller's state must be consistent before
// it.
void TGuiUiHost::ProcessMessages() {
  QCoreApplication::processEvents();
}

// Repeated calls do not nest: the cursor is pushed on the first busy call and popped on the first
// idle one. Going from (true, false) to (true, true) leaves the cursor alone but still notifies
// the listener.
void TGuiUiHost::SetBusy(bool busy, bool cancellable) {
  const bool changed = busy != busy_ || (busy && cancellable != cancellable_);
  if (busy && !busy_) QApplication::setOverrideCursor(Qt::BusyCursor);
  if (!busy && busy_) QApplication::restoreOverrideCursor();
  // Stored before the callback, so that a listener asking IsBusy or IsCancellable sees the new
  // state. An idle host drops the cancellable flag whatever was passed.
  busy_ = busy;
  cancellable_ = busy && cancellable;
  if (changed && OnBusyChanged) OnBusyChanged(busy_, cancellable_);
}

TInputAnswers TGuiUiHost::AskInputs(const TInputRequest& request) {
  return RunInputDialog(request, InputServices, mainWindow_, [this](QDialog& dialog) { RunModal(dialog); });
}

namespace {

// A folder is just opened. Any other path, even of a file that does not exist yet, opens its
// parent folder with the name filled in; an empty start leaves the dialog's own choice.
void StartAt(QFileDialog& dialog, const QString& start) {
  if (start.isEmpty()) return;
  const QFileInfo info(start);
  if (info.isDir()) {
    dialog.setDirectory(start);
  } else {
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }
}

}  // namespace

// Returns an empty string when the dialog is cancelled, so callers must test for it before using
// the path.
QString TGuiUiHost::ChooseFile(bool save, const QString& filter, const QString& start) {
  QFileDialog dialog(mainWindow_, QString(), QString(), filter);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  StartAt(dialog, start);
  if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

QString TGuiUiHost::ChooseOpenFile(const QString& filter, const QString& start) {
  return ChooseFile(false, filter, start);
}

QString TGuiUiHost::ChooseSaveFile(const QString& filter, const QString& start) {
  return ChooseFile(true, filter, start);
}

QString TGuiUiHost::ChooseColor(const QString& color) {
  return PickColor(color, nullptr, mainWindow_, [this](QDialog& dialog) { return RunModal(dialog); });
}

QString TGuiUiHost::ChooseGradient(const QString& gradient) {
  TfrmGradient dialog(mainWindow_);
  // Colours picked from within the gradient dialog come back through ChooseColor, which hands
  // RunModal to the picker, so a modal hook can also drive a nested dialog.
  dialog.PickColor = [this](const QString& color) { return ChooseColor(color); };
  dialog.ParseGradient(gradient);
  RunModal(dialog);
  return dialog.GradientText();
}
