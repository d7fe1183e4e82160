/*
 * Exercises sequences, the bar-separated texts that give each card its own item: counting,
 * splitting, picking, numbering and the search for paired markers. A pick first resolves the
 * groups between the two marker characters, innermost first, and then chooses from the flat text
 * that remains. Most tests run a table of cases through one function and print the input on
 * failure. The tests share only two constant marker strings and one formatting helper, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/u_Function_Sequence.h"

namespace {

const QString kOpen(GroupStartChar), kClose(GroupEndChar);

// Puts each item in brackets, so that blanks at its ends and empty items show up in a comparison.
// A single empty item gives "[]", while an empty list gives an empty text.
QString Bracketed(const TStringList& list) {
  QString s;
  for (int i = 0; i < list.Count(); ++i) s += QLatin1Char('[') + list[i] + QLatin1Char(']');
  return s;
}

}  // namespace

// An empty text is still one item, and each bar adds one, also between two bars with nothing in
// between.
TEST(Sequence, CountsItems) {
  EXPECT_EQ(CountSequenceItems(QString()), 1);
  EXPECT_EQ(CountSequenceItems(QStringLiteral("a|b||c")), 4);
  // With a group the larger count wins: outside there are two items and inside three, so 3. In the
  // next line the four outside items win over the two inside.
  EXPECT_EQ(CountGroupedSequenceItems(QStringLiteral("a|b") + kOpen + "x|y|z" + kClose), 3);
  EXPECT_EQ(CountGroupedSequenceItems(QStringLiteral("a|b|c|d") + kOpen + "x|y" + kClose), 4);
  EXPECT_EQ(CountGroupedSequenceItems(QStringLiteral("abc")), 1);
}

// Quotes and group markers round the whole text go before it is split. In "a"|"b" the first and
// last quote belong to different items, so both items keep theirs. A bar at the end leaves an
// empty last item.
TEST(Sequence, Splits) {
  struct Case {
    QString text;
    QString items;
  } cases[] = {
      {"", "[]"},
      {" \"a b\" ", "[ \"a b\" ]"},  // no bar: unchanged
      {"red| light blue |green", "[red][ light blue ][green]"},
      {"\"a|b\"", "[a][b]"},  // outer quotes removed first
      {"\"a\"|\"b\"", "[\"a\"][\"b\"]"},
      {"\ta|b", "[a][b]"},  // only blanks are protected
      {kOpen + "a|b" + kClose, "[a][b]"},
      {QString("a") + QChar(0xA0) + "|b", "[a ][b]"},
      {"a||b|", "[a][][b][]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Bracketed(SplitSequence(c.text)), c.items) << c.text.toStdString();
}

// Without byNumber the card's place in the range counts: in 5-7 card 7 is third, and with two
// items the third place starts over at "a". A card outside the range gets an empty text. With
// byNumber only the card number counts and the range is not looked at, so card 8 of 5-7 still gets
// "b". Ranges written backwards, such as 7-5 or 2,1, count from the lowest card.
TEST(Sequence, PicksItemPerCard) {
  struct Case {
    QString range;
    QString sequence;
    int card;
    bool byNumber;
    QString item;
  } cases[] = {
      {"5-7", "a|b", 5, false, "a"},
      {"5-7", "a|b", 6, false, "b"},
      {"5-7", "a|b", 7, false, "a"},
      {"5-7", "a|b", 8, false, ""},
      {"5-7", "a|b", 5, true, "a"},  // 5 mod 2 = 1
      {"5-7", "a|b", 6, true, "b"},  // 6 mod 2 = 0: the last item
      {"5-7", "a|b", 8, true, "b"},
      {"7-5", "a|b|c", 5, false, "a"},
      {"", "a|b|c", 4, false, "a"},
      {"5-7", "solo", 9, false, "solo"},  // no bar: unchanged for every card
      {"1-4$AB>BA", "a|b|c|d", 1, false, "a"},
      {"2,1", "a|b", 2, false, "b"},
      {"x-3", "a|b|c", 3, false, "c"},  // an unreadable end counts as 1
      {"1 - 3", "a|b|c", 3, false, "c"},
      {"1-3", "|", 1, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PickSequenceItem(c.range, c.sequence, c.card, c.byNumber), c.item)
        << c.range.toStdString() << " / " << c.sequence.toStdString() << " card " << c.card;
  }
}

// A parameter holding two linked values reaches the pick after the parameter
// reader dropped the first group's opening and the last group's closing
// marker: each value still gives this card's item.
TEST(Sequence, TwoGroupsInOneParameterEachPickTheirItem) {
  TStringListD params;
  params.SetDelimitedText(QStringLiteral("1-3,") + kOpen + "Beast|Bird|Fish" + kClose + " - power " + kOpen +
                          "2|5|7" + kClose);
  ASSERT_EQ(params.Count(), 2);
  // Card 2 takes the second item of each group, "Bird" and "5", and the text between them stays.
  EXPECT_EQ(PickSequenceItem(QStringLiteral("1-3"), params[1], 2, false), QStringLiteral("Bird - power 5"));
  // The opening marker alone still starts a group that runs to the end of the text. A flat split
  // would give card 3 just "7" and lose the "P".
  EXPECT_EQ(PickSequenceItem(QStringLiteral("1-3"), QStringLiteral("P") + kOpen + "2|5|7", 3, false),
            QStringLiteral("P7"));
}

TEST(Sequence, ResolvesGroupsFirst) {
  // Card 2: the group gives "y", and the outer sequence "a|y" gives its
  // second item.
  const QString seq = QStringLiteral("a|") + kOpen + " x|y " + kClose;
  EXPECT_EQ(PickSequenceItem(QStringLiteral("1-3"), seq, 2, false), QStringLiteral("y"));
  // For card 3 the group of two starts over and gives "x"; the outer "a|x" starts over as well and
  // gives "a".
  EXPECT_EQ(PickSequenceItem(QStringLiteral("1-3"), seq, 3, false), QStringLiteral("a"));
  // Nested groups resolve from the inside out.
  const QString nested = kOpen + "p|" + kOpen + "q|r" + kClose + kClose + "|z";
  // Card 2 takes "r" from the inner group, "r" again from "p|r", and then "z" from "r|z".
  EXPECT_EQ(PickSequenceItem(QString(), nested, 2, false), QStringLiteral("z"));
  // By number, 3 mod 2 is 1, so each level gives its first item: "q", then "p" from "p|q", then
  // "p" from "p|z".
  EXPECT_EQ(PickSequenceItem(QString(), nested, 3, true), QStringLiteral("p"));
  // A group that is never closed ends the group loop; the rest is picked flat.
  EXPECT_EQ(PickSequenceItem(QString(), kOpen + "a|b", 2, false), QStringLiteral("b"));
}

// One section sign stands for the item's number, two for the total and three for "number/total",
// which is left out when there is only one item. The shorter marks are contained in the longer
// ones, so the longest has to be recognized first.
TEST(Sequence, NumberedAndBraced) {
  const QString s3 = QString(3, QChar(0xA7)), s2 = QString(2, QChar(0xA7)), s1 = QString(QChar(0xA7));
  EXPECT_EQ(BuildNumberedSequence("Card " + s1 + "/" + s2, 3), QStringLiteral("Card 1/3|Card 2/3|Card 3/3"));
  EXPECT_EQ(BuildNumberedSequence("x" + s3, 1), QStringLiteral("x"));
  EXPECT_EQ(BuildNumberedSequence("x" + s3, 2), QStringLiteral("x1/2|x2/2"));
  // The sign written as a character code counts like the sign itself, so two of them give the
  // total.
  EXPECT_EQ(BuildNumberedSequence(QStringLiteral("n&#xA7\\59\\&#xA7\\59\\"), 2), QStringLiteral("n2|n2"));
  // A text that is already a sequence is repeated from its start until the count is reached.
  EXPECT_EQ(BuildNumberedSequence(QStringLiteral("a|b"), 3), QStringLiteral("a|b|a"));
  EXPECT_EQ(BuildNumberedSequence(QString(), 3), QString());
  EXPECT_EQ(BuildNumberedSequence(QStringLiteral("a"), 0), QString());
  EXPECT_EQ(BraceSequenceItems(QStringLiteral("a| b")), QStringLiteral("{a}|{ b}"));
}

// Stripping removes the markers wherever they stand. Trimming takes only opening markers at the
// start and closing markers at the end, however many there are, and leaves one in the middle or on
// the wrong side.
TEST(Sequence, Markers) {
  EXPECT_EQ(StripGroupMarkers(kOpen + "a" + kClose + "b" + kOpen), QStringLiteral("ab"));
  EXPECT_EQ(TrimGroupMarkers(kOpen + kOpen + "a" + kClose + "b" + kClose + kClose), QStringLiteral("a") + kClose + "b");
  EXPECT_EQ(TrimGroupMarkers(kClose + "a" + kOpen), kClose + "a" + kOpen);
  EXPECT_EQ(BracketsToGuillemets(QStringLiteral("[a]")), QString(QChar(0xAB)) + "a" + QChar(0xBB));
  EXPECT_EQ(GuillemetsToBrackets(BracketsToGuillemets(QStringLiteral("x[a]]"))), QStringLiteral("x[a]]"));
}

// Positions count from 1, and 0 means not found. An opener without a closer gives its own position
// with end 0, as in "{a". For longer markers both values point at the marker's first character: in
// "x<<a>>y" these are 2 and 5.
TEST(Sequence, FindsInnermostPairs) {
  struct Case {
    QString text, open, close;
    int start, end;
  } cases[] = {
      {"a{b{c}d}", "{", "}", 4, 6},  {"}a{b}", "{", "}", 3, 5},  // a closer before any opener does not count
      {"{a", "{", "}", 1, 0},        {"abc", "{", "}", 0, 0},
      {"x<<a>>y", "<<", ">>", 2, 5}, {"'a'b'", "'", "'", 1, 3},  // same marker: the first close wins
      {"", "{", "}", 0, 0},
  };
  for (const Case& c : cases) {
    const TPairPos p = FindInnermostPair(c.text, c.open, c.close);
    EXPECT_EQ(p.start, c.start) << c.text.toStdString();
    EXPECT_EQ(p.end, c.end) << c.text.toStdString();
  }
  const QChar q(u'"');
  // The ")" at 4 stands in quotes and is skipped, so the first pair that closes is the one round
  // "b", from 6 to 8.
  TPairPos p = FindInnermostPairOutsideQuotes(QStringLiteral("(a\")\"(b))"), u'(', u')', q, q);
  EXPECT_EQ(p.start, 6);
  EXPECT_EQ(p.end, 8);
  // The only opener is inside quotes, so the ")" behind it has no partner.
  p = FindInnermostPairOutsideQuotes(QStringLiteral("\"(\")"), u'(', u')', q, q);
  EXPECT_EQ(p.start, 0);
  EXPECT_EQ(FindCharOutsideQuotes(u',', QStringLiteral("\"a,b\",c"), q, 1), 6);
  // The search begins at 3, behind the quote at 2, so the comma counts as unquoted.
  EXPECT_EQ(FindCharOutsideQuotes(u',', QStringLiteral("a\",b"), q, 3), 3);  // quotes before start not counted
  EXPECT_EQ(FindCharOutsideQuotes(u',', QStringLiteral("abc"), q, 1), 0);
  EXPECT_EQ(FindCharOutsideQuotes(u',', QStringLiteral("a,"), q, 10), 0);
}
