// What a third check of random pages read on the pages of INFO, CHROMAKEY,
// TAGF, GRID, RANGETRANS, ELSEIF, COLOR and INDEX, beyond their examples,
// checked against the program: each sentence is a small script, all built in
// one run of the program, whose log and cards are read back.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QRegularExpression>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// The values have no alpha byte. The checks below compare them directly with what ClaimPixel
// returns and pass them to ClaimColourCount.
constexpr QRgb kCheck3bBlack = 0x000000;
constexpr QRgb kCheck3bRed = 0xFF0000;
constexpr QRgb kCheck3bGreen = 0x00FF00;
constexpr QRgb kCheck3bBlue = 0x0000FF;

// A blue card with a red square drawn on a layer in its middle, after the
// line (%1) that chooses the transparent colour.
QString Check3bLayer(const QString& key) {
  // An empty key leaves a blank line in the script, which stands for the case with no CHROMAKEY
  // line. The square runs from 25% to 75%, so the point at 10% tests the layer's surround and the
  // point at 50% the square. Blue at a point means that the layer was transparent there; white at
  // 10% means that its surround stayed opaque.
  return QStringLiteral("CARDS=1\nRECTANGLE=1,0,0,100%,100%,#0000FF\n") + key +
         QStringLiteral("\nLAYER\nRECTANGLE=1,25%,25%,50%,50%,#FF0000\nENDLAYER\n");
}

// A blue card with the picture (%2) on its bottom-right quarter, after the
// COLOR line's colour and adjustment (%1).
QString Check3bTinted(const QString& color, const QString& picture) {
  // The colour text is inserted as it stands, so it can bring a second parameter with it:
  // "#808080,&808000" becomes colour and adjustment. The picture's quarter runs from 50% to 100%
  // both ways, which is why the checks read its middle at 75%.
  return QStringLiteral("CARDS=1\nRECTANGLE=1,0,0,100%,100%,#0000FF\nCOLOR=1,") + color + QStringLiteral("\nIMAGE=1,") +
         picture + QStringLiteral(",50%,50%,50%,50%\n");
}

// Whether a line of the log matches the pattern whole.
bool Check3bLoggedPattern(const TClaimRun& r, const QString& pattern) {
  // anchoredPattern makes the expression match from the start of a line to its end, so a log line
  // that merely contains a date and time does not count.
  const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
  for (const QString& line : r.log)
    if (re.match(line).hasMatch()) return true;
  // An empty log ends here too and counts as no match.
  return false;
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check3bClaims() {
  // No entry brings files of its own; the pictures come from Check3bPictures. The RANGETRANS
  // results can be followed by hand: 2#3 is three cards from card 2, so 2 to 4, and shifted by 10
  // it gives 12-14; 5-3 shifted by 1 gives 4-6; 1,{1+2} is 1,3 and gives 2,4. In the INDEX entry
  // nan starts at the third letter of banana, hence 3, and the capital A is not found, hence 0.
  return {
      // ---- INFO ----
      {"INFO", "a letter that is no flag is written in upper case; other characters as they are",
       "CARDS=1\n[q]=INFO(q-z)\nLOG=1,,label [q] line INFO(q-z)\n",
       ClaimLogsLines({QStringLiteral("label Q-Z line Q-Z")})},
      {"INFO", "from the command line L and G are 0, and B is 1 outside a cycle of the sections",
       "CARDS=1\nLOG=1,,INFO(l/g/b)\n", ClaimLogsLines({QStringLiteral("0/0/1")})},
      {"INFO", "Y, M and A give the date with two-digit month and day; O, I and E the time in two digits each",
       "CARDS=1\nLOG=1,,INFO(Y-M-A O:I:E)\n",
       [](const TClaimRun& r) {
         // Only the number of digits and the separators are checked, not the values, because the
         // clock moves on between the build and this check.
         EXPECT_TRUE(Check3bLoggedPattern(r, QStringLiteral("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}"))) << r.Log();
       }},
      {"INFO", "X is the seconds since 1970-01-01 00:00 counted in local time", "CARDS=1\nLOG=1,,seconds INFO(X)\n",
       [](const TClaimRun& r) {
         const QDateTime now = QDateTime::currentDateTime();
         // The local date and time are relabelled as UTC without being converted, which gives the
         // seconds of the local clock's reading. With a clock two hours ahead of UTC, the moment 0
         // of the epoch reads 02:00 and counts as 7200.
         const qint64 local = QDateTime(now.date(), now.time(), Qt::UTC).toSecsSinceEpoch();
         // Without a matching line the value stays at -1, which is far outside the tolerance
         // below, so a missing line fails the test.
         qint64 logged = -1;
         // The prefix is 8 characters long with its space, hence mid(8). Text that is no number
         // converts to 0 and fails as well.
         for (const QString& line : r.log)
           if (line.startsWith(QStringLiteral("seconds "))) logged = line.mid(8).toLongLong();
         // Ten minutes leave room for a slow run, yet stay well below an hour, so a count in UTC
         // is still told apart on a machine whose zone is an hour or more away from it.
         EXPECT_LE(qAbs(local - logged), 600) << r.Log();
       }},
      {"INFO", "in a label definition R is 1- and the card count, still 0", "CARDS=3\n[r]=INFO(R)\nLOG=1,,range [r]\n",
       ClaimLogsLines({QStringLiteral("range 1-0")})},
      // ---- CHROMAKEY ----
      {"CHROMAKEY", "a layer put on the card keys out its top-left colour before any CHROMAKEY line",
       Check3bLayer(QString()), ClaimCardPixels({{1, 10, 10, kCheck3bBlue}, {1, 50, 50, kCheck3bRed}})},
      {"CHROMAKEY", "with NULL a layer keeps every colour: its white covers the card",
       Check3bLayer(QStringLiteral("CHROMAKEY=NULL")),
       ClaimCardPixels({{1, 10, 10, kClaimWhite}, {1, 50, 50, kCheck3bRed}})},
      {"CHROMAKEY", "a corner word, in any case, chooses the layer's transparent colour too",
       Check3bLayer(QStringLiteral("CHROMAKEY=center")),
       ClaimCardPixels({{1, 10, 10, kClaimWhite}, {1, 50, 50, kCheck3bBlue}})},
      {"CHROMAKEY", "an empty level after a colour passes and counts as 0",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#0000FF\nCHROMAKEY=#FF0000,\nIMAGE=1,red.png,50%,50%,50%,50%,0,T\n",
       [](const TClaimRun& r) {
         // The comma with nothing after it is the case under test: it must not raise an error.
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
         // The picture is plain red and the key is the same red, so with flag T nothing of it may
         // remain and the blue below shows through.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.75, 0.75), kCheck3bBlue) << r.Log();
       }},
      // ---- TAGF ----
      {"TAGF", "a value that is no number or a position that is no whole number is left out without a message",
       "CARDS=1\nTAG=1,COST,1\nTAGF=COST,x,1\nTAGF=COST,1,1.5\nLOG=1,,done\n",
       [](const TClaimRun& r) {
         // The line after the two TAGF lines shows that the script ran on; without it, the silence
         // checked next would prove nothing.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("done"))) << r.Log();
         // Both kinds of bad value are in the script: x is no number, and 1.5 is no whole
         // position.
         EXPECT_FALSE(r.Logged(QStringLiteral("TAGF"))) << r.Log();
       }},
      {"TAGF", "the tag, the number and the card are all required", "CARDS=1\nTAGF=COST,1\n",
       ClaimLogsParts({QStringLiteral("TAGF: missing card (parameter 3)")})},
      // ---- GRID ----
      {"GRID", "a count of 1 or less, also a negative one, draws the frame only; an empty range is every card",
       "CARDS=2\nGRID=,0,0,100%,100%,#000000,1px,0,-3\n",
       ClaimCardPixels({{1, 1, 50, kCheck3bBlack},
                        {1, 50, 1, kCheck3bBlack},
                        {1, 50, 50, kClaimWhite},
                        {2, 1, 50, kCheck3bBlack},
                        {2, 50, 50, kClaimWhite}})},
      {"GRID", "the pattern repeats along each line", "CARDS=1\nGRID=1,0,0,100%,100%,#000000,1px,1,1,DS\n",
       [](const TClaimRun& r) {
         // One row of pixels along the top edge, 39 wide like the card. A copy of a null card is
         // null too, so the assertion on the copy also covers a failed build.
         const QImage top = r.Card(1).copy(0, 0, 39, 1);
         ASSERT_FALSE(top.isNull()) << r.Log();
         // A solid line would leave no white in the row and a missing line no black. More than
         // five pixels of each show a line with gaps.
         EXPECT_GT(ClaimColourCount(top, kCheck3bBlack), 5) << r.Log();
         EXPECT_GT(ClaimColourCount(top, kClaimWhite), 5) << r.Log();
       }},
      // ---- RANGETRANS ----
      {"RANGETRANS", "an empty result on a directive's line draws every card",
       "CARDS=2\n[e]=RANGETRANS(-1,10)\nRECTANGLE=[e],0,0,100%,100%,#00FF00\n",
       ClaimCardPixels({{1, 50, 50, kCheck3bGreen}, {2, 50, 50, kCheck3bGreen}})},
      {"RANGETRANS", "every form of range is shifted: a first card and count, a span written downwards, braces",
       "CARDS=1\n[a]=RANGETRANS(2#3,10)\n[b]=RANGETRANS(5-3,1)\n[c]=RANGETRANS(\"1,{1+2}\",1)\n"
       "LOG=1,,a=[a] b=[b]\nLOG=1,,[c]\n",
       ClaimLogsLines({QStringLiteral("a=12-14 b=4-6"), QStringLiteral("2,4")})},
      // ---- ELSEIF ----
      {"ELSEIF", "a second ELSE passes without a message and is taken where a branch before the first ELSE was",
       "CARDS=3\n[k]=a|b|c\nIF=[k]=a\nLOG=1-3,,c{§} if\nELSEIF=[k]=b\nLOG=1-3,,c{§} elseif\nELSE\n"
       "LOG=1-3,,c{§} else\nELSE\nLOG=1-3,,c{§} second\nENDIF\n",
       [](const TClaimRun& r) {
         // Card 1 takes the IF branch, card 2 the ELSEIF and card 3 the first ELSE. The second
         // ELSE is then taken by cards 1 and 2 and not by card 3, and the whole script must pass
         // without an error.
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("c1 second"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("c2 second"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("c3 else"))) << r.Log();
         // Card 3 was served by the first ELSE, so this line shows that the second one does not
         // simply apply to every card.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("c3 second"))) << r.Log();
       }},
      {"ELSEIF", "numbers with decimals compare as numbers; @ looks for the text also in a number",
       "CARDS=2\n[k]=x|y\nIF=[k]=z\nELSEIF=1.0=1\nLOG=1,,equal\nENDIF\nIF=[k]=z\nELSEIF=12@4123\nLOG=1,,"
       "inside\nENDIF\n",
       ClaimLogsLines({QStringLiteral("equal"), QStringLiteral("inside")})},
      // ---- COLOR ----
      {"COLOR", "#808080 leaves a picture unchanged",
       Check3bTinted(QStringLiteral("#808080"), QStringLiteral("warm.png")), ClaimCardPixels({{1, 75, 75, 0xC86432}})},
      {"COLOR", "&808000 makes a picture grey",
       Check3bTinted(QStringLiteral("#808080,&808000"), QStringLiteral("warm.png")),
       [](const TClaimRun& r) {
         // The brown has the channels 200, 100 and 50, so equal channels can only come from the
         // adjustment. Which grey comes out is left open.
         const QRgb c = ClaimPixel(r.Card(1), 0.75, 0.75);
         EXPECT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << std::hex << c << r.Log();
       }},
      {"COLOR", "&A08080 makes a picture brighter",
       Check3bTinted(QStringLiteral("#808080,&A08080"), QStringLiteral("grey.png")),
       [](const TClaimRun& r) { EXPECT_GT(qRed(ClaimPixel(r.Card(1), 0.75, 0.75)), 0x80) << r.Log(); }},
      {"COLOR", "icons are tinted too",
       "CARDS=1\nCOLOR=1,#FF8080\nICON=1,A,grey.png\nICONS=1,A,0,0,100%,100%,100%,100%\n",
       ClaimCardPixels({{1, 50, 50, 0xFF8080}})},
      {"COLOR", "an adjustment without the leading & is refused", "CARDS=1\nCOLOR=1,#808080,A08080\n",
       ClaimLogsParts({QStringLiteral("Invalid Brightness/Contrast/Saturation <A08080>")})},
      // ---- INDEX ----
      {"INDEX", "the text is found as it is written: another case is not there",
       "CARDS=1\n[p]=INDEX(A,banana)\n[q]=INDEX(nan,banana)\nLOG=1,,[p] [q]\n",
       ClaimLogsLines({QStringLiteral("0 3")})},
  };
}

// Plain pictures beside every script: red, mid grey and a warm brown.
TClaimFiles Check3bPictures() {
  TClaimFiles files;
  // The first entry spells out std::pair, which settles the type of the list; the others are
  // converted to it. The u suffix makes the colours unsigned int, the type behind QRgb.
  for (const auto& [name, colour] :
       {std::pair{"red.png", 0xFF0000u}, {"grey.png", 0x808080u}, {"warm.png", 0xC86432u}}) {
    QImage picture(10, 10, QImage::Format_RGB32);
    // QColor::fromRgb ignores the alpha byte, so a value with 0 there still gives an opaque
    // colour.
    picture.fill(QColor::fromRgb(colour));
    // PNG keeps colours without loss, which lets the COLOR claims ask for the exact value 0xC86432
    // on the card.
    files.append({QLatin1String(name), ClaimPngBytes(picture)});
  }
  return files;
}

}  // namespace

// Every claim here can be judged from a single deck, so there are no groups to compare. The
// scripts name their pictures without a folder, because CheckClaims receives them under those bare
// names.
TEST(Check3bClaims, WhatThePagesSayBeyondTheirExamples) {
  QList<TClaim> claims = ClaimsAfter(kClaimSmallCard, Check3bClaims());
  CheckClaims(claims, FreshScratchFolder(QStringLiteral("claims_check3_b")), Check3bPictures());
}
