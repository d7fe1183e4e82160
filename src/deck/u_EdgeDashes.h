#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class TLineContext;

// A CUSTOM edge pattern gives its dashes as letters (O dot, D dash, S space:
// ParseEdgePattern) or, once it holds a digit, as lengths in the deck's unit
// (or "%" of the card width): mark first, then space, mark, ...; at most
// MaxEdgeDashes of them. They are separated by blanks, since ";" already
// splits a line's parameters.
inline constexpr int MaxEdgeDashes = 16;
bool IsEdgeLengthPattern(const QString& pattern);
QStringList EdgeLengthItems(const QString& pattern);

// The dash array of a CUSTOM edge pattern for a pen `width` pixels wide, in
// pixels; lengths are read in the deck's unit as the line's context reads them.
QVector<quint32> EdgeDashes(const TLineContext& line, const QString& pattern, int width, bool onCanvas);
