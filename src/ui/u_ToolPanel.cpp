/*
 * Lays out the tool buttons by row and slot, and builds the editor commands and the name menus.
 * The panel has no QLayout: the buttons carry their row and slot as properties, and LayoutRows
 * turns these into rectangles whenever the panel is resized, a button is added or a layout request
 * arrives. The editor commands are a list addressed by position, which BuildEditorCommands creates
 * disabled and UpdateEditorCommands enables for an editor's state. BuildNameMenu puts such a list
 * ahead of the names that NameMenuOrder sorts.
 */
#include "ui/u_ToolPanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "foundation/u_Const.h"
#include "ui/u_ScriptEditor.h"

const std::vector<TToolButtonRow>& ToolButtonRows() {
  // Rows 7 and 14 have no entry and stay blank between the groups. Slot 0 is the full width; the
  // other slots share a row as ToolSlotGeometry divides it.
  static const std::vector<TToolButtonRow> rows = {
      {1, 3, "actNew", "&New deck", "btnNew"},
      {1, 4, "actNewWizard", "wiz", "btnNewEmpty"},
      {2, 3, "actOpen", "&Open deck", "btnOpen"},
      {2, 4, "actOpenAll", "all", "btnOpenAll"},
      {3, 0, "actReopen", "&Reopen deck >", "btnReopen"},
      {4, 0, "actNewLibrary", "Library", "btnNewLib"},
      {5, 3, "actSave", "Save", "btnSave"},
      {5, 4, "actSaveAs", "as", "btnSaveAs"},
      {6, 0, "actExit", "E&xit program", "btnExit"},
      {8, 0, "actValidate", "&Validate", "btnValidate"},
      {8, 0, "actValBuild", "Validate+B&uild", "btnValBuild"},
      {9, 0, "actBuild", "&Build deck", "btnBuild"},
      {10, 0, "actPrint", "&Print deck", "btnPrint"},
      {11, 3, "actSaveImg", "&Save images", "btnSaveImg"},
      {11, 4, "actSaveImgMT", "MT", "btnSaveImgMT"},
      {12, 3, "actCreatePDF", "PDF", "btnCreatePDF"},
      {12, 4, "actConvertPDF", "CP", "btnConvertPDF"},
      {13, 1, "actCreateGIF", "GIFa", "btnGIFa"},
      {13, 2, "actCreateTIFF", "TIFF", "btnTIFF"},
      {15, 0, "actPrintScript", "Print script", "btnPrintScript"},
      {16, 0, "actInsert", "Insert >", "btnInsert"},
      {17, 0, "actLink", "Linked data", "btnLink"},
      {18, 3, "actSearch", "Find", "btnSearch"},
      {18, 4, "actReplace", "rpl", "btnReplace"},
      {19, 5, "actCommentAdd", "Add", "btnComAdd"},
      {19, 6, "actCommentToggle", "Com", "btnComToggle"},
      {19, 7, "actCommentRem", "Rem", "btnComRem"},
      {20, 1, "actAutoIndAdd", "Indent.", "btnAutoIndAdd"},
      {20, 2, "actAutoIndRem", "No ind.", "btnAutoIndRem"},
      {21, 3, "actHelp", "Help (F1)", "btnHelp"},
      {21, 4, "actModify", "(F2)", "btnModify"},
      {22, 3, "actSetup", "Config", "btnSetup"},
      {22, 4, "actInfo", "&Info", "btnInfo"},
  };
  return rows;
}

void ToolSlotGeometry(int slot, int panelWidth, int& left, int& width) {
  // One pixel of the panel's width stays free. Slots 1 and 2 are halves, 3 and 4 split 70 to 30,
  // and 5 to 7 are thirds. A panel 102 wide gives w = 101: slot 1 gets 0 to 50, and slot 2 starts
  // at 50 with the remaining 51, so rounding loses nothing in the pairs.
  const int w = std::max(0, panelWidth - 1);
  switch (slot) {
    case 1:
      left = 0, width = w / 2;
      break;
    case 2:
      left = w / 2, width = w - w / 2;
      break;
    case 3:
      left = 0, width = w * 7 / 10;
      break;
    case 4:
      left = w * 7 / 10, width = w - w * 7 / 10;
      break;
    case 5:
      left = 0, width = w * 33 / 100;
      break;
    case 6:
      // The thirds are each rounded down on their own, so a pixel can stay free at the right: with
      // w = 150, slot 6 spans 49 to 100 and slot 7 takes 49 more, ending at 149.
      left = w * 33 / 100, width = w * 34 / 100;
      break;
    case 7:
      left = w * 67 / 100, width = w * 33 / 100;
      break;
    default:
      left = 0, width = w;
      break;
  }
}

void ToolRowGeometry(int row, int panelHeight, int& top, int& height, int minHeight) {
  const int h = std::max(0, panelHeight);
  const int pitch = h / kToolRows;
  // The gap is what a row can spare above minHeight, halved for top and bottom, and at most h /
  // 150. For a height of 660 and minHeight 24, pitch is 30 and the gap min(3, 4) = 3, so row 2 has
  // top 33 and height 24. A pitch below minHeight gives gap 0. As h is not negative, the clamp's
  // bounds stay in order.
  const int gap = std::clamp((pitch - minHeight) / 2, 0, h / 150);
  top = gap + pitch * (row - 1);
  // The last row also takes the pixels lost when h was divided by the row count.
  height = row >= kToolRows ? h - top : pitch - 2 * gap;
}

TToolPanel::TToolPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnLeft"));
}

int TToolPanel::CaptionRowHeight() const {
  int height = 0;
  for (const QToolButton* b : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    // isHidden tells whether the button itself was hidden, not whether it is on screen, so the
    // measure also works before the panel is first shown.
    if (b->isHidden()) continue;
    const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    height = std::max(height, b->fontMetrics().height() + 2 * frame);
  }
  return height;
}

QSize TToolPanel::minimumSizeHint() const {
  // A slot's share of the width in thousandths.
  constexpr int kWhole = 1000;
  int width = 0;
  for (const QToolButton* b : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (b->isHidden()) continue;
    int left = 0, share = 0;
    // One more than kWhole is passed because ToolSlotGeometry takes a pixel off; the share then
    // comes out in exact thousandths.
    ToolSlotGeometry(b->property("slot").toInt(), kWhole + 1, left, share);
    // Scales the button's wish up to a whole panel, rounding up, and adds the free pixel. A button
    // 70 wide in slot 3 has share 700: (70000 + 699) / 700 + 1 = 101, and a panel of 101 gives
    // that slot 70 again.
    width = std::max(width, (b->sizeHint().width() * kWhole + share - 1) / std::max(1, share) + 1);
  }
  return {width, CaptionRowHeight() * kToolRows};
}

bool TToolPanel::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) {
    // Tells the layout around the panel that its size hint may have changed; LayoutRows then
    // places the buttons in the present size, as the panel may not be resized at all.
    updateGeometry();
    LayoutRows();
  }
  return QWidget::event(event);
}

QToolButton* TToolPanel::AddToolButton(int row, QAction* action, const QString& name, int slot) {
  auto* b = new QToolButton(this);
  b->setObjectName(name);
  if (action) b->setDefaultAction(action);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // LayoutRows finds the new button as a child of the panel and reads both properties, so they
  // must be set before it runs.
  b->setProperty("row", row);
  b->setProperty("slot", slot);
  LayoutRows();
  return b;
}

QToolButton* TToolPanel::Button(const QString& name) const {
  // Gives null when no direct child button has that name.
  return findChild<QToolButton*>(name, Qt::FindDirectChildrenOnly);
}

void TToolPanel::LayoutRows() {
  const int rowHeight = CaptionRowHeight();
  // Hidden buttons are placed too, so one shown later already has its rectangle, although its
  // caption did not count for the row height.
  for (QToolButton* b : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    int left = 0, width = 0, top = 0, height = 0;
    ToolSlotGeometry(b->property("slot").toInt(), this->width(), left, width);
    ToolRowGeometry(b->property("row").toInt(), this->height(), top, height, rowHeight);
    b->setGeometry(left, top, width, std::max(1, height));
  }
}

void TToolPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutRows();
}

// ---- Editor commands ----

const std::vector<TEditorCommandRow>& EditorCommandRows() {
  // The positions are fixed numbers, separators included: the switch in BuildEditorCommands and
  // the indexes in UpdateEditorCommands rely on them. Moving or inserting a row means changing
  // both.
  static const std::vector<TEditorCommandRow> rows = {
      {"&Undo", "Ctrl+Z"},  {"&Redo", "Shift+Ctrl+Z"}, {"-", ""}, {"Cu&t", "Ctrl+X"},        {"&Copy", "Ctrl+C"},
      {"&Paste", "Ctrl+V"}, {"De&lete", ""},           {"-", ""}, {"Select &All", "Ctrl+A"}, {"-", ""},
  };
  return rows;
}

QList<QAction*> BuildEditorCommands(QObject* owner, const std::function<TScriptEditor*()>& editor) {
  QList<QAction*> actions;
  int i = 0;
  for (const TEditorCommandRow& row : EditorCommandRows()) {
    auto* a = new QAction(QString::fromUtf8(row.Caption), owner);
    const int index = i++;
    if (QLatin1String(row.Caption) == QLatin1String("-")) {
      // A separator with a text is drawn as a heading by some styles: "-".
      a->setText(QString());
      a->setSeparator(true);
    } else {
      if (*row.Shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(row.Shortcut)));
      // The shortcuts are shown; the editor itself handles the keys.
      a->setShortcutContext(Qt::WidgetShortcut);
      // Stays disabled until UpdateEditorCommands is run on the list.
      a->setEnabled(false);
      QObject::connect(a, &QAction::triggered, owner, [editor, index] {
        // The editor is asked for when the command runs, not when it is built, so one list of
        // actions can serve whichever editor is current. Null means there is nothing to act on.
        TScriptEditor* e = editor();
        if (!e) return;
        switch (index) {
          case 0:
            e->undo();
            break;
          case 1:
            e->redo();
            break;
          case 3:
            e->cut();
            break;
          case 4:
            e->copy();
            break;
          case 5:
            e->paste();
            break;
          case 6:
            // textCursor returns a copy, but the copy edits the same document, so the selection is
            // really deleted. Unlike cut, the clipboard is left alone.
            e->textCursor().removeSelectedText();
            break;
          case 8:
            e->selectAll();
            break;
          default:
            break;
        }
      });
    }
    actions.append(a);
  }
  return actions;
}

void UpdateEditorCommands(const QList<QAction*>& commands, const TScriptEditor* e) {
  // Index 8, select all, is the highest one used below.
  if (commands.size() < 9) return;
  // No editor counts as read-only, so the tests of !ro below also guard the calls on e.
  const bool ro = !e || e->isReadOnly();
  const bool selection = e && e->textCursor().hasSelection();
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  commands[0]->setEnabled(!ro && e->document()->isUndoAvailable());
  commands[1]->setEnabled(!ro && e->document()->isRedoAvailable());
  commands[3]->setEnabled(selection && !ro);
  commands[4]->setEnabled(selection);
  commands[5]->setEnabled(!ro && clip && clip->hasText());
  commands[6]->setEnabled(selection && !ro);
  commands[8]->setEnabled(e && !e->document()->isEmpty());
}

QStringList NameMenuOrder(bool functions, QList<int>* columnStarts) {
  QStringList names;
  const int count = functions ? FUNCTION_COUNT : KEYWORD_COUNT;
  for (int i = 1; i <= count; ++i) names.append(VocabText(functions ? FunctionRow(i).Name : KeywordRow(i).Name));
  // Names that differ only in case keep their table order.
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  QStringList order;
  // Starting at 9 leaves the first column 16 names, counted 10 to 25. The name at index 16 would
  // be 26, so it opens the second column as 1, and the next column opens at index 41.
  int counter = 9;
  for (const QString& name : names) {
    const int n = functions ? IndexOfFunctionName(name) : IndexOfKeywordName(name);
    // A name whose lookup gives 0 is dropped before it is counted, so it takes no place in a
    // column.
    if (n == 0) continue;
    ++counter;
    if (counter > 25) {
      counter = 1;
      if (columnStarts) columnStarts->append(int(order.size()));
    }
    order.append(name);
  }
  return order;
}

QMenu* BuildNameMenu(QWidget* parent, bool functions, const QList<QAction*>& commands,
                     const std::function<void(int)>& onChosen) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(functions ? QStringLiteral("popEditFun") : QStringLiteral("popEditDir"));
  // addActions does not take ownership: the actions stay with their own owner, which must outlive
  // their use in this menu.
  menu->addActions(commands);
  QList<int> starts;
  const QStringList order = NameMenuOrder(functions, &starts);
  for (int i = 0; i < order.size(); ++i) {
    const int n = functions ? IndexOfFunctionName(order[i]) : IndexOfKeywordName(order[i]);
    QAction* a = menu->addAction(order[i]);
    a->setData(n);
    // Qt menus have no column breaks of their own; the mark keeps where a
    // new column starts for styles that lay menus out in columns.
    if (starts.contains(i)) a->setProperty("columnBreak", true);
    QObject::connect(a, &QAction::triggered, menu, [onChosen, n] {
      if (onChosen) onChosen(n);
    });
  }
  return menu;
}
