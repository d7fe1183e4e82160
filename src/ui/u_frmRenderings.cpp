/*
 * Turns a line of the list into a build range. The row number doubles as the deck's render entry
 * index, so lines must be added in the order of the deck's entries. A click applies the range; a
 * double click validates, applies and builds, and since Qt reports its first click as well, the
 * range is applied before that too.
 */
#include "ui/u_frmRenderings.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "ui/u_FormPlacement.h"
#include "ui/u_WindowHelpers.h"

namespace {
const QString kRenderingsPlacement = QStringLiteral("form_ren");
}

TfrmRenderings::TfrmRenderings(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmRenderings"));
  setWindowTitle(QStringLiteral("Render"));
  lboRenderings_ = new QListWidget;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lboRenderings_, 1);
  layout->addWidget(new QLabel(QStringLiteral("Click: select range - Dbl click: build range")));
  connect(lboRenderings_, &QListWidget::itemClicked, this, [this] { ApplySelectedRendering(); });
  connect(lboRenderings_, &QListWidget::itemDoubleClicked, this, [this] { BuildSelectedRendering(); });
  KeepLayoutMinimum(this, QSize(100, 150));
  RestoreFormPlacement(this, kRenderingsPlacement, 260, false, 300);
}

TfrmRenderings::~TfrmRenderings() {
  SaveFormPlacement(this, kRenderingsPlacement);
}

void TfrmRenderings::ClearRenderings() {
  lboRenderings_->clear();
}

int TfrmRenderings::AddRendering(const QString& caption) {
  lboRenderings_->addItem(caption);
  return lboRenderings_->count() - 1;
}

void TfrmRenderings::SelectRendering(int index) {
  if (index >= 0 && index < lboRenderings_->count()) lboRenderings_->setCurrentRow(index);
}

void TfrmRenderings::ApplySelectedRendering() {
  const int index = lboRenderings_->currentRow();
  TDeck* deck = host_.Deck ? host_.Deck() : nullptr;
  if (index < 0 || !deck) return;
  int first = 0, last = 0;
  // The card numbers fill the range fields, while the deck gets the entry's own range text.
  deck->RenderEntryCards(index, first, last);
  if (host_.SetRangeStart) host_.SetRangeStart(QString::number(first));
  if (host_.SetRangeEnd) host_.SetRangeEnd(QString::number(last));
  deck->SetRenderRange(deck->RenderEntryRange(index));
}

void TfrmRenderings::BuildSelectedRendering() {
  // Read before validating, because validation can refill the list and lose the current row.
  const int index = lboRenderings_->currentRow();
  if (host_.Validate) host_.Validate();
  // Tested against the list as it is now: with row 4 remembered and only three lines left, nothing
  // is built.
  if (index < 0 || index >= lboRenderings_->count()) return;
  SelectRendering(index);
  ApplySelectedRendering();
  if (host_.Build) host_.Build();
  TDeck* deck = host_.Deck ? host_.Deck() : nullptr;
  if (deck && deck->Store() && host_.GetRangeStart) deck->Store()->LocateCard(host_.GetRangeStart());
}
