// The link pass: the line loop, LINK lines with their files, online sheets
// and inline blocks, SEQUENCE blocks and IMAGEENC blocks.

#include "linkdata/u_LinkPass.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "deck/u_OutputRequests.h"
#include "deck/u_TDeck.h"
#include "foundation/IUiHost.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Download.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Checksum.h"
#include "foundation/u_Function_Files.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "linkdata/u_LinkPassRun_p.h"

namespace {

// Shared by the passes that were given no host, so that Host() can return a reference and the run
// need not test for null.
ILinkHost& NoLinkHost() {
  static ILinkHost host;
  return host;
}

// Files IMAGEENC blocks wrote in this run of the program: only these may be
// written again, so that a script cannot replace a file it did not make.
QSet<QString>& ImageEncFiles() {
  // Holds full paths and lives as long as the program, beyond a single pass or run object; entries
  // are only added.
  static QSet<QString> files;
  return files;
}

// A brace-substituted file name that keeps producing braces stops here.
constexpr int kMaxFileNameSubstitutions = 16;

// The first label in square brackets of a name ("[FILE]"), or the whole
// name when its brackets make no pair.
QString BracketedLabelIn(const QString& name) {
  const qsizetype open = name.indexOf(QLatin1Char('['));
  // The closing bracket is looked for after the opening one: "data[FILE]x" gives "[FILE]", while
  // "]a[" comes back whole.
  const qsizetype close = open >= 0 ? name.indexOf(QLatin1Char(']'), open + 1) : -1;
  return close > open ? name.mid(open, close - open + 1) : name;
}

}  // namespace

ILinkHost& TLinkPass::Host() const {
  return host_ ? *host_ : NoLinkHost();
}

// Runs one pass over the deck's lines. Each call makes a new TLinkPassRun, so labels and options
// kept in the run do not carry over; what must survive from step 1 to step 2 stands in the deck or
// in failedDownloads_, which the run holds by reference.
bool TLinkPass::Run(TDeck& deck, ILinkValidation& validation, int step, bool reset, int& cardCount) {
  cardCount = 0;
  validation.SetStatus(step == 1 ? QStringLiteral("Validating links (step 1)...")
                                 : QStringLiteral("Validating links (step 2)..."));
  // Without a reset the list of failed downloads stays, so a sheet refused or not found in one
  // pass is not asked for again in the next.
  if (reset) {
    deck.ResetLinkOptions();
    deck.Script.LabelMerge = false;
    deck.ClearFileStamps();
    Host().SetLinkTimer(false);
    failedDownloads_.clear();
  }
  TLinkPassRun pass(Host(), deck, validation, step, failedDownloads_);
  return pass.Execute(cardCount);
}

bool TLinkPass::CreateSpreadsheetTemplate(const QString& file, const QString& sheet, const QString& header) {
  return TDMExcelOEX::CreateTemplate(file, sheet, header.isEmpty() ? QStringLiteral("Field1,Field2,Field3") : header);
}

QString OnlineSheetUrl(const QString& key) {
  const QString templ =
      ReadIniString(SettingsFileName(), QStringLiteral("main"), QStringLiteral("sheet_url"), QString());
  // Encoded before it is put into the address, so a key that holds "/" or "&" stays one piece of
  // it.
  const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(key));
  if (templ.isEmpty()) return OnlineSheetExportUrl(encoded) + QStringLiteral("&exportFormat=xlsx");
  return ReplaceText(templ, QStringLiteral("#KEY#"), encoded);
}

// ---- the run ----

TLinkPassRun::TLinkPassRun(ILinkHost& host, TDeck& deck, ILinkValidation& validation, int step,
                           QStringList& failedDownloads)
    : host_(host),
      validation_(validation),
      failedDownloads_(failedDownloads),
      deck_(deck),
      step_(step),
      lines_(deck.Lines),
      origins_(deck.LineOrigins) {
  // Set before any line is read, so that even the first LINK line can use them. The names are
  // stored in upper case because Execute looks labels up by its upper-case keywords; if the lists
  // differ in length, the surplus is ignored.
  const TProgramRun& given = ProgramRunState();
  for (int i = 0; i < given.LabelOverrideNames.Count() && i < given.LabelOverrideValues.Count(); ++i)
    SetLabel(UpperCase(given.LabelOverrideNames[i]), given.LabelOverrideValues[i]);
}

const QString& TLinkPassRun::LineText(int i) const {
  return lines_[i];
}

void TLinkPassRun::Copy(int i) {
  // The two output lists must grow together, since line i of the one takes its origin from entry i
  // of the other. A line without a known origin gets an empty one.
  out_.Add(lines_[i]);
  outOrigins_.Add(i < origins_.Count() ? origins_[i] : QString());
}

void TLinkPassRun::CopyRange(int first, int last) {
  for (int i = first; i <= last && i < lines_.Count(); ++i) Copy(i);
}

// Finds the first later line that is the closing keyword alone, blanks and case ignored. Blocks do
// not nest. The result is -1 when there is none, which the block handlers turn into "up to the
// last line".
int TLinkPassRun::FindClosing(int from, const char* closing) const {
  for (int j = from + 1; j < lines_.Count(); ++j)
    if (SameText(Trim(lines_[j]), QLatin1String(closing))) return j;
  return -1;
}

// Only reports: success_ stays as it is, so a caller whose failure must end the validation clears
// it as well.
void TLinkPassRun::Fail(const QString& message, int i) {
  validation_.Fail(message, i);
}

void TLinkPassRun::Error(const QString& message, int i) {
  validation_.Error(message, i);
}

bool TLinkPassRun::WrongDirective(const QString& keyword, int i) {
  validation_.WrongDirective(keyword, LineText(i), i);
  return true;
}

void TLinkPassRun::SetLabel(const QString& upperName, const QString& value) {
  // labelIndex_ gives a name's position in the two parallel lists. Defining a label again replaces
  // its value in place, so the latest line above a LINK line counts.
  const qsizetype at = labelIndex_.value(upperName, -1);
  if (at >= 0) {
    labelValues_[at] = value;
  } else {
    labelIndex_.insert(upperName, labelNames_.size());
    labelNames_.append(upperName);
    labelValues_.append(value);
  }
}

QString TLinkPassRun::Expand(const QString& value) const {
  return HasBracket(value) ? ExpandLinkLabels(value, labelNames_, labelValues_) : value;
}

// Walks the lines once and builds the new list in out_ and outOrigins_. The block handlers return
// the index of the last line they consumed, so the loop goes on behind the block. Lines not
// copied, such as comments and the LINK lines replaced by their labels, are gone from the deck
// afterwards. The deck's own lists are replaced only after the loop, so that index i fits its
// origins until then.
bool TLinkPassRun::Execute(int& cardCount) {
  const TDMBase& base = DMBase();
  bool inMacro = false;
  for (int i = 0; i < lines_.Count(); ++i) {
    const QString& line = lines_[i];
    if (base.IsCommentLine(line)) continue;
    // Keyword and value: the texts before and after the first "=", trimmed
    // outside the group markers; the keyword in upper case.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // "link = cards.csv" gives the keyword LINK and the value cards.csv. A line without "=" is all
    // keyword, with an empty value.
    const QString keyword = UpperCase(TrimOutsideMarkers(eq < 0 ? line : line.left(eq)));
    const QString value = eq < 0 ? QString() : TrimOutsideMarkers(line.mid(eq + 1));
    // A macro body is copied as it stands; its lines are linked where the
    // macro is used.
    if (inMacro) {
      Copy(i);
      if (keyword == QLatin1String("END")) inMacro = false;
      continue;
    }
    // Recorded as the loop passes it, so a LINK line knows only the labels defined above it. The
    // line goes on through the other tests below.
    if (keyword.startsWith(QLatin1Char('[')) && keyword.endsWith(QLatin1Char(']'))) SetLabel(keyword, value);
    if (HandleOption(keyword, value, i)) continue;
    if (keyword == QLatin1String("LINK")) {
      // std::exchange returns the flag's old value while setting it: the first LINK line after the
      // option becomes the origin for the message, and later ones leave it alone.
      if (!deck_.Link.LinkMultiOrigin.isEmpty() && !std::exchange(deck_.Link.LinkMultiOnLink, true))
        deck_.Link.LinkMultiOrigin = deck_.LineOrigin(i);
      i = HandleLink(value, i);
    } else if (keyword == QLatin1String("ENDLINK")) {
      // A closing line without its block: dropped.
    } else if (keyword == QLatin1String("SEQUENCE")) {
      i = HandleSequence(value, i);
    } else if (keyword == QLatin1String("ENDSEQUENCE")) {
      Fail(QStringLiteral("SEQUENCE opening keyword <ENDSEQUENCE> not found"), i);
    } else if (keyword == QLatin1String("IMAGEENC")) {
      i = HandleImageEnc(value, i);
    } else if (keyword == QLatin1String("ENDIMAGEENC")) {
      Fail(QStringLiteral("IMAGEENC opening keyword <ENDIMAGEENC> not found"), i);
    } else {
      if (keyword == QLatin1String("MACRO")) inMacro = true;
      Copy(i);
    }
  }
  // Only now does the deck get the new lists, both together, as their entries belong to each
  // other.
  deck_.Lines = out_;
  deck_.LineOrigins = outOrigins_;
  // Said of the LINK line the last LINKMULTI option acts on, or of that
  // option's line when no LINK line follows it.
  if (step_ == 2 && !deck_.Link.LinkMultiUsed && deck_.LinkMultiFields.Count() > 0) {
    // Waits for step 2, because the LINK line that uses the fields may have been put off in step
    // 1.
    const QString message = QStringLiteral("LINKMULTI field(s) not used:\n") +
                            deck_.LinkMultiFields.ToQStringList().join(QLatin1Char('\n'));
    if (deck_.Link.LinkMultiOrigin.isEmpty())
      validation_.Add(message);
    else
      validation_.AddAtOrigin(message, deck_.Link.LinkMultiOrigin);
  }
  cardCount = count_;
  return success_;
}

// ---- SEQUENCE ----

int TLinkPassRun::HandleSequence(const QString& value, int i) {
  // The number of items chooses the form: one names the label that takes every line of the block,
  // none means that each line names its own, and two or more are an error.
  TStringListD items;
  items.SetCommaText(value);
  const int end = FindClosing(i, "ENDSEQUENCE");
  // Without a closing line the rest of the script counts as the block and is skipped after the
  // message, so its lines are not taken for directives.
  const int last = end < 0 ? lines_.Count() - 1 : end;
  if (items.Count() >= 2) {
    WrongDirective(QStringLiteral("SEQUENCE"), i);
    return last;
  }
  if (end < 0) {
    Fail(QStringLiteral("SEQUENCE closing keyword <ENDSEQUENCE> not found"), i);
    return last;
  }
  if (items.Count() == 1) {
    const QString name = UpperCase(EnsureBrackets(Trim(items[0])));
    // The lines are added just as they are, blanks and empty lines included.
    for (int j = i + 1; j < end; ++j) deck_.OwnLine().AppendLabelItem(name, lines_[j]);
    return end;
  }
  // One value per line: label, separator, value.
  int multi = 1;
  bool trim = false;
  QString separator = QStringLiteral("|");
  for (int j = i + 1; j < end; ++j) {
    const QString& line = lines_[j];
    const QString upper = UpperCase(line);
    if (upper.startsWith(QLatin1String("MULTI="))) {
      // A count past the largest card range would only fill memory.
      multi = std::clamp(StrToIntDef(line.mid(6), 1), 0, MaxRangeCards);
    } else if (upper.startsWith(QLatin1String("TRIMVALUE="))) {
      const QString v = UpperCase(Trim(line.mid(10)));
      // A value other than ON or OFF leaves the setting as it was.
      if (v == QLatin1String("ON")) trim = true;
      if (v == QLatin1String("OFF")) trim = false;
    } else if (upper.startsWith(QLatin1String("SEPARATOR="))) {
      const QString v = Trim(line.mid(10));
      // An empty separator would be found at position 0 of every line and leave no label name, so
      // the former one stays.
      if (!v.isEmpty()) separator = v;
    } else {
      const qsizetype at = line.indexOf(separator);
      // A line without the separator names no label and is passed over. Only the first separator
      // divides: "suit|a|b" adds "a|b" to [SUIT].
      if (at < 0) continue;
      const QString name = QLatin1Char('[') + UpperCase(TrimOutsideMarkers(line.left(at))) + QLatin1Char(']');
      QString item = line.mid(at + separator.size());
      if (trim) item = TrimOutsideMarkers(item);
      for (int k = 0; k < multi; ++k) deck_.OwnLine().AppendLabelItem(name, item);
    }
  }
  return end;
}

// ---- IMAGEENC ----

int TLinkPassRun::HandleImageEnc(const QString& value, int i) {
  TStringListD items;
  items.SetCommaText(value);
  const int end = FindClosing(i, "ENDIMAGEENC");
  const int last = end < 0 ? lines_.Count() - 1 : end;
  if (items.Count() != 1) {
    WrongDirective(QStringLiteral("IMAGEENC"), i);
    return last;
  }
  if (end < 0) Fail(QStringLiteral("IMAGEENC closing keyword <ENDIMAGEENC> not found"), i);
  // A bare file name only, written beside the script (or among the temporary
  // files of an unsaved one): a script names the picture it carries, not a
  // place on the disk.
  const QString name = Trim(items[0]);
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QLatin1Char(':')) || name == QLatin1String(".") || name == QLatin1String("..")) {
    Fail(QStringLiteral("Invalid IMAGEENC file name <") + name + QStringLiteral(">, only a file name is accepted"), i);
    return last;
  }
  const QString folder = deck_.WorkFolder.isEmpty() ? TempFolder() : IncludeTrailingSlash(deck_.WorkFolder);
  const QString target = folder + name;
  // Without a closing line end is -1, so the test below leaves nothing out and all remaining lines
  // count as data.
  QStringList block;
  for (int j = i + 1; j <= last && j < lines_.Count(); ++j)
    if (j != end) block.append(lines_[j]);
  if (QFileInfo::exists(target) && !ImageEncFiles().contains(target)) {
    // The file was not made by this program run: it stays as it is. The same
    // bytes (a copy left by an earlier run) are used as they are.
    const QString probe = RandomTempFileName(QStringLiteral("imageenc"), QStringLiteral(".bin"));
    // A block that cannot be decoded ends the test before any file is opened. The two files live
    // inside the lambda and are closed when it returns, so the probe is no longer open when it is
    // removed.
    const bool same = Base64LinesToFile(probe, block) && [&] {
      QFile a(probe);
      QFile b(target);
      return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
    }();
    QFile::remove(probe);
    if (!same) Fail(QStringLiteral("IMAGEENC file <") + target + QStringLiteral("> already exists"), i);
    // The file that was there enters neither ImageEncFiles nor the deck's TempFiles: it is used
    // but not taken over.
    return last;
  }
  if (!Base64LinesToFile(target, block)) {
    Fail(QStringLiteral("Unable to write IMAGEENC file <") + target + QLatin1Char('>'), i);
    return last;
  }
  // Recorded only after a successful write, so that another validation in this run of the program
  // may write the file anew.
  ImageEncFiles().insert(target);
  deck_.TempFiles.Add(target);
  return last;
}

// ---- LINK ----

TLinkSourceOptions TLinkPassRun::SourceOptions() const {
  // The deck's settings come first; the ones this run collected from its option lines are laid
  // over them.
  TLinkSourceOptions o = DeckLinkSourceOptions(deck_);
  TReadSheetOptions& s = o.Sheet;
  s.DecodeLt = decodeLt_;
  s.DecodeGt = decodeGt_;
  s.Replacements = replacements_;
  return o;
}

TLinkRowsSettings TLinkPassRun::RowsSettings(QChar separator) const {
  const auto& link = deck_.Link;
  TLinkRowsSettings s;
  s.Separator = separator;
  s.Fill = link.LinkFill;
  s.FillColumns = link.LinkFillValue;
  s.Trim = link.LinkTrim;
  s.Random = link.LinkRandom;
  s.MultiFields = deck_.LinkMultiFields.ToQStringList();
  s.MulDisFields = deck_.LinkMulDisFields.ToQStringList();
  s.MulCopy = link.LinkMulCopy;
  s.UsesSaveOrLabelMerge = deck_.Script.UsesSaveOrLabelMerge;
  s.Filters = deck_.LinkFilters.ToQStringList();
  for (int k = 0; k < 4; ++k) s.ColorLists[size_t(k)] = deck_.LinkLists[size_t(k)].ToQStringList();
  s.ExecCommands = deck_.LinkExecCommands.ToQStringList();
  s.EncodeChars = link.LinkEncodeChars;
  s.SortField = sortField_;
  s.SortDescending = sortDescending_;
  s.SortNumeric = sortNumeric_;
  s.Split = split_;
  s.SplitEvery = splitEvery_;
  s.SplitOdd = splitOdd_;
  s.SplitEven = splitEven_;
  s.LinkFirst = host_.LinkFirst();
  s.LinkDis = host_.LinkDisplayNames();
  // The host's choice counts only when it points into the list; a negative or too large number
  // leaves the version fields as the settings type starts them.
  const int version = host_.CheckedDataVersion();
  if (version >= 0 && version < deck_.DataVersions.Count()) {
    s.VersionChecked = true;
    s.VersionText = deck_.DataVersions[version];
  }
  return s;
}

void TLinkPassRun::AddDataVersion(const QStringList& lines) {
  if (lines.isEmpty()) return;
  // Versions are compared by their whole text. Linking the same data again reports the entry
  // already there instead of adding a second one.
  const QString text = TStringList(lines).Text();
  const int known = deck_.DataVersions.IndexOf(text);
  if (known >= 0) {
    host_.DataVersionAdded(deck_, known, false);
    return;
  }
  deck_.DataVersions.Add(text);
  // Named with the date and the time, as TDeck::AddDataVersion names them.
  deck_.DataVersionTimes.Add(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  host_.DataVersionAdded(deck_, deck_.DataVersions.Count() - 1, false);
}

// Returns the path where the sheet should be, or nothing when it was refused or failed before. The
// path is no proof of a file: after a failed download it is returned too, and ResolveLinkFile
// tests whether the file exists.
QString TLinkPassRun::FetchOnlineSheet(const QString& key, LinkFile& out) {
  const QString url = OnlineSheetUrl(key);
  // Tried once a validation: the later link passes would otherwise fetch a
  // sheet that is not there again (and wait for the network each time).
  if (failedDownloads_.contains(url)) {
    // Marked here too, so that HandleLink words its message for an online sheet and not for a
    // missing file.
    out.onlineTried = true;
    return QString();
  }
  QString target;
  if (cache_) {
    const QString folder = deck_.WorkFolder.isEmpty() ? TempFolder() : IncludeTrailingSlash(deck_.WorkFolder);
    // The name is made from the key and the instance, so later LINK lines of this program instance
    // find the same file and need no second fetch. Unlike the random name below, it is not entered
    // in the deck's TempFiles.
    target = ChangeFileExt(folder + key + CurrentInstanceId(), QStringLiteral(".xlsx"));
    if (QFileInfo::exists(target)) return target;
  } else {
    target = RandomTempFileName(QStringLiteral("temp"), QStringLiteral(".xlsx"));
    // Whatever stands under that name goes first, since the caller takes an existing file for a
    // fetched sheet.
    QFile::remove(target);
    deck_.TempFiles.Add(target);
  }
  out.onlineTried = true;
  // Validating a script sends nothing over the network on its own: the user
  // allows each sheet (or the setting allow_outside_files does), as DOWNLOAD
  // asks; a run without a window fetches nothing. Asked once a validation.
  if (!DMBase().AllowOutsideFiles &&
      !validation_.AskYesNo(QStringLiteral("LINK wants to fetch the online sheet <") + key +
                            QStringLiteral("> from <") + url + QStringLiteral(">. Do you allow it?"))) {
    // A refusal is kept like a failed download, which is what makes the question come only once.
    failedDownloads_.append(url);
    validation_.Add(QStringLiteral("LINK refused: the online sheet <") + key + QStringLiteral("> was not fetched"));
    return QString();
  }
  if (!DownloadFile(url, target)) {
    failedDownloads_.append(url);
    validation_.Add(QStringLiteral("Unable to download file from <") + url + QLatin1Char('>'));
  }
  return target;
}

// Turns a name from a LINK line into a file: braces are filled in, the sheet is split off, and the
// rest is looked up on disk. Failing that, a name without extension is tried as the key of an
// online sheet. Returns the name without its sheet, which HandleLink uses in its message.
QString TLinkPassRun::ResolveLinkFile(const QString& name, const QStringList& fieldNames, LinkFile& out) {
  QString written = name;
  for (int n = 0; HasBraces(written) && n < kMaxFileNameSubstitutions; ++n) {
    // Substituted again while braces remain, as a label's value may hold braces itself. A round
    // that changes nothing ends the loop, and so does the limit.
    const QString next = SubstituteLabels(written, deck_.Values().Counters, &deck_.Labels(), true);
    if (next == written) break;
    written = next;
  }
  // "cards.xlsx!Sheet2" gives the file cards.xlsx and the sheet Sheet2. It has to be split off
  // first, or the lookup and the extension would include the sheet's name.
  const qsizetype bang = written.indexOf(QLatin1Char('!'));
  if (bang >= 0) {
    out.sheet = written.mid(bang + 1);
    written = written.left(bang);
  }
  written = SanitizePath(written);
  QString found = validation_.FindFile(written);
  const QString ext = LowerFileExt(written);
  if (!found.isEmpty()) {
    if (ext != QLatin1String(".csv")) host_.SetRowEditorFile(found, out.sheet);
  } else if (ext.isEmpty() && HasBracket(written)) {
    // A label no line above defined: plainly not the key of an online sheet.
    out.unknownLabel = BracketedLabelIn(written);
  } else if (ext.isEmpty() && !written.isEmpty()) {
    found = FetchOnlineSheet(written, out);
    // A download that failed leaves a path without a file; cleared here, it counts as missing
    // below.
    if (!QFileInfo::exists(found)) found.clear();
  } else if (step_ == 1 && !UiHost().IsQuiet() && !written.isEmpty()) {
    // Offered for creation after the passes, with the fields the line names.
    const QString target = ResolveFileName(deck_.WorkFolder, written);
    if (!target.isEmpty()) {
      if (ext == QLatin1String(".csv")) {
        validation_.QueueMissingCsv(target);
      } else if (ext == QLatin1String(".xls") || ext == QLatin1String(".xlsx")) {
        validation_.QueueMissingSheet(target, out.sheet);
      }
      if (ext == QLatin1String(".csv") || ext == QLatin1String(".xls") || ext == QLatin1String(".xlsx"))
        for (const QString& field : fieldNames) deck_.AddMissingLabel(field);
    }
  }
  if (found.isEmpty()) host_.SetRowEditorFile(QString(), QString());
  // For a missing file, out.file holds the name as written, so that the message can still name it.
  out.exists = !found.isEmpty();
  out.file = out.exists ? found : written;
  return written;
}

// Reads one file, turns its rows into label lines in place of the LINK line and adds its cards to
// lineCount, which sums over all files of the line. When the file cannot be read, nothing is added
// to the output and success_ is cleared.
void TLinkPassRun::LinkOneFile(const LinkFile& file, const QStringList& fieldNames, bool inlineBlock, int i,
                               int& lineCount) {
  deck_.SetFileStamp(file.file);
  TLinkSourceOptions source = SourceOptions();
  // An inline block is written as UTF-8, whatever LINKCSV says of files.
  if (inlineBlock && source.Csv != TCsvEncoding::Ansi) source.Csv = TCsvEncoding::Utf8;
  // Chosen after the encoding was set above, since the options take part in the choice.
  const TLinkReader reader = ChooseLinkReader(file.file, source);
  if (reader == TLinkReader::PlainText || reader == TLinkReader::EncodedText) host_.ShowHint(kHintLinkSpreadsheet);
  TLinkFileRows rows;
  rows.FieldNames = fieldNames;
  QChar separator;
  QString error;
  bool read = ReadLinkSource(file.file, file.sheet, source, rows.Rows, separator, &error);
  // A row past what any card shows is refused before its values are
  // escaped, stored as labels and substituted on every line.
  for (qsizetype r = 0; read && r < rows.Rows.Rows.size(); ++r) {
    if (rows.Rows.Rows[r].size() <= MaxLinkedRowChars) continue;
    // Clearing read ends the loop as well, so only the first row that is too long is reported,
    // counted from 1.
    error = QStringLiteral("the data's row ") + QString::number(r + 1) + QStringLiteral(" holds ") +
            QString::number(rows.Rows.Rows[r].size()) + QStringLiteral(" characters, at most ") +
            QString::number(MaxLinkedRowChars);
    read = false;
  }
  if (!read) {
    Fail(QStringLiteral("Unable to read linked file <") + file.file + QStringLiteral(">: ") + error, i);
    validation_.Add(QStringLiteral("Validation aborted"));
    success_ = false;
    return;
  }
  // An inline block's file is a temporary one of this pass and would mean nothing to the user in
  // the list of used files.
  if (!inlineBlock) validation_.AddUsedFile(file.file, QStringLiteral("LINK"), i);
  TLinkRowsContext context;
  context.Counters = &deck_.Values().Counters;
  context.Labels = &deck_.Labels();
  // Counted before this file's own copy sources are added further down; moving that step up would
  // change the base.
  context.CopyBase = deck_.OutputRequests().CopySources.Count();
  TLinkRowsResult result;
  LinkRowsToLabels(rows, RowsSettings(separator), context, result);
  for (const QString& message : result.Messages) validation_.AddAtLine(message, i);
  for (const QString& message : result.Errors) Fail(message, i);
  for (const QString& line : result.Lines) {
    out_.Add(line);
    // Each generated line takes the origin of the LINK line, so later messages lead back to it.
    outOrigins_.Add(i < origins_.Count() ? origins_[i] : QString());
  }
  for (const QString& source : result.CopySources) deck_.OutputRequests().AddCopySource(source);
  // Only set, never cleared here: one file that uses the fields is enough to keep Execute from
  // reporting them as unused.
  if (result.MultiUsed) deck_.Link.LinkMultiUsed = true;
  if (result.SpecialCharHint) host_.ShowHint(kHintLinkFieldNames);
  AddDataVersion(result.DataVersion);
  lineCount += result.Cards;
}

// Handles one LINK line and returns the last line it consumed. In step 1 a line that cannot be
// settled yet is copied to the output unchanged, and step 2 meets it again; in step 2 whatever is
// still missing is an error.
int TLinkPassRun::HandleLink(const QString& value, int i) {
  QString expanded = Expand(value);
  if (CallsLabelFunction(expanded, true)) expanded = validation_.ExpandFunctions(expanded);
  TStringListD items;
  items.SetCommaText(expanded);
  // A LINK line with no value at all opens an inline block, whose data are the lines up to
  // ENDLINK.
  const bool inlineBlock = items.Count() == 0;
  const int end = inlineBlock ? FindClosing(i, "ENDLINK") : i;
  const int last = inlineBlock && end < 0 ? lines_.Count() - 1 : end;
  // Brackets or braces left after the expansion stand for labels not known so far. The line is
  // copied as written, not as expanded, so that step 2 expands it afresh.
  if (step_ == 1 && (defer_ || HasBracket(expanded) || HasBrace(expanded))) {
    // Deferred to step 2, an inline block together with its closing line.
    CopyRange(i, last);
    return last;
  }
  QStringList fieldNames;
  for (int k = 1; k < items.Count(); ++k) fieldNames.append(items[k]);
  // Field names all left empty name none: every column is read.
  if (std::all_of(fieldNames.begin(), fieldNames.end(), [](const QString& f) { return Trim(f).isEmpty(); }))
    fieldNames.clear();
  QList<LinkFile> files;
  QString lastTried;
  if (inlineBlock) {
    LinkFile file;
    if (end < 0) {
      Fail(QStringLiteral("LINK closing keyword <ENDLINK> not found"), i);
      validation_.Add(QStringLiteral("Validation aborted"));
      success_ = false;
      return last;
    }
    {
      QStringList block;
      for (int j = i + 1; j < end; ++j) block.append(lines_[j]);
      // The block goes through a temporary file so that LinkOneFile can read it as it reads any
      // other; it is removed at the end of this method.
      file.file = RandomTempFileName(QStringLiteral("temp"), QStringLiteral(".txt"));
      const TTextFormat format;
      file.exists = WriteTextFileAtomic(file.file, block.join(format.lineBreak()) + format.lineBreak(), format);
    }
    files.append(file);
  } else {
    // The first item may name several files; each is resolved by itself, and all of them share the
    // field names of the line.
    const TStringListD names = SplitSequence(items[0]);
    for (int k = 0; k < names.Count(); ++k) {
      LinkFile file;
      lastTried = ResolveLinkFile(names[k], fieldNames, file);
      files.append(file);
    }
  }
  bool anyMissing = false;
  for (const LinkFile& f : files) anyMissing = anyMissing || !f.exists;
  if (step_ == 1 && anyMissing && !inlineBlock) {
    // Tried again in step 2, the whole line at once, so that the files that
    // are there are not read twice.
    Copy(i);
    return last;
  }
  int lineCount = 0;
  // A missing file does not stop the loop: the others are still linked and each missing one gets
  // its own message, but the pass as a whole fails.
  for (const LinkFile& f : files) {
    if (f.exists) {
      LinkOneFile(f, fieldNames, inlineBlock, i, lineCount);
      continue;
    }
    // One name tried online is enough for the online wording, whichever file of the line is
    // missing.
    const bool online = std::any_of(files.begin(), files.end(), [](const LinkFile& x) { return x.onlineTried; });
    if (!f.unknownLabel.isEmpty())
      Fail(QStringLiteral("Label unknown in LINK file name: <") + f.unknownLabel +
               QStringLiteral(">, define it on a line above the LINK line"),
           i);
    else
      Fail(online ? QStringLiteral("Unable to link Google Sheet file <") + f.file +
                        QStringLiteral(">: no file has that name, and no online sheet of that key could be downloaded")
                  : QStringLiteral("Link file not found: ") + ExtractFileName(lastTried.isEmpty() ? f.file : lastTried),
           i);
    validation_.Add(QStringLiteral("Validation aborted"));
    success_ = false;
  }
  if (inlineBlock)
    for (const LinkFile& f : files)
      if (f.exists) QFile::remove(f.file);
  // Files of one line always add up. Between lines it depends on merge_: after a line of 15 cards,
  // one of 20 gives 35 with it and 20, the larger count, without.
  count_ = merge_ ? count_ + lineCount : std::max(count_, lineCount);
  return last;
}

// Shared by the link pass and ReadLinkHeader, so that a header is read with the same separator,
// encoding and sheet options as the data.
TLinkSourceOptions DeckLinkSourceOptions(const TDeck& deck) {
  const auto& link = deck.Link;
  TLinkSourceOptions o;
  o.Ado = link.LinkAdo;
  // Brought into the range 0 to 4 before the cast, so that a number outside it does not become an
  // encoding without a name.
  o.Csv = TCsvEncoding(std::clamp(link.LinkCsvEncoding, 0, 4));
  // Only the first character counts; an empty setting means a comma.
  o.Separator = link.LinkSep.isEmpty() ? QLatin1Char(',') : link.LinkSep.front();
  o.EncodeCsv = link.LinkEncodeCsv;
  TReadSheetOptions& s = o.Sheet;
  s.Tags = THtmlTags::FromList(deck.InlineTags);
  s.Rich = link.LinkUni;
  s.FontTags = link.LinkFont;
  s.TrueText = link.LinkTrue;
  s.FalseText = link.LinkFalse;
  s.LineBreak = link.LinkNewLine;
  s.TabText = link.LinkTab;
  s.EncodeChars = link.LinkEncodeChars;
  return o;
}

void ReadLinkHeader(const TDeck& deck, const QString& file, const QString& sheet, TStringList& names, QString* error) {
  // When the file is not found, names and error are left untouched, so a caller sees no message
  // for it.
  const QString found = FindExistingFile(deck.WorkFolder, file);
  if (!found.isEmpty()) ReadLinkHeader(found, sheet, DeckLinkSourceOptions(deck), names, error);
}
