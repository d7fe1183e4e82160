/*
 * Works off a list of image paths that lack a file. An entry is settled either by CreateEntry,
 * which writes a blank picture, or by SelectImage, which copies a chosen one; both end in Remove,
 * which takes the path from the deck and from the list together. A failed attempt leaves the entry
 * where it is and reports through Message if that is set. The actions do nothing until SetDeck has
 * supplied a deck.
 */
#include "ui/u_frmPlaceholders.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "deck/u_TDeck.h"
#include "platform/ImageCodecs.h"
#include "ui/u_FormPlacement.h"

TfrmPlaceholders::TfrmPlaceholders(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Placeholders"));
  setObjectName(QStringLiteral("frmPlaceholders"));
  auto* layout = new QVBoxLayout(this);
  auto button = [this](const QString& caption) {
    auto* b = new QPushButton(caption, this);
    // Buttons in a QDialog are auto-default otherwise, and Enter in the list could then press one
    // and write a file.
    b->setAutoDefault(false);
    buttons_.append(b);
    return b;
  };
  auto* top = new QHBoxLayout;
  QPushButton* create = button(QStringLiteral("Create empty image"));
  QPushButton* all = button(QStringLiteral("All"));
  top->addWidget(create);
  top->addWidget(all);
  top->addStretch();
  layout->addLayout(top);
  list_ = new QListWidget(this);
  // Sorting means a row number is not the order of adding and can change with the next Add, so the
  // methods read the path from the row at the time they act.
  list_->setSortingEnabled(true);
  layout->addWidget(list_);
  QPushButton* select = button(QStringLiteral("Select image..."));
  layout->addWidget(select);
  connect(create, &QPushButton::clicked, this, &TfrmPlaceholders::CreateEmptyImage);
  connect(all, &QPushButton::clicked, this, &TfrmPlaceholders::CreateAll);
  connect(select, &QPushButton::clicked, this, &TfrmPlaceholders::SelectImage);
  connect(list_, &QListWidget::itemDoubleClicked, this, &TfrmPlaceholders::SelectImage);
  RestoreFormPlacement(this, QStringLiteral("form_hol"), 480, false, 320);
}

TfrmPlaceholders::~TfrmPlaceholders() {
  SaveFormPlacement(this, QStringLiteral("form_hol"));
}

void TfrmPlaceholders::Add(const QString& path) {
  list_->addItem(path);
}
void TfrmPlaceholders::Clear() {
  list_->clear();
}

QStringList TfrmPlaceholders::Entries() const {
  QStringList entries;
  for (int i = 0; i < list_->count(); ++i) entries.append(list_->item(i)->text());
  return entries;
}

QPushButton* TfrmPlaceholders::Button(const QString& caption) const {
  for (QPushButton* b : buttons_)
    if (b->text() == caption) return b;
  return nullptr;
}

// The path is read first because the item is gone afterwards. takeItem hands the item over to the
// caller, hence the delete.
void TfrmPlaceholders::Remove(int row) {
  const QString path = list_->item(row)->text();
  if (deck_) deck_->RemoveMissingImage(path);
  delete list_->takeItem(row);
}

// True means the row no longer exists and the rows below it have moved up by one; false means the
// list is unchanged.
bool TfrmPlaceholders::CreateEntry(int row) {
  const QString path = list_->item(row)->text();
  if (!CreatePlaceholderImage(path, false, clBlack, clWhite)) {
    // The entry stays so that the user can still supply the file another way.
    if (Message)
      Message(
          QStringLiteral("Unable to create an empty image of this kind, choose a picture with \"Select image...\" <") +
          path + QLatin1Char('>'));
    return false;
  }
  Remove(row);
  return true;
}

void TfrmPlaceholders::CreateEmptyImage() {
  const int row = list_->currentRow();
  // An item can be current without being selected, so both are tested. The row test must come
  // first, as currentItem() is null when the row is -1.
  if (!deck_ || row < 0 || !list_->currentItem()->isSelected()) return;
  CreateEntry(row);
}

// Counting down matters because CreateEntry deletes rows: with rows 0 to 2, removing row 2 leaves
// 1 and 0 at their numbers, while counting up would skip the entry that slides into a freed row.
void TfrmPlaceholders::CreateAll() {
  if (!deck_) return;
  // From the last entry up, each once: an entry that cannot be written stays without stopping the others.
  for (int row = list_->count() - 1; row >= 0; --row) {
    list_->setCurrentRow(row);
    CreateEntry(row);
  }
}

// Only the part after the last dot counts, in either case: "Card.JPG" gets the JPEG filter,
// "card.webp" an empty string, on which SelectImage stops without asking.
QString TfrmPlaceholders::FilterFor(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == QLatin1String("bmp")) return QStringLiteral("Bitmaps (*.bmp)|*.bmp");
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
    return QStringLiteral("JPEG Image File (*.jpg; *.jpeg)|*.jpg;*.jpeg");
  if (ext == QLatin1String("gif")) return QStringLiteral("GIF Image File (*.gif)|*.gif");
  if (ext == QLatin1String("png")) return QStringLiteral("PNG Image File (*.png)|*.png");
  if (ext == QLatin1String("tif") || ext == QLatin1String("tiff"))
    return QStringLiteral("TIFF Image File (*.tif; *.tiff)|*.tif;*.tiff");
  if (ext == QLatin1String("svg")) return QStringLiteral("SVG Drawing (*.svg)|*.svg");
  return QString();
}

void TfrmPlaceholders::SelectImage() {
  const int row = list_->currentRow();
  if (!deck_ || row < 0 || !list_->currentItem()->isSelected()) return;
  const QString path = list_->item(row)->text();
  const QString filter = FilterFor(path);
  if (filter.isEmpty() || !OpenPicture) return;
  const QString chosen = OpenPicture(filter);
  if (chosen.isEmpty()) return;
  // The user may pick the missing path itself if the file has appeared meanwhile. Nothing is
  // copied then, since removing the target would delete the source; the entry is just taken off.
  if (QFileInfo(chosen).absoluteFilePath() != QFileInfo(path).absoluteFilePath()) {
    // A copy that fails leaves the entry, and says why.
    if (QFile::exists(path) && !QFile::remove(path)) {
      if (Message)
        Message(QStringLiteral("I can't replace <") + path + QStringLiteral(">: the file cannot be removed"));
      return;
    }
    // QFile::copy refuses to overwrite, which is why an existing target had to be removed above.
    if (!QFile::copy(chosen, path)) {
      const QString folder = QFileInfo(path).absolutePath();
      if (Message)
        Message(QStringLiteral("I can't copy <") + chosen + QStringLiteral("> to <") + path +
                (QFileInfo(folder).isDir()
                     ? QStringLiteral(">: the folder cannot be written")
                     : QStringLiteral(">: the folder <") + folder + QStringLiteral("> does not exist")));
      return;
    }
  }
  Remove(row);
}
