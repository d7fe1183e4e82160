/*
 * Folds, compares and searches texts one UTF-16 unit at a time through UpCase and LoCase, so
 * folding never changes a length or an index.
 */
#include "u_StrCase.h"

QString UpperCase(const QString& s) {
  QString r = s;
  for (QChar& c : r) c = UpCase(c);
  return r;
}

QString LowerCase(const QString& s) {
  QString r = s;
  for (QChar& c : r) c = LoCase(c);
  return r;
}

int CompareText(const QString& a, const QString& b) {
  const qsizetype n = qMin(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    // Folding upward decides where signs between the cases sort: "a" counts as 65 and "_" as 95,
    // so "a" comes first.
    const int d = int(UpCase(a[i]).unicode()) - int(UpCase(b[i]).unicode());
    if (d != 0) return d;
  }
  return int(a.size() - b.size());
}

bool SameText(const QString& a, const QString& b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

qsizetype IndexOfText(const QString& needle, const QString& haystack, qsizetype from) {
  if (from < 0) from = 0;
  const qsizetype n = needle.size();
  for (qsizetype i = from; i + n <= haystack.size(); ++i) {
    qsizetype k = 0;
    while (k < n && UpCase(haystack[i + k]) == UpCase(needle[k])) ++k;
    if (k == n) return i;
  }
  return -1;
}
