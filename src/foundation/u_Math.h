#pragma once

#include <QtGlobal>
#include <cmath>

// Rounding as scripts expect it: "rounded" means the nearest whole number with
// halves going to the even neighbour (2.5 -> 2, 3.5 -> 4), the processor's
// default. Truncation and whole-number division go toward zero.

qint64 Round64(double x);
int Round(double x);
qint64 Trunc64(double x);
int Trunc(double x);
// a * b / c with a 64-bit intermediate, halves rounded away from zero;
// -1 when c is 0 or the result does not fit in 32 bits.
int MulDiv(int a, int b, int c);
// A 64-bit whole number held to the range of int.
int ClampToInt(qint64 v);
// A colour channel held to 0..255.
inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
// Whole-number division and remainder toward zero; a divisor of 0 gives 0
// instead of a crash.
inline int Div(int a, int b) { return b == 0 ? 0 : a / b; }
inline int Mod(int a, int b) { return b == 0 ? 0 : a % b; }
