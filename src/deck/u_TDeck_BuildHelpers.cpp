// Small services the build loop relies on: which page a card lands on,
// placeholder pictures made for missing images, and the NEXT closing a FOR.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "deck/u_TDeck.h"
#include "deck/u_PageGrid.h"
#include "foundation/u_Function_Checksum.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Math.h"
#include "foundation/u_ValueClasses.h"

namespace {

// The text before the first "=", blanks trimmed; the whole line without one.
QString LineKey(const QString& line) {
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  return (eq < 0 ? line : line.left(eq)).trimmed();
}

qint64 CardsPerPage(const TDeck& deck) {
  return qint64(DeckPageRows(deck)) * DeckPageColumns(deck);
}

}  // namespace

int TDeck::PageOfCard(int card) const {
  return int(Trunc((double(card) - 1) / double(CardsPerPage(*this)))) + 1;
}

int TDeck::PageCount() const {
  return RoundUpInt(double(Script.CardsCount) / double(CardsPerPage(*this)));
}

void TDeck::DeletePlaceholderFiles() {
  for (int i = 0; i < MissingImages.Count(); ++i) {
    const QString& file = MissingImages[i];
    const auto* crc = dynamic_cast<const TObjInt*>(MissingImages.Objects(i));
    // A placeholder whose bytes changed was replaced by the user's picture.
    if (crc && QFileInfo(file).isFile() && FileCrc32(file) == quint32(crc->Value())) QFile::remove(file);
  }
  MissingImages.Clear();
  // The folders made for them go too, when nothing else came into them.
  for (const QString& dir : PlaceholderFolders) QDir().rmdir(dir);
  PlaceholderFolders.clear();
}

QString TDeck::PlaceholderFile(int index) const {
  return index >= 0 && index < MissingImages.Count() ? MissingImages[index] : QString();
}

void TDeck::RemoveMissingImage(const QString& file) {
  const int i = MissingImages.IndexOf(file);
  if (i >= 0) MissingImages.Delete(i);
}

int TDeck::MatchingNext(int index) const {
  int depth = 0;
  for (int j = index + 1; j < Lines.Count(); ++j) {
    const QString key = LineKey(Lines[j]);
    if (key == QLatin1String("FOR")) {
      ++depth;
    } else if (key == QLatin1String("NEXT")) {
      if (depth == 0) return j;
      --depth;
    }
  }
  return index;
}
