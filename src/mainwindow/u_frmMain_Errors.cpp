// The lines a validation found wrong: counted and named in the status line
// and the status bar, and reached with "Next error" and "Previous error";
// each tab's own log; the output commands of a deck that has no cards yet.
#include <QAction>
#include <QTextBlock>

#include "deck/u_TDeck.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_TLog.h"
#include "mainwindow/u_EditorAssistUi.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_LogWidgets.h"
#include "ui/u_ScriptEditor.h"

namespace {

// The status names this many lines at most; the count is always whole.
constexpr int kNamedErrorLines = 8;

const char* const kLogTextProperty = "plyvaneLogText";
const char* const kLogStatusProperty = "plyvaneLogStatus";
const char* const kLogStatusHintProperty = "plyvaneLogStatusHint";

// The log's message about the script line `line` (0-based): the text after
// its "<number>: ", the first error before any warning; empty when the log
// has none.
QString LoggedMessageOfLine(const QStringList& logLines, int line) {
  const QString prefix = QString::number(line + 1) + QStringLiteral(": ");
  QString warning;
  for (const QString& logged : logLines) {
    if (!logged.startsWith(prefix)) continue;
    const QString message = logged.mid(prefix.size());
    if (!LineMessageIsWarning(message)) return message;
    if (warning.isEmpty()) warning = message;
  }
  return warning;
}

// What a message says is wrong with its line: a message that gives the
// directive's syntax first and its fault after " \u2014 " gives the fault.
QString FaultOfMessage(const QString& message) {
  const qsizetype dash = message.lastIndexOf(QStringLiteral(" \u2014 "));
  return dash < 0 ? message : message.mid(dash + 3);
}

}  // namespace

QString TfrmMain::FirstErrorMessage(const TDeck& deck) const {
  const QList<int> lines = ErrorLineNumbers(deck);
  if (lines.isEmpty() || &deck != logDeck_ || !meLog_) return QString();
  return LoggedMessageOfLine(meLog_->Lines(), lines.first());
}

QList<int> TfrmMain::ErrorLineNumbers(const TDeck& deck) const {
  QList<int> lines;
  const TScriptEditor* editor = EditorOfDeck(&deck);
  if (!editor || deck.ErrorLines.Count() == 0) return lines;
  // The lines the editor marks: those whose text, leading blanks removed,
  // validation reported.
  int n = 0;
  for (QTextBlock b = editor->document()->firstBlock(); b.isValid(); b = b.next(), ++n)
    if (deck.ErrorLines.IndexOf(TrimLeft(b.text())) >= 0) lines.append(n);
  return lines;
}

QString TfrmMain::ErrorStatus(const TDeck& deck) const {
  const QList<int> lines = ErrorLineNumbers(deck);
  if (lines.isEmpty()) return QString();
  QStringList named;
  for (int i = 0; i < lines.size() && i < kNamedErrorLines; ++i)
    named.append(QStringLiteral("line ") + QString::number(lines[i] + 1));
  QString text =
      (lines.size() == 1 ? QStringLiteral("1 error: ") : QString::number(lines.size()) + QStringLiteral(" errors: ")) +
      named.join(QStringLiteral(", "));
  if (lines.size() > kNamedErrorLines) text += QStringLiteral(", \u2026");
  // What is wrong with the first line comes right after it, before the
  // syntax line the log gives first.
  const QString fault = FaultOfMessage(FirstErrorMessage(deck));
  if (!fault.isEmpty()) text += QStringLiteral(" \u2014 ") + fault;
  return text;
}

void TfrmMain::GoToErrorLine(bool forward) {
  TDeck* d = CurrentDeck();
  TScriptEditor* editor = CurrentEditor();
  if (!d || !editor) return;
  const QList<int> lines = ErrorLineNumbers(*d);
  if (lines.isEmpty()) return;
  const int caret = editor->CaretLine();
  // Past the last one the first comes again, and the other way round.
  int target = forward ? lines.first() : lines.last();
  if (forward) {
    for (int line : lines)
      if (line > caret) {
        target = line;
        break;
      }
  } else {
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
      if (*it < caret) {
        target = *it;
        break;
      }
  }
  editor->GoToLine(target);
  editor->setFocus();
}

void TfrmMain::CreateErrorActions() {
  ConnectCommand("actErrorNext", [this] { GoToErrorLine(true); });
  ConnectCommand("actErrorPrev", [this] { GoToErrorLine(false); });
}

void TfrmMain::ShowDeckLog(const TDeck* deck) {
  if (!deck || deck == logDeck_) return;
  // The lines shown belong to the deck shown before, when it is still open.
  if (TScriptEditor* before = logDeck_ ? EditorOfDeck(logDeck_) : nullptr) {
    before->setProperty(kLogTextProperty, meLog_->toPlainText());
    before->setProperty(kLogStatusProperty, labLog_->Caption());
    before->setProperty(kLogStatusHintProperty, labLog_->Hint());
  }
  // The first deck takes what the window logged while it started.
  if (logShown_) {
    const TScriptEditor* now = EditorOfDeck(deck);
    meLog_->ClearLines();
    const QString text = now ? now->property(kLogTextProperty).toString() : QString();
    if (!text.isEmpty()) meLog_->AddLine(text);
    labLog_->SetCaption(now ? now->property(kLogStatusProperty).toString() : QString());
    labLog_->SetHint(now ? now->property(kLogStatusHintProperty).toString() : QString());
  }
  logDeck_ = deck;
  logShown_ = true;
}

bool TfrmMain::OfferBuildForOutput(TDeck*& deck) {
  if (!deck->StoreIsEmpty()) return true;
  if (!deck->Built) {
    if (uiHost_.Ask(QStringLiteral("The deck has no cards yet: build it now?"), TUiButtons::YesNo) != TUiAnswer::Yes)
      return false;
    ValidateAndBuild();
    deck = CurrentDeck();
    if (!deck) return false;
    if (!deck->StoreIsEmpty()) return true;
    // Validation or the build said in the log why there are no cards.
    if (!deck->Built) return false;
  }
  uiHost_.ShowMessage(QStringLiteral("No cards were created with this script."));
  return false;
}
