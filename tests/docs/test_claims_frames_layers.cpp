// What the pages of layers (LAYER, ENDLAYER), of two frame functions
// (COOFRAMES, FRAMENET) and of quoted label values (labels, INPUTTEXT) say,
// checked against the program: each case is a small script written from a
// page's words or a page's own example, all of them built in one run of the
// program, and what the page promises is read back from the log, the files
// written and the cards.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

namespace frames_layers_claims {

// Whether two colours differ by at most `by` in each channel.
bool CloseTo(QRgb a, QRgb b, int by) {
  return std::abs(qRed(a) - qRed(b)) <= by && std::abs(qGreen(a) - qGreen(b)) <= by &&
         std::abs(qBlue(a) - qBlue(b)) <= by;
}

const QString kTinyCard = QStringLiteral("CARDSIZE=2,2\nDPI=20\nCARDS=1\n");
// A blue card; each case then opens a layer, draws on it and closes it.
const QString kBlueUnderLayer = kTinyCard + QStringLiteral("RECTANGLE=1,0,0,100%,100%,#0000FF,#0000FF\n");
const QString kRedTopLeft = QStringLiteral("RECTANGLE=1,0,0,50%,50%,#FF0000,#FF0000\n");
const QString kRedBottomRight = QStringLiteral("RECTANGLE=1,50%,50%,50%,50%,#FF0000,#FF0000\n");
const QString kGreenTopLeft = QStringLiteral("RECTANGLE=1,0,0,50%,50%,#00FF00,#00FF00\n");
const QString kGreenBottomRight = QStringLiteral("RECTANGLE=1,50%,50%,50%,50%,#00FF00,#00FF00\n");

// Quadrant centres of a card: top left, top right, bottom left, bottom right.
constexpr double kNear = 0.25, kFar = 0.75;

// An answer with a blank, a number, one without a blank, and a label joining the first two.
const QString kAnswers = kTinyCard + QStringLiteral(
                                         "INPUTTEXT=title,Title,Hi there\n"
                                         "INPUTNUMBER=count,Count,3,1,9\n"
                                         "INPUTTEXT=name,Name,Dragon\n"
                                         "[heading]=CONCAT1([title],\" \",[count])\n");

// A grid of four frames 1 by 1, made row by row.
const QString kFourFrames = kTinyCard + QStringLiteral("[g]=FRAMEBOX(0,0,2,2,1,1)\n");

QList<TClaim> LayerFrameClaims() {
  return {
      // LAYER and ENDLAYER: which colour of the layer is transparent.
      {"LAYER", "with nothing over its top-left corner the page colour is transparent, drawn shapes are not",
       kBlueUnderLayer + "LAYER\n" + kGreenBottomRight + "ENDLAYER\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), kNear, kNear), 0x0000FFu) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), kFar, kNear), 0x0000FFu) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), kFar, kFar), 0x00FF00u) << r.Log();
       }},
      {"LAYER",
       "a shape over the top-left corner makes its colour transparent wherever it stands; the page colour covers",
       kBlueUnderLayer + "LAYER\n" + kRedTopLeft + kRedBottomRight + "ENDLAYER\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), kNear, kNear), 0x0000FFu) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), kFar, kFar), 0x0000FFu) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), kFar, kNear), 0xFFFFFFu) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), kNear, kFar), 0xFFFFFFu) << r.Log();
       }},
      {"LAYER", "the layer starts filled with the colour PAGE sets",
       kBlueUnderLayer + "PAGE=21,29.7,PORTRAIT,,#00FF00\nLAYER\n" + kRedTopLeft + "ENDLAYER\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), kNear, kNear), 0x0000FFu) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), kFar, kFar), 0x00FF00u) << r.Log();
       }},
      {"LAYER", "CHROMAKEY takes the transparent colour from another corner",
       kBlueUnderLayer + "CHROMAKEY=BOTTOMRIGHT\nLAYER\n" + kRedBottomRight + kGreenTopLeft + "ENDLAYER\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), kFar, kFar), 0x0000FFu) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), kNear, kNear), 0x00FF00u) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), kFar, kNear), 0xFFFFFFu) << r.Log();
       }},
      {"LAYER", "CHROMAKEY takes the transparent colour from the centre",
       kBlueUnderLayer + "CHROMAKEY=CENTER\nLAYER\nRECTANGLE=1,25%,25%,50%,50%,#FF0000,#FF0000\nENDLAYER\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), 0x0000FFu) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.15, 0.15), 0xFFFFFFu) << r.Log();
       }},
      {"LAYER", "CHROMAKEY names the transparent colour",
       kBlueUnderLayer + "CHROMAKEY=#00FF00\nLAYER\n" + kGreenBottomRight + kRedTopLeft + "ENDLAYER\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), kFar, kFar), 0x0000FFu) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), kNear, kNear), 0xFF0000u) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), kFar, kNear), 0xFFFFFFu) << r.Log();
       }},
      // With black the key, a layer put on the card would cover it white.
      {"ENDLAYER", "when nothing was drawn since LAYER, ENDLAYER changes nothing on the card",
       kTinyCard + "RECTANGLE=1,0,0,100%,100%,#FF0000,#FF0000\nCHROMAKEY=#000000\nLAYER\nENDLAYER\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), kNear, kNear), 0xFF0000u) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), kFar, kFar), 0xFF0000u) << r.Log();
       }},
      {"ENDLAYER", "example 1: a grey shadow shows beside the orange square, 0.3 cm right and down",
       ClaimPageExample(QStringLiteral("ENDLAYER"), 1),
       [](const TClaimRun& r) {
         const QImage card = r.Card(1);
         EXPECT_EQ(ClaimPixel(card, 0.5, 0.5), 0xF5B041u) << r.Log();
         // Right of the square (it ends at 3.2 of 4 cm), within the shadow (to 3.5).
         const QRgb shadow = ClaimPixel(card, 3.35 / 4, 0.5);
         EXPECT_TRUE(CloseTo(shadow, 0x808080u, 4)) << std::hex << shadow;
         EXPECT_EQ(ClaimPixel(card, 3.8 / 4, 3.8 / 4), 0xFFFFFFu);
       }},
      // The circle stands at the centre the layer turns about; the corner
      // shows the card through the layer's page colour.
      {"LAYER",
       "example 1: the circle at the centre is half transparent over the blue card",
       ClaimPageExample(QStringLiteral("LAYER"), 1),
       [](const TClaimRun& r) {
         const QImage card = r.Card(1);
         // Half of #C0392B over #2E86C1.
         EXPECT_TRUE(CloseTo(ClaimPixel(card, 0.5, 0.5), qRgb(119, 95, 118), 3))
             << std::hex << ClaimPixel(card, 0.5, 0.5);
         EXPECT_EQ(ClaimPixel(card, 0.05, 0.05), 0x2E86C1u) << r.Log();
       },
       {},
       "LAYER_example"},
      {"LAYER", "example 1 turned by 0 degrees: the same circle, the star elsewhere",
       ClaimPageExample(QStringLiteral("LAYER"), 1)
           .replace(QStringLiteral("LAYER=50,0,0,20"), QStringLiteral("LAYER=50,0,0,0")),
       [](const TClaimRun& r) {
         const QImage card = r.Card(1);
         EXPECT_TRUE(CloseTo(ClaimPixel(card, 0.5, 0.5), qRgb(119, 95, 118), 3))
             << std::hex << ClaimPixel(card, 0.5, 0.5);
         const QImage turned(QFileInfo(r.folder).path() + QStringLiteral("/LAYER_example/LAYER_example_1.png"));
         EXPECT_FALSE(turned.isNull());
         EXPECT_NE(card, turned) << "the turn changes nothing";
       }},

      // COOFRAMES: the frame number, frame 1 and the wrong call.
      {"COOFRAMES", "COOFRAMES(g) alone is reported, gives nothing and the deck is not valid",
       kFourFrames + "[a]=COOFRAMES(g)\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong function <COOFRAMES(number, frame)> : g"))) << r.Log();
         EXPECT_FALSE(r.built) << r.Log();
       }},
      {"COOFRAMES", "a first parameter that is a whole number is the frame's number; COOFRAME gives the first",
       kFourFrames + "RECTANGLE=1,COOFRAMES(2,g),#FF0000,#FF0000\nRECTANGLE=1,COOFRAME(g),#00FF00,#00FF00\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), kFar, kNear), 0xFF0000u) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), kNear, kNear), 0x00FF00u) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), kFar, kFar), 0xFFFFFFu) << r.Log();
       }},
      {"COOFRAMES", "COOFRAMES(g,CC,1,1) is a rectangle 1 by 1 centred in the first frame of g",
       kTinyCard + "[g]=FRAMEBOX(0,0,2,2,2,1)\nRECTANGLE=1,COOFRAMES(g,CC,1,1),#FF0000,#FF0000\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, kNear), 0xFF0000u) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.1, kNear), 0xFFFFFFu) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, kFar), 0xFFFFFFu) << r.Log();
       }},
      {"COOFRAMES", "an empty number belongs to the frame, which matches nothing; too few frames give -10s",
       kFourFrames + "LOG=1,,\"empty COOFRAMES(,g)\"\nLOG=1,,\"fifth COOFRAMES(5,g)\"\n"
                     "LOG=1,,\"point COOFRAMES(5,g,PCC)\"\nLOG=1,,\"triangle COOFRAMES(5,g,HTL)\"\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("empty -10,-10,-10,-10"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("fifth -10,-10,-10,-10"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("point -10,-10"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("triangle -10,-10,-10,-10,-10,-10"))) << r.Log();
       }},
      {"COOFRAMES", "example 1: the fourth frame of the 3 by 2 grid, the first of the second row, is filled",
       ClaimPageExample(QStringLiteral("COOFRAMES"), 1),
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), 1.0 / 6, kFar), 0xF4D03Fu) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 1.0 / 6, kNear), 0xFFFFFFu) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, kFar), 0xFFFFFFu) << r.Log();
       }},

      // FRAMENET: the maximum distance left out, empty or written.
      {"FRAMENET", "max dist left out links every distance; empty is 0 and links frames apart not at all",
       kFourFrames + "[all]=FRAMENET(g,g)\n[none]=FRAMENET(g,g,0,)\n[up]=FRAMENET(g,g,0,999999,1)\n"
                     "[upnone]=FRAMENET(g,g,0,,1)\n"
                     "[a]=FRAMECOUNT(all)\n[b]=FRAMECOUNT(none)\n[c]=FRAMECOUNT(up)\n[d]=FRAMECOUNT(upnone)\n"
                     "LOG=1,,counts [a] [b] [c] [d]\n",
       // Four frames, each linked with the three others; up and to the right
       // (or level): from the top left one, from the bottom left three, from
       // the bottom right one.
       [](const TClaimRun& r) { EXPECT_TRUE(r.LoggedLine(QStringLiteral("counts 12 0 5 0"))) << r.Log(); }},
      {"FRAMENET", "an empty max dist still links frames with the same centre",
       kTinyCard + "<a>=0,0,2,2\n<b>=0.5,0.5,1,1\n[net]=FRAMENET(a,b,0,)\n[n]=FRAMECOUNT(net)\nLOG=1,,links [n]\n",
       [](const TClaimRun& r) { EXPECT_TRUE(r.LoggedLine(QStringLiteral("links 1"))) << r.Log(); }},
      // The towns' centres: (1,1) (4,1.5) (1.5,3.5) (4.5,4.3) (2.7,5.1); four
      // pairs lie at most 3 apart, each linked both ways.
      {"FRAMENET", "example 1: the towns at most 3 apart are linked, each pair both ways",
       ClaimPageExample(QStringLiteral("FRAMENET"), 1) + "[roads]=FRAMECOUNT(road)\nLOG=1,,roads [roads]\n",
       [](const TClaimRun& r) { EXPECT_TRUE(r.LoggedLine(QStringLiteral("roads 8"))) << r.Log(); }},

      // Quoted values: an answer with a blank, alone, after text and before text.
      {"INPUTTEXT", "an answer with a blank written alone is one parameter; after other text its quotes show",
       kAnswers + "LOG=1,,[title]\nLOG=1,,Title: [title]\nLOG=1,,Title: [name]\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Hi there"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Title: \"Hi there\""))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Title: Dragon"))) << r.Log();
       }},
      {"INPUTTEXT", "[title] [count] moves the TEXT line's later parameters along by one",
       kAnswers + "TEXT=1,[title] [count],0,0,100%,30%,CENTER\n",
       [](const TClaimRun& r) { EXPECT_TRUE(r.Logged(QStringLiteral("Invalid alignment <30%>"))) << r.Log(); }},
      {"INPUTTEXT", "CONCAT1 puts the text together in one label, quoted again, that TEXT takes alone",
       kAnswers + "LOG=1,,[heading]\nLOG=1,,x[heading]\nTEXT=1,[heading],0,0,100%,30%,CENTER\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Hi there 3"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("x\"Hi there 3\""))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid"))) << r.Log();
         EXPECT_TRUE(r.built) << r.Log();
       }},
      {"INPUTTEXT", "example 1: the default answers give the background colour and the title",
       ClaimPageExample(QStringLiteral("INPUTTEXT"), 1),
       [](const TClaimRun& r) {
         const QImage card = r.Card(1);
         EXPECT_EQ(ClaimPixel(card, 0.1, 0.1), 0xF5E6C8u) << r.Log();
         bool ink = false;
         for (int x = 0; x < card.width(); ++x) ink = ink || qGray(card.pixel(x, card.height() / 2)) < 100;
         EXPECT_TRUE(ink) << "no title drawn";
       }},
      {"labels", "a quoted value keeps a comma in one parameter where the label stands alone",
       kTinyCard + "[place]=\"Paris, France\"\nLOG=1,,[place]\n",
       [](const TClaimRun& r) { EXPECT_TRUE(r.LoggedLine(QStringLiteral("Paris, France"))) << r.Log(); }},
      // LOG's second parameter is a file: the two parameters name it and fill it.
      {"labels", "[title] [count] is the two parameters Hi there and 3; CONCAT1 joins them; after text quotes show",
       kTinyCard + "[title]=\"Hi there\"\n[count]=3\nLOG=1,[title] [count]\n"
                   "[heading]=CONCAT1([title],\" \",[count])\nLOG=1,,[heading]\nLOG=1,,x[heading]\n"
                   "LOG=1,,Title: [title]\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(r.File(QStringLiteral("Hi there")).trimmed(), "3") << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Hi there 3"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("x\"Hi there 3\""))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Title: \"Hi there\""))) << r.Log();
       }},
      {"labels", "example 1: each card takes its item of the colour sequence",
       ClaimPageExample(QStringLiteral("labels"), 1),
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.1, 0.1), 0xC0392Bu) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.1, 0.1), 0x2E86C1u) << r.Log();
       }},
      {"labels", "example 2: the linked table's two rows give two cards in its colours",
       ClaimPageExample(QStringLiteral("labels"), 2),
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.1, 0.1), 0xC0392Bu) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.1, 0.1), 0x2E86C1u) << r.Log();
         EXPECT_TRUE(r.Card(3).isNull()) << r.Log();
       }},
  };
}

}  // namespace frames_layers_claims

TEST(FrameLayerPageClaims, LayersFramesAndQuotedLabelsDoWhatTheirPagesSay) {
  const QString work = plyvane::test::FreshScratchFolder(QStringLiteral("claims_frames_layers"));
  CheckClaims(frames_layers_claims::LayerFrameClaims(), work);
}
