#include "deck/u_DeckRecords.h"

int TListHImage::Add(const QString& key, std::unique_ptr<TObject> image) {
  items_.push_back({key, std::move(image)});
  return int(items_.size()) - 1;
}

TObject* TListHImage::GetImage(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[index].image.get();
}

void TListHImage::Replace(int index, std::unique_ptr<TObject> image) {
  if (index >= 0 && index < Count()) items_[index].image = std::move(image);
}

void TListHImage::Delete(int index) {
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

int TListHImage::IndexOfName(const QString& key) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i].key == key) return i;
  return -1;
}
