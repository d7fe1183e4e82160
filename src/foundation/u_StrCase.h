#pragma once

#include <QChar>
#include <QString>

// Keywords, labels and names compare without regard to case, but only the
// letters a-z fold: a locale-aware fold would make "ß", "ı" or "é" match
// differently from one machine to the next, and scripts must not.

inline QChar UpCase(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
}
inline QChar LoCase(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
}

QString UpperCase(const QString& s);
QString LowerCase(const QString& s);
// Ordinal comparison of the ASCII-folded texts: <0, 0 or >0.
int CompareText(const QString& a, const QString& b);
bool SameText(const QString& a, const QString& b);
// 0-based index of needle in haystack ignoring a-z case, or -1.
qsizetype IndexOfText(const QString& needle, const QString& haystack, qsizetype from = 0);
