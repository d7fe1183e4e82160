// What the pages of SYMBOL, SECTION, SPECIAL, UNIT (UNITX) and VECTOR say,
// checked against the program: each behaviour sentence a small script, all
// built in one run of the program, read back from the log and the cards; and
// the defaults their tables give as a description, drawn as the rule's value
// written.
#include <gtest/gtest.h>

#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace pages_rz_claims {

// A card 4 x 2 cm at 254 dots per inch: one pixel is 0.01 cm, so a point
// in cm is a fraction x / 4, y / 2 of the card.
const QString kRzCard = QStringLiteral("CARDSIZE=4,2\nCARDS=1\nDPI=254\nBORDER=NONE\n");
constexpr QRgb kRzWhite = 0xFFFFFF, kRzRed = 0xFF0000, kRzGreen = 0x00FF00, kRzBlue = 0x0000FF;

QRgb RzAt(const TClaimRun& r, double xCm, double yCm) {
  return ClaimPixel(r.Card(1), xCm / 4, yCm / 2);
}

// The pictures VECTOR draws, beside every script: a red picture twice as
// wide as high, and a square whose left half is red (id "left") and right
// half blue (id "right").
const QList<QPair<QString, QByteArray>> kRzVectorFiles = {
    {QStringLiteral("wide.svg"),
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" viewBox=\"0 0 200 100\">"
     "<rect width=\"200\" height=\"100\" fill=\"#FF0000\"/></svg>\n"},
    {QStringLiteral("halves.svg"),
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" viewBox=\"0 0 40 40\">"
     "<rect id=\"left\" x=\"0\" y=\"0\" width=\"20\" height=\"40\" fill=\"#FF0000\"/>"
     "<rect id=\"right\" x=\"20\" y=\"0\" width=\"20\" height=\"40\" fill=\"#0000FF\"/></svg>\n"},
};

struct TPagesRzClaim {
  const char* page;
  const char* what;
  QString script;
  std::function<void(const TClaimRun&)> check;
  QList<QPair<QString, QByteArray>> files = kRzVectorFiles;
};

// A check that the run logged a line holding the text.
std::function<void(const TClaimRun&)> RzLogs(const char* text) {
  return [text](const TClaimRun& r) { EXPECT_TRUE(r.Logged(QString::fromUtf8(text))) << r.Log(); };
}

// The symbol box: 0.5 to 3.5 cm across, 0.5 to 1.5 cm down.
const QString kSymbolBox = QStringLiteral("0.5,0.5,3,1");

QList<TPagesRzClaim> PagesRzClaims() {
  return {
      // SYMBOL: the codes' figures, drawn by the shape directives.
      {"SYMBOL", "INF draws the frame filled with the fill and the two diagonals in the colour",
       kRzCard + "SYMBOL=1,INF," + kSymbolBox + ",#FF0000,#00FF00,0.04\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(RzAt(r, 2, 1), kRzRed) << r.Log();      // where the diagonals cross
         EXPECT_EQ(RzAt(r, 2, 0.7), kRzGreen) << r.Log();  // inside, off the diagonals
         EXPECT_EQ(RzAt(r, 2, 0.51), kRzRed) << r.Log();   // the frame's top edge
         EXPECT_EQ(RzAt(r, 0.2, 0.2), kRzWhite) << r.Log();
       }},
      {"SYMBOL", "a modifier such as MTN draws no frame of its own",
       kRzCard + "SYMBOL=1,MTN," + kSymbolBox + ",#FF0000,#00FF00,0.04\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(RzAt(r, 2, 1.45), kRzRed) << r.Log();  // the mountain at the bottom middle
         EXPECT_EQ(RzAt(r, 2, 0.51), kRzWhite) << r.Log();
         EXPECT_EQ(RzAt(r, 2, 1), kRzWhite) << r.Log();
       }},
      {"SYMBOL", "any other code draws the frame alone",
       kRzCard + "SYMBOL=1,ZZZ," + kSymbolBox + ",#FF0000,#00FF00,0.04\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(RzAt(r, 2, 0.51), kRzRed) << r.Log();
         EXPECT_EQ(RzAt(r, 2, 1), kRzGreen) << r.Log();
       }},
      {"SYMBOL", "codes written one after the other are drawn one over the other",
       kRzCard + "SYMBOL=1,ZZZMTN," + kSymbolBox + ",#FF0000,#00FF00,0.04\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(RzAt(r, 2, 1.45), kRzRed) << r.Log();
         EXPECT_EQ(RzAt(r, 2, 1), kRzGreen) << r.Log();
       }},
      {"SYMBOL", "the fill left out is EMPTY: the frame is an outline",
       kRzCard + "SYMBOL=1,ZZZ," + kSymbolBox + ",#FF0000\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(RzAt(r, 2, 0.51), kRzRed) << r.Log();
         EXPECT_EQ(RzAt(r, 2, 1), kRzWhite) << r.Log();
       }},
      {"SYMBOL", "an empty colour draws black", kRzCard + "SYMBOL=1,ZZZ," + kSymbolBox + ",,#00FF00,0.04\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(RzAt(r, 2, 0.51), 0x000000u) << r.Log();
         EXPECT_EQ(RzAt(r, 2, 1), kRzGreen) << r.Log();
       }},
      {"SYMBOL", "the colour is required", kRzCard + "SYMBOL=1,ZZZ," + kSymbolBox + "\n", RzLogs("Wrong directive")},
      {"SYMBOL", "an empty thickness is refused", kRzCard + "SYMBOL=1,ZZZ," + kSymbolBox + ",#FF0000,#00FF00,\n",
       RzLogs("Invalid expression <>")},

      // SECTION: blocks switched on and off.
      {"SECTION", "a line is left out when any section around it is off",
       kRzCard + "SECTION=Outer,OFF\nSECTION=Inner,ON\nLOG=1,,inner is on\nENDSECTION\nENDSECTION\nLOG=1,,after\n",
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("inner is on"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("after"))) << r.Log();
       }},
      {"SECTION", "the lines of an OFF section are left out as comments: a bad line there is no error",
       kRzCard + "SECTION=Draft,OFF\nRECTANGLE=1,x,0,1,1,#FF0000\nENDSECTION\nLOG=1,,built\n",
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid expression"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
       }},
      {"SECTION", "the state in any letter case", kRzCard + "SECTION=Draft,off\nLOG=1,,draft is on\nENDSECTION\n",
       [](const TClaimRun& r) { EXPECT_FALSE(r.Logged(QStringLiteral("draft is on"))) << r.Log(); }},
      {"SECTION", "a flag letter other than N, O or A: the message, and validation stops",
       kRzCard + "SECTION=Draft,ON,X\nLOG=1,,built\nENDSECTION\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid SECTION flags <X>"))) << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
       }},
      {"SECTION", "a state other than ON or OFF is refused, and validation stops",
       kRzCard + "SECTION=Draft,MAYBE\nLOG=1,,built\nENDSECTION\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive"))) << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
       }},
      {"SECTION", "a block not closed: the warning, and the deck is still built",
       kRzCard + "SECTION=Draft,ON\nLOG=1,,built\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("SECTION and ENDSECTION are not balanced"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
       }},
      {"SECTION", "an ENDSECTION without SECTION: the warning", kRzCard + "ENDSECTION\nLOG=1,,built\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("SECTION and ENDSECTION are not balanced"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
       }},

      // SPECIAL: the four markers.
      {"SPECIAL", "¶ outside quotes splits a script line, whatever the fourth parameter says",
       kRzCard + "SPECIAL=§,,,^\nLOG=1,,one¶LOG=1,,two\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("one"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("two"))) << r.Log();
       }},
      {"SPECIAL", "only the first character of a parameter counts", kRzCard + "SPECIAL=~x\nLOG=1,,\"Card {~}\"\n",
       [](const TClaimRun& r) { EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 1"))) << r.Log(); }},
      {"SPECIAL", "an empty parameter keeps its marker", kRzCard + "SPECIAL=~\nSPECIAL=,,,|\nLOG=1,,\"Card {~}\"\n",
       [](const TClaimRun& r) { EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 1"))) << r.Log(); }},
      // The run builds the scripts one after the other: this one follows
      // the two above, which changed the card number marker.
      {"SPECIAL", "the markers return to the defaults at the start of every validation",
       kRzCard + "LOG=1,,\"Card {§} ~\"\n",
       [](const TClaimRun& r) { EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 1 ~"))) << r.Log(); }},

      // UNIT: the deck's unit and lengths with units of their own.
      {"UNIT", "a unit other than CM, MM, INCH or PX: the message", kRzCard + "UNIT=FEET\n",
       RzLogs("Invalid unit <FEET>, only CM/MM/INCH/PX are accepted")},
      // The deck has one unit: the last UNIT line's, for every length drawn.
      // CARDSIZE is read in the unit of the UNIT line above it.
      {"UNIT", "the last UNIT line sets the unit of every length drawn, also on the lines above it",
       "UNIT=CM\nCARDSIZE=4,2\nCARDS=1\nDPI=254\nBORDER=NONE\nRECTANGLE=1,0.5,0.5,1,1,#FF0000\nUNIT=MM\n"
       "RECTANGLE=1,25,5,10,10,#0000FF\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(r.Card(1).width(), 400) << r.Log();
         EXPECT_EQ(RzAt(r, 1, 1), kRzWhite) << r.Log();  // 0.5 to 1.5 mm, not cm
         EXPECT_EQ(RzAt(r, 3, 1), kRzBlue) << r.Log();
       }},
      {"UNIT", "a CARDSIZE with no UNIT line above it is read in the script's last unit",
       "CARDSIZE=40,20\nCARDS=1\nDPI=254\nUNIT=MM\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.Card(1).width(), 400) << r.Log(); }},
      // CARDSIZE=100,50 in pixels read at 300 dots per inch is 1/3 by 1/6
      // inch: at the DPI of 150 set after it, 50 by 25 pixels.
      {"UNIT", "a card size counts its pixels at the DPI in force when CARDSIZE is read (300 before any DPI)",
       "UNIT=PX\nCARDSIZE=100,50\nDPI=150\nCARDS=1\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(r.Card(1).width(), 50) << r.Log();
         EXPECT_EQ(r.Card(1).height(), 25) << r.Log();
       }},

      // VECTOR: SVG pictures in a box.
      {"VECTOR", "the picture keeps its proportions, centred in its box", kRzCard + "VECTOR=1,wide.svg,0,0,2,2\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(RzAt(r, 1, 1), kRzRed) << r.Log();
         EXPECT_EQ(RzAt(r, 0.1, 0.6), kRzRed) << r.Log();
         EXPECT_EQ(RzAt(r, 1, 0.2), kRzWhite) << r.Log();
         EXPECT_EQ(RzAt(r, 1, 1.8), kRzWhite) << r.Log();
       }},
      // A box of the picture's own shape: unturned and opaque, it fills it.
      {"VECTOR", "the angle left out is 0, the alpha 100, the renderer the internal one",
       kRzCard + "VECTOR=1,wide.svg,0,0,4,2\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(RzAt(r, 2, 1), kRzRed) << r.Log();
         EXPECT_EQ(RzAt(r, 0.05, 0.05), kRzRed) << r.Log();
         EXPECT_EQ(RzAt(r, 3.95, 1.95), kRzRed) << r.Log();
       }},
      {"VECTOR", "an alpha of 50 lets the card show through", kRzCard + "VECTOR=1,wide.svg,0,0,4,2,0,50\n",
       [](const TClaimRun& r) {
         const QRgb half = RzAt(r, 2, 1);
         EXPECT_EQ(qRed(half), 255) << std::hex << half;
         EXPECT_NEAR(qGreen(half), 128, 2) << std::hex << half;
       }},
      {"VECTOR", "from and to replace a text of the file, in any letter case",
       kRzCard + "VECTOR=1,wide.svg,0,0,4,2,0,100,I,#ff0000,#00FF00\n",
       [](const TClaimRun& r) { EXPECT_EQ(RzAt(r, 2, 1), kRzGreen) << r.Log(); }},
      {"VECTOR", "the flag H mirrors the picture", kRzCard + "VECTOR=1,halves.svg,0,0,2,2,0,100,H\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(RzAt(r, 0.5, 1), kRzBlue) << r.Log();
         EXPECT_EQ(RzAt(r, 1.5, 1), kRzRed) << r.Log();
       }},
      {"VECTOR", "file#id draws that element alone, fitted to the box", kRzCard + "VECTOR=1,halves.svg#right,0,0,2,2\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(RzAt(r, 1, 1), kRzBlue) << r.Log();
         EXPECT_EQ(RzAt(r, 1, 0.1), kRzBlue) << r.Log();
         EXPECT_EQ(RzAt(r, 0.2, 1), kRzWhite) << r.Log();
       }},
      {"VECTOR", "the flag O keeps the part of the crop parameters",
       kRzCard + "VECTOR=1,halves.svg,0,0,2,2,0,100,O,,,0,0,50,100\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(RzAt(r, 1, 1), kRzRed) << r.Log();
         EXPECT_FALSE(RzAt(r, 1.4, 1) == kRzBlue) << r.Log();
       }},
      // halves.svg is 40 pixels square: at 254 dots per inch, 0.4 cm.
      {"VECTOR", "width and height both empty: the file's own size at the deck's DPI",
       kRzCard + "VECTOR=1,halves.svg,1,1,,\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(RzAt(r, 1.1, 1.2), kRzRed) << r.Log();
         EXPECT_EQ(RzAt(r, 1.3, 1.2), kRzBlue) << r.Log();
         EXPECT_EQ(RzAt(r, 1.5, 1.2), kRzWhite) << r.Log();
         EXPECT_EQ(RzAt(r, 1.2, 1.5), kRzWhite) << r.Log();
       }},
      {"VECTOR", "the flag M paints what the picture draws in the colour of parameter 10",
       kRzCard + "VECTOR=1,halves.svg,0,0,2,2,0,100,M,#00FF00\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(RzAt(r, 0.5, 1), kRzGreen) << r.Log();
         EXPECT_EQ(RzAt(r, 1.5, 1), kRzGreen) << r.Log();
         EXPECT_EQ(RzAt(r, 3, 1), kRzWhite) << r.Log();
       }},
      {"VECTOR", "an angle of 90@TL turns the picture about its box's top-left corner",
       kRzCard + "VECTOR=1,halves.svg,2,0.5,1,1,90@TL\n",
       [](const TClaimRun& r) {
         // Turned clockwise about (2, 0.5) the picture lies left of x = 2,
         // its left (red) half on top.
         EXPECT_EQ(RzAt(r, 1.5, 0.75), kRzRed) << r.Log();
         EXPECT_EQ(RzAt(r, 1.5, 1.25), kRzBlue) << r.Log();
         EXPECT_EQ(RzAt(r, 2.5, 1), kRzWhite) << r.Log();
       }},
      {"VECTOR", "flag E without the external program set up: the warning, and the internal renderer draws",
       kRzCard + "VECTOR=1,wide.svg,0,0,4,2,0,100,E\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(
             r.Logged(QStringLiteral("Inkscape executable path not set in Config, switching to internal engine")))
             << r.Log();
         EXPECT_EQ(RzAt(r, 2, 1), kRzRed) << r.Log();
       }},
      {"VECTOR", "a file not ending in .svg exactly: the message, nothing drawn",
       kRzCard + "VECTOR=1,wide.SVG,0,0,4,2\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong extension <.SVG> instead of <.svg>"))) << r.Log();
         EXPECT_EQ(RzAt(r, 2, 1), kRzWhite) << r.Log();
       }},
      {"VECTOR", "a missing file: a placeholder drawing in its place", kRzCard + "VECTOR=1,none.svg,0,0,4,2\n",
       RzLogs("Create placeholder image for file <none.svg>")},
      {"VECTOR", "no element of the id: the message, nothing drawn", kRzCard + "VECTOR=1,halves.svg#top,0,0,4,2\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("no element of the id <top>"))) << r.Log();
         EXPECT_EQ(RzAt(r, 2, 1), kRzWhite) << r.Log();
       }},
      {"VECTOR", "an id with a blank: the message", kRzCard + "VECTOR=1,\"halves.svg#a b\",0,0,4,2\n",
       RzLogs("Invalid SVG element id <")},
      {"VECTOR", "flag M without its fill: the message", kRzCard + "VECTOR=1,halves.svg,0,0,4,2,0,100,M\n",
       RzLogs("VECTOR flag M (mask) needs a colour or gradient as parameter 10")},
      {"VECTOR", "flag M with a replacement: the message",
       kRzCard + "VECTOR=1,halves.svg,0,0,4,2,0,100,M,#00FF00,#0000FF\n",
       RzLogs("VECTOR flag M (mask) replaces no texts: parameter 11 must be empty")},
      {"VECTOR", "a turning point that names no point of the box: the message",
       kRzCard + "VECTOR=1,halves.svg,0,0,4,2,30@Q\n", RzLogs("Invalid turning point <")},
      {"VECTOR", "only one of width and height empty: the message quotes it empty",
       kRzCard + "VECTOR=1,halves.svg,0,0,,2\n", RzLogs("Invalid expression <>")},
  };
}

// Defaults and rules that show as two lines drawn alike (or, for a contrast,
// not alike).
QList<TDescribedDefault> PagesRzDefaults() {
  const QString symbol = QStringLiteral("SYMBOL=1,INF,") + kSymbolBox + QStringLiteral(",#FF0000,#00FF00");
  const QString text = QStringLiteral("FONT=Arial,24,,#000000\n");
  return {
      {"SYMBOL", "the thickness left out is each part's line width, 1 pixel", symbol, symbol + ",0.01"},
      {"SYMBOL", "a thickness thinner than one pixel is drawn one pixel wide", symbol + ",0.002", symbol + ",0.01"},
      {"SYMBOL", "a thickness widens the lines", symbol, symbol + ",0.1", false},
      {"SYMBOL", "the colour left empty is #000000", "SYMBOL=1,INF," + kSymbolBox + ",,#00FF00",
       "SYMBOL=1,INF," + kSymbolBox + ",#000000,#00FF00"},
      {"SPECIAL", "the frame number and frame name markers changed take the place of ° and µ",
       "[g]=FRAMEBOX(0,0,4,2,2,1)\nSPECIAL=~,#,$\n" + text + "TEXT=1,\"{#} $\",<g*>",
       "[g]=FRAMEBOX(0,0,4,2,2,1)\n" + text + "TEXT=1,\"{°} µ\",<g*>"},
      {"SPECIAL", "the frames' texts are drawn", "[g]=FRAMEBOX(0,0,4,2,2,1)\n" + text + "TEXT=1,\"{°} µ\",<g*>",
       "LOG=1,,nothing drawn", false},
      // The fourth marker only joins the characters an expression may hold:
      // ¶ alone breaks lines.
      {"SPECIAL", "¶ still breaks a text into lines whatever the fourth parameter says",
       "SPECIAL=§,,,^\n" + text + "TEXT=1,\"Ab¶Cd\",0,0,100%,100%", text + "TEXT=1,\"Ab¶Cd\",0,0,100%,100%"},
      {"SPECIAL", "the fourth parameter's character is drawn as itself",
       "SPECIAL=§,,,^\n" + text + "TEXT=1,\"Ab^Cd\",0,0,100%,100%", text + "TEXT=1,\"Ab^Cd\",0,0,100%,100%"},
      {"SPECIAL", "the line break breaks the text", text + "TEXT=1,\"Ab¶Cd\",0,0,100%,100%",
       text + "TEXT=1,\"AbCd\",0,0,100%,100%", false},
  };
}

// A card of kRzCard whose lengths are in the unit: UNIT comes first, as the
// page asks, and the card's size carries its own unit.
QString RzUnitCard(const char* unit) {
  return QStringLiteral("UNIT=%1\nCARDSIZE=4cm,2cm\nCARDS=1\nDPI=254\nBORDER=NONE\n").arg(QLatin1String(unit));
}

// The units, each line drawn as the same line written in centimetres.
QList<TDescribedDefault> PagesRzUnits() {
  const QString cm = kRzCard + QStringLiteral("RECTANGLE=1,0.5,0.5,1,1,#FF0000");
  const QString text = QStringLiteral("FONT=Arial,24,,#000000\nTEXT=1,Ab,0,0,100%,100%");
  return {
      {"UNIT", "without UNIT lengths are in centimetres", RzUnitCard("CM") + "RECTANGLE=1,0.5,0.5,1,1,#FF0000", cm},
      {"UNIT", "millimetres, in any letter case", RzUnitCard("mm") + "RECTANGLE=1,5,5,10,10,#FF0000", cm},
      {"UNIT", "inches", RzUnitCard("INCH") + "RECTANGLE=1,0.19685,0.19685,0.3937,0.3937,#FF0000", cm},
      {"UNIT", "pixels at the deck's DPI", RzUnitCard("PX") + "RECTANGLE=1,50,50,100,100,#FF0000", cm},
      {"UNIT", "another unit draws otherwise", RzUnitCard("MM") + "RECTANGLE=1,0.5,0.5,1,1,#FF0000", cm, false},
      {"UNIT", "values written as a per cent of the card are not affected",
       RzUnitCard("INCH") + "RECTANGLE=1,10%,10%,50%,50%,#FF0000", kRzCard + "RECTANGLE=1,10%,10%,50%,50%,#FF0000"},
      {"UNIT", "a value with a unit of its own, in any letter case, whatever the deck's unit",
       RzUnitCard("INCH") + "RECTANGLE=1,5MM,0.5cm,1Cm,36pt,#FF0000", kRzCard + "RECTANGLE=1,0.5,0.5,1,1.27,#FF0000"},
      {"UNIT", "units, plain numbers and percentages mix within one value",
       kRzCard + "RECTANGLE=1,0.1in+1.96mm,10px,50%-12px,1,#FF0000", kRzCard + "RECTANGLE=1,0.45,0.1,1.88,1,#FF0000"},
      {"UNIT", "font sizes stay in points", RzUnitCard("MM") + text, kRzCard + text},
  };
}

// Empty parameters of the shapes, as their rules read them. An arrow's
// angle left out is 45 degrees; written empty it is an empty expression, 0,
// and its barbs lie along the line.
QList<TDescribedDefault> PagesRzEmptyShapeParameters() {
  const QString line = QStringLiteral("LINE=1,0.2,1,3.8,1,#000000,0.05,,0.5,0.5");
  const QString rect = QStringLiteral("LINERECT=1,0.2,0.5,3.6,1,#000000,0.05,,0.4,0.4,T");
  const QString curve = QStringLiteral("BEZIER=1,0.2,1.5,1,0.2,3,0.2,3.8,1.5,#000000,0.05,0.4,0.4");
  return {
      {"LINE", "the arrow angles left out are 45 degrees", line, line + ",45,45"},
      {"LINE", "arrow angles written empty are 0 degrees", line + ",,", line + ",0,0"},
      {"LINE", "an empty arrow angle is not the one left out", line + ",,", line, false},
      {"LINERECT", "the arrow angles left out are 45 degrees", rect, rect + ",45,45"},
      {"LINERECT", "arrow angles written empty are 0 degrees", rect + ",,", rect + ",0,0"},
      {"LINERECT", "an empty arrow angle is not the one left out", rect + ",,", rect, false},
      {"BEZIER", "arrow angles written empty are 0 degrees", curve + ",,", curve + ",0,0"},
      {"BEZIER", "an empty arrow angle is not the one left out", curve + ",,", curve, false},
  };
}

// Written empty, ROUNDRECT's corner sizes and STAR's second angle are no
// number: validation refuses them, as it does an empty thickness.
QList<TPagesRzClaim> PagesRzRefusedEmpties() {
  const QString refused = QStringLiteral("Invalid expression <>");
  auto check = [refused](const TClaimRun& r) {
    EXPECT_TRUE(r.Logged(refused)) << r.Log();
    EXPECT_EQ(RzAt(r, 2, 1), kRzWhite) << r.Log();  // the line is left out
  };
  return {
      {"ROUNDRECT", "empty corner sizes are refused", kRzCard + "ROUNDRECT=1,0.2,0.2,3.6,1.6,#6C3483,#D2B4DE,0.05,,\n",
       check},
      {"ROUNDRECT", "an empty round height is refused",
       kRzCard + "ROUNDRECT=1,0.2,0.2,3.6,1.6,#6C3483,#D2B4DE,0.05,5,\n", check},
      {"ROUNDRECT", "empty radii with flag R are refused",
       kRzCard + "ROUNDRECT=1,0.2,0.2,3.6,1.6,#6C3483,#D2B4DE,0.05,,,R\n", check},
      {"STAR", "an empty second angle is refused", kRzCard + "STAR=1,1,0.1,1.8,1.8,5,20,45,#7D6608,#F4D03F,0.03,\n",
       check},
  };
}

}  // namespace pages_rz_claims

TEST(PagesRzClaims, SymbolSectionSpecialUnitAndVectorDoWhatTheirPagesSay) {
  const QList<pages_rz_claims::TPagesRzClaim> claims = pages_rz_claims::PagesRzClaims();
  CheckClaimRuns(claims, ClaimScriptsWithFiles(claims), FreshScratchFolder(QStringLiteral("claims_pages_rz")));
}

TEST(PagesRzClaims, DescribedDefaultsAndUnitsDrawAsTheRuleWritten) {
  ExpectDescribedDefaults(pages_rz_claims::PagesRzDefaults(), pages_rz_claims::kRzCard,
                          FreshScratchFolder(QStringLiteral("claims_pages_rz_defaults")));
  ExpectDescribedDefaults(pages_rz_claims::PagesRzUnits(), QString(),
                          FreshScratchFolder(QStringLiteral("claims_pages_rz_units")));
}

TEST(PagesRzClaims, EmptyArrowAnglesCornersAndInnerAngleFollowTheirRules) {
  ExpectDescribedDefaults(pages_rz_claims::PagesRzEmptyShapeParameters(), pages_rz_claims::kRzCard,
                          FreshScratchFolder(QStringLiteral("claims_pages_rz_empty_angles")));
  const QList<pages_rz_claims::TPagesRzClaim> refused = pages_rz_claims::PagesRzRefusedEmpties();
  CheckClaimRuns(refused, ClaimScriptsWithFiles(refused),
                 FreshScratchFolder(QStringLiteral("claims_pages_rz_refused")));
}

// A DPI given on the command line applies after the script has been read:
// the card keeps its size in inches, a length in pixels its pixels.
TEST(PagesRzClaims, UnitPixelsKeepTheirNumberUnderACommandLineDpi) {
  const TClaimRun run = RunClaimScript({QStringLiteral("UNITX_dpi"),
                                        QStringLiteral("UNIT=PX\nDPI=100\nCARDSIZE=250,350\nCARDS=1\nBORDER=NONE\n"
                                                       "RECTANGLE=1,10,10,30,30,#FF0000\n"),
                                        {}},
                                       FreshScratchFolder(QStringLiteral("claims_pages_rz_dpi")),
                                       {QStringLiteral("/CREATEPNG"), QStringLiteral("/DPI=200")});
  const QImage card = run.Card(1);
  ASSERT_FALSE(card.isNull()) << run.Log();
  EXPECT_EQ(card.size(), QSize(500, 700)) << run.Log();
  EXPECT_EQ(card.pixel(25, 25) & 0xFFFFFF, 0xFF0000u) << run.Log();
  EXPECT_EQ(card.pixel(45, 45) & 0xFFFFFF, 0xFFFFFFu) << run.Log();
}
