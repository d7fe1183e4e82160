#include "u_Function_Convert.h"

QString PadLeft(const QString& text, int width, QChar fill) {
  if (text.size() >= width) return text;
  return QString(width - text.size(), fill) + text;
}

QString PadRight(const QString& text, int width, QChar fill) {
  if (text.size() >= width) return text;
  return text + QString(width - text.size(), fill);
}

QString CardKey(int n) {
  return PadKey8(QString::number(n));
}

QString PadKey8(const QString& text) {
  return PadLeft(text, 8, QLatin1Char('0'));
}
