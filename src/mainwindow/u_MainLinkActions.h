#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "export/u_ScreentopJson.h"
#include "foundation/u_TColor.h"

class QMenu;
class QTextCursor;
class QTimer;
class TDeck;
class TfrmMain;
class TfrmSimulator;
struct TDeckTGC;

// ---------------------------------------------------------------------------
// Texts of the main window's actions that reach outside the script.

// One entry of the linked-data menu, made from a LINK line.
struct TLinkMenuItem {
  enum Kind { TextFile, Workbook, OnlineSheet };
  QString Target;  // the file (a sheet name cut off) or the online sheet's key
  QString Hint;    // the separator, then "," and each field name of the line
  Kind Type = TextFile;
};
// The items of the editor's lines: "LINKSEP" sets the separator, each "LINK"
// line gives its target once; targets with labels or expressions are left out.
QList<TLinkMenuItem> LinkMenuItems(const QStringList& lines, const std::function<bool(const QString&)>& isComment);

// The forum formats of "Copy to...": 0 BGG, 1 Reddit, 2 BGDF, 3 Discord.
enum class TCopyFormat { Bgg, Reddit, Bgdf, Discord };
QString CopyTextAs(TCopyFormat format, const QString& text, TColor bggColor);
// The "mailto:" address of a question about the script (its lines, then the
// validated lines when there are any), line breaks percent-encoded.
QString SupportMailUrl(const QString& address, const QStringList& lines, const QStringList& validatedLines);
// The one line of the batch file beside a script.
QString BatchFileLine(const QString& program, const QString& script);
// A text quoted for the POSIX shell: in single quotes, each quote written '\''.
QString ShellQuoted(const QString& text);
// The batch file of Linux: an sh script running BatchFileLine's command line.
QString BatchShellScript(const QString& program, const QString& script);
// The index page of the HTML manual installed with the program in
// `programFolder`, or empty when none is there.
QString InstalledManualIndex(const QString& programFolder);
// True when the version file's first line names a newer version than the running one.
bool IsNewerVersion(const QString& running, const QString& firstLine);
// "plyvane-manual_" + the version with "_" for "." + ".pdf".
QString ManualFileName(const QString& version);

// What a file dropped on the window becomes.
enum class TDropKind { DataFile, ImageFile, Folder, Other };
TDropKind DroppedFileKind(const QString& file);
// The line a dropped data or image file puts at the caret.
QString DroppedFileLine(const QString& file);
// Puts `line` in at the cursor as a whole line of its own: a selection is
// replaced, a caret inside a line's text puts it below that line, and line
// breaks part it from the text around; the cursor ends after it.
void InsertLineOfItsOwn(QTextCursor& cursor, const QString& line);
// The two lines a dropped folder appends after the wizard's script.
QStringList DroppedFolderLines(const QString& folder);

// Addresses the implementer configures (settings of section "main" may change them).
QString MakerSiteAddress();
QString VersionFileAddress();
QString ManualAddress(const QString& fileName);
QString SupportMailAddress();
QString OnlineSheetEditAddress(const QString& key);

// ---------------------------------------------------------------------------
// The main window's side of it: the linked-data menu, the link switches, the
// linked-files watch, dropped files, the update check, the manual, the
// clipboard formats and mail, the batch file, the script's folder, and the
// entries of the simulator and the outside-service tools.
class TMainLinkActions : public QObject {
  Q_OBJECT
 public:
  explicit TMainLinkActions(TfrmMain* main);
  ~TMainLinkActions() override;

  // Windows other parts of the program provide; unset, a file is opened
  // with the program the desktop associates with it.
  std::function<void(TDeck&, const QString& file, const QString& hint)> OpenTextEditor;
  std::function<void(TDeck&, const QString& file, const QString& hint)> OpenWorkbookEditor;
  // The direct row editor ("Edit"): loads the linked workbook and shows the
  // card's row (false when the workbook cannot be loaded); hides it again.
  std::function<bool(TDeck&, int card)> ShowDirectEditor;
  std::function<void()> HideDirectEditor;
  // The black-and-white automatic layout of the script's linked fields.
  std::function<void()> AutoLayoutMono;
  // The new-deck wizard's script, composed without showing the wizard.
  std::function<QStringList()> WizardScript;
  // The DECK records of the last validation for The Game Crafter, and their
  // texts for the Screentop variants.
  std::function<QList<TDeckTGC>()> TableDecks;
  std::function<TScreentopDeckTexts()> ScreentopDeckTexts;

  void ShowLinksMenu();
  QMenu* LinksMenu() const { return popLinks_; }
  void OpenLinkItem(const TLinkMenuItem& item);
  void LinkSwitchClicked();
  void SetLinkTimer(bool on);
  bool LinkTimerActive() const;
  void LinkTimerTick();

  // "Edit": the direct row editor shown (true) or hidden; false when it could not be shown.
  bool DirectEdit(bool down);

  void DropFiles(const QStringList& files);
  void CheckForUpdate();
  void OpenReference();
  // The HTML manual in the desktop's browser, through xdg-open; when the
  // opener is missing or fails (no browser), the status bar says why and the
  // help window shows the manual instead.
  void OpenManualInBrowser(const QString& manual);
  void CopyAll();
  void CopyTo(TCopyFormat format);
  void CopyToEmail();
  void CreateBatch();
  // Opens the editor of the deck's first CSV or text link; false when it has none.
  bool OpenTextLinkForEdit();
  void OpenScriptFolder();

  void ShowSimulator();
  TfrmSimulator* Simulator();
  void ShowScreentop();
  void ShowTabletopSimulator();
  void ShowGameCrafter();
  // The decks The Game Crafter window receives.
  QList<TDeckTGC> GameCrafterDecks() const;

  // Creates the actions with their names (called while the window creates its own).
  static void RegisterActions(TfrmMain* main);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString SourceText() const;
  QString CurrentFolderOrData() const;

  TfrmMain* main_;
  QMenu* popLinks_ = nullptr;
  QTimer* timLinkAuto_ = nullptr;
  TfrmSimulator* simulator_ = nullptr;
  bool ie11Asked_ = false;
};
