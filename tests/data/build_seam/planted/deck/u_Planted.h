#pragma once
// The deck naming its window.
class TfrmMain;
// A deck that measures with a build's placement while the build runs.
void SetPlacement(const TCardPlacement* placement);
