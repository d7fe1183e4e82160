/*
 * Passes engine messages to the log, prefixed or plain; with a null log they are dropped.
 */
#include "engine/build/u_TEngine.h"

#include "foundation/u_TLog.h"

TEngine::TEngine(TLog* log) : log_(log) {}

void TEngine::LogLine(const QString& message) const {
  if (log_) log_->AddWithPrefix(message, engineText_);
}

void TEngine::LogPlain(const QString& message) const {
  if (log_) log_->Add(message);
}
