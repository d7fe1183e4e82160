#pragma once

#include <QString>

// Pictures of the simulator and the outside-service windows, filled with a
// small sample deck, as "<name>.png" in `folder`; the number that could not
// be saved. Part of the dialog pictures (PLYVANE_DIALOG_SCREENSHOTS).
int SavePlaytestScreenshots(const QString& folder);
