#pragma once

#include <QString>

// Numbers in scripts, side files, CSS and logs always use "." whatever the
// user's locale; only numbers shown in windows follow the locale.

// General format: up to 15 significant digits, no trailing zeros, exponent
// form for values below 1E-4 or with more than 15 integer digits ("1E-5",
// "1.5E15"). Always ".".
QString FloatToStrG(double x);
// Same, with at most `precision` significant digits (1..15).
QString FloatToStrG(double x, int precision);

// Reads a float written with "." (blanks around it allowed, exponent allowed,
// "," never accepted). Independent of the C and Qt locales.
bool TryStrToFloat(const QString& s, double& value);
double StrToFloatDef(const QString& s, double def);

// Reads a whole number the way scripts write them: optional blanks before it,
// a sign, decimal digits or a "$" / "0x" hexadecimal prefix, optional blanks
// after it and nothing else, within 32 bits.
bool TryStrToInt(const QString& s, int& value);
int StrToIntDef(const QString& s, int def);
bool TryStrToInt64(const QString& s, qint64& value);
