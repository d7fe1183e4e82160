// Services of the deck the build loop relies on: page arithmetic for page
// colours, the NEXT closing a FOR, and the store's picture hash.
#include <gtest/gtest.h>

#include "DeckTestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_Function_Checksum.h"

namespace {

TEST(DeckBuildHelpers, CardsLandOnPagesOfRowsTimesColumns) {
  auto deck = decktest::NewDeck();
  struct Case {
    double cardWidth, cardHeight;  // on an A4 page in portrait with margins of 1 cm
    int cards;
    QList<QPair<int, int>> cardPage;
    int pages;
  } cases[] = {
      {6, 9, 19, {{1, 1}, {9, 1}, {10, 2}, {18, 2}, {19, 3}}, 3},  // 3 x 3
      {6, 9, 18, {{18, 2}}, 2},
      {4.5, 13, 1, {{1, 1}, {8, 1}, {9, 2}}, 1},  // 4 across, 2 down
      {30, 40, 0, {{1, 1}, {2, 2}}, 0},          // a card larger than the page still fills one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cardWidth << " x " << c.cardHeight << ", " << c.cards << " cards");
    deck->SetCardWidth(c.cardWidth);
    deck->SetCardHeight(c.cardHeight);
    deck->SetCardsCount(c.cards);
    for (const auto& [card, page] : c.cardPage) EXPECT_EQ(deck->PageOfCard(card), page) << "card " << card;
    EXPECT_EQ(deck->PageCount(), c.pages);
  }
}

TEST(DeckBuildHelpers, ForFindsTheNextThatClosesIt) {
  auto deck = decktest::NewDeck();
  struct Case {
    const char* script;
    int forLine;
    int nextLine;
  } cases[] = {
      {"FOR=A,1,3\nFOR=B,1,2\nNEXT\nNEXT", 0, 3},
      {"FOR=A,1,3\nFOR=B,1,2\nNEXT\nNEXT", 1, 2},
      {"FOR=A,1,3\nRECTANGLE=1,0,0,1,1\n  NEXT  \nNEXT", 0, 2},
      {"FOR=A,1,3\nNEXT = whatever", 0, 1},
      // Keys are compared exactly: these close nothing.
      {"FOR=A,1,3\nnext\nNEXTCARD=1", 0, 0},
      {"FOR=A,1,3\nFOR=B,1,2\nNEXT", 0, 0},
      {"RECTANGLE=1,0,0,1,1\nFOR=A,1,2", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    deck->LoadLines(QString::fromLatin1(c.script));
    EXPECT_EQ(deck->MatchingNext(c.forLine), c.nextLine);
  }
}

TEST(DeckBuildHelpers, CardImageHashIsTheCrcRegisterOfTheStoredBytes) {
  TDMDataSettings s;
  s.rebuild = false;  // open at once
  TDMData store(1, QString(), s);
  QImage card(20, 10, QImage::Format_RGB32);
  card.fill(qRgb(9, 8, 7));
  store.AppendCard(1);
  store.EditCard();
  store.SetCardImage(card);
  store.PostCard();
  ASSERT_TRUE(store.LocateCard(1));
  const QByteArray bytes = store.CardImageBytes();
  ASSERT_FALSE(bytes.isEmpty());
  // The register before zlib's final inversion.
  EXPECT_EQ(store.CardImageHash(), ~BytesCrc32(bytes));
}

}  // namespace
