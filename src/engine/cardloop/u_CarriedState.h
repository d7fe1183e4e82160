#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

class TDeck;
struct TBuildRun;

// THREADS: a 128-bit fingerprint of everything the cards drawn so far leave
// for the cards after them and for the steps after the last card: the labels,
// counters and colour registers, the drawing state that carries from card to
// card, the named layers, the HTML tables, the open IF and SELECT blocks, the
// layers' and the canvas's pixels, the deck's settings and working folder, its
// frames, the working lines, the program's random seed and the program-wide
// counters. What one line or one card alone uses (the state every card starts
// again from) is left out.
//
// Two processes whose fingerprints agree before a card draw that card and
// the cards after it alike: a copy of the program that builds a range of
// cards says what it started its range from and what it ended it with, and
// its cards count only where that start is what the range before it ended
// with.
struct TStateFingerprint {
  // Everything.
  quint64 Low = 0, High = 0;
  // Without what only the last element or the last card drew (the bounds
  // LIMIT and TEXTLIMIT read, the last text's and picture's sizes, the pen
  // and brush left on the bitmaps, the card's pixels): what changes from card
  // to card although every card sets it again.
  quint64 CarriedLow = 0, CarriedHigh = 0;

  bool operator==(const TStateFingerprint&) const = default;
  bool SameCarried(const TStateFingerprint& o) const {
    return CarriedLow == o.CarriedLow && CarriedHigh == o.CarriedHigh;
  }
  // 64 hexadecimal digits, and back (nothing when the text is not one).
  QString Text() const;
  static std::optional<TStateFingerprint> FromText(const QString& text);
};

// The fingerprint of the state the run and the deck hold now (between two
// cards). Costs a hash of the labels, the layers' and canvas's pixels and
// the working lines: taken where a range of cards starts or ends, never per card.
TStateFingerprint CarriedStateFingerprint(TBuildRun& run, TDeck& deck);
