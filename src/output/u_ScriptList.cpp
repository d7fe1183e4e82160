/*
 * Takes a list of scripts through build and output, one script at a time. RunScriptList resolves a
 * line to a full path, gets the built deck from the caller's Build hook, passes it to
 * WriteListOutput and records the outcome, which ListResultText words for the log. A missing
 * script or a failed output lets the list go on; a script that yields no deck ends it.
 * ListSummaryText condenses the recorded results into one closing message. Decks are only borrowed
 * from the hook and are not freed here.
 */
#include "output/u_ScriptList.h"

#include <QDir>
#include <QFileInfo>

#include "deck/u_TDeck.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Paths.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_TLog.h"
#include "output/u_ImageFiles.h"
#include "output/u_TBuildOutputs.h"

// The table is needed because the index does not follow the enum: index 0 is Bmp, while the enum's
// 0 is Printer. The bound 9 must grow with the table.
TListOutput ListOutputOfFormatIndex(int index) {
  static constexpr TListOutput kOutputs[] = {TListOutput::Bmp, TListOutput::Jpeg, TListOutput::Png,
                                             TListOutput::Gif, TListOutput::Tiff, TListOutput::TiffCmyk,
                                             TListOutput::Pdf, TListOutput::PdfA, TListOutput::Printer};
  return index >= 0 && index < 9 ? kOutputs[index] : TListOutput::None;
}

QStringList ScriptListLines(const QString& text) {
  QStringList lines;
  // Trimming also takes the "\r" of Windows line ends. A script listed twice stays in twice and is
  // run twice.
  for (const QString& raw : text.split(u'\n')) {
    const QString line = raw.trimmed();
    if (!line.isEmpty()) lines << line;
  }
  return lines;
}

// With the list "/decks/all.txt" the line "sub/../a.txt" gives "/decks/a.txt". Whether the file
// exists is left to RunScriptList.
QString ResolveListScript(const QString& listFile, const QString& line) {
  const QString path = NormalizeSeparators(line.trimmed());
  if (!QFileInfo(path).isRelative()) return QDir::cleanPath(path);
  const QString folder = listFile.isEmpty() ? QDir::currentPath() : QFileInfo(listFile).absolutePath();
  return QDir::cleanPath(QDir(folder).filePath(path));
}

QString ListResultText(const TListScriptResult& result) {
  const QString name = u'<' + result.Script + u'>';
  switch (result.State) {
    case TListScriptState::Missing:
      return name + QStringLiteral(" not found: skipped");
    case TListScriptState::NotBuilt:
      return name + QStringLiteral(" not built: the list stops here");
    case TListScriptState::Built:
      return name + QStringLiteral(" built");
    case TListScriptState::Written:
      return name + QStringLiteral(" built, ") + QString::number(result.Files.size()) +
             (result.Files.size() == 1 ? QStringLiteral(" file written") : QStringLiteral(" files written"));
    case TListScriptState::OutputFailed:
      return name + QStringLiteral(" built, but its output failed");
  }
  return name;
}

// A script whose output failed still counts as built. With four listed and the results Written (2
// files), Missing, OutputFailed (no files) and NotBuilt, the text after the "Stopped at" sentence
// is "2 of 4 scripts built, 2 files written. 1 not found. 1 with a failed output."
QString ListSummaryText(const QList<TListScriptResult>& results, int listed) {
  int built = 0, missing = 0, failed = 0;
  qsizetype files = 0;
  for (const TListScriptResult& r : results) {
    if (r.State == TListScriptState::Missing) ++missing;
    if (r.State == TListScriptState::OutputFailed) ++failed;
    if (r.State != TListScriptState::Missing && r.State != TListScriptState::NotBuilt) ++built;
    files += r.Files.size();
  }
  QStringList parts;
  // Looking at the last result is enough, since RunScriptList ends the list at the first NotBuilt.
  if (!results.isEmpty() && results.last().State == TListScriptState::NotBuilt)
    parts << QStringLiteral("Stopped at <") + results.last().Script +
                 QStringLiteral(">: it was not built (the log says why).");
  QString done = QString::number(built) + QStringLiteral(" of ") + QString::number(listed) +
                 (listed == 1 ? QStringLiteral(" script built") : QStringLiteral(" scripts built"));
  if (files > 0)
    done += QStringLiteral(", ") + QString::number(files) +
            (files == 1 ? QStringLiteral(" file written") : QStringLiteral(" files written"));
  parts << done + u'.';
  if (missing > 0) parts << QString::number(missing) + QStringLiteral(" not found.");
  if (failed > 0) parts << QString::number(failed) + QStringLiteral(" with a failed output.");
  return parts.join(u' ');
}

bool WriteListOutput(TLineContext& ctx, const QString& script, TListOutput output, bool byCount,
                     const std::function<bool(TDeck&)>& print, TLog* log, QStringList* files) {
  TDeck& deck = ctx.Deck();
  auto images = [&](TImageFormat format) {
    TSaveImagesRequest request;
    request.Path = script;
    request.Sequential = byCount;
    request.Format = format;
    const TSaveImagesResult r = SaveImages(ctx, request, log);
    // Files are passed on before success is judged, so images written ahead of a failure are still
    // counted. A save that reports success but wrote no file is a failed output.
    if (files) *files << r.Files;
    return r.Ok && !r.Files.isEmpty();
  };
  switch (output) {
    case TListOutput::None:
      return true;
    case TListOutput::Printer:
      // An empty print hook makes the output fail. Printing adds nothing to `files`.
      return print && print(deck);
    case TListOutput::Pdf:
    case TListOutput::PdfA: {
      const QString file = ChangeFileExt(script, QStringLiteral(".pdf"));
      TPdfRequest request;
      request.Title = QFileInfo(script).completeBaseName();
      request.Author = DMBase().PdfAuthor;
      request.PdfA = output == TListOutput::PdfA;
      request.JpegImages = DMBase().PdfJpeg;
      request.ScaledImages = DMBase().PdfCompress;
      request.CompressionLevel = DMBase().PdfLevel;
      // Unlike the images, the PDF is listed only once it was saved.
      if (!SaveDeckToPdf(ctx, file, request, log)) return false;
      if (files) *files << file;
      return true;
    }
    case TListOutput::Bmp:
      return images(TImageFormat::Bmp);
    case TListOutput::Jpeg:
      return images(TImageFormat::Jpg);
    case TListOutput::Png:
      return images(TImageFormat::Png);
    case TListOutput::Gif:
      return images(TImageFormat::Gif);
    case TListOutput::Tiff:
      return images(TImageFormat::Tif);
    case TListOutput::TiffCmyk:
      return images(TImageFormat::TifCmyk);
  }
  return false;
}

QList<TListScriptResult> RunScriptList(const QString& listFile, const QStringList& lines, TListOutput output,
                                       bool byCount, const TScriptListHooks& hooks, TLog* log) {
  QList<TListScriptResult> results;
  for (const QString& line : lines) {
    if (line.trimmed().isEmpty()) continue;
    TListScriptResult result;
    result.Script = ResolveListScript(listFile, line);
    TDeck* deck = nullptr;
    if (!QFileInfo(result.Script).isFile()) {
      result.State = TListScriptState::Missing;
    } else if (!hooks.Build || !(deck = hooks.Build(result.Script))) {
      result.State = TListScriptState::NotBuilt;
    } else {
      // The outputs the script names itself (SAVE, LOG, ...) count as much as
      // the list's own; the count starts anew with each script's validation.
      const bool ok = output == TListOutput::None ||
                      WriteListOutput(deck->OwnLine(), result.Script, output, byCount, hooks.Print, log, &result.Files);
      if (!ok || FailedOutputCount() > 0)
        result.State = TListScriptState::OutputFailed;
      else
        result.State = output == TListOutput::None ? TListScriptState::Built : TListScriptState::Written;
    }
    if (log) log->Add(ListResultText(result));
    if (hooks.Reported) hooks.Reported(result);
    // Stored before the break below, so the script that ended the list is logged, reported and
    // last in the results.
    results << result;
    if (result.State == TListScriptState::NotBuilt) break;
  }
  return results;
}
