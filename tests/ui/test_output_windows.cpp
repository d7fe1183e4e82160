/*
 * Exercises the sections window, render list, script list, canvas view, data versions and output
 * dialogs of the main window, along with the helpers that save or compare by running further
 * copies of the program. Cases that need a deck write a script into the test folder, open it,
 * validate it and usually build it, then judge the outcome by pixels, files, log text or recorded
 * questions. The recorded questions in `asked` and the reply in `answer` are shared by the whole
 * case, so `asked` is cleared where only the next question should count. The autosave setting and
 * the program path live outside the window, so cases that change them set them again afterwards.
 */
#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "MainWindowTestBase.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"
#include "mainwindow/u_frmMain.h"
#include "output/u_ProgramCopies.h"
#include "output/u_ScriptList.h"
#include "ui/u_LogWidgets.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_frmCanvas.h"
#include "ui/u_frmRenderings.h"
#include "ui/u_frmSaveImg.h"
#include "ui/u_frmSaveImgMT.h"
#include "ui/u_frmScriptList.h"
#include "ui/u_frmSections.h"

using plyvane::test::RunPlyvane;
using plyvane::test::ScratchDir;

namespace {

// A main window shown offscreen, without a settings file, in a folder of
// the test's own; questions and messages are recorded and answered.
class OutputWindowsTest : public MainWindowTestBase {
 protected:
  // Creates missing parent folders first, so a name may hold a subfolder such as "sub/two.voz".
  // Truncating lets a second call replace a file, as the cards.csv case needs. The file is closed
  // when `f` goes out of scope, so the text is written out before the caller opens the returned
  // path. A failed open is recorded without stopping the test, and the path is returned all the
  // same.
  QString Write(const QString& name, const QString& text) {
    const QString path = folder + u'/' + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    return path;
  }

  // Gives the whole log gathered by this window, so counts add up over its builds: one plain build
  // and a cycle of three passes give 4.
  QString Log(TfrmMain& w) const { return w.Log().GetText(); }
};

// Reads raw bytes without line-end translation, for exact comparison. A file that cannot be opened
// gives the same empty array as an empty file.
QByteArray FileBytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The mask drops the alpha byte, so results compare with plain 0xRRGGBB values. An unreadable
// image gives 0, the same as black, so a caller that expected black could not tell the two apart.
QRgb CentrePixel(const QString& file) {
  const QImage image(file);
  return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF;
}

// A file that does not load gives -1, which no real page count can equal.
int PdfPages(const QString& file) {
  auto doc = Poppler::Document::load(file);
  return doc ? doc->numPages() : -1;
}

// The order of the lines matters: counted from 0, the section lines are 3, 6 and 11, and a test
// reads them by index. The frame fills the 2 by 3 card with green; each of the other sections
// paints a square from 0.5 to 1.5 over it, so pixels near the corner stay green whichever square
// is drawn.
const char* const kSections =
    "CARDS=2\n"
    "CARDSIZE=2,3\n"
    "DPI=50\n"
    "section=Frame,on,N\n"
    "RECTANGLE=1-2,0,0,2,3,#00FF00\n"
    "ENDSECTION\n"
    "SECTION=Red one,ON\n"
    "RECTANGLE=1-2,0.5,0.5,1,1,#FF0000\n"
    "SAVE=1,red.png\n"
    "SAVEPDF=red.pdf\n"
    "ENDSECTION\n"
    "SECTION=Blue,OFF,,2\n"
    "RECTANGLE=1-2,0.5,0.5,1,1,#0000FF\n"
    "SAVE=1,blue.png\n"
    "SAVEPDF=blue.pdf\n"
    "ENDSECTION\n";

}  // namespace

// The fourth argument picks the letter case of both the keyword and the flag, while the name is
// written as passed: "SECTION = alpha , ON" with ALPHA, off and lower case becomes
// "section=ALPHA,off". Names match whatever their case, and spaces around the separators
// disappear. Parameters after the flag are kept, and a line that does not qualify comes back
// unchanged.
TEST(SectionLines, RewritingKeepsFlagsAndQuotesNames) {
  struct Case {
    const char* line;
    const char* name;
    bool on;
    bool upper;
    const char* expected;
  } cases[] = {
      {"section=Alpha,off,N,3", "Alpha", true, true, "SECTION=Alpha,ON,N,3"},
      {"SECTION = alpha , ON", "ALPHA", false, false, "section=ALPHA,off"},
      {"SECTION=\"Red one\",OFF", "Red one", true, true, "SECTION=\"Red one\",ON"},
      {"SECTION=Other,OFF", "Alpha", true, true, "SECTION=Other,OFF"},    // another section
      {"SECTION=Alpha", "Alpha", true, true, "SECTION=Alpha"},            // one parameter: left alone
      {"'SECTION=Alpha,OFF", "Alpha", true, true, "'SECTION=Alpha,OFF"},  // a comment
  };
  // The input line is added to the message because the rows share one expectation, and this tells
  // which row failed.
  for (const Case& c : cases)
    EXPECT_EQ(RewriteSectionLine(QString::fromUtf8(c.line), QString::fromUtf8(c.name), c.on, c.upper),
              QString::fromUtf8(c.expected))
        << c.line;
}

// Follows a tick from the list into the script text and back through validation. The list keeps
// the script's order: 0 is Frame, 1 is "Red one", 2 is Blue.
TEST_F(OutputWindowsTest, UncheckingASectionRewritesItsLineAndTheNextValidationLeavesItOut) {
  auto w = MakeWindow();
  w->OpenDeck(Write(QStringLiteral("deck.voz"), QString::fromUtf8(kSections)));
  w->Validate();
  TfrmSections* s = w->SectionsWindow();
  ASSERT_TRUE(s->isVisible());
  ASSERT_EQ(s->Count(), 3);
  EXPECT_EQ(s->SectionName(1), QStringLiteral("Red one"));
  EXPECT_TRUE(s->IsChecked(0));
  EXPECT_TRUE(s->IsChecked(1));
  EXPECT_FALSE(s->IsChecked(2));
  EXPECT_EQ(s->Section(2).Loops, 2);

  // The user unticks "Red one" and ticks "Blue".
  s->List()->item(1)->setCheckState(Qt::Unchecked);
  s->List()->item(2)->setCheckState(Qt::Checked);
  const QStringList lines = w->CurrentEditor()->Lines();
  EXPECT_EQ(lines[6], QStringLiteral("SECTION=\"Red one\",OFF"));
  EXPECT_EQ(lines[11], QStringLiteral("SECTION=Blue,ON,,2"));
  EXPECT_EQ(lines[3], QStringLiteral("section=Frame,on,N"));
  EXPECT_TRUE(w->CurrentDeck()->Modified());

  // The ticks must now agree with the edited text. This is the first build of the test, so a
  // red.png could come only from a "Red one" section that was wrongly left in.
  w->Validate();
  ASSERT_TRUE(w->CurrentDeck()->Validated);
  EXPECT_FALSE(s->IsChecked(1));
  EXPECT_TRUE(s->IsChecked(2));
  w->Build();
  EXPECT_EQ(CentrePixel(folder + QStringLiteral("/blue.png")), 0x0000FFu);
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/red.png")));

  // "Disable all" switches every section off, the N one too.
  s->EnableAll(false);
  for (const QString& line : w->CurrentEditor()->Lines())
    if (IsSectionLine(line)) {
      // The search respects letter case, so Frame's line, written as "section=Frame,on,N", passes
      // only if it was rewritten with an upper-case flag.
      EXPECT_TRUE(line.contains(QStringLiteral(",OFF"))) << line.toStdString();
    }
}

// Runs the sections window without a main window: the sections are added by hand to match the
// script, and the host provides just the editor. In AddSection the second argument goes with the N
// flag, the third with O, and the last is the repeat count.
TEST_F(OutputWindowsTest, AnExclusiveSectionSwitchesTheOthersOffButNotThoseLeftOutOfTheCycle) {
  TScriptEditor editor;
  editor.SetText(
      QStringLiteral("SECTION=Base,ON,N\nENDSECTION\nSECTION=A,ON\nENDSECTION\n"
                     "SECTION=B,OFF,O\nENDSECTION\nSECTION=C,ON\nENDSECTION\n"));
  TfrmSections s;
  TfrmSections::THost host;
  // The callback hands out the address of the local editor, which is declared before the window
  // and is therefore destroyed after it.
  host.Editor = [&] { return &editor; };
  s.SetHost(host);
  s.AddSection(QStringLiteral("Base"), true, false, 1);
  s.AddSection(QStringLiteral("A"), false, false, 1);
  s.AddSection(QStringLiteral("B"), false, true, 1);
  s.AddSection(QStringLiteral("C"), false, false, 1);
  // Brings the ticks in line with the script, where Base, A and C are ON. The change under test
  // then goes through the list item, as a user's click would.
  for (int i : {0, 1, 3}) s.SetSectionChecked(i, true);
  s.List()->item(2)->setCheckState(Qt::Checked);
  QStringList sectionLines;
  for (const QString& line : editor.Lines())
    if (IsSectionLine(line)) sectionLines << line;
  // B carries O, so ticking it turns A and C off. Base stays on because its line carries N.
  EXPECT_EQ(sectionLines, QStringList({"SECTION=Base,ON,N", "SECTION=A,OFF", "SECTION=B,ON,O", "SECTION=C,OFF"}));
  EXPECT_TRUE(s.IsChecked(0));
  EXPECT_FALSE(s.IsChecked(1));
  // Double click: the caret goes to the section's ENDSECTION.
  s.GoToSectionEnd(3);
  // Counted from 0, each section takes two lines here: C's SECTION line is 6 and its ENDSECTION is
  // 7.
  EXPECT_EQ(editor.CaretLine(), 7);
}

// Runs a whole cycle with merging on, then checks its passes, the saved files, the report, the
// restored section states and the merged PDF.
TEST_F(OutputWindowsTest, CycleBuildBuildsEachSectionAloneAndMergesItsPdfFiles) {
  auto w = MakeWindow();
  const QString script = Write(QStringLiteral("cycle.voz"), QString::fromUtf8(kSections));
  w->OpenDeck(script);
  w->Validate();
  TfrmSections* s = w->SectionsWindow();
  // Has to be ticked before the cycle starts; without it no merged file is expected, as the A flag
  // case checks with a2.pdf.
  s->PdfMergeBox()->setChecked(true);
  s->CycleBuild();

  // One build with "Red one" alone, two with "Blue" alone (repeat count 2);
  // the N section "Frame" stays on in all of them.
  EXPECT_EQ(Log(*w).count(QStringLiteral("Deck built (")), 3);
  EXPECT_EQ(CentrePixel(folder + QStringLiteral("/red.png")), 0xFF0000u);
  EXPECT_EQ(CentrePixel(folder + QStringLiteral("/blue.png")), 0x0000FFu);
  const QImage blue(folder + QStringLiteral("/blue.png"));
  // Pixel (1, 1) lies outside the blue square, so its green can come only from Frame, which shows
  // that the N section took part in this pass.
  EXPECT_EQ(blue.pixel(1, 1) & 0xFFFFFF, 0x00FF00u);
  QStringList saved;
  for (int i = 0; i < w->SavedFileCount(); ++i) saved << QFileInfo(w->SavedFile(i)).fileName();
  // The list has one entry per pass and not per file name: Blue's two passes write the same
  // blue.pdf, which is therefore listed twice.
  EXPECT_EQ(saved, QStringList({"red.pdf", "blue.pdf", "blue.pdf"}));
  // The loop number had to go up for Blue's second pass; it must be back at 1 so that a later
  // plain build does not count as a repeat.
  EXPECT_EQ(w->SectionLoopNumber(), 1);
  // The log pane and the status line say what the cycle built.
  const QStringList report{"Section <Red one>: 2 cards, red.pdf", "Section <Blue>: 2 cards, blue.pdf",
                           "Section <Blue> (2): 2 cards, blue.pdf", "Cycle build: 3 of 3 passes built, 3 files saved"};
  // Taking the last four lines also demands that nothing is logged after the report.
  EXPECT_EQ(w->LogMemo()->Lines().mid(w->LogMemo()->Lines().size() - 4), report);
  EXPECT_EQ(w->StatusText(), report.last());

  // The states from before the cycle come back; the PDF files written meanwhile
  // are one file named after the script.
  QStringList sectionLines;
  for (const QString& line : w->CurrentEditor()->Lines())
    if (IsSectionLine(line)) sectionLines << line;
  // The exact spelling matters: "Red one" has no quotes here, though rewriting its line would add
  // them. The cycle must therefore bring back the earlier text and not merely switch the flags
  // back.
  EXPECT_EQ(sectionLines, QStringList({"section=Frame,on,N", "SECTION=Red one,ON", "SECTION=Blue,OFF,,2"}));
  EXPECT_TRUE(s->IsChecked(1));
  EXPECT_FALSE(s->IsChecked(2));
  // Three passes give three pages, one each, so the first Blue pass is in the merged file although
  // the second one reused its file name.
  EXPECT_EQ(PdfPages(folder + QStringLiteral("/cycle.pdf")), 3);
}

// The cycle builds copies of the script: the file holds afterwards what it
// held before, or, when builds save first ("autosave"), the editor's text;
// the editor keeps the user's own choice.
TEST_F(OutputWindowsTest, CycleBuildLeavesTheScriptFileAsTheUserLeftIt) {
  // The four rows cover each pairing of autosave with an unsaved change by the user, because the
  // expected file content depends on both.
  struct Case {
    bool autoSave;
    bool userUnticksRed;
  } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "autosave " << c.autoSave << ", user change " << c.userUnticksRed);
    auto w = MakeWindow();
    // The setting belongs to the shared DMBase object and not to the window, so each round sets
    // its own value before the deck is opened.
    DMBase().SetAutoSave(c.autoSave);
    const QString script = Write(QStringLiteral("keep.voz"), QString::fromUtf8(kSections));
    // Read back from the disk before the deck is opened, so the later comparison is with the bytes
    // that were really there.
    const QByteArray before = FileBytes(script);
    w->OpenDeck(script);
    w->Validate();
    TfrmSections* s = w->SectionsWindow();
    if (c.userUnticksRed) s->List()->item(1)->setCheckState(Qt::Unchecked);
    // Taken after the user's change and before the cycle; the editor has to show exactly this text
    // again once the cycle is over.
    const QString shown = w->CurrentEditor()->Text();
    // The button is looked up by its caption and clicked, so the case also covers the connection
    // from the button to the cycle.
    QPushButton* cycle = nullptr;
    for (QPushButton* b : s->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("Cycle build")) cycle = b;
    ASSERT_NE(cycle, nullptr);
    QTest::mouseClick(cycle, Qt::LeftButton);

    // Unticking "Red one" does not shorten the cycle: it still gets its one pass and Blue its two.
    EXPECT_EQ(Log(*w).count(QStringLiteral("Deck built (")), 3);
    EXPECT_EQ(w->CurrentEditor()->Text(), shown);
    // Only an untick without autosave leaves the deck modified. With autosave on, the builds have
    // saved the untick, so the flag is clear and the file holds the editor's text; in the other
    // three rows the file keeps its first bytes.
    EXPECT_EQ(w->CurrentDeck()->Modified(), c.userUnticksRed && !c.autoSave);
    EXPECT_EQ(FileBytes(script), c.userUnticksRed && c.autoSave ? shown.toUtf8() : before);
    EXPECT_EQ(s->IsChecked(1), !c.userUnticksRed);
    EXPECT_FALSE(s->IsChecked(2));
    // The row with an untick and no autosave ends with a modified deck. Clearing the flag lets the
    // window go at the end of the round with no unsaved change pending.
    w->CurrentEditor()->document()->setModified(false);
  }
  // Later tests in the same process share this setting, so it is not left at the last row's false.
  DMBase().SetAutoSave(true);
}

// The cycle is run from the sections window: it stays in front of the render
// list beside it, and the card panel shows the last pass's card 1 afterwards.
TEST_F(OutputWindowsTest, ACycleBuildKeepsTheSectionsInFrontAndCardOneShown) {
  auto w = MakeWindow();
  // The title of the tab in front of the sections' tab group.
  const auto front = [&w] {
    // Docks that share a place are switched by a QTabBar of the main window, so the group is found
    // by the tab titled "Sections". An empty string means that no tab bar holds such a tab, which
    // fails the comparisons below.
    for (QTabBar* bar : w->findChildren<QTabBar*>())
      for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == QStringLiteral("Sections")) return bar->tabText(bar->currentIndex());
    return QString();
  };
  // The RENDER line gives the render list something to show, so that it competes with the sections
  // for the front place.
  w->OpenDeck(Write(QStringLiteral("docks.voz"), QStringLiteral("RENDER=1,2,BOTH\n") + QString::fromUtf8(kSections)));
  w->Validate();
  w->Build();
  // The user brings the sections to the front and cycles from there.
  w->Dock("dockSections")->raise();
  QCoreApplication::processEvents();
  // Stops the test if raising had no effect, since the check after the cycle would then say
  // nothing about keeping the front tab.
  ASSERT_EQ(front(), QStringLiteral("Sections"));
  w->SectionsWindow()->CycleBuild();
  QCoreApplication::processEvents();
  // One plain build before the cycle and three passes within it.
  EXPECT_EQ(Log(*w).count(QStringLiteral("Deck built (")), 4);
  EXPECT_EQ(front(), QStringLiteral("Sections"));
  EXPECT_TRUE(w->RenderWindow()->isVisibleTo(w.get()));
  ASSERT_NE(w->CurrentDeck()->Store(), nullptr);
  EXPECT_EQ(w->CurrentDeck()->Store()->CurrentCardNumber(), 1);
  const QPixmap shown = w->CardImage()->pixmap();
  ASSERT_FALSE(shown.isNull());
  const QImage card = shown.toImage();
  // A third of the way down a card 3 high is y = 1, the middle of the square that runs from 0.5 to
  // 1.5. Blue is expected because its section is built last.
  EXPECT_EQ(card.pixel(card.width() / 2, card.height() / 3) & 0xFFFFFF, 0x0000FFu);
}

// A build of a range without the card shown (the last RENDER line's range,
// set by validation) shows the range's first card, not the card it kept,
// which the build left without a picture: after a plain build and after a
// cycle build alike.
TEST_F(OutputWindowsTest, ABuildOfARangeShowsTheRangesFirstCard) {
  auto w = MakeWindow();
  w->OpenDeck(
      Write(QStringLiteral("second.voz"), QStringLiteral("RENDER=2,2,SECOND\n") + QString::fromUtf8(kSections)));
  w->Validate();
  // The premise of the test: card 1 must be outside the range, or showing the first card of the
  // range would prove nothing.
  ASSERT_EQ(w->GetRangeStart(), 2);
  // Joins two checks in one number: -1 if the panel has no picture, otherwise the store's current
  // card. A result of 2 thus means the right card and a visible picture. Events are processed
  // first so that pending updates reach the panel.
  const auto shownCard = [&w] {
    QCoreApplication::processEvents();
    const QPixmap shown = w->CardImage()->pixmap();
    return shown.isNull() ? -1 : w->CurrentDeck()->Store()->CurrentCardNumber();
  };
  w->Build();
  EXPECT_EQ(shownCard(), 2);
  w->SectionsWindow()->CycleBuild();
  EXPECT_EQ(shownCard(), 2);
}

// Nothing calls Build or CycleBuild here, so a PDF file can come only from a cycle started by
// validation. Both decks write one.pdf into the same folder, so its absence has to be checked
// before the second deck is validated.
TEST_F(OutputWindowsTest, AnAFlagOnTheLastSectionLineCyclesAtValidation) {
  auto w = MakeWindow();
  const QString base = QStringLiteral("CARDS=1\nCARDSIZE=2,3\nDPI=30\n");
  // Only an earlier SECTION line carries A: no cycle.
  w->OpenDeck(Write(QStringLiteral("a1.voz"), base + QStringLiteral("SECTION=One,ON,A\nSAVEPDF=one.pdf\nENDSECTION\n"
                                                                    "SECTION=Two,OFF\nSAVEPDF=two.pdf\nENDSECTION\n")));
  w->Validate();
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/one.pdf")));
  // The last one does: validating builds every section in turn.
  w->OpenDeck(
      Write(QStringLiteral("a2.voz"), base + QStringLiteral("SECTION=One,ON\nSAVEPDF=one.pdf\nENDSECTION\n"
                                                            "SECTION=Two,OFF,A\nSAVEPDF=two.pdf\nENDSECTION\n")));
  w->Validate();
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/one.pdf")));
  // Section Two is OFF in the script, so its file shows that a cycle ran and not just a build of
  // the sections switched on.
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/two.pdf")));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/a2.pdf")));  // no PDF merge asked
}

// Validation shows the Sections window at a SECTION line, so the flag A
// cycles after every validation even when the user had closed the window.
TEST_F(OutputWindowsTest, AnAFlagCyclesAfterValidationEvenWhenTheSectionsWindowWasClosed) {
  auto w = MakeWindow();
  w->OpenDeck(Write(QStringLiteral("a3.voz"), QStringLiteral("CARDS=1\nCARDSIZE=2,3\nDPI=30\n"
                                                             "SECTION=One,ON\nSAVEPDF=one.pdf\nENDSECTION\n"
                                                             "SECTION=Two,OFF,A\nSAVEPDF=two.pdf\nENDSECTION\n")));
  w->Dock("dockSections")->close();
  QCoreApplication::processEvents();
  // The window must really be hidden at this point, or its being visible after validation would
  // prove nothing.
  ASSERT_FALSE(w->SectionsWindow()->isVisible());
  w->Validate();
  EXPECT_TRUE(w->SectionsWindow()->isVisible());
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/one.pdf")));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/two.pdf")));
}

// Applying an entry only sets the range of the window, while building it also draws the cards; the
// two steps are checked one after the other.
TEST_F(OutputWindowsTest, RenderListSelectsAndBuildsANamedRange) {
  auto w = MakeWindow();
  w->OpenDeck(Write(QStringLiteral("render.voz"), QStringLiteral("CARDS=6\nCARDSIZE=2,3\nDPI=30\n"
                                                                 "RENDER=2,3,PAIR\nRENDER=1,6,ALL\n"
                                                                 "RECTANGLE=1-6,0,0,2,3,#FF0000\n")));
  w->Validate();
  TfrmRenderings* r = w->RenderWindow();
  ASSERT_TRUE(r->isVisible());
  ASSERT_EQ(r->List()->count(), 2);
  EXPECT_EQ(r->List()->item(0)->text(), QStringLiteral("PAIR (2, 3)"));
  EXPECT_EQ(r->List()->currentRow(), 1);  // the last one checked stays selected

  r->List()->setCurrentRow(0);
  r->ApplySelectedRendering();
  EXPECT_EQ(w->GetRangeStart(), 2);
  EXPECT_EQ(w->GetRangeEnd(), 3);
  r->BuildSelectedRendering();
  TDMData* store = w->CurrentDeck()->Store();
  EXPECT_EQ(store->CurrentCardNumber(), 2);
  // LocateCard moves the store, so this check comes after the one on the current card. Card 4 is
  // outside 2-3: either it cannot be located or it has no picture, and both are accepted.
  EXPECT_FALSE(store->LocateCard(4) && !store->CardImage().isNull());

  // Without RENDER lines a double click only validates.
  w->CurrentEditor()->SetText(QStringLiteral("CARDS=2\nCARDSIZE=2,3\n"));
  // The text no longer has RENDER lines, so refilling the list empties it and its window is
  // hidden.
  r->BuildSelectedRendering();
  EXPECT_EQ(r->List()->count(), 0);
  EXPECT_FALSE(r->isVisible());
}

TEST_F(OutputWindowsTest, ScriptListBuildsEachScriptInOrderAndWritesBesideIt) {
  auto w = MakeWindow();
  // The first arg call fills both places marked %1, so the number of cards and the rectangle's
  // range always agree; the second fills in the colour.
  const QString deck = QStringLiteral("CARDS=%1\nCARDSIZE=2,3\nDPI=30\nRECTANGLE=1-%1,0,0,2,3,%2\n");
  Write(QStringLiteral("one.voz"), deck.arg(1).arg(QStringLiteral("#FF0000")));
  Write(QStringLiteral("sub/two.voz"), deck.arg(2).arg(QStringLiteral("#00FF00")));
  Write(QStringLiteral("three.voz"), deck.arg(3).arg(QStringLiteral("#0000FF")));
  // The paths are relative to the folder of the list, hence the leading "..". The blank line must
  // not count as a script: five lines give four results.
  const QString list = Write(QStringLiteral("lists/list.txt"), QStringLiteral("../one.voz\n\n../missing.voz\n"
                                                                              "../sub/two.voz\n../three.voz\n"));
  TfrmScriptList* sl = w->ScriptListWindow();
  ASSERT_TRUE(sl->LoadList(list));
  // The current tab's unsaved text is asked about before a script replaces it; Cancel stops the run.
  w->CurrentEditor()->SetText(QStringLiteral("CARDS=1\n"));
  w->CurrentEditor()->document()->setModified(true);
  answer = TUiAnswer::Cancel;
  // The one result is that of the script at which Cancel stopped the run; the editor text checked
  // below shows that this script was not opened over the unsaved one.
  ASSERT_EQ(sl->RunList().size(), 1);
  EXPECT_EQ(asked.first(), QStringLiteral("Do you want to save changes to the new deck?"));
  EXPECT_EQ(w->CurrentEditor()->Text(), QStringLiteral("CARDS=1\n"));
  answer = TUiAnswer::No;
  // The first run left its question in the list, so it is emptied before the next run.
  asked.clear();
  sl->SetOutput(TListOutput::Png);
  const QList<TListScriptResult> results = sl->RunList();
  ASSERT_EQ(results.size(), 4);
  // A missing script gets its own result in its own place and does not stop the run, unlike a
  // script that fails to build.
  const TListScriptState expected[] = {TListScriptState::Written, TListScriptState::Missing, TListScriptState::Written,
                                       TListScriptState::Written};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(results[i].State, expected[i]) << i;
  // The card number is added to the script's name, and the files land in the script's own folder,
  // not in that of the list.
  EXPECT_EQ(results[2].Files, QStringList({folder + "/sub/two_1.png", folder + "/sub/two_2.png"}));
  EXPECT_EQ(CentrePixel(folder + QStringLiteral("/three_3.png")), 0x0000FFu);
  EXPECT_EQ(QFileInfo(w->CurrentDeck()->FileName).fileName(), QStringLiteral("three.voz"));
  EXPECT_TRUE(Log(*w).contains(QStringLiteral("> built, 2 files written")));
  EXPECT_TRUE(sl->LastMessage().startsWith(QStringLiteral("List completed (")));
  // The totals come from decks of 1, 2 and 3 cards: three scripts built and 1 + 2 + 3 = 6 files.
  EXPECT_TRUE(sl->LastMessage().endsWith(QStringLiteral(")\n3 of 4 scripts built, 6 files written. 1 not found.")))
      << sl->LastMessage().toStdString();
  EXPECT_TRUE(asked.contains(sl->LastMessage()));

  // A script that does not build stops the list before the next one.
  Write(QStringLiteral("bad.voz"), QStringLiteral("CARDS=1\nLINK=missing.csv\n"));
  // Replaces the scripts but keeps the folder of the loaded list, against which these relative
  // paths are still resolved.
  sl->SetScripts({QStringLiteral("../bad.voz"), QStringLiteral("../one.voz")});
  sl->SetOutput(TListOutput::Pdf);
  const QList<TListScriptResult> stopped = sl->RunList();
  ASSERT_EQ(stopped.size(), 1);
  EXPECT_EQ(stopped[0].State, TListScriptState::NotBuilt);
  // The closing message says what stopped the run, not only that it ended,
  // and does not call it completed.
  EXPECT_TRUE(sl->LastMessage().startsWith(QStringLiteral("List stopped ("))) << sl->LastMessage().toStdString();
  EXPECT_TRUE(sl->LastMessage().endsWith(QStringLiteral("Stopped at <") + folder +
                                         QStringLiteral("/bad.voz>: it was not built (the log says why). "
                                                        "0 of 2 scripts built.")))
      << sl->LastMessage().toStdString();
  // The earlier run wrote PNG files only, so a one.pdf could come only from the second script
  // being started after the failure.
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/one.pdf")));
}

TEST_F(OutputWindowsTest, ScriptListAsksBeforeLosingChanges) {
  TfrmScriptList sl;
  std::optional<TUiAnswer> reply;
  // Added as b, a and read back as a, b: the list sorts what it takes in.
  sl.AddScripts({QStringLiteral("b.voz"), QStringLiteral("a.voz")});
  EXPECT_EQ(sl.Scripts(), QStringList({"a.voz", "b.voz"}));
  EXPECT_TRUE(sl.Modified());
  auto w = MakeWindow();  // its host answers the questions
  answer = TUiAnswer::Cancel;
  sl.show();
  // Cancel has to refuse the close itself and not just skip the saving, so the window is still
  // visible afterwards.
  EXPECT_FALSE(sl.close());
  EXPECT_TRUE(sl.isVisible());
  EXPECT_EQ(asked, QStringList{QStringLiteral("Do you want to save changes to the new script list?")});
  // A list read from a file is named by the question.
  const QString file = Write(QStringLiteral("scripts.txt"), QStringLiteral("a.voz\n"));
  ASSERT_TRUE(sl.LoadList(file));
  sl.AddScripts({QStringLiteral("c.voz")});
  // Leaves only the question of the next close to be compared; the earlier one had no file to
  // name.
  asked.clear();
  EXPECT_FALSE(sl.close());
  EXPECT_EQ(asked, QStringList{QStringLiteral("Do you want to save changes to the script list <") + file +
                               QStringLiteral(">?")});
  // No gives up the changes and lets the window close.
  answer = TUiAnswer::No;
  EXPECT_TRUE(sl.close());
}

// Fixes the order of the switches as well as their content: format, optional resolution and
// oversampling, copy number, card range, folder, and the script last. The fake program in a later
// case relies on another argument following /ID.
TEST(SaveCopies, ArgumentsOfEachCopy) {
  TSaveCopyRequest r;
  r.Folder = QStringLiteral("/tmp/out");
  r.Script = QStringLiteral("/tmp/deck.voz");
  r.Format = 2;
  // No resolution and no oversampling: neither switch; the folder gets its separator.
  EXPECT_EQ(SaveCopyArguments(r, 1, QStringLiteral("1-3")),
            QStringList({"/CREATEPNG", "/ID=1", "/RANGE=1-3", "/OUTPUT=/tmp/out/", "/tmp/deck.voz"}));
  r.Format = 7;
  r.Dpi = QStringLiteral("150");
  r.Oversample = 2;
  // A folder that already ends in a separator must not get a second one.
  r.Folder = QStringLiteral("/tmp/out/");
  EXPECT_EQ(SaveCopyArguments(r, 3, QStringLiteral("7-10")),
            QStringList({"/CREATEPDFA", "/DPI=150", "/OVERSAMPLE=2", "/ID=3", "/RANGE=7-10", "/OUTPUT=/tmp/out/",
                         "/tmp/deck.voz"}));
  EXPECT_EQ(SaveCopyFormatSwitch(5), QStringLiteral("/CREATETIFCMYK"));
  // The number is read from the digits after the last underscore, so "deck_a_07" gives 7. Without
  // an underscore, or with something other than digits after it, the result is 0.
  EXPECT_EQ(CardNumberFromFileName(QStringLiteral("deck_a_07.png")), 7);
  EXPECT_EQ(CardNumberFromFileName(QStringLiteral("deck7.png")), 0);
  EXPECT_EQ(CardNumberFromFileName(QStringLiteral("deck_x.png")), 0);
}

TEST_F(OutputWindowsTest, SavingImagesByFourCopiesWritesWhatOneProcessWrites) {
  // The copies are separate processes, so they need the path of the real program and not that of
  // the running test binary.
  SetPlyvaneProgram(QStringLiteral(PLYVANE_BINARY));
  auto w = MakeWindow();
  // The card number is drawn as text and also sets the width of the bar, 0.7 on card 7, so every
  // card looks different and a wrong range or a swapped file shows up in the comparison.
  const QString script =
      Write(QStringLiteral("ten.voz"), QStringLiteral("CARDS=10\nCARDSIZE=2,3\nDPI=30\n"
                                                      "RECTANGLE=1-10,0,0,2,3,#FFFFFF\nTEXT=1-10,{§},0,0,2,3\n"
                                                      "RECTANGLE=1-10,0.2,0.2,{§/10},0.5,#FF0000\n"));
  w->OpenDeck(script);
  w->ValidateAndBuild();
  ASSERT_TRUE(w->CurrentDeck()->Built);

  // Cancel keeps the options of the last time.
  WriteSettingString(QStringLiteral("main"), QStringLiteral("output_path"), QStringLiteral("/kept"));
  // The hook gets the modal dialog in place of a user, so a dialog that would otherwise wait for
  // input ends at once.
  w->Host().SetModalHook([](QDialog& d) { d.reject(); });
  w->SaveImagesByCopies();
  EXPECT_EQ(w->SaveCopies()->Pending(), 0);
  EXPECT_EQ(ReadSettingString(QStringLiteral("main"), QStringLiteral("output_path"), QString()), "/kept");

  const QString copies = folder + QStringLiteral("/copies");
  w->Host().SetModalHook([&](QDialog& d) {
    // The cast to a reference throws if some other dialog turns up, so the hook cannot fill in the
    // wrong one unnoticed.
    auto& mt = dynamic_cast<TfrmSaveImgMT&>(d);
    mt.PathField()->setText(copies);  // no trailing separator
    // Entry 2 is PNG, the same number that gives /CREATEPNG in the argument test.
    mt.Formats()->SetItemIndex(2);
    mt.CopiesBar()->setValue(4);
    d.accept();
  });
  w->SaveImagesByCopies();
  // Ten cards for four copies make two each, and the last copy also takes the remainder of two,
  // hence 7-10.
  EXPECT_EQ(w->SaveCopies()->Ranges(), QStringList({"1-2", "3-4", "5-6", "7-10"}));
  // The copies run on their own after the dialog closes; their files may be read only once all of
  // them have ended.
  ASSERT_TRUE(w->SaveCopies()->WaitForAll(240000));
  EXPECT_EQ(ReadSetting(QStringLiteral("main"), QStringLiteral("output_threads"), 0), 4);

  const QString one = folder + QStringLiteral("/one/");
  // One process writes the whole deck as the reference for names and pixels.
  ASSERT_EQ(RunPlyvane({script, QStringLiteral("/CREATEPNG"), QStringLiteral("/OUTPUT=") + one}).exitCode, 0);
  const QStringList names = QDir(one).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
  ASSERT_EQ(names.size(), 10);
  EXPECT_EQ(QDir(copies).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name), names);
  for (const QString& name : names) {
    const QImage a(one + name);
    const QImage b(copies + u'/' + name);
    // Both images are brought to one pixel format first, so that only visible differences count
    // and not the way a file stores its pixels.
    EXPECT_EQ(a.convertToFormat(QImage::Format_RGB32), b.convertToFormat(QImage::Format_RGB32)) << name.toStdString();
  }
  // The listing does not go into subfolders, so it finds only images written beside the script by
  // mistake.
  EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());
  // The window said when all copies had ended, and what they wrote.
  EXPECT_TRUE(asked.contains(QStringLiteral("All 4 copies of the program have ended: 10 files written in ") +
                             QDir::toNativeSeparators(copies) + u'.'))
      << asked.join(" | ").toStdString();
}

// A copy that fails is named with its exit status when all have ended.
TEST_F(OutputWindowsTest, SavingImagesByCopiesNamesTheCopyThatFailed) {
  // Stands in for the program. Copy 2 leaves with status 3 before writing; the space after "/ID=2"
  // keeps numbers such as 20 from matching. The other copies take their number from /ID and write
  // one file under a relative name, which counts as output only if the copies are started in the
  // output folder.
  const QString fake = Write(QStringLiteral("fake.sh"),
                             QStringLiteral("#!/bin/sh\n"
                                            "case \"$*\" in *\"/ID=2 \"*) exit 3;; esac\n"
                                            "for a in \"$@\"; do case \"$a\" in /ID=*) id=${a#/ID=};; esac; done\n"
                                            "echo x > \"card_$id.png\"\n"));
  // Without the execute permission the script could not be started as a program.
  QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  SetPlyvaneProgram(fake);
  auto w = MakeWindow();
  const QString script = Write(QStringLiteral("six.voz"), QStringLiteral("CARDS=6\nCARDSIZE=2,3\nDPI=30\n"));
  w->OpenDeck(script);
  w->ValidateAndBuild();
  ASSERT_TRUE(w->CurrentDeck()->Built);
  const QString copies = folder + QStringLiteral("/copies");
  w->Host().SetModalHook([&](QDialog& d) {
    auto& mt = dynamic_cast<TfrmSaveImgMT&>(d);
    mt.PathField()->setText(copies);
    mt.Formats()->SetItemIndex(2);
    mt.CopiesBar()->setValue(3);
    d.accept();
  });
  asked.clear();
  w->SaveImagesByCopies();
  ASSERT_TRUE(w->SaveCopies()->WaitForAll(60000));
  // Put back before the fatal check below, which would leave the test early and keep the fake
  // program set for later ones.
  SetPlyvaneProgram(QStringLiteral(PLYVANE_BINARY));
  ASSERT_EQ(asked.size(), 1) << asked.join(" | ").toStdString();
  // Six cards for three copies make the ranges 1-2, 3-4 and 5-6, so the failing second copy is
  // named with 3-4. The other two write one file each, which makes two.
  EXPECT_EQ(asked[0], QStringLiteral("All 3 copies of the program have ended: 2 files written in ") +
                          QDir::toNativeSeparators(copies) +
                          QStringLiteral(".\nFailed: copy 2 (cards 3-4): exit status 3."));
  EXPECT_TRUE(Log(*w).contains(QStringLiteral("All 3 copies of the program have ended"))) << Log(*w).toStdString();
}

// The new version is passed as text, with current.voz naming the script it belongs to. That file
// still holds the unchanged text when the difference is found, so the text passed in is what
// counts.
TEST_F(OutputWindowsTest, ComparingAScriptWithItsCopyAndWithAChangedVersion) {
  SetPlyvaneProgram(QStringLiteral(PLYVANE_BINARY));
  const QString text = QStringLiteral("CARDS=4\nCARDSIZE=2,3\nDPI=30\nRECTANGLE=1-4,0,0,2,3,#FF0000\n");
  const QString old = Write(QStringLiteral("old.voz"), text);
  const QString current = Write(QStringLiteral("current.voz"), text);
  // Equal versions give an empty range.
  EXPECT_EQ(CompareRenderedVersions(old, text, current), QString());
  QString changed = text;
  changed += QStringLiteral("RECTANGLE=2-3,0,0,1,1,#0000FF\n");
  // The added rectangle covers cards 2 and 3 only, so these are the cards that differ.
  EXPECT_EQ(CompareRenderedVersions(old, changed, current), QStringLiteral("2-3"));
  // The work files are gone.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);

  // COMPARE in a script keeps only the cards that differ.
  auto w = MakeWindow();
  w->OpenDeck(current);
  w->CurrentEditor()->SetText(changed + QStringLiteral("COMPARE=") + old + QStringLiteral("\nPRINT=COMPARE\n"));
  w->ValidateAndBuild();
  EXPECT_TRUE(Log(*w).contains(QStringLiteral("COMPARE: printing range 2-3"))) << Log(*w).toStdString();
  EXPECT_EQ(w->CurrentDeck()->Store()->FilterRange(), QStringLiteral("2-3"));
}

TEST_F(OutputWindowsTest, TwoVersionsOfALinkedCsvAreKeptAndTheirDifferenceMade) {
  auto w = MakeWindow();
  const QString csv = QStringLiteral("Name,Cost\nOrc,2\nElf,3\nDwarf,4\n");
  Write(QStringLiteral("cards.csv"), csv);
  w->OpenDeck(Write(QStringLiteral("linked.voz"), QStringLiteral("CARDSIZE=2,3\nDPI=30\nLINK=cards.csv\n")));
  w->Validate();
  ASSERT_TRUE(w->CurrentDeck()->Validated) << Log(*w).toStdString();
  QListWidget* versions = w->VersionList();
  ASSERT_EQ(versions->count(), 1);
  // Only Elf's cost changes, from 3 to 5, which is enough for a second version.
  Write(QStringLiteral("cards.csv"), QStringLiteral("Name,Cost\nOrc,2\nElf,5\nDwarf,4\n"));
  w->Validate();
  ASSERT_EQ(versions->count(), 2);
  // Validating the same data again keeps no third copy.
  w->Validate();
  ASSERT_EQ(versions->count(), 2);

  // Ticking a version makes it the one the link pass reads; ticking another unticks it.
  versions->item(0)->setCheckState(Qt::Checked);
  versions->item(1)->setCheckState(Qt::Checked);
  EXPECT_EQ(versions->item(0)->checkState(), Qt::Unchecked);
  // Versions are counted from 0, so this is the second one, with Elf at 5.
  EXPECT_EQ(w->ActiveDataVersion(), 1);

  // The same version remembered and active: refused.
  w->SetSelectedDataVersion(1);
  w->CreateVersionDifference();
  EXPECT_EQ(asked.last(), QStringLiteral("You must select a different version than the active one."));
  // The first version cut down to the cards that differ from the active one.
  w->SetSelectedDataVersion(0);
  w->CreateVersionDifference();
  ASSERT_EQ(versions->count(), 3);
  // The difference is added behind the two kept versions, at index 2. It carries the values of the
  // selected version 0, so Elf appears with the old cost of 3 and not with the active 5.
  const QString diff = w->CurrentDeck()->DataVersionText(2);
  EXPECT_TRUE(diff.contains(QStringLiteral("=Elf")) && diff.contains(QStringLiteral("=3")) && !diff.contains(u'|'))
      << diff.toStdString();
  // Making the difference adds a version but does not switch to it.
  EXPECT_EQ(w->ActiveDataVersion(), 1);

  // The link pass reads the ticked version instead of the file.
  versions->item(0)->setCheckState(Qt::Checked);
  Write(QStringLiteral("cards.csv"), QStringLiteral("Name,Cost\nTroll,9\n"));
  w->Validate();
  // The file now holds a single card, so a count of 3 can come only from the ticked first version
  // with Orc, Elf and Dwarf.
  EXPECT_EQ(w->CurrentDeck()->Script.CardsCount, 3);

  // The export asks before overwriting and names the file after the script and the version.
  w->SetSelectedDataVersion(0);
  w->ExportVersion();
  // The last message is a fixed prefix followed by the path; cutting off the prefix leaves the
  // path to check.
  const QString exported = asked.last().mid(QStringLiteral("Exported spreadsheet: ").size());
  EXPECT_TRUE(QFileInfo::exists(exported)) << asked.last().toStdString();
  EXPECT_TRUE(QFileInfo(exported).fileName().startsWith(QStringLiteral("linked_")));
  // A colon is not allowed in Windows file names.
  EXPECT_FALSE(QFileInfo(exported).fileName().contains(u':'));
}

// Follows one canvas view through sizes, right clicks, builds, copying and saving, with the size
// of the drawn bitmap as the reference.
TEST_F(OutputWindowsTest, CanvasViewShowsTheCanvasAtItsOversampledSize) {
  auto w = MakeWindow();
  w->OpenDeck(Write(QStringLiteral("canvas.voz"),
                    QStringLiteral("CARDS=1\nCARDSIZE=2,3\nDPI=50\nOVERSAMPLE=2\nCANVASSIZE=10,7\n"
                                   "RECTANGLE=0,0,0,10,7,#FF0000\n")));
  w->CurrentDeck()->ShowCanvasView(true);
  TfrmCanvas* view = w->CanvasWindow(w->CurrentDeck());
  ASSERT_NE(view, nullptr);
  // Zoom to fit would make the shown size depend on the window, so it is turned off before sizes
  // are compared.
  view->SetStretch(false);
  view->SetZoom(1);
  w->ValidateAndBuild();
  ASSERT_TRUE(w->CurrentDeck()->Built) << Log(*w).toStdString();
  EXPECT_TRUE(view->isVisible());
  const QSize canvas = DrawnPicture(w->CurrentDeck()->Drawn.get(), kTargetCanvas).size();
  // An empty bitmap would make the size comparisons below agree without showing anything.
  ASSERT_FALSE(canvas.isEmpty());
  // The caption reads the bitmap's own size; zoom 1 shows it divided by the oversampling.
  EXPECT_EQ(view->Caption(), QStringLiteral("Canvas %1 x %2").arg(canvas.width()).arg(canvas.height()));
  EXPECT_EQ(view->ShownSize(), QSize(canvas.width() / 2, canvas.height() / 2));
  view->SetZoom(3);
  // Zoom 3 with an oversampling of 2 shows 3/2 of the bitmap: 300 pixels would be shown as 450,
  // against 150 at zoom 1.
  EXPECT_EQ(view->ShownSize(), QSize(canvas.width() * 3 / 2, canvas.height() * 3 / 2));

  // A right click switches real-time mode, which the caption shows; a click
  // with zoom to fit returns to the actual size first.
  QTest::mouseClick(view->Image(), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_TRUE(view->RealTime());
  EXPECT_TRUE(view->Caption().endsWith(QStringLiteral(" (real-time)")));
  QTest::mouseClick(view->Image(), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_FALSE(view->Caption().endsWith(QStringLiteral(" (real-time)")));
  // In real-time mode the view stays open while the deck builds; otherwise the build hides it.
  for (bool realTime : {true, false}) {
    view->SetRealTime(realTime);
    // Stays without a value until the timer fires, which keeps "hidden during the build" apart
    // from "never looked". The timer can fire only while Build processes events, since nothing
    // else between starting it and the check runs an event loop.
    std::optional<bool> shownDuringBuild;
    QTimer::singleShot(0, view, [&] { shownDuringBuild = view->isVisible(); });
    w->Build();
    ASSERT_TRUE(shownDuringBuild.has_value()) << "the build let no window messages run";
    EXPECT_EQ(*shownDuringBuild, realTime);
    // The view must be back after the build in both modes, whether or not it was hidden meanwhile.
    EXPECT_TRUE(view->isVisible());
  }
  view->SetRealTime(true);
  view->SetStretch(true);
  const QImage copied = view->CopyToClipboard();
  // Copying also leaves zoom to fit, so the copied image has the size now shown.
  EXPECT_FALSE(view->Stretch());
  EXPECT_EQ(copied.size(), view->ShownSize());
  EXPECT_EQ(copied.pixel(copied.width() / 2, copied.height() / 2) & 0xFFFFFF, 0xFF0000u);
  const QString png = folder + QStringLiteral("/canvas.png");
  ASSERT_TRUE(view->SavePicture(png));
  // 50 dots per inch are 50 / 0.0254 = 1968.5 dots per metre, rounded to 1969. The saved file thus
  // carries the deck's resolution and not one doubled by the oversampling.
  EXPECT_EQ(QImage(png).dotsPerMeterX(), 1969);  // 50 dpi

  w->CurrentDeck()->ShowCanvasView(false);
  EXPECT_FALSE(view->isVisible());
}

// One engine builds the decks of every tab: a deck's canvas view still
// shows that deck's canvas after another tab's deck is built.
TEST_F(OutputWindowsTest, CanvasViewShowsItsOwnDecksCanvasAfterAnotherTabBuilds) {
  auto w = MakeWindow();
  // The two decks differ only in colour, so the centre pixel alone tells whose canvas is shown.
  const QString script = QStringLiteral("CARDS=1\nCARDSIZE=2,3\nDPI=50\nCANVASSIZE=4,3\nRECTANGLE=0,0,0,4,3,%1\n");
  w->OpenDeck(Write(QStringLiteral("red.voz"), script.arg(QStringLiteral("#FF0000"))));
  w->ValidateAndBuild();
  TDeck* first = w->CurrentDeck();
  ASSERT_TRUE(first->Built) << Log(*w).toStdString();
  w->AddTab();
  w->OpenDeck(Write(QStringLiteral("blue.voz"), script.arg(QStringLiteral("#0000FF"))));
  w->ValidateAndBuild();
  // The new tab must have a deck of its own; otherwise blue would simply have replaced red.
  ASSERT_NE(w->CurrentDeck(), first);
  ASSERT_TRUE(w->CurrentDeck()->Built) << Log(*w).toStdString();
  w->Tabs()->setCurrentIndex(0);
  ASSERT_EQ(w->CurrentDeck(), first);
  first->ShowCanvasView(true);
  TfrmCanvas* view = w->CanvasWindow(first);
  ASSERT_NE(view, nullptr);
  view->SetStretch(false);
  view->SetZoom(1);
  // The first deck is not built again after the switch of tabs, so its red has to come from a
  // picture kept for that deck.
  const QImage shown = view->Image()->pixmap().toImage();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(OutputWindowsTest, OutputDialogsLeaveAnEmptyResultOnCancelAndCheckTheirFiles) {
  auto w = MakeWindow();
  QStringList messages;
  TOutputDialogServices services;
  // Collects the messages instead of showing them. The list is shared by the blocks below, so the
  // positions checked later count from the first message of the test.
  services.Message = [&](const QString& text) { messages << text; };
  {
    TfrmSaveImg images(services);
    images.SetPath(folder);
    images.Formats()->SetItemIndex(3);
    images.reject();
    // An empty path is how the caller recognises a cancelled dialog; the chosen format is kept
    // nevertheless.
    EXPECT_TRUE(images.Path().isEmpty());
    EXPECT_EQ(images.Format(), 3);
  }
  // Read after the dialog is gone, and with a default of 0, so a 3 shows that the choice was
  // stored in spite of the cancel.
  EXPECT_EQ(ReadSetting(QStringLiteral("main"), QStringLiteral("output_images"), 0), 3);
  {
    TfrmSavePDF pdf(services);
    pdf.Save();
    // value() gives an empty string when the message is missing, where at() would abort the test
    // program.
    EXPECT_EQ(messages.value(0), QStringLiteral("You must specify a filename"));
    pdf.SetFileName(folder + QStringLiteral("/deck.pdf"));
    pdf.ConvertBox()->setChecked(true);
    pdf.SetGhostscript(folder + QStringLiteral("/no-gs"));
    pdf.Save();
    EXPECT_EQ(messages.value(1), QStringLiteral("Ghostscript executable not found"));
    // An empty ICC profile is optional.
    pdf.SetGhostscript(QStringLiteral(PLYVANE_BINARY));
    // The path set just above only has to name an existing file, which gets past the check that
    // failed before; the field is then emptied to test the profile by itself.
    pdf.IccField()->clear();
    pdf.Save();
    EXPECT_EQ(pdf.FileName(), folder + QStringLiteral("/deck.pdf"));
    EXPECT_EQ(pdf.result(), QDialog::Accepted);
    pdf.SaveAsBmp();
    // The name typed for the PDF is kept and only its extension changes.
    EXPECT_EQ(pdf.FileName(), folder + QStringLiteral("/deck.bmp"));
    EXPECT_TRUE(pdf.AsBmp());
  }
  {
    TfrmConvertPDF convert(services);
    convert.SetGhostscript(QStringLiteral(PLYVANE_BINARY));
    convert.SetPdfFile(folder + QStringLiteral("/missing.pdf"));
    convert.Convert();
    EXPECT_EQ(messages.last(), QStringLiteral("PDF file not found"));
    EXPECT_FALSE(convert.Confirmed());
    // The names of the images are derived from the PDF even though it was not found: the extension
    // goes, and "§.png" is added.
    EXPECT_EQ(convert.ImageFiles(), folder + QStringLiteral("/missing§.png"));
  }
  {
    TfrmSaveGIF gif(services);
    gif.SetFileName(QStringLiteral("x.gif"));
    gif.reject();
    EXPECT_TRUE(gif.FileName().isEmpty());
    TfrmSaveTIFF tiff(services);
    tiff.Colors()->SetItemIndex(1);
    tiff.reject();
    EXPECT_TRUE(tiff.FileName().isEmpty());
  }
  // The default passed here is true, so false proves that the cancelled TIFF dialog stored its
  // second colour entry.
  EXPECT_FALSE(ReadSettingBool(QStringLiteral("main"), QStringLiteral("output_tiff_rgb"), true));
}

// Return is the confirming button's (Save, OK) in every output dialog,
// wherever the focus stands: a focused "Browse..." once took it.
TEST_F(OutputWindowsTest, ReturnInAnOutputDialogClicksItsDefaultButton) {
  auto w = MakeWindow();
  TOutputDialogServices services;
  services.Message = [](const QString&) {};
  // Dialogs cannot be copied, so the list owns them through pointers and deletes them when the
  // test ends.
  std::vector<std::unique_ptr<QDialog>> dialogs;
  dialogs.push_back(std::make_unique<TfrmSaveImg>(services));
  dialogs.push_back(std::make_unique<TfrmSaveGIF>(services));
  dialogs.push_back(std::make_unique<TfrmSaveTIFF>(services));
  dialogs.push_back(std::make_unique<TfrmSavePDF>(services));
  dialogs.push_back(std::make_unique<TfrmSaveImgMT>(services));
  dialogs.push_back(std::make_unique<TfrmConvertPDF>(services));
  for (const auto& dialog : dialogs) {
    const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    QString defaultCaption, clicked;
    for (QPushButton* b : buttons) {
      // Noted before any button gets the focus, because Qt can move the default mark to a push
      // button that is focused in a dialog.
      if (b->isDefault()) defaultCaption = b->text();
      // Every button reports its click, so a failure names the button that took the key instead of
      // only saying that the right one did not.
      QObject::connect(b, &QPushButton::clicked, dialog.get(), [&clicked, b] { clicked = b->text(); });
    }
    ASSERT_FALSE(defaultCaption.isEmpty()) << dialog->windowTitle().toStdString();
    for (QPushButton* b : buttons) {
      // The default button needs no test against itself, and a disabled or hidden one cannot take
      // the focus.
      if (b->isDefault() || !b->isEnabled() || !b->isVisibleTo(dialog.get())) continue;
      // Shown again in each round, since the click of the round before may have closed the dialog.
      dialog->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
      b->setFocus();
      // Without this, a key that clicked nothing would pass on the caption left from the round
      // before.
      clicked.clear();
      QTest::keyClick(b, Qt::Key_Return);
      EXPECT_EQ(clicked, defaultCaption) << dialog->windowTitle().toStdString() << ": Return on "
                                         << b->text().toStdString();
    }
  }
}
