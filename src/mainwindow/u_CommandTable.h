#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QIcon;
class QMenu;

// The keys the main window's commands answer to. "Desktop" follows the
// standard keys of the Linux desktops (Ctrl+O opens, Ctrl+Q quits, Ctrl+W
// closes the tab; Alt and a letter opens a menu); "Classic" keeps the keys
// the program always had (Alt+O opens, Alt+B builds, Ctrl+Q comments).
// The number is the value of the setting "key_scheme".
enum class TKeyScheme { Desktop = 0, Classic = 1 };
TKeyScheme KeySchemeOf(int value);

// One command of the main window, defined once: the window makes its
// QAction from this row and places it in the menus, the toolbar, the tool
// panel and "Find action"; the code that runs it connects to the action by
// its identifier. A row whose identifier is "-" is a separator of its menu.
struct TCommandDef {
  const char* Id;       // the action's object name; keys.txt names it
  const char* Menu;     // its menu path ("Edit/Insert Marker"), "" for none
  const char* Text;     // the name in the menus and in "Find action"
  const char* Caption;  // the short caption on the tool panel and buttons; "" is the text
  const char* Icon;     // freedesktop icon name, or our own ("plyvane-..."); may be ""
  const char* Desktop;  // keys in the Desktop scheme, "; " between several
  const char* Classic;  // keys in the Classic scheme
  const char* Tip;      // the status tip
  // A tooltip of its own ("{actX}" stands for the keys of the command actX);
  // "" is the text and the keys.
  const char* ToolTip = "";
};

const std::vector<TCommandDef>& CommandTable();
// The row of the identifier, or null.
const TCommandDef* FindCommand(const QString& id);
QList<QKeySequence> CommandKeys(const TCommandDef& row, TKeyScheme scheme);

// A menu of the menu bar or one of its submenus, by its path, with its title
// in each scheme: a top menu's letter opens it with Alt only where no
// command of the scheme has that key.
struct TMenuDef {
  const char* Path;
  const char* Desktop;
  const char* Classic;
};
const std::vector<TMenuDef>& MenuTable();
QString MenuTitle(const QString& path, TKeyScheme scheme);
// The top menus in the order they stand on the bar.
QStringList TopMenuPaths();

// The toolbar's commands in order ("-" a separator).
const std::vector<const char*>& ToolBarCommands();

// Fills `menu` with the commands of the table whose menu is `path` or lies
// under it, in table order, making the submenus on the way; `menus`
// receives every menu made by its path. `action` finds the command's action.
void FillMenuFromTable(QMenu* menu, const QString& path, const std::function<QAction*(const QString&)>& action,
                       TKeyScheme scheme, QHash<QString, QMenu*>* menus = nullptr);

// The desktop theme's icon of that name, else our own; never a blank.
QIcon CommandIcon(const char* name);
