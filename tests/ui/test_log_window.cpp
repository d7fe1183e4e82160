/*
 * Checks the log from its message store through its widgets to the window that shows traces and
 * packs the script into a zip. A log pushes lines and statuses into an attached memo and label,
 * while the window pulls the current card, seeds and script name from its deck through hooks. Page
 * texts are stored first and appear on a refresh, which ticking the card filter or showing the
 * window also triggers. The zip tests write real files to a scratch folder, then read the archive
 * back or compare its size.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <zip.h>

#include "TestSupport.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_TLog.h"
#include "platform/u_HeadlessUiHost.h"
#include "ui/u_LogWidgets.h"
#include "ui/u_ZipFiles.h"
#include "ui/u_frmLog.h"

namespace {

TEST(LogWidgets, MemoShowsTheLogsLinesCutAndClearedAsTheLogSays) {
  TLog log;
  TLogMemo memo;
  TStatusLabel status;
  log.SetLines(&memo);
  log.SetStatusLabel(&status);

  log.Add(QStringLiteral("Validating..."));
  // 100 characters over the limit, so the memo line is kShownLimit x's with "(...)" added on top
  // of the limit, not counted in it.
  log.Add(QString(TLog::kShownLimit + 100, QLatin1Char('x')));
  log.SetStatus(QStringLiteral("Labels OK"));
  log.SetStatus(QStringLiteral("Deck valid"));

  ASSERT_EQ(memo.Lines().size(), 2);
  EXPECT_EQ(memo.Lines()[0], QStringLiteral("Validating..."));
  EXPECT_EQ(memo.Lines()[1], QString(TLog::kShownLimit, QLatin1Char('x')) + QStringLiteral("(...)"));
  // The full message stays in the log itself.
  EXPECT_EQ(log.Messages().last().size(), TLog::kShownLimit + 100);
  EXPECT_EQ(status.text(), QStringLiteral("Deck valid"));
  // The label shows the newest status and its tooltip the earlier one, so a replaced status can
  // still be read.
  EXPECT_EQ(status.toolTip(), QStringLiteral("Labels OK"));

  log.Clear();
  EXPECT_TRUE(memo.Lines().isEmpty());
  EXPECT_TRUE(status.text().isEmpty());
  // Adding after Clear shows that the memo is still attached and starts again from an empty list.
  log.Add(QStringLiteral("again"));
  EXPECT_EQ(memo.Lines(), QStringList{QStringLiteral("again")});
}

// Hooks() captures the fixture itself, so a test can change card_ or seeds_ while a window is open
// and the next refresh sees the new value. The window must not outlive the fixture.
class LogWindow : public ::testing::Test {
 protected:
  int card_ = 3;
  int closed_ = 0;
  QStringList seeds_ = {QStringLiteral("12345"), QStringLiteral("678")};
  TfrmLogHooks Hooks() {
    TfrmLogHooks h;
    h.CurrentCard = [this] { return card_; };
    h.SeedLines = [this] { return seeds_; };
    h.CloseRequested = [this] { ++closed_; };
    return h;
  }
};

TEST_F(LogWindow, PagesAndCurrentCardFilter) {
  TfrmLog window(Hooks());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Log"));
  QStringList captions;
  for (int i = 0; i < window.Pages()->count(); ++i) captions.append(window.Pages()->tabText(i));
  EXPECT_EQ(captions, (QStringList{"COUNTER", "IF", "LABELRANGE", "COLORS", "HTMLKEY", "Files", "Seed numbers"}));
  EXPECT_EQ(window.Pages()->currentIndex(), 0);
  EXPECT_FALSE(window.OnlyCurrentCard()->isChecked());

  // For card 3 the filter has to compare the whole number before the bracket: "13) a=2" also
  // contains "3)" but must go, as must the lines with no number or no bracket.
  const QString counter = QStringLiteral("3) a=1\n13) a=2\nx) a=3\nno bracket\n3) a=4");
  window.SetCounterText(counter);
  window.SetIfText(QStringLiteral("2) IF\r\n3) ELSE"));
  window.SetFilesText(QStringLiteral("3) not a trace\nfile.png"));
  window.SetLabelRangeText(QStringLiteral("L"));
  // Stored texts wait for the refresh.
  EXPECT_TRUE(window.PageText(TfrmLog::pgCounter).isEmpty());

  window.RefreshValues();
  EXPECT_EQ(window.PageText(TfrmLog::pgCounter), counter);
  EXPECT_EQ(window.PageText(TfrmLog::pgLabelRange), QStringLiteral("L"));
  EXPECT_EQ(window.PageText(TfrmLog::pgSeeds), QStringLiteral("12345\n678"));

  // Ticking refreshes at once; the files page stays whole.
  window.OnlyCurrentCard()->setChecked(true);
  EXPECT_EQ(window.PageText(TfrmLog::pgCounter), QStringLiteral("3) a=1\n3) a=4"));
  EXPECT_EQ(window.PageText(TfrmLog::pgIf), QStringLiteral("3) ELSE"));
  EXPECT_EQ(window.PageText(TfrmLog::pgFiles), QStringLiteral("3) not a trace\nfile.png"));
  card_ = 13;
  window.RefreshValues();
  EXPECT_EQ(window.PageText(TfrmLog::pgCounter), QStringLiteral("13) a=2"));
  // Unticking brings back all five lines, so the filter may only narrow what is shown and must
  // leave the stored text whole.
  window.OnlyCurrentCard()->setChecked(false);
  EXPECT_EQ(window.PageText(TfrmLog::pgCounter), counter);
}

TEST_F(LogWindow, HiddenWindowComesBackWhereItWasAndClosingTellsTheDeck) {
  {
    // The inner scope destroys the window before the settings are read below, since the placement
    // is written when it goes.
    TfrmLog window(Hooks());
    window.show();
    window.move(123, 77);
    // Read back instead of assuming 123, 77, because the window system may adjust a requested
    // position.
    const QPoint placed = window.pos();
    window.hide();
    window.move(400, 300);  // moved while hidden, e.g. by a placement restore
    window.show();
    EXPECT_EQ(window.pos(), placed);

    seeds_ = {QStringLiteral("99")};
    window.hide();
    window.show();  // showing refreshes
    EXPECT_EQ(window.PageText(TfrmLog::pgSeeds), QStringLiteral("99"));

    EXPECT_TRUE(window.close());
    // Exactly one: the two hide() calls above must not count as a close request.
    EXPECT_EQ(closed_, 1);
    EXPECT_FALSE(window.isVisible());
  }
  // The placement is kept in its own section when the window goes.
  QString left;
  EXPECT_TRUE(IniReadValue(SettingsFileName(), QStringLiteral("form_log"), QStringLiteral("win_left"), left));
}

TEST_F(LogWindow, ZipPacksTheScriptWithItsFiles) {
  THeadlessUiHost host;
  SetUiHost(&host);
  const QDir dir(plyvane::test::ScratchDir());
  // QFile creates no folders, so img has to exist before a.png is written.
  QDir().mkpath(dir.filePath("img"));
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  write("deck.voz", "RECTANGLE=1,0,0,1,1\n");
  write("img/a.png", "png bytes");
  write("b.csv", "x,y\n");
  const QString script = dir.filePath("deck.voz");

  QString scriptName;
  QStringList progress;
  TfrmLogHooks hooks = Hooks();
  // Captured by reference: the name is still empty at the first ZipScript(), which is refused
  // without progress, and the same window sees the path assigned later.
  hooks.ScriptFileName = [&] { return scriptName; };
  // gone.png is never written; the archive is still saved, just without it.
  hooks.UsedFiles = [&] { return QStringList{dir.filePath("img/a.png"), dir.filePath("b.csv"), dir.filePath("gone.png")}; };
  hooks.ShowZipProgress = [&](bool on) { progress.append(on ? "on" : "off"); };
  TfrmLog window(hooks);

  window.ZipScript();
  EXPECT_EQ(host.Shown().last(),
            QStringLiteral("Before you can create the zip file you need to save the current script."));
  EXPECT_TRUE(progress.isEmpty());

  scriptName = script;
  window.ZipButton()->click();
  const QString archive = dir.filePath("deck.zip");
  EXPECT_EQ(host.Shown().last(), QStringLiteral("Zip file saved as <") + archive + QLatin1Char('>'));
  EXPECT_EQ(progress, (QStringList{"on", "off"}));

  int error = 0;
  zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
  ASSERT_NE(za, nullptr);
  QStringList names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) names.append(QString::fromUtf8(zip_get_name(za, i, 0)));
  zip_close(za);
  // Sorted so that the check does not depend on the order of entries. img/a.png appears as a.png
  // because folders are dropped.
  names.sort();
  EXPECT_EQ(names, (QStringList{"a.png", "b.csv", "deck.voz"}));
  SetUiHost(nullptr);
}

TEST(ZipFilesFlat, SameBareNameOnceAndFailureKeepsTheOldArchive) {
  const QDir dir(plyvane::test::ScratchDir());
  QDir().mkpath(dir.filePath("one"));
  QDir().mkpath(dir.filePath("two"));
  for (const char* name : {"one/x.txt", "two/x.txt"}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(name);
  }
  const QString archive = dir.filePath("out.zip");
  QStringList skipped;
  // Both files would be stored as x.txt, so the first in the list is packed and the second is
  // reported by its full path.
  ASSERT_TRUE(ZipFilesFlat(archive, {dir.filePath("one/x.txt"), dir.filePath("two/x.txt")}, &skipped));
  EXPECT_EQ(skipped, QStringList{dir.filePath("two/x.txt")});
  const qint64 size = QFileInfo(archive).size();

  QString error;
  // With its only file missing the call fails, and the size check below shows that the earlier
  // archive was not replaced.
  EXPECT_FALSE(ZipFilesFlat(archive, {dir.filePath("missing.txt")}, nullptr, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(QFileInfo(archive).size(), size);
  EXPECT_EQ(QDir(dir).entryList({"out.zip.part*"}, QDir::Files), QStringList());
  // A missing target folder is a failure too; it also shows that both output pointers can be left
  // out.
  EXPECT_FALSE(ZipFilesFlat(dir.filePath("no/such/folder/out.zip"), {dir.filePath("one/x.txt")}));
}

}  // namespace
