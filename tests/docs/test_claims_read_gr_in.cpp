// What the pages from GRADIENTS to INFO say beyond their examples and their
// tables' defaults, read sentence by sentence and checked against the
// program: each claim is a small script, all built in one run of the
// program, whose log and cards are read back.
#include <gtest/gtest.h>

#include <QImage>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// Both colours are written without an alpha byte, which is why the pixel loops further down mask a
// pixel with 0xFFFFFF before comparing it with such a constant.
constexpr QRgb kReadGrInBlack = 0x000000;
// The scripts spell this colour out as #F1C40F for a border side, a background and a highlight, so
// a change here has to be made in their text too.
constexpr QRgb kReadGrInGold = 0xF1C40F;

// How many pixels of a part of card n (given in % of its size) have the colour.
int ReadGrInCount(const TClaimRun& r, int card, double x, double y, double w, double h, QRgb colour) {
  // The four percentages are cut down to whole pixels separately. On a picture 79 pixels high, y =
  // 33.3 and h = 33.3 give a start at row 26 and a height of 26 rows, so rows 26 to 51 are
  // counted.
  const QImage image = r.Card(card);
  return ClaimColourCount(image.copy(int(x * image.width() / 100), int(y * image.height() / 100),
                                     int(w * image.width() / 100), int(h * image.height() / 100)),
                          colour);
}

// How many pixels of a part of card n (given in % of its size) are reddish:
// the anti-aliased letters of a red font.
int ReadGrInReddish(const TClaimRun& r, int card, double x, double y, double w, double h) {
  // Exact colour matching would miss the blended edges of letters, so this compares channels
  // instead. #C0392B has red 192 against green 57 and counts, and so does its even blend with
  // white, about 223 against 156. White, black and every grey have red equal to green and never
  // count.
  const QImage image = r.Card(card);
  // A null picture has no width or height, so the loops do not run and the answer is 0.
  int count = 0;
  // The end of each range is worked out from the sum before it is cut to a whole pixel, so two
  // parts that share an edge meet without a gap or an overlap: at a height of 79, 0 to 32.5% is
  // rows 0 to 24 and the next part starts at row 25.
  for (int py = int(y * image.height() / 100); py < int((y + h) * image.height() / 100); ++py)
    for (int px = int(x * image.width() / 100); px < int((x + w) * image.width() / 100); ++px)
      if (image.valid(px, py) && qRed(image.pixel(px, py)) > qGreen(image.pixel(px, py)) + 60) ++count;
  return count;
}

// Claims each checked on one script; each script follows kClaimSmallCard.
QList<TClaim> ReadGrInClaims() {
  // An entry holds the directive, the sentence that is claimed, the script and the check on the
  // finished run. A fifth item is given only where the script reads files of its own, as pairs of
  // name and content.
  return {
      // ---- GRADIENTS ----
      {"GRADIENTS",
       "the settings apply from this line to the end of the card, and every card starts again with the defaults",
       "CARDS=2\nRECTANGLE=1-2,0,0,100%,50%,#000000,#FFFFFF#F1C40F#C0392B@360,0\nGRADIENTS=1,2\n"
       "RECTANGLE=1-2,0,50%,100%,50%,#000000,#FFFFFF#F1C40F#C0392B@360,0\n",
       [](const TClaimRun& r) {
         // Compressed by 2, the radial gradient's last colour fills the corners.
         EXPECT_NE(ClaimPixel(r.Card(1), 0.05, 0.25), 0xC03A2B) << r.Log();
         // The same rectangle is drawn in the upper half before the GRADIENTS line and in the
         // lower half after it, so the points at 0.25 and 0.75 are matching places of the two. The
         // expected value has green 3A, one step above the #C0392B written in the script.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.05, 0.75), 0xC03A2B) << r.Log();
         // GRADIENTS names card 1 only, so the lower half of card 2 must still look as it does
         // with the defaults.
         EXPECT_NE(ClaimPixel(r.Card(2), 0.05, 0.75), 0xC03A2B) << r.Log();
       }},
      {"GRADIENTS",
       "a later line of the card that leaves a parameter out keeps what the earlier line set: the rotation, the "
       "point, the factor and twist; the flag goes back to N",
       "CARDS=8\nGRADIENTS=1,1,45,A\nGRADIENTS=1,1\nGRADIENTS=2,1,45,N\n"
       "GRADIENTS=3,1,0,P,20%,20%\nGRADIENTS=3,1,0,P\nGRADIENTS=4,1,0,P,20%,20%\nGRADIENTS=5,1,0,P\n"
       "GRADIENTS=6,1,0,N,0,0,,2,30\nGRADIENTS=6,1\nGRADIENTS=7,1,0,N,0,0,,2,30\n"
       "RECTANGLE=1-2,0,0,100%,100%,#FFFFFF,#FF0000#0000FF#00FF00@0@90,0\n"
       "RECTANGLE=3-5,0,0,100%,100%,#FFFFFF,#FF0000#0000FF@360,0\n"
       "RECTANGLE=6-8,0,0,100%,100%,#FFFFFF,#FF0000#0000FF@405,0\n",
       [](const TClaimRun& r) {
         // Two null pictures compare equal, so without this stop the comparisons below could pass
         // with nothing drawn.
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         // Card 1 sets 45 with flag A and then repeats the line without them; card 2 sets 45 with
         // flag N in one line. They match only if the second line kept the rotation and let the
         // flag fall back to N.
         EXPECT_EQ(r.Card(1), r.Card(2)) << r.Log();
         // The second line of card 3 has to repeat flag P, because a flag left out goes back to N,
         // but it leaves out the point 20%,20%. Card 4 gives everything in one line.
         EXPECT_EQ(r.Card(3), r.Card(4)) << r.Log();
         EXPECT_NE(r.Card(3), r.Card(5)) << r.Log();  // the point matters
         // Here the second line of card 6 stops after the first setting, so the factor 2 and the
         // twist 30 can only come from the line before it. Card 8 has no GRADIENTS line and shows
         // the look without them.
         EXPECT_EQ(r.Card(6), r.Card(7)) << r.Log();
         EXPECT_NE(r.Card(6), r.Card(8)) << r.Log();  // the factor and twist matter
       }},
      {"GRADIENTS", "give both positions or neither: one position alone is refused", "CARDS=1\nGRADIENTS=1,1,0,P,50%\n",
       ClaimLogsParts({QStringLiteral("GRADIENTS: 5 parameters, only 2/3/4/6/7/8/9/10/11 are accepted")})},
      // ---- GRID ----
      {"GRID", "a gradient paints the lines only; a thickness of 0 still draws lines one pixel wide",
       "CARDS=2\nGRID=1,0,0,100%,100%,#C0392B#2E86C1@0,10%,2,2\nGRID=2,10%,10%,80%,80%,#C0392B,0,1,1\n",
       [](const TClaimRun& r) {
         // Card 1 has thick lines of 10%. This point lies between the lines, where the gradient
         // must not reach, and the next one lies on a line.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.25, 0.25), kClaimWhite) << r.Log();
         EXPECT_NE(ClaimPixel(r.Card(1), 0.02, 0.5), kClaimWhite) << r.Log();
         // A line one pixel wide is easily missed by a single point, so the whole card is searched
         // for its colour.
         EXPECT_GT(ClaimColourCount(r.Card(2), kClaimRed), 0) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.5, 0.5), kClaimWhite) << r.Log();
       }},
      // ---- HEADER ----
      {"HEADER", "the messages of a page range and of an alignment that cannot be read",
       "CARDS=1\nPAGE=10,10,PORTRAIT\nHEADER=x,Hi\nHEADER=,Hi,MIDDLE\n",
       ClaimLogsParts({QStringLiteral("Wrong range <x>"), QStringLiteral("Invalid alignment <MIDDLE>")})},
      // ---- HEXGRID ----
      {"HEXGRID",
       "labels are written in the lower half of each hexagon in the card's font colour; without a fill colour the "
       "hexagons are not filled",
       "CARDSIZE=4,4\nCARDS=2\nFONT=Arial,10,,#C0392B\nHEXGRID=1,0,0,100%,100%,1.5,N,#000000,EMPTY\n"
       "HEXGRID=2,0,0,100%,100%,1.5,,#000000\n",
       [](const TClaimRun& r) {
         // One hexagon of 1.5 cm sides, 2.6 cm high, fills the 4-cm card's
         // first column: its middle lies at 1.5 cm, 1.3 cm.
         EXPECT_GT(ReadGrInReddish(r, 1, 0, 32.5, 75, 32.5), 0) << r.Log();
         // The box of 75% by 32.5% is 3 cm by 1.3 cm, the full width and half the height of the
         // first hexagon. Placed at 0 it covers the upper half, which must be free of letters, and
         // placed at 32.5% the lower half, which must have some. The outline is black and does not
         // count as reddish.
         EXPECT_EQ(ReadGrInReddish(r, 1, 0, 0, 75, 32.5), 0) << r.Log();
         // 1.5 of 4 cm is 0.375 and 1.3 of 4 cm is 0.325, the middle of the first hexagon, as far
         // from its black outline as possible.
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.375, 0.325), kClaimWhite) << r.Log();
       }},
      {"HEXGRID", "a side below one pixel is warned of and nothing is drawn",
       "CARDS=1\nHEXGRID=1,0,0,100%,100%,0.01,,#000000\n",
       [](const TClaimRun& r) {
         // At 50 DPI a side of 0.01 cm is about 0.2 pixels.
         EXPECT_TRUE(r.Logged(QStringLiteral("HEXGRID side below one pixel, nothing drawn"))) << r.Log();
         // The message alone would not prove that the drawing was skipped, so the card is also
         // searched for the outline colour.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kReadGrInBlack), 0) << r.Log();
       }},
      // ---- HTMLBORDER ----
      {"HTMLBORDER", "a tag that no HTMLFONT line defines is warned of",
       "CARDS=1\nHTMLBORDER=nosuch,RECTANGLE,#000000,0.1\n",
       ClaimLogsParts({QStringLiteral("HTMLFONT tag not found <nosuch>")})},
      {"HTMLBORDER", "a | list of colours gives the top, right, bottom and left sides each their own",
       "CARDSIZE=4,4\nCARDS=1\nHTMLFONT=t,Arial,20,,#FFFFFF,CENTER\n"
       "HTMLBORDER=t,RECTANGLE,#C0392B|#2E86C1|#1E8449|#F1C40F,0.3,0.5,0.5,0.5,0.5\n"
       "HTMLTEXT=1,<t>x</t>,0,0,100%,100%,#FFFFFF\n",
       [](const TClaimRun& r) {
         const QImage card = r.Card(1);
         ASSERT_FALSE(card.isNull()) << r.Log();
         // Each side's colour, and where its pixels lie.
         const struct {
           QRgb colour;
           // None of the lambdas below captures anything, so a plain function pointer can hold
           // them; the picture is handed in because they need its size.
           bool (*where)(int x, int y, const QImage& c);
         } sides[] = {
             {kClaimRed, [](int, int y, const QImage& c) { return y < c.height() / 2; }},
             {kClaimBlue, [](int x, int, const QImage& c) { return x > c.width() / 2; }},
             {kClaimGreen, [](int, int y, const QImage& c) { return y > c.height() / 2; }},
             {kReadGrInGold, [](int x, int, const QImage& c) { return x < c.width() / 2; }},
         };
         // Every pixel of the side's colour is sorted into the half of the card where that side
         // belongs or the rest. With a height of 79, the top colour has to stay in rows 0 to 38.
         // The text is white on white, so its letters add nothing to these counts.
         for (const auto& side : sides) {
           int on = 0, off = 0;
           for (int y = 0; y < card.height(); ++y)
             for (int x = 0; x < card.width(); ++x)
               if ((card.pixel(x, y) & 0xFFFFFF) == side.colour) (side.where(x, y, card) ? on : off) += 1;
           // This count is needed as well, since a side that was not drawn at all would also have
           // no pixel in the wrong place.
           EXPECT_GT(on, 0) << std::hex << side.colour << r.Log();
           // Two sides with swapped colours would show up here.
           EXPECT_EQ(off, 0) << std::hex << side.colour << r.Log();
         }
       }},
      // ---- HTMLFILE ----
      {"HTMLFILE",
       "with the program's own renderer flag T leaves out white, the file's white too, so a coloured background "
       "stays; with flag I the background colour is left out",
       "CARDSIZE=4,4\nCARDS=4\nRECTANGLE=1-4,0,0,100%,100%,#2E86C1,#2E86C1\n"
       "HTMLFILE=1,plain.html,0,0,100%,100%,#FFFFFF,0,T\nHTMLFILE=2,plain.html,0,0,100%,100%,#F1C40F,0,T\n"
       "HTMLFILE=3,plain.html,0,0,100%,100%,#F1C40F,0,TI\nHTMLFILE=4,white.html,0,0,100%,100%,#FFFFFF,0,T\n",
       [](const TClaimRun& r) {
         // The point is near the bottom, clear of the short text at the top. All cards start blue:
         // card 1 has a white background that T leaves out, card 2 a gold one that T keeps, and
         // card 3 the same gold left out through the added I.
         ClaimCardPixels({{1, 50, 90, kClaimBlue}, {2, 50, 90, kReadGrInGold}, {3, 50, 90, kClaimBlue}})(r);
         // White letters on black: the black drawn, the letters left out.
         EXPECT_GT(ClaimColourCount(r.Card(4), kReadGrInBlack), 0) << r.Log();
         // The card beneath is blue, so letters that are left out show blue and no white may
         // remain.
         EXPECT_EQ(ClaimColourCount(r.Card(4), kClaimWhite), 0) << r.Log();
       },
       {{QStringLiteral("plain.html"), QByteArrayLiteral("<p>hi</p>")},
        {QStringLiteral("white.html"),
         QByteArrayLiteral(
             "<div style=\"background:#000000;color:#ffffff;font-size:40px;font-weight:bold\">WW</div>")}}},
      {"HTMLFILE",
       "a CSS inch is an inch of the card at the deck's DPI, and the page keeps a margin of 8 CSS pixels: at 50 DPI "
       "a box of 1 by 0.5 inches is 50 by 25 pixels, 4 pixels inside the box",
       "CARDSIZE=4,4\nCARDS=1\nHTMLFILE=1,inch.html,0,0,100%,100%,#FFFFFF\n",
       [](const TClaimRun& r) {
         // The box should be 50 by 25, or 1250 pixels. The limits are strict: one row too few
         // gives 1200 and one too many 1300, and both fail.
         const int red = ClaimColourCount(r.Card(1), kClaimRed);
         EXPECT_GT(red, 1200) << r.Log();
         EXPECT_LT(red, 1300) << r.Log();
         // A CSS inch has 96 pixels, so the margin of 8 is 8 * 50 / 96, about 4.2 pixels. The 4 cm
         // card is 79 pixels wide at 50 DPI, and 4.5 / 79 aims at the middle of the pixel with
         // index 4, the first one inside the box.
         EXPECT_EQ(ClaimPixel(r.Card(1), 4.5 / 79, 4.5 / 79), kClaimRed) << r.Log();
         // One pixel further out is still margin and must be white.
         EXPECT_EQ(ClaimPixel(r.Card(1), 3.0 / 79, 3.0 / 79), kClaimWhite) << r.Log();
       },
       {{QStringLiteral("inch.html"),
         QByteArrayLiteral("<div style=\"width:1in;height:0.5in;background:#C0392B\"></div>")}}},
      // ---- HTMLFONT ----
      {"HTMLFONT", "an alignment makes the tag a paragraph of its own; without one it stays in the line",
       "CARDSIZE=6,4\nCARDS=2\nHTMLFONT=a,Arial,20,,#C0392B\nHTMLFONT=b,Arial,20,,#2E86C1\n"
       "HTMLFONT=c,Arial,20,,#C0392B,LEFT\nHTMLTEXT=1,<a>W</a><b>W</b>,0,0,100%,100%,#FFFFFF\n"
       "HTMLTEXT=2,<c>W</c><b>W</b>,0,0,100%,100%,#FFFFFF\n",
       [](const TClaimRun& r) {
         // The top row of each colour's pixels on each card.
         const auto top = [&r](int card, QRgb colour) {
           // Rows are scanned from the top, so the first match is the highest pixel of that exact
           // colour.
           const QImage image = r.Card(card);
           for (int y = 0; y < image.height(); ++y)
             for (int x = 0; x < image.width(); ++x)
               if ((image.pixel(x, y) & 0xFFFFFF) == colour) return y;
           // No row can be negative, so -1 stands for a colour that is not on the card.
           return -1;
         };
         // If neither letter were drawn, both calls would give -1 and the next comparison would
         // pass, so the test stops here first.
         ASSERT_GE(top(1, kClaimRed), 0) << r.Log();
         // Both tags use the same font, size and letter, so on a shared line their tops are in the
         // same row.
         EXPECT_EQ(top(1, kClaimBlue), top(1, kClaimRed)) << r.Log();
         // The LEFT of tag c makes it a paragraph, which pushes the blue letter to a lower line.
         // The 10 pixels make sure that this is a new line and not a small shift.
         EXPECT_GT(top(2, kClaimBlue), top(2, kClaimRed) + 10) << r.Log();
       }},
      {"HTMLFONT", "a highlight colour paints the background of the tag's text",
       "CARDSIZE=4,2\nCARDS=1\nHTMLFONT=t,Arial,20,,#000000,,,,,,,,,#F1C40F\nHTMLTEXT=1,<t>WW</"
       "t>,0,0,100%,100%,#FFFFFF\n",
       [](const TClaimRun& r) { EXPECT_GT(ClaimColourCount(r.Card(1), kReadGrInGold), 0) << r.Log(); }},
      // ---- HTMLIMAGE ----
      {"HTMLIMAGE", "a key defined on a card stays defined on the later cards",
       "CARDSIZE=4,2\nCARDS=2\nHTMLFONT=body,Arial,30,,#000000\nHTMLIMAGE=1,COIN,media/ICON-coin.png,3,3\n"
       "HTMLTEXT=1-2,COIN,0,0,100%,100%,#FFFFFF,0,,100,body\n",
       [](const TClaimRun& r) {
         // The text is black, so gold can come only from the coin picture; a key left as plain
         // text would give black letters.
         EXPECT_GT(ClaimColourCount(r.Card(1), kReadGrInGold), 0) << r.Log();
         // HTMLIMAGE names card 1 only, while the text is drawn on both cards.
         EXPECT_GT(ClaimColourCount(r.Card(2), kReadGrInGold), 0) << r.Log();
       }},
      // ---- HTMLKEY ----
      {"HTMLKEY",
       "a key is matched in any letter case unless flag C; a line with only a range and a key, or with flag D, "
       "deletes it; a key defined on a card stays defined on the later cards",
       "CARDSIZE=4,2\nCARDS=6\nHTMLFONT=body,Arial,30,,#FFFFFF\nHTMLFONT=hot,Arial,30,B,#C0392B\n"
       "HTMLKEY=1-3,fire,<hot>WWW</hot>\nHTMLKEY=2,fire\nHTMLKEY=3,fire,<hot>WWW</hot>,,D\n"
       "HTMLKEY=4,fire,<hot>WWW</hot>,,C\nHTMLKEY=5,FIRE,<hot>WWW</"
       "hot>,,C\nHTMLTEXT=1-6,FIRE,0,0,100%,100%,#FFFFFF,0,,100,body\n",
       [](const TClaimRun& r) {
         // Card 1 matches FIRE in spite of the case, card 2 deletes the key with a short line and
         // card 3 with flag D. On card 4 flag C makes the small letters miss, on card 5 the
         // capitals match, and card 6 has no HTMLKEY line and lives on the key from before. An
         // unreplaced FIRE is white on white, so red means replaced.
         const bool red[] = {true, false, false, false, true, true};
         for (int n = 1; n <= 6; ++n)
           EXPECT_EQ(ClaimColourCount(r.Card(n), kClaimRed) > 0, red[n - 1]) << "card " << n << r.Log();
       }},
      {"HTMLKEY", "with flag R the key is a regular expression, and the mark stands for the matched text",
       "CARDSIZE=4,2\nCARDS=1\nHTMLFONT=body,Arial,30,,#FFFFFF\nHTMLFONT=hot,Arial,30,B,#C0392B\n"
       "HTMLKEY=1,f.re,<hot>~~</hot>,,R,~~\nHTMLTEXT=1,fore,0,0,100%,100%,#FFFFFF,0,,100,body\n",
       [](const TClaimRun& r) { EXPECT_GT(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log(); }},
      // ---- HTMLLANG ----
      {"HTMLLANG", "the last HTMLLANG line of the script counts, also for the texts drawn before it",
       "CARDS=1\nHTMLLANG=de\nHTMLTEXT=1,x,0,0,100%,100%,#FFFFFF,0,Y\nHTMLLANG=fr\n",
       [](const TClaimRun& r) {
         // The contents of all HTML files that the run left are joined, so the check does not
         // depend on their names. With no such file the text stays empty and the search for fr
         // fails.
         QByteArray page;
         for (const QString& name : r.OtherFiles())
           if (name.endsWith(QStringLiteral(".html"))) page += r.File(name);
         // HTMLLANG=de stands before the text and fr after it, so fr in the page shows that the
         // language is not taken at the moment the text is met.
         EXPECT_TRUE(page.contains("lang=\"fr\"")) << page.toStdString() << r.Log();
         EXPECT_FALSE(page.contains("lang=\"de\"")) << page.toStdString();
       }},
      // ---- HTMLMARGINS ----
      {"HTMLMARGINS", "TOP, CENTER and BOTTOM place the text at the top, in the middle and at the bottom of the box",
       "CARDSIZE=4,4\nCARDS=3\nHTMLFONT=a,Arial,20,,#C0392B\nHTMLMARGINS=a,0,0,0,0,TOP\n"
       "HTMLFONT=b,Arial,20,,#C0392B\nHTMLMARGINS=b,0,0,0,0,CENTER\nHTMLFONT=c,Arial,20,,#C0392B\n"
       "HTMLMARGINS=c,0,0,0,0,BOTTOM\nHTMLTEXT=1,<a>WW</a>,0,0,100%,100%,#FFFFFF\n"
       "HTMLTEXT=2,<b>WW</b>,0,0,100%,100%,#FFFFFF\nHTMLTEXT=3,<c>WW</c>,0,0,100%,100%,#FFFFFF\n",
       [](const TClaimRun& r) {
         // Card n is expected to have its text in the n-th third of the height, counted from the
         // top.
         for (int n = 1; n <= 3; ++n) {
           // On a card 79 pixels high the three bands are rows 0 to 25, 26 to 51 and 52 to 77.
           const double top = n == 1 ? 0 : n == 2 ? 33.3 : 66.6;
           EXPECT_GT(ReadGrInCount(r, n, 0, top, 100, 33.3, kClaimRed), 0) << "card " << n << r.Log();
           // When the count for the whole card equals the count for the band, no red pixel lies
           // outside it.
           EXPECT_EQ(ClaimColourCount(r.Card(n), kClaimRed), ReadGrInCount(r, n, 0, top, 100, 33.4, kClaimRed))
               << "card " << n;
         }
       }},
      {"HTMLMARGINS", "a tag that no HTMLFONT line defines is warned of", "CARDS=1\nHTMLMARGINS=nosuch,0\n",
       ClaimLogsParts({QStringLiteral("HTMLFONT tag not found <nosuch>")})},
      // ---- HTMLTOANSI ----
      {"HTMLTOANSI",
       "numeric references in decimal and in hexadecimal, the named references and character codes \\nnn\\ are "
       "decoded; &nbsp; becomes a plain blank, not a no-break space",
       "CARDS=1\n[m]=HTMLTOANSI(\"&#xE9;&#233;&lt;&gt;&amp;&quot;&nbsp;\\65\\\")\nLOG=1,,<[m]>\n",
       ClaimLogsLines({QString::fromUtf8("<\"éé<>&\" A\">")})},
      // ---- ICON and IMAGE ----
      {"ICON",
       "a picture that cannot be read is reported when ICONS draws it, and so is its lack of a size",
       "CARDS=1\nICON=1,A,bad.png\nICONS=1,A,0,0,100%,100%,1,1\n",
       ClaimLogsParts(
           {QStringLiteral(".voz:6: error: Image corrupted <"), QStringLiteral("Icon image has no size <bad.png>")}),
       {{QStringLiteral("bad.png"), QByteArrayLiteral("garbage")}}},
      {"IMAGE",
       "a file that cannot be read is reported",
       "CARDS=1\nIMAGE=1,bad.png,0,0,100%,100%\n",
       ClaimLogsParts({QStringLiteral("Image corrupted <")}),
       {{QStringLiteral("bad.png"), QByteArrayLiteral("garbage")}}},
      // ---- IF ----
      {"IF", "blocks may be nested; ELSE belongs to the innermost IF",
       "CARDS=3\nIF={§}>=2\nIF={§}<=2\nLOG=1-3,,Card {§}: two\nELSE\nLOG=1-3,,Card {§}: three\nENDIF\nENDIF\n",
       [](const TClaimRun& r) {
         // Card 2 passes both conditions, and card 3 passes the outer one but fails the inner, so
         // it takes the ELSE.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 2: two"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 3: three"))) << r.Log();
         // If ELSE belonged to the outer IF, card 1 would log its line "three" and card 3 would
         // log nothing.
         EXPECT_FALSE(r.Logged(QStringLiteral("Card 1:"))) << r.Log();
       }},
      {"IF", "labels joined with -, * or / outside braces are warned about too",
       "CARDS=1\n[w]=5\nIF=[w]-[w]=0\nENDIF\nIF=[w]*[w]=0\nENDIF\nIF=[w]/[w]=0\nENDIF\n",
       ClaimLogsParts({QStringLiteral("compared as text: write {[w]-[w]} to compute"),
                       QStringLiteral("compared as text: write {[w]*[w]} to compute"),
                       QStringLiteral("compared as text: write {[w]/[w]} to compute")})},
      {"IMAGEENC", "a file name with a folder is refused", "CARDS=1\nIMAGEENC=sub/red.png\niVBORw0KGgo\nENDIMAGEENC\n",
       ClaimLogsParts({QStringLiteral("Invalid IMAGEENC file name <sub/red.png>, only a file name is accepted")})},
      // ---- IMAGELIMIT ----
      {"IMAGELIMIT", "PL, PT, PR and PB are the edges of what is drawn, in the deck unit",
       "CARDSIZE=4,4\nCARDS=1\nRECTANGLE=1,1,0.5,1,2,#000000,#000000,0\nIMAGELIMIT=1,0,0,100%,100%,#FFFFFF\n"
       "IF={PL}>0.95\nIF={PL}<1.05\nIF={PT}>0.45\nIF={PT}<0.55\nIF={PR}>1.95\nIF={PR}<2.05\nIF={PB}>2.45\n"
       "IF={PB}<2.55\nLOG=1,,edges in cm\nENDIF\nENDIF\nENDIF\nENDIF\nENDIF\nENDIF\nENDIF\nENDIF\n",
       ClaimLogsLines({QStringLiteral("edges in cm")})},
      // ---- INFO ----
      {"INFO", "used in a directive's parameter, C, N and R are those of the card being built",
       "CARDS=3\nLOG=1-3,,INFO(C/N R)\n",
       ClaimLogsLines({QStringLiteral("1/3 1-3"), QStringLiteral("2/3 1-3"), QStringLiteral("3/3 1-3")})},
      // ---- GRADIENTSEQ ----
      {"GRADIENTSEQ",
       "the element picks one piece of the list, which runs from the end of the gradient to its start, and keeps the "
       "angle; an element above the number, a number below 2 or a single colour give an empty result",
       "CARDS=1\n[a]=GRADIENTSEQ(#FF0000#00FF00#0000FF@90,2,1)\n[b]=GRADIENTSEQ(#FF0000#00FF00#0000FF,2,2)\n"
       "[c]=GRADIENTSEQ(#FF0000#00FF00#0000FF,2,3)\n[d]=GRADIENTSEQ(#FF0000#0000FF,1)\n[e]=GRADIENTSEQ(#FF0000,2)\n"
       "LOG=1,,a <[a]>\nLOG=1,,b <[b]>\nLOG=1,,c <[c]>\nLOG=1,,d <[d]>\nLOG=1,,e <[e]>\n",
       ClaimLogsLines({QStringLiteral("a <#00FF00#0000FF@90>"), QStringLiteral("b <#FF0000#00FF00>"),
                       QStringLiteral("c <>"), QStringLiteral("d <>"), QStringLiteral("e <>")})},
      {"GRADIENTSEQ", "a number that is not a whole number is the wrong-function message",
       "CARDS=1\n[f]=GRADIENTSEQ(#FF0000#0000FF,x)\n",
       ClaimLogsParts({QStringLiteral("Wrong function <GRADIENTSEQ(gradient, number{, element})>")})},
      // ---- GROUP ----
      {"GROUP",
       "whole numbers sort by value and texts alphabetically; items that differ in case or leading zeros form one "
       "group, written as the first met",
       "CARDS=5\n[g]=GROUP(10|9|a|9|B|b|07|7)\n[c]=GROUP(10|9|a|9|B|b|07|7,count)\nLOG=1-5,,Card {§}: [g] [c]\n",
       ClaimLogsLines({QStringLiteral("Card 1: 07 2"), QStringLiteral("Card 2: 9 2"), QStringLiteral("Card 3: 10 1"),
                       QStringLiteral("Card 4: a 1"), QStringLiteral("Card 5: B 2")})},
      {"GROUP", "a second parameter other than COUNT is refused", "CARDS=1\n[x]=GROUP(a|b,TOTAL)\n",
       ClaimLogsParts({QStringLiteral("Invalid parameter <TOTAL>, only COUNT (or none) are accepted")})},
  };
}

// Claims that compare the runs of several scripts; each script follows
// kClaimSmallCard.
QList<TClaimGroup> ReadGrInGroups() {
  // A group holds several scripts, and the check receives their runs in the same order: r[0]
  // belongs to the first script and r[1] to the second.
  return {
      {"GRADIENTS",
       "the settings of the line do not change a gradient of colour stops",
       {QStringLiteral("CARDS=1\nGRADIENTS=1,2,45,M,50%,50%,#00FF00@0,3,4,5\n"
                       "RECTANGLE=1,0,0,100%,100%,#FFFFFF,LINEAR(#FF0000 #0000FF),0\n"),
        QStringLiteral("CARDS=1\nRECTANGLE=1,0,0,100%,100%,#FFFFFF,LINEAR(#FF0000 #0000FF),0\n")},
       [](const QList<TClaimRun>& r) {
         // Two missing cards would count as equal, so the first one has to exist before they are
         // compared.
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // The first script sets a factor, a rotation, a point and an extra colour, and the second
         // has no GRADIENTS line; the colour stops must look the same in both.
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log();
       }},
      {"GRADIENTS",
       "an extra axis changes later several-axis gradients, and flag D deletes it",
       {QStringLiteral("CARDS=3\nGRADIENTS=1-3,1,0,A,0,0,#00FF00@45\nGRADIENTS=2,1,0,AD\n"
                       "RECTANGLE=1-3,0,0,100%,100%,#FFFFFF,#FF0000#0000FF@0@90,0\n"),
        QStringLiteral("CARDS=1\nGRADIENTS=1,1,0,A\nRECTANGLE=1,0,0,100%,100%,#FFFFFF,#FF0000#0000FF@0@90,0\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // The second script uses flag A without an extra axis, so the difference comes from
         // #00FF00@45 alone.
         EXPECT_NE(r[0].Card(1), r[1].Card(1)) << r[0].Log();
         // Card 2 receives the axis from the range 1-3 and loses it again through AD, which must
         // leave the plain picture of the second script.
         EXPECT_EQ(r[0].Card(2), r[1].Card(1)) << r[0].Log();
         // The deletion names card 2 only, so card 3 must still have the axis that card 1 has.
         EXPECT_EQ(r[0].Card(3), r[0].Card(1)) << r[0].Log();
       }},
      {"HTMLFONT",
       "flag V writes the tag's text in lower case, F the first letter of each word in capitals",
       {QStringLiteral(
            "CARDSIZE=4,2\nCARDS=2\nHTMLFONT=v,Arial,20,V,#000000\nHTMLFONT=f,Arial,20,F,#000000\n"
            "HTMLTEXT=1,<v>AbC dE</v>,0,0,100%,100%,#FFFFFF\nHTMLTEXT=2,<f>ab cd</f>,0,0,100%,100%,#FFFFFF\n"),
        QStringLiteral(
            "CARDSIZE=4,2\nCARDS=2\nHTMLFONT=v,Arial,20,,#000000\nHTMLFONT=f,Arial,20,,#000000\n"
            "HTMLTEXT=1,<v>abc de</v>,0,0,100%,100%,#FFFFFF\nHTMLTEXT=2,<f>Ab Cd</f>,0,0,100%,100%,#FFFFFF\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // The second script uses the same fonts without a flag and types the expected letters
         // directly, so equal pictures mean that V turned "AbC dE" into "abc de".
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log();
         // In the same way F has to turn "ab cd" into "Ab Cd".
         EXPECT_EQ(r[0].Card(2), r[1].Card(2)) << r[0].Log();
       }},
  };
}

}  // namespace

TEST(ReadGrInClaims, WhatThePagesSayBeyondTheirExamples) {
  // Both kinds of run share this folder but each gets a subfolder of its own, so their output does
  // not mix.
  const QString work = FreshScratchFolder(QStringLiteral("read_gr_in_claims"));
  QList<TClaim> claims = ClaimsAfter(kClaimSmallCard, ReadGrInClaims());
  // The coin picture is handed over for the HTMLIMAGE claim, whose script names exactly this path.
  // It is read from the help pages' own media folder, so moving it there breaks that claim.
  CheckClaims(claims, work + QStringLiteral("/one"),
              {{QStringLiteral("media/ICON-coin.png"),
                ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/ICON-coin.png")))}});
  QList<TClaimGroup> groups = ReadGrInGroups();
  // Both loops go by reference, because the opening lines have to be put into the stored scripts
  // and not into copies. Every script of a group gets the same ones, so its runs differ only in
  // what the scripts themselves say.
  for (TClaimGroup& g : groups)
    for (QString& s : g.scripts) s = kClaimSmallCard + s;
  CheckClaimGroups(groups, work + QStringLiteral("/groups"));
}
