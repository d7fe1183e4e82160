/*
 * Holds the commands, menus and tool bar of the main window as constant tables, and turns them
 * into menus, key sequences and icons. A command's identifier ties the parts together: the tool
 * bar list names commands by it, and the menu filler passes it to a callback that supplies the
 * matching QAction. Menus are tied by path, such as "Insert/Font", which a command row names and
 * the menu table gives a title for each key scheme. The tables are built on first use and never
 * change afterwards, so a change of scheme only means reading another column.
 */
#include "mainwindow/u_CommandTable.h"

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QStringList>
#include <string_view>

// Only 1 selects Classic. Any other number, such as 0, 7 or -1, falls back to Desktop, so an
// out-of-range value still gives a usable scheme.
TKeyScheme KeySchemeOf(int value) {
  return value == 1 ? TKeyScheme::Classic : TKeyScheme::Desktop;
}

// The order of the rows is the order inside the menus, because FillMenuFromTable walks them from
// top to bottom. A row with the identifier "-" is a separator of the menu it names, and a row with
// an empty menu column belongs to no menu. Identifiers are also used outside the rows, in
// ToolBarCommands and between braces in the tooltip of actBuild, so renaming one means changing
// those places too. The last column may be left out.
const std::vector<TCommandDef>& CommandTable() {
  // Columns: identifier, menu, text, panel caption, icon, Desktop keys,
  // Classic keys, status tip, own tooltip.
  static const std::vector<TCommandDef> rows = {
      // ---- File ----
      {"actNew", "File", "&New Deck", "New deck", "document-new", "", "Alt+N",
       "Empties the current tab for a new deck"},
      {"actNewWizard", "File", "New Deck with &Wizard...", "wiz", "", "Ctrl+Shift+N", "Alt+W",
       "Makes a new deck with the new-deck wizard", "Open wizard"},
      {"actNewLibrary", "File", "New Deck from &Library...", "Library", "", "", "",
       "Starts a new deck from a script of the library"},
      {"actOpen", "File", "&Open Deck...", "Open deck", "document-open", "Ctrl+O", "Alt+O",
       "Opens a deck script in the current tab"},
      {"actOpenAll", "File", "Open All Decks in a &Folder...", "all", "", "", "",
       "Opens every script of a folder, each in a tab"},
      {"actReopen", "File", "Open &Recent", "Reopen deck >", "document-open-recent", "", "",
       "Opens a deck opened before"},
      {"-", "File", "", "", "", "", "", ""},
      {"actSave", "File", "&Save", "Save", "document-save", "Ctrl+S", "Ctrl+S", "Saves the current deck"},
      {"actSaveAs", "File", "Save &As...", "as", "document-save-as", "Ctrl+Shift+S", "",
       "Saves the current deck under a new name"},
      {"actRename", "File", "Re&name Deck...", "Rename", "", "", "",
       "Saves the deck under a new name and deletes the old file"},
      {"-", "File", "", "", "", "", "", ""},
      {"actTabAdd", "File", "New &Tab", "Add new tab", "tab-new", "Ctrl+N", "Ctrl+N", "Adds a tab with a new deck"},
      {"actTabVersion", "File", "New &Version of the Deck", "Add new version", "", "Ctrl+D", "Ctrl+D",
       "Saves a copy of the script under the next number"},
      {"actTabDel", "File", "&Close Tab", "Close current tab", "window-close", "Ctrl+W", "Ctrl+F4",
       "Closes the current tab"},
      {"-", "File", "", "", "", "", "", ""},
      {"actPrintScript", "File", "Print Scri&pt...", "Print script", "", "", "", "Prints the script text"},
      {"-", "File", "", "", "", "", "", ""},
      {"actExit", "File", "E&xit", "Exit program", "application-exit", "Ctrl+Q", "Alt+X", "Closes the program"},

      // ---- Edit ----
      {"actSearch", "Edit", "&Find...", "Find", "edit-find", "Ctrl+F", "Ctrl+F", "Finds text in the script"},
      {"actSearch_Next", "Edit", "Find &Next", "Next", "go-down", "F3", "Ctrl+L", "Finds the next occurrence"},
      {"actSearch_Prev", "Edit", "Find Pre&vious", "Prev", "go-up", "Shift+F3", "Ctrl+P",
       "Finds the previous occurrence"},
      {"actReplace", "Edit", "R&eplace...", "rpl", "edit-find-replace", "Ctrl+H", "Ctrl+H",
       "Replaces text in the script"},
      {"actGotoLine", "Edit", "&Go to Line...", "Go to line...", "go-jump", "Ctrl+G", "Ctrl+G",
       "Moves the caret to a line"},
      {"actErrorNext", "Edit", "Next &Error", "Next error", "go-next", "F8", "F7",
       "Moves the caret to the next line validation found wrong"},
      {"actErrorPrev", "Edit", "Previous E&rror", "Previous error", "go-previous", "Shift+F8", "Shift+F7",
       "Moves the caret to the previous line validation found wrong"},
      {"-", "Edit", "", "", "", "", "", ""},
      {"actCommentAdd", "Edit", "Co&mment Out Lines", "Add", "", "Ctrl+R", "Ctrl+R",
       "Turns the selected lines into comments"},
      {"actCommentRem", "Edit", "&Uncomment Lines", "Rem", "", "Ctrl+U", "Ctrl+U",
       "Makes the selected comment lines script again"},
      {"actCommentToggle", "Edit", "To&ggle Comment", "Com", "", "Ctrl+/", "Ctrl+Q",
       "Comments or uncomments each selected line"},
      {"actCommentDirAdd", "Edit", "Comment Out the Directive's Lines", "Comment directive", "", "", "",
       "Comments every line of the caret line's directive"},
      {"actCommentDirRem", "Edit", "Uncomment the Directive's Lines", "Uncomment directive", "", "", "",
       "Uncomments every line of the caret line's directive"},
      {"-", "Edit", "", "", "", "", "", ""},
      {"actAutoIndAdd", "Edit", "&Indent Blocks", "Indent.", "format-indent-more", "", "",
       "Indents the script by its blocks"},
      {"actAutoIndRem", "Edit", "Remove In&dentation", "No ind.", "format-indent-less", "", "",
       "Removes all indentation"},
      {"actCaseChange", "Edit", "Change &Case", "Case change", "", "Shift+F6", "Shift+F3",
       "Toggles the case of the selection"},
      {"actDuplicateLine", "Edit", "Duplicate Line or Block", "Duplicate line/block", "", "Ctrl+Shift+D",
       "Ctrl+Shift+D", "Duplicates the line or the selected block"},
      {"actDeleteLine", "Edit", "Delete Line or Block", "Delete line/block", "", "Ctrl+Shift+K", "Ctrl+Y",
       "Deletes the line or the selected lines"},
      {"actFontNext", "Edit", "Next Font Name", "Next font", "", "F11", "F11",
       "Puts the next installed font in the font parameter"},
      {"actFontPrevious", "Edit", "Previous Font Name", "Previous font", "", "Ctrl+F11", "Ctrl+F11",
       "Puts the previous installed font in the font parameter"},
      {"-", "Edit", "", "", "", "", "", ""},
      {"actAutocomplete", "Edit", "Complete &Word", "Autocomplete", "", "Ctrl+Space", "Ctrl+Space",
       "Completes the word at the caret"},
      {"actAutoPara", "Edit", "Complete Parameter", "Complete parameter", "", "Ctrl+F12", "Ctrl+F12",
       "Completes the parameter at the caret"},
      {"actAutoParaFull", "Edit", "Complete All Parameters", "Complete all parameters", "", "Ctrl+Shift+F12",
       "Ctrl+Shift+F12", "Completes every parameter of the line"},
      {"actInsertNumCard", "Edit/Insert Marker", "Card Number", "Card number", "", "Ctrl+I", "Ctrl+I",
       "Inserts the card-number marker"},
      {"actInsertNumFrame", "Edit/Insert Marker", "Frame Number", "Frame number", "", "Ctrl+Shift+O", "Ctrl+O",
       "Inserts the frame-number marker"},
      // Ctrl+P belongs to "Find previous" (Classic) and to printing (Desktop).
      {"actInsertNameFrame", "Edit/Insert Marker", "Frame Name", "Frame name", "", "", "",
       "Inserts the frame-name marker"},
      {"actInsertLineSplit", "Edit/Insert Marker", "Line Split", "Line split", "", "", "",
       "Inserts the line-split marker"},
      {"-", "Edit", "", "", "", "", "", ""},
      {"actModify", "Edit", "Edit Line with the &Wizard", "(F2)", "", "F2", "F2",
       "Opens the directive wizard on the caret line"},
      {"actVisualKey", "Edit", "Edit Line in the Visual Editor", "Visual Editor", "", "Shift+F4", "F3",
       "Opens the caret line in the visual editor"},

      // ---- Insert (also the tool panel's "Insert" menu) ----
      {"actPickLabel", "Insert", "Label", "", "", "Ctrl+Shift+F8", "F8", "Inserts a label of the deck"},
      {"actPickFrame", "Insert", "Frame", "", "", "Ctrl+F8", "Ctrl+F8", "Inserts a frame of the deck"},
      {"actPickColor", "Insert", "Color", "", "", "F9", "F9", "Inserts a colour picked in the colour window"},
      {"actPickGradient", "Insert", "Gradient", "", "", "Ctrl+F9", "Ctrl+F9", "Inserts a gradient"},
      {"actPickExpression", "Insert", "Expression", "", "", "", "", "Inserts an expression"},
      {"actPickImage", "Insert", "Image", "", "", "", "", "Inserts the name of an image file"},
      {"actPickFont", "Insert/Font", "FONT", "", "", "", "", "Inserts a FONT line"},
      {"actPickHTMLfont", "Insert/Font", "HTMLFONT", "", "", "", "", "Inserts an HTMLFONT line"},
      {"actSymbol", "Insert", "Symbol", "", "", "", "", "Inserts a symbol of a font"},
      {"actGameIcons", "Insert", "Icon font character", "", "", "Ctrl+F5", "Ctrl+F5",
       "Inserts a character of the icon font"},
      {"actPickLink", "Insert", "Link", "", "", "", "", "Inserts a LINK line for a data file"},
      {"actPickInclude", "Insert", "Include", "", "", "", "", "Inserts an INCLUDE line"},
      {"actPickFolder", "Insert", "Folder", "", "", "", "", "Inserts a folder's files as a label"},
      {"actAutoLayoutMono", "Insert/Auto layout", "Black/white", "", "", "Ctrl+F1", "Ctrl+F1",
       "Lays the linked fields out in black on white"},
      {"actAutoLayoutColor", "Insert/Auto layout", "Color", "", "", "Ctrl+F2", "Ctrl+F2",
       "Lays the linked fields out in colour"},
      {"actAutoLayoutMonoInv", "Insert/Auto layout", "White/black", "", "", "Ctrl+F3", "Ctrl+F3",
       "Lays the linked fields out in white on black"},
      {"actAutoLayoutMonoRandom", "Insert/Auto layout", "Black/white (random)", "", "", "Ctrl+Shift+F1",
       "Ctrl+Shift+F1", "Lays the linked fields out in black on white, placed at random"},
      {"actAutoLayoutColorRandom", "Insert/Auto layout", "Color (random)", "", "", "Ctrl+Shift+F2", "Ctrl+Shift+F2",
       "Lays the linked fields out in colour, placed at random"},
      {"actAutoLayoutMonoInvRandom", "Insert/Auto layout", "White/black (random)", "", "", "Ctrl+Shift+F3",
       "Ctrl+Shift+F3", "Lays the linked fields out in white on black, placed at random"},
      {"actConvertTEXT", "Insert", "Convert TEXT in HTMLTEXT", "", "", "", "",
       "Turns the FONT and TEXT lines into HTMLFONT and HTMLTEXT lines"},
      {"actTodoLine", "Insert", "To-do line", "", "", "", "Alt+T", "Inserts a to-do comment"},
      {"actObjectFrames", "Insert", "List of object frames", "", "", "", "", "Inserts the frames of the objects"},
      {"actImageEnc", "Insert", "Image as encoding", "", "", "", "", "Inserts an image file as an encoded block"},
      {"actReadPDFModN", "Insert/PDF module as script", "Without names in text", "", "", "", "",
       "Inserts the form fields of a PDF file as script lines"},
      {"actReadPDFModY", "Insert/PDF module as script", "With names in text", "", "", "", "",
       "Inserts the form fields of a PDF file as script lines, with their names"},
      {"actLoremIpsum", "Insert", "\"Lorem ipsum\" text", "", "", "", "", "Inserts placeholder text"},
      {"actMissingLabels", "Insert/Validation check", "Missing labels", "", "", "", "",
       "Inserts definitions of the labels validation found missing"},
      {"actMissingFonts", "Insert/Validation check", "Missing fonts", "", "", "", "",
       "Inserts definitions of the fonts validation found missing"},

      // ---- Deck ----
      {"actValidate", "Deck", "&Validate", "Validate", "plyvane-validate", "F7", "Alt+V",
       "Checks the script and prepares the deck"},
      {"actBuild", "Deck", "&Build Deck", "Build deck", "plyvane-build", "Ctrl+Shift+B", "Alt+B",
       "Builds the cards of the validated deck",
       "Build deck ({actBuild}), once the deck is validated; Validate and Build: {actValBuild}"},
      {"actValBuild", "Deck", "Validate and B&uild", "Validate+Build", "", "F5", "Alt+U",
       "Validates the script and builds the deck"},
      {"actStop", "Deck", "&Cancel Build", "Cancel", "process-stop", "", "", "Stops the build before its next card"},
      {"actBuildCard", "Deck", "Build Current C&ard", "Build card", "", "Ctrl+B", "Ctrl+B",
       "Validates and builds the current card alone"},
      {"actBoxHints", "Deck", "Outline Text and Picture Bo&xes", "Box hints", "", "", "",
       "Outlines every text and picture box on the cards built from now on, for checking a layout"},
      {"-", "Deck", "", "", "", "", "", ""},
      {"actRangeAll", "Deck", "Range: &All Cards", "All deck", "", "", "Alt+A",
       "Sets the range of cards to the whole deck"},
      {"actGotoCard", "Deck", "&Go to Card...", "Go to card", "", "F6", "F6", "Shows a card by its number"},
      {"actMoveFirst", "Deck", "&First Card", "|<", "go-first", "", "", "Shows the first card"},
      {"actMovePrior", "Deck", "&Previous Card", "<", "go-previous", "", "", "Shows the previous card"},
      {"actMoveNext", "Deck", "&Next Card", ">", "go-next", "", "", "Shows the next card"},
      {"actMoveLast", "Deck", "&Last Card", ">|", "go-last", "", "", "Shows the last card"},
      {"-", "Deck", "", "", "", "", "", ""},
      {"actVisual", "Deck", "V&isual Editor...", "Visual Editor", "plyvane-visual", "F4", "F4",
       "Opens the visual editor on the block at the caret"},
      {"actLink", "Deck", "Lin&ked Data...", "Linked data", "", "", "", "Edits the deck's linked data files"},
      {"actDirectEdit", "Deck", "Edit Card &Row...", "Edit", "", "", "", "Edits the linked row of the current card"},
      {"actCompare", "Deck", "C&ompare Decks", "Comp", "", "", "",
       "Shows the built cards of every open deck side by side", "Compare decks"},

      // ---- Output ----
      {"actPrint", "Output", "&Print Deck...", "Print deck", "document-print", "Ctrl+P", "Alt+P",
       "Prints the built cards"},
      {"actCreatePDF", "Output", "Create P&DF...", "PDF", "plyvane-pdf", "Ctrl+Shift+E", "Alt+C",
       "Writes the built cards to a PDF file"},
      {"actSaveImg", "Output", "Save Card &Images...", "Save images", "plyvane-images", "", "Alt+S",
       "Saves the built cards as image files"},
      {"actSaveImgMT", "Output", "Save Card Images in Para&llel...", "MT", "", "", "",
       "Saves the card images with several copies of the program at once", "Save images - multi threaded"},
      {"actCreateGIF", "Output", "Create Animated &GIF...", "GIFa", "", "", "",
       "Writes the built cards as an animated GIF"},
      {"actCreateTIFF", "Output", "Create Multi-page &TIFF...", "TIFF", "", "", "",
       "Writes the built cards as a multi-page TIFF"},
      {"actConvertPDF", "Output", "&Convert PDF to Images...", "CP", "", "", "",
       "Saves the pages of a PDF file as images", "Convert PDF to images"},
      {"-", "Output", "", "", "", "", "", ""},
      {"actExport", "Output", "&Export...", "Export", "document-export", "", "", "Exports the deck"},
      {"actCopyAll", "Output", "Copy &Script", "Copy script", "edit-copy", "", "",
       "Copies the whole script to the clipboard"},
      {"actCopyTo", "Output", "Copy Script &To...", "Copy to...", "", "", "", "Copies the script in a chosen form"},
      {"actCopyToEmail", "Output", "Copy Script for E&mail", "Email", "", "", "",
       "Copies the script as text for an email"},

      // ---- Tools ----
      {"actTable", "Tools", "Virtual &Table", "Table", "plyvane-table", "", "",
       "Plays the built cards on a virtual table"},
      {"actSimulator", "Tools", "&Simulator...", "Sim", "", "", "", "Simulates draws from the built deck"},
      {"actModTTS", "Tools", "Tabletop Simulator...", "Tabletop Simulator", "", "", "",
       "Makes a deck for Tabletop Simulator"},
      {"actModTGC", "Tools", "The Game Crafter...", "The Game Crafter", "", "", "",
       "Sends the deck to The Game Crafter"},
      {"actModSGG", "Tools", "Screentop...", "Screentop", "", "", "", "Makes a deck for Screentop"},
      {"actBatchCreate", "Tools", "Create &Batch File...", "Create batch", "", "", "",
       "Writes a batch file that builds the open decks"},
      {"-", "Tools", "", "", "", "", "", ""},
      {"actSetup", "Tools", "&Configuration...", "Config", "preferences-system", "Ctrl+,", "",
       "Changes the program's options"},

      // ---- Window ----
      {"actCardPreview", "Window", "Card &Preview", "", "plyvane-preview", "", "", "Shows the card preview window"},
      {"actShowToolPanel", "Window", "Tool &Panel", "", "", "", "", "Shows or hides the tool panel left of the editor"},
      {"actTileWindows", "Window", "T&ile Windows", "Tile windows", "", "Ctrl+T", "Ctrl+T",
       "Fills the screen with the main window"},
      {"actTabNext", "Window", "&Next Tab", "Select next tab", "", "Ctrl+PgDown", "Shift+F2", "Selects the next tab"},
      {"actTabPrev", "Window", "P&revious Tab", "Select previous tab", "", "Ctrl+PgUp", "Shift+F1",
       "Selects the previous tab"},

      // ---- Help ----
      {"actHelp", "Help", "&Help on the Keyword", "Help (F1)", "help-contents", "F1", "F1",
       "Opens the help page of the caret line's keyword"},
      {"actReference", "Help", "&Manual", "Manual", "", "F12", "F12", "Opens the manual that comes with the program"},
      {"actFindAction", "Help", "&Find Action...", "", "edit-find", "Ctrl+Shift+P; Ctrl+Alt+I",
       "Ctrl+Shift+P; Ctrl+Alt+I", "Finds a command by its name and runs it"},
      {"-", "Help", "", "", "", "", "", ""},
      {"actInfo", "Help", "&About Plyvane", "Info", "help-about", "", "Alt+I",
       "Shows the program's version and figures"},

      // ---- Commands of buttons and panels, not in the menus ----
      {"actInsert", "", "Insert >", "", "", "", "", "Inserts a label, colour, image, font or other piece of script",
       "Insert"},
      {"actSearch_Close", "", "Close", "", "", "", "", "Closes the search bar"},
      {"actReplace_Next", "", "Replace", "", "", "", "", "Replaces the found text"},
      {"actReplace_All", "", "Replace all", "", "", "", "", "Replaces every occurrence"},
      {"actReplace_AllSel", "", "Repl. all sel.", "", "", "", "", "Replaces every occurrence in the selection"},
      {"actAbout", "", "About", "", "", "", "", "Shows the program's version"},
      {"actScriptList", "", "Script &list", "", "", "Ctrl+Shift+L", "Alt+L",
       "Builds a list of scripts one after another"},
      {"actVersionDiff", "", "Create difference", "", "", "", "", "Makes a version of the differing cards"},
      {"actVersionExport", "", "Export spreadsheet", "", "", "", "", "Writes the version as a spreadsheet"},
      {"actEditorUndo", "", "Undo", "", "", "Ctrl+M", "Ctrl+M", "Undoes the last edit"},
      {"actEditorRedo", "", "Redo", "", "", "Ctrl+Shift+M", "Ctrl+Shift+M", "Redoes the last undone edit"},
      {"actSearch_labellErr", "", "Label error", "", "", "", "", "Goes to the first place the log names"},
      {"actCopyToBGG", "", "BGG", "", "", "", "", "Copies the script for BoardGameGeek"},
      {"actCopyToReddit", "", "Reddit", "", "", "", "", "Copies the script for Reddit"},
      {"actCopyToBGDF", "", "BGDF", "", "", "", "", "Copies the script for BGDF"},
      {"actCopyToDiscord", "", "Discord", "", "", "", "", "Copies the script for Discord"},
  };
  // The vector is built once, on the first call, and lives until the program ends. References and
  // pointers to its rows therefore stay valid, which FindCommand relies on when it returns the
  // address of a row. The two key columns are independent: Ctrl+O opens a deck in Desktop but
  // inserts the frame-number marker in Classic, so a new key has to be checked against its own
  // column. Qt treats a key that two active commands share as ambiguous and runs neither.
  return rows;
}

// Searches the table from the top and returns the first row with exactly this identifier, case
// included. The result is null for an unknown identifier, so callers must test it. The row belongs
// to the table and must not be deleted.
const TCommandDef* FindCommand(const QString& id) {
  // Separator rows are passed over although "-" would match them: there are many of them and none
  // is a command. Comparing through std::string_view compares the characters, not the addresses of
  // two literals.
  for (const TCommandDef& row : CommandTable())
    if (id == QLatin1String(row.Id) && row.Id != std::string_view("-")) return &row;
  return nullptr;
}

// Gives the keys of one row in one scheme. A column may hold several sequences, parted by a
// semicolon and a space: "Ctrl+Shift+P; Ctrl+Alt+I" of actFindAction becomes a list of two, and
// either one runs the command. A comma does not part them, so "Ctrl+," of actSetup remains a
// single key.
QList<QKeySequence> CommandKeys(const TCommandDef& row, TKeyScheme scheme) {
  const char* keys = scheme == TKeyScheme::Classic ? row.Classic : row.Desktop;
  // PortableText reads the key names as they are spelled in the table, whatever the user's
  // language. NativeText would expect the translated names and could fail to read "Ctrl" or
  // "PgDown".
  return QKeySequence::listFromString(QString::fromLatin1(keys), QKeySequence::PortableText);
}

const std::vector<TMenuDef>& MenuTable() {
  // Alt+O, Alt+T and Alt+W run commands in the Classic scheme, so there
  // the Output, Tools and Window menus take no letter: a menu letter that a
  // command also has makes both keys dead.
  static const std::vector<TMenuDef> menus = {
      {"File", "&File", "&File"},
      {"Edit", "&Edit", "&Edit"},
      {"Edit/Insert Marker", "Insert &Marker", "Insert &Marker"},
      {"Insert", "&Insert", "Inse&rt"},
      {"Insert/Font", "Font", "Font"},
      {"Insert/Auto layout", "Auto layout", "Auto layout"},
      {"Insert/PDF module as script", "PDF module as script", "PDF module as script"},
      {"Insert/Validation check", "Validation check", "Validation check"},
      {"Deck", "&Deck", "&Deck"},
      {"Output", "&Output", "Output"},
      {"Tools", "&Tools", "Tools"},
      {"Window", "&Window", "Window"},
      {"Help", "&Help", "&Help"},
  };
  return menus;
}

// Looks a menu's title up by its full path and picks the column of the scheme: "Output" gives
// "&Output" in Desktop and plain "Output" in Classic. The ampersand marks the menu letter and is
// not shown as text.
QString MenuTitle(const QString& path, TKeyScheme scheme) {
  for (const TMenuDef& m : MenuTable())
    if (path == QLatin1String(m.Path)) return QString::fromUtf8(scheme == TKeyScheme::Classic ? m.Classic : m.Desktop);
  // A path without a row still gets a readable title, its last part. For "Insert/Font" the slash
  // is at index 6, so the text from index 7 on, "Font", would be taken. Without a slash
  // lastIndexOf returns -1, the start becomes 0 and the whole path is the title.
  return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Returns the paths without a slash in the order of MenuTable, from "File" to "Help". These are
// paths and not titles: they serve as the path argument of MenuTitle and FillMenuFromTable, and
// they do not change with the key scheme.
QStringList TopMenuPaths() {
  QStringList paths;
  for (const TMenuDef& m : MenuTable())
    if (!QString::fromLatin1(m.Path).contains(QLatin1Char('/'))) paths.append(QString::fromLatin1(m.Path));
  return paths;
}

// The two "-" entries part the eleven commands into groups of three, five and three. FindCommand
// returns null for "-", so a caller has to test for it before looking the entry up. Each command
// named here has a row in CommandTable with an icon name, which a new entry should have as well.
const std::vector<const char*>& ToolBarCommands() {
  static const std::vector<const char*> names = {
      "actNew",   "actOpen", "actSave",        "-",         "actValidate", "actBuild", "actCreatePDF", "actSaveImg",
      "actPrint", "-",       "actCardPreview", "actVisual", "actTable"};
  return names;
}

// Adds to `menu` the rows of CommandTable that belong to `path` or to a submenu below it. The
// callback turns an identifier into its action; when it returns null the command is left out and
// the filling goes on. Nothing is cleared first, so filling the same menu twice would add its
// entries twice. For "Edit" the rows of "Edit/Insert Marker" come along and go into a submenu.
void FillMenuFromTable(QMenu* menu, const QString& path, const std::function<QAction*(const QString&)>& action,
                       TKeyScheme scheme, QHash<QString, QMenu*>* menus) {
  // Maps each full path to its menu, so that rows with the same path share one submenu. Without it
  // the four rows of "Edit/Insert Marker" would each make a submenu of their own.
  QHash<QString, QMenu*> made;
  // The given menu is entered as well, so that the caller finds it in `menus` beside the submenus.
  // The search for submenus does not need this entry, as it starts from `menu` itself.
  made.insert(path, menu);
  // The slash at the end keeps the prefix test on whole names: "Edit/" matches "Edit/Insert
  // Marker", but would not match a menu called "Editor".
  const QString under = path + QLatin1Char('/');
  // Returns the menu a row belongs to and makes the missing submenus. It expects a path that
  // equals `path` or starts with `under`, which the loop below checks before calling it.
  const auto menuOf = [&](const QString& rowPath) {
    // The submenus on the way are made as their first command comes.
    QString at = path;
    // `m` and `at` move down together: `m` is the menu reached so far and `at` is its full path.
    QMenu* m = menu;
    // For a row of `path` itself, mid starts past the end and gives an empty string.
    // SkipEmptyParts then leaves no parts, the loop does not run, and the given menu is returned.
    // For "Insert/Font" below "Insert" there is one part, "Font".
    for (const QString& part : rowPath.mid(under.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
      at += QLatin1Char('/') + part;
      QMenu* sub = made.value(at);
      if (!sub) {
        // addMenu puts the submenu after the entries added so far, so its place is set by its
        // first row: "Insert Marker" comes right after actAutoParaFull. The parent menu owns it.
        // MenuTitle gets the full path, because the titles are stored under full paths and not
        // under single names.
        sub = m->addMenu(MenuTitle(at, scheme));
        // The object name is the path, which stays the same when the title differs between the
        // schemes.
        sub->setObjectName(at);
        made.insert(at, sub);
      }
      m = sub;
    }
    return m;
  };
  // One pass over the whole table is enough, since each row names its own menu. Rows of a submenu
  // need not stand together; a later one finds the submenu made before.
  for (const TCommandDef& row : CommandTable()) {
    const QString rowPath = QString::fromLatin1(row.Menu);
    // Skips the rows of other menus. An empty `path` would match the rows that belong to no menu,
    // as their menu column is empty too.
    if (rowPath != path && !rowPath.startsWith(under)) continue;
    // The menu is looked up before the callback is asked, so a submenu is made even when the
    // callback then returns null for all its commands, and it stays empty.
    QMenu* m = menuOf(rowPath);
    if (row.Id == std::string_view("-"))
      m->addSeparator();
    else if (QAction* a = action(QString::fromLatin1(row.Id)))
      m->addAction(a);
  }
  // `menus` is optional. Entries already in it are kept unless the path is the same, in which case
  // the new menu replaces the old one, so one hash can collect the menus of several calls. The
  // hash holds plain pointers and does not own the menus.
  if (menus)
    for (auto it = made.cbegin(); it != made.cend(); ++it) menus->insert(it.key(), it.value());
}

// Finds an icon by the name in the icon column. Names that begin with "plyvane-" are the program's
// own drawings; the others are looked for in the desktop's icon theme first, with a compiled-in
// drawing of the same name as the fallback where there is one.
QIcon CommandIcon(const char* name) {
  // The compiled-in icons sit in a static library: the linker keeps them
  // only when something names them.
  static const bool loaded = [] {
    // The macro declares a function at the place where it stands, so it does not work inside a
    // namespace; this function has to stay at global scope. The static variable makes the
    // registration run once, before the first path under ":/icons/" is used.
    Q_INIT_RESOURCE(plyvane_icons);
    return true;
  }();
  Q_UNUSED(loaded);
  const QString icon = QString::fromLatin1(name);
  const QString own = QStringLiteral(":/icons/") + icon + QStringLiteral(".svg");
  // The program's own names do not go through the theme lookup, so the picture is the same under
  // every theme.
  if (icon.startsWith(QLatin1String("plyvane-"))) return QIcon(own);
  // The file is tested first because a QIcon made from a missing file is not null: it would look
  // like a valid icon and draw nothing. Without a compiled-in file the theme alone decides, and a
  // name it does not know gives a null icon, which callers can detect with isNull.
  return QFile::exists(own) ? QIcon::fromTheme(icon, QIcon(own)) : QIcon::fromTheme(icon);
}
