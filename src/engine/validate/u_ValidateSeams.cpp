#include "engine/validate/u_ValidateSeams.h"

#include <QFileInfo>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_ValueClasses.h"
#include "output/u_PageLayout.h"

namespace {

// The sheet as the page layout lays it out with the deck's page settings.
TPageLayout DeckPageLayout(const TDeck& deck) {
  TPageSetup s;
  s.CardWidth = deck.Geometry.CardWidth;
  s.CardHeight = deck.Geometry.CardHeight;
  s.PageWidth = deck.Page.PageWidth;
  s.PageHeight = deck.Page.PageHeight;
  s.PagePortrait = deck.Page.PagePortrait;
  s.MarginLeft = deck.Page.MarginLeft;
  s.MarginRight = deck.Page.MarginRight;
  s.MarginTop = deck.Page.MarginTop;
  s.MarginBottom = deck.Page.MarginBottom;
  s.GapH = deck.Page.GapH;
  s.GapV = deck.Page.GapV;
  s.PageCenterH = deck.Page.PageCenterH;
  s.PageCenterV = deck.Page.PageCenterV;
  s.PageCenterWithinEdges = deck.Page.PageCenterIgnoreEdges;
  s.PageEdgeLeft = deck.Page.PageEdgeLeft;
  s.PageEdgeRight = deck.Page.PageEdgeRight;
  s.PageEdgeTop = deck.Page.PageEdgeTop;
  s.PageEdgeBottom = deck.Page.PageEdgeBottom;
  TPageLayout layout;
  layout.SetupLayout(s);
  return layout;
}

}  // namespace

int ValidationPageRows(const TDeck& deck) {
  return DeckPageLayout(deck).Rows();
}

int ValidationPageColumns(const TDeck& deck) {
  return DeckPageLayout(deck).Columns();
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
