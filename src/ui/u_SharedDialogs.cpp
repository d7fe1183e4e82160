/*
 * Shows the program's file and folder choosers and remembers what was last picked. A public call
 * names a filter text, OpenWith or SaveWith puts it into a TDialogState through SwitchFilter, and
 * Run copies that record into a TFileDialogRun for RunDialog, which asks Runner or a QFileDialog.
 * An accepted run writes the chosen name and folder back into the record; a cancelled one writes
 * nothing. Decks, documents and programs share open_ and save_, so the folder carries over between
 * file kinds, while pictures have records of their own.
 */
#include "ui/u_SharedDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "foundation/u_StrCase.h"
#include "ui/u_GuiUiHost.h"
#include "ui/u_WindowHelpers.h"

namespace {

const QString kAllFiles = QStringLiteral("All files (*.*)|*.*");

// The pairs must end in "|"; without it the last pattern would run into "All files" and the parts
// would pair up wrongly.
QString WithAllFiles(const QString& pairs) {
  return pairs + kAllFiles;
}

// The filters of the table, each with its trailing "|" before the all-files pair.
const QString kRtf = QStringLiteral("RTF files (*.rtf)|*.rtf|");
const QString kHtml = QStringLiteral("HTML files (*.html)|*.html|HTM files (*.htm)|*.htm|");
// Programs here have no extension: any executable file.
const QString kPrograms = QStringLiteral("Programs (*)|*|");
const QString kIcc = QStringLiteral("ICC files (*.icc)|*.icc|");
const QString kPdf = QStringLiteral("PDF files (*.pdf)|*.pdf|");
const QString kGif = QStringLiteral("GIF files (*.gif)|*.gif|");
const QString kTiff = QStringLiteral("TIFF files (*.tiff)|*.tiff|");
const QString kScriptLists = QStringLiteral("Script lists (*.txt)|*.txt|");
const QString kIni = QStringLiteral("Ini files (*.ini)|*.ini|");
// The label names fewer patterns than the second half, which also matches *.xlsm and *.yml.
// NameFiltersOf cuts the label at "(" and shows the second half instead.
const QString kLink = QStringLiteral(
    "Link files (*.txt, *.csv, *.xls, *.xlsx, *.ods, *.yaml, *.json)"
    "|*.txt;*.csv;*.xls;*.xlsx;*.xlsm;*.ods;*.yaml;*.yml;*.json|");
const QString kStores = QStringLiteral("Store files (*.vur)|*.vur|");

const QString kOpenPictures = QStringLiteral(
    "All (*.bmp; *.gif; *.jpg; *.jpeg; *.png; *.tif; *.tiff; *.svg)|*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.svg"
    "|Bitmaps (*.bmp)|*.bmp|GIF Image File (*.gif)|*.gif|JPEG Image File (*.jpg; *.jpeg)|*.jpg;*.jpeg"
    "|PNG Image File (*.png)|*.png|TIFF Image File (*.tif; *.tiff)|*.tif;*.tiff|SVG Vector File (*.svg)|*.svg");
// The order matters: SavePictureDialog reads pair 1 as PNG and any other number as BMP when it
// adds an extension.
const QString kSavePicturesPng = QStringLiteral("PNG Image File (*.png)|*.png|Bitmaps (*.bmp)|*.bmp");
const QString kSavePicturesAll = QStringLiteral(
    "All (*.bmp; *.gif; *.jpg; *.jpeg; *.png)|*.bmp;*.gif;*.jpg;*.jpeg;*.png|Bitmaps (*.bmp)|*.bmp"
    "|GIF Image File (*.gif)|*.gif|JPEG Image File (*.jpg; *.jpeg)|*.jpg;*.jpeg|PNG Image File (*.png)|*.png");

// Looks at what follows the last dot of the file name, so "deck" has no extension but "deck.v2"
// has one and gets nothing added.
bool HasNoExtension(const QString& name) {
  return LowerCase(QFileInfo(name).suffix()).isEmpty();
}

}  // namespace

// Takes the parts two at a time and drops a last part without a partner; an empty text gives no
// filters. "PDF files (*.pdf)|*.pdf|All files (*.*)|*.*" becomes "PDF files (*.pdf)" and "All
// files (*)". The order is kept, which RunDialog needs to turn a selected filter back into its
// number.
QStringList NameFiltersOf(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    const qsizetype open = description.indexOf(QLatin1Char('('));
    if (open > 0) description = description.left(open).trimmed();
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // "*.*" means every file here, also those without a dot.
    if (patterns == QLatin1String("*.*")) patterns = QStringLiteral("*");
    out << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return out;
}

QString DefaultDeckExtension(int defExt) {
  return defExt == 1 ? QStringLiteral(".voz") : QStringLiteral(".txt");
}

// The zip pair has to stay second, because SaveDeckDialog takes filter 2 for a zip. Another defExt
// or withZip gives another text, which SwitchFilter treats as a new kind of file.
QString DeckFilterText(int defExt, bool withZip) {
  const QString x = defExt == 1 ? QStringLiteral(".voz") : QStringLiteral(".txt");
  const QString y = defExt == 1 ? QStringLiteral(".txt") : QStringLiteral(".voz");
  QString text = QStringLiteral("All deck files (*") + x + QStringLiteral(", *") + y + QStringLiteral(")|*") + x +
                 QStringLiteral(";*") + y;
  if (withZip) text += QStringLiteral("|Zip files (*.zip)|*.zip");
  return text + u'|' + kAllFiles;
}

// open_ and save_ start with an empty filter, so the first call on either counts as a switch.
// OpenPictureDialog sets no filter itself and relies on this one.
TSharedDialogs::TSharedDialogs(TGuiUiHost* host) : host_(host) {
  openPic_.Filter = kOpenPictures;
  savePic_.Filter = kSavePicturesPng;
}

// Compares whole filter texts. With an equal text nothing is touched, even when clearName is set,
// so a repeated call still offers the last name. The folder survives a switch.
bool TSharedDialogs::SwitchFilter(TDialogState& d, const QString& filter, bool clearName) {
  if (d.Filter == filter) return false;
  d.Filter = filter;
  if (!d.Save || clearName) d.FileName.clear();
  return true;
}

bool TSharedDialogs::RunDialog(TFileDialogRun& run) {
  // A Runner that reports success but leaves Chosen empty counts as cancelled, so Run can take the
  // first name without a check.
  if (Runner) return Runner(run) && !run.Chosen.isEmpty();
  QFileDialog dialog(DialogOwner(host_ ? host_->MainWindow() : nullptr));
  const QStringList filters = NameFiltersOf(run.Filter);
  dialog.setNameFilters(filters);
  dialog.setAcceptMode(run.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(run.Save ? QFileDialog::AnyFile
                              : (run.Multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
  // Saving asks before replacing a file (Qt's own question).
  if (!run.Folder.isEmpty()) dialog.setDirectory(run.Folder);
  // A name with a path overrides Folder: "/a/b.pdf" opens "/a" with "b.pdf" selected. For a bare
  // "b.pdf" path() gives ".", and the folder set above stays.
  if (!run.FileName.isEmpty()) {
    const QFileInfo info(run.FileName);
    if (!info.path().isEmpty() && info.path() != QLatin1String(".")) dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }
  const int result = host_ ? host_->RunModal(dialog) : dialog.exec();
  if (result != QDialog::Accepted) return false;
  run.Chosen = dialog.selectedFiles();
  // indexOf counts from 0 and gives -1 for no match, so the second filter becomes 2, and no match
  // becomes 0, which is then raised to 1.
  run.ChosenFilter = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (run.ChosenFilter < 1) run.ChosenFilter = 1;
  return !run.Chosen.isEmpty();
}

// A cancelled run returns before anything is written, so *chosenFilter keeps the caller's starting
// value. After a multiple choice the first file alone is remembered.
QStringList TSharedDialogs::Run(TDialogState& d, bool multiple, int* chosenFilter) {
  TFileDialogRun run;
  run.Save = d.Save;
  run.Multiple = multiple;
  run.Filter = d.Filter;
  run.Folder = d.Folder;
  run.FileName = d.FileName;
  if (!RunDialog(run)) return {};
  if (chosenFilter) *chosenFilter = run.ChosenFilter;
  d.FileName = run.Chosen.first();
  d.Folder = QFileInfo(d.FileName).absolutePath();
  return run.Chosen;
}

// Keep offers the record's name, which a filter switch has emptied; Set puts in initialName on
// each call, even an empty one; SetOnSwitch does so just after a switch. On cancel value(0) turns
// the empty list into an empty text.
QString TSharedDialogs::OpenWith(const QString& filter, TName name, const QString& initialName) {
  const bool switched = SwitchFilter(open_, filter, false);
  if (name == TName::Set || (name == TName::SetOnSwitch && switched)) open_.FileName = initialName;
  return Run(open_, false, nullptr).value(0);
}

// With clearName, initialName is ignored and the old name goes only if the filter changes. The
// extension is added to the returned text alone; save_ keeps the name as the dialog gave it.
QString TSharedDialogs::SaveWith(const QString& filter, const QString& initialName, const QString& extension,
                                 bool clearName) {
  SwitchFilter(save_, filter, clearName);
  if (!clearName) save_.FileName = initialName;
  QString chosen = Run(save_, false, nullptr).value(0);
  if (!chosen.isEmpty() && HasNoExtension(chosen)) chosen += extension;
  return chosen;
}

QString TSharedDialogs::OpenDeckDialog(bool withZip) {
  return OpenWith(DeckFilterText(DefExt, withZip), TName::Keep, QString());
}

QString TSharedDialogs::SaveDeckDialog(const QString& initialName) {
  SwitchFilter(save_, DeckFilterText(DefExt, true), false);
  save_.FileName = initialName;
  int filter = 1;
  QString chosen = Run(save_, false, &filter).value(0);
  // A bare "deck" becomes "deck.zip" under filter 2; under 1 or 3 it becomes "deck.txt", or
  // "deck.voz" when DefExt is 1.
  if (!chosen.isEmpty() && HasNoExtension(chosen))
    chosen += filter == 2 ? QStringLiteral(".zip") : DefaultDeckExtension(DefExt);
  return chosen;
}

QStringList TSharedDialogs::OpenDeckFilesDialog() {
  SwitchFilter(open_, DeckFilterText(DefExt, false), true);
  return Run(open_, true, nullptr);
}

QString TSharedDialogs::OpenRtfDialog() {
  return OpenWith(WithAllFiles(kRtf), TName::Keep, QString());
}

QString TSharedDialogs::OpenHtmlDialog() {
  return OpenWith(WithAllFiles(kHtml), TName::Keep, QString());
}

QString TSharedDialogs::OpenPdfDialog(const QString& initialName) {
  return OpenWith(WithAllFiles(kPdf), TName::Set, initialName);
}

QString TSharedDialogs::OpenExeDialog(const QString& initialName) {
  return OpenWith(WithAllFiles(kPrograms), TName::Set, initialName);
}

QString TSharedDialogs::OpenIccDialog(const QString& initialName) {
  return OpenWith(WithAllFiles(kIcc), TName::Set, initialName);
}

QString TSharedDialogs::SavePdfDialog(const QString& initialName) {
  return SaveWith(WithAllFiles(kPdf), initialName, QStringLiteral(".pdf"));
}

QString TSharedDialogs::SaveGifDialog(const QString& initialName) {
  return SaveWith(WithAllFiles(kGif), initialName, QStringLiteral(".gif"));
}

QString TSharedDialogs::SaveTiffDialog(const QString& initialName) {
  return SaveWith(WithAllFiles(kTiff), initialName, QStringLiteral(".tiff"));
}

QString TSharedDialogs::SavePictureDialog() {
  // Puts the PNG and BMP pairs back whatever was set before, since the filter numbers tested below
  // fit that text alone.
  SetSavePictureFilter(true);
  int filter = 1;
  QString chosen = Run(savePic_, false, &filter).value(0);
  // The extension of the format chosen: a PNG chosen as such stays a PNG.
  if (!chosen.isEmpty() && HasNoExtension(chosen))
    chosen += filter == 1 ? QStringLiteral(".png") : QStringLiteral(".bmp");
  return chosen;
}

QString TSharedDialogs::OpenScriptListDialog() {
  return OpenWith(WithAllFiles(kScriptLists), TName::Keep, QString());
}

QString TSharedDialogs::SaveScriptListDialog() {
  return SaveWith(WithAllFiles(kScriptLists), QString(), QStringLiteral(".txt"), true);
}

QString TSharedDialogs::OpenIniDialog(const QString& initialName) {
  return OpenWith(WithAllFiles(kIni), TName::Set, initialName);
}

QString TSharedDialogs::SaveIniDialog(const QString& initialName) {
  return SaveWith(WithAllFiles(kIni), initialName, QStringLiteral(".ini"));
}

QString TSharedDialogs::OpenLinkFileDialog() {
  return OpenWith(WithAllFiles(kLink), TName::Keep, QString());
}

QString TSharedDialogs::OpenAnyFileDialog(const QString& initialName) {
  return OpenWith(kAllFiles, TName::SetOnSwitch, initialName);
}

QString TSharedDialogs::SaveStoreDialog(const QString& initialName) {
  return SaveWith(WithAllFiles(kStores), initialName, QStringLiteral(".vur"));
}

QString TSharedDialogs::OpenStoreDialog() {
  return OpenWith(WithAllFiles(kStores), TName::Keep, QString());
}

QString TSharedDialogs::OpenPictureDialog() {
  return Run(openPic_, false, nullptr).value(0);
}

// Reaches open_ alone, and a remembered name with a path still wins over this folder in RunDialog.
void TSharedDialogs::SetOpenDialogFolder(const QString& folder) {
  open_.Folder = folder;
}

void TSharedDialogs::SetSavePictureFilter(bool pngOnly) {
  SwitchFilter(savePic_, pngOnly ? kSavePicturesPng : kSavePicturesAll, false);
}

QString TSharedDialogs::BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder) {
  QFileDialog dialog(owner ? owner : DialogOwner(host_ ? host_->MainWindow() : nullptr), title, initialFolder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // move places the top left corner, so half the dialog's size comes off the screen centre: with
    // centre (960, 540) a 640 by 480 dialog goes to (641, 301).
    dialog.move(area.center() - dialog.rect().center());
  }
  const int result = host_ ? host_->RunModal(dialog) : dialog.exec();
  if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return QDir::cleanPath(dialog.selectedFiles().first());
}
