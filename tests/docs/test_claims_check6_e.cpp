// What the pages of card ranges, COLOR, RANGEMUL, RANGEMERGE, FRAMECLOCK and
// LINKRANDOM say, checked against the program by a sixth check of random
// pages. Where a sentence misled (a first card and a count of 0 or less, an
// HTML text under a tint, a RANGEMUL result too long or of odd parameters)
// the page now says what the program does.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The lines of the log that begin with the letter and are that long.
QStringList Check6eLogged(const TClaimRun& run, QChar letter, int length) {
  // The lines keep the order of the log, which is card order. The exact length keeps out longer
  // messages that begin with the same letter. It must be at least 1: line[0] is read once the size
  // has matched, and an empty line has no first character.
  QStringList logged;
  for (const QString& line : run.log)
    if (line.size() == length && line[0] == letter) logged << line;
  return logged;
}

// The names of the linked rows in the order the cards logged them, after
// the lines given.
QString Check6eShuffled(const QString& lines) {
  // The card lines are added here because the groups don't pass through ClaimsAfter. The caller's
  // lines must end in a newline. {(Name)} gives the number of linked rows, 4 for cards.csv, so
  // there is one logged line per row.
  return kClaimSmallCard + lines + QStringLiteral("LINKRANDOM=ON\nLINK=media/cards.csv\nLOG=1-{(Name)},,row [Name]\n");
}
QStringList Check6eRows(const TClaimRun& run) {
  // filter keeps a line that holds the text anywhere, not only at its start.
  return run.log.filter(QStringLiteral("row "));
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check6eClaims() {
  // The first FRAMECLOCK ellipse, 4 by 2, has its centre at 2,1. Frame 1 is centred on the right
  // end at 4,1 and, being 1 by 1, starts at 3.5,0.5; frame 2, centred on the bottom at 2,2, starts
  // at 1.5,1.5. In the last RANGEMUL claim 500000 ones need 499999 commas, 999999 characters in
  // all. RANGEMERGE begins the shorter range again, so 3-1 with 10 gives 3,10,2,10,1,10.
  return {
      // ---- ranges ----
      {"ranges", "a first card and a count of 0 or less count back: 4#0 is cards 4 and 3, 4#-1 cards 4, 3 and 2",
       "CARDS=5\nLOG=4#0,,z{\u00A7}\nLOG=4#-1,,m{\u00A7}\n",
       [](const TClaimRun& r) {
         // The last card is first + count - 1: 4 + 0 - 1 = 3 for z, and 4 - 1 - 1 = 2 for m. The
         // range runs down but the log runs up, because the cards are built in deck order.
         EXPECT_EQ(Check6eLogged(r, u'z', 2), QStringList({"z3", "z4"})) << r.Log();
         EXPECT_EQ(Check6eLogged(r, u'm', 2), QStringList({"m2", "m3", "m4"})) << r.Log();
       }},
      {"ranges", "3-, 2# and #2 are errors, Wrong range, and their lines run on no card",
       "CARDS=3\nLOG=3-,,w{\u00A7}\nLOG=2#,,w{\u00A7}\nLOG=#2,,w{\u00A7}\n",
       [](const TClaimRun& r) {
         for (const char* range : {"3-", "2#", "#2"})
           EXPECT_TRUE(r.Logged(QStringLiteral("Wrong range <%1>").arg(QLatin1String(range)))) << r.Log();
         // The messages alone would not show that the lines were dropped; the empty list does so
         // for the three together.
         EXPECT_EQ(Check6eLogged(r, u'w', 2), QStringList()) << r.Log();
       }},
      {"ranges", "on a backwards range a sequence still gives each card the value of its number in the deck",
       "CARDS=4\nLOG=4-1,,A1|A2|A3\n",
       [](const TClaimRun& r) {
         // Card 4 is past the third item and starts again at A1. Items dealt in the written order
         // 4, 3, 2, 1 would be logged as A1, A3, A2, A1.
         EXPECT_EQ(Check6eLogged(r, u'A', 2), QStringList({"A1", "A2", "A3", "A1"})) << r.Log();
       }},
      {"ranges", "under BASERANGE OFF the places of a list count from its lowest card, not in the written order",
       "CARDS=4\nBASERANGE=,OFF\nLOG=\"4,1,3\",,D1|D2|D3\n",
       [](const TClaimRun& r) {
         // Cards 1, 3 and 4 take places 1, 2 and 3. Counting in the written order would log D2,
         // D3, D1, and counting by deck number D1, D3, D1, so this list tells the three rules
         // apart.
         EXPECT_EQ(Check6eLogged(r, u'D', 2), QStringList({"D1", "D2", "D3"})) << r.Log();
       }},
      // ---- COLOR ----
      // Grey #808080 pictures: #008080 takes out the red, #FF8080 doubles it.
      {"COLOR", "a lower gain darkens that channel; shapes and lines keep their colours under a tint",
       "CARDS=1\nCOLOR=1,#008080\nIMAGE=1,grey.png,0,0,50%,100%\nRECTANGLE=1,50%,0,50%,50%,#808080,#808080,0\n"
       "LINE=1,50%,75%,100%,75%,#808080,0.5\n",
       ClaimCardPixels({{1, 25, 50, 0x008080}, {1, 75, 25, 0x808080}, {1, 75, 75, 0x808080}})},
      {"COLOR", "the texts of HTMLTEXT are tinted; an empty range tints every card",
       "CARDS=2\nCOLOR=,#FF8080\nHTMLTEXT=1-2,<font color=\"#404040\" size=\"40\">\u2588</font>,0,0,100%,100%\n",
       ClaimCardPixels({{1, 75, 75, 0x804040}, {2, 75, 75, 0x804040}})},
      // ---- RANGEMUL ----
      {"RANGEMUL", "a quoted list is written whole each time; a count of 0 writes nothing",
       "CARDS=1\n[a]=RANGEMUL(\"1,3\",2,7,0,5,1)\nLOG=1,,[a]\n", ClaimLogsLines({QStringLiteral("1,3,1,3,5")})},
      {"RANGEMUL", "parameters that are not pairs are refused", "CARDS=1\n[a]=RANGEMUL(1-2,2,5)\nLOG=1,,made\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong function <RANGEMUL("))) << r.Log();
         // A label that fails stops the deck before its card lines are carried out, so even this
         // LOG line, which doesn't use the label, writes nothing.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("made"))) << r.Log();
       }},
      // 1, then 333333 times ",12": 1000000 characters; one fewer is 999997.
      {"RANGEMUL", "a result of 1000000 characters is refused and no card is built",
       "CARDS=1\n[a]=RANGEMUL(1,1,12,333333)\nLOG=1,,made\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong function <RANGEMUL("))) << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("made"))) << r.Log();
         // The call is refused while labels are worked out, before there is a card to draw, so the
         // run leaves no card image either.
         EXPECT_TRUE(r.Cards().isEmpty()) << r.Log();
       }},
      {"RANGEMUL", "a result of 999999 characters is made", "CARDS=1\n[a]=RANGEMUL(1,500000)\nLOG=1,,made\n",
       ClaimLogsLines({QStringLiteral("made")})},
      // ---- RANGEMERGE ----
      {"RANGEMERGE", "each range gives its cards in its written order, backwards or listed",
       "CARDS=1\n[a]=RANGEMERGE(3-1,10)\n[b]=RANGEMERGE(\"1,5\",7-9)\nLOG=1,,[a]\nLOG=1,,[b]\n",
       ClaimLogsLines({QStringLiteral("3,10,2,10,1,10"), QStringLiteral("1,7,5,8,1,9")})},
      {"RANGEMERGE", "a second range is required", "CARDS=1\n[a]=RANGEMERGE(1-3)\nLOG=1,,made\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong function <RANGEMERGE("))) << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("made"))) << r.Log();
       }},
      // ---- FRAMECLOCK ----
      // An ellipse 4 wide and 2 high: frame 1 at its right end, frame 2 at
      // its bottom; on a card 2 wide, 100% and 50% are 2 and 1.
      {"FRAMECLOCK", "the ellipse fills the rectangle about its centre; sizes may be in % of the card",
       "CARDS=1\n[e]=FRAMECLOCK(0,0,4,2,1,1,4)\n[e1]=COOFRAME(e1)\n[e2]=COOFRAME(e2)\n"
       "[p]=FRAMECLOCK(0,0,100%,100%,50%,50%,4)\n[p1]=COOFRAME(p1)\nLOG=1,,\"e [e1] / [e2] p [p1]\"\n",
       ClaimLogsLines({QStringLiteral("e 3.5,0.5,1,1 / 1.5,1.5,1,1 p 1.5,0.5,1,1")})},
      {"FRAMECLOCK",
       "I with a factor of 0 is a circle, I with the number 1 is accepted, L ends on the ellipse scaled by the factor",
       "CARDS=1\n[j]=FRAMECLOCK(0,0,4,4,1,1,4,0,100,0,360,0,I)\n[j1]=COOFRAME(j1)\n"
       "[i]=FRAMECLOCK(0,0,4,4,1,1,1,0,100,0,360,1,I)\n[ic]=FRAMECOUNT(i*)\n"
       "[l]=FRAMECLOCK(0,0,4,4,1,1,4,0,100,0,360,0.5,L)\n[l4]=COOFRAME(l4)\nLOG=1,,\"j [j1] i [ic] l [l4]\"\n",
       ClaimLogsLines({QStringLiteral("j 3.5,1.5,1,1 i 1 l 1.5,0.5,1,1")})},
      {"FRAMECLOCK", "the number divides the full turn: half a turn of 4 steps from 90 degrees holds 3 frames",
       "CARDS=1\n[a]=FRAMECLOCK(0,0,4,4,1,1,4,0,100,90,270)\n[ac]=FRAMECOUNT(a*)\n[a1]=COOFRAME(a1)\n"
       "[a3]=COOFRAME(a3)\nLOG=1,,\"a [ac] [a1] [a3]\"\n",
       ClaimLogsLines({QStringLiteral("a 3 3.5,1.5,1,1 -0.5,1.5,1,1")})},
      // ---- LINKRANDOM ----
      {"LINKRANDOM", "the header row stays first: each shuffled row keeps its own fields",
       "LINKRANDOM=ON\nLINK=media/cards.csv\nLOG=1-{(Name)},,[Name] [Power]\n",
       ClaimLogsLines({QStringLiteral("Ember Fox 3"), QStringLiteral("Tide Wisp 1"), QStringLiteral("Stone Warden 5"),
                       QStringLiteral("Glade Stag 2")})},
      {"LINKRANDOM", "a value other than ON or OFF is a wrong directive", "CARDS=1\nLINKRANDOM=MAYBE\nLOG=1,,made\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <LINKRANDOM=random ON/OFF> : LINKRANDOM=MAYBE")))
             << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("made"))) << r.Log();
       }},
      {"LINKRANDOM", "an empty value is a wrong directive", "CARDS=1\nLINKRANDOM=\nLOG=1,,made\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <LINKRANDOM=random ON/OFF> : LINKRANDOM="))) << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("made"))) << r.Log();
       }},
  };
}

// Claims whose scripts set their own card.
QList<TClaimGroup> Check6eGroups() {
  // A group runs several scripts and hands their runs to one check in the order listed: r[0] and
  // r[1] have seed 5, r[2] has seed 7.
  return {
      {"LINKRANDOM",
       "after LINKPOST=ON the shuffle follows the SEED line: the same seed, the same order",
       {Check6eShuffled(QStringLiteral("SEED=5\nLINKPOST=ON\n")),
        Check6eShuffled(QStringLiteral("SEED=5\nLINKPOST=ON\n")),
        Check6eShuffled(QStringLiteral("SEED=7\nLINKPOST=ON\n"))},
       [](const QList<TClaimRun>& r) {
         // Without this, two runs that logged no rows would pass as the same order.
         ASSERT_EQ(Check6eRows(r[0]).size(), 4) << r[0].Log();
         EXPECT_EQ(Check6eRows(r[0]), Check6eRows(r[1])) << r[1].Log();
         // Four rows have only 24 orders, so two seeds can agree by chance. 5 and 7 are a pair
         // that differs; another pair may not.
         EXPECT_NE(Check6eRows(r[0]), Check6eRows(r[2])) << r[2].Log();
       }},
  };
}

// The help pages' cards.csv beside every script as media/, and a grey
// picture.
TClaimFiles Check6eFiles() {
  QImage grey(20, 20, QImage::Format_RGB32);
  // 128 in each channel is what the COLOR claim reckons with: a tint channel of 80 leaves it alone
  // and 00 takes it to 0, hence the expected 0x008080.
  grey.fill(0x808080);
  // PNG is lossless, so pixels can be compared exactly. The claims spell out the names, powers and
  // row count of the help pages' cards.csv, so a change to that file has to be carried over here.
  return {
      {QStringLiteral("media/cards.csv"), ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/cards.csv")))},
      {QStringLiteral("grey.png"), ClaimPngBytes(grey)}};
}

}  // namespace

TEST(Check6EClaims, WhatThePagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("check6e_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check6eClaims()), work + QStringLiteral("/one"), Check6eFiles());
  // The groups have a subfolder apart from the single claims but get the same files, since their
  // scripts link media/cards.csv too.
  CheckClaimGroups(Check6eGroups(), work + QStringLiteral("/groups"), Check6eFiles());
}
