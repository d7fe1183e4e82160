// What eight pages a random check read say, checked against the program: the
// functions LENGTH and INFOFIELDS, the blocks ENDSECTION and ENDLAYER, the
// frame path, LINKBOOL, BEZIER and the printing guide. Each sentence is a
// small script, all built in one run of the program, whose log, cards and
// pages are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// How many pixels of card 1 inside the box (in pixels) are red.
int SweepDRedIn(const TClaimRun& r, const QRect& box) {
  const QImage card = r.Card(1);
  return card.isNull() ? -1 : ClaimColourCount(card.copy(box), kClaimRed);
}

// A straight red curve across the middle of the 39-pixel card, from 10% to
// 90%, with the parameters after its colour (%1).
QString SweepDCurve(const QString& after) {
  return QStringLiteral("CARDS=1\nBEZIER=1,10%,50%,30%,50%,70%,50%,90%,50%,#C0392B%1\n").arg(after);
}

// Which arrow heads the straight curve shows: ink above the line near its
// start (left fifth) and near its end (right fifth).
std::function<void(const TClaimRun&)> SweepDArrows(bool start, bool end) {
  return [start, end](const TClaimRun& r) {
    EXPECT_EQ(SweepDRedIn(r, QRect(0, 8, 10, 9)) > 0, start) << r.Log();
    EXPECT_EQ(SweepDRedIn(r, QRect(29, 8, 10, 9)) > 0, end) << r.Log();
  };
}

// A 5 by 5 grid of 0.5 cm frames on a 2.5 cm card (49 pixels), and the
// frames of the path of the flags (%1) from its top-left frame to the
// frame two down and two across painted red.
QString SweepDPath(const QString& flags) {
  return QStringLiteral(
             "CARDSIZE=2.5,2.5\nCARDS=1\n[g]=FRAMEBOX(0,0,2.5,2.5,0.5,0.5,C_)\n[p]=FRAMEPATH(g1_1,g3_3%1)\n"
             "RECTANGLE=1,<p>,#C0392B,#C0392B,0\n")
      .arg(flags);
}

// The colour at the middle of the frame of column c and row r of that grid.
TClaimCardPixel SweepDCell(int c, int r, QRgb colour) {
  return {1, 20.0 * c - 10, 20.0 * r - 10, colour};
}

// A linked file's Rare values with LINKBOOL's Yes and No.
QString SweepDBool(const QString& file) {
  return QStringLiteral("LINKBOOL=Yes,No\nLINK=%1\nLOG=1-{(Name)},,Card {§}: [Name] [Rare]\n").arg(file);
}

// Each script follows kClaimSmallCard.
QList<TClaim> SweepDClaims() {
  const QString blue = QStringLiteral("CARDS=1\nRECTANGLE=1,0,0,100%,100%,#2E86C1,#2E86C1,0\n");
  const QString redLayer = QStringLiteral("RECTANGLE=1,25%,25%,50%,50%,#C0392B,#C0392B,0\nENDLAYER\n");
  return {
      // ---- LENGTH ----
      {"LENGTH",
       "every character counts one, blanks and emoji included, as STRINGSUB, STRINGLABEL and INDEX count them; a "
       "letter followed by a separate accent mark is two",
       QStringLiteral("CARDS=4\n[n]=LENGTH(a😀b|e\u0301|Café|a b)\n[s]=STRINGSUB(a😀b,2,1)\n[l]=STRINGLABEL(a😀b,2)\n"
                      "[i]=INDEX(b,a😀b)\nLOG=1-4,,Card {§}: [n]\nLOG=1,,<[s]> <[l]> <[i]>\n"),
       ClaimLogsLines({QStringLiteral("Card 1: 3"), QStringLiteral("Card 2: 2"), QStringLiteral("Card 3: 4"),
                       QStringLiteral("Card 4: 3"), QStringLiteral("<😀> <a😀> <3>")})},
      // ---- ENDLAYER ----
      {"ENDLAYER", "a layer with a name is not laid onto the card at ENDLAYER",
       blue + QStringLiteral("LAYER=100,0,0,0,kept\n") + redLayer,
       [](const TClaimRun& r) {
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimBlue) << r.Log();
       }},
      {"ENDLAYER", "before any CHROMAKEY line the top-left colour, the page colour, is left out",
       blue + QStringLiteral("LAYER=100\n") + redLayer,
       ClaimCardPixels({{1, 50, 50, kClaimRed}, {1, 5, 5, kClaimBlue}, {1, 95, 95, kClaimBlue}})},
      {"ENDLAYER", "after CHROMAKEY the colour it chooses is left out, and the page colour covers the card",
       blue + QStringLiteral("CHROMAKEY=CENTER\nLAYER=100\n") + redLayer,
       ClaimCardPixels({{1, 50, 50, kClaimBlue}, {1, 5, 5, kClaimWhite}, {1, 95, 95, kClaimWhite}})},
      {"ENDLAYER", "a CHROMAKEY that names the page colour leaves it out as the top-left pixel does",
       blue + QStringLiteral("CHROMAKEY=#FFFFFF\nLAYER=100\n") + redLayer,
       ClaimCardPixels({{1, 50, 50, kClaimRed}, {1, 5, 5, kClaimBlue}})},
      // ---- FRAMEPATH ----
      {"FRAMEPATH", "the path steps right, left, up or down towards the end, never across a corner",
       SweepDPath(QString()),
       ClaimCardPixels({SweepDCell(1, 1, kClaimRed), SweepDCell(2, 1, kClaimRed), SweepDCell(3, 1, kClaimRed),
                        SweepDCell(3, 2, kClaimRed), SweepDCell(3, 3, kClaimRed), SweepDCell(2, 2, kClaimWhite),
                        SweepDCell(1, 2, kClaimWhite)})},
      {"FRAMEPATH", "T steers by straight distance: a staircase of steps along rows and columns",
       SweepDPath(QStringLiteral(",T")),
       ClaimCardPixels({SweepDCell(1, 1, kClaimRed), SweepDCell(2, 1, kClaimRed), SweepDCell(2, 2, kClaimRed),
                        SweepDCell(3, 2, kClaimRed), SweepDCell(3, 3, kClaimRed), SweepDCell(3, 1, kClaimWhite)})},
      {"FRAMEPATH", "the exclusions may be a pattern: its frames are not deleted",
       QStringLiteral("CARDSIZE=2.5,2.5\nCARDS=1\n[g]=FRAMEBOX(0,0,2.5,2.5,0.5,0.5,C_)\n"
                      "[q]=FRAMEPATH(g1_4,g5_4,D,g2_*)\n[left]=FRAMECOUNT(g*)\n[mid]=FRAMECOUNT(g2_4,g3_4,g4_4)\n"
                      "LOG=1,,left [left] [mid]\n"),
       ClaimLogsLines({QStringLiteral("left 23 1")})},
      {"FRAMEPATH", "frames of two groups, and a flag outside FLDSET, are refused with their messages",
       QStringLiteral("CARDSIZE=2.5,2.5\nCARDS=1\n[g]=FRAMEBOX(0,0,2.5,2.5,0.5,0.5,C_)\n"
                      "[h]=FRAMEBOX(0,0,2.5,2.5,1.25,1.25,C_)\n[p]=FRAMEPATH(g1_1,h2_2)\n[q]=FRAMEPATH(g1_1,g3_3,X)\n"),
       ClaimLogsParts({QStringLiteral("FRAMEPATH function must use frames from the same group"),
                       QStringLiteral("Invalid FRAMEPATH flags <X>, only F/L/D/S/E/T are accepted")})},
      // ---- LINKBOOL ----
      {"LINKBOOL",
       "the plain words true and false of a YAML file are written with its texts, a quoted one is not",
       SweepDBool(QStringLiteral("rare.yaml")),
       ClaimLogsLines(
           {QStringLiteral("Card 1: A Yes"), QStringLiteral("Card 2: B true"), QStringLiteral("Card 3: C No")}),
       {{QStringLiteral("rare.yaml"),
         "- Name: A\n  Rare: true\n- Name: B\n  Rare: \"true\"\n- Name: C\n  Rare: FALSE\n"}}},
      {"LINKBOOL",
       "the true and false of a JSON file are written with its texts",
       SweepDBool(QStringLiteral("rare.json")),
       ClaimLogsLines({QStringLiteral("Card 1: A Yes"), QStringLiteral("Card 2: B No")}),
       {{QStringLiteral("rare.json"), "[{\"Name\": \"A\", \"Rare\": true}, {\"Name\": \"B\", \"Rare\": false}]\n"}}},
      {"LINKBOOL",
       "a CSV file's TRUE and FALSE are text and stay as written",
       SweepDBool(QStringLiteral("rare.csv")),
       ClaimLogsLines({QStringLiteral("Card 1: A TRUE"), QStringLiteral("Card 2: B False")}),
       {{QStringLiteral("rare.csv"), "Name,Rare\nA,TRUE\nB,False\n"}}},
      {"LINKBOOL",
       "the boolean cell of an ODS workbook is written with its texts",
       QStringLiteral("LINKBOOL=Yes,No\nLINK=rich.ods\nLOG=1,,Flag [Flag]\n"),
       ClaimLogsLines({QStringLiteral("Flag Yes")}),
       {{QStringLiteral("rich.ods"), ClaimFileBytes(DataPath(QStringLiteral("linkdata/rich.ods")))}}},
      // ---- BEZIER ----
      {"BEZIER", "an empty range draws the curve on every card",
       QStringLiteral("CARDS=2\nBEZIER=,10%,50%,30%,50%,70%,50%,90%,50%,#C0392B,0.2\n"),
       ClaimCardPixels({{1, 50, 50, kClaimRed}, {2, 50, 50, kClaimRed}})},
      {"BEZIER", "without a thickness the curve is 1 pixel thick", SweepDCurve(QString()),
       [](const TClaimRun& r) { EXPECT_EQ(SweepDRedIn(r, QRect(19, 0, 1, 39)), 1) << r.Log(); }},
      {"BEZIER", "a thickness in % is of the card's width: 20% of 39 pixels is 8", SweepDCurve(QStringLiteral(",20%")),
       [](const TClaimRun& r) { EXPECT_EQ(SweepDRedIn(r, QRect(19, 0, 1, 39)), 8) << r.Log(); }},
      {"BEZIER", "the end arrow is drawn at the end point, the start arrow at the start point",
       SweepDCurve(QStringLiteral(",,0.5")), SweepDArrows(false, true)},
      {"BEZIER", "a start arrow alone is drawn at the start point", SweepDCurve(QStringLiteral(",,0,0.5")),
       SweepDArrows(true, false)},
      // ---- INFOFIELDS ----
      {"INFOFIELDS",
       "a | sequence names several files; each name once, in the spelling first met, new ones after the others",
       QStringLiteral("CARDS=4\n[f]=INFOFIELDS(a.csv|b.csv)\nLOG=1-4,,Card {§}: [f]\n"),
       ClaimLogsLines({QStringLiteral("Card 1: Name"), QStringLiteral("Card 2: Cost"), QStringLiteral("Card 3: Name2"),
                       QStringLiteral("Card 4: Type")}),
       {{QStringLiteral("a.csv"), "Name,Cost,Name2\nx,1,y\n"}, {QStringLiteral("b.csv"), "cost,Type,NAME\n1,2,3\n"}}},
  };
}

// The printing guide's pages: A4 with cards of 6.3 x 8.8 cm at 20 DPI, the
// script's own lines after.
QString SweepDPages(const QString& lines) {
  return QStringLiteral("CARDSIZE=6.3,8.8\nDPI=20\nPAGE=21,29.7,PORTRAIT,HV\nGAP=0.3,0.3\nBORDER=NONE\n") + lines +
         QStringLiteral("SAVEPAGES=page.png\n");
}

QList<TClaimGroup> SweepDGroups() {
  return {
      {"printing",
       "as many cards as fit are laid out in rows, the rest go on the next page",
       {SweepDPages(QStringLiteral("CARDS=10\nRECTANGLE=1-9,0,0,100%,100%,#2E86C1,#2E86C1,0\n"
                                   "RECTANGLE=10,0,0,100%,100%,#C0392B,#C0392B,0\n"))},
       [](const QList<TClaimRun>& r) {
         const QImage first = r[0].Picture(QStringLiteral("page_1.png")),
                      second = r[0].Picture(QStringLiteral("page_2.png"));
         ASSERT_FALSE(second.isNull()) << r[0].Log();
         EXPECT_TRUE(r[0].Picture(QStringLiteral("page_3.png")).isNull()) << r[0].Log();
         EXPECT_EQ(ClaimColourCount(first, kClaimRed), 0) << r[0].Log();
         EXPECT_EQ(ClaimPixel(first, 0.82, 0.83), kClaimBlue) << r[0].Log();
         EXPECT_EQ(ClaimPixel(second, 0.18, 0.17), kClaimRed) << r[0].Log();
         EXPECT_EQ(ClaimColourCount(second, kClaimBlue), 0) << r[0].Log();
       }},
      {"printing",
       "each back lands behind its front: the backs' page mirrors the fronts' across the page",
       {SweepDPages(
           QStringLiteral("CARDS=6\nRECTANGLE=1-3,0,0,100%,100%,#C0392B|#2E86C1|#1E8449,#C0392B|#2E86C1|#1E8449,0\n"
                          "RECTANGLE=4-6,0,0,100%,100%,#F1C40F|#8E44AD|#17202A,#F1C40F|#8E44AD|#17202A,0\n"
                          "DUPLEX=1-3,4-6\nPRINT=DUPLEX\n"))},
       [](const QList<TClaimRun>& r) {
         const QImage fronts = r[0].Picture(QStringLiteral("page_1.png")),
                      backs = r[0].Picture(QStringLiteral("page_2.png"));
         ASSERT_FALSE(backs.isNull()) << r[0].Log();
         const QList<QRgb> front = {kClaimRed, kClaimBlue, kClaimGreen}, back = {0xF1C40F, 0x8E44AD, 0x17202A};
         const double across[] = {0.18, 0.5, 0.82};
         for (int i = 0; i < 3; ++i) {
           EXPECT_EQ(ClaimPixel(fronts, across[i], 0.17), front[i]) << r[0].Log();
           EXPECT_EQ(ClaimPixel(backs, across[2 - i], 0.17), back[i]) << r[0].Log();
         }
       }},
      {"printing",
       "under PRINT=FOLD the card files are the added cards alone",
       {QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=3\nDPI=10\nPAGE=21,29.7,PORTRAIT,HV\nFOLD=1-2,3,1,VA\nPRINT=FOLD\n")},
       [](const QList<TClaimRun>& r) {
         QStringList files;
         for (int n = 4; n <= 7; ++n) files << QStringLiteral("%1_%2.png").arg(r[0].stem).arg(n);
         EXPECT_EQ(r[0].CardFiles(), files) << r[0].Log();
       }},
  };
}

}  // namespace

TEST(SweepDClaims, WhatThePagesSayIsWhatTheProgramDoes) {
  const QString work = FreshScratchFolder(QStringLiteral("sweep_d_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, SweepDClaims()), work + QStringLiteral("/one"));
  CheckClaimGroups(SweepDGroups(), work + QStringLiteral("/groups"));
}

// ENDSECTION: a section is switched on from the command line too, its name
// matched without regard to case, and one switched off there is left out.
TEST(SweepDClaims, SectionsAreSwitchedFromTheCommandLine) {
  const TClaimRun run =
      RunClaimScript({QStringLiteral("sections"),
                      kClaimSmallCard + QStringLiteral("CARDS=1\nSECTION=\"Guides\",OFF\nLOG=1,,guides\nENDSECTION\n"
                                                       "SECTION=Back,ON\nLOG=1,,back\nENDSECTION\nLOG=1,,after\n"),
                      {}},
                     FreshScratchFolder(QStringLiteral("sweep_d_sections")),
                     {QStringLiteral("/(guides)=ON"), QStringLiteral("/(BACK)=OFF"), QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(run.exitStatus, 0) << run.Log();
  EXPECT_TRUE(run.LoggedLine(QStringLiteral("guides"))) << run.Log();
  EXPECT_FALSE(run.LoggedLine(QStringLiteral("back"))) << run.Log();
  EXPECT_TRUE(run.LoggedLine(QStringLiteral("after"))) << run.Log();
}

// The printing guide's print services: every template sets inches; those of
// The Game Crafter, Printer's Studio and Artscow 300 DPI; all but Artscow's
// draw the cut line and the safe area as outlines to comment out; those of
// Print & Play save the cards and the sheets with SAVE lines.
TEST(SweepDClaims, ThePrintServicesTemplatesAreAsTheGuideSays) {
  const QStringList lines =
      QString::fromUtf8(ClaimFileBytes(DataPath(QStringLiteral("../../data/templates.txt")))).split(QLatin1Char('\n'));
  ASSERT_GT(lines.size(), 100);
  struct TTemplate {
    QString service, name;
    QStringList lines;
  };
  QList<TTemplate> templates;
  QString service;
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1String("###SERVICE=")))
      service = line.mid(11).section(QLatin1Char(','), 0, 0);
    else if (line.startsWith(QLatin1String("###TEMPLATE=")))
      templates.append({service, line.mid(12), {}});
    else if (!templates.isEmpty())
      templates.last().lines << line.trimmed();
  }
  ASSERT_FALSE(templates.isEmpty());
  for (const TTemplate& t : templates) {
    const std::string what = (t.service + QStringLiteral(": ") + t.name).toStdString();
    const bool artscow = t.service == QLatin1String("Artscow"), printPlay = t.service == QLatin1String("Print & Play");
    EXPECT_TRUE(t.lines.contains(QStringLiteral("UNIT=INCH"))) << what;
    EXPECT_EQ(t.lines.contains(QStringLiteral("DPI=300")), !printPlay) << what;
    int outlines = 0;
    for (const QString& line : t.lines)
      if (line.contains(QLatin1String(",EMPTY,"), Qt::CaseInsensitive)) ++outlines;
    EXPECT_EQ(outlines >= 2, !artscow) << what;
    EXPECT_EQ(!t.lines.filter(QRegularExpression(QStringLiteral("Comment the .*lines below before"))).isEmpty(),
              !artscow)
        << what;
    EXPECT_EQ(!t.lines.filter(QRegularExpression(QStringLiteral("^SAVE="))).isEmpty(), printPlay) << what;
  }
}
