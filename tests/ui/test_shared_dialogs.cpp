/*
 * Checks the shared file dialogs without showing them: their Runner is replaced by a scripted user
 * that records the request and answers from a queue. The tests compare what a dialog method
 * returned with what it had offered, such as filter, initial name and folder. The folder picker
 * takes another way, through a host whose modal hook receives the dialog itself.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>

#include "TestSupport.h"
#include "ui/u_GuiUiHost.h"
#include "ui/u_SharedDialogs.h"

namespace {

// Plays the user: records what each dialog offered and answers with the
// next choice (an empty name: cancel).
struct TScriptedUser {
  struct Choice {
    QString name;
    // Counts from 1 in the order of the filter text, so 2 is the second entry.
    int filter = 1;
  };
  QList<Choice> choices;
  QList<TFileDialogRun> offered;
  bool Answer(TFileDialogRun& run) {
    // Copied before the answer is filled in, so the record shows what the dialog started with.
    offered.append(run);
    // A queue that has run out behaves like a cancel, since a default Choice has an empty name.
    const Choice c = choices.isEmpty() ? Choice{} : choices.takeFirst();
    if (c.name.isEmpty()) return false;
    // One name gives a list of one; "a|b" stands for two files picked together.
    run.Chosen = c.name.split(u'|');
    run.ChosenFilter = c.filter;
    return true;
  }
};

// The Runner holds a reference to user, so user must outlive the returned dialogs; the tests
// declare it first.
TSharedDialogs Dialogs(TScriptedUser& user, int defExt = 0) {
  TSharedDialogs d;
  d.DefExt = defExt;
  d.Runner = [&user](TFileDialogRun& run) { return user.Answer(run); };
  return d;
}

}  // namespace

TEST(SharedDialogs, DeckFiltersFollowTheDefaultExtension) {
  EXPECT_EQ(DeckFilterText(0, false), "All deck files (*.txt, *.voz)|*.txt;*.voz|All files (*.*)|*.*");
  EXPECT_EQ(DeckFilterText(1, true),
            "All deck files (*.voz, *.txt)|*.voz;*.txt|Zip files (*.zip)|*.zip|All files (*.*)|*.*");
  // Qt separates patterns by spaces and takes * for all files, so the commas go and *.* becomes *.
  EXPECT_EQ(NameFiltersOf(DeckFilterText(1, true)),
            (QStringList{"All deck files (*.voz *.txt)", "Zip files (*.zip)", "All files (*)"}));
}

TEST(SharedDialogs, SavedNamesWithoutExtensionGetTheChosenFiltersOne) {
  // Filter 1 follows defExt (1 gives .voz, 0 gives .txt), filter 2 gives .zip whatever defExt is,
  // and filter 3 falls back to the default, .txt for defExt 0.
  struct Case {
    int defExt;
    int filter;
    const char* expected;
  } cases[] = {{1, 1, "/d/mydeck.voz"}, {0, 1, "/d/mydeck.txt"}, {1, 2, "/d/mydeck.zip"}, {0, 3, "/d/mydeck.txt"}};
  for (const Case& c : cases) {
    TScriptedUser user;
    user.choices = {{QStringLiteral("/d/mydeck"), c.filter}};
    TSharedDialogs d = Dialogs(user, c.defExt);
    EXPECT_EQ(d.SaveDeckDialog(QStringLiteral("start.voz")), c.expected);
    EXPECT_EQ(user.offered[0].FileName, "start.voz");
    EXPECT_TRUE(user.offered[0].Save);
  }
  struct Save {
    // A member pointer lets one loop drive all the dialogs that share this signature.
    QString (TSharedDialogs::*dialog)(const QString&);
    const char* expected;
  } saves[] = {{&TSharedDialogs::SaveTiffDialog, "/d/x.tiff"},
               {&TSharedDialogs::SavePdfDialog, "/d/x.pdf"},
               {&TSharedDialogs::SaveGifDialog, "/d/x.gif"},
               {&TSharedDialogs::SaveIniDialog, "/d/x.ini"},
               {&TSharedDialogs::SaveStoreDialog, "/d/x.vur"}};
  for (const Save& s : saves) {
    TScriptedUser user;
    // Two answers, because the dialog is run twice on the same object.
    user.choices = {{QStringLiteral("/d/x")}, {QStringLiteral("/d/y.keep")}};
    TSharedDialogs d = Dialogs(user);
    EXPECT_EQ((d.*s.dialog)(QString()), s.expected);
    EXPECT_EQ((d.*s.dialog)(QString()), "/d/y.keep");  // an extension of its own stays
  }
  // A picture saved with the PNG filter is a PNG; with the bitmap one a BMP.
  TScriptedUser user;
  user.choices = {{QStringLiteral("/d/p"), 1}, {QStringLiteral("/d/q"), 2}};
  TSharedDialogs d = Dialogs(user);
  EXPECT_EQ(d.SavePictureDialog(), "/d/p.png");
  EXPECT_EQ(d.SavePictureDialog(), "/d/q.bmp");
  EXPECT_EQ(user.offered[0].Filter, "PNG Image File (*.png)|*.png|Bitmaps (*.bmp)|*.bmp");
}

TEST(SharedDialogs, AFilterSwitchForgetsTheOpenDialogsLastFile) {
  TScriptedUser user;
  // Answers in call order: RTF, PDF, RTF cancelled, RTF, RTF cancelled. The run that used answer i
  // is offered[i].
  user.choices = {{QStringLiteral("/d/a.rtf")},
                  {QStringLiteral("/d/b.pdf")},
                  {QString()},
                  {QStringLiteral("/d/c.rtf")},
                  {QString()}};
  TSharedDialogs d = Dialogs(user);
  EXPECT_EQ(d.OpenRtfDialog(), "/d/a.rtf");
  EXPECT_EQ(d.OpenPdfDialog(QStringLiteral("given.pdf")), "/d/b.pdf");
  EXPECT_EQ(user.offered[1].FileName, "given.pdf");  // the initial name, not the RTF file
  EXPECT_EQ(d.OpenRtfDialog(), "");                  // cancelled
  EXPECT_EQ(user.offered[2].FileName, "");           // starts empty after the PDF dialog
  // The folder outlives the filter switch, although the file name does not.
  EXPECT_EQ(user.offered[2].Folder, "/d");
  EXPECT_EQ(d.OpenRtfDialog(), "/d/c.rtf");
  EXPECT_EQ(d.OpenRtfDialog(), "");
  EXPECT_EQ(user.offered[4].FileName, "/d/c.rtf");  // the same kind again offers the last file

  // The deck files dialog picks several and empties its list on cancel.
  TScriptedUser many;
  many.choices = {{QStringLiteral("/d/1.voz|/d/2.voz")}, {QString()}};
  TSharedDialogs m = Dialogs(many);
  EXPECT_EQ(m.OpenDeckFilesDialog(), (QStringList{"/d/1.voz", "/d/2.voz"}));
  EXPECT_TRUE(many.offered[0].Multiple);
  EXPECT_TRUE(m.OpenDeckFilesDialog().isEmpty());
  // The any-file dialog takes the initial name only when its filter changes.
  TScriptedUser any;
  any.choices = {{QStringLiteral("/d/x.bin")}, {QString()}};
  TSharedDialogs a = Dialogs(any);
  // No filter was used before, so this counts as a change and "first" is offered. The next call
  // keeps the filter, so "second" is ignored in favour of the file just picked.
  a.OpenAnyFileDialog(QStringLiteral("first"));
  a.OpenAnyFileDialog(QStringLiteral("second"));
  EXPECT_EQ(any.offered[0].FileName, "first");
  EXPECT_EQ(any.offered[1].FileName, "/d/x.bin");
}

TEST(SharedDialogs, FolderPickerRunsThroughTheHost) {
  TGuiUiHost host;
  TSharedDialogs d(&host);
  const QString folder = plyvane::test::ScratchDir();
  QString title;
  // Called while BrowseForFolder runs its dialog; title is captured by reference so that it can be
  // checked after the dialog is gone.
  host.SetModalHook([&](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    ASSERT_NE(files, nullptr);
    title = files->windowTitle();
    EXPECT_EQ(files->fileMode(), QFileDialog::Directory);
    // The selection has to be made before accept(), which ends the dialog with it.
    files->selectFile(folder);
    dialog.accept();
  });
  // Compared in cleaned form, so doubled or trailing separators in the scratch path do not matter.
  EXPECT_EQ(d.BrowseForFolder(nullptr, QStringLiteral("Select a folder"), folder), QDir::cleanPath(folder));
  EXPECT_EQ(title, "Select a folder");
  host.SetModalHook([](QDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(d.BrowseForFolder(nullptr, QStringLiteral("Select a folder"), folder), "");
}
