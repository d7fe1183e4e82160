/*
 * Combines the answers of the registered sources into one modified flag and signals listeners only
 * when that flag flips.
 */
#include "deck/u_DeckStatus.h"

#include <algorithm>

void TDeckStatus::RemoveSource(QObject* gone) {
  std::erase_if(sources_, [gone](const TSource& s) { return s.Sender.isNull() || s.Sender.data() == gone; });
  Recompute();
}

void TDeckStatus::Recompute() {
  std::erase_if(sources_, [](const TSource& s) { return s.Sender.isNull(); });
  const bool modified = std::any_of(sources_.begin(), sources_.end(), [](const TSource& s) { return s.IsModified(); });
  if (modified == modified_) return;
  // Stored before the signal, so a listener that calls Modified() reads the new value.
  modified_ = modified;
  Q_EMIT ModifiedChanged(modified);
}
