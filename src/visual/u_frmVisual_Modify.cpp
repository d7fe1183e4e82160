// "Modify object": the directive wizard opened on one object of the editor.
#include "visual/u_frmVisual.h"

void TfrmVisual::ModifyObject(int index) {
  if (index < 0 || index >= ObjectCount()) return;
  if (VisualToolHasCoords(Block().Objects[index].Type)) PushUndo(index, true);
}
