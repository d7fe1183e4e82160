#pragma once

#include <vector>

// The options of section "main" the main window keeps: one row per key,
// its kind, default and whether the window writes it back at exit. Values
// are held as the settings file's texts.
struct TMainOptionRow {
  const char* Key;
  char Kind;  // 'i' integer, 'b' boolean, 's' text, 'e' text with escaped quotes
  const char* Default;
  bool Written;
};
const std::vector<TMainOptionRow>& MainOptionRows();
