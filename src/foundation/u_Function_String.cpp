#include "u_Function_String.h"

namespace {
bool IsBlankChar(QChar c) {
  return c.unicode() <= 32;
}
}  // namespace

QString Trim(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsBlankChar(s[b])) ++b;
  while (e > b && IsBlankChar(s[e - 1])) --e;
  return s.mid(b, e - b);
}

QString TrimLeft(const QString& s) {
  qsizetype b = 0;
  while (b < s.size() && IsBlankChar(s[b])) ++b;
  return s.mid(b);
}

QString TrimRight(const QString& s) {
  qsizetype e = s.size();
  while (e > 0 && IsBlankChar(s[e - 1])) --e;
  return s.left(e);
}
