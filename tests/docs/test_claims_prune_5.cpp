// What the pages from LINKENCODE to POLY say beyond their examples and the
// claims other files check, checked against the program: each sentence is a
// small script, all built in one run of the program, whose log and cards are
// read back.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// A blue picture of 20 by 20 pixels; with `alpha`, its top right pixel is
// transparent.
QByteArray Prune5BluePng(bool alpha) {
  QImage image(20, 20, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  image.fill(QColor(0x1F, 0x61, 0x8D));
  if (alpha) image.setPixel(19, 0, qRgba(0, 0, 0, 0));
  return ClaimPngBytes(image);
}

// A page of 5 by 5 cm under the picture `file`, written as page_1.png.
const QString kPrune5Page = QStringLiteral("CARDS=1\nPAGE=5,5,PORTRAIT\nPAGEIMAGE=%1\nSAVEPAGES=page.png\n");

// The colour at a point of the run's first page picture, in fractions.
QRgb Prune5PageAt(const TClaimRun& r, double fx, double fy) {
  return ClaimPixel(r.Picture(QStringLiteral("page_1.png")), fx, fy);
}

QList<TClaim> Prune5Claims() {
  return {
      // ---- LINKEXEC ----
      {"LINKEXEC", "further entries are handled the same way as the first",
       "LINKEXEC=\"LOG,§,,Name\",\"LOG,§,,Kind\"\nLINK\nName,Kind\nOrc,Beast\nElf,Spirit\nENDLINK\n",
       ClaimLogsLines(
           {QStringLiteral("Orc"), QStringLiteral("Beast"), QStringLiteral("Elf"), QStringLiteral("Spirit")})},
      // ---- LINKFILTER, LINKSORT, LINKMULTI and LINKSEP ----
      {"LINKFILTER, LINKSORT, LINKMULTI, LINKSEP", "they act on the LINK lines that follow them, not on those above",
       "LINK=media/cards.csv\nLINKFILTER=Kind=Beast\nLINKSORT=Cost,DN\nLINKMULTI=2\nLINKSEP=;\n"
       "LOG=1-{(Name)},,Card {§}: [Name]\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(r.Cards().size(), 4) << r.Log();
         ClaimLogsLines({QStringLiteral("Card 1: Ember Fox"), QStringLiteral("Card 2: Tide Wisp"),
                         QStringLiteral("Card 3: Stone Warden"), QStringLiteral("Card 4: Glade Stag")})(r);
       }},
      // ---- LINKREP ----
      {"LINKREP", "the text written instead may be empty: the text to replace is then removed",
       "LINKCSV=UTF8\nLINKREP=Fox,\nLINK\nName\nFox1\nENDLINK\nLOG=1,,Card 1: <[Name]>\n",
       ClaimLogsLines({QStringLiteral("Card 1: <1>")})},
      // ---- LINKSORT ----
      {"LINKSORT", "a flag once set stays set for the rest of the run: a later line without D still sorts descending",
       "LINKSORT=Name,D\nLINK\nName\nbeta\nalpha\nENDLINK\nLOG=1-2,,First {§}: [Name]\n"
       "LINKSORT=Name\nLINK\nName\nbeta\nalpha\ngamma\nENDLINK\nLOG=1-3,,Then {§}: [Name]\n",
       ClaimLogsLines({QStringLiteral("First 1: beta"), QStringLiteral("Then 1: gamma"), QStringLiteral("Then 2: beta"),
                       QStringLiteral("Then 3: alpha")})},
      // ---- ORIGIN ----
      {"ORIGIN", "it holds until another ORIGIN line, which replaces it: the shifts do not add up",
       "CARDS=1\nORIGIN=1,1,0\nORIGIN=1,0.5,0\nRECTANGLE=1,0,0,0.5,0.5,#C0392B,#C0392B,0\n",
       ClaimCardPixels({{1, 10, 12, kClaimWhite}, {1, 37, 12, kClaimRed}, {1, 62, 12, kClaimWhite}})},
      // ---- PAGEIMAGE ----
      {"PAGEIMAGE",
       "a picture with transparency keeps it: its bottom left colour is drawn",
       kPrune5Page.arg(QStringLiteral("part.png")),
       [](const TClaimRun& r) {
         EXPECT_EQ(Prune5PageAt(r, 0.05, 0.95), 0x1F618Du) << r.Log();
         EXPECT_EQ(Prune5PageAt(r, 0.99, 0.01), kClaimWhite) << r.Log();
       },
       {{QStringLiteral("part.png"), Prune5BluePng(true)}}},
      {"PAGEIMAGE",
       "a picture without transparency loses its bottom left colour",
       kPrune5Page.arg(QStringLiteral("whole.png")),
       [](const TClaimRun& r) { EXPECT_EQ(Prune5PageAt(r, 0.05, 0.95), kClaimWhite) << r.Log(); },
       {{QStringLiteral("whole.png"), Prune5BluePng(false)}}},
      // ---- PDFMERGE ----
      {"PDFMERGE", "the merge is made after the build: it takes the pages of the deck's own PDF",
       "CARDS=2\nPAGE=2.2,2.2,PORTRAIT\nMARGINS=0.1,0.1,0.1,0.1\n"
       "RECTANGLE=1-2,0,0,100%,100%,#C0392B|#2E86C1,#C0392B|#2E86C1,0\nSAVEPDF=deck.pdf\n"
       "[m]=PDFMERGE(both.pdf,deck.pdf,\"2,1\")\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("deck.pdf")), QStringList({"red", "blue"})) << r.Log();
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("both.pdf")), QStringList({"blue", "red"})) << r.Log();
       }},
  };
}

// The help pages' media beside every script as media/.
TClaimFiles Prune5Media() {
  TClaimFiles files;
  for (const char* name : {"cards.csv", "LINKCOLOR-cards.xlsx"})
    files.append({QStringLiteral("media/") + QLatin1String(name),
                  ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/") + QLatin1String(name)))});
  return files;
}

}  // namespace

TEST(Prune5Claims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("prune5_claims"));
  QList<TClaim> claims = ClaimsAfter(kClaimSmallCard, Prune5Claims());
  CheckClaims(claims, work + QStringLiteral("/one"), Prune5Media());
}
