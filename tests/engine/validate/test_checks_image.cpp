/*
 * Checks the image directives and their relatives, such as layers, patterns, SVG pictures and PNG
 * settings, by validating short decks and comparing each message in order. Lines that name real
 * files depend on WriteFile having put them in the test folder first. A name in braces such as {f}
 * keeps the file lookup out of a case, so that just the other parameters are tested. Some cases
 * then read the deck to see what validation left there: the kept line, the card count or the list
 * of missing images.
 */
#include <QFileInfo>

#include "ChecksFixture.h"

using plyvane::test::ChecksTest;

TEST_F(ChecksTest, MissingImageIsAWarningAndTheLineIsKept) {
  // The content is plain text on purpose: validation accepts the file by its presence and does not
  // decode it, so no real picture is needed here.
  WriteFile("here.png", "not really a picture");
  // Each missing file of a "|" sequence gets its own message, followed by one for the whole
  // parameter: of three names two are missing, which makes three messages. Tags are removed before
  // the lookup, so <b>gone.png</b> is reported as gone.png. A web address and a name in braces are
  // not looked for.
  RunCases({
      {{"IMAGE=1-2,gone.png,0,0,1,1"},
       {"1: Missing image file <gone.png>", "1: Invalid image <gone.png>"},
       [](const TDeck& d) {
         // The text must stay as it was written: a missing image neither blanks nor rewrites the
         // line.
         EXPECT_EQ(d.Lines[0], "IMAGE=1-2,gone.png,0,0,1,1");
         EXPECT_TRUE(d.Validated);
         // The range 1-2 still counts, so the deck has two cards although their picture is
         // missing.
         EXPECT_EQ(d.Script.DeckSize, 2);
       }},
      {{"IMAGE=1,here.png,0,0,1,1"}, {}},
      {{"IMAGE=1,HERE.PNG,0,0,1,1"}, {}},  // one file matches when case is ignored
      {{"IMAGE=1,<b>gone.png</b>,0,0,1,1"}, {"1: Missing image file <gone.png>", "1: Invalid image <gone.png>"}},
      {{"IMAGE=1,here.png|gone.png|a.png,0,0,1,1"},
       {"1: Missing image file <gone.png>", "1: Missing image file <a.png>",
        "1: Invalid image <here.png|gone.png|a.png>"}},
      {{"IMAGE=1,https://example.org/x.png,0,0,1,1"}, {}},
      {{"IMAGE=1,{x},0,0,1,1"}, {}},
      {{"IMAGESIZE=1,gone.png"}, {"1: Missing image file <gone.png>", "1: Invalid image <gone.png>"}},
      // A SAVE line anywhere may write the files the other lines read.
      {{"IMAGE=1,gone.png,0,0,1,1", "ICON=1,A,gone.png", "VECTOR=1,gone.svg,0,0,1,1", "BRUSH=1,CUSTOM,gone.png,1,1",
        "SAVE=1,gone.png"},
       {}},
      // ICON looks for its file after its other parameters.
      {{"ICON=1,   ,gone.png,x"},
       {"1: Icon key can't be empty", "1: Invalid width factor <x>", "1: Missing image file <gone.png>",
        "1: Invalid image <gone.png>"}},
  });
}

TEST_F(ChecksTest, PlaceholderStandsInForAMissingImage) {
  // The switch has to be on before RunCases, since the placeholder is made during validation.
  // Without it a missing file gives the two messages of the test above and no file is written.
  DMBase().SetUsePlaceholders(true);
  // One message about the placeholder replaces the pair for a missing image. The lambda captures
  // this because it needs the fixture's folder to find the new file.
  RunCases({{{"IMAGE=1,made.png,0,0,1,1"}, {"1: Create placeholder image for file <made.png>"}, [this](const TDeck& d) {
               EXPECT_TRUE(QFileInfo::exists(folder + "/made.png"));
               // Kept by full name, so the build can delete it again when unchanged.
               EXPECT_EQ(d.MissingImages.ToQStringList(), QStringList{folder + "/made.png"});
             }}});
}

TEST_F(ChecksTest, ImageParameters) {
  RunCases({
      {{"IMAGE=1,{f},0,0,1,1,0,TA,50,"}, {WrongDirective("IMAGE", "IMAGE=1,{f},0,0,1,1,0,TA,50,")}},
      {{"IMAGE=1,{f},0,0,1,1,0,TA,50,,,"}, {WrongDirective("IMAGE", "IMAGE=1,{f},0,0,1,1,0,TA,50,,,")}},
      {{"IMAGE=1,{f},0,0,,1,0,TA,50,,"}, {"1: Invalid expression <>"}},  // an empty texture width is skipped
      {{"IMAGE=1,{f},0,0,0,1,x,K"},
       {"1: Warning - element's width equal to zero", "1: Invalid expression <x>",
        "1: Invalid IMAGE flags <K>, only T/A/P/D/G/X/H/V/N/R/C/U/E/S/W/I/J/O/M are accepted"}},
      {{"IMAGEFILTER=lanczos,screen"}, {}},
      {{"IMAGEFILTER=blurry,mix"},
       {"1: Invalid filter <BLURRY>, only NEAREST/DRAFT/LINEAR/COSINE/SPLINE/LANCZOS/MITCHELL are accepted",
        "1: Invalid blend <MIX>, only SOLID/ADD/SUB/MOD/DIV/DARKEN/LIGHTEN/SCREEN/DODGE/BURN/DIFFERENCE/EXCLUSION/"
        "AVERAGE/SCALE/BLENDADD/BLENDMOD are accepted"}},
      {{"ICONS=1,AB,0,0,0,1,1,1,0,,left,top,100,2,1,1,frames"}, {}},
      {{"ICONS=1,AB,0,0,0,1,1,1"}, {"1: Warning - element's width equal to zero"}},
      {{"PATTERN=1,{f},3,0,0,1,1,0.2,0.2,0,TP,left,bottom,50"}, {}},
      {{"PATTERN=1,{f},3,0,0,1,1,0.2,0.2,0,TP,left,bottom,50,1"},
       {WrongDirective("PATTERN", "PATTERN=1,{f},3,0,0,1,1,0.2,0.2,0,TP,left,bottom,50,1")}},
      {{"PATTERN=1,{f},x,0,0,0,1,0.2,0.2,0,K,middle,up"},
       {"1: Warning - element's width equal to zero", "1: Invalid expression <x>",
        "1: Invalid PATTERN flags <K>, only T/A/R/N/P/V are accepted",
        "1: Invalid alignment <middle>, only LEFT/CENTER/RIGHT are accepted",
        "1: Invalid alignment <up>, only TOP/CENTER/BOTTOM are accepted"}},
      {{"ICONS=1,AB,0,0,1,1,1,1,0,,middle,top,100,two"},
       {"1: Invalid alignment <middle>, only LEFT/CENTER/RIGHT are accepted", "1: Invalid key length <two>"}},
      {{"LAYER=", "ENDLAYER"}, {}},
      {{"LAYER=50,1", "ENDLAYER"}, {WrongDirective("LAYER", "LAYER=50,1")}},
      {{"LAYER=50,0,0,0,name,100,100,c", "ENDLAYER"}, {}},
      // A layer is closed by ENDLAYER, which closes one open layer.
      {{"LAYER=", "RECTANGLE=1,0,0,1,1,#000000"},
       {"1: Warning: LAYER without ENDLAYER: what is drawn after it is not put on the card"}},
      {{"LAYER=", "LAYER=50", "ENDLAYER", "ENDLAYER"}, {"4: Warning: ENDLAYER without LAYER closes no layer"}},
      {{"LAYERDRAW=1,name,50,0,1|2"}, {"1: Invalid expression <1|2>"}},
      {{"LAYERDRAW=1,name,50,0"}, {WrongDirective("LAYERDRAW", "LAYERDRAW=1,name,50,0")}},
      {{"VECTOR=1,{f},0,0,1,1,0,0,ie,1"}, {WrongDirective("VECTOR", "VECTOR=1,{f},0,0,1,1,0,0,ie,1")}},
      {{"VECTOR=1,gone.svg,0,0,1,1"}, {"1: Missing image file <gone.svg>", "1: Invalid image <gone.svg>"}},
      {{"LOADPDF=1,doc.pdf,0,0,1,1,x,y,z,k"},
       {"1: Page number not valid: x", "1: DPI value not valid: y", "1: Angle not valid: <z>",
        "1: Invalid LOADPDF flags <k>, only I/E are accepted"}},
      {{"MOSAIC=1,nowhere/pics,0,0,1,1,x,,y"},
       {"1: Folder not found: nowhere/", "1: Page number not valid: x", "1: Zoom not valid: y"}},
      {{"COPY=1|3-4,0,0,1,1,0,0"}, {WrongDirective("COPY", "COPY=1|3-4,0,0,1,1,0,0")}},
      {{"COPY=1|3-4,0,0,1,1,0,0,0,1"},
       {"1: Warning - element's width equal to zero"},
       [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 4); }},
      {{"CMYK=1,on,,ycck,80"}, {}},
      {{"CMYK=1,yes,none.icc,lab,x"},
       {"1: Invalid CMYK value <yes>, only ON/OFF are accepted", "1: ICC profile not found: none.icc",
        "1: Invalid color space <LAB>, only AUTO/GRAY/RGB/CMYK/YCBCR/YCBCRK/YCCK are accepted",
        "1: Invalid integer value <x>"}},
      {{"TRANSFORM=1,0,0,100,,100,100,0,x"}, {"1: Invalid expression <x>"}},
      {{"TRANSFORM=1,0"}, {WrongDirective("TRANSFORM", "TRANSFORM=1,0")}},
  });
}

// VECTOR names one element of an SVG file after "#", and crops and mirrors
// with flags; today's lines read as before and nonsense in the new forms is
// refused on its line.
TEST_F(ChecksTest, VectorElementCropAndMirror) {
  // The file has to exist, or each accepted case would report it as missing. It holds no element
  // named star, yet "#star" passes: validation checks the form of the id and not whether the
  // element is in the file.
  WriteFile("icons.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>");
  // The name is split at "#" before the lookup: for gone.svg#star the missing file is gone.svg,
  // while the second message quotes the whole parameter. An id may not be empty or contain a
  // blank, but may be in braces. The four crop values come together as parameters 12 to 15, so a
  // line that stops after two of them, at 13, is refused by its count.
  RunCases({
      {{"VECTOR=1,icons.svg,0,0,1,1,0,100,I,#F1C40F,#27AE60"}, {}},
      {{"VECTOR=1,icons.svg#star,0,0,1,1"}, {}},
      {{"VECTOR=1,icons.svg#star|icons.svg,0,0,1,1,0,100,HVC"}, {}},
      {{"VECTOR=1,icons.svg,0,0,1,1,0,100,O,,,10,10,50,{40+10}"}, {}},
      {{"VECTOR=1,icons.svg#{id},0,0,1,1"}, {}},
      {{"VECTOR=1,icons.svg#,0,0,1,1"}, {"1: Invalid SVG element id <>"}},
      {{"VECTOR=1,icons.svg#a b,0,0,1,1"}, {"1: Invalid SVG element id <a b>"}},
      {{"VECTOR=1,gone.svg#star,0,0,1,1"}, {"1: Missing image file <gone.svg>", "1: Invalid image <gone.svg#star>"}},
      {{"VECTOR=1,icons.svg,0,0,1,1,0,100,O,,,10,x,50,50"}, {"1: Invalid expression <x>"}},
      {{"VECTOR=1,icons.svg,0,0,1,1,0,100,K"}, {"1: Invalid VECTOR flags <K>, only I/E/H/V/C/O/M are accepted"}},
      {{"VECTOR=1,icons.svg,0,0,1,1,0,100,O,,,10,10"},
       {WrongDirective("VECTOR", "VECTOR=1,icons.svg,0,0,1,1,0,100,O,,,10,10")}},
  });
}

// IMAGE's flag M fills the picture's transparency with the colour or
// gradient of parameter 10; without M ten parameters stay wrong.
TEST_F(ChecksTest, ImageMaskFill) {
  // Parameter 10 changes its meaning with the flags: a colour with M, a texture width with X. That
  // is why M cannot be joined with X or O, and why x under flag X is a bad expression and not a
  // bad colour. With M, a missing or empty parameter 10 gets a message of its own instead of the
  // general one for a wrong count. The flag may be written in lower case.
  RunCases({
      {{"IMAGE=1,{f},0,0,1,1,0,PM,100,#FF0000"}, {}},
      {{"IMAGE=1,{f},0,0,1,1,0,m,100,#FF0000#0000FF"}, {}},
      {{"IMAGE=1,{f},0,0,1,1,0,M,100,{c}"}, {}},
      {{"IMAGE=1,{f},0,0,1,1,0,M,100,#FF0000|#00FF00"}, {}},
      {{"IMAGE=1,{f},0,0,1,1,0,M,100,#FF0000,1,0,0"}, {}},
      {{"IMAGE=1,{f},0,0,1,1,0,M,100,#QQ0000"}, {"1: Invalid mask colour <#QQ0000>"}},
      {{"IMAGE=1,{f},0,0,1,1,0,M"}, {"1: IMAGE flag M (mask) needs a colour or gradient as parameter 10"}},
      {{"IMAGE=1,{f},0,0,1,1,0,M,100,,1"}, {"1: IMAGE flag M (mask) needs a colour or gradient as parameter 10"}},
      {{"IMAGE=1,{f},0,0,1,1,0,MX,100,#FF0000,1"}, {"1: IMAGE flag M (mask) cannot be combined with X or O: <MX>"}},
      {{"IMAGE=1,{f},0,0,1,1,0,P,100,#FF0000"},
       {WrongDirective("IMAGE", "IMAGE=1,{f},0,0,1,1,0,P,100,#FF0000")}},
      {{"IMAGE=1,{f},0,0,1,1,0,X,100,x,1"}, {"1: Invalid expression <x>"}},
  });
}

TEST_F(ChecksTest, PngCompressionLevelAndFilter) {
  // The level is a whole number from 0 to 9, so 10, -1 and 7.5 are refused, while a blank behind
  // the 9 does no harm. A level in braces is accepted without a range check. A bad level does not
  // hide a bad filter: the last case reports both, the filter in capitals.
  RunCases({
      {{"PNGCOMP=1,0"}, {}},
      {{"PNGCOMP=1,9,paeth"}, {}},
      {{"PNGCOMP=1,9 ,paeth"}, {}},
      {{"PNGCOMP=1,{x}"}, {}},
      {{"PNGCOMP=1,10"}, {"1: Invalid compression level <10>"}},
      {{"PNGCOMP=1,-1"}, {"1: Invalid compression level <-1>"}},
      {{"PNGCOMP=1,7.5,best"},
       {"1: Invalid compression level <7.5>", "1: Invalid filter <BEST>, only NONE/SUB/UP/AVERAGE/PAETH are accepted"}},
  });
}
