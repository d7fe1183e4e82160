#include "ui/u_TagPanel.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "foundation/u_Float.h"

// Reads the number after the last blank: "Red Hero 12" gives 12, and a line without a blank gives
// -1, which the click handler ignores.
int CardOfTagLine(const QString& line) {
  const qsizetype blank = line.lastIndexOf(QLatin1Char(' '));
  if (blank < 0) return -1;
  int card = 0;
  return TryStrToInt(line.mid(blank + 1), card) ? card : -1;
}

TTagPanel::TTagPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnTag"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  lboTodoList_ = new QListWidget;
  lboTodoList_->setObjectName(QStringLiteral("lboTodoList"));
  lboTodoList_->setToolTip(QStringLiteral("TODO comments of the script"));
  lboTagList_ = new QListWidget;
  lboTagList_->setObjectName(QStringLiteral("lboTagList"));
  lboTagList_->setToolTip(QStringLiteral("Double click to sort"));
  layout->addWidget(lboTodoList_, 1);
  layout->addWidget(lboTagList_, 3);
  // Narrow beside the editors, as wide as its dock lets it.
  setMinimumWidth(fontMetrics().averageCharWidth() * 12);
  connect(lboTodoList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (FindTodo) FindTodo(item->text());
  });
  connect(lboTagList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int card = CardOfTagLine(item->text());
    if (card >= 0 && LocateCard) LocateCard(card);
  });
  // This only flips the flag; the order changes when SetTagLines is next called. Going back to
  // unsorted needs the lines afresh, because sorting loses their first order.
  connect(lboTagList_, &QListWidget::itemDoubleClicked, this, [this] {
    sorted_ = !sorted_;
    if (Refill) Refill();
  });
}

void TTagPanel::AddVersionList(QListWidget* list) {
  layout()->addWidget(list);
}

void TTagPanel::SetTodoLines(const QStringList& lines) {
  lboTodoList_->clear();
  lboTodoList_->addItems(lines);
}

void TTagPanel::SetTagLines(const QStringList& lines) {
  lboTagList_->clear();
  lboTagList_->addItems(lines);
  // Compares as text, so "Hero 10" comes before "Hero 2".
  if (sorted_) lboTagList_->sortItems();
}
