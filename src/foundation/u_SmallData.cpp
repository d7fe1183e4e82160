/*
 * Copies files and list lines, checks number lists and rounds values for several editors. Each
 * function works on its arguments alone, so they can be called in any order.
 */
#include "foundation/u_SmallData.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>

#include "foundation/u_Math.h"
#include "foundation/u_TStringListD.h"

bool CopyFileReplace(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return false;
  // In chunks, so that a large file never sits in memory whole.
  QByteArray chunk;
  while (!(chunk = in.read(1 << 20)).isEmpty()) {
    if (out.write(chunk) != chunk.size()) {
      out.cancelWriting();
      return false;
    }
  }
  // An empty read means either the end of the file or a failed read; only the error state tells
  // them apart, and a partial copy must not be committed.
  if (in.error() != QFileDevice::NoError) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

void InsertCopies(TStringList& list, int index, int count) {
  if (index < 0 || index >= list.Count()) return;
  const QString line = list[index];
  for (int k = 0; k < count; ++k) list.Insert(index, line);
}

bool IsNumberListWithBar(const QString& text) {
  for (QChar c : text)
    if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char(' ') &&
        c != QLatin1Char('|'))
      return false;
  return text.contains(QLatin1Char(',')) && text.contains(QLatin1Char('|'));
}

double RoundToMultiple(double value, double step) {
  if (step == 0) return 0;
  // 7.9 with step 2 gives 3.95, cut to 3, so 6; -7.9 gives -6.
  return step * std::trunc(value / step);
}

double SnapValue(bool keepNonZero, double step, double value) {
  if (step == 0) return value;
  const double snapped = double(Round64(value / step)) * step;
  // With step 5, a value of 1 snaps to 0, which keepNonZero turns into 5.
  return keepNonZero && snapped == 0 ? step : snapped;
}

int PercentOf255(int value) {
  return Round(value / 255.0 * 100);
}
