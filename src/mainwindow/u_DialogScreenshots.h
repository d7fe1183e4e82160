#pragma once

#include <QString>

// Saves a picture of every dialog and picker, filled with sample values, as
// "<name>.png" in `folder`; the number of pictures that could not be saved.
// Used to document the windows (PLYVANE_DIALOG_SCREENSHOTS); not a user feature.
int SaveDialogScreenshots(const QString& folder);
