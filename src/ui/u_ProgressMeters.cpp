/*
 * Shows the progress of a build through one interface in two places, a bar in a window and the
 * program's launcher entry. State and value arrive in separate calls: the state decides what is
 * visible, the value how far it has come. The bar scales large totals down to int, while the
 * launcher entry turns them into a fraction and sends state and fraction together in one signal.
 */
#include "ui/u_ProgressMeters.h"

#include <QProgressBar>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <limits>

#ifdef PLYVANE_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#endif

void TProgressBarMeter::SetProgressState(TProgressState state) {
  if (!bar_) return;
  if (hideWhenIdle_) bar_->setVisible(state != TProgressState::None);
}

void TProgressBarMeter::SetProgressValue(qint64 completed, qint64 total) {
  if (!bar_) return;
  // A bar counts in int: a total past that is shown in proportion.
  const qint64 limit = std::numeric_limits<int>::max();
  // For a total of 3,000,000,000 the scale is 2 and the bar runs to 1,500,000,000.
  const qint64 scale = total > limit ? total / limit + 1 : 1;
  // A total of zero or less leaves the range as it was.
  if (total > 0 && bar_->maximum() != int(total / scale)) bar_->setRange(0, int(total / scale));
  bar_->setValue(int(std::clamp<qint64>(completed / scale, 0, bar_->maximum())));
}

// ---------------------------------------------------------------------------

TLauncherEntryProgress* TLauncherEntryProgress::Create(const QString& desktopFileName) {
#ifdef PLYVANE_HAVE_DBUS
  // The object has no parent: it belongs to the caller.
  if (!QDBusConnection::sessionBus().isConnected()) return nullptr;
  return new TLauncherEntryProgress(QStringLiteral("application://") + desktopFileName);
#else
  Q_UNUSED(desktopFileName);
  return nullptr;
#endif
}

void TLauncherEntryProgress::SetProgressState(TProgressState state) {
  visible_ = state != TProgressState::None;
  urgent_ = state == TProgressState::Error;
  // A hidden entry starts again from zero when it is next shown.
  if (!visible_) progress_ = 0;
  sentProgress_ = -1;
  Send();
}

void TLauncherEntryProgress::SetProgressValue(qint64 completed, qint64 total) {
  // After 0.50 was sent, 0.503 is held back and 0.51 goes out; a full 1.0 is sent whatever the
  // step.
  progress_ = total > 0 ? std::clamp(double(completed) / double(total), 0.0, 1.0) : 0.0;
  // A dock redraws on every signal: steps under half a percent are not sent.
  if (sentProgress_ >= 0 && std::abs(progress_ - sentProgress_) < 0.005 && progress_ < 1.0) return;
  Send();
}

void TLauncherEntryProgress::Send() {
  // Noted in a build without D-Bus too, so the step filter works alike there.
  sentProgress_ = progress_;
#ifdef PLYVANE_HAVE_DBUS
  QDBusMessage signal =
      QDBusMessage::createSignal(QStringLiteral("/com/plyvane/Plyvane"),
                                 QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
  QVariantMap properties;
  properties.insert(QStringLiteral("progress"), progress_);
  properties.insert(QStringLiteral("progress-visible"), visible_);
  properties.insert(QStringLiteral("urgent"), urgent_);
  signal << uri_ << properties;
  QDBusConnection::sessionBus().send(signal);
#endif
}
