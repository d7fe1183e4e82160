/*
 * Exercises small record classes: a redefinable text key, a rectangle, an image description, and
 * the integer and string records that hang on the items of a string list. The tests fill a record,
 * change it and read it back through its getters. The last part hands heap records to a list that
 * owns them.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <memory>

#include "foundation/u_ValueClasses.h"

TEST(ValueClasses, HtmlKeyRedefinitionKeepsCardsAndUses) {
  TObjStrBool key(QStringLiteral("x"), QStringLiteral("*"), QStringLiteral("F1"), QString(), QString(), QString(),
                  true, false, false, false, 0);
  key.AddUses(1);
  key.AppendCard(QStringLiteral("3"));
  key.AddUses(1);
  key.AppendCard(QStringLiteral("5"));
  // Redefining replaces the text, the tags and the options, but the two cards and the use count of
  // 2 must survive.
  key.Redefine(QStringLiteral("y"), QString(), QString(), QStringLiteral("a"), QStringLiteral("b"), false, true,
               true, true);
  EXPECT_EQ(key.Text(), QStringLiteral("y"));
  EXPECT_EQ(key.From(), QStringLiteral("a"));
  EXPECT_FALSE(key.CaseSensitive());
  EXPECT_TRUE(key.RegularExpression());
  EXPECT_EQ(key.Cards(), QStringLiteral("3,5"));
  EXPECT_EQ(key.Uses(), 2);
}

TEST(ValueClasses, RecordsKeepTheirFieldsInOwningLists) {
  TRectData rect(7);
  // The values are edges, not sizes: the width is 35 - 10 = 25 and the height 60 - 20 = 40.
  rect.SetRect({10, 20, 35, 60});
  EXPECT_EQ(rect.Left(), 10);
  EXPECT_EQ(rect.Top(), 20);
  EXPECT_EQ(rect.Width(), 25);
  EXPECT_EQ(rect.Height(), 40);
  EXPECT_EQ(rect.Tag(), 7);

  // The numbers run top, left, height, width, page. All differ, so a swapped pair would show.
  TImageData image(QStringLiteral("a.png"), 1, 2, 3, 4, 5);
  std::unique_ptr<TImageData> copy(TImageData::CreateCopy(image));
  EXPECT_EQ(copy->FileName(), QStringLiteral("a.png"));
  EXPECT_EQ(copy->Top(), 1);
  EXPECT_EQ(copy->Left(), 2);
  EXPECT_EQ(copy->Height(), 3);
  EXPECT_EQ(copy->Width(), 4);
  EXPECT_EQ(copy->Page(), 5);
  TImageData other;
  other.Assign(image);
  EXPECT_EQ(other.Page(), 5);

  // A list that owns its records frees them (checked by the leak sanitizer).
  TStringList list;
  list.SetOwnsObjects(true);
  list.AddObject(QStringLiteral("n"), new TObjInt(3));
  list.AddObject(QStringLiteral("d"), new TObjIntDuo(-1, -1));
  list.AddObject(QStringLiteral("s"), new TObjStringInt(QStringLiteral("IMAGE"), 12));
  auto* counter = static_cast<TObjInt*>(list.Objects(0));
  counter->Increment();
  counter->AddValue(5);
  // 3 from the constructor, 1 from Increment and 5 from AddValue.
  EXPECT_EQ(counter->Value(), 9);
  auto* duo = static_cast<TObjIntDuo*>(list.Objects(1));
  duo->IncFirst();
  EXPECT_EQ(duo->First(), 0);
  EXPECT_EQ(duo->Second(), -1);
  list.Delete(2);
  EXPECT_EQ(list.Count(), 2);
}
