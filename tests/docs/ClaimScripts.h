#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "ui/u_HelpPages.h"

// The scaffold of the tests that check what a help page says against the
// program: small scripts written each in a folder of its own, run by the
// program, and what each left (its log, its cards, its files) read back.

// A script to run: written as <work>/<Stem>/<Stem>.voz, with its files beside
// it (a name may hold a folder: "media/cards.csv").
struct TClaimScript {
  QString Stem;
  QString Text;
  QList<QPair<QString, QByteArray>> Files;
};

// What one script's run left: the lines it logged and its folder.
struct TClaimRun {
  QStringList log;
  QString folder;
  QString stem;
  bool built = false;
  int exitStatus = -1;  // of a run of the script alone; -1 when it ran in a list

  // Whether a logged line holds the text; whether one is exactly the text
  // (what a LOG line wrote).
  bool Logged(const QString& part) const;
  bool LoggedLine(const QString& text) const;
  // The picture "/CREATEPNG" wrote of card n (null when none), and all of
  // them in card order with their files' names.
  QImage Card(int n) const;
  QList<QImage> Cards() const;
  QStringList CardFiles() const;
  // A file the run wrote in the script's folder (a null picture, or
  // "(no file)", when there is none).
  QImage Picture(const QString& file) const;
  QByteArray File(const QString& name) const;
  // The files of the folder other than the script and the card pictures.
  QStringList OtherFiles() const;
  std::string Log() const;
};

// Writes the scripts under `work` and builds them all in one run of the
// program ("/LIST" and the switches); their runs in the scripts' order.
// `failure` receives why there are none, empty when there are.
QList<TClaimRun> RunClaimScripts(const QList<TClaimScript>& scripts, const QString& work, QString* failure,
                                 const QStringList& switches = {QStringLiteral("/CREATEPNG")});

// The files beside a claim's script ("media/cards.csv" and its bytes).
using TClaimFiles = QList<QPair<QString, QByteArray>>;

// The colours the claims' scripts draw with, and a small card without a
// border (39 pixels a side) that many of them follow.
constexpr QRgb kClaimWhite = 0xFFFFFF;
constexpr QRgb kClaimRed = 0xC0392B;
constexpr QRgb kClaimBlue = 0x2E86C1;
constexpr QRgb kClaimGreen = 0x1E8449;
inline const QString kClaimSmallCard = QStringLiteral("CARDSIZE=2,2\nDPI=50\nBORDER=NONE\n");

// A claim checked on the run of one script, with `files` beside it; `stem`
// names the script where another claim reads its cards (otherwise it is
// named by its page and place).
struct TClaim {
  const char* page;  // the page whose words are checked
  const char* what;  // what it says
  QString script;
  std::function<void(const TClaimRun&)> check;
  TClaimFiles files = {};
  const char* stem = nullptr;
};

// The claims with each script following the lines that set its card up.
QList<TClaim> ClaimsAfter(const QString& lines, QList<TClaim> claims);

// Builds the claims' scripts, each with the `shared` files and its own
// beside it, in one run of the program (RunClaimScripts) and checks each
// claim with its run, named by its page and what it claims.
void CheckClaims(const QList<TClaim>& claims, const QString& work, const TClaimFiles& shared = {});

// A claim checked on the runs of one or more scripts: one script, or
// several whose runs are compared; `files` lie beside each of them.
struct TClaimGroup {
  const char* page;  // the page whose words are checked
  const char* what;  // what it says
  QStringList scripts;
  std::function<void(const QList<TClaimRun>&)> check;
  TClaimFiles files = {};
};

// Builds the scripts of claims that each hold one or more (`scripts`, with
// the `shared` files and the claim's own `files` beside each) in one run of
// the program, and checks each claim with its runs in its scripts' order,
// named by its page and what it claims.
void CheckClaimGroups(const QList<TClaimGroup>& claims, const QString& work, const TClaimFiles& shared = {});

// A default that a page's table gives as a description the generic defaults
// test cannot write: the line with the parameter left out (or empty) and the
// line with the rule's value written, drawn alike (or, for a contrast that
// shows the parameter matters, not alike).
struct TDescribedDefault {
  const char* page;
  const char* what;
  QString leftOut;
  QString written;
  bool alike = true;
};

// Draws each default's two lines after `card` (the lines that set the card
// up), all in one run of the program, and compares card 1 of the two.
void ExpectDescribedDefaults(const QList<TDescribedDefault>& defaults, const QString& card, const QString& work);

// Writes the script under `work` and runs the program on it alone with the
// switches; its run, with the exit status.
TClaimRun RunClaimScript(const TClaimScript& script, const QString& work, const QStringList& switches);

// The colour at a point given in fractions of the picture's size (0 when
// there is no picture).
QRgb ClaimPixel(const QImage& image, double fx, double fy);

// Checks of a claim's run: each text is a whole line of the log (what a LOG
// line wrote); each text is part of a line of the log.
std::function<void(const TClaimRun&)> ClaimLogsLines(const QStringList& lines);
std::function<void(const TClaimRun&)> ClaimLogsParts(const QStringList& parts);
// Each text is part of a line of the log, and the labels made the deck not
// valid: "Invalid labels, validation aborted", nothing built.
std::function<void(const TClaimRun&)> ClaimLabelsRefused(const QStringList& parts);
// The check that the cards of each pair of `alike` are drawn and alike and
// those of each pair of `unlike` differ, with no line refused.
std::function<void(const TClaimRun&)> ClaimCardsAlike(QList<QPair<int, int>> alike, QList<QPair<int, int>> unlike);

// The colour at points of card n, given in % of its size, as a check.
struct TClaimCardPixel {
  int card;
  double x, y;  // in %
  QRgb colour;
};
std::function<void(const TClaimRun&)> ClaimCardPixels(const QList<TClaimCardPixel>& pixels);

// How many pixels of the picture have exactly that colour; the first column
// that holds dark ink (-1 on a blank picture).
int ClaimColourCount(const QImage& image, QRgb colour);
int ClaimLeftInk(const QImage& image);
// The smallest rectangle holding every pixel of the picture that is not of
// the paper's colour (an empty one on a blank picture), and the ink of a part
// of a picture cut to those bounds, so that two texts compare alike wherever
// they were drawn.
QRect ClaimInkBounds(const QImage& image, QRgb paper = kClaimWhite);
QImage ClaimInkCut(const QImage& image, const QRect& part);
// The check of six runs that each draw a text in a family and a style:
// "Sans" and "DejaVu Sans" in T, "Monospace" and "DejaVu Sans Mono" in T,
// "DejaVu Sans" in "B:black" and in "BT". Each system family draws as the
// family it stands for, the two families differ, and a weight the family
// lacks draws as its nearest one.
std::function<void(const QList<TClaimRun>&)> ClaimSystemFamilies();

// What each page of a PDF the run wrote shows in its middle: "blue", "red"
// or "?" (the help pages' sample PDF holds a blue square and a red disk),
// followed by how far the page is turned clockwise ("/90", "/180", "/270");
// "(no PDF)" when the file cannot be read.
QStringList ClaimPdfPages(const TClaimRun& run, const QString& file);

// A help page of docs/help (its name without ".md"), read; and its example
// `number` (1 the first) as the page writes it, empty when there is none.
THelpPage ClaimHelpPage(const QString& name);
QString ClaimPageExample(const QString& page, int number);

// A file's bytes (empty when it cannot be read); writing them, with the
// folders the path names.
QByteArray ClaimFileBytes(const QString& path);
// The script of a guide page (docs/guide/<guide>.md) in its `number`th block
// (1 the first) whose info string is `info`; empty when there is none.
QString ClaimGuideScript(const QString& guide, const QString& info, int number);

// A deck of four cards, red, green, blue and black, of playing-card size,
// followed by the lines given; and the colours of a run's card files in
// their order: R, G, B, K (black), _ (white, a blank place) or ? (another).
QString ClaimFourColourDeck(const QString& lines);
QString ClaimCardColourLetters(const TClaimRun& run);
bool WriteClaimFile(const QString& path, const QByteArray& bytes);

// An XLSX workbook of the sheets named, in that order, each given the
// content of its <sheetData>, with the shared strings' <si> items when there
// are any: saved as `file` (its folder made) and its bytes read back.
QByteArray ClaimWorkbook(const QString& file, const QList<QPair<QString, QByteArray>>& sheets,
                         const QByteArray& sharedStrings = {});
// A picture as the bytes of a PNG file, its resolution kept.
QByteArray ClaimPngBytes(const QImage& image);
// A picture as the bytes of a file of that format ("BMP", "JPG"), at the
// quality given (-1: the format's own).
QByteArray ClaimPictureBytes(const QImage& image, const char* format, int quality = -1);

// The program's settings folder for the runs that follow: `files` (names
// such as "Plyvane.ini" or "layouts.txt") written into its Plyvane folder;
// the test's own settings come back at the end of the scope.
class TClaimConfigFolder {
 public:
  TClaimConfigFolder(const QString& folder, const QList<QPair<QString, QByteArray>>& files)
      : old_(qgetenv("XDG_CONFIG_HOME")) {
    for (const auto& [name, bytes] : files)
      EXPECT_TRUE(WriteClaimFile(folder + QStringLiteral("/Plyvane/") + name, bytes));
    qputenv("XDG_CONFIG_HOME", folder.toUtf8());
  }
  ~TClaimConfigFolder() { qputenv("XDG_CONFIG_HOME", old_); }
  TClaimConfigFolder(const TClaimConfigFolder&) = delete;
  TClaimConfigFolder& operator=(const TClaimConfigFolder&) = delete;

 private:
  QByteArray old_;
};
