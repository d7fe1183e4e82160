/*
 * Common support for the tests: it finds data files, hands out scratch folders, runs the program
 * as a child process and builds a few special inputs as bytes. The run helpers form a chain:
 * RunPlyvane adds the offscreen platform, RunPlyvaneWith builds the environment, and RunPlyvaneIn
 * starts the process, waits and collects the result. The scratch helpers share one temporary
 * directory per test process. The scope classes change settings of the whole process in their
 * constructors and put them back in their destructors, so they should be nested.
 */
#include "TestSupport.h"

#include <fontconfig/fontconfig.h>
#include <lcms2.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <clocale>
#include <csignal>
#include <iterator>
#include <memory>

#include "../foundation/FileBytes.h"
#include "foundation/u_IniFile.h"

namespace plyvane::test {

QString DataPath(const QString& relative) {
  return QDir(QStringLiteral(PLYVANE_TEST_DATA_DIR)).filePath(relative);
}

// The directory is created on the first call and removed when the test process exits normally.
// Tests in one process therefore see each other's files unless their names differ.
QString ScratchDir() {
  static std::unique_ptr<QTemporaryDir> dir;
  if (!dir) dir = std::make_unique<QTemporaryDir>();
  return dir->path();
}

// A child that is itself a GoogleTest program would otherwise inherit the parent's shard and run
// only that part of its tests.
QProcessEnvironment ChildTestEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
    env.remove(QString::fromLatin1(name));
  return env;
}

QString ScratchPath(const QString& name) {
  return QDir(ScratchDir()).filePath(name);
}

CommaLocaleScope::CommaLocaleScope() {
  // The string setlocale returns may be overwritten by the next call, so it is copied before the
  // locale changes.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  oldNumeric_ = old ? QByteArray(old) : QByteArray("C");
  // False where the system lacks this locale; the Qt default below changes even then.
  active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

CommaLocaleScope::~CommaLocaleScope() {
  std::setlocale(LC_NUMERIC, oldNumeric_.constData());
  QLocale::setDefault(QLocale::c());
}

StandInBrowser::StandInBrowser(const QString& path, const QString& script) {
  saved_ = ReadSettingString(QStringLiteral("main"), QStringLiteral("chrome_exe"), QString());
  QFile f(path);
  // QFile buffers its writes, so a full disk may show only at the flush. The owner's execute bit
  // lets the script be started as a program.
  written_ = f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
             f.write(QByteArray("#!/bin/sh\n") + script.toUtf8()) >= 0 && f.flush() &&
             f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  f.close();
  WriteSettingString(QStringLiteral("main"), QStringLiteral("chrome_exe"), path);
}

StandInBrowser::~StandInBrowser() {
  WriteSettingString(QStringLiteral("main"), QStringLiteral("chrome_exe"), saved_);
}

ProgramRun RunPlyvane(const QStringList& args, const QString& workDir, int timeoutMs) {
  return RunPlyvaneWith(args, {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}}, {}, workDir,
                        timeoutMs);
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes) {
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  oldSoft_ = old.rlim_cur;
  oldHard_ = old.rlim_max;
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error instead, so this comes before the limit is lowered.
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit drops. An unprivileged process may raise it again up to the hard limit,
  // which the destructor relies on.
  const rlimit r{rlim_t(bytes), old.rlim_max};
  setrlimit(RLIMIT_FSIZE, &r);
}

FileSizeLimit::~FileSizeLimit() {
  const rlimit r{rlim_t(oldSoft_), rlim_t(oldHard_)};
  // The limit goes up before the old handler returns, so the default action never meets the
  // lowered limit.
  setrlimit(RLIMIT_FSIZE, &r);
  std::signal(SIGXFSZ, oldHandler_);
}

ProgramRun RunPlyvaneWith(const QStringList& args, const QList<QPair<QString, QString>>& set,
                          const QStringList& removed, const QString& workDir, int timeoutMs) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString& name : removed) env.remove(name);
  // Set after the removals, so a name in both lists ends up set.
  for (const auto& [name, value] : set) env.insert(name, value);
  p.setProcessEnvironment(env);
  if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
  return RunPlyvaneIn(p, args, timeoutMs);
}

// The caller configures p beforehand. A run that doesn't start or exceeds timeoutMs comes back as
// a default ProgramRun without any output; a crash gives exit code -1 and keeps the output.
ProgramRun RunPlyvaneIn(QProcess& p, const QStringList& args, int timeoutMs) {
  ProgramRun run;
  p.start(QStringLiteral(PLYVANE_BINARY), args);
  if (!p.waitForStarted(10000)) return run;
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    // Waits for the killed child to be reaped before the caller destroys p.
    p.waitForFinished(5000);
    return run;
  }
  run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.stdOut = QString::fromUtf8(p.readAllStandardOutput());
  run.stdErr = QString::fromUtf8(p.readAllStandardError());
  return run;
}

QString CopyDataFile(const QString& relative, const QString& folderName) {
  const QString folder = ScratchDir() + u'/' + folderName;
  QDir().mkpath(folder);
  const QString target = folder + u'/' + QFileInfo(relative).fileName();
  // QFile::copy refuses to overwrite, so a copy left by an earlier call has to go first.
  QFile::remove(target);
  QFile::copy(DataPath(relative), target);
  return target;
}

testing::AssertionResult FontFaceInstalled(const char* family, const char* style, const char* package) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  // FcFontList returns only faces that match the pattern, whereas a font match would offer a
  // substitute.
  FcFontSet* found = FcFontList(nullptr, pattern, objects);
  const bool installed = found && found->nfont > 0;
  if (found) FcFontSetDestroy(found);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (installed) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the font " << family << " " << style
                                     << " is not installed: this test needs the Debian package " << package
                                     << " (scripts/install-deps.sh installs it)";
}

// The name table's strings are changed in place ("DejaVu" -> "Qzxwvu", same
// length), in their one-byte and their UTF-16 forms.
QByteArray FontWithUnknownFamily() {
  QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray font = file.readAll();
  auto u16 = [&](qsizetype at) { return (quint8(font[at]) << 8) | quint8(font[at + 1]); };
  auto u32 = [&](qsizetype at) { return quint32(u16(at)) << 16 | quint32(u16(at + 2)); };
  if (font.size() < 12) return {};
  const int tables = u16(4);
  if (font.size() < 12 + 16 * tables) return {};
  for (int i = 0; i < tables; ++i) {
    // The table directory follows a 12-byte header in 16-byte records, with offset and length at
    // bytes 8 and 12. For i = 2 the record starts at 44 and these fields at 52 and 56.
    const qsizetype record = 12 + 16 * i;
    if (font.mid(record, 4) != "name") continue;
    const qsizetype offset = u32(record + 8), length = u32(record + 12);
    QByteArray table = font.mid(offset, length);
    table.replace(QByteArrayLiteral("DejaVu"), QByteArrayLiteral("Qzxwvu"));
    // The explicit length is needed because the literals start with a zero byte.
    const QByteArray wide("\0D\0e\0j\0a\0V\0u", 12), renamed("\0Q\0z\0x\0w\0v\0u", 12);
    table.replace(wide, renamed);
    font.replace(offset, length, table);
    return font;
  }
  return {};
}

QList<qint64> ProcessesWhoseCommandLineHolds(const QString& text, const QByteArray& mark) {
  QList<qint64> found;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 id = pid.toLongLong(&number);
    if (!number) continue;
    // Arguments are separated by zero bytes here, so a text with spaces matches only within one
    // argument.
    const QByteArray cmdline = ReadBytes(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
    if (cmdline.contains(text.toUtf8()) && cmdline.contains(mark)) found << id;
  }
  return found;
}

QString FreshScratchFolder(const QString& name) {
  const QString folder = ScratchDir() + u'/' + name;
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  return folder;
}

// EXPECT is used because ASSERT can't return from a function with a result; the output comes back
// even after a failure.
QString ExecDeckIn(const QString& folder, const QByteArray& deck) {
  const QString script = folder + QStringLiteral("/deck.voz");
  EXPECT_TRUE(WriteBytes(script, deck)) << script.toStdString();
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/EXEC")});
  EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  const QString output = run.stdOut + run.stdErr;
  EXPECT_FALSE(output.contains(QStringLiteral("Invalid"))) << output.toStdString();
  return output;
}

QByteArray PdfWithoutRunStamps(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  // Latin-1 maps each byte to one character and back, so binary streams survive the round trip.
  QString text = QString::fromLatin1(f.readAll());
  text.remove(QRegularExpression(QStringLiteral("/(CreationDate|ModDate) \\(D:[0-9Z+\\-']*\\)")));
  text.remove(QRegularExpression(QStringLiteral("/ID \\[<[0-9a-f]*><[0-9a-f]*>\\]")));
  text.remove(QRegularExpression(QStringLiteral("<xmp:(CreateDate|ModifyDate|MetadataDate)>[^<]*<")));
  return text.toLatin1();
}

QByteArray CyanOnlyCmykProfile() {
  cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(p, 2.1);
  cmsSetDeviceClass(p, cmsSigOutputClass);
  cmsSetColorSpace(p, cmsSigCmykData);
  cmsSetPCS(p, cmsSigLabData);
  cmsUInt16Number toCmyk[8 * 4] = {};
  // Two grid points on three inputs make 8 nodes of four inks. Only the first ink is set, to
  // 0x8080 of 0xFFFF, about 50%, so every Lab colour becomes the same cyan.
  for (int i = 0; i < 8; ++i) toCmyk[i * 4] = 0x8080;
  cmsPipeline* b2a = cmsPipelineAlloc(nullptr, 3, 4);
  cmsPipelineInsertStage(b2a, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 3, 4, toCmyk));
  cmsWriteTag(p, cmsSigBToA0Tag, b2a);
  cmsUInt16Number toLab[16 * 3];
  std::fill(std::begin(toLab), std::end(toLab), cmsUInt16Number(0x8000));
  cmsPipeline* a2b = cmsPipelineAlloc(nullptr, 4, 3);
  cmsPipelineInsertStage(a2b, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 4, 3, toLab));
  cmsWriteTag(p, cmsSigAToB0Tag, a2b);
  cmsUInt32Number n = 0;
  // Without a buffer this call only reports the size needed.
  cmsSaveProfileToMem(p, nullptr, &n);
  QByteArray icc(qsizetype(n), '\0');
  cmsSaveProfileToMem(p, icc.data(), &n);
  // cmsWriteTag stored copies, so the pipelines are still ours to free.
  cmsPipelineFree(b2a);
  cmsPipelineFree(a2b);
  cmsCloseProfile(p);
  return icc;
}

}  // namespace plyvane::test
