#include "app/u_CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "foundation/u_Float.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"

namespace {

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

bool RealFileExists(const QString& name) {
  const QFileInfo info(name);
  return info.exists() && info.isFile();
}

// "/OUTPUT=" text: its folder part (with the trailing separator) and its
// file name part. A text without a separator is a name in the current folder.
void SplitOutput(const QString& typed, QString& folder, QString& name) {
  QString path = NormalizeSeparators(typed.trimmed());
  if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"')) path = path.mid(1, path.size() - 2);
  if (path.isEmpty()) {
    folder.clear();
    name.clear();
    return;
  }
  const qsizetype slash = path.lastIndexOf(u'/');
  const QString folderPart = slash < 0 ? QString() : path.left(slash + 1);
  name = path.mid(slash + 1);
  QString absolute = QFileInfo(folderPart.isEmpty() ? QStringLiteral(".") : folderPart).absoluteFilePath();
  absolute = QDir::cleanPath(absolute);
  if (!absolute.endsWith(u'/')) absolute += u'/';
  folder = absolute;
}

// "/" and a name made of letters, digits, "_" and "-", up to an "=" or the
// end: written as a switch. A path ("/home/x/deck.voz") or an existing
// folder is not.
bool LooksLikeSwitch(const QString& arg) {
  if (!arg.startsWith(u'/') || QFileInfo::exists(arg)) return false;
  const qsizetype eq = arg.indexOf(u'=');
  const QString name = arg.mid(1, eq < 0 ? -1 : eq - 1);
  if (name.isEmpty()) return false;
  for (const QChar ch : name) {
    if (ch.unicode() > 127) return false;
    if (!ch.isLetterOrNumber() && ch != u'_' && ch != u'-') return false;
  }
  return true;
}

}  // namespace

TCommandLine ParseCommandLine(const QStringList& arguments, const std::function<bool(const QString&)>& fileExists) {
  const auto exists = fileExists ? fileExists : RealFileExists;
  TCommandLine c;
  for (const QString& arg : arguments) {
    const QString upper = UpperCase(arg);
    bool matched = false;
    for (const TActionSwitch& s : kActionSwitches) {
      if (upper != QLatin1String(s.Name)) continue;
      c.Queue.append(s.Action);
      c.AnyAction = true;
      if (s.FormatIndex >= 0) c.FormatIndex = s.FormatIndex;
      if (upper == QLatin1String("/CYCLEBUILD")) c.CycleBuild = true;
      matched = true;
      break;
    }
    if (matched) continue;
    auto rest = [&](const char* prefix) { return upper.mid(qsizetype(qstrlen(prefix))).trimmed(); };
    if (upper == QLatin1String("/LIST")) {
      c.ListMode = true;
    } else if (upper == QLatin1String("/NOPDFDIAG")) {
      c.NoPdfDialogs = true;
    } else if (upper == QLatin1String("/NOINISAVE")) {
      c.NoIniSave = true;
    } else if (upper == QLatin1String("/HINTS")) {
      c.BoxHints = true;
    } else if (upper.startsWith(QLatin1String("/RANGE="))) {
      c.Range = rest("/RANGE=");
    } else if (upper.startsWith(QLatin1String("/OUTPUT="))) {
      SplitOutput(arg.mid(8), c.OutputFolder, c.OutputName);
    } else if (upper.startsWith(QLatin1String("/DPI="))) {
      if (!TryStrToInt(rest("/DPI="), c.Dpi)) c.Dpi = 0;
    } else if (upper.startsWith(QLatin1String("/OVERSAMPLE="))) {
      if (!TryStrToFloat(rest("/OVERSAMPLE="), c.Oversample) || c.Oversample <= 0) c.Oversample = 1.0;
    } else if (upper.startsWith(QLatin1String("/NAME="))) {
      c.NameLabel = rest("/NAME=");
    } else if (upper.startsWith(QLatin1String("/ID="))) {
      c.InstanceId = rest("/ID=");
    } else if (upper.startsWith(QLatin1String("/AUTOMONO"))) {
      c.AutoLayout = TAutoLayout::Mono;
    } else if (upper.startsWith(QLatin1String("/AUTOCOLOR"))) {
      if (c.AutoLayout == TAutoLayout::None || c.AutoLayout == TAutoLayout::Inverse) c.AutoLayout = TAutoLayout::Color;
    } else if (upper.startsWith(QLatin1String("/AUTOINV"))) {
      if (c.AutoLayout == TAutoLayout::None) c.AutoLayout = TAutoLayout::Inverse;
    } else if (upper.startsWith(QLatin1String("/PNGTRANS="))) {
      c.PngTransparency = rest("/PNGTRANS=");
    } else if (arg.startsWith(u'/') && arg.contains(u'=') &&
               (arg.startsWith(QLatin1String("/[")) || arg.startsWith(QLatin1String("/(")))) {
      const qsizetype eq = arg.indexOf(u'=');
      const QString name = arg.mid(1, eq - 1);
      const QString value = arg.mid(eq + 1);
      if (name.size() > 1 && name.startsWith(u'[') && name.endsWith(u']')) {
        c.LabelOverrides.append({name, value});
      } else if (name.size() > 1 && name.startsWith(u'(') && name.endsWith(u')')) {
        c.SectionOverrides.append({name, value});
      } else {
        c.Ignored << arg;
      }
    } else if (exists(arg)) {
      c.Script = QFileInfo(arg).absoluteFilePath();
    } else if (LooksLikeSwitch(arg)) {
      c.UnknownSwitches << arg;
    } else {
      c.Ignored << arg;
    }
  }
  if (!c.Script.isEmpty() && c.OutputFolder.isEmpty()) c.OutputFolder = QFileInfo(c.Script).absolutePath() + u'/';
  return c;
}

bool IsHeadlessRun(const TCommandLine& command) {
  return command.AnyAction || command.ListMode || command.AutoLayout != TAutoLayout::None;
}

QString PrintToPdfFile() {
  return qEnvironmentVariable("PLYVANE_PRINT_TO_PDF");
}

namespace {

struct THelpRow {
  const char* Switch;
  const char* Text;
};

// One row per switch, in the order a user reads them.
constexpr THelpRow kHelpRows[] = {
    {"-h, --help", "print this list and exit"},
    {"--version", "print the program's version and exit"},
    {"/EXEC", "validate and build the script; only the files its own lines save are written"},
    {"/CYCLEBUILD", "the same, building each section of the script alone in turn"},
    {"/CREATEBMP", "write every card as a BMP file"},
    {"/CREATEJPG", "write every card as a JPEG file"},
    {"/CREATEPNG", "write every card as a PNG file"},
    {"/CREATEGIF", "write every card as a GIF file"},
    {"/CREATEGIFA", "write the deck as one animated GIF"},
    {"/CREATETIF", "write every card as a TIFF file"},
    {"/CREATETIFCMYK", "write every card as a CMYK TIFF file"},
    {"/CREATEPDF", "write the deck's pages as a PDF file"},
    {"/CREATEPDFA", "write the deck's pages as a PDF/A file"},
    {"/PRINT", "print the deck's pages on the default printer"},
    {"/SAVECANVAS", "write the canvas as a PNG file"},
    {"/LIST", "the file is a list of scripts, one a line, each run with the output switch"},
    {"/OUTPUT=path", "folder (and base name) of the files written"},
    {"/RANGE=range", "build only the cards of the range, e.g. 1-10"},
    {"/DPI=n", "resolution of the cards"},
    {"/OVERSAMPLE=f", "draw the cards f times larger and reduce them"},
    {"/NAME=label", "name the image files after the label's value"},
    {"/PNGTRANS=#RRGGBB", "the colour that becomes transparent in PNG files"},
    {"/ID=text", "instance id of a copy started by the program itself"},
    {"/NOPDFDIAG", "no PDF dialogs"},
    {"/NOINISAVE", "do not write the window's settings at exit"},
    {"/HINTS", "outline every text and picture box on the cards, for checking a layout"},
    {"/AUTOMONO, /AUTOCOLOR, /AUTOINV", "append an automatic layout of the linked fields to the script"},
    {"/[label]=value", "give a label this value"},
    {"/(section)=ON|OFF", "switch a section of the script on or off"},
};

}  // namespace

QString UnknownSwitchMessage(const QString& argument) {
  return QStringLiteral("plyvane: unknown switch '") + argument + QStringLiteral("' (see plyvane --help)");
}

QString CommandLineHelp() {
  QString text = QStringLiteral(
      "Usage: plyvane [switch...] [script]\n"
      "Without an output switch the main window opens with the script; with one, the script\n"
      "is validated, built and written without a window. Switches ignore case.\n\n");
  int width = 0;
  for (const THelpRow& row : kHelpRows) width = std::max(width, int(qstrlen(row.Switch)));
  for (const THelpRow& row : kHelpRows) {
    text += QStringLiteral("  ") + QString::fromLatin1(row.Switch).leftJustified(width + 2) +
            QString::fromLatin1(row.Text) + QLatin1Char('\n');
  }
  text += QStringLiteral(
      "\nExit status:\n"
      "  0  the build was clean and every requested output was written\n"
      "  1  the script is missing or not valid, or the build did not complete\n"
      "  2  an output could not be written, a switch is unknown, or no display\n"
      "     can be reached for the window\n"
      "  3  the outputs were written, but validation logged error lines\n"
      "     (each also on standard error as \"deck.voz:4: error: ...\")\n"
      "\nThe manual: F1 in the window opens the page of the directive under the cursor or of a\n"
      "log line; the HTML manual is /usr/share/doc/plyvane/manual/index.html, and the guide's\n"
      "files are in /usr/share/doc/plyvane/guide/.\n");
  return text;
}

TEarlyOption EarlyOption(const QStringList& arguments, QString* unknown) {
  for (const QString& arg : arguments) {
    // "--" ends the options: what follows are file names.
    if (arg == QLatin1String("--")) break;
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) return TEarlyOption::Help;
    if (arg == QLatin1String("--version") || UpperCase(arg) == QLatin1String("/VERSION")) return TEarlyOption::Version;
    if (arg.startsWith(QLatin1String("--")) && !QFileInfo::exists(arg)) {
      if (unknown) *unknown = arg;
      return TEarlyOption::Unknown;
    }
  }
  return TEarlyOption::None;
}
