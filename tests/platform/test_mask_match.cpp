/*
 * Runs MatchesMask over a table of names and masks, then over one long input that invites heavy
 * backtracking. The table covers case, empty strings, ranges, negated sets and an unclosed
 * bracket, which stands for itself.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/u_MaskMatch.h"

namespace {

struct MaskCase {
  const char* name;
  const char* mask;
  bool match;
};

TEST(MaskMatch, WildcardsSetsAndCase) {
  const MaskCase cases[] = {
      {"CARD1", "CARD*", true},
      {"CARD", "CARD*", true},
      {"DECK1", "CARD*", false},
      {"card12", "CARD?", false},
      {"card1", "CARD?", true},
      {"ABC", "*", true},
      {"", "*", true},
      {"", "", true},
      {"A", "", false},
      {"ABCABC", "*B*C", true},
      {"ABCABD", "*B*C", false},
      {"AXB", "A[XYZ]B", true},
      {"AWB", "A[XYZ]B", false},
      {"AWB", "A[!XYZ]B", true},
      {"AXB", "A[!XYZ]B", false},
      {"A5", "A[0-9]", true},
      {"AX", "A[0-9]", false},
      {"ax", "A[W-Z]", true},
      {"A[B", "A[B", true},
      {"AB", "A[B", false},
      {"A]", "A[]]", true},
      {"HEX_1_2", "HEX_?_*", true},
      {"MAZE", "*Z*E*", true},
  };
  for (const MaskCase& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(MaskMatch, ManyStarsOnALongNameStayFast) {
  const QString name = QString(5000, u'A') + u'B';
  // The name holds no C, so the match must fail; trying each way to split 5000 letters among nine
  // stars would practically never end.
  const QString mask = QStringLiteral("*A*A*A*A*A*A*A*A*C");
  EXPECT_FALSE(MatchesMask(name, mask));
}

}  // namespace
