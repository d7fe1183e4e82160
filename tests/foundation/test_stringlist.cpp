/*
 * Pins down how three string lists split text into items and join it again, how they look items
 * up, and who deletes the objects attached to them. Most parsing tests feed a text to a fresh list
 * and compare the items in bracketed form, so a stray blank or an empty item shows up as a
 * difference. The ownership tests count living objects through a counter declared outside the
 * list's scope, which can still be read after the list is gone.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

#include "foundation/u_TStringListD.h"

namespace {

// Items shown one per bracket, so that blanks and empty items are visible.
QString ListBracketed(const TStringList& list) {
  QString s;
  for (int i = 0; i < list.Count(); ++i) s += QLatin1Char('[') + list[i] + QLatin1Char(']');
  return s;
}

// The list is new on each call and keeps its default blank handling, so no case depends on the one
// before it.
QString ReadD(const QString& text, QChar delimiter = QLatin1Char(',')) {
  TStringListD list(delimiter);
  list.SetDelimitedText(text);
  return ListBracketed(list);
}

QString ReadPlain(const QString& text) {
  TStringList list;
  list.SetCommaText(text);
  return ListBracketed(list);
}

// Characters with codes 1 and 2 act as a second pair of quotes: the list drops them around an
// item, but keeps them as text inside ordinary quotes.
const QChar kListOpen(1), kListClose(2);

}  // namespace

// Blanks are skipped before an item but kept after it, so " a , b " gives "a " and "b ". A closing
// quote ends its item even with no delimiter behind it, which is why "q"rest becomes two items,
// while a quote in the middle of an item is plain text.
TEST(StringListD, ReadsDelimitedText) {
  struct Case {
    QString text;
    QString items;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"a,b", "[a][b]"},
      {" a , b ", "[a ][b ]"},
      {"a,,b", "[a][][b]"},
      {"a,", "[a][]"},
      {",a", "[][a]"},
      {"a, ,b", "[a][][b]"},
      {"a,  ", "[a][]"},
      {"\"x,y\",z", "[x,y][z]"},
      {"\"say \"\"hi\"\"\",z", "[say \"hi\"][z]"},
      {"\"open,ended", "[open,ended]"},
      {"a\"b", "[a\"b]"},
      {"\"q\"rest", "[q][rest]"},
      {QString(kListOpen) + "g" + QString(kListClose) + ",h", "[g][h]"},
      {QString(kListOpen) + QString(kListOpen) + "g" + QString(kListClose) + " ,h",
       "[g" + QString(kListClose) + " ][h]"},
      {"\"" + QString(kListOpen) + "g" + QString(kListClose) + "\"",
       "[" + QString(kListOpen) + "g" + QString(kListClose) + "]"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadD(c.text), c.items) << c.text.toStdString();
}

// With the bar as delimiter, quotes are ordinary characters: they stay in the items and the bar
// between them still splits, giving three items instead of two.
TEST(StringListD, QuotesDoNotProtectTheBar) {
  EXPECT_EQ(ReadD(QStringLiteral("\"a|b\"|c"), QLatin1Char('|')), QStringLiteral("[\"a][b\"][c]"));
  EXPECT_EQ(ReadD(QStringLiteral("red| light blue |green"), QLatin1Char('|')),
            QStringLiteral("[red][light blue ][green]"));
}

// A tab is both a blank and the delimiter here. Were it skipped as a blank, the empty item between
// the two tabs would vanish.
TEST(StringListD, BlankDelimiterStillSeparates) {
  EXPECT_EQ(ReadD(QStringLiteral("a\tb\t\tc"), QLatin1Char('\t')), QStringLiteral("[a][b][][c]"));
}

TEST(StringListD, SkipBlanksOffKeepsSpaces) {
  TStringListD list;
  list.SetSkipBlanks(false);
  list.SetDelimitedText(QStringLiteral(" a, b"));
  EXPECT_EQ(ListBracketed(list), QStringLiteral("[ a][ b]"));
}

// Quotes are added for a delimiter or a quote in the item, not for a blank. A single empty item is
// written as a pair of quotes because empty text reads back as no items at all; two empty items
// need only the comma.
TEST(StringListD, WritesDelimitedText) {
  struct Case {
    QStringList items;
    QString text;
  } cases[] = {
      {{"a b", "c"}, "a b,c"},
      {{"x,y"}, "\"x,y\""},
      {{""}, "\"\""},
      {{"", ""}, ","},
      {{}, ""},
      {{"say \"hi\""}, "\"say \"hi\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinDelimited(c.items), c.text) << c.text.toStdString();
  // Leading blanks are lost on the way back, and an inner quote is not doubled.
  EXPECT_EQ(SplitDelimited(JoinDelimited({QStringLiteral("  lead")})), QStringList{QStringLiteral("lead")});
  // Only the inequality is fixed: such an item does not survive the round trip, whatever it turns
  // into.
  EXPECT_NE(SplitDelimited(JoinDelimited({QStringLiteral("a\"b")})), QStringList{QStringLiteral("a\"b")});
}

// Comma text ignores the list's own delimiter both ways. The item b|c is therefore bare in
// CommaText but quoted in DelimitedText, where the bar would separate.
TEST(StringListD, CommaTextUsesCommaAndRestoresTheDelimiter) {
  TStringListD list(QLatin1Char('|'));
  list.SetCommaText(QStringLiteral("a,b|c"));
  EXPECT_EQ(ListBracketed(list), QStringLiteral("[a][b|c]"));
  EXPECT_EQ(list.Delimiter(), QLatin1Char('|'));
  EXPECT_EQ(list.CommaText(), QStringLiteral("a,b|c"));
  EXPECT_EQ(list.DelimitedText(), QStringLiteral("a|\"b|c\""));
}

// Unlike TStringListD, the plain list also splits at blanks, yet blanks around a comma add no
// empty items: " a , b " gives exactly two.
TEST(StringList, PlainCommaTextSplitsAtBlanks) {
  struct Case {
    QString text;
    QString items;
  } cases[] = {
      {"1 - 3", "[1][-][3]"},
      {"a,b", "[a][b]"},
      {" a , b ", "[a][b]"},
      {"a,,b", "[a][][b]"},
      {"a,", "[a][]"},
      {",a", "[][a]"},
      {"\"x y\",z", "[x y][z]"},
      {"\"a\"\"b\"", "[a\"b]"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadPlain(c.text), c.items) << c.text.toStdString();

  // Since a blank would split on reading, an item holding one is quoted, and an inner quote is
  // doubled.
  TStringList list(QStringList{QStringLiteral("a b"), QStringLiteral("c"), QStringLiteral("d\"e")});
  EXPECT_EQ(list.CommaText(), QStringLiteral("\"a b\",c,\"d\"\"e\""));
}

// A CR LF pair counts as one break, and the final break adds no empty item. Text() writes CR LF
// after every item, so mixed breaks come back uniform.
TEST(StringList, TextSplitsAtEveryLineBreak) {
  TStringList list;
  list.SetText(QStringLiteral("a\r\nb\rc\nd\r\n"));
  EXPECT_EQ(ListBracketed(list), QStringLiteral("[a][b][c][d]"));
  EXPECT_EQ(list.Text(), QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
}

TEST(StringList, IndexOfIgnoresCaseAndSortedAddIgnoresDuplicates) {
  TStringList list;
  list.SetSorted(true);
  list.Add(QStringLiteral("beta"));
  list.Add(QStringLiteral("Alpha"));
  // Alpha sorts to 0 and beta to 1, so the refused BETA answers with the index of beta.
  EXPECT_EQ(list.Add(QStringLiteral("BETA")), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOf(QStringLiteral("ALPHA")), 0);
  EXPECT_EQ(list.IndexOf(QStringLiteral("gamma")), -1);
  list.SetDuplicates(TDuplicates::Accept);
  list.Add(QStringLiteral("Beta"));
  EXPECT_EQ(list.Count(), 3);
}

TEST(StringList, NameValuePairs) {
  TStringList list;
  list.Add(QStringLiteral("Width=6"));
  // No such name exists yet, so the pair is appended at index 1. Setting an empty value further
  // down removes the whole item.
  list.SetValue(QStringLiteral("HEIGHT"), QStringLiteral("9"));
  EXPECT_EQ(list.Values(QStringLiteral("width")), QStringLiteral("6"));
  EXPECT_EQ(list.Names(1), QStringLiteral("HEIGHT"));
  list.SetValue(QStringLiteral("width"), QString());
  EXPECT_EQ(list.Count(), 1);
}

TEST(StringListEx, SearchIsOrdinalAndCaseSensitive) {
  TStringListEx list;
  list.SetSorted(true);
  list.Add(QStringLiteral("a"));
  list.Add(QStringLiteral("B"));
  list.Add(QStringLiteral("A"));
  EXPECT_EQ(ListBracketed(list), QStringLiteral("[A][B][a]"));
  int index = -1;
  // A failed Find still sets the index to the insertion place: "b" sorts after "a", the last of
  // three items, hence 3.
  EXPECT_FALSE(list.Find(QStringLiteral("b"), index));
  EXPECT_EQ(index, 3);
  EXPECT_TRUE(list.Find(QStringLiteral("B"), index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(list.IndexOf(QStringLiteral("ABC")), -1);
  list.Add(QStringLiteral("ABC"));
  EXPECT_EQ(list.IndexOf(QStringLiteral("abc")), -1);
  EXPECT_EQ(list.IndexOf(QStringLiteral("ABC")), 1);
}

namespace {

// An object that counts the living objects of its kind.
struct CountedObject : TObject {
  explicit CountedObject(int* c) : count(c) { ++*count; }
  // The override compiles only if TObject's destructor is virtual, so deleting through a base
  // pointer still lowers the count.
  ~CountedObject() override { --*count; }
  int* count;
};

}  // namespace

TEST(StringList, OwningListFreesItsObjects) {
  int alive = 0;
  {
    TStringList list;
    list.SetOwnsObjects(true);
    list.AddObject(QStringLiteral("a"), new CountedObject(&alive));
    list.AddObject(QStringLiteral("b"), new CountedObject(&alive));
    list.Delete(0);
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

// A copy of an owning list reads the same objects but never deletes them:
// each object is deleted once, by the list that owns it.
TEST(StringList, CopyOfAnOwningListDeletesNothing) {
  int alive = 0;
  {
    TStringList source;
    source.SetOwnsObjects(true);
    auto* kept = new CountedObject(&alive);
    source.AddObject(QStringLiteral("a"), kept);
    TStringList assigned;
    assigned.SetOwnsObjects(true);
    assigned.AddObject(QStringLiteral("b"), new CountedObject(&alive));
    // Two objects live before this line. Assignment deletes the target's own one and also switches
    // its ownership off, although it was set to true above.
    assigned = source;
    EXPECT_EQ(alive, 1) << "the assigned list's own object is deleted";
    EXPECT_EQ(assigned.Objects(0), kept);
    EXPECT_FALSE(assigned.OwnsObjects());
    {
      const TStringList copied(source);
      EXPECT_EQ(copied.Objects(0), kept);
      EXPECT_FALSE(copied.OwnsObjects());
    }
    assigned.Clear();
    EXPECT_EQ(alive, 1) << "copies leave the source's object alone";
  }
  EXPECT_EQ(alive, 0);
}

// A text already in a sorted list: Accept adds the item, Ignore answers with
// the item already there and Error with -1; an owning list deletes the object
// it refuses and keeps the first one.
TEST(StringList, DuplicateIntoASortedListInEachMode) {
  struct Case {
    TDuplicates mode;
    int answer;  // what AddObject returns
    int count;   // items afterwards
  };
  // Accept answers 1 because the new BETA goes in before the equal beta, moving that one to 2.
  const Case cases[] = {{TDuplicates::Accept, 1, 3}, {TDuplicates::Ignore, 1, 2}, {TDuplicates::Error, -1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    int alive = 0;
    {
      TStringList list;
      list.SetSorted(true);
      list.SetOwnsObjects(true);
      list.SetDuplicates(c.mode);
      list.AddObject(QStringLiteral("alpha"), new CountedObject(&alive));
      auto* first = new CountedObject(&alive);
      list.AddObject(QStringLiteral("beta"), first);
      EXPECT_EQ(list.AddObject(QStringLiteral("BETA"), new CountedObject(&alive)), c.answer);
      EXPECT_EQ(list.Count(), c.count);
      EXPECT_EQ(alive, c.count) << "a refused object is deleted, not lost";
      // Under Accept two items match "beta", so the lookup would not single out the first object.
      if (c.mode != TDuplicates::Accept) {
        EXPECT_EQ(list.Objects(list.IndexOf(QStringLiteral("beta"))), first);
      }
    }
    EXPECT_EQ(alive, 0);
  }
  // Adding another list's items skips the texts already present and leaves
  // the other list's objects to it.
  int alive = 0;
  {
    TStringList other;
    other.SetOwnsObjects(true);
    other.AddObject(QStringLiteral("beta"), new CountedObject(&alive));
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(TDuplicates::Error);
    list.Add(QStringLiteral("beta"));
    list.AddStrings(other);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}
