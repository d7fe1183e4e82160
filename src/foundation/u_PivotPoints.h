#pragma once

#include <QString>

// Turning about a chosen point of a box: an angle written "30@TL" turns the
// shape, picture or text by 30 degrees about the top-left corner of its box
// instead of its centre. The points: C (centre), TL, T, TR, L, R, BL, B, BR
// (corners and middles of the sides), also spelt out (CENTER, TOPLEFT, TOP,
// TOPRIGHT, LEFT, RIGHT, BOTTOMLEFT, BOTTOM, BOTTOMRIGHT), any letter case.

// Where a directive keeps its box and its angle (items numbered from 1, the
// range being item 1): the box's left at `boxItem`, then top, width and
// height; the angle at `angleItem`. False for a directive without a turn.
bool PivotItems(const QString& keyword, int& boxItem, int& angleItem);

// The point named, as fractions of the box's width and height (0.5, 0.5 for
// the centre); false for no point name.
bool PivotFraction(const QString& name, double& fx, double& fy);

// "30@TL" -> "30" and "TL"; false when the text holds no "@" (the angle
// alone). The name is not checked.
bool SplitPivotAngle(const QString& text, QString& angle, QString& pivot);

// "C/TL/T/TR/L/R/BL/B/BR": the names a message lists.
QString PivotNamesText();
