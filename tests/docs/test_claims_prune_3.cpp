// What the pages from FRAMECLOCK to HTMLTEXT say beyond their examples and
// their tables' defaults, checked against the program: each sentence is a
// small script, all built in one run of the program, whose log and cards are
// read back.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Each script follows kClaimSmallCard.
QList<TClaim> Prune3Claims() {
  return {
      // ---- FRAMECLOCK ----
      {"FRAMECLOCK", "a number that is not a whole number is refused and makes no frame",
       "CARDS=1\n[h]=FRAMECLOCK(0,0,4,4,1,1,2.5)\n[n]=FRAMECOUNT(h*)\nLOG=1,,made [n]\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Invalid FRAMECLOCK number parameter: 2.5")})(r);
         ClaimLogsLines({QStringLiteral("made 0")})(r);
       }},
      // ---- FRAMETRANS ----
      // A frame from 1 to 2 mirrored about the line x = 3, then through
      // the point 3,3.
      {"FRAMETRANS", "H mirrors about the vertical line at horiz. change, M through the point of both changes",
       "CARDS=1\n<one>=1,1,1,1\n[h]=FRAMETRANS(one,0,0,3,0,H)\n[m]=FRAMETRANS(one,0,0,3,3,M)\n[ph]=COOFRAME(h)\n"
       "[pm]=COOFRAME(m)\nLOG=1,,\"[ph] / [pm]\"\n",
       ClaimLogsLines({QStringLiteral("4,1,1,1 / 4,4,1,1")})},
  };
}

}  // namespace

TEST(Prune3Claims, PagesSayWhatTheProgramDoes) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, Prune3Claims()), FreshScratchFolder(QStringLiteral("prune3_claims")));
}
