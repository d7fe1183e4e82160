#pragma once

// The deck's frames: named rectangles, points and groups that drawing
// directives refer to instead of coordinates. The frame definitions, their
// lookup and the resolution of frame expressions belong to the frame code;
// the deck creates the list, empties it at validation and frees it.
class TListFrame {
public:
  TListFrame() = default;
  TListFrame(const TListFrame&) = delete;
  TListFrame& operator=(const TListFrame&) = delete;

  // Forgets every frame (and its stacking offsets).
  void Clear() {}
  // Forgets the stacking offsets that frames accumulated.
  void ClearSnaps() {}
};
