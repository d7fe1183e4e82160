#pragma once

#include <QString>

// The style text of a font line: style letters, then, after a ":", the
// weight of the letters as a name ("light", "semibold") or a number from
// 100 to 900 ("B:600" is no longer bold but semibold; ":light" is light and
// nothing else).

// The style text split at its ":". Weight is 0 when none is given; Valid is
// false when a ":" is followed by something that is not a weight.
struct TFontStyleText {
  QString Letters;
  int Weight = 0;
  bool Valid = true;
};
TFontStyleText SplitFontStyle(const QString& style);

// The weight a name or number stands for, 100 (thin) to 900 (black); 0
// when the text is neither. Numbers between the names' steps are weights too. Names are compared without regard to a-z case.
int FontWeightValue(const QString& text);

// The weights a style accepts after its ":", as messages list them.
inline constexpr const char* kFontWeightNames =
    "thin/extralight/light/regular/medium/semibold/bold/extrabold/black/100-900";

// The style text with the weight of each "|" item left out: the letters
// alone, as the letter checks test them.
QString FontStyleLetters(const QString& style);
