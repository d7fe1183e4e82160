/*
 * Keeps the table of visual editor actions with their default keys, and moves shortcuts between
 * live QAction objects and a text file. The table is built on first use and handed out as a
 * constant. Loading and saving do not consult it: they work on the QAction list they are given and
 * identify an action by its object name. Loading is an overlay on whatever shortcuts the actions
 * already have, so defaults have to be set before ApplyEditorShortcuts runs, or they would
 * overwrite what the user's file asked for.
 */
#include "u_VisualShortcuts.h"

#include <QAction>
#include <QFile>
#include <QHash>
#include <QSaveFile>

#include "foundation/u_StrCase.h"
#include "ui/u_EditorAssist.h"

// The list lives in a function-local static, so the returned reference stays valid for later calls
// and each caller sees the same rows in the same order.
const QList<TVisualAction>& VisualEditorActions() {
  static const QList<TVisualAction> actions = [] {
    // A row holds plain literals, which keeps the table compact; the loop below turns them into
    // QString and QKeySequence once.
    struct TRow {
      const char* name;
      const char* caption;
      QKeyCombination key;
    };
    // A default QKeyCombination holds Qt::Key_unknown, not zero, which is why the loop below tests
    // for that key and not just for an empty value.
    const QKeyCombination none{};
    const TRow rows[] = {
        {"actConfirm", "Confirm", QKeyCombination(Qt::Key_F4)},
        {"actUndo", "Undo", QKeyCombination(Qt::CTRL, Qt::Key_Z)},
        {"actRedo", "Redo", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z)},
        {"actObjectDel", "Delete object", QKeyCombination(Qt::Key_Delete)},
        {"actObjectMod", "Modify object", QKeyCombination(Qt::Key_F2)},
        {"actObjectData", "Modify properties", QKeyCombination(Qt::Key_F3)},
        {"actObjectDup", "Duplicate object", QKeyCombination(Qt::CTRL, Qt::Key_D)},
        {"actObjectLock", "Lock", QKeyCombination(Qt::CTRL, Qt::Key_L)},
        {"actObjectUnlock", "Unlock", QKeyCombination(Qt::CTRL, Qt::Key_U)},
        {"actObjectUp", "Up", QKeyCombination(Qt::Key_Up)},
        {"actObjectRight", "Right", QKeyCombination(Qt::Key_Right)},
        {"actObjectDown", "Down", QKeyCombination(Qt::Key_Down)},
        {"actObjectLeft", "Left", QKeyCombination(Qt::Key_Left)},
        {"actObjectTrans", "Toggle 50%", QKeyCombination(Qt::CTRL, Qt::Key_H)},
        {"actTileWindows", "Tile windows", QKeyCombination(Qt::CTRL, Qt::Key_T)},
        {"actSnapPosi", "Snap to grid", QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_G)},
        {"actSnapSize", "Snap to size", QKeyCombination(Qt::CTRL, Qt::Key_S)},
        {"actGroupCycle", "G", QKeyCombination(Qt::CTRL, Qt::Key_R)},
        {"actGroup1", "G1", QKeyCombination(Qt::CTRL, Qt::Key_1)},
        {"actGroup2", "G2", QKeyCombination(Qt::CTRL, Qt::Key_2)},
        {"actGroup3", "G3", QKeyCombination(Qt::CTRL, Qt::Key_3)},
        {"actGroup1all", "G1a", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_1)},
        {"actGroup2all", "G2a", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_2)},
        {"actGroup3all", "G3a", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_3)},
        {"actGroupUp", "Align top", QKeyCombination(Qt::CTRL, Qt::Key_Up)},
        {"actGroupDown", "Align bottom", QKeyCombination(Qt::CTRL, Qt::Key_Down)},
        {"actGroupRight", "Align right", QKeyCombination(Qt::CTRL, Qt::Key_Right)},
        {"actGroupLeft", "Align left", QKeyCombination(Qt::CTRL, Qt::Key_Left)},
        {"actGroupCenH", "Align center hor.", QKeyCombination(Qt::CTRL, Qt::Key_Home)},
        {"actGroupCenV", "Align center ver.", QKeyCombination(Qt::CTRL, Qt::Key_End)},
        {"actGroupDisH", "Distribute hor.", QKeyCombination(Qt::CTRL, Qt::Key_PageUp)},
        {"actGroupDisV", "Distribute ver.", QKeyCombination(Qt::CTRL, Qt::Key_PageDown)},
        {"actCmdMoveFirst", "First", QKeyCombination(Qt::ALT, Qt::Key_Home)},
        {"actCmdMovePUp", "-10", QKeyCombination(Qt::ALT, Qt::Key_PageUp)},
        {"actCmdMoveUp", "-1", QKeyCombination(Qt::ALT, Qt::Key_Up)},
        {"actCmdMoveDown", "+1", QKeyCombination(Qt::ALT, Qt::Key_Down)},
        {"actCmdMovePDown", "+10", QKeyCombination(Qt::ALT, Qt::Key_PageDown)},
        {"actCmdMoveLast", "Last", QKeyCombination(Qt::ALT, Qt::Key_End)},
        {"actFirst", "|<", none},
        {"actPrior", "<", none},
        {"actNext", ">", none},
        {"actLast", ">|", none},
        {"actCancel", "Cancel", none},
        {"actCardAdd", "Add card", none},
        {"actCardDel", "Del card", none},
        {"actViewAll", "1:1", none},
        {"actFrameAdd", "Add frame", none},
        {"actFrameDel", "Delete frame", none},
        {"actFrameRen", "Rename frame", none},
        {"actGroupAlign", "A", none},
        {"actGroupDup", "D", none},
        {"actGroupSnap", "Sn", none},
        {"actGroupSize", "Si", none},
        {"actSelectAll", "Select all", QKeyCombination(Qt::CTRL, Qt::Key_A)},
        {"actGroupSel", "Group", QKeyCombination(Qt::CTRL, Qt::Key_G)},
        {"actUngroupSel", "Ungroup", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_G)},
        {"actZoomFit", "Zoom to fit", QKeyCombination(Qt::CTRL, Qt::Key_0)},
        {"actZoomSel", "Zoom to selection", QKeyCombination(Qt::CTRL, Qt::Key_9)},
        {"actTextInPlace", "Edit text", QKeyCombination(Qt::Key_F6)},
    };
    QList<TVisualAction> list;
    for (const TRow& r : rows) {
      TVisualAction a;
      a.Name = QString::fromLatin1(r.name);
      a.Caption = QString::fromLatin1(r.caption);
      // Without this test a row with `none` would get a key sequence made of Key_unknown. Skipped
      // rows keep the default, empty QKeySequence: actCancel ends up with no shortcut, while
      // actUndo gets Ctrl+Z.
      if (r.key.key() != Qt::Key_unknown && r.key.toCombined() != 0) a.Shortcut = QKeySequence(r.key);
      list.append(a);
    }
    return list;
  }();
  return actions;
}

// Reads the file into a hash first and then walks the actions, so the order of the lines does not
// have to follow the order of the actions. Names in the file that match no action are ignored.
void ApplyEditorShortcuts(const QList<QAction*>& actions, const QString& path) {
  QFile file(path);
  // A file that exists but cannot be opened is treated like a missing one: the function returns
  // before it touches an action, and the caller gets no signal.
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return;
  // A shortcut file is a few dozen lines; a larger one is not read past this.
  const QByteArray bytes = file.read(1 << 20);
  // Insert replaces an earlier value, so when a name occurs twice in the parsed keys, the later
  // entry wins.
  QHash<QString, QString> keys;
  for (const auto& key : ParseKeysFile(QString::fromUtf8(bytes))) keys.insert(key.first, key.second);
  for (QAction* action : actions) {
    // The object name is upper-cased for the lookup, so actUndo is searched as ACTUNDO. This
    // relies on ParseKeysFile giving its names in upper case; a change there has to be matched
    // here.
    const auto it = keys.constFind(UpperCase(action->objectName()));
    if (it == keys.constEnd()) continue;
    // setShortcut replaces all shortcuts the action had, not just the first one.
    action->setShortcut(ShortcutFromText(it.value().trimmed()));
  }
}

// Builds the whole text in memory before the file is opened. An action actUndo with Ctrl+Z becomes
// the line "actUndo,Ctrl+Z".
bool WriteEditorShortcuts(const QList<QAction*>& actions, const QString& path) {
  QString text;
  for (const QAction* action : actions) {
    // PortableText gives the same spelling on each platform and in each language, so a file
    // written under one locale can be read under another. NativeText would not.
    const QString shortcut = action->shortcut().toString(QKeySequence::PortableText);
    if (shortcut.isEmpty()) continue;
    text += action->objectName() + QLatin1Char(',') + shortcut + QLatin1Char('\n');
  }
  // QSaveFile writes to a temporary file and puts it in place of the target on commit, so a
  // failure half way does not leave a truncated shortcut file.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(text.toUtf8());
  // The result of write is not needed above: QSaveFile remembers a write error, and commit then
  // returns false and discards the temporary file.
  return file.commit();
}
