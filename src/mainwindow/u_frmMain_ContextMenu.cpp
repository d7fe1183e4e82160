// The script editor's context menu: the edit commands, then the commands of
// the caret line (its help page, the directive wizard, the colour under the
// caret, label functions for a label waiting for its value), then "Insert
// directive" with one submenu per family of directives. Nothing in it opens
// a message box: a command that cannot apply to the line is left out or
// greyed with the reason beside it.
#include <QAction>
#include <QMap>
#include <QMenu>
#include <QRegularExpression>
#include <QTextBlock>

#include "deck/u_TDeck.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_EditorAssist.h"
#include "ui/u_HelpPages.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_ToolPanel.h"
#include "visual/u_VisualEntry.h"

namespace {

// Function names per submenu, so that no menu runs off the screen.
constexpr int kFunctionsPerMenu = 20;

// The "#RRGGBB" colour the column stands in (or just after); -1 when none.
int ColourAtColumn(const QString& line, int column, int* length) {
  static const QRegularExpression colour(QStringLiteral("#[0-9A-Fa-f]{6}(?![0-9A-Fa-f])"));
  for (QRegularExpressionMatchIterator it = colour.globalMatch(line); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (column >= m.capturedStart() && column <= m.capturedEnd()) {
      *length = int(m.capturedLength());
      return int(m.capturedStart());
    }
  }
  return -1;
}

QString FamilyTitle(const QString& family) {
  if (family.isEmpty()) return QStringLiteral("Other");
  QString title = family;
  title.replace(QLatin1Char('-'), QLatin1Char(' '));
  title[0] = title[0].toUpper();
  return title;
}

}  // namespace

QMenu* TfrmMain::EditorContextMenu(TScriptEditor* editor) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("popEditor"));
  menu->setToolTipsVisible(true);
  UpdateEditorCommands(editorCommands_, editor);
  // The edit commands, without the trailing separator of their list.
  for (QAction* a : editorCommands_)
    if (!(a->isSeparator() && a == editorCommands_.last())) menu->addAction(a);
  if (!editor) return menu;

  const QTextCursor caret = editor->textCursor();
  const QString line = caret.block().text();
  const bool comment = DMBase().IsCommentLine(line);
  menu->addSeparator();

  // The line's help page.
  const QString keyword = line.trimmed().isEmpty() || comment ? QString() : HelpKeywordForLine(line);
  QAction* help =
      menu->addAction(keyword.isEmpty() || keyword == QLatin1String("editor") ? QStringLiteral("Editor Help")
                                                                              : QStringLiteral("Help on ") + keyword);
  help->setObjectName(QStringLiteral("ctxHelp"));
  help->setIcon(QIcon::fromTheme(QStringLiteral("help-contents")));
  connect(help, &QAction::triggered, this, [this] { ShowKeywordHelp(); });

  // The directive wizard and the visual editor on a directive line.
  const int directive = line.trimmed().isEmpty() ? 0 : FindDirectiveIndex(line.toUpper(), comment);
  if (directive != 0) {
    const QString refusal = WizardLineRefusal(line, directive);
    for (const char* name : {"actModify", "actVisualKey"}) {
      QAction* source = Action(QString::fromLatin1(name));
      if (!source) continue;
      QAction* a = menu->addAction(source->icon(), source->text());
      a->setShortcut(source->shortcut());
      a->setObjectName(QStringLiteral("ctx") + source->objectName());
      a->setEnabled(refusal.isEmpty());
      a->setToolTip(refusal);
      connect(a, &QAction::triggered, source, &QAction::trigger);
    }
  }

  // The colour under the caret, changed with the colour picker.
  int length = 0;
  const int start = ColourAtColumn(line, caret.positionInBlock(), &length);
  if (start >= 0) {
    QAction* colour =
        menu->addAction(QStringLiteral("Change Colour ") + line.mid(start, length) + QStringLiteral("..."));
    colour->setObjectName(QStringLiteral("ctxColour"));
    const int at = caret.block().position() + start;
    connect(colour, &QAction::triggered, this, [this, editor, at, length] {
      editor->Select(at, length);
      if (QAction* pick = Action(QStringLiteral("actPickColor"))) pick->trigger();
    });
  }

  // A label waiting for its value: the label functions, a submenu per stretch of names.
  if (line.contains(QLatin1Char('=')) && line.startsWith(QLatin1Char('[')) && line.size() >= 2 &&
      line[line.size() - 2] == u']') {
    QMenu* functions = menu->addMenu(QStringLiteral("Insert Function"));
    functions->setObjectName(QStringLiteral("ctxFunctions"));
    const QStringList names = NameMenuOrder(true);
    for (int i = 0; i < names.size(); i += kFunctionsPerMenu) {
      const QStringList part = names.mid(i, kFunctionsPerMenu);
      QMenu* sub = functions->addMenu(part.first() + QStringLiteral(" \u2013 ") + part.last());
      for (const QString& name : part)
        connect(sub->addAction(name), &QAction::triggered, this,
                [this, name] { InsertIntoEditor(name + QLatin1Char('(')); });
    }
  }

  // Every directive, by family.
  menu->addSeparator();
  QMenu* insert = menu->addMenu(QStringLiteral("Insert Directive"));
  insert->setObjectName(QStringLiteral("ctxInsertDirective"));
  QMap<QString, QMenu*> families;
  QStringList order = HelpFamilies();
  for (const QString& name : NameMenuOrder(false)) {
    const QString family = HelpPageFamily(HelpPageName(name));
    if (!order.contains(family)) order.append(family);
    if (!families.contains(family)) families.insert(family, new QMenu(FamilyTitle(family), insert));
    const int n = IndexOfKeywordName(name);
    connect(families.value(family)->addAction(name), &QAction::triggered, this, [this, n] {
      TDeck* deck = CurrentDeck();
      if (!deck) return;
      const QString text = ComposeDirectiveWithWizard(n, *deck);
      if (!text.isEmpty()) InsertIntoEditor(text);
    });
  }
  for (const QString& family : order)
    if (QMenu* sub = families.value(family)) insert->addMenu(sub);
  return menu;
}
