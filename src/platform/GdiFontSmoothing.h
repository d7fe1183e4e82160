#pragma once

// The font-smoothing switch of our text renderer: whether text is drawn with
// antialiased edges. It stands in for the desktop's own switch, which the
// program never touches; it is process-wide, as that switch was, so a text
// directive reads it without being handed it. On by default, as desktops ship.
bool GetFontSmoothing();
void SetFontSmoothing(bool on);
