// The last sentences of the pages of MODULEPDF, PDFMODULE, IMAGECREATE,
// LAYOUT, PDFMERGE and MERGEPDF that no example showed: each a small script
// built by the program, and what it wrote (the log, the cards, the form
// fields of a written PDF read with qpdf) read back.
#include <gtest/gtest.h>

#include <functional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

const QString kLastDeck = QStringLiteral("CARDSIZE=4,4\nCARDS=1\nDPI=50\nBORDER=NONE\n");
const QString kLastPages = QStringLiteral("media/PDFMERGE-pages.pdf");

QList<QPair<QString, QByteArray>> LastFiles() {
  return {{kLastPages, ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/PDFMERGE-pages.pdf")))}};
}

// A badge script that counts its builds: its batch file adds a line to
// runs.txt at the start of each.
QList<QPair<QString, QByteArray>> LastCountedBadge() {
  return {{QStringLiteral("counted.voz"),
           "CARDSIZE=1,1\nDPI=30\nCARDS=1\nBATCH=count.bat,S\nRECTANGLE=1,0,0,100%,100%,[PARAM1],[PARAM1]\n"},
          {QStringLiteral("count.bat"), "echo run >> runs.txt\n"}};
}

// Each form field of a written PDF with what its dictionary asks of its
// background: "field1 bg 0.976 0.906 0.624 painted" (the /MK background
// entry, and whether its appearance fills the box) or "field1 no bg".
QStringList LastFieldBackgrounds(const TClaimRun& run, const QString& file) {
  QStringList out;
  QPDF pdf;
  try {
    pdf.processFile((run.folder + u'/' + file).toStdString().c_str());
    for (QPDFObjectHandle page : pdf.getAllPages()) {
      QPDFObjectHandle annots = page.getKey("/Annots");
      if (!annots.isArray()) continue;
      for (QPDFObjectHandle widget : annots.aitems()) {
        QPDFObjectHandle name = widget.getKey("/T");
        if (!name.isString() && widget.getKey("/Parent").isDictionary()) name = widget.getKey("/Parent").getKey("/T");
        QString text = name.isString() ? QString::fromStdString(name.getUTF8Value()) : QStringLiteral("?");
        QPDFObjectHandle mk = widget.getKey("/MK");
        if (mk.isDictionary() && mk.hasKey("/BG")) {
          text += QStringLiteral(" bg");
          for (QPDFObjectHandle c : mk.getKey("/BG").aitems())
            text += u' ' + QString::number(c.getNumericValue(), 'f', 3);
        } else {
          text += QStringLiteral(" no bg");
        }
        // The normal appearance (of the box, or of the ticked state of a
        // check box) fills a rectangle when it paints a background.
        QPDFObjectHandle look =
            widget.getKey("/AP").isDictionary() ? widget.getKey("/AP").getKey("/N") : QPDFObjectHandle::newNull();
        if (look.isDictionary() && !look.isStream() && look.hasKey("/Yes")) look = look.getKey("/Yes");
        if (look.isStream()) {
          const auto data = look.getStreamData(qpdf_dl_generalized);
          const std::string stream(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
          if (stream.find(" re f") != std::string::npos) text += QStringLiteral(" painted");
        }
        out << text;
      }
    }
  } catch (const std::exception& e) {
    return {QStringLiteral("(unreadable: %1)").arg(QString::fromUtf8(e.what()))};
  }
  return out;
}

// How many logged lines report the file saved.
qsizetype LastSavedCount(const TClaimRun& run, const QString& file) {
  const QString saved = QStringLiteral("/%1> saved.").arg(file);
  qsizetype count = 0;
  for (const QString& line : run.log) count += line.contains(saved) ? 1 : 0;
  return count;
}

// The words of the logged line that starts with `head`.
QStringList LastLoggedWords(const TClaimRun& run, const QString& head) {
  for (const QString& line : run.log) {
    const qsizetype at = line.indexOf(head);
    if (at >= 0) return line.mid(at + head.size()).split(u' ', Qt::SkipEmptyParts);
  }
  return {};
}

QList<TClaimGroup> LastClaims() {
  // A yellow box behind the text of the fields that follow.
  const QString form = kLastDeck + QStringLiteral("FONT=Arial,12,,#000000,#F9E79F\n");
  return {
      {"MODULEPDF",
       "transparent ON gives the field no background; OFF the background of the last FONT line above, else white",
       {form + QStringLiteral("MODULEPDF=f.pdf,%1,1,0.2,0.2,2,0.5,Hi,LEFT,OFF,OFF,TEXT\n"
                              "MODULEPDF=f.pdf,%1,1,0.2,1,2,0.5,Hi,LEFT,OFF,ON,TEXT\n"
                              "MODULEPDF=f.pdf,%1,1,0.2,2,0.5,0.5,,LEFT,OFF,OFF,CHECKBOX\n"
                              "MODULEPDF=f.pdf,%1,1,1,2,0.5,0.5,,LEFT,OFF,ON,CHECKBOX\n")
                   .arg(kLastPages),
        kLastDeck + QStringLiteral("MODULEPDF=f.pdf,%1,1,0.2,0.2,2,0.5,Hi,LEFT,OFF,OFF,TEXT\n"
                                   "FONT=Arial,12,,#000000,#F9E79F\n")
                        .arg(kLastPages)},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(LastFieldBackgrounds(r[0], QStringLiteral("f.pdf")),
                   QStringList({"field1 bg 0.976 0.906 0.624 painted", "field2 no bg",
                                "field3 bg 0.976 0.906 0.624 painted", "field4 no bg"}))
             << r[0].Log();
         // No FONT line above it: white; a FONT line below does not count.
         EXPECT_EQ(LastFieldBackgrounds(r[1], QStringLiteral("f.pdf")),
                   QStringList({"field1 bg 1.000 1.000 1.000 painted"}))
             << r[1].Log();
       }},
      {"PDFMODULE",
       "the transparent switch ON gives the field no background; OFF the white of the font read before any FONT line",
       {form + QStringLiteral("[a]=PDFMODULE(f.pdf,%1,1,0.2,0.2,2,0.5,Hi,LEFT,OFF,OFF)\n"
                              "[b]=PDFMODULE(f.pdf,%1,1,0.2,1,2,0.5,Hi,LEFT,OFF,ON)\n")
                   .arg(kLastPages)},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(LastFieldBackgrounds(r[0], QStringLiteral("f.pdf")),
                   QStringList({"field1 bg 1.000 1.000 1.000 painted", "field2 no bg"}))
             << r[0].Log();
       }},

      {"PDFMERGE",
       "asking twice for the same merge makes it once",
       {kLastDeck + QStringLiteral("[a]=PDFMERGE(two.pdf,%1,2)\n[b]=PDFMERGE(two.pdf,%1,2)\n").arg(kLastPages),
        kLastDeck + QStringLiteral("[a]=PDFMERGE(two.pdf,%1,2)\n[b]=PDFMERGE(two.pdf,%1,1)\n").arg(kLastPages)},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(LastSavedCount(r[0], QStringLiteral("two.pdf")), 1) << r[0].Log();
         EXPECT_EQ(ClaimPdfPages(r[0], QStringLiteral("two.pdf")), QStringList({"red"})) << r[0].Log();
         // Two different merges into one file: each is made, the later wins.
         EXPECT_EQ(LastSavedCount(r[1], QStringLiteral("two.pdf")), 2) << r[1].Log();
         EXPECT_EQ(ClaimPdfPages(r[1], QStringLiteral("two.pdf")), QStringList({"blue"})) << r[1].Log();
       }},
      {"MERGEPDF",
       "the same MERGEPDF line reached twice is merged once",
       {kLastDeck + QStringLiteral("MERGEPDF=two.pdf,%1,2\nMERGEPDF=two.pdf,%1,2\n").arg(kLastPages)},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(LastSavedCount(r[0], QStringLiteral("two.pdf")), 1) << r[0].Log();
         EXPECT_EQ(ClaimPdfPages(r[0], QStringLiteral("two.pdf")), QStringList({"red"})) << r[0].Log();
       }},
  };
}

}  // namespace

TEST(LastClaims, WhatThePagesSayIsWhatTheProgramDoes) {
  CheckClaimGroups(LastClaims(), FreshScratchFolder(QStringLiteral("claims_last")), LastFiles());
}

// LAYOUT: a layouts.txt in the user's data folder takes the place of the one
// that comes with the program: its layouts are found, a layout of the same
// name is its own, and the built-in ones it does not hold are gone.
TEST(LastClaims, TheUsersLayoutsFileTakesThePlaceOfTheProgramsOwn) {
  const QString work = FreshScratchFolder(QStringLiteral("claims_last_layouts"));
  const TClaimConfigFolder config(
      work + QStringLiteral("/config"),
      {{QStringLiteral("layouts.txt"), "[poker]\n<TITLE> = 0%, 0%, 50%, 50%\n[mine]\n<BOX> = 50%, 50%, 50%, 50%\n"}});
  const QString card = QStringLiteral("CARDSIZE=4,4\nCARDS=1\nDPI=50\nBORDER=NONE\n");
  const QList<TClaimGroup> claims = {
      {"LAYOUT",
       "a layout of the user's copy is found",
       {card + QStringLiteral("LAYOUT=mine\nRECTANGLE=1,<BOX>,#C0392B,#C0392B\n")},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.75, 0.75), kClaimRed) << r[0].Log();
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.25, 0.25), 0xFFFFFFu) << r[0].Log();
       }},
      {"LAYOUT",
       "a layout of the same name as a built-in one is the user's",
       {card + QStringLiteral("LAYOUT=poker\nRECTANGLE=1,<TITLE>,#C0392B,#C0392B\n")},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.25, 0.25), kClaimRed) << r[0].Log();
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.6, 0.08), 0xFFFFFFu) << r[0].Log();
       }},
      {"LAYOUT",
       "a built-in layout the user's copy does not hold is unknown",
       {card + QStringLiteral("LAYOUT=tarot\n")},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Unknown layout <tarot>, only poker/mine are accepted"))) << r[0].Log();
       }},
  };
  CheckClaimGroups(claims, work);
}

// IMAGECREATE: the pictures made are counted by the badge script's batch
// file, which the settings allow to run.
TEST(LastClaims, OnePictureIsMadePerScriptAndValuesInABuild) {
  const QString work = FreshScratchFolder(QStringLiteral("claims_last_imagecreate"));
  const TClaimConfigFolder config(work + QStringLiteral("/config"),
                                  {{QStringLiteral("Plyvane.ini"), "[main]\nenable_batch=2\n"}});
  const QList<TClaimGroup> claims = {
      {"IMAGECREATE",
       "the same script with the same values is drawn once per build and the picture reused",
       {kLastDeck + QStringLiteral("[a]=IMAGECREATE(counted.voz,#C0392B)\n[b]=IMAGECREATE(counted.voz,#C0392B)\n"
                                   "[c]=IMAGECREATE(counted.voz,#2E86C1)\n"
                                   "IMAGE=1,[a],0,0,50%,100%\nIMAGE=1,[b],50%,0,50%,100%\n"
                                   "LOG=1,,pictures [a] [b] [c]\n")},
       [](const QList<TClaimRun>& r) {
         const QStringList names = LastLoggedWords(r[0], QStringLiteral("pictures "));
         ASSERT_EQ(names.size(), 3) << r[0].Log();
         EXPECT_EQ(names[0], names[1]) << "the same values made a second picture";
         EXPECT_NE(names[0], names[2]) << "other values reused the picture";
         // Two pictures made: one for the red values, one for the blue.
         EXPECT_EQ(r[0].File(QStringLiteral("runs.txt")), QByteArray("run\nrun\n")) << r[0].Log();
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.25, 0.5), kClaimRed) << r[0].Log();
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.75, 0.5), kClaimRed) << r[0].Log();
       }},
  };
  CheckClaimGroups(claims, work, LastCountedBadge());
}
