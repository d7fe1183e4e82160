// What the pages from LINKENCODE to POLY say beyond their examples and the
// claims other files check, checked against the program: each sentence is a
// small script, all built in one run of the program, whose log and cards are
// read back.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QSet>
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

// A picture of 8 by 8 pixels, its left half red and its right half blue,
// in the format given: "BMP", or "PNG" with its top left pixel transparent.
QByteArray Prune5Halves(const char* format) {
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(QColor(0xFF, 0, 0));
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 8; ++x) image.setPixel(x, y, qRgb(0, 0, 0xFF));
  if (QByteArray(format) == "PNG") image.setPixel(0, 0, qRgba(0, 0, 0, 0));
  return ClaimPictureBytes(image, format);
}

// A red square picture 1 cm wide at its own resolution (254 dots per inch).
QByteArray Prune5RedTile() {
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(QColor(0xC0, 0x39, 0x2B));
  image.setDotsPerMeterX(10000);
  image.setDotsPerMeterY(10000);
  return ClaimPngBytes(image);
}

// How many colours card n of the run holds.
int Prune5Colours(const TClaimRun& r, int n) {
  const QImage card = r.Card(n);
  QSet<QRgb> colours;
  for (int y = 0; y < card.height(); ++y)
    for (int x = 0; x < card.width(); ++x) colours.insert(card.pixel(x, y) & 0xFFFFFF);
  return int(colours.size());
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
      // ---- MOSAIC ----
      {"MOSAIC",
       "V mirrors the layout vertically: a picture placed at the area's top ends at its bottom",
       "CARDS=2\nMOSAIC=1,tiles/,0,0,2,2\nMOSAIC=2,tiles/,0,0,2,2,1,V\n",
       ClaimCardPixels(
           {{1, 25, 25, kClaimRed}, {1, 25, 75, kClaimWhite}, {2, 25, 25, kClaimWhite}, {2, 25, 75, kClaimRed}}),
       {{QStringLiteral("tiles/red.png"), Prune5RedTile()}}},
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
      // ---- PATTERN ----
      {"PATTERN",
       "A smooths the picture once; a picture drawn with its PNG transparency is not smoothed",
       "CARDS=4\nPATTERN=1,halves.bmp,1,0,0,2,2,2,2,0,A\nPATTERN=2,halves.bmp,1,0,0,2,2,2,2\n"
       "PATTERN=3,halves.png,1,0,0,2,2,2,2,0,NA\nPATTERN=4,halves.png,1,0,0,2,2,2,2,0,N\n",
       [](const TClaimRun& r) {
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         EXPECT_LT(ClaimColourCount(r.Card(1), 0xFF0000), ClaimColourCount(r.Card(2), 0xFF0000)) << r.Log();
         EXPECT_EQ(r.Card(3), r.Card(4)) << r.Log();
       },
       {{QStringLiteral("halves.bmp"), Prune5Halves("BMP")}, {QStringLiteral("halves.png"), Prune5Halves("PNG")}}},
      // ---- PIE and POLY ----
      {"PIE, POLY", "a colour name and a gradient are taken as outline and fill colours",
       "CARDS=3\nPIE=1,0,0,100%,100%,0,0,red\nPIE=2,0,0,100%,100%,0,0,#C0392B,#C0392B#2E86C1@90\n"
       "POLY=3,0,0\nPOLY=3,2,0\nPOLY=3,2,2\nPOLY=3,0,2,#000000,#C0392B#2E86C1@90\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), 0xFF0000u) << r.Log();
         EXPECT_GT(Prune5Colours(r, 2), 10) << r.Log();
         EXPECT_GT(Prune5Colours(r, 3), 10) << r.Log();
       }},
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
