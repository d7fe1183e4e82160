#pragma once

#include <QChar>
#include <QString>

// The text put before `text` (or after it) fills it up to `width`; a text that
// is already as long is returned unchanged, never cut.
QString PadLeft(const QString& text, int width, QChar fill);
QString PadRight(const QString& text, int width, QChar fill);

// Keys that make text-sorted lists sort by number: the decimal text padded on
// the left with "0" to 8 characters. Numbers of up to 8 digits sort
// numerically; a negative number gives a key that is not a number
// ("000000-5").
QString CardKey(int n);
QString PadKey8(const QString& text);
