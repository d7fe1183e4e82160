#include "engine/cardloop/u_BuildOutputs.h"

#include "deck/u_TDeck.h"

void TNullBuildOutputs::SetupLayout(TDeck& deck) {
  deck.ComputePixelSizes();
  deck.CreateDrawBitmaps();
}
