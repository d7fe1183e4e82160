/*
 * Carries out the main window's commands that reach beyond the script: linked data files, the
 * clipboard, mail, the browser, a shell batch, dropped files and the playtest and export dialogs.
 * Free functions turn script text, file names and settings into finished strings, and the class
 * methods fetch the current deck and editor from the main window when they run and hand them over.
 * Validating and building go through the window's own actions, with validation first, because the
 * build action's enabled state is read after it. Editors and layout makers are optional hooks,
 * tested before they are called.
 */
#include "mainwindow/u_MainLinkActions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "export/u_TgcSession.h"
#include "foundation/IUiHost.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Download.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Files.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"
#include "mainwindow/u_frmMain.h"
#include "playtest/u_frmModSGG.h"
#include "playtest/u_frmModTGC.h"
#include "playtest/u_frmModTTS.h"
#include "playtest/u_frmSimulator.h"
#include "ui/u_ScriptEditor.h"

// ---------------------------------------------------------------------------
// Texts

QList<TLinkMenuItem> LinkMenuItems(const QStringList& lines, const std::function<bool(const QString&)>& isComment) {
  // Walks the script from top to bottom with the separator as running state, so a LINKSEP line
  // affects just the LINK lines below it. After "LINKSEP=;" the line "LINK=cards.csv,x" gives the
  // target "cards.csv" and the hint ";,x"; without LINKSEP the hint starts with the three
  // characters quote, comma, quote.
  QList<TLinkMenuItem> items;
  QString separator = QStringLiteral("\",\"");
  for (const QString& line : lines) {
    // The comment test may be an empty function, and then no line counts as a comment. Lines
    // without "=" are dropped here, so the index found next is never -1.
    if ((isComment && isComment(line)) || !line.contains(QLatin1Char('='))) continue;
    // The first "=" divides key from value, so a file name may hold one itself: "LINK=a=b.csv" has
    // the value "a=b.csv".
    const int eq = int(line.indexOf(QLatin1Char('=')));
    const QString key = UpperCase(line.left(eq).trimmed());
    const QString value = line.mid(eq + 1).trimmed();
    if (key == QLatin1String("LINKSEP")) {
      // An empty LINKSEP keeps the separator in force; a longer value counts with its first
      // character alone.
      if (!value.isEmpty()) separator = value.left(1);
      continue;
    }
    if (key != QLatin1String("LINK")) continue;
    TStringListD parts;
    parts.SetCommaText(value);
    if (parts.Count() == 0) continue;
    QString target = parts[0].trimmed();
    // Nothing is expanded here, so a target with brackets or braces would show up in the menu as
    // raw script text instead of a file name. Such a line is passed over.
    if (target.isEmpty() || target.contains(QLatin1Char('[')) || target.contains(QLatin1Char(']')) ||
        target.contains(QLatin1Char('{')) || target.contains(QLatin1Char('}')))
      continue;
    // The part from "!" on is cut before the type is chosen and before duplicates are looked for,
    // so "abc!one" and "abc!two" become one entry "abc".
    const int bang = int(target.indexOf(QLatin1Char('!')));
    if (bang >= 0) target.truncate(bang);
    TLinkMenuItem item;
    item.Target = target;
    item.Hint = separator;
    for (int i = 1; i < parts.Count(); ++i) item.Hint += QLatin1Char(',') + parts[i];
    // A target that is neither a text data file nor a spreadsheet file by name is taken as the key
    // of an online sheet, which OpenLinkItem puts into a web address.
    if (IsTextDataFile(target))
      item.Type = TLinkMenuItem::TextFile;
    else if (IsSpreadsheetFile(target))
      item.Type = TLinkMenuItem::Workbook;
    else
      item.Type = TLinkMenuItem::OnlineSheet;
    // The first line naming a target wins, together with its hint. The comparison is exact, so
    // names that differ in case make two entries.
    if (std::none_of(items.begin(), items.end(), [&](const TLinkMenuItem& i) { return i.Target == target; }))
      items.append(item);
  }
  return items;
}

// Bgg wraps the text as one piece and returns early, keeping its line ends and giving a tag pair
// even for empty text. The other formats work line by line, return nothing for empty text, and end
// each line with CR LF.
QString CopyTextAs(TCopyFormat format, const QString& text, TColor bggColor) {
  if (format == TCopyFormat::Bgg) {
    QString out = QStringLiteral("[c][COLOR=") + ColorToHtml(bggColor) + QStringLiteral("]") + text +
                  QStringLiteral("[/COLOR][/c]");
    // Escaping after the wrapping does no harm to the tags, as they are written with square
    // brackets.
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return out;
  }
  if (text.isEmpty()) return QString();
  QString normal = text;
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = normal.split(QLatin1Char('\n'));
  // A final line end leaves an empty last element after the split. Dropping it keeps the closing
  // tag on the last real line: "a\nb\n" becomes the two lines "a" and "b", not three.
  if (normal.endsWith(QLatin1Char('\n'))) lines.removeLast();
  if (lines.isEmpty()) lines.append(QString());
  switch (format) {
    case TCopyFormat::Reddit:
      for (QString& line : lines) line.prepend(QStringLiteral("    "));
      break;
    case TCopyFormat::Bgdf:
      lines.first().prepend(QStringLiteral("[color=blue][size=12pt][font=courier]"));
      lines.last().append(QStringLiteral("[/font][/size][/color]"));
      break;
    case TCopyFormat::Discord:
      // For a single line the first and the last element are the same, so both marks land on it:
      // "x" becomes "```x```" and a line end.
      lines.first().prepend(QStringLiteral("```"));
      lines.last().append(QStringLiteral("```"));
      break;
    case TCopyFormat::Bgg:
      break;
  }
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString SupportMailUrl(const QString& address, const QStringList& lines, const QStringList& validatedLines) {
  // This is already percent-encoded and must not pass through encode(), which would turn each "%"
  // into "%25" and show the codes as text in the mail.
  const QString crlf = QStringLiteral("%0D%0A");
  // Every line is encoded whole, so "&", "#" and "%" in a script stay in the body.
  auto encode = [](const QString& line) { return QString::fromLatin1(QUrl::toPercentEncoding(line)); };
  QString body = encode(QStringLiteral("Hi Ruzo, I have a question:")) + crlf + crlf + crlf + crlf +
                 QString(20, QLatin1Char('=')) + crlf;
  for (const QString& line : lines) body += encode(line) + crlf;
  // Without validated lines the second rule of "=" signs is left out too, so the body ends with
  // the script.
  if (!validatedLines.isEmpty()) {
    body += QString(20, QLatin1Char('=')) + crlf;
    for (const QString& line : validatedLines) body += encode(line) + crlf;
  }
  return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") +
         encode(QStringLiteral("Question about Plyvane")) + QStringLiteral("&body=") + body;
}

// Gives one command line with both paths in double quotes, so that spaces in them do not split an
// argument: "prog" "my deck.txt" /CREATEPDF /NOPDFDIAG.
QString BatchFileLine(const QString& program, const QString& script) {
  return QLatin1Char('"') + program + QStringLiteral("\" \"") + script + QStringLiteral("\" /CREATEPDF /NOPDFDIAG");
}

// Inside single quotes the shell treats no character specially, so the single quote alone needs
// care: it closes the string, adds an escaped quote and opens the string again. The text it's
// becomes 'it'\''s'.
QString ShellQuoted(const QString& text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The exec replaces the shell with the program, so whoever runs the script gets the program's own
// exit status.
QString BatchShellScript(const QString& program, const QString& script) {
  return QStringLiteral("#!/bin/sh\n# Builds the deck's PDF without a window.\nexec ") + ShellQuoted(program) +
         QLatin1Char(' ') + ShellQuoted(script) + QStringLiteral(" /CREATEPDF /NOPDFDIAG\n");
}

bool IsNewerVersion(const QString& running, const QString& firstLine) {
  return UpperCase(running) < UpperCase(firstLine.trimmed());
}

// Dots in the version become underscores, so that the one before "pdf" is the only dot left: "5.2"
// gives "plyvane-manual_5_2.pdf".
QString ManualFileName(const QString& version) {
  QString v = version;
  v.replace(QLatin1Char('.'), QLatin1Char('_'));
  return QStringLiteral("plyvane-manual_") + v + QStringLiteral(".pdf");
}

TDropKind DroppedFileKind(const QString& file) {
  const QFileInfo info(file);
  // Folders are tested first, so a folder called "cards.png" is still a folder. This test looks at
  // the disk, while the picture test below goes by the name.
  if (info.isDir()) return TDropKind::Folder;
  const QString ext = QLatin1Char('.') + info.suffix().toLower();
  if (IsTextDataFile(file) || IsSpreadsheetFile(file)) return TDropKind::DataFile;
  static const QStringList images = {QStringLiteral(".bmp"), QStringLiteral(".png"),  QStringLiteral(".gif"),
                                     QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".tif"),
                                     QStringLiteral(".tiff")};
  // The suffix was lowered above, so "A.PNG" matches. A name with a wildcard stands for a set of
  // files and not for one picture, and it falls through to Other.
  if (images.contains(ext) && !file.contains(QLatin1Char('*')) && !file.contains(QLatin1Char('?')))
    return TDropKind::ImageFile;
  return TDropKind::Other;
}

// Works out the kind again from the name it is given, which may be the shortened one from
// DropFiles. Folders and other files give an empty string; folders have their own lines in
// DroppedFolderLines.
QString DroppedFileLine(const QString& file) {
  switch (DroppedFileKind(file)) {
    case TDropKind::DataFile:
      return QStringLiteral("LINK=") + QuoteIfNeeded(file);
    case TDropKind::ImageFile:
      return QStringLiteral("IMAGE=,") + QuoteIfNeeded(file) + QStringLiteral(",0,0,100%,100%,0,P");
    default:
      return QString();
  }
}

QStringList DroppedFolderLines(const QString& folder) {
  QString f = folder;
  if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
  return {QStringLiteral("[img]=DIRFILES(\"") + f + QStringLiteral("*.*\")"),
          QStringLiteral("IMAGE=1-{(img)},[img],0,0,100%,100%")};
}

namespace {
// Reads a value from the "main" settings section, with the built-in default passed along, so the
// addresses below can be changed without a new build.
QString MainSetting(const char* key, const QString& def) {
  return ReadSettingString(QStringLiteral("main"), QString::fromLatin1(key), def);
}
}  // namespace

QString MakerSiteAddress() {
  return MainSetting("site_url", QStringLiteral("https://plyvane.example.org/"));
}
// The default is built on the site address, so changing site_url moves the version file as well,
// unless version_url is set. The file name is appended directly, so site_url needs its closing
// slash.
QString VersionFileAddress() {
  return MainSetting("version_url", MakerSiteAddress() + QStringLiteral("Plyvane.ver"));
}
// The manual_url setting is a prefix, not a full address: the file name follows it with no
// separator added.
QString ManualAddress(const QString& fileName) {
  return MainSetting("manual_url", MakerSiteAddress()) + fileName;
}
QString SupportMailAddress() {
  return MainSetting("support_mail", QStringLiteral("support@plyvane.example.org"));
}
// Encoding the key keeps a "/" or "?" in it from breaking out of its one path segment.
QString OnlineSheetEditAddress(const QString& key) {
  return MainSetting("online_sheet_url", QStringLiteral("https://docs.google.com/spreadsheets/d/")) +
         QString::fromLatin1(QUrl::toPercentEncoding(key)) + QStringLiteral("/edit");
}

// ---------------------------------------------------------------------------
// The window's actions

TMainLinkActions::TMainLinkActions(TfrmMain* main) : QObject(main), main_(main) {
  // The menu belongs to the main window and the timer to this object, itself a child of the
  // window. Qt's parent chain frees them, which is why the destructor has nothing to do.
  popLinks_ = new QMenu(main);
  timLinkAuto_ = new QTimer(this);
  // The timer is only prepared here; SetLinkTimer starts it.
  timLinkAuto_->setInterval(1000);
  connect(timLinkAuto_, &QTimer::timeout, this, &TMainLinkActions::LinkTimerTick);
  // Either box may be missing. The signal is clicked and not toggled, so setting a box from code
  // does not make the deck invalid.
  for (QCheckBox* check : {main->LinkFirstCheck(), main->LinkDisabledCheck()})
    if (check) connect(check, &QCheckBox::clicked, this, &TMainLinkActions::LinkSwitchClicked);
  main->statusBar()->installEventFilter(this);
  for (QLabel* label : main->statusBar()->findChildren<QLabel*>()) label->installEventFilter(this);
  main->setAcceptDrops(true);
}

TMainLinkActions::~TMainLinkActions() = default;

// Uses no member of this class. Each connection holds the window and asks it for LinkActions()
// when the command runs, so the link object is not needed while the actions are being connected.
void TMainLinkActions::RegisterActions(TfrmMain* main) {
  struct Row {
    const char* name;
    void (TMainLinkActions::*run)();
  };
  const Row rows[] = {
      {"actLink", &TMainLinkActions::ShowLinksMenu},      {"actCopyAll", &TMainLinkActions::CopyAll},
      {"actCopyToEmail", &TMainLinkActions::CopyToEmail}, {"actBatchCreate", &TMainLinkActions::CreateBatch},
      {"actReference", &TMainLinkActions::OpenReference}, {"actModTTS", &TMainLinkActions::ShowTabletopSimulator},
      {"actModTGC", &TMainLinkActions::ShowGameCrafter},  {"actModSGG", &TMainLinkActions::ShowScreentop},
      {"actSimulator", &TMainLinkActions::ShowSimulator},
  };
  // A name without an action is skipped, here and in the loop over the copy formats. The actions
  // fetched outside these loops are used without a test, so the command table must contain them.
  for (const Row& r : rows)
    if (QAction* a = main->Action(QString::fromLatin1(r.name)))
      QObject::connect(a, &QAction::triggered, main, [main, run = r.run] { (main->LinkActions().*run)(); });
  const std::pair<const char*, TCopyFormat> formats[] = {{"actCopyToBGG", TCopyFormat::Bgg},
                                                         {"actCopyToReddit", TCopyFormat::Reddit},
                                                         {"actCopyToBGDF", TCopyFormat::Bgdf},
                                                         {"actCopyToDiscord", TCopyFormat::Discord}};
  QAction* edit = main->Action(QStringLiteral("actDirectEdit"));
  edit->setCheckable(true);
  // Qt has already flipped the check mark when triggered arrives, so a refused start must take it
  // back. Calling setChecked does not emit triggered, so this does not run again.
  QObject::connect(edit, &QAction::triggered, main, [main, edit](bool down) {
    if (!main->LinkActions().DirectEdit(down)) edit->setChecked(false);
  });
  auto* popCopyTo = new QMenu(main);
  for (const auto& [name, format] : formats) {
    QAction* a = main->Action(QString::fromLatin1(name));
    if (!a) continue;
    // The format is copied under a new name because a C++17 lambda cannot capture a structured
    // binding directly.
    QObject::connect(a, &QAction::triggered, main, [main, f = format] { main->LinkActions().CopyTo(f); });
    popCopyTo->addAction(a);
  }
  // Mail has no TCopyFormat, so it is added after the loop and keeps the connection made from the
  // table above.
  popCopyTo->addAction(main->Action(QStringLiteral("actCopyToEmail")));
  QObject::connect(main->Action(QStringLiteral("actCopyTo")), &QAction::triggered, main,
                   [popCopyTo] { popCopyTo->popup(QCursor::pos()); });
  auto* popExport = new QMenu(main);
  popExport->addAction(main->Action(QStringLiteral("actModSGG")));
  popExport->addAction(main->Action(QStringLiteral("actModTTS")));
  QObject::connect(main->Action(QStringLiteral("actExport")), &QAction::triggered, main,
                   [popExport] { popExport->popup(QCursor::pos()); });
}

// ---- Linked data ----

void TMainLinkActions::ShowLinksMenu() {
  // The menu is rebuilt on each call from the editor's present text, so links typed but not yet
  // saved are included.
  popLinks_->clear();
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor) return;
  const QList<TLinkMenuItem> items = LinkMenuItems(editor->toPlainText().split(QLatin1Char('\n')),
                                                   [](const QString& line) { return DMBase().IsCommentLine(line); });
  for (const TLinkMenuItem& item : items) {
    QString caption = item.Target;
    // A single "&" in a menu caption marks the shortcut letter and is not shown: "R&D.csv" would
    // read "RD.csv".
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* a = popLinks_->addAction(caption);
    a->setToolTip(item.Hint);
    // The item is captured by value, as popup() returns at once and the local list is gone before
    // the user picks an entry.
    connect(a, &QAction::triggered, this, [this, item] { OpenLinkItem(item); });
  }
  if (items.isEmpty()) {
    UiHost().ShowMessage(QStringLiteral("No link file in current script"));
    return;
  }
  // The menu opens at the top right corner of the link button, or at the mouse when no such button
  // is found.
  QPoint at = QCursor::pos();
  if (auto* button = main_->findChild<QToolButton*>(QStringLiteral("btnLink")))
    at = button->mapToGlobal(QPoint(button->width(), 0));
  popLinks_->popup(at);
}

void TMainLinkActions::OpenLinkItem(const TLinkMenuItem& item) {
  TDeck* deck = main_->CurrentDeck();
  if (!deck) return;
  if (item.Type == TLinkMenuItem::OnlineSheet) {
    QDesktopServices::openUrl(QUrl(OnlineSheetEditAddress(item.Target)));
    return;
  }
  QString file = item.Target;
  // A bare name is looked up beside the script: with /decks/a.txt, "cards.csv" becomes
  // /decks/cards.csv. A relative path with a folder in it, or a bare name in an unsaved deck, goes
  // against WorkFolder: "data/cards.csv" with /work becomes /work/data/cards.csv. An absolute path
  // stays as it is.
  if (!file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\')) && !deck->FileName.isEmpty())
    file = QFileInfo(deck->FileName).absolutePath() + QLatin1Char('/') + file;
  else if (QFileInfo(file).isRelative() && !deck->WorkFolder.isEmpty())
    file = QDir(deck->WorkFolder).filePath(file);
  if (!QFileInfo::exists(file)) {
    UiHost().ShowMessage(QStringLiteral("Link file <") + item.Target + QStringLiteral("> not found"));
    return;
  }
  // The program's own editors are optional hooks, and the workbook editor also needs the deck's
  // LinkAdo. Whatever has no editor to go to is passed to ShellOpen.
  if (item.Type == TLinkMenuItem::TextFile && OpenTextEditor)
    OpenTextEditor(*deck, file, item.Hint);
  else if (item.Type == TLinkMenuItem::Workbook && deck->Link.LinkAdo && OpenWorkbookEditor)
    OpenWorkbookEditor(*deck, file, item.Hint);
  else
    ShellOpen(file);
}

void TMainLinkActions::LinkSwitchClicked() {
  // Changing a link switch makes the earlier result out of date, so the deck is marked as neither
  // validated nor built.
  if (TDeck* deck = main_->CurrentDeck()) deck->SetValidBuilt(false, false);
}

void TMainLinkActions::SetLinkTimer(bool on) {
  if (on)
    timLinkAuto_->start();
  else
    timLinkAuto_->stop();
}

bool TMainLinkActions::LinkTimerActive() const {
  return timLinkAuto_->isActive();
}

void TMainLinkActions::LinkTimerTick() {
  // The timer rests during the work, because the triggered actions and processEvents can run the
  // event loop, and a further tick would then start a second validation inside the first.
  timLinkAuto_->stop();
  TDeck* deck = main_->CurrentDeck();
  if (deck && !deck->Status().Building() && deck->AnyFileChanged()) {
    if (QAction* validate = main_->Action(QStringLiteral("actValidate")); validate && validate->isEnabled())
      validate->trigger();
    QApplication::processEvents();
    // The build action is looked up and tested after validation and after pending events, so its
    // enabled state reflects the result of validating.
    if (QAction* build = main_->Action(QStringLiteral("actBuild")); build && build->isEnabled()) build->trigger();
  }
  QApplication::processEvents();
  // Starting again here counts the full second from the end of the work, however long the build
  // took.
  timLinkAuto_->start();
}

// The result tells the caller whether the command's check mark may stay as Qt set it. Switching
// off always succeeds, with or without an editor to hide.
bool TMainLinkActions::DirectEdit(bool down) {
  if (!down) {
    if (HideDirectEditor) HideDirectEditor();
    return true;
  }
  QAction* build = main_->Action(QStringLiteral("actBuild"));
  // A disabled build action is taken as a sign that the deck is not validated yet, so validation
  // is tried first. Deck and card are read afterwards, and the test below judges the outcome.
  if (!build->isEnabled()) main_->Action(QStringLiteral("actValidate"))->trigger();
  TDeck* deck = main_->CurrentDeck();
  const int card = main_->CurrentCard();
  // The row shown is the current row of the card table: there must be one.
  if (!deck || !deck->Validated || !deck->Store() || deck->Store()->IsEmpty() || card < 1) {
    UiHost().ShowMessage(QStringLiteral("Please build the deck before continuing"));
    return false;
  }
  if (!ShowDirectEditor || !ShowDirectEditor(*deck, card)) {
    // The row editor edits workbooks; a deck linked to a CSV or text file
    // gets that file's editor, as the linked-data menu opens it.
    if (!OpenTextLinkForEdit()) UiHost().ShowMessage(QStringLiteral("No link file in current script"));
    // False is returned even when the text file's editor has opened: the check mark stands for the
    // row editor alone, the one HideDirectEditor closes.
    return false;
  }
  return true;
}

// Opens the first text file link in script order. True means that such a link was found, even if
// OpenLinkItem then reported the file missing, so the caller does not add a second message.
bool TMainLinkActions::OpenTextLinkForEdit() {
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor) return false;
  const QList<TLinkMenuItem> items = LinkMenuItems(editor->toPlainText().split(QLatin1Char('\n')),
                                                   [](const QString& line) { return DMBase().IsCommentLine(line); });
  for (const TLinkMenuItem& item : items) {
    if (item.Type != TLinkMenuItem::TextFile) continue;
    OpenLinkItem(item);
    return true;
  }
  return false;
}

// ---- Dropped files ----

void InsertLineOfItsOwn(QTextCursor& cursor, const QString& line) {
  // The edit block makes removal and insertion a single undo step. With the caret inside "abcd"
  // the result is "abcd" and the new line below it; with "X" selected in "abXcd" it is "ab", the
  // new line and "cd"; at the start of "abcd" the new line goes above it; an empty line is filled
  // in place.
  cursor.beginEditBlock();
  const bool selected = cursor.hasSelection();
  cursor.removeSelectedText();
  // Read after the selection is gone, so the tests for text before and after see the line as it
  // now stands.
  const QString block = cursor.block().text();
  const int at = cursor.positionInBlock();
  // Without a selection a caret inside a line's text does not split it:
  // the new line goes below it.
  if (!selected && at > 0) cursor.movePosition(QTextCursor::EndOfBlock);
  const bool textBefore = cursor.positionInBlock() > 0;
  const bool textAfter = cursor.positionInBlock() < block.size();
  cursor.insertText((textBefore ? QStringLiteral("\n") : QString()) + line);
  if (textAfter) {
    cursor.insertText(QStringLiteral("\n"));
    // Steps back over the line break just inserted, so that the caret ends behind the new line and
    // not at the start of the next one.
    cursor.movePosition(QTextCursor::PreviousCharacter);
  }
  cursor.endEditBlock();
}

void TMainLinkActions::DropFiles(const QStringList& files) {
  if (files.isEmpty()) return;
  // Of several dropped files the last one alone is handled.
  const QString file = files.last();
  TDeck* deck = main_->CurrentDeck();
  TScriptEditor* editor = main_->CurrentEditor();
  if (!deck || !editor) return;
  const TDropKind kind = DroppedFileKind(file);
  if (kind == TDropKind::DataFile || kind == TDropKind::ImageFile) {
    // A file of the deck's folder is named as a typed path is, relative to the script.
    const QString folder = deck->FileName.isEmpty() ? QString() : QFileInfo(deck->FileName).absolutePath();
    QTextCursor cursor = editor->textCursor();
    InsertLineOfItsOwn(cursor, DroppedFileLine(ScriptFileName(folder, file)));
    editor->setTextCursor(cursor);
    if (kind == TDropKind::DataFile &&
        UiHost().AskYesNo(QStringLiteral("Do you want to create a layout based on this file?"))) {
      if (AutoLayoutMono) AutoLayoutMono();
      if (UiHost().AskYesNo(QStringLiteral("Do you want to validate and build the deck?"))) {
        main_->Action(QStringLiteral("actValidate"))->trigger();
        QAction* build = main_->Action(QStringLiteral("actBuild"));
        // With BuildAfterValidate the validation leads to a build by itself; triggering the action
        // as well would build twice.
        if (build->isEnabled() && !deck->Status().BuildAfterValidate()) build->trigger();
      }
    }
    editor->setFocus();
  } else if (kind == TDropKind::Folder) {
    QStringList lines = WizardScript ? WizardScript() : QStringList();
    const QString folder = deck->FileName.isEmpty() ? QString() : QFileInfo(deck->FileName).absolutePath();
    lines += DroppedFolderLines(ScriptFileName(folder, file));
    QTextCursor cursor = editor->textCursor();
    // Folder lines go to the end of the script wherever the caret is, after the wizard's lines if
    // that hook is set. A line break comes first only when the script does not already end with
    // one.
    cursor.movePosition(QTextCursor::End);
    const bool needBreak = !editor->toPlainText().isEmpty() && !editor->toPlainText().endsWith(QLatin1Char('\n'));
    cursor.insertText((needBreak ? QStringLiteral("\n") : QString()) + lines.join(QLatin1Char('\n')));
    deck->SetValidBuilt(false, false);
  } else if (main_->AskSaveChanges(true, false)) {
    // A file of no known kind is opened as a deck, once the question about unsaved changes lets it
    // go on.
    main_->OpenDeck(file);
  }
}

// ---- Update check and manual ----

void TMainLinkActions::CheckForUpdate() {
  const QString file = AppDataFolder() + QStringLiteral("Plyvane.ver");
  const QString running = QStringLiteral(PLYVANE_VERSION);
  // The title names the deck: the answer goes to the status bar.
  const QString caption = QStringLiteral("Plyvane - Ver. ") + running;
  // Stays empty when the download fails, the file cannot be opened or its first line is empty, so
  // these cases share one message below.
  QString first;
  if (DownloadFile(VersionFileAddress(), file)) {
    QFile f(file);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) first = QTextStream(&f).readLine();
  }
  if (first.isEmpty()) {
    main_->statusBar()->showMessage(caption + QStringLiteral(" (unable to contact website)"));
    return;
  }
  if (IsNewerVersion(running, first)) {
    if (UiHost().AskYesNo(QStringLiteral("A new version is available (") + first.trimmed() +
                          QStringLiteral("), do you want to go to the site?")))
      QDesktopServices::openUrl(QUrl(MakerSiteAddress()));
  } else {
    main_->statusBar()->showMessage(caption + QStringLiteral(" (this version is up-to-date)"));
  }
}

QString InstalledManualIndex(const QString& programFolder) {
  // Installed: <prefix>/bin/plyvane and <prefix>/share/doc/plyvane/manual;
  // in a build folder the manual written by the "docs" target lies beside the program.
  const QDir bin(programFolder);
  // The installed place is tried before the build folder: for /usr/bin it is
  // /usr/share/doc/plyvane/manual/index.html. The canonical path removes the ".." and any symbolic
  // links, and an empty result means that neither file exists.
  for (const QString& candidate : {bin.filePath(QStringLiteral("../share/doc/plyvane/manual/index.html")),
                                   bin.filePath(QStringLiteral("docs/manual/index.html"))})
    if (QFileInfo(candidate).isFile()) return QFileInfo(candidate).canonicalFilePath();
  return QString();
}

void TMainLinkActions::OpenReference() {
  // The manual ships with the program: the HTML manual opens in the
  // desktop's browser; without it the help window shows the language's
  // overview, whose links lead to every page.
  const QString manual = InstalledManualIndex(QFileInfo(ExeFileName()).absolutePath());
  if (manual.isEmpty()) {
    main_->ShowManual();
    return;
  }
  OpenManualInBrowser(manual);
}

void TMainLinkActions::OpenManualInBrowser(const QString& manual) {
  // An opener that starts says nothing of the browser: on a desktop without
  // one xdg-open ends with an error a moment later, so its end is watched.
  const auto fallBack = [this](const QString& why) {
    main_->statusBar()->showMessage(QStringLiteral("The manual did not open in a browser (") + why +
                                    QStringLiteral("): the help window shows it"));
    main_->ShowManual();
  };
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) {
    fallBack(QStringLiteral("xdg-open is missing"));
    return;
  }
  auto* process = new QProcess(this);
  // The lambda holds its own copy of fallBack, since it runs long after this method has returned.
  // The process is released with deleteLater because it is still emitting its signal.
  connect(process, &QProcess::finished, this, [process, fallBack](int code, QProcess::ExitStatus status) {
    process->deleteLater();
    if (status != QProcess::NormalExit || code != 0)
      fallBack(QStringLiteral("xdg-open ended with status %1").arg(code));
  });
  connect(process, &QProcess::errorOccurred, this, [process, fallBack](QProcess::ProcessError error) {
    // After FailedToStart no finished signal follows, so it has to be handled here. A crash
    // reports an error and then finishes too, and reacting to both would open the help window
    // twice.
    if (error != QProcess::FailedToStart) return;
    process->deleteLater();
    fallBack(QStringLiteral("xdg-open did not start"));
  });
  process->start(opener, {QUrl::fromLocalFile(manual).toString()});
  main_->statusBar()->showMessage(QStringLiteral("Opening the manual in the browser..."));
}

// ---- Clipboard, mail, batch, folder ----

QString TMainLinkActions::SourceText() const {
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor) return QString();
  const QString selected = editor->textCursor().selectedText();
  QString text = selected.isEmpty() ? editor->toPlainText() : selected;
  // Qt returns selected text with U+2029 between paragraphs instead of a newline, and CopyTextAs
  // would see it as one long line.
  text.replace(QChar(0x2029), QLatin1Char('\n'));
  return text;
}

void TMainLinkActions::CopyAll() {
  // Takes the script of the first deck, not of the deck shown. With no deck or no editor the
  // clipboard keeps its content.
  TScriptEditor* first = main_->DeckCount() > 0 ? main_->EditorOfDeck(main_->DeckAt(0)) : nullptr;
  if (first) QApplication::clipboard()->setText(first->toPlainText());
}

void TMainLinkActions::CopyTo(TCopyFormat format) {
  // The color is read for each format, but CopyTextAs uses it for Bgg alone.
  const TColor color(quint32(main_->IntOption(QStringLiteral("color_copy_bgg"))));
  QApplication::clipboard()->setText(CopyTextAs(format, SourceText(), color));
}

void TMainLinkActions::CopyToEmail() {
  TScriptEditor* editor = main_->CurrentEditor();
  if (!editor) return;
  // The mail takes the whole script and not the selection, and the empty list leaves out the
  // validated part. The address is already encoded, so it is parsed strictly, without Qt's
  // repairs.
  QDesktopServices::openUrl(
      QUrl(SupportMailUrl(SupportMailAddress(), editor->toPlainText().split(QLatin1Char('\n')), {}), QUrl::StrictMode));
}

void TMainLinkActions::CreateBatch() {
  TDeck* deck = main_->CurrentDeck();
  if (!deck || deck->FileName.isEmpty()) return;
  const QFileInfo script(deck->FileName);
  // On Linux the batch file is an executable shell script running the same command line.
  const QString batch = script.path() + QLatin1Char('/') + script.completeBaseName() + QStringLiteral(".sh");
  QFile f(batch);
  // An existing batch is overwritten. The flush brings out a write error, such as a full disk,
  // while it can still be reported, and the permissions amount to rwxr-xr-x, so the script can be
  // run directly.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      f.write(BatchShellScript(ExeFileName(), deck->FileName).toUtf8()) < 0 || !f.flush() ||
      !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                        QFileDevice::ExeOther)) {
    UiHost().ShowMessage(QStringLiteral("Unable to write <") + batch + QLatin1Char('>'));
    return;
  }
  f.close();
  UiHost().ShowMessage(QStringLiteral("Batch created: ") + batch);
}

QString TMainLinkActions::CurrentFolderOrData() const {
  TDeck* deck = main_->CurrentDeck();
  return deck && !deck->FileName.isEmpty() ? QFileInfo(deck->FileName).absolutePath() : AppDataFolder();
}

void TMainLinkActions::OpenScriptFolder() {
  QDesktopServices::openUrl(QUrl::fromLocalFile(CurrentFolderOrData()));
}

bool TMainLinkActions::eventFilter(QObject* watched, QEvent* event) {
  // The type is tested before the cast, which is valid for mouse events only. The event is then
  // passed on, so the status bar and its labels still handle it as usual.
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    OpenScriptFolder();
  return QObject::eventFilter(watched, event);
}

// ---- Tools ----

TfrmSimulator* TMainLinkActions::Simulator() {
  // The simulator is made on first use and kept, with the main window as its parent, so later
  // calls return the same window.
  if (!simulator_) {
    simulator_ = new TfrmSimulator(main_);
    // While "Run script" builds again and again the main window stays quiet
    // and the card picture is not drawn.
    simulator_->SetHostQuiet = [this](bool on) {
      main_->Host().SetQuiet(on);
      main_->Host().SetSilent(on);
      // The view box is found by its caption, so renaming "View 1" would leave the picture being
      // drawn. Its state is kept in a property of the box itself, and calls must alternate between
      // on and off: a second "on" would remember the unchecked state that the first one set.
      for (QCheckBox* view : main_->findChildren<QCheckBox*>())
        if (view->text() == QLatin1String("View 1")) {
          if (on) {
            view->setProperty("simRemembered", view->isChecked());
            view->setChecked(false);
          } else {
            view->setChecked(view->property("simRemembered").toBool());
          }
        }
    };
    simulator_->RebuildScript = [this] {
      if (QAction* validate = main_->Action(QStringLiteral("actValidate")); validate && validate->isEnabled())
        validate->trigger();
      QApplication::processEvents();
      // Tested after validation and pending events, as in LinkTimerTick, so a script that did not
      // validate is not built while the action is disabled.
      if (QAction* build = main_->Action(QStringLiteral("actBuild")); build && build->isEnabled()) build->trigger();
    };
  }
  return simulator_;
}

void TMainLinkActions::ShowSimulator() {
  TfrmSimulator* sim = Simulator();
  // The window outlives a change of deck, so it is given the current one each time it is shown.
  sim->SetDeck(main_->CurrentDeck());
  sim->show();
  sim->raise();
}

void TMainLinkActions::ShowScreentop() {
  TDeck* deck = main_->CurrentDeck();
  if (!deck) return;
  TfrmModSGG dialog(deck, main_);
  // The hook has to be set before exec(), which does not return until the dialog is closed.
  dialog.DeckTexts = ScreentopDeckTexts;
  dialog.exec();
}

void TMainLinkActions::ShowTabletopSimulator() {
  TfrmModTTS dialog(main_);
  dialog.exec();
}

QList<TDeckTGC> TMainLinkActions::GameCrafterDecks() const {
  // Decks from the table come first. Without the hook, or when it gives none, one deck named
  // "Default" covers the whole script: 54 cards give the range "1-54".
  QList<TDeckTGC> decks = TableDecks ? TableDecks() : QList<TDeckTGC>();
  if (decks.isEmpty()) {
    TDeckTGC d;
    d.Name = QStringLiteral("Default");
    const TDeck* deck = main_->CurrentDeck();
    d.Cards = QStringLiteral("1-") + QString::number(deck ? deck->Script.CardsCount : 0);
    d.BackCard = -1;
    d.Color = QStringLiteral("#FFFFFF");
    decks.append(d);
  }
  return decks;
}

void TMainLinkActions::ShowGameCrafter() {
  TDeck* deck = main_->CurrentDeck();
  if (!deck) return;
  TfrmModTGC dialog(deck, GameCrafterDecks(), main_);
  dialog.exec();
}
