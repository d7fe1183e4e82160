#pragma once

#include <QString>

#include "foundation/TRect.h"
#include "foundation/u_TStringListD.h"

class TDeck;

// The icons ICONS drew on the card being built: key (trimmed) -> TRectData
// in card pixels, its Tag the occurrence number of the key on the card (from
// 1). A build's state, not the deck's: the build run holds it and the card
// loop empties it at the start of every card; COOICON reads it.
class TIconAreas {
public:
  TIconAreas() { areas_.SetOwnsObjects(true); }
  TIconAreas(const TIconAreas&) = delete;
  TIconAreas& operator=(const TIconAreas&) = delete;

  // Records an icon drawn by ICONS (rectangle in card pixels); keys made only
  // of "<", only of ">" or only of "_" are fillers and are not recorded.
  void Add(const QString& key, const TRect& rect);
  static bool IsFillerKey(const QString& key);
  // Records whose key equals the key, trimmed and compared in upper case.
  int Count(const QString& key) const;
  void Clear() { areas_.Clear(); }
  // The area of the icons of a key (or a part of it) in the deck's units as
  // COOICON returns it; the null text of the code's form when nothing matches.
  QString Coords(const TDeck& deck, const QString& key, const QString& code, double widthPercent,
                 double heightPercent, int index) const;
  // The codes Coords knows (O letters aside), the empty code included.
  static bool IsAreaType(const QString& type);

private:
  TStringList areas_;  // owns TRectData
};
