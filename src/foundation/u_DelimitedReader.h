#pragma once

#include <QString>
#include <algorithm>

// The reader of TStringListD, shared by the list and by ReadDirectiveParameters:
// blanks before an item are dropped, a quote at the start of an item protects
// the delimiter, group markers (codes 1 and 2) around unquoted items are
// removed. `unquotedEnd(from, to)` may carry an unquoted item that starts at
// `from` past the delimiter at `to` (or the end of the text); `add(item, from,
// to)` gets every item and the span it was read from.
template <typename IsBlank, typename UnquotedEnd, typename Add>
void ReadDelimited(const QString& text, QChar delimiter, QChar quoteChar, IsBlank isBlank, UnquotedEnd unquotedEnd,
                   Add add) {
  const qsizetype n = text.size();
  qsizetype p = 0;
  bool readOne = false;
  const bool quotesWork = delimiter != QLatin1Char('|');
  while (p < n) {
    if (readOne && text[p] == delimiter) ++p;
    while (p < n && isBlank(text[p])) ++p;
    if (p >= n) {
      if (readOne) add(QString(), n, n);
    } else if (quotesWork && text[p] == quoteChar) {
      QString item;
      qsizetype i = p + 1;
      while (i < n) {
        if (text[i] == quoteChar) {
          if (i + 1 < n && text[i + 1] == quoteChar) {
            item += quoteChar;
            i += 2;
            continue;
          }
          break;
        }
        item += text[i++];
      }
      add(item, p, std::min(i + 1, n));
      p = i + 1;  // past the closing quote, or past the end without one
    } else {
      qsizetype e = p;
      while (e < n && text[e] != delimiter) ++e;
      e = unquotedEnd(p, e);
      const QString item = text.mid(p, e - p);
      qsizetype b = 0;
      while (b < item.size() && item[b].unicode() == 1) ++b;
      qsizetype len = item.size();
      while (len > b && item[len - 1].unicode() == 2) --len;
      add(item.mid(b, len - b), p, e);
      p = e;
    }
    while (p < n && isBlank(text[p])) ++p;
    readOne = true;
  }
}
