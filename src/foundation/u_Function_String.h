#pragma once

#include <QString>

// Script text treats every character up to code 32 as a blank (tabs, line
// breaks and the group markers included), but not the no-break space, which
// sequences use to protect blanks while they are split. QString::trimmed would
// also remove that one, so script code trims with these instead.
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
