#pragma once

#include <QString>
#include <memory>

class TDirectiveChecker;
struct TSheetLayout;

// PAGE with one or two parameters, "PAGE=layout[, flags]": the pages place
// each card by a sheet layout, a built-in one by name or a YAML file from
// the deck's folder. Flag C cuts the bleed off as it does on the grid.
void CheckPageSheet(TDirectiveChecker& c);

// Whether a parameter names a sheet layout: a built-in layout's name, or a
// file name ending in ".yaml" or ".yml".
bool NamesSheetLayout(const QString& name);
// The sheet layout a parameter names; null, with the error reported on the
// line ("<directive>: ..."), when it cannot be had.
std::shared_ptr<const TSheetLayout> NamedSheetLayout(TDirectiveChecker& c, const QString& name,
                                                     const QString& directive);
