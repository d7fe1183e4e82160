#pragma once

#include <QRgb>
#include <functional>
#include <vector>

#include "foundation/u_TColor.h"

class QPalette;

// The editor's colours come in two schemes, one for a light desktop and one
// for a dark one; each keeps every token readable on its backgrounds.

struct TEditorSchemeColor {
  const char* Key;  // the setting of section "main"
  TColor Color;
};

// Every editor colour of the configuration but "Copy to BGG" (the colour of
// text pasted into a forum post, not of the editor). The light scheme is the
// settings' defaults.
const std::vector<TEditorSchemeColor>& LightEditorScheme();
const std::vector<TEditorSchemeColor>& DarkEditorScheme();
const std::vector<TEditorSchemeColor>& EditorScheme(bool dark);

// The scheme's colour of the key (black when it has none).
TColor SchemeColor(const std::vector<TEditorSchemeColor>& scheme, const char* key);
// The scheme the current colours are, or null when the user chose colours of
// their own.
const std::vector<TEditorSchemeColor>* MatchingEditorScheme(const std::function<TColor(const char* key)>& current);

// A text colour and the backgrounds it is drawn on, by setting key.
struct TEditorContrastPair {
  const char* Foreground;
  const char* Background;
};
const std::vector<TEditorContrastPair>& EditorContrastPairs();

// WCAG 2 relative luminance (0 black .. 1 white) and contrast ratio (1 .. 21).
double RelativeLuminance(QRgb color);
double ContrastRatio(QRgb a, QRgb b);

// A colour, a palette, is dark when its lightness is below the middle.
bool IsDarkColor(TColor color);
bool IsDarkPalette(const QPalette& palette);
