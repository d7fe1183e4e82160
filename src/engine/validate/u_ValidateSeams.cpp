#include "engine/validate/u_ValidateSeams.h"

#include <QFileInfo>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_ValueClasses.h"
#include "engine/build/u_BuildSteps.h"

int ValidationPageRows(const TDeck& deck) {
  return DeckPageRows(deck);
}

int ValidationPageColumns(const TDeck& deck) {
  return DeckPageColumns(deck);
}

bool ValidationLoadStore(TDeck& deck, const QString& file, QString& error) {
  if (!QFileInfo::exists(file)) return true;
  TDMData* store = deck.Store();
  if (!store) {
    error = QStringLiteral("the deck has no card store");
    return false;
  }
  if (!store->LoadFromFile(file, &error)) return false;
  deck.SetCardsCount(store->CardCount());
  deck.SetCardsGiven(true);
  deck.SetStoreLoaded(true);
  return true;
}

void ValidationAddUsedFile(TDeck& deck, const QString& file, const QString& directive, int line) {
  if (deck.UsedFiles.IndexOf(file) >= 0) return;
  deck.UsedFiles.AddObject(file, new TObjStringInt(directive, line));
}

QString ValidationUsedFilesText(const TDeck& deck) {
  QStringList lines;
  for (int i = 0; i < deck.UsedFiles.Count(); ++i) {
    QString line = deck.UsedFiles[i];
    const auto* use = dynamic_cast<const TObjStringInt*>(deck.UsedFiles.Objects(i));
    if (use && !use->Text().isEmpty())
      line += QStringLiteral(" (") + use->Text() + QStringLiteral(" - Line ") + QString::number(use->Value()) +
              QLatin1Char(')');
    lines.append(line);
  }
  return lines.join(QStringLiteral("\r\n"));
}
