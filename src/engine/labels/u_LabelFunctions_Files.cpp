// Label functions that reach outside the script: folders, text files,
// pictures, workbooks, PDFs, the clock, and pictures made by a copy of this
// program from another script.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "deck/u_OutputRequests.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/labels/u_LabelFunctions_Deck.h"
#include "engine/labels/u_LabelFunctions_Values.h"
#include "engine/textimage/image/u_VectorReaders.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_CopyBudget.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_FileRead.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Picture.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Paths.h"
#include "foundation/u_Random.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"
#include "linkdata/u_DMExcelOEX.h"
#include "linkdata/u_LinkPass.h"
#include "linkdata/u_TWorkbook.h"
#include "platform/ImageCodecs.h"
#include "platform/u_MaskMatch.h"

using namespace valuefn;

namespace {

// Folders are listed this deep at most, and a listing stops at this many
// files, so that a folder tree of any size answers in bounded time.
constexpr int kMaxFolderDepth = 32;
constexpr int kMaxFolders = 10000;

bool HasWildcard(const QString& text) {
  return text.contains(u'*') || text.contains(u'?');
}

// A folder of the script's: relative to the working folder, and found
// again when only its letter case differs.
QString ResolveFolder(const TDeck& deck, const QString& folder) {
  if (folder.isEmpty()) return deck.WorkFolder.isEmpty() ? QDir::currentPath() : deck.WorkFolder;
  return ResolveFileName(deck.WorkFolder, folder);
}

// Folder patterns ending in "." match names without a dot ("*." is every
// name without an extension).
bool SubfolderMatches(const QString& name, const QString& pattern) {
  if (pattern.endsWith(u'.') && !name.contains(u'.')) return MatchesMask(name, pattern.chopped(1));
  return MatchesMask(name, pattern);
}

struct TFolderListing {
  QStringList Files;
  int Folders = 0;
  bool Full = false;
};

// The files of the folder (the name as the script wrote it, ending in "/"
// unless empty) that match the patterns, the files of its subfolders first.
// Subfolders are those the subfolder pattern matches; links to folders are
// not followed, so a link back up the tree cannot make the listing endless.
void ListFolderFiles(const TDeck& deck, const QString& folder, const QString& subPattern, const QStringList& patterns,
                     int depth, TFolderListing& out) {
  if (depth > kMaxFolderDepth || out.Full) return;
  if (++out.Folders > kMaxFolders) {
    out.Full = true;
    return;
  }
  const QString path = ResolveFolder(deck, folder);
  if (path.isEmpty()) return;
  const QDir dir(path);
  if (!dir.exists()) return;
  const QStringList subfolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
  for (const QString& sub : subfolders) {
    if (!SubfolderMatches(sub, subPattern)) continue;
    ListFolderFiles(deck, folder + sub + u'/', QStringLiteral("*."), patterns, depth + 1, out);
  }
  const QStringList files = dir.entryList(QDir::Files, QDir::Name);
  for (const QString& pattern : patterns) {
    for (const QString& file : files) {
      if (!MatchesMask(file, pattern)) continue;
      if (out.Files.size() >= MaxResultItems()) {
        out.Full = true;
        return;
      }
      out.Files << folder + file;
    }
  }
}

// A folder text and its patterns: a folder text with "*" or "?" is itself
// the pattern of the subfolders searched; "*." matches names without a dot.
void ListFolder(const TDeck& deck, QString folder, const QString& patternText, TFolderListing& out) {
  folder = NormalizeSeparators(folder.trimmed());
  if (IsDriveLetterPath(folder)) return;
  QString subPattern = QStringLiteral("*.");
  if (HasWildcard(folder)) {
    subPattern = ExtractFileName(folder);
    folder = ExtractFilePath(folder);
  } else if (!folder.isEmpty()) {
    folder = IncludeTrailingSlash(folder);
  }
  QStringList patterns;
  for (const QString& e : Items(patternText)) patterns << (HasWildcard(e) ? e : QStringLiteral("*.") + e);
  ListFolderFiles(deck, folder, subPattern, patterns, 0, out);
}

// A text file's lines joined by the separator, with the characters that
// would split a parameter written as codes, in double quotes; false with the
// reason the file cannot be read (too large, not a regular file...).
bool ReadFileText(const QString& file, const QString& separator, QString& text, QString& problem) {
  QByteArray bytes;
  if (!ReadOutsideFile(file, MaxFileReadBytes, bytes, &problem)) return false;
  QString content = DecodeText(bytes);
  content.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
  QStringList lines = content.split(u'\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  for (QString& line : lines) line = EscapeCharCodes(line, QStringLiteral("\",;"));
  text = u'"' + lines.join(separator) + u'"';
  return true;
}

// The modification time of a file as digits (milliseconds last); empty for
// a missing file.
QString FileStampText(const QString& file) {
  const QFileInfo info(file);
  if (file.isEmpty() || !info.exists()) return QString();
  const QDateTime t = info.lastModified();
  return t.toString(QStringLiteral("yyyyMMddhhmmss")) +
         QStringLiteral("%1").arg(t.time().msec(), 4, 10, QLatin1Char('0'));
}

QString RandomLetters(int count) {
  QString s;
  for (int i = 0; i < count; ++i) s += QChar(u'a' + ProgramRandom().Random(26));
  return s;
}

// A label item as one field of a CSV row. An item the script wrote in double
// quotes stands for what they hold. A field with a blank, a comma, a
// semicolon, a double quote or a line break is written in double quotes, its
// own double quotes doubled, so that a CSV reader, LINK among them, reads the
// item back whole; the workbook writer splits the rows the same way.
QString CsvField(const QString& item) {
  const QString value = IsQuoted(item) ? item.mid(1, item.size() - 2) : item;
  const bool quote = std::any_of(value.begin(), value.end(),
                                 [](QChar c) { return c.unicode() <= 32 || c == u',' || c == u';' || c == u'"'; });
  if (!quote) return value;
  return u'"' + QString(value).replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
}

// A label's items as SAVELABEL writes them, each a CSV field.
QStringList LabelItems(const TLineContext& ctx, const QString& name) {
  const QString key = UpperCase(AddSquareBrackets(name.trimmed()));
  if (!ctx.HasLabel(key)) return {};
  QStringList items = Items(ctx.GetLabelValue(key));
  for (QString& item : items) item = CsvField(item);
  return items;
}

bool WriteTextRows(const QStringList& rows, const QString& file) {
  QByteArray bytes = rows.join(u'\n').toUtf8();
  if (!rows.isEmpty()) bytes += '\n';
  return WriteFileAtomic(file, bytes);
}

// The output requests a label function adds to: the build's own while a
// build runs, else those of the deck's validation.
TOutputRequests& LabelOutputRequests(TEngine& engine, TDeck& deck) {
  TOutputRequests* building = deck.Status().Building() ? engine.BuildRun().Requests.get() : nullptr;
  return building ? *building : deck.OutputRequests();
}

}  // namespace

// ---------------------------------------------------------------------------

QString FunctionDirFiles(TEngine&, TLineContext& ctx, const TFunctionArgs& args) {
  TDeck& deck = ctx.Deck();
  const QStringList folders = Items(NormalizeSeparators(Arg(args, 0)));
  const QStringList extensions = Items(Arg(args, 1));
  TFolderListing out;
  for (qsizetype i = 0; i < folders.size() && !out.Full; ++i) {
    const QString& folder = folders[i];
    if (HasArg(args, 1)) {
      // One folder takes every extension; several take one each, in turn.
      ListFolder(deck, folder, folders.size() == 1 ? Arg(args, 1) : Cyclic(extensions, i), out);
    } else if (HasWildcard(ExtractFileName(folder))) {
      ListFolder(deck, ExtractFilePath(folder), ExtractFileName(folder), out);
    } else {
      ListFolder(deck, folder, QStringLiteral("*"), out);
    }
  }
  // "[" and "]" in file names would read as label references.
  return EscapeCharCodes(JoinItems(out.Files), QStringLiteral("[]"));
}

QString FunctionFileRead(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args) {
  TDeck& deck = ctx.Deck();
  const QString separator = IsQuoted(Arg(args, 1)) ? StripQuotes(Arg(args, 1)) : Arg(args, 1);
  QStringList texts;
  for (const QString& element : Items(Arg(args, 0))) {
    const QString name = NormalizeSeparators(SanitizePath(element.trimmed()));
    QString found = FindExistingFile(deck.WorkFolder, name);
    if (found.isEmpty() && !deck.ZipFolder.isEmpty()) found = FindExistingFile(deck.ZipFolder, ExtractFileName(name));
    if (found.isEmpty()) found = FindExistingFile(deck.WorkFolder, ExtractFileName(name));
    QString text, problem;
    // A folder of that name is no file to read: it is reported as not found.
    if (!found.isEmpty() && QFileInfo(found).isDir()) found.clear();
    if (!found.isEmpty() && ReadFileText(found, separator, text, problem)) {
      texts << text;
    } else if (!found.isEmpty()) {
      // The file is there: the message says why it was not read.
      engine.LogLine(QStringLiteral("Cannot read the file <") + name + QStringLiteral(">: ") + problem);
      engine.SetValid(false);
      texts << ArgsRunTogether(args);
    } else if (name.contains(u'{') && name.contains(u'}')) {
      // An expression not expanded yet: it names its file during the build.
      texts << QString();
    } else {
      engine.LogLine(QStringLiteral("File not found <") + name + u'>');
      engine.SetValid(false);
      texts << ArgsRunTogether(args);
    }
  }
  return JoinItems(texts);
}

QString FunctionInfo(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args) {
  TDeck& deck = ctx.Deck();
  const QString flags = UpperCase(Arg(args, 0));
  const QFileInfo script(deck.FileName);
  const QDateTime now = QDateTime::currentDateTime();
  QString out;
  for (const QChar f : flags) {
    switch (f.unicode()) {
      case 'S':
        out += script.completeBaseName();
        break;
      case 'F':
        out += deck.FileName;
        break;
      case 'P':
        out += IncludeTrailingSlash(QFileInfo(ExeFileName()).absolutePath());
        break;
      case 'C':
        out += QString::number(ctx.Values().Counters.CardNumber);
        break;
      case 'N':
        out += QString::number(deck.Script.CardsCount);
        break;
      case 'R':
        out += QStringLiteral("1-") + QString::number(deck.Script.CardsCount);
        break;
      case 'W':
        out += FloatToStrG(FromCentimeters(deck.DeckUnit(), deck.Geometry.CardWidth));
        break;
      case 'H':
        out += FloatToStrG(FromCentimeters(deck.DeckUnit(), deck.Geometry.CardHeight));
        break;
      case 'D':
        out += QString::number(deck.Geometry.Dpi);
        break;
      case 'U':
        out += deck.UnitName();
        break;
      case 'Y':
        out += DatePart(1);
        break;
      case 'M':
        out += DatePart(2);
        break;
      case 'A':
        out += DatePart(3);
        break;
      case 'O':
        out += TimePart(1);
        break;
      case 'I':
        out += TimePart(2);
        break;
      case 'E':
        out += TimePart(3);
        break;
      case 'X': {
        // The local date and time counted as if it were UTC.
        const QDateTime local(now.date(), now.time(), Qt::UTC);
        out += QString::number(local.toSecsSinceEpoch());
        break;
      }
      case 'L':
        out += QString::number(engine.BuildEvents().BuildsSinceStart());
        break;
      case 'G':
        out += QString::number(engine.BuildEvents().BuildsOfAllRuns());
        break;
      case 'B':
        out += QString::number(engine.BuildEvents().SectionLoopNumber());
        break;
      default:
        out += f;
        break;
    }
  }
  return out;
}

QString FunctionInfoFile(TEngine&, TLineContext& ctx, const TFunctionArgs& args) {
  TDeck& deck = ctx.Deck();
  const QString flags = UpperCase(Arg(args, 0));
  QStringList out;
  for (const QString& name : Items(Arg(args, 1))) {
    const QString file = FindExistingFile(deck.WorkFolder, name.trimmed());
    const bool exists = !file.isEmpty() && QFileInfo(file).isFile();
    const QSize size = exists ? GetImageFileSize(file) : QSize(0, 0);
    QString text;
    for (const QChar f : flags) {
      if (f == u'E')
        text += exists ? u'1' : u'0';
      else if (f == u'W')
        text += QString::number(size.width());
      else if (f == u'H')
        text += QString::number(size.height());
      else
        text += f;
    }
    out << text;
  }
  return JoinItems(out);
}

QString FunctionInfoFields(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args) {
  TDeck& deck = ctx.Deck();
  TStringList names;
  for (int i = 0; i < args.Items.Count(); ++i) {
    for (const QString& item : Items(args.Items[i])) {
      const qsizetype bang = item.indexOf(u'!');
      const QString file = bang < 0 ? item : item.left(bang);
      const QString sheet = bang < 0 ? QString() : item.mid(bang + 1);
      const QString found = FindExistingFile(deck.WorkFolder, file.trimmed());
      QString error;
      if (!found.isEmpty()) ReadLinkHeader(deck, found, sheet, names, &error);
      if (!error.isEmpty())
        engine.LogLine(QStringLiteral("Unable to read linked file <") + found + QStringLiteral(">: ") + error);
    }
  }
  return JoinItems(names.ToQStringList());
}

QString FunctionInfoSheets(TEngine&, TLineContext& ctx, const TFunctionArgs& args) {
  TDeck& deck = ctx.Deck();
  const QString name = Arg(args, 0).trimmed();
  const QString file = FindExistingFile(deck.WorkFolder, name);
  if (file.isEmpty() || !QFileInfo(file).isFile()) return QString();
  TWorkbook book;
  if (!LoadWorkbook(file, book)) return QString();
  QStringList out;
  for (const TSheet& sheet : book.Sheets) out << name + u'!' + sheet.Name;
  return JoinItems(out);
}

QString FunctionSaveLabel(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args) {
  TDeck& deck = ctx.Deck();
  const QString given = Arg(args, 0);
  const QString file = ResolveFileName(deck.WorkFolder, given.trimmed());
  if (file.isEmpty()) {
    engine.LogLine(QStringLiteral("Unable to write <") + given + u'>');
    return given;
  }
  QStringList rows;
  for (int c = 1; c < args.Items.Count(); ++c) {
    const QStringList items = LabelItems(ctx, args.Items[c]);
    if (items.isEmpty()) continue;
    if (rows.isEmpty()) {
      rows = items;
      continue;
    }
    const QStringList before = rows;
    const qsizetype existing = rows.size();
    if (items.size() > MaxResultItems()) return TooLarge(engine, "SAVELABEL", args);
    for (qsizetype r = 0; r < items.size(); ++r) {
      if (r < existing)
        rows[r] += u',' + items[r];
      else
        rows << before[r % existing] + u',' + items[r];
    }
    // A shorter column is repeated down the rows it does not reach.
    for (qsizetype r = items.size(); r < existing; ++r) rows[r] += u',' + Cyclic(items, r);
  }
  const QString deckFolder = deck.FileName.isEmpty() ? deck.WorkFolder : ExtractFilePath(deck.FileName);
  if (!rows.isEmpty() && !MayWriteOutsideFolder(file, deckFolder, QStringLiteral("SAVELABEL"))) {
    engine.LogLine(QStringLiteral("SAVELABEL refused: <") + file +
                   QStringLiteral("> lies outside the folder of the script"));
    return given;
  }
  // The line's reference now: a deferred write reports on the line that asked for it.
  const QString origin = engine.EngineText();
  TLog* log = engine.Log();
  auto write = [rows, file, origin, log]() {
    // A slip such as a file name in place of the first label must not empty
    // the file: with nothing to write, nothing is written.
    if (rows.isEmpty()) {
      if (log)
        log->AddLineMessage(QStringLiteral("SAVELABEL: no label to write, <") + file + QStringLiteral("> not written"),
                            origin);
      return;
    }
    QString error = OutputRefusal(file);
    if (error.isEmpty()) {
      QDir().mkpath(QFileInfo(file).absolutePath());
      const QString lower = file.toLower();
      const bool written = lower.endsWith(QLatin1String(".xls")) || lower.endsWith(QLatin1String(".xlsx"))
                               ? TDMExcelOEX::WriteRows(rows, file, false, QStringLiteral("SAVELABEL"), &error)
                               : WriteTextRows(rows, file);
      if (written) {
        if (log) log->Add(OutputSaved(file));
        return;
      }
      if (error.isEmpty()) error = QStringLiteral("Unable to write <") + file + u'>';
    }
    NoteOutputFailed();
    if (log) log->AddLineMessage(QStringLiteral("SAVELABEL: ") + error, origin);
  };
  // Validating a script writes nothing: the file is written when the valid
  // script is built, as the line's last round of labels gave it (an earlier
  // round may not have known the labels yet).
  if (deck.Status().Building())
    write();
  else
    DeferLatestOutput(QStringLiteral("SAVELABEL\n") + file + u'\n' + origin, write);
  return given;
}

QString FunctionPdfMerge(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args) {
  TDeck& deck = ctx.Deck();
  auto substituted = [&](int i, bool codes) {
    return SubstituteLabels(Arg(args, i), ctx.Values().Counters, &ctx.Labels(), codes);
  };
  const QString result = substituted(0, true);
  if (StripQuotes(result).trimmed().isEmpty()) {
    engine.LogLine(QStringLiteral("PDFMERGE: missing filename (parameter 1)"));
    return result;
  }
  TOutputRequests& requests = LabelOutputRequests(engine, deck);
  requests.AddMergePdf(result, substituted(1, true), substituted(2, true), substituted(3, false));
  // The merge is written after the build: its messages name the line that holds the function.
  requests.NoteOutputOrigin(TOutputRequests::OutputKey("MERGEPDF", result), engine.EngineText());
  return result;
}

QString FunctionPdfModule(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args) {
  TDeck& deck = ctx.Deck();
  auto substituted = [&](int i) { return SubstituteLabels(Arg(args, i), ctx.Values().Counters, &ctx.Labels(), true); };
  // A position or size is a plain number of the deck's unit; another text
  // (a per cent, a unit, an expression) is reported and the field left out.
  bool placed = true;
  auto screenPixels = [&](int i) {
    const std::optional<double> pixels = TOutputRequests::ModulePdfPixels(deck.DeckUnit(), Arg(args, i));
    if (!pixels) {
      engine.LogLine(QStringLiteral("Invalid number <") + Arg(args, i) + u'>');
      placed = false;
    }
    return pixels.value_or(0);
  };
  auto choice = [&](int i, const QStringList& words, const QString& head, const QString& listed) {
    const QString value = UpperCase(Arg(args, i));
    if (!HasArg(args, i)) return 0;
    const int at = int(words.indexOf(value));
    if (at >= 0) return at;
    engine.LogLine(head + value + QStringLiteral(">, only ") + listed + QStringLiteral(" are accepted"));
    return 0;
  };
  TModulePDF field;
  field.Result = substituted(0);
  field.Source = substituted(1);
  field.Page = StrToIntDef(substituted(2), 1);
  field.X = screenPixels(3);
  field.Y = screenPixels(4);
  field.Width = screenPixels(5);
  field.Height = screenPixels(6);
  field.Text = substituted(7);
  static const QStringList alignments = {"LEFT", "CENTER", "RIGHT"};
  field.Alignment = alignments[choice(8, alignments, QStringLiteral("Invalid alignment <"), "LEFT/CENTER/RIGHT")];
  static const QStringList switches = {"OFF", "ON"};
  const QString switchHead = QStringLiteral("Invalid MODULEPDF switch value <");
  field.Multiline = choice(9, switches, switchHead, QStringLiteral("ON/OFF")) == 1;
  field.Transparent = choice(10, switches, switchHead, QStringLiteral("ON/OFF")) == 1;
  field.Type = choice(11, {"TEXT", "CHECKBOX"}, QStringLiteral("Invalid type <"), QStringLiteral("TEXT/CHECKBOX"));
  field.FontName = deck.Script.LastFontName;
  field.FontSize = deck.Script.LastFontSize;
  field.FontColor = deck.Script.LastFontColor;
  field.BackColor = deck.Script.LastFontBackColor;
  if (!placed) return field.Result;
  TOutputRequests& requests = LabelOutputRequests(engine, deck);
  requests.AddModulePdf(field);
  requests.NoteOutputOrigin(TOutputRequests::OutputKey("MODULEPDF", field.Result + u'|' + field.Source),
                            engine.EngineText());
  return field.Result;
}

int PdfPageCount(const QString& file, TEngine* engine) {
  if (file.isEmpty() || !QFileInfo(file).isFile()) return 0;
  QString error;
  const int pages = PdfFilePageCount(file, &error);
  if (!error.isEmpty() && engine) engine->LogLine(error);
  return pages;
}

QString FunctionPdfPages(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args) {
  TDeck& deck = ctx.Deck();
  const QString file = FindExistingFile(deck.WorkFolder, Arg(args, 0).trimmed());
  return QString::number(PdfPageCount(file, &engine));
}

namespace {

// Runs a copy of the program on `script` (the IMAGECREATE arguments after the
// first in `params`) and puts the picture of its card 1 at `image`. False,
// with the reason said through `say`, when no picture was made.
bool MakeCreatedImage(const QString& given, const QString& script, const QString& folder, const QStringList& params,
                      const QString& image, const std::function<void(const QString&)>& say) {
  // Scripts that make pictures of scripts that make pictures: the depth of
  // copies is bounded as for PLYVANE.
  if (!MayStartPlyvaneCopy() || !TakePlyvaneCopies(1)) {
    say(QStringLiteral("IMAGECREATE: too many nested copies, <") + given + QStringLiteral("> not run"));
    return false;
  }
  // The copy of the script stays beside it for the time of the run, so that
  // its relative file names still hold.
  const QString tempScript = folder + RandomLetters(16) + QStringLiteral(".txt");
  QFile::remove(tempScript);
  if (!QFile::copy(script, tempScript)) {
    say(QStringLiteral("Unable to write <") + tempScript + u'>');
    return false;
  }
  // The copy writes into a folder of its own, whatever it names its files.
  QTemporaryDir outFolder(OwnedTempTemplate(TempFolder(), QStringLiteral("imagecreate")));
  TCommand command;
  command.Program = ExeFileName();
  command.Arguments = {tempScript, QStringLiteral("/CREATEPNG"), QStringLiteral("/RANGE=1-1"),
                       QStringLiteral("/OUTPUT=") + outFolder.path() + u'/'};
  for (int i = 0; i < params.size(); ++i) {
    const QString& p = params[i];
    if (UpperCase(p).startsWith(QLatin1String("PNGTRANS=")))
      command.Arguments << QStringLiteral("/PNGTRANS=") + p.mid(9);
    else
      command.Arguments << QStringLiteral("/[PARAM%1]=").arg(i + 1) + p;
  }
  command.WorkFolder = folder;
  command.HasEnvironment = true;
  command.Environment = PlyvaneCopyEnvironment();
  const TExecResult run = RunProgram(command, MaxProgramCopyMs);
  QFile::remove(tempScript);
  if (run.TimedOut) say(QStringLiteral("IMAGECREATE: <") + given + QStringLiteral("> ran past the time limit"));

  const QStringList written = QDir(outFolder.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
  QFile::remove(image);
  if (written.isEmpty() || !QFile::rename(QDir(outFolder.path()).filePath(written[0]), image)) {
    if (written.isEmpty() || !QFile::copy(QDir(outFolder.path()).filePath(written[0]), image)) {
      say(QStringLiteral("IMAGECREATE: no picture was made from <") + given + u'>');
      return false;
    }
  }
  return true;
}

}  // namespace

QString FunctionImageCreate(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args) {
  TDeck& deck = ctx.Deck();
  const QString given = Arg(args, 0).trimmed();
  const QString script = FindExistingFile(deck.WorkFolder, given);
  QString key = given + FileStampText(script);
  QStringList params;
  for (int i = 1; i < args.Items.Count(); ++i) {
    key += u'|' + args.Items[i];
    params << args.Items[i];
  }
  // A picture removed at the end of an earlier build is made again.
  if (deck.HasCreatedImage(key) && QFileInfo::exists(deck.FindCreatedImage(key))) return deck.FindCreatedImage(key);
  if (script.isEmpty() || !QFileInfo(script).isFile()) {
    engine.LogLine(QStringLiteral("File not found <") + given + u'>');
    engine.SetValid(false);
    return QString();
  }
  const QString folder = ExtractFilePath(NormalizeSeparators(given)).isEmpty()
                             ? IncludeTrailingSlash(ResolveFolder(deck, QString()))
                             : IncludeTrailingSlash(QFileInfo(script).absolutePath());
  // The picture's name is known at once; the picture goes to the temporary
  // folder, which the end of the build clears.
  QString image = deck.FindCreatedImage(key);
  if (image.isEmpty()) {
    const QString temp = TempFolder();
    if (temp.isEmpty()) {
      engine.LogLine(QStringLiteral("Unable to create a temporary folder for <") + given + u'>');
      return QString();
    }
    image = temp + QStringLiteral("imagecreate") + OwnerTag() + RandomLetters(16) + QStringLiteral("_1.png");
  }
  NoteRunTemporary(image);
  deck.AddCreatedImage(key, image);
  // Validation starts no program: the copy runs when the valid script's
  // build starts (a copy of a threaded build makes its pictures itself).
  if (!deck.Status().Building() && !IsPartBuildCopy()) {
    const QString origin = engine.EngineText();
    TLog* log = engine.Log();
    DeferOutput(QStringLiteral("IMAGECREATE\n") + key, [=]() {
      const auto say = [&](const QString& message) {
        if (log) log->AddLineMessage(message, origin);
      };
      if (!MakeCreatedImage(given, script, folder, params, image, say)) NoteOutputFailed();
    });
    return image;
  }
  if (!MakeCreatedImage(given, script, folder, params, image, [&](const QString& m) { engine.LogLine(m); })) {
    // A name without a picture would only become a placeholder picture
    // later; the script is in error, and the next run tries again.
    engine.SetValid(false);
    return QString();
  }
  return image;
}
