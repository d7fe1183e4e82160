/*
 * Runs HTML and RTF directive lines through the validator and compares the full list of messages,
 * in order, with the expected one. Wrong parameter counts are tried line by line through Validate,
 * while the value checks go through RunCases as tables of lines, messages and an optional look at
 * the deck. Validation has to come before the deck is read, because the range, the renderer mark,
 * the missing fonts and the language are results of it. Most cases use a single line, so their
 * messages start with "1: ".
 */
#include "ChecksFixture.h"
#include "foundation/u_FontCatalog.h"

using plyvane::test::ChecksTest;

TEST_F(ChecksTest, HtmlAndRtfCounts) {
  // Each pair holds the keyword expected in the message and the complete line. Both ends and gaps
  // are covered: HTMLFONT takes 5, 6, 8 and 11 parameters in the cases below, while 4, 7 and 18
  // are refused here. HTMLLANG takes one language, so "en,fr" is one too many.
  const char* wrong[][2] = {
      {"HTMLFILE", "HTMLFILE=1,a.html,0,0,1"},
      {"HTMLFILE", "HTMLFILE=1,a.html,0,0,1,1,#FFFFFF,0,T,100,x"},
      {"RTFFILE", "RTFFILE=1,a.rtf,0,0,1"},
      {"RTFTEXT", "RTFTEXT=1,a,0,0,1,1,#FFFFFF,0,T,100,x"},
      {"HTMLTEXT", "HTMLTEXT=1,a,0,0,1,1,#FFFFFF,0,T,100,f1,f2,<br>,100,100,x"},
      {"HTMLFONT", "HTMLFONT=a,Arial,12,B"},
      {"HTMLFONT", "HTMLFONT=a,Arial,12,B,#000000,LEFT,1"},
      {"HTMLFONT", "HTMLFONT=a,Arial,12,B,#000000,LEFT,1,1,1,#000000,#000000,1,1,#000000,1,0,css,x"},
      {"HTMLBORDER", "HTMLBORDER=a,NONE,#000000"},
      {"HTMLBORDER", "HTMLBORDER=a,NONE,#000000,1,0,0,0,0,0,#000000,100,0,0,x"},
      {"HTMLMARGINS", "HTMLMARGINS=a,0,0,0,0,TOP,100,0,0,100,100,0,x"},
      {"HTMLFONTSTEP", "HTMLFONTSTEP=1,1,0,8,x"},
      {"HTMLIMAGE", "HTMLIMAGE=1,(a),a.png,1"},
      {"HTMLKEY", "HTMLKEY=1,a,b,c,C,d,e,f,x"},
      {"HTMLLANG", "HTMLLANG=en,fr"},
  };
  for (const auto& w : wrong) {
    const QString line = QString::fromLatin1(w[1]);
    // Comparing with a list of one entry also proves that no parameter message follows the refusal
    // by count.
    EXPECT_EQ(Validate(QStringList{line}), QStringList{WrongDirective(w[0], line)}) << w[1];
  }
  // A line refused by its count sets no text-renderer mark.
  Validate(QStringList{"RTFFILE=1,a.rtf,0,0,1"});
  // The loop above ends with HTMLLANG, which says nothing about this mark, so the RTFFILE line is
  // validated once more just before the check. The mark may be set only after the count has been
  // accepted.
  EXPECT_FALSE(deck->Script.UsesTextRenderer);
}

TEST_F(ChecksTest, HtmlAndRtfParameters) {
  // The permitted flags depend on the keyword: K is refused by HTMLFILE but accepted by HTMLTEXT,
  // and A is refused by RTFTEXT although HTMLFILE takes it. Lower case is accepted. In the last
  // case parameters 14 and 15 are both zz and give no message, so they are not checked as
  // expressions.
  RunCases({
      // No file is looked for; the deck is marked as using a text renderer.
      {{"HTMLFILE=1-4,missing.html,0,0,100%,100%,#FFFFFF,0,thvaei248rbwocn,100"},
       {},
       [](const TDeck& d) {
         EXPECT_TRUE(d.Script.UsesTextRenderer);
         // The highest card of the range 1-4 counts, even though the named file does not exist.
         EXPECT_EQ(d.Script.DeckSize, 4);
       }},
      {{"HTMLFILE=1,a.html,0,0,1,1,#FFFFFF,0,K"},
       {"1: Invalid HTMLFILE flags <K>, only T/H/V/A/E/I/2/4/8/R/B/W/O/C/N are accepted"}},
      {{"HTMLTEXT=1,<b>a</b>,0,0,1,1,#FFFFFF,0,K"}, {}},
      {{"HTMLTEXT=1,a,0,0,1,1,#FFFFFF,0,X!"},
       {"1: Invalid HTMLTEXT flags <X!>, only "
        "T/H/V/A/E/I/K/2/4/8/R/B/F/M/S/L/W/O/C/N/Z/X/Q/Y/P/J/G/U/D are accepted"}},
      {{"RTFTEXT=1,a,0,0,1,1,#FFFFFF,0,A"}, {"1: Invalid RTFTEXT flags <A>, only T/H/V are accepted"}},
      {{"RTFFILE=1,a.rtf,x,0,1,1,nope,zz,T,"},
       {"1: Invalid expression <x>", "1: Invalid color <nope>", "1: Invalid expression <zz>",
        "1: Invalid expression <>"}},
      {{"HTMLTEXT=1,a,0,0,0,1"}, {"1: Warning - element's width equal to zero"}},
      // The alpha is checked also when empty; the angle is an expression sequence.
      {{"HTMLTEXT=1,a,0,0,1,1,#FFFFFF,0|90,,"}, {"1: Invalid expression <>"}},
      {{"HTMLTEXT=1,a,0,0,1,1,#FFFFFF,0,,100,x,y,<p>,zz,zz"}, {}},
  });
}

TEST_F(ChecksTest, HtmlStyleParameters) {
  // Whether an empty value passes depends on the parameter: HTMLFONT takes an empty alignment, but
  // an empty border or margin is refused with "<>". Borders are quoted in capitals (WAVY),
  // alignments as written (middle). The Nofont line gives six messages, one each for parameters 2,
  // 3, 4, 6, 7 and 8, and its font name is also recorded in MissingFonts. Parameter 11 of HTMLFONT
  // takes a plain colour, so the gradient angle in #00FF00@90 makes it invalid.
  RunCases({
      {{"HTMLFONT=t,Arial,12,bi,#000000,"}, {}},
      {{"HTMLFONT=t,Nofont,1x,BQ,#000000,middle,xa,xb"},
       {"1: Unknown font <Nofont>, using <" + ClosestInstalledFamily("Nofont") + ">", "1: Invalid size <1x>",
        "1: Invalid style (B/I/U/S/O/N/R/C/T/A/M/D/L/G/E/J/H/Y/Z/K/W/V/F/X/P/1/2) <BQ>",
        "1: Invalid alignment <middle>, only LEFT/CENTER/RIGHT/JUSTIFY are accepted", "1: Invalid expression <xa>",
        "1: Invalid expression <xb>"},
       [](const TDeck& d) { EXPECT_GE(d.MissingFonts.IndexOf(QStringLiteral("Nofont")), 0); }},
      {{"HTMLFONT=t,Arial,12,,#000000,,,,,,#00FF00@90"}, {"1: Invalid color <#00FF00@90>"}},
      {{"HTMLBORDER=t,rectangle|dotted,#000000,1"}, {}},
      {{"HTMLBORDER=t,,#000000,1"},
       {"1: Invalid HTML border <>, only "
        "RECTANGLE/DOTTED/DASHED/DOUBLE/GROOVE/RIDGE/INSET/OUTSET/NONE are accepted"}},
      {{"HTMLBORDER=t,wavy,red#,x,0,y,0,0,z,#000000,q,xh,xi"},
       {"1: Invalid HTML border <WAVY>, only RECTANGLE/DOTTED/DASHED/DOUBLE/GROOVE/RIDGE/INSET/OUTSET/NONE are "
        "accepted",
        "1: Invalid color <red#>", "1: Invalid thickness <x>", "1: Invalid margin <y>",
        "1: Invalid corner rounding <z>", "1: Invalid expression <q>", "1: Invalid min. height <xh>",
        "1: Invalid max. height <xi>"}},
      {{"HTMLMARGINS=t,0,,0,0,top|CENTER,100,1,1"}, {"1: Invalid margin <>"}},
      {{"HTMLMARGINS=t,0,0,0,0,middle,x,y,z,xa,xb,xc"},
       {"1: Invalid alignment <middle>, only TOP/CENTER/BOTTOM are accepted", "1: Invalid line spacing <x>",
        "1: Invalid cell width <y>", "1: Invalid cell height <z>", "1: Invalid expression <xa>",
        "1: Invalid expression <xb>", "1: Invalid expression <xc>"}},
      {{"HTMLFONTSTEP=1-3,0.5,x"},
       {"1: Invalid expression <x>"},
       [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 3); }},
      {{"HTMLKEY=1,a,b,,{f}"}, {}},
      {{"HTMLKEY=1,a,b,,X"}, {"1: Invalid HTMLKEY flags (C/R/F/Z/D) <X>"}},
      {{"HTMLLANG=\"fr\""}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.HtmlLanguage, QStringLiteral("fr")); }},
  });
}

TEST_F(ChecksTest, HtmlImageParameters) {
  // A name of blanks counts as empty. The missing file then adds two messages, one for the file
  // and one for the whole image parameter. With the SAVE line those two vanish, but the other
  // parameters are still checked. Q alone is outside the flag list, yet the message quotes the
  // whole text PQ.
  RunCases({
      {{"HTMLIMAGE=1,  ,a.png,1,1"},
       {"1: Image name can't be empty", "1: Missing image file <a.png>", "1: Invalid image <a.png>"}},
      // With a SAVE line anywhere no image file is looked for.
      {{"HTMLIMAGE=1,(a),a.png,1,1,PQ,x,m,0,0,0,y,tag,xp,xq,css", "SAVE=1,x.png"},
       {"1: Invalid HTMLIMAGE flags <PQ>, only P/T/M/B/L/R/E/I/C/D/H/A/X/G/U are accepted", "1: Invalid expression <x>",
        "1: Invalid margin <m>", "1: Invalid expression <y>", "1: Invalid expression <xp>",
        "1: Invalid expression <xq>"}},
  });
}
