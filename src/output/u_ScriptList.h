#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDeck;
class TLineContext;
class TLog;

// A script list: plain text, one script path a line, run one script after
// another (validated, built, then sent to one output). The script list
// window and the command line's "/LIST" share this road; only the way a
// script is loaded and built differs (the current tab, or a deck without a
// window).

// The outputs of a list, in the order of the window's "Output" choices.
enum class TListOutput : int { Printer = 0, Pdf, PdfA, Bmp, Jpeg, Png, Gif, Tiff, TiffCmyk, None };
inline constexpr int kListOutputCount = 10;

// The output of a command-line format index (0 BMP, 1 JPEG, 2 PNG, 3 GIF,
// 4 TIFF, 5 CMYK TIFF, 6 PDF, 7 PDF/A, 8 printer, anything else none).
TListOutput ListOutputOfFormatIndex(int index);

// The lines of a list file that name a script: trimmed, empty ones left out.
QStringList ScriptListLines(const QString& text);
// A list line as a full path: relative lines are taken from the list
// file's folder (from the current folder when the list has no file).
QString ResolveListScript(const QString& listFile, const QString& line);

enum class TListScriptState { Missing, NotBuilt, Built, Written, OutputFailed };

struct TListScriptResult {
  QString Script;  // full path
  TListScriptState State = TListScriptState::Missing;
  QStringList Files;  // what the output wrote
};

// One line of the log per script: "<script>" and what became of it.
QString ListResultText(const TListScriptResult& result);

// What a run of `listed` scripts did, for its closing message: how many were
// built and what they wrote, the scripts not found, and the script the run
// stopped at.
QString ListSummaryText(const QList<TListScriptResult>& results, int listed);

struct TScriptListHooks {
  // Loads, validates and builds the script; the built deck, or null when the
  // build did not complete (the run stops there).
  std::function<TDeck*(const QString& script)> Build;
  // "Default printer": the deck's pages printed straight to the printer.
  std::function<bool(TDeck& deck)> Print;
  // Each script's result as soon as it is known.
  std::function<void(const TListScriptResult& result)> Reported;
};

// Writes the output of a built deck beside its script: the PDF file is the
// script path with ".pdf", image files are named after the script (numbered
// by card count when `byCount`, else by card number). Fills `files` with
// what was written; false when the output failed.
bool WriteListOutput(TLineContext& ctx, const QString& script, TListOutput output, bool byCount,
                     const std::function<bool(TDeck&)>& print, TLog* log, QStringList* files);

// Runs every line of the list in order: a missing script is skipped, a
// script whose build did not complete ends the run. The result of every
// script taken.
QList<TListScriptResult> RunScriptList(const QString& listFile, const QStringList& lines, TListOutput output,
                                       bool byCount, const TScriptListHooks& hooks, TLog* log);
