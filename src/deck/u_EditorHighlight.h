#pragma once

#include <QString>

#include "foundation/u_TColor.h"

// A mark the editor paints over the current line's matches.
struct TEditorHighlight {
  QString Text;
  TColor Color = clWhite;
  int Strength = 255;
  TColor TextColor = clBlack;
};
