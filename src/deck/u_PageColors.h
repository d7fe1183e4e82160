#pragma once

#include <QString>

#include "foundation/u_TColor.h"

// Colours of page decorations. A paper or edge colour text holds one
// "#RRGGBB" colour, or one per page as a "|" sequence taken in turn; a guide
// colour text holds one or more colours written one after the other.

// The colour of page `page` of `pageCount` pages.
TColor ColorOfPage(const QString& colors, int page, int pageCount);
// Colour number `index` of a guide colour text, counted cyclically.
TColor GuideLineColor(const QString& colors, int index);
