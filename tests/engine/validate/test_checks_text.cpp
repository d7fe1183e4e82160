/*
 * Checks the directives that place text and choose fonts, both for their messages and for what
 * they leave on the deck. A FONT line updates the LastFont fields of the script one by one, so an
 * error in one parameter does not keep the others from being stored. Families that are not
 * installed are gathered in MissingFonts and reported as warnings. Their expected texts ask the
 * font catalog for the substitute, because that depends on the machine running the tests.
 */
#include "ChecksFixture.h"
#include "foundation/u_FontCatalog.h"

using plyvane::test::ChecksTest;

// TEXT needs at least six parameters and is refused with sixteen. The range is counted even when a
// later parameter is wrong, so 1-5 still gives a deck size of 5. ON/OFF values of TEXTLIMIT are
// quoted in upper case, as <YES>, but alignments and FONTALIAS values as typed.
TEST_F(ChecksTest, TextParametersAndCounts) {
  RunCases({
      {{"TEXT=1,a,0,0,1"}, {WrongDirective("TEXT", "TEXT=1,a,0,0,1")}},
      {{"TEXT=1,a,0,0,1,1,left,top,0,100,1,1,{0},1,1,9"},
       {WrongDirective("TEXT", "TEXT=1,a,0,0,1,1,left,top,0,100,1,1,{0},1,1,9")}},
      {{"FONTALIAS=1,ON,x"}, {WrongDirective("FONTALIAS", "FONTALIAS=1,ON,x")}},
      {{"TEXTLIMIT=1,ON,ON,ON"}, {WrongDirective("TEXTLIMIT", "TEXTLIMIT=1,ON,ON,ON")}},
      {{"TEXT=1-5,Hello,0,0,1,1,,center,"},
       {"1: Invalid alignment <>, only LEFT/CENTER/RIGHT are accepted"},
       [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 5); }},
      {{"TEXT=1,a,0,0,1,1,left|RIGHT,wwTop|Center"}, {}},
      {{"TEXT=1,a,0,0,1,1,middle,up"},
       {"1: Invalid alignment <middle>, only LEFT/CENTER/RIGHT are accepted",
        "1: Invalid alignment <up>, only TOP/CENTER/BOTTOM/WORDWRAP/CHARWRAP/WWTOP/WWCENTER/WWBOTTOM are accepted"}},
      {{"TEXT=1,a,0,0,0,1"}, {"1: Warning - element's width equal to zero"}},
      {{"TEXT=1,a,0,0,0%,{0}"}, {}},
      // TEXT skips an empty alpha; TEXTFONT checks it.
      {{"TEXT=1,a,0,0,1,1,left,top,,"}, {}},
      {{"TEXTFONT=1,a,0,0,1,1,left,top,,"}, {"1: Invalid expression <>"}},
      {{"TEXTFONT=1,a,0,0,1,1,left,top,0,100,Arial,{s},{st},#FF0000,#000000,,,,,,"}, {}},
      {{"TEXTFONT=1,a,0,0,1,1,left,top,0,100,Arial,1x,bk|i,#FF0000"},
       {"1: Invalid size <1x>", "1: Invalid style (B/I/U/S/T/N/C/R/H/Q/E/Z/F/V/P/O/D/G/A/X/Y/L/M) <bk|i>"}},
      {{"TEXTLIMIT=1,on,off"}, {}},
      {{"TEXTLIMIT=1,yes,"},
       {"1: Invalid flag for text <YES>, only ON/OFF are accepted",
        "1: Invalid flag for HTML <>, only ON/OFF are accepted"}},
      {{"FONTALIAS=1,maybe"}, {"1: Invalid font aliasing value <maybe>, only ON/OFF are accepted"}},
  });
}

// A font of size 0 has no letters to draw: a size written as 0 is refused,
// alone or as an item of a sequence; one a label or expression gives is not.
TEST_F(ChecksTest, FontSizeOfZeroIsRefused) {
  // The first row shows that a refused size leaves the 20 stored by the line before. In a sequence
  // one zero is enough, and 12|0 is quoted whole. Here 0% is refused too, unlike an element's
  // width, where 0% gives no warning.
  RunCases({
      {{"FONT=Arial,20,,#000000", "FONT=Arial,0,,#000000"},
       {"2: Invalid font size, it cannot be 0 <0>"},
       [](const TDeck& d) { EXPECT_EQ(d.Script.LastFontSize, 20); }},
      {{"FONT=Arial,0.0,,#000000"}, {"1: Invalid font size, it cannot be 0 <0.0>"}},
      {{"FONT=Arial,12|0,,#000000"}, {"1: Invalid font size, it cannot be 0 <12|0>"}},
      {{"FONTRANGE=1,Arial,0%,,#000000"}, {"1: Invalid font size, it cannot be 0 <0%>"}},
      {{"TEXTFONT=1,a,0,0,1,1,left,top,0,100,Arial,0,,#FF0000"}, {"1: Invalid font size, it cannot be 0 <0>"}},
      {{"FONT=Arial,0.5,,#000000"}, {}},
      {{"FONT=Arial,{0},,#000000"}, {}},
  });
}

// TYPOGRAPHY: a switch for the text lines and one for the HTML lines.
TEST_F(ChecksTest, TypographyTakesOnOffSwitchesForTextAndHtml) {
  // The range may be empty, but its comma must stay. The flag for HTML may be left out, yet once
  // its comma is written an empty value is an error.
  RunCases({
      {{"TYPOGRAPHY=1,ON"}, {}},
      {{"TYPOGRAPHY=,on,OFF"}, {}},
      {{"TYPOGRAPHY=2-5,OFF,ON"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 5); }},
      {{"TYPOGRAPHY=1,curly"}, {"1: Invalid typography flag for text <CURLY>, only ON/OFF are accepted"}},
      {{"TYPOGRAPHY=1,ON,"}, {"1: Invalid typography flag for HTML <>, only ON/OFF are accepted"}},
      {{"TYPOGRAPHY=1"}, {WrongDirective("TYPOGRAPHY", "TYPOGRAPHY=1")}},
      {{"TYPOGRAPHY=1,ON,ON,ON"}, {WrongDirective("TYPOGRAPHY", "TYPOGRAPHY=1,ON,ON,ON")}},
      {{"TYPOGRAPHY=x-,ON"}, {"1: Wrong range <x->"}},
  });
}

// The parameters after the two colours are not accepted in any number: one or three more are
// refused, and five are read. Of those, 1% and {3} are fine, but a sequence such as 1|2 is not.
TEST_F(ChecksTest, FontStoresTheLastFontOfTheScript) {
  RunCases({
      {{"FONT=Arial,14,B,#FF0000,#00FF00"},
       {},
       [](const TDeck& d) {
         EXPECT_EQ(d.Script.LastFontName, "Arial");  // installed through its metric alias
         EXPECT_EQ(d.Script.LastFontSize, 14);
         EXPECT_EQ(d.Script.LastFontColor, RGBColor(255, 0, 0));
         EXPECT_EQ(d.Script.LastFontBackColor, RGBColor(0, 255, 0));
       }},
      {{"FONT=DejaVu Sans,12.5,,#000000"},
       {},
       [](const TDeck& d) {
         EXPECT_EQ(d.Script.LastFontName, "DejaVu Sans");
         // 12.5 is a valid size for drawing but no whole number, so it is not stored and 10
         // remains.
         EXPECT_EQ(d.Script.LastFontSize, 10);
       }},
      {{"FONT={f},{12},{b},#000000"},
       {},
       [](const TDeck& d) {
         EXPECT_EQ(d.Script.LastFontName, "{f}");
         // An expression is accepted but not worked out at this point, so {12} also leaves 10,
         // while the name is kept with its braces.
         EXPECT_EQ(d.Script.LastFontSize, 10);
       }},
      {{"FONT=Arial,20,,#000000", "FONT=Arial,1x,|,#0000FF"},
       {"2: Invalid size <1x>", "2: Invalid style (B/I/U/S/T/N/C/R/H/Q/E/Z/F/V/P/O/D/G/A/X/Y/L/M) <|>"},
       [](const TDeck& d) {
         // The bad size keeps the 20 of the first line, but the colour of the same line is still
         // taken over.
         EXPECT_EQ(d.Script.LastFontSize, 20);
         EXPECT_EQ(d.Script.LastFontColor, RGBColor(0, 0, 255));
       }},
      {{"FONT=Arial,10,,#000000,#FFFFFF,1"}, {WrongDirective("FONT", "FONT=Arial,10,,#000000,#FFFFFF,1")}},
      {{"FONT=Arial,10,,#000000,#FFFFFF,1,1,1"}, {WrongDirective("FONT", "FONT=Arial,10,,#000000,#FFFFFF,1,1,1")}},
      {{"FONT=Arial,10,,#000000,#FFFFFF,1%,1|2,{3},x,1"}, {"1: Invalid expression <1|2>", "1: Invalid expression <x>"}},
  });
}

TEST_F(ChecksTest, UnknownFontIsReportedPerLineAndListedOnce) {
  // A FONT line with an unknown family is kept: a warning names the family
  // fontconfig draws in its place.
  auto fontWarning = [](const char* line, const char* name, const char* mapped) {
    // The quoted name and the one looked up are passed separately because they can differ: for
    // Arial|Papyrus the message quotes the sequence and the substitute is that of Papyrus.
    return QString::fromLatin1(line) + QStringLiteral(": Unknown font <") + QLatin1String(name) +
           QStringLiteral(">, using <") + ClosestInstalledFamily(QLatin1String(mapped)) + u'>';
  };
  RunCases({
      {{"FONT=Arial,12,,#000000", "FONT=Wingdings Pro,14,,#000000", "FONT=wingdings pro,16,,#FF0000"},
       {fontWarning("2", "Wingdings Pro", "Wingdings Pro"), fontWarning("3", "wingdings pro", "wingdings pro")},
       [](const TDeck& d) {
         // The two spellings count as one family, listed as first written, although each line gets
         // its own warning.
         EXPECT_EQ(d.MissingFonts.ToQStringList(), QStringList{"Wingdings Pro"});
         EXPECT_EQ(d.Script.LastFontName, "Arial");  // a missing font leaves the name
         EXPECT_EQ(d.Script.LastFontSize, 16);       // but not the size
         EXPECT_EQ(d.Script.LastFontColor, RGBColor(255, 0, 0));  // nor the colour
         EXPECT_EQ(d.Lines[1].left(1), "F");                   // the line stays
       }},
      {{"TEXTFONT=1,a,0,0,1,1,left,top,0,100,Comic"},
       {"1: Unknown font <Comic>, using <" + ClosestInstalledFamily("Comic") + ">"}},
      // FONTCHANGE maps only the lines below it.
      {{"FONT=Comic,10,,#000000", "FONTCHANGE=Comic,DejaVu Sans", "FONT=Comic,10,,#000000"},
       {fontWarning("1", "Comic", "Comic")},
       [](const TDeck& d) { EXPECT_EQ(d.Script.LastFontName, "Comic"); }},
      {{"FONTCHANGE=Comic,Papyrus", "FONT=Comic,10,,#000000"},
       {"1: Unknown font <Papyrus>", fontWarning("2", "Comic", "Comic")},
       [](const TDeck& d) {
         EXPECT_EQ(d.MissingFonts.ToQStringList(), (QStringList{"Papyrus", "Comic"}));
       }},
      // FONTRANGE warns as FONT does, and keeps its line.
      {{"FONTRANGE=1,Arial|Papyrus,10,B|I,#000000"},
       {fontWarning("1", "Arial|Papyrus", "Papyrus")},
       [](const TDeck& d) { EXPECT_EQ(d.MissingFonts.ToQStringList(), QStringList{"Arial|Papyrus"}); }},
      {{"FONTRANGE=1,{f},{10},B|Q|k,#000000"},
       {fontWarning("1", "{f}", "{f}"), "1: Invalid size <{10}>",
        "1: Invalid style (B/I/U/S/T/N/C/R/H/Q/E/Z/F/V/P/O/D/G/A/X/Y/L/M) <B|Q|k>"}},
      {{"FONTRANGE=1,Arial,10,B,#000000,#FFFFFF,1"},
       {WrongDirective("FONTRANGE", "FONTRANGE=1,Arial,10,B,#000000,#FFFFFF,1")}},
  });
}

TEST_F(ChecksTest, EllipsisStyleLetter) {
  // Has no line number and ends in the opening "<", so each case adds its own line in front and
  // the refused letters behind.
  const char* style = "Invalid style (B/I/U/S/T/N/C/R/H/Q/E/Z/F/V/P/O/D/G/A/X/Y/L/M) <";
  // One unknown letter refuses the whole parameter: M is fine in MJ, yet the message quotes both
  // letters. The same goes for a sequence, where W makes M|W fail.
  RunCases({
      // M is a style letter of every directive that takes the font's style.
      {{"FONT=Arial,12,M,#000000", "FONT=Arial,12,bm,#000000"}, {}},
      {{"FONTRANGE=1,Arial,12,TM|M,#000000"}, {}},
      {{"TEXTFONT=1,a,0,0,1,1,left,wordwrap,0,100,Arial,12,FM,#000000"}, {}},
      {{"FLAGS=1,FONT,M"}, {}},
      // The letters around it are still refused.
      {{"FONT=Arial,12,MJ,#000000"}, {QStringLiteral("1: ") + style + "MJ>"}},
      {{"FONT=Arial,12,,#000000", "FONTRANGE=1,Arial,12,M|W,#000000"}, {QStringLiteral("2: ") + style + "M|W>"}},
  });
}

TEST_F(ChecksTest, FontWeightsFollowTheStyleLetters) {
  // Begins with the ">" that closes the quoted style, which includes its letters and the colon, as
  // in <B:heavy>.
  const QString weight =
      QStringLiteral(">, only thin/extralight/light/regular/medium/semibold/bold/extrabold/black/100-900 are accepted");
  // Numbers need not be full hundreds: 350 passes, while 50 and 1000 lie outside 100-900. Names
  // are read in any case, as SemiBold shows, and a colon with nothing after it is an error. In
  // K:bold the weight is good and the letter is not, so the style message appears. For B|I:50 the
  // whole sequence is quoted although only its second item is wrong.
  RunCases({
      // A weight by name or number after the letters, or alone.
      {{"FONT=Arial,12,B:600,#000000", "FONT=Arial,12,:light,#000000", "FONT=Arial,12,it:SemiBold,#000000",
        "FONT=Arial,12,:350,#000000"},
       {}},
      {{"FONTRANGE=1,Arial,12,:thin|B:black|I,#000000"}, {}},
      {{"TEXTFONT=1,a,0,0,1,1,left,top,0,100,Arial,12,T:medium,#000000"}, {}},
      {{"FONT=Arial,12,{style},#000000"}, {}},
      // Anything else after the ":" is refused, and the letters are still checked.
      {{"FONT=Arial,12,B:heavy,#000000"}, {"1: Invalid font weight <B:heavy" + weight}},
      {{"FONT=Arial,12,B:1000,#000000", "FONT=Arial,12,:,#000000"},
       {"1: Invalid font weight <B:1000" + weight, "2: Invalid font weight <:" + weight}},
      {{"FONT=Arial,12,K:bold,#000000"},
       {"1: Invalid style (B/I/U/S/T/N/C/R/H/Q/E/Z/F/V/P/O/D/G/A/X/Y/L/M) <K:bold>"}},
      {{"FONTRANGE=1,Arial,12,B|I:50,#000000"}, {"1: Invalid font weight <B|I:50" + weight}},
      {{"TEXTFONT=1,a,0,0,1,1,left,top,0,100,Arial,12,T:fat,#000000"}, {"1: Invalid font weight <T:fat" + weight}},
  });
}
