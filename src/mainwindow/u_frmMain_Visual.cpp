// The visual editor run on one VISUAL block of the current deck.
#include <QAction>

#include "deck/u_TDeck.h"
#include "foundation/u_DMBase.h"
#include "mainwindow/u_frmMain.h"
#include "visual/u_VisualEditing.h"
#include "visual/u_frmVisual.h"

void TfrmMain::RunVisualEditor(TDeck& deck, int block) {
  // The block's own options become the ones new VISUAL lines start from; the
  // editor is handed them with the block.
  DMBase().SetVisualEditorOptions(deck.VisualBlockText(block));
  const double oversample = deck.Geometry.Oversample;
  {
    TfrmVisual editor(this);
    if (auto* editing = editor.findChild<TVisualEditing*>())
      editing->RunModal = [this](QDialog& d) { return uiHost_.RunModal(d); };
    editor.SetupFromBlock(deck, engine_, block);
    editor.SetCurrentCard(std::max(1, CurrentCard()));
    // "Tile windows" tiles the main window, then takes its place.
    if (QAction* tile = editor.Action(QStringLiteral("actTileWindows")))
      connect(tile, &QAction::triggered, &editor, [this, &editor] {
        TileWindows();
        editor.setGeometry(geometry());
      });
    uiHost_.RunModal(editor);
    if (editor.Confirmed()) {
      deck.SetVisualBlockText(block, editor.OptionsLine());
      deck.ReplaceVisualBlock(block, editor.GetVisualLines());
    }
  }
  deck.SetOversample(oversample);
  deck.DeleteTempFiles(false);
}
