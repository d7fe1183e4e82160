// Every output a deck writes gets the mode the user's umask gives a new
// file, as the files of any program do, and a file it replaces keeps its own
// mode: whichever road the writer takes (a temporary file renamed into
// place, a saved file of Qt's, an archive rebuilt beside the old one).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <utility>

#include "TestSupport.h"
#include "foundation/u_TLog.h"
#include "output/u_ScriptRun.h"

using plyvane::test::FreshScratchFolder;

namespace {

// The umask of the process for one scope.
class TScopedUmask {
 public:
  explicit TScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~TScopedUmask() { ::umask(previous_); }
  TScopedUmask(const TScopedUmask&) = delete;
  TScopedUmask& operator=(const TScopedUmask&) = delete;

 private:
  mode_t previous_;
};

// One line for each kind of writer, and the file each writes.
const char kModesDeck[] =
    "CARDS=1\nCARDSIZE=1,1\nDPI=20\n[greeting]=hello\n"
    "SAVE=1,card.png,0,0,1,1,,cards.zip\n"
    "SAVE=1,card.tif\n"
    "SAVEPAGES=page.png\n"
    "SAVEGIFA=anim.gif\n"
    "LOG=1,log.txt,hello\n"
    "[written]=SAVELABEL(label.txt,greeting)\n"
    "STORESAVE=store.vur\n"
    "SAVEPDF=deck.pdf\n"
    "MERGEPDF=merged.pdf,deck.pdf\n"
    "MODULEPDF=module.pdf,deck.pdf,1,0,0,1,1,Hi\n";

const char* const kModesOutputs[] = {"card.png", "cards.zip", "card.tif",  "page_1.png", "anim.gif",  "log.txt",
                                     "label.txt", "store.vur", "deck.pdf", "merged.pdf", "module.pdf"};

void BuildModesDeck(const QString& folder) {
  const QString script = folder + QStringLiteral("/deck.voz");
  QFile out(script);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(kModesDeck);
  out.close();
  TLog log;
  TScriptRun run;
  ASSERT_EQ(ValidateAndBuild(script, TScriptRunOptions(), log, run), TScriptRunResult::Built)
      << log.GetText().toStdString();
}

mode_t ModeOf(const QString& file) {
  struct stat st {};
  return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

}  // namespace

TEST(OutputModes, NewOutputsGetWhatTheUmaskLeaves) {
  for (const auto& [mask, expected] : {std::pair<mode_t, mode_t>{077, 0600}, {027, 0640}}) {
    SCOPED_TRACE(QString::number(mask, 8).toStdString());
    const QString folder = FreshScratchFolder(QStringLiteral("modes_new_%1").arg(mask, 0, 8));
    {
      const TScopedUmask umask(mask);
      BuildModesDeck(folder);
    }
    for (const char* name : kModesOutputs)
      EXPECT_EQ(ModeOf(folder + u'/' + QLatin1String(name)), expected) << name;
  }
}

TEST(OutputModes, AReplacedFileKeepsItsOwnMode) {
  const QString folder = FreshScratchFolder(QStringLiteral("modes_replaced"));
  const TScopedUmask umask(022);
  BuildModesDeck(folder);
  for (const char* name : kModesOutputs) {
    const QString file = folder + u'/' + QLatin1String(name);
    ASSERT_TRUE(QFileInfo::exists(file)) << name;
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
  }
  BuildModesDeck(folder);
  for (const char* name : kModesOutputs) EXPECT_EQ(ModeOf(folder + u'/' + QLatin1String(name)), mode_t(0600)) << name;
}
