// What the parameter tables of the help pages say, row by row, checked
// against the program: each claim is a few small scripts built in one run of
// the program and read back where the row says; the watch of linked files is
// checked in this process, and online sheets are served from a small server
// of the test's own.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "ClaimScripts.h"
#include "TestSupport.h"
#include "TinyHttpServer.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/validate/u_LinkPassValidation.h"
#include "foundation/IUiHost.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_TLog.h"
#include "platform/u_HeadlessUiHost.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;
using plyvane::test::TinyHttpServer;

namespace {

// A card of 2 cm at 30 DPI (24 pixels a side), grey all over.
const QString kTable1bGreyCard =
    QStringLiteral("CARDSIZE=2,2\nDPI=30\nBORDER=NONE\nCARDS=1\nRECTANGLE=1,0,0,100%,100%,#808080,#808080\n");

// A picture of one colour, #C04020, and a mask of the same size whose left
// half is opaque and whose right half is transparent.
QByteArray Table1bPicture() {
  QImage image(10, 10, QImage::Format_ARGB32);
  image.fill(QColor(0xC0, 0x40, 0x20));
  return ClaimPngBytes(image);
}
QByteArray Table1bLeftMask() {
  QImage mask(10, 10, QImage::Format_ARGB32);
  mask.fill(Qt::transparent);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 5; ++x) mask.setPixel(x, y, qRgba(0, 0, 0, 255));
  return ClaimPngBytes(mask);
}

QList<TClaimGroup> Table1bImageFilterClaims() {
  const TClaimFiles files = {{QStringLiteral("pic.png"), Table1bPicture()},
                             {QStringLiteral("mask.png"), Table1bLeftMask()}};
  const QString picture = QStringLiteral("IMAGE=1,pic.png,0,0,100%,100%\n");
  QStringList blends;
  QStringList scripts;
  for (const char* blend : {"ADD", "SUB", "MOD", "DIV", "DARKEN", "LIGHTEN", "SCREEN", "DODGE", "BURN", "DIFFERENCE",
                            "EXCLUSION", "AVERAGE", "SCALE", "BLENDADD", "BLENDMOD"}) {
    blends << QString::fromLatin1(blend);
    scripts << kTable1bGreyCard + QStringLiteral("IMAGEFILTER=LINEAR,") + blends.last() + u'\n' + picture;
  }
  scripts.prepend(kTable1bGreyCard + QStringLiteral("IMAGEFILTER=LINEAR,SOLID\n") + picture);
  return {
      {"IMAGEFILTER", "SOLID covers the card with the picture; every other blend mixes the two", scripts,
       [blends](const QList<TClaimRun>& r) {
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.5), 0xC04020u) << r[0].Log();
         for (int i = 1; i < r.size(); ++i) {
           SCOPED_TRACE(blends[i - 1].toStdString());
           EXPECT_FALSE(r[i].Logged(QStringLiteral("Invalid blend"))) << r[i].Log();
           ASSERT_FALSE(r[i].Card(1).isNull()) << r[i].Log();
           EXPECT_NE(ClaimPixel(r[i].Card(1), 0.5, 0.5), 0xC04020u) << r[i].Log();
         }
       },
       files},
      {"IMAGEFILTER",
       "the mask's transparent part hides the later picture, its opaque part lets it show",
       {kTable1bGreyCard + QStringLiteral("IMAGEFILTER=LINEAR,SOLID,mask.png\n") + picture},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.2, 0.5), 0xC04020u) << r[0].Log();
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.8, 0.5), 0x808080u) << r[0].Log();
       },
       files},
      {"IMAGEFILTER",
       "an empty blend is refused",
       {kTable1bGreyCard + QStringLiteral("IMAGEFILTER=LINEAR,,\n")},
       [](const QList<TClaimRun>& r) { EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid blend <>"))) << r[0].Log(); }},
  };
}

QList<TClaimGroup> Table1bLabelClaims() {
  return {
      {"LABELSUB",
       "a position below 0 adds nothing",
       {QStringLiteral("CARDS=1\n[s]=LABELSUB(a|b|c,\"-1,2\")\n[t]=LABELSUB(a|b|c,-1)\nLOG=1,,got <[s]> <[t]>\n")},
       [](const QList<TClaimRun>& r) { EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("got <b> <>"))) << r[0].Log(); }},
      {"CONCAT1",
       "every further text is appended in order",
       {QStringLiteral("CARDS=1\n[c]=CONCAT1(x,yz,w)\nLOG=1,,got <[c]>\n")},
       [](const QList<TClaimRun>& r) { EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("got <xyzw>"))) << r[0].Log(); }},
  };
}

// The main window as the link pass sees it, reduced to its watch of the
// linked files: whether the watch is on after each validation.
class TTable1bWatch : public ILinkHost {
 public:
  void SetLinkTimer(bool on) override { watching = on; }
  bool watching = false;
};

// Scripts validated in this process through a link pass whose host records
// the watch of the linked files.
class Table1bWatchClaims : public ::testing::Test {
 protected:
  void SetUp() override {
    log.SetLines(&shown);
    host.SetLog(&log);
    SetUiHost(&host);
    engine.SetLinkPass(&link);
    folder = FreshScratchFolder(QStringLiteral("table1b_watch"));
    ASSERT_TRUE(WriteClaimFile(folder + QStringLiteral("/cards.csv"), "Name\nOrc\nElf\n"));
  }
  void TearDown() override { SetUiHost(nullptr); }
  // Whether the files are watched after the script is validated.
  bool Watched(const QString& script, bool valid = true) {
    auto deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), TDMDataSettings{}));
    deck->SetFileName(folder + QStringLiteral("/deck.voz"));
    deck->SetWorkFolder(folder + u'/');
    engine.ValidateDeck(*deck, QStringLiteral("CARDSIZE=2,2\nDPI=30\n") + script);
    if (valid) {
      EXPECT_TRUE(deck->Validated) << shown.Lines().join(u'\n').toStdString();
    }
    return watch.watching;
  }

  TLog log;
  TLogLinesList shown;
  THeadlessUiHost host;
  TEngine engine{&log};
  TTable1bWatch watch;
  TValidationLinkPass link{&watch};
  QString folder;
};

}  // namespace

// LINKAUTO: ON (in any letter case) watches the linked files, OFF does not,
// and a script without a LINKAUTO line does not either, even right after a
// script that watched them.
TEST_F(Table1bWatchClaims, LinkAutoWatchesTheLinkedFilesOnlyWhenOn) {
  EXPECT_TRUE(Watched(QStringLiteral("LINKAUTO=on\nLINK=cards.csv\n")));
  EXPECT_FALSE(Watched(QStringLiteral("LINK=cards.csv\n")));
  EXPECT_TRUE(Watched(QStringLiteral("LINKAUTO=ON\nLINK=cards.csv\n")));
  EXPECT_FALSE(Watched(QStringLiteral("LINKAUTO=OFF\nLINK=cards.csv\n")));
}

// LINKAUTO: a value other than ON or OFF leaves the line out, and the watch
// keeps what the line before it set.
TEST_F(Table1bWatchClaims, LinkAutoWithAnotherValueKeepsTheWatchAsItWas) {
  EXPECT_TRUE(Watched(QStringLiteral("LINKAUTO=ON\nLINKAUTO=MAYBE\nLINK=cards.csv\n"), false));
  EXPECT_TRUE(shown.Lines().join(u'\n').contains(QStringLiteral("Invalid LINKAUTO switch value <MAYBE>")));
  EXPECT_FALSE(Watched(QStringLiteral("LINKAUTO=OFF\nLINKAUTO=MAYBE\nLINK=cards.csv\n"), false));
}

TEST(Table1bClaims, WhatTheTablesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("table1b_claims"));
  QList<TClaimGroup> claims;
  for (const auto& page : {Table1bImageFilterClaims, Table1bLabelClaims}) claims += page();
  CheckClaimGroups(claims, work + QStringLiteral("/groups"));
}

// LINKCACHE: online sheets, served here, linked twice by each script. ON
// downloads a sheet once, keeps it beside the script and reads the kept copy
// the second time; OFF, and no LINKCACHE line, download it for every LINK
// line and keep nothing; a value other than ON or OFF keeps the option as the
// line before it set it.
TEST(Table1bClaims, LinkCacheKeepsOnlineSheetsOnlyWhenOn) {
  if (!HasCurl()) GTEST_SKIP() << "curl is not installed";
  const QByteArray workbook = ClaimFileBytes(DataPath(QStringLiteral("linkdata/deck.xlsx")));
  ASSERT_FALSE(workbook.isEmpty());
  TinyHttpServer server([&](const QByteArray&) { return TinyHttpServer::Reply("200 OK", workbook); });
  ASSERT_TRUE(server.Running());
  const QString work = FreshScratchFolder(QStringLiteral("table1b_cache"));
  const TClaimConfigFolder config(
      work + QStringLiteral("/config"),
      {{QStringLiteral("Plyvane.ini"),
        "[main]\nallow_outside_files=1\nsheet_url=" + server.Url("/export?key=#KEY#").toUtf8() + '\n'}});
  // The script linking the sheet of that key twice after the switch line.
  const auto twice = [](const char* line, const char* key) {
    return QStringLiteral("CARDSIZE=2,2\nDPI=30\n%1LINK=%2\nLINK=%2\nLOG=1-{(Name)},,n [Name]\n")
        .arg(QLatin1String(line), QLatin1String(key));
  };
  const auto fetched = [&](const char* key) {
    int n = 0;
    for (const auto& request : server.RecordedRequests())
      if (request.Query(QStringLiteral("key")) == QLatin1String(key)) ++n;
    return n;
  };
  CheckClaimGroups({{"LINKCACHE",
                     "ON downloads an online sheet once, keeps it beside the script and reads it again",
                     {twice("LINKCACHE=ON\n", "kept")},
                     [&](const QList<TClaimRun>& r) {
                       EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("n Orc"))) << r[0].Log();
                       EXPECT_EQ(fetched("kept"), 1);
                       EXPECT_TRUE(r[0].OtherFiles().contains(QStringLiteral("kept.xlsx")))
                           << r[0].OtherFiles().join(u' ').toStdString();
                     }},
                    {"LINKCACHE",
                     "OFF, and no LINKCACHE line, download the sheet for every LINK line and keep no copy",
                     {twice("LINKCACHE=OFF\n", "off"), twice("", "none")},
                     [&](const QList<TClaimRun>& r) {
                       for (const TClaimRun& run : r) {
                         EXPECT_TRUE(run.LoggedLine(QStringLiteral("n Orc"))) << run.Log();
                         EXPECT_TRUE(run.OtherFiles().isEmpty()) << run.OtherFiles().join(u' ').toStdString();
                       }
                       EXPECT_EQ(fetched("off"), 2);
                       EXPECT_EQ(fetched("none"), 2);
                     }}},
                   work + QStringLiteral("/runs"));
}
