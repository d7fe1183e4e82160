// What the pages of BEZIER, POLYGON, PIE, FRAMEDISK, FRAMEBAR, VORONOI and
// MANDALA say, checked against the program by an eleventh check of random
// pages. Where the words read wider than the program or left an
// edge open (a word as BEZIER's fill, its closed arrow heads, its flag
// letters and the text that follows it; a word or a sequence as a POLYGON
// radius; the separation lines of shaded VORONOI cells; the letters that
// win in FRAMEDISK, its label's value and a misspelt frame; FRAMEBAR's frame
// limit and a word as its zoom; a colour name or a word in MANDALA) the page
// now says what the program does. A PIE slice thinner than a pixel at the
// rim drew the whole ellipse; it draws its radius now.
#include <gtest/gtest.h>

#include <QImage>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Plain RRGGBB with the top byte left at zero. A value made with qRgb() carries 0xFF there and
// would not compare equal to it.
constexpr QRgb kCheck113Black = 0x000000;

// A script of one small card (39 pixels a side) and `cards` cards.
QString Check113Cards(int cards, const QString &lines) {
  // The arg() call binds to the CARDS literal alone, so the percent signs in `lines` are not
  // touched. CARDS stands before `lines`, which draw on the cards by number.
  return kClaimSmallCard + QStringLiteral("CARDS=%1\n").arg(cards) + lines;
}

// The hex grid of FRAMEDISK's example, followed by the lines given.
QString Check113Hexes(const QString &lines) {
  // The [hex] line stands first because the lines after it name its frames. hex5_4 and hex5_2 lie
  // two hexes apart, which gives the counts expected below: a ring at distance 2 has 6 x 2 = 12
  // hexes, six rays with their centre have 1 + 6 x 2 = 13, and the ring keeps 6 hexes where the
  // rays cross it. The whole disk would have 1 + 6 + 12 = 19.
  return Check113Cards(1, QStringLiteral("[hex]=FRAMEHEX(0,0,6,6,0.5,C_)\n") +
                              lines);
}

// An entry holds the keyword of the page, the claim in words, the script and the check of its run.
// Variants of one claim mostly share a script and lie on different cards, so that they differ in
// the tested parameter and little else. A ready-made check such as ClaimLogsLines(...) stands
// alone where the log is enough; a lambda is used where pixels have to be read too.
QList<TClaim> Check113Claims() {
  return {
      // ---- BEZIER ----
      {"BEZIER",
       "a word as the fill is refused and the curve not drawn; one a label "
       "brings in braces fills black",
       Check113Cards(2, QStringLiteral("[c]=word\nBEZIER=1,0.2,0.2,0.2,1.8,1.8,"
                                       "1.8,1.8,0.2,#C0392B,,,,,,word\n"
                                       "BEZIER=2,0.2,0.2,0.2,1.8,1.8,1.8,1.8,0."
                                       "2,#C0392B,,,,,,{[c]}\n")),
       [](const TClaimRun &r) {
         // ClaimLogsParts returns a check, which is called at once with this run, so that the log
         // and the pixels of one run are tested together.
         ClaimLogsParts({QStringLiteral("Invalid color | keyword <word>")})(r);
         // The outline is red and its colour is valid, so no red at all means that the whole line
         // was dropped and not just its fill.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
         // The curve starts and ends at y = 0.2 and at its middle reaches (0.2 + 3 x 1.8 + 3 x 1.8
         // + 0.2) / 8 = 1.4. The card's centre at (1, 1) therefore lies in the filled area, clear
         // of the outline.
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.5, 0.5), kCheck113Black) << r.Log();
       }},
      {"BEZIER",
       "a negative end angle closes the arrow head with a line between the "
       "ends of its barbs",
       Check113Cards(
           2, QStringLiteral(
                  "BEZIER=1,0.2,1,0.7,1,1.3,1,1.8,1,#C0392B,0.06,0.8,,30\n"
                  "BEZIER=2,0.2,1,0.7,1,1.3,1,1.8,1,#C0392B,0.06,0.8,,-30\n")),
       [](const TClaimRun &r) {
         // The closing line is 0.8 cm long: some 16 pixels.
         EXPECT_GT(ClaimColourCount(r.Card(2), kClaimRed),
                   ClaimColourCount(r.Card(1), kClaimRed) + 8)
             << r.Log();
       }},
      {"BEZIER", "a flag other than U is refused and the curve not drawn",
       Check113Cards(1, QStringLiteral("BEZIER=1,0.2,0.2,0.2,1.8,1.8,1.8,1.8,0."
                                       "2,#C0392B,,,,,,#2E86C1,X\n")),
       [](const TClaimRun &r) {
         // The message quotes the refused letter. The fill in this script is a proper colour,
         // which leaves the flag as the reason for the refusal.
         ClaimLogsParts({QStringLiteral(
             "Invalid BEZIER flags <X>, only U are accepted")})(r);
         // Looks for the red outline, so a curve drawn in spite of the message would fail here.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
       }},
      {"BEZIER",
       "a text in FONT style Z runs along the curve of its card; on a card "
       "without one it is not drawn",
       QStringLiteral("CARDSIZE=4,4\nDPI=100\nBORDER=NONE\nCARDS=2\n"
                      "BEZIER=1,2,0.5,2,1.5,2,2.5,2,3.5,#C0392B,0.02\nFONT="
                      "Arial,12,Z,#000000\n"
                      "TEXT=,HELLO WORLD,0,0,100%,100%\n"),
       [](const TClaimRun &r) {
         // The curve is a straight upright line at x = 2 from y = 0.5 to 3.5. Letters that follow
         // it leave ink that is tall and narrow, while the same words laid across the card would
         // widen it past this ratio.
         const QRect ink = ClaimInkBounds(r.Card(1));
         EXPECT_GT(ink.height(), 3 * ink.width()) << r.Log();
         // The TEXT line names no card and so applies to both, but the BEZIER is on card 1 alone.
         // Ink here would mean that the text was drawn without a curve or had kept the one of the
         // card before.
         EXPECT_TRUE(ClaimInkBounds(r.Card(2)).isEmpty()) << r.Log();
       }},
      // ---- PIE ----
      {"PIE",
       "a slice whose ends fall on one pixel of the rim draws its radius "
       "alone, with C nothing; a hair short of a "
       "whole turn the whole ellipse",
       Check113Cards(4, QStringLiteral(
                            "PIE=1,0,0,100%,100%,0,0.5,#C0392B\nPIE=2,0,0,100%,"
                            "100%,359.5,0,#C0392B\n"
                            "PIE=3,0,0,100%,100%,0,0.5,#C0392B,#C0392B,0.01,C\n"
                            "PIE=4,0,0,100%,100%,0,359.5,#C0392B\n")),
       [](const TClaimRun &r) {
         // The two slices lie on either side of angle 0: 0 to 0.5 and 359.5 to 0, the second
         // passing the full turn. The rim is about 39 x 3.14 = 122 pixels long, so half a degree
         // is some 0.17 pixel and both ends fall together.
         for (int card : {1, 2}) {
           const int red = ClaimColourCount(r.Card(card), kClaimRed);
           // A radius is 19 or 20 pixels long. The bounds leave room for rounding, yet stay far
           // below the pixels of a whole ellipse.
           EXPECT_GT(red, 10) << "card " << card << "\n" << r.Log();
           EXPECT_LT(red, 25) << "card " << card << "\n" << r.Log();
           // This point is inside the ellipse but away from the radius. It would be red if the
           // slice had been taken for a whole turn.
           EXPECT_EQ(ClaimPixel(r.Card(card), 0.25, 0.75), kClaimWhite)
               << "card " << card << "\n"
               << r.Log();
         }
         // The slice is as thin as on card 1; the difference tested is the flag C, with which not
         // even the radius may remain.
         EXPECT_EQ(ClaimColourCount(r.Card(3), kClaimRed), 0) << r.Log();
         // From 0 to 359.5 the ends fall on one rim pixel as well, but here the ellipse must be
         // filled. The two points lie in opposite quarters, one of them the point that has to be
         // white on cards 1 and 2.
         ClaimCardPixels({{4, 25, 75, kClaimRed}, {4, 75, 25, kClaimRed}})(r);
       }},
      // ---- POLYGON ----
      {"POLYGON",
       "a word as a radius is refused and nothing drawn; a | sequence turns "
       "the curves off; a radius in braces curves",
       Check113Cards(
           3,
           QStringLiteral(
               "POLYGON=1,0,0,2,2,4,45,#C0392B,#2E86C1,0.05,,,,0,0,x,1\n"
               "POLYGON=2,0,0,2,2,4,45,#C0392B,#2E86C1,0.05,,,,0,0,1|2,1\n"
               "POLYGON=3,0,0,2,2,4,45,#C0392B,#2E86C1,0.05,,,,0,0,{1},1\n")),
       [](const TClaimRun &r) {
         // The radius is read as an expression, so the message names an expression and quotes the
         // word.
         ClaimLogsParts({QStringLiteral("Invalid expression <x>")})(r);
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
         // Red is the outline and blue the fill. Both have to be missing, since a polygon that
         // lost only its curves would still show them.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimBlue), 0) << r.Log();
         // Blue in the middle is the plain four-sided shape with its fill, which is what remains
         // when the curves are off.
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.5, 0.5), kClaimBlue) << r.Log();
         // With the radius taken from the braces the sides curve and the fill no longer covers the
         // middle of the card.
         EXPECT_EQ(ClaimPixel(r.Card(3), 0.5, 0.5), kClaimWhite) << r.Log();
         // Keeps the white centre above from passing on a card where nothing was drawn.
         EXPECT_GT(ClaimColourCount(r.Card(3), kClaimRed), 0) << r.Log();
       }},
      // ---- VORONOI ----
      {"VORONOI",
       "lines lie between cells of one colour; a shaded cell is painted whole, "
       "so beside it the line is narrower "
       "and between two there is none",
       Check113Cards(
           3, QStringLiteral(
                  "<F1>=0,0.75,0.5,0.5,#C0392B\n<F2>=1.5,0.75,0.5,0.5,#2E86C1\n"
                  "<S1>=0,0.75,0.5,0.5,#C0392B#1E8449\n<S2>=1.5,0.75,0.5,0.5,#"
                  "2E86C1#FFFFFF\n"
                  "<M1>=0,0.75,0.5,0.5,#C0392B#1E8449\n<M2>=1.5,0.75,0.5,0.5,#"
                  "2E86C1\n"
                  "RECTANGLE=,0,0,100%,100%,#000000\nVORONOI=1,0,0,100%,100%,F*"
                  ",E,0.2\n"
                  "VORONOI=2,0,0,100%,100%,S*,E,0.2\nVORONOI=3,0,0,100%,100%,M*"
                  ",E,0.2\n")),
       [](const TClaimRun &r) {
         // The black rectangle lies under the cells on all three cards, so black pixels are the
         // places the cells leave unpainted. The frames have their centres at x = 0.25 and 1.75,
         // which puts the dividing line at x = 1, and a width of 0.2 cm is about 4 pixels.
         const int flat = ClaimColourCount(r.Card(1), kCheck113Black);
         const int mixed = ClaimColourCount(r.Card(3), kCheck113Black);
         EXPECT_GT(flat, 0) << r.Log();
         // Both cells are shaded here and each is painted up to the other, so nothing of the
         // rectangle shows.
         EXPECT_EQ(ClaimColourCount(r.Card(2), kCheck113Black), 0) << r.Log();
         EXPECT_GT(mixed, 0) << r.Log();
         // Only the shaded side is painted over the line. Some black must be left, as tested
         // above, but less than between two flat cells.
         EXPECT_LT(mixed, flat) << r.Log();
       }},
      // ---- FRAMEDISK ----
      {"FRAMEDISK",
       "C and R win over H, C with R keeps the six hexes of the ring on the "
       "rays; the label's value is its "
       "parameters run together",
       Check113Hexes(QStringLiteral(
           "[ch]=FRAMEDISK(hex5_4,hex5_2,CH)\n[rh]=FRAMEDISK(hex5_4,hex5_2,RH)"
           "\n"
           "[rc]=FRAMEDISK(hex5_4,hex5_2,RC)\n[a]=FRAMECOUNT(ch)\n[b]="
           "FRAMECOUNT(rh)\n"
           "[c]=FRAMECOUNT(rc)\nLOG=1,,n [a] [b] [c]\nLOG=1,,v [ch]\n")),
       ClaimLogsLines(
           {QStringLiteral("n 12 13 6"), QStringLiteral("v hex5_4hex5_2CH")})},
      {"FRAMEDISK",
       "a misspelt frame gives the group message and makes the deck not valid",
       Check113Hexes(QStringLiteral("[a]=FRAMEDISK(hexx5_4,hex5_2,C)\n")),
       ClaimLabelsRefused({QStringLiteral("FRAMEDISK function must use frames from the same group")})},
      {"FRAMEDISK", "two misspelt names make no frame and say nothing",
       Check113Hexes(QStringLiteral("[b]=FRAMEDISK(nope,nope2,H)\n[nb]=FRAMECOUNT(b)\nLOG=1,,n [nb]\n")),
       [](const TClaimRun &r) {
         // The count is logged as 0, so a label that holds no frames can still be used by
         // FRAMECOUNT.
         ClaimLogsLines({QStringLiteral("n 0")})(r);
         // One misspelt name gives the group message, as the claim before this one shows; with
         // both misspelt it must be absent from the log.
         EXPECT_FALSE(r.Logged(QStringLiteral("FRAMEDISK function"))) << r.Log();
       }},
      // ---- FRAMEBAR ----
      {"FRAMEBAR", "more than 100000 frames are refused, none made, and the deck is not valid",
       Check113Cards(1, QStringLiteral("[big]=FRAMEBAR(1,1,5,1,1,1,100001)\n")),
       ClaimLabelsRefused({QStringLiteral("FRAMEBAR would make more than 100000 frames, none made")})},
      {"FRAMEBAR", "a word as the zoom counts as 100",
       Check113Cards(2, QStringLiteral("[w]=FRAMEBAR(0.5,1,1.5,1,0.5,0.5,2,abc)\n[p]=FRAMEBAR(0.5,1,"
                                       "1.5,1,0.5,0.5,2)\n"
                                       "RECTANGLE=1,<w*>,#C0392B\nRECTANGLE=2,<p*>,#C0392B\n")),
       [](const TClaimRun &r) {
         // Two null images compare equal, so the comparison below would prove nothing without this
         // stop.
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         EXPECT_GT(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
         // The [p] bar leaves out the zoom that [w] gives as a word. Equal cards show that the
         // word has the effect of the default.
         EXPECT_EQ(r.Card(1), r.Card(2)) << r.Log();
       }},
  };
}

// MANDALA drawn by scripts of one card each, seeded alike.
QString Check113Mandala(const QString &items) {
  // The fixed SEED makes the random choices repeat from run to run; without it two runs could
  // differ by chance and the comparisons would mean nothing. `items` brings its own leading comma,
  // and an empty one ends the line after the four numbers of its place.
  return Check113Cards(1, QStringLiteral("SEED=7\nMANDALA=1,0.1,0.1,1.8,1.8") +
                              items + QStringLiteral("\n"));
}

// An entry here has several scripts, each run by itself, and its check gets the runs in the order
// of the scripts: r[0] is the first. Changing that order means changing the indexes in the check.
QList<TClaimGroup> Check113Groups() {
  return {
      {"MANDALA",
       "a colour name is not read, without a message: the colours stay random",
       {Check113Mandala(QStringLiteral(",4,8,24,,,,,red")),
        Check113Mandala(QStringLiteral(",4,8,24")),
        Check113Mandala(QStringLiteral(",4,8,24,,,,,#C0392B"))},
       [](const QList<TClaimRun> &r) {
         EXPECT_FALSE(r[0].Logged(QStringLiteral("error"))) << r[0].Log();
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // Run 1 leaves the colour out, so an equal card means that the name had no effect on the
         // random colours.
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log();
         // A hexadecimal colour in the same place does change the card. Without this the equality
         // above would also hold if the place were not read at all.
         EXPECT_NE(r[0].Card(1), r[2].Card(1)) << r[2].Log();
       }},
      {"MANDALA",
       "a word as the number of ornaments draws the default, without a message",
       {Check113Mandala(QStringLiteral(",abc")), Check113Mandala(QString()),
        Check113Mandala(QStringLiteral(",2"))},
       [](const QList<TClaimRun> &r) {
         EXPECT_FALSE(r[0].Logged(QStringLiteral("error"))) << r[0].Log();
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // Run 1 gives no number of ornaments, so the word must lead to the same default.
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log();
         // A real number, 2, has to give another card, which shows that this place matters to the
         // drawing.
         EXPECT_NE(r[0].Card(1), r[2].Card(1)) << r[2].Log();
       }},
  };
}

} // namespace

TEST(Check11P3Claims, WhatThePagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("check11_3_claims"));
  // The two lists work in folders of their own below the scratch folder, so that their files do
  // not mix.
  CheckClaims(Check113Claims(), work + QStringLiteral("/one"));
  CheckClaimGroups(Check113Groups(), work + QStringLiteral("/groups"));
}

// The words the claims above hold the pages to.
TEST(Check11P3Claims, PagesSayWhatTheProgramDoes) {
  const THelpPage bezier = ClaimHelpPage(QStringLiteral("BEZIER"));
  const QString bezierParameters = bezier.Section(QStringLiteral("Parameters"));
  // The wider wording must be gone and the narrower one present. The searches match exactly, with
  // case and backticks, so rewording a page means changing the text here too.
  EXPECT_FALSE(bezierParameters.contains(
      QStringLiteral("a word that is no colour fills black")));
  EXPECT_TRUE(bezierParameters.contains(
      QStringLiteral("only a word that a label in braces brings")));
  EXPECT_TRUE(bezierParameters.contains(
      QStringLiteral("a negative angle draws the head of its size closed")));
  // The page writes <...> where the log quotes the value, as <X> in the claim above.
  EXPECT_TRUE(bezierParameters.contains(
      QStringLiteral("`Invalid BEZIER flags <...>, only U are accepted`")));
  EXPECT_TRUE(bezierParameters.contains(
      QStringLiteral("style `Z` runs along the curve")));

  const THelpPage pie = ClaimHelpPage(QStringLiteral("PIE"));
  EXPECT_TRUE(
      pie.Description.contains(QStringLiteral("is drawn as its radius alone")));
  EXPECT_TRUE(pie.Description.contains(
      QStringLiteral("(`0` to `359.5`) draws the whole ellipse")));

  const THelpPage polygon = ClaimHelpPage(QStringLiteral("POLYGON"));
  const QString polygonParameters =
      polygon.Section(QStringLiteral("Parameters"));
  EXPECT_FALSE(polygonParameters.contains(
      QStringLiteral("or one that is no plain number, turns the curves off")));
  // The searched text stops inside the quoted message, so what the page writes after `Invalid
  // expression` is left open.
  EXPECT_TRUE(polygonParameters.contains(QStringLiteral(
      "a word or a percentage is refused (`Invalid expression")));
  EXPECT_TRUE(polygon.Section(QStringLiteral("Messages"))
                  .contains(QStringLiteral("- `Invalid expression <...>`")));

  const THelpPage voronoi = ClaimHelpPage(QStringLiteral("VORONOI"));
  EXPECT_FALSE(voronoi.Description.contains(
      QStringLiteral("separation lines between the cells, unpainted")));
  EXPECT_TRUE(voronoi.Description.contains(
      QStringLiteral("a cell shaded from several colours is painted whole")));

  const THelpPage disk = ClaimHelpPage(QStringLiteral("FRAMEDISK"));
  const QString diskParameters = disk.Section(QStringLiteral("Parameters"));
  EXPECT_TRUE(
      diskParameters.contains(QStringLiteral("`C` and `R` win over `H`")));
  EXPECT_TRUE(
      diskParameters.contains(QStringLiteral("its parameters run together")));
  EXPECT_TRUE(
      disk.Section(QStringLiteral("Messages"))
          .contains(QStringLiteral("a misspelt centre or radius frame gives")));
  // Both pages carry the same sentence. It rests on the claims above in which a refused FRAMEDISK
  // or FRAMEBAR label makes the deck not valid.
  for (const THelpPage &page : {disk, ClaimHelpPage(QStringLiteral("FRAMEBAR"))})
    EXPECT_TRUE(page.Section(QStringLiteral("Messages"))
                    .contains(QStringLiteral("After either message the deck is not valid")));

  const THelpPage bar = ClaimHelpPage(QStringLiteral("FRAMEBAR"));
  EXPECT_TRUE(
      bar.Section(QStringLiteral("Messages"))
          .contains(QStringLiteral(
              "`FRAMEBAR would make more than 100000 frames, none made`")));
  EXPECT_TRUE(bar.Section(QStringLiteral("Parameters"))
                  .contains(QStringLiteral("a word counts as `100`")));

  const QString mandala = ClaimHelpPage(QStringLiteral("MANDALA"))
                              .Section(QStringLiteral("Parameters"));
  EXPECT_TRUE(
      mandala.contains(QStringLiteral("a colour name (`red`) is not read")));
  EXPECT_TRUE(mandala.contains(QStringLiteral("a word draws the default")));
}
