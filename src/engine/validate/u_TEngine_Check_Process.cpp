// Checks of the directives that run programs, fetch files, change folders
// or act on the editor: BATCH, BOOKMARK, BUTTON, DOWNLOAD, FOLDER, PLYVANE,
// LOG and SET. Validating a script someone else wrote must not harm the
// machine: batch files run only when the settings allow it, and downloads
// land outside the script's folder only when the user agrees.
#include <QDir>
#include <QFileInfo>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/validate/u_CheckFamilies.h"
#include "engine/validate/u_CheckSchema.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"

namespace {

// enable_batch: 0 never, 1 after the user agrees, 2 always; other values count as 0.
bool BatchPermitted(IBuildEvents& events, const QString& file) {
  switch (DMBase().EnableBatch) {
    case 1:
      return events.AskYesNo(QStringLiteral("Do you want to execute this batch? \n") + file);
    case 2:
      return true;
    default:
      return false;
  }
}

void CheckBatch(TDirectiveChecker& c) {
  if (!c.CountIs({1, 2})) return;
  const QString name = SanitizePath(c.Param(1));
  const QString file = FindExistingFile(c.Deck.WorkFolder, name);
  if (file.isEmpty() || !QFileInfo(file).isFile()) {
    c.ParamError(QStringLiteral("Batch file not found <"), name);
    return;
  }
  if (LowerCase(QFileInfo(file).suffix()) != QLatin1String("bat")) {
    c.ParamError(QStringLiteral("Only batch files are allowed <"), name);
    return;
  }
  QString flags = QStringLiteral("V");
  bool flagsValid = true;
  if (c.Count() == 2) {
    flagsValid = CharsAllowed(c.Param(2), QStringLiteral("VSCE"), false);
    if (flagsValid) flags = UpperCase(c.Param(2));
  }
  // The question comes before the flags are judged, as the user reads the
  // file name first; wrong flags refuse the batch whatever the answer.
  const bool permitted = BatchPermitted(c.Run.Engine.BuildEvents(), file);
  if (!flagsValid) {
    c.ChoiceError(QStringLiteral("Invalid BATCH flags <"), c.Param(2), QStringLiteral("V/S/C/E"));
    return;
  }
  if (!permitted) return;
  c.Deck.AddBatch(file, flags);
  if (flags.contains(u'V')) c.Deck.RunBatchCommand(file, 0);
}

void CheckBookmark(TDirectiveChecker& c) {
  if (!c.CountIs({1, 2})) return;
  int number = -1;
  if (!TryStrToInt(c.Param(1).trimmed(), number) || number < 0 || number > 9) {
    c.ParamError(QStringLiteral("Invalid bookmark <"), c.Param(1));
    return;
  }
  int offset = 0;
  if (c.Count() == 2 && !TryStrToInt(c.Param(2).trimmed(), offset)) offset = 0;
  bool isLine = false;
  const int origin = c.Origin.toInt(&isLine);
  if (!isLine) return;
  c.Run.Ui().SetBookmark(number, origin + offset, 1);
}

void CheckButton(TDirectiveChecker& c) {
  if (!c.CountIs({7})) return;
  WarnZeroSize(c, c.Param(2), c.Param(3), c.Param(4), c.Param(5));
  c.CountRange(c.Param(1));
  for (int n = 2; n <= 6; ++n)
    if (!IsPercentSeqValue(c.Param(n))) c.ParamError(QStringLiteral("Invalid expression <"), c.Param(n));
  if (!CharsAllowed(c.Param(7), QStringLiteral("IOG"), true))
    c.ChoiceError(QStringLiteral("Invalid BUTTON flags <"), c.Param(7), QStringLiteral("I/O/G"));
}

// Label functions replaced by their results, then the quotes taken off.
QString DownloadText(TDirectiveChecker& c, const QString& text) {
  QString s = CallsLabelFunction(text, false) ? c.Run.Engine.ExpandFunctions(c.Deck.OwnLine(), text) : text;
  if (IsQuoted(s)) s = StripQuotes(s);
  return s;
}

QString AfterLastSlash(const QString& url) {
  return url.mid(url.lastIndexOf(u'/') + 1);
}

void Download(TDirectiveChecker& c, const QString& url, const QString& name) {
  DownloadIfMissing(c.Run, DownloadText(c, url), DownloadText(c, name), c.Line);
}

void CheckDownload(TDirectiveChecker& c) {
  if (!c.CountIs({1, 2})) return;
  const QString first = c.Param(1);
  if (!first.contains(u'|')) {
    Download(c, first, c.Count() == 2 ? c.Param(2) : AfterLastSlash(first));
    return;
  }
  const TStringListD urls = SplitSequence(first);
  const TStringListD names = c.Count() == 2 ? SplitSequence(c.Param(2)) : TStringListD();
  const QChar mark = DMBase().CardNumberMark;
  TarCounters counters = c.Deck.Values().Counters;
  for (int i = 1; i <= urls.Count(); ++i) {
    const QString& url = urls[i - 1];
    QString name = names.Count() > 0 ? names[(i - 1) % names.Count()] : AfterLastSlash(url);
    const QString number = QString::number(i);
    name.replace(u'{', number).replace(mark, number).replace(u'}', number);
    name = SubstituteLabels(name, counters, &c.Deck.Labels(), false);
    Download(c, url, name);
  }
}

// The working folder changes for this deck only: the process's current
// folder stays, since decks of other tabs and copies share it.
void CheckFolderParam(TDirectiveChecker& c) {
  if (!c.CountIs({1})) return;
  const QString written = c.Param(1);
  const QString folder = FindFolder(c.Deck.WorkFolder, written);
  // The build does at this line what the check did, whatever folder it is in.
  c.Deck.SetLineFolder(c.Line, folder);
  if (folder.isEmpty()) {
    c.Error(QStringLiteral("Folder not found: ") + written);
    return;
  }
  c.Deck.SetWorkFolder(IncludeTrailingSlash(folder));
}

bool IsDotNumber(const QString& text) {
  bool ok = false;
  text.trimmed().toDouble(&ok);
  return ok;
}

void CheckPlyvane(TDirectiveChecker& c) {
  if (!c.CountBetween(1, 9)) return;
  if (!IsBraced(c.Param(1))) {
    QString name = c.Param(1).trimmed();
    name.remove(u'*');
    name = SanitizePath(name);
    const QString file = FindExistingFile(c.Deck.WorkFolder, name);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
      c.Error(QStringLiteral("Plyvane script not found: ") + name);
    } else if (QFileInfo(name).fileName() == QFileInfo(c.Deck.FileName).fileName()) {
      // A script never runs itself, nor one of its own file name elsewhere.
      c.Run.AddAtLine(QStringLiteral("Warning: PLYVANE <") + name +
                          QStringLiteral("> has the file name of the script itself: it is not run"),
                      c.Line);
    }
  }
  if (c.Count() >= 2 && !c.Param(2).isEmpty()) {
    static const QStringList kOutputs = {"BMP", "JPG", "PNG", "GIF", "GIFA", "TIF", "PDF"};
    if (!kOutputs.contains(UpperCase(c.Param(2).trimmed())))
      c.ChoiceError(QStringLiteral("Invalid output <"), c.Param(2), kOutputs.join(u'/'));
  }
  int dpi = 0;
  if (c.Count() >= 4 && !c.Param(4).isEmpty() && !TryStrToInt(c.Param(4).trimmed(), dpi))
    c.Error(QStringLiteral("Invalid DPI value: ") + c.Param(4));
  if (c.Count() >= 5 && !c.Param(5).isEmpty() && !IsDotNumber(c.Param(5)))
    c.Error(QStringLiteral("Invalid oversample value: ") + c.Param(5));
  for (int n : {6, 9})
    if (c.Count() >= n && (n == 6 || c.Count() == 9) && !IsValidRange(c.Param(n).trimmed()))
      c.Error(QStringLiteral("Wrong range: ") + c.Param(n));
}

void CheckLog(TDirectiveChecker& c) {
  if (!c.CountIs({2, 3})) return;
  c.CountRange(c.Param(1));
}

void CheckSet(TDirectiveChecker& c) {
  if (!c.CountIs({3})) return;
  c.CountRange(c.Param(1));
  // A label needs a name: "[]" is none a line can read.
  QString name = c.Param(2).trimmed();
  if (name.size() >= 2 && name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2).trimmed();
  if (name.isEmpty()) c.ParamError(QStringLiteral("Invalid label name <"), c.Param(2));
}

}  // namespace

void RegisterProcessChecks(TDirectiveChecks& checks) {
  checks.Register("BATCH", &CheckBatch);
  checks.Register("BOOKMARK", &CheckBookmark);
  checks.Register("BUTTON", &CheckButton);
  checks.Register("DOWNLOAD", &CheckDownload);
  checks.Register("FOLDER", &CheckFolderParam);
  checks.Register("PLYVANE", &CheckPlyvane);
  checks.Register("LOG", &CheckLog);
  checks.Register("SET", &CheckSet);
}
