// Every window's hook, signal and action that is meant to be handled has a
// handler in the program as built: a hook only the tests fill, a signal
// nothing connects or an action nothing listens to makes its button or its
// gesture do nothing without a word (the icon font that was never found,
// the preview that never ran).
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>
#include <QWidget>
#include <QWidgetAction>
#include <memory>
#include <optional>

#include "../foundation/FileBytes.h"
#include "../ui/MainWindowTestBase.h"
#include "TestSupport.h"
#include "mainwindow/u_frmMain.h"
#include "playtest/u_frmTable.h"

namespace {

// The program's own sources by path relative to src/.
QHash<QString, QString> ProgramSources() {
  QHash<QString, QString> sources;
  const QString root = plyvane::test::DataPath(QStringLiteral("../../src"));
  QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) sources.insert(path.mid(root.size() + 1), QString::fromUtf8(file.readAll()));
  }
  return sources;
}

bool IsWindowFloor(const QString& path) {
  for (const char* floor : {"ui/", "visual/", "playtest/", "mainwindow/"})
    if (path.startsWith(QLatin1String(floor))) return true;
  return false;
}

// A hook (a public std::function member of a window or of the services it
// is given) or a signal, named with the header that declares it.
struct THandled {
  QString Header;
  QString Name;
  QString Key() const { return Header + QStringLiteral(": ") + Name; }
};

// The hooks of the windows' headers that the program itself leaves unset:
// a hook a comment above it (or beside it) says the tests fill is a seam,
// not a handler the program owes.
QList<THandled> Hooks(const QHash<QString, QString>& sources) {
  static const QRegularExpression declaration(QStringLiteral(R"(^\s*std::function<.*>\s+([A-Z]\w*)\s*;(.*)$)"));
  QList<THandled> hooks;
  for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
    if (!it.key().endsWith(QLatin1String(".h")) || !IsWindowFloor(it.key())) continue;
    const QStringList lines = it.value().split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
      const QRegularExpressionMatch m = declaration.match(lines[i]);
      if (!m.hasMatch()) continue;
      QString comment = m.captured(2);
      for (int j = i - 1; j >= 0 && lines[j].trimmed().startsWith(QLatin1String("//")); --j) comment += lines[j];
      if (comment.contains(QLatin1String("tests"), Qt::CaseInsensitive)) continue;
      hooks.append({it.key(), m.captured(1)});
    }
  }
  return hooks;
}

QList<THandled> Signals(const QHash<QString, QString>& sources) {
  static const QRegularExpression section(
      QStringLiteral(R"((?:signals|Q_SIGNALS)\s*:(.*?)(?=\n\s*(?:public|private|protected)\b|\n\s*\};))"),
      QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression signal(QStringLiteral(R"(void\s+(\w+)\s*\()"));
  QList<THandled> found;
  for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
    if (!it.key().endsWith(QLatin1String(".h")) || !IsWindowFloor(it.key())) continue;
    for (auto s = section.globalMatch(it.value()); s.hasNext();)
      for (auto n = signal.globalMatch(s.next().captured(1)); n.hasNext();)
        found.append({it.key(), n.next().captured(1)});
  }
  return found;
}

// Names the program gives a value (`.Name = `, `->Name = `, or a class's own
// `Name = `) and names of members it connects (`&TClass::Name`, SIGNAL(Name(...))).
struct TUses {
  QSet<QString> Assigned;
  QSet<QString> Connected;
};

TUses Uses(const QHash<QString, QString>& sources) {
  static const QRegularExpression assignment(QStringLiteral(R"((?:^|[^\w])([A-Z]\w*)\s*=(?!=))"),
                                             QRegularExpression::MultilineOption);
  static const QRegularExpression pointer(QStringLiteral(R"(&\w+::(\w+)\b(?!\s*\())"));
  static const QRegularExpression oldStyle(QStringLiteral(R"(SIGNAL\((\w+)\()"));
  TUses uses;
  for (const QString& text : sources) {
    for (auto m = assignment.globalMatch(text); m.hasNext();) uses.Assigned.insert(m.next().captured(1));
    for (auto m = pointer.globalMatch(text); m.hasNext();) uses.Connected.insert(m.next().captured(1));
    for (auto m = oldStyle.globalMatch(text); m.hasNext();) uses.Connected.insert(m.next().captured(1));
  }
  return uses;
}

// Known not to be connected yet, each for the reason given beside it; an
// entry that gets its handler must leave the list (the tests say so).
const QSet<QString> kStillUnconnected = {
    // The input dialog's preview with "Auto build": work on the input
    // dialog connects it.
    QStringLiteral("ui/u_frmInput.h: PreviewEnabled"),
    // The visual editor's undo record before a group command and its
    // press on an object's layer: work on the visual editor's undo connects
    // or removes them.
    QStringLiteral("visual/u_VisualEdit.h: BeforeChange"),
    QStringLiteral("visual/u_frmVisual.h: LayerPressed"),
};
// Actions of that kind, named by window class and action.
const QSet<QString> kStillUnhandled = {
    // The visual editor's old group "A" button, folded into its align bar.
    QStringLiteral("TfrmVisual: actGroupAlign"),
};

// How many connections the action's triggered and toggled signals have:
// QObject keeps the count to its own kind, which a pointer to the member
// taken here may ask of any object.
struct TActionListeners : QObject {
  static int Count(const QAction* action) {
    const auto receivers = &TActionListeners::receivers;
    int n = (action->*receivers)(SIGNAL(triggered(bool))) + (action->*receivers)(SIGNAL(toggled(bool)));
    // Handled for it: by its group, or by the menu it belongs to.
    if (const QActionGroup* group = action->actionGroup()) n += (group->*receivers)(SIGNAL(triggered(QAction*)));
    if (const auto* menu = qobject_cast<const QMenu*>(action->parent()))
      n += (menu->*receivers)(SIGNAL(triggered(QAction*)));
    return n;
  }
};

// The actions of a window that nothing handles: each is shown by the menus
// and buttons that carry it (one connection each), and listened to by none.
QStringList UnhandledActions(const QWidget& window) {
  QStringList unhandled;
  for (const QAction* a : window.findChildren<QAction*>()) {
    // Qt's own actions (a line edit's clear button) are Qt's to handle; a
    // widget placed on a tool bar is its own handler.
    if (a->isSeparator() || a->menu() || qobject_cast<const QWidgetAction*>(a) ||
        a->objectName().startsWith(QLatin1String("qt_")) || a->objectName().startsWith(QLatin1String("_q_")))
      continue;
    int shownBy = 0;
    for (const QObject* o : a->associatedObjects())
      if (qobject_cast<const QMenu*>(o) || qobject_cast<const QMenuBar*>(o) || qobject_cast<const QToolButton*>(o))
        ++shownBy;
    const QString key = QString::fromLatin1(window.metaObject()->className()) + QStringLiteral(": ") + a->objectName();
    if (TActionListeners::Count(a) <= shownBy && !kStillUnhandled.contains(key))
      unhandled.append(
          QString::fromLatin1(window.metaObject()->className()) + QStringLiteral(": ") +
          (a->objectName().isEmpty() ? a->text() + QStringLiteral(" / ") + a->toolTip() : a->objectName()));
  }
  return unhandled;
}

class WindowHooksTest : public MainWindowTestBase {};

}  // namespace

// Each hook of a window's header is filled by the program, or is a seam the
// tests fill (its comment says so); each signal a window declares is
// connected by the program.
TEST(WindowHooks, EveryHookAndSignalOfAWindowHasAHandlerInTheProgram) {
  const QHash<QString, QString> sources = ProgramSources();
  ASSERT_GT(sources.size(), 300);
  const TUses uses = Uses(sources);
  QStringList missing;
  for (const THandled& hook : Hooks(sources))
    if (!uses.Assigned.contains(hook.Name) && !kStillUnconnected.contains(hook.Key()))
      missing.append(QStringLiteral("hook ") + hook.Key());
  for (const THandled& signal : Signals(sources))
    if (!uses.Connected.contains(signal.Name) && !kStillUnconnected.contains(signal.Key()))
      missing.append(QStringLiteral("signal ") + signal.Key());
  EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
  // The listed ones are still unconnected: once connected they leave the list.
  for (const QString& key : kStillUnconnected) {
    const QString name = key.section(QStringLiteral(": "), 1);
    EXPECT_FALSE(uses.Assigned.contains(name) || uses.Connected.contains(name)) << key.toStdString();
  }
}

// Every action of the windows the program keeps (the main window, its
// docks, the virtual table) and of every dialog a command of the main
// window opens is listened to by something.
TEST_F(WindowHooksTest, EveryActionOfTheProgramsWindowsIsHandled) {
  auto w = MakeWindow();
  VirtualTableWindow(w.get());
  QStringList unhandled;
  QSet<QString> dialogs;
  w->Host().SetModalHook([&](QDialog& d) {
    dialogs.insert(QString::fromLatin1(d.metaObject()->className()));
    unhandled += UnhandledActions(d);
    d.reject();
  });
  // Commands that open a dialog of their own, a deck built first so that
  // the output dialogs open.
  const QString script = folder + QStringLiteral("/deck.voz");
  ASSERT_TRUE(plyvane::test::WriteBytes(
      script, "CARDS=2\nCARDSIZE=2,3\nDPI=50\nVISUAL=\nRECTANGLE=1-2,0,0,1,1,#FF0000\nENDVISUAL\n"));
  w->OpenDeck(script);
  w->Validate();
  w->Build();
  for (const char* command : {"actVisual", "actCreatePDF", "actSaveImg", "actCreateGIF", "actCreateTIFF",
                              "actPickColor", "actPickGradient", "actInfo", "actGotoLine", "actGotoCard"})
    if (QAction* a = w->Action(QString::fromLatin1(command))) a->trigger();
  EXPECT_GE(dialogs.size(), 8) << QStringList(dialogs.values()).join(u' ').toStdString();
  for (QWidget* window : QApplication::topLevelWidgets()) unhandled += UnhandledActions(*window);
  EXPECT_TRUE(unhandled.isEmpty()) << unhandled.join(u'\n').toStdString();
}
