// What the pages of CASE, FILL, FOLDER, GRID, EVAL, INFO and LABELRANGE say
// beyond their examples, as a fifth check of random pages read them, checked
// against the program: each sentence is a small script, all built in one run
// of the program, whose log, cards and files are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// The alpha byte is zero here, while an opaque black QRgb is 0xFF000000, so this only equals a
// pixel whose alpha has been dropped.
constexpr QRgb kCheck5dBlack = 0x000000;

// Whether each line was logged (true) or not (false).
std::function<void(const TClaimRun&)> Check5dLogged(const QList<QPair<QString, bool>>& lines) {
  // The list is captured by value: the check runs after the script was built, when the braced list
  // given by the caller is long gone.
  return [lines](const TClaimRun& r) {
    // A line expected as false proves that a CASE block was skipped. EXPECT instead of ASSERT lets
    // the remaining lines be checked after a mismatch, and the message names the line at fault.
    for (const auto& [line, logged] : lines) EXPECT_EQ(r.LoggedLine(line), logged) << line.toStdString() << r.Log();
  };
}

// A text file in the script's folder and one in its art folder, and a data
// file in each, told apart by what they hold.
TClaimFiles Check5dFolders() {
  // The same two names stand in both folders, so the text read back tells which one was used:
  // "link Sun" with "inart" means LINK read the script's folder and FILEREAD the art folder. The
  // art/ entries also make the folder that FOLDER=art has to find.
  return {{QStringLiteral("n.txt"), QByteArray("intop\n")},
          {QStringLiteral("art/n.txt"), QByteArray("inart\n")},
          {QStringLiteral("d.csv"), QByteArray("Name\nSun\n")},
          {QStringLiteral("art/d.csv"), QByteArray("Name\nMoon\n")}};
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check5dClaims() {
  // Some expected results look odd until traced. In the first CASE script the # before FF0000 is
  // taken as the operator, so "m red" is logged though the colours differ; in the second the @
  // splits the address, so equal texts do not match. In LABELRANGE, <3 compares 2.5 and 10.5 as
  // texts, and both sort before "3", giving 1,2; <3.0 compares numbers, and only 2.5 is smaller,
  // giving 1. On three cards a|b repeats as a, b, a, hence 1,3.
  return {
      // ---- CASE ----
      {"CASE",
       "the operator is the last of = < > @ # in the SELECT value and the CASE text together, outside double "
       "quotes: a colour or an address is compared as written only in double quotes",
       "CARDS=1\nSELECT=#00FF00\nCASE==#FF0000\nLOG=1,,m red\nENDSELECT\nSELECT=me@home\nCASE=me@home\n"
       "LOG=1,,m mail\nENDSELECT\nSELECT=\"#00FF00\"\nCASE=\"#FF0000\"\nLOG=1,,m quoted red\nCASE=\"#00FF00\"\n"
       "LOG=1,,m quoted green\nENDSELECT\n",
       Check5dLogged({{QStringLiteral("m red"), true},
                      {QStringLiteral("m mail"), false},
                      {QStringLiteral("m quoted red"), false},
                      {QStringLiteral("m quoted green"), true}})},
      {"CASE", "two numbers are compared as numbers, other values as texts by their letters' codes",
       "CARDS=1\nSELECT=2.0\nCASE=2\nLOG=1,,m 2.0=2\nENDSELECT\nSELECT=abc\nCASE=>ABC\nLOG=1,,m abc>ABC\n"
       "CASE=<ABC\nLOG=1,,m abc<ABC\nENDSELECT\n",
       Check5dLogged({{QStringLiteral("m 2.0=2"), true},
                      {QStringLiteral("m abc>ABC"), true},
                      {QStringLiteral("m abc<ABC"), false}})},
      // ---- FILL ----
      {"FILL",
       "an empty fill or boundary colour is #000000; the flag is read in either case; a gradient fills the region",
       "CARDS=4\nRECTANGLE=1-4,25%,25%,50%,50%,#C0392B,#FFFFFF\nFILL=1,50%,50%,,#C0392B\n"
       "FILL=2,50%,50%,#2E86C1,#FFFFFF,a\nFILL=3,50%,50%,#C0392B#2E86C1@0,#C0392B\nFILL=4,50%,50%,#2E86C1,\n",
       [](const TClaimRun& r) {
         // Card 1 leaves the fill colour empty and names the red outline as the boundary, so the
         // box from 25% to 75% turns black inside.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kCheck5dBlack) << r.Log();
         // The point at 5% lies outside the box: white here shows that the outline stopped the
         // fill.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.05, 0.05), kClaimWhite) << r.Log();
         // With the flag, #FFFFFF is the colour to be replaced and not the one to stop at; the
         // centre is white to begin with and must turn blue.
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.5, 0.5), kClaimBlue) << r.Log();
         // This corner is white like the inside of the box, but the outline separates the two, so
         // it must not be recoloured.
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.05, 0.05), kClaimWhite) << r.Log();
         // The blend at the centre is not pinned to one value; it is enough that the white is
         // gone.
         EXPECT_NE(ClaimPixel(r.Card(3), 0.5, 0.5), kClaimWhite) << r.Log();
         // Both points lie inside the box on the same row, so a fill of one plain colour would
         // make them equal; only a gradient across the width tells them apart.
         EXPECT_NE(ClaimPixel(r.Card(3), 0.35, 0.5), ClaimPixel(r.Card(3), 0.65, 0.5)) << r.Log();
         // No black on the card: the fill reaches everywhere, over the red outline too.
         EXPECT_EQ(ClaimColourCount(r.Card(4), kClaimBlue), r.Card(4).width() * r.Card(4).height()) << r.Log();
       }},
      // ---- FOLDER ----
      {"FOLDER",
       "a function in a directive's line reads from the folder; the data file of LINK stays in the script's folder",
       "CARDS=1\nFOLDER=art\nLINK=d.csv\nLOG=1,,link [Name]\nLOG=1,,FILEREAD(n.txt)\n",
       ClaimLogsLines({QStringLiteral("link Sun"), QStringLiteral("inart")}), Check5dFolders()},
      {"FOLDER", "the build starts in the folder of the last FOLDER line that names an existing folder",
       "CARDS=1\nLOG=1,top.txt,a\nFOLDER=art\nFOLDER=nothere\n",
       [](const TClaimRun& r) {
         // The second FOLDER line fails and is reported, which leaves art as the last folder that
         // exists.
         EXPECT_TRUE(r.Logged(QStringLiteral("Folder not found: nothere"))) << r.Log();
         // The LOG line stands above both FOLDER lines, yet its file lands in art, because the
         // build already starts there. Trimming keeps the line end out of the comparison.
         EXPECT_EQ(r.File(QStringLiteral("art/top.txt")).trimmed(), QByteArray("a")) << r.Log();
       },
       Check5dFolders()},
      {"FOLDER", "a relative folder counts from the folder in effect, so .. goes back up",
       "CARDS=1\nFOLDER=art\nFOLDER=..\nLOG=1,up.txt,u\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.File(QStringLiteral("up.txt")).trimmed(), QByteArray("u")) << r.Log(); },
       Check5dFolders()},
      // ---- GRID ----
      {"GRID", "the columns are equal", "CARDS=1\nGRID=1,0,0,100%,100%,#C0392B,1px,3,1\n",
       [](const TClaimRun& r) {
         const QImage card = r.Card(1);
         // The pixel positions below hold for this width only. The assertion also ends the check
         // on a null image, whose width is 0, before any pixel is read.
         ASSERT_EQ(card.width(), 39) << r.Log();
         // Three equal columns on 39 pixels are 13 wide each, so the inner lines stand at 13 and
         // 26. Row 19 is halfway down, away from the top and bottom lines.
         EXPECT_EQ(card.pixel(13, 19) & 0xFFFFFF, kClaimRed) << r.Log();
         EXPECT_EQ(card.pixel(26, 19) & 0xFFFFFF, kClaimRed) << r.Log();
         // Pixels 6 and 20 are near the middle of the first and second column, where a line of 1
         // pixel cannot reach.
         EXPECT_EQ(card.pixel(6, 19) & 0xFFFFFF, kClaimWhite) << r.Log();
         EXPECT_EQ(card.pixel(20, 19) & 0xFFFFFF, kClaimWhite) << r.Log();
       }},
      // ---- EVAL ----
      {"EVAL", "an item without braces stays as it is", "CARDS=2\n[a]=EVAL(abc|{2*2})\nLOG=1-2,,c{§} [a]\n",
       ClaimLogsLines({QStringLiteral("c1 abc"), QStringLiteral("c2 4")})},
      // ---- INFO ----
      {"INFO", "U gives mm, D the resolution and N, in a directive, the card count",
       "CARDS=2\nUNIT=MM\nLOG=1,,INFO(U D N)\n", ClaimLogsLines({QStringLiteral("mm 50 2")})},
      {"INFO",
       "in a label definition W and H count a CARDSIZE above every UNIT line in centimetres, converted to the "
       "unit above the label, while the cards take the script's last unit",
       "CARDS=1\nUNIT=MM\n[s]=INFO(W/H/U)\nLOG=1,,label [s]\nLOG=1,,line INFO(W/H/U)\n",
       [](const TClaimRun& r) {
         // The label counts the card's 2 as centimetres and converts it to the unit in force above
         // it: 2 cm are 20 mm.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("label 20/20/mm"))) << r.Log();
         // The directive sees the size the cards are built with, where the same 2 is taken in the
         // last unit, millimetres.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("line 2/2/mm"))) << r.Log();
         // 2 / 25.4 * 50 is 3.94, rounded to 4 pixels; read as centimetres, the card would be 39
         // wide.
         EXPECT_EQ(r.Card(1).width(), 4) << r.Log();  // 2 mm at 50 DPI
       }},
      // ---- LABELRANGE ----
      {"LABELRANGE",
       "a whole value compares only whole items as numbers, others as texts; a value with a decimal point every "
       "number",
       "CARDS=3\n[r]=LABELRANGE(2.5|10.5|3,<3)\n[s]=LABELRANGE(2.5|10.5|3,<3.0)\nLOG=1,,whole\nLOG=1,,[r]\n"
       "LOG=1,,point\nLOG=1,,[s]\n",
       ClaimLogsLines({QStringLiteral("1,2"), QStringLiteral("1")})},
      {"LABELRANGE", "@ ignores case", "CARDS=3\n[r]=LABELRANGE(Beast|beast|Golem,@bea)\nLOG=1,,[r]\n",
       ClaimLogsLines({QStringLiteral("1,2")})},
      {"LABELRANGE", "# ignores case", "CARDS=3\n[r]=LABELRANGE(Beast|beast|Golem,#BEA)\nLOG=1,,[r]\n",
       ClaimLogsLines({QStringLiteral("3")})},
      {"LABELRANGE", "<> ignores case", "CARDS=3\n[r]=LABELRANGE(Golem|beast|Beast,<>BEAST)\nLOG=1,,[r]\n",
       ClaimLogsLines({QStringLiteral("1")})},
      {"LABELRANGE", "with <>, * is a wildcard", "CARDS=4\n[r]=LABELRANGE(Beast|Golem|Bear|Ghost,<>B*)\nLOG=1,,[r]\n",
       ClaimLogsLines({QStringLiteral("2,4")})},
      {"LABELRANGE",
       "a label definition scans the sequence's items; a directive's parameter the deck, repeating the sequence "
       "and leaving out items past the last card",
       "CARDS=3\n[k]=LABELRANGE(a|b,a)\n[l]=LABELRANGE(b|b|b|b|b,b)\nLOG=1,,[k]\nLOG=1,,[l]\n"
       "LOG=1,,LABELRANGE(a|b,a)\nLOG=1,,LABELRANGE(b|b|b|b|b,b)\n",
       Check5dLogged({{QStringLiteral("1"), true},
                      {QStringLiteral("1,2,3,4,5"), true},
                      {QStringLiteral("1,3"), true},
                      {QStringLiteral("1,2,3"), true}})},
  };
}

}  // namespace

TEST(Check5dClaims, WhatThePagesSayBeyondTheirExamples) {
  // The scripts leave out CARDSIZE and DPI, and the pixel checks rely on those of kClaimSmallCard
  // put before each. The folder has to start without old output, since top.txt or up.txt from an
  // earlier run would satisfy the FOLDER checks.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check5dClaims()), FreshScratchFolder(QStringLiteral("check5d_claims")));
}
