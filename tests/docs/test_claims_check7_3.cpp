// What the pages of COPY, MERGEPDF, GAP, COLRGB and SCHEMA say that a seventh
// check of random pages read, checked against the program: each sentence is a
// small script, all built in one run of the program, whose log, cards, sheets
// and PDF files are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The dark red of the K in the example on the COPY page. Pixels are counted by exact colour, so a
// new colour in that example has to be carried over here.
constexpr QRgb kCheck7dKing = 0x922B21;
// The colour that the GAP lines below give to their guides; the cards on those sheets are blue, so
// they add nothing to the count.
constexpr QRgb kCheck7dGuide = 0xFF0000;
// The path as the scripts write it, relative to the folder of the run. Check7dMedia puts the file
// under this same name.
const QString kCheck7dPages = QStringLiteral("media/PDFMERGE-pages.pdf");

// The pixels of that colour in the part of a picture given in fractions of
// its size.
int Check7dInk(const QImage& image, double left, double top, double right, double bottom, QRgb colour) {
  // Place and size are each cut down to whole pixels, so the part stays inside the picture but may
  // end one pixel short of the right or lower edge. At a width of 99, 0.55 to 1 starts at 54 and
  // is 44 wide, ending at 98.
  const QRect part(int(left * image.width()), int(top * image.height()), int((right - left) * image.width()),
                   int((bottom - top) * image.height()));
  return ClaimColourCount(image.copy(part), colour);
}

// A sheet of four blue cards of 2 cm laid out two by two on a 7 cm page with
// margins of 1 cm, after the GAP line given.
QString Check7dGapSheet(const QString& gap) {
  // The margins leave 5 cm of the 7. Two cards and a gap of 0.5 take 4.5, and a third would need
  // 7, so the four cards fill one sheet two by two. The call of arg belongs to the second literal
  // alone, which holds the place mark.
  return kClaimSmallCard + QStringLiteral(
                               "CARDS=4\nRECTANGLE=1-4,0,0,100%,100%,#2E86C1,#2E86C1,0\nPAGE=7,7,PORTRAIT\n"
                               "MARGINS=1,1,1,1\n%1\nSAVEPAGES=sheet.png\n")
                               .arg(gap);
}

// The guide pixels of a run's sheet.
int Check7dGuideInk(const TClaimRun& r) {
  // The pages are saved with a number added to the name, so the first sheet of sheet.png is
  // sheet_1.png.
  return ClaimColourCount(r.Picture(QStringLiteral("sheet_1.png")), kCheck7dGuide);
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check7dClaims() {
  // The blue strip is drawn over the red half, so the lower left corner is red, the lower right
  // white and both upper ones blue. Mirrored sideways, red moves to the lower right; upside down,
  // to the upper left with blue below. A quarter turn clockwise brings the lower left corner to
  // the upper left and the blue top to the right side, which are the pixels the claims look at.
  const QString halves = QStringLiteral("RECTANGLE=1-5,0,0,50%,100%,#C0392B\nRECTANGLE=1-5,0,0,100%,25%,#2E86C1\n");
  // In the first claim card 3 is painted blue after its own COPY line, so the red at 75,75 comes
  // from the later line, though that one names card 2. COLRGB rounds first and then holds: 254.5
  // becomes 254 (FE), 255.5 becomes 256 and then 255, -1.5 becomes -2 and then 0. SCHEMA with 2
  // makes one group of a_b_c and drops c; with 2.5, counted as 1, it moves on by one value while
  // ((2)) still reads the next one: ab, bc, c.
  return {
      // ---- COPY ----
      {"COPY", "a kept box is pasted by every COPY line its card runs, another line too, over what was drawn since",
       "CARDS=3\nRECTANGLE=1,0,0,50%,50%,#C0392B\nCOPY=1|3,0,0,50%,50%,50%,50%,50%,50%\n"
       "RECTANGLE=3,0,0,100%,100%,#2E86C1\nCOPY=2,0,0,1,1\n",
       ClaimCardPixels({{3, 25, 25, kClaimBlue}, {3, 75, 75, kClaimRed}, {2, 75, 75, kClaimWhite}})},
      {"COPY", "flags are read in either case; another letter is refused and the line left out",
       "CARDS=2\n" + halves + "COPY=1,0,0,100%,100%,0,0,100%,100%,0,h\nCOPY=2,0,0,100%,100%,0,0,100%,100%,0,X\n",
       [](const TClaimRun& r) {
         // The helpers return a check, which is called here at once with the run, so that one
         // claim can look at both the log and the cards.
         ClaimLogsParts({QStringLiteral("Invalid COPY flags <X>, only H/V are accepted")})(r);
         // On card 1 the small h swaps the lower corners, red now on the right; card 2 keeps its
         // own drawing.
         ClaimCardPixels(
             {{1, 10, 90, kClaimWhite}, {1, 90, 90, kClaimRed}, {2, 10, 90, kClaimRed}, {2, 90, 90, kClaimWhite}})(r);
       }},
      {"COPY", "a width2 below 0 runs leftwards from pos x2, mirrored; a height2 below 0 upwards, mirrored",
       "CARDS=2\n" + halves + "COPY=1,0,0,100%,100%,100%,0,-100%,100%\nCOPY=2,0,0,100%,100%,0,100%,100%,-100%\n",
       ClaimCardPixels({{1, 10, 90, kClaimWhite},
                        {1, 90, 90, kClaimRed},
                        {1, 90, 10, kClaimBlue},
                        {2, 10, 10, kClaimRed},
                        {2, 10, 90, kClaimBlue},
                        {2, 90, 90, kClaimBlue}})},
      {"COPY", "with a second range a place 0 or less wide keeps nothing, with the message",
       "CARDS=3\nRECTANGLE=1,0,0,50%,100%,#C0392B\nCOPY=1|2,0,0,100%,100%,100%,0,-100%,100%\n"
       "COPY=1|3,0,0,100%,100%,0,0,0,100%\n",
       [](const TClaimRun& r) {
         // One message for each COPY line: a width of -100% and a width of 0. With a single range
         // the negative width would have mirrored the copy, as in the claim above.
         EXPECT_EQ(r.log.filter(QStringLiteral("Copy area has no size or is too large")).size(), 2) << r.Log();
         // Cards 2 and 3 have no drawing of their own, so white means that no box was kept for
         // them from card 1.
         ClaimCardPixels({{2, 25, 50, kClaimWhite}, {2, 75, 50, kClaimWhite}, {3, 25, 50, kClaimWhite}})(r);
       }},
      {"COPY", "the angle turns the copy clockwise", "CARDS=1\n" + halves + "COPY=1,0,0,100%,100%,0,0,100%,100%,90\n",
       ClaimCardPixels({{1, 10, 10, kClaimRed}, {1, 90, 10, kClaimBlue}, {1, 90, 90, kClaimBlue}})},
      {"COPY", "what of the box lies outside the card comes as white",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#2E86C1\nRECTANGLE=1,25%,25%,50%,50%,#C0392B\n"
       "COPY=1,50%,50%,100%,100%,0,0,100%,100%\n",
       ClaimCardPixels({{1, 5, 5, kClaimRed}, {1, 30, 30, kClaimBlue}, {1, 60, 60, kClaimWhite}})},
      // ---- MERGEPDF ----
      {"MERGEPDF",
       "another angle turns by its nearest quarter turn from 45 to below 315; below 45, a negative one, 315 and "
       "up and a word do not turn",
       "CARDS=1\nMERGEPDF=turns.pdf," + kCheck7dPages + ",1,100|350|-90|315|45|abc|134\n",
       [](const TClaimRun& r) {
         // Seven angles give seven pages, all from page 1, which is blue. 100, 45 and 134 lie
         // nearest to 90, with 45 as the first angle that turns and 134 still below the halfway
         // point to 180. 350 and 315 are at or above the upper bound, -90 is negative and abc is a
         // word, so these four stay unturned.
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("turns.pdf")),
                   QStringList({"blue/90", "blue", "blue", "blue", "blue/90", "blue", "blue/90"}))
             << r.Log();
       }},
      {"MERGEPDF", "a page range takes its pages in the order written: 2-1 is page 2, then page 1",
       "CARDS=1\nMERGEPDF=back.pdf," + kCheck7dPages + ",2-1\n",
       [](const TClaimRun& r) {
         // The source holds a blue page 1 and a red page 2, so the colours tell the order.
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("back.pdf")), QStringList({"red", "blue"})) << r.Log();
       }},
      {"MERGEPDF", "a missing source or page is named and that result is not written; the others are",
       "CARDS=1\nMERGEPDF=gone.pdf,media/missing.pdf\nMERGEPDF=short.pdf," + kCheck7dPages + ",5\nMERGEPDF=kept.pdf," +
           kCheck7dPages + ",2\n",
       [](const TClaimRun& r) {
         // The three lines stand in one script, so the last result also shows that the two refused
         // ones before it do not end the run.
         ClaimLogsParts({QStringLiteral("Missing PDF file <"), QStringLiteral("No page 5 in <")})(r);
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("gone.pdf")), QStringList({"(no PDF)"})) << r.Log();
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("short.pdf")), QStringList({"(no PDF)"})) << r.Log();
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("kept.pdf")), QStringList({"red"})) << r.Log();
       }},
      {"MERGEPDF", "a result that is one of the sources is not overwritten",
       "CARDS=1\nMERGEPDF=" + kCheck7dPages + "," + kCheck7dPages + ",2\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("is the script or a file it reads")})(r);
         // The source must still hold both pages. Had the line been carried out, the file would be
         // down to its red page 2.
         EXPECT_EQ(ClaimPdfPages(r, kCheck7dPages), QStringList({"blue", "red"})) << r.Log();
       }},
      // ---- COLRGB ----
      {"COLRGB", "an empty part, or fewer or more than three parts, is a wrong call",
       "CARDS=1\n[a]=COLRGB(,0,0)\n[b]=COLRGB(255,0)\n[c]=COLRGB(1,2,3,4)\n",
       ClaimLogsParts({QStringLiteral("Wrong function <COLRGB(red, green, blue)> : ,0,0"),
                       QStringLiteral("Wrong function <COLRGB(red, green, blue)> : 255,0"),
                       QStringLiteral("Wrong function <COLRGB(red, green, blue)> : 1,2,3,4")})},
      {"COLRGB", "a part is rounded, a half to the even number, and held within 0 to 255",
       "CARDS=1\n[e]=COLRGB(-0.5,254.5,255.5)\n[h]=COLRGB(2.5,3.5,-1.5)\nLOG=1,,e=[e] h=[h]\n",
       ClaimLogsLines({QStringLiteral("e=#00FEFF h=#020400")})},
      // ---- SCHEMA ----
      {"SCHEMA",
       "only whole groups get a body: left-over values are left out; with fewer values than the number only the "
       "header and the footer, its ((1)) empty",
       "CARDS=1\n[a]=SCHEMA(a_b_c,2,H,F((1)),<((1))((2))>)\n[b]=SCHEMA(a_b,3,H,F((1)),<((1))((2))>)\n"
       "LOG=1,,a=[a] b=[b]\n",
       ClaimLogsLines({QStringLiteral("a=H<ab>Fa b=HF")})},
      {"SCHEMA", "a number that is not whole counts as 1",
       "CARDS=1\n[c]=SCHEMA(a_b_c,2.5,H,F,<((1))((2))>)\nLOG=1,,c=[c]\n",
       ClaimLogsLines({QStringLiteral("c=H<ab><bc><c>F")})},
      {"SCHEMA", "a placeholder may have two digits; an empty value between two _ counts as a value",
       "CARDS=1\n[e]=SCHEMA(a__b,1,H,F,<((1))>)\n[f]=SCHEMA(a_b_c_d_e_f_g_h_i_j_k,1,H,F,((11)))\n"
       "LOG=1,,e=[e] f=[f]\n",
       ClaimLogsLines({QStringLiteral("e=H<a><><b>F f=HkF")})},
  };
}

// Claims that compare the runs of several scripts, or read a page's example.
QList<TClaimGroup> Check7dGroups() {
  // At 254 DPI a centimetre is 100 pixels, so 20.48 is 2048 pixels and 20.49 is 2049. The card
  // itself has 200 pixels a side.
  const QString bigCopy = QStringLiteral(
      "CARDSIZE=2,2\nDPI=254\nBORDER=NONE\nCARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1\n"
      "COPY=1,0,0,20.48,20.48,0,0,1,1\nCOPY=2,0,0,20.49,20.48,0,0,1,1\n");
  // A group holds a list of scripts, and its check gets the runs in the same order, so r[0]
  // belongs to the first script. Adding a script in the middle shifts the numbers used in the
  // check.
  return {
      {"COPY",
       "the example's copy is turned half a turn: the K of the top left corner comes upside down in the bottom "
       "right one",
       {ClaimPageExample(QStringLiteral("COPY"), 1)},
       [](const QList<TClaimRun>& r) {
         const QImage card = r[0].Card(1);
         ASSERT_FALSE(card.isNull()) << r[0].Log();
         EXPECT_GT(Check7dInk(card, 0, 0, 0.45, 0.3, kCheck7dKing), 0);
         EXPECT_GT(Check7dInk(card, 0.55, 0.77, 1, 1, kCheck7dKing), 0);
         // An upside-down copy that was merely flipped would put the K at the lower left. Nothing
         // there and something at the lower right means a half turn.
         EXPECT_EQ(Check7dInk(card, 0, 0.77, 0.45, 1, kCheck7dKing), 0);
       }},
      {"COPY",
       "a box of 2048 x 2048 pixels on a smaller card is copied, one pixel wider is refused with the message",
       {bigCopy},
       [](const QList<TClaimRun>& r) {
         // One message from two COPY lines: the box of 2048 pixels is taken and the one of 2049
         // refused.
         EXPECT_EQ(r[0].log.filter(QStringLiteral("Copy area has no size or is too large")).size(), 1) << r[0].Log();
         // The big box is shrunk to 1 cm, so the blue card fills about a tenth of that square and
         // the pixel at 20% falls in the white around it. Card 2 keeps its blue because nothing
         // was pasted.
         ClaimCardPixels({{1, 20, 20, kClaimWhite}, {2, 20, 20, kClaimBlue}})(r[0]);
       }},
      {"GAP",
       "the size sets the crosses of CROSS, CROSSDOT and CROSSDASH; MARK and LINE show marks across the margins "
       "whatever it says; left out "
       "without BORDER no cross, only the marks",
       {Check7dGapSheet(QStringLiteral("GAP=0.5,0.5,ON,OFF,MARK,#FF0000")),
        Check7dGapSheet(QStringLiteral("GAP=0.5,0.5,ON,OFF,MARK,#FF0000,0.8")),
        Check7dGapSheet(QStringLiteral("GAP=0.5,0.5,ON,OFF,LINE,#FF0000")),
        Check7dGapSheet(QStringLiteral("GAP=0.5,0.5,ON,OFF,LINE,#FF0000,0.8")),
        Check7dGapSheet(QStringLiteral("GAP=0.5,0.5,ON,OFF,CROSS,#FF0000")),
        Check7dGapSheet(QStringLiteral("GAP=0.5,0.5,ON,OFF,CROSS,#FF0000,0.2")),
        Check7dGapSheet(QStringLiteral("GAP=0.5,0.5,ON,OFF,CROSS,#FF0000,0.8")),
        Check7dGapSheet(QStringLiteral("GAP=0.5,0.5,ON,OFF,CROSSDOT,#FF0000")),
        Check7dGapSheet(QStringLiteral("GAP=0.5,0.5,ON,OFF,CROSSDOT,#FF0000,0.8")),
        Check7dGapSheet(QStringLiteral("GAP=0.5,0.5,ON,OFF,CROSSDASH,#FF0000")),
        Check7dGapSheet(QStringLiteral("GAP=0.5,0.5,ON,OFF,CROSSDASH,#FF0000,0.8"))},
       [](const QList<TClaimRun>& r) {
         // The first run, MARK without a size, gives the number that the others are measured
         // against.
         const int marks = Check7dGuideInk(r[0]);
         // With no guide pixels at all the equal counts below would prove nothing.
         EXPECT_GT(marks, 0) << r[0].Log();
         // Runs 1 to 4 are MARK with a size, LINE without and with one, and CROSS without one;
         // none of them may add a pixel to the marks.
         for (int i = 1; i < 5; ++i) EXPECT_EQ(Check7dGuideInk(r[i]), marks) << i << r[i].Log();
         EXPECT_GT(Check7dGuideInk(r[5]), marks) << r[5].Log();
         // A size of 0.8 must draw more than 0.2, so the number sets the length of the cross and
         // does not merely switch it on.
         EXPECT_GT(Check7dGuideInk(r[6]), Check7dGuideInk(r[5])) << r[6].Log();
         // The runs come in pairs, without and with a size: 7 and 8 for CROSSDOT, 9 and 10 for
         // CROSSDASH.
         for (int i = 7; i < 11; i += 2) EXPECT_GT(Check7dGuideInk(r[i + 1]), Check7dGuideInk(r[i])) << r[i].Log();
       }},
      {"GAP",
       "ON, OFF and the style are read in either case",
       {Check7dGapSheet(QStringLiteral("GAP=0.5,0.5,ON,OFF,CROSS,#FF0000,0.2")),
        Check7dGapSheet(QStringLiteral("GAP=0.5,0.5,on,off,cross,#FF0000,0.2"))},
       [](const QList<TClaimRun>& r) {
         const QImage upper = r[0].Picture(QStringLiteral("sheet_1.png"));
         // Two missing sheets would compare equal, so the first has to exist before the second is
         // held against it.
         ASSERT_FALSE(upper.isNull()) << r[0].Log();
         EXPECT_EQ(r[1].Picture(QStringLiteral("sheet_1.png")), upper) << r[1].Log();
       }},
      // Cards of 39 pixels from a margin of 2 on a page 118 pixels wide: two
      // fit in a row; with the cards over each other by 0.5 cm, three.
      {"GAP",
       "below 0 the cards lie over each other by that much",
       {kClaimSmallCard + QStringLiteral("CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#2E86C1,#2E86C1,0\n"
                                         "PAGE=6,6,PORTRAIT\nMARGINS=0.1,0,0.1,0\nGAP=-0.5,0\nSAVEPAGES=sheet.png\n"),
        kClaimSmallCard + QStringLiteral("CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#2E86C1,#2E86C1,0\n"
                                         "PAGE=6,6,PORTRAIT\nMARGINS=0.1,0,0.1,0\nGAP=0,0\nSAVEPAGES=sheet.png\n")},
       [](const QList<TClaimRun>& r) {
         const QImage over = r[0].Picture(QStringLiteral("sheet_1.png")),
                      apart = r[1].Picture(QStringLiteral("sheet_1.png"));
         ASSERT_FALSE(over.isNull() || apart.isNull()) << r[0].Log() << r[1].Log();
         // With the overlap of about 10 pixels the cards start some 29 apart, near 2, 31 and 60,
         // so the third one reaches to about 99 and covers column 95.
         EXPECT_EQ(over.pixel(95, 20) & 0xFFFFFF, kClaimBlue) << r[0].Log();
         // Row 50 lies below the first row of cards, so white here means that no card had to go to
         // a second row.
         EXPECT_EQ(over.pixel(95, 50) & 0xFFFFFF, kClaimWhite) << r[0].Log();
         // Without the overlap the third card would run from about 80 to 119 on a page of 118, so
         // it moves down and leaves column 95 white.
         EXPECT_EQ(apart.pixel(95, 20) & 0xFFFFFF, kClaimWhite) << r[1].Log();
       }},
  };
}

TClaimFiles Check7dMedia() {
  // The bytes come from the folder of the help pages, so a change to the pages of that PDF changes
  // the colours and page counts expected above.
  return {{kCheck7dPages, ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/PDFMERGE-pages.pdf")))}};
}

}  // namespace

TEST(Check7DClaims, WhatThePagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("check7d_claims"));
  // The claims and the groups get a folder each, so their scripts and results cannot meet. Only
  // the single claims read the PDF, so the groups are given no media.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check7dClaims()), work + QStringLiteral("/one"), Check7dMedia());
  CheckClaimGroups(Check7dGroups(), work + QStringLiteral("/groups"));
}

// A merge that cannot be written fails the run.
TEST(Check7DClaims, AMergeThatCannotBeWrittenFailsTheRun) {
  const QString work = FreshScratchFolder(QStringLiteral("check7d_merge_fails"));
  const QString card = kClaimSmallCard + QStringLiteral("CARDS=1\n");
  // Three causes: a source that is not there, a page beyond the two of the source, and a result
  // that is its own source. In the last line arg fills both place marks with the same path.
  const QList<QPair<QString, QString>> merges = {
      {QStringLiteral("missing"), QStringLiteral("MERGEPDF=gone.pdf,media/missing.pdf\n")},
      {QStringLiteral("short"), QStringLiteral("MERGEPDF=short.pdf,%1,5\n").arg(kCheck7dPages)},
      {QStringLiteral("self"), QStringLiteral("MERGEPDF=%1,%1,2\n").arg(kCheck7dPages)}};
  for (const auto& [stem, line] : merges) {
    // Each script has a run to itself because the exit status belongs to a whole run; built
    // together, one failure would hide whether the other two fail as well. The stems keep the
    // scripts apart in the shared folder.
    const TClaimRun r = RunClaimScript({stem, card + line, Check7dMedia()}, work, {QStringLiteral("/CREATEPNG")});
    EXPECT_EQ(r.exitStatus, 2) << stem.toStdString() << r.Log();
  }
}
