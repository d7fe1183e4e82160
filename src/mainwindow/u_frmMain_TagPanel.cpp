// The tag panel beside the editors: the script's TODO comments and the
// cards' tags, each item leading to its line or its card.
#include <QListWidget>
#include <QTabWidget>
#include <QTextDocument>

#include "deck/u_DMData.h"
#include "deck/u_DeckTagLists.h"
#include "deck/u_TDeck.h"
#include "foundation/u_StrCase.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_TagPanel.h"

namespace {

QStringList Lines(const QString& text) {
  return text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
}

}  // namespace

void TfrmMain::CreateTagPanel() {
  pnTag_ = new TTagPanel(this);
  pnTag_->hide();
  pnTag_->FindTodo = [this](const QString& item) {
    TScriptEditor* editor = CurrentEditor();
    if (!editor) return;
    // From just after the selection's start, so that a second click on the
    // same item finds its next occurrence; from the top when none follows.
    const QString wanted = UpperCase(QStringLiteral("TODO") + item);
    QTextCursor from = editor->textCursor();
    from.setPosition(std::min(from.selectionStart() + 1, editor->document()->characterCount() - 1));
    QTextCursor found = editor->document()->find(wanted, from);
    if (found.isNull()) found = editor->document()->find(wanted, 0);
    if (found.isNull()) return;
    editor->setTextCursor(found);
    editor->setFocus();
  };
  pnTag_->LocateCard = [this](int card) {
    TDeck* d = CurrentDeck();
    if (!d || !d->Store() || busy_) return;
    if (d->Store()->LocateCard(card)) UpdateNavigation(true);
  };
  pnTag_->Refill = [this] { RefreshTagList(); };
}

void TfrmMain::SetTagPanel(int place) {
  if (!pnTag_) return;
  PlaceTagDock(place);
  ColorTagPanel();
  RefreshTagList();
}

void TfrmMain::ColorTagPanel() {
  if (!pnTag_) return;
  // The lists take the editors' colours.
  const auto color = [this](const char* key) {
    return QColor::fromRgb(ColorToQRgb(TColor(quint32(IntOption(QString::fromLatin1(key))))));
  };
  QPalette p = pnTag_->TagList()->palette();
  p.setColor(QPalette::Base, color("color_back"));
  p.setColor(QPalette::Text, color("color_front"));
  pnTag_->TagList()->setPalette(p);
  pnTag_->TodoList()->setPalette(p);
}

void TfrmMain::RefreshTodoList() {
  const TDeck* d = CurrentDeck();
  if (pnTag_) pnTag_->SetTodoLines(d ? Lines(TodoListText(*d)) : QStringList());
}

void TfrmMain::RefreshTagList() {
  const TDeck* d = CurrentDeck();
  if (!pnTag_ || pnTag_->isHidden() || !d) return;
  pnTag_->SetTagLines(Lines(TagListText(*d)));
}

void TfrmMain::ClearTagList() {
  if (pnTag_) pnTag_->SetTagLines({});
}
