// The command line's road without a window: validate, build, write the
// queued outputs, and say by the exit status whether all of them were written.
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/u_CommandLine.h"
#include "app/u_TerminalProgress.h"
#include "deck/u_DMData.h"
#include "deck/u_OutputFiles.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_CopyReports.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_PlatformGlue.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_Start.h"
#include "foundation/u_TLog.h"
#include "output/PageOutput.h"
#include "output/PagePainter.h"
#include "output/u_CardFilePipeline.h"
#include "output/u_ImageFiles.h"
#include "output/u_PdfJobs.h"
#include "output/u_PdfPagePipeline.h"
#include "output/u_ScriptList.h"
#include "output/u_ScriptRun.h"
#include "output/u_SectionCycle.h"
#include "output/u_TBuildOutputs.h"
#include "platform/u_HeadlessUiHost.h"

namespace {

enum : int { kExitOk = 0, kExitNotBuilt = 1, kExitOutputFailed = 2, kExitErrorLines = 3 };

// Shown log lines go to standard error: nobody sees a window.
class TStdErrLines : public ILogLines {
 public:
  explicit TStdErrLines(TTerminalProgress* progress) : progress_(progress) {}
  void AddLine(const QString& line) override {
    // A log line gets a row of its own; the progress line comes back below it.
    if (progress_) progress_->ClearLine();
    const QByteArray text = line.toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
  }
  void ClearLines() override {}

 private:
  TTerminalProgress* progress_;
};

// Validation messages in the form compilers use, so that editors and CI
// mark the line: "deck.voz:4: error: Invalid alignment <zz>".
class TStdErrDiagnostics : public ILogDiagnostics {
 public:
  explicit TStdErrDiagnostics(TTerminalProgress* progress) : progress_(progress) {}
  // The script the next messages are about; its path as the user sees it.
  void SetScript(const QString& script) { file_ = Shown(script); }
  int ErrorCount() const { return errors_; }
  // "/STRICT": warnings count as errors do.
  void SetStrict(bool strict) { strict_ = strict; }
  void Diagnostic(bool warning, const QString& origin, const QString& message) override {
    // A warning of no line is about the script as a whole.
    if (origin.isEmpty() && warning && !file_.isEmpty()) {
      Print(file_ + QStringLiteral(": warning: ") + WithoutOpening(TLog::ShownText(message), true), warning);
      return;
    }
    if (origin.isEmpty()) {
      // No line: the program's own error, as it names a bad switch.
      Print(QStringLiteral("plyvane: ") + (warning ? QStringLiteral("warning: ") : QStringLiteral("error: ")) +
                TLog::ShownText(message),
            warning);
      return;
    }
    // A line of an INCLUDE file is named by that file and its own line.
    const QString place = OriginPlace(origin);
    const qsizetype colon = place.lastIndexOf(u':');
    bool numeric = false;
    OriginLine(origin).toInt(&numeric);
    QString line = file_;
    if (colon > 0)
      line = Shown(place.left(colon)) + place.mid(colon);
    else if (numeric)
      line += u':' + OriginLine(origin);
    line += warning ? QStringLiteral(": warning: ") : QStringLiteral(": error: ");
    if (!numeric && colon <= 0 && !origin.isEmpty()) line += origin + QStringLiteral(": ");
    line += WithoutOpening(TLog::ShownText(message), warning);
    Print(line, warning);
  }

 private:
  // "warning:" and "error:" say it already: the message's own "Warning: "
  // or "Error: " would say it twice.
  static QString WithoutOpening(const QString& text, bool warning) {
    for (const QLatin1String opening : {QLatin1String("Warning: "), QLatin1String("Warning - ")})
      if (warning && text.startsWith(opening, Qt::CaseInsensitive)) return text.mid(opening.size());
    if (!warning && text.startsWith(QLatin1String("Error: "), Qt::CaseInsensitive)) return text.mid(7);
    return text;
  }

  void Print(const QString& line, bool warning) {
    if (!warning || strict_) ++errors_;
    if (progress_) progress_->ClearLine();
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
  }

  // A path as the user sees it: relative to the current folder when it lies below it.
  static QString Shown(const QString& path) {
    const QString relative = QDir::current().relativeFilePath(path);
    return relative.startsWith(QLatin1String("../")) ? path : relative;
  }

  TTerminalProgress* progress_;
  QString file_;
  int errors_ = 0;
  bool strict_ = false;
};

QString WithoutExtension(const QString& path) {
  const QFileInfo info(path);
  return info.path() + u'/' + info.completeBaseName();
}

class TCommandRun {
 public:
  TCommandRun(const TCommandLine& command, TLog& log) : command_(command), log_(log) {}

  // Validates and builds one script and writes the queued outputs.
  int RunScript(const QString& script, const QList<TCommandAction>& queue);

 private:
  bool RunAction(TDeck& deck, TEngine& engine, const QString& script, TCommandAction action);
  TSaveImagesRequest ImageRequest(const QString& script, TImageFormat format) const;
  TPdfRequest PdfRequest(const QString& script, TCommandAction action) const;
  QString PdfFile(const QString& script) const;

  const TCommandLine& command_;
  TLog& log_;
  std::unique_ptr<TCardFilePipeline> cardFiles_;
  std::unique_ptr<TPdfPagePipeline> pdfPages_;
};

// The picture format of a command-line switch that writes one file per card.
bool CardFileFormat(TCommandAction action, TImageFormat& format) {
  switch (action) {
    case ACTION_CREATEBMP: format = TImageFormat::Bmp; return true;
    case ACTION_CREATEJPG: format = TImageFormat::Jpg; return true;
    case ACTION_CREATEPNG: format = TImageFormat::Png; return true;
    case ACTION_CREATEGIF: format = TImageFormat::Gif; return true;
    case ACTION_CREATETIF: format = TImageFormat::Tif; return true;
    case ACTION_CREATETIFCMYK: format = TImageFormat::TifCmyk; return true;
    default: return false;
  }
}

// The PDF parts a copy painted, those whose cards all lie in its range, as
// files written.
void ReportPdfParts(const TThreadsGiven& given, const TDeck& deck, const QList<int>& partLastCards) {
  const QStringList range = deck.Script.RenderRange.split(u'-');
  const int first = range.value(0).toInt(), last = range.value(1).toInt();
  int before = 0;
  for (qsizetype i = 0; i < partLastCards.size(); ++i) {
    if (before + 1 >= first && partLastCards[i] <= last)
      ReportFileWritten(given, TPdfPagePipeline::CopyPartFile(PdfPartsFolder(), size_t(i)));
    before = partLastCards[i];
  }
}

// Switches that read no stored card.
bool ReadsNoCards(TCommandAction action) {
  return action == ACTION_NONE || action == ACTION_EXEC || action == ACTION_CANVAS;
}

TSaveImagesRequest TCommandRun::ImageRequest(const QString& script, TImageFormat format) const {
  TSaveImagesRequest request;
  request.Path = script;
  request.PngTransparency = format == TImageFormat::Png ? command_.PngTransparency : QString();
  request.NameLabel = command_.NameLabel;
  request.Format = format;
  request.OutputFolder = command_.OutputFolder;
  return request;
}

TPdfRequest TCommandRun::PdfRequest(const QString& script, TCommandAction action) const {
  TPdfRequest request;
  request.Title = QFileInfo(script).completeBaseName();
  request.Author = DMBase().PdfAuthor;
  request.PdfA = action == ACTION_CREATEPDFA;
  request.JpegImages = DMBase().PdfJpeg;
  request.ScaledImages = DMBase().PdfCompress;
  request.CompressionLevel = DMBase().PdfLevel;
  return request;
}

QString TCommandRun::PdfFile(const QString& script) const {
  return QDir(command_.OutputFolder).filePath(CommandLinePdfName(script, command_.OutputName, command_.InstanceId));
}

int TCommandRun::RunScript(const QString& script, const QList<TCommandAction>& queue) {
  TScriptRunOptions options;
  options.OutputFolder = command_.OutputFolder;
  options.Range = command_.Range;
  options.Dpi = command_.Dpi;
  options.Oversample = command_.Oversample;
  options.NameLabel = command_.NameLabel;
  options.InstanceId = command_.InstanceId;
  options.BoxHints = command_.BoxHints;
  // The per-card files are encoded, and the PDF's pages painted, while
  // the cards are drawn.
  QList<TSaveImagesRequest> requests;
  bool soleReader = true;
  for (TCommandAction action : queue) {
    TImageFormat format;
    if (CardFileFormat(action, format))
      requests << ImageRequest(script, format);
    else if (action == ACTION_CREATEPDF && !pdfPages_)
      pdfPages_ = std::make_unique<TPdfPagePipeline>(PdfRequest(script, action), PdfFile(script));
    else
      soleReader = soleReader && ReadsNoCards(action);
  }
  if (!requests.isEmpty()) {
    cardFiles_ = std::make_unique<TCardFilePipeline>(requests);
    cardFiles_->SetSoleReader(soleReader);
    options.CardFiles = cardFiles_.get();
  }
  if (pdfPages_) {
    pdfPages_->SetSoleReader(soleReader);
    options.PdfPages = pdfPages_.get();
  }
  TScriptRun run;
  bool mergeFailed = false;
  const TScriptRunResult built =
      ValidateAndBuildSections(script, options, command_.CycleBuild, log_, run, mergeFailed);
  if (cardFiles_) cardFiles_->Finish();
  if (pdfPages_) pdfPages_->Finish();
  if (built == TScriptRunResult::BadSwitch) return kExitOutputFailed;
  if (StopSignalReceived()) return kExitNotBuilt;
  // A deck refused for aiming an output at a file it reads ends as a refused
  // write does, whether validation or the writer refused it.
  if (built != TScriptRunResult::Built) return FailedOutputCount() > 0 ? kExitOutputFailed : kExitNotBuilt;
  if (cardFiles_) cardFiles_->MoveCopiedFiles();
  bool allWritten = !mergeFailed;
  for (TCommandAction action : queue) allWritten = RunAction(*run.Deck, *run.Engine, script, action) && allWritten;
  // The outputs the script itself names (SAVE, LOG, SAVEPDF, ...) count as
  // much as those of the command line.
  return allWritten && FailedOutputCount() == 0 ? kExitOk : kExitOutputFailed;
}

bool TCommandRun::RunAction(TDeck& deck, TEngine& engine, const QString& script, TCommandAction action) {
  // What the switch writes belongs to no script line.
  const TOutputOrigin commandLine(&log_, kNoLineOrigin);
  TImageFormat format;
  if (CardFileFormat(action, format)) {
    const TSaveImagesRequest request = ImageRequest(script, format);
    const TSaveImagesResult r =
        SaveImages(deck.OwnLine(), request, &log_, cardFiles_ ? cardFiles_->Done(request) : nullptr);
    for (const QString& file : r.Files) log_.Add(OutputSaved(file));
    // A copy building part of a deck says what each file holds, so that the
    // process that takes the files from it takes those alone.
    if (const std::optional<TThreadsGiven> given = ThreadsGivenToThisCopy())
      for (const QString& file : r.Files) ReportFileWritten(*given, file);
    if (r.Ok && r.Files.isEmpty()) {
      log_.Add(QStringLiteral("No cards were created with this script."));
      if (const QString cause = NoCardsCause(deck); !cause.isEmpty()) log_.Add(cause);
    }
    return r.Ok && !r.Files.isEmpty();
  }
  switch (action) {
    case ACTION_NONE:
    case ACTION_EXEC: return true;
    case ACTION_CREATEBMP:
    case ACTION_CREATEJPG:
    case ACTION_CREATEPNG:
    case ACTION_CREATEGIF:
    case ACTION_CREATETIF:
    case ACTION_CREATETIFCMYK: break;  // card files, written above
    case ACTION_PRINT:
      return PrintDeckDirect(deck, log_);
    case ACTION_CREATEPDF:
    case ACTION_CREATEPDFA: {
      const QString folder = command_.OutputFolder;
      if (!QDir().mkpath(folder)) {
        log_.Add(QStringLiteral("Unable to create folder <") + folder + u'>');
        return false;
      }
      const QString file = PdfFile(script);
      // A deck whose range builds no card writes no PDF of blank pages, as
      // it writes no card files.
      if (const QString cause = NoCardsCause(deck); !cause.isEmpty()) {
        log_.Add(QStringLiteral("No PDF saved: the range holds no built card"));
        log_.Add(cause);
        log_.Add(OutputNotSaved(file));
        return false;
      }
      const TPdfPagePipeline::TResult streamed = pdfPages_ && action == ACTION_CREATEPDF
                                                     ? pdfPages_->Save(deck, &log_)
                                                     : TPdfPagePipeline::TResult::NotStreamed;
      if (streamed == TPdfPagePipeline::TResult::Failed) return false;
      // A copy painted its pages for the process that started it, and says
      // what each part of its cards holds.
      if (streamed == TPdfPagePipeline::TResult::Parts) {
        if (const std::optional<TThreadsGiven> given = ThreadsGivenToThisCopy())
          ReportPdfParts(*given, deck, pdfPages_->PartLastCards());
        return true;
      }
      if (streamed == TPdfPagePipeline::TResult::NotStreamed &&
          !SaveDeckToPdf(deck.OwnLine(), file, PdfRequest(script, action), &log_))
        return false;
      log_.Add(OutputSaved(file));
      // The PDF dialog's "Save a copy with a CMYK color space" applies here too.
      if (ReadSettingBool(QStringLiteral("main"), QStringLiteral("pdf_convert"), false))
        return MakeCmykPdfCopy(
            file, ReadSettingString(QStringLiteral("main"), QStringLiteral("pdf_convert_icc"), QString()), &log_);
      return true;
    }
    case ACTION_CREATEGIFA: {
      const QString main = QStringLiteral("main");
      TAnimatedGifRequest request;
      request.File = WithoutExtension(script) + QStringLiteral(".gif");
      request.DelayMs = ReadSetting(main, QStringLiteral("output_gifmsec"), 1000);
      request.OnePalette = ReadSettingBool(main, QStringLiteral("output_gifoptimized"), false);
      request.PackPalette = ReadSettingBool(main, QStringLiteral("output_gifpack"), false);
      request.Transparent = ReadSettingBool(main, QStringLiteral("output_giftrans"), false);
      request.TransparentColor = ReadSettingString(main, QStringLiteral("output_giftranscolor"), QStringLiteral("#FFFFFF"));
      QString error;
      if (!CreateAnimatedGif(deck, request, &error)) {
        // Said as every output that failed is, so that a script that ran
        // this one (PLYVANE) fails too.
        log_.Add(error.isEmpty() ? QStringLiteral("Unable to create <") + request.File + u'>' : error);
        log_.Add(OutputNotSaved(request.File));
        return false;
      }
      log_.Add(OutputSaved(request.File));
      return true;
    }
    case ACTION_CANVAS: {
      // Into the "/OUTPUT=" folder, which is the script's own when none was given.
      const QString file =
          command_.OutputFolder.isEmpty()
              ? WithoutExtension(script) + QStringLiteral("_0.png")
              : QDir(command_.OutputFolder).filePath(QFileInfo(script).completeBaseName() + QStringLiteral("_0.png"));
      if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        log_.Add(QStringLiteral("Unable to create folder <") + QFileInfo(file).absolutePath() + u'>');
        return false;
      }
      // The canvas of the build that just ran, which the engine still holds.
      TDrawBitmap& canvas = engine.BuildRun().Bitmap(kTargetCanvas);
      if (canvas.IsEmpty()) {
        log_.Add(QStringLiteral("Unable to create <") + file + QStringLiteral(">: the deck has no canvas"));
        return false;
      }
      // The SAVE line runs on the deck's own state, as a line after the build.
      engine.BuildRun().StartLines(deck.OwnLine());
      engine.ExecSAVE(canvas, deck, QStringLiteral("0,") + file, 0, true, -1);
      return QFileInfo::exists(file);
    }
  }
  return false;
}

// "/AUTOMONO", "/AUTOCOLOR", "/AUTOINV": the automatic layout of the
// script's linked fields appended to the script, as the window's command
// does it: validate, append the block, validate again, save. A script that
// is not valid is left as it was: its labels are not known.
int RunAutoLayout(const TCommandLine& command, TLog& log) {
  const QString& script = command.Script;
  QString text, error;
  TTextFormat format;
  if (!ReadTextFile(script, text, &format, &error)) {
    log.Add(QStringLiteral("Unable to read <") + script + QStringLiteral("> ") + error);
    return kExitNotBuilt;
  }
  std::unique_ptr<TDeck> deck = TDeck::CreateNew();
  TEngine engine(&log);
  THeadlessUiHost host;
  host.SetLog(&log);
  TUiHostBuildEvents events(host);
  engine.SetBuildEvents(&events);
  engine.SetShowProgress(false);
  deck->SetFileName(QFileInfo(script).absoluteFilePath());
  deck->SetWorkFolder(QFileInfo(script).absolutePath());
  // The editor's text: one line a line, without the file's own line breaks.
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(u'\r', u'\n');
  engine.ValidateDeck(*deck, lines);
  if (!deck->Validated) {
    log.Add(QStringLiteral("<") + script + QStringLiteral("> is not valid: no layout was added."));
    return kExitNotBuilt;
  }
  const QStringList layout = deck->BuildAutoLayout(command.AutoLayout == TAutoLayout::Color,
                                                   command.AutoLayout == TAutoLayout::Inverse, false);
  // The block goes on lines of its own at the end; a file that ended with a
  // line break still does.
  const bool endsWithBreak = lines.endsWith(u'\n');
  if (!lines.isEmpty() && !endsWithBreak) lines += u'\n';
  lines += layout.join(u'\n');
  if (endsWithBreak) lines += u'\n';
  engine.ValidateDeck(*deck, lines);
  QString body = lines;
  body.replace(u'\n', format.lineBreak());
  if (!WriteTextFileAtomic(script, body, format, &error)) {
    log.Add(QStringLiteral("Unable to write <") + script + QStringLiteral("> ") + error);
    return kExitOutputFailed;
  }
  log.Add(QStringLiteral("Layout added to <") + script + u'>');
  return deck->Validated ? kExitOk : kExitNotBuilt;
}

// Why no script was run, naming the arguments that were meant as one.
QString NoScriptMessage(const QStringList& ignored) {
  for (const QString& arg : ignored) {
    if (arg.startsWith(QLatin1String("/[")) || arg.startsWith(QLatin1String("/("))) continue;
    const QFileInfo info(arg);
    if (info.isDir())
      return QStringLiteral("<") + arg + QStringLiteral("> is a folder, not a script file: nothing was written.");
    return QStringLiteral("The script file <") + arg + QStringLiteral("> does not exist: nothing was written.");
  }
  return QStringLiteral("No script file was given: nothing was written.");
}

}  // namespace

// Prints the deck's pages straight to the default printer, or to the PDF
// file of PLYVANE_PRINT_TO_PDF. A card that does not fit the printable page
// prints nothing and fails with the reasons.
bool PrintDeckDirect(TDeck& deck, TLog& log) {
  TPageLayout layout;
  if (!LayDeckOut(deck.OwnLine(), layout, &log)) return false;
  const QStringList problems = PrintProblems(layout, true);
  if (!problems.isEmpty()) {
    for (const QString& p : problems) log.Add(p);
    return false;
  }
  PagePainter pages = DeckPages(deck.OwnLine(), layout);
  QPrinter printer(QPrinter::HighResolution);
  const QString pdf = PrintToPdfFile();
  if (!pdf.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
  } else if (QPrinterInfo::defaultPrinter().isNull()) {
    log.Add(QStringLiteral("Unable to print: no printer is available."));
    return false;
  }
  printer.setDocName(QStringLiteral("Deck"));
  QString error;
  if (!pages.PaintPages(printer, &error)) {
    log.Add(QStringLiteral("Unable to print: ") + error);
    return false;
  }
  return true;
}

int RunCommandLine(const TCommandLine& command) {
  if (command.SheetGridGiven) return RunSheetGrid(command);
  TDMBase dmBase(TDMBaseMode::Program);
  ProgramRunState().InstanceId = command.InstanceId;
  ProgramRunState().NoSettingsSave = command.NoIniSave;
  ProgramRunState().ShowProgressDialogs = false;
  for (const TCommandOverride& o : command.LabelOverrides) ProgramRunState().AddLabelOverride(o.Name, o.Value);
  for (const TCommandOverride& o : command.SectionOverrides) ProgramRunState().AddSectionOverride(o.Name, o.Value);

  TLog log;
  // The build's progress line on a terminal; nothing when standard error is
  // read by something else.
  TTerminalProgress progress(stderr);
  TStdErrLines lines(&progress);
  TStdErrDiagnostics diagnostics(&progress);
  if (progress.IsEnabled()) SetTaskbarProgress(&progress);
  log.SetLines(&lines);
  log.SetDiagnostics(&diagnostics);
  diagnostics.SetScript(command.Script);
  diagnostics.SetStrict(command.Strict);
  THeadlessUiHost host;
  host.SetLog(&log);
  IUiHost* previousHost = &UiHost();
  SetUiHost(&host);

  // The fonts the window would load at start: a deck draws the same either way.
  QStringList fonts;
  if (ReadSettingBool(QStringLiteral("main"), QStringLiteral("font_autoload"), true)) fonts = LoadAutoFonts(&log);

  TCommandRun run(command, log);
  int status = kExitOk;
  if (command.ListMode) {
    // A list of scripts, one path a line, each run with the chosen output
    // and written beside itself, as the script list window does.
    QString text, error;
    if (command.Script.isEmpty() || !ReadTextFile(command.Script, text, nullptr, &error)) {
      log.Add(QStringLiteral("Unable to read the script list <") + command.Script + u'>');
      status = kExitNotBuilt;
    } else {
      TScriptRun current;
      TScriptListHooks hooks;
      hooks.Build = [&](const QString& script) -> TDeck* {
        TScriptRunOptions options;
        options.OutputFolder = QFileInfo(script).absolutePath() + u'/';
        options.Range = command.Range;
        options.Dpi = command.Dpi;
        options.Oversample = command.Oversample;
        options.InstanceId = command.InstanceId;
        options.BoxHints = command.BoxHints;
        current = TScriptRun();
        diagnostics.SetScript(script);
        if (ValidateAndBuild(script, options, log, current) != TScriptRunResult::Built) return nullptr;
        return current.Deck.get();
      };
      hooks.Print = [&](TDeck& deck) { return PrintDeckDirect(deck, log); };
      const bool byCount = ReadSetting(QStringLiteral("main"), QStringLiteral("output_scriptcount"), 0) == 1;
      const QList<TListScriptResult> results = RunScriptList(
          command.Script, ScriptListLines(text), ListOutputOfFormatIndex(command.FormatIndex), byCount, hooks, &log);
      for (const TListScriptResult& r : results) {
        if (r.State == TListScriptState::Missing || r.State == TListScriptState::NotBuilt)
          status = qMax(status, int(kExitNotBuilt));
        else if (r.State == TListScriptState::OutputFailed)
          status = qMax(status, int(kExitOutputFailed));
      }
    }
  } else if (command.AutoLayout != TAutoLayout::None && !command.Script.isEmpty()) {
    status = RunAutoLayout(command, log);
  } else if (command.Script.isEmpty()) {
    log.Add(NoScriptMessage(command.Ignored));
    status = kExitNotBuilt;
  } else {
    status = run.RunScript(command.Script, command.Queue);
  }
  // Outputs written from a script whose lines were left out of the build.
  if (status == kExitOk && diagnostics.ErrorCount() > 0 && command.AutoLayout == TAutoLayout::None)
    status = kExitErrorLines;

  for (const QString& file : fonts) UnloadFontFile(file);
  SaveLogAtExit(log, dmBase);
  SetTaskbarProgress(nullptr);
  SetUiHost(previousHost);
  return status;
}
