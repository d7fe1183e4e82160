/*
 * Turns a list of arguments into a TCommandLine, and supplies the tests and messages that go with
 * it. ParseCommandLine tries each argument first against the table of output switches, then
 * against the other switches and overrides, then as a script file; what is left is sorted into
 * unknown switches and ignored arguments. Parsing prints nothing: bad values and unknown switches
 * are gathered in lists. IsHeadlessRun and WindowOpeningNotice work on the parsed result, while
 * EarlyOption scans the raw arguments on its own.
 */
#include "app/u_CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "deck/u_OutputFiles.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"

namespace {

// One row of the switch table. Name must be upper-case, because it is compared with the
// upper-cased argument.
struct TActionSwitch {
  const char* Name;
  TCommandAction Action;
  int FormatIndex;  // -1: unchanged
};

// Whole-argument switches that queue an output, in the order they are matched.
constexpr TActionSwitch kActionSwitches[] = {
    {"/EXEC", ACTION_EXEC, -1},
    {"/CYCLEBUILD", ACTION_EXEC, -1},
    {"/CREATEBMP", ACTION_CREATEBMP, 0},
    {"/CREATEJPG", ACTION_CREATEJPG, 1},
    {"/CREATEPNG", ACTION_CREATEPNG, 2},
    {"/CREATEGIF", ACTION_CREATEGIF, 3},
    {"/CREATEGIFA", ACTION_CREATEGIFA, 3},
    {"/CREATETIF", ACTION_CREATETIF, 4},
    {"/CREATETIFCMYK", ACTION_CREATETIFCMYK, 5},
    {"/CREATEPDF", ACTION_CREATEPDF, 6},
    {"/CREATEPDFA", ACTION_CREATEPDFA, 7},
    {"/PRINT", ACTION_PRINT, 8},
    {"/SAVECANVAS", ACTION_CANVAS, -1},
};

// A folder does not count, so it cannot become the script.
bool RealFileExists(const QString& name) {
  const QFileInfo info(name);
  return info.exists() && info.isFile();
}

// "/" and a name made of letters, digits, "_" and "-", up to an "=" or the
// end: written as a switch. A path ("/home/x/deck.voz") or an existing
// folder is not.
bool LooksLikeSwitch(const QString& arg) {
  if (!arg.startsWith(u'/') || QFileInfo::exists(arg)) return false;
  const qsizetype eq = arg.indexOf(u'=');
  // For "/DPPI=300" the "=" is at 5, so four characters from position 1 give "DPPI". Without an
  // "=", the length -1 takes all that follows the slash.
  const QString name = arg.mid(1, eq < 0 ? -1 : eq - 1);
  if (name.isEmpty()) return false;
  for (const QChar ch : name) {
    // isLetterOrNumber accepts letters of any alphabet, so this test is what limits names to
    // ASCII.
    if (ch.unicode() > 127) return false;
    if (!ch.isLetterOrNumber() && ch != u'_' && ch != u'-') return false;
  }
  return true;
}

bool AllHexDigits(const QString& text) {
  for (const QChar ch : text)
    if (!(ch >= u'0' && ch <= u'9') && !(ch >= u'A' && ch <= u'F') && !(ch >= u'a' && ch <= u'f')) return false;
  return true;
}

// "/PNGTRANS=" is a run of "#" groups: RRGGBB, or AARRGGBB followed by an
// optional likeness of three digits and an optional G (graded).
bool IsPngTransparencyText(const QString& text) {
  if (!text.startsWith(u'#')) return false;
  // Each group is checked on its own: "#FF0000#80FF0000050G" splits into "FF0000" (6 characters)
  // and "80FF0000050G" (8 hex digits, 3 digits, G). A lone "#" or a trailing one yields an empty
  // group, which the length test refuses.
  for (const QString& group : text.mid(1).split(u'#')) {
    const qsizetype n = group.size();
    if (n == 6 && AllHexDigits(group)) continue;
    if (n != 8 && n != 11 && n != 12) return false;
    if (!AllHexDigits(group.left(8))) return false;
    for (qsizetype i = 8; i < qMin<qsizetype>(n, 11); ++i)
      if (!group[i].isDigit() || group[i].unicode() > 127) return false;
    // Only a capital G passes; the parser hands over upper-cased text, so a typed "g" is accepted
    // too.
    if (n == 12 && group[11] != u'G') return false;
  }
  return true;
}

// Why a value switch's value (upper-cased, trimmed, not empty) cannot be
// used; empty when it can. An empty value means the switch was not given.
QString ValueProblem(const QString& upper, const QString& value, TCommandLine& c) {
  // For "/DPI=" and "/OVERSAMPLE=" the check also stores the parsed number in the command line.
  // Text that is not a number puts the default back, so an earlier valid switch does not survive a
  // later malformed one.
  if (upper.startsWith(QLatin1String("/DPI="))) {
    if (!TryStrToInt(value, c.Dpi)) {
      c.Dpi = 0;
      return QStringLiteral("the resolution is a whole number of dots per inch");
    }
    if (c.Dpi < 1) return QStringLiteral("the resolution must be at least 1");
  } else if (upper.startsWith(QLatin1String("/OVERSAMPLE="))) {
    // The finite test has to come before the range test: every comparison with NaN is false, so
    // NaN would pass both bounds below.
    if (!TryStrToFloat(value, c.Oversample) || !std::isfinite(c.Oversample)) {
      c.Oversample = 1.0;
      return QStringLiteral("the factor is a number");
    }
    if (c.Oversample <= 0 || c.Oversample > MaxOversample) {
      c.Oversample = 1.0;
      return QStringLiteral("the factor must be more than 0 and at most ") + FloatToStrG(MaxOversample);
    }
  } else if (upper.startsWith(QLatin1String("/PNGTRANS="))) {
    if (!IsPngTransparencyText(value))
      return QStringLiteral("the colour is written #RRGGBB, or #AARRGGBB with an optional likeness and G");
  } else if (upper.startsWith(QLatin1String("/RANGE="))) {
    if (!IsValidRange(value)) return QStringLiteral("a range is written as card numbers, e.g. 1-10 or 1,3,5-8");
  }
  return QString();
}

}  // namespace

TCommandLine ParseCommandLine(const QStringList& arguments, const std::function<bool(const QString&)>& fileExists) {
  // An empty function object, the default argument, selects the real file system.
  const auto exists = fileExists ? fileExists : RealFileExists;
  TCommandLine c;
  for (const QString& arg : arguments) {
    const QString upper = UpperCase(arg);
    bool matched = false;
    for (const TActionSwitch& s : kActionSwitches) {
      // The whole argument must match, so "/CREATEGIFA" is not taken for "/CREATEGIF".
      if (upper != QLatin1String(s.Name)) continue;
      c.Queue.append(s.Action);
      c.AnyAction = true;
      // The last switch that has a format wins, and a row with -1 keeps it: "/CREATEPNG /EXEC"
      // leaves 2.
      if (s.FormatIndex >= 0) c.FormatIndex = s.FormatIndex;
      if (upper == QLatin1String("/CYCLEBUILD")) c.CycleBuild = true;
      matched = true;
      break;
    }
    if (matched) continue;
    // Cuts the value from the upper-cased argument, so "/NAME=draft" is stored as "DRAFT". Values
    // that must keep their case are cut from arg instead.
    auto rest = [&](const char* prefix) { return upper.mid(qsizetype(qstrlen(prefix))).trimmed(); };
    // Recorded apart from the chain below, so a shaping switch is listed even when its value is
    // empty or refused.
    for (const char* shaping : {"/OUTPUT=", "/RANGE=", "/DPI=", "/OVERSAMPLE=", "/NAME=", "/PNGTRANS="})
      if (upper.startsWith(QLatin1String(shaping))) c.OutputShaping << arg;
    if (upper == QLatin1String("/LIST")) {
      c.ListMode = true;
    } else if (upper == QLatin1String("/NOPDFDIAG")) {
      c.NoPdfDialogs = true;
    } else if (upper == QLatin1String("/NOINISAVE")) {
      c.NoIniSave = true;
    } else if (upper == QLatin1String("/HINTS")) {
      c.BoxHints = true;
    } else if (upper.startsWith(QLatin1String("/SHEETGRID="))) {
      // The flag is set even when the text after "=" is empty, and it alone makes the run
      // headless.
      c.SheetGridGiven = true;
      c.SheetGrid = arg.mid(11).trimmed();
    } else if (upper == QLatin1String("/STRICT")) {
      c.Strict = true;
    } else if (upper.startsWith(QLatin1String("/RANGE="))) {
      c.Range = rest("/RANGE=");
      // The problem is computed for an empty value too, but then dropped, since an empty range
      // means none was given.
      if (const QString problem = ValueProblem(upper, c.Range, c); !c.Range.isEmpty() && !problem.isEmpty())
        c.BadValues << BadSwitchValueMessage(arg, problem);
    } else if (upper.startsWith(QLatin1String("/OUTPUT="))) {
      SplitOutputSwitch(arg.mid(8), QString(), c.OutputFolder, c.OutputName);
    } else if (upper.startsWith(QLatin1String("/DPI=")) || upper.startsWith(QLatin1String("/OVERSAMPLE="))) {
      const QString value = upper.mid(upper.indexOf(u'=') + 1).trimmed();
      if (value.isEmpty()) {
        // Not given: the script's own value.
        if (upper.startsWith(QLatin1String("/DPI=")))
          c.Dpi = 0;
        else
          c.Oversample = 1.0;
      } else if (const QString problem = ValueProblem(upper, value, c); !problem.isEmpty()) {
        c.BadValues << BadSwitchValueMessage(arg, problem);
      }
    } else if (upper.startsWith(QLatin1String("/NAME="))) {
      c.NameLabel = rest("/NAME=");
    } else if (upper.startsWith(QLatin1String("/ID="))) {
      c.InstanceId = rest("/ID=");
    } else if (upper.startsWith(QLatin1String("/AUTOMONO"))) {
      // The three layout switches rank Mono over Color over Inverse, whatever their order: Mono
      // always overwrites, Color replaces only None or Inverse, and Inverse only fills None.
      c.AutoLayout = TAutoLayout::Mono;
    } else if (upper.startsWith(QLatin1String("/AUTOCOLOR"))) {
      if (c.AutoLayout == TAutoLayout::None || c.AutoLayout == TAutoLayout::Inverse) c.AutoLayout = TAutoLayout::Color;
    } else if (upper.startsWith(QLatin1String("/AUTOINV"))) {
      if (c.AutoLayout == TAutoLayout::None) c.AutoLayout = TAutoLayout::Inverse;
    } else if (upper.startsWith(QLatin1String("/PNGTRANS="))) {
      c.PngTransparency = rest("/PNGTRANS=");
      const QString problem = ValueProblem(upper, c.PngTransparency, c);
      if (!c.PngTransparency.isEmpty() && !problem.isEmpty()) c.BadValues << BadSwitchValueMessage(arg, problem);
    } else if (arg.startsWith(u'/') && arg.contains(u'=') &&
               (arg.startsWith(QLatin1String("/[")) || arg.startsWith(QLatin1String("/(")))) {
      // The first "=" splits name from value, so "/[Title]=a=b" gives "[Title]" and "a=b". The
      // label value is kept as typed, spaces and case included.
      const qsizetype eq = arg.indexOf(u'=');
      const QString name = arg.mid(1, eq - 1);
      const QString value = arg.mid(eq + 1);
      if (name.size() > 1 && name.startsWith(u'[') && name.endsWith(u']')) {
        c.LabelOverrides.append({name, value});
      } else if (name.size() > 1 && name.startsWith(u'(') && name.endsWith(u')')) {
        // A section is switched on or off; another value is refused, not
        // taken as off.
        const QString state = value.trimmed().toUpper();
        if (state == QLatin1String("ON") || state == QLatin1String("OFF"))
          c.SectionOverrides.append({name, state});
        else
          c.BadValues << BadSwitchValueMessage(arg, QStringLiteral("a section is switched ON or OFF"));
      } else {
        c.Ignored << arg;
      }
    } else if (exists(arg)) {
      // Reached only when no switch matched, so a file named like a known switch is not taken as
      // the script.
      c.Script = QFileInfo(arg).absoluteFilePath();
    } else if (LooksLikeSwitch(arg)) {
      c.UnknownSwitches << arg;
    } else {
      c.Ignored << arg;
    }
  }
  // Done after the loop because "/OUTPUT=" may come before or after the script; a folder given
  // there is kept.
  if (!c.Script.isEmpty() && c.OutputFolder.isEmpty()) c.OutputFolder = QFileInfo(c.Script).absolutePath() + u'/';
  return c;
}

bool IsHeadlessRun(const TCommandLine& command) {
  return command.AnyAction || command.ListMode || command.AutoLayout != TAutoLayout::None || command.SheetGridGiven;
}

QString WindowOpeningNotice(const TCommandLine& command) {
  // The notice quotes the shaping switches as typed and takes the output switches from the table,
  // so a new row appears in it without further change.
  if (IsHeadlessRun(command) || command.OutputShaping.isEmpty()) return QString();
  QStringList outputs;
  for (const TActionSwitch& s : kActionSwitches) outputs << QLatin1String(s.Name);
  return QStringLiteral(
             "plyvane: no output switch was given, so %1 %2 nothing to write and the main window is "
             "opening; to build without a window and write files, give one of %3 (see plyvane --help)")
      .arg(command.OutputShaping.join(QStringLiteral(", ")),
           command.OutputShaping.size() == 1 ? QStringLiteral("has") : QStringLiteral("have"),
           outputs.join(QStringLiteral(", ")));
}

QString PrintToPdfFile() {
  // Empty when the variable is not set.
  return qEnvironmentVariable("PLYVANE_PRINT_TO_PDF");
}

QString UnknownSwitchMessage(const QString& argument) {
  return QStringLiteral("plyvane: unknown switch '") + argument + QStringLiteral("' (see plyvane --help)");
}

QString BadSwitchValueMessage(const QString& argument, const QString& reason) {
  return QStringLiteral("plyvane: bad value in switch '") + argument + QStringLiteral("': ") + reason +
         QStringLiteral(" (see plyvane --help)");
}

QString CommandLineHelp() {
  return QString::fromStdString(CommandLineHelpText());
}

TEarlyOption EarlyOption(const QStringList& arguments, QString* unknown) {
  // The first argument that decides ends the scan, so "--help --version" gives Help.
  // ParseCommandLine has no branch for these options and would list "/VERSION" as an unknown
  // switch.
  for (const QString& arg : arguments) {
    // "--" ends the options: what follows are file names.
    if (arg == QLatin1String("--")) break;
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) return TEarlyOption::Help;
    if (arg == QLatin1String("--version") || UpperCase(arg) == QLatin1String("/VERSION")) return TEarlyOption::Version;
    // An existing file whose name starts with "--" is passed over. The bare "--" must be handled
    // earlier, as it would match this prefix too.
    if (arg.startsWith(QLatin1String("--")) && !QFileInfo::exists(arg)) {
      if (unknown) *unknown = arg;
      return TEarlyOption::Unknown;
    }
  }
  return TEarlyOption::None;
}
