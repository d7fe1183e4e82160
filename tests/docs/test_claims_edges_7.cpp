// What the pages of block ends, the canvas's timing, frames' corners, lists
// of expressions, linked tables and other short pages say at the edges of
// their parameters (empty, 0, negative, left out, beyond a limit), checked
// against the program: each edge is a small script, all built in one run of
// the program, whose log and cards are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The lines of the log that are exactly the pattern, in order.
QStringList Edges7LinesOf(const TClaimRun& r, const QString& pattern) {
  // Anchoring ties the pattern to both ends of a line. Without it "[wc][0-9]+" would also pick up
  // a longer message that happens to contain c1, and the order checks would see entries no LOG
  // line wrote.
  const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
  QStringList lines;
  // The log is walked from its start and repeats are kept, so a canvas that runs twice shows up as
  // an extra entry. Comparing with an expected list therefore checks order and count together.
  for (const QString& line : r.log)
    if (whole.match(line).hasMatch()) lines << line;
  // When no line matches, the list is empty. It then fails against a non-empty expectation through
  // the ordinary comparison, without a special case.
  return lines;
}

// The check that the run built its deck and logged, of the lines written
// as w<card> (the canvas) and c<card> (a card), exactly these in order.
std::function<void(const TClaimRun&)> Edges7Order(const QStringList& order) {
  // The list is captured by value because the returned function is called after this one has
  // returned, when a reference to the argument could already be dangling.
  return [order](const TClaimRun& r) {
    // EXPECT rather than ASSERT, so a failed build still goes on to the comparison below and the
    // failure shows the order reached as well.
    EXPECT_TRUE(r.built) << r.Log();
    // Other log lines are ignored, but an additional w or c line is not. For CANVASWORK=0-1 the
    // list must be exactly w0, c1, w1, c2, so a further w2 at the end would fail.
    EXPECT_EQ(Edges7LinesOf(r, QStringLiteral("[wc][0-9]+")), order) << r.Log();
  };
}

// The check that the deck was not built and the log holds the message.
std::function<void(const TClaimRun&)> Edges7Refused(const QString& message) {
  // The message is copied into the function for the same lifetime reason as in Edges7Order.
  return [message](const TClaimRun& r) {
    // Both conditions are needed: a message logged while the deck is still built is not a refusal,
    // and a deck that fails for another reason lacks the message.
    EXPECT_FALSE(r.built) << r.Log();
    // Callers may pass just a part of the message, as with "Wrong directive <LINKTRIM=", which
    // leaves out the wording that follows.
    EXPECT_TRUE(r.Logged(message)) << r.Log();
  };
}

// The help pages' PDF of two pages.
QByteArray Edges7Pdf() {
  // The path climbs from the test data folder into the help's own media, so moving either folder
  // breaks the PDFPAGES claims. They store these bytes under names of their own and expect the
  // count 2, so the page count matters too.
  return ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/PDFMERGE-pages.pdf")));
}

// A picture of 10 pixels a side, green with a blue bottom row, drawn with
// flag T over a black card after the CHROMAKEY line with these values.
TClaimFiles Edges7KeyFiles() {
  // Two flat colours keep the results countable: 90 green pixels and 10 blue ones. The top left
  // corner is green, which is what a CHROMAKEY of TOPLEFT picks up.
  QImage picture(10, 10, QImage::Format_RGB32);
  picture.fill(QColor(0x00FF00));
  // Row 9 is the bottom one, as y counts from 0 at the top. The value is 0xAARRGGBB, so the
  // leading FF is opaque alpha and the last FF is blue.
  for (int x = 0; x < 10; ++x) picture.setPixel(x, 9, 0xFF0000FF);
  return {{QStringLiteral("key.png"), ClaimPngBytes(picture)}};
}
// Builds the script shared by the CHROMAKEY claims. The black rectangle comes before the picture
// so that it lies beneath, and CHROMAKEY comes before IMAGE so that the key is set when the
// picture is drawn.
QString Edges7Key(const QString& values) {
  // The argument replaces %1 and may hold both colour and level: "#00FE00,1" gives the line
  // CHROMAKEY=#00FE00,1. The percent signs of the sizes survive because arg() replaces just those
  // followed by a digit; keep that in mind when editing the text.
  return QStringLiteral("CARDS=1\nRECTANGLE=1,0,0,100%,100%,#000000\nCHROMAKEY=%1\nIMAGE=1,key.png,0,0,100%,100%,0,T\n")
      .arg(values);
}

// The check that the deck was built and the colour of the picture is gone
// from the card, the black showing through (or still on it).
std::function<void(const TClaimRun&)> Edges7Keyed(QRgb colour, bool gone) {
  // Both values are copied, so one call gives a check that can be stored in the claim and run
  // later.
  return [colour, gone](const TClaimRun& r) {
    // ASSERT leaves this function when the card is missing, since counting the pixels of a null
    // image would say nothing about the key. It returns from this lambda alone, so a caller that
    // wraps the check carries on.
    ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
    // The comparison with 0 gives a bool that is held against gone. With gone true not one pixel
    // of the exact colour may remain; with gone false at least one must.
    EXPECT_EQ(ClaimColourCount(r.Card(1), colour) == 0, gone) << r.Log();
    // Black is asked for only where a colour was keyed out. When nothing is keyed, the picture
    // covers the whole card and no black needs to show.
    if (gone) {
      // A card left blank would also lack the colour, so the black of the rectangle has to be
      // visible as well.
      EXPECT_GT(ClaimColourCount(r.Card(1), 0x000000), 0) << r.Log();
    }
  };
}

// Each script follows kClaimSmallCard.
QList<TClaim> Edges7Claims() {
  // The CANVASWORK claims put their own line between these two texts. With two cards a run after
  // card 1 can be told from one before the first card or after the last.
  const QString canvas = QStringLiteral("CANVASSIZE=2,2\nCARDS=2\n");
  // Range 0 addresses the canvas, and there {§} gives the card it has just run after, with 0
  // standing for the time before card 1. So CANVASWORK=2-1 logs c1, w1, c2, w2 and has no w0.
  const QString canvasLogs = QStringLiteral("LOG=0,,w{§}\nLOG=1-2,,c{§}\n");
  // An entry holds the page's name, the claim in words, the script, the check and, where the
  // script reads files, their names and contents. Names are relative to the script's folder, so
  // "parts/a.voz" also brings the folder parts into being.
  return {
      // ---- ENDFRAME ----
      {"ENDFRAME", "a second ENDFRAME after a block is reported as one before FRAME",
       "CARDS=1\nFRAME=\nAB\nENDFRAME\nENDFRAME\n",
       Edges7Refused(QStringLiteral("<ENDFRAME> directive before <FRAME>"))},
      {"ENDFRAME", "what follows ENDFRAME= is passed over: the block still ends",
       "CARDS=1\nFRAME=\nAB\nENDFRAME=x\nRECTANGLE=1,<A>,#C0392B\n",
       ClaimCardPixels({{1, 25, 50, kClaimRed}, {1, 75, 50, kClaimWhite}})},
      // ---- ENDLINK ----
      {"ENDLINK", "ENDLINK= does not end the block", "LINK=\nName\nFox\nENDLINK=\nLOG=1,,[Name]\n",
       Edges7Refused(QStringLiteral("LINK closing keyword <ENDLINK> not found"))},
      {"ENDLINK", "ENDLINK with a comment after it does not end the block",
       "LINK=\nName\nFox\nENDLINK ; end\nLOG=1,,[Name]\n",
       Edges7Refused(QStringLiteral("LINK closing keyword <ENDLINK> not found"))},
      {"ENDLINK", "endlink in small letters with blanks around it ends the block",
       "LINK=\nName\nFox\n  endlink  \nLOG=1,,n[Name]\n", ClaimLogsLines({QStringLiteral("nFox")})},
      {"ENDLINK", "an ENDLINK with no block open is passed over", "CARDS=1\nENDLINK\nLOG=1,,built\n",
       [](const TClaimRun& r) {
         // The line after the stray ENDLINK must still be carried out, which shows that reading
         // went on past it.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
         // The keyword may not appear anywhere in the log, so a mere warning about it would fail
         // the claim too.
         EXPECT_FALSE(r.Logged(QStringLiteral("ENDLINK"))) << r.Log();
       }},
      // ---- ENDVISUAL ----
      {"ENDVISUAL", "a second ENDVISUAL after a block is reported",
       "CARDS=1\nVISUAL=\nRECTANGLE=1,0,0,1,1,#C0392B\nENDVISUAL\nENDVISUAL\n",
       Edges7Refused(QStringLiteral("You must use a <VISUAL> to open a new visual structure"))},
      {"ENDVISUAL", "a block the script ends in is reported", "CARDS=1\nVISUAL=\nRECTANGLE=1,0,0,1,1,#C0392B\n",
       Edges7Refused(QStringLiteral("You must use a <ENDVISUAL> to close the current visual structure"))},
      {"ENDVISUAL", "a VISUAL inside a block is reported", "CARDS=1\nVISUAL=\nVISUAL=\nENDVISUAL\n",
       Edges7Refused(QStringLiteral("You must use a <ENDVISUAL> to close the current visual structure"))},
      {"ENDVISUAL", "a LOG line in the block stops the deck", "CARDS=1\nVISUAL=\nLOG=1,,x\nENDVISUAL\n",
       Edges7Refused(QStringLiteral("Unsupported directive in visual section: LOG=1,,x"))},
      {"ENDVISUAL", "what follows ENDVISUAL= is passed over: the block still ends",
       "CARDS=1\nVISUAL=\nRECTANGLE=1,0,0,1,2,#C0392B\nENDVISUAL=x\nLOG=1,,after\n",
       [](const TClaimRun& r) {
         // A LOG line inside a visual block is refused, as the claim before this one shows. That
         // "after" is logged therefore proves that ENDVISUAL=x closed the block.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("after"))) << r.Log();
         // The rectangle is 1 wide and starts at the left edge, so a point a quarter of the way
         // across lies inside it. This shows that the block's content was drawn, not just skipped.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.25, 0.5), kClaimRed) << r.Log();
       }},
      // ---- COOFRAME ----
      {"COOFRAME", "a name is read in either case; written in <> it matches no frame",
       "CARDS=1\n<box>=1,1,4,2\n[a]=COOFRAME(BOX)\n[b]=COOFRAME(<box>)\n[c]=COOFRAME(box|box)\n"
       "LOG=1,,\"a [a]\"\nLOG=1,,\"b [b]\"\nLOG=1,,\"c [c]\"\n",
       ClaimLogsLines(
           {QStringLiteral("a 1,1,4,2"), QStringLiteral("b -10,-10,-10,-10"), QStringLiteral("c -10,-10,-10,-10")})},
      {"COOFRAME", "an empty frame is refused", "CARDS=1\n[a]=COOFRAME()\n",
       Edges7Refused(QStringLiteral("Wrong function <COOFRAME(frame)>"))},
      {"COOFRAME", "a word that is not an anchor code is passed over: the whole frame",
       "CARDS=1\n<box>=1,1,4,2\n[a]=COOFRAME(box,XX,2,1)\nLOG=1,,\"a [a]\"\n",
       ClaimLogsLines({QStringLiteral("a 1,1,4,2")})},
      {"COOFRAME", "an anchor without both sizes draws nothing and says nothing",
       "CARDS=2\n<box>=0,0,100%,100%\nRECTANGLE=1,COOFRAME(box,CC),#C0392B\nRECTANGLE=2,COOFRAME(box,CC,1),#C0392B\n",
       [](const TClaimRun& r) {
         // The deck must count as valid although neither rectangle is drawn.
         EXPECT_TRUE(r.built) << r.Log();
         // Card 1 gives the anchor no size and card 2 gives it one of the two. Printing n tells
         // which of them failed.
         for (int n = 1; n <= 2; ++n) EXPECT_EQ(ClaimColourCount(r.Card(n), kClaimRed), 0) << n << r.Log();
         // Leaving out the first letter lets one test catch "Error" and "error", and likewise
         // "Warning" and "warning".
         EXPECT_FALSE(r.Logged(QStringLiteral("rror")) || r.Logged(QStringLiteral("arning"))) << r.Log();
       }},
      {"COOFRAME", "a point anchor followed by sizes draws nothing",
       "CARDS=1\n<box>=0,0,100%,100%\nRECTANGLE=1,COOFRAME(box,PCC,1,1),#C0392B\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.built) << r.Log();
         // Counting over the whole card, rather than sampling one point, also catches a shape
         // drawn at an unexpected place or size.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
       }},
      // ---- EVAL ----
      {"EVAL", "an empty sequence is refused", "CARDS=1\n[v]=EVAL()\n",
       Edges7Refused(QStringLiteral("Wrong function <EVAL(sequence)>"))},
      {"EVAL", "an empty item gives an empty value, a blank after an item stays in it",
       "CARDS=3\n[v]=EVAL({1+1} |||{2*3})\nLOG=1-3,,c{§}<[v]>\n",
       ClaimLogsLines({QStringLiteral("c1<2 >"), QStringLiteral("c2<>"), QStringLiteral("c3<>")})},
      {"EVAL", "a comma outside double quotes is refused", "CARDS=1\n[v]=EVAL(a,b)\n",
       Edges7Refused(QStringLiteral("Wrong function <EVAL(sequence)>"))},
      {"EVAL", "braces the expressions cannot compute stay as written", "CARDS=1\n[v]=EVAL({3>2})\nLOG=1,,v[v]\n",
       ClaimLogsLines({QStringLiteral("v{3>2}")})},
      // ---- HTMLLANG ----
      {"HTMLLANG", "any word is written as it is, and a | sequence is the language of every text",
       "CARDS=2\nHTMLLANG=en|XYZ\nHTMLTEXT=1-2,x,0,0,100%,100%,#FFFFFF,0,Y\n",
       [](const TClaimRun& r) {
         // Counted so that the loop cannot pass by finding no HTML file at all.
         int pages = 0;
         // The pages are found by their ending, so the claim does not depend on how the program
         // names them.
         for (const QString& name : r.OtherFiles())
           if (name.endsWith(QStringLiteral(".html"))) {
             ++pages;
             // The closing quote is part of the searched text. If the sequence were split by card,
             // one page would carry lang="en" and this would fail.
             EXPECT_TRUE(r.File(name).contains("lang=\"en|XYZ\"")) << r.File(name).toStdString();
           }
         // Two cards with a text each must give two pages. On failure the names of the files found
         // are printed first.
         EXPECT_EQ(pages, 2) << r.OtherFiles().join(QLatin1Char(' ')).toStdString() << r.Log();
       }},
      // ---- INCLUDE ----
      {"INCLUDE",
       "a name in an included file is relative to the folder of the script being built",
       "CARDS=1\nINCLUDE=parts/outer.voz\n",
       ClaimLogsLines({QStringLiteral("outer"), QStringLiteral("inner")}),
       {{QStringLiteral("parts/outer.voz"), "LOG=1,,outer\nINCLUDE=parts/inner.voz\n"},
        {QStringLiteral("parts/inner.voz"), "LOG=1,,inner\n"}}},
      {"INCLUDE",
       "a name beside the included file alone is not found",
       "CARDS=1\nINCLUDE=parts/outer.voz\n",
       Edges7Refused(QStringLiteral("Include file not found: inner.voz")),
       {{QStringLiteral("parts/outer.voz"), "INCLUDE=inner.voz\n"},
        {QStringLiteral("parts/inner.voz"), "LOG=1,,inner\n"}}},
      {"INCLUDE", "an empty name is not found", "CARDS=1\nINCLUDE=\n",
       Edges7Refused(QStringLiteral("Include file not found: "))},
      {"INCLUDE",
       "a folder is refused",
       "CARDS=1\nINCLUDE=parts\n",
       Edges7Refused(QStringLiteral("not a regular file")),
       {{QStringLiteral("parts/a.voz"), "LOG=1,,a\n"}}},
      {"INCLUDE",
       "a file that includes the file that included it is refused",
       "CARDS=1\nINCLUDE=parts/x.voz\n",
       Edges7Refused(QStringLiteral("Include file includes itself: ")),
       {{QStringLiteral("parts/x.voz"), "INCLUDE=parts/y.voz\n"},
        {QStringLiteral("parts/y.voz"), "INCLUDE=parts/x.voz\n"}}},
      {"INCLUDE",
       "the same file included twice is inserted twice",
       "CARDS=1\nINCLUDE=parts/a.voz\nINCLUDE=parts/a.voz\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.log.count(QStringLiteral("twice")), 2) << r.Log(); },
       {{QStringLiteral("parts/a.voz"), "LOG=1,,twice\n"}}},
      // ---- LINKADO ----
      {"LINKADO", "the switch is read in either case; another word is refused",
       "CARDS=1\nLINKADO=on\nLINKADO=Off\nLINKADO=1\n",
       [](const TClaimRun& r) {
         // Of the three LINKADO lines exactly one may be reported, which shows that "on" and "Off"
         // were both accepted.
         EXPECT_EQ(r.log.filter(QStringLiteral("Invalid LINKADO switch value")).size(), 1) << r.Log();
         // Naming the value ties that single report to the third line, and not to one of the
         // mixed-case switches.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid LINKADO switch value <1>, only ON/OFF are accepted"))) << r.Log();
       }},
      {"LINKADO", "the switch left out stops the deck", "CARDS=1\nLINKADO=\n",
       Edges7Refused(QStringLiteral("Wrong directive <LINKADO=ADO library ON/OFF>"))},
      // ---- LINKENCCSV ----
      {"LINKENCCSV",
       "a letter of a field name listed makes that field unknown",
       "CARDS=1\nLINKENCCSV=abc\nLINK=c.csv\nLOG=1,,a=[Name]\n",
       Edges7Refused(QStringLiteral("Label unknown: <[NAME]>")),
       {{QStringLiteral("c.csv"), "Name,Cost\nFire [Cost] Ice,2\n"}}},
      {"LINKENCCSV",
       "one bracket alone leaves the other unbalanced",
       "CARDS=1\nLINKENCCSV=[\nLINK=c.csv\nLOG=1,,a=[Name]\n",
       Edges7Refused(QStringLiteral("[ and ] are not balanced")),
       {{QStringLiteral("c.csv"), "Name,Cost\nFire [Cost] Ice,2\n"}}},
      {"LINKENCCSV",
       "character codes in the list are not decoded",
       "CARDS=1\nLINKENCCSV=\\091\\\\093\\\nLINK=c.csv\nLOG=1,,a=[Name]\n",
       ClaimLogsParts({QStringLiteral("Fire 2 Ice")}),
       {{QStringLiteral("c.csv"), "Name,Cost\nFire [Cost] Ice,2\n"}}},
      // ---- LINKMULCOPY, LINKPOST, LINKTRIM ----
      {"LINKMULCOPY", "the switch is read in either case; another word is refused",
       "CARDS=1\nLINKMULCOPY=on\nLINKMULCOPY=Off\nLINKMULCOPY=1\n",
       [](const TClaimRun& r) {
         // A count of 1 covers the accepted spellings as well: had "on" or "Off" been refused,
         // there would be two or three such lines.
         EXPECT_EQ(r.log.filter(QStringLiteral("Invalid LINKMULCOPY switch value")).size(), 1) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid LINKMULCOPY switch value <1>, only ON/OFF are accepted")))
             << r.Log();
       }},
      {"LINKMULCOPY", "the switch left out stops the deck", "CARDS=1\nLINKMULCOPY=\n",
       Edges7Refused(QStringLiteral("Wrong directive <LINKMULCOPY=copy ON/OFF>"))},
      {"LINKPOST", "the switch is read in either case; another word is refused",
       "CARDS=1\nLINKPOST=on\nLINKPOST=Off\nLINKPOST=YES\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(r.log.filter(QStringLiteral("Invalid LINKPOST switch value")).size(), 1) << r.Log();
         // The refused word is quoted between < and > as it was written, in capitals here, so the
         // message can be compared in full.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid LINKPOST switch value <YES>, only ON/OFF are accepted")))
             << r.Log();
       }},
      {"LINKPOST", "the switch left out stops the deck", "CARDS=1\nLINKPOST=\n",
       Edges7Refused(QStringLiteral("Wrong directive <LINKPOST=post labels ON/OFF>"))},
      {"LINKTRIM", "another word is left out and the option keeps its value",
       "LINKTRIM=OFF\nLINKTRIM=YES\nLINK\nName,N\nA,1\n,\nENDLINK\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid LINKTRIM switch value <YES>"))) << r.Log();
         // The table has two data rows, "A,1" and a lone comma. Two cards mean that the row of
         // empty fields was kept, as LINKTRIM=OFF asked, and that the refused YES did not change
         // this.
         EXPECT_EQ(r.CardFiles().size(), 2) << r.Log();
       }},
      {"LINKTRIM", "the value left out stops the deck", "CARDS=1\nLINKTRIM=\n",
       Edges7Refused(QStringLiteral("Wrong directive <LINKTRIM="))},
      // ---- PDFPAGES ----
      {"PDFPAGES",
       "a folder, a name in other letters' case and a | sequence give 0; a quoted name may hold a comma",
       "CARDS=1\n[a]=PDFPAGES(media)\n[b]=PDFPAGES(MEDIA/P.PDF)\n[c]=PDFPAGES(media/p.pdf|media/p.pdf)\n"
       "[d]=PDFPAGES(\"media/a,b.pdf\")\nLOG=1,,p[a] [b] [c] [d]\n",
       ClaimLogsLines({QStringLiteral("p0 0 0 2")}),
       {{QStringLiteral("media/p.pdf"), Edges7Pdf()}, {QStringLiteral("media/a,b.pdf"), Edges7Pdf()}}},
      {"PDFPAGES", "an empty name is refused", "CARDS=1\n[a]=PDFPAGES()\n",
       Edges7Refused(QStringLiteral("Wrong function <PDFPAGES(pdf_file)>"))},
      {"PDFPAGES",
       "a comma outside double quotes is refused",
       "CARDS=1\n[a]=PDFPAGES(media/a,b.pdf)\n",
       Edges7Refused(QStringLiteral("Wrong function <PDFPAGES(pdf_file)>")),
       {{QStringLiteral("media/a,b.pdf"), Edges7Pdf()}}},
      // ---- RANGELABEL ----
      {"RANGELABEL", "a backward range lists its cards backward; a word, 0 and -1 come back as they are",
       "CARDS=3\n[a]=RANGELABEL(3-1)\n[b]=RANGELABEL(\"1-2,x\")\n[c]=RANGELABEL(0)\n[d]=RANGELABEL(-1)\n"
       "LOG=1-3,,c{§}=[a] [b] [c] [d]\n",
       ClaimLogsLines({QStringLiteral("c1=3 1 0 -1"), QStringLiteral("c2=2 2 0 -1"), QStringLiteral("c3=1 x 0 -1")})},
      // ---- STORELOAD ----
      {"STORELOAD", "a missing file leaves the deck its own number of cards", "CARDS=2\nSTORELOAD=media/none.vur\n",
       [](const TClaimRun& r) {
         // The message gives the file's name without its folder: the script says media/none.vur,
         // the log none.vur.
         EXPECT_TRUE(r.Logged(QStringLiteral("Missing store file <none.vur>"))) << r.Log();
         // Two card files match CARDS=2, so the failed load neither changed the number of cards
         // nor stopped the deck.
         EXPECT_EQ(r.CardFiles().size(), 2) << r.Log();
       }},
      {"STORELOAD",
       "a folder is refused as one, the deck keeps its own number of cards",
       "CARDS=2\nSTORELOAD=media\n",
       [](const TClaimRun& r) {
         // The fragment starts at the colon, so the check does not depend on what the message says
         // before it. The file media/a.txt is supplied just to make media exist as a folder.
         EXPECT_TRUE(r.Logged(QStringLiteral(": file to open is a directory"))) << r.Log();
         EXPECT_EQ(r.CardFiles().size(), 2) << r.Log();
       },
       {{QStringLiteral("media/a.txt"), "a"}}},
      // ---- BASERANGE ----
      {"BASERANGE", "the switch is read in either case; an empty one or a range that cannot be read is passed over",
       "CARDS=4\nBASERANGE=3,off\nBASERANGE=4,\nBASERANGE=x,OFF\nLOG=3-4,,a|b|c|d\n",
       [](const TClaimRun& r) {
         // The two blanks before "value" belong to the program's message and must stay. The <> is
         // the empty switch of BASERANGE=4, and had that counted as OFF, card 4 would take b, the
         // second item of the range 3-4, instead of d.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid BASERANGE  value <>, only ON/OFF are accepted"))) << r.Log();
         // Here the switch is valid and the range is not, so the message concerns the range. Both
         // faulty lines leave the later LOG line to run.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong range <x>"))) << r.Log();
         // Card 3 takes the range's first item, card 4 its number's.
         EXPECT_EQ(Edges7LinesOf(r, QStringLiteral("[a-d]")), QStringList({"a", "d"})) << r.Log();
       }},
      // ---- CHROMAKEY ----
      {"CHROMAKEY", "a colour may be written #RGB", Edges7Key(QStringLiteral("#0F0")), Edges7Keyed(0x00FF00, true),
       Edges7KeyFiles()},
      {"CHROMAKEY", "a colour may be written as a name", Edges7Key(QStringLiteral("lime")), Edges7Keyed(0x00FF00, true),
       Edges7KeyFiles()},
      {"CHROMAKEY", "the level 1 keys a colour one away", Edges7Key(QStringLiteral("#00FE00,1")),
       Edges7Keyed(0x00FF00, true), Edges7KeyFiles()},
      {"CHROMAKEY", "a fraction for the level counts as 0", Edges7Key(QStringLiteral("#00FE00,1.5")),
       Edges7Keyed(0x00FF00, false), Edges7KeyFiles()},
      {"CHROMAKEY", "a word for the level counts as 0, without a message", Edges7Key(QStringLiteral("#00FE00,x")),
       [](const TClaimRun& r) {
         // The shared check is made and called on the spot. Its ASSERT returns from the inner
         // function alone, so the test for silence below runs even when the card is missing.
         Edges7Keyed(0x00FF00, false)(r);
         // With the word read as level 0, the key #00FE00 misses the picture's #00FF00 by one and
         // nothing is removed. The log must give no hint of that.
         EXPECT_FALSE(r.Logged(QStringLiteral("rror")) || r.Logged(QStringLiteral("arning"))) << r.Log();
       },
       Edges7KeyFiles()},
      {"CHROMAKEY", "a large level keys every colour", Edges7Key(QStringLiteral("TOPLEFT,300")),
       Edges7Keyed(0x0000FF, true), Edges7KeyFiles()},
      {"CHROMAKEY", "one level alone serves every colour", Edges7Key(QStringLiteral("#00FF00|#0000FE,1")),
       Edges7Keyed(0x0000FF, true), Edges7KeyFiles()},
      {"CHROMAKEY", "a word in a sequence is refused", Edges7Key(QStringLiteral("#FF0000|BOTTOMLEFT")),
       ClaimLogsParts({QStringLiteral("Invalid parameter <#FF0000|BOTTOMLEFT>")}), Edges7KeyFiles()},
      // ---- CANVASWORK ----
      {"CANVASWORK", "an empty range changes nothing: the canvas runs once, before the first card",
       canvas + "CANVASWORK=\n" + canvasLogs, Edges7Order({"w0", "c1", "c2"})},
      {"CANVASWORK", "0 alone changes nothing", canvas + "CANVASWORK=0\n" + canvasLogs,
       Edges7Order({"w0", "c1", "c2"})},
      {"CANVASWORK", "0 in a range runs the canvas also once before the first card",
       canvas + "CANVASWORK=0-1\n" + canvasLogs, Edges7Order({"w0", "c1", "w1", "c2"})},
      {"CANVASWORK", "-1 draws no canvas at all", canvas + "CANVASWORK=-1\n" + canvasLogs, Edges7Order({"c1", "c2"})},
      {"CANVASWORK", "a card past the last draws no canvas at all", canvas + "CANVASWORK=3\n" + canvasLogs,
       Edges7Order({"c1", "c2"})},
      {"CANVASWORK", "a range backwards runs after each of its cards", canvas + "CANVASWORK=2-1\n" + canvasLogs,
       Edges7Order({"c1", "w1", "c2", "w2"})},
      {"CANVASWORK", "a range that cannot be read is passed over: the canvas runs once, before the first card",
       canvas + "CANVASWORK=2|1\n" + canvasLogs,
       [](const TClaimRun& r) {
         // The message quotes the range as written, which shows that 2|1 was taken as one
         // unreadable range and not as a sequence of two cards.
         EXPECT_TRUE(r.Logged(QStringLiteral("CANVASWORK: wrong range <2|1>"))) << r.Log();
         // The list is compared here directly, not through Edges7Order, because the message has to
         // be checked too; r.built is not asked about. The single w0 is the same timing as with an
         // empty CANVASWORK.
         EXPECT_EQ(Edges7LinesOf(r, QStringLiteral("[wc][0-9]+")), QStringList({"w0", "c1", "c2"})) << r.Log();
       }},
  };
}

}  // namespace

TEST(Edges7Claims, WhatThePagesSayAtTheirEdges) {
  // ClaimsAfter puts the lines of kClaimSmallCard before each script, so a line number in a
  // message counts those as well. The scratch folder has a name no other test here uses, which
  // keeps their files apart.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Edges7Claims()), FreshScratchFolder(QStringLiteral("edges7_claims")));
}
