/*
 * Dialog that turns typed fields into Screentop JSON for a deck. The constructor builds two pages,
 * variants and anchors, and fills them from a settings file; the destructor writes them back.
 * Between widgets and the export functions the values travel as two plain structs, read by
 * VariantFields and AnchorFields and written by SetFields. Create hands the struct of the visible
 * page to its builder and puts the text into the memo, from which CopyToClipboard takes it.
 */
#include "playtest/u_frmModSGG.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "deck/u_TDeck.h"
#include "foundation/IUiHost.h"

// The deck is borrowed and may be null: the name list then stays empty, the settings file is
// chosen from an empty name and Create does nothing. Widgets are made without a parent and get one
// when their layout or tab is attached to the dialog.
TfrmModSGG::TfrmModSGG(TDeck* deck, QWidget* parent) : QDialog(parent), deck_(deck) {
  setWindowTitle(QStringLiteral("Screentop - JSON creation"));
  memWork_ = new QPlainTextEdit;
  memWork_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memWork_->setMinimumWidth(340);

  auto edit = [] { return new QLineEdit; };
  auto* tasVariants = new QWidget;
  auto* variants = new QFormLayout(tasVariants);
  edtKindVar_ = edit();
  cboNameVar_ = new QComboBox;
  // Editable, because a name need not be one of the deck's labels: SetDefaults and the stored
  // settings put free text here with setEditText.
  cboNameVar_->setEditable(true);
  if (deck_)
    for (int i = 0; i < deck_->Values().LabelNames.Count(); ++i) cboNameVar_->addItem(deck_->Values().LabelNames[i]);
  edtFrontAsset_ = edit();
  edtFrontRange_ = edit();
  edtFrontOffset_ = edit();
  edtBackAsset_ = edit();
  edtBackRange_ = edit();
  edtBackOffset_ = edit();
  auto pair = [](QLineEdit* range, QLineEdit* offset) {
    auto* row = new QHBoxLayout;
    row->addWidget(range, 3);
    offset->setMaximumWidth(60);
    row->addWidget(offset, 1);
    return row;
  };
  variants->addRow(QStringLiteral("Kind"), edtKindVar_);
  variants->addRow(QStringLiteral("Name"), cboNameVar_);
  variants->addRow(QStringLiteral("Front asset"), edtFrontAsset_);
  variants->addRow(QStringLiteral("Front range"), pair(edtFrontRange_, edtFrontOffset_));
  variants->addRow(QStringLiteral("Back asset"), edtBackAsset_);
  variants->addRow(QStringLiteral("Back range"), pair(edtBackRange_, edtBackOffset_));
  auto* btnTableRead = new QPushButton(QStringLiteral("Read data from the script"));
  connect(btnTableRead, &QPushButton::clicked, this, &TfrmModSGG::ReadFromScript);
  variants->addRow(btnTableRead);

  auto* tasAnchors = new QWidget;
  auto* anchors = new QFormLayout(tasAnchors);
  edtKindAnc_ = edit();
  edtNameAnc_ = edit();
  edtCap_ = edit();
  edtRot_ = edit();
  edtCon_ = edit();
  edtTil_ = edit();
  edtFrames_ = edit();
  edtContW_ = edit();
  edtContH_ = edit();
  edtOffX_ = edit();
  edtOffY_ = edit();
  chkRelative_ = new QCheckBox(QStringLiteral("Relative"));
  labFrames_ = new QLabel(QStringLiteral("Frames"));
  anchors->addRow(QStringLiteral("Kind"), edtKindAnc_);
  anchors->addRow(QStringLiteral("Name"), edtNameAnc_);
  anchors->addRow(QStringLiteral("Capacity"), edtCap_);
  anchors->addRow(QStringLiteral("AutoRotate"), edtRot_);
  anchors->addRow(QStringLiteral("SetContainer"), edtCon_);
  anchors->addRow(QStringLiteral("SetTile"), edtTil_);
  auto* frames = new QHBoxLayout;
  frames->addWidget(edtFrames_, 1);
  frames->addWidget(chkRelative_);
  anchors->addRow(labFrames_, frames);
  anchors->addRow(QStringLiteral("Container width"), edtContW_);
  anchors->addRow(QStringLiteral("Container height"), edtContH_);
  anchors->addRow(QStringLiteral("Horizontal offset"), edtOffX_);
  anchors->addRow(QStringLiteral("Vertical offset"), edtOffY_);

  pcoSGG_ = new QTabWidget;
  pcoSGG_->addTab(tasVariants, QStringLiteral("Variants"));
  pcoSGG_->addTab(tasAnchors, QStringLiteral("Anchors"));

  auto* buttons = new QHBoxLayout;
  auto add = [&](const char* caption, void (TfrmModSGG::*run)()) {
    auto* b = new QPushButton(QString::fromLatin1(caption));
    // A QDialog makes its push buttons auto-default, so Enter in a line edit could press one of
    // them. Switching that off keeps Enter from running an action.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, run);
    buttons->addWidget(b);
    return b;
  };
  add("Default", &TfrmModSGG::SetDefaults);
  add("Create", &TfrmModSGG::Create);
  add("Copy to clipboard", &TfrmModSGG::CopyToClipboard);
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);  // Esc closes as well
  buttons->addWidget(close);

  auto* right = new QVBoxLayout;
  right->addWidget(pcoSGG_);
  right->addLayout(buttons);
  auto* main = new QHBoxLayout(this);
  main->addWidget(memWork_, 1);
  main->addLayout(right);

  // The path is fixed here for the life of the dialog. A later change of the deck's file name does
  // not move the settings that the destructor writes.
  settingsFile_ = ScreentopSettingsFile(deck_ ? deck_->FileName : QString());
  TScreentopVariantFields v;
  TScreentopAnchorFields a;
  ReadScreentopSettings(settingsFile_, v, a);
  // SetFields writes to every input of both pages, so it can run only after all of them have been
  // created.
  SetFields(v, a);
  pcoSGG_->setCurrentIndex(0);
  // The size is the larger of the layout's wish and 760 by 460, taken per direction: a hint of 700
  // by 500 gives 760 by 500. It is fixed, so the user cannot resize the window.
  setFixedSize(sizeHint().expandedTo(QSize(760, 460)));
}

// Both pages are saved however the dialog was closed; there is no way to discard edits. Reading
// the inputs here works because Qt deletes child widgets later, in the base class destructor.
TfrmModSGG::~TfrmModSGG() {
  WriteScreentopSettings(settingsFile_, VariantFields(), AnchorFields());
}

// Returns the texts exactly as typed, without trimming or checking. Ranges and offsets stay
// strings, so a wrong one shows up only when Create builds the JSON.
TScreentopVariantFields TfrmModSGG::VariantFields() const {
  TScreentopVariantFields v;
  v.Kind = edtKindVar_->text();
  v.Name = cboNameVar_->currentText();
  v.FrontAsset = edtFrontAsset_->text();
  v.FrontRange = edtFrontRange_->text();
  v.FrontOffset = edtFrontOffset_->text();
  v.BackAsset = edtBackAsset_->text();
  v.BackRange = edtBackRange_->text();
  v.BackOffset = edtBackOffset_->text();
  return v;
}

TScreentopAnchorFields TfrmModSGG::AnchorFields() const {
  TScreentopAnchorFields a;
  a.Kind = edtKindAnc_->text();
  a.Name = edtNameAnc_->text();
  a.Capacity = edtCap_->text();
  a.AutoRotate = edtRot_->text();
  a.SetContainer = edtCon_->text();
  a.SetTile = edtTil_->text();
  a.Frames = edtFrames_->text();
  a.ContainerWidth = edtContW_->text();
  a.ContainerHeight = edtContH_->text();
  a.OffsetX = edtOffX_->text();
  a.OffsetY = edtOffY_->text();
  a.Relative = chkRelative_->isChecked();
  return a;
}

// Overwrites both pages. A caller that wants to change one page passes the current values of the
// other, as ReadFromScript does with AnchorFields. A field added to either struct has to be added
// here and in the matching reader, or it is lost between sessions.
void TfrmModSGG::SetFields(const TScreentopVariantFields& v, const TScreentopAnchorFields& a) {
  edtKindVar_->setText(v.Kind);
  cboNameVar_->setEditText(v.Name);
  edtFrontAsset_->setText(v.FrontAsset);
  edtFrontRange_->setText(v.FrontRange);
  edtFrontOffset_->setText(v.FrontOffset);
  edtBackAsset_->setText(v.BackAsset);
  edtBackRange_->setText(v.BackRange);
  edtBackOffset_->setText(v.BackOffset);
  edtKindAnc_->setText(a.Kind);
  edtNameAnc_->setText(a.Name);
  edtCap_->setText(a.Capacity);
  edtRot_->setText(a.AutoRotate);
  edtCon_->setText(a.SetContainer);
  edtTil_->setText(a.SetTile);
  edtFrames_->setText(a.Frames);
  edtContW_->setText(a.ContainerWidth);
  edtContH_->setText(a.ContainerHeight);
  edtOffX_->setText(a.OffsetX);
  edtOffY_->setText(a.OffsetY);
  chkRelative_->setChecked(a.Relative);
}

// Fills in standard values for the visible page only and leaves its remaining inputs alone: assets
// and ranges on the variants page, and on the anchors page capacity, rotation, container, tile,
// frames and the relative box.
void TfrmModSGG::SetDefaults() {
  if (pcoSGG_->currentIndex() == 0) {
    edtKindVar_->setText(QStringLiteral("TILE"));
    cboNameVar_->setEditText(QStringLiteral("Variant \u00A7"));
  } else {
    edtKindAnc_->setText(QStringLiteral("POINT"));
    edtNameAnc_->setText(QStringLiteral("Anchor \u00A7"));
    edtContW_->setText(QStringLiteral("1000"));
    edtContH_->setText(QStringLiteral("1000"));
    edtOffX_->setText(QStringLiteral("0"));
    edtOffY_->setText(QStringLiteral("0"));
  }
}

void TfrmModSGG::ReadFromScript() {
  // DeckTexts is a callback that the owner of the dialog sets. While it is empty the button does
  // nothing, without a message.
  if (!DeckTexts) return;
  const TScreentopDeckTexts texts = DeckTexts();
  // The decks come from the script's DECK lines: without one there is nothing to read.
  if (texts.Names.trimmed().isEmpty()) {
    UiHost().ShowMessage(QStringLiteral("The script has no DECK lines: there are no decks to read the data from"));
    return;
  }
  // Starts from what is typed now, so anything ApplyDeckTexts does not set keeps its value.
  TScreentopVariantFields v = VariantFields();
  ApplyDeckTexts(v, texts);
  SetFields(v, AnchorFields());
}

// Builds the text of the visible page. When nothing can be built, a message says so and the memo
// keeps its earlier text.
void TfrmModSGG::Create() {
  if (!deck_) return;
  if (pcoSGG_->currentIndex() == 0) {
    // A colon serves as the test for entries: a JSON object needs one between each key and its
    // value, while an empty object or array has none.
    const QString text = BuildVariantsJson(*deck_, VariantFields());
    // A text without entries is no use to the service: say what leaves the
    // variants out.
    if (!text.contains(QLatin1Char(':'))) {
      UiHost().ShowMessage(
          QStringLiteral("No variant to write: \"Front range\" names no card, or \"Back range\" gives its "
                         "cards no back, or an offset is no whole number (type the cards, their backs and "
                         "offsets, or read the data from the script's DECK lines)"));
      return;
    }
    memWork_->setPlainText(text);
    return;
  }
  const TScreentopAnchors anchors = BuildAnchorsJson(*deck_, AnchorFields());
  // An empty text is how the builder reports that the frames expression matched nothing; the
  // result carries the expression for the message.
  if (anchors.Text.isEmpty()) {
    UiHost().ShowMessage(QStringLiteral("Frames not found <") + anchors.Expression + QLatin1Char('>'));
    return;
  }
  memWork_->setPlainText(anchors.Text);
  labFrames_->setText(QStringLiteral("Frames (count: ") + QString::number(anchors.FrameCount) + QLatin1Char(')'));
}

void TfrmModSGG::CopyToClipboard() {
  // Takes the memo as it stands, including changes made by hand, since the memo is not read-only.
  QApplication::clipboard()->setText(ScreentopClipboardText(memWork_->toPlainText()));
}
