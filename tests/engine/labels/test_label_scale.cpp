// Labels in the numbers a generated or hostile script brings: long chains of
// aliases and many labels resolve to the values the label pass gives them.
#include "LabelPassFixture.h"

using LabelScale = LabelPassFixture;

TEST_F(LabelScale, AliasChainsResolveInEitherOrder) {
  const int links = 2000;
  QStringList forward, backward{QStringLiteral("[A%1]=7").arg(links)};
  for (int i = 0; i < links; ++i) forward << QStringLiteral("[A%1]=[A%2]").arg(i).arg(i + 1);
  for (int i = links - 1; i >= 0; --i) backward << QStringLiteral("[A%1]=[A%2]").arg(i).arg(i + 1);
  forward << QStringLiteral("[A%1]=7").arg(links);
  for (const QStringList& script : {forward, backward}) {
    Validate(script.join('\n') + QStringLiteral("\nTEXT=1,[A0]"));
    EXPECT_EQ(Label("[A0]"), "7");
    EXPECT_EQ(Label("[A1000]"), "7");
    EXPECT_EQ(Lines().last(), "TEXT=1,7");
  }
}

TEST_F(LabelScale, AChainSeesALinkChangedOnTheWay) {
  // [P] is still an alias of [Q] when [R] and [S] are read in the first
  // step; [Q] changes between them, and the second step reads the lines as
  // the first one left them.
  EXPECT_TRUE(Validate("[P]=[Q]\n[Q]=1\n[R]=[P]\n[Q]=2\n[S]=[P]\n[T]=[Q]"));
  EXPECT_EQ(Label("[P]"), "2");
  EXPECT_EQ(Label("[R]"), "1");
  EXPECT_EQ(Label("[S]"), "2");
  EXPECT_EQ(Label("[T]"), "2");
  Load("[R]=[P]\n[S]=[Q]");
  deck.SetLabelValue("[P]", "[Q]");
  deck.SetLabelValue("[Q]", "1");
  engine.LabelPass(deck, 1);
  EXPECT_EQ(Label("[R]"), "1");
  EXPECT_EQ(Label("[S]"), "1");
}

TEST_F(LabelScale, ManyLabelsKeepTheirOwnValues) {
  QStringList script;
  for (int i = 0; i < 5000; ++i) script << QStringLiteral("[L%1]=v%1").arg(i);
  script << QStringLiteral("[L17]=again") << QStringLiteral("TEXT=1,[L4999][L17][l0]");
  EXPECT_TRUE(Validate(script.join('\n')));
  EXPECT_EQ(Lines().last(), "TEXT=1,v4999againv0");
  EXPECT_EQ(deck.Values().LabelNames.Count(), 5000);
}
