// What the pages of DOWNLOAD, LINKCACHE, FOLDER and BOOKMARK, the recipes
// and the command-line guide say, checked against the program by a tenth
// check of random pages. Where the words read wider than the program or left
// an edge open (a fetched file that is kept although it is no picture, the
// "|" form and the label functions of DOWNLOAD, the working folder its file
// names count from, the folder the build starts in, where a kept online sheet
// lies, the refusals of BOOKMARK, the switches /OUTPUT=, /CREATEGIFA, /LIST
// and /[label]=, the path a message names) the page now says what the program
// does.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "ClaimScripts.h"
#include "TestSupport.h"
#include "TinyHttpServer.h"
#include "foundation/u_AppServices.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;
using plyvane::test::TinyHttpServer;

namespace {

// A picture of 10 pixels, blue all over, as PNG bytes.
QByteArray Check103BluePng() {
  QImage square(10, 10, QImage::Format_RGB32);
  square.fill(kClaimBlue);
  return ClaimPngBytes(square);
}

// Claims that need no server: each script follows a small card of one card.
QList<TClaim> Check103Claims() {
  return {
      // ---- BOOKMARK ----
      {"BOOKMARK", "a number left out and a third parameter give the wrong-directive error; the build goes on",
       "BOOKMARK=\nBOOKMARK=1,2,3\nBOOKMARK=5,x\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("error: Wrong directive <BOOKMARK=bookmark, {offset}> : BOOKMARK= "),
                         QStringLiteral("error: Wrong directive <BOOKMARK=bookmark, {offset}> : BOOKMARK=1,2,3")})(r);
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid bookmark"))) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log();
       }},
      // ---- FOLDER ----
      {"FOLDER",
       "a FOLDER line in an IF branch that is not taken sets the folder the build starts in",
       "IF=1=2\nFOLDER=media\nENDIF\nLOG=1,,read FILEREAD(notes.txt)\n",
       ClaimLogsLines({QStringLiteral("read \"media\"")}),
       {{QStringLiteral("notes.txt"), "script"}, {QStringLiteral("media/notes.txt"), "media"}}},
      {"FOLDER",
       "a picture above the first FOLDER line found only in its folder is warned of by validation, and drawn",
       "IMAGE=1,blue.png,0,0,100%,100%\nFOLDER=media\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("warning: Create placeholder image for file <blue.png>")})(r);
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimBlue) << r.Log();
       },
       {{QStringLiteral("media/blue.png"), Check103BluePng()}}},
      // ---- command-line ----
      {"command-line",
       "a card too wide for the page is warned of once, of the PAGE line, whatever the outputs after it",
       "CARDSIZE=30,8\nPAGE=21,29.7,PORTRAIT\nSAVEPDF=a.pdf\nSAVEPDF=b.pdf\n",
       [](const TClaimRun& r) {
         const QStringList said = r.log.filter(QStringLiteral("the card width is greater than the page"));
         ASSERT_EQ(said.size(), 1) << r.Log();
         // The PAGE line follows the small card, CARDS=1 and CARDSIZE.
         const int pageLine = int(kClaimSmallCard.count(u'\n')) + 3;
         EXPECT_TRUE(said[0].contains(QStringLiteral(":%1: warning: ").arg(pageLine))) << r.Log();
       }},
      {"PAGE", "more than 100 cards across the page is warned of once, of the PAGE line",
       "CARDSIZE=0.1,0.1\nPAGE=21,29.7,PORTRAIT\nSAVEPDF=a.pdf\nSAVEPDF=b.pdf\n",
       [](const TClaimRun& r) {
         const QStringList said = r.log.filter(QStringLiteral("more than 100 cards across or down the page"));
         ASSERT_EQ(said.size(), 1) << r.Log();
         EXPECT_TRUE(said[0].contains(QStringLiteral(":%1: warning: ").arg(kClaimSmallCard.count(u'\n') + 3)))
             << r.Log();
       }},
      // ---- DOWNLOAD ----
      {"DOWNLOAD",
       "with the file there the address is not looked at; without it a word is refused",
       "DOWNLOAD=there,there.png\nDOWNLOAD=missing,missing.png\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(r.log.filter(QStringLiteral("The filename must start with")).size(), 1) << r.Log();
         ClaimLogsParts({QStringLiteral("<https://> : DOWNLOAD=missing,missing.png")})(r);
       },
       {{QStringLiteral("there.png"), Check103BluePng()}}},
      {"DOWNLOAD",
       "the file name counts from the working folder of a FOLDER line; outside the script's folder it is refused",
       "FOLDER=sub\nDOWNLOAD=http://127.0.0.1:9/x.png,x.png\nFOLDER=../..\nDOWNLOAD=http://127.0.0.1:9/y.png,y.png\n",
       [](const TClaimRun& r) {
         ClaimLogsParts(
             {QStringLiteral("> into <") + QFileInfo(r.folder + QStringLiteral("/sub/x.png")).absoluteFilePath(),
              QStringLiteral("DOWNLOAD refused: <http://127.0.0.1:9/x.png> was not fetched"),
              QStringLiteral("DOWNLOAD refused: <") + QDir::cleanPath(r.folder + QStringLiteral("/../y.png")) +
                  QStringLiteral("> lies outside the folder of the script")})(r);
       },
       {{QStringLiteral("sub/keep.txt"), "keep"}}},
  };
}

// The answers of the server of the claims below: a PNG picture for every
// address ending in ".png" but fake.png, a text for the others, the workbook
// of the data tests for an online sheet.
QByteArray Check103Answer(const TinyHttpServer::Request& request) {
  const QString path = request.Path();
  if (path == QLatin1String("/sheet.xlsx"))
    return TinyHttpServer::Reply("200 OK", ClaimFileBytes(DataPath(QStringLiteral("linkdata/deck.xlsx"))));
  if (path.endsWith(QLatin1String(".png")) && path != QLatin1String("/fake.png"))
    return TinyHttpServer::Reply("200 OK", Check103BluePng());
  return TinyHttpServer::Reply("200 OK", "plain text\n");
}

QList<TClaim> Check103ServedClaims(TinyHttpServer& server) {
  const QString base = server.Base();
  const auto asked = [&server](const char* path) {
    int n = 0;
    for (const auto& request : server.RecordedRequests()) n += request.Path() == QLatin1String(path);
    return n;
  };
  const QString card = kClaimSmallCard + QStringLiteral("CARDS=1\n");
  return {
      {"DOWNLOAD", "a fetched file named as a picture that is none is deleted; a file of another name is kept",
       card + QStringLiteral("DOWNLOAD=%1/fake.png,fake.png\nDOWNLOAD=%1/notes.txt,got.txt\n").arg(base),
       [base](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("error: Error during download of <%1/fake.png>").arg(base)})(r);
         EXPECT_EQ(r.File(QStringLiteral("fake.png")), QByteArray("(no file)")) << r.Log();
         EXPECT_EQ(r.File(QStringLiteral("got.txt")), QByteArray("plain text\n")) << r.Log();
       }},
      {"DOWNLOAD",
       "several addresses take the names in turn, used again from the first, each mark the address's number; "
       "without names each takes its own last part",
       card + QStringLiteral("DOWNLOAD=%1/a.png|%1/a.png|%1/a.png,a§.png|b.png\nDOWNLOAD=%1/one.png|%1/two.png\n")
                  .arg(base),
       [](const TClaimRun& r) {
         EXPECT_EQ(r.OtherFiles(),
                   QStringList({QStringLiteral("a1.png"), QStringLiteral("a3.png"), QStringLiteral("b.png"),
                                QStringLiteral("one.png"), QStringLiteral("two.png")}))
             << r.Log();
       }},
      {"DOWNLOAD", "labels are replaced; a line that calls a label function fetches nothing, without a message",
       card + QStringLiteral("[name]=labelled\nDOWNLOAD=%1/lab.png,[name].png\n"
                             "DOWNLOAD=%1/function.png,CASESTRING(ABC,L).png\n")
                  .arg(base),
       [asked](const TClaimRun& r) {
         EXPECT_EQ(r.OtherFiles(), QStringList({QStringLiteral("labelled.png")})) << r.Log();
         EXPECT_EQ(asked("/function.png"), 0);
         EXPECT_FALSE(r.Logged(QStringLiteral("function.png"))) << r.Log();
       }},
      // ---- LINKCACHE ----
      {"LINKCACHE",
       "the kept copy is named after the key and lies in the script's folder below a FOLDER line too",
       card + QStringLiteral("LINKCACHE=ON\nFOLDER=media\nLINK=keyed\nLOG=1,,n [Name]\n"),
       [](const TClaimRun& r) {
         ClaimLogsLines({QStringLiteral("n Orc")})(r);
         EXPECT_TRUE(r.OtherFiles().contains(QStringLiteral("keyed.xlsx"))) << r.OtherFiles().join(u' ').toStdString();
         EXPECT_FALSE(QFileInfo::exists(r.folder + QStringLiteral("/media/keyed.xlsx")));
       },
       {{QStringLiteral("media/keep.txt"), "keep"}}},
  };
}

// A script in a folder of its own, and the folder a run of it starts in.
struct TCheck103Place {
  QString script;
  QString current;
};

TCheck103Place Check103Place(const QString& work, const QString& text) {
  const TCheck103Place place{work + QStringLiteral("/decks/s.voz"), work + QStringLiteral("/current")};
  EXPECT_TRUE(WriteClaimFile(place.script, text.toUtf8()));
  EXPECT_TRUE(QDir().mkpath(place.current));
  return place;
}

}  // namespace

TEST(Check103Claims, WhatThePagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("check10_3_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard + QStringLiteral("CARDS=1\n"), Check103Claims()), work);
}

// DOWNLOAD and LINKCACHE with a server of their own, the settings allowing
// the transfers a run without a window otherwise refuses.
TEST(Check103Claims, WhatThePagesSayOfFetchedFiles) {
  if (!HasCurl()) GTEST_SKIP() << "curl is not installed";
  TinyHttpServer server{TinyHttpServer::RequestAnswer(Check103Answer)};
  ASSERT_TRUE(server.Running());
  const QString work = FreshScratchFolder(QStringLiteral("check10_3_served"));
  const TClaimConfigFolder config(
      work + QStringLiteral("/config"),
      {{QStringLiteral("Plyvane.ini"),
        "[main]\nallow_outside_files=1\nsheet_url=" + server.Url("/sheet.xlsx?key=#KEY#").toUtf8() + '\n'}});
  CheckClaims(Check103ServedClaims(server), work + QStringLiteral("/runs"));
}

// The command line: a label the script defines keeps the script's value, one
// it does not define takes the switch's.
TEST(Check103Claims, ALabelOfTheScriptKeepsItsValue) {
  const QString work = FreshScratchFolder(QStringLiteral("check10_3_label"));
  const TClaimRun run = RunClaimScript(
      {QStringLiteral("labels"), kClaimSmallCard + QStringLiteral("CARDS=1\n[own]=script\nLOG=1,,[own] [given]\n"), {}},
      work, {QStringLiteral("/CREATEPNG"), QStringLiteral("/[own]=switch"), QStringLiteral("/[given]=switch")});
  EXPECT_EQ(run.exitStatus, 0) << run.Log();
  EXPECT_TRUE(run.LoggedLine(QStringLiteral("script switch"))) << run.Log();
}

// The command line: /OUTPUT= names a folder when it ends in "/"; a name after
// the last "/", or a value without one, names the PDF file only, and the card
// files keep the script's name; /CREATEGIFA writes beside the script.
TEST(Check103Claims, OutputNamesTheFolderAndThePdfOnly) {
  const QString work = FreshScratchFolder(QStringLiteral("check10_3_output"));
  const TCheck103Place place =
      Check103Place(work, kClaimSmallCard + QStringLiteral("CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#C0392B\n"));
  const QString decks = QFileInfo(place.script).absolutePath();
  const auto run = [&](const QStringList& switches) {
    const plyvane::test::ProgramRun r = plyvane::test::RunPlyvane(QStringList{place.script} + switches, place.current);
    EXPECT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
  };
  const auto exists = [](const QString& file) { return QFileInfo::exists(file); };
  run({QStringLiteral("/CREATEPDF"), QStringLiteral("/CREATEPNG"), QStringLiteral("/OUTPUT=out")});
  for (const char* file : {"/out.pdf", "/s_1.png", "/s_2.png"})
    EXPECT_TRUE(exists(place.current + QLatin1String(file))) << file;
  EXPECT_FALSE(exists(decks + QStringLiteral("/s_1.png")));
  run({QStringLiteral("/CREATEPDF"), QStringLiteral("/CREATEPNG"), QStringLiteral("/CREATEGIFA"),
       QStringLiteral("/OUTPUT=folder/named")});
  for (const char* file : {"/folder/named.pdf", "/folder/s_1.png", "/folder/s_2.png"})
    EXPECT_TRUE(exists(place.current + QLatin1String(file))) << file;
  EXPECT_FALSE(exists(place.current + QStringLiteral("/folder/named_1.png")));
  EXPECT_TRUE(exists(decks + QStringLiteral("/s.gif")));
  EXPECT_FALSE(exists(place.current + QStringLiteral("/folder/s.gif")));
  EXPECT_FALSE(exists(place.current + QStringLiteral("/folder/named.gif")));
}

// The command line: a /LIST run writes each script's files beside it, under
// their own names, whatever /OUTPUT= and /NAME= say.
TEST(Check103Claims, AListRunUsesNeitherOutputNorName) {
  const QString work = FreshScratchFolder(QStringLiteral("check10_3_list"));
  QString failure;
  const QList<TClaimRun> runs = RunClaimScripts(
      {{QStringLiteral("listed"), kClaimSmallCard + QStringLiteral("CARDS=2\n[nm]=first|second\n"), {}}}, work,
      &failure, {QStringLiteral("/CREATEPNG"), QStringLiteral("/OUTPUT=elsewhere/"), QStringLiteral("/NAME=nm")});
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  EXPECT_EQ(runs[0].CardFiles(), QStringList({QStringLiteral("listed_1.png"), QStringLiteral("listed_2.png")}))
      << runs[0].Log();
  EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/elsewhere")));
}

// The command line: a message names a picture by its full path.
TEST(Check103Claims, AMessageNamesAPictureByItsPath) {
  const QString work = FreshScratchFolder(QStringLiteral("check10_3_message"));
  const TClaimRun run = RunClaimScript({QStringLiteral("deck"),
                                        kClaimSmallCard + QStringLiteral("CARDS=1\nIMAGE=1,art/fox.png,0,0,1,1\n"),
                                        {{QStringLiteral("art/fox.png"), QByteArray("no picture")}}},
                                       work, {QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(run.exitStatus, 3) << run.Log();
  EXPECT_TRUE(
      run.Logged(QStringLiteral("deck.voz:5: error: Image corrupted <") + run.folder + QStringLiteral("/art/fox.png>")))
      << run.Log();
}

// The words the claims above hold the pages and the switches' help to.
TEST(Check103Claims, PagesSayWhatTheProgramDoes) {
  const THelpPage download = ClaimHelpPage(QStringLiteral("DOWNLOAD"));
  EXPECT_FALSE(download.Description.contains(QStringLiteral("A fetched file that is no picture is deleted")));
  EXPECT_TRUE(download.Description.contains(QStringLiteral("a file of any other name is kept as it came")));
  EXPECT_TRUE(download.Description.contains(QStringLiteral("so `pic§.png` gives `pic1.png`")));
  EXPECT_TRUE(download.Description.contains(QStringLiteral("fetches nothing, without a message")));
  EXPECT_TRUE(
      download.Section(QStringLiteral("Parameters")).contains(QStringLiteral("relative to the working folder")));
  EXPECT_TRUE(download.Section(QStringLiteral("Messages")).contains(QStringLiteral("the address is not looked at")));
  const THelpPage folder = ClaimHelpPage(QStringLiteral("FOLDER"));
  EXPECT_TRUE(folder.Description.contains(QStringLiteral("a line in an `IF` branch that is not taken included")));
  EXPECT_TRUE(folder.Description.contains(QStringLiteral("`Create placeholder image for file <...>`")));
  const THelpPage bookmark = ClaimHelpPage(QStringLiteral("BOOKMARK"));
  EXPECT_TRUE(bookmark.Section(QStringLiteral("Messages")).contains(QStringLiteral("- `Wrong directive <...>`")));
  const THelpPage cache = ClaimHelpPage(QStringLiteral("LINKCACHE"));
  EXPECT_TRUE(cache.Description.contains(QStringLiteral("lies in the script's folder, below a [FOLDER](FOLDER.md)")));
  EXPECT_TRUE(cache.Description.contains(QStringLiteral("the window asks first")));

  const QString guide = QString::fromUtf8(ClaimFileBytes(DataPath(QStringLiteral("../../docs/guide/command-line.md"))));
  ASSERT_FALSE(guide.isEmpty());
  EXPECT_FALSE(guide.contains(QStringLiteral("Image corrupted <art/fox.png>")));
  EXPECT_FALSE(guide.contains(QStringLiteral("(the\npage layout of SAVEPDF) is said of that line")));
  const plyvane::test::ProgramRun help = plyvane::test::RunPlyvane({QStringLiteral("--help")});
  EXPECT_FALSE(help.stdOut.contains(QStringLiteral("folder (and base name) of the files written")));
  // Every switch is listed, /VERSION too, which answers as --version does.
  EXPECT_TRUE(help.stdOut.contains(QStringLiteral("\n  /VERSION  "))) << help.stdOut.toStdString();
  const plyvane::test::ProgramRun version = plyvane::test::RunPlyvane({QStringLiteral("/version")});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.stdOut, plyvane::test::RunPlyvane({QStringLiteral("--version")}).stdOut);
  EXPECT_TRUE(version.stdOut.startsWith(QStringLiteral("Plyvane "))) << version.stdOut.toStdString();
  for (const char* words : {"a name after the last / names only the PDF file (or the file of /SHEETGRID=)",
                            "beside the script whatever /OUTPUT=", "(/OUTPUT= and /NAME= are not used)",
                            "a label that a line of the script defines keeps"})
    EXPECT_TRUE(help.stdOut.contains(QLatin1String(words))) << words;
}
