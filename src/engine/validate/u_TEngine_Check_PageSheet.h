#pragma once

class TDirectiveChecker;

// PAGE with one or two parameters, "PAGE=layout[, flags]": the pages place
// each card by a sheet layout, a built-in one by name or a YAML file from
// the deck's folder. Flag C cuts the bleed off as it does on the grid.
void CheckPageSheet(TDirectiveChecker& c);
