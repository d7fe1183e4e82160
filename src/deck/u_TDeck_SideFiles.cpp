// The files a deck keeps beside its script: backups of linked data files, the
// HTMLTEXT fit cache, pass dumps, the working lines for program copies, card
// store files and snapshots of the linked data.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <algorithm>
#include <cmath>

#include "deck/u_DMData.h"
#include "deck/u_PdfFormFields.h"
#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Checksum.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_ValueClasses.h"

namespace {

QString AbsolutePath(const QString& path) {
  return QFileInfo(path).absoluteFilePath();
}

// Index of the source in the backup list, compared exactly: on this system
// "Cards.csv" and "cards.csv" are two files.
int BackupIndex(const TStringList& sources, const QString& path) {
  for (int i = 0; i < sources.Count(); ++i)
    if (sources[i] == path) return i;
  return -1;
}

// Copies the bytes to the target through a temporary file beside it.
bool CopyFileOver(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) return false;
  return WriteFileAtomic(target, bytes);
}

// Lines as the list text splits them: CR LF, CR or LF, no empty line after a
// final break.
QStringList SplitLines(const QString& text) {
  TStringList lines;
  lines.SetText(text);
  return lines.ToQStringList();
}

// A fit value as written; files of older versions may carry a decimal comma.
double ReadPrecompValue(const QString& text) {
  double value = 0;
  if (TryStrToFloat(text, value)) return value;
  QString commaless = text;
  if (!text.contains(QLatin1Char('.')) && TryStrToFloat(commaless.replace(QLatin1Char(','), QLatin1Char('.')), value))
    return value;
  return 0;
}

// Points of a PDF page to centimetres, rounded to 4 decimals.
QString PointsToCm(double points) {
  return FloatToStrG(double(Round64(points / 72 * 2.54 * 10000)) / 10000);
}

}  // namespace

// ---------------------------------------------------------------------------
// Backups of linked data files

QString TDeck::BackupCopyName(const QString& path) {
  const QString full = AbsolutePath(NormalizeSeparators(path));
  const QString hash = QStringLiteral("%1").arg(BytesCrc32(full.toUtf8()), 8, 16, QLatin1Char('0'));
  return TempFileName(ExtractFileName(full) + QLatin1Char('.') + hash + QStringLiteral(".bak"));
}

bool TDeck::BackupFile(const QString& path) {
  const QString source = AbsolutePath(NormalizeSeparators(path));
  const int known = BackupIndex(BackupSources, source);
  // The first copy is the state at the last save; copying again would make
  // the editor's changes the state that leaving without saving returns to.
  if (known >= 0 && QFileInfo::exists(BackupCopies[known])) return true;
  QString copy = BackupCopyName(source);
  // Two paths whose hashes meet still get copies of their own.
  for (int n = 2; BackupCopies.IndexOf(copy) >= 0 && (known < 0 || BackupCopies[known] != copy); ++n)
    copy = ChangeFileExt(BackupCopyName(source), QStringLiteral("_%1.bak").arg(n));
  if (!QFileInfo(source).isFile() || !CopyFileOver(source, copy)) return false;
  if (known >= 0) {
    BackupCopies.Put(known, copy);
  } else {
    BackupSources.Add(source);
    BackupCopies.Add(copy);
  }
  return true;
}

void TDeck::BackupEditorFiles(const QStringList& editorFiles, const QStringList& adoEditorFiles) {
  QStringList files = editorFiles;
  if (Link.LinkAdo) files += adoEditorFiles;
  for (const QString& file : files)
    if (BackupIndex(BackupSources, AbsolutePath(NormalizeSeparators(file))) < 0) BackupFile(file);
}

void TDeck::RestoreBackups() {
  for (int i = 0; i < BackupSources.Count() && i < BackupCopies.Count(); ++i)
    if (QFileInfo::exists(BackupCopies[i])) CopyFileOver(BackupCopies[i], BackupSources[i]);
  DeleteBackups();
}

void TDeck::DeleteBackups() {
  for (int i = 0; i < BackupCopies.Count(); ++i)
    if (QFileInfo::exists(BackupCopies[i])) QFile::remove(BackupCopies[i]);
  BackupSources.Clear();
  BackupCopies.Clear();
}

// ---------------------------------------------------------------------------
// The HTMLTEXT fit cache

void TDeck::AddPrecomp(const QString& key, double first, double second) {
  if (PrecompIndex(key) >= 0) return;
  PrecompCache.AddObject(key, new TObjFloatDuo(first, second));
}

int TDeck::PrecompIndex(const QString& key) const {
  return PrecompCache.IndexOf(key);
}

double TDeck::PrecompValue(int index, int which) const {
  if (index < 0 || index >= PrecompCache.Count()) return 0;
  const auto* values = dynamic_cast<const TObjFloatDuo*>(PrecompCache.Objects(index));
  if (!values) return 0;
  return which == 2 ? values->Second() : values->First();
}

QString TDeck::PrecompFileName() const {
  if (FileName.isEmpty()) return QString();
  return ChangeFileExt(FileName, QStringLiteral(".precomp"));
}

bool TDeck::SavePrecomp() {
  const QString file = PrecompFileName();
  if (file.isEmpty() || PrecompCache.IsEmpty()) return true;
  // A new file each time: its lines end as TTextFormat's do (LF).
  const TTextFormat format;
  const QString lineBreak = format.lineBreak();
  QString text;
  for (int i = 0; i < PrecompCache.Count(); ++i) {
    const QString& key = PrecompCache[i];
    if (key.contains(QLatin1Char('\r')) || key.contains(QLatin1Char('\n'))) continue;
    text += key + lineBreak + FloatToStrG(PrecompValue(i, 1)) + lineBreak + FloatToStrG(PrecompValue(i, 2)) + lineBreak;
  }
  return WriteTextFileAtomic(file, text, format);
}

void TDeck::LoadPrecomp() {
  const QString file = PrecompFileName();
  if (file.isEmpty() || !QFileInfo::exists(file)) return;
  QString text;
  if (!ReadTextFile(file, text)) return;
  ClearPrecomp();
  const QStringList lines = SplitLines(text);
  for (qsizetype i = 0; i + 2 < lines.size(); i += 3)
    AddPrecomp(lines[i], ReadPrecompValue(lines[i + 1]), ReadPrecompValue(lines[i + 2]));
}

// ---------------------------------------------------------------------------
// Pass dumps and the working lines of program copies

bool TDeck::WriteLinesFile(const QString& path) const {
  const TTextFormat format;
  return WriteTextFileAtomic(path, Lines.Text(format.lineBreak()), format);
}

void TDeck::DumpPass(int pass) {
  if (!DMBase().SaveIntermediate || WorkFolder.isEmpty() || FileName.isEmpty()) return;
  const QString name = QStringLiteral("%1_").arg(pass, 3, 10, QLatin1Char('0')) + ExtractFileName(FileName);
  WriteLinesFile(ExtractFilePath(FileName) + name);
}

void TDeck::WriteThreadScript() {
  if (Script.ThreadCount == 1) {
    ThreadScriptFile.clear();
    return;
  }
  QString name = ExtractFileName(FileName);
  if (name.isEmpty()) name = QStringLiteral("untitled.voz");
  ThreadScriptFile = TempFileName(name);
  WriteLinesFile(ThreadScriptFile);
}

// ---------------------------------------------------------------------------
// Card store files

bool TDeck::SaveStore(const QString& file, bool zipped, QString* error) {
  if (!store_) {
    if (error) *error = QStringLiteral("the deck has no card store");
    return false;
  }
  return store_->SaveToFile(ResolveFileName(WorkFolder, file), zipped, error);
}

bool TDeck::LoadStore(const QString& file, QString* error) {
  const QString path = FindExistingFile(WorkFolder, file);
  if (path.isEmpty()) return true;
  if (!store_) {
    if (error) *error = QStringLiteral("the deck has no card store");
    return false;
  }
  if (!store_->LoadFromFile(path, error)) return false;
  Script.CardsCount = store_->CardCount();
  Script.CardsGiven = true;
  Script.LinkedCount = 0;
  Script.LinkedSize = Script.CardsCount;
  Script.StoreLoaded = true;
  return true;
}

bool TDeck::StoreIsEmpty() const {
  return !store_ || store_->CardCount() == 0;
}

// ---------------------------------------------------------------------------
// Snapshots of the linked data

int TDeck::AddDataVersion(const QString& text, bool* added) {
  const int known = DataVersions.IndexOf(text);
  if (added) *added = known < 0;
  if (known >= 0) return known;
  DataVersions.Add(text);
  // Named with the date and the time, so that versions of different days differ.
  DataVersionTimes.Add(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  return DataVersions.Count() - 1;
}

QString TDeck::DataVersionText(int index) const {
  return index >= 0 && index < DataVersions.Count() ? DataVersions[index] : QString();
}

QString TDeck::DataVersionTime(int index) const {
  return index >= 0 && index < DataVersionTimes.Count() ? DataVersionTimes[index] : QString();
}

// ---------------------------------------------------------------------------
// Script lines from the form fields of a PDF

QString TDeck::PdfFieldsToScript(const QString& pdfFile, const QString& prefix, bool withNames) const {
  QString text;
  QString lastFont;
  for (const TPdfFormField& f : ReadPdfFormFields(FindExistingFile(WorkFolder, pdfFile))) {
    text += prefix + f.Name + QStringLiteral("\r\n");
    const QString background = f.FieldColor == f.FontColor ? QStringLiteral("#FFFFFF") : ColorToHtml(f.FieldColor);
    const QString font = QStringLiteral("FONT=") + f.FontName + QLatin1Char(',') + FloatToStrG(f.FontSize) +
                         QStringLiteral(",,") + ColorToHtml(f.FontColor) + QLatin1Char(',') + background;
    if (font != lastFont) {
      text += font + QStringLiteral("\r\n");
      lastFont = font;
    }
    // A field drawn from right to left or bottom to top still gets a
    // positive size.
    const double x = std::min(f.Left, f.Right), width = std::abs(f.Right - f.Left);
    const double y = std::min(f.Top, f.Bottom), height = std::abs(f.Bottom - f.Top);
    QString line = QStringLiteral("MODULEPDF=\"[des]\",\"[sou]\",") + QString::number(f.Page) + QLatin1Char(',') +
                   PointsToCm(x) + QLatin1Char(',') + PointsToCm(y) + QLatin1Char(',') + PointsToCm(width) +
                   QLatin1Char(',') + PointsToCm(height) + QLatin1Char(',');
    line += withNames ? QLatin1Char('"') + f.Name + QStringLiteral("\",") : QStringLiteral(",");
    line += f.Alignment == 1   ? QStringLiteral("CENTER")
            : f.Alignment == 2 ? QStringLiteral("RIGHT")
                               : QStringLiteral("LEFT");
    line += QStringLiteral(",OFF,") + (f.Required ? QStringLiteral("ON") : QStringLiteral("OFF"));
    if (f.CheckBox) line += QStringLiteral(",CHECKBOX");
    text += line + QStringLiteral("\r\n");
  }
  return text;
}
