/*
 * Checks how the GUI host answers questions, messages and pickers without a user. A question goes
 * first to the answer hook; if that gives no answer, a real dialog is built and handed to the
 * modal hook, which can press its buttons. The tests also cover the busy state, the quiet switch
 * for the log, and a host installed with SetUiHost, which code elsewhere reaches through UiHost().
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <optional>

#include "TestSupport.h"
#include "foundation/u_TLog.h"
#include "ui/u_GuiUiHost.h"
#include "ui/u_frmColor.h"

namespace {

// Presses the message box's button of that kind.
TGuiUiHost::TModalHook Press(QMessageBox::StandardButton which, QStringList* boxes = nullptr) {
  // The list is captured as a pointer, so it must outlive the hook. A failed ASSERT_NE leaves only
  // this lambda, not the test. button() returns null when the box lacks that button, and then
  // nothing is pressed.
  return [which, boxes](QDialog& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    ASSERT_NE(box, nullptr);
    if (boxes) boxes->append(box->text());
    if (QAbstractButton* b = box->button(which)) b->click();
  };
}

TEST(GuiUiHost, AnswerHookAnswersQuestionsAndMessages) {
  TGuiUiHost host;
  QStringList asked;
  host.SetAnswerHook([&](const QString& text, TUiButtons, TUiMessageKind) -> std::optional<TUiAnswer> {
    asked.append(text);
    if (text.startsWith("Save")) return TUiAnswer::Yes;
    if (text.startsWith("Odd")) return TUiAnswer::Ok;  // not offered by yes/no/cancel
    if (text.startsWith("Note")) return TUiAnswer::Ok;
    // No value means the hook declines, and the host goes on to show the box.
    return std::nullopt;
  });
  QStringList boxes;
  host.SetModalHook(Press(QMessageBox::No, &boxes));

  EXPECT_EQ(host.Ask("Save changes?", TUiButtons::YesNoCancel), TUiAnswer::Yes);
  // Ok is not one of the offered buttons, so the host turns it into Cancel instead of passing it
  // on.
  EXPECT_EQ(host.Ask("Odd answer?", TUiButtons::YesNoCancel), TUiAnswer::Cancel);
  host.ShowMessage("Note this");
  EXPECT_TRUE(boxes.isEmpty());
  // Not answered by the hook: the box is shown and the modal hook presses No.
  EXPECT_EQ(host.Ask("Overwrite?", TUiButtons::YesNo), TUiAnswer::No);
  EXPECT_EQ(boxes, QStringList{"Overwrite?"});
  EXPECT_TRUE(host.AskYesNo("Really?") == false);
  // Shown() lists each text in order, whether the hook or a box answered it.
  EXPECT_EQ(host.Shown(), (QStringList{"Save changes?", "Odd answer?", "Note this", "Overwrite?", "Really?"}));
  EXPECT_EQ(asked, host.Shown());
}

TEST(GuiUiHost, BoxesAnswerByTheButtonPressedOrSafelyWhenLeftOpen) {
  TGuiUiHost host;
  struct Case {
    TUiButtons buttons;
    std::optional<QMessageBox::StandardButton> press;
    TUiAnswer expected;
  };
  // The rows without a button show the fallback: Cancel where it is offered, No for a yes/no
  // question, and Ok for a plain message.
  const Case cases[] = {
      {TUiButtons::YesNoCancel, QMessageBox::Yes, TUiAnswer::Yes},
      {TUiButtons::YesNoCancel, QMessageBox::Cancel, TUiAnswer::Cancel},
      {TUiButtons::OkCancel, QMessageBox::Ok, TUiAnswer::Ok},
      {TUiButtons::YesNoCancel, std::nullopt, TUiAnswer::Cancel},
      {TUiButtons::YesNo, std::nullopt, TUiAnswer::No},
      {TUiButtons::Ok, std::nullopt, TUiAnswer::Ok},
  };
  for (const Case& c : cases) {
    host.SetModalHook([&](QDialog& dialog) {
      dialog.show();  // a box left open is closed by the host
      if (c.press) static_cast<QMessageBox&>(dialog).button(*c.press)->click();
    });
    EXPECT_EQ(host.Ask("Question", c.buttons), c.expected);
  }
  host.SetModalHook(Press(QMessageBox::Ok));
  host.ShowMessage("Done", TUiMessageKind::Error);
}

TEST(GuiUiHost, BusyStateIsReportedOnChange) {
  TGuiUiHost host;
  QStringList changes;
  host.OnBusyChanged = [&](bool busy, bool cancellable) {
    // Each change is kept as two digits, busy then cancellable, so "10" means busy but not
    // cancellable.
    changes.append(QStringLiteral("%1%2").arg(busy).arg(cancellable));
  };
  host.SetBusy(true, true);
  host.SetBusy(true, true);
  EXPECT_TRUE(host.IsCancellable());
  host.SetBusy(true, false);
  // Cancellable counts only while busy: this call reports "00", so the next one, with false for
  // both, is no change and reports nothing.
  host.SetBusy(false, true);
  host.SetBusy(false, false);
  EXPECT_FALSE(host.IsBusy());
  EXPECT_EQ(changes, (QStringList{"11", "10", "00"}));
}

TEST(GuiUiHost, InstalledHostServesTheLogAndTheInputDialog) {
  TLog log;
  TLogLinesList lines;
  log.SetLines(&lines);
  {
    // The block ends the host's life before the last check, while log and lines live on outside
    // it.
    TGuiUiHost host;
    SetUiHost(&host);
    // The log was never given this host, so the quiet switch reaches it only through the installed
    // one.
    host.SetQuiet(true);
    log.Add("not recorded");
    host.SetQuiet(false);
    log.Add("recorded");
    EXPECT_EQ(lines.Lines(), QStringList{"recorded"});

    TInputRow row;
    row.Name = "N";
    row.Value = "old";
    row.LineIndex = "0";
    TInputRequest request;
    request.Rows = {row};
    host.SetModalHook([](QDialog& dialog) {
      // findChild returns the first match, which is enough because the request has a single row.
      auto* edit = dialog.findChild<QLineEdit*>();
      ASSERT_NE(edit, nullptr);
      edit->setText("new value");
      for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        if (b->text() == "Confirm") b->click();
      }
    });
    const TInputAnswers answers = UiHost().AskInputs(request);
    EXPECT_TRUE(answers.Confirmed);
    EXPECT_FALSE(answers.BuildAfter);
    EXPECT_EQ(answers.Texts, QStringList{"new value"});
    // Values holds the entry wrapped in double quotes, while Texts holds it as typed.
    EXPECT_EQ(answers.Values, QStringList{"\"new value\""});
  }
  // A host that goes away uninstalls itself.
  EXPECT_FALSE(UiHost().IsInteractive());
}

TEST(GuiUiHost, DefaultPickersRunThroughTheModalHook) {
  TGuiUiHost host;
  host.SetModalHook([](QDialog& dialog) {
    // The cast picks out the colour dialog; its text is set before Confirm is pressed, and the
    // picker returns that text in place of the initial "#FF0000".
    if (auto* colors = qobject_cast<TfrmColor*>(&dialog)) {
      colors->SetColorText("#00FF10");
      for (QPushButton* b : colors->findChildren<QPushButton*>())
        if (b->text() == "Confirm") b->click();
    }
  });
  EXPECT_EQ(host.InputServices.PickColor("#FF0000"), QStringLiteral("#00FF10"));

  const QString target = QDir(plyvane::test::ScratchDir()).filePath("answers.ini");
  host.SetModalHook([&](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
    files->selectFile(target);
    dialog.accept();
  });
  EXPECT_EQ(host.InputServices.SaveFileName("Ini files (*.ini)", QString()), target);
  // This hook does nothing, so the dialog ends without being accepted and the result is empty,
  // even though target was passed in.
  host.SetModalHook([](QDialog&) {});
  EXPECT_TRUE(host.InputServices.OpenFileName("All files (*)", target).isEmpty());
}

}  // namespace
