#pragma once

#include <QString>

// The unit in which a deck writes its lengths (UNIT).
enum TUnitCode : int { kUnitCm = 0, kUnitMm = 1, kUnitInch = 2, kUnitPx = 3 };

// A deck's unit as conversions need it: pixels are as long as the resolution
// in force makes them, so a pixel unit carries its dots per inch.
struct TLengthUnit {
  int Code = kUnitCm;
  double Dpi = 0;  // read by kUnitPx only
};

// Lengths in the unit to centimetres and back. An unknown code counts as
// centimetres; pixels at no resolution have no length (0).
double ToCentimeters(TLengthUnit unit, double value);
double FromCentimeters(TLengthUnit unit, double value);

// Lengths written with a unit of their own, in any a-z case: "12px" (pixels
// at the deck's DPI), "0.25in", "6mm", "2cm", "10pt" (1/72 inch). A unit
// counts only right after a plain number ("12.5px"), and only when no letter,
// digit or "." follows it, so the expression variables (PT, PL, ...) and
// counters keep their meaning.

// Centimetres per unit of the two letters (upper case) at the DPI; 0 when
// they name no unit.
double UnitLengthCm(QStringView unit, double dpi);

// True when the text holds a length with a unit.
bool HasUnitLengths(const QString& text);

// The text with every length that has a unit replaced by its value in a
// target unit of `cmPerTarget` centimetres (the deck's unit, or points for
// font sizes), written with "."; other characters unchanged.
QString ReplaceUnitLengths(const QString& text, double dpi, double cmPerTarget);
