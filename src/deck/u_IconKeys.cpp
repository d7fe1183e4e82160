/*
 * Holds icon keys with their drawing settings and, in a second list, their files; the two lists
 * are tied together by index alone. Set therefore adds to both or replaces in both, and Clear
 * empties both. The getters look a key up on each call and fall back to fixed values when it is
 * unknown.
 */
#include "deck/u_IconKeys.h"

#include <algorithm>
#include <climits>

#include "deck/u_DeckRecords.h"
#include "foundation/u_Function_Convert.h"

namespace {

// Null stands for an unknown key; each getter turns it into its own default.
const TIconData* IconKeyData(const TStringList& keys, const QString& key) {
  const int i = keys.IndexOf(key);
  return i >= 0 ? static_cast<const TIconData*>(keys.Objects(i)) : nullptr;
}

}  // namespace

void TIconKeys::Set(const QString& key, const QString& file, bool alphaGiven, double widthFactor, double heightFactor,
                    double offsetX, double offsetY, double angle, const TAlphaSpec& alpha) {
  const int i = keys_.IndexOf(key);
  auto* data = new TIconData(alphaGiven, widthFactor, heightFactor, offsetX, offsetY, angle, alpha);
  if (i < 0) {
    keys_.AddObject(key, data);
    files_.Add(file);
    return;
  }
  // The old settings are deleted before their slot takes the new ones, so a redefined key keeps
  // its index and stays paired with its file.
  delete keys_.Objects(i);
  keys_.PutObject(i, data);
  if (i < files_.Count()) files_.Put(i, file);
}

QString TIconKeys::File(const QString& key, int keyLength) const {
  int found = -1;
  if (keyLength > 0) {
    // With a positive length both sides are padded with the same character before comparing, and
    // the first match in definition order wins.
    const QChar pad(0xFF);
    const QString wanted = PadRight(key, keyLength, pad);
    for (int i = 0; i < keys_.Count() && found < 0; ++i)
      if (PadRight(keys_[i], keyLength, pad) == wanted) found = i;
  } else {
    found = keys_.IndexOf(key);
  }
  return found >= 0 && found < files_.Count() ? files_[found] : QString();
}

QSizeF TIconKeys::Scale(const QString& key) const {
  const TIconData* d = IconKeyData(keys_, key);
  return d ? QSizeF(d->WidthFactor, d->HeightFactor) : QSizeF(100, 100);
}

QPointF TIconKeys::Offsets(const QString& key) const {
  const TIconData* d = IconKeyData(keys_, key);
  return d ? QPointF(d->OffsetX, d->OffsetY) : QPointF(0, 0);
}

bool TIconKeys::AlphaGiven(const QString& key) const {
  const TIconData* d = IconKeyData(keys_, key);
  return d && d->AlphaGiven;
}

TAlphaSpec TIconKeys::Alpha(const QString& key) const {
  if (const TIconData* d = IconKeyData(keys_, key)) return d->Alpha;
  TAlphaSpec alpha;
  InitAlphaSpec(alpha);
  return alpha;
}

double TIconKeys::Angle(const QString& key) const {
  const TIconData* d = IconKeyData(keys_, key);
  return d ? d->Angle : 0;
}

int TIconKeys::MinKeyLength() const {
  // Without this return an empty table would report INT_MAX as its shortest key; the longest
  // starts from 0 and needs no such case.
  if (keys_.IsEmpty()) return 0;
  int shortest = INT_MAX;
  for (int i = 0; i < keys_.Count(); ++i) shortest = std::min(shortest, int(keys_[i].size()));
  return shortest;
}

int TIconKeys::MaxKeyLength() const {
  int longest = 0;
  for (int i = 0; i < keys_.Count(); ++i) longest = std::max(longest, int(keys_[i].size()));
  return longest;
}

void TIconKeys::Clear() {
  keys_.Clear();
  files_.Clear();
}
