#pragma once

#include <QString>

// Pictures of the visual editor (an object selected, its panels shown), its
// frames tab and "Object properties" in the folder; the number that failed.
int SaveVisualEditorScreenshots(const QString& folder);
