// What the user picks or types in an output dialog is the user's own
// choice: it is written wherever it lies, or refused aloud (a message, the
// status bar), and never reported done when nothing was written.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "../foundation/FileBytes.h"
#include "../ui/MainWindowTestBase.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_TLog.h"
#include "ui/u_frmSaveImg.h"

namespace {

// One output dialog: the command that opens it, how the user fills the
// place and confirms, and the first file a place gives (empty: the place
// itself).
struct TOutputDialog {
  const char* Command;
  const char* Name;
  std::function<QLineEdit*(QDialog&)> Field;
  std::function<void(QDialog&)> Confirm;
  std::function<QString(const QString& place)> FirstFile;
  // Fills the place as the user does and confirms.
  void Choose(QDialog& d, const QString& place) const {
    Field(d)->setText(place);
    Confirm(d);
  }
};

void ClickAccept(QDialog& d) {
  if (auto* box = d.findChild<QDialogButtonBox*>())
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) return b->click();
}

QString WithExtension(const QString& place, const char* extension) {
  const QFileInfo info(place);
  return info.absolutePath() + u'/' + info.completeBaseName() + QLatin1String(extension);
}

const TOutputDialog kDialogs[] = {
    {"actSaveImg", "images", [](QDialog& d) { return dynamic_cast<TfrmSaveImg&>(d).PathField(); },
     [](QDialog& d) {
       dynamic_cast<TfrmSaveImg&>(d).Formats()->SetItemIndex(2);  // PNG
       ClickAccept(d);
     },
     [](const QString& place) {
       // A folder holds files named after the script; a name is their start.
       return QFileInfo(place).isDir() ? place + QStringLiteral("/deck_1.png") : place + QStringLiteral("_1.png");
     }},
    {"actCreatePDF", "PDF", [](QDialog& d) { return dynamic_cast<TfrmSavePDF&>(d).FileField(); },
     [](QDialog& d) { dynamic_cast<TfrmSavePDF&>(d).Save(); },
     [](const QString& place) { return WithExtension(place, ".pdf"); }},
    {"actCreatePDF", "PDF pages as BMP", [](QDialog& d) { return dynamic_cast<TfrmSavePDF&>(d).FileField(); },
     [](QDialog& d) { dynamic_cast<TfrmSavePDF&>(d).SaveAsBmp(); },
     [](const QString& place) { return WithExtension(place, "_1.bmp"); }},
    {"actCreateGIF", "animated GIF", [](QDialog& d) { return dynamic_cast<TfrmSaveGIF&>(d).FileField(); }, ClickAccept,
     [](const QString& place) { return place; }},
    {"actCreateTIFF", "TIFF", [](QDialog& d) { return dynamic_cast<TfrmSaveTIFF&>(d).FileField(); }, ClickAccept,
     [](const QString& place) { return place; }},
};

class OutputPlaces : public MainWindowTestBase {
 protected:
  void SetUp() override {
    MainWindowTestBase::SetUp();
    // As the program's window does: a script's writes outside its folder are asked about.
    SetAskBeforeWritingOutside(true);
    QDir().mkpath(folder + QStringLiteral("/deck"));
    QDir().mkpath(folder + QStringLiteral("/img"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    picture.save(folder + QStringLiteral("/deck/picture.png"));
    ASSERT_TRUE(plyvane::test::WriteBytes(folder + QStringLiteral("/not-a-folder"), QByteArray()));
    script = folder + QStringLiteral("/deck/deck.voz");
    ASSERT_TRUE(plyvane::test::WriteBytes(
        script, "CARDS=3\nCARDSIZE=2,3\nDPI=50\nRECTANGLE=1-3,0,0,2,3,#3060C0\nIMAGE=1-3,picture.png,0,0,1,1\n"));
  }
  void TearDown() override {
    w.reset();
    SetAskBeforeWritingOutside(false);
  }

  QString script;
  std::unique_ptr<TfrmMain> w;
};

}  // namespace

// Every output dialog, given places inside the script's folder, outside it
// (picked whole or typed relative to the script, in a folder still to be
// made) and places it cannot or may not write (below a file, the script
// itself, a picture the deck reads): what is written is said as written,
// what is not is said aloud as not, and the user is never asked whether
// the script may write there.
TEST_F(OutputPlaces, WhatTheUserChoosesIsDoneOrRefusedAloudNeverReportedDone) {
  w = MakeWindow();
  QStringList messages;
  w->Host().SetAnswerHook([&](const QString& text, TUiButtons, TUiMessageKind kind) -> std::optional<TUiAnswer> {
    asked.append(text);
    if (kind == TUiMessageKind::Error) messages.append(text);
    return TUiAnswer::No;
  });
  w->OpenDeck(script);
  w->Validate();
  w->Build();
  ASSERT_FALSE(w->CurrentDeck()->StoreIsEmpty());

  struct TPlace {
    const char* Name;
    QString Typed;  // as the user picks or types it
    QString Where;  // the same place, whole
    bool Writable;
  };
  const QString outside = folder + QStringLiteral("/img");
  const TPlace places[] = {
      {"beside the script", folder + QStringLiteral("/deck/out"), folder + QStringLiteral("/deck/out"), true},
      {"a folder outside", outside, outside, true},
      {"a name in a folder outside", outside + QStringLiteral("/creatures"), outside + QStringLiteral("/creatures"),
       true},
      {"typed relative, a new folder", QStringLiteral("../made/creatures"), folder + QStringLiteral("/made/creatures"),
       true},
      {"below a file", folder + QStringLiteral("/not-a-folder/x"), folder + QStringLiteral("/not-a-folder/x"), false},
  };
  for (const TOutputDialog& dialog : kDialogs) {
    for (const TPlace& place : places) {
      SCOPED_TRACE(std::string(dialog.Name) + " to " + place.Name);
      const QString file = dialog.FirstFile(place.Where);
      QFile::remove(file);
      // A file output named as a folder that exists cannot be written.
      const bool writable = place.Writable && !QFileInfo(file).isDir();
      asked.clear();
      messages.clear();
      w->Host().SetModalHook([&](QDialog& d) { dialog.Choose(d, place.Typed); });
      const int logged = int(w->Log().Messages().size());
      w->Action(QString::fromLatin1(dialog.Command))->trigger();
      const QStringList log = w->Log().Messages().mid(logged);
      const QString status = w->statusBar()->currentMessage();
      for (const QString& question : asked) EXPECT_FALSE(question.contains(QStringLiteral("wants to write")));
      const bool written = QFileInfo(file).isFile();
      EXPECT_EQ(written, writable) << file.toStdString() << "\n" << log.join(u'\n').toStdString();
      if (written) {
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        EXPECT_FALSE(status.isEmpty());
        EXPECT_FALSE(status.contains(QStringLiteral(" not "))) << status.toStdString();
      } else {
        // Said aloud, and nowhere said done.
        EXPECT_EQ(messages.size(), 1) << log.join(u'\n').toStdString();
        EXPECT_EQ(status, messages.value(0));
        EXPECT_FALSE(log.contains(QStringLiteral("Saving done")));
        for (const QString& line : log) EXPECT_FALSE(line.startsWith(QStringLiteral("PDF written")));
      }
    }
  }
  // The files the deck is made of are never written over, and saying so is
  // a refusal like any other.
  const QString readByDeck[] = {script, folder + QStringLiteral("/deck/picture.png")};
  for (const TOutputDialog& dialog : {kDialogs[3], kDialogs[4]}) {
    for (const QString& file : readByDeck) {
      SCOPED_TRACE(std::string(dialog.Name) + " over " + file.toStdString());
      const QByteArray before = plyvane::test::ReadBytes(file);
      messages.clear();
      w->Host().SetModalHook([&](QDialog& d) { dialog.Choose(d, file); });
      w->Action(QString::fromLatin1(dialog.Command))->trigger();
      EXPECT_EQ(plyvane::test::ReadBytes(file), before);
      EXPECT_EQ(messages.size(), 1);
      EXPECT_EQ(w->statusBar()->currentMessage(), messages.value(0));
    }
  }
}

// Each output dialog proposes, the next time, the place the user chose
// there, and the card panel stays on the card it showed, its buttons set
// for that card (they were set as if on the last card the output wrote).
TEST_F(OutputPlaces, EachDialogRemembersItsPlaceAndThePanelItsCard) {
  w = MakeWindow();
  w->OpenDeck(script);
  w->Validate();
  w->Build();
  const QString outside = folder + QStringLiteral("/img/creatures");
  for (const TOutputDialog& dialog : kDialogs) {
    SCOPED_TRACE(dialog.Name);
    w->MoveCard(0);
    w->MoveCard(2);
    ASSERT_EQ(w->CurrentCard(), 2);
    QString proposed;
    w->Host().SetModalHook([&](QDialog& d) {
      proposed = dialog.Field(d)->text();
      dialog.Choose(d, outside);
    });
    w->Action(QString::fromLatin1(dialog.Command))->trigger();
    EXPECT_EQ(w->CurrentCard(), 2);
    EXPECT_EQ(w->CardNumber()->text(), QStringLiteral("2"));
    EXPECT_TRUE(w->Action(QStringLiteral("actMoveNext"))->isEnabled());
    EXPECT_TRUE(w->Action(QStringLiteral("actMovePrior"))->isEnabled());
    w->Host().SetModalHook([&](QDialog& d) { proposed = dialog.Field(d)->text(); });
    w->Action(QString::fromLatin1(dialog.Command))->trigger();
    // The PDF dialog proposes the PDF file, whichever of its buttons was used.
    EXPECT_EQ(proposed,
              dialog.Command == std::string_view("actCreatePDF") ? outside + QStringLiteral(".pdf") : outside);
  }
}
