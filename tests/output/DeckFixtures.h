#pragma once

#include <QFile>
#include <QString>

#include "../../bench/PokerDeck.h"
#include "TestSupport.h"
#include "output/u_ImageFiles.h"

namespace outputtest {

// The rows of the deck's store that hold a picture (the store keeps none
// when the outputs took every card as it was drawn).
inline int RowsWithPicture(TDeck& deck) {
  int rows = 0;
  for (int card : StoredCardsInRange(deck)) rows += !StoredCardImage(deck, card).isNull();
  return rows;
}

// The example deck (script, data and picture) copied into `folder`; its script.
inline QString CopyExampleDeck(const QString& folder) {
  const QString example = QStringLiteral(PLYVANE_TEST_DATA_DIR "/../../examples/creatures/");
  for (const char* file : {"creatures.voz", "creatures.csv", "emblem.png"})
    QFile::copy(example + QLatin1String(file), folder + u'/' + QLatin1String(file));
  return folder + QStringLiteral("/creatures.voz");
}

// The benchmarks' poker deck cut to 14 cards, written into `folder`; its script.
inline QString WriteSmallPokerDeck(const QString& folder) {
  WritePokerDeck(folder, QByteArray(), 14);
  return folder + QStringLiteral("/poker.voz");
}

}  // namespace outputtest
