#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QToolButton;
class TScriptEditor;

// The main window's tool panel: buttons on 22 rows, each in one of eight
// horizontal slots, laid out again whenever the panel is resized.
struct TToolButtonRow {
  int Row;
  int Slot;
  const char* Action;   // object name of the action the button runs
  const char* Caption;  // the action's caption
  const char* Button;   // object name of the button
};
const std::vector<TToolButtonRow>& ToolButtonRows();

constexpr int kToolRows = 22;
// Left and width of a slot in a panel of the given width.
void ToolSlotGeometry(int slot, int panelWidth, int& left, int& width);
// Top and height of a row (1..22) in a panel of the given height; the last
// row takes the rest of the height. The gaps between rows shrink when a row
// would otherwise be lower than `minHeight`.
void ToolRowGeometry(int row, int panelHeight, int& top, int& height, int minHeight = 0);

class TToolPanel : public QWidget {
 public:
  explicit TToolPanel(QWidget* parent = nullptr);
  // A button bound to the action, named, stored with its row and slot.
  QToolButton* AddToolButton(int row, QAction* action, const QString& name, int slot);
  QToolButton* Button(const QString& name) const;
  void LayoutRows();
  // Wide enough for every caption in the share of the width its slot has,
  // and high enough for 22 rows of them, in the buttons' own fonts.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override { return minimumSizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // A button's font or caption changed: the panel's size follows it.
  bool event(QEvent* event) override;

 private:
  // The lowest row that shows the captions whole.
  int CaptionRowHeight() const;
};

// The editor command actions (undo, redo, cut, copy, paste, delete, select
// all and the separators) working on the editor `editor` gives.
struct TEditorCommandRow {
  const char* Caption;  // "-" a separator
  const char* Shortcut;
};
const std::vector<TEditorCommandRow>& EditorCommandRows();
QList<QAction*> BuildEditorCommands(QObject* owner, const std::function<TScriptEditor*()>& editor);
// Enables each command by the editor's state (read-only, selection, undo, clipboard).
void UpdateEditorCommands(const QList<QAction*>& commands, const TScriptEditor* editor);

// The popup menus of directive and function names: the editor commands
// first, then the names sorted without case, 25 to a column (the first
// column holds the commands and 16 names). The item's data is the number.
QMenu* BuildNameMenu(QWidget* parent, bool functions, const QList<QAction*>& commands,
                     const std::function<void(int)>& onChosen);
// The names in menu order, with the index of each name that opens a column.
QStringList NameMenuOrder(bool functions, QList<int>* columnStarts = nullptr);
