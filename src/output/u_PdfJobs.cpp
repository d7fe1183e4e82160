/*
 * Merges PDF files, adds form fields to existing ones, and runs Ghostscript for CMYK copies and
 * page images. The merge and form runs walk the deck's requests one job at a time: a job that
 * fails is logged with its reason, if there is one, and its result name, and the next still runs.
 * Both get the result path from ResultFile and note their sources as run inputs before writing.
 * MakeCmykPdfCopy finds Ghostscript through GhostscriptProgram and logs its own outcome, whereas
 * ConvertPdfToImages is given the program and hands its reason back to the caller.
 */
#include "output/u_PdfJobs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>

#include "deck/u_DeckRecords.h"
#include "deck/u_OutputRequests.h"
#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Paths.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"
#include "output/PageOutput.h"
#include "platform/FinishedFile.h"
#include "platform/PdfAssembly.h"

namespace {

// A field 200 pixels wide becomes 150 points wide.
constexpr double kPointsPerScreenPixel = 72.0 / 96.0;

QString NotSaved(const QString& file) {
  return OutputNotSaved(file);
}

// The items of a "|" sequence; an empty text has none.
QStringList Items(const QString& text) {
  if (text.isEmpty()) return {};
  const TStringListD list = SplitSequence(text);
  QStringList items;
  for (int i = 0; i < list.Count(); ++i) items.append(list[i]);
  return items;
}

// A result file: relative names count from the deck's folder; its folder is
// made when missing. Empty when it cannot be.
QString ResultFile(const TDeck& deck, const QString& written) {
  QString file = QDir::fromNativeSeparators(written.trimmed());
  // An empty name and a drive-letter path are both refused; the callers take the empty answer as a
  // result that cannot be saved.
  if (file.isEmpty() || IsDriveLetterPath(file)) return QString();
  if (QFileInfo(file).isRelative()) file = QDir(deck.WorkFolder).filePath(file);
  file = QDir::cleanPath(file);
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) return QString();
  return file;
}

// The page numbers of a range over a source of `count` pages; an empty range
// is every page. Items that are no page number are reported.
bool PagesOfRange(const QString& rangeText, int count, QList<int>& pages, QString& error) {
  // A source of 12 pages with no range is read as "1-12", so both cases go through the same
  // expansion.
  const QString range = rangeText.trimmed().isEmpty() ? QStringLiteral("1-") + QString::number(count) : rangeText;
  const TStringList items = ExpandRange(range, false);
  pages.clear();
  for (int i = 0; i < items.Count(); ++i) {
    int page = 0;
    // One bad item fails the whole range, and the message quotes the range as written. Whether a
    // number lies within the source's pages is not checked here.
    if (!TryStrToInt(items[i].trimmed(), page)) {
      error = QStringLiteral("Invalid page range <") + rangeText + u'>';
      return false;
    }
    pages.append(page);
  }
  return true;
}

// One merge job; false with the reason.
bool MergeJob(const TDeck& deck, const TMergeRequest& job, const QString& result, QString& error) {
  const QStringList sources = Items(job.Sources);
  const QStringList ranges = Items(job.Ranges);
  const QStringList rotations = Items(job.Rotations);
  if (sources.isEmpty()) {
    error = QStringLiteral("No source PDF file");
    return false;
  }
  // The longest list sets the number of steps and the shorter ones start again from their
  // beginning: sources a and b with three ranges give a, b, a. The sources are known not to be
  // empty by now, and the other two lists are tested before each modulo, which would otherwise
  // divide by zero.
  const qsizetype steps = std::max({sources.size(), ranges.size(), rotations.size()});
  TPdfMerge merge;
  for (qsizetype a = 0; a < steps; ++a) {
    const QString source = ResolveFileName(deck.WorkFolder, sources[a % sources.size()].trimmed());
    // A file the merge reads is not written by it nor by any later output.
    NoteRunInput(source);
    // A negative count means the source could not be read; the reason is already in error.
    const int count = merge.SourcePageCount(source, &error);
    if (count < 0) return false;
    QList<int> pages;
    if (!PagesOfRange(ranges.isEmpty() ? QString() : ranges[a % ranges.size()], count, pages, error)) return false;
    // A rotation that is no number counts as 0 and does not fail the job.
    const double angle = rotations.isEmpty() ? 0 : StrToFloatDef(rotations[a % rotations.size()].trimmed(), 0);
    if (!merge.Append(source, pages, QuarterTurnsOfAngle(angle), &error)) return false;
  }
  // The result is saved only after every step has been appended, so a failure on the way returns
  // before Save is called.
  return merge.Save(result, &error);
}

TPdfFieldSpec FieldSpec(const TModulePDF& m, int number) {
  TPdfFieldSpec f;
  f.Name = QStringLiteral("field") + QString::number(number);
  f.Page = m.Page;
  f.Left = m.X * kPointsPerScreenPixel;
  f.Top = m.Y * kPointsPerScreenPixel;
  f.Width = m.Width * kPointsPerScreenPixel;
  f.Height = m.Height * kPointsPerScreenPixel;
  f.Value = m.Text;
  // Only type 1 makes a check box.
  f.CheckBox = m.Type == 1;
  f.FontName = m.FontName;
  f.FontSize = m.FontSize;
  f.FontColor = m.FontColor;
  f.BackColor = m.BackColor;
  f.Transparent = m.Transparent;
  f.Multiline = m.Multiline;
  // The comparison is exact, so any spelling other than the two upper-case words gives 0.
  f.Alignment = m.Alignment == QLatin1String("CENTER") ? 1 : m.Alignment == QLatin1String("RIGHT") ? 2 : 0;
  return f;
}

}  // namespace

// Rounds to the nearest quarter turn, each band taking in its lower limit: 134 gives 1 and 135
// gives 2. Angles are not brought into the range 0 to 360 first, so -90 and 450 both give 0, as do
// values that are not finite.
int QuarterTurnsOfAngle(double degrees) {
  if (!std::isfinite(degrees) || degrees < 45 || degrees >= 315) return 0;
  if (degrees < 135) return 1;
  if (degrees < 225) return 2;
  return 3;
}

void RunMergePdfJobs(TDeck& deck, const TOutputRequests& requests, TLog* log) {
  for (const TMergeRequest& job : requests.MergeRequests) {
    const TOutputOrigin line(log, requests.OutputOrigin(TOutputRequests::OutputKey("MERGEPDF", job.Result)));
    const QString result = ResultFile(deck, job.Result);
    QString error;
    if (result.isEmpty()) {
      // The name is logged as the script wrote it, since there is no resolved path to show.
      LogTo(log, NotSaved(job.Result));
      continue;
    }
    if (!MergeJob(deck, job, result, error)) {
      LogTo(log, error);
      LogTo(log, NotSaved(result));
      continue;
    }
    LogTo(log, OutputSaved(result));
  }
}

void RunModulePdfJobs(TDeck& deck, const TOutputRequests& requests, TLog* log) {
  // The fields of each "result|source" key in script order, keys in order
  // of first appearance: one walk over the queue.
  QStringList keys;
  // The hash keeps no order, so the separate key list is what makes the results come out in script
  // order.
  QHash<QString, QList<TPdfFieldSpec>> fields;
  for (int i = 0; i < requests.ModulePdfCount(); ++i) {
    const TModulePDF* m = requests.ModulePdfField(i);
    if (!m) continue;
    const QString key = requests.ModuleFields[i];
    auto it = fields.find(key);
    if (it == fields.end()) {
      keys.append(key);
      it = fields.insert(key, {});
    }
    // The number is the count of fields already under this key plus one, so the names start again
    // at field1 for each key.
    it->append(FieldSpec(*m, int(it->size()) + 1));
  }
  for (const QString& key : keys) {
    const TOutputOrigin line(log, requests.OutputOrigin(TOutputRequests::OutputKey("MODULEPDF", key)));
    // The key is split at its first bar: "out.pdf|form.pdf" writes out.pdf from form.pdf.
    const qsizetype bar = key.indexOf(u'|');
    const QString written = key.left(bar);
    const QString source = FindExistingFile(deck.WorkFolder, key.mid(bar + 1).trimmed());
    const QString result = ResultFile(deck, written);
    if (source.isEmpty()) {
      LogTo(log, QStringLiteral("Missing PDF file <") + key.mid(bar + 1) + u'>');
      LogTo(log, NotSaved(result.isEmpty() ? written : result));
      continue;
    }
    NoteRunInput(source);
    QString error;
    // The empty result is tested first so that no form is written without a name. In that case
    // error stays empty, hence the test before it is logged.
    if (result.isEmpty() || !AddPdfFormFields(source, result, fields.value(key), &error)) {
      if (!error.isEmpty()) LogTo(log, error);
      LogTo(log, NotSaved(result.isEmpty() ? written : result));
      continue;
    }
    LogTo(log, OutputSaved(result));
  }
}

// Tries the configured value as a file, then as a program name on the search path, and last plain
// "gs". A setting that leads nowhere therefore still falls back to "gs"; the answer is empty when
// that is not found either.
QString GhostscriptProgram() {
  const QString configured =
      ReadSettingString(QStringLiteral("main"), QStringLiteral("pdf_convert_exe"), QString()).trimmed();
  if (!configured.isEmpty()) {
    const QFileInfo info(configured);
    if (info.isFile() && info.isExecutable()) return info.absoluteFilePath();
    const QString onPath = QStandardPaths::findExecutable(configured);
    if (!onPath.isEmpty()) return onPath;
  }
  return QStandardPaths::findExecutable(QStringLiteral("gs"));
}

bool MakeCmykPdfCopy(const QString& pdfFile, const QString& iccProfile, TLog* log) {
  const QString target = GhostscriptCmykFileName(pdfFile);
  const QString program = GhostscriptProgram();
  if (program.isEmpty()) {
    LogTo(log, QStringLiteral("Ghostscript executable not found"));
    LogTo(log, NotSaved(target));
    return false;
  }
  QString templ;
  // Only a template read from the settings has its doubled quotes undone; the built-in one is used
  // as it stands.
  if (!IniReadValue(SettingsFileName(), QStringLiteral("main"), QStringLiteral("gscript_cmd"), templ) ||
      templ.trimmed().isEmpty())
    templ = QString::fromUtf8(kDefaultGhostscriptTemplate);
  else
    templ = UnescapeDoubleQuotes(templ);
  std::unique_ptr<QTemporaryFile> temp = TempFileBeside(target);
  if (!temp) {
    LogTo(log, NotSaved(target));
    return false;
  }
  // Ghostscript writes to this file by name, so our own handle is closed first. The object must
  // live until the commit below, as it still holds the file's name.
  temp->close();
  const QString profile = iccProfile.isEmpty() ? QString() : QFileInfo(iccProfile).absoluteFilePath();
  const int exitCode =
      WriteGhostscriptBatch(templ, program, profile, QFileInfo(pdfFile).absoluteFilePath(), temp->fileName());
  // Ghostscript may end well without writing a PDF (a template without an
  // output, say): only a file that starts as a PDF replaces the old copy.
  QFile written(temp->fileName());
  const bool isPdf = written.open(QIODevice::ReadOnly) && written.read(5) == "%PDF-";
  written.close();
  QString refusal;
  // The order matters: the commit is tried only after a zero exit code and the check of the first
  // bytes, so a failed run leaves the earlier copy in place. The exit code in the message can
  // therefore be 0, when the output was no PDF or the commit was refused.
  if (exitCode != 0 || !isPdf || !CommitTempFile(*temp, target, &refusal)) {
    if (!refusal.isEmpty()) LogTo(log, refusal);
    LogTo(log, QStringLiteral("Ghostscript failed (exit code ") + QString::number(exitCode) +
                   QStringLiteral(") for <") + pdfFile + u'>');
    LogTo(log, NotSaved(target));
    return false;
  }
  LogTo(log, OutputSaved(target));
  return true;
}

bool ConvertPdfToImages(const QString& ghostscript, const QString& pdfFile, const QString& imagePattern, int dpi,
                        QString* error) {
  const QString ext = LowerCase(ExtractFileExt(imagePattern));
  // The device follows the pattern's extension; one that matches none of the tests below stays
  // with PNG.
  QString device = QStringLiteral("png16m");
  if (ext == QLatin1String(".bmp"))
    device = QStringLiteral("bmp16m");
  else if (ext == QLatin1String(".jpeg"))
    device = QStringLiteral("jpeg");
  else if (ext == QLatin1String(".tiff"))
    device = QStringLiteral("tiff24nc");
  // A "%" of the name itself must reach the file name as it is.
  QString output = imagePattern;
  // The percent signs must be doubled before the card number mark is replaced, or the "%d" put in
  // for it would be doubled too. If the mark is "#", "50%_#.png" becomes "50%%_%d.png".
  output.replace(u'%', QStringLiteral("%%"));
  output.replace(DMBase().CardNumberMark, QStringLiteral("%d"));
  TCommand command;
  command.Program = ghostscript;
  // Without -dBATCH and -dNOPAUSE Ghostscript would wait for input at its prompt or between pages.
  command.Arguments = {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                       QStringLiteral("-r") + QString::number(dpi), QStringLiteral("-sDEVICE=") + device,
                       QStringLiteral("-sOutputFile=") + output, pdfFile};
  const TExecResult r = RunProgram(command);
  if (r.ExitCode == 0) return true;
  // The caller may pass no error text. The reasons are tested from the earliest failure on: not
  // started, then timed out, then any other failing exit code.
  if (error)
    *error = !r.Started   ? QStringLiteral("Unable to run <") + ghostscript + u'>'
             : r.TimedOut ? QStringLiteral("Ghostscript ran past the time limit on <") + pdfFile + u'>'
                          : QStringLiteral("Ghostscript could not convert <") + pdfFile + u'>';
  return false;
}
