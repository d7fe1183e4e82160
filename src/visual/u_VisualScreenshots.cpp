#include "visual/u_VisualScreenshots.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <memory>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_TLog.h"
#include "ui/u_Theme.h"
#include "visual/u_VisualEditing.h"
#include "visual/u_frmVisual.h"
#include "visual/u_frmVisualData.h"

namespace {

// Lets the windows lay themselves out and paint.
void Settle() {
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QThread::msleep(40);
  }
}

bool Grab(QWidget& window, const QString& file) {
  window.show();
  Settle();
  return window.grab().save(file, "PNG");
}

// The editor with the menu of its group's alignments opened as the "A"
// button opens it, the menu painted where it lies on the screen.
bool GrabWithAlignMenu(TfrmVisual& editor, const QString& file) {
  auto* editing = editor.findChild<TVisualEditing*>();
  if (!editing || !editor.screen()) return false;
  // On the screen, as a user sees it: a menu keeps within the screen.
  const QRect before = editor.geometry();
  editor.setGeometry(editor.screen()->availableGeometry());
  Settle();
  editing->ShowGroupAlignMenu();
  QMenu* menu = editing->GroupAlignMenu();
  Settle();
  QPixmap picture = editor.grab();
  QPainter painter(&picture);
  painter.drawPixmap(menu->pos() - editor.mapToGlobal(QPoint(0, 0)), menu->grab());
  painter.end();
  menu->hide();
  editor.setGeometry(before);
  return picture.save(file, "PNG");
}

}  // namespace

int SaveVisualEditorScreenshots(const QString& folder) {
  QDir().mkpath(folder);
  const QDir dir(folder);
  int failed = 0;
  const QString c = DMBase().CommentPrefix();
  const QStringList body = {
      "<TITLE>=10%,5%,80%,15%",
      c + "[One]Card",
      "RECTANGLE=1-3,0%,0%,100%,100%,#FFF8DC,#8B4513,0.1",
      c + "[One]Badge",
      "ELLIPSE=1-3,70%,70%,20%,20%,#4682B4",
      "FONT=Serif,24,BT,#FFF8DC",
      "TEXT=1-3,[NAME],<TITLE>,CENTER,CENTER",
  };
  QStringList script = {"CARDS=3", "CARDSIZE=6,9", "DPI=100", "[NAME]=Ace|King|Queen", "VISUAL"};
  script += body;
  script.append("ENDVISUAL");
  TLog log;
  TLogLinesList lines;
  log.SetLines(&lines);
  auto deck = TDeck::CreateNew(std::make_unique<TDMData>(0, QString(), TDMDataSettings{}));
  deck->SetWorkFolder(QDir::tempPath());
  TEngine engine(&log);
  engine.ValidateDeck(*deck, script.join(QLatin1Char('\n')));
  if (!deck->Validated) {
    qWarning("visual editor picture: %s", qPrintable(lines.Lines().join(QLatin1Char('\n'))));
    return 1;
  }
  TfrmVisual editor;
  editor.resize(1280, 960);
  editor.show();
  editor.SetupFromDeck(*deck, engine, body);
  editor.SelectObject(1);
  if (!Grab(editor, dir.filePath(QStringLiteral("visual_editor_panels.png")))) ++failed;
  editor.SelectObject(3);
  if (!Grab(editor, dir.filePath(QStringLiteral("visual_editor_bindings.png")))) ++failed;
  editor.Pages()->setCurrentIndex(1);
  if (!Grab(editor, dir.filePath(QStringLiteral("visual_editor_frames.png")))) ++failed;
  editor.Pages()->setCurrentIndex(0);
  // The editor as a layout tool: the palette, the properties panel of the
  // selected object and two objects selected together, light and dark.
  const TTheme theme = AppliedTheme();
  for (const auto& [look, name] : {std::pair{1, "light"}, std::pair{2, "dark"}}) {
    ApplyTheme(look);
    // A styled text: its FONT line's fields in the panel.
    editor.SelectObject(3);
    if (!Grab(editor, dir.filePath(QStringLiteral("visual_editor_properties-%1.png").arg(QLatin1String(name)))))
      ++failed;
    editor.SelectObjects({1, 3});
    if (!Grab(editor, dir.filePath(QStringLiteral("visual_editor_selection-%1.png").arg(QLatin1String(name)))))
      ++failed;
    // The group's alignments ("A") open over the top left of "Modify": the
    // menu, a window of its own, is painted where it opened on the editor.
    if (!GrabWithAlignMenu(editor,
                           dir.filePath(QStringLiteral("visual_editor_align_menu-%1.png").arg(QLatin1String(name)))))
      ++failed;
  }
  ApplyTheme(int(theme));
  editor.SelectObject(1);
  if (auto* editing = editor.findChild<TVisualEditing*>()) {
    editing->RunModal = [&](QDialog& d) {
      if (!Grab(d, dir.filePath(QStringLiteral("visual_object_properties.png")))) ++failed;
      return int(QDialog::Rejected);
    };
    editing->ModifyProperties();
  }
  editor.hide();
  return failed;
}
