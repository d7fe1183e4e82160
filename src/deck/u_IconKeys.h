#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include "foundation/u_TStringListD.h"
#include "platform/Compositor.h"

// The keys ICON gave the card being built, each with its picture file,
// placement and alpha (keys compared ignoring a-z case), in the order first
// given; ICONS draws them. A build's state, not the deck's: the build run
// holds it and the card loop empties it at the start of every card.
class TIconKeys {
public:
  TIconKeys() { keys_.SetOwnsObjects(true); }
  TIconKeys(const TIconKeys&) = delete;
  TIconKeys& operator=(const TIconKeys&) = delete;

  // A key given again keeps its place and takes the new file and placement.
  void Set(const QString& key, const QString& file, bool alphaGiven, double widthFactor, double heightFactor,
           double offsetX, double offsetY, double angle, const TAlphaSpec& alpha);
  // The file of the key; with a key length, keys padded to that length
  // compare exactly. Empty when the key is unknown.
  QString File(const QString& key, int keyLength) const;
  // Width and height percent; 100, 100 for an unknown key.
  QSizeF Scale(const QString& key) const;
  // Offsets, percent of the picture's size; 0, 0 for an unknown key.
  QPointF Offsets(const QString& key) const;
  bool AlphaGiven(const QString& key) const;
  // The default (solid) alpha for an unknown key.
  TAlphaSpec Alpha(const QString& key) const;
  double Angle(const QString& key) const;
  // The shortest and longest key; 0 without keys.
  int MinKeyLength() const;
  int MaxKeyLength() const;
  int Count() const { return keys_.Count(); }
  void Clear();

private:
  TStringList keys_;  // owns TIconData
  TStringList files_;
};
