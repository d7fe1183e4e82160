// Checks of the grid, fill, background, mandala, symbol, track, QR code,
// bleed and LIMIT lines.
#include "ChecksFixture.h"

using plyvane::test::ChecksTest;

namespace {

// The line number is part of both texts, so they fit only cases whose zero size stands on the
// first line of the deck. A case with leading lines, such as a CARDS line, would need its own
// text.
const char* const kWidthZero = "1: Warning - element's width equal to zero";
const char* const kHeightZero = "1: Warning - element's height equal to zero";

}  // namespace

// Each line is validated alone and must give exactly one message, the wrong directive with the
// whole line quoted. Nothing else may be reported, so the count has to be checked before the
// parameters are read one by one.
TEST_F(ChecksTest, DrawingDirectivesRefuseCountsOutsideTheirList) {
  // The number behind each line is its count of comma-separated parameters after "=". Many counts
  // sit just outside the accepted ones: GRID takes 9 or 10, so 8 and 11 are tried. Others fall in
  // a gap: BLEED takes 5 or 9 but not 7, and MANDALA takes 14 and 16 but neither 9 nor 11.
  const char* const lines[] = {
      "GRID=1,0,0,1,1,#000000,1,2",                       // 8
      "GRID=1,0,0,1,1,#000000,1,2,2,o,x",                 // 11
      "HEXGRID=1,0,0,1,1,1",                              // 7
      "FILL=1,0,0,#000000",                               // 4
      "FILL=1,0,0,#000000,#000000,B,x",                   // 7
      "BACKGROUND=1,0,0,1,1",                             // 5
      "VORONOI=1,0,0,1,1,*,E,1,2",                        // 9
      "CONTOUR=1,0,0,1,1",                                // 5
      "MANDALA=1,0,0,1,1,8,16,32,1",                      // 9
      "MANDALA=1,0,0,1,1,8,16,32,1,5,1",                  // 11
      "SYMBOL=1,INF,0,0,1,1",                             // 6
      "TRACK=1,0,0,1,1,1",                                // 6
      "TRACKRECT=1,0,0,1,1,1,#000000,1,1,S,1,1,1,O,1,x",  // 16
      "QRCODE=1,text,0,0,1",                              // 5
      "BLEED=1,0,0,1,1,0,0",                              // 7
      "LIMIT=1,ON,x",                                     // 3
  };
  for (const char* line : lines) {
    const QString text = QString::fromUtf8(line);
    // The keyword is cut from the line at its first "=", so "GRID=1,0" gives "GRID" and the table
    // needs no second column.
    const QString keyword = text.section(QLatin1Char('='), 0, 0);
    // The temporary byte array lives until the end of the full expression, so the pointer from
    // constData() is valid during the call. The streamed line names the entry that failed, since
    // the loop goes on after a failure.
    EXPECT_EQ(Validate({text}), QStringList{WrongDirective(keyword.toUtf8().constData(), text)}) << line;
    // The lines start with range 1, so a checker that counted the range before the parameters
    // would leave 1 here instead of 0.
    EXPECT_EQ(deck->Script.DeckSize, 0) << line;  // no range counted
  }
}

TEST_F(ChecksTest, DrawingDirectivesAcceptGoodLines) {
  // An empty second list means that no message at all may appear, not even a warning. Where a
  // third member is given, it reads the deck after validation: range 1-3 must raise DeckSize to 3.
  RunCases({
      {{"GRID=1-3,0,0,5,5,#FF0000,1,{2+1},3"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 3); }},
      {{"GRID=1,0,0,5,5,#FF0000#0000FF,1,2,2,ods"}, {}},
      {{"HEXGRID=1,0,0,5,5,1,NC.,#000000,EMPTY,1"}, {}},
      {{"FILL=1,1,1,#FF0000,#000000"}, {}},
      {{"FILL=1,1,1,#FF0000#00FF00,#000000|#FFFFFF,a"}, {}},
      {{"BACKGROUND=1,0,0,5,5,anything at all"}, {}},  // the frames are not checked
      {{"BACKGROUND=1,0,0,5,5,<A*>,MS,1,10,-20,{3}"}, {}},
      {{"VORONOI=1,0,0,5,5,*,RH,2"}, {}},
      {{"CONTOUR=1,0,0,5,5,#FF0000#00FF00#0000FF,6,ODS,,,"}, {}},
      {{"MANDALA=1,0,0,5,5"}, {}},
      {{"MANDALA=1,0,0,5,5,,,,,,,,#FF0000,,,"}, {}},  // empty numbers are skipped
      {{"SYMBOL=1,INFMTN,0,0,5,5,#000000"}, {}},
      {{"SYMBOL=1,anything,0,0,5,5,#000000,EMPTY,1"}, {}},
      {{"TRACK=1,0,0,5,5,1,#000000,2,4,SELCRF|H,1,{1},{2},OD,1-2"}, {}},
      {{"QRCODE=1,any text,0,0,5,5,#000000,#FFFFFF"}, {}},
      {{"BLEED=1,0,0,5,5"}, {}},
      {{"BLEED=1,0,0,5,5,-1,-1,7,7"}, {}},
      {{"LIMIT=1"}, {}},
      {{"LIMIT=1,on"}, {}},
  });
}

TEST_F(ChecksTest, DrawingDirectivesReportEachBadParameterWithItsMessage) {
  // A bad parameter does not stop the check of the line: messages come one after the other and
  // their order is compared too. The GRID line with #00000K, n and x gives three. Sequences with
  // "|" are refused where one value is wanted, as in the side 1|2 of HEXGRID, while FILL above
  // takes #000000|#FFFFFF. LIMIT quotes its flag in capitals, so maybe is reported as MAYBE.
  RunCases({
      {{"GRID=1,0,0,5,5,#FF0000,q,2,2"}, {"1: Invalid expression <q>"}},
      {{"GRID=1,0,0,5,5,#00000K,1,n,2,x"},
       {"1: Invalid color <#00000K>", "1: Invalid expression <n>", "1: Invalid pattern <x>, only O/D/S are accepted"}},
      {{"HEXGRID=1,0,0,5,5,1|2,Z,#000000"},
       {"1: Invalid expression <1|2>", "1: Invalid HEXGRID flags <Z>, only D/L/N/P/C/2/E/X/./-/_ are accepted"}},
      {{"HEXGRID=1,0,0,5,5,1,N,#000000,nope"}, {"1: Invalid color <nope>"}},  // not the fill message
      {{"FILL=1,1,1,#FF0000,#00000K,C"},
       {"1: Invalid color <#00000K>", "1: Invalid FILL flags <C>, only B/A are accepted"}},
      {{"BACKGROUND=1,0,0,5,5,*,Q,x,1,2,y"},
       {"1: Invalid BACKGROUND flags <Q>, only E/M/S/I/N/O are accepted", "1: Invalid expression <x>",
        "1: Invalid expression <y>"}},
      {{"VORONOI=1,0,0,5,5,*,X"}, {"1: Invalid VORONOI flags <X>, only E/M/R/H are accepted"}},
      {{"CONTOUR=1,0,0,5,5,#FF0000|#00FF00,x,Q"},
       {"1: Invalid color <#FF0000|#00FF00>", "1: Invalid expression <x>",
        "1: Invalid pattern <Q>, only O/D/S are accepted"}},
      {{"MANDALA=1,0,0,5,5,8,16,32,1,5,1,2,#00000K,1|2"},
       {"1: Invalid color <#00000K>", "1: Invalid integer expression <1|2>"}},
      {{"SYMBOL=1,INF,0,0,5,5,#00000K,nope"}, {"1: Invalid color <#00000K>", "1: Invalid color | keyword <nope>"}},
      {{"TRACK=1,0,0,5,5,1,#000000,x,2,Q,1,1,1,K"},
       {"1: Invalid expression <x>", "1: Invalid TRACK flags <Q>, only S/E/H/L/C/R/F are accepted",
        "1: Invalid pattern <K>, only O/D/S are accepted"}},
      {{"TRACKRECT=1,0,0,5,5,1,#000000,1,1,Z"}, {"1: Invalid TRACKRECT flags <Z>, only S/E/H/L/C/R/F are accepted"}},
      {{"QRCODE=1,text,0,0,5,5,#000000,#00000K"}, {"1: Invalid color <#00000K>"}},
      {{"BLEED=1,0,0,5,5,x,0,1,1"}, {"1: Invalid expression <x>"}},
      {{"LIMIT=1,maybe"}, {"1: Invalid flag for text <MAYBE>, only ON/OFF are accepted"}},
  });
}

TEST_F(ChecksTest, DrawingDirectivesWarnOfZeroSizesWhereTheyHaveABox) {
  // Zero width is reported before zero height, and both appear when both are zero, as for QRCODE.
  // TRACK has a width and height but gives no warning for 0,0, so a shared box check must not be
  // applied to it blindly.
  RunCases({
      {{"GRID=1,0,0,0,5,#000000,1,2,2"}, {kWidthZero}},
      {{"QRCODE=1,text,0,0,0,0"}, {kWidthZero, kHeightZero}},
      {{"SYMBOL=1,INF,0,0,5,0,#000000"}, {kHeightZero}},
      {{"BLEED=1,0,0,5,5,0,0,0,0"}, {}},  // only the inner area warns
      {{"FILL=1,0,0,#000000,#000000"}, {}},
      {{"TRACK=1,0,0,0,0,1,#000000"}, {}},
  });
}
