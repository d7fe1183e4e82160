#pragma once

#include <QDir>
#include <QString>
#include <memory>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"

namespace outputtest {

// A new deck with an open memory store whose script would be "deck.voz" in
// a fresh folder of the test's scratch folder (returned in `folder`).
inline std::unique_ptr<TDeck> NewDeckInFolder(const QString& name, QString& folder) {
  folder = plyvane::test::ScratchDir() + u'/' + name;
  QDir().mkpath(folder);
  TDMDataSettings settings;
  settings.rebuild = false;
  auto deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), settings));
  deck->SetFileName(folder + QStringLiteral("/deck.voz"));
  deck->SetWorkFolder(folder);
  return deck;
}

}  // namespace outputtest
