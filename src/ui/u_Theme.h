#pragma once

class QPalette;

// The look of the whole program, setting "theme" of section "main": the
// desktop's own style and palette (0), or the Fusion style with a light (1)
// or a dark (2) palette. Applying a theme takes effect at once in every
// window; applying the one in force does nothing.
enum class TTheme { System = 0, Light = 1, Dark = 2 };

void ApplyTheme(int theme);
TTheme AppliedTheme();
// The palettes of the light and dark themes.
QPalette ThemePalette(bool dark);
