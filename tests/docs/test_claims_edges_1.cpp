// What the pages say of their parameters' edges (empty, 0, negative, a word
// where a colour goes, a limit passed), checked against the program: each
// edge is a small script, all built in one run of the program, whose log and
// cards are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// Pure RGB values with no alpha byte. Black is what an empty colour is claimed to fall back to,
// and lime is used for the outline because no text or box in these scripts has that colour, so
// lime pixels can come from nothing but the outline.
constexpr QRgb kEdges1Black = 0x000000;
constexpr QRgb kEdges1Lime = 0x00FF00;

// A 4 cm card that draws the HTML text `text` over the whole card after the
// HTMLFONT lines `fonts`.
QString Edges1Html(const QString& fonts, const QString& text) {
  // Both texts are joined into the script unquoted. The HTML must therefore hold no comma of its
  // own, as the HTMLTEXT line separates its parameters by commas. At 60 dots an inch the 4 cm side
  // is about 94 pixels.
  return QStringLiteral("CARDSIZE=4,4\nDPI=60\nBORDER=NONE\nCARDS=1\n") + fonts + QStringLiteral("\nHTMLTEXT=1,") +
         text + QStringLiteral(",0,0,100%,100%\n");
}

// A 3 cm card at `dpi` that writes "Ab" over the whole card after the lines
// `lines` (the font lines).
QString Edges1Text(const QString& lines, int dpi = 50) {
  // The dpi is filled in before `lines` is appended, since the call to arg binds tighter than the
  // plus. A percent sign followed by a digit in the caller's lines is thus never taken as a place
  // for the number.
  return QStringLiteral("CARDSIZE=3,3\nDPI=%1\nBORDER=NONE\nCARDS=1\n").arg(dpi) + lines +
         QStringLiteral("\nTEXT=1,Ab,0,0,100%,100%\n");
}

// Whether a line of the run's log holds both texts.
bool Edges1LoggedBoth(const TClaimRun& r, const QString& a, const QString& b) {
  // Both texts must stand in one line: an "error" from one command and a message from another
  // would otherwise pass together as proof that this message is an error.
  for (const QString& line : r.log)
    if (line.contains(a) && line.contains(b)) return true;
  return false;
}

// A 4 cm card at 30 dots an inch with a coin (C) and a gem (G) icon, and the
// ICONS line `line`.
QString Edges1Icons(const QString& line) {
  // The card is about 47 pixels a side at this resolution, which is what the pixel limits 5 and 41
  // in the ICONS checks are worked out from.
  return QStringLiteral(
             "CARDSIZE=4,4\nDPI=30\nBORDER=NONE\nCARDS=1\nICON=,C,media/ICON-coin.png\nICON=,G,media/ICON-gem.png\n") +
         line + QLatin1Char('\n');
}

// A 3 cm card at 40 dots an inch with the HTMLFILE line `line`, and the
// pages it reads: blue "Ab" (page.html) and green "Ab" (green.html).
QString Edges1HtmlFile(const QString& line, int cards = 1) {
  // The pages named in `line` are not written here. A group that uses them lists them as files
  // after its check, and a name left off that list, such as absent.html, is how the missing file
  // case is made.
  return QStringLiteral("CARDSIZE=3,3\nDPI=40\nBORDER=NONE\nCARDS=%1\n").arg(cards) + line + QLatin1Char('\n');
}
// The first literal is wrapped in a QByteArray because two plain C strings cannot be added; the
// rest then joins on to it. The colour goes into the style as given, so the checks can count
// pixels of exactly that colour.
QByteArray Edges1Page(const char* colour) {
  return QByteArray("<html><body style=\"margin:0\"><p style=\"color:") + colour +
         ";font-size:40px\">Ab</p></body></html>";
}

// A 6 cm card that makes the frames h with the frame function `function`
// (FRAMEHEX unless named) of the arguments `args` and logs their count, then
// frames h1 and h2.
QString Edges1Hex(const QString& args, const QString& function = QStringLiteral("FRAMEHEX")) {
  // The second frame is logged as well as the first because it shows the step between frames, down
  // a column or across to the next. The coordinates are quoted in the LOG lines as they hold
  // commas, and the "n=" keeps the count from being mistaken for one of them.
  return QStringLiteral("CARDSIZE=6,6\nDPI=30\nCARDS=1\n[h]=") + function + QLatin1Char('(') + args +
         QStringLiteral(
             ")\n[c]=FRAMECOUNT(h*)\n[h1]=COOFRAME(h1)\n[h2]=COOFRAME(h2)\n"
             "LOG=1,,\"n=[c]\"\nLOG=1,,\"[h1]\"\nLOG=1,,\"[h2]\"\n");
}

// A 6 cm card with the frames a1 and a2 side by side (1 cm squares from the
// top left corner), the FRAMETRANS copies t of `args`, and `logs`.
QString Edges1Trans(const QString& args, const QString& logs) {
  // An area 2 wide and 1 high cut into 1 by 1 squares gives exactly two frames, a1 at 0,0 and a2
  // at 1,0. The result name t takes the place of the root given in `args`, so with the root a the
  // copy of a1 is t1.
  return QStringLiteral("CARDSIZE=6,6\nDPI=30\nCARDS=1\n[a]=FRAMEBOX(0,0,2,1,1,1,N)\n[t]=FRAMETRANS(") + args +
         QStringLiteral(")\n") + logs;
}

// Each run built with no error and drew ink on card 1.
void Edges1Built(const QList<TClaimRun>& r) {
  // Only the word "error" fails a run here; a warning is let through, which the groups on missing
  // fonts depend on. Runs that are meant to be refused have to be cut off with mid() before the
  // list is handed over.
  for (const TClaimRun& run : r) {
    // A fatal assertion leaves this function alone, not its caller: the remaining runs go
    // unchecked here, but the caller carries on with its own comparisons.
    ASSERT_FALSE(run.Card(1).isNull()) << run.Log();
    EXPECT_FALSE(run.Logged(QStringLiteral("error"))) << run.Log();
    EXPECT_FALSE(ClaimInkBounds(run.Card(1)).isEmpty()) << run.Log();
  }
}

// Every run's card 1 is drawn alike, none refused.
void Edges1Alike(const QList<TClaimRun>& r) {
  // Without this step two blank cards would count as alike, and a command that drew nothing at all
  // would pass.
  Edges1Built(r);
  // Each run is compared with the first of the list passed in. When a caller passes a slice, the
  // run number in the message counts from the start of the slice: after mid(2), run 1 is the
  // group's fourth script.
  for (int i = 1; i < int(r.size()); ++i) EXPECT_EQ(r[0].Card(1), r[i].Card(1)) << "run " << i << r[i].Log();
}

// Each entry holds the command, the claim in words, the scripts, the check and, where needed,
// extra files. The check gets one run for each script in the same order, so r[2] is the third
// script; adding or moving a script means renumbering the indexes in its check.
QList<TClaimGroup> Edges1Groups() {
  const QString ab = QStringLiteral("<t>Ab</t>");
  // This captures `ab` by reference, which is sound because it is called only while the list below
  // is being built. The checks, which run after this function has returned, capture nothing and
  // must stay that way for locals of this function.
  auto tag = [&](const QString& font) { return Edges1Html(QStringLiteral("HTMLFONT=t,") + font, ab); };
  // The first group needs no check of its own. A tag defined as T but written as t, and a b tag
  // whose font line replaces its HTML meaning, must both give the same card as the plain
  // definition of t.
  return {
      // ---- HTMLFONT ----
      {"HTMLFONT",
       "the tag is matched in either case, and a tag named as an HTML tag replaces it",
       {Edges1Html(QStringLiteral("HTMLFONT=T,Arial,20,,#2E86C1"), ab),
        Edges1Html(QStringLiteral("HTMLFONT=b,Arial,20,,#2E86C1"), QStringLiteral("<b>Ab</b>")),
        tag(QStringLiteral("Arial,20,,#2E86C1"))},
       Edges1Alike},
      {"HTMLFONT",
       "a family that is not installed is warned of and draws in the family the warning names",
       {tag(QStringLiteral("NoSuchFamilyHere,20,,#2E86C1")), tag(QStringLiteral("DejaVu Sans,20,,#2E86C1"))},
       [](const QList<TClaimRun>& r) {
         // The two cards can be equal only if the fallback really is the family named in the
         // second script. The unknown name gives a warning and not an error, or this call would
         // fail.
         Edges1Alike(r);
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Unknown font <NoSuchFamilyHere>, using <DejaVu Sans>"))) << r[0].Log();
       }},
      {"HTMLFONT",
       "a size in % is of the card height",
       {tag(QStringLiteral("Arial,20%,,#2E86C1")),
        QStringLiteral("CARDSIZE=4,8\nDPI=60\nBORDER=NONE\nCARDS=1\nHTMLFONT=t,Arial,10%,,#2E86C1\n"
                       "HTMLTEXT=1,<t>Ab</t>,0,0,100%,50%\n")},
       [](const QList<TClaimRun>& r) {
         // The cards are 4 and 8 cm high, so 20% and 10% both come to 0.8 cm. Taken from the
         // width, which is 4 cm on both, they would be 0.8 and 0.4 cm. Ink sizes are compared
         // because the cards themselves differ in height.
         Edges1Built(r);
         EXPECT_EQ(ClaimInkBounds(r[0].Card(1)).size(), ClaimInkBounds(r[1].Card(1)).size());
       }},
      {"HTMLFONT",
       "an empty size is refused; 0 or less is taken and draws larger than 2",
       {tag(QStringLiteral("Arial,,,#2E86C1")), tag(QStringLiteral("Arial,0,,#2E86C1")),
        tag(QStringLiteral("Arial,-3,,#2E86C1")), tag(QStringLiteral("Arial,2,,#2E86C1"))},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid size <>"))) << r[0].Log();
         // The first run was refused, so it is left out of the test that asks for a clean build.
         Edges1Built(r.mid(1));
         // Runs 1 and 2 have the sizes 0 and -3, run 3 the size 2. Strictly taller ink rules out
         // that 0 or less is read as a tiny size or clamped to the smallest one.
         for (int i = 1; i <= 2; ++i) {
           EXPECT_FALSE(r[i].Logged(QStringLiteral("warning"))) << r[i].Log();
           EXPECT_GT(ClaimInkBounds(r[i].Card(1)).height(), ClaimInkBounds(r[3].Card(1)).height()) << r[i].Log();
         }
       }},
      {"HTMLFONT",
       "style letters are read in either case; a character outside the flags refuses the line",
       {tag(QStringLiteral("Arial,20,b,#2E86C1")), tag(QStringLiteral("Arial,20,B,#2E86C1")),
        tag(QStringLiteral("Arial,20,Q,#2E86C1"))},
       [](const QList<TClaimRun>& r) {
         Edges1Alike(r.mid(0, 2));
         // The message is matched with its whole list of flags, so adding a style flag to
         // HTMLFONT, or changing their order, means changing this text too.
         EXPECT_TRUE(
             r[2].Logged(QStringLiteral("Invalid style (B/I/U/S/O/N/R/C/T/A/M/D/L/G/E/J/H/Y/Z/K/W/V/F/X/P/1/2) <Q>")))
             << r[2].Log();
       }},
      {"HTMLFONT",
       "an empty text colour draws black; a text or outline colour that is no colour name is refused",
       {tag(QStringLiteral("Arial,20,,")), tag(QStringLiteral("Arial,20,,#000000")),
        tag(QStringLiteral("Arial,20,,nocolour")), tag(QStringLiteral("Arial,20,,#2E86C1,LEFT,,,,,nocolour,0.05"))},
       [](const QList<TClaimRun>& r) {
         Edges1Alike(r.mid(0, 2));
         // Equality with the second run already ties the empty colour to #000000; the count makes
         // sure that black pixels are really there.
         EXPECT_GT(ClaimColourCount(r[0].Card(1), kEdges1Black), 20) << r[0].Log();
         // Run 2 has the bad word as its text colour and run 3 as its outline colour. Both places
         // must give the same message.
         for (int i = 2; i < 4; ++i) EXPECT_TRUE(r[i].Logged(QStringLiteral("Invalid color <nocolour>"))) << r[i].Log();
       }},
      {"HTMLFONT",
       "an outline width of 0 or empty still draws an outline; a negative width draws as positive",
       {tag(QStringLiteral("Arial,20,,#2E86C1,LEFT,,,,,#00FF00,0")),
        tag(QStringLiteral("Arial,20,,#2E86C1,LEFT,,,,,#00FF00,")),
        tag(QStringLiteral("Arial,20,,#2E86C1,LEFT,,,,,#00FF00,-0.0423")),
        tag(QStringLiteral("Arial,20,,#2E86C1,LEFT,,,,,#00FF00,0.0423"))},
       [](const QList<TClaimRun>& r) {
         Edges1Built(r);
         // The text is blue in these runs, so lime can come only from the outlines of width 0 and
         // of empty width.
         for (int i = 0; i < 2; ++i) EXPECT_GT(ClaimColourCount(r[i].Card(1), kEdges1Lime), 20) << r[i].Log();
         // The width of 0.0423 cm is one pixel at 60 dots an inch: 0.0423 / 2.54 * 60 is about 1.
         EXPECT_EQ(r[2].Card(1), r[3].Card(1)) << r[2].Log();
       }},
      {"HTMLFONT",
       "an angle other than 0, 360 too, draws a tag with an alignment as one without, in the line",
       {Edges1Html(QStringLiteral("HTMLFONT=t,Arial,12,,#C0392B,RIGHT,,,,,,,,,,45"), QStringLiteral("x<t>Ab</t>y")),
        Edges1Html(QStringLiteral("HTMLFONT=t,Arial,12,,#C0392B,RIGHT,,,,,,,,,,360"), QStringLiteral("x<t>Ab</t>y")),
        Edges1Html(QStringLiteral("HTMLFONT=t,Arial,12,,#C0392B"), QStringLiteral("x<t>Ab</t>y")),
        Edges1Html(QStringLiteral("HTMLFONT=t,Arial,12,,#C0392B,RIGHT,,,,,,,,,,0"), QStringLiteral("x<t>Ab</t>y"))},
       [](const QList<TClaimRun>& r) {
         // The three runs are RIGHT at 45, RIGHT at 360, and no alignment or angle at all. That
         // 360 matches them shows it is not reduced to 0, the value that run 3 uses and that gives
         // another layout.
         Edges1Alike(r.mid(0, 3));
         // Without the angle the tag is a paragraph of its own: lines below.
         EXPECT_GT(ClaimInkBounds(r[3].Card(1)).height(), ClaimInkBounds(r[2].Card(1)).height()) << r[3].Log();
       }},
      // ---- FONTRANGE ----
      {"FONTRANGE",
       "an empty range is every card",
       {QStringLiteral("CARDSIZE=3,3\nDPI=50\nBORDER=NONE\nCARDS=2\nFONTRANGE=,Arial,20,T,#C0392B\n"
                       "TEXT=1-2,Ab,0,0,100%,100%\n")},
       [](const QList<TClaimRun>& r) {
         // One script makes both cards, so red text on each of them shows that the empty range
         // reached past the first card.
         for (int n = 1; n <= 2; ++n) EXPECT_GT(ClaimColourCount(r[0].Card(n), kClaimRed), 0) << n << r[0].Log();
       }},
      {"FONTRANGE",
       "a family not installed draws in the family the warning names; in a sequence it is an error; empty keeps "
       "the family in force",
       {Edges1Text(QStringLiteral("FONTRANGE=1,NoSuchFamilyHere,20,T,#C0392B")),
        Edges1Text(QStringLiteral("FONTRANGE=1,DejaVu Sans,20,T,#C0392B")),
        QStringLiteral("CARDSIZE=3,3\nDPI=50\nBORDER=NONE\nCARDS=2\nFONTRANGE=1-2,Arial|NoSuchFamilyHere,20,T,#C0392B\n"
                       "TEXT=1-2,Ab,0,0,100%,100%\n"),
        Edges1Text(QStringLiteral("FONT=Courier New,20,T,#C0392B\nFONTRANGE=1,,20,T,#C0392B")),
        Edges1Text(QStringLiteral("FONT=Courier New,20,T,#C0392B\nFONTRANGE=1,Courier New,20,T,#C0392B"))},
       [](const QList<TClaimRun>& r) {
         Edges1Alike(r.mid(0, 2));
         EXPECT_TRUE(r[0].Logged(QStringLiteral("warning: Unknown font <NoSuchFamilyHere>, using <DejaVu Sans>")))
             << r[0].Log();
         // The same unknown family is a warning when it stands alone and an error within a |
         // sequence, so the word and the message are looked for in one line.
         EXPECT_TRUE(Edges1LoggedBoth(r[2], QStringLiteral("error"), QStringLiteral("Unknown font <NoSuchFamilyHere>")))
             << r[2].Log();
         // The cards are compared directly because the empty family is reported in the log, as the
         // next check asks. Both scripts set Courier New first, so a fallback to some other family
         // would show as a difference.
         EXPECT_EQ(r[3].Card(1), r[4].Card(1)) << r[3].Log();
         EXPECT_TRUE(r[3].Logged(QStringLiteral("Unknown font <>"))) << r[3].Log();
       }},
      {"FONTRANGE",
       "an empty size and a size of 0 are refused; a negative size draws about as large",
       {Edges1Text(QStringLiteral("FONTRANGE=1,Arial,,T,#C0392B")),
        Edges1Text(QStringLiteral("FONTRANGE=1,Arial,0,T,#C0392B")),
        Edges1Text(QStringLiteral("FONTRANGE=1,Arial,-20,T,#C0392B")),
        Edges1Text(QStringLiteral("FONTRANGE=1,Arial,20,T,#C0392B"))},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid size <>"))) << r[0].Log();
         EXPECT_TRUE(r[1].Logged(QStringLiteral("Invalid font size, it cannot be 0 <0>"))) << r[1].Log();
         // Runs 0 and 1 are refused for their sizes, so only -20 and 20 have to build.
         Edges1Built(r.mid(2));
         // The heights may differ by one pixel: the claim is that the two sizes are about equal,
         // not that the cards are identical.
         EXPECT_NEAR(ClaimInkBounds(r[2].Card(1)).height(), ClaimInkBounds(r[3].Card(1)).height(), 1) << r[2].Log();
       }},
      {"FONTRANGE",
       "a box colour left out keeps the font's in force; an empty one is white",
       {Edges1Text(QStringLiteral("FONT=Arial,20,,#C0392B,#2E86C1\nFONTRANGE=1,Arial,20,,#C0392B")),
        Edges1Text(QStringLiteral("FONT=Arial,20,,#C0392B,#2E86C1\nFONTRANGE=1,Arial,20,,#C0392B,"))},
       [](const QList<TClaimRun>& r) {
         Edges1Built(r);
         // The two scripts differ only in the trailing comma: without it the box colour is left
         // out and the blue of the FONT line stays; with it the colour is given but empty, and
         // white is drawn. The pixel is taken close to the top left corner to hit the box, not the
         // letters.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.05, 0.05), kClaimBlue) << r[0].Log();
         EXPECT_EQ(ClaimPixel(r[1].Card(1), 0.05, 0.05), kClaimWhite) << r[1].Log();
       }},
      {"FONTRANGE",
       "a step with a fraction is rounded to a whole number",
       {Edges1Text(QStringLiteral("FONTRANGE=1,Arial,20,T,#C0392B,,0.3,0.3,2.4,2.4")),
        Edges1Text(QStringLiteral("FONTRANGE=1,Arial,20,T,#C0392B,,0.3,0.3,2,2")),
        Edges1Text(QStringLiteral("FONTRANGE=1,Arial,20,T,#C0392B,,0.3,0.3,2.9,2.9")),
        Edges1Text(QStringLiteral("FONTRANGE=1,Arial,20,T,#C0392B,,0.3,0.3,3,3"))},
       [](const QList<TClaimRun>& r) {
         Edges1Alike(r.mid(0, 2));
         // 2.9 has to draw as 3, which rules out cutting off the fraction; the pair before it has
         // 2.4 drawing as 2.
         Edges1Alike(r.mid(2, 2));
         // Steps of 2 and 3 must look different, or the two comparisons above would hold even if
         // the step were ignored.
         EXPECT_NE(r[1].Card(1), r[3].Card(1));
       }},
      // ---- ICONS ----
      {"ICONS",
       "a cell wider than the box draws nothing; one taller is drawn past the box; with V the other way round",
       {Edges1Icons(QStringLiteral("ICONS=1,CG,0.5,0.5,3,3,5,1,0,N")),
        Edges1Icons(QStringLiteral("ICONS=1,CG,0.5,0.5,3,3,1,5,0,N")),
        Edges1Icons(QStringLiteral("ICONS=1,CG,0.5,0.5,3,3,1,5,0,NV")),
        Edges1Icons(QStringLiteral("ICONS=1,CG,0.5,0.5,3,3,5,1,0,NV"))},
       [](const QList<TClaimRun>& r) {
         // Run 0 has a cell 5 cm wide in a 3 cm box, and run 2 a cell 5 cm high with V. These are
         // the two that are refused; runs 1 and 3 swap the cell sizes and are drawn.
         for (int i : {0, 2}) {
           EXPECT_TRUE(r[i].Logged(QStringLiteral("Icon size too big for icon area"))) << r[i].Log();
           EXPECT_TRUE(ClaimInkBounds(r[i].Card(1)).isEmpty()) << r[i].Log();
         }
         // The box runs from 0.5 to 3.5 cm: ink above and below it.
         const QRect tall = ClaimInkBounds(r[1].Card(1)), wide = ClaimInkBounds(r[3].Card(1));
         // At 30 dots an inch 0.5 cm is pixel 5.9 and 3.5 cm is pixel 41.3, so ink above row 5 and
         // below row 41 lies outside the box on both sides.
         EXPECT_TRUE(tall.top() < 5 && tall.bottom() > 41) << r[1].Log();
         EXPECT_TRUE(wide.left() < 5 && wide.right() > 41) << r[3].Log();
       }},
      {"ICONS",
       "an alpha of 0 or less draws nothing, above 100 as 100",
       {Edges1Icons(QStringLiteral("ICONS=1,CG,0.5,0.5,3,3,1,1,0,PN,CENTER,CENTER,0")),
        Edges1Icons(QStringLiteral("ICONS=1,CG,0.5,0.5,3,3,1,1,0,PN,CENTER,CENTER,-5")),
        Edges1Icons(QStringLiteral("ICONS=1,CG,0.5,0.5,3,3,1,1,0,PN,CENTER,CENTER,250")),
        Edges1Icons(QStringLiteral("ICONS=1,CG,0.5,0.5,3,3,1,1,0,PN,CENTER,CENTER,100"))},
       [](const QList<TClaimRun>& r) {
         // Alpha 0 and -5 have to leave the card blank; the pair after them, 250 and 100, has to
         // be drawn alike.
         for (int i = 0; i < 2; ++i) EXPECT_TRUE(ClaimInkBounds(r[i].Card(1)).isEmpty()) << r[i].Log();
         Edges1Alike(r.mid(2));
       }},
      {"ICONS",
       "a width or height factor of 0 or less draws nothing, with Icon size equal to zero; below 100 overlaps",
       {Edges1Icons(QStringLiteral("ICONS=1,CG,0.5,0.5,3,3,1,1,0,PN,CENTER,CENTER,100,1,0")),
        Edges1Icons(QStringLiteral("ICONS=1,CG,0.5,0.5,3,3,1,1,0,PN,CENTER,CENTER,100,1,100,-10")),
        Edges1Icons(QStringLiteral("ICONS=1,CG,0.5,0.5,3,3,1,1,0,PN,CENTER,CENTER,100,1,50")),
        Edges1Icons(QStringLiteral("ICONS=1,CG,0.5,0.5,3,3,1,1,0,PN,CENTER,CENTER,100,1,100"))},
       [](const QList<TClaimRun>& r) {
         // Run 0 sets the width factor to 0 and leaves the height factor out; run 1 keeps the
         // width at 100 and sets the height to -10. One bad factor is enough to stop the drawing.
         for (int i = 0; i < 2; ++i) {
           EXPECT_TRUE(r[i].Logged(QStringLiteral("Icon size equal to zero"))) << r[i].Log();
           EXPECT_TRUE(ClaimInkBounds(r[i].Card(1)).isEmpty()) << r[i].Log();
         }
         Edges1Built(r.mid(2));
         // The two icons stand side by side, so a width factor of 50 brings them closer together
         // and the ink as a whole gets narrower than at 100.
         EXPECT_LT(ClaimInkBounds(r[2].Card(1)).width(), ClaimInkBounds(r[3].Card(1)).width()) << r[2].Log();
       }},
      // ---- HTMLFILE ----
      {"HTMLFILE",
       "a | sequence of files gives each card its own; a file that is not there is an error",
       {Edges1HtmlFile(QStringLiteral("HTMLFILE=1-2,page.html|green.html,0.5,0.5,2,2,#C0392B"), 2),
        Edges1HtmlFile(QStringLiteral("HTMLFILE=1,absent.html,0.5,0.5,2,2,#C0392B"))},
       [](const QList<TClaimRun>& r) {
         // The box background is red, so blue on card 1 and green on card 2 come from the text of
         // page.html and green.html, and show that each card took its own place in the sequence.
         EXPECT_GT(ClaimColourCount(r[0].Card(1), 0x0000FF), 0) << r[0].Log();
         EXPECT_GT(ClaimColourCount(r[0].Card(2), 0x00AA00), 0) << r[0].Log();
         EXPECT_TRUE(
             Edges1LoggedBoth(r[1], QStringLiteral("error"), QStringLiteral("Missing HTML text file <absent.html>")))
             << r[1].Log();
       },
       {{QStringLiteral("page.html"), Edges1Page("#0000FF")}, {QStringLiteral("green.html"), Edges1Page("#00AA00")}}},
      {"HTMLFILE",
       "a width or height of 0 or less draws nothing, 0 with a warning",
       {Edges1HtmlFile(QStringLiteral("HTMLFILE=1,page.html,0.5,0.5,0,2,#C0392B")),
        Edges1HtmlFile(QStringLiteral("HTMLFILE=1,page.html,0.5,0.5,2,-1,#C0392B"))},
       [](const QList<TClaimRun>& r) {
         // Run 0 has a width of 0 and run 1 a height of -1. Both must stay blank, but only the
         // zero is asked to leave a warning; nothing is asserted about the log for the negative
         // one.
         for (const TClaimRun& run : r) EXPECT_TRUE(ClaimInkBounds(run.Card(1)).isEmpty()) << run.Log();
         EXPECT_TRUE(r[0].Logged(QStringLiteral("element's width equal to zero"))) << r[0].Log();
       },
       {{QStringLiteral("page.html"), Edges1Page("#0000FF")}}},
      {"HTMLFILE",
       "at an angle that is not a multiple of 90 the background is not drawn; at 90 it is",
       {Edges1HtmlFile(QStringLiteral("HTMLFILE=1,page.html,0.5,0.5,2,2,#C0392B,45")),
        Edges1HtmlFile(QStringLiteral("HTMLFILE=1,page.html,0.5,0.5,2,2,#C0392B,90"))},
       [](const QList<TClaimRun>& r) {
         // At 45 degrees the ink asked for here has to come from the text alone, as the next line
         // allows no background pixel.
         Edges1Built(r);
         EXPECT_EQ(ClaimColourCount(r[0].Card(1), kClaimRed), 0) << r[0].Log();
         // The 2 cm box is about 31 pixels a side, nearly 1000 in all. Asking for more than 500
         // leaves room for the pixels the letters cover and still needs most of the background.
         EXPECT_GT(ClaimColourCount(r[1].Card(1), kClaimRed), 500) << r[1].Log();
       },
       {{QStringLiteral("page.html"), Edges1Page("#0000FF")}}},
      {"HTMLFILE",
       "an alpha below 1 draws nothing, above 100 as 100",
       {Edges1HtmlFile(QStringLiteral("HTMLFILE=1,page.html,0.5,0.5,2,2,#C0392B,0,,0")),
        Edges1HtmlFile(QStringLiteral("HTMLFILE=1,page.html,0.5,0.5,2,2,#C0392B,0,,0.5")),
        Edges1HtmlFile(QStringLiteral("HTMLFILE=1,page.html,0.5,0.5,2,2,#C0392B,0,,250")),
        Edges1HtmlFile(QStringLiteral("HTMLFILE=1,page.html,0.5,0.5,2,2,#C0392B,0,,100"))},
       [](const QList<TClaimRun>& r) {
         // The second alpha is 0.5, above zero but below 1, and must be as invisible as 0.
         for (int i = 0; i < 2; ++i) EXPECT_TRUE(ClaimInkBounds(r[i].Card(1)).isEmpty()) << r[i].Log();
         Edges1Alike(r.mid(2));
       },
       {{QStringLiteral("page.html"), Edges1Page("#0000FF")}}},
      // ---- TRACK ----
      {"TRACK",
       "an empty colour draws black; lanes of 0 or less draw 1, more than 256 draw 256; spaces of 0 draw 1",
       {QStringLiteral("CARDSIZE=4,4\nDPI=30\nBORDER=NONE\nCARDS=5\nTRACK=1,0.5,2,3.5,2,1,,2,3,SE\n"
                       "TRACK=2,0.5,2,3.5,2,1,#000000,2,3,SE\nTRACK=3,0.5,2,3.5,2,1,#C0392B,0,-2,SE\n"
                       "TRACK=4,0.5,2,3.5,2,1,#C0392B,-3,0,SE\nTRACK=5,0.5,2,3.5,2,1,#C0392B,1,1,SE\n"),
        QStringLiteral("CARDSIZE=4,4\nDPI=254\nBORDER=NONE\nCARDS=3\nTRACK=1,0.2,2,3.8,2,3.6,#C0392B,300,1,,0\n"
                       "TRACK=2,0.2,2,3.8,2,3.6,#C0392B,256,1,,0\nTRACK=3,0.2,2,3.8,2,3.6,#C0392B,255,1,,0\n")},
       [](const QList<TClaimRun>& r) {
         // The number of cards is asserted first because the checks below pick cards by number out
         // of this one run.
         ASSERT_EQ(r[0].Cards().size(), 5) << r[0].Log();
         EXPECT_GT(ClaimColourCount(r[0].Card(1), kEdges1Black), 50) << r[0].Log();
         EXPECT_EQ(r[0].Card(1), r[0].Card(2));
         // Card 3 has 0 lanes and -2 spaces, card 4 has -3 lanes and 0 spaces, and card 5 has 1 of
         // each. Between them both numbers are tried at zero and below zero.
         EXPECT_EQ(r[0].Card(3), r[0].Card(5));
         EXPECT_EQ(r[0].Card(4), r[0].Card(5));
         ASSERT_EQ(r[1].Cards().size(), 3) << r[1].Log();
         // This script uses 254 dots an inch, or 100 pixels a centimetre, so the track is 360
         // pixels wide and 256 lanes get about 1.4 pixels each. At a low resolution the lane lines
         // would run together and the counts could not be told apart.
         EXPECT_EQ(r[1].Card(1), r[1].Card(2));
         // 300 drawing as 256 does not show where the limit lies; 255 has to differ from 256, or a
         // lower limit would pass as well.
         EXPECT_NE(r[1].Card(2), r[1].Card(3));
       }},
      {"TRACK",
       "link spaces are used again from the first; 0 or a word counts 1",
       {QStringLiteral("CARDSIZE=4,4\nDPI=30\nBORDER=NONE\nCARDS=5\nTRACK=1-5,0.5,1,2,1,1,#C0392B,2,2\n"
                       "TRACK=1,3,2,3,3.5,1,#C0392B,2,2,C,0,1,1,,2\nTRACK=2,3,2,3,3.5,1,#C0392B,2,2,C,0,1,1,,2-2\n"
                       "TRACK=3,3,2,3,3.5,1,#C0392B,2,2,C,0,1,1,,0\nTRACK=4,3,2,3,3.5,1,#C0392B,2,2,C,0,1,1,,many\n"
                       "TRACK=5,3,2,3,3.5,1,#C0392B,2,2,C,0,1,1,,1\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_EQ(r[0].Cards().size(), 5) << r[0].Log();
         // Both tracks have two lanes, so a lone 2 has to serve the second lane too and match 2-2
         // written out.
         EXPECT_EQ(r[0].Card(1), r[0].Card(2));
         // Link spaces of 2 and 1 must give different cards. This gives the comparisons with card
         // 5 their meaning, as they would hold anyway if the value were ignored.
         EXPECT_NE(r[0].Card(1), r[0].Card(5));
         EXPECT_EQ(r[0].Card(3), r[0].Card(5));
         EXPECT_EQ(r[0].Card(4), r[0].Card(5));
         EXPECT_FALSE(r[0].Logged(QStringLiteral("error"))) << r[0].Log();
       }},
      // ---- FRAMEHEX ----
      {"FRAMEHEX",
       "a width of 0 or less gives one column at pos x; a height of 0 one hex a column",
       {Edges1Hex(QStringLiteral("0,0,0,6,1,N")), Edges1Hex(QStringLiteral("6,0,-6,6,1,N")),
        Edges1Hex(QStringLiteral("0,0,6,0,1,N"))},
       [](const QList<TClaimRun>& r) {
         // A hex of side 1 is 1.732 high, so 6 / 1.732 = 3.46 leaves room for three in the one
         // column.
         EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("n=3"))) << r[0].Log();
         // The second centre is one and a half hexes down, at 2.598. The frame is 2 by 2 about
         // that centre, so its top is at 2.598 - 1 = 1.598.
         EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("0,1.59807621135332,2,2"))) << r[0].Log();
         // The x of 6 is pos x itself: a width of -6 does not move the column to the left.
         EXPECT_TRUE(r[1].LoggedLine(QStringLiteral("6,1.59807621135332,2,2"))) << r[1].Log();
         // Three columns of one hex: the second one, shifted, beside the first.
         EXPECT_TRUE(r[2].LoggedLine(QStringLiteral("n=3"))) << r[2].Log();
         // Columns are 1.5 apart, hence x 1.5. The second is shifted down half a hex, so its
         // centre is at 0.866 + 0.866 = 1.732 and its top at 0.732.
         EXPECT_TRUE(r[2].LoggedLine(QStringLiteral("1.5,0.732050807568877,2,2"))) << r[2].Log();
       }},
      {"FRAMEHEX",
       "a hex larger than the area makes one frame; one too small for 100000 frames is refused",
       {Edges1Hex(QStringLiteral("0,0,6,6,99999,N")), Edges1Hex(QStringLiteral("0,0,6,6,0.01,N"))},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("n=1"))) << r[0].Log();
         // With a side of 0.01 the columns are 0.015 apart and the rows 0.0173, which makes about
         // 400 columns of 346 hexes, some 138000 frames and so past the limit. The helper returns
         // a check, which is called at once on this run.
         ClaimLabelsRefused({QStringLiteral("FRAMEHEX would make more than 100000 frames, none made")})(r[1]);
       }},
      {"FRAMEHEX",
       "zoom 0 makes frames of no size at the centres; zoom y left out is zoom x, empty 100",
       {Edges1Hex(QStringLiteral("0,0,6,6,1,N,0")), Edges1Hex(QStringLiteral("0,0,6,6,1,N,50")),
        Edges1Hex(QStringLiteral("0,0,6,6,1,N,50,"))},
       [](const QList<TClaimRun>& r) {
         // With no size left the frame shrinks to the centre of the first hex, 1 across and half
         // of 1.732 down.
         EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("1,0.866025403784439,0,0"))) << r[0].Log();
         EXPECT_TRUE(r[1].LoggedLine(QStringLiteral("0.5,0.366025403784439,1,1"))) << r[1].Log();
         // The trailing comma makes zoom y empty and not left out. The height then stays 2 and the
         // top is at 0.866 - 1 = -0.134, while the run before it has a height of 1 and its top at
         // 0.366.
         EXPECT_TRUE(r[2].LoggedLine(QStringLiteral("0.5,-0.133974596215561,1,2"))) << r[2].Log();
       }},
      {"FRAMEHEX",
       "a scale of 0 or less is refused; scale y left out is scale x, empty 100",
       {Edges1Hex(QStringLiteral("0,0,6,6,1,N,100,100,0")), Edges1Hex(QStringLiteral("0,0,6,6,1,N,100,100,100,-5")),
        Edges1Hex(QStringLiteral("0,0,6,6,1,N,100,100,50")), Edges1Hex(QStringLiteral("0,0,6,6,1,N,100,100,50,"))},
       [](const QList<TClaimRun>& r) {
         // Run 0 has a scale x of 0 and run 1 a scale y of -5 beside a valid scale x, so each of
         // the two is tested by itself.
         for (int i = 0; i < 2; ++i)
           EXPECT_TRUE(r[i].Logged(QStringLiteral("The hex scale must be greater than zero"))) << r[i].Log();
         // The count tells the two readings apart: 36 frames when scale y follows the 50 of scale
         // x, and half as many when the empty scale y counts as 100.
         EXPECT_TRUE(r[2].LoggedLine(QStringLiteral("n=36"))) << r[2].Log();
         EXPECT_TRUE(r[3].LoggedLine(QStringLiteral("n=18"))) << r[3].Log();
       }},
      // ---- FRAMEBOX ----
      {"FRAMEBOX",
       "an area 0 wide or less gives one column at pos x, 0 high one row; zoom 0 frames of no size",
       {Edges1Hex(QStringLiteral("6,0,-6,6,2,2,N"), QStringLiteral("FRAMEBOX")),
        Edges1Hex(QStringLiteral("0,0,6,0,2,2,N"), QStringLiteral("FRAMEBOX")),
        Edges1Hex(QStringLiteral("0,0,6,6,2,2,N,0"), QStringLiteral("FRAMEBOX"))},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("n=3"))) << r[0].Log();
         // Three boxes 2 high fit into 6, and the second stands at y 2, still at the pos x of 6.
         // In the next run, with a height of 0, the same happens along a row and the second box is
         // at 2,0.
         EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("6,2,2,2"))) << r[0].Log();
         EXPECT_TRUE(r[1].LoggedLine(QStringLiteral("n=3"))) << r[1].Log();
         EXPECT_TRUE(r[1].LoggedLine(QStringLiteral("2,0,2,2"))) << r[1].Log();
         EXPECT_TRUE(r[2].LoggedLine(QStringLiteral("1,1,0,0"))) << r[2].Log();
       }},
      {"FRAMEBOX",
       "frames so small that more than 100000 would be made are refused",
       {Edges1Hex(QStringLiteral("0,0,6,6,0.001,0.001,N"), QStringLiteral("FRAMEBOX"))},
       [](const QList<TClaimRun>& r) {
         // Boxes of 0.001 in an area of 6 by 6 would be 6000 by 6000, or 36 million frames.
         ClaimLabelsRefused({QStringLiteral("FRAMEBOX would make more than 100000 frames, none made")})(r[0]);
       }},
      // ---- POLYGON ----
      {"POLYGON",
       "2 sides draw a single line, 1 or less nothing; zoom 0 nothing, a negative zoom as large as positive",
       {QStringLiteral("CARDSIZE=3,3\nDPI=30\nBORDER=NONE\nCARDS=6\n"
                       "POLYGON=1,0.5,0.5,2,2,2,0,#C0392B,#1E8449,0.1\nPOLYGON=2,0.5,0.5,2,2,1,0,#C0392B,#1E8449,0.1\n"
                       "POLYGON=3,0.5,0.5,2,2,0,0,#C0392B,#1E8449,0.1\n"
                       "POLYGON=4,0.5,0.5,2,2,6,0,#C0392B,#1E8449,0.1,1,6,0\n"
                       "POLYGON=5,0.5,0.5,2,2,6,0,#C0392B,#1E8449,0.1,1,6,-50\n"
                       "POLYGON=6,0.5,0.5,2,2,6,0,#C0392B,#1E8449,0.1,1,6,50\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_EQ(r[0].Cards().size(), 6) << r[0].Log();
         // With two sides the shape folds into a line one pixel wide. The 2 cm box is about 23
         // pixels high, so more than 15 means the line runs through most of it.
         const QRect line = ClaimInkBounds(r[0].Card(1));
         EXPECT_EQ(line.width(), 1) << r[0].Log();
         EXPECT_GT(line.height(), 15) << r[0].Log();
         // These cards have 1 side, 0 sides, and 6 sides at zoom 0.
         for (int n : {2, 3, 4}) EXPECT_TRUE(ClaimInkBounds(r[0].Card(n)).isEmpty()) << "card " << n;
         // Only the sizes of the ink are compared for the zooms -50 and 50, so nothing is claimed
         // about which way round the polygon is drawn. The next line keeps two blank cards from
         // passing as equal.
         EXPECT_EQ(ClaimInkBounds(r[0].Card(5)).size(), ClaimInkBounds(r[0].Card(6)).size());
         EXPECT_FALSE(ClaimInkBounds(r[0].Card(6)).isEmpty());
       }},
      {"POLYGON",
       "a side outside 1 to the number of sides counts round again: 0 is the last, 7 of six the first",
       {QStringLiteral(
           "CARDSIZE=3,3\nDPI=30\nBORDER=NONE\nCARDS=4\n"
           "POLYGON=1,0.5,0.5,2,2,6,0,#C0392B,#1E8449,0.1,0,0\nPOLYGON=2,0.5,0.5,2,2,6,0,#C0392B,#1E8449,0.1,6,6\n"
           "POLYGON=3,0.5,0.5,2,2,6,0,#C0392B,#1E8449,0.1,7,7\nPOLYGON=4,0.5,0.5,2,2,6,0,#C0392B,#1E8449,0.1,1,1\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_EQ(r[0].Cards().size(), 4) << r[0].Log();
         // The last two numbers are the first and last side to draw. With six sides 0 goes back to
         // 6 and 7 goes on to 1, and the later check that cards 1 and 3 differ shows that the side
         // number matters at all.
         EXPECT_EQ(r[0].Card(1), r[0].Card(2));
         EXPECT_EQ(r[0].Card(3), r[0].Card(4));
         EXPECT_NE(r[0].Card(1), r[0].Card(3));
         EXPECT_FALSE(ClaimInkBounds(r[0].Card(1)).isEmpty());
       }},
      // ---- ROUNDRECT ----
      {"ROUNDRECT",
       "a negative roundness counts as positive; a factor below 1 or a radius past half the box rounds to half "
       "the box; a radius of 0 gives square corners",
       {QStringLiteral(
           "CARDSIZE=3,3\nDPI=30\nBORDER=NONE\nCARDS=9\n"
           "ROUNDRECT=1,0.5,0.5,2,2,#C0392B,#1E8449,0.1,0.5,0.5,F\nROUNDRECT=2,0.5,0.5,2,2,#C0392B,#1E8449,0.1,0.1,-0."
           "5,F\n"
           "ROUNDRECT=3,0.5,0.5,2,2,#C0392B,#1E8449,0.1,3,3,F\nROUNDRECT=4,0.5,0.5,2,2,#C0392B,#1E8449,0.1,-3,-3,F\n"
           "ROUNDRECT=5,0.5,0.5,2,2,#C0392B,#1E8449,0.1,0.5,0.5,R\n"
           "ROUNDRECT=6,0.5,0.5,2,2,#C0392B,#1E8449,0.1,-0.5,-0.5,R\n"
           "ROUNDRECT=7,0.5,0.5,2,2,#C0392B,#1E8449,0.1,1,1,R\nROUNDRECT=8,0.5,0.5,2,2,#C0392B,#1E8449,0.1,5,5,R\n"
           "ROUNDRECT=9,0.5,0.5,2,2,#C0392B,#1E8449,0.1,0,0,R\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_EQ(r[0].Cards().size(), 9) << r[0].Log();
         // Cards 1 to 4 use the factor flag F. Factors of 0.5 and of 0.1 with -0.5 both end at
         // half the box; 3 and -3 are above 1 in size and have to round less, so card 3 differs
         // from card 1.
         EXPECT_EQ(r[0].Card(1), r[0].Card(2));
         EXPECT_EQ(r[0].Card(3), r[0].Card(4));
         EXPECT_NE(r[0].Card(1), r[0].Card(3));
         EXPECT_EQ(r[0].Card(5), r[0].Card(6));
         // With R the numbers are radii in centimetres. Half of the 2 cm box is 1, so 5 is held to
         // 1, while the 0.5 of card 5 still looks different.
         EXPECT_EQ(r[0].Card(7), r[0].Card(8));
         EXPECT_NE(r[0].Card(5), r[0].Card(7));
         // The box's top left corner (0.5 cm in): ink only with square corners.
         const QRect ink = ClaimInkBounds(r[0].Card(9));
         EXPECT_NE(r[0].Card(9).pixel(ink.topLeft()) & 0xFFFFFF, kClaimWhite);
         EXPECT_EQ(r[0].Card(7).pixel(ink.topLeft()) & 0xFFFFFF, kClaimWhite);
       }},
      // ---- FRAMETRANS ----
      {"FRAMETRANS",
       "an empty offset counts 0; the flag is read in either case; a root not in a name keeps the name",
       {Edges1Trans(QStringLiteral("a*,,1,,,,,a"), QStringLiteral("[t1]=COOFRAME(t1)\nLOG=1,,\"[t1]\"\n")),
        Edges1Trans(QStringLiteral("a*,1,,,,,,a"), QStringLiteral("[t1]=COOFRAME(t1)\nLOG=1,,\"[t1]\"\n")),
        Edges1Trans(QStringLiteral("a*,1,1,-0.5,-0.5,c,,a"), QStringLiteral("[t1]=COOFRAME(t1)\nLOG=1,,\"[t1]\"\n")),
        Edges1Trans(QStringLiteral("a*,3,3,0,0,S,0,x"),
                    QStringLiteral("[n]=FRAMECOUNT(a*)\n[m]=FRAMECOUNT(t*)\nLOG=1,,\"[n] [m]\"\n"))},
       [](const QList<TClaimRun>& r) {
         // a1 starts at 0,0 and is 1 by 1, so an empty x offset with 1 for y gives 0,1, and the
         // other way round 1,0. The empty size changes leave it 1 by 1.
         EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("0,1,1,1"))) << r[0].Log();
         EXPECT_TRUE(r[1].LoggedLine(QStringLiteral("1,0,1,1"))) << r[1].Log();
         // C: moved by 1, half a centimetre smaller about the centre.
         EXPECT_TRUE(r[2].LoggedLine(QStringLiteral("1.25,1.25,0.5,0.5"))) << r[2].Log();
         // The script writes the flag as a small c; had it been refused, an error would be in the
         // log.
         EXPECT_FALSE(r[2].Logged(QStringLiteral("error"))) << r[2].Log();
         // The root x is not in a1 or a2, so the two copies keep those names: a* then counts four
         // frames, the two first ones and the two copies, and t* counts none.
         EXPECT_TRUE(r[3].LoggedLine(QStringLiteral("4 0"))) << r[3].Log();
       }},
      // ---- RTFFILE ----
      {"RTFFILE",
       "a missing file is an error; a box of 0 or less draws nothing; alpha below 1 nothing, above 100 as 100",
       {QStringLiteral("CARDSIZE=3,3\nDPI=30\nBORDER=NONE\nCARDS=7\nRTFFILE=1,absent.rtf,0.5,0.5,2,2,#C0392B\n"
                       "RTFFILE=2,media/RTFFILE-rules.rtf,0.5,0.5,0,2,#C0392B\n"
                       "RTFFILE=3,media/RTFFILE-rules.rtf,0.5,0.5,2,-1,#C0392B\n"
                       "RTFFILE=4,media/RTFFILE-rules.rtf,0.5,0.5,2,2,#C0392B,0,,0.5\n"
                       "RTFFILE=5,media/RTFFILE-rules.rtf,0.5,0.5,2,2,#C0392B,0,,-5\n"
                       "RTFFILE=6,media/RTFFILE-rules.rtf,0.5,0.5,2,2,#C0392B,0,,250\n"
                       "RTFFILE=7,media/RTFFILE-rules.rtf,0.5,0.5,2,2,#C0392B,0,,100\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_EQ(r[0].Cards().size(), 7) << r[0].Log();
         // The missing file is on card 1 of the same run that has to draw cards 6 and 7, so this
         // also shows that the error does not stop the other cards.
         EXPECT_TRUE(
             Edges1LoggedBoth(r[0], QStringLiteral("error"), QStringLiteral("Missing RTF text file <absent.rtf>")))
             << r[0].Log();
         EXPECT_TRUE(r[0].Logged(QStringLiteral("element's width equal to zero"))) << r[0].Log();
         // The blank cards are, in order, the missing file, a width of 0, a height of -1, an alpha
         // of 0.5 and an alpha of -5.
         for (int n = 1; n <= 5; ++n) EXPECT_TRUE(ClaimInkBounds(r[0].Card(n)).isEmpty()) << "card " << n;
         EXPECT_EQ(r[0].Card(6), r[0].Card(7));
         // The box is about 23 pixels a side, some 550 in all; more than 200 red ones show the
         // background while leaving plenty of room for the text.
         EXPECT_GT(ClaimColourCount(r[0].Card(7), kClaimRed), 200);
       }},
      // ---- COPY ----
      {"COPY",
       "a box 0 or less wide, or far larger than the card, copies nothing; a place 0 wide pastes nothing",
       {QStringLiteral("CARDSIZE=3,3\nDPI=30\nBORDER=NONE\nCARDS=1\nRECTANGLE=1,0,0,1,1,#C0392B\n"
                       "COPY=1,0,0,-1,1,1.5,1.5,1,1\n"),
        QStringLiteral("CARDSIZE=3,3\nDPI=30\nBORDER=NONE\nCARDS=1\nRECTANGLE=1,0,0,1,1,#C0392B\n"
                       "COPY=1,0,0,99999,1,1.5,1.5,1,1\n"),
        QStringLiteral("CARDSIZE=3,3\nDPI=30\nBORDER=NONE\nCARDS=1\nRECTANGLE=1,0,0,1,1,#C0392B\n"
                       "COPY=1,0,0,1,1,1.5,1.5,0,1\n"),
        QStringLiteral("CARDSIZE=3,3\nDPI=30\nBORDER=NONE\nCARDS=1\nRECTANGLE=1,0,0,1,1,#C0392B\n")},
       [](const QList<TClaimRun>& r) {
         for (int i = 0; i < 2; ++i)
           EXPECT_TRUE(r[i].Logged(QStringLiteral("Copy area has no size or is too large"))) << r[i].Log();
         EXPECT_TRUE(r[2].Logged(QStringLiteral("element's width equal to zero"))) << r[2].Log();
         // Here the source box is valid and the place to paste has no width, so the message about
         // the copy area must not appear. This keeps the two refusals apart.
         EXPECT_FALSE(r[2].Logged(QStringLiteral("Copy area has no size"))) << r[2].Log();
         // Run 3 has the rectangle but no COPY line. Matching it shows that nothing was pasted and
         // also that the rectangle itself was left as it was.
         for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i].Card(1), r[3].Card(1)) << r[i].Log();
       }},
  };
}

}  // namespace

TEST(Edges1Claims, WhatThePagesSayAtTheEdges) {
  // The scripts name these files by the path media/..., so they are handed over under that same
  // path with the bytes of the help's own copies. A script that uses another picture or text from
  // there needs its name added to this list.
  TClaimFiles media;
  for (const char* name : {"ICON-coin.png", "ICON-gem.png", "RTFFILE-rules.rtf"})
    media.append({QStringLiteral("media/") + QLatin1String(name),
                  ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/") + QLatin1String(name)))});
  // The media files are shared by all groups, while the HTML pages travel with the groups that
  // list them. The scratch folder has a name of its own, to keep it apart from those of other
  // tests.
  CheckClaimGroups(Edges1Groups(), FreshScratchFolder(QStringLiteral("edges1_groups")), media);
}
