// THREADS: the deck's cards built by copies of the program. The copies talk
// to this process only through their command line, their exit status and the
// bitmaps they write; this process holds each copy's handle, so a copy that
// dies is noticed at once instead of being waited for.
#include "engine/cardloop/u_ParallelBuild.h"

#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

#include "deck/u_CardImageCodec.h"
#include "deck/u_DMData.h"
#include "deck/u_DeckExtras.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_BuildOutputs.h"
#include "engine/cardloop/u_BuildSteps.h"
#include "engine/cardloop/u_CarriedState.h"
#include "engine/cardloop/u_CopyReports.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/cardloop/u_ThreadsPlan.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_CopyBudget.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_Geometry.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Random.h"
#include "foundation/u_TLog.h"
#include "platform/EncodedPictures.h"
#include "platform/ImageCodecs.h"

namespace {

// The folder in memory where the copies hand over their cards, when there is one.
const char kMemoryFolder[] = "/dev/shm";

// The copies hand over two to three megabytes a card. A folder in memory
// (with a gigabyte free) keeps that traffic off the disk; the files are read
// and removed as they come. Else the usual temporary folder.
QString HandOverFolder() {
  const QString shm = QString::fromLatin1(kMemoryFolder);
  struct statvfs fs {};
  const QFileInfo info(shm);
  if (info.isDir() && info.isWritable() && ::statvfs(kMemoryFolder, &fs) == 0 &&
      quint64(fs.f_bavail) * fs.f_frsize >= (quint64(1) << 30))
    return shm + u'/';
  return TempFolder();
}

// A copy builds its cards at a few per second at worst; one that has not
// ended after this long (plus a second a card) is stopped.
constexpr int kCopyBaseTimeoutMs = 10 * 60 * 1000;
constexpr int kCopyTimeoutPerCardMs = 1000;
// How long one wait on a copy's handle lasts before the window gets its turn.
constexpr int kWaitSliceMs = 20;
// The last lines a failed copy wrote are shown, no more.
constexpr int kCopyLogLines = 20;
// What a copy says about its cards is shown up to this many bytes of text.
constexpr qint64 kCopyCardTextBytes = qint64(4) * 1024 * 1024;
// The processor time the copies may add to that of the cards themselves.
constexpr double kCopyCpuShare = 0.3;
// The share of one process's wall time the copies must end within.
constexpr double kCopyWallShare = 0.85;
// The cards this process draws after its first one before it weighs a
// card's cost (the first pays for what is loaded once, the next ones still
// fill caches and pools), and the cards it weighs before the copies start;
// fewer once they have taken this long of its drawing thread's time (two
// cards are weighed at least): heavy cards are weighed few.
constexpr int kWarmingCards = 4;
constexpr int kWeighedCards = 6;
constexpr double kWarmingSeconds = 0.2;
constexpr double kWeighingSeconds = 0.25;
// A picture taken again from the kept bytes costs about this share of an
// encoding (a hash of its pixels and its file), and so many label
// sequences at most tell cards apart.
constexpr double kTakenPictureCost = 0.05;
constexpr int kShareLabels = 64;
// How many times the processes that run are looked at.
constexpr int kRunningLooks = 5;

double CpuClockSeconds(clockid_t clock) {
  timespec t{};
  return ::clock_gettime(clock, &t) == 0 ? double(t.tv_sec) + double(t.tv_nsec) / 1e9 : 0.0;
}

// The processor time of this process (all its threads) and of this thread.
struct TCpuMark {
  double Process = CpuClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
  double Thread = CpuClockSeconds(CLOCK_THREAD_CPUTIME_ID);
};

int Digits(int n) {
  return int(QString::number(std::max(n, 1)).size());
}

struct TPartCopy {
  int Id = 0;
  TCardSpan Span;
  int NextCard = 0;  // the next card whose bitmap is awaited
  std::unique_ptr<QProcess> Process;
  bool Ended = false;
  bool Failed = false;
  QString Reason;
  QList<int> Missing;
  QStringList LastLines;    // the last lines it wrote, shown when it fails
  QStringList OutputLines;  // its lines about outputs saved or not, when it writes files
  // What its build said about its cards (a picture it could not read, a
  // missing file): the lines between its "Building deck..." and the end of
  // its build, shown in this process's log as its own cards' lines are.
  bool Building = false;
  QStringList CardLines;
  qint64 CardTextBytes = 0;
  int CardLinesLeftOut = 0;
  // What it reported on its standard output, and the hash of the pixels of
  // each card's bitmap this process took.
  TCopyReports Reports;
  QHash<int, QByteArray> Taken;
};

// Whether a line of a copy's log ends its build.
bool EndsBuild(const QString& line) {
  return line.startsWith(QLatin1String("Deck built (")) || line.startsWith(QLatin1String("Deck not built (")) ||
         line.startsWith(QLatin1String("Deck interrupted ("));
}

// Takes the copy's whole lines written so far: its reports (marked with
// `mark`) from its standard output, and from its error output (its log) the
// last few lines, and those about outputs when `outputs`.
void ReadCopyLines(TPartCopy& copy, bool outputs, const QByteArray& mark) {
  QProcess& p = *copy.Process;
  p.setReadChannel(QProcess::StandardOutput);
  while (p.canReadLine()) TakeCopyReport(p.readLine(), mark, copy.Reports);
  // A line that never ends is no report.
  if (p.bytesAvailable() > 64 * 1024 * 1024) p.read(p.bytesAvailable());
  p.setReadChannel(QProcess::StandardError);
  while (p.canReadLine()) {
    const QString line = QString::fromLocal8Bit(p.readLine()).trimmed();
    if (line.isEmpty()) continue;
    if (line == QLatin1String("Building deck...")) {
      copy.Building = true;
    } else if (copy.Building && EndsBuild(line)) {
      copy.Building = false;
    } else if (copy.Building) {
      if (copy.CardTextBytes + line.size() <= kCopyCardTextBytes) {
        copy.CardLines << line;
        copy.CardTextBytes += line.size();
      } else {
        ++copy.CardLinesLeftOut;
      }
    }
    // A copy says what its own switches could not write as the program's
    // error ("plyvane: error: Unable to create <...>"): the line without it.
    const QLatin1String programError("plyvane: error: ");
    const QString said = line.startsWith(programError) ? line.mid(programError.size()) : line;
    if (outputs && (said.endsWith(QLatin1String("> saved.")) || said.startsWith(QLatin1String("Unable to"))))
      copy.OutputLines << said;
    copy.LastLines << line;
    if (copy.LastLines.size() > kCopyLogLines) copy.LastLines.removeFirst();
  }
  // A line that never ends is not kept whole.
  if (p.bytesAvailable() > 64 * 1024) p.read(p.bytesAvailable() - 16 * 1024);
}

// Every card by its number.
QString CardListText(const QList<int>& cards) {
  QStringList parts;
  for (int card : cards) parts << QString::number(card);
  return parts.join(QStringLiteral(", "));
}

// A copy's bitmap of a card as read: encoded for the store (empty when the
// file is unreadable) and the hash of its pixels.
struct TReadResult {
  QByteArray Bytes;
  QByteArray PixelsHash;
};

// The copy's bitmap of a card read and encoded for the store. Runs on a
// worker thread.
TReadResult ReadResult(const QString& file, int depth, const QByteArray& mark) {
  // The copies write plain 24-bit bitmaps; anything else goes the long way.
  QImage image = LoadBmp24(file);
  if (image.isNull()) image = QImageReader(file, "BMP").read();
  QFile::remove(file);
  if (image.isNull()) return {};
  // The copy drew the very card this process would have drawn; at 24 bits
  // the store holds it as the card loop does, at lower depths reduced alike.
  if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
  return {EncodeCardImage(ReduceToDepth(image, depth)), CardPixelsHash(image, mark)};
}

// A bitmap being read on a worker thread.
struct TPendingResult {
  size_t Copy = 0;
  int Card = 0;
  std::future<TReadResult> Bytes;
};

// Starts reading the copy's bitmaps that are in place, in card order, while
// fewer than `window` are being read. A copy writes each file under a
// temporary name and renames it, so a file that exists is whole. Once the
// copy has ended, a file still missing is a missing card.
void CollectResults(TPartCopy& copy, size_t index, const QString& folder, const QString& script, int cards, int depth,
                    bool ended, std::deque<TPendingResult>& pending, size_t window, const QByteArray& mark) {
  while (copy.NextCard <= copy.Span.Last && pending.size() < window) {
    const QString file = ThreadResultFile(folder, script, copy.NextCard, cards);
    if (!QFileInfo::exists(file)) {
      if (!ended) return;
      // A card the copy did not store (STORE OFF) has no bitmap, as it has
      // no picture in one process's store.
      if (copy.Reports.Pixels.contains(copy.NextCard)) copy.Missing << copy.NextCard;
    } else {
      pending.push_back({index, copy.NextCard, std::async(std::launch::async, ReadResult, file, depth, mark)});
    }
    ++copy.NextCard;
  }
}

// Posts the bitmaps read so far (all of them with `all`) into their rows.
void PostResults(TDeck& deck, std::vector<TPartCopy>& copies, std::deque<TPendingResult>& pending, bool all) {
  TDMData* store = deck.Store();
  while (!pending.empty()) {
    TPendingResult& next = pending.front();
    if (!all && next.Bytes.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    const TReadResult read = next.Bytes.get();
    const QByteArray& bytes = read.Bytes;
    // A bitmap that does not read is not the copy's (it wrote each whole):
    // its hash is none, which no report holds.
    copies[next.Copy].Taken.insert(next.Card, read.PixelsHash);
    bool posted = bytes.isEmpty();
    if (!bytes.isEmpty() && store && (store->LocateCard(next.Card) || store->AppendCard(next.Card))) {
      store->EditCard();
      store->SetCardImageBytes(bytes);
      posted = store->PostCard();
    }
    if (!posted) copies[next.Copy].Missing << next.Card;
    pending.pop_front();
  }
}

// The origin in this process of the line a copy named by its file (as the
// copy, run in the script's folder, showed it) and its number: the number
// alone for a line of the script, the origin the deck gives that line of an
// INCLUDE file, with the INCLUDE line's number, otherwise.
class TCopyPlaces {
 public:
  explicit TCopyPlaces(const TDeck& deck)
      : deck_(deck),
        folder_(QFileInfo(deck.FileName).absoluteDir()),
        script_(QFileInfo(deck.FileName).canonicalFilePath()) {}

  QString Origin(const QString& file, const QString& number) {
    const QString path = QFileInfo(folder_.absoluteFilePath(file)).canonicalFilePath();
    if (path.isEmpty() || path == script_) return number;
    if (origins_.isEmpty()) {
      for (int i = 0; i < deck_.LineOrigins.Count(); ++i) {
        const QString place = OriginPlace(deck_.LineOrigins[i]);
        if (!place.isEmpty() && !origins_.contains(place)) origins_.insert(place, deck_.LineOrigins[i]);
      }
    }
    const QString place = path + u':' + number;
    return origins_.value(place, QStringLiteral("0") + QChar(kOriginPlaceMark) + place);
  }

 private:
  const TDeck& deck_;
  QDir folder_;
  QString script_;
  QHash<QString, QString> origins_;  // place -> origin, filled at the first included line
};

// The copies' lines about their cards, in card order after those this
// process logged for its own.
void LogCopiesCardLines(TEngine& engine, const TDeck& deck, const std::vector<TPartCopy>& copies) {
  // A copy's message about a line, "deck.voz:12: error: ..." or
  // "parts/inc.voz:3: error: ...", is this process's message about that
  // line, and counts as one; its warning of no line, "deck.voz: warning:
  // ...", is this process's warning of no line.
  static const QRegularExpression diagnostic(QStringLiteral("^(.+?):(\\d+): (error|warning): (.*)$"));
  TCopyPlaces places(deck);
  for (const TPartCopy& copy : copies) {
    for (const QString& line : copy.CardLines) {
      const QRegularExpressionMatch m = diagnostic.match(line);
      const QString warning = m.hasMatch() ? QString() : CopyWarningOfNoLine(line);
      if (m.hasMatch() && engine.Log())
        engine.Log()->AddDiagnostic(m.captured(4), places.Origin(m.captured(1), m.captured(2)),
                                    m.captured(3) == QLatin1String("warning"));
      else
        engine.LogPlain(warning.isEmpty() ? line : warning);
    }
    if (copy.CardLinesLeftOut > 0)
      engine.LogPlain(QStringLiteral("Copy ") + QString::number(copy.Id) + QStringLiteral(": ") +
                      QString::number(copy.CardLinesLeftOut) + QStringLiteral(" more lines about its cards not shown"));
  }
}

void LogCopyOutput(TEngine& engine, TPartCopy& copy) {
  QStringList lines = copy.LastLines;
  lines << QString::fromLocal8Bit(copy.Process->readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
  for (qsizetype i = std::max<qsizetype>(0, lines.size() - kCopyLogLines); i < lines.size(); ++i)
    engine.LogPlain(QStringLiteral("Copy ") + QString::number(copy.Id) + QStringLiteral(": ") + lines[i].trimmed());
}

}  // namespace

void RemoveEndedHandOverFolders() {
  static const QRegularExpression owned(QStringLiteral("^threads\\.p(\\d+)\\.[A-Za-z0-9]{6}$"));
  RemoveOrphanedEntries(QString::fromLatin1(kMemoryFolder), owned);
  RemoveOrphanedEntries(TempFolder(), owned);
}

namespace {

// A whole number said by the environment variable `name`, when it is one.
std::optional<int> EnvironmentWholeNumber(const char* name) {
  bool ok = false;
  const int given = qEnvironmentVariableIntValue(name, &ok);
  return ok ? std::optional<int>(given) : std::nullopt;
}

// The processors, the load and the processes that run now, looked at a
// few times a millisecond apart.
TThreadsFacts::TProcessors MeasuredProcessors() {
  TThreadsFacts::TProcessors processors;
  processors.Count = QThread::idealThreadCount();
  for (int look = 0; look < kRunningLooks; ++look) {
    if (look > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QFile loadFile(QStringLiteral("/proc/loadavg"));
    if (!loadFile.open(QIODevice::ReadOnly)) break;
    const QList<QByteArray> fields = loadFile.read(128).split(' ');
    if (look == 0) processors.Load = fields.value(0).toDouble();
    bool ok = false;
    const int now = fields.value(3).split('/').value(0).toInt(&ok);
    if (!ok) break;
    processors.RunningNow << now;
  }
  return processors;
}

// Draws the first cards of this process's range `own` before any copy
// starts and weighs them against what starting a copy costs (what this
// process has spent since its start).
TThreadsFacts::TWeighed WeighFirstCards(TEngine& engine, TDeck& deck, const TCardSpan& own,
                                        const std::function<void(const TCardSpan&)>& buildHere, bool& crosses) {
  TThreadsFacts::TWeighed weighed;
  crosses = false;
  weighed.StartCpuSeconds = TCpuMark().Process;
  weighed.StartWallSeconds = ProcessWallSeconds();
  // What each card leaves for the next, compared with what the card before
  // it left (outside the times taken).
  std::optional<TStateFingerprint> left;
  double watching = 0;
  const auto build = [&](int card) {
    buildHere({card, card});
    const TCpuMark before;
    const TStateFingerprint now = CarriedStateFingerprint(engine.BuildRun(), deck);
    crosses = crosses || (left && !left->SameCarried(now));
    left = now;
    watching += TCpuMark().Thread - before.Thread;
  };
  const TCpuMark before;
  build(own.First);
  const TCpuMark firstDrawn;
  const double firstWatched = std::exchange(watching, 0.0);
  // The next few cards still fill caches and pools; the ones after them
  // are weighed, with their files and pictures encoded as they are in
  // the whole build (the encoders' work in hand when the weighing starts
  // is about that when it ends). Heavy cards are weighed fewer.
  int warm = own.First;
  while (BuildGoesOn(deck) && warm < std::min(own.Last, own.First + kWarmingCards) &&
         TCpuMark().Thread - firstDrawn.Thread - watching < kWarmingSeconds) {
    build(warm + 1);
    ++warm;
  }
  watching = 0;
  const TCpuMark first;
  const TEncodedPictureCounts picturesFirst = EncodedPictureCounts();
  int built = warm;
  std::vector<double> drawn;  // each weighed card's time on this thread
  while (BuildGoesOn(deck) && built < std::min(own.Last, warm + kWeighedCards) &&
         (built < warm + 2 || TCpuMark().Thread - first.Thread - watching < kWeighingSeconds)) {
    const double begun = TCpuMark().Thread, watched = watching;
    build(built + 1);
    drawn.push_back(TCpuMark().Thread - begun - (watching - watched));
    ++built;
  }
  const TCpuMark after;
  const int count = built - warm;
  weighed.Built = built;
  weighed.FirstCardSeconds = firstDrawn.Thread - before.Thread - firstWatched;
  weighed.DrawSeconds = weighed.FirstCardSeconds;
  weighed.CardSeconds = firstDrawn.Process - before.Process - firstWatched;
  if (count > 0) {
    // The lower median card: one slowed by other work on the machine
    // does not count, and none costs more than the first, which loads
    // what is loaded once. The encoders' share of the weighed cards'
    // processor time comes beside it.
    std::sort(drawn.begin(), drawn.end());
    weighed.DrawSeconds = std::min(weighed.FirstCardSeconds, drawn[(drawn.size() - 1) / 2]);
    const double encoders = std::max(0.0, (after.Process - first.Process) - (after.Thread - first.Thread)) / count;
    // Encoders that keep what they encode encode a picture once, and the
    // copies share what they encode: the cards that repeat another's cost
    // little. Where the labels do not say that cards repeat, the weighed
    // cards tell.
    const TEncodedPictureCounts pictures = EncodedPictureCounts();
    const quint64 encoded = pictures.Encoded - picturesFirst.Encoded, taken = pictures.Taken - picturesFirst.Taken;
    const double share = FreshPictureShare(engine.Line().Values().LabelValues.ToQStringList(), deck.Script.CardsCount);
    weighed.CardSeconds =
        weighed.DrawSeconds + (share < 1 ? ExpectedEncoderSeconds(encoders, encoded, taken, share) : encoders);
  }
  return weighed;
}

}  // namespace

int FreeCores(int processors, double load, QList<int> runningNow) {
  int busy = int(std::floor(std::clamp(load, 0.0, double(std::max(processors, 1)))));
  if (!runningNow.isEmpty()) {
    std::sort(runningNow.begin(), runningNow.end());
    // This process is one of those that run.
    busy = std::min(busy, std::max(0, runningNow[(runningNow.size() - 1) / 2] - 1));
  }
  return std::max(1, processors - busy);
}

int ProcessesThatPay(int processes, int cards, int built, double cardSeconds, double drawSeconds, double startSeconds,
                     int cores, const QList<int>& ends) {
  processes = std::max(processes, 1);
  if (!(startSeconds > 0)) return processes;
  cards = std::max(cards, 0);
  built = std::clamp(built, 0, cards);
  const int left = cards - built;
  // Processor time: (n - 1) copies' starts within the copies' share of the
  // work left.
  const double starts = kCopyCpuShare * left * std::max(cardSeconds, 0.0) / startSeconds;
  const int n = std::min(starts >= processes - 1 ? processes : 1 + int(std::floor(starts)),
                         ProcessesThatFit(cores, cardSeconds, drawSeconds));
  // Wall time: the longest copy's range after its start, and what is left
  // of this process's own range, drawn at the pace of k processes whose
  // drawing threads set it while the processors hold them and the
  // processors beyond, against the cards left drawn by this process alone.
  // The ranges are those the copies would build (ending where a piece ends
  // when `ends` are given). Copies start only where they end sooner by a
  // clear margin: what the weighing leaves out (the copies' hand-over, their
  // start on a processor another one also wants) is then paid for.
  const double draw = std::max(drawSeconds, 0.0), card = std::max(cardSeconds, 0.0);
  const auto pace = [&](int k) { return std::max(draw, card * k / std::max(cores, 1)); };
  const double alone = left * pace(1);
  int best = 1;
  // And by a copy's start at least: on a few cards the copies' own starts
  // and hand-over, which a margin of the whole leaves out, are most of it.
  double soonest = std::min(kCopyWallShare * alone, alone - startSeconds);
  for (int k = 2; k <= n; ++k) {
    const QList<TCardSpan> split = ThreadRanges(cards, k, ends);
    if (split.size() < 2) continue;
    // A range this process has already built would be built twice.
    if (split.front().Last <= built) break;
    int longest = 0;
    for (qsizetype i = 1; i < split.size(); ++i) longest = std::max(longest, split[i].Last - split[i].First + 1);
    const int parts = int(split.size());
    const double finish = std::max(startSeconds + longest * pace(parts), (split.front().Last - built) * pace(parts));
    // The count these ranges are split by: ThreadRanges gives them again.
    if (finish < soonest) {
      best = k;
      soonest = finish;
    }
  }
  return best;
}

int ProcessesTheRangesLetPay(int processes, int cards, const QList<int>& ends) {
  // Copies that start at once on processors without end, drawing as fast
  // as this process: what is left is the ranges' lengths alone.
  constexpr double kNoStart = 1e-9;
  return ProcessesThatPay(processes, cards, 0, 1.0, 1.0, kNoStart, std::numeric_limits<int>::max(), ends);
}

int ProcessesThatFit(int cores, double cardSeconds, double drawSeconds) {
  if (!(cardSeconds > 0) || !(drawSeconds > 0)) return std::numeric_limits<int>::max();
  // The nearest whole number: one process more where the processors the
  // others leave idle hold at least half of it.
  return int(std::clamp(std::round(std::max(cores, 1) * drawSeconds / cardSeconds), 1.0, 1e6));
}

bool EncodersFillProcessors(double cardSeconds, double drawSeconds, int cores) {
  return cardSeconds > 0 && drawSeconds > 0 && ProcessesThatFit(cores, cardSeconds, drawSeconds) <= 1;
}

double FreshPictureShare(const QStringList& labelValues, int cards) {
  cards = std::clamp(cards, 0, MaxCardCount);
  if (cards < 1) return 1.0;
  std::vector<size_t> combination(size_t(cards), 0);
  int sequences = 0;
  for (const QString& value : labelValues) {
    if (sequences >= kShareLabels) break;
    if (!value.contains(u'|')) continue;
    const TStringListD items = SplitSequence(value);
    if (items.Count() < 2) continue;
    ++sequences;
    for (int k = 0; k < cards; ++k)
      combination[size_t(k)] = qHash(QStringView(items[k % items.Count()]), combination[size_t(k)]);
  }
  if (sequences == 0) return 1.0;
  const std::unordered_set<size_t> distinct(combination.cbegin(), combination.cend());
  return double(distinct.size()) / cards;
}

double FreshEncodingSeconds(double weighedSeconds, quint64 encoded, quint64 taken) {
  weighedSeconds = std::max(weighedSeconds, 0.0);
  if (encoded + taken == 0) return weighedSeconds;
  return weighedSeconds / std::max(double(encoded) / double(encoded + taken), kTakenPictureCost);
}

double ExpectedEncoderSeconds(double weighedSeconds, quint64 encoded, quint64 taken, double freshShare) {
  if (encoded + taken == 0) return std::max(weighedSeconds, 0.0);
  const double fresh = std::clamp(freshShare, kTakenPictureCost, 1.0);
  return FreshEncodingSeconds(weighedSeconds, encoded, taken) * (fresh + (1 - fresh) * kTakenPictureCost);
}

double ProcessWallSeconds() {
  // The 22nd field of /proc/self/stat: the clock ticks from boot to this
  // process's start (the command name before it may hold spaces).
  QFile statFile(QStringLiteral("/proc/self/stat"));
  if (!statFile.open(QIODevice::ReadOnly)) return 0;
  const QByteArray stat = statFile.read(1024);
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  bool ok = false;
  const double ticks = fields.value(19).toDouble(&ok);
  const long hz = ::sysconf(_SC_CLK_TCK);
  if (!ok || hz <= 0) return 0;
  return std::max(0.0, CpuClockSeconds(CLOCK_BOOTTIME) - ticks / double(hz));
}

int ClampedThreadCount(int requested, int cards) {
  return std::clamp(requested, 1, std::max(cards, 1));
}

QList<TCardSpan> ThreadRanges(int cards, int count, const QList<int>& ends) {
  QList<TCardSpan> spans;
  const TStringList parts = SplitRangeParts(cards, ClampedThreadCount(count, cards));
  for (int i = 0; i < parts.Count(); ++i) {
    const QStringList edges = parts[i].split(u'-');
    TCardSpan span;
    span.First = edges.value(0).toInt();
    span.Last = edges.value(edges.size() - 1).toInt();
    spans << span;
  }
  if (ends.isEmpty() || spans.isEmpty()) return spans;
  // Each range moved to end where a piece ends, the nearest one after the
  // end of the range before it.
  QList<TCardSpan> snapped;
  int first = 1;
  for (qsizetype i = 0; i + 1 < spans.size() && first <= cards; ++i) {
    const int end = std::max(spans[i].Last, first);
    auto next = std::lower_bound(ends.cbegin(), ends.cend(), end);
    if (next != ends.cbegin() && *std::prev(next) >= first &&
        (next == ends.cend() || end - *std::prev(next) <= *next - end))
      --next;
    if (next == ends.cend() || *next >= cards) break;
    snapped << TCardSpan{first, *next};
    first = *next + 1;
  }
  if (first <= cards) snapped << TCardSpan{first, cards};
  return snapped;
}

QString CopyWarningOfNoLine(const QString& line) {
  // The file's name holds no "<": a message quoting "a: warning: b" in its
  // angle brackets is not one.
  static const QRegularExpression noLine(QStringLiteral("^([^<>]+?): warning: (.+)$"));
  const QRegularExpressionMatch m = noLine.match(line);
  if (!m.hasMatch()) return QString();
  const QString text = m.captured(2);
  return LineMessageIsWarning(text) ? text : QStringLiteral("Warning: ") + text;
}

QString ThreadResultFile(const QString& folder, const QString& script, int card, int cards) {
  return QDir(folder).filePath(QFileInfo(script).completeBaseName() + u'_' +
                               QString::number(card).rightJustified(Digits(cards), u'0') + QStringLiteral(".bmp"));
}

QStringList ThreadCopyArguments(const TEngine& engine, const TDeck& deck, const QString& script, const QString& folder,
                                int id, const TCardSpan& span, const QStringList& outputs) {
  QStringList args = outputs.isEmpty() ? QStringList{QStringLiteral("/CREATEBMP")} : outputs;
  args << QStringLiteral("/ID=") + QString::number(id)
       << QStringLiteral("/RANGE=") + QString::number(span.First) + u'-' + QString::number(span.Last);
  if (outputs.isEmpty()) args << QStringLiteral("/OUTPUT=") + QDir(folder).absolutePath() + u'/';
  if (DeckExtras(deck).BoxHintsOn) args << QStringLiteral("/HINTS");
  // The cards are drawn at the resolution this process draws them at.
  if (engine.OutsideDpi() != 0) args << QStringLiteral("/DPI=") + QString::number(engine.OutsideDpi());
  if (engine.OutsideOversample() != 1.0)
    args << QStringLiteral("/OVERSAMPLE=") + QString::number(engine.OutsideOversample(), 'g', 17);
  // The copy validates the same script with the same values given from outside.
  const TProgramRun& given = ProgramRunState();
  for (int i = 0; i < given.LabelOverrideNames.Count(); ++i)
    args << u'/' + given.LabelOverrideNames[i] + u'=' +
                (i < given.LabelOverrideValues.Count() ? given.LabelOverrideValues[i] : QString());
  for (int i = 0; i < given.SectionOverrideNames.Count(); ++i)
    args << QStringLiteral("/(") + given.SectionOverrideNames[i] + QStringLiteral(")=") +
                (i < given.SectionOverrideValues.Count() ? given.SectionOverrideValues[i] : QString());
  args << script;
  return args;
}

bool LinesLogBuildLog(const TDeck& deck) {
  // The text of a LOG line is read per card (labels, picks, expressions):
  // any LOG line that names the build log anywhere may write it.
  for (int m = 0; m < deck.Lines.Count(); ++m) {
    const QString& line = deck.Lines[m];
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0 || TrimOutsideMarkers(line.left(eq)) != QLatin1String("LOG")) continue;
    if (line.mid(eq + 1).contains(QLatin1String("plyvane.log"), Qt::CaseInsensitive)) return true;
  }
  return false;
}

void RunCardPositions(TEngine& engine, TDeck& deck, int first, int last, const TCardSpan& cards, bool silent) {
  TBuildRun& run = engine.BuildRun();
  const QString range = deck.Script.RenderRange;
  const bool filled = std::exchange(run.Setup.StoreFilled, true);
  run.FirstPosition = first;
  run.LastPosition = last;
  run.Silent = silent;
  deck.SetRenderRange(QString::number(cards.First) + u'-' + QString::number(cards.Last));
  RunCardLoop(engine, deck, run);
  deck.SetRenderRange(range);
  run.Silent = false;
  run.FirstPosition = 0;
  run.LastPosition = std::numeric_limits<int>::max();
  run.Setup.StoreFilled = filled;
}

namespace {

// Every card has its row, in card order, before any card is drawn.
void PrepareStoreRows(TDeck& deck) {
  if (TDMData* store = deck.Store())
    for (int k = 1; k <= deck.Script.CardsCount; ++k)
      if (!store->LocateCard(k)) store->AppendCard(k);
}

}  // namespace

bool RunCopyRange(TEngine& engine, TDeck& deck) {
  const std::optional<TThreadsGiven> given = ThreadsGivenToThisCopy();
  if (!given) return false;
  const QStringList edges = deck.Script.RenderRange.split(u'-');
  bool firstOk = false, lastOk = false;
  const int first = edges.value(0).toInt(&firstOk);
  const int last = edges.value(1).toInt(&lastOk);
  const int count = deck.Script.CardsCount;
  if (edges.size() != 2 || !firstOk || !lastOk || first < 1 || last < first || last > count) return false;
  TBuildRun& run = engine.BuildRun();
  // The cards start from the random numbers of the process that started
  // this copy (which an unseeded script draws afresh at every validation).
  ProgramRandom().SetSeed(given->Seed);
  run.LogJournal = [&given](const TLogWrite& write) { ReportLogWrite(*given, write); };
  PrepareStoreRows(deck);
  // Everything the card before the range sets again, as one process has it.
  if (first > 1) RunCardPositions(engine, deck, 0, first - 1, {first - 1, first - 1}, true);
  ReportRangeStart(*given, first, CarriedStateFingerprint(run, deck));
  run.CardReported = [&given](int card, const QImage& picture) { ReportCardPixels(*given, card, picture); };
  RunCardPositions(engine, deck, first > 1 ? first : 0, last, {first, last}, false);
  run.CardReported = nullptr;
  ReportRangeEnd(*given, last, CarriedStateFingerprint(run, deck));
  run.LogJournal = nullptr;
  return true;
}

namespace {

// A copy whose work does not count (-1: none), and why.
struct TChainCheck {
  int Copy = -1;
  QString Why;
};

// The first copy, in card order, whose reports cannot count or whose range
// does not start from what the ranges before it ended with (the first
// range from `first`), as far as the copies have told.
TChainCheck CheckChain(const std::vector<TPartCopy>& copies, const TStateFingerprint& first) {
  std::optional<TStateFingerprint> expected = first;
  for (size_t i = 0; i < copies.size(); ++i) {
    const TPartCopy& copy = copies[i];
    if (!copy.Process) continue;  // this process's own range
    const TCopyReports& r = copy.Reports;
    if (r.Unusable)
      return {int(i), QStringLiteral("cards ") + QString::number(copy.Span.First) + u'-' +
                          QString::number(copy.Span.Last) + QStringLiteral(": ") + r.Why};
    if (!r.Start || !expected) break;
    if (*r.Start != *expected)
      return {int(i), QStringLiteral("the cards before card ") + QString::number(copy.Span.First) +
                          QStringLiteral(" leave the cards after them what a copy cannot know")};
    expected = r.End;
  }
  return {};
}

// Whether every card bitmap this process took from a copy holds the pixels
// the copy reported for it (a file another process put in the copies'
// folder is not the copy's card).
TChainCheck CheckHandedOver(const std::vector<TPartCopy>& copies) {
  for (size_t i = 0; i < copies.size(); ++i) {
    const TPartCopy& copy = copies[i];
    for (auto taken = copy.Taken.cbegin(); taken != copy.Taken.cend(); ++taken)
      if (copy.Reports.Pixels.value(taken.key()) != taken.value())
        return {int(i), QStringLiteral("the bitmap of card ") + QString::number(taken.key()) +
                            QStringLiteral(" is not the one its copy drew")};
  }
  return {};
}

// Whether every file a copy that writes its own files wrote holds the
// bytes it reported (a file another process put in their place is not the
// copy's), and whether it reported every part of the PDF of its cards.
TChainCheck CheckFilesWritten(const std::vector<TPartCopy>& copies, const TCopyPdfParts& parts,
                              const QByteArray& mark) {
  const QString opening = QStringLiteral("...<"), saved = QStringLiteral("> saved.");
  const QString partsFolder = parts.Folder.isEmpty() ? QString() : QDir(parts.Folder).absolutePath();
  for (size_t i = 0; i < copies.size(); ++i) {
    const TPartCopy& copy = copies[i];
    if (!copy.Process) continue;
    const auto notItsOwn = [&](const QString& file) {
      return TChainCheck{int(i),
                         QStringLiteral("the file <") + file + QStringLiteral("> is not the one its copy wrote")};
    };
    for (const QString& line : copy.OutputLines) {
      const QString file = line.mid(opening.size(), line.size() - opening.size() - saved.size());
      if (line.startsWith(opening) && line.endsWith(saved) && !copy.Reports.Files.contains(file))
        return notItsOwn(file);
    }
    int partsReported = 0;
    for (auto file = copy.Reports.Files.cbegin(); file != copy.Reports.Files.cend(); ++file) {
      if (FileBytesHash(file.key(), mark) != file.value()) return notItsOwn(file.key());
      if (!partsFolder.isEmpty() && QFileInfo(file.key()).absolutePath() == partsFolder) ++partsReported;
    }
    int partsOwn = 0, before = 0;
    for (const int end : parts.LastCards) {
      if (before + 1 >= copy.Span.First && end <= copy.Span.Last) ++partsOwn;
      before = end;
    }
    if (partsReported != (partsFolder.isEmpty() ? 0 : partsOwn))
      return {int(i), QStringLiteral("cards ") + QString::number(copy.Span.First) + u'-' +
                          QString::number(copy.Span.Last) +
                          QStringLiteral(": the copy did not say what each part of their PDF holds")};
  }
  return {};
}

}  // namespace

TParallelResult RunThreads(TEngine& engine, TDeck& deck, bool rowsWithoutPictures,
                           const std::function<void(const TCardSpan&)>& buildHere) {
  TThreadsFacts facts;
  facts.Requested = deck.Script.ThreadCount;
  facts.Cards = deck.Script.CardsCount;
  facts.IsCopy = !CurrentInstanceId().isEmpty();
  if (!ThreadsAsked(facts.Requested, facts.Cards, facts.IsCopy)) return TParallelResult::NotRun;
  const int cards = facts.Cards;
  facts.RowsWithoutPictures = rowsWithoutPictures;
  facts.CopiesWriteOutputs = engine.BuildOutputs().CopiesWriteOutputs(deck);
  facts.MayStartCopy = MayStartPlyvaneCopy();
  // The copies read the script from disk: what the editor holds must be there.
  const QString script = QFileInfo(deck.FileName).absoluteFilePath();
  facts.ScriptSaved = !deck.FileName.isEmpty() && QFileInfo(script).isFile() && !deck.Modified();
  facts.CanBuildHere = bool(buildHere);
  facts.CanvasDrawnAgain = !deck.Script.CanvasWorkRange.isEmpty();
  facts.LogsBuildLog = LinesLogBuildLog(deck);
  facts.StoreLoaded = deck.Script.StoreLoaded;
  facts.FreeCoresGiven = EnvironmentWholeNumber("PLYVANE_FREE_CORES");
  facts.CopyStartMsGiven = EnvironmentWholeNumber("PLYVANE_COPY_START_MS");
  // The outputs and the processors are asked for where the plan comes to them.
  QStringList outputs;
  TCopyPdfParts pdfParts;
  TThreadsPlan plan = PlanThreads(facts);
  qsizetype logged = 0;
  const auto logPlan = [&]() {
    for (; logged < plan.Lines.size(); ++logged) engine.LogPlain(plan.Lines[logged]);
  };
  for (;; plan = PlanThreads(facts)) {
    if (plan.Step == TThreadsStep::AskCopyOutputs) {
      outputs = engine.BuildOutputs().CopyOutputSwitches(deck, *engine.BuildRun().Requests);
      if (!outputs.isEmpty()) pdfParts = engine.BuildOutputs().CopyPdfParts(deck);
      facts.CopyOutputs = TThreadsFacts::TCopyOutputs{!outputs.isEmpty(), pdfParts.LastCards};
    } else if (plan.Step == TThreadsStep::CountProcessors) {
      facts.Processors = MeasuredProcessors();
    } else {
      break;
    }
  }
  logPlan();
  if (plan.Step == TThreadsStep::BuildHere) return TParallelResult::NotRun;
  TBuildRun& run = engine.BuildRun();
  const bool writing = !outputs.isEmpty();
  const bool here = plan.BuildsFirstRange;
  const bool weighing = plan.Step == TThreadsStep::Weigh;
  QList<TCardSpan> spans = plan.Spans;
  // The copies start their cards from the random numbers this process
  // starts its first card from, and mark their reports with a secret of
  // this build.
  const TThreadsGiven given = NewThreadsGiven();
  // What the cards before the first range leave (nothing drawn yet): where
  // the first range is a copy's, the start it must report.
  const TStateFingerprint startState = CarriedStateFingerprint(run, deck);
  // The copies' budget and the folder of this build's own (two builds at
  // once never read each other's files), taken only once copies start: a
  // deck the weighing leaves in this process pays for neither.
  std::unique_ptr<QTemporaryDir> folder;
  // The processes share the pictures they encode through a folder in it,
  // until the folder goes (the guard is left before it).
  QString pictures;
  const auto stopSharing = qScopeGuard([&pictures] {
    if (!pictures.isEmpty()) ShareEncodedPictures(QString());
  });
  const auto takeCopies = [&]() {
    if (!TakePlyvaneCopies(int(spans.size()))) return ThreadsTooManyCopiesLine();
    const QString tempRoot = HandOverFolder();
    folder = std::make_unique<QTemporaryDir>(
        OwnedTempTemplate(tempRoot.isEmpty() ? QDir::tempPath() + u'/' : tempRoot, QStringLiteral("threads")));
    if (!folder->isValid()) return QStringLiteral("THREADS: no temporary folder, the cards are built in this process");
    if (QDir(folder->path()).mkdir(QStringLiteral("pictures"))) {
      pictures = folder->filePath(QStringLiteral("pictures"));
      ShareEncodedPictures(pictures, given.Mark);
      run.DecodedImages.Share();
    }
    return QString();
  };
  // The cards this process has drawn (silently) so far: what its state is.
  int drawnHere = 0;
  if (plan.Step == TThreadsStep::Probe) {
    // The first cards drawn silently, each one's state against the one's
    // before it; where it changes the cards are built here from the start.
    std::optional<TStateFingerprint> left;
    bool crosses = false;
    for (int card = 1; card <= kProbedCards; ++card) {
      RunCardPositions(engine, deck, card == 1 ? 0 : card, card, {card, card}, true);
      const TStateFingerprint now = CarriedStateFingerprint(run, deck);
      crosses = crosses || (left && !left->SameCarried(now));
      left = now;
    }
    drawnHere = kProbedCards;
    if (!BuildGoesOn(deck)) return TParallelResult::Failed;
    facts.StateCrossesCards = crosses;
    plan = PlanThreads(facts);
    logPlan();
    if (plan.Step == TThreadsStep::BuildHere) return TParallelResult::Diverged;
    spans = plan.Spans;
  }
  if (!weighing) {
    if (const QString refused = takeCopies(); !refused.isEmpty()) {
      engine.LogPlain(refused);
      return drawnHere > 0 ? TParallelResult::Diverged : TParallelResult::NotRun;
    }
  }
  // The rows exist in card order before any copy delivers, so the store
  // keeps the deck's order whichever copy ends first.
  PrepareStoreRows(deck);

  // The LOG lines of the cards this process builds wait with the copies'
  // until every copy's range has checked out (the cards are built again
  // otherwise, and so are their LOG lines).
  QList<TLogWrite> ownLogs;
  run.LogJournal = [&ownLogs](const TLogWrite& write) { ownLogs << write; };
  const auto stopJournal = qScopeGuard([&run] { run.LogJournal = nullptr; });
  const auto writeOwnLogs = [&]() {
    run.LogJournal = nullptr;
    for (const TLogWrite& write : std::exchange(ownLogs, {})) engine.WriteLog(deck, write);
  };
  int builtHere = 0;  // the last card this process has built so far
  // Where no copy starts after all, this process builds the cards it has
  // not built yet as one process does.
  const auto buildTheRestHere = [&](const QString& why) {
    engine.LogPlain(why);
    writeOwnLogs();
    engine.BuildOutputs().BuildAlone(QThread::idealThreadCount());
    if (builtHere < cards) buildHere({builtHere + 1, cards});
    return BuildGoesOn(deck) ? TParallelResult::Built : TParallelResult::Failed;
  };
  if (here) engine.BuildOutputs().BuildBesideCopies(QThread::idealThreadCount() / (weighing ? 1 : int(spans.size())));
  if (weighing) {
    // The first cards are encoded on every processor, as one process
    // encodes its cards: where no copy pays, the weighing has cost as
    // little as it can.
    bool crosses = false;
    facts.Weighed = WeighFirstCards(engine, deck, spans.front(), buildHere, crosses);
    facts.StateCrossesCards = crosses;
    if (!BuildGoesOn(deck)) return TParallelResult::Failed;
    builtHere = facts.Weighed->Built;
    plan = PlanThreads(facts);
    if (plan.Step == TThreadsStep::BuildRestHere) return buildTheRestHere(plan.Lines.value(logged));
    logPlan();
    spans = plan.Spans;
    if (const QString refused = takeCopies(); !refused.isEmpty()) return buildTheRestHere(refused);
    engine.BuildOutputs().BuildBesideCopies(QThread::idealThreadCount() / int(spans.size()));
  }
  std::vector<TPartCopy> copies(spans.size());

  QProcessEnvironment environment = PlyvaneCopyEnvironment(true);
  // Each copy encodes its files on its share of the processors: together
  // as many encoders as one process would run.
  SetPartBuildWorkers(environment, QThread::idealThreadCount() / int(spans.size()));
  SetPdfPartsFolder(environment, pdfParts.Folder);
  SetSharedPicturesFolder(environment, pictures);
  SetThreadsGiven(environment, given);
  // Started from the last range to the first.
  for (qsizetype i = spans.size() - 1; i >= 0; --i) {
    TPartCopy& copy = copies[size_t(i)];
    copy.Id = int(i) + 1;
    copy.Span = spans[i];
    copy.NextCard = copy.Span.First;
    if (i == 0 && here) {
      copy.Ended = true;
      break;
    }
    copy.Process = std::make_unique<QProcess>();
    copy.Process->setProcessEnvironment(environment);
    copy.Process->setWorkingDirectory(QFileInfo(script).absolutePath());
    // The log on the error output, the reports on the standard output.
    copy.Process->setProcessChannelMode(QProcess::SeparateChannels);
    copy.Process->setStandardInputFile(QProcess::nullDevice());
    EndWithThisProcess(*copy.Process);
    copy.Process->start(ExeFileName(),
                        ThreadCopyArguments(engine, deck, script, folder->path(), copy.Id, copy.Span, outputs));
  }

  QElapsedTimer clock;
  clock.start();
  // The copies' lines are read while this process draws: it lets its events
  // in after every card.
  if (here && builtHere < spans.front().Last) buildHere({builtHere + 1, spans.front().Last});
  // What this process's own range left, which the next range must start from.
  const TStateFingerprint firstRangeEnd = here ? CarriedStateFingerprint(run, deck) : startState;
  bool cancelled = false;
  TChainCheck diverged;
  // Bitmaps are read and encoded on a few threads; this one only posts them.
  const size_t window = size_t(std::max(2, int(std::thread::hardware_concurrency())));
  // The copies' cards are kept at the depth of this build's last card drawn
  // here, or at 24 bits when this process draws none.
  const int depth = run.Card.CardDepth;
  std::deque<TPendingResult> pending;
  for (;;) {
    bool running = false;
    for (size_t i = 0; i < copies.size(); ++i) {
      TPartCopy& copy = copies[i];
      if (copy.Ended) continue;
      QProcess& p = *copy.Process;
      // Keeps the pipes from filling.
      ReadCopyLines(copy, writing, given.Mark);
      const bool finished = p.state() == QProcess::NotRunning;
      // What it wrote before it ended.
      if (finished) ReadCopyLines(copy, writing, given.Mark);
      // A copy that writes its own files hands no bitmap over: none is
      // looked for (another process may have put one under a card's name).
      if (writing) copy.NextCard = copy.Span.Last + 1;
      CollectResults(copy, i, folder->path(), script, cards, depth, finished, pending, window, given.Mark);
      PostResults(deck, copies, pending, false);
      // An ended copy is done once every bitmap of its range was taken.
      if (finished && copy.NextCard <= copy.Span.Last) {
        PostResults(deck, copies, pending, true);
        CollectResults(copy, i, folder->path(), script, cards, depth, true, pending, window, given.Mark);
        if (copy.NextCard <= copy.Span.Last) {
          running = true;
          continue;
        }
      }
      if (!finished) {
        running = true;
        const qint64 limit =
            kCopyBaseTimeoutMs + qint64(kCopyTimeoutPerCardMs) * (copy.Span.Last - copy.Span.First + 1);
        if (clock.elapsed() > limit) {
          copy.Reason = QStringLiteral("ran past the time limit");
          p.kill();
          p.waitForFinished(5000);
        }
        continue;
      }
      PostResults(deck, copies, pending, true);
      copy.Ended = true;
      if (p.error() == QProcess::FailedToStart)
        copy.Reason = QStringLiteral("could not be started");
      else if (p.exitStatus() == QProcess::CrashExit && copy.Reason.isEmpty())
        copy.Reason = QStringLiteral("crashed");
      // A copy writing files ends with 2 when some were not written: its
      // cards were built, and the files are reported by the outputs. A copy
      // ends with 3 when the script has lines left out of the build, which
      // the parent's own validation has reported.
      else if (p.exitCode() != 0 && p.exitCode() != 3 && !(writing && p.exitCode() == 2) && copy.Reason.isEmpty())
        copy.Reason = QStringLiteral("ended with exit code ") + QString::number(p.exitCode());
      copy.Failed = !copy.Reason.isEmpty() || !copy.Missing.isEmpty();
      // Which of its cards a failed copy finished is not known here.
      if (writing && copy.Failed)
        for (int card = copy.Span.First; card <= copy.Span.Last; ++card) copy.Missing << card;
    }
    // A range that does not start from what the one before it ended with
    // makes every copy's work worthless: they stop at once.
    diverged = CheckChain(copies, firstRangeEnd);
    if (diverged.Copy >= 0) break;
    if (!running && pending.empty()) break;
    engine.BuildEvents().LetEventsIn();
    if (!BuildGoesOn(deck)) {
      cancelled = true;
      break;
    }
    // Wakes as soon as the oldest bitmap being read is in, else as soon as
    // the first running copy ends, else after a short slice: bitmaps that
    // come in are taken at once, not a window's worth per slice.
    if (!pending.empty()) {
      pending.front().Bytes.wait_for(std::chrono::milliseconds(kWaitSliceMs));
      continue;
    }
    for (TPartCopy& copy : copies)
      if (!copy.Ended && copy.Process->state() != QProcess::NotRunning) {
        copy.Process->waitForFinished(kWaitSliceMs);
        break;
      }
  }

  if (cancelled || diverged.Copy >= 0) {
    PostResults(deck, copies, pending, true);
    for (TPartCopy& copy : copies) {
      if (copy.Ended) continue;
      copy.Process->kill();
      copy.Process->waitForFinished(5000);
    }
  }
  if (cancelled) {
    LogCopiesCardLines(engine, deck, copies);
    return TParallelResult::Failed;
  }

  bool failed = false;
  for (TPartCopy& copy : copies) {
    if (!copy.Failed || diverged.Copy >= 0) continue;
    failed = true;
    const QString span = QString::number(copy.Span.First) + u'-' + QString::number(copy.Span.Last);
    engine.LogPlain(QStringLiteral("Copy ") + QString::number(copy.Id) + QStringLiteral(" (cards ") + span +
                    QStringLiteral(") ") + (copy.Reason.isEmpty() ? QStringLiteral("ended") : copy.Reason));
    LogCopyOutput(engine, copy);
    std::sort(copy.Missing.begin(), copy.Missing.end());
    if (!copy.Missing.isEmpty()) engine.LogPlain(QStringLiteral("Cards not built: ") + CardListText(copy.Missing));
  }
  if (failed) {
    LogCopiesCardLines(engine, deck, copies);
    return TParallelResult::Failed;
  }
  // Every range started where the one before it ended. What the copies
  // handed over is what they reported.
  if (diverged.Copy < 0) diverged = writing ? CheckFilesWritten(copies, pdfParts, given.Mark) : CheckHandedOver(copies);
  // The steps after the cards read what the last card left: this process
  // draws that card silently, and its state must be the last copy's.
  if (here) drawnHere = spans.front().Last;
  if (diverged.Copy < 0 && spans.back().Last > drawnHere) {
    const int last = spans.back().Last;
    RunCardPositions(engine, deck, drawnHere > 0 ? drawnHere + 1 : 0, cards, {last, last}, true);
    if (!BuildGoesOn(deck)) return TParallelResult::Failed;
    if (CarriedStateFingerprint(run, deck) != copies.back().Reports.End)
      diverged = {int(copies.size()) - 1,
                  QStringLiteral("the cards leave the steps after them what this process cannot know")};
  }
  if (diverged.Copy >= 0) {
    engine.LogPlain(QStringLiteral("THREADS: ") + diverged.Why +
                    QStringLiteral(", the cards are built again in this process"));
    return TParallelResult::Diverged;
  }
  writeOwnLogs();
  for (TPartCopy& copy : copies) {
    for (const TLogWrite& write : copy.Reports.Logs) engine.WriteLog(deck, write);
    if (writing && copy.Process)
      engine.BuildOutputs().CopyWroteCards(deck, copy.Span.First, copy.Span.Last, copy.OutputLines);
  }
  LogCopiesCardLines(engine, deck, copies);
  return TParallelResult::Built;
}
