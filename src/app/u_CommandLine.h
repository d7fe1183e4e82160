#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/u_HelpText.h"
#include "foundation/u_Const.h"

class TLog;

enum class TAutoLayout { None, Mono, Color, Inverse };

// One label or section override ("/[NAME]=value", "/(NAME)=value").
struct TCommandOverride {
  QString Name;  // with its brackets or parentheses, as typed
  QString Value;
};

// What the arguments ask, read with the switch table: every argument is
// compared upper-cased; an argument is a switch only when it is one of the
// known switches (or a "/[label]=" or "/(section)=" override), so that a
// script path starting with "/" is still a script.
struct TCommandLine {
  QList<TCommandAction> Queue;  // in argument order, repeats kept
  QString Script;               // full path of the last argument naming an existing file
  QString OutputFolder;         // with its trailing separator
  QString OutputName;           // the file name part of "/OUTPUT="
  QString Range;
  int Dpi = 0;
  double Oversample = 1.0;
  QString NameLabel;
  QString PngTransparency;
  QString InstanceId;
  int FormatIndex = -1;
  bool AnyAction = false;
  bool CycleBuild = false;
  bool ListMode = false;
  bool NoPdfDialogs = false;
  bool NoIniSave = false;
  bool BoxHints = false;  // "/HINTS"
  // "/SHEETGRID=": write a sheet layout (a grid or a built-in one) as YAML.
  bool SheetGridGiven = false;
  QString SheetGrid;
  bool Strict = false;  // "/STRICT": warnings fail the run as errors do
  TAutoLayout AutoLayout = TAutoLayout::None;
  QList<TCommandOverride> LabelOverrides;
  QList<TCommandOverride> SectionOverrides;
  // The switches given that only shape what an output writes ("/OUTPUT=",
  // "/RANGE=", "/DPI=", "/OVERSAMPLE=", "/NAME=", "/PNGTRANS="), as typed.
  QStringList OutputShaping;
  QStringList Ignored;  // arguments that were neither a switch nor an existing file
  // Arguments written as a switch ("/" and a name, no further "/") that
  // match none: a typo that must stop the run before anything opens.
  QStringList UnknownSwitches;
  // Value switches whose value cannot be used, each with the reason, as
  // printed: they stop the run as an unknown switch does.
  QStringList BadValues;
};

// Reads the arguments (without the program name). `fileExists` says whether
// an argument names an existing file (the real file system by default).
TCommandLine ParseCommandLine(const QStringList& arguments, const std::function<bool(const QString&)>& fileExists = {});

// True when an argument list asks for a run without a window: any output
// switch, "/LIST" or an auto layout.
bool IsHeadlessRun(const TCommandLine& command);

// What the program says on standard error, before the main window opens,
// when switches that only shape an output were given without any output
// switch: a job that forgot its output switch would otherwise wait for a
// window nobody sees. It names those switches and the output switches, which
// write files without a window. Empty for a run without a window, or one
// that gave no such switch.
QString WindowOpeningNotice(const TCommandLine& command);

// Where a "/PRINT" goes instead of a printer: the environment variable
// PLYVANE_PRINT_TO_PDF naming a PDF file (tests and print-less machines).
QString PrintToPdfFile();

// Prints the deck's pages straight to the default printer (or to the PDF
// file of PLYVANE_PRINT_TO_PDF). False, with the reasons logged, when a card
// does not fit the printable page or nothing could be printed.
class TDeck;
bool PrintDeckDirect(TDeck& deck, TLog& log);

// Runs the command line without a window: validate, build, then every
// queued output in order. Messages go to the log and to standard error,
// validation messages in the form compilers use ("deck.voz:4: error: ...").
// The exit status: 0 when every requested output was written and no error
// line was logged; 1 when the script is missing or not valid or the build
// did not complete; 2 when an output could not be written; 3 when the
// outputs were written but validation logged error lines. An automatic layout writes the script: 0
// when the result is valid, 1 when it is not (or the script was not valid
// before, which leaves it as it was), 2 when it could not be written.
int RunCommandLine(const TCommandLine& command);

// "/SHEETGRID=grid": the layout of a grid ("A4, 6.35, 8.89, 0.2") or a
// built-in layout's name written as a YAML file to the "/OUTPUT=" file (an
// existing file is left as it is and refused), or to standard output. 0 when
// written, 2 when the value is refused or the file cannot be written.
int RunSheetGrid(const TCommandLine& command);

// The message for an unknown switch, as the program prints it.
QString UnknownSwitchMessage(const QString& argument);
// The message for a value switch whose value cannot be used.
QString BadSwitchValueMessage(const QString& argument, const QString& reason);

// The usage text of "--help": one line per switch.
QString CommandLineHelp();

// The early option of the arguments (TEarlyOption, app/u_HelpText.h).
TEarlyOption EarlyOption(const QStringList& arguments, QString* unknown = nullptr);
