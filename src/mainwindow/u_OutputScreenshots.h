#pragma once

#include <QString>

// Pictures of the output windows and dialogs (sections, render list, script
// list, canvas view, the output option dialogs), filled with sample values,
// as "<name>.png" in the folder; the number that could not be saved.
int SaveOutputWindowScreenshots(const QString& folder);
