// What the pages of TOKENIZESEQ, FRAMEBOX, EVAL, LABELSUB and SET say,
// checked against the program by a seventh check of random pages. Where a
// sentence misled (a token number beyond the whole numbers' span, the first
// cell under B, zoom items and names over the cells W and B leave empty, the
// separators that only C writes, SET under /RANGE=) the page now says what
// the program does.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Each script follows kClaimSmallCard.
QList<TClaim> Check7aClaims() {
  // Under NW, w3 takes the first zoom again, 50, because the empty cell 2 used up the 100; the
  // cell at 2,0, 1 by 1, shrinks about its centre to 2.25,0.25,0.5,0.5. By the same sum a zoom of
  // -50 gives a size of -0.5 and a start of 0.5 + 0.25 = 0.75. In TOKENIZESEQ 2147483647 is read
  // as a number, but p:q has no such token, so the default none comes back, while 99999999999
  // isn't read as one and keeps p. LENGTH gives 3 for a,b, so the quotes aren't counted.
  return {
      // ---- TOKENIZESEQ ----
      {"TOKENIZESEQ",
       "a single number beyond -2147483648 to 2147483647, a fraction, an empty number or a word that computes to no "
       "whole number keeps the first token, even where the number is below 1; in a sequence such an item gives an "
       "empty token",
       "CARDS=2\n[a]=TOKENIZESEQ(\"p:q\",99999999999,\":\",none)\n[b]=TOKENIZESEQ(\"p:q\",-99999999999,\":\",none)\n"
       "[c]=TOKENIZESEQ(\"p:q\",2.5,\":\",none)\n[d]=TOKENIZESEQ(\"p:q\",,\":\",none)\n"
       "[e]=TOKENIZESEQ(\"p:q\",x,\":\",none)\n[f]=TOKENIZESEQ(\"p:q\",2147483647,\":\",none)\n"
       "[g]=TOKENIZESEQ(\"p:q\",-2147483648,\":\",none)\n[h]=TOKENIZESEQ(\"p:q|r:s\",x|2,\":\",none)\n"
       "LOG=1,,\"a[a] b[b] c[c] d[d] e[e] f[f] g[g]\"\nLOG=1-2,,h{§}<[h]>\n",
       ClaimLogsLines({QStringLiteral("ap bp cp dp ep fnone gnone"), QStringLiteral("h1<>"), QStringLiteral("h2<s>")})},
      {"TOKENIZESEQ",
       "an empty item has no token and gets the default, whose blanks are removed; an empty separator or | leaves "
       "each item whole",
       "CARDS=3\n[a]=TOKENIZESEQ(\"p:q||r\",1,\":\",  none  )\n[b]=TOKENIZESEQ(\"p:q\",1,\"\")\n"
       "[c]=TOKENIZESEQ(\"p:q\",1,|)\n[d]=TOKENIZESEQ(\"p:q\",2,|,none)\nLOG=1-3,,a{§}<[a]>\n"
       "LOG=1,,\"b<[b]> c<[c]> d<[d]>\"\n",
       ClaimLogsLines({QStringLiteral("a1<p>"), QStringLiteral("a2<none>"), QStringLiteral("a3<r>"),
                       QStringLiteral("b<p:q> c<p:q> d<none>")})},
      // ---- FRAMEBOX ----
      {"FRAMEBOX",
       "the first cell is always used: with W an area of one cell gets its frame, with B, a white square, none",
       "CARDS=1\n[w]=FRAMEBOX(0,0,1,1,2,2,W)\n[b]=FRAMEBOX(0,0,1,1,1,1,B)\n[x]=FRAMEBOX(0,0,1,1,2,2,B)\n"
       "[n]=FRAMECOUNT(w*)\n[m]=FRAMECOUNT(b*)\n[k]=FRAMECOUNT(x*)\nLOG=1,,counts [n] [m] [k]\n",
       ClaimLogsLines({QStringLiteral("counts 1 0 0")})},
      {"FRAMEBOX", "zoom items go to the cells in turn, the cells W leaves empty taking theirs",
       "CARDS=1\n[w]=FRAMEBOX(0,0,3,1,1,1,NW,50|100)\n[a]=COOFRAME(w1)\n[b]=COOFRAME(w3)\n"
       "LOG=1,,\"[a] / [b]\"\n",
       ClaimLogsLines({QStringLiteral("0.25,0.25,0.5,0.5 / 2.25,0.25,0.5,0.5")})},
      {"FRAMEBOX", "with W the names of N, L and P count the empty cells too: 1, 3, 5 ...",
       "CARDS=1\n[n]=FRAMEBOX(0,0,3,3,1,1,NW)\n[l]=FRAMEBOX(0,0,3,3,1,1,LW)\n[p]=FRAMEBOX(0,0,3,3,1,1,PW)\n"
       "[c]=FRAMECOUNT(n2,lB,p02)\n[n5]=COOFRAME(n5)\n[lc]=COOFRAME(lC)\n[p9]=COOFRAME(p09)\n"
       "LOG=1,,\"none [c] / [n5] / [lc] / [p9]\"\n",
       ClaimLogsLines({QStringLiteral("none 0 / 1,1,1,1 / 2,0,1,1 / 2,2,1,1")})},
      {"FRAMEBOX", "the separators go between column and row for C only: E and R write none",
       "CARDS=1\n[e]=FRAMEBOX(0,0,2,2,1,1,E.)\n[r]=FRAMEBOX(0,0,2,2,1,1,R_)\n[h]=FRAMEBOX(0,0,2,2,1,1,E-)\n"
       "[c]=FRAMECOUNT(eA.2,rA_2,hA-2)\n[e2]=COOFRAME(eA2)\n[r2]=COOFRAME(rA2)\n[h2]=COOFRAME(hB1)\n"
       "LOG=1,,\"none [c] / [e2] / [r2] / [h2]\"\n",
       ClaimLogsLines({QStringLiteral("none 0 / 0,1,1,1 / 0,0,1,1 / 1,0,1,1")})},
      {"FRAMEBOX",
       "of two naming letters the first of L, N, P, C, E, R names, of two separators the first of . - _; with W and "
       "B, W holds; the flags may be in lower case",
       "CARDS=1\n[a]=FRAMEBOX(0,0,2,2,1,1,NL)\n[c]=FRAMEBOX(0,0,2,2,1,1,c_.)\n[k]=FRAMEBOX(0,0,2,2,1,1,nbw)\n"
       "[a2]=COOFRAME(aB)\n[c2]=COOFRAME(c2.1)\n[kn]=FRAMECOUNT(k*)\n[k4]=COOFRAME(k4)\n"
       "LOG=1,,\"[a2] / [c2] / [kn] [k4]\"\n",
       ClaimLogsLines({QStringLiteral("1,0,1,1 / 1,0,1,1 / 2 1,1,1,1")})},
      {"FRAMEBOX",
       "a zoom may be an expression in braces; a word or 50% counts as 100; a negative zoom gives a frame of negative "
       "size",
       "CARDS=1\n[z]=FRAMEBOX(0,0,1,1,1,1,N,abc)\n[y]=FRAMEBOX(0,0,1,1,1,1,N,{25*2})\n"
       "[n]=FRAMEBOX(0,0,1,1,1,1,N,-50)\n[p]=FRAMEBOX(0,0,1,1,1,1,N,50%)\n[z1]=COOFRAME(z1)\n[y1]=COOFRAME(y1)\n"
       "[n1]=COOFRAME(n1)\n[p1]=COOFRAME(p1)\nLOG=1,,\"[z1] / [y1] / [n1] / [p1]\"\n",
       ClaimLogsLines({QStringLiteral("0,0,1,1 / 0.25,0.25,0.5,0.5 / 0.75,0.75,-0.5,-0.5 / 0,0,1,1")})},
      {"FRAMEBOX", "a refusal makes the deck not valid: validation ends and nothing is written",
       "CARDS=1\n[x]=FRAMEBOX(0,0,2,2,x,1,N)\n[q]=FRAMEBOX(0,0,2,2,1,1,q)\n[m]=FRAMEBOX(0,0,6,6,0.001,0.001,N)\n",
       ClaimLabelsRefused({QStringLiteral("Invalid FRAMEBOX flags <"),
                           QStringLiteral("FRAMEBOX would make more than 100000 frames, none made")})},
      // ---- EVAL ----
      {"EVAL",
       "a sequence in double quotes may hold commas; the quotes stay round the whole value, which a line takes as "
       "one parameter, and each card's item comes without them",
       "CARDS=2\n[v]=EVAL(\"a,b|{1+1}\")\n[n]=LENGTH([v])\n[w]=EVAL(\"ab|{2+2}\")\nLOG=1-2,,n{§} [n] <[w]>\n",
       ClaimLogsLines({QStringLiteral("n1 3 <ab>"), QStringLiteral("n2 1 <4>")})},
      {"EVAL",
       "a brace that an evaluation gives (here from character codes) is evaluated again; {\"abc\"} stays as written; "
       "a blank before an item stays in its value",
       "CARDS=2\n[v]=EVAL(\\123\\1+1\\125\\| {2*2})\n[s]=EVAL({\"abc\"})\nLOG=1-2,,e{§}<[v]>\nLOG=1,,s<[s]>\n",
       ClaimLogsLines({QStringLiteral("e1<2>"), QStringLiteral("e2< 4>"), QStringLiteral("s<{\"abc\"}>")})},
      // ---- LABELSUB ----
      {"LABELSUB", "a backward span is read backwards; a word, a fraction and an empty range add nothing",
       "CARDS=3\n[r]=LABELSUB(a|b|c,3-1)\n[w]=LABELSUB(a|b|c,abc)\n[f]=LABELSUB(a|b|c,1.5)\n[e]=LABELSUB(a|b|c,)\n"
       "LOG=1-3,,r{§} [r]\nLOG=1,,none <[w][f][e]>\n",
       ClaimLogsLines(
           {QStringLiteral("r1 c"), QStringLiteral("r2 b"), QStringLiteral("r3 a"), QStringLiteral("none <>")})},
      {"LABELSUB", "a range with commas outside double quotes is refused", "CARDS=1\n[r]=LABELSUB(a|b|c,3,1-2)\n",
       ClaimLogsParts({QStringLiteral("Wrong function <LABELSUB(sequence , \"range\")>")})},
      {"LABELSUB", "a range may list 100000 positions",
       "CARDS=1\n[s]=LABELSUB(a|b|c|d|e,\"1-99999,5\")\n"
       "[t]=LABELSUB([s],100000)\nLOG=1,,got [t]\n",
       ClaimLogsLines({QStringLiteral("got e")})},
      {"LABELSUB", "a range that lists more than 100000 positions makes the call wrong and the script is not built",
       "CARDS=1\n[v]=LABELSUB(a|b|c|d|e,\"1-100000,5\")\nLOG=1,,got [v]\n",
       [](const TClaimRun& r) {
         // 1-100000 lists 100000 positions and the 5 after the comma one more, 100001 in all. The
         // claim above, with 1-99999,5, stops at exactly 100000 and is accepted.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong function <LABELSUB(sequence , \"range\")>"))) << r.Log();
         // LABELSUB is called while a label is worked out, so its refusal counts against the
         // labels and ends the validation, not just the one line.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid labels, validation aborted"))) << r.Log();
         // Only the word got is looked for, without a value, so the check fails whatever the
         // refused label might have put after it.
         EXPECT_FALSE(r.Logged(QStringLiteral("got"))) << r.Log();
       }},
      // ---- SET ----
      {"SET",
       "the value is substituted on each card of the range; a | sequence is kept whole and the reading line picks "
       "the card's item; an empty range is every card",
       "CARDS=3\nSET=1-3,t,c{§}\nSET=1,s,x|y|z\nSET=,e,all\nLOG=1-3,,«t» «e»\nLOG=1-3,,«s»\n",
       ClaimLogsLines({QStringLiteral("c1 all"), QStringLiteral("c2 all"), QStringLiteral("c3 all"),
                       QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")})},
      {"SET", "a guillemet name is read in any case, and gives nothing while no label of that name exists",
       "CARDS=1\nSET=1,T,up\nLOG=1,,<«t»> <«T»> <«nolabel»>\n", ClaimLogsLines({QStringLiteral("<up> <up> <>")})},
  };
}

}  // namespace

TEST(Check7AClaims, WhatThePagesSay) {
  // The card lines are added here, so the scripts in the list start straight with CARDS. No files
  // are handed over, neither here nor in the entries, since these scripts read none.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check7aClaims()), FreshScratchFolder(QStringLiteral("check7a_claims")));
}

// A build of some cards only runs no SET line of the cards it skips: card 4
// alone keeps the label's first value unless SET names card 4 too.
TEST(Check7AClaims, SetUnderABuildOfSomeCards) {
  // This claim can't go in the list above, because its outcome depends on the program's arguments:
  // one script is run twice, whole and with /RANGE=4, in a subfolder for each run.
  const QString work = FreshScratchFolder(QStringLiteral("check7a_set_range"));
  // Both labels begin as Common. SET names card 3 alone for title, but cards 3 and 4 for both, so
  // on card 4 the two differ only when card 3 isn't built. The script adds kClaimSmallCard itself,
  // as it doesn't pass through ClaimsAfter, and the empty last member means no files.
  const TClaimScript script = {
      QStringLiteral("deck"),
      kClaimSmallCard + QStringLiteral("CARDS=4\n[title]=Common\n[both]=Common\nSET=3,title,Rare\nSET=3-4,both,Rare\n"
                                       "LOG=1-4,,c{§} «title» «both»\n"),
      {}};
  // The whole deck is what the second run is measured against. /CREATEPNG is given in both, so
  // /RANGE is the only difference in the arguments.
  const TClaimRun whole = RunClaimScript(script, work + QStringLiteral("/whole"), {QStringLiteral("/CREATEPNG")});
  // On card 3 both labels become Rare, and a label keeps what SET gave it for the cards that
  // follow. Card 4 therefore reads Rare for title, although no SET line names card 4 for it.
  EXPECT_TRUE(whole.LoggedLine(QStringLiteral("c4 Rare Rare"))) << whole.Log();
  // /RANGE=4 builds card 4 alone. SET=3 covers no built card, so title isn't changed, while
  // SET=3-4 still runs for card 4 and changes both.
  const TClaimRun four = RunClaimScript(script, work + QStringLiteral("/four"),
                                        {QStringLiteral("/RANGE=4"), QStringLiteral("/CREATEPNG")});
  // Card 3 is meant to be missing from this log, so the status is needed to show that the run
  // ended normally and didn't just break off.
  EXPECT_EQ(four.exitStatus, 0) << four.Log();
  // Common and Rare side by side on one card show that the labels start from the script's own
  // values and that the SET line naming card 4 still took effect.
  EXPECT_TRUE(four.LoggedLine(QStringLiteral("c4 Common Rare"))) << four.Log();
  // The blank after c3 comes from the LOG line, which writes c, the card number and a blank before
  // the labels, so card 3's line would be found whatever its labels held.
  EXPECT_FALSE(four.Logged(QStringLiteral("c3 "))) << four.Log();
}
