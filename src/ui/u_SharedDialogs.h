#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TGuiUiHost;

// The file dialogs every window shares, with the program's filters and
// default extensions, and the folder picker. Filters are written as
// description and pattern pairs joined by "|" ("PDF files (*.pdf)|*.pdf");
// each dialog keeps its filter, file name and folder between calls, so a
// dialog used again for the same kind of file offers the last file chosen.

// One run of a file dialog: what it shows, and what the user chose.
struct TFileDialogRun {
  bool Save = false;
  bool Multiple = false;
  QString Filter;    // "|" pairs
  QString Folder;    // where it starts
  QString FileName;  // the name it offers
  // Filled by the dialog: the chosen files (none: cancelled) and the 1-based
  // number of the filter pair chosen.
  QStringList Chosen;
  int ChosenFilter = 1;
};

// The "|" pairs as Qt name filters: "Desc (*.a *.b)" from "Desc (...)|*.a;*.b".
QStringList NameFiltersOf(const QString& filter);

// The deck filter: the two script extensions (".txt" first unless
// `defExt` is 1), optionally followed by zip archives, then all files.
QString DeckFilterText(int defExt, bool withZip);
// The default script extension for "def_ext".
QString DefaultDeckExtension(int defExt);

class TSharedDialogs {
 public:
  // Dialogs belong to the host's main window and run through its RunModal
  // (so tests can drive them); without a host they run on their own.
  explicit TSharedDialogs(TGuiUiHost* host = nullptr);

  // Replaces the real dialog (tests): fills Chosen and ChosenFilter; false
  // when cancelled.
  std::function<bool(TFileDialogRun&)> Runner;
  // "def_ext" of the settings: 0 ".txt" first, 1 ".voz" first.
  int DefExt = 0;

  QString OpenDeckDialog(bool withZip);
  QString SaveDeckDialog(const QString& initialName);
  // The chosen names, or an empty list when cancelled.
  QStringList OpenDeckFilesDialog();
  QString OpenRtfDialog();
  QString OpenHtmlDialog();
  QString OpenPdfDialog(const QString& initialName);
  QString OpenExeDialog(const QString& initialName);
  QString OpenIccDialog(const QString& initialName);
  QString SavePdfDialog(const QString& initialName);
  QString SaveGifDialog(const QString& initialName);
  QString SaveTiffDialog(const QString& initialName);
  QString SavePictureDialog();
  QString OpenScriptListDialog();
  QString SaveScriptListDialog();
  QString OpenIniDialog(const QString& initialName);
  QString SaveIniDialog(const QString& initialName);
  QString OpenLinkFileDialog();
  QString OpenAnyFileDialog(const QString& initialName);
  QString SaveStoreDialog(const QString& initialName);
  QString OpenStoreDialog();
  // The picture open dialog other windows use to pick image files.
  QString OpenPictureDialog();

  void SetOpenDialogFolder(const QString& folder);
  // PNG and BMP only, or every picture format the program writes.
  void SetSavePictureFilter(bool pngOnly);

  // The folder picker: the chosen folder, or an empty text when cancelled.
  QString BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder);

 private:
  struct TDialogState {
    bool Save = false;
    QString Filter;
    QString FileName;
    QString Folder;
  };
  enum class TName { Keep, Set, SetOnSwitch };
  // Puts the filter in place when it differs; an open dialog then forgets
  // its file name (as does one told to).
  static bool SwitchFilter(TDialogState& d, const QString& filter, bool clearName);
  // Runs the dialog; the chosen names (empty when cancelled).
  QStringList Run(TDialogState& d, bool multiple, int* chosenFilter);
  QString OpenWith(const QString& filter, TName name, const QString& initialName);
  // A name without an extension gets `extension`.
  QString SaveWith(const QString& filter, const QString& initialName, const QString& extension, bool clearName = false);
  bool RunDialog(TFileDialogRun& run);

  TGuiUiHost* host_;
  TDialogState open_{false, QString(), QString(), QString()};
  TDialogState save_{true, QString(), QString(), QString()};
  TDialogState openPic_{false, QString(), QString(), QString()};
  TDialogState savePic_{true, QString(), QString(), QString()};
};
