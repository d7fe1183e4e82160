// The visual editor run on one VISUAL block of the current deck.
#include "deck/u_TDeck.h"
#include "ui/u_frmMain.h"

void TfrmMain::RunVisualEditor(TDeck& deck, int block) {
  Q_UNUSED(deck);
  Q_UNUSED(block);
}
