// What the pages of VECTOR, SECTION, RANGEMERGE, ENDSELECT and LINKRANDOM
// say that an eighth check of random pages read, checked against the
// program: each sentence is a small script whose log and cards are read back.
#include <gtest/gtest.h>

#include <QImage>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The star's own colour, without alpha. It is expected where the star is drawn unchanged, and on
// card 2 of the first VECTOR claim: there the pair turns red into blue and leaves yellow alone,
// while card 1's pair turns yellow into green and leaves the dot red.
constexpr QRgb kCheck84Yellow = 0xF1C40F;
// Shared by the five refused boxes, whose lines are counted by this text, so a change of the
// program's wording shows up as a wrong count.
const QString kCheck84NoSize = QStringLiteral("Image not drawn <star.svg>: the picture or its area has no size");

// Whether card n shows no ink at all.
void Check84Blank(const TClaimRun& r, int n) {
  const QImage card = r.Card(n);
  // A null card has no pixels, and zero white pixels out of zero would pass for blank. ASSERT
  // leaves just this helper; the calling check goes on.
  ASSERT_FALSE(card.isNull()) << r.Log();
  EXPECT_EQ(ClaimColourCount(card, kClaimWhite), card.width() * card.height()) << "card " << n << r.Log();
}

// Each script follows kClaimSmallCard; media/star.svg lies beside it.
QList<TClaim> Check84Claims() {
  // Ends inside an open SELECT, so a script built on it has to bring its own closing line. One
  // claim adds "ENDSELECT 2" instead and expects the message that the closing is lacking.
  const QString select = QStringLiteral("CARDS=3\n[c]=1|2|3\nSELECT=[c]\nCASE=2\nLOG=1-3,,two {§}\n");
  // RANGEMERGE takes one item from each range in turn. "10 - 11" is three items, 10, - and 11, so
  // with 1-3 it gives 1,10,2,-,3,11. Without inner blanks 10-11 is a range of two and starts again
  // after 11, giving 1,10,2,11,3,10.
  return {
      // ---- VECTOR ----
      {"VECTOR", "from and to written as | sequences give each card its own pair",
       "CARDS=2\nVECTOR=1-2,media/star.svg,0,0,100%,100%,0,100,I,#F1C40F|#C0392B,#1E8449|#2E86C1\n",
       // The star's yellow above its middle, the red dot below it.
       ClaimCardPixels(
           {{1, 50, 28, kClaimGreen}, {1, 50, 55, kClaimRed}, {2, 50, 28, kCheck84Yellow}, {2, 50, 55, kClaimBlue}})},
      {"VECTOR", "a box of no size for an element, or with H, V, C or O, is also reported as not drawn",
       "CARDS=1\nVECTOR=1,media/star.svg#dot,0,0,0,1\nVECTOR=1,media/star.svg,0,0,-1,1,0,100,H\n"
       "VECTOR=1,media/star.svg,0,0,1,0,0,100,C\nVECTOR=1,media/star.svg,0,0,1,-1,0,100,V\n"
       "VECTOR=1,media/star.svg,0,0,-1,1,0,100,O\nVECTOR=1,media/star.svg,0,0,-1,1\n",
       [](const TClaimRun& r) {
         // The last line, drawn by the plain renderer, draws nothing silently.
         EXPECT_EQ(r.log.filter(kCheck84NoSize).size(), 5) << r.Log();
         // Covers the sixth line too: it logs nothing, so only the card can show that it drew
         // nothing.
         Check84Blank(r, 1);
       }},
      {"VECTOR", "ten parameters are refused, naming that a mask takes them",
       "CARDS=1\nVECTOR=1,media/star.svg,0,0,2,2,0,100,H,#00FF00\n",
       ClaimLogsParts({QStringLiteral("VECTOR: 10 parameters, only 6/7/8/9/11/15 are accepted (10 with flag M)")})},
      {"VECTOR", "a flag letter out of IEHVCOM: the message, nothing drawn",
       "CARDS=1\nVECTOR=1,media/star.svg,0,0,2,2,0,100,X\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid VECTOR flags <X>, only I/E/H/V/C/O/M are accepted"))) << r.Log();
         // The message alone would not tell a refused line from one drawn with the flag dropped.
         Check84Blank(r, 1);
       }},
      {"VECTOR", "the turning point is read in either case",
       "CARDS=3\nVECTOR=1,media/star.svg,0,0,1,1,30@tl\nVECTOR=2,media/star.svg,0,0,1,1,30@TL\n"
       "VECTOR=3,media/star.svg,0,0,1,1,30\n",
       ClaimCardsAlike({{1, 2}}, {{1, 3}})},
      {"VECTOR", "an empty range draws on every card", "CARDS=2\nVECTOR=,media/star.svg,0,0,100%,100%\n",
       ClaimCardPixels({{1, 50, 28, kCheck84Yellow}, {2, 50, 28, kCheck84Yellow}})},
      // ---- SECTION ----
      {"SECTION", "fewer than two parameters are a wrong directive, and validation stops",
       "CARDS=1\nSECTION=a\nLOG=1,,built\nENDSECTION\n",
       [](const TClaimRun& r) {
         // The text is cut after the equals sign, so it matches whatever value the program quotes.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <SECTION="))) << r.Log();
         // The LOG line is sound and follows the faulty SECTION, so its absence shows that the
         // script was not read on.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
       }},
      // ---- RANGEMERGE ----
      {"RANGEMERGE", "blanks inside a range separate its items; blanks around a range are left out",
       "CARDS=1\n[o]=RANGEMERGE(1-3,\"10 - 11\")\n[p]=RANGEMERGE( 1-3 , 10-11 )\n[q]=RANGEMERGE(,)\n"
       "LOG=1,,[o]\nLOG=1,,[p]\nLOG=1,,<[q]>\n",
       ClaimLogsLines({QStringLiteral("1,10,2,-,3,11"), QStringLiteral("1,10,2,11,3,10"), QStringLiteral("<>")})},
      // ---- ENDSELECT ----
      {"ENDSELECT", "a text after ENDSELECT= is ignored, and the word is read in any case",
       select + "ENDSELECT=x\nLOG=1-3,,after {§}\nSELECT=[c]\nCASE=1\nLOG=1,,one\nendselect\nLOG=3,,last\n",
       ClaimLogsLines({QStringLiteral("after 1"), QStringLiteral("after 2"), QStringLiteral("after 3"),
                       QStringLiteral("one"), QStringLiteral("last")})},
      {"ENDSELECT", "a line that adds anything else to the word is no ENDSELECT", select + "ENDSELECT 2\n",
       ClaimLogsParts({QStringLiteral("SELECT is lacking its closing ENDSELECT")})},
  };
}

// The names a run logged with "r ", in their order.
QStringList Check84Rows(const TClaimRun& r) {
  // Order matters here: the shuffle is judged by comparing these lists, so the names are kept as
  // logged and not sorted.
  QStringList rows;
  for (const QString& line : r.log)
    if (line.startsWith(QLatin1String("r "))) rows << line.mid(2);
  return rows;
}

}  // namespace

TEST(Check8EClaims, WhatThePagesSay) {
  // The scripts draw the same star as the help pages, copied to the path they name. Its colours
  // and the place of its dot are what the pixel checks rely on.
  const TClaimFiles media = {
      {QStringLiteral("media/star.svg"), ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/star.svg")))}};
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check84Claims()), FreshScratchFolder(QStringLiteral("check84_claims")),
              media);
}

// SECTION: a loop of a negative number or left empty builds once, one above
// 1000 builds 1000 times; from the command line ON in any case switches a
// section on, and any value but ON or OFF is refused before building.
TEST(Check8EClaims, SectionLoopsAndSwitches) {
  // Each of the three runs gets a folder of its own below this one.
  const QString work = FreshScratchFolder(QStringLiteral("check84_sections"));
  // Sections b and c are OFF in the script and are still expected in the log, so the counts also
  // show that this switch builds sections that are off.
  const TClaimRun cycle = RunClaimScript(
      {QStringLiteral("cycle"),
       kClaimSmallCard + QStringLiteral("CARDS=1\nSECTION=a,ON,,-2\nLOG=1,,in a\nENDSECTION\nSECTION=b,OFF,,\n"
                                        "LOG=1,,in b\nENDSECTION\nSECTION=c,OFF,,1001\nLOG=1,,in c\nENDSECTION\n"),
       {}},
      work + QStringLiteral("/cycle"), {QStringLiteral("/CYCLEBUILD")});
  EXPECT_EQ(cycle.exitStatus, 0) << cycle.Log();
  // count() compares whole entries, so the logged text has to be exactly this and a longer line
  // holding it is not counted.
  EXPECT_EQ(cycle.log.count(QStringLiteral("in a")), 1);
  EXPECT_EQ(cycle.log.count(QStringLiteral("in b")), 1);
  // 1001 is the first number past the limit, so a program without the limit would log one line
  // more.
  EXPECT_EQ(cycle.log.count(QStringLiteral("in c")), 1000);

  // Both switches go against the script: a is ON and turned off, b is OFF and turned on. A switch
  // that was ignored would therefore fail one of the checks below, and the small letters test the
  // reading of case.
  const TClaimRun switched =
      RunClaimScript({QStringLiteral("switched"),
                      kClaimSmallCard + QStringLiteral("CARDS=1\nSECTION=a,ON\nLOG=1,,in a\nENDSECTION\nSECTION=b,OFF\n"
                                                       "LOG=1,,in b\nENDSECTION\n"),
                      {}},
                     work + QStringLiteral("/switched"),
                     {QStringLiteral("/EXEC"), QStringLiteral("/(a)=off"), QStringLiteral("/(b)=on")});
  EXPECT_EQ(switched.exitStatus, 0) << switched.Log();
  EXPECT_FALSE(switched.LoggedLine(QStringLiteral("in a"))) << switched.Log();
  EXPECT_TRUE(switched.LoggedLine(QStringLiteral("in b"))) << switched.Log();

  const TClaimRun refused =
      RunClaimScript({QStringLiteral("refused"),
                      kClaimSmallCard + QStringLiteral("CARDS=1\nSECTION=a,ON\nLOG=1,,in a\nENDSECTION\n"),
                      {}},
                     work + QStringLiteral("/refused"), {QStringLiteral("/EXEC"), QStringLiteral("/(a)=MAYBE")});
  // Status 2 marks the refusal, where the two runs above end with 0.
  EXPECT_EQ(refused.exitStatus, 2) << refused.Log();
  EXPECT_TRUE(refused.Logged(QStringLiteral("bad value in switch '/(a)=MAYBE'"))) << refused.Log();
  // Section a is ON in the script, so a build that merely skipped the bad switch would have logged
  // this line.
  EXPECT_FALSE(refused.LoggedLine(QStringLiteral("in a"))) << refused.Log();
}

// LINKRANDOM: ON in lower case shuffles the rows as ON does, with the random
// seed of the settings fixed.
TEST(Check8EClaims, LinkRandomOnInLowerCase) {
  const QString work = FreshScratchFolder(QStringLiteral("check84_linkrandom"));
  // Set up before the runs start, so that both shuffle from the same seed; with differing seeds
  // their orders could not be compared.
  const TClaimConfigFolder settings(work + QStringLiteral("/config"),
                                    {{QStringLiteral("Plyvane.ini"), "[Main]\nrandom_seed=7\n"}});
  const TClaimFiles rows = {{QStringLiteral("rows.csv"), "Name\nA\nB\nC\nD\nE\nF\nG\n"}};
  // Begins with a line break because it is joined straight onto the LINKRANDOM value. The "r "
  // before each name is what Check84Rows looks for.
  const QString link = QStringLiteral("\nLINK=rows.csv\nLOG=1-{(Name)},,r [Name]\n");
  CheckClaimGroups({{"LINKRANDOM",
                     "on in lower case shuffles as ON does",
                     {kClaimSmallCard + QStringLiteral("LINKRANDOM=on") + link,
                      kClaimSmallCard + QStringLiteral("LINKRANDOM=ON") + link},
                     [](const QList<TClaimRun>& r) {
                       // Seven names, one for each row below the heading. Without this, two runs
                       // that logged no rows would count as alike.
                       ASSERT_EQ(Check84Rows(r[0]).size(), 7) << r[0].Log();
                       // A shuffle may also return the file's own order; seed 7 with these seven
                       // rows must not, so a change of the seed or of the rows can make this fail.
                       EXPECT_NE(Check84Rows(r[0]), QStringList({"A", "B", "C", "D", "E", "F", "G"})) << r[0].Log();
                       EXPECT_EQ(Check84Rows(r[0]), Check84Rows(r[1])) << r[1].Log();
                     },
                     rows}},
                   work + QStringLiteral("/runs"));
}
