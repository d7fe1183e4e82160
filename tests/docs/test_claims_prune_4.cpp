// What the pages from HTMLTOANSI to LINKENCCSV say beyond their examples and
// the claims checked elsewhere, each sentence a small script built with the
// others in one run of the program, whose log and cards are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The files beside every script: the linked-data workbooks of the tests'
// data, each with a sheet "Cards" whose header starts with "Name", and two
// files of the help pages' examples in "media".
TClaimFiles Prune4Files() {
  TClaimFiles files;
  // The workbooks go beside the script without a folder, as the scripts name them plainly, such as
  // INFOSHEETS(deck.ods).
  for (const char* name : {"deck.ods", "deck.xls"})
    files << qMakePair(QString::fromUtf8(name),
                       ClaimFileBytes(DataPath(QStringLiteral("linkdata/") + QString::fromUtf8(name))));
  // These are read from the help pages' own media folder, not from copies. The LINKADO, LINKBOOL
  // and LINKCSV claims expect cells from them, such as "Crème Fox", so editing the help examples
  // can fail this test. The "media/" prefix matches the path in the scripts.
  for (const char* name : {"LINKCOLOR-cards.xlsx", "LINKCSV-names.csv"})
    files << qMakePair(QStringLiteral("media/") + QString::fromUtf8(name),
                       ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/") + QString::fromUtf8(name))));
  return files;
}

// A picture of 20 by 20 pixels, red on its left half and blue on its right
// (`across`), or red on its top half and blue below, as PNG bytes.
QByteArray Prune4Halves(bool across) {
  QImage image(20, 20, QImage::Format_RGB32);
  // A new QImage of a given size holds undefined pixels, so the whole picture is made red before
  // half of it is painted over.
  image.fill(QColor(kClaimRed));
  // The painter is a temporary and ends with this statement, so painting is finished before the
  // picture is turned into PNG bytes. The blue half starts at pixel 10, in x for `across` and in y
  // otherwise.
  QPainter(&image).fillRect(across ? QRect(10, 0, 10, 20) : QRect(0, 10, 20, 10), QColor(kClaimBlue));
  return ClaimPngBytes(image);
}

// Each script follows kClaimSmallCard.
QList<TClaim> Prune4Claims() {
  // An entry may end with files of its own, given as name and bytes. Those that several claims
  // share come from Prune4Files instead, passed to CheckClaims in the test below.
  return {
      // ---- ICON, ICONS ----
      {"ICON", "a picture missing when the script is checked is made a placeholder, which ICONS draws",
       "CARDS=1\nICON=1,C,gone.png\nICONS=1,C,0,0,100%,100%,1,1\n",
       [](const TClaimRun& r) {
         // The log shows that the placeholder was made and the pixel shows that ICONS drew it;
         // neither would prove the other.
         EXPECT_TRUE(r.Logged(QStringLiteral("Create placeholder image for file <gone.png>"))) << r.Log();
         EXPECT_NE(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimWhite) << r.Log();
       }},
      {"ICONS",
       "a cell size below 0 is refused as one of 0 is",
       "CARDS=1\nICON=1,C,red.png\nICONS=1,C,0,0,100%,100%,-1,1\n",
       ClaimLogsParts({QStringLiteral("The icon width/height must be greater than zero")}),
       {{QStringLiteral("red.png"), Prune4Halves(true)}}},
      {"ICONS",
       "a key length of 0 or less, and one that is not whole, are refused",
       "CARDS=1\nICON=1,C,red.png\nICONS=1,CC,0,0,100%,100%,1,1,0,,CENTER,CENTER,100,0\n"
       "ICONS=1,CC,0,0,100%,100%,1,1,0,,CENTER,CENTER,100,-1\nICONS=1,CC,0,0,100%,100%,1,1,0,,CENTER,CENTER,100,1.5\n",
       [](const TClaimRun& r) {
         // The three ICONS lines differ only in the key length: 0, -1 and 1.5. The first two share
         // the message counted below, while 1.5 is refused as unreadable and must not add to that
         // count, which is why it is exactly 2.
         ClaimLogsParts({QStringLiteral("Invalid key length <1.5>")})(r);
         EXPECT_EQ(r.log.filter(QStringLiteral("The icon key length must be at least 1")).size(), 2) << r.Log();
       },
       {{QStringLiteral("red.png"), Prune4Halves(true)}}},
      // ---- IMAGE ----
      {"IMAGE",
       "the angle turns the picture clockwise: its left half comes on top",
       "CARDS=1\nIMAGE=1,across.png,0,0,100%,100%,90\n",
       ClaimCardPixels({{1, 50, 10, kClaimRed}, {1, 50, 90, kClaimBlue}}),
       {{QStringLiteral("across.png"), Prune4Halves(true)}}},
      // The picture half the card high: centred it leaves the top white.
      {"IMAGE",
       "a negative loc y cuts the picture across and pushes the parts to the top and bottom edges",
       "CARDS=1\nIMAGE=1,down.png,0,0,100%,100%,0,,100,,,0,0,100%,50%,50,-50\n",
       ClaimCardPixels({{1, 50, 3, kClaimRed}, {1, 50, 97, kClaimBlue}}),
       {{QStringLiteral("down.png"), Prune4Halves(false)}}},
      // ---- INDEX ----
      // The second "a" of banana is at 4, the last at 6.
      {"INDEX", "a number that is not whole counts as 1, a negative one too",
       "CARDS=1\n[p]=INDEX(a,banana,2.5)\n[q]=INDEX(a,banana,-1.5)\nLOG=1,,index [p] [q]\n",
       ClaimLogsLines({QStringLiteral("index 2 2")})},
      // ---- INFOSHEETS, INFOFIELDS ----
      {"INFOSHEETS", "an ODS and an XLS workbook are listed as the file, ! and the sheet",
       "CARDS=1\n[o]=INFOSHEETS(deck.ods)\n[x]=INFOSHEETS(deck.xls)\nLOG=1,,sheets <[o]> <[x]>\n",
       ClaimLogsLines({QStringLiteral("sheets <deck.ods!Cards> <deck.xls!Cards>")})},
      {"INFOFIELDS", "the field names of an ODS and an XLS workbook are read",
       "CARDS=1\n[o]=INFOFIELDS(deck.ods)\n[x]=INFOFIELDS(deck.xls)\nLOG=1,,fields <[o]> <[x]>\n",
       ClaimLogsLines({QStringLiteral("fields <Name> <Name>")})},
      // ---- INPUTNUMBER ----
      {"INPUTNUMBER", "a default that is a number but not whole is refused and validation stops",
       "CARDS=1\nINPUTNUMBER=n,Count,1.5,1,4\nLOG=1,,n [n]\n",
       [](const TClaimRun& r) {
         // The message must quote the refused value and the whole line. The loop then rules out
         // that LOG ran after all, with the default kept as 1.5, cut to 1 or rounded to 2.
         EXPECT_TRUE(r.Logged(QStringLiteral("1.5 is not a valid number: INPUTNUMBER=n,Count,1.5,1,4"))) << r.Log();
         for (const char* line : {"n 1.5", "n 1", "n 2"})
           EXPECT_FALSE(r.LoggedLine(QString::fromUtf8(line))) << r.Log();
       }},
      // ---- JOINIF ----
      {"JOINIF", "== is equal as =, <> is not equal, <= and >= hold on the equal item too",
       "CARDS=3\n[a]=JOINIF(a|b|c,1|2|3,==,2,T,F)\n[b]=JOINIF(a|b|c,1|2|3,<>,2,T,F)\n"
       "[c]=JOINIF(a|b|c,1|2|3,<=,2,T,F)\n[d]=JOINIF(a|b|c,1|2|3,>=,2,T,F)\nLOG=1-3,,Card {§}: [a] [b] [c] [d]\n",
       ClaimLogsLines({QStringLiteral("Card 1: aF aT aT aF"), QStringLiteral("Card 2: bT bF bT bT"),
                       QStringLiteral("Card 3: cF cT cF cT")})},
      // ---- LABELRANGE ----
      {"LABELRANGE", "== is equal, <= holds on the equal item too and < does not",
       "CARDS=3\n[a]=LABELRANGE(1|2|3,==2)\n[b]=LABELRANGE(1|2|3,<=2)\n[c]=LABELRANGE(1|2|3,<2)\n"
       "LOG=1,,eq [a]\nLOG=[b],,le {§}\nLOG=1,,lt [c]\n",
       [](const TClaimRun& r) {
         // The labels are used in two ways. [a] and [c] hold one item each and are written as
         // text, while [b] is the range of its LOG line, so that line is written once per card it
         // names: 1 and 2. A "le 3" would mean that <=2 let the third item through.
         ClaimLogsLines(
             {QStringLiteral("eq 2"), QStringLiteral("le 1"), QStringLiteral("le 2"), QStringLiteral("lt 1")})(r);
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("le 3"))) << r.Log();
       }},
      {"LABELRANGE", "an offset that is not whole counts as 0",
       "CARDS=3\n[r]=LABELRANGE(1|2|3,2,1.5)\nLOG=1,,offset [r]\n", ClaimLogsLines({QStringLiteral("offset 2")})},
      // ---- labels ----
      {"labels", "a label's name may hold -, . and blanks besides letters, digits and _",
       "CARDS=1\n[a-b]=x\n[c d]=y\n[e.f]=z\n[g_1]=w\nLOG=1,,names [a-b] [c d] [e.f] [g_1]\n",
       ClaimLogsLines({QStringLiteral("names x y z w")})},
      {"labels", "a name holding : is refused on its line, and nothing is written",
       "CARDS=1\n[a:b]=x\nLOG=1,,value [a:b]\n",
       [](const TClaimRun& r) {
         // The script writes the name as a:b, but the message gives it in capitals, so the
         // expected text has to be [A:B].
         ClaimLogsParts({QStringLiteral("Character invalid <:> in label name: <[A:B]>")})(r);
         // The message alone could be a warning; built being false shows that the run gave no
         // result.
         EXPECT_FALSE(r.built) << r.Log();
       }},
      {"labels", "a label may hold a position or a part of an expression",
       "CARDS=1\n[p]=50%\n[e]=1+\nRECTANGLE=1,[p],0,50%,100%,#C0392B,#C0392B\nLOG=1,,sum {[e]2}\n",
       [](const TClaimRun& r) {
         // The label holds "1+" and is put into the braces before they are worked out, so {[e]2}
         // becomes {1+2} and gives 3.
         ClaimLogsLines({QStringLiteral("sum 3")})(r);
         // With [p] as 50% the rectangle covers the right half, so the point at 25 stays white and
         // the one at 75 is red. The points here are in percent of the card, whereas ClaimPixel
         // takes fractions.
         ClaimCardPixels({{1, 25, 50, kClaimWhite}, {1, 75, 50, kClaimRed}})(r);
       }},
      // ---- LABELSTRING ----
      {"LABELSTRING", "a number that is not whole, such as 1.5, is a wrong function",
       "CARDS=1\n[s]=LABELSTRING(a|b|c,1.5)\n",
       ClaimLogsParts({QStringLiteral("Wrong function <LABELSTRING(sequence{, number})> : a|b|c,1.5")})},
      // ---- LINERECT ----
      {"LINERECT", "a negative height extends upwards", "CARDS=1\nLINERECT=1,0,100%,100%,-50%,#C0392B,10%,,,,LR\n",
       ClaimCardPixels(
           {{1, 2, 75, kClaimRed}, {1, 98, 75, kClaimRed}, {1, 2, 25, kClaimWhite}, {1, 98, 25, kClaimWhite}})},
      // ---- LINK ----
      {"LINK",
       "YAML: an unquoted # colour is a comment and leaves the value empty; null and nothing are empty",
       "LINK=y.yaml\nLOG=1,,c <[Color]> q <[Q]> n <[N]> e <[E]>\n",
       ClaimLogsLines({QStringLiteral("c <> q <#2E86C1> n <> e <>")}),
       {{QStringLiteral("y.yaml"), "- Name: Orc\n  Color: #C0392B\n  Q: \"#2E86C1\"\n  N: null\n  E:\n"}}},
      {"LINK",
       "JSON: true and false are booleans, written as LINKBOOL says",
       "LINK=k.json\nLOG=1,,t <[T]> f <[F]>\n",
       ClaimLogsLines({QStringLiteral("t <True> f <False>")}),
       {{QStringLiteral("k.json"), "[{\"Name\":\"a\",\"T\":true,\"F\":false}]"}}},
      {"LINK",
       "a row of more than 1048576 characters is refused, the header counted as row 1, and validation stops",
       "LINK=big.csv\nLOG=1,,built\n",
       [](const TClaimRun& r) {
         // The header is row 1 and Orc row 2, so the long line is row 3. Its 1048577 characters
         // are one more than the limit, the smallest row that must be refused.
         EXPECT_TRUE(r.Logged(QStringLiteral("big.csv>: the data's row 3 holds 1048577 characters, at most 1048576")))
             << r.Log();
         // The LOG line needs nothing from the data, so its absence shows that validation stopped
         // and not just that a row was skipped.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
       },
       {{QStringLiteral("big.csv"), "Name\nOrc\n" + QByteArray(1048577, 'x') + "\n"}}},
      // ---- LINKADO, LINKBOOL, LINKCSV, LINKENCCSV ----
      // Each written after the LINK line: the cells read as without it.
      {"LINKADO", "it acts on the LINK lines that follow it, not on those above",
       "LINK=media/LINKCOLOR-cards.xlsx\nLINKADO=ON\nLOG=1,,ado [Text]\n",
       ClaimLogsParts({QStringLiteral("ado Deals <b>2</b> fire damage.")})},
      {"LINKBOOL", "it acts on the LINK lines that follow it, not on those above",
       "LINK=media/LINKCOLOR-cards.xlsx\nLINKBOOL=Yes,No\nLOG=1,,bool [Rare]\n",
       ClaimLogsLines({QStringLiteral("bool True")})},
      {"LINKCSV", "it acts on the LINK lines that follow it, not on those above",
       "LINK=media/LINKCSV-names.csv\nLINKCSV=UTF8\nLOG=1,,csv [Name]\n",
       ClaimLogsLines({QStringLiteral("csv Crème Fox")})},
      {"LINKENCCSV", "it acts on the LINK lines that follow it, not on those above",
       "LINK\nName,Cost\nFire [Cost] Ice,2\nENDLINK\nLINKENCCSV=[]\nLOG=1,,enc [Name]\n",
       ClaimLogsLines({QStringLiteral("enc \"Fire 2 Ice\"")})},
  };
}

// Claims that compare the cards of two scripts.
QList<TClaimGroup> Prune4Groups() {
  // Card 1 of both runs is drawn alike.
  const auto alike = [](const QList<TClaimRun>& r) {
    // Null pictures compare equal, so two failed runs would pass as alike without this. Being an
    // ASSERT, it leaves only this lambda and not the test.
    ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
    EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[1].Log();
  };
  // The first script of each pair sets both arrow sizes to 0 and the second sets none. In LINERECT
  // the edge letters come after the arrow sizes, so the second script keeps empty places for these
  // to leave TRBLHVDG in the same position.
  return {
      {"LINE",
       "an arrow of size 0 draws no arrow",
       {kClaimSmallCard + "CARDS=1\nLINE=1,10%,50%,90%,50%,#C0392B,1px,,0,0\n",
        kClaimSmallCard + "CARDS=1\nLINE=1,10%,50%,90%,50%,#C0392B,1px\n"},
       alike},
      {"LINERECT",
       "an arrow of size 0 draws no arrow",
       {kClaimSmallCard + "CARDS=1\nLINERECT=1,10%,10%,80%,80%,#C0392B,1px,,0,0,TRBLHVDG\n",
        kClaimSmallCard + "CARDS=1\nLINERECT=1,10%,10%,80%,80%,#C0392B,1px,,,,TRBLHVDG\n"},
       alike},
  };
}

}  // namespace

TEST(Prune4Claims, WhatThePagesSayIsWhatTheProgramDoes) {
  const QString work = FreshScratchFolder(QStringLiteral("prune4_claims"));
  // The shared files are passed only here, as the scripts of the groups below draw lines and read
  // no file.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Prune4Claims()), work + QStringLiteral("/one"), Prune4Files());
  CheckClaimGroups(Prune4Groups(), work + QStringLiteral("/groups"));
}
