/*
 * Stands in for the user where there is no window: each message or question is recorded and sent
 * to the log or to standard error, and a question then gets its stored answer or a harmless
 * default. Nothing here waits for input.
 */
#include "platform/u_HeadlessUiHost.h"

#include <QCoreApplication>
#include <cstdio>

#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_TLog.h"

TUiAnswer THeadlessUiHost::SafeAnswer(TUiButtons buttons) {
  switch (buttons) {
    case TUiButtons::Ok:
      return TUiAnswer::Ok;
    case TUiButtons::YesNo:
      return TUiAnswer::No;
    case TUiButtons::OkCancel:
    case TUiButtons::YesNoCancel:
      break;
  }
  // Reached by the two sets that offer Cancel, and by a value the switch does not list.
  return TUiAnswer::Cancel;
}

void THeadlessUiHost::Report(const QString& text) {
  shown_.append(text);
  if (log_) {
    log_->Add(text);
  } else {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
  }
}

void THeadlessUiHost::ShowMessage(const QString& text, TUiMessageKind) {
  Report(text);
}

TUiAnswer THeadlessUiHost::Ask(const QString& text, TUiButtons buttons, TUiMessageKind) {
  Report(text);
  const auto it = stored_.constFind(text);
  // The lookup needs the exact text, so a question with a changing number or name in it gets the
  // default.
  if (it == stored_.constEnd()) return SafeAnswer(buttons);
  // A stored answer the buttons do not offer would surprise the caller.
  return IsAnswerOffered(buttons, it.value()) ? it.value() : SafeAnswer(buttons);
}

void THeadlessUiHost::ProcessMessages() {
  // Timers and finished outside programs still need their events delivered.
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void THeadlessUiHost::SetBusy(bool busy, bool) {
  busy_ = busy;
}
