// A range held in a label, as the real directives read it: once for its
// line, whatever the directive, so that a card's test of it does not grow
// with the deck. TEXT and its font lines, COPY, FLAGS, the state lines and
// CMYK read it afresh on every card (the whole range each time: a build of
// 20,000 cards cost 16 times one of 5,000).
#include "BuildFixture.h"

namespace plyvane::test {
namespace {

class HeldRanges : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    // The program's own handlers.
    engine.SetDispatchTable(nullptr);
  }
};

TEST_F(HeldRanges, EveryDirectiveReadsARangeHeldInALabelOncePerLine) {
  const char* lines[] = {
      "RECTANGLE=[x],0,0,1,1,#000000",
      "TEXT=[x],hello,0,0,2,1",
      "TEXTFONT=[x],hello,0,0,2,1,CENTER,CENTER,0,100,Arial,8",
      "FONTRANGE=[x],Arial,8,,#000000",
      "FONTALIAS=[x],ON",
      "TEXTLIMIT=[x],ON",
      "TYPOGRAPHY=[x],ON,ON",
      "COPY=[x]|[x],0,0,1,1,1,1,1,1",
      "FLAGS=[x],TEXT,B",
      "SET=[x],y,1",
      "STORE=[x],ON",
      "BASERANGE=[x],OFF",
      "SEEDRANGE=[x],5",
      "CORRECTION=[x],ON",
      "LIMIT=[x],ON",
      "CMYK=[x],OFF",
      "PNGCOMP=[x],6",
  };
  // The ranges a build reads, for a deck of `cards` cards, each card written
  // out twice in the label, as RANGEREP gives it.
  const auto readings = [&](const char* line, int cards) {
    engine.ValidateDeck(
        *deck, SmallDeck(cards, {QStringLiteral("[x]=RANGEREP(1-%1,2)").arg(cards), QLatin1String(line),
                                 QString::fromLatin1(line).replace(QStringLiteral("[x]"), QStringLiteral("1-2"))})
                   .join(u'\n'));
    EXPECT_TRUE(deck->Validated) << shown.Lines().join(u'\n').toStdString();
    const int before = deck->LineRangeReadings();
    engine.BuildDeck(*deck);
    EXPECT_EQ(deck->Store()->CardCount(), cards);
    return deck->LineRangeReadings() - before;
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    // With another line of the directive beside it: a card adds nothing.
    EXPECT_EQ(readings(line, 60), readings(line, 20));
  }
}

}  // namespace
}  // namespace plyvane::test
