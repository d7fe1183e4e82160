/*
 * Keeps one status line on a terminal up to date while cards are built. A value passes through
 * SetProgressValue, which drops it if the last drawing is too recent, then Line makes the text and
 * Draw puts it over the old one. ClearLine and the state None both end the line and reset the
 * width, draw time and finished mark together, so the next value draws at once. On a stream that
 * is not enabled nothing is written.
 */
#include "app/u_TerminalProgress.h"

#include <unistd.h>

#include <algorithm>

namespace {

// Redrawing more often than this only costs time; the last card always draws.
constexpr qint64 kRedrawMs = 100;

// 3725 seconds give h = 1, m = 62 % 60 = 2, s = 5, so "1:02:05"; 65 seconds give "1:05", with the
// minutes unpadded.
QString DurationText(qint64 seconds) {
  const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  const QString mmss = QStringLiteral("%1:%2")
                           .arg(h > 0 ? QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')) : QString::number(m))
                           .arg(s, 2, 10, QLatin1Char('0'));
  return h > 0 ? QString::number(h) + QLatin1Char(':') + mmss : mmss;
}

}  // namespace

TTerminalProgress::TTerminalProgress(std::FILE* out) : out_(out), enabled_(out && isatty(fileno(out)) == 1) {}

QString TTerminalProgress::Line(qint64 completed, qint64 total, qint64 elapsedMs) {
  QString text = QStringLiteral("Card ") + QString::number(completed);
  if (total > 0) text += QLatin1Char('/') + QString::number(total);
  if (completed > 0 && elapsedMs > 0) {
    const double rate = double(completed) * 1000.0 / double(elapsedMs);
    text += QStringLiteral("  ") + QString::number(rate, 'f', 1) + QStringLiteral(" cards/s");
    // An unknown total (0) or one already passed gets no time left.
    if (total >= completed) {
      // Adding 0.5 rounds to the nearest second: 143 cards left at 23.4 cards/s is 6.1 s, shown as
      // 0:06.
      const qint64 left = qint64(double(total - completed) / rate + 0.5);
      text += QStringLiteral("  ") + DurationText(left) + QStringLiteral(" left");
    }
  }
  return text;
}

void TTerminalProgress::SetProgressState(TProgressState state) {
  if (!enabled_) return;
  if (state == TProgressState::None) {
    if (shownWidth_ > 0) std::fputc('\n', out_);
    std::fflush(out_);
    shownWidth_ = 0;
    lastDrawMs_ = -1;
    finished_ = false;
    return;
  }
  if (!clock_.isValid()) clock_.start();
}

void TTerminalProgress::SetProgressValue(qint64 completed, qint64 total) {
  if (!enabled_) return;
  if (!clock_.isValid()) clock_.start();
  const qint64 now = clock_.elapsed();
  const bool last = total > 0 && completed >= total;
  // -1 means no line has been drawn yet, so the first value is never held back.
  if (!last && lastDrawMs_ >= 0 && now - lastDrawMs_ < kRedrawMs) return;
  lastDrawMs_ = now;
  finished_ = last;
  Draw(Line(completed, total, now));
}

void TTerminalProgress::Draw(const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  const int width = int(text.size());
  // Blanks wipe what a longer line before left behind.
  std::fprintf(out_, "\r%s%*s", bytes.constData(), std::max(0, shownWidth_ - width), "");
  std::fflush(out_);
  // At least 1, since 0 stands for no line on screen.
  shownWidth_ = std::max(width, 1);
}

void TTerminalProgress::ClearLine() {
  if (!enabled_ || shownWidth_ == 0) return;
  // A finished count stays on screen as the build's summary.
  if (finished_)
    std::fputc('\n', out_);
  else
    std::fprintf(out_, "\r%*s\r", shownWidth_, "");
  std::fflush(out_);
  shownWidth_ = 0;
  lastDrawMs_ = -1;
  finished_ = false;
}
