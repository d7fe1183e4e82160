#include "platform/u_MaskMatch.h"

#include "foundation/u_StrCase.h"

namespace {

// Length of the set that starts at mask[i] ("[" included, "]" included), or 0
// when the set is not closed.
qsizetype SetLength(const QString& mask, qsizetype i) {
  qsizetype j = i + 1;
  if (j < mask.size() && mask[j] == u'!') ++j;
  // A "]" right after the opening (or after "!") belongs to the set.
  if (j < mask.size() && mask[j] == u']') ++j;
  while (j < mask.size() && mask[j] != u']') ++j;
  return j < mask.size() ? j - i + 1 : 0;
}

bool InSet(QChar c, const QString& mask, qsizetype i, qsizetype length) {
  qsizetype j = i + 1;
  const qsizetype end = i + length - 1;  // the closing "]"
  bool negate = false;
  if (mask[j] == u'!') {
    negate = true;
    ++j;
  }
  const QChar u = UpCase(c);
  bool found = false;
  for (; j < end && !found; ++j) {
    const QChar a = UpCase(mask[j]);
    if (j + 2 < end && mask[j + 1] == u'-') {
      const QChar b = UpCase(mask[j + 2]);
      found = a <= u && u <= b;
      j += 2;
    } else {
      found = a == u;
    }
  }
  return found != negate;
}

}  // namespace

// The usual two-cursor matcher: on a mismatch the last "*" takes one more
// character. Each character of the name is visited a bounded number of times
// per "*", so no mask can make it run away.
bool MatchesMask(const QString& name, const QString& mask) {
  qsizetype n = 0, m = 0;
  qsizetype starMask = -1, starName = 0;
  while (n < name.size()) {
    bool step = false;
    if (m < mask.size()) {
      const QChar c = mask[m];
      if (c == u'*') {
        starMask = m++;
        starName = n;
        continue;
      }
      if (c == u'?') {
        step = true;
        ++m;
      } else if (c == u'[' && SetLength(mask, m) > 0) {
        const qsizetype len = SetLength(mask, m);
        if (InSet(name[n], mask, m, len)) {
          step = true;
          m += len;
        }
      } else if (UpCase(c) == UpCase(name[n])) {
        step = true;
        ++m;
      }
    }
    if (step) {
      ++n;
    } else if (starMask >= 0) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  return m == mask.size();
}
