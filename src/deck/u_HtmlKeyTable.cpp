/*
 * Keeps replacement keys and pictures in two separate lists and settles the spelling under which
 * each is stored. The lists themselves compare exactly, so case-insensitivity rests on
 * upper-casing the key before it is stored and again before it is looked up. Defining a known key
 * updates its entry in place, which keeps its position in the order.
 */
#include "deck/u_HtmlKeyTable.h"

#include "foundation/u_Function_Range.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_ValueClasses.h"

int TListHImage::Add(const QString& key, std::unique_ptr<TObject> image) {
  items_.push_back({key, std::move(image)});
  return int(items_.size()) - 1;
}

// The list keeps ownership; the pointer is valid until the image is replaced, deleted or cleared.
TObject* TListHImage::GetImage(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[index].image.get();
}

void TListHImage::Replace(int index, std::unique_ptr<TObject> image) {
  if (index >= 0 && index < Count()) items_[index].image = std::move(image);
}

void TListHImage::Delete(int index) {
  // Later items move down by one, so indexes taken before a deletion no longer fit.
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

int TListHImage::IndexOfName(const QString& key) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i].key == key) return i;
  return -1;
}

THtmlKeyTable::THtmlKeyTable() {
  // Ownership lets Delete and Clear on the list free the entries that AddKey allocates.
  keys_.SetOwnsObjects(true);
}

void THtmlKeyTable::AddKey(const QString& key, const QString& text, const QString& replace, const QString& fontTag,
                           const QString& from, const QString& to, bool caseSensitive, bool regularExpression,
                           bool singleLine, bool fontOnFound) {
  // A regular expression keeps its case because upper-casing would change its meaning, for example
  // \d (a digit) into \D (anything else). A plain "ab" is stored as "AB" and so shares its entry
  // with a case-sensitive "AB".
  const QString k = caseSensitive || regularExpression ? key : UpperCase(key);
  const int i = IndexOfKey(k);
  if (i >= 0) {
    KeyEntry(i)->Redefine(text, replace, fontTag, from, to, caseSensitive, regularExpression, singleLine, fontOnFound);
    return;
  }
  keys_.AddObject(k, new TObjStrBool(text, replace, fontTag, from, to, QString(), caseSensitive, regularExpression,
                                     singleLine, fontOnFound, 0));
}

void THtmlKeyTable::DeleteKey(const QString& key, bool exact) {
  const int i = IndexOfKey(exact ? key : UpperCase(key));
  if (i >= 0) keys_.Delete(i);
}

TObjStrBool* THtmlKeyTable::KeyEntry(int index) const {
  return dynamic_cast<TObjStrBool*>(keys_.Objects(index));
}

int THtmlKeyTable::IndexOfKey(const QString& key) const {
  for (int i = 0; i < keys_.Count(); ++i)
    if (keys_[i] == key) return i;
  return -1;
}

QString THtmlKeyTable::LogText() const {
  TStringList lines;
  for (int i = 0; i < keys_.Count(); ++i) {
    const TObjStrBool* entry = KeyEntry(i);
    if (!entry) continue;
    lines.Add(keys_[i] + QStringLiteral(" \"") + CompactRange(entry->Cards()) + QStringLiteral("\" (") +
              QString::number(entry->Uses()) + QLatin1Char(')'));
  }
  return lines.Text();
}

void THtmlKeyTable::SetImage(const QString& key, bool caseSensitive, std::unique_ptr<TObject> image) {
  const QString k = caseSensitive ? key : UpperCase(key);
  const int i = images_.IndexOfName(k);
  if (i < 0)
    images_.Add(k, std::move(image));
  else
    images_.Replace(i, std::move(image));
}

void THtmlKeyTable::DeleteImage(const QString& key) {
  const int i = images_.IndexOfName(UpperCase(key));
  if (i >= 0) images_.Delete(i);
}

void THtmlKeyTable::DeleteImageAsStored(const QString& name) {
  // The exact spelling is tried first, since a case-sensitive picture stored as "Ab" can't be
  // found under "AB".
  const int i = images_.IndexOfName(name);
  if (i >= 0)
    images_.Delete(i);
  else
    DeleteImage(name);
}

void THtmlKeyTable::Clear() {
  keys_.Clear();
  images_.Clear();
}
