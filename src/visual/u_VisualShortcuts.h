#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;

// One action of the visual editor: its name (the key of "keys_ve.txt"), its
// caption and its default shortcut.
struct TVisualAction {
  QString Name;
  QString Caption;
  QKeySequence Shortcut;
};

// Every action of the editor in the order of its action list.
const QList<TVisualAction>& VisualEditorActions();

// Gives the actions named in the shortcut file their shortcuts; actions not
// named keep theirs. Nothing happens when the file does not exist.
void ApplyEditorShortcuts(const QList<QAction*>& actions, const QString& path);
// Writes one line "name,shortcut" per action that has a shortcut; false when
// the file cannot be written (the old one is then left as it was).
bool WriteEditorShortcuts(const QList<QAction*>& actions, const QString& path);
