// Forms of the language for card designers: a font size per card, family
// lists with fallbacks, colour names written as people write them, pictures
// at their own size, turning about a named point and SVG masks. Each
// table: the new form accepted, today's forms unchanged, nonsense refused
// with its line.
#include "ChecksFixture.h"

using plyvane::test::ChecksTest;

namespace {
const char* const kStyle = "Invalid style (B/I/U/S/T/N/C/R/H/Q/E/Z/F/V/P/O/D/G/A/X/Y/L/M) <";
}

TEST_F(ChecksTest, FontTakesASizeAndAColourPerCard) {
  RunCases({
      // A "|" sequence of sizes; the first stands for the line.
      {{"FONT=Arial,5|7|8,B,#000000"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.LastFontSize, 5); }},
      {{"FONT=Arial,10%|12 + 2|(3*4),,red|navy|#00FF00"}, {}},
      // Today's forms unchanged.
      {{"FONT=Arial,14,B,#000000|#FF0000"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.LastFontSize, 14); }},
      {{"FONT=Arial,{12},,#000000"}, {}},
      // Nonsense refused with its line.
      {{"CARDS=2", "FONT=Arial,5||8,,#000000"}, {"2: Invalid size <5||8>"}},
      {{"FONT=Arial,5|x,,#000000"}, {"1: Invalid size <5|x>"}},
      {{"FONT=Arial,|,,#000000"}, {"1: Invalid size <|>"}},
      {{"FONT=Arial,5|{7},,#000000"}, {"1: Invalid size <5|{7}>"}},
      {{"FONT=Arial,5|7,B|Q,#000000"}, {QStringLiteral("1: ") + kStyle + "B|Q>"}},
  });
}

TEST_F(ChecksTest, FontFamilyListsFallBackToTheFirstInstalledFamily) {
  auto fontWarning = [](const char* line, const char* name, const char* mapped) {
    return QString::fromLatin1(line) + QStringLiteral(": Unknown font <") + QLatin1String(name) +
           QStringLiteral(">, using <") + ClosestInstalledFamily(QLatin1String(mapped)) + u'>';
  };
  RunCases({
      // The first installed family of the list is the line's font.
      {{"FONT=Cinzel;Arial;serif,12,,#000000"},
       {},
       [](const TDeck& d) {
         EXPECT_EQ(d.Script.LastFontName, "Arial");
         EXPECT_TRUE(d.MissingFonts.ToQStringList().isEmpty());
       }},
      {{"FONT=Cinzel; DejaVu Sans ;Arial,12,,#000000"},
       {},
       [](const TDeck& d) { EXPECT_EQ(d.Script.LastFontName, "DejaVu Sans"); }},
      // FONTCHANGE maps each family of the list.
      {{"FONTCHANGE=Cinzel,DejaVu Sans", "FONT=Cinzel;Papyrus,12,,#000000"},
       {},
       [](const TDeck& d) { EXPECT_EQ(d.Script.LastFontName, "DejaVu Sans"); }},
      // Today's forms unchanged: one family, the warning for an unknown one.
      {{"FONT=Arial,12,,#000000"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.LastFontName, "Arial"); }},
      {{"FONT=Cinzel,12,,#000000"}, {fontWarning("1", "Cinzel", "Cinzel")}},
      // FONTRANGE and HTMLFONT follow FONT: a warning, the line kept, and lists.
      {{"FONTRANGE=1,Arial|Papyrus,10,B,#000000"}, {fontWarning("1", "Arial|Papyrus", "Papyrus")}},
      {{"FONTRANGE=1,Cinzel;DejaVu Sans,10,B,#000000"}, {}},
      {{"FONTRANGE=1,Cinzel;Papyrus,10,B,#000000"}, {fontWarning("1", "Cinzel;Papyrus", "Cinzel")}},
      {{"HTMLFONT=t,Cinzel,10,,#000000"}, {fontWarning("1", "Cinzel", "Cinzel")}},
      {{"HTMLFONT=t,Cinzel;DejaVu Sans,10,,#000000"}, {}},
      // A FONTRANGE group of a font and its size stays a group.
      {{"FONTRANGE=1-2,Arial;10|DejaVu Sans;12,B,#000000"}, {}},
      // A list without an installed family warns as one unknown family does,
      // naming the family its first one stands for.
      {{"FONT=Cinzel;Papyrus,12,,#000000"}, {fontWarning("1", "Cinzel;Papyrus", "Cinzel")}},
      // Nonsense refused with its line.
      {{"CARDS=1", "FONT=Cinzel; ;serif,12,,#000000"}, {"2: Invalid font list <Cinzel; ;serif>"}},
      {{"FONT=;,12,,#000000"}, {"1: Invalid font list <;>"}},
      {{"FONT=Arial;,12,B|Q,#000000"}, {"1: Invalid font list <Arial;>", QStringLiteral("1: ") + kStyle + "B|Q>"}},
      // Elsewhere ";" keeps its meaning: groups of parameters, or ";;" a comment.
      {{"FONT=Arial,12,,#000000;#FF0000"}, {}},
      {{"FONT=Cinzel;;serif"}, {WrongDirective("FONT", "FONT=Cinzel")}},
  });
}

TEST_F(ChecksTest, ColourNamesInTheFormsPeopleWriteThem) {
  RunCases({
      // Case, blanks, "_" and "-" ignored; a picker name's qualifier in front.
      {{"RECTANGLE=1,0,0,5,5,deep sky blue,burnt_orange"}, {}},
      {{"RECTANGLE=1,0,0,5,5,Deep-Sky-Blue,ALICE_BLUE|dark slate grey"}, {}},
      {{"FONT=Arial,12,,Orange (Burnt)|orange burnt", "TEXT=1,a,0,0,1,1"}, {}},
      // Today's forms unchanged.
      {{"RECTANGLE=1,0,0,5,5,deepskyblue,Blue (Deep Sky)"}, {}},
      {{"RECTANGLE=1,0,0,5,5,#FF0000,EMPTY"}, {}},
      // Nonsense refused with its line.
      {{"CARDS=1", "RECTANGLE=1,0,0,5,5,deep sky blu"}, {"2: Invalid color <deep sky blu>"}},
      {{"RECTANGLE=1,0,0,5,5,burnt__"}, {"1: Invalid color <burnt__>"}},
      {{"RECTANGLE=1,0,0,5,5,-_-"}, {"1: Invalid color <-_->"}},
  });
}

TEST_F(ChecksTest, PicturesWithoutWidthAndHeightTakeTheirOwnSize) {
  WriteFile("icons.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>");
  WriteFile("here.png", "not really a picture");
  RunCases({
      // Both empty: the picture's own size.
      {{"IMAGE=1,here.png,0,0,,"}, {}},
      {{"IMAGE=1,here.png,1cm,10%,,,30,PN,50"}, {}},
      {{"VECTOR=1,icons.svg,0,0,,"}, {}},
      {{"VECTOR=1,icons.svg#star,2,2,,,0,100,H"}, {}},
      // Today's forms unchanged.
      {{"IMAGE=1,here.png,0,0,1,1"}, {}},
      {{"VECTOR=1,icons.svg,0,0,50%,{2*2}"}, {}},
      // One of them empty is no size, named with its line.
      {{"CARDS=1", "IMAGE=1,here.png,0,0,,1"}, {"2: Invalid expression <>"}},
      {{"VECTOR=1,icons.svg,0,0,1,"}, {"1: Invalid expression <>"}},
      {{"IMAGE=1,here.png,0,0,x,"}, {"1: Invalid expression <x>", "1: Invalid expression <>"}},
  });
}

TEST_F(ChecksTest, AnglesTurnAboutANamedPointOfTheBox) {
  const QString point = QStringLiteral(">, only angle@C/TL/T/TR/L/R/BL/B/BR is accepted");
  RunCases({
      // The point after "@", short or spelt out, any case; per card in a sequence.
      {{"RECTANGLE=1,0,0,2,1,#FF0000,#FF0000,1,30@TL"}, {}},
      {{"ELLIPSE=1,0,0,2,1,#FF0000,EMPTY,1,{15*2}@bottomright"}, {}},
      {{"ROUNDRECT=1,0,0,2,1,#FF0000,#FF0000,1,10,10,,45@t|90@c"}, {}},
      {{"TEXT=1,Hi,0,0,2,1,CENTER,CENTER,-20@BL"}, {}},
      {{"TEXTFONT=1,Hi,0,0,2,1,CENTER,CENTER,-20@R"}, {}},
      {{"IMAGE=1,{f},0,0,2,1,100@TopLeft,R"}, {}},
      {{"VECTOR=1,{f},0,0,2,1,100@L"}, {}},
      // Today's forms unchanged.
      {{"RECTANGLE=1,0,0,2,1,#FF0000,#FF0000,1,30"}, {}},
      {{"IMAGE=1,{f},0,0,2,1,0,,50@90"}, {}},  // "@" in the alpha is its fading angle
      // Nonsense refused with its line.
      {{"CARDS=1", "RECTANGLE=1,0,0,2,1,#FF0000,#FF0000,1,30@XY"},
       {QStringLiteral("2: Invalid turning point <30@XY") + point}},
      {{"TEXT=1,Hi,0,0,2,1,CENTER,CENTER,@TL"}, {QStringLiteral("1: Invalid turning point <@TL") + point}},
      {{"IMAGE=1,{f},0,0,2,1,30@TL@"}, {QStringLiteral("1: Invalid turning point <30@TL@") + point}},
      {{"VECTOR=1,{f},0,0,2,1,x@TL"}, {"1: Invalid expression <x>"}},
      // Only the angles of shapes, pictures and text turn about a point.
      {{"LINE=1,0,0,2,1,#000000,1@TL"}, {"1: Invalid expression <1@TL>"}},
  });
}

TEST_F(ChecksTest, SvgPicturesServeAsMasks) {
  WriteFile("icons.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>");
  RunCases({
      // Flag M: parameter 10 fills the picture's shape.
      {{"VECTOR=1,icons.svg,0,0,1,1,0,100,M,#FF0000"}, {}},
      {{"VECTOR=1,icons.svg#star,0,0,1,1,0,100,HM,#FF0000#0000FF@90"}, {}},
      {{"VECTOR=1,icons.svg,0,0,1,1,0,100,M,deep sky blue|navy,"}, {}},
      {{"VECTOR=1,icons.svg,0,0,1,1,0,100,MO,{c},,10,10,50,50"}, {}},
      // Today's forms unchanged.
      {{"VECTOR=1,icons.svg,0,0,1,1,0,100,I,#F1C40F,#27AE60"}, {}},
      // Nonsense refused with its line.
      {{"CARDS=1", "VECTOR=1,icons.svg,0,0,1,1,0,100,M"},
       {"2: VECTOR flag M (mask) needs a colour or gradient as parameter 10"}},
      {{"VECTOR=1,icons.svg,0,0,1,1,0,100,M,#QQ0000"}, {"1: Invalid mask colour <#QQ0000>"}},
      {{"VECTOR=1,icons.svg,0,0,1,1,0,100,M,#FF0000,#00FF00"},
       {"1: VECTOR flag M (mask) replaces no texts: parameter 11 must be empty <#00FF00>"}},
      {{"VECTOR=1,icons.svg,0,0,1,1,0,100,I,#FF0000"},
       {WrongDirective("VECTOR", "VECTOR=1,icons.svg,0,0,1,1,0,100,I,#FF0000")}},
  });
}
