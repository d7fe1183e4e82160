/*
 * Computes the deck's pixel sizes when no outputs are written, and fills in sheet file names.
 */
#include "engine/cardloop/u_BuildOutputs.h"

#include "deck/u_TDeck.h"

void TNullBuildOutputs::SetupLayout(TLineContext& ctx) {
  TDeck& deck = ctx.Deck();
  deck.ComputePixelSizes();
}

// Sheet 2 with 9 cards turns "p§_#.png" into "p2_9.png".
QString DisplaySheetFileName(const QString& file, int sheet, int cards) {
  QString name = file;
  name.replace(QChar(0xA7), QString::number(sheet));
  name.replace(u'#', QString::number(cards));
  return name;
}
