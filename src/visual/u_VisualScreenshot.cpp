/*
 * Builds a three-card deck in memory, validates it through the engine, opens the visual editor on
 * its VISUAL block and passes the window to the caller's callback. Deck, engine and editor are
 * locals that live just for this one call.
 */
#include "visual/u_VisualScreenshot.h"

#include <QCheckBox>
#include <QDir>
#include <memory>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_TLog.h"
#include "visual/u_frmVisual.h"

void ShootVisualEditor(const std::function<void(QWidget&, const char*)>& shoot) {
  TLog log;
  TLogLinesList lines;
  log.SetLines(&lines);
  std::unique_ptr<TDeck> deck = TDeck::CreateNew(std::make_unique<TDMData>(0, QString(), TDMDataSettings{}));
  deck->SetFileName(QDir::tempPath() + QStringLiteral("/visual_editor.voz"));
  deck->SetWorkFolder(QDir::tempPath());
  const QString mark = DMBase().CommentPrefix();
  const QStringList body = {
      QStringLiteral("EDGE=1-3,SOLID"),
      QStringLiteral("RECTANGLE=1-3,5%,4%,90%,92%,#FFF4DC"),
      mark + QStringLiteral("the title band"),
      QStringLiteral("ROUNDRECT=1-3,10%,8%,80%,14%,#8B1A1A"),
      QStringLiteral("ELLIPSE=1-3,25%,30%,50%,30%,#2E6FB0"),
      QStringLiteral("STAR=1-3,38%,38%,24%,16%,5,0,50,#F2C230"),
      QStringLiteral("FONT=Liberation Sans,18,BT,#FFFFFF"),
      QStringLiteral("TEXT=1-3,[NAME],10%,8%,80%,14%,CENTER,CENTER"),
      QStringLiteral("LINE=1-3,12%,70%,88%,70%,#5A3A1A"),
      QStringLiteral("RECTANGLE=2,15%,76%,30%,12%,#3C8D3C"),
  };
  // Three label items match the three cards, so the TEXT line over 1-3 draws Knight on card 1,
  // Queen on card 2 and King on card 3.
  QStringList script = {QStringLiteral("CARDS=3"), QStringLiteral("CARDSIZE=6,9"), QStringLiteral("DPI=120"),
                        QStringLiteral("[NAME]=Knight|Queen|King"), QStringLiteral("VISUAL")};
  // The same lines serve twice: wrapped in VISUAL and ENDVISUAL for the engine, bare for the
  // editor.
  script += body;
  script.append(QStringLiteral("ENDVISUAL"));
  TEngine engine(&log);
  // Must come before the editor is set up: rendering needs the deck's labels and card size from
  // validation.
  engine.ValidateDeck(*deck, script.join(QLatin1Char('\n')));
  // Declared after the deck and engine it is given, so it is destroyed before them.
  TfrmVisual editor;
  editor.resize(1200, 860);
  editor.SetupFromDeck(*deck, engine, body);
  editor.SelectObject(4);
  // Boxes are looked up by object name; one that is not found is skipped silently.
  for (const char* box : {"cboShowGrid", "cboHRuler", "cboVRuler"})
    if (auto* check = editor.findChild<QCheckBox*>(QString::fromLatin1(box))) check->setChecked(true);
  // The reference is valid only during this call, so the callback must not keep it.
  shoot(editor, "visual_editor");
}
