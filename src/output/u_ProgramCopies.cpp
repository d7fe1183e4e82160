#include "output/u_ProgramCopies.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTimer>

#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_CopyBudget.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Function_Checksum.h"
#include "foundation/u_Function_Geometry.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Paths.h"
#include "foundation/u_TLog.h"
#include "output/u_TBuildOutputs.h"

namespace {

QString& ProgramOverride() {
  static QString program;
  return program;
}

// Copies start this far apart, so that they do not all read the settings
// file and the script at the same moment.
constexpr int kCopyIntervalMs = 500;

// The PNG files of a folder by card number, with their checksums.
QHash<int, quint32> PngChecksums(const QString& folder, QList<int>* order) {
  QHash<int, quint32> sums;
  const QStringList files = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
  for (const QString& name : files) {
    const int card = CardNumberFromFileName(name);
    sums.insert(card, FileCrc32(QDir(folder).filePath(name)));
    if (order) order->append(card);
  }
  return sums;
}

// A message of the comparison: said of the PRINT line that asked for it.
void SayOfCompare(TLog* log, const QString& message) {
  if (log) log->AddOutputMessage(message);
}

// Runs one copy on a script into a folder of PNG files and waits for it.
bool RenderToFolder(const QString& script, const QString& folder, int id, TLog* log) {
  // Scripts that compare with scripts that compare: the copies stay few.
  if (!MayStartPlyvaneCopy() || !TakePlyvaneCopies(1)) {
    SayOfCompare(log, QStringLiteral("COMPARE: too many copies of the program, <") + script +
                          QStringLiteral("> not rendered"));
    return false;
  }
  TCommand command;
  command.Program = PlyvaneProgram();
  command.Arguments = {script, QStringLiteral("/CREATEPNG"), QStringLiteral("/OUTPUT=") + folder,
                       QStringLiteral("/ID=") + QString::number(id)};
  command.HasEnvironment = true;
  command.Environment = PlyvaneCopyEnvironment();
  const int code = ExecuteAndWait(command);
  if (code != 0)
    SayOfCompare(log, QStringLiteral("COMPARE: the copy rendering <") + script + QStringLiteral("> failed"));
  return code == 0;
}

}  // namespace

QString PlyvaneProgram() {
  return ProgramOverride().isEmpty() ? ExeFileName() : ProgramOverride();
}

void SetPlyvaneProgram(const QString& program) {
  ProgramOverride() = program;
}

QString TimeStampTag(const QDateTime& when) {
  return when.toString(QStringLiteral("yyMMddhhmmsszzz"));
}

int CardNumberFromFileName(const QString& name) {
  const qsizetype underscore = name.lastIndexOf(u'_');
  const qsizetype dot = name.lastIndexOf(QLatin1String(".png"), -1, Qt::CaseInsensitive);
  if (underscore < 0 || dot < 0 || dot < underscore) return 0;
  bool ok = false;
  const int n = name.mid(underscore + 1, dot - underscore - 1).toInt(&ok);
  return ok ? n : 0;
}

QString DifferingCards(const QString& folder1, const QString& folder2) {
  const QHash<int, quint32> first = PngChecksums(folder1, nullptr);
  QList<int> order;
  const QHash<int, quint32> second = PngChecksums(folder2, &order);
  QStringList differing;
  for (int card : order) {
    const auto it = first.constFind(card);
    if (it == first.constEnd() || it.value() != second.value(card)) differing << QString::number(card);
  }
  return CompactRange(differing.join(u','));
}

QString CompareRenderedVersions(const QString& otherScript, const QString& currentText, const QString& currentScript,
                                TLog* log) {
  const QString temp = IncludeTrailingSlash(TempFolder().isEmpty() ? QDir::tempPath() : TempFolder());
  const QString folder1 = temp + u'1' + TimeStampTag(QDateTime::currentDateTime()) + u'/';
  QDir().mkpath(folder1);
  RenderToFolder(QFileInfo(otherScript).absoluteFilePath(), folder1, 1, log);

  // The editor's text, saved for the second copy beside the script so that
  // its relative file names still resolve.
  const QString stamp = TimeStampTag(QDateTime::currentDateTime());
  const QString copy = currentScript.isEmpty() ? temp + stamp + QStringLiteral("temp.txt")
                                               : QFileInfo(currentScript).absolutePath() + u'/' + stamp +
                                                     QFileInfo(currentScript).fileName();
  const QString folder2 = temp + u'2' + stamp + u'/';
  QDir().mkpath(folder2);
  QString error;
  if (WriteTextFileAtomic(copy, currentText, TTextFormat(), &error))
    RenderToFolder(copy, folder2, 2, log);
  else
    SayOfCompare(log, QStringLiteral("COMPARE: unable to create <") + copy + QStringLiteral("> ") + error);

  const QString range = DifferingCards(folder1, folder2);
  QDir(folder1).removeRecursively();
  QDir(folder2).removeRecursively();
  QFile::remove(copy);
  return range;
}

QString SaveCopyFormatSwitch(int format) {
  static const char* const kSwitches[] = {"/CREATEBMP", "/CREATEJPG",     "/CREATEPNG", "/CREATEGIF",
                                          "/CREATETIF", "/CREATETIFCMYK", "/CREATEPDF", "/CREATEPDFA"};
  return QString::fromLatin1(format >= 0 && format < 8 ? kSwitches[format] : kSwitches[0]);
}

QStringList SaveCopyArguments(const TSaveCopyRequest& request, int id, const QString& range) {
  QStringList args = {SaveCopyFormatSwitch(request.Format)};
  if (!request.Dpi.trimmed().isEmpty()) args << QStringLiteral("/DPI=") + request.Dpi.trimmed();
  if (request.Oversample != 1) args << QStringLiteral("/OVERSAMPLE=") + QString::number(request.Oversample);
  args << QStringLiteral("/ID=") + QString::number(id) << QStringLiteral("/RANGE=") + range;
  // "/OUTPUT=" splits its value into a folder and a file name: without the
  // trailing separator the chosen folder would be taken for a file name
  // and the files would land in its parent.
  args << QStringLiteral("/OUTPUT=") + IncludeTrailingSlash(NormalizeSeparators(request.Folder));
  args << request.Script;
  return args;
}

TSaveCopies::TSaveCopies(TLog* log, QObject* parent) : QObject(parent), log_(log) {
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &TSaveCopies::StartNext);
}

TSaveCopies::~TSaveCopies() {
  // The copies go on by themselves; only their handles are let go.
  for (QProcess* p : running_) {
    p->disconnect(this);
    p->setParent(nullptr);
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    if (p->state() == QProcess::NotRunning) delete p;
  }
}

void TSaveCopies::Start(const TSaveCopyRequest& request, int cards, int copies) {
  request_ = request;
  ranges_ = SplitRangeParts(cards, std::max(copies, 1)).ToQStringList();
  failures_.clear();
  // File times may be whole seconds: a file of this run is not older than the second it started in.
  started_ = QDateTime::currentDateTime().addSecs(-1);
  next_ = 0;
  timer_->start(kCopyIntervalMs);
}

int TSaveCopies::Pending() const {
  return int(ranges_.size()) - next_ + int(running_.size());
}

void TSaveCopies::StartNext() {
  if (next_ >= ranges_.size()) return;
  const int id = next_ + 1;
  const QString range = ranges_[next_++];
  auto* p = new QProcess(this);
  p->setProcessEnvironment(PlyvaneCopyEnvironment());
  p->setWorkingDirectory(request_.Folder);
  p->setProcessChannelMode(QProcess::MergedChannels);
  p->setStandardInputFile(QProcess::nullDevice());
  EndWithThisProcess(*p);
  running_ << p;
  // `why` is empty for a copy that ended well, else how it failed.
  auto ended = [this, p, id, range](const QString& why) {
    if (!running_.contains(p)) return;
    running_.removeOne(p);
    if (!why.isEmpty()) {
      LogTo(log_, QStringLiteral("Copy ") + QString::number(id) + QStringLiteral(" (cards ") + range +
                      QStringLiteral(") did not save its images"));
      failures_.append(QStringLiteral("copy ") + QString::number(id) + QStringLiteral(" (cards ") + range +
                       QStringLiteral("): ") + why);
    }
    p->deleteLater();
    if (Pending() == 0) Q_EMIT AllFinished();
  };
  connect(p, &QProcess::finished, this, [ended](int code, QProcess::ExitStatus status) {
    if (status != QProcess::NormalExit)
      ended(QStringLiteral("crashed"));
    else
      ended(code == 0 ? QString() : QStringLiteral("exit status ") + QString::number(code));
  });
  connect(p, &QProcess::errorOccurred, this, [ended](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) ended(QStringLiteral("did not start"));
  });
  p->start(PlyvaneProgram(), SaveCopyArguments(request_, id, range));
  if (next_ < ranges_.size()) timer_->start(kCopyIntervalMs);
}

QString TSaveCopies::Summary() const {
  int written = 0;
  const QFileInfoList files = QDir(request_.Folder).entryInfoList(QDir::Files);
  for (const QFileInfo& f : files)
    if (f.lastModified() >= started_) ++written;
  QString text = QStringLiteral("All %1 copies of the program have ended: %2 files written in %3.")
                     .arg(ranges_.size())
                     .arg(written)
                     .arg(QDir::toNativeSeparators(request_.Folder));
  if (ranges_.size() == 1)
    text.replace(QStringLiteral("All 1 copies of the program have"), QStringLiteral("The copy of the program has"));
  if (!failures_.isEmpty())
    text += QStringLiteral("\nFailed: ") + failures_.join(QStringLiteral("; ")) + QLatin1Char('.');
  return text;
}

bool TSaveCopies::WaitForAll(int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (Pending() > 0) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!running_.isEmpty()) running_.front()->waitForFinished(20);
  }
  return true;
}

// ---------------------------------------------------------------------------
// The build's COMPARE step

QString TBuildOutputs::CompareRenderedVersions(TDeck& deck) {
  // The text being built: the editor's when the deck has one, else its file.
  QString text;
  if (deck.Editor())
    text = deck.Editor()->Text();
  else if (!deck.FileName.isEmpty())
    ReadTextFile(deck.FileName, text);
  return ::CompareRenderedVersions(deck.Page.CompareFile, text, deck.FileName, log_);
}
