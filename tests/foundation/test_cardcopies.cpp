/*
 * Checks how card numbers in text ranges become a plan of which card each position copies. Each
 * call fills a list of sources, in which 0 means that nothing was placed, and gives back an error
 * text that is empty on success. The duplex and fold calls also carry a pairing state from one
 * script line to the next, so a later line continues on the page where the earlier one stopped.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

#include "foundation/u_Function_CardCopies.h"

namespace {

struct Deck {
  // Index k stands for card k + 1.
  explicit Deck(int cards) : sources(cards, 0), turned(cards, false) {}
  QList<int> sources;
  QList<bool> turned;
};

}  // namespace

TEST(CardCopies, CopyCardTakesSourcesCyclically) {
  struct Case {
    const char* target;
    const char* source;
    QList<int> expected;  // sources of cards 1..8
  } cases[] = {
      {"5-7", "1", {0, 0, 0, 0, 1, 1, 1, 0}},
      {"5-7", "1-2", {0, 0, 0, 0, 1, 2, 1, 0}},
      {"5,6,5", "1,2,3", {0, 0, 0, 0, 1, 2, 0, 0}},  // a card named twice: the first occurrence counts
      {"7-5", "1#2", {0, 0, 0, 0, 1, 2, 1, 0}},      // order of the range, either direction
      {"8,9,10", "3", {0, 0, 0, 0, 0, 0, 0, 3}},     // cards past the deck are skipped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Deck deck(8);
    // The first argument is the script line number that opens error messages. Passing true marks
    // the cards that receive a source as turned.
    EXPECT_EQ(PairCopyCards(4, QString::fromLatin1(c.target), QString::fromLatin1(c.source), true, deck.sources,
                            deck.turned),
              QString());
    EXPECT_EQ(deck.sources, c.expected);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(deck.turned[k], c.expected[k] != 0) << k;
  }
}

TEST(CardCopies, CopyCardReportsUnreadableNumbersAndEmptySources) {
  Deck deck(5);
  // The source is bad, so the targets stay untouched; the message shows the text padded with zeros
  // to eight characters.
  EXPECT_EQ(PairCopyCards(12, QStringLiteral("1-2"), QStringLiteral("x"), false, deck.sources, deck.turned),
            QStringLiteral("12: integer value is not valid <0000000x>"));
  EXPECT_EQ(deck.sources[0], 0);
  // Only the unreadable end of the range is quoted, not the whole "1-a".
  EXPECT_EQ(PairCopyCards(3, QStringLiteral("1-a"), QStringLiteral("2"), false, deck.sources, deck.turned),
            QStringLiteral("3: integer value is not valid <a>"));
  EXPECT_FALSE(PairCopyCards(3, QStringLiteral("1-2"), QString(), false, deck.sources, deck.turned).isEmpty());
}

TEST(CardCopies, DuplexPlacesBacksMirroredOnTheNextPage) {
  Deck deck(18);
  TPairingState state;
  QString out;
  // A page holds 3 x 3 = 9 cards, so the backs start at position 10. Each row is mirrored: the
  // back of front 1 goes to 9 + 3 = 12, of front 2 to 11 and of front 3 to 10.
  EXPECT_EQ(PairDuplexCards(1, QStringLiteral("1-3"), QStringLiteral("10-12"), state, deck.sources, 1, 3, 3, out),
            QString());
  EXPECT_EQ(out, QStringLiteral("1-12"));
  EXPECT_EQ(deck.sources.mid(0, 3), (QList<int>{1, 2, 3}));
  EXPECT_EQ(deck.sources[11], 10);
  EXPECT_EQ(deck.sources[10], 11);
  EXPECT_EQ(deck.sources[9], 12);
  EXPECT_EQ(state.pos, 3);

  // A back of 0 places only the front, which still takes its place on the
  // page: the backs of a later line stay behind their own fronts.
  Deck single(18);
  TPairingState s2;
  EXPECT_EQ(PairDuplexCards(1, QStringLiteral("4,5"), QStringLiteral("0"), s2, single.sources, 1, 3, 3, out), QString());
  EXPECT_EQ(single.sources.mid(0, 3), (QList<int>{4, 5, 0}));
  EXPECT_EQ(s2.duplexFronts, 2);
  EXPECT_EQ(out, QStringLiteral("1-2"));
  // Front 6 takes the third column, so its back lands in the first column of the next page, at
  // index 9.
  PairDuplexCards(2, QStringLiteral("6"), QStringLiteral("7"), s2, single.sources, 1, 3, 3, out);
  EXPECT_EQ(single.sources.mid(0, 3), (QList<int>{4, 5, 6}));
  EXPECT_EQ(single.sources.mid(9, 3), (QList<int>{7, 0, 0}));
}

TEST(CardCopies, DuplexSkipsThePageOfBacksWhenAPageIsFull) {
  Deck deck(20);
  TPairingState state;
  QString out;
  // A 2 x 1 page: two fronts fill it, their backs take the next page.
  PairDuplexCards(1, QStringLiteral("1-3"), QStringLiteral("11-13"), state, deck.sources, 1, 2, 1, out);
  // Positions 1 and 2 are fronts, 3 and 4 their mirrored backs. Front 3 opens the next front page
  // at position 5, and its back goes to the far column of the page after it, position 8.
  EXPECT_EQ(deck.sources.mid(0, 6), (QList<int>{1, 2, 12, 11, 3, 0}));
  EXPECT_EQ(deck.sources[7], 13);  // the third back lands on the page after the second front page
  EXPECT_EQ(out, QStringLiteral("1-8"));
  // Two copies per pair.
  Deck twice(20);
  TPairingState s2;
  PairDuplexCards(1, QStringLiteral("1"), QStringLiteral("9"), s2, twice.sources, 2, 2, 1, out);
  // With two copies the pair fills the whole front page and the whole page of backs.
  EXPECT_EQ(twice.sources.mid(0, 4), (QList<int>{1, 1, 9, 9}));
  // A page without cards places nothing.
  EXPECT_FALSE(PairDuplexCards(1, QStringLiteral("1"), QStringLiteral("9"), s2, twice.sources, 1, 0, 3, out).isEmpty());
}

TEST(CardCopies, FoldByRowsAndByColumns) {
  Deck deck(16);
  TPairingState state;
  QString out;
  // The page is 2 columns by 4 rows, folded across the middle. Fronts fill rows 1 and 2; the backs
  // of row 1 go to row 4 and those of row 2 to row 3, in the same columns. They are turned to
  // stand upright after folding.
  EXPECT_EQ(PairFoldCards(TFoldDirection::Rows, 1, QStringLiteral("1-4"), QStringLiteral("5-8"), state, deck.sources,
                          deck.turned, 2, 4, out),
            QString());
  EXPECT_EQ(deck.sources.mid(0, 8), (QList<int>{1, 2, 3, 4, 7, 8, 5, 6}));
  EXPECT_EQ(deck.turned.mid(0, 8), (QList<bool>{false, false, false, false, true, true, true, true}));
  EXPECT_EQ(state.pos, 8);
  EXPECT_EQ(out, QStringLiteral("1-8"));

  Deck cols(8);
  TPairingState s2;
  // Folding 4 columns mirrors within the row: the back of position 1 goes to 4 and that of 2 to 3,
  // without turning.
  EXPECT_EQ(PairFoldCards(TFoldDirection::Columns, 1, QStringLiteral("1-2"), QStringLiteral("5-6"), s2, cols.sources,
                          cols.turned, 4, 1, out),
            QString());
  EXPECT_EQ(cols.sources.mid(0, 4), (QList<int>{1, 2, 6, 5}));
  EXPECT_EQ(cols.turned[2], false);
  EXPECT_EQ(s2.pos, 4);
}

TEST(CardCopies, FoldRejectsAnOddNumberOfRowsOrColumns) {
  Deck deck(12);
  TPairingState state;
  QString out;
  EXPECT_EQ(PairFoldCards(TFoldDirection::Rows, 7, QStringLiteral("1-3"), QStringLiteral("4-6"), state, deck.sources,
                          deck.turned, 2, 3, out),
            QStringLiteral("7: FOLD can only be used with an even number of rows of cards"));
  EXPECT_EQ(PairFoldCards(TFoldDirection::Columns, 8, QStringLiteral("1-3"), QStringLiteral("4-6"), state,
                          deck.sources, deck.turned, 3, 2, out),
            QStringLiteral("8: FOLD can only be used with an even number of columns of cards"));
  // Both refusals come before anything is placed, so sources and position are unchanged.
  EXPECT_EQ(deck.sources, QList<int>(12, 0));
  EXPECT_EQ(state.pos, 0);
}
